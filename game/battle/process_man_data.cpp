/*
 * Applies, tests and removes status effects kept as word records inside a role, at index id minus
 * one. A request passes CanApplyStatus, which checks definition, kind and resistance, and reaches
 * ApplyStatus, which fills the record and changes the current attributes at once. The amount
 * really applied is stored in the record, so RecomputeAttributes can rebuild the attributes from
 * the base values, and ClearStatus only has to wipe a record and recompute. An attribute change
 * that no active record accounts for is lost at the next recompute.
 */
#include "game/battle/process_man_data.h"

#include <algorithm>
#include <cstdlib>
#include <climits>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "base/core/clock.h"
#include "game/battle/fight_area_data.h"

ProcessManData* g_pProcessManData = nullptr;

// The two lists share no id. Status 1, among others, is in neither, so the list-based clears leave
// it in place.
const int kCurableStatuses[kCurableStatusCount] = {3, 9, 11, 13, 15, 16, 17, 28, 43};
const int kOtherStatuses[kOtherStatusCount] = {2,  4,  5,  6,  7,  8,  10, 12, 14, 18, 19, 20, 21,
                                               22, 23, 24, 25, 26, 27, 29, 30, 31, 32, 33, 34, 35,
                                               36, 37, 38, 39, 40, 41, 42, 44, 67, 68, 69, 71};

namespace {

constexpr int kLastStatus = 80;
constexpr int kLastRecomputedStatus = 72;
constexpr int kAttrStrength = 2;
constexpr int kAttrDefence = 3;
constexpr int kAttrSpeed = 4;
constexpr std::int32_t kAttributeCap = 999;

const StatusDataStruct* StatusDefinition(int id) {
  // Null also while the table pointer is null: CanApplyStatus then refuses and the clears do
  // nothing.
  return g_pMartialArtTableClass && id >= 1 && id <= kLastStatus ? g_pMartialArtTableClass->GetStatusData(id) : nullptr;
}

// Receiving kinds 0..4 of the definition's flag word.
constexpr std::uint32_t kKindFlags[5] = {0x800, 0x2000, 0x4000, 0x8000, 0x1000};

bool InList(const int* pList, int nCount, int id) { return std::find(pList, pList + nCount, id) != pList + nCount; }

// base x percent / 100, truncated, for the attribute changes (64-bit: no overflow).
std::int64_t PercentOf(std::int32_t base, std::int32_t percent) { return std::int64_t{base} * percent / 100; }

// A raise cut so that the attribute stays at most 999, or a cut so that it stays at least 0.
std::int32_t RaiseUpTo(std::int64_t raise, std::int32_t attr) {
  // An attribute already above 999 gives a negative result, which brings it down to 999.
  return static_cast<std::int32_t>(std::min<std::int64_t>(raise, std::int64_t{kAttributeCap} - attr));
}
std::int32_t LowerDownTo(std::int64_t cut, std::int32_t attr) {
  // The cut comes in positive and goes out negative, ready to be added: 60 gives -60, or -40 when
  // the attribute is only 40.
  return static_cast<std::int32_t>(std::max<std::int64_t>(-cut, -std::int64_t{attr}));
}

std::int32_t Abs(std::int32_t v) { return static_cast<std::int32_t>(std::min<std::int64_t>(std::llabs(v), INT32_MAX)); }

}  // namespace

// The pointer leads into the role itself; writing a value through it changes no attribute until
// the next recompute.
RoleStatusStruct* ProcessManData::GetStatusRecord(RoleDataStruct* pRole, int id) const {
  if (!pRole || id < 1 || id > kLastStatus) return nullptr;
  RoleStatusStruct& r = pRole->Status[id - 1];
  return r.nWords[kStatusWordActive] ? &r : nullptr;
}

int ProcessManData::HasStatus(const RoleDataStruct* pRole, int id) const {
  if (!pRole || id < 1 || id > kLastStatus) return 0;
  return pRole->Status[id - 1].nWords[kStatusWordActive];
}

int ProcessManData::HasAnyStatus(const RoleDataStruct* pRole) const {
  if (!pRole) return 0;
  for (int id = 1; id <= kLastStatus; ++id)
    if (HasStatus(pRole, id)) return 1;
  return 0;
}

int ProcessManData::HasAnyListedStatus(const RoleDataStruct* pRole, int nWhich) const {
  const int* list = nWhich == 0 ? kCurableStatuses : kOtherStatuses;
  const int count = nWhich == 0 ? kCurableStatusCount : kOtherStatusCount;
  for (int i = 0; i < count; ++i)
    if (HasStatus(pRole, list[i])) return 1;
  return 0;
}

int ProcessManData::HasStatusInList(const RoleDataStruct* pRole, int id, int nWhich) const {
  const bool listed = nWhich == 0 ? InList(kCurableStatuses, kCurableStatusCount, id)
                                  : InList(kOtherStatuses, kOtherStatusCount, id);
  return listed && HasStatus(pRole, id) ? 1 : 0;
}

const StatusDataStruct* ProcessManData::GetStatusDefinition(const RoleDataStruct* pRole, int id) const {
  return HasStatus(pRole, id) ? StatusDefinition(id) : nullptr;
}

void ProcessManData::ClearStatus(RoleDataStruct* pRole, int id) {
  if (!pRole || !StatusDefinition(id)) return;
  // The wipe must come before the recompute, which would otherwise still add this record's change.
  std::memset(&pRole->Status[id - 1], 0, sizeof(RoleStatusStruct));
  RecomputeAttributes(pRole);
}

void ProcessManData::ClearListedStatus(RoleDataStruct* pRole) {
  for (int id : kCurableStatuses) ClearStatus(pRole, id);
}

void ProcessManData::ClearOtherStatuses(RoleDataStruct* pRole) {
  for (int id : kOtherStatuses) ClearStatus(pRole, id);
}

void ProcessManData::ClearAllStatus(RoleDataStruct* pRole) {
  for (int id = 1; id <= kLastStatus; ++id) ClearStatus(pRole, id);
}

void ProcessManData::RecomputeAttributes(RoleDataStruct* pRole) {
  if (!pRole) return;
  // Starting from the base copy lets repeated calls give the same result instead of adding the
  // changes twice.
  std::memcpy(pRole->nAttr, pRole->nBaseAttr, sizeof pRole->nAttr);
  for (int id = 1; id <= kLastRecomputedStatus; ++id) {
    const std::int32_t* w = pRole->Status[id - 1].nWords;
    if (!w[kStatusWordActive]) continue;
    // The stored amounts carry their sign, so adding serves raises and cuts alike. Status 36
    // stores a value too but has no part in the speed.
    if (id == 2 || id == 3 || id == 35) pRole->nAttr[kAttrSpeed] += w[kStatusWordValue];
    if (id == 43) {
      pRole->nAttr[kAttrDefence] += w[kStatusWordValue];
      pRole->nAttr[kAttrStrength] += w[kStatusWordValue + 1];
    }
  }
}

int ProcessManData::CanApplyStatus(RoleDataStruct* pRole, const StatusRequestStruct* pRequest) {
  if (!pRole || !pRequest) return 0;
  const int s = pRequest->nStatusId;
  const StatusDataStruct* def = StatusDefinition(s);
  if (!def) return 0;
  const int kind = pRole->nFighterHeader[2];
  // A kind from 0 to 4 needs its flag in the definition; another kind value skips this test.
  if (kind >= 0 && kind <= 4 && !(def->dwFlags & kKindFlags[kind])) return 0;
  const KindRecordStruct* kindRecord =
      g_pFightAreaDataClass ? g_pFightAreaDataClass->GetKindRecord(pRole->nFighterHeader[1]) : nullptr;
  // A resistance of 30 refuses the status when the roll is 30 or less; a resistance of 0 is passed
  // over without a roll.
  if (kindRecord)
    for (int i = 0; i < 9; ++i)
      if (kKindResistStatus[i] == s && kindRecord->nResist[i] != 0 && GetRandomPercent() <= kindRecord->nResist[i])
        return 0;
  return ApplyStatus(pRole, pRequest, s);
}

int ProcessManData::ApplyStatus(RoleDataStruct* pRole, const StatusRequestStruct* pRequest, int s) {
  if (!pRole || !pRequest || s < 1 || s > kLastStatus) return 0;
  std::int32_t* w = pRole->Status[s - 1].nWords;
  if (w[kStatusWordActive] && !(w[kStatusWordFlags] & kStatusFlagRenewable)) return 0;
  const StatusRequestStruct& p = *pRequest;
  // Wiping an active record needs no recompute here: the statuses that change attributes (2, 3,
  // 35, 43) do not get the renewable flag, so an active one was refused above. With the active
  // word at 0, recomputes triggered by clearOthers skip this record.
  std::memset(w, 0, sizeof(RoleStatusStruct));
  w[kStatusWordSource] = p.nSource;
  w[kStatusWordId] = s;
  std::int32_t* attr = pRole->nAttr;
  const std::int32_t* base = pRole->nBaseAttr;
  std::int32_t& value = w[kStatusWordValue];
  std::int32_t flags = 0;
  // Clears the listed statuses other than s (s's own record was cleared above).
  auto clearOthers = [&](std::initializer_list<int> ids) {
    for (int id : ids)
      if (id != s) ClearStatus(pRole, id);
  };

  switch (s) {
    case 1:
      // The fallen state lasts until removed whatever the request says.
      w[kStatusWordActive] = 1;
      w[kStatusWordDuration] = -1;
      pRole->nHP = 0;
      // Leaves before the shared tail, which would replace the duration with the request's.
      return 1;
    case 2:
      // With base speed 200 and a value of 50 the raise is 100, but only 49 when the current speed
      // is 950; the 49 is stored for later recomputes.
      value = RaiseUpTo(PercentOf(base[kAttrSpeed], p.nValue), attr[kAttrSpeed]);
      attr[kAttrSpeed] += value;
      flags = kStatusFlagExtraTurn;
      break;
    case 3:
      value = LowerDownTo(PercentOf(base[kAttrSpeed], p.nValue), attr[kAttrSpeed]);
      attr[kAttrSpeed] += value;
      flags = kStatusFlagExtraTurn;
      break;
    case 4: case 5: case 6: case 7: case 8:
      value = p.nValue;
      // The packed number holds two values, its sign dropped: 12034 gives 12 here and 34 below.
      w[5] = Abs(p.nPacked) / 1000;
      w[6] = Abs(p.nPacked) % 1000;
      flags = kStatusFlagRenewable | kStatusFlagHalfTurns;
      break;
    case 9: case 23: case 24: case 25:
    case 32: case 34: case 37: case 42: case 71:
      value = p.nValue;
      flags = kStatusFlagExtraTurn;
      break;
    case 10: case 12: case 15:
      // 100 is the floor here, so 80 becomes 100; statuses 11, 13 and 14 take it as the ceiling.
      value = std::max(p.nValue, 100);
      flags = kStatusFlagRenewable | kStatusFlagExtraTurn;
      break;
    case 11: case 13: case 14:
      value = std::min(p.nValue, 100);
      flags = kStatusFlagRenewable | kStatusFlagExtraTurn;
      break;
    case 16: case 19: case 20: case 21: case 22: case 28: case 70:
      flags = kStatusFlagExtraTurn;
      break;
    case 17: case 44: case 59: case 60: case 61:
      flags = kStatusFlagHalfTurns;
      break;
    case 18:
      value = p.nValue;
      flags = kStatusFlagRenewable | kStatusFlagExtraTurn;
      break;
    case 26: case 27:
      value = std::max(p.nValue, 100);
      flags = kStatusFlagExtraTurn;
      break;
    case 29: clearOthers({30}); break;
    case 30: clearOthers({29}); break;
    case 31:
      value = p.nValue;
      flags = kStatusFlagHalfTurns;
      break;
    case 33:
      value = p.nValue;
      w[9] = p.nExtra;
      flags = kStatusFlagExtraTurn;
      break;
    case 35:
      // Must run before the speed change: clearing 36 rebuilds the attributes from base, and since
      // this record is not active yet, an amount already added would be dropped.
      clearOthers({36});
      value = RaiseUpTo(p.nValue, attr[kAttrSpeed]);
      attr[kAttrSpeed] += value;
      flags = kStatusFlagExtraTurn;
      break;
    case 36:
      clearOthers({35});
      value = p.nValue;
      flags = kStatusFlagExtraTurn;
      break;
    case 38: case 39: case 40: case 41: case 67:
      clearOthers({38, 39, 40, 41, 67});
      value = p.nValue;
      flags = kStatusFlagExtraTurn;
      break;
    case 43: {
      std::int32_t defence, strength;
      // From 100 up the value is a raise, below it a cut, both in percent of base: with base
      // defence 200, 120 adds 240 and 30 takes away 60, before the limits apply.
      if (p.nValue >= 100) {
        defence = RaiseUpTo(PercentOf(base[kAttrDefence], p.nValue), attr[kAttrDefence]);
        strength = RaiseUpTo(PercentOf(base[kAttrStrength], p.nValue), attr[kAttrStrength]);
      } else {
        defence = LowerDownTo(PercentOf(base[kAttrDefence], p.nValue), attr[kAttrDefence]);
        strength = LowerDownTo(PercentOf(base[kAttrStrength], p.nValue), attr[kAttrStrength]);
      }
      // RecomputeAttributes reads defence from this word and strength from the next, so the order
      // must match.
      w[4] = defence;
      w[5] = strength;
      attr[kAttrDefence] += defence;
      attr[kAttrStrength] += strength;
      flags = kStatusFlagHalfTurns;
      break;
    }
    case 55: case 56: case 57: case 58: case 66:
      clearOthers({66, 55, 56, 57});
      value = p.nValue;
      w[5] = p.nExtra;
      // 1234 splits into 12 and 34; the divisor is 100, not the 1000 of statuses 4 to 8.
      w[6] = Abs(p.nPacked) / 100;
      w[7] = Abs(p.nPacked) % 100;
      flags = kStatusFlagHalfTurns;
      break;
    case 68:
      w[4] = p.nValue;
      w[5] = p.nPacked;
      flags = kStatusFlagExtraTurn;
      break;
    case 69:
      w[4] = p.nValue;
      w[6] = p.nPacked;
      flags = kStatusFlagExtraTurn;
      break;
    default:
      if (s >= 72) return 0;  // not applicable: the record stays cleared
      break;  // 45..54, 62..65: nothing stored
  }

  w[kStatusWordFlags] = flags;
  // A duration of 3 is stored as 6 in half turns, as 4 with the extra turn, otherwise as 3. The
  // until-removed mark -1 must pass unscaled: doubled it would be -2, with one added 0.
  const std::int32_t d = p.nDuration;
  if (flags & kStatusFlagHalfTurns)
    w[kStatusWordDuration] = d == -1 ? -1 : static_cast<std::int32_t>(std::int64_t{d} * 2);
  else if (flags & kStatusFlagExtraTurn)
    w[kStatusWordDuration] = d == -1 ? -1 : static_cast<std::int32_t>(std::int64_t{d} + 1);
  else
    w[kStatusWordDuration] = d;
  // The switch has already changed the attributes, so no recompute follows.
  w[kStatusWordActive] = 1;
  return 1;
}
