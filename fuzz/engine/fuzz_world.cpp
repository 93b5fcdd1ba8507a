#include "fuzz/engine/fuzz_world.h"

#include <sanitizer/lsan_interface.h>

#include <cstdlib>

#include "engine/core/ks_world.h"
#include "fuzz/base/fuzz_file.h"
#include "platform/win32/win_window.h"

KsWorld* MakeFuzzWorld() {
  SetUpFuzzFolder();
  __lsan_disable();
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "Kestrel_V1";
  RegisterClassExA(&wc);
  HWND window = CreateWindowExA(0, "Kestrel_V1", "fuzz", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
  KsWorld* world = KSGetWorld(KSCreateWorld(window, 0, 0, 64, 64, 32, 0, 1));
  __lsan_enable();
  if (!world) std::abort();
  return world;
}
