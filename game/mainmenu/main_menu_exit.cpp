// The main menu's ways out and in besides its tab bar: the exit question of "SystemExit" with
// its two ways to the title, the field's save hand-over (ReturnToMainMenu) and the autosave.
#include "base/core/error_log.h"
#include "base/sound/qk_sound.h"
#include "game/collection/collection_class.h"
#include "game/core/game_links.h"
#include "game/core/game_state.h"
#include "game/data/event_class.h"
#include "game/field/people_class.h"
#include "game/gui/menu/menu_gui.h"
#include "game/mainmenu/main_menu_select.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"

namespace {

constexpr int kExitQuestionText = 73;
constexpr int kExitSound = 901;

void SetDialogInput(MenuGUI* pDialog, bool bOn) {
  if (!pDialog) return;
  pDialog->EnableKeyboardInput(bOn);
  pDialog->EnableMouseInput(bOn);
}

bool IsKeyMessage(UINT uMsg) { return uMsg == WM_KEYUP || uMsg == WM_CHAR || uMsg == WM_SYSKEYUP; }

}  // namespace

void MainMenuSelectClass::OpenExitQuestion() {
  FinishBuild();
  MenuGUI* pQuestion = m_pQuestionDialog;
  if (!pQuestion) return;
  pQuestion->SetElementTextID("Pannel", MENU_CONTROL_STATIC, "Question", 0, kExitQuestionText);
  pQuestion->SetElementText("Pannel", MENU_CONTROL_STATIC, "Question", "");
  pQuestion->SetElementText("Ans1", MENU_CONTROL_STATIC, "Ans1", "");
  pQuestion->SetElementText("Ans2", MENU_CONTROL_STATIC, "Ans2", "");
  pQuestion->SetVisible(true);
  SetDialogInput(pQuestion, true);
  pQuestion->SetFocusWithCursor("AnsButton1", MENU_CONTROL_BUTTON);
  if (MenuGUIControl* pYes = pQuestion->FindControl("AnsButton1", MENU_CONTROL_BUTTON)) pYes->SetCallback(OnExitYes, this);
  if (MenuGUIControl* pNo = pQuestion->FindControl("AnsButton2", MENU_CONTROL_BUTTON)) pNo->SetCallback(OnExitNo, this);
  // The question takes the input from the page and the tab bar, also with no page shown (the
  // "System" tab chosen over another tab's page hides it): keys must not move the tab bar too.
  SetDialogInput(GetPageDialog(), false);
  SetDialogInput(m_pRootDialog, false);
  pQuestion->SetVisible(true);
}

void MainMenuSelectClass::CloseExitQuestion() {
  if (m_pQuestionDialog) {
    m_pQuestionDialog->SetVisible(false);
    SetDialogInput(m_pQuestionDialog, false);
  }
  SetDialogInput(GetPageDialog(), true);
  SetDialogInput(m_pRootDialog, true);
}

void MainMenuSelectClass::LeaveToTitle(int bKeyWay) {
  ReleaseRoleImages();
  if (m_pPeople) m_pPeople->ClearFieldSession();
  if (g_pGameEvent) {
    g_pGameEvent->ReleaseEventData();
    g_pGameEvent->ClearAllEventFlags();
  }
  // The map video belongs to a kept field object; without one (the title opened the menu's
  // pages only) there is none to close.
  if (m_pPeople) m_pPeople->CloseMapBink();
  if (g_pCollectionClass) g_pCollectionClass->SaveCollection();
  // Both ways load the event process data again (the key way once did not, and the next game
  // ran without its trigger table); the key way also replays the title animation.
  if (g_GameLinks.pfnEnterTitleScreen) {
    g_GameLinks.pfnEnterTitleScreen(bKeyWay);
  } else {
    g_GameState.GameMode = 0;
    if (g_pGameEvent) g_pGameEvent->InitEventProcessData();
  }
  PlaySampleSound(kExitSound, 0);
  StopMusicTrack();
  StopAllSampleSounds();
}

void MainMenuSelectClass::OnExitYes(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) {
  auto* pMenu = static_cast<MainMenuSelectClass*>(pUserData);
  if (!pMenu) return;
  if (uMsg == WM_LBUTTONUP) {
    pMenu->LeaveToTitle(0);
  } else if (uMsg == WM_RBUTTONUP) {
    pMenu->CloseExitQuestion();
  } else if (IsKeyMessage(uMsg)) {
    if (wParam == VK_RETURN || wParam == VK_SPACE)
      pMenu->LeaveToTitle(1);
    else if (wParam == VK_ESCAPE)
      pMenu->CloseExitQuestion();
    else if ((wParam == VK_LEFT || wParam == VK_RIGHT) && pMenu->m_pQuestionDialog)
      pMenu->m_pQuestionDialog->SetFocusWithCursor("AnsButton2", MENU_CONTROL_BUTTON);
  }
}

void MainMenuSelectClass::OnExitNo(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) {
  auto* pMenu = static_cast<MainMenuSelectClass*>(pUserData);
  if (!pMenu) return;
  if (uMsg == WM_LBUTTONUP || uMsg == WM_RBUTTONUP) {
    pMenu->CloseExitQuestion();
  } else if (IsKeyMessage(uMsg)) {
    if (wParam == VK_RETURN || wParam == VK_ESCAPE || wParam == VK_SPACE) {
      pMenu->CloseExitQuestion();
      if (pMenu->m_pRootDialog) pMenu->m_pRootDialog->SetFocusWithCursor("SystemExit", MENU_CONTROL_BUTTON);
    } else if ((wParam == VK_LEFT || wParam == VK_RIGHT) && pMenu->m_pQuestionDialog) {
      pMenu->m_pQuestionDialog->SetFocusWithCursor("AnsButton1", MENU_CONTROL_BUTTON);
    }
  }
}

int MainMenuSelectClass::ReturnToMainMenu(int, PeopleClass* pPeople) {
  FinishBuild();
  m_pPeople = pPeople;
  MenuSaveLoadFileClass* pPage = GetSaveLoadPage();
  if (!pPage) ExitGameReport(__FILE__, __LINE__, "SaveLoadMenu NULL", 0);
  pPage->SetStayAfterSave(0);
  ResetPendingInput();
  return 1;
}

int MainMenuSelectClass::ProcessAutoSave(PeopleClass* pPeople, int nSlot) {
  MenuSaveLoadFileClass::WriteAutoSave(pPeople, nSlot);
  return 0;
}
