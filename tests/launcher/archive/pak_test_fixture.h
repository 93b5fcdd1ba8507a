// A fixture for the archive library tests: a temporary current folder, a clean library, and
// helpers that write and read whole entries.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "launcher/archive/pak_library.h"
#include "tests/support/temp_dir.h"

namespace wq7::test {

class PakTest : public ::testing::Test {
 protected:
  void SetUp() override { PakResetLibrary(); }
  void TearDown() override { PakResetLibrary(); }

  // Writes one entry through PakOpenNewFile; true when every step succeeded.
  static bool WriteEntry(int archive, const std::string& name, const std::string& data, int flags = 0);
  // Reads a whole entry by name (all archives when archive is 0); "<missing>" when not found,
  // "<short>" when fewer bytes than its size arrive.
  static std::string ReadEntry(int archive, const std::string& name);
  // Some bytes that compress (text) or not (noise), of a given size.
  static std::string Text(std::size_t size, int seed = 1);
  static std::string Noise(std::size_t size, int seed = 1);
  std::string FileBytes(const std::string& name) const { return m_Dir.Read(name); }
  std::int64_t FileSize(const std::string& name) const;

  TempDir m_Dir;
  ScopedCurrentDir m_Cd{m_Dir.path()};
};

}  // namespace wq7::test
