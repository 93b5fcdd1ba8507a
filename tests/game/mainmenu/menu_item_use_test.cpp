// The item-use page in the real game on the sample field: the lists of the two filters with
// their locked rows, what can be picked up, using and discarding items, the member panel of
// roles and pets, and an item carried with the mouse from the list onto a member (reference
// picture of the page with the carried icon).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/sound/qk_sound.h"
#include "engine/render/kestrel_dx.h"
#include "engine/render/ks_window.h"
#include "game/data/item_class.h"
#include "game/mainmenu/menu_item_use.h"
#include "platform/win32/win_message.h"
#include "tests/game/gui/reference_image.h"
#include "tests/game/mainmenu/carry_page_fixture.h"

namespace wq7::test {
namespace {

// Sample items: 60 restore (kind 6, 200 HP, 50 MP, outside battle), 65 a story item, 68 a
// restore with a break rate, 52 a consumable of battle only, 51 a dark item, 12 a sword, 123 a
// strong restore.
class MenuItemUSeFixture : public CarryPageFixture {
 protected:
  void SetUp() override { StartOnField(); }
  MenuItemUSe& Page() { return *dynamic_cast<MenuItemUSe*>(m_pMenu->GetPage(kMainMenuItemUse)); }
  MenuGUI* PageDialog() { return Dialog("ItemUse"); }
  MenuGUIListBox* ItemList() { return List(PageDialog(), "ItemList"); }
  std::vector<int> RowStacks() {
    std::vector<int> out;
    for (int i = 0; i < Page().GetRowCount(); ++i) out.push_back(Page().GetRowStack(i));
    return out;
  }
  // Picks the row up as the list's selection and a left press would.
  void PickUp(int nRow) {
    ItemList()->SelectItem(nRow);
    Page().BeginDrag();
  }
  // Picks the first row up by a click on it, through the mouse as the game gets it.
  void ClickPickUpFirstRow() {
    const POINT row = FirstRowOnScreen(PageDialog(), ItemList(), 40);
    ScriptMouseMove(row.x, row.y);
    Frame();
    ScriptMouseButton(0, true);
    Frame();
    ScriptMouseButton(0, false);
    Frame();
    ASSERT_TRUE(Page().IsDragging());
  }
};

// One game for the suite: its tests set their party and bag themselves.
class MenuItemUSeTest : public MenuItemUSeFixture {
 protected:
  static void SetUpTestSuite() { StartSuiteOnField(); }
  static void TearDownTestSuite() { EndSuiteOnField(); }
};
// A game of its own: the carried item's picture is that of the menu's first opening.
class MenuItemUSeCarryTest : public MenuItemUSeFixture {};

TEST_F(MenuItemUSeTest, FiltersListTheirTypesLockBreakableRowsAndStoryRowsPickNothingUp) {
  struct Case {
    int filter, type;
    bool listed;
  };
  for (const Case& c : {Case{0, 14, true}, Case{0, 12, false}, Case{0, 20, false}, Case{8, 20, true},
                        Case{8, 14, false}, Case{1, 6, true}, Case{2, 10, true}, Case{6, 13, true},
                        Case{7, 11, true}, Case{9, 14, false}, Case{-1, 14, false}})
    EXPECT_EQ(MenuItemUSe::FilterTakesType(c.filter, c.type), c.listed) << c.filter << " " << c.type;

  SetParty({1});
  SetBag({{60, 2}, {65, 1}, {68, 1}, {52, 1}, {51, 1}, {12, 1}});
  OpenPage(9);
  EXPECT_EQ(m_pMenu->GetPageID(), 9);
  EXPECT_EQ(FocusName(PageDialog()), "ItemList");
  // Filter 0: the type-14 stacks in bag order, the break-rate row locked; no sorting.
  EXPECT_EQ(RowStacks(), (std::vector<int>{0, 2, 3}));
  ASSERT_EQ(ItemList()->GetSize(), 3);
  EXPECT_EQ(RowText(ItemList(), 0, "ItemTitle"), g_pItemClass->GetItemName(60));
  EXPECT_EQ(RowText(ItemList(), 0, "ItemCount"), "2");
  EXPECT_FALSE(Row(ItemList(), 0)->GetLock());
  EXPECT_TRUE(Row(ItemList(), 1)->GetLock());
  EXPECT_TRUE(Button(PageDialog(), "Type_Use")->GetLock());
  EXPECT_FALSE(Button(PageDialog(), "Type_Story")->GetLock());

  // The locked row is still picked up.
  PickUp(1);
  EXPECT_TRUE(Page().IsDragging());
  EXPECT_TRUE(m_pMenu->GetDropDialog()->IsVisible());
  ASSERT_EQ(m_pMenu->GetDropDialog()->GetControlCount(), 1);
  EXPECT_STREQ(m_pMenu->GetDropDialog()->GetControl(0)->GetName(), "name0000");
  EXPECT_FALSE(ItemList()->GetEnabled());
  Page().EndDrag();
  EXPECT_EQ(m_pMenu->GetDropDialog()->GetControlCount(), 0);
  EXPECT_TRUE(ItemList()->GetEnabled());

  // Left or right on the list swaps to the story filter: type 20 only, nothing is picked up.
  Press(VK_RIGHT);
  EXPECT_EQ(Page().GetFilter(), 8);
  EXPECT_EQ(RowStacks(), (std::vector<int>{1}));
  EXPECT_TRUE(Button(PageDialog(), "Type_Story")->GetLock());
  PickUp(0);
  EXPECT_FALSE(Page().IsDragging());
  EXPECT_FALSE(m_pMenu->GetDropDialog()->IsVisible());
  EXPECT_EQ(Page().UseItemOnRow(1), 0);
  EXPECT_EQ(ItemBagGetItemCount(&Bag(), 65), 1);
}

TEST_F(MenuItemUSeTest, UsesTakeOneUnitAndTheLastUnitEndsTheDrag) {
  SetParty({1});
  SetBag({{52, 1}, {60, 2}, {123, 5}});
  OpenPage(9);
  ASSERT_EQ(RowStacks(), (std::vector<int>{0, 1, 2}));

  // A consumable of battle only stays carried and unused.
  PickUp(0);
  EXPECT_EQ(Page().UseItemOnRow(1), 0);
  EXPECT_EQ(ItemBagGetItemCount(&Bag(), 52), 1);
  EXPECT_TRUE(Page().IsDragging());
  EXPECT_EQ(Page().UseItemOnRow(2), 0) << "no second member is shown";
  Page().EndDrag();

  // A kind-6 item on a member at full HP and MP is used up all the same (and heard: the test
  // by click below).
  PickUp(1);
  EXPECT_EQ(Page().UseItemOnRow(1), 1);
  EXPECT_EQ(ItemBagGetItemCount(&Bag(), 60), 1);
  EXPECT_EQ(Data(1).nHP, 600);
  EXPECT_TRUE(Page().IsDragging()) << "a unit is left: the item stays picked up";

  // The last unit through the member button's Enter: the drag ends and the list has the focus.
  Data(1).nHP = 300;
  MenuItemUSe::OnRole1(WM_KEYUP, VK_RETURN, 0, &Page());
  EXPECT_EQ(Data(1).nHP, 500);
  EXPECT_EQ(ItemBagGetItemCount(&Bag(), 60), 0);
  EXPECT_FALSE(Page().IsDragging());
  EXPECT_FALSE(m_pMenu->GetDropDialog()->IsVisible());
  EXPECT_EQ(FocusName(PageDialog()), "ItemList");
  EXPECT_EQ(RowStacks(), (std::vector<int>{0, 1}));

  // The trash can takes the whole stack.
  PickUp(1);
  MenuItemUSe::OnTrashCan(WM_LBUTTONUP, 0, 0, &Page());
  EXPECT_EQ(ItemBagGetItemCount(&Bag(), 123), 0);
  EXPECT_FALSE(Page().IsDragging());
  EXPECT_EQ(RowStacks(), (std::vector<int>{0}));
}

TEST_F(MenuItemUSeTest, FightingRolesThenBasePetsFillSixButtonsAndAnotherPetEndsThePanel) {
  SetParty({1, 2, 3, 4, 5, 21, 22, 23});
  OpenPage(9);
  RoleManClass* roles[5] = {Member(1), Member(2), Member(3), Member(4), Member(5)};
  int nRoles = 5;
  struct Case {
    std::vector<int> pets;
    int shown;
  };
  for (const Case& c : {Case{{21, 23}, 6}, Case{{22, 21}, 5}, Case{{23, 22, 21}, 6}}) {
    std::vector<RoleManClass*> pets;
    for (int id : c.pets) pets.push_back(Member(id));
    int nPets = static_cast<int>(pets.size());
    Page().OpenItemUse(Root(), m_pMenu->GetDropDialog(), &nRoles, roles, &nPets, pets.data(), 1);
    EXPECT_EQ(Page().GetShownCount(), c.shown) << c.pets.front();
  }
  // The pet on the sixth button shows the pet pictures of its base position (23: frame 2).
  EXPECT_EQ(Page().GetShown(5)->GetManID(), 23);
  EXPECT_TRUE(Shown(PageDialog(), "Role6", MENU_CONTROL_BUTTON, "PetSmallHead"));
  EXPECT_FALSE(Shown(PageDialog(), "Role6", MENU_CONTROL_BUTTON, "SmallHead"));
  EXPECT_EQ(PageDialog()->GetElement("Role6", MENU_CONTROL_BUTTON, "PetName")->m_nFrameShown, 2);
  EXPECT_TRUE(Shown(PageDialog(), "Role1", MENU_CONTROL_BUTTON, "SmallHead"));
  // Up from the first row reaches the last.
  MenuItemUSe::OnRole1(WM_KEYUP, VK_UP, 0, &Page());
  EXPECT_EQ(Page().GetRoleCursor(), 5);
  EXPECT_EQ(FocusName(PageDialog()), "Role6");
}

// The tab bar's "Item" and "ItemUse" clicked, an item pressed in the list and released over
// "Role1": the member's HP bar grows. The picture was made once and looked at (member buttons,
// tabs, list with the carried item's row, trash can, item data and help, the icon at the
// cursor); WQ7_UPDATE_REFERENCES=1 rewrites it.
TEST_F(MenuItemUSeCarryTest, AnItemCarriedWithTheMouseOntoAMemberRaisesItsHpBar) {
  SetParty({1});
  Data(1).nHP = 150;
  SetBag({{60, 3}});
  OpenFromField();
  Click(Root(), Tab("Item"));
  Click(Root(), Tab("ItemUse"));
  ASSERT_EQ(m_pMenu->GetPageID(), 9);
  EXPECT_NEAR(RedBarWidth(), 56, 2);

  ASSERT_NO_FATAL_FAILURE(ClickPickUpFirstRow());
  Click(PageDialog(), Button(PageDialog(), "Role1"));
  EXPECT_EQ(Data(1).nHP, 350);
  EXPECT_EQ(ItemBagGetItemCount(&Bag(), 60), 2);
  EXPECT_TRUE(Page().IsDragging());
  // The carried icon follows the cursor off the bar.
  POINT dialog;
  PageDialog()->GetLocation(dialog);
  POINT away{dialog.x + 520, dialog.y + 400};
  ClientToScreen(g_hMainWnd, &away);
  ScriptMouseMove(away.x, away.y);
  Frame();
  EXPECT_NEAR(RedBarWidth(), 131, 2);
  UINT width = 0;
  std::vector<DWORD> frame = ReadScreen("item_use_carry.png", &width);
  for (DWORD& p : frame) p |= 0xFF000000u;
  ExpectMatchesReference(KSGetWorldDevice(g_WorldID), frame, WQ7_MAINMENU_REFERENCE_DIR "/item_use_carry_1024.png",
                         std::filesystem::current_path(), width, 768);
}

// The help of the item under the pointer goes with its list: the story tab clicked shows its own
// list and no help of a consumable it does not hold.
TEST_F(MenuItemUSeCarryTest, TheStoryTabTakesAwayTheHelpOfTheConsumablesList) {
  SetParty({1});
  SetBag({{60, 3}});
  OpenFromField();
  Click(Root(), Tab("Item"));
  Click(Root(), Tab("ItemUse"));
  HoverFirstRow(PageDialog(), ItemList(), 40);
  MenuGUIControl* pHelp = PageDialog()->FindControl("ItemHelp", MENU_CONTROL_STATIC);
  MenuGUIControl* pData = PageDialog()->FindControl("ItemData", MENU_CONTROL_STATIC);
  ASSERT_TRUE(pHelp && pData);
  ASSERT_TRUE(pHelp->GetVisible()) << "the hovered row's help";
  Click(PageDialog(), Button(PageDialog(), "Type_Story"));
  EXPECT_EQ(RowStacks(), std::vector<int>{});
  EXPECT_FALSE(pHelp->GetVisible());
  EXPECT_FALSE(pData->GetVisible());
}

// A use with no effect, as the player makes it: a restore clicked onto a member at full HP and
// MP is used up all the same and heard (sound 901), as every use is; the bar stays full.
TEST_F(MenuItemUSeCarryTest, ARestoreClickedOntoAMemberAtFullHpIsUsedUpAndHeard) {
  SetParty({1});
  Data(1).nHP = Data(1).nMaxHP;
  Data(1).nMP = Data(1).nMaxMP;
  SetBag({{60, 3}});
  const int nVolume = g_GameState.SoundVolume;
  g_GameState.SoundVolume = 100;  // the effects sound
  OpenFromField();
  Click(Root(), Tab("Item"));
  Click(Root(), Tab("ItemUse"));
  ASSERT_NO_FATAL_FAILURE(ClickPickUpFirstRow());
  const int nSounds = GetPlayedSoundCount();
  Click(PageDialog(), Button(PageDialog(), "Role1"));
  EXPECT_EQ(ItemBagGetItemCount(&Bag(), 60), 2);
  EXPECT_EQ(Data(1).nHP, Data(1).nMaxHP);
  std::vector<int> sounds;
  for (int n = nSounds; n < GetPlayedSoundCount(); ++n) sounds.push_back(GetPlayedSoundId(n));
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), 901), sounds.end());
  g_GameState.SoundVolume = nVolume;
}

}  // namespace
}  // namespace wq7::test
