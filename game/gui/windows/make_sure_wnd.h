// The confirmation window of the in-map window group: one button on a background panel,
// drawn on a surface of its own and copied onto the back surface with the colour key. It
// starts hidden; the window manager shows it, and it hides itself when its button is released.
#pragma once

#include "game/gui/windows/wnd_manager.h"

class MakeSureWnd : public MenuPage {
 public:
  MakeSureWnd() = default;
  ~MakeSureWnd() override { Release(); }

  // Makes the surface at the size of the background panel (centred on the screen) and draws
  // the content; fatal ("FriendWnd Surface") when the surface cannot be made. 0 while the
  // background panel is unknown: there is nothing to draw.
  int Restore() override;
  void Release() override;
  void Render() override;
  // Runs the hit test; 1 when the button was clicked.
  int MsgProc(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  void Hook(int, int, int, int) override {}
  void HandleMouse(int* pnResult, int* pbClicked) override;
  int IsMouseOver() override;

  void SetText(const char* pszText);
  int IsConfirmed() const { return m_bConfirmed; }

 private:
  void DrawContent();

  CQKSurface* m_pSurface = nullptr;
  int m_nX = 0, m_nY = 0, m_nWidth = 0, m_nHeight = 0;
  char m_szText[64] = {};
  int m_bConfirmed = 0;
};

// The window ids of the toolbar and of the confirmation window, and the id hidden at start.
extern int g_nToolBarWndId;
extern int g_nMakeSureWndId;
extern int g_nHiddenWndId;
