// The shop screen on the running game (headless, sample data set): both sample layouts hold what
// the screen binds; prices; the buy and sell lists by tab; the amount limit and typing; the deal
// with its refund and the money cap; the role choice and equipping; the detail panels; and the
// whole screen driven by keys through the game's dispatch, with a frame against its reference.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/sampledata/sample_layouts.h"
#include "base/input/direct_input.h"
#include "base/input/direct_joystick.h"
#include "engine/render/kestrel_dx.h"
#include "game/core/game_modes.h"
#include "game/core/game_state.h"
#include "game/core/gui_mouse.h"
#include "game/core/key_bindings.h"
#include "game/core/shell_globals.h"
#include "game/data/item_bag.h"
#include "game/data/item_buy_class.h"
#include "game/data/item_cells.h"
#include "game/data/item_class.h"
#include "game/data/role_data.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/gui/input/game_message.h"
#include "game/gui/layout/dialog_layout.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_list_box.h"
#include "game/gui/menu3d/menu_kestrel3d.h"
#include "game/shell/game_frame.h"
#include "game/shop/menu_trade.h"
#include "platform/win32/input_script.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"
#include "tests/game/gui/layout_label_checks.h"
#include "tests/game/gui/reference_image.h"
#include "tests/game/shell/game_fixture.h"

namespace wq7::test {
namespace {

// Item ids of the sample table the tests reshape: a sword (type 1), a helmet (10), a herb
// (20), a soul stone (11).
constexpr int kShopSword = 12, kShopHelmet = 24, kShopHerb = 7, kShopStone = 36, kShopArmour = 25;

// Fixture on a started game with two bare roles, an empty bag and 1000 money. Tests put goods and
// item records in place, open the shop with Open, drive it by keys or direct calls, then read the
// request, the bag, the money or the shown texts. The void methods declared at its end are
// sections that the grouped tests further down run on one game start.
class ShopTest : public GameFixture {
 protected:
  // StartGame comes first because the shop and group pointers are read from the game's globals.
  // The group is reset before AddRole, so each test begins with roles 1 and 2 alone. A failed
  // assertion here makes gtest skip the test body, while TearDown still runs.
  void SetUp() override {
    ASSERT_EQ(StartGame(), 1);
    m_pShop = g_pMenuTradeClass;
    ASSERT_NE(m_pShop, nullptr);
    m_pGroup = g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleManGroup() : nullptr;
    ASSERT_NE(m_pGroup, nullptr);
    m_pGroup->ResetGroup();
    for (int id : {1, 2}) AddRole(id);
    Bag() = ItemBagStruct{};
    Money() = 1000;
  }
  void TearDown() override { EndGame(); }

  // Value-initialised, so every field other than the id and the count, the sockets included,
  // starts at zero.
  static ItemStackStruct Stack(int id, int count) {
    ItemStackStruct s{};
    s.nItemId = id;
    s.nCount = count;
    return s;
  }
  // Gives write access to the game's own item record, so a changed price or type is what the shop
  // then reads. Reset does not undo such changes; each section has to set the fields it depends
  // on. The id must have a record, since the pointer is dereferenced unchecked.
  static ItemDataStruct& Item(int id) { return const_cast<ItemDataStruct&>(*::ItemRecord(id)); }
  // A role with nothing on (the sample roles come with their own equipment).
  void AddRole(int id) {
    RoleManClass* p = m_pGroup->InsertRoleData(id, false, false, false);
    for (ItemStackStruct& e : p->GetRoleData()->Equipment) e = ItemStackStruct{};
  }
  // A reference into the live role group: assigning to it changes the money the shop sees, and
  // reading it after a deal gives the new sum. Bag works the same way.
  std::int32_t& Money() { return m_pGroup->GetPlayerMoney(); }
  ItemBagStruct& Bag() { return *m_pGroup->GetPlayerGroupItem(); }
  RoleManClass* Role(int id) { return m_pGroup->GetRoleManPtr(id); }
  // Requires that the bag took the whole count. A failed assertion leaves only this helper, not
  // the calling test.
  void AddToBag(int id, int count) {
    ItemStackStruct s = Stack(id, count);
    ASSERT_EQ(ItemBagAddItem(&Bag(), &s), count);
  }

  // Sets the whole starting state before OpenTradeMenu runs: the goods, a zeroed record with just
  // their count, the mode, the tab, and game mode 2 as the mode that closing goes back to. The
  // mode and tab must be set beforehand because the opening keeps what it finds there. An empty
  // goods list is allowed and is what the selling tests use.
  void Open(std::vector<GoodsDataStruct> goods, int mode = SHOP_MODE_BUY, int tab = TRADE_TAB_WEAPON) {
    m_Goods = std::move(goods);
    m_Record = ShopDataStruct{};
    m_Record.nGoodsCount = static_cast<int>(m_Goods.size());
    m_pShop->m_nShopMode = mode;
    m_pShop->m_nTypeTab = tab;
    g_GameState.GameMode = 2;
    m_pShop->OpenTradeMenu(m_Goods.data(), &m_Record);
  }
  MenuGUIListBox* List() {
    // The cast rests on the type passed to FindControl: it asks for a list box by that name.
    return static_cast<MenuGUIListBox*>(m_pShop->m_pMainDialog->FindControl("ItemList", MENU_CONTROL_LISTBOX));
  }
  // Reads the text shown in one element of each row, from the top down, so it checks what was
  // filled into the list and not the shop's entry table. An empty list gives an empty vector.
  std::vector<std::string> Column(const char* pszElement) {
    std::vector<std::string> out;
    for (int i = 0; i < List()->GetSize(); ++i) out.push_back(List()->GetItem(i)->pControl->GetElement(pszElement)->m_szText);
    return out;
  }
  // An absent element yields a text that matches no expected value, so the comparison fails with a
  // readable message and no null pointer is followed.
  static std::string Text(MenuGUI* pDialog, const char* pszControl, UINT nType, const char* pszElement) {
    const MenuGUIElement* e = pDialog->GetElement(pszControl, nType, pszElement);
    return e ? e->m_szText : "<missing>";
  }
  // Sends the press and the release straight through the game's dispatch, so the caller can check
  // the result as soon as this returns, without running a frame.
  static void Key(WPARAM vk) {
    DispatchGameMessage(g_hMainWnd, WM_KEYDOWN, vk, 0);
    DispatchGameMessage(g_hMainWnd, WM_KEYUP, vk, 0);
  }
  // Opens the trade dialog on a row, as Enter on the list does.
  void Choose(int nRow) {
    // The index counts rows of the list, not goods entries; the two differ once sold-out goods or
    // other tabs' goods are left out. The trade dialog may stay shut, for example when the item is
    // too dear, so callers check TradeOpen.
    List()->SelectItem(nRow);
    m_pShop->m_pMainDialog->SetFocus("ItemList", MENU_CONTROL_LISTBOX);
    Key(VK_RETURN);
  }
  // Only moves the focus; the Key call that follows is what presses the button.
  void FocusTrade(const char* pszButton) { m_pShop->m_pTradeDialog->SetFocus(pszButton, MENU_CONTROL_BUTTON); }
  bool TradeOpen() const { return m_pShop->m_pTradeDialog->IsVisible(); }
  bool RoleOpen() const { return m_pShop->m_pRoleDialog->IsVisible(); }

  // Between the sections of one test: an empty bag, roles with nothing on, money 1000.
  void Reset() {
    // Ids 1 to 9 are probed and absent roles skipped, so roles a section added are stripped as
    // well. Item records, the group's members and an open shop stay as they are.
    Bag() = ItemBagStruct{};
    for (int id = 1; id <= 9; ++id)
      if (RoleManClass* p = Role(id)) for (ItemStackStruct& e : p->GetRoleData()->Equipment) e = ItemStackStruct{};
    Money() = 1000;
  }
  // Sections of the tests below; each opens the shop anew.
  void PricesTakeTheFirstGoodsEntryAndTruncate();
  void BuyListLeavesOutSoldOutShowsUnlimitedAndDisablesWhatTheMoneyCannotPay();
  void TypesSeventeenEighteenAndTwentyAreBoughtOnTabSixButNeverSold();
  void TheListStopsAtEightHundredRows();
  void AmountLimitFollowsMoneyStockAndTheStackRoomInBothModes();
  void TypedDigitsShiftLeftAndEnterHoldsThemToTheLimit();
  void BuyingIntoAFullBagRefundsAllLowersNoStockAndShowsTheNotice();
  void BuyingLowersMoneyAndStockAndSellingGivesMoneyForTheCountTaken();
  void ASaleNeverTakesTheMoneyAboveTheCap();
  void OneRoleWearsTheItemAtOnceAndGivesBackWhatItWore();
  void ARoleKeepsItsItemWhenTheBagCannotTakeIt();
  void MaxHPValueFollowsTheItemKind();
  void AStoneIsDrawnOnceAtItsFirstSocketAsWideAsItsCells();
  void AListWithoutASelectedRowClearsTheDetailPanels();
  void MoneyShowsRightAlignedDigitFrames();
  void ShopOneBuysByKeyboardAndEscReturnsToTheFormerMode();

  // Borrowed from the game's globals, like the group below; both are fetched in SetUp and not
  // freed here.
  MenuTradeClass* m_pShop = nullptr;
  RoleManGroupClass* m_pGroup = nullptr;
  // The shop is handed a pointer to this array, so it must stay in place while the shop is open.
  // Deals lower nStock right here, which is how the tests see the stock change.
  std::vector<GoodsDataStruct> m_Goods;
  ShopDataStruct m_Record = {};
};

// ---- The layouts ----

TEST_F(ShopTest, BothLayoutsHoldEveryControlTheScreenBinds) {
  // One control to look up, with the elements it must hold; an empty element list asks for the
  // control alone.
  struct Bound {
    int dialog;  // 0 main, 1 trade, 2 role
    const char* control;
    UINT type;
    std::vector<const char*> elements;
  };
  // Long numbered series are sampled at their ends, such as Eff01 and Eff07 or Stone1 and Stone8.
  // The names must match the layouts letter for letter.
  const std::vector<Bound> kBound = {
      {0, "CLOSE", MENU_CONTROL_BUTTON, {}},
      {0, "Buy", MENU_CONTROL_BUTTON, {}},
      {0, "Sell", MENU_CONTROL_BUTTON, {}},
      {0, "Type_Weapon", MENU_CONTROL_BUTTON, {}},
      {0, "Type_Dark", MENU_CONTROL_BUTTON, {}},
      {0, "ItemList", MENU_CONTROL_LISTBOX, {"ItemTitle", "ItemPrice", "ItemCount", "BuyCount", "SellCount"}},
      {0, "Monney", MENU_CONTROL_STATIC, {"100000", "10000", "1000", "100", "10", "1"}},
      {0, "BagFull", MENU_CONTROL_STATIC, {"Message"}},
      {0, "Role6", MENU_CONTROL_STATIC, {"SmallHead", "Name", "Equipment", "Pannel", "Eff01_Title", "Eff07_Value"}},
      {0, "ItemData", MENU_CONTROL_STATIC, {"Icon", "Title", "ItemName", "Eff01_Title", "Eff07_Value"}},
      {0, "ItemHelp", MENU_CONTROL_STATIC, {"Title", "Help"}},
      {0, "ItemSoul", MENU_CONTROL_STATIC, {"Image1", "Image8", "Stone1", "Stone8"}},
      {1, "Input", MENU_CONTROL_BUTTON, {"Text", "Cursor"}},
      {1, "MAX", MENU_CONTROL_BUTTON, {}},
      {1, "DealnEquip", MENU_CONTROL_BUTTON, {"Title"}},
      {1, "Pannel", MENU_CONTROL_STATIC, {"MoneyUnit", "TradeMode", "ItemName", "ItemPrice"}},
      {1, "Trading", MENU_CONTROL_STATIC, {"AmountCursor", "CostValue", "RemainValue", "BagNumTitle", "EquipNumValue"}},
      {2, "Changing", MENU_CONTROL_STATIC, {"SubTitle1", "SubTitle2"}},
      {2, "ItemData", MENU_CONTROL_STATIC, {"CountTitle", "ItemName", "ItemCount"}},
      {2, "ChangeCancel", MENU_CONTROL_BUTTON, {"Title"}},
      {2, "Role6", MENU_CONTROL_BUTTON, {"Head"}},
  };
  for (const DialogLayoutFile file : {DialogLayoutFile{"TradeMenu.XML", "TradeMenu.XML"},
                                      DialogLayoutFile{"TradeMenu1280.XML", "TradeMenu1280.XML"}}) {
    SCOPED_TRACE(file.pszFile);
    // One layout file yields a chain of dialogs, and the order in the chain is what tells them
    // apart: main, then trade, then role. The index in the table relies on that order.
    MenuGUI* pFirst = ReadDialogLayout(g_pMenuKestrel3D, file, __FILE__, __LINE__);
    ASSERT_NE(pFirst, nullptr);
    MenuGUI* pDialogs[3] = {pFirst, pFirst->GetNextDialog(), nullptr};
    ASSERT_NE(pDialogs[1], nullptr);
    pDialogs[2] = pDialogs[1]->GetNextDialog();
    ASSERT_NE(pDialogs[2], nullptr);
    for (const Bound& b : kBound) {
      SCOPED_TRACE(b.control);
      MenuGUIControl* p = pDialogs[b.dialog]->FindControl(b.control, b.type);
      // Asserted because the pointer is used next. The elements are only expected, so one run
      // reports all that are absent from a control.
      ASSERT_NE(p, nullptr);
      for (const char* e : b.elements) EXPECT_NE(p->GetElement(e), nullptr) << e;
    }
    auto* pList = static_cast<MenuGUIListBox*>(pFirst->FindControl("ItemList", MENU_CONTROL_LISTBOX));
    // The row control is the pattern for the list's rows, so it needs the three texts that Column
    // reads back from filled rows.
    ASSERT_NE(pList->GetRowControl(), nullptr);
    for (const char* e : {"ItemTitle", "ItemPrice", "ItemCount"}) EXPECT_NE(pList->GetRowControl()->GetElement(e), nullptr);
    // The caller owns the dialogs read from the file. The next pointer is fetched before the
    // delete, since it is kept in the dialog being destroyed.
    for (MenuGUI* p = pFirst; p;) {
      MenuGUI* pNext = p->GetNextDialog();
      delete p;
      p = pNext;
    }
  }
}

// ---- Prices and lists ----

// What a player reads on the sample layouts: every label of a framed box within its frame
// (the deal's title row below the frame's top edge), and the captions in Big5 (the amount's
// "fewest" and "most" buttons).
TEST_F(ShopTest, BothLayoutsKeepTheirLabelsInsideTheFramesAndInBig5) {
  for (const DialogLayoutFile file : {DialogLayoutFile{"TradeMenu.XML", "TradeMenu.XML"},
                                      DialogLayoutFile{"TradeMenu1280.XML", "TradeMenu1280.XML"}}) {
    SCOPED_TRACE(file.pszFile);
    MenuGUI* pFirst = ReadDialogLayout(g_pMenuKestrel3D, file, __FILE__, __LINE__);
    ASSERT_NE(pFirst, nullptr);
    // Both helpers return the offending labels, so comparing with an empty vector makes a failure
    // print their names.
    EXPECT_EQ(LabelsOnFrames(pFirst), std::vector<std::string>{});
    EXPECT_EQ(EnglishLabels(pFirst), std::vector<std::string>{});
    for (MenuGUI* p = pFirst; p;) {
      MenuGUI* pNext = p->GetNextDialog();
      delete p;
      p = pNext;
    }
  }
}

// The sample store's antidote and clear-heart powder are medicines: a player finds them on the
// "use" tab, both when buying them and when selling them, and never among the hidden arms.
TEST_F(ShopTest, TheSampleMedicinesAreOnTheUseTabNotAmongTheHiddenArms) {
  constexpr int kAntidote = 2, kClearHeart = 50;
  const std::vector<std::string> kNames = {g_pItemClass->GetItemName(kAntidote),
                                           g_pItemClass->GetItemName(kClearHeart)};
  // Added in the same order as the goods below, so one list of names serves as the expected column
  // for both buying and selling.
  AddToBag(kAntidote, 3);
  AddToBag(kClearHeart, 2);
  for (const int mode : {SHOP_MODE_BUY, SHOP_MODE_SELL}) {
    SCOPED_TRACE(mode);
    Open({{kAntidote, 100, -1}, {kClearHeart, 100, -1}}, mode, TRADE_TAB_DARK);
    EXPECT_EQ(Column("ItemTitle"), std::vector<std::string>{});
    // Left on the hidden arms' tab, where the opening put the cursor: the use tab.
    Key(VK_LEFT);
    // The use tab is the left neighbour of the hidden arms' tab, so a single Left reaches it and
    // refills the list.
    EXPECT_EQ(m_pShop->m_nTypeTab, TRADE_TAB_USE);
    EXPECT_EQ(Column("ItemTitle"), kNames);
    m_pShop->CloseTradeMenu();
  }
}

void ShopTest::PricesTakeTheFirstGoodsEntryAndTruncate() {
  struct Case {
    int base, percent, mode, price;
  };
  // Selling gives a fifth of the base price and buying takes base times percent over 100, both cut
  // to whole numbers: 99 / 5 is 19.8 and gives 19, 4 / 5 gives 0, and 33 * 150 / 100 is 49.5 and
  // gives 49.
  const Case kCases[] = {
      {250, 100, SHOP_MODE_SELL, 50}, {7, 100, SHOP_MODE_SELL, 1},  {99, 100, SHOP_MODE_SELL, 19},
      {4, 100, SHOP_MODE_SELL, 0},    {45, 120, SHOP_MODE_BUY, 54}, {33, 150, SHOP_MODE_BUY, 49},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.base);
    Item(kShopSword).nPrice = c.base;
    Open({{kShopSword, c.percent, -1}});
    EXPECT_EQ(m_pShop->GetTradePrice(kShopSword, c.mode), c.price);
  }
  // Not in the shop: buys for 0; an unknown id has no price at all.
  EXPECT_EQ(m_pShop->GetTradePrice(kShopHelmet, SHOP_MODE_BUY), 0);
  EXPECT_EQ(m_pShop->GetTradePrice(99999, SHOP_MODE_SELL), 0);
  // Listed twice: both rows from the first entry.
  Item(kShopSword).nPrice = 100;
  // By its own percentage the second row would cost 300; it shows 100 because the price is looked
  // up by item id and the first match wins.
  Open({{kShopSword, 100, -1}, {kShopSword, 300, -1}});
  EXPECT_EQ(Column("ItemPrice"), (std::vector<std::string>{"100", "100"}));
}

void ShopTest::BuyListLeavesOutSoldOutShowsUnlimitedAndDisablesWhatTheMoneyCannotPay() {
  Item(kShopSword).nPrice = 500;
  Item(13).nPrice = 2000;
  Item(16).nPrice = 0;
  Money() = 1000;
  // Entry 0 has stock 0 and is left out; entry 1 has stock -1, unlimited, and shows a dash; entry
  // 2 costs 2000 against 1000 money and is listed but disabled; entry 3 is free; entry 4 is a
  // helmet, which belongs to another tab.
  Open({{kShopSword, 100, 0}, {kShopSword, 100, -1}, {13, 100, 4}, {16, 100, 2}, {kShopHelmet, 100, -1}});
  EXPECT_EQ(m_pShop->m_nListCount, 3);
  // The entry table holds indexes into the goods array, not item ids, so the first row points at
  // entry 1.
  EXPECT_EQ(std::vector<int>(m_pShop->m_nListEntries, m_pShop->m_nListEntries + 3), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Column("ItemCount"), (std::vector<std::string>{"-", "4", "2"}));
  EXPECT_EQ(Column("ItemPrice"), (std::vector<std::string>{"500", "2000", "0"}));
  EXPECT_TRUE(List()->GetItem(0)->pControl->GetEnabled());
  EXPECT_FALSE(List()->GetItem(1)->pControl->GetEnabled());
  EXPECT_TRUE(List()->GetItem(2)->pControl->GetEnabled());
}

void ShopTest::TypesSeventeenEighteenAndTwentyAreBoughtOnTabSixButNeverSold() {
  for (int type : {17, 18, 20}) {
    SCOPED_TRACE(type);
    EXPECT_TRUE(IsTradeTabType(TRADE_TAB_USE, type, SHOP_MODE_BUY));
    EXPECT_FALSE(IsTradeTabType(TRADE_TAB_USE, type, SHOP_MODE_SELL));
  }
  for (int type : {12, 14, 19, 21}) EXPECT_TRUE(IsTradeTabType(TRADE_TAB_USE, type, SHOP_MODE_SELL));
  // The herb is of type 20: bought on tab 6, not in the bag's list there.
  AddToBag(kShopHerb, 5);
  AddToBag(1, 2);
  Open({{kShopHerb, 100, -1}}, SHOP_MODE_BUY, TRADE_TAB_USE);
  EXPECT_EQ(m_pShop->m_nListCount, 1);
  // Refills the same list from the bag. The entries now index bag stacks where they indexed goods
  // before, which is why the next check goes through Bag().Stacks. Of the two stacks only item 1
  // remains.
  m_pShop->MakeSellList();
  EXPECT_EQ(m_pShop->m_nListCount, 1);
  EXPECT_EQ(Bag().Stacks[m_pShop->m_nListEntries[0]].nItemId, 1);
}

TEST_F(ShopTest, TabsWrapAndAnotherShopOpensInTheModeAndTabLastLeft) {
  Open({{kShopSword, 100, -1}});
  // Left of the first tab (from its button) is the last; right of the last (from the list) the first.
  m_pShop->m_pMainDialog->SetFocus("Type_Weapon", MENU_CONTROL_BUTTON);
  Key(VK_LEFT);
  EXPECT_EQ(m_pShop->m_nTypeTab, TRADE_TAB_DARK);
  m_pShop->m_pMainDialog->SetFocus("ItemList", MENU_CONTROL_LISTBOX);
  Key(VK_RIGHT);
  EXPECT_EQ(m_pShop->m_nTypeTab, TRADE_TAB_WEAPON);
  // Leaves the shop selling on the helmet tab before it closes; the opening below must find both
  // unchanged.
  m_pShop->m_nTypeTab = TRADE_TAB_HEAD;
  m_pShop->MakeSellList();
  m_pShop->CloseTradeMenu();
  EXPECT_EQ(g_GameState.GameMode, 2);
  // Calls OpenTradeMenu directly because Open would overwrite the mode and tab under test. The
  // goods are replaced only after the shop has closed.
  m_Goods = {{kShopHelmet, 100, -1}};
  m_Record.nGoodsCount = 1;
  m_pShop->OpenTradeMenu(m_Goods.data(), &m_Record);
  EXPECT_EQ(m_pShop->m_nShopMode, SHOP_MODE_SELL);
  EXPECT_EQ(m_pShop->m_nTypeTab, TRADE_TAB_HEAD);
  EXPECT_EQ(g_GameState.GameMode, GAME_MODE_SHOP);
}

void ShopTest::TheListStopsAtEightHundredRows() {
  // More goods than the list has rows for, all of them on the open tab and in stock, so nothing
  // but the row limit can shorten the list. Both the entry count and the list box must stop there.
  std::vector<GoodsDataStruct> goods(900, GoodsDataStruct{kShopSword, 100, -1});
  Open(goods);
  EXPECT_EQ(m_pShop->m_nListCount, kTradeListRows);
  EXPECT_EQ(List()->GetSize(), kTradeListRows);
}

// ---- The trade dialog ----

void ShopTest::AmountLimitFollowsMoneyStockAndTheStackRoomInBothModes() {
  struct Case {
    int money, base, stock, held, limit;
  };
  // The limit is the smallest of three: money / price, the stock unless it is -1, and the room up
  // to 99 pieces. With 97 held the room is 2, which beats 2000 / 450 = 4. A free item has no money
  // bound, and with unlimited stock it is held to 10 instead.
  const Case kCases[] = {
      {2000, 450, -1, 97, 2},  // money / price 4, room 2
      {1000, 300, -1, 95, 3},  // money / price 3, room 4
      {1000, 0, 3, 0, 3},      // free with stock 3
      {1000, 0, -1, 0, 10},    // free and unlimited
      {1000, 0, -1, 95, 4},    // then the room
      {1000, 100, 2, 0, 2},    // the stock
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.base);
    Bag() = ItemBagStruct{};
    if (c.held) AddToBag(kShopSword, c.held);
    Money() = c.money;
    Item(kShopSword).nPrice = c.base;
    Open({{kShopSword, 100, c.stock}});
    Choose(0);
    ASSERT_TRUE(TradeOpen());
    EXPECT_EQ(m_pShop->m_Request.nAmountLimit, c.limit);
    // The amount starts at 1 whatever the limit is.
    EXPECT_EQ(m_pShop->m_Request.nAmount, 1);
    m_pShop->CloseTradeMenu();
  }
  // Dearer than all the money: the trade dialog does not open.
  Money() = 10;
  Item(kShopSword).nPrice = 50;
  Open({{kShopSword, 100, -1}});
  Choose(0);
  EXPECT_FALSE(TradeOpen());
  // The refused row must leave the main dialog usable: it still takes the mouse.
  EXPECT_TRUE(m_pShop->m_pMainDialog->IsMouseInputEnabled());
}

void ShopTest::TypedDigitsShiftLeftAndEnterHoldsThemToTheLimit() {
  Item(kShopSword).nPrice = 100;
  Money() = 900;
  Open({{kShopSword, 100, -1}});
  Choose(0);
  ASSERT_TRUE(TradeOpen());
  FocusTrade("Input");
  // The amount starts at 1 and keeps its last two digits: 4 gives 14, 6 would give 146 and leaves
  // 46, Backspace drops the 6, and 7 gives 47. Typing may pass the limit; only Enter brings it
  // down, to 900 / 100 = 9.
  const struct {
    WPARAM key;
    int amount;
  } kSteps[] = {{'4', 14}, {'6', 46}, {VK_BACK, 4}, {'7', 47}, {VK_RETURN, 9}};
  for (const auto& s : kSteps) {
    SCOPED_TRACE(s.amount);
    Key(s.key);
    EXPECT_EQ(m_pShop->m_Request.nAmount, s.amount);
    EXPECT_EQ(Text(m_pShop->m_pTradeDialog, "Input", MENU_CONTROL_BUTTON, "Text"), std::to_string(s.amount));
  }
  // Worked out from the held amount: 9 * 100 = 900, which leaves nothing of the 900 money.
  EXPECT_EQ(Text(m_pShop->m_pTradeDialog, "Trading", MENU_CONTROL_STATIC, "CostValue"), "900");
  EXPECT_EQ(Text(m_pShop->m_pTradeDialog, "Trading", MENU_CONTROL_STATIC, "RemainValue"), "0");
}

// ---- The deal ----

void ShopTest::BuyingIntoAFullBagRefundsAllLowersNoStockAndShowsTheNotice() {
  // Written straight into the array, one piece per stack, to occupy every place. nCount has to be
  // set along with the stacks.
  for (int i = 0; i < kItemBagMaxStacks; ++i) Bag().Stacks[i] = Stack(1, 1);
  Bag().nCount = kItemBagMaxStacks;
  Item(kShopSword).nPrice = 100;
  Money() = 1000;
  Open({{kShopSword, 100, 5}});
  Choose(0);
  // Set directly instead of typed; 3 is below the stock of 5, so the deal is let through and fails
  // only for want of a place in the bag.
  m_pShop->m_Request.nAmount = 3;
  FocusTrade("Deal");
  Key(VK_RETURN);
  // The 300 for three swords must come back in full, and the stock stays at 5 since nothing was
  // handed over.
  EXPECT_EQ(Money(), 1000);
  EXPECT_EQ(m_Goods[0].nStock, 5);
  EXPECT_FALSE(TradeOpen());
  MenuGUIControl* pNotice = m_pShop->m_pMainDialog->FindControl("BagFull", MENU_CONTROL_STATIC);
  EXPECT_TRUE(pNotice->GetVisible());
  // The flag is already cleared while the notice is still visible, so the notice's visibility, not
  // the flag, tells whether it shows.
  EXPECT_EQ(m_pShop->m_bBagFull, 0);
}

void ShopTest::BuyingLowersMoneyAndStockAndSellingGivesMoneyForTheCountTaken() {
  Item(kShopSword).nPrice = 100;
  Money() = 1000;
  Open({{kShopSword, 100, 5}});
  Choose(0);
  m_pShop->m_Request.nAmount = 3;
  FocusTrade("Deal");
  Key(VK_RETURN);
  // Three swords at 100 turn 1000 into 700, and the stock falls from 5 to 2 in the array the shop
  // was given.
  EXPECT_EQ(Money(), 700);
  EXPECT_EQ(m_Goods[0].nStock, 2);
  EXPECT_EQ(ItemBagGetItemCount(&Bag(), kShopSword), 3);

  Bag() = ItemBagStruct{};
  AddToBag(kShopHelmet, 9);
  Item(kShopHelmet).nPrice = 250;
  Money() = 1000;
  // No goods are needed for selling: the list comes from the bag and the price from the item
  // record. The limit is then the 9 helmets held.
  Open({}, SHOP_MODE_SELL, TRADE_TAB_HEAD);
  Choose(0);
  ASSERT_TRUE(TradeOpen());
  EXPECT_EQ(m_pShop->m_Request.nAmountLimit, 9);
  m_pShop->m_Request.nAmount = 4;
  FocusTrade("Deal");
  Key(VK_RETURN);
  // Each helmet sells for 250 / 5 = 50, so four of them add 200.
  EXPECT_EQ(Money(), 1200);
  EXPECT_EQ(ItemBagGetItemCount(&Bag(), kShopHelmet), 5);
}

void ShopTest::ASaleNeverTakesTheMoneyAboveTheCap() {
  AddToBag(kShopHelmet, 9);
  Item(kShopHelmet).nPrice = 250;  // sells for 50
  Money() = 999900;
  Open({}, SHOP_MODE_SELL, TRADE_TAB_HEAD);
  Choose(0);
  // One helmet brings the money to 999950; a second would make it 1000000, which is over the cap.
  // So the limit is 1 although 9 are held.
  EXPECT_EQ(m_pShop->m_Request.nAmountLimit, 1);
  m_pShop->m_Request.nAmount = 2;
  FocusTrade("Deal");
  Key(VK_RETURN);
  EXPECT_EQ(Money(), 999900);  // 2 is above the limit: nothing happens
  m_pShop->m_Request.nAmount = 1;
  // The refused deal left the dialog open with the focus on its button, so a second Enter is
  // enough to try again.
  Key(VK_RETURN);
  EXPECT_EQ(Money(), 999950);
}

// ---- Roles ----

TEST_F(ShopTest, BuyAndEquipOffersTheRolesThatMayWearItAndCapsTheChoiceAtTheAmount) {
  AddRole(3);
  Item(kShopSword).nPrice = 10;
  // Bit 0 stands for role 1, so 0x7 lets roles 1 to 3 wear the sword.
  Item(kShopSword).nUsableMask = 0x7;
  Open({{kShopSword, 100, -1}});
  Choose(0);
  m_pShop->m_Request.nAmount = 2;
  FocusTrade("DealnEquip");
  Key(VK_RETURN);
  ASSERT_TRUE(RoleOpen());
  MenuGUI* pRoles = m_pShop->m_pRoleDialog;
  for (const char* b : {"Role1", "Role2", "Role3"}) EXPECT_TRUE(pRoles->FindControl(b, MENU_CONTROL_BUTTON)->GetVisible()) << b;
  EXPECT_FALSE(pRoles->FindControl("Role4", MENU_CONTROL_BUTTON)->GetVisible());
  // Two swords are being bought, so the third toggle must be refused: the chosen count stays at 2
  // and slot 2 stays unchosen. The item count shown is what is left to hand out, 2 - 2 = 0.
  for (int slot = 0; slot < 3; ++slot) m_pShop->ToggleRoleChoice(slot);
  EXPECT_EQ(m_pShop->m_nChosenCount, 2);
  EXPECT_EQ(m_pShop->m_nChosen[2], 0);
  EXPECT_EQ(Text(pRoles, "ItemData", MENU_CONTROL_STATIC, "ItemCount"), "0");
  pRoles->SetFocus("ChangeOK", MENU_CONTROL_BUTTON);
  Key(VK_RETURN);
  EXPECT_FALSE(RoleOpen());
  // Slot 0 of the equipment takes the weapon; the helmet tests use slot 1.
  EXPECT_EQ(Role(1)->GetRoleData()->Equipment[0].nItemId, kShopSword);
  EXPECT_EQ(Role(2)->GetRoleData()->Equipment[0].nItemId, kShopSword);
  EXPECT_EQ(Role(3)->GetRoleData()->Equipment[0].nItemId, 0);
  EXPECT_EQ(ItemBagGetItemCount(&Bag(), kShopSword), 0);
}

void ShopTest::OneRoleWearsTheItemAtOnceAndGivesBackWhatItWore() {
  Item(kShopHelmet).nPrice = 10;
  // Only role 1 may wear the helmet, so there is nothing to choose and the role dialog is skipped.
  // Item 32, worn until then, must end up in the bag.
  Item(kShopHelmet).nUsableMask = 0x1;
  Item(32).nUsableMask = 0x1;
  Role(1)->GetRoleData()->Equipment[1].nItemId = 32;
  Role(1)->GetRoleData()->Equipment[1].nCount = 1;
  Open({{kShopHelmet, 100, -1}}, SHOP_MODE_BUY, TRADE_TAB_HEAD);
  Choose(0);
  FocusTrade("DealnEquip");
  Key(VK_RETURN);
  EXPECT_FALSE(RoleOpen());
  EXPECT_EQ(Role(1)->GetRoleData()->Equipment[1].nItemId, kShopHelmet);
  EXPECT_EQ(ItemBagGetItemCount(&Bag(), 32), 1);
  EXPECT_EQ(ItemBagGetItemCount(&Bag(), kShopHelmet), 0);
}

void ShopTest::ARoleKeepsItsItemWhenTheBagCannotTakeIt() {
  Item(kShopHelmet).nPrice = 10;
  Item(kShopHelmet).nUsableMask = 0x1;
  Item(32).nUsableMask = 0x1;
  Role(1)->GetRoleData()->Equipment[1].nItemId = 32;
  Role(1)->GetRoleData()->Equipment[1].nCount = 1;
  // 799 stacks of something else: the helmet takes the last place.
  for (int i = 0; i < kItemBagMaxStacks - 1; ++i) Bag().Stacks[i] = Stack(1, 1);
  Bag().nCount = kItemBagMaxStacks - 1;
  Open({{kShopHelmet, 100, -1}}, SHOP_MODE_BUY, TRADE_TAB_HEAD);
  Choose(0);
  // Two are bought on purpose. When one is taken to be worn, the other still occupies the last
  // place, so item 32 has nowhere to go and the change must not happen. Both helmets stay in the
  // bag.
  m_pShop->m_Request.nAmount = 2;
  FocusTrade("DealnEquip");
  Key(VK_RETURN);
  EXPECT_EQ(Role(1)->GetRoleData()->Equipment[1].nItemId, 32);
  EXPECT_EQ(ItemBagGetItemCount(&Bag(), kShopHelmet), 2);
}

// ---- Detail panels ----

TEST_F(ShopTest, RolePanelsShowTheChangeOfWearingTheItem) {
  // The record is cleared first so that defence is its one effect; this is why the second effect
  // line must be hidden further down.
  Item(kShopHelmet) = ItemDataStruct{};
  std::strcpy(Item(kShopHelmet).szName, "Helm");
  Item(kShopHelmet).nType = 10;
  Item(kShopHelmet).nDefend = 15;
  Item(kShopHelmet).nUsableMask = 0x3;
  Item(28).nDefend = 9;
  Role(1)->GetRoleData()->Equipment[1].nItemId = 28;
  Open({{kShopHelmet, 100, -1}}, SHOP_MODE_BUY, TRADE_TAB_HEAD);
  List()->SelectItem(0);
  // With no stack passed, the item comes from the selected row, so the selection above has to be
  // made first.
  m_pShop->ShowItemDetails(nullptr, TRADE_TAB_HEAD);
  MenuGUI* pMain = m_pShop->m_pMainDialog;
  const MenuGUIElement* pLine1 = pMain->GetElement("Role1", MENU_CONTROL_STATIC, "Eff01_Value");
  const MenuGUIElement* pLine2 = pMain->GetElement("Role2", MENU_CONTROL_STATIC, "Eff01_Value");
  // Role 1 gives up item 28 with defence 9, so 15 - 9 = 6 is shown as a gain in text 927's format.
  // Role 2 wears nothing and gains all 15.
  EXPECT_EQ(std::string(pLine1->m_szText), "+6");
  EXPECT_EQ(pLine1->m_nTextID[0], 927);
  EXPECT_EQ(std::string(pLine2->m_szText), "+15");
  EXPECT_TRUE(pLine1->GetVisible());
  EXPECT_EQ(Text(pMain, "ItemData", MENU_CONTROL_STATIC, "Eff01_Value"), "+15");
  EXPECT_FALSE(pMain->GetElement("ItemData", MENU_CONTROL_STATIC, "Eff02_Value")->GetVisible());
  // A role that wears a better helmet sees a loss in text 928's format.
  Item(28).nDefend = 20;
  // The role panels are worked out anew on each call, so the changed record counts at once: 15 -
  // 20 = -5. The element pointers taken earlier stay in use.
  m_pShop->ShowItemDetails(nullptr, TRADE_TAB_HEAD);
  EXPECT_EQ(std::string(pLine1->m_szText), "-5");
  EXPECT_EQ(pLine1->m_nTextID[0], 928);
}

void ShopTest::MaxHPValueFollowsTheItemKind() {
  struct Case {
    int type, kind;
    const char* shown;
  };
  // The stored value is -45 in every case. Type 10 with kind 0 shows it with a plus, type 13 keeps
  // the minus, and kinds 53 and 5 keep it on type 10 too, with 53 adding a percent sign.
  const Case kCases[] = {{10, 0, "+45"}, {13, 0, "-45"}, {10, 53, "-45%"}, {10, 5, "-45"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.shown);
    ItemDataStruct& item = Item(kShopHelmet);
    item = ItemDataStruct{};
    std::strcpy(item.szName, "Cap");
    item.nType = c.type;
    item.nEffectKind = c.kind;
    item.nMaxHP = -45;
    ItemStackStruct stack = Stack(kShopHelmet, 1);
    Open({}, SHOP_MODE_SELL, TRADE_TAB_HEAD);
    // The stack is passed in directly, so neither a bag entry nor a selected row is needed.
    m_pShop->ShowItemDetails(&stack, TRADE_TAB_HEAD);
    EXPECT_EQ(Text(m_pShop->m_pMainDialog, "ItemData", MENU_CONTROL_STATIC, "Eff01_Value"), c.shown);
  }
}

void ShopTest::AStoneIsDrawnOnceAtItsFirstSocketAsWideAsItsCells() {
  ItemStackStruct stack = Stack(kShopSword, 1);
  // The stone's id stands in socket 4 alone; the -5 in sockets 5 and 6 marks them as covered by
  // that stone. The value 0x70 has bits 4, 5 and 6 set, the same three cells.
  stack.nSocket[4] = kShopStone;
  stack.nSocket[5] = -5;
  stack.nSocket[6] = -5;
  stack.nSocketValue[4] = 0x70;
  Item(kShopSword).nCellMask = 0xFF;
  Open({}, SHOP_MODE_SELL, TRADE_TAB_WEAPON);
  m_pShop->ShowItemDetails(&stack, TRADE_TAB_WEAPON);
  MenuGUIControl* pSoul = m_pShop->m_pMainDialog->FindControl("ItemSoul", MENU_CONTROL_STATIC);
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    // Sockets count from 0 and elements from 1, so the stone at socket 4 is drawn by Stone5.
    // Stone6 and Stone7 stay hidden, or it would appear again on the cells it covers.
    EXPECT_EQ(pSoul->GetElement(("Stone" + std::to_string(k + 1)).c_str())->GetVisible(), k == 4 ? 1 : 0);
  }
  // The frame of three cells in the stone's socket style.
  SocketFrameUVStruct uv{};
  // The expected rectangle comes from the game's own frame lookup for a width of 3, so the check
  // follows the stone's style and holds no fixed coordinates.
  GetSocketFrameUV(&uv, ::ItemRecord(kShopStone)->nSocketStyle, 3);
  const MenuGUIElement* pStone = pSoul->GetElement("Stone5");
  EXPECT_DOUBLE_EQ(pStone->m_StateRect[0][0], uv.dUFrom);
  EXPECT_DOUBLE_EQ(pStone->m_StateRect[0][2], uv.dUTo);
  // The picture of an empty cell is hidden under the stone and still shown at the free socket
  // before it.
  EXPECT_FALSE(pSoul->GetElement("Image5")->GetVisible());
  EXPECT_TRUE(pSoul->GetElement("Image4")->GetVisible());
}

void ShopTest::AListWithoutASelectedRowClearsTheDetailPanels() {
  Open({});
  // With no goods there is no row to select; the mouse move goes through the dispatch so that the
  // screen itself clears the panel.
  DispatchGameMessage(g_hMainWnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  EXPECT_FALSE(m_pShop->m_pMainDialog->FindControl("ItemData", MENU_CONTROL_STATIC)->GetVisible());
}

// ---- The screen in the game ----

void ShopTest::MoneyShowsRightAlignedDigitFrames() {
  Open({});
  // Frame 0 stands for an unused leading place and digit d uses frame d + 1. So 1205 gives 0, 0,
  // 2, 3, 1, 6, its inner zero showing as frame 1, and a sum of 0 still shows one digit.
  const struct {
    int money;
    int frames[6];
  } kCases[] = {{0, {0, 0, 0, 0, 0, 1}}, {999999, {10, 10, 10, 10, 10, 10}}, {1205, {0, 0, 2, 3, 1, 6}}};
  const char* kPlaces[6] = {"100000", "10000", "1000", "100", "10", "1"};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.money);
    m_pShop->ShowMoney(c.money);
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(m_pShop->m_pMainDialog->GetElement("Monney", MENU_CONTROL_STATIC, kPlaces[i])->m_nFrameShown, c.frames[i]);
  }
}

void ShopTest::ShopOneBuysByKeyboardAndEscReturnsToTheFormerMode() {
  ShopDataStruct shop{};
  const GoodsDataStruct* pFirst = g_pItemClass->GetShopData(1, &shop);
  ASSERT_NE(pFirst, nullptr);
  Money() = 1000;
  m_pShop->m_nShopMode = SHOP_MODE_BUY;
  m_pShop->m_nTypeTab = TRADE_TAB_WEAPON;
  g_GameState.GameMode = 2;
  // Uses the sample store's own goods instead of m_Goods, and game mode 2 is set just before so
  // that Escape has a known mode to return to.
  m_pShop->OpenTradeMenu(g_pItemClass->GetItemBuy()->GetGoods(0, 0), &shop);
  ASSERT_EQ(g_GameState.GameMode, GAME_MODE_SHOP);
  ASSERT_EQ(m_pShop->m_nListCount, 1);  // the sword
  for (int i = 0; i < 3; ++i) Frame();
  // From the tab to the list, onto its row, open the trade, raise the amount, deal.
  Key(VK_RETURN);
  Key(VK_DOWN);
  Key(VK_RETURN);
  ASSERT_TRUE(TradeOpen());
  FocusTrade("CountUp");
  Key(VK_RETURN);
  EXPECT_EQ(m_pShop->m_Request.nAmount, 2);
  // Frames are run so that the picture read next already shows the raised amount.
  for (int i = 0; i < 4; ++i) Frame();
  UINT width = 0;
  std::vector<DWORD> px = ReadScreen("shop_trade.png", &width);
  // Alpha is forced to opaque so that the comparison depends on colour alone. The height passed
  // below follows from the pixel count over the width.
  for (DWORD& c : px) c |= 0xFF000000;
  ExpectMatchesReference(KSGetWorldDevice(g_WorldID), px, WQ7_SHOP_REFERENCE_DIR "/shop_trade.png",
                         std::filesystem::current_path(), width, static_cast<UINT>(px.size() / width));
  FocusTrade("Deal");
  Key(VK_RETURN);
  EXPECT_EQ(Money(), 1000 - 2 * ::ItemRecord(kShopSword)->nPrice);
  // The money's hundreds digit is 6 after the deal, shown by frame 7, so the display was refreshed
  // and not just the sum.
  EXPECT_EQ(m_pShop->m_pMainDialog->GetElement("Monney", MENU_CONTROL_STATIC, "100")->m_nFrameShown, 1 + 6);
  Frame();
  m_pShop->m_pMainDialog->SetFocus("Type_Weapon", MENU_CONTROL_BUTTON);
  Key(VK_ESCAPE);
  EXPECT_EQ(g_GameState.GameMode, 2);
}

// ---- The tests (one game start each) ----

TEST_F(ShopTest, PricesAndListsFollowTheGoodsTheTabsAndTheMoney) {
  // An assertion that fails inside a section ends only that section, hence the check after each
  // one: without it the next would run on a half-made state. Reset puts back the bag, equipment
  // and money, while edited item records carry over.
  PricesTakeTheFirstGoodsEntryAndTruncate();
  if (HasFatalFailure()) return;
  Reset();
  BuyListLeavesOutSoldOutShowsUnlimitedAndDisablesWhatTheMoneyCannotPay();
  if (HasFatalFailure()) return;
  Reset();
  TypesSeventeenEighteenAndTwentyAreBoughtOnTabSixButNeverSold();
  if (HasFatalFailure()) return;
  Reset();
  TheListStopsAtEightHundredRows();
  if (HasFatalFailure()) return;
  Reset();
}

TEST_F(ShopTest, AmountLimitAndTypedAmount) {
  AmountLimitFollowsMoneyStockAndTheStackRoomInBothModes();
  if (HasFatalFailure()) return;
  Reset();
  TypedDigitsShiftLeftAndEnterHoldsThemToTheLimit();
  if (HasFatalFailure()) return;
  Reset();
}

TEST_F(ShopTest, DealsMoveMoneyBagAndStockWithinTheirLimits) {
  BuyingIntoAFullBagRefundsAllLowersNoStockAndShowsTheNotice();
  if (HasFatalFailure()) return;
  Reset();
  BuyingLowersMoneyAndStockAndSellingGivesMoneyForTheCountTaken();
  if (HasFatalFailure()) return;
  Reset();
  ASaleNeverTakesTheMoneyAboveTheCap();
  if (HasFatalFailure()) return;
  Reset();
}

// Both sections put item 32 on role 1 and differ only in the room left in the bag; the Reset
// between them strips the role and empties the bag.
TEST_F(ShopTest, OneRoleWearsTheItemAtOnceGivingBackWhatItWoreWhenTheBagHasRoom) {
  OneRoleWearsTheItemAtOnceAndGivesBackWhatItWore();
  if (HasFatalFailure()) return;
  Reset();
  ARoleKeepsItsItemWhenTheBagCannotTakeIt();
  if (HasFatalFailure()) return;
  Reset();
}

TEST_F(ShopTest, DetailValuesSocketsAndClearing) {
  MaxHPValueFollowsTheItemKind();
  if (HasFatalFailure()) return;
  Reset();
  AStoneIsDrawnOnceAtItsFirstSocketAsWideAsItsCells();
  if (HasFatalFailure()) return;
  Reset();
  AListWithoutASelectedRowClearsTheDetailPanels();
  if (HasFatalFailure()) return;
  Reset();
}

// The money section changes no item record, so the shop section after it still meets the sample
// prices that its reference picture and its final sum depend on.
TEST_F(ShopTest, MoneyDigitsAndShopOneBoughtByKeyboard) {
  MoneyShowsRightAlignedDigitFrames();
  if (HasFatalFailure()) return;
  Reset();
  ShopOneBuysByKeyboardAndEscReturnsToTheFormerMode();
  if (HasFatalFailure()) return;
  Reset();
}

// A pad attached before the game starts, so that the game's DirectInput finds it.
class ShopJoystickTest : public ShopTest {
 protected:
  void SetUp() override {
    // The number returned is kept to name this pad when the test presses its button.
    m_nStick = ScriptAddJoystick("Pad", 2, 8, 0);
    ShopTest::SetUp();
  }
  // The pad goes with the game: left attached, with a button held, it would be the first pad of
  // the next suite's game.
  void TearDown() override {
    // The game ends before the Win32 state is reset, so the pad is not taken from a game that is
    // still running.
    ShopTest::TearDown();
    ResetWin32ForTests();
  }
  int m_nStick = 0;
};

TEST_F(ShopJoystickTest, AButtonForEnterReachesTheListAsSpace) {
  // Both pointers are used below; the first also shows that the game found the pad attached before
  // its start.
  ASSERT_NE(g_pDirectJoystick, nullptr);
  ASSERT_NE(g_pDxJoyProcess, nullptr);
  Item(kShopSword).nPrice = 10;
  Open({{kShopSword, 100, -1}});
  // The row and the focus must be in place before the button is read, since the press acts on the
  // focused control.
  List()->SelectItem(0);
  m_pShop->m_pMainDialog->SetFocus("ItemList", MENU_CONTROL_LISTBOX);
  // Button 1 of the menu set stands for Enter; the list takes it as Space and opens the trade.
  // The frame's own steps are taken here (its mouse pass would move the list's selection).
  const JoyButtonEntry kMap[1] = {{0, 28}};
  g_pDxJoyProcess->SetMappingTable(2, 1, kMap);
  g_pDxJoyProcess->SetButtonMapping(3, 1);
  g_pDxJoyProcess->SetButtonMapping(2, 1);
  ScriptJoystickButton(m_nStick, 0, true);
  // The state is read first and ProcessJoystick then acts on it, so swapping the two would miss
  // the press. The button is left held, which is why TearDown has to clear it away.
  g_pDirectJoystick->ReadJoyState();
  m_pShop->ProcessJoystick();
  EXPECT_TRUE(TradeOpen());
}

}  // namespace
}  // namespace wq7::test
