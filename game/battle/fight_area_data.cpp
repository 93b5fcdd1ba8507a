/*
 * Keeps four table files in memory as whole blocks and answers lookups with addresses into them. A
 * loader reads a file, has its parse core check it and fill a view, and stores block and view as a
 * pair, so an address handed out by a lookup dies when its table is released or loaded again.
 * Lookups count from 1 and answer null when the view is empty, which makes them usable between a
 * release and the next load. SetEnemyFightData combines these tables with the item table, the
 * martial art table and the difficulty to fill one enemy entry of a team.
 */
#include "game/battle/fight_area_data.h"

#include <algorithm>
#include <cstring>

#include "game/battle/fight_man_data.h"
#include "game/core/all_design_file.h"
#include "game/core/game_state.h"
#include "game/data/data_table.h"
#include "game/data/item_class.h"
#include "game/data/martial_art_table.h"

FightAreaDataClass* g_pFightAreaDataClass = nullptr;

namespace {

// Loads a table and parses it with its core; a refusal frees it and ends the program with
// the format report naming the file.
template <class View>
BYTE* LoadFightTable(const char* pszFile, const char* pszIdStr, const char* pszMissingMsg, View* pView,
                     FightTableError (*parse)(const BYTE*, DWORD, View*)) {
  // The parse core fills the view with addresses into this block, so the caller must store the
  // block and keep it for as long as the view is in use.
  DWORD dwSize = 0;
  BYTE* pBlock = LoadDataTable(pszFile, pszIdStr, pszMissingMsg, &dwSize);
  if (parse(pBlock, dwSize, pView) != FightTableError::kNone) {
    ReleaseDataTable(pBlock);
    DataTableFormatError(pszFile, __FILE__, __LINE__);
  }
  return pBlock;
}

// The product is taken in 64 bits, so a large attribute times the percentage cannot overflow
// before the division. For example 55 at -13 percent gives -715 / 100 = -7, so 48.
std::int32_t AddPercent(std::int32_t x, int nPercent) {
  // Truncating toward zero, as the integer division of the original rule.
  return static_cast<std::int32_t>(x + std::int64_t{x} * nPercent / 100);
}

}  // namespace

// The row is static, so the caller frees nothing. Null for a difficulty outside 0..2 makes
// SetEnemyFightData leave the attributes as they are.
const int* DifficultyAttributePercent(int nDifficulty) {
  static const int kPercent[3][kRoleAttributes] = {{-13, -13, 0, 0, 0}, {30, 30, 30, 30, 30}, {50, 50, 50, 50, 50}};
  return nDifficulty >= 0 && nDifficulty <= 2 ? kPercent[nDifficulty] : nullptr;
}

FightAreaDataClass::FightAreaDataClass() {
  // C++ runs no destructor for an object whose constructor throws, so the tables loaded before the
  // failing one have to be released here before the exception goes on.
  try {
    LoadArrayData();
    LoadEnemyAreaData();
    LoadCombatTalkData();
    InitEnemyDefaultData();
  } catch (...) {
    // A fatal report that returns (tests intercept it) leaves no table behind.
    ReleaseEnemyAreaData();
    ReleaseCombatTalkData();
    ReleaseEnemyDefaultData();
    throw;
  }
}

FightAreaDataClass::~FightAreaDataClass() {
  ReleaseEnemyAreaData();
  ReleaseCombatTalkData();
  ReleaseEnemyDefaultData();
}

void FightAreaDataClass::LoadArrayData() {
  ReleaseDataTable(m_pArrayFile);
  // Emptied before the load, so that a load that throws leaves a view without addresses into the
  // freed block.
  m_Array = {};
  m_pArrayFile = LoadFightTable(ArrayFileName, ArrayFileIdStr, "Init ArrayData error", &m_Array, ParseArrayTable);
}

void FightAreaDataClass::LoadEnemyAreaData(const char* pszPath) {
  ReleaseDataTable(m_pAreaFile);
  m_Area = {};
  // The area table has no missing-file text of its own: "%s file open failed".
  m_pAreaFile = LoadFightTable(pszPath ? pszPath : EnemyAreaFileName, EnemyAreaFileIdStr, nullptr, &m_Area,
                               ParseAreaTable);
}

void FightAreaDataClass::LoadCombatTalkData(const char* pszPath) {
  ReleaseDataTable(m_pTalkFile);
  m_Talk = {};
  m_pTalkFile = LoadFightTable(pszPath ? pszPath : CombatTalkFileName, CombatTalkFileIdStr, nullptr, &m_Talk,
                               ParseCombatTalkTable);
}

void FightAreaDataClass::InitEnemyDefaultData() {
  ReleaseEnemyDefaultData();
  m_pKindleFile = LoadFightTable(KindleFileName, KindleFileIdStr, "InitEnemyDefaultData", &m_Kindle, ParseKindleTable);
}

// Two tables go together here, while LoadEnemyAreaData brings back just the area table. After this
// call LoadArrayData is needed as well, or GetArrayRecord keeps answering null.
void FightAreaDataClass::ReleaseEnemyAreaData() {
  ReleaseDataTable(m_pAreaFile);
  m_Area = {};
  ReleaseDataTable(m_pArrayFile);
  m_Array = {};
}

void FightAreaDataClass::ReleaseCombatTalkData() {
  ReleaseDataTable(m_pTalkFile);
  m_Talk = {};
}

void FightAreaDataClass::ReleaseEnemyDefaultData() {
  ReleaseDataTable(m_pKindleFile);
  m_Kindle = {};
}

const ArrayRecordStruct* FightAreaDataClass::GetArrayRecord(int nArrayId, int nVariant) const {
  if (!m_Array.pIndex || nArrayId < 1 || nArrayId > m_Array.nIds) return nullptr;
  const ArrayIndexStruct& index = m_Array.pIndex[nArrayId - 1];
  // An id without records has none to clamp to.
  if (index.nCount < 1) return nullptr;
  // The parse core has checked the pair against the records, so a clamped variant stays inside the
  // table. With nFirst 10 and nCount 3, variant 2 gives record 11, variant 0 gives record 10 and
  // variant 9 gives record 12.
  const int v = std::clamp(nVariant - 1, 0, index.nCount - 1);
  return m_Array.pRecords + index.nFirst + v;
}

// On an answer of 0 the caller's scene value is left untouched. The scene pointer may be null when
// just the answer matters.
int FightAreaDataClass::GetMapBattleScene(int nMap, int* pnScene) const {
  const MapAreaRecordStruct* pMap = GetMapRecord(nMap);
  if (!pMap || pMap->nAreaCount == 0) return 0;
  if (pnScene) *pnScene = pMap->nBattleScene;
  return 1;
}

const MapAreaRecordStruct* FightAreaDataClass::GetMapRecord(int nMap) const {
  return m_Area.pMaps && nMap >= 1 && nMap <= m_Area.nMaps ? m_Area.pMaps + (nMap - 1) : nullptr;
}

const AreaRecordStruct* FightAreaDataClass::GetAreaRecord(int n) const {
  // Bounded by the records the file holds.
  return m_Area.pAreas && n >= 1 && n <= m_Area.nAreas ? m_Area.pAreas + (n - 1) : nullptr;
}

const CombatTalkRecordStruct* FightAreaDataClass::GetCombatTalkRecord(int n) const {
  return m_Talk.pTalks && n >= 1 && n <= m_Talk.nTalks ? m_Talk.pTalks + (n - 1) : nullptr;
}

const CombatTalkLineStruct* FightAreaDataClass::GetCombatTalkLine(int n) const {
  // Bounded by the lines the file holds.
  return m_Talk.pLines && n >= 1 && n <= m_Talk.nLines ? m_Talk.pLines + (n - 1) : nullptr;
}

const KindRecordStruct* FightAreaDataClass::GetKindRecord(int n) const {
  return m_Kindle.pKinds && n >= 1 && n <= m_Kindle.nKinds ? m_Kindle.pKinds + (n - 1) : nullptr;
}

// A kind without attacks still gets a non-null address, with a count of 0, so callers must go by
// the count before reading. On a null answer the count is not written.
const MetierRecordStruct* FightAreaDataClass::GetKindMetiers(int n, int* pnCount) const {
  if (!m_Kindle.pKindMetiers || n < 1 || n > m_Kindle.nKinds) return nullptr;
  const ArrayIndexStruct& index = m_Kindle.pKindMetiers[n - 1];
  if (pnCount) *pnCount = index.nCount;
  // PairFits lets a pair of count 0 through with an unchecked first index, so nFirst is used only
  // when the count is positive.
  return m_Kindle.pMetiers + (index.nCount > 0 ? index.nFirst : 0);
}

const EnemyFightRecordStruct* FightAreaDataClass::GetEnemyFightRecord(int n) const {
  return m_Kindle.pEnemies && n >= 1 && n <= m_Kindle.nEnemies ? m_Kindle.pEnemies + (n - 1) : nullptr;
}

// The index k is 0-based, unlike the lookups. The entry's identity block with its man id and its
// role data must be attached beforehand; the checks come before the first write, so an answer of 0
// leaves the entry unchanged. The order of the later steps matters: record values first, then the
// held item, then the difficulty percentages.
int FightAreaDataClass::SetEnemyFightData(EnemyTeamStruct* pTeam, int k) const {
  if (!pTeam || k < 0 || k >= kFightTeamEntries) return 0;
  FightManStruct& e = pTeam->Man[k];
  if (!e.pManInfo || !e.pRoleData) return 0;
  const EnemyFightRecordStruct* R = GetEnemyFightRecord(e.pManInfo->ManID);
  if (!R) return 0;
  ManInfoStruct& I = *e.pManInfo;
  RoleDataStruct& D = *e.pRoleData;
  EnemySpoilsStruct& S = pTeam->Spoils[k];

  std::memcpy(I.Name, R->szName, kManNameSize);
  // Ends the name even when the copied bytes hold no NUL.
  I.Name[kManNameSize - 1] = '\0';
  // Word 1 moves to word 0 before the kind overwrites it; in the other order the old value would
  // be lost.
  D.nFighterHeader[0] = D.nFighterHeader[1];
  D.nFighterHeader[1] = R->nKind;
  D.nHP = D.nMaxHP = R->nHP;
  D.nMP = D.nMaxMP = R->nMP;
  for (int i = 0; i < kRoleAttributes; ++i) D.nBaseAttr[i] = D.nAttr[i] = R->nAttr[i];
  D.nLevel = R->nLevel;
  D.nFighterHeader[2] = R->nActionKind;
  D.nFighterHeader[3] = R->nWord19;
  D.nFighterCategory = R->nCategory;

  std::memcpy(S.nDrops, R->nDrops, sizeof S.nDrops);
  S.nExperience = R->nExperience;
  // Both marks are reset with the new spoils, so marks from an earlier fill of this entry do not
  // carry over.
  S.bExperienceTaken = 0;
  S.bDropsRolled = 0;
  S.nWord13 = R->nWord16;
  S.nMoney = R->nMoney;
  S.nHeldItem = R->nHeldItem;
  S.nHeldItemValue = R->nHeldItemValue;
  std::memcpy(S.nTakeItems, R->nTakeItems, sizeof S.nTakeItems);

  // Without the martial art table the enemy simply gets no skills here, and the fill still
  // succeeds.
  if (g_pMartialArtTableClass)
    for (const SkillGrantStruct& grant : R->Skills) g_pMartialArtTableClass->GrantSkill(D.Abilities, D.MartialArts, grant);

  if (const ItemDataStruct* pItem = ItemRecord(R->nHeldItem)) {
    // The held item adds to the current values only; the maxima stay.
    D.nHP += pItem->nMaxHP;
    // Current HP and MP may now exceed their maxima: a record with 200 HP and an item worth 50
    // gives 250 of 200.
    D.nMP += pItem->nMaxMP;
    D.nAttr[0] += pItem->nPower;
    D.nAttr[1] += pItem->nIForce;
    D.nAttr[2] += pItem->nStrong;
    D.nAttr[3] += pItem->nDefend;
    D.nAttr[4] += pItem->nSpeed;
  }

  // Runs after the held item, so the item's bonus is scaled too. With 100 power, an item worth 20
  // and difficulty 1, the base value becomes 130 and the current one 120 + 36 = 156. HP and MP are
  // not scaled.
  if (const int* percent = DifficultyAttributePercent(g_GameState.Difficulty))
    for (int i = 0; i < kRoleAttributes; ++i) {
      D.nBaseAttr[i] = AddPercent(D.nBaseAttr[i], percent[i]);
      D.nAttr[i] = AddPercent(D.nAttr[i], percent[i]);
    }
  return 1;
}
