// The target markers on a started battle: marks shown by a target choice, an unchanged area list
// keeping its marks, a changed one hiding that side's area marks first, HideAll, and the dummy
// models standing on the slots for mouse picking.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/battle/combat_stage_fixture.h"
#include "tests/game/battle/menu/combat_hud_fixture.h"

namespace wq7::test {
namespace {

class CombatHudMarkerTest : public CombatHudFixture {
 protected:
  CombatHudMarkerTest() {
    UseFighterModels();
    // Effects 188 and 189 have names (their files are left out: the marks exist without pictures).
    PutFile("Bin\\Combat\\EffectCombine.BFL", CombatStageBfl("WQ7Effect", std::vector<std::string>(190, "Effect\\Mark.cfx")));
#ifdef WQ7_SAMPLEDATA_EXE
    const std::filesystem::path& set = SampleDataSet(WQ7_SAMPLEDATA_EXE);
    m_Dir.Write("Data/Combat/SelDummy.BW3", CombatStageReadFile(set / "Data/Combat/SelDumy/SelDumy.bw3"));
#endif
  }
  CombatMarker& Marker() { return *Menu().GetMarker(); }
  static TargetMarkList::Slots Slots(std::vector<int> s) {
    TargetMarkList::Slots out{};
    out.Count = static_cast<int>(s.size());
    for (size_t i = 0; i < s.size(); ++i) out.Slot[i] = s[i];
    return out;
  }
  static std::vector<int> Shown(const CombatMarker::Mark* marks, int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i)
      if (marks[i].bShown) out.push_back(i + 1);
    return out;
  }
};

TEST_F(CombatHudMarkerTest, AnUnchangedAreaKeepsItsMarksAndAChangedOneHidesThatSideFirst) {
  StartParty({1});
  ASSERT_NE(Marker().m_EnemyArea[0].pFx, nullptr);
  TargetMarkList list{};
  list.EnemyChoice = Slots({1, 2, 3});
  list.EnemyArea = Slots({2, 3});
  list.PlayerArea = Slots({5});
  Marker().ShowMarks(list);
  EXPECT_EQ(Shown(Marker().m_EnemyChoice, 15), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Shown(Marker().m_EnemyArea, 15), (std::vector<int>{2, 3}));
  EXPECT_EQ(Shown(Marker().m_PlayerArea, 9), (std::vector<int>{5}));

  list.EnemyChoice = Slots({1});
  Marker().ShowMarks(list);  // the same areas: nothing hidden
  EXPECT_EQ(Shown(Marker().m_EnemyArea, 15), (std::vector<int>{2, 3}));
  EXPECT_EQ(Shown(Marker().m_EnemyChoice, 15), (std::vector<int>{1, 2, 3}));  // left choices stay

  list.EnemyArea = Slots({3, 4});
  Marker().ShowMarks(list);  // a changed enemy area: its marks go first, the players' stay
  EXPECT_EQ(Shown(Marker().m_EnemyArea, 15), (std::vector<int>{3, 4}));
  EXPECT_EQ(Shown(Marker().m_PlayerArea, 9), (std::vector<int>{5}));
  EXPECT_EQ(Marker().m_EnemyAreaKept.Count, 2);

  list.EnemyArea = Slots({16, 0, 4});  // slots without marks are ignored
  Marker().ShowMarks(list);
  EXPECT_EQ(Shown(Marker().m_EnemyArea, 15), (std::vector<int>{4}));

  Marker().HideAll();
  EXPECT_TRUE(Shown(Marker().m_EnemyChoice, 15).empty());
  EXPECT_TRUE(Shown(Marker().m_PlayerArea, 9).empty());
  EXPECT_EQ(Marker().m_EnemyAreaKept.Count, 3);  // HideAll keeps the lists
}

TEST_F(CombatHudMarkerTest, DummiesStandOnTheSlotsOfBothSides) {
  StartParty({1});
  const DWORD enemy = Marker().GetSlotDummy(0, 3), player = Marker().GetSlotDummy(1, 3);
  EXPECT_EQ(enemy, Marker().m_EnemyDummy[2]);
  EXPECT_EQ(player, Marker().m_PlayerDummy[2]);
  EXPECT_EQ(Marker().GetSlotDummy(2, 3), 0u);
  EXPECT_EQ(Marker().GetSlotDummy(0, 26), 0u);
#ifdef WQ7_SAMPLEDATA_EXE
  ASSERT_NE(enemy, 0u);
  ASSERT_NE(player, enemy);
  KsObjectHandle h;
  h.SetID(enemy);
  EXPECT_EQ(h.IsVisible(), 0);  // hidden between target choices
#endif
  Menu().ReleaseCombat();
  EXPECT_EQ(Marker().GetSlotDummy(0, 3), 0u);
  EXPECT_EQ(Marker().m_EnemyArea[0].pFx, nullptr);
}

}  // namespace
}  // namespace wq7::test
