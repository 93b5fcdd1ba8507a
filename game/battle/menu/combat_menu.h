// CCombatMenu: the player's side of a battle. One menu lives for the whole run (g_pCombatMenu,
// made by the first battle object, destroyed by its destructor); each battle starts it with
// InitCombat and ends it with ReleaseCombat. The battle object routes window messages to
// MsgProc, calls Update once per frame and Render after the scene is drawn. The menu reads the
// layout "CombatMenu.XML" (commands, role panels, the list page and its help box), turns input
// into one pending key per frame, runs the page machine in CombatInfo::nMenuStep (command page,
// martial-art and item lists, target choice) and composes the acting role's action.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "game/battle/fight_man_data.h"
#include "game/battle/menu/combat_hud_types.h"
#include "game/battle/menu/combat_marker.h"
#include "game/battle/mouse_clicks.h"
#include "game/gui/combat/combat_dialog.h"
#include "game/gui/toolkit/gui_dialog.h"
#include "platform/win32/win_types.h"

class CCombatUpLv;
class CCombatVictory;
class CombatClass;
class CombatCharacter;
class CombatControlClass;
class CombatMarker;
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
  // 1 when the command panel shows (while enabled).
  int ShowsCommandPanel() const;
  // 1 when Render draws the acting role's portrait: the panel shows and a role acts.
  int DrawsPortrait() const;
  // Draws as Render draws the portrait: of the party the acting role alone (and the enemies that
  // stand), the others shown again after.
  void DrawActorAlone(const std::function<void()>& draw);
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

  // ---- Steps of parts built later (hot keys, status panels, the end pages): each is a named
  // step; those that decide nothing do nothing yet. The target choice and the submission
  // (pages 13 and 14) are below. ----
  void ClearAction();
  void SetProgressData(int bKeepGauge, int nOwnerActor);
  void SubmitAction();
  void StartTargetChoice(int bAuto);
  void ProcessTargetChoice(int bAuto, int nMode);

  // ---- Target areas and anchors (combat_target_areas.cpp) ----
  // Side 1 enemies, 0 players (the area operations' coding); slot 1-based.
  int IsSlotTaken(int nSlot, int nSide);
  int IsEnemyChoosable(int nSlot);
  int IsPlayerChoosable(int nSlot);
  // Side 1 enemies (5 columns), 0 players (3 columns); any other side answers 0.
  int IsFrontSlot(int nSlot, int nSide, int w, int h);
  void SetTargetArea(int w, int h, int nSide);
  void InitTargetChoice();
  void ChooseAnyEnemy();
  void ChooseFrontEnemyArea(int w, int h);
  void ChooseEnemyArea(int w, int h);
  void ChooseAnyPlayer();
  void ChooseFrontPlayerArea(int w, int h);
  void ChoosePlayerArea(int w, int h);
  static void SortTargetChoice(int* pList, int nCount);

  // ---- Target choice (combat_target_choice.cpp) ----
  void RunTargetChoice(int bAuto, int bConfused);
  int StepTargetChoice(int bAuto, int bConfused);
  void AutoChooseTarget(int* pChosen, int bAuto, int bConfused);
  int TargetChoiceByKey(int* pMoved, int* pChosen);
  bool PrevTargetSlot();
  bool NextTargetSlot();
  int TargetChoiceByMouse(int* pChosen);
  int IsTargetChoosable(int nPattern, int nSlot);
  void BuildTargetArea();
  void ShowTargetMarks();
  void ClearCharacterHighlights();
  int MoveCursorToTarget();
  // The pick frame counter and the last highlighted character are kept for the whole run.
  static void ResetTargetRunState();
  static CombatCharacter* GetHighlightedCharacter();
  static void ForgetHighlightedCharacter();
  // The marker object's calls; nothing happens while m_pMarker is null.
  void ShowMarkerMarks(const TargetMarkList& marks);
  void HideMarkerMarks();
  // The marker's slot dummy (side in the menu's coding); 0 without a marker.
  DWORD GetMarkerSlotDummy(int nSide, int nSlot);

  // ---- Submission (combat_submit.cpp) ----
  void SetProgressActor(CombatProgressData* p);
  void SetProgressTarget(CombatProgressData* p);
  void SetOneTarget(CombatProgressData* p, int nSide);
  void SetAreaTarget(CombatProgressData* p, int nSide, int w, int h);
  void SetAllTarget(CombatProgressData* p, int nSide);
  void PayProgressCost(CombatProgressData* p, int bKeepGauge);
  int GetUseGauge(const CombatProgressData* p, int nEntry);
  int GetUseMP(const CombatProgressData* p, int nEntry);
  int GetUseMoney(const CombatProgressData* p);
  void UseProgressItem(CombatProgressData* p);
  // The record the menu builds in (kept for the whole menu; null before the first build).
  const CombatProgressData* GetProgressBlock() const { return m_pProgressBlock.get(); }

  // ---- Hot-key bar (combat_hot_keys.cpp) ----
  void InitHotKeyBar();
  void ReleaseHotKeyBar();
  void CreateHotKeyBar();
  void BuildHotKeyRecord(HotKeyRecord* pRecord, RoleManClass* pRole);
  void RefreshExtraHotKeys(RoleManClass* pRole);
  void ShowHotKeys(int nEntry, int nSide);
  // 1 when the bar took the frame's input.
  int ProcessHotKeys();
  void ReadHotKeyKey(int* pnKey, int* pnClicked);
  void PickHotKeyByMouse(int* pnClicked);
  void UseHotKey();
  void UpdateHotKeyBar(float) {}
  void RenderHotKeyBar();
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
  // The battle object's calls into the status panels, the formation map and the pet panel.
  void SetMemberDown(int nMember, int bStanding) {
    m_StatusPanels.m_MemberShown.push_back({nMember, bStanding});
    EnableRolePanel(nMember, bStanding);
  }
  // nMember is the 1-based player entry that was hurt: its panel shakes.
  void ShowHurtPanel(int nMember) {
    m_StatusPanels.m_HurtPanels.push_back(nMember);
    ShakeRolePanel(nMember - 1, 1, kCombatHurtShakeLength, 1, 0, 0);
  }
  void RefreshFormation() {
    ++m_StatusPanels.m_nFormationRefreshes;
    InitArrayPanel();
  }
  // The third team's role changed: its hot keys are rebuilt.
  void AddPetPanel(RoleManClass* pPet) {
    m_StatusPanels.m_pPetPanel = pPet;
    RefreshExtraHotKeys(pPet);
  }
  CombatStatusPanelRecord* GetStatusPanels() { return &m_StatusPanels; }
  CCombatVictory* GetVictoryWindow() { return m_pVictory; }
  CCombatUpLv* GetUpLevelWindow() { return m_pUpLv; }

  // ---- Battle HUD: role panels, energy ball, formation panel, count-down, tip and
  // reinforcement boxes (combat_role_panels.cpp, combat_hud_boxes.cpp) ----
  void CreateRolePanels();
  void DeleteRolePanels();
  void CreateArrayPanel();
  void InitRolePanels();
  void BindRolePanels();
  void InitArrayPanel();
  void InitTipBox();
  void ReleaseRolePanels();
  void ClearTextGroups();
  void UpdateRolePanels();
  void UpdateArrayPanel();
  void ShowRolePanels(int bInit);
  void ShowEnergyBall();
  void ShowTipBox(int x, int y);
  void ShowComboCount(int x, int y);
  void ShowCountdown();
  // The battle's prompt banners: each active message ages by the frame's ticks and is drawn until
  // its age reaches 100; the count falls to 0 once none is active.
  void ShowPrompts();
  void ShakeRolePanel(int nPanel, int nMode, int nLength, int nKind, int x, int y);
  void EnableRolePanel(int nPanel, int bEnable);
  // Dialog pixels of formation slot 1..9 (side 0 players) or 1..15 (side 1 enemies); false else.
  static bool GetArraySlotXY(int nSide, int nSlot, int* px, int* py);
  RoleGaugeNumbers* GetRolePanel(int i) { return m_pRolePanels && i >= 0 && i < kCombatRolePanelCount ? &m_pRolePanels[i] : nullptr; }
  // The drawn boxes keep their state for the program's run; tests start it afresh.
  static void ResetHudRunState();

  // ---- Combo counters (combat_combo_panel.cpp) ----
  void InitComboDisplay();
  void ReleaseComboDisplay();
  void UpdateComboDisplay(float fStep);
  void RenderComboDisplay();
  // One frame of panel k (0 or 1) with its side's best combo count c.
  void StepComboPanel(int k, int c);
  static int GetComboShown(int k);
  static void ResetComboRunState();

  // ---- Yells (combat_yells.cpp) ----
  void InitYell();
  void DeleteYellScene();
  void ResetYell();
  void ReleaseYell();
  // The text (cut to 63 bytes) centred on client point (x, y); the slot, or -1 for an empty text
  // or when all 50 slots are busy.
  int AddYell(const char* pszText, int x, int y);
  // 1 while the yell runs; 0 once its text has shown for 1200 ms after the bubble (and for a
  // free slot or -1).
  int UpdateYell(int nSlot);
  void RemoveYell(int nSlot);
  void RenderYells();

  // ---- Spoiled equipment (combat_spoils.cpp) ----
  void InitSpoil();
  void ResetSpoil();
  void RollSpoils();
  // The item id put into the bag for spoil n, or 0.
  int ApplySpoil(int n);
  void DrawSpoil();

  // ---- Target markers (combat_marker.cpp) ----
  void CreateMarker();
  void DeleteMarker();
  CombatMarker* GetMarker() { return m_pMarker; }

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
  // The acting role's formation slot; 0 while no role acts.
  int ActorSlot() const;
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
  // Whether the art list of the entry shows the art (battle use, the statuses it needs or bars).
  bool ListsMartialArt(FightManStruct* e, const MartialArtLevelStruct* ma) const;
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
  // The words that let third-team entries 5, 6, 7 and 9 act (by entry number, 0..9); the
  // performance reads them through its menu data link. Every entry is allowed: nothing in the
  // menu forbids one.
  std::int32_t m_ExtraEntryAllowed[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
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
  // The battle HUD.
  RoleGaugeNumbers* m_pRolePanels = nullptr;
  DWORD m_ComboScene = 0;
  DWORD m_ComboViewport = 0;
  CombatComboPanel m_ComboPanel[2] = {};
  int m_nComboLineData = 0;  // the default datum of panel 1's last line
  DWORD m_YellSceneID = 0;
  DWORD m_YellViewportID = 0;
  int m_YellCount = 0;
  YellRecord m_Yell[kCombatYellCount] = {};
  TextStyleRecord m_YellStyle;
  int m_SpoilCount = 0;
  SpoilRecord m_Spoil[kCombatSpoilMax] = {};
  TextStyleRecord m_SpoilStyle;
  TextStyleRecord m_SpoilItemStyle;
  int m_SpoilShown = 0;
  int m_bSpoilNext = 0;
  int m_SpoilResultItem = 0;
  DWORD m_HotKeyScene = 0;
  DWORD m_HotKeyViewport = 0;
  DWORD m_HotKeyBase = 0;
  DWORD m_HotKeyTip = 0;
  DWORD m_HotKeyPromptSprite = 0;
  float m_HotKeyPromptMatrix[16] = {};
  float m_fHotKeyPromptScale = 1.0f;  // the prompt's last horizontal scale
  struct {
    char Text[kCombatHotKeyCaption];
    TextStyleRecord Style;
  } m_HotKeyPrompt{};
  HotKeyRecord m_HotKeyRecord[kCombatHotKeyRecords] = {};
  int m_HotKeyNow = 0;
  struct {
    RoleManClass* Role;
    HotKeyRecord* Record;
    int Usable[kCombatHotKeys];
  } m_HotKeyRole{};
  // The marker object of the battle HUD; null until it is built (no marks then).
  CombatMarker* m_pMarker = nullptr;
  // The one action record the submission builds in (some 236 KB: never on the stack).
  std::unique_ptr<CombatProgressData> m_pProgressBlock;
};

extern CCombatMenu* g_pCombatMenu;
