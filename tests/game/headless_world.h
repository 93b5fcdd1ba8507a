// What the game's drawing tests need of the engine without starting the game: engine heaps, the
// Win32, device and window layers reset, the test clock, the fatal report thrown, and a headless
// world in a popup window; and all of it undone afterwards.
#pragma once

#include "base/core/error_log.h"
#include "base/gfx/screen_layer.h"
#include "engine/core/kestrel_text.h"
#include "engine/core/ks_id.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_world.h"
#include "engine/render/ks_device.h"
#include "engine/render/ks_device_record.h"
#include "engine/render/ks_font_record.h"
#include "engine/render/ks_window.h"
#include "platform/win32/input_script.h"
#include "platform/win32/win_path.h"
#include "platform/win32/win_time.h"
#include "platform/win32/win_window.h"

namespace wq7::test {

// Heaps of the given static and buffer sizes; the clock stands at 100000 ms.
inline void StartHeadlessEngine(int staticHeap, int bufferHeap) {
  KSMemCreateHeap(KS_HEAP_STATIC, staticHeap, 4096, "Static Heap");
  KSMemCreateHeap(KS_HEAP_COMBAT, 1 << 16, 1024, "Combat Heap");
  KSMemCreateHeap(KS_HEAP_BUFFER, bufferHeap, 1024, "Buffer Heap");
  KSMemCreateHeap(KS_HEAP_NAME, 1 << 16, 1024, "Name Heap");
  KSMemSelectHeap(0);
  KSMemRestoreHeap();
  ResetWin32ForTests();
  FlushWin32PathCache();
  SetTestClock(100000);
  KSResetDeviceGlobals();
  KSResetWorldSwitches();
  KSResetWindowLayer();
  KSResetDebugText();
  SetExitGameThrows(true);
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "Kestrel_V1";
  RegisterClassExA(&wc);
}

// A windowed 32-bit world of width x height in a popup window of its own; 0 when it fails.
inline KsID CreateHeadlessWorld(int width, int height) {
  HWND window =
      CreateWindowExA(0, "Kestrel_V1", "test", WS_POPUP, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
  return KSCreateWorld(window, 0, 0, width, height, 32, 0, 1);
}

// Deletes every world and device record and undoes StartHeadlessEngine.
inline void StopHeadlessEngine() {
  for (int i = 0; i < 8; ++i) KSDeleteWorld(KSMakeID(KSID_WORLD, static_cast<DWORD>(i)));
  for (int i = 0; i < KS_MAX_DEVICES; ++i) KSReleaseDeviceRecord(i);
  KSResetWindowLayer();
  KSResetDeviceGlobals();
  KSResetWorldSwitches();
  SetExitGameThrows(false);
  ResetWin32ForTests();
  ClearTestClock();
  ResetScreenState();
  KSResetAllIDTables();
  KSFreeTextBuffer();
  KSTraversalFree();  // the scene walk's buffer lives in the static heap
  KSMemDestroyAllHeaps();
  KSMemSelectHeap(0);
  KSMemRestoreHeap();
}

}  // namespace wq7::test
