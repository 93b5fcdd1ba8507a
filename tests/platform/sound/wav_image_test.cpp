/*
 * These tests build WAV images byte by byte and check how they are read, decoded and refused. The
 * WavImage tests call ReadWavFacts to fill a WavFacts from the raw bytes, then hand it to
 * DecodeWav, so the facts must have been read successfully before decoding. The SoundLibrary tests
 * go through the AIL_ calls, where an image passed without a length has to lie in a block of the
 * library's own heap, as InBlock makes it. Malformed images are mostly a good one from Wav with a
 * field overwritten or its end cut off.
 */
#include "platform/sound/wav_image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/sound/mss.h"
#include "tests/support/largest_allocation.h"
#include "tests/support/le_writer.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace mss_detail;
using wq7::test::LeWriter;

// The result is 44 + extra + data.size() bytes, so the RIFF size, which leaves out its own 8-byte
// header, is 36 + extra + data.size(). extra has to be 0 or 4, as the format extension written for
// it is two 16-bit fields.
std::string Wav(int format, int channels, int bits, int blockAlign, const std::string& data, int extra = 0) {
  LeWriter w;
  w.Bytes("RIFF").U32(static_cast<std::uint32_t>(36 + extra + data.size())).Bytes("WAVEfmt ").U32(16 + extra);
  w.U16(static_cast<std::uint16_t>(format)).U16(static_cast<std::uint16_t>(channels)).U32(22050).U32(0);
  w.U16(static_cast<std::uint16_t>(blockAlign)).U16(static_cast<std::uint16_t>(bits));
  // The second field is the number of samples in an IMA ADPCM block: a mono block of 8 bytes has 4
  // left after its header, hence 8 nibbles, and with the header's own sample that makes 9.
  if (extra) w.U16(2).U16(static_cast<std::uint16_t>((blockAlign - 4 * channels) * 2 / channels + 1));
  w.Bytes("data").U32(static_cast<std::uint32_t>(data.size())).Bytes(data);
  return w.str();
}

TEST(WavImage, PcmFormatsDecodeToSixteenBits) {
  LeWriter d16;
  d16.I16(1000).I16(-1000).I16(32767).I16(-32768);
  std::vector<std::int16_t> out;
  WavFacts facts;
  const std::string w16 = Wav(1, 2, 16, 4, d16.str());
  ASSERT_TRUE(ReadWavFacts(w16.data(), w16.size(), facts));
  ASSERT_TRUE(DecodeWav(facts, out));
  EXPECT_EQ(out, (std::vector<std::int16_t>{1000, -1000, 32767, -32768}));
  // Eight-bit WAV samples are unsigned around 0x80, so 0x80 becomes 0, 0xFF becomes 127 << 8 and
  // 0x00 becomes -128 << 8. The explicit length 3 keeps the zero byte in the string.
  const std::string w8 = Wav(1, 1, 8, 1, std::string("\x80\xff\x00", 3));
  ASSERT_TRUE(ReadWavFacts(w8.data(), w8.size(), facts));
  ASSERT_TRUE(DecodeWav(facts, out));
  EXPECT_EQ(out, (std::vector<std::int16_t>{0, 127 << 8, -128 << 8}));
  EXPECT_EQ(AIL_file_type(w16.data(), static_cast<U32>(w16.size())), AILFILETYPE_PCM_WAV);
}

TEST(WavImage, ImaAdpcmBlockDecodes) {
  // One mono block: header {predictor 100, index 0}, then nibbles 4 (up by step 7 + 1) and 12.
  LeWriter block;
  // The low nibble of a byte comes first, so 0xC4 gives 4 and then 12.
  block.I16(100).U16(0).Bytes(std::string("\xC4\x00\x00\x00", 4));
  const std::string w = Wav(0x11, 1, 4, 8, block.str(), 4);
  WavFacts facts;
  ASSERT_TRUE(ReadWavFacts(w.data(), w.size(), facts));
  EXPECT_EQ(AIL_file_type(w.data(), static_cast<U32>(w.size())), AILFILETYPE_ADPCM_WAV);
  std::vector<std::int16_t> out;
  ASSERT_TRUE(DecodeWav(facts, out));
  // One sample comes from the block header and eight from the nibbles of the four data bytes.
  ASSERT_EQ(out.size(), 9u);
  EXPECT_EQ(out[0], 100);
  EXPECT_EQ(out[1], 100 + 7 + 0);  // nibble 4: step 7, diff 7/8 + 7 = 7
  EXPECT_EQ(out[2], 107 - 10);  // index 2 (step 9): nibble 12 gives -(9/8 + 9) = -10
}

TEST(WavImage, ChunksPastTheImageAreRefused) {
  LeWriter d;
  d.I16(1).I16(2);
  // The good image is 48 bytes long. Cutting at 11 leaves the 12-byte RIFF header incomplete, 30
  // ends inside the format fields that run from 20 to 35, 36 ends just before the data chunk, and
  // 46 leaves 2 of the 4 declared data bytes.
  const std::string good = Wav(1, 1, 16, 2, d.str());
  WavFacts facts;
  struct Case {
    const char* name;
    std::string bytes;
    bool ok;
  } cases[] = {
      {"good", good, true},
      {"too short", good.substr(0, 11), false},
      {"fmt cut", good.substr(0, 30), false},
      {"no data chunk", good.substr(0, 36), false},
      {"not wave", "RIFF\x10\0\0\0AVI LIST", false},
      {"data chunk past the end", good.substr(0, good.size() - 2), false},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadWavFacts(c.bytes.data(), c.bytes.size(), facts), c.ok) << c.name;
}

TEST(SoundLibrary, NoCDDriveAndNoProviderWithoutDriver) {
  EXPECT_EQ(AIL_redbook_open(0), nullptr);
  EXPECT_EQ(AIL_redbook_open_drive('D'), nullptr);
  EXPECT_EQ(AIL_redbook_status(nullptr), REDBOOK_ERROR);
  // The cursor goes in by address and is moved on by the call, so the second call continues after
  // the first provider and returns 0.
  HPROENUM next = HPROENUM_FIRST;
  HPROVIDER provider = 0;
  char* name = nullptr;
  ASSERT_EQ(AIL_enumerate_3D_providers(&next, &provider, &name), 1);
  EXPECT_STREQ(name, "Miles Fast 2D Positional Audio");
  EXPECT_EQ(AIL_enumerate_3D_providers(&next, &provider, &name), 0);
  EXPECT_NE(AIL_open_3D_provider(provider), M3D_NOERR);  // no digital driver open
}

// A copy of the image in a block of the library's own heap, exactly as long as the image.
void* InBlock(const std::string& image) {
  // The caller frees the block with AIL_mem_free_lock. Its exact length matters: a size field one
  // byte too large already points outside it.
  void* block = AIL_mem_alloc_lock(static_cast<U32>(image.size()));
  std::memcpy(block, image.data(), image.size());
  return block;
}

TEST(SoundLibrary, ImagesAreReadOnlyWithinTheirBlocks) {
  LeWriter d;
  d.I16(5).I16(6).I16(7).I16(8);
  const std::string good = Wav(1, 1, 16, 2, d.str());
  void* block = InBlock(good);
  AILSOUNDINFO info{};
  ASSERT_EQ(AIL_WAV_info(block, &info), 1);
  EXPECT_EQ(info.data_len, 8u);
  // Eight data bytes of mono 16-bit sound are four samples.
  EXPECT_EQ(info.samples, 4u);
  AIL_mem_free_lock(block);
  // The same image in the caller's own memory has no known length: refused, not trusted to
  // its RIFF header.
  EXPECT_EQ(AIL_WAV_info(good.data(), &info), 0);
}

TEST(SoundLibrary, PcmHeadersWithoutWholeSamplesCountNone) {
  LeWriter d;
  d.I16(5).I16(6);
  const struct {
    // In each row channels * bits / 8 is 0 in whole numbers, for instance 1 * 4 / 8, so a count
    // made by dividing the data length by that would divide by zero.
    const char* name;
    int channels, bits;
  } cases[] = {{"4-bit samples", 1, 4}, {"no channels", 0, 16}, {"0-bit samples", 2, 0}};
  for (const auto& c : cases) {
    void* block = InBlock(Wav(1, c.channels, c.bits, 2, d.str()));
    AILSOUNDINFO info{};
    // Refusing such a header is as good as accepting it with a count of 0.
    if (AIL_WAV_info(block, &info)) {
      EXPECT_EQ(info.samples, 0u) << c.name;
    }
    AIL_mem_free_lock(block);
  }
}

TEST(SoundLibrary, SizesPastTheImageAreRefusedInMemoryAndFromAFile) {
  LeWriter d;
  d.I16(5).I16(6).I16(7).I16(8);
  const std::string good = Wav(1, 1, 16, 2, d.str());
  // Writes value low byte first into a fresh copy of the good image. Offset 4 is the RIFF size and
  // 40 the data size; the image has 52 bytes, so the right values are 44 and 8, and the cases use
  // 45 and 9 as the nearest wrong ones.
  auto withLe32 = [&](std::size_t at, std::uint32_t value) {
    std::string image = good;
    for (int i = 0; i < 4; ++i) image[at + i] = static_cast<char>(value >> (8 * i));
    return image;
  };
  const struct {
    const char* name;
    std::string image;
  } cases[] = {
      {"RIFF size 0xFFFFFFFF", withLe32(4, 0xFFFFFFFF)},
      {"RIFF size one past the end", withLe32(4, static_cast<std::uint32_t>(good.size() - 7))},
      {"data size past the end", withLe32(40, 9)},
      {"data size 0xFFFFFFFF", withLe32(40, 0xFFFFFFFF)},
      {"image cut inside its data", good.substr(0, good.size() - 2)},
  };
  wq7::test::TempDir dir;
  wq7::test::ScopedCurrentDir cwd(dir.path());
  HDIGDRIVER driver = AIL_open_digital_driver(22050, 16, 2, 0);
  ASSERT_NE(driver, nullptr);
  HSAMPLE sample = AIL_allocate_sample_handle(driver);
  for (const auto& c : cases) {
    AILSOUNDINFO info{};
    void* block = InBlock(c.image);
    EXPECT_EQ(AIL_WAV_info(block, &info), 0) << c.name;
    EXPECT_EQ(AIL_set_sample_file(sample, block, 0), 0) << c.name;
    // This call is given the length, so it can take the string's own memory instead of a block.
    EXPECT_EQ(AIL_file_type(c.image.data(), static_cast<U32>(c.image.size())), AILFILETYPE_UNKNOWN) << c.name;
    AIL_mem_free_lock(block);
    dir.Write("bad.wav", c.image);
    // The file's bytes arrive in a library block, so AIL_WAV_info gets as far as checking the
    // sizes, and the block is freed like the one from InBlock.
    void* read = AIL_file_read("bad.wav", nullptr);
    ASSERT_NE(read, nullptr) << c.name;
    EXPECT_EQ(AIL_WAV_info(read, &info), 0) << c.name;
    AIL_mem_free_lock(read);
    EXPECT_EQ(AIL_open_stream(driver, "bad.wav", 0), nullptr) << c.name;
  }
  // The record of an ADPCM image must name data inside a block too.
  AILSOUNDINFO forged{};
  forged.format = 0x11;
  forged.channels = 1;
  forged.block_size = 36;
  // The pointer leads into a string, not a library block, and the claimed 65535 bytes go far
  // beyond the 52 that are there.
  forged.data_ptr = good.data();
  forged.data_len = 0xFFFF;
  void* out = nullptr;
  EXPECT_EQ(AIL_decompress_ADPCM(&forged, &out, nullptr), 0);
  AIL_release_sample_handle(sample);
  AIL_close_digital_driver(driver);
}

// An MP3 stream's ID3v2 tag declares its own length (up to 256 MB); the decoder is not to
// allocate for a tag the game never reads, so a file of a few bytes cannot claim that much.
TEST(SoundLibrary, AnMp3TagDeclaringMoreThanTheFileIsNotAllocated) {
  wq7::test::TempDir dir;
  wq7::test::ScopedCurrentDir cwd(dir.path());
  HDIGDRIVER driver = AIL_open_digital_driver(22050, 16, 2, 0);
  ASSERT_NE(driver, nullptr);
  // "ID3", version 4.0, no flags, the size as four 7-bit bytes: 2^28 - 1 bytes.
  dir.Write("tag.mp3", std::string("ID3\x04\x00\x00\x7F\x7F\x7F\x7F", 10) + std::string(64, '\0'));
  std::size_t largest = 0;
  {
    const wq7::test::LargestAllocation scope;
    EXPECT_EQ(AIL_open_stream(driver, "tag.mp3", 0), nullptr);
    // The figure is taken while the scope is still alive and compared after it has ended. The
    // limit of 1 MiB leaves room for ordinary buffers but is far below the 268435455 bytes the tag
    // declares.
    largest = scope.Bytes();
  }
  EXPECT_LT(largest, std::size_t{1} << 20);
  AIL_close_digital_driver(driver);
}

}  // namespace
