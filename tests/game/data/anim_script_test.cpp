// The animation script player on a fake video under the test clock: rows keyed to frame
// numbers, subtitles and their bands, talks that hold the frame, music rows, unscripted play,
// the end of the video, and the refusals of a damaged script table.
#include <string>
#include <utility>
#include <vector>

#include "game/core/all_design_file.h"
#include "game/core/bink_sdk.h"
#include "game/core/game_state.h"
#include "game/data/anim_script.h"
#include "game/data/game_data_hooks.h"
#include "platform/win32/win_time.h"
#include "tests/base/gfx/screen_fixture.h"
#include "tests/game/data/data_fixture.h"

namespace wq7::test {
namespace {

// A video of nFrames frames: each advancing step shows the next one; the step that shows the
// last answers mode 2 (the video ended).
struct FakeVideo : AnimScriptVideo {
  // With nFrames at 3, the advancing steps show frames 1, 2 and 3, and the third answers mode 2. A
  // step with bAdvance 0 leaves the frame as it is.
  int nFrames = 100;
  int nFrame = 0;
  CQKSurface* pSurface = nullptr;
  int Open(BinkPlayRecord* pRequest) override {
    nFrame = 0;
    // Video 99 plays the part of a file that cannot be opened.
    return pRequest->nVideoNumber != 99;
  }
  int ProcessFrame(int bAdvance) override {
    if (bAdvance && nFrame < nFrames) ++nFrame;
    return nFrame >= nFrames ? 2 : kVideoPlayMode;
  }
  int GetFrameNumber() override { return nFrame; }
  CQKSurface* GetSurface() override { return pSurface; }
};

// What the hooks were asked to do, in order. A sound is stored with the frame showing at that
// moment, which lets a test check when a row ran.
struct ScriptLog {
  std::vector<std::pair<int, int>> sounds;  // sound id, frame number
  std::vector<int> music;                   // track, -1 for a stop
  std::vector<std::pair<int, int>> talks;   // talk, story
  int nDialogSteps = 0;
  FakeVideo* pVideo = nullptr;
};
// The hooks are lambdas without captures, as plain function pointers require, so they reach the
// running test's log through this global.
ScriptLog* g_pScriptLog = nullptr;

// One script row in file order. Command 1 is music, 2 a sound, 3 a talk and 4 a subtitle. For a
// subtitle, value is its last frame, so {10, 4, 60, 5, 2} shows text 5 in style 2 until frame 60.
struct Row {
  int frame, command, value, text = 0, style = 0;
};

class AnimScriptTest : public ScreenFixture, public DataFolder {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    g_GameState = GameStateStruct{};
    SetTestClock(100000);
    // The tick timer belongs to the class and not to one player, so it is reset once the clock has
    // its new start; otherwise time from an earlier test could count.
    PlayAnimScript::ResetTickTimer();
    g_pScriptLog = &m_Log;
    m_Log.pVideo = &m_Video;
    // The picture starts at 0xFFFF throughout, so a band cleared to 0 stands out.
    m_Video.pSurface = Surface16(64, 48, 0xFFFF);
    GameDataHooks& h = g_GameDataHooks;
    h.pfnPlaySampleSound = [](int id, int) { g_pScriptLog->sounds.push_back({id, g_pScriptLog->pVideo->nFrame}); };
    h.pfnPlayMusicTrack = [](int track, int, int) { g_pScriptLog->music.push_back(track); };
    h.pfnStopMusicTrack = [] { g_pScriptLog->music.push_back(-1); };
    // The log's address serves as a dialog handle that is not null; the hooks here never look at
    // it.
    h.pfnCreateAutoDialog = [](int) { return reinterpret_cast<AutoDialog*>(g_pScriptLog); };
    h.pfnStartAutoTalk = [](AutoDialog*, int talk, int story, PlayAnimScript*) {
      g_pScriptLog->talks.push_back({talk, story});
      return 1;
    };
    h.pfnProcessAutoDialog = [](AutoDialog*, CQKSurface*) { ++g_pScriptLog->nDialogSteps; };
  }
  void TearDown() override {
    // The player goes first, while the log and the test clock are still in place.
    m_Player.reset();
    g_pScriptLog = nullptr;
    ClearTestClock();
    g_GameState = GameStateStruct{};
    ScreenFixture::TearDown();
  }

  // A table of 12 scripts; script n's rows as given, the others empty.
  void Put(const std::vector<std::pair<int, std::vector<Row>>>& scripts, int nScripts = 12) {
    LeWriter w;
    w.Fixed("WQ7 AnimScript", 40).I32(nScripts);
    std::vector<Row> rows;
    for (int n = 1; n <= nScripts; ++n) {
      std::vector<Row> own;
      for (const auto& [id, r] : scripts)
        if (id == n) own = r;
      // The first row of a script is the number of rows stored before it, so this must be written
      // before its own rows are appended. With one row in script 1 and two in script 3, the index
      // runs (0,1), (1,0), (1,2), (3,0).
      w.I32(static_cast<std::int32_t>(rows.size())).I32(static_cast<std::int32_t>(own.size()));
      rows.insert(rows.end(), own.begin(), own.end());
    }
    // Five words and 12 zero bytes make a row of 32 bytes.
    for (const Row& r : rows) w.I32(r.frame).I32(r.command).I32(r.value).I32(r.text).I32(r.style).Zeros(12);
    PutTable(AnimScriptFileName, AnimScriptFileIdStr, "Data\\AnimScript.dat", "WQ7 AnimScript", w.str());
    // The constructor reads the table, so the file has to be written first.
    m_Player = std::make_unique<PlayAnimScript>(&m_Video);
  }
  int Start(int nVideo) {
    BinkPlayRecord request{};
    request.nVideoNumber = nVideo;
    return m_Player->PlayScript(&request);
  }
  int Tick() {
    AdvanceTestClock(kAnimScriptTickMs);
    return m_Player->ProcessPlay();
  }
  // Not for use while a talk holds the frame: ticks then answer 1 without advancing, and the loop
  // would not end. If the video ends too early, the tick answers 0 and the assertion fails.
  void TickTo(int nFrame) {
    while (m_Video.nFrame < nFrame) ASSERT_EQ(Tick(), 1);
  }

  FakeVideo m_Video;
  ScriptLog m_Log;
  std::unique_ptr<PlayAnimScript> m_Player;
};

TEST_F(AnimScriptTest, RowsRunOnTheFrameNumberAfterTheirFrameIndex) {
  Put({{12, {{0, 2, 7}, {0, 2, 8}, {50, 2, 9}}}});
  ASSERT_EQ(Start(12), 1);
  EXPECT_TRUE(m_Player->IsScripted());
  TickTo(60);
  // A row runs once the frame number has passed its frame: rows for frame 0 run on frame 1, both
  // in the same tick, and the row for 50 on 51.
  EXPECT_EQ(m_Log.sounds, (std::vector<std::pair<int, int>>{{7, 1}, {8, 1}, {9, 51}}));
  EXPECT_EQ(m_Player->GetNextRow(), -1);
}

TEST_F(AnimScriptTest, ASubtitleShowsUntilItsEndFrameAndASecondOneMeanwhileIsSkipped) {
  // The second subtitle comes due on frame 31, while the first is showing. Had it only been put
  // off, text would still be visible after frame 60, up to 90.
  Put({{3, {{10, 4, 60, 5, 2}, {30, 4, 90, 6, 2}}}});
  ASSERT_EQ(Start(3), 1);
  for (int frame = 1; frame <= 95; ++frame) {
    TickTo(frame);
    EXPECT_EQ(m_Player->IsSubtitleShown(), frame >= 11 && frame <= 60) << frame;
  }
  // Style 2 clears the top band of the video's picture to colour 0.
  EXPECT_EQ(Pixels(m_Video.pSurface)[0], 0);
  EXPECT_EQ(Pixels(m_Video.pSurface)[64 * 47], 0);
}

TEST_F(AnimScriptTest, ATalkHoldsTheFrameUntilItEnds) {
  Put({{4, {{5, 3, 21}, {6, 2, 33}}}});
  m_Player->SetCommandContext(6);
  ASSERT_EQ(Start(4), 1);
  TickTo(6);
  ASSERT_TRUE(m_Player->IsTalking());
  // The talk is started with story 7 although the context was set to 6.
  EXPECT_EQ(m_Log.talks, (std::vector<std::pair<int, int>>{{21, 7}}));
  // Each held tick steps the dialog once and leaves the video on frame 6. The row for frame 6
  // waits too, and runs on frame 7 after the talk flag is cleared.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Tick(), 1);
  EXPECT_EQ(m_Video.nFrame, 6);
  EXPECT_EQ(m_Log.nDialogSteps, 5);
  EXPECT_TRUE(m_Log.sounds.empty());
  m_Player->SetTalkFlag(0);
  Tick();
  EXPECT_EQ(m_Video.nFrame, 7);
  EXPECT_EQ(m_Log.sounds, (std::vector<std::pair<int, int>>{{33, 7}}));
}

TEST_F(AnimScriptTest, MusicZeroHoldsTheTrackAndMinusOneStopsIt) {
  Put({{1, {{0, 1, 0}, {1, 1, 5}, {2, 1, -1}}}});
  ASSERT_EQ(Start(1), 1);
  TickTo(1);
  // Track 0 plays nothing and calls no hook; it sets bit 28 of FieldFlags instead.
  EXPECT_NE(g_GameState.FieldFlags & (1 << 28), 0);
  EXPECT_TRUE(m_Log.music.empty());
  TickTo(3);
  EXPECT_EQ(m_Log.music, (std::vector<int>{5, -1}));
}

TEST_F(AnimScriptTest, ScriptsOutsideTheTableOrWithoutRowsPlayUnscripted) {
  Put({{1, {{0, 2, 7}}}});
  // Script 0 lies below the table, 13 above its twelve scripts, and 2 has no rows. Script 1 has a
  // sound, so a wrong lookup that landed there would be heard.
  for (int nVideo : {0, 13, 2}) {
    SCOPED_TRACE(nVideo);
    ASSERT_EQ(Start(nVideo), 1);
    EXPECT_FALSE(m_Player->IsScripted());
    TickTo(3);
    EXPECT_TRUE(m_Log.sounds.empty());
  }
  EXPECT_EQ(Start(99), 0);  // a video that does not open
}

TEST_F(AnimScriptTest, TicksComeEveryThirtyMillisecondsAndTheEndSetsTheGameMode) {
  Put({});
  m_Video.nFrames = 3;
  ASSERT_EQ(Start(1), 1);
  EXPECT_EQ(Tick(), 1);
  // One millisecond short of a tick, ProcessPlay answers 1 but leaves the video alone.
  AdvanceTestClock(kAnimScriptTickMs - 1);
  EXPECT_EQ(m_Player->ProcessPlay(), 1);
  EXPECT_EQ(m_Video.nFrame, 1);
  EXPECT_EQ(Tick(), 1);
  EXPECT_EQ(Tick(), 0);
  EXPECT_EQ(g_GameState.GameMode, 2);
}

TEST_F(AnimScriptTest, ADamagedTableIsRefused) {
  // Writes the index pairs as given, so they may disagree with the number of rows that follow.
  auto table = [](int nScripts, std::vector<std::pair<int, int>> index, int nRows) {
    LeWriter w;
    w.Fixed("ID", 40).I32(nScripts);
    for (auto [first, count] : index) w.I32(first).I32(count);
    w.Zeros(32 * static_cast<std::size_t>(nRows));
    return w.str();
  };
  const struct {
    const char* what;
    std::string bytes;
    AnimScriptError want;
  } cases[] = {
      {"sound", table(2, {{0, 1}, {1, 2}}, 3), AnimScriptError::kNone},
      {"header only", std::string(43, '\0'), AnimScriptError::kShort},
      {"negative count", table(-1, {}, 0), AnimScriptError::kBadCount},
      {"index past the end", table(5, {{0, 1}}, 0), AnimScriptError::kShort},
      {"rows past the end", table(1, {{2, 2}}, 3), AnimScriptError::kIndexOutside},
      {"negative first row", table(1, {{-1, 1}}, 3), AnimScriptError::kIndexOutside},
  };
  // The table of 43 bytes is one short of its 44-byte header. The pair {2, 2} asks for rows 2 and
  // 3 where only 0 to 2 exist, while the sound table uses its three rows exactly.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CheckAnimScriptTable(reinterpret_cast<const BYTE*>(c.bytes.data()), static_cast<DWORD>(c.bytes.size())),
              c.want);
  }
  PutTable(AnimScriptFileName, AnimScriptFileIdStr, "Data\\AnimScript.dat", "ID", table(1, {{2, 2}}, 3));
  const FatalOutcome out = RunFatal([&] { PlayAnimScript player(&m_Video); });
  EXPECT_EQ(out.code, 6);
  EXPECT_EQ(out.message, "Data\\AnimScript.dat");
}

}  // namespace
}  // namespace wq7::test
