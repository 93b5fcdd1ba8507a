// The field's steps that a timer of their own paces, played through the game's own input at a
// player's frame rate (8 ms a frame, 125 frames a second) and at the replays' 33 ms: the chest
// that Space opens and whose window Enter pages through and closes, the confirmation of a gift,
// the walking keys held down. Each key press is given at a different phase of the step's timer,
// so that a step that only sees the input of the frame it runs on misses some.
#include <gtest/gtest.h>

#include "game/data/item_bag.h"
#include "tests/game/field/village_play_fixture.h"

namespace wq7::test {
namespace {

constexpr int kPaceChest = 40;
constexpr int kPaceHerb = 7;

class FieldFramePaceTest : public PacedVillagePlayFixture {
 protected:
  // Enter pressed once each nGapMs (plus a frame more each time, so that the presses fall on
  // every phase of a step's timer) until the mode leaves nMode; the presses it took, or -1.
  static int EnterUntilModeLeaves(int nMode, DWORD dwGapMs, int nMost) {
    for (int n = 1; n <= nMost; ++n) {
      FramesFor(dwGapMs);
      Frames(n % 4);
      Key(VK_RETURN);
      if (FramesUntil([nMode] { return g_GameState.GameMode != nMode; }, 100)) return n;
    }
    return -1;
  }
};

// Space in front of the village's chest opens it, whichever frame it comes in: the keyboard pass
// runs every 25 ms, and the key waits for it. The first three openings are taken back.
TEST_P(FieldFramePaceTest, SpaceOpensTheChestInFrontOfTheLeadWhicheverFrameItComesIn) {
  ManClass* pChest = FindMan(kPaceChest);
  ASSERT_NE(pChest, nullptr);
  for (int phase = 0; phase < 4; ++phase) {
    SCOPED_TRACE(phase);
    g_GameState.GameMode = 2;
    pChest->RestartObjectAction();
    P().m_pTreasureMan = nullptr;
    Lead()->SetPosition(pChest->m_PosX + 50, pChest->m_PosY);  // a step east of it
    Lead()->SetStandDir(4);                                     // facing west
    Lead()->CenterMapOnMan();
    FramesFor(100);
    Frames(phase);
    Key(VK_SPACE);
    // The lead steps up to it and opens it.
    ASSERT_TRUE(FramesUntil([] { return g_GameState.GameMode != 2; }, 3000));
    EXPECT_EQ(g_GameState.GameMode, 19);
    EXPECT_EQ(P().m_pTreasureMan, pChest);
  }
}

// The window of the opened chest (a click on it walks the lead there and opens it) shows the
// money page after the opening's 5 s, then a page for each kind of item: each Enter turns one,
// the last closes it, and the field walks again with the money in the purse.
TEST_P(FieldFramePaceTest, TheChestWindowTurnsAPageAtEachEnterAndClosesAtTheLast) {
  ManClass* pChest = FindMan(kPaceChest);
  ASSERT_NE(pChest, nullptr);
  Lead()->SetPosition(pChest->m_PosX + 90, pChest->m_PosY + 20);
  Lead()->CenterMapOnMan();
  FramesFor(200);
  const int nMoney = Group().GetPlayerMoney();
  const POINT c = ScreenCentre(pChest);
  ClickAt(c.x, c.y);
  ASSERT_TRUE(FramesUntil([] { return g_GameState.GameMode == 19; }, 3000));
  ASSERT_TRUE(FramesUntil([] { return g_GameState.GameMode == 20; }, 5200));
  const TreasureGetStruct got = P().m_Treasure;
  ASSERT_EQ(got.nMoney, 200);
  ASSERT_EQ(got.nItemKinds, 2);
  // The money page and one page per kind: the third Enter closes the window.
  EXPECT_EQ(EnterUntilModeLeaves(20, 900, 6), 3);
  EXPECT_EQ(g_GameState.GameMode, 2);
  EXPECT_EQ(Group().GetPlayerMoney(), nMoney + 200);
  // The field walks again.
  const int x0 = Lead()->m_PosX;
  ScriptKey(VK_RIGHT, true);
  FramesFor(300);
  ScriptKey(VK_RIGHT, false);
  FramesFor(100);
  EXPECT_EQ(g_GameState.GameMode, 2);
  EXPECT_GT(Lead()->m_PosX, x0);
}

// A gift that asks for a confirmation (code 21: two herb leaves): its window steps every 30 ms;
// the first Enter takes it, whatever the frame it comes in.
TEST_P(FieldFramePaceTest, TheGiftsConfirmationTakesTheFirstEnter) {
  for (int phase = 0; phase < 4; ++phase) {
    SCOPED_TRACE(phase);
    const int nHerbs = ItemBagGetItemCount(Group().GetPlayerGroupItem(), kPaceHerb);
    P().RunEventCommand(21, kPaceHerb, 2, 0);
    ASSERT_TRUE(FramesUntil([] { return g_GameState.GameMode == 23; }, 200));
    FramesFor(100);
    Frames(phase);
    Key(VK_RETURN);
    EXPECT_TRUE(FramesUntil([] { return g_GameState.GameMode == 2; }, 100));
    EXPECT_EQ(ItemBagGetItemCount(Group().GetPlayerGroupItem(), kPaceHerb), nHerbs + 2);
    g_GameState.GameMode = 2;
  }
}

// Holding an arrow walks the lead at the speed of the game's clock, not of its frames: a second
// of Right covers the same ground at 8 ms a frame as at 33.
TEST_P(FieldFramePaceTest, AHeldArrowWalksTheSameGroundInASecondAtAnyFrameRate) {
  Lead()->SetPosition(400, 560);
  Lead()->CenterMapOnMan();
  FramesFor(200);
  const int x0 = Lead()->m_PosX;
  ScriptKey(VK_RIGHT, true);
  FramesFor(1000);
  ScriptKey(VK_RIGHT, false);
  FramesFor(300);
  const int nWalked = Lead()->m_PosX - x0;
  EXPECT_EQ(Lead()->m_PosY, 560);
  // The ground of a second at 33 ms a frame; at another frame time the same within two steps.
  EXPECT_NEAR(nWalked, 138, 12) << s_dwFrameMs << " ms a frame";
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, FieldFramePaceTest, ::testing::Values(8u, 33u),
                         [](const ::testing::TestParamInfo<DWORD>& info) {
                           return std::to_string(info.param) + "ms";
                         });

}  // namespace
}  // namespace wq7::test
