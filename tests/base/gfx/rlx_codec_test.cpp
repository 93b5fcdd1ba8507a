/*
 * Pins down the RLX format with hand-written byte streams and with round trips through the
 * compressors and decoders. A stream is a lone 5 (null frame), a 6 followed by key-frame packets,
 * or a delta made of codes 1 (skip rows), 2 (skip pixels), 3 (run) and 4 (literal), each followed
 * by a count byte; 16-bit pixels are stored low byte first. The helpers turn compressor output
 * into vectors, which the tests compare directly or pass to a decoder. A delta only makes sense on
 * a buffer that already holds the previous frame, so sequences must be decoded in order.
 */
#include "base/gfx/rlx_codec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/gfx/screen_layer.h"
#include "tests/support/temp_dir.h"

namespace {

using Bytes = std::vector<BYTE>;

// A stream returned by the compressors, copied out and freed.
Bytes Take(BYTE* stream, int size) {
  // The bytes must be copied before FreeMemory, because the stream still points into the
  // compressor's buffer.
  Bytes out(stream, stream + size);
  FreeMemory(stream);
  return out;
}

// Key frames through DXCompRLX / DXCompRLX_8.
Bytes Key(const WORD* pixels, int width, int height) {
  int size = 0;
  BYTE* stream = DXCompRLX(pixels, width, height, &size);
  return Take(stream, size);
}

Bytes Key8(const BYTE* pixels, int width, int height) {
  int size = 0;
  BYTE* stream = DXCompRLX_8(pixels, width, height, &size);
  return Take(stream, size);
}

// Either picture may be null: a null current gives the single byte 5, and a null previous with a
// real current gives a key frame.
Bytes Compress(const WORD* previous, const WORD* current, int width, int height) {
  int size = 0;
  BYTE* stream = nullptr;
  CompFrame(previous, current, width, height, &size, &stream);
  return Take(stream, size);
}

Bytes Compress8(const BYTE* previous, const BYTE* current, int width, int height) {
  int size = 0;
  BYTE* stream = nullptr;
  CompFrame_8(previous, current, width, height, &size, &stream);
  return Take(stream, size);
}

// A picture with runs, literals and single pixels in every row.
std::vector<WORD> Picture(int width, int height, int seed) {
  std::vector<WORD> p(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Bands are five columns wide and shift with y / 3 and seed, so pictures with neighbouring
      // seeds differ. With seed 0, row 0 starts with five pixels of 0 (band 0), then x = 5, 6, 7
      // give 155, 186, 217, which can only be stored as literals.
      int band = (x / 5 + y / 3 + seed) % 4;
      p[static_cast<size_t>(y) * width + x] =
          band == 0 ? static_cast<WORD>(0x1111 * (y % 3)) : static_cast<WORD>(x * 31 + y * 7 + seed * 13);
    }
  return p;
}

// Taking start by value lets a delta be applied to a copy of the frame it was made against. The
// check is an EXPECT because ASSERT macros need a function that returns void.
std::vector<WORD> Decode(const Bytes& stream, int width, int height, std::vector<WORD> start) {
  EXPECT_EQ(UnCompDx(reinterpret_cast<BYTE*>(start.data()), 0, stream.data(), static_cast<int>(stream.size()), width,
                     height),
            1);
  return start;
}

class RlxCodecTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetScreenState();
    // Stream converters end the program on a bad code; with this switch the tests see an
    // ExitGameException instead. TearDown turns it off again so that other fixtures in the same
    // program are not affected.
    SetExitGameThrows(true);
  }
  void TearDown() override {
    SetExitGameThrows(false);
    ResetScreenState();
  }
};

// Row counts are one byte, so 300 unchanged rows are split into 255 + 45. The width plays no part,
// and the 8-bit stream is the same because skips carry no pixels.
TEST_F(RlxCodecTest, UnchangedFrameIsRowSkipsOnly) {
  std::vector<WORD> frame(4 * 300, 0x1234);
  EXPECT_EQ(Compress(frame.data(), frame.data(), 4, 300), (Bytes{1, 255, 1, 45}));
  std::vector<BYTE> frame8(4 * 300, 9);
  EXPECT_EQ(Compress8(frame8.data(), frame8.data(), 4, 300), (Bytes{1, 255, 1, 45}));
}

// A key-frame control byte c is signed: a negative c repeats the next pixel 1 - c times, and c >=
// 0 is followed by c + 1 literal pixels. Here 0x81 is -127, giving 128 pixels, and 0xB9 is -71,
// giving the other 72 of the 200.
TEST_F(RlxCodecTest, KeyFrameSplitsLongRunsAt128) {
  std::vector<WORD> row(200, 0xABCD);
  Bytes key = Key(row.data(), 200, 1);
  EXPECT_EQ(key, (Bytes{6, 0x81, 0xCD, 0xAB, 0xB9, 0xCD, 0xAB}));  // c = -127, then c = -71
}

TEST_F(RlxCodecTest, KeyFrameLiteralsStopBeforeARunAndEndRowsWithOnePixel) {
  // 1 2 3 3 3 4 | 5 6: literal(1 2), run(3 x3), literal(4); next row literal(5 6).
  const WORD picture[] = {1, 2, 3, 3, 3, 4, 5, 6, 7, 7, 7, 7};
  Bytes key = Key(picture, 6, 2);
  EXPECT_EQ(key, (Bytes{6, 1, 1, 0, 2, 0, 0xFE, 3, 0, 0, 4, 0, 1, 5, 0, 6, 0, 0xFD, 7, 0}));
}

TEST_F(RlxCodecTest, CompFrameGivesNullAndKeyFrames) {
  const WORD pixels[] = {1, 2};
  EXPECT_EQ(Compress(pixels, nullptr, 2, 1), Bytes{5});
  Bytes key = Compress(nullptr, pixels, 2, 1);
  ASSERT_FALSE(key.empty());
  EXPECT_EQ(key[0], 6);
  EXPECT_EQ(Compress8(nullptr, nullptr, 2, 1), Bytes{5});
  int size = 0;
  BYTE* null = CompNULLFrame(&size);
  EXPECT_EQ(Take(null, size), Bytes{5});
}

// The leading zeros are both unchanged and equal to each other, yet they come out as skip 2 and
// not as a run, so the skip test comes before the run test and a literal takes what is left.
// Another order could still decode to the same picture but would change these bytes.
TEST_F(RlxCodecTest, DeltaCodesFollowTheTestOrder) {
  // previous 0 0 0 0 0 0 0 | current 0 0 5 5 5 8 9: skip 2, run 3 x 5, literal 8 9.
  const WORD previous[7] = {};
  const WORD current[7] = {0, 0, 5, 5, 5, 8, 9};
  EXPECT_EQ(Compress(previous, current, 7, 1), (Bytes{2, 2, 3, 3, 5, 0, 4, 2, 8, 0, 9, 0}));
  // The pixel after a row's last pixel is the next row's first: 5 | 5 makes a one-pixel run.
  const WORD previous2[2] = {};
  const WORD current2[2] = {5, 5};
  EXPECT_EQ(Compress(previous2, current2, 1, 2), (Bytes{3, 1, 5, 0, 4, 1, 5, 0}));
}

TEST_F(RlxCodecTest, DeltaFramesRoundTripOverASequence) {
  const int w = 37, h = 23;
  std::vector<std::vector<WORD>> frames;
  for (int i = 0; i < 5; ++i) frames.push_back(Picture(w, h, i));
  // Leave some rows unchanged between frames.
  for (int y = 0; y < 9; ++y) std::memcpy(&frames[2][y * w], &frames[1][y * w], w * 2);
  // With no previous frame the first stream is a key frame, so the zeroed start buffer has no
  // influence on the result.
  std::vector<WORD> shown = Decode(Compress(nullptr, frames[0].data(), w, h), w, h, std::vector<WORD>(w * h, 0));
  EXPECT_EQ(shown, frames[0]);
  for (int i = 1; i < 5; ++i) {
    // Each delta is applied to the picture decoded in the step before, as in playback. Starting
    // from any other buffer would leave wrong pixels wherever the stream says skip.
    shown = Decode(Compress(frames[i - 1].data(), frames[i].data(), w, h), w, h, shown);
    EXPECT_EQ(shown, frames[i]) << "frame " << i;
  }
}

TEST_F(RlxCodecTest, EightBitFramesRoundTripIncludingOnePixelRuns) {
  // A column of 7 over a column of 0: every row is a three-byte code 3 (or 4), more than the
  // two bytes per pixel a key frame needs.
  const int h = 64;
  std::vector<BYTE> before(h, 0), after(h, 7);
  Bytes delta = Compress8(before.data(), after.data(), 1, h);
  // 64 rows of three bytes make 192, while a key frame of this column needs at most 1 + 2 * 64 =
  // 129. An output buffer sized for the key frame's worst case would therefore be too small for
  // this delta.
  EXPECT_EQ(delta.size(), static_cast<size_t>(3 * h));
  std::vector<BYTE> shown = before;
  ASSERT_EQ(UnCompDx_8(shown.data(), delta.data(), static_cast<int>(delta.size()), 1, h), 1);
  EXPECT_EQ(shown, after);

  std::vector<BYTE> picture(40 * 10);
  // Every third group of seven pixels is all 9, and i * 5 wraps at 256 elsewhere. The groups
  // ignore the row width: pixels 315 to 321 are one stretch of 9s that crosses from row 7 into row
  // 8 at pixel 320.
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<BYTE>((i / 7) % 3 == 0 ? 9 : i * 5);
  Bytes key = Key8(picture.data(), 40, 10);
  std::vector<BYTE> decoded(picture.size(), 0);
  // UnCompKeyFrame_8 expects the packets without the leading 6, hence the + 1 and the size less 1.
  // UnCompDx_8 below takes the whole stream and picks the key-frame path from that byte.
  ASSERT_EQ(UnCompKeyFrame_8(key.data() + 1, decoded.data(), 40, 10, static_cast<int>(key.size()) - 1), 1);
  EXPECT_EQ(decoded, picture);
  std::vector<BYTE> viaDelta(picture.size(), 0);
  ASSERT_EQ(UnCompDx_8(viaDelta.data(), key.data(), static_cast<int>(key.size()), 40, 10), 1);
  EXPECT_EQ(viaDelta, picture);
}

// The two depths clear to different values: a null frame writes 0 to 16-bit pixels but 0xFF to
// 8-bit ones. The second argument of UnCompDx is the number of bytes between the end of one row
// and the start of the next, not the full row pitch.
TEST_F(RlxCodecTest, NullFramesClearTo0Or0xFF) {
  // 16-bit with a row gap of 2 bytes: the gaps keep their bytes.
  Bytes buffer(2 * (3 * 2 + 2), 0x55);
  const BYTE null[] = {5};
  ASSERT_EQ(UnCompDx(buffer.data(), 2, null, 1, 3, 2), 1);
  EXPECT_EQ(buffer, (Bytes{0, 0, 0, 0, 0, 0, 0x55, 0x55, 0, 0, 0, 0, 0, 0, 0x55, 0x55}));
  Bytes buffer8(6, 0);
  ASSERT_EQ(UnCompDx_8(buffer8.data(), null, 1, 3, 2), 1);
  EXPECT_EQ(buffer8, Bytes(6, 0xFF));
}

TEST_F(RlxCodecTest, RowGapsDoNotChangeTheDecodedPixels) {
  const int w = 19, h = 7;
  std::vector<WORD> picture = Picture(w, h, 3);
  Bytes key = Key(picture.data(), w, h);
  const int size = static_cast<int>(key.size());
  std::vector<WORD> plain(w * h);
  ASSERT_EQ(UnCompDx(reinterpret_cast<BYTE*>(plain.data()), 0, key.data(), size, w, h), 1);
  EXPECT_EQ(plain, picture);
  const int extra = 64;
  // Rows start w * 2 + extra = 38 + 64 = 102 bytes apart. The 0xEE fill shows whether the decoder
  // writes on past a row's last pixel, and the loop checks the first gap byte of each row.
  Bytes gapped(static_cast<size_t>(h) * (w * 2 + extra), 0xEE);
  ASSERT_EQ(UnCompDx(gapped.data(), extra, key.data(), size, w, h), 1);
  for (int y = 0; y < h; ++y) {
    EXPECT_EQ(std::memcmp(&gapped[y * (w * 2 + extra)], &picture[y * w], w * 2), 0) << y;
    EXPECT_EQ(gapped[y * (w * 2 + extra) + w * 2], 0xEE);
  }
  std::vector<WORD> linear(w * h);
  ASSERT_EQ(UnCompKeyFrameLinear(key.data() + 1, reinterpret_cast<BYTE*>(linear.data()), w, h, size - 1), 1);
  EXPECT_EQ(linear, picture);
}

TEST_F(RlxCodecTest, BadStreamsAreDecodingErrors) {
  // Each stream must make the decoder return 0. Limits apply to the row as well as to the frame: a
  // run of 255 does not fit a row of 4, and a row skip is refused once a pixel of the row has been
  // passed. The key-frame case asks for 128 pixels where the frame has 8.
  struct Case {
    const char* name;
    Bytes stream;
  } cases[] = {
      {"code 0", {0, 1}},
      {"code 7", {7, 1}},
      {"unknown code after good ones", {2, 1, 9}},
      {"literal cut off", {4, 3, 1, 0, 2}},
      {"run without its pixel", {3, 2, 1}},
      {"count byte missing", {2}},
      {"skip past the last row", {1, 3}},
      {"skip rows inside a row", {2, 1, 1, 1}},
      {"pixels past the frame", {3, 255, 1, 0, 3, 255, 1, 0}},
      {"key frame past the frame", {6, 0x81, 1, 0, 0x81, 1, 0}},
      {"key literal cut off", {6, 5, 1, 0}},
  };
  for (const Case& c : cases) {
    // A 4 x 2 frame between guard words.
    std::vector<WORD> buffer(2 + 8 + 2, 0xAAAA);
    // The decoder is given word 2 as its start, so the frame covers words 2 to 9 and a write that
    // reaches either end of the buffer shows up in the checks below.
    EXPECT_EQ(UnCompDx(reinterpret_cast<BYTE*>(buffer.data() + 2), 0, c.stream.data(),
                       static_cast<int>(c.stream.size()), 4, 2),
              0)
        << c.name;
    EXPECT_EQ(buffer[0], 0xAAAA) << c.name;
    EXPECT_EQ(buffer[11], 0xAAAA) << c.name;
  }
  Bytes buffer8(4 * 2);
  const BYTE unknown[] = {2, 1, 0};
  EXPECT_EQ(UnCompDx_8(buffer8.data(), unknown, 3, 4, 2), 0);
  const BYTE past[] = {3, 9, 1};
  EXPECT_EQ(UnCompDx_8(buffer8.data(), past, 3, 4, 2), 0);
  const BYTE keyPast[] = {0x80, 1};  // 129 pixels into 8
  EXPECT_EQ(UnCompKeyFrame_8(keyPast, buffer8.data(), 4, 2, 2), 0);
}

TEST_F(RlxCodecTest, AnimationFileHasHeaderIndexAndStreams) {
  wq7::test::TempDir dir;
  const int w = 3, h = 2;
  std::vector<WORD> f0 = {1, 2, 3, 4, 5, 6}, f1 = f0, f2 = {9, 9, 9, 9, 9, 9};
  f1[4] = 7;
  const WORD* frames[] = {f0.data(), f1.data(), f2.data()};
  std::string path = (dir / "anim.rlx").string();
  ASSERT_EQ(CompDX(frames, w, h, 3, path.c_str()), 1);
  std::string file = dir.Read("anim.rlx");
  // Builds the value byte by byte, lowest first, so the result does not depend on alignment. The
  // cast to BYTE matters where char is signed: 0x81 would otherwise widen to 0xFFFFFF81 and spoil
  // the upper bytes.
  auto u32 = [&](size_t at) {
    return static_cast<DWORD>(static_cast<BYTE>(file[at])) | static_cast<DWORD>(static_cast<BYTE>(file[at + 1])) << 8 |
           static_cast<DWORD>(static_cast<BYTE>(file[at + 2])) << 16 |
           static_cast<DWORD>(static_cast<BYTE>(file[at + 3])) << 24;
  };
  EXPECT_EQ(u32(0), 3u);
  EXPECT_EQ(u32(4), 3u);
  EXPECT_EQ(u32(8), 2u);
  // The header is three DWORDs (frame count, width, height), followed by an offset and a size per
  // frame: 12 + 3 * 8 = 36 bytes. Offsets count from the end of this index, which is why frame 0
  // has offset 0.
  EXPECT_EQ(u32(12), 0u);  // frame 0 at byte 36
  EXPECT_EQ(static_cast<BYTE>(file[36]), 6);
  DWORD size0 = u32(16), offset1 = u32(20), size1 = u32(24), offset2 = u32(28), size2 = u32(32);
  EXPECT_EQ(offset1, size0);
  EXPECT_EQ(offset2, size0 + size1);
  // Streams lie back to back in frame order with nothing after the last one.
  EXPECT_EQ(file.size(), 36 + offset2 + size2);
  // Frame 1 against frame 0: row 0 unchanged, then skip 1, literal 7, skip 1.
  Bytes delta1(file.begin() + 36 + offset1, file.begin() + 36 + offset1 + size1);
  EXPECT_EQ(delta1, (Bytes{1, 1, 2, 1, 4, 1, 7, 0, 2, 1}));
}

TEST_F(RlxCodecTest, AnimationFileThatCannotBeCreatedGivesZero) {
  wq7::test::TempDir dir;
  const WORD f0[] = {1};
  const WORD* frames[] = {f0};
  std::string path = (dir / "missing/folder/anim.rlx").string();
  EXPECT_EQ(CompDX(frames, 1, 1, 1, path.c_str()), 0);
}

TEST_F(RlxCodecTest, StreamConvertersTouchOnlyPixels) {
  g_ScreenState.nColorKeyRemapped = 0;
  // skip rows 1, skip 2, run 0x7FFF, literal 2: 0x03E0 0x001F
  Bytes delta = {1, 1, 2, 2, 3, 2, 0xFF, 0x7F, 4, 2, 0xE0, 0x03, 0x1F, 0x00};
  Bytes converted = delta;
  // Red and green move up one bit and the new lowest green bit stays 0. So 0x7FFF becomes 0xFFDF
  // and the key colour 0x03E0 becomes 0x07C0, not 0x07E0; the ColorKey variant writes the key it
  // is given in place of 0x03E0.
  ConverFrom555To565DX(converted.data(), static_cast<int>(converted.size()));
  EXPECT_EQ(converted, (Bytes{1, 1, 2, 2, 3, 2, 0xDF, 0xFF, 4, 2, 0xC0, 0x07, 0x1F, 0x00}));
  Bytes keyed = delta;
  ConverFrom555To565DXColorKey(keyed.data(), static_cast<int>(keyed.size()), 0x07E0);
  EXPECT_EQ(keyed[10], 0xE0);
  EXPECT_EQ(keyed[11], 0x07);
  Bytes kept = delta;
  // Only 0x03E0 is replaced here; other pixels stay in 5-5-5, so the low byte of 0x7FFF is still
  // 0xFF.
  Conver555DXColorKey(kept.data(), static_cast<int>(kept.size()), 0x1234);
  EXPECT_EQ(kept[10], 0x34);
  EXPECT_EQ(kept[11], 0x12);
  EXPECT_EQ(kept[6], 0xFF);
  // Key frames: every literal and run pixel (odd offsets after the 6).
  Bytes key = {6, 1, 0xE0, 0x03, 0xFF, 0x7F, 0xFF, 0xE0, 0x03};
  ConverFrom555To565DXColorKey(key.data(), static_cast<int>(key.size()), 0x0001);
  EXPECT_EQ(key, (Bytes{6, 1, 0x01, 0x00, 0xDF, 0xFF, 0xFF, 0x01, 0x00}));
  Bytes key555 = {6, 0xFF, 0xE0, 0x03};
  Conver555DXColorKey(key555.data(), 4, 0x0002);
  EXPECT_EQ(key555, (Bytes{6, 0xFF, 0x02, 0x00}));
}

TEST_F(RlxCodecTest, StreamConvertersEndTheProgramOnUnknownCodes) {
  wq7::test::TempDir dir;
  wq7::test::ScopedCurrentDir inDir(dir.path());  // the report's "Error.log" lands here
  Bytes bad = {2, 1, 0, 1};
  EXPECT_THROW(ConverFrom555To565DX(bad.data(), 4), ExitGameException);
  EXPECT_THROW(ConverFrom555To565DXColorKey(bad.data(), 4, 0), ExitGameException);
  try {
    Conver555DXColorKey(bad.data(), 4, 0);
    FAIL();
  } catch (const ExitGameException& e) {
    EXPECT_EQ(e.Message(), "Conver555DXColorKey Error");
  }
  // A literal cut off by the end converts only the pixels inside the stream.
  Bytes cut = {4, 3, 0xFF, 0x7F, 0xFF};
  ConverFrom555To565DX(cut.data(), 5);
  EXPECT_EQ(cut, (Bytes{4, 3, 0xDF, 0xFF, 0xFF}));
}

TEST_F(RlxCodecTest, PlainKeyReplacement) {
  WORD pixels[] = {0x03E0, 0x07C0, 0x07E0};
  ReplaceColorKey555(pixels, 3, 0x0001);
  EXPECT_EQ(pixels[0], 0x0001);
  // Looks for 0x07C0, the value 0x03E0 takes after conversion to 5-6-5. A pixel of 0x07E0 is
  // therefore not replaced.
  ReplaceColorKey565(pixels, 3, 0x0002);
  EXPECT_EQ(pixels[1], 0x0002);
  EXPECT_EQ(pixels[2], 0x07E0);
}

// The surface player on plain memory: previous frame 4 x 2, destination 5 x 3.
struct PlayerFixture {
  std::vector<WORD> previous = std::vector<WORD>(8, 0);
  std::vector<WORD> destination = std::vector<WORD>(15, 0xEEEE);
  // The members are the pixel address, the row pitch in bytes (4 words make 8), the width and the
  // height. The address is taken anew on each call, so a copied fixture plays into its own
  // vectors.
  RlxPixels Previous() { return {reinterpret_cast<BYTE*>(previous.data()), 8, 4, 2}; }
  RlxPixels Destination() { return {reinterpret_cast<BYTE*>(destination.data()), 10, 5, 3}; }
  int Play(const Bytes& stream, int x, int y, RECT clip, WORD key) {
    return DrawRLXFrameBits(Previous(), Destination(), stream.data(), static_cast<int>(stream.size()), x, y, clip,
                            key);
  }
};

TEST_F(RlxCodecTest, PlayerDrawsKeyFramesInsideTheClipSkippingTheKey) {
  PlayerFixture f;
  // Rows 1 2 3 4 / 5 6 7 8 as literals.
  Bytes key = {6, 3, 1, 0, 2, 0, 3, 0, 4, 0, 3, 5, 0, 6, 0, 7, 0, 0xE0, 0x07};
  // The clip is in frame coordinates and its top left corner lands at (x, y): frame pixel (1, 0),
  // value 2, goes to destination (1, 1), which is index 6. The previous frame is still decoded in
  // full, outside the clip too, because the next delta builds on it.
  ASSERT_EQ(f.Play(key, 1, 1, RECT{1, 0, 3, 2}, 0x07E0), 1);
  EXPECT_EQ(f.previous, (std::vector<WORD>{1, 2, 3, 4, 5, 6, 7, 0x07E0}));
  const WORD E = 0xEEEE;
  EXPECT_EQ(f.destination, (std::vector<WORD>{E, E, E, E, E, E, 2, 3, E, E, E, 6, 7, E, E}));
  // A delta frame: row 0 unchanged (drawn from the previous frame), row 1 skip 3, run 1 x 9.
  PlayerFixture g = f;
  g.destination.assign(15, 0xEEEE);
  Bytes delta = {1, 1, 2, 3, 3, 1, 9, 0};
  // Skipped pixels are drawn as well, taken from the previous frame, so the destination need not
  // keep what was drawn before.
  ASSERT_EQ(g.Play(delta, 0, 0, RECT{0, 0, 4, 2}, 0x07E0), 1);
  EXPECT_EQ(g.previous, (std::vector<WORD>{1, 2, 3, 4, 5, 6, 7, 9}));
  EXPECT_EQ(g.destination, (std::vector<WORD>{1, 2, 3, 4, E, 5, 6, 7, 9, E, E, E, E, E, E}));
}

TEST_F(RlxCodecTest, PlayerClipsToTheDestinationAndClearsOnNullFrames) {
  PlayerFixture f;
  f.previous = {1, 2, 3, 4, 5, 6, 7, 8};
  // Placed at (3, 2): only (3, 2) and (4, 2) are inside the destination.
  Bytes unchanged = {1, 2};
  ASSERT_EQ(f.Play(unchanged, 3, 2, RECT{0, 0, 4, 2}, 0x07E0), 1);
  const WORD E = 0xEEEE;
  EXPECT_EQ(f.destination, (std::vector<WORD>{E, E, E, E, E, E, E, E, E, E, E, E, E, 1, 2}));
  // A negative position cuts off the left and top: frame pixel (2, 1), value 7, lands on
  // destination (0, 0).
  ASSERT_EQ(f.Play(unchanged, -2, -1, RECT{0, 0, 4, 2}, 0x07E0), 1);
  EXPECT_EQ(f.destination[0], 7);
  EXPECT_EQ(f.destination[1], 8);
  f.destination.assign(15, 0xEEEE);
  // The key passed is 0, yet the zeros reach the destination: a null frame clears the clipped area
  // without the key test. The previous frame is cleared as a whole.
  ASSERT_EQ(f.Play(Bytes{5}, 0, 0, RECT{0, 0, 2, 1}, 0), 1);
  EXPECT_EQ(f.previous, std::vector<WORD>(8, 0));
  EXPECT_EQ(f.destination, (std::vector<WORD>{0, 0, E, E, E, E, E, E, E, E, E, E, E, E, E}));
  EXPECT_EQ(f.Play(Bytes{8, 1}, 0, 0, RECT{0, 0, 4, 2}, 0), 0);
}

}  // namespace
