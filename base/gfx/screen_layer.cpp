// Screen layer set-up, the back-buffer wrappers, device state and the screen copies of the
// earlier page-flipping interface.
#include "base/gfx/screen_layer.h"

#include "base/core/memory_tracker.h"
#include "base/gfx/qk_surface.h"

// The wrappers must exist before AttachWorkSurface or AttachBackSurface is called, since both do
// nothing without them. The work wrapper is still empty here, so the detection at the end runs
// with format 0 and keeps the current mode; the first real format comes with AttachWorkSurface.
int InitScreenLayer(HWND window, int fullScreen, int /*width*/, int /*height*/, int /*depth*/, IDirect3D9* direct3d,
                    IDirect3DDevice9* device) {
  CQKGraphics* graphics = nullptr;
  CreateQKGraphics(&graphics, direct3d, device);
  g_ScreenState.hMainWindow = window;
  g_ScreenState.nFullScreen = fullScreen;
  g_ScreenState.pGraphics = graphics;
  if (graphics) {
    graphics->AttachSurface(&g_ScreenState.pWorkSurface, nullptr, nullptr);
    graphics->AttachSurface(&g_ScreenState.pBackSurface, nullptr, nullptr);
  }
  DetectPixelMode();
  return 1;
}

void AttachWorkSurface(IDirect3DSurface9* surface) {
  if (g_ScreenState.pWorkSurface) {
    // The order matters: DetectPixelMode reads the format through the wrapper, so detecting before
    // the attach would see the previous surface.
    g_ScreenState.pWorkSurface->Attach(surface, nullptr);
    DetectPixelMode();
  }
}

void AttachBackSurface(IDirect3DSurface9* surface) {
  if (g_ScreenState.pBackSurface) g_ScreenState.pBackSurface->Attach(surface, nullptr);
}

void DetectPixelMode() {
  CQKSurface* work = g_ScreenState.pWorkSurface;
  // A missing wrapper, an empty one and a failed GetDesc all end in format 0, which leaves the
  // pixel mode and colour key as they were.
  D3DSURFACE_DESC desc{};
  if (work && work->GetSurface() && SUCCEEDED(work->GetSurface()->GetDesc(&desc)))
    ApplyBackBufferFormat(static_cast<DWORD>(desc.Format));
  else
    ApplyBackBufferFormat(0);
}

int ShutdownScreenLayer() {
  ScreenState& s = g_ScreenState;
  for (CQKSurface** tracked : {&s.pTintSurface, &s.pSaveSurface}) {
    if (*tracked) {
      // Untracking comes first, while the pointer is still valid; Release may destroy the object.
      UntrackSurface(*tracked);
      (*tracked)->Release();
    }
  }
  if (s.pWorkSurface) s.pWorkSurface->Release();
  if (s.pBackSurface) s.pBackSurface->Release();
  if (s.pGraphics) ReleaseQKGraphics(s.pGraphics);
  // Clears the pointers just released, so a second call finds nothing to release and the accessors
  // return null.
  s = ScreenState{};
  return 1;
}

int IsDeviceLost() {
  CQKGraphics* graphics = g_ScreenState.pGraphics;
  if (!graphics || !graphics->GetDevice()) return 0;
  // Any failure code counts, D3DERR_DEVICENOTRESET included, so a result of 1 does not tell
  // whether the device can be reset yet.
  return FAILED(graphics->GetDevice()->TestCooperativeLevel()) ? 1 : 0;
}

void RestoreSurface(CQKSurface* /*surface*/) {}

namespace {

// A wrapper can exist with no Direct3D surface attached, so both levels are tested.
bool HasSurface(CQKSurface* surface) { return surface && surface->GetSurface(); }

// A screen copy: into the clip rectangle (windowed) or at (0, 0) (full screen).
int PresentTo(CQKSurface* source, CQKSurface* primary) {
  if (!HasSurface(source) || !HasSurface(primary)) return 0;
  if (!g_ScreenState.nFullScreen) {
    // Blt gets the address of a local copy, not of the shared record.
    RECT clip = g_ScreenState.rcClip;
    return SUCCEEDED(primary->Blt(&clip, source, nullptr, 0, 0)) ? 1 : 0;
  }
  return SUCCEEDED(primary->BltFast(0, 0, source, nullptr, 0)) ? 1 : 0;
}

int CaptureFrom(CQKSurface* primary, CQKSurface* destination) {
  if (!HasSurface(primary) || !HasSurface(destination)) return 0;
  RECT clip = g_ScreenState.rcClip;
  // The reverse of PresentTo: in a window the clip rectangle selects the source area, which lands
  // at (0, 0) of the destination; full screen passes null for the whole primary.
  return SUCCEEDED(destination->BltFast(0, 0, primary, g_ScreenState.nFullScreen ? nullptr : &clip, 0)) ? 1 : 0;
}

int CopyWhole(CQKSurface* source, CQKSurface* destination) {
  if (!HasSurface(source) || !HasSurface(destination)) return 0;
  return SUCCEEDED(destination->BltFast(0, 0, source, nullptr, 0)) ? 1 : 0;
}

}  // namespace

int PresentBackSurface() { return PresentTo(g_ScreenState.pBackSurface, g_ScreenState.pPrimarySurface); }
int PresentSaveSurface() { return PresentTo(g_ScreenState.pSaveSurface, g_ScreenState.pPrimarySurface); }
int CaptureScreenToBack() { return CaptureFrom(g_ScreenState.pPrimarySurface, g_ScreenState.pBackSurface); }
int CaptureScreenToSave() { return CaptureFrom(g_ScreenState.pPrimarySurface, g_ScreenState.pSaveSurface); }
int SaveWorkSurface() { return CopyWhole(g_ScreenState.pWorkSurface, g_ScreenState.pSaveSurface); }
int RestoreWorkSurface() { return CopyWhole(g_ScreenState.pSaveSurface, g_ScreenState.pWorkSurface); }
