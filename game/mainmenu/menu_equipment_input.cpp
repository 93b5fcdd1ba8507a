// The equipment page's control callbacks: slot and socket buttons by the stone state, the role
// arrows, the doll's Start and Stop, and the list by its mode.
#include <cstdio>

#include "game/data/item_bag.h"
#include "game/data/role_man.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_list_box.h"
#include "game/mainmenu/menu_equipment.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"

namespace {

// The row whose data the list showed last, one for the program.
int g_nEquipListLastRow = 0;

// Key-up, character and system key-up report a key to the callbacks.
bool IsEquipKey(UINT uMsg) { return uMsg == WM_KEYUP || uMsg == WM_CHAR || uMsg == WM_SYSKEYUP; }
// Callers ask IsEquipKey first, because in mouse messages wParam carries button flags and not a
// key code.
bool IsEquipConfirm(WPARAM wParam) { return wParam == VK_RETURN || wParam == VK_SPACE; }

// The caller need not know which of the two buttons is on show: the first visible one gets the
// focus, and with neither visible the focus stays where it is.
void EquipFocusShown(MenuGUI* d, const char* pszFirst, const char* pszSecond) {
  MenuGUIControl* p = d->FindControl(pszFirst, MENU_CONTROL_BUTTON);
  if (p && p->GetVisible()) {
    d->SetFocusWithCursor(pszFirst, MENU_CONTROL_BUTTON);
    return;
  }
  p = d->FindControl(pszSecond, MENU_CONTROL_BUTTON);
  if (p && p->GetVisible()) d->SetFocusWithCursor(pszSecond, MENU_CONTROL_BUTTON);
}

}  // namespace

// After this, row 0 counts as already shown, so a mouse move in OnList refreshes the item data
// only once another row is selected.
void MenuEquipment::ResetListMemory() { g_nEquipListLastRow = 0; }

void MenuEquipment::RegisterCallbacks() {
  // The order is the slot number: it must match kEquipmentSlotButtons and the numbers in the
  // EQUIPMENT_CALLBACK lines, or a button would act on another slot.
  static constexpr MenuGUICallback kSlots[kEquipmentSlots] = {OnWeapon, OnHead, OnArmor, OnBoot, OnWear};
  static constexpr MenuGUICallback kSouls[kEquipmentSlots] = {OnWeaponSoulStone, OnHeadSoulStone, OnArmorSoulStone,
                                                              OnBootSoulStone, OnWearSoulStone};
  auto set = [this](const char* pszName, UINT nType, MenuGUICallback pCallback) {
    // A control the dialog lacks is skipped. The raw this pointer comes back as pUserData, so the
    // page must stay alive as long as the dialog can call back.
    if (MenuGUIControl* p = m_pDialog->FindControl(pszName, nType)) p->SetCallback(pCallback, this);
  };
  for (int s = 0; s < kEquipmentSlots; ++s) {
    set(kEquipmentSlotButtons[s], MENU_CONTROL_BUTTON, kSlots[s]);
    set(kEquipmentSoulButtons[s], MENU_CONTROL_BUTTON, kSouls[s]);
  }
  set("LeftArrow", MENU_CONTROL_BUTTON, OnLeftArrow);
  set("RightArrow", MENU_CONTROL_BUTTON, OnRightArrow);
  set("Start", MENU_CONTROL_BUTTON, OnStart);
  set("Stop", MENU_CONTROL_BUTTON, OnStop);
  set("ItemList", MENU_CONTROL_LISTBOX, OnItemList);
}

void MenuEquipment::ShowSlotItem(int nSlot) { ShowItemData(GetSlotStack(nSlot), 0); }

void MenuEquipment::ChooseEquipSlot(int nSlot, int bWithCursor) {
  if (bWithCursor)
    m_pDialog->SetFocusWithCursor(kEquipmentSlotButtons[nSlot], MENU_CONTROL_BUTTON);
  // The slot must be set before the list is filled, as FillEquipList reads it to filter the bag
  // and to lock the slot's button.
  m_nEquipSlot = nSlot;
  FillEquipList();
  ShowSlotItem(nSlot);
}

void MenuEquipment::ChooseSoulSlot(int nSlot, int bWithCursor) {
  if (bWithCursor) m_pDialog->SetFocusWithCursor(kEquipmentSoulButtons[nSlot], MENU_CONTROL_BUTTON);
  // FillSoulStoneList filters the stones by this slot, so it is set first. The item data on show
  // is left as it was, unlike in ChooseEquipSlot.
  m_nSoulSlot = nSlot;
  FillSoulStoneList();
}

// ---- Slot buttons ----

void MenuEquipment::OnSlotButton(int k, UINT uMsg, WPARAM wParam) {
  // Hovering shows the item's data but leaves m_nEquipSlot and the list alone.
  if (uMsg == WM_MOUSEMOVE) {
    ShowSlotItem(k);
    return;
  }
  if (uMsg == WM_LBUTTONUP) {
    m_pDialog->SetFocus("ItemList", MENU_CONTROL_LISTBOX);
    m_nEquipSlot = k;
    FillEquipList();
    ShowSlotItem(k);
    return;
  }
  if (uMsg == WM_RBUTTONUP) {
    // A right click closes with 1 and Escape with 0, here and in the other button handlers.
    Close(1);
    return;
  }
  if (!IsEquipKey(uMsg)) return;
  switch (wParam) {
    case VK_RETURN:
    case VK_SPACE:
      m_pDialog->SetFocusWithCursor("ItemList", MENU_CONTROL_LISTBOX);
      m_nEquipSlot = k;
      FillEquipList();
      ShowSlotItem(k);
      break;
    case VK_ESCAPE: Close(0); break;
    // Slots 0 and 1 lead to the right role arrow, slots 2 and up to whichever doll button is
    // visible.
    case VK_LEFT:
      if (k <= 1)
        m_pDialog->SetFocusWithCursor("RightArrow", MENU_CONTROL_BUTTON);
      else
        EquipFocusShown(m_pDialog, "Start", "Stop");
      break;
    // Adding kEquipmentSlots - 1 instead of subtracting 1 keeps the remainder from going negative:
    // with five slots, slot 0 gives 4 % 5 = 4, the last one.
    case VK_UP: ChooseEquipSlot((k + kEquipmentSlots - 1) % kEquipmentSlots, 1); break;
    case VK_DOWN: ChooseEquipSlot((k + 1) % kEquipmentSlots, 1); break;
    case VK_RIGHT: ChooseSoulSlot(k, 1); break;
    default: break;
  }
}

// ---- Socket buttons ----

void MenuEquipment::OnSocketButton(int k, UINT uMsg, WPARAM wParam) {
  if (uMsg == WM_MOUSEMOVE) {
    const ItemStackStruct* pStack = GetSlotStack(k);
    // A covered cell is traced back to the stone's first cell, so any part of a stone shows the
    // same data. No item, no cell under the mouse or an empty cell gives 0.
    const int nStart = pStack ? StoneStartCell(pStack, CellUnderMouse(kEquipmentSoulPanels[k])) : 0;
    // A non-zero nStart implies that pStack is not null, since StoneStartCell returns 0 for null.
    // Cells count from 1 and nSocket from 0.
    ShowItemDataById(nStart ? pStack->nSocket[nStart - 1] : 0, 1);
    return;
  }
  if (uMsg == WM_LBUTTONUP) {
    // Carrying is tested before remove mode, and the plain choice of a slot comes last; the right
    // button and the keys below keep the same priority.
    if (m_bCarryingStone) {
      if (m_nSoulSlot == k) {
        // The hit test must run while m_bCarryingStone is still set: only then does it write
        // m_nPlaceCell, which PlaceStone reads.
        HitTestSocketCell();
        PlaceStone();
      }
      // This also ends a drop on another slot or on a cell that does not fit. Nothing has to be
      // returned, as the stone leaves the bag only in PlaceStone.
      EndStoneDrag();
    } else if (m_bRemoveMode) {
      m_nSoulSlot = k;
      HitTestSocketCell();
      // CanRemoveStone is more than a test: it sets m_pPlaceRole, without which RemoveStone does
      // nothing.
      if (CanRemoveStone()) RemoveStone();
    } else {
      m_nSoulSlot = k;
      m_pDialog->SetFocus("ItemList", MENU_CONTROL_LISTBOX);
      FillSoulStoneList();
    }
    return;
  }
  if (uMsg == WM_RBUTTONUP) {
    // The right button backs out one step at a time: first the carried stone, then remove mode,
    // then the page.
    if (m_bCarryingStone)
      EndStoneDrag();
    else if (m_bRemoveMode)
      m_bRemoveMode = 0;
    else
      Close(1);
    return;
  }
  if (!IsEquipKey(uMsg)) return;
  const bool bCarrying = m_bCarryingStone != 0, bRemoving = m_bRemoveMode != 0;
  switch (wParam) {
    case VK_RETURN:
    case VK_SPACE:
      if (bCarrying && m_nSoulSlot == k) {
        // The order differs from the mouse path, but EndStoneDrag keeps the prepared placement and
        // the cell chosen with the arrow keys, so PlaceStone can still use them.
        EndStoneDrag();
        PlaceStone();
      } else if (bRemoving) {
        m_nSoulSlot = k;
        if (CanRemoveStone()) RemoveStone();
      } else {
        m_nSoulSlot = k;
        m_pDialog->SetFocusWithCursor("ItemList", MENU_CONTROL_LISTBOX);
        FillSoulStoneList();
      }
      break;
    case VK_ESCAPE:
      if (bCarrying) {
        EndStoneDrag();
      } else if (bRemoving) {
        m_bRemoveMode = 0;
        m_pDialog->SetFocusWithCursor("ItemList", MENU_CONTROL_LISTBOX);
      } else {
        Close(0);
      }
      break;
    case VK_LEFT:
    case VK_RIGHT:
      if (bCarrying || bRemoving) {
        // One piece of code walks the cells for both modes; the reference picks the number that
        // PlaceStone or CanRemoveStone reads later.
        int& nCell = bCarrying ? m_nPlaceCell : m_nRemoveCell;
        nCell += wParam == VK_LEFT ? -1 : 1;
        // Cell numbers run from 1 and wrap at both ends: left from cell 1 gives 0 and so the last
        // cell, right from the last cell gives 1.
        if (nCell < 1) nCell = kEquipmentPlaceCells;
        if (nCell > kEquipmentPlaceCells) nCell = 1;
        char szCell[16];
        std::snprintf(szCell, sizeof szCell, "Image%d", nCell);
        m_pDialog->MoveCursorToElement(kEquipmentSoulPanels[k], MENU_CONTROL_STATIC, szCell);
      } else if (wParam == VK_LEFT) {
        ChooseEquipSlot(k, 1);
      }
      break;
    case VK_UP:
    case VK_DOWN:
      // While a stone is carried the slot must not change, because m_pPlaceSlot and m_PlaceFits
      // were prepared for the current one.
      if (!bCarrying && !bRemoving)
        ChooseSoulSlot((k + (wParam == VK_UP ? kEquipmentSlots - 1 : 1)) % kEquipmentSlots, 1);
      break;
    default: break;
  }
}

// ---- Role arrows and doll buttons ----

void MenuEquipment::OnArrow(int nStep, UINT uMsg, WPARAM wParam) {
  if (uMsg == WM_LBUTTONUP || (IsEquipKey(uMsg) && IsEquipConfirm(wParam))) {
    SwitchRole(nStep);
    return;
  }
  if (uMsg == WM_RBUTTONUP) {
    Close(1);
    return;
  }
  if (!IsEquipKey(uMsg)) return;
  switch (wParam) {
    case VK_ESCAPE: Close(0); break;
    case VK_UP:
    case VK_DOWN: EquipFocusShown(m_pDialog, "Start", "Stop"); break;
    case VK_RIGHT:
      // From the left arrow the focus goes to the right arrow, and from there on to the weapon
      // slot.
      m_pDialog->SetFocusWithCursor(nStep < 0 ? "RightArrow" : "Weapon", MENU_CONTROL_BUTTON);
      break;
    case VK_LEFT:
      if (nStep > 0) m_pDialog->SetFocusWithCursor("LeftArrow", MENU_CONTROL_BUTTON);
      break;
    default: break;
  }
}

void MenuEquipment::OnDollButton(int bStart, UINT uMsg, WPARAM wParam) {
  if (uMsg == WM_LBUTTONUP || (IsEquipKey(uMsg) && IsEquipConfirm(wParam))) {
    SetDollTurning(bStart);
    // After a key the focus passes to the opposite button, so pressing the key again reverses the
    // doll. A click does not move the focus here.
    if (uMsg != WM_LBUTTONUP) m_pDialog->SetFocusWithCursor(bStart ? "Stop" : "Start", MENU_CONTROL_BUTTON);
    return;
  }
  if (uMsg == WM_RBUTTONUP) {
    Close(1);
    return;
  }
  if (!IsEquipKey(uMsg)) return;
  switch (wParam) {
    case VK_ESCAPE: Close(0); break;
    case VK_UP:
    case VK_DOWN: m_pDialog->SetFocusWithCursor("LeftArrow", MENU_CONTROL_BUTTON); break;
    case VK_RIGHT: m_pDialog->SetFocusWithCursor("Wear", MENU_CONTROL_BUTTON); break;
    default: break;
  }
}

// ---- The list ----

void MenuEquipment::ShowListRowData(int nRow) {
  const bool bStones = m_nListMode == 1;
  const int nCount = bStones ? m_nStoneListCount : m_nEquipListCount;
  const int* pValues = bStones ? m_StoneListValue : m_EquipListValue;
  // Row 0 is the row for taking off or removing and holds -1, so it is left out together with "no
  // selection". Both fall back to the slot's own item below.
  const int nEntry = nRow > 0 && nRow < nCount ? pValues[nRow] : -1;
  // The row values are bag positions noted when the list was filled, so they are checked against
  // the bag's present count before Stacks is read.
  if (nEntry >= 0 && m_pItemBag && nEntry < m_pItemBag->nCount && m_pItemBag->nCount <= kItemBagMaxStacks) {
    ShowItemData(&m_pItemBag->Stacks[nEntry], bStones ? 1 : 0);
    return;
  }
  ShowSlotItem(bStones ? m_nSoulSlot : m_nEquipSlot);
}

void MenuEquipment::OnList(UINT uMsg, WPARAM wParam) {
  auto* pList = static_cast<MenuGUIListBox*>(m_pDialog->FindControl("ItemList", MENU_CONTROL_LISTBOX));
  if (!pList) return;
  const int nRow = pList->GetSelectedIndex();
  const bool bStones = m_nListMode == 1;
  const bool bConfirmKey = IsEquipKey(uMsg) && IsEquipConfirm(wParam);
  // A soul slot outside the range falls back to slot 0, so the button and panel names below are
  // indexed within bounds.
  const int nSoulSlot = m_nSoulSlot >= 0 && m_nSoulSlot < kEquipmentSlots ? m_nSoulSlot : 0;
  if (uMsg == WM_MOUSEMOVE) {
    // Mouse moves come in a steady stream; the data is redrawn only when the selected row differs
    // from the last one.
    if (nRow != g_nEquipListLastRow) {
      g_nEquipListLastRow = nRow;
      ShowListRowData(nRow);
    }
    return;
  }
  // The list acts on the press while the socket buttons act on the release, so a stone can be
  // picked up here and dropped by letting go over a socket.
  if (uMsg == WM_LBUTTONDOWN || bConfirmKey) {
    if (!bStones) {
      EquipSelectedItem();
      // EquipSelectedItem may have refilled the list and selected a row anew, so the index is read
      // again instead of using nRow.
      g_nEquipListLastRow = pList->GetSelectedIndex();
      ShowListRowData(g_nEquipListLastRow);
      return;
    }
    if (nRow == 0) {
      m_bRemoveMode = 1;
      if (bConfirmKey) m_nRemoveCell = 1;
    } else if (nRow > 0) {
      BeginStoneDrag();
      // This must follow BeginStoneDrag, which resets m_nPlaceCell to 0 through PreparePlacement.
      // Keys start at cell 1, while the mouse path finds its cell at the drop.
      if (bConfirmKey) m_nPlaceCell = 1;
    }
    if (bConfirmKey) {
      m_pDialog->SetFocus(kEquipmentSoulButtons[nSoulSlot], MENU_CONTROL_BUTTON);
      m_pDialog->MoveCursorToElement(kEquipmentSoulPanels[nSoulSlot], MENU_CONTROL_STATIC, "Image1");
    }
    return;
  }
  // Leaving the list returns to the button of the current slot and does not close the page.
  if (uMsg == WM_RBUTTONUP || (IsEquipKey(uMsg) && wParam == VK_ESCAPE)) {
    const bool bKey = uMsg != WM_RBUTTONUP;
    if (!bStones) {
      if (bKey)
        m_pDialog->SetFocusWithCursor(kEquipmentSlotButtons[m_nEquipSlot], MENU_CONTROL_BUTTON);
      else
        m_pDialog->SetFocus(kEquipmentSlotButtons[m_nEquipSlot], MENU_CONTROL_BUTTON);
      ShowSlotItem(m_nEquipSlot);
    } else if (bKey) {
      m_pDialog->SetFocusWithCursor(kEquipmentSoulButtons[nSoulSlot], MENU_CONTROL_BUTTON);
    } else {
      m_pDialog->SetFocus(kEquipmentSoulButtons[nSoulSlot], MENU_CONTROL_BUTTON);
    }
    return;
  }
  // Key-down is accepted here too, so the data keeps up with the row while a key is held and
  // repeats.
  if ((uMsg == WM_KEYDOWN || IsEquipKey(uMsg)) &&
      (wParam == VK_PRIOR || wParam == VK_NEXT || wParam == VK_UP || wParam == VK_DOWN)) {
    ShowListRowData(nRow);
    m_pDialog->SetFocusWithCursor("ItemList", MENU_CONTROL_LISTBOX);
    return;
  }
  if (uMsg == WM_MOUSEWHEEL) {
    // In the stone list, scrolling to row 0 keeps the last data; in the equipment list row 0 shows
    // the item worn.
    if (!bStones || nRow > 0) ShowListRowData(nRow);
  }
}

// ---- Static callbacks ----

#define EQUIPMENT_CALLBACK(NAME, CALL)                                                \
  void MenuEquipment::NAME(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) {      \
    if (pUserData) static_cast<MenuEquipment*>(pUserData)->CALL;                      \
  }
// The number is the slot index handed to the shared handler, and the arrows pass their step and
// the doll buttons their start flag in the same way. A null pUserData makes the callback do
// nothing.
EQUIPMENT_CALLBACK(OnWeapon, OnSlotButton(0, uMsg, wParam))
EQUIPMENT_CALLBACK(OnHead, OnSlotButton(1, uMsg, wParam))
EQUIPMENT_CALLBACK(OnArmor, OnSlotButton(2, uMsg, wParam))
EQUIPMENT_CALLBACK(OnBoot, OnSlotButton(3, uMsg, wParam))
EQUIPMENT_CALLBACK(OnWear, OnSlotButton(4, uMsg, wParam))
EQUIPMENT_CALLBACK(OnWeaponSoulStone, OnSocketButton(0, uMsg, wParam))
EQUIPMENT_CALLBACK(OnHeadSoulStone, OnSocketButton(1, uMsg, wParam))
EQUIPMENT_CALLBACK(OnArmorSoulStone, OnSocketButton(2, uMsg, wParam))
EQUIPMENT_CALLBACK(OnBootSoulStone, OnSocketButton(3, uMsg, wParam))
EQUIPMENT_CALLBACK(OnWearSoulStone, OnSocketButton(4, uMsg, wParam))
EQUIPMENT_CALLBACK(OnLeftArrow, OnArrow(-1, uMsg, wParam))
EQUIPMENT_CALLBACK(OnRightArrow, OnArrow(1, uMsg, wParam))
EQUIPMENT_CALLBACK(OnStart, OnDollButton(1, uMsg, wParam))
EQUIPMENT_CALLBACK(OnStop, OnDollButton(0, uMsg, wParam))
EQUIPMENT_CALLBACK(OnItemList, OnList(uMsg, wParam))
#undef EQUIPMENT_CALLBACK
