// Whether the game's window shows the game's own picture: the game's screenshot key (B, which
// writes Catch\00000001.bmp from the picture the game drew) is typed into the window through X,
// and the window's pixels, read back from the X server, are compared with that file. Used by
// the display tests that start the real game program on an Xvfb of their own.
#pragma once

#include <filesystem>
#include <string>

#include "tests/support/x_window.h"

namespace wq7::test {

struct GameScreenCheck {
  bool bShot = false;      // the game wrote its screenshot
  bool bMatched = false;   // a read of the window matched it within the tolerance
  int nFewestOff = -1;     // the fewest pixels off in any read (-1: no read)
  int nPixels = 0;         // pixels of the screenshot
  std::string strDetail;   // what the closest read showed, for a failure message
};

// Types B into `window` until the game in `gameFolder` has written its screenshot, then reads the
// window until one read has at most 0.5% of its pixels further than 8 per channel from it (the
// screenshot keeps 5 bits a channel; moving pictures such as the title's video are caught in a
// later read showing the same frame), for up to timeoutMs.
GameScreenCheck CheckGameWindowShowsItsScreen(XWindowConnection& x, unsigned long window,
                                              const std::filesystem::path& gameFolder, int timeoutMs);

}  // namespace wq7::test
