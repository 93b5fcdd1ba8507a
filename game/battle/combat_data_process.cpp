// The battle's rule calculator: its context, the side and pet queries, hit chances, damage
// values and the statuses that actions inflict.
#include "game/battle/combat_data_process.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "game/battle/combat_class.h"
#include "game/battle/combat_data_words.h"
#include "game/battle/fight_area_data.h"
#include "game/battle/fight_area_tables.h"
#include "game/battle/fight_data_process.h"
#include "game/data/martial_art_table.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"

int CombatDataProcessClass::s_nWager = 0;

// The product is taken in 64 bits, so a large x cannot overflow before the division. Division
// truncates toward zero, so small damage can vanish: -1 at 50 percent gives 0.
int BattleIntPercent(int x, int p) { return static_cast<int>(static_cast<long long>(x) * p / 100); }

// Not interchangeable with BattleIntPercent. 0.01f is slightly less than 0.01, so a result that
// would be whole can land one lower: x 100 at p 100 gives 99 here and 100 there.
int BattleFloatPercent(int x, int p) {
  return static_cast<int>(std::trunc(static_cast<double>(p) * static_cast<double>(0.01f) * x));
}

CombatDataProcessClass::CombatDataProcessClass(CombatClass* pCombat) : m_pCombat(pCombat), m_Context{} {
  m_pFightManData = pCombat ? pCombat->GetFightManData() : nullptr;
  CombatControlClass* pControl = pCombat ? pCombat->GetCombatControl() : nullptr;
  m_pMartialArtControl = pControl ? pControl->GetMartialArtControl() : nullptr;
  m_pCharacterControl = pControl ? pControl->GetCharacterControl() : nullptr;
  // A null pCombat leaves all three pointers null, so this one test also covers pCombat itself,
  // which the lines below dereference.
  if (!m_pFightManData || !m_pMartialArtControl || !m_pCharacterControl)
    ExitGameReport("7RCombatDataProcess", __LINE__, "CombatDataProcessClass::CombatDataProcessClass", 0);
  m_pFightDataProcess = pCombat->GetFightDataProcess();
  m_pCombatInfo = pCombat->GetCombatInfo();
  m_pPlayerTeam = m_pFightManData->GetPlayerTeam();
  m_pEnemyTeam = m_pFightManData->GetEnemyTeam();
  m_pExtraTeam = m_pFightManData->GetExtraTeam();
}

void CombatDataProcessClass::EndEntryPerformance(FightManStruct* pEntry, int bActor) {
  if (m_pCombat && pEntry) m_pCombat->ProcessActionStatus(pEntry, bActor);
}

void CombatDataProcessClass::AfterAction(FightManStruct* pEntry) {
  if (m_pCombat && pEntry) m_pCombat->CountActionStatus(pEntry);
}

FightManStruct* CombatDataProcessClass::GetMember(int nSide, int n) const {
  // Indices are 1-based on every side. The test is against the array size and not the team's
  // nCount, so an entry beyond the current count is still returned.
  if (n < 1 || n > kFightTeamEntries) return nullptr;
  if (nSide == 0 && m_pPlayerTeam) return &m_pPlayerTeam->Man[n - 1];
  if (nSide == 1 && m_pEnemyTeam) return &m_pEnemyTeam->Man[n - 1];
  if (nSide == 2 && m_pExtraTeam && n <= kFightExtraEntries) return &m_pExtraTeam[n - 1].Man;
  return nullptr;
}

// ---- Context ----

void CombatDataProcessClass::SetBaseData(int nActorSide, int nActorIndex, int nTargetSide, int nTargetIndex) {
  // Wipes everything from the previous action, including the attack, art, special kind and
  // reactions. Whatever else describes the action must therefore be set after this call.
  m_Context = CombatActionContext{};
  m_Context.bValid = 1;
  if (nActorSide < 0 || nActorSide > 2 || nTargetSide < 0 || nTargetSide > 2)
    ExitGameReport("7RCombatDataProcess", __LINE__, "SetBaseData Error", 0);
  m_Context.nActorSide = nActorSide;
  m_Context.nTargetSide = nTargetSide;
  m_Context.nActorIndex = nActorIndex;
  m_Context.nTargetIndex = nTargetIndex;
  m_Context.pActor = GetMember(nActorSide, nActorIndex);
  m_Context.pTarget = GetMember(nTargetSide, nTargetIndex);
  // Role pointers are filled for side 0 only. Later code relies on this: a non-null pActorRole or
  // pTargetRole means a party member whose items and abilities count.
  if (nActorSide == 0) m_Context.pActorRole = m_pFightManData->GetPlayerMan(nActorIndex);
  if (nTargetSide == 0) m_Context.pTargetRole = m_pFightManData->GetPlayerMan(nTargetIndex);
  // A question on a member that is not there answers 0.
  if (!m_Context.pActor || !m_Context.pTarget) m_Context.bValid = 0;
}

void CombatDataProcessClass::SetAttackData(const AttackRecord* pAttack, int nActorSide, int nActorIndex,
                                           int nTargetSide, int nTargetIndex) {
  SetBaseData(nActorSide, nActorIndex, nTargetSide, nTargetIndex);
  m_Context.pAttack = pAttack;
  if (!pAttack) m_Context.bValid = 0;
  // Comes last because it reads bValid and the target. The reaction rolls are made once here and
  // kept in nReaction, so later reads of that field agree with each other.
  DrawReactions();
}

void CombatDataProcessClass::SetMartialArtData(MartialArtLevelStruct* pArt, int nActorSide, int nActorIndex,
                                               int nTargetSide, int nTargetIndex) {
  SetBaseData(nActorSide, nActorIndex, nTargetSide, nTargetIndex);
  m_Context.pMartialArt = pArt;
  m_Context.nActionID = CombatWord(pArt, 0);
  if (!pArt) m_Context.bValid = 0;
}

// Translates the art's word 4 into nSpecialKind, for example 29 into 22. A code with no match
// leaves the field as it was. Call it after SetMartialArtData, which both supplies the art and
// clears the old kind.
void CombatDataProcessClass::SetSpecialKind() {
  const MartialArtLevelStruct* a = m_Context.pMartialArt;
  if (!a) return;
  static const int kCodes[][2] = {{20, 19}, {22, 21}, {29, 22}, {51, 27}, {54, 24}, {63, 25}, {68, 28},
                                  {69, 29}, {70, 30}, {71, 31}, {72, 32}, {73, 33}, {78, 35}};
  const int code = CombatWord(a, 4);
  for (const auto& c : kCodes)
    if (c[0] == code) m_Context.nSpecialKind = c[1];
  if (code == 76 && CombatWord(a, 5) == 4) m_Context.nSpecialKind = 34;
}

// ---- Status and pet queries ----

int CombatDataProcessClass::HasStatus(const FightManStruct* pMan, int id) const {
  return pMan && m_pFightDataProcess ? m_pFightDataProcess->EntryHasStatus(pMan, id) : 0;
}

// The member's own status wins over the battlefield status of the same id; if neither is present
// the result is 0. Callers mostly use the result as a percentage, so 0 wipes out a value instead
// of leaving it unchanged.
int CombatDataProcessClass::StatusValue(const FightManStruct* pMan, int id) const {
  if (!pMan) return 0;
  if (pMan->pRoleData && id >= 1 && id <= kRoleStatusCount && pMan->pRoleData->Status[id - 1].nWords[0])
    return CombatRoleStatusValue(pMan->pRoleData, id);
  const CombatFieldStatus* f = m_pCombat->GetFieldStatus(id);
  return f && f->bActive ? f->nValue : 0;
}

int CombatDataProcessClass::SideHasStatus(int nSide, int id) const { return m_pCombat->IsStatusOnSide(id, nSide); }

RoleManClass* CombatDataProcessClass::GetFightingPet() const {
  if (!m_pPlayerTeam) return nullptr;
  for (int n = 1; n <= m_pPlayerTeam->nCount; ++n) {
    const FightManStruct& m = m_pPlayerTeam->Man[n - 1];
    const int id = m.pManInfo ? m.pManInfo->ManID : 0;
    // The pet is recognised by a ManID from 21 to 50, and the first such member in team order is
    // taken. The current group's record is preferred; the battle's own record is the fallback.
    if (id < 21 || id > 50) continue;
    RoleManGroupClass* g = g_pRoleManGroupControl ? g_pRoleManGroupControl->GetCurrentGroup() : nullptr;
    RoleManClass* r = g ? g->GetRoleManPtr(id) : nullptr;
    return r ? r : m_pFightManData->GetPlayerMan(n);
  }
  return nullptr;
}

int CombatDataProcessClass::GetPetSkill(int k, int* pnValue) const {
  const RoleManClass* pet = GetFightingPet();
  if (!pet || pet->IsDead()) return 0;
  const AbilityLevelStruct* a = pet->FindBestAbility(70);
  // Ability 70 carries the skill number in word 5, the status the party must have in word 6 and
  // the value in word 7. On a 0 result *pnValue is left untouched, so callers initialise it.
  if (!a || CombatWord(a, 5) != k || !SideHasStatus(0, CombatWord(a, 6))) return 0;
  if (pnValue) *pnValue = CombatWord(a, 7);
  return 1;
}

// Expects a positive amount: anything below 1, damage in its negative form included, comes back
// unchanged. With status 44 on the party and 30 in word 6, 200 becomes 60.
int CombatDataProcessClass::GetPetDamageShare(int nValue) const {
  const RoleManClass* pet = GetFightingPet();
  if (nValue < 1 || !pet || !SideHasStatus(0, 44)) return nValue;
  const AbilityLevelStruct* a = pet->FindBestAbility(76);
  return a ? BattleIntPercent(nValue, CombatWord(a, 6)) : nValue;
}

int CombatDataProcessClass::RollPetChance() const {
  const RoleManClass* pet = GetFightingPet();
  const AbilityLevelStruct* a = pet ? pet->FindBestAbility(74) : nullptr;
  return a && GetRandomPercent() < CombatWord(a, 6) ? 1 : 0;
}

int CombatDataProcessClass::GetPetGuard(int* pnValue) const {
  const RoleManClass* pet = GetFightingPet();
  const AbilityLevelStruct* a = pet ? pet->FindBestAbility(BattleAbilityKinds::kGuard) : nullptr;
  if (!a || !SideHasStatus(0, CombatWord(a, 5))) return 0;
  const int chance = CombatWord(a, 6);
  // A chance of 100 or more skips the roll and draws no random number. Below that each call rolls
  // afresh, so ask once per event and keep the answer.
  if (chance < 100 && GetRandomPercent() >= chance) return 0;
  if (pnValue) *pnValue = std::min(CombatWord(a, 7), 100);
  return 1;
}

int CombatDataProcessClass::GetPetResist(int* pnValue) const {
  const RoleManClass* pet = GetFightingPet();
  const AbilityLevelStruct* a = pet ? pet->FindBestAbility(BattleAbilityKinds::kResistance) : nullptr;
  if (!a) return 0;
  if (pnValue) *pnValue = CombatWord(a, 6);
  return 1;
}

int CombatDataProcessClass::GetPetAbsorb(int nDamage, int* pnValue) const {
  int p = 0;
  // Status 44 is tested first so that no guard roll is spent when the party lacks it. With a guard
  // value of 25, 80 damage yields 20.
  if (!SideHasStatus(0, 44) || !GetPetGuard(&p)) return 0;
  if (pnValue) *pnValue = BattleIntPercent(nDamage, std::min(p, 100));
  return 1;
}

// ---- Hit chance ----

int CombatDataProcessClass::GetAccuracy() const {
  const FightManStruct* a = m_Context.pActor;
  int acc = 100;
  if (!HasStatus(a, 70) && HasStatus(a, 10)) acc = BattleIntPercent(acc, StatusValue(a, 10));
  if (HasStatus(a, 11)) acc = BattleIntPercent(acc, StatusValue(a, 11));
  // Field status 49 affects enemy actors and 53 party actors; side 2 has none.
  const int field = m_Context.nActorSide == 1 ? 49 : m_Context.nActorSide == 0 ? 53 : 0;
  const CombatFieldStatus* f = field ? m_pCombat->GetFieldStatus(field) : nullptr;
  if (f && f->bActive) acc = static_cast<int>(std::trunc(acc * f->nValue / 100.0));
  return acc;
}

namespace {

// trunc(accuracy / 100 x chance / 100 x factor x 100), at most 100.
int CombatScaledChance(int nAccuracy, int nChance, float fFactor) {
  // Only the upper end is limited here. Accuracy 100, chance 90 and factor 1.5 come to 135 and are
  // cut to 100, while 50, 50 and 2 give 50.
  const double h = nAccuracy / 100.0 * (nChance / 100.0) * fFactor * 100.0;
  return std::min(static_cast<int>(std::trunc(h)), 100);
}

}  // namespace

int CombatDataProcessClass::GetHitRate() const {
  if (!m_Context.bValid || !m_Context.pAttack) return 0;
  const int chance = CombatWord(m_Context.pAttack, 14);
  // A chance word of -1 means a certain hit, as does action kind 7. Both return before accuracy
  // and ClampChance can lower them.
  if (chance == -1 || m_Context.nActionKind == 7) return 100;
  const float f = m_Context.pActorRole ? static_cast<float>(m_Context.pActorRole->GetItemWord16Product()) : 1.0f;
  int h = CombatScaledChance(GetAccuracy(), chance, f);
  if (m_Context.nActorSide != 1) {
    // An extra-side actor has no pActorRole, so the pet's record supplies ability 44 instead.
    const RoleManClass* r = m_Context.nActorSide == 2 ? GetFightingPet() : m_Context.pActorRole;
    if (r && r->FindBestAbility(44)) h = BattleFloatPercent(h, r->GetAbilityEffect44());
    int v = 0;
    if (GetPetSkill(4, &v)) h = BattleFloatPercent(h, v);
  }
  // Runs last because the ability and pet scaling above can carry the chance past the earlier cap
  // of 100.
  m_pFightDataProcess->ClampChance(m_Context.nActorSide, &h);
  return h;
}

int CombatDataProcessClass::GetMartialArtHitRate() const {
  const MartialArtLevelStruct* a = m_Context.pMartialArt;
  if (!m_Context.bValid || !a) return 0;
  int chance = CombatWord(a, 13);
  // Kind 22 takes its chance from word 7 when that is not zero, so SetSpecialKind must have run
  // before this query.
  if (m_Context.nSpecialKind == 22 && CombatWord(a, 7)) chance = CombatWord(a, 7);
  // The raw -1 is handed back, unlike GetHitRate, which turns it into 100. Callers have to
  // recognise it before comparing the result with a roll.
  if (chance == -1) return -1;
  const int k = m_Context.nSpecialKind;
  if (k == 19 || k == 20 || k == 24 || k == 25 || k == 26 || (CombatWord(a, 25) & 8)) return 100;
  const float f = m_Context.pActorRole ? static_cast<float>(m_Context.pActorRole->GetItemWord16Product()) : 1.0f;
  int h = CombatScaledChance(GetAccuracy(), chance, f);
  // Here the clamp comes before ability 44 and the pet skill, so those two scale an already
  // clamped chance.
  m_pFightDataProcess->ClampChance(m_Context.nActorSide, &h);
  if (m_Context.nActorSide != 0 || !m_Context.pActorRole) return h;
  if (m_Context.pActorRole->FindBestAbility(44)) h = BattleFloatPercent(h, m_Context.pActorRole->GetAbilityEffect44());
  int v = 0;
  if (GetPetSkill(4, &v)) h = BattleFloatPercent(h, v);
  return h;
}

// ---- Damage ----

int CombatDataProcessClass::GetBaseDamage(int b1, int b2) const {
  const RoleDataStruct* a = m_Context.pActor ? m_Context.pActor->pRoleData : nullptr;
  const RoleDataStruct* t = m_Context.pTarget ? m_Context.pTarget->pRoleData : nullptr;
  if (!a || !t) return 0;
  const int code = CombatWord(m_Context.pMartialArt, 4);
  // Code 77, and code 74 with word 5 equal to 1, leave the target's two defending attributes out
  // of the subtraction.
  const bool bIgnore = m_Context.pMartialArt && ((code == 74 && CombatWord(m_Context.pMartialArt, 5) == 1) || code == 77);
  int P = a->nAttr[0] - (bIgnore ? 0 : t->nAttr[2]);
  int Q = a->nAttr[1] - (bIgnore ? 0 : t->nAttr[3]);
  P = std::max(P, 1);
  Q = std::max(Q, 1);
  const float p1 = (b1 / 100.0f + 1.0f) * static_cast<float>(P);
  const float p2 = (b2 / 100.0f + 1.0f) * static_cast<float>(Q);
  const float level = a->nLevel / 10.0f + 1.0f;
  const int D = static_cast<int>(std::trunc(static_cast<double>(p1 + p2) * level));
  int v;
  // Kinds 5 and 7 use b1 as a fixed amount, harm for 5 and healing for 7, and ignore attributes
  // and level. Otherwise a computed 0 becomes -1, so the blow still counts as damage.
  if (m_Context.nActionKind == 5)
    v = -std::abs(b1);
  else if (m_Context.nActionKind == 7)
    v = std::abs(b1);
  else
    v = D ? -D : -1;
  m_pFightDataProcess->ScaleDamage(m_Context.nTargetSide, &v);
  return v;
}

int CombatDataProcessClass::GetAttackDamage() {
  if (!m_Context.bValid || !m_Context.pAttack) return 0;
  int v = GetBaseDamage(CombatWord(m_Context.pAttack, 11), CombatWord(m_Context.pAttack, 12));
  v = ApplyStatusModifiers(v);
  if (m_Context.pActorRole) {
    // The item effect works on a copy because its return code decides whether the change applies:
    // 0 or 2 for plain attacks, 1 or 2 in GetMartialArtDamage.
    int copy = v;
    const int code = m_Context.pActorRole->ApplyItemEffect29(&copy);
    if (code == 0 || code == 2) v = copy;
  }
  return ApplyElementResistance(v);
}

int CombatDataProcessClass::GetMartialArtDamage() {
  const MartialArtLevelStruct* art = m_Context.pMartialArt;
  if (!m_Context.bValid || !art) return 0;
  int v = GetSpecialValue();
  v = ApplyStatusModifiers(v);
  if (m_Context.pActorRole) {
    int copy = v;
    const int code = m_Context.pActorRole->ApplyItemEffect29(&copy);
    if (code == 1 || code == 2) v = copy;
  }
  v = ApplyElementResistance(v);
  const RoleDataStruct* t = m_Context.pTarget->pRoleData;
  // The flag rules apply to damage only; healing skips them. pTarget needs no test because bValid
  // already guarantees it, but its role data may be null.
  if (v < 0 && t) {
    const int flags = CombatWord(art, 24);
    const int kind = t->nFighterHeader[2];
    const KindRecordStruct* row =
        g_pFightAreaDataClass ? g_pFightAreaDataClass->GetKindRecord(t->nFighterHeader[1]) : nullptr;
    const bool bClass1 = row && row->nClass == 1;
    // The bits of word 24 are tested in order and stack. Bits 1 and 4 concern kinds 2 and 3, bits
    // 2 and 8 kind 1, bits 16 and 32 class 1. With both 16 and 32 set, -100 becomes -150 and then
    // -75.
    if ((flags & 1) && (kind == 2 || kind == 3)) v = 0;
    if ((flags & 2) && kind == 1) v = 0;
    if ((flags & 4) && (kind == 2 || kind == 3)) v /= 2;
    if ((flags & 8) && kind == 1) v /= 2;
    if ((flags & 16) && bClass1) v += v / 2;
    if ((flags & 32) && bClass1) v /= 2;
  }
  // A quarter more when the art's id matches the target's fourth header value: -100 becomes -125.
  // It stands outside the damage test, so healing grows as well.
  if (t && t->nFighterHeader[3] > 0 && CombatWord(art, 0) == t->nFighterHeader[3]) v += BattleIntPercent(v, 25);
  return v;
}

// Healing is touched only by the actor's status 37, and 0 stays 0. Damage passes through the steps
// below, each truncating, so changing their order can change the result.
int CombatDataProcessClass::ApplyStatusModifiers(int v) const {
  const FightManStruct* a = m_Context.pActor;
  const FightManStruct* t = m_Context.pTarget;
  if (v > 0) {
    if (HasStatus(a, 37)) v = BattleIntPercent(v, StatusValue(a, 37));
    return v;
  }
  if (v == 0) return 0;
  if (!HasStatus(t, 70) && HasStatus(t, 14)) v = BattleFloatPercent(v, StatusValue(t, 14));
  // Status 70 on the actor masks the actor's statuses 12, 27 and 68, but not 13 or 36. On the
  // target it masks only status 14.
  if (!HasStatus(a, 70)) {
    if (HasStatus(a, 12)) v = BattleIntPercent(v, StatusValue(a, 12));
    if (v < 0 && HasStatus(a, 27)) v = BattleIntPercent(v, StatusValue(a, 27));
    if (v < 0 && HasStatus(a, 68))
      v = static_cast<int>(std::trunc(v * static_cast<double>(static_cast<float>(StatusValue(a, 68) / 100.0))));
  }
  if (HasStatus(a, 13)) v = BattleFloatPercent(v, StatusValue(a, 13));
  if (HasStatus(t, 15)) v = BattleIntPercent(v, StatusValue(t, 15));
  if (v < 0 && HasStatus(a, 36)) v = BattleIntPercent(v, StatusValue(a, 36));
  // Only a party actor wearing an item of effect kind 16 hurts a role-kind-3 target in full.
  if (v < 0 && t && t->pRoleData && t->pRoleData->nFighterHeader[2] == 3 &&
      !(m_Context.pActorRole && m_Context.pActorRole->HasItemEffect(16)))
    v = -1;
  int p = 0;
  // Item effect 23 turns the damage into healing: -80 with p at 50 becomes +40. The cap of 100
  // keeps the healing from exceeding the damage it replaces.
  if (v < 0 && m_Context.pTargetRole && m_Context.pTargetRole->RollItemEffectWord8(23, &p))
    v = BattleIntPercent(-v, std::min(p, 100));
  // Guarding halves whatever is left, including healing made by effect 23. A value of -1 truncates
  // to 0, so a guarded hit can cost nothing.
  if (t && t->bGuarding) v = static_cast<int>(std::trunc(v * 0.5));
  return v;
}

int CombatDataProcessClass::ActionElement() const {
  return m_Context.pAttack ? CombatWord(m_Context.pAttack, 21) : CombatWord(m_Context.pMartialArt, 11);
}

int CombatDataProcessClass::ApplyElementResistance(int v) const {
  int r = 0;
  if (v < 0 && m_Context.pTargetRole && m_Context.pTargetRole->GetItemEffect52(ActionElement(), &r)) {
    // r is the percentage that remains, not the part removed: -50 with r at 60 becomes -30. If
    // nothing would remain, the result is held at -1, so resistance alone never cancels a hit or
    // turns it into healing.
    v = BattleIntPercent(v, r);
    if (v >= 0) v = -1;
  }
  return v;
}

int CombatDataProcessClass::GetMartialArtHpDrain(int v, int* pnDrain) const {
  const MartialArtLevelStruct* art = m_Context.pMartialArt;
  if (!art || (!CombatWord(art, 9) && !CombatWord(art, 10)) || !v || !IsMartialArtHarmful() ||
      m_Context.nSpecialKind != 9)
    return 0;
  // Word 6 counts in thousandths: 200 on a v of 150 gives 30. The drain then stops at the target's
  // remaining HP, so a target with 12 HP yields 12. The result has the sign of v.
  int d = static_cast<int>(std::trunc(CombatWord(art, 6) * static_cast<double>(v) * static_cast<double>(0.001f)));
  const RoleDataStruct* t = m_Context.pTarget ? m_Context.pTarget->pRoleData : nullptr;
  if (t && d > t->nHP) d = t->nHP;
  if (pnDrain) *pnDrain = d;
  return d ? 1 : 0;
}

int CombatDataProcessClass::GetMartialArtMpLoss(int* pnLoss) const {
  const MartialArtLevelStruct* art = m_Context.pMartialArt;
  const RoleDataStruct* t = m_Context.pTarget ? m_Context.pTarget->pRoleData : nullptr;
  if (!art || !t || (!CombatWord(art, 9) && !CombatWord(art, 10)) || !IsMartialArtHarmful() ||
      m_Context.nSpecialKind != 12)
    return 0;
  // The loss is word 8 percent of the target's current MP: 25 on 80 MP gives 20. On 3 MP it
  // truncates to 0 and the method reports no loss. Nothing is subtracted here.
  const int m = BattleIntPercent(CombatWord(art, 8), t->nMP);
  if (pnLoss) *pnLoss = m;
  return m ? 1 : 0;
}

// ---- Statuses ----

int CombatDataProcessClass::IsStatusHarmful(int id) {
  const StatusDataStruct* s = g_pMartialArtTableClass ? g_pMartialArtTableClass->GetStatusData(id) : nullptr;
  // A status without a table row counts as harmful, so resistances still apply to it. An amount of
  // 0 counts as harmless.
  return !s || s->nAmount < 0 ? 1 : 0;
}

int CombatDataProcessClass::EffectKind17Scale() const {
  int p = 100;
  // Starts at 100, which means unchanged and is also the answer for a target without a party role.
  if (m_Context.pTargetRole) m_Context.pTargetRole->ApplyItemEffectPercent(17, &p);
  return p;
}

int CombatDataProcessClass::TargetResistance() const {
  return m_Context.pTarget ? m_Context.pTarget->nFormationMod[6] : 0;
}

int CombatDataProcessClass::GetStatusRate() const {
  if (!m_Context.bValid || !m_Context.pAttack) return 0;
  int r = CombatWord(m_Context.pAttack, 17);
  // Only harmful statuses aimed at the party are reduced, first by item effect 17 and then by the
  // formation's resistance. A rate of 60 with a scale of 50 and a resistance of 50 gives 30, then
  // 15.
  if (m_Context.nTargetSide == 0 && IsStatusHarmful(CombatWord(m_Context.pAttack, 15))) {
    r = BattleIntPercent(r, EffectKind17Scale());
    r = static_cast<int>(std::trunc(r * ((100 - TargetResistance()) / 100.0)));
  }
  return r == -1 ? 100 : r;
}

int CombatDataProcessClass::GetSecondStatusRate() const {
  const bool bAttack = m_Context.pAttack != nullptr;
  const int chance = bAttack ? CombatWord(m_Context.pAttack, 17) : CombatWord(m_Context.pMartialArt, 7);
  if (chance == -1) return 100;
  const int status = bAttack ? CombatWord(m_Context.pAttack, 15) : CombatWord(m_Context.pMartialArt, 6);
  int v = 0;
  // The pet's value replaces the default 100 as the chance that the status lands, so a lower value
  // protects better. A chance word of -1 has already returned 100 and bypasses the pet.
  if (m_Context.nTargetSide == 0 && IsStatusHarmful(status) && GetPetResist(&v)) return v;
  return 100;
}

void CombatDataProcessClass::Grant(FightManStruct* pMan, const StatusGrant& g, int nSource) {
  if (pMan && m_pFightDataProcess) m_pFightDataProcess->ApplyEntryStatus(pMan, &g, nSource);
}

// Needs a party actor and a target on another side. Every worn item of effect kind 57 rolls
// separately against its word 26, so one action can grant several statuses, whatever becomes of
// the action's own status.
void CombatDataProcessClass::GiveEquipmentStatuses() {
  if (!m_Context.bValid || m_Context.nActorSide == m_Context.nTargetSide || !m_Context.pActorRole) return;
  CombatForEachItem(m_Context.pActor->pRoleData, m_Context.pActorRole, false, [&](const ItemDataStruct& d) {
    if (d.nEffectKind != 57 || GetRandomPercent() >= CombatWord(&d, 26)) return;
    StatusGrant g{};
    g.nStatusId = CombatWord(&d, 21);
    g.nDuration = CombatWord(&d, 15);
    g.nValue = CombatWord(&d, 27);
    g.nPacked = CombatWord(&d, 28);
    Grant(m_Context.pTarget, g, m_Context.pActor->nCharacter);
  });
}

void CombatDataProcessClass::InflictAttackStatus() {
  const AttackRecord* r = m_Context.pAttack;
  if (!m_Context.bValid || !r || CombatWord(r, 15) <= 0) return;
  StatusGrant g{};
  g.nStatusId = CombatWord(r, 15);
  // Any negative duration is stored as -1.
  g.nDuration = CombatWord(r, 18) < 0 ? -1 : CombatWord(r, 18);
  g.nValue = CombatWord(r, 19);
  Grant(m_Context.pTarget, g, m_Context.pActor->nCharacter);
}

void CombatDataProcessClass::TryInflictStatus() {
  if (!m_Context.bValid) return;
  GiveEquipmentStatuses();
  // Both rolls must succeed, and the second is drawn only after the first has passed.
  if (GetRandomPercent() < GetStatusRate() && GetRandomPercent() < GetSecondStatusRate()) InflictAttackStatus();
}

int CombatDataProcessClass::GetMartialArtStatusRate() const {
  const MartialArtLevelStruct* a = m_Context.pMartialArt;
  if (!m_Context.bValid || !a) return 0;
  const RoleDataStruct* t = m_Context.pTarget->pRoleData;
  // Targets of kind 3 never receive an art's status through this rate.
  if (t && t->nFighterHeader[2] == 3) return 0;
  int r = CombatWord(a, 7);
  if (m_Context.nTargetSide == 0 && IsStatusHarmful(CombatWord(a, 5))) {
    r = BattleIntPercent(r, EffectKind17Scale());
    r = static_cast<int>(std::trunc(r * ((100 - TargetResistance()) / 100.0)));
  }
  // Ability 102 adds flat points after the reductions, so 30 with a bonus of 10 is 40 before the
  // clamp.
  if (m_Context.pActorRole) r += m_Context.pActorRole->GetAbilityEffect102();
  if (r == -1) return 100;
  m_pFightDataProcess->ClampChance(m_Context.nActorSide, &r);
  return r;
}

// A chain of gates, each ending the attempt on failure: the art's own rate, the pet's resistance,
// the target's status 42 and the actor's ability 103. Equipment statuses are handed out first and
// do not depend on these gates.
void CombatDataProcessClass::TryMartialArtStatus() {
  const MartialArtLevelStruct* a = m_Context.pMartialArt;
  if (!m_Context.bValid || !a) return;
  GiveEquipmentStatuses();
  if (GetRandomPercent() >= GetMartialArtStatusRate()) return;
  if (GetRandomPercent() >= GetSecondStatusRate()) return;
  const bool bHarmful = IsStatusHarmful(CombatWord(a, 6));
  if (HasStatus(m_Context.pTarget, 42) && bHarmful && GetRandomPercent() < StatusValue(m_Context.pTarget, 42)) return;
  if (m_Context.nActorSide != 1) {
    // GetExtraMan counts from 0 while the context's indices count from 1, hence the subtraction.
    const RoleManClass* r = m_Context.nActorSide == 0 ? m_Context.pActorRole : m_pFightManData->GetExtraMan(m_Context.nActorIndex - 1);
    int p = 0, unused = 0;
    // For a harmful status, ability 103 demands one more roll below p. An actor without the
    // ability skips this gate.
    if (r && r->GetAbilityData103(&p, &unused) && bHarmful && GetRandomPercent() >= p) return;
  }
  ApplyMartialArtEffect();
}

void CombatDataProcessClass::ApplyMartialArtEffect() {
  MartialArtLevelStruct* a = m_Context.pMartialArt;
  if (!m_Context.bValid || !a) return;
  const int code = CombatWord(a, 4);
  const int sub = CombatWord(a, 5);
  StatusGrant g{};
  bool bCode2 = false;
  // Code 1 grants no status; it only records word 5 as the special kind. GetMartialArtHpDrain and
  // GetMartialArtMpLoss look for kinds 9 and 12, which SetSpecialKind does not produce, so they
  // should be asked after this step.
  if (code == 1) {
    m_Context.nSpecialKind = sub;
    return;
  }
  if (code == 2) {
    bCode2 = true;
    g.nStatusId = sub;
    g.nDuration = CombatWord(a, 12);
    g.nValue = CombatWord(a, 6);
    g.nPacked = CombatWord(a, 8);
  } else if (code == 76 && sub == 5) {
    int mult = 0;
    CombatFieldStatus* f46 = m_pCombat->GetFieldStatus(46);
    if (f46 && f46->bActive) {
      // The stored value is read before the restart, because this effect spends what field status
      // 46 has built up.
      mult = f46->nValue;
      m_pCombat->RestartFieldStatus46();
    }
    g.nStatusId = CombatWord(a, 6);
    g.nDuration = CombatWord(a, 12);
    // Each point of the multiplier adds a tenth of the base. Word 3 at 50 with a multiplier of 30
    // gives (5000 + 15000) / 100 = 200; a multiplier of 0 leaves 50.
    g.nValue = (CombatWord(a, 3) * 100 + CombatWord(a, 3) * mult * 10) / 100;
    g.nPacked = (CombatWord(a, 8) * 100 + CombatWord(a, 8) * mult * 10) / 100;
  } else {
    return;
  }
  const int s = g.nStatusId;
  if (m_Context.pTargetRole) {
    int st = 0, bv = 0, bp = 0;
    // The target's ability 118 strengthens only the status it names; the comma puts both additions
    // under the condition.
    if (m_Context.pTargetRole->GetAbilityData118(&st, &bv, &bp) && st == s) g.nValue += bv, g.nPacked += bp;
  }
  if (s == 33) g.nExtra = m_Context.nActorIndex;
  if ((s >= 55 && s <= 58) || s == 66) g.nExtra = m_Context.pActor->pManInfo ? m_Context.pActor->pManInfo->ManID : 0;
  const int nSource = m_Context.pActor->nCharacter;
  if (s == 34 && m_Context.nTargetSide == 0 && m_pPlayerTeam) {
    const int slot = m_pPlayerTeam->nPosition[m_Context.nTargetIndex - 1];
    // Positions run from 1 to 9 in rows of three, so adding 3 and 6 finds the places behind the
    // target. From slot 2 these are 5 and 8; from slot 5 only 8, as 11 is out of range. Members
    // standing there receive the same grant.
    for (int behind : {slot + 3, slot + 6}) {
      if (behind >= 10) continue;
      for (int n = 1; n <= m_pPlayerTeam->nCount; ++n)
        if (n != m_Context.nTargetIndex && m_pPlayerTeam->nPosition[n - 1] == behind) Grant(&m_pPlayerTeam->Man[n - 1], g, nSource);
    }
  }
  // Statuses 45 to 66 also live on the battlefield, so their shared record is set up before the
  // target's own grant.
  if (s >= 45 && s <= 66) SetUpFieldStatus(s, g.nValue, g.nPacked, bCode2);
  Grant(m_Context.pTarget, g, nSource);
}

void CombatDataProcessClass::SetUpFieldStatus(int s, int nValue, int nParam, int bCode2) {
  CombatFieldStatus* f = m_pCombat->GetFieldStatus(s);
  if (!f) return;
  StatusDataStruct* row = g_pMartialArtTableClass ? g_pMartialArtTableClass->GetStatusData(s) : nullptr;
  CombatStatusFxList* fx = m_pCombat->GetStatusFxList();
  auto startFx = [&] {
    if (fx)
      if (CombatFx* e = fx->RecreateFx(0, s, 1)) e->Play();
  };
  const int nPeriods = CombatWord(m_Context.pMartialArt, 12);
  // Status 46 accumulates instead of restarting: each grant adds to nValue up to 100, so 90 plus
  // 25 stays at 100.
  if (s == 46) {
    if (!f->bActive) {
      f->bActive = 1;
      // nSaved keeps the row's base effect number, to which the level below is added. It is taken
      // only while still 0, so later activations keep the first base.
      if (!f->nSaved && row) f->nSaved = row->nEffect;
      if (bCode2) startFx();
    }
    f->nValue = std::min(f->nValue + nValue, 100);
    f->nPeriods = -1;
    // Five levels of twenty points: 1 to 20 is level 0, 45 is level 2 and 81 to 100 is level 4.
    const int level = std::clamp((f->nValue - 1) / 20, 0, 4);
    f->fTimer = -1.0f;
    const int word5 = row ? row->nEffect : 0;
    // fTimer receives the level only when the row's effect number does not yet match it, and
    // otherwise stays at -1. A code 2 art reacts only to a rise, the other path to any difference.
    if ((bCode2 && word5 < f->nSaved + level) || (!bCode2 && word5 != f->nSaved + level))
      f->fTimer = static_cast<float>(level);
    return;
  }
  // A repeated grant only renews the periods. Returning here keeps the cuts to maximum HP or MP
  // below from being applied a second time.
  if (f->bActive) {
    f->nPeriods = nPeriods;
    return;
  }
  f->bActive = 1;
  f->nValue = nValue;
  f->nWord6 = nParam;
  f->nPeriods = nPeriods;
  startFx();
  FightManStruct* actor = m_Context.pActor;
  RoleDataStruct* ar = actor ? actor->pRoleData : nullptr;
  // Ends the other active field statuses in the range, sparing s itself and skip. A skip of 0
  // spares nothing extra.
  auto endOthers = [&](int lo, int hi, int skip) {
    for (int id = lo; id <= hi; ++id) {
      const CombatFieldStatus* o = m_pCombat->GetFieldStatus(id);
      if (id != s && id != skip && o && o->bActive) m_pCombat->ClearFieldStatus(id);
    }
  };
  // Needs nWord6, set above, and runs after endOthers, so nSaved holds the maximum as it stands
  // once the rivals have ended. With nWord6 at 70, a maximum of 200 becomes 140 and current MP of
  // 180 drops to 140.
  auto cutMaxMp = [&] {
    if (!ar) return;
    f->nSaved = ar->nMaxMP;
    ar->nMaxMP = static_cast<int>(std::trunc(ar->nMaxMP * f->nWord6 / 100.0));
    ar->nMP = std::min(ar->nMP, ar->nMaxMP);
  };
  // Statuses 47 to 54 exclude one another, so starting one ends whichever was active.
  switch (s) {
    case 47:
      endOthers(47, 54, 0);
      f->pTarget = actor;
      cutMaxMp();
      break;
    case 48: case 50: case 53:
      endOthers(47, 54, 0);
      f->pTarget = actor;
      break;
    case 49: case 52:
      endOthers(47, 54, 0);
      f->pTarget = actor;
      if (ar) {
        f->nSaved = ar->nMaxHP;
        ar->nMaxHP = static_cast<int>(std::trunc(ar->nMaxHP * f->nWord6 / 100.0));
        ar->nHP = std::min(ar->nHP, ar->nMaxHP);
      }
      break;
    case 51:
      endOthers(47, 54, 0);
      f->pTarget = actor;
      for (int n = 1; m_pPlayerTeam && n <= m_pPlayerTeam->nCount; ++n)
        if (RoleDataStruct* r = m_pPlayerTeam->Man[n - 1].pRoleData) {
          // Status 51 scales the whole party by nValue, not nWord6, and rounds to nearest: 155 at
          // 110 percent is 170.5 and becomes 171.
          r->nMaxHP = static_cast<int>(std::trunc(r->nMaxHP * f->nValue / 100.0 + 0.5));
          r->nHP = std::min(r->nHP, r->nMaxHP);
        }
      break;
    case 54:
      endOthers(47, 54, 0);
      f->pTarget = actor;
      cutMaxMp();
      break;
    case 55: case 56: case 57: case 59: case 60: case 66:
      // Status 66 and the group 55, 56, 57, 59 and 60 displace each other. Status 58 is spared by
      // the skip argument and, reaching the default case, ends nothing itself.
      if (s != 66 && m_pCombat->GetFieldStatus(66)->bActive) m_pCombat->ClearFieldStatus(66);
      endOthers(55, 60, 58);
      break;
    case 62: case 63: case 64: case 65:
      // Replaces the period count taken from the art's word 12 above.
      f->nPeriods = -1;
      break;
    default:
      break;
  }
}

void CombatDataProcessClass::DrawReactions() {
  const CombatFieldStatus* f61 = m_pCombat->GetFieldStatus(61);
  // Field status 61 suppresses every reaction, so no rolls are drawn while it is active.
  if (!m_Context.bValid || (f61 && f61->bActive)) return;
  const FightManStruct* t = m_Context.pTarget;
  // nReaction is a set of bits that add up: status 18 contributes 3 and status 34 contributes 6,
  // so both together give 7.
  if (HasStatus(t, 18) && GetRandomPercent() < StatusValue(t, 18)) m_Context.nReaction |= 1 | 2;
  if (HasStatus(t, 34) && GetRandomPercent() < StatusValue(t, 34)) m_Context.nReaction |= 2 | 4;
  if (m_Context.nActorSide != 1 || !m_pPlayerTeam) return;
  for (int n = 1; n <= m_pPlayerTeam->nCount; ++n) {
    const RoleManClass* r = m_pFightManData->GetPlayerMan(n);
    int st = 0, chance = 0;
    if (!r || !r->GetAbilityData122(&st, &chance) || !HasStatus(&m_pPlayerTeam->Man[n - 1], st)) continue;
    if (GetRandomPercent() < chance) m_Context.nReaction |= 2 | 4;
    // Only the first party member whose ability 122 matches a status they have gets a roll; the
    // search ends there even if it fails.
    return;
  }
}

int CombatDataProcessClass::IsAttackHarmful() const {
  if (m_Context.nActionKind == 7) return 0;
  const int s = CombatWord(m_Context.pAttack, 15);
  // An attack without a status is harmful; with one, the status decides, so an attack carrying a
  // helpful status counts as harmless.
  if (s <= 0) return 1;
  return IsStatusHarmful(s);
}

int CombatDataProcessClass::IsMartialArtHarmful() const {
  const int k = m_Context.nSpecialKind;
  if (k == 19 || k == 20 || k == 24 || k == 25 || k == 26) return 0;
  const int code = CombatWord(m_Context.pMartialArt, 4);
  // Code 29 becomes kind 22, which the list above does not contain, so this test is what marks it
  // harmless. Reading the code also gives the answer for these arts before SetSpecialKind has run.
  if (code == 20 || code == 29 || code == 54 || code == 63) return 0;
  if (code == 2) return IsStatusHarmful(CombatWord(m_Context.pMartialArt, 5));
  return 1;
}
