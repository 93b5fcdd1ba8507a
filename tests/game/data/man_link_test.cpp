// Approach and linking, the ride-area test of the controlled role's steps, animated map
// objects, and the hand-over of a man's place, route and schedule.
#include <gtest/gtest.h>

#include "tests/game/data/man_movement_fixture.h"

namespace wq7::test {
namespace {

// Drives characters through approach, riding, object animation and hand-over with a scripted route
// finder, ground function and clock in place of a real map. The tests set the fake's answers
// first, call one method of a character, then check both the character and what the fake recorded.
// Walks advance by explicit WalkStep calls and object frames by moving the test clock, so nothing
// depends on real time. The fake keeps raw pointers to the men that MakeWalker creates, and the
// controlled role must be made or set before a ride check can succeed.
class ManLinkTest : public ManMovementTest {
 protected:
  // Rider A is man 1; its riding images are walkers 2 (form 0), 3 (form 1), 4 (forms 2, 3).
  void PutRiders(int nRiderA = 1) {
    // Entry 394 names the rider, so passing 5 leaves man 1 without riding images. Entry 395 holds
    // 9, an id that no man here uses. The call reloads the source library, which lets a test
    // change the rider between cases.
    PutDefaultData({{394, nRiderA}, {395, 9}, {388, 2}, {386, 3}, {387, 4}, {389, 4}});
  }
};

// ---- Approach ----

TEST_F(ManLinkTest, AnApproachLinksTheTargetAndTheTwoFaceEachOtherOnArrival) {
  // Directions count in eighths from 0 (larger x) through 2 (larger y), so facing men differ by 4:
  // the lead at x 100 looks 0 and the target at x 300 looks 4.
  auto lead = MakeLead(100, 100);
  auto target = MakeWalker(30, 300, 100);
  m_Fake.route = {{1, 0}};
  ASSERT_EQ(lead->WalkToManAndLink(target.get()), 1);
  EXPECT_EQ(m_Fake.nMarkerHidden, 1);
  EXPECT_NE(target->TestStatusFlag(kManStatusLinkedTarget), 0u);
  EXPECT_EQ(m_Fake.requests[0].bApproach, 1);
  EXPECT_EQ(m_Fake.requests[0].nTargetX, 300);
  EXPECT_TRUE(m_Fake.talked.empty());
  lead->WalkStep();
  lead->WalkStep();  // arrived
  EXPECT_EQ(m_Fake.talked, std::vector<ManClass*>{target.get()});
  EXPECT_EQ(lead->GetDir(), 0);
  EXPECT_EQ(target->GetDir(), 4);
  lead->EndApproachMan();
  EXPECT_EQ(target->TestStatusFlag(kManStatusLinkedTarget), 0u);
  EXPECT_EQ(lead->m_pTargetMan, nullptr);
  EXPECT_EQ(lead->TestStatusFlag(kManStatusApproach), 0u);
}

// An empty scripted route makes the finder report 0 steps, which counts as already there, while -1
// is a failure. A failed approach still drops the earlier target, so no man stays linked
// afterwards.
TEST_F(ManLinkTest, AnApproachThatNeedsNoWalkFacesAtOnceAndARefusedOneLinksNothing) {
  auto lead = MakeLead(100, 100);
  auto target = MakeWalker(30, 100, 300);
  m_Fake.route.clear();
  ASSERT_EQ(lead->WalkToManAndLink(target.get()), 1);
  EXPECT_EQ(m_Fake.talked.size(), 1u);
  EXPECT_EQ(lead->GetDir(), 2);
  EXPECT_EQ(target->GetDir(), 6);
  m_Fake.nRouteAnswer = -1;
  auto other = MakeWalker(31, 300, 300);
  EXPECT_EQ(lead->WalkToManAndLink(other.get()), 0);
  EXPECT_EQ(other->TestStatusFlag(kManStatusLinkedTarget), 0u);
  EXPECT_EQ(target->TestStatusFlag(kManStatusLinkedTarget), 0u) << "the earlier approach ended";
  EXPECT_EQ(lead->TestStatusFlag(kManStatusApproach), 0u);
}

// Only the walking flag is set here, without a route, so the change to action kind 0 comes from
// MarkLinked alone.
TEST_F(ManLinkTest, ALinkedWalkingManStopsToStand) {
  auto target = MakeWalker(30, 300, 100);
  target->SetManAction(0, 1);
  target->AddStatusFlag(kManStatusWalking);
  ManClass::MarkLinked(target.get());
  EXPECT_EQ(target->m_ActionKind, 0);
  EXPECT_NE(target->TestStatusFlag(kManStatusLinkedTarget), 0u);
}

// ---- Ride areas ----

TEST_F(ManLinkTest, ARiderChangesFormOnSpecialGroundAndBackOnPlainGround) {
  PutRiders();
  auto lead = MakeLead(100, 100);
  // Index 0 stands for pet 23 in the fake and index 1 for pet 25. With the ride state starting at
  // -1, pet 23 is what lets kind 3 ground open form 0, whose image is 2.
  m_Fake.nPetsInTeam[0] = 1;
  m_Fake.ground = [](int x, int) { return x >= 200 ? 3 : 2; };
  EXPECT_EQ(lead->CheckRideArea(150, 100), 0) << "plain ground without a ride";
  EXPECT_EQ(lead->CheckRideArea(200, 100), 1) << "the first step changes the form";
  EXPECT_EQ(lead->GetManInfo()->NowImageID, 2);
  EXPECT_EQ(lead->GetManInfo()->SavedImageID, 1);
  EXPECT_EQ(m_Field.nPetState, 0);
  EXPECT_EQ(lead->m_ActionKind, 0);
  EXPECT_EQ(lead->CheckRideArea(210, 100), 0) << "then the ride goes on";
  EXPECT_EQ(lead->CheckRideArea(150, 100), 2) << "plain ground ends it";
  EXPECT_EQ(lead->GetManInfo()->NowImageID, 1);
  EXPECT_EQ(m_Field.nPetState, -1);
  // Exactly two entries show that the step to x 210 did not set the state again: one set on
  // entering the special ground, one clear on leaving it.
  EXPECT_EQ(m_Fake.petStates, (std::vector<int>{0, -1}));
}

TEST_F(ManLinkTest, SpecialGroundOpensByRideStateCompanionAndRider) {
  struct Case {
    const char* what;
    int riderA, ground, petState, pet23, pet25;
    int result, image, newState;
  };
  // Result 1 covers both a refused step and a step spent on changing form, so the image and new
  // state columns tell them apart. Kind 4 with pet 25 gives 1, image 3 and state 1, whereas kind 4
  // with only pet 23 also gives 1 but keeps image 1 and state -1.
  const Case cases[] = {
      {"kind 3 open in state 0", 1, 3, 0, 0, 0, 0, 1, 0},
      {"kind 3 open in state 3", 1, 3, 3, 0, 0, 0, 1, 3},
      {"kind 3 closed in state 1 without pet 23", 1, 3, 1, 0, 1, 1, 1, 1},
      {"kind 4 open in state 1", 1, 4, 1, 0, 0, 0, 1, 1},
      {"kind 4 with pet 25: form 1", 1, 4, -1, 0, 1, 1, 3, 1},
      {"kind 4 with only pet 23", 1, 4, -1, 1, 0, 1, 1, -1},
      {"no rider is refused", 5, 3, -1, 1, 1, 1, 1, -1},
      {"unwalkable", 1, 0, 0, 1, 1, 1, 1, 0},
      {"outside the map", 1, 1, 0, 1, 1, 1, 1, 0},
  };
  for (const Case& c : cases) {
    PutRiders(c.riderA);
    auto lead = MakeLead(100, 100);
    m_Field.nPetState = c.petState;
    m_Fake.nPetsInTeam[0] = c.pet23;
    m_Fake.nPetsInTeam[1] = c.pet25;
    const int g = c.ground;
    m_Fake.ground = [g](int, int) { return g; };
    EXPECT_EQ(lead->CheckRideArea(120, 100), c.result) << c.what;
    EXPECT_EQ(lead->GetManInfo()->NowImageID, c.image) << c.what;
    EXPECT_EQ(m_Field.nPetState, c.newState) << c.what;
    // The lead is destroyed at the end of each pass, so its raw pointer must leave the list before
    // the next pass can look through it.
    m_Fake.men.clear();
  }
}

TEST_F(ManLinkTest, OtherMenWalkOnEveryWalkableGroundAndNoRoleOrNoMapRefuses) {
  auto lead = MakeLead(100, 100);
  auto man = MakeWalker(30, 300, 300);
  // Kinds 0 and 1 refuse everyone, and kinds 3 and 4, which ask a ride of the controlled role, are
  // open to other men just like plain kind 2.
  for (int g = 0; g <= 4; ++g) {
    m_Fake.ground = [g](int, int) { return g; };
    EXPECT_EQ(man->CheckRideArea(310, 300), g >= 2 ? 0 : 1) << g;
  }
  // The loop ends on kind 4, so plain ground is put back to keep the ground from being the cause
  // of the refusals below.
  m_Fake.ground = [](int, int) { return 2; };
  m_Fake.nMapStarted = 0;
  EXPECT_EQ(lead->CheckRideArea(110, 100), 1) << "the map has not started";
  m_Field.nControlRole = 0;
  EXPECT_EQ(man->CheckRideArea(310, 300), 1) << "no controlled role";
}

// Form 4 lies past the last form and gives image 0, as does a controlled role that is not a rider.
// Pet 23 serves forms 0 and 3, the same two states in which kind 3 ground is open.
TEST_F(ManLinkTest, RideImagesAndCompanionsByForm) {
  PutRiders();
  m_Field.nControlRole = 1;
  EXPECT_EQ(GetRideImage(0), 2);
  EXPECT_EQ(GetRideImage(1), 3);
  EXPECT_EQ(GetRideImage(4), 0);
  m_Field.nControlRole = 2;
  EXPECT_EQ(GetRideImage(0), 0);
  m_Fake.nPetsInTeam[0] = 1;
  EXPECT_EQ(HasRideCompanion(0), 1);
  EXPECT_EQ(HasRideCompanion(3), 1);
  EXPECT_EQ(HasRideCompanion(1), 0);
  EXPECT_EQ(HasRideCompanion(2), 0);
}

// ---- Map objects ----

TEST_F(ManLinkTest, AnObjectActionShowsEachFrameOfItsSequenceThenHides) {
  auto obj = MakeWalker(60, 200, 200, kManStateScheduled, 5001);
  obj->AttachObject(4);
  EXPECT_TRUE(obj->IsState(kManStateObject));
  ASSERT_EQ(obj->SetObjectAction(5001, 26), 1);  // three frames, 100 ms each
  std::vector<int> frames{obj->GetFrameNumber()};
  EXPECT_EQ(obj->StepObjectAction(), 1);
  EXPECT_EQ(obj->GetFrameNumber(), 1) << "the frame time has not passed";
  // The passes end at 100, 200 and 300 ms: the first two show frames 2 and 3, and the third runs
  // past the sequence, returns 0 and hides the object. That last pass adds no frame to the list.
  for (int i = 0; i < 3; ++i) {
    Advance(100);
    const int r = obj->StepObjectAction();
    if (r) frames.push_back(obj->GetFrameNumber());
    EXPECT_EQ(r, i < 2 ? 1 : 0) << i;
  }
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 3}));
  EXPECT_NE(obj->TestStatusFlag(kManStatusHidden), 0u);
}

// The walker record has 26 actions numbered from 1, so 0 and 27 are the nearest invalid numbers on
// either side. Direction 1 after the placed call comes from the record of action 26.
TEST_F(ManLinkTest, ObjectActionsCheckTheirNumberAndRestartWhereThePlaceGaveThem) {
  auto obj = MakeWalker(60, 200, 200, kManStateScheduled, 5001);
  obj->AttachObject(4);
  EXPECT_EQ(obj->SetObjectAction(5001, 0), 0);
  EXPECT_EQ(obj->SetObjectAction(5001, 27), 0);
  obj->m_EndAction = 4;
  ASSERT_EQ(obj->SetObjectActionAt(5001, 320, 240, 26), 1);
  EXPECT_EQ(obj->m_PosX, 320);
  EXPECT_EQ(obj->m_EndAction, 4) << "kept at a place";
  EXPECT_EQ(obj->GetDir(), 1);
  Advance(100);
  obj->StepObjectAction();
  Advance(100);
  obj->StepObjectAction();
  ASSERT_EQ(obj->GetFrameNumber(), 3);
  obj->AddStatusFlag(kManStatusHidden);
  EXPECT_EQ(obj->RestartObjectAction(), 1);
  EXPECT_EQ(obj->GetFrameNumber(), 1);
  // The full mask compares the whole status word, so a restart must clear the hidden flag and
  // leave nothing but the clock request.
  EXPECT_EQ(obj->TestStatusFlag(0xFFFFFFFF), kManStatusRestartClock);
  ASSERT_EQ(obj->SetObjectAction(5001, 25), 1);
  EXPECT_EQ(obj->m_EndAction, 0);
  EXPECT_EQ(obj->m_StartAction, 26) << "only a place sets the start action";
}

// ---- Hand-over ----

TEST_F(ManLinkTest, ACopyTakesTheRouteAndImageAndNeitherManMovesTheOthersRoute) {
  auto source = MakeWalker(30, 100, 100);
  m_Fake.route = {{3, 0}};
  ASSERT_EQ(source->WalkTo(112, 100, nullptr), 1);
  auto copy = std::make_unique<ManClass>(FakeMap(), FakeScene());
  copy->CopyManFrom(source.get(), 1);
  EXPECT_EQ(copy->GetManID(), 30);
  EXPECT_EQ(copy->m_PosX, 100);
  EXPECT_NE(copy->m_pRoute, nullptr);
  EXPECT_EQ(source->m_pRoute, nullptr);
  EXPECT_EQ(source->m_RouteCount, 0);
  EXPECT_NE(source->TestStatusFlag(kManStatusHidden), 0u);
  EXPECT_EQ(source->m_pImageRecord, nullptr);
  ASSERT_NE(copy->m_pImageRecord, nullptr);
  EXPECT_EQ(copy->WalkStep(), 1);
  EXPECT_EQ(copy->m_PosX, 104);
  EXPECT_EQ(source->m_PosX, 100);
  // A new walk of the source gets a route of its own.
  m_Fake.route = {{1, 4}};
  source->SetPosition(50, 50);
  ASSERT_EQ(source->WalkTo(40, 50, nullptr), 1);
  EXPECT_NE(source->m_pRoute, copy->m_pRoute);
  EXPECT_EQ(copy->m_pRoute[0].nDir, 0);
  EXPECT_EQ(copy->m_RouteCount, 1);
}

TEST_F(ManLinkTest, TakingOverAScheduleMovesPlaceRouteAndScheduleButKeepsTheImage) {
  auto source = MakeWalker(30, 0, 0);
  source->m_CommandContext = 12;
  source->AttachSchedule(MakeSchedule(0, {SchedStep(150, 160, 0), SchedStep(300, 160, 0)}), 2);
  m_Fake.route = {{5, 0}};
  ASSERT_EQ(source->NextScheduleStep(), 1);  // walking to step 2
  auto heir = MakeWalker(31, 0, 0, kManStateScheduled, 2);
  heir->AddStatusFlag(kManStatusHidden);
  heir->TakeOverSchedule(source.get());
  // The source was made at (0, 0) but stands at the first schedule step, x 150, because no walk
  // step has been taken towards x 300. The heir takes that place in the middle of the walk.
  EXPECT_EQ(heir->m_PosX, 150);
  EXPECT_EQ(heir->m_CommandContext, 12);
  EXPECT_EQ(heir->m_pSchedule, source->m_pSchedule);
  EXPECT_EQ(heir->m_ScheduleStep, 2);
  EXPECT_EQ(heir->TestStatusFlag(kManStatusHidden), 0u);
  EXPECT_NE(heir->TestStatusFlag(kManStatusNextStep | kManStatusWalking), 0u);
  // Unlike CopyManFrom, this hand-over leaves the heir's own image 2 in use, although the source
  // is a walker of image 1.
  EXPECT_EQ(heir->GetManInfo()->NowImageID, 2);
  EXPECT_NE(heir->m_pRoute, nullptr);
  EXPECT_EQ(source->m_pRoute, nullptr);
  EXPECT_NE(source->TestStatusFlag(kManStatusHidden), 0u);
}

}  // namespace
}  // namespace wq7::test
