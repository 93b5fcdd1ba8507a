// BFL resource index lists: the header check, the 1-based lookup, the holder of the four engine
// lists with its fatal messages, and the cursor reader of the other lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/field3d/ks_object_list.h"
#include "tests/game/shell/fatal_report.h"
#include "tests/support/le_writer.h"
#include "tests/support/temp_dir.h"

namespace {

using wq7::test::FatalMessageOf;
using wq7::test::LeWriter;
using wq7::test::ScopedCurrentDir;
using wq7::test::ScopedFatalCatcher;
using wq7::test::TempDir;

// A list: magic, ID field, count, entries (offsets of the names after the table), names.
std::string Bfl(std::string_view id, const std::vector<std::string>& names, std::string_view magic = "BFL@") {
  // The header is 48 bytes: magic at 0, ID field at 4 to 43, count at 44. The 8-byte table entries
  // follow from 48, and the tests below patch bytes by these positions.
  LeWriter w;
  w.Bytes(magic).Fixed(id, 40).I32(static_cast<std::int32_t>(names.size()));
  // Offsets count from the start of the file, so the first name sits right behind the table: two
  // names give 48 + 16 = 64.
  std::uint32_t at = 48 + 8 * static_cast<std::uint32_t>(names.size());
  for (const std::string& name : names) {
    w.U32(at).U32(0);
    // The extra 1 is the closing zero written with each name below. The two loops must agree, or
    // every later offset points into the wrong name: "abc" at 64 puts "def" at 68.
    at += static_cast<std::uint32_t>(name.size() + 1);
  }
  for (const std::string& name : names) w.Bytes(name).Zeros(1);
  return w.str();
}


TEST(BflHeader, RefusalsSayWhy) {
  std::string noZeroId = Bfl("X", {"a"});
  // Overwrites bytes 4 to 43, the whole ID field, and stops short of the count at 44.
  for (int i = 4; i < 44; ++i) noZeroId[static_cast<size_t>(i)] = 'X';
  std::string bigCount = Bfl("Id", {"a"});
  bigCount[44] = 2;  // two entries claimed, one present before the names
  // Two entries would need 48 + 16 = 64 bytes. The file had 58 and is stretched to 60, so the
  // header and the first entry fit but the second entry is cut.
  bigCount.resize(48 + 8 + 4);
  const struct {
    const char* what;
    std::string bytes;
    BflError error;
    const char* id = "Id";
  } cases[] = {
      {"a good list", Bfl("Id", {"a", "b"}), BflError::kNone},
      {"count 0", Bfl("Id", {}), BflError::kNone},
      {"magic with another last letter", Bfl("Id", {"a"}, "BFL!"), BflError::kWrongMagic},
      {"lower-case magic", Bfl("Id", {"a"}, "bfl@"), BflError::kWrongMagic},
      {"shorter than the magic", "BFL", BflError::kWrongMagic},
      {"header cut", Bfl("Id", {}).substr(0, 47), BflError::kTableOutside},
      {"another ID", Bfl("Other", {"a"}), BflError::kWrongId},
      {"ID differing in case", Bfl("id", {"a"}), BflError::kWrongId},
      {"ID with more after it", Bfl("Id2", {"a"}), BflError::kWrongId},
      // The expected ID is the field's forty characters: still no match.
      {"ID field without a zero", noZeroId, BflError::kWrongId, "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"},
      {"table past the file", bigCount, BflError::kTableOutside},
  };
  for (const auto& c : cases) {
    // Starting from -7 shows that a refusal writes 0 to the count and does not just leave the
    // caller's value alone.
    int count = -7;
    EXPECT_EQ(ParseBflHeader(AsBytes(c.bytes), c.bytes.size(), c.id, &count), c.error) << c.what;
    if (c.error != BflError::kNone) EXPECT_EQ(count, 0) << c.what;
  }
}

TEST(BflLookup, NumbersCountFromOneWithinTheCount) {
  // Three entries fill bytes 48 to 71, so "first" begins at 72, the address compared at the end of
  // this test.
  const std::string list = Bfl("Id", {"first", "second", "third"});
  int count = 0;
  ASSERT_EQ(ParseBflHeader(AsBytes(list), list.size(), "Id", &count), BflError::kNone);
  ASSERT_EQ(count, 3);
  const struct {
    int n;
    // The list has numbers 1 to 3, so 0 and 4 are the nearest misses on either side. -2147483647
    // is the lowest int from which 1 can be taken without overflow.
    const char* name;
  } cases[] = {{1, "first"}, {3, "third"}, {0, nullptr}, {-1, nullptr}, {4, nullptr}, {-2147483647, nullptr}};
  for (const auto& c : cases) {
    const char* got = LookupBflName(AsBytes(list), list.size(), count, c.n);
    if (c.name) EXPECT_STREQ(got, c.name) << c.n;
    else EXPECT_EQ(got, nullptr) << c.n;
  }
  // The name is used in place.
  EXPECT_EQ(LookupBflName(AsBytes(list), list.size(), count, 1), reinterpret_cast<const char*>(AsBytes(list) + 72));
}

TEST(BflLookup, NamesOutsideTheFileOrWithoutAZeroAreNone) {
  // The file is 72 bytes long: table at 48 to 63, "abc" at 64, "def" at 68 with its zero as the
  // last byte.
  std::string list = Bfl("Id", {"abc", "def"});
  int count = 0;
  ASSERT_EQ(ParseBflHeader(AsBytes(list), list.size(), "Id", &count), BflError::kNone);
  std::string outside = list, unterminated = list;
  outside[48] = static_cast<char>(0xF0);  // offset 240, past the end
  unterminated.pop_back();                // "def" loses its zero
  // Each lookup checks only its own entry against the file size, so one damaged name leaves the
  // other one usable in both files.
  EXPECT_EQ(LookupBflName(AsBytes(outside), outside.size(), count, 1), nullptr);
  EXPECT_STREQ(LookupBflName(AsBytes(outside), outside.size(), count, 2), "def");
  EXPECT_EQ(LookupBflName(AsBytes(unterminated), unterminated.size(), count, 2), nullptr);
  EXPECT_STREQ(LookupBflName(AsBytes(unterminated), unterminated.size(), count, 1), "abc");
}

TEST(BflLookup, NegativeCountIsAnEmptyList) {
  std::string list = Bfl("Id", {});
  // Four 0xFF bytes read as a count of -1. The header check accepts it and hands it on unchanged,
  // so it is the lookup that has to refuse every number, -1 itself included.
  list[44] = list[45] = list[46] = list[47] = static_cast<char>(0xFF);
  int count = 0;
  ASSERT_EQ(ParseBflHeader(AsBytes(list), list.size(), "Id", &count), BflError::kNone);
  EXPECT_EQ(count, -1);
  for (int n : {-1, 0, 1}) EXPECT_EQ(LookupBflName(AsBytes(list), list.size(), count, n), nullptr);
}

// The holder and the cursor reader read the files from the current folder.
class BflFiles : public ::testing::Test {
 protected:
  void WriteEngineLists() {
    m_Dir.Write("Bin/KestrelRc/KestrelRcModel.BFL", Bfl("KestrelRcModel", {"Model\\a.bw3", "Model\\b.bw3"}));
    m_Dir.Write("Bin/KestrelRc/KestrelRcCamera.BFL", Bfl("KestrelRcCamera", {"Cam\\c.bwm"}));
    m_Dir.Write("Bin/KestrelRc/KestrelRcScene.BFL", Bfl("KestrelRcScene", {}));
    m_Dir.Write("Bin/KestrelRc/KestrelFxList.BFL", Bfl("KestrelFxList", {"Fx\\a.cfx", "Fx\\b.cfx", "Fx\\c.cfx"}));
  }
  // Runs before the members below are destroyed, so the global holder goes while the folder and
  // the fatal catcher still exist. It is also called when a test made no global holder or has
  // already destroyed it.
  void TearDown() override { DestroyKsObjectList(); }
  // The order of these members matters: m_Cd takes its path from m_Dir, and since members are
  // destroyed in reverse, m_Cd is gone before the folder it refers to.
  TempDir m_Dir;
  ScopedCurrentDir m_Cd{m_Dir.path()};
  ScopedFatalCatcher m_Fatal;
};

TEST_F(BflFiles, HolderReadsTheFourListsInOrder) {
  WriteEngineLists();
  CKsObjectList list;
  EXPECT_STREQ(list.GetModelEntry(2), "Model\\b.bw3");
  EXPECT_STREQ(list.GetCameraEntry(1), "Cam\\c.bwm");
  EXPECT_EQ(list.GetSceneEntry(1), nullptr);  // count 0 loads, every lookup is null
  EXPECT_EQ(list.GetSceneCount(), 0);
  EXPECT_STREQ(list.GetFxEntry(3), "Fx\\c.cfx");
  EXPECT_EQ(list.GetFxEntry(4), nullptr);
}

TEST_F(BflFiles, HolderFailuresAreFatalWithTheirMessages) {
  const struct {
    const char* what;
    const char* file;
    std::string bytes;  // empty: the file is missing
    // A wrong ID and a table past the file give the same text, so the message alone does not tell
    // them apart. The last row keeps 50 bytes where one entry needs 56.
    const char* message;
  } cases[] = {
      {"missing scene list", "Bin/KestrelRc/KestrelRcScene.BFL", "", "Bin\\KestrelRc\\KestrelRcScene.BFL"},
      {"wrong magic", "Bin/KestrelRc/KestrelRcCamera.BFL", Bfl("KestrelRcCamera", {}, "BFL!"), "BFL@"},
      {"wrong ID", "Bin/KestrelRc/KestrelFxList.BFL", Bfl("KestrelRcModel", {}), "ID error"},
      {"table past the file", "Bin/KestrelRc/KestrelRcModel.BFL", Bfl("KestrelRcModel", {"x"}).substr(0, 50),
       "ID error"},
  };
  for (const auto& c : cases) {
    // Writes all four lists again for each row, which repairs the file damaged by the row before.
    // Only the row's own file can then cause the message.
    WriteEngineLists();
    if (c.bytes.empty()) std::filesystem::remove(m_Dir / c.file);
    else m_Dir.Write(c.file, c.bytes);
    EXPECT_EQ(FatalMessageOf([] { CKsObjectList list; }), c.message) << c.what;
  }
}

TEST_F(BflFiles, GlobalHolderIsMadeOnceAndDestroyedOnRequest) {
  WriteEngineLists();
  CreateKsObjectList();
  CKsObjectList* first = g_pKsObjectList;
  ASSERT_NE(first, nullptr);
  // A second call while a holder exists must keep it, since pointers taken from the first one
  // would otherwise dangle.
  CreateKsObjectList();
  EXPECT_EQ(g_pKsObjectList, first);
  DestroyKsObjectList();
  EXPECT_EQ(g_pKsObjectList, nullptr);
}

TEST_F(BflFiles, CursorReaderKeepsMissingAndWrongMagicQuietButTheIdFatal) {
  // One list object passes through all the outcomes in turn. The last check therefore shows that a
  // fatal ID mismatch also empties a list that had been read successfully.
  BflList list;
  EXPECT_EQ(ReadBflList("Bin\\MapFx.BFL", "WQ7MapFx", &list), BflReadResult::kNoFile);
  m_Dir.Write("Bin/MapFx.BFL", Bfl("WQ7MapFx", {"Effect\\Torch.cfx"}, "BFL!"));
  EXPECT_EQ(ReadBflList("Bin\\MapFx.BFL", "WQ7MapFx", &list), BflReadResult::kWrongMagic);
  EXPECT_EQ(list.pData, nullptr);
  m_Dir.Write("Bin/MapFx.BFL", Bfl("WQ7MapFx", {"Effect\\Torch.cfx"}));
  ASSERT_EQ(ReadBflList("Bin\\MapFx.BFL", "WQ7MapFx", &list), BflReadResult::kRead);
  EXPECT_STREQ(list.Lookup(1), "Effect\\Torch.cfx");
  EXPECT_EQ(list.Lookup(2), nullptr);
  m_Dir.Write("Bin/MapFx.BFL", Bfl("WQ7Effect", {"x"}));
  EXPECT_EQ(FatalMessageOf([&] { ReadBflList("Bin\\MapFx.BFL", "WQ7MapFx", &list); }),
            "Combat Camera CombineIdStr ID error");
  EXPECT_EQ(list.pData, nullptr);
}

}  // namespace
