// The level-up window after a won battle: raises each role of the party group's level-up list
// level by level from the man data's up-level rows, shows one page per role on the layout
// "CombatLevelUp.XML" (old and new level, maximum HP and MP) and lets the player spend the
// role's attribute points. The battle menu owns one for the run (CCombatMenu::m_pUpLv) and
// runs it from its end pages 9 and 10.
#pragma once

#include <cstdint>

#include "game/battle/mouse_clicks.h"
#include "platform/win32/win_types.h"

class MenuGUI;
class MenuKestrel3D;
class RoleManClass;
struct RoleDataStruct;
struct UpLevelDataStruct;

constexpr int kUpLvListWords = 102;
constexpr int kUpLvAttributeMax = 999;
constexpr int kUpLvMaxHP = 9999;
constexpr int kUpLvMaxMP = 999;

// Page states of one role.
enum CombatUpLvState {
  kUpLvStart = 0,
  kUpLvWaitShow = 1,
  kUpLvWaitClose = 2,
  kUpLvWaitHide = 3,
  kUpLvNextRole = 4,
  kUpLvDone = 5,
};

// Borrows the role objects it is given; owns its dialog chain. Without a dialog it still runs
// its states (the first confirm closes a page without points). Main thread only.
class CCombatUpLv {
 public:
  // Reads "CombatLevelUp.XML" (the 1280 file on a screen 1280 wide); fatal when it cannot.
  explicit CCombatUpLv(MenuKestrel3D* pMenuKestrel3D);
  ~CCombatUpLv();
  CCombatUpLv(const CCombatUpLv&) = delete;
  CCombatUpLv& operator=(const CCombatUpLv&) = delete;

  void LoadLayout(MenuKestrel3D* pMenuKestrel3D);
  void ReleaseLayout();
  void Reset();
  void Close() {}

  // ppRoles: 100 role pointers (index = role id - 1); pnList: up to 100 role ids and their
  // count (101 words are read).
  void Open(RoleManClass** ppRoles, const std::int32_t* pnList);
  // 1 once the last role's page closed (or when not open), else 0.
  int Process();
  int MsgProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Asks the story events for their level triggers.
  void ProcessEndUpGrade();

  // Raises the role on show while its experience reaches the next level; then its open item
  // slots follow its level.
  void ApplyLevelUps();
  // 1 while points are left after the spend (also when the attribute is at 999 and nothing
  // changed), 0 when the last point went or there was nothing to spend.
  int AddAttributePoint(int k);
  static void OnAttributeButton(UINT message, WPARAM wParam, LPARAM lParam, void* pWindow);

  // ---- Read by the tests and the end pages ----
  int IsActive() const { return m_bActive; }
  int GetState() const { return m_nState; }
  int GetRoleID() const { return m_nRoleID; }
  int GetHighlight() const { return m_nHighlight; }
  int GetMouseUsed() const { return m_bMouseUsed; }
  int GetOldLevel() const { return m_nOldLevel; }
  int GetOldMaxHP() const { return m_nOldMaxHP; }
  MenuGUI* GetDialog() { return m_pDialog; }

 private:
  void ResetInput(int bFull);
  void StartRolePage();
  void FillPage();
  void RefreshAttributes();
  void RoleLevelUp(const UpLevelDataStruct& r0, const UpLevelDataStruct& r1);
  void PetLevelUp(const UpLevelDataStruct& r0, const UpLevelDataStruct& r1);
  void RaiseCommon(const UpLevelDataStruct& r0, const UpLevelDataStruct& r1);
  void ClosePage(int bMouse);
  void OnButtonEvent(UINT message, WPARAM wParam, LPARAM lParam);
  void FocusHighlight();

  int m_bActive = 0;
  int m_nListPos = 0;
  int m_nRoleID = 0;
  int m_nRoleKind = 0;
  int m_nManID = 0;
  RoleDataStruct* m_pRoleData = nullptr;
  int m_nOldMaxHP = 0;
  int m_nOldMaxMP = 0;
  int m_nOldLevel = 0;
  RoleManClass** m_ppRoles = nullptr;
  int m_bMouseUsed = 1;
  std::int32_t m_List[kUpLvListWords] = {};
  int m_nState = 0;
  int m_KeyCode = -1;
  int m_bConfirmInput = 0;
  MouseClicks m_Clicks;
  int m_bCtrlDown = 0;
  MenuGUI* m_pDialog = nullptr;
  int m_nHighlight = -1;
  MenuKestrel3D* m_pMenuKestrel3D = nullptr;
};
