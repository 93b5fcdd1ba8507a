// The four fight-area table formats (formations, enemy areas, battle talks, enemy defaults):
// their record layouts and one parse core per file that checks every count, index pair and
// section against the bytes of the file and says why it refused. FightAreaDataClass loads the
// files and maps a refusal to its fatal report; the fuzz targets call the cores directly.
#pragma once

#include <cstdint>

#include "game/data/martial_art_table.h"
#include "platform/win32/win_types.h"

constexpr int kArraySlotCount = 25;

// One slot of a formation: slot number (below 1 unused), member index (enemy formations: the
// area's enemy id word 1..6; party formations: the position class 1..9), effect kind and value.
struct ArraySlotStruct {
  std::int32_t nSlot;
  std::int32_t nMember;
  std::int32_t nEffectKind;
  std::int32_t nEffectParam;
  std::int32_t nUnread[2];
};
static_assert(sizeof(ArraySlotStruct) == 24);

// A formation record (159 words). The party's formation code reads the same bytes as a 36-byte
// head and 25 slots.
struct ArrayRecordStruct {
  std::int32_t nWord0;
  char szName[16];              // words 1..4, shown by the formation page
  std::int32_t nEffect;         // effect id x 100 + condition
  std::int32_t nCommandKind;    // effect on the whole formation (5 gives a status)
  std::int32_t nCommandParam;
  std::int32_t nWord8;
  ArraySlotStruct Slots[kArraySlotCount];
};
static_assert(sizeof(ArrayRecordStruct) == 636, "formation record is 159 words");

// Per formation id: its records (0-based over all records) and how many.
struct ArrayIndexStruct {
  std::int32_t nFirst;
  std::int32_t nCount;
};
static_assert(sizeof(ArrayIndexStruct) == 8);

struct MapAreaRecordStruct {
  std::int32_t nWord0;
  std::int32_t nBattleScene;    // the map's default scene
  std::int32_t nAreaCount;      // 0 = no enemy areas
  std::int32_t nFirstArea;      // 0-based index of the map's first area record
  std::int32_t nWord4;
};
static_assert(sizeof(MapAreaRecordStruct) == 20);

constexpr int kAreaKindMapEnemy = 1;
constexpr int kAreaKindScripted = 2;
constexpr int kAreaKindEncounter = 3;
constexpr int kAreaArrayIds = 4;
constexpr int kAreaEnemyIds = 6;

struct AreaRecordStruct {
  std::int32_t nWord0;
  std::int32_t nManId;          // 1: the map enemy's look
  std::int32_t nKind;           // 2: 1 respawning map enemy, 2 scripted, 3 random encounter
  std::int32_t nKindValue;      // 3: kind 1 respawn minutes; kind 3 steps to exceed
  std::int32_t nArrayIds[kAreaArrayIds];  // 4..7: positive ones first
  std::int32_t nKindValue2;     // 8: kind 1 wanders; kind 3 encounter chance in percent
  std::int32_t nSightRange;     // 9
  std::int32_t nTouchRange;     // 10
  std::int32_t nReaction;       // 11
  std::int32_t nNeedFlag;       // 12: must be set for the area to exist
  std::int32_t nEndFlag;        // 13: ends the area once set
  std::int32_t nEndKind;        // 14
  std::int32_t nEndParams[4];   // 15..18: end value, a flag, flag set and flag cleared on victory
  std::int32_t nUnused19[4];
  std::int32_t nTalkNumber;     // 23
  std::int32_t nMusic;          // 24
  std::int32_t nBattleScene;    // 25: 0 = the map's default
  std::int32_t nUnused26;
  std::int32_t nAreaLevel;      // 27
  std::int32_t nEnemyIds[kAreaEnemyIds];  // 28..33
};
static_assert(sizeof(AreaRecordStruct) == 136, "area record is 34 words");

struct CombatTalkRecordStruct {
  std::int32_t nWord0;
  std::int32_t nLineCount;
  std::int32_t nFirstLine;      // 0-based
};
static_assert(sizeof(CombatTalkRecordStruct) == 12);

struct CombatTalkLineStruct {
  std::int32_t nCommand;
  char szText[32];              // NUL-terminated argument, also read as a number
  std::int32_t nFlagA;          // 9: gate flags (EventClass::CheckEventFlag)
  std::int32_t nFlagB;          // 10
  std::int32_t nWords[6];       // 11..16: the script commands' own
};
static_assert(sizeof(CombatTalkLineStruct) == 68, "talk line is 17 words");

// Resistance words 20..28 of a kind record stand against these statuses (0: none).
constexpr int kKindResistStatus[9] = {1, 9, 13, 15, 3, 11, 0, 17, 16};

struct KindRecordStruct {
  std::int32_t nWords0[5];
  std::int32_t nCharacterId;    // 5: 3D character when role data word 4 is 0
  std::int32_t nWords6[10];
  std::int32_t nAIMode;         // 16
  std::int32_t nClass;          // 17
  std::int32_t nWords18[2];
  std::int32_t nResist[9];      // 20..28, percent
};
static_assert(sizeof(KindRecordStruct) == 116, "kind record is 29 words");

// One basic attack of a kind.
struct MetierRecordStruct {
  std::int32_t nWord0;
  std::int32_t nRestricted;     // 1: kept to by the restricted choice; on a role's record 1 hides the caption
  std::int32_t nMinLevel;       // 2
  std::int32_t nHpLimit;        // 3: percent, 0 none
  std::int32_t nEquipCondition; // 4
  char szName[20];              // 5..9
  std::int32_t nEditNumber;     // 10
  std::int32_t nWords11[11];
  std::int32_t nTargetPattern;  // 22
  std::int32_t nWord23;
};
static_assert(sizeof(MetierRecordStruct) == 96, "metier record is 24 words");

constexpr int kEnemyDropCount = 5;
constexpr int kEnemySkillCount = 5;

struct EnemyFightRecordStruct {
  char szName[20];              // 0..4
  std::int32_t nKind;           // 5
  std::int32_t nLevel;          // 6
  std::int32_t nWord7;
  std::int32_t nTakeItems[6];   // 8..13: (item, available, value to reach) twice
  std::int32_t nHeldItem;       // 14
  std::int32_t nHeldItemValue;  // 15
  std::int32_t nWord16;
  std::int32_t nExperience;     // 17
  std::int32_t nMoney;          // 18
  std::int32_t nWord19;
  std::int32_t nActionKind;     // 20: 5 never acts
  std::int32_t nWord21;
  std::int32_t nHP;             // 22
  std::int32_t nMP;             // 23
  std::int32_t nAttr[5];        // 24..28: power, inner force, strength, defence, speed
  std::int32_t nWord29;
  std::int32_t nCategory;       // 30
  std::int32_t nDrops[kEnemyDropCount * 2];  // 31..40: item id, chance in percent
  SkillGrantStruct Skills[kEnemySkillCount];  // 41..50
};
static_assert(sizeof(EnemyFightRecordStruct) == 204, "enemy battle record is 51 words");

// Why a table was refused.
enum class FightTableError {
  kNone,
  kShort,          // shorter than its header
  kBadCount,       // a negative count, or sections that do not fit the file
  kIndexOutside,   // an index pair that points past its records
};
const char* FightTableErrorText(FightTableError e);

struct ArrayTableView {
  const ArrayIndexStruct* pIndex = nullptr;
  const ArrayRecordStruct* pRecords = nullptr;
  int nIds = 0;
  int nRecords = 0;   // whole records after the index
};
struct AreaTableView {
  const MapAreaRecordStruct* pMaps = nullptr;
  const AreaRecordStruct* pAreas = nullptr;
  int nMaps = 0;
  int nAreas = 0;
};
struct CombatTalkTableView {
  const CombatTalkRecordStruct* pTalks = nullptr;
  const CombatTalkLineStruct* pLines = nullptr;
  int nTalks = 0;
  int nLines = 0;
};
struct KindleTableView {
  const KindRecordStruct* pKinds = nullptr;
  const ArrayIndexStruct* pKindMetiers = nullptr;
  const MetierRecordStruct* pMetiers = nullptr;
  const EnemyFightRecordStruct* pEnemies = nullptr;
  int nKinds = 0;
  int nMetiers = 0;
  int nEnemies = 0;
};

// Each core reads a whole file (ID text not checked here) and fills the view with addresses
// into the block; on a refusal the view is left empty.
FightTableError ParseArrayTable(const BYTE* pBlock, DWORD dwSize, ArrayTableView* pView);
FightTableError ParseAreaTable(const BYTE* pBlock, DWORD dwSize, AreaTableView* pView);
FightTableError ParseCombatTalkTable(const BYTE* pBlock, DWORD dwSize, CombatTalkTableView* pView);
FightTableError ParseKindleTable(const BYTE* pBlock, DWORD dwSize, KindleTableView* pView);
