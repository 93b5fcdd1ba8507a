/*
 * Checks ZipLib's packed blocks, in memory and as files: an unpacked size, a packed size, then a
 * zlib stream. Packed and Block build the expected bytes by calling zlib directly. The memory
 * tracker runs during every test, and the fixture reports a tracked buffer left behind, so a
 * returned block must go back through FreeMemory. Files lie in a temporary current directory.
 */
#include "base/file/zlib_block.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <zlib.h>

#include <random>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "tests/support/le_writer.h"
#include "tests/support/temp_dir.h"

namespace {

using wq7::test::LeWriter;
using wq7::test::ScopedCurrentDir;
using wq7::test::TempDir;

// The largest DWORD, so as a bound it turns no declared size away.
constexpr DWORD kAnySize = 0xFFFFFFFF;

std::string Packed(const std::string& data) {
  uLongf length = compressBound(data.size());
  std::string out(length, '\0');
  // length goes in as the room available and comes out as the bytes written, which the resize then
  // keeps. Level 9 matters, because tests compare these bytes with what ZipLib_Compress makes.
  compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(data.data()), data.size(), 9);
  out.resize(length);
  return out;
}

std::string Block(std::uint32_t unpacked, const std::string& packed) {
  // The head is 8 bytes; the packed size counts all that is passed, including trailing bytes a
  // test adds.
  return LeWriter().U32(unpacked).U32(static_cast<std::uint32_t>(packed.size())).Bytes(packed).str();
}

class ZlibBlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMemoryTracker();
    g_MemoryCheck = 1;
  }
  void TearDown() override {
    EXPECT_EQ(GetMemoryTrackerCounters().nBlockCount, 0) << "a tracked buffer was left behind";
    ResetMemoryTracker();
    g_MemoryCheck = 0;
  }
  TempDir m_Dir;
  ScopedCurrentDir m_Cwd{m_Dir.path()};
};

const std::string kText = std::string(5000, 'a') + "the dragon's hoard" + std::string(3000, 'b');

TEST_F(ZlibBlockTest, BlockUnpacksToItsBytesAndSize) {
  const std::string block = Block(static_cast<std::uint32_t>(kText.size()), Packed(kText));
  DWORD size = 0;
  BYTE* out = ZipLib_UncompressWithSize(block.data(), static_cast<DWORD>(block.size()), kAnySize, &size);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(size, kText.size());
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), size), kText);
  FreeMemory(out);
}

// What the packed bytes hold, over shapes of data: empty, short, long runs and noise; bytes
// after the stream (within the packed length) are not read.
TEST_F(ZlibBlockTest, BlocksOfEveryShapeUnpackExactly) {
  std::mt19937 random(5);
  std::string noise(300000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  std::string mixed;
  for (int i = 0; i < 2000; ++i) mixed += std::string(random() % 40, static_cast<char>('a' + random() % 3)) + noise.substr(i, 7);
  for (const std::string& data : {std::string(), std::string("x"), kText, noise, mixed}) {
    for (const std::string& tail : {std::string(), std::string("trailing")}) {
      const std::string block = Block(static_cast<std::uint32_t>(data.size()), Packed(data) + tail);
      // Starts at 1 so that the empty case proves size is written as 0; even then a non-null block
      // comes back and has to be freed.
      DWORD size = 1;
      BYTE* out = ZipLib_UncompressWithSize(block.data(), static_cast<DWORD>(block.size()), kAnySize, &size);
      ASSERT_NE(out, nullptr) << data.size() << " bytes, tail " << tail.size();
      EXPECT_EQ(size, data.size());
      EXPECT_TRUE(std::string(reinterpret_cast<char*>(out), size) == data) << data.size() << " bytes";
      FreeMemory(out);
    }
  }
}

TEST_F(ZlibBlockTest, BadBlocksGiveNullAndLeaveNoBuffer) {
  std::string damaged = Packed(kText);
  damaged[damaged.size() / 2] ^= 0x55;
  damaged[damaged.size() / 2 + 1] ^= 0x55;
  const std::string packed = Packed(kText);
  std::string badSum = packed;
  badSum.back() ^= 0x01;  // the stream's check sum (its last four bytes)
  // In the third row the stream holds 8018 bytes and the head says 8017; in the fourth the head
  // promises one byte more than the block has.
  const std::string cases[] = {
      Block(static_cast<std::uint32_t>(kText.size()), damaged),
      Block(static_cast<std::uint32_t>(kText.size()), badSum),
      Block(static_cast<std::uint32_t>(kText.size()) - 1, packed),                     // unpacked size too small
      Block(static_cast<std::uint32_t>(kText.size()), packed).substr(0, 8 + packed.size() - 1),  // packed size past the end
      std::string("\x10\0\0\0", 4),                                                     // shorter than the head
  };
  for (const std::string& block : cases) {
    EXPECT_EQ(ZipLib_Uncompress(block.data(), static_cast<DWORD>(block.size()), kAnySize), nullptr);
  }
}

TEST_F(ZlibBlockTest, SizesPastWhatTheStreamHoldsOrTheCallerTakesAreRefused) {
  const std::string packed = Packed(kText);
  const auto size = static_cast<std::uint32_t>(kText.size());
  // The bound is inclusive: 8017 is refused for a declared 8018, while the call after the loop
  // passes 8018 itself and succeeds.
  const struct {
    const char* name;
    std::string block;
    DWORD bound;
  } cases[] = {
      {"stream ends short of its declared size", Block(size + 1, packed), kAnySize},
      {"a 24-byte block claiming 2 GiB", Block(0x7FFFFFFF, Packed(std::string(100, 'x'))), kAnySize},
      {"declared size over the caller's bound", Block(size, packed), size - 1},
  };
  // The tracker is not reset between rows, so the peak covers the rows so far; 1 MiB is far above
  // kText and far below the 2 GiB claimed.
  for (const auto& c : cases) {
    EXPECT_EQ(ZipLib_Uncompress(c.block.data(), static_cast<DWORD>(c.block.size()), c.bound), nullptr) << c.name;
    // Refused before anything was allocated, or freed again.
    EXPECT_LT(GetMemoryTrackerCounters().nPeakBlockBytes, 1 << 20) << c.name;
  }
  // The temporary block lives until the end of this statement, long enough for the call to read
  // it.
  BYTE* out = ZipLib_Uncompress(Block(size, packed).data(), static_cast<DWORD>(8 + packed.size()), size);
  EXPECT_NE(out, nullptr);
  FreeMemory(out);
}

TEST_F(ZlibBlockTest, CompressMakesABlockThatUnpacks) {
  // size goes in as the unpacked length and comes back as the packed length without the 8-byte
  // head, hence the + 8 for unpacking.
  DWORD size = static_cast<DWORD>(kText.size());
  BYTE* block = ZipLib_Compress(kText.data(), &size);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(size, Packed(kText).size());
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block) + 8, size), Packed(kText));
  BYTE* out = ZipLib_Uncompress(block, size + 8, kAnySize);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), kText.size()), kText);
  FreeMemory(out);
  FreeMemory(block);
}

TEST_F(ZlibBlockTest, IncompressibleDataIsNotPacked) {
  std::string noise(4096, '\0');
  std::mt19937 rng(3);
  for (auto& c : noise) c = static_cast<char>(rng());
  DWORD size = static_cast<DWORD>(noise.size());
  EXPECT_EQ(ZipLib_Compress(noise.data(), &size), nullptr);
  // A null result leaves size at 4096, so it still describes the caller's own data.
  EXPECT_EQ(size, noise.size());
  EXPECT_EQ(ZipLib_Compress(nullptr, &size), nullptr);
}

TEST_F(ZlibBlockTest, FilesArePackedInPlaceAndLoaded) {
  m_Dir.Write("Map/M01.img", kText);
  // The request differs in letter case, yet the existing M01.img is the file rewritten.
  ASSERT_EQ(ZipLib_CompressFile("MAP\\m01.IMG"), 1);
  EXPECT_EQ(m_Dir.Read("Map/M01.img"), Block(static_cast<std::uint32_t>(kText.size()), Packed(kText)));
  DWORD size = 0;
  BYTE* out = ZipLib_LoadFile("Map\\M01.img", kAnySize, &size);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), size), kText);
  FreeMemory(out);

  m_Dir.Write("short.img", "abc");
  EXPECT_EQ(ZipLib_LoadFile("short.img", kAnySize), nullptr);
  EXPECT_EQ(ZipLib_LoadFile("missing.img", kAnySize), nullptr);
  EXPECT_EQ(ZipLib_CompressFile("missing.img"), 0);
}

TEST_F(ZlibBlockTest, AFailedRewriteLeavesTheFileWhole) {
  m_Dir.Write("Map/M02.img", kText);
  // The packed copy cannot be written where it goes first.
  std::filesystem::create_directories(m_Dir.path() / "Map/M02.img.packing");
  // The blocking folder is spelt like the file on disk, not like the request, plus ".packing". If
  // ZipLib_CompressFile used another name, the packing would no longer be blocked and this check
  // would fail.
  EXPECT_EQ(ZipLib_CompressFile("MAP\\m02.IMG"), 0);
  EXPECT_EQ(m_Dir.Read("Map/M02.img"), kText);
}

}  // namespace
