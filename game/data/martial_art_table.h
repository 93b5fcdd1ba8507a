// The skill tables (MartialArtTableClass, one object g_pMartialArtTableClass): abilities (ids
// 1..100) and martial arts (ids 1..300) with one level record per level, their names, master
// names, the learning rules of combined techniques, the status table, the help texts and the
// big and small skill icon strips. Roles, the party, the character tables, the battle and the
// menus look skills up here; GrantSkill marks a skill learned in a role's lists.
// Combined skill ids: 1..100 an ability, 101..400 a martial art (id + 100).
#pragma once

#include <cstdint>
#include <memory>

#include "game/data/item_image.h"
#include "game/data/role_data.h"
#include "platform/win32/win_types.h"

// A level's points as the learned-skill entries hold them: ten times, kept within 32 bits.
inline std::int32_t TenTimes(std::int32_t points) {
  const std::int64_t tenfold = std::int64_t{10} * points;
  return static_cast<std::int32_t>(tenfold > INT32_MAX ? INT32_MAX : tenfold < INT32_MIN ? INT32_MIN : tenfold);
}

constexpr int kMaxAbilityCount = 100;
constexpr int kMaxMartialArtCount = 300;
constexpr int kFirstMartialArtSkillId = 101;
constexpr int kLastMartialArtSkillId = 400;

// A skill's place among the level records: record number first + level - 1 (0-based) holds
// its level, for levels 1..nLevelCount.
struct MartialArtIndexStruct {
  std::int32_t nFirst;
  std::int32_t nLevelCount;
};
static_assert(sizeof(MartialArtIndexStruct) == 8);

struct AbilityLevelStruct {
  std::int32_t nUnread[2];
  std::int32_t nPoints;        // 2: points needed for this level (entries hold ten times it)
  std::int32_t nValue;         // 3: master (school) number; a percentage or amount elsewhere
  std::int32_t nEffectKind;    // 4
  std::int32_t nEffectParam[4];  // 5..8
  std::int32_t nUnread9;
  std::int32_t nCategory;      // 10: kept while this is the equipped ability
  std::int32_t nStatBonus[kRoleStatWords];  // 11..17: cumulative HP, MP, five attributes
};
static_assert(sizeof(AbilityLevelStruct) == 72, "ability level record is 72 bytes");

struct MartialArtLevelStruct {
  std::int32_t nMartialArtId;  // 0
  std::int32_t nParam;         // 1: for kind 65 the formation record id
  std::int32_t nPoints;        // 2
  std::int32_t nBattleValue;   // 3
  std::int32_t nKind;          // 4
  std::int32_t nKindParam[4];  // 5..8
  std::int32_t nBattle9[5];    // 9..13
  std::int32_t nCategory;      // 14: menu text 385 + category
  std::int32_t nShownValue;    // 15
  std::int32_t nMPCost;        // 16
  std::int32_t nBattle17[8];   // 17..24
  std::int32_t nFlags;         // 25
};
static_assert(sizeof(MartialArtLevelStruct) == 104, "martial-art level record is 104 bytes");

struct MartialArtLearnStruct {
  std::int32_t nMartialArtId;   // 1..300, taught by the rule
  std::int32_t nNeedSkillId;    // combined skill id required
  std::int32_t nNeedLevel;
  std::int32_t nUnread[2];
  std::uint32_t dwRoleMask;     // bit (man id - 1): that role may learn by this rule
};
static_assert(sizeof(MartialArtLearnStruct) == 24, "learning rule is 24 bytes");

struct StatusDataStruct {
  char szName[8];          // the record's address is the name text
  std::int32_t nAmount;    // negative: a harmful status
  std::int32_t nPercent;   // of the bearer's current HP, added to the amount
  std::uint32_t dwFlags;   // 0x800/0x2000/0x4000/0x8000/0x1000: target classes 0..4; bit 0 the roster's
  std::int32_t nEffect;    // battle effect shown while it lasts (0 none)
};
static_assert(sizeof(StatusDataStruct) == 24, "status record is 24 bytes");

// A {combined skill id, level} pair of the role defaults, skill trees and set-up records.
struct SkillGrantStruct {
  std::int32_t nSkillId;
  std::int32_t nLevel;
};
static_assert(sizeof(SkillGrantStruct) == 8);

// The icon strips of each data edition; the small one is the same in both.
const ItemImageDescStruct* GetMartialArtIconDesc(int nEdition);
const ItemImageDescStruct* GetMartialArtSmallIconDesc();

// Loads everything at creation; missing files, wrong ID texts and sections that do not fit
// their files end the program (messages below, each naming the file). Lookups take 1-based
// ids (master names a 0-based index) and answer null or 0 outside their ranges, reading
// nothing. The tables are never written back. Main thread only.
class MartialArtTableClass {
 public:
  // Loads the martial-art table (and its working copy), the status table, the help file and
  // the icon strips, in this order.
  MartialArtTableClass();
  ~MartialArtTableClass();
  MartialArtTableClass(const MartialArtTableClass&) = delete;
  MartialArtTableClass& operator=(const MartialArtTableClass&) = delete;

  int GetAbilityCount() const { return m_nAbilityCount; }
  int GetMartialArtCount() const { return m_nMartialArtCount; }
  int GetMasterCount() const { return m_nMasterCount; }
  int GetStatusCount() const { return m_nStatusCount; }
  const char* GetAbilityName(int id) const;
  const char* GetMartialArtName(int id) const;
  const char* GetMasterName(int nIndex) const;
  const char* GetAbilityHelp(int id) const;
  const char* GetMartialArtHelp(int id) const;

  const MartialArtIndexStruct* GetAbilityIndex(int id) const;
  const MartialArtIndexStruct* GetMartialArtIndex(int id) const;
  const AbilityLevelStruct* GetAbilityData(int id, int nLevel) const;
  // The working copy of the record, refreshed from the table at every request: a caller may
  // change it until its next request.
  MartialArtLevelStruct* GetMartialArtData(int id, int nLevel);
  const MartialArtLearnStruct* GetLearnRules(int* pnCount) const;
  // The battle changes the effect word of a status at run time.
  StatusDataStruct* GetStatusData(int id);
  StatusDataStruct* GetStatusTable() { return m_pStatus; }
  // The record's flag word AND the mask (the stored record, not the working copy).
  DWORD TestMartialArtFlag(int id, int nLevel, DWORD dwMask) const;

  // Marks the skill learned at the level in the role's lists (ability list of 100 entries,
  // martial-art list of 300); with a level record at a level of 1 or more the points become ten
  // times its points word. Ids outside 1..400 change nothing.
  void GrantSkill(SkillEntryStruct* pAbilities, SkillEntryStruct* pMartialArts, const SkillGrantStruct& grant) const;

  // Icons; each does nothing or answers 0 without its strip.
  void InitIconSlot(int n);
  void InitSmallIconSlot(int n);
  void ReleaseIconSlot();
  void GetIconSize(int* pnWidth, int* pnHeight) const;
  // Big icon A + id's pixels (ItemImageClass::GetItemImageBits; the caller frees them).
  BYTE* GetMartialArtIconBits(int id, int nSlot);
  BYTE* GetIconBits(int nIcon, int nSlot);
  // The strips, for the menus that draw them (null when the edition has no big strip).
  ItemImageClass* GetIconImage() const { return m_pIcons.get(); }
  ItemImageClass* GetSmallIconImage() const { return m_pSmallIcons.get(); }

  // The developer reload: the martial-art table with its working copy, the status table and the
  // help file read again (run-time changes to the copy and the status words are lost); the icon
  // strips and their display slots stay.
  void ReloadTables();

 private:
  void InitMartialArtData();
  void InitStatusData();
  void InitMartialArtHelpData();
  void InitIcons();
  void Release();
  void ReleaseTables();

  // The martial-art table, its sections and its text tables.
  BYTE* m_pBlock = nullptr;
  BYTE* m_pWorkBlock = nullptr;  // the working copy: only its martial-art level records are used
  int m_nAbilityCount = 0;
  int m_nAbilityLevelCount = 0;
  int m_nMartialArtCount = 0;
  int m_nMartialArtLevelCount = 0;
  int m_nLearnCount = 0;
  int m_nMasterCount = 0;
  const MartialArtIndexStruct* m_pAbilityIndex = nullptr;
  const MartialArtIndexStruct* m_pMartialArtIndex = nullptr;
  const AbilityLevelStruct* m_pAbilityLevels = nullptr;
  const MartialArtLevelStruct* m_pMartialArtLevels = nullptr;
  MartialArtLevelStruct* m_pWorkLevels = nullptr;
  const MartialArtLearnStruct* m_pLearnRules = nullptr;
  // Text addresses of the five chained tables in one array: ability names, martial-art
  // names, master names, tables 4 and 5 (kept apart from the block, whose offsets stay).
  const char** m_ppTexts = nullptr;
  const char** m_ppAbilityNames = nullptr;
  const char** m_ppMartialArtNames = nullptr;
  const char** m_ppMasterNames = nullptr;

  BYTE* m_pStatusBlock = nullptr;
  StatusDataStruct* m_pStatus = nullptr;
  int m_nStatusCount = 0;

  BYTE* m_pHelpBlock = nullptr;
  const char** m_ppHelpTexts = nullptr;  // ability help, martial-art help, the third table
  int m_nAbilityHelpCount = 0;
  int m_nMartialArtHelpCount = 0;

  std::unique_ptr<ItemImageClass> m_pIcons;
  std::unique_ptr<ItemImageClass> m_pSmallIcons;
};

extern MartialArtTableClass* g_pMartialArtTableClass;
