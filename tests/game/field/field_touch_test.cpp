// A scheduled person touched by the lead in the real game on the sample set's map 1: his step
// fires, and his talk follows only when that step has no command of its own.
#include <gtest/gtest.h>

#include "base/core/clock.h"
#include "game/core/data_library.h"
#include "game/core/game_state.h"
#include "game/field/people_class.h"
#include "platform/datalib/default_data_class.h"
#include "tests/game/shell/game_fixture.h"

namespace wq7::test {
namespace {

constexpr int kTouchGiver = 37;  // map 1's giver: one step, a talk in the map's table
constexpr int kStepCommandWord = 13;

class FieldTouchTest : public GameFixture {};

TEST_F(FieldTouchTest, ATouchedScheduledManTalksOnlyAfterAStepWithoutCommand) {
  // (step command, a1, game mode after the touch): none talks (4); "nothing" (299) and a fade
  // that does not fade (241 with 3) keep the walking mode on purpose and start no talk.
  const struct {
    int nCommand, a1, nMode;
  } cases[] = {{0, 0, 4}, {299, 0, 2}, {241, 3, 2}};
  for (const auto& c : cases) {
    SetTestClock(100000);
    ASSERT_EQ(StartGame("MAP=1 /w"), 1);
    PeopleClass& p = *g_pPeople;
    p.InitStartNewGame(g_pMapData, g_pDefaultData->GetDefaultData(394), nullptr);
    ManClass* pGiver = p.GetManData(kTouchGiver, 0);
    ASSERT_NE(pGiver, nullptr);
    ASSERT_NE(pGiver->m_pSchedule, nullptr);
    ScheduleStepStruct& step = pGiver->m_pSchedule->pSteps[0];
    step.Words[kStepCommandWord] = c.nCommand;
    step.Words[kStepCommandWord + 1] = c.a1;
    g_GameState.GameMode = 2;
    p.TouchMan(pGiver);
    EXPECT_EQ(g_GameState.GameMode, c.nMode) << "command " << c.nCommand;
    EndGame();
  }
}

}  // namespace
}  // namespace wq7::test
