/*
 * Builds the engine state in order of dependence, from folder to heaps, window, world and a scene
 * that is not deleted here; it does not look for an earlier call, so targets call it from their
 * one-time initializer.
 */
#include "fuzz/engine/fuzz_world.h"

#include <sanitizer/lsan_interface.h>

#include <cstdlib>

#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_world.h"
#include "fuzz/base/fuzz_file.h"
#include "platform/win32/win_window.h"

namespace {
// A motion track of 2^20 frames, the most a reader accepts, is 16 MB; a character has several.
constexpr int kFuzzStaticHeapBytes = 256 << 20;
}  // namespace

KsWorld* MakeFuzzWorld() {
  SetUpFuzzFolder();
  __lsan_disable();
  KSMemSetSanitizerGuards(true);
  KSMemCreateDefaultHeaps();
  // The default static pool goes before the world exists, so nothing of the world's lies in it;
  // 256 MB then holds at most sixteen 16 MB tracks.
  KSMemGetHeap(KS_HEAP_STATIC).Destroy();
  KSMemCreateHeap(KS_HEAP_STATIC, kFuzzStaticHeapBytes, KS_STATIC_HEAP_HANDLES, "Static Heap");
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "Kestrel_V1";
  RegisterClassExA(&wc);
  HWND window = CreateWindowExA(0, "Kestrel_V1", "fuzz", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
  KsWorld* world = KSGetWorld(KSCreateWorld(window, 0, 0, 64, 64, 32, 0, 1));
  if (!world) std::abort();
  Ks3DScene* kept = KSGetScene(world->CreateScene(1));
  if (!kept || !kept->CreateObject(0)) std::abort();
  // Reached on every path that returns, since failures above abort; allocations from here on count
  // as leaks again.
  __lsan_enable();
  return world;
}
