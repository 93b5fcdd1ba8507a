// The planted data faults of the sample set, read back through the game's own readers: the
// smithy's weapon 1 % dearer (rounded up) and the boss with one more HP, in both editions where
// the table has two; a missing table is refused.
#ifdef WQ7_SAMPLEDATA_EXE

#include <gtest/gtest.h>

#include <filesystem>

#include "game/battle/fight_area_data.h"
#include "game/core/all_design_file.h"
#include "game/core/game_state.h"
#include "game/data/item_class.h"
#include "tests/game/data/data_fixture.h"
#include "tests/support/sample_data.h"
#include "tests/support/sample_faults.h"

namespace wq7::test {
namespace {

class SampleFaultsTest : public GameDataTest {
 protected:
  SampleFaultsTest() { CopySampleDataSet(WQ7_SAMPLEDATA_EXE, m_Dir.path()); }
  ~SampleFaultsTest() override {
    DropGlobal(g_pFightAreaDataClass);
    DropGlobal(g_pItemClass);
    g_GameState = GameStateStruct{};
  }
  // The tables of the edition as the game loads them.
  static void Load(int nEdition) {
    ClearDesignTable();
    LoadDesignTable();
    if (nEdition == 1) ReloadDesignTable(1);
    g_GameState.Edition = nEdition;
    RemakeGlobal(g_pItemClass);
    RemakeGlobal(g_pFightAreaDataClass);
  }
  static int WeaponPrice() { return g_pItemClass->GetItemData(kSampleSmithyWeapon)->nPrice; }
  static int BossHp() { return g_pFightAreaDataClass->GetEnemyFightRecord(kSampleBossEnemy)->nHP; }
};

TEST_F(SampleFaultsTest, TheSmithysWeaponCostsOnePercentMoreRoundedUp) {
  Load(0);
  const int nPrice = WeaponPrice();
  const int nHp = BossHp();
  ASSERT_TRUE(MakeSmithyWeaponDearer(m_Dir.path()));
  Load(0);
  EXPECT_EQ(WeaponPrice(), (nPrice * 101 + 99) / 100);
  EXPECT_GT(WeaponPrice(), nPrice);
  EXPECT_EQ(BossHp(), nHp) << "nothing else changes";
  // Twice is dearer again: the change reads the word it writes.
  const int nOnce = WeaponPrice();
  ASSERT_TRUE(MakeSmithyWeaponDearer(m_Dir.path()));
  Load(0);
  EXPECT_EQ(WeaponPrice(), (nOnce * 101 + 99) / 100);
}

TEST_F(SampleFaultsTest, TheBossHasOneMoreHpInBothEditions) {
  int nHp[2] = {};
  for (int edition : {0, 1}) Load(edition), nHp[edition] = BossHp();
  Load(0);
  const int nPrice = WeaponPrice();
  ASSERT_TRUE(GiveBossOneMoreHp(m_Dir.path()));
  for (int edition : {0, 1}) {
    Load(edition);
    EXPECT_EQ(BossHp(), nHp[edition] + 1) << edition;
    EXPECT_EQ(g_pFightAreaDataClass->GetEnemyFightRecord(kSampleBossEnemy + 1)->nHP > 0, true) << "the table still reads";
  }
  Load(0);
  EXPECT_EQ(WeaponPrice(), nPrice);
}

TEST_F(SampleFaultsTest, AMissingTableIsReportedAndNothingIsWritten) {
  const std::filesystem::path empty = m_Dir.path() / "empty";
  std::filesystem::create_directories(empty);
  EXPECT_FALSE(MakeSmithyWeaponDearer(empty));
  EXPECT_FALSE(GiveBossOneMoreHp(empty));
  EXPECT_FALSE(std::filesystem::exists(empty / "Data"));
}

}  // namespace
}  // namespace wq7::test

#endif
