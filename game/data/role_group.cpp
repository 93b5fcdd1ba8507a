// RoleManGroupClass: teams, money, bags, hot keys, visited maps and the role objects.
#include "game/data/role_group.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "game/core/data_library.h"
#include "game/data/event_class.h"
#include "game/data/game_data_hooks.h"
#include "game/data/role_man.h"
#include "platform/datalib/default_data_class.h"

namespace {

// Story flag cleared after every map change.
constexpr int kNewMapStoryFlag = 7100;
// Default datum: the first of the per-role story flags cleared on a map change.
constexpr int kNewMapFlagBaseDatum = 208;
// The limit is compared with a 0-based slot index, so it covers slots 0..20, which are role ids
// 1..21.
constexpr int kNewMapFlagRoles = 21;

// Role ids are 1-based and slot id - 1 holds the object. Id 0 fails here, which lets the lookups
// use 0 for "no role".
bool ValidId(int nId) { return nId >= 1 && nId <= kRoleSlotCount; }

}  // namespace

// The three pointers are borrowed: the destructor destroys the role objects but releases neither
// the slot array, the portraits nor the level-up list.
RoleManGroupClass::RoleManGroupClass(RoleManClass** ppRoles, RoleManHeadClass* pHead, std::int32_t* pnLevelUpList)
    : m_ppRoles(ppRoles), m_pHead(pHead), m_pnLevelUpList(pnLevelUpList) {
  // The nothrow form gives null on failure, so the check below can end the game with a message
  // instead of an exception passing through.
  m_pUniteSkill = new (std::nothrow) LearnUniteSkillClass;
  if (!m_pUniteSkill) ExitGame(__FILE__, __LINE__, "LearnUniteSkillClass Init Error");
  TrackMemory(m_pUniteSkill, sizeof(LearnUniteSkillClass), __FILE__, __LINE__);
}

RoleManGroupClass::~RoleManGroupClass() {
  for (int i = 0; i < kRoleSlotCount; ++i) DestroyRole(i);
  if (m_pnSmallMaps) FreeMemory(m_pnSmallMaps);
  UntrackMemory(m_pUniteSkill);
  delete m_pUniteSkill;
}

// Shared by the destructor, ResetGroup and InsertRoleData. An empty slot returns at once, so
// callers may sweep all slots without checking them.
void RoleManGroupClass::DestroyRole(int nIndex) {
  // A reference to the slot itself, so the null written at the end lands in the control's array
  // and later lookups find no dangling pointer.
  RoleManClass*& pRole = m_ppRoles[nIndex];
  if (!pRole) return;
  UntrackMemory(pRole);
  delete pRole;
  pRole = nullptr;
}

void RoleManGroupClass::SetMapAndPeople(MapClass* pMap, PeopleClass* pPeople) {
  m_pMap = pMap;
  m_pPeople = pPeople;
  // The visited flags are allocated once and kept across later calls, which then replace only the
  // two pointers. While no count is available the array stays null, and the next call tries again.
  if (m_pnSmallMaps) return;
  const int n = g_GameDataHooks.pfnMapGetSmallMapCount ? g_GameDataHooks.pfnMapGetSmallMapCount(pMap) : 0;
  if (n <= 0) return;
  m_pnSmallMaps = static_cast<std::int32_t*>(AllocateZeroedMemory(static_cast<size_t>(n), sizeof(std::int32_t),
                                                                    __FILE__, __LINE__));
  if (!m_pnSmallMaps) ExitGameReport(__FILE__, __LINE__, "Init SmallMap Flag", 0);
  m_nSmallMapCount = n;
}

void RoleManGroupClass::ResetGroup() {
  for (int i = 0; i < kRoleSlotCount; ++i) DestroyRole(i);
  std::memset(m_nMoney, 0, sizeof m_nMoney);
  m_nSpirit = 0;
  ItemBagClear(&m_Bags[0]);
  ItemBagClear(&m_Bags[1]);
  std::memset(m_nRecipes, 0, sizeof m_nRecipes);
  std::memset(m_HotKeys, 0, sizeof m_HotKeys);
  // The array is cleared but not freed: its size stays that of the first successful
  // SetMapAndPeople, and m_nSmallMapCount must keep matching it.
  if (m_pnSmallMaps) std::memset(m_pnSmallMaps, 0, sizeof(std::int32_t) * static_cast<size_t>(m_nSmallMapCount));
}

// Called before m_nTeam - 1 is used as an index into the two-entry money, bag and recipe arrays.
// The text names the calling operation in the fatal error.
void RoleManGroupClass::CheckTeam(const char* pszOperation) const {
  if (m_nTeam != 1 && m_nTeam != 2) ExitGame(__FILE__, __LINE__, pszOperation);
}

// ---- Teams ----

void RoleManGroupClass::SetTeamBackgroundID(int nTeam) {
  if (nTeam != 1 && nTeam != 2) ExitGame(__FILE__, __LINE__, "SetTeamBackgroundID()");
  m_nTeam = nTeam;
}

// Gives the current team's row of 80 recipe entries, with recipe r at index r - 1. The pointer
// keeps addressing that team after a later SetTeamBackgroundID.
std::int32_t* RoleManGroupClass::NowBackgroundID() {
  CheckTeam("NowBackgroundID()");
  return m_nRecipes[m_nTeam - 1];
}

int RoleManGroupClass::CheckKnownDrugData(int nRecipe) {
  CheckTeam("CheckKnownDrugData()");
  // Recipes are numbered 1..80 over entries 0..79. Recipe 81 gives 0, the same answer as a recipe
  // the team does not know.
  if (nRecipe < 1 || nRecipe > kDrugRecipeCount) return 0;
  return m_nRecipes[m_nTeam - 1][nRecipe - 1];
}

void RoleManGroupClass::MergeTeamBackground() {
  // Team 1 becomes current, so later calls that depend on the current team address the merged
  // property.
  m_nTeam = 1;
  ItemBagStruct& from = m_Bags[1];
  // Leftovers are gathered in a separate bag because the loop is still reading team 2's stacks. At
  // most one is kept per source stack, so they cannot outnumber the stacks read.
  ItemBagStruct kept{};
  for (int i = 0; i < from.nCount && i < kItemBagMaxStacks; ++i) {
    // The add works on a copy, leaving the source stack intact for building the remainder. If 7 of
    // 10 pieces fit, nNotAdded is 3 and a stack of 3 with the same item data is kept.
    ItemStackStruct stack = from.Stacks[i];
    int nNotAdded = 0;
    ItemBagAddItem(&m_Bags[0], &stack, &nNotAdded);
    // What team 1 could not take stays with team 2 rather than being lost.
    if (nNotAdded > 0) {
      ItemStackStruct rest = from.Stacks[i];
      rest.nCount = nNotAdded;
      kept.Stacks[kept.nCount++] = rest;
    }
  }
  from = kept;
  for (int r = 0; r < kDrugRecipeCount; ++r) {
    // A nonzero entry of team 1 wins; team 2's value is taken only where team 1 has 0. Team 2's
    // entry is zeroed in both cases.
    if (!m_nRecipes[0][r]) m_nRecipes[0][r] = m_nRecipes[1][r];
    m_nRecipes[1][r] = 0;
  }
  m_nMoney[0] = static_cast<std::int32_t>(
      std::min<std::int64_t>(std::int64_t{m_nMoney[0]} + m_nMoney[1], kMaxTeamMoney));
}

// ---- Money and spirit ----

std::int32_t& RoleManGroupClass::GetPlayerMoney() {
  // The returned reference writes directly to the current team's money, so the limits applied by
  // the two methods below do not cover changes made through it.
  CheckTeam("GetPlayerMoney()");
  return m_nMoney[m_nTeam - 1];
}

void RoleManGroupClass::SetRoleManGetMoney(int n) {
  CheckTeam("SetRoleManGetMoney()");
  std::int32_t& money = m_nMoney[m_nTeam - 1];
  // The sum is formed in 64 bits so it cannot overflow before the clamp: 999990 + 20 gives
  // 1000010, stored as 999999. A negative n can take the money below 0.
  money = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{money} + n, INT32_MIN, kMaxTeamMoney));
}

void RoleManGroupClass::RoleManLossMoney(int n) {
  CheckTeam("RoleManLossMoney()");
  std::int32_t& money = m_nMoney[m_nTeam - 1];
  // A loss larger than the money leaves 0: 50 - 80 gives -30, stored as 0. The caller is not told
  // that the full amount was missing.
  money = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{money} - n, 0, INT32_MAX));
}

void RoleManGroupClass::ClearTeamMoney(int nTeam) {
  if (nTeam != 1 && nTeam != 2) ExitGame(__FILE__, __LINE__, "ClearTeamMoney()");
  m_nMoney[nTeam - 1] = 0;
}

// Writes the flag either way, so it reflects this check and not an earlier one. Holding exactly
// nAmount counts as enough: 500 against 500 sets it.
void RoleManGroupClass::CheckTeamMoneyEvent(int nAmount, int nFlag) {
  CheckTeam("CheckTeamMoneyEvent()");
  if (!g_pGameEvent) return;
  if (m_nMoney[m_nTeam - 1] < nAmount)
    g_pGameEvent->ClearEventFlag(nFlag);
  else
    g_pGameEvent->SetEventFlag(nFlag);
}

void RoleManGroupClass::AddSpiritValue(int n) {
  // A negative n lowers the value, but not below 0: 5 with n = -8 ends at 0. The upper end is
  // 999999.
  m_nSpirit = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{m_nSpirit} + n, 0, kMaxSpiritValue));
}

// ---- Bags, hot keys, visited maps ----

ItemBagStruct* RoleManGroupClass::GetPlayerGroupItem() {
  CheckTeam("GetPlayerGroupItem()");
  return &m_Bags[m_nTeam - 1];
}

void RoleManGroupClass::ClearTeamProperty(int nTeam) {
  if (nTeam != 1 && nTeam != 2) ExitGame(__FILE__, __LINE__, "ClearTeamProperty()");
  ItemBagClear(&m_Bags[nTeam - 1]);
}

// The record belongs to the id, not to a role object, so it is available even while the slot is
// empty.
HotKeyStruct* RoleManGroupClass::GetHotKeyData(int nRoleId) {
  return ValidId(nRoleId) ? &m_HotKeys[nRoleId - 1] : nullptr;
}

void RoleManGroupClass::SetSmallMapFlag(int n) {
  if (m_pnSmallMaps && n >= 1 && n <= m_nSmallMapCount) m_pnSmallMaps[n - 1] = 1;
}

// An unvisited map, a number out of range and a missing flag array all give 0.
int RoleManGroupClass::GetSmallMapFlag(int n) const {
  return (m_pnSmallMaps && n >= 1 && n <= m_nSmallMapCount) ? m_pnSmallMaps[n - 1] : 0;
}

// ---- Roles ----

RoleManClass* RoleManGroupClass::GetRoleManPtr(int nId) const { return ValidId(nId) ? m_ppRoles[nId - 1] : nullptr; }

RoleManClass* RoleManGroupClass::GetRoleMan(int nId, bool bInTeamOnly) const {
  RoleManClass* pRole = GetRoleManPtr(nId);
  // With bInTeamOnly a role that exists but is outside the team is reported as null, just like an
  // empty slot. Most team loops here rely on this single filter.
  if (pRole && bInTeamOnly && !pRole->CheckInTeam(0)) return nullptr;
  return pRole;
}

RoleManClass* RoleManGroupClass::GetNowRoleMan() const {
  // The hook's value is used as a 1-based id despite its name. Without the hook 0 is passed, which
  // ValidId rejects, so the result is null.
  return GetRoleManPtr(g_GameDataHooks.pfnGetControlRoleIndex ? g_GameDataHooks.pfnGetControlRoleIndex() : 0);
}

bool RoleManGroupClass::IsRoleManInTeam(int nId) const { return GetRoleMan(nId, true) != nullptr; }

int RoleManGroupClass::GetTeamManCount() const {
  int n = 0;
  for (int id = 1; id <= kRoleSlotCount; ++id) n += IsRoleManInTeam(id);
  return n;
}

// Searches upward from the id after nId; 0 or a negative id starts at 1. The wrapped pass covers
// the whole range, nId included: if role 3 is the only member, asking after 3 gives 3 with bWrap
// and 0 without it.
int RoleManGroupClass::GetNextTeamManID(int nId, bool bWrap) const {
  for (int id = std::max(nId + 1, 1); id <= kRoleSlotCount; ++id)
    if (IsRoleManInTeam(id)) return id;
  if (bWrap)
    for (int id = 1; id <= kRoleSlotCount; ++id)
      if (IsRoleManInTeam(id)) return id;
  return 0;
}

// Position 0 means the member holds no formation place. The lowest such id is returned, or 0 when
// every member is placed.
int RoleManGroupClass::GetFirstReserveManID() const {
  for (int id = 1; id <= kRoleSlotCount; ++id)
    if (const RoleManClass* pRole = GetRoleMan(id, true); pRole && pRole->GetArrayPosition() == 0) return id;
  return 0;
}

int RoleManGroupClass::IsTeamFull() const { return GetTeamManCount() >= 9 ? 1 : 0; }

int RoleManGroupClass::GetPetManIDByBase(int n) const {
  // Base 0 is answered before the scan; otherwise a pet whose base index is 0 would match it.
  if (n == 0) return 0;
  for (int id = kFirstPetManId; id <= kLastFormationPet; ++id)
    if (const RoleManClass* p = GetRoleManPtr(id); p && p->CheckInTeam(2) && p->GetBasePetIndex() == n) return id;
  return 0;
}

RoleManClass* RoleManGroupClass::GetPetManByBase(int n) const { return GetRoleManPtr(GetPetManIDByBase(n)); }

bool RoleManGroupClass::CheckTeamUpLevel() {
  // The count lives in element 100, just behind the ids. At most 100 ids are written, to elements
  // 0..99, so filling the list never overwrites it.
  std::int32_t& count = m_pnLevelUpList[kRoleSlotCount];
  count = 0;
  for (int id = 1; id <= kRoleSlotCount; ++id)
    if (RoleManClass* p = GetRoleMan(id, true); p && p->CanLevelUp()) m_pnLevelUpList[count++] = id;
  return count > 0;
}

bool RoleManGroupClass::GetTeamEffectSum(int nKind, int* pnOut) const {
  long long sum = 0;
  bool any = false;
  for (int id = 1; id <= kRoleSlotCount; ++id) {
    int n = 0;
    // The flag records that some role reported the effect, even if the amounts add up to 0, so
    // callers can tell "none" from a zero total.
    if (const RoleManClass* p = GetRoleMan(id, true); p && p->GetItemEffectSum(nKind, &n)) sum += n, any = true;
  }
  // Only the total is limited, not each role's share: 60 + 70 gives 100, and -20 + 5 gives 0. When
  // no role has the effect, 0 is still written.
  if (pnOut) *pnOut = static_cast<int>(sum < 0 ? 0 : sum > 100 ? 100 : sum);
  return any;
}

// SetMapAndPeople should come first, since the new role is constructed with the group's current
// map and people pointers, which are null until then.
RoleManClass* RoleManGroupClass::InsertRoleData(int nId, bool bWithImages, bool bRemoved, bool bAsPet) {
  CheckTeam("InsertRoleData()");
  if (!ValidId(nId)) nId = kRoleSlotCount;
  // The old object goes before the new one is made, so pointers to it obtained earlier are invalid
  // after this call.
  DestroyRole(nId - 1);
  auto* pRole = new (std::nothrow) RoleManClass(m_pMap, m_pPeople);
  if (!pRole) ExitGameReport(__FILE__, __LINE__, "Insert Role", FILE_ERROR_MEMORY);
  TrackMemory(pRole, sizeof(RoleManClass), __FILE__, __LINE__);
  m_ppRoles[nId - 1] = pRole;
  // The role receives the addresses of the money and bag of the team current now, so the right
  // team must be selected before the call. The slot is already filled, so a lookup of this id
  // during InitRole finds the new object.
  pRole->InitRole(nId, &m_nMoney[m_nTeam - 1], &m_Bags[m_nTeam - 1], bWithImages, bRemoved, bAsPet);
  return pRole;
}

// ---- Field forwards ----

bool RoleManGroupClass::NowRoleEndWalk() {
  RoleManClass* p = GetNowRoleMan();
  if (!p) return false;
  p->EndWalk();
  return true;
}

bool RoleManGroupClass::NowRoleApproachMan(ManClass* pMan) {
  RoleManClass* p = GetNowRoleMan();
  return p && p->WalkToManAndLink(pMan);
}

bool RoleManGroupClass::NowRoleEndApproachMan() {
  RoleManClass* p = GetNowRoleMan();
  if (!p) return false;
  p->EndApproachMan();
  return true;
}

bool RoleManGroupClass::NowRoleWalkToMan(ManClass* pMan) {
  RoleManClass* p = GetNowRoleMan();
  return p && p->WalkToMan(pMan);
}

bool RoleManGroupClass::NowRoleEndWalkToMan() {
  RoleManClass* p = GetNowRoleMan();
  if (!p) return false;
  p->EndWalkToMan();
  return true;
}

bool RoleManGroupClass::NowRoleMoveToMan(ManClass* pMan) {
  RoleManClass* p = GetNowRoleMan();
  return p && p->WalkToManCentre(pMan);
}

bool RoleManGroupClass::NowRoleIsWalking() {
  const RoleManClass* p = GetNowRoleMan();
  return p && p->IsWalking();
}

bool RoleManGroupClass::NowRoleSetRunMode(int n) {
  RoleManClass* p = GetNowRoleMan();
  if (!p) return false;
  p->SetRunMode(n != 0);
  return true;
}

bool RoleManGroupClass::NowRoleStartScriptWalk(const ScheduleDataStruct* pPath, int nIndex, int nGroupId) {
  RoleManClass* p = GetNowRoleMan();
  return p && p->StartScriptWalk(pPath, nIndex, nGroupId);
}

// The role's own controlled-role bit decides, not identity with GetNowRoleMan, so more than one
// member can be processed in a call.
void RoleManGroupClass::ProcessTeamMan() {
  for (int id = 1; id <= kRoleSlotCount; ++id)
    if (RoleManClass* p = GetRoleMan(id, true); p && p->IsControlledRole()) p->Process();
}

void RoleManGroupClass::RegenerateTeamMan() {
  for (int id = 1; id <= kRoleSlotCount; ++id)
    if (RoleManClass* p = GetRoleMan(id, true)) p->RegenerateHPMP();
}

// Tries members in id order and stops at the first hit. Without a controlled role pNow is null and
// excludes nobody.
bool RoleManGroupClass::FindOtherTeamManInBox(const RECT& rcBox, ManClass** ppMan) const {
  const RoleManClass* pNow = GetNowRoleMan();
  for (int id = 1; id <= kRoleSlotCount; ++id) {
    RoleManClass* p = GetRoleMan(id, true);
    if (p && p != pNow && p->IsControlledRole() &&
        p->FindManInBox(rcBox.left, rcBox.top, rcBox.right, rcBox.bottom, ppMan))
      return true;
  }
  return false;
}

// Goes through the slots directly, so roles outside the team are prepared too. Only the role that
// GetNowRoleMan gives takes the controlled-role path.
void RoleManGroupClass::PrepareRolesForNewMap() {
  const RoleManClass* pNow = GetNowRoleMan();
  const int nFlagBase = g_pDefaultData ? g_pDefaultData->GetDefaultData(kNewMapFlagBaseDatum) : 0;
  for (int i = 0; i < kRoleSlotCount; ++i) {
    RoleManClass* p = m_ppRoles[i];
    if (!p) continue;
    if (p != pNow) {
      p->DropFieldStateOnNewMap();
      p->CancelWalkBack();
    } else {
      p->ResetControlledRoleOnNewMap();
    }
    // Slot i clears flag base + i: with a base of 500, role id 3 (slot 2) clears 502. Empty slots
    // were skipped above, so their flags stay as they are.
    if (i < kNewMapFlagRoles && g_pGameEvent) g_pGameEvent->ClearEventFlag(nFlagBase + i);
  }
  if (g_pGameEvent) g_pGameEvent->ClearEventFlag(kNewMapStoryFlag);
}
