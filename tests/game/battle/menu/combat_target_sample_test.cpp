// The sample set's actions give every kind of target choice something to do: basic attacks,
// arts and battle items whose target patterns cover one front enemy, blocks, any enemy, all
// enemies, one front player, a fallen player (a reviving item), the whole party and a random
// side, and a charged art that waits in its user's slot.
#ifdef WQ7_SAMPLEDATA_EXE

#include <gtest/gtest.h>

#include <set>

#include "game/battle/fight_area_data.h"
#include "game/core/game_state.h"
#include "game/data/item_class.h"
#include "game/data/man_data.h"
#include "game/data/martial_art_table.h"
#include "tests/game/battle/battle_fixture.h"
#include "tests/support/sample_data.h"

namespace wq7::test {
namespace {

class TargetChoiceTestSampleData : public GameDataTest {
 protected:
  TargetChoiceTestSampleData() { CopySampleDataSet(WQ7_SAMPLEDATA_EXE, m_Dir.path()); }
  ~TargetChoiceTestSampleData() override {
    DropGlobal(g_pFightAreaDataClass);
    DropGlobal(g_pManDataClass);
    DropGlobal(g_pMartialArtTableClass);
    DropGlobal(g_pItemClass);
    g_GameState = GameStateStruct{};
  }
};

TEST_F(TargetChoiceTestSampleData, AttacksArtsAndItemsCoverTheTargetPatterns) {
  ClearDesignTable();
  LoadDesignTable();
  RemakeGlobal(g_pItemClass);
  RemakeGlobal(g_pMartialArtTableClass);
  RemakeGlobal(g_pManDataClass);
  RemakeGlobal(g_pFightAreaDataClass);
  std::set<int> attacks, arts, items;
  for (int kind = 1; kind <= 30; ++kind) {
    int n = 0;
    const MetierRecordStruct* m = g_pFightAreaDataClass->GetKindMetiers(kind, &n);
    for (int i = 0; m && i < n; ++i) attacks.insert(m[i].nTargetPattern);
  }
  bool bCharged = false;
  for (int id = 1; id <= g_pMartialArtTableClass->GetMartialArtCount(); ++id) {
    const MartialArtLevelStruct* a = g_pMartialArtTableClass->GetMartialArtData(id, 1);
    if (!a) continue;
    arts.insert(a->nCategory);
    if (a->nKind == 51) bCharged = a->nKindParam[1] > 0;
  }
  bool bRevive = false;
  for (int id = 1; id <= g_pItemClass->GetItemCount(); ++id) {
    const ItemDataStruct* it = g_pItemClass->GetItemData(id);
    if (!it || it->nEquipWords[2] == 0) continue;
    items.insert(it->nEquipWords[2]);
    bRevive = bRevive || (it->nEquipWords[2] == 50 && it->nEffectKind == 10);
  }
  for (int p : {1, 7, 33, 50}) EXPECT_TRUE(attacks.count(p)) << "attack pattern " << p;
  for (int p : {1, 8, 66}) EXPECT_TRUE(arts.count(p)) << "art pattern " << p;
  for (int p : {8, 17, 34, 50, 66, 67}) EXPECT_TRUE(items.count(p)) << "item pattern " << p;
  EXPECT_TRUE(bRevive) << "a reviving item chooses among the fallen";
  EXPECT_TRUE(bCharged) << "a charged art waits some gauges";
}

}  // namespace
}  // namespace wq7::test
#endif
