// Carried statuses over time: the per-frame status pass of every combatant, the pass when an
// action ends, the action count-down, and the battle script's status grants.
#include <algorithm>
#include <cstdlib>

#include "game/battle/combat_class.h"
#include "game/battle/fight_data_process.h"
#include "game/data/martial_art_table.h"

namespace {

// The mode selects the branch of StatusTick. The target mode has no branch there, so such a pass
// only handles expiry.
constexpr int kStatusModeTimed = 0;
constexpr int kStatusModeActor = 1;
constexpr int kStatusModeTarget = 2;
constexpr int kStatusWordProgress = 3;
constexpr int kStatusWordOption = 12;
// Bounds the quick look in ProcessStatus that decides whether a timed pass is needed; StatusPass
// has its own limit.
constexpr int kStatusPassLast = 72;

// Status ids start at 1 and the array at 0. Callers must have checked pRoleData.
std::int32_t* StatusWords(FightManStruct* m, int id) { return m->pRoleData->Status[id - 1].nWords; }

}  // namespace

// Runs over both teams and the present extra entries, skipping state 2 and members without role
// data. The item bonus count-down runs even for a member who carries no status.
void CombatClass::ProcessStatus() {
  auto run = [&](FightManStruct& m) {
    if (m.nState == 2 || !m.pRoleData) return;
    bool bAny = false;
    for (int id = 1; id <= kStatusPassLast && !bAny; ++id) bAny = StatusWords(&m, id)[0] != 0;
    if (bAny) StatusPass(&m, kStatusModeTimed);
    if (m_pCombatDataProcess) m_pCombatDataProcess->CountDownItemBonus(&m);
  };
  for (int n = 1; n <= m_pPlayerTeam->nCount; ++n) run(m_pPlayerTeam->Man[n - 1]);
  for (int n = 1; n <= m_pEnemyTeam->nCount; ++n) run(m_pEnemyTeam->Man[n - 1]);
  for (int i = 0; i < kFightExtraEntries; ++i)
    if (m_pExtraTeam[i].bPresent) run(m_pExtraTeam[i].Man);
}

void CombatClass::ProcessActionStatus(FightManStruct* pMan, int bActor) {
  if (pMan && pMan->pRoleData) StatusPass(pMan, bActor ? kStatusModeActor : kStatusModeTarget);
}

// Only lowers the count and removes nothing. A duration of 1 becomes 0 here, and the next
// StatusPass finds it below 1 and clears the status. A duration of -1 has no end and is left
// alone.
void CombatClass::CountActionStatus(FightManStruct* pMan) {
  if (!pMan || !pMan->pRoleData) return;
  for (int id = 1; id <= kRoleStatusCount; ++id) {
    if (!HasStatus(pMan, id)) continue;
    std::int32_t* w = StatusWords(pMan, id);
    if ((w[kStatusWordFlags] & kStatusFlagExtraTurn) && w[kStatusWordDuration] != -1)
      w[kStatusWordDuration] = std::max(0, w[kStatusWordDuration] - 1);
  }
}

void CombatClass::StatusPass(FightManStruct* pMan, int nMode) {
  const int nCount = g_pMartialArtTableClass ? std::min(g_pMartialArtTableClass->GetStatusCount(), kRoleStatusCount)
                                             : kRoleStatusCount;
  for (int id = 1; id <= nCount; ++id) {
    if (!HasStatus(pMan, id)) continue;
    // Expiry is tested before the tick, so a status that ends in this pass has no last effect.
    if (StatusExpires(pMan, id)) {
      if (m_pFightDataProcess) m_pFightDataProcess->ClearEntryStatus(pMan, id);
      continue;
    }
    StatusTick(pMan, id, nMode);
  }
}

// Not a pure test: for half-turn statuses it also takes this frame's ticks off the duration, so a
// second call in the same pass would count time twice. With 3 ticks a frame, a duration of 10 goes
// to 7, 4 and 1, then expires. A status without table data expires at once.
int CombatClass::StatusExpires(FightManStruct* pMan, int id) {
  if (!g_pMartialArtTableClass || !g_pMartialArtTableClass->GetStatusData(id)) return 1;
  std::int32_t* w = StatusWords(pMan, id);
  const int nLeft = w[kStatusWordDuration];
  if (nLeft == -1) return 0;
  const int nTicks = m_CombatInfo.nTicksThisFrame;
  if (w[kStatusWordFlags] & kStatusFlagHalfTurns) {
    if (nLeft <= nTicks) {
      // These ids also have a field record, which is dealt with here before the caller clears the
      // status on its carrier.
      if ((id >= 55 && id <= 61) || id == 66) {
        RestoreFieldStatus(id, 1);
        ClearFieldStatusRecord(id);
      }
      return 1;
    }
    w[kStatusWordDuration] = std::max(0, nLeft - nTicks);
    return 0;
  }
  // The half-turn flag wins when both are set. Extra-turn statuses are counted down by
  // CountActionStatus and only compared here; with neither flag, a finite status ends at its first
  // pass.
  if (w[kStatusWordFlags] & kStatusFlagExtraTurn) return nLeft < 1 ? 1 : 0;
  return 1;
}

void CombatClass::StatusTick(FightManStruct* pMan, int id, int nMode) {
  RoleDataStruct* r = pMan->pRoleData;
  // A fighter without HP, or one carrying status 70, gets no effects, though expiry has already
  // been handled.
  if (r->nHP <= 0 || HasStatus(pMan, 70)) return;
  std::int32_t* w = StatusWords(pMan, id);
  const int nTicks = m_CombatInfo.nTicksThisFrame;
  const int nValue = w[kStatusWordValue];
  if (nMode == kStatusModeTimed) {
    // Each call adds this frame's ticks before comparing, so it must run at most once per status
    // and pass. A value of 50 at 80 percent is reached at 40 ticks.
    auto fill = [&](int nPercent) {
      w[kStatusWordProgress] += nTicks;
      return w[kStatusWordProgress] >= nValue * nPercent / 100;
    };
    if (id >= 4 && id <= 8) {
      // Progress restarts only if the call succeeds; a refused one is tried again on the next
      // pass.
      if (fill(80) && CallAllyMartialArt(w[5], w[6], 1, pMan->nTeamSide)) w[kStatusWordProgress] = 0;
    } else if (id == 31 || id == 69) {
      // The option word is tested first, so while it is 0 the progress does not advance.
      if (w[kStatusWordOption] && fill(120)) {
        // An active field entry suppresses the HP change, yet the progress still restarts. The
        // amount is signed, and its size alone is shown.
        if (!m_FieldStatus[60].bActive) {
          r->nHP += w[5];
          ShowHpNumber(pMan, std::abs(w[5]), 0);
        }
        w[kStatusWordProgress] = 0;
      }
    } else if (id >= 55 && id <= 58) {
      // Subtracting 51 maps ids 55 to 58 onto 4 to 7; id 66 continues the row with 8.
      if (fill(80) && CallCloneMartialArt(w[5], w[6], w[7], id - 51)) w[kStatusWordProgress] = 0;
    } else if (id == 66) {
      if (fill(80) && CallCloneMartialArt(w[5], w[6], w[7], 8)) w[kStatusWordProgress] = 0;
    }
  } else if (nMode == kStatusModeActor) {
    if (id == 9) {
      // The loss is a percentage of current HP, multiplied in 64 bits and never below 1: 30 HP at
      // 2 percent rounds down to 0 and becomes 1.
      const int nLoss = std::max(1, static_cast<int>(static_cast<long long>(r->nHP) * nValue / 100));
      r->nHP = std::max(0, r->nHP - nLoss);
      ShowHpNumber(pMan, nLoss, 0);
    } else if (id == 23 && r->nHP < r->nMaxHP) {
      // The gain is a percentage of the maximum, cut to what is lacking. With 480 of 500 HP and a
      // value of 10, 50 is cut to 20.
      const int nGain = std::min(nValue * r->nMaxHP / 100, r->nMaxHP - r->nHP);
      r->nHP += nGain;
      ShowHpNumber(pMan, nGain, 1);
    } else if (id == 24 && r->nMP < r->nMaxMP) {
      const int nGain = std::min(nValue * r->nMaxMP / 100, r->nMaxMP - r->nMP);
      r->nMP += nGain;
      ShowHpNumber(pMan, nGain, 3);
    }
  }
}

namespace {

// The request starts zeroed, so fields not set here stay 0.
StatusRequestStruct CombatGrant(int nStatus, int nValue, int nParam, int nRemaining) {
  StatusRequestStruct g{};
  g.nStatusId = nStatus;
  g.nDuration = nRemaining;
  g.nValue = nValue;
  g.nPacked = nParam;
  return g;
}

}  // namespace

// Returns the sum of the ApplyStatus results, which take the 1-based slot and the side.
int CombatClass::GrantStatusToPlayers(int nStatus, int nValue, int nParam, int nRemaining) {
  const StatusRequestStruct g = CombatGrant(nStatus, nValue, nParam, nRemaining);
  int k = 0;
  for (int n = 1; n <= m_pPlayerTeam->nCount; ++n)
    if (m_pPlayerTeam->Man[n - 1].nState != 2 && m_pFightDataProcess) k += m_pFightDataProcess->ApplyStatus(n, 0, &g, -1);
  return k;
}

int CombatClass::GrantStatusToEnemies(int nStatus, int nValue, int nParam, int nRemaining) {
  const StatusRequestStruct g = CombatGrant(nStatus, nValue, nParam, nRemaining);
  int k = 0;
  for (int n = 1; n <= m_pEnemyTeam->nCount; ++n)
    if (m_pEnemyTeam->Man[n - 1].nState != 2 && m_pFightDataProcess) k += m_pFightDataProcess->ApplyStatus(n, 1, &g, -1);
  return k;
}

int CombatClass::GrantStatusToPlayer(int nManID, int nStatus, int nValue, int nParam, int nRemaining) {
  const StatusRequestStruct g = CombatGrant(nStatus, nValue, nParam, nRemaining);
  if (!m_pFightDataProcess) return 0;
  // An id of -1 means extra entry 0, which has no team slot and so is reached through its role
  // data.
  if (nManID == -1) return m_pFightDataProcess->ApplyRoleStatus(m_pExtraTeam[0].Man.pRoleData, &g, -1);
  for (int n = 1; n <= m_pPlayerTeam->nCount; ++n) {
    const FightManStruct& m = m_pPlayerTeam->Man[n - 1];
    if (m.nState != 2 && m.pManInfo && m.pManInfo->ManID == nManID) return m_pFightDataProcess->ApplyStatus(n, 0, &g, -1);
  }
  return 0;
}

int CombatClass::GrantStatusToEnemy(int nKind, int nStatus, int nValue, int nParam, int nRemaining) {
  const StatusRequestStruct g = CombatGrant(nStatus, nValue, nParam, nRemaining);
  if (!m_pFightDataProcess) return 0;
  if (nKind == -1) return m_pFightDataProcess->ApplyRoleStatus(m_pExtraTeam[1].Man.pRoleData, &g, -1);
  for (int n = 1; n <= m_pEnemyTeam->nCount; ++n) {
    const FightManStruct& m = m_pEnemyTeam->Man[n - 1];
    // Several enemies can share a kind; the first one not in state 2 takes the grant and ends the
    // search.
    if (m.nState != 2 && m.pRoleData && m.pRoleData->nFighterHeader[1] == nKind)
      return m_pFightDataProcess->ApplyStatus(n, 1, &g, -1);
  }
  return 0;
}
