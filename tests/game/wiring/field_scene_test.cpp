// Scene commands of the field in the real game on the sample data set: a scripted music change
// with a fade plays the new track once the old one has faded; notices outlive a map change; marks
// play out their repeats; command states clear the talk text;
// an ordinary map ends the pet's look of the special maps.
#include <gtest/gtest.h>

#include "game/core/game_state.h"
#include "game/data/role_man.h"
#include "game/field/people_class.h"
#include "game/field/pet_companion.h"
#include "game/gui/windows/bubble_manager.h"
#include "base/text/fonts.h"
#include "tests/game/wiring/wired_game.h"

namespace wq7::test {
namespace {

// Runs field commands, map changes and frames on a started game and compares what the game's
// globals hold before and after. SetUp starts the game anew for each test, so the track, the
// bubble slot and the lead's image are read first and not assumed. Effects that need frames are
// awaited with WiredFramesUntil and a frame count, and its answer is checked.
constexpr int kMusicCommand = 61;
constexpr std::int32_t kTrackWaiting = 1 << 29;

class FieldSceneTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(StartWiredGame()); }
  void TearDown() override { EndWiredGame(); }
};

TEST_F(FieldSceneTest, AScriptedMusicChangeWithAFadePlaysTheNewTrack) {
  const int nOld = g_GameState.CurrentMusic;
  ASSERT_GE(nOld, 1) << "the map plays its track";
  // Picks a track other than the current one: 1 gives 2, 5 gives 1. With the same track the last
  // check would hold without any change.
  const int nNew = nOld == 1 ? 2 : 1;
  g_pPeople->RunEventCommand(kMusicCommand, nNew, 1, 0);
  EXPECT_EQ(g_GameState.FieldFlags & kTrackWaiting, kTrackWaiting);
  ASSERT_TRUE(WiredFramesUntil([] { return !(g_GameState.FieldFlags & kTrackWaiting); }, 200));
  EXPECT_EQ(g_GameState.CurrentMusic, nNew);
}

TEST_F(FieldSceneTest, ANoticeShownBeforeAMapChangeStaysAfterIt) {
  ASSERT_NE(g_pBubbleManager, nullptr);
  // The slot is asked for before AddBubble, since afterwards the answer need not be the slot just
  // filled.
  const int nSlot = g_pBubbleManager->GetNextBubble();
  g_pBubbleManager->AddBubble("Herb leaf x2", 0, 0);
  ASSERT_TRUE(g_pBubbleManager->GetBubble(nSlot).bActive);
  g_pPeople->RoleEnterOtherSmallMap(2, 200, 200);
  ASSERT_EQ(g_pPeople->GetMapID(), 2);
  EXPECT_TRUE(g_pBubbleManager->GetBubble(nSlot).bActive);
}

TEST_F(FieldSceneTest, AMarkPlaysItsRepeatsAndThenGoes) {
  constexpr int kWalker = 33, kArrowMark = 160, kArrowPacked = -37;
  g_pPeople->RunEventCommand(kArrowMark, kWalker, kArrowPacked, 0);
  g_pPeople->RunEventCommand(kArrowMark, kWalker, kArrowPacked, 0);
  // The same mark asked for twice stays one entry with two repeats.
  ASSERT_EQ(g_pPeople->m_iMarkCount, 1);
  ASSERT_EQ(g_pPeople->m_MarkInfo[0].nRepeat, 2);
  // An emptied list also ends this wait, so a mark that loses both repeats at once fails at the
  // count check below.
  EXPECT_TRUE(WiredFramesUntil([] { return g_pPeople->m_iMarkCount == 0 || g_pPeople->m_MarkInfo[0].nRepeat == 1; }, 300));
  EXPECT_EQ(g_pPeople->m_iMarkCount, 1) << "one repeat is left";
  EXPECT_TRUE(WiredFramesUntil([] { return g_pPeople->m_iMarkCount == 0; }, 300));
}

// Entries below the high-water mark need not be in use, so group 666 counts only with bUsed set.
bool TalkTextQueued() {
  for (int i = 0; i < g_pFonts->GetQueueHighWater(); ++i)
    if (g_pFonts->GetQueueEntry(i).bUsed && g_pFonts->GetQueueEntry(i).nGroup == 666) return true;
  return false;
}

TEST_F(FieldSceneTest, CommandStates22And41ClearTheTalkTextFirst) {
  ASSERT_NE(g_pFonts, nullptr);
  for (const int nMode : {22, 41}) {
    g_pFonts->QueueText(10, 10, "talk", TextDrawState{}, 666, 4);
    ASSERT_TRUE(TalkTextQueued());
    g_pPeople->m_PendingCommand.nReturnMode = 2;
    g_GameState.GameMode = nMode;
    g_pPeople->ProcessFrame(nMode);
    EXPECT_FALSE(TalkTextQueued()) << "mode " << nMode;
    g_GameState.GameMode = 2;
    WiredFrames(2);
  }
}

TEST_F(FieldSceneTest, LeavingForAnOrdinaryMapEndsThePetsLookOfTheSpecialMaps) {
  RoleManClass* pLead = g_pPeople->GetLeadRole();
  ASSERT_NE(pLead, nullptr);
  const int nOwn = pLead->GetManInfo()->DefaultImageID;
  SetPetState(3);
  g_pPeople->RoleEnterOtherSmallMap(2, 200, 200);
  // The lead is fetched again, so the checks do not lean on a pointer from before the map change.
  pLead = g_pPeople->GetLeadRole();
  ASSERT_NE(pLead, nullptr);
  EXPECT_EQ(GetPetState(), -1);
  EXPECT_EQ(pLead->GetManInfo()->NowImageID, nOwn);
}

}  // namespace
}  // namespace wq7::test
