// Narration: lines shown whole (delay 0) or typed with row breaks, each held for the hold time;
// clicks change nothing; the last hold ends in game mode 12; unknown narrations do not start.
#include "game/field/narrate.h"

#include <gtest/gtest.h>

#include "apps/sampledata/talk_file_writer.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/field/dialog_base.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"
#include "tests/game/field/talk_fixture.h"

namespace wq7::test {
namespace {

class NarrateTest : public TalkFixture {
 protected:
  void Make(const std::vector<NarrateSpec>& narrations) {
    Write("Data\\Narrate.dat", NarrateFileBytes("WQ7 Narrate", narrations));
    m_pNarrate = std::make_unique<Narrate>();
  }
  void Frame(DWORD dt) {
    AdvanceTestClock(dt);
    m_pNarrate->DrawBackground();
    m_pNarrate->ProcessNarrate();
  }
  void TearDown() override {
    m_pNarrate.reset();
    TalkFixture::TearDown();
  }
  std::unique_ptr<Narrate> m_pNarrate;
};

TEST_F(NarrateTest, ADelayZeroLineShowsWholeForItsHoldTimeAndClicksChangeNothing) {
  NarrateSpec n;
  n.nDelay = 0;
  n.lines = {NarrateLineSpec{10, 20, 20, 4, "First"}, NarrateLineSpec{10, 60, 20, 4, "Second"}};
  Make({n});
  g_GameState.GameMode = 10;
  ASSERT_EQ(m_pNarrate->StartNarrate(1, 2000), 1);
  Frame(0);
  EXPECT_EQ(m_pNarrate->GetState(), 2);
  EXPECT_EQ(QueuedString(kTalkTextGroup), "First");
  for (UINT msg : {WM_LBUTTONDOWN, WM_LBUTTONUP}) EXPECT_EQ(m_pNarrate->ProcessMessage(msg, 0, 0), 1);
  Frame(1999);
  EXPECT_EQ(m_pNarrate->GetLineIndex(), 0) << "a click does not move on";
  Frame(1);
  EXPECT_EQ(m_pNarrate->GetLineIndex(), 1);
  Frame(0);
  EXPECT_EQ(m_pNarrate->GetLineY() - m_pNarrate->GetLineX(), 60 - 10 + (768 - 1024) / 2);
  EXPECT_EQ(g_GameState.GameMode, 10);
  Frame(2000);
  EXPECT_EQ(g_GameState.GameMode, kNarrateEndMode) << "after the last hold";
}

TEST_F(NarrateTest, TypingBreaksTheRowAtTheStarAndStartsAgainAtTheLineX) {
  NarrateSpec n;
  n.nDelay = 50;
  n.lines = {NarrateLineSpec{0, 0, 20, 6, "AB*C"}};
  Make({n});
  ASSERT_EQ(m_pNarrate->StartNarrate(1, 500), 1);
  Frame(0);
  ASSERT_EQ(m_pNarrate->GetState(), 1);
  Frame(49);
  EXPECT_EQ(QueuedString(kTalkTextGroup), "");
  for (int i = 0; i < 3; ++i) Frame(50);
  const std::vector<QueuedTalkText> q = Queued(kTalkTextGroup);
  ASSERT_EQ(q.size(), 3u);
  EXPECT_EQ(q[2].text, "C");
  EXPECT_EQ(q[2].x, m_pNarrate->GetLineX());
  EXPECT_EQ(q[2].y, m_pNarrate->GetLineY() + kTalkFontHeight + 6);
  EXPECT_EQ(m_pNarrate->GetState(), 2);
}

TEST_F(NarrateTest, UnknownNarrationsAndAMissingFileStartNothing) {
  m_pNarrate = std::make_unique<Narrate>();
  EXPECT_EQ(m_pNarrate->GetFile().GetCount(), 0);
  EXPECT_EQ(m_pNarrate->StartNarrate(1, 100), 0);
  NarrateSpec unknownStyle;
  unknownStyle.nStyle = 99;
  unknownStyle.lines = {NarrateLineSpec{}};
  Make({NarrateSpec{}, unknownStyle});
  EXPECT_EQ(m_pNarrate->StartNarrate(0, 100), 0);
  EXPECT_EQ(m_pNarrate->StartNarrate(3, 100), 0);
  EXPECT_EQ(m_pNarrate->StartNarrate(2, 100), 0) << "style 99 is not in the fonts' table";
}

TEST_F(NarrateTest, CtrlMovesOnOnlyInDeveloperDebugMode) {
  NarrateSpec n;
  n.lines = {NarrateLineSpec{0, 0, 20, 4, "A"}, NarrateLineSpec{0, 0, 20, 4, "B"}};
  Make({n});
  for (std::uint32_t flags : {0u, kDebugDeveloper}) {
    g_DebugFlags = flags;
    ASSERT_EQ(m_pNarrate->StartNarrate(1, 10000), 1);
    Frame(0);
    win32_detail::ApplySyncKey(VK_CONTROL, true);
    m_pNarrate->ProcessMessage(WM_LBUTTONDOWN, 0, 0);
    win32_detail::ApplySyncKey(VK_CONTROL, false);
    Frame(10);
    EXPECT_EQ(m_pNarrate->GetLineIndex(), flags ? 1 : 0) << flags;
  }
}

TEST_F(NarrateTest, BackgroundsTintThePictureAndTheLastHoldFillsBlackOrWhite) {
  struct Case {
    int nBackground;
    WORD before;
    bool bDarker;  // the tint's direction (kinds 2 and 4)
    WORD afterHold;
  };
  for (const Case& c : {Case{2, 0xFFFF, true, 0}, Case{4, 0x0000, false, 0}, Case{1, 0x1234, false, 0x0000},
                        Case{3, 0x1234, false, 0xFFFF}}) {
    NarrateSpec n;
    n.nBackground = c.nBackground;
    n.lines = {NarrateLineSpec{0, 0, 20, 4, "A"}};
    Make({n});
    SetPixels(GetBackSurface(), std::vector<WORD>(1024 * 768, c.before));
    ASSERT_EQ(m_pNarrate->StartNarrate(1, 100), 1);
    m_pNarrate->DrawBackground();
    EXPECT_EQ(m_pNarrate->GetRedrawFlag(), 0);
    const WORD tinted = Pixels(GetBackSurface())[0];
    if (c.nBackground == 2) EXPECT_LT(tinted, c.before) << "darkened";
    if (c.nBackground == 4) EXPECT_GT(tinted, c.before) << "lightened";
    m_pNarrate->ProcessNarrate();
    AdvanceTestClock(100);
    m_pNarrate->ProcessNarrate();
    EXPECT_EQ(g_GameState.GameMode, kNarrateEndMode);
    if (c.nBackground == 1 || c.nBackground == 3) EXPECT_EQ(Pixels(GetBackSurface())[0], c.afterHold) << c.nBackground;
  }
}

}  // namespace
}  // namespace wq7::test
