// Present, device reset and window resize.
#include "engine/render/ks_present.h"

#include "base/device/device_hooks.h"
#include "engine/render/ks_buffer_group.h"
#include "engine/render/ks_device.h"
#include "engine/render/ks_font_record.h"
#include "engine/render/ks_render_states.h"
#include "engine/render/ks_shader_record.h"
#include "engine/render/ks_texture_formats.h"
#include "engine/render/ks_texture_record.h"
#include "engine/render/ks_window.h"
#include "platform/win32/win_time.h"
#include "platform/win32/win_window.h"

namespace {

// The steps of a reset around Reset, in order (kBeforeReset and kAfterReset below).

void ReleaseSurfaces(KSDeviceRecord* r) {
  KSReleaseField(r->pDefaultDepthStencil);
  KSReleaseField(r->pExtraDepthStencil);
  KSReleaseField(r->pBackBuffer);
  // This pointer is cleared without a Release, so it must not hold a reference of its own.
  r->pCurrentDepthStencil = nullptr;
}

// RangeFog and FogKind are kept in the record across a reset, while the device's states fall back
// to their defaults and must be sent again. Linear agrees with the FogMode of 1 that
// KSResetStateCaches has just stored.
void RestoreRangeFog(KSDeviceRecord* r) {
  if (!r->RangeFog) return;
  r->pDevice->SetRenderState(r->FogKind == 1 ? D3DRS_FOGVERTEXMODE : D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
  r->pDevice->SetRenderState(D3DRS_RANGEFOGENABLE, TRUE);
}

void RestoreViewAndAmbient(KSDeviceRecord* r) {
  r->pDevice->SetTransform(D3DTS_VIEW, &g_KsIdentityMatrix);
  r->pDevice->SetRenderState(D3DRS_AMBIENT, r->AmbientPacked);
}

void ClearMemoryFlag(KSDeviceRecord*) { KSClearTextureMemoryExhausted(); }

using ResetStep = void (*)(KSDeviceRecord*);
// Reset fails while default-pool resources are still held, so every step here has to run before
// it.
constexpr ResetStep kBeforeReset[] = {KSLoseDeviceTextures, KSLoseObjectBuffers, KSLoseFonts, KSLoseEffects,
                                      ReleaseSurfaces};
// The order counts: KSApplyDefaultStates sends values out of the caches, so KSResetStateCaches
// must have filled them first.
constexpr ResetStep kAfterReset[] = {KSFetchDeviceSurfaces, KSResetStateCaches, RestoreRangeFog,
                                     KSRestoreFonts,        KSApplyDefaultStates, RestoreViewAndAmbient,
                                     KSRestoreEffects,      ClearMemoryFlag};

// Waits for a resettable device, serving window messages. True when Reset may be called (or
// the device needs none: *needsReset false); false on WM_QUIT or when the wait runs out.
bool WaitUntilResettable(IDirect3DDevice9* d, bool* needsReset) {
  // The unsigned difference of two timeGetTime values stays right when the counter wraps to 0.
  const DWORD start = timeGetTime();
  for (;;) {
    HRESULT hr = d->TestCooperativeLevel();
    if (hr == D3DERR_DEVICENOTRESET) {
      *needsReset = true;
      return true;
    }
    if (SUCCEEDED(hr)) {
      *needsReset = false;
      return true;
    }
    // Reached while the device is still lost or reports another failure; each round serves
    // messages before polling again.
    if (!WaitForDeviceStep() || timeGetTime() - start >= KS_RESET_WAIT_MS) return false;
  }
}

}  // namespace

// A failed Present alone does not cause a reset: if the cooperative level reports success, nothing
// more happens. In full screen only D3DERR_DEVICENOTRESET leads to one, while in a window any
// failing level does.
void KSPresent(int deviceIndex) {
  KSDeviceRecord* r = KSGetDeviceRecord(deviceIndex);
  if (!r || !r->pDevice) return;
  IDirect3DDevice9* d = r->pDevice;
  if (SUCCEEDED(d->Present(nullptr, nullptr, nullptr, nullptr))) return;
  HRESULT hr = d->TestCooperativeLevel();
  if (!r->FullScreen) {
    if (FAILED(hr)) KSResetDevice(r, 0);
    return;
  }
  if (hr == D3DERR_DEVICENOTRESET) KSResetDevice(r, 0);
}

void KSResetDevice(KSDeviceRecord* r, int immediate) {
  if (!r || !r->pDevice) return;
  for (ResetStep step : kBeforeReset) step(r);
  IDirect3DDevice9* d = r->pDevice;
  if (immediate) {
    d->Reset(&r->PresentParams);
  } else {
    bool needsReset = true;
    // Returning here or after a failed Reset leaves the surfaces released and skips the restoring
    // steps. The releasing steps run again on the next attempt, so they must cope with fields that
    // are already empty.
    if (!WaitUntilResettable(d, &needsReset)) return;
    if (needsReset) {
      if (FAILED(d->Reset(&r->PresentParams))) return;
      Sleep(500);
    }
  }
  // These steps also run when the wait found a device that needs no Reset, because the first list
  // has already released what they bring back.
  for (ResetStep step : kAfterReset) step(r);
}

void KSResetDeviceByIndex(int deviceIndex, int immediate) {
  if (KSDeviceRecord* r = KSGetDeviceRecord(deviceIndex)) KSResetDevice(r, immediate);
}

// The new size and mode go into PresentParams, which later resets of a lost device use as well.
int KSResizeWindow(int deviceIndex, int width, int height, int depth, int fullScreen) {
  KSDeviceRecord* r = KSGetDeviceRecord(deviceIndex);
  if (!r) return 0;
  r->FullScreen = fullScreen;
  r->Width = width;
  r->Height = height;
  if (depth < 0) depth = r->ColorDepth;
  D3DPRESENT_PARAMETERS& pp = r->PresentParams;
  pp.Windowed = fullScreen ? FALSE : TRUE;
  pp.BackBufferWidth = static_cast<UINT>(width);
  pp.BackBufferHeight = static_cast<UINT>(height);
  if (fullScreen) {
    // A depth of 16 gives R5G6B5, 24 gives R8G8B8 and any other value A8R8G8B8. In a window the
    // depth is not used.
    pp.BackBufferFormat = depth == 16 ? D3DFMT_R5G6B5 : depth == 24 ? D3DFMT_R8G8B8 : D3DFMT_A8R8G8B8;
    KSSetDisplayFormat(pp.BackBufferFormat);
  } else {
    RECT rc = {0, 0, width, height};
    // The rectangle grows by the frame, and its left and top may become negative, so the outer
    // size is taken as a difference and the client area comes out as width by height.
    AdjustWindowRect(&rc, KS_WINDOWED_STYLE, FALSE);
    SetWindowPos(r->hWnd, HWND_NOTOPMOST, 0, 0, rc.right - rc.left, rc.bottom - rc.top, SWP_NOMOVE);
  }
  KSResetDevice(r, 1);
  return 1;
}

// After this KSDropShaders does nothing until a shader record becomes current again.
void KSForgetCurrentShader(int deviceIndex) {
  if (KSDeviceRecord* r = KSGetDeviceRecord(deviceIndex)) r->pCurrentShader = nullptr;
}

// Both "abc" and "abcd" give "ac". The destination needs room for half the length, rounded up,
// plus the zero.
char* KSCopyEvenCharacters(char* destination, const char* source) {
  for (int i = 0; source[i]; i += 2) {
    *destination++ = source[i];
    // With an odd length the terminator sits at an odd position, and the step of 2 would jump over
    // it.
    if (!source[i + 1]) break;
  }
  *destination = '\0';
  return destination;
}
