// The grading of one battle action: hit counts, hit checks, the damage of attacks, martial
// arts and items per target and hit, what the actors drain or take back, and the totals.
#include "game/battle/grade_class.h"
#include "game/battle/menu/combat_menu.h"
#include "game/battle/menu/combat_victory.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "game/battle/combat_class.h"
#include "game/battle/combat_data_process.h"
#include "game/battle/combat_data_words.h"
#include "game/battle/combat_special_get_item.h"
#include "game/battle/fight_data_process.h"
#include "game/core/data_library.h"
#include "game/data/martial_art_table.h"
#include "platform/datalib/default_data_class.h"

// GradeMartialArt copies an art's record into a word array and reads it both by word index and
// through this struct, so the struct must stay 26 plain words.
static_assert(sizeof(MartialArtLevelStruct) == 26 * 4);

GradeClass::GradeClass(CombatControlClass* pControl)
    : m_pControl(pControl),
      m_pCharacterControl(pControl ? pControl->GetCharacterControl() : nullptr),
      m_pFloatingNum(pControl ? pControl->GetFloatingNum() : nullptr) {
  if (!m_pControl || !m_pCharacterControl || !m_pFloatingNum)
    ExitGameReport("7RCombatGrade", 51, "GradeClass::GradeClass", 0);
}

// Combat and team pointers are fetched again for each action; the data process is looked up only
// while none is held.
void GradeClass::Fetch() {
  m_pCombat = m_pControl->GetCombat();
  if (!m_pCombat) return;
  m_pPlayerTeam = m_pCombat->GetPlayerTeam();
  m_pEnemyTeam = m_pCombat->GetEnemyTeam();
  if (!m_pData) m_pData = m_pCombat->GetCombatDataProcess();
}

// Without a battle or data process nothing is graded. The status bonus is updated after the
// grading, so a change in it first counts for what is calculated later.
void GradeClass::ProcessGrade(CombatProgressData* r) {
  if (!r) return;
  Fetch();
  if (!m_pCombat || !m_pData) return;
  switch (r->Kind) {
    case kCombatKindAttack: GradeAttack(r); break;
    case kCombatKindMartialArt: GradeMartialArt(r); break;
    case kCombatKindItem: GradeItem(r); break;
    case kCombatKindSpecial: GradeFixedDamage(r); break;
    default: break;
  }
  UpdateActorStatusBonus(r);
}

// ---- Helpers ----

RoleManClass* GradeClass::PlayerRole(int n) const {
  FightManDataClass* f = m_pCombat ? m_pCombat->GetFightManData() : nullptr;
  return f ? f->GetPlayerMan(n) : nullptr;
}

FightManStruct* GradeClass::Member(int nSide, int n) const { return m_pData ? m_pData->GetMember(nSide, n) : nullptr; }

int GradeClass::MemberHasStatus(const FightManStruct* m, int id) const { return m_pData->HasStatus(m, id); }
int GradeClass::MemberStatusValue(const FightManStruct* m, int id) const { return m_pData->StatusValue(m, id); }

// Runs once per action. Between hits only the bUsed marks are reset, so the lists collect entries
// over all targets and hits until BuildActorResults reads them.
void GradeClass::ClearWork() {
  m_nHitSum = 0;
  m_HpDrain = ValueList{};
  m_MpDrain = ValueList{};
  m_TurnedBack = ValueList{};
  m_nExtraHits = 0;
}

// A full list drops further values silently; bUsed tells the caller that this hit added something.
void GradeClass::Push(ValueList& l, int v) {
  if (l.nCount >= kListSize) return;
  l.nValues[l.nCount++] = v;
  l.bUsed = 1;
}

// Members are 1-based. Third-team amounts (side 2) are not totalled, and an index out of range is
// ignored.
void GradeClass::AddHpTotal(CombatProgressData* r, int nSide, int n, int v) {
  if (n < 1 || n > kCombatMemberTotals) return;
  if (nSide == 0) r->PlayerHpTotal[n - 1] += v;
  if (nSide == 1) r->EnemyHpTotal[n - 1] += v;
}

void GradeClass::AddMpTotal(CombatProgressData* r, int nSide, int n, int v) {
  if (n < 1 || n > kCombatMemberTotals) return;
  if (nSide == 0) r->PlayerMpTotal[n - 1] += v;
  if (nSide == 1) r->EnemyMpTotal[n - 1] += v;
}

// Without formations the formation step only lifts a chance of 0 to 10.
int GradeClass::FormationHitRate(int nSide, int nIndex, int nChance) const {
  // Indexes here are 1-based and the formation step takes 0-based ones, hence the - 1.
  if (m_pCombat) m_pCombat->ApplyFormationHitRate(nSide, nIndex - 1, &nChance);
  return nChance;
}

// The answer is a percentage in which 100 means unchanged; enemy actors always get 100.
int GradeClass::GetPetDamagePercent(CombatProgressData* r) {
  int v = 0;
  if ((r->AttackSide == 0 || r->AttackSide == 2) && m_pData->GetPetSkill(1, &v)) return BattleFloatPercent(100, v);
  return 100;
}

// ---- Hit count ----

void GradeClass::CountHits(CombatProgressData* r, int* pnCount) {
  // The order of the steps below decides the result, because additions and integer percentages
  // alternate. The count may fall to 0 or lower on the way; PrepareTargetResults turns that into
  // no hits.
  int count = *pnCount;
  const MartialArtLevelStruct* art = m_pArt;
  const int code = r->Kind == kCombatKindMartialArt ? CombatWord(art, 4) : 0;
  const int sub = r->Kind == kCombatKindMartialArt ? CombatWord(art, 5) : 0;
  const bool bArt = r->Kind == kCombatKindMartialArt && art;
  if (ActorsArePlayers(r) && bArt) {
    for (int i = 0; i < r->AttackCount && i < kCombatMaxMembers; ++i) {
      RoleManClass* role = PlayerRole(r->AttackIndex[i]);
      if (!role) continue;
      int a = 0, b = 0, c = 0, bonus = 0;
      const int id = CombatWord(art, 0);
      // The bonus applies when any of the ability's three art ids names the art in use.
      if (role->GetAbilityData105(&a, &b, &c, &bonus) && (a == id || b == id || c == id)) count += bonus;
      // The percentage works on the count including the bonus above and truncates: 2 hits plus 1
      // at 150 percent give 450 / 100 = 4. With several actors each one scales what the previous
      // ones left.
      int st = 0, pct = 0;
      if (role->GetAbilityData115(&st, &pct) && MemberHasStatus(Member(0, r->AttackIndex[i]), st))
        count = count * pct / 100;
    }
    // Each point of the status value adds ten percent: value 3 turns 4 hits into 130 * 4 / 100 =
    // 5. The value is used before the status is restarted.
    CombatFieldStatus* f46 = m_pCombat->GetFieldStatus(46);
    if (code == 76 && sub == 2 && f46 && f46->bActive) {
      count = (100 + 10 * f46->nValue) * count / 100;
      m_pCombat->RestartFieldStatus46();
    }
    if (code == 79) {
      // The limits are forced to either side of 100, so lo never exceeds hi. Words 50 and 150 draw
      // a percentage from 50 to 150, and 3 hits at 150 become 4 after truncation. Both limits are
      // equal only at 100, which changes nothing.
      const int lo = std::min(CombatWord(art, 6), 100), hi = std::max(CombatWord(art, 8), 100);
      if (lo < hi)
        count = static_cast<int>(count * static_cast<float>((GetRandom(hi - lo + 1) + lo) / 100.0f));
      else if (lo == hi)
        count = static_cast<int>(count * static_cast<float>(lo / 100.0f));
    }
  }
  // A negative ability effect is raised to 0, so a pet cannot take hits away.
  if ((r->AttackSide == 0 || r->AttackSide == 2) && m_pData->SideHasStatus(0, 44))
    if (const RoleManClass* pet = m_pData->GetFightingPet()) count += std::max(pet->GetAbilityEffect75(), 0);
  // Items and fixed damage skip the status step, as do arts with one of the listed codes.
  const bool bStatusStep =
      r->Kind == kCombatKindAttack || (bArt && code != 20 && code != 29 && code != 63 && code != 68 && code != 69);
  if (bStatusStep) {
    for (int i = 0; i < r->AttackCount && i < kCombatMaxMembers; ++i) {
      const FightManStruct* m = Member(r->AttackSide, r->AttackIndex[i]);
      // Status 70 shuts out both status 25 and status 26 for that actor.
      if (!m || MemberHasStatus(m, 70)) continue;
      // The addition precedes the percentage: 2 hits with 1 from status 25 and 200 from status 26
      // give 6.
      if (MemberHasStatus(m, 25)) count += MemberStatusValue(m, 25);
      if (MemberHasStatus(m, 26)) count = count * MemberStatusValue(m, 26) / 100;
    }
    if (code == 74)
      for (int i = 0; i < r->TargetCount && i < kCombatMaxMembers; ++i) {
        // The value counts in hundreds: 250 adds 2 hits, and anything below 100 adds none. Each
        // marked target contributes.
        const FightManStruct* t = Member(r->TargetSide, r->TargetIndex[i]);
        if (t && MemberHasStatus(t, 38)) count += MemberStatusValue(t, 38) / 100;
      }
  }
  if (ActorsArePlayers(r) && bArt && code == 71 && g_pMartialArtTableClass)
    for (int i = 0; i < r->AttackCount && i < kCombatMaxMembers; ++i) {
      // For code 71 the art's word 5 is a 1-based ability number. It is range-checked before it
      // indexes the abilities, and an ability not learned adds nothing.
      const FightManStruct* m = Member(0, r->AttackIndex[i]);
      const RoleDataStruct* d = m ? m->pRoleData : nullptr;
      if (!d || sub < 1 || sub > kRoleAbilityCount || !d->Abilities[sub - 1].nLearned) continue;
      if (const AbilityLevelStruct* lv = g_pMartialArtTableClass->GetAbilityData(sub, d->Abilities[sub - 1].nLevel))
        count += lv->nValue;
    }
  if (ActorsArePlayers(r) && !(code == 2 && sub == 46) && code != 20)
    for (int i = 0; i < r->AttackCount && i < kCombatMaxMembers; ++i) {
      const FightManStruct* m = Member(0, r->AttackIndex[i]);
      if (!m) continue;
      // Each matching item makes its own draw, so several can add hits to one action. Kind 70
      // counts only when the action carries attack data, and the test order means other items
      // consume no random number.
      CombatForEachItem(m->pRoleData, PlayerRole(r->AttackIndex[i]), true, [&](const ItemDataStruct& it) {
        const bool bKind = it.nEffectKind == 63 || (it.nEffectKind == 70 && r->pAttackData);
        if (bKind && GetRandomPercent() < it.nEffectValue) count += it.nEffectAmount;
      });
    }
  // These two codes keep at least one hit for player actors, whatever the steps above took away.
  if (ActorsArePlayers(r) && bArt && count < 1 && (code == 63 || code == 20)) count = 1;
  // A result holds 128 hits.
  *pnCount = std::min(count, kCombatHitsPerResult);
}

// Results are packed: with characters only at target places 0 and 2, results 0 and 1 are filled.
// Index and Side therefore travel with the result, and later code must use those and not the
// result's place.
void GradeClass::PrepareTargetResults(CombatProgressData* r, int nCount) {
  r->TargetResultCount = 0;
  const int n = std::clamp(nCount, 0, kCombatHitsPerResult);
  for (int i = 0; i < kCombatMaxMembers; ++i) {
    CombatCharacter* c = r->TargetChar[i];
    if (!c) continue;
    GradeResult& g = r->TargetResult[r->TargetResultCount++];
    // Hits start valid with zero amounts, so an attack that misses leaves a valid hit that changes
    // nothing.
    std::memset(g.Hit, 0, sizeof g.Hit);
    g.HitCount = n;
    g.Position = c->GetFormationSlot();
    g.Index = r->TargetIndex[i];
    g.Side = r->TargetSide;
    for (int h = 0; h < n; ++h) g.Hit[h].bValid = 1;
  }
}

// ---- Hit checks ----

namespace {

int GradeClampChance(int c) {
  // The lower limit is applied last and so wins: a chance of -20 ends at default data 32, or at 0
  // when the defaults are not loaded.
  const int lo = g_pDefaultData ? g_pDefaultData->GetDefaultData(32) : 0;
  return std::max(std::min(c, 100), lo);
}

}  // namespace

// Actors striking together share one check made with the best chance among them: 60 and 75 give
// 75. The loop leaves the data process set to the last actor, which is the one the harmful test
// below sees.
int GradeClass::AttackHitCheck(CombatProgressData* r, int nSide, int nIndex) {
  int chance = 0;
  for (int i = 0; i < r->AttackCount && i < kCombatMaxMembers; ++i) {
    m_pData->SetAttackData(r->pAttackData, r->AttackSide, r->AttackIndex[i], nSide, nIndex);
    chance = std::max(chance, m_pData->GetHitRate());
  }
  chance = GradeClampChance(FormationHitRate(nSide, nIndex, chance));
  if (GetRandomPercent() >= chance) return 0;
  // Helpful actions and targets off the player side are done here; what follows gives only players
  // further chances to avoid the hit.
  if (!m_pData->IsAttackHarmful() || nSide != 0) return 1;
  const FightManStruct* t = Member(nSide, nIndex);
  const RoleManClass* role = PlayerRole(nIndex);
  if (role && GetRandomPercent() < role->GetAbilityEffect7()) return 0;
  int v = 0;
  // The pet skill's value is the share of hits let through, the reverse of the neighbouring tests,
  // where the value is the chance to avoid.
  if (m_pData->GetPetSkill(5, &v) && GetRandomPercent() >= v) return 0;
  if (t && GetRandomPercent() < CombatRoleStatusValue(t->pRoleData, 73)) return 0;
  if (MemberHasStatus(t, 32) && GetRandomPercent() < MemberStatusValue(t, 32)) return 0;
  return 1;
}

// Follows AttackHitCheck, with the difference that a rate of -1 from any actor marks a sure hit.
int GradeClass::MartialHitCheck(CombatProgressData* r, int nSide, int nIndex) {
  int chance = 0;
  bool bAlways = false;
  for (int i = 0; i < r->AttackCount && i < kCombatMaxMembers; ++i) {
    m_pData->SetMartialArtData(m_pArt, r->AttackSide, r->AttackIndex[i], nSide, nIndex);
    m_pData->SetSpecialKind();
    const int c = m_pData->GetMartialArtHitRate();
    if (c == -1) bAlways = true;
    chance = std::max(chance, c);
  }
  const FightManStruct* t = Member(nSide, nIndex);
  // A sure hit skips the formation step and the clamp, but a harmful one can still be avoided by a
  // player in the tests further down.
  if (bAlways) {
    chance = 100;
  } else {
    chance = GradeClampChance(FormationHitRate(nSide, nIndex, chance));
    if (CombatWord(m_pArt, 4) == 74 && MemberHasStatus(t, 39)) chance = chance * (MemberStatusValue(t, 39) / 100);
  }
  if (GetRandomPercent() >= chance) return 0;
  if (!m_pData->IsMartialArtHarmful() || nSide != 0) return 1;
  const RoleManClass* role = PlayerRole(nIndex);
  if (role && GetRandomPercent() < role->GetAbilityEffect7()) return 0;
  int v = 0;
  if (m_pData->GetPetSkill(5, &v) && GetRandomPercent() >= v) return 0;
  if (t && GetRandomPercent() < CombatRoleStatusValue(t->pRoleData, 73)) return 0;
  if (MemberHasStatus(t, 32) && GetRandomPercent() < MemberStatusValue(t, 32)) return 0;
  return 1;
}

// Uses the item context that GradeItem has just set. Neither the formation step nor the lower
// limit is applied, and statuses 73 and 32 play no part.
int GradeClass::ItemHitCheck(CombatProgressData*, int nSide, int nIndex) {
  const int chance = m_pData->GetItemHitRate();
  if (GetRandomPercent() >= chance) return 0;
  if (!m_pData->IsItemOffensive() || nSide != 0) return 1;
  const RoleManClass* role = PlayerRole(nIndex);
  if (role && GetRandomPercent() < role->GetAbilityEffect7()) return 0;
  int v = 0;
  if (m_pData->GetPetSkill(5, &v)) return GetRandomPercent() < v ? 1 : 0;
  return 1;
}

// ---- Ability modifiers ----

int GradeClass::GetMartialDamageRate(CombatProgressData* r) {
  int rate = 100;
  for (int i = 0; i < r->AttackCount && i < kCombatMaxMembers; ++i) {
    const RoleManClass* role = PlayerRole(r->AttackIndex[i]);
    // A percentage of 0 from the ability is read as none given and becomes 100, so it cannot wipe
    // out the damage.
    int w5 = 0, w6 = 0, w7 = 0, pct = 0;
    if (role && role->GetAbilityData104(CombatWord(m_pArt, 0), &w5, &w6, &w7, &pct))
      rate = pct ? pct : 100;
    else
      rate = 100;
  }
  return rate;
}

// The bonuses go into the working copy m_ArtWords, which leaves the art's own record unchanged.
// Words 6 and 8 are also the limits CountHits draws between for code 79, so this must run before
// it.
void GradeClass::AddMartialBonus(CombatProgressData* r) {
  for (int i = 0; i < r->AttackCount && i < kCombatMaxMembers; ++i) {
    const RoleManClass* role = PlayerRole(r->AttackIndex[i]);
    int id = 0, a6 = 0, a7 = 0, a8 = 0, a13 = 0;
    if (!role || !role->GetAbilityData107(&id, &a6, &a7, &a8, &a13) || id != CombatWord(m_pArt, 0)) continue;
    m_ArtWords[6] += a6, m_ArtWords[7] += a7, m_ArtWords[8] += a8, m_ArtWords[13] += a13;
  }
}

// Raises word 12 of the working copy, and so has to run before the hit checks hand that copy to
// the data process.
void GradeClass::AddMartialHitBonus(CombatProgressData* r) {
  for (int i = 0; i < r->AttackCount && i < kCombatMaxMembers; ++i) {
    const RoleManClass* role = PlayerRole(r->AttackIndex[i]);
    int id = 0, amount = 0;
    if (role && role->GetAbilityData109(&id, &amount) && id == CombatWord(m_pArt, 0)) m_ArtWords[12] += amount;
  }
}

// The first target found with the ability supplies the rate; rates of several targets are not
// combined. 100 leaves the damage unchanged.
int GradeClass::GetDefenceRate(CombatProgressData* r) {
  for (int i = 0; i < r->TargetCount && i < kCombatMaxMembers; ++i) {
    const RoleManClass* role = PlayerRole(r->TargetIndex[i]);
    if (role && role->FindBestAbility(111)) return role->GetAbilityEffect111();
  }
  return 100;
}

int GradeClass::GetStatusDefenceRate(CombatProgressData* r) {
  for (int i = 0; i < r->TargetCount && i < kCombatMaxMembers; ++i) {
    const RoleManClass* role = PlayerRole(r->TargetIndex[i]);
    int st = 0, pct = 0;
    if (role && role->GetAbilityData116(&st, &pct) && MemberHasStatus(Member(0, r->TargetIndex[i]), st)) return pct;
  }
  return 100;
}

int GradeClass::GetCounterRate(CombatProgressData* r) {
  for (int i = 0; i < r->TargetCount && i < kCombatMaxMembers; ++i) {
    const RoleManClass* role = PlayerRole(r->TargetIndex[i]);
    int st = 0, pct = 0;
    if (role && role->GetAbilityData108(&st, &pct) && MemberHasStatus(Member(0, r->TargetIndex[i]), 34)) return pct;
  }
  return 100;
}

// ---- The common steps ----

int GradeClass::ScalePlayerTarget(CombatProgressData* r, int d) {
  // Damage is negative here, and the target comes from the data process, so the caller must have
  // set the context for this actor and target. The steps truncate one after another, which makes
  // their order part of the result.
  FightManStruct* t = m_pData->Context().pTarget;
  // bAimed limits a status to the entry it names, and bSecond selects nWord6 in place of nValue. A
  // percentage of 70 turns -250 into -175.
  auto field = [&](int id, bool bAimed, bool bSecond) {
    const CombatFieldStatus* f = m_pCombat->GetFieldStatus(id);
    if (!f || !f->bActive || (bAimed && f->pTarget != t)) return;
    d = static_cast<int>(std::trunc(d * (bSecond ? f->nWord6 : f->nValue) / 100.0));
  };
  field(47, false, false);
  field(48, true, true);
  field(51, true, true);
  field(52, false, false);
  d = BattleIntPercent(d, GetDefenceRate(r));
  d = BattleIntPercent(d, GetStatusDefenceRate(r));
  int v = 0;
  if (m_pData->GetPetSkill(2, &v)) d = BattleFloatPercent(d, v);
  int x = 0;
  // Absorption replaces the amount, so the element cut that follows is applied only if a loss is
  // still left.
  if (m_pData->GetPetAbsorb(d, &x)) d = -x;
  if (d < 0) d = m_pData->PetElementCut(d);
  int m = 0;
  // The MP loss becomes a hit of its own. It is parked because the target's hits are still being
  // graded; AppendExtraHits adds it once they are done.
  if (m_pData->GetMpBurn(d, &m) && m > 0 && m_nExtraHits < kCombatHitsPerResult) {
    GradeHit& h = m_ExtraHits[m_nExtraHits++];
    h = GradeHit{};
    h.bValid = 1;
    h.nAffects = 1;
    h.nMpAmount = -m;
  }
  return m_pData->CutDamage(d);
}

void GradeClass::ScaleEnemyTarget50(int* d) {
  // The factor is the float 0.01f, slightly below 0.01, and the result is truncated toward zero:
  // -200 at value 150 comes to -299. Another constant would shift such results by one.
  const CombatFieldStatus* f = m_pCombat->GetFieldStatus(50);
  if (f && f->bActive) *d = static_cast<int>(std::trunc(*d * f->nValue * static_cast<double>(0.01f)));
}

// Slaying, draining and the target's reaction, for every target of a hostile hit.
void GradeClass::AfterHostile(CombatProgressData* r, int* d) {
  *d = m_pData->SlayBonus(*d);
  // The drain is taken from the damage before the reaction below can set it to 0, so actors drain
  // even from a blow that is turned back.
  int h = 0, m = 0;
  if (m_pData->DrainFromDamage(*d, &h, &m)) Push(m_HpDrain, -h), Push(m_MpDrain, -m);
  // Both reactions need bit 2. With bit 1 and without bit 4 the whole amount goes back; with bit 4
  // only the counter rate's share does, so -300 at 50 returns -150. In either case the target
  // itself takes 0. The sign is kept, which makes it a loss for the actor.
  const int flags = m_pData->Context().nReaction;
  if ((flags & 1) && (flags & 2) && !(flags & 4)) {
    Push(m_TurnedBack, *d);
    *d = 0;
    CombatMessage msg{};
    msg.bShow = 1;
    msg.nSide = 0;
    msg.nMember = m_pData->Context().nTargetIndex;
    msg.nMsgKind = 10;
    msg.nID = 18;
    m_pCombat->AddCombatMessage(msg);
  } else if ((flags & 4) && (flags & 2)) {
    Push(m_TurnedBack, *d * GetCounterRate(r) / 100);
    *d = 0;
  }
}

// Called for misses as well, which add 0 to the totals. The rest concerns enemies only.
void GradeClass::FinishHit(CombatProgressData* r, GradeResult& t, GradeHit& h) {
  AddHpTotal(r, t.Side, t.Index, h.nHpAmount);
  AddMpTotal(r, t.Side, t.Index, h.nMpAmount);
  if (t.Side != 1) return;
  FightManStruct* e = Member(1, t.Index);
  if (!e || !e->pRoleData) return;
  // While active, field status 60 keeps the flag from being set on a falling enemy; it does not
  // stop the flag from being cleared on a surviving one.
  const CombatFieldStatus* f60 = m_pCombat->GetFieldStatus(60);
  if (e->pRoleData->nHP + h.nHpAmount > 0)
    e->bStatusFree = 0;
  else if (!(f60 && f60->bActive))
    e->bStatusFree = 1;
}

// Adds the parked MP hits behind the graded ones, up to the 128 a result holds. The counter is
// reset even if some did not fit, so that the next target does not inherit them.
void GradeClass::AppendExtraHits(CombatProgressData* r, GradeResult& t) {
  for (int i = 0; i < m_nExtraHits && t.HitCount < kCombatHitsPerResult; ++i) {
    t.Hit[t.HitCount] = m_ExtraHits[i];
    AddHpTotal(r, t.Side, t.Index, m_ExtraHits[i].nHpAmount);
    AddMpTotal(r, t.Side, t.Index, m_ExtraHits[i].nMpAmount);
    ++t.HitCount;
  }
  m_nExtraHits = 0;
}

// ---- Attacks ----

void GradeClass::GradeAttack(CombatProgressData* r) {
  // Cleared so that no art from an earlier action is seen by the shared steps.
  m_pArt = nullptr;
  int count = CombatWord(r->pAttackData, 13);
  CountHits(r, &count);
  PrepareTargetResults(r, count);
  const int p1 = GetPetDamagePercent(r);
  ClearWork();
  // Attack data with words 11 and 12 both 0 deals no damage; the action can then still inflict a
  // status, but its hits are marked invalid.
  const bool bNoDamage = !CombatWord(r->pAttackData, 11) && !CombatWord(r->pAttackData, 12);
  for (int ti = 0; ti < r->TargetResultCount; ++ti) {
    GradeResult& t = r->TargetResult[ti];
    // One check decides the hit for all actors together, and their amounts are summed into this
    // single hit.
    for (int hi = 0; hi < count && hi < t.HitCount; ++hi) {
      GradeHit& h = t.Hit[hi];
      m_nHitSum = 0;
      m_HpDrain.bUsed = m_MpDrain.bUsed = m_TurnedBack.bUsed = 0;
      if (AttackHitCheck(r, t.Side, t.Index)) {
        for (int a = 0; a < r->AttackCount && a < kCombatMaxMembers; ++a) {
          // The hit check left the context at the last actor, so it is set again for each actor
          // before status and damage are worked out.
          m_pData->SetAttackData(r->pAttackData, r->AttackSide, r->AttackIndex[a], t.Side, t.Index);
          m_pData->TryInflictStatus();
          int d = m_pData->GetAttackDamage();
          // Remembers the direction before scaling, so that an amount rounded to nothing still
          // moves by one: -1 at 50 percent becomes 0 and then -1. A damage of 0 to begin with also
          // ends as -1.
          const bool bGain = d >= 1;
          if (p1 != 100) d = BattleFloatPercent(d, p1);
          if (d == 0) d = bGain ? 1 : -1;
          m_pCombat->ApplyFormationDamage(r->AttackSide, r->AttackIndex[a], t.Side, t.Index, &d);
          if (bNoDamage) {
            // Comes after the minimum of one above, which would otherwise give a harmless attack a
            // point of damage.
            d = 0;
          } else if (m_pData->IsAttackHarmful()) {
            if (t.Side == 0) d = ScalePlayerTarget(r, d);
            if (t.Side == 1) ScaleEnemyTarget50(&d);
            AfterHostile(r, &d);
          }
          m_nHitSum += d;
        }
        h.nHpAmount = m_nHitSum;
        if (bNoDamage) h.bValid = 0;
      }
      FinishHit(r, t, h);
    }
    AppendExtraHits(r, t);
  }
  BuildActorResults(r);
}

// ---- Martial arts ----

void GradeClass::RobEnemy(FightManStruct* e) {
  RoleDataStruct* d = e ? e->pRoleData : nullptr;
  // Word 5 of the status marks that the attempt was made. It is set at the end even if no row or
  // window was found, so an enemy is tried once for as long as the mark stands.
  if (!d || d->Status[40].nWords[5]) return;
  CombatSpecialGetItem* table = m_pCombat->GetSpecialGetItem();
  if (table) {
    if (const SpecialItemRecordStruct* row = table->PickItemMark(d->Status[40].nWords[4], d->nFighterHeader[2])) {
      CCombatVictory* w = m_pCombat->GetCombatMenu() ? m_pCombat->GetCombatMenu()->GetVictoryWindow() : nullptr;
      if (w) {
        // These are the reward values passed on with their amount; any other value is reported as
        // 0 with -1.
        if (row->nReward == -1 || row->nReward == -2 || row->nReward >= 1)
          w->AddGradeReward(row->nReward, SpecialItemAmount(*row));
        else
          w->AddGradeReward(0, -1);
      }
    }
  }
  d->Status[40].nWords[5] = 1;
}

void GradeClass::GradeMartialArt(CombatProgressData* r) {
  // Nothing is prepared without an art, and the pointer is dropped so that it does not refer to
  // the previous action's words.
  if (!r->pMartialArt) {
    m_pArt = nullptr;
    return;
  }
  // Grading works on a copy because the ability bonuses are written into it. m_pArt points at that
  // copy, so hit count, hit check and damage all see the raised values.
  std::memcpy(m_ArtWords, r->pMartialArt, sizeof m_ArtWords);
  m_pArt = reinterpret_cast<MartialArtLevelStruct*>(m_ArtWords);
  const int code = m_ArtWords[4];
  const int sub = m_ArtWords[5];
  int count = m_ArtWords[15];
  int p2 = 100;
  // The bonuses must be in the copy before CountHits and the checks read it. The percentages
  // multiply: an ability rate of 150 and a pet value of 120 give 180.
  if (r->AttackSide == 0 || r->AttackSide == 2) {
    AddMartialBonus(r);
    AddMartialHitBonus(r);
    p2 = GetMartialDamageRate(r);
    int v = 0;
    if (m_pData->GetPetSkill(1, &v) && v) p2 = p2 * v / 100;
  }
  CountHits(r, &count);
  PrepareTargetResults(r, count);
  ClearWork();
  // Code 29 is exempt, so its result is kept even with words 9 and 10 both 0.
  const bool bNoDamage = code != 29 && !m_ArtWords[9] && !m_ArtWords[10];
  CombatFieldStatus* f46 = m_pCombat->GetFieldStatus(46);
  for (int ti = 0; ti < r->TargetResultCount; ++ti) {
    GradeResult& t = r->TargetResult[ti];
    // The chain value is read before the status is restarted and then holds for all hits on this
    // target.
    int chain = 0;
    if (f46 && f46->bActive && code == 76 && sub == 1) {
      chain = f46->nValue;
      m_pCombat->RestartFieldStatus46();
    }
    for (int hi = 0; hi < count && hi < t.HitCount; ++hi) {
      GradeHit& h = t.Hit[hi];
      m_nHitSum = 0;
      m_HpDrain.bUsed = m_MpDrain.bUsed = m_TurnedBack.bUsed = 0;
      if (!MartialHitCheck(r, t.Side, t.Index)) {
        FinishHit(r, t, h);
        continue;
      }
      for (int a = 0; a < r->AttackCount && a < kCombatMaxMembers; ++a) {
        // The context is set first and the special kind second, because status, reactions and
        // damage are all worked out for that pair of actor and target.
        m_pData->SetMartialArtData(m_pArt, r->AttackSide, r->AttackIndex[a], t.Side, t.Index);
        m_pData->SetSpecialKind();
        m_pData->TryMartialArtStatus();
        m_pData->DrawReactions();
        int d = m_pData->GetMartialArtDamage();
        const bool bGain = d >= 1;
        if (p2 != 0) d = BattleIntPercent(d, p2);
        if (d == 0) d = bGain ? 1 : -1;
        m_pCombat->ApplyFormationDamage(r->AttackSide, r->AttackIndex[a], t.Side, t.Index, &d);
        if (bNoDamage) {
          // Only a loss is removed; a gain from an art without damage words survives.
          if (d < 0) d = 0;
        } else if (m_pData->IsMartialArtHarmful()) {
          if (t.Side == 0) d = ScalePlayerTarget(r, d);
          if (t.Side == 1) {
            ScaleEnemyTarget50(&d);
            FightManStruct* e = Member(1, t.Index);
            if (code == 74 && e) {
              FightManStruct* actor = m_pData->Context().pActor;
              if (MemberHasStatus(e, 40) && actor && actor->pRoleData) {
                // The status value counts in thousandths: -500 damage at value 200 heals the actor
                // by 100. The gain is written straight into the role data and shown at once, so it
                // does not appear in the action's results or totals.
                const int gain = -d * MemberStatusValue(e, 40) / 1000;
                actor->pRoleData->nHP += gain;
                CombatCharacter* c = m_pCharacterControl->GetCharacter(actor->nCharacter);
                CVector3 pos;
                if (c) c->GetNowPosition(&pos);
                m_pFloatingNum->ShowNumber(std::abs(gain), pos, 1, actor->nTeamSide);
              }
              // Applied after the actor's gain, which is therefore measured on the damage before
              // this percentage.
              if (MemberHasStatus(e, 67)) d = static_cast<int>(std::trunc(d * (MemberStatusValue(e, 67) / 100.0)));
              RobEnemy(e);
            }
          }
          AfterHostile(r, &d);
        }
        // Each chain point adds ten percent: chain 3 turns -200 into -260, and chain 0 leaves the
        // amount alone.
        d = (chain * 10 + 100) * d / 100;
        m_nHitSum += d;
        int drain = 0;
        // The damage is passed as a positive number. The drain is added to the open slot at nCount
        // without advancing it, so that actors striking together build up one entry, which is
        // closed after the actor loop.
        if (m_pData->GetMartialArtHpDrain(-d, &drain) && m_HpDrain.nCount < kListSize) {
          m_HpDrain.nValues[m_HpDrain.nCount] += drain;
          m_HpDrain.bUsed = 1;
        }
        int loss = 0;
        if (m_pData->GetMartialArtMpLoss(&loss) && m_MpDrain.nCount < kListSize) {
          m_MpDrain.nValues[m_MpDrain.nCount] += loss;
          m_MpDrain.bUsed = 1;
        }
        // Marking statuses keep the blow that marked them in parameter 5, which their echo
        // takes again (a status whose parameter 5 is set is marked).
        FightManStruct* tm = Member(t.Side, t.Index);
        RoleDataStruct* td = tm ? tm->pRoleData : nullptr;
        // Status n is stored at index n - 1. Attacker and target must be on opposite sides, and a
        // parameter 5 already set is kept, so the first blow is the one remembered.
        if (td && sub == 31 && t.Index > 0 &&
            ((t.Side == 0 && r->AttackSide == 1) || (t.Side == 1 && r->AttackSide == 0)) &&
            td->Status[30].nWords[0] && !td->Status[30].nWords[5])
          td->Status[30].nWords[5] = d;
        if (td && sub == 69 && t.Side == 1 && r->AttackSide == 0 && td->Status[68].nWords[0] &&
            !td->Status[68].nWords[5]) {
          // The blow is stored doubled, -120 as -240, while the field status named by status 69's
          // table row is active.
          const StatusDataStruct* row = g_pMartialArtTableClass ? g_pMartialArtTableClass->GetStatusData(69) : nullptr;
          const CombatFieldStatus* named = row ? m_pCombat->GetFieldStatus(row->nEffect) : nullptr;
          td->Status[68].nWords[5] = named && named->bActive ? d * 2 : d;
        }
      }
      if (m_HpDrain.bUsed && m_HpDrain.nCount < kListSize) {
        // A joint strike drains half as much again: 40 becomes 60.
        if (r->AttackCount > 1) m_HpDrain.nValues[m_HpDrain.nCount] = m_HpDrain.nValues[m_HpDrain.nCount] * 3 / 2;
        ++m_HpDrain.nCount;
      }
      if (m_MpDrain.bUsed && m_MpDrain.nCount < kListSize) ++m_MpDrain.nCount;
      // Codes 60 and 65 give no HP result at all, and a harmless art gives none when its sum is 0.
      // Such hits are marked invalid so that they count for nothing.
      if (code == 60 || code == 65 || (code != 29 && m_nHitSum == 0 && bNoDamage)) {
        h.bValid = 0;
        h.nAffects = 3;
        h.nHpAmount = 0;
      } else {
        h.nAffects = 0;
        h.nHpAmount = m_nHitSum;
      }
      // Code 29 works only on a player who is at 0 HP or out of the battle; for one still standing
      // the result just written is cancelled, so this must come after it.
      if (code == 29 && t.Side == 0) {
        const FightManStruct* tm2 = Member(0, t.Index);
        if (tm2 && tm2->pRoleData && tm2->pRoleData->nHP > 0 && tm2->nState != 2) {
          h.bValid = 0;
          h.nAffects = 3;
          h.nHpAmount = 0;
        }
      }
      FinishHit(r, t, h);
    }
    AppendExtraHits(r, t);
  }
  BuildActorResults(r);
}

// ---- Items ----

void GradeClass::GradeItem(CombatProgressData* r) {
  m_pArt = nullptr;
  // Items start from one hit. With no art and no attack kind, CountHits can change that only
  // through the pet and the actors' equipped effects.
  int count = 1;
  CountHits(r, &count);
  PrepareTargetResults(r, count);
  const int p3 = GetPetDamagePercent(r);
  ClearWork();
  for (int ti = 0; ti < r->TargetResultCount; ++ti) {
    GradeResult& t = r->TargetResult[ti];
    for (int hi = 0; hi < count && hi < t.HitCount; ++hi) {
      GradeHit& h = t.Hit[hi];
      // Each actor starts the hit afresh, so amounts are not summed over actors as they are for
      // attacks and arts.
      for (int a = 0; a < r->AttackCount && a < kCombatMaxMembers; ++a) {
        h = GradeHit{};
        h.bValid = 1;
        // Must precede the hit check, which reads the item's rate from this context.
        m_pData->SetItemData(r->ItemID, r->AttackSide, r->AttackIndex[a], t.Side, t.Index);
        if (!ItemHitCheck(r, t.Side, t.Index)) continue;
        m_pData->ApplyItem();
        const int type = m_pData->GetItemResultType();
        // Three cases: a gain is shared through the pet when players act, a loss on a player
        // passes the pet's protections, and a loss caused by players elsewhere is scaled by the
        // pet percentage. Field status 50 joins in only when asked for.
        auto hp = [&](bool bStatus50) {
          int v = m_pData->GetItemHp();
          if (v >= 0) {
            if (ActorsArePlayers(r)) v = m_pData->GetPetDamageShare(v);
          } else if (t.Side == 0) {
            int s = 0, x = 0;
            if (m_pData->GetPetSkill(2, &s)) v = BattleFloatPercent(v, s);
            if (m_pData->GetPetAbsorb(v, &x)) v = -x;
            if (v < 0) v = m_pData->PetElementCut(v);
          } else if (ActorsArePlayers(r)) {
            v = BattleFloatPercent(v, p3);
            if (bStatus50) ScaleEnemyTarget50(&v);
          }
          return v;
        };
        // The item's result type decides which amounts are filled: 0 HP, 1 MP, 2 both. Any other
        // type makes the hit invalid.
        if (type == 0) {
          h.nAffects = 0;
          h.nHpAmount = hp(true);
        } else if (type == 2) {
          h.nAffects = 2;
          h.nHpAmount = hp(false);
          h.nMpAmount = m_pData->GetItemMp();
        } else if (type == 1) {
          int m = m_pData->GetItemMp();
          if (m >= 1 && ActorsArePlayers(r)) m = m_pData->GetPetDamageShare(m);
          h.nAffects = 1;
          h.nMpAmount = m;
        } else {
          h.bValid = 0;
        }
      }
      FinishHit(r, t, h);
    }
  }
  // Items put nothing into the three lists, so this just sets the actor result count to 0.
  BuildActorResults(r);
}

// ---- Fixed damage ----

void GradeClass::GradeFixedDamage(CombatProgressData* r) {
  // One hit is dealt for each effect pair with both parts set, and at least one if there is none.
  int pairs = 0;
  for (const auto& e : r->EffectConnect)
    if (e[0] && e[1]) ++pairs;
  const int count = std::clamp(pairs, 1, kCombatHitsPerResult);
  PrepareTargetResults(r, count);
  // Drawn once, from 1000 to 1999, and used for each hit on each target. No hit check or scaling
  // applies, and the amounts are not added to the totals.
  const int d = GetRandom(1000) + 1000;
  for (int ti = 0; ti < r->TargetResultCount; ++ti)
    for (int hi = 0; hi < r->TargetResult[ti].HitCount; ++hi) {
      r->TargetResult[ti].Hit[hi].nHpAmount = -d;
      r->TargetResult[ti].Hit[hi].nAffects = 0;
    }
}

// ---- Actor results ----

void GradeClass::BuildActorResults(CombatProgressData* r) {
  r->AttackResultCount = 0;
  // The list lengths are added so that there is room for the longest of them; places beyond a
  // list's end read as 0.
  const int N = std::min(m_HpDrain.nCount + m_MpDrain.nCount + m_TurnedBack.nCount, kCombatHitsPerResult);
  if (N <= 0) return;
  const int n = std::max(r->AttackCount, 1);
  bool bFirst = true;
  for (int i = 0; i < kCombatMaxMembers; ++i) {
    CombatCharacter* c = r->AttackChar[i];
    if (!c) continue;
    GradeResult& g = r->AttackResult[r->AttackResultCount++];
    std::memset(g.Hit, 0, sizeof g.Hit);
    g.HitCount = N;
    g.Position = c->GetFormationSlot();
    g.Index = r->AttackIndex[i];
    g.Side = r->AttackSide;
    // Integer shares lose the remainder, so the first actor takes it: 100 among three gives 34, 33
    // and 33. A loss divides the same way, -100 into -34, -33 and -33.
    const bool bAddRemainder = bFirst && n > 1;
    bFirst = false;
    auto share = [&](const ValueList& l, int k) {
      const int e = k < l.nCount ? l.nValues[k] : 0;
      return e / n + (bAddRemainder ? e % n : 0);
    };
    for (int k = 0; k < N; ++k) {
      GradeHit& h = g.Hit[k];
      h = GradeHit{};
      h.bValid = 1;
      // Turned-back damage keeps its sign and hurts the actor, while drains are made positive and
      // so restore HP or MP. nAffects ends as 0 for HP, 1 for MP and 2 when both were drained.
      if (m_TurnedBack.nCount) h.nAffects = 0, h.nHpAmount = share(m_TurnedBack, k);
      if (m_MpDrain.nCount) h.nAffects = 1, h.nMpAmount = std::abs(share(m_MpDrain, k));
      if (m_HpDrain.nCount) h.nAffects = 0, h.nHpAmount = std::abs(share(m_HpDrain, k));
      if (m_HpDrain.nCount && m_MpDrain.nCount) h.nAffects = 2;
      AddHpTotal(r, g.Side, g.Index, h.nHpAmount);
      AddMpTotal(r, g.Side, g.Index, h.nMpAmount);
    }
  }
}

// Keeps each acting player's ability 114 bonus in step with the status it depends on: applied
// while the status is present and removed once it is gone. Players who did not act are not
// touched.
void GradeClass::UpdateActorStatusBonus(CombatProgressData* r) {
  if (r->AttackSide != 0) return;
  for (int i = 0; i < r->AttackCount && i < kCombatMaxMembers; ++i) {
    RoleManClass* role = PlayerRole(r->AttackIndex[i]);
    int st = 0;
    int b[7] = {};
    if (!role || !role->GetAbilityData114(&st, b)) continue;
    if (MemberHasStatus(Member(0, r->AttackIndex[i]), st))
      role->ApplyTemporaryBonus(b[0], b[1], b[2], b[3], b[4], b[5], b[6]);
    else
      role->RemoveTemporaryBonus();
  }
}
