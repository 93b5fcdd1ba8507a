// The settings sheet on a real X server (Xvfb of the test's own): a helper plays the user on
// the GTK widgets and the files show what reached the pages.
#include <gtest/gtest.h>

#include "tests/platform/appframe/xvfb_display.h"
#include "tests/support/build_paths.h"
#include "tests/support/temp_dir.h"

namespace wq7::test {
namespace {

TEST(SettingsDisplay, ClicksOnTheWidgetsReachTheFiles) {
  XvfbDisplay display;
  if (!display.ok()) GTEST_SKIP() << "Xvfb is not available";
  TempDir dir;
  ASSERT_EQ(display.Run({SETTINGS_PROBE, dir.path().string()}, 60000), 0);
  // Resolution 2 checks neither size button; the click on 4:3 still counts.
  EXPECT_EQ(dir.Read("GameModeZV.cfg"), "GameMode=1\nAuto=0\nResolution=0\n");
  EXPECT_EQ(dir.Read("Game3D.cfg"),
            "TexSize=0\nAutoScale=2\nShowHeadImage=0\nLightMap=1\nShowTopLayer=1\nNONPOW2=2\nClip=1\nHighZ=1\n"
            "SwapEffect=1\nOutLine=1\nToneWeight=75\n");
}

}  // namespace
}  // namespace wq7::test
