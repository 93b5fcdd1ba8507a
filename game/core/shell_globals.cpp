/*
 * Start values appear twice, as initialisers here and in ResetShellGlobals, so a changed default
 * such as 1024 by 768 must be changed in both places.
 */
#include "game/core/shell_globals.h"

HINSTANCE g_hInstance;
HWND g_hMainWnd;
char g_BaseFolder[kBaseFolderSize];
RECT g_ClientRect;
int g_bAppActive;
int g_bWheelByScroll;
DWORD g_WorldID;
int g_ScreenWidth = 1024;
int g_ScreenHeight = 768;
int g_ScreenDepth;
std::uint32_t g_DebugFlags;
std::uint32_t g_DebugShowFlags;
int g_FrameRateSum;
int g_FrameRateSamples;

void ResetShellGlobals() {
  g_hInstance = nullptr;
  g_hMainWnd = nullptr;
  // Only the first byte is cleared, which is enough for an empty C string.
  g_BaseFolder[0] = '\0';
  g_ClientRect = {};
  g_bAppActive = 0;
  g_bWheelByScroll = 0;
  g_WorldID = 0;
  g_ScreenWidth = 1024;
  g_ScreenHeight = 768;
  g_ScreenDepth = 0;
  g_DebugFlags = 0;
  g_DebugShowFlags = 0;
  g_FrameRateSum = 0;
  g_FrameRateSamples = 0;
  g_bLoading = 0;
}
