// The battle roster FightManDataClass: who fights on which side (0 players, 1 enemies, 2 the
// third team), where each stands, the per-battle copies of the enemies and the working words
// the battle reads and writes. The field clears it and fills it before every fight
// (SetEnemyData, then SetPlayerData); the enemy schedule (enemy_schedule.h) derives from it.
// The battle's names for the blocks (FightManRecord, FightTeamBlock, ...) are aliases here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/battle/fight_area_tables.h"
#include "game/battle/stage/combat_progress_data.h"
#include "game/data/item_bag.h"
#include "game/data/man_info.h"
#include "game/data/role_data.h"

class RoleManClass;
class RoleManGroupClass;

constexpr int kFightMaxPlayers = 6;
constexpr int kFightMaxEnemies = 15;
constexpr int kFightTeamEntries = 25;
constexpr int kFightExtraEntries = 9;
constexpr int kFightDelayedSlots = 15;
constexpr int kFightGaugeFull = 10000;
constexpr int kFightExtraManId = 19;     // the third team's own fighters
constexpr int kFightSpecialManId = 20;   // the enemy-side special combatant
constexpr int kFightPetEntry = 3;        // third-team entry of the summoned pet

// One combatant (254 words; the battle's FightManRecord).
struct FightManStruct {
  ManInfoStruct* pManInfo;        // 0: the role's own, or the roster's copy
  RoleDataStruct* pRoleData;      // 1: likewise
  std::int32_t nCharacter;        // 2: 3D character index
  std::int32_t nState;            // 3: 0 waiting, 1 ready, 2 out of the battle
  std::int32_t bGuarding;         // 4
  std::int32_t nDelayed;          // 5: acting; the gauge does not run
  std::int32_t nGauge;            // 6: 0..10000
  std::int32_t nSpeed;            // 7
  std::int32_t nSpare8[189];      // 8..196
  std::int32_t nTeamSide;         // 197
  std::int32_t nItemBonus[7];     // 198..204
  std::int32_t nItemBonusTicks;   // 205
  std::int32_t nFormationMod[7];  // 206..212: the battle object's working record
  std::int32_t nLastCommand;      // 213: the menu's command memory
  std::int32_t nLastChoice;       // 214
  std::int32_t nWork215[2];       // 215..216
  std::int32_t bDownShown;        // 217: lies fallen
  std::int32_t nScriptStatus[10]; // 218..227: 0 free
  std::int32_t nPetStatus[10];    // 228..237: battle-wide effects' statuses, 0 free
  std::int32_t nDownTime;         // 238
  std::int32_t bNoReward;         // 239: enemy spoils not offered
  std::int32_t SpeedMod[5][2];    // 240..249: marker (69 in use), speed delta
  std::int32_t bStatusFree;       // 250: vanished as it fell
  std::int32_t nStepCounter;      // 251: kept by the martial-art control
  std::int32_t nAIModeID;         // 252
  std::int32_t nSequence;         // 253: last action that reached it; -1 none
};
using FightManRecord = FightManStruct;

// Per enemy, from its enemy battle record (23 words).
struct EnemySpoilsStruct {
  std::int32_t nDrops[kEnemyDropCount * 2];  // 0..9: item id, chance in percent
  std::int32_t nExperience;       // 10
  std::int32_t bExperienceTaken;  // 11
  std::int32_t bDropsRolled;      // 12
  std::int32_t nWord13;           // 13: record word 16, not used by the rewards
  std::int32_t nMoney;            // 14
  std::int32_t nHeldItem;         // 15
  std::int32_t nHeldItemValue;    // 16
  std::int32_t nTakeItems[6];     // 17..22: (item, available, value to reach) twice
};
static_assert(sizeof(EnemySpoilsStruct) == 92);

struct PlayerTeamStruct {
  std::int32_t nCount;            // 0..6
  std::int32_t nInitiative;       // side gauge modifier -20..20
  std::int32_t bFormationForced;
  std::int32_t nFormationID;      // 1..30
  std::int32_t nFormationLevel;   // the party's second formation value
  std::int32_t nPosition[kFightTeamEntries];
  FightManStruct Man[kFightTeamEntries];
  std::int32_t nActionState[kFightTeamEntries];
  std::int32_t nWord0;
  ItemBagStruct* pItemBag;
  std::int32_t* pMoney;
  std::int32_t nWord1;
  std::int32_t nRows;
};

struct EnemyTeamStruct {
  std::int32_t nCount;            // 0..15
  std::int32_t nInitiative;
  std::int32_t nEndKind;          // area word 14
  std::int32_t bFormationForced;
  std::int32_t nFormationID;
  std::int32_t nEndValue;         // area words 15..18
  std::int32_t nLoseFlag;
  std::int32_t nWinFlag;
  std::int32_t nWinClearFlag;
  std::int32_t nWord0;
  std::int32_t nTalkScript;       // area word 23
  std::int32_t bRespawn;          // four words of the battle object
  std::int32_t nRespawnManID;
  std::int32_t nRespawnCount;
  std::int32_t nRespawnDelay;
  std::int32_t nPosition[kFightTeamEntries];
  FightManStruct Man[kFightTeamEntries];
  std::int32_t nActionState[kFightTeamEntries];
  std::int32_t nWord1;
  EnemySpoilsStruct Spoils[kFightTeamEntries];
  std::int32_t nWords[32];
  std::int32_t nRows;
};
using FightTeamBlock = PlayerTeamStruct;

struct ExtraManStruct {
  std::int32_t bPresent;
  std::int32_t nSlot;
  std::int32_t nKind;             // 1 the summoned pet
  FightManStruct Man;
  std::int32_t nActionState;
};
using FightExtraRecord = ExtraManStruct;

// An action parked to run after some turns.
struct FightActionSlot {
  std::int32_t bInUse;
  std::int32_t nTurns;
  std::int32_t nPercent;
  CombatProgressData Data;
};

// Side numbers of the roster.
constexpr int kFightSidePlayer = 0;
constexpr int kFightSideEnemy = 1;
constexpr int kFightSideExtra = 2;

// Several megabytes (copies of 35 role data blocks, 15 action records): made on the heap.
// Invariants: at most 6 players and 15 enemies; entry n's slot word is nPosition[n - 1].
// Main thread only.
class FightManDataClass {
 public:
  FightManDataClass();
  virtual ~FightManDataClass() = default;
  // Some 5 MB, zeroed as it is made: made on huge pages (base/core/huge_pages.h).
  static void* operator new(std::size_t nBytes);
  static void operator delete(void* p) noexcept;
  FightManDataClass(const FightManDataClass&) = delete;
  FightManDataClass& operator=(const FightManDataClass&) = delete;

  // Zeroes the teams, the men pointers, the enemy, third-team and special copies and the
  // delayed slots; the header words and the now-area word stay.
  void ClearFightData();
  // Builds side 1 from area n (1-based) of the current map: 0 when the map has no enemy
  // areas or an enemy's battle record is missing. A missing enemy formation is fatal
  // ("ArrayData Error"). The group is not used.
  int SetEnemyData(RoleManGroupClass* pGroup, int nArea, int nInitiative);
  // Builds side 0 from the group's fighting members (at most 6, in role-id order) and
  // prepares side 2. A missing party formation record is fatal ("ArrayData Error").
  void SetPlayerData(RoleManGroupClass* pGroup, int nInitiative);
  int InitEnemyMembers();
  // Third-team entries 1 and 5..9: man 19 with the attributes of its up-level row at the
  // level of player entry 1 (nothing without the row or without a player).
  void InitExtraTeam();
  void InitEnemySpecial();
  // Puts a pet of the current group on third-team entry 3 with a full gauge, HP and MP; 0
  // when the role id has no role object or the role is not a pet.
  int JoinPet(int nPetRoleId);
  void RemovePet();
  // Words 4..7 of the area: the count of positive ones, one drawn among the first that many.
  static int SelectEnemyArray(const AreaRecordStruct& area);

  int GetBattleScene() const { return m_nBattleScene; }
  int GetBattleMusic() const { return m_nBattleMusic; }
  int GetAreaKind() const { return m_nAreaKind; }
  int GetNowArea() const { return m_nNowArea; }
  // Word 27 of the current area record, 0 without one.
  int GetAreaLevel() const;
  RoleManClass* GetPlayerMan(int n) const;
  RoleManClass* GetExtraMan(int i) const;
  void SetExtraMan(int i, RoleManClass* pRole);
  int GetFormationSlot(int nSide, int n) const;
  PlayerTeamStruct* GetPlayerTeam() { return &m_PlayerTeam; }
  EnemyTeamStruct* GetEnemyTeam() { return &m_EnemyTeam; }
  ExtraManStruct* GetExtraTeam() { return m_ExtraTeam; }
  FightActionSlot* GetActionSlots() { return m_ActionSlots; }
  // The roster's identity and role-data storage of enemy entry k (0-based), or null.
  ManInfoStruct* GetEnemyInfo(int k) { return k >= 0 && k < kFightTeamEntries ? &m_EnemyInfo[k] : nullptr; }
  RoleDataStruct* GetEnemyRoleData(int k) { return k >= 0 && k < kFightTeamEntries ? &m_EnemyRoleData[k] : nullptr; }

 protected:
  // The current map's area record n (1..count), or null.
  const AreaRecordStruct* AreaOfMap(int n) const;

  // Header words.
  std::int32_t m_nBattleScene = 0;
  std::int32_t m_nMapBattleScene = 0;
  std::int32_t m_nAreaKind = 0;
  std::int32_t m_nBattleMusic = 0;
  std::int32_t m_nNowMap = 0;
  const MapAreaRecordStruct* m_pMapRecord = nullptr;
  const AreaRecordStruct* m_pAreaTable = nullptr;

  PlayerTeamStruct m_PlayerTeam;
  EnemyTeamStruct m_EnemyTeam;
  ExtraManStruct m_ExtraTeam[kFightExtraEntries];
  RoleManClass* m_pPlayerMen[kFightTeamEntries];
  RoleManClass* m_pExtraMen[kFightExtraEntries];
  std::int32_t m_nNowArea = 0;
  ManInfoStruct m_EnemyInfo[kFightTeamEntries];
  RoleDataStruct m_EnemyRoleData[kFightTeamEntries];
  ManInfoStruct m_ExtraInfo[kFightExtraEntries];
  RoleDataStruct m_ExtraRoleData[kFightExtraEntries];
  ManInfoStruct m_SpecialInfo;
  RoleDataStruct m_SpecialRoleData;
  FightActionSlot m_ActionSlots[kFightDelayedSlots];
};

static_assert(sizeof(FightManStruct) == 2 * sizeof(void*) + 252 * 4, "a combatant is 254 words");
static_assert(offsetof(FightManStruct, nTeamSide) == 2 * sizeof(void*) + (197 - 2) * 4);
static_assert(offsetof(FightManStruct, nSequence) == 2 * sizeof(void*) + (253 - 2) * 4);
