// The pet in battle: a pet called by a martial art onto the third team (member 3) with its
// entrance and exit, the pending pet that waits for the one out to leave, the summoner's fall
// and low MP sending it away, and the team pet's abilities lent to the party while the party
// carries status 44.
#include <cstdio>

#include "base/core/error_log.h"
#include "game/battle/combat_class.h"
#include "game/battle/menu/combat_menu.h"
#include "game/battle/fight_area_data.h"
#include "game/battle/fight_data_process.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"

namespace {

constexpr int kPetActionEnter = 17;
constexpr int kPetActionExit = 18;
// The exit holds its last frame; the entrance has played to its end.
constexpr int kPetFlagExitEnded = kFightManHeld;
constexpr int kPetFlagEnterEnded = kFightManReachedEnd;
constexpr int kPetTeamStatus = 44;

// Maps pet numbers 1 to 5 to role ids, so 3 gives 25; a number outside that range falls back to
// 21.
int PetRoleId(int n) {
  static const int kIds[5] = {21, 23, 25, 27, 29};
  return n >= 1 && n <= 5 ? kIds[n - 1] : 21;
}

// A free SpeedMod pair of the member, or null.
std::int32_t* PetFreeSpeedPair(FightManStruct& m) {
  // A first word of 0 marks a pair as free. Used pairs hold the ability's number there and the
  // speed change beside it, which is how RemovePetAbilities finds what to take back.
  for (auto& pair : m.SpeedMod)
    if (pair[0] == 0) return pair;
  return nullptr;
}

}  // namespace

void CombatClass::ClearPetData() {
  m_nPetOwner = m_bPetChanged = m_nPetSlot = m_nPendingPet = 0;
  m_nPetSpare = 0;
  // Each cache pair holds a loaded character and its model; -1 marks it free, and CallPet tests
  // for exactly that value.
  for (auto& e : m_PetCache) e[0] = e[1] = -1;
  m_nPetCaller = m_nPetEnterStep = m_nPetLeaveStep = m_nPetCommand = 0;
  m_bPetAbilitiesOn = 0;
}

RoleManClass* CombatClass::GetPetRole() { return m_pCombatDataProcess ? m_pCombatDataProcess->GetFightingPet() : nullptr; }

int CombatClass::IsPetActing() {
  return m_pMartialArtControl && m_pMartialArtControl->IsInAction(kFightPetEntry, kFightSideExtra) ? 1 : 0;
}

// A negative speed falls back to the attribute and a large one stops at ten times it: with
// attribute 60, -5 becomes 60 and 700 becomes 600.
void CombatClass::ClampGaugeSpeed(int* pnSpeed, int nAttribute) {
  if (*pnSpeed < 0) *pnSpeed = nAttribute;
  if (*pnSpeed > 10 * nAttribute) *pnSpeed = 10 * nAttribute;
}

void CombatClass::CallPet(int n) {
  // Calls are ignored while a pet is coming or going, and while a different pet is already
  // waiting. The pending pet itself passes, because ProcessPet calls back here with that number.
  if (m_nPetEnterStep || m_nPetLeaveStep || (m_nPendingPet && m_nPendingPet != n)) return;
  if (!m_pFightManData || !m_pCombatControl) return;
  // With a pet still out, the call only notes the new one. ProcessPet sends the old pet away,
  // waits for its exit and then calls again.
  if (!m_nPendingPet && m_nPetSlot) {
    m_nPendingPet = n;
    m_nPetCommand = 1;
    return;
  }
  const int nRoleId = PetRoleId(n);
  if (!m_pFightManData->JoinPet(nRoleId)) return;
  const KindRecordStruct* pRow = g_pFightAreaDataClass ? g_pFightAreaDataClass->GetKindRecord(nRoleId) : nullptr;
  if (!pRow) {
    char szText[64];
    std::snprintf(szText, sizeof szText, "Player KindTable Error: KindNum = %d", nRoleId);
    ExitGameReport("7RCombat", __LINE__, szText, 0);
  }
  ExtraManStruct& e = m_pExtraTeam[kFightPetEntry - 1];
  const char* pszName = e.Man.pManInfo ? e.Man.pManInfo->Name : "";
  int nPair = -1, nCharacter = 0;
  // A pet that was out before reuses its loaded character. Only if no pair has this model does the
  // next loop load one into the first free pair, and with all six taken the call gives up.
  for (int i = 0; i < 6 && nPair < 0; ++i)
    if (m_PetCache[i][1] == pRow->nCharacterId && m_PetCache[i][0] > 0) nPair = i, nCharacter = m_PetCache[i][0];
  for (int i = 0; i < 6 && nPair < 0; ++i) {
    if (m_PetCache[i][0] != -1) continue;
    nCharacter = m_pCombatControl->LoadCombatCharacter(pRow->nCharacterId, pszName, 2, nullptr, e.nSlot);
    if (!m_pCharacterControl || !m_pCharacterControl->GetCharacter(nCharacter)) return;
    m_PetCache[i][0] = nCharacter;
    m_PetCache[i][1] = pRow->nCharacterId;
    nPair = i;
  }
  if (nPair < 0) return;
  // Stored as index plus one, so that 0 can mean no pet is out.
  m_nPetSlot = nPair + 1;
  e.Man.nCharacter = nCharacter;
  RoleManGroupClass* pGroup = g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleManGroup() : nullptr;
  RoleManClass* pPetRole = pGroup ? pGroup->GetRoleManPtr(nRoleId) : nullptr;
  if (m_pCombatMenu && pPetRole) m_pCombatMenu->AddPetPanel(pPetRole);
  CombatCharacter* c = m_pCharacterControl->GetCharacter(nCharacter);
  c->SetPosition(m_pCombatControl->GetFormationPosition(2, e.nSlot, 0), 1, nullptr, 0.0f, 0.0f);
  c->UpdateMotion(1.0f);
  c->SetDirection(m_pCombatControl->GetFormationDirection(2, e.nSlot, 0), m_pCombatControl->GetFormationUpVector(2, e.nSlot, 0), 1, 0);
  c->SetIdleAction(1);
  c->PlayIdleAction();
  c->Show(1, 0);  // appears at the entrance
  c->SetFormationSlot(e.nSlot);
  c->SetMemberIndex(kFightPetEntry);
  // From here ProcessPet carries the entrance on, one step per call.
  m_nPetEnterStep = 1;
}

// Starts the exit but leaves m_nPetSlot set, because ProcessPet needs the character until the exit
// animation has ended.
void CombatClass::DismissPet() {
  if (!m_nPetSlot || m_nPetEnterStep || m_nPetLeaveStep) return;
  if (m_pFightManData) m_pFightManData->RemovePet();
  m_nPetLeaveStep = 1;
  m_bPetChanged = 0;
  RemovePetAbilities();
}

void CombatClass::ApplyPetAbilities() {
  // ProcessPet comes here on every pass while the conditions hold; without the flag the speed
  // changes would be added again each time.
  if (m_bPetAbilitiesOn) return;
  ApplyPetAbility(70);
  ApplyPetAbility(69);
  ApplyPetAbility(73);
  m_bPetAbilitiesOn = 1;
}

// Runs in a fixed order: the summoner's fall, low MP, the pending swap, the team pet's abilities,
// then the entrance and exit steps. All of it waits while the pet is acting.
void CombatClass::ProcessPet() {
  if (!m_pPlayerTeam || !m_pExtraTeam || IsPetActing()) return;
  if (m_nPetOwner) {
    const FightManStruct* pOwner = GetMember(0, m_nPetOwner);
    if (pOwner && pOwner->pRoleData && pOwner->pRoleData->nHP < 1) {
      DismissPet();
      m_nPetOwner = 0;
      return;
    }
  }
  ExtraManStruct& e = m_pExtraTeam[kFightPetEntry - 1];
  const RoleDataStruct* pPetData = e.Man.pRoleData;
  // The limit is a tenth of max MP, rounded down: with a maximum of 95 the pet leaves at 8 MP but
  // stays at 9. The check rests during a swap and during the entrance.
  if (e.bPresent && pPetData && pPetData->nMP < pPetData->nMaxMP / 10 && m_nPetCommand == 0 && !m_nPetEnterStep) {
    DismissPet();
    return;
  }
  // The swap goes 1, 2, 3: send the old pet away, call the new one once the exit is over, then
  // clear the pending number when the entrance is done. The number has to last that long, as it is
  // what gets CallPet past its first check.
  switch (m_nPetCommand) {
    case 1:
      DismissPet();
      m_bPetChanged = 1;
      m_nPetCommand = 2;
      break;
    case 2:
      if (!m_nPetLeaveStep) CallPet(m_nPendingPet), m_nPetCommand = 3;
      break;
    case 3:
      if (!m_nPetEnterStep) m_nPendingPet = 0, m_nPetCommand = 0;
      break;
    default: break;
  }
  // The team pet's abilities go on once while their conditions hold and come off when they stop.
  const RoleManClass* pTeamPet = GetPetRole();
  if (!pTeamPet || pTeamPet->GetRoleData()->nHP <= 0 || !IsStatusOnSide(kPetTeamStatus, 0))
    RemovePetAbilities();
  else
    ApplyPetAbilities();

  CombatCharacter* c = m_nPetSlot && m_pCharacterControl ? m_pCharacterControl->GetCharacter(e.Man.nCharacter) : nullptr;
  if (!c) return;
  switch (m_nPetEnterStep) {
    case 1:
      c->PlayAction(kPetActionEnter, 2);
      c->UpdateMotion(1.0f);
      c->Show(0, 1);
      m_nPetEnterStep = 2;
      break;
    case 2:
      if (c->GetNowActionFlags() & kPetFlagEnterEnded) m_nPetEnterStep = 3;
      break;
    case 3:
      c->SetRemoved(0);
      m_bPetChanged = 1;
      m_nPetEnterStep = 0;
      // The caller becomes the owner only now, so the summoner's fall is watched for this pet from
      // the next call on.
      m_nPetOwner = m_nPetCaller;
      m_nPetCaller = 0;
      if (m_pCameraControl && m_pCameraControl->GetCameraID() != 9) {
        CameraMoveCommand move;
        move.nKind = 16;
        move.nCameraID = 4;
        move.fDuration = 16.0f;
        m_pCameraControl->SetCameraMove(move);
      }
      // The pet now counts among the fighters, and its speed may move the minimum or maximum that
      // all the gauge speeds are scaled by.
      SetGaugeSpeeds();
      if (pTeamPet && IsStatusOnSide(kPetTeamStatus, 0)) ApplyPetAbilities();
      break;
    default: break;
  }
  switch (m_nPetLeaveStep) {
    case 1:
      c->PlayAction(kPetActionExit, 1);
      m_nPetLeaveStep = 2;
      break;
    case 2:
      if (c->GetNowActionFlags() & kPetFlagExitEnded) m_nPetLeaveStep = 3;
      break;
    case 3:
      c->Show(1, 0);
      c->SetRemoved(1);
      // Freeing the slot and ending the leave step is what lets a waiting swap go on to its call.
      m_nPetSlot = 0;
      m_nPetLeaveStep = 0;
      if (m_pFightManData) m_pFightManData->SetExtraMan(kFightPetEntry - 1, nullptr);
      break;
    default: break;
  }
}

void CombatClass::ApplyPetAbility(int nId) {
  if (!IsStatusOnSide(kPetTeamStatus, 0) || !m_pFightDataProcess) return;
  auto grant = [&](int nSide, int nStatus, int a, int b, int nMark) {
    StatusRequestStruct req{};
    req.nStatusId = nStatus;
    req.nDuration = -1;
    req.nValue = a;
    req.nPacked = b;
    const int nCount = nSide == 0 ? m_pPlayerTeam->nCount : m_pEnemyTeam->nCount;
    for (int n = 1; n <= nCount; ++n) {
      FightManStruct& m = *GetMember(nSide, n);
      if (m.nState == 2) continue;
      // Statuses 2 and 3 take the longer path below, which records how far they moved nSpeed so
      // that the change can be taken back.
      if (nStatus != 2 && nStatus != 3) {
        if (m_pFightDataProcess->ApplyStatus(n, nSide, &req, -1)) m_pFightDataProcess->AddFieldStatus(n, nSide, nStatus);
        continue;
      }
      // The pair is looked for before the status is applied; with none free the member is skipped,
      // since the speed change could not be recorded.
      std::int32_t* pPair = PetFreeSpeedPair(m);
      if (!pPair) continue;
      const int nBefore = m.nSpeed;
      if (!m_pFightDataProcess->ApplyStatus(n, nSide, &req, -1)) continue;
      m_pFightDataProcess->AddFieldStatus(n, nSide, nStatus);
      pPair[0] = nMark;
      // The change is measured, not computed: a speed that goes from 60 to 75 stores 15.
      pPair[1] = m.nSpeed - nBefore;
    }
  };
  const RoleManClass* pPet = GetPetRole();
  if (nId == 70) {
    int p = 0;
    if (!m_pCombatDataProcess || !m_pCombatDataProcess->GetPetSkill(3, &p)) return;
    for (int n = 1; n <= m_pPlayerTeam->nCount; ++n) {
      FightManStruct& m = m_pPlayerTeam->Man[n - 1];
      if (m.nState == 2 || !m.pRoleData) continue;
      std::int32_t* pPair = PetFreeSpeedPair(m);
      if (!pPair) continue;
      // p is a percentage of the base speed attribute: 120 with a base of 80 adds 16, 100 adds
      // nothing, and less than 100 slows the member.
      const int nDelta = (p - 100) * m.pRoleData->nBaseAttr[4] / 100;
      pPair[0] = 70;
      pPair[1] = nDelta;
      m.nSpeed += nDelta;
    }
  } else if (nId == 69 && pPet) {
    int s = 0, t = 0, a = 0, b = 0;
    // Ability 69 also needs status s on the party's side, yet its effect lands on the enemies.
    if (!pPet->GetAbilityData69(&s, &t, &a, &b) || !IsStatusOnSide(s, 0)) return;
    grant(1, t, a, b, 69);
  } else if (nId == 73 && pPet) {
    int t = 0, a = 0, b = 0;
    if (!pPet->GetAbilityData73(&t, &a, &b)) return;
    grant(0, t, a, b, 73);
  }
}

void CombatClass::RemovePetAbilities() {
  m_bPetAbilitiesOn = 0;
  if (!m_pPlayerTeam || !m_pEnemyTeam) return;
  auto takeBack = [&](FightManStruct& m, int a, int b) {
    for (auto& pair : m.SpeedMod) {
      // Only pairs with the given marks are undone: 70 and 73 for the party, 69 for the enemies.
      if (pair[0] == 0 || (pair[0] != a && pair[0] != b)) continue;
      m.nSpeed -= pair[1];
      pair[0] = 0;
      pair[1] = 0;
      // nSpeed may have been changed by others since the grant, so the subtraction could leave it
      // negative or far too high; the clamp brings it back into range.
      ClampGaugeSpeed(&m.nSpeed, m.pRoleData ? m.pRoleData->nAttr[4] : 0);
    }
  };
  for (int n = 1; n <= m_pPlayerTeam->nCount; ++n) takeBack(m_pPlayerTeam->Man[n - 1], 70, 73);
  for (int n = 1; n <= m_pEnemyTeam->nCount; ++n) takeBack(m_pEnemyTeam->Man[n - 1], 69, 69);
  if (!m_pFightDataProcess) return;
  for (int side = 0; side <= 1; ++side) {
    const int nCount = side == 0 ? m_pPlayerTeam->nCount : m_pEnemyTeam->nCount;
    for (int n = 1; n <= nCount; ++n) {
      FightManStruct& m = *GetMember(side, n);
      for (int i = 0; i < 10; ++i)
        if (m.nPetStatus[i]) m_pFightDataProcess->RemoveFieldStatus(n, side, m.nPetStatus[i]);
    }
  }
}
