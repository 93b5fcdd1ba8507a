// The battle menu's submission: the composed action becomes one action record (actor, targets,
// head), is paid for (gauge, MP, money, the item) and goes to the martial-art queue, or is parked
// in the roster as a charged action. Costs are taken only once the record was queued or parked.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/core/clock.h"
#include "game/battle/combat_class.h"
#include "game/battle/fight_data_process.h"
#include "game/battle/martial_art_cost.h"
#include "game/battle/menu/combat_menu.h"
#include "game/battle/menu/combat_target_patterns.h"
#include "game/battle/stage/martial_art_control.h"
#include "game/data/item_bag.h"
#include "game/data/martial_art_table.h"
#include "game/data/role_man.h"

namespace {

// Effect code of a charged martial art, parked until its gauges have run.
constexpr int kCombatChargedArtKind = 51;
// Effect code of an art whose "all players" spares its users.
constexpr int kCombatSparingArtKind = 69;

void CombatAddTarget(CombatProgressData* p, int nSlot, int nEntry) {
  if (p->TargetCount < 0 || p->TargetCount >= kCombatMaxMembers) return;
  p->TargetSlot[p->TargetCount] = nSlot;
  p->TargetEntry[p->TargetCount] = nEntry;
  ++p->TargetCount;
}

// cost - cost x p / 100 with p held within 0..100.
int CombatReduceCost(int nCost, int nPercent) {
  nPercent = std::clamp(nPercent, 0, 100);
  return nCost - nCost * nPercent / 100;
}

}  // namespace

// ---- The record ----

void CCombatMenu::SetProgressActor(CombatProgressData* p) {
  if (m_NowRole == 0 || p->ActorCount >= kCombatMaxMembers) return;
  p->ActorSide = m_NowSide;
  p->ActorEntry[p->ActorCount] = m_NowRole;
  p->ActorSlot[p->ActorCount] = m_pFightManData ? m_pFightManData->GetFormationSlot(m_NowSide, m_NowRole) : 0;
  ++p->ActorCount;
}

void CCombatMenu::SetOneTarget(CombatProgressData* p, int nSide) {
  p->TargetSide = nSide;
  // Slot 0 names no grid slot: entries standing nowhere are no target of a cursor.
  if (m_TargetSlot < 1) return;
  const PlayerTeamStruct* pl = m_pPlayerTeam;
  const EnemyTeamStruct* en = m_pEnemyTeam;
  const int nTeam = nSide == 0 ? (pl ? pl->nCount : 0) : nSide == 1 ? (en ? en->nCount : 0) : 0;
  const std::int32_t* pPosition = nSide == 0 ? (pl ? pl->nPosition : nullptr) : (en ? en->nPosition : nullptr);
  for (int i = 0; pPosition && i < std::min(nTeam, kFightTeamEntries); ++i)
    if (pPosition[i] == m_TargetSlot) CombatAddTarget(p, pPosition[i], i + 1);
}

void CCombatMenu::SetAreaTarget(CombatProgressData* p, int nSide, int w, int h) {
  p->TargetSide = nSide;
  const PlayerTeamStruct* pl = m_pPlayerTeam;
  const EnemyTeamStruct* en = m_pEnemyTeam;
  const int nTeam = nSide == 0 ? (pl ? pl->nCount : 0) : nSide == 1 ? (en ? en->nCount : 0) : 0;
  const std::int32_t* pPosition = nSide == 0 ? (pl ? pl->nPosition : nullptr) : (en ? en->nPosition : nullptr);
  if (!pPosition) return;
  int block[25];
  const int nBlock = GetCombatAreaBlock(m_TargetSlot, w, h, nSide == 0 ? kCombatPlayerColumns : kCombatEnemyColumns, block);
  for (int i = 0; i < std::min(nTeam, kFightTeamEntries); ++i)
    for (int b = 0; b < nBlock; ++b)
      if (pPosition[i] == block[b]) CombatAddTarget(p, block[b], i + 1);
}

void CCombatMenu::SetAllTarget(CombatProgressData* p, int nSide) {
  p->TargetSide = nSide;
  if (nSide == 1 && m_pEnemyTeam) {
    for (int i = 0; i < std::min<int>(m_pEnemyTeam->nCount, kFightTeamEntries); ++i) {
      const FightManStruct& m = m_pEnemyTeam->Man[i];
      const int s = m_pEnemyTeam->nPosition[i];
      const bool bVanished = m.pRoleData && m.pRoleData->nHP < 1 && m.bStatusFree == 1;
      if (m.nState != 2 && !bVanished && s != 0) CombatAddTarget(p, s, i + 1);
    }
  } else if (nSide == 0 && m_pPlayerTeam) {
    const bool bSpareActors = p->MartialArt && p->MartialArt->nKind == kCombatSparingArtKind && p->ActorSide == 0;
    for (int i = 0; i < std::min<int>(m_pPlayerTeam->nCount, kFightTeamEntries); ++i) {
      const int s = m_pPlayerTeam->nPosition[i];
      if ((m_pPlayerTeam->Man[i].nState == 2 && !m_bActionSpecial) || s == 0) continue;
      bool bActor = false;
      for (int k = 0; bSpareActors && k < std::min<int>(p->ActorCount, kCombatMaxMembers); ++k) bActor = bActor || p->ActorSlot[k] == s;
      if (!bActor) CombatAddTarget(p, s, i + 1);
    }
  }
}

void CCombatMenu::SetProgressTarget(CombatProgressData* p) {
  const CombatTargetPattern& r = GetCombatTargetPattern(m_TargetPattern);
  const int nSide = r.nSide == kPatternSideEnemies ? 1 : 0;
  switch (r.nTargets) {
    case kTargetsSelf:
      p->TargetSide = m_NowSide;
      if (m_NowRole != 0)
        CombatAddTarget(p, m_pFightManData ? m_pFightManData->GetFormationSlot(m_NowSide, m_NowRole) : 0, m_NowRole);
      break;
    case kTargetsOne:
      SetOneTarget(p, nSide);
      break;
    case kTargetsArea:
      SetAreaTarget(p, nSide, r.w, r.h);
      break;
    case kTargetsAll:
      SetAllTarget(p, nSide);
      break;
    case kTargetsRandom: {
      // Enemies or players by an even draw, then one standing entry of that side by lot (the
      // vanish test is not made here).
      const int bEnemies = GetRandom(2) != 0;
      int nCandidates = 0, candidate[kFightTeamEntries] = {};
      const int nTeam = bEnemies ? (m_pEnemyTeam ? m_pEnemyTeam->nCount : 0) : (m_pPlayerTeam ? m_pPlayerTeam->nCount : 0);
      for (int i = 0; i < std::min(nTeam, kFightTeamEntries); ++i) {
        const FightManStruct& m = bEnemies ? m_pEnemyTeam->Man[i] : m_pPlayerTeam->Man[i];
        if (m.nState != 2) candidate[nCandidates++] = bEnemies ? m_pEnemyTeam->nPosition[i] : m_pPlayerTeam->nPosition[i];
      }
      m_TargetSlot = candidate[GetRandom(nCandidates)];
      SetOneTarget(p, bEnemies ? 1 : 0);
      break;
    }
    default:
      break;
  }
}

// ---- Costs ----

int CCombatMenu::GetUseGauge(const CombatProgressData* p, int nEntry) {
  if (!m_pFightManData) return 0;
  RoleManClass* pRole = m_pFightManData->GetPlayerMan(nEntry);
  if (!pRole) return 0;
  if (p->ActorSide == 2)
    pRole = m_pFightManData->GetExtraMan(nEntry - 1);
  else if (p->ActorSide != 0)
    return 0;
  if (!pRole) return 0;
  int p31 = 0;
  switch (p->Kind) {
    case kCombatKindAttack:
      pRole->SumItemEffectWord8(31, 0, &p31);
      return CombatReduceCost(kFightGaugeFull, p31);
    case kCombatKindMartialArt: {
      if (!p->MartialArt) return 0;
      int nCost = p->MartialArt->nBattle17[0] * kFightGaugeFull / 100;
      int nArt = 0, nPercent = 0;
      if (p->ActorSide == 0 && pRole->GetAbilityData101(&nArt, &nPercent) && nArt == p->MartialArt->nMartialArtId)
        nCost = CombatReduceCost(nCost, nPercent);
      pRole->SumItemEffectWord8(31, 1, &p31);
      return CombatReduceCost(nCost, p31);
    }
    case kCombatKindDefend:
    case kCombatKindEscape:
    case kCombatKindItem:
      return kFightGaugeFull;
    default:
      return 0;
  }
}

int CCombatMenu::GetUseMP(const CombatProgressData* p, int nEntry) {
  if (p->Kind == kCombatKindMartialArt) {
    RoleManClass* pRole = m_pFightManData ? m_pFightManData->GetPlayerMan(nEntry) : nullptr;
    int nCost = GetMartialArtUseMP(pRole, p->MartialArt);
    if (!pRole || !m_pCombat) return nCost;
    // A battle-wide status 50 (else 53) on this role scales the cost.
    for (int id : {50, 53}) {
      const CombatFieldStatus* f = m_pCombat->GetFieldStatus(id);
      if (f && f->bActive && f->pTarget && f->pTarget->pManInfo && f->pTarget->pManInfo->ManID == pRole->GetManID())
        return static_cast<int>(std::trunc(nCost * static_cast<double>(f->nValue) / 100.0));
    }
    return nCost;
  }
  if (p->Kind == kCombatKindAttack && p->ActorSide == 2 && nEntry == kFightPetEntry && m_pExtraTeam) {
    // The summoned pet's attack costs a tenth of its MP pool, the whole pool below ten.
    const RoleDataStruct* d = m_pExtraTeam[kFightPetEntry - 1].Man.pRoleData;
    if (!d) return 0;
    const int nTenth = d->nMaxMP / 10;
    return nTenth ? nTenth : d->nMaxMP;
  }
  return 0;
}

// The battle's money cost of a martial art is 0 for every art.
int CCombatMenu::GetUseMoney(const CombatProgressData*) { return 0; }

void CCombatMenu::PayProgressCost(CombatProgressData* p, int bKeepGauge) {
  for (int i = 0; i < std::min<int>(p->ActorCount, kCombatMaxMembers); ++i) {
    const int e = p->ActorEntry[i];
    if (e == 0) continue;
    const int nGauge = GetUseGauge(p, e), nMP = GetUseMP(p, e), nMoney = GetUseMoney(p);
    FightManStruct* m = nullptr;
    if (p->ActorSide == 0 && m_pPlayerTeam && e >= 1 && e <= kFightTeamEntries) m = &m_pPlayerTeam->Man[e - 1];
    if (p->ActorSide == 2 && m_pExtraTeam && e >= 1 && e <= kFightExtraEntries) m = &m_pExtraTeam[e - 1].Man;
    if (!m) continue;
    if (m->pRoleData) m->pRoleData->nMP = std::max(m->pRoleData->nMP - nMP, 0);
    if (m_pPlayerTeam && m_pPlayerTeam->pMoney) *m_pPlayerTeam->pMoney = std::max(*m_pPlayerTeam->pMoney - nMoney, 0);
    m->nDelayed = 1;
    if (bKeepGauge) continue;
    m->nState = 0;
    m->nGauge = std::max(m->nGauge - nGauge, 0);
    if (!m_pFightManData || !m_pPlayerTeam || !m_pFightDataProcess) continue;
    // The first party member whose ability 124 finds its status gives the gauge a bonus.
    for (int j = 1; j <= std::min<int>(m_pPlayerTeam->nCount, kFightTeamEntries); ++j) {
      const RoleManClass* pRole = m_pFightManData->GetPlayerMan(j);
      int nStatus = 0, nBonus = 0;
      if (!pRole || !pRole->GetAbilityData124(&nStatus, &nBonus)) continue;
      if (!m_pFightDataProcess->EntryHasStatus(&m_pPlayerTeam->Man[j - 1], nStatus)) continue;
      m->nGauge = std::clamp(m->nGauge + nBonus, 0, kFightGaugeFull);
      break;
    }
  }
}

void CCombatMenu::UseProgressItem(CombatProgressData* p) {
  if (p->Kind == kCombatKindItem && m_pPlayerTeam && m_pPlayerTeam->pItemBag)
    ItemBagLossItem(m_pPlayerTeam->pItemBag, p->ItemId, 1);
}

// ---- Submission ----

void CCombatMenu::SetProgressData(int bKeepGauge, int nOwnerActor) {
  if (!m_pProgressBlock) m_pProgressBlock = std::make_unique<CombatProgressData>();
  CombatProgressData* p = m_pProgressBlock.get();
  ClearCombatProgressData(p);
  SetProgressActor(p);
  p->MartialArt = m_pActionMartialArt;
  SetProgressTarget(p);
  if ((m_ActionKind == kCombatKindAttack || m_ActionKind == kCombatKindMartialArt) && p->TargetCount < 1) return;
  p->Kind = m_ActionKind;
  p->ItemId = m_ActionItemID;
  p->BasicAttack = m_ActionParam;
  p->UseId = m_ActionID;
  p->MartialArt = m_pActionMartialArt;
  p->TargetFallen = m_bActionSpecial;
  // The costs are taken only once the record is queued or parked: a refused record leaves the
  // role ready with its MP, gauge, money and item.
  if (p->MartialArt && p->MartialArt->nKind == kCombatChargedArtKind) {
    const int e = nOwnerActor >= 0 && nOwnerActor < std::min<int>(p->ActorCount, kCombatMaxMembers) ? p->ActorEntry[nOwnerActor] : 0;
    if (!m_pFightManData || e < 1 || e > kFightDelayedSlots) return;
    FightActionSlot& slot = m_pFightManData->GetActionSlots()[e - 1];
    slot.bInUse = 1;
    slot.nTurns = p->MartialArt->nKindParam[1];
    slot.nPercent = p->MartialArt->nKindParam[3];
    std::memcpy(static_cast<void*>(&slot.Data), p, sizeof slot.Data);
  } else if (!m_pMartialArtControl || !m_pMartialArtControl->PushProgressData(p)) {
    return;
  }
  PayProgressCost(p, bKeepGauge);
  UseProgressItem(p);
}
