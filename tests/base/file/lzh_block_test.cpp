/*
 * Checks UnCompLZH and UnCompLZHTo, which unpack a block made of a 12-byte header (packed size,
 * unpacked size, method) followed by its data. Short streams are put together bit by bit with Bits
 * and wrapped by Block, so their output can be worked out by hand; longer ones are Sample data run
 * through the project's own encoder. Decode turns a refused block into "<null>", which keeps
 * refusal apart from an empty result. A buffer returned by UnCompLZH belongs to the caller and
 * goes back through FreeMemory.
 */
#include "base/file/lzh_block.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "apps/lh5pack/lh5_encoder.h"
#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "tests/support/le_writer.h"
#include "tests/support/temp_dir.h"

namespace {

using wq7::test::LeWriter;
using wq7::test::TempDir;

// The third argument of UnCompLZH caps the declared unpacked size. No 32-bit size exceeds this
// value, so passing it refuses nothing.
constexpr DWORD kNoBound = 0xFFFFFFFF;

// MSB-first bits, for streams written by hand.
class Bits {
 public:
  // The highest of the n bits goes first, and bits that do not fill a byte wait in m_nAcc for the
  // next call. On an empty accumulator Put(9, 263) sends 100000111: 0x83 is stored and the last 1
  // waits.
  Bits& Put(int n, unsigned value) {
    for (int i = n - 1; i >= 0; --i) {
      m_nAcc = static_cast<unsigned char>((m_nAcc << 1) | ((value >> i) & 1));
      if (++m_nCount == 8) Flush();
    }
    return *this;
  }
  std::string Bytes() {
    // Zero bits fill a part-used last byte; without them the waiting bits would be lost. A single
    // 52-bit block gets four and becomes 7 bytes.
    if (m_nCount) Put(8 - m_nCount, 0);
    return m_Bytes;
  }
  // One block of `count` symbols whose codes are all the single symbol c, position code p.
  Bits& SingleSymbolBlock(unsigned count, unsigned c, unsigned p) {
    // A table length of 0 means that one symbol follows and that its code takes no bits. The block
    // is therefore 52 bits long whatever `count` says, with nothing after the three tables.
    return Put(16, count).Put(5, 0).Put(5, 0).Put(9, 0).Put(9, c).Put(4, 0).Put(4, p);
  }

 private:
  void Flush() {
    m_Bytes.push_back(static_cast<char>(m_nAcc));
    m_nAcc = 0;
    m_nCount = 0;
  }
  std::string m_Bytes;
  unsigned char m_nAcc = 0;
  int m_nCount = 0;
};

std::string Block(std::uint32_t unpacked, std::uint32_t method, const std::string& data, std::uint32_t packed) {
  // The packed size comes first in the header although it is the last argument. It is passed
  // separately from the data so that a test can make it disagree with the real length.
  return LeWriter().U32(packed).U32(unpacked).U32(method).Bytes(data).str();
}

std::string Decode(const std::string& block) {
  BYTE* out = UnCompLZH(block.data(), static_cast<DWORD>(block.size()), kNoBound);
  if (!out) return "<null>";
  // UnCompLZH returns no length, so the size comes from header bytes 4 to 7, least significant
  // byte first.
  const std::uint32_t unpacked = static_cast<std::uint8_t>(block[4]) | static_cast<std::uint8_t>(block[5]) << 8 |
                                 static_cast<std::uint8_t>(block[6]) << 16 | static_cast<std::uint8_t>(block[7]) << 24;
  std::string text(reinterpret_cast<char*>(out), unpacked);
  FreeMemory(out);
  return text;
}

// Method 0 is stored data. The second block is 16 bytes long, while a 12-byte header and 5
// declared bytes would need 17.
TEST(LzhBlockTest, StoredBlockCopiesTheUnpackedSizeWhateverThePackedSizeSays) {
  EXPECT_EQ(Decode(Block(5, 0, "hello", 999)), "hello");
  EXPECT_EQ(Decode(Block(5, 0, "hell", 4)), "<null>");  // the data would lie past the block
}

// Zero unpacked bytes is a success: the pointer is not null and still has to be freed. Both the
// compressed and the stored method must behave so.
TEST(LzhBlockTest, EmptyBlockGivesAnEmptyBuffer) {
  EXPECT_EQ(Decode(Block(0, 5, "", 0)), "");
  EXPECT_EQ(Decode(Block(0, 0, "", 0)), "");
}

TEST(LzhBlockTest, BlockShorterThanItsHeaderIsRefused) {
  const std::string block = Block(1, 0, "x", 1);
  // The block has 13 bytes, but the size passed is one less than the header needs.
  EXPECT_EQ(UnCompLZH(block.data(), 11, kNoBound), nullptr);
  EXPECT_EQ(UnCompLZH(nullptr, 0, kNoBound), nullptr);
}

// Symbol 256 + 7 means a length of 7 + 3 = 10, and position code 0 means distance 1. Each copied x
// is the source of the next, so the copy must run byte by byte, forwards.
TEST(LzhBlockTest, OverlappingMatchRepeatsThePattern) {
  // Literal x, then a match of length 10 at distance 1: eleven x.
  const std::string stream = Bits().SingleSymbolBlock(1, 'x', 0).SingleSymbolBlock(1, 256 + 7, 0).Bytes();
  EXPECT_EQ(Decode(Block(11, 5, stream, static_cast<std::uint32_t>(stream.size()))), std::string(11, 'x'));
  // Decoding stops the moment the output is full, also inside a match.
  EXPECT_EQ(Decode(Block(5, 5, stream, static_cast<std::uint32_t>(stream.size()))), "xxxxx");
}

TEST(LzhBlockTest, MatchBeforeTheStartOfTheOutputIsAnError) {
  // The match is the first symbol, so distance 1 points one byte before an output that is still
  // empty.
  const std::string stream = Bits().SingleSymbolBlock(1, 256 + 7, 0).Bytes();
  EXPECT_EQ(Decode(Block(10, 5, stream, static_cast<std::uint32_t>(stream.size()))), "<null>");
}

TEST(LzhBlockTest, DecodeIntoTheCallersBufferChecksItsSize) {
  const std::string block = Block(5, 0, "hello", 5);
  char out[5];
  // The buffer is one byte smaller than the 5 declared, which gives 0; the exact size on the next
  // call is enough.
  EXPECT_EQ(UnCompLZHTo(out, 4, block.data(), static_cast<DWORD>(block.size())), 0);
  EXPECT_EQ(UnCompLZHTo(out, 5, block.data(), static_cast<DWORD>(block.size())), 1);
  EXPECT_EQ(std::string(out, 5), "hello");
}

std::vector<std::uint8_t> Sample(const std::string& kind, std::size_t size) {
  std::vector<std::uint8_t> data(size);
  // The fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  if (kind == "random") {
    for (auto& b : data) b = static_cast<std::uint8_t>(rng());
  } else if (kind == "same") {
    std::fill(data.begin(), data.end(), 'q');
  } else if (kind == "text") {
    const std::string words[] = {"sword ", "armour ", "potion ", "\xA4\x40\xA4\x48 ", "dragon\n", "1234 "};
    for (std::size_t i = 0; i < size; ++i) {
      // The word changes about every 7 bytes with some jitter, which gives many near repeats for
      // the encoder to match. One word holds bytes above 0x7F, so signed char mistakes would show.
      const std::string& w = words[(i / 7 + rng() % 3) % 6];
      data[i] = static_cast<std::uint8_t>(w[i % w.size()]);
    }
  } else if (kind == "image") {  // smooth 16-bit gradient rows with some noise
    // The gradient runs from 0 to 639 / 3 = 213 and the noise adds at most 4, so the sum stays
    // within a byte.
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>((i % 640) / 3 + (rng() % 4 == 0 ? rng() % 5 : 0));
  }
  return data;
}

TEST(LzhBlockTest, EncoderAndDecoderRoundTrip) {
  const struct {
    const char* kind;
    std::size_t size;
  } cases[] = {{"same", 1},       {"random", 2},      {"text", 3},          {"same", 100000},
               {"random", 50000}, {"text", 200000},   {"image", 300000},    {"same", 256 * 1024 + 3}};
  for (const auto& c : cases) {
    const auto data = Sample(c.kind, c.size);
    const auto block = lh5::MakeLzhBlock(data.data(), data.size());
    BYTE* out = UnCompLZH(block.data(), static_cast<DWORD>(block.size()), kNoBound);
    ASSERT_NE(out, nullptr) << c.kind << " " << c.size;
    EXPECT_EQ(std::memcmp(out, data.data(), data.size()), 0) << c.kind << " " << c.size;
    FreeMemory(out);
  }
}

// A round trip cannot show a mistake that the encoder and decoder share, so a separate program
// reads the stream here.
TEST(LzhBlockTest, AnOutsideLhaToolReadsTheEncodersStream) {
  if (std::system("command -v lha >/dev/null 2>&1") != 0) GTEST_SKIP() << "lha is not installed";
  TempDir dir;
  const auto data = Sample("text", 70000);
  const auto archive = lh5::MakeLhaArchive("member.bin", data.data(), data.size());
  dir.Write("a.lzh", std::string(archive.begin(), archive.end()));
  const std::string command = "cd '" + dir.path().string() + "' && lha -xq a.lzh >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(dir.Read("member.bin"), std::string(data.begin(), data.end()));
}

// An -lh5- block of `size` sample bytes whose header claims `declared` unpacked bytes.
std::vector<std::uint8_t> Lh5Claiming(std::size_t size, std::uint32_t declared) {
  const auto data = Sample("text", size);
  auto block = lh5::MakeLzhBlock(data.data(), data.size());
  // Overwrites just the unpacked size in the header; the stream and its packed size stay true. A
  // claim of 4001 is stored as A1 0F 00 00.
  for (int i = 0; i < 4; ++i) block[4 + i] = static_cast<std::uint8_t>(declared >> (8 * i));
  return block;
}

TEST(LzhBlockTest, DeclaredSizeOverTheCallersBoundIsRefusedBeforeAnyAllocation) {
  // The decompression bomb: a small stream claiming almost 2 GiB.
  const auto bomb = Lh5Claiming(4000, 0x7FFF0000);
  ASSERT_LT(bomb.size(), 2048u);
  // The peak must start from zero, and tracking must be on before the call, or the zero checked
  // below would prove nothing.
  ResetMemoryTracker();
  g_MemoryCheck = 1;
  EXPECT_EQ(UnCompLZH(bomb.data(), static_cast<DWORD>(bomb.size()), 16u << 20), nullptr);
  EXPECT_EQ(GetMemoryTrackerCounters().nPeakBlockBytes, 0);
  // A bound that takes the whole claim lets the same size through.
  const auto fair = Lh5Claiming(4000, 4000);
  BYTE* out = UnCompLZH(fair.data(), static_cast<DWORD>(fair.size()), 4000);
  EXPECT_NE(out, nullptr);
  FreeMemory(out);
  g_MemoryCheck = 0;
  ResetMemoryTracker();
}

TEST(LzhBlockTest, StreamEndingBeforeItsDeclaredSizeIsAnError) {
  const auto whole = Lh5Claiming(4000, 4000);
  auto cut = whole;
  // Keeps the header and half of the stream, so the packed size still promises the full length.
  cut.resize(12 + (whole.size() - 12) / 2);
  const struct {
    const char* name;
    std::vector<std::uint8_t> block;
  } cases[] = {
      {"one byte more than the stream holds", Lh5Claiming(4000, 4001)},
      {"bomb within the bound", Lh5Claiming(4000, 16u << 20)},
      {"stream cut in half", cut},
      {"packed size shorter than the stream", [&] {
         auto b = whole;
         const std::uint32_t packed = static_cast<std::uint32_t>(whole.size() - 12 - 40);
         for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(packed >> (8 * i));
         return b;
       }()},
  };
  // As large as the biggest claim in the table, so UnCompLZHTo cannot refuse a case for want of
  // room and has to notice the end of the stream.
  std::vector<std::uint8_t> dest(16u << 20);
  for (const auto& c : cases) {
    // Decoding stops where the stream ends, not after making zeros up to the declared size.
    // Measured in processor time, which other work on a busy machine does not stretch.
    const std::clock_t start = std::clock();
    EXPECT_EQ(UnCompLZH(c.block.data(), static_cast<DWORD>(c.block.size()), kNoBound), nullptr) << c.name;
    const auto size = static_cast<DWORD>(c.block.size());
    EXPECT_EQ(UnCompLZHTo(dest.data(), static_cast<DWORD>(dest.size()), c.block.data(), size), 0) << c.name;
    EXPECT_LT(std::clock() - start, CLOCKS_PER_SEC) << c.name;
  }
}

// The result is not compared, since damage may still decode to something. A round fails through a
// crash or a memory checker's report.
TEST(LzhBlockTest, DamagedStreamsStayInsideTheirBuffers) {
  const auto data = Sample("text", 20000);
  const auto block = lh5::MakeLzhBlock(data.data(), data.size());
  std::mt19937 rng(11);
  for (int round = 0; round < 200; ++round) {
    std::string damaged(block.begin(), block.end());
    if (round % 2) {
      damaged.resize(12 + rng() % (damaged.size() - 12));  // truncated: packed size now lies
    } else {
      // Offsets start at 12, so the header survives and the damage reaches the decoder itself
      // instead of being turned away by the size checks.
      for (int flips = 0; flips < 4; ++flips) damaged[12 + rng() % (damaged.size() - 12)] ^= static_cast<char>(1 << (rng() % 8));
    }
    BYTE* out = UnCompLZH(damaged.data(), static_cast<DWORD>(damaged.size()), kNoBound);
    if (out) FreeMemory(out);  // garbage of the right size, or null: never outside the buffers
  }
}

}  // namespace
