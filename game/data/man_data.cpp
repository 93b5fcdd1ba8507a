/*
 * Keeps the five character tables as whole loaded blocks, with typed pointers into them that the
 * lookups hand out without copying. Each load step checks the counts it read against the file size
 * before it stores them, so a lookup has to test only its own arguments. The two role set-ups join
 * the records in a fixed order: object defaults first, then starting items, money and skills, and
 * last the next-level experience, which depends on the abilities just granted. The object records
 * are the one table written after loading, because a map object's drawn variant is stored in its
 * own record.
 */
#include "game/data/man_data.h"

#include <algorithm>
#include <cstring>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/core/held_int.h"
#include "base/file/pack_file.h"
#include "game/core/all_design_file.h"
#include "game/data/data_table.h"

ManDataClass* g_pManDataClass = nullptr;

namespace {

constexpr DWORD kObjectRecordsAt = 4;
// The up-level and fight tables each carry a second count at offset 44, so their records begin one
// word after it, at 48.
constexpr DWORD kUpLevelRowsAt = 48;
constexpr DWORD kFightRecordsAt = 48;
// Records of the fight table's first section are only stepped over, so their size is needed to
// find where the second section begins.
constexpr int kFightFirstRecordSize = 16;
constexpr int kFighterKindRole = 4;
// Abilities of this effect kind scale the experience a role needs for its next level.
constexpr int kEffectKindNextLevelExp = 39;

// Word w of an object default record, counted from offset 20 (the variant words are 3..8).
std::int32_t ObjectWord(const ObjectDefaultDataStruct& record, int w) {
  std::int32_t v;
  // The variant words lie across unrelated named fields (word 3 is nDefaultImageID at 32, word 8
  // is nExperience at 52), so they are read by byte offset.
  std::memcpy(&v, reinterpret_cast<const BYTE*>(&record) + 20 + 4 * w, sizeof v);
  return v;
}

void CopyName(char (&to)[kManNameSize], const char (&from)[kManNameSize]) {
  std::memcpy(to, from, kManNameSize);
  // A name that fills its field still ends inside it.
  to[kManNameSize - 1] = '\0';
}

}  // namespace

// Integer division gives one more slot per 15 levels: level 1 gives 2, level 15 gives 3, and level
// 45 reaches the cap of 5. The lower bound matters only for negative levels, such as -45, where
// the sum would be -1.
int DrugSlotsOfLevel(std::int32_t nLevel) { return std::clamp(nLevel / 15 + 2, 0, kRoleDrugSlots); }

ManDataClass::ManDataClass() {
  try {
    InitManObjectDefaultInfoData();
    InitRoleDefaultData();
    InitUpLevelData();
    InitSkillTreeData();
    InitRoleFightDefaultData();
  } catch (...) {
    // Only a test's intercepted fatal report comes back here: give back what was loaded.
    Release();
    // C++ runs no destructor for an object whose constructor throws, so without the Release above
    // the blocks already loaded would leak.
    throw;
  }
}

ManDataClass::~ManDataClass() { Release(); }

// The typed pointers own nothing; they point into the blocks and must be cleared together with
// them. Zeroing the counts as well makes every lookup answer null, including the skill-tree
// search, which tests only its count.
void ManDataClass::Release() {
  ReleaseDataTable(m_pUpLevelBlock);
  m_pUpLevels = nullptr;
  m_nUpLevelRoles = m_nLevelCount = 0;
  ReleaseDataTable(m_pSkillTreeBlock);
  m_pSkillTreeIndex = nullptr;
  m_pSkillTrees = nullptr;
  m_nSkillTreeIndexCount = 0;
  ReleaseDataTable(m_pRoleBlock);
  m_pRoles = nullptr;
  m_nRoleCount = 0;
  ReleaseDataTable(m_pObjectBlock);
  m_pObjects = nullptr;
  m_nObjectCount = 0;
  ReleaseDataTable(m_pFightBlock);
  m_pFightRoles = nullptr;
  m_nFightRoleCount = 0;
}

void ManDataClass::InitManObjectDefaultInfoData() {
  // This table has no ID field: its count is the first word.
  DWORD size = 0;
  m_pObjectBlock = LoadPackFile(ObjectDefultDataFileName, kDataTableZipId, &size);
  if (!m_pObjectBlock) ExitGame(__FILE__, __LINE__, "InitManObjectDefaultInfoData()");
  // A file too short to hold the count word yields -1 instead of a read past its end, and the span
  // check below then handles it as a format error.
  const std::int32_t count = size >= kObjectRecordsAt ? ReadTableInt(m_pObjectBlock) : -1;
  if (!DataTableSpanFits(size, kObjectRecordsAt, count, sizeof(ObjectDefaultDataStruct)))
    DataTableFormatError(ObjectDefultDataFileName, __FILE__, __LINE__);
  m_nObjectCount = count;
  // This pointer is not const, unlike the other tables' pointers, because GetVariantManID and
  // RedrawVariant write into the records.
  m_pObjects = reinterpret_cast<ObjectDefaultDataStruct*>(m_pObjectBlock + kObjectRecordsAt);
}

void ManDataClass::InitRoleDefaultData() {
  DWORD size = 0;
  m_pRoleBlock = LoadDataTable(RoleDefaultFileName, RoleDefaultFileIdStr, RoleDefaultFileName, &size);
  const std::int32_t count = ReadTableInt(m_pRoleBlock + kDataTableCountOffset);
  if (!DataTableSpanFits(size, kDataTableDataOffset, count, sizeof(RoleDefaultDataStruct)))
    DataTableFormatError(RoleDefaultFileName, __FILE__, __LINE__);
  m_nRoleCount = count;
  m_pRoles = reinterpret_cast<const RoleDefaultDataStruct*>(m_pRoleBlock + kDataTableDataOffset);
}

void ManDataClass::InitUpLevelData() {
  DWORD size = 0;
  m_pUpLevelBlock = LoadDataTable(UpLevelFileName, UpLevelFileIdStr, "InitUpLevelData Error", &size);
  const std::int32_t roles = ReadTableInt(m_pUpLevelBlock + kDataTableCountOffset);
  // The second count is read only when the file reaches past it. Both signs are tested separately
  // below because two negative counts would multiply to a plausible positive one: -2 x -3 gives 6
  // rows.
  const std::int32_t levels = size >= kUpLevelRowsAt ? ReadTableInt(m_pUpLevelBlock + 44) : -1;
  // R x L in 64 bits: two 31-bit counts cannot wrap it.
  if (roles < 0 || levels < 0 ||
      !DataTableSpanFits(size, kUpLevelRowsAt, std::int64_t{roles} * levels, sizeof(UpLevelDataStruct)))
    DataTableFormatError(UpLevelFileName, __FILE__, __LINE__);
  m_nUpLevelRoles = roles;
  m_nLevelCount = levels;
  m_pUpLevels = reinterpret_cast<const UpLevelDataStruct*>(m_pUpLevelBlock + kUpLevelRowsAt);
}

void ManDataClass::InitSkillTreeData() {
  // No ID key: the ID text is not compared.
  DWORD size = 0;
  m_pSkillTreeBlock = LoadDataTable(PetGrowSkillFileName, nullptr, "InitSkillTreeData Error", &size);
  const std::int32_t count = ReadTableInt(m_pSkillTreeBlock + kDataTableCountOffset);
  if (!DataTableSpanFits(size, kDataTableDataOffset, count, sizeof(SkillTreeIndexStruct)))
    DataTableFormatError(PetGrowSkillFileName, __FILE__, __LINE__);
  // The node records follow the index directly, so their start depends on the index count. The
  // span check above has to pass first, or the subtraction from size in the next line could wrap.
  const DWORD recordsAt = kDataTableDataOffset + static_cast<DWORD>(count) * sizeof(SkillTreeIndexStruct);
  const std::int64_t records = (size - recordsAt) / sizeof(SkillTreeDataStruct);
  m_pSkillTreeIndex = reinterpret_cast<const SkillTreeIndexStruct*>(m_pSkillTreeBlock + kDataTableDataOffset);
  m_pSkillTrees = reinterpret_cast<const SkillTreeDataStruct*>(m_pSkillTreeBlock + recordsAt);
  // Every man's run of records lies among the records after the index.
  for (int i = 0; i < count; ++i)
    if (std::int64_t{m_pSkillTreeIndex[i].nFirst} + m_pSkillTreeIndex[i].nCount > records)
      DataTableFormatError(PetGrowSkillFileName, __FILE__, __LINE__);
  // The count is stored only after every run has been checked, which lets GetSkillTreeData add
  // nFirst without testing it again.
  m_nSkillTreeIndexCount = count;
}

void ManDataClass::InitRoleFightDefaultData() {
  DWORD size = 0;
  m_pFightBlock = LoadDataTable(RoleFightDefaultFileName, RoleFightDefaultFileIdStr, nullptr, &size);
  const std::int32_t first = ReadTableInt(m_pFightBlock + kDataTableCountOffset);
  const std::int32_t second = size >= kFightRecordsAt ? ReadTableInt(m_pFightBlock + 44) : -1;
  // Computed in 64 bits before the first count is checked. The conditions below run left to right,
  // so the first section must fit before this offset is used to test the second.
  const std::int64_t secondAt = kFightRecordsAt + std::int64_t{kFightFirstRecordSize} * first;
  if (second < 0 || !DataTableSpanFits(size, kFightRecordsAt, first, kFightFirstRecordSize) ||
      !DataTableSpanFits(size, secondAt, second, sizeof(RoleFightDefaultStruct)))
    DataTableFormatError(RoleFightDefaultFileName, __FILE__, __LINE__);
  m_nFightRoleCount = second;
  m_pFightRoles = reinterpret_cast<const RoleFightDefaultStruct*>(m_pFightBlock + secondAt);
}

const ObjectDefaultDataStruct* ManDataClass::GetObjectDefaultData(int nManId) const {
  return m_pObjects && nManId >= 1 && nManId <= m_nObjectCount ? m_pObjects + (nManId - 1) : nullptr;
}

const RoleDefaultDataStruct* ManDataClass::GetRoleDefaultData(int nManId) const {
  return m_pRoles && nManId >= 1 && nManId <= m_nRoleCount ? m_pRoles + (nManId - 1) : nullptr;
}

// Rows are stored role by role, each role taking m_nLevelCount consecutive rows. With 100 levels,
// role 2 at level 3 is row (2 - 1) x 100 + 3 - 1 = 102. Both limits are needed: a level of 101
// would otherwise read the next role's first row.
const UpLevelDataStruct* ManDataClass::GetUpLevelData(int nRoleId, int nLevel) const {
  if (!m_pUpLevels || nRoleId < 1 || nRoleId > m_nUpLevelRoles || nLevel < 1 || nLevel > m_nLevelCount) return nullptr;
  return m_pUpLevels + ((std::int64_t{nRoleId} - 1) * m_nLevelCount + nLevel - 1);
}

const SkillTreeIndexStruct* ManDataClass::GetSkillTreeIndex(int nManId) const {
  // The stored id is unsigned, so both sides are compared in 64 bits; a plain comparison would let
  // an id of 0xFFFFFFFF match -1.
  for (int i = 0; i < m_nSkillTreeIndexCount; ++i)
    if (std::int64_t{m_pSkillTreeIndex[i].nManId} == nManId) return m_pSkillTreeIndex + i;
  return nullptr;
}

const SkillTreeDataStruct* ManDataClass::GetSkillTreeData(int nManId) const {
  const SkillTreeIndexStruct* index = GetSkillTreeIndex(nManId);
  // An entry with no records may have nFirst equal to the total record count and still pass the
  // load check, so it must not be turned into a pointer.
  return index && index->nCount > 0 ? m_pSkillTrees + index->nFirst : nullptr;
}

const RoleFightDefaultStruct* ManDataClass::GetRoleFightDefaultData(int nFightId) const {
  return m_pFightRoles && nFightId >= 1 && nFightId <= m_nFightRoleCount ? m_pFightRoles + (nFightId - 1) : nullptr;
}

// The draw is made on the first call and written to the record at offset 56, so later calls give
// the same answer until RedrawVariant or a reload. With four non-zero words, a draw of 2 chooses
// word 5, which is the man id at offset 40.
int ManDataClass::GetVariantManID(int nManId) {
  if (!GetObjectDefaultData(nManId)) return 0;
  ObjectDefaultDataStruct& record = m_pObjects[nManId - 1];
  std::int32_t& chosen = record.nAttr[0];  // offset 56
  // A word outside 3..8 (a stored value, or a broken one) counts as not chosen.
  if (chosen < kObjectVariantFirstWord || chosen > kObjectVariantLastWord) {
    int variants = 0;
    for (int w = kObjectVariantFirstWord; w <= kObjectVariantLastWord; ++w) variants += ObjectWord(record, w) != 0;
    // The draw picks among the first words by position, as the data lays variants out.
    chosen = kObjectVariantFirstWord + GetRandom(variants);
  }
  return ObjectWord(record, chosen);
}

void ManDataClass::RedrawVariant(int nManId) {
  if (!GetObjectDefaultData(nManId)) return;
  ObjectDefaultDataStruct& record = m_pObjects[nManId - 1];
  int variants = 0;
  for (int w = kObjectVariantFirstWord; w <= kObjectVariantLastWord; ++w) variants += ObjectWord(record, w) != 0;
  // The old choice is overwritten without being excluded, so the same variant can come up again.
  record.nAttr[0] = kObjectVariantFirstWord + GetRandom(variants);
}

// Needs info.ManID to be set by the caller, since the up-level row is looked up with it. Current
// and maximum values are written together, so the role starts at full strength. bExtra is false
// for fight roles, whose nExtra and nMaxExtra are left as they were.
void ManDataClass::ApplyObjectDefaults(const ObjectDefaultDataStruct& object, const RoleSetupDataStruct& setup,
                                       bool bExtra) const {
  ManInfoStruct& info = *setup.pManInfo;
  RoleDataStruct& role = *setup.pRoleData;
  CopyName(info.Name, object.szName);
  info.InfoValueA = object.nInfoValueA;
  info.InfoValueB = object.nInfoValueB;
  info.InfoValueC = object.nInfoValueC;
  info.DefaultImageID = object.nDefaultImageID;
  role.nFighterHeader[2] = kFighterKindRole;
  role.nHP = role.nMaxHP = object.nMaxHP;
  role.nMP = role.nMaxMP = object.nMaxMP;
  if (bExtra) role.nExtra = role.nMaxExtra = object.nMaxExtra;
  role.nLevel = object.nLevel;
  role.nDrugSlotCount = DrugSlotsOfLevel(object.nLevel);
  role.nExperience = object.nExperience;
  for (int a = 0; a < kRoleAttributes; ++a) role.nAttr[a] = role.nBaseAttr[a] = object.nAttr[a];
  // Words 0 and 2 of the equipment list serve twice: as pet-growth values here and as item ids in
  // the loop below.
  role.nPetGrowth1 = role.nPetGrowthMax1 = object.nEquipItems[0];
  role.nPetGrowth2 = role.nPetGrowthMax2 = object.nEquipItems[2];
  for (int s = 0; s < kRoleEquipSlots; ++s) {
    role.Equipment[s].nItemId = object.nEquipItems[s];
    // A slot without an item keeps the count it already had; only a positive id sets it to 1.
    if (object.nEquipItems[s] > 0) role.Equipment[s].nCount = 1;
  }
  role.nDrugLevel = object.nDrugLevel;
  // The record holds no master-slot count: take the up-level row's, as the level-up does.
  const UpLevelDataStruct* row = GetUpLevelData(info.ManID, object.nLevel);
  role.nMasterSlotCount = row ? std::clamp(row->nMasterSlots, 0, kRoleMasterSlots) : 0;
}

// A null bag or money pointer skips just that part, and the skills are still granted. Each of the
// eight item pairs is handed to the bag as stored, without a test for an empty id.
void ManDataClass::GiveStartingGoods(const ItemCountPairStruct* pItems, std::int32_t nMoney,
                                     const SkillGrantStruct* pSkills, const RoleSetupDataStruct& setup) {
  if (setup.pBag) {
    for (int i = 0; i < kStartingItems; ++i) {
      ItemStackStruct stack{};
      stack.nItemId = pItems[i].nItemId;
      stack.nCount = pItems[i].nCount;
      ItemBagAddItem(setup.pBag, &stack);
    }
  }
  // No cap here (the party caps its money); the sum only saturates instead of wrapping.
  if (nMoney > 0 && setup.pMoney) *setup.pMoney = HeldToInt(std::int64_t{*setup.pMoney} + nMoney);
  if (g_pMartialArtTableClass)
    for (int i = 0; i < kStartingSkills; ++i)
      g_pMartialArtTableClass->GrantSkill(setup.pRoleData->Abilities, setup.pRoleData->MartialArts, pSkills[i]);
}

// Each missing record ends the work where it stands: without a role default the man still has his
// object values, and without an up-level row only the next-level experience and the flag mask stay
// unset.
void ManDataClass::SetupRoleData(const RoleSetupDataStruct& setup) const {
  if (!setup.pManInfo || !setup.pRoleData) return;
  const int manId = setup.pManInfo->ManID;
  const ObjectDefaultDataStruct* object = GetObjectDefaultData(manId);
  if (!object) return;
  ApplyObjectDefaults(*object, setup, true);
  const RoleDefaultDataStruct* defaults = GetRoleDefaultData(manId);
  if (!defaults) return;
  RoleDataStruct& role = *setup.pRoleData;
  role.nFighterHeader[1] = defaults->nFighterWord1;
  GiveStartingGoods(defaults->Items, defaults->nMoney, defaults->Skills, setup);
  if (const UpLevelDataStruct* row = GetUpLevelData(manId, role.nLevel)) {
    // Must follow GiveStartingGoods: a starting skill may be an ability that scales this step, and
    // it counts only once it is in role.Abilities.
    role.nNextLevelExp = GetNextLevelExp(row->nExpStep, role.Abilities);
    role.nRoleFlagMask = defaults->nRoleFlagMask;
  }
}

// A result of 0 does not mean an untouched role. Without an object record the man id has already
// been written, and without an up-level row everything but the next-level experience has been
// filled.
int ManDataClass::SetupFightRoleData(int nFightId, const RoleSetupDataStruct& setup) const {
  const RoleFightDefaultStruct* fight = GetRoleFightDefaultData(nFightId);
  if (!fight || !setup.pManInfo || !setup.pRoleData) return 0;
  ManInfoStruct& info = *setup.pManInfo;
  RoleDataStruct& role = *setup.pRoleData;
  CopyName(info.Name, fight->szName);
  info.ManID = fight->nManId;
  const ObjectDefaultDataStruct* object = GetObjectDefaultData(info.ManID);
  if (!object) return 0;
  ApplyObjectDefaults(*object, setup, false);
  role.nFighterHeader[1] = fight->nFighterWord1;
  // Replaces the count just derived from the object's level. Only the drug slots follow the fight
  // record's level; role.nLevel, and with it the up-level row below, stays the object record's.
  role.nDrugSlotCount = DrugSlotsOfLevel(fight->nLevel);
  GiveStartingGoods(fight->Items, fight->nMoney, fight->Skills, setup);
  const UpLevelDataStruct* row = GetUpLevelData(info.ManID, role.nLevel);
  if (!row) return 0;
  role.nNextLevelExp = GetNextLevelExp(row->nExpStep, role.Abilities);
  return 1;
}

// Percentages multiply one after another in id order, each result cut to a whole number: a step of
// 1000 with two abilities of 90 gives 900, then 810. The product is formed in 64 bits and held to
// the int range each time, so the final cast loses nothing.
std::int32_t ManDataClass::GetNextLevelExp(std::int32_t nStep, const SkillEntryStruct* pAbilities) {
  if (!pAbilities || !g_pMartialArtTableClass) return nStep;
  std::int64_t value = nStep;
  for (int id = 1; id <= kRoleAbilityCount; ++id) {
    const SkillEntryStruct& entry = pAbilities[id - 1];
    if (!entry.nLearned) continue;
    const AbilityLevelStruct* level = g_pMartialArtTableClass->GetAbilityData(id, entry.nLevel);
    // The factor is the level record's first effect parameter, a percentage (the entry's own
    // multiplier word is never set); 0 or less leaves the value alone.
    if (level && level->nEffectKind == kEffectKindNextLevelExp && level->nEffectParam[0] > 0)
      value = HeldToInt(value * level->nEffectParam[0] / 100);
  }
  return static_cast<std::int32_t>(value);
}
