/*
 * Plants small, deliberate differences in a copy of the sample data, in place. Each public
 * function picks the files and hands them to a helper that reads a file whole, finds one record or
 * text from the counts and offsets in it, changes that and writes the file back. A count, index or
 * offset that does not fit the file makes the helper return false before anything is written. The
 * edits to binary tables keep the file's length, so the offsets stored in them stay valid.
 */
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

// Copied with memcpy because a word may lie at an unaligned place in the string. There is no
// bounds check here: callers compare the offset with the size first.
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
  // Items count from 1 and the file has no record for item 0, so item 3 starts two records after
  // the count.
  const std::size_t record = kIdBytes + 4 + static_cast<std::size_t>(nItem - 1) * sizeof(ItemDataStruct);
  const std::size_t at = record + offsetof(ItemDataStruct, nPrice);
  // The whole record must lie in the file, which also covers the price read next.
  if (record + sizeof(ItemDataStruct) > bytes.size()) return false;
  const std::int64_t price = WordAt(bytes, at);
  // One percent dearer, rounded up so that even a small price changes: 250 gives 25349 / 100 =
  // 253, and 1 gives 200 / 100 = 2. A price of 0 stays 0. The product is taken in 64 bits because
  // it would pass the 32-bit range from about 21 million on.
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
  // Negative counts are refused before the casts to size_t below, which would turn them into huge
  // offsets.
  if (kinds < 0 || metiers < 0 || nEnemy < 1 || nEnemy > enemies) return false;
  // The 8 bytes added to each kind record are that kind's two index words, stored in a block of
  // their own after all the kinds.
  const std::size_t first = kIdBytes + 12 + static_cast<std::size_t>(kinds) * (sizeof(KindRecordStruct) + 8) +
                            static_cast<std::size_t>(metiers) * sizeof(MetierRecordStruct);
  const std::size_t record = first + static_cast<std::size_t>(nEnemy - 1) * sizeof(EnemyFightRecordStruct);
  if (record + sizeof(EnemyFightRecordStruct) > bytes.size()) return false;
  const std::size_t at = record + offsetof(EnemyFightRecordStruct, nHP);
  SetWordAt(bytes, at, WordAt(bytes, at) + 1);
  return WriteAll(file, bytes);
}

// Overwrites the NUL-ended text at `base` plus the offset word at `offsetAt` with a placeholder,
// where it fits in the text's own bytes.
bool PlaceholderOverText(std::string& bytes, std::size_t offsetAt, std::size_t base, const char* pszPlaceholder) {
  if (offsetAt + 4 > bytes.size()) return false;
  // The stored offset is relative to base, not to the start of the file.
  const std::size_t at = base + static_cast<std::uint32_t>(WordAt(bytes, offsetAt));
  const std::size_t end = at < bytes.size() ? bytes.find('\0', at) : std::string::npos;
  const std::size_t length = std::strlen(pszPlaceholder);
  // A placeholder exactly as long as the text still fits, since it reuses the position of the old
  // NUL.
  if (end == std::string::npos || end - at < length) return false;
  // Swaps length + 1 bytes for as many, so nothing after them moves. With a 10-byte text and a
  // 6-byte placeholder, bytes 0 to 5 change, byte 6 becomes the NUL, and bytes 7 to 9 keep old
  // text that a reader stopping at the NUL does not reach.
  bytes.replace(at, length + 1, std::string(pszPlaceholder) + '\0');
  return true;
}

// Item help table: ID, count, the offsets, then the texts they lead to from the offsets' end.
bool PlaceholderForItemHelp(const std::filesystem::path& file, int nItem) {
  std::string bytes;
  if (!ReadAll(file, &bytes) || bytes.size() < kIdBytes + 4) return false;
  const std::int32_t count = WordAt(bytes, kIdBytes);
  if (nItem < 1 || nItem > count) return false;
  const std::size_t offsets = kIdBytes + 4;
  // The file is written only if the text was replaced.
  return PlaceholderOverText(bytes, offsets + 4 * static_cast<std::size_t>(nItem - 1),
                             offsets + 4 * static_cast<std::size_t>(count), kItemHelpPlaceholder) &&
         WriteAll(file, bytes);
}

// Skill help table: ID, the counts of the ability, martial-art and third texts, the offsets of
// all of them in that order, then the ability texts, from whose end the martial-art offsets count.
bool PlaceholderForMartialArtHelp(const std::filesystem::path& file, int nArt) {
  std::string bytes;
  if (!ReadAll(file, &bytes) || bytes.size() < kIdBytes + 12) return false;
  const std::int32_t abilities = WordAt(bytes, kIdBytes), arts = WordAt(bytes, kIdBytes + 4),
                     others = WordAt(bytes, kIdBytes + 8);
  // At least one ability is needed, because the end of the last ability text is what locates the
  // martial-art texts.
  if (abilities < 1 || arts < 0 || others < 0 || nArt < 1 || nArt > arts) return false;
  const std::size_t offsets = kIdBytes + 12;
  const std::size_t texts = offsets + 4 * static_cast<std::size_t>(abilities + arts + others);
  const std::size_t lastAbilityOffset = offsets + 4 * static_cast<std::size_t>(abilities - 1);
  if (texts > bytes.size()) return false;
  const std::size_t lastAbility = texts + static_cast<std::uint32_t>(WordAt(bytes, lastAbilityOffset));
  // The file does not store where the martial-art texts begin; they follow the NUL that ends the
  // last ability text.
  const std::size_t artTexts = lastAbility < bytes.size() ? bytes.find('\0', lastAbility) : std::string::npos;
  if (artTexts == std::string::npos) return false;
  // The offset words are shared by all three groups, so with 10 abilities the first art's offset
  // is word 10, counted from 0.
  return PlaceholderOverText(bytes, offsets + 4 * static_cast<std::size_t>(abilities + nArt - 1), artTexts + 1,
                             kArtHelpPlaceholder) &&
         WriteAll(file, bytes);
}

}  // namespace

bool PutPlaceholderIntoItemHelp(const std::filesystem::path& sampleDir) {
  return PlaceholderForItemHelp(sampleDir / "Data" / "ItemHelp.dat", 1);
}

bool PutPlaceholderIntoMartialArtHelp(const std::filesystem::path& sampleDir, int nArt) {
  bool ok = true;
  // The call stands before ok in the condition, so the second edition is still changed when the
  // first one fails.
  for (const char* edition : {"", "ZV"})
    ok = PlaceholderForMartialArtHelp(sampleDir / edition / "Data" / "MartialArtHelp.dat", nArt) && ok;
  return ok;
}

bool PutPlaceholderIntoDefaultMessage(const std::filesystem::path& sampleDir, int nMessage) {
  // The outside data library's text: "MESSAGE <index> <text>" lines.
  const std::string key = "MESSAGE " + std::to_string(nMessage) + " ";
  // Unlike the table edits, this stops at the first file that fails, and a file handled before it
  // stays changed.
  for (const char* file : {"Cfg_ZV/Source.txt", "ZV/Cfg/Source.txt"}) {
    std::string text;
    if (!ReadAll(sampleDir / file, &text)) return false;
    // The key counts only at the start of a line, and its closing space keeps message 1 from
    // matching message 12.
    const std::size_t at = text.rfind(key, 0) == 0 ? 0 : text.find("\n" + key);
    if (at == std::string::npos) return false;
    // A match on a later line begins at the newline before it, hence the extra 1. For message 7
    // the key has 10 characters, so a newline at 20 puts the text at 31.
    const std::size_t from = at + (at == 0 ? 0 : 1) + key.size(), end = text.find_first_of("\r\n", from);
    // Stops before the line ending, CR or LF, so that it is kept; a last line without one is
    // replaced to the end of the file.
    text.replace(from, end == std::string::npos ? std::string::npos : end - from, kDefaultMessagePlaceholder);
    if (!WriteAll(sampleDir / file, text)) return false;
  }
  return true;
}

bool MakeSmithyWeaponDearer(const std::filesystem::path& sampleDir) {
  // Only this one item table is changed, with no second edition as in the boss's case.
  return RaiseItemPrice(sampleDir / "Data" / "Item.dat", kSampleSmithyWeapon);
}

bool GiveBossOneMoreHp(const std::filesystem::path& sampleDir) {
  bool ok = true;
  for (const char* edition : {"", "ZV"})
    ok = RaiseEnemyHp(sampleDir / edition / "Data" / "Kindle.dat", kSampleBossEnemy) && ok;
  return ok;
}

}  // namespace wq7::test
