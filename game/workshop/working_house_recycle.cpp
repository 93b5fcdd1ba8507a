// The Recycle station: the bag's recyclable stacks by tab with the value of one unit, the count
// input, and recycling: the units leave the chosen stack, the points grow and a draw per unit
// may give an item back.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/gui/menu/menu_gui_list_box.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "game/workshop/working_house.h"
#include "game/workshop/working_house_data.h"
#include "game/workshop/working_house_menu.h"
#include "game/workshop/working_house_menu_helpers.h"

using namespace wh_menu;

namespace {

constexpr int kWHRecycleTabs = 7;
// The index is the tab number. The order must match kWHRecycleTabTitles and the cases of
// WorkingHouseRecycleTabHolds, or a button would list another tab's items.
constexpr const char* kWHRecycleTabButtons[kWHRecycleTabs] = {"Type_Weapon", "Type_Head", "Type_Armor", "Type_Boot",
                                                              "Type_Wear",   "Type_Soul", "Type_Other"};
constexpr int kWHRecycleTabTitles[kWHRecycleTabs] = {118, 119, 120, 121, 122, 124, 125};
constexpr int kWHRecycleTextName = 234, kWHRecycleTextValue = 748, kWHRecycleTextCount = 148;
constexpr int kWHRecycleTextSure = 196, kWHRecycleTextCancel = 197;

// Item types by tab; types 15, 16, 20 and above 21 are in none.
bool WorkingHouseRecycleTabHolds(int nTab, int nType) {
  // The sets don't overlap, so a stack shows in one tab at most: type 3 in tab 0, type 21 in tab
  // 6. An unknown tab number holds nothing and gives an empty list.
  switch (nTab) {
    case 0: return nType >= 1 && nType <= 6;
    case 1: return nType == 10;
    case 2: return nType == 7;
    case 3: return nType == 8;
    case 4: return nType == 9;
    case 5: return nType == 11;
    case 6: return nType == 12 || nType == 13 || nType == 14 || nType == 17 || nType == 18 || nType == 19 || nType == 21;
    default: return false;
  }
}

// Returns the selected row, or -1 when there is no list, no selection or an index past the end.
// Callers also compare it with m_nRecycleRowCount before they index m_nRecycleRowStack.
int WorkingHouseRecycleRow(const MenuGUIListBox* pList) {
  if (!pList) return -1;
  const int n = pList->GetSelectedIndex();
  return n >= 0 && n < pList->GetSize() ? n : -1;
}

}  // namespace

int CWorkingHouseMenu::RecycleValue(int nValue, int nCount) const {
  // Kind 0 selects the recycling levels. Without the process object or the save block the record
  // stays null and the plain value is used.
  const std::int32_t* pRecord = g_pWorkingHouseProcess && m_pSaveBlock
                                    ? g_pWorkingHouseProcess->GetLevelRecord(0, m_pSaveBlock->nRecycleLevel)
                                    : nullptr;
  // A level without a record gives no bonus.
  const int nBonus = pRecord ? pRecord[6] : 0;
  // n x v as an integer first (widened here), then the bonus in floating point, truncated.
  const double v = static_cast<double>(static_cast<long long>(nCount) * nValue) * (1.0 + nBonus / 100.0);
  // The clamp comes before the cast because converting a double outside the range of int is
  // undefined.
  return static_cast<int>(std::trunc(std::clamp(v, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX))));
}

void CWorkingHouseMenu::OpenRecycle(MenuGUI* pDialog, MenuGUI* pInputDialog, MenuGUI* pGetDialog) {
  // The Recycle menu leaves the question dialog as it was.
  m_pInputDialog = pInputDialog;
  m_pGetDialog = pGetDialog;
  // The input and get dialogs are shared with another station and may still be visible from an
  // earlier use, so they are hidden before this station's dialog is shown.
  for (MenuGUI* p : {pInputDialog, pGetDialog})
    if (p) p->SetVisible(false);
  SetDialog(pDialog);
  if (!m_pDialog) return;
  // Both inputs must be on for MsgProc to pass messages to the station dialog, and an earlier
  // count input may have left them off.
  m_pDialog->EnableKeyboardInput(true);
  m_pDialog->EnableMouseInput(true);
  InitRecycle();
}

void CWorkingHouseMenu::InitRecycle() {
  MenuGUI* d = m_pDialog;
  if (!d) return;
  WHSetText(d, "Pannel", MENU_CONTROL_STATIC, "LevelTitle", "");
  WHSetNumber(d, "Pannel", MENU_CONTROL_STATIC, "Level", m_pSaveBlock ? m_pSaveBlock->nRecycleLevel : 0);
  WHSetText(d, "Pannel", MENU_CONTROL_STATIC, "ActivePointTitle", "");
  WHSetNumber(d, "Pannel", MENU_CONTROL_STATIC, "ActivePoint", ActivePoints());
  // These three are the column headings on the list control itself; the rows use elements of the
  // same names on their own clones.
  WHSetPlain(WHElement(d, "ItemList", MENU_CONTROL_LISTBOX, "ItemTitle"), WHMainText(kWHRecycleTextName));
  WHSetPlain(WHElement(d, "ItemList", MENU_CONTROL_LISTBOX, "ItemValue"), WHMainText(kWHRecycleTextValue));
  WHSetPlain(WHElement(d, "ItemList", MENU_CONTROL_LISTBOX, "ItemCount"), WHMainText(kWHRecycleTextCount));
  for (int t = 0; t < kWHRecycleTabs; ++t)
    WHSetPlain(WHElement(d, kWHRecycleTabButtons[t], MENU_CONTROL_BUTTON, "Type_Title"), WHMainText(kWHRecycleTabTitles[t]));
  // Item id 0 clears the item panel. It stays so after opening, because BuildRecycleList alone
  // doesn't touch the panel; list movement or a tab change fills it.
  ShowItemInfo("ItemHelp", "ItemSoul", 0);
  m_nTypeTab = 0;
  BuildRecycleList(0);
  d->SetFocusWithCursor("ItemList", MENU_CONTROL_LISTBOX);
  SetRecycleCallbacks();
}

// Refills the list for nTab and records, for each row, which bag stack it stands for. The recorded
// values are stack indices, valid only until the bag changes, so the list has to be rebuilt after
// units are taken. m_nTypeTab is left to the caller.
void CWorkingHouseMenu::BuildRecycleList(int nTab) {
  RoleManGroupClass* pGroup = WHNowGroup();
  if (!pGroup) return;
  ItemBagStruct* pBag = pGroup->GetPlayerGroupItem();
  m_nRecycleRowCount = 0;
  for (int& n : m_nRecycleRowStack) n = 0;
  MenuGUIListBox* pList = StationList();
  if (!pList) return;
  // Read before RemoveAllItems, since clearing the list loses the selection. It is put back at the
  // end, so recycling part of a stack keeps the player at the same place.
  const int nRemembered = pList->GetSelectedIndex();
  pList->RemoveAllItems();
  MenuGUIControl* pTemplate = pList->GetRowControl();
  for (int t = 0; t < kWHRecycleTabs; ++t)
    if (MenuGUIControl* p = WHControl(m_pDialog, kWHRecycleTabButtons[t], MENU_CONTROL_BUTTON)) p->SetLock(t == nTab);
  // A missing bag gives no stacks, and a count outside the array's bounds is cut to them, so the
  // loop stays within Stacks.
  const int nStacks = pBag ? std::clamp(pBag->nCount, 0, kItemBagMaxStacks) : 0;
  for (int s = 0; s < nStacks && m_nRecycleRowCount < kWorkingHouseRecycleRows; ++s) {
    const ItemStackStruct& stack = pBag->Stacks[s];
    const ItemDataStruct* pItem = WHItemData(stack.nItemId);
    // Word 18 of the record is the recycle value.
    if (!pItem || pItem->nMaterialCount == 0 || !WorkingHouseRecycleTabHolds(nTab, pItem->nType) ||
        stack.nItemId == 0 || stack.nCount == 0)
      continue;
    // Row and stack numbers differ as soon as a stack is skipped: if only stacks 2 and 5 fit the
    // tab, rows 0 and 1 hold 2 and 5.
    m_nRecycleRowStack[m_nRecycleRowCount++] = s;
    MenuGUIControl* pRow = pTemplate ? WHCloneRow(pTemplate) : nullptr;
    if (!pRow) continue;
    // Sixteen characters hold the longest int, eleven characters with its sign, and the
    // terminator.
    char szText[16];
    WHSetPlain(pRow->GetElement("ItemTitle"), WHItemName(stack.nItemId));
    // The value column is for one unit with the level bonus included, not for the whole stack.
    std::snprintf(szText, sizeof szText, "%d", RecycleValue(pItem->nMaterialCount, 1));
    WHSetPlain(pRow->GetElement("ItemValue"), szText);
    std::snprintf(szText, sizeof szText, "%d", stack.nCount);
    WHSetPlain(pRow->GetElement("ItemCount"), szText);
    // The list owns a row once it is added; a refused row still belongs to this code and must be
    // freed here.
    if (FAILED(pList->AddItem(pRow))) GUIDelete(pRow);
  }
  // Clamped to the new rows (the first row when none was selected).
  pList->SelectItem(nRemembered);
}

void CWorkingHouseMenu::ChangeRecycleTab(int nTab) {
  // Stored first, because DoRecycle rebuilds from m_nTypeTab and the arrow keys step from it.
  m_nTypeTab = nTab;
  BuildRecycleList(nTab);
  // The panel showed the previous tab's item: it follows the row the new list selects.
  const int nRow = WorkingHouseRecycleRow(StationList());
  const ItemBagStruct* pBag = WHNowBag();
  int nItemId = 0;
  if (pBag && nRow >= 0 && nRow < m_nRecycleRowCount) {
    // The row leads to a bag stack and the stack to the item. If any step is out of range nItemId
    // stays 0, which hides the panels.
    const int s = m_nRecycleRowStack[nRow];
    if (s >= 0 && s < pBag->nCount) nItemId = pBag->Stacks[s].nItemId;
  }
  ShowItemInfo("ItemHelp", "ItemSoul", nItemId);
}

// Opens the count input for the selected row. Every check comes before the station dialog loses
// its input, so an empty list or an outdated row leaves the menu as it was.
void CWorkingHouseMenu::OpenRecycleInput() {
  const int nRow = WorkingHouseRecycleRow(StationList());
  ItemBagStruct* pBag = WHNowBag();
  if (nRow < 0 || nRow >= m_nRecycleRowCount || !pBag || !m_pDialog) return;
  const int s = m_nRecycleRowStack[nRow];
  if (s < 0 || s >= pBag->nCount || pBag->Stacks[s].nItemId <= 0) return;
  // With these off, MsgProc gives the station dialog nothing, so keys and clicks meant for the
  // count don't also move the list behind it.
  m_pDialog->EnableKeyboardInput(false);
  m_pDialog->EnableMouseInput(false);
  InitRecycleInput();
  if (!m_pInputDialog) return;
  m_pInputDialog->SetFocus("Sure", MENU_CONTROL_BUTTON);
  HandInputTo(m_pInputDialog);
}

void CWorkingHouseMenu::InitRecycleInput() {
  MenuGUI* in = m_pInputDialog;
  if (!in) return;
  WHSetText(in, "Pannel", MENU_CONTROL_STATIC, "Title", "");
  WHSetText(in, "Pannel", MENU_CONTROL_STATIC, "ItemValueTitle", "");
  ItemBagStruct* pBag = WHNowBag();
  const int nRow = WorkingHouseRecycleRow(StationList());
  if (!pBag || nRow < 0 || nRow >= m_nRecycleRowCount) return;
  const int s = m_nRecycleRowStack[nRow];
  if (s < 0 || s >= pBag->nCount) return;
  const ItemStackStruct& stack = pBag->Stacks[s];
  // The stack, item and maximum are fixed here, and DoRecycle works from these fields rather than
  // from the list selection, which may change while the input is open.
  m_nRecycleStack = s;
  m_nInputItemID = stack.nItemId;
  m_nRecycleMax = stack.nCount;
  WHSetText(in, "Pannel", MENU_CONTROL_STATIC, "ItemName", WHItemName(m_nInputItemID));
  // Starts at one unit; the maximum is the chosen stack's count, not the bag's total of that item.
  m_nRecycleCount = 1;
  WHSetNumber(in, "Pannel", MENU_CONTROL_STATIC, "ItemCount", 1);
  // Kept so that each step of the count can work out a new value without looking the item up
  // again.
  m_pInputItem = WHItemData(m_nInputItemID);
  if (!m_pInputItem) return;
  m_nInputValue = RecycleValue(m_pInputItem->nMaterialCount, m_nRecycleCount);
  WHSetNumber(in, "Pannel", MENU_CONTROL_STATIC, "ItemValue", m_nInputValue);
  WHSetPlain(WHElement(in, "Sure", MENU_CONTROL_BUTTON, "Title"), WHMainText(kWHRecycleTextSure));
  WHSetPlain(WHElement(in, "Cancel", MENU_CONTROL_BUTTON, "Title"), WHMainText(kWHRecycleTextCancel));
  // The Compound station puts its own callbacks on the same input dialog, so they are set again at
  // each opening.
  SetRecycleInputCallbacks();
}

// Runs when the count is confirmed: takes the units, pays the points, redraws the list, then draws
// once per unit for returned items. The get dialog opens only if the bag accepted at least one of
// them.
void CWorkingHouseMenu::DoRecycle() {
  RoleManGroupClass* pGroup = WHNowGroup();
  if (!pGroup) return;
  ItemBagStruct* pBag = pGroup->GetPlayerGroupItem();
  // Copied up front, so the rest of the method doesn't depend on the input fields while the list
  // is rebuilt and dialogs close.
  const int nItemId = m_nInputItemID;
  const int n = std::max(0, m_nRecycleCount);
  // The units leave the stack the row showed (not whichever stack of the item comes last).
  const int s = m_nRecycleStack;
  // The index alone isn't enough: the stack must still hold the item that was chosen. If not, the
  // group loses the units by item id instead.
  if (pBag && s >= 0 && s < pBag->nCount && pBag->Stacks[s].nItemId == nItemId) {
    if (n > 0) ItemBagTakeStack(pBag, s, std::min(n, pBag->Stacks[s].nCount), nullptr);
  } else if (n > 0) {
    pGroup->RoleManLossItem(nItemId, n);
  }
  // Adds the total last shown in the input dialog, so the player gets the figure he confirmed. The
  // sum is widened first, because two large ints could overflow.
  SetActivePoints(static_cast<long long>(ActivePoints()) + m_nInputValue);
  WHSetNumber(m_pDialog, "Pannel", MENU_CONTROL_STATIC, "ActivePoint", ActivePoints());
  // Taking units can empty a stack, which makes the recorded stack indices outdated, so the list
  // is rebuilt at once.
  BuildRecycleList(m_nTypeTab);
  if (m_pDialog) m_pDialog->SetFocus("ItemList", MENU_CONTROL_LISTBOX);
  const std::int32_t* pRow = nullptr;
  if (g_pWorkingHouseProcess) {
    // A record for this very item wins; the record for its type is only the fallback. With neither
    // there is nothing to draw, and the recycling ends with the points.
    pRow = g_pWorkingHouseProcess->FindRecycleItem(nItemId);
    if (!pRow && g_pItemClass) pRow = g_pWorkingHouseProcess->FindRecycleType(g_pItemClass->GetItemType(nItemId));
  }
  if (!pRow) {
    CloseInputDialog();
    return;
  }
  for (int i = 0; i < 6; ++i) {
    // The six possible result ids sit in every second word from word 1: i = 0 reads word 1, i = 2
    // word 5 and i = 5 word 11. The counts start at zero for this recycling.
    m_nResultItemID[i] = pRow[1 + 2 * i];
    m_nResultCount[i] = 0;
  }
  const int nLevel = m_pSaveBlock ? m_pSaveBlock->nRecycleLevel : 0;
  for (int u = 0; u < n; ++u) {
    // Each unit gets its own draw, and 0 means it returned nothing. Three units that draw 0, A and
    // A add A twice, for a count of 2 if the bag takes both.
    const int r = g_pWorkingHouseProcess->DrawRecycleResult(nItemId, nLevel);
    if (r == 0) continue;
    ItemStackStruct stack{};
    stack.nItemId = r;
    stack.nCount = 1;
    // Only what the bag took is counted for the get dialog.
    const int nAdded = ItemBagAddItem(pBag, &stack);
    for (int i = 0; i < 6; ++i)
      if (m_nResultItemID[i] == r) {
        m_nResultCount[i] += nAdded;
        // Stops at the first match, so an id that stands in two of the six slots is counted once.
        break;
      }
  }
  // The input dialog closes before the get dialog opens, so the two are not in front together.
  CloseInputDialog();
  for (int i = 0; i < 6; ++i)
    if (m_nResultCount[i] > 0) {
      OpenGetDialog();
      break;
    }
}

// ---- Callbacks ----

void CWorkingHouseMenu::SetRecycleCallbacks() {
  // The "CLOSE" control goes through the shared CloseCallback, which reaches CloseRecycle by way
  // of the workshop state.
  BindClose();
  for (const char* pszTab : kWHRecycleTabButtons)
    WHSetCallback(m_pDialog, pszTab, MENU_CONTROL_BUTTON, &CWorkingHouseMenu::RecycleTypeCallback, this);
  WHSetCallback(m_pDialog, "ItemList", MENU_CONTROL_LISTBOX, &CWorkingHouseMenu::RecycleListCallback, this);
}

void CWorkingHouseMenu::SetRecycleInputCallbacks() {
  WHSetCallback(m_pInputDialog, "Plus", MENU_CONTROL_BUTTON, &CWorkingHouseMenu::RecycleInputPlusCallback, this);
  WHSetCallback(m_pInputDialog, "Minus", MENU_CONTROL_BUTTON, &CWorkingHouseMenu::RecycleInputMinusCallback, this);
  WHSetCallback(m_pInputDialog, "Sure", MENU_CONTROL_BUTTON, &CWorkingHouseMenu::RecycleInputSureCallback, this);
  WHSetCallback(m_pInputDialog, "Cancel", MENU_CONTROL_BUTTON, &CWorkingHouseMenu::RecycleInputCancelCallback, this);
}

void CWorkingHouseMenu::RecycleTypeCallback(UINT message, WPARAM wParam, LPARAM lParam, void* pUserData) {
  auto* p = static_cast<CWorkingHouseMenu*>(pUserData);
  if (!p || !p->m_pDialog) return;
  MenuGUI* d = p->m_pDialog;
  if (message == WM_LBUTTONUP) {
    // One callback serves all seven tab buttons, so a click finds its tab by the name of the
    // button under the pointer. If none matches, the current tab is kept and simply rebuilt.
    int nTab = p->m_nTypeTab;
    if (const char* pszName = WHControlNameAt(d, lParam, MENU_CONTROL_BUTTON))
      for (int t = 0; t < kWHRecycleTabs; ++t)
        if (std::strcmp(pszName, kWHRecycleTabButtons[t]) == 0) nTab = t;
    d->SetFocus("ItemList", MENU_CONTROL_LISTBOX);
    p->ChangeRecycleTab(nTab);
  } else if (WHIsActivateKey(message, wParam)) {
    // Enter or Space moves from the tab buttons into the list; Esc in the list leads back, and Esc
    // on a tab closes the station.
    d->SetFocusWithCursor("ItemList", MENU_CONTROL_LISTBOX);
    p->ChangeRecycleTab(p->m_nTypeTab);
  } else if (WHIsReleaseOf(message, wParam, kWHVkEsc)) {
    p->CloseRecycle();
  } else if (WHIsReleaseOf(message, wParam, kWHVkLeft) || WHIsReleaseOf(message, wParam, kWHVkRight)) {
    // Unlike the Compound tabs, the list follows the tab at once.
    p->ChangeRecycleTab((p->m_nTypeTab + (wParam == kWHVkLeft ? kWHRecycleTabs - 1 : 1)) % kWHRecycleTabs);
  }
}

void CWorkingHouseMenu::RecycleListCallback(UINT message, WPARAM wParam, LPARAM, void* pUserData) {
  auto* p = static_cast<CWorkingHouseMenu*>(pUserData);
  if (!p || !p->m_pDialog) return;
  // These keys act on the press and only refresh the item panel, while Enter, Space, Esc, Left and
  // Right act on the release.
  const bool bMoveKey = wParam == kWHVkPageUp || wParam == kWHVkPageDown || wParam == kWHVkUp || wParam == kWHVkDown;
  if ((message == WM_KEYDOWN && bMoveKey) || message == WM_MOUSEMOVE || message == WM_MOUSEWHEEL) {
    const int nRow = WorkingHouseRecycleRow(p->StationList());
    ItemBagStruct* pBag = WHNowBag();
    // An empty tab has no selected row, so the panel is left as it is.
    if (nRow < 0 || nRow >= p->m_nRecycleRowCount || !pBag) return;
    const int s = p->m_nRecycleRowStack[nRow];
    if (s >= 0 && s < pBag->nCount) p->ShowItemInfo("ItemHelp", "ItemSoul", pBag->Stacks[s].nItemId);
  } else if (WHIsActivateKey(message, wParam) || message == WM_LBUTTONDOWN) {
    p->OpenRecycleInput();
  } else if (WHIsReleaseOf(message, wParam, kWHVkEsc)) {
    // m_nTypeTab indexes the button names here, so it must stay within 0 to 6; the tab arithmetic
    // and InitRecycle keep it there.
    p->m_pDialog->SetFocusWithCursor(kWHRecycleTabButtons[p->m_nTypeTab], MENU_CONTROL_BUTTON);
  } else if (WHIsReleaseOf(message, wParam, kWHVkLeft) || WHIsReleaseOf(message, wParam, kWHVkRight)) {
    // Adding 6 instead of subtracting 1 keeps the left operand of % from going negative: Left from
    // tab 0 gives 6 % 7 = 6, and Right from tab 6 gives 7 % 7 = 0.
    p->ChangeRecycleTab((p->m_nTypeTab + (wParam == kWHVkLeft ? kWHRecycleTabs - 1 : 1)) % kWHRecycleTabs);
  } else if (message == WM_RBUTTONUP) {
    p->CloseRecycle();
  }
}

namespace {

// Common handler of the four input buttons; nButton uses the numbering of StepInputCount, 0 Plus,
// 1 Minus, 2 Sure and 3 Cancel.
void WorkingHouseRecycleInput(int nButton, UINT message, WPARAM wParam, void* pUserData) {
  auto* p = static_cast<CWorkingHouseMenu*>(pUserData);
  if (!p) return;
  switch (CWorkingHouseMenu::StepInputCount(nButton, message, wParam, &p->m_nRecycleCount, p->m_nRecycleMax)) {
    case CWorkingHouseMenu::kInputStepped:
      // StepInputCount has already changed m_nRecycleCount through the pointer. The value must
      // follow here, since DoRecycle pays m_nInputValue as it stands and would otherwise pay for
      // the previous count.
      if (p->m_pInputItem) p->m_nInputValue = p->RecycleValue(p->m_pInputItem->nMaterialCount, p->m_nRecycleCount);
      p->ShowInputValues(p->m_nRecycleCount);
      break;
    case CWorkingHouseMenu::kInputConfirm: p->DoRecycle(); break;
    case CWorkingHouseMenu::kInputCancel: p->CloseInputDialog(); break;
    default: break;
  }
}

}  // namespace

// The dialog's callbacks carry no button number, so each button has its own static function that
// adds it.
void CWorkingHouseMenu::RecycleInputPlusCallback(UINT m, WPARAM w, LPARAM, void* p) { WorkingHouseRecycleInput(0, m, w, p); }
void CWorkingHouseMenu::RecycleInputMinusCallback(UINT m, WPARAM w, LPARAM, void* p) { WorkingHouseRecycleInput(1, m, w, p); }
void CWorkingHouseMenu::RecycleInputSureCallback(UINT m, WPARAM w, LPARAM, void* p) { WorkingHouseRecycleInput(2, m, w, p); }
void CWorkingHouseMenu::RecycleInputCancelCallback(UINT m, WPARAM w, LPARAM, void* p) { WorkingHouseRecycleInput(3, m, w, p); }
