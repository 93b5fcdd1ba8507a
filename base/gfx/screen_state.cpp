// The screen state record and its accessors.
#include "base/gfx/screen_layer.h"

namespace {

// Direct3D format numbers of the back buffers the layer knows.
constexpr DWORD kFormatA8R8G8B8 = 21;
constexpr DWORD kFormatR5G6B5 = 23;
constexpr DWORD kFormatX1R5G5B5 = 24;

// The empty braces zero everything not set below: null surfaces, mode 0 (5-5-5), key 0 and a clear
// remap flag.
ScreenState InitialScreenState() {
  ScreenState state{};
  state.nFullScreen = 1;
  state.nScreenWidth = 800;
  state.nScreenHeight = 600;
  state.nScreenBitDepth = 16;
  return state;
}

}  // namespace

// Filled by a function call, so a global initialiser in another source file may run earlier and
// still read zeros.
ScreenState g_ScreenState = InitialScreenState();

void ResetScreenState() { g_ScreenState = InitialScreenState(); }

int GetScreenWidth() { return g_ScreenState.nScreenWidth; }
int GetScreenHeight() { return g_ScreenState.nScreenHeight; }

// Leaves rcClip alone, so the stored size and the rectangle used by the screen copies can differ
// until the next SetClipRect.
int SetScreenSize(int width, int height) {
  g_ScreenState.nScreenWidth = width;
  g_ScreenState.nScreenHeight = height;
  return width;
}

int SetScreenWidth(int width) { return g_ScreenState.nScreenWidth = width; }
int SetScreenHeight(int height) { return g_ScreenState.nScreenHeight = height; }
void SetScreenBitDepth(int depth) { g_ScreenState.nScreenBitDepth = depth; }
int GetScreenBitDepth() { return g_ScreenState.nScreenBitDepth; }
HWND SetMainWindow(HWND window) { return g_ScreenState.hMainWindow = window; }
HWND GetScreenMainWindow() { return g_ScreenState.hMainWindow; }
int IsFullScreen() { return g_ScreenState.nFullScreen; }
CQKGraphics* GetQKGraphics() { return g_ScreenState.pGraphics; }
CQKSurface* GetPrimarySurface() { return g_ScreenState.pPrimarySurface; }
CQKSurface* GetWorkSurface() { return g_ScreenState.pWorkSurface; }
CQKSurface* GetBackSurface() { return g_ScreenState.pBackSurface; }
CQKSurface* GetSaveSurface() { return g_ScreenState.pSaveSurface; }
CQKSurface* GetTintSurface() { return g_ScreenState.pTintSurface; }
WORD GetColorKey() { return g_ScreenState.wColorKey; }
int GetDisplayPixelMode() { return g_ScreenState.nPixelMode; }
int IsColorKeyRemapped() { return g_ScreenState.nColorKeyRemapped; }

void SetClipRect(int left, int top, int right, int bottom) {
  g_ScreenState.rcClip = RECT{left, top, right, bottom};
  // Right and bottom are exclusive: (100, 50, 900, 650) gives 800 x 600. This replaces any size
  // set earlier.
  g_ScreenState.nScreenWidth = right - left;
  g_ScreenState.nScreenHeight = bottom - top;
}

RECT* GetClipRect(RECT* rect) {
  *rect = g_ScreenState.rcClip;
  return rect;
}

DWORD GetScreenUserValue() { return g_ScreenState.dwUserValue; }

// Returns a constant 1, not the stored value as the size setters do.
int SetScreenUserValue(DWORD value) {
  g_ScreenState.dwUserValue = value;
  return 1;
}

// No case clears the remap flag; once set, it stays until the whole record is replaced.
void ApplyBackBufferFormat(DWORD format) {
  ScreenState& s = g_ScreenState;
  switch (format) {
    case kFormatX1R5G5B5:
      s.nPixelMode = PIXEL_MODE_555;
      s.wColorKey = COLOR_KEY_555;
      break;
    case kFormatR5G6B5:
      s.nPixelMode = PIXEL_MODE_565;
      s.wColorKey = COLOR_KEY_565;
      // Widening green from 5 to 6 bits doubles it: the key 0x03E0 holds green 31, which becomes
      // 62, or 0x07C0. That misses the key 0x07E0 (green 63), so converters must map the key
      // separately.
      s.nColorKeyRemapped = 1;
      break;
    case kFormatA8R8G8B8:
      s.nPixelMode = PIXEL_MODE_32;
      s.wColorKey = 0;
      break;
    // Format 0 from a failed detection lands here. On the start-up record, mode 0 with key 0 does
    // not match 0x03E0, so the flag becomes 1; after a 5-5-5 format has set the key, the same call
    // changes nothing.
    default:
      // The mode stays; the remap flag follows a key that does not match its mode (0x07C0 is
      // the 5-6-5 key this test has always compared with).
      if ((s.nPixelMode == PIXEL_MODE_555 && s.wColorKey != COLOR_KEY_555) ||
          (s.nPixelMode == PIXEL_MODE_565 && s.wColorKey != COLOR_KEY_555_AS_565))
        s.nColorKeyRemapped = 1;
      break;
  }
}

// Touches no state; the constant 1 lets callers that test the result carry on.
int PrepareScreenDraw() { return 1; }
int NullScreenOpTrue() { return 1; }
void NullScreenOp() {}
int NullScreenOpFalse() { return 0; }
