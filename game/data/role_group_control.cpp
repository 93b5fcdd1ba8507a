// RoleManGroupControlClass: the party's owner, the new game and controlled-role switching.
#include "game/data/role_group_control.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "game/core/data_library.h"
#include "game/data/default_value.h"
#include "game/data/event_class.h"
#include "game/data/game_data_hooks.h"
#include "game/data/martial_art_table.h"
#include "game/data/role_man.h"
#include "platform/datalib/default_data_class.h"
#include "platform/win32/win_dialog.h"

// Builds and owns the party's group and portraits, and answers questions from the rest of the game
// about the controlled role and the team. The constructor registers the object in s_pLive and
// fills the function pointers in g_GameDataHooks; each of those links looks the party up again
// through s_pLive when called, so a change of m_nNowRole shows at once. Role objects are reached
// through the group, which works on the array held here. Assigning, restoring and stepping to the
// next role end in MakeControlled, while ReplaceNowRoleByMan swaps one role out of the party for
// another.
RoleManGroupControlClass* g_pRoleManGroupControl = nullptr;

namespace {

// Default data: the lead role, the new-game story flags, the start items (count, then pairs).
constexpr int kLeadRoleDatum = 394;
constexpr int kFirstNewGameFlagDatum = 328;
constexpr int kNewGameFlagCount = 16;
constexpr int kStartItemCountDatum = 344;

// The one live control answers the game data's party links.
RoleManGroupControlClass* s_pLive = nullptr;

// The party's own roles (pets take the ids above).
constexpr int kPartyRoleIdLast = 50;

// Null without a live control, and also when the control's group index is not 1, so callers test
// the group and not s_pLive.
RoleManGroupClass* LiveGroup() { return s_pLive ? s_pLive->GetNowRoleManGroup() : nullptr; }

// A group is returned only while s_pLive is set, which is why the second line reads it unchecked.
// The result is still null when the controlled id has no role object.
RoleManClass* LiveLead() {
  RoleManGroupClass* g = LiveGroup();
  return g ? g->GetRoleManPtr(s_pLive->GetNowRoleIndex()) : nullptr;
}

// Word nField (0..17) of ability nAbility's level record at the role's learned level; -1 when
// the role has not learned it or the table has no such record.
int AbilityLevelWord(const RoleManClass& role, int nAbility, int nField) {
  constexpr int kWords = static_cast<int>(sizeof(AbilityLevelStruct) / 4);
  if (!g_pMartialArtTableClass || nField < 0 || nField >= kWords || !role.HasAbility(nAbility, 0)) return -1;
  // Ability ids count from 1 and the Abilities array from 0: ability 8 takes its level from
  // Abilities[7].
  const AbilityLevelStruct* pLevel =
      g_pMartialArtTableClass->GetAbilityData(nAbility, role.GetRoleData()->Abilities[nAbility - 1].nLevel);
  if (!pLevel) return -1;
  std::int32_t n = 0;
  // The record is read as a row of 4-byte words, so field 7 copies bytes 28 to 31. The range test
  // on nField keeps the copy inside the record.
  std::memcpy(&n, reinterpret_cast<const BYTE*>(pLevel) + 4 * nField, sizeof n);
  return n;
}

void InstallPartyLinks() {
  GameDataHooks& h = g_GameDataHooks;
  h.pfnGetCurrentTeamBag = [] {
    RoleManGroupClass* g = LiveGroup();
    return g ? g->GetPlayerGroupItem() : nullptr;
  };
  h.pfnGetControlRoleIndex = [] { return s_pLive ? s_pLive->GetNowRoleIndex() : 0; };
  h.pfnGetControlRoleMan = []() -> ManClass* { return LiveLead(); };
  h.pfnUpdateWeaponModel = [] {
    if (RoleManGroupClass* g = LiveGroup()) g->UpdateWeaponModel();
  };
  h.pfnTeamHasEquippedItem = [](int nItemId) {
    RoleManGroupClass* g = LiveGroup();
    return g ? g->IsTeamManWearing(nItemId) : 0;
  };
  h.pfnGetControlRoleAbilityValue = [](int nEffectKind) {
    const RoleManClass* pLead = LiveLead();
    const AbilityLevelStruct* pBest = pLead ? pLead->FindBestAbility(nEffectKind) : nullptr;
    return pBest ? static_cast<int>(pBest->nEffectParam[2]) : 0;  // word 7 of the record
  };
  // A story trigger's role test: role 0 is the controlled role; removed roles do not count.
  h.pfnRoleTest = [](int nRoleId, int nTest, int nValue, int nLevel) {
    RoleManGroupClass* g = LiveGroup();
    if (!g) return 0;
    // Reading s_pLive here needs no test of its own, because a non-null group implies it.
    const RoleManClass* pRole = g->GetRoleMan(nRoleId ? nRoleId : s_pLive->GetNowRoleIndex(), true);
    if (!pRole) return 0;
    switch (nTest) {
      case 1: return pRole->HasAbility(nValue, nLevel) ? 1 : 0;
      case 2: return pRole->HasMartialArt(nValue, nLevel) ? 1 : 0;
      case 3: return pRole->GetRoleData()->nLevel >= nValue ? 1 : 0;
      default: return 0;
    }
  };
  ManMovementHooks& m = h.Movement;
  m.pfnGetControlRoleHealth = [](int* pnHP, int* pnMaxHP) {
    const RoleManClass* pLead = LiveLead();
    // The two outputs are written only when the answer is 1; on 0 the caller's variables keep
    // their old values.
    if (!pLead) return 0;
    *pnHP = pLead->GetRoleData()->nHP;
    *pnMaxHP = pLead->GetRoleData()->nMaxHP;
    return 1;
  };
  // The lead's warding light (its map-marker flag) keeps encounters and wandering enemies away.
  m.pfnIsControlRoleEncounterFree = [] {
    const RoleManClass* pLead = LiveLead();
    return pLead && pLead->GetRoleData()->nMapMarkerFlag ? 1 : 0;
  };
  m.pfnGetControlRoleMapMarker = [] {
    const RoleManClass* pLead = LiveLead();
    return pLead ? static_cast<int>(pLead->GetRoleData()->nMapMarkerFlag) : 0;
  };
  // The best value among the party's own roles, pets left out. The start value of -1 survives when
  // nobody has learned the ability; with answers of 5, -1 and 12 the result is 12.
  m.pfnGetPartyAbilityValue = [](int nAbility, int nField) {
    RoleManGroupClass* g = LiveGroup();
    int nBest = -1;
    for (int id = 1; g && id <= kPartyRoleIdLast; ++id)
      if (const RoleManClass* pRole = g->GetRoleManPtr(id)) nBest = std::max(nBest, AbilityLevelWord(*pRole, nAbility, nField));
    return nBest;
  };
  // The codes use different arguments: 297 takes a role id in a1, 300 takes the man in pMan, and
  // 298 takes neither. Other codes do nothing, and the outcome of a switch is not reported back.
  m.pfnSwitchControlRole = [](int nCode, int a1, ManClass* pMan) {
    if (!s_pLive) return;
    if (nCode == 297) s_pLive->ChangeRoleManToAssign(a1);
    else if (nCode == 298) s_pLive->RestoreRoleManToOld();
    else if (nCode == 300) s_pLive->ReplaceNowRoleByMan(pMan);
  };
}

// Must clear the same set of links that InstallPartyLinks fills; a link added there needs its line
// here too.
void RemovePartyLinks() {
  GameDataHooks& h = g_GameDataHooks;
  h.pfnGetCurrentTeamBag = nullptr;
  h.pfnGetControlRoleIndex = nullptr;
  h.pfnGetControlRoleMan = nullptr;
  h.pfnUpdateWeaponModel = nullptr;
  h.pfnTeamHasEquippedItem = nullptr;
  h.pfnGetControlRoleAbilityValue = nullptr;
  h.pfnRoleTest = nullptr;
  ManMovementHooks& m = h.Movement;
  m.pfnGetControlRoleHealth = nullptr;
  m.pfnIsControlRoleEncounterFree = nullptr;
  m.pfnGetControlRoleMapMarker = nullptr;
  m.pfnGetPartyAbilityValue = nullptr;
  m.pfnSwitchControlRole = nullptr;
}

}  // namespace

RoleManGroupControlClass::RoleManGroupControlClass() {
  m_pHead = new (std::nothrow) RoleManHeadClass;
  if (!m_pHead) ExitGameReport(__FILE__, __LINE__, "Set Head class", FILE_ERROR_MEMORY);
  TrackMemory(m_pHead, sizeof(RoleManHeadClass), __FILE__, __LINE__);
  // The group is handed this object's role array, portraits and level-up list, so the portraits
  // have to exist first.
  m_pGroup = new (std::nothrow) RoleManGroupClass(m_pRoles, m_pHead, m_nLevelUpList);
  if (!m_pGroup) ExitGame(__FILE__, __LINE__, "Init RoleManGroup error");
  TrackMemory(m_pGroup, sizeof(RoleManGroupClass), __FILE__, __LINE__);
  m_nNowRole = DefaultData(kLeadRoleDatum);
  s_pLive = this;
  InstallPartyLinks();
}

RoleManGroupControlClass::~RoleManGroupControlClass() {
  // A control built later takes over s_pLive, and the links then belong to it; only the registered
  // control may clear them. They go before the group is deleted, so that no link can reach a freed
  // group.
  if (s_pLive == this) {
    s_pLive = nullptr;
    RemovePartyLinks();
  }
  UntrackMemory(m_pGroup);
  delete m_pGroup;
  UntrackMemory(m_pHead);
  delete m_pHead;
}

void RoleManGroupControlClass::SetMapAndPeople(MapClass* pMap, PeopleClass* pPeople) {
  m_pMap = pMap;
  m_pPeople = pPeople;
  m_pGroup->SetMapAndPeople(pMap, pPeople);
}

void RoleManGroupControlClass::RestoreSurfaces() {
  for (RoleManClass* p : m_pRoles)
    if (p) p->CheckDeviceLost();
  m_pHead->RestoreSurfaces();
}

void RoleManGroupControlClass::InitStartNewGame() {
  RoleManClass* pLead = m_pGroup->InsertRoleData(m_nNowRole, true, false, false);
  m_nGroupIndex = 1;
  pLead->SetShowFlag(1);
  pLead->SetArrayPosition(1);
  FormationTable& table = m_pGroup->GetPlayerGroupArrayData();
  // Formation rows are indexed by role id minus one.
  const int nSlot = pLead->GetManID() - 1;
  for (int f = 0; f < kFormationCount; ++f) {
    const unsigned valid = RoleManGroupClass::GetValidPositions(f);
    // Takes the lowest position the formation allows. Bits 1 to 9 stand for the positions and bit
    // 0 is not looked at: a mask of binary 10100 gives position 2. A mask without any of these
    // bits leaves the entry as it was.
    for (int p = 1; p <= 9; ++p)
      if (valid & (1u << p)) {
        table[f][nSlot] = p;
        break;
      }
  }
  m_nPartySwitch = 0;
}

int RoleManGroupControlClass::ProcessStartNewGameStory(int nKind, void*) {
  if (nKind != kStartGameNew) return 0;
  // The flag ids stand in data 328 to 343, directly before the item count at 344. They are cleared
  // even when no bag is found afterwards.
  if (g_pGameEvent)
    for (int i = 0; i < kNewGameFlagCount; ++i) g_pGameEvent->ClearEventFlag(DefaultData(kFirstNewGameFlagDatum + i));
  RoleManGroupClass* pGroup = GetNowRoleManGroup();
  ItemBagStruct* pBag = pGroup ? pGroup->GetPlayerGroupItem() : nullptr;
  if (!pBag) return 0;
  const int n = DefaultData(kStartItemCountDatum);
  for (int i = 0; i < n; ++i) {
    ItemStackStruct stack{};
    // The pairs follow the count: item 0 has its id in 345 and its amount in 346, item 1 uses 347
    // and 348.
    stack.nItemId = DefaultData(kStartItemCountDatum + 1 + 2 * i);
    stack.nCount = DefaultData(kStartItemCountDatum + 2 + 2 * i);
    ItemBagAddItem(pBag, &stack);
  }
  // Reached only with a bag present, and skipped until SetMapAndPeople has supplied the people.
  if (m_pPeople && g_GameDataHooks.pfnResetWorkshopForNewGame) g_GameDataHooks.pfnResetWorkshopForNewGame();
  return 0;
}

int RoleManGroupControlClass::MakeControlled(int nId) {
  RoleManClass* pNew = m_pGroup->GetRoleManPtr(nId);
  if (!pNew) return 0;
  ManInfoStruct& info = *pNew->GetManInfo();
  // The image is loaded before anything is handed over, so a failed load leaves the old role in
  // control. A current image id of 0 falls back to the default image.
  if (!pNew->LoadManImage(info.NowImageID ? info.NowImageID : info.DefaultImageID)) return 0;
  // The new role takes over the old one's place and direction. When nId is already the controlled
  // role there is nothing to hand over, and its image must not be released.
  if (RoleManClass* pOld = m_pGroup->GetRoleManPtr(m_nNowRole); pOld && pOld != pNew) {
    pNew->SetPosition(pOld->m_PosX, pOld->m_PosY);
    pNew->SetStandDir(pOld->GetDir());
    pOld->ReleaseManImage();
    pOld->SetControlledFlag(false);
  }
  pNew->SetControlledFlag(true);
  m_nNowRole = nId;
  return 1;
}

int RoleManGroupControlClass::ChangeRoleManToAssign(int nId) {
  const int nCount = m_pGroup->GetTeamManCount();
  if (nCount < 2 || nId == m_nNowRole) return 0;
  // Noted before the switch, for RestoreRoleManToOld. If the switch then fails, old and current
  // ids are equal and a restore does nothing.
  m_nOldRole = m_nNowRole;
  if (nId == 0) {
    MessageBoxA(nullptr, "ChangeRoleManToAssign Error", "Schedule Error", 0);
    return 0;
  }
  return MakeControlled(nId);
}

// With role 3 in control, assigning 7 leaves old 3 and current 7; a restore brings 3 back, and a
// second one answers 0 because both ids are now 3.
int RoleManGroupControlClass::RestoreRoleManToOld() {
  if (m_pGroup->GetTeamManCount() < 2 || m_nOldRole == m_nNowRole) return 0;
  // Zero is the starting value, which means that no role has been assigned yet.
  if (m_nOldRole == 0) {
    MessageBoxA(nullptr, "RestoreRoleManToOld Error", "Schedule Error", 0);
    return 0;
  }
  return MakeControlled(m_nOldRole);
}

int RoleManGroupControlClass::ReplaceNowRoleByMan(ManClass* pMan) {
  const int nId = pMan ? pMan->GetManID() : 0;
  RoleManClass* pNew = m_pGroup->GetRoleManPtr(nId);
  RoleManClass* pOld = m_pGroup->GetRoleManPtr(m_nNowRole);
  if (!pNew || pNew == pOld) return 0;
  int p = 0;
  if (pOld) {
    // The formation position is kept before it is cleared, so that the newcomer can inherit it.
    // Without an old role it stays 0.
    p = pOld->GetArrayPosition();
    pOld->SetArrayPosition(0);
  }
  if (!pNew->CheckInTeam(0)) pNew->JoinTeam(0, pMan, false);
  if (pOld) pOld->RemoveFromParty(false, false, true);
  m_nNowRole = nId;
  pNew->SetShowFlag(1);
  pNew->SetArrayPosition(p);
  return 1;
}

int RoleManGroupControlClass::ChangeToNextRoleMan() {
  if (m_pGroup->GetTeamManCount() < 2) return 0;
  // One round through the team, ending with the controlled role itself.
  int nNext = 0;
  int id = m_nNowRole;
  // The slot count bounds the walk even if the ids never come back to the start. Members at array
  // position 0 are passed over: from role 2, with 5 at position 0 and 9 at position 4, a walk over
  // 5 and then 9 picks 9.
  for (int n = 0; n < kRoleSlotCount && !nNext; ++n) {
    id = m_pGroup->GetNextTeamManID(id, true);
    if (id && m_pGroup->GetRoleManPtr(id)->GetArrayPosition() != 0) nNext = id;
    if (!id || id == m_nNowRole) break;
  }
  if (!nNext) return 0;
  if (!MakeControlled(nNext)) return 0;
  m_pGroup->GetRoleManPtr(nNext)->SetShowFlag(1);
  return 1;
}

void RoleManGroupControlClass::ReleaseArrayPosition(int nId) {
  RoleManClass* pRole = m_pGroup->GetRoleManPtr(nId);
  if (!pRole) return;
  const int p = pRole->GetArrayPosition();
  // Cleared before the first reserve is looked up, so the lookup may return this same role; the
  // test against pRole then keeps it from getting its position back.
  pRole->SetArrayPosition(0);
  if (RoleManClass* pHeir = m_pGroup->GetRoleManPtr(m_pGroup->GetFirstReserveManID()); pHeir && pHeir != pRole)
    pHeir->SetArrayPosition(p);
}

void RoleManGroupControlClass::RelinkRoleSchedules() {
  for (RoleManClass* p : m_pRoles)
    if (p) p->RestoreScriptWalkAfterLoad();
}
