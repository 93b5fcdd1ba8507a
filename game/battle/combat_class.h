// The battle object CombatClass (one, g_pCombat, made with the field object and reused for
// every battle): its per-battle sub-objects, the battle start, the frame and its input, the
// gauges and battle clock, the battle-wide statuses, fallen combatants, the end checks and the
// exit. The field hands it a filled roster (StartCombat), runs one ProcessCombat per 16 ms
// and closes the battle with ReleaseCombat; every other battle part reaches it through
// g_pCombat and reads CombatInfo by address.
#pragma once

#include <cstdint>

#include "game/battle/martial_art_cost.h"
#include "game/data/martial_art_table.h"
#include "game/data/role_man.h"
#include "game/gui/combat/combat_resources.h"
#include "game/battle/battle_talk.h"
#include "game/battle/combat_ai_control.h"
#include "game/battle/combat_data_process.h"
#include "game/battle/fight_man_data.h"
#include "game/battle/mouse_clicks.h"
#include "game/battle/stage/combat_control.h"
#include "platform/win32/win_types.h"

class CCombatMenu;
class FightDataProcess;
class CombatEffect;
class CombatSpecialGetItem;
class MenuKestrel3D;
class PeopleClass;
struct ArrayRecordStruct;

// The battle's shared state record (23 words, read by address by the menu and the script).
struct CombatInfoStruct {
  std::int32_t nState;           // 0 scene only, 3 fighting, 4 battle talk, 5 victory, 6 after
  std::int32_t bExit;
  std::int32_t bLost;
  std::int32_t bForceVictory;
  std::int32_t bForceDefeat;
  std::int32_t bHoldEnd;
  std::int32_t bDecided;
  std::int32_t bTalkHold;
  std::int32_t bPauseTime;
  std::int32_t nMenuWord;        // the battle menu's
  std::int32_t nTicksThisFrame;
  std::uint32_t dwLastTickTime;
  std::int32_t nTickCount;       // 100 ticks are one round
  std::int32_t nSeconds;
  std::int32_t bCountDown;
  std::int32_t nCountDown;
  std::int32_t bCountDown2;      // the second count-down's switch
  std::int32_t nCountDown2;
  std::int32_t bBossCamera;
  std::int32_t bForceEnd;
  std::int32_t nForceEndTicks;
  std::int32_t nMenuStep;
  std::int32_t bActionBusy;
};
static_assert(sizeof(CombatInfoStruct) == 23 * 4);
using CombatInfo = CombatInfoStruct;

// A battle-wide status (one per status id 0..79).
struct CombatFieldStatus {
  std::int32_t bActive;
  std::int32_t nWord1;
  std::int32_t nRate;       // progress per tick; kept when the record is cleared
  std::int32_t nProgress;   // 0..14000
  std::int32_t nPeriods;
  std::int32_t nValue;
  std::int32_t nWord6;
  std::int32_t nSaved;      // restored at the end
  float fTimer;             // seconds (status 54)
  FightManStruct* pTarget;  // whose role data is restored at the end
  std::int32_t nWord10;
  CombatEffect* pFlyEffect;  // the fly effect of the action that gave the status (not owned)
  std::int32_t bFlyShown;    // its effect shows: the fly effect has arrived (or there was none)
};

// One battle message (72 words).
struct CombatMessage {
  std::int32_t bShow;
  std::int32_t nSide;
  std::int32_t nMember;   // 1-based; 0 names nobody
  std::int32_t nID;
  std::int32_t nNumber;
  std::int32_t nMsgKind;  // 2..24
  char szText[256];
  std::int32_t nWord70;
  std::int32_t nShowTime;
};
static_assert(sizeof(CombatMessage) == 72 * 4);

constexpr int kCombatMessageCount = 30;
constexpr int kFieldStatusCount = 80;
constexpr int kFieldStatusPeriod = 14000;
// Battle states.
constexpr int kCombatStateScene = 0;
constexpr int kCombatStateFight = 3;
constexpr int kCombatStateTalk = 4;
constexpr int kCombatStateVictory = 5;
constexpr int kCombatStateAfterVictory = 6;

// The camera preset of the row counts (enemy rows - 1, player rows - 1), each 0..2.
extern const float kCombatCameraPreset[3][3][3];

class CombatClass {
 public:
  // Sets g_pCombat and makes g_CombatMenuRcManage anew (fatal when that fails).
  explicit CombatClass(PeopleClass* pPeople);
  ~CombatClass();
  CombatClass(const CombatClass&) = delete;
  CombatClass& operator=(const CombatClass&) = delete;

  // ---- The object ----
  void InitCombatData();
  // Deletes the per-battle sub-objects; the battle menu is only reset. Twice is harmless.
  void ReleaseCombat();
  // Before the first battle's start fades: the battle menu's layouts are parsed on a worker
  // meanwhile, for the menu that StartCombat makes (which ends the parses ahead).
  void PrepareCombat();
  // Starts a battle on the roster; a roster scene below 1 starts nothing.
  void StartCombat(FightManDataClass* pRoster, MenuKestrel3D* pMenu3D);
  void PlayCombatMusic();
  void SetDebugBattle(int b) { m_bDebugBattle = b; }
  void SetNoCombatants(int b) { m_bNoCombatants = b; }
  void ResetCombatMenuGUI(MenuKestrel3D* pMenu3D);
  FightManDataClass* GetFightManData() { return m_pFightManData; }
  FightDataProcess* GetFightDataProcess() { return m_pFightDataProcess; }
  CombatInfoStruct* GetCombatInfo() { return &m_CombatInfo; }
  CCombatMenu* GetCombatMenu() { return m_pCombatMenu; }
  CombatDataProcessClass* GetCombatDataProcess() { return m_pCombatDataProcess; }
  CombatCharacterControl* GetCharacterControl() { return m_pCharacterControl; }
  CombatControlClass* GetCombatControl() { return m_pCombatControl; }
  CMartialArtControl* GetMartialArtControl() { return m_pMartialArtControl; }
  CombatCameraControl* GetCameraControl() { return m_pCameraControl; }
  CombatDialog* GetCombatDialog() { return m_pCombatDialog; }
  CombatStatusFxList* GetStatusFxList() { return m_pStatusFxList; }
  CombatSpecialGetItem* GetSpecialGetItem() { return m_pSpecialGetItem; }
  PlayerTeamStruct* GetPlayerTeam() { return m_pPlayerTeam; }
  EnemyTeamStruct* GetEnemyTeam() { return m_pEnemyTeam; }
  ExtraManStruct* GetExtraTeam() { return m_pExtraTeam; }
  CombatFieldStatus* GetFieldStatus(int id) { return id >= 0 && id < kFieldStatusCount ? &m_FieldStatus[id] : nullptr; }

  // ---- Frame and input ----
  void ProcessCombat();
  int MsgProc(UINT message, WPARAM wParam, LPARAM lParam);
  void SendJoystickKey();
  void ResetInput(int bFull);
  void AddCombatMessage(const CombatMessage& message);
  int HasCombatMessage() const { return m_nMessageCount != 0; }
  int GetMessageCount() const { return m_nMessageCount; }
  const CombatMessage* GetCombatMessage(int i) const { return i >= 0 && i < kCombatMessageCount ? &m_Message[i] : nullptr; }
  // The prompt banners age and retire the messages.
  CombatMessage* GetCombatMessage(int i) { return i >= 0 && i < kCombatMessageCount ? &m_Message[i] : nullptr; }
  void SetMessageCount(int n) { m_nMessageCount = n; }
  int GetKey() const { return m_nKey; }
  // The run-long values of the frame (the previous camera, the key-17 count); for tests.
  static void ResetRunState();

  // ---- Gauges, clock and battle-wide statuses ----
  void InitTeamState();
  int GetPlayerStartGauge(int n);
  int GetEnemyStartGauge(int n);
  int GetItemStartBonus(int n);
  int GetFormationStartBonus(const ArrayRecordStruct* pFormation, int nSlot);
  void SetGaugeSpeeds();
  void ProcessTime();
  void ProcessGaugeTick();
  void ProcessGaugeJump();
  int GetTicksToReady();
  void AdvanceGauges(int n);
  int IsAnyoneReady();
  void ClearAllFieldStatus();
  void ClearFieldStatus(int id);
  void EndFieldStatus46();
  void RestartFieldStatus46();
  int IsStatusOnSide(int id, int nSide);

  // ---- Statuses over time ----
  void ProcessStatus();
  void ProcessActionStatus(FightManStruct* pMan, int bActor);
  void CountActionStatus(FightManStruct* pMan);
  int GrantStatusToPlayers(int nStatus, int nValue, int nParam, int nRemaining);
  int GrantStatusToEnemies(int nStatus, int nValue, int nParam, int nRemaining);
  int GrantStatusToPlayer(int nManID, int nStatus, int nValue, int nParam, int nRemaining);
  int GrantStatusToEnemy(int nKind, int nStatus, int nValue, int nParam, int nRemaining);

  // ---- Fallen combatants, end and exit ----
  void CheckDownMembers();
  int SetMemberDown(int nSide, int n);
  void ProcessEnemyRespawn();
  int CheckCombatEnd();
  int CheckAllDown(int* pnSide);
  int IsPartyDead();
  void ProcessShowVictoryAction();
  void ExitCombat();
  int GetRandomStandingPlayer();
  void SetForceVictory() { m_CombatInfo.bForceVictory = 1; }
  void DownAllEnemies();
  int GetStandingPlayerCount();
  // Player entries less those on a slot 1..25 that are down (status 1) or have no HP; at least 0.
  int GetAblePlayerCount();
  int GetStandingEnemyCount();

  // ---- The sides (placement, formations, allies, the pet) ----
  void PlacePlayerCharacters();
  void PlaceEnemyCharacters();
  void ApplyFormationEffects(int nSide);
  void CheckFormation(int nSide);
  void RemoveFormationEffects(int nSide);
  void ClearAllyCaches();
  void ClearPetData();
  void ProcessPet();
  void RemovePetAbilities();
  const ArrayRecordStruct* GetPlayerFormation();
  int CallAllyMartialArt(int nArt, int nLevelValue, int nLevel, int nSide);
  int CallCloneMartialArt(int nArt, int nParam6, int nParam7, int nExtra);
  // A martial art's endings (effect codes 65 and 60) and a kind's basic attack.
  void ChangeFormation(int nArtValue, int nLevel);
  void CallPet(int nArtValue);
  const MetierRecordStruct* SelectKindMartialArt(int nMetier, int nUnused, FightManStruct* pEntry);

  // ---- Sides: joins and removals (debug console), formations, the pet ----
  // A member joins on a free slot 1..25 (with bModel, nId is a combatant model); 1 when joined.
  int JoinPlayer(int nSlot, int nId, int bModel);
  int JoinEnemy(int nSlot, int nId, int bModel);
  // The first member on the slot leaves with its character; 1 when one left.
  int RemovePlayerAt(int nSlot);
  int RemoveEnemyAt(int nSlot);
  // The formation record of a side while in force, else null.
  const ArrayRecordStruct* GetEnemyFormation();
  void ApplyFormations();
  void RemoveFormations();
  // An item of effect kind 67 winning its roll keeps the party's formation (sets bFormationForced).
  int HasFormationKeepItem();
  // The formations' scaling of a loss (negative) and of a hit chance; see combat_formation.cpp.
  void ApplyFormationDamage(int nAttackSide, int nAttacker, int nTargetSide, int nTarget, int* pnDamage);
  void ApplyFormationHitRate(int nSide, int nIndex, int* pnChance);
  void DismissPet();
  RoleManClass* GetPetRole();
  int IsPetActing();
  void ApplyPetAbility(int nId);
  static void ClampGaugeSpeed(int* pnSpeed, int nAttribute);
  CombatAIControl* GetCombatAI() { return m_pCombatAI; }

  // Member n (1-based) of a side: player, enemy or extra record; null out of range.
  FightManStruct* GetMember(int nSide, int n);

 private:
  void CreateCombat(MenuKestrel3D* pMenu3D);
  void ProcessFightFrame();
  void ProcessTalkFrame();
  void StartOpeningCamera();
  void RestoreFieldStatus(int id, int bTimerEnd);
  void ClearFieldStatusRecord(int id);
  void StatusPass(FightManStruct* pMan, int nMode);
  int StatusExpires(FightManStruct* pMan, int id);
  void StatusTick(FightManStruct* pMan, int id, int nMode);
  void ShowHpNumber(FightManStruct* pMan, int nValue, int nKind);
  void RunDelayedSlot(int nPlayer, int nStep);
  void TickTimedFieldStatuses(int nStep55, int nStepRate, int bTimerEnd);
  int DecideAllDown();
  void WinBattle(int bKind3);
  void DropLeftStatuses(FightManStruct* pMan);
  void CameraKeys();
  int HasStatus(FightManStruct* pMan, int id);
  int GaugeStep(int nSpeed, int nBattleSpeed);
  // The sides' helpers (combat_sides.cpp, combat_formation.cpp, combat_pet.cpp).
  int SummonCharacter(int nFirstPair, int nModel, const char* pszName);
  int SummonAct(int nMember, int nArt, int nLevel, int bHidden);
  int JoinMember(int nSide, int nSlot, int nId, int bModel);
  int RemoveMemberAt(int nSide, int nSlot);
  const ArrayRecordStruct* FormationRecord(int nSide) const;
  const ArrayRecordStruct* FormationInForce(int nSide);
  int FormationStandingCount(int nSide);
  void ApplyPetAbilities();

  // Members, in the battle object's order.
  int m_bDebugBattle = 0;
  int m_bNoCombatants = 0;
  FightManDataClass* m_pFightManData = nullptr;
  int m_nSceneIndex = 0;
  bool m_bLayoutsAhead = false;  // PrepareCombat began parses ahead that StartCombat ends
  void EndLayoutsAhead();
  CombatInfoStruct m_CombatInfo{};
  PlayerTeamStruct* m_pPlayerTeam = nullptr;
  EnemyTeamStruct* m_pEnemyTeam = nullptr;
  ExtraManStruct* m_pExtraTeam = nullptr;
  int m_nKey = -1;
  int m_nInputWord1 = 0;
  int m_nInputWord2 = 0;
  MouseClicks m_Clicks;
  FightDataProcess* m_pFightDataProcess = nullptr;
  CombatControlClass* m_pCombatControl = nullptr;
  CombatAIControl* m_pCombatAI = nullptr;
  CombatDataProcessClass* m_pCombatDataProcess = nullptr;
  CCombatMenu* m_pCombatMenu = nullptr;
  CombatDialog* m_pCombatDialog = nullptr;
  CMartialArtControl* m_pMartialArtControl = nullptr;
  CombatCharacterControl* m_pCharacterControl = nullptr;
  CombatCameraControl* m_pCameraControl = nullptr;
  int m_nMessageCount = 0;
  CombatMessage m_Message[kCombatMessageCount]{};
  CombatSpecialGetItem* m_pSpecialGetItem = nullptr;
  CombatFieldStatus m_FieldStatus[kFieldStatusCount]{};
  CombatStatusFxList* m_pStatusFxList = nullptr;

 public:
  // The pet in battle (its rules belong to the sides).
  int m_nPetOwner = 0;
  // 1 from the called pet's entrance end to its dismissal: the third team then takes commands.
  int m_bPetChanged = 0;
  int m_nPetSlot = 0;
  int m_nPendingPet = 0;
  int m_nPetSpare = 0;
  int m_PetCache[6][2] = {};
  int m_nPetCaller = 0;
  int m_nPetEnterStep = 0;
  int m_nPetLeaveStep = 0;
  int m_nPetCommand = 0;
  // The team pet's abilities are on (applied once while their conditions hold).
  int m_bPetAbilitiesOn = 0;
  // Summoned allies: the last summon time (0 none) and 16 pairs {character, model}, the
  // player side's 8 followed by the enemy side's 8 (-1 free).
  DWORD m_dwLastAllySummon = 0;
  int m_AllyCache[16][2] = {};
  // The switches of the battle's other parts, all 0: the martial-art ban, the damage
  // adjustment (scaling and its percent, invulnerable players, invulnerable enemies), the
  // experience rate and the drop bonus, the stone and item reward requests and keys.
  int m_nMartialArtBan = 0;
  int m_bDamageScale = 0;
  int m_nDamageScalePercent = 0;
  int m_bPlayersInvulnerable = 0;
  int m_bEnemiesInvulnerable = 0;
  int m_bExpRate = 0;
  int m_nExpRate = 0;
  int m_bDropBonus = 0;
  int m_nDropBonus = 0;
  int m_bStoneReward = 0;
  int m_nStoneKey = 0;
  int m_bItemReward = 0;
  int m_nItemKey = 0;

  // Third-team roles take commands while a called pet is out.
  int IsPetCommand() const { return m_bPetChanged; }
};

inline CombatClass* g_pCombat = nullptr;

// The battle menu's small rules (combat_sides.cpp): HP and MP kept within 0..their maxima; the
// martial-art list of a combatant's kind; the flag asked for martial-art actions (always 0).
void ClampHpMp(FightManStruct* pMan);
const MetierRecordStruct* GetKindMartialArtList(const FightManStruct* pMan, int* pnCount);
int QueryMartialArtFlag(const MartialArtLevelStruct* pArt);
