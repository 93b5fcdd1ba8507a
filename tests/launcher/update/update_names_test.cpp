// The names and numbers the update takes from the server: version order, the paths that may
// become files, the names derived from a "File" line, and the file checksum.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "launcher/update/patch_process.h"
#include "launcher/update/update_file.h"
#include "launcher/update/update_path.h"
#include "tests/launcher/update/update_test_fixture.h"

namespace wq7::test {
namespace {

TEST(UpdateVersionOrder, PartsCompareAsNumbers) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  } cases[] = {
      {"1.0.10", "1.0.9", 1}, {"1.0.9", "1.0.10", -1}, {"1.10", "1.1", 1}, {"2", "1.1", 1},
      {"1.1", "1.1", 0},      {"1.1.0", "1.1", 0},     {"1.09", "1.1", 1}, {"0", "1.1", -1},
      {"", "0.0.0.0", 0},     {"1.0.5a", "1.0.5", 1},  {"1.0.5a", "1.0.5b", -1},
  };
  for (const Case& c : cases) {
    const int got = CompareVersions(c.a, c.b);
    EXPECT_EQ((got > 0) - (got < 0), c.order) << c.a << " vs " << c.b;
  }
}

TEST(UpdatePathCheck, OnlyNamesInsideTheGameFolderPass) {
  struct Case {
    const char* name;
    bool safe;
  } cases[] = {
      {"Map\\map01.bmp", true}, {"Data", true},        {"a/b/c.txt", true},     {"..", false},
      {"../x", false},          {"..\\x", false},      {"Map/../../x", false},  {"/etc/passwd", false},
      {"\\x", false},           {"C:\\x", false},      {"c:x", false},          {"", false},
      {"a\x01" "b", false},     {"..a/b..", true},     {"\xA5\\..\\x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSafeUpdatePath(c.name), c.safe) << c.name;
}

struct FileLineCase {
  const char* label;
  const char* line;
  const char* version;
  bool timeMark;
  const char* url;
  const char* localName;
  const char* target;
};

class UpdateFileLine : public ::testing::TestWithParam<FileLineCase> {};

TEST_P(UpdateFileLine, DerivesAddressEntryAndTarget) {
  const FileLineCase& c = GetParam();
  UpdateVerFile file("http://h/zv", "v1/", c.version, c.timeMark);
  ASSERT_TRUE(file.SetFileLine(c.line));
  EXPECT_EQ(file.GetDownloadUrl(), c.url);
  EXPECT_EQ(file.GetLocalName(), c.localName);
  EXPECT_EQ(file.GetTargetPak(), c.target);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, UpdateFileLine,
    ::testing::Values(
        FileLineCase{"intoArchive", "File=map01.bmp,Data,Map,7", "1.0.5", false, "http://h/zv/v1/Map/map01.bmp.pak",
                     "Map/map01.bmp.pak", "Data.pak"},
        FileLineCase{"loose", "File=map01.bmp, ,Map,7", "1.0.5", false, "http://h/zv/v1/Map/map01.bmp.pak",
                     "Map/map01.bmp.pak", ".pak"},
        FileLineCase{"timeMarked", "File= 1.0.5map01.bmp, Data, Map, 7", "1.0.5", true,
                     "http://h/zv/v1/Map/1.0.5map01.bmp.pak", "Map/map01.bmp.pak", "Data.pak"},
        FileLineCase{"backslashes", "File=a.txt,Sub\\Data,,1", "2", false, "http://h/zv/v1/a.txt.pak", "a.txt.pak",
                     "Sub/Data.pak"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(UpdateFileLineRefusal, NamesLeavingTheGameFolderOrShorterThanTheirVersion) {
  const char* lines[] = {
      "File=../x,Data,,1", "File=x,../Data,,1", "File=x,Data,..,1", "File=/etc/x,,,1",
      "File=x,C:\\Data,,1", "File=x,,\\\\server\\share,1",
  };
  for (const char* line : lines) {
    UpdateVerFile file("http://h", "", "1.0", false);
    EXPECT_FALSE(file.SetFileLine(line)) << line;
    EXPECT_TRUE(file.IsRefused()) << line;
  }
  UpdateVerFile shortName("http://h", "", "1.0.5", true);
  EXPECT_FALSE(shortName.SetFileLine("File=1.0.5,Data,,1"));
  EXPECT_TRUE(shortName.IsRefused());
  // A line lacking a field is not refused, only incomplete.
  UpdateVerFile partial("http://h", "", "1.0", false);
  EXPECT_FALSE(partial.SetFileLine("File=x,Data"));
  EXPECT_FALSE(partial.IsRefused());
}

TEST(UpdateChecksum, OverlappingWeightedWordsThenTheTail) {
  const unsigned char bytes[] = {1, 2, 3, 4, 5};
  const std::uint32_t expected = 0x04030201u * 1 + 0x05040302u * 4 + 0x00050403u * 7;
  EXPECT_EQ(BufferChecksum(bytes, 5, 0), expected);
  const unsigned char two[] = {0x10, 0x20};
  EXPECT_EQ(BufferChecksum(two, 2, 0), 0x2010u);
}

TEST_F(UpdateTest, ChecksumOfFilesAndMissingOnes) {
  std::ofstream(m_Game / "w.bin", std::ios::binary) << std::string("\x01\x02\x03\x04\x05", 5);
  EXPECT_EQ(ComputeFileChecksum("w.bin"), static_cast<std::int32_t>(0x04030201u + 0x05040302u * 4 + 0x00050403u * 7));
  std::ofstream(m_Game / "empty.bin", std::ios::binary);
  EXPECT_EQ(ComputeFileChecksum("empty.bin"), -1);
  EXPECT_EQ(ComputeFileChecksum("missing.bin"), -1);
  EXPECT_EQ(ComputeFileChecksum(""), -1);
}

}  // namespace
}  // namespace wq7::test
