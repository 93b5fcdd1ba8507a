// Stand-in for the title, save/load, shop and collection menus: the collection book, the
// story selection, the collection menu, the shop and the title screen, whose frame clears the
// back buffer to black and presents it, and whose Esc key is the player's quit.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/core/memory_tracker.h"
#include "base/device/wq_graphics.h"
#include "game/shell/frame_end.h"
#include "game/shell/game_window.h"
#include "game/screens/general_menu.h"
#include "game/shell/standins/gui_standin.h"
#include "game/shell/standins/standin_log.h"
#include "platform/win32/win_types.h"

class MenuKestrel3D;

class CollectionClass {
 public:
  CollectionClass() { LogStandInMade("CollectionClass"); }
};

// The three menus that draw with the menu 3D object.
class MenuStorySelect {
 public:
  explicit MenuStorySelect(MenuKestrel3D* p) : m_pMenu3D(p) { LogStandInMade("MenuStorySelect"); }
  void ProcessFrame() { ++m_nFrames; }
  void CloseAllDialogs() {}
  void RebuildDialogs(MenuKestrel3D* p) { m_pMenu3D = p; }
  MenuKestrel3D* m_pMenu3D;
  int m_nFrames = 0;
};
class MenuCollection {
 public:
  explicit MenuCollection(MenuKestrel3D* p) : m_pMenu3D(p) { LogStandInMade("MenuCollection"); }
  void ProcessFrame() { ++m_nFrames; }
  void CloseAllDialogs() {}
  void RebuildDialogs(MenuKestrel3D* p) { m_pMenu3D = p; }
  MenuKestrel3D* m_pMenu3D;
  int m_nFrames = 0;
};
class MenuTradeClass {
 public:
  explicit MenuTradeClass(MenuKestrel3D* p) : m_pMenu3D(p) { LogStandInMade("MenuTradeClass"); }
  void ProcessFrame() { ++m_nFrames; }
  void CloseAllDialogs() {}
  void RebuildDialogs(MenuKestrel3D* p) { m_pMenu3D = p; }
  MenuKestrel3D* m_pMenu3D;
  int m_nFrames = 0;
};

class StartMenuSelect {
 public:
  StartMenuSelect() { LogStandInMade("StartMenuSelect"); }
  // The title frame: a black screen.
  void ProcessFrame() {
    if (g_pGuiKeyboard && g_pGuiKeyboard->GetKeyState(1) == 1) ExitGameByPlayer();
    ++m_nFrames;
    if (CWQGraphics* pGraphics = GetWQGraphics()) pGraphics->ClearBackBufferOnly(0);
    FlipScreen();
  }
  void OpenStartMenu() { ++m_nOpened; }
  void PlayStartMenuAnim() { ++m_nAnimStarted; }
  void ProcessSubState() {}
  void RestoreSurface() {}
  void SetSubScreen(int n) { m_nSubScreen = n; }
  int m_nFrames = 0;
  int m_nSubScreen = 0;
  int m_nOpened = 0;
  int m_nAnimStarted = 0;
};

inline CollectionClass* g_pCollectionClass = nullptr;
inline MenuStorySelect* g_pMenuStorySelect = nullptr;
inline MenuCollection* g_pMenuCollection = nullptr;
inline MenuTradeClass* g_pMenuTradeClass = nullptr;
inline StartMenuSelect* g_pStartMenuSelect = nullptr;
