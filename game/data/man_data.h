// The character tables (ManDataClass, one object g_pManDataClass): object defaults (every
// man id's starting name, looks, values and equipment; chest contents; map-object variants),
// role defaults (a party role's starting items, money, skills and flags), the up-level table
// (per role and level the experience step and stats), the skill trees and the role fight
// defaults. The base character, roles, the party, the field, the battle and the menus read
// them; SetupRoleData fills a fresh role from them.
#pragma once

#include <cstdint>

#include "game/data/item_bag.h"
#include "game/data/man_info.h"
#include "game/data/martial_art_table.h"
#include "game/data/role_data.h"
#include "platform/win32/win_types.h"

// One record per man id. Each kind of man reads the words it needs: a party role or pet the
// named fields; a map object with variants man ids at 32..52 (0 none) and at 56 the chosen
// variant's word index 3..8 (0 not yet chosen); a chest its money at 36, eleven item ids at
// 40..80, a lock level at 84 and a key item at 100.
struct ObjectDefaultDataStruct {
  char szName[kManNameSize];   // 0
  std::int32_t nInfoValueA;    // 20
  std::int32_t nInfoValueB;    // 24
  std::int32_t nInfoValueC;    // 28
  std::int32_t nDefaultImageID;  // 32
  std::int32_t nMaxHP;         // 36
  std::int32_t nMaxMP;         // 40
  std::int32_t nMaxExtra;      // 44
  std::int32_t nLevel;         // 48
  std::int32_t nExperience;    // 52
  std::int32_t nAttr[kRoleAttributes];  // 56
  std::int32_t nEquipItems[kRoleEquipSlots];  // 76: slots 0..4; 76 and 84 also the pet-growth values
  std::int32_t nDrugLevel;     // 96
  std::int32_t nUnread100;     // 100
};
static_assert(sizeof(ObjectDefaultDataStruct) == 104, "object default record is 104 bytes");

constexpr int kObjectVariantFirstWord = 3;  // words counted from offset 20: 3..8 are offsets 32..52
constexpr int kObjectVariantLastWord = 8;
constexpr int kObjectChosenVariantOffset = 56;

struct ItemCountPairStruct {
  std::int32_t nItemId;
  std::int32_t nCount;
};
static_assert(sizeof(ItemCountPairStruct) == 8);

constexpr int kStartingItems = 8;
constexpr int kStartingSkills = 7;

struct RoleDefaultDataStruct {
  std::int32_t nUnread[6];
  std::int32_t nFighterWord1;    // 24
  std::int32_t nUnread28;
  std::int32_t nFormationClass;  // 32: 1..9
  ItemCountPairStruct Items[kStartingItems];  // 36
  std::int32_t nMoney;           // 100
  std::int32_t nRoleFlagMask;    // 104
  SkillGrantStruct Skills[kStartingSkills];  // 108
};
static_assert(sizeof(RoleDefaultDataStruct) == 164, "role default record is 164 bytes");

struct UpLevelDataStruct {
  std::int32_t nExpStep;        // experience from this level to the next
  std::int32_t nMaxHP;
  std::int32_t nMaxMP;
  std::int32_t nAttr[kRoleAttributes];
  std::int32_t nGrowthPoints;   // gained on reaching this level
  std::int32_t nMasterSlots;    // usable master slots at this level
};
static_assert(sizeof(UpLevelDataStruct) == 40, "up-level row is 40 bytes");

// An entry of the skill-tree index: the man's records are nCount consecutive records from
// record number nFirst (0-based).
struct SkillTreeIndexStruct {
  std::uint32_t nManId;
  std::uint32_t nCount;
  std::uint32_t nFirst;
};
static_assert(sizeof(SkillTreeIndexStruct) == 12);

struct SkillTreeDataStruct {
  std::int32_t nCell;        // 1-based cell of the node in the tree view
  std::int32_t nSkillId;     // combined skill id
  std::int32_t nSkillLevel;  // the level this node stands for
  std::int32_t nRoleLevel;   // role level required
  SkillGrantStruct Needs[3]; // prerequisites {combined skill id (0 none), minimum level}
};
static_assert(sizeof(SkillTreeDataStruct) == 40, "skill-tree record is 40 bytes");

struct RoleFightDefaultStruct {
  std::int32_t nUnread0;
  char szName[kManNameSize];     // 4
  std::int32_t nFighterWord1;    // 24
  std::int32_t nManId;           // 28
  std::int32_t nLevel;           // 32: for the drug-slot count
  ItemCountPairStruct Items[kStartingItems];  // 36
  std::int32_t nMoney;           // 100
  SkillGrantStruct Skills[kStartingSkills];  // 104
};
static_assert(sizeof(RoleFightDefaultStruct) == 160, "role fight default record is 160 bytes");

// What the role set-up fills: the man's identity block, its role data, and where its starting
// money and items go (either may be null: the battle's temporary fighters get neither).
struct RoleSetupDataStruct {
  ManInfoStruct* pManInfo;
  RoleDataStruct* pRoleData;
  std::int32_t* pMoney;
  ItemBagStruct* pBag;
};

// Loads its five tables at creation: a missing file ends the program with the table's own
// message, a wrong ID text or sections that do not fit the file with "%s file format error"
// and the file name. Lookups answer null outside their tables. The object default records may
// change in place (the chosen variant) until the next reload. Main thread only.
class ManDataClass {
 public:
  ManDataClass();
  ~ManDataClass();
  ManDataClass(const ManDataClass&) = delete;
  ManDataClass& operator=(const ManDataClass&) = delete;

  const ObjectDefaultDataStruct* GetObjectDefaultData(int nManId) const;
  const RoleDefaultDataStruct* GetRoleDefaultData(int nManId) const;
  const UpLevelDataStruct* GetUpLevelData(int nRoleId, int nLevel) const;
  int GetMaxLevel() const { return m_nLevelCount; }
  // The first index entry of the man (a linear search), or null.
  const SkillTreeIndexStruct* GetSkillTreeIndex(int nManId) const;
  // The man's first skill-tree record; null without an entry or with an entry of 0 records.
  const SkillTreeDataStruct* GetSkillTreeData(int nManId) const;
  const RoleFightDefaultStruct* GetRoleFightDefaultData(int nFightId) const;

  // The variant man id this object shows for the rest of the run (drawn once, kept in the
  // table), or 0 without a record.
  int GetVariantManID(int nManId);
  // Draws the object's variant again (a picked herb grows back as any of its variants).
  void RedrawVariant(int nManId);
  // Fills a fresh role from the object and role defaults, grants its starting skills and sets
  // its next-level experience; stops at the first missing record.
  void SetupRoleData(const RoleSetupDataStruct& setup) const;
  // The same from a role fight default record; 1, or 0 when a record is missing.
  int SetupFightRoleData(int nFightId, const RoleSetupDataStruct& setup) const;
  // The experience step scaled by each learned ability whose level record has effect kind 39.
  static std::int32_t GetNextLevelExp(std::int32_t nStep, const SkillEntryStruct* pAbilities);

 private:
  void InitManObjectDefaultInfoData();
  void InitRoleDefaultData();
  void InitUpLevelData();
  void InitSkillTreeData();
  void InitRoleFightDefaultData();
  void Release();
  // The set-up steps from an object default record (items 2..9 of the role set-up).
  void ApplyObjectDefaults(const ObjectDefaultDataStruct& object, const RoleSetupDataStruct& setup, bool bExtra) const;
  // Starting items, money and skills.
  static void GiveStartingGoods(const ItemCountPairStruct* pItems, std::int32_t nMoney, const SkillGrantStruct* pSkills,
                                const RoleSetupDataStruct& setup);

  BYTE* m_pObjectBlock = nullptr;
  ObjectDefaultDataStruct* m_pObjects = nullptr;
  int m_nObjectCount = 0;
  BYTE* m_pRoleBlock = nullptr;
  const RoleDefaultDataStruct* m_pRoles = nullptr;
  int m_nRoleCount = 0;
  BYTE* m_pUpLevelBlock = nullptr;
  const UpLevelDataStruct* m_pUpLevels = nullptr;
  int m_nUpLevelRoles = 0;
  int m_nLevelCount = 0;
  BYTE* m_pSkillTreeBlock = nullptr;
  const SkillTreeIndexStruct* m_pSkillTreeIndex = nullptr;
  const SkillTreeDataStruct* m_pSkillTrees = nullptr;
  int m_nSkillTreeIndexCount = 0;
  BYTE* m_pFightBlock = nullptr;
  const RoleFightDefaultStruct* m_pFightRoles = nullptr;
  int m_nFightRoleCount = 0;
};

extern ManDataClass* g_pManDataClass;

// Usable drug slots of a level: level / 15 + 2, at most 5.
int DrugSlotsOfLevel(std::int32_t nLevel);
