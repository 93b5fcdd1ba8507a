// The Immortal station: the fighting roles with their bars and paper doll, the charms the story
// has unlocked with their luck-ball cost, and giving a role a charm or taking it away.
#include <cstdio>
#include <cstring>

#include "base/core/memory_tracker.h"
#include "game/data/event_class.h"
#include "game/data/role_man.h"
#include "game/gui/menu/menu_gui_list_box.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "game/workshop/working_house.h"
#include "game/workshop/working_house_menu.h"
#include "game/workshop/working_house_menu_helpers.h"

using namespace wh_menu;

namespace {

// Fills the dialog from the game's party, bag and item tables, then lets the callbacks drive it.
// OpenImmortal builds the role slots and the charm list before it binds the callbacks, which work
// on that state. A slot number n links a button, a static and an entry of m_pShownRoles, and
// m_nSelectedRole is such a number. A list row in the same way indexes m_nImmortalRowItem and
// m_nRowLocked, so the list and both arrays have to grow together. Moving through the list changes
// just the doll and the help; ApplyCharm is what writes to the role and the bag.
constexpr int kWHCharmType = 15;
constexpr int kWHRoleState = 1;
constexpr int kWHShownRoles = 4;
constexpr int kWHDollPose = 11;
constexpr int kWHTextRemoveCharm = 474, kWHTextCharmTitle = 789, kWHTextLuckCost = 770;
constexpr int kWHIconFormat = 21;
// The position in this table and in kWHRoleStatics is the slot number, so the two must stay in the
// same order.
constexpr const char* kWHRoleButtons[kWHShownRoles] = {"Role1", "Role2", "Role3", "Role4"};
constexpr const char* kWHRoleStatics[kWHShownRoles] = {"RoleData1", "RoleData2", "RoleData3", "RoleData4"};
// The paper dolls of roles 1..9; roles 10 and above have none.
constexpr const char* kWHRoleDolls[9] = {
    "Data\\Characters\\lead_npc\\r0501\\map\\r0501_map.BWC", "Data\\Characters\\lead_npc\\r0504\\map\\r0504_map.BWC",
    "Data\\Characters\\lead_npc\\r0503\\map\\r0503_map.BWC", "Data\\Characters\\lead_npc\\r0502\\map\\r0502_map.BWC",
    "Data\\Characters\\lead_npc\\r0505\\map\\r0505_map.BWC", "Data\\Characters\\lead_npc\\r0507\\map\\r0507_map.BWC",
    "Data\\Characters\\lead_npc\\r0508\\map\\r0508_map.BWC", "Data\\Characters\\lead_npc\\r0506\\map\\r0506_map.BWC",
    "Data\\Characters\\lead_npc\\r0509\\map\\r0509_map.BWC",
};

// A maximum of 0 gives an empty bar instead of a division by zero. 30 of 120 gives 25.0; a value
// above the maximum is not cut and gives more than 100.
float WorkingHouseBarPercent(int nValue, int nMaximum) {
  return nMaximum ? static_cast<float>(nValue) * 100.0f / static_cast<float>(nMaximum) : 0.0f;
}

// Ids below 1 and ids without a record give model 0, the same value ApplyCharm hands the doll when
// a charm is taken away.
int WorkingHouseCharmModel(int nItemId) {
  const ItemDataStruct* p = nItemId > 0 ? WHItemData(nItemId) : nullptr;
  return p ? p->nModel : 0;
}

MenuGUIListBox* WorkingHouseCharmList(MenuGUI* pDialog) {
  return static_cast<MenuGUIListBox*>(WHControl(pDialog, "ItemList", MENU_CONTROL_LISTBOX));
}

// The list's selected row, or -1 when none (or past the rows after a rebuild).
int WorkingHouseSelectedRow(const MenuGUIListBox* pList) {
  // A null list reads as no selection, so callers can pass the result of WorkingHouseCharmList
  // unchecked.
  if (!pList) return -1;
  const int n = pList->GetSelectedIndex();
  return n >= 0 && n < pList->GetSize() ? n : -1;
}

}  // namespace

void CWorkingHouseMenu::OpenImmortal(MenuGUI* pDialog) {
  SetDialog(pDialog);
  // Read back after SetDialog, because the filling methods below work on the member and not on the
  // argument.
  MenuGUI* d = m_pDialog;
  if (!d) return;
  WHSetText(d, "Pannel", MENU_CONTROL_STATIC, "LevelTitle", "");
  WHSetText(d, "Pannel", MENU_CONTROL_STATIC, "LuckBallTitle", "");
  WHSetNumber(d, "Pannel", MENU_CONTROL_STATIC, "Level", m_pSaveBlock ? m_pSaveBlock->nCompoundLevel : 0);
  WHSetNumber(d, "Pannel", MENU_CONTROL_STATIC, "LuckBallCount", WHBagCount(WHDefaultValue(kWHDefaultLuckBall)));
  WHSetPlain(WHElement(d, "ItemList", MENU_CONTROL_LISTBOX, "ItemTitle"), WHMainText(kWHTextCharmTitle));
  WHSetPlain(WHElement(d, "ItemList", MENU_CONTROL_LISTBOX, "LuckCost"), WHMainText(kWHTextLuckCost));
  FillImmortalRoles();
  FillCharmList();
  d->SetFocusWithCursor("ItemList", MENU_CONTROL_LISTBOX);
  BindClose();
  // The buttons of empty slots are bound too; the callback compares names with the shown slots
  // alone, so a hidden one cannot be chosen.
  for (const char* pszButton : kWHRoleButtons)
    WHSetCallback(d, pszButton, MENU_CONTROL_BUTTON, &CWorkingHouseMenu::RoleButtonCallback, this);
  WHSetCallback(d, "ItemList", MENU_CONTROL_LISTBOX, &CWorkingHouseMenu::CharmListCallback, this);
  // Each opening starts at the first slot. It has to be set before the refresh, which reads it to
  // lock the button and dress the doll.
  m_nSelectedRole = 0;
  RefreshImmortalRole();
}

// Works in two passes: the group's slots are packed into m_pPartyRoles, then the fighters among
// those into m_pShownRoles. Both counts start at 0 and the old pointers are cleared, so nothing
// from an earlier party can be reached. Without a group or without the arrays the counts stay 0
// and the slots stay hidden.
void CWorkingHouseMenu::FillImmortalRoles() {
  m_nPartyRoleCount = 0;
  m_nShownRoleCount = 0;
  for (int i = 0; m_pPartyRoles && i < kWHPartyRoles; ++i) m_pPartyRoles[i] = nullptr;
  for (int i = 0; m_pShownRoles && i < kWHShownRoles; ++i) m_pShownRoles[i] = nullptr;
  RoleManGroupClass* pGroup = WHNowGroup();
  RoleManClass** ppRoles = pGroup ? pGroup->GetRoleManArray() : nullptr;
  // The count is tested along with the slot index, so a group with more members than kWHPartyRoles
  // cannot write past the array.
  for (int i = 0; ppRoles && m_pPartyRoles && i < kWHRoleSlots && m_nPartyRoleCount < kWHPartyRoles; ++i) {
    RoleManClass* p = ppRoles[i];
    if (p && p->CheckInTeam(0) && !p->IsState(kWHPetState)) m_pPartyRoles[m_nPartyRoleCount++] = p;
  }
  MenuGUI* d = m_pDialog;
  // All slots are hidden first and the used ones shown again below; otherwise a smaller party
  // would leave the old buttons standing.
  for (int n = 0; n < kWHShownRoles; ++n) {
    WHSetVisible(d, kWHRoleButtons[n], MENU_CONTROL_BUTTON, false);
    WHSetVisible(d, kWHRoleStatics[n], MENU_CONTROL_STATIC, false);
  }
  for (int i = 0; m_pShownRoles && i < m_nPartyRoleCount && m_nShownRoleCount < kWHShownRoles; ++i) {
    RoleManClass* p = m_pPartyRoles[i];
    // A role passed over here takes no slot. If the second of three party roles does not fight,
    // the third gets n = 1 and so "Role2". The test for role data also matters later, as the doll
    // code reads the data of the roles in m_pShownRoles.
    if (!p->IsState(kWHRoleState) || !p->GetRoleData() || !p->IsFightMember()) continue;
    const int n = m_nShownRoleCount;
    m_pShownRoles[m_nShownRoleCount++] = p;
    WHSetVisible(d, kWHRoleButtons[n], MENU_CONTROL_BUTTON, true);
    WHSetVisible(d, kWHRoleStatics[n], MENU_CONTROL_STATIC, true);
    const RoleDataStruct& data = *p->GetRoleData();
    // The role's id doubles as the frame number of the head picture.
    if (MenuGUIElement* e = WHElement(d, kWHRoleStatics[n], MENU_CONTROL_STATIC, "SmallHead")) e->SetImageFrame(p->GetManID());
    // The bar shrinks in width alone; its height stays at 100 percent.
    if (MenuGUIElement* e = WHElement(d, kWHRoleStatics[n], MENU_CONTROL_STATIC, "SmallHP"))
      e->SetScale(WorkingHouseBarPercent(data.nHP, data.nMaxHP), 100.0f);
    if (MenuGUIElement* e = WHElement(d, kWHRoleStatics[n], MENU_CONTROL_STATIC, "SmallMP"))
      e->SetScale(WorkingHouseBarPercent(data.nMP, data.nMaxMP), 100.0f);
  }
}

// Rebuilds the list from nothing. It runs on opening and again after a charm is paid for, because
// the luck balls left decide which rows are locked.
void CWorkingHouseMenu::FillCharmList() {
  m_nRecycleRowCount = 0;
  // Key 0 marks a row without an item; ShowCharmInfo shows nothing for it and ApplyCharm finds no
  // record for it.
  for (int i = 0; i < kWorkingHouseRecycleRows; ++i) m_nImmortalRowItem[i] = 0;
  for (int& n : m_nRowLocked) n = 0;
  MenuGUIListBox* pList = WorkingHouseCharmList(m_pDialog);
  if (!pList) return;
  // Taken before the rows are removed, so that the cursor can return to the same row at the end.
  const int nRemembered = pList->GetSelectedIndex();
  pList->RemoveAllItems();
  MenuGUIControl* pTemplate = pList->GetRowControl();
  const int nLuckBalls = WHBagCount(WHDefaultValue(kWHDefaultLuckBall));
  WHSetNumber(m_pDialog, "Pannel", MENU_CONTROL_STATIC, "LuckBallCount", nLuckBalls);

  // Clones the template row, fills it and adds it to the list. The key, the lock and the count are
  // written after the list has accepted the row; a row that fails leaves no gap, and list index
  // and array index stay equal.
  auto addRow = [&](int nKey, const char* pszTitle, int nCost, bool bLocked) {
    if (m_nRecycleRowCount >= kWorkingHouseRecycleRows) return;
    MenuGUIControl* pRow = pTemplate ? WHCloneRow(pTemplate) : nullptr;
    if (!pRow) return;
    WHSetPlain(pRow->GetElement("ItemTitle"), pszTitle);
    if (MenuGUIElement* e = pRow->GetElement("ItemTitle")) e->SetVisible(1);
    // The removal row has key -1 and so hides its cost; charms have ids from 1 up and show it.
    if (MenuGUIElement* e = pRow->GetElement("ItemCount")) {
      char szCost[16];
      std::snprintf(szCost, sizeof szCost, "%d", nCost);
      e->SetText(szCost);
      e->SetVisible(nKey > 0 ? 1 : 0);
    }
    // Disabling changes the row control itself; the flag kept in m_nRowLocked is what ApplyCharm
    // and the list callback test.
    pRow->SetEnabled(!bLocked);
    // A row the list refused still belongs to this code and is deleted here.
    if (FAILED(pList->AddItem(pRow))) {
      GUIDelete(pRow);
      return;
    }
    m_nImmortalRowItem[m_nRecycleRowCount] = nKey;
    m_nRowLocked[m_nRecycleRowCount] = bLocked ? 1 : 0;
    ++m_nRecycleRowCount;
  };
  // Added before the charms so that it takes row 0. Its key -1 is what ApplyCharm and PreviewCharm
  // recognise as removal.
  addRow(-1, WHMainText(kWHTextRemoveCharm), 0, false);
  const int nItems = g_pItemClass ? g_pItemClass->GetItemCount() : 0;
  // Item ids start at 1, so the last id equals the item count and the loop includes it.
  for (int id = 1; id <= nItems; ++id) {
    const ItemDataStruct* pItem = WHItemData(id);
    if (!pItem || pItem->nType != kWHCharmType) continue;
    // Word 17 is the story flag that unlocks the charm, word 18 its luck-ball cost.
    const int nFlag = pItem->nPrice, nCost = pItem->nMaterialCount;
    // Flag 0 means the charm needs no unlocking. With any other flag it is left out unless the
    // event object exists and answers exactly 1.
    if (nFlag != 0 && !(g_pGameEvent && g_pGameEvent->CheckEventFlag(nFlag, 0) == 1)) continue;
    // A charm that costs too much is still listed, but locked. With 5 luck balls a cost of 5 is
    // free to choose and a cost of 6 is locked.
    addRow(id, WHItemName(id), nCost, nLuckBalls < nCost);
  }
  // Clamped to the new rows (the first row when none was selected).
  pList->SelectItem(nRemembered);
}

void CWorkingHouseMenu::RefreshImmortalRole() {
  MenuGUI* d = m_pDialog;
  // Each shown button is set, not just the chosen one, so that the lock of the former selection is
  // released.
  for (int n = 0; n < m_nShownRoleCount; ++n)
    if (MenuGUIControl* p = WHControl(d, kWHRoleButtons[n], MENU_CONTROL_BUTTON)) p->SetLock(n == m_nSelectedRole);
  // With no shown role the selection 0 is out of range, and the doll is left alone.
  if (m_nSelectedRole >= 0 && m_nSelectedRole < m_nShownRoleCount) {
    if (MenuGUIControl* pDoll = WHControl(d, "PaperDollPannel", MENU_CONTROL_STATIC)) {
      RoleManClass* pRole = m_pShownRoles[m_nSelectedRole];
      const int nManId = pRole->GetManID();
      // The table starts at role 1: id 2 reads entry 1. For ids outside 1 to 9 the doll's model is
      // not changed.
      if (nManId >= 1 && nManId <= 9) pDoll->SetDollModel(kWHRoleDolls[nManId - 1], 0, kWHDollPose);
      // Shows the charm the role really wears, which also ends a preview left by the list.
      pDoll->SetDollAvatarItem(WorkingHouseCharmModel(pRole->GetRoleData()->nSoulItemId), 0);
    }
  }
  ShowRoleCharm();
}

// Name and help text are handled apart, each hidden when it is null. A role without a charm keeps
// the panel visible with both elements hidden; a role without data loses the whole panel.
void CWorkingHouseMenu::ShowRoleCharm() {
  MenuGUI* d = m_pDialog;
  if (!d || m_nSelectedRole < 0 || m_nSelectedRole >= m_nShownRoleCount) return;
  RoleManClass* pRole = m_pShownRoles[m_nSelectedRole];
  if (!pRole->GetRoleData()) {
    WHSetVisible(d, "EquipHelp", MENU_CONTROL_STATIC, false);
    return;
  }
  WHSetVisible(d, "EquipHelp", MENU_CONTROL_STATIC, true);
  const int nCharm = pRole->GetRoleData()->nSoulItemId;
  const char* pszName = nCharm > 0 ? WHItemName(nCharm) : nullptr;
  const char* pszHelp = nCharm > 0 && g_pItemClass ? g_pItemClass->GetItemHelp(nCharm) : nullptr;
  WHShowElement(d, "EquipHelp", MENU_CONTROL_STATIC, "YouBorrow", pszName != nullptr);
  if (pszName) WHSetText(d, "EquipHelp", MENU_CONTROL_STATIC, "YouBorrow", pszName);
  WHShowElement(d, "EquipHelp", MENU_CONTROL_STATIC, "ItemHelp", pszHelp != nullptr);
  if (pszHelp) WHSetText(d, "EquipHelp", MENU_CONTROL_STATIC, "ItemHelp", pszHelp);
}

void CWorkingHouseMenu::ShowCharmInfo(int nRow) {
  MenuGUI* d = m_pDialog;
  // A row outside the filled ones becomes id 0. Together with the removal row's -1 it falls under
  // the test below, which clears the help and the icon.
  const int nItemId = nRow >= 0 && nRow < m_nRecycleRowCount ? m_nImmortalRowItem[nRow] : 0;
  if (nItemId < 1) {
    WHShowElement(d, "Pannel", MENU_CONTROL_STATIC, "Help", false);
    WHShowElement(d, "Pannel", MENU_CONTROL_STATIC, "Icon", false);
    return;
  }
  if (MenuGUIElement* pIcon = WHElement(d, "Pannel", MENU_CONTROL_STATIC, "Icon")) {
    // The pixels come in a buffer that this method must free. When there are none the icon is
    // hidden, so the picture of the former charm does not stay.
    BYTE* pBits = g_pItemClass ? g_pItemClass->GetItemImageBits(nItemId, 1) : nullptr;
    pIcon->SetVisible(pBits ? 1 : 0);
    if (pBits) {
      int w = 0, h = 0;
      g_pItemClass->GetItemImageSize(&w, &h);
      pIcon->BuildSprite(0, pBits, w, h, kWHIconFormat);
      // Freed after BuildSprite has read it, and inside the branch that knows it is not null.
      FreeMemory(pBits);
    }
  }
  const char* pszHelp = g_pItemClass ? g_pItemClass->GetItemHelp(nItemId) : nullptr;
  WHShowElement(d, "Pannel", MENU_CONTROL_STATIC, "Help", pszHelp != nullptr);
  if (pszHelp) WHSetText(d, "Pannel", MENU_CONTROL_STATIC, "Help", pszHelp);
}

// Changes the doll and nothing else; the role's data and bonuses stay as they are.
void CWorkingHouseMenu::PreviewCharm(int nItemId) {
  if (m_nSelectedRole < 0 || m_nSelectedRole >= m_nShownRoleCount) return;
  MenuGUIControl* pDoll = WHControl(m_pDialog, "PaperDollPannel", MENU_CONTROL_STATIC);
  if (!pDoll) return;
  RoleManClass* pRole = m_pShownRoles[m_nSelectedRole];
  // The removal row (-1) shows the worn charm again. A role wearing charm 40 shows 40 on that row,
  // and 52 when the cursor is on charm 52.
  const int nShown = nItemId < 0 ? pRole->GetRoleData()->nSoulItemId : nItemId;
  pDoll->SetDollAvatarItem(nShown == 0 ? 0 : WorkingHouseCharmModel(nShown), 0);
}

// Gives the selected role the charm of the selected row, or takes its charm away. The tests all
// come before the first change, so a refused call leaves role and bag untouched.
void CWorkingHouseMenu::ApplyCharm() {
  if (m_nSelectedRole < 0 || m_nSelectedRole >= m_nShownRoleCount) return;
  RoleManClass* pRole = m_pShownRoles[m_nSelectedRole];
  RoleDataStruct* pData = pRole ? pRole->GetRoleData() : nullptr;
  const int nRow = WorkingHouseSelectedRow(WorkingHouseCharmList(m_pDialog));
  ItemBagStruct* pBag = WHNowBag();
  // The lock flag stands for the price test here. It dates from the last FillCharmList, which is
  // why the list is rebuilt after luck balls are spent.
  if (!pData || nRow < 0 || nRow >= m_nRecycleRowCount || !pBag || m_nRowLocked[nRow]) return;
  MenuGUIControl* pDoll = WHControl(m_pDialog, "PaperDollPannel", MENU_CONTROL_STATIC);
  const int nOld = pData->nSoulItemId;
  const int nKey = m_nImmortalRowItem[nRow];
  if (nKey == -1) {
    // Nothing is worn, so there are no bonuses to take off.
    if (nOld == 0) return;
    // The bonuses are added into the role's attributes, so they must be taken off with the old id
    // before that id is cleared.
    pRole->SubItemAttribute(nOld);
    pData->nSoulItemId = 0;
    if (pDoll) pDoll->SetDollAvatarItem(0, 0);
    ShowRoleCharm();
    return;
  }
  // Fetched before paying: a key without a record ends here at no cost.
  const ItemDataStruct* pItem = WHItemData(nKey);
  if (!pItem) return;
  ItemBagLossItem(pBag, WHDefaultValue(kWHDefaultLuckBall), pItem->nMaterialCount);
  // The old charm's bonuses go; nothing is refunded for it.
  if (nOld != 0) pRole->SubItemAttribute(nOld);
  // The id and the bonuses change as a pair; one without the other would make the next removal
  // subtract the wrong amounts.
  pData->nSoulItemId = nKey;
  pRole->AddItemAttribute(nKey);
  if (pDoll) pDoll->SetDollAvatarItem(pItem->nModel, 0);
  // Paying can lock other rows: 7 luck balls less a cost of 5 leave 2, so charms costing 3 or more
  // become locked. The shown luck-ball count is renewed there as well.
  FillCharmList();
  ShowRoleCharm();
}

// Steps through the shown roles and wraps at both ends. With three roles, -1 from slot 0 gives 2
// and +1 from slot 2 gives 0.
void CWorkingHouseMenu::SelectImmortalRole(int nStep) {
  if (m_nShownRoleCount < 1) return;
  m_nSelectedRole += nStep;
  if (m_nSelectedRole < 0) m_nSelectedRole = m_nShownRoleCount - 1;
  if (m_nSelectedRole >= m_nShownRoleCount) m_nSelectedRole = 0;
  RefreshImmortalRole();
}

void CWorkingHouseMenu::RefreshCharmSelection() {
  const int nRow = WorkingHouseSelectedRow(WorkingHouseCharmList(m_pDialog));
  // Mouse moves arrive here in great numbers, so the doll is changed only when the row differs
  // from the last one. Row -1 is remembered too, so returning to a row previews it again.
  if (nRow != m_nLastCharmRow) {
    m_nLastCharmRow = nRow;
    if (nRow >= 0 && nRow < m_nRecycleRowCount) PreviewCharm(m_nImmortalRowItem[nRow]);
  }
  ShowCharmInfo(nRow);
}

void CWorkingHouseMenu::RoleButtonCallback(UINT message, WPARAM wParam, LPARAM lParam, void* pUserData) {
  auto* p = static_cast<CWorkingHouseMenu*>(pUserData);
  if (!p) return;
  if (message == WM_LBUTTONUP) {
    // One callback serves all role buttons, so the clicked one is found by the position in lParam.
    // If no name matches, the selection stays.
    if (const char* pszName = WHControlNameAt(p->m_pDialog, lParam, MENU_CONTROL_BUTTON))
      for (int n = 0; n < p->m_nShownRoleCount; ++n)
        if (std::strcmp(pszName, kWHRoleButtons[n]) == 0) p->m_nSelectedRole = n;
    p->RefreshImmortalRole();
  } else if (message == WM_RBUTTONUP) {
    p->CloseImmortal();
  } else if (WHIsKeyRelease(message)) {
    if (wParam == kWHVkEsc)
      p->CloseImmortal();
    else if (wParam == kWHVkLeft)
      p->SelectImmortalRole(-1);
    else if (wParam == kWHVkRight)
      p->SelectImmortalRole(1);
  }
}

void CWorkingHouseMenu::CharmListCallback(UINT message, WPARAM wParam, LPARAM, void* pUserData) {
  auto* p = static_cast<CWorkingHouseMenu*>(pUserData);
  if (!p) return;
  // wParam holds a key code for key messages alone; mouse messages put other flags in it. The
  // result is therefore used just in the key branches below.
  const bool bMoveKey = wParam == kWHVkPageUp || wParam == kWHVkPageDown || wParam == kWHVkUp || wParam == kWHVkDown;
  const int nRow = WorkingHouseSelectedRow(WorkingHouseCharmList(p->m_pDialog));
  // True for a filled row that is not locked; guards the index into m_nRowLocked as well.
  const bool bFree = nRow >= 0 && nRow < p->m_nRecycleRowCount && !p->m_nRowLocked[nRow];
  if (WHIsKeyRelease(message)) {
    if ((wParam == kWHVkEnter || wParam == kWHVkSpace) && bFree)
      p->ApplyCharm();
    else if (wParam == kWHVkLeft)
      p->SelectImmortalRole(-1);
    else if (wParam == kWHVkRight)
      p->SelectImmortalRole(1);
    else if (bMoveKey)
      p->RefreshCharmSelection();
  } else if ((message == WM_KEYDOWN && bMoveKey) || message == WM_MOUSEMOVE || message == WM_MOUSEWHEEL) {
    // Key presses count as well as releases, so the preview follows while a key is held down and
    // repeats.
    p->RefreshCharmSelection();
  } else if (message == WM_LBUTTONDOWN) {
    if (bFree) p->ApplyCharm();
  } else if (message == WM_RBUTTONUP) {
    p->CloseImmortal();
  }
}
