// The role's levels by the up-level table, its experience requirement, and pets.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "game/data/game_data_hooks.h"
#include "game/data/man_data.h"
#include "game/data/role_man.h"

namespace {

// Moves roles and pets between levels by reading rows of the up-level table, either as a
// difference added to the present stats or as a full replacement. AddLevels takes the first way
// and keeps whatever bonuses the stats hold; ChangePetType and SetPetLevel take the second through
// ResetStatsFromRow, which has to count equipment and granted bonuses again. The man id selects
// the table's rows, so a pet's id must be set before its row is applied.
constexpr int kBasePetIds[] = {21, 23, 25, 27, 29};

// Takes a 64-bit level so that callers can pass a sum such as level + n without overflow. Levels
// below 1, levels too large for an int and a missing table give null.
const UpLevelDataStruct* Row(int nRoleType, std::int64_t nLevel) {
  if (!g_pManDataClass || nLevel < 1 || nLevel > INT32_MAX) return nullptr;
  return g_pManDataClass->GetUpLevelData(nRoleType, static_cast<int>(nLevel));
}

}  // namespace

void RoleManClass::AddLevels(int n, bool bGiveGrowth) {
  if (n <= 0) return;
  RoleDataStruct& r = m_RoleData;
  const int type = GetManID();
  const std::int64_t level = r.nLevel;
  // One growth row more than the levels gained, up to the first missing row.
  if (bGiveGrowth)
    for (std::int64_t l = level + 1; l <= level + n + 1; ++l) {
      // From level 5 with n = 2 this adds the growth of rows 6, 7 and 8. The points are added even
      // if the level itself cannot rise below.
      const UpLevelDataStruct* row = Row(type, l);
      if (!row) break;
      r.nGrowthPoints = Clamp32(std::int64_t{r.nGrowthPoints} + row->nGrowthPoints);
    }
  const UpLevelDataStruct* from = Row(type, level);
  const int top = g_pManDataClass ? g_pManDataClass->GetMaxLevel() : 0;
  // The target stops at the top level: level 98 plus 5 with a top of 99 uses row 99. If either row
  // is missing, stats and level stay unchanged.
  const UpLevelDataStruct* to = from ? Row(type, std::min<std::int64_t>(level + n, top)) : nullptr;
  if (to) {
    // The same difference goes to maximum and current value, so damage taken and bonuses held are
    // kept: 60 of 100 HP with a difference of 20 becomes 80 of 120.
    auto raise = [](std::int32_t& max, std::int32_t& cur, std::int64_t d) {
      max = Clamp32(max + d);
      cur = Clamp32(cur + d);
    };
    raise(r.nMaxHP, r.nHP, std::int64_t{to->nMaxHP} - from->nMaxHP);
    raise(r.nMaxMP, r.nMP, std::int64_t{to->nMaxMP} - from->nMaxMP);
    for (int a = 0; a < kRoleAttributes; ++a) raise(r.nBaseAttr[a], r.nAttr[a], std::int64_t{to->nAttr[a]} - from->nAttr[a]);
    r.nNextLevelExp = GetNextLevelExp(to->nExpStep);
    r.nLevel = static_cast<std::int32_t>(std::min<std::int64_t>(level + n, top));
  }
  // HP and MP within their caps; the attributes are not capped here.
  r.nMaxHP = std::min(r.nMaxHP, kRoleMaxHP);
  r.nHP = std::min(r.nHP, kRoleMaxHP);
  r.nMaxMP = std::min(r.nMaxMP, kRoleMaxMP);
  r.nMP = std::min(r.nMP, kRoleMaxMP);
}

// The role's abilities go into the calculation along with the row's step, so the result has to be
// stored again when the level changes.
std::int32_t RoleManClass::GetNextLevelExp(std::int32_t nStep) const {
  return ManDataClass::GetNextLevelExp(nStep, m_RoleData.Abilities);
}

void RoleManClass::ResetStatsFromRow(const UpLevelDataStruct& row) {
  // Maximum and current value are both set, so the role also comes out with full HP and MP.
  m_RoleData.nMaxHP = m_RoleData.nHP = row.nMaxHP;
  m_RoleData.nMaxMP = m_RoleData.nMP = row.nMaxMP;
  for (int a = 0; a < kRoleAttributes; ++a) m_RoleData.nBaseAttr[a] = m_RoleData.nAttr[a] = row.nAttr[a];
  // The stats now hold neither equipment nor granted bonuses: count them all again once, so
  // that the sums and records match what the stats hold.
  ClearEquipmentRecord();
  std::fill(std::begin(m_RoleData.nAbilityGrant), std::end(m_RoleData.nAbilityGrant), 0);
  std::fill(std::begin(m_RoleData.nMasterGrant), std::end(m_RoleData.nMasterGrant), 0);
  RebuildEquipmentBonus();
  SetEquippedAbility(m_RoleData.nEquippedAbility);
  ApplyMasters();
}

// An id outside the pet range or without default data changes nothing. The level is kept, and the
// stats are taken from the new pet's row for that level.
void RoleManClass::ChangePetType(int nPetId) {
  if (nPetId < kFirstPetManId || nPetId > kLastPetManId || !g_pManDataClass) return;
  const ObjectDefaultDataStruct* object = g_pManDataClass->GetObjectDefaultData(nPetId);
  if (!object) return;
  m_ManInfo.ManID = nPetId;
  m_ManInfo.InfoValueC = object->nInfoValueC;
  // Without a row for the level the stats stay as they are, with what they already count.
  if (const UpLevelDataStruct* row = Row(nPetId, m_RoleData.nLevel)) ResetStatsFromRow(*row);
  m_SceneStamp = g_GameDataHooks.pfnGetDrawSurfaceMode ? g_GameDataHooks.pfnGetDrawSurfaceMode(m_pScene) : 0;
  m_KindFlag = kManRoleKindBits;
  m_RunMode = 1;
  // This state is what GetBasePetIndex, AddPetLevels and SetPetLevel test before they act.
  m_ManInfo.State = kManStateFollower;
}

int RoleManClass::GetBasePetIndex() const {
  if (!IsState(kManStateFollower)) return 0;
  // The answer counts from 1 so that 0 can mean no base pet: id 25 gives 3.
  for (int i = 0; i < static_cast<int>(std::size(kBasePetIds)); ++i)
    if (GetManID() == kBasePetIds[i]) return i + 1;
  return 0;
}

void RoleManClass::AddPetLevels(int n, bool bGiveGrowth) {
  if (IsState(kManStateFollower)) AddLevels(n, bGiveGrowth);
}

// Can only raise: going from 7 to 10 adds three levels without growth points, and a lower or equal
// target is ignored.
void RoleManClass::RaiseToLevel(int nLevel) {
  if (nLevel > m_RoleData.nLevel) AddLevels(Clamp32(std::int64_t{nLevel} - m_RoleData.nLevel), false);
}

void RoleManClass::SetPetLevel(int nLevel) {
  if (!IsState(kManStateFollower)) return;
  const UpLevelDataStruct* row = Row(GetManID(), nLevel);
  if (!row) return;
  m_RoleData.nLevel = nLevel;
  // Unlike RaiseToLevel, this may also lower the level, since the stats are replaced and not added
  // to.
  ResetStatsFromRow(*row);
  m_RoleData.nNextLevelExp = GetNextLevelExp(row->nExpStep);
  // The row's stats hold no ability level bonuses, so those of the learned abilities are added
  // back. This has to follow the reset, which would overwrite them.
  for (int id = 1; id <= kRoleAbilityCount; ++id) {
    const SkillEntryStruct& entry = m_RoleData.Abilities[id - 1];
    if (entry.nLearned && entry.nLevel > 0) AddLevelBonus(id, entry.nLevel);
  }
}
