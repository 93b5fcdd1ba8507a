// The hot-key page in the real game on the sample field: the three lists (the item tabs sort
// the bag), carrying an art or an item onto a slot, emptying a slot, the checked values of a
// saved record, the keys that wrap, and the pet mode's back gesture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/gui_mouse.h"
#include "game/data/item_class.h"
#include "game/data/martial_art_table.h"
#include "game/mainmenu/menu_hot_key.h"
#include "platform/win32/win_message.h"
#include "tests/game/mainmenu/carry_page_fixture.h"

namespace wq7::test {
namespace {

// Sample items: 60 and 123 restores (type 14, kind 6), 66 a dark item (type 13, kind 5), 51 a
// type-13 item without kind 5; art 4 a heal (flag 32) and 8 a formation (flags 48), which hero
// A knows from the start.
// One game for the suite: its tests set their party and hot keys themselves.
class MenuHotKeyTest : public CarryPageFixture {
 protected:
  static void SetUpTestSuite() { StartSuiteOnField(); }
  static void TearDownTestSuite() { EndSuiteOnField(); }
  void SetUp() override { StartOnField(); }
  MenuHotKey& Page() { return *dynamic_cast<MenuHotKey*>(m_pMenu->GetPage(kMainMenuHotKey)); }
  MenuGUI* PageDialog() { return Dialog("MartialHotKey"); }
  MenuGUIListBox* HotKeyList() { return List(PageDialog(), "HotKeyList"); }
  std::vector<int> Values() {
    std::vector<int> out;
    for (int i = 0; i < Page().GetListCount(); ++i) out.push_back(Page().GetListValue(i));
    return out;
  }
  static HotKeyStruct& Keys(int id) { return *Group().GetHotKeyData(id); }
  std::string SlotText(int k, const char* pszElement) {
    return Text(PageDialog(), ("HotKey" + std::to_string(k)).c_str(), MENU_CONTROL_BUTTON, pszElement);
  }
  bool SlotShown(int k, const char* pszElement) {
    return Shown(PageDialog(), ("HotKey" + std::to_string(k)).c_str(), MENU_CONTROL_BUTTON, pszElement);
  }
};

TEST_F(MenuHotKeyTest, CarriedEntriesFillSlotsEmptyActivationsClearThemAndBadSavedValuesShowEmpty) {
  SetParty({1, 2});
  Data(1).MartialArts[3].nLearned = 1;
  Data(1).MartialArts[3].nLevel = 1;
  SetBag({{123, 4}, {51, 1}, {66, 1}, {60, 1}, {123, 3}});
  Keys(1).nSlot[4] = 10999;  // item 9999 from a save: not in the item table
  Keys(1).nSlot[5] = 301;    // beyond the martial arts
  OpenPage(13);
  EXPECT_EQ(FocusName(PageDialog()), "Role1");
  EXPECT_TRUE(Button(PageDialog(), "Type_Martial")->GetLock());
  EXPECT_EQ(Values(), (std::vector<int>{4, 8}));
  for (int k : {5, 6}) {
    EXPECT_EQ(SlotText(k, "Name"), "") << k;
    EXPECT_FALSE(SlotShown(k, "Icon")) << k;
    EXPECT_FALSE(SlotShown(k, "Count")) << k;
  }
  EXPECT_EQ(SlotText(1, "HotKeyTitle"), std::string("\xa7\xd6\xb1\xb6") + "1");

  // Art 4 carried onto "HotKey1": stored as 4, its name shown, "Count" hidden.
  HotKeyList()->SelectItem(0);
  MenuHotKey::OnHotKeyList(WM_LBUTTONDOWN, 0, 0, &Page());
  ASSERT_TRUE(Page().IsDragging());
  EXPECT_STREQ(m_pMenu->GetDropDialog()->GetControl(0)->GetName(), "ItemData000");
  EXPECT_FALSE(HotKeyList()->GetEnabled());
  MenuHotKey::OnHotKey1(WM_LBUTTONUP, 0, 0, &Page());
  EXPECT_EQ(Keys(1).nSlot[0], 4);
  EXPECT_EQ(SlotText(1, "Name"), g_pMartialArtTableClass->GetMartialArtName(4));
  EXPECT_FALSE(SlotShown(1, "Count"));
  EXPECT_FALSE(Page().IsDragging());
  EXPECT_EQ(m_pMenu->GetDropDialog()->GetControlCount(), 0);

  // The item tab sorts the bag (type, then id) and lists the usable items; the dark tab kind 5.
  MenuHotKey::OnTypeItem(WM_LBUTTONUP, 0, 0, &Page());
  std::vector<int> ids;
  for (int i = 0; i < Bag().nCount; ++i) ids.push_back(Bag().Stacks[i].nItemId);
  EXPECT_EQ(ids, (std::vector<int>{51, 66, 60, 123, 123}));
  EXPECT_EQ(Values(), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(RowText(HotKeyList(), 1, "Count"), "X 4");
  MenuHotKey::OnTypeDark(WM_LBUTTONUP, 0, 0, &Page());
  EXPECT_EQ(Values(), (std::vector<int>{1}));
  MenuHotKey::OnTypeItem(WM_LBUTTONUP, 0, 0, &Page());

  // Item 123 carried onto "HotKey3": 1123 stored, "X" and the team's total in two places.
  HotKeyList()->SelectItem(1);
  MenuHotKey::OnHotKeyList(WM_KEYUP, VK_RETURN, 0, &Page());
  EXPECT_EQ(FocusName(PageDialog()), "HotKey1");
  MenuHotKey::OnHotKey3(WM_KEYUP, VK_RETURN, 0, &Page());
  EXPECT_EQ(Keys(1).nSlot[2], 1123);
  EXPECT_EQ(SlotText(3, "Name"), g_pItemClass->GetItemName(123));
  EXPECT_EQ(SlotText(3, "Count"), "X 7");
  EXPECT_TRUE(SlotShown(3, "Count"));
  Frame();
  ReadScreen("hot_key_page.png");  // the page as drawn, for a look (WQ7_SAVE_FRAMES_DIR)

  // Activated with nothing carried, the slot is emptied.
  MenuHotKey::OnHotKey3(WM_LBUTTONUP, 0, 0, &Page());
  EXPECT_EQ(Keys(1).nSlot[2], 0);
  EXPECT_EQ(SlotText(3, "Name"), "");
  EXPECT_FALSE(SlotShown(3, "Count"));
  EXPECT_EQ(Keys(2).nSlot[0], 0) << "the other member's keys stay";

  // Up from the first member reaches the last; up from "HotKey1" reaches "HotKey8".
  MenuHotKey::OnMember1(WM_KEYUP, VK_UP, 0, &Page());
  EXPECT_EQ(Page().GetSelMember(), 1);
  EXPECT_EQ(FocusName(PageDialog()), "Role2");
  MenuHotKey::OnMember2(WM_KEYUP, VK_RIGHT, 0, &Page());
  EXPECT_EQ(FocusName(PageDialog()), "HotKey1");
  MenuHotKey::OnHotKey1(WM_KEYUP, VK_UP, 0, &Page());
  EXPECT_EQ(Page().GetSelHotKey(), 7);
  EXPECT_EQ(FocusName(PageDialog()), "HotKey8");
}

// The help of the art under the pointer goes with its list: the item tab clicked lists the bag
// and shows no help of an art until one of its rows is pointed at.
TEST_F(MenuHotKeyTest, AnotherTabTakesAwayTheHelpOfTheLastList) {
  SetParty({1});
  SetBag({{60, 2}});
  OpenFromField();
  Click(Root(), Tab("Martial"));
  Click(Root(), Tab("MartialHotkey"));
  ASSERT_EQ(m_pMenu->GetPageID(), 13);
  HoverFirstRow(PageDialog(), HotKeyList(), 60);
  MenuGUIControl* pHelp = PageDialog()->FindControl("HotKeyHelp", MENU_CONTROL_STATIC);
  ASSERT_NE(pHelp, nullptr);
  ASSERT_TRUE(pHelp->GetVisible()) << "the hovered art's help";
  Click(PageDialog(), Button(PageDialog(), "Type_Item"));
  EXPECT_EQ(Values().size(), 1u) << "the bag's restore";
  EXPECT_FALSE(pHelp->GetVisible());
}

TEST_F(MenuHotKeyTest, PetModeShowsPetsAndARightPressOutsideFocusesPetHotkeyWithoutMovingTheCursor) {
  SetParty({1, 21, 23});
  SetBag({{60, 2}});
  OpenFromField();
  ASSERT_EQ(m_pMenu->GetPetCount(), 2);
  Click(Root(), Tab("Pet"));
  Click(Root(), Tab("PetHotkey"));
  ASSERT_EQ(m_pMenu->GetPageID(), 17);
  EXPECT_TRUE(Page().IsPetMode());
  EXPECT_EQ(Page().GetShownCount(), 2);
  EXPECT_TRUE(Button(PageDialog(), "Pet2")->GetVisible());
  EXPECT_FALSE(Button(PageDialog(), "Role1")->GetVisible());
  EXPECT_EQ(PageDialog()->GetElement("Pet2", MENU_CONTROL_BUTTON, "SmallHead")->m_nFrameShown, 2);
  // Every pet uses bit 0 of the usable-by mask.
  Page().SetListType(1);
  Page().RefreshSelection();
  EXPECT_EQ(Values(), (std::vector<int>{0}));

  POINT dialog;
  PageDialog()->GetLocation(dialog);
  POINT spot{dialog.x + 200, dialog.y + 600};
  ClientToScreen(g_hMainWnd, &spot);
  ScriptMouseMove(spot.x, spot.y);
  Frame();
  const int x = g_pGuiMouse->GetX(), y = g_pGuiMouse->GetY();
  ScriptMouseButton(1, true);
  Frame();
  EXPECT_EQ(FocusName(Root()), "PetHotkey");
  EXPECT_TRUE(Root()->IsKeyboardInputEnabled());
  EXPECT_FALSE(PageDialog()->IsKeyboardInputEnabled());
  EXPECT_EQ(g_pGuiMouse->GetX(), x);
  EXPECT_EQ(g_pGuiMouse->GetY(), y);
  ScriptMouseButton(1, false);
  Frame();
}

}  // namespace
}  // namespace wq7::test
