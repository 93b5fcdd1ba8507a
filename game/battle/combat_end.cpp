// Fallen combatants, enemy respawn, the end checks, the victory poses and the exit.
#include <algorithm>
#include <vector>

#include "base/core/clock.h"
#include "base/text/fonts.h"
#include "game/battle/combat_class.h"
#include "game/battle/menu/combat_menu.h"
#include "game/battle/menu/combat_victory.h"
#include "game/battle/fight_data_process.h"
#include "game/core/game_state.h"
#include "game/core/key_bindings.h"
#include "game/data/event_class.h"
#include "game/data/game_data_hooks.h"
#include "game/data/martial_art_table.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"

namespace {

constexpr int kCombatActionDown = 14;
// Besides being played, this action number serves as evidence of a fall: CheckAllDown counts a
// player whose character is in it, and SetMemberDown uses it to tell whether the fall is still
// showing.
constexpr int kCombatActionVictory = 16;
constexpr int kCombatCollectionEnemies = 4;
constexpr int kCombatPetReviveAbility = 72;

// Gives null when there is no role group or the entry has no man info, so callers test the result
// before asking for abilities.
RoleManClass* CombatRoleOf(const FightManStruct& m) {
  RoleManGroupClass* g = g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleManGroup() : nullptr;
  return g && m.pManInfo ? g->GetRoleManPtr(m.pManInfo->ManID) : nullptr;
}

// Flag numbers below 1 are ignored, so a team record can leave a flag field at 0 and the callers
// need no test of their own.
void CombatSetFlag(int n, bool bSet) {
  if (!g_pGameEvent || n < 1) return;
  bSet ? g_pGameEvent->SetEventFlag(n) : g_pGameEvent->ClearEventFlag(n);
}

}  // namespace

// Three passes: players at 0 HP are revived by the pet or put down, players who have HP again
// leave the down pose, then enemies at 0 HP are put down. Entries with nState 2 are skipped
// throughout, so one fall is handled once. A member still in a martial-art action is left alone
// and picked up by a later call.
void CombatClass::CheckDownMembers() {
  auto inAction = [&](int n, int side) {
    return m_pMartialArtControl && m_pMartialArtControl->IsInAction(n, side);
  };
  for (int n = 1; n <= m_pPlayerTeam->nCount; ++n) {
    FightManStruct& m = m_pPlayerTeam->Man[n - 1];
    if (m.nState == 2 || !m.pRoleData || m.pRoleData->nHP >= 1) continue;
    if (inAction(n, 0)) continue;
    // The pet's revive ability.
    const FightManStruct* pPetHolder = nullptr;
    // The ability is read from the entry whose ManID is 21 to 50, while the status it needs is
    // looked up on the entry whose man info has State 4. Both must be found.
    for (int i = 1; i <= m_pPlayerTeam->nCount && !pPetHolder; ++i) {
      const FightManStruct& o = m_pPlayerTeam->Man[i - 1];
      if (o.pManInfo && o.pManInfo->ManID >= 21 && o.pManInfo->ManID <= 50) pPetHolder = &o;
    }
    RoleManClass* pPetRole = pPetHolder ? CombatRoleOf(*pPetHolder) : nullptr;
    const AbilityLevelStruct* a = pPetRole ? pPetRole->FindBestAbility(kCombatPetReviveAbility) : nullptr;
    int nPetMember = 0;
    for (int i = 1; i <= m_pPlayerTeam->nCount && !nPetMember; ++i) {
      const FightManStruct& o = m_pPlayerTeam->Man[i - 1];
      if (o.pManInfo && o.pManInfo->State == 4) nPetMember = i;
    }
    // Parameter 0 is the status the pet must have, 1 the chance, 2 the percent of maximum HP
    // restored. With a maximum of 850 and a percent of 30 the member returns with 255 HP. The
    // nPetMember != n test keeps the pet from reviving itself.
    if (a && nPetMember && nPetMember != n && HasStatus(&m_pPlayerTeam->Man[nPetMember - 1], a->nEffectParam[0]) &&
        GetRandomPercent() < a->nEffectParam[1]) {
      m.pRoleData->nHP = m.pRoleData->nMaxHP * a->nEffectParam[2] / 100;
      if (CombatCharacter* c = m_pCharacterControl ? m_pCharacterControl->GetCharacter(m.nCharacter) : nullptr) {
        ShowHpNumber(&m, m.pRoleData->nHP, 1);
        c->SetIdleAction(1);
        c->PlayIdleAction();
      }
      // Skips SetMemberDown, so a revived member keeps nState and its statuses.
      continue;
    }
    SetMemberDown(0, n);
  }
  for (int n = 1; n <= m_pPlayerTeam->nCount; ++n) {
    FightManStruct& m = m_pPlayerTeam->Man[n - 1];
    if (m.nState == 2 || !m.pRoleData || m.pRoleData->nHP < 1 || m.bDownShown != 1) continue;
    m.bDownShown = 0;
    if (CombatCharacter* c = m_pCharacterControl ? m_pCharacterControl->GetCharacter(m.nCharacter) : nullptr)
      c->SetIdleAction(1), c->PlayIdleAction();
  }
  for (int n = 1; n <= m_pEnemyTeam->nCount; ++n) {
    FightManStruct& m = m_pEnemyTeam->Man[n - 1];
    if (m.nState == 2 || !m.pRoleData || m.pRoleData->nHP >= 1 || inAction(n, 1)) continue;
    SetMemberDown(1, n);
  }
}

void CombatClass::DropLeftStatuses(FightManStruct* pMan) {
  if (!pMan->pRoleData || !g_pProcessManData) return;
  for (int id : kOtherStatuses) g_pProcessManData->ClearStatus(pMan->pRoleData, id);
  for (int id : kCurableStatuses) g_pProcessManData->ClearStatus(pMan->pRoleData, id);
}

// Returns 1 when the member was put down, 0 for another side, a missing member or role data, or HP
// above 0. It does not test nState: callers must skip entries already down, since a second call
// for an enemy would add its spoils again.
int CombatClass::SetMemberDown(int nSide, int n) {
  if (nSide != 0 && nSide != 1) return 0;
  FightManStruct* m = GetMember(nSide, n);
  if (!m || !m->pRoleData || m->pRoleData->nHP > 0) return 0;
  // Damage can leave HP below zero; later HP arithmetic starts from exactly 0.
  m->pRoleData->nHP = 0;
  m->nState = 2;
  m->nDelayed = 0;
  m->nGauge = 0;
  m->pRoleData->Status[kStatusFallen - 1].nWords[0] = 1;
  CombatCharacter* c = m_pCharacterControl ? m_pCharacterControl->GetCharacter(m->nCharacter) : nullptr;
  if (nSide == 1) {
    // bDownShown limits the fall and fade to one showing per life; the respawn resets it so that
    // the next fall shows again.
    if (c && m->bDownShown == 0) {
      m->bDownShown = 1;
      c->PlayAction(kCombatActionDown, 1);
      c->StartFadeOut(1);
    }
    CheckFormation(1);
    if (m->pManInfo && g_GameDataHooks.pfnSetCollected)
      g_GameDataHooks.pfnSetCollected(kCombatCollectionEnemies, m->pManInfo->ManID);
    if (m->bNoReward == 0 && m_pCombatMenu && m_pCombatMenu->GetVictoryWindow())
      m_pCombatMenu->GetVictoryWindow()->AddEnemySpoils(&m_pEnemyTeam->Spoils[n - 1], m);
  } else {
    CheckFormation(0);
    // A player's fall is replayed if another action has since replaced it, unlike an enemy's,
    // which fades out once.
    if (c && !(m->bDownShown == 1 && c->GetNowAction() == kCombatActionDown)) {
      m->bDownShown = 1;
      c->PlayAction(kCombatActionDown, 1, 1);
    }
  }
  DropLeftStatuses(m);
  return 1;
}

// Brings back fallen enemies with the requested ManID while nRespawnCount lasts. As long as
// bRespawn is set, CheckAllDown does not report the enemy side as beaten, so clearing it at the
// end of the count is what lets the battle be won.
void CombatClass::ProcessEnemyRespawn() {
  EnemyTeamStruct& t = *m_pEnemyTeam;
  if (!t.bRespawn) return;
  if (t.nRespawnCount <= 0) {
    t.nRespawnManID = t.bRespawn = t.nRespawnCount = 0;
    return;
  }
  int nBack = 0;
  for (int n = 1; n <= t.nCount && t.bRespawn; ++n) {
    FightManStruct& m = t.Man[n - 1];
    if (!m.pRoleData || m.pRoleData->nHP >= 1 || m.nState != 2 || !m.pManInfo || m.pManInfo->ManID != t.nRespawnManID)
      continue;
    if (m_CombatInfo.nSeconds - m.nDownTime < t.nRespawnDelay) continue;
    CombatCharacter* c = m_pCharacterControl ? m_pCharacterControl->GetCharacter(m.nCharacter) : nullptr;
    if (!c) continue;
    if (m_pMartialArtControl) m_pMartialArtControl->EndActorProgress(n, 1), m_pMartialArtControl->EndTargetProgress(n, 1);
    // The character is first put at this ground-level point, then given its own formation slot as
    // a second position with move parameters.
    CVector3 from = m_pCombatControl->GetFormationPosition(2, 2, 0);
    from.y = 0;
    c->SetPosition(from, 0, nullptr, 0, 0);
    static const int kMoveParams[8] = {3, 2, 2, 1, 0, 0, 0, 0};
    c->SetPosition(m_pCombatControl->GetFormationPosition(1, t.nPosition[n - 1], 0), 3, kMoveParams, 0.1f, 1.0f);
    c->SetState(16);
    c->SetDirection(m_pCombatControl->GetFormationDirection(1, t.nPosition[n - 1], 0),
                    m_pCombatControl->GetFormationUpVector(1, t.nPosition[n - 1], 0), 3, 3);
    c->Show(0, 1);
    // HP has to be back before nState leaves 2 for good: with 0 HP and nState 0, the next
    // CheckDownMembers would put the enemy down again.
    m.pRoleData->nHP = m.pRoleData->nMaxHP;
    m.nState = 0;
    m.nDelayed = 0;
    m.bDownShown = 0;
    m.bStatusFree = 0;
    t.nActionState[n - 1] = 0;
    if (g_pProcessManData) g_pProcessManData->ClearAllStatus(m.pRoleData);
    ++nBack;
    // Clearing bRespawn also ends the loop through its condition. With a count of 2 and three
    // matching enemies fallen, the first two return and the third stays down.
    if (--t.nRespawnCount < 1) t.bRespawn = 0;
  }
  if (!nBack) return;
  int nHighest = 0;
  for (int n = 1; n <= t.nCount; ++n)
    if (t.Man[n - 1].nState != 2) nHighest = std::max(nHighest, static_cast<int>(t.nPosition[n - 1]));
  // Five slots to a row, rounded up: highest slot 7 gives 1 + 1 = 2 rows, slot 10 gives 2.
  const int nRows = nHighest / 5 + (nHighest % 5 ? 1 : 0);
  const bool bChanged = nRows != t.nRows;
  t.nRows = nRows;
  // The preset table is indexed by row count minus one, so both counts must be 1 to 3 here;
  // otherwise the camera stays as it is.
  if (bChanged && t.nRows && m_pPlayerTeam->nRows && m_pCameraControl && t.nRows <= 3 && m_pPlayerTeam->nRows <= 3) {
    CameraMoveCommand cmd;
    cmd.nKind = 19;
    cmd.nCameraID = m_pCameraControl->GetCameraID();
    cmd.fDuration = 16.0f;
    for (int i = 0; i < 3; ++i) cmd.fTarget[i] = kCombatCameraPreset[t.nRows - 1][m_pPlayerTeam->nRows - 1][i];
    m_pCameraControl->SetCameraMove(cmd);
  }
}

void CombatClass::WinBattle(int bKind3) {
  CombatSetFlag(m_pEnemyTeam->nWinFlag, true);
  CombatSetFlag(m_pEnemyTeam->nWinClearFlag, false);
  // For end kind 3, nEndValue is a flag number; kinds 1 and 2 use the same field as a time or a
  // percent.
  if (bKind3) CombatSetFlag(m_pEnemyTeam->nEndValue, true);
  m_CombatInfo.nMenuStep = 17;
  m_CombatInfo.nState = kCombatStateVictory;
  ProcessShowVictoryAction();
}

// The all-down end (kind 3 with its flags): 1 when decided.
int CombatClass::DecideAllDown() {
  // CheckAllDown fills nSide with the beaten side: 0 the players, 1 the enemies.
  int nSide = -1;
  if (!CheckAllDown(&nSide)) return 0;
  const bool bKind3 = m_pEnemyTeam->nEndKind == 3;
  if (nSide == 0) {
    // A kind 3 battle with a lose flag records the defeat in that flag and leaves bLost clear, so
    // ExitCombat takes its not-lost path. Otherwise bLost needs every player at 0 HP; a forced
    // defeat with someone alive exits without it.
    if (bKind3 && m_pEnemyTeam->nLoseFlag != 0)
      CombatSetFlag(m_pEnemyTeam->nLoseFlag, true);
    else if (IsPartyDead())
      m_CombatInfo.bLost = 1;
    m_CombatInfo.bExit = 1;
  } else {
    WinBattle(bKind3);
    if (bKind3) ResetInput(1);
  }
  return 1;
}

// Returns 1 once the battle is decided and keeps returning 1. The early return makes the closing
// steps at the bottom run a single time.
int CombatClass::CheckCombatEnd() {
  CombatInfoStruct& ci = m_CombatInfo;
  if (ci.bDecided || ci.bExit) return 1;
  int bDecided = 0;
  // While a forced end counts up to 50 ticks the normal end kinds are not checked, but a forced
  // victory below still is.
  if (ci.bForceEnd) {
    ci.nForceEndTicks += ci.nTicksThisFrame;
    if (ci.nForceEndTicks >= 50) {
      ci.bExit = 1;
      ClearAllFieldStatus();
      bDecided = 1;
    }
  } else {
    switch (m_pEnemyTeam->nEndKind) {
      case 0:
      case 4:
      case 3:
        bDecided = DecideAllDown();
        break;
      case 1:
        bDecided = DecideAllDown();
        // nEndValue is in units of 100 ticks: 30 ends the battle at tick 3000.
        if (!bDecided && ci.nTickCount >= m_pEnemyTeam->nEndValue * 100) bDecided = 1;
        break;
      case 2:
        bDecided = DecideAllDown();
        for (int n = 1; n <= m_pEnemyTeam->nCount && !bDecided; ++n) {
          const RoleDataStruct* r = m_pEnemyTeam->Man[n - 1].pRoleData;
          if (!r || (r->nFighterHeader[2] != 2 && r->nFighterHeader[2] != 3)) continue;
          // Percent of HP lost, or the plain loss when the maximum is 0, which avoids a division
          // by zero. With 300 of 800 HP left it is 500 * 100 / 800 = 62: a limit of 60 ends the
          // battle, a limit of 62 does not.
          const int nLost = r->nMaxHP ? (r->nMaxHP - r->nHP) * 100 / r->nMaxHP : r->nMaxHP - r->nHP;
          if (nLost > m_pEnemyTeam->nEndValue) bDecided = 1;
        }
        break;
      default:
        break;
    }
  }
  if (!bDecided && ci.bForceVictory) {
    WinBattle(m_pEnemyTeam->nEndKind == 3);
    bDecided = 1;
  }
  if (!bDecided) return 0;
  if (m_pCombatDataProcess) m_pCombatDataProcess->EndAllBonuses();
  if (m_pMartialArtControl) m_pMartialArtControl->ClearAllProgress();
  if (m_pCharacterControl) m_pCharacterControl->ShowSide(2, 1);
  ResetInput(1);
  ci.bDecided = 1;
  return 1;
}

// Writes the beaten side to pnSide only when returning 1. Nothing is decided while the martial-art
// control is busy. A forced defeat comes before the bHoldEnd test, so holding the end does not
// stop it.
int CombatClass::CheckAllDown(int* pnSide) {
  if (m_pMartialArtControl && m_pMartialArtControl->IsBusy(1)) return 0;
  if (m_CombatInfo.bForceDefeat) return *pnSide = 0, 1;
  int nFallen = 0;
  for (int n = 1; n <= m_pPlayerTeam->nCount; ++n) {
    const FightManStruct& m = m_pPlayerTeam->Man[n - 1];
    CombatCharacter* c = m_pCharacterControl ? m_pCharacterControl->GetCharacter(m.nCharacter) : nullptr;
    if (!c) continue;
    // Any one sign is enough, so a player already in the down action counts even before nState
    // changes. Entries without a character were skipped and never count as fallen.
    if ((m.pRoleData && m.pRoleData->nHP <= 0) || c->GetNowAction() == kCombatActionDown || m.nState == 2) ++nFallen;
  }
  if (nFallen < m_pPlayerTeam->nCount) {
    int nDown = 0;
    for (int n = 1; n <= m_pEnemyTeam->nCount; ++n) {
      const FightManStruct& m = m_pEnemyTeam->Man[n - 1];
      if ((m.pRoleData && m.pRoleData->nHP <= 0) || m.nState == 2) ++nDown;
    }
    if (nDown < m_pEnemyTeam->nCount) return 0;
    if (m_CombatInfo.bHoldEnd || m_pEnemyTeam->bRespawn) return 0;
    if (m_pMartialArtControl && m_pMartialArtControl->HasProgress()) m_pMartialArtControl->ClearAllProgress();
    return *pnSide = 1, 1;
  }
  // Reached when the whole party is down, whatever the enemies' state, so both sides falling
  // together is a defeat.
  if (m_CombatInfo.bHoldEnd) return 0;
  return *pnSide = 0, 1;
}

// Looks at HP alone, unlike CheckAllDown, which also accepts nState and the down action.
int CombatClass::IsPartyDead() {
  for (int n = 1; n <= m_pPlayerTeam->nCount; ++n) {
    const RoleDataStruct* r = m_pPlayerTeam->Man[n - 1].pRoleData;
    if (r && r->nHP >= 1) return 0;
  }
  return 1;
}

void CombatClass::ProcessShowVictoryAction() {
  for (int n = 1; n <= m_pPlayerTeam->nCount; ++n) {
    FightManStruct& m = m_pPlayerTeam->Man[n - 1];
    CombatCharacter* c = m_pCharacterControl ? m_pCharacterControl->GetCharacter(m.nCharacter) : nullptr;
    if (!c || m.nState == 2 || !m.pRoleData || m.pRoleData->Status[kStatusFallen - 1].nWords[0] ||
        (m.pRoleData->nRoleFlags & 2))
      continue;
    const int nSlot = m_pPlayerTeam->nPosition[n - 1];
    c->SetDirection(m_pCombatControl->GetFormationDirection(0, nSlot, 0),
                    m_pCombatControl->GetFormationUpVector(0, nSlot, 0), 2, 10);
    c->PlayAction(kCombatActionVictory, 1);
  }
}

// Battle statuses are ended first, while the control's parts still exist; EndCombat must come
// before the pointers are cleared.
void CombatClass::ExitCombat() {
  if (m_pFightDataProcess) m_pFightDataProcess->EndBattleStatuses();
  if (!m_CombatInfo.bLost) {
    g_GameState.GameMode = 32;
    for (int n = 1; m_pPlayerTeam && n <= m_pPlayerTeam->nCount; ++n)
      if (RoleDataStruct* r = m_pPlayerTeam->Man[n - 1].pRoleData; r && r->nHP < 1) r->nHP = 1;
  } else {
    g_GameState.GameMode = 51;
  }
  if (m_pCombatControl) m_pCombatControl->EndCombat();
  // The control's end releases its parts: the pointers kept to them go too.
  m_pMartialArtControl = nullptr;
  m_pCharacterControl = nullptr;
  m_pCameraControl = nullptr;
  if (g_pDxJoyProcess) g_pDxJoyProcess->SetButtonMapping(1, 1);
  RemovePetAbilities();
  RemoveFormations();
  if (g_pFonts) {
    g_pFonts->ClearTextGroup(666);
    g_pFonts->ClearTextGroup(999);
  }
}

// Returns a 1-based member number, or 0 for nobody. An odd percent roll also gives 0, so callers
// must accept 0 even with players standing.
int CombatClass::GetRandomStandingPlayer() {
  std::vector<int> list;
  for (int n = 1; n <= m_pPlayerTeam->nCount; ++n) {
    const FightManStruct& m = m_pPlayerTeam->Man[n - 1];
    if (m.nState != 2 && m.pRoleData && m.pRoleData->nHP > 0) list.push_back(n);
  }
  if (list.empty()) return 0;
  if (GetRandomPercent() % 2) return 0;
  return list[GetRandom(static_cast<int>(list.size()))];
}

// Bypasses SetMemberDown: the enemies are hidden at once, with no down action, spoils, collection
// entry or fallen status.
void CombatClass::DownAllEnemies() {
  for (int n = 1; n <= m_pEnemyTeam->nCount; ++n) {
    FightManStruct& m = m_pEnemyTeam->Man[n - 1];
    CombatCharacter* c = m_pCharacterControl ? m_pCharacterControl->GetCharacter(m.nCharacter) : nullptr;
    if (!c || m.nState == 2) continue;
    m.nState = 2;
    m.nDelayed = 0;
    if (m.pRoleData) m.pRoleData->nHP = 0;
    c->Show(1, 0);
  }
}

// Counts by nState, so a member at 0 HP still counts until SetMemberDown has run.
int CombatClass::GetStandingPlayerCount() {
  int k = 0;
  for (int n = 1; n <= m_pPlayerTeam->nCount; ++n) k += m_pPlayerTeam->Man[n - 1].nState != 2;
  return k;
}

int CombatClass::GetAblePlayerCount() {
  if (!m_pPlayerTeam) return 0;
  int k = m_pPlayerTeam->nCount;
  for (int n = 1; n <= m_pPlayerTeam->nCount && n <= kFightTeamEntries; ++n) {
    const int nSlot = m_pPlayerTeam->nPosition[n - 1];
    const RoleDataStruct* r = m_pPlayerTeam->Man[n - 1].pRoleData;
    if (nSlot < 1 || nSlot > 25) continue;
    // One deduction per member, whatever the number of reasons: of four placed members, one with
    // status 1 active and another at 0 HP leave 2.
    if ((r && r->Status[0].nWords[0] != 0) || !r || r->nHP <= 0) --k;
  }
  return k < 0 ? 0 : k;
}

int CombatClass::GetStandingEnemyCount() {
  int k = 0;
  for (int n = 1; n <= m_pEnemyTeam->nCount; ++n) k += m_pEnemyTeam->Man[n - 1].nState != 2;
  return k;
}
