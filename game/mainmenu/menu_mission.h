// MenuMission: page 23 of the main menu (the "Mission" group): the quest log of the role the
// player controls, in two views (unfinished, finished) of two tabs each (main line, side line).
// Each fill reads the outside mission table (g_pMissionData) and the story flags
// (g_pGameEvent) and copies the listed texts; it changes no game data.
#pragma once

#include "game/gui/panels/sub_menu_page.h"

constexpr int kMissionEntries = 100;
constexpr int kMissionEntryBytes = 260;
// How far a view's cover panel slides right from its recorded start, and in how long.
constexpr int kMissionCoverSlide = 144;
constexpr int kMissionCoverSlideMs = 200;

// The view (0 unfinished, 1 finished) survives between openings; every open starts the view
// on its main-line tab and refills the list. At most 100 missions are listed, each text cut to
// 259 bytes on a whole Big5 character. Main thread.
class MenuMission : public SubMenuPage {
 public:
  explicit MenuMission(MenuGUI* pDialog);
  ~MenuMission() override;

  void OpenMission(MenuGUI* pMainDialog, int bByMouse);
  void Open(const SubMenuOpenArgs& args) override { OpenMission(args.pMainDialog, args.bByMouse); }
  void RegisterCallbacks();

  void ShowView(int nView, int bByMouse);
  void SelectTab(int nTab, int bByMouse);
  void FillList();
  void ClearList();

  int GetView() const { return m_nView; }
  int GetTab(int nView) const { return m_nTab[nView == 0 ? 0 : 1]; }
  int GetListCount() const { return m_nListCount; }
  const char* GetEntry(int k) const { return k >= 0 && k < kMissionEntries ? m_szEntry[k] : ""; }
  int GetPanelStart(int i) const { return m_PanelStart[i]; }

  static void OnNotFinish(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnFinish(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnNotFinishMain(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnNotFinishSecondary(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnFinishMain(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnFinishSecondary(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnMissionList(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);

 private:
  void SavePanelPositions();
  void Release() { ClearList(); }
  void OnViewButton(int nView, UINT uMsg, WPARAM wParam);
  void OnTabButton(int nTab, int nOwnView, UINT uMsg, WPARAM wParam);
  void OnList(UINT uMsg, WPARAM wParam);
  const char* TabName(int nView, int nTab) const;

  int m_nTab[2] = {};
  int m_nView = 0;
  int m_nListCount = 0;
  char m_szEntry[kMissionEntries][kMissionEntryBytes] = {};
  int m_PanelStart[4] = {};
};
