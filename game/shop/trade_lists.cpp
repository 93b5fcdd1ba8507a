// The shop's unit prices, the buy and sell lists by type tab, and the main dialog's callbacks.
#include <cstdint>
#include <cstdio>

#include "game/data/item_bag.h"
#include "game/data/item_class.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/gui/menu/menu_gui_button.h"
#include "game/gui/menu/menu_gui_list_box.h"
#include "game/gui/menu/menu_gui_static.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "game/shop/menu_trade.h"
#include "game/shop/trade_menu_helpers.h"

using namespace trade_menu;

namespace {

// Builds the shop's item list for the current mode and type tab, and turns mouse and key messages
// into moves between mode buttons, tabs and list. A rebuild records for each listed item where it
// came from, an index into the goods when buying and into the bag when selling. Details and the
// trade request reach the selected item through that table, so an entry has a meaning only
// together with the current mode. A change of mode or tab therefore has to be followed by a
// rebuild before the selection is used.
constexpr const char* kTabButtons[kTradeTabCount] = {"Type_Weapon", "Type_Head", "Type_Armor", "Type_Boot",
                                                     "Type_Wear",   "Type_Soul", "Type_Use",   "Type_Dark"};
constexpr int kSellPercent = 20;

// A copy of the list's row template in the same dialog (the list box then owns it).
MenuGUIControl* CloneRow(MenuGUIControl* pTemplate) {
  if (auto* pStatic = dynamic_cast<MenuGUIStatic*>(pTemplate)) return pStatic->Clone();
  if (auto* pButton = dynamic_cast<MenuGUIButton*>(pTemplate)) return pButton->Clone();
  return nullptr;
}

void SetRowText(MenuGUIControl* pRow, const char* pszElement, const char* pszText) {
  SetPlainText(pRow->GetElement(pszElement), pszText);
}

}  // namespace

// Maps a tab to the item types it lists. Types without a case, such as 15 and 16, belong to no tab
// and so reach neither list. The mode matters for the use tab alone: type 17 passes with
// SHOP_MODE_BUY and fails with SHOP_MODE_SELL.
bool IsTradeTabType(int nTab, int nType, int nMode) {
  switch (nTab) {
    case TRADE_TAB_WEAPON: return nType >= 1 && nType <= 6;
    case TRADE_TAB_HEAD: return nType == 10;
    case TRADE_TAB_ARMOR: return nType == 7;
    case TRADE_TAB_BOOT: return nType == 8;
    case TRADE_TAB_WEAR: return nType == 9;
    case TRADE_TAB_SOUL: return nType == 11;
    case TRADE_TAB_USE:
      // Types 17, 18 and 20 are bought here but never offered for sale.
      if (nType == 12 || nType == 14 || nType == 19 || nType == 21) return true;
      return nMode == SHOP_MODE_BUY && (nType == 17 || nType == 18 || nType == 20);
    case TRADE_TAB_DARK: return nType == 13;
    default: return false;
  }
}

// The price of one unit. Buying uses the percentage of the first goods entry with this id, selling
// a flat 20. A record price of 250 at 120 percent costs 300 and sells for 50; the division drops
// the fraction, so 99 sells for 19. Unknown items, goods not on offer and other modes give 0.
int MenuTradeClass::GetTradePrice(int nItemId, int nMode) const {
  const ItemDataStruct* pItem = ItemRecord(nItemId);
  if (!pItem) return 0;
  // Widened so that a large price and percentage cannot overflow; the result is cut to 32 bits.
  const auto percentOf = [pItem](std::int64_t nPercent) {
    return static_cast<int>(static_cast<std::int64_t>(pItem->nPrice) * nPercent / 100);
  };
  if (nMode == SHOP_MODE_BUY) {
    for (int i = 0; m_pGoods && i < m_ShopRecord.nGoodsCount; ++i)
      if (m_pGoods[i].nItemId == nItemId) return percentOf(m_pGoods[i].nPercent);
    return 0;
  }
  if (nMode == SHOP_MODE_SELL) return percentOf(kSellPercent);
  return 0;
}

MenuGUIControl* MenuTradeClass::TabButton(int nTab) const {
  if (!m_pCurrentDialog || nTab < 0 || nTab >= kTradeTabCount) return nullptr;
  return m_pCurrentDialog->FindControl(kTabButtons[nTab], MENU_CONTROL_BUTTON);
}

void MenuTradeClass::FocusTab() {
  if (m_nTypeTab >= 0 && m_nTypeTab < kTradeTabCount)
    CursorTo(m_pCurrentDialog, kTabButtons[m_nTypeTab], MENU_CONTROL_BUTTON);
}

void MenuTradeClass::RebuildList() {
  if (m_nShopMode == SHOP_MODE_SELL)
    MakeSellList();
  else
    MakeBuyList();
}

void MenuTradeClass::MakeBuyList() {
  m_nShopMode = SHOP_MODE_BUY;
  SetControlLock(m_pCurrentDialog, "Sell", MENU_CONTROL_BUTTON, 0);
  SetControlLock(m_pCurrentDialog, "Buy", MENU_CONTROL_BUTTON, 1);
  if (m_pCurrentDialog) {
    m_pCurrentDialog->ShowElement("ItemList", MENU_CONTROL_LISTBOX, "BuyCount", 1);
    m_pCurrentDialog->ShowElement("ItemList", MENU_CONTROL_LISTBOX, "SellCount", 0);
  }
  // Cleared before the early returns below, so a build that stops there leaves an empty table
  // instead of the entries of the previous list.
  m_nListCount = 0;
  for (std::int32_t& n : m_nListEntries) n = 0;
  RoleManGroupClass* pGroup = g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleManGroup() : nullptr;
  if (!pGroup) return;
  m_pBag = pGroup->GetPlayerGroupItem();
  auto* pList =
      static_cast<MenuGUIListBox*>(m_pCurrentDialog ? m_pCurrentDialog->FindControl("ItemList", MENU_CONTROL_LISTBOX)
                                                    : nullptr);
  if (!pList) return;
  pList->RemoveAllItems();
  MenuGUIControl* pTemplate = pList->GetRowControl();
  for (int t = 0; t < kTradeTabCount; ++t)
    if (MenuGUIControl* p = TabButton(t)) p->SetLock(t == m_nTypeTab);
  const int nMoney = m_pMoney ? *m_pMoney : 0;
  for (int i = 0; m_pGoods && i < m_ShopRecord.nGoodsCount && m_nListCount < kTradeListRows; ++i) {
    const GoodsDataStruct& goods = m_pGoods[i];
    const ItemDataStruct* pItem = ItemRecord(goods.nItemId);
    // Stock 0 means sold out and is skipped. A negative stock passes and is listed with "-" in
    // place of a count.
    if (!pItem || goods.nItemId == 0 || goods.nStock == 0 || !IsTradeTabType(m_nTypeTab, pItem->nType, SHOP_MODE_BUY))
      continue;
    // If goods 0 and 2 fit the tab and goods 1 does not, the table becomes 0, 2, and the second
    // row leads to goods 2.
    m_nListEntries[m_nListCount++] = i;
    MenuGUIControl* pRow = pTemplate ? CloneRow(pTemplate) : nullptr;
    if (!pRow) continue;
    const int nPrice = GetTradePrice(goods.nItemId, SHOP_MODE_BUY);
    char szText[16];
    SetRowText(pRow, "ItemTitle", g_pItemClass->GetItemName(goods.nItemId));
    std::snprintf(szText, sizeof szText, "%d", nPrice);
    SetRowText(pRow, "ItemPrice", szText);
    if (goods.nStock > 0)
      std::snprintf(szText, sizeof szText, "%d", goods.nStock);
    else
      std::snprintf(szText, sizeof szText, "-");
    SetRowText(pRow, "ItemCount", szText);
    // A row is enabled when the money covers one unit. Without a money pointer the sum counts as
    // 0, which disables each row with a price above 0.
    pRow->SetEnabled(nMoney >= nPrice);
    // The list box owns the row once it is added. After a failure it still belongs to this method
    // and would leak if it were not deleted.
    if (FAILED(pList->AddItem(pRow))) GUIDelete(pRow);
  }
}

void MenuTradeClass::MakeSellList() {
  m_nShopMode = SHOP_MODE_SELL;
  SetControlLock(m_pCurrentDialog, "Buy", MENU_CONTROL_BUTTON, 0);
  SetControlLock(m_pCurrentDialog, "Sell", MENU_CONTROL_BUTTON, 1);
  if (m_pCurrentDialog) {
    m_pCurrentDialog->ShowElement("ItemList", MENU_CONTROL_LISTBOX, "SellCount", 1);
    m_pCurrentDialog->ShowElement("ItemList", MENU_CONTROL_LISTBOX, "BuyCount", 0);
  }
  m_nListCount = 0;
  for (std::int32_t& n : m_nListEntries) n = 0;
  RoleManGroupClass* pGroup = g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleManGroup() : nullptr;
  if (!pGroup) return;
  m_pBag = pGroup->GetPlayerGroupItem();
  auto* pList =
      static_cast<MenuGUIListBox*>(m_pCurrentDialog ? m_pCurrentDialog->FindControl("ItemList", MENU_CONTROL_LISTBOX)
                                                    : nullptr);
  if (!pList) return;
  pList->RemoveAllItems();
  MenuGUIControl* pTemplate = pList->GetRowControl();
  for (int t = 0; t < kTradeTabCount; ++t)
    if (MenuGUIControl* p = TabButton(t)) p->SetLock(t == m_nTypeTab);
  const int nStacks = m_pBag ? m_pBag->nCount : 0;
  // The bag's own count is also held against the fixed size of its array, so a count that is too
  // large cannot read past the stacks.
  for (int i = 0; i < nStacks && i < kItemBagMaxStacks && m_nListCount < kTradeListRows; ++i) {
    const ItemStackStruct& stack = m_pBag->Stacks[i];
    const ItemDataStruct* pItem = ItemRecord(stack.nItemId);
    if (!pItem || stack.nItemId == 0 || stack.nCount == 0 || !IsTradeTabType(m_nTypeTab, pItem->nType, SHOP_MODE_SELL))
      continue;
    // Here the entry is the index of a bag stack. It goes stale when stacks move in the bag, until
    // the next rebuild.
    m_nListEntries[m_nListCount++] = i;
    MenuGUIControl* pRow = pTemplate ? CloneRow(pTemplate) : nullptr;
    if (!pRow) continue;
    char szText[16];
    SetRowText(pRow, "ItemTitle", g_pItemClass->GetItemName(stack.nItemId));
    std::snprintf(szText, sizeof szText, "%d", GetTradePrice(stack.nItemId, SHOP_MODE_SELL));
    SetRowText(pRow, "ItemPrice", szText);
    std::snprintf(szText, sizeof szText, "%d", stack.nCount);
    SetRowText(pRow, "ItemCount", szText);
    pRow->SetEnabled(true);
    if (FAILED(pList->AddItem(pRow))) GUIDelete(pRow);
  }
}

// ---- The main dialog's callbacks ----

void MenuTradeClass::OnBuyButton(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) {
  // Left and right walk a ring of CLOSE, Buy and Sell that is spread over the three button
  // callbacks, so a further button has to be linked in at both neighbours. Up and down both lead
  // to the current tab.
  auto* p = static_cast<MenuTradeClass*>(pUserData);
  if (!p) return;
  if (IsActivate(uMsg, wParam))
    p->MakeBuyList();
  else if (IsKey(uMsg, wParam, VK_ESCAPE))
    p->CloseTradeMenu();
  else if (IsKey(uMsg, wParam, VK_UP) || IsKey(uMsg, wParam, VK_DOWN))
    p->FocusTab();
  else if (IsKey(uMsg, wParam, VK_LEFT))
    CursorTo(p->m_pCurrentDialog, "CLOSE", MENU_CONTROL_BUTTON);
  else if (IsKey(uMsg, wParam, VK_RIGHT))
    CursorTo(p->m_pCurrentDialog, "Sell", MENU_CONTROL_BUTTON);
}

void MenuTradeClass::OnSellButton(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) {
  auto* p = static_cast<MenuTradeClass*>(pUserData);
  if (!p) return;
  if (IsActivate(uMsg, wParam))
    p->MakeSellList();
  else if (IsKey(uMsg, wParam, VK_ESCAPE))
    p->CloseTradeMenu();
  else if (IsKey(uMsg, wParam, VK_UP) || IsKey(uMsg, wParam, VK_DOWN))
    p->FocusTab();
  else if (IsKey(uMsg, wParam, VK_LEFT))
    CursorTo(p->m_pCurrentDialog, "Buy", MENU_CONTROL_BUTTON);
  else if (IsKey(uMsg, wParam, VK_RIGHT))
    CursorTo(p->m_pCurrentDialog, "CLOSE", MENU_CONTROL_BUTTON);
}

void MenuTradeClass::OnCloseButton(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) {
  auto* p = static_cast<MenuTradeClass*>(pUserData);
  if (!p) return;
  if (IsActivate(uMsg, wParam) || IsKey(uMsg, wParam, VK_ESCAPE))
    p->CloseTradeMenu();
  else if (IsKey(uMsg, wParam, VK_UP) || IsKey(uMsg, wParam, VK_DOWN))
    p->FocusTab();
  else if (IsKey(uMsg, wParam, VK_LEFT))
    CursorTo(p->m_pCurrentDialog, "Sell", MENU_CONTROL_BUTTON);
  else if (IsKey(uMsg, wParam, VK_RIGHT))
    CursorTo(p->m_pCurrentDialog, "Buy", MENU_CONTROL_BUTTON);
}

void MenuTradeClass::HandleTypeTab(int nTab, UINT uMsg, WPARAM wParam) {
  if (IsClick(uMsg)) {
    m_nTypeTab = nTab;
    RebuildList();
  } else if (IsBack(uMsg, wParam)) {
    CloseTradeMenu();
  } else if (IsKey(uMsg, wParam, VK_UP)) {
    // Goes to the button of the mode not in use, because the rebuild has locked the other one.
    CursorTo(m_pCurrentDialog, m_nShopMode == SHOP_MODE_BUY ? "Sell" : "Buy", MENU_CONTROL_BUTTON);
  } else if (IsKey(uMsg, wParam, VK_RETURN) || IsKey(uMsg, wParam, VK_SPACE) || IsKey(uMsg, wParam, VK_DOWN)) {
    if (m_nListCount >= 1) CursorTo(m_pCurrentDialog, "ItemList", MENU_CONTROL_LISTBOX);
  } else if (IsKey(uMsg, wParam, VK_LEFT) || IsKey(uMsg, wParam, VK_RIGHT)) {
    // Steps one tab with wrap-around. Adding kTradeTabCount - 1 goes back without a negative
    // remainder: with eight tabs, left from 0 gives 7 % 8 = 7, and right from 7 gives 8 % 8 = 0.
    m_nTypeTab = (nTab + (wParam == VK_LEFT ? kTradeTabCount - 1 : 1)) % kTradeTabCount;
    FocusTab();
    RebuildList();
  }
}

int MenuTradeClass::SelectedListEntry() const {
  auto* pList =
      static_cast<MenuGUIListBox*>(m_pCurrentDialog ? m_pCurrentDialog->FindControl("ItemList", MENU_CONTROL_LISTBOX)
                                                    : nullptr);
  const int nRow = pList ? pList->GetSelectedIndex() : -1;
  // The first test also catches a missing list box, so pList is not null by the time GetSize is
  // reached. Callers take -1 as no selection.
  if (nRow < 0 || nRow >= m_nListCount || nRow >= pList->GetSize()) return -1;
  return m_nListEntries[nRow];
}

void MenuTradeClass::OpenTradeOnSelectedRow() {
  const int nEntry = SelectedListEntry();
  if (nEntry < 0) return;
  // The whole request is reset first, so nothing from an earlier trade is carried into this one,
  // which starts at one unit.
  m_Request = TradeRequest{};
  m_Request.nAmount = 1;
  m_Request.nListEntry = nEntry;
  m_bRefocus = 1;
  SetTradeState(TRADE_STATE_TRADE, &m_Request);
}

// When buying, the null stack makes ShowItemDetails look up the goods entry by itself. When
// selling, the real stack is passed, so the stones in its sockets can be drawn.
void MenuTradeClass::ShowSelectedRowDetails() {
  const int nEntry = SelectedListEntry();
  if (nEntry < 0) return;
  if (m_nShopMode == SHOP_MODE_BUY)
    ShowItemDetails(nullptr, m_nTypeTab);
  else if (m_pBag && nEntry < kItemBagMaxStacks)
    ShowItemDetails(&m_pBag->Stacks[nEntry], m_nTypeTab);
}

void MenuTradeClass::OnItemList(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) {
  auto* p = static_cast<MenuTradeClass*>(pUserData);
  if (!p) return;
  // The list reacts to the press of the left button, while the mode buttons and tabs wait for its
  // release.
  if (uMsg == WM_LBUTTONDOWN || IsKey(uMsg, wParam, VK_RETURN) || IsKey(uMsg, wParam, VK_SPACE)) {
    if (p->m_nListCount > 0) p->OpenTradeOnSelectedRow();
  } else if (IsRightClick(uMsg)) {
    p->CloseTradeMenu();
  } else if (uMsg == WM_MOUSEMOVE || uMsg == WM_MOUSEWHEEL) {
    if (p->m_nListCount > 0) p->ShowSelectedRowDetails();
  } else if (uMsg == WM_KEYDOWN && (wParam == VK_PRIOR || wParam == VK_NEXT || wParam == VK_UP || wParam == VK_DOWN)) {
    // These keys are handled on key-down, so the details keep following the selection while a key
    // is held and repeats.
    p->ShowSelectedRowDetails();
    CursorTo(p->m_pCurrentDialog, "ItemList", MENU_CONTROL_LISTBOX);
  } else if (IsKey(uMsg, wParam, VK_ESCAPE)) {
    // Escape leads back to the tab here; closing the shop takes another one there.
    p->FocusTab();
  } else if (IsKey(uMsg, wParam, VK_RIGHT) || IsKey(uMsg, wParam, VK_LEFT)) {
    p->m_nTypeTab = (p->m_nTypeTab + (wParam == VK_LEFT ? kTradeTabCount - 1 : 1)) % kTradeTabCount;
    CursorTo(p->m_pCurrentDialog, "ItemList", MENU_CONTROL_LISTBOX);
    p->RebuildList();
  }
}
