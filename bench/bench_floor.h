// The start-time floor of the game benchmarks: the game's window class and a device of the
// game's back-buffer format on a 1024 x 768 window, one cleared frame presented and finished.
#pragma once

#include "platform/d3d9/d3d9.h"
#include "platform/win32/win_window.h"

inline LRESULT BenchFloorWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

// False when no device could be made.
inline bool PresentFloorFrame() {
  static int instance;
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = BenchFloorWndProc;
  wc.hInstance = reinterpret_cast<HINSTANCE>(&instance);
  wc.lpszClassName = "Kestrel_V1";
  RegisterClassExA(&wc);
  const DWORD style = WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;
  RECT rc{0, 0, 1024, 768};
  AdjustWindowRect(&rc, style, FALSE);
  HWND hWnd = CreateWindowExA(0, "Kestrel_V1", "floor", style, 0, 0, rc.right - rc.left, rc.bottom - rc.top, nullptr,
                              nullptr, wc.hInstance, nullptr);
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = 1024;
  pp.BackBufferHeight = 768;
  pp.BackBufferFormat = D3DFMT_R5G6B5;
  pp.BackBufferCount = 1;
  pp.SwapEffect = D3DSWAPEFFECT_COPY;
  pp.hDeviceWindow = hWnd;
  pp.Windowed = TRUE;
  pp.EnableAutoDepthStencil = TRUE;
  pp.AutoDepthStencilFormat = D3DFMT_D16;
  pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
  IDirect3DDevice9* device = nullptr;
  if (!hWnd || !d3d ||
      FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, hWnd, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device)))
    return false;
  ShowWindow(hWnd, SW_SHOWNORMAL);
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
  device->Present(nullptr, nullptr, nullptr, nullptr);
  D3D9FinishDrawing();
  device->Release();
  d3d->Release();
  DestroyWindow(hWnd);
  return true;
}
