// The field commands in the real game on the sample set: a new game shows the map once the
// start's fade-in command released the black hold; the lead steps on map 1's story event area, the
// child who then appears runs its story (auto dialog, the camera move of its closing command,
// a gift confirmed with Enter in mode 23, darkness with a fade) and the field walks again with
// the story's flags, the gift in the bag and the map darkened. Then, still dark, a map change by
// command 1002 fades out and enters map 2 (the fade once spun for ever on the test clock), and the
// guard's talk runs its chosen answer's command: a gift confirmed in mode 23.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/core/clock.h"
#include "base/text/fonts.h"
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

// The texts queued in the notices' text group, in queue order.
std::string QueuedNoticeTexts(int* pnCount) {
  std::string texts;
  *pnCount = 0;
  for (int i = 0; i < g_pFonts->GetQueueHighWater(); ++i) {
    const TextQueueEntry& e = g_pFonts->GetQueueEntry(i);
    if (!e.bUsed || e.nGroup != 123) continue;
    texts += e.szText, texts += '|';
    ++*pnCount;
  }
  return texts;
}

// An HP reward for a role who leaves the party before the confirm: the notice waits without
// taking a confirm until the role is back, and its texts are drawn again each pass without
// piling up.
TEST_F(FieldStoryTest, AConfirmedRewardWaitsWhileItsRoleIsAwayAndItsNoticeIsQueuedOnce) {
  constexpr int kRewardRole = 2;
  SetTestClock(100000);
  ASSERT_EQ(StartGame("MAP=1 /w"), 1);
  PeopleClass& p = *g_pPeople;
  p.InitStartNewGame(g_pMapData, g_pDefaultData->GetDefaultData(394), nullptr);
  g_GameState.FrameInterval = 0;
  ASSERT_NE(g_pFonts, nullptr);
  RoleManGroupClass* pGroup = g_pRoleManGroupControl->GetNowRoleManGroup();
  ASSERT_NE(pGroup, nullptr);
  pGroup->JoinRoleMan(kRewardRole, 0);
  RoleManClass* pRole = pGroup->GetRoleMan(kRewardRole, true);
  ASSERT_NE(pRole, nullptr);
  RoleDataStruct& data = *pRole->GetRoleData();
  data.nMaxHP = 200, data.nHP = 30;
  auto pass = [] {
    AdvanceTestClock(40);
    Frame();
  };

  p.RunEventCommand(72, kRewardRole, 25, 0);
  ASSERT_EQ(g_GameState.GameMode, 22);
  Frame();
  ASSERT_EQ(g_GameState.GameMode, 23);
  int nFirst = 0;
  const std::string first = QueuedNoticeTexts(&nFirst);
  ASSERT_GT(nFirst, 0) << "the notice's texts";
  EXPECT_NE(first.find(pRole->GetName()), std::string::npos) << first;
  for (int i = 0; i < 20; ++i) {
    pass();
    int n = 0;
    ASSERT_EQ(QueuedNoticeTexts(&n), first) << "pass " << i;
    ASSERT_EQ(n, nFirst);
  }

  // Away from the party: the confirm is dropped, nothing is applied.
  ASSERT_EQ(pGroup->LeaveRoleMan(kRewardRole, false), 1);
  RoleDataStruct& away = *pGroup->GetRoleManPtr(kRewardRole)->GetRoleData();
  away.nHP = 30;
  ScriptKeyPress(VK_RETURN);
  for (int i = 0; i < 3; ++i) pass();
  EXPECT_EQ(g_GameState.GameMode, 23);
  EXPECT_EQ(away.nHP, 30);
  pGroup->JoinRoleMan(kRewardRole, 0);
  ASSERT_NE(pGroup->GetRoleMan(kRewardRole, true), nullptr);
  RoleDataStruct& back = *pGroup->GetRoleManPtr(kRewardRole)->GetRoleData();
  back.nHP = 30;
  pass();
  EXPECT_EQ(g_GameState.GameMode, 23) << "the confirm given while the role was away is not kept";

  // Back in the party: the confirm applies the reward and the notice's texts go.
  ScriptKeyPress(VK_RETURN);
  for (int i = 0; i < 3 && g_GameState.GameMode == 23; ++i) pass();
  EXPECT_EQ(g_GameState.GameMode, 2);
  EXPECT_EQ(back.nHP, 55);
  int nLeft = 0;
  QueuedNoticeTexts(&nLeft);
  EXPECT_EQ(nLeft, 0);
}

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
