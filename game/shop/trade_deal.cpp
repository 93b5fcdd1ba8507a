// The shop's trade and role dialogs: the three dialog states, the amount and its limit, the deal
// (money, bag, stock, refund), the choice of roles and the equipping, and their callbacks.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "base/sound/qk_sound.h"
#include "game/data/item_bag.h"
#include "game/data/item_class.h"
#include "game/data/role_data.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/gui/menu/menu_gui_list_box.h"
#include "game/shop/menu_trade.h"
#include "game/shop/trade_menu_helpers.h"

using namespace trade_menu;

namespace {

// Panel order, not party order: FillRoleDialog gives these buttons out to the roles that can wear
// the item, and m_nRoleSlotMap leads from a panel back to the party index.
constexpr const char* kRoleButtons[kTradeRolePanels] = {"Role1", "Role2", "Role3", "Role4", "Role5", "Role6"};
constexpr int kDealSound = 906;
constexpr int kEquipSound = 904;
constexpr int kTextBuy = 230, kTextSell = 231, kTextBuyAmount = 211, kTextSellAmount = 212;
constexpr int kTextBuyCost = 239, kTextSellCost = 60;

// Both ends count: types 1 and 10 are equipment, 0 and 11 are not.
bool IsEquipmentType(int nType) { return nType >= 1 && nType <= 10; }

// The first bag stack holding the item, or -1.
int FindBagStack(const ItemBagStruct* pBag, int nItemId) {
  // The scan stops at both the bag's own count and kItemBagMaxStacks, so a count that is too large
  // can't read past the array. Stacks with a count of zero are passed over even when their id
  // matches.
  if (!pBag) return -1;
  for (int i = 0; i < pBag->nCount && i < kItemBagMaxStacks; ++i)
    if (pBag->Stacks[i].nItemId == nItemId && pBag->Stacks[i].nCount > 0) return i;
  return -1;
}

bool WearsItem(const RoleManClass* pRole, int nItemId) { return pRole && pRole->FindEquippedItem(nItemId) != 0; }

// The item the role wears in the slot of the item's kind (0 for an empty slot).
int WornItemOfKind(RoleManClass* pRole, int nItemId) {
  // GetEquipSlotForItem counts slots from 1 and gives 0 for an item the role can't wear. Taking 1
  // off makes an index into Equipment, and both a null role and an unwearable item end up as -1,
  // which the next line turns into 0.
  const int nSlot = pRole ? pRole->GetEquipSlotForItem(nItemId) - 1 : -1;
  if (nSlot < 0 || nSlot >= kRoleEquipSlots) return 0;
  return pRole->GetRoleData()->Equipment[nSlot].nItemId;
}

}  // namespace

// Counts roles, not pieces: each of the ids 1 to 9 in the current group adds at most one. Without
// a group control or a group the result is 0.
int MenuTradeClass::CountWorn(int nItemId) const {
  RoleManGroupClass* pGroup = g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleManGroup() : nullptr;
  if (!pGroup) return 0;
  int nWorn = 0;
  for (int id = 1; id <= 9; ++id)
    if (WearsItem(pGroup->GetRoleManPtr(id), nItemId)) ++nWorn;
  return nWorn;
}

// Moves input between the three dialogs. The main dialog is not hidden here, it only loses
// keyboard and mouse, while the trade and role dialogs are shown in their own state alone.
// pRequest is read only for the trade and role states and is filled in place; a null one switches
// the dialogs without filling them.
void MenuTradeClass::SetTradeState(int nState, TradeRequest* pRequest) {
  if (m_pMainDialog) {
    m_pMainDialog->EnableKeyboardInput(nState == TRADE_STATE_LIST);
    m_pMainDialog->EnableMouseInput(nState == TRADE_STATE_LIST);
    // m_bRefocus is a one-time request: whichever state is entered next moves the cursor to its
    // default control and clears the flag. A Refresh without it leaves the cursor on the button
    // being used.
    if (nState == TRADE_STATE_LIST && m_bRefocus) {
      CursorTo(m_pMainDialog, "ItemList", MENU_CONTROL_LISTBOX);
      m_bRefocus = 0;
    }
  }
  if (m_pTradeDialog) {
    m_pTradeDialog->EnableKeyboardInput(nState == TRADE_STATE_TRADE);
    m_pTradeDialog->EnableMouseInput(nState == TRADE_STATE_TRADE);
    m_pTradeDialog->SetVisible(nState == TRADE_STATE_TRADE);
  }
  if (nState == TRADE_STATE_TRADE && pRequest && m_pTradeDialog) {
    // On false FillTradeDialog has already hidden the trade dialog and given input back to the
    // list, so the rest must not run. A pending m_bBagFull then waits for the next call.
    if (!FillTradeDialog(pRequest)) return;
  }
  if (m_pRoleDialog) {
    m_pRoleDialog->EnableKeyboardInput(nState == TRADE_STATE_ROLE);
    m_pRoleDialog->EnableMouseInput(nState == TRADE_STATE_ROLE);
    m_pRoleDialog->SetVisible(nState == TRADE_STATE_ROLE);
  }
  if (nState == TRADE_STATE_ROLE && pRequest && m_pRoleDialog) FillRoleDialog(pRequest);
  // ProcessDeal sets this flag and the next state change shows the notice once. Code that needs to
  // know about a full bag has to test the flag before calling SetTradeState, as OnDealnEquip does.
  if (m_bBagFull) {
    if (MenuGUIControl* p = m_pMainDialog ? m_pMainDialog->FindControl("BagFull", MENU_CONTROL_STATIC) : nullptr) {
      p->SetVisible(true);
      p->Hide();
    }
    m_bBagFull = 0;
  }
}

// Works out item, limit and cost from the list entry and the chosen amount, writes them back into
// the request, then shows them. Money, bag and stock stay as they are, so it can run again after
// each change of amount. False means the amount costs more than the party has and the dialog was
// closed again.
bool MenuTradeClass::FillTradeDialog(TradeRequest* pRequest) {
  MenuGUI* pTrade = m_pTradeDialog;
  if (m_bRefocus) {
    CursorTo(pTrade, "Deal", MENU_CONTROL_BUTTON);
    m_bRefocus = 0;
  }
  const std::int64_t nMoney = m_pMoney ? *m_pMoney : 0;
  int nPrice = 0, nHeld = 0;
  if (m_nShopMode == SHOP_MODE_BUY) {
    SetMainText(pTrade, "Pannel", MENU_CONTROL_STATIC, "TradeMode", kTextBuy);
    SetMainText(pTrade, "Deal", MENU_CONTROL_BUTTON, "Title", kTextBuy);
    SetMainText(pTrade, "Trading", MENU_CONTROL_STATIC, "AmountTitle", kTextBuyAmount);
    // For buying, the list entry is an index into the shop's goods; for selling, further down, it
    // is an index into the bag's stacks. An entry out of range gives an empty record instead of a
    // read past the table.
    const bool bEntry = m_pGoods && pRequest->nListEntry >= 0 && pRequest->nListEntry < m_ShopRecord.nGoodsCount;
    const GoodsDataStruct goods = bEntry ? m_pGoods[pRequest->nListEntry] : GoodsDataStruct{};
    pRequest->nItemId = goods.nItemId;
    nPrice = GetTradePrice(goods.nItemId, SHOP_MODE_BUY);
    // A free item can't be limited by money, and dividing by its price would fail. The stock is
    // the limit, or 10 when the stock is -1, which stands for unlimited.
    if (nPrice == 0) {
      pRequest->nAmountLimit = goods.nStock == -1 ? 10 : goods.nStock;
    } else {
      // The smaller of what the money buys and what is in stock. With 1000 money and a price of
      // 300 the money allows 3; a stock of 2 lowers that to 2, a stock of -1 leaves it at 3.
      std::int64_t nLimit = nMoney / nPrice;
      if (goods.nStock != -1 && goods.nStock < nLimit) nLimit = goods.nStock;
      pRequest->nAmountLimit = static_cast<std::int32_t>(nLimit);
    }
    // Multiplied in 64 bits so that the comparison with the money sees the true product; only the
    // stored copy is narrowed.
    const std::int64_t nCost = static_cast<std::int64_t>(pRequest->nAmount) * nPrice;
    pRequest->nCost = static_cast<std::int32_t>(nCost);
    if (nMoney - nCost < 0) {
      // Dearer than all the money: the list keeps input.
      pTrade->EnableKeyboardInput(false);
      pTrade->EnableMouseInput(false);
      pTrade->SetVisible(false);
      if (m_pMainDialog) {
        // SetTradeState turned the main dialog's input off before this ran, so it has to be turned
        // on again here, or no dialog would take input.
        m_pMainDialog->EnableKeyboardInput(true);
        m_pMainDialog->EnableMouseInput(true);
      }
      return false;
    }
    SetMainText(pTrade, "Trading", MENU_CONTROL_STATIC, "CostTitle", kTextBuyCost);
    const int nStack = FindBagStack(m_pBag, pRequest->nItemId);
    nHeld = nStack >= 0 ? m_pBag->Stacks[nStack].nCount : 0;
    // What the bag's stack already holds counts against the stack maximum, so a full stack brings
    // the limit to 0 whatever the money allows. Only the first matching stack is counted.
    pRequest->nAmountLimit = std::min(pRequest->nAmountLimit, kItemStackMaxCount - nHeld);
    SetControlVisible(pTrade, "DealnEquip", MENU_CONTROL_BUTTON, false);
    const ItemDataStruct* pItem = ItemRecord(pRequest->nItemId);
    if (pItem && IsEquipmentType(pItem->nType)) {
      for (int i = 0; i < m_nPartyRoleCount; ++i) {
        RoleManClass* pRole = m_pPartyRoles[i];
        // One role that can wear the item and does not wear it yet is enough to show the button.
        // FillRoleDialog picks its roles with the same two tests, so the two places must change
        // together.
        if (pRole && pRole->GetEquipSlotForItem(pRequest->nItemId) && !WearsItem(pRole, pRequest->nItemId)) {
          SetControlVisible(pTrade, "DealnEquip", MENU_CONTROL_BUTTON, true);
          break;
        }
      }
    }
  } else {
    SetMainText(pTrade, "Pannel", MENU_CONTROL_STATIC, "TradeMode", kTextSell);
    SetMainText(pTrade, "Deal", MENU_CONTROL_BUTTON, "Title", kTextSell);
    SetMainText(pTrade, "Trading", MENU_CONTROL_STATIC, "AmountTitle", kTextSellAmount);
    const bool bEntry = m_pBag && pRequest->nListEntry >= 0 && pRequest->nListEntry < kItemBagMaxStacks;
    const ItemStackStruct* pStack = bEntry ? &m_pBag->Stacks[pRequest->nListEntry] : nullptr;
    pRequest->nItemId = pStack ? pStack->nItemId : 0;
    nPrice = GetTradePrice(pRequest->nItemId, SHOP_MODE_SELL);
    nHeld = pStack ? pStack->nCount : 0;
    pRequest->nAmountLimit = nHeld;
    // Money stays within 999999: a sale never takes more than the money can hold.
    if (nPrice > 0) {
      // Whole pieces that fit under the cap. With 999900 money there is room for 99, so at a price
      // of 30 the limit is 3 (99 / 30). Money already above the cap counts as no room, and an item
      // with no price is limited only by the stack.
      const std::int64_t nRoom = std::max<std::int64_t>(0, kTradeMoneyCap - nMoney) / nPrice;
      if (nRoom < pRequest->nAmountLimit) pRequest->nAmountLimit = static_cast<std::int32_t>(nRoom);
    }
    pRequest->nCost = static_cast<std::int32_t>(static_cast<std::int64_t>(pRequest->nAmount) * nPrice);
    SetMainText(pTrade, "Trading", MENU_CONTROL_STATIC, "CostTitle", kTextSellCost);
    SetControlVisible(pTrade, "DealnEquip", MENU_CONTROL_BUTTON, false);
  }
  const std::int64_t nRemain = m_nShopMode == SHOP_MODE_BUY ? nMoney - pRequest->nCost : nMoney + pRequest->nCost;
  SetPlainText(pTrade, "Pannel", MENU_CONTROL_STATIC, "ItemName",
               g_pItemClass && ItemRecord(pRequest->nItemId) ? g_pItemClass->GetItemName(pRequest->nItemId) : "");
  pTrade->SetElementNumber("Pannel", MENU_CONTROL_STATIC, "ItemPrice", nPrice);
  pTrade->SetElementNumber("Trading", MENU_CONTROL_STATIC, "BagNumValue", nHeld);
  pTrade->SetElementNumber("Trading", MENU_CONTROL_STATIC, "EquipNumValue", CountWorn(pRequest->nItemId));
  // The two digits are set from the amount so that typing goes on from what is shown: 37 gives '3'
  // and '7'. The clamp keeps both within '0' to '9'; the request's own amount is not changed by
  // it.
  const int nAmount = std::clamp(pRequest->nAmount, 0, 99);
  m_cAmountDigits[0] = static_cast<char>('0' + nAmount / 10);
  m_cAmountDigits[1] = static_cast<char>('0' + nAmount % 10);
  pTrade->SetElementNumber("Input", MENU_CONTROL_BUTTON, "Text", pRequest->nAmount);
  pTrade->SetElementNumber("Trading", MENU_CONTROL_STATIC, "CostValue", pRequest->nCost);
  pTrade->SetElementNumber("Trading", MENU_CONTROL_STATIC, "RemainValue", static_cast<int>(nRemain));
  return true;
}

// Packs the roles that can wear the item and don't wear it yet into the first panels, in party
// order. If party roles 1 and 3 qualify, Role1 stands for index 1 and Role2 for index 3, so
// m_nRoleSlotMap starts 1, 3. With no candidate it returns to the list, with one it equips without
// asking.
void MenuTradeClass::FillRoleDialog(TradeRequest* pRequest) {
  MenuGUI* pRoles = m_pRoleDialog;
  if (m_bRefocus) {
    CursorTo(pRoles, "Role1", MENU_CONTROL_BUTTON);
    m_bRefocus = 0;
  }
  for (std::int32_t& n : m_nRoleSlotMap) n = 0;
  int n = 0;
  for (int i = 0; i < kTradeRolePanels && n < kTradeRolePanels; ++i) {
    MenuGUIControl* pButton = pRoles->FindControl(kRoleButtons[n], MENU_CONTROL_BUTTON);
    RoleManClass* pRole = i < m_nPartyRoleCount ? m_pPartyRoles[i] : nullptr;
    if (!pButton || !pRole || !pRole->GetEquipSlotForItem(pRequest->nItemId)) continue;
    if (WearsItem(pRole, pRequest->nItemId)) continue;
    // Indexed by party index like m_nChosen, not by panel. EquipChosenRoles reads it to decide
    // whether an old item has to come off first.
    m_nReplacedItem[i] = WornItemOfKind(pRole, pRequest->nItemId);
    pButton->SetVisible(true);
    // The lock is the mark of a chosen role: 0 here for not chosen, 1 once ToggleRoleChoice has
    // taken it.
    pButton->SetLock(0);
    if (MenuGUIElement* e = pButton->GetElement("Head")) e->SetImageFrame(pRole->GetManID());
    // n moves on only when a role is placed, so the filled panels have no gaps and the indices
    // rise. Party index 0 can therefore stand only in panel 0, and a zero in a later panel means
    // it is empty. HandleRoleSlot relies on this.
    m_nRoleSlotMap[n++] = i;
  }
  if (n == 0) {
    // This call is made from inside SetTradeState's own role step. It hides the role dialog again,
    // and the outer call does not touch that dialog after this method returns.
    SetTradeState(TRADE_STATE_LIST, nullptr);
    return;
  }
  if (n == 1) {
    m_nChosen[m_nRoleSlotMap[0]] = 1;
    EquipChosenRoles();
    SetTradeState(TRADE_STATE_LIST, nullptr);
    return;
  }
  for (int k = n; k < kTradeRolePanels; ++k) SetControlVisible(pRoles, kRoleButtons[k], MENU_CONTROL_BUTTON, false);
  SetPlainText(pRoles, "ItemData", MENU_CONTROL_STATIC, "ItemName",
               g_pItemClass && ItemRecord(pRequest->nItemId) ? g_pItemClass->GetItemName(pRequest->nItemId) : "");
  pRoles->SetElementNumber("ItemData", MENU_CONTROL_STATIC, "ItemCount", pRequest->nAmount);
}

// Carries out m_Request as it stands and checks neither amount nor cost. Callers must test the
// amount against the limit and call Refresh first, so that nCost belongs to the final amount.
void MenuTradeClass::ProcessDeal() {
  if (!m_pBag || !m_pMoney) return;
  TradeRequest& r = m_Request;
  if (m_nShopMode == SHOP_MODE_BUY) {
    *m_pMoney -= r.nCost;
    ItemStackStruct stack{};
    stack.nItemId = r.nItemId;
    stack.nCount = r.nAmount;
    // The return value is how many pieces went into the bag, which may be fewer than asked. Stock
    // and refund below are both based on it.
    const int nAdded = ItemBagAddItem(m_pBag, &stack);
    GoodsDataStruct* pGoods =
        m_pGoods && r.nListEntry >= 0 && r.nListEntry < m_ShopRecord.nGoodsCount ? &m_pGoods[r.nListEntry] : nullptr;
    // Only delivered pieces leave the stock, and an unlimited stock of -1 must not be counted
    // down.
    if (pGoods && pGoods->nStock != -1) pGoods->nStock -= nAdded;
    if (nAdded < r.nAmount) {
      // nCost is amount times unit price, so the division gives the unit price back exactly.
      // Asking for 5 at 20 takes 100; if 3 fit, 2 x 20 = 40 is returned.
      const int nUnit = r.nAmount > 0 ? r.nCost / r.nAmount : 0;
      *m_pMoney += (r.nAmount - nAdded) * nUnit;
      m_bBagFull = 1;
    }
    MakeBuyList();
  } else {
    *m_pMoney += r.nCost;
    // A result of 0 means nothing was taken from the bag, so the payment is withdrawn and the sell
    // list stays as it was.
    if (ItemBagLossItem(m_pBag, r.nItemId, r.nAmount) == 0)
      *m_pMoney -= r.nCost;
    else
      MakeSellList();
  }
  PlaySampleSound(kDealSound, 0);
  ShowMoney(*m_pMoney);
}

// Goes through the party in order and gives each chosen role one piece from the bag, stopping when
// no piece is left. A role that can't change its old item is skipped and keeps it. The choices and
// replaced items are cleared at the end even if nobody was equipped.
void MenuTradeClass::EquipChosenRoles() {
  const int nItemId = m_Request.nItemId;
  const ItemDataStruct* pBought = ItemRecord(nItemId);
  for (int i = 0; pBought && m_pBag && FindBagStack(m_pBag, nItemId) >= 0 && i < m_nPartyRoleCount; ++i) {
    RoleManClass* pRole = m_pPartyRoles[i];
    if (!m_nChosen[i] || !pRole) continue;
    // Looked up for each role: taking the last of a stack moves the stacks behind it.
    const int nStack = FindBagStack(m_pBag, nItemId);
    if (nStack < 0) break;
    const int nSlot = pRole->GetEquipSlotForItem(nItemId) - 1;
    if (nSlot < 0) continue;
    const ItemDataStruct* pReplaced = ItemRecord(m_nReplacedItem[i]);
    // Nothing to take off, either because the slot was empty or because its item is not equipment.
    // EquipItem gets a pointer into the bag, so it must run before ItemBagTakeStack, which can
    // move other stacks into that place.
    if (!pReplaced || !IsEquipmentType(pReplaced->nType)) {
      pRole->EquipItem(&m_pBag->Stacks[nStack], nSlot);
      ItemBagTakeStack(m_pBag, nStack, 1, nullptr);
    } else {
      // Role ids start at 1 and the mask's bits at 0: id 3 tests bit 2, the value 4. An id below 1
      // gives an empty bit, so the test fails and the role is skipped.
      const std::uint32_t dwBit = pRole->GetManID() >= 1 ? 1u << ((pRole->GetManID() - 1) & 31) : 0u;
      if (!(static_cast<std::uint32_t>(pReplaced->nUsableMask) & dwBit)) continue;
      // A bag that cannot take the old item leaves the role as it is, the new one in the bag.
      if (ItemBagGetAddableCount(m_pBag, m_nReplacedItem[i], 1) < 1) continue;
      ItemStackStruct old{};
      if (!pRole->UnEquipItem(nSlot, &old)) continue;
      pRole->EquipItem(&m_pBag->Stacks[nStack], nSlot);
      ItemBagTakeStack(m_pBag, nStack, 1, nullptr);
      // Makes sure at least one piece goes back to the bag when UnEquipItem leaves the count below
      // 1.
      if (old.nCount < 1) old.nCount = 1;
      ItemBagAddItem(m_pBag, &old);
    }
    ShowItemDetails(nullptr, m_nTypeTab);
    PlaySampleSound(kEquipSound, 0);
  }
  for (int i = 0; i < kTradeRoleWords; ++i) m_nChosen[i] = m_nReplacedItem[i] = 0;
  m_nChosenCount = 0;
}

// Flips the choice first and counts it, then flips it back if more roles are chosen than pieces
// were bought. With 2 bought and 2 chosen, a third makes 3, which is undone to 2. Giving up a
// choice lowers the count and so frees a piece for another role.
void MenuTradeClass::ToggleRoleChoice(int nSlot) {
  if (nSlot < 0 || nSlot >= kTradeRolePanels) return;
  const int i = m_nRoleSlotMap[nSlot];
  if (i < 0 || i >= kTradeRoleWords) return;
  m_nChosen[i] = !m_nChosen[i];
  m_nChosenCount += m_nChosen[i] ? 1 : -1;
  if (m_nChosenCount > m_Request.nAmount) {
    m_nChosen[i] = !m_nChosen[i];
    m_nChosenCount += m_nChosen[i] ? 1 : -1;
  }
  SetControlLock(m_pRoleDialog, kRoleButtons[nSlot], MENU_CONTROL_BUTTON, m_nChosen[i] ? 1 : 0);
  // Shows the pieces not yet assigned to a role, not the number bought.
  if (m_pRoleDialog)
    m_pRoleDialog->SetElementNumber("ItemData", MENU_CONTROL_STATIC, "ItemCount", m_Request.nAmount - m_nChosenCount);
}

// ---- Callback steps ----

void MenuTradeClass::BackToList() {
  // Must be set before the state change, since SetTradeState uses the flag to put the cursor on
  // the item list.
  m_bRefocus = 1;
  SetTradeState(TRADE_STATE_LIST, nullptr);
}

// Passes m_Request itself, so the limit and cost worked out by FillTradeDialog land where
// ProcessDeal reads them.
void MenuTradeClass::Refresh() { SetTradeState(TRADE_STATE_TRADE, &m_Request); }

// The inner max treats a negative limit as 0, which also keeps the bounds of std::clamp in order.
// The limit is the one from the last FillTradeDialog.
void MenuTradeClass::ClampAmount() { m_Request.nAmount = std::clamp(m_Request.nAmount, 0, std::max(0, m_Request.nAmountLimit)); }

// Updates only the amount and its own field. Limit, cost and remaining money keep their old values
// until a Refresh, and the typed amount may be above the limit until ClampAmount runs.
void MenuTradeClass::ShowAmount() {
  m_Request.nAmount = (m_cAmountDigits[0] - '0') * 10 + (m_cAmountDigits[1] - '0');
  if (m_pTradeDialog) m_pTradeDialog->SetElementNumber("Input", MENU_CONTROL_BUTTON, "Text", m_Request.nAmount);
}

// Digits shift in from the right and the older one drops out: with 12 shown, typing 5 gives 25.
void MenuTradeClass::TypeAmountDigit(char c) {
  m_cAmountDigits[0] = m_cAmountDigits[1];
  m_cAmountDigits[1] = c;
  ShowAmount();
}

void MenuTradeClass::OnInput(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) {
  auto* p = static_cast<MenuTradeClass*>(pUserData);
  if (!p) return;
  if (uMsg == WM_RBUTTONUP) {
    p->BackToList();
    return;
  }
  if (uMsg != WM_KEYUP && uMsg != WM_CHAR && uMsg != WM_SYSKEYUP) return;
  if (wParam >= '0' && wParam <= '9') {
    p->TypeAmountDigit(static_cast<char>(wParam));
  } else if (wParam == VK_BACK) {
    // Backspace shifts the other way and fills with zero: 25 becomes 02, then 00.
    p->m_cAmountDigits[1] = p->m_cAmountDigits[0];
    p->m_cAmountDigits[0] = '0';
    p->ShowAmount();
  } else if (wParam == VK_RETURN || wParam == VK_UP || wParam == VK_DOWN) {
    // Clamp before Refresh, so that the cost is worked out for an amount within the limit and an
    // over-typed amount does not close the dialog as too dear.
    p->ClampAmount();
    CursorTo(p->m_pTradeDialog, "Deal", MENU_CONTROL_BUTTON);
    p->Refresh();
  } else if (wParam == VK_ESCAPE) {
    p->BackToList();
    // Has to follow BackToList, whose state change moves the cursor to the item list and would
    // override an earlier move.
    p->FocusTab();
  }
}

namespace {

// The four amount buttons: their arrows and Up/Down to "Deal", back on right click or Esc.
bool AmountButtonKeys(MenuTradeClass* p, UINT uMsg, WPARAM wParam, const char* pszLeft, const char* pszRight) {
  if (IsKey(uMsg, wParam, VK_UP) || IsKey(uMsg, wParam, VK_DOWN)) {
    CursorTo(p->m_pTradeDialog, "Deal", MENU_CONTROL_BUTTON);
  } else if (IsKey(uMsg, wParam, VK_LEFT)) {
    CursorTo(p->m_pTradeDialog, pszLeft, MENU_CONTROL_BUTTON);
  } else if (IsKey(uMsg, wParam, VK_RIGHT)) {
    CursorTo(p->m_pTradeDialog, pszRight, MENU_CONTROL_BUTTON);
  } else {
    return false;
  }
  return true;
}

bool IsDealnEquipShown(MenuGUI* pTrade) {
  MenuGUIControl* p = pTrade ? pTrade->FindControl("DealnEquip", MENU_CONTROL_BUTTON) : nullptr;
  return p && p->GetVisible();
}

}  // namespace

void MenuTradeClass::OnCountDown(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) {
  auto* p = static_cast<MenuTradeClass*>(pUserData);
  if (!p) return;
  if (IsActivate(uMsg, wParam)) {
    if (p->m_Request.nAmount > 0) {
      --p->m_Request.nAmount;
      p->Refresh();
    }
  } else if (IsBack(uMsg, wParam)) {
    p->BackToList();
  } else {
    // The four amount buttons form a ring: MIN, CountDown, CountUp, MAX and back to MIN going
    // right, the reverse going left. Each callback names its own two neighbours, so a new button
    // means changing those on both sides.
    AmountButtonKeys(p, uMsg, wParam, "MIN", "CountUp");
  }
}

void MenuTradeClass::OnCountUp(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) {
  auto* p = static_cast<MenuTradeClass*>(pUserData);
  if (!p) return;
  if (IsActivate(uMsg, wParam)) {
    if (p->m_Request.nAmount < p->m_Request.nAmountLimit) {
      ++p->m_Request.nAmount;
      p->Refresh();
    }
  } else if (IsBack(uMsg, wParam)) {
    p->BackToList();
  } else {
    AmountButtonKeys(p, uMsg, wParam, "CountDown", "MAX");
  }
}

void MenuTradeClass::OnMin(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) {
  auto* p = static_cast<MenuTradeClass*>(pUserData);
  if (!p) return;
  if (IsActivate(uMsg, wParam)) {
    p->m_Request.nAmount = 0;
    p->Refresh();
  } else if (IsBack(uMsg, wParam)) {
    p->BackToList();
  } else {
    AmountButtonKeys(p, uMsg, wParam, "MAX", "CountDown");
  }
}

void MenuTradeClass::OnMax(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) {
  auto* p = static_cast<MenuTradeClass*>(pUserData);
  if (!p) return;
  if (IsActivate(uMsg, wParam)) {
    p->m_Request.nAmount = p->m_Request.nAmountLimit;
    p->Refresh();
  } else if (IsBack(uMsg, wParam)) {
    p->BackToList();
  } else {
    AmountButtonKeys(p, uMsg, wParam, "CountUp", "MIN");
  }
}

void MenuTradeClass::OnDeal(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) {
  auto* p = static_cast<MenuTradeClass*>(pUserData);
  if (!p) return;
  TradeRequest& r = p->m_Request;
  if (IsActivate(uMsg, wParam)) {
    // An amount of zero or above the limit is ignored and the dialog stays open.
    if (r.nAmount > 0 && r.nAmount <= r.nAmountLimit) {
      // Brings the cost up to date before money moves. Typing changes only the amount: 3 typed
      // after opening with 1 at a price of 50 would still carry a cost of 50 until this makes it
      // 150.
      p->Refresh();
      p->ProcessDeal();
      // Set after Refresh, which would otherwise use the flag up on the trade dialog and leave the
      // list without the cursor.
      p->m_bRefocus = 1;
      p->SetTradeState(TRADE_STATE_LIST, nullptr);
    }
  } else if (IsBack(uMsg, wParam)) {
    p->BackToList();
  } else if (IsKey(uMsg, wParam, VK_UP) || IsKey(uMsg, wParam, VK_DOWN)) {
    CursorTo(p->m_pTradeDialog, "CountUp", MENU_CONTROL_BUTTON);
  } else if (IsKey(uMsg, wParam, VK_LEFT)) {
    CursorTo(p->m_pTradeDialog, IsDealnEquipShown(p->m_pTradeDialog) ? "DealnEquip" : "Cancel", MENU_CONTROL_BUTTON);
  } else if (IsKey(uMsg, wParam, VK_RIGHT)) {
    CursorTo(p->m_pTradeDialog, "Cancel", MENU_CONTROL_BUTTON);
  } else if (uMsg == WM_MOUSEMOVE) {
    // Pointing at the button corrects a typed amount to the limit and updates the cost before a
    // click arrives.
    p->ClampAmount();
    p->Refresh();
  }
}

void MenuTradeClass::OnCancel(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) {
  auto* p = static_cast<MenuTradeClass*>(pUserData);
  if (!p) return;
  if (IsActivate(uMsg, wParam) || IsBack(uMsg, wParam)) {
    p->BackToList();
  } else if (IsKey(uMsg, wParam, VK_UP) || IsKey(uMsg, wParam, VK_DOWN)) {
    CursorTo(p->m_pTradeDialog, "CountUp", MENU_CONTROL_BUTTON);
  } else if (IsKey(uMsg, wParam, VK_LEFT)) {
    CursorTo(p->m_pTradeDialog, "Deal", MENU_CONTROL_BUTTON);
  } else if (IsKey(uMsg, wParam, VK_RIGHT)) {
    // DealnEquip is skipped while it is hidden, so the cursor can't land on a button that is not
    // shown. OnDeal makes the same test for its left arrow.
    CursorTo(p->m_pTradeDialog, IsDealnEquipShown(p->m_pTradeDialog) ? "DealnEquip" : "Deal", MENU_CONTROL_BUTTON);
  }
}

void MenuTradeClass::OnDealnEquip(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) {
  auto* p = static_cast<MenuTradeClass*>(pUserData);
  if (!p) return;
  TradeRequest& r = p->m_Request;
  if (IsActivate(uMsg, wParam)) {
    // Unlike OnDeal, an amount outside the limit closes the trade dialog and returns to the list.
    if (r.nAmount <= 0 || r.nAmount > r.nAmountLimit) {
      p->BackToList();
      return;
    }
    p->Refresh();
    p->ProcessDeal();
    const ItemDataStruct* pItem = ItemRecord(r.nItemId);
    // Tested before the state change, which clears the flag. When the bag could not take every
    // piece, choosing roles is skipped and the list shows the notice.
    if (p->m_bBagFull) {
      p->m_bRefocus = 1;
      p->SetTradeState(TRADE_STATE_LIST, nullptr);
    } else if (pItem && IsEquipmentType(pItem->nType)) {
      // Old choices must go before the role state is entered, because with a single candidate
      // FillRoleDialog equips at once and would also act on leftover entries.
      for (std::int32_t& n : p->m_nChosen) n = 0;
      p->m_nChosenCount = 0;
      p->m_bRefocus = 1;
      p->SetTradeState(TRADE_STATE_ROLE, &r);
    }
  } else if (IsBack(uMsg, wParam)) {
    p->BackToList();
  } else if (IsKey(uMsg, wParam, VK_UP) || IsKey(uMsg, wParam, VK_DOWN)) {
    CursorTo(p->m_pTradeDialog, "CountUp", MENU_CONTROL_BUTTON);
  } else if (IsKey(uMsg, wParam, VK_LEFT)) {
    CursorTo(p->m_pTradeDialog, "Cancel", MENU_CONTROL_BUTTON);
  } else if (IsKey(uMsg, wParam, VK_RIGHT)) {
    CursorTo(p->m_pTradeDialog, "Deal", MENU_CONTROL_BUTTON);
  } else if (uMsg == WM_MOUSEMOVE) {
    p->ClampAmount();
    p->Refresh();
  }
}

void MenuTradeClass::OnChangeOK(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) {
  auto* p = static_cast<MenuTradeClass*>(pUserData);
  if (!p) return;
  if (IsActivate(uMsg, wParam)) {
    // The deal is already done at this point. Going back without confirming skips only the
    // equipping; the bought pieces stay in the bag.
    if (p->m_Request.nAmount > 0) p->EquipChosenRoles();
    p->BackToList();
  } else if (IsBack(uMsg, wParam)) {
    p->BackToList();
  } else if (IsKey(uMsg, wParam, VK_UP) || IsKey(uMsg, wParam, VK_DOWN)) {
    CursorTo(p->m_pRoleDialog, "Role1", MENU_CONTROL_BUTTON);
  }
}

void MenuTradeClass::HandleRoleSlot(int nSlot, UINT uMsg, WPARAM wParam) {
  if (IsActivate(uMsg, wParam)) {
    ToggleRoleChoice(nSlot);
  } else if (IsBack(uMsg, wParam)) {
    BackToList();
  } else if (IsKey(uMsg, wParam, VK_UP) || IsKey(uMsg, wParam, VK_DOWN)) {
    CursorTo(m_pRoleDialog, "ChangeOK", MENU_CONTROL_BUTTON);
  } else if (IsKey(uMsg, wParam, VK_RIGHT)) {
    // A zero in the next panel's map entry means it is empty, because party index 0 can only be in
    // panel 0. The cursor then wraps to Role1.
    const bool bNext = nSlot < kTradeRolePanels - 1 && m_nRoleSlotMap[nSlot + 1] != 0;
    CursorTo(m_pRoleDialog, kRoleButtons[bNext ? nSlot + 1 : 0], MENU_CONTROL_BUTTON);
  } else if (IsKey(uMsg, wParam, VK_LEFT)) {
    if (nSlot >= 1) {
      CursorTo(m_pRoleDialog, kRoleButtons[nSlot - 1], MENU_CONTROL_BUTTON);
      return;
    }
    // Left from the first panel wraps to the last filled one, found by going down past the zero
    // entries. With a party of 4 and a map of 1, 3, 0, 0 it passes panels 3 and 2 and stops at 1,
    // which is Role2. If no later panel is filled the cursor stays.
    for (int s = std::min(m_nPartyRoleCount, kTradeRolePanels) - 1; s >= 1; --s) {
      if (m_nRoleSlotMap[s] != 0) {
        CursorTo(m_pRoleDialog, kRoleButtons[s], MENU_CONTROL_BUTTON);
        return;
      }
    }
  }
}
