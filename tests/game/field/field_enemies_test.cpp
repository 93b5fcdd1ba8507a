// The enemy area pass on the started game (sample set, map 2: area 1 a map enemy back 30
// minutes after a defeat, area 2 a hidden encounter zone, area 3 scripted): what each area
// makes of its man at map entry, a defeated enemy's return strictly after its delay, hiding an
// area whose story flag ends it, and a full people list stopping the pass.
#include <gtest/gtest.h>

#include "base/core/clock.h"
#include "game/battle/combat_class.h"
#include "game/battle/fight_area_tables.h"
#include "game/battle/enemy_schedule.h"
#include "game/core/game_state.h"
#include "game/core/play_time.h"
#include "game/data/game_data_hooks.h"
#include "game/data/event_class.h"
#include "game/field/people_class.h"
#include "platform/win32/win_time.h"
#include "tests/game/shell/game_fixture.h"

namespace wq7::test {
namespace {

// The wall clock the play time counts by, held still.
void FieldEnemiesStillClock(int* pnHour, int* pnMinute) { *pnHour = 8, *pnMinute = 0; }

class FieldEnemiesTest : public GameFixture {
 protected:
  FieldEnemiesTest() {
    CombatClass::ResetRunState();
    SetTestClock(500000);
    SetLocalClockHook(FieldEnemiesStillClock);
  }
  ~FieldEnemiesTest() override {
    SetLocalClockHook(nullptr);
    ClearTestClock();
  }
  static void SetPlayTime(int h, int m) {
    g_GameState.PlayHours = h;
    g_GameState.PlayMinutes = m;
    g_GameState.PlayRefHour = 8;
    g_GameState.PlayRefMinute = 0;
  }
};

TEST_F(FieldEnemiesTest, AreasMakeShowHideAndBringBackTheirMen) {
  ASSERT_EQ(StartGame("MAP=2 /w"), 1);
  PeopleClass& field = *g_pPeople;
  FieldBattleLink* pRoster = field.GetFieldBattle();
  ASSERT_NE(pRoster, nullptr);
  ASSERT_EQ(pRoster->GetAreaCount(), 4);

  // Map entry: area 1's enemy stands (state 2), area 2's man is placed and hidden (state 1),
  // the scripted area has none.
  ManClass* pEnemy = field.GetAreaEnemy(1);
  ASSERT_NE(pEnemy, nullptr);
  EXPECT_EQ(pRoster->GetAreaState(1), kAreaStateShown);
  EXPECT_EQ(pEnemy->GetManID(), 32);
  EXPECT_EQ(pEnemy->GetKindFlag(), 0x1008E1u);
  EXPECT_EQ(pEnemy->TestStatusFlag(kManStatusHidden), 0u);
  EXPECT_TRUE(pEnemy->IsState(kManStateWandering));
  // The zone's man is made in state 1: the next pass places and hides it.
  ManClass* pZone = field.GetAreaEnemy(2);
  ASSERT_NE(pZone, nullptr);
  EXPECT_EQ(pRoster->GetAreaState(2), kAreaStateHidden);
  EXPECT_EQ(field.GetAreaEnemy(3), nullptr);
  EXPECT_EQ(pRoster->GetAreaState(3), kAreaStateNone);
  // Every pass moves the zone's man and hides it again; nothing new is made.
  const int nPeople = field.m_iNpcCount;
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(field.UpdateEnemyAreas(), 1);
    EXPECT_EQ(pRoster->GetAreaState(2), kAreaStateHidden);
    EXPECT_NE(pZone->TestStatusFlag(kManStatusHidden), 0u);
  }
  EXPECT_EQ(field.m_iNpcCount, nPeople);

  // Defeated at 9:20 with a delay of 15: still gone at 9:35, back at the first pass after.
  // The area record's words: 3 the delay, 13 the ending flag.
  std::int32_t* pArea = const_cast<std::int32_t*>(pRoster->GetAreaRecord(1));
  ASSERT_NE(pArea, nullptr);
  const std::int32_t nSampleDelay = pArea[3];
  pArea[3] = 15;
  SetPlayTime(9, 20);
  field.m_iFightArea = 1;
  ASSERT_EQ(field.RemoveFightEnemy(), 1);
  EXPECT_EQ(pRoster->GetAreaState(1), kAreaStateDefeated);
  EXPECT_NE(pEnemy->TestStatusFlag(kManStatusHidden), 0u);
  struct When {
    int h, m, state;
  };
  for (const When w : {When{9, 21, kAreaStateDefeated}, When{9, 35, kAreaStateDefeated}}) {
    SetPlayTime(w.h, w.m);
    field.UpdateEnemyAreas();
    EXPECT_EQ(pRoster->GetAreaState(1), w.state) << w.h << ":" << w.m;
  }
  // Back at the first pass after the delay, placed off the screen (one try: map 2 fits the
  // screen, so the map's random point is put out east of it for this pass).
  SetPlayTime(9, 36);
  ManMovementHooks& m = g_GameDataHooks.Movement;
  const auto pfnPoint = m.pfnMapGetRandomPoint;
  const auto pfnGround = m.pfnMapCheckStopArea;
  m.pfnMapGetRandomPoint = [](MapClass*, int* pnX, int* pnY, const RECT*) {
    *pnX = 3000, *pnY = 300;
    return 1;
  };
  field.UpdateEnemyAreas();
  EXPECT_EQ(pRoster->GetAreaState(1), kAreaStateDefeated) << "off the map is not plain ground";
  m.pfnMapCheckStopArea = [](MapClass*, int, int, int, int) { return 2; };
  field.UpdateEnemyAreas();
  m.pfnMapGetRandomPoint = pfnPoint;
  m.pfnMapCheckStopArea = pfnGround;
  EXPECT_EQ(pRoster->GetAreaState(1), kAreaStateShown);
  int ex = 0, ey = 0;
  pEnemy->GetPosition(&ex, &ey);
  EXPECT_EQ(ex, 3000);
  EXPECT_EQ(pEnemy->TestStatusFlag(kManStatusHidden), 0u);
  EXPECT_EQ(field.GetAreaEnemy(1), pEnemy) << "the same man comes back";
  pArea[3] = nSampleDelay;

  // An area whose ending flag is set hides its man.
  pArea[13] = 77;
  g_pGameEvent->SetEventFlag(77);
  field.UpdateEnemyAreas();
  EXPECT_EQ(pRoster->GetAreaState(1), kAreaStateHidden);
  EXPECT_NE(pEnemy->TestStatusFlag(kManStatusHidden), 0u);
  pArea[13] = 0;
  g_pGameEvent->ClearEventFlag(77);

  // A full people list: an area that must make its man stops the pass with 0.
  pRoster->SetNowMap(2);  // fresh rows: every area makes its man again
  const int nOwn = field.m_iNpcCount;
  ManClass filler;
  for (int i = nOwn; i < kFieldNpcMax; ++i) field.m_pNpcMan[i] = &filler;
  field.m_iNpcCount = kFieldNpcMax;
  EXPECT_EQ(field.UpdateEnemyAreas(), 0);
  EXPECT_EQ(pRoster->GetAreaState(1), kAreaStateNone);
  EXPECT_EQ(pRoster->GetAreaState(2), kAreaStateNone) << "the pass stopped at area 1";
  for (int i = nOwn; i < kFieldNpcMax; ++i) field.m_pNpcMan[i] = nullptr;
  field.m_iNpcCount = nOwn;
  EXPECT_EQ(field.UpdateEnemyAreas(), 1);
  EXPECT_EQ(pRoster->GetAreaState(1), kAreaStateShown);
  EXPECT_EQ(field.m_iNpcCount, nOwn + 2) << "areas 1 and 2 made new men";
}

}  // namespace
}  // namespace wq7::test
