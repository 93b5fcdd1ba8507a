// The station menus' openings and closes as the menu frame runs them: the station dialog and
// its sub-dialogs set and shown, the "CLOSE" control bound, and each close's state, camera move
// and fade-out. What each station fills into its dialogs belongs to that station's menu.
#include "game/gui/menu/menu_gui.h"
#include "game/workshop/working_house.h"
#include "game/workshop/working_house_menu.h"

void CWorkingHouseMenu::OpenRecycle(MenuGUI* pDialog, MenuGUI* pInputDialog, MenuGUI* pGetDialog) {
  // The Recycle menu leaves the question dialog as it was.
  m_pInputDialog = pInputDialog;
  m_pGetDialog = pGetDialog;
  SetDialog(pDialog);
  BindClose();
}

void CWorkingHouseMenu::OpenCompound(MenuGUI* pDialog, MenuGUI* pQuestionDialog, MenuGUI* pGetDialog,
                                     MenuGUI* pInputDialog) {
  m_pQuestionDialog = pQuestionDialog;
  m_pGetDialog = pGetDialog;
  m_pInputDialog = pInputDialog;
  SetDialog(pDialog);
  BindClose();
}

void CWorkingHouseMenu::OpenLevelUp(MenuGUI* pDialog) {
  SetDialog(pDialog);
  BindClose();
}

void CWorkingHouseMenu::OpenImmortal(MenuGUI* pDialog) {
  SetDialog(pDialog);
  BindClose();
}

void CWorkingHouseMenu::CloseRecycle() {
  SetState(WHS_RECYCLE_CLOSE);
  RequestCameraMove(8);
  HideDialog();
}

void CWorkingHouseMenu::CloseCompound() {
  SetState(WHS_COMPOUND_CLOSE);
  RequestCameraMove(4);
  HideDialog();
}

void CWorkingHouseMenu::CloseLevelUp() {
  SetState(WHS_LEVELUP_CLOSE);
  RequestCameraMove(12);
  HideDialog();
}

void CWorkingHouseMenu::CloseImmortal() {
  SetState(WHS_IMMORTAL_CLOSE);
  HideDialog();
}

void CWorkingHouseMenu::CloseGetDialog() {
  if (!m_pGetDialog) return;
  m_pGetDialog->HideAll();
  m_pGetDialog->SetVisible(false);
  // The input goes back to the station dialog.
  if (m_pDialog) {
    m_pDialog->EnableKeyboardInput(true);
    m_pDialog->EnableMouseInput(true);
  }
}
