// The video player on generated videos in container files, on a headless device under the test
// clock: slot choice, container refusals, full-screen playback into the back buffer with its
// flags, the embedded title and field videos, the map view fitting and the player's sound.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "apps/sampledata/sample_video.h"
#include "base/core/error_log.h"
#include "base/device/wq_graphics.h"
#include "base/gfx/surface_ops.h"
#include "game/core/all_design_file.h"
#include "game/core/bink_sdk.h"
#include "game/core/game_links.h"
#include "game/core/game_state.h"
#include "game/core/gui_keyboard.h"
#include "game/core/gui_mouse.h"
#include "game/core/key_bindings.h"
#include "game/devtools/debug_tests.h"
#include "game/field/people_class.h"
#include "game/field/map_class.h"
#include "game/gui/combat/combat_resources.h"
#include "game/gui/input/game_message.h"
#include "game/gui/windows/bubble_manager.h"
#include "game/gui/windows/menu_select.h"
#include "game/shell/game_frame.h"
#include "game/shell/layer_links.h"
#include "platform/sound/pcm_stream.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"
#include "tests/game/field/map_fixture.h"
#include "tests/base/gfx/screen_fixture.h"
#include "tests/game/shell/fatal_report.h"
#include "tests/support/temp_dir.h"

namespace {

using sampledata::SampleVideoSpec;
using wq7::test::FatalCodeOf;
using wq7::test::FatalMessageOf;
using wq7::test::ScopedCurrentDir;
using wq7::test::ScopedFatalCatcher;
using wq7::test::TempDir;

// The rate is fixed at 10 frames a second, so a frame lasts 100 ms. The tests rely on this when
// they move the clock by 100 for each frame.
std::string Encode(int width, int height, int frames, int toneHz = 0) {
  SampleVideoSpec spec;
  spec.nWidth = width;
  spec.nHeight = height;
  spec.nFrames = frames;
  spec.nFrameRate = 10;
  spec.nToneHz = toneHz;
  return sampledata::EncodeSampleVideo(spec);
}

// A 64 x 48 video of 6 frames at 10 a second, the screen's size.
const std::string& ScreenVideo() {
  // Encoded on first use and kept for the whole run, since encoding is slow compared with the
  // checks.
  static const std::string bytes = Encode(64, 48, 6);
  return bytes;
}

// Index of this table and of kIds is the slot number, so the two must keep the same order: 0 to 2
// for the stages, 3 for combat, 4 for the ZV stage.
const char* const kNames[kBinkSlotCount] = {"Video\\Stage1.vdc", "Video\\Stage2.vdc", "Video\\Stage3.vdc",
                                            "Video\\Combat.vdc", "ZV\\Video\\StageZV.vdc"};
const char* const kIds[kBinkSlotCount] = {"Stage 1", "Stage 2", "Stage 3", "Combat", "Stage ZV"};

class VideoPlayer : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    // A failed ASSERT here skips the test body, but TearDown still runs, so it has to cope with a
    // half-finished setup.
    ASSERT_FALSE(ScreenVideo().empty()) << "no MPEG-4 encoder";
    m_pCd = std::make_unique<ScopedCurrentDir>(m_Dir.path());
    // The first video number of each stage range. With these values number 117 belongs to slot 1,
    // which covers 100 to 199, and 300 or more to slot 4.
    nStageBink_1_Start = 1;
    nStageBink_2_Start = 100;
    nStageBink_3_Start = 200;
    nStageBink_ZV_Start = 300;
    g_GameState = GameStateStruct{};
    ASSERT_EQ(CreateWQGraphics(nullptr, 0, m_nScreenWidth, m_nScreenHeight, m_pDirect3D, m_pDevice), 1);
    // Video time stands still until a test advances this clock, so it is exact which frame is due
    // at each call.
    SetTestClock(10000);
    BinkSetSoundSystem(nullptr, 0);
    InstallGameLinks();  // the map fitting asks the field for its size
  }
  void TearDown() override {
    ResetGameLinks();
    // The player goes before the graphics are released, because its target can be the back
    // surface. Clearing the pointers with the deletes lets the next test build its own mouse and
    // map.
    delete m_pPlayer;
    delete g_pGuiMouse, g_pGuiMouse = nullptr;
    delete g_pMapData, g_pMapData = nullptr;
    ReleaseWQGraphics();
    ClearTestClock();
    BinkSetSoundSystem(nullptr, 0);
    g_GameState = GameStateStruct{};
    nStageBink_1_Start = nStageBink_2_Start = nStageBink_3_Start = nStageBink_ZV_Start = 0;
    m_pCd.reset();
    ScreenFixture::TearDown();
  }
  // Keeps the new player in m_pPlayer for TearDown to delete. It does not delete an earlier one,
  // so a test that calls it repeatedly has to do that itself first.
  BinkSdk* Player(int noSound = 1) {
    m_pPlayer = new BinkSdk(BinkSetupRecord{noSound, kNames, kIds});
    return m_pPlayer;
  }
  // Writes a container of the slot with `entries` entries, all naming the video.
  void WriteContainer(int slot, int entries, const std::string& video) {
    // The names use backslashes, while the temporary folder needs forward slashes to create Video
    // as a directory.
    std::string path = kNames[slot];
    for (char& c : path)
      if (c == '\\') c = '/';
    m_Dir.Write(path, sampledata::MakeVideoContainer(kIds[slot], entries, video));
  }
  // Modes 39 and 59 are what the tests look for afterwards: ProcessVideoMode answers nPlayMode
  // while the video runs and nReturnMode once it has ended.
  static BinkPlayRecord Request(int id, std::uint32_t flags, int kind = 0) {
    BinkPlayRecord r{};
    r.nSourceKind = kind;
    r.nVideoNumber = id;
    r.dwFlags = flags;
    r.nReturnMode = 59;
    r.nPlayMode = 39;
    return r;
  }
  // The frame number the back buffer shows.
  int ShownOnScreen() {
    int width = 0, height = 0;
    // The sample videos carry their frame number as a band of black and white blocks, so the
    // number is read from the pixels and not asked from the player.
    const std::vector<WORD> pixels = BackBufferPixels(&width, &height);
    return sampledata::ReadSampleFrameNumber(pixels.data(), width, height, width, true);
  }
  static int ShownIn(CQKSurface* surface) {
    const std::vector<WORD> pixels = Pixels(surface);
    return sampledata::ReadSampleFrameNumber(pixels.data(), surface->GetWidth(), surface->GetHeight(),
                                             surface->GetWidth(), true);
  }
  // The mouse is created on first use. A press stays down until it is cleared, so it also reaches
  // videos opened later in the same test.
  void Confirm(bool down) {
    if (!g_pGuiMouse) g_pGuiMouse = new GuiMouse(nullptr);
    if (down) {
      g_pGuiMouse->OnLButtonDown();
    } else {
      g_pGuiMouse->ClearButtons();
    }
  }

  TempDir m_Dir;
  std::unique_ptr<ScopedCurrentDir> m_pCd;
  BinkSdk* m_pPlayer = nullptr;
};

TEST_F(VideoPlayer, SlotsAtEveryRangeEdge) {
  struct Case {
    int kind, id, slot;
  };
  const Case cases[] = {
      {0, 0, -1},  {0, 1, 0},   {0, 99, 0},  {0, 100, 1}, {0, 199, 1}, {0, 200, 2},
      {0, 299, 2}, {0, 300, 4}, {0, 9999, 4}, {1, 0, 3},  {1, 500, 3}, {2, 1, -1},
      {3, 1, -1},  {-1, 1, -1},
  };
  // Only kind 0 chooses by number. Kind 1 gives the combat slot even for number 0, and the other
  // kinds give -1.
  for (const Case& c : cases) EXPECT_EQ(ChooseVideoSlot(c.kind, c.id), c.slot) << c.kind << " " << c.id;
  // The expansion range is tested first, also inside the third stage range.
  nStageBink_ZV_Start = 250;
  EXPECT_EQ(ChooseVideoSlot(0, 250), 4);
  EXPECT_EQ(ChooseVideoSlot(0, 249), 2);
}

TEST_F(VideoPlayer, ContainerFaultsEndTheGameWithTheirCodes) {
  ScopedFatalCatcher catcher;
  // The ID text is filled up to 40 bytes and a 4-byte count follows, so the entries begin at byte
  // 44 with 8 bytes each. Entry 2 therefore needs 16 bytes after the count; the cut case has 12.
  const std::string header = std::string("Stage 1") + std::string(33, '\0');
  auto withCount = [&](std::int32_t n) {
    std::string s = header;
    s.append(reinterpret_cast<const char*>(&n), 4);
    return s;
  };
  struct Case {
    const char* what;
    std::string bytes;  // empty: no file
    int id;
    int code;
  };
  const Case cases[] = {
      {"missing file", "", 1, FILE_ERROR_OPEN},
      {"short header", header, 1, FILE_ERROR_READ},
      {"id above the count", withCount(2) + std::string(16, '\0'), 3, FILE_ERROR_READ},
      {"id 0", withCount(2) + std::string(16, '\0'), 0, FILE_ERROR_READ},
      {"entry cut short", withCount(2) + std::string(12, '\0'), 2, FILE_ERROR_READ},
      {"another ID text", "Stage 2" + withCount(1).substr(7) + std::string(8, '\0'), 1, FILE_ERROR_FORMAT},
  };
  for (const Case& c : cases) {
    // The file of the case before must go, or the missing file case would depend on its place in
    // the table.
    std::filesystem::remove(m_Dir / "Video/Stage1.vdc");
    if (!c.bytes.empty()) m_Dir.Write("Video/Stage1.vdc", c.bytes);
    BinkSdk* player = Player();
    // Code and message are taken from two separate calls, so the same fault has to come up twice
    // in the same way.
    EXPECT_EQ(FatalCodeOf([&] { player->OpenContainerEntry(kNames[0], kIds[0], c.id); }), c.code) << c.what;
    EXPECT_EQ(FatalMessageOf([&] { player->OpenContainerEntry(kNames[0], kIds[0], c.id); }), kNames[0]) << c.what;
    delete m_pPlayer, m_pPlayer = nullptr;
  }
}

TEST_F(VideoPlayer, RequestsThatOpenNothingAnswerZero) {
  WriteContainer(0, 5, ScreenVideo());
  BinkSdk* player = Player();
  // In turn an unknown kind, a negative kind, video number 0 and kind 2 without a file name.
  for (BinkPlayRecord r : {Request(1, 0x20, 3), Request(1, 0x20, -1), Request(0, 0x20, 0), Request(1, 0x20, 2)})
    EXPECT_EQ(player->Open(&r), 0) << r.nSourceKind << " " << r.nVideoNumber;
  BinkPlayRecord noTarget = Request(1, 0x0);  // the primary surface does not exist
  EXPECT_EQ(player->Open(&noTarget), 0);
  EXPECT_EQ(player->GetBink(), nullptr);
  // A file name wins over kind and id.
  BinkPlayRecord byName = Request(0, 0x20, 2);
  std::strcpy(byName.szFileName, "Video\\Missing.bik");
  EXPECT_EQ(player->Open(&byName), 0);
  m_Dir.Write("Video/Logo.avi", ScreenVideo());
  // Upper and lower case and the slashes differ from the file on disk, and the file is still
  // found. Kind 2 with number 0 would open nothing without the name.
  std::strcpy(byName.szFileName, "video\\LOGO.avi");
  EXPECT_EQ(player->Open(&byName), 1);
}

TEST_F(VideoPlayer, FullScreenPlaysEachFrameIntoTheBackBuffer) {
  WriteContainer(1, 120, ScreenVideo());
  BinkSdk* player = Player();
  // An id above a container's entry count is refused, so the container gets 120 entries, enough
  // for number 117 itself.
  BinkPlayRecord r = Request(117, 0x20);
  ASSERT_EQ(player->Open(&r), 1);
  EXPECT_EQ(player->GetOwnSurface(), nullptr) << "the screen's size needs no surface of its own";
  EXPECT_EQ(player->GetTarget(), GetBackSurface());
  for (int n = 1; n <= 6; ++n) {
    EXPECT_EQ(player->ProcessVideoMode(1), 39) << n;
    EXPECT_EQ(ShownOnScreen(), n);
    // The clock is left alone after frame 6: the next call ends the video at once and does not
    // wait out the last frame's 100 ms.
    if (n == 6) break;
    EXPECT_EQ(player->ProcessVideoMode(1), 39) << "not due yet: the same frame";
    EXPECT_EQ(ShownOnScreen(), n);
    AdvanceTestClock(100);
  }
  EXPECT_EQ(player->ProcessVideoMode(1), 59) << "ended after the last frame: the mode after the video";
  EXPECT_EQ(player->GetBink(), nullptr);
}

TEST_F(VideoPlayer, LoopHoldAndSkip) {
  WriteContainer(3, 2, ScreenVideo());
  BinkSdk* player = Player();
  // Answers the mode of the last step. The clock moves after each step, so the next step always
  // finds a new frame due.
  auto playSteps = [&](int steps) {
    int mode = 0;
    for (int i = 0; i < steps; ++i, AdvanceTestClock(100)) mode = player->ProcessVideoMode(1);
    return mode;
  };
  // Loop: frame 1 follows frame 6 and the video goes on.
  BinkPlayRecord loop = Request(2, 0x20 | kBinkLoop, 1);
  ASSERT_EQ(player->Open(&loop), 1);
  // Six steps show frames 1 to 6 and the seventh shows frame 1 again.
  EXPECT_EQ(playSteps(7), 39);
  EXPECT_EQ(ShownOnScreen(), 1);
  // Hold: the last frame stays, also for a video that cannot be skipped, until a confirm.
  BinkPlayRecord hold = Request(1, 0x20 | kBinkHoldLast, 1);
  ASSERT_EQ(player->Open(&hold), 1);
  // Frames 1 to 6 take six steps; the other four find the video at its end and keep frame 6 on the
  // screen.
  EXPECT_EQ(playSteps(10), 39);
  EXPECT_EQ(ShownOnScreen(), 6);
  Confirm(true);
  EXPECT_EQ(playSteps(1), 59);
  // Skip: a confirm ends a skippable video at once; a video that is not skippable ignores it.
  BinkPlayRecord plain = Request(1, 0x20, 1);
  // The button is still down from the hold part, so this video is played with a confirm present
  // and must go on regardless.
  ASSERT_EQ(player->Open(&plain), 1);
  EXPECT_EQ(playSteps(2), 39);
  BinkPlayRecord skip = Request(1, 0x20 | kBinkSkippable, 1);
  ASSERT_EQ(player->Open(&skip), 1);
  EXPECT_EQ(playSteps(1), 59);
}

TEST_F(VideoPlayer, ConfirmMessagesEndOnlySkippableVideos) {
  WriteContainer(0, 1, ScreenVideo());
  BinkSdk* player = Player();
  struct Case {
    UINT message;
    WPARAM key;
    int handled;
  };
  const Case cases[] = {
      {WM_LBUTTONDOWN, 0, 1}, {WM_RBUTTONDOWN, 0, 1}, {WM_KEYDOWN, VK_SPACE, 1}, {WM_KEYDOWN, VK_ESCAPE, 1},
      {WM_KEYDOWN, VK_RETURN, 1}, {WM_KEYDOWN, 'A', 0}, {WM_KEYUP, VK_SPACE, 0}, {WM_MOUSEMOVE, 0, 0},
  };
  for (const Case& c : cases) {
    for (std::uint32_t flags : {0x20u, 0x20u | kBinkSkippable}) {
      // Opened anew for each message, since a handled one closes the video.
      BinkPlayRecord r = Request(1, flags);
      ASSERT_EQ(player->Open(&r), 1);
      // Starts at the playing mode, so an ignored message is seen to leave it alone, and a handled
      // one to write 59.
      int mode = 39;
      const int expected = (flags & kBinkSkippable) ? c.handled : 0;
      EXPECT_EQ(player->ProcessVideoMessage(c.message, c.key, 0, &mode), expected) << c.message << " " << c.key;
      EXPECT_EQ(mode, expected ? 59 : 39);
      EXPECT_EQ(player->GetBink() == nullptr, expected == 1);
    }
  }
}

TEST_F(VideoPlayer, FieldVideoWithEffectsOffStaysOnFrameOne) {
  WriteContainer(0, 3, ScreenVideo());
  BinkSdk* player = Player();
  CQKSurface* surface = Surface16(64, 48, 0);
  for (int effects : {0, 1}) {
    // The effects switch is tested in game mode 2. With effects off the frame stays at 1 although
    // four frames' time passes; with them on, the four calls reach frame 4.
    g_GameState.GameMode = 2;
    g_GameState.EffectsShown = effects;
    BinkPlayRecord r = Request(3, 0x20);
    r.pTargetSurface = surface;
    ASSERT_EQ(player->Open(&r), 1);
    for (int i = 0; i < 4; ++i, AdvanceTestClock(100)) player->PlayInSurface(surface, 1, nullptr);
    EXPECT_EQ(player->GetFrameNumber(), effects ? 4 : 1);
    EXPECT_EQ(ShownIn(surface), effects ? 4 : 1);
  }
}

TEST_F(VideoPlayer, TitleVideoLoopsOrClosesAtItsEnd) {
  WriteContainer(0, 1, ScreenVideo());
  BinkSdk* player = Player();
  CQKSurface* surface = Surface16(64, 48, 0);
  for (int loop : {1, 0}) {
    BinkPlayRecord r = Request(1, 0x20);
    r.pTargetSurface = surface;
    ASSERT_EQ(player->Open(&r), 1);
    for (int i = 0; i < 6; ++i, AdvanceTestClock(100)) player->PlayInSurface(surface, loop, nullptr);
    // Without looping, the call that draws frame 6 also closes the video. Full-screen playback
    // needs one more call for that.
    EXPECT_EQ(player->GetBink() != nullptr, loop == 1);
    if (loop) {
      player->PlayInSurface(surface, loop, nullptr);
      EXPECT_EQ(ShownIn(surface), 1);
    }
  }
  // A rectangle copies that part of the picture to the surface's corner.
  BinkPlayRecord r = Request(1, 0x20);
  r.pTargetSurface = surface;
  ASSERT_EQ(player->Open(&r), 1);
  // Fills the surface with the colour key, which the last check of this test expects in the rows
  // the copy does not reach.
  FillSurfaceColor(surface, nullptr);
  const RECT part{0, 16, 64, 32};  // the number band
  player->PlayInSurface(surface, 1, &part);
  // Video rows 16 to 31 now lie in rows 0 to 15. A bit block is 64 / 8 = 8 columns wide, so column
  // 60 is in the last block and column 2 in the first. 0x7E0 masks the 6-bit green, and the wide
  // limits allow for lossy encoding.
  const std::vector<WORD> pixels = Pixels(surface);
  // Frame 1: the last bit block white, the first black.
  EXPECT_GT(pixels[5 * 64 + 60] & 0x7E0, 0x600);
  EXPECT_LT(pixels[5 * 64 + 2] & 0x7E0, 0x100);
  EXPECT_EQ(pixels[20 * 64 + 0], GetColorKey()) << "rows past the part stay";
}

TEST_F(VideoPlayer, VideoTestPlaysTheNextVideoFullScreen) {
  // Only entry 7 leads to a video: entries 1..6 point at the header.
  std::string container = sampledata::MakeVideoContainer(kIds[0], 7, ScreenVideo());
  // Skips the 40-byte ID text and the 4-byte count, then clears six 8-byte entries. Playback can
  // thus succeed only if entry 7 itself is used.
  std::memset(container.data() + 44, 0, 6 * 8);
  m_Dir.Write("Video/Stage1.vdc", container);
  // The global is the same object as m_pPlayer, which TearDown deletes; that is why it is only set
  // to null at the end.
  g_pBinkSdk = Player();
  g_pPeople = new PeopleClass;
  g_DebugVideoTest.nContainer = 2;
  g_DebugVideoTest.nNextVideo = 7;
  ProcessVideoTest();
  EXPECT_EQ(g_GameState.GameMode, 39);
  EXPECT_EQ(g_DebugVideoTest.nNextVideo, 8);
  EXPECT_EQ(g_pBinkSdk->GetState() & 0xFFF, 0x21u) << "preloaded, into the back surface";
  EXPECT_EQ(g_pBinkSdk->GetTarget(), GetBackSurface());
  EXPECT_EQ(g_pBinkSdk->ProcessVideoMode(1), 39);
  EXPECT_EQ(ShownOnScreen(), 1);
  EXPECT_EQ(g_pBinkSdk->Finish(), 59) << "back to the video test";
  delete g_pPeople, g_pPeople = nullptr;
  g_pBinkSdk = nullptr;
  g_DebugVideoTest = {};
}

// A 1280 x 768 video on an 800 x 600 screen: the middle, columns 240..1039 and rows 84..683.
class VideoPlayerOn800 : public VideoPlayer {
 protected:
  // The size has to be set before the base setup, which creates the graphics with it.
  void SetUp() override {
    m_nScreenWidth = 800;
    m_nScreenHeight = 600;
    VideoPlayer::SetUp();
  }
};

TEST_F(VideoPlayerOn800, FullScreenCopiesTheMiddleOfALargerVideo) {
  static const std::string big = Encode(1280, 768, 5);
  WriteContainer(4, 300, big);
  BinkSdk* player = Player();
  BinkPlayRecord r = Request(300, 0x20);
  ASSERT_EQ(player->Open(&r), 1);
  ASSERT_NE(player->GetOwnSurface(), nullptr);
  EXPECT_EQ(r.pTargetSurface, player->GetOwnSurface()) << "the record receives the own surface";
  // The fifth pass shows frame 5, and the clock then moves on with no further call, so frame 5 is
  // what stays on the screen.
  for (int n = 1; n <= 5; ++n, AdvanceTestClock(100)) player->ProcessVideoMode(1);
  // Frame 5 = 00000101: bit blocks 5 (video columns 800..959) and 7 white; the band is video
  // rows 256..511.
  int width = 0, height = 0;
  // Screen and video positions differ by (1280 - 800) / 2 = 240 columns and (768 - 600) / 2 = 84
  // rows. Video column 800 is thus screen column 560, and row 256 is row 172. A bit block is 1280
  // / 8 = 160 columns wide.
  const std::vector<WORD> screen = BackBufferPixels(&width, &height);
  // Scales the 6-bit green of a 16-bit pixel to 0..252. White blocks come out above 200, black
  // ones below 50, and the picture around the band near 96.
  auto level = [&](int x, int y) { return ((screen[static_cast<size_t>(y) * width + x] >> 5) & 0x3F) << 2; };
  EXPECT_GT(level(560, 300), 200) << "video column 800";
  EXPECT_LT(level(559, 300), 50) << "video column 799";
  EXPECT_GT(level(600, 172), 200) << "video row 256";
  EXPECT_NEAR(level(600, 171), 96, 24) << "video row 255";
  EXPECT_LT(level(0, 300), 50) << "video column 240, bit block 1";
  EXPECT_LT(level(799, 427), 50) << "video column 1039, row 511";
  EXPECT_NEAR(level(799, 428), 96, 24) << "video row 512";
}

TEST_F(VideoPlayer, MapViewFitsTheVideo) {
  static const std::string large = Encode(128, 96, 2);
  WriteContainer(0, 2, large);
  WriteContainer(1, 100, ScreenVideo());
  BinkSdk* player = Player();
  RECT view{0, 0, 64, 48};
  EXPECT_EQ(player->FitMapView(&view), 0) << "no video";
  PutEmptyMapEventTable(m_Dir);
  PutEmptyMapImageFiles(m_Dir);
  g_pMapData = new MapClass(nullptr, 0);
  g_pMapData->m_iMapId = 1;
  g_pMapData->m_iWidth = 64 + 8 * 10;   // 10 scroll steps across: 6 video pixels a step
  g_pMapData->m_iHeight = 48 + 8 * 12;  // 12 steps down: 4 video pixels a step
  BinkPlayRecord r = Request(2, 0x20);
  ASSERT_EQ(player->Open(&r), 1);
  struct Case {
    RECT in, out;
  };
  const Case cases[] = {
      {{0, 0, 64, 48}, {0, 0, 64, 48}},
      {{40, 16, 104, 64}, {30, 8, 94, 56}},
      {{200, 200, 264, 248}, {64, 48, 128, 96}},  // cut at the video's right and bottom
  };
  // A scroll step is 8 map pixels. The video has 128 - 64 = 64 columns to spare, and 64 / 10
  // rounds down to 6 a step; down it is 48 / 12 = 4. A view at 40, 16 is 5 and 2 steps in, so it
  // moves to 30, 8. At 200, 200 it would reach 150, 100 and is cut back to 64, 48.
  for (const Case& c : cases) {
    RECT v = c.in;
    EXPECT_EQ(player->FitMapView(&v), 1);
    EXPECT_EQ(v.left, c.out.left);
    EXPECT_EQ(v.top, c.out.top);
    EXPECT_EQ(v.right, c.out.right);
    EXPECT_EQ(v.bottom, c.out.bottom);
  }
  // A video smaller than the screen: a wider or taller view becomes the whole video.
  static const std::string small = Encode(32, 24, 2);
  WriteContainer(2, 200, small);
  BinkPlayRecord s = Request(200, 0x20);
  ASSERT_EQ(player->Open(&s), 1);
  // The view is 64 x 48 and the video 32 x 24, so neither direction has room to scroll and the
  // position 10, 5 is dropped.
  RECT v{10, 5, 74, 53};
  player->FitMapView(&v);
  EXPECT_EQ(v.left, 0);
  EXPECT_EQ(v.right, 32);
  EXPECT_EQ(v.top, 0);
  EXPECT_EQ(v.bottom, 24);
  // The field draws the fitted view into its surface.
  CQKSurface* field = Surface16(64, 48, 0);
  RECT whole{0, 0, 64, 48};
  player->DrawMapVideo(field, &whole, nullptr);
  EXPECT_EQ(ShownIn(player->GetTarget()), 1);
  // The view starts at the video's corner, so the first pixel of the field must equal the first
  // pixel of the player's surface.
  EXPECT_EQ(Pixels(field)[0], Pixels(player->GetTarget())[0]);
}

// Counts loud mixed samples.
std::atomic<long> g_LoudFrames{0};
// Samples of the two channels alternate, so 2 * i reads the first channel only. The counter is
// atomic because mixing can go on while the test waits. The limit of 1000 keeps faint noise out of
// the count.
void CountLoud(const std::int16_t* frames, int count, void*) {
  for (int i = 0; i < count; ++i)
    if (frames[2 * i] > 1000 || frames[2 * i] < -1000) ++g_LoudFrames;
}

TEST_F(VideoPlayer, SoundPlaysUnlessSwitchedOff) {
  static const std::string toned = Encode(64, 48, 4, 440);
  WriteContainer(0, 1, toned);
  // Has to be set before the driver is opened; SDL's dummy output needs no sound card.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  HDIGDRIVER driver = AIL_open_digital_driver(22050, 16, 2, 0);
  ASSERT_NE(driver, nullptr);
  SetMixTap(CountLoud, nullptr);
  for (int noSound : {1, 0}) {
    BinkSetSoundSystem(nullptr, 0);
    BinkSdk* player = Player(noSound);
    BinkPlayRecord r = Request(1, 0x20);
    ASSERT_EQ(player->Open(&r), 1);
    g_LoudFrames = 0;
    for (int i = 0; i < 4; ++i, AdvanceTestClock(100)) player->ProcessVideoMode(1);
    // Mixing goes by real time and not by the test clock, so the test waits for the tone. 3000
    // samples at 22050 Hz are about 0.14 seconds; three seconds is the limit for slow machines.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!noSound && g_LoudFrames < 3000 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Silence gives no event to wait for, so the mixer gets 100 ms in which a wrong tone would
    // show up.
    if (noSound) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (noSound) EXPECT_EQ(g_LoudFrames, 0) << "/NBS: silent";
    else EXPECT_GE(g_LoudFrames, 3000) << "the tone reaches the mixer";
    delete m_pPlayer, m_pPlayer = nullptr;
  }
  // The tap is removed before the driver closes, and each pass has already deleted its player, so
  // nothing still plays through the driver.
  SetMixTap(nullptr, nullptr);
  AIL_close_digital_driver(driver);
}

}  // namespace
