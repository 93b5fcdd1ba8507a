// The item bag page's count dialog (the frame's "InputDialog"): opening it for a row, the typed
// count field, the four count buttons, confirm and cancel.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "game/data/item_bag.h"
#include "game/data/item_class.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/gui/menu/menu_gui.h"
#include "game/mainmenu/carry_page_helpers.h"
#include "game/mainmenu/menu_magic_bag.h"
#include "game/workshop/working_house_data.h"

using namespace carry_page;

namespace {

// Text ids for CarryMainText. Mode 0 asks the first question and any other mode asks the second.
constexpr int kMagicBagDestroyQuestion = 773;
constexpr int kMagicBagCompoundQuestion = 774;
constexpr int kMagicBagCountTitle = 148;
constexpr int kMagicBagCountResult = 25;  // recipe word: the result item
// The count buttons in the order of their ring (Right goes forward).
constexpr const char* kMagicBagCountButtons[4] = {"CountUp", "MAX", "MIN", "CountDown"};

}  // namespace

// Binds each control with this page as user data, which the static callbacks cast back, so the
// page must stay alive as long as the dialog can call them. A control the frame does not have is
// skipped.
void MenuMagicBag::RegisterInputCallbacks() {
  if (!m_pInputDialog) return;
  m_pInputDialog->SetVisible(false);
  const struct {
    const char* pszName;
    MenuGUICallback pfn;
  } kCallbacks[] = {{"Input", OnInput},         {"MAX", OnMax},           {"MIN", OnMin},
                    {"CountUp", OnCountUp},     {"CountDown", OnCountDown}, {"AnsButton1", OnAnsButton1},
                    {"AnsButton2", OnAnsButton2}};
  for (const auto& c : kCallbacks)
    if (MenuGUIControl* p = CarryFind(m_pInputDialog, c.pszName, MENU_CONTROL_BUTTON)) p->SetCallback(c.pfn, this);
}

// The rows form three runs: worn items, then set stones, then bag stacks. m_nStoneRowCount is
// therefore the end index of the stone run, not its length, and m_StoneRows is indexed by the list
// row itself. With limits 2 and 5, row 1 gives 1, row 4 reads m_StoneRows[4].nCount and row 5 asks
// the bag. A row outside the list gives 0.
int MenuMagicBag::RowMaxCount(int nRow) const {
  if (nRow < 0 || nRow >= m_nRowCount) return 0;
  if (nRow < m_nEquipRowCount) return 1;
  if (nRow < m_nStoneRowCount) return m_StoneRows[nRow].nCount;
  return ItemBagGetItemCount(m_pItemBag, m_RowItem[nRow]);
}

// m_nOpRow and m_nMode must be set before this runs, since the question and the limit are taken
// from them.
void MenuMagicBag::OpenCountInput() {
  if (!m_pInputDialog) return;
  // The field shows "1" while the digit memory is empty, so the first typed digit replaces the 1:
  // typing 5 gives 5, not 15.
  m_InputDigits[0] = m_InputDigits[1] = 0;
  m_pInputDialog->SetElementText(
      "Pannel", MENU_CONTROL_STATIC, "Question",
      CarryMainText(m_nMode == 0 ? kMagicBagDestroyQuestion : kMagicBagCompoundQuestion));
  CarrySetShownText(m_pInputDialog->GetElement("Input", MENU_CONTROL_BUTTON, "Text"), "1");
  m_pInputDialog->SetElementText("Pannel", MENU_CONTROL_STATIC, "Title", CarryMainText(kMagicBagCountTitle));
  m_nMaxCount = RowMaxCount(m_nOpRow);
  m_nCount = 1;
  m_pInputDialog->SetVisible(true);
  m_pInputDialog->EnableKeyboardInput(true);
  m_pInputDialog->EnableMouseInput(true);
  m_pInputDialog->SetFocusWithCursor("AnsButton1", MENU_CONTROL_BUTTON);
  // The page and the main dialog take no input while the dialog is up. CloseCountInput undoes
  // exactly this, so the two must change together.
  m_pDialog->EnableKeyboardInput(false);
  m_pDialog->EnableMouseInput(false);
  if (m_pMainDialog) m_pMainDialog->EnableMouseInput(false);
}

// Only ever lowers the count, first to the row's limit and then, when compounding, to what the
// group's spirit can pay for. It does not touch the text field, so callers that stay in the dialog
// follow it with SetCount.
void MenuMagicBag::ClampCount() {
  if (m_nCount > m_nMaxCount) m_nCount = m_nMaxCount;
  if (m_nMode != 1) return;
  RoleManGroupClass* pGroup = g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleManGroup() : nullptr;
  const std::int64_t nSpirit = pGroup ? pGroup->GetSpiritValue() : 0;
  const int nRecipe = m_nOpRow >= 0 && m_nOpRow < m_nRowCount ? m_RowRecipe[m_nOpRow] : 0;
  const int nCost = g_pWorkingHouseProcess && nRecipe > 0 ? g_pWorkingHouseProcess->GetCompoundSpiritCost(nRecipe) : 0;
  // The product is taken in 64 bits so that a large cost times the count cannot overflow. With
  // spirit 250, cost 100 and count 4, 250 is below 400 and the count becomes 250 / 100 = 2. Spirit
  // below one cost gives 0, which ConfirmCount treats as nothing to do.
  if (nSpirit < std::int64_t{nCost} * m_nCount) m_nCount = static_cast<int>(nSpirit / nCost);
}

// Keeps the count, the digit memory and the shown text in step. There is no upper limit here, so a
// typed number may exceed the row's limit until ClampCount runs. From 100 on, the first digit slot
// holds more than one digit: 120 is stored as 12 and 0.
void MenuMagicBag::SetCount(int nCount) {
  m_nCount = std::max(nCount, 0);
  m_InputDigits[0] = m_nCount / 10;
  m_InputDigits[1] = m_nCount % 10;
  char sz[16];
  std::snprintf(sz, sizeof sz, "%d", m_nCount);
  if (m_pInputDialog) CarrySetShownText(m_pInputDialog->GetElement("Input", MENU_CONTROL_BUTTON, "Text"), sz);
}

void MenuMagicBag::CloseCountInput() {
  if (m_pInputDialog) {
    m_pInputDialog->SetVisible(false);
    m_pInputDialog->EnableKeyboardInput(false);
    m_pInputDialog->EnableMouseInput(false);
  }
  m_pDialog->EnableKeyboardInput(true);
  m_pDialog->EnableMouseInput(true);
  if (m_pMainDialog) m_pMainDialog->EnableMouseInput(true);
}

// Nothing is operated on and the gain panel does not appear. The flag is inverted because
// FocusPageControl takes a by-mouse flag as its last argument.
void MenuMagicBag::CancelCountInput(int bMoveCursor) {
  CloseCountInput();
  FocusPageControl("ItemList", MENU_CONTROL_LISTBOX, !bMoveCursor);
}

void MenuMagicBag::ConfirmCount() {
  MenuGUIListBox* pList = ItemList();
  if (!pList) return;
  // The top row is read before the operation, because RefreshItemList below may change the list.
  const int nTop = TopRow();
  ClampCount();
  // The item and recipe of the row are also looked up first: once the list is refreshed, m_nOpRow
  // may stand for another item or lie past the end.
  const ItemDataStruct* pItem = ItemRecord(GetRowItem(m_nOpRow));
  const int nYield = pItem ? pItem->nMaterialCount : 0;
  const int nRecipe = GetRowRecipe(m_nOpRow);
  const std::int32_t* pRecipe =
      nRecipe > 0 && g_pWorkingHouseProcess ? g_pWorkingHouseProcess->GetCompoundData(nRecipe) : nullptr;
  const int nResult = pRecipe ? pRecipe[kMagicBagCountResult] : 0;
  int nDone = 0;
  // A count of 0, typed or left by the clamp, skips the operation and the refresh, but the dialog
  // still closes and the panel reports X0.
  if (m_nCount >= 1) {
    nDone = m_nMode == 0 ? DestroyItem(m_nOpRow, m_nCount) : CompoundItem(m_nOpRow, m_nCount);
    RefreshItemList();
    if (nTop >= 0 && m_nOpRow >= 0 && m_nOpRow < m_nRowCount) {
      // The same page stays in view with the operated row selected.
      pList->SelectItem(std::min(nTop + 8, m_nRowCount - 1));
      pList->SelectItem(m_nOpRow);
    }
    RefreshRowButtons();
  }
  // Must come before ShowGain: closing gives input back to the page and main dialog, and ShowGain
  // then takes it away again for its own panel.
  CloseCountInput();
  // The panel reports what was done: units that could not be operated are not counted.
  if (m_nMode == 0)
    ShowGain(0, nYield * nDone);
  else
    ShowGain(nResult, nDone);
}

void MenuMagicBag::OnInputField(UINT uMsg, WPARAM wParam) {
  if (CarryIsKeyMsg(uMsg) && wParam >= '0' && wParam <= '9') {
    // The digits shift left and the oldest drops out, so the field keeps the last two typed: 1 and
    // 2 followed by 3 gives 23.
    m_InputDigits[0] = m_InputDigits[1];
    m_InputDigits[1] = static_cast<int>(wParam - '0');
    SetCount(10 * m_InputDigits[0] + m_InputDigits[1]);
  } else if (CarryIsKey(uMsg, wParam, VK_BACK)) {
    // Backspace drops the last digit by moving the leading part down: 1 and 2 become 0 and 1, so 1
    // is left.
    m_InputDigits[1] = m_InputDigits[0];
    m_InputDigits[0] = 0;
    const int nUnits = m_InputDigits[1];
    // SetCount splits the value again, so the slots are rewritten after it. From 120, Backspace
    // leaves 12 in the units slot, and typing 3 then gives 10 * 12 + 3 = 123.
    SetCount(nUnits);
    // The whole remaining value stays in the units position, as typed.
    m_InputDigits[0] = 0;
    m_InputDigits[1] = nUnits;
  } else if (CarryIsKey(uMsg, wParam, VK_RETURN) || CarryIsKey(uMsg, wParam, VK_UP) || CarryIsKey(uMsg, wParam, VK_DOWN)) {
    ClampCount();
    SetCount(m_nCount);
    if (m_pInputDialog) m_pInputDialog->SetFocusWithCursor("AnsButton1", MENU_CONTROL_BUTTON);
  } else if (CarryIsKey(uMsg, wParam, VK_ESCAPE)) {
    CancelCountInput(1);
  } else if (uMsg == WM_RBUTTONUP) {
    CancelCountInput(0);
  }
}

// nButton is the position in kMagicBagCountButtons, and the callbacks at the end of the file pass
// the same numbers.
void MenuMagicBag::OnCountButton(int nButton, UINT uMsg, WPARAM wParam) {
  if (!m_pInputDialog) return;
  const bool bConfirmKey = CarryIsConfirmKey(uMsg, wParam);
  if (uMsg == WM_LBUTTONUP || bConfirmKey) {
    switch (nButton) {
      case 0:
        ++m_nCount;
        ClampCount();
        break;
      case 1:
        m_nCount = m_nMaxCount;
        ClampCount();
        break;
      // MIN and CountDown do not check the spirit, so the 1 they can show may still be lowered to
      // 0 on confirming.
      case 2: m_nCount = 1; break;
      default: m_nCount = std::max(m_nCount - 1, 1); break;
    }
    SetCount(m_nCount);
    if (bConfirmKey && (nButton == 1 || nButton == 2))
      m_pInputDialog->SetFocusWithCursor("AnsButton1", MENU_CONTROL_BUTTON);
  } else if (CarryIsKey(uMsg, wParam, VK_ESCAPE)) {
    CancelCountInput(1);
  } else if (CarryIsKey(uMsg, wParam, VK_LEFT) || CarryIsKey(uMsg, wParam, VK_RIGHT)) {
    // Adding 3 modulo 4 is one step back without going negative: Left from CountUp (0) gives 3,
    // CountDown, and Right from CountDown gives (3 + 1) % 4 = 0.
    const int nNext = (nButton + (wParam == VK_LEFT ? 3 : 1)) % 4;
    m_pInputDialog->SetFocusWithCursor(kMagicBagCountButtons[nNext], MENU_CONTROL_BUTTON);
  } else if (CarryIsKey(uMsg, wParam, VK_UP) || CarryIsKey(uMsg, wParam, VK_DOWN)) {
    m_pInputDialog->SetFocusWithCursor("AnsButton1", MENU_CONTROL_BUTTON);
  } else if (uMsg == WM_RBUTTONUP) {
    CancelCountInput(0);
  }
}

void MenuMagicBag::OnAnswer(int nAnswer, UINT uMsg, WPARAM wParam) {
  if (!m_pInputDialog) return;
  if (uMsg == WM_MOUSEMOVE) {
    // Moving the mouse over the confirm button clamps the typed number, so the player sees the
    // real count before clicking.
    if (nAnswer == 1) {
      ClampCount();
      SetCount(m_nCount);
    }
  } else if (uMsg == WM_LBUTTONUP || CarryIsConfirmKey(uMsg, wParam)) {
    if (nAnswer == 1)
      ConfirmCount();
    else
      CancelCountInput(uMsg != WM_LBUTTONUP);
  } else if (CarryIsKey(uMsg, wParam, VK_ESCAPE)) {
    CancelCountInput(1);
  } else if (CarryIsKey(uMsg, wParam, VK_LEFT) || CarryIsKey(uMsg, wParam, VK_RIGHT)) {
    m_pInputDialog->SetFocusWithCursor(nAnswer == 1 ? "AnsButton2" : "AnsButton1", MENU_CONTROL_BUTTON);
  } else if (CarryIsKey(uMsg, wParam, VK_UP) || CarryIsKey(uMsg, wParam, VK_DOWN)) {
    m_pInputDialog->SetFocusWithCursor(nAnswer == 1 ? "MIN" : "MAX", MENU_CONTROL_BUTTON);
  } else if (uMsg == WM_RBUTTONUP) {
    CancelCountInput(0);
  }
}

void MenuMagicBag::OnInput(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) {
  auto* pPage = static_cast<MenuMagicBag*>(pUserData);
  if (pPage && pPage->m_pDialog) pPage->OnInputField(uMsg, wParam);
}

// Each use defines one static callback that passes its fixed button or answer number to the shared
// handler and ignores a null page pointer.
#define MAGIC_BAG_COUNT_CALLBACK(NAME, CALL)                                   \
  void MenuMagicBag::NAME(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) { \
    if (pUserData) static_cast<MenuMagicBag*>(pUserData)->CALL;                \
  }
MAGIC_BAG_COUNT_CALLBACK(OnCountUp, OnCountButton(0, uMsg, wParam))
MAGIC_BAG_COUNT_CALLBACK(OnMax, OnCountButton(1, uMsg, wParam))
MAGIC_BAG_COUNT_CALLBACK(OnMin, OnCountButton(2, uMsg, wParam))
MAGIC_BAG_COUNT_CALLBACK(OnCountDown, OnCountButton(3, uMsg, wParam))
MAGIC_BAG_COUNT_CALLBACK(OnAnsButton1, OnAnswer(1, uMsg, wParam))
MAGIC_BAG_COUNT_CALLBACK(OnAnsButton2, OnAnswer(2, uMsg, wParam))
#undef MAGIC_BAG_COUNT_CALLBACK
