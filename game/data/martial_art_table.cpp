/*
 * Loads the skill, status and help files as blocks and answers lookups with pointers into them, so
 * what it hands out is good only until the next reload or destruction. Each loader reads the
 * counts, checks that the sections fit the file, and only then lets the lookups use them. The
 * martial-art file is read twice: one block stays as loaded, the other lends out writable level
 * records at the same offsets. Level lookups go through LevelRecord, which relies on the index
 * check made at load. Destruction and reload share ReleaseTables, which clears pointers and counts
 * together.
 */
#include "game/data/martial_art_table.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "game/core/all_design_file.h"
#include "game/core/game_state.h"
#include "game/data/data_table.h"

MartialArtTableClass* g_pMartialArtTableClass = nullptr;

namespace {

// The martial-art table's header words after the ID text, in file order.
enum MartialArtCount { kAbilities, kAbilityLevels, kMartialArts, kMartialArtLevels, kLearnRules, kMasters, kText4, kText5, kCountWords };
// The enum's last name counts the names before it, 8, so the sections start at 40 + 4 * 8. A new
// count word moves this offset and the loop that reads the words together.
constexpr DWORD kMartialArtSectionsAt = 40 + 4 * kCountWords;  // 72
// Three 4-byte counts follow the first 40 bytes: 40 + 4 * 3.
constexpr DWORD kHelpTablesAt = 52;

// The edition number is the index, so the order of the entries matters.
constexpr ItemImageDescStruct kBigIcons[2] = {
    MakeItemImageDesc(1, "JXMartialArtIcon", "MergeImage\\MartialArtIcon.IMG", 1, 10),
    MakeItemImageDesc(1, "JXMartialArtIcon", "ZV\\MergeImage\\MartialArtIcon.IMG", 1, 10),
};
constexpr ItemImageDescStruct kSmallIcons =
    MakeItemImageDesc(1, "JXMartialArtSmallIcon", "MergeImage\\MartialArtSmallIcon.IMG", 1, 11);

// 1 when every index entry's levels lie among the level records.
bool IndexFits(const MartialArtIndexStruct* index, int count, int records) {
  // The sum is taken in 64 bits, since two large 32-bit words could wrap and pass. An entry with
  // nFirst 5 and nLevelCount 3 uses records 5..7 and needs at least 8 records; an entry without
  // levels passes too.
  for (int i = 0; i < count; ++i)
    if (index[i].nFirst < 0 || index[i].nLevelCount < 0 ||
        static_cast<std::int64_t>(index[i].nFirst) + index[i].nLevelCount > records)
      return false;
  return true;
}

// The record of a skill at a level, or null outside 1..count and 1..level count.
template <typename Record>
Record* LevelRecord(Record* records, const MartialArtIndexStruct* index, int count, int id, int level) {
  if (!records || id < 1 || id > count) return nullptr;
  const MartialArtIndexStruct& entry = index[id - 1];
  if (level < 1 || level > entry.nLevelCount) return nullptr;
  // The result is not compared with the record total here, because IndexFits has done so for every
  // entry at load. With nFirst 10, level 3 is record 12.
  return records + (entry.nFirst + level - 1);
}


// The level is stored as given, even 0 or below. Without points the entry is still marked learned,
// but keeps the points it had.
void Grant(SkillEntryStruct* entry, int level, const std::int32_t* points) {
  if (!entry) return;
  entry->nLearned = 1;
  entry->nLevel = level;
  if (points) entry->nPoints = TenTimes(*points);
}

const char** AllocateTexts(std::int64_t count, const char* fileName) {
  // At least one slot is requested, so a file without texts does not ask for zero bytes and a null
  // result means the allocation failed.
  auto** texts = static_cast<const char**>(AllocateMemory(static_cast<std::size_t>(std::max<std::int64_t>(count, 1)),
                                                          sizeof(const char*), __FILE__, __LINE__));
  if (!texts) ExitGameReport(__FILE__, __LINE__, fileName, FILE_ERROR_MEMORY);
  return texts;
}

// Offset tables stored one after another from dwAt, their text addresses one after another in
// ppTexts.
void LayOutChain(ChainedTextTable* tables, const DWORD* counts, int n, DWORD dwAt, const char** ppTexts) {
  // With counts 2 and 3 from offset 72, the first table is at 72 with slots 0..1, the second at 80
  // with slots 2..4, and a third would start at 92 with slot 5.
  for (int i = 0; i < n; ++i) {
    tables[i] = ChainedTextTable{dwAt, counts[i], ppTexts};
    dwAt += 4 * counts[i];
    ppTexts += counts[i];
  }
}

}  // namespace

const ItemImageDescStruct* GetMartialArtIconDesc(int nEdition) {
  // Null for an unknown edition makes InitIcons leave out the big strip.
  return nEdition == 0 || nEdition == 1 ? &kBigIcons[nEdition] : nullptr;
}

const ItemImageDescStruct* GetMartialArtSmallIconDesc() { return &kSmallIcons; }

MartialArtTableClass::MartialArtTableClass() {
  // C++ runs no destructor for an object whose constructor throws, so the raw blocks and text
  // arrays must be given back here.
  try {
    InitMartialArtData();
    InitStatusData();
    InitMartialArtHelpData();
    InitIcons();
  } catch (...) {
    // Only a test's intercepted fatal report comes back here: give back what was loaded.
    Release();
    throw;
  }
}

MartialArtTableClass::~MartialArtTableClass() { Release(); }

void MartialArtTableClass::Release() {
  ReleaseTables();
  m_pIcons.reset();
  m_pSmallIcons.reset();
}

void MartialArtTableClass::ReloadTables() {
  // The old blocks go first, so names, records and rules fetched before a reload are invalid
  // afterwards and must be looked up again.
  ReleaseTables();
  InitMartialArtData();
  InitStatusData();
  InitMartialArtHelpData();
}

void MartialArtTableClass::ReleaseTables() {
  ReleaseDataTable(m_pHelpBlock);
  FreeMemory(m_ppHelpTexts);
  m_ppHelpTexts = nullptr;
  // The help and name lookups test only the count before they index their text array, so the
  // counts must fall to zero with the pointers.
  m_nAbilityHelpCount = m_nMartialArtHelpCount = 0;
  ReleaseDataTable(m_pStatusBlock);
  m_pStatus = nullptr;
  m_nStatusCount = 0;
  ReleaseDataTable(m_pBlock);
  ReleaseDataTable(m_pWorkBlock);
  // The three name arrays are slices of this one allocation; they are cleared but not freed on
  // their own.
  FreeMemory(m_ppTexts);
  m_ppTexts = m_ppAbilityNames = m_ppMartialArtNames = m_ppMasterNames = nullptr;
  m_pAbilityIndex = m_pMartialArtIndex = nullptr;
  m_pAbilityLevels = nullptr;
  m_pMartialArtLevels = nullptr;
  m_pWorkLevels = nullptr;
  m_pLearnRules = nullptr;
  m_nAbilityCount = m_nAbilityLevelCount = m_nMartialArtCount = m_nMartialArtLevelCount = 0;
  m_nLearnCount = m_nMasterCount = 0;
}

void MartialArtTableClass::InitMartialArtData() {
  const char* name = MartialArtTableFileName;
  DWORD size = 0;
  m_pBlock = LoadDataTable(name, MartialArtTableFileIdStr, "InitMartialArtData", &size);
  DWORD workSize = 0;
  // A second read of the same file gives a writable block of the same layout. The sizes must
  // agree, because offsets checked against the first block are applied to this one as well.
  m_pWorkBlock = LoadDataTable(name, nullptr, "InitMartialArtData_TMP", &workSize);
  if (size < kMartialArtSectionsAt || workSize != size) DataTableFormatError(name, __FILE__, __LINE__);

  std::int32_t n[kCountWords];
  // Word i lies at 40 + 4 * i, so the master count (kMasters, 5) is read at byte 60.
  for (int i = 0; i < kCountWords; ++i) n[i] = ReadTableInt(m_pBlock + 40 + 4 * i);
  // More than 100 abilities would run into the combined ids of the martial arts, which start at
  // 101.
  if (n[kAbilities] > kMaxAbilityCount) ExitGame(__FILE__, __LINE__, "Ability Count error");
  if (n[kMartialArts] > kMaxMartialArtCount) ExitGame(__FILE__, __LINE__, "MartialArt Count error");
  // Negative counts must be refused before the offsets are worked out: one could place a section
  // before its predecessor and still let the end check pass.
  if (std::any_of(n, n + kCountWords, [](std::int32_t c) { return c < 0; })) DataTableFormatError(name, __FILE__, __LINE__);

  // The sections one after another; the counts are non-negative 31-bit numbers, so no sum wraps.
  const std::int64_t textCount = std::int64_t{n[kAbilities]} + n[kMartialArts] + n[kMasters] + n[kText4] + n[kText5];
  // For 2 abilities, 1 martial art, 1 master and no other texts, textCount is 4: the ability index
  // is at 72 + 16 = 88, the martial-art index at 88 + 16 = 104 and the ability levels at 104 + 8 =
  // 112.
  const std::int64_t abilityIndexAt = kMartialArtSectionsAt + 4 * textCount;
  const std::int64_t martialArtIndexAt = abilityIndexAt + 8 * std::int64_t{n[kAbilities]};
  const std::int64_t abilityLevelsAt = martialArtIndexAt + 8 * std::int64_t{n[kMartialArts]};
  const std::int64_t martialArtLevelsAt = abilityLevelsAt + std::int64_t{sizeof(AbilityLevelStruct)} * n[kAbilityLevels];
  const std::int64_t learnAt = martialArtLevelsAt + std::int64_t{sizeof(MartialArtLevelStruct)} * n[kMartialArtLevels];
  const std::int64_t stringsAt = learnAt + std::int64_t{sizeof(MartialArtLearnStruct)} * n[kLearnRules];
  // Checking the end alone is enough, as no section starts before the previous one ends.
  if (stringsAt > size) DataTableFormatError(name, __FILE__, __LINE__);

  m_nAbilityCount = n[kAbilities];
  m_nAbilityLevelCount = n[kAbilityLevels];
  m_nMartialArtCount = n[kMartialArts];
  m_nMartialArtLevelCount = n[kMartialArtLevels];
  m_nLearnCount = n[kLearnRules];
  m_nMasterCount = n[kMasters];
  m_pAbilityIndex = reinterpret_cast<const MartialArtIndexStruct*>(m_pBlock + abilityIndexAt);
  m_pMartialArtIndex = reinterpret_cast<const MartialArtIndexStruct*>(m_pBlock + martialArtIndexAt);
  m_pAbilityLevels = reinterpret_cast<const AbilityLevelStruct*>(m_pBlock + abilityLevelsAt);
  m_pMartialArtLevels = reinterpret_cast<const MartialArtLevelStruct*>(m_pBlock + martialArtLevelsAt);
  // The same offset in the second block: GetMartialArtData carries a record's position over from
  // one block to the other.
  m_pWorkLevels = reinterpret_cast<MartialArtLevelStruct*>(m_pWorkBlock + martialArtLevelsAt);
  m_pLearnRules = reinterpret_cast<const MartialArtLearnStruct*>(m_pBlock + learnAt);
  if (!IndexFits(m_pAbilityIndex, m_nAbilityCount, m_nAbilityLevelCount) ||
      !IndexFits(m_pMartialArtIndex, m_nMartialArtCount, m_nMartialArtLevelCount))
    DataTableFormatError(name, __FILE__, __LINE__);

  m_ppTexts = AllocateTexts(textCount, name);
  const DWORD counts[5] = {static_cast<DWORD>(n[kAbilities]), static_cast<DWORD>(n[kMartialArts]),
                           static_cast<DWORD>(n[kMasters]), static_cast<DWORD>(n[kText4]), static_cast<DWORD>(n[kText5])};
  ChainedTextTable tables[5];
  LayOutChain(tables, counts, 5, kMartialArtSectionsAt, m_ppTexts);
  // The slices stay usable after the local tables are gone, since they point into m_ppTexts.
  m_ppAbilityNames = tables[0].ppTexts;
  m_ppMartialArtNames = tables[1].ppTexts;
  m_ppMasterNames = tables[2].ppTexts;
  if (!ResolveChainedTextTables(m_pBlock, size, tables, 5, static_cast<DWORD>(stringsAt)))
    DataTableFormatError(name, __FILE__, __LINE__);
}

void MartialArtTableClass::InitStatusData() {
  DWORD size = 0;
  m_pStatusBlock = LoadDataTable(StatusDataTableFileName, StatusDataTableFileIdStr, "InitStatusData", &size);
  const std::int32_t count = ReadTableInt(m_pStatusBlock + kDataTableCountOffset);
  if (!DataTableSpanFits(size, kDataTableDataOffset, count, sizeof(StatusDataStruct)))
    DataTableFormatError(StatusDataTableFileName, __FILE__, __LINE__);
  // Set only after the span check, so GetStatusData needs to test no more than the id.
  m_nStatusCount = count;
  m_pStatus = reinterpret_cast<StatusDataStruct*>(m_pStatusBlock + kDataTableDataOffset);
}

void MartialArtTableClass::InitMartialArtHelpData() {
  const char* name = MartialArtHelpFileName;
  DWORD size = 0;
  m_pHelpBlock = LoadDataTable(name, MartialArtHelpFileIdStr, "InitMartialArtHelpData()", &size);
  if (size < kHelpTablesAt) DataTableFormatError(name, __FILE__, __LINE__);
  std::int32_t n[3];
  for (int i = 0; i < 3; ++i) n[i] = ReadTableInt(m_pHelpBlock + 40 + 4 * i);
  // Added in 64 bits, as three large counts could wrap in 32 and yield a total that seems to fit.
  const std::int64_t total = std::int64_t{n[0]} + n[1] + n[2];
  if (n[0] < 0 || n[1] < 0 || n[2] < 0 || !DataTableSpanFits(size, kHelpTablesAt, total, 4))
    DataTableFormatError(name, __FILE__, __LINE__);
  m_ppHelpTexts = AllocateTexts(total, name);
  const DWORD counts[3] = {static_cast<DWORD>(n[0]), static_cast<DWORD>(n[1]), static_cast<DWORD>(n[2])};
  ChainedTextTable tables[3];
  LayOutChain(tables, counts, 3, kHelpTablesAt, m_ppHelpTexts);
  // The last argument is the first byte after the offset tables: with counts 100, 300 and 5 it is
  // 52 + 4 * 405 = 1672.
  if (!ResolveChainedTextTables(m_pHelpBlock, size, tables, 3, static_cast<DWORD>(kHelpTablesAt + 4 * total)))
    DataTableFormatError(name, __FILE__, __LINE__);
  m_nAbilityHelpCount = n[0];
  m_nMartialArtHelpCount = n[1];
}

void MartialArtTableClass::InitIcons() {
  if (const ItemImageDescStruct* desc = GetMartialArtIconDesc(g_GameState.Edition)) {
    // The nothrow form returns null when memory runs out, so the failure reaches ExitGame with its
    // own message.
    m_pIcons.reset(new (std::nothrow) ItemImageClass(desc));
    if (!m_pIcons) ExitGame(__FILE__, __LINE__, "Init MartialArtIcon error");
  }
  m_pSmallIcons.reset(new (std::nothrow) ItemImageClass(GetMartialArtSmallIconDesc()));
  if (!m_pSmallIcons) ExitGame(__FILE__, __LINE__, "Init SmallMartialArtIcon error");
}

const char* MartialArtTableClass::GetAbilityName(int id) const {
  return id >= 1 && id <= m_nAbilityCount ? m_ppAbilityNames[id - 1] : nullptr;
}

const char* MartialArtTableClass::GetMartialArtName(int id) const {
  return id >= 1 && id <= m_nMartialArtCount ? m_ppMartialArtNames[id - 1] : nullptr;
}

const char* MartialArtTableClass::GetMasterName(int nIndex) const {
  return nIndex >= 0 && nIndex < m_nMasterCount ? m_ppMasterNames[nIndex] : nullptr;
}

const char* MartialArtTableClass::GetAbilityHelp(int id) const {
  return id >= 1 && id <= m_nAbilityHelpCount ? m_ppHelpTexts[id - 1] : nullptr;
}

const char* MartialArtTableClass::GetMartialArtHelp(int id) const {
  // Martial-art help follows ability help in the shared array: with 100 ability texts, id 5 is
  // slot 104.
  return id >= 1 && id <= m_nMartialArtHelpCount ? m_ppHelpTexts[m_nAbilityHelpCount + id - 1] : nullptr;
}

const MartialArtIndexStruct* MartialArtTableClass::GetAbilityIndex(int id) const {
  return m_pAbilityIndex && id >= 1 && id <= m_nAbilityCount ? m_pAbilityIndex + (id - 1) : nullptr;
}

const MartialArtIndexStruct* MartialArtTableClass::GetMartialArtIndex(int id) const {
  return m_pMartialArtIndex && id >= 1 && id <= m_nMartialArtCount ? m_pMartialArtIndex + (id - 1) : nullptr;
}

const AbilityLevelStruct* MartialArtTableClass::GetAbilityData(int id, int nLevel) const {
  return LevelRecord(m_pAbilityLevels, m_pAbilityIndex, m_nAbilityCount, id, nLevel);
}

MartialArtLevelStruct* MartialArtTableClass::GetMartialArtData(int id, int nLevel) {
  const MartialArtLevelStruct* stored = LevelRecord(m_pMartialArtLevels, m_pMartialArtIndex, m_nMartialArtCount, id, nLevel);
  if (!stored) return nullptr;
  // Each record has its own copy at the same position. Two callers asking for the same skill and
  // level share it, so the second request wipes out what the first caller changed; other levels
  // are untouched.
  MartialArtLevelStruct* copy = m_pWorkLevels + (stored - m_pMartialArtLevels);
  std::memcpy(copy, stored, sizeof *copy);
  return copy;
}

const MartialArtLearnStruct* MartialArtTableClass::GetLearnRules(int* pnCount) const {
  // After loading, the pointer is not null even when there are no rules, so callers must go by the
  // count.
  if (pnCount) *pnCount = m_nLearnCount;
  return m_pLearnRules;
}

StatusDataStruct* MartialArtTableClass::GetStatusData(int id) {
  return m_pStatus && id >= 1 && id <= m_nStatusCount ? m_pStatus + (id - 1) : nullptr;
}

DWORD MartialArtTableClass::TestMartialArtFlag(int id, int nLevel, DWORD dwMask) const {
  // Reads the stored record directly, because GetMartialArtData would overwrite a working copy
  // that a caller may still be using. The answer is the masked bits, not 0 or 1: flags 12 with
  // mask 6 give 4.
  const MartialArtLevelStruct* record = LevelRecord(m_pMartialArtLevels, m_pMartialArtIndex, m_nMartialArtCount, id, nLevel);
  return record ? static_cast<DWORD>(record->nFlags) & dwMask : 0;
}

void MartialArtTableClass::GrantSkill(SkillEntryStruct* pAbilities, SkillEntryStruct* pMartialArts,
                                      const SkillGrantStruct& grant) const {
  const int id = grant.nSkillId;
  const int level = grant.nLevel;
  // The ranges are the fixed limits, not the loaded counts, so a skill the table lacks is still
  // marked learned, with its points left alone.
  if (id >= 1 && id <= kMaxAbilityCount) {
    const AbilityLevelStruct* record = level >= 1 ? GetAbilityData(id, level) : nullptr;
    Grant(pAbilities ? pAbilities + (id - 1) : nullptr, level, record ? &record->nPoints : nullptr);
  } else if (id >= kFirstMartialArtSkillId && id <= kLastMartialArtSkillId) {
    // Combined id 101 becomes art 1 and entry 0 of the list; 400 becomes art 300 and entry 299.
    const int art = id - (kFirstMartialArtSkillId - 1);
    const MartialArtLevelStruct* record =
        level >= 1 ? LevelRecord(m_pMartialArtLevels, m_pMartialArtIndex, m_nMartialArtCount, art, level) : nullptr;
    Grant(pMartialArts ? pMartialArts + (art - 1) : nullptr, level, record ? &record->nPoints : nullptr);
  }
}

void MartialArtTableClass::InitIconSlot(int n) {
  if (m_pIcons) m_pIcons->InitItemImageSlot(n);
}

void MartialArtTableClass::InitSmallIconSlot(int n) {
  if (m_pSmallIcons) m_pSmallIcons->InitItemImageSlot(n);
}

void MartialArtTableClass::ReleaseIconSlot() {
  if (m_pIcons) m_pIcons->FreeItemImage();
}

void MartialArtTableClass::GetIconSize(int* pnWidth, int* pnHeight) const {
  // Without the big strip the caller's width and height stay as they were, so they should be set
  // beforehand.
  if (m_pIcons) m_pIcons->GetItemImageSize(pnWidth, pnHeight);
}

BYTE* MartialArtTableClass::GetMartialArtIconBits(int id, int nSlot) {
  // Martial-art icons come after those of the abilities: with 100 abilities, art 1 is icon 101.
  return GetIconBits(m_nAbilityCount + id, nSlot);
}

BYTE* MartialArtTableClass::GetIconBits(int nIcon, int nSlot) {
  return m_pIcons ? m_pIcons->GetItemImageBits(nIcon, nSlot) : nullptr;
}
