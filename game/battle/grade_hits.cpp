// The grade's last step: pending hits shown over the characters as floating numbers (with
// guards, combos and hurt reactions), the HP and MP totals applied, and the regeneration that
// follows a player-team action.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "game/battle/combat_class.h"
#include "game/battle/menu/combat_menu.h"
#include "game/battle/combat_data_process.h"
#include "game/battle/combat_data_words.h"
#include "game/battle/grade_class.h"
#include "game/battle/process_man_data.h"
#include "game/core/data_library.h"
#include "game/core/shell_globals.h"
#include "game/data/game_data_hooks.h"
#include "game/data/martial_art_table.h"
#include "platform/datalib/default_data_class.h"

namespace {

constexpr int kGradeHitKindLoss = 0;
constexpr int kGradeHitKindGain = 1;
constexpr int kGradeHitKindMiss = 2;
constexpr int kGradeHitKindMp = 3;
constexpr int kGradeHitKindBounce = 4;
constexpr int kGradeActionHurt = 12;
constexpr int kGradeActionDown = 14;
constexpr int kGradeActionIdle = 1;
constexpr int kGradeCollectionEnemies = 4;
// Status ids count from 1, so the record of status 31 is Status[30]; each index made from these
// ids subtracts 1.
constexpr int kGradeStatusStruck = 31;
constexpr int kGradeStatusStruckAlt = 69;
constexpr int kGradeStatusNoGuard = 70;
constexpr int kGradeArtRevival = 29;
constexpr std::uint32_t kGradeDebugFullHp = 8;

// Number style of a side: 1 players, 0 enemies, 2 the third team.
int GradeSideStyle(int nSide) { return nSide == 0 ? 1 : nSide == 1 ? 0 : 2; }

// Without the default-data table every entry reads as 0, and a combo hit scaled by 0 percent then
// shows as a mark instead of a number.
int GradeDefault(int n) { return g_pDefaultData ? g_pDefaultData->GetDefaultData(n) : 0; }

// The sum is made in 64 bits and saturates, so 2147483000 + 1000 gives INT32_MAX instead of
// wrapping to a negative HP.
std::int32_t GradeAdd(std::int32_t a, std::int64_t b) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(a + b, INT32_MIN, INT32_MAX));
}

}  // namespace

// A negative maximum counts as 0. That also keeps the bounds of std::clamp in order, which it
// requires.
void GradeClass::ClampHpMp(FightManStruct* m) {
  RoleDataStruct* d = m ? m->pRoleData : nullptr;
  if (!d) return;
  d->nHP = std::clamp(d->nHP, 0, std::max(d->nMaxHP, 0));
  d->nMP = std::clamp(d->nMP, 0, std::max(d->nMaxMP, 0));
}

// Statuses 19 to 22 stand for levels 1 to 4, and the lowest one held wins: with both 19 and 22 the
// level is 1. Status 70 cancels them all, and a null member has level 0.
int GradeClass::GuardLevel(const FightManStruct* m) const {
  if (!m || MemberHasStatus(m, kGradeStatusNoGuard)) return 0;
  for (int l = 1; l <= 4; ++l)
    if (MemberHasStatus(m, 18 + l)) return l;
  return 0;
}

// Member numbers start at 1. The result is null for a number out of range or a team that is not
// there, and ShowHit takes null as no obstacle to the hurt reaction.
int* GradeClass::ActionState(int nSide, int n) const {
  if (n < 1) return nullptr;
  if (nSide == 0 && m_pPlayerTeam && n <= kFightTeamEntries) return &m_pPlayerTeam->nActionState[n - 1];
  if (nSide == 1 && m_pEnemyTeam && n <= kFightTeamEntries) return &m_pEnemyTeam->nActionState[n - 1];
  ExtraManStruct* x = m_pCombat ? m_pCombat->GetExtraTeam() : nullptr;
  if (nSide == 2 && x && n <= kFightExtraEntries) return &x[n - 1].nActionState;
  return nullptr;
}

void GradeClass::ShowMark(const CVector3& pos, int nStyle) {
  const int flags = m_pData ? m_pData->Context().nReaction : 0;
  // The bounce mark needs both bits: reaction flags 6 give a bounce, while 4 or 2 alone give a
  // miss.
  m_pFloatingNum->ShowNumber(0, pos, (flags & 4) && (flags & 2) ? kGradeHitKindBounce : kGradeHitKindMiss, nStyle);
}

// Besides drawing, this rewrites the hit and the member's HP total in the action record, so
// ApplyHpTotals has to run after the hits are shown to use the adjusted totals. nAffects selects
// HP (0), MP (1) or both (2).
void GradeClass::ShowHit(const CombatProgressData* r, GradeResult& t, GradeHit& h, CombatCharacter* c,
                         const CVector3& pos) {
  const int style = GradeSideStyle(r->TargetSide);
  if (h.nAffects == 0 || h.nAffects == 2) {
    int v = h.nHpAmount;
    if (v < 0) {
      FightManStruct* m = Member(t.Side, t.Index);
      const auto* performance = reinterpret_cast<const std::int32_t*>(r->pPerformance);
      const int* state = ActionState(t.Side, t.Index);
      // The hurt reaction plays only for a performance whose fourth word is 1 and a character in
      // state 0, so it does not cut into another state. A member's action state must be 0 or 2, or
      // be absent.
      if (performance && performance[3] == 1 && c->GetState() == 0 && (!state || *state == 0 || *state == 2))
        c->PlayAction(kGradeActionHurt, 2, 0, 0, 1);
      // The count is read before this hit is added below, so guard and scaling judge by the hits
      // that came earlier.
      const int combo = m_Combo.GetCombo(c->GetSide(), c->GetFormationSlot());
      const int guard = GuardLevel(m);
      // A guard of level 2 stops a hit while the count is 0 or 1 and lets it through once the
      // count is 2.
      if (guard > 0 && combo < guard) {
        h.nHpAmount = v = 0;
        if (t.Index >= 1 && t.Index <= kCombatMemberTotals) {
          if (r->TargetSide == 0) const_cast<CombatProgressData*>(r)->PlayerHpTotal[t.Index - 1] = 0;
          if (r->TargetSide == 1) const_cast<CombatProgressData*>(r)->EnemyHpTotal[t.Index - 1] = 0;
        }
      }
      if (r->TargetSide == 1 && combo >= 2) {
        // Counts 2 to 15 pick entries 242 to 255 as the percentage, and higher counts stay at
        // entry 255.
        const int p = GradeDefault(combo <= 15 ? 240 + combo : 255);
        const int scaled = static_cast<int>(static_cast<std::int64_t>(p) * v / 100);
        // Only the difference goes into the total. At 120 percent a hit of -50 becomes -60 and
        // adds -10. A hit that the guard set to 0 scales to 0 and adds nothing.
        AddHpTotal(const_cast<CombatProgressData*>(r), t.Side, t.Index, scaled - v);
        h.nHpAmount = v = scaled;
      }
      // A guarded hit is counted too, so repeated hits can raise the count to the guard level and
      // get through.
      m_Combo.AddHit(c->GetSide(), c->GetFormationSlot(), 1);
      // The amount can be 0 here through the guard or through truncation: -1 at 50 percent gives
      // 0. Such a hit gets a mark in place of a number.
      if (v != 0) m_pFloatingNum->ShowNumber(-v, pos, kGradeHitKindLoss, style);
      else ShowMark(pos, style);
    } else if (v == 0) {
      ShowMark(pos, style);
    } else {
      m_pFloatingNum->ShowNumber(v, pos, kGradeHitKindGain, style);
    }
  }
  if (h.nAffects == 1 || h.nAffects == 2) {
    const int m = h.nMpAmount;
    if (m == 0) m_pFloatingNum->ShowNumber(0, pos, kGradeHitKindMiss, style);
    else m_pFloatingNum->ShowNumber(m < 0 ? -m : m, pos, kGradeHitKindMp, style);
  }
}

// Unlike ShowHit, this changes neither totals nor combos and shows nothing for a zero amount. An
// MP loss uses the loss kind, and only an MP gain uses the MP kind.
void GradeClass::ShowActorHit(const GradeHit& h, const CVector3& pos, int nStyle) {
  if (h.nAffects == 0 || h.nAffects == 2) {
    if (h.nHpAmount < 0) m_pFloatingNum->ShowNumber(-h.nHpAmount, pos, kGradeHitKindLoss, nStyle);
    if (h.nHpAmount > 0) m_pFloatingNum->ShowNumber(h.nHpAmount, pos, kGradeHitKindGain, nStyle);
  }
  if (h.nAffects == 1 || h.nAffects == 2) {
    if (h.nMpAmount < 0) m_pFloatingNum->ShowNumber(-h.nMpAmount, pos, kGradeHitKindLoss, nStyle);
    if (h.nMpAmount > 0) m_pFloatingNum->ShowNumber(h.nMpAmount, pos, kGradeHitKindMp, nStyle);
  }
}

// Hits are consumed as they are shown. With bOneHit, a result with three valid hits takes three
// calls to empty, and a call that finds nothing left to show returns 0.
int GradeClass::ProcessHitTargets(CombatProgressData* r, int bOneHit) {
  if (!r || !m_pFloatingNum || !m_pCharacterControl) return 0;
  Fetch();
  int bShown = 0;
  const int nTargets = std::clamp(r->TargetResultCount, 0, kCombatMaxMembers);
  for (int ti = 0; ti < nTargets; ++ti) {
    GradeResult& t = r->TargetResult[ti];
    CombatCharacter* c = m_pCharacterControl->FindCharacter(t.Position, t.Side);
    // A result whose character is not found keeps its hits pending and does not count as shown.
    if (!c) continue;
    CVector3 pos;
    c->GetNowPosition(&pos);
    const int nHits = std::clamp(t.HitCount, 0, kCombatHitsPerResult);
    for (int hi = 0; hi < nHits; ++hi) {
      GradeHit& h = t.Hit[hi];
      if (!h.bValid) continue;
      // Cleared before the hit is shown, so a later call cannot draw it, scale it or count it in
      // the combo a second time.
      h.bValid = 0;
      bShown = 1;
      ShowHit(r, t, h, c, pos);
      // This leaves only the current result; the other targets still show their own first pending
      // hit in the same call.
      if (bOneHit) break;
    }
  }
  const int nActors = std::clamp(r->AttackResultCount, 0, kCombatMaxMembers);
  for (int ai = 0; ai < nActors; ++ai) {
    GradeResult& a = r->AttackResult[ai];
    CombatCharacter* c = m_pCharacterControl->FindCharacter(a.Position, a.Side);
    if (!c) continue;
    CVector3 pos;
    c->GetNowPosition(&pos);
    const int nHits = std::clamp(a.HitCount, 0, kCombatHitsPerResult);
    for (int hi = 0; hi < nHits; ++hi) {
      GradeHit& h = a.Hit[hi];
      if (!h.bValid) continue;
      h.bValid = 0;
      bShown = 1;
      ShowActorHit(h, pos, GradeSideStyle(r->AttackSide));
      if (bOneHit) break;
    }
  }
  return bShown;
}

// The status notes that the member was struck.
void GradeClass::MarkStruck(FightManStruct* m) const {
  // The role data is used unchecked, so callers must make sure it is not null, as ApplyHpTotals
  // does.
  RoleDataStruct* d = m->pRoleData;
  std::int32_t& w31 = d->Status[kGradeStatusStruck - 1].nWords[12];
  std::int32_t& w69 = d->Status[kGradeStatusStruckAlt - 1].nWords[12];
  // The note goes from 0 to 1 and is not raised further. Status 31 comes first; status 69 is noted
  // only when 31 is not held or already carries its note.
  if (MemberHasStatus(m, kGradeStatusStruck) && w31 == 0) w31 = 1;
  else if (MemberHasStatus(m, kGradeStatusStruckAlt) && w69 == 0) w69 = 1;
}

// Call this only after the enemy's HP has reached 0, because the row count below goes by HP. The
// number n starts at 1 and also selects the spoils entry. Without a character nothing is done,
// rewards included.
void GradeClass::FallEnemy(FightManStruct* m, int n) {
  CombatCharacter* c = m_pCharacterControl->GetCharacter(m->nCharacter);
  if (!c) return;
  m->nDownTime = m_pCombat->GetCombatInfo()->nSeconds;
  c->PlayAction(kGradeActionDown, 1, 0, 0, 0);
  c->StartFadeOut(1);
  m->bDownShown = 1;
  if (m->pManInfo && g_GameDataHooks.pfnSetCollected)
    g_GameDataHooks.pfnSetCollected(kGradeCollectionEnemies, m->pManInfo->ManID);
  CCombatMenu* menu = m_pCombat->GetCombatMenu();
  if (!m->bNoReward && menu && menu->GetVictoryWindow())
    menu->GetVictoryWindow()->AddEnemySpoils(&m_pEnemyTeam->Spoils[n - 1], m);
  // The enemy rows: the highest slot of a standing enemy, in rows of five.
  int nHighest = 0;
  for (int i = 1; i <= kFightTeamEntries; ++i) {
    const FightManStruct& e = m_pEnemyTeam->Man[i - 1];
    if (e.pRoleData && e.pRoleData->nHP > 0) nHighest = std::max(nHighest, static_cast<int>(m_pEnemyTeam->nPosition[i - 1]));
  }
  // Rounds up: highest slot 7 gives (7 + 4) / 5 = 2 rows, and no standing enemy gives 0.
  const int nRows = (nHighest + 4) / 5;
  const int nPlayerRows = m_pPlayerTeam->nRows;
  CombatCameraControl* camera = m_pControl->GetCameraControl();
  // The camera moves only when the number of rows has changed. Both counts must lie in 1 to 3
  // because they index the preset table below, so it stays put when the last enemy falls.
  if (nRows && nPlayerRows && nRows != m_pEnemyTeam->nRows && camera && nRows <= 3 && nPlayerRows >= 1 &&
      nPlayerRows <= 3) {
    CameraMoveCommand cmd;
    cmd.nKind = 19;
    cmd.nCameraID = camera->GetCameraID();
    cmd.fDuration = 16.0f;
    for (int i = 0; i < 3; ++i) cmd.fTarget[i] = kCombatCameraPreset[nRows - 1][nPlayerRows - 1][i];
    camera->SetCameraMove(cmd);
  }
  // Stored even when the camera did not move, since the next fall compares against it.
  m_pEnemyTeam->nRows = nRows;
}

// The totals are not cleared here, so a second call for the same action would apply them again.
void GradeClass::ApplyHpTotals(CombatProgressData* r) {
  if (!r) return;
  Fetch();
  if (!m_pCombat || !m_pData || !m_pPlayerTeam || !m_pEnemyTeam) return;
  const bool bRevival = r->Kind == kCombatKindMartialArt && r->pMartialArt && r->pMartialArt->nKind == kGradeArtRevival;
  for (int i = 1; i <= kFightTeamEntries; ++i) {
    FightManStruct* m = &m_pPlayerTeam->Man[i - 1];
    const int total = r->PlayerHpTotal[i - 1];
    RoleDataStruct* d = m->pRoleData;
    if (!total || !d) continue;
    MarkStruck(m);
    // Tested before the HP changes, so a member who is already down does not open the hurt panel.
    if (d->nHP > 0 && total < 0)
      if (CCombatMenu* menu = m_pCombat->GetCombatMenu()) menu->ShowHurtPanel(i);
    d->nHP = GradeAdd(d->nHP, total);
    // With this debug bit any nonzero total, even a loss, leaves the member at full HP.
    if (g_DebugFlags & kGradeDebugFullHp) d->nHP = d->nMaxHP;
    ClampHpMp(m);
    // Standing up needs HP above 0 after the total is applied, so a revival art that restored
    // nothing leaves the member down.
    if (bRevival && d->nHP > 0 && MemberHasStatus(m, kStatusFallen)) {
      m->nDelayed = 0;
      m->nState = 0;
      m->bDownShown = 0;
      if (g_pProcessManData) g_pProcessManData->ClearStatus(d, kStatusFallen);
      else d->Status[kStatusFallen - 1].nWords[0] = 0;
      if (CombatCharacter* c = m_pCharacterControl->GetCharacter(m->nCharacter)) {
        c->SetIdleAction(kGradeActionIdle);
        c->PlayIdleAction();
      }
    }
  }
  for (int i = 1; i <= kFightTeamEntries; ++i) {
    FightManStruct* m = &m_pEnemyTeam->Man[i - 1];
    RoleDataStruct* d = m->pRoleData;
    if (!d) continue;
    std::int32_t& total = r->EnemyHpTotal[i - 1];
    // A fallen status overrides the hits: at 340 HP the total becomes -340, which brings HP to
    // exactly 0. The total is a reference, so the action record changes too. At 0 HP it becomes 0
    // and the enemy is skipped.
    if (MemberHasStatus(m, kStatusFallen)) total = -d->nHP;
    else MarkStruck(m);
    if (!total) continue;
    // Remembered so that an enemy falls once; a further total on one already at 0 HP gives no
    // second fall or reward.
    const bool bWasUp = d->nHP > 0;
    d->nHP = GradeAdd(d->nHP, total);
    ClampHpMp(m);
    if (m_pCharacterControl && bWasUp && d->nHP < 1) FallEnemy(m, i);
  }
}

void GradeClass::ApplyMpTotals(CombatProgressData* r) {
  if (!r) return;
  Fetch();
  if (!m_pPlayerTeam || !m_pEnemyTeam) return;
  // A loss beyond what is left stops at 0: 50 MP with a total of -80 gives -30, which the clamp
  // raises to 0.
  auto apply = [](FightManStruct& m, int total) {
    if (!total || !m.pRoleData) return;
    m.pRoleData->nMP = GradeAdd(m.pRoleData->nMP, total);
    ClampHpMp(&m);
  };
  for (int i = 1; i <= kFightTeamEntries; ++i) {
    apply(m_pPlayerTeam->Man[i - 1], r->PlayerMpTotal[i - 1]);
    apply(m_pEnemyTeam->Man[i - 1], r->EnemyMpTotal[i - 1]);
  }
}

void GradeClass::GiveRegen(int n, int nHp, int nMp) {
  FightManStruct* m = Member(0, n);
  RoleDataStruct* d = m ? m->pRoleData : nullptr;
  if (!d) return;
  // The gain is cut to the room left, so the number shown is what was really added: 950 of 1000 HP
  // with a gain of 80 gives 50. Negative gains and members already at the maximum give 0.
  nHp = static_cast<int>(std::clamp<std::int64_t>(nHp, 0, std::max<std::int64_t>(std::int64_t{d->nMaxHP} - d->nHP, 0)));
  nMp = static_cast<int>(std::clamp<std::int64_t>(nMp, 0, std::max<std::int64_t>(std::int64_t{d->nMaxMP} - d->nMP, 0)));
  d->nHP += nHp;
  d->nMP += nMp;
  // The gain is already applied at this point, so a member without a character still receives it
  // and only the number is left out.
  CombatCharacter* c = m_pCharacterControl ? m_pCharacterControl->GetCharacter(m->nCharacter) : nullptr;
  if (!c || !m_pFloatingNum) return;
  CVector3 pos;
  c->GetNowPosition(&pos);
  if (nHp) m_pFloatingNum->ShowNumber(nHp, pos, kGradeHitKindGain, 1);
  if (nMp) m_pFloatingNum->ShowNumber(nMp, pos, kGradeHitKindMp, 1);
}

// The attack indexes are looked up on side 0, so this and the two methods below are valid only for
// an action of the player team.
void GradeClass::RegenAfterAction(CombatProgressData* r) {
  if (!r) return;
  Fetch();
  if (!m_pCombat) return;
  for (int i = 0; i < r->AttackCount && i < kCombatMaxMembers; ++i) {
    const RoleManClass* role = PlayerRole(r->AttackIndex[i]);
    const FightManStruct* m = Member(0, r->AttackIndex[i]);
    // Each gain comes from its own best ability: the HP percentage (word 7), the MP amount (word 6).
    int nMp = 0, nHpPercent = 0;
    if (!role || !role->GetAbilityData36(&nMp, &nHpPercent) || !m || !m->pRoleData) continue;
    const RoleDataStruct& d = *m->pRoleData;
    int hp = 0;
    // The new HP is truncated, then the old HP is taken off: 200 HP of 750 at 5 percent gives
    // 237.5, cut to 237, a gain of 37.
    if (nHpPercent >= 1) hp = static_cast<int>(std::trunc(d.nHP + d.nMaxHP * nHpPercent * 0.01)) - d.nHP;
    GiveRegen(r->AttackIndex[i], hp, nMp > 0 ? nMp : 0);
  }
}

void GradeClass::PetRegenAfterAction(CombatProgressData* r) {
  if (!r) return;
  Fetch();
  // Pet regeneration needs status 44 on the player side, a fighting pet with HP left, and its
  // ability 68. That ability's first parameter names one more status the side must have; the
  // second is the HP percentage and the third the MP amount.
  if (!m_pCombat || !m_pData || !m_pCharacterControl || !m_pData->SideHasStatus(0, 44)) return;
  const RoleManClass* pet = m_pData->GetFightingPet();
  if (!pet || pet->GetRoleData()->nHP <= 0) return;
  const AbilityLevelStruct* a = pet->FindBestAbility(68);
  if (!a || !m_pData->SideHasStatus(0, a->nEffectParam[0])) return;
  for (int i = 0; i < r->AttackCount && i < kCombatMaxMembers; ++i) {
    const FightManStruct* m = Member(0, r->AttackIndex[i]);
    if (!m || !m->pRoleData) continue;
    const RoleDataStruct& d = *m->pRoleData;
    const int hp = static_cast<int>(std::trunc(d.nHP + d.nMaxHP * a->nEffectParam[1] * 0.01)) - d.nHP;
    GiveRegen(r->AttackIndex[i], hp, a->nEffectParam[2]);
  }
}

void GradeClass::EquipRegenAfterAction(CombatProgressData* r) {
  if (!r) return;
  Fetch();
  if (!m_pCombat) return;
  for (int i = 0; i < r->AttackCount && i < kCombatMaxMembers; ++i) {
    const FightManStruct* m = Member(0, r->AttackIndex[i]);
    if (!m || !m->pRoleData) continue;
    const RoleDataStruct& d = *m->pRoleData;
    std::int64_t hp = 0, mp = 0;
    // The gains of all items are summed first, so each actor gets one capped gain and at most one
    // number each for HP and MP.
    CombatForEachItem(m->pRoleData, PlayerRole(r->AttackIndex[i]), true, [&](const ItemDataStruct& it) {
      if (it.nEffectKind == 59) hp += it.nEffectValue, mp += it.nEffectAmount;
      // Kind 59 gives fixed amounts, kind 60 percentages of the maximums. Each item is truncated
      // by itself: two items of 3 percent on 150 maximum HP give 4 + 4 = 8, not 9.
      if (it.nEffectKind == 60)
        hp += std::int64_t{d.nMaxHP} * it.nEffectValue / 100, mp += std::int64_t{d.nMaxMP} * it.nEffectAmount / 100;
    });
    // The 64-bit sums are brought into int range before the cast, so a huge sum cannot wrap and a
    // negative one becomes 0.
    GiveRegen(r->AttackIndex[i], static_cast<int>(std::clamp<std::int64_t>(hp, 0, INT32_MAX)),
              static_cast<int>(std::clamp<std::int64_t>(mp, 0, INT32_MAX)));
  }
}
