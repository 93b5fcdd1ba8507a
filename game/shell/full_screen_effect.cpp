/*
 * Builds two scenes in the engine's world, one of full-screen colour sprites and one of fader
 * effects, and runs transitions with them in two ways. FadeOut, FadeIn and PlayFader hold the
 * caller: they capture the back buffer, then for each frame wait, restore the capture, draw over
 * it and flip. The Start calls only record a state, which StepTransition advances inside the
 * caller's own frame. Both ways share the sprites, opacities and step times.
 */
#include "game/shell/full_screen_effect.h"

#include <algorithm>
#include <cstdio>

#include "base/core/clock.h"
#include "base/core/memory_tracker.h"
#include "base/gfx/qk_surface.h"
#include "base/gfx/screen_layer.h"
#include "engine/core/ks_handle.h"
#include "engine/core/ks_kind_handles.h"
#include "engine/core/ks_object_handle.h"
#include "engine/core/ks_scene_handle.h"
#include "engine/core/ks_viewport_handle.h"
#include "engine/effects/ks_fx_ext.h"
#include "engine/render/kestrel_dx.h"
#include "game/core/frame_end.h"
#include "game/field/people_class.h"
#include "game/field3d/ks_rc_manager.h"
#include "game/gui/toolkit/gui_resource_manager.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/win_time.h"

namespace {

constexpr char kFullScreenSource[] = ".\\Src\\7RFullScreenFX";
constexpr char kFaderFile[] = "Data\\fx\\SceneFader\\an_Fader01.cfx";
// Indexed by the colour number that the fades take, so the order must stay white, black, red.
constexpr const char* kColorTextures[kFullScreenColorCount] = {"FS_White", "FS_Black", "FS_Red"};
constexpr int kFadeStepMs = 20;
constexpr DWORD kFaderStepMs = 30;
// At 0.02 a step, a fade out takes about 55 steps of 20 ms, a little over a second at the
// quickest. A fade in at 0.1 a step needs only ten to twelve.
constexpr float kFadeOutStep = 0.02f, kFadeOutEnd = 1.1f;
constexpr float kFadeInStep = 0.1f, kFadeInEnd = -0.1f;

template <class Handle>
Handle HandleOf(DWORD id) {
  Handle handle;
  handle.SetID(id);
  return handle;
}

void ShowObject(DWORD id, int visible) { HandleOf<KsObjectHandle>(id).Show(visible); }
// The fades run their opacity a little past 1 (and below 0); the engine saturates it.
void SetObjectOpacity(DWORD id, float opacity) { HandleOf<KsObjectHandle>(id).SetOpacity(opacity); }

bool ValidColor(int color) { return color >= 0 && color < kFullScreenColorCount; }

}  // namespace

CFullScreenEffect::CFullScreenEffect(DWORD worldID) : m_dwWorldID(worldID) {
  OnResetDevice();
  BuildScene();
}

CFullScreenEffect::~CFullScreenEffect() {
  OnLostDevice();
  for (KsFXExt*& fader : m_pFaders) {
    if (!fader) continue;
    UntrackMemory(fader);
    delete fader;
    fader = nullptr;
  }
}

void CFullScreenEffect::BuildScene() {
  const int w = GetScreenWidth(), h = GetScreenHeight();
  const KsWorldHandle world = HandleOf<KsWorldHandle>(m_dwWorldID);
  m_dwScreenSceneID = world.CreateScene(1);
  m_dwViewportID = world.CreateViewport(0, 0, w, h, 0);
  const KsSceneHandle screen = HandleOf<KsSceneHandle>(m_dwScreenSceneID);
  screen.SetupScreenCamera(w, h, 1000);
  // Each colour gets one sprite per direction. All of them share a scene that a fade renders as a
  // whole, so Show alone decides which colour is seen.
  for (int i = 0; i < kFullScreenColorCount; ++i) {
    m_dwFadeOutSprites[i] = screen.CreateSprite(0);
    m_dwFadeInSprites[i] = screen.CreateSprite(0);
  }
  char texturePath[64];
  std::snprintf(texturePath, sizeof texturePath, "%s\\FsFx\\", "UI");
  world.SetTexturePath(texturePath);
  // Anchored at the image's top left, so that position (0, H) covers the screen.
  const int anchor[2] = {0, h};
  for (const DWORD* sprites : {m_dwFadeOutSprites, m_dwFadeInSprites}) {
    for (int i = 0; i < kFullScreenColorCount; ++i) {
      const KsSpriteHandle sprite = HandleOf<KsSpriteHandle>(sprites[i]);
      sprite.SetImage(anchor, w, h, nullptr, kColorTextures[i], 0, 0, 0, 0, 0, 1);
      sprite.SetPosition(0, h, 1);
      sprite.Show(0);
    }
  }

  m_dwEffectSceneID = world.CreateScene(8);
  const KsSceneHandle effects = HandleOf<KsSceneHandle>(m_dwEffectSceneID);
  m_dwCameraID = effects.CreateCamera(0);
  const KsCameraHandle camera = HandleOf<KsCameraHandle>(m_dwCameraID);
  camera.SetProjectionType(2);
  camera.SetAspectRatio(static_cast<float>(h ? w / h : 0));
  camera.SetOrthoScale(static_cast<float>(w) * 0.5298f);
  camera.SetNearPlane(100.0f);
  camera.SetLens(10000.0f);
  camera.Translate(0.0f, -600.0f, 250.0f, 0);
  camera.Rotate(0, 90.0f, 1);
  camera.Rotate(0, -23.0f, 1);

  for (KsFXExt*& fader : m_pFaders) {
    // Each slot loads the same file for itself, as the destructor deletes the slots one by one.
    // Without a resource manager, or when a load fails, the slot stays null and PlayFader and
    // StartFader refuse its number.
    fader = g_pKsRcManager ? g_pKsRcManager->LoadFx(kFaderFile, m_dwEffectSceneID) : nullptr;
    if (!fader) continue;
    fader->Reset();
    HandleOf<KsObjectHandle>(fader->GetRootObjectID()).SetPosition(0.0f, 0.0f, 0.0f);
  }
}

// The capture surface is made by each blocking transition's capture and released when the
// transition ends, so a reset has nothing to make again.
void CFullScreenEffect::OnResetDevice() {}

void CFullScreenEffect::OnLostDevice() { ReleaseCapture(); }

void CFullScreenEffect::ReleaseCapture() {
  if (!m_pCaptureSurface) return;
  // A lock waits for the copies that read the capture (the device may keep the last restore
  // back until its pixels are needed), so that the release frees it now, not a frame later.
  D3DLOCKED_RECT locked{};
  if (SUCCEEDED(m_pCaptureSurface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) m_pCaptureSurface->UnlockRect();
  m_pCaptureSurface->Release();
  m_pCaptureSurface = nullptr;
}

int CFullScreenEffect::CaptureScreen() {
  IDirect3DDevice9* device = KSGetWorldDevice(m_dwWorldID);
  IDirect3DSurface9* backBuffer = KSGetWorldBackBuffer(m_dwWorldID);
  // A missing device or back buffer still counts as success. With no capture made, the caller's
  // first RestoreCapture returns 0 and ends its loop before anything is drawn.
  if (!device || !backBuffer) return 1;
  if (!m_pCaptureSurface) {
    D3DSURFACE_DESC desc{};
    backBuffer->GetDesc(&desc);
    // GetRenderTargetData needs a system-memory target with the back buffer's size and format, and
    // UpdateSurface needs a system-memory source, so the format is read from the back buffer
    // itself.
    const HRESULT hr = device->CreateOffscreenPlainSurface(static_cast<UINT>(GetScreenWidth()),
                                                          static_cast<UINT>(GetScreenHeight()), desc.Format,
                                                          D3DPOOL_SYSTEMMEM, &m_pCaptureSurface, nullptr);
    if (FAILED(hr)) {
      m_pCaptureSurface = nullptr;
      GUITrace(kFullScreenSource, __LINE__, hr, "hr", TRUE);
      return 1;
    }
  }
  return SUCCEEDED(device->GetRenderTargetData(backBuffer, m_pCaptureSurface)) ? 1 : 0;
}

int CFullScreenEffect::RestoreCapture(IDirect3DSurface9* target) const {
  IDirect3DDevice9* device = KSGetWorldDevice(m_dwWorldID);
  if (!device || !m_pCaptureSurface || !target) return 0;
  return SUCCEEDED(device->UpdateSurface(m_pCaptureSurface, nullptr, target, nullptr)) ? 1 : 0;
}

void CFullScreenEffect::FadeOut(int color) {
  if (!ValidColor(color)) return;
  if (!CaptureScreen()) return ReleaseCapture();
  m_fFadeOutOpacity = 0.0f;
  m_dwFadeOutTime = GetNowTime();
  const DWORD sprite = m_dwFadeOutSprites[color];
  ShowObject(sprite, 1);
  do {
    WaitInterval(m_dwFadeOutTime, kFadeStepMs);
    // Taken after the wait, so a slow frame lengthens the fade instead of making later steps hurry
    // to catch up.
    m_dwFadeOutTime = GetNowTime();
    // The sprite is translucent and drawn again at each step. Without a fresh copy of the picture
    // underneath, the tints would pile up and the screen would reach the full colour too early.
    if (!RestoreCapture(KSGetWorldBackBuffer(m_dwWorldID))) break;
    SetObjectOpacity(sprite, m_fFadeOutOpacity);
    m_fFadeOutOpacity += kFadeOutStep;
    // Drawn over the restored picture: a clearing pass would wipe it on the first frame.
    HandleOf<KsViewportHandle>(m_dwViewportID).RenderScene(m_dwScreenSceneID, 0, 1);
    FlipScreen();
  } while (m_fFadeOutOpacity <= kFadeOutEnd);
  ShowObject(sprite, 0);
  ReleaseCapture();
}

void CFullScreenEffect::FadeIn(int color) {
  if (!ValidColor(color)) return;
  if (!CaptureScreen()) return ReleaseCapture();
  m_fFadeInOpacity = 1.0f;
  m_dwFadeInTime = GetNowTime();
  const DWORD sprite = m_dwFadeInSprites[color];
  ShowObject(sprite, 1);
  do {
    WaitInterval(m_dwFadeInTime, kFadeStepMs);
    m_dwFadeInTime = GetNowTime();
    CQKSurface* work = GetWorkSurface();
    if (!RestoreCapture(work ? work->GetSurface() : nullptr)) break;
    // Rounding decides whether the tenth subtraction of 0.1 lands on zero or just below it. Below
    // zero the loop stops here, after the restore, and leaves the untinted picture on the work
    // surface without presenting it.
    if (m_fFadeInOpacity < 0.0f) break;
    SetObjectOpacity(sprite, m_fFadeInOpacity);
    m_fFadeInOpacity -= kFadeInStep;
    HandleOf<KsViewportHandle>(m_dwViewportID).RenderScene(m_dwScreenSceneID, 0, 1);
    FlipScreen();
  } while (m_fFadeInOpacity >= kFadeInEnd);
  ShowObject(sprite, 0);
  ReleaseCapture();
}

void CFullScreenEffect::PlayFader(int fader) {
  const int captured = CaptureScreen();
  // The capture comes before these checks, so a refusal has to leave through ReleaseCapture or the
  // copy would stay in memory. The range is tested before the array is read.
  if (!captured || fader < 0 || fader >= kFullScreenFaderCount || !m_pFaders[fader]) return ReleaseCapture();
  KsFXExt* effect = m_pFaders[fader];
  effect->Reset();
  int playing = 0;
  do {
    Sleep(kFaderStepMs);
    if (!RestoreCapture(KSGetWorldBackBuffer(m_dwWorldID))) break;
    // A result of 1 means the effect goes on. It is tested only after the flip, so the frame that
    // ends the effect is shown too.
    playing = effect->PlayFrom(1.0f, KS_FX_KEEP_FRAME);
    HandleOf<KsViewportHandle>(m_dwViewportID).Render(m_dwCameraID, 0, 1);
    FlipScreen();
  } while (playing == 1);
  ReleaseCapture();
}

// Draws nothing itself. StepTransition indexes the sprites with m_nColor unchecked, so a bad
// colour must be turned away here; it leaves a running transition as it was.
void CFullScreenEffect::StartFadeOut(int color) {
  if (!ValidColor(color)) return;
  m_fFadeOutOpacity = 0.0f;
  m_dwFadeOutTime = GetNowTime();
  ShowObject(m_dwFadeOutSprites[color], 1);
  m_nState = 1;
  m_nColor = color;
}

void CFullScreenEffect::StartFadeIn(int color) {
  if (!ValidColor(color)) return;
  m_fFadeInOpacity = 1.0f;
  m_dwFadeInTime = GetNowTime();
  ShowObject(m_dwFadeInSprites[color], 1);
  m_nState = 2;
  m_nColor = color;
}

void CFullScreenEffect::StartFader(int fader) {
  if (fader < 0 || fader >= kFullScreenFaderCount || !m_pFaders[fader]) return;
  m_pFaders[fader]->Reset();
  m_nState = 3;
  m_nFader = fader;
}

// Does no restore and no flip: the caller draws its picture before the call and presents it
// afterwards.
void CFullScreenEffect::StepTransition() {
  const KsViewportHandle viewport = HandleOf<KsViewportHandle>(m_dwViewportID);
  bool ended = false;
  switch (m_nState) {
    case 1:
      if (IsTimeInInterval(m_dwFadeOutTime, kFadeStepMs)) return;
      m_dwFadeOutTime = GetNowTime();
      SetObjectOpacity(m_dwFadeOutSprites[m_nColor], m_fFadeOutOpacity);
      m_fFadeOutOpacity += kFadeOutStep;
      viewport.RenderScene(m_dwScreenSceneID, 0, 1);
      ended = m_fFadeOutOpacity > kFadeOutEnd;
      break;
    case 2:
      if (IsTimeInInterval(m_dwFadeInTime, kFadeStepMs)) return;
      m_dwFadeInTime = GetNowTime();
      SetObjectOpacity(m_dwFadeInSprites[m_nColor], m_fFadeInOpacity);
      m_fFadeInOpacity -= kFadeInStep;
      viewport.RenderScene(m_dwScreenSceneID, 0, 1);
      ended = m_fFadeInOpacity < kFadeInEnd;
      break;
    case 3:
      // No timer here: the effect advances once per call, so its speed follows the caller's frame
      // rate. It is advanced before the render, so its last frame is still drawn before HideAll.
      ended = m_pFaders[m_nFader]->PlayFrom(1.0f, KS_FX_KEEP_FRAME) != 1;
      viewport.Render(m_dwCameraID, 0, 1);
      break;
    default:
      return;
  }
  if (ended) HideAll();
}

// Also cuts a running transition short, since state 0 makes StepTransition return at once until
// the next start. It hides both sprite sets and the loaded faders, so it need not know which one
// was showing.
void CFullScreenEffect::HideAll() {
  m_nState = 0;
  for (int i = 0; i < kFullScreenColorCount; ++i) {
    ShowObject(m_dwFadeOutSprites[i], 0);
    ShowObject(m_dwFadeInSprites[i], 0);
  }
  for (KsFXExt* fader : m_pFaders) {
    if (fader) fader->Show(0);
  }
}
