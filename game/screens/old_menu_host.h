// OldMenuHost: the owner that runs one of the older 2D field pages (MenuWnd) over the field:
// it keeps the page's input record from the window messages (TranslateMenuMessage), runs the
// page's input pass and render once a frame, and closes and deletes the page when the page
// asks to close.
#pragma once

#include "game/gui/windows/wnd_manager.h"

class MenuWnd;

// Owns the page from Run on. Main thread.
class OldMenuHost {
 public:
  OldMenuHost() = default;
  ~OldMenuHost() { Stop(); }
  OldMenuHost(const OldMenuHost&) = delete;
  OldMenuHost& operator=(const OldMenuHost&) = delete;

  // Stops a page already running, takes the new one, hands it the input record and opens it.
  void Run(MenuWnd* pPage);
  // Closes and deletes the page.
  void Stop();
  // Window messages into the input record; 1 when the message changed it.
  int MsgProc(UINT uMsg, WPARAM wParam, LPARAM lParam);
  // One frame: the page's input pass and its render onto the back surface (or pTarget), then
  // the input record is cleared for the next frame; a page that asked to close is stopped.
  // The result of the input pass.
  bool Frame();

  MenuWnd* GetPage() const { return m_pPage; }
  MenuInputState& Input() { return m_Input; }

 private:
  MenuWnd* m_pPage = nullptr;
  MenuInputState m_Input;
};
