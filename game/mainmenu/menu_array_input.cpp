// MenuArraySet: the callbacks of the page's buttons (list, set, grid, "ArrayTitle", stand-by
// roles and pets) and the keyboard focus moves between them.
#include <cstdio>
#include <cstring>

#include "game/core/gui_mouse.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/gui/menu/menu_gui.h"
#include "game/mainmenu/menu_array_set.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"

namespace {

// What a callback's message means to the page.
enum class ArrayGesture { kNone, kMouseMove, kActivate, kBack, kLeft, kUp, kRight, kDown };

// Result of reading one message. Default values mean "nothing to do", so an unknown message can
// return {} and fall into the kNone case of a handler.
struct ArrayInput {
  ArrayGesture eGesture = ArrayGesture::kNone;
  bool bKey = false;  // keyboard (else mouse)
};

// Sorts by message first and by wParam second. A mouse message carries button and modifier flags
// in wParam, so comparing it with key codes would misread it; only the three key messages get as
// far as the second switch.
ArrayInput ReadArrayInput(UINT uMsg, WPARAM wParam) {
  switch (uMsg) {
    case WM_MOUSEMOVE:
      return {ArrayGesture::kMouseMove, false};
    case WM_LBUTTONUP:
      return {ArrayGesture::kActivate, false};
    case WM_RBUTTONUP:
      return {ArrayGesture::kBack, false};
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYUP:
      break;
    default:
      return {};
  }
  switch (wParam) {
    case VK_RETURN:
    case VK_SPACE:
      return {ArrayGesture::kActivate, true};
    case VK_ESCAPE:
      return {ArrayGesture::kBack, true};
    case VK_LEFT:
      return {ArrayGesture::kLeft, true};
    case VK_UP:
      return {ArrayGesture::kUp, true};
    case VK_RIGHT:
      return {ArrayGesture::kRight, true};
    case VK_DOWN:
      return {ArrayGesture::kDown, true};
    default:
      return {};
  }
}

// Index i of this table and of the set-button table below both stand for m_Entries[i], which lets
// the left and right keys cross between the two columns by copying the cursor.
constexpr const char* kArrayListButtons[kArraySetButtons] = {"Array_00", "Array_01", "Array_02", "Array_03", "Array_04",
                                                              "Array_05", "Array_06", "Array_07", "Array_08"};
constexpr const char* kArraySetButtonNames[kArraySetButtons] = {"SetArray_00", "SetArray_01", "SetArray_02",
                                                                 "SetArray_03", "SetArray_04", "SetArray_05",
                                                                 "SetArray_06", "SetArray_07", "SetArray_08"};
// Positions count from 1 and this table from 0, so position p is found at p - 1: position 9 is
// entry 8.
constexpr const char* kArrayPositionButtons[kArraySetPositions] = {"Position1", "Position2", "Position3",
                                                                   "Position4", "Position5", "Position6",
                                                                   "Position7", "Position8", "Position9"};
constexpr const char* kArrayRoleSlots[3] = {"Role1", "Role2", "Role3"};
constexpr const char* kArrayPetSlots[5] = {"Pet1", "Pet2", "Pet3", "Pet4", "Pet5"};

// Indices of button names are clamped so that a count from the party never names past a table.
template <int N>
const char* ArrayButtonName(const char* const (&names)[N], int i) {
  // With nine names, -1 gives the first and 12 gives the last. Only the name is clamped; the
  // cursor the caller passed in keeps its value.
  return names[i < 0 ? 0 : i >= N ? N - 1 : i];
}

}  // namespace

// ---- Registration ----

void MenuArraySet::RegisterCallbacks() {
  // Each button gets its static callback with this page as user data, which the callback casts
  // back to reach the member function.
  MenuGUI* d = m_pDialog;
  auto set = [d, this](const char* pszName, MenuGUICallback pfn) {
    // A button that the dialog lacks is skipped, so the page still works with the others.
    if (MenuGUIControl* p = d->FindControl(pszName, MENU_CONTROL_BUTTON)) p->SetCallback(pfn, this);
  };
  for (const char* psz : kArrayListButtons) set(psz, OnArrayButton);
  for (const char* psz : kArraySetButtonNames) set(psz, OnSetArrayButton);
  // The order matters: entry p is paired with the button of position p + 1. A callback is not told
  // which button sent the message, so the grid uses one function per position, while the other
  // groups share a function and rely on a cursor field.
  constexpr MenuGUICallback kPositions[kArraySetPositions] = {
      OnPositionButton1, OnPositionButton2, OnPositionButton3, OnPositionButton4, OnPositionButton5,
      OnPositionButton6, OnPositionButton7, OnPositionButton8, OnPositionButton9};
  for (int p = 0; p < kArraySetPositions; ++p) set(kArrayPositionButtons[p], kPositions[p]);
  set("ArrayTitle", OnArrayTitle);
  for (const char* psz : kArrayPetSlots) set(psz, OnPetButton);
  for (const char* psz : kArrayRoleSlots) set(psz, OnRoleButton);
}

// Static functions like this one only forward. A null user pointer drops the message.
void MenuArraySet::OnArrayButton(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData) {
  if (pUserData) static_cast<MenuArraySet*>(pUserData)->OnArray(uMsg, wParam, lParam);
}
void MenuArraySet::OnSetArrayButton(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData) {
  if (pUserData) static_cast<MenuArraySet*>(pUserData)->OnSetArray(uMsg, wParam, lParam);
}
// lParam, the mouse point, is dropped because a single button needs no search by coordinates.
void MenuArraySet::OnArrayTitle(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) {
  if (pUserData) static_cast<MenuArraySet*>(pUserData)->OnTitle(uMsg, wParam);
}
void MenuArraySet::OnRoleButton(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData) {
  if (pUserData) static_cast<MenuArraySet*>(pUserData)->OnRole(uMsg, wParam, lParam);
}
void MenuArraySet::OnPetButton(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData) {
  if (pUserData) static_cast<MenuArraySet*>(pUserData)->OnPet(uMsg, wParam, lParam);
}
// The position number is fixed in the function itself, so the grid handler needs neither a cursor
// nor the mouse point to know its button.
void MenuArraySet::OnPositionButton1(UINT m, WPARAM w, LPARAM, void* p) {
  if (p) static_cast<MenuArraySet*>(p)->OnPosition(1, m, w);
}
void MenuArraySet::OnPositionButton2(UINT m, WPARAM w, LPARAM, void* p) {
  if (p) static_cast<MenuArraySet*>(p)->OnPosition(2, m, w);
}
void MenuArraySet::OnPositionButton3(UINT m, WPARAM w, LPARAM, void* p) {
  if (p) static_cast<MenuArraySet*>(p)->OnPosition(3, m, w);
}
void MenuArraySet::OnPositionButton4(UINT m, WPARAM w, LPARAM, void* p) {
  if (p) static_cast<MenuArraySet*>(p)->OnPosition(4, m, w);
}
void MenuArraySet::OnPositionButton5(UINT m, WPARAM w, LPARAM, void* p) {
  if (p) static_cast<MenuArraySet*>(p)->OnPosition(5, m, w);
}
void MenuArraySet::OnPositionButton6(UINT m, WPARAM w, LPARAM, void* p) {
  if (p) static_cast<MenuArraySet*>(p)->OnPosition(6, m, w);
}
void MenuArraySet::OnPositionButton7(UINT m, WPARAM w, LPARAM, void* p) {
  if (p) static_cast<MenuArraySet*>(p)->OnPosition(7, m, w);
}
void MenuArraySet::OnPositionButton8(UINT m, WPARAM w, LPARAM, void* p) {
  if (p) static_cast<MenuArraySet*>(p)->OnPosition(8, m, w);
}
void MenuArraySet::OnPositionButton9(UINT m, WPARAM w, LPARAM, void* p) {
  if (p) static_cast<MenuArraySet*>(p)->OnPosition(9, m, w);
}

// ---- Shared moves ----

int MenuArraySet::ButtonIndexAt(LPARAM lParam, const char* const* ppszNames, int nCount) {
  // The mouse point is turned into dialog coordinates by taking off the dialog's own place, since
  // GetControlAt is asked for a point inside the dialog.
  POINT dialog;
  m_pDialog->GetLocation(dialog);
  // x is the low word of lParam and y the high word. The cast to short keeps the sign: a low word
  // of 0xFFFF is -1, not 65535. With lParam 0x00C80064 and a dialog at (0, 110), the point is
  // (100, 90).
  const int x = static_cast<short>(lParam & 0xFFFF) - dialog.x;
  const int y = static_cast<short>((lParam >> 16) & 0xFFFF) - dialog.y;
  const MenuGUIControl* p = m_pDialog->GetControlAt(x, y, MENU_CONTROL_BUTTON);
  if (!p) return -1;
  // Compared by name, so a button of another group gives -1, and the callers then leave their
  // cursor as it was.
  for (int i = 0; i < nCount; ++i)
    if (std::strcmp(p->GetName(), ppszNames[i]) == 0) return i;
  return -1;
}

// Moves the mouse pointer to the middle of the button and then the focus. If the button does not
// exist, neither moves.
void MenuArraySet::PlaceCursor(const char* pszButton) {
  MenuGUIControl* p = m_pDialog->FindControl(pszButton, MENU_CONTROL_BUTTON);
  if (!p) return;
  // The button's own coordinates plus 110: the page's dialog stands 110 pixels down the screen.
  if (g_pGuiMouse) g_pGuiMouse->SetCursorPos(p->m_x + p->m_width / 2, p->m_y + p->m_height / 2 + 110);
  // Focus is set even when there is no mouse object, so keyboard control does not depend on the
  // pointer.
  m_pDialog->SetFocus(pszButton, MENU_CONTROL_BUTTON);
}

// Returns a position from 1 to 9, or 0 if none is enabled. The enabled state comes from
// ShowArrayPosition, so the answer belongs to the formation that was last laid out there.
int MenuArraySet::FirstEnabledPosition(bool bFromEnd) {
  for (int k = 0; k < kArraySetPositions; ++k) {
    // From the end, k = 0, 1, 2 tries 9, 8, 7; from the start it tries 1, 2, 3.
    const int p = bFromEnd ? kArraySetPositions - k : k + 1;
    MenuGUIControl* c = m_pDialog->FindControl(kArrayPositionButtons[p - 1], MENU_CONTROL_BUTTON);
    if (c && c->GetEnabled()) return p;
  }
  return 0;
}

// With no enabled position, pointer, focus and both position fields stay unchanged.
void MenuArraySet::PlaceOnFirstPosition() {
  const int p = FirstEnabledPosition(false);
  if (!p) return;
  PlaceCursor(kArrayPositionButtons[p - 1]);
  // Both fields get the same start, because the arrow keys in OnPosition move from one or the
  // other depending on whether a position is picked.
  m_nSelPosition = m_nTargetPosition = p;
}

// Escape closes with 0 and anything else, such as a right click, with 1.
void MenuArraySet::BackToTabs(UINT, WPARAM wParam) { CloseArraySet(wParam == VK_ESCAPE ? 0 : 1); }

// Values outside 1..9 are ignored, so a caller may pass 0, which the position fields use for "no
// position".
void MenuArraySet::SetPositionLock(int nPosition, int bLock) {
  if (nPosition >= 1 && nPosition <= kArraySetPositions)
    m_pDialog->SetControlLock(kArrayPositionButtons[nPosition - 1], MENU_CONTROL_BUTTON, bLock);
}

// Makes a listed formation the party's current one, then brings the set buttons and the title in
// line with it. The formation whose positions are shown is not changed here.
void MenuArraySet::MakeCurrent(int nEntry) {
  if (nEntry < 0 || nEntry >= m_nEntryCount) return;
  const ArraySetEntry& entry = m_Entries[nEntry];
  // Entries hold the formation id counted from 1, the party an index counted from 0: id 7 is
  // stored as index 6.
  if (RoleManGroupClass* pGroup = Group()) pGroup->SetNowArrayIndex(entry.nArrayId - 1, entry.nLevel);
  // The lock marks the current formation, so setting one button and releasing the others in one
  // pass keeps at most one marked.
  for (int a = 0; a < kArraySetButtons; ++a)
    m_pDialog->SetControlLock(kArraySetButtonNames[a], MENU_CONTROL_BUTTON, a == nEntry);
  if (const std::uint8_t* pRecord = ArraySetRecord(entry.nArrayId, entry.nLevel)) {
    char szName[17];
    ArraySetRecordName(pRecord, szName);
    m_pDialog->SetElementText("ArrayTitle", MENU_CONTROL_BUTTON, "NowArray", szName);
  }
}

// Searches for the next enabled position in one direction, wrapping inside the same row or column.
// Returns 0 for a key that is not an arrow or when nothing in that line is enabled.
int MenuArraySet::FindGridNeighbour(int nFrom, int vk) {
  // A position field may be 0 after a finished or refused move; the search then starts from
  // position 1.
  if (nFrom < 1 || nFrom > kArraySetPositions) nFrom = 1;
  // Position 6 becomes row 1, column 2. Going right wraps to column 0, which is 3 * 1 + 0 + 1 = 4.
  int r = (nFrom - 1) / 3, c = (nFrom - 1) % 3;
  // Three steps visit the two other cells and come back to the start, so a start that is the only
  // enabled cell of its line returns itself.
  for (int step = 0; step < 3; ++step) {
    switch (vk) {
      // Adding 2 modulo 3 is one step back without a negative value: column 0 goes to 2.
      case VK_LEFT: c = (c + 2) % 3; break;
      case VK_RIGHT: c = (c + 1) % 3; break;
      case VK_UP: r = (r + 2) % 3; break;
      case VK_DOWN: r = (r + 1) % 3; break;
      default: return 0;
    }
    const int p = 3 * r + c + 1;
    MenuGUIControl* pButton = m_pDialog->FindControl(kArrayPositionButtons[p - 1], MENU_CONTROL_BUTTON);
    if (pButton && pButton->GetEnabled()) return p;
  }
  return 0;
}

// ---- The formation list ----

void MenuArraySet::OnArray(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // Mouse moves only set m_nListCursor and the help; activation then works on that cursor. A click
  // therefore acts on the button the pointer was last seen over.
  const ArrayInput in = ReadArrayInput(uMsg, wParam);
  // The listed buttons: the list has at most nine.
  const int nListed = m_nEntryCount < kArraySetButtons ? m_nEntryCount : kArraySetButtons;
  switch (in.eGesture) {
    case ArrayGesture::kMouseMove:
      if (const int i = ButtonIndexAt(lParam, kArrayListButtons, kArraySetButtons); i >= 0) {
        m_nListCursor = i;
        ShowArrayHelp(i);
      }
      break;
    case ArrayGesture::kActivate: {
      // An entry is locked when the party has too few fighters for it; it can be pointed at but
      // not shown.
      if (m_nListCursor < 0 || m_nListCursor >= m_nEntryCount || m_Entries[m_nListCursor].bLocked) break;
      m_nShownEntry = m_nListCursor;
      // Must run before the focus goes to the grid, because it decides which positions are enabled
      // for the newly shown formation.
      ShowArrayPosition();
      if (in.bKey) PlaceOnFirstPosition();
      // A pick or a chosen role left half done is dropped together with its lock marks, so that it
      // cannot be completed in the formation now shown.
      m_bPicked = 0;
      m_bRoleChosen = 0;
      for (const char* psz : kArrayPositionButtons) m_pDialog->SetControlLock(psz, MENU_CONTROL_BUTTON, 0);
      for (const char* psz : kArrayRoleSlots) m_pDialog->SetControlLock(psz, MENU_CONTROL_BUTTON, 0);
      // Choose mode is switched on by the title button. One activation in the list uses it up: the
      // entry becomes current as well as shown, and the title is unlocked.
      if (m_bChooseMode) {
        m_nSetCursor = m_nListCursor;
        MakeCurrent(m_nListCursor);
        m_bChooseMode = 0;
        m_pDialog->SetControlLock("ArrayTitle", MENU_CONTROL_BUTTON, 0);
      }
      break;
    }
    case ArrayGesture::kBack:
      BackToTabs(uMsg, wParam);
      break;
    case ArrayGesture::kLeft:
      // Crosses to the set button of the same entry.
      m_nSetCursor = m_nListCursor;
      m_pDialog->SetFocusWithCursor(ArrayButtonName(kArraySetButtonNames, m_nSetCursor), MENU_CONTROL_BUTTON);
      break;
    case ArrayGesture::kUp:
      // Going up from the first entry leaves the list for the stand-by roles if there are more
      // than five roles, else for the pets if there are at least two, else it wraps to the last
      // listed entry.
      if (--m_nListCursor < 0) {
        // Stays at 0 when the focus leaves the list, so the help call below gets a valid index
        // instead of -1.
        m_nListCursor = 0;
        if (m_nRoleCount > 5) {
          m_pDialog->SetFocusWithCursor("Role1", MENU_CONTROL_BUTTON);
        } else if (m_nPetCount >= 2) {
          m_pDialog->SetFocusWithCursor("Pet1", MENU_CONTROL_BUTTON);
        } else {
          // With four entries listed this is index 3.
          m_nListCursor = nListed > 0 ? nListed - 1 : 0;
          m_pDialog->SetFocusWithCursor(ArrayButtonName(kArrayListButtons, m_nListCursor), MENU_CONTROL_BUTTON);
        }
      } else {
        m_pDialog->SetFocusWithCursor(ArrayButtonName(kArrayListButtons, m_nListCursor), MENU_CONTROL_BUTTON);
      }
      ShowArrayHelp(m_nListCursor);
      break;
    case ArrayGesture::kRight:
      PlaceOnFirstPosition();
      break;
    case ArrayGesture::kDown:
      // Wraps to the first entry: with four listed, index 3 goes to 4 and then to 0.
      if (++m_nListCursor >= nListed) m_nListCursor = 0;
      m_pDialog->SetFocusWithCursor(ArrayButtonName(kArrayListButtons, m_nListCursor), MENU_CONTROL_BUTTON);
      ShowArrayHelp(m_nListCursor);
      break;
    case ArrayGesture::kNone:
      break;
  }
}

void MenuArraySet::OnSetArray(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  const ArrayInput in = ReadArrayInput(uMsg, wParam);
  const int nListed = m_nEntryCount < kArraySetButtons ? m_nEntryCount : kArraySetButtons;
  switch (in.eGesture) {
    case ArrayGesture::kMouseMove:
      // Leaves the help alone, unlike the list buttons; only the cursor for a following click is
      // kept.
      if (const int i = ButtonIndexAt(lParam, kArraySetButtonNames, kArraySetButtons); i >= 0) m_nSetCursor = i;
      break;
    case ArrayGesture::kActivate:
      // The same lock rule as in the list: a formation short of fighters cannot become current.
      if (m_nSetCursor < 0 || m_nSetCursor >= m_nEntryCount || m_Entries[m_nSetCursor].bLocked) break;
      MakeCurrent(m_nSetCursor);
      break;
    case ArrayGesture::kBack:
      BackToTabs(uMsg, wParam);
      break;
    case ArrayGesture::kLeft:
      // The grid is entered from its far end, so the highest enabled position is taken; with 1, 4
      // and 8 enabled that is 8.
      if (const int p = FirstEnabledPosition(true)) {
        PlaceCursor(kArrayPositionButtons[p - 1]);
        m_nSelPosition = m_nTargetPosition = p;
      }
      break;
    case ArrayGesture::kUp:
      if (--m_nSetCursor < 0) {
        m_nSetCursor = 0;
        m_pDialog->SetFocusWithCursor("Pet1", MENU_CONTROL_BUTTON);
      } else {
        m_pDialog->SetFocusWithCursor(ArrayButtonName(kArraySetButtonNames, m_nSetCursor), MENU_CONTROL_BUTTON);
      }
      break;
    case ArrayGesture::kRight:
      // Crosses back to the list button of the same entry.
      m_nListCursor = m_nSetCursor;
      m_pDialog->SetFocusWithCursor(ArrayButtonName(kArrayListButtons, m_nListCursor), MENU_CONTROL_BUTTON);
      break;
    case ArrayGesture::kDown:
      if (++m_nSetCursor >= nListed) m_nSetCursor = 0;
      m_pDialog->SetFocusWithCursor(ArrayButtonName(kArraySetButtonNames, m_nSetCursor), MENU_CONTROL_BUTTON);
      break;
    case ArrayGesture::kNone:
      break;
  }
}

void MenuArraySet::OnTitle(UINT uMsg, WPARAM wParam) {
  const ArrayInput in = ReadArrayInput(uMsg, wParam);
  // Read before the switch because both activation and the down key return to the list at its
  // cursor.
  const char* pszList = ArrayButtonName(kArrayListButtons, m_nListCursor);
  switch (in.eGesture) {
    case ArrayGesture::kActivate:
      // Toggles choose mode, so a second activation cancels it. The lock on the title shows that
      // the mode is on.
      m_bChooseMode = !m_bChooseMode;
      m_pDialog->SetControlLock("ArrayTitle", MENU_CONTROL_BUTTON, m_bChooseMode);
      // From the keyboard the focus goes straight to the list, where the next activation completes
      // the choice; the mouse user moves there himself.
      if (in.bKey) m_pDialog->SetFocusWithCursor(pszList, MENU_CONTROL_BUTTON);
      break;
    case ArrayGesture::kDown:
      m_pDialog->SetFocusWithCursor(pszList, MENU_CONTROL_BUTTON);
      break;
    case ArrayGesture::kBack:
      BackToTabs(uMsg, wParam);
      break;
    default:
      break;
  }
}

// ---- The grid ----

void MenuArraySet::OnPosition(int nPosition, UINT uMsg, WPARAM wParam) {
  // Two flags drive the grid. Neither set: nothing is selected. Role chosen only: a stand-by role
  // waits for a position. Both set: a position is picked and waits for a second position to swap
  // with or a stand-by role to replace its member.
  const ArrayInput in = ReadArrayInput(uMsg, wParam);
  switch (in.eGesture) {
    case ArrayGesture::kMouseMove:
      ShowPositionHelp(nPosition - 1);
      break;
    case ArrayGesture::kActivate:
      if (m_bPicked && m_bRoleChosen) {
        // The swap runs from m_nSelPosition, picked earlier, to this target, so the target has to
        // be set before the call.
        m_nTargetPosition = nPosition;
        ExchangePosition();
        // A swap changes who stands where but not which positions are usable, so drawing the dolls
        // again is enough.
        if (Group() && m_nShownEntry >= 0) ShowArrayDoll(m_Entries[m_nShownEntry].nArrayId);
        // ExchangePosition clears the target, so the selection is moved here to let the arrow keys
        // go on from the button just used.
        m_nSelPosition = nPosition;
      } else if (!m_bPicked && m_bRoleChosen) {
        // The stand-by role was chosen first. ChangeFightRole looks for the member to replace at
        // m_nSelPosition, so that is set before the call.
        m_nSelPosition = m_nTargetPosition = nPosition;
        ChangeFightRole(m_nChosenRole);
        // Both views depend on the exchange: the slots list the members now in reserve, the grid
        // those now in the fight.
        ShowStandByRole();
        ShowArrayPosition();
      } else if (!m_bPicked && !m_bRoleChosen) {
        m_nSelPosition = m_nTargetPosition = nPosition;
        // The lock marks the picked position until the swap or a cancel releases it.
        SetPositionLock(nPosition, 1);
        m_bRoleChosen = 1;
        m_bPicked = 1;
      }
      // Picked flag kept from the last visit without a chosen role: nothing happens.
      break;
    case ArrayGesture::kBack:
      // First back: gives up the pick and keeps the focus on the picked position. Without a pick,
      // back returns to the list.
      if (m_bPicked) {
        m_nTargetPosition = 0;
        SetPositionLock(m_nSelPosition, 0);
        if (m_nSelPosition >= 1 && m_nSelPosition <= kArraySetPositions) {
          if (in.bKey)
            PlaceCursor(kArrayPositionButtons[m_nSelPosition - 1]);
          else
            m_pDialog->SetFocus(kArrayPositionButtons[m_nSelPosition - 1], MENU_CONTROL_BUTTON);
        }
        m_bRoleChosen = 0;
        m_bPicked = 0;
      } else {
        // Goes to the entry whose positions are shown, not to the list cursor; if none is shown,
        // the clamp gives the first button.
        const char* pszList = ArrayButtonName(kArrayListButtons, m_nShownEntry);
        if (in.bKey)
          m_pDialog->SetFocusWithCursor(pszList, MENU_CONTROL_BUTTON);
        else
          m_pDialog->SetFocus(pszList, MENU_CONTROL_BUTTON);
      }
      break;
    case ArrayGesture::kLeft:
    case ArrayGesture::kUp:
    case ArrayGesture::kRight:
    case ArrayGesture::kDown: {
      // While a position is picked the arrows move the target and the selection stays at the
      // starting point; otherwise they move the selection.
      const int nFrom = m_bPicked ? m_nTargetPosition : m_nSelPosition;
      // Arrow gestures come only from key messages, so wParam is a key code here.
      const int p = FindGridNeighbour(nFrom, static_cast<int>(wParam));
      if (!p) break;
      (m_bPicked ? m_nTargetPosition : m_nSelPosition) = p;
      PlaceCursor(kArrayPositionButtons[p - 1]);
      break;
    }
    case ArrayGesture::kNone:
      break;
  }
}

// ---- Stand-by roles and pets ----

void MenuArraySet::OnRole(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  const ArrayInput in = ReadArrayInput(uMsg, wParam);
  switch (in.eGesture) {
    case ArrayGesture::kMouseMove:
      // The hit button sets the cursor used by the next activation; a miss keeps the former one.
      if (const int i = ButtonIndexAt(lParam, kArrayRoleSlots, 3); i >= 0) m_nRoleCursor = i;
      break;
    case ArrayGesture::kActivate: {
      if (m_nRoleCursor < 0 || m_nRoleCursor > 2) break;
      // The slot does not store its role. ShowStandByRole sets the picture frame to the role's id,
      // so the frame is read back as the id; without the element it is 0, which ChangeFightRole
      // refuses.
      const MenuGUIElement* pHead = m_pDialog->GetElement(kArrayRoleSlots[m_nRoleCursor], MENU_CONTROL_BUTTON, "Head");
      const int nRoleId = pHead ? pHead->m_nFrameShown : 0;
      // No position is picked yet, so the role is only remembered and its slot locked as a mark. A
      // previous choice is replaced, and the exchange happens when a grid position is activated.
      if (!(m_bPicked && m_bRoleChosen)) {
        for (const char* psz : kArrayRoleSlots) m_pDialog->SetControlLock(psz, MENU_CONTROL_BUTTON, 0);
        m_pDialog->SetControlLock(kArrayRoleSlots[m_nRoleCursor], MENU_CONTROL_BUTTON, 1);
        m_nChosenRole = nRoleId;
        m_bRoleChosen = 1;
        if (in.bKey) PlaceOnFirstPosition();
      } else {
        // A position was picked first, so the exchange is made at once. The lock is released
        // before ChangeFightRole, which resets m_nSelPosition to 0.
        SetPositionLock(m_nSelPosition, 0);
        m_nChosenRole = nRoleId;
        ChangeFightRole(nRoleId);
        ShowStandByRole();
        ShowArrayPosition();
      }
      break;
    }
    case ArrayGesture::kBack:
      BackToTabs(uMsg, wParam);
      break;
    case ArrayGesture::kLeft:
      if (--m_nRoleCursor < 0) {
        // One pet is counted as fighting, so the last reserve slot is the count minus 2: with four
        // pets, slot index 2.
        m_nPetCursor = m_nPetCount - 2;
        if (m_nPetCursor < 0) {
          // Five roles are counted as fighting: with eight roles three wait, and the last slot is
          // 8 - 6 = 2.
          m_nRoleCursor = m_nRoleCount - 6;
          m_pDialog->SetFocusWithCursor(ArrayButtonName(kArrayRoleSlots, m_nRoleCursor), MENU_CONTROL_BUTTON);
        } else {
          m_pDialog->SetFocusWithCursor(ArrayButtonName(kArrayPetSlots, m_nPetCursor), MENU_CONTROL_BUTTON);
        }
      } else {
        m_pDialog->SetFocusWithCursor(ArrayButtonName(kArrayRoleSlots, m_nRoleCursor), MENU_CONTROL_BUTTON);
      }
      break;
    case ArrayGesture::kRight:
      // With seven roles the slots 0 and 1 are in use; going right from 1 makes 2, which fails 2 <
      // 7 - 5, and the focus passes to the pets.
      if (++m_nRoleCursor < 3 && m_nRoleCursor < m_nRoleCount - 5) {
        m_pDialog->SetFocusWithCursor(kArrayRoleSlots[m_nRoleCursor], MENU_CONTROL_BUTTON);
      } else {
        m_nPetCursor = 0;
        m_pDialog->SetFocusWithCursor("Pet1", MENU_CONTROL_BUTTON);
      }
      break;
    case ArrayGesture::kDown:
      // Down enters the list at its first entry, whatever slot it came from.
      m_nListCursor = 0;
      m_pDialog->SetFocusWithCursor("Array_00", MENU_CONTROL_BUTTON);
      break;
    default:
      break;
  }
}

void MenuArraySet::OnPet(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  const ArrayInput in = ReadArrayInput(uMsg, wParam);
  switch (in.eGesture) {
    case ArrayGesture::kMouseMove:
      if (const int i = ButtonIndexAt(lParam, kArrayPetSlots, 5); i >= 0) m_nPetCursor = i;
      break;
    case ArrayGesture::kActivate: {
      // Guards the slot number before it is matched against the reserve.
      if (m_nPetCursor < 0 || m_nPetCursor > 4) break;
      // Slot j shows the j-th pet in reserve.
      RoleManClass* pPet = nullptr;
      // j is raised only when a pet exists and is not fighting, so it counts reserve pets in list
      // order, the order in which ShowStandByPet fills the slots. If the first of three pets
      // fights, slot 1 is the third pet.
      for (int i = 0, j = 0; i < m_nPetCount && !pPet; ++i)
        if (m_ppPets[i] && !m_ppPets[i]->IsFightMember() && j++ == m_nPetCursor) pPet = m_ppPets[i];
      if (pPet) ChangeFightPet(pPet);
      // The former fighter takes a slot and the new one leaves it, so the slots are filled again
      // before the grid is laid out.
      ShowStandByPet();
      ShowArrayPosition();
      break;
    }
    case ArrayGesture::kBack:
      BackToTabs(uMsg, wParam);
      break;
    case ArrayGesture::kLeft:
      if (--m_nPetCursor < 0) {
        // With five roles or fewer there are no role slots to go to, so the cursor wraps to the
        // last reserve pet.
        if (m_nRoleCount <= 5) {
          m_nPetCursor = m_nPetCount - 2;
          m_pDialog->SetFocusWithCursor(ArrayButtonName(kArrayPetSlots, m_nPetCursor), MENU_CONTROL_BUTTON);
        } else {
          m_nRoleCursor = m_nRoleCount - 6;
          m_pDialog->SetFocusWithCursor(ArrayButtonName(kArrayRoleSlots, m_nRoleCursor), MENU_CONTROL_BUTTON);
        }
      } else {
        m_pDialog->SetFocusWithCursor(ArrayButtonName(kArrayPetSlots, m_nPetCursor), MENU_CONTROL_BUTTON);
      }
      break;
    case ArrayGesture::kRight:
      // With four pets the reserve slots are 0 to 2. Past the last one the focus goes to the
      // stand-by roles if there are more than five roles, otherwise back to the first pet.
      if (++m_nPetCursor < m_nPetCount - 1 && m_nPetCursor < 4) {
        m_pDialog->SetFocusWithCursor(kArrayPetSlots[m_nPetCursor], MENU_CONTROL_BUTTON);
      } else if (m_nRoleCount < 6) {
        m_nPetCursor = 0;
        m_pDialog->SetFocusWithCursor("Pet1", MENU_CONTROL_BUTTON);
      } else {
        m_nRoleCursor = 0;
        m_pDialog->SetFocusWithCursor("Role1", MENU_CONTROL_BUTTON);
      }
      break;
    case ArrayGesture::kDown:
      m_nListCursor = 0;
      m_pDialog->SetFocusWithCursor("Array_00", MENU_CONTROL_BUTTON);
      break;
    default:
      break;
  }
}
