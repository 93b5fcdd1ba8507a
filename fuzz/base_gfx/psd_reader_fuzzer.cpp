// Feeds PSD files to PSDClass and reads every image, plane and canvas it offers.
#include <cstddef>
#include <cstdint>

#include "base/core/memory_tracker.h"
#include "base/gfx/psd_reader.h"
#include "platform/win32/win_dialog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The static's initialiser runs once per process, on the first input and before any load.
  static bool quiet = [] {
    SetMessageBoxPresenter([](HWND, const char*, const char*, UINT) { return IDOK; });
    return true;
  }();
  (void)quiet;
  PSDClass psd;
  if (!psd.LoadFromMemory(data, size)) return 0;
  // Image numbers start at 1 and include the count: three images give 1, 2, 3, and none skips the
  // loop.
  for (int i = 1; i <= psd.GetImageCount(); ++i) {
    RECT rect;
    psd.GetImageRect(&rect, i);
    psd.GetImage(i, 0);
    psd.GetAlpha(i, 0);
    FreeMemory(psd.GetRedCanvas(i));
    FreeMemory(psd.GetGreenCanvas(i));
    FreeMemory(psd.GetBlueCanvas(i));
    FreeMemory(psd.GetAlphaCanvas(i));
    BYTE *r, *g, *b;
    // The three pointers start unset, so they are freed only after a successful split.
    if (psd.SplitImage(i, &r, &g, &b)) {
      FreeMemory(r);
      FreeMemory(g);
      FreeMemory(b);
    }
  }
  return 0;
}
