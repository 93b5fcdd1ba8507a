/*
 * Checks the memory tracker, which records blocks and surfaces with their file, line and size, and
 * keeps current and peak counters. Tests feed it either through the allocating wrappers or by
 * registering addresses directly, then read the counters and the dump in Error.log. Records,
 * counters and the g_MemoryCheck switch are shared by the whole process, so the fixture resets the
 * tracker before and after each test. The switch must be on for anything to be recorded.
 */
#include "base/core/memory_tracker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/core/error_log.h"
#include "tests/support/huge_page_probe.h"
#include "tests/support/temp_dir.h"

namespace {

using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using wq7::test::HugePageKbAt;
using wq7::test::HugePagesOffered;
using wq7::test::ScopedCurrentDir;
using wq7::test::TempDir;

class MemoryTrackerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMemoryTracker();
    g_MemoryCheck = 1;
  }
  void TearDown() override {
    ResetMemoryTracker();
    g_MemoryCheck = 0;
  }
  // A missing file reads as empty, so tests can compare with "" to show that nothing was logged.
  std::string Log() const {
    return std::filesystem::exists(m_Dir / "Error.log") ? m_Dir.Read("Error.log") : std::string();
  }

  // Declared before m_Cwd, which takes its path and is destroyed first.
  TempDir m_Dir;
  ScopedCurrentDir m_Cwd{m_Dir.path()};
};

// The switch goes back on before the checks because log lines depend on it too: with it off, an
// empty log would prove nothing about the records.
TEST_F(MemoryTrackerTest, NothingIsRecordedWhileTheSwitchIsOff) {
  g_MemoryCheck = 0;
  int block = 0;
  EXPECT_EQ(TrackMemory(&block, 10, "a.cpp", 1), 0);
  UntrackMemory(&block);
  g_MemoryCheck = 1;
  EXPECT_EQ(GetMemoryTrackerCounters().nBlockCount, 0);
  DumpTrackedBlocks();
  EXPECT_EQ(Log(), "");
}

// The block is 25 * 4 = 100 bytes and is still live when the 400-byte surface arrives, so the
// total peaks at 500. Freeing the block lowers the current values but not the peaks.
TEST_F(MemoryTrackerTest, CountersFollowBlocksAndSurfaces) {
  void* block = AllocateMemory(25, 4, "a.cpp", 10);
  ASSERT_NE(block, nullptr);
  int surface = 0;
  // The tracker only needs an address to identify the surface, so a local variable serves.
  TrackSurface(&surface, 400, "s.cpp", 20);
  FreeMemory(block);
  const MemoryTrackerCounters c = GetMemoryTrackerCounters();
  EXPECT_EQ(c.nBlockBytes, 0);
  EXPECT_EQ(c.nBlockCount, 0);
  EXPECT_EQ(c.nPeakBlockCount, 1);
  EXPECT_EQ(c.nPeakBlockBytes, 100);
  EXPECT_EQ(c.nSurfaceBytes, 400);
  EXPECT_EQ(c.nSurfaceCount, 1);
  EXPECT_EQ(c.nPeakTotalBytes, 500);
  UntrackSurface(&surface);
  EXPECT_EQ(GetMemoryTrackerCounters().nSurfaceBytes, 0);
}

// While b is still tracked, the second release of a finds no record: it is logged, and the
// counters stay at one block of 16 bytes. With no block left, a repeated release is silent.
TEST_F(MemoryTrackerTest, RepeatedFreeIsLoggedAndChangesNoCounter) {
  int a = 0, b = 0;
  EXPECT_EQ(TrackMemory(&a, 8, "a.cpp", 1), 1);
  EXPECT_EQ(TrackMemory(&b, 16, "b.cpp", 2), 2);
  UntrackMemory(&a);
  UntrackMemory(&a);
  EXPECT_EQ(GetMemoryTrackerCounters().nBlockCount, 1);
  EXPECT_EQ(GetMemoryTrackerCounters().nBlockBytes, 16);
  // Big5 "repeated" before the pointer.
  EXPECT_THAT(Log(), HasSubstr("\xAD\xAB\xC2\xD0" "free =0x"));

  UntrackMemory(&b);
  const std::string before = Log();
  UntrackMemory(&b);  // no block tracked: nothing at all
  EXPECT_EQ(Log(), before);
}

TEST_F(MemoryTrackerTest, FreeingNullWritesNothing) {
  int a = 0;
  // Keeps one block tracked, since with none a release is silent anyway and the test would show
  // nothing.
  TrackMemory(&a, 8, "a.cpp", 1);
  FreeMemory(nullptr);
  EXPECT_EQ(Log(), "");
  UntrackMemory(&a);
}

// The surface is registered between the two blocks but still comes after both. Each entry is
// followed by an empty line.
TEST_F(MemoryTrackerTest, DumpListsNewestBlockFirstThenSurfaces) {
  int a = 0, b = 0, s = 0;
  TrackMemory(&a, 8, "old.cpp", 1);
  TrackSurface(&s, 64, "surf.cpp", 3);
  TrackMemory(&b, 16, "new.cpp", 2);
  ReportMemoryLeaks();
  const std::string stamp = "[0-9]{4} [0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} ";
  EXPECT_THAT(Log(), MatchesRegex(stamp + "\\[SysMem\\]File new.cpp line 2 size 16\n\n" + stamp +
                                  "\\[SysMem\\]File old.cpp line 1 size 8\n\n" + stamp +
                                  "\\[SurfMem\\]File surf.cpp line 3 size 64\n\n"));
}

TEST_F(MemoryTrackerTest, FailedAllocationLeavesNoRecord) {
  // The product of the two sizes does not fit in size_t, so the call has to fail rather than
  // return a block of a wrapped size.
  EXPECT_EQ(AllocateMemory(SIZE_MAX / 2, 4, "big.cpp", 1), nullptr);
  // Starts as a non-null value that is never dereferenced, so the null afterwards must come from
  // the failed call.
  void* p = reinterpret_cast<void*>(1);
  EXPECT_EQ(AllocateMemoryTo(&p, SIZE_MAX, "big.cpp", 2), 0);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(GetMemoryTrackerCounters().nBlockCount, 0);
  DumpTrackedBlocks();
  EXPECT_EQ(Log(), "");
}

// The record goes from 1 * 10 to 4 * 100 = 400 bytes and stays a single one.
TEST_F(MemoryTrackerTest, ReallocationMovesTheRecord) {
  void* block = AllocateMemory(1, 10, "a.cpp", 1);
  void* moved = ReallocateMemory(block, 4, 100, "b.cpp", 2);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(GetMemoryTrackerCounters().nBlockCount, 1);
  EXPECT_EQ(GetMemoryTrackerCounters().nBlockBytes, 400);

  // A failed reallocation keeps the old block allocated and still recorded.
  EXPECT_EQ(ReallocateMemory(moved, SIZE_MAX / 2, 4, "c.cpp", 3), nullptr);
  // Unlike AllocateMemoryTo, a failure here must leave the pointer alone: were it nulled, the
  // FreeMemory below would release nothing and the count would stay 1.
  EXPECT_EQ(ReallocateMemoryTo(&moved, SIZE_MAX, "c.cpp", 4), 0);
  EXPECT_EQ(GetMemoryTrackerCounters().nBlockBytes, 400);
  FreeMemory(moved);
  EXPECT_EQ(GetMemoryTrackerCounters().nBlockCount, 0);
  EXPECT_EQ(Log(), "");
}

// A block of some megabytes, filled as the game fills whole files and unpacked data, lies on
// huge pages where the kernel offers them.
TEST_F(MemoryTrackerTest, BlocksOfSomeMegabytesLieOnHugePages) {
  if (!HugePagesOffered()) GTEST_SKIP() << "the kernel offers no transparent huge pages";
  constexpr size_t kBytes = size_t{8} << 20;  // four whole 2 MB pages
  auto* block = static_cast<unsigned char*>(AllocateMemory(1, kBytes, "test", 1));
  ASSERT_NE(block, nullptr);
  // Writing makes the kernel back the pages, so the fill has to come before the probe. The probe
  // looks at the middle, away from ends that may not fill a whole huge page.
  std::memset(block, 0x5A, kBytes);
  EXPECT_GE(HugePageKbAt(block + kBytes / 2), 2048);
  EXPECT_EQ(block[0], 0x5A);
  EXPECT_EQ(block[kBytes - 1], 0x5A);
  EXPECT_EQ(GetMemoryTrackerCounters().nBlockCount, 1);
  FreeMemory(block);
  EXPECT_EQ(GetMemoryTrackerCounters().nBlockCount, 0);
}

// Clearing zeroes the counts but not the list. The later free therefore skips the search, and the
// dump still lists a block whose memory is already released.
TEST_F(MemoryTrackerTest, ClearingCountersKeepsTheRecords) {
  void* block = AllocateMemory(1, 10, "a.cpp", 1);
  ClearMemoryTrackerCounters();
  EXPECT_EQ(GetMemoryTrackerCounters().nPeakBlockBytes, 0);
  // The block count is 0, so the record is not searched (as after ResetMemoryCount).
  FreeMemory(block);
  DumpTrackedBlocks();
  EXPECT_THAT(Log(), ContainsRegex("\\[SysMem\\]File a.cpp line 1 size 10"));
}

}  // namespace
