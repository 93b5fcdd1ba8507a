// The sample set's battle tables through the real readers, in both editions: every area of
// every map builds its enemy team, the party's formations exist, and the reward tables draw.
#ifdef WQ7_SAMPLEDATA_EXE

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "apps/sampledata/martial_art_edit_file.h"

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

// A worn, socketed or soul item (types 1..11, the charms 15) multiplies its wearer's attack chance
// by its word 16 in whole hundreds: below 100 a hero in the starting gear hit only at the lowest
// chance. A battle item's word 16 is its own chance (-1 never fails).
TEST_F(BattleSampleTest, ItemsKeepTheirWearersHitChanceAndBattleItemsWork) {
  LoadDesignTable();
  RemakeGlobal(g_pItemClass);
  int worn = 0, battle = 0;
  for (int id = 1; id <= g_pItemClass->GetItemCount(); ++id) {
    const ItemDataStruct* it = g_pItemClass->GetItemData(id);
    if (!it || it->nType == 0) continue;
    SCOPED_TRACE(id);
    if ((it->nType >= 1 && it->nType <= 11) || it->nType == 15) {
      EXPECT_GE(it->nCompareWord / 100, 1) << "hit factor";
      ++worn;
    }
    const bool bBattleType = it->nType == 12 || it->nType == 13 || it->nType == 14 || it->nType == 19;
    if (bBattleType && (it->nUsePlace == 1 || it->nUsePlace == 3)) {
      EXPECT_TRUE(it->nCompareWord == -1 || it->nCompareWord >= 90) << "hit chance " << it->nCompareWord;
      ++battle;
    }
  }
  EXPECT_GE(worn, 40);
  EXPECT_GE(battle, 12);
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

// Every battle item 48..59 does something in battle: an effect kind the battle handles, an edit
// record of the sample edit file, and a target pattern the item command acts on.
TEST_F(BattleSampleTest, TheBattleItemsHaveEffectsPatternsAndEditRecords) {
  LoadDesignTable();
  RemakeGlobal(g_pItemClass);
  auto patternActs = [](int p) {
    return p == 0 || p == 33 || p == 66 || p == 67 || (p >= 1 && p <= 14) || (p >= 17 && p <= 26) ||
           (p >= 34 && p <= 41) || (p >= 50 && p <= 55);
  };
  std::set<int> kinds;
  for (int id = 48; id <= 59; ++id) {
    SCOPED_TRACE(id);
    const ItemDataStruct* it = g_pItemClass->GetItemData(id);
    ASSERT_NE(it, nullptr);
    EXPECT_TRUE(it->nUsePlace == 1 || it->nUsePlace == 3);
    EXPECT_TRUE(std::set<int>({1, 5, 6, 7, 10, 53}).count(it->nEffectKind)) << it->nEffectKind;
    EXPECT_GE(it->nEquipWords[1], 1);
    EXPECT_LE(it->nEquipWords[1], sampledata::kSampleEditCount);
    EXPECT_TRUE(patternActs(it->nEquipWords[2])) << it->nEquipWords[2];
    if (it->nEffectKind == 5) EXPECT_GT(it->nMaxHP, 0) << "thrown damage";
    kinds.insert(it->nEffectKind);
  }
  EXPECT_EQ(kinds, (std::set<int>{1, 5, 6, 7}));
}

// The sample arts name an edit record of their own (word 18) and carry every list flag.
TEST_F(BattleSampleTest, TheArtsNameTheirEditRecordAndCarryTheListFlags) {
  LoadDesignTable();
  RemakeGlobal(g_pMartialArtTableClass);
  MartialArtTableClass& t = *g_pMartialArtTableClass;
  std::set<int> edits;
  std::uint32_t flags = 0;
  for (int id = 1; id <= t.GetMartialArtCount(); ++id)
    for (int level = 1; level <= 3; ++level) {
      const MartialArtLevelStruct* a = t.GetMartialArtData(id, level);
      ASSERT_NE(a, nullptr) << id;
      EXPECT_GE(a->nBattle17[1], 1) << id;
      EXPECT_LE(a->nBattle17[1], sampledata::kSampleEditCount) << id;
      edits.insert(a->nBattle17[1]);
      flags |= static_cast<std::uint32_t>(a->nFlags);
    }
  for (std::uint32_t f : {0x10u, 0x1000u, 0x2000u, 0x4000u, 0x8000u}) EXPECT_TRUE(flags & f) << std::hex << f;
  // Not everything plays record 1: run-ups, fly effects, heals and area arts are used.
  for (int e : {sampledata::kSampleEditStrike, sampledata::kSampleEditRunUp, sampledata::kSampleEditFly,
                sampledata::kSampleEditHeal, sampledata::kSampleEditBossArea})
    EXPECT_TRUE(edits.count(e)) << e;
}

}  // namespace
}  // namespace wq7::test

#endif  // WQ7_SAMPLEDATA_EXE
