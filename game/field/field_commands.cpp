// The field command dispatcher: every command code reaches one operation of the party group
// (field_commands_party.cpp), of the scene, sound and menus (field_commands_scene.cpp) or of
// the command states (field_command_states.cpp); the listed codes first, then the ranges of
// marks (151..180), role stat tests (221..231) and map changes (1001 up). Also the field's
// entries of the schedule step's link table and the step helpers that join and name roles.
#include <cstring>
#include <new>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "game/core/data_library.h"
#include "game/core/game_state.h"
#include "game/data/event_class.h"
#include "game/data/game_data_hooks.h"
#include "game/data/man_movement_hooks.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/field/people_class.h"
#include "game/field/schedule_class.h"
#include "platform/datalib/default_data_class.h"

namespace {

// The man's extra-flag bit of a walk back to the controlled role.
constexpr int kCommandsWalkingBack = 1;

// The skip-frame word: the walking field skips the rest of this frame.
void CommandsSkipFrame() { g_GameState.SkipFrame = 1; }

}  // namespace

void PeopleClass::RunEventCommand(int nCode, int nArg1, int nArg2, int) {
  const EventCommand c{0, nCode, nArg1, nArg2};
  ProcessEventCommand(&c);
}

void PeopleClass::ProcessEventCommand(const EventCommand* pCommand) {
  if (!pCommand) return;
  RoleManGroupClass* pGroup = g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleManGroup() : nullptr;
  const EventCommand c = *pCommand;
  // Each group answers true for the codes it lists (ranges included); the rest do nothing.
  if (RunPartyCommand(c, pGroup)) return;
  if (RunSceneCommand(c, pGroup)) return;
  RunStateCommand(c, pGroup);
}

// ---- The schedule step's helpers ----

void PeopleClass::RunStepHelper(ManClass* pMan, int nCode, int a1, int a2) {
  switch (nCode) {
    case 1:
      StartAutoDialog(a1);
      break;
    case 6:
      StartNarration(a1, static_cast<DWORD>(a2));
      break;
    case 100:
      GatherParty();
      break;
    case 101:
      JoinManToParty(pMan, a1, a2);
      break;
    case 102:
      LeaveRoleToMap(pMan, a1 == 0 ? 1 : 0);
      break;
    case 112:
      LeaveRoleToMapKeepPosition(pMan, a1 == 0 ? 1 : 0);
      break;
    case 110:
      RenameRole(pMan ? pMan->GetName() : nullptr, a1);
      break;
    case 111:
      JoinPetToParty(pMan, a1, a2);
      break;
    default:
      break;
  }
}

// The step's first argument (the group's "text" word) is the level-ups of the join; the second
// names a role whose data the newcomer copies.
int PeopleClass::JoinManToParty(ManClass* pMan, int nText, int nFrom) {
  RoleManGroupClass* pGroup = PartyGroup();
  if (!pGroup || !pMan || !pGroup->JoinRoleManFromMan(pMan, nText, nFrom)) return 0;
  pGroup->SetFirstFreeArrayPosition(pMan->GetManID());
  CommandsSkipFrame();
  return 1;
}

int PeopleClass::JoinPetToParty(ManClass*, int nText, int nPet) {
  RoleManGroupClass* pGroup = PartyGroup();
  if (!pGroup || !pGroup->JoinPetMan(nPet, nText)) return 0;
  CommandsSkipFrame();
  return 1;
}

int PeopleClass::LeaveRoleToMap(ManClass* pMan, int bReturnGear) { return LeaveRoleToMapWith(pMan, bReturnGear, true); }

int PeopleClass::LeaveRoleToMapKeepPosition(ManClass* pMan, int bReturnGear) {
  return LeaveRoleToMapWith(pMan, bReturnGear, false);
}

int PeopleClass::LeaveRoleToMapWith(ManClass* pMan, int bReturnGear, bool bMovePosition) {
  RoleManGroupClass* pGroup = PartyGroup();
  if (!pGroup || !pMan) return 0;
  const int nId = pMan->GetManID();
  RoleManClass* pRole = pGroup->GetRoleMan(nId, true);
  if (!pRole) return 0;
  const int nPosition = pRole->GetArrayPosition();
  if (bMovePosition) pRole->SetArrayPosition(0);
  if (!pGroup->LeaveRoleMan(nId, bReturnGear != 0)) return 0;
  if (bMovePosition && nPosition != 0 && g_pRoleManGroupControl) {
    // The control hands the position the role held to the next role.
    pRole->SetArrayPosition(nPosition);
    g_pRoleManGroupControl->ReleaseArrayPosition(nId);
  }
  CommandsSkipFrame();
  PlaceLeftRoleOnMap(pRole);
  return 1;
}

// The role stays on the map as a man of the people list with its figure and identity, and its
// schedule entry points at that man, so the schedule keeps it there.
void PeopleClass::PlaceLeftRoleOnMap(RoleManClass* pRole) {
  // A full list takes no man: the slot past its end does not exist.
  if (m_iNpcCount >= kFieldNpcMax) return;
  ManClass* pMan = new (std::nothrow) ManClass(m_pMap, this);
  if (!pMan) ExitGameReport(__FILE__, __LINE__, "Init NPC Man error", 0);
  TrackMemory(pMan, static_cast<int>(sizeof(ManClass)), __FILE__, __LINE__);
  m_pNpcMan[m_iNpcCount++] = pMan;
  pMan->CopyManFrom(pRole, 1);
  // Leaving the party hid the role and let its picture go: the man shows and loads its own.
  pMan->m_StatusFlag &= ~kManStatusHidden;
  if (!pMan->m_pImageData && pMan->GetManInfo()->NowImageID > 0) pMan->ReloadManImage();
  pMan->m_CommandContext = pRole->m_CommandContext;
  if (m_pSchedule) {
    const int nGroup = pRole->m_CommandContext, nEntry = pRole->GetScheduleIndex();
    m_pSchedule->SetEntrySlot(nGroup, nEntry, m_iNpcCount, kScheduleListPeople);
    m_pSchedule->SetEntryPresent(nGroup, nEntry, 1);
  }
}

// Every party member standing on the map (its present mark set), other than the controlled
// role, walks back to the controlled role; its arrival sets its own story flag.
void PeopleClass::GatherParty() {
  if (RoleManGroupClass* pGroup = PartyGroup()) {
    const int nFirstFlag = g_pDefaultData ? g_pDefaultData->GetDefaultData(208) : 0;
    const RoleManClass* pNow = pGroup->GetNowRoleMan();
    RoleManClass** ppRoles = pGroup->GetRoleManArray();
    for (int i = 0; ppRoles && i < kRoleSlotCount; ++i) {
      RoleManClass* p = ppRoles[i];
      if (!p || p == pNow || !pGroup->IsRoleManInTeam(i + 1) || !p->IsPresent()) continue;
      p->SetEventPoint(nFirstFlag + i, 0);
      p->SetPresent(0);
      p->WalkBackToLeader();
    }
  }
  m_bPartyScattered = 1;
}

// Gathered once no member other than the controlled role stands marked or still walks back:
// the members' own arrival flags are set before the shared ones are cleared.
void PeopleClass::CheckPartyGathered() {
  if (!m_bPartyScattered) return;
  if (RoleManGroupClass* pGroup = PartyGroup()) {
    const RoleManClass* pNow = pGroup->GetNowRoleMan();
    RoleManClass** ppRoles = pGroup->GetRoleManArray();
    for (int i = 0; ppRoles && i < kRoleSlotCount; ++i) {
      const RoleManClass* p = ppRoles[i];
      if (!p || p == pNow || !pGroup->IsRoleManInTeam(i + 1)) continue;
      if (p->IsPresent() || (p->m_ExtraFlag & kCommandsWalkingBack)) return;
    }
  }
  if (g_pGameEvent) {
    const int nFirst = g_pDefaultData ? g_pDefaultData->GetDefaultData(208) : 0;
    for (int i = 0; i < 100; ++i) g_pGameEvent->ClearEventFlag(nFirst + i);
    g_pGameEvent->SetEventFlag(7100);
  }
  m_bPartyScattered = 0;
}

// The name is cut to the role's field at a whole Big5 character (a lead byte 0x81..0xFE
// takes its trail byte with it), so a long name never runs past the field or splits a glyph.
void PeopleClass::RenameRole(const char* pszText, int nRole) {
  RoleManGroupClass* pGroup = PartyGroup();
  RoleManClass* pRole = pGroup ? pGroup->GetRoleMan(nRole, true) : nullptr;
  if (!pRole || !pszText) return;
  char* pDest = pRole->GetManInfo()->Name;
  const size_t nRoom = sizeof(pRole->GetManInfo()->Name) - 1;
  size_t n = 0;
  while (pszText[n] && n < nRoom) {
    const auto lead = static_cast<unsigned char>(pszText[n]);
    const size_t nChar = lead >= 0x81 && lead <= 0xFE ? 2 : 1;
    if (n + nChar > nRoom || (nChar == 2 && !pszText[n + 1])) break;
    n += nChar;
  }
  std::memmove(pDest, pszText, n);
  pDest[n] = 0;
}

// ---- Link-table entries ----

void InstallFieldCommandHooks() {
  ManMovementHooks& m = g_GameDataHooks.Movement;
  m.pfnRunCommand = [](PeopleClass* p, int nCode, int a1, int a2, int nContext) {
    if (p) p->RunEventCommand(nCode, a1, a2, nContext);
  };
  m.pfnSetCommandContext = [](PeopleClass* p, int nContext) {
    if (p) p->m_iCommandGroup = nContext;
  };
  m.pfnRunStepHelper = [](PeopleClass* p, ManClass* pMan, int nCode, int a1, int a2) {
    if (p) p->RunStepHelper(pMan, nCode, a1, a2);
  };
}

void RemoveFieldCommandHooks() {
  ManMovementHooks& m = g_GameDataHooks.Movement;
  m.pfnRunCommand = nullptr;
  m.pfnSetCommandContext = nullptr;
  m.pfnRunStepHelper = nullptr;
}
