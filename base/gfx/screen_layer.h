// The screen layer: the one global record of the 2D screen (main window, clip rectangle,
// size, the 16-bit pixel mode and its colour key, the work and back surfaces that wrap the
// device's back buffer) and its accessors. Every 2D routine of the base library and the game's
// field, menus and fonts read the pixel mode and the colour key from here.
#pragma once

#include "platform/win32/win_types.h"

class CQKGraphics;
class CQKSurface;

// Pixel modes of the screen state.
constexpr int PIXEL_MODE_555 = 0;
constexpr int PIXEL_MODE_565 = 1;
constexpr int PIXEL_MODE_32 = 2;

// Colour keys: pure green in each 16-bit layout, and what the plain 5-5-5 to 5-6-5 conversion
// makes of the 5-5-5 key (green's lowest bit zero).
constexpr WORD COLOR_KEY_555 = 0x03E0;
constexpr WORD COLOR_KEY_565 = 0x07E0;
constexpr WORD COLOR_KEY_555_AS_565 = 0x07C0;

// The screen state. Fields keep the order of the earlier page-flipping interface; the
// primary and save surfaces are never created on Direct3D 9.
struct ScreenState {
  HWND hMainWindow;
  RECT rcClip;
  CQKGraphics* pGraphics;
  CQKSurface* pPrimarySurface;
  CQKSurface* pWorkSurface;
  CQKSurface* pBackSurface;
  CQKSurface* pSaveSurface;
  CQKSurface* pTintSurface;
  int nFullScreen;
  DWORD dwUserValue;
  int nScreenWidth;
  int nScreenHeight;
  int nScreenBitDepth;
  int nPixelMode;
  WORD wColorKey;
  int nColorKeyRemapped;
};

// The global record. Before start-up: full screen, 800 x 600, 16 bits, mode 0, key 0.
extern ScreenState g_ScreenState;
// Puts the record back to its values before start-up (tests; the surfaces are not released).
void ResetScreenState();

int GetScreenWidth();
int GetScreenHeight();
// Set the size; each returns the value set (SetScreenSize the width).
int SetScreenSize(int width, int height);
int SetScreenWidth(int width);
int SetScreenHeight(int height);
void SetScreenBitDepth(int depth);
int GetScreenBitDepth();
HWND SetMainWindow(HWND window);
// The main window; 0 before set-up and after shut-down.
HWND GetScreenMainWindow();
int IsFullScreen();
CQKGraphics* GetQKGraphics();
CQKSurface* GetPrimarySurface();
CQKSurface* GetWorkSurface();
CQKSurface* GetBackSurface();
CQKSurface* GetSaveSurface();
CQKSurface* GetTintSurface();
WORD GetColorKey();
// 0 = 5-5-5, 1 = 5-6-5, 2 = 32-bit. Most callers treat any non-zero mode as 5-6-5.
int GetDisplayPixelMode();
// 1 once the 5-5-5 to 5-6-5 converters must turn the 5-5-5 key 0x03E0 into 0x07E0.
int IsColorKeyRemapped();
// Stores the clip rectangle and sets the screen size from it (no check: right < left gives a
// negative width).
void SetClipRect(int left, int top, int right, int bottom);
RECT* GetClipRect(RECT* rect);
DWORD GetScreenUserValue();
int SetScreenUserValue(DWORD value);

// Applies a back-buffer format (a D3DFORMAT number) to the pixel mode, colour key and remap
// flag; DetectPixelMode calls it with the work surface's format, or with 0 when there is none.
void ApplyBackBufferFormat(DWORD format);

// Do-nothing entry points of the earlier interface that callers still call.
int PrepareScreenDraw();
int NullScreenOpTrue();
void NullScreenOp();
int NullScreenOpFalse();

// ---- Set-up, surfaces and device state (need the Direct3D stand-in) ----
struct IDirect3D9;
struct IDirect3DDevice9;
struct IDirect3DSurface9;

// Makes the graphics object and the two empty wrappers (work and back surface), stores the
// window and the full-screen flag and detects the pixel mode; returns 1. Width, height and
// depth are taken and not stored (the shell sets them through the clip rectangle).
int InitScreenLayer(HWND window, int fullScreen, int width, int height, int depth, IDirect3D9* direct3d,
                    IDirect3DDevice9* device);
// Make the work (then detect the pixel mode) or back surface wrap the given back buffer.
void AttachWorkSurface(IDirect3DSurface9* surface);
void AttachBackSurface(IDirect3DSurface9* surface);
// Applies the work surface's back-buffer format (ApplyBackBufferFormat).
void DetectPixelMode();
// Releases the tint, save, work and back surfaces and the graphics object, then zeroes the
// whole state (size, depth and full-screen flag included); returns 1.
int ShutdownScreenLayer();
// 1 while the device reports itself lost (or lost and ready for reset); 0 without a device.
int IsDeviceLost();
// Does nothing: surfaces in system memory survive a lost device.
void RestoreSurface(CQKSurface* surface);

// Copies of the earlier interface; each returns 0 without drawing while a surface it needs
// does not exist (always, for the primary and save surfaces).
int PresentBackSurface();
int PresentSaveSurface();
int CaptureScreenToBack();
int CaptureScreenToSave();
int SaveWorkSurface();
int RestoreWorkSurface();
