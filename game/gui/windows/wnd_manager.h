// The in-map window group: MenuPage, the base of the field's small 2D windows (the map
// toolbar and the confirmation window), and WndManager, which keeps them in a list with a
// shown flag each, hands messages to the shown ones from the top down, raises the one that
// took a message, draws them from the bottom up on the 2D back surface and draws a tool tip.
// MenuSelect (menu_select.h) is the one manager of the game.
#pragma once

#include <vector>

#include "platform/win32/win_types.h"

class CQKSurface;

// The key-and-mouse state MenuSelect keeps from the messages (TranslateMessage); the window
// manager hands it to each window before a message.
struct MenuInputState {
  int nKey = -1;   // translated DirectInput key code, -1 none; -100 / -101 wheel away / towards
  int nKey2 = -1;  // second key, -1 none
  DWORD bLeftPressed = 0;
  DWORD bLeftReleased = 0;
  DWORD bRightPressed = 0;
  DWORD bRightReleased = 0;
  DWORD bConfirm = 0;
  DWORD dwSpare = 0;
};

// Base of the in-map windows. The manager sets the input state before every message and the
// target surface before every drawing; a window that keeps the base's IsMouseOver is never
// under the cursor.
class MenuPage {
 public:
  MenuPage() = default;
  virtual ~MenuPage() = default;
  MenuPage(const MenuPage&) = delete;
  MenuPage& operator=(const MenuPage&) = delete;

  // Builds (or rebuilds) the window's surface and contents; its result.
  virtual int Restore() = 0;
  virtual void Release() = 0;
  virtual void Render() = 0;
  // Non-zero when the window handled the message.
  virtual int MsgProc(UINT uMsg, WPARAM wParam, LPARAM lParam) = 0;
  virtual void Hook(int, int, int, int) = 0;
  virtual void HandleMouse(int* pnResult, int* pbClicked) = 0;
  virtual int IsMouseOver() { return 0; }
  // A general-menu panel's drawing position and frame size in one call; 1 when both are known.
  static int GetPanelRect(int nPanel, int* pnX, int* pnY, int* pnWidth, int* pnHeight);

  void SetInput(const MenuInputState* pInput) { m_pInput = pInput; }
  void SetTarget(CQKSurface* pSurface) { m_pTarget = pSurface; }

 protected:
  DWORD m_dwState = 1;
  DWORD m_dwWord = 0;
  const MenuInputState* m_pInput = nullptr;
  CQKSurface* m_pTarget = nullptr;
  void* m_pSpare = nullptr;
};

// One manager at a time (g_pWndManager). Windows are added once and never removed; ids are
// their order of adding. Unknown ids are ignored. While disabled, messages are not handled,
// nothing is drawn and toggling does nothing. Single thread.
class WndManager {
 public:
  WndManager();
  virtual ~WndManager();
  WndManager(const WndManager&) = delete;
  WndManager& operator=(const WndManager&) = delete;

  int AddWindow(MenuPage* pWindow);
  void ShowWindow(int nId);
  void HideWindow(int nId);
  void ToggleWindow(int nId);
  int IsWindowShown(int nId) const;
  int InitWindow(int nId);
  int IsMouseOverWindow();
  // The modal window alone, else the shown windows from the top; the first that handles the
  // message moves to the top (one place at a time, the others keep their order).
  int MsgProc(UINT uMsg, WPARAM wParam, LPARAM lParam);
  // The shown windows from the bottom up, then the tool tip.
  void Render();
  // The tool tip is cleared at the start of every message.
  void SetToolTip(int x, int y, const char* pszText);
  void SetModalWindow(MenuPage* pWindow) { m_pModal = pWindow; }
  MenuPage* GetModalWindow() const { return m_pModal; }
  void SetDisabled(int bDisabled) { m_bDisabled = bDisabled; }
  // The input state handed to each window before a message.
  void SetOwnerInput(const MenuInputState* pInput) { m_pOwnerInput = pInput; }

  // The window at a list position from the top (null past the end); for tests and tools.
  MenuPage* GetWindowAt(int nIndex) const;

 private:
  struct Entry {
    int nId;
    DWORD bShown;
    MenuPage* pWindow;
  };
  Entry* FindEntry(int nId);
  const Entry* FindEntry(int nId) const;
  void RenderToolTip();

  const MenuInputState* m_pOwnerInput = nullptr;
  const char* m_pszToolTip = nullptr;
  int m_nToolTipX = 0;
  int m_nToolTipY = 0;
  DWORD m_bDisabled = 0;
  std::vector<Entry> m_Windows;
  MenuPage* m_pModal = nullptr;
};

extern WndManager* g_pWndManager;

// The colour of the tool tip box.
constexpr COLORREF kToolTipColor = 0x00CDF5FF;  // RGB (255, 245, 205)
