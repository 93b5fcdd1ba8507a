// The sample set's small game played on the base edition, headless, under the test clock: a
// new game of story 1 from the title, then on map 1 the giver's gift, the second hero who joins
// and the smith's shop; on map 2 the boss, whose talk starts his fight. Walks that would only
// cost frames are shortened by putting the lead beside the man first.
// One test whose stages share one game start and run in their order: each needs what the one before did.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "base/core/clock.h"
#include "game/battle/combat_class.h"
#include "game/battle/fight_area_data.h"
#include "game/core/data_library.h"
#include "game/core/game_modes.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/data/event_class.h"
#include "game/data/item_bag.h"
#include "game/data/item_class.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/field/dialog.h"
#include "game/field/map_class.h"
#include "game/field/people_class.h"
#include "game/shop/menu_trade.h"
#include "game/title/menu_story_select.h"
#include "game/title/start_menu_select.h"
#include "platform/win32/input_script.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_time.h"
#include "platform/win32/win_window.h"
#include "tests/game/shell/game_fixture.h"
#include "tests/support/game_start.h"
#include "tests/support/scenario_stages.h"

namespace wq7::test {
namespace {

// The content the replay relies on: men, items, flags and the shop.
constexpr int kLeadHero = 2, kSecondHero = 1;
constexpr int kGiver = 37, kSmith = 38, kBoss = 39;
constexpr int kSalve = 1, kSoulStone = 36, kHerb = 7, kSmithyWeapon = 12, kSmithyOnly = 16;
constexpr int kGiftCount = 2;
constexpr int kGiftFlag = 3102, kJoinedFlag = 3101, kBossWonFlag = 121;
constexpr int kBossArea = 3;
constexpr int kShopMode = 47;
constexpr int kBossEnemy = 4;

class SampleGame : public GameFixture {
 public:
  void TestBody() override {}
  using GameFixture::EndGame;
  using GameFixture::Frame;
  using GameFixture::StartGame;
};

struct SampleGameProgress {
  bool bStarted = false, bGift = false, bJoined = false, bShop = false;
};

class SampleGameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_pGame = new SampleGame;
    s_pProgress = new SampleGameProgress;
    SetTestClock(200000);
    FixRandomSeed(29);
  }
  static void TearDownTestSuite() {
    delete s_pGame;
    s_pGame = nullptr;
    delete s_pProgress;
    s_pProgress = nullptr;
    g_DebugFlags = 0;
    g_GameState.BattleMode = 0;
    ClearFixedRandomSeed();
    ClearTestClock();
  }

  static void Play(InputScript& script) {
    while (script.PlayFrame()) SampleGame::Frame();
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) SampleGame::Frame();
  }
  static void Key(int vk) {
    InputScript s;
    s.KeyDown(vk).NextFrame().KeyUp(vk).NextFrame();
    Play(s);
  }
  static void ClickOnMap(int mx, int my) {
    int vx = 0, vy = 0;
    g_pMapData->GetViewOrigin(&vx, &vy);
    POINT p{mx - vx + g_iMapOffsetX, my - vy + g_iMapOffsetY};
    ClientToScreen(g_hMainWnd, &p);
    InputScript s;
    s.MouseMove(p.x, p.y).NextFrame().MouseButton(0, true).NextFrame().MouseButton(0, false).NextFrame();
    Play(s);
  }
  static PeopleClass& P() { return *g_pPeople; }
  static RoleManClass* Lead() { return g_pPeople->GetLeadRole(); }
  static RoleManGroupClass& Group() { return *g_pRoleManGroupControl->GetNowRoleManGroup(); }
  static int BagCount(int nItem) { return ItemBagGetItemCount(Group().GetPlayerGroupItem(), nItem); }
  static bool Flag(int n) { return g_pGameEvent->GetEventFlag(n) != 0; }
  static ManClass* FindMan(int nId) {
    for (int i = 0; i < P().m_iNpcCount; ++i)
      if (ManClass* p = P().m_pNpcMan[i]; p && p->GetManID() == nId && p->m_pSchedule) return p;
    return nullptr;
  }
  static bool Shown(const ManClass* pMan) { return pMan && !pMan->TestStatusFlag(kManStatusHidden); }
  // Walks the lead up to the man with a click on him; the talk opens (mode 5).
  static bool ClickToTalk(ManClass* pMan) {
    Lead()->SetPosition(pMan->m_PosX - 70, pMan->m_PosY);
    Lead()->CenterMapOnMan();
    Frames(2);
    ClickOnMap(pMan->m_PosX + pMan->m_FrameOffsetX + pMan->m_FrameWidth / 2,
               pMan->m_PosY + pMan->m_FrameOffsetY + pMan->m_FrameHeight / 2);
    return FramesUntil([] { return g_GameState.GameMode == 5; }, 120);
  }
  // Enter through the talk and any confirmation it asks for, until the mode is not a talk's.
  static bool TalkThrough(int nStopMode = 2) {
    return FramesUntil(
        [nStopMode] {
          const int mode = g_GameState.GameMode;
          if (mode == nStopMode || mode == kShopMode || mode >= 30) return true;
          AdvanceTestClock(200);
          Key(VK_RETURN);
          return false;
        },
        200);
  }

  static SampleGame* s_pGame;
  static SampleGameProgress* s_pProgress;
};

SampleGame* SampleGameTest::s_pGame = nullptr;
SampleGameProgress* SampleGameTest::s_pProgress = nullptr;

SCENARIO_STAGE(SampleGameTest, ANewGameOfStoryOneStartsWithSalvesASoulStoneAndMoneyForTheSmithysWeapon) {
  ASSERT_EQ(s_pGame->StartGame("MAP=0 /w"), 1);
  Frames(1);
  Key(VK_SHIFT);
  Key(VK_UP);
  Key(VK_RETURN);
  ASSERT_TRUE(FramesUntil([] { return g_GameState.GameMode == GAME_MODE_STORY_SELECT; }, 5));
  Key(VK_LEFT);
  ASSERT_EQ(g_pMenuStorySelect->GetStory(), 1);
  Key(VK_RETURN);
  ASSERT_TRUE(FramesUntil([] { return g_GameState.GameMode == 2; }, 400));
  ASSERT_EQ(P().GetMapID(), 1);
  ASSERT_NE(Lead(), nullptr);
  EXPECT_EQ(Lead()->GetManID(), kLeadHero);
  EXPECT_EQ(Group().GetRoleManPtr(kSecondHero), nullptr) << "the second hero joins on the map";
  EXPECT_GE(BagCount(kSalve), 3);
  EXPECT_GE(BagCount(kSoulStone), 1);
  const ItemDataStruct* pWeapon = g_pItemClass->GetItemData(kSmithyWeapon);
  ASSERT_NE(pWeapon, nullptr);
  EXPECT_GE(Group().GetPlayerMoney(), pWeapon->nPrice);
  EXPECT_TRUE(pWeapon->nUsableMask & (1 << (kLeadHero - 1))) << "the lead can wield it";
  g_DebugFlags |= kDebugNoRandomBattles;
  s_pProgress->bStarted = true;
}

SCENARIO_STAGE(SampleGameTest, TheGiverGivesHerbsOnceAfterTheyAreConfirmed) {
  ASSERT_TRUE(s_pProgress->bStarted);
  ManClass* pGiver = FindMan(kGiver);
  ASSERT_NE(pGiver, nullptr);
  const int nHerbs = BagCount(kHerb);
  ASSERT_TRUE(ClickToTalk(pGiver)) << g_GameState.GameMode;
  ASSERT_TRUE(TalkThrough());
  EXPECT_EQ(BagCount(kHerb), nHerbs + kGiftCount);
  EXPECT_TRUE(Flag(kGiftFlag));
  // The second talk only speaks.
  ASSERT_TRUE(ClickToTalk(pGiver));
  ASSERT_TRUE(TalkThrough());
  EXPECT_EQ(BagCount(kHerb), nHerbs + kGiftCount);
  s_pProgress->bGift = true;
}

SCENARIO_STAGE(SampleGameTest, TheSecondHeroJoinsAndLeavesTheMap) {
  ASSERT_TRUE(s_pProgress->bGift);
  ManClass* pHero = FindMan(kSecondHero);
  ASSERT_NE(pHero, nullptr);
  ASSERT_TRUE(ClickToTalk(pHero));
  ASSERT_TRUE(TalkThrough());
  Frames(2);
  EXPECT_TRUE(Flag(kJoinedFlag));
  ASSERT_NE(Group().GetRoleManPtr(kSecondHero), nullptr);
  EXPECT_TRUE(Group().IsRoleManInTeam(kSecondHero));
  EXPECT_FALSE(Shown(FindMan(kSecondHero))) << "gone from the map";
  s_pProgress->bJoined = true;
}

// The main menu's item page uses items of type 14 usable outside battle (place 2 or 3) on a
// member the item allows: the salve heals either hero.
SCENARIO_STAGE(SampleGameTest, EitherHeroCanBeHealedWithASalveOutsideBattle) {
  ASSERT_TRUE(s_pProgress->bJoined);
  const ItemDataStruct* pSalve = g_pItemClass->GetItemData(kSalve);
  ASSERT_NE(pSalve, nullptr);
  EXPECT_EQ(pSalve->nType, 14);
  EXPECT_TRUE(pSalve->nUsePlace == 2 || pSalve->nUsePlace == 3);
  for (int id : {kLeadHero, kSecondHero}) {
    RoleManClass* pRole = Group().GetRoleManPtr(id);
    ASSERT_NE(pRole, nullptr) << id;
    EXPECT_TRUE(pSalve->nUsableMask >> (id - 1) & 1) << id;
    RoleDataStruct& d = *pRole->GetRoleData();
    d.nHP = d.nMaxHP / 2;
    const int nHurt = d.nHP;
    ASSERT_TRUE(pRole->UseItemOnRole(kSalve)) << id;
    EXPECT_EQ(d.nHP, std::min(nHurt + pSalve->nMaxHP, d.nMaxHP)) << id;
    EXPECT_GT(d.nHP, nHurt) << id;
  }
}

SCENARIO_STAGE(SampleGameTest, TheSmithOpensTheSmithyWhichSellsTheWeaponAndBuysSoulStones) {
  ASSERT_TRUE(s_pProgress->bJoined);
  ManClass* pSmith = FindMan(kSmith);
  ASSERT_NE(pSmith, nullptr);
  ASSERT_TRUE(ClickToTalk(pSmith));
  ASSERT_TRUE(TalkThrough());
  ASSERT_EQ(g_GameState.GameMode, kShopMode);
  ASSERT_NE(g_pMenuTradeClass, nullptr);
  EXPECT_GT(g_pMenuTradeClass->GetTradePrice(kSmithyOnly, SHOP_MODE_BUY), 0) << "the smithy's goods";
  EXPECT_EQ(g_pMenuTradeClass->GetTradePrice(kSmithyWeapon, SHOP_MODE_BUY),
            g_pItemClass->GetItemData(kSmithyWeapon)->nPrice);
  EXPECT_GT(g_pMenuTradeClass->GetTradePrice(kSoulStone, SHOP_MODE_SELL), 0);
  ASSERT_TRUE(FramesUntil(
      [] {
        if (g_GameState.GameMode == 2) return true;
        Key(VK_ESCAPE);
        return false;
      },
      60));
  s_pProgress->bShop = true;
}

SCENARIO_STAGE(SampleGameTest, TheBossOnMapTwoTalksAndHisTalkStartsHisFightWithTwoGuards) {
  ASSERT_TRUE(s_pProgress->bShop);
  // Map 2 through the link east of the house.
  Lead()->SetPosition(1150, 480);
  Lead()->CenterMapOnMan();
  Frames(2);
  ClickOnMap(1225, 480);
  ASSERT_TRUE(FramesUntil([] { return P().GetMapID() == 2 && g_GameState.GameMode == 2; }, 120));
  ManClass* pBoss = FindMan(kBoss);
  ASSERT_NE(pBoss, nullptr);
  ASSERT_TRUE(ClickToTalk(pBoss));
  ASSERT_TRUE(TalkThrough());
  ASSERT_GE(g_GameState.GameMode, 30) << "the talk's line starts the fight";
  EXPECT_EQ(P().m_iFightArea, kBossArea);
  ASSERT_NE(g_pCombat, nullptr);
  ASSERT_TRUE(FramesUntil([] { return g_GameState.GameMode == 31; }, 10));
  // The boss with his two guards; his won fight sets the flag that takes him off the map.
  const EnemyTeamStruct& enemies = *g_pCombat->GetEnemyTeam();
  ASSERT_EQ(enemies.nCount, 3);
  int nBoss = 0;
  for (int k = 0; k < enemies.nCount; ++k) nBoss += enemies.Man[k].pManInfo->ManID == kBossEnemy ? 1 : 0;
  EXPECT_EQ(nBoss, 1);
  const MapAreaRecordStruct* pMap = g_pFightAreaDataClass->GetMapRecord(2);
  ASSERT_NE(pMap, nullptr);
  const AreaRecordStruct* pArea = g_pFightAreaDataClass->GetAreaRecord(pMap->nFirstArea + kBossArea);
  ASSERT_NE(pArea, nullptr);
  EXPECT_EQ(pArea->nEndParams[2], kBossWonFlag);
  EXPECT_FALSE(Flag(kBossWonFlag));
  s_pGame->EndGame();
}

// One play, from the title to the boss's fight: its stages in order.
TEST_F(SampleGameTest, OnePlayFromTheNewGameToTheBossesFight) {
  RunScenarioStages<SampleGameTest_ANewGameOfStoryOneStartsWithSalvesASoulStoneAndMoneyForTheSmithysWeapon,
                    SampleGameTest_TheGiverGivesHerbsOnceAfterTheyAreConfirmed,
                    SampleGameTest_TheSecondHeroJoinsAndLeavesTheMap,
                    SampleGameTest_EitherHeroCanBeHealedWithASalveOutsideBattle,
                    SampleGameTest_TheSmithOpensTheSmithyWhichSellsTheWeaponAndBuysSoulStones,
                    SampleGameTest_TheBossOnMapTwoTalksAndHisTalkStartsHisFightWithTwoGuards>();
}

}  // namespace
}  // namespace wq7::test
