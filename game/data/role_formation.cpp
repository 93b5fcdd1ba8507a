// RoleManGroupClass: the 30 formations, joining and leaving, levels on joining.
#include <algorithm>
#include <cstring>

#include "base/core/error_log.h"
#include "game/core/game_state.h"
#include "game/data/game_data_hooks.h"
#include "game/data/man_data.h"
#include "game/data/martial_art_table.h"
#include "game/data/role_group.h"
#include "game/data/role_man.h"

namespace {

// The formation record: a head, then entries of (position, class, ...) words.
constexpr int kFormationHeadBytes = 36;
constexpr int kFormationEntryBytes = 24;
constexpr int kFormationEntries = 25;
constexpr int kPartyEntries = 9;
constexpr int kFormationArtKind = 65;
constexpr int kMaxPlacedMen = 6;

// Word w of entry e lies at byte 36 + 24e + 4w, so word 1 of entry 2 is at 88. The memcpy is there
// because a byte pointer need not be aligned for an int.
std::int32_t RecordWord(const BYTE* pRecord, int nEntry, int nWord) {
  std::int32_t v;
  std::memcpy(&v, pRecord + kFormationHeadBytes + nEntry * kFormationEntryBytes + nWord * 4, 4);
  return v;
}

const BYTE* FormationRecord(int nFormationId, int nLevel) {
  return g_GameDataHooks.pfnGetArrayRecord ? g_GameDataHooks.pfnGetArrayRecord(nFormationId, nLevel) : nullptr;
}

bool IsPlaced(std::int32_t n) { return n >= 1 && n <= 9; }

// The formation index (0..29) a role's first formation art teaches; -1 without one. The
// level record of the art's learned level is read through pnLevel (its word 1).
int FormationArtOf(const RoleDataStruct& data, int* pnLevel) {
  if (!g_pMartialArtTableClass) return -1;
  for (int j = 0; j < kRoleMartialArtCount; ++j) {
    const SkillEntryStruct& e = data.MartialArts[j];
    if (!e.nLearned || e.nLevel <= 0) continue;
    const MartialArtLevelStruct* p = g_pMartialArtTableClass->GetMartialArtData(j + 1, e.nLevel);
    if (!p || p->nKind != kFormationArtKind) continue;
    if (pnLevel) *pnLevel = p->nParam;
    // The art record counts formations from 1, the group's table from 0.
    return p->nKindParam[1] - 1;
  }
  return -1;
}

}  // namespace

// The index i starts at 0 while the limits are ids starting at 1, so the first pet's index is
// kFirstFormationPet - 1.
bool RoleManGroupClass::IsFormationSlot(int i) {
  return i < kLastFormationRole || (i >= kFirstFormationPet - 1 && i < kLastFormationPet);
}

// Bit p stands for position p and bit 0 stays clear: positions 2 and 5 give 4 + 32 = 36. Without a
// record the mask is 0, which allows no position.
unsigned RoleManGroupClass::GetValidPositions(int f) {
  const BYTE* pRecord = FormationRecord(f + 1, 0);
  unsigned mask = 0;
  if (!pRecord) return 0;
  for (int e = 0; e < kPartyEntries; ++e)
    if (const std::int32_t p = RecordWord(pRecord, e, 0); IsPlaced(p)) mask |= 1u << p;
  return mask;
}

void RoleManGroupClass::SetNowArrayIndex(int nIndex, int nLevel) {
  if (nIndex < 0 || nIndex >= kFormationCount) return;
  m_nArrayIndex = nIndex;
  m_nArrayLevel = nLevel;
}

// Takes the smallest position that the record allows and that no role or pet in row f holds. When
// none is free the cell keeps its value.
void RoleManGroupClass::GiveFreePosition(int f, int nIndex) {
  unsigned used = 0;
  for (int i = 0; i < kRoleSlotCount; ++i)
    if (IsFormationSlot(i) && IsPlaced(m_Formations[f][i])) used |= 1u << m_Formations[f][i];
  const unsigned free = GetValidPositions(f) & ~used;
  for (int p = 1; p <= 9; ++p)
    if (free & (1u << p)) {
      m_Formations[f][nIndex] = p;
      return;
    }
}

// The newcomer starts as a reserve without a position, and each early return leaves it that way.
// Only after the loop has gone through all formations does it take its place in the current one
// and lose the reserve flag. A full set of roles returns 0, the other ways out return 1.
int RoleManGroupClass::PlaceNewcomer(RoleManClass* pRole, int nIndex, bool bPet) {
  pRole->SetReserveFlag();
  pRole->SetArrayPosition(0);
  if (bPet && g_GameState.Edition == 1) return 1;
  for (int f = 0; f < kFormationCount; ++f) {
    int nRoles = 0;
    int nPets = 0;
    for (int i = 0; i < kRoleSlotCount; ++i) {
      if (!IsFormationSlot(i) || !IsPlaced(m_Formations[f][i])) continue;
      (i < kLastFormationRole ? nRoles : nPets) += 1;
    }
    // In the party, as a reserve: 0, so that the field's join gives it no formation position.
    if (!bPet && nRoles >= kMaxFightingRoles) return 0;
    if (bPet && nPets > 0) return 1;
    if (nRoles + nPets > kMaxPlacedMen) return 1;
    GiveFreePosition(f, nIndex);
  }
  pRole->SetArrayPosition(m_Formations[m_nArrayIndex][nIndex]);
  pRole->ClearReserveFlag();
  return 1;
}

// For kLastFormationRole the record is created if needed, but the role does not join.
// JoinRoleManFromMan differs: there it joins and only the formation place is left out, with 0
// returned in both cases.
int RoleManGroupClass::JoinRoleMan(int nId, int nLevelUps) {
  if (nId < 1 || nId > kRoleSlotCount || IsRoleManInTeam(nId)) return 0;
  RoleManClass* pRole = GetRoleManPtr(nId);
  if (!pRole) pRole = InsertRoleData(nId, false, false, false);
  if (nId == kLastFormationRole) return 0;
  pRole->JoinTeam(nLevelUps, nullptr, false);
  return PlaceNewcomer(pRole, nId - 1, false);
}

int RoleManGroupClass::JoinRoleManFromMan(ManClass* pMan, int nLevelUps, int nCopyFrom) {
  if (!pMan) return 0;
  const int nId = pMan->GetManID();
  if (nId < 1 || nId > kRoleSlotCount || IsRoleManInTeam(nId)) return 0;
  RoleManClass* pRole = GetRoleManPtr(nId);
  if (!pRole) pRole = InsertRoleData(nId, false, false, false);
  pRole->JoinTeam(nLevelUps, pMan, false);
  // The copy comes after JoinTeam, so the join cannot overwrite what it brings in.
  if (const RoleManClass* pFrom = GetRoleManPtr(nCopyFrom)) pRole->CopyRoleDataFrom(pFrom);
  if (nId == kLastFormationRole) return 0;
  return PlaceNewcomer(pRole, nId - 1, false);
}

int RoleManGroupClass::JoinPetMan(int nId, int nLevelUps) {
  if (nId < kFirstFormationPet || nId > kLastFormationPet || IsRoleManInTeam(nId)) return 0;
  RoleManClass* pRole = GetRoleManPtr(nId);
  if (!pRole) pRole = InsertRoleData(nId, false, false, true);
  pRole->JoinTeam(nLevelUps, nullptr, false);
  if (!m_pPeople) return 0;
  if (g_GameDataHooks.pfnPetScheduleAdd) g_GameDataHooks.pfnPetScheduleAdd(m_pPeople, pRole);
  return PlaceNewcomer(pRole, nId - 1, true);
}

// Whoever leaves from a formation position hands it to an heir, a reserve role for a role and a
// pet for a pet. A man who is neither role nor follower returns 1 with nothing changed.
int RoleManGroupClass::LeaveRoleMan(int nId, bool bDropEquipment) {
  RoleManClass* pRole = GetRoleMan(nId, true);
  if (!pRole) return 0;
  const bool bPet = pRole->IsState(kManStateFollower);
  if (!bPet && !pRole->IsState(kManStateRole)) return 1;
  if (!bPet) {
    // The max turns the -1 of a role without a formation art into 0, so its leaving while
    // formation 0 is current also sets the level back to 1.
    const int f = std::max(FormationArtOf(*pRole->GetRoleData(), nullptr), 0);
    if (f == m_nArrayIndex) SetNowArrayIndex(0, 1);
  }
  const int p = pRole->GetArrayPosition();
  pRole->RemoveFromParty(bDropEquipment, true, false);
  if (bPet && m_pPeople && g_GameDataHooks.pfnPetScheduleRemove) g_GameDataHooks.pfnPetScheduleRemove(m_pPeople, pRole);
  if (p == 0) return 1;
  int nHeir = 0;
  if (!bPet) {
    const int id = GetFirstReserveManID();
    if (id && GetRoleManPtr(id)->IsState(kManStateRole)) nHeir = id;
  } else {
    for (int id = kFirstFormationPet; id <= kLastFormationPet && !nHeir; ++id)
      if (const RoleManClass* q = GetRoleMan(id, true); q && !q->IsFightMember()) nHeir = id;
  }
  pRole->SetArrayPosition(0);
  pRole->SetReserveFlag();
  if (RoleManClass* pHeir = GetRoleManPtr(nHeir)) {
    pHeir->SetArrayPosition(p);
    pHeir->ClearReserveFlag();
  }
  // The heir takes over the leaver's cell in each formation: 3 in one and 5 in another become the
  // heir's 3 and 5. The copy has to come before the leaver's cell is cleared.
  for (auto& row : m_Formations) {
    if (nHeir) row[nHeir - 1] = row[nId - 1];
    row[nId - 1] = 0;
  }
  return 1;
}

int RoleManGroupClass::LevelUpTeamMan(int nId, int nLevels, bool bWithGrowth) {
  RoleManClass* pRole = GetRoleManPtr(nId);
  if (!pRole) return 0;
  pRole->AddLevels(nLevels, bWithGrowth);
  return 1;
}

// Levels are only ever raised: with A at 20 and B at 14, B gains 6, and with B equal or higher
// nothing happens.
void RoleManGroupClass::CatchUpLevel(int nRoleA, int nRoleB) {
  const RoleManClass* a = GetRoleManPtr(nRoleA);
  RoleManClass* b = GetRoleManPtr(nRoleB);
  if (!a || !b) return;
  const int nDiff = a->GetRoleData()->nLevel - b->GetRoleData()->nLevel;
  if (nDiff > 0) b->AddLevels(nDiff, true);
}

bool RoleManGroupClass::IsArrayPositionUsed(int n) const {
  for (int id = 1; id <= kRoleSlotCount; ++id)
    if (const RoleManClass* p = GetRoleMan(id, true); p && p->GetArrayPosition() == n) return true;
  return false;
}

void RoleManGroupClass::SetFirstFreeArrayPosition(int nId) {
  RoleManClass* pRole = GetRoleManPtr(nId);
  if (!pRole) return;
  // Tries up to 10, one more than IsPlaced accepts. When all are used the role keeps the position
  // it had.
  for (int n = 1; n <= 10; ++n)
    if (!IsArrayPositionUsed(n)) {
      pRole->SetArrayPosition(n);
      return;
    }
}

void RoleManGroupClass::SetArrayDefault(int nIndex) {
  if (nIndex < 0 || nIndex >= kFormationCount) return;
  const BYTE* pRecord = FormationRecord(nIndex + 1, 0);
  if (!pRecord || !g_pManDataClass) return;
  for (int e = 0; e < kFormationEntries; ++e) {
    const std::int32_t pos = RecordWord(pRecord, e, 0);
    const std::int32_t cls = RecordWord(pRecord, e, 1);
    if (pos < 1 || pos > 25 || !IsPlaced(cls)) continue;
    for (int id = 1; id <= kLastFormationRole; ++id)
      if (const RoleDefaultDataStruct* d = g_pManDataClass->GetRoleDefaultData(id); d && d->nFormationClass == cls)
        m_Formations[nIndex][id - 1] = 0;
  }
}

void RoleManGroupClass::ClearAllArrays() {
  std::memset(m_Formations, 0, sizeof m_Formations);
  for (int f = 0; f < kFormationCount; ++f) SetArrayDefault(f);
}

void RoleManGroupClass::ResolveSharedPositions(int f) {
  // Roles 1..9 in id order keep the first claim on a position; a later one sharing it moves
  // to the smallest valid position nobody holds, or leaves the formation when none is left.
  auto* row = m_Formations[f];
  unsigned used = 0;
  // The pets' positions are marked as used first, so a role sharing one gives way to the pet.
  for (int i = 0; i < kRoleSlotCount; ++i)
    if (IsFormationSlot(i) && IsPlaced(row[i])) used |= (i >= kLastFormationRole) ? (1u << row[i]) : 0;
  const unsigned valid = GetValidPositions(f);
  for (int i = 0; i < kLastFormationRole; ++i) {
    if (!IsPlaced(row[i])) continue;
    if (!(used & (1u << row[i]))) {
      used |= 1u << row[i];
      continue;
    }
    // With 3, 5 and 7 valid, roles 1 and 2 on 3 and role 3 on 5, role 2 moves to 5. Role 3 was not
    // marked yet, so it then finds 5 used and moves to 7.
    row[i] = 0;
    for (int p = 1; p <= 9; ++p)
      if ((valid & ~used) & (1u << p)) {
        row[i] = p;
        used |= 1u << p;
        break;
      }
  }
}

// This getter changes the table: each call settles shared positions in each row. The result refers
// to the live table, so a caller's writes go straight into the formations. The loop does not
// update the positions kept on the roles themselves.
FormationTable& RoleManGroupClass::GetPlayerGroupArrayData() {
  CheckTeam("GetPlayerGroupArrayData()");
  for (int f = 0; f < kFormationCount; ++f) {
    bool bAny = false;
    for (int i = 0; i < kLastFormationRole; ++i) bAny |= m_Formations[f][i] >= 1 && m_Formations[f][i] <= 25;
    if (!bAny) SetArrayDefault(f);
    ResolveSharedPositions(f);
  }
  return m_Formations;
}

// Looks at the arts of role 1 alone. The loop does not stop at a match, so the last matching art
// decides, and without one the level stays as it was.
void RoleManGroupClass::RestoreArrayLevel() {
  const RoleManClass* pLead = GetRoleManPtr(1);
  if (!pLead || !g_pMartialArtTableClass) return;
  const RoleDataStruct& data = *pLead->GetRoleData();
  for (int j = 0; j < kRoleMartialArtCount; ++j) {
    const SkillEntryStruct& e = data.MartialArts[j];
    if (!e.nLearned || e.nLevel <= 0) continue;
    const MartialArtLevelStruct* p = g_pMartialArtTableClass->GetMartialArtData(j + 1, e.nLevel);
    if (!p || p->nKind != kFormationArtKind) continue;
    if (FormationRecord(p->nKindParam[1], p->nParam) && p->nKindParam[1] == m_nArrayIndex + 1) m_nArrayLevel = p->nParam;
  }
}

void RoleManGroupClass::RepairArrays() {
  int nTeamRoles = 0;
  for (int id = 1; id <= kLastFormationRole; ++id) nTeamRoles += IsRoleManInTeam(id);
  auto fighter = [this](int id) {
    const RoleManClass* p = GetRoleMan(id, true);
    return p && p->IsFightMember();
  };
  // The flag and position belong to the man, not to row f, so later rows see him as a reserve too.
  // The id must name an existing role, as the pointer is used unchecked.
  auto makeReserve = [this](int f, int id) {
    RoleManClass* p = GetRoleManPtr(id);
    p->SetReserveFlag();
    p->SetArrayPosition(0);
    m_Formations[f][id - 1] = 0;
  };
  bool bCurrentRebuilt = false;
  for (int f = 0; f < kFormationCount; ++f) {
    auto* row = m_Formations[f];
    unsigned taken = 0;
    bool bSound = true;
    int nTaken = 0;
    for (int id = 1; id <= kLastFormationRole; ++id) {
      if (!IsPlaced(row[id - 1])) continue;
      if (nTaken < kMaxFightingRoles) {
        if (taken & (1u << row[id - 1])) bSound = false;
        taken |= 1u << row[id - 1];
        ++nTaken;
      } else if (fighter(id)) {
        makeReserve(f, id);
      }
    }
    // Too few placed roles make a row unsound only when the team has more roles than may fight; a
    // smaller team may leave places empty.
    if (nTaken < kMaxFightingRoles && nTeamRoles > kMaxFightingRoles) bSound = false;
    bool bPetTaken = false;
    for (int id = kFirstFormationPet; id <= kLastFormationPet; ++id) {
      if (!IsPlaced(row[id - 1]) || !IsRoleManInTeam(id)) continue;
      if (!bPetTaken && fighter(id)) {
        if (taken & (1u << row[id - 1])) bSound = false;
        taken |= 1u << row[id - 1];
        bPetTaken = true;
      } else {
        makeReserve(f, id);
      }
    }
    // What remains after the mask is a position the record does not allow. Without a record the
    // mask is 0, so one taken position is enough to fail the row.
    if (taken & ~GetValidPositions(f)) bSound = false;
    if (bSound) continue;
    // Rebuilt: each fighter in id order takes the smallest valid position not yet given out.
    const unsigned valid = GetValidPositions(f);
    unsigned given = 0;
    for (int i = 0; i < kRoleSlotCount; ++i) {
      if (!IsFormationSlot(i) || !fighter(i + 1)) continue;
      for (int p = 1; p <= 9; ++p)
        if ((valid & ~given) & (1u << p)) {
          row[i] = p;
          given |= 1u << p;
          break;
        }
    }
    if (f == m_nArrayIndex) bCurrentRebuilt = true;
  }
  // Rebuilding writes only the table. The roles carry their position in the current formation, so
  // they are updated only when that row was rebuilt.
  if (!bCurrentRebuilt) return;
  for (int i = 0; i < kRoleSlotCount; ++i)
    if (IsFormationSlot(i) && fighter(i + 1)) GetRoleManPtr(i + 1)->SetArrayPosition(m_Formations[m_nArrayIndex][i]);
}
