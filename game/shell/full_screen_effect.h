// The screen transitions: a fade of the frozen picture out to a plain colour (white, black or
// red), a fade in from that colour, and a fader effect played over the frozen picture. Each
// blocking operation copies the back buffer into a capture surface, then draws and presents its
// own frames until the transition is over. The non-blocking set draws one step per call inside
// the caller's frame. One object, g_pFullScreenEffect, lives from start-up to shut-down; its
// capture surface lives only while a blocking transition runs (made by its capture, released
// when it ends or the device is lost), so that no screen-sized copy is held between them.
#pragma once

#include "platform/win32/win_types.h"

struct IDirect3DSurface9;
class KsFXExt;

constexpr int kFullScreenColorCount = 3;  // 0 white, 1 black, 2 red
constexpr int kFullScreenFaderCount = 3;

class CFullScreenEffect {
 public:
  explicit CFullScreenEffect(DWORD worldID);
  ~CFullScreenEffect();
  CFullScreenEffect(const CFullScreenEffect&) = delete;
  CFullScreenEffect& operator=(const CFullScreenEffect&) = delete;

  void FadeOut(int color);
  void FadeIn(int color);
  void PlayFader(int fader);

  void OnLostDevice();
  void OnResetDevice();
  // Copies the back buffer into the capture surface, made first if there is none: 1 unless the
  // copy fails (also 1 when there is nothing to copy or the surface cannot be made).
  int CaptureScreen();
  // Releases the capture surface (and with it the GL copy that the restores blit from).
  void ReleaseCapture();

  void StartFadeOut(int color);
  void StartFadeIn(int color);
  void StartFader(int fader);
  void StepTransition();
  void HideAll();

  IDirect3DSurface9* m_pCaptureSurface = nullptr;
  DWORD m_dwViewportID = 0;
  DWORD m_dwWorldID = 0;
  DWORD m_dwScreenSceneID = 0;
  DWORD m_dwEffectSceneID = 0;
  DWORD m_dwCameraID = 0;
  KsFXExt* m_pFaders[kFullScreenFaderCount] = {};
  DWORD m_dwFadeInSprites[kFullScreenColorCount] = {};
  float m_fFadeInOpacity = 0.0f;
  DWORD m_dwFadeInTime = 0;
  DWORD m_dwFadeOutSprites[kFullScreenColorCount] = {};
  float m_fFadeOutOpacity = 0.0f;
  DWORD m_dwFadeOutTime = 0;
  int m_nState = 0;  // 0 none, 1 fading out, 2 fading in, 3 fader playing
  int m_nColor = 0;
  int m_nFader = 0;

 private:
  void BuildScene();
  // Copies the frozen picture into the surface: 0 when either is missing or the copy fails.
  int RestoreCapture(IDirect3DSurface9* target) const;
};

inline CFullScreenEffect* g_pFullScreenEffect = nullptr;
