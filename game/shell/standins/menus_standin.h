// Stand-in for the title, save/load, shop and collection menus: the collection book, the
// general menu, the story selection, the collection menu, the shop and the title screen, whose
// frame clears the back buffer to black and presents it, and whose Esc key is the player's quit.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/core/memory_tracker.h"
#include "base/device/wq_graphics.h"
#include "game/shell/frame_end.h"
#include "game/shell/game_window.h"
#include "game/shell/standins/gui_standin.h"
#include "game/shell/standins/standin_log.h"
#include "platform/win32/win_types.h"

class MenuKestrel3D;

class CollectionClass {
 public:
  CollectionClass() { LogStandInMade("CollectionClass"); }
};

// Panels come from a small table that tests fill (x, y, width, height by panel number); draws
// are recorded.
class GeneralMenu {
 public:
  struct PanelDraw {
    int nPanel, nX, nY;
    void* pSurface;
  };
  GeneralMenu() { LogStandInMade("GeneralMenu"); }
  void RestoreSurfaces() {}
  void ShowMenuPanel(int, void*) {}
  void ShowPanelAt(int nPanel, int x, int y, void* pSurface) {
    if (m_Panels.count(nPanel)) m_Draws.push_back({nPanel, x, y, pSurface});
  }
  void ShowPanelOffset(int nPanel, int dx, int dy, void* pSurface) {
    if (m_Panels.count(nPanel)) ShowPanelAt(nPanel, m_Panels[nPanel].left + dx, m_Panels[nPanel].top + dy, pSurface);
  }
  int GetPanelPosition(int nPanel, int* pnX, int* pnY) {
    const bool known = m_Panels.count(nPanel) != 0;
    *pnX = known ? m_Panels[nPanel].left : -1;
    *pnY = known ? m_Panels[nPanel].top : -1;
    return known;
  }
  void GetPanelSize(int nPanel, int* pnWidth, int* pnHeight) {
    const bool known = m_Panels.count(nPanel) != 0;
    *pnWidth = known ? m_Panels[nPanel].right : -1;
    *pnHeight = known ? m_Panels[nPanel].bottom : -1;
  }
  void ShowImageFile(const RECT* pRect, const char* pszName, int, float, float) {
    m_szLastImage = pszName ? pszName : "";
    if (pRect) m_LastImageRect = *pRect;
  }
  std::map<int, RECT> m_Panels;  // left, top, width, height
  std::vector<PanelDraw> m_Draws;
  std::string m_szLastImage;
  RECT m_LastImageRect{};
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
  int m_nFrames = 0;
  int m_nOpened = 0;
  int m_nAnimStarted = 0;
};

inline CollectionClass* g_pCollectionClass = nullptr;
inline GeneralMenu* g_pGeneralMenu = nullptr;
inline MenuStorySelect* g_pMenuStorySelect = nullptr;
inline MenuCollection* g_pMenuCollection = nullptr;
inline MenuTradeClass* g_pMenuTradeClass = nullptr;
inline StartMenuSelect* g_pStartMenuSelect = nullptr;
