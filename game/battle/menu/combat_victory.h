// The victory window: gathers a battle's rewards while it is fought (fallen enemies' spoils,
// rewards the grading finds), and after a won battle works out each role's experience share,
// the money and the items, shows them on the layout "CombatVictory.XML" (rolling experience
// bars and money) and pays them when the player confirms. The battle menu owns one for the
// run (CCombatMenu::m_pVictory) and runs it from its end pages 7 and 8.
#pragma once

#include <cstdint>
#include <map>

#include "game/battle/menu/rolling_number.h"
#include "game/battle/mouse_clicks.h"
#include "platform/win32/win_types.h"

class CCombatMenu;
class FightManDataClass;
class MenuGUI;
class MenuKestrel3D;
class RoleManGroupClass;
struct EnemySpoilsStruct;
struct EnemyTeamStruct;
struct FightManStruct;
struct PlayerTeamStruct;

constexpr int kVictoryItemMax = 16;
constexpr int kVictoryRewardedRoles = 14;
constexpr int kVictoryMoneyMax = 999999;
constexpr int kVictoryExperienceMax = 999999;
constexpr int kVictoryStudyPointsMax = 9999;

// One player entry's experience bar: all values counted from level 1.
struct VictoryExpRecord {
  int nLevel;  // shown level
  int nShown;  // shown experience
  int nNext;   // experience at which the shown level ends
  int nStart;  // experience at which the shown level began
};

// Borrows the battle menu and the battle's blocks; owns its dialog chain. Without a dialog it
// still computes, rolls and pays. A missing party group when shares are computed or paid ends
// the program through the fatal exit report. Main thread only.
class CCombatVictory {
 public:
  // Reads "CombatVictory.XML" (the 1280 file on a screen 1280 wide); fatal when it cannot.
  CCombatVictory(CCombatMenu* pMenu, MenuKestrel3D* pMenuKestrel3D);
  ~CCombatVictory();
  CCombatVictory(const CCombatVictory&) = delete;
  CCombatVictory& operator=(const CCombatVictory&) = delete;

  void LoadLayout(MenuKestrel3D* pMenuKestrel3D);
  void ReleaseLayout();
  // At each battle start: forgets the last battle's window and rewards.
  void Reset();

  // ---- While fighting ----
  void AddEnemySpoils(EnemySpoilsStruct* pSpoils, FightManStruct* pEntry);
  // Kind -1 money, -2 spirit value, 0 (or amount -1) nothing, above 0 an item id.
  void AddGradeReward(int nKind, int nAmount, int bNotify = 1);

  // ---- After a victory ----
  void Open();
  // 1 while running, 0 once paid.
  int Process();
  void ShowFilter();
  int MsgProc(UINT message, WPARAM wParam, LPARAM lParam);
  int HasStatus(int nStatus, int nSide);

  // Shares and the money before extra money (step 3 of Open); fatal without a party group.
  void ComputeRewards(int* pnExperience, int* pnMoney);
  void ShowMoney(int nValue);

  // ---- Read by the tests and the end pages ----
  int GetState() const { return m_nState; }
  int GetMoney() const { return m_nMoney; }
  int GetExperience() const { return m_nExperience; }
  int GetShare(int nRoleId) const { return nRoleId >= 1 && nRoleId <= 100 ? m_nShares[nRoleId - 1] : 0; }
  int GetItemCount() const { return m_nItemCount; }
  int GetListItem(int i, int* pnCount) const;
  int GetRewardedRoles() const { return m_nRewardedRoles; }
  int GetExtraMoney() const { return m_nExtraMoney; }
  int GetSpiritValue() const { return m_nSpiritValue; }
  int GetFallenExperience() const { return m_nFallenExperience; }
  const std::map<int, int>& GetItemMap() const { return m_ItemMap; }
  const VictoryExpRecord& GetExpRecord(int i) const { return m_ExpRecord[i]; }
  const RollingNumber& GetMoneyCounter() const { return m_MoneyCounter; }
  MenuGUI* GetDialog() { return m_pDialog; }

 private:
  void TakeMenuObjects();
  void ClearRewards();
  void ClearWindow();
  void ResetInput(int bFull);
  void CollectSpecialRewards();
  void AddListItem(int nItemId);
  void GiveItems();
  int GetExpBase(int nEntry);
  void FillDialog();
  void ShowRolePanel(int i);
  void SetPanelLevel(int i, int nLevel);
  void SetPanelBar(int i, float fPercent);
  void RollCounters();
  void UpdateLevels();
  void PayRewards();
  void PostNotice(FightManStruct* pEntry, int nKind, int nArgument);
  RoleManGroupClass* Group();

  // Cleared at each battle start and when the window opens.
  int m_nState = 0;
  int m_nMoney = 0;
  int m_nItemCount = 0;
  int m_Items[kVictoryItemMax][2] = {};
  int m_nExperience = 0;
  int m_nShares[100] = {};
  VictoryExpRecord m_ExpRecord[25] = {};
  RollingNumber m_ExpCounter[25];
  RollingNumber m_MoneyCounter;
  // Kept across the opening (gathered while fighting).
  CCombatMenu* m_pMenu = nullptr;
  PlayerTeamStruct* m_pPlayerTeam = nullptr;
  EnemyTeamStruct* m_pEnemyTeam = nullptr;
  FightManDataClass* m_pFightManData = nullptr;
  RoleManGroupClass* m_pGroup = nullptr;
  int m_nRewardedRoles = 0;
  int m_KeyCode = -1;
  int m_bConfirmInput = 0;
  MouseClicks m_Clicks;
  int m_bCtrlDown = 0;
  int m_nFallenExperience = 0;
  int m_nExtraMoney = 0;
  int m_nSpiritValue = 0;
  std::map<int, int> m_ItemMap;
  MenuGUI* m_pDialog = nullptr;
  MenuKestrel3D* m_pMenuKestrel3D = nullptr;
};
