// The field object PeopleClass (g_pPeople): the small map the party stands on, the five owning
// lists of its characters, the searches over them, the sub-objects of talk, narration,
// schedules, the battle and the workshop, and the field's drawing (RenderSmallMap). The
// shell's create-all list makes it after the map object and hands it the map; every game mode
// without a handler of its own reaches ProcessFrame. Files: people_class.cpp (lifetime,
// forwarders, link-table answers), people_lists.cpp (characters), field_render.cpp (drawing),
// field_frame.cpp (frame, messages, walking input), field_enter.cpp (map entries, new game,
// schedule pass), field_services.cpp (autosaves, idle action, chests, short modes).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "game/data/man_class.h"
#include "game/data/role_group.h"
#include "game/field/field_battle.h"
#include "game/field/field_commands.h"
#include "game/field/field_draw_groups.h"
#include "game/field/field_quake.h"
#include "game/field/field_workshop.h"
#include "game/field/pet_companion.h"
#include "game/field/role_markers.h"
#include "game/field/schedule_class.h"
#include "platform/win32/win_types.h"

class AutoDialog;
class CQKSurface;
class Dialog;
class MapClass;
class MenuKestrel3D;
class Narrate;
class PlayAnimScript;
class RoleManClass;
class RoleManGroupClass;
struct AreaRecordStruct;
struct MapRecordStruct;
struct SaveFileDataStruct;
struct SaveReadCursor;

// An idle-action timer of the lead role (seven words): enabled, noted action number, noted
// picture, start time, delay, timing, playing.
struct FieldIdleActionStruct {
  std::int32_t bEnabled;
  std::int32_t nAction;
  std::int32_t nPicture;
  DWORD dwStartTime;
  DWORD dwDelay;
  std::int32_t bTiming;
  std::int32_t bPlaying;
};
static_assert(sizeof(FieldIdleActionStruct) == 7 * 4);

// Words of the input block m_FieldInput.
enum FieldInputWord {
  kInputConfirm = 0, kInputLeftDown, kInputLeftClick, kInputRightDown, kInputRightClick, kInputControl,
  kInputShiftReleased, kInputKey
};
// Words of the click-and-hold block m_MouseHold.
enum FieldHoldWord {
  kHoldPressed = 0, kHoldArmed, kHoldWindowOver, kHoldSecondClick, kHoldPressX, kHoldPressY, kHoldPressTime,
  kHoldClickTime, kHoldRepeat, kHoldSavedPace, kHoldRepeatTime
};

// List capacities.
constexpr int kFieldNpcMax = 100;
constexpr int kFieldMouseHoldWords = 11;
constexpr int kFieldObjectMax = 40;
constexpr int kFieldGroundMax = 40;
constexpr int kFieldMarkMax = 20;
constexpr int kFieldExtraMax = 100;

// m_dwFieldFlags bits.
constexpr DWORD kFieldSkipFlash = 0x1;
constexpr DWORD kFieldHoldBlack = 0x2;
constexpr DWORD kFieldHoldWhite = 0x4;
constexpr DWORD kFieldClearAtMapChange = 0x8;
constexpr DWORD kFieldHoldRed = 0x10;
constexpr DWORD kFieldHoldMask = kFieldHoldBlack | kFieldHoldWhite | kFieldHoldRed;
constexpr DWORD kFieldFlashStep1 = 0x1000000;

// Kind flags the field tests (the schedule record's kind word).
constexpr DWORD kFieldKindPinned = 0x10000;
constexpr DWORD kFieldKindAlwaysDrawn = 0x40000;
constexpr DWORD kFieldKindTreasure = 0x8800C;

// Ownership: the five lists own their men (deleted by ReleaseAllMen, RemoveExtraMan and the
// destructor); the draw groups only point at men of the lists and of the party and are rebuilt
// each frame. The sub-objects are the field's; the map and the party are borrowed. While the
// object lives it answers the field's entries of the game data's link table (they stay while
// any field object lives; each asks the object it is handed). Main thread only.
class PeopleClass {
 public:
  // Sets the initial values and makes the sub-objects in their order (schedule, dialog, auto
  // dialog, narration, battle link with its roster, video surface, script player, workshop,
  // jump control); an allocation failure ends the program with the sub-object's text.
  PeopleClass();
  ~PeopleClass();
  PeopleClass(const PeopleClass&) = delete;
  PeopleClass& operator=(const PeopleClass&) = delete;

  // ---- Lifetime ----
  // The battle's parts released, every character deleted, the field flags cleared.
  void ResetField();
  // Before the title screen or a load: the field state 0, ResetField, the talks reset, the map
  // and the schedule data released.
  void ClearFieldSession();
  // The talk backup and dialog-word surfaces made again (screen sized).
  void CreateDialogSurfaces();
  void ReleaseDialogSurfaces();
  void RestoreSurfaces();

  // ---- Accessors and map queries (0 without a map) ----
  void SetMap(MapClass* pMap);
  void SetMapData(MapClass* pMap) { SetMap(pMap); }
  MapClass* GetMap() const { return m_pMap; }
  int GetDrawSurfaceMode() const { return m_iDrawSurfaceMode; }
  ScheduleClass* GetSchedule() { return m_pSchedule; }
  int GetMapID() const;
  int IsHalfSpeedMap() const;
  int IsWorldExitMap() const;
  int GetSmallMapCount() const;
  MapRecordStruct* GetLinkRecords() const;
  std::int32_t* GetSceneBlock() { return m_FollowPet; }

  // ---- Sub-object forwarders ----
  void InitDialogData(const char* pszName);
  void InitAutoDialogData(const char* pszName);
  void InitScheduleData(int nIndex);
  void WriteTreasureReport(const char* pszPath);
  // The schedule entry a scripted walk follows (group, 1-based index), or null.
  const ScheduleDataStruct* GetPathRecord(int nGroup, int nIndex) const;
  void ResetCombatMenuGUI(MenuKestrel3D* p);
  // The martial-art cost's question: does the party side of the running battle carry the
  // status (the battle's side test, side 0)? 0 without a battle object or a battle.
  int IsStatusOnSide(int nStatus);
  Dialog* GetDialog() { return m_pDialog; }
  AutoDialog* GetAutoDialog() { return m_pAutoDialog; }
  Narrate* GetNarrate() { return m_pNarrate; }
  PlayAnimScript* GetPlayAnimScript() { return m_pPlayAnimScript; }
  // The workshop (game mode 60), when the workshop layer is linked.
  FieldWorkshopLink* GetWorkingHouse() { return m_pWorkingHouse; }
  CQKSurface* GetBinkSurface() { return m_pBinkSurface; }

  // ---- Party forwarders (nothing without a current role group) ----
  RoleManClass* GetLeadRole() const;
  ManClass* GetPartyMan(int nId, int nFlag) const;
  bool LeadRoleEndApproach();
  bool LeadRoleEndWalk();
  bool LeadRoleApproachMan(ManClass* pMan);
  bool LeadRoleTalkToMan(ManClass* pMan);
  bool LeadRoleWalkToObject(ManClass* pMan);
  bool IsLeadRoleBusy();
  // The three team updates: the party's update of the men update (every 25 ms step), the
  // members' HP and MP regeneration, and the kept reward notice drawn again over the field
  // (its answer; a drawn notice sets bit 0 of m_dwFieldFlags: the field's next flash step is
  // skipped).
  void ProcessTeam();
  void RegenerateTeam();
  // Every second walk cycle: the follow pet's regeneration of the team.
  void TeamSecondCycle();
  int ShowTeamNotice();

  // ---- Characters (people_lists.cpp) ----
  // A man for a schedule record: its list position (index + 1), 0 when none was made.
  int AddScheduleMan(int nSlot, const ScheduleDataStruct* pRecord, int nIndex, ManClass* pCopyFrom);
  // A run-time person: its id (1..100), 0 when none was made.
  int AddExtraMan(int nImage, int x, int y, DWORD dwBits, DWORD dwKinds);
  ManClass* GetExtraMan(int nId) const;
  bool RemoveExtraMan(int nId);
  // The party role of the id first, then the first enabled man of the map of that id.
  ManClass* GetManData(int nId, int nFlag);
  ManClass* FindFieldMan(int nId) const;
  // The box (left, top, right, bottom) touches the lead role or a person other than the mover.
  bool CheckManCollision(ManClass* pMover, int nLeft, int nTop, int nRight, int nBottom, ManClass** ppOut);
  int IsAreaFree(int nLeft, int nTop, int nRight, int nBottom) {
    ManClass* pOther = nullptr;
    return CheckManCollision(nullptr, nLeft, nTop, nRight, nBottom, &pOther) ? 0 : 1;
  }
  // The first person, object or party member whose box hits the rectangle; null when none.
  ManClass* FindManInRect(const RECT& rc);
  // The character under a screen point (never the lead role), with its kind flags in *pdwKinds.
  ManClass* FindManAtPoint(int x, int y, DWORD* pdwKinds);
  void RegisterManRects();
  void ReleaseAllMen();
  // A talk with the man (game mode 4 when one starts).
  void StartTalkWith(ManClass* pMan);
  // A touched man: chests open, else the man's schedule step fires or its talk starts.
  void TouchMan(ManClass* pMan);
  // Opening a chest the lead role reached (field_services.cpp).
  void StartTreasure(ManClass* pMan);

  // ---- Drawing (field_render.cpp) ----
  int RenderSmallMap(int bWithUI);
  // Builds the five draw groups of this frame.
  void BuildDrawGroups();
  const DrawGroupStruct& GetDrawGroup(int g) const { return m_DrawGroup[g]; }
  void StartMapVideo();
  void RestartMapVideo();
  void CloseMapBink();
  // The screen quake (field command) and its step in every frame prologue.
  void SetQuake(int nMode, int nCode);
  void QuakeStep();
  // The cover boxes of the loaded map (made at map load; empty boxes without a map).
  void MakeCoverBoxes();
  // The cover copies of this frame's non-empty groups (layers 1..4, then the main cover).
  void CopyCoverLayers();

  // ---- Frame and input (field_frame.cpp) ----
  // The frame prologue, then the handler of the mode; false for a mode outside 2..60 or one
  // without a handler (the frame then does nothing).
  bool ProcessFrame(int nMode);
  // A window message to the handler of the mode; 0 for a mode without one.
  int ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, int nMode);
  // The input block reset: the key stays only when it is an arrow (200, 208, 203, 205); a full
  // reset also drops left down, right down and the key. ClearInputBlock is the full reset.
  void ClearInputState(int bFull);
  void ClearInputBlock() { ClearInputState(1); }
  // The field commands' switch of party control (a, b unused): see field_frame.cpp.
  void SetPartyControl(int a, int b, int bEnable, int bFollow);
  // The pet-jump test at a mouse point (relative to the map's centring), and arming the jump.
  bool IsPetMoveTarget(int mx, int my);
  void ArmPetMove();
  void ClearMouseHold() {
    for (std::int32_t& w : m_MouseHold) w = 0;
  }

  // ---- Entering maps and starting a game (field_enter.cpp) ----
  // Moves the party to another small map; x = y = -1 keeps the lead role's position. A map
  // that cannot be loaded ends the program through the fatal exit report.
  void RoleEnterOtherSmallMap(int nMap, int x, int y);
  void RoleDirectEnterOtherSmallMap(int nMap);
  // A new game on the start map (default datum 2) with the given controlled role.
  void InitStartNewGame(MapClass* pMap, int nRole, char* pszName);
  // The developer's direct start ("MAP="): false when the map cannot be loaded.
  bool DirectStart(MapClass* pMap, int nMap);
  bool EnterSchedule(int nMap);
  bool UpdateSchedules();
  bool SchedulePass();
  bool CheckLinkJump();
  void PlaceMapEventMarkers();
  void ApplyMapLook();
  void ReloadMap();
  // 0, 1 or 2: stored, and of the three difficulty story flags (default data 282..284) the
  // matching one set and the other two cleared; any other value changes nothing.
  void SetGameDifficulty(int n);

  // ---- Autosave, idle action, chests, short modes (field_services.cpp) ----
  void AutoSaveStep();
  // The command handlers' field state; a value other than 1 may write autosave slot 0.
  void SetFieldState(int n);
  int GetFieldState() const { return m_iFieldState; }
  void IdleStep();
  void StopIdle();
  void StartNarration(int nNarration, DWORD dwHoldTime);
  void TestFlagRange(int nValue, int nRange, int nTargetFlag);
  void TestMapTourStep();
  // Both idle timers start again from now, when the game state's idle option is on, each only
  // when it is enabled.
  void RestartIdleTimers();

  // ---- Field commands (field_commands.cpp and one file per group) ----
  // A command from a schedule step or a dialog line: the record built (the fourth value is
  // ignored) and dispatched.
  void RunEventCommand(int nCode, int nArg1, int nArg2, int nReturnMode);
  // Runs one command to completion or starts the field state (game mode) that completes it.
  // Unlisted codes and group commands without a current party group change nothing.
  void ProcessEventCommand(const EventCommand* pCommand);
  // The schedule step's own operations (step codes 1, 100, 101, 102, 110, 111, 112).
  void RunStepHelper(ManClass* pMan, int nCode, int a1, int a2);
  // Does nothing (the title and the save/load code call it).
  int ResetGameState() { return 0; }
  void PlaceNewGameObjects() {}
  void PlaceNewGameItems() {}
  // The count-down stopped: all six words 0.
  void StopCountDown();
  // The count-down's expiry, every frame of the field's modes before the mode's own work.
  void CountDownExpiryStep();
  // Auto dialog n of the command group's table (group + 1), else of the map's; game mode 7.
  void StartAutoDialog(int n);
  // The schedule step's party operations. Joins take the step's first argument as the group's
  // level-ups word. A role leaving to the map stays there as a new man of the people list that
  // its schedule entry points at (102 hands its formation position on, 112 keeps it).
  void GatherParty();
  void CheckPartyGathered();
  int JoinManToParty(ManClass* pMan, int nText, int nFrom);
  int LeaveRoleToMap(ManClass* pMan, int bReturnGear);
  int LeaveRoleToMapKeepPosition(ManClass* pMan, int bReturnGear);
  int JoinPetToParty(ManClass* pMan, int nText, int nPet);
  void RenameRole(const char* pszText, int nRole);
  // The substitute of code 48 undone: the lead shown, another man hidden and forgotten.
  void RestoreSubstitute();
  // The dialog set that the next video of field command 63 uses for its spoken lines (the
  // command group the video command hands to the script player).
  void SetVideoDialogSet(int nDialogSet) { m_nVideoDialogSet = m_iCommandGroup = nDialogSet; }
  CQKSurface* GetVideoSurface() { return nullptr; }

  // ---- Battles (field_battle.cpp) ----
  void InitEnterFight(int nArea, int nPlayerInitiative, int nEnemyInitiative);
  bool CheckEncounter(int nWalked);
  void StartBattle(MenuKestrel3D* pMenu3D);
  void RunBattle();
  void EndBattle();
  int GetEnemyAreaCount();
  void StartTestBattle();
  void StartDebugBattle(int nArea, int bDebug, int bNoCombatants);
  void ForceEndBattle();
  // Messages of modes 27 and 31 go to the battle object (ProcessMessage forwards them).
  int FieldMsgProc(UINT message, WPARAM wParam, LPARAM lParam, int nMode);
  FieldBattleLink* GetFieldBattle() { return m_pFieldBattle; }
  // Enemies and encounters: after a battle the fought area's map enemy is hidden and the area
  // marked defeated (0 when the area has no man: nothing changes); the encounter with enemy
  // area n (0 nothing, 1 talk or battle started, 2 random-encounter area); the initiatives of
  // how the lead and the enemy face each other; the man of an area (people slot) or null.
  int RemoveFightEnemy();
  int TouchEnemy(int nArea, int bForce);
  void SetApproachValues(ManClass* pLead, ManClass* pEnemy);
  ManClass* GetAreaEnemy(int nArea);
  // The map enemy in people slot n (1-based) takes its area record again (the enemy
  // schedule's save section after a load); a slot without a man is ignored.
  void SetEnemyAreaRecord(int nSlot, const AreaRecordStruct* pArea);
  // Enemies (field_enemies.cpp): the map's appear table built when the map has enemy areas;
  // the area pass (0 when an enemy man could not be made: the pass stopped there, else 1); the
  // map enemy of area n made and placed (0 without a map, with 100 people, or when its picture
  // fails).
  void BuildAppearAreas();
  int UpdateEnemyAreas();
  int CreateAreaEnemy(int nArea);

  // ---- The field's part of a save file (field_save.cpp) ----
  // Writes the part in file order (the summary's map name and id first); false when a
  // section could not be written. A short write of a check marker ends the program.
  bool SaveFileData(SaveFileDataStruct* pSave);
  // Reads a part that passed CheckFieldSaveData (field_save.h) and rebuilds the field on the
  // saved map; a map that cannot be loaded ends the program.
  void LoadFileData(SaveReadCursor* pCursor);

  // ---- Map-jump control and role markers (role_markers.cpp) ----
  // The jump-base areas of the current map (event areas whose flag A is default datum 385),
  // at most 64, in event order; browse state, selections and count start again.
  void BuildJumpBaseList();
  void DrawJumpBasePanel();
  // Before a map's men are rebuilt: the detection marks and the markers' man ids forgotten;
  // after: the light's and this map's healing markers' men made again.
  void ClearRoleMarkerMen();
  void PlaceRoleMarkerMen();
  // Every walking frame and treasure-window frame: the one-second tick of the markers.
  void UpdateRoleMarkers();
  const JumpControlStruct* GetJumpControl() const { return m_pJumpControl; }

  // ---- The pet companion (pet_companion.cpp) ----
  // A pet joins or leaves the party: its joined flags (form 0 for a base pet; cleared).
  void JoinPet(int nPetId);
  void LeavePet(int nPetId);
  // The call key: mounts or dismounts (game mode 13, sound 904); 0 when nothing started.
  int PetCall();
  // One frame of game mode 13: the first active sequence steps; mode 2 when it ends.
  void PetStep();
  // No pet man walks the map in this game.
  ManClass* GetPetMan() { return nullptr; }
  void PetMenuNotify(int) {}
  // A pet man in the people list (replacing the first follower, else appended); its list
  // position, 0 without a map, with 100 people or when its picture fails.
  int CreatePetNpc(int nManId, int nValue);

  // ---- The lists ----
  int m_iNpcCount = 0;
  ManClass* m_pNpcMan[kFieldNpcMax] = {};
  int m_iObjectCount = 0;
  ManClass* m_pObjectMan[kFieldObjectMax] = {};
  int m_iGroundCount = 0;
  ManClass* m_pGroundMan[kFieldGroundMax] = {};
  int m_iMarkCount = 0;
  ManClass* m_pMarkMan[kFieldMarkMax] = {};
  int m_iExtraCount = 0;
  ManClass* m_pExtraMan[kFieldExtraMax] = {};
  DrawGroupStruct m_DrawGroup[kDrawGroupCount] = {};

  // ---- Members ----
  int m_iDrawSurfaceMode = 0;
  DWORD m_dwFieldFlags = 0;
  int m_iFieldState = 0;
  int m_iArmedSmallMapJump = 0, m_iArmedBigMapJump = 0;
  MapClass* m_pMap = nullptr;
  int m_iHoverLinkKind = 0, m_iHoverLinkTarget = 0;
  ManClass* m_pSubstituteMan = nullptr;
  CQKSurface* m_pBinkSurface = nullptr;
  ManClass* m_pTreasureMan = nullptr;
  DWORD m_dwTreasureTime = 0;
  ScheduleClass* m_pSchedule = nullptr;
  Dialog* m_pDialog = nullptr;
  AutoDialog* m_pAutoDialog = nullptr;
  int m_iTalkSpeaker = 0;
  Narrate* m_pNarrate = nullptr;
  PlayAnimScript* m_pPlayAnimScript = nullptr;
  // The enemy schedule and the battle object, reached through the battle link.
  FieldBattleLink* m_pFieldBattle = nullptr;
  int m_iFightArea = 0;
  int m_iFightPlayerInitiative = 0;
  int m_iFightEnemyInitiative = 0;
  int m_iFieldMusic = 0;
  // The command a command state still works on; its first word is the mode to return to.
  EventCommand m_PendingCommand = {};
  int m_bOnJumpArea = 1;
  int m_bFieldInput = 1;
  int m_bScriptLock = 0;
  int m_iMapBinkId = 0;
  CQKSurface* m_pBackupSurface = nullptr;
  // The last field picture holds the map's name panel; the backup of a talk's start does.
  int m_bNamePanelDrawn = 0, m_bBackupNamePanel = 0;
  CQKSurface* m_pTalkSurface[2] = {};
  FieldIdleActionStruct m_IdleAction = {1, 0, 0, 0, 0, 0, 0};
  FieldQuakeStruct m_Quake = {};
  std::int32_t m_MouseHold[kFieldMouseHoldWords] = {};
  std::int32_t m_FieldInput[8] = {};
  std::int32_t m_FollowPet[28] = {};
  FieldIdleActionStruct m_IdleAction2 = {1, 0, 0, 0, 0, 0, 0};
  int m_bShowNameTag = 0;
  ManClass* m_pNameTagMan = nullptr;
  FieldWorkshopLink* m_pWorkingHouse = nullptr;
  CQKSurface* m_pDDSurf_DialogWords = nullptr;
  // The schedule group of the man whose step issued the running command; -1 none.
  int m_iCommandGroup = -1;
  int m_bFollowMode = 0;
  // 1 from the first map entry on (the men's display asks).
  int m_bMapStarted = 0;
  // The field asked to draw on its next frame.
  int m_Redraw = 0;
  // The preview map's corner: x, y and side.
  int m_iPreviewX = 0, m_iPreviewY = 0, m_iPreviewSide = 1;
  // The map-jump control record and the detection block.
  JumpControlStruct* m_pJumpControl = nullptr;
  // The markers' tick clock and the healing count of ticks.
  DWORD m_dwMarkerTick = 0;
  int m_bMarkerClockStarted = 0;
  int m_iHealTickCount = 0;
  // The last loading progress handed on while the people of a save are read (700..980).
  int m_iLoadProgress = 0;
  // Mode 13: the men's timer, the lead's start, the smoke man, the jump's steps and what the
  // sequences keep of the lead.
  DWORD m_dwPetMenTimer = 0;
  int m_iPetSeqStart[2] = {};
  int m_iPetSmokeMan = 0;
  int m_bPetImageTaken = 0;
  int m_iPetSmokeLastFrame = -1, m_iPetSmokeStill = 0;
  int m_iPetStoredImage = 0;
  int m_iPetJumpDir = 0;
  DWORD m_dwPetSavedKinds = 0;
  int m_iPetSavedWord = 0;
  int m_iDetectionMan = 0;
  std::int32_t m_DetectionMarks[64][2] = {};

  // The boxes of cover pixels of each layer of the loaded map (0 the main cover).
  CoverBoxStruct m_CoverBox[kDrawGroupCount] = {};
  int m_nCoverBoxMap = 0;

  // The treasure record of the chest being opened (the role group fills it).
  TreasureGetStruct m_Treasure = {};
  // Timers of the walking frame and the short modes (start times; 0 before the first use).
  DWORD m_dwMenTimer = 0, m_dwEdgeTimer = 0, m_dwKeyGTimer = 0, m_dwActTimer = 0, m_dwKeyQTimer = 0;
  DWORD m_dwKeyTimer = 0, m_dwChestTimer = 0, m_dwTreasureTimer = 0;
  int m_bFrameTimersStarted = 0;
  // The autosave timers (kept for the whole run) and slot 0's remembered time.
  DWORD m_dwAutoSaveTimer[3] = {};
  int m_bAutoSaveStarted = 0;
  DWORD m_dwSlot0Time = 0;
  // The act request of this walking frame (Control with Space or Enter).
  int m_bActRequest = 0;
  // The keyboard pass (every 25 ms) did not run this walking frame: the key waits for it.
  int m_bKeyAwaitsKeyboard = 0;
  // The start time of the timed pause (mode 15), kept by the command handlers.
  DWORD m_dwPauseStart = 0;
  // The pet jump: offsets of the role and the target relative to the view.
  int m_iPetJumpRole[2] = {}, m_iPetJumpTarget[2] = {};
  // The developer's test-map tour.
  int m_bMapTour = 0, m_iMapTourFirst = 0, m_iMapTourNow = 0, m_iMapTourEntered = 0;
  DWORD m_dwMapTourInterval = 0, m_dwMapTourTime = 0;
  int m_iPreviewCursor = 0;
  // The named steps of the handlers later issues build: how often each ran.
  int m_nNamedSteps = 0;

  // ---- State kept for callers and tests ----
  // The map the field was last started on (GetMapID answers it until a map is loaded).
  int m_nMap = 0;
  MenuKestrel3D* m_pMenu3D = nullptr;
  int m_nVideoDialogSet = 0;
  int m_nInputResets = 0;
  int m_nPartialInputResets = 0;
  int m_nNewGames = 0;
  int m_nSessionsCleared = 0;
  int m_nMapBinksClosed = 0;
  int m_nLastFrameMode = -1;
  // The talk bubble record (left, top, width, height, tail column, tail row, lift, spare).
  std::int32_t m_TalkInfo[8] = {};
  // The marks' records (marked man's id, repeat count, mark id, direction), by list position.
  FieldMarkStruct m_MarkInfo[kFieldMarkMax] = {};
  // 1 while party members walk back to the controlled role.
  int m_bPartyScattered = 0;
  // 1 forbids the lead role's jump action.
  int m_bJumpLocked = 0;
  // The confirmation modes' 30 ms pacing (start time; 0 before the first pass).
  DWORD m_dwConfirmTimer = 0;
  // Speaker markers drawn by the talk modes, and the darkening of each intermediate frame of
  // a darkness fade (tests).
  int m_nSpeakerMarkers = 0;
  std::vector<int> m_DarknessSteps;

 private:
  void CreateJumpControl();
  void ReleaseJumpControl();
  RoleManGroupClass* PartyGroup() const;
  void DrawGroup(int g);
  void CopyCoverLayer(int g);
  void DrawGroundObjects();
  void DrawOverObjects();
  void DrawInterface();
  void DrawNameTag();
  void DrawPreviewMap();
  // The field's picture as it stands becomes the screen behind a talk (m_pBackupSurface).
  void KeepTalkBackground();
  void FlashStep();
  void DrawMapVideoFrame();
  void ClassifyMan(ManClass* pMan);
  // field_frame.cpp
  void FramePrologue(int nMode);
  void WalkingFrame();
  void MenUpdate();
  // Each mark whose animation ended loses a repeat: played again, or deleted at none left.
  void UpdateMarks();
  void WalkingUpdate();
  int KeyboardHandling();
  void MenuStep();
  void WalkToPoint(int mx, int my, int nPace);
  void HoldEnd();
  void TalkHover(ManClass* pMan);
  void ObjectHover(ManClass* pMan);
  int ConfirmMessage(UINT message, WPARAM wParam);
  void WalkingMessage(UINT message, WPARAM wParam);
  void TalkStart();
  void NamedStep() { ++m_nNamedSteps; }
  // field_enter.cpp
  bool PartyMemberRule(int nSlot, int nIndex, const ScheduleDataStruct* pRecord);
  ManClass* EntryMan(int nSlot, int nIndex);
  // field_commands_party.cpp
  bool RunPartyCommand(const EventCommand& c, RoleManGroupClass* pGroup);
  void StartConfirmation(const EventCommand& c);
  void ConfirmPrepareFrame();
  void ConfirmFrame();
  void DamageCommand(RoleManGroupClass* pGroup, int nRole, int nAmount);
  void ItemCountCommand(const EventCommand& c, RoleManGroupClass* pGroup);
  int LeaveRoleToMapWith(ManClass* pMan, int bReturnGear, bool bMovePosition);
  void PlaceLeftRoleOnMap(RoleManClass* pRole);
  // field_commands_scene.cpp
  bool RunSceneCommand(const EventCommand& c, RoleManGroupClass* pGroup);
  void FadeCommand(int nKind, int nValue);
  void MusicCommand(int nTrack, int nWay);
  void VideoCommand(int nVideo);
  void DarknessCommand(int nLevel, int nFade);
  void SubstituteCommand(int nOn, int nMan);
  void ShopCommand(int nShop);
  void EndPendingEncounter();
  // field_command_states.cpp
  bool RunStateCommand(const EventCommand& c, RoleManGroupClass* pGroup);
  void CameraMoveCommand(int nKind, int a1, int a2);
  void CameraMoveFrame();
  void AddMark(int nCode, int nMan, int nPacked);
  void StartMapChange(const EventCommand& c);
  void MapChangeFrame();
  void WorldMapFrame();
  void ReturnFrame();
  // field_dialog_modes.cpp
  void TalkStep(bool bAuto);
  void TalkFrame();
  void EndTalk();
  void BeginAutoDialog();
  void AutoDialogFrame();
  void EndAutoDialog();
  // field_save.cpp
  bool SavePeopleSection(SaveFileDataStruct* pSave);
  void LoadPeopleSection(SaveReadCursor* pCursor);
  // pet_companion.cpp
  bool PetSmokeStep(int& nState, int nImage, int n3D);
  void PetSmokeEnd();
  bool PetMountStep();
  bool PetDismountStep();
  bool PetChangeStep();
  bool PetJumpStep();
  // field_services.cpp
  void ChestOpeningStep();
  void TakeTreasure();
  void TreasureWindowStep();
  void WriteAutoSave(int nSlot);
};

// The key word a walking-field message gives (DirectInput scan code; -1 for an arrow's
// release), or nKey unchanged for a message that sets none. The direction keys read the
// current state of the other keys (GetAsyncKeyState).
int FieldTranslateKey(UINT message, WPARAM wParam, int nKey);

extern PeopleClass* g_pPeople;
// The last field object made (null after its destruction). The field's answers in the game
// data's link table stay while any field object lives.
extern PeopleClass* g_pPeopleSelf;
