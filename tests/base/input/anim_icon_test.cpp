/*
 * Builds small icon files in memory, writes them to a temporary directory and loads them through
 * AnimIconClass and CursorIconClass. The animation state lives in the caller's AnimIconState and
 * is passed to each call, and time comes from a test clock that moves only when a test advances
 * it. The blit cases lock a 32-bit target, fill it with a known value, unlock it for the blit and
 * lock it again to read the result. Damaged files must end in an ExitGameException, which the
 * fixture has the exit routine throw.
 */
#include "base/input/anim_icon.h"

#include <chrono>
#include <climits>
#include <cstring>
#include <string>

#include "apps/lh5pack/lh5_encoder.h"
#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/gfx/surface_ops.h"
#include "platform/win32/win_time.h"
#include "tests/base/gfx/screen_fixture.h"
#include "tests/support/le_writer.h"
#include "tests/support/temp_dir.h"

namespace {

using wq7::test::LeWriter;

// The defaults describe a 4 x 2 picture with one sequence that shows frames 2 and 3; a 0 entry
// ends a sequence. Pixel and alpha lists may be shorter than the picture, and the rest is written
// as 0.
struct IconSpec {
  int width = 4, height = 2;
  std::vector<std::vector<int>> lists = {{3, 4, 0}};  // per sequence, frame numbers + 1
  int firstStart = -1;                                // when set, the first sequence's start entry
  int frameTime = 100;
  std::vector<WORD> pixels;  // 5-5-5, width * height
  std::vector<BYTE> alpha;
};

// The icon file: ID text, then a stored LZH block holding the icon data.
std::string IconFile(const IconSpec& spec, const char* id = "ICON") {
  std::vector<int> list;
  std::vector<int> starts;
  for (const auto& l : spec.lists) {
    // A sequence starts where the joined list ends so far, so this has to run before its entries
    // are added: {1, 2, 3, 0} and {0, 1, 0} start at 0 and 4. The override applies to the first
    // sequence only and leaves the list itself intact.
    starts.push_back(starts.empty() && spec.firstStart >= 0 ? spec.firstStart : static_cast<int>(list.size()));
    list.insert(list.end(), l.begin(), l.end());
  }
  const int frames = 4;
  LeWriter d;
  // The list length is stored in bytes, four per entry, and not as a count.
  d.I32(frames).I32(spec.width).I32(spec.height).I32(static_cast<int>(list.size() * 4));
  d.I32(static_cast<int>(spec.lists.size()));
  // Seven numbers per sequence; the tests vary only the first, the start, and leave the frame time
  // in the fifth at its default.
  for (int start : starts) d.I32(start).I32(0).I32(0).I32(0).I32(spec.frameTime).I32(1).I32(1);
  for (int e : list) d.I32(e);
  // Frame f is the one-pixel column from f to f + 1 over the full height, so the default width of
  // 4 holds exactly the four frames.
  for (int f = 0; f < frames; ++f) d.I32(f).I32(0).I32(f + 1).I32(spec.height);
  for (int i = 0; i < spec.width * spec.height; ++i)
    d.U16(i < static_cast<int>(spec.pixels.size()) ? spec.pixels[i] : 0);
  for (int i = 0; i < spec.width * spec.height; ++i)
    d.Bytes(std::string(1, static_cast<char>(i < static_cast<int>(spec.alpha.size()) ? spec.alpha[i] : 0)));
  LeWriter f;
  // The 40-byte ID and a 12-byte block header put the icon data at offset 52. Both sizes are equal
  // because the data is stored uncompressed. The damaged-file test patches bytes by these offsets.
  f.Fixed(id, 40).U32(static_cast<std::uint32_t>(d.size())).U32(static_cast<std::uint32_t>(d.size())).U32(0);
  return f.str() + d.str();
}

class AnimIconTest : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    // Turns the program exit of a failed load into an exception the tests can catch.
    SetExitGameThrows(true);
    SetTestClock(1000);
    m_pCwd = std::make_unique<wq7::test::ScopedCurrentDir>(m_Dir.path());
  }
  void TearDown() override {
    // The working directory is left before the temporary directory is removed, since Windows does
    // not delete a directory that is in use as the current one. Declaring m_pCwd after m_Dir gives
    // the same order on destruction.
    m_pCwd.reset();
    ClearTestClock();
    ScreenFixture::TearDown();
  }
  // Each call overwrites the same file, which is found by its bare name because the current
  // directory is the temporary one.
  std::unique_ptr<AnimIconClass> Load(const IconSpec& spec) {
    m_Dir.Write("icon.aic", IconFile(spec));
    return std::make_unique<AnimIconClass>("icon.aic", "ICON", 0);
  }
  wq7::test::TempDir m_Dir;
  std::unique_ptr<wq7::test::ScopedCurrentDir> m_pCwd;
};

TEST_F(AnimIconTest, SequenceCyclesByFrameTime) {
  auto icon = Load(IconSpec{});
  AnimIconState state{};
  // Entry 3 means frame 2, as entries are stored one higher than the frame they show.
  EXPECT_EQ(icon->StartAnimIcon(&state), 2);
  const int expected[] = {2, 3, 2, 3, 2};
  for (int step = 0; step < 5; ++step) {
    EXPECT_EQ(state.nFrame, expected[step]) << step;
    // No time has passed yet, so the update succeeds without changing the frame. Only the advance
    // by 100, the full frame time, lets the next one step, and the end marker leads back to the
    // first entry.
    EXPECT_EQ(icon->UpdateAnimIcon(&state), 1);
    EXPECT_EQ(state.nFrame, expected[step]) << "within the frame time " << step;
    AdvanceTestClock(100);
    EXPECT_EQ(icon->UpdateAnimIcon(&state), 1);
  }
  // A late update shows the next frame and measures from now: no frame is skipped.
  AdvanceTestClock(1000);
  // 1000 is ten frame times. Catching up by ten steps through two frames would end on the same
  // frame, so a changed frame proves a single step.
  const int before = state.nFrame;
  icon->UpdateAnimIcon(&state);
  EXPECT_NE(state.nFrame, before);
  // No time has passed since the late update, so a second step here would mean that the leftover
  // time was still counted.
  icon->UpdateAnimIcon(&state);
  EXPECT_NE(state.nFrame, before == 2 ? 2 : 3);
}

TEST_F(AnimIconTest, SetFrameAndInvalidSequences) {
  IconSpec spec;
  spec.lists = {{1, 2, 3, 0}, {0, 1, 0}};
  auto icon = Load(spec);
  AnimIconState state{};
  // The number counts from 1: 1 shows frame 0 and 2 shows frame 1. Beyond the end, 9 stops at the
  // last entry, frame 2.
  icon->SetAnimIconFrame(&state, 1);
  EXPECT_EQ(state.nFrame, 0);
  icon->SetAnimIconFrame(&state, 2);
  EXPECT_EQ(state.nFrame, 1);
  icon->SetAnimIconFrame(&state, 9);
  EXPECT_EQ(state.nFrame, 2);
  AnimIconState empty{};
  empty.nSequence = 1;  // its list starts with the end marker
  icon->StartAnimIcon(&empty);
  EXPECT_EQ(icon->UpdateAnimIcon(&empty), 0);
  AnimIconState unused{};
  // A negative sequence means none: starting returns the frame already in the state, 77, and
  // updating reports 0.
  unused.nSequence = -1;
  unused.nFrame = 77;
  EXPECT_EQ(icon->StartAnimIcon(&unused), 77);
  EXPECT_EQ(icon->UpdateAnimIcon(&unused), 0);
  RECT r{};
  EXPECT_EQ(icon->GetFrameRect(3, &r), 1);
  EXPECT_EQ(r.left, 3);
  EXPECT_EQ(r.right, 4);
  // Four frames are numbered 0 to 3, so 4 and -1 are the nearest invalid numbers on each side.
  EXPECT_EQ(icon->GetFrameRect(4, &r), 0);
  EXPECT_EQ(icon->GetFrameRect(-1, &r), 0);
}

TEST_F(AnimIconTest, SequenceStartingAtTheLargestPositionReadsAsEnded) {
  IconSpec spec;
  spec.firstStart = INT_MAX;  // from a damaged file: stepping on must not overflow
  auto icon = Load(spec);
  AnimIconState state{};
  // Frame 3 would normally move two entries past the start, which does not fit in an int from
  // INT_MAX. The position stays put and reads as the end marker, frame -1.
  icon->SetAnimIconFrame(&state, 3);
  EXPECT_EQ(state.nPosition, INT_MAX);
  EXPECT_EQ(state.nFrame, -1);
  AdvanceTestClock(100);
  icon->UpdateAnimIcon(&state);
  EXPECT_EQ(state.nPosition, INT_MAX);
}

TEST_F(AnimIconTest, NegativeListEntriesShowNoFrame) {
  IconSpec spec;
  // Subtracting one from INT_MIN would overflow, so such entries have to become -1 without that
  // calculation. Two of them let the frame setter step onto a negative entry as well.
  spec.lists = {{INT_MIN, INT_MIN, 0}};
  auto icon = Load(spec);
  AnimIconState state{};
  EXPECT_EQ(icon->StartAnimIcon(&state), -1);
  icon->SetAnimIconFrame(&state, 2);
  EXPECT_EQ(state.nFrame, -1);
  EXPECT_EQ(icon->UpdateAnimIcon(&state), 0);
}

TEST_F(AnimIconTest, CursorSequenceShowAndFixedPosition) {
  IconSpec spec;
  spec.lists = {{1, 2, 0}, {3, 0}};
  m_Dir.Write("cursor.aic", IconFile(spec));
  CursorIconClass cursor("cursor.aic", "ICON", 0);
  EXPECT_EQ(cursor.GetShowFlag(), 0);
  cursor.Update(5, 6, nullptr);
  EXPECT_EQ(cursor.GetState().nX, 0);  // hidden: nothing moves
  cursor.SetShowFlag(1);
  cursor.Update(5, 6, nullptr);
  EXPECT_EQ(cursor.GetState().nX, 5);
  EXPECT_EQ(cursor.GetState().nY, 6);
  const int started = cursor.GetState().nStartTime;
  // Moves the clock so that a restart would be visible as a different start time.
  AdvanceTestClock(50);
  cursor.SetSequence(0);  // the current sequence: no restart
  EXPECT_EQ(cursor.GetState().nStartTime, started);
  // A different sequence starts at once: its first entry, 3, shows frame 2 without waiting for an
  // update.
  cursor.SetSequence(1);
  EXPECT_EQ(cursor.GetSequence(), 1);
  EXPECT_EQ(cursor.GetState().nFrame, 2);
  // From here the position passed to Update is ignored until the fixed one is cleared.
  cursor.SetFixedPosition(30, 40);
  cursor.Update(1, 2, nullptr);
  EXPECT_EQ(cursor.GetState().nX, 30);
  EXPECT_EQ(cursor.GetState().nY, 40);
  cursor.ClearFixedPosition();
  cursor.Update(1, 2, nullptr);
  EXPECT_EQ(cursor.GetState().nX, 1);
}

TEST_F(AnimIconTest, ArgbBlitWidensAndThresholdsAlpha) {
  IconSpec spec;
  spec.pixels = {0x7FFF, 0x7FFF, 0x7C00, 0x001F, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF};  // 5-5-5
  spec.alpha = {255, 100, 255, 255, 0, 7, 8, 168};
  auto icon = Load(spec);
  ASSERT_EQ(GetDisplayPixelMode(), 1);
  // Conversion happens at load: green 31 becomes 62, giving 0xF800 | 62 << 5 | 31 = 0xFFDF.
  EXPECT_EQ(icon->GetPixels()[0], 0xFFDF);  // 5-5-5 white as 5-6-5 (green 62 of 63)
  CQKSurface* target = CreateTrackedSurfaceEx(8, 4, 1, 0, 0, __FILE__, __LINE__);
  ASSERT_NE(target, nullptr);
  QKSurfaceDesc desc{};
  ASSERT_EQ(LockSurface(target, &desc, nullptr), 1);
  // The marker shows later which pixels the blit left alone. Rows are stepped by nPitch in bytes,
  // as a row may be longer than its 8 * 4 bytes of pixels.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) reinterpret_cast<DWORD*>(static_cast<BYTE*>(desc.pBits) + y * desc.nPitch)[x] = 0x11223344;
  target->Unlock();
  const RECT whole{0, 0, 4, 2};
  icon->BlitFrameToARGB(2, 1, &whole, target);
  ASSERT_EQ(LockSurface(target, &desc, nullptr), 1);
  // Captures desc by reference, so it follows the latest lock and may be used only while the
  // target is locked.
  auto at = [&](int x, int y) { return reinterpret_cast<DWORD*>(static_cast<BYTE*>(desc.pBits) + y * desc.nPitch)[x]; };
  EXPECT_EQ(at(2, 1), 0xFFF8F8F8u);
  // Alpha 100 >> 3 = 12 gives half opacity, 0x80. Among the values tested, 0 draws nothing, 1 and
  // 12 give 0x80, and 21 and 31 give 0xFF.
  EXPECT_EQ(at(3, 1), 0x80F8F8F8u);
  EXPECT_EQ(at(4, 1), 0xFFF80000u);
  EXPECT_EQ(at(5, 1), 0xFF0000F8u);
  EXPECT_EQ(at(2, 2), 0x11223344u);  // alpha 0
  EXPECT_EQ(at(3, 2), 0x11223344u);  // alpha 7 >> 3 = 0
  EXPECT_EQ(at(4, 2), 0x80F8F8F8u);  // 8 >> 3 = 1
  EXPECT_EQ(at(5, 2), 0xFFF8F8F8u);  // 168 >> 3 = 21
  EXPECT_EQ(at(1, 1), 0x11223344u);
  target->Unlock();
  // 5-5-5 screens are not supported: nothing is written and no box opens.
  g_ScreenState.nPixelMode = 0;
  icon->BlitFrameToARGB(0, 0, &whole, target);
  // Pixel (0, 0) lies outside the area of the first blit, so it still holds the marker unless the
  // second call wrote to it.
  ASSERT_EQ(LockSurface(target, &desc, nullptr), 1);
  EXPECT_EQ(at(0, 0), 0x11223344u);
  target->Unlock();
  EXPECT_TRUE(Boxes().empty());
  ReleaseTrackedSurface(target);
}

// On a 32-bit screen (pixel mode 2) the memory pixels are read as 5-6-5 by the ARGB blit, so they
// must be converted at load as on a 5-6-5 screen: white stays white. A frame rectangle reaching
// outside the picture is cut to it.
TEST_F(AnimIconTest, ArgbBlitOnA32BitScreenAndRectanglesOutsideThePicture) {
  IconSpec spec;
  spec.pixels = {0x7FFF, 0x7C00, 0x4210, 0x001F, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF};
  spec.alpha = std::vector<BYTE>(8, 255);
  // Has to be set before the load, which converts the pixels according to the mode.
  g_ScreenState.nPixelMode = 2;
  auto icon = Load(spec);
  CQKSurface* target = CreateTrackedSurfaceEx(8, 4, 1, 0, 0, __FILE__, __LINE__);
  ASSERT_NE(target, nullptr);
  QKSurfaceDesc desc{};
  auto at = [&](int x, int y) { return reinterpret_cast<DWORD*>(static_cast<BYTE*>(desc.pBits) + y * desc.nPitch)[x]; };
  ASSERT_EQ(LockSurface(target, &desc, nullptr), 1);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) reinterpret_cast<DWORD*>(static_cast<BYTE*>(desc.pBits) + y * desc.nPitch)[x] = 0;
  target->Unlock();
  const RECT oversize{-3, -2, 40, 30};  // cut to the 4 x 2 picture, drawn from its top-left
  // The cut-off left and top do not shift the picture: its first pixel lands exactly at (1, 1),
  // and columns past 4 and rows past 2 stay 0.
  icon->BlitFrameToARGB(1, 1, &oversize, target);
  ASSERT_EQ(LockSurface(target, &desc, nullptr), 1);
  EXPECT_EQ(at(1, 1), 0xFFF8F8F8u);  // white, not 0xFF78FCF8 (5-5-5 read as 5-6-5)
  EXPECT_EQ(at(2, 1), 0xFFF80000u);
  EXPECT_EQ(at(3, 1), 0xFF808080u);  // grey 16/16/16 of 31
  EXPECT_EQ(at(4, 1), 0xFF0000F8u);
  EXPECT_EQ(at(5, 1), 0u);
  EXPECT_EQ(at(1, 2), 0xFFF8F8F8u);
  EXPECT_EQ(at(1, 3), 0u);
  EXPECT_EQ(at(0, 0), 0u);
  target->Unlock();
  ReleaseTrackedSurface(target);
}

TEST_F(AnimIconTest, DamagedFilesEndTheProgramWithAFormatError) {
  IconSpec spec;
  std::string good = IconFile(spec);
  std::string tooManyFrames = good;
  // Offset 52 is the low byte of the frame count, the first number of the icon data. 100
  // rectangles of 16 bytes need 1600 bytes, far more than the file holds.
  tooManyFrames[52] = 100;  // frame count: rectangles past the data
  std::string oddList = good;
  // The list size is the fourth number, at 52 + 12 = 64. It was 12 for three entries.
  oddList[64] = 5;  // list size not a multiple of 4
  struct Case {
    const char* name;
    std::string bytes;
    const char* id;
  } cases[] = {{"wrong id", good, "OTHER"},
               {"cut", good.substr(0, good.size() - 3), "ICON"},
               {"frame count", tooManyFrames, "ICON"},
               {"list size", oddList, "ICON"}};
  for (const Case& c : cases) {
    m_Dir.Write("bad.aic", c.bytes);
    try {
      AnimIconClass icon("bad.aic", c.id, 0);
      // Reached only when the constructor accepts the damaged file.
      ADD_FAILURE() << c.name;
    } catch (const ExitGameException& e) {
      EXPECT_EQ(e.Code(), FILE_ERROR_FORMAT) << c.name;
      EXPECT_EQ(e.Message(), "bad.aic") << c.name;
    }
  }
  EXPECT_THROW(AnimIconClass("missing.aic", "ICON", 0), ExitGameException);
}

TEST_F(AnimIconTest, DecompressionBombFailsFastWithBoundedMemory) {
  // A 40-byte id and an -lh5- block of under 2 KB whose header claims almost 2 GiB.
  std::string text;
  // The changing numbers keep the text from being one plain repetition, while it still compresses
  // well.
  for (int i = 0; text.size() < 4000; ++i) text += "icon frame " + std::to_string(i * 7919 % 1000) + " ";
  auto block = lh5::MakeLzhBlock(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  // Overwrites the second size field, low byte first. 0x7FFF0000 is still positive as a signed
  // 32-bit number, so a check for negative sizes alone would let it through.
  for (int i = 0; i < 4; ++i) block[4 + i] = static_cast<std::uint8_t>(0x7FFF0000u >> (8 * i));
  m_Dir.Write("bomb.aic", LeWriter().Fixed("ICON", 40).str() + std::string(block.begin(), block.end()));
  const int savedCheck = g_MemoryCheck;
  g_MemoryCheck = 1;
  // Cleared so that the peak read below comes from this load only.
  ClearMemoryTrackerCounters();
  const auto start = std::chrono::steady_clock::now();
  try {
    AnimIconClass icon("bomb.aic", "ICON", 0);
    ADD_FAILURE() << "the bomb loaded";
  } catch (const ExitGameException& e) {
    EXPECT_EQ(e.Code(), FILE_ERROR_FORMAT);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  // A peak below 1 MiB shows that no block of the claimed size was requested, even briefly.
  EXPECT_LT(GetMemoryTrackerCounters().nPeakBlockBytes, 1 << 20);
  g_MemoryCheck = savedCheck;
}

TEST_F(AnimIconTest, BufferIconIsTakenOver) {
  const std::string file = IconFile(IconSpec{});
  // Taken from the tracked allocator because the icon becomes the owner; the test must not free
  // it.
  void* buffer = AllocateMemory(file.size(), 1, __FILE__, __LINE__);
  std::memcpy(buffer, file.data(), file.size());
  {
    // The final 1 marks the first argument as file contents in memory, where the other tests pass
    // a name and 0.
    AnimIconClass icon(buffer, "ICON", 1);
    EXPECT_EQ(icon.GetFrameCount(), 4);
    EXPECT_EQ(icon.GetWidth(), 4);
  }
}

}  // namespace
