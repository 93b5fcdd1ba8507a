/*
 * Puts statuses on fighters and takes them off, and adjusts chance and damage figures. The status
 * itself lives in the role data and is handled by g_pProcessManData; this class finds the entry by
 * side and number and adds what the battle needs around it: the source noted on the character, a
 * combat message, the entry's own speed and two lists of status ids. The team pointers are copies
 * taken by Init, so Init must run again if the battle's teams are replaced. Most methods do
 * nothing, or answer 0, when an entry, its role data or the process object is absent.
 */
#include "game/battle/fight_data_process.h"

#include <algorithm>

#include "game/battle/combat_class.h"
#include "game/core/data_library.h"
#include "game/core/game_state.h"
#include "game/data/martial_art_table.h"
#include "platform/datalib/default_data_class.h"

namespace {

constexpr int kFightDataMinChanceDatum = 32;
// Length of both id lists in an entry, nScriptStatus and nPetStatus.
constexpr int kFightDataListSize = 10;

ProcessManData* FightDataPmd() { return g_pProcessManData; }

// Zero marks a free slot, and removals leave gaps, so the whole list is searched for the id before
// a slot is taken. In a list starting 5, 0, 7, adding 7 answers 0 and adding 9 fills the gap. An
// id of 0 is never added.
int FightDataAddToList(std::int32_t* pList, int id) {
  for (int i = 0; i < kFightDataListSize; ++i)
    if (pList[i] == id) return 0;
  for (int i = 0; i < kFightDataListSize; ++i)
    if (pList[i] == 0) return pList[i] = id, 1;
  return 0;  // a full list ignores it
}

}  // namespace

FightDataProcess::FightDataProcess(CombatClass* pCombat) : m_pCombat(pCombat) { Init(); }

// A missing link in the chain leaves the team pointers null, and GetEntry then answers null for
// those sides.
void FightDataProcess::Init() {
  m_pFightManData = m_pCombat ? m_pCombat->GetFightManData() : nullptr;
  m_pPlayerTeam = m_pFightManData ? m_pFightManData->GetPlayerTeam() : nullptr;
  m_pEnemyTeam = m_pFightManData ? m_pFightManData->GetEnemyTeam() : nullptr;
  m_pExtraTeam = m_pFightManData ? m_pFightManData->GetExtraTeam() : nullptr;
}

// Numbers start at 1. Sides 0 and 1 are bounded by the team's current count, side 2 by its fixed
// capacity, so an extra entry can be returned without being filled; callers test its role data.
FightManStruct* FightDataProcess::GetEntry(int n, int nSide) {
  if (n < 1) return nullptr;
  if (nSide == 0 && m_pPlayerTeam && n <= m_pPlayerTeam->nCount) return &m_pPlayerTeam->Man[n - 1];
  if (nSide == 1 && m_pEnemyTeam && n <= m_pEnemyTeam->nCount) return &m_pEnemyTeam->Man[n - 1];
  if (nSide == 2 && m_pExtraTeam && n <= kFightExtraEntries) return &m_pExtraTeam[n - 1].Man;
  return nullptr;
}

int FightDataProcess::FieldStatusActive(int id) const {
  CombatFieldStatus* p = m_pCombat ? m_pCombat->GetFieldStatus(id) : nullptr;
  return p && p->bActive ? 1 : 0;
}

// A source of -1 means there is none to note. The source is kept on the battle character, not in
// the role data, so without a character the status stands but its source is not recorded.
void FightDataProcess::NoteSource(FightManStruct* pEntry, int nStatus, int nSource) {
  if (nSource == -1 || !pEntry || !m_pCombat || !m_pCombat->GetCharacterControl()) return;
  if (CombatCharacter* c = m_pCombat->GetCharacterControl()->GetCharacter(pEntry->nCharacter))
    c->SetStatusSource(nStatus, nSource);
}

int FightDataProcess::ApplyStatus(int n, int nSide, const StatusRequestStruct* pRequest, int nSource) {
  FightManStruct* e = GetEntry(n, nSide);
  if (!e || !pRequest || !FightDataPmd() || !e->pRoleData) return 0;
  // No separate apply step follows: a nonzero answer counts as the status having been put on. A
  // refusal returns before a source, message or speed is touched.
  if (!FightDataPmd()->CanApplyStatus(e->pRoleData, pRequest)) return 0;
  const int s = pRequest->nStatusId;
  NoteSource(e, s, nSource);
  if (m_pCombat) {
    CombatMessage msg{};
    msg.nSide = nSide, msg.nMember = n, msg.nID = s, msg.nMsgKind = 6;
    m_pCombat->AddCombatMessage(msg);
  }
  // The entry keeps its own copy of the speed, refreshed here from the role data after the status
  // was accepted. Status 35 counts for side 0 alone.
  if (s == 2 || s == 3 || (nSide == 0 && s == 35)) e->nSpeed = e->pRoleData->nAttr[4];
  return 1;
}

// For callers that hold the entry but not its number. The message needs a number, so it is looked
// up by man id.
int FightDataProcess::ApplyEntryStatus(FightManStruct* e, const StatusRequestStruct* pRequest, int nSource) {
  if (!e || !pRequest || !FightDataPmd() || !e->pRoleData) return 0;
  if (!FightDataPmd()->CanApplyStatus(e->pRoleData, pRequest)) return 0;
  const int s = pRequest->nStatusId;
  NoteSource(e, s, nSource);
  // The entry number posted: the last entry of e's side with e's man id.
  const int nSide = e->nTeamSide;
  const int nId = e->pManInfo ? e->pManInfo->ManID : 0;
  int nFound = 0;
  const int nCount = nSide == 0 ? (m_pPlayerTeam ? m_pPlayerTeam->nCount : 0)
                                : (nSide == 1 ? (m_pEnemyTeam ? m_pEnemyTeam->nCount : 0) : kFightExtraEntries);
  // The loop does not stop at a match: with man ids 7, 9, 7 the message names entry 3 for either
  // 7. Without an identity block the number stays 0.
  for (int i = 1; i <= nCount; ++i) {
    const FightManStruct* o = GetEntry(i, nSide);
    if (o && o->pManInfo && e->pManInfo && o->pManInfo->ManID == nId) nFound = i;
  }
  if (m_pCombat) {
    CombatMessage msg{};
    msg.nSide = nSide, msg.nMember = nFound, msg.nID = s, msg.nMsgKind = 6;
    m_pCombat->AddCombatMessage(msg);
  }
  if (s == 2 || s == 3) e->nSpeed = e->pRoleData->nAttr[4];
  return 1;
}

// Works on bare role data and posts no message and refreshes no speed. The entry is searched for
// just to note the source, on sides 0 and 1, so role data outside both teams still gets the
// status.
int FightDataProcess::ApplyRoleStatus(RoleDataStruct* r, const StatusRequestStruct* pRequest, int nSource) {
  if (!r || !pRequest || !FightDataPmd()) return 0;
  if (!FightDataPmd()->CanApplyStatus(r, pRequest)) return 0;
  if (nSource != -1) {
    FightManStruct* pFound = nullptr;
    for (int side = 0; side <= 1 && !pFound; ++side)
      for (int i = 1; GetEntry(i, side) && !pFound; ++i)
        if (GetEntry(i, side)->pRoleData == r) pFound = GetEntry(i, side);
    NoteSource(pFound, pRequest->nStatusId, nSource);
  }
  return 1;
}

// Records the id in the list and does not put the status on; that takes a separate apply call.
// Extra entries are left out.
void FightDataProcess::AddScriptStatus(int n, int nSide, int id) {
  if (FightManStruct* e = nSide <= 1 ? GetEntry(n, nSide) : nullptr) FightDataAddToList(e->nScriptStatus, id);
}
// The ids of the field status methods are kept in nPetStatus, apart from the script list, so one
// group can be removed without looking at the other.
void FightDataProcess::AddFieldStatus(int n, int nSide, int id) {
  if (FightManStruct* e = nSide <= 1 ? GetEntry(n, nSide) : nullptr) FightDataAddToList(e->nPetStatus, id);
}

// Clears the status only if the script list holds it, so an id that was never listed is left alone
// and answers 0.
int FightDataProcess::RemoveScriptStatus(int n, int nSide, int id) {
  FightManStruct* e = nSide <= 1 ? GetEntry(n, nSide) : nullptr;
  if (!e) return 0;
  for (int i = 0; i < kFightDataListSize; ++i)
    if (e->nScriptStatus[i] == id) {
      ClearStatus(n, nSide, id);
      e->nScriptStatus[i] = 0;
      return 1;
    }
  return 0;
}

int FightDataProcess::RemoveFieldStatus(int n, int nSide, int id) {
  FightManStruct* e = nSide <= 1 ? GetEntry(n, nSide) : nullptr;
  if (!e) return 0;
  for (int i = 0; i < kFightDataListSize; ++i)
    if (e->nPetStatus[i] == id) {
      ClearStatus(n, nSide, id);
      e->nPetStatus[i] = 0;
      return 1;
    }
  return 0;
}

void FightDataProcess::ClearStatus(int n, int nSide, int id) { ClearEntryStatus(GetEntry(n, nSide), id); }

// Touches the role data alone; an id in the entry's two lists stays there until one of the Remove
// methods frees its slot.
void FightDataProcess::ClearEntryStatus(FightManStruct* e, int id) {
  if (e && e->pRoleData && FightDataPmd()) FightDataPmd()->ClearStatus(e->pRoleData, id);
}

int FightDataProcess::HasStatus(int n, int nSide, int id) {
  FightManStruct* e = GetEntry(n, nSide);
  return e ? EntryHasStatus(e, id) : 0;
}

// A status active on the whole field counts for the entry too, so this can still answer 1 after
// the entry's own status was cleared.
int FightDataProcess::EntryHasStatus(const FightManStruct* e, int id) {
  if (!e) return 0;
  if (e->pRoleData && FightDataPmd() && FightDataPmd()->HasStatus(e->pRoleData, id)) return 1;
  return FieldStatusActive(id);
}

void FightDataProcess::ClearListedStatus(int n, int nSide) {
  if (nSide <= 1) ClearEntryListedStatus(GetEntry(n, nSide));
}
void FightDataProcess::ClearEntryListedStatus(FightManStruct* e) {
  if (e && e->pRoleData && FightDataPmd()) FightDataPmd()->ClearListedStatus(e->pRoleData);
}
void FightDataProcess::ClearEntryOtherStatuses(FightManStruct* e) {
  if (e && e->pRoleData && FightDataPmd()) FightDataPmd()->ClearOtherStatuses(e->pRoleData);
}
void FightDataProcess::ClearEntryAllStatus(FightManStruct* e) {
  if (e && e->pRoleData && FightDataPmd()) FightDataPmd()->ClearAllStatus(e->pRoleData);
}

void FightDataProcess::EndBattleStatuses() {
  if (!m_pPlayerTeam) return;
  // Bounded by the array size as well as the count, so the loop cannot leave Man. A null role data
  // is skipped by the callee.
  for (int n = 1; n <= m_pPlayerTeam->nCount && n <= kFightTeamEntries; ++n)
    ClearUnkeptStatus(m_pPlayerTeam->Man[n - 1].pRoleData);
}

void FightDataProcess::ClearUnkeptStatus(RoleDataStruct* r) {
  if (!r) return;
  // Drops the two lowest flag bits and keeps the others: 7 becomes 4.
  r->nRoleFlags &= ~std::int32_t{3};
  // Without the table the role's full set of records is walked, and the record's own flag alone
  // decides what is kept.
  const int nCount = g_pMartialArtTableClass ? g_pMartialArtTableClass->GetStatusCount() : kRoleStatusCount;
  for (int id = 1; id <= nCount && id <= kRoleStatusCount; ++id) {
    const StatusDataStruct* def = g_pMartialArtTableClass ? g_pMartialArtTableClass->GetStatusData(id) : nullptr;
    const bool bDefKept = def && (def->dwFlags & 1u);
    // Either mark is enough to keep a status: the one in its definition or the one in this role's
    // record. Ids count from 1, records from 0.
    const bool bRecordKept = r->Status[id - 1].nWords[kStatusWordFlags] & kStatusFlagKept;
    if (!bDefKept && !bRecordKept && FightDataPmd()) FightDataPmd()->ClearStatus(r, id);
  }
}

void FightDataProcess::ClampChance(int, int* p) {
  if (!p) return;
  *p = std::min(*p, 100);
  // The minimum is applied after the cap of 100 and falls back to 0 without default data. With a
  // minimum of 5, 130 becomes 100 and -20 becomes 5.
  const int nMin = g_pDefaultData ? g_pDefaultData->GetDefaultData(kFightDataMinChanceDatum) : 0;
  *p = std::max(*p, nMin);
}

// Damage is a negative value here, so zero and positive values pass unchanged, as does anything
// aimed at a side other than 0. The default data holds one percentage per difficulty, and the
// division truncates toward zero: -55 at 50 percent becomes -27, and -1 becomes 0.
void FightDataProcess::ScaleDamage(int nSide, int* v) {
  if (!v || nSide != 0 || *v >= 0) return;
  const int d = g_GameState.Difficulty;
  if (d < 0 || d > 2 || !g_pDefaultData) return;  // other difficulties leave it
  *v = *v * g_pDefaultData->GetDefaultData(412 + d) / 100;
}
