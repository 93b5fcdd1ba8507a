/*
 * Owns one page at a time and shares a single input record with it, filled from window messages
 * and cleared after each frame.
 */
#include "game/screens/old_menu_host.h"

#include "game/gui/windows/menu_select.h"
#include "game/screens/menu_wnd.h"

void OldMenuHost::Run(MenuWnd* pPage) {
  Stop();
  m_Input = MenuInputState{};
  m_pPage = pPage;
  if (!m_pPage) return;
  m_pPage->SetInput(&m_Input);
  m_pPage->Open();
}

void OldMenuHost::Stop() {
  if (!m_pPage) return;
  m_pPage->Close();
  delete m_pPage;
  m_pPage = nullptr;
}

int OldMenuHost::MsgProc(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return TranslateMenuMessage(&m_Input, MenuKeySet::kAll, uMsg, wParam, lParam);
}

bool OldMenuHost::Frame() {
  if (!m_pPage) return false;
  const bool bHandled = m_pPage->ProcessInput();
  m_pPage->Render();
  m_Input = MenuInputState{};
  // This check comes last because Stop deletes the page, which the calls above still use.
  if (m_pPage->IsCloseRequested()) Stop();
  return bHandled;
}
