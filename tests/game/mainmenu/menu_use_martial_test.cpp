// The martial-art use page in the real game on the sample field: the caster's list with its
// disabled rows and costs, the help lines from the main text's formats, and the casts (heals
// paid with MP, the MP restore paid with HP, the refusals and refunds, the whole-team art, the
// drag that ends below the base cost).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/mainmenu/menu_use_martial.h"
#include "platform/win32/win_message.h"
#include "tests/game/mainmenu/carry_page_fixture.h"

namespace wq7::test {
namespace {

// Sample arts at level 1: 1 an attack without use flags, 2 an attack (flag 16), 4 a heal of
// 150 HP (kind 20, base cost 10, one member), 6 an MP restore of 30 % (kind 68, paid with 20 %
// of maximum HP), 7 a heal of 40 % (kind 63, cost 20), 21 a heal of 25 % for the whole team
// (area 66, cost 30).
// One game for the suite: its tests set their party and arts themselves.
class MenuUseMartialTest : public CarryPageFixture {
 protected:
  static void SetUpTestSuite() { StartSuiteOnField(); }
  static void TearDownTestSuite() { EndSuiteOnField(); }
  void SetUp() override { StartOnField(); }
  MenuUseMartial& Page() { return *dynamic_cast<MenuUseMartial*>(m_pMenu->GetPage(kMainMenuMartialUse)); }
  MenuGUI* PageDialog() { return Dialog("MartialUse"); }
  static void Learn(int id, const std::vector<int>& arts) {
    for (int art : arts) {
      Data(id).MartialArts[art - 1].nLearned = 1;
      Data(id).MartialArts[art - 1].nLevel = 1;
    }
  }
  std::vector<int> Rows(bool bDisabled) {
    std::vector<int> out;
    for (int i = 0; i < Page().GetRowCount(); ++i)
      out.push_back(bDisabled ? Page().GetRowDisabled(i) : Page().GetRowMartial(i));
    return out;
  }
};

TEST_F(MenuUseMartialTest, ListsFlaggedArtsDisabledByBaseCostHpPriceOrKindWithTheirHelpLines) {
  SetParty({1, 2});
  Learn(1, {1, 2, 4, 6, 7});
  OpenPage(11);
  EXPECT_EQ(FocusName(PageDialog()), "Role1");
  // Hero A knows the eight trigrams formation (8, kind 65) from the start: listed, disabled.
  EXPECT_EQ(Rows(false), (std::vector<int>{2, 4, 6, 7, 8}));
  EXPECT_EQ(Rows(true), (std::vector<int>{1, 0, 0, 0, 1}));
  MenuGUIListBox* pList = List(PageDialog(), "MartialList");
  EXPECT_EQ(RowText(pList, 1, "MartiaCost"), "10");
  EXPECT_EQ(RowText(pList, 1, "MartiaLV"), "1");
  EXPECT_FALSE(Row(pList, 0)->GetEnabled());
  EXPECT_TRUE(Button(PageDialog(), "Role1")->GetLock());

  struct Case {
    int mp, hp;
    std::vector<int> disabled;
  };
  // The heals by the base MP cost (MP below it), the restore by HP not above 20 % of 600.
  for (const Case& c :
       {Case{9, 600, {1, 1, 0, 1, 1}}, Case{10, 121, {1, 0, 0, 1, 1}}, Case{100, 120, {1, 0, 1, 0, 1}}}) {
    Data(1).nMP = c.mp;
    Data(1).nHP = c.hp;
    Page().RefreshMartialList();
    EXPECT_EQ(Rows(true), c.disabled) << c.mp << " " << c.hp;
  }

  // Help of the heal: the formats of texts 627, 758, 628 and 629 with their values.
  Page().ShowMartialHelp(4);
  EXPECT_TRUE(PageDialog()->FindControl("MartialData", MENU_CONTROL_STATIC)->GetVisible());
  EXPECT_EQ(Text(PageDialog(), "MartialData", MENU_CONTROL_STATIC, "Level"), "Lv1/3");
  EXPECT_EQ(Text(PageDialog(), "MartialData", MENU_CONTROL_STATIC, "Combo"), "\xb3\x73\xc0\xbb 1");
  // "範圍 我方任一單人" (area: any one ally)
  EXPECT_EQ(Text(PageDialog(), "MartialData", MENU_CONTROL_STATIC, "Area"),
            "\xbd\x64\xb3\xf2 \xa7\xda\xa4\xe8\xa5\xf4\xa4\x40\xb3\xe6\xa4\x48");
  EXPECT_EQ(Text(PageDialog(), "MartialData", MENU_CONTROL_STATIC, "Cost"), "MP 10");
  Frame();
  ReadScreen("martial_use_page.png");  // the page as drawn, for a look (WQ7_SAVE_FRAMES_DIR)
  Page().ShowMartialHelp(0);
  EXPECT_FALSE(PageDialog()->FindControl("MartialData", MENU_CONTROL_STATIC)->GetVisible());
}

TEST_F(MenuUseMartialTest, CastsPayTheirCostRefuseFullTargetsWithRefundsAndEndTheDragBelowTheBaseCost) {
  SetParty({1, 2});
  Learn(1, {4, 6, 21});
  OpenPage(11);
  ASSERT_EQ(Page().GetShownCount(), 2);

  // Kind 20 on a member at 500 of 600: healed to 600 (capped), the caster pays 10 MP.
  Data(2).nHP = 500;
  EXPECT_EQ(Page().UseMartialArt(0, 1, 4), 1);
  EXPECT_EQ(Data(2).nHP, 600);
  EXPECT_EQ(Data(1).nMP, 90);
  // At full HP the cast is refused and the MP taken is given back.
  EXPECT_EQ(Page().UseMartialArt(0, 1, 4), 0);
  EXPECT_EQ(Data(1).nMP, 90);

  // Kind 68 with field 6 at 20 costs a caster of 400 maximum HP 80 HP.
  Data(1).nMaxHP = Data(1).nHP = 400;
  Data(2).nHP = 300;
  Data(2).nMP = 50;
  EXPECT_EQ(Page().UseMartialArt(0, 1, 6), 1);
  EXPECT_EQ(Data(1).nHP, 320);
  EXPECT_EQ(Data(2).nMP, 80);
  Data(1).nHP = 80;
  EXPECT_EQ(Page().UseMartialArt(0, 1, 6), 0);
  EXPECT_EQ(Data(1).nHP, 80);
  // A target at full HP: refused, the caster gets its HP back and keeps its MP.
  Data(1).nHP = 400;
  Data(2).nHP = 600;
  EXPECT_EQ(Page().UseMartialArt(0, 1, 6), 0);
  EXPECT_EQ(Data(1).nHP, 400);
  EXPECT_EQ(Data(1).nMP, 90);

  // The whole-team art is cast the moment it is chosen, on every shown member, never carried.
  Data(1).nHP = 100;
  Data(2).nHP = 300;
  Page().SelectMartialArt(21);
  EXPECT_EQ(Data(1).nHP, 200);
  EXPECT_EQ(Data(2).nHP, 450);
  EXPECT_EQ(Data(1).nMP, 60);
  EXPECT_FALSE(Page().IsDragging());
  EXPECT_EQ(m_pMenu->GetDropDialog()->GetControlCount(), 0);

  // Enter on the heal's row picks it up; a click on "Role2" casts; below the base cost of 10
  // the drag ends.
  Data(1).nMP = 15;
  Data(2).nHP = 500;
  Page().RefreshMartialList();
  List(PageDialog(), "MartialList")->SelectItem(0);
  MenuUseMartial::OnMartialList(WM_KEYUP, VK_RETURN, 0, &Page());
  ASSERT_TRUE(Page().IsDragging());
  EXPECT_EQ(Page().GetDragMartial(), 4);
  EXPECT_STREQ(m_pMenu->GetDropDialog()->GetControl(0)->GetName(), "temp000");
  EXPECT_EQ(FocusName(PageDialog()), "Role1");
  MenuUseMartial::OnRole2(WM_LBUTTONUP, 0, 0, &Page());
  EXPECT_EQ(Data(2).nHP, 600);
  EXPECT_EQ(Data(1).nMP, 5);
  EXPECT_FALSE(Page().IsDragging());
  EXPECT_EQ(Page().GetDragMartial(), -1);
  EXPECT_TRUE(List(PageDialog(), "MartialList")->GetEnabled());
}

}  // namespace
}  // namespace wq7::test
