// The field command dispatcher: every command code reaches one operation of the party group
// (field_commands_party.cpp), of the scene, sound and menus (field_commands_scene.cpp) or of
// the command states (field_command_states.cpp); the listed codes first, then the ranges of
// marks (151..180), role stat tests (221..231) and map changes (1001 up). Also the field's
// entries of the schedule step's link table and the step helpers that join and name roles.
#include <cstring>

#include "game/core/data_library.h"
#include "game/core/game_state.h"
#include "game/data/event_class.h"
#include "game/data/game_data_hooks.h"
#include "game/data/man_movement_hooks.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/field/people_class.h"
#include "platform/datalib/default_data_class.h"

namespace {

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
      JoinManToParty(pMan, nullptr, a1);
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
      JoinPetToParty(pMan, nullptr, a2);
      break;
    default:
      break;
  }
}

int PeopleClass::JoinManToParty(ManClass* pMan, const char*, int nFrom) {
  RoleManGroupClass* pGroup = PartyGroup();
  if (!pGroup || !pMan || !pGroup->JoinRoleManFromMan(pMan, nFrom, 0)) return 0;
  pGroup->SetFirstFreeArrayPosition(pMan->GetManID());
  CommandsSkipFrame();
  return 1;
}

int PeopleClass::JoinPetToParty(ManClass*, const char*, int nPet) {
  RoleManGroupClass* pGroup = PartyGroup();
  if (!pGroup || !pGroup->JoinPetMan(nPet, 0)) return 0;
  CommandsSkipFrame();
  return 1;
}

int PeopleClass::LeaveRoleToMap(ManClass* pMan, int bReturnGear) {
  RoleManGroupClass* pGroup = PartyGroup();
  if (!pGroup || !pMan) return 0;
  const int nId = pMan->GetManID();
  RoleManClass* pRole = pGroup->GetRoleMan(nId, true);
  if (!pRole) return 0;
  pRole->SetArrayPosition(0);
  if (!pGroup->LeaveRoleMan(nId, bReturnGear != 0)) return 0;
  CommandsSkipFrame();
  return 1;
}

int PeopleClass::LeaveRoleToMapKeepPosition(ManClass* pMan, int bReturnGear) {
  RoleManGroupClass* pGroup = PartyGroup();
  if (!pGroup || !pMan || !pGroup->GetRoleMan(pMan->GetManID(), true)) return 0;
  if (!pGroup->LeaveRoleMan(pMan->GetManID(), bReturnGear != 0)) return 0;
  CommandsSkipFrame();
  return 1;
}

// The roles keep no gather word here, so no member is sent walking: the party counts as
// scattered until the next check finds everyone gathered.
void PeopleClass::GatherParty() { m_bPartyScattered = 1; }

void PeopleClass::CheckPartyGathered() {
  if (!m_bPartyScattered) return;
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
