// The workshop's menu frame: the station dialog, drawing, message routing and the close.
#include "game/workshop/working_house_menu.h"

#include "base/core/memory_tracker.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_control.h"
#include "game/gui/menu3d/menu_kestrel3d.h"
#include "game/workshop/working_house.h"
#include "game/workshop/working_house_camera.h"
#include "platform/win32/win_message.h"

namespace {

// Passed to Update for every dialog drawn, so dialog animation advances by a fixed amount per
// drawn frame, whatever time really passed.
constexpr float kWorkingHouseMenuStep = 30.0f;
constexpr int kWorkingHousePartyRoles = 9;
constexpr int kWorkingHouseShownRoles = 4;

// Opening a sub-dialog switches both inputs of the station dialog off, so this test fails until
// they are switched on again. A null dialog takes no input.
bool WorkingHouseTakesInput(const MenuGUI* pDialog) {
  return pDialog && pDialog->IsKeyboardInputEnabled() && pDialog->IsMouseInputEnabled();
}

}  // namespace

CWorkingHouseMenu::CWorkingHouseMenu(KsID dwWorldID, KsID dwSceneID, MenuKestrel3D* pMenu3D)
    : m_nWorldID(dwWorldID), m_nSceneID(dwSceneID), m_pMenu3D(pMenu3D) {
  m_pPartyRoles = static_cast<RoleManClass**>(
      AllocateMemory(kWorkingHousePartyRoles, sizeof(RoleManClass*), __FILE__, __LINE__));
  m_pShownRoles = static_cast<RoleManClass**>(
      AllocateMemory(kWorkingHouseShownRoles, sizeof(RoleManClass*), __FILE__, __LINE__));
  // The pointer test in the loop condition lets a failed allocation leave a null array, which the
  // destructor then skips.
  for (int i = 0; m_pPartyRoles && i < kWorkingHousePartyRoles; ++i) m_pPartyRoles[i] = nullptr;
  for (int i = 0; m_pShownRoles && i < kWorkingHouseShownRoles; ++i) m_pShownRoles[i] = nullptr;
}

CWorkingHouseMenu::~CWorkingHouseMenu() {
  if (m_pPartyRoles) FreeMemory(m_pPartyRoles);
  if (m_pShownRoles) FreeMemory(m_pShownRoles);
}

void CWorkingHouseMenu::Attach(int* pState, CWorkingHouseCameraCtrl* pCameraCtrl) {
  m_pState = pState;
  m_pCameraCtrl = pCameraCtrl;
}

void CWorkingHouseMenu::SetDialog(MenuGUI* pDialog) {
  m_pDialog = pDialog;
  // Null is stored before the return, so the frame then has no station dialog and Render, MsgProc
  // and BindClose pass over it.
  if (!pDialog) return;
  pDialog->SetVisible(true);
  pDialog->ShowAll();
}

void CWorkingHouseMenu::HideDialog() {
  // m_pDialog stays set, so Render goes on drawing the dialog while its controls fade.
  if (m_pDialog) m_pDialog->HideAll();
}

void CWorkingHouseMenu::RequestCameraMove(int nRequest) {
  if (m_pCameraCtrl) m_pCameraCtrl->SetMoveRequest(nRequest);
}

void CWorkingHouseMenu::DrawDialog(MenuGUI* pDialog, bool bViewPorts) {
  if (!pDialog || !pDialog->IsVisible()) return;
  pDialog->Update(kWorkingHouseMenuStep);
  if (m_pMenu3D) m_pMenu3D->RenderView(pDialog->GetMenuScene(), pDialog->GetMenuViewport(), 0, 1);
  pDialog->Render();
  if (bViewPorts) pDialog->RenderViewPorts();
}

void CWorkingHouseMenu::Render() {
  const int nState = State();
  // The range takes in the opening and closing states too, so a station's fades are drawn and not
  // just its idle menu.
  if (nState < WHS_RECYCLE_OPEN || nState > WHS_IMMORTAL_CLOSE) return;
  DrawDialog(m_pDialog, true);
  // Drawn after the station dialog, with the get dialog last, so these come out on top of it.
  for (MenuGUI* pDialog : {m_pInputDialog, m_pQuestionDialog, m_pGetDialog}) DrawDialog(pDialog, false);
}

int CWorkingHouseMenu::MsgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const int nState = State();
  if (nState >= WHS_ENTER && nState <= WHS_LEAVE) return 0;
  int nResult = 0;
  // While a sub-dialog is in front the station dialog's input is off and it gets nothing.
  if (WorkingHouseTakesInput(m_pDialog)) nResult = m_pDialog->MsgProc(hWnd, message, wParam, lParam);
  for (MenuGUI* pDialog : {m_pInputDialog, m_pQuestionDialog})
    if (pDialog && pDialog->IsVisible()) nResult = pDialog->MsgProc(hWnd, message, wParam, lParam);
  if (m_pGetDialog && m_pGetDialog->IsVisible()) {
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDOWN ||
        message == WM_RBUTTONDBLCLK) {
      // The casts to short keep the sign: a low word of 0xFFFB becomes x = -5, not 65531, when the
      // point lies left of the client area.
      const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
      const MenuGUIControl* pHit = m_pGetDialog->GetControlAt(x, y, MENU_CONTROL_ANY);
      // A press on empty space or on a static control dismisses the get dialog; other controls are
      // left to their own callbacks. The message is passed on to the dialog in both cases.
      if (!pHit || pHit->GetType() == MENU_CONTROL_STATIC) CloseGetDialog();
    }
    nResult = m_pGetDialog->MsgProc(hWnd, message, wParam, lParam);
  }
  return nResult;
}

void CWorkingHouseMenu::OnClose() {
  // Just the four idle states close. While a station is still opening or already closing, a
  // further "CLOSE" does nothing, so a close isn't started twice.
  switch (State()) {
    case WHS_RECYCLE: CloseRecycle(); break;
    case WHS_COMPOUND: CloseCompound(); break;
    case WHS_LEVELUP: CloseLevelUp(); break;
    case WHS_IMMORTAL: CloseImmortal(); break;
    default: break;
  }
}

void CWorkingHouseMenu::CloseCallback(UINT message, WPARAM wParam, LPARAM, void* pUserData) {
  auto* pMenu = static_cast<CWorkingHouseMenu*>(pUserData);
  if (!pMenu) return;
  // Enter, Esc and Space. The mouse messages skip this test because their wParam carries button
  // flags, not a key.
  const bool bKey = wParam == 13 || wParam == 27 || wParam == 32;
  if (message == WM_LBUTTONUP || message == WM_RBUTTONUP ||
      ((message == WM_KEYUP || message == WM_CHAR || message == WM_SYSKEYUP) && bKey))
    pMenu->OnClose();
}

void CWorkingHouseMenu::BindClose() {
  // Each station has its own dialog, so the callback has to be bound again for each one that
  // opens.
  if (MenuGUIControl* pClose = m_pDialog ? m_pDialog->FindControl("CLOSE", MENU_CONTROL_ANY) : nullptr)
    pClose->SetCallback(&CWorkingHouseMenu::CloseCallback, this);
}
