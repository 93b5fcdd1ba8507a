// Formation effects in battle: when a side's formation is in force, its attribute deltas,
// statuses and modifier words put on and taken off the members, the damage and hit-chance
// percentages the grading asks for, the lapse when too few stand, and the change of the party's
// formation by a martial art.
#include <algorithm>
#include <cstring>

#include "base/core/clock.h"
#include "game/battle/combat_class.h"
#include "game/battle/menu/combat_menu.h"
#include "game/battle/fight_area_data.h"
#include "game/battle/fight_data_process.h"
#include "game/core/game_state.h"
#include "game/data/item_class.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"

namespace {

// Applies a side's formation to its placed members and takes it off again. FormationRecord finds
// the data and FormationInForce decides, anew on each call, whether enough members stand or the
// formation is forced. ApplyFormationEffects changes the role attributes and notes the changes in
// nFormationMod, which RemoveFormationEffects needs to undo them, so the two must be called in
// pairs. Damage and hit chance are not stored: they are scaled when asked for, from the same
// record.
constexpr int kFormationKeepItemKind = 67;

// On difficulty 0 a percentage counts only in the direction that helps the formation's side:
// raising ones (attack, attribute, speed, modifier) when at least 100, lowering ones (defence,
// evasion) when at most 100.
bool FormationPercentCounts(int p, bool bRaising) {
  // On other difficulties a percentage counts in both directions. On difficulty 0 a raising value
  // of 120 counts and one of 80 is ignored.
  if (g_GameState.Difficulty != 0) return true;
  return bRaising ? p >= 100 : p <= 100;
}

// The first entry with this slot and kind wins. Slot 0, which callers pass for a member without a
// valid position, finds nothing.
const ArraySlotStruct* FormationSlotEntry(const ArrayRecordStruct* f, int nSlot, int nKind) {
  if (nSlot < 1 || nSlot > kFormationSlots) return nullptr;
  for (const ArraySlotStruct& s : f->Slots)
    if (s.nSlot == nSlot && s.nEffectKind == nKind) return &s;
  return nullptr;
}

}  // namespace

const ArrayRecordStruct* CombatClass::FormationRecord(int nSide) const {
  if (!g_pFightAreaDataClass) return nullptr;
  if (nSide == 0 && m_pPlayerTeam)
    return g_pFightAreaDataClass->GetArrayRecord(m_pPlayerTeam->nFormationID, m_pPlayerTeam->nFormationLevel);
  // The enemy's record is looked up at level 0; only the player's team carries a formation level.
  if (nSide == 1 && m_pEnemyTeam) return g_pFightAreaDataClass->GetArrayRecord(m_pEnemyTeam->nFormationID, 0);
  return nullptr;
}

// Starts from the whole team and takes off the placed members who are down. GetMember counts from
// 1, hence i + 1.
int CombatClass::FormationStandingCount(int nSide) {
  const int nCount = nSide == 0 ? m_pPlayerTeam->nCount : m_pEnemyTeam->nCount;
  const std::int32_t* pPositions = nSide == 0 ? m_pPlayerTeam->nPosition : m_pEnemyTeam->nPosition;
  int nDown = 0;
  for (int i = 0; i < nCount; ++i) {
    if (pPositions[i] < 1 || pPositions[i] > kFormationSlots) continue;
    FightManStruct* m = GetMember(nSide, i + 1);
    const bool bFallen = HasStatus(m, 1) != 0;
    // A player member also counts as down at 0 HP without status 1; an enemy is judged by the
    // status alone.
    if (bFallen || (nSide == 0 && m->pRoleData && m->pRoleData->nHP < 1)) ++nDown;
  }
  return std::max(nCount - nDown, 0);
}

const ArrayRecordStruct* CombatClass::FormationInForce(int nSide) {
  const ArrayRecordStruct* f = FormationRecord(nSide);
  if (!f) return nullptr;
  const int bForced = nSide == 0 ? m_pPlayerTeam->bFormationForced : m_pEnemyTeam->bFormationForced;
  // The last two digits of nEffect are the number who must stand: 1203 asks for 3. A forced flag
  // of 1 skips that test. The team pointer needs no check here, because FormationRecord gives null
  // without it.
  return FormationStandingCount(nSide) >= f->nEffect % 100 || bForced == 1 ? f : nullptr;
}

const ArrayRecordStruct* CombatClass::GetPlayerFormation() { return m_pPlayerTeam ? FormationInForce(0) : nullptr; }
const ArrayRecordStruct* CombatClass::GetEnemyFormation() { return m_pEnemyTeam ? FormationInForce(1) : nullptr; }

void CombatClass::ApplyFormations() {
  ApplyFormationEffects(0);
  ApplyFormationEffects(1);
}

void CombatClass::RemoveFormations() {
  RemoveFormationEffects(0);
  RemoveFormationEffects(1);
}

// Must not run twice without a removal between: the second run would overwrite the noted deltas,
// and the first ones would stay in the role's attributes.
void CombatClass::ApplyFormationEffects(int nSide) {
  if ((nSide != 0 && nSide != 1) || !m_pPlayerTeam || !m_pEnemyTeam) return;
  const ArrayRecordStruct* f = FormationInForce(nSide);
  if (!f) return;
  const int nCount = nSide == 0 ? m_pPlayerTeam->nCount : m_pEnemyTeam->nCount;
  const std::int32_t* pPositions = nSide == 0 ? m_pPlayerTeam->nPosition : m_pEnemyTeam->nPosition;
  for (int i = 0; i < nCount; ++i) {
    const int nSlot = pPositions[i];
    if (nSlot < 1 || nSlot > kFormationSlots) continue;
    FightManStruct& m = *GetMember(nSide, i + 1);
    RoleDataStruct* r = m.pRoleData;
    if (!r) continue;
    int delta[kRoleAttributes] = {}, nPercent = 100, nValue = 0;
    std::memset(m.nFormationMod, 0, sizeof m.nFormationMod);
    int base[kRoleAttributes] = {};
    // Equipment bonuses are left out, so percentages scale only the member's own value: base 120
    // with 20 from equipment gives 100, and 110 percent adds 10. Enemy bases stay 0, so
    // percentages move no enemy attributes.
    if (nSide == 0)
      for (int a = 0; a < kRoleAttributes; ++a) base[a] = r->nBaseAttr[a] - r->nEquipBonus[2 + a];
    auto add = [&](int nKind, int nFirst, int nSecond) {
      if (nKind == 1) {
        // For kind 1 the second word packs three percentages: 110095080 is 110 for attribute 4, 95
        // for the modifier, and 80, which ApplyFormationHitRate reads.
        const int sp = nSecond / 1000000;
        if (FormationPercentCounts(sp, true)) delta[4] += (sp - 100) * base[4] / 100;
        const int q = std::clamp((nSecond / 1000) % 1000, 0, 100);
        // Multiplied rather than replaced, so the formation's command and a slot entry stack: 90
        // and then 80 leave 72.
        if (FormationPercentCounts(q, true)) nPercent = nPercent * q / 100;
      } else if (nKind == 2) {
        // Kind 2 packs one percentage per attribute: words 110120 and 105100090 give 110, 120,
        // 105, 100 and 90. The division drops fractions toward zero, so 95 percent of base 50
        // takes off 2.
        const int p[kRoleAttributes] = {nFirst / 1000, nFirst % 1000, nSecond / 1000000, (nSecond / 1000) % 1000,
                                        nSecond % 1000};
        for (int a = 0; a < kRoleAttributes; ++a)
          if (FormationPercentCounts(p[a], true)) delta[a] += (p[a] - 100) * base[a] / 100;
      } else if (nKind == 3) {
        // The last value wins, so a slot entry replaces the one from the formation's command.
        nValue = std::clamp(nFirst, 0, 100);
      } else if (nKind == 5) {
        // Listed only when the formation gave it, so that its end takes off no status that
        // equipment, an art or an item gave the member.
        if (HasStatus(&m, nFirst) || !m_pFightDataProcess) return;
        StatusRequestStruct req{};
        req.nStatusId = nFirst;
        // The second word holds duration and value together: 5030 is duration 5 and value 30.
        req.nDuration = nSecond / 1000;
        req.nValue = nSecond % 1000;
        if (m_pFightDataProcess->ApplyStatus(i + 1, nSide, &req, -1))
          m_pFightDataProcess->AddScriptStatus(i + 1, nSide, nFirst);
      }
    };
    // The command reaches every placed member that has role data; the entries after it reach only
    // the member in their slot.
    add(f->nCommandKind, f->nCommandParam, f->nWord8);
    for (const ArraySlotStruct& s : f->Slots)
      if (s.nSlot == nSlot) add(s.nEffectKind, s.nEffectParam, s.nUnread[0]);
    // Base and current value move by the same delta, and the delta is noted for the removal.
    for (int a = 0; a < kRoleAttributes; ++a) {
      r->nBaseAttr[a] += delta[a];
      r->nAttr[a] += delta[a];
      m.nFormationMod[a] = delta[a];
    }
    m.nFormationMod[5] = nPercent;
    m.nFormationMod[6] = nValue;
  }
}

void CombatClass::RemoveFormationEffects(int nSide) {
  if ((nSide != 0 && nSide != 1) || !m_pPlayerTeam || !m_pEnemyTeam) return;
  // The test is for a record, not for a formation in force, because CheckFormation calls this
  // after the lapse, when the noted deltas still have to come off.
  const ArrayRecordStruct* f = FormationRecord(nSide);
  if (!f) return;
  const bool bInForce = FormationInForce(nSide) != nullptr;
  const int nCount = nSide == 0 ? m_pPlayerTeam->nCount : m_pEnemyTeam->nCount;
  const std::int32_t* pPositions = nSide == 0 ? m_pPlayerTeam->nPosition : m_pEnemyTeam->nPosition;
  for (int i = 0; i < nCount; ++i) {
    const int nSlot = pPositions[i];
    if (nSlot < 1 || nSlot > kFormationSlots) continue;
    FightManStruct& m = *GetMember(nSide, i + 1);
    int delta[kRoleAttributes];
    std::memcpy(delta, m.nFormationMod, sizeof delta);
    // Clearing the notes keeps a repeated removal from subtracting the same deltas again.
    std::memset(m.nFormationMod, 0, sizeof m.nFormationMod);
    if (bInForce && m_pFightDataProcess) {
      if (f->nCommandKind == 5) m_pFightDataProcess->RemoveScriptStatus(i + 1, nSide, f->nCommandParam);
      for (const ArraySlotStruct& s : f->Slots)
        if (s.nSlot == nSlot && s.nEffectKind == 5) m_pFightDataProcess->RemoveScriptStatus(i + 1, nSide, s.nEffectParam);
    }
    RoleDataStruct* r = m.pRoleData;
    if (!r) continue;
    for (int a = 0; a < kRoleAttributes; ++a) {
      // The base goes first because it is the upper limit for the current value. Base 110, current
      // 90 and delta 10 become 100 and 80.
      r->nBaseAttr[a] = std::clamp(r->nBaseAttr[a] - delta[a], 0, 999);
      r->nAttr[a] = std::clamp(r->nAttr[a] - delta[a], 0, r->nBaseAttr[a]);
    }
  }
}

// More than a query: it rolls for each fitting item, worn or socketed, until one succeeds, and a
// success sets the forced flag that FormationInForce obeys.
int CombatClass::HasFormationKeepItem() {
  auto rolls = [&](int nItemId) {
    const ItemDataStruct* d = nItemId > 0 ? ItemRecord(nItemId) : nullptr;
    if (!d || d->nEffectKind != kFormationKeepItemKind) return false;
    // With nEffectValue 30 a roll of 29 succeeds and a roll of 30 fails.
    if (GetRandomPercent() >= d->nEffectValue) return false;
    m_pPlayerTeam->bFormationForced = 1;
    return true;
  };
  for (int n = 1; n <= m_pPlayerTeam->nCount; ++n) {
    const RoleDataStruct* r = m_pPlayerTeam->Man[n - 1].pRoleData;
    if (!r) continue;
    const RoleManClass* pRole = m_pFightManData ? m_pFightManData->GetPlayerMan(n) : nullptr;
    for (int slot = 0; slot < kRoleEquipSlots; ++slot) {
      const ItemStackStruct& s = r->Equipment[slot];
      if (rolls(s.nItemId)) return 1;
      // Sockets need the role object for their mask; without it only the worn item itself gets a
      // roll.
      if (!pRole || s.nItemId <= 0) continue;
      int usable[8] = {};
      pRole->GetSocketMask(slot, usable);
      for (int c = 0; c < 8; ++c)
        if (usable[c] && s.nSocket[c] > 0 && rolls(s.nSocket[c])) return 1;
    }
  }
  return 0;
}

void CombatClass::CheckFormation(int nSide) {
  // Goes on only for a formation that exists but is no longer in force. Once the forced flag is
  // set, later calls stop here and roll no more.
  if (!m_pPlayerTeam || !m_pEnemyTeam || !FormationRecord(nSide) || FormationInForce(nSide)) return;
  if (nSide == 1) return RemoveFormationEffects(1);
  // The item rolls come first, and the pet's chance is tried only if they fail. The enemy side has
  // neither and lapses at once.
  if (nSide != 0 || HasFormationKeepItem()) return;
  if (m_pCombatDataProcess && m_pCombatDataProcess->RollPetChance())
    m_pPlayerTeam->bFormationForced = 1;
  else
    RemoveFormationEffects(0);
}

// Damage is a negative number here, and a positive amount is left alone. With the attacker at 120
// and the target at 80, -100 becomes -120 and then -96.
void CombatClass::ApplyFormationDamage(int nAttackSide, int nAttacker, int nTargetSide, int nTarget, int* pnDamage) {
  if (!pnDamage || *pnDamage > 0 || nAttacker < 1 || nTarget < 1) return;
  auto scale = [&](int p, bool bRaising) {
    if (FormationPercentCounts(p, bRaising)) *pnDamage = *pnDamage * p / 100;
    // Rounding must not wipe out a hit: -1 at 50 percent would become 0, so it is put back to -1.
    if (*pnDamage == 0) *pnDamage = -1;
  };
  auto slotOf = [&](int nSide, int n) {
    if (nSide == 0 && n <= m_pPlayerTeam->nCount) return m_pPlayerTeam->nPosition[n - 1];
    if (nSide == 1 && n <= m_pEnemyTeam->nCount) return m_pEnemyTeam->nPosition[n - 1];
    return 0;
  };
  const ArrayRecordStruct* a = nAttackSide == 0 || nAttackSide == 1 ? FormationInForce(nAttackSide) : nullptr;
  if (a) {
    // One word serves both sides: in 120080 the attacker uses 120 and the target's formation uses
    // 80.
    if (a->nCommandKind == 1) scale(a->nCommandParam / 1000, true);
    if (const ArraySlotStruct* s = FormationSlotEntry(a, slotOf(nAttackSide, nAttacker), 1)) scale(s->nEffectParam / 1000, true);
  }
  const ArrayRecordStruct* t = nTargetSide == 0 || nTargetSide == 1 ? FormationInForce(nTargetSide) : nullptr;
  if (t && t->nCommandKind == 1) {
    scale(t->nCommandParam % 1000, false);
    if (const ArraySlotStruct* s = FormationSlotEntry(t, slotOf(nTargetSide, nTarget), 1)) scale(s->nEffectParam % 1000, false);
  }
}

// nIndex counts from 0, unlike the member numbers in ApplyFormationDamage. A chance of -1 passes
// through unchanged.
void CombatClass::ApplyFormationHitRate(int nSide, int nIndex, int* pnChance) {
  if (!pnChance || *pnChance == -1) return;
  const ArrayRecordStruct* f = nSide == 0 || nSide == 1 ? FormationInForce(nSide) : nullptr;
  if (f) {
    auto scale = [&](int p) {
      if (FormationPercentCounts(p, false)) *pnChance = *pnChance * p / 100;
    };
    if (f->nCommandKind == 1) scale(f->nWord8 % 1000);
    const int nCount = nSide == 0 ? m_pPlayerTeam->nCount : m_pEnemyTeam->nCount;
    const std::int32_t* pPositions = nSide == 0 ? m_pPlayerTeam->nPosition : m_pEnemyTeam->nPosition;
    const int nSlot = nIndex >= 0 && nIndex < nCount ? pPositions[nIndex] : 0;
    if (const ArraySlotStruct* s = FormationSlotEntry(f, nSlot, 1)) scale(s->nUnread[0] % 1000);
  }
  // This floor holds without a formation too: any chance of 0 or less, other than -1, leaves as
  // 10.
  if (*pnChance <= 0) *pnChance = 10;
}

void CombatClass::ChangeFormation(int nId, int nLevel) {
  RoleManGroupClass* pGroup = g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleManGroup() : nullptr;
  if (!pGroup || !m_pPlayerTeam) return;
  // Has to come before the new ID is stored, since the removal looks up the old record through the
  // team's nFormationID.
  RemoveFormationEffects(0);
  // The group counts formations from 0 and the team from 1, so formation 3 is index 2.
  pGroup->SetNowArrayIndex(nId - 1, nLevel);
  m_pPlayerTeam->nFormationID = nId;
  m_pPlayerTeam->nFormationLevel = nLevel;
  if (m_pCombatMenu) m_pCombatMenu->RefreshFormation();
  ApplyFormationEffects(0);
}
