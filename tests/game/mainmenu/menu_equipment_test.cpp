// The equipment page in the real game on the sample field, with the sample layout's "Equipment"
// group: the detail rows and the attribute deltas, the socket panels and the stone pieces, the
// two lists, equipping and taking off, placing and removing soul stones, and the page's input
// (the doll, the role arrows, a slot and a row picked by the mouse).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/kestrel_dx.h"
#include "game/core/gui_mouse.h"
#include "game/data/item_bag.h"
#include "game/data/item_cells.h"
#include "game/data/item_class.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/gui/menu/menu_gui_list_box.h"
#include "engine/core/ks_object_handle.h"
#include "game/gui/menu3d/menu_handle.h"
#include "game/gui/toolkit/gui_control.h"
#include "game/mainmenu/menu_equipment.h"
#include "platform/win32/win_message.h"
#include "tests/game/gui/reference_image.h"
#include "tests/game/mainmenu/main_menu_fixture.h"

namespace wq7::test {
namespace {

// Sample items of the equipment page (game_data_tables.cpp).
constexpr int kCellSword = 300;    // weapon, power 30, cells 0x3F, model 1300
constexpr int kPlainSword = 301;   // weapon, power 12, cells 0x0F
constexpr int kCellHat = 302;      // head
constexpr int kCellArmour = 303;   // armour, cells 0xFF
constexpr int kTripleStone = 308;  // weapon stone, span 3, power 8
constexpr int kTwinStone = 307;    // weapon stone, span 2, power 5
constexpr int kHelmStone = 309;    // head stone (soul slot 2)
constexpr int kWindStone = 311;    // stone of soul slot 0

std::vector<int>& EquipSounds() {
  static std::vector<int> sounds;
  return sounds;
}

class MenuEquipmentFixture : public MainMenuFixture {
 protected:
  void SetUp() override {
    StartOnField();
    EquipSounds().clear();
    SetGUISoundPlayer([](int id, int) { EquipSounds().push_back(id); });
    MenuEquipment::ResetListMemory();
    Group().ResetGroup();
    for (int id : {1, 2}) Group().InsertRoleData(id, false, false, false);
    for (int id : {1, 2}) UnequipAll(id);
    ItemBagClear(Bag());
    int count = 0;
    const ItemDataStruct* table = g_pItemClass->GetItemTable(&count);
    m_Items.assign(table, table + count);
  }
  // The item records the test changed are put back and the menu closed, as a suite sharing one
  // game needs them for its next test.
  void TearDown() override {
    SetGUISoundPlayer(nullptr);
    if (!g_pItemClass || !g_pMainMenuSelect || g_pMainMenuSelect != m_pMenu) return;
    int count = 0;
    auto* table = const_cast<ItemDataStruct*>(g_pItemClass->GetItemTable(&count));
    if (count == static_cast<int>(m_Items.size())) std::copy(m_Items.begin(), m_Items.end(), table);
    if (g_GameState.GameMode != 2) m_pMenu->CloseMainMenu();
  }

  static RoleManGroupClass& Group() { return *g_pRoleManGroupControl->GetNowRoleManGroup(); }
  static ItemBagStruct* Bag() { return Group().GetPlayerGroupItem(); }
  static RoleManClass& Role(int id) { return *Group().GetRoleManPtr(id); }
  static ItemDataStruct& Record(int id) { return const_cast<ItemDataStruct&>(*g_pItemClass->GetItemData(id)); }
  static void AddToBag(int id, int count) {
    ItemStackStruct stack = {};
    stack.nItemId = id;
    stack.nCount = count;
    ASSERT_EQ(ItemBagAddItem(Bag(), &stack), count);
  }
  // The new-game equipment off, so that every test starts from empty slots.
  static void UnequipAll(int roleId) {
    for (int s = 0; s < kEquipmentSlots; ++s) Role(roleId).UnEquipItem(s, nullptr);
    Role(roleId).GetRoleData()->nSoulItemId = 0;
  }
  static void Wear(int roleId, int itemId) {
    ItemStackStruct stack = {};
    stack.nItemId = itemId;
    stack.nCount = 1;
    const int slot = GetEquipmentSlotOfType(g_pItemClass->GetItemData(itemId)->nType);
    Role(roleId).EquipItem(&stack, slot);
  }
  // The menu opened over the field and the equipment page opened by its button.
  void OpenPage() {
    OpenFromField();
    m_pMenu->SwitchPage(MAINMENU_PAGE_EQUIPMENT);
    m_pMenu->OpenPage(MAINMENU_PAGE_EQUIPMENT, 1);
    ASSERT_NE(m_pPage = dynamic_cast<MenuEquipment*>(m_pMenu->GetPage(kMainMenuEquipment)), nullptr);
  }
  MenuGUI* D() const { return m_pPage->m_pDialog; }
  MenuGUIListBox* List() const {
    return static_cast<MenuGUIListBox*>(D()->FindControl("ItemList", MENU_CONTROL_LISTBOX));
  }
  MenuGUIElement* Element(const char* pszControl, const char* pszElement, UINT nType = MENU_CONTROL_STATIC) const {
    return D()->GetElement(pszControl, nType, pszElement);
  }
  std::string Text(const char* pszControl, const char* pszElement, UINT nType = MENU_CONTROL_STATIC) const {
    MenuGUIElement* e = Element(pszControl, pszElement, nType);
    return e ? e->m_szText : "?";
  }
  int Shown(const char* pszControl, const char* pszElement) const {
    MenuGUIElement* e = Element(pszControl, pszElement);
    return e ? e->GetVisible() : -1;
  }
  // The element's state-0 colour as 0xAARRGGBB.
  DWORD Colour(const char* pszControl, const char* pszElement) const {
    MenuGUIElement* e = Element(pszControl, pszElement);
    return e ? e->m_ImageColor.States[0] : 0;
  }
  // "Image1".."Image8" of a panel as F (full), D (dimmed), - (hidden).
  std::string Cells(const char* pszPanel, const char* pszKind = "Image") const {
    std::string out;
    for (int n = 1; n <= 8; ++n) {
      const std::string name = pszKind + std::to_string(n);
      MenuGUIElement* e = Element(pszPanel, name.c_str());
      if (!e || !e->GetVisible()) out += '-';
      else out += (e->m_ImageColor.States[0] & 0xFF) == 255 ? 'F' : (e->m_ImageColor.States[0] & 0xFF) == 128 ? 'D' : '?';
    }
    return out;
  }
  // Empties the list so that no row is selected.
  void DeselectList() {
    while (List()->GetSize() > 0) List()->RemoveItem(0);
    ASSERT_EQ(List()->GetSelectedIndex(), -1);
  }
  // The bag stack index the list row shows.
  int RowOfItem(int id) const {
    for (int r = 0; r < m_pPage->m_nEquipListCount; ++r)
      if (m_pPage->m_EquipListValue[r] >= 0 && Bag()->Stacks[m_pPage->m_EquipListValue[r]].nItemId == id) return r;
    return -1;
  }
  int StoneRow(int id) const {
    for (int r = 0; r < m_pPage->m_nStoneListCount; ++r)
      if (m_pPage->m_StoneListValue[r] >= 0 && Bag()->Stacks[m_pPage->m_StoneListValue[r]].nItemId == id) return r;
    return -1;
  }
  const int* Deltas() const { return m_pPage->GetShownRecord()->nWords; }
  // The doll view's pixels of the next frame.
  std::vector<DWORD> DollPixels(const char* pszName) {
    Frame();
    UINT width = 0;
    const std::vector<DWORD> screen = ReadScreen(pszName, &width);
    std::vector<DWORD> out;
    for (int y = 120 + 56; y < 120 + 56 + 380; ++y)
      for (int x = 16 + 16; x < 16 + 16 + 304; ++x) out.push_back(screen[static_cast<std::size_t>(y) * width + x]);
    return out;
  }

  MenuEquipment* m_pPage = nullptr;
  std::vector<ItemDataStruct> m_Items;
};

// One game for each suite but the input one, whose clicks and drawn frame want a game of their own.
class MenuEquipmentSharedFixture : public MenuEquipmentFixture {
 protected:
  static void SetUpTestSuite() { StartSuiteOnField(); }
  static void TearDownTestSuite() { EndSuiteOnField(); }
};

// One suite per concern, so that the suites stay short.
class MenuEquipmentDetailTest : public MenuEquipmentSharedFixture {};
class MenuEquipmentSocketsTest : public MenuEquipmentSharedFixture {};
class MenuEquipmentListsTest : public MenuEquipmentSharedFixture {};
class MenuEquipmentStonesTest : public MenuEquipmentSharedFixture {};
class MenuEquipmentInputTest : public MenuEquipmentFixture {};

// ---- Detail rows and deltas ----

TEST_F(MenuEquipmentDetailTest, DetailRowsFollowTheBonusWordsAndTheirDisplayRules) {
  OpenPage();
  struct Case {
    const char* what;
    int type, kind, hp, power, speed;
    const char* row1Value;  // "" when row 1 is hidden
    bool row2Shown;
  };
  const Case cases[] = {
      {"speed only fills row 1 alone", 1, 0, 0, 0, 7, "+7", false},
      {"kind 61 shows no power row", 1, 61, 0, 25, 0, "", false},
      {"type 13 negates max HP", 13, 0, 60, 0, 0, "-60", false},
      {"kind 53 shows max HP in percent", 7, 53, 25, 0, 0, "+25\xA2\x48", false},
      {"kind 53 negative max HP in percent", 7, 53, -30, 0, 0, "-30\xA2\x48", false},
      {"power then speed fill rows 1 and 2", 1, 0, 0, 4, 2, "+4", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ItemDataStruct& r = Record(kCellSword);
    r.nType = c.type, r.nEffectKind = c.kind, r.nMaxHP = c.hp, r.nMaxMP = 0, r.nPower = c.power, r.nSpeed = c.speed;
    r.nDefend = 0;
    m_pPage->ShowItemDataById(kCellSword, 0);
    EXPECT_EQ(Shown("ItemData", "Eff01_Value"), c.row1Value[0] ? 1 : 0);
    if (c.row1Value[0]) EXPECT_EQ(Text("ItemData", "Eff01_Value"), c.row1Value);
    EXPECT_EQ(Shown("ItemData", "Eff02_Value"), c.row2Shown ? 1 : 0);
    EXPECT_EQ(Shown("ItemData", "Eff07_Title"), 0);
  }
}

TEST_F(MenuEquipmentDetailTest, DeltasCompareTheRowWithTheWornItemThroughRecords892And922) {
  struct Case {
    const char* what;
    int worn, offered, delta;
    int textId;
    const char* text;
  };
  const Case cases[] = {
      {"a stronger weapon", kPlainSword, kCellSword, 18, 892, "+18"},
      {"a weaker weapon", kCellSword, kPlainSword, -18, 922, "-18"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Group().ResetGroup();
    Group().InsertRoleData(1, false, false, false);
    UnequipAll(1);
    ItemBagClear(Bag());
    Wear(1, c.worn);
    AddToBag(c.offered, 1);
    OpenPage();
    const int row = RowOfItem(c.offered);
    ASSERT_EQ(row, 1);
    List()->SelectItem(row);
    m_pPage->ShowItemData(&Bag()->Stacks[m_pPage->m_EquipListValue[row]], 0);
    EXPECT_EQ(Deltas()[2], c.delta);
    EXPECT_EQ(Shown("Attribute", "Power_+-"), 1);
    EXPECT_EQ(Element("Attribute", "Power_+-")->m_nTextID[0], c.textId);
    EXPECT_EQ(Text("Attribute", "Power_+-"), c.text);
    EXPECT_EQ(Shown("Attribute", "HP_+-"), 0);

    // The take-off row keeps the deltas; no row zeroes and hides them.
    List()->SelectItem(0);
    m_pPage->CalcEquipDelta();
    EXPECT_EQ(Deltas()[2], c.delta);
    DeselectList();
    m_pPage->CalcEquipDelta();
    m_pPage->ShowAttributes();
    EXPECT_EQ(Deltas()[2], 0);
    EXPECT_EQ(Shown("Attribute", "Power_+-"), 0);
    m_pMenu->CloseMainMenu();
  }
}

TEST_F(MenuEquipmentDetailTest, EffectWordsCountNothingInTheDeltas) {
  Record(kCellSword).nEffectKind = 61;  // the power word is an effect parameter
  AddToBag(kCellSword, 1);
  OpenPage();
  List()->SelectItem(RowOfItem(kCellSword));
  m_pPage->ShowItemData(&Bag()->Stacks[m_pPage->m_EquipListValue[RowOfItem(kCellSword)]], 0);
  EXPECT_EQ(Deltas()[2], 0);
}

// ---- Socket panels ----

TEST_F(MenuEquipmentSocketsTest, SocketGridDrawsTheItemsCellsAndItsStones) {
  Wear(1, kCellSword);  // cells 0x3F
  ItemStackStruct& weapon = Role(1).GetRoleData()->Equipment[0];
  weapon.nSocket[3] = kTwinStone, weapon.nSocketValue[3] = 0x03;
  weapon.nSocket[4] = -4, weapon.nSocketValue[4] = -4;
  OpenPage();
  m_pPage->ShowSocketGrid(&weapon, "WeaponSoul");
  EXPECT_EQ(Cells("WeaponSoul"), "FFF--FDD");
  EXPECT_EQ(Cells("WeaponSoul", "Stone"), "---F----");
  MenuGUIElement* stone = Element("WeaponSoul", "Stone4");
  EXPECT_FLOAT_EQ(stone->m_fOffsetX[0], 4 + 3 * 9);
  SocketFrameUVStruct uv = {};
  GetSocketFrameUV(&uv, Record(kTwinStone).nSocketStyle, 2);
  EXPECT_DOUBLE_EQ(stone->m_StateRect[0][0], uv.dUFrom);
  EXPECT_DOUBLE_EQ(stone->m_StateRect[0][2], uv.dUTo);

  // A null stack dims every cell; an empty stack in the detail hides the panel.
  m_pPage->ShowSocketGrid(nullptr, "ItemSoul");
  EXPECT_EQ(Cells("ItemSoul"), "DDDDDDDD");
  ItemStackStruct empty = {};
  m_pPage->ShowSocketGrid(&empty, "ItemSoul");
  EXPECT_FALSE(D()->FindControl("ItemSoul", MENU_CONTROL_STATIC)->GetVisible());
}

TEST_F(MenuEquipmentSocketsTest, StoneOutOfEffectIsDimmed) {
  Wear(1, kPlainSword);  // cells 0x0F: a stone from cell 4 over 3 cells runs off the item's cells
  ItemStackStruct& weapon = Role(1).GetRoleData()->Equipment[0];
  weapon.nSocket[3] = kTripleStone, weapon.nSocketValue[3] = 0x07;
  weapon.nSocket[4] = -4, weapon.nSocketValue[4] = -4;
  weapon.nSocket[5] = -4, weapon.nSocketValue[5] = -4;
  weapon.nSocket[0] = kTwinStone, weapon.nSocketValue[0] = 0x03;
  weapon.nSocket[1] = -1, weapon.nSocketValue[1] = -1;
  OpenPage();
  EXPECT_EQ(Cells("WeaponSoul", "Stone"), "F--D----");
}

TEST_F(MenuEquipmentSocketsTest, BadSocketEntriesFromSavesDrawNoStone) {
  Wear(1, kCellArmour);
  ItemStackStruct& armour = Role(1).GetRoleData()->Equipment[2];
  armour.nSocket[6] = kTripleStone, armour.nSocketValue[6] = 0x07;  // a span past cell 8
  armour.nSocket[2] = -9;                                            // names no cell
  armour.nSocket[3] = -1;                                            // names a free cell
  armour.nSocket[4] = INT32_MIN;                                     // cannot be turned into a cell
  OpenPage();
  // Bad covered cells count as free; the stone is drawn over the two cells left and dimmed.
  EXPECT_EQ(Cells("ArmorSoul"), "FFFFFF-F");
  EXPECT_EQ(Cells("ArmorSoul", "Stone"), "------D-");
  // Removal through a bad cell finds no stone.
  m_pPage->m_nSoulSlot = 2;
  m_pPage->m_nRemoveCell = 3;
  EXPECT_EQ(m_pPage->CanRemoveStone(), 0);
}

TEST_F(MenuEquipmentSocketsTest, DragImageOfAThreeCellStone) {
  OpenPage();
  MenuGUI* pDrop = m_pMenu->GetDropDialog();
  m_pPage->CreateDropSoulStone(&Record(kTripleStone), pDrop);
  MenuGUIControl* p = pDrop->FindControl("DropSoulStone", MENU_CONTROL_STATIC);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetGroup(), 20);
  MenuGUIElement* e = p->GetMenuElement(0);
  EXPECT_EQ(e->m_nWidth, 28);
  EXPECT_EQ(e->m_nHeight, 12);
  EXPECT_FLOAT_EQ(e->m_fOffsetX[0], -5.5f);
  EXPECT_FLOAT_EQ(e->m_fOffsetY[0], -4.5f);
  EXPECT_STREQ(e->m_szImage, "G_SoulStone");
}

// ---- Lists ----

TEST_F(MenuEquipmentListsTest, SoulStoneListTakesStonesOfTheSlotOrOfEverySlot) {
  AddToBag(kHelmStone, 1);
  AddToBag(kWindStone, 1);
  AddToBag(kTwinStone, 1);
  OpenPage();
  struct Case {
    int slot;
    bool helm, wind, twin;
  };
  for (const Case& c : {Case{0, false, true, true}, Case{1, true, true, false}, Case{2, false, true, false}}) {
    SCOPED_TRACE(c.slot);
    m_pPage->m_nSoulSlot = c.slot;
    m_pPage->FillSoulStoneList();
    EXPECT_EQ(StoneRow(kHelmStone) > 0, c.helm);
    EXPECT_EQ(StoneRow(kWindStone) > 0, c.wind);
    EXPECT_EQ(StoneRow(kTwinStone) > 0, c.twin);
    EXPECT_EQ(List()->GetSize(), m_pPage->m_nStoneListCount);
  }
}

TEST_F(MenuEquipmentListsTest, ItemWithoutTheRolesMaskBitIsNeitherListedNorPutOn) {
  Record(kCellSword).nUsableMask = 0x2;  // role 2 only
  AddToBag(kCellSword, 1);
  OpenPage();
  EXPECT_EQ(RowOfItem(kCellSword), -1);
  // Even a list entry pointing at it puts nothing on.
  m_pPage->m_EquipListValue[0] = 0;
  List()->SelectItem(0);
  m_pPage->EquipSelectedItem();
  EXPECT_EQ(Role(1).GetRoleData()->Equipment[0].nItemId, 0);
  EXPECT_TRUE(EquipSounds().empty());
}

TEST_F(MenuEquipmentListsTest, AFullBagAndTheTakeOffRowAreAllListed) {
  for (int i = 0; i < kItemBagMaxStacks; ++i) {
    Bag()->Stacks[i] = ItemStackStruct{};
    Bag()->Stacks[i].nItemId = kPlainSword;
    Bag()->Stacks[i].nCount = 1;
  }
  Bag()->nCount = kItemBagMaxStacks;
  OpenPage();
  EXPECT_EQ(m_pPage->m_nEquipListCount, kItemBagMaxStacks + 1);
  EXPECT_EQ(List()->GetSize(), kItemBagMaxStacks + 1);
  EXPECT_EQ(m_pPage->m_EquipListValue[kItemBagMaxStacks], kItemBagMaxStacks - 1);
}

// ---- Equipping ----

TEST_F(MenuEquipmentListsTest, EquippingFromAStackLeavesOneLessAndReturnsTheOldItem) {
  Wear(1, kPlainSword);
  AddToBag(kCellSword, 7);
  OpenPage();
  List()->SelectItem(RowOfItem(kCellSword));
  m_pPage->EquipSelectedItem();
  EXPECT_EQ(Role(1).GetRoleData()->Equipment[0].nItemId, kCellSword);
  EXPECT_EQ(Role(1).GetRoleData()->Equipment[0].nCount, 1);
  EXPECT_EQ(ItemBagGetItemCount(Bag(), kCellSword), 6);
  EXPECT_EQ(ItemBagGetItemCount(Bag(), kPlainSword), 1);
  EXPECT_EQ(EquipSounds(), std::vector<int>{904});
  EXPECT_EQ(Text("Weapon", "Name", MENU_CONTROL_BUTTON), g_pItemClass->GetItemName(kCellSword));
}

TEST_F(MenuEquipmentListsTest, EquippingFromTheMiddleOfALongListKeepsTheListPosition) {
  // 29 weapons of distinct ids so that every row is one stack: ids 12..23 and 300, 301 of the
  // sample are weapons; more stacks of one id make the rest.
  for (int i = 0; i < 29; ++i) {
    Bag()->Stacks[i] = ItemStackStruct{};
    Bag()->Stacks[i].nItemId = i < 12 ? 12 + i : kPlainSword;
    Bag()->Stacks[i].nCount = 2;
  }
  Bag()->nCount = 29;
  for (int id = 12; id <= 23; ++id) Record(id).nUsableMask = 0xFF;
  OpenPage();
  ASSERT_EQ(List()->GetSize(), 30);
  List()->SelectItem(29);
  List()->SelectItem(10);  // the page now starts above row 10
  const int top = List()->GetTopIndex();
  ASSERT_GT(top, 0);
  List()->SelectItem(top + 3);
  m_pPage->EquipSelectedItem();
  EXPECT_EQ(List()->GetTopIndex(), top);
  EXPECT_EQ(List()->GetSelectedIndex(), top + 3);
}

TEST_F(MenuEquipmentListsTest, TakingOffIntoAFullBagIsRefusedAndSilent) {
  Wear(1, kCellSword);
  for (int i = 0; i < kItemBagMaxStacks; ++i) {
    Bag()->Stacks[i] = ItemStackStruct{};
    Bag()->Stacks[i].nItemId = 12;
    Bag()->Stacks[i].nCount = 1;
  }
  Bag()->nCount = kItemBagMaxStacks;
  OpenPage();
  List()->SelectItem(0);
  m_pPage->EquipSelectedItem();
  EXPECT_EQ(Role(1).GetRoleData()->Equipment[0].nItemId, kCellSword);
  EXPECT_TRUE(EquipSounds().empty());
  // With room the take-off row returns the item with its sound.
  Bag()->nCount = 10;
  m_pPage->FillEquipList();
  List()->SelectItem(0);
  m_pPage->EquipSelectedItem();
  EXPECT_EQ(Role(1).GetRoleData()->Equipment[0].nItemId, 0);
  EXPECT_EQ(ItemBagGetItemCount(Bag(), kCellSword), 1);
  EXPECT_EQ(EquipSounds(), std::vector<int>{904});
  EXPECT_EQ(Text("Weapon", "Name", MENU_CONTROL_BUTTON), "--");
}

// ---- Soul stones ----

TEST_F(MenuEquipmentStonesTest, PlacementFitsAreColouredAndPlacingWritesTheCells) {
  Wear(1, kCellSword);
  AddToBag(kTripleStone, 2);
  OpenPage();
  m_pPage->m_nSoulSlot = 0;
  m_pPage->FillSoulStoneList();
  List()->SelectItem(StoneRow(kTripleStone));
  m_pPage->BeginStoneDrag();
  EXPECT_EQ(m_pPage->m_bCarryingStone, 1);
  EXPECT_EQ(std::vector<int>(m_pPage->m_PlaceFits, m_pPage->m_PlaceFits + 8),
            (std::vector<int>{1, 1, 1, 1, 1, 1, 0, 0}));
  EXPECT_EQ(Colour("WeaponSoul", "Image1") & 0xFFFFFF, 0x78B9FFu);  // (120, 185, 255)
  EXPECT_EQ(Colour("WeaponSoul", "Image7") & 0xFFFFFF, 0xFF7852u);  // (255, 120, 82)
  EXPECT_EQ(Colour("WeaponSoul", "Image8") & 0xFFFFFF, 0xFF7852u);

  const int power = Role(1).GetRoleData()->nAttr[0];
  m_pPage->m_nPlaceCell = 2;
  EXPECT_EQ(m_pPage->PlaceStone(), 1);
  m_pPage->EndStoneDrag();
  const ItemStackStruct& weapon = Role(1).GetRoleData()->Equipment[0];
  EXPECT_EQ(std::vector<int>(weapon.nSocket, weapon.nSocket + 8),
            (std::vector<int>{0, kTripleStone, -2, -2, 0, 0, 0, 0}));
  EXPECT_EQ(weapon.nSocketValue[1], 0x07);
  EXPECT_EQ(ItemBagGetItemCount(Bag(), kTripleStone), 1);
  EXPECT_EQ(Role(1).GetRoleData()->nAttr[0], power + 8);
  EXPECT_EQ(Cells("WeaponSoul", "Stone"), "-F------");
  EXPECT_EQ(EquipSounds(), std::vector<int>{904});

  // Removal through cell 4 frees all three cells and returns one stone.
  m_pPage->m_nRemoveCell = 4;
  ASSERT_EQ(m_pPage->CanRemoveStone(), 1);
  m_pPage->RemoveStone();
  EXPECT_EQ(std::vector<int>(weapon.nSocket, weapon.nSocket + 8), std::vector<int>(8, 0));
  EXPECT_EQ(ItemBagGetItemCount(Bag(), kTripleStone), 2);
  EXPECT_EQ(Role(1).GetRoleData()->nAttr[0], power);
}

TEST_F(MenuEquipmentStonesTest, StoneOfAnotherSlotClassGoesBackToTheBag) {
  Wear(1, kCellSword);
  AddToBag(kHelmStone, 1);
  OpenPage();
  m_pPage->m_nSoulSlot = 1;
  m_pPage->FillSoulStoneList();
  List()->SelectItem(StoneRow(kHelmStone));
  ASSERT_EQ(m_pPage->PreparePlacement(), 1);
  m_pPage->m_nSoulSlot = 0;  // the soul slot changed under the prepared stone
  m_pPage->m_pPlaceSlot = &Role(1).GetRoleData()->Equipment[0];
  m_pPage->m_nPlaceCell = 1;
  EXPECT_EQ(m_pPage->PlaceStone(), 0);
  EXPECT_EQ(ItemBagGetItemCount(Bag(), kHelmStone), 1);
  EXPECT_EQ(Role(1).GetRoleData()->Equipment[0].nSocket[0], 0);
}

// A stone of soul slot 0 is listed for every slot, and so it is set into any slot.
TEST_F(MenuEquipmentStonesTest, StoneOfSoulSlotZeroIsSetIntoAnySlot) {
  Wear(1, kCellHat);
  AddToBag(kWindStone, 1);
  OpenPage();
  m_pPage->m_nSoulSlot = 1;
  m_pPage->FillSoulStoneList();
  List()->SelectItem(StoneRow(kWindStone));
  ASSERT_EQ(m_pPage->PreparePlacement(), 1);
  m_pPage->m_nPlaceCell = 1;
  EXPECT_EQ(m_pPage->PlaceStone(), 1);
  EXPECT_EQ(Role(1).GetRoleData()->Equipment[1].nSocket[0], kWindStone);
  EXPECT_EQ(ItemBagGetItemCount(Bag(), kWindStone), 0);
}

TEST_F(MenuEquipmentStonesTest, AFullBagKeepsTheStoneSet) {
  Wear(1, kCellSword);
  ItemStackStruct& weapon = Role(1).GetRoleData()->Equipment[0];
  weapon.nSocket[0] = kTwinStone, weapon.nSocketValue[0] = 0x03;
  weapon.nSocket[1] = -1, weapon.nSocketValue[1] = -1;
  for (int i = 0; i < kItemBagMaxStacks; ++i) {
    Bag()->Stacks[i] = ItemStackStruct{};
    Bag()->Stacks[i].nItemId = 12;
    Bag()->Stacks[i].nCount = 1;
  }
  Bag()->nCount = kItemBagMaxStacks;
  OpenPage();
  m_pPage->m_nSoulSlot = 0;
  m_pPage->m_nRemoveCell = 2;
  ASSERT_EQ(m_pPage->CanRemoveStone(), 1);
  m_pPage->RemoveStone();
  EXPECT_EQ(weapon.nSocket[0], kTwinStone);
  EXPECT_EQ(weapon.nSocket[1], -1);
  EXPECT_TRUE(EquipSounds().empty());
}

// ---- Input through the game ----

TEST_F(MenuEquipmentInputTest, ArrowsWrapTheRolesAndStartStopsTurnTheDoll) {
  OpenPage();
  ASSERT_EQ(m_pMenu->GetRoleCount(), 2);
  EXPECT_TRUE(D()->FindControl("Start", MENU_CONTROL_BUTTON)->GetVisible());
  EXPECT_FALSE(D()->FindControl("Stop", MENU_CONTROL_BUTTON)->GetVisible());
  Click(D(), D()->FindControl("LeftArrow", MENU_CONTROL_BUTTON));
  EXPECT_EQ(m_pPage->m_nSelRole, 1);
  Click(D(), D()->FindControl("RightArrow", MENU_CONTROL_BUTTON));
  EXPECT_EQ(m_pPage->m_nSelRole, 0);
  Click(D(), D()->FindControl("Start", MENU_CONTROL_BUTTON));
  MenuGUIControl* doll = D()->FindControl("PaperDollPannel", MENU_CONTROL_STATIC);
  EXPECT_EQ(doll->GetDollTurning(), 1);
  EXPECT_FALSE(D()->FindControl("Start", MENU_CONTROL_BUTTON)->GetVisible());
  EXPECT_TRUE(D()->FindControl("Stop", MENU_CONTROL_BUTTON)->GetVisible());
  EXPECT_NE(DollPixels("equipment_turning_1.png"), DollPixels("equipment_turning_2.png"));
  const KsObjectHandle camera = MenuHandle<KsObjectHandle>(doll->GetView().dwCameraID);
  float face[2][3], up[2][3];
  camera.GetDirection(face[0], up[0]);
  Frame();
  Frame();
  camera.GetDirection(face[1], up[1]);
  EXPECT_FALSE(face[0][0] == face[1][0] && face[0][1] == face[1][1] && face[0][2] == face[1][2]);
  // Stop lies where Start was: a second click there soon after would be a double click.
  SetTestClock(timeGetTime() + 2000);
  Click(D(), D()->FindControl("Stop", MENU_CONTROL_BUTTON));
  EXPECT_EQ(doll->GetDollTurning(), 0);
  EXPECT_TRUE(D()->FindControl("Start", MENU_CONTROL_BUTTON)->GetVisible());
  // Stopped, the camera holds its direction (the doll's own idle motion goes on).
  Frame();
  camera.GetDirection(face[0], up[0]);
  Frame();
  Frame();
  camera.GetDirection(face[1], up[1]);
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(face[0][i], face[1][i]);
}

// A right press over a disabled control is a press on empty space: the page closes, and the
// keyboard goes back to the tab bar.
TEST_F(MenuEquipmentInputTest, RightPressOverADisabledControlClosesThePage) {
  OpenPage();
  D()->FindControl("ItemList", MENU_CONTROL_LISTBOX)->SetEnabled(false);
  ASSERT_TRUE(D()->IsKeyboardInputEnabled());
  Click(D(), D()->FindControl("ItemList", MENU_CONTROL_LISTBOX), 1);
  EXPECT_FALSE(D()->IsKeyboardInputEnabled());
  EXPECT_TRUE(Root()->IsKeyboardInputEnabled());
  EXPECT_TRUE(D()->FindControl("ItemList", MENU_CONTROL_LISTBOX)->GetEnabled());
}

TEST_F(MenuEquipmentInputTest, ItemEquipThenASlotThenARowPutsTheItemOn) {
  AddToBag(kCellSword, 1);
  OpenFromField();
  Click(Root(), Tab("Item"));
  Click(Root(), Tab("ItemEquip"));
  ASSERT_EQ(m_pMenu->GetPageID(), MAINMENU_PAGE_EQUIPMENT);
  m_pPage = dynamic_cast<MenuEquipment*>(m_pMenu->GetPage(kMainMenuEquipment));
  Click(D(), D()->FindControl("Weapon", MENU_CONTROL_BUTTON));
  EXPECT_EQ(m_pPage->m_nEquipSlot, 0);
  ASSERT_EQ(RowOfItem(kCellSword), 1);
  // A left press on the second row of the list (rows 26 pixels high from 4 below its top).
  POINT dialog;
  D()->GetLocation(dialog);
  MenuGUIControl* list = List();
  POINT pt{dialog.x + list->m_x + 100, dialog.y + list->m_y + 4 + 26 + 13};
  ClientToScreen(g_hMainWnd, &pt);
  SetTestClock(timeGetTime() + 2000);
  ScriptMouseMove(pt.x, pt.y);
  Frame();
  ScriptMouseButton(0, true);
  Frame();
  ScriptMouseButton(0, false);
  Frame();
  EXPECT_EQ(Role(1).GetRoleData()->Equipment[0].nItemId, kCellSword);
  EXPECT_EQ(ItemBagGetItemCount(Bag(), kCellSword), 0);
  Frame();
  UINT width = 0;
  std::vector<DWORD> frame = ReadScreen("equipment_page.png", &width);
  for (DWORD& p : frame) p |= 0xFF000000u;
  ExpectMatchesReference(KSGetWorldDevice(g_WorldID), frame, WQ7_MAINMENU_REFERENCE_DIR "/equipment_page_1024.png",
                         std::filesystem::current_path(), width, 768);
}

}  // namespace
}  // namespace wq7::test
