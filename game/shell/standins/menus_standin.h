// Stand-in for the title, save/load, shop and collection menus: the collection book, the
// story selection, the collection menu and the shop. The title screen is real.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/core/memory_tracker.h"
#include "base/device/wq_graphics.h"
#include "game/shell/frame_end.h"
#include "game/shell/game_window.h"
#include "game/screens/general_menu.h"
#include "game/screens/start_menu_select.h"
#include "game/shell/standins/gui_standin.h"
#include "game/shell/standins/standin_log.h"
#include "platform/win32/win_types.h"

class MenuKestrel3D;

class CollectionClass {
 public:
  CollectionClass() { LogStandInMade("CollectionClass"); }
  void SaveCollection() {}
};

// The three menus that draw with the menu 3D object.
class MenuStorySelect {
 public:
  explicit MenuStorySelect(MenuKestrel3D* p) : m_pMenu3D(p) { LogStandInMade("MenuStorySelect"); }
  void ProcessFrame() { ++m_nFrames; }
  // The title's new game: the two story flags, the new-game byte and the name text.
  void OpenForNewGame(int nFlag1, int nFlag2, int bNewGame, char*) {
    m_nFlag1 = nFlag1, m_nFlag2 = nFlag2, m_bNewGame = bNewGame;
    ++m_nOpened;
  }
  int m_nFlag1 = -1, m_nFlag2 = -1, m_bNewGame = 0, m_nOpened = 0;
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

inline CollectionClass* g_pCollectionClass = nullptr;
inline MenuStorySelect* g_pMenuStorySelect = nullptr;
inline MenuCollection* g_pMenuCollection = nullptr;
inline MenuTradeClass* g_pMenuTradeClass = nullptr;
