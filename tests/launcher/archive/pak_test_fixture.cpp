/*
 * Moves whole entries in and out of archives through the library's public calls and produces
 * repeatable test data. Failures come back as false or as a marker string, so the calling test
 * decides what they mean. Text and noise depend only on size and seed, so a test can generate the
 * expected bytes again instead of keeping them.
 */
#include "tests/launcher/archive/pak_test_fixture.h"

#include <filesystem>
#include <random>

namespace wq7::test {

bool PakTest::WriteEntry(int archive, const std::string& name, const std::string& data, int flags) {
  const int entry = PakOpenNewFile(archive, name.c_str(), flags);
  if (entry < 0) return false;
  bool ok = true;
  // Several writes, so that deflate and the stored path see more than one piece.
  const std::size_t piece = data.size() / 3 + 1;
  // For 10000 bytes the pieces are 3334, 3334 and 3332. Empty data skips the loop and leaves an
  // entry without content.
  for (std::size_t done = 0; done < data.size(); done += piece) {
    const int n = static_cast<int>(std::min(piece, data.size() - done));
    ok = PakWriteFile(entry, data.data() + done, n) == n && ok;
  }
  return PakCloseFile(entry) == 0 && ok;
}

std::string PakTest::ReadEntry(int archive, const std::string& name) {
  const int entry = archive ? PakFindFile(archive, name.c_str(), 0) : PakFindFile(name.c_str(), 0);
  if (entry < 0) return "<missing>";
  const int size = PakGetFileSize(entry);
  std::string data(static_cast<std::size_t>(size), '\0');
  const int got = size ? PakReadFile(entry, data.data(), size) : 0;
  // The result is ignored because an entry opened for reading closes with -1 even when all went
  // well.
  PakCloseFile(entry);
  return got == size ? data : "<short>";
}

std::string PakTest::Text(std::size_t size, int seed) {
  std::string out;
  static const char* words[] = {"archive ", "entry ", "patch ", "update ", "launcher ", "\r\n"};
  std::mt19937 rng(static_cast<unsigned>(seed));
  while (out.size() < size) out += words[rng() % 6];
  // The last word usually runs past the size, so the text is cut to the exact length.
  out.resize(size);
  return out;
}

std::string PakTest::Noise(std::size_t size, int seed) {
  std::string out(size, '\0');
  std::mt19937 rng(static_cast<unsigned>(seed));
  for (char& c : out) c = static_cast<char>(rng());
  return out;
}

std::int64_t PakTest::FileSize(const std::string& name) const {
  return static_cast<std::int64_t>(std::filesystem::file_size(m_Dir / name));
}

}  // namespace wq7::test
