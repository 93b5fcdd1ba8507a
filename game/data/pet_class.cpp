/*
 * Loads the pet growth table and the role information texts, and raises a pet's two growth values
 * when it is fed. Both classes keep one loaded block and hand out pointers into it, so a record or
 * text is usable only while its owner keeps the block. Counts from the file are checked against
 * its size before a pointer is formed. FeedPet goes from pet kind to record, from food item to
 * group, and writes the result straight into the role data block.
 */
#include "game/data/pet_class.h"

#include <algorithm>
#include <cstring>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "game/core/all_design_file.h"
#include "game/data/data_table.h"

PetClass* g_pPetClass = nullptr;

namespace {

constexpr DWORD kPetSecondCountOffset = 44;
constexpr DWORD kPetDataOffset = 48;
constexpr int kSecondRecordSize = 24;
constexpr char kRoleInfoFileName[] = "bin\\RoleInf2.bin";
constexpr char kRoleInfoIdStr[] = "RoleInfo2";

// Pet kinds 13..20 use these records.
int PetRecordOfKind(int nKind) {
  // Indexed by kind - 13: kind 13 uses record 1 and kind 16 record 3. Other kinds give 0, an id
  // that GetPetData refuses.
  static const int kRecords[8] = {1, 6, 7, 3, 4, 2, 5, 8};
  return nKind >= 13 && nKind <= 20 ? kRecords[nKind - 13] : 0;
}

std::int32_t ReadWord(const void* p, std::size_t offset) {
  std::int32_t v;
  std::memcpy(&v, static_cast<const BYTE*>(p) + offset, sizeof v);
  return v;
}
void WriteWord(void* p, std::size_t offset, std::int32_t v) { std::memcpy(static_cast<BYTE*>(p) + offset, &v, sizeof v); }

void Grow(void* pRoleData, std::size_t valueOffset, std::size_t maxOffset, std::int32_t a, std::int32_t b) {
  const std::int64_t low = std::min(a, b);
  const std::int64_t high = std::max(a, b);
  // A random 0..high-low-1 on top of low + 1.
  const std::int64_t span = high - low;
  // Groups of 5 and 2 give low 2 and span 3, so the roll is 0..2 and the rise 3..5. Equal bounds
  // skip the roll: 4 and 4 always rise by 5.
  const std::int64_t rise = low + 1 + (span >= 1 ? GetRandom(static_cast<int>(std::min<std::int64_t>(span, INT32_MAX))) : 0);
  const std::int64_t value = ReadWord(pRoleData, valueOffset) + rise;
  const std::int64_t maximum = ReadWord(pRoleData, maxOffset);
  // The upper bound is raised to at least 0 because std::clamp needs its bounds in order; a
  // negative maximum therefore yields 0.
  WriteWord(pRoleData, valueOffset, static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, std::max<std::int64_t>(maximum, 0))));
}

}  // namespace

void PetClass::InitPetData() {
  // Lets the table be loaded again without keeping the earlier block.
  ReleasePetData();
  DWORD dwSize = 0;
  m_pBlock = LoadDataTable(PetFileName, PetFileIdStr, "InitPetData", &dwSize);
  const std::int32_t pets = ReadTableInt(m_pBlock + kDataTableCountOffset);
  // The word at 44 exists only in a file of at least 48 bytes; -1 sends a shorter one into the
  // refusal below.
  const std::int32_t second = dwSize >= kPetDataOffset ? ReadTableInt(m_pBlock + kPetSecondCountOffset) : -1;
  // The first table's span is tested first, since the second starts right behind it: with 20 pets
  // at 48 + 20 * 160 = 3248.
  if (second < 0 || !DataTableSpanFits(dwSize, kPetDataOffset, pets, sizeof(PetGrowthStruct)) ||
      !DataTableSpanFits(dwSize, kPetDataOffset + static_cast<std::int64_t>(pets) * sizeof(PetGrowthStruct), second,
                         kSecondRecordSize)) {
    ReleasePetData();
    DataTableFormatError(PetFileName, __FILE__, __LINE__);
  }
  m_nPetCount = pets;
  m_nSecondCount = second;
  m_pPets = reinterpret_cast<const PetGrowthStruct*>(m_pBlock + kPetDataOffset);
  m_pSecond = m_pBlock + kPetDataOffset + static_cast<DWORD>(pets) * sizeof(PetGrowthStruct);
}

void PetClass::ReleasePetData() {
  ReleaseDataTable(m_pBlock);
  m_pPets = nullptr;
  m_pSecond = nullptr;
  m_nPetCount = 0;
  m_nSecondCount = 0;
}

const PetGrowthStruct* PetClass::GetPetData(int id) const {
  return m_pPets && id >= 1 && id <= m_nPetCount ? m_pPets + (id - 1) : nullptr;
}

const BYTE* PetClass::GetPetData2(int id) const {
  return m_pSecond && id >= 1 && id <= m_nSecondCount ? m_pSecond + kSecondRecordSize * (id - 1) : nullptr;
}

int PetClass::FeedPet(int nPetKind, int nItemId, void* pRoleData) const {
  if (nItemId < kFirstPetFood || nItemId > kLastPetFood || !pRoleData) return 0;
  const PetGrowthStruct* record = GetPetData(PetRecordOfKind(nPetKind));
  if (!record) return 0;
  // Food 513 picks group 2, whose words 0 and 1 bound the first growth value and words 2 and 3 the
  // second.
  const std::int32_t* group = record->nGroup[nItemId - kFirstPetFood];
  Grow(pRoleData, kRoleDataPetGrowth1, kRoleDataPetGrowthMax1, group[0], group[1]);
  Grow(pRoleData, kRoleDataPetGrowth2, kRoleDataPetGrowthMax2, group[2], group[3]);
  return 1;
}

RoleInfoClass::RoleInfoClass() {
  DWORD dwSize = 0;
  m_pBlock = LoadDataTable(kRoleInfoFileName, kRoleInfoIdStr, nullptr, &dwSize);
  const std::int32_t count = ReadTableInt(m_pBlock + kDataTableCountOffset);
  bool ok = DataTableSpanFits(dwSize, kDataTableDataOffset, count, 4);
  if (ok) {
    // At least one entry is requested, so that an empty table cannot look like a failed
    // allocation.
    m_ppTexts = static_cast<const char**>(AllocateMemory(count > 0 ? count : 1, sizeof(const char*), __FILE__, __LINE__));
    if (!m_ppTexts) ExitGameReport(__FILE__, __LINE__, kRoleInfoFileName, FILE_ERROR_MEMORY);
    ok = ResolveTextTable(m_pBlock, dwSize, kDataTableDataOffset, static_cast<DWORD>(count),
                          kDataTableDataOffset + 4 * static_cast<DWORD>(count), m_ppTexts, nullptr);
  }
  if (!ok) {
    // Freed by hand because a destructor does not run for an object whose constructor throws.
    ReleaseDataTable(m_pBlock);
    FreeMemory(m_ppTexts);
    m_ppTexts = nullptr;
    DataTableFormatError(kRoleInfoFileName, __FILE__, __LINE__);
  }
  m_nCount = count;
}

RoleInfoClass::~RoleInfoClass() {
  ReleaseDataTable(m_pBlock);
  FreeMemory(m_ppTexts);
}

const char* RoleInfoClass::GetRoleInfo(int id) const {
  return m_ppTexts && id >= 1 && id <= m_nCount ? m_ppTexts[id - 1] : nullptr;
}
