// The role status page in the real game on the sample field: the menu opened as the field's Esc
// opens it shows the tab bar over the page (reference picture); the page's level and money
// digits, pairs and bars for chosen roles; the six shown fighters; its keys and the back
// gesture that closes the whole menu only at Esc's release.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/kestrel_dx.h"
#include "engine/render/ks_window.h"
#include "game/data/man_data.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/mainmenu/menu_role_data.h"
#include "platform/win32/win_message.h"
#include "tests/game/gui/reference_image.h"
#include "tests/game/mainmenu/main_menu_fixture.h"

namespace wq7::test {
namespace {

class MenuRoleDataFixture : public MainMenuFixture {
 protected:
  void SetUp() override { StartOnField(); }
  MenuRoleData& Page() { return *m_pMenu->GetRoleDataPage(); }
  MenuGUI* PageDialog() { return Dialog("RoleData"); }
  static RoleManGroupClass& Group() { return *g_pRoleManGroupControl->GetNowRoleManGroup(); }
  // A party of the given role ids, each at full HP and MP, level 1.
  static void SetParty(const std::vector<int>& ids) {
    Group().ResetGroup();
    for (int id : ids) Group().InsertRoleData(id, false, false, false);
  }
  static RoleDataStruct& Data(int id) { return *Group().GetRoleManPtr(id)->GetRoleData(); }
  MenuGUIElement* Element(const char* pszControl, UINT nType, const char* pszElement) {
    return PageDialog()->GetElement(pszControl, nType, pszElement);
  }
  int FrameOf(const char* pszControl, const char* pszElement) {
    MenuGUIElement* e = Element(pszControl, MENU_CONTROL_STATIC, pszElement);
    return e ? e->m_nFrameShown : -1;
  }
  std::string TextOf(const char* pszControl, UINT nType, const char* pszElement) {
    MenuGUIElement* e = Element(pszControl, nType, pszElement);
    return e ? e->m_szText : "?";
  }
  std::vector<int> MoneyFrames() {
    std::vector<int> frames;
    for (const char* place : {"100000", "10000", "1000", "100", "10", "1"}) frames.push_back(FrameOf("Monney", place));
    return frames;
  }
};

// One game for the suite: its tests set the party or the money they show themselves, and close
// the menu they open.
class MenuRoleDataTest : public MenuRoleDataFixture {
 protected:
  static void SetUpTestSuite() { StartSuiteOnField(); }
  static void TearDownTestSuite() { EndSuiteOnField(); }
};
// A game of its own: the picture is the start's party and money at the menu's first opening.
class MenuRoleDataFirstOpenTest : public MenuRoleDataFixture {};

// The menu as the field's Esc opens it: page 0 under the tab bar with "Team" and "Status"
// locked, the page holding the keyboard with "Role1" focused. The picture was made once and
// looked at (tab bar, role button with head, name, bars and level; basic data, attributes, full
// body, equipment and money); WQ7_UPDATE_REFERENCES=1 rewrites it.
TEST_F(MenuRoleDataFirstOpenTest, FieldEscOpensTheTabBarOverTheRolePage) {
  OpenFromField();
  EXPECT_EQ(g_GameState.GameMode, 46);
  EXPECT_EQ(m_pMenu->GetPageID(), 0);
  EXPECT_EQ(LockedTabs(), "Team Status");
  EXPECT_TRUE(PageDialog()->IsVisible());
  EXPECT_FALSE(Root()->IsKeyboardInputEnabled());
  EXPECT_EQ(FocusName(PageDialog()), "Role1");
  EXPECT_TRUE(Tab("Status")->GetVisible());
  EXPECT_FALSE(Tab("ItemUse")->GetVisible());
  Frame();
  UINT width = 0;
  std::vector<DWORD> frame = ReadScreen("main_menu_role_page.png", &width);
  for (DWORD& p : frame) p |= 0xFF000000u;  // opaque, so that the reference shows as drawn
  ExpectMatchesReference(KSGetWorldDevice(g_WorldID), frame, WQ7_MAINMENU_REFERENCE_DIR "/role_page_1024.png",
                         std::filesystem::current_path(), width, 768);
}

TEST_F(MenuRoleDataTest, LevelDigitsShowTheTensOnlyFromLevelTen) {
  SetParty({1});
  struct Case {
    int level, lv1, lv10;
    bool lv10Shown;
  };
  for (const Case& c : {Case{27, 8, 3, true}, Case{9, 10, 1, false}, Case{10, 1, 2, true}, Case{1, 2, 1, false}}) {
    SCOPED_TRACE(c.level);
    Data(1).nLevel = c.level;
    m_pMenu->OpenMainMenu(g_pPeople);
    Frame();
    EXPECT_EQ(FrameOf("BasicData", "Lv1"), c.lv1);
    EXPECT_EQ(FrameOf("BasicData", "Lv10"), c.lv10);
    EXPECT_EQ(Element("BasicData", MENU_CONTROL_STATIC, "Lv10")->GetVisible() != 0, c.lv10Shown);
    EXPECT_EQ(TextOf("Role1", MENU_CONTROL_BUTTON, "Lv"), std::to_string(c.level));
    m_pMenu->CloseMainMenu();
  }
}

// Right-aligned digits, frame = digit + 1; nothing in the places left of the number; above the
// six places the counter holds at 999999.
TEST_F(MenuRoleDataTest, MoneyDigitsAreRightAlignedAndHeldAtSixPlaces) {
  struct Case {
    int money;
    std::vector<int> frames;
  };
  const Case cases[] = {
      {40517, {0, 5, 1, 6, 2, 8}},
      {0, {0, 0, 0, 0, 0, 1}},
      {999999, {10, 10, 10, 10, 10, 10}},
      {1234567, {10, 10, 10, 10, 10, 10}},
      {100000, {2, 1, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.money);
    Group().GetPlayerMoney() = c.money;
    m_pMenu->OpenMainMenu(g_pPeople);
    EXPECT_EQ(MoneyFrames(), c.frames);
    m_pMenu->CloseMainMenu();
  }
}

// "Exp" counts from the start of level 1: the steps of the levels below plus the gain within
// the level, over the same sum plus the level's need; the bar is the gain within the level.
TEST_F(MenuRoleDataTest, ExperiencePairCountsTheLevelsBelow) {
  SetParty({2});
  // Rows of role 2 for levels 1 and 2 needing 100 and 250 (restored after the test).
  auto* row1 = const_cast<UpLevelDataStruct*>(g_pManDataClass->GetUpLevelData(2, 1));
  auto* row2 = const_cast<UpLevelDataStruct*>(g_pManDataClass->GetUpLevelData(2, 2));
  ASSERT_NE(row1, nullptr);
  ASSERT_NE(row2, nullptr);
  const int saved[2] = {row1->nExpStep, row2->nExpStep};
  row1->nExpStep = 100;
  row2->nExpStep = 250;
  struct Case {
    int level, gained, needed;
    const char* text;
  };
  for (const Case& c : {Case{3, 40, 300, "390/650"}, Case{1, 7, 50, "7/50"}, Case{2, 0, 250, "100/350"}}) {
    SCOPED_TRACE(c.level);
    Data(2).nLevel = c.level;
    Data(2).nExperience = c.gained;
    Data(2).nNextLevelExp = c.needed;
    m_pMenu->OpenMainMenu(g_pPeople);
    EXPECT_EQ(TextOf("BasicData", MENU_CONTROL_STATIC, "Exp"), c.text);
    EXPECT_EQ(MenuRoleData::GetExpBeforeLevel(Group().GetRoleManPtr(2), &Data(2)),
              c.level == 3 ? 350 : c.level == 2 ? 100 : 0);
    m_pMenu->CloseMainMenu();
  }
  row1->nExpStep = saved[0];
  row2->nExpStep = saved[1];
  EXPECT_EQ(MenuRoleData::GetExpBeforeLevel(nullptr, &Data(2)), 0);
}

// The small HP gauge of "Role1" (224 wide from x 92 on row 184 of the screen) scaled to the
// HP share; a maximum of 0 leaves it empty instead of dividing.
TEST_F(MenuRoleDataTest, HpGaugeScalesToTheShareOfTheMaximum) {
  SetParty({1});
  struct Case {
    int hp, maxHp, redWidth;
  };
  for (const Case& c : {Case{150, 600, 56}, Case{600, 600, 224}, Case{5, 0, 0}}) {
    SCOPED_TRACE(c.maxHp);
    Data(1).nHP = c.hp;
    Data(1).nMaxHP = c.maxHp;
    m_pMenu->OpenMainMenu(g_pPeople);
    Frame();
    EXPECT_EQ(TextOf("BasicData", MENU_CONTROL_STATIC, "Hp"), std::to_string(c.hp) + "/" + std::to_string(c.maxHp));
    const std::vector<DWORD> px = ReadScreen("role_hp_gauge.png");
    int red = 0;
    for (int x = 80; x < 330; ++x) {
      const DWORD p = px[184 * 1024 + x];
      if (((p >> 16) & 0xFF) > 150 && ((p >> 8) & 0xFF) < 100) ++red;
    }
    EXPECT_NEAR(red, c.redWidth, 2);
    m_pMenu->CloseMainMenu();
  }
}

// Fighting party roles in list order, at most six; reserve members are not shown.
TEST_F(MenuRoleDataTest, ShowsAtMostSixFightersInListOrder) {
  SetParty({1, 2, 3, 4, 5, 6, 7});
  Group().GetRoleManPtr(3)->SetReserveFlag();
  m_pMenu->OpenMainMenu(g_pPeople);
  EXPECT_EQ(m_pMenu->GetRoleCount(), 7);
  ASSERT_EQ(Page().GetShownCount(), 6);
  std::vector<int> shown;
  for (int i = 0; i < 6; ++i) shown.push_back(Page().GetShown(i)->GetManID());
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 4, 5, 6, 7}));
  for (int k = 1; k <= 6; ++k) EXPECT_TRUE(Button(PageDialog(), ("Role" + std::to_string(k)).c_str())->GetVisible());
  m_pMenu->CloseMainMenu();

  SetParty({1, 2, 3, 4, 5, 6, 7, 8});
  m_pMenu->OpenMainMenu(g_pPeople);
  EXPECT_EQ(Page().GetShownCount(), 6) << "seven fighters and more show six";
  m_pMenu->CloseMainMenu();

  SetParty({4});
  m_pMenu->OpenMainMenu(g_pPeople);
  EXPECT_EQ(Page().GetShownCount(), 1);
  EXPECT_TRUE(Button(PageDialog(), "Role1")->GetVisible());
  EXPECT_FALSE(Button(PageDialog(), "Role2")->GetVisible());
}

// Up and Down move the selection with the cursor, wrapping; Up on "Role1" hands the keyboard
// back to the tab bar with the cursor on "Status".
TEST_F(MenuRoleDataTest, UpAndDownWrapAndUpOnTheFirstRoleGoesToStatus) {
  SetParty({1, 2, 3});
  OpenFromField();
  auto selected = [this] { return Page().GetShown(Page().GetSelectedMember())->GetManID(); };
  EXPECT_EQ(selected(), 1);
  EXPECT_EQ(Button(PageDialog(), "Role1")->GetLock(), 1);
  Press(VK_DOWN);
  EXPECT_EQ(selected(), 2);
  EXPECT_EQ(FocusName(PageDialog()), "Role2");
  EXPECT_EQ(Button(PageDialog(), "Role2")->GetLock(), 1);
  EXPECT_EQ(Button(PageDialog(), "Role1")->GetLock(), 0);
  Press(VK_DOWN);
  Press(VK_DOWN);
  EXPECT_EQ(selected(), 1) << "down on the last role wraps to the first";
  Press(VK_DOWN);
  Press(VK_UP);
  EXPECT_EQ(selected(), 1) << "up on Role2 selects the first";
  EXPECT_EQ(FocusName(PageDialog()), "Role1");

  Press(VK_UP);
  EXPECT_EQ(g_GameState.GameMode, 46) << "the page closes, not the menu";
  EXPECT_TRUE(Root()->IsKeyboardInputEnabled());
  EXPECT_FALSE(PageDialog()->IsKeyboardInputEnabled());
  EXPECT_TRUE(PageDialog()->IsVisible());
  EXPECT_EQ(FocusName(Root()), "Status");
  POINT cursor;
  GetCursorPos(&cursor);
  const POINT status = Centre(Root(), Tab("Status"));
  EXPECT_LT(std::abs(cursor.x - status.x), Tab("Status")->m_width / 2);
  EXPECT_LT(std::abs(cursor.y - status.y), Tab("Status")->m_height / 2);
}

// Esc held on the page: the menu stays until the key comes up, then the field runs on.
TEST_F(MenuRoleDataTest, EscHeldClosesTheMenuAtItsRelease) {
  OpenFromField();
  ScriptKey(VK_ESCAPE, true);
  Frame();
  Frame();
  EXPECT_EQ(Page().m_bBack, 1);
  EXPECT_EQ(g_GameState.GameMode, 46);
  ScriptKey(VK_ESCAPE, false);
  Frame();
  EXPECT_EQ(g_GameState.GameMode, 2);
  Frame();
  EXPECT_EQ(g_pPeople->m_nLastFrameMode, 2);
}

TEST_F(MenuRoleDataTest, RightPressOnThePageClosesTheMenuAtTheNextFrame) {
  OpenFromField();
  const POINT pt = Centre(PageDialog(), Button(PageDialog(), "Role1"));
  ScriptMouseMove(pt.x, pt.y);
  Frame();
  ScriptMouseButton(1, true);
  Frame();
  EXPECT_EQ(g_GameState.GameMode, 2);
  ScriptMouseButton(1, false);
  Frame();
  EXPECT_EQ(g_pPeople->m_nLastFrameMode, 2);
}

}  // namespace
}  // namespace wq7::test
