// "Game3D.cfg" as the 3D page writes it reads back through the game's own reader with the
// values the player chose, the kept lines of the game's other keys included.
#include <gtest/gtest.h>

#include "game/core/game3d_config.h"
#include "launcher/settings/game_set_pages.h"
#include "platform/win32/win_dialog.h"
#include "tests/launcher/settings/settings_test_fixture.h"

namespace wq7::test {
namespace {

class Game3DRoundTripTest : public SettingsPageTest {
 protected:
  void TearDown() override {
    g_Game3DConfig = Game3DConfigStruct{};
    SettingsPageTest::TearDown();
  }
};

TEST_F(Game3DRoundTripTest, TheGameReadsWhatThePageWrote) {
  Write("Game3D.cfg", "RT=1\nSpFilter=2\nTexSize=0\nAutoScale=1\n");
  Play("雲海英雄錄4", [](CPropertySheet& sheet) {
    CPropertyPage& page = *sheet.GetPage(1);
    page.SelectComboItem(1016, 1);  // portraits: "3D材質"
    page.SelectComboItem(1018, 0);  // "Discard"
    page.ClickButton(1014);         // "效能優先"
    page.ClickButton(1012);         // "進階..."
    return IDOK;
  });
  Play("3D進階選項", [](CPropertySheet& sheet) {
    sheet.GetPage(0)->SelectComboItem(1022, 1);  // Clip: "停用"
    sheet.GetPage(0)->SelectComboItem(1024, 0);  // NONPOW2: "停用"
    sheet.GetPage(0)->ReleaseTrackBar(1029, 30);
    return IDOK;
  });
  OpenGameSettingsSheet(nullptr);

  g_Game3DConfig = Game3DConfigStruct{};
  LoadGame3DConfig();
  const Game3DConfigStruct& c = g_Game3DConfig;
  EXPECT_EQ(c.TexSize, 0);
  EXPECT_EQ(c.AutoScale, 2);
  EXPECT_EQ(c.ShowHeadImage, 1);
  EXPECT_EQ(c.LightMap, 0);
  EXPECT_EQ(c.ShowTopLayer, 0);
  EXPECT_EQ(c.NONPOW2, 0);
  EXPECT_EQ(c.Clip, 1);
  EXPECT_EQ(c.HighZ, 0);
  EXPECT_EQ(c.SwapEffect, 1);
  EXPECT_EQ(c.OutLine, 0);
  EXPECT_FLOAT_EQ(c.ToneWeight, 0.30f);
  EXPECT_EQ(c.RT, 1);        // kept lines reach the game too
  EXPECT_EQ(c.SpFilter, 2);
}

}  // namespace
}  // namespace wq7::test
