// The role data block (RoleDataStruct): the 39088 bytes that make a party role, a pet or an
// enemy a fighter. It is written whole into save files and the battle reads and writes it in
// place as its fighter record, so its layout is a file format: every field is a fixed-width
// little-endian word, and the offsets other modules name are pinned below. The role set-up of
// the character tables and the skill grant of the martial-art tables fill it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/data/item_bag.h"

// One entry of a role's ability or martial-art list.
struct SkillEntryStruct {
  std::int32_t nReserved[5];
  std::int32_t nLearned;        // word 5: 1 once learned
  std::int32_t nLevel;          // word 6: 0 = learned, not yet levelled
  std::int32_t nPoints;         // word 7: progress in tenths
  std::int32_t nExpMultiplier;  // word 8: abilities only
  std::int32_t nReserved2[5];
};
static_assert(sizeof(SkillEntryStruct) == 56, "skill entry is 56 bytes");

constexpr int kRoleAbilityCount = 100;
constexpr int kRoleMartialArtCount = 300;
constexpr int kRoleStatusCount = 80;
constexpr int kRoleEquipSlots = 5;
constexpr int kRoleDrugSlots = 5;
constexpr int kRoleMasterSlots = 3;
constexpr int kRoleMapMarkers = 12;

// Seven stat words in this order: HP, MP, Power, IForce, Strong, Defend, Speed.
constexpr int kRoleStatWords = 7;
// The five attributes in this order: Power, IForce, Strong, Defend, Speed.
constexpr int kRoleAttributes = 5;

// A status record: word 0 non-zero while the status is on, words 4 and 5 its effect values;
// the battle owns the rest.
struct RoleStatusStruct {
  std::int32_t nWords[47];
};
static_assert(sizeof(RoleStatusStruct) == 188, "status record is 188 bytes");

// A map marker of the field: map id (0 free), x, y, a field word, kind, display handle.
struct RoleMapMarkerStruct {
  std::int32_t nWords[6];
};
static_assert(sizeof(RoleMapMarkerStruct) == 24, "map marker is 24 bytes");

struct RoleDataStruct {
  std::int32_t nFighterHeader[9];     // 0: word 1 fighter id, word 2 fighter kind (4 for roles)
  std::int32_t nRoleFlags;            // 36: bit 28 removed, 29 controlled, 30 reserve, 31 field command
  std::int32_t nReserved40;
  RoleStatusStruct Status[kRoleStatusCount];  // 44: record k is status id k + 1
  std::int32_t nReserved15084[32];
  std::int32_t nMaxHP;                // 15212: the maximum group
  std::int32_t nMaxMP;
  std::int32_t nMaxExtra;
  std::int32_t nBaseAttr[kRoleAttributes];
  std::int32_t nReserved15244;
  std::int32_t nLevel;                // 15248
  std::int32_t nSkillPoints;
  std::int32_t nExperience;
  std::int32_t nNextLevelExp;
  std::int32_t nReserved15264;
  std::int32_t nBattleWords15268[2];
  std::int32_t nReserved15276;
  std::int32_t nGrowthPoints;         // 15280
  std::int32_t nReserved15284[3];
  std::int32_t nMasterSlotCount;      // 15296: usable master slots 0..3
  std::int32_t nPetGrowthMax1;        // 15300
  std::int32_t nPetGrowthMax2;
  std::int32_t nBattleWord15308;
  std::int32_t nReserved15312[15];
  std::int32_t nHP;                   // 15372: the current group, 160 bytes after the maximum group
  std::int32_t nMP;
  std::int32_t nExtra;
  std::int32_t nAttr[kRoleAttributes];
  std::int32_t nReserved15404;
  std::int32_t nBattleWord15408;
  std::int32_t nFighterCategory;      // 15412
  std::int32_t nPetGrowth1;           // 15416
  std::int32_t nPetGrowth2;
  std::int32_t nReserved15424[2];
  SkillEntryStruct Abilities[kRoleAbilityCount];      // 15432: entry i is ability id i + 1
  SkillEntryStruct MartialArts[kRoleMartialArtCount]; // 21032: entry j is martial art id j + 1
  std::int32_t nReserved37832[5];
  ItemStackStruct Equipment[kRoleEquipSlots];  // 37852: Weapon, Head, Armor, Boot, Wear
  std::int32_t nEquipBonus[kRoleStatWords];    // 38552
  std::int32_t nEquippedAbility;               // 38580
  std::int32_t nMasterIds[kRoleMasterSlots];   // 38584
  std::int32_t nAbilityGrant[kRoleStatWords];  // 38596
  std::int32_t nMasterGrant[kRoleStatWords];   // 38624
  std::int32_t nDrugSlots[kRoleDrugSlots];     // 38652
  std::int32_t nDrugSlotCount;                 // 38672
  std::int32_t nArrayPosition;                 // 38676
  std::int32_t nDrugLevel;                     // 38680
  // The guard link: while on, the player entry nGuardEntry (1-based) takes nGuardShare percent
  // of this role's damage; either blocking flag of the guard's own role stops it guarding.
  std::int32_t bGuardLink;                     // 38684
  std::int32_t nGuardEntry;
  std::int32_t nGuardShare;
  std::int32_t bGuardBlocked[2];
  std::int32_t nReserved38704;
  std::int32_t nRoleFlagMask;                  // 38708
  std::int32_t nMapMarkerFlag;                 // 38712
  std::int32_t nFieldWord38716;
  std::int32_t nMarkerHandle;                  // 38720
  RoleMapMarkerStruct MapMarkers[kRoleMapMarkers];  // 38724
  std::int32_t nStudyLevelBonus;               // 39012
  std::int32_t nSoulItemId;                    // 39016
  std::int32_t nTempBonus[kRoleStatWords];     // 39020
  // The battle menu's words: the martial-art seal, two requirement words and a mode word read
  // against the art flags 0x1000, 0x2000 and 0x8000, and the two pattern overrides.
  std::int32_t nMartialArtSeal;                // 39048
  std::int32_t nArtRequirement[2];             // 39052
  std::int32_t nArtMode;                       // 39060
  std::int32_t ForcedPatternOn;                // 39064
  std::int32_t ForcedPattern;
  std::int32_t KindPatternOn;                  // 39072
  std::int32_t KindPattern;
  std::int32_t nReserved39080[2];
};
static_assert(sizeof(RoleDataStruct) == 39088, "role data block is 39088 bytes");
static_assert(offsetof(RoleDataStruct, nRoleFlags) == 36);
static_assert(offsetof(RoleDataStruct, Status) == 44);
static_assert(offsetof(RoleDataStruct, nMaxHP) == 15212);
static_assert(offsetof(RoleDataStruct, nBaseAttr) == 15224);
static_assert(offsetof(RoleDataStruct, nLevel) == 15248);
static_assert(offsetof(RoleDataStruct, nSkillPoints) == 15252);
static_assert(offsetof(RoleDataStruct, nExperience) == 15256);
static_assert(offsetof(RoleDataStruct, nNextLevelExp) == 15260);
static_assert(offsetof(RoleDataStruct, nGrowthPoints) == 15280);
static_assert(offsetof(RoleDataStruct, nMasterSlotCount) == 15296);
static_assert(offsetof(RoleDataStruct, nPetGrowthMax1) == 15300);
static_assert(offsetof(RoleDataStruct, nPetGrowthMax2) == 15304);
static_assert(offsetof(RoleDataStruct, nHP) == 15372);
static_assert(offsetof(RoleDataStruct, nAttr) == 15384);
static_assert(offsetof(RoleDataStruct, nFighterCategory) == 15412);
static_assert(offsetof(RoleDataStruct, nPetGrowth1) == 15416);
static_assert(offsetof(RoleDataStruct, nPetGrowth2) == 15420);
static_assert(offsetof(RoleDataStruct, Abilities) == 15432);
static_assert(offsetof(RoleDataStruct, MartialArts) == 21032);
static_assert(offsetof(RoleDataStruct, Equipment) == 37852);
static_assert(offsetof(RoleDataStruct, nEquipBonus) == 38552);
static_assert(offsetof(RoleDataStruct, nEquippedAbility) == 38580);
static_assert(offsetof(RoleDataStruct, nMasterIds) == 38584);
static_assert(offsetof(RoleDataStruct, nAbilityGrant) == 38596);
static_assert(offsetof(RoleDataStruct, nMasterGrant) == 38624);
static_assert(offsetof(RoleDataStruct, nDrugSlots) == 38652);
static_assert(offsetof(RoleDataStruct, nDrugSlotCount) == 38672);
static_assert(offsetof(RoleDataStruct, nArrayPosition) == 38676);
static_assert(offsetof(RoleDataStruct, nDrugLevel) == 38680);
static_assert(offsetof(RoleDataStruct, nRoleFlagMask) == 38708);
static_assert(offsetof(RoleDataStruct, nMapMarkerFlag) == 38712);
static_assert(offsetof(RoleDataStruct, MapMarkers) == 38724);
static_assert(offsetof(RoleDataStruct, nStudyLevelBonus) == 39012);
static_assert(offsetof(RoleDataStruct, nSoulItemId) == 39016);
static_assert(offsetof(RoleDataStruct, nTempBonus) == 39020);
// The current group lies 160 bytes after the maximum group, word for word.
static_assert(offsetof(RoleDataStruct, nHP) - offsetof(RoleDataStruct, nMaxHP) == 160);
