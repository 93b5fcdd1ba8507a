// The equipment page's two lists in "ItemList" (the bag items for a slot, the soul stones for a
// slot's sockets) and putting items on and taking them off.
#include <cstdio>

#include "base/text/text_msg.h"
#include "game/data/item_bag.h"
#include "game/data/item_class.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_button.h"
#include "game/gui/menu/menu_gui_list_box.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "game/gui/toolkit/gui_control.h"
#include "game/mainmenu/menu_equipment.h"

namespace {

// The titles of row 0 in the equipment list and, with the next number, in the stone list.
constexpr int kListTakeOffText = 285;
constexpr int kListRemoveText = 286;
constexpr int kListSound = 904;
constexpr int kListIconSlots = 4;
// EquipSelectedItem uses this to scroll back to the former top row.
constexpr int kListShownRows = 8;

RoleManGroupClass* ListNowGroup() {
  return g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleManGroup() : nullptr;
}

// An id of 0 or less, or no item class, gives null, which the lists treat as "skip this stack".
const ItemDataStruct* ListItemRecord(int nItemId) {
  return g_pItemClass && nItemId > 0 ? g_pItemClass->GetItemData(nItemId) : nullptr;
}

// The clone is made through the concrete type. Any other kind of control gives null, and
// ListAddRow then adds no row.
MenuGUIControl* ListCloneRow(MenuGUIControl* pTemplate) {
  if (!pTemplate) return nullptr;
  if (auto* pButton = dynamic_cast<MenuGUIButton*>(pTemplate)) return pButton->Clone();
  if (auto* pStatic = dynamic_cast<MenuGUIStatic*>(pTemplate)) return pStatic->Clone();
  return nullptr;
}

void ListRowText(MenuGUIControl* pRow, const char* pszElement, const char* pszText, int bShow) {
  MenuGUIElement* e = pRow->GetElement(pszElement);
  if (!e) return;
  e->SetText(pszText ? pszText : "");
  e->SetVisible(bShow);
}

// Adds a row: title and count, shown or not, locked or not. The list box owns it.
void ListAddRow(MenuGUIListBox* pList, MenuGUIControl* pTemplate, const char* pszTitle, int nCount, int bCountShown,
                int bLocked) {
  MenuGUIControl* pRow = ListCloneRow(pTemplate);
  if (!pRow) return;
  char szCount[16];
  std::snprintf(szCount, sizeof szCount, "%d", nCount);
  ListRowText(pRow, "ItemTitle", pszTitle, 1);
  ListRowText(pRow, "ItemCount", szCount, bCountShown);
  pRow->SetLock(bLocked);
  // An accepted row belongs to the list box, so only a refused one is freed here.
  if (FAILED(pList->AddItem(pRow))) GUIDelete(pRow);
}

// Whether ItemBagAddItem would take one item of the id, with the stack at nLeaving gone from
// the bag first (-1: none leaves).
bool ListBagTakes(const ItemBagStruct* pBag, int nItemId, int nLeaving) {
  if (!pBag || pBag->nCount < 0 || pBag->nCount > kItemBagMaxStacks) return false;
  // The first other stack with the same id decides alone: if it is full the answer is no, even
  // when the bag has a free place for a new stack.
  for (int i = 0; i < pBag->nCount; ++i)
    if (i != nLeaving && pBag->Stacks[i].nItemId == nItemId) return pBag->Stacks[i].nCount < kItemStackMaxCount;
  // A new stack needs a free place. In a bag with every place taken, a leaving stack makes one and
  // the answer is yes; with -1 it is no.
  return pBag->nCount - (nLeaving >= 0 ? 1 : 0) < kItemBagMaxStacks;
}

}  // namespace

// Each row has an entry in m_EquipListValue with the same index: the position of its stack in the
// bag, or -1 for row 0. Whatever changes the bag must fill the list again, or the positions point
// to other stacks.
void MenuEquipment::FillEquipList() {
  m_nListMode = 0;
  m_nEquipListCount = 0;
  for (int& v : m_EquipListValue) v = 0;
  if (MenuGUIControl* p = m_pDialog->FindControl("ItemSoul", MENU_CONTROL_STATIC)) p->SetVisible(false);
  RoleManGroupClass* pGroup = ListNowGroup();
  if (!pGroup || m_nEquipSlot < 0 || m_nEquipSlot >= kEquipmentSlots) return;
  if (!m_pItemBag) m_pItemBag = pGroup->GetPlayerGroupItem();
  // Sorting moves stacks, so it must come before any position is noted.
  ItemBagSort(m_pItemBag);
  auto* pList = static_cast<MenuGUIListBox*>(m_pDialog->FindControl("ItemList", MENU_CONTROL_LISTBOX));
  if (!pList) return;
  pList->RemoveAllItems();
  MenuGUIControl* pTemplate = pList->GetRowControl();
  for (int s = 0; s < kEquipmentSlots; ++s) {
    // The chosen slot's button is locked and the other slot and socket buttons are freed, so one
    // button at most is marked across both columns.
    m_pDialog->SetControlLock(kEquipmentSlotButtons[s], MENU_CONTROL_BUTTON, s == m_nEquipSlot);
    m_pDialog->SetControlLock(kEquipmentSoulButtons[s], MENU_CONTROL_BUTTON, 0);
  }
  // The value and the row are added together to keep both in step. The -1 tells EquipSelectedItem
  // to take the item off.
  m_EquipListValue[m_nEquipListCount++] = -1;
  ListAddRow(pList, pTemplate, g_pMainText ? g_pMainText->GetMsgString(kListTakeOffText) : "", 0, 0, 1);
  RoleManClass* pRole = GetShownRole();
  const int nManId = pRole ? pRole->GetManID() : 0;
  // Role ids count from 1 and mask bits from 0: id 3 gives 1 << 2 = 4. An id outside 1 to 32 gives
  // 0, so no item passes the filter.
  const std::uint32_t dwRoleBit = nManId >= 1 && nManId <= 32 ? 1u << (nManId - 1) : 0u;
  const int nStacks = m_pItemBag && m_pItemBag->nCount <= kItemBagMaxStacks ? m_pItemBag->nCount : 0;
  // The limit is "<=" because row 0 is counted already: up to kEquipmentListRows items follow it,
  // and the value array needs one element more than that.
  for (int i = 0; i < nStacks && m_nEquipListCount <= kEquipmentListRows; ++i) {
    const ItemStackStruct& stack = m_pItemBag->Stacks[i];
    const ItemDataStruct* pRecord = ListItemRecord(stack.nItemId);
    if (!pRecord || GetEquipmentSlotOfType(pRecord->nType) != m_nEquipSlot || stack.nCount == 0 ||
        !(static_cast<std::uint32_t>(pRecord->nUsableMask) & dwRoleBit))
      continue;
    m_EquipListValue[m_nEquipListCount++] = i;
    ListAddRow(pList, pTemplate, g_pItemClass->GetItemName(stack.nItemId), stack.nCount, 1, 0);
  }
  if (g_pItemClass) g_pItemClass->InitItemImageSlot(kListIconSlots);
}

// It works like FillEquipList but on the soul slot; mode 1 makes OnList treat the rows as stones
// to drag and row 0 as the switch to remove mode.
void MenuEquipment::FillSoulStoneList() {
  m_nListMode = 1;
  m_nStoneListCount = 0;
  for (int& v : m_StoneListValue) v = 0;
  RoleManGroupClass* pGroup = ListNowGroup();
  if (!pGroup) return;
  m_pItemBag = pGroup->GetPlayerGroupItem();
  ItemBagSort(m_pItemBag);
  auto* pList = static_cast<MenuGUIListBox*>(m_pDialog->FindControl("ItemList", MENU_CONTROL_LISTBOX));
  if (!pList) return;
  pList->RemoveAllItems();
  MenuGUIControl* pTemplate = pList->GetRowControl();
  for (int s = 0; s < kEquipmentSlots; ++s) {
    m_pDialog->SetControlLock(kEquipmentSoulButtons[s], MENU_CONTROL_BUTTON, s == m_nSoulSlot);
    m_pDialog->SetControlLock(kEquipmentSlotButtons[s], MENU_CONTROL_BUTTON, 0);
  }
  m_StoneListValue[m_nStoneListCount++] = -1;
  ListAddRow(pList, pTemplate, g_pMainText ? g_pMainText->GetMsgString(kListRemoveText) : "", 0, 0, 1);
  const int nStacks = m_pItemBag && m_pItemBag->nCount <= kItemBagMaxStacks ? m_pItemBag->nCount : 0;
  for (int i = 0; i < nStacks && m_nStoneListCount <= kEquipmentListRows; ++i) {
    const ItemStackStruct& stack = m_pItemBag->Stacks[i];
    const ItemDataStruct* pRecord = ListItemRecord(stack.nItemId);
    if (!pRecord || pRecord->nType != 11 || stack.nCount == 0) continue;
    const int nClass = pRecord->nSoulStoneWord;
    // A class from 1 to kEquipmentSlots ties the stone to one slot, counted from 1: class 3 is
    // listed only for slot 2. Any other class is listed for every slot, and PlaceStone applies the
    // same rule.
    if (nClass >= 1 && nClass <= kEquipmentSlots && nClass != m_nSoulSlot + 1) continue;
    m_StoneListValue[m_nStoneListCount++] = i;
    ListAddRow(pList, pTemplate, g_pItemClass->GetItemName(stack.nItemId), stack.nCount, 1, pRecord->nWeaponWord != 0);
  }
}

void MenuEquipment::EquipSelectedItem() {
  RoleManGroupClass* pGroup = ListNowGroup();
  auto* pList = static_cast<MenuGUIListBox*>(m_pDialog->FindControl("ItemList", MENU_CONTROL_LISTBOX));
  if (!pGroup || m_nEquipListCount == 0 || !pList) return;
  // The top row and the selection must be read now, as FillEquipList empties the list further
  // down.
  const int nTop = pList->GetTopIndex();
  const int nSel = pList->GetSelectedIndex();
  if (nSel < 0 || nSel >= m_nEquipListCount) return;
  const int nEntry = m_EquipListValue[nSel];
  if (nEntry == -1) {
    TakeOffEquipment();
    return;
  }
  RoleManClass* pRole = GetShownRole();
  if (!pRole || !m_pItemBag || nEntry < 0 || nEntry >= m_pItemBag->nCount || m_pItemBag->nCount > kItemBagMaxStacks)
    return;
  const ItemStackStruct& stack = m_pItemBag->Stacks[nEntry];
  const ItemDataStruct* pRecord = ListItemRecord(stack.nItemId);
  const int nManId = pRole->GetManID();
  // Type and role are checked again on the record itself, with the same bit rule as in
  // FillEquipList: the item must have a type from 1 to 10 and be usable by the shown role.
  if (!pRecord || pRecord->nType < 1 || pRecord->nType > 10 || nManId < 1 || nManId > 32 ||
      !(static_cast<std::uint32_t>(pRecord->nUsableMask) & (1u << (nManId - 1))))
    return;
  const int nSlot = GetEquipmentSlotOfType(pRecord->nType);
  if (nSlot < 0) return;
  // The item taken off must fit into the bag once the new one has left it; else nothing changes.
  const int nOldId = pRole->GetRoleData()->Equipment[nSlot].nItemId;
  // If the chosen stack holds its last piece it will vanish and free a place, so its position is
  // passed as leaving; a larger stack stays and passes -1.
  if (nOldId > 0 && !ListBagTakes(m_pItemBag, nOldId, stack.nCount <= 1 ? nEntry : -1)) return;
  ItemStackStruct old = {};
  if (!pRole->UnEquipItem(nSlot, &old)) return;
  // The reference points into the bag, so the item must be put on before ItemBagTakeStack changes
  // that stack.
  pRole->EquipItem(&stack, nSlot);
  MenuGUIControl* pDoll = m_pDialog->FindControl("PaperDollPannel", MENU_CONTROL_STATIC);
  if (nSlot == 0) {
    if (pDoll) pDoll->SetDollAvatar(pRecord->nModel, 0);
  } else {
    // Outside the weapon slot, model 0 clears the role's soul item, a higher one stores this
    // item's id, and a negative one leaves role and doll as they are.
    if (pRecord->nModel >= 0) {
      pRole->GetRoleData()->nSoulItemId = pRecord->nModel == 0 ? 0 : stack.nItemId;
      if (pDoll) pDoll->SetDollAvatarItem(pRecord->nModel, 0);
    }
    if (RoleManClass* pNow = pGroup->GetNowRoleMan(); pNow && pNow->GetManID() == nManId) pGroup->UpdateWeaponModel();
  }
  // One piece leaves before the old item goes in, the order ListBagTakes reckoned with; the other
  // way round a full bag could refuse the old item.
  ItemBagTakeStack(m_pItemBag, nEntry, 1, nullptr);
  if (old.nItemId > 0 && old.nCount > 0) ItemBagAddItem(m_pItemBag, &old);
  ShowSocketGrid(GetSlotStack(nSlot), kEquipmentSoulPanels[nSlot]);
  ShowSocketUsable(nSlot, kEquipmentSoulPanels[nSlot]);
  FillEquipList();
  // The list position comes back: the former first shown row at the top, the same row
  // highlighted (or the last one when the list got shorter).
  const int nRows = pList->GetSize();
  pList->SelectItem(-1);
  if (nSel > nRows) {
    pList->SelectItem(nRows);
  } else {
    // Selecting the last row of the wanted view first makes the list scroll: a top row of 3
    // selects row 3 + 8 - 1 = 10, and then the real row is highlighted.
    pList->SelectItem(nTop + kListShownRows - 1 > nRows ? nRows : nTop + kListShownRows - 1);
    pList->SelectItem(nSel);
  }
  ShowSlotButtons();
  CalcEquipDelta();
  ShowAttributes();
  GUIPlaySound(kListSound);
}

void MenuEquipment::TakeOffEquipment() {
  RoleManGroupClass* pGroup = ListNowGroup();
  RoleManClass* pRole = GetShownRole();
  if (!pGroup || !pRole || m_nEquipSlot < 0 || m_nEquipSlot >= kEquipmentSlots) return;
  const int nSlot = m_nEquipSlot;
  const int nId = pRole->GetRoleData()->Equipment[nSlot].nItemId;
  // An empty slot ends here, with no redraw and no sound.
  if (nId == 0) return;
  // A bag that cannot take the item leaves it on the role.
  if (!ListBagTakes(m_pItemBag, nId, -1)) return;
  ItemStackStruct old = {};
  // UnEquipItem hands the worn stack over in old, which goes into the bag below. If it fails, the
  // bag, the doll and the list stay unchanged.
  if (!pRole->UnEquipItem(nSlot, &old)) return;
  MenuGUIControl* pDoll = m_pDialog->FindControl("PaperDollPannel", MENU_CONTROL_STATIC);
  if (nSlot == 0) {
    if (pDoll) pDoll->SetDollAvatar(0, 0);
  } else {
    pRole->GetRoleData()->nSoulItemId = 0;
    if (pDoll) pDoll->SetDollAvatarItem(0, 0);
    // The group's model is updated only if the role on the page is also the group's current one.
    if (RoleManClass* pNow = pGroup->GetNowRoleMan(); pNow && pNow->GetManID() == pRole->GetManID())
      pGroup->UpdateWeaponModel();
  }
  ItemBagAddItem(m_pItemBag, &old);
  ShowSocketGrid(GetSlotStack(nSlot), kEquipmentSoulPanels[nSlot]);
  ShowSocketUsable(nSlot, kEquipmentSoulPanels[nSlot]);
  // The added item may have changed the order of the bag, so the noted positions are renewed.
  FillEquipList();
  ShowSlotButtons();
  ShowAttributes();
  GUIPlaySound(kListSound);
}
