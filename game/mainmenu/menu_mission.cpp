/*
 * Runs a page that lists the current role's missions in two views, unfinished and finished, each
 * with a main and a side tab. Button and list callbacks come in through static functions that pass
 * their fixed view and tab numbers to three handlers. Those handlers change m_nView and m_nTab,
 * the state that decides what is listed, and then call FillList. ShowView and SelectTab do not
 * refill the list themselves, so whoever changes the view or tab has to do it afterwards. Each
 * view remembers its own tab.
 */
#include "game/mainmenu/menu_mission.h"

#include <cstring>

#include "game/core/data_library.h"
#include "game/data/event_class.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_button.h"
#include "game/gui/menu/menu_gui_list_box.h"
#include "game/gui/menu/menu_gui_static.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "platform/datalib/mission_class.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"

namespace {

// "\xa5\x44\xbd\x75" main line, "\xa4\xe4\xbd\x75" side line.
constexpr const char* kMissionMainTitle = "\xa5\x44\xbd\x75";
constexpr const char* kMissionSideTitle = "\xa4\xe4\xbd\x75";
// These tables are indexed by view (0 unfinished, 1 finished), and the tab names by view and then
// tab (0 main, 1 side).
constexpr const char* kMissionViewButtons[2] = {"NotFinish", "Finish"};
constexpr const char* kMissionTabButtons[2][2] = {{"NotFinishMain", "NotFinishSecondary"},
                                                  {"FinishMain", "FinishSecondary"}};
constexpr const char* kMissionCovers[2] = {"HidePannel1", "HidePannel2"};

// Key-down is left out, so arrow keys, which produce no character message, act when released.
// OnList tests WM_KEYDOWN on its own.
bool IsMissionKeyMessage(UINT uMsg) { return uMsg == WM_KEYUP || uMsg == WM_CHAR || uMsg == WM_SYSKEYUP; }

// Copies a Big5 text into a buffer of nSize bytes, cut before a character that would not fit
// whole (a lead byte 0x81..0xFE takes its trail byte with it).
void CopyMissionText(char* pszOut, int nSize, const char* pszText) {
  // n only grows by whole characters and the bytes are copied once at the end. With nSize 6 and
  // three two-byte characters, n goes to 2 and 4, then 4 + 2 exceeds 5, so 4 bytes and the
  // terminator are written. A null text gives an empty string; nSize must be at least 1.
  int n = 0;
  if (pszText) {
    while (pszText[n]) {
      const unsigned char c = static_cast<unsigned char>(pszText[n]);
      // A lead byte right before the terminator counts as one byte, so the loop cannot step over
      // the end of the text.
      const int nChar = (c >= 0x81 && c <= 0xFE && pszText[n + 1]) ? 2 : 1;
      if (n + nChar > nSize - 1) break;
      n += nChar;
    }
    std::memcpy(pszOut, pszText, static_cast<size_t>(n));
  }
  pszOut[n] = 0;
}

// Returns null for any other control type, and FillList then adds no row for the entry. The caller
// owns the copy until the list accepts it.
MenuGUIControl* CloneMissionRow(MenuGUIControl* pRow) {
  if (auto* pStatic = dynamic_cast<MenuGUIStatic*>(pRow)) return pStatic->Clone();
  if (auto* pButton = dynamic_cast<MenuGUIButton*>(pRow)) return pButton->Clone();
  return nullptr;
}

}  // namespace

MenuMission::MenuMission(MenuGUI* pDialog) : SubMenuPage(pDialog, "Mission") { SavePanelPositions(); }

MenuMission::~MenuMission() { Release(); }

// Slots 0 and 1 hold the covers' x and slots 2 and 3 their y. This must run before the first
// slide, since ShowView moves the covers and starts again from the x saved here.
void MenuMission::SavePanelPositions() {
  for (int i = 0; i < 2; ++i)
    if (MenuGUIControl* p = m_pDialog->FindControl(kMissionCovers[i], MENU_CONTROL_STATIC)) {
      m_PanelStart[i] = p->m_x;
      m_PanelStart[2 + i] = p->m_y;
    }
}

// Runs at every opening and simply sets the same callbacks again. Controls missing from the dialog
// are skipped.
void MenuMission::RegisterCallbacks() {
  auto bind = [this](const char* pszName, UINT nType, MenuGUICallback pCallback) {
    if (MenuGUIControl* p = m_pDialog->FindControl(pszName, nType)) p->SetCallback(pCallback, this);
  };
  bind("NotFinish", MENU_CONTROL_BUTTON, OnNotFinish);
  bind("Finish", MENU_CONTROL_BUTTON, OnFinish);
  bind("NotFinishMain", MENU_CONTROL_RADIOBUTTON, OnNotFinishMain);
  bind("NotFinishSecondary", MENU_CONTROL_RADIOBUTTON, OnNotFinishSecondary);
  bind("FinishMain", MENU_CONTROL_RADIOBUTTON, OnFinishMain);
  bind("FinishSecondary", MENU_CONTROL_RADIOBUTTON, OnFinishSecondary);
  bind("MissionList", MENU_CONTROL_LISTBOX, OnMissionList);
}

void MenuMission::OpenMission(MenuGUI* pMainDialog, int bByMouse) {
  m_pMainDialog = pMainDialog;
  if (m_pMainDialog) m_pMainDialog->EnableKeyboardInput(false);
  RegisterCallbacks();
  m_pDialog->EnableKeyboardInput(true);
  m_pDialog->EnableMouseInput(true);
  // The tab is chosen before the list is filled, because FillList filters by it. Only the view
  // that was last open goes back to its main tab; the other keeps its own.
  SelectTab(0, bByMouse);
  FillList();
  for (const char* pszName : {"FinishMain", "NotFinishMain"})
    m_pDialog->SetElementText(pszName, MENU_CONTROL_RADIOBUTTON, "Title", kMissionMainTitle);
  for (const char* pszName : {"FinishSecondary", "NotFinishSecondary"})
    m_pDialog->SetElementText(pszName, MENU_CONTROL_RADIOBUTTON, "Title", kMissionSideTitle);
  m_pDialog->ShowAll();
  // Has to follow ShowAll, as it hides the other view's tabs and cover again.
  ShowView(m_nView, bByMouse);
}

const char* MenuMission::TabName(int nView, int nTab) const {
  return kMissionTabButtons[nView == 0 ? 0 : 1][nTab == 0 ? 0 : 1];
}

void MenuMission::ShowView(int nView, int bByMouse) {
  // Set before SelectTab is called below, which works on the tab of whatever view m_nView names.
  m_nView = nView;
  const int v = nView == 0 ? 0 : 1;
  // The button of the open view is locked and the other one released.
  m_pDialog->SetControlLock(kMissionViewButtons[v], MENU_CONTROL_BUTTON, 1);
  m_pDialog->SetControlLock(kMissionViewButtons[1 - v], MENU_CONTROL_BUTTON, 0);
  SelectTab(m_nTab[v], bByMouse);
  for (int t = 0; t < 2; ++t) {
    if (MenuGUIControl* p = m_pDialog->FindControl(kMissionTabButtons[v][t], MENU_CONTROL_RADIOBUTTON)) {
      p->ShowElements(1);
      p->Show();
    }
    if (MenuGUIControl* p = m_pDialog->FindControl(kMissionTabButtons[1 - v][t], MENU_CONTROL_RADIOBUTTON))
      p->ShowElements(0);
  }
  if (MenuGUIControl* p = m_pDialog->FindControl(kMissionCovers[1 - v], MENU_CONTROL_STATIC)) p->SetVisible(false);
  if (MenuGUIControl* p = m_pDialog->FindControl(kMissionCovers[v], MENU_CONTROL_STATIC)) {
    p->SetVisible(true);
    // The cover is put back at its saved x before each slide. Starting from where it stands would
    // push it kMissionCoverSlide further with every switch.
    p->SetLocation(m_PanelStart[v], p->m_y);
    p->StartMove(m_PanelStart[v] + kMissionCoverSlide, p->m_y, kMissionCoverSlideMs);
  }
}

// Records the tab for the current view, checks its radio button and moves the focus there.
void MenuMission::SelectTab(int nTab, int bByMouse) {
  const int v = m_nView == 0 ? 0 : 1;
  m_nTab[v] = nTab;
  const char* pszName = TabName(v, nTab);
  if (auto* p = dynamic_cast<MenuGUIRadioButton*>(m_pDialog->FindControl(pszName, MENU_CONTROL_RADIOBUTTON)))
    p->SetCheckedInternal(true, true, false);
  FocusPageControl(pszName, MENU_CONTROL_RADIOBUTTON, bByMouse);
}

void MenuMission::ClearList() {
  for (char* psz : m_szEntry) psz[0] = 0;
  if (auto* pList = dynamic_cast<MenuGUIListBox*>(m_pDialog->FindControl("MissionList", MENU_CONTROL_LISTBOX)))
    pList->RemoveAllItems();
}

void MenuMission::FillList() {
  ClearList();
  // Zeroed before the early returns, so the count matches the emptied list when there is no data,
  // group or role.
  m_nListCount = 0;
  auto* pList = dynamic_cast<MenuGUIListBox*>(m_pDialog->FindControl("MissionList", MENU_CONTROL_LISTBOX));
  if (!pList || !g_pMissionData) return;
  MenuGUIControl* pRowControl = pList->GetRowControl();
  const int n = g_pMissionData->GetMissionTableCount();
  const MissionTable* pRecords = g_pMissionData->GetAllMissionTable();
  if (!pRecords) return;
  RoleManGroupClass* pGroup = g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleManGroup() : nullptr;
  RoleManClass* pNow = pGroup ? pGroup->GetNowRoleMan() : nullptr;
  if (!pNow) return;
  const int v = m_nView == 0 ? 0 : 1;
  // A mission is listed when it belongs to the current role, its start flag is set and its finish
  // flag agrees with the view. Kinds count from 1 and tabs from 0, so the side tab of the finished
  // view takes kind 2 with the finish flag set.
  auto listed = [&](const MissionTable& r) {
    if (r.nRoleId != pNow->GetManID()) return false;
    if (!g_pGameEvent || !g_pGameEvent->GetEventFlag(r.nStartFlag)) return false;
    const bool bFinished = g_pGameEvent->GetEventFlag(r.nFinishFlag) != 0;
    return bFinished == (v == 1) && r.nKind == m_nTab[v] + 1;
  };
  // The page holds 100 entries: later missions are not listed.
  for (int i = 0; i < n && m_nListCount < kMissionEntries; ++i)
    if (listed(pRecords[i])) ++m_nListCount;
  if (m_nListCount == 0) return;
  int k = 0;
  // The second pass uses the same test and order as the counting pass, so it stops at the counted
  // entries and k stays inside m_szEntry.
  for (int i = 0; i < n && k < m_nListCount; ++i) {
    if (!listed(pRecords[i])) continue;
    CopyMissionText(m_szEntry[k], kMissionEntryBytes, g_pMissionData->GetMissionData(pRecords[i].nTextIndex));
    MenuGUIControl* pRow = pRowControl ? CloneMissionRow(pRowControl) : nullptr;
    if (pRow) {
      if (MenuGUIElement* e = pRow->GetElement("Name")) {
        e->SetText(m_szEntry[k]);
        e->SetVisible(1);
      }
      // A row the list refuses still belongs to this function and would leak if it were not
      // deleted.
      if (FAILED(pList->AddItem(pRow))) GUIDelete(pRow);
    }
    // Counts the entry even when no row could be made, so k follows the missions and not the rows
    // in the list.
    ++k;
  }
}

void MenuMission::OnViewButton(int nView, UINT uMsg, WPARAM wParam) {
  if (uMsg == WM_LBUTTONUP) {
    ShowView(nView, 1);
    FillList();
  } else if (uMsg == WM_RBUTTONUP) {
    Close(1);
  } else if (IsMissionKeyMessage(uMsg)) {
    if (wParam == VK_RETURN || wParam == VK_SPACE || wParam == VK_DOWN) {
      ShowView(nView, 0);
      FillList();
    } else if (wParam == VK_ESCAPE || wParam == VK_UP) {
      // The argument tells Close whether the mouse was used: 0 from the keyboard, 1 from the right
      // button.
      Close(0);
    } else if (wParam == VK_LEFT || wParam == VK_RIGHT) {
      // Left and Right only move the focus to the other view button; the view changes when that
      // button is confirmed.
      m_pDialog->SetFocusWithCursor(kMissionViewButtons[nView == 0 ? 1 : 0], MENU_CONTROL_BUTTON);
    }
  }
}

// nOwnView serves only to find the view button above this tab. The selection itself goes by
// m_nView, which agrees with it because only the open view's tabs are shown.
void MenuMission::OnTabButton(int nTab, int nOwnView, UINT uMsg, WPARAM wParam) {
  if (uMsg == WM_LBUTTONUP) {
    SelectTab(nTab, 1);
    FillList();
  } else if (uMsg == WM_RBUTTONUP) {
    Close(1);
  } else if (IsMissionKeyMessage(uMsg)) {
    if (wParam == VK_TAB || wParam == VK_LEFT || wParam == VK_RIGHT) {
      // Unlike the view buttons, moving sideways here switches at once. With two tabs, 1 - nTab is
      // the other one in either direction.
      SelectTab(1 - nTab, 0);
      FillList();
    } else if (wParam == VK_RETURN || wParam == VK_SPACE || wParam == VK_DOWN) {
      m_pDialog->SetFocusWithCursor("MissionList", MENU_CONTROL_LISTBOX);
    } else if (wParam == VK_ESCAPE) {
      Close(0);
    } else if (wParam == VK_UP) {
      m_pDialog->SetFocusWithCursor(kMissionViewButtons[nOwnView], MENU_CONTROL_BUTTON);
    }
  }
}

// Escape and the right button go back one level, to the current tab, instead of closing the page.
void MenuMission::OnList(UINT uMsg, WPARAM wParam) {
  const int v = m_nView == 0 ? 0 : 1;
  if (uMsg == WM_KEYDOWN) {
    if (wParam == VK_PRIOR || wParam == VK_NEXT || wParam == VK_UP || wParam == VK_DOWN)
      m_pDialog->SetFocusWithCursor("MissionList", MENU_CONTROL_LISTBOX);
  } else if (IsMissionKeyMessage(uMsg) && wParam == VK_ESCAPE) {
    m_pDialog->SetFocusWithCursor(TabName(v, m_nTab[v]), MENU_CONTROL_RADIOBUTTON);
  } else if (uMsg == WM_RBUTTONUP) {
    // Plain SetFocus, where the Escape branch uses SetFocusWithCursor.
    m_pDialog->SetFocus(TabName(v, m_nTab[v]), MENU_CONTROL_RADIOBUTTON);
  }
}

// The user data is the page pointer given in RegisterCallbacks. In the tab callbacks the first
// number is the tab and the second the view that owns it.
#define MISSION_PAGE(p) (static_cast<MenuMission*>(p))
void MenuMission::OnNotFinish(UINT m, WPARAM w, LPARAM, void* p) { if (p) MISSION_PAGE(p)->OnViewButton(0, m, w); }
void MenuMission::OnFinish(UINT m, WPARAM w, LPARAM, void* p) { if (p) MISSION_PAGE(p)->OnViewButton(1, m, w); }
void MenuMission::OnNotFinishMain(UINT m, WPARAM w, LPARAM, void* p) { if (p) MISSION_PAGE(p)->OnTabButton(0, 0, m, w); }
void MenuMission::OnNotFinishSecondary(UINT m, WPARAM w, LPARAM, void* p) {
  if (p) MISSION_PAGE(p)->OnTabButton(1, 0, m, w);
}
void MenuMission::OnFinishMain(UINT m, WPARAM w, LPARAM, void* p) { if (p) MISSION_PAGE(p)->OnTabButton(0, 1, m, w); }
void MenuMission::OnFinishSecondary(UINT m, WPARAM w, LPARAM, void* p) { if (p) MISSION_PAGE(p)->OnTabButton(1, 1, m, w); }
void MenuMission::OnMissionList(UINT m, WPARAM w, LPARAM, void* p) { if (p) MISSION_PAGE(p)->OnList(m, w); }
#undef MISSION_PAGE
