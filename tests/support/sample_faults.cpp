#include "tests/support/sample_faults.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "game/battle/fight_area_tables.h"
#include "game/data/item_class.h"

namespace wq7::test {
namespace {

// Both tables start with a 40-byte ID text.
constexpr std::size_t kIdBytes = 40;

bool ReadAll(const std::filesystem::path& file, std::string* pBytes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  pBytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool WriteAll(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

std::int32_t WordAt(const std::string& bytes, std::size_t at) {
  std::int32_t v = 0;
  std::memcpy(&v, bytes.data() + at, sizeof v);
  return v;
}

void SetWordAt(std::string& bytes, std::size_t at, std::int32_t v) { std::memcpy(bytes.data() + at, &v, sizeof v); }

// Item table: ID, count, then the records of items 1..count.
bool RaiseItemPrice(const std::filesystem::path& file, int nItem) {
  std::string bytes;
  if (!ReadAll(file, &bytes) || bytes.size() < kIdBytes + 4) return false;
  const std::int32_t count = WordAt(bytes, kIdBytes);
  if (nItem < 1 || nItem > count) return false;
  const std::size_t record = kIdBytes + 4 + static_cast<std::size_t>(nItem - 1) * sizeof(ItemDataStruct);
  const std::size_t at = record + offsetof(ItemDataStruct, nPrice);
  if (record + sizeof(ItemDataStruct) > bytes.size()) return false;
  const std::int64_t price = WordAt(bytes, at);
  SetWordAt(bytes, at, static_cast<std::int32_t>((price * 101 + 99) / 100));
  return WriteAll(file, bytes);
}

// Enemy default table: ID, the kind, attack and enemy counts, then kinds, the kinds' attack
// index (two words each), attacks and enemies.
bool RaiseEnemyHp(const std::filesystem::path& file, int nEnemy) {
  std::string bytes;
  if (!ReadAll(file, &bytes) || bytes.size() < kIdBytes + 12) return false;
  const std::int32_t kinds = WordAt(bytes, kIdBytes), metiers = WordAt(bytes, kIdBytes + 4),
                     enemies = WordAt(bytes, kIdBytes + 8);
  if (kinds < 0 || metiers < 0 || nEnemy < 1 || nEnemy > enemies) return false;
  const std::size_t first = kIdBytes + 12 + static_cast<std::size_t>(kinds) * (sizeof(KindRecordStruct) + 8) +
                            static_cast<std::size_t>(metiers) * sizeof(MetierRecordStruct);
  const std::size_t record = first + static_cast<std::size_t>(nEnemy - 1) * sizeof(EnemyFightRecordStruct);
  if (record + sizeof(EnemyFightRecordStruct) > bytes.size()) return false;
  const std::size_t at = record + offsetof(EnemyFightRecordStruct, nHP);
  SetWordAt(bytes, at, WordAt(bytes, at) + 1);
  return WriteAll(file, bytes);
}

}  // namespace

bool MakeSmithyWeaponDearer(const std::filesystem::path& sampleDir) {
  return RaiseItemPrice(sampleDir / "Data" / "Item.dat", kSampleSmithyWeapon);
}

bool GiveBossOneMoreHp(const std::filesystem::path& sampleDir) {
  bool ok = true;
  for (const char* edition : {"", "ZV"})
    ok = RaiseEnemyHp(sampleDir / edition / "Data" / "Kindle.dat", kSampleBossEnemy) && ok;
  return ok;
}

}  // namespace wq7::test
