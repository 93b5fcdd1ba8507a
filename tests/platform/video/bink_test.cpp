// The video library stand-in on generated videos: opening by name and on a handle, stepping
// and timing, copies in every surface type (clipped to the destination), size changes
// mid-stream, and the sound track into the mixer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "apps/sampledata/sample_video.h"
#include "platform/sound/pcm_stream.h"
#include "platform/video/bink.h"
#include "platform/win32/win_file.h"
#include "platform/win32/win_time.h"
#include "tests/support/temp_dir.h"

namespace {

using sampledata::SampleVideoSpec;
using wq7::test::ScopedCurrentDir;
using wq7::test::TempDir;

// A silent video of the given size and length.
SampleVideoSpec SilentSpec(int width, int height, int frames) {
  SampleVideoSpec spec;
  spec.nWidth = width;
  spec.nHeight = height;
  spec.nFrames = frames;
  // A tone of 0 makes the video silent. It has to be set, as a default spec has sound: SmallVideo
  // leaves this field alone and the mixer test hears its tone.
  spec.nToneHz = 0;
  return spec;
}

// Small videos, encoded once per run.
const std::string& SmallVideo() {
  // The first call encodes and later calls return the same bytes. The result is empty if the
  // encoder is missing, which SetUp checks. Six frames at 10 a second give the 100 ms step and the
  // 0.6 s of sound that later tests count on.
  static const std::string bytes = [] {
    SampleVideoSpec spec;
    spec.nWidth = 64;
    spec.nHeight = 48;
    spec.nFrames = 6;
    spec.nFrameRate = 10;
    return sampledata::EncodeSampleVideo(spec);
  }();
  return bytes;
}

const std::string& ResizingVideo() {
  static const std::string bytes = [] {
    SampleVideoSpec spec = SilentSpec(64, 48, 4);
    // The stream is announced as 64 x 48 and goes over to 128 x 96 on the way.
    spec.nChangedWidth = 128;
    spec.nChangedHeight = 96;
    return sampledata::EncodeSampleVideo(spec);
  }();
  return bytes;
}

class Bink : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running, so the tests need not check
    // SmallVideo again.
    ASSERT_FALSE(SmallVideo().empty()) << "no MPEG-4 encoder";
    // From here time stands still at 1000 ms until a test advances it, which makes the waits
    // exact.
    SetTestClock(1000);
  }
  void TearDown() override {
    // The clock and the sound system outlive a single test, so both are put back here, which also
    // happens when a test has stopped at a failed ASSERT.
    ClearTestClock();
    BinkSetSoundSystem(nullptr, 0);
  }
  HBINK OpenSmall(std::uint32_t flags = 0) {
    // The name is written and opened in different case, so every test that uses this helper also
    // needs the lookup to ignore case. The caller closes the handle.
    m_Dir.Write("Movie.avi", SmallVideo());
    return BinkOpen((m_Dir.path().string() + "/movie.AVI").c_str(), flags);
  }
  // Decodes the current frame into a 5-6-5 buffer and reads its number back.
  static int ShownNumber(HBINK bink) {
    // The frame must have been decoded with BinkDoFrame before. The copy takes its pitch in bytes,
    // the number reader in pixels, and the last argument true stands for 5-6-5 where 5-5-5 passes
    // false. A failed copy gives -2, which matches no frame number.
    std::vector<std::uint16_t> pixels(bink->Width * bink->Height);
    if (!BinkCopyToBuffer(bink, pixels.data(), static_cast<int>(bink->Width * 2), bink->Height, 0, 0, BINKSURFACE565))
      return -2;
    return sampledata::ReadSampleFrameNumber(pixels.data(), bink->Width, bink->Height, bink->Width, true);
  }
  TempDir m_Dir;
};

TEST_F(Bink, OpensByNameWithSizeFramesAndRate) {
  HBINK bink = OpenSmall();
  ASSERT_NE(bink, nullptr);
  EXPECT_EQ(bink->Width, 64u);
  EXPECT_EQ(bink->Height, 48u);
  EXPECT_EQ(bink->Frames, 6u);
  EXPECT_EQ(bink->FrameNum, 1u);
  // The rate is a fraction, so the two fields mean something only together.
  EXPECT_EQ(bink->FrameRate / bink->FrameRateDiv, 10u);
  BinkClose(bink);
}

TEST_F(Bink, RefusesWhatIsNoVideo) {
  m_Dir.Write("junk.avi", std::string(4096, 'x'));
  m_Dir.Write("empty.avi", "");
  for (const char* name : {"junk.avi", "empty.avi", "missing.avi"})
    EXPECT_EQ(BinkOpen((m_Dir.path().string() + "/" + name).c_str(), 0), nullptr) << name;
  // The cast makes this a null name rather than a null handle.
  EXPECT_EQ(BinkOpen(static_cast<const char*>(nullptr), 0), nullptr);
  EXPECT_EQ(BinkOpen(INVALID_HANDLE_VALUE, BINKFILEHANDLE), nullptr);
}

TEST_F(Bink, RefusesAVideoAnnouncingMoreThanTheLargestSide) {
  struct Case {
    int width, height;
    bool opens;
  };
  // The largest side itself is still accepted; 16 pixels more are refused in width and in height
  // alike.
  const Case cases[] = {
      {kBinkMaxSide, 16, true},
      {kBinkMaxSide + 16, 16, false},
      {16, kBinkMaxSide + 16, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const std::string video = sampledata::EncodeSampleVideo(SilentSpec(c.width, c.height, 1));
    // Without this check a failed encode would leave an empty file, and its refusal would look
    // like the size limit at work.
    ASSERT_FALSE(video.empty());
    m_Dir.Write("wide.avi", video);
    HBINK bink = BinkOpen((m_Dir.path().string() + "/wide.avi").c_str(), 0);
    EXPECT_EQ(bink != nullptr, c.opens);
    if (bink) EXPECT_EQ(bink->Width, static_cast<std::uint32_t>(c.width));
    // For the refused sizes this passes a null handle.
    BinkClose(bink);
  }
}

TEST_F(Bink, EveryStepShowsItsFrameThenWrapsToOne) {
  // The same steps run once with reading on demand and once with the video preloaded, and must not
  // differ.
  for (std::uint32_t flags : {0u, BINKPRELOADALL}) {
    HBINK bink = OpenSmall(flags);
    ASSERT_NE(bink, nullptr);
    for (int n = 1; n <= 6; ++n) {
      ASSERT_EQ(BinkDoFrame(bink), 1);
      EXPECT_EQ(ShownNumber(bink), n) << "flags " << flags;
      EXPECT_EQ(bink->FrameNum, static_cast<std::uint32_t>(n));
      // BinkNextFrame moves on without changing FrameNum; the number follows at the next
      // BinkDoFrame. That is why FrameNum is still 6 after the sixth step and becomes 1 with the
      // decode after it.
      BinkNextFrame(bink);
    }
    EXPECT_EQ(bink->FrameNum, 6u) << "the last frame stays the current one until decoded past";
    ASSERT_EQ(BinkDoFrame(bink), 1);
    EXPECT_EQ(ShownNumber(bink), 1);
    EXPECT_EQ(bink->FrameNum, 1u);
    // The jump from frame 1 to 4 passes over 2 and 3, and the picture is there after the
    // BinkDoFrame that follows.
    BinkGoto(bink, 4, 0);
    BinkDoFrame(bink);
    EXPECT_EQ(ShownNumber(bink), 4);
    BinkClose(bink);
  }
}

TEST_F(Bink, OpensOnAHandleFromItsPosition) {
  // Two videos behind a 44-byte header; the handle points at the second.
  const std::string prefix(44, 'H');
  m_Dir.Write("pack.vdc", prefix + SmallVideo() + SmallVideo());
  HANDLE file = CreateFileA((m_Dir.path().string() + "/pack.vdc").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // The second video starts after the 44 header bytes and the whole first video.
  SetFilePointer(file, static_cast<LONG>(44 + SmallVideo().size()), nullptr, FILE_BEGIN);
  EXPECT_EQ(BinkOpen(file, 0), nullptr) << "a handle needs its flag";
  for (std::uint32_t flags : {BINKFILEHANDLE, BINKFILEHANDLE | BINKPRELOADALL}) {
    // The position is set again before each open, since reading through the handle moves it.
    SetFilePointer(file, static_cast<LONG>(44 + SmallVideo().size()), nullptr, FILE_BEGIN);
    HBINK bink = BinkOpen(file, flags);
    ASSERT_NE(bink, nullptr);
    EXPECT_EQ(bink->Frames, 6u);
    // Showing the last frame means reading to the far end of the embedded video, with offsets
    // counted from where the handle stood.
    BinkGoto(bink, 6, 0);
    BinkDoFrame(bink);
    EXPECT_EQ(ShownNumber(bink), 6);
    // Closing the video leaves the file handle open: the second pass uses it again, and the test
    // closes it itself at the end.
    BinkClose(bink);
  }
  CloseHandle(file);
}

TEST_F(Bink, WaitFollowsTheClockAndTheRate) {
  HBINK bink = OpenSmall();
  ASSERT_NE(bink, nullptr);
  EXPECT_EQ(BinkWait(bink), 0) << "frame 1 is due at once";
  BinkDoFrame(bink);
  BinkNextFrame(bink);
  // A result of 1 means keep waiting, 0 that the frame is due. The clock is at 1000 and a frame
  // lasts 100 ms, so the answer is still 1 at 1099 and turns to 0 at 1100.
  EXPECT_EQ(BinkWait(bink), 1);
  AdvanceTestClock(99);
  EXPECT_EQ(BinkWait(bink), 1);
  AdvanceTestClock(1);  // 10 frames a second
  EXPECT_EQ(BinkWait(bink), 0);
  // Far behind: the next frame is due one frame after now, not at once for every frame missed.
  AdvanceTestClock(5000);
  // The clock now reads 6100. Adding 100 ms for each step to the old due time of 1100 would give
  // 1300, long past, and BinkWait would return 0; the schedule has to start again from the
  // present.
  BinkNextFrame(bink);
  BinkNextFrame(bink);
  EXPECT_EQ(BinkWait(bink), 1);
  BinkClose(bink);
}

TEST_F(Bink, CopiesInEverySurfaceType) {
  HBINK bink = OpenSmall();
  ASSERT_NE(bink, nullptr);
  BinkGoto(bink, 5, 0);
  BinkDoFrame(bink);
  // Grey background 96 at the top-left corner, in each layout.
  std::vector<std::uint8_t> buffer(64 * 48 * 4);
  ASSERT_EQ(BinkCopyToBuffer(bink, buffer.data(), 64 * 2, 48, 0, 0, BINKSURFACE555), 1);
  std::vector<std::uint16_t> words(64 * 48);
  std::memcpy(words.data(), buffer.data(), words.size() * 2);
  EXPECT_EQ(sampledata::ReadSampleFrameNumber(words.data(), 64, 48, 64, false), 5);
  // The top five colour bits of 5-5-5 start at bit 10. Grey 96 becomes 96 >> 3 = 12 there, and 11
  // to 13 pass because lossy coding and colour conversion can shift it a little.
  EXPECT_NEAR((words[0] >> 10) & 0x1F, 96 >> 3, 1);
  ASSERT_EQ(BinkCopyToBuffer(bink, buffer.data(), 64 * 4, 48, 0, 0, BINKSURFACE32), 1);
  // Bytes 0 and 2 are the two outer colour channels of the first pixel; on grey they agree,
  // whatever their order.
  EXPECT_NEAR(buffer[0], 96, 3);
  EXPECT_NEAR(buffer[2], 96, 3);
  ASSERT_EQ(BinkCopyToBuffer(bink, buffer.data(), 64 * 4, 48, 0, 0, BINKSURFACE32A), 1);
  EXPECT_EQ(buffer[3], 255) << "an opaque video copies opaque";
  EXPECT_EQ(BinkCopyToBuffer(bink, buffer.data(), 64 * 4, 48, 0, 0, 7), 0) << "unknown type";
  BinkClose(bink);
}

TEST_F(Bink, AlphaPlaneReachesThirtyTwoBitCopiesOnlyWhenAsked) {
  SampleVideoSpec spec = SilentSpec(32, 16, 2);
  spec.bAlpha = true;
  const std::string video = sampledata::EncodeSampleVideo(spec);
  // This video needs another encoder than the one SetUp checks for.
  ASSERT_FALSE(video.empty()) << "no FFV1 encoder";
  m_Dir.Write("alpha.avi", video);
  for (std::uint32_t flags : {0u, BINKALPHA}) {
    HBINK bink = BinkOpen((m_Dir.path().string() + "/alpha.avi").c_str(), flags);
    ASSERT_NE(bink, nullptr);
    BinkDoFrame(bink);
    std::vector<std::uint8_t> bgra(32 * 16 * 4);
    ASSERT_EQ(BinkCopyToBuffer(bink, bgra.data(), 32 * 4, 16, 0, 0, BINKSURFACE32A), 1);
    // The two samples are in the top row at x = 2 and x = 29 of 32, well inside each half; the
    // fourth byte of a pixel is its alpha.
    EXPECT_EQ(bgra[4 * 2 + 3], 255) << "left half opaque";
    EXPECT_EQ(bgra[4 * 29 + 3], flags ? 0 : 255) << "right half clear only with the alpha flag";
    BinkClose(bink);
  }
}

TEST_F(Bink, CopiesStayInsideTheDestination) {
  HBINK bink = OpenSmall();
  ASSERT_NE(bink, nullptr);
  BinkDoFrame(bink);
  struct Case {
    int pitchPixels, rows, x, y, srcX, srcY, srcW, srcH;
  };
  // In the second case 54 columns and 18 rows fit, in the third none, and in the fourth the
  // picture holds just 4 x 8 pixels of the 30 x 30 asked for.
  const Case cases[] = {
      {32, 20, 0, 0, 0, 0, 64, 48},    // smaller than the video both ways
      {64, 48, 10, 30, 0, 0, 64, 48},  // placed so it reaches past the right and bottom
      {64, 48, 70, 0, 0, 0, 64, 48},   // starts past the right edge
      {64, 48, 0, 0, 60, 40, 30, 30},  // source rectangle past the picture
  };
  constexpr std::uint16_t kGuard = 0xABCD;
  for (const Case& c : cases) {
    // The 64 words behind the destination hold the guard value, so a row or pixel written too far
    // changes one of them.
    std::vector<std::uint16_t> buffer(static_cast<size_t>(c.pitchPixels) * c.rows + 64, kGuard);
    BinkCopyToBufferRect(bink, buffer.data(), c.pitchPixels * 2, c.rows, c.x, c.y, c.srcX, c.srcY, c.srcW, c.srcH,
                         BINKSURFACE565);
    for (size_t i = static_cast<size_t>(c.pitchPixels) * c.rows; i < buffer.size(); ++i)
      ASSERT_EQ(buffer[i], kGuard) << "written past the destination at " << i;
  }
  // A rectangle lands at its place: rows 16..31 of the video hold the number band.
  std::vector<std::uint16_t> whole(64 * 48), part(64 * 48, 0);
  BinkCopyToBuffer(bink, whole.data(), 128, 48, 0, 0, BINKSURFACE565);
  // Takes 20 x 10 pixels from (8, 16) and puts them at (5, 6).
  BinkCopyToBufferRect(bink, part.data(), 128, 48, 5, 6, 8, 16, 20, 10, BINKSURFACE565);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(part[(6 + y) * 64 + 5 + x], whole[(16 + y) * 64 + 8 + x]) << x << "," << y;
  // The pixels at x = 4 and x = 25, directly left and right of the 20 copied columns, keep the 0
  // they started with.
  EXPECT_EQ(part[6 * 64 + 4], 0);
  EXPECT_EQ(part[6 * 64 + 25], 0);
  BinkClose(bink);
}

// The converter writes rows in blocks of pixels: a width that is no multiple of the block still
// leaves every byte past a destination of exactly its size alone, in each surface type.
TEST_F(Bink, AnOddWidthCopiesNoFurtherThanItsLastPixel) {
  m_Dir.Write("odd.avi", sampledata::EncodeSampleVideo(SilentSpec(90, 18, 2)));
  HBINK bink = BinkOpen((m_Dir.path().string() + "/odd.avi").c_str(), 0);
  ASSERT_NE(bink, nullptr);
  ASSERT_EQ(BinkDoFrame(bink), 1);
  constexpr std::uint8_t kGuard = 0xA5;
  for (const std::uint32_t type : {BINKSURFACE565, BINKSURFACE555, BINKSURFACE32, BINKSURFACE32A}) {
    const std::uint32_t bytes = type == BINKSURFACE565 || type == BINKSURFACE555 ? 2 : 4;
    // The pitch is exactly the width, with no padding to absorb an overrun: the last row ends at
    // byte 3240 for 16-bit types and 6480 for 32-bit ones, and the guard bytes begin right there.
    const size_t size = static_cast<size_t>(90) * bytes * 18;
    std::vector<std::uint8_t> buffer(size + 256, kGuard);
    ASSERT_EQ(BinkCopyToBuffer(bink, buffer.data(), static_cast<int>(90 * bytes), 18, 0, 0, type), 1) << type;
    for (size_t i = size; i < buffer.size(); ++i)
      ASSERT_EQ(buffer[i], kGuard) << "surface type " << type << ": written past the destination at " << i - size;
  }
  BinkClose(bink);
}

TEST_F(Bink, FramesThatChangeSizeAreScaledToTheAnnouncedSize) {
  // SetUp has checked the small video, not this one.
  ASSERT_FALSE(ResizingVideo().empty());
  m_Dir.Write("resize.avi", ResizingVideo());
  HBINK bink = BinkOpen((m_Dir.path().string() + "/resize.avi").c_str(), 0);
  ASSERT_NE(bink, nullptr);
  // Width stays at the announced value, and ShownNumber sizes its buffer by it, so a larger frame
  // copied unscaled would put the number band in the wrong place.
  EXPECT_EQ(bink->Width, 64u);
  for (int n = 1; n <= 4; ++n) {
    ASSERT_EQ(BinkDoFrame(bink), 1);
    EXPECT_EQ(ShownNumber(bink), n);  // read at the 64 x 48 block positions
    BinkNextFrame(bink);
  }
  BinkClose(bink);
}

// Collects the mixed output's peak and zero crossings.
struct ToneTap {
  // The mixer calls Tap while the test reads and resets the counters from its own thread, so these
  // are atomic. last is touched by Tap alone and carries the previous sample from one call to the
  // next.
  std::atomic<int> peak{0};
  std::atomic<long> frames{0}, crossings{0};
  std::int16_t last = 0;
  static void Tap(const std::int16_t* data, int count, void* user) {
    auto* self = static_cast<ToneTap*>(user);
    for (int i = 0; i < count; ++i) {
      // The output is interleaved stereo and count is in frames, so index 2 * i picks the first
      // channel.
      const std::int16_t s = data[2 * i];
      if (std::abs(s) > self->peak) self->peak = std::abs(s);
      // A change of sign counts if the jump is over 100: from -200 to 150 is a crossing, from -60
      // to 30 is not, which keeps faint noise around zero out of the count.
      if ((s >= 0) != (self->last >= 0) && std::abs(s - self->last) > 100) ++self->crossings;
      self->last = s;
      // This counts loud frames, not all of them, so silence being mixed leaves it at 0.
      if (std::abs(s) > 1000) ++self->frames;
    }
  }
};

TEST_F(Bink, SoundReachesTheMixerOnlyWithASoundSystem) {
  // SDL looks at this variable when audio starts, so it has to be set before the driver is opened.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  HDIGDRIVER driver = AIL_open_digital_driver(22050, 16, 2, 0);
  ASSERT_NE(driver, nullptr);
  ToneTap tap;
  SetMixTap(ToneTap::Tap, &tap);
  for (bool sound : {false, true}) {
    BinkSetSoundSystem(sound ? BinkOpenDirectSound : nullptr, 0);
    HBINK bink = OpenSmall();
    ASSERT_NE(bink, nullptr);
    tap.frames = 0;
    tap.crossings = 0;
    // The frames are stepped without BinkWait, so the whole sound track is queued at once instead
    // of over 0.6 s.
    for (int n = 1; n <= 6; ++n) {
      BinkDoFrame(bink);
      BinkNextFrame(bink);
    }
    // 0.6 s of a 440 Hz tone were queued; wait for a good part of it to be mixed.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // The wait runs on the real clock, as the test clock stands still and the mixer does not
    // follow it. The 3 s limit ends the loop if no sound arrives.
    while (sound && tap.frames < 4000 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Sound that got through by mistake has 100 ms to show up, about 2205 frames at 22050 Hz.
    if (!sound) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (sound) {
      // 4000 frames last about 0.18 s, in which a 440 Hz tone crosses zero some 160 times, so the
      // bound of 100 leaves a margin.
      EXPECT_GE(tap.frames, 4000);
      // 440 Hz: about 880 crossings a second, 4000+ loud frames of 22050 Hz are 0.18 s or more.
      EXPECT_GT(tap.crossings, 100);
    } else {
      EXPECT_EQ(tap.frames, 0) << "no sound system: silent";
    }
    BinkClose(bink);
  }
  // The mixer holds a pointer to tap, which is a local, so the hook is removed before the function
  // returns.
  SetMixTap(nullptr, nullptr);
  AIL_close_digital_driver(driver);
}

}  // namespace
