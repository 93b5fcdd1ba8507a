// The window layer and the program entry.
#include "engine/render/ks_window.h"

#include "base/device/device_hooks.h"
#include "base/text/fonts.h"
#include "engine/core/ks_base_link.h"
#include "engine/core/ks_world.h"
#include "engine/render/ks_device_record.h"
#include "platform/win32/win_window.h"

// Registers the window class, hands control to the game's main function and keeps a table pairing
// each window with its world. The game sets its entry and window procedure first; WinMain then
// registers the class and runs the game, which creates its windows through this code. The main
// world's id is kept apart, because the device reset and the shutdown work on that world. A device
// reset runs the registered lost and reset hooks around the world's restore.
int g_bDeviceWasReset = 0;

// The same style sizes the frame and creates the window, so the constant must match these Win32
// flags.
static_assert(KS_WINDOWED_STYLE == (WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU));

namespace {

constexpr const char* kClassName = "Kestrel_V1";

// An entry is free while hWnd is null.
struct WindowEntry {
  HWND hWnd;
  KsID World;
};

HINSTANCE g_hInstance = nullptr;
KSGameMainFunc g_pfnGameMain = nullptr;
WNDPROC g_pfnWindowProc = nullptr;
WindowEntry g_WindowTable[KS_WINDOW_TABLE_SIZE] = {};
KsID g_MainWorld = 0;
// Takes effect at the next KSCreateGameWindow, so it must be set before that call.
int g_nHighZ = 1;
KSTableRecord* g_RecordTable[KS_RECORD_TABLE_SIZE] = {};

KSDeviceEventFunc g_pfnEffectLost = nullptr;
KSDeviceEventFunc g_pfnEffectReset = nullptr;
KSDeviceEventFunc g_pfnDialogLost = nullptr;
KSDeviceEventFunc g_pfnDialogReset = nullptr;

void Call(KSDeviceEventFunc f) {
  if (f) f();
}

KSDeviceRecord* RecordOfWindowWorld(KsID world) {
  // Clears bit 24 of the world id to get the device index: 0x01000002 gives 2.
  return KSGetDeviceRecord(static_cast<int>(world & ~static_cast<KsID>(0x01000000)));
}

// Leaves index untouched when no entry matches; KSDeleteWorldWindow relies on this for its
// not-found result.
void ClearEntryOf(KsID world, int* index) {
  for (int i = 0; i < KS_WINDOW_TABLE_SIZE; ++i)
    if (g_WindowTable[i].hWnd && g_WindowTable[i].World == world) {
      g_WindowTable[i] = {};
      if (index) *index = i;
      return;
    }
}

}  // namespace

// Must run before WinMain, since the class copies the window procedure when it is registered and
// the game main is called right after.
void KSSetGameEntry(KSGameMainFunc gameMain, WNDPROC windowProc) {
  g_pfnGameMain = gameMain;
  g_pfnWindowProc = windowProc;
}

void KSSetFullScreenEffectDeviceHooks(KSDeviceEventFunc onLost, KSDeviceEventFunc onReset) {
  g_pfnEffectLost = onLost;
  g_pfnEffectReset = onReset;
}

void KSSetDialogResourceDeviceHooks(KSDeviceEventFunc onLost, KSDeviceEventFunc onReset) {
  g_pfnDialogLost = onLost;
  g_pfnDialogReset = onReset;
}

void KSInstallDeviceHooks() {
  SetResetMainWorldDeviceHook(KSResetMainWorldDevice);
  SetDrawGlobalFontTextHook(DrawGlobalFontText);
}

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showFlag) {
  KSRegisterWindowClass(instance, previous, commandLine, showFlag);
  return 0;
}

int KSRegisterWindowClass(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showFlag) {
  g_hInstance = instance;
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC;
  wc.lpfnWndProc = g_pfnWindowProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(202));
  wc.hIconSm = LoadIconA(instance, MAKEINTRESOURCEA(202));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = kClassName;
  RegisterClassExA(&wc);
  KSInstallDeviceHooks();
  // Runs the whole game and returns when it ends. It comes after the registration because window
  // creation needs both the class and g_hInstance.
  if (g_pfnGameMain) g_pfnGameMain(instance, commandLine, showFlag);
  return 1;
}

void KSSetHighZOption(int highZ) { g_nHighZ = highZ; }

KsID KSCreateGameWindow(const char* title, int x, int y, int width, int height, int depth, int fullScreen) {
  // These settings are made before the world is created, so that they are already in force for it.
  KSSetStencilDepth(g_nHighZ);
  KSSetTrueColorTextures(1);
  KSSetDefaultMipmapLevels(1);
  g_MainWorld = KSCreateWorldWindow(title, x, y, width, height, depth, fullScreen);
  return g_MainWorld;
}

KsID KSCreateWorldWindow(const char* title, int x, int y, int width, int height, int depth, int fullScreen) {
  if (!g_hInstance) return 0;
  HWND hWnd = nullptr;
  if (fullScreen) {
    hWnd = CreateWindowExA(0, kClassName, title, WS_POPUP, 0, 0, width, height, nullptr, nullptr, g_hInstance,
                           nullptr);
  } else {
    RECT rc = {x, y, x + width, y + height};
    // Width and height are the client size, and only the grown size is used. With a 3 pixel frame
    // and 26 pixels on top, 800x600 at (100, 50) becomes {97, 24, 903, 653}, a window of 806x629
    // whose outer corner stays at (100, 50).
    AdjustWindowRect(&rc, KS_WINDOWED_STYLE, FALSE);
    hWnd = CreateWindowExA(0, kClassName, title, KS_WINDOWED_STYLE, x, y, rc.right - rc.left, rc.bottom - rc.top,
                           nullptr, nullptr, g_hInstance, nullptr);
  }
  if (!hWnd) return 0;
  const KsID world = KSCreateWorld(hWnd, x, y, width, height, depth, fullScreen, 1);
  if (!world) return 0;
  // Takes the first free entry. With a full table the window still opens, but KSGetWorldWindow
  // returns null for its world.
  for (WindowEntry& entry : g_WindowTable)
    if (!entry.hWnd) {
      entry = {hWnd, world};
      break;
    }
  ShowWindow(hWnd, SW_SHOWNORMAL);
  UpdateWindow(hWnd);
  return world;
}

HWND KSGetWorldWindow(KsID world) {
  for (const WindowEntry& entry : g_WindowTable)
    if (entry.hWnd && entry.World == world) return entry.hWnd;
  return nullptr;
}

IDirect3D9* KSGetWorldDirect3D(KsID world) {
  const KSDeviceRecord* r = RecordOfWindowWorld(world);
  return r ? r->pD3D : nullptr;
}

IDirect3DDevice9* KSGetWorldDirect3DDevice(KsID world) {
  const KSDeviceRecord* r = RecordOfWindowWorld(world);
  return r ? r->pDevice : nullptr;
}

int KSDeleteWorldWindow(KsID world) {
  KSDeleteWorld(world);
  // The table size is no valid index, so returning it means that the world had no entry.
  int index = KS_WINDOW_TABLE_SIZE;
  ClearEntryOf(world, &index);
  return index;
}

void KSDeleteAllWorldWindows() {
  for (WindowEntry& entry : g_WindowTable) {
    if (!entry.World) continue;
    const KsID world = entry.World;
    KSDeleteWorld(world);
    ClearEntryOf(world, nullptr);
  }
}

void KSShutdownWindows() {
  KSDeleteWorld(g_MainWorld);
  g_MainWorld = 0;
  KSFreeRecordTable();
}

// Only forgets the id; the world itself is not deleted.
int KSClearMainWorld() {
  g_MainWorld = 0;
  return 0;
}

KsID KSGetMainWorld() { return g_MainWorld; }

// Direct3D 9 cannot reset a device while default-pool resources exist, so the lost handlers must
// all run before RestoreDevice and the reset handlers after it. Without a main world the handlers
// still run and the flag is still set.
int KSResetMainWorldDevice(int) {
  Call(g_pfnEffectLost);
  Call(g_pfnDialogLost);
  if (g_pFonts) g_pFonts->OnLostDevice();
  if (KsWorld* world = KSGetWorld(g_MainWorld)) world->RestoreDevice();
  Call(g_pfnDialogReset);
  Call(g_pfnEffectReset);
  if (g_pFonts) g_pFonts->OnResetDevice();
  g_bDeviceWasReset = 1;
  return 1;
}

void DrawGlobalFontText() {
  if (g_pFonts) g_pFonts->DrawQueuedText();
}

// Drops the pointers without freeing the records, unlike KSFreeRecordTable.
int KSClearRecordTable() {
  for (KSTableRecord*& slot : g_RecordTable) slot = nullptr;
  return 1;
}

KSTableRecord** KSGetRecordTable() { return g_RecordTable; }

// Frees from the inside out: the blocks, the entry array that points to them, then the record.
// Each slot is nulled, so a second call finds nothing to free.
void KSFreeRecordTable() {
  for (KSTableRecord*& record : g_RecordTable) {
    if (!record) continue;
    if (record->pEntries) {
      for (int i = 0; i < record->nEntryCount; ++i) {
        KSBaseFree(record->pEntries[i].pBlock);
        record->pEntries[i].pBlock = nullptr;
      }
      KSBaseFree(record->pEntries);
      record->pEntries = nullptr;
    }
    KSBaseFree(record);
    record = nullptr;
  }
}

// Returns the variables to their starting values without deleting worlds or windows; the record
// table is left as it is.
void KSResetWindowLayer() {
  for (WindowEntry& entry : g_WindowTable) entry = {};
  g_MainWorld = 0;
  g_hInstance = nullptr;
  g_pfnGameMain = nullptr;
  g_pfnWindowProc = nullptr;
  g_nHighZ = 1;
  g_bDeviceWasReset = 0;
  KSSetFullScreenEffectDeviceHooks(nullptr, nullptr);
  KSSetDialogResourceDeviceHooks(nullptr, nullptr);
}
