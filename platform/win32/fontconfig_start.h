// fontconfig started once for the process, for every user of it (the Direct3D fonts, the
// dialogs' font, the private fonts), and its configuration and caches freed at exit.
//
// Under the leak checker the start runs in an ignored region: the configuration it loads holds
// patterns (e.g. the bitmap fonts' reject pattern) whose value arrays fontconfig keeps as
// offsets from the pattern, not as pointers, so a leak check while the process runs takes them
// for lost blocks. They live until FcFini at exit, which frees them.
#pragma once

#include <fontconfig/fontconfig.h>

#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define WQ7_FONTCONFIG_LEAK_CHECKED 1
#endif
#endif
#if !defined(WQ7_FONTCONFIG_LEAK_CHECKED) && defined(__SANITIZE_ADDRESS__)
#define WQ7_FONTCONFIG_LEAK_CHECKED 1
#endif
#ifdef WQ7_FONTCONFIG_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

// Whether fontconfig is ready; the first call starts it.
inline bool StartFontconfig() {
  static const bool ready = [] {
#ifdef WQ7_FONTCONFIG_LEAK_CHECKED
    __lsan::ScopedDisabler configurationIsNoLeak;
#endif
    if (!FcInit()) return false;
    std::atexit(FcFini);
    return true;
  }();
  return ready;
}
