#include "tests/support/game_screen_check.h"

#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace wq7::test {

GameScreenCheck CheckGameWindowShowsItsScreen(XWindowConnection& x, unsigned long window,
                                              const std::filesystem::path& gameFolder, int timeoutMs) {
  GameScreenCheck check;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  const std::filesystem::path shotFile = gameFolder / "Catch" / "00000001.bmp";
  std::error_code ignored;
  std::filesystem::remove(shotFile, ignored);
  RgbImage shot;
  while (shot.Pixels.empty() && std::chrono::steady_clock::now() < end) {
    if (!std::filesystem::exists(shotFile)) x.PressKey(window, XK_b);
    // The file is complete once it holds every row.
    for (int i = 0; i < 20 && shot.Pixels.empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      shot = ReadBmp24File(shotFile.string());
    }
  }
  check.bShot = !shot.Pixels.empty();
  if (!check.bShot) {
    check.strDetail = "no screenshot";
    return check;
  }
  check.nPixels = shot.nWidth * shot.nHeight;
  const int allowed = check.nPixels / 200;
  do {
    const RgbImage shown = x.Read(window);
    const int off = CountDifferentPixels(shown, shot, 8);
    if (check.nFewestOff < 0 || off < check.nFewestOff) {
      check.nFewestOff = off;
      char text[160];
      std::snprintf(text, sizeof text, "window %dx%d, screenshot %dx%d, %d pixels off; window (0,0) %06X, centre %06X",
                    shown.nWidth, shown.nHeight, shot.nWidth, shot.nHeight, off,
                    shown.Pixels.empty() ? 0u : shown.At(0, 0),
                    shown.Pixels.empty() ? 0u : shown.At(shown.nWidth / 2, shown.nHeight / 2));
      check.strDetail = text;
    }
    if (off <= allowed) {
      check.bMatched = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (std::chrono::steady_clock::now() < end);
  return check;
}

}  // namespace wq7::test
