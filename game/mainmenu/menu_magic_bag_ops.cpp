// The item bag page's two operations on a list row (destroy into spirit value, compound by a
// workshop recipe) for worn items, set soul stones and bag stacks, and the gain panel that
// reports them.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "base/sound/qk_sound.h"
#include "game/core/gui_mouse.h"
#include "game/data/item_bag.h"
#include "game/data/item_cells.h"
#include "game/data/item_class.h"
#include "game/data/role_data.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/gui/menu/menu_gui.h"
#include "game/mainmenu/carry_page_helpers.h"
#include "game/mainmenu/menu_magic_bag.h"
#include "game/workshop/working_house_data.h"

using namespace carry_page;

namespace {

constexpr int kMagicBagOpSound = 88;
constexpr int kMagicBagDestroyText = 772;
constexpr int kMagicBagGainText = 60;
// Recipe words: the result item and the units one compounded unit gives.
constexpr int kMagicBagRecipeResult = 25;
constexpr int kMagicBagRecipeResultCount = 26;

RoleManGroupClass* MagicBagOpGroup() {
  return g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleManGroup() : nullptr;
}

// Adds n units of the item to the bag in one stack record; the number the bag took.
int MagicBagAddResult(ItemBagStruct* pBag, int nItemId, int n) {
  if (!pBag || n < 1) return 0;
  ItemStackStruct stack{};
  stack.nItemId = nItemId;
  stack.nCount = n;
  return ItemBagAddItem(pBag, &stack);
}

bool MagicBagBagTakes(const ItemBagStruct* pBag, int nItemId, int n) {
  return n < 1 || ItemBagGetAddableCount(pBag, nItemId, n) >= n;
}

// A set stone of a role: the first slot (0..4) holding the stone's first cell anywhere and, in
// it, the highest cell number (1..8) holding it; false when the role holds none.
bool MagicBagFindStone(const RoleManClass* pRole, int nStoneId, int* pnSlot, int* pnCell) {
  for (int s = 0; s < kRoleEquipSlots; ++s) {
    const ItemStackStruct& slot = pRole->GetRoleData()->Equipment[s];
    for (int c = kSocketCells; c >= 1; --c) {
      if (slot.nSocket[c - 1] == nStoneId) {
        *pnSlot = s;
        *pnCell = c;
        return true;
      }
    }
  }
  return false;
}

// Clears the stone whose first cell is p (1..8) from the slot: cell p and every cell covered by
// it; whether cell p was usable before.
bool MagicBagClearStone(RoleManClass* pRole, int nSlot, int p) {
  int usable[kSocketCells];
  pRole->GetSocketMask(nSlot, usable);
  ItemStackStruct& slot = pRole->GetRoleData()->Equipment[nSlot];
  for (int c = 0; c < kSocketCells; ++c) {
    if (slot.nSocket[c] == -p || c == p - 1) {
      slot.nSocket[c] = 0;
      slot.nSocketValue[c] = 0;
    }
  }
  return usable[p - 1] != 0;
}

}  // namespace

int MenuMagicBag::DestroyItem(int nRow, int nCount) {
  RoleManGroupClass* pGroup = MagicBagOpGroup();
  if (nRow < 0 || nRow >= m_nRowCount || !pGroup) return 0;
  const int nItemId = m_RowItem[nRow];
  const ItemDataStruct* pItem = ItemRecord(nItemId);
  if (!pItem) return 0;
  int n = std::min(nCount, m_nMaxCount);
  if (n < 1) return 0;
  int nDone = 0;
  if (nRow < m_nEquipRowCount) {
    // The worn item leaves its slot only; passing it through the bag could lose a second unit
    // of a full bag.
    RoleManClass* pRole = m_ppRoles ? m_ppRoles[m_EquipRowRole[nRow]] : nullptr;
    if (pRole && m_nFilter >= 0 && m_nFilter < kRoleEquipSlots &&
        pRole->GetRoleData()->Equipment[m_nFilter].nItemId == nItemId) {
      ItemStackStruct dropped{};
      pRole->UnEquipItem(m_nFilter, &dropped);
      nDone = 1;
    }
  } else if (nRow < m_nStoneRowCount) {
    nDone = DestroyStones(m_StoneRows[nRow], n);
  } else if (m_pItemBag) {
    // Only from the bag: the team's worn pieces are rows of their own.
    n = std::min(n, ItemBagGetItemCount(m_pItemBag, nItemId));
    nDone = n > 0 ? pGroup->RoleManLossItem(nItemId, n) : 0;
  }
  // Record word 18: the spirit one unit gives when destroyed; only units actually taken count.
  AddSpiritValue(pItem->nMaterialCount * nDone);
  PlaySampleSound(kMagicBagOpSound, 0);
  return nDone;
}

int MenuMagicBag::DestroyStones(const MagicBagStoneRow& row, int nCount) {
  RoleManClass* pRole = m_ppRoles ? m_ppRoles[row.nRole] : nullptr;
  if (!pRole) return 0;
  int nDone = 0;
  for (; nDone < nCount; ++nDone) {
    int s = 0, p = 0;
    if (!MagicBagFindStone(pRole, row.nItemId, &s, &p)) break;
    if (MagicBagClearStone(pRole, s, p)) pRole->SubItemAttribute(row.nItemId);
  }
  return nDone;
}

int MenuMagicBag::CompoundItem(int nRow, int nCount) {
  RoleManGroupClass* pGroup = MagicBagOpGroup();
  if (nRow < 0 || nRow >= m_nRowCount || nCount < 1 || !pGroup || !g_pWorkingHouseProcess) return 0;
  const int nRecipe = m_RowRecipe[nRow];
  const std::int32_t* pRecipe = nRecipe > 0 ? g_pWorkingHouseProcess->GetCompoundData(nRecipe) : nullptr;
  if (!pRecipe) return 0;
  const std::int64_t nSpirit = pGroup->GetSpiritValue();
  const int nCost = g_pWorkingHouseProcess->GetCompoundSpiritCost(nRecipe);
  const int nResult = pRecipe[kMagicBagRecipeResult];
  const int nPerUnit = pRecipe[kMagicBagRecipeResultCount];
  const ItemDataStruct* pResult = ItemRecord(nResult);
  int n = std::min(nCount, m_nMaxCount);
  if (nSpirit < std::int64_t{nCost} * n) n = static_cast<int>(nSpirit / nCost);
  if (n < 1 || !pResult || nPerUnit < 0) return 0;
  int nDone = 0;
  if (nRow < m_nEquipRowCount) {
    RoleManClass* pRole = m_ppRoles ? m_ppRoles[m_EquipRowRole[nRow]] : nullptr;
    if (pRole && m_nFilter >= 0 && m_nFilter < kRoleEquipSlots &&
        pRole->GetRoleData()->Equipment[m_nFilter].nItemId == m_RowItem[nRow]) {
      // The role wears the result when its usable-by mask has the role and it goes into the slot
      // just emptied (a result for another slot would replace that slot's item unseen).
      const int nManId = pRole->GetManID();
      const bool bWear = nManId >= 1 && nManId <= 32 &&
                         (static_cast<std::uint32_t>(pResult->nUsableMask) >> (nManId - 1) & 1u) &&
                         pRole->GetEquipSlotForItem(nResult) - 1 == m_nFilter;
      const int nToBag = nPerUnit - (bWear && nPerUnit >= 1 ? 1 : 0);
      // Nothing is spent for results the bag would drop.
      if (MagicBagBagTakes(m_pItemBag, nResult, nToBag)) {
        ItemStackStruct dropped{};
        pRole->UnEquipItem(m_nFilter, &dropped);
        if (bWear && nPerUnit >= 1) {
          ItemStackStruct worn{};
          worn.nItemId = nResult;
          worn.nCount = 1;
          pRole->EquipItem(&worn, m_nFilter);
        }
        MagicBagAddResult(m_pItemBag, nResult, nToBag);
        nDone = 1;
      }
    }
  } else if (nRow < m_nStoneRowCount) {
    nDone = CompoundStones(m_StoneRows[nRow], n, nResult, nPerUnit);
  } else if (m_pItemBag) {
    n = std::min(n, ItemBagGetItemCount(m_pItemBag, m_RowItem[nRow]));
    // Lowered to what the bag can take of the result, so nothing is spent for dropped units.
    if (nPerUnit > 0) n = std::min(n, ItemBagGetAddableCount(m_pItemBag, nResult, nPerUnit * n) / nPerUnit);
    nDone = n > 0 ? pGroup->RoleManLossItem(m_RowItem[nRow], n) : 0;
    MagicBagAddResult(m_pItemBag, nResult, nPerUnit * nDone);
  }
  AddSpiritValue(-nCost * nDone);
  PlaySampleSound(kMagicBagOpSound, 0);
  return nDone;
}

int MenuMagicBag::CompoundStones(const MagicBagStoneRow& row, int nCount, int nResult, int nPerUnit) {
  RoleManClass* pRole = m_ppRoles ? m_ppRoles[row.nRole] : nullptr;
  const ItemDataStruct* pResult = ItemRecord(nResult);
  if (!pRole || !pResult) return 0;
  const int m = GetItemCellCount(pResult);
  int nDone = 0;
  for (; nDone < nCount; ++nDone) {
    int s = 0, p = 0;
    if (!MagicBagFindStone(pRole, row.nItemId, &s, &p)) break;
    ItemStackStruct& slot = pRole->GetRoleData()->Equipment[s];
    // Would the result fit where the stone was, once the stone's own cells are free?
    int usable[kSocketCells];
    pRole->GetSocketMask(s, usable);
    const bool bUsable = usable[p - 1] != 0;
    bool bFits = bUsable && m >= 1 && p + m - 1 <= kSocketCells && nPerUnit >= 1;
    for (int c = p; bFits && c <= p + m - 1; ++c)
      bFits = slot.nSocket[c - 1] == 0 || slot.nSocket[c - 1] == -p || c == p;
    const int nToBag = nPerUnit - (bFits ? 1 : 0);
    // A unit whose result the bag would drop is left as it is.
    if (!MagicBagBagTakes(m_pItemBag, nResult, nToBag)) break;
    MagicBagClearStone(pRole, s, p);
    if (bUsable) pRole->SubItemAttribute(row.nItemId);
    if (bFits) {
      slot.nSocket[p - 1] = nResult;
      slot.nSocketValue[p - 1] = pResult->nCellMask;
      for (int c = p + 1; c <= p + m - 1; ++c) slot.nSocket[c - 1] = slot.nSocketValue[c - 1] = -p;
      // Its bonuses count only where the slot's cells make it usable.
      pRole->GetSocketMask(s, usable);
      if (usable[p - 1]) pRole->AddItemAttribute(nResult);
    }
    MagicBagAddResult(m_pItemBag, nResult, nToBag);
  }
  return nDone;
}

// ---- The gain panel ----

void MenuMagicBag::ShowGain(int nItemId, int nAmount) {
  if (!m_pMessageDialog) return;
  MenuGUIElement* pItem = m_pMessageDialog->GetElement("Message", MENU_CONTROL_STATIC, "Item");
  if (m_nMode != 0) {
    if (const char* pszName = g_pItemClass ? g_pItemClass->GetItemName(nItemId) : nullptr)
      CarrySetShownText(pItem, pszName);
  } else {
    CarrySetShownText(pItem, CarryMainText(kMagicBagDestroyText));
  }
  char sz[24];
  std::snprintf(sz, sizeof sz, "%c%d", 'X', nAmount);
  CarrySetShownText(m_pMessageDialog->GetElement("Message", MENU_CONTROL_STATIC, "ItemCount"), sz);
  CarrySetShownText(m_pMessageDialog->GetElement("Message", MENU_CONTROL_STATIC, "Gain"),
                    CarryMainText(kMagicBagGainText));
  m_pMessageDialog->SetVisible(true);
  m_pMessageDialog->EnableKeyboardInput(true);
  m_pMessageDialog->EnableMouseInput(true);
  m_pDialog->EnableKeyboardInput(false);
  m_pDialog->EnableMouseInput(false);
  if (m_pMainDialog) m_pMainDialog->EnableMouseInput(false);
  m_bGainArmed = 0;
}

void MenuMagicBag::GainMsgProc(HWND, UINT uMsg, WPARAM, LPARAM) {
  if (!m_pMessageDialog) return;
  MenuGUIControl* pUnder = g_pGuiMouse ? m_pMessageDialog->GetControlAt(g_pGuiMouse->GetX(), g_pGuiMouse->GetY(),
                                                                          MENU_CONTROL_ANY)
                                       : nullptr;
  if (pUnder && pUnder->GetType() != MENU_CONTROL_STATIC) return;
  if (uMsg != WM_CHAR && uMsg != WM_LBUTTONUP && uMsg != WM_RBUTTONUP) {
    m_bGainArmed = 1;
    return;
  }
  if (m_bGainArmed) {
    m_pMessageDialog->SetVisible(false);
    m_pMessageDialog->EnableKeyboardInput(false);
    m_pMessageDialog->EnableMouseInput(false);
    m_pDialog->EnableKeyboardInput(true);
    m_pDialog->EnableMouseInput(true);
    m_pDialog->SetFocusWithCursor("ItemList", MENU_CONTROL_LISTBOX);
    if (m_pMainDialog) m_pMainDialog->EnableMouseInput(true);
  }
  m_bGainArmed = 1;
}
