// Field characters walking: route requests, stepping along a route with re-plans round men in
// the way, keyboard steps, step and walk-cycle counting, walks to other men.
#include <gtest/gtest.h>

#include "tests/game/data/man_movement_fixture.h"

namespace wq7::test {
namespace {

using ManWalkTest = ManMovementTest;

// Checks how field characters get a route, follow it and take single steps from the keyboard.
// WalkTo and WalkToMan fill a request for the route finder, whose answer the fixture's m_Fake
// supplies and records; WalkStep and RouteStep then use the route up one step at a time. KeyStep
// needs no route and tries the neighbouring directions itself. Steps of the controlled role are
// counted in ApplyStep, which drives regeneration and the encounter test and can end a walk. The
// same route is handed out whatever the target, so positions follow from m_Fake.route and targets
// are read from the recorded requests.
TEST_F(ManWalkTest, AManWithoutRoutesSucceedsWithoutAskingOrMoving) {
  auto man = MakeWalker(30, 100, 100);
  man->m_NoRoute = 1;
  // A return of 1 does not prove that the man is moving; callers that need to know have to ask
  // IsWalking.
  EXPECT_EQ(man->WalkTo(300, 300, nullptr), 1);
  EXPECT_TRUE(m_Fake.requests.empty());
  EXPECT_EQ(man->IsWalking(), 0);
  EXPECT_EQ(man->m_PosX, 100);
}

TEST_F(ManWalkTest, AnEmptyRouteSucceedsOnlyOnAWalkToAMan) {
  auto man = MakeWalker(30, 100, 100);
  auto other = MakeWalker(31, 140, 100);
  m_Fake.route.clear();  // the finder answers 0 steps
  EXPECT_EQ(man->WalkTo(300, 300, nullptr), 0) << "a plain walk that needs no step did not start";
  // No step needed means already there, so a walk to a man counts as done and runs its arrival at
  // once. The finder's -1 below is a real failure and returns 0 for the same call.
  EXPECT_EQ(man->WalkToMan(other.get()), 1);
  EXPECT_EQ(man->IsWalking(), 0);
  // Arrived at once: facing the other man, which the field touches.
  ASSERT_EQ(m_Fake.touched.size(), 1u);
  EXPECT_EQ(m_Fake.touched[0], other.get());
  EXPECT_EQ(man->GetDir(), 0);
  EXPECT_EQ(man->TestStatusFlag(kManStatusToMan), 0u);
  m_Fake.nRouteAnswer = -1;
  // A failed start must also take back kManStatusToMan, or the man would still count as on his way
  // to the other.
  EXPECT_EQ(man->WalkToMan(other.get()), 0);
  EXPECT_EQ(man->TestStatusFlag(kManStatusToMan), 0u);
}

TEST_F(ManWalkTest, TheRequestDescribesTheManTheMapAndTheTarget) {
  m_Field.nViewX = 7;
  m_Field.nViewY = 9;
  auto man = MakeWalker(30, 100, 200);
  man->m_RunMode = 1;
  man->AddStatusFlag(kManStatusApproach);
  m_Fake.route = {{2, 0}};
  ASSERT_EQ(man->WalkTo(150, 250, nullptr), 1);
  ASSERT_EQ(m_Fake.requests.size(), 1u);
  const RouteRequestStruct& r = m_Fake.requests[0];
  EXPECT_EQ(r.pAttributeGrid, m_Fake.grid);
  EXPECT_EQ(r.pSecondLayerGrid, nullptr);
  EXPECT_EQ(r.nMapWidth, 1000);
  EXPECT_EQ(r.nBoxWidth, 20);
  // A running step covers 8 pixels and a walking one 4, so the finder has to plan with the length
  // the man will really use.
  EXPECT_EQ(r.nStepLength, 8);  // running
  EXPECT_EQ(r.nDirections, 8);
  EXPECT_EQ(r.nViewX, 7);
  // The box reaches 10 pixels to each side of the man's point: 100 - 10 = 90 on the left, 200 + 10
  // = 210 at the bottom.
  EXPECT_EQ(r.nBoxLeft, 90);
  EXPECT_EQ(r.nBoxBottom, 210);
  EXPECT_EQ(r.nTargetX, 150);
  EXPECT_EQ(r.bApproach, 1);
  EXPECT_EQ(r.bTestGround, 1);
  EXPECT_EQ(r.nAlwaysOne, 1);
  EXPECT_EQ(r.bToMan, 0);
  EXPECT_EQ(r.nLayerCode, 0);
  // The target is kept on the man because a later plan round an obstacle or after a change of
  // speed asks for it again. The route index starts at 1, not 0.
  EXPECT_EQ(man->m_TargetX, 150);
  EXPECT_EQ(man->m_RouteIndex, 1);
  EXPECT_EQ(man->IsWalking(), 1);
}

TEST_F(ManWalkTest, TheControlledRoleAsksForTheSecondLayerByRideStateOrCompanion) {
  // Pairs default-data entries with the story flag numbers they hold, so the role finds its ride
  // flags through the table.
  PutDefaultData({{379, 901}, {381, 902}, {382, 903}});
  auto lead = MakeLead(100, 100);
  auto other = MakeWalker(30, 400, 400);
  struct Case {
    const char* what;
    int flag, pet23, pet25, ground, layer;
  };
  // A ride flag decides alone, giving layer 4 for state 1 and layer 2 for states 0 and 3. A
  // companion counts only together with fitting ground: number 25 needs kind 4 and number 23 needs
  // kind 3.
  const Case cases[] = {
      {"nothing", 0, 0, 0, 2, 0},
      {"ride flag of state 1", 901, 0, 0, 2, 4},
      {"ride flag of state 0", 902, 0, 0, 2, 2},
      {"ride flag of state 3", 903, 0, 0, 2, 2},
      {"companion 25 and kind-4 ground", 0, 0, 1, 4, 4},
      {"companion 25 on kind-3 ground", 0, 0, 1, 3, 0},
      {"companion 23 and kind-3 ground", 0, 1, 0, 3, 2},
  };
  m_Fake.route = {{1, 0}};
  for (const Case& c : cases) {
    m_pEvents->ClearAllEventFlags();
    if (c.flag) m_pEvents->SetEventFlag(c.flag);
    m_Fake.nPetsInTeam[0] = c.pet23;
    m_Fake.nPetsInTeam[1] = c.pet25;
    const int ground = c.ground;
    // Only the target point gets the case's ground and every other point answers 2, so the layer
    // must come from the target and not from where the role stands.
    m_Fake.ground = [ground](int x, int y) { return x == 500 && y == 500 ? ground : 2; };
    m_Fake.requests.clear();
    lead->WalkTo(500, 500, nullptr);
    other->WalkTo(500, 500, nullptr);
    ASSERT_EQ(m_Fake.requests.size(), 2u);
    EXPECT_EQ(m_Fake.requests[0].nLayerCode, c.layer) << c.what;
    // The second grid goes with a nonzero layer code only; code 0 has to leave the pointer null.
    EXPECT_EQ(m_Fake.requests[0].pSecondLayerGrid, c.layer ? m_Fake.layer : nullptr) << c.what;
    EXPECT_EQ(m_Fake.requests[1].nLayerCode, 0) << c.what << ": only the controlled role";
  }
}

TEST_F(ManWalkTest, ARouteIsWalkedStepByStepAndTheWalkEndsStanding) {
  auto man = MakeWalker(30, 100, 100);
  // Each pair is a step count and a direction. Directions run from 0 for east through 2 for south
  // to 6 for north.
  m_Fake.route = {{2, 0}, {1, 2}};  // two steps east, one south
  ASSERT_EQ(man->WalkTo(108, 104, nullptr), 1);
  std::vector<std::array<int, 3>> seen;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(man->WalkStep(), 1);
    seen.push_back({man->m_PosX, man->m_PosY, man->GetNowAction()});
  }
  // Walking actions are the direction plus 9 and standing ones the direction plus 1. East walks
  // with 9, south with 11, and the final stand facing south is 3.
  EXPECT_EQ(seen, (std::vector<std::array<int, 3>>{{104, 100, 9}, {108, 100, 9}, {108, 104, 11}}));
  // The last step does not end the walk. One more call finds nothing left, stands the man, drops
  // the route and clears the target, and it still returns 1.
  EXPECT_EQ(man->WalkStep(), 1);  // the route is used up: the man stands facing south
  EXPECT_EQ(man->IsWalking(), 0);
  EXPECT_EQ(man->GetNowAction(), 3);
  EXPECT_EQ(man->m_pRoute, nullptr);
  EXPECT_EQ(man->m_TargetX, 0);
}

TEST_F(ManWalkTest, AStraightWalkEndsAtOnceOnItsTarget) {
  auto man = MakeWalker(30, 100, 100);
  // The straight walk is marked by this bit, and its end has to clear it. A single WalkStep covers
  // the whole way, here 80 pixels across and 40 up.
  man->AddStatusFlag(kManStatusStraightWalk);
  man->WalkStraightTo(180, 60);
  EXPECT_EQ(man->IsWalking(), 1);
  man->WalkStep();
  EXPECT_EQ(man->IsWalking(), 0);
  EXPECT_EQ(man->m_PosX, 180);
  EXPECT_EQ(man->m_PosY, 60);
  EXPECT_EQ(man->TestStatusFlag(kManStatusStraightWalk), 0u);
}

TEST_F(ManWalkTest, AManInTheWayIsPlannedRoundAtMostFiveTimesAStep) {
  auto man = MakeWalker(30, 100, 100);
  // The blocker's box spans x 110 to 130. After one step the walker's would span 94 to 114, so the
  // two overlap.
  auto blocker = MakeWalker(31, 120, 100);  // one step east touches it
  m_Fake.route = {{5, 0}};
  ASSERT_EQ(man->WalkTo(200, 100, nullptr), 1);
  // The first plan is dropped from the record, leaving only the new plans made inside RouteStep to
  // be counted.
  m_Fake.requests.clear();
  m_Fake.obstacles.clear();
  EXPECT_EQ(man->RouteStep(), 0);
  // The fake returns the same blocked route each time, so without a limit the step would plan for
  // ever. After the fifth plan it gives up with 0 and the man stays where he is.
  EXPECT_EQ(m_Fake.requests.size(), 5u);
  for (const auto& r : m_Fake.requests) {
    EXPECT_EQ(r.bToMan, 1);
    EXPECT_EQ(r.nTargetX, 200) << "every new plan keeps the walk's target";
  }
  ASSERT_EQ(m_Fake.obstacles[0].size(), 1u);
  EXPECT_EQ(m_Fake.obstacles[0][0].left, 110);
  EXPECT_EQ(m_Fake.obstacles[0][0].right, 130);
  EXPECT_EQ(man->m_PosX, 100);
  // A plan that fails ends the step at once.
  m_Fake.requests.clear();
  m_Fake.nRouteAnswer = -1;
  ASSERT_EQ(man->m_RouteIndex, 1);
  EXPECT_EQ(man->RouteStep(), 0);
  EXPECT_EQ(m_Fake.requests.size(), 1u);
}

TEST_F(ManWalkTest, TheObstacleListKeepsTwentyMenThatStillStandWhereTheyBlocked) {
  auto man = MakeWalker(30, 0, 0);
  std::vector<std::unique_ptr<ManClass>> others;
  // One man more than the list holds, set 30 pixels apart so that their 20-pixel boxes do not
  // meet.
  for (int i = 0; i < 21; ++i) others.push_back(MakeWalker(100 + i, 100 + 30 * i, 500));
  for (auto& o : others) man->AddBlocker(o.get());
  EXPECT_EQ(man->m_BlockCount, 20);
  EXPECT_EQ(man->m_Blocks[0].pMan, others[20].get()) << "a full list replaces entry 0";
  // Two men walk off: they are dropped, the last entries take their slots.
  others[5]->SetPosition(0, 900);
  others[7]->SetPosition(0, 950);
  man->AddBlocker(others[20].get());
  // Twenty entries less the two who left. The man passed in is already listed as entry 0 and must
  // not be added twice.
  EXPECT_EQ(man->m_BlockCount, 18);
  for (int i = 0; i < man->m_BlockCount; ++i) {
    EXPECT_NE(man->m_Blocks[i].pMan, others[5].get());
    EXPECT_NE(man->m_Blocks[i].pMan, others[7].get());
  }
}

TEST_F(ManWalkTest, ABadRouteIsNotWalkedPastItsCountOrWithABadDirection) {
  auto man = MakeWalker(30, 100, 100);
  // Directions end at 7, so 9 has no offset and must be refused before it is used to look one up.
  m_Fake.route = {{1, 9}};
  ASSERT_EQ(man->WalkTo(200, 100, nullptr), 1);
  EXPECT_EQ(man->RouteStep(), 0);
  EXPECT_EQ(man->m_PosX, 100);
  m_Fake.route = {{1, 0}};
  ASSERT_EQ(man->WalkTo(200, 100, nullptr), 1);
  EXPECT_EQ(man->RouteStep(), 1);
  // The route has a single step. WalkStep would end the walk at this point, while RouteStep itself
  // only reports 0 and does not move the man.
  EXPECT_EQ(man->RouteStep(), 0) << "the index has passed the count";
  EXPECT_EQ(man->m_PosX, 104);
}

// ---- Keyboard steps ----

TEST_F(ManWalkTest, AKeyForAnotherDirectionFirstOnlyTurnsAStandingRole) {
  auto lead = MakeLead(100, 100);
  ASSERT_EQ(lead->GetDir(), 2);
  // The call returns 1 although the role has not moved: the key was used for turning. Only the
  // next call for the same direction takes a step.
  EXPECT_EQ(lead->KeyStep(72), 1);
  EXPECT_EQ(lead->GetDir(), 6);
  EXPECT_EQ(lead->m_ActionKind, 0);
  EXPECT_EQ(lead->m_PosY, 100);
  EXPECT_EQ(lead->TestStatusFlag(kManStatusKeyStep), 0u);
  EXPECT_EQ(lead->KeyStep(200), 1);  // the cursor-block key of the same direction
  EXPECT_EQ(lead->m_PosY, 92) << "the running step";
  // Action kind 0 stands, 1 walks and 2 runs.
  EXPECT_EQ(lead->m_ActionKind, 2);
  EXPECT_NE(lead->TestStatusFlag(kManStatusKeyStep), 0u);
}

TEST_F(ManWalkTest, ABlockedKeyStepTriesItsTwoAlternativesThenStands) {
  struct Case {
    const char* what;
    std::vector<int> blockedDirs;  // directions whose first step lands on unwalkable ground
    int x, y;                      // where the role ends
    int result;
  };
  // Facing north, direction 6, the step falls back on 5 and then on 7. From (100, 100) with steps
  // of 8 these end at (100, 92), (92, 92) and (108, 92), and with all three blocked the role
  // stands where it was.
  const Case cases[] = {
      {"free", {}, 100, 92, 1},
      {"north blocked: north-west", {6}, 92, 92, 1},
      {"north and north-west blocked: north-east", {6, 5}, 108, 92, 1},
      {"all three blocked", {6, 5, 7}, 100, 100, 0},
  };
  for (const Case& c : cases) {
    auto lead = MakeLead(100, 100);
    // Without this the first key would only turn the role and no step would be tried.
    lead->SetManAction(6, 2);  // already walking north
    std::vector<std::array<int, 2>> blocked;
    constexpr int kDx[8] = {1, 1, 0, -1, -1, -1, 0, 1}, kDy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    for (int d : c.blockedDirs) blocked.push_back({100 + 8 * kDx[d], 100 + 8 * kDy[d]});
    // The list is captured by copy because the fake keeps the function after this pass has
    // destroyed the local one.
    m_Fake.ground = [blocked](int x, int y) {
      return std::find(blocked.begin(), blocked.end(), std::array<int, 2>{x, y}) != blocked.end() ? 0 : 2;
    };
    // Set beforehand so that the blocked case shows the bit being cleared, not merely never set.
    lead->AddStatusFlag(kManStatusKeyStep);
    EXPECT_EQ(lead->KeyStep(72), c.result) << c.what;
    EXPECT_EQ(lead->m_PosX, c.x) << c.what;
    EXPECT_EQ(lead->m_PosY, c.y) << c.what;
    EXPECT_EQ(lead->TestStatusFlag(kManStatusKeyStep) != 0, c.result == 1) << c.what;
    if (c.result == 0) {
      EXPECT_EQ(lead->m_ActionKind, 0) << c.what;
    }
    // The role made in this pass is gone at its end, so the fake's list is emptied before the next
    // pass makes another.
    m_Fake.men.clear();
  }
}

TEST_F(ManWalkTest, AManInTheWayBlocksAKeyStepUnlessTheDeveloperWalksFreely) {
  auto lead = MakeLead(100, 100);
  auto wall = MakeWalker(30, 100, 80);  // covers north, north-west and north-east
  wall->m_ManInfo.State = kManStateScheduled;
  lead->SetManAction(6, 2);
  EXPECT_EQ(lead->KeyStep(72), 0);
  EXPECT_EQ(lead->m_PosY, 100);
  g_DebugFlags = 0x10;
  // The blocked step left the role standing, so the running action is set again and both tries
  // start alike.
  lead->SetManAction(6, 2);
  EXPECT_EQ(lead->KeyStep(72), 1);
  EXPECT_EQ(lead->m_PosY, 92);
}

TEST_F(ManWalkTest, AnotherCodeEndsTheKeyStepWhenItsKeyIsNoLongerHeld) {
  auto lead = MakeLead(100, 100);
  lead->SetManAction(6, 2);
  ASSERT_EQ(lead->KeyStep(72), 1);
  EXPECT_EQ(lead->KeyStep(0), 0);  // no binding reports the key held
  EXPECT_EQ(lead->m_ActionKind, 0);
  EXPECT_EQ(lead->TestStatusFlag(kManStatusKeyStep), 0u);
}

TEST_F(ManWalkTest, AKeyStepThatMeetsAnEncounterEndsTheWalkStandingOnTheNewPoint) {
  auto lead = MakeLead(100, 100);
  lead->SetShowFlag(1);
  lead->SetManAction(6, 2);
  m_Fake.nEncounterAnswer = 1;
  // KeyStep still returns 1, since the step itself was made. That the walk is over shows in the
  // standing action, the cleared bit and the key code of 0.
  EXPECT_EQ(lead->KeyStep(72), 1);
  EXPECT_EQ(lead->m_PosY, 92);
  EXPECT_EQ(lead->m_ActionKind, 0);
  EXPECT_EQ(lead->GetNowAction(), lead->m_StandAction[6]);
  EXPECT_EQ(lead->TestStatusFlag(kManStatusKeyStep), 0u);
  EXPECT_EQ(lead->m_KeyStepCode, 0);
}

TEST_F(ManWalkTest, EndingAKeyStepStandsOnlyAManInOne) {
  auto lead = MakeLead(100, 100);
  lead->SetManAction(6, 2);
  ASSERT_EQ(lead->KeyStep(72), 1);
  lead->EndKeyStep();
  EXPECT_EQ(lead->m_ActionKind, 0);
  EXPECT_EQ(lead->GetDir(), 6);
  EXPECT_EQ(lead->TestStatusFlag(kManStatusKeyStep), 0u);
  EXPECT_EQ(lead->m_KeyStepCode, 0);
  // A man on a route keeps walking it.
  m_Fake.route = {{3, 0}};
  ASSERT_EQ(lead->WalkTo(200, 100, nullptr), 1);
  ASSERT_EQ(lead->WalkStep(), 1);
  // The role is moving, but along a route and not by key, so the call must leave both the action
  // and the route alone.
  lead->EndKeyStep();
  EXPECT_EQ(lead->m_ActionKind, 1);
  EXPECT_EQ(lead->IsWalking(), 1);
}

// ---- Step and walk-cycle counts ----

TEST_F(ManWalkTest, WalkCyclesDriveRegenerationTeamCyclesAndTheEncounterTest) {
  // The expected counts come from the step count divided by the cycle length, with the regenerate,
  // second and eleventh columns counting the calls made on each, every second and every eleventh
  // cycle.
  struct Case {
    const char* what;
    int run, steps;
    int stepCount, regenerate, second, eleventh;
    int lastCycles;
  };
  // 16 walking steps give 16 / 8 = 2 cycles and one second-cycle call. 8 running steps count 2
  // each, so 16 / 4 = 4 cycles and two such calls. 96 walking steps give 12 cycles, which pass a
  // multiple of two six times and of eleven once.
  const Case cases[] = {
      {"15 walking steps of a cycle of 8", 0, 15, 15, 1, 0, 0, 1},
      {"16 walking steps cross the second multiple", 0, 16, 16, 2, 1, 0, 2},
      {"running counts 2 a step on a cycle of 4", 1, 8, 16, 4, 2, 0, 4},
      {"96 walking steps: eleven cycles", 0, 96, 96, 12, 6, 1, 12},
  };
  for (const Case& c : cases) {
    // A fresh fake sets the call counters back to zero, as they would otherwise add up over the
    // cases.
    m_Fake = MovementFake{};
    auto lead = MakeLead(100, 100);
    lead->SetShowFlag(1);
    lead->m_RunMode = c.run;
    lead->SetManAction(0, c.run ? 2 : 1);
    // Moves one pixel per call, which shows that the count goes by steps taken and not by
    // distance.
    for (int i = 0; i < c.steps; ++i) EXPECT_EQ(lead->ApplyStep(lead->m_PosX + 1, 100), 1);
    EXPECT_EQ(lead->m_StepCount, c.stepCount) << c.what;
    EXPECT_EQ(m_Fake.nRegenerate, c.regenerate) << c.what;
    EXPECT_EQ(m_Fake.nSecondCycle, c.second) << c.what;
    EXPECT_EQ(m_Fake.nEleventhCycle, c.eleventh) << c.what;
    EXPECT_EQ(m_Fake.encounterCycles.back(), c.lastCycles) << c.what;
    EXPECT_EQ(lead->m_PosX, 100 + c.steps) << c.what;
  }
}

TEST_F(ManWalkTest, HeldUncountedHiddenViewAndEncounterFreeStepsAreNotCounted) {
  auto lead = MakeLead(100, 100);
  lead->SetManAction(0, 1);
  lead->AddStatusFlag(kManStatusHeld);
  lead->SetShowFlag(1);
  // Returns 1 although nothing moved, so a held man's walk is not taken as ended.
  EXPECT_EQ(lead->ApplyStep(110, 100), 1);
  EXPECT_EQ(lead->m_PosX, 100) << "a held man does not move";
  lead->ClearStatusFlag(kManStatusHeld);
  lead->AddStatusFlag(kManStatusUncounted);
  lead->ApplyStep(110, 100);
  EXPECT_EQ(lead->m_PosX, 110);
  EXPECT_EQ(lead->m_StepCount, 0);
  lead->ClearStatusFlag(kManStatusUncounted);
  m_Fake.nEncounterFree = 1;
  // Nine steps are more than a whole walking cycle of 8, so a counted walk would have regenerated
  // once.
  for (int i = 0; i < 9; ++i) lead->ApplyStep(111, 100);
  EXPECT_EQ(lead->m_StepCount, 0);
  EXPECT_EQ(m_Fake.nRegenerate, 0);
}

TEST_F(ManWalkTest, AnEncounterEndsTheStepOnTheNewPointWithCountsCleared) {
  auto lead = MakeLead(100, 100);
  auto target = MakeWalker(30, 300, 300);
  lead->SetShowFlag(1);
  lead->SetManAction(0, 1);
  lead->m_StepCount = 5;
  lead->ApproachMan(target.get());
  lead->AddStatusFlag(kManStatusToMan);
  m_Fake.nEncounterAnswer = 1;
  // Unlike KeyStep, ApplyStep answers an encounter with 0. The new position is already stored by
  // then, and the step count of 5 is thrown away.
  EXPECT_EQ(lead->ApplyStep(104, 100), 0);
  EXPECT_EQ(lead->m_PosX, 104);
  EXPECT_EQ(lead->m_StepCount, 0);
  EXPECT_EQ(lead->TestStatusFlag(kManStatusToMan | kManStatusApproach), 0u);
  // An approach is recorded on both men, so ending it has to clear the bit on the target as well.
  EXPECT_EQ(target->TestStatusFlag(kManStatusLinkedTarget), 0u) << "the approach ended";
}

TEST_F(ManWalkTest, SwitchingRunModePlansTheWalkAgainWithTheNewStep) {
  auto man = MakeWalker(30, 100, 100);
  m_Fake.route = {{3, 0}};
  ASSERT_EQ(man->WalkTo(200, 100, nullptr), 1);
  EXPECT_EQ(man->SetRunMode(2), 1);
  // The argument is not the value stored: 2 reads back as 1 and 1 reads back as 0.
  EXPECT_EQ(man->GetRunMode(), 1);
  ASSERT_EQ(m_Fake.requests.size(), 2u);
  EXPECT_EQ(m_Fake.requests[1].nTargetX, 200);
  EXPECT_EQ(m_Fake.requests[1].nStepLength, 8);
  man->SetRunMode(1);
  EXPECT_EQ(man->GetRunMode(), 0);
}

TEST_F(ManWalkTest, SwitchingRunModeOnAWalkToAManPlansAgainToWhereHeStandsNow) {
  auto man = MakeWalker(30, 100, 100);
  auto other = MakeWalker(31, 300, 100);
  m_Fake.route = {{3, 0}};
  ASSERT_EQ(man->WalkToMan(other.get()), 1);
  // Written straight to the field, so the walker hears nothing of the move. The new plan must read
  // his position afresh, and the target shifts by the same 40 pixels.
  other->m_PosX = 340;  // he walked on meanwhile
  EXPECT_EQ(man->SetRunMode(0), 1);
  ASSERT_EQ(m_Fake.requests.size(), 2u);
  EXPECT_EQ(m_Fake.requests[1].nTargetX, m_Fake.requests[0].nTargetX + 40);
  EXPECT_EQ(m_Fake.requests[1].nTargetY, m_Fake.requests[0].nTargetY);
  EXPECT_EQ(m_Fake.requests[1].bToMan, 1) << "the new plan ends beside the man, not on his point";
  EXPECT_EQ(man->TestStatusFlag(kManStatusToMan), kManStatusToMan);
  EXPECT_EQ(man->m_pTargetMan, other.get());
}

TEST_F(ManWalkTest, AHiddenManWithoutItsRecordIsNeverReachedAndAPlainOneAtOnce) {
  auto lead = MakeLead(100, 100);
  auto hidden = MakeWalker(30, 400, 100);
  hidden->SetKindFlag(0x80000);
  // Answers 99 for one ability field, so a high value alone must not be enough to reach the hidden
  // man.
  g_GameDataHooks.Movement.pfnGetPartyAbilityValue = [](int ability, int field) {
    return ability == 4 && field == 5 ? 99 : -1;
  };
  lead->WalkToHiddenMan(hidden.get());  // no object record to compare with: never reached
  EXPECT_TRUE(m_Fake.touched.empty());
  hidden->SetKindFlag(0);
  lead->WalkToHiddenMan(hidden.get());  // not hidden: reached at once
  ASSERT_EQ(m_Fake.touched.size(), 1u);
  // The role starts facing south, direction 2; being reached turns it east towards the man at x
  // 400.
  EXPECT_EQ(lead->GetDir(), 0);
}

}  // namespace
}  // namespace wq7::test
