// The formation page's help: the effect lines of a formation (unpacking, names, style codes,
// the easiest difficulty, the 260-byte bound), the formation help panels, and the position
// panels with their line count and text ids.
#include <gtest/gtest.h>

#include <string>

#include "base/text/text_msg.h"
#include "game/core/data_library.h"
#include "game/data/martial_art_table.h"
#include "platform/datalib/default_message.h"
#include "tests/game/mainmenu/menu_array_set_fixture.h"

namespace wq7::test {
namespace {

// The inherited fixture saves the global difficulty in SetUp and restores it in TearDown, so the
// tests below set it freely.
class MenuArraySetHelpTest : public MenuArraySetFixture {};

// Expected texts come from the game's own message tables, so the cases pin message numbers and
// layout rather than wording.
std::string ArrayDM(int n) { return g_pDefaultMessage->GetString(n); }
std::string ArrayMT(int n) { return g_pMainText->GetMsgString(n); }

// The buffer must start zeroed because MakeArrayEffectText appends to the string already in it.
std::string EffectText(int nKind, int nA, int nB) {
  char sz[kArraySetHelpBytes] = {};
  MenuArraySet::MakeArrayEffectText(sz, nKind, nA, nB);
  return sz;
}

TEST_F(MenuArraySetHelpTest, EffectLinesUnpackNameAndStyleEachValue) {
  const std::string u = ArrayDM(990);
  const std::string status2 = g_pMartialArtTableClass->GetStatusData(2)->szName;
  struct Case {
    int nDifficulty, nKind, nA, nB;
    std::string want;
  };
  // Kinds 1 and 2 pack percentages as groups of three decimal digits, where 100 means no change
  // and gives no line. 130100 splits into 130 and 100: "+30" and nothing. 90100085 splits into 90,
  // 100 and 85: "-10", nothing, and "+15", since in kind 1 the last group of each number counts
  // down from 100. In kind 2 the last group of nB does not: 95 gives "-5". Kind 3 drops the number
  // at 99 and shows 0 unsigned in style 1.
  const Case cases[] = {
      {1, 1, 130100, 90100085,
       "@@W(6)@@" + ArrayDM(980) + "+30" + u + "@@RW@@*" + "@@W(1)@@" + ArrayDM(982) + "-10" + u + "@@RW@@*" +
           "@@W(6)@@" + ArrayDM(991) + "+15" + u + "@@RW@@*"},
      {0, 1, 130100, 90100085,
       "@@W(6)@@" + ArrayDM(980) + "+30" + u + "@@RW@@*" + "@@W(6)@@" + ArrayDM(982) + " " + ArrayMT(283) +
           ArrayMT(608) + "@@RW@@*" + "@@W(6)@@" + ArrayDM(991) + "+15" + u + "@@RW@@*"},
      {1, 1, 110095, 100100100,
       "@@W(6)@@" + ArrayDM(980) + "+10" + u + "@@RW@@*" + "@@W(6)@@" + ArrayDM(981) + "+5" + u + "@@RW@@*"},
      {1, 2, 90100, 100100100, "@@W(1)@@" + ArrayDM(984) + "-10" + u + "@@RW@@*"},
      {1, 2, 100100, 100100095, "@@W(1)@@" + ArrayDM(982) + "-5" + u + "@@RW@@*"},
      {1, 3, 99, 0, "@@W(6)@@" + ArrayDM(988) + "@@RW@@*"},
      {1, 3, 4, 0, "@@W(6)@@" + ArrayDM(988) + "+4" + u + "@@RW@@*"},
      {1, 3, 0, 0, "@@W(1)@@" + ArrayDM(988) + "0" + u + "@@RW@@*"},
      {1, 4, 12, 0, "@@W(6)@@" + ArrayMT(745) + "12" + u + ArrayMT(746) + "@@RW@@*"},
      {1, 4, 0, 0, ""},
      {1, 5, 2, 0, "@@W(6)@@" + status2 + "@@RW@@*"},
      {1, 5, 9999, 0, ""},
      {1, 6, 5, 5, ""},
      {1, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.nKind) + " " + std::to_string(c.nA) + " d" + std::to_string(c.nDifficulty));
    // The function takes no difficulty argument and reads this global, so it has to be set before
    // the call.
    g_GameState.Difficulty = c.nDifficulty;
    EXPECT_EQ(EffectText(c.nKind, c.nA, c.nB), c.want);
  }

  // Lines that would pass the 260 bytes (terminating zero included) are left out whole.
  {
    g_GameState.Difficulty = 1;
    const std::string line = "@@W(6)@@" + ArrayDM(988) + "@@RW@@*";
    char sz[kArraySetHelpBytes];
    // Sized so that filler, line and terminating zero take exactly 260 bytes.
    std::string filler(static_cast<size_t>(kArraySetHelpBytes) - 1 - line.size(), 'x');
    std::snprintf(sz, sizeof sz, "%s", filler.c_str());
    MenuArraySet::MakeArrayEffectText(sz, 3, 99, 0);
    EXPECT_EQ(std::string(sz), filler + line);  // just fits: 259 bytes
    // One more character would make 261 bytes with the zero, so the text must come back unchanged,
    // not cut short.
    filler += 'y';
    std::snprintf(sz, sizeof sz, "%s", filler.c_str());
    MenuArraySet::MakeArrayEffectText(sz, 3, 99, 0);
    EXPECT_EQ(std::string(sz), filler);
  }
}

// The formation panels: an art's help and its formation's effect; nothing for the default.
// The position panels of the cross, each slot with one kind, by difficulty.
TEST_F(MenuArraySetHelpTest, HelpPanelsShowTheShownFormationsEffects) {
  SetParty({1, 2});
  // Must follow SetParty, which clears every learned art, and precede opening the page, which
  // lists the formations. The cross then becomes entry 1, after the default at 0.
  Learn(1, kArrayTestCrossArt);
  OpenArrayPage(true);
  g_GameState.Difficulty = 1;
  EXPECT_FALSE(Shown("ArrayHelp", MENU_CONTROL_STATIC));
  Page().ShowArrayHelp(1);
  EXPECT_TRUE(Shown("ArrayHelp", MENU_CONTROL_STATIC));
  EXPECT_EQ(TextOf("ArrayHelp", MENU_CONTROL_STATIC, "Help"), g_pMartialArtTableClass->GetMartialArtHelp(kArrayTestCrossArt));
  EXPECT_TRUE(Shown("ArrayEffectHelp", MENU_CONTROL_STATIC));
  EXPECT_EQ(TextOf("ArrayEffectHelp", MENU_CONTROL_STATIC, "Help"), EffectText(1, 130100, 90100085));
  EXPECT_EQ(TextOf("ArrayHelp", MENU_CONTROL_STATIC, "Title"), ArrayMT(796));
  Page().ShowArrayHelp(0);
  EXPECT_FALSE(Shown("ArrayHelp", MENU_CONTROL_STATIC));
  EXPECT_FALSE(Shown("ArrayEffectHelp", MENU_CONTROL_STATIC));

  Page().m_nShownEntry = 0;
  // The argument counts from 0, so 4 asks for panel "EffectHelp5".
  Page().ShowPositionHelp(4);
  EXPECT_FALSE(Shown("EffectHelp5", MENU_CONTROL_STATIC));

  const std::string u = ArrayDM(990);
  struct Line {
    std::string title, value;
    // Text id of the value element: 180 for the gains below, 181 for the losses; -1 skips the
    // check.
    int nTextId;
  };
  struct Case {
    const char* what;
    int nDifficulty, nPosition;
    ArrayTestSlot slot;  // replaces slot 2 (position 5) when its position is not 0
    bool bShown;
    std::vector<Line> lines;
  };
  const Case cases[] = {
      {"kind 1", 1, 2, {0}, true,
       {{ArrayDM(980), "+30" + u, 180}, {ArrayDM(982), "-10" + u, 181}, {ArrayDM(991), "+15" + u, 180}}},
      {"kind 1, easiest", 0, 2, {0}, true, {{ArrayDM(980), "+30" + u, 180}, {ArrayDM(991), "+15" + u, 180}, {"", "", -1}}},
      {"kind 2", 1, 4, {0}, true, {{ArrayDM(984), "-10" + u, 181}, {"", "", -1}}},
      {"kind 2, easiest", 0, 4, {0}, false, {}},
      {"kind 3", 1, 5, {0}, true, {{ArrayDM(988), "+99" + u, 180}}},
      {"kind 4", 1, 6, {0}, true, {{ArrayMT(745) + "12" + u + ArrayMT(746), "", -1}}},
      {"kind 5 without a status", 1, 8, {0}, false, {}},
      {"kind 5", 1, 5, {5, 5, 2}, true, {{g_pMartialArtTableClass->GetStatusData(2)->szName, "", -1}}},
      {"kind 4 of 0", 1, 5, {5, 4, 0}, false, {}},
      {"kind 6", 1, 5, {5, 6, 7}, false, {}},
      {"an unused position", 1, 1, {0}, true, {{"", "", -1}}},
  };
  const std::vector<BYTE> cross = m_Records[kArrayTestCross];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Undoes the patch of the previous case, so that each one starts from the fixture's cross.
    m_Records[kArrayTestCross] = cross;
    if (c.slot.nPosition) {
      // Slots start at byte 36 and take 24 bytes each, so slot 2 starts at 84, its kind lies at 92
      // and its first value at 96. The slot's position stays 5.
      std::memcpy(&m_Records[kArrayTestCross][36 + 2 * 24 + 8], &c.slot.nKind, 4);
      std::memcpy(&m_Records[kArrayTestCross][36 + 2 * 24 + 12], &c.slot.nA, 4);
    }
    g_GameState.Difficulty = c.nDifficulty;
    Page().m_nShownEntry = 1;
    Page().ShowPositionHelp(c.nPosition - 1);
    const std::string panel = "EffectHelp" + std::to_string(c.nPosition);
    // Checking all nine also proves that the panel of the previous case was hidden.
    for (int p = 1; p <= 9; ++p)
      EXPECT_EQ(Shown(("EffectHelp" + std::to_string(p)).c_str(), MENU_CONTROL_STATIC), p == c.nPosition && c.bShown) << p;
    for (size_t k = 0; k < c.lines.size(); ++k) {
      const std::string title = "Effect_0" + std::to_string(k + 1), value = "Effect_V_0" + std::to_string(k + 1);
      EXPECT_EQ(TextOf(panel.c_str(), MENU_CONTROL_STATIC, title.c_str()), c.lines[k].title) << k;
      EXPECT_EQ(TextOf(panel.c_str(), MENU_CONTROL_STATIC, value.c_str()), c.lines[k].value) << k;
      if (c.lines[k].nTextId >= 0)
        EXPECT_EQ(Element(panel.c_str(), MENU_CONTROL_STATIC, value.c_str())->m_nTextID[0], c.lines[k].nTextId) << k;
    }
  }
  // The last case left "EffectHelp1" visible, so -1 has a panel to hide.
  Page().ShowPositionHelp(-1);
  for (int p = 1; p <= 9; ++p) EXPECT_FALSE(Shown(("EffectHelp" + std::to_string(p)).c_str(), MENU_CONTROL_STATIC));
}

}  // namespace
}  // namespace wq7::test
