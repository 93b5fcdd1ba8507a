// Scheduled field characters: attaching, entering steps (action and standing phases, random
// wait extensions), when a step fires, the next step (loop, remove, hide and reappear, walk,
// jump, stay), the step commands and the gathering walk.
#include <gtest/gtest.h>

#include "tests/game/data/man_movement_fixture.h"

namespace wq7::test {
namespace {

using ManScheduleTest = ManMovementTest;

// Drives scheduled field characters by hand and checks their state after each call. AttachSchedule
// enters step 1, ProcessScheduleStep runs the step's action and wait, and a step that fires sets
// the story flag in its Words[11] and marks kManStatusNextStep. That mark alone changes nothing:
// NextScheduleStep has to be called to loop, leave the map, walk, jump or stay. FireScheduleStep
// does the firing and the move in one call. The last tests hand a single step record straight to
// RunStepCommand. Story flags, the clock and the recorder m_Fake outlive a single case, so loops
// over cases reset what they read.
constexpr int kSchedFireFlag = 500;

TEST_F(ManScheduleTest, AttachingPlacesTheManOnStepOneWithTheRecordsKindBits) {
  auto man = MakeWalker(30, 0, 0);
  man->AttachSchedule(MakeSchedule(0, {SchedStep(120, 80, 0, 4)}, 0x100), 6);
  EXPECT_EQ(man->m_PosX, 120);
  EXPECT_EQ(man->m_PosY, 80);
  EXPECT_TRUE(man->IsState(kManStateScheduled));
  EXPECT_EQ(man->GetKindFlag(), 0x100u);
  // The whole status word is compared, so any further bit left by attaching, such as the action
  // phase or a pending next step, would fail here.
  EXPECT_EQ(man->TestStatusFlag(0xFFFFFFFF),
            kManStatusSchedule | kManStatusRestartClock | kManStatusRebuildKind);
  EXPECT_EQ(man->m_ScheduleStep, 1);
  EXPECT_EQ(man->GetNowAction(), 4);
  EXPECT_EQ(man->GetScheduleIndex(), 6);
  // A record without steps attaches nothing.
  auto other = MakeWalker(31, 5, 5);
  // With no step 1 to enter, the schedule pointer has to stay null and the position untouched.
  // Code that tests m_pSchedule can then take the man as unscheduled.
  other->AttachSchedule(MakeSchedule(0, {}), 1);
  EXPECT_EQ(other->m_pSchedule, nullptr);
  EXPECT_EQ(other->m_PosX, 5);
}

TEST_F(ManScheduleTest, AWaitFiresAtOnceOnATrueConditionAfterItsTimeWithoutOneAndNeverOnAFalseOne) {
  struct Case {
    const char* what;
    int condition;  // story flag tested by the step (set: 600, unset: 601)
    // The times add up along a row: 0, then 2999, then 1 brings the clock to exactly 3000, the
    // first moment at which the wait without a condition has run out.
    std::vector<std::pair<DWORD, bool>> timeline;  // ms advanced before an update, fired after it
  };
  const Case cases[] = {
      {"true", 600, {{0, true}}},
      {"none", 0, {{0, false}, {2999, false}, {1, true}}},
      {"false", 601, {{0, false}, {3000, false}, {100000, false}}},
  };
  for (const Case& c : cases) {
    // The flag a fired step sets would otherwise survive into the next case, and its first update
    // would look as if it had fired. Flag 601 is also left unset by this, which makes its
    // condition false.
    m_pEvents->ClearAllEventFlags();
    m_pEvents->SetEventFlag(600);
    auto man = MakeWalker(30, 100, 100);
    ScheduleStepStruct step = SchedStep(100, 100, 3000);
    step.Words[9] = c.condition;
    step.Words[11] = kSchedFireFlag;
    man->AttachSchedule(MakeSchedule(0, {step, SchedStep(100, 100, 3000)}), 1);
    for (const auto& [ms, fired] : c.timeline) {
      Advance(ms);
      man->ProcessScheduleStep();
      EXPECT_EQ(m_pEvents->GetEventFlag(kSchedFireFlag) != 0, fired) << c.what << " after " << ms;
      // Firing and asking for the next step go together here. The man is still on step 1 until
      // NextScheduleStep is called.
      EXPECT_EQ(man->TestStatusFlag(kManStatusNextStep) != 0, fired) << c.what;
    }
  }
}

// Words[3] is an action played once on entering. The fourth SchedStep argument is the standing
// action that follows it, and only then does the wait begin to count.
TEST_F(ManScheduleTest, AStepActionPlaysOnceThenTheManStandsBeforeTheWaitStarts) {
  auto man = MakeWalker(30, 100, 100, kManStateScheduled, 5001);
  ScheduleStepStruct step = SchedStep(100, 100, 1000, 2);
  step.Words[3] = 25;  // two frames
  step.Words[11] = kSchedFireFlag;
  man->AttachSchedule(MakeSchedule(0, {step, SchedStep(100, 100, 0)}), 1);
  EXPECT_EQ(man->GetNowAction(), 25);
  // TestStatusFlag returns the bits of the mask that are set, so nonzero means at least one of
  // these two is on.
  EXPECT_NE(man->TestStatusFlag(kManStatusActionPhase | kManStatusSkipUpdate), 0u);
  EXPECT_EQ(man->ProcessScheduleStep(), 1);  // second frame
  EXPECT_EQ(man->GetNowAction(), 25);
  // Five times the step's wait of 1000. If the wait had begun on entering, the next update would
  // fire the step instead of changing to the standing action.
  Advance(5000);  // the wait does not run while the action plays
  EXPECT_EQ(man->ProcessScheduleStep(), 1);  // the action has ended: standing phase
  EXPECT_EQ(man->GetNowAction(), 2);
  EXPECT_EQ(man->TestStatusFlag(kManStatusActionPhase), 0u);
  // The wait counts from the update that began the standing phase, so 999 is one millisecond short
  // and the following 1 completes it.
  Advance(999);
  man->ProcessScheduleStep();
  EXPECT_EQ(m_pEvents->GetEventFlag(kSchedFireFlag), 0u);
  Advance(1);
  man->ProcessScheduleStep();
  EXPECT_NE(m_pEvents->GetEventFlag(kSchedFireFlag), 0u);
}

TEST_F(ManScheduleTest, WaitFlagsAddASeededRandomLength) {
  struct Case {
    int flags, wait, base, span;
  };
  // Flag 8 adds 10000 plus a random part below 30000, so a wait of 1000 ends up between 11000 and
  // 40999. Flag 16 adds 20000 and up to 59999, flag 32 adds 30000 and up to 89999. Flag 4 switches
  // the extension off, and a negative wait is left alone because its sign carries a meaning of its
  // own.
  const Case cases[] = {
      {8, 1000, 11000, 30000}, {16, 1000, 21000, 60000}, {32, 0, 30000, 90000},
      {8 | 4, 1000, 1000, 0},  {0, 1000, 1000, 0},        {8, -1, -1, 0},
  };
  for (const Case& c : cases) {
    for (DWORD seed : {1u, 77u, 31337u}) {
      // The expected value uses up the first random number of the seed, and seeding again lets
      // AttachSchedule draw the same one. Another draw in MakeWalker or earlier in AttachSchedule
      // would break the match.
      ResetRandomSeed(seed);
      const int expected = c.span ? c.base + GetRandom(c.span) : c.base;
      ResetRandomSeed(seed);
      auto man = MakeWalker(30, 100, 100);
      ScheduleStepStruct step = SchedStep(100, 100, c.wait);
      step.Words[5] = c.flags;
      man->AttachSchedule(MakeSchedule(0, {step}), 1);
      EXPECT_EQ(man->m_ScheduleWait, expected) << c.flags << " seed " << seed;
      // The comparison above uses GetRandom on both sides and would not notice a wrong range, so
      // the limits are also checked as plain numbers.
      if (c.flags == 8 && c.wait == 1000) {
        EXPECT_GE(man->m_ScheduleWait, 11000);
        EXPECT_LE(man->m_ScheduleWait, 40999);
      }
    }
  }
}

// A negative wait is a mode and not a time. For the touch kinds an update does nothing and the
// step waits for FireScheduleStep. For other kinds the first update fires it, after which -1 stays
// on the step and -2 marks the next one.
TEST_F(ManScheduleTest, NegativeWaitsFireOnTouchOnlyForTouchKindsAndOnceOrOnwardOtherwise) {
  struct Case {
    const char* what;
    DWORD kinds;
    int wait;
    bool firesAlone, goesOn;
  };
  const Case cases[] = {
      {"touch kind, -1", 0x8000, -1, false, false},
      {"touch kind, -2", 0x4, -2, false, false},
      {"plain, -1: fires once and stays", 0, -1, true, false},
      {"plain, -2: fires, then goes on", 0, -2, true, true},
  };
  for (const Case& c : cases) {
    m_pEvents->ClearAllEventFlags();
    auto man = MakeWalker(30, 100, 100);
    ScheduleStepStruct step = SchedStep(100, 100, c.wait);
    step.Words[11] = kSchedFireFlag;
    man->AttachSchedule(MakeSchedule(0, {step, SchedStep(100, 100, -1)}, static_cast<int>(c.kinds)), 1);
    man->ProcessScheduleStep();
    EXPECT_EQ(m_pEvents->GetEventFlag(kSchedFireFlag) != 0, c.firesAlone) << c.what;
    // Cleared so that the second update can be seen to leave it unset; a step that fired on every
    // update would set it again.
    m_pEvents->ClearEventFlag(kSchedFireFlag);
    man->ProcessScheduleStep();
    EXPECT_EQ(m_pEvents->GetEventFlag(kSchedFireFlag), 0u) << c.what << ": never a second time";
    EXPECT_EQ(man->TestStatusFlag(kManStatusNextStep) != 0, c.goesOn) << c.what;
    // Touching fires the step and goes on in every case.
    EXPECT_EQ(man->FireScheduleStep(), 1) << c.what;
    EXPECT_NE(m_pEvents->GetEventFlag(kSchedFireFlag), 0u) << c.what;
    // FireScheduleStep moves on by itself. In the plain -2 case a next step is already pending,
    // and the man still ends on step 2.
    EXPECT_EQ(man->m_ScheduleStep, 2) << c.what;
  }
}

TEST_F(ManScheduleTest, TheLastStepLoopsIsRemovedReappearsOrIsEnteredAgain) {
  struct Case {
    int flags;
    int result, step;
    DWORD status;
  };
  // A return of 0 means no step was entered: the man leaves the map and his step number stays 2.
  // Without any flag the last step is entered again, which returns 1 like a loop does.
  const Case cases[] = {
      {kScheduleFlagLoop, 1, 1, 0},
      {kScheduleFlagRemove, 0, 2, kManStatusRemoved},
      {kScheduleFlagReappear, 0, 2, kManStatusReappear},
      {0, 1, 2, 0},
  };
  for (const Case& c : cases) {
    auto man = MakeWalker(30, 100, 100);
    man->AttachSchedule(MakeSchedule(c.flags, {SchedStep(100, 100, 0, 3), SchedStep(100, 100, 0, 5)}), 1);
    ASSERT_EQ(man->NextScheduleStep(), 1);
    ASSERT_EQ(man->m_ScheduleStep, 2);
    EXPECT_EQ(man->NextScheduleStep(), c.result) << c.flags;
    EXPECT_EQ(man->m_ScheduleStep, c.step) << c.flags;
    // kManStatusOffMap covers both the removed and the reappearing state, so one test tells which
    // of them was set, or that neither was.
    EXPECT_EQ(man->TestStatusFlag(kManStatusOffMap), c.status) << c.flags;
  }
}

TEST_F(ManScheduleTest, AHiddenManReappearsAtStepOneAfterOneToThreeMinutes) {
  auto man = MakeWalker(30, 100, 100);
  man->AttachSchedule(
      MakeSchedule(kScheduleFlagReappear, {SchedStep(100, 100, 0, 3), SchedStep(100, 100, 0, 5)}), 1);
  man->ClearStatusFlag(kManStatusRestartClock);  // as the first update does
  man->NextScheduleStep();
  // Moves the man off his step, so that the later x of 100 can only come from entering step 1
  // again.
  man->SetPosition(300, 300);
  const DWORD now = GetNowTime();
  ASSERT_EQ(man->NextScheduleStep(), 0);
  // While the man is hidden, m_ScheduleTime holds the clock value at which he returns. The
  // unsigned difference gives the length, from 60000 up to but not including 180000.
  const DWORD back = man->m_ScheduleTime;
  EXPECT_GE(back - now, 60000u);
  EXPECT_LT(back - now, 180000u);
  // One millisecond early he must still be hidden. At the exact value he returns, so the
  // comparison includes the end.
  SetTestClock(back - 1);
  man->Process();
  EXPECT_NE(man->TestStatusFlag(kManStatusReappear), 0u);
  SetTestClock(back);
  man->Process();
  EXPECT_EQ(man->TestStatusFlag(kManStatusOffMap), 0u);
  EXPECT_EQ(man->m_ScheduleStep, 1);
  EXPECT_EQ(man->m_PosX, 100);
  EXPECT_EQ(man->GetNowAction(), 3);
}

TEST_F(ManScheduleTest, TheNextStepIsWalkedToJumpedToOrEnteredInPlace) {
  struct Case {
    const char* what;
    int scheduleFlags, stepFlags, dx;
    int routeAnswer;
    int result, x;
    bool walking;
  };
  // The next step lies dx pixels east of x 100. A walk that fails returns 0 but still enters the
  // step: 15 pixels off he stays at 100, 30 pixels off he is put on 130. The schedule's stay flag
  // wins over the step's jump flag, as the last row shows.
  const Case cases[] = {
      {"a walk starts", 0, 0, 30, 0, 1, 100, true},
      {"a failed walk 15 pixels away stays", 0, 0, 15, -1, 0, 100, false},
      {"a failed walk 30 pixels away jumps", 0, 0, 30, -1, 0, 130, false},
      {"step flag 2 jumps", 0, kStepFlagJump, 30, 0, 1, 130, false},
      {"step flag 256 stays", 0, kStepFlagStay, 30, 0, 1, 100, false},
      {"schedule flag 8 stays", kScheduleFlagStayPut, kStepFlagJump, 30, 0, 1, 100, false},
  };
  m_Fake.route = {{1, 0}};
  for (const Case& c : cases) {
    auto man = MakeWalker(30, 0, 0);
    ScheduleStepStruct next = SchedStep(100 + c.dx, 100, 0, 5);
    next.Words[5] = c.stepFlags;
    man->AttachSchedule(MakeSchedule(c.scheduleFlags, {SchedStep(100, 100, 0), next}), 1);
    // The answer stays in the fake until it is changed, so each case sets its own. A -1 from one
    // row would otherwise make the following walks fail.
    m_Fake.nRouteAnswer = c.routeAnswer;
    EXPECT_EQ(man->NextScheduleStep(), c.result) << c.what;
    EXPECT_EQ(man->m_PosX, c.x) << c.what;
    EXPECT_EQ(man->IsWalking(), c.walking ? 1 : 0) << c.what;
    // The step number changes as soon as the walk starts, while the step's action waits for the
    // arrival. kManStatusToStep marks the time in between.
    EXPECT_EQ(man->m_ScheduleStep, 2) << c.what;
    EXPECT_EQ(man->TestStatusFlag(kManStatusToStep) != 0, c.walking) << c.what;
    EXPECT_EQ(man->GetNowAction() == 5, !c.walking) << c.what << ": entered unless walking";
  }
}

TEST_F(ManScheduleTest, TheEndOfAWalkToAStepEntersIt) {
  auto man = MakeWalker(30, 0, 0);
  man->AttachSchedule(MakeSchedule(0, {SchedStep(100, 100, 0), SchedStep(104, 100, 0, 5)}), 1);
  m_Fake.route = {{1, 0}};
  ASSERT_EQ(man->NextScheduleStep(), 1);
  man->WalkStep();
  EXPECT_EQ(man->m_PosX, 104);
  // The first call covers the 4 pixels to x 104. The second finds the route used up, ends the walk
  // and only then enters the step.
  man->WalkStep();
  EXPECT_EQ(man->IsWalking(), 0);
  EXPECT_EQ(man->TestStatusFlag(kManStatusToStep), 0u);
  EXPECT_EQ(man->GetNowAction(), 5);
}

TEST_F(ManScheduleTest, AOneStepLoopKeepsPlayingItsActionWhileItFiresEachUpdate) {
  auto man = MakeWalker(30, 100, 100, kManStateScheduled, 5001);
  ScheduleStepStruct step = SchedStep(100, 100, 0, 26);  // three frames
  step.Words[5] = kStepFlagExactWait;
  man->AttachSchedule(MakeSchedule(kScheduleFlagLoop, {step}), 1);
  std::vector<int> frames;
  for (int i = 0; i < 4; ++i) {
    // The frame is read right after step 1 was entered. If entering restarted an action that is
    // already playing, each pass would read the same number and the 2 would never appear.
    frames.push_back(man->GetFrameNumber());
    man->ProcessScheduleStep();
    ASSERT_NE(man->TestStatusFlag(kManStatusNextStep), 0u);
    // Takes the place of the caller, which has to clear the mark and then ask for the next step.
    man->ClearStatusFlag(kManStatusNextStep);
    man->NextScheduleStep();
  }
  EXPECT_EQ(frames, (std::vector<int>{1, 1, 2, 1})) << "played on, and restarted only at its end";
}

TEST_F(ManScheduleTest, StepOutsideTheScheduleIsNotEnteredAndNotFired) {
  auto man = MakeWalker(30, 100, 100);
  man->AttachSchedule(MakeSchedule(0, {SchedStep(100, 100, 0, 3)}), 1);
  // Steps are numbered from 1, so with a single step both 2 and 0 are outside, and the current
  // step has to stay as it was.
  man->EnterScheduleStep(2);
  man->EnterScheduleStep(0);
  EXPECT_EQ(man->m_ScheduleStep, 1);
  man->m_ScheduleStep = 7;  // a damaged save block
  EXPECT_EQ(man->FireScheduleStep(), 0);
  auto bare = MakeWalker(31, 0, 0);
  EXPECT_EQ(bare->FireScheduleStep(), 0);
  EXPECT_EQ(bare->NextScheduleStep(), 0);
}

TEST_F(ManScheduleTest, AnActionNumberOutsideTheImageReadsOne) {
  auto man = MakeWalker(30, 100, 100);
  man->AttachSchedule(MakeSchedule(0, {SchedStep(100, 100, 0, 999)}), 1);
  EXPECT_EQ(man->GetNowAction(), 1);
}

// ---- Step commands ----

TEST_F(ManScheduleTest, StepCommandsRunOnTheManOrGoToTheFieldAndTheParty) {
  // A command is the code in Words[13] with its arguments in Words[14] and Words[15]. The helpers
  // and commands columns list the calls the fake is expected to record, and a row with both empty
  // must cause neither.
  struct Case {
    int code, a1, a2, context;
    std::vector<std::array<int, 4>> helpers, commands;
    int fieldTimers;
  };
  // For code 1 the helper's third number comes from the command context and not from a2: context 4
  // gives 5, context -1 gives 77. Code 252 both raises the field timers and is passed on, 296 only
  // raises them, and 299 and 412 do nothing further.
  const Case cases[] = {
      {1, 9, 0, 4, {{1, 9, 5, 0}}, {}, 0},
      {1, 9, 0, -1, {{1, 9, 77, 0}}, {}, 0},
      {6, 3, 4, 0, {{6, 3, 4, 0}}, {}, 0},
      {101, 1, 2, 0, {{101, 1, 2, 0}}, {}, 0},
      {102, 0, 0, 0, {{102, 0, 0, 0}}, {}, 0},
      {111, 5, 23, 0, {{111, 5, 23, 0}}, {}, 0},
      {252, 1, 8, 0, {}, {{252, 1, 8, 0}}, 1},
      {296, 1, 8, 0, {}, {}, 1},
      {297, 3, 0, 0, {{297, 3, 0, 0}}, {}, 0},
      {298, 0, 0, 0, {{298, 0, 0, 0}}, {}, 0},
      {300, 2, 0, 0, {{300, 2, 0, 0}}, {}, 0},
      {299, 1, 1, 0, {}, {}, 0},
      {412, 1, 1, 0, {}, {}, 0},
      {55, 7, 8, 3, {}, {{55, 7, 8, 0}}, 0},
  };
  auto man = MakeWalker(30, 100, 100);
  for (const Case& c : cases) {
    m_Fake.helpers.clear();
    m_Fake.commands.clear();
    m_Fake.contexts.clear();
    // Codes 252 and 296 leave a 1 here, which the next case would read as its own.
    g_GameState.FieldTimers = 0;
    man->m_CommandContext = c.context;
    ScheduleStepStruct step{};
    step.Words[13] = c.code;
    step.Words[14] = c.a1;
    step.Words[15] = c.a2;
    man->RunStepCommand(&step);
    // Comparing with a list of one also proves that the context is reported exactly once per
    // command, even for codes that then do nothing.
    EXPECT_EQ(m_Fake.contexts, std::vector<int>{c.context}) << c.code;
    EXPECT_EQ(m_Fake.helpers, c.helpers) << c.code;
    EXPECT_EQ(m_Fake.commands, c.commands) << c.code;
    EXPECT_EQ(g_GameState.FieldTimers, c.fieldTimers) << c.code;
  }
}

TEST_F(ManScheduleTest, FadeAndIntervalCommandsChangeTheMan) {
  auto man = MakeWalker(30, 100, 100);
  auto run = [&](int code, int a1, int a2) {
    ScheduleStepStruct step{};
    step.Words[13] = code;
    step.Words[14] = a1;
    step.Words[15] = a2;
    man->RunStepCommand(&step);
  };
  man->AddStatusFlag(kManStatusDisabled);
  // Mode 1 starts from alpha 0 and mode 2 from 255. Mode 1 also has to lift the disabled bit.
  // Another number, such as 7, ends the fade.
  run(241, 1, 0);
  EXPECT_EQ(man->m_FadeMode, 1);
  EXPECT_EQ(man->GetAlpha(), 0);
  EXPECT_EQ(man->TestStatusFlag(kManStatusDisabled), 0u);
  EXPECT_EQ(man->ProcessScheduleStep(), 1) << "a fading man does nothing else";
  run(241, 2, 0);
  EXPECT_EQ(man->m_FadeMode, 2);
  EXPECT_EQ(man->GetAlpha(), 255);
  run(241, 7, 0);
  EXPECT_EQ(man->m_FadeMode, 0);
  run(2, 0, 500);
  EXPECT_EQ(man->m_ExtraFlag & 2, 0);
  // The first argument switches bit 2 of m_ExtraFlag on or off, and the second is the frame time
  // used with it.
  run(2, 1, 500);
  EXPECT_EQ(man->m_ExtraFlag & 2, 2);
  EXPECT_EQ(man->m_CustomFrameTime, 500);
}

TEST_F(ManScheduleTest, AGatheringWalkEndsAtTheLeaderWithItsStoryFlags) {
  auto lead = MakeLead(200, 200);
  auto man = MakeWalker(2, 100, 100, kManStateRole);
  // Set so that the 0 expected after the arrival shows a change.
  man->SetPresent(1);
  m_pEvents->SetEventFlag(801);
  m_Fake.route = {{1, 0}};
  ScheduleStepStruct step{};
  step.Words[13] = 103;
  step.Words[14] = 800;
  step.Words[15] = 801;
  man->RunStepCommand(&step);
  ASSERT_EQ(m_Fake.requests.size(), 1u);
  EXPECT_EQ(m_Fake.requests[0].nTargetX, 200);
  // The walk aims 16 pixels above the leader's point, 200 - 16 = 184.
  EXPECT_EQ(m_Fake.requests[0].nTargetY, 184);
  EXPECT_EQ(man->m_ExtraFlag & 1, 1);
  EXPECT_TRUE(m_Fake.arrived.empty());
  man->WalkStep();
  // The route holds one step, far short of the leader. The arrival follows from the route running
  // out and not from the position, and it sets flag 800, clears 801 and takes the man off the
  // field.
  man->WalkStep();  // the route is used up
  EXPECT_EQ(m_Fake.arrived, std::vector<int>{2});
  EXPECT_NE(m_pEvents->GetEventFlag(800), 0u);
  EXPECT_EQ(m_pEvents->GetEventFlag(801), 0u);
  EXPECT_EQ(man->m_ExtraFlag & 1, 0);
  EXPECT_EQ(man->IsPresent(), 0);
  // A walk that cannot start ends the walk back at once.
  m_Fake.nRouteAnswer = -1;
  // Names the flag to set on arrival, with 0 for no flag to clear. The arrival must also run when
  // the finder refuses, or the story would wait for a flag that never comes.
  man->SetEventPoint(802, 0);
  man->WalkBackToLeader();
  EXPECT_EQ(m_Fake.arrived.size(), 2u);
  EXPECT_NE(m_pEvents->GetEventFlag(802), 0u);
}

}  // namespace
}  // namespace wq7::test
