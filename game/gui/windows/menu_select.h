// MenuSelect, the game's one in-map window manager (g_pMenuSelect): the window manager with
// the map toolbar (id 0) and the confirmation window (id 1), and the key-and-mouse state that
// TranslateMessage keeps from the window messages for them. The shell makes it in its
// create-all list; the field draws and feeds the toolbar.
#pragma once

#include "game/gui/windows/make_sure_wnd.h"
#include "game/gui/windows/map_toolbar.h"
#include "game/gui/windows/wnd_manager.h"

// The keys a window's translation takes: the menus' full set, and the narrower sets of
// windows that take fewer keys (which set no confirm flag and ignore the wheel).
enum class MenuKeySet {
  kAll,               // Tab, Enter, Esc, Space, PageUp, PageDown and the four arrows
  kEnterEscSpaceLR,   // Enter, Esc, Space, Left, Right
  kTabEnterEscSpaceLR,
  kTabEnterEscSpaceArrows,
};

// Turns a window message into DirectInput key codes and mouse flags of the state; 1 for a
// button message and a translated key press (and, for kAll, a confirm message), else 0.
int TranslateMenuMessage(MenuInputState* pState, MenuKeySet keys, UINT uMsg, WPARAM wParam, LPARAM lParam);

class MenuSelect : public WndManager {
 public:
  MenuSelect();
  ~MenuSelect() override;

  // Called when a game starts or is loaded; does nothing.
  void ResetSelect() {}
  // The window surface at the screen size ("Menu Select surface init error" when it fails).
  void CreateSurface();
  void ReleaseSurface();
  void RestoreSurface();
  void Init();
  void Reload();
  void DrawBackground();
  // Forgets the keys and the releases; with the full flag also the presses.
  void ResetInput(int bFull);
  // Keyboard action 0 becomes the 37 menu keys with a 250 ms repeat.
  void SetMenuKeys();
  int TranslateMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return TranslateMenuMessage(&m_Input, MenuKeySet::kAll, uMsg, wParam, lParam);
  }

  MapToolBarWnd& GetToolBar() { return m_ToolBar; }
  MakeSureWnd& GetMakeSure() { return m_MakeSure; }
  const MenuInputState& GetInput() const { return m_Input; }
  CQKSurface* GetSurface() const { return m_pSurface; }

 private:
  MapToolBarWnd m_ToolBar;
  MakeSureWnd m_MakeSure;
  MenuInputState m_Input;
  CQKSurface* m_pSurface = nullptr;
};

extern MenuSelect* g_pMenuSelect;
