// The sample set's battle tables through the real readers, in both editions: every area of
// every map builds its enemy team, the party's formations exist, and the reward tables draw.
#ifdef WQ7_SAMPLEDATA_EXE

#include <gtest/gtest.h>

#include "game/battle/combat_special_get_item.h"
#include "game/battle/enemy_schedule.h"
#include "game/battle/fight_area_data.h"
#include "game/core/game_state.h"
#include "game/data/item_class.h"
#include "game/data/man_data.h"
#include "game/data/martial_art_table.h"
#include "tests/game/battle/battle_fixture.h"
#include "tests/support/sample_data.h"

namespace wq7::test {
namespace {

class BattleSampleTest : public GameDataTest {
 protected:
  BattleSampleTest() { CopySampleDataSet(WQ7_SAMPLEDATA_EXE, m_Dir.path()); }
  ~BattleSampleTest() override {
    DropGlobal(g_pFightAreaDataClass);
    DropGlobal(g_pManDataClass);
    DropGlobal(g_pMartialArtTableClass);
    DropGlobal(g_pItemClass);
    g_GameState = GameStateStruct{};
  }
};

TEST_F(BattleSampleTest, EveryAreaOfEveryMapBuildsItsEnemyTeam) {
  for (int edition : {0, 1}) {
    SCOPED_TRACE(edition);
    ClearDesignTable();
    LoadDesignTable();
    if (edition == 1) ReloadDesignTable(1);
    g_GameState.Edition = edition;
    RemakeGlobal(g_pItemClass);
    RemakeGlobal(g_pMartialArtTableClass);
    RemakeGlobal(g_pManDataClass);
    RemakeGlobal(g_pFightAreaDataClass);
    const FightAreaDataClass& t = *g_pFightAreaDataClass;
    EXPECT_GE(g_pMartialArtTableClass->GetStatusCount(), 80);
    for (int f = 1; f <= kFormationCount; ++f) EXPECT_NE(t.GetArrayRecord(f, 0), nullptr) << f;

    auto schedule = std::make_unique<EnemyScheduleClass>();
    int areas = 0;
    for (int map = 1; map <= t.GetMapCount(); ++map) {
      schedule->SetNowMap(map);
      for (int n = 1; n <= schedule->GetAreaCount(); ++n, ++areas) {
        SCOPED_TRACE(map * 100 + n);
        schedule->ClearFightData();
        ASSERT_EQ(schedule->SetEnemyData(nullptr, n, 0), 1);
        const EnemyTeamStruct& team = *schedule->GetEnemyTeam();
        EXPECT_GT(team.nCount, 0);
        for (int k = 0; k < team.nCount; ++k) {
          const RoleDataStruct& d = *team.Man[k].pRoleData;
          EXPECT_GT(d.nHP, 0);
          EXPECT_NE(t.GetKindRecord(d.nFighterHeader[1]), nullptr);
          int metiers = 0;
          EXPECT_NE(t.GetKindMetiers(d.nFighterHeader[1], &metiers), nullptr);
          EXPECT_GT(metiers, 0);
        }
        const AreaRecordStruct& r = schedule->GetAreaTable(nullptr)[n - 1];
        if (r.nTalkNumber) EXPECT_NE(t.GetCombatTalkRecord(r.nTalkNumber), nullptr);
      }
    }
    EXPECT_EQ(areas, 4);
    schedule.reset();
  }
}

// A basic attack whose power and inner-force bonuses are both 0 does no damage, one without hits
// or with a hit chance of 0 strikes nobody: with such records no battle is won or lost by
// fighting (auto battle ran for ever).
TEST_F(BattleSampleTest, EveryBasicAttackStrikesAndDoesDamage) {
  LoadDesignTable();
  RemakeGlobal(g_pItemClass);
  RemakeGlobal(g_pMartialArtTableClass);
  RemakeGlobal(g_pManDataClass);
  RemakeGlobal(g_pFightAreaDataClass);
  int checked = 0;
  for (int kind = 1; kind <= 30; ++kind) {
    int n = 0;
    const MetierRecordStruct* m = g_pFightAreaDataClass->GetKindMetiers(kind, &n);
    for (int i = 0; m && i < n; ++i, ++checked) {
      SCOPED_TRACE(kind * 100 + i);
      EXPECT_GE(m[i].nWords11[2], 1) << "hits";
      EXPECT_TRUE(m[i].nWords11[3] >= 1 || m[i].nWords11[3] == -1) << "hit chance";
      EXPECT_TRUE(m[i].nWords11[0] != 0 || m[i].nWords11[1] != 0) << "damage bonuses";
    }
  }
  EXPECT_GE(checked, 16);
}

TEST_F(BattleSampleTest, TheRewardTablesDraw) {
  LoadDesignTable();
  CombatSpecialGetItem rewards;
  int marks = 0, wins = 0, stones = 0;
  for (int i = 0; i < 100; ++i) {
    marks += rewards.PickItemMark(1, 0) != nullptr;
    wins += rewards.PickWinItem(1) != nullptr;
    stones += rewards.PickWinStone(1) != nullptr;
  }
  EXPECT_GT(marks, 0);
  EXPECT_GT(wins, 0);
  EXPECT_EQ(stones, 100);
}

}  // namespace
}  // namespace wq7::test

#endif  // WQ7_SAMPLEDATA_EXE
