// The settings sheet played through its controls by id: the General page's radio groups and
// file, the 3D page's combos, presets, save and reload buttons, the advanced sheet, the order
// of the saves on OK, and the messages of a save that fails.
#include "launcher/settings/game_set_pages.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/win32/win_dialog.h"
#include "tests/launcher/settings/settings_test_fixture.h"

namespace wq7::test {
namespace {

// Control ids of the pages.
enum {
  kIdPCInfo = 1001, kIdAuto = 1023, kIdManual = 1024, kIdRes43 = 1025, kIdRes169 = 1026, kIdFull = 1031,
  kIdWindowed = 1032,
  kIdSave = 1009, kIdReload = 1010, kIdDefaults = 1011, kIdAdvanced = 1012, kIdSpeed = 1014, kIdTexture = 1015,
  kIdPortrait = 1016, kIdQuality = 1017, kIdSwap = 1018,
  kIdClip = 1022, kIdLightMap = 1023, kIdNonPow2 = 1024, kIdTopLayer = 1025, kIdHighZ = 1026, kIdOutLine = 1028,
  kIdTone = 1029,
};

const char* const kSettingsCaption = "雲海英雄錄4";
const char* const kAdvancedCaption = "3D進階選項";

std::string Game3DText(int tex, int autoScale, int head, int light, int top, int nonPow2, int clip, int highZ,
                       int swap, int outLine, int tone, const std::string& kept = "") {
  return "TexSize=" + std::to_string(tex) + "\nAutoScale=" + std::to_string(autoScale) +
         "\nShowHeadImage=" + std::to_string(head) + "\nLightMap=" + std::to_string(light) +
         "\nShowTopLayer=" + std::to_string(top) + "\nNONPOW2=" + std::to_string(nonPow2) +
         "\nClip=" + std::to_string(clip) + "\nHighZ=" + std::to_string(highZ) +
         "\nSwapEffect=" + std::to_string(swap) + "\nOutLine=" + std::to_string(outLine) +
         "\nToneWeight=" + std::to_string(tone) + "\n" + kept;
}

const std::string kDefault3D = Game3DText(1, 0, 0, 1, 1, 2, 0, 1, 3, 1, 75);

class GameSetPagesTest : public SettingsPageTest {
 protected:
  // Opens the settings sheet; the play runs on the 3D page (index 1) or the General page (0).
  void OpenSheet(int pageIndex, std::function<int(CPropertyPage&)> play) {
    Play(kSettingsCaption, [&](CPropertySheet& sheet) { return play(*sheet.GetPage(pageIndex)); });
    OpenGameSettingsSheet(nullptr);
  }
  std::vector<std::string> Boxes() const { return m_pBoxes->Boxes(); }
};

TEST_F(GameSetPagesTest, OkOnAFreshFolderWritesBothFilesWithTheirDefaults) {
  std::vector<std::string> order;
  OpenSheet(0, [&](CPropertyPage& page) {
    EXPECT_EQ(Read("GameModeZV.cfg"), "GameMode=0\nAuto=1\nResolution=2\n");  // made when the page was built
    EXPECT_FALSE(Exists("Game3D.cfg"));                                        // left alone until OK
    EXPECT_EQ(Utf8FromBig5(page.GetTitle()), "一般設定");
    EXPECT_TRUE(page.GetCheck(kIdFull));
    EXPECT_TRUE(page.GetCheck(kIdAuto));
    EXPECT_FALSE(page.GetCheck(kIdRes43) || page.GetCheck(kIdRes169));
    return IDOK;
  });
  EXPECT_EQ(Read("Game3D.cfg"), kDefault3D);
  EXPECT_EQ(Read("GameModeZV.cfg"), "GameMode=0\nAuto=1\nResolution=2\n");
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(GameSetPagesTest, OkSavesThe3DFileBeforeTheDisplayModeFile) {
  // With both saves failing, the order shows in the messages.
  std::filesystem::create_directory(Dir() / "Game3D.cfg.new");
  std::filesystem::create_directory(Dir() / "GameModeZV.cfg.new");
  OpenSheet(0, [](CPropertyPage&) { return IDOK; });
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Message|3D設定儲存失敗", "Message|遊戲顯示方式設定儲存失敗"}));
}

TEST_F(GameSetPagesTest, RadioGroupsReachTheFileAndManualEnablesTheSizes) {
  Write("GameModeZV.cfg", "GameMode=0\nAuto=1\nResolution=1\nkeep me\n");
  OpenSheet(0, [](CPropertyPage& page) {
    EXPECT_TRUE(page.GetCheck(kIdRes169));
    EXPECT_FALSE(page.IsControlEnabled(kIdRes43));
    page.ClickButton(kIdRes43);  // disabled while automatic
    EXPECT_TRUE(page.GetCheck(kIdRes169));
    page.ClickButton(kIdManual);
    EXPECT_TRUE(page.IsControlEnabled(kIdRes43));
    EXPECT_TRUE(page.IsControlEnabled(kIdRes169));
    page.ClickButton(kIdRes43);
    page.ClickButton(kIdWindowed);
    EXPECT_FALSE(page.GetCheck(kIdFull));
    return IDOK;
  });
  EXPECT_EQ(Read("GameModeZV.cfg"), "GameMode=1\nAuto=0\nResolution=0\nkeep me\n");
}

TEST_F(GameSetPagesTest, CancelWritesNothing) {
  Write("GameModeZV.cfg", "Auto=0\n");
  OpenSheet(0, [](CPropertyPage& page) {
    page.ClickButton(kIdWindowed);
    page.ClickButton(kIdAuto);
    return IDCANCEL;
  });
  EXPECT_EQ(Read("GameModeZV.cfg"), "Auto=0\n");
  EXPECT_FALSE(Exists("Game3D.cfg"));
}

TEST_F(GameSetPagesTest, ThePagesShowTheirTexts) {
  OpenSheet(1, [](CPropertyPage& page) {
    EXPECT_EQ(Utf8FromBig5(page.GetTitle()), "3D設定");
    struct Text {
      int id;
      const char* utf8;
    };
    for (const Text& t : {Text{kIdSave, "儲存"}, Text{kIdReload, "回復"}, Text{kIdDefaults, "預設值"},
                          Text{kIdAdvanced, "進階..."}, Text{kIdSpeed, "效能優先"}, Text{kIdQuality, "品質優先"},
                          Text{1005, "材質細節："}, Text{1006, "對話人像："}, Text{1007, "Swap Effect"}})
      EXPECT_EQ(Utf8FromBig5(page.GetText(t.id)), t.utf8) << t.id;
    EXPECT_EQ(page.ComboGetCount(kIdTexture), 3);
    EXPECT_EQ(page.ComboGetCount(kIdPortrait), 2);
    EXPECT_EQ(page.ComboGetCount(kIdSwap), 2);
    return IDCANCEL;
  });
}

TEST_F(GameSetPagesTest, CombosMapTheirPairsAndValuesThatSelectNothingStayUntilChosen) {
  Write("Game3D.cfg", "TexSize=1\nAutoScale=2\nSwapEffect=2\nShowHeadImage=1\n");
  OpenSheet(1, [](CPropertyPage& page) {
    EXPECT_EQ(page.ComboGetCurSel(kIdTexture), -1);
    EXPECT_EQ(page.ComboGetCurSel(kIdSwap), -1);
    EXPECT_EQ(page.ComboGetCurSel(kIdPortrait), 1);
    page.SelectComboItem(kIdTexture, 2);  // "高": TexSize 0, AutoScale 0
    page.SelectComboItem(kIdPortrait, 0);
    return IDOK;
  });
  EXPECT_EQ(Read("Game3D.cfg"), Game3DText(0, 0, 0, 1, 1, 2, 0, 1, 2, 1, 75));

  struct Case {
    int item, tex, autoScale;
  };
  for (const Case& c : {Case{0, 0, 2}, Case{1, 1, 0}}) {
    OpenSheet(1, [&](CPropertyPage& page) {
      page.SelectComboItem(kIdTexture, c.item);
      page.SelectComboItem(kIdSwap, 0);  // "Discard"
      return IDOK;
    });
    EXPECT_EQ(Read("Game3D.cfg"), Game3DText(c.tex, c.autoScale, 0, 1, 1, 2, 0, 1, 1, 1, 75)) << c.item;
  }
}

TEST_F(GameSetPagesTest, PresetsAndDefaultsKeepTheKeptLines) {
  const std::string kept = "RT=1\nFAA=2\n";
  struct Case {
    int button;
    std::string text;
  };
  const Case cases[] = {
      {kIdSpeed, Game3DText(0, 2, 1, 0, 0, 0, 1, 0, 1, 0, 75, kept)},
      {kIdQuality, Game3DText(0, 0, 1, 1, 1, 0, 1, 1, 1, 1, 75, kept)},
      {kIdDefaults, kDefault3D + kept},
  };
  for (const Case& c : cases) {
    Write("Game3D.cfg", Game3DText(1, 1, 1, 1, 0, 0, 1, 0, 1, 1, 20, kept));
    OpenSheet(1, [&](CPropertyPage& page) {
      page.ClickButton(c.button);
      return IDOK;
    });
    EXPECT_EQ(Read("Game3D.cfg"), c.text) << c.button;
  }
}

TEST_F(GameSetPagesTest, ReloadRereadsTheFile) {
  Write("Game3D.cfg", "TexSize=0\nAutoScale=2\nold\n");
  OpenSheet(1, [&](CPropertyPage& page) {
    page.SelectComboItem(kIdTexture, 1);
    Write("Game3D.cfg", "SwapEffect=1\nnew\n");  // changed behind the page
    page.ClickButton(kIdReload);
    EXPECT_EQ(page.ComboGetCurSel(kIdTexture), 1);  // "中": the defaults again
    EXPECT_EQ(page.ComboGetCurSel(kIdSwap), 0);
    return IDOK;
  });
  EXPECT_EQ(Read("Game3D.cfg"), Game3DText(1, 0, 0, 1, 1, 2, 0, 1, 1, 1, 75, "new\n"));
}

TEST_F(GameSetPagesTest, SaveWritesAtOnceAndALaterCancelKeepsIt) {
  OpenSheet(1, [&](CPropertyPage& page) {
    page.SelectComboItem(kIdSwap, 0);
    page.ClickButton(kIdSave);
    EXPECT_EQ(Read("Game3D.cfg"), Game3DText(1, 0, 0, 1, 1, 2, 0, 1, 1, 1, 75));
    page.SelectComboItem(kIdSwap, 1);
    return IDCANCEL;
  });
  EXPECT_EQ(Read("Game3D.cfg"), Game3DText(1, 0, 0, 1, 1, 2, 0, 1, 1, 1, 75));
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Message|儲存完畢"}));
}

TEST_F(GameSetPagesTest, AFolderThePageCannotWriteShowsTheFailureAndKeepsTheOldFile) {
  Write("Game3D.cfg", "TexSize=0\n");
  Write("GameModeZV.cfg", "GameMode=1\n");
  if (geteuid() != 0) {
    chmod(Dir().path().c_str(), 0555);
  } else {
    // Root writes any folder: a folder in the way of the new file stops the save instead.
    std::filesystem::create_directory(Dir() / "Game3D.cfg.new");
    std::filesystem::create_directory(Dir() / "GameModeZV.cfg.new");
  }
  OpenSheet(1, [&](CPropertyPage& page) {
    page.SelectComboItem(kIdSwap, 0);
    page.ClickButton(kIdSave);
    return IDOK;
  });
  chmod(Dir().path().c_str(), 0755);
  EXPECT_EQ(Read("Game3D.cfg"), "TexSize=0\n");
  EXPECT_EQ(Read("GameModeZV.cfg"), "GameMode=1\n");
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Message|3D設定儲存失敗", "Message|3D設定儲存失敗",
                                               "Message|遊戲顯示方式設定儲存失敗"}));
}

TEST_F(GameSetPagesTest, AdvancedOkCopiesItsOptionsBackAndCancelDropsThem) {
  const std::string before = Game3DText(1, 0, 0, 0, 0, 1, 1, 0, 2, 0, 40);
  struct Case {
    int answer;
    std::string text;
  };
  // SwapEffect has no control there: OK brings it back unchanged.
  for (const Case& c : {Case{IDOK, Game3DText(1, 0, 0, 1, 1, 2, 0, 1, 2, 1, 90)}, Case{IDCANCEL, before}}) {
    Write("Game3D.cfg", before);
    Play(kAdvancedCaption, [&](CPropertySheet& sheet) {
      CPropertyPage& page = *sheet.GetPage(0);
      EXPECT_EQ(Utf8FromBig5(page.GetTitle()), "3D進階設定");
      EXPECT_EQ(Utf8FromBig5(page.GetText(1021)), "高精度Z-Buffer");
      EXPECT_EQ(page.ComboGetCurSel(kIdClip), 1);
      EXPECT_EQ(page.ComboGetCurSel(kIdNonPow2), 1);
      EXPECT_EQ(page.GetTrackPos(kIdTone), 40);
      page.SelectComboItem(kIdClip, 0);
      page.SelectComboItem(kIdLightMap, 1);
      page.SelectComboItem(kIdNonPow2, 2);
      page.SelectComboItem(kIdTopLayer, 1);
      page.SelectComboItem(kIdHighZ, 1);
      page.SelectComboItem(kIdOutLine, 1);
      page.ReleaseTrackBar(kIdTone, 90);
      return c.answer;
    });
    OpenSheet(1, [](CPropertyPage& page) {
      page.ClickButton(kIdAdvanced);
      return IDOK;
    });
    EXPECT_EQ(Read("Game3D.cfg"), c.text) << c.answer;
  }
}

TEST_F(GameSetPagesTest, TheToneWeightMovesOnlyWhenTheTrackBarReleasesTheMouse) {
  Play(kAdvancedCaption, [](CPropertySheet& sheet) {
    sheet.GetPage(0)->SetTrackPos(kIdTone, 10);  // the keyboard moves it without a release
    return IDOK;
  });
  OpenSheet(1, [](CPropertyPage& page) {
    page.ClickButton(kIdAdvanced);
    return IDOK;
  });
  EXPECT_EQ(Read("Game3D.cfg"), kDefault3D);
}

TEST_F(GameSetPagesTest, TheReportButtonWritesTheReportAndSaysSo) {
  OpenSheet(0, [](CPropertyPage& page) {
    page.ClickButton(kIdPCInfo);
    return IDCANCEL;
  });
  EXPECT_EQ(Read("PCInfo.txt").rfind("PCInfo.txt information.  date ", 0), 0u);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"訊息|紀錄必要電腦資訊於\nPCInfo.txt"}));
}

}  // namespace
}  // namespace wq7::test
