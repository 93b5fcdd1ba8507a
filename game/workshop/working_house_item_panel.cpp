// The pieces the Compound and Recycle menus share: the item panel with its cell panel, the get
// dialog of received items, the hand-over of the input to a sub-dialog and back, and the count
// scheme of the input dialog's buttons.
#include <cstdio>

#include "base/core/memory_tracker.h"
#include "base/text/message_format.h"
#include "game/data/item_cells.h"
#include "game/gui/menu/menu_gui_button.h"
#include "game/gui/menu/menu_gui_static.h"
#include "game/gui/panels/general_menu.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "game/workshop/working_house_menu.h"
#include "game/workshop/working_house_menu_helpers.h"

using namespace wh_menu;

namespace {

// Turns an item record into the lines and cell pictures of a panel, and moves the input between
// the main dialog and its sub-dialogs. ShowItemInfo writes the text and passes the record to one
// of two cell painters according to its type. OpenGetDialog takes the input from the main dialog,
// fills the rows from the result arrays and binds the button whose callback leads back through
// GiveInputBack. StepInputCount turns a message into an answer for its caller and changes nothing
// but the count it is given.
constexpr const char* kWHLineTitles[7] = {"Eff01_Title", "Eff02_Title", "Eff03_Title", "Eff04_Title",
                                          "Eff05_Title", "Eff06_Title", "Eff07_Title"};
constexpr const char* kWHLineValues[7] = {"Eff01_Value", "Eff02_Value", "Eff03_Value", "Eff04_Value",
                                          "Eff05_Value", "Eff06_Value", "Eff07_Value"};
// The position is the cell number and the bit number in nCellMask: "Image1" belongs to bit 0,
// "Image8" to bit 7.
constexpr const char* kWHCellImages[kItemCellCount] = {"Image1", "Image2", "Image3", "Image4",
                                                       "Image5", "Image6", "Image7", "Image8"};
constexpr int kWHTextGain = 927, kWHTextLoss = 928, kWHTextGainPercent = 929, kWHTextLossPercent = 930;
// An item with this nEffectKind has its first two bonus lines shown as percentages.
constexpr int kWHEffectPercent = 53;
constexpr int kWHTypeDark = 13, kWHTypeSoulStone = 11;
constexpr int kWHCellPanel = 163, kWHStonePanel = 199;
constexpr int kWHPixelFormat = 21;  // 32-bit ARGB

// One bonus line: its title text and whether the item's effect kind uses the word otherwise.
struct WorkingHouseBonusLine {
  // Text id for WHMainText. The member pointer beside it lets one loop read seven different words
  // of a record.
  int nTitle;
  std::int32_t ItemDataStruct::*pWord;
};
constexpr WorkingHouseBonusLine kWHBonusLines[7] = {
    {609, &ItemDataStruct::nMaxHP},  {610, &ItemDataStruct::nMaxMP}, {611, &ItemDataStruct::nPower},
    {612, &ItemDataStruct::nIForce}, {613, &ItemDataStruct::nStrong}, {614, &ItemDataStruct::nDefend},
    {615, &ItemDataStruct::nSpeed},
};

// A bonus of 0 gets no line. For power, defend and speed the item class is also asked whether the
// word serves the item's effect; if so it is no bonus and is left out.
bool WorkingHouseLineApplies(int nLine, int nItemId, int nValue) {
  if (nValue == 0) return false;
  switch (nLine) {
    case 2: return !g_pItemClass->PowerFieldIsEffect(nItemId);
    case 5: return !g_pItemClass->DefendFieldIsEffect(nItemId);
    case 6: return !g_pItemClass->SpeedFieldIsEffect(nItemId);
    default: return true;
  }
}

// The element's text: its own text id's message, else its format, else the default, with the
// one argument (as MenuGUI's element setters do for a row that is not yet in a dialog).
void WorkingHouseComposeText(MenuGUIElement* e, const MsgArg& arg, const char* pszDefault) {
  if (!e) return;
  char szBuffer[MENU_TEXT_BUFFER] = {};
  // Id -1 means the element has no text of its own. With an id but no main text loaded the buffer
  // stays empty, and the element is blanked.
  if (e->m_nTextID[0] != -1) {
    if (g_pMainText) g_pMainText->FormatItemMsgArgs(szBuffer, e->m_nTextID[0], &arg, 1);
  } else {
    FormatMessageText(szBuffer, sizeof szBuffer, e->m_szFormat[0] ? e->m_szFormat : pszDefault, &arg, 1);
  }
  e->SetText(szBuffer);
}

}  // namespace

namespace wh_menu {

// Clones through the concrete class found at run time. Any other kind of control, or a null
// template, gives null, which the row-building code takes as no row.
MenuGUIControl* WHCloneRow(MenuGUIControl* pTemplate) {
  if (auto* pButton = dynamic_cast<MenuGUIButton*>(pTemplate)) return pButton->Clone();
  if (auto* pStatic = dynamic_cast<MenuGUIStatic*>(pTemplate)) return pStatic->Clone();
  return nullptr;
}

}  // namespace wh_menu

// ---- The item panel ----

void CWorkingHouseMenu::ShowItemInfo(const char* pszPanel, const char* pszCellPanel, int nItemId) {
  MenuGUI* d = m_pDialog;
  if (!d) return;
  // Id 0 stands for no item and hides both panels.
  if (nItemId == 0) {
    WHSetVisible(d, pszPanel, MENU_CONTROL_STATIC, false);
    WHSetVisible(d, pszCellPanel, MENU_CONTROL_STATIC, false);
    return;
  }
  WHSetVisible(d, pszPanel, MENU_CONTROL_STATIC, true);
  const char* pszName = WHItemName(nItemId);
  const ItemDataStruct* pItem = WHItemData(nItemId);
  if (!pItem) return;
  // Types 1 to 10 show all cells, type 11 shows the stone's shape, and the rest, such as type 13,
  // have no cell panel.
  if (pItem->nType >= 1 && pItem->nType <= 10)
    ShowEquipmentCells(pItem, pszCellPanel);
  else if (pItem->nType == kWHTypeSoulStone)
    ShowSoulStoneShape(pItem, pszCellPanel);
  else
    WHSetVisible(d, pszCellPanel, MENU_CONTROL_STATIC, false);
  if (!pszName) return;

  WHSetText(d, pszPanel, MENU_CONTROL_STATIC, "ItemName", pszName);
  // Word 6 of the record is the broken rate.
  const int nBroken = pItem->nWeaponWord;
  WHShowElement(d, pszPanel, MENU_CONTROL_STATIC, "BrokenRate", nBroken != 0);
  if (nBroken != 0) WHSetNumber(d, pszPanel, MENU_CONTROL_STATIC, "BrokenRate", nBroken);

  const bool bPercent = pItem->nEffectKind == kWHEffectPercent;
  int k = 0;
  for (int a = 0; a < 7; ++a) {
    int v = pItem->*kWHBonusLines[a].pWord;
    // For type 13 the HP and MP words count the other way round: a stored 50 is shown as -50 and
    // takes the loss text.
    if (a < 2 && pItem->nType == kWHTypeDark) v = -v;
    // A line left out does not advance k, so the shown lines close up. With HP 30, MP 0 and power
    // 5, HP goes to Eff01 and power to Eff02, and the last five are hidden.
    if (!WorkingHouseLineApplies(a, nItemId, v)) continue;
    const bool bLinePercent = bPercent && a < 2;
    const int nFormat = v > 0 ? (bPercent ? kWHTextGainPercent : kWHTextGain) : (bPercent ? kWHTextLossPercent : kWHTextLoss);
    WHShowElement(d, pszPanel, MENU_CONTROL_STATIC, kWHLineValues[k], true);
    // Set before the value is written, because an element's own text id decides the format of the
    // number.
    d->SetElementTextID(pszPanel, MENU_CONTROL_STATIC, kWHLineValues[k], 0, nFormat);
    WHShowElement(d, pszPanel, MENU_CONTROL_STATIC, kWHLineTitles[k], true);
    WHSetPlain(WHElement(d, pszPanel, MENU_CONTROL_STATIC, kWHLineTitles[k]), WHMainText(kWHBonusLines[a].nTitle));
    if (bLinePercent) {
      char szText[32];
      // The value and a full-width percent sign.
      std::snprintf(szText, sizeof szText, "%d\xA2\x48", v);
      WHSetText(d, pszPanel, MENU_CONTROL_STATIC, kWHLineValues[k], szText);
    } else {
      WHSetNumber(d, pszPanel, MENU_CONTROL_STATIC, kWHLineValues[k], v);
    }
    ++k;
  }
  // The panel is reused from item to item, so lines beyond the last bonus must be hidden or they
  // would still show the former item's values.
  for (; k < 7; ++k) {
    WHShowElement(d, pszPanel, MENU_CONTROL_STATIC, kWHLineTitles[k], false);
    WHShowElement(d, pszPanel, MENU_CONTROL_STATIC, kWHLineValues[k], false);
  }
  const char* pszHelp = g_pItemClass->GetItemHelp(nItemId);
  WHShowElement(d, pszPanel, MENU_CONTROL_STATIC, "Help", pszHelp != nullptr);
  if (pszHelp) WHSetText(d, pszPanel, MENU_CONTROL_STATIC, "Help", pszHelp);
}

// Draws the same picture in all eight cells and tells them apart by brightness, according to the
// bits of the mask.
void CWorkingHouseMenu::ShowEquipmentCells(const ItemDataStruct* pItem, const char* pszCellPanel) {
  MenuGUIControl* pPanel = WHControl(m_pDialog, pszCellPanel, MENU_CONTROL_STATIC);
  if (!pPanel || !pItem) return;
  // Fetched once for all cells, and therefore freed after the loop and not inside it.
  BYTE* pBits = g_pGeneralMenu ? g_pGeneralMenu->GetPanelImage(kWHCellPanel, 0) : nullptr;
  int w = 0, h = 0;
  if (g_pGeneralMenu) g_pGeneralMenu->GetPanelSize(kWHCellPanel, &w, &h);
  pPanel->SetVisible(true);
  // Undoes what ShowSoulStoneShape may have left in the panel, where unused cells are hidden.
  // Without a picture the cells stay visible in full colour.
  for (const char* pszCell : kWHCellImages)
    if (MenuGUIElement* e = pPanel->GetElement(pszCell)) {
      e->SetVisible(1);
      e->SetImageColor(255, 255, 255, 255, MENU_STATE_ALL);
    }
  for (int i = 0; i < kItemCellCount; ++i) {
    MenuGUIElement* e = pPanel->GetElement(kWHCellImages[i]);
    if (!e || !pBits) continue;
    e->BuildSprite(0, pBits, w, h, kWHPixelFormat);
    // A set bit gives full brightness, a clear one half. Mask 5 lights cells 1 and 3 and dims the
    // other six. The cast makes the shift work on an unsigned value.
    const int c = (static_cast<std::uint32_t>(pItem->nCellMask) >> i & 1u) ? 255 : 128;
    e->SetImageColor(c, c, c, c, MENU_STATE_ALL);
  }
  if (pBits) FreeMemory(pBits);
}

// Shows just the cells of the stone's shape, each with its own piece picture chosen from the
// stone's style and the cell's code in the mask.
void CWorkingHouseMenu::ShowSoulStoneShape(const ItemDataStruct* pItem, const char* pszCellPanel) {
  MenuGUIControl* pPanel = WHControl(m_pDialog, pszCellPanel, MENU_CONTROL_STATIC);
  if (!pPanel || !pItem) return;
  // Only the low eight bits are cells. If none is set there is no shape, and the whole panel is
  // hidden.
  const std::uint32_t dwMask = static_cast<std::uint32_t>(pItem->nCellMask) & 0xFFu;
  if (dwMask == 0) {
    pPanel->SetVisible(false);
    return;
  }
  int w = 0, h = 0;
  if (g_pGeneralMenu) g_pGeneralMenu->GetPanelSize(kWHStonePanel, &w, &h);
  pPanel->SetVisible(true);
  for (int i = 0; i < kItemCellCount; ++i) {
    MenuGUIElement* e = pPanel->GetElement(kWHCellImages[i]);
    if (!e) continue;
    if (!(dwMask >> i & 1u)) {
      e->SetVisible(0);
      continue;
    }
    e->SetVisible(1);
    // Full colour is set again because ShowEquipmentCells dims cells to 128.
    e->SetImageColor(255, 255, 255, 255, MENU_STATE_ALL);
    const int n = GetItemCellCode(dwMask, i);
    // Code and style are checked before GetItemCellPiece is called with them: codes run from 1,
    // styles from 0. Outside these ranges the cell gets no new picture.
    if (n < 1 || n > kItemCellCodes || pItem->nSocketStyle < 0 || pItem->nSocketStyle >= kItemCellStyles) continue;
    const int p = GetItemCellPiece(pItem->nSocketStyle, n);
    if (p < 0 || !g_pGeneralMenu) continue;
    // Each cell can need another piece, so the buffer is fetched and freed within one pass.
    if (BYTE* pBits = g_pGeneralMenu->GetPanelImage(kWHStonePanel, p)) {
      e->BuildSprite(0, pBits, w, h, kWHPixelFormat);
      FreeMemory(pBits);
    }
  }
}

// ---- Sub-dialogs ----

void CWorkingHouseMenu::HandInputTo(MenuGUI* pSub) {
  // Acts on the sub-dialog alone. The caller has to switch off the main dialog's input itself, as
  // OpenGetDialog does for its own dialog.
  if (!pSub) return;
  pSub->EnableKeyboardInput(true);
  pSub->EnableMouseInput(true);
  pSub->SetVisible(true);
  pSub->ShowAll();
}

void CWorkingHouseMenu::GiveInputBack(MenuGUI* pSub, bool bInvisible) {
  // The main dialog gets its input back even when there is no sub-dialog, so the player is not
  // left without controls.
  if (pSub) {
    pSub->EnableKeyboardInput(false);
    pSub->EnableMouseInput(false);
    pSub->HideAll();
    // HideAll comes in either case; the flag adds hiding the dialog itself.
    if (bInvisible) pSub->SetVisible(false);
  }
  if (m_pDialog) {
    m_pDialog->EnableKeyboardInput(true);
    m_pDialog->EnableMouseInput(true);
  }
}

void CWorkingHouseMenu::OpenGetDialog() {
  // Tested before any input is switched off; with either dialog absent the main one keeps working.
  if (!m_pDialog || !m_pGetDialog) return;
  m_pDialog->EnableKeyboardInput(false);
  m_pDialog->EnableMouseInput(false);
  // Filled while neither dialog takes input and before it is shown, so that no half-built rows are
  // seen or clicked.
  FillGetDialog();
  m_pGetDialog->EnableKeyboardInput(true);
  m_pGetDialog->EnableMouseInput(true);
  m_pGetDialog->SetVisible(true);
  m_pGetDialog->SetFocus("Pannel", MENU_CONTROL_BUTTON);
  m_pGetDialog->ShowAll();
}

void CWorkingHouseMenu::FillGetDialog() {
  MenuGUIControl* pMessage = WHControl(m_pGetDialog, "Message", MENU_CONTROL_STATIC);
  if (pMessage) {
    // "Message" is the template for the rows. The clones of the last opening go first, or they
    // would pile up under the new ones.
    pMessage->RemoveClones();
    // The template itself stays hidden; just its clones are seen.
    pMessage->SetVisible(false);
    int r = 0;
    for (int i = 0; i < 6; ++i) {
      // A result with count 0 takes no row. Counts 2, 0, 1 give two rows, at offsets 0 and one row
      // height.
      if (m_nResultCount[i] == 0) continue;
      MenuGUIControl* pRow = WHCloneRow(pMessage);
      if (!pRow) continue;
      if (MenuGUIElement* e = pRow->GetElement("Pannel")) e->LoadImage();
      WorkingHouseComposeText(pRow->GetElement("GetItem"), MsgArg(""), "%s");
      WHSetPlain(pRow->GetElement("ItemName"), WHItemName(m_nResultItemID[i]));
      WorkingHouseComposeText(pRow->GetElement("ItemCount"), MsgArg(m_nResultCount[i]), "%d");
      WorkingHouseComposeText(pRow->GetElement("Unit"), MsgArg(""), "%s");
      // r counts the rows added so far, not the result index, so the rows follow each other
      // without gaps.
      pRow->SetLocation(pRow->m_x, pRow->m_y + pRow->m_height * r);
      pRow->SetVisible(true);
      // A refused row is deleted here, and since r is not raised the next one takes its place.
      if (FAILED(m_pGetDialog->AddControl(pRow))) {
        GUIDelete(pRow);
        continue;
      }
      ++r;
    }
  }
  // Done even when there is no "Message" control, because the button is the way to close the
  // dialog.
  SetGetDialogCallbacks();
}

void CWorkingHouseMenu::SetGetDialogCallbacks() {
  WHSetCallback(m_pGetDialog, "Pannel", MENU_CONTROL_BUTTON, &CWorkingHouseMenu::GetDialogCallback, this);
}

void CWorkingHouseMenu::GetDialogCallback(UINT message, WPARAM wParam, LPARAM, void* pUserData) {
  auto* p = static_cast<CWorkingHouseMenu*>(pUserData);
  if (!p) return;
  // Either mouse button and three keys close the dialog; all act on release.
  if (message == WM_LBUTTONUP || message == WM_RBUTTONUP || WHIsReleaseOf(message, wParam, kWHVkEnter) ||
      WHIsReleaseOf(message, wParam, kWHVkEsc) || WHIsReleaseOf(message, wParam, kWHVkSpace))
    p->CloseGetDialog();
}

void CWorkingHouseMenu::CloseGetDialog() {
  if (!m_pGetDialog) return;
  // Made invisible as well, matching the SetVisible(true) of OpenGetDialog.
  GiveInputBack(m_pGetDialog, true);
}

void CWorkingHouseMenu::CloseInputDialog() {
  if (!m_pInputDialog) return;
  // Hidden through HideAll, while the dialog's own visible flag is left as it is.
  GiveInputBack(m_pInputDialog, false);
}

// ---- The count scheme ----

CWorkingHouseMenu::InputAnswer CWorkingHouseMenu::StepInputCount(int nButton, UINT message, WPARAM wParam,
                                                                 int* pCount, int nMax) {
  // Keys and buttons are reduced to one step, which is applied at the end; confirm, cancel and
  // unrelated messages return earlier and leave the count untouched.
  int nStep = 0;
  if (WHIsKeyRelease(message)) {
    switch (wParam) {
      case kWHVkEnter:
      case kWHVkSpace: return kInputConfirm;
      case kWHVkEsc: return kInputCancel;
      case kWHVkLeft: nStep = -1; break;
      case kWHVkRight: nStep = 1; break;
      // Left and right move by 1, up and down by 10.
      case kWHVkUp: nStep = 10; break;
      case kWHVkDown: nStep = -10; break;
      default: return kInputNone;
    }
  } else if (message == WM_LBUTTONUP) {
    // Button 0 raises, 1 lowers, 2 confirms, and any other number cancels.
    switch (nButton) {
      case 0: nStep = 1; break;
      case 1: nStep = -1; break;
      case 2: return kInputConfirm;
      default: return kInputCancel;
    }
  } else if (message == WM_RBUTTONUP) {
    return kInputCancel;
  } else {
    return kInputNone;
  }
  // An increase is cut to the maximum, a decrease raised to 0.
  const long long n = static_cast<long long>(*pCount) + nStep;
  // With a maximum of 99, a step of 10 from 95 gives 99; a step of -10 from 4 gives 0. The sum is
  // made in long long, so it cannot overflow before it is cut.
  if (nStep > 0)
    *pCount = static_cast<int>(n > nMax ? nMax : n);
  else
    *pCount = static_cast<int>(n < 0 ? 0 : n);
  // Returned even when the count was already at its limit and did not move.
  return kInputStepped;
}

void CWorkingHouseMenu::ShowInputValues(int nCount) {
  if (!m_pInputDialog) return;
  WHSetNumber(m_pInputDialog, "Pannel", MENU_CONTROL_STATIC, "ItemValue", m_nInputValue);
  WHSetNumber(m_pInputDialog, "Pannel", MENU_CONTROL_STATIC, "ItemCount", nCount);
}
