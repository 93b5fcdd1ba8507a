// The mouse state every screen reads: the cursor in client coordinates of the game window,
// the four button flags and the two wheel flags. The message dispatcher (game_message.h) and
// the shell's frame function keep it current; one global object, g_pGuiMouse.
#pragma once

#include "platform/win32/win_types.h"

// Button flags persist until the opposite button message or ClearButtons; reading them does
// not clear them. A wheel flag clears itself on the first Update at least 2000 ms after it
// was set. Single thread.
class GuiMouse {
 public:
  explicit GuiMouse(HWND hWnd) : m_hWnd(hWnd) {}

  // Ends the program through the fatal exit report when the object cannot be made.
  static int Create(HWND hWnd);
  static void Release();

  // Reads the cursor and expires the wheel flags.
  void Update();
  int GetX() const { return m_nX; }
  int GetY() const { return m_nY; }
  // Stores the position and moves the system cursor there.
  void SetCursorPos(int x, int y);
  // Left and top inside, right and bottom outside; a null rectangle holds every point.
  int IsInRect(const RECT* pRect) const;
  int IsInArea(int x0, int y0, int nWidth, int nHeight) const;

  void SetWheelUp();
  void SetWheelDown();
  int TakeWheelUp();
  int TakeWheelDown();
  int IsWheelUp() const { return m_bWheelUp; }
  int IsWheelDown() const { return m_bWheelDown; }

  void OnLButtonDown() { m_bLeftPressed = 1, m_bLeftReleased = 0; }
  void OnLButtonUp() { m_bLeftPressed = 0, m_bLeftReleased = 1; }
  void OnRButtonDown() { m_bRightPressed = 1, m_bRightReleased = 0; }
  void OnRButtonUp() { m_bRightPressed = 0, m_bRightReleased = 1; }
  int IsLButtonDown() const { return m_bLeftPressed; }
  int IsLButtonUp() const { return m_bLeftReleased; }
  int IsRButtonDown() const { return m_bRightPressed; }
  int IsRButtonUp() const { return m_bRightReleased; }
  void ClearButtons() { m_bLeftPressed = m_bLeftReleased = m_bRightPressed = m_bRightReleased = 0; }

 private:
  HWND m_hWnd;
  int m_nX = 0;
  int m_nY = 0;
  DWORD m_bWheelUp = 0;
  DWORD m_bWheelDown = 0;
  DWORD m_dwWheelTime = 0;
  DWORD m_bLeftPressed = 0;
  DWORD m_bLeftReleased = 0;
  DWORD m_bRightPressed = 0;
  DWORD m_bRightReleased = 0;
};

extern GuiMouse* g_pGuiMouse;
