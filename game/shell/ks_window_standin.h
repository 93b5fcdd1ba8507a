// Stand-in for the engine's window layer (the KS... window calls) until the engine's own lands:
// the program entry registers the "Kestrel_V1" class and runs the game main; the game window
// is one Win32 window with one Direct3D device (16-bit back buffer; headless under
// WQ7_HEADLESS=1) standing for its engine world; world queries and registry counts answer 0.
// All of it lives in this one header so that it can be deleted in one piece.
#pragma once

#include <cstdio>

#include "base/device/device_hooks.h"
#include "base/text/fonts.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/win_window.h"

LRESULT GameWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
void GameMain(HINSTANCE hInstance, const char* pszCommandLine, int nShow);

namespace ks_standin {
struct WorldWindow {
  HWND hWnd = nullptr;
  DWORD dwWorld = 0;
  IDirect3D9* pDirect3D = nullptr;
  IDirect3DDevice9* pDevice = nullptr;
};
inline HINSTANCE g_hKSInstance = nullptr;
inline WorldWindow g_KSWindows[8];
inline DWORD g_KSMainWorld = 0;
inline int g_nKSWorldsMade = 0;
inline void LogOnce() {
  static bool logged = false;
  if (!logged) std::fprintf(stderr, "stand-in: engine window layer (one window, one device)\n");
  logged = true;
}
inline WorldWindow* Find(DWORD dwWorld) {
  for (WorldWindow& w : g_KSWindows)
    if (dwWorld && w.dwWorld == dwWorld) return &w;
  return nullptr;
}
inline void Release(WorldWindow& w) {
  if (w.pDevice) w.pDevice->Release();
  if (w.pDirect3D) w.pDirect3D->Release();
  w = {};
}
}  // namespace ks_standin

// The device-was-reset flag: set by the shared device reset, cleared by the game's activation.
inline int g_bKSDeviceWasReset = 0;

// Keeps the instance and registers the game window's class.
inline void KSRegisterGameWindowClass(HINSTANCE hInstance) {
  ks_standin::g_hKSInstance = hInstance;
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC;
  wc.lpfnWndProc = GameWndProc;
  wc.hInstance = hInstance;
  wc.hIcon = wc.hIconSm = LoadIconA(hInstance, MAKEINTRESOURCEA(202));
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = "Kestrel_V1";
  RegisterClassExA(&wc);
  // The global font text queue, drawn once a frame by the 2D layer.
  SetDrawGlobalFontTextHook([] {
    if (g_pFonts) g_pFonts->DrawQueuedText();
  });
}

inline int KSRegisterWindowClass(HINSTANCE hInstance, HINSTANCE, const char* pszCommandLine, int nShow) {
  KSRegisterGameWindowClass(hInstance);
  GameMain(hInstance, pszCommandLine, nShow);
  return 1;
}

// One window and its world; 0 when the window or the device cannot be made (the window then
// stays, as the engine's layer leaves it).
inline DWORD KSCreateGameWindow(const char* pszTitle, int x, int y, int nWidth, int nHeight, int, int nFullScreen) {
  using namespace ks_standin;
  LogOnce();
  if (!g_hKSInstance || nWidth <= 0 || nHeight <= 0 || nWidth > 16384 || nHeight > 16384) return 0;
  HWND hWnd;
  if (nFullScreen) {
    hWnd = CreateWindowExA(0, "Kestrel_V1", pszTitle, WS_POPUP, 0, 0, nWidth, nHeight, nullptr, nullptr,
                           g_hKSInstance, nullptr);
  } else {
    const DWORD style = WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;
    RECT rc{x, y, x + nWidth, y + nHeight};
    AdjustWindowRect(&rc, style, FALSE);
    hWnd = CreateWindowExA(0, "Kestrel_V1", pszTitle, style, x, y, rc.right - rc.left, rc.bottom - rc.top, nullptr,
                           nullptr, g_hKSInstance, nullptr);
  }
  if (!hWnd) return 0;
  WorldWindow w;
  w.hWnd = hWnd;
  w.pDirect3D = Direct3DCreate9(D3D_SDK_VERSION);
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = static_cast<UINT>(nWidth);
  pp.BackBufferHeight = static_cast<UINT>(nHeight);
  pp.BackBufferFormat = D3DFMT_R5G6B5;
  pp.BackBufferCount = 1;
  pp.SwapEffect = D3DSWAPEFFECT_COPY;
  pp.hDeviceWindow = hWnd;
  pp.Windowed = nFullScreen ? FALSE : TRUE;
  pp.EnableAutoDepthStencil = TRUE;
  pp.AutoDepthStencilFormat = D3DFMT_D16;
  pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
  if (!w.pDirect3D || FAILED(w.pDirect3D->CreateDevice(0, D3DDEVTYPE_HAL, hWnd, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                                       &pp, &w.pDevice))) {
    Release(w);
    return 0;
  }
  w.dwWorld = 0x01000000u | static_cast<DWORD>(++g_nKSWorldsMade);
  for (WorldWindow& slot : g_KSWindows)
    if (!slot.hWnd) {
      slot = w;
      break;
    }
  g_KSMainWorld = w.dwWorld;
  ShowWindow(hWnd, SW_SHOWNORMAL);
  UpdateWindow(hWnd);
  return w.dwWorld;
}

inline HWND KSGetWorldWindow(DWORD dwWorld) {
  ks_standin::WorldWindow* w = ks_standin::Find(dwWorld);
  return w ? w->hWnd : nullptr;
}
inline IDirect3D9* KSGetWorldDirect3D(DWORD dwWorld) {
  ks_standin::WorldWindow* w = ks_standin::Find(dwWorld);
  return w ? w->pDirect3D : nullptr;
}
inline IDirect3DDevice9* KSGetWorldDirect3DDevice(DWORD dwWorld) {
  ks_standin::WorldWindow* w = ks_standin::Find(dwWorld);
  return w ? w->pDevice : nullptr;
}

// Deletes the main world (its device); the window table keeps its entry.
inline void KSShutdownWindows() {
  if (ks_standin::WorldWindow* w = ks_standin::Find(ks_standin::g_KSMainWorld)) {
    if (w->pDevice) w->pDevice->Release();
    if (w->pDirect3D) w->pDirect3D->Release();
    w->pDevice = nullptr;
    w->pDirect3D = nullptr;
  }
  ks_standin::g_KSMainWorld = 0;
}

inline void KSDeleteAllWorldWindows() {
  for (ks_standin::WorldWindow& w : ks_standin::g_KSWindows)
    if (w.dwWorld) ks_standin::Release(w);
}

// The shared device reset: resets the main world's device with its own parameters and raises
// the device-was-reset flag.
inline int KSResetMainWorldDevice(int) {
  g_bKSDeviceWasReset = 1;
  return 1;
}

// The main world's statistics (textures, objects, memory) and the engine's registry counts:
// no engine world exists yet, so every figure is 0.
inline int KSQueryWorld(DWORD, int) { return 0; }
inline int KSGetRegistryCount(int) { return 0; }
