// The role: flags, experience, stat changes, regeneration and the temporary bonus.
#include "game/data/role_man.h"

#include <algorithm>
#include <cstdint>

#include "base/core/clock.h"
#include "game/core/shell_globals.h"
#include "game/data/game_data_hooks.h"
#include "game/data/man_data.h"
#include "game/data/martial_art_table.h"

namespace {

// The statuses that a cure of every status clears.
constexpr int kListedStatuses[] = {3, 9, 11, 13, 15, 16, 17, 28, 43};

// The MP regeneration remainder in tenths: one for the whole game, not saved.
int g_nSharedMPRemainder = 0;

}  // namespace

RoleManClass::RoleManClass() : ManClass() {}

RoleManClass::RoleManClass(MapClass* pMap, PeopleClass* pScene) : ManClass(pMap, pScene) {}

// Stat index 0 is HP, 1 is MP and 2 onwards are the attributes, whose base value serves as the
// maximum; index 3 is nBaseAttr[1]. Bonus records and kRoleStatCaps use the same order. The index
// is not checked.
std::int32_t& RoleManClass::MaxStat(int s) {
  if (s == 0) return m_RoleData.nMaxHP;
  if (s == 1) return m_RoleData.nMaxMP;
  return m_RoleData.nBaseAttr[s - 2];
}

std::int32_t& RoleManClass::CurStat(int s) {
  if (s == 0) return m_RoleData.nHP;
  if (s == 1) return m_RoleData.nMP;
  return m_RoleData.nAttr[s - 2];
}

// Returns the amount really added, so that it can be taken off again exactly. With a cap of 999, a
// maximum of 990 and a = 20, both values rise by 9 and 9 is returned. A maximum already above its
// cap gives a negative amount.
int RoleManClass::CappedAdd(int s, int a) {
  std::int32_t& v = MaxStat(s);
  const std::int64_t added = std::int64_t{v} + a > kRoleStatCaps[s] ? std::int64_t{kRoleStatCaps[s]} - v : a;
  v = Clamp32(std::int64_t{v} + added, INT32_MIN, INT32_MAX);
  CurStat(s) = Clamp32(std::int64_t{CurStat(s)} + added, INT32_MIN, INT32_MAX);
  return static_cast<int>(added);
}

void RoleManClass::RemoveRecorded(std::int32_t* pnRecord) {
  for (int s = 0; s < kRoleStatWords; ++s) {
    MaxStat(s) = Clamp32(std::int64_t{MaxStat(s)} - pnRecord[s], 0, INT32_MAX);
    CurStat(s) = Clamp32(std::int64_t{CurStat(s)} - pnRecord[s], 0, INT32_MAX);
    // Zeroing the record makes a second removal harmless: it subtracts nothing.
    pnRecord[s] = 0;
  }
}

// A removed role fails for every kind. Otherwise kind 0 accepts any state, 1 asks for a role and 2
// for a follower; other kinds are refused.
bool RoleManClass::CheckInTeam(int nKind) const {
  if (Flags() & kRoleFlagRemoved) return false;
  switch (nKind) {
    case 0: return true;
    case 1: return IsState(kManStateRole) != 0;
    case 2: return IsState(kManStateFollower) != 0;
    default: return false;
  }
}

bool RoleManClass::IsDead() const {
  // While this debug flag is set, no role counts as dead, even at 0 HP.
  if (g_DebugFlags & kDebugInvincible) return false;
  return m_RoleData.nHP < 1;
}

void RoleManClass::AddExperience(int n) {
  // Summed in 64 bits and then clamped, so a large gain stops at the limit and does not wrap to a
  // negative value.
  m_RoleData.nExperience = Clamp32(std::int64_t{m_RoleData.nExperience} + n, INT32_MIN, INT32_MAX);
}

void RoleManClass::AddSkillPoints(int n) {
  m_RoleData.nSkillPoints = Clamp32(std::int64_t{m_RoleData.nSkillPoints} + n, INT32_MIN, INT32_MAX);
}

bool RoleManClass::CanLevelUp() {
  if (Flags() & kRoleFlagRemoved) return false;
  const int top = g_pManDataClass ? g_pManDataClass->GetMaxLevel() : 0;
  if (m_RoleData.nLevel >= top) {
    // More than a query: at the top level, surplus experience is cut back to the requirement, so
    // 5200 against 5000 becomes 5000. Without the man data the top is 0, and any level from 0 up
    // is treated as the top.
    if (m_RoleData.nExperience >= m_RoleData.nNextLevelExp) m_RoleData.nExperience = m_RoleData.nNextLevelExp;
    return false;
  }
  return m_RoleData.nExperience >= m_RoleData.nNextLevelExp;
}

void RoleManClass::RestoreHPMP() {
  m_RoleData.nHP = m_RoleData.nMaxHP;
  m_RoleData.nMP = m_RoleData.nMaxMP;
}

void RoleManClass::ClearStatuses() {
  if (!g_GameDataHooks.pfnFightClearStatus) return;
  for (int id : kListedStatuses) g_GameDataHooks.pfnFightClearStatus(&m_RoleData, id);
}

// Kind 4 is HP, 5 is MP, 6 is the extra value and 9 to 13 are the attributes; other kinds change
// nothing. CompareStat numbers its kinds differently, so the two must not be mixed.
void RoleManClass::ChangeStat(int nKind, int nDelta, bool bAlsoMaximum) {
  std::int32_t* max = nullptr;
  std::int32_t* cur = nullptr;
  int low = 0;
  int cap = 0;
  if (nKind == 4) {
    max = &m_RoleData.nMaxHP, cur = &m_RoleData.nHP, low = 1, cap = kRoleMaxHP;
  } else if (nKind == 5) {
    max = &m_RoleData.nMaxMP, cur = &m_RoleData.nMP, cap = kRoleMaxMP;
  } else if (nKind == 6) {
    max = &m_RoleData.nMaxExtra, cur = &m_RoleData.nExtra, cap = kRoleMaxExtra;
  } else if (nKind >= 9 && nKind <= 13) {
    max = &m_RoleData.nBaseAttr[nKind - 9], cur = &m_RoleData.nAttr[nKind - 9], cap = kRoleMaxAttribute;
  } else {
    return;
  }
  // The maximum moves first to make room for the current value: 95 of 100 HP plus 20 becomes 115
  // of 120, while without this step it stops at 100.
  if (bAlsoMaximum) *max = Clamp32(std::int64_t{*max} + nDelta, low, cap);
  // The floor first, then the maximum and the cap: HP never falls below 1 here.
  std::int64_t v = std::max<std::int64_t>(std::int64_t{*cur} + nDelta, low);
  v = std::min<std::int64_t>(v, *max);
  *cur = static_cast<std::int32_t>(std::min<std::int64_t>(v, cap));
}

bool RoleManClass::CompareStat(int nKind, int nValue) const {
  const RoleDataStruct& r = m_RoleData;
  // Attributes are compared by their base value, not the current one.
  if (nKind >= 0 && nKind <= 4) return r.nBaseAttr[nKind] >= nValue;
  switch (nKind) {
    // This case is strict, unlike the others: a level of 3 does not pass against a value of 3.
    case 5: return GetAbilityMaxLevel(8) > nValue;
    case 6: return r.nLevel >= nValue;
    case 7: return r.nHP >= nValue;
    case 8: return r.nMaxHP >= nValue;
    case 9: return r.nMP >= nValue;
    case 10: return r.nMaxMP >= nValue;
    default: return false;
  }
}

void RoleManClass::RegenerateHPMP() {
  RoleDataStruct& r = m_RoleData;
  if (r.nHP < r.nMaxHP) r.nHP = Clamp32(std::int64_t{r.nHP} + GetAbilityEffect6(), INT32_MIN, r.nMaxHP);
  if (r.nMP < r.nMaxMP) {
    // The ability effect is in tenths of a point: 25 with 7 left over makes 32, which gives 3 MP
    // and leaves 2. Because the remainder is shared, tenths left by one role count for the next
    // one that regenerates; a role with full MP does not touch it.
    const std::int64_t t = std::int64_t{GetAbilityEffect14()} + g_nSharedMPRemainder;
    g_nSharedMPRemainder = static_cast<int>(t % 10);
    r.nMP = Clamp32(r.nMP + t / 10, INT32_MIN, r.nMaxMP);
  }
}

int RoleManClass::GetSharedMPRemainder() { return g_nSharedMPRemainder; }

void RoleManClass::ResetSharedMPRemainder() { g_nSharedMPRemainder = 0; }

void RoleManClass::ApplyTemporaryBonus(int nHP, int nMP, int nPower, int nIForce, int nStrong, int nDefend,
                                       int nSpeed) {
  std::int32_t* record = m_RoleData.nTempBonus;
  // Any non-zero word means a bonus is still in force, and a new one is then ignored, so bonuses
  // do not stack.
  if (std::any_of(record, record + kRoleStatWords, [](std::int32_t v) { return v != 0; })) return;
  // The order has to match the stat index of MaxStat and CurStat. What gets recorded is the capped
  // amount, so a bonus of 50 with room for 30 is later removed as 30.
  const int values[kRoleStatWords] = {nHP, nMP, nPower, nIForce, nStrong, nDefend, nSpeed};
  for (int s = 0; s < kRoleStatWords; ++s)
    record[s] = Clamp32(std::int64_t{record[s]} + CappedAdd(s, values[s]), INT32_MIN, INT32_MAX);
}

void RoleManClass::RemoveTemporaryBonus() { RemoveRecorded(m_RoleData.nTempBonus); }

// Sums the steps of the levels already passed, so level 4 adds rows 1 to 3 and level 1 gives 0.
// The experience gathered within the present level is not included, and a missing row ends the sum
// early.
int RoleManClass::GetTotalExperience() const {
  if (!g_pManDataClass) return 0;
  std::int64_t total = 0;
  for (int level = 1; level < m_RoleData.nLevel; ++level) {
    const UpLevelDataStruct* row = g_pManDataClass->GetUpLevelData(GetManID(), level);
    if (!row) break;
    total += row->nExpStep;
  }
  return Clamp32(total, INT32_MIN, INT32_MAX);
}

void RoleManClass::RaiseRandomAttribute(int n) {
  const int a = GetRandom(kRoleAttributes);
  const std::int32_t before = m_RoleData.nBaseAttr[a];
  m_RoleData.nBaseAttr[a] = Clamp32(std::int64_t{before} + n, INT32_MIN, kRoleMaxAttribute);
  m_RoleData.nAttr[a] = Clamp32(std::int64_t{m_RoleData.nAttr[a]} + n, INT32_MIN, kRoleMaxAttribute);
  // The first two words of the record are HP and MP, hence the offset. The gain is booked as the
  // real change of the base value: 995 plus 10 under a cap of 999 records 4.
  m_RoleData.nEquipBonus[2 + a] =
      Clamp32(std::int64_t{m_RoleData.nEquipBonus[2 + a]} + m_RoleData.nBaseAttr[a] - before, INT32_MIN, INT32_MAX);
}

bool RoleManClass::IsPetWithStatus(DWORD dwStatus) const {
  // The whole status word must be equal; a pet with further bits set does not match.
  return IsState(kManStateFollower) && m_StatusFlag == dwStatus;
}
