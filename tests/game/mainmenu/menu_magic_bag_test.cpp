// The item bag page in the real game on the sample field, with a compound table of the test's
// own: the rows of the filters (worn, set stones, bag stacks), recipes and row buttons, destroy
// and compound of the three row kinds with the mended losses, the count dialog and the gain
// panel, the help panels, and scripted input with reference pictures of the count dialog and
// the gain panel.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/kestrel_dx.h"
#include "engine/render/ks_window.h"
#include "game/core/all_design_file.h"
#include "base/text/text_msg.h"
#include "game/data/item_class.h"
#include "game/mainmenu/menu_magic_bag.h"
#include "game/workshop/working_house_data.h"
#include "platform/win32/win_message.h"
#include "tests/game/gui/reference_image.h"
#include "tests/game/mainmenu/carry_page_fixture.h"

namespace wq7::test {
namespace {

// Sample items (spirit values: sword 12 7, 13 8, 14 5, stone 36 6; else by type: weapons 9, armour 6,
// stones 5, types 12..14 2): swords
// 12, 13, 14, 16; the socketed sword 300 (cells 1..6), hat 302 (cells 1..2), armour 303 (all
// cells), boots 304 (cells 1..4), robe 305 (cells 1..6); stones 36 (one cell, max HP 30), 41
// (two cells), 45 (three cells); 60 a type-14 restore, 2 a type-13 item; 330 type 13 with max HP
// 45, 331 the same with the percent kind 53, 332 a weapon with max MP 10 and speed 3.
struct MagicBagRecipe {
  int source, cost, result, count;
};

class MenuMagicBagFixture : public CarryPageFixture {
 protected:
  void SetUp() override {
    StartOnField();
    std::memcpy(m_szSavedTable, CompoundTableName, sizeof m_szSavedTable);
    m_pSavedData = g_pWorkingHouseProcess;
  }
  void TearDown() override {
    g_pWorkingHouseProcess = m_pSavedData;
    std::memcpy(CompoundTableName, m_szSavedTable, sizeof m_szSavedTable);
  }
  // A compound table of the recipes (ids 1..n) in place of the sample one.
  void SetRecipes(const std::vector<MagicBagRecipe>& recipes) {
    std::string b(CompoundTableFileIdStr);
    b.resize(40, '\0');
    auto put = [&b](std::int32_t v) {
      for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
    };
    put(2);
    put(0);  // no level records
    put(44 + 24);
    put(0);
    put(static_cast<std::int32_t>(recipes.size()));
    put(44 + 24);
    put(0);
    for (const MagicBagRecipe& r : recipes) {
      std::vector<std::int32_t> w(29, 0);
      w[13] = r.source;
      w[17] = r.cost;
      w[25] = r.result;
      w[26] = r.count;
      for (std::int32_t v : w) put(v);
    }
    std::ofstream("magic_bag_test_compound.dat", std::ios::binary) << b;
    std::strcpy(CompoundTableName, "magic_bag_test_compound.dat");
    m_Data = std::make_unique<CWorkingHouseData>();
    g_pWorkingHouseProcess = m_Data.get();
  }
  MenuMagicBag& Page() { return *dynamic_cast<MenuMagicBag*>(m_pMenu->GetPage(kMainMenuMagicBag)); }
  MenuGUI* PageDialog() { return Dialog("MagicBag"); }
  MenuGUI* InputDialog() { return m_pMenu->GetInputDialog(); }
  MenuGUI* MessageDialog() { return m_pMenu->GetMessageDialog(); }
  MenuGUIListBox* ItemList() { return List(PageDialog(), "ItemList"); }
  std::vector<int> RowItems() {
    std::vector<int> out;
    for (int i = 0; i < Page().GetRowCount(); ++i) out.push_back(Page().GetRowItem(i));
    return out;
  }
  void SetFilter(int nFilter) {
    Page().SetFilter(nFilter);
    Page().RefreshItemList();
    Page().RefreshRowButtons();
  }
  // A party of the roles without their starting equipment.
  static void SetBareParty(const std::vector<int>& ids) {
    SetParty(ids);
    for (int id : ids)
      for (int s = 0; s < kRoleEquipSlots; ++s) {
        Member(id)->UnEquipItem(s, nullptr);
        Data(id).Equipment[s] = ItemStackStruct{};
      }
  }
  static void SetSpirit(int n) { Group().AddSpiritValue(n - Group().GetSpiritValue()); }
  // A worn item put straight into the slot (bonuses as the game counts them).
  static void Wear(int roleId, int itemId, std::vector<std::pair<int, int>> stones = {}) {
    ItemStackStruct stack{};
    stack.nItemId = itemId;
    stack.nCount = 1;
    for (auto [cell, stone] : stones) SetStone(stack, cell, stone);
    Member(roleId)->EquipItemWithSockets(&stack);
  }
  // A stone whose first cell is `cell` (1..8) in the record, its further cells covered.
  static void SetStone(ItemStackStruct& s, int cell, int stone) {
    const std::uint32_t mask = static_cast<std::uint32_t>(ItemRecord(stone)->nCellMask);
    s.nSocket[cell - 1] = stone;
    s.nSocketValue[cell - 1] = static_cast<std::int32_t>(mask);
    for (int k = 1; k < std::popcount(mask); ++k) s.nSocket[cell - 1 + k] = s.nSocketValue[cell - 1 + k] = -cell;
  }
  static std::vector<int> Cells(int roleId, int slot) {
    const ItemStackStruct& e = Data(roleId).Equipment[slot];
    return std::vector<int>(e.nSocket, e.nSocket + 8);
  }
  static std::vector<int> Bonus(int roleId) {
    return std::vector<int>(Data(roleId).nEquipBonus, Data(roleId).nEquipBonus + kRoleStatWords);
  }
  // The count dialog opened by row button N of the mode, the count typed, confirmed.
  void Operate(int nMode, int nButton, int nCount) {
    static constexpr MenuGUICallback kDestroy[] = {MenuMagicBag::OnDestroy1, MenuMagicBag::OnDestroy2,
                                                   MenuMagicBag::OnDestroy3};
    static constexpr MenuGUICallback kCompound[] = {MenuMagicBag::OnCompound1, MenuMagicBag::OnCompound2,
                                                    MenuMagicBag::OnCompound3};
    (nMode == 0 ? kDestroy : kCompound)[nButton - 1](WM_LBUTTONUP, 0, 0, &Page());
    ASSERT_TRUE(InputDialog()->IsVisible());
    Type(nCount);
    MenuMagicBag::OnAnsButton1(WM_LBUTTONUP, 0, 0, &Page());
  }
  // Digits typed into the count field (a count of 0 is Backspace twice).
  void Type(int nCount) {
    if (nCount == 0) {
      MenuMagicBag::OnInput(WM_KEYUP, VK_BACK, 0, &Page());
      MenuMagicBag::OnInput(WM_KEYUP, VK_BACK, 0, &Page());
      return;
    }
    for (char c : std::to_string(nCount)) MenuMagicBag::OnInput(WM_KEYUP, static_cast<WPARAM>(c), 0, &Page());
  }
  static std::string MainText(int n) {
    const char* p = g_pMainText ? g_pMainText->GetMsgString(n) : nullptr;
    return p ? p : "";
  }
  std::string Gain(const char* pszElement) { return Text(MessageDialog(), "Message", MENU_CONTROL_STATIC, pszElement); }
  bool ButtonShown(const char* pszName) { return Button(PageDialog(), pszName)->GetVisible(); }
  bool ButtonEnabled(const char* pszName) { return Button(PageDialog(), pszName)->GetEnabled(); }

  std::unique_ptr<CWorkingHouseData> m_Data;
  CWorkingHouseData* m_pSavedData = nullptr;
  char m_szSavedTable[kDesignTextSize] = {};
};

// One game for the suite: its tests set their recipes, party, bag and filter themselves.
class MenuMagicBagTest : public MenuMagicBagFixture {
 protected:
  static void SetUpTestSuite() { StartSuiteOnField(); }
  static void TearDownTestSuite() { EndSuiteOnField(); }
};
// A game per test: the menu keeps its list selection and focus from one opening to the next,
// and the scripted clicks and pictures are those of the menu's first opening.
class MenuMagicBagInputTest : public MenuMagicBagFixture {};

TEST_F(MenuMagicBagTest, RowsListWornItemsFirstThenBagStacksInStoredOrder) {
  for (auto [filter, type, listed] : std::vector<std::tuple<int, int, bool>>{
           {0, 1, true}, {0, 6, true}, {0, 7, false}, {1, 10, true}, {2, 7, true}, {3, 8, true}, {4, 9, true},
           {5, 11, true}, {6, 13, true}, {6, 14, true}, {6, 12, false}, {6, 20, false}, {7, 14, false}})
    EXPECT_EQ(MenuMagicBag::FilterTakesType(filter, type), listed) << filter << " " << type;

  SetRecipes({});
  SetBareParty({1, 2});
  Wear(1, 12);
  Wear(2, 13);
  SetBag({{14, 1}, {60, 2}, {12, 3}, {2, 1}, {16, 5}, {65, 1}});
  OpenPage(6);
  ASSERT_EQ(m_pMenu->GetPageID(), 6);
  EXPECT_EQ(FocusName(PageDialog()), "ItemList");
  EXPECT_EQ(RowItems(), (std::vector<int>{12, 13, 14, 12, 16}));
  EXPECT_EQ(Page().GetEquipRowCount(), 2);
  ASSERT_EQ(ItemList()->GetSize(), 5);
  EXPECT_EQ(RowText(ItemList(), 0, "ItemUser"), Member(1)->GetName());
  EXPECT_EQ(RowText(ItemList(), 1, "ItemUser"), Member(2)->GetName());
  EXPECT_EQ(RowText(ItemList(), 3, "ItemCount"), "3");
  EXPECT_EQ(RowText(ItemList(), 3, "Destroy"), "7");
  EXPECT_FALSE(Row(ItemList(), 3)->GetElement("ItemUser")->GetVisible());
  EXPECT_FALSE(Row(ItemList(), 3)->GetElement("Combine")->GetVisible()) << "no recipe";
  EXPECT_TRUE(Button(PageDialog(), "Type_Weapon")->GetLock());

  // Filter 6: bag stacks of types 13 and 14 only.
  SetFilter(6);
  EXPECT_EQ(RowItems(), (std::vector<int>{60, 2}));
  EXPECT_EQ(Page().GetEquipRowCount(), 0);
  EXPECT_TRUE(Button(PageDialog(), "Type_Item")->GetLock());
  EXPECT_FALSE(Button(PageDialog(), "Type_Weapon")->GetLock());
}

TEST_F(MenuMagicBagTest, SetStonesMakeOneRowPerStoneAndRole) {
  SetRecipes({});
  SetBareParty({1, 2});
  Wear(1, 302, {{1, 36}, {2, 36}});  // twice in the head
  Wear(1, 305, {{1, 36}, {3, 41}});  // once in the wear, beside a two-cell stone
  Wear(2, 303, {{8, 36}});
  SetBag({{36, 4}, {12, 1}});
  OpenPage(6);
  SetFilter(5);
  EXPECT_EQ(RowItems(), (std::vector<int>{36, 41, 36, 36}));
  ASSERT_EQ(Page().GetStoneRowCount(), 3);
  EXPECT_EQ(Page().GetStoneRow(0)->nCount, 3);
  EXPECT_EQ(Page().GetStoneRow(0)->nSlot, 1) << "first found in the head";
  EXPECT_EQ(Page().GetStoneRow(1)->nCount, 1);
  EXPECT_EQ(Page().GetStoneRow(2)->nRole, 1);
  EXPECT_EQ(RowText(ItemList(), 0, "ItemCount"), "3");
  EXPECT_EQ(RowText(ItemList(), 2, "ItemUser"), Member(2)->GetName());
  EXPECT_EQ(Page().RowMaxCount(0), 3);
  EXPECT_EQ(Page().RowMaxCount(3), 4) << "a bag row takes the bag's total";
}

TEST_F(MenuMagicBagTest, ArrowKeysOnTheTypeButtonsRunTheFiltersInARing) {
  SetRecipes({});
  SetBareParty({1});
  SetBag({{12, 1}, {60, 1}});
  OpenPage(6);
  MenuMagicBag::OnTypeWeapon(WM_KEYUP, VK_LEFT, 0, &Page());
  EXPECT_EQ(Page().GetFilter(), 6);
  EXPECT_EQ(FocusName(PageDialog()), "Type_Item");
  EXPECT_EQ(RowItems(), (std::vector<int>{60}));
  MenuMagicBag::OnTypeItem(WM_KEYUP, VK_RIGHT, 0, &Page());
  EXPECT_EQ(Page().GetFilter(), 0);
  EXPECT_EQ(FocusName(PageDialog()), "Type_Weapon");
  EXPECT_EQ(RowItems(), (std::vector<int>{12}));
  MenuMagicBag::OnTypeWeapon(WM_KEYUP, VK_UP, 0, &Page());
  EXPECT_EQ(Page().GetFilter(), 0) << "up and down do nothing";
}

TEST_F(MenuMagicBagTest, RecipesSetTheCostAndTheRowButtonsFollowTheRowsInView) {
  // Recipe 1 has no source in the bag; 2 and 3 both take sword 12: the first wins.
  SetRecipes({{99, 1, 13, 1}, {12, 60, 13, 1}, {12, 5, 14, 1}, {13, 10, 14, 1}});
  SetBareParty({1});
  SetSpirit(40);
  SetBag({{12, 1}, {13, 1}, {14, 1}, {16, 1}});
  OpenPage(6);
  EXPECT_EQ(Page().GetRowRecipe(0), 2);
  EXPECT_EQ(Page().GetRowRecipe(1), 4);
  EXPECT_EQ(Page().GetRowRecipe(2), 0);
  EXPECT_EQ(RowText(ItemList(), 0, "Combine"), "60");
  EXPECT_FALSE(Row(ItemList(), 0)->GetEnabled()) << "dearer than the spirit value";
  EXPECT_TRUE(Row(ItemList(), 1)->GetEnabled());
  // Four rows: four pairs, the compound buttons of rows without a recipe hidden.
  for (int n = 1; n <= 9; ++n) {
    const std::string d = "Destroy" + std::to_string(n), c = "Compound" + std::to_string(n);
    EXPECT_EQ(ButtonShown(d.c_str()), n <= 4) << d;
    EXPECT_EQ(ButtonShown(c.c_str()), n <= 2) << c;
  }
  EXPECT_FALSE(ButtonEnabled("Compound1"));
  EXPECT_TRUE(ButtonEnabled("Compound2"));
  EXPECT_EQ(Text(PageDialog(), "MagicSand", MENU_CONTROL_STATIC, "Count"), "40");

  // Twelve rows: all nine pairs; scrolling moves the buttons onto the rows in view.
  std::vector<std::pair<int, int>> stacks;
  for (int k = 0; k < 12; ++k) stacks.push_back({k % 2 ? 13 : 16, 1});
  SetBag(stacks);
  SetFilter(0);
  for (int n = 1; n <= 9; ++n) {
    const std::string d = "Destroy" + std::to_string(n), c = "Compound" + std::to_string(n);
    EXPECT_TRUE(ButtonShown(d.c_str())) << d;
    EXPECT_EQ(ButtonShown(c.c_str()), n % 2 == 0) << c;
  }
  ItemList()->SelectItem(11);
  Page().Update();
  EXPECT_EQ(ItemList()->GetTopRow(), 3);
  EXPECT_TRUE(ButtonShown("Compound1")) << "row 3 holds item 13";
}

TEST_F(MenuMagicBagTest, DestroyingBagUnitsPaysTheirYieldAndTakesTheLastStacksFirst) {
  SetRecipes({});
  SetBareParty({1});
  SetSpirit(5);
  SetBag({{12, 2}, {60, 1}, {12, 2}});
  OpenPage(6);
  Operate(0, 1, 3);
  EXPECT_EQ(Group().GetSpiritValue(), 5 + 3 * 7);
  ASSERT_EQ(Bag().nCount, 2);
  EXPECT_EQ(Bag().Stacks[0].nItemId, 12);
  EXPECT_EQ(Bag().Stacks[0].nCount, 1);
  EXPECT_EQ(Bag().Stacks[1].nItemId, 60);
  EXPECT_FALSE(InputDialog()->IsVisible());
  EXPECT_TRUE(MessageDialog()->IsVisible());
  EXPECT_EQ(Gain("ItemCount"), "X21");
  EXPECT_EQ(Gain("Item"), MainText(772));
  EXPECT_EQ(RowItems(), (std::vector<int>{12})) << "the list is rebuilt";
  EXPECT_EQ(Text(PageDialog(), "MagicSand", MENU_CONTROL_STATIC, "Count"), "26");
}

TEST_F(MenuMagicBagTest, DestroyingAWornItemTakesItsSlotOnlyAndLeavesTheStones) {
  SetRecipes({});
  SetBareParty({1});
  const std::vector<int> bare = Bonus(1);
  Wear(1, 300, {{1, 36}, {2, 41}});
  ASSERT_NE(Bonus(1), bare);
  // A full bag that also holds the item: the mended destroy leaves the bag's unit alone.
  std::vector<std::pair<int, int>> stacks(kItemBagMaxStacks, {60, 1});
  stacks[10] = {300, 1};
  SetBag(stacks);
  OpenPage(6);
  ASSERT_EQ(Page().GetEquipRowCount(), 1);
  Operate(0, 1, 5);
  EXPECT_EQ(Page().GetMaxCount(), 1);
  EXPECT_EQ(Data(1).Equipment[0].nItemId, 0);
  EXPECT_EQ(Bonus(1), bare) << "the weapon and its usable stones' bonuses are gone";
  EXPECT_EQ(Cells(1, 0), (std::vector<int>{36, 41, -2, 0, 0, 0, 0, 0}));
  EXPECT_EQ(ItemBagGetItemCount(&Bag(), 300), 1);
  EXPECT_EQ(Group().GetSpiritValue(), 9);
  EXPECT_EQ(Gain("ItemCount"), "X9");
}

TEST_F(MenuMagicBagTest, DestroyingSetStonesClearsTheHighestCellsOfEverySlotInTurn) {
  SetRecipes({});
  SetBareParty({1});
  const std::vector<int> bare = Bonus(1);
  Wear(1, 303, {{1, 36}, {4, 36}, {7, 36}});
  SetBag({{36, 3}});
  OpenPage(6);
  SetFilter(5);
  Page().SetOperation(0, 0);
  Page().OpenCountInput();
  Type(2);
  MenuMagicBag::OnAnsButton1(WM_KEYUP, VK_RETURN, 0, &Page());
  EXPECT_EQ(Cells(1, 2), (std::vector<int>{36, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(ItemBagGetItemCount(&Bag(), 36), 3) << "the bag keeps its own stones";
  EXPECT_EQ(Group().GetSpiritValue(), 2 * 6);
  EXPECT_EQ(Bonus(1)[0] - bare[0], 40 + 30) << "the armour and the one stone left";

  // The same stone in the head and in the boots: a destroy of 2 finds both.
  Member(1)->UnEquipItem(2, nullptr);
  Data(1).Equipment[2] = ItemStackStruct{};
  Wear(1, 302, {{2, 36}});
  Wear(1, 304, {{3, 36}});
  SetSpirit(0);
  SetFilter(5);
  ASSERT_EQ(Page().GetStoneRow(0)->nCount, 2);
  Page().SetOperation(0, 0);
  Page().OpenCountInput();
  Type(2);
  MenuMagicBag::OnAnsButton1(WM_KEYUP, VK_RETURN, 0, &Page());
  EXPECT_EQ(Cells(1, 1), std::vector<int>(8, 0));
  EXPECT_EQ(Cells(1, 3), std::vector<int>(8, 0));
  EXPECT_EQ(Group().GetSpiritValue(), 2 * 6);
  EXPECT_EQ(Page().GetRowCount(), 1) << "only the bag's stones are left";
}

TEST_F(MenuMagicBagTest, CompoundingPaysThePerUnitCostWithinTheSpiritValue) {
  SetRecipes({{12, 15, 13, 1}, {60, 1, 61, 3}});
  SetBareParty({1});
  SetSpirit(47);
  SetBag({{12, 5}, {60, 2}});
  OpenPage(6);
  Operate(1, 1, 4);
  EXPECT_EQ(ItemBagGetItemCount(&Bag(), 12), 2);
  EXPECT_EQ(ItemBagGetItemCount(&Bag(), 13), 3);
  EXPECT_EQ(Group().GetSpiritValue(), 2);
  EXPECT_EQ(Gain("Item"), g_pItemClass->GetItemName(13));
  EXPECT_EQ(Gain("ItemCount"), "X3");
  MenuMagicBag::OnInput(WM_KEYUP, VK_ESCAPE, 0, &Page());  // nothing: the dialog is closed
  Page().GainMsgProc(nullptr, WM_MOUSEMOVE, 0, 0);
  Page().GainMsgProc(nullptr, WM_LBUTTONUP, 0, 0);

  // Two units of a recipe giving three: one addition of six.
  SetFilter(6);
  Operate(1, 1, 2);
  EXPECT_EQ(ItemBagGetItemCount(&Bag(), 60), 0);
  ASSERT_EQ(ItemBagGetItemCount(&Bag(), 61), 6);
  EXPECT_EQ(Bag().Stacks[Bag().nCount - 1].nCount, 6);
  EXPECT_EQ(Gain("ItemCount"), "X2");
  EXPECT_EQ(Group().GetSpiritValue(), 0);
}

TEST_F(MenuMagicBagTest, CompoundedStonesStayInPlaceWhenTheirCellsAreFree) {
  SetRecipes({{41, 1, 45, 1}});
  SetBareParty({1});
  SetSpirit(10);
  Wear(1, 303, {{5, 41}});
  const std::vector<int> before = Bonus(1);
  OpenPage(6);
  SetFilter(5);
  Page().SetOperation(1, 0);
  Page().OpenCountInput();
  MenuMagicBag::OnAnsButton1(WM_LBUTTONUP, 0, 0, &Page());
  EXPECT_EQ(Cells(1, 2), (std::vector<int>{0, 0, 0, 0, 45, -5, -5, 0}));
  EXPECT_EQ(ItemBagGetItemCount(&Bag(), 45), 0);
  EXPECT_EQ(Bonus(1)[0], before[0] - 60) << "the two-cell stone's max HP off";
  EXPECT_EQ(Bonus(1)[6], before[6] + 6) << "the result's speed on";

  // Cell 7 taken: the result goes to the bag.
  Member(1)->UnEquipItem(2, nullptr);
  Data(1).Equipment[2] = ItemStackStruct{};
  Wear(1, 303, {{5, 41}, {7, 36}});
  SetBag({});
  SetFilter(5);
  ASSERT_EQ(RowItems(), (std::vector<int>{41, 36}));
  Page().SetOperation(1, 0);
  Page().OpenCountInput();
  MenuMagicBag::OnAnsButton1(WM_LBUTTONUP, 0, 0, &Page());
  EXPECT_EQ(Cells(1, 2), (std::vector<int>{0, 0, 0, 0, 0, 0, 36, 0}));
  EXPECT_EQ(ItemBagGetItemCount(&Bag(), 45), 1);
  EXPECT_EQ(Group().GetSpiritValue(), 8);
}

TEST_F(MenuMagicBagTest, CountDialogTypesClampsAndRunsItsRing) {
  SetRecipes({{12, 15, 13, 1}});
  SetBareParty({1});
  SetSpirit(47);
  SetBag({{12, 99}, {12, 60}});
  OpenPage(6);
  Page().SetOperation(0, 0);
  Page().OpenCountInput();
  EXPECT_EQ(FocusName(InputDialog()), "AnsButton1");
  EXPECT_EQ(Text(InputDialog(), "Input", MENU_CONTROL_BUTTON, "Text"), "1");
  EXPECT_EQ(Page().GetMaxCount(), 159);
  struct Step {
    WPARAM key;
    int count;
  };
  for (const Step& s : {Step{'3', 3}, Step{'8', 38}, Step{VK_BACK, 3}, Step{VK_BACK, 0}})
  {
    MenuMagicBag::OnInput(WM_KEYUP, s.key, 0, &Page());
    EXPECT_EQ(Page().GetCount(), s.count) << s.key;
  }
  MenuMagicBag::OnMax(WM_LBUTTONUP, 0, 0, &Page());
  EXPECT_EQ(Page().GetCount(), 159);
  MenuMagicBag::OnInput(WM_KEYUP, '2', 0, &Page());
  EXPECT_EQ(Page().GetCount(), 92);
  MenuMagicBag::OnMax(WM_LBUTTONUP, 0, 0, &Page());
  MenuMagicBag::OnInput(WM_KEYUP, VK_BACK, 0, &Page());
  EXPECT_EQ(Page().GetCount(), 15);
  MenuMagicBag::OnInput(WM_KEYUP, '4', 0, &Page());
  EXPECT_EQ(Page().GetCount(), 154) << "the whole kept value moves up";
  EXPECT_EQ(Text(InputDialog(), "Input", MENU_CONTROL_BUTTON, "Text"), "154");
  MenuMagicBag::OnCountUp(WM_LBUTTONUP, 0, 0, &Page());
  MenuMagicBag::OnCountUp(WM_LBUTTONUP, 0, 0, &Page());
  MenuMagicBag::OnCountUp(WM_LBUTTONUP, 0, 0, &Page());
  MenuMagicBag::OnCountUp(WM_LBUTTONUP, 0, 0, &Page());
  MenuMagicBag::OnCountUp(WM_LBUTTONUP, 0, 0, &Page());
  MenuMagicBag::OnCountUp(WM_LBUTTONUP, 0, 0, &Page());
  EXPECT_EQ(Page().GetCount(), 159) << "count up stops at the largest count";
  MenuMagicBag::OnMin(WM_LBUTTONUP, 0, 0, &Page());
  MenuMagicBag::OnCountDown(WM_LBUTTONUP, 0, 0, &Page());
  EXPECT_EQ(Page().GetCount(), 1);

  Page().SetOperation(1, 0);
  Page().OpenCountInput();
  MenuMagicBag::OnMax(WM_KEYUP, VK_RETURN, 0, &Page());
  EXPECT_EQ(Page().GetCount(), 3) << "47 spirit pays three units of 15";
  EXPECT_EQ(FocusName(InputDialog()), "AnsButton1");
  MenuMagicBag::OnInput(WM_KEYUP, '9', 0, &Page());
  EXPECT_EQ(Page().GetCount(), 39);
  MenuMagicBag::OnAnsButton1(WM_MOUSEMOVE, 0, 0, &Page());
  EXPECT_EQ(Page().GetCount(), 3);
  EXPECT_EQ(Text(InputDialog(), "Input", MENU_CONTROL_BUTTON, "Text"), "3");

  // The ring of the count buttons; up and down to the answers.
  struct Move {
    MenuGUICallback from;
    WPARAM key;
    const char* to;
  };
  for (const Move& m : {Move{MenuMagicBag::OnCountUp, VK_RIGHT, "MAX"}, Move{MenuMagicBag::OnMax, VK_RIGHT, "MIN"},
                        Move{MenuMagicBag::OnMin, VK_RIGHT, "CountDown"}, Move{MenuMagicBag::OnCountDown, VK_RIGHT, "CountUp"},
                        Move{MenuMagicBag::OnCountUp, VK_LEFT, "CountDown"}, Move{MenuMagicBag::OnMin, VK_LEFT, "MAX"},
                        Move{MenuMagicBag::OnMax, VK_DOWN, "AnsButton1"}, Move{MenuMagicBag::OnAnsButton1, VK_UP, "MIN"},
                        Move{MenuMagicBag::OnAnsButton2, VK_DOWN, "MAX"}, Move{MenuMagicBag::OnAnsButton1, VK_LEFT, "AnsButton2"}}) {
    m.from(WM_KEYUP, m.key, 0, &Page());
    EXPECT_EQ(FocusName(InputDialog()), m.to);
  }
  // Esc cancels onto the list.
  MenuMagicBag::OnCountUp(WM_KEYUP, VK_ESCAPE, 0, &Page());
  EXPECT_FALSE(InputDialog()->IsVisible());
  EXPECT_EQ(FocusName(PageDialog()), "ItemList");
  EXPECT_EQ(ItemBagGetItemCount(&Bag(), 12), 159);
}

TEST_F(MenuMagicBagTest, AConfirmedZeroOperatesNothingAndTheGainPanelNeedsArming) {
  SetRecipes({});
  SetBareParty({1});
  SetBag({{12, 2}});
  OpenPage(6);
  Operate(0, 1, 0);
  EXPECT_EQ(ItemBagGetItemCount(&Bag(), 12), 2);
  EXPECT_EQ(Group().GetSpiritValue(), 0);
  ASSERT_TRUE(MessageDialog()->IsVisible());
  EXPECT_EQ(Gain("ItemCount"), "X0");
  EXPECT_FALSE(Page().IsGainArmed());
  // The release of the confirming click keeps the panel; the next release closes it.
  Page().GainMsgProc(nullptr, WM_LBUTTONUP, 0, 0);
  EXPECT_TRUE(MessageDialog()->IsVisible());
  Page().GainMsgProc(nullptr, WM_LBUTTONUP, 0, 0);
  EXPECT_FALSE(MessageDialog()->IsVisible());
  EXPECT_EQ(FocusName(PageDialog()), "ItemList");
}

TEST_F(MenuMagicBagTest, HelpPanelsShowBonusLinesAndSocketPanels) {
  SetRecipes({{332, 1, 45, 1}});
  SetBareParty({1});
  SetBag({{330, 1}, {331, 1}, {332, 1}, {45, 1}});
  OpenPage(6);
  auto value = [this](int line) {
    const std::string n = "Eff0" + std::to_string(line) + "_Value";
    return Shown(PageDialog(), "ItemHelp", MENU_CONTROL_STATIC, n.c_str())
               ? Text(PageDialog(), "ItemHelp", MENU_CONTROL_STATIC, n.c_str())
               : std::string("-");
  };
  SetFilter(6);
  Page().ShowItemHelp(0);
  EXPECT_EQ(value(1), "-45");
  EXPECT_EQ(value(2), "-");
  Page().ShowItemHelp(1);
  EXPECT_EQ(value(1), "-45\xA2\x48");
  EXPECT_FALSE(PageDialog()->FindControl("ItemSoul", MENU_CONTROL_STATIC)->GetVisible());
  // The row numbered like the row count hides the panel; rows past it change nothing.
  Page().ShowItemHelp(2);
  EXPECT_FALSE(PageDialog()->FindControl("ItemHelp", MENU_CONTROL_STATIC)->GetVisible());
  Page().ShowItemHelp(0);
  Page().ShowItemHelp(3);
  EXPECT_TRUE(PageDialog()->FindControl("ItemHelp", MENU_CONTROL_STATIC)->GetVisible());

  SetFilter(0);
  Page().ShowItemHelp(0);
  Page().ShowCompoundHelp(0);
  EXPECT_EQ(Text(PageDialog(), "ItemHelp", MENU_CONTROL_STATIC, "Eff01_Value"), "+10");
  EXPECT_EQ(Text(PageDialog(), "ItemHelp", MENU_CONTROL_STATIC, "Eff02_Value"), "+3");
  EXPECT_EQ(Text(PageDialog(), "ItemHelp", MENU_CONTROL_STATIC, "Eff02_Title"), MainText(615));
  EXPECT_EQ(value(3), "-");
  EXPECT_TRUE(PageDialog()->FindControl("CompoundItemHelp", MENU_CONTROL_STATIC)->GetVisible());
  EXPECT_EQ(Text(PageDialog(), "CompoundItemHelp", MENU_CONTROL_STATIC, "Name"), g_pItemClass->GetItemName(45));

  SetFilter(5);
  Page().ShowItemHelp(0);
  MenuGUIElement* pStone = PageDialog()->GetElement("ItemSoul", MENU_CONTROL_STATIC, "Stone1");
  ASSERT_NE(pStone, nullptr);
  EXPECT_TRUE(pStone->GetVisible());
  EXPECT_FALSE(PageDialog()->GetElement("ItemSoul", MENU_CONTROL_STATIC, "Image1")->GetVisible());
}

TEST_F(MenuMagicBagTest, ACompoundedWornItemIsWornWhenTheRoleMayAndItFitsTheSlot) {
  // Sword 12 gives blade 13 (every hero), fine sword 12 -> 18 only hero 1, 16 gives hat 24
  // (another slot).
  struct Case {
    int role, source, result;
    bool worn;
  };
  for (const Case& c : {Case{1, 12, 13, true}, Case{2, 12, 18, false}, Case{1, 16, 24, false}}) {
    SCOPED_TRACE(c.result);
    SetRecipes({{c.source, 5, c.result, 1}});
    SetBareParty({1, 2});
    const std::vector<int> bare = Bonus(c.role);
    Wear(c.role, c.source);
    SetSpirit(12);
    SetBag({{60, 1}});
    OpenPage(6);
    ASSERT_EQ(Page().GetEquipRowCount(), 1);
    Operate(1, 1, 1);
    EXPECT_EQ(Group().GetSpiritValue(), 7);
    EXPECT_EQ(Data(c.role).Equipment[0].nItemId, c.worn ? c.result : 0);
    EXPECT_EQ(ItemBagGetItemCount(&Bag(), c.result), c.worn ? 0 : 1);
    EXPECT_EQ(ItemBagGetItemCount(&Bag(), 60), 1);
    if (!c.worn) EXPECT_EQ(Bonus(c.role), bare);
    EXPECT_EQ(Gain("ItemCount"), "X1");
    m_pMenu->CloseMainMenu();
  }
}

// Scripted input through the real game: the tab "MagicBag", a destroy button, "MAX", Enter and
// Enter again. The pictures of the count dialog after "MAX" and of the gain panel were made once
// and looked at (list with owners, yields and costs, the row buttons, the help panels, the
// dialog over the page); WQ7_UPDATE_REFERENCES=1 rewrites them.
TEST_F(MenuMagicBagInputTest, ScriptedDestroyThroughTheCountDialogAndTheGainPanel) {
  SetRecipes({{12, 15, 13, 1}});
  SetBareParty({1});
  Wear(1, 300, {{1, 36}});
  SetSpirit(20);
  SetBag({{12, 99}, {13, 4}, {12, 60}});
  OpenFromField();
  Click(Root(), Tab("Item"));
  Click(Root(), Tab("MagicBag"));
  ASSERT_EQ(m_pMenu->GetPageID(), 6);
  EXPECT_EQ(RowItems(), (std::vector<int>{300, 12, 13, 12}));
  Click(PageDialog(), Button(PageDialog(), "Destroy2"));
  ASSERT_TRUE(InputDialog()->IsVisible());
  EXPECT_EQ(Page().GetMode(), 0);
  EXPECT_EQ(Page().GetOpRow(), 1);
  Click(InputDialog(), Button(InputDialog(), "MAX"));
  EXPECT_EQ(Page().GetCount(), 159);
  UINT width = 0;
  std::vector<DWORD> frame = ReadScreen("magic_bag_count.png", &width);
  for (DWORD& p : frame) p |= 0xFF000000u;
  ExpectMatchesReference(KSGetWorldDevice(g_WorldID), frame, WQ7_MAINMENU_REFERENCE_DIR "/magic_bag_count_1024.png",
                         std::filesystem::current_path(), width, 768);
  Press(VK_RETURN);
  EXPECT_EQ(FocusName(InputDialog()), "AnsButton1");
  Press(VK_RETURN);
  EXPECT_FALSE(InputDialog()->IsVisible());
  ASSERT_TRUE(MessageDialog()->IsVisible());
  EXPECT_EQ(ItemBagGetItemCount(&Bag(), 12), 0);
  EXPECT_EQ(Group().GetSpiritValue(), 20 + 159 * 7);
  EXPECT_EQ(Gain("ItemCount"), "X1113");
  frame = ReadScreen("magic_bag_gain.png", &width);
  for (DWORD& p : frame) p |= 0xFF000000u;
  ExpectMatchesReference(KSGetWorldDevice(g_WorldID), frame, WQ7_MAINMENU_REFERENCE_DIR "/magic_bag_gain_1024.png",
                         std::filesystem::current_path(), width, 768);
  Click(MessageDialog(), MessageDialog()->FindControl("Message", MENU_CONTROL_STATIC));
  EXPECT_FALSE(MessageDialog()->IsVisible());
  EXPECT_EQ(FocusName(PageDialog()), "ItemList");
}

}  // namespace
}  // namespace wq7::test
