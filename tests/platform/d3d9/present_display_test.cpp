// The Direct3D stand-in on a real X server (Xvfb of the test's own): every present of a device
// on a window reaches that window, read back through X, whatever made the GL context first, after
// a lost device and a reset, at a new window size, with two windows, and in full screen.
#include <gtest/gtest.h>

#include "tests/platform/appframe/xvfb_display.h"
#include "tests/support/build_paths.h"

namespace wq7::test {
namespace {

TEST(PresentDisplay, EveryPresentReachesItsWindow) {
  XvfbDisplay display("640x480x24");
  ASSERT_TRUE(display.ok()) << "Xvfb did not start (scripts/setup installs it)";
  // Each case is a process of its own: the GL context is made once a process.
  for (const char* name : {"object-first", "windowless-device-first", "lost-reset-resize", "two-windows",
                           "full-screen"}) {
    SCOPED_TRACE(name);
    // The tests run headless; the probe runs on the display.
    const int pid = display.Start({D3D9_PRESENT_PROBE, name}, "", {}, {"WQ7_HEADLESS"});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(XvfbDisplay::Wait(pid, 60000), 0);
  }
}

}  // namespace
}  // namespace wq7::test
