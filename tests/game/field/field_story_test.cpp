// The field commands in the real game on the sample set: a new game shows the map once the
// start's fade-in command released the black hold; the lead steps on map 1's story event area, the
// child who then appears runs its story (auto dialog, the camera move of its closing command,
// a gift confirmed with Enter in mode 23, darkness with a fade) and the field walks again with
// the story's flags, the gift in the bag and the map darkened. Then, still dark, a map change by
// command 1002 fades out and enters map 2 (the fade once spun for ever on the test clock), and the
// guard's talk runs its chosen answer's command: a gift confirmed in mode 23.
#include <gtest/gtest.h>

#include <set>

#include "base/core/clock.h"
#include "game/core/data_library.h"
#include "game/core/game_state.h"
#include "game/data/event_class.h"
#include "game/data/item_bag.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/field/map_class.h"
#include "game/field/people_class.h"
#include "platform/datalib/default_data_class.h"
#include "platform/win32/input_script.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_time.h"
#include "tests/game/shell/game_fixture.h"

namespace wq7::test {
namespace {

constexpr int kStoryChild = 35;
constexpr int kStoryTalkFlag = 3010, kStoryDoneFlag = 3011, kStoryEventFlag = 305;
constexpr int kStoryGiftItem = 1;
constexpr int kStoryGuard = 32;

class FieldStoryTest : public GameFixture {};

TEST_F(FieldStoryTest, TheChildsStoryRunsThroughItsCommandStatesThenMap2sGuardTalks) {
  SetTestClock(100000);
  ASSERT_EQ(StartGame("MAP=1 /w"), 1);
  PeopleClass& p = *g_pPeople;
  p.InitStartNewGame(g_pMapData, g_pDefaultData->GetDefaultData(394), nullptr);
  g_GameState.FrameInterval = 0;
  EXPECT_EQ(p.m_dwFieldFlags & kFieldHoldBlack, 0u) << "the start's fade-in released the hold";
  RoleManGroupClass* pGroup = g_pRoleManGroupControl->GetNowRoleManGroup();
  ASSERT_NE(pGroup, nullptr);
  const int nGiftsBefore = ItemBagGetItemCount(pGroup->GetPlayerGroupItem(), kStoryGiftItem);

  // The lead on the story event area.
  p.GetLeadRole()->SetPosition(730, 130);
  for (int i = 0; i < 10 && !g_pGameEvent->GetEventFlag(kStoryEventFlag); ++i) Frame();
  ASSERT_EQ(g_pGameEvent->GetEventFlag(kStoryEventFlag), 1u);

  // The story: Enter on each typed line and on the gift's notice.
  std::set<int> modes;
  bool bSaved = false;
  for (int i = 0; i < 600 && !(g_pGameEvent->GetEventFlag(kStoryDoneFlag) && g_GameState.GameMode == 2); ++i) {
    modes.insert(g_GameState.GameMode);
    if (g_GameState.GameMode == 8 && !bSaved && p.m_nSpeakerMarkers > 0) {
      ReadScreen("field_story_talk.png");  // the talk box and the marker over the child
      bSaved = true;
    }
    if (g_GameState.GameMode == 8 || g_GameState.GameMode == 23) ScriptKeyPress(VK_RETURN);
    Frame();
  }
  for (int m : {7, 8, 9, 26, 22, 23}) EXPECT_EQ(modes.count(m), 1u) << "mode " << m;
  EXPECT_EQ(g_GameState.GameMode, 2);
  EXPECT_EQ(g_pGameEvent->GetEventFlag(kStoryTalkFlag), 1u) << "the auto dialog's end flag";
  EXPECT_EQ(g_pGameEvent->GetEventFlag(kStoryDoneFlag), 1u);
  EXPECT_EQ(ItemBagGetItemCount(pGroup->GetPlayerGroupItem(), kStoryGiftItem), nGiftsBefore + 2);
  EXPECT_EQ(g_GameState.FieldFlags & 0x7C, 1 << 3) << "darkness level 2";
  bool bChildFound = false;
  for (int i = 0; i < p.m_iNpcCount; ++i) bChildFound |= p.m_pNpcMan[i] && p.m_pNpcMan[i]->GetManID() == kStoryChild;
  EXPECT_TRUE(bChildFound);

  // Map 2 by command, the darkness kept; the guard's talk: Enter on its lines and the notice.
  p.RunEventCommand(1002, 200, 320, 0);
  EXPECT_EQ(g_GameState.GameMode, 25);
  for (int i = 0; i < 5 && g_GameState.GameMode != 2; ++i) Frame();
  ASSERT_EQ(g_GameState.GameMode, 2);
  ASSERT_EQ(p.GetMapID(), 2);
  EXPECT_EQ(g_GameState.FieldFlags & 0x7C, 1 << 3) << "the darkness survives the map change";
  ManClass* pGuard = nullptr;
  for (int i = 0; i < p.m_iNpcCount; ++i)
    if (p.m_pNpcMan[i] && p.m_pNpcMan[i]->GetManID() == kStoryGuard) pGuard = p.m_pNpcMan[i];
  ASSERT_NE(pGuard, nullptr);
  const int nGiftsBeforeTalk = ItemBagGetItemCount(pGroup->GetPlayerGroupItem(), kStoryGiftItem);
  p.StartTalkWith(pGuard);
  ASSERT_EQ(g_GameState.GameMode, 4);
  modes.clear();
  for (int i = 0; i < 100 && !(g_GameState.GameMode == 2 && modes.count(23)); ++i) {
    modes.insert(g_GameState.GameMode);
    if (g_GameState.GameMode == 5 || g_GameState.GameMode == 23) ScriptKeyPress(VK_RETURN);
    Frame();
  }
  for (int m : {4, 5, 6, 22, 23}) EXPECT_EQ(modes.count(m), 1u) << "mode " << m;
  EXPECT_EQ(g_GameState.GameMode, 2);
  EXPECT_EQ(ItemBagGetItemCount(pGroup->GetPlayerGroupItem(), kStoryGiftItem), nGiftsBeforeTalk + 1);
}

}  // namespace
}  // namespace wq7::test
