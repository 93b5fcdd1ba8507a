// The battle's rule calculator, second half: the special values of martial arts (heals,
// drains, MP moves, theft, the wager), items used in battle, theft, the statuses and timed
// bonuses that equipment and items give, and the equipment effects after a hit.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/core/clock.h"
#include "game/battle/combat_class.h"
#include "game/battle/combat_data_process.h"
#include "game/battle/combat_data_words.h"
#include "game/battle/fight_data_process.h"
#include "game/core/data_library.h"
#include "game/data/item_bag.h"
#include "game/data/martial_art_table.h"
#include "platform/datalib/default_data_class.h"

// The sign is dropped, so nKind has to tell a loss from a gain: callers here pass 0 for a cost or
// drain, 1 for restored HP and 3 for gained MP. A combatant without a character gets its number at
// the default position of v.
void CombatDataProcessClass::ShowNumber(const FightManStruct* pMan, int nValue, int nKind) const {
  CombatCharacter* c = pMan && m_pCharacterControl ? m_pCharacterControl->GetCharacter(pMan->nCharacter) : nullptr;
  CFloatingNum* f = g_pCombatControl ? g_pCombatControl->GetFloatingNum() : g_pFloatingNum;
  if (!f) return;
  CVector3 v;
  if (c) c->GetNowPosition(&v);
  f->ShowNumber(std::abs(nValue), v, nKind, pMan ? pMan->nTeamSide : 0);
}

void CombatDataProcessClass::LogMessage(int nKind, int nID) {
  // Value-initialised, so the text and the words not set below are zero.
  CombatMessage m{};
  m.bShow = 1;
  m.nSide = 0;
  m.nMember = m_Context.nActorIndex;
  m.nMsgKind = nKind;
  m.nID = nID;
  m_pCombat->AddCombatMessage(m);
}

// ---- Martial-art special effects ----

int CombatDataProcessClass::GetMartialArtBase() const {
  return GetBaseDamage(CombatWord(m_Context.pMartialArt, 9), CombatWord(m_Context.pMartialArt, 10));
}

int CombatDataProcessClass::GetHealBase() const { return CombatWord(m_Context.pMartialArt, 8); }

// The heal-boost ability of a party actor, then the conditional heal: the first player whose
// role has one decides (bSide: its status is looked for on the player side instead).
int CombatDataProcessClass::HealScale(int h, int bSide) const {
  // The actor's own boost comes first and the conditional one multiplies its result.
  if (m_Context.pActorRole) {
    const int p = m_Context.pActorRole->GetAbilityEffect80();
    if (p) h = BattleIntPercent(h, p);
  }
  for (int n = 1; m_pPlayerTeam && n <= m_pPlayerTeam->nCount; ++n) {
    const RoleManClass* r = m_pFightManData->GetPlayerMan(n);
    int st = 0, p = 0;
    // Players without the ability are passed over, but the first one who has it ends the search at
    // the break, even when the wanted status is absent and nothing was scaled.
    if (!r || !r->GetAbilityData121(&st, &p)) continue;
    const bool bHas = bSide ? SideHasStatus(0, st) : HasStatus(&m_pPlayerTeam->Man[n - 1], st) != 0;
    if (bHas) h = BattleIntPercent(h, p);
    break;
  }
  return h;
}

// Works out the signed value of a martial art for the current actor and target: losses are
// negative, heals positive. Several kinds also act while computing (they move MP, charge the actor
// HP, steal, or clear statuses), so a second call for the same hit would repeat those effects.
int CombatDataProcessClass::GetSpecialValue() {
  MartialArtLevelStruct* art = m_Context.pMartialArt;
  if (!m_Context.bValid || !art) return 0;
  // The meaning of these four parameter words depends on the special kind: V8, for example, is a
  // flat heal in kind 19, a percentage in kind 25 and a martial-art ID in kind 21.
  const int V5 = CombatWord(art, 5), V6 = CombatWord(art, 6), V7 = CombatWord(art, 7), V8 = CombatWord(art, 8);
  // Actor and target are used below without a null check; bValid has to vouch for them.
  FightManStruct* actor = m_Context.pActor;
  FightManStruct* target = m_Context.pTarget;
  RoleDataStruct* ar = actor->pRoleData;
  RoleDataStruct* tr = target->pRoleData;
  if (!ar || !tr) return 0;
  // Several items of effect kind 74 compound, because each one scales the result of the one
  // before.
  auto itemScale = [&](int h) {
    CombatForEachItem(ar, m_Context.pActorRole, false, [&](const ItemDataStruct& d) {
      if (d.nEffectKind == 74) h = BattleIntPercent(h, d.nEffectValue);
    });
    return h;
  };
  // Caps the MP at the maximum, but shows the full amount asked for, not the part that fitted.
  // bShowZero decides whether an amount of 0 still pops up a number.
  auto raiseMp = [&](FightManStruct* m, int amount, bool bShowZero) {
    RoleDataStruct* r = m->pRoleData;
    if (!r) return;
    r->nMP = std::min(r->nMP + amount, r->nMaxMP);
    if (amount || bShowZero) ShowNumber(m, amount, 3);
  };
  int v = 0;
  switch (m_Context.nSpecialKind) {
    case 7:
      // Integer division towards zero: a full gauge of 14000 gives -175, and a gauge below 80
      // gives 0.
      v = -target->nGauge / 80;
      break;
    case 10:
      // V6 is in thousandths of a percent of the current HP: with 5000 HP and V6 = 25000 the loss
      // is 25 percent, -1250. Targets whose header word 2 is 2 or 3, the ones that also switch on
      // the boss camera, lose half of that, -625.
      v = -static_cast<int>(std::trunc(tr->nHP * (V6 / 1000.0) / 100));
      if (tr->nFighterHeader[2] == 2 || tr->nFighterHeader[2] == 3) v /= 2;
      break;
    case 11:
      v = -V6;
      break;
    case 19: {
      int h = HealScale(V8, 0);
      h = itemScale(h);
      // V5 picks the form: 0 heals the plain amount, 1 clears the listed statuses and heals
      // nothing, 2 adds a random extra. Other values leave v at 0.
      if (V5 == 0) {
        v = h;
      } else if (V5 == 1) {
        m_pFightDataProcess->ClearEntryListedStatus(target);
        v = 0;
      } else if (V5 == 2) {
        // The extra is bounded by 3 percent: 1000 gives a spread of 30, while anything up to 33
        // rounds down to 0 and skips the draw.
        const int spread = h * 3 / 100;
        v = h + (spread > 0 ? GetRandom(spread) : 0);
      }
      // Turns a negative table value into a heal, so this kind cannot come out as a loss before
      // the final scaling.
      if (v < 1) v = -v;
      break;
    }
    case 20:
      v = std::abs(tr->nMaxHP - tr->nHP);
      break;
    case 21: {
      // The roll decides the theft alone; the damage below is worked out whether or not it
      // succeeded. A roll equal to V7 still counts as a success.
      if (GetRandomPercent() > V7) {
        LogMessage(3, 0);
      } else if (m_Context.nActorSide == 0 && m_Context.nTargetSide == 1) {
        // StealItem's answers map to messages: 1 (failed) to kind 3, 2 (nothing to steal) to kind
        // 4, 3 (taken) to kind 2 with the item's ID.
        const int r = StealItem();
        if (r == 1) LogMessage(3, 0);
        if (r == 2) LogMessage(4, 0);
        if (r == 3) LogMessage(2, m_Context.nStolenItem);
      } else if (m_Context.nActorSide == 1 && m_Context.nTargetSide == 0) {
        TakeItem();
      }
      v = GetMartialArtBase();
      // V8 names a martial art, 1-based, whose level record scales the theft's damage once the
      // actor has learned it. Index V8 - 1 is why 0 and values above 300 are shut out first.
      if (v < 0 && V8 >= 1 && V8 <= 300 && ar->MartialArts[V8 - 1].nLearned && g_pMartialArtTableClass) {
        const MartialArtLevelStruct* lv = g_pMartialArtTableClass->GetMartialArtData(V8, ar->MartialArts[V8 - 1].nLevel);
        if (lv && lv->nBattleValue) v = BattleIntPercent(v, lv->nBattleValue);
      }
      break;
    }
    case 22: {
      int h = BattleIntPercent(tr->nMaxHP, V8);
      if (m_Context.pActorRole) {
        int st = 0, p = 0;
        if (m_Context.pActorRole->GetAbilityData121(&st, &p) && SideHasStatus(0, st)) h = BattleIntPercent(h, p);
      }
      // Keeps the heal at 1 or more even when the percentage rounds down to nothing.
      h = std::max(h, 1);
      // The character with ManID 1 gets status 28 set and 29 wiped, exactly as the item of effect
      // kind 10 does in ApplyItem. The two places must stay in step.
      if (target->pManInfo && target->pManInfo->ManID == 1) {
        tr->Status[28].nWords[0] = 1;
        tr->Status[28].nWords[2] = -1;
        tr->Status[29] = RoleStatusStruct{};
      }
      v = h;
      break;
    }
    case 24: {
      // The actor pays a share of its maximum HP to heal the others. The cost must be below its
      // current HP: at a cost of 200, an actor with 200 HP achieves nothing and one with 201 goes
      // ahead. When the target is the actor itself the value is the cost, so the payment is made
      // through the actor's own turn as a target.
      const int c = BattleIntPercent(ar->nMaxHP, V6);
      if (c >= ar->nHP)
        v = 0;
      else if (target == actor)
        v = -c;
      else {
        v = BattleIntPercent(tr->nMaxHP, V8);
        if (v < 1) v = -v;
      }
      break;
    }
    case 25: {
      // V8 is a percentage here, and the boosts scale that percentage before it is applied to the
      // target's maximum HP. Unlike HealScale, the conditional boost comes from the actor's own
      // ability alone.
      int h = V8;
      if (m_Context.pActorRole) {
        const int p = m_Context.pActorRole->GetAbilityEffect80();
        if (p) h = BattleIntPercent(h, p);
        int st = 0, q = 0;
        if (m_Context.pActorRole->GetAbilityData121(&st, &q) && SideHasStatus(0, st)) h = BattleIntPercent(h, q);
      }
      h = itemScale(h);
      v = BattleIntPercent(tr->nMaxHP, h);
      if (v < 1) v = -v;
      break;
    }
    case 26:
      v = 0;
      break;
    case 27: {
      // Party actors with an action slot use the percentage stored in that slot; enemies and
      // higher indices keep 100.
      int p = 100;
      if (m_Context.nActorSide == 0 && m_Context.nActorIndex >= 1 && m_Context.nActorIndex <= kFightDelayedSlots)
        p = m_pFightManData->GetActionSlots()[m_Context.nActorIndex - 1].nPercent;
      v = BattleIntPercent(GetMartialArtBase(), p);
      break;
    }
    case 28: {
      const int c = BattleIntPercent(ar->nMaxHP, V6);
      // The strict comparison leaves the actor at least 1 HP. The HP and MP are changed right
      // here, so the returned value is 0.
      if (c < ar->nHP) {
        ar->nHP -= c;
        ShowNumber(actor, c, 0);
        raiseMp(target, BattleIntPercent(tr->nMaxMP, V8), false);
      }
      v = 0;
      break;
    }
    case 29:
      // Passing true shows a number even for a gain of 0, unlike kind 28.
      raiseMp(target, BattleIntPercent(tr->nMaxMP, V8), true);
      v = 0;
      break;
    case 30:
      v = GetMartialArtBase();
      // V5 names an ability, 1-based. If the actor has learned it, its value at the actor's level
      // scales the base damage; otherwise the base stays as it is.
      if (V5 >= 1 && V5 <= kRoleAbilityCount && ar->Abilities[V5 - 1].nLearned && g_pMartialArtTableClass) {
        const AbilityLevelStruct* lv = g_pMartialArtTableClass->GetAbilityData(V5, ar->Abilities[V5 - 1].nLevel);
        if (lv && lv->nValue) v = BattleIntPercent(v, lv->nValue);
      }
      break;
    case 33: {
      // The target loses m, V5 percent of its current MP, and V8 percent of m is handed on: to the
      // actor when V6 is 0, to every player entry when it is 1. The normal damage still follows.
      const int m = BattleIntPercent(tr->nMP, V5);
      const int s = BattleIntPercent(m, V8);
      if (V6 == 0) raiseMp(actor, s, true);
      if (V6 == 1)
        for (int n = 1; m_pPlayerTeam && n <= m_pPlayerTeam->nCount; ++n) raiseMp(&m_pPlayerTeam->Man[n - 1], s, true);
      tr->nMP = std::max(tr->nMP - m, 0);
      ShowNumber(target, m, 0);
      v = GetMartialArtBase();
      break;
    }
    case 34: {
      // The wager lives in s_nWager between calls. An active status 46 refreshes it, unless its
      // value is 0, and is restarted; without that status the wager falls back to 0.
      CombatFieldStatus* f46 = m_pCombat->GetFieldStatus(46);
      if (f46 && f46->bActive) {
        if (f46->nValue) s_nWager = f46->nValue;
        m_pCombat->RestartFieldStatus46();
      } else {
        s_nWager = 0;
      }
      // A wager point adds a tenth of the base percentage: V6 = 20 with a wager of 3 gives (2000 +
      // 600) / 100 = 26 percent of the maximum HP. The MP share from V8 grows the same way.
      const int a = (V6 * 100 + V6 * s_nWager * 10) / 100;
      const int b = (V8 * 100 + V8 * s_nWager * 10) / 100;
      v = BattleIntPercent(tr->nMaxHP, a);
      const int mp = BattleIntPercent(tr->nMaxMP, b);
      if (mp) raiseMp(target, mp, false);
      break;
    }
    case 35: {
      // The two bounds are forced to either side of 100: 80 and 150 draw from that range, while
      // 120 and 90 both become 100 and need no draw.
      const int lo = std::min(V6, 100), hi = std::max(V8, 100);
      const int r = lo < hi ? lo + GetRandom(hi - lo + 1) : lo;
      // The step through float is part of the result. A base of -100 at 70 percent gives -69,
      // since 0.7 as a float lies just below 0.7 and the product is truncated.
      v = static_cast<int>(std::trunc(GetMartialArtBase() * static_cast<double>(static_cast<float>(r / 100.0))));
      break;
    }
    default:
      v = GetMartialArtBase();
      break;
  }
  m_pFightDataProcess->ScaleDamage(m_Context.nTargetSide, &v);
  // Tested last, so it overrides whatever the kind computed and the side scaling made of it.
  // Effects already carried out above remain.
  if (CombatWord(art, 4) == 76 && V5 == 5) v = 0;
  return v;
}

// ---- Items ----

void CombatDataProcessClass::SetItemData(int nItemId, int nActorSide, int nActorIndex, int nTargetSide,
                                         int nTargetIndex) {
  // Must run before the item functions below, since they read the context it fills. An unknown
  // item clears bValid, and ApplyItem and the item getters then do nothing or return 0.
  SetBaseData(nActorSide, nActorIndex, nTargetSide, nTargetIndex);
  m_Context.nActionID = nItemId;
  m_Context.pItem = ItemRecord(nItemId);
  if (!m_Context.pItem) m_Context.bValid = 0;
  DrawReactions();
}

int CombatDataProcessClass::GetItemHitRate() const {
  const ItemDataStruct* it = m_Context.pItem;
  if (!m_Context.bValid || !it) return 0;
  // -1 marks a sure hit and skips all the modifiers below.
  if (it->nCompareWord == -1) return 100;
  int h = it->nCompareWord;
  // The factors after this call work on the clamped chance, and their result is not clamped again
  // here.
  m_pFightDataProcess->ClampChance(m_Context.nActorSide, &h);
  if (m_Context.nActorSide == 0) {
    if (m_Context.pActorRole && m_Context.pActorRole->FindBestAbility(44))
      h = BattleFloatPercent(h, m_Context.pActorRole->GetAbilityEffect44());
    int v = 0;
    if (GetPetSkill(4, &v)) h = BattleFloatPercent(h, v);
  }
  if (m_Context.pTargetRole) h = BattleIntPercent(h, EffectKind17Scale());
  return h;
}

int CombatDataProcessClass::IsItemOffensive() const {
  const ItemDataStruct* it = m_Context.pItem;
  if (!it) return 0;
  const int k = it->nEffectKind;
  // An item that gives a status is offensive if the status is harmful. Kinds 2 and 5 match the
  // bonus reduction and the damage in ApplyItem.
  if (k == 1) return it->nEffectValue > 0 && IsStatusHarmful(it->nEffectValue);
  return k == 2 || k == 5 || k == 48 ? 1 : 0;
}

void CombatDataProcessClass::ChangeBonus(int nSign) {
  const ItemDataStruct* it = m_Context.pItem;
  FightManStruct* t = m_Context.pTarget;
  RoleDataStruct* r = t->pRoleData;
  if (!r) return;
  // The effect value counts rounds of 100 ticks and is added to the time left: a value of 3 with
  // 50 ticks remaining gives 350. A counter of -1 has no end and is left alone.
  if (t->nItemBonusTicks != -1) t->nItemBonusTicks += it->nEffectValue * 100;
  const int amounts[7] = {it->nMaxHP, it->nMaxMP, it->nPower, it->nIForce, it->nStrong, it->nDefend, it->nSpeed};
  for (int i = 0; i < 7; ++i) {
    int a = amounts[i] * nSign;
    if (!a) continue;
    // Entry 0 is the maximum HP, 1 the maximum MP, and 2..6 the five attributes, hence the offset
    // of 2.
    std::int32_t* maxv = i == 0 ? &r->nMaxHP : i == 1 ? &r->nMaxMP : &r->nBaseAttr[i - 2];
    const int cap = i == 0 ? 9999 : 999;
    // The change is trimmed to what fits: an attribute at 990 with +20 gets +9. The next two lines
    // keep the maximum, and for attributes the current value, from falling below 0.
    a = std::min(a, cap - *maxv);
    a = std::max(a, -*maxv);
    if (i >= 2) a = std::max(a, -r->nAttr[i - 2]);
    // The trimmed amount is recorded, not the item's own figure, so that EndBonus takes back from
    // the maxima what was really added.
    t->nItemBonus[i] += a;
    *maxv += a;
    if (i >= 2) r->nAttr[i - 2] = std::min(r->nAttr[i - 2] + a, *maxv);
  }
  // A lowered maximum pulls the current HP and MP down with it; a raised one does not refill them.
  r->nHP = std::min(r->nHP, r->nMaxHP);
  r->nMP = std::min(r->nMP, r->nMaxMP);
  m_Context.nItemResult = 3;
}

// Statuses, timed bonuses and lasting raises take effect here at once. HP and MP changes of kinds
// 5, 6 and 53 are merely stored in the context, to be fetched through GetItemHp and GetItemMp.
// Kind 10 is the exception that writes the HP itself.
void CombatDataProcessClass::ApplyItem() {
  const ItemDataStruct* it = m_Context.pItem;
  if (!m_Context.bValid || !it) return;
  FightManStruct* t = m_Context.pTarget;
  RoleDataStruct* tr = t->pRoleData;
  auto setResults = [&](int hp, int mp, bool bHp, bool bMp) {
    m_Context.nItemHp = hp;
    m_Context.nItemMp = mp;
    // The result code tells which numbers count: 0 HP, 1 MP, 2 both, 3 neither. It follows from
    // what the item has, so an HP item whose amount rounds to 0 still reports HP.
    m_Context.nItemResult = bHp && bMp ? 2 : bMp ? 1 : bHp ? 0 : 3;
  };
  auto healPercent = [&] {
    // Starts at 100 percent and multiplies the actor's item sum and ability into it, so both
    // together compound.
    int p = 100;
    if (m_Context.pActorRole) {
      int sum = 0;
      if (m_Context.pActorRole->GetItemEffectSum(72, &sum)) p = BattleIntPercent(p, sum);
      const int q = m_Context.pActorRole->GetAbilityEffect112();
      if (q) p = BattleIntPercent(p, q);
    }
    return p;
  };
  switch (it->nEffectKind) {
    case 1: {
      StatusGrant g{};
      g.nStatusId = it->nEffectValue;
      // The item's attribute fields are reused by kind: the duration sits in nPower here and in
      // nSpeed for kind 5.
      g.nDuration = it->nPower;
      Grant(t, g, m_Context.pActor->nCharacter);
      m_Context.nItemResult = 3;
      break;
    }
    case 2:
      ChangeBonus(-1);
      break;
    case 4:
      ChangeBonus(1);
      break;
    case 5: {
      int bonus = 0;
      // The item part of the bonus counts against the opposing side alone, and a negative sum is
      // treated as none. The ability part is added on either side.
      if (m_Context.nActorSide != m_Context.nTargetSide)
        CombatForEachItem(m_Context.pActor->pRoleData, m_Context.pActorRole, false, [&](const ItemDataStruct& d) {
          if (d.nEffectKind == 66) bonus += d.nEffectValue;
        });
      bonus = std::max(bonus, 0);
      if (m_Context.pActorRole) bonus += m_Context.pActorRole->GetAbilityEffect113();
      const int roll = 90 + GetRandom(20);
      // The item stores damage as a positive number and the sign is turned here: 100 with a roll
      // of 95 gives -95.
      const int hp = it->nMaxHP ? roll * -it->nMaxHP / 100 : 0;
      const int mp = it->nMaxMP ? roll * -it->nMaxMP / 100 : 0;
      setResults(hp, mp, it->nMaxHP != 0, it->nMaxMP != 0);
      // The bonus is the whole percentage, not an extra: 150 means one and a half times. That is
      // why 0, meaning no bonus, must skip the scaling.
      if (bonus && m_Context.nItemResult != 3) {
        m_Context.nItemHp = BattleIntPercent(m_Context.nItemHp, bonus);
        m_Context.nItemMp = BattleIntPercent(m_Context.nItemMp, bonus);
      }
      if (it->nEffectValue && GetRandomPercent() < CombatWord(it, 27)) {
        StatusGrant g{};
        g.nStatusId = it->nEffectValue;
        g.nDuration = it->nSpeed;
        g.nValue = it->nDefend;
        g.nPacked = it->nEffectAmount;
        Grant(t, g, m_Context.pActor->nCharacter);
      }
      break;
    }
    case 6: {
      const int p = healPercent();
      setResults(BattleIntPercent(it->nMaxHP, p), BattleIntPercent(it->nMaxMP, p), it->nMaxHP != 0, it->nMaxMP != 0);
      break;
    }
    case 7:
      // A non-zero value names the single status to cure; 0 clears the listed ones together.
      if (it->nEffectValue) {
        if (HasStatus(t, it->nEffectValue)) m_pFightDataProcess->ClearEntryStatus(t, it->nEffectValue);
      } else {
        m_pFightDataProcess->ClearEntryListedStatus(t);
      }
      m_Context.nItemResult = 3;
      break;
    case 8:
      if (tr) {
        // These raises are not entered in nItemBonus, so EndBonus does not take them back. Current
        // and maximum values rise by the same amount, under the same cap.
        tr->nMaxHP = std::min(tr->nMaxHP + it->nMaxHP, 9999);
        tr->nHP = std::min(tr->nHP + it->nMaxHP, 9999);
        tr->nMaxMP = std::min(tr->nMaxMP + it->nMaxMP, 999);
        tr->nMP = std::min(tr->nMP + it->nMaxMP, 999);
        const int add[5] = {it->nPower, it->nIForce, it->nStrong, it->nDefend, it->nSpeed};
        for (int i = 0; i < 5; ++i) {
          tr->nBaseAttr[i] = std::min(tr->nBaseAttr[i] + add[i], 999);
          tr->nAttr[i] = std::min(tr->nAttr[i] + add[i], 999);
        }
      }
      m_Context.nItemResult = 3;
      break;
    case 10:
      // The HP is restored if the target is down (status 1), so this test has to come before that
      // status is cleared below. The boost is the target's own ability, where the other heals use
      // the actor's.
      if (tr && HasStatus(t, 1)) {
        int gain = BattleIntPercent(tr->nMaxHP, it->nEffectValue);
        if (m_Context.pTargetRole) {
          const int q = m_Context.pTargetRole->GetAbilityEffect112();
          if (q) gain = BattleIntPercent(gain, q);
        }
        tr->nHP = std::clamp(tr->nHP + gain, 0, tr->nMaxHP);
        tr->nMP = std::clamp(tr->nMP, 0, tr->nMaxMP);
        ShowNumber(t, gain, 1);
      }
      m_pFightDataProcess->ClearEntryStatus(t, 1);
      // The steps from the status clearing on run even for a target that was not down: its gauge
      // also restarts from 0 and a delayed action is dropped.
      if (t->nState == 2) t->nState = 0;
      t->nDelayed = 0;
      t->nGauge = 0;
      t->bDownShown = 0;
      if (tr && t->pManInfo && t->pManInfo->ManID == 1) {
        tr->Status[28].nWords[0] = 1;
        tr->Status[28].nWords[2] = -1;
        tr->Status[29] = RoleStatusStruct{};
      }
      m_Context.nItemResult = 3;
      break;
    case 53: {
      if (!tr) break;
      const int p = healPercent();
      // Unlike kind 6, the item's figures are percentages of the target's maxima, and the heal
      // boost scales those percentages first.
      setResults(BattleIntPercent(tr->nMaxHP, BattleIntPercent(it->nMaxHP, p)),
                 BattleIntPercent(tr->nMaxMP, BattleIntPercent(it->nMaxMP, p)), it->nMaxHP != 0, it->nMaxMP != 0);
      break;
    }
    default:
      break;
  }
}

int CombatDataProcessClass::GetItemHp() const {
  if (!m_Context.bValid) return 0;
  // Works on a copy, so the value ApplyItem stored is not scaled twice when this is asked again.
  int v = m_Context.nItemHp;
  m_pFightDataProcess->ScaleDamage(m_Context.nTargetSide, &v);
  return ApplyStatusModifiers(v);
}

int CombatDataProcessClass::GetItemMp() const {
  if (!m_Context.bValid) return 0;
  int v = m_Context.nItemMp;
  m_pFightDataProcess->ScaleDamage(m_Context.nTargetSide, &v);
  return ApplyStatusModifiers(v);
}

// ---- Theft ----

int CombatDataProcessClass::StealItem() {
  // Returns 3 with the item in the context, 2 when the enemy holds nothing, and 1 when the skill
  // is too low or the context does not fit.
  if (!m_Context.bValid || m_Context.nTargetSide != 1 || !m_pEnemyTeam) return 1;
  const int k = m_Context.nTargetIndex - 1;
  if (k < 0 || k >= kFightTeamEntries) return 1;
  EnemySpoilsStruct& s = m_pEnemyTeam->Spoils[k];
  // Two triples of {item ID, count, skill needed}, at e[0] and e[3]. An entry counts as present
  // when both its ID and count are non-zero.
  int* e = s.nTakeItems;
  if (!s.nHeldItem && !(e[0] && e[1]) && !(e[3] && e[4])) return 2;
  const int skill = m_Context.pActorRole ? m_Context.pActorRole->GetAbilityEffect22() : 0;
  int taken = 0;
  // The held item is tried before the triples and can be taken once, as it is zeroed.
  if (s.nHeldItem && skill >= s.nHeldItemValue) {
    taken = s.nHeldItem;
    s.nHeldItem = 0;
    if (const ItemDataStruct* d = ItemRecord(taken))
      if (RoleDataStruct* r = m_Context.pTarget->pRoleData) {
        // The enemy loses the attributes the held item gave, from the current values and not the
        // base ones.
        const int down[5] = {d->nPower, d->nIForce, d->nStrong, d->nDefend, d->nSpeed};
        for (int i = 0; i < 5; ++i) r->nAttr[i] -= down[i];
      }
  } else {
    int* last = nullptr;
    // The loop keeps the last match, so when the skill suffices for both entries the second one is
    // taken.
    for (int i = 0; i < 2; ++i)
      if (e[i * 3] && e[i * 3 + 1] && e[i * 3 + 2] <= skill) last = &e[i * 3];
    if (last) taken = last[0], --last[1];
  }
  if (!taken) return 1;
  if (m_pPlayerTeam && m_pPlayerTeam->pItemBag) {
    ItemStackStruct stack{};
    stack.nItemId = taken;
    stack.nCount = 1;
    ItemBagAddItem(m_pPlayerTeam->pItemBag, &stack);
  }
  m_Context.nStolenItem = taken;
  m_Context.bItemTaken = 1;
  return 3;
}

void CombatDataProcessClass::TakeItem() {
  ItemBagStruct* bag = m_pPlayerTeam ? m_pPlayerTeam->pItemBag : nullptr;
  // An empty bag has nothing to take.
  if (!m_Context.bValid || !bag || bag->nCount < 1 || !m_pEnemyTeam) return;
  const int n = GetRandom(bag->nCount);
  ItemStackStruct out{};
  // One piece of the drawn stack is taken. On failure the context stays untouched and no theft is
  // reported.
  if (!ItemBagTakeStack(bag, n, 1, &out)) return;
  const int id = out.nItemId;
  const int k = m_Context.nActorIndex - 1;
  if (m_Context.nActorSide == 1 && k >= 0 && k < kFightTeamEntries) {
    // The loot goes into the enemy's own take list, where StealItem can win it back. A known ID
    // raises its count and a new one fills a free triple, with default value 34 as the skill
    // needed. If both triples hold other IDs, the item still leaves the bag but is not listed.
    int* e = m_pEnemyTeam->Spoils[k].nTakeItems;
    if (e[0] == id)
      ++e[1];
    else if (e[3] == id)
      ++e[4];
    else if (!e[0] || !e[3]) {
      int* slot = !e[0] ? e : e + 3;
      slot[0] = id, slot[1] = 1;
      slot[2] = g_pDefaultData ? g_pDefaultData->GetDefaultData(34) : 0;
    }
  }
  m_Context.nStolenItem = id;
  m_Context.bItemTaken = 1;
}

// ---- Start statuses and timed bonuses ----

void CombatDataProcessClass::GiveStartStatuses(RoleDataStruct* pRole, int nIndex, int bPlayer) {
  if (!pRole || !m_pFightDataProcess) return;
  // Enemies have no RoleManClass here, so they are served from their role data alone.
  RoleManClass* pMan = bPlayer ? m_pFightManData->GetPlayerMan(nIndex) : nullptr;
  auto give = [&](const ItemDataStruct& d) {
    if (d.nEffectKind != 69) return;
    StatusGrant g{};
    g.nStatusId = d.nEffectValue;
    // The grant carries a duration of -1 in place of a number of rounds; the item's words 26 and
    // 27 supply its value and packed parameter.
    g.nDuration = -1;
    g.nValue = CombatWord(&d, 26);
    g.nPacked = CombatWord(&d, 27);
    m_pFightDataProcess->ApplyRoleStatus(pRole, &g, -1);
  };
  CombatForEachItem(pRole, pMan, true, give);
}

void CombatDataProcessClass::CountDownBonus(FightManStruct* pMan) {
  // The test covers both 0, no bonus running, and -1, a bonus without end.
  if (!pMan || pMan->nItemBonusTicks <= 0) return;
  // A frame may carry several ticks, so the counter can pass below 0; the next line therefore
  // tests for 0 or less.
  pMan->nItemBonusTicks -= m_pCombatInfo ? m_pCombatInfo->nTicksThisFrame : 0;
  if (pMan->nItemBonusTicks <= 0) EndBonus(pMan);
}

// Subtracts the recorded amounts from base and current values, then trims HP and MP to the lowered
// maxima. Clearing the record makes a second call subtract nothing, so EndAllBonuses may run over
// members without a bonus.
void CombatDataProcessClass::EndBonus(FightManStruct* pMan) {
  if (!pMan) return;
  if (RoleDataStruct* r = pMan->pRoleData) {
    r->nMaxHP -= pMan->nItemBonus[0];
    r->nMaxMP -= pMan->nItemBonus[1];
    for (int i = 0; i < 5; ++i) r->nBaseAttr[i] -= pMan->nItemBonus[i + 2], r->nAttr[i] -= pMan->nItemBonus[i + 2];
    r->nHP = std::min(r->nHP, r->nMaxHP);
    r->nMP = std::min(r->nMP, r->nMaxMP);
  }
  for (int& b : pMan->nItemBonus) b = 0;
  pMan->nItemBonusTicks = 0;
}

void CombatDataProcessClass::EndAllBonuses() {
  for (int n = 0; m_pPlayerTeam && n < m_pPlayerTeam->nCount; ++n) EndBonus(&m_pPlayerTeam->Man[n]);
  for (int n = 0; m_pEnemyTeam && n < m_pEnemyTeam->nCount; ++n) EndBonus(&m_pEnemyTeam->Man[n]);
}

// ---- Equipment effects after a hit ----

int CombatDataProcessClass::GetMpBurn(int nDamage, int* pnBurn) const {
  // This early return leaves *pnBurn unwritten, so the caller must look at the result before
  // reading it.
  if (!m_Context.bValid || m_Context.nActorSide == m_Context.nTargetSide) return 0;
  int amount = 0;
  bool any = false;
  CombatForEachItem(m_Context.pTarget->pRoleData, m_Context.pTargetRole, true, [&](const ItemDataStruct& d) {
    // Every kind 61 item of the target rolls by itself, and the shares of those that fire add up.
    // The function returns 1 once one fires, even if the amount comes to 0.
    if (d.nEffectKind != 61 || GetRandomPercent() >= d.nEffectValue) return;
    amount += BattleIntPercent(nDamage, d.nPower);
    any = true;
  });
  if (pnBurn) *pnBurn = amount;
  return any ? 1 : 0;
}

int CombatDataProcessClass::CutDamage(int d) const {
  if (!m_Context.bValid || m_Context.nActorSide == m_Context.nTargetSide) return d;
  bool any = false;
  CombatForEachItem(m_Context.pTarget->pRoleData, m_Context.pTargetRole, false, [&](const ItemDataStruct& it) {
    if (it.nEffectKind != 62 || GetRandomPercent() >= it.nEffectValue) return;
    // Items that fire compound, because each cuts what the one before left.
    d = BattleIntPercent(d, it.nPower);
    any = true;
  });
  // Damage is negative, so -1 is the smallest loss: a cut that reaches 0 still costs a point.
  if (any && d == 0) d = -1;
  return d;
}

int CombatDataProcessClass::SlayBonus(int d) const {
  if (!m_Context.bValid || m_Context.nActorSide == m_Context.nTargetSide) return d;
  const RoleDataStruct* tr = m_Context.pTarget->pRoleData;
  const int kind = tr ? tr->nFighterHeader[1] : 0;
  bool any = false;
  // The shares are taken from the original damage and so do not compound: two items worth -50 each
  // on a hit of -100 make -200.
  const int base = d;
  CombatForEachItem(m_Context.pActor->pRoleData, m_Context.pActorRole, false, [&](const ItemDataStruct& it) {
    if (it.nEffectKind != 68 || it.nEffectValue != kind) return;
    d += BattleIntPercent(base, it.nEffectAmount);
    any = true;
  });
  if (any && d == 0) d = -1;
  return d;
}

int CombatDataProcessClass::DrainFromDamage(int d, int* pnHp, int* pnMp) const {
  int hp = 0, mp = 0;
  if (m_Context.bValid && m_Context.nActorSide != m_Context.nTargetSide)
    CombatForEachItem(m_Context.pActor->pRoleData, m_Context.pActorRole, false, [&](const ItemDataStruct& it) {
      if (it.nEffectKind != 71) return;
      // The shares keep the sign of d, so a loss of the target gives negative amounts here. Both
      // outputs are written even when nothing is drained, unlike in GetMpBurn.
      hp += BattleIntPercent(d, it.nEffectValue);
      mp += BattleIntPercent(d, it.nEffectAmount);
    });
  if (pnHp) *pnHp = hp;
  if (pnMp) *pnMp = mp;
  return hp || mp ? 1 : 0;
}

int CombatDataProcessClass::PetElementCut(int d) const {
  const RoleManClass* pet = GetFightingPet();
  // Applies to losses alone, and while a pet is fighting and status 44 is on the player side.
  if (!pet || !SideHasStatus(0, 44) || d >= 0) return d;
  const AbilityLevelStruct* a = pet->FindBestAbility(81);
  if (!a) return d;
  const int element = ActionElement();
  // Word 5 is the element the ability guards against, and 0 there matches every element.
  if (CombatWord(a, 5) != element && CombatWord(a, 5) != 0) return d;
  d = BattleFloatPercent(d, CombatWord(a, 6));
  // A cut down to 0 still leaves a loss of 1.
  return d >= 0 ? -1 : d;
}
