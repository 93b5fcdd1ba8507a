// Stand-in for the title, save/load, shop and collection menus: the collection book, the
// collection menu and the shop. The title screen and the story selection are real.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/core/memory_tracker.h"
#include "base/device/wq_graphics.h"
#include "game/shell/frame_end.h"
#include "game/shell/game_window.h"
#include "game/screens/general_menu.h"
#include "game/screens/menu_story_select.h"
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

// The two menus that draw with the menu 3D object besides the story selection.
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
inline MenuCollection* g_pMenuCollection = nullptr;
inline MenuTradeClass* g_pMenuTradeClass = nullptr;
