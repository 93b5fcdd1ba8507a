// The window layer: the program's entry point and the bridge between Win32 windows and engine
// worlds. The entry registers the one window class "Kestrel_V1" and runs the game's main
// function (the game passes its main function and window procedure with KSSetGameEntry, since
// the engine links below the game). The game then creates its main window with its world
// (KSCreateGameWindow); the layer keeps an 8-entry table of {window, world}, hands the world's
// Direct3D objects to the 2D layer, runs the device reset shared by the 2D layer and the
// engine, draws the global font text queue and tears windows and worlds down at the end.
// KSInstallDeviceHooks gives the base library's device wrapper its two hooks into this layer.
// Main thread only.
#pragma once

#include "engine/core/ks_id.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/win_message.h"

constexpr int KS_WINDOW_TABLE_SIZE = 8;
// The style of a windowed game window: captioned, with a system menu, not sizable.
constexpr DWORD KS_WINDOWED_STYLE = 0x06C80000;  // WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU
constexpr int KS_RECORD_TABLE_SIZE = 128;

// The game's main function (instance, command line, show flag) and window procedure.
using KSGameMainFunc = int (*)(HINSTANCE, LPSTR, int);
void KSSetGameEntry(KSGameMainFunc gameMain, WNDPROC windowProc);

// Device hooks of the game's full-screen effect and dialog toolkit (each checks that its
// object exists); null hooks are skipped.
using KSDeviceEventFunc = void (*)();
void KSSetFullScreenEffectDeviceHooks(KSDeviceEventFunc onLost, KSDeviceEventFunc onReset);
void KSSetDialogResourceDeviceHooks(KSDeviceEventFunc onLost, KSDeviceEventFunc onReset);

// Sets the base library's reset and text hooks to KSResetMainWorldDevice and DrawGlobalFontText.
void KSInstallDeviceHooks();

// The entry: KSRegisterWindowClass with all four; returns 0 whatever happened.
int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showFlag);
// Keeps the instance, registers "Kestrel_V1", installs the device hooks and runs the game main
// until the game ends; 1.
int KSRegisterWindowClass(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showFlag);

// The 3D option HighZ (24-bit depth with 8-bit stencil when 1), set by the shell before the
// main window is made.
void KSSetHighZOption(int highZ);
// Sets the depth-stencil, true-colour and mipmap switches, creates the window and its world and
// keeps the world as the main world (0 included); the world ID or 0.
KsID KSCreateGameWindow(const char* title, int x, int y, int width, int height, int depth, int fullScreen);
// One window (windowed: client area exactly width x height; full screen: a popup at 0,0) and
// its world, entered in the first free table entry (not entered when all 8 are taken), shown.
// 0 without an instance or when the window or the world cannot be made (the window stays).
KsID KSCreateWorldWindow(const char* title, int x, int y, int width, int height, int depth, int fullScreen);
HWND KSGetWorldWindow(KsID world);
// The Direct3D object and device of the world's device record (device index = the world ID
// without its class byte).
IDirect3D9* KSGetWorldDirect3D(KsID world);
IDirect3DDevice9* KSGetWorldDirect3DDevice(KsID world);
// Deletes the world and clears its entry: the table index, or 8 when it was not in the table.
int KSDeleteWorldWindow(KsID world);
void KSDeleteAllWorldWindows();
// Deletes the main world, clears it and frees the record table.
void KSShutdownWindows();
int KSClearMainWorld();
KsID KSGetMainWorld();

// The device reset shared by the 2D layer and the engine: lost hooks (full-screen effect,
// dialog toolkit, fonts), the main world's device restored to its stored size and mode, reset
// hooks (dialog toolkit, full-screen effect, fonts), then the device-was-reset flag; 1.
int KSResetMainWorldDevice(int resetArgument);
// Set by KSResetMainWorldDevice; read and cleared by the game's activation handler.
extern int g_bDeviceWasReset;

// Draws the queued texts of g_pFonts, when it exists.
void DrawGlobalFontText();

// The record table: 128 slots, empty in this system; shut-down frees whatever it holds.
struct KSRecordEntry {
  DWORD Word0;
  DWORD Word1;
  void* pBlock;  // owned; freed with the tracked allocator
};
struct KSTableRecord {
  int nEntryCount;
  KSRecordEntry* pEntries;  // tracked allocation, or null
};
int KSClearRecordTable();
KSTableRecord** KSGetRecordTable();
void KSFreeRecordTable();

// Forgets the window table, the main world and the hooks (tests). Worlds must be deleted.
void KSResetWindowLayer();
