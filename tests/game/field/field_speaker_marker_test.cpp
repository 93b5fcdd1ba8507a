// The speaker marker in the sample game's talks, read back from the talk's picture: map 2's
// guard touches the lead and speaks; the marker stands beside his head as a bubble that leaves
// the floor around it seen (not a box), goes over the lead for the lead's answer, and is not
// drawn for a speaker who is hidden.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/core/game_state.h"
#include "game/data/man_class.h"
#include "game/field/dialog.h"
#include "game/field/map_class.h"
#include "game/field/people_class.h"
#include "tests/game/field/village_play_fixture.h"

namespace wq7::test {
namespace {

constexpr int kGuard = 32;     // map 2's wandering guard, the man of enemy area 1
constexpr int kGuardArea = 1;
constexpr int kStandIn = 39;   // a man of map 2 who stands in for the lead
constexpr int kMarkerSide = 64;
// The marker's corner from the speaker's position.
constexpr int kMarkerDx = 18, kMarkerDy = -197;
// The talk box covers the screen's bottom rows; above them a talk frame shows the screen
// behind the talk and the marker.
constexpr int kTalkBoxTop = 600;

// What the marker changed in a talk frame: the pixels that differ from the same frame drawn
// with the screen held black (which draws no marker), above the talk box.
struct MarkerPixels {
  int nCount = 0;
  RECT box{0, 0, 0, 0};  // the changed pixels' bounds, screen pixels
  std::vector<bool> bChanged;
  UINT nWidth = 0;
  bool At(int x, int y) const { return bChanged[static_cast<std::size_t>(y) * nWidth + x]; }
};

class FieldSpeakerMarkerTest : public VillagePlayFixture {
 protected:
  // From the village's east link onto map 2, walking, the guard met by the lead.
  void SetUp() override {
    VillagePlayFixture::SetUp();
    ManClass* pLead = Lead();
    pLead->SetPosition(1150, 480);
    pLead->CenterMapOnMan();
    PlayFrame();
    ScriptKey(VK_RIGHT, true);
    FramesUntil([] { return g_pPeople->GetMapID() == 2; }, 3000);
    ScriptKey(VK_RIGHT, false);
    ASSERT_TRUE(FramesUntil([] { return g_GameState.GameMode == 2; }, 3000));
    Frames(10);
    m_pGuard = FindMan(kGuard);
    ASSERT_NE(m_pGuard, nullptr);
    ASSERT_EQ(m_pGuard->m_ManInfo.State, kManStateWandering);
    P().TouchEnemy(kGuardArea, 0);
    ASSERT_TRUE(FramesUntil([] { return g_GameState.GameMode == 5; }, 1000));
    Frames(2);
  }

  static MarkerPixels ReadMarker(const char* pngName) {
    MarkerPixels m;
    PlayFrame();
    const std::vector<DWORD> shown = ReadScreen(pngName, &m.nWidth);
    P().m_dwFieldFlags |= kFieldHoldBlack;
    PlayFrame();
    const std::vector<DWORD> bare = ReadScreen("speaker_marker_none.png");
    P().m_dwFieldFlags &= ~kFieldHoldBlack;
    m.bChanged.assign(shown.size(), false);
    m.box = {1 << 20, 1 << 20, -1, -1};
    for (int y = 0; y < kTalkBoxTop; ++y)
      for (int x = 0; x < static_cast<int>(m.nWidth); ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * m.nWidth + x;
        if (shown[i] == bare[i]) continue;
        m.bChanged[i] = true;
        ++m.nCount;
        m.box = {std::min<LONG>(m.box.left, x), std::min<LONG>(m.box.top, y), std::max<LONG>(m.box.right, x + 1),
                 std::max<LONG>(m.box.bottom, y + 1)};
      }
    return m;
  }

  // Where the marker of a speaker goes on the screen.
  static RECT MarkerRect(const ManClass* pMan) {
    int vx = 0, vy = 0;
    g_pMapData->GetViewOrigin(&vx, &vy);
    const int x = pMan->m_PosX - vx + kMarkerDx + g_iMapOffsetX, y = pMan->m_PosY - vy + kMarkerDy + g_iMapOffsetY;
    return {x, y, x + kMarkerSide, y + kMarkerSide};
  }

  // Enter through the talk until the lead speaks a typed line.
  static bool TalkOnToTheLead() {
    for (int i = 0; i < 200 && g_GameState.GameMode == 5; ++i) {
      const Dialog* pDialog = P().GetDialog();
      if (pDialog->GetNowSpeaker() == Lead()->GetManID() && pDialog->GetTalkState() != kTalkPrepare &&
          pDialog->GetNowTalkLength() > 0)
        return true;
      Key(VK_RETURN);
    }
    return false;
  }

  ManClass* m_pGuard = nullptr;
};

// Inside the speaker's marker rectangle and nowhere else; a bubble that leaves the rectangle's
// corners and most of it showing the floor, with its tail down to the left, at the speaker.
void ExpectMarkerOver(const MarkerPixels& m, const RECT& rc) {
  ASSERT_GT(m.nCount, 0) << "no marker";
  EXPECT_GE(m.box.left, rc.left);
  EXPECT_GE(m.box.top, rc.top);
  EXPECT_LE(m.box.right, rc.right);
  EXPECT_LE(m.box.bottom, rc.bottom);
  const int nArea = kMarkerSide * kMarkerSide;
  EXPECT_GT(m.nCount, nArea / 5) << "a marker that shows";
  EXPECT_LT(m.nCount, nArea * 3 / 5) << "a bubble, not a box over the floor";
  for (const POINT corner : {POINT{rc.left + 1, rc.top + 1}, POINT{rc.right - 2, rc.top + 1},
                             POINT{rc.right - 2, rc.bottom - 2}})
    EXPECT_FALSE(m.At(corner.x, corner.y)) << "corner " << corner.x << "," << corner.y;
  bool bTail = false;
  for (int y = rc.bottom - 12; y < rc.bottom; ++y)
    for (int x = rc.left; x < rc.left + 12; ++x) bTail |= m.At(x, y);
  EXPECT_TRUE(bTail) << "the tail points down to the left, at the speaker's head";
}

TEST_F(FieldSpeakerMarkerTest, TheGuardsLineMarksHimWithABubbleAndTheLeadsAnswerMarksTheLead) {
  ASSERT_EQ(P().GetDialog()->GetNowSpeaker(), kGuard);
  ExpectMarkerOver(ReadMarker("speaker_marker_guard.png"), MarkerRect(m_pGuard));
  ASSERT_TRUE(TalkOnToTheLead());
  ExpectMarkerOver(ReadMarker("speaker_marker_lead.png"), MarkerRect(Lead()));
}

TEST_F(FieldSpeakerMarkerTest, AHiddenSpeakerGetsNoMarker) {
  ASSERT_TRUE(TalkOnToTheLead());
  // The lead hidden with a map man shown in its place (the substitute command).
  P().RunEventCommand(48, 1, kStandIn, 0);
  ASSERT_FALSE(Lead()->IsEnable());
  EXPECT_EQ(ReadMarker("speaker_marker_hidden.png").nCount, 0);
  P().RunEventCommand(48, 0, 0, 0);
  EXPECT_GT(ReadMarker("speaker_marker_lead.png").nCount, 0) << "shown again, marked again";
}

}  // namespace
}  // namespace wq7::test
