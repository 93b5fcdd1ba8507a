// ProcessManData (one object g_pProcessManData, made by the shell at start-up): the one
// service that writes, tests and clears the 80 status records in a role's data. The battle's
// bookkeeping reaches it for combatants; items and the field cure roles through the game
// data's links (battle_data_hooks.h). It keeps no data of its own.
#pragma once

#include <cstdint>

#include "game/data/martial_art_table.h"
#include "game/data/role_data.h"

// A status request handed in by the caller.
struct StatusRequestStruct {
  std::int32_t nStatusId;   // 0
  std::int32_t nDuration;   // 1: -1 until removed
  std::int32_t nSource;     // 2
  std::int32_t nValue;      // 3
  std::int32_t nPacked;     // 4
  std::int32_t nUnread[2];  // 5, 6
  std::int32_t nExtra;      // 7
};
static_assert(sizeof(StatusRequestStruct) == 32);

// Words of a status record (RoleStatusStruct).
constexpr int kStatusWordActive = 0;
constexpr int kStatusWordFlags = 1;
constexpr int kStatusWordDuration = 2;
constexpr int kStatusWordSource = 3;
constexpr int kStatusWordValue = 4;
constexpr int kStatusWordId = 14;
// Record flags: kept when the battle ends, renewable while active, counts half turns, one
// extra turn.
constexpr std::int32_t kStatusFlagKept = 1;
constexpr std::int32_t kStatusFlagRenewable = 2;
constexpr std::int32_t kStatusFlagHalfTurns = 4;
constexpr std::int32_t kStatusFlagExtraTurn = 8;

constexpr int kStatusFallen = 1;
constexpr int kCurableStatusCount = 9;
constexpr int kOtherStatusCount = 38;
extern const int kCurableStatuses[kCurableStatusCount];
extern const int kOtherStatuses[kOtherStatusCount];

// Unknown ids (no definition, or above 80) and null roles are refused or ignored without a
// report. Main thread only.
class ProcessManData {
 public:
  // The full request: definition, kind immunity, the kind's resistance roll, then the write.
  int CanApplyStatus(RoleDataStruct* pRole, const StatusRequestStruct* pRequest);
  // Writes the record of status s from the request; 0 when s is not applicable or is active
  // and not renewable (the old record is then untouched).
  int ApplyStatus(RoleDataStruct* pRole, const StatusRequestStruct* pRequest, int s);
  void ClearStatus(RoleDataStruct* pRole, int id);
  void ClearListedStatus(RoleDataStruct* pRole);
  void ClearOtherStatuses(RoleDataStruct* pRole);
  void ClearAllStatus(RoleDataStruct* pRole);
  int HasStatus(const RoleDataStruct* pRole, int id) const;
  int HasAnyStatus(const RoleDataStruct* pRole) const;
  // nWhich 0 the curable list, else the other list.
  int HasAnyListedStatus(const RoleDataStruct* pRole, int nWhich) const;
  int HasStatusInList(const RoleDataStruct* pRole, int id, int nWhich) const;
  const StatusDataStruct* GetStatusDefinition(const RoleDataStruct* pRole, int id) const;
  RoleStatusStruct* GetStatusRecord(RoleDataStruct* pRole, int id) const;
  // Current attributes = base attributes plus the changes of the active statuses.
  void RecomputeAttributes(RoleDataStruct* pRole);
  // The flag word of entry 1..80 of the role's record list is set (0 outside or without role).
  int IsEntryMarked(const RoleDataStruct* pRole, int nEntry) const { return HasStatus(pRole, nEntry) ? 1 : 0; }
};

extern ProcessManData* g_pProcessManData;
