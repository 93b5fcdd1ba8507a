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
  int nFewestOff = -1;     // the fewest still pixels off in any read (-1: no read)
  int nMoving = 0;         // pixels seen moving at that read
  int nPixels = 0;         // pixels of the screenshot
  std::string strDetail;   // what the closest read showed, for a failure message
};

// Reads `window` for a few seconds to learn which pixels move on their own (the title's video:
// the screenshot is of the picture the game is drawing, which a slow run presents a video frame
// later), types B until the game in `gameFolder` has written its screenshot, then reads the
// window until one read matches it: at most 0.5% of all pixels are further than 8 per channel
// from it (the screenshot keeps 5 bits a channel), or at most 0.5% of those that stayed still
// over the last three seconds while at most 40% moved. A shot not matched within five seconds
// is replaced by a new one. Gives up after timeoutMs.
GameScreenCheck CheckGameWindowShowsItsScreen(XWindowConnection& x, unsigned long window,
                                              const std::filesystem::path& gameFolder, int timeoutMs);

}  // namespace wq7::test
