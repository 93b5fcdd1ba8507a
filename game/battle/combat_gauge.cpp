// Gauges, the battle clock and the battle-wide statuses: the team state at the start,
// starting gauges, gauge speeds, the real-time tick and the turn-mode jump, the ends and
// restorations of the battle-wide statuses.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/core/clock.h"
#include "game/battle/combat_class.h"
#include "game/battle/menu/combat_menu.h"
#include "game/battle/fight_area_data.h"
#include "game/battle/fight_data_process.h"
#include "game/data/role_group_control.h"
#include "game/data/role_group.h"
#include "game/battle/combat_data_words.h"
#include "game/core/game_state.h"
#include "game/data/item_class.h"
#include "game/data/martial_art_table.h"
#include "platform/win32/win_time.h"

namespace {

// The battle's float constants, as single-precision values widened to double.
constexpr float kGaugePercentScale = 0.01f;
// At BattleSpeed 100 each AdvanceGauges call adds 0.033 to the regeneration timer, so an interval
// of 3 is passed on the 91st call (91 * 0.033 = 3.003).
constexpr float kRegenStep = 0.033f;
// The run-long second timestamp of the battle clock (0 = not taken yet).
DWORD g_dwCombatSecondStamp = 0;
// This flag, not the stamp's value, tells ProcessTime whether a stamp exists, because timeGetTime
// can return 0 when its counter wraps.
bool g_bCombatSecondStampTaken = false;

// Division rounded up: with 3 per row, a highest slot of 6 gives 2 rows, 7 gives 3, and 0 gives
// none.
int GaugeRowsOf(int nHighest, int nPerRow) { return nHighest / nPerRow + (nHighest % nPerRow ? 1 : 0); }

}  // namespace

void CombatResetFrameKeys();

// The clock's stamp lives at file scope and outlasts a CombatClass object, so a new run has to
// drop it here. The next unpaused ProcessTime call then takes a fresh one.
void CombatClass::ResetRunState() {
  CombatResetFrameKeys();
  g_bCombatSecondStampTaken = false;
  g_dwCombatSecondStamp = 0;
}

int CombatClass::HasStatus(FightManStruct* pMan, int id) {
  return m_pFightDataProcess ? m_pFightDataProcess->EntryHasStatus(pMan, id) : 0;
}

// The three team pointers are fetched first because the start gauge methods called below read
// them. m_pFightManData must already be set.
void CombatClass::InitTeamState() {
  m_pPlayerTeam = m_pFightManData->GetPlayerTeam();
  m_pEnemyTeam = m_pFightManData->GetEnemyTeam();
  m_pExtraTeam = m_pFightManData->GetExtraTeam();
  m_CombatInfo.nMenuStep = 0;
  m_CombatInfo.nState = kCombatStateFight;
  ResetInput(1);
  int nHighest = 0;
  for (int n = 1; n <= m_pPlayerTeam->nCount; ++n) {
    FightManStruct& m = m_pPlayerTeam->Man[n - 1];
    RoleDataStruct* r = m.pRoleData;
    if (m.pManInfo && m.pManInfo->ManID == 1 && r) {
      // Status ids count from 1 and the array from 0, hence the "- 1" in each index: id 29 sits at
      // index 28.
      r->Status[29 - 1].nWords[0] = 1;
      r->Status[29 - 1].nWords[2] = -1;
      std::memset(&r->Status[30 - 1], 0, sizeof(RoleStatusStruct));
    }
    m.nGauge = GetPlayerStartGauge(n);
    // nState drives the gauge loops: 0 is charging, 1 is ready with a full gauge, and 2 is out of
    // the fight and skipped. A member who starts with no HP goes straight to 2.
    if (r && r->nHP < 1) {
      m.nState = 2;
      r->Status[kStatusFallen - 1].nWords[0] = 1;
      if (m_pCombatMenu) m_pCombatMenu->SetMemberDown(n - 1, 0);
    } else {
      m.nState = 0;
      if (m_pCombatMenu) m_pCombatMenu->SetMemberDown(n - 1, 1);
    }
    // Fallen players still count toward the rows, because they keep their slot. The enemy loop
    // below counts the living only.
    nHighest = std::max(nHighest, static_cast<int>(m_pPlayerTeam->nPosition[n - 1]));
  }
  m_pPlayerTeam->nRows = GaugeRowsOf(nHighest, 3);
  nHighest = 0;
  for (int n = 1; n <= m_pEnemyTeam->nCount; ++n) {
    FightManStruct& m = m_pEnemyTeam->Man[n - 1];
    m.nGauge = GetEnemyStartGauge(n);
    if (m.pRoleData && m.pRoleData->nHP >= 1) {
      m.nState = 0;
      // A fallen enemy adds no row: if it stands alone on slot 11 and the living reach slot 10,
      // the team has 2 rows of 5, not 3.
      nHighest = std::max(nHighest, static_cast<int>(m_pEnemyTeam->nPosition[n - 1]));
    } else {
      m.nState = 2;
    }
    // The kind number is read from the role's nFighterHeader[1]. Without a row the mode is 0,
    // which PlaceEnemyCharacters treats as unset and fills in from the kind.
    const KindRecordStruct* k =
        g_pFightAreaDataClass && m.pRoleData ? g_pFightAreaDataClass->GetKindRecord(m.pRoleData->nFighterHeader[1]) : nullptr;
    m.nAIModeID = k ? k->nAIMode : 0;
  }
  m_pEnemyTeam->nRows = GaugeRowsOf(nHighest, 5);
}

// Initiative is a percentage of the random base only; the formation and item bonuses are added
// afterwards, unscaled. A base of 4000 with initiative 20 becomes 4800, and a formation bonus of
// 500 makes it 5300. The sum is capped at a full gauge.
int CombatClass::GetPlayerStartGauge(int n) {
  if (!m_pPlayerTeam || n < 1 || n > m_pPlayerTeam->nCount) return 0;
  int r = 3000 + GetRandom(2000);
  if (m_pPlayerTeam->nInitiative) r = r + r * m_pPlayerTeam->nInitiative / 100;
  r += GetFormationStartBonus(GetPlayerFormation(), m_pPlayerTeam->nPosition[n - 1]);
  r += GetItemStartBonus(n);
  return std::min(r, kFightGaugeFull);
}

// Enemies start from the same random base and initiative rule as the players, but get no formation
// or item bonus.
int CombatClass::GetEnemyStartGauge(int n) {
  if (!m_pEnemyTeam || n < 1 || n > m_pEnemyTeam->nCount) return 0;
  int r = 3000 + GetRandom(2000);
  if (m_pEnemyTeam->nInitiative) r = r + r * m_pEnemyTeam->nInitiative / 100;
  return std::min(r, kFightGaugeFull);
}

// Two sources add up, both marked by kind 4: the formation's command and the effect on the
// member's own slot. A command parameter of 5 and a slot parameter of 3 give 800. The loop stops
// at the first matching slot entry, so a second one for that slot would not count.
int CombatClass::GetFormationStartBonus(const ArrayRecordStruct* f, int nSlot) {
  if (!f) return 0;
  int b = 0;
  if (f->nCommandKind == 4) b += f->nCommandParam * 100;
  for (const ArraySlotStruct& s : f->Slots)
    if (s.nSlot == nSlot && s.nEffectKind == 4) {
      b += s.nEffectParam * 100;
      break;
    }
  return b;
}

int CombatClass::GetItemStartBonus(int n) {
  const FightManStruct* m = GetMember(0, n);
  if (!m || !m->pRoleData) return 0;
  // The usable socket items and the extra item need the role object; without it only the
  // equipped items count.
  RoleManGroupClass* pGroup = g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleManGroup() : nullptr;
  const RoleManClass* pRole = pGroup && m->pManInfo ? pGroup->GetRoleManPtr(m->pManInfo->ManID) : nullptr;
  int b = 0;
  // Each item with effect 65 rolls on its own, with nEffectValue as its percent chance, and the
  // gains add up: two successes with nPower 5 give 1000. Other items use up no roll, since the
  // kind is tested first.
  CombatForEachItem(m->pRoleData, pRole, true, [&](const ItemDataStruct& d) {
    if (d.nEffectKind == 65 && GetRandomPercent() < d.nEffectValue) b += d.nPower * 100;
  });
  return b;
}

// Turns the raw speeds of everyone in the battle into gauge speeds relative to the slowest and
// fastest. One fighter's arrival can therefore change everybody's speed, so the whole set is
// computed again when a pet has entered.
void CombatClass::SetGaugeSpeeds() {
  std::vector<FightManStruct*> all;
  for (int n = 1; n <= m_pPlayerTeam->nCount; ++n) all.push_back(&m_pPlayerTeam->Man[n - 1]);
  for (int n = 1; n <= m_pEnemyTeam->nCount; ++n) all.push_back(&m_pEnemyTeam->Man[n - 1]);
  for (int i = 0; i < kFightExtraEntries; ++i)
    if (m_pExtraTeam[i].bPresent) all.push_back(&m_pExtraTeam[i].Man);
  int nMax = 0, nMin = 200;
  // A fighter without role data counts as speed 0 and so pulls the minimum down to 0 for all.
  auto speedOf = [](const FightManStruct* m) { return m->pRoleData ? m->pRoleData->nAttr[4] : 0; };
  for (const FightManStruct* m : all) nMax = std::max(nMax, speedOf(m)), nMin = std::min(nMin, speedOf(m));
  for (FightManStruct* m : all) {
    const int s = speedOf(m);
    // When the raw speeds already lie between 50 and 100 they are used as they are.
    if (nMin >= 50 && nMax <= 100) {
      m->nSpeed = s;
    } else if (nMin >= 50 && nMax <= 2 * nMin) {
      // The fastest becomes 100 and the rest keep their ratio: 80 and 150 become 53 and 100. As
      // the slowest has at least half the top speed, nobody falls below 50.
      m->nSpeed = s * 100 / nMax;
    } else if (nMin < 50 && nMax <= 2 * nMin) {
      // The slowest becomes 50 and the rest keep their ratio: 40 and 70 become 50 and 87. If
      // everyone has speed 0 there is nothing to divide by, and the old gauge speeds stay.
      if (nMin != 0) m->nSpeed = s * 50 / nMin;
    } else {
      int d = nMax - nMin;
      if (d <= 0) d = 50;
      // With a wider spread the ratio is given up and the range is stretched over 50 to 100: for
      // speeds 30, 80 and 130 the results are 50, 75 and 100.
      m->nSpeed = (s - nMin) * 50 / d + 50;
    }
  }
  // Field statuses run at the speed of the first extra entry, whether or not that entry is
  // present. ClearFieldStatusRecord keeps this rate when it wipes a record.
  for (int id = 45; id <= 66; ++id) m_FieldStatus[id].nRate = m_pExtraTeam[0].Man.nSpeed;
}

void CombatClass::ProcessTime() {
  // Cleared before the pause check, so that a paused frame reports no ticks instead of the last
  // frame's number.
  m_CombatInfo.nTicksThisFrame = 0;
  if (m_CombatInfo.bPauseTime) return;
  const DWORD now = timeGetTime();
  if (!g_bCombatSecondStampTaken) g_bCombatSecondStampTaken = true, g_dwCombatSecondStamp = now;
  // One call counts one second at most, however long ago the last stamp was. The unsigned
  // subtraction stays right when timeGetTime wraps.
  if (now - g_dwCombatSecondStamp > 1000) {
    m_CombatInfo.nSeconds += 1;
    g_dwCombatSecondStamp = now;
    // The countdown ends on the step below zero, so a value of 3 takes four of these seconds to
    // switch off. The && keeps it from falling while bCountDown is off.
    if (m_CombatInfo.bCountDown && --m_CombatInfo.nCountDown < 0) m_CombatInfo.nCountDown = 0, m_CombatInfo.bCountDown = 0;
    if (m_CombatInfo.nCountDown2 > 0) --m_CombatInfo.nCountDown2;
  }
  if (g_GameState.BattleMode == 1) {
    // In mode 1 the gauges run in real time but wait during an action. In mode 0 they jump, and
    // only while nobody is ready to act.
    if (!m_CombatInfo.bActionBusy) ProcessGaugeTick();
  } else if (g_GameState.BattleMode == 0) {
    if (!IsAnyoneReady()) ProcessGaugeJump();
  }
}

// Integer arithmetic drops the fraction: speed 75 at battle speed 150 gives 112, and speed 1 at
// battle speed 50 gives 0.
int CombatClass::GaugeStep(int nSpeed, int nBattleSpeed) { return nSpeed * nBattleSpeed / 100; }

// A charging delayed action of player n: the gauge fills by nStep; a full gauge counts one
// turn down and the last turn queues the parked record.
void CombatClass::RunDelayedSlot(int n, int nStep) {
  FightManStruct& m = m_pPlayerTeam->Man[n - 1];
  FightActionSlot& slot = m_pFightManData->GetActionSlots()[n - 1];
  // The full gauge is noticed on the call after the one that filled it, so each turn costs the
  // filling plus one more call.
  if (m.nGauge >= kFightGaugeFull) {
    m.nGauge = 0;
    if (--slot.nTurns <= 0) {
      if (m_pMartialArtControl) m_pMartialArtControl->PushProgressData(&slot.Data);
      // nDelayed stays 1 here. IsAnyoneReady reads that together with a free slot as a ready
      // player, so turn mode stops jumping until the member's state changes.
      slot.bInUse = 0;
    }
  } else {
    m.nGauge = std::min(m.nGauge + nStep, kFightGaugeFull);
  }
}

void CombatClass::ProcessGaugeTick() {
  const int b = g_GameState.BattleSpeed;
  // b / 100 is an integer division, so the interval changes in steps: speed 50 gives 60 ms, 150
  // gives 30 ms, and 200 gives 0, a tick on each call.
  const DWORD interval = static_cast<DWORD>((2 - b / 100) * 30);
  const DWORD now = timeGetTime();
  const DWORD elapsed = static_cast<DWORD>(std::abs(static_cast<int>(now - m_CombatInfo.dwLastTickTime)));
  if (elapsed < interval) return;
  m_CombatInfo.dwLastTickTime = now;
  m_CombatInfo.nTicksThisFrame = 1;
  m_CombatInfo.nTickCount += 1;
  AdvanceGauges(0);
}

// Both modes share this step, in a fixed order: gauges, timed statuses, regeneration. In a jump
// the gauge gain is speed times nJump and BattleSpeed has no part in it.
void CombatClass::AdvanceGauges(int nJump) {
  const int b = g_GameState.BattleSpeed;
  // nJump 0: one real-time tick; else the turn-mode jump of nJump ticks.
  auto step = [&](int nSpeed) { return nJump ? nSpeed * nJump : GaugeStep(nSpeed, b); };
  // Field status 61 stops the whole player loop, delayed actions included; status 60 does the same
  // for the enemies. The extra entries obey neither.
  if (!m_FieldStatus[61].bActive) {
    for (int n = 1; n <= m_pPlayerTeam->nCount && n <= kFightDelayedSlots; ++n) {
      FightManStruct& m = m_pPlayerTeam->Man[n - 1];
      if (m.nState == 2) continue;
      if (m.nDelayed != 1) {
        // Status 17 holds a normal gauge where it is. A delayed action is not tested for it and
        // goes on charging.
        if (HasStatus(&m, 17)) continue;
        if (m.nGauge < kFightGaugeFull) m.nGauge = std::min(m.nGauge + step(m.nSpeed), kFightGaugeFull);
        if (m.nGauge >= kFightGaugeFull) m.nState = 1;
      } else if (m_pFightManData->GetActionSlots()[n - 1].bInUse) {
        RunDelayedSlot(n, step(m.nSpeed));
      }
    }
  }
  if (!m_FieldStatus[60].bActive) {
    for (int n = 1; n <= m_pEnemyTeam->nCount; ++n) {
      FightManStruct& m = m_pEnemyTeam->Man[n - 1];
      // Enemies with 5 in nFighterHeader[2] never charge here. GetTicksToReady leaves them out
      // too, so they don't shorten a jump.
      if (m.nState == 2 || m.nDelayed == 1 || (m.pRoleData && m.pRoleData->nFighterHeader[2] == 5) || HasStatus(&m, 17))
        continue;
      if (m.nGauge < kFightGaugeFull) {
        int s = nJump ? m.nSpeed * nJump : m.nSpeed;
        // Status 48 scales the enemies' gain by nValue percent and cuts the fraction: a speed of
        // 75 at 50 percent becomes 37.
        if (m_FieldStatus[48].bActive)
          s = static_cast<int>(static_cast<double>(s) * m_FieldStatus[48].nValue * static_cast<double>(kGaugePercentScale));
        m.nGauge = std::min(m.nGauge + (nJump ? s : GaugeStep(s, b)), kFightGaugeFull);
      }
      if (m.nGauge >= kFightGaugeFull) m.nState = 1;
    }
  }
  for (int i = 0; i < kFightExtraEntries; ++i) {
    FightManStruct& m = m_pExtraTeam[i].Man;
    if (!m_pExtraTeam[i].bPresent || m.nState == 2 || m.nDelayed == 1 || HasStatus(&m, 17)) continue;
    if (m.nGauge < kFightGaugeFull) m.nGauge = std::min(m.nGauge + step(m.nSpeed), kFightGaugeFull);
    if (m.nGauge >= kFightGaugeFull) m.nState = 1;
  }
  // The jump advances every timed status once by its rate.
  TickTimedFieldStatuses(nJump ? -1 : 3 * b / 100, 0, 1);
  // Regeneration.
  CombatFieldStatus& r = m_FieldStatus[54];
  if (r.bActive) {
    // nValue packs two numbers: 3010 means an interval of 3 and a heal of 10 percent, which is 50
    // HP for a member with 500 max HP.
    const float fInterval = static_cast<float>(r.nValue / 1000);
    const int nPercent = r.nValue % 1000;
    if (fInterval < r.fTimer) {
      int nHealed = 0;
      for (int n = 1; n <= m_pPlayerTeam->nCount; ++n) {
        FightManStruct& m = m_pPlayerTeam->Man[n - 1];
        if (!m.pRoleData || m.pRoleData->nHP <= 0) continue;
        const int nGain = m.pRoleData->nMaxHP * nPercent / 100;
        m.pRoleData->nHP = std::min(m.pRoleData->nHP + nGain, m.pRoleData->nMaxHP);
        ShowHpNumber(&m, nGain, 1);
        ++nHealed;
      }
      // The timer restarts only if somebody was healed. With the whole party down it stays
      // expired, and the next call tries again.
      if (nHealed) r.fTimer = 0;
    } else {
      r.fTimer = static_cast<float>(r.fTimer + b * static_cast<double>(kRegenStep) / 100);
    }
  }
}

// A negative nStep55 makes all ids advance by their own rate, as in a jump. Otherwise ids 55 to 61
// and 66 take the fixed step, 3 per tick at BattleSpeed 100, and the rest still use nRate.
void CombatClass::TickTimedFieldStatuses(int nStep55, int, int bTimerEnd) {
  const int b = g_GameState.BattleSpeed;
  for (int id = 45; id <= 66; ++id) {
    CombatFieldStatus& f = m_FieldStatus[id];
    if (!f.bActive) continue;
    if (f.nProgress < kFieldStatusPeriod)
      f.nProgress += (nStep55 >= 0 && ((id >= 55 && id <= 61) || id == 66)) ? nStep55 : f.nRate * b / 100;
    if (f.nProgress >= kFieldStatusPeriod) {
      f.nPeriods -= 1;
      // Progress beyond the period is dropped and not carried into the next one.
      f.nProgress = 0;
      if (f.nPeriods < 1) {
        // The restore has to come first, because it reads nSaved, nValue and pTarget, which
        // clearing the record wipes.
        RestoreFieldStatus(id, bTimerEnd);
        ClearFieldStatusRecord(id);
      }
    }
  }
}

void CombatClass::ShowHpNumber(FightManStruct* pMan, int nValue, int nKind) {
  if (!g_pCombatControl || !g_pCombatControl->GetFloatingNum() || !m_pCharacterControl) return;
  CombatCharacter* c = m_pCharacterControl->GetCharacter(pMan->nCharacter);
  if (!c) return;
  CVector3 v;
  c->GetNowPosition(&v);
  g_pCombatControl->GetFloatingNum()->ShowNumber(nValue, v, nKind, pMan->nTeamSide);
}

// Gates the turn-mode jump. A delayed player counts as ready only once the action slot is free, a
// delayed enemy always does, and the extra entries are not asked.
int CombatClass::IsAnyoneReady() {
  for (int n = 1; n <= m_pPlayerTeam->nCount && n <= kFightDelayedSlots; ++n) {
    const FightManStruct& m = m_pPlayerTeam->Man[n - 1];
    if (m.nState == 1 || (m.nDelayed == 1 && !m_pFightManData->GetActionSlots()[n - 1].bInUse)) return 1;
  }
  for (int n = 1; n <= m_pEnemyTeam->nCount; ++n) {
    const FightManStruct& m = m_pEnemyTeam->Man[n - 1];
    if (m.nState == 1 || m.nDelayed == 1) return 1;
  }
  return 0;
}

int CombatClass::GetTicksToReady() {
  int nLeast = 10000;
  auto consider = [&](const FightManStruct& m) {
    // Rounded up so that the jump really fills the gauge: 1000 missing at speed 300 needs 4 ticks,
    // as 3 would give only 900. Speed 0 counts as 1 tick, which avoids the division.
    const int t = m.nSpeed ? (kFightGaugeFull - m.nGauge + m.nSpeed - 1) / m.nSpeed : 1;
    nLeast = std::min(nLeast, t);
  };
  for (int n = 1; n <= m_pPlayerTeam->nCount; ++n) {
    const FightManStruct& m = m_pPlayerTeam->Man[n - 1];
    if (m.nState != 2 && m.nDelayed != 1) consider(m);
  }
  for (int n = 1; n <= m_pEnemyTeam->nCount; ++n) {
    const FightManStruct& m = m_pEnemyTeam->Man[n - 1];
    if (m.nState != 2 && m.nDelayed != 1 && !(m.pRoleData && m.pRoleData->nFighterHeader[2] == 5)) consider(m);
  }
  return nLeast;
}

void CombatClass::ProcessGaugeJump() {
  const int n = GetTicksToReady();
  m_CombatInfo.nTicksThisFrame = n;
  m_CombatInfo.nTickCount += n;
  AdvanceGauges(n);
}

// Wipes the record and stops its effect but undoes nothing in the game data; a caller that needs
// the old values back must restore them first.
void CombatClass::ClearFieldStatusRecord(int id) {
  CombatFieldStatus& f = m_FieldStatus[id];
  const int nRate = f.nRate;
  f = CombatFieldStatus{};
  f.nRate = nRate;
  if (m_pStatusFxList)
    if (CombatFx* fx = m_pStatusFxList->GetFx(id)) fx->Reset(), fx->Stop();
  if (id == 46) {
    const StatusDataStruct* row = g_pMartialArtTableClass ? g_pMartialArtTableClass->GetStatusData(46) : nullptr;
    // The saved base is read again from the table row, so the row must hold its original value by
    // now. Clearing before restoring would save the raised value as the base.
    if (row) f.nSaved = row->nEffect;
  }
}

void CombatClass::RestoreFieldStatus(int id, int bTimerEnd) {
  CombatFieldStatus& f = m_FieldStatus[id];
  switch (id) {
    case 46:
      if (StatusDataStruct* row = g_pMartialArtTableClass ? g_pMartialArtTableClass->GetStatusData(46) : nullptr)
        row->nEffect = f.nSaved;
      break;
    case 47:
    case 54:
      if (f.pTarget && f.pTarget->pRoleData) f.pTarget->pRoleData->nMaxMP = f.nSaved;
      break;
    case 49:
    case 52:
      if (f.pTarget && f.pTarget->pRoleData) f.pTarget->pRoleData->nMaxHP = f.nSaved;
      break;
    case 51:
      // A value of 0 would divide by zero: nothing to restore then.
      if (f.nValue == 0 || !m_pPlayerTeam) break;
      for (int n = 1; n <= m_pPlayerTeam->nCount; ++n) {
        RoleDataStruct* r = m_pPlayerTeam->Man[n - 1].pRoleData;
        if (!r) continue;
        // Reverses a percentage change, rounding to the nearest: max HP 151 at a value of 150
        // gives 30350 / 300 = 101. The wide type keeps the products from overflowing.
        const long long num = static_cast<long long>(r->nMaxHP) * 100;
        r->nMaxHP = static_cast<int>((2 * num + f.nValue) / (2 * static_cast<long long>(f.nValue)));
        if (r->nHP > r->nMaxHP) r->nHP = r->nMaxHP;
      }
      break;
    case 59:
      if (bTimerEnd && m_pCombatMenu) m_pCombatMenu->ShowRoleCommand(0, 0);
      break;
    default:
      break;
  }
}

void CombatClass::ClearAllFieldStatus() {
  for (int id = 0; id < kFieldStatusCount; ++id) ClearFieldStatus(id);
}

void CombatClass::ClearFieldStatus(int id) {
  if (id < 0 || id >= kFieldStatusCount) return;
  // Inactive records are skipped, since restoring would write their unused nSaved over live
  // values. Id 59 lies outside the range, so its menu call happens only when its timer ends.
  if (m_FieldStatus[id].bActive && id >= 46 && id <= 54) RestoreFieldStatus(id, 0);
  ClearFieldStatusRecord(id);
}

void CombatClass::EndFieldStatus46() {
  CombatFieldStatus& f = m_FieldStatus[46];
  if (!f.bActive) return;
  StatusDataStruct* row = g_pMartialArtTableClass ? g_pMartialArtTableClass->GetStatusData(46) : nullptr;
  if (row) row->nEffect = f.nSaved;
  ClearFieldStatusRecord(46);
}

void CombatClass::RestartFieldStatus46() {
  CombatFieldStatus& f = m_FieldStatus[46];
  if (!f.bActive) return;
  // Built on the saved base and not on the current value, so repeated restarts don't pile up: a
  // base of 10 gives 15 each time.
  if (StatusDataStruct* row = g_pMartialArtTableClass ? g_pMartialArtTableClass->GetStatusData(46) : nullptr)
    row->nEffect = f.nSaved + 5;
  if (m_pStatusFxList) {
    if (CombatFx* fx = m_pStatusFxList->GetFx(46)) fx->Reset(), fx->Stop();
    if (CombatFx* fx = m_pStatusFxList->RecreateFx(0, 46, 1)) fx->Play();
  }
  f.nValue = 0;
}

int CombatClass::IsStatusOnSide(int id, int nSide) {
  if (nSide != 0 && nSide != 1) return 0;
  const int nCount = nSide == 0 ? m_pPlayerTeam->nCount : m_pEnemyTeam->nCount;
  for (int n = 1; n <= nCount; ++n) {
    FightManStruct* m = GetMember(nSide, n);
    // The HP test lets members with exactly 0 HP count as carriers; those with bStatusFree set are
    // passed over.
    if (m && m->pRoleData && m->pRoleData->nHP >= 0 && m->bStatusFree == 0 && g_pProcessManData &&
        g_pProcessManData->HasStatus(m->pRoleData, id))
      return 1;
  }
  // An active field status of that id answers for either side, even if no member carries it.
  return id >= 45 && id <= 66 && m_FieldStatus[id].bActive ? 1 : 0;
}
