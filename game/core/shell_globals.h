// The shell's own globals: the main window and its client rectangle, the main engine world,
// the screen size, the debug switches and the frame-rate figures of the exit report. The
// game main, the window procedure and the initialisation write them; every subsystem reads
// them. ResetShellGlobals puts them back to their start values (the game main and tests).
#pragma once

#include <cstdint>

#include "platform/win32/win_types.h"

constexpr int kBaseFolderSize = 260;

extern HINSTANCE g_hInstance;
extern HWND g_hMainWnd;            // 0 before the window exists and after it is destroyed
extern char g_BaseFolder[kBaseFolderSize];
extern RECT g_ClientRect;          // client area in screen coordinates
extern int g_bAppActive;           // 1 while the game window is the active foreground window
extern int g_bWheelByScroll;       // scroll messages act as wheel notches
extern DWORD g_WorldID;            // the main engine world
extern int g_ScreenWidth;          // 1024 unless the command line says otherwise
extern int g_ScreenHeight;         // 768 unless the command line says otherwise
extern int g_ScreenDepth;          // 16 once the window exists

// g_DebugFlags bits.
constexpr std::uint32_t kDebugLevelOne = 0x1;
constexpr std::uint32_t kDebugDeveloper = 0x2;
constexpr std::uint32_t kDebugNoRandomBattles = 0x4;
constexpr std::uint32_t kDebugInvincible = 0x8;  // the party page's switch: no role dies
extern std::uint32_t g_DebugFlags;
extern std::uint32_t g_DebugShowFlags;  // the developer console's display switches
extern int g_FrameRateSum;              // frames per second added once a second
extern int g_FrameRateSamples;
// 1 while the field hides the mouse cursor (the field sets it; wait states and menus read it).
inline int g_CursorHidden = 0;
// The shell's loading flag: 1 while the field's battle-start and battle-end steps run.
inline int g_bLoading = 0;

// Window, world, screen size and debug values back to their start values.
void ResetShellGlobals();
