// Facial data: the ".BFB" reader and writer, the slot table, and the two-frame timer rule.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/field3d/facial_data.h"
#include "tests/support/le_writer.h"
#include "tests/support/temp_dir.h"

namespace {

using wq7::test::LeWriter;
using wq7::test::ScopedCurrentDir;
using wq7::test::TempDir;

// A facial file of the kind with `records` records; record i holds {i+1, i+2, i+3, i+4}.
std::string FacialFile(std::int32_t kind, std::int32_t bodySize, int records, std::string_view tag = "BFACIAL") {
  // The header is 32 + 4 + 4 = 40 bytes. The body is a 64-byte name, 48 bytes for each record and
  // 32 bytes at the end: 50 records give 64 + 2400 + 32 = 2496, and 129 give 6288. The body size
  // is a separate argument so that a test can write one that does not fit the kind.
  LeWriter w;
  w.Fixed(tag, 32).I32(kind).I32(bodySize).Fixed("Face01", 64);
  for (int i = 0; i < records; ++i) w.I32(i + 1).I32(i + 2).I32(i + 3).I32(i + 4).Zeros(32);
  w.Zeros(32);
  return w.str();
}

class FacialData : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Block = std::make_unique<FacialDataBlock>();
    std::memset(m_Block.get(), 0x4D, sizeof(FacialDataBlock));  // marks what a load leaves
  }
  // The slot table is shared by all tests; emptying it lets each one count slots from 0.
  void TearDown() override { ReleaseAllFacialData(); }
  TempDir m_Dir;
  // Declared after m_Dir on purpose: members are destroyed in reverse, so the current folder is
  // restored before the temporary one is removed.
  ScopedCurrentDir m_Cd{m_Dir.path()};
  std::unique_ptr<FacialDataBlock> m_Block;
};

TEST_F(FacialData, BothKindsLoadBesideTheModel) {
  m_Dir.Write("Model/Hero.BFB", FacialFile(0, 2496, 50));
  ASSERT_EQ(LoadFacialData("Model\\Hero.qv4", m_Block.get(), 6256, 1), 1);
  EXPECT_STREQ(m_Block->szName, "Face01");
  EXPECT_EQ(m_Block->records[0].nFrame0Longest, 1);
  // Record 49 holds 50, 51, 52, 53, and the shortest time of frame 1 is the fourth word.
  EXPECT_EQ(m_Block->records[49].nFrame1Shortest, 53);
  EXPECT_EQ(m_Block->records[50].nFrame0Longest, 0x4D4D4D4D) << "records past 49 keep their contents";

  m_Dir.Write("Model/Hero.BFB", FacialFile(1, 6288, 129));
  ASSERT_EQ(LoadFacialData("Model\\Hero.qv4", m_Block.get(), 6256, 1), 1);
  EXPECT_EQ(m_Block->records[128].nFrame0Longest, 129);
  EXPECT_EQ(m_Block->records[128].nFrame1Shortest, 132);
}

TEST_F(FacialData, RefusedFilesAndRequests) {
  struct Case {
    const char* what;
    std::string file;  // empty: none
    const char* model;
    int size, mode;
  };
  // Tag and case must match exactly, and the body size must be the one that belongs to the kind.
  // For "no base name" a file named just ".BFB" is written as well, so that refusal cannot come
  // from a missing file.
  const Case cases[] = {
      {"missing file", "", "Model\\Hero.qv4", 6256, 1},
      {"longer tag", FacialFile(0, 2496, 50, "BFACIALS"), "Model\\Hero.qv4", 6256, 1},
      {"other case", FacialFile(0, 2496, 50, "bfacial"), "Model\\Hero.qv4", 6256, 1},
      {"kind 0 with kind 1 size", FacialFile(0, 6288, 129), "Model\\Hero.qv4", 6256, 1},
      {"kind 1 with kind 0 size", FacialFile(1, 2496, 50), "Model\\Hero.qv4", 6256, 1},
      {"short header", "BFACIAL", "Model\\Hero.qv4", 6256, 1},
      {"mode 0", FacialFile(0, 2496, 50), "Model\\Hero.qv4", 6256, 0},
      {"block size", FacialFile(0, 2496, 50), "Model\\Hero.qv4", 6255, 1},
      {"no base name", FacialFile(0, 2496, 50), "Model\\.qv4", 6256, 1},
  };
  for (const Case& c : cases) {
    // Clears what the last case wrote; remove does not fail when there is nothing to remove.
    std::filesystem::remove(m_Dir / "Model/Hero.BFB");
    std::filesystem::remove(m_Dir / "Model/.BFB");
    if (!c.file.empty()) {
      m_Dir.Write("Model/Hero.BFB", c.file);
      m_Dir.Write("Model/.BFB", c.file);
    }
    EXPECT_EQ(LoadFacialData(c.model, m_Block.get(), c.size, c.mode), 0) << c.what;
  }
  // A kind of no layout reads as success and copies nothing.
  m_Dir.Write("Model/Hero.BFB", FacialFile(7, 2496, 50));
  EXPECT_EQ(LoadFacialData("Model\\Hero.qv4", m_Block.get(), 6256, 1), 1);
  // The fill is still there, so none of the refused loads above touched this record either.
  EXPECT_EQ(m_Block->records[0].nFrame0Longest, 0x4D4D4D4D);
}

TEST_F(FacialData, ShortBodyReadsAsZeroAndAnUnterminatedNameIsCut) {
  std::string file = FacialFile(1, 6288, 129);
  // The name starts at 40, right after the header. Filling all 64 bytes leaves no NUL, and the
  // reader ends the name at 63 letters.
  std::memset(file.data() + 40, 'N', 64);
  // The header still claims 6288 bytes while only the name and record 0 are left. Record 1 must
  // then read as 0 and not keep the 0x4D fill.
  file.resize(40 + 64 + 48);  // one record left
  m_Dir.Write("Hero.BFB", file);
  ASSERT_EQ(LoadFacialData("Hero.qv4", m_Block.get(), 6256, 1), 1);
  EXPECT_EQ(std::strlen(m_Block->szName), 63u);
  EXPECT_EQ(m_Block->records[0].nFrame0Longest, 1);
  EXPECT_EQ(m_Block->records[1].nFrame0Longest, 0);
}

TEST_F(FacialData, WriterAndReaderAgreeForBothKinds) {
  FacialDataBlock written{};
  std::strcpy(written.szName, "Mouth");
  // The multiples differ in each field, so swapped fields would show: record 49 ends in 4 x 49 =
  // 196 and record 128 in 512.
  for (int i = 0; i < kFacialExpressionCount; ++i) written.records[i] = FacialExpression{i, 2 * i, 3 * i, 4 * i, {}};
  std::filesystem::create_directory(m_Dir / "Model");
  for (int kind : {0, 1}) {
    SaveFacialData("Model\\Hero.qv4", &written, 6256, 1, kind);
    const std::string bytes = m_Dir.Read("Model/Hero.BFB");
    EXPECT_EQ(bytes.size(), kind == 0 ? 40u + 2496 : 40u + 6288);
    // A new zeroed block for each kind, so no value can be left over from the previous round.
    auto read = std::make_unique<FacialDataBlock>();
    ASSERT_EQ(LoadFacialData("Model\\Hero.qv4", read.get(), 6256, 1), 1);
    EXPECT_STREQ(read->szName, "Mouth");
    const int last = kind == 0 ? 49 : 128;
    EXPECT_EQ(read->records[last].nFrame1Shortest, 4 * last);
    EXPECT_EQ(read->records[last].nFrame0Longest, last);
  }
  SaveFacialData("Model\\Hero.qv4", &written, 6256, 1, 2);
  EXPECT_EQ(m_Dir.Read("Model/Hero.BFB"), "") << "another kind leaves the file empty";
  SaveFacialData("Model\\Other.qv4", &written, 6256, 0, 1);
  EXPECT_FALSE(std::filesystem::exists(m_Dir / "Model/Other.BFB")) << "mode 0 writes nothing";
}

TEST_F(FacialData, SlotsGrowAndTheLastReleaseFreesTheTable) {
  // The table grows while one slot is still free: 127 characters fit into 128, and the 128th takes
  // it to 144.
  for (DWORD id = 1; id <= 127; ++id) EXPECT_EQ(RegisterFacialData(id), static_cast<int>(id - 1));
  EXPECT_EQ(GetFacialCapacity(), 128);
  EXPECT_EQ(RegisterFacialData(128), 127);
  EXPECT_EQ(GetFacialCapacity(), 144) << "the 128th slot grows the table";
  EXPECT_EQ(RegisterFacialData(50), 49) << "a character keeps its slot";
  ReleaseFacialData(50);
  EXPECT_EQ(GetFacialObject(49), nullptr);
  EXPECT_EQ(RegisterFacialData(500), 49) << "the first free slot is used again";
  // Slot 128 lies within the capacity of 144 but was never given out, so it has no object.
  EXPECT_EQ(GetFacialObject(128), nullptr);
  EXPECT_EQ(GetFacialObject(-1), nullptr);
  // Id 50 was released above and its slot now belongs to 500. Releasing it again does nothing,
  // which leaves 500 as the only character.
  for (DWORD id = 1; id <= 128; ++id) ReleaseFacialData(id);
  EXPECT_EQ(GetFacialCapacity(), 144) << "one character is left";
  ReleaseFacialData(500);
  EXPECT_EQ(GetFacialCapacity(), 0);
  EXPECT_EQ(GetFacialCount(), 0);
  EXPECT_EQ(RegisterFacialData(9), 0);
  EXPECT_EQ(GetFacialCapacity(), 128);
}

TEST_F(FacialData, SetDataChecksSlotSizeAndMode) {
  FacialDataBlock block{};
  std::strcpy(block.szName, "Face");
  EXPECT_EQ(SetFacialData(0, &block, 6256, 1), 0) << "no slot";
  const int slot = RegisterFacialData(7);
  EXPECT_EQ(SetFacialData(slot, &block, 6000, 1), 0);
  // A mode other than 1 returns success but stores nothing, so the return value alone does not
  // prove that data was set.
  EXPECT_EQ(SetFacialData(slot, &block, 6256, 2), 1);
  EXPECT_EQ(GetFacialObject(slot)->m_dwFlags, 0u) << "another mode changes nothing";
  EXPECT_EQ(SetFacialData(slot, &block, 6256, 1), 1);
  EXPECT_EQ(GetFacialObject(slot)->m_dwFlags & 1, 1u);
  // New data asks for a look-up, which the next Animate carries out.
  EXPECT_EQ(GetFacialObject(slot)->m_nLookUp, 1);
  EXPECT_STREQ(GetFacialObject(slot)->m_Data.szName, "Face");
}

// A facial object past its look-up, with a face object and the given record 0.
CFacialData* AnimatedFace(int slot, FacialExpression record) {
  FacialDataBlock block{};
  block.records[0] = record;
  SetFacialData(slot, &block, 6256, 1);
  CFacialData* face = GetFacialObject(slot);
  face->Animate(0.0f);  // the look-up step; the search finds nothing yet
  face->m_dwFaceObjectID = 0x11;
  return face;
}

std::vector<int> Steps(CFacialData* face, int count, float step = 1.0f) {
  std::vector<int> shown;
  for (int i = 0; i < count; ++i) shown.push_back(face->Animate(step));
  return shown;
}

TEST_F(FacialData, TimerRule) {
  struct Case {
    const char* what;
    FacialExpression record;
    std::vector<int> shown;
  };
  // A result of -1 means no change. In the first case call 1 shows frame 0 with 5 on the timer,
  // calls 2 to 6 count it down to 0, and call 7 takes it below 0 and shows frame 1. Calls 8 and 9
  // use up its 2, and call 10 shows frame 0 again. With time 0 the very next call switches, hence
  // 0, 1, 0, 1.
  const Case cases[] = {
      {"frame 0 for 5, frame 1 for 2", {5, 5, 2, 2, {}}, {0, -1, -1, -1, -1, -1, 1, -1, -1, 0}},
      {"frame-1 times 0: always frame 0", {5, 5, 0, 0, {}}, {0, 0, 0, 0}},
      {"frame-0 times 0: always frame 1", {0, 0, 3, 3, {}}, {1, 1, 1, 1}},
      {"longest below shortest: time 0", {1, 4, 1, 4, {}}, {0, 1, 0, 1}},
  };
  int slot = 0;
  for (const Case& c : cases) {
    // Each case registers its own character, so no timer or switch carries over.
    CFacialData* face = AnimatedFace(RegisterFacialData(100 + slot++), c.record);
    EXPECT_EQ(Steps(face, static_cast<int>(c.shown.size())), c.shown) << c.what;
  }
}

TEST_F(FacialData, DrawnTimesLieBetweenShortestAndLongest) {
  // Both frames have the range 2 to 10, so the bounds hold whichever frame comes next.
  CFacialData* face = AnimatedFace(RegisterFacialData(1), FacialExpression{10, 2, 10, 2, {}});
  for (int i = 0; i < 50; ++i) {
    // A timer below 0 makes the next call draw a new time, and the step of 0 leaves that time
    // unchanged for the checks.
    face->m_fTimer = -1.0f;
    face->Animate(0.0f);
    EXPECT_GE(face->m_fTimer, 2.0f);
    EXPECT_LE(face->m_fTimer, 10.0f);
  }
}

TEST_F(FacialData, ExpressionsOutsideTheTableUseRecordZeroAndAChangeRestartsOnFrameZero) {
  // Record 0 always shows frame 1 and the other records are zero, so a result of 1 proves that
  // record 0 was used. The table ends at 128, which makes 129 the first number outside it.
  CFacialData* face = AnimatedFace(RegisterFacialData(1), FacialExpression{0, 0, 3, 3, {}});
  for (int expression : {129, -1, 1000}) {
    face->m_nExpression = expression;
    EXPECT_EQ(face->Animate(1.0f), 1) << expression;  // record 0: frame-0 times both 0
  }
  // Record 5 is all zero: frame 0. A change of expression shows frame 0 and restarts the switch.
  face->m_nSwitch = 0;
  face->m_nExpression = 5;
  EXPECT_EQ(face->Animate(1.0f), 0);
  EXPECT_EQ(face->m_nSwitch, 1);
  EXPECT_EQ(face->m_nLastExpression, 5);
}

TEST_F(FacialData, UpdateStoresTheExpressionAndAnimatesOnlyWithData) {
  const int slot = RegisterFacialData(3);
  UpdateFacial(slot, 12, 0, 1.0f);
  EXPECT_EQ(GetFacialObject(slot)->m_nExpression, 12);
  EXPECT_EQ(GetFacialObject(slot)->m_nLastExpression, 0) << "no data: no animation step";
  UpdateFacial(99, 1, 0, 1.0f);  // no object: nothing
  CFacialData* face = AnimatedFace(slot, FacialExpression{5, 5, 2, 2, {}});
  // The same slot now has data, so the new expression also reaches m_nLastExpression, which only
  // an animation step sets.
  UpdateFacial(slot, 4, 0, 1.0f);
  EXPECT_EQ(face->m_nLastExpression, 4);
}

}  // namespace
