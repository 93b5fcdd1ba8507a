// Shared fixture of the main menu tests: the game started headless on the sample data set at
// 1024 x 768 on the sample field (map 1, the new-game party) under the test clock, the menu
// opened as the field's Esc opens it, and scripted keys and clicks on named controls.
#pragma once

#include <string>

#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/field/people_class.h"
#include "game/gui/menu/menu_gui.h"
#include "game/mainmenu/main_menu_select.h"
#include "platform/win32/input_script.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_time.h"
#include "platform/win32/win_window.h"
#include "tests/game/shell/game_fixture.h"

namespace wq7::test {

inline constexpr char kFieldCommandLine[] = "MAP=1 /w /sWidth=1024 /sHeight=768";

class MainMenuFixture : public GameFixture {
 protected:
  MainMenuFixture() {
    if (!InSuiteGame()) ResetMainMenuGlobals();
  }
  ~MainMenuFixture() override {
    if (InSuiteGame()) {
      CloseSuiteMenu();
      return;
    }
    EndGame();
    ResetMainMenuGlobals();
  }

  // For a suite that shares one game (from its SetUpTestSuite and TearDownTestSuite): the game
  // started as StartOnField starts it. Its tests call StartOnField as well, which then checks
  // that the shared game runs on the field.
  static void StartSuiteOnField() {
    StartSuiteGame(kFieldCommandLine, [] {
      ResetMainMenuGlobals();
      SetTestClock(100000);
    });
  }
  static void EndSuiteOnField() {
    EndSuiteGame();
    ResetMainMenuGlobals();
  }

  // The next test of a shared game finds the field as the start left it: the menu a test
  // opened is closed, as the field's Esc closes it. A menu opened twice over saved its own mode
  // (46) as the one to return to; the field's mode is put back then. A test that set its own
  // party destroyed the roles the field drew last: the draw groups are made again from the
  // party now, as the field's next frame would, so that its input does not reach freed roles.
  static void CloseSuiteMenu() {
    if (!g_hMainWnd) return;
    if (g_pMainMenuSelect && g_GameState.GameMode != 2) {
      g_pMainMenuSelect->CloseMainMenu();
      if (g_GameState.GameMode == 46) g_GameState.GameMode = 2;
    }
    if (g_pPeople) {
      g_pPeople->BuildDrawGroups();
      g_pPeople->m_pNameTagMan = nullptr;
    }
  }

  void StartOnField() {
    if (InSuiteGame()) {
      ASSERT_TRUE(SuiteGameRunning());
    } else {
      SetTestClock(100000);
      ASSERT_EQ(StartGame(kFieldCommandLine), 1);
    }
    ASSERT_EQ(g_GameState.GameMode, 2);
    ASSERT_NE(g_pMainMenuSelect, nullptr);
    ASSERT_NE(g_pPeople, nullptr);
    m_pMenu = g_pMainMenuSelect;
  }
  // What the field's Esc does: the menu opens over the field object, then a frame runs.
  void OpenFromField() {
    m_pMenu->OpenMainMenu(g_pPeople);
    Frame();
  }

  MenuGUI* Root() const { return m_pMenu->GetRootDialog(); }
  MenuGUI* Dialog(const char* pszName) const {
    for (MenuGUI* p = Root(); p; p = p->GetNextDialog())
      if (std::string(p->GetName()) == pszName) return p;
    return nullptr;
  }
  static MenuGUIControl* Button(MenuGUI* pDialog, const char* pszName) {
    return pDialog ? pDialog->FindControl(pszName, MENU_CONTROL_BUTTON) : nullptr;
  }
  MenuGUIControl* Tab(const char* pszName) const { return Button(Root(), pszName); }
  // Names of the root's buttons that are locked, in control order.
  std::string LockedTabs() const {
    std::string out;
    for (int i = 0; i < Root()->GetControlCount(); ++i)
      if (MenuGUIControl* p = Root()->GetControl(i); p->GetType() == MENU_CONTROL_BUTTON && p->GetLock())
        out += std::string(out.empty() ? "" : " ") + p->GetName();
    return out;
  }
  std::string FocusName(MenuGUI* pDialog) const {
    MenuGUIControl* p = pDialog ? pDialog->GetFocusControl() : nullptr;
    return p ? p->GetName() : "";
  }

  void Press(int vk) {
    ScriptKeyPress(vk);
    Frame();
  }
  // The screen point at the middle of a control.
  static POINT Centre(MenuGUI* pDialog, MenuGUIControl* pControl) {
    POINT dialog;
    pDialog->GetLocation(dialog);
    POINT pt{dialog.x + pControl->m_x + pControl->m_width / 2, dialog.y + pControl->m_y + pControl->m_height / 2};
    ClientToScreen(g_hMainWnd, &pt);
    return pt;
  }
  // Moves onto the control, then a click of the button (0 left, 1 right) over two frames.
  void Click(MenuGUI* pDialog, MenuGUIControl* pControl, int nButton = 0) {
    ASSERT_NE(pControl, nullptr);
    const POINT pt = Centre(pDialog, pControl);
    ScriptMouseMove(pt.x, pt.y);
    Frame();
    ScriptMouseButton(nButton, true);
    Frame();
    ScriptMouseButton(nButton, false);
    Frame();
  }

  MainMenuSelectClass* m_pMenu = nullptr;
};

}  // namespace wq7::test
