/*
 * Builds the roster one fight is fought from: area and formation records become enemy entries, and
 * the group's fighting members become player entries. ClearFightData has to come first, because
 * both SetEnemyData and SetPlayerData append at nCount without resetting it. The two sides differ
 * in ownership: enemy entries point into role data copies held by this object, while players and
 * the pet point at the role objects' own data, so what a battle writes there stays with the role.
 * The third-team array is shared by fighters of both sides: SetEnemyData fills entry 2,
 * SetPlayerData entries 1 and 5 to 9, and JoinPet entry 3. An unusable formation ends the program
 * through ExitGameReport; other missing data mostly leads to an early return.
 */
#include "game/battle/fight_man_data.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/core/zero_pages.h"
#include "game/battle/fight_area_data.h"
#include "game/data/man_data.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"

namespace {

constexpr char kFightManSource[] = ".\\Src\\7RFightMan";
// The party stands on formation positions 1..9.
constexpr std::int32_t kPartyFormationPositions = 9;

// The records are megabytes of which a battle uses a few pages: their whole pages are dropped
// rather than written, so that only what the battle writes becomes resident.
template <class T>
void ZeroBlock(T& block) {
  // The block is cleared as raw bytes and no constructor or destructor runs, so a member with
  // behaviour of its own may not be added to these records.
  static_assert(std::is_trivially_copyable_v<std::remove_all_extents_t<T>>);
  ZeroPages(static_cast<void*>(&block), sizeof block);
}

// A fresh role of man id from the character tables (without money or bag).
void SetupFromTables(ManInfoStruct* pInfo, RoleDataStruct* pRole, int nManId) {
  // The id is written before the table lookup, so without a table object the identity is still set
  // while the role data stays as it was.
  pInfo->ManID = nManId;
  if (g_pManDataClass) g_pManDataClass->SetupRoleData({pInfo, pRole, nullptr, nullptr});
}

// Base and current value get the same number, so the role starts without any modifier on its
// attributes.
void CopyAttributes(RoleDataStruct* pRole, const UpLevelDataStruct& row) {
  for (int i = 0; i < kRoleAttributes; ++i) pRole->nBaseAttr[i] = pRole->nAttr[i] = row.nAttr[i];
}

}  // namespace

// The 15 delayed-action records are constructed with the members.
FightManDataClass::FightManDataClass() { ClearFightData(); }

// The memory comes from a page block, not the global heap operator, so it must be paired with the
// class's own delete below, which hands it to std::free.
void* FightManDataClass::operator new(std::size_t nBytes) {
  void* p = AllocatePageBlock(nBytes);
  if (!p) throw std::bad_alloc();
  return p;
}

void FightManDataClass::operator delete(void* p) noexcept { std::free(p); }

// Zeroing the teams also sets nCount back to 0, which the setup methods rely on to start at entry
// 1.
void FightManDataClass::ClearFightData() {
  ZeroBlock(m_PlayerTeam);
  ZeroBlock(m_EnemyTeam);
  ZeroBlock(m_ExtraTeam);
  ZeroBlock(m_pPlayerMen);
  ZeroBlock(m_pExtraMen);
  ZeroBlock(m_EnemyInfo);
  ZeroBlock(m_EnemyRoleData);
  ZeroBlock(m_ExtraInfo);
  ZeroBlock(m_ExtraRoleData);
  ZeroBlock(m_SpecialInfo);
  ZeroBlock(m_SpecialRoleData);
  // Slots are reset field by field, with the action record going through its own clearing function
  // instead of being zeroed as bytes.
  for (FightActionSlot& slot : m_ActionSlots) {
    slot.bInUse = slot.nTurns = slot.nPercent = 0;
    ClearCombatProgressData(&slot.Data);
  }
}

// Numbers are 1-based: area 1 is the first record of the table. Before a map is chosen both
// pointers are null and the answer is null for any n.
const AreaRecordStruct* FightManDataClass::AreaOfMap(int n) const {
  if (!m_pMapRecord || !m_pAreaTable || n < 1 || n > m_pMapRecord->nAreaCount) return nullptr;
  return m_pAreaTable + (n - 1);
}

// With the words {12, 7, 0, 0} the count is 2 and the draw picks index 0 or 1, so 12 or 7. Without
// a positive word the result is 0.
int FightManDataClass::SelectEnemyArray(const AreaRecordStruct& area) {
  int count = 0;
  for (std::int32_t id : area.nArrayIds)
    if (id > 0) ++count;
  // The draw indexes the words in order: the positive ids must come first.
  return count ? area.nArrayIds[GetRandom(count)] : 0;
}

int FightManDataClass::SetEnemyData(RoleManGroupClass*, int nArea, int nInitiative) {
  // These returns come before anything is written, so a refused call leaves the roster and the
  // current area unchanged.
  if (!m_nBattleScene || !m_nNowMap || !m_pAreaTable) return 0;
  // An area number outside the map's areas would read past them.
  const AreaRecordStruct* r = AreaOfMap(nArea);
  if (!r) return 0;
  m_nNowArea = nArea;
  m_nAreaKind = r->nKind;
  m_nBattleMusic = r->nMusic;
  // An area without a scene of its own keeps the scene already set.
  if (r->nBattleScene > 0) m_nBattleScene = r->nBattleScene;

  EnemyTeamStruct& team = m_EnemyTeam;
  team.nEndValue = r->nEndParams[0];
  team.nLoseFlag = r->nEndParams[1];
  team.nWinFlag = r->nEndParams[2];
  team.nWinClearFlag = r->nEndParams[3];
  team.nTalkScript = r->nTalkNumber;
  team.nInitiative = nInitiative;
  team.nEndKind = r->nEndKind;

  const int arrayId = SelectEnemyArray(*r);
  const ArrayRecordStruct* f = g_pFightAreaDataClass ? g_pFightAreaDataClass->GetArrayRecord(arrayId, 0) : nullptr;
  if (!f) ExitGameReport(kFightManSource, 207, "ArrayData Error", 0);
  team.nFormationID = arrayId;

  // Entry s gets its storage before its slot is tested. Since nCount never exceeds s, the entry
  // being filled already has its pointers: if slot 1 is skipped, slot 2 fills entry index 1, whose
  // storage was attached in the round before.
  for (int s = 0; s < kArraySlotCount && team.nCount < kFightMaxEnemies; ++s) {
    team.Man[s].pManInfo = &m_EnemyInfo[s];
    team.Man[s].pRoleData = &m_EnemyRoleData[s];
    const ArraySlotStruct& slot = f->Slots[s];
    const int e = slot.nMember;
    // The member index names one of the area's six enemy id words.
    if (slot.nSlot < 1 || e < 1 || e > kAreaEnemyIds || r->nEnemyIds[e - 1] < 1) continue;
    team.nPosition[team.nCount] = slot.nSlot;
    team.Man[team.nCount].pManInfo->ManID = r->nEnemyIds[e - 1];
    ++team.nCount;
  }
  // The result is held back so that the special combatant is set up even when an enemy's record is
  // missing.
  const int result = InitEnemyMembers();
  InitEnemySpecial();
  return result;
}

// Stops at the first enemy that cannot be filled; the entries after it then have neither side nor
// fight data.
int FightManDataClass::InitEnemyMembers() {
  for (int k = 0; k < m_EnemyTeam.nCount; ++k) {
    m_EnemyTeam.Man[k].nTeamSide = kFightSideEnemy;
    if (!g_pFightAreaDataClass || !g_pFightAreaDataClass->SetEnemyFightData(&m_EnemyTeam, k)) return 0;
  }
  return 1;
}

// This combatant lives in the third-team array (index 1) but carries the enemy side in nTeamSide,
// so array and side must not be taken for the same thing.
void FightManDataClass::InitEnemySpecial() {
  ExtraManStruct& e = m_ExtraTeam[1];
  e.bPresent = 1;
  e.nSlot = 2;
  e.nKind = 0;
  SetupFromTables(&m_SpecialInfo, &m_SpecialRoleData, kFightSpecialManId);
  e.Man.pManInfo = &m_SpecialInfo;
  e.Man.pRoleData = &m_SpecialRoleData;
  e.Man.nTeamSide = kFightSideEnemy;
}

void FightManDataClass::SetPlayerData(RoleManGroupClass* pGroup, int nInitiative) {
  if (!pGroup) return;
  PlayerTeamStruct& team = m_PlayerTeam;
  team.pItemBag = pGroup->GetPlayerGroupItem();
  team.pMoney = &pGroup->GetPlayerMoney();
  team.nInitiative = nInitiative;
  // The group counts formations from 0 and the battle from 1: index 0 becomes formation 1.
  team.nFormationID = pGroup->GetNowArrayIndex() + 1;
  team.nFormationLevel = pGroup->GetNowArrayLevel();
  const FormationTable& placement = pGroup->GetPlayerGroupArrayData();
  // The range test must come before the placement table is indexed with nFormationID - 1 below.
  if (team.nFormationID < 1 || team.nFormationID > kFormationCount || !g_pFightAreaDataClass ||
      !g_pFightAreaDataClass->GetArrayRecord(team.nFormationID, team.nFormationLevel))
    ExitGameReport(kFightManSource, 256, "ArrayData Error", 0);

  RoleManClass** ppRoles = pGroup->GetRoleManArray();
  for (int id = 1; id <= kRoleSlotCount && team.nCount < kFightMaxPlayers; ++id) {
    RoleManClass* pRole = ppRoles ? ppRoles[id - 1] : nullptr;
    if (!pRole || !pRole->IsFightMember() || !pRole->CheckInTeam(0)) continue;
    // A fighter without a position 1..9 in this formation sits the battle out (a formation may
    // offer fewer positions than the party has fighters); the next fighter overwrites its men
    // pointer.
    m_pPlayerMen[team.nCount] = pRole;
    // Rows are formations and columns role ids, both shifted by one: role 3 in formation 2 reads
    // placement[1][2].
    const std::int32_t p = placement[team.nFormationID - 1][id - 1];
    if (p < 1 || p > kPartyFormationPositions) continue;
    FightManStruct& man = team.Man[team.nCount];
    team.nPosition[team.nCount] = p;
    man.pRoleData = pRole->GetRoleData();
    man.pManInfo = pRole->GetManInfo();
    man.nTeamSide = kFightSidePlayer;
    ++team.nCount;
  }
  // Has to follow the loop, since the third team takes its level from player entry 1.
  InitExtraTeam();
}

void FightManDataClass::InitExtraTeam() {
  SetupFromTables(&m_ExtraInfo[0], &m_ExtraRoleData[0], kFightExtraManId);
  // A party without fighters has no level to take.
  const RoleDataStruct* pLead = m_PlayerTeam.nCount > 0 ? m_PlayerTeam.Man[0].pRoleData : nullptr;
  if (!pLead || !g_pManDataClass) return;
  const UpLevelDataStruct* u = g_pManDataClass->GetUpLevelData(kFightExtraManId, pLead->nLevel);
  if (!u) return;
  // Copied by value, so the SetupFromTables calls in the loop cannot affect the row while it is
  // still being used.
  const UpLevelDataStruct row = *u;
  // Index 1 is the enemy-side special and index 2 the pet, so both are left out. Index 0 was
  // already set up above and only needs its attributes.
  for (int i : {0, 4, 5, 6, 7, 8}) {
    if (i != 0) SetupFromTables(&m_ExtraInfo[i], &m_ExtraRoleData[i], kFightExtraManId);
    CopyAttributes(&m_ExtraRoleData[i], row);
    ExtraManStruct& e = m_ExtraTeam[i];
    e.bPresent = 1;
    e.nSlot = 1;
    e.nKind = 0;
    e.Man.pManInfo = &m_ExtraInfo[i];
    e.Man.pRoleData = &m_ExtraRoleData[i];
    e.Man.nTeamSide = kFightSidePlayer;
  }
}

int FightManDataClass::JoinPet(int nPetRoleId) {
  RoleManGroupClass* pGroup = g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleManGroup() : nullptr;
  RoleManClass* pPet = pGroup ? pGroup->GetRoleManPtr(nPetRoleId) : nullptr;
  if (!pPet || !pPet->CheckInTeam(2)) return 0;
  ExtraManStruct& e = m_ExtraTeam[kFightPetEntry - 1];
  e.bPresent = 1;
  e.nKind = 1;
  e.nSlot = kFightPetEntry;
  FightManStruct& man = e.Man;
  // Wipes what an earlier pet left behind, from word 2 on; the two pointers before it are assigned
  // right after.
  std::memset(reinterpret_cast<BYTE*>(&man) + offsetof(FightManStruct, nCharacter), 0,
              sizeof man - offsetof(FightManStruct, nCharacter));
  man.pManInfo = pPet->GetManInfo();
  man.pRoleData = pPet->GetRoleData();
  // Must follow the wipe: 0 would read as an action number, while -1 means no action has reached
  // the pet yet.
  man.nSequence = -1;
  man.nTeamSide = kFightSidePlayer;
  man.nGauge = kFightGaugeFull;
  RoleDataStruct& data = *pPet->GetRoleData();
  data.nMP = data.nMaxMP;
  data.nHP = data.nMaxHP;
  m_pExtraMen[kFightPetEntry - 1] = pPet;
  return 1;
}

// Only the presence flag and slot are cleared. The data pointers and the role pointer stay, so
// readers have to test bPresent first.
void FightManDataClass::RemovePet() {
  m_ExtraTeam[kFightPetEntry - 1].bPresent = 0;
  m_ExtraTeam[kFightPetEntry - 1].nSlot = 0;
}

int FightManDataClass::GetAreaLevel() const {
  const AreaRecordStruct* r = AreaOfMap(m_nNowArea);
  return r ? r->nAreaLevel : 0;
}

// Takes a 1-based entry, unlike GetExtraMan, which takes a 0-based index. The bound is the array
// size and not nCount, so a fighter left without a position can still be returned for entry nCount
// + 1.
RoleManClass* FightManDataClass::GetPlayerMan(int n) const {
  return n >= 1 && n <= kFightTeamEntries ? m_pPlayerMen[n - 1] : nullptr;
}

RoleManClass* FightManDataClass::GetExtraMan(int i) const {
  return i >= 0 && i < kFightExtraEntries ? m_pExtraMen[i] : nullptr;
}

void FightManDataClass::SetExtraMan(int i, RoleManClass* pRole) {
  if (i >= 0 && i < kFightExtraEntries) m_pExtraMen[i] = pRole;
}

// Sides 0 and 1 answer only for filled entries, whereas the third team answers for its whole
// array, with 0 for an entry that was never given a slot.
int FightManDataClass::GetFormationSlot(int nSide, int n) const {
  switch (nSide) {
    case kFightSidePlayer: return n >= 1 && n <= m_PlayerTeam.nCount ? m_PlayerTeam.nPosition[n - 1] : 0;
    case kFightSideEnemy: return n >= 1 && n <= m_EnemyTeam.nCount ? m_EnemyTeam.nPosition[n - 1] : 0;
    case kFightSideExtra: return n >= 1 && n <= kFightExtraEntries ? m_ExtraTeam[n - 1].nSlot : 0;
    default: return 0;
  }
}
