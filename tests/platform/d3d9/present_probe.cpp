// d3d9_present_probe CASE: on the X display of DISPLAY, makes windows of the Win32 stand-in and
// Direct3D devices on them in the order the case names, presents plain colours and reads the
// windows back through X. Prints what it saw; exit status 0 when every window showed its colour,
// 1 when one did not, 2 for an unknown case, 3 when something could not be made.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/d3d9/d3d9.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_window.h"
#include "tests/support/x_window.h"

namespace {

using wq7::test::RgbImage;
using wq7::test::XWindowConnection;

constexpr DWORD kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kYellow = 0xFFFF00, kCyan = 0x00FFFF;

LRESULT CALLBACK ProbeWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hWnd, msg, wParam, lParam);
}

void PumpMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

HWND MakeWindow(const char* title, DWORD style, int x, int y, int width, int height) {
  static bool registered = false;
  if (!registered) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ProbeWndProc;
    wc.lpszClassName = "PresentProbe";
    RegisterClassExA(&wc);
    registered = true;
  }
  // The client area is width x height.
  RECT r{x, y, x + width, y + height};
  AdjustWindowRect(&r, style, FALSE);
  HWND hWnd = CreateWindowExA(0, "PresentProbe", title, style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                              nullptr, nullptr, nullptr, nullptr);
  if (hWnd) ShowWindow(hWnd, SW_SHOW);
  PumpMessages();
  return hWnd;
}

D3DPRESENT_PARAMETERS Params(HWND hWnd, UINT width, UINT height, bool windowed = true) {
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = width;
  pp.BackBufferHeight = height;
  pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  pp.BackBufferCount = 1;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp.hDeviceWindow = hWnd;
  pp.Windowed = windowed ? TRUE : FALSE;
  pp.EnableAutoDepthStencil = TRUE;
  pp.AutoDepthStencilFormat = D3DFMT_D24S8;
  pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
  return pp;
}

IDirect3DDevice9* MakeDevice(IDirect3D9* d3d, HWND hWnd, UINT width, UINT height, bool windowed = true) {
  D3DPRESENT_PARAMETERS pp = Params(hWnd, width, height, windowed);
  IDirect3DDevice9* device = nullptr;
  if (FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, hWnd, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device)))
    return nullptr;
  return device;
}

HRESULT Show(IDirect3DDevice9* device, DWORD rgb, HWND override = nullptr) {
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000 | rgb, 1.0f, 0);
  return device->Present(nullptr, nullptr, override, nullptr);
}

class Probe {
 public:
  explicit Probe(const char* display) : m_X(display ? display : "") {}
  bool ok() const { return m_X.ok(); }

  // The window of this title shows `rgb` all over its width x height client area: presents
  // again (with present(), when given) until it does, for up to two seconds.
  template <class PresentFn>
  bool Expect(const char* title, int width, int height, DWORD rgb, PresentFn present) {
    const unsigned long window = m_X.FindWindow(title, 3000);
    if (!window) {
      std::printf("%s: no such window on the display\n", title);
      m_bOk = false;
      return false;
    }
    std::string last = "never read";
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    do {
      present();
      PumpMessages();
      const RgbImage image = m_X.Read(window);
      if (image.nWidth != width || image.nHeight != height) {
        last = "size " + std::to_string(image.nWidth) + "x" + std::to_string(image.nHeight);
      } else {
        int off = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < height; ++y)
          for (int x = 0; x < width; ++x)
            if (image.At(x, y) != rgb && off++ == 0) firstX = x, firstY = y;
        if (off == 0) {
          std::printf("%s: %06X all over %dx%d\n", title, static_cast<unsigned>(rgb), width, height);
          return true;
        }
        char text[128];
        std::snprintf(text, sizeof text, "%d of %d pixels differ, (%d,%d) is %06X", off, width * height, firstX, firstY,
                      static_cast<unsigned>(image.At(firstX, firstY)));
        last = text;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < end);
    std::printf("%s: wanted %06X all over %dx%d: %s\n", title, static_cast<unsigned>(rgb), width, height, last.c_str());
    m_bOk = false;
    return false;
  }
  bool Expect(const char* title, int width, int height, DWORD rgb, IDirect3DDevice9* device, HWND override = nullptr) {
    return Expect(title, width, height, rgb, [&] { Show(device, rgb, override); });
  }
  bool Passed() const { return m_bOk; }

 private:
  XWindowConnection m_X;
  bool m_bOk = true;
};

constexpr DWORD kWindowed = WS_OVERLAPPEDWINDOW & ~WS_THICKFRAME;

int Fail(const char* what) {
  std::printf("could not make %s\n", what);
  return 3;
}

// The Direct3D object's queries make the context before any window exists.
int ObjectFirst(Probe& probe) {
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  if (!d3d) return Fail("the Direct3D object");
  D3DCAPS9 caps{};
  d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps);
  HWND hWnd = MakeWindow("probe A", kWindowed, 40, 40, 160, 120);
  IDirect3DDevice9* device = hWnd ? MakeDevice(d3d, hWnd, 160, 120) : nullptr;
  if (!device) return Fail("the device");
  probe.Expect("probe A", 160, 120, kRed, device);
  device->Release();
  d3d->Release();
  return probe.Passed() ? 0 : 1;
}

// A device without a window holds the context while a device on a window is made.
int WindowlessDeviceFirst(Probe& probe) {
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  if (!d3d) return Fail("the Direct3D object");
  IDirect3DDevice9* offscreen = MakeDevice(d3d, nullptr, 64, 64);
  HWND hWnd = MakeWindow("probe A", kWindowed, 40, 40, 160, 120);
  IDirect3DDevice9* device = hWnd ? MakeDevice(d3d, hWnd, 160, 120) : nullptr;
  if (!offscreen || !device) return Fail("the devices");
  // The windowless device presents too: nothing to show, and the window keeps its picture.
  probe.Expect("probe A", 160, 120, kGreen, [&] {
    Show(device, kGreen);
    Show(offscreen, kBlue);
  });
  device->Release();
  offscreen->Release();
  d3d->Release();
  return probe.Passed() ? 0 : 1;
}

// Lost, then reset: presents reach the window again, also at a new size after the window grew.
int LostResetResize(Probe& probe) {
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  HWND hWnd = MakeWindow("probe A", kWindowed, 40, 40, 160, 120);
  IDirect3DDevice9* device = d3d && hWnd ? MakeDevice(d3d, hWnd, 160, 120) : nullptr;
  if (!device) return Fail("the device");
  probe.Expect("probe A", 160, 120, kRed, device);
  D3D9SimulateDeviceLost(device);
  if (Show(device, kBlue) != D3DERR_DEVICELOST) {
    std::printf("a lost device presented\n");
    return 1;
  }
  D3D9SetDeviceReady(device);
  D3DPRESENT_PARAMETERS pp = Params(hWnd, 160, 120);
  if (FAILED(device->Reset(&pp))) return Fail("the reset");
  probe.Expect("probe A", 160, 120, kGreen, device);
  // The window grows; the device is reset to the new size.
  RECT r{0, 0, 240, 180};
  AdjustWindowRect(&r, kWindowed, FALSE);
  MoveWindow(hWnd, 40, 40, r.right - r.left, r.bottom - r.top, TRUE);
  PumpMessages();
  pp = Params(hWnd, 240, 180);
  if (FAILED(device->Reset(&pp))) return Fail("the reset to 240x180");
  probe.Expect("probe A", 240, 180, kBlue, device);
  device->Release();
  d3d->Release();
  return probe.Passed() ? 0 : 1;
}

// Two windows with a device each: each present reaches its own window; a present with a
// window override reaches that window; a window destroyed while the context was on it leaves
// the other working.
int TwoWindows(Probe& probe) {
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  HWND hA = MakeWindow("probe A", kWindowed, 10, 10, 160, 120);
  HWND hB = MakeWindow("probe B", kWindowed, 200, 10, 128, 96);
  IDirect3DDevice9* a = d3d && hA ? MakeDevice(d3d, hA, 160, 120) : nullptr;
  IDirect3DDevice9* b = d3d && hB ? MakeDevice(d3d, hB, 128, 96) : nullptr;
  if (!a || !b) return Fail("the devices");
  probe.Expect("probe A", 160, 120, kYellow, a);
  probe.Expect("probe B", 128, 96, kCyan, b);
  probe.Expect("probe A", 160, 120, kYellow, [] {});  // B's presents left A alone
  // A's picture stretched over B's client area.
  probe.Expect("probe B", 128, 96, kRed, a, hB);
  Show(b, kGreen);
  DestroyWindow(hB);
  PumpMessages();
  probe.Expect("probe A", 160, 120, kBlue, a);
  b->Release();
  a->Release();
  d3d->Release();
  return probe.Passed() ? 0 : 1;
}

// Full screen: a popup window over the whole screen with a device that is not windowed.
int FullScreen(Probe& probe) {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  HWND hWnd = MakeWindow("probe F", WS_POPUP, 0, 0, width, height);
  IDirect3DDevice9* device = d3d && hWnd ? MakeDevice(d3d, hWnd, width, height, false) : nullptr;
  if (!device) return Fail("the full-screen device");
  probe.Expect("probe F", width, height, kCyan, device);
  device->Release();
  d3d->Release();
  return probe.Passed() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  Probe probe(std::getenv("DISPLAY"));
  if (!probe.ok() || IsHeadless()) {
    std::printf("no display\n");
    return 3;
  }
  const std::string name = argv[1];
  if (name == "object-first") return ObjectFirst(probe);
  if (name == "windowless-device-first") return WindowlessDeviceFirst(probe);
  if (name == "lost-reset-resize") return LostResetResize(probe);
  if (name == "two-windows") return TwoWindows(probe);
  if (name == "full-screen") return FullScreen(probe);
  return 2;
}
