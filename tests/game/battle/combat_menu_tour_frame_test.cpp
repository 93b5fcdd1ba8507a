// The battle screens as a player tries them by hand, in the running game's test battle on the
// sample map 2 (the first hero against the map's first area), driven by the keys the game gets:
// a closed list leaves none of its rows on the screen, in this battle and the next; the art
// list's help line names the art's target area by its sample text, every art's line is drawn
// inside its panel, and the heal is listed and aimed at the party; the combo counter stands inside its base; a failed escape says so; the
// formation panel keeps the party's formation name inside its frame; the victory window's list
// shows no stray thumb and its button a Big5 caption, and the level-up page's rows keep clear of
// their panel's frame. WQ7_SAVE_FRAMES_DIR=<folder> saves the frames read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/core/clock.h"
#include "base/text/message_format.h"
#include "base/text/text_msg.h"
#include "engine/core/ks_object_handle.h"
#include "engine/objects/ks_sprite.h"
#include "game/battle/combat_class.h"
#include "game/battle/menu/combat_menu.h"
#include "game/battle/menu/combat_up_lv.h"
#include "game/battle/menu/combat_victory.h"
#include "game/data/martial_art_table.h"
#include "game/data/role_data.h"
#include "game/field/people_class.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_element.h"
#include "game/gui/menu/menu_gui_list_box.h"
#include "tests/game/battle/battle_fixture.h"
#include "tests/support/game_start.h"

#ifdef WQ7_BATTLE_REFERENCE_DIR
namespace wq7::test {
namespace {

// "回春術", the first hero's heal.
constexpr int kHealArt = 4;

class CombatMenuTourFrameTest : public BattleFrameFixture {
 protected:
  // With this seed the first hero's first escape fails its draw.
  CombatMenuTourFrameTest() : BattleFrameFixture(kTourSeed) {}
  static constexpr DWORD kTourSeed = 3;

  static int Page() { return g_pCombat->GetCombatInfo()->nMenuStep; }
  static bool CommandPageUp() { return Page() == kPageCommand && g_pCombatMenu->GetNowRole() != 0; }
  static void Char(char c) {
    PostMessageA(g_hMainWnd, WM_CHAR, static_cast<WPARAM>(c), 0);
    Frame();
  }
  // A key as a player types it: down and up in separate frames.
  static void Key(WPARAM vk) {
    PostMessageA(g_hMainWnd, WM_KEYDOWN, vk, 0);
    Frame();
    PostMessageA(g_hMainWnd, WM_KEYUP, vk, 0);
    Frame();
  }
  // Starts the test battle and waits for the hero's command panel.
  void StartBattle() {
    ASSERT_NO_FATAL_FAILURE(StartMap2TestBattle());
    ASSERT_TRUE(FramesUntil(CommandPageUp, 600)) << "the hero's turn comes";
  }
  static MenuGUIListBox* CombatList() {
    return static_cast<MenuGUIListBox*>(g_pCombatMenu->GetMenuGUI()->FindControl("CombatList", MENU_CONTROL_LISTBOX));
  }
  // The list's row sprites that the screen shows.
  static int ShownRowSprites() {
    MenuGUIListBox* list = CombatList();
    int n = 0;
    for (int i = 0; list && i < list->GetSize(); ++i) {
      MenuGUIControl* row = list->GetItem(i)->pControl;
      for (int k = 0; row && k < row->GetMenuElementCount(); ++k) {
        KsObjectHandle h;
        h.SetID(row->GetMenuElement(k)->m_dwSprite);
        n += row->GetMenuElement(k)->m_dwSprite && h.IsVisible();
      }
    }
    return n;
  }
  static std::string HelpText() {
    MenuGUIElement* e = g_pCombatMenu->GetMenuGUI()->GetElement("Help", MENU_CONTROL_STATIC, "Title");
    return e ? e->m_szText : "";
  }
  static const char* MainText(int n) {
    const char* p = g_pMainText ? g_pMainText->GetMsgString(n) : nullptr;
    return p ? p : "";
  }
  static RoleDataStruct& Hero() { return *g_pCombat->GetPlayerTeam()->Man[0].pRoleData; }

  // The frame as the screen shows it, in 1024 x 768 pixels.
  struct Shot {
    std::vector<DWORD> pixels;
    UINT width = 0;
    DWORD At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  };
  static Shot Read(const char* pszPng) {
    Shot s;
    s.pixels = ReadScreen(pszPng, &s.width);
    return s;
  }
  static int R(DWORD c) { return (c >> 16) & 0xFF; }
  static int G(DWORD c) { return (c >> 8) & 0xFF; }
  static int B(DWORD c) { return c & 0xFF; }
};

// F opens the hero's arts and Esc closes them, I the items and Esc: the rows' pictures go with
// the list, and a later battle does not bring them back.
TEST_F(CombatMenuTourFrameTest, AClosedListLeavesNoRowOnTheScreen) {
  ASSERT_NO_FATAL_FAILURE(StartBattle());
  for (char command : {'f', 'i'}) {
    SCOPED_TRACE(command);
    Char(command);
    ASSERT_TRUE(FramesUntil([] { return Page() == kPageMartial || Page() == kPageItem; }, 30)) << "the list opens";
    for (int i = 0; i < 5; ++i) Frame();
    ASSERT_GT(CombatList()->GetSize(), 0);
    EXPECT_GT(ShownRowSprites(), 0) << "the open list shows its rows";
    Key(VK_ESCAPE);
    ASSERT_TRUE(FramesUntil(CommandPageUp, 30)) << "Esc brings the command panel back";
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(ShownRowSprites(), 0) << "the closed list's rows are gone";
  }
  // The next battle starts with the list's last rows still in it: none shows.
  g_pCombat->GetCombatInfo()->bForceEnd = 1;
  ASSERT_TRUE(FramesUntil([] { return g_GameState.GameMode == 2; }, 600)) << "back on the field";
  g_pPeople->StartDebugBattle(1, 0, 0);
  ASSERT_TRUE(FramesUntil([] { return g_GameState.GameMode == 31; }, 5));
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(ShownRowSprites(), 0) << "a later battle";
}

// F: the list opens on its first row with that row's help: main text 628 with the area's name
// (text 385 + area, a text of the sample set) and the art's help. The heal is listed, usable,
// and asks for its target among the party; Enter heals the hero.
TEST_F(CombatMenuTourFrameTest, TheArtListNamesTheAreaAndListsTheHealForTheParty) {
  ASSERT_NO_FATAL_FAILURE(StartBattle());
  Hero().nHP = Hero().nMaxHP / 2;
  Char('f');
  ASSERT_TRUE(FramesUntil([] { return Page() == kPageMartial; }, 30));
  const CombatMenuList& arts = g_pCombatMenu->GetMartialArtList();
  int nHealRow = -1;
  for (int r = 0; r < arts.Count; ++r)
    if (arts.Id[r] == kHealArt) nHealRow = r;
  ASSERT_GE(nHealRow, 0) << "the heal is in the battle's list";
  EXPECT_EQ(arts.Usable[nHealRow], 1);

  // The help line of each row as the selection reaches it.
  for (int r = 0; r < arts.Count; ++r) {
    SCOPED_TRACE(r);
    if (r > 0) Key(VK_DOWN);
    const MartialArtLevelStruct* ma = g_pMartialArtTableClass->GetMartialArtData(arts.Id[r], Hero().MartialArts[arts.Id[r] - 1].nLevel);
    ASSERT_NE(ma, nullptr);
    const char* pszArea = MainText(385 + ma->nCategory);
    // "訊息" (message) begins the numbered stand-in of a text the sample does not hold.
    EXPECT_NE(std::strncmp(pszArea, "\xB0\x54\xAE\xA7", 4), 0) << "text " << 385 + ma->nCategory;
    char szLine[MSG_FORMAT_BUFFER];
    FormatMessageText(szLine, sizeof szLine, MainText(628), {MsgArg(pszArea)});
    std::string want = szLine;
    if (const char* pszHelp = g_pMartialArtTableClass->GetMartialArtHelp(arts.Id[r]); pszHelp && *pszHelp)
      want = want + "\xA1\x41" + pszHelp;
    EXPECT_EQ(HelpText(), want);
  }

  // The heal's row: Enter asks for a target on the party's side; Enter heals.
  for (int r = arts.Count - 1; r > nHealRow; --r) Key(VK_UP);
  const int nHp = Hero().nHP;
  Key(VK_RETURN);
  ASSERT_TRUE(FramesUntil([] { return Page() == kPageTarget; }, 30)) << "the heal asks for its target";
  EXPECT_EQ(g_pCombatMenu->m_TargetSide, 1) << "among the party";
  Key(VK_RETURN);
  EXPECT_TRUE(FramesUntil([&] { return Hero().nHP > nHp; }, 300)) << "the hero is healed";
}

// With every art of the sample learned (the longest help lines among them), each row's help
// line is drawn inside its panel: its ink lies between the panel's left and right frames, which
// widen as the panel stretches with the text.
TEST_F(CombatMenuTourFrameTest, EachArtsHelpLineIsDrawnInsideItsPanel) {
  ASSERT_NO_FATAL_FAILURE(StartBattle());
  for (int id = 1; id <= g_pMartialArtTableClass->GetMartialArtCount(); ++id)
    Hero().MartialArts[id - 1].nLearned = 1, Hero().MartialArts[id - 1].nLevel = 1;
  Char('f');
  ASSERT_TRUE(FramesUntil([] { return Page() == kPageMartial; }, 30));
  const int nRows = g_pCombatMenu->GetMartialArtList().Count;
  ASSERT_GE(nRows, 10) << "the sample's arts in battle use";
  const MenuGUIControl* pHelp = g_pCombatMenu->GetMenuGUI()->FindControl("Help", MENU_CONTROL_STATIC);
  ASSERT_NE(pHelp, nullptr);
  const int x0 = pHelp->m_x, y0 = pHelp->m_y;
  size_t nLongest = 0;
  for (int r = 0; r < nRows; ++r) {
    if (r > 0) Key(VK_DOWN);
    Frame();
    SCOPED_TRACE(testing::Message() << "row " << r << ": " << HelpText().size() << " bytes");
    nLongest = std::max(nLongest, HelpText().size());
    const Shot s = Read("combat_tour_art_help.png");
    ASSERT_FALSE(s.pixels.empty());
    // Along a row of the panel above the text: the light frame, the blue inside, the light frame.
    auto frame = [&](int x) { const DWORD c = s.At(x, y0 + 4); return R(c) > 180 && G(c) > 180 && B(c) > 230; };
    auto inside = [&](int x) { const DWORD c = s.At(x, y0 + 4); return B(c) > 100 && R(c) < 90; };
    ASSERT_TRUE(frame(x0)) << "the panel's left frame";
    int right = x0;
    for (int x = x0; x < 1024; ++x)
      if (frame(x)) right = x;
    int innerLeft = x0, innerRight = right;
    while (innerLeft < right && !inside(innerLeft)) ++innerLeft;
    while (innerRight > x0 && !inside(innerRight)) --innerRight;
    ASSERT_LT(innerLeft, innerRight) << "the panel's blue inside";
    // The text's light yellow ink (a yell's bubble, which may pass over the panel, is greyer and
    // dimmer), anywhere in the panel's rows.
    int inkLeft = 1 << 30, inkRight = -1;
    for (int y = y0; y < y0 + 28; ++y)
      for (int x = 0; x < 1024; ++x)
        if (const DWORD c = s.At(x, y); R(c) >= 245 && G(c) >= 245 && R(c) - B(c) >= 20)
          inkLeft = std::min(inkLeft, x), inkRight = std::max(inkRight, x);
    ASSERT_GE(inkRight, inkLeft) << "the help line shows";
    EXPECT_GT(inkLeft, innerLeft) << "the text starts at " << inkLeft << ", on the left frame " << x0 << ".." << innerLeft;
    EXPECT_LT(inkRight, innerRight) << "the text ends at " << inkRight << ", on the right frame " << innerRight << ".."
                                    << right;
  }
  EXPECT_GE(nLongest, 50u) << "a long line among them";
}

// Attacks until a combo counter shows: its digits and double-hit mark stand on its base, which
// is drawn around them (the base's band lies behind the digits' ink), not beside them.
TEST_F(CombatMenuTourFrameTest, TheComboCounterStandsInsideItsBase) {
  ASSERT_NO_FATAL_FAILURE(StartBattle());
  int nFrame = 0;
  ASSERT_TRUE(FramesUntil(
      [&] {
        ++nFrame;
        if (CommandPageUp()) PostMessageA(g_hMainWnd, WM_CHAR, 'a', 0);
        else if (Page() == kPageTarget) PostMessageA(g_hMainWnd, nFrame % 2 ? WM_KEYDOWN : WM_KEYUP, VK_RETURN, 0);
        return g_pCombatMenu->m_ComboPanel[0].bShown != 0;
      },
      1500))
      << "a combo of two";
  for (int i = 0; i < 20; ++i) Frame();  // the base wipes in, the digits settle
  const Shot s = Read("combat_tour_combo.png");
  ASSERT_FALSE(s.pixels.empty());
  // The counter's ink (digits and double hit, yellow) in the top middle of the screen.
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  for (int y = 0; y < 300; ++y)
    for (int x = 540; x < 840; ++x)
      if (const DWORD c = s.At(x, y); R(c) > 200 && G(c) > 150 && B(c) < 100)
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
  ASSERT_GE(right, left) << "the counter's ink shows";
  // The base's brown band behind it: most of the box's other pixels.
  int nBand = 0, nOther = 0;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) {
      const DWORD c = s.At(x, y);
      if (R(c) > 200 && G(c) > 150 && B(c) < 100) continue;
      ++nOther;
      nBand += R(c) > G(c) + 10 && G(c) >= B(c) && R(c) < 140;
    }
  EXPECT_GT(nBand * 2, nOther) << "the band lies behind the count (" << left << ", " << top << ")-(" << right << ", "
                               << bottom << ")";
}

// S: the hero's escape fails its draw (the seed's); the prompt names him (main text 588) for a
// while and the battle goes on.
TEST_F(CombatMenuTourFrameTest, AFailedEscapeSaysSo) {
  ASSERT_NO_FATAL_FAILURE(StartBattle());
  Char('s');
  ASSERT_TRUE(FramesUntil([] { return g_pCombat->GetMessageCount() > 0; }, 300)) << "the escape's word";
  const CombatMessage& m = *g_pCombat->GetCombatMessage(0);
  ASSERT_EQ(m.nMsgKind, 12) << "this seed's escape fails";
  char szWant[MSG_FORMAT_BUFFER];
  FormatMessageText(szWant, sizeof szWant, MainText(588), {MsgArg(g_pCombat->GetPlayerTeam()->Man[0].pManInfo->Name)});
  EXPECT_STREQ(m.szText, szWant);
  for (int i = 0; i < 30; ++i) Frame();  // a second on
  EXPECT_EQ(m.bShow, 1) << "still shown";
  EXPECT_EQ(g_GameState.GameMode, 31) << "the battle goes on";
  // The banner across the top with the text in it.
  const Shot s = Read("combat_tour_escape.png");
  ASSERT_FALSE(s.pixels.empty());
  int nWhite = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 300; x < 724; ++x) nWhite += R(s.At(x, y)) > 220 && G(s.At(x, y)) > 220 && B(s.At(x, y)) > 220;
  EXPECT_GT(nWhite, 40) << "the prompt's text";
}

// The formation panel (182 x 101 at (837, 25)): the party's formation name, in its lower right
// corner, keeps a clear row or two above the panel's bottom frame.
TEST_F(CombatMenuTourFrameTest, TheFormationNameStaysInsideThePanel) {
  ASSERT_NO_FATAL_FAILURE(StartBattle());
  const Shot s = Read("combat_tour_formation.png");
  ASSERT_FALSE(s.pixels.empty());
  // The frame's ink (light cream) runs across the panel; the name is white.
  auto frame = [&](int x, int y) { return R(s.At(x, y)) > 200 && G(s.At(x, y)) > 200 && B(s.At(x, y)) < 225; };
  auto white = [&](int x, int y) { return R(s.At(x, y)) > 240 && G(s.At(x, y)) > 240 && B(s.At(x, y)) > 240; };
  int nFrameTop = -1;
  for (int y = 100; y < 150 && nFrameTop < 0; ++y) {
    int nRun = 0;
    for (int x = 850; x < 1010; ++x) nRun += frame(x, y);
    if (nRun >= 120) nFrameTop = y;
  }
  ASSERT_GT(nFrameTop, 100) << "the panel's bottom frame";
  int nTextBottom = -1;
  for (int y = 90; y <= nFrameTop + 4; ++y)
    for (int x = 940; x < 1020; ++x)
      if (white(x, y)) nTextBottom = y;
  ASSERT_GT(nTextBottom, 90) << "the party's formation name shows";
  EXPECT_LE(nTextBottom, nFrameTop - 3) << "a clear row between the name and the frame";
}

// The developer's victory key wins; Enter ends the pose. The victory window's reward list fits
// on its page: no thumb between the arrows (the track shows there), and the button reads a Big5
// caption. Enter: the victory window dims under the level-up page, whose rows keep clear of the
// figures panel's top frame.
TEST_F(CombatMenuTourFrameTest, TheEndPagesKeepTheirLayoutTidy) {
  ASSERT_NO_FATAL_FAILURE(StartBattle());
  Hero().nExperience = Hero().nNextLevelExp - 1;
  g_DebugFlags = kDebugDeveloper;
  Char('v');
  ASSERT_TRUE(FramesUntil([] { return Page() == 18; }, 60));
  ASSERT_TRUE(FramesUntil(
      [] {
        PostMessageA(g_hMainWnd, WM_KEYDOWN, VK_RETURN, 0);
        PostMessageA(g_hMainWnd, WM_KEYUP, VK_RETURN, 0);
        return Page() == 8;
      },
      400));
  CCombatVictory& victory = *g_pCombatMenu->GetVictoryWindow();
  ASSERT_TRUE(FramesUntil([&] { return victory.GetState() == 3; }));
  MenuGUI& window = *victory.GetDialog();
  const MenuGUIElement* pCaption = window.GetElement("CLOSE", MENU_CONTROL_BUTTON, "Title");
  ASSERT_NE(pCaption, nullptr);
  EXPECT_STREQ(pCaption->m_szText, "\xBD\x54\xA9\x77") << "確定";
  const Shot v = Read("combat_tour_victory.png");
  ASSERT_FALSE(v.pixels.empty());
  // The list's scroll bar runs down x 472..488; its thumb would stand 16 pixels below its top,
  // 24 high.
  const int nBarTop = window.FindControl("GetItemList", MENU_CONTROL_LISTBOX)->m_y;
  // Button grey (the faces' normal cell) in a band of the bar's column.
  auto grey = [](const Shot& s, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 474; x < 486; ++x) {
        const DWORD c = s.At(x, y);
        n += std::abs(R(c) - 0x80) < 12 && std::abs(G(c) - 0x88) < 12 && std::abs(B(c) - 0x90) < 12;
      }
    return n;
  };
  EXPECT_GT(grey(v, nBarTop + 2, nBarTop + 14), 0) << "the up arrow";
  EXPECT_EQ(grey(v, nBarTop + 18, nBarTop + 38), 0) << "no thumb: the rows fit";

  Key(VK_RETURN);
  ASSERT_TRUE(FramesUntil([] { return Page() == 10; }, 30)) << "the level-up page";
  CCombatUpLv& up = *g_pCombatMenu->GetUpLevelWindow();
  ASSERT_TRUE(FramesUntil([&] { return up.GetState() == kUpLvWaitClose; }));
  const Shot u = Read("combat_tour_level_up.png");
  ASSERT_FALSE(u.pixels.empty());
  EXPECT_EQ(grey(u, nBarTop + 2, nBarTop + 14), 0) << "the victory window's arrow lies under the dimming layer";
  // The figures panel (262, 220): its light top frame, then the first row's text ("Lv 1 -> 2").
  // The frame is light blue; the text light yellow (and its smoothed edges).
  auto light = [&](int x, int y) { return R(u.At(x, y)) > 180 && B(u.At(x, y)) > R(u.At(x, y)) + 20; };
  auto ink = [&](int x, int y) { return R(u.At(x, y)) > 180 && G(u.At(x, y)) > 180 && B(u.At(x, y)) + 8 < R(u.At(x, y)); };
  int nFrameEnd = 220;
  while (nFrameEnd < 300 && light(262 + 250, nFrameEnd)) ++nFrameEnd;
  int nTextTop = -1;
  for (int y = 220; y < 300 && nTextTop < 0; ++y)
    for (int x = 286; x < 320; ++x)
      if (ink(x, y)) nTextTop = y;
  ASSERT_GT(nFrameEnd, 220) << "the panel's frame";
  ASSERT_GT(nTextTop, 0) << "the first row's text";
  EXPECT_GE(nTextTop, nFrameEnd + 3) << "the row clears the frame";
}

}  // namespace
}  // namespace wq7::test
#endif
