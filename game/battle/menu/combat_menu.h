// CCombatMenu: the player's side of a battle. One menu lives for the whole run (g_pCombatMenu,
// made by the first battle object, destroyed by its destructor); each battle starts it with
// InitCombat and ends it with ReleaseCombat. The battle object routes window messages to
// MsgProc, calls Update once per frame and Render after the scene is drawn. The menu reads the
// layout "CombatMenu.XML" (commands, role panels, the list page and its help box), turns input
// into one pending key per frame, runs the page machine in CombatInfo::nMenuStep (command page,
// martial-art and item lists, target choice) and composes the acting role's action.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "game/battle/fight_man_data.h"
#include "game/battle/mouse_clicks.h"
#include "game/gui/combat/combat_dialog.h"
#include "game/gui/toolkit/gui_dialog.h"
#include "platform/win32/win_types.h"

class CCombatUpLv;
class CCombatVictory;
class CombatClass;
class CombatControlClass;
class CombatKestrel3D;
class CombatCharacterControl;
class CombatCameraControl;
class CMartialArtControl;
class CombatDataProcessClass;
class FightDataProcess;
class FightManDataClass;
class MenuGUI;
class MenuGUIControl;
class MenuKestrel3D;
class RoleManClass;
class RoleManGroupClass;
struct CombatInfoStruct;
struct ItemDataStruct;
struct MartialArtLevelStruct;
struct MetierRecordStruct;
struct RoleDataStruct;

constexpr int kCombatMenuListMax = 800;

// One list of the menu (the acting role's martial arts, or the party's battle items).
struct CombatMenuList {
  std::int32_t Count;
  std::int32_t Id[kCombatMenuListMax];
  std::int32_t Value[kCombatMenuListMax];
  std::int32_t Usable[kCombatMenuListMax];
};

// Commands of a role's record: disabled flags (words 0..5), visible flags (words 6..11).
enum CombatCommandIndex { kCmdAttack = 0, kCmdMartial, kCmdAuto, kCmdEscape, kCmdItem, kCmdSixth, kCmdCount };

struct RoleCommandState {
  std::int32_t nDisabled[kCmdCount];
  std::int32_t nVisible[kCmdCount];
  std::int32_t nSpare[kCmdCount];
};
static_assert(sizeof(RoleCommandState) == 18 * 4);

// The command codes of OnControlEvent and of a player entry's command memory (word 213).
enum CombatCommandCode {
  kCombatCodeAttack = 6,
  kCombatCodeMartial = 7,
  kCombatCodeEscape = 8,
  kCombatCodeNone = 9,
  kCombatCodeItem = 10,
  kCombatCodeAuto = 11,
  kCombatCodeListArt = 13,
  kCombatCodeListItem = 14,
};

// The menu's pages (CombatInfo::nMenuStep).
enum CombatMenuPage {
  kPageStart = 0,
  kPageCommandBegin = 1,
  kPageCommand = 2,
  kPageMartialOpen = 3,
  kPageMartial = 4,
  kPageItemOpen = 5,
  kPageItem = 6,
  kPageTargetStart = 13,
  kPageTarget = 14,
};

// The status panels, formation map and pet panel are built later; until then the menu keeps
// what the battle object told them, so the battle's tests can see it.
struct CombatStatusPanelRecord {
  std::vector<std::pair<int, int>> m_MemberShown;  // (member index, standing)
  std::vector<int> m_HurtPanels;
  int m_nFormationRefreshes = 0;
  RoleManClass* m_pPetPanel = nullptr;
};

// Owns its three embedded dialogs, the MenuGUI chain of its layout, the victory window, the
// level-up window; borrows everything the battle pointers name. Missing controls are skipped
// by every operation. Main thread only.
class CCombatMenu {
 public:
  // Fatal when the layout cannot be read ("Allocate DialogXMLReader Error", "Generate MenuGUI
  // Failed").
  CCombatMenu(CombatClass* pCombat, MenuKestrel3D* pMenuKestrel3D);
  ~CCombatMenu();
  CCombatMenu(const CCombatMenu&) = delete;
  CCombatMenu& operator=(const CCombatMenu&) = delete;

  // ---- Life ----
  // Per battle; fatal ("CCombatMenu::CCombatMenu") without role group, martial-art control,
  // character control or fight data process.
  void InitCombat(CombatClass* pCombat);
  void ReleaseCombat();
  void ResetMenuGUI(MenuKestrel3D* pMenuKestrel3D);
  int MsgProc(UINT message, WPARAM wParam, LPARAM lParam);
  void Update();
  void Render();
  void SetEnable(int bEnable) { m_bEnable = bEnable ? 1 : 0; }
  int IsEnable() const { return m_bEnable; }
  // Full (1) also forgets the held buttons.
  void ResetInput(int bFull);
  void ClearFrameInput() { ResetInput(0); }
  // Flags 1 command panel, 2 role panels, 4 list page, 8 energy ball.
  void ShowMenu(int nFlags, int bShow);
  int IsCameraDrag() const { return 0; }

  // ---- Commands and roles ----
  static void OnAttackButton(UINT message, WPARAM wParam, LPARAM lParam, void* pMenu);
  static void OnMartialButton(UINT message, WPARAM wParam, LPARAM lParam, void* pMenu);
  static void OnAutoButton(UINT message, WPARAM wParam, LPARAM lParam, void* pMenu);
  static void OnEscapeButton(UINT message, WPARAM wParam, LPARAM lParam, void* pMenu);
  static void OnItemButton(UINT message, WPARAM wParam, LPARAM lParam, void* pMenu);
  static void OnRolePanel(UINT message, WPARAM wParam, LPARAM lParam, void* pMenu);
  static void OnCombatList(UINT message, WPARAM wParam, LPARAM lParam, void* pMenu);
  static void OnControlEvent(UINT nEvent, int nCode, CGUIControl* pControl, void* pMenu);
  void RepeatLastCommand();
  void SelectRole(int n, int nSide);
  void SetRoleCommandState(int n, int nSide, int nMode);
  void ChooseEscape();
  void ToggleAutoBattle();
  void CommandNone() {}
  void UpdateCommandPage();

  // ---- Ready roles, pages 0 and 1, shortcut keys ----
  int FindReadyRole();
  int CheckNowRole();
  int NextReadyRole(int* pnRole, int* pnSide);
  void ProcessRoleSwitch();
  void ShowRoleCommand(int n, int nSide);
  void AimRoleCamera(int n);
  void InitCommandPanel();
  void StartCommandPage();
  void OpenCommandPage();
  void ChooseRandomAction();
  int ProcessShortcutKeys();

  // ---- Attack and martial-art choice ----
  void ChooseAttack();
  void SetAttackAction(int nMetier, const MetierRecordStruct* pRecord);
  int GetAttackPattern() const;
  void ApplyWeaponPattern(int* pnPattern);
  void OpenMartialPage();
  void ChooseMartialArt(int id, int nLevel);
  int HasUsableMartialArt(int n, int nSide);
  int IsMartialArtUsable(int n, int id, int nSide);

  // ---- Martial-art list ----
  void OpenMartialArtList();
  void MakeMartialArtList();
  void UpdateMartialArtPage();
  int CheckMartialArtPage();
  void ConfirmMartialArt();
  void ShowMartialArtHelp();
  int GetMartialArtPattern();

  // ---- Item list ----
  void OpenItemPage();
  void OpenItemList();
  void MakeItemList();
  void UpdateItemPage();
  int CheckItemPage();
  void ConfirmItem();
  void ShowItemHelp();
  void UseChosenItem();
  void ChooseItem(int nItemID);
  void ApplyItemPatternOverride(int* pnPattern);

  // ---- Steps of parts built later (target choice, submission, hot keys, status panels, the
  // end pages): each is a named step; those that decide nothing do nothing yet. ----
  void ClearAction();
  void SetProgressData(int bKeepGauge, int nOwnerActor);
  void SubmitAction();
  void StartTargetChoice(int bAuto);
  void ProcessTargetChoice(int bAuto, int nMode);
  void InitHotKeyBar() {}
  void ShowHotKeys(int, int) {}
  int ProcessHotKeys() { return 0; }
  void RunEndPage();

  // ---- End-of-battle pages (combat_end_pages.cpp): 17 close-up, 18 pose wait, 7 and 8 the
  // victory window, 9 and 10 the level-up window, 11 and 12 the spoils, 16 the end. ----
  void StartVictoryShow();
  void ProcessVictoryShow();
  void StartVictoryWindow();
  void ProcessVictoryWindow();
  void StartUpLevelWindow();
  void ProcessUpLevelWindow();
  void StartSpoilShow();
  void ProcessSpoilShow();
  // The party group's level-up list: 100 role ids, their count, one more word.
  std::int32_t* GetUpLevelList();
  // The spoiled-equipment display's steps, named here until that display is built: nothing
  // is spoiled and nothing drawn.
  void RollSpoils() { m_SpoilCount = 0; }
  int ApplySpoil(int) { return 0; }
  void DrawSpoil() {}
  // The battle object's calls into the status panels, the formation map and the pet panel.
  void SetMemberDown(int nMember, int bStanding) { m_StatusPanels.m_MemberShown.push_back({nMember, bStanding}); }
  void ShowHurtPanel(int nMember) { m_StatusPanels.m_HurtPanels.push_back(nMember); }
  void RefreshFormation() { ++m_StatusPanels.m_nFormationRefreshes; }
  void AddPetPanel(RoleManClass* pPet) { m_StatusPanels.m_pPetPanel = pPet; }
  CombatStatusPanelRecord* GetStatusPanels() { return &m_StatusPanels; }
  CCombatVictory* GetVictoryWindow() { return m_pVictory; }
  CCombatUpLv* GetUpLevelWindow() { return m_pUpLv; }

  // ---- Accessors ----
  CombatInfoStruct* GetCombatInfo() { return m_pCombatInfo; }
  PlayerTeamStruct* GetPlayerTeam() { return m_pPlayerTeam; }
  EnemyTeamStruct* GetEnemyTeam() { return m_pEnemyTeam; }
  int GetNowSide() const { return m_NowSide; }
  int GetNowRole() const { return m_NowRole; }
  FightManDataClass* GetFightManData() { return m_pFightManData; }
  CombatClass* GetCombat() { return m_pCombat; }
  CombatControlClass* GetCombatControl() { return m_pCombatControl; }
  MenuGUI* GetMenuGUI() { return m_pMenuGUI; }
  RoleCommandState* GetRoleCommand(int n) { return n >= 1 && n <= 15 ? &m_RoleCommand[n - 1] : nullptr; }
  const CombatMenuList& GetMartialArtList() const { return NowData.MartialArt; }
  const CombatMenuList& GetItemList() const { return NowData.Item; }
  int GetKeyCode() const { return m_KeyCode; }
  // The auto-battle timer is kept for the whole run; tests start it afresh.
  static void ResetRunState();

 private:
  void InitDialogs();
  void LoadMenuXML(MenuKestrel3D* pMenuKestrel3D);
  void SetControlCallbacks();
  void ReleaseMenuGUI();
  void ClearBattleState();
  void DispatchPage();
  void SetFocusByMouse(const char* pszName, UINT nType);
  void OnCommandButton(int nCommand, UINT message, WPARAM wParam);
  void RunCommandCode(int nCode);
  void RunForcedOrAuto(int bAttackOnly, int nSecond);
  FightManStruct* NowEntry();
  RoleDataStruct* NowRoleData();
  RoleManClass* NowMan();
  int GetPage() const;
  void SetPage(int nPage);
  void SetHelpText(const char* pszText);
  void FillList(int bArts);

 public:
  // Members in the menu's order (the battle pointers, the embedded dialogs, input, action).
  CombatControlClass* m_pCombatControl = nullptr;
  CombatClass* m_pCombat = nullptr;
  CombatInfoStruct* m_pCombatInfo = nullptr;
  void* m_pSharedBlock = nullptr;
  CombatKestrel3D* m_pKestrel3D = nullptr;
  CombatCharacterControl* m_pCharacterControl = nullptr;
  CombatCameraControl* m_pCameraControl = nullptr;
  CMartialArtControl* m_pMartialArtControl = nullptr;
  CombatDataProcessClass* m_pCombatDataProcess = nullptr;
  CGUIDialog m_BaseDialog;
  CCombatDialog m_MessageDialog;
  CCombatDialog m_StatusDialog;
  int m_bEnable = 1;
  int m_bSkipListConfirm = 0;
  int m_bMouseSelect = 1;
  int m_KeyCode = -1;
  int m_bConfirmInput = 0;
  MouseClicks m_Clicks;
  int m_bCtrlDown = 0;
  RoleManGroupClass* m_pRoleManGroup = nullptr;
  FightManDataClass* m_pFightManData = nullptr;
  FightDataProcess* m_pFightDataProcess = nullptr;
  PlayerTeamStruct* m_pPlayerTeam = nullptr;
  EnemyTeamStruct* m_pEnemyTeam = nullptr;
  ExtraManStruct* m_pExtraTeam = nullptr;
  int m_NowSide = 0;
  int m_NowRole = 0;
  int m_bSelectTarget = 0;
  int SelectMenuMode = 0;
  int m_bReturnPage = 0;
  int m_ReturnPage = 0;
  int m_ReturnWord = 0;
  int m_VictoryTime = 0;
  int m_TargetPattern = 0;
  int m_TargetSide = 0;
  int m_TargetSlot = 0;
  int m_AreaCount = 0;
  int m_AreaSlot[25] = {};
  int m_PlayerChoiceCount = 0;
  int m_EnemyChoiceCount = 0;
  int m_PlayerChoice[25] = {};
  int m_EnemyChoice[25] = {};
  int m_ActionID = 0;
  int m_ActionItemID = 0;
  int m_bActionSpecial = 0;
  int m_ActionKind = 0;
  const MetierRecordStruct* m_ActionParam = nullptr;
  MartialArtLevelStruct* m_pActionMartialArt = nullptr;
  int m_ActionDelay = 0;
  struct {
    CombatMenuList MartialArt;
    CombatMenuList Item;
  } NowData{};
  RoleCommandState m_RoleCommand[15]{};
  struct {
    int Confirmed;
    int MartialArtID;
    int Level;
    RoleManClass* Role;
    MartialArtLevelStruct* LevelRecord;
  } m_MartialPage{};
  struct {
    int Confirmed;
    int BagIndex;
    int ItemID;
    const ItemDataStruct* ItemRecord;
  } m_ItemPage{};
  CCombatVictory* m_pVictory = nullptr;
  CCombatUpLv* m_pUpLv = nullptr;
  int m_ShortcutWord = 0;
  int m_bKeyCursor = 0;
  int m_KeyCursor = 0;
  MenuGUIControl* m_pCommandButton[5] = {};
  MenuGUI* m_pMenuGUI = nullptr;
  MenuKestrel3D* m_pMenuKestrel3D = nullptr;
  int m_HoverRole = 0;
  int m_ListKind = 0;
  // The help panel's last width in per cent (two bytes of text are one hundred).
  int m_nHelpPanelPercent = 100;
  CombatStatusPanelRecord m_StatusPanels;
  // The spoils block the end pages step through (filled by the spoiled-equipment display).
  int m_SpoilCount = 0;
  int m_SpoilShown = 0;
  int m_bSpoilNext = 0;
  int m_SpoilResultItem = 0;
};

extern CCombatMenu* g_pCombatMenu;
