// The battle camera on the sample stage: cameras from the camera list, blends, the shown-camera
// sequences, commands and quakes dropped while a sequence runs, quakes, and the persisted
// blocks that outlive a battle.
#include <gtest/gtest.h>

#include "engine/core/ks_kind_handles.h"
#include "tests/game/battle/combat_stage_fixture.h"

#ifdef WQ7_SAMPLEDATA_EXE
namespace wq7::test {
namespace {

// SetCameraMove hands over a command and the Update calls carry it out, changing the nKind of the
// stored command from stage to stage; 0 means that no sequence is running. The tests follow a
// sequence by reading nKind between updates.
class CombatCameraControlTest : public CombatStageFixture {
 protected:
  // The camera control is fetched after StartStage and is only borrowed from m_pControl, so m_pCam
  // must not be used once the battle has ended.
  void SetUp() override {
    CombatStageFixture::SetUp();
    StartStage();
    m_pCam = m_pControl->GetCameraControl();
  }
  // Updates until the sequence ends (or the limit); the number of updates.
  int RunSequence(int nLimit) {
    int n = 0;
    while (m_pCam->GetMoveCommand()->nKind != 0 && n < nLimit) m_pCam->Update(1.05f), ++n;
    // A result equal to nLimit can also mean that the sequence was still running; the limit keeps
    // a stuck one from hanging the test.
    return n;
  }
  // The fields not set here keep the defaults of CameraMoveCommand, and a test that needs more
  // fills them in on the returned copy.
  CameraMoveCommand Move(int nStep, int nTarget = 0, float fFrames = 16.0f) {
    CameraMoveCommand c;
    c.nKind = nStep;
    c.nCameraID = nTarget;
    c.fDuration = fFrames;
    return c;
  }
  CombatCameraControl* m_pCam = nullptr;
};

TEST_F(CombatCameraControlTest, CamerasComeFromTheCameraList) {
  EXPECT_STREQ(m_pCam->GetCamera(1)->GetName(), "Camera\\Combat\\Cam01.bwm");
  EXPECT_EQ(m_pCam->GetCamera(3), nullptr);  // entry 3 names no file
  EXPECT_EQ(m_pCam->GetCamera(11), nullptr);
  EXPECT_EQ(m_pCam->GetCameraID(), 1);
  EXPECT_EQ(m_pCam->GetNowCamera(), m_pCam->GetCamera(1));
  EXPECT_EQ(m_pCam->FindCameraByName("Camera\\Combat\\Cam01.bwm"), 1);
  EXPECT_EQ(m_pCam->SetCamera(12, nullptr, 1, 1), 0);
  EXPECT_TRUE(m_pCam->GetCamera(1)->HasMotion());
}

TEST_F(CombatCameraControlTest, ABlendToTheCurrentCameraEndsAtOnce) {
  // Kind 16 starts a blend. Its target is already the current camera, so one Update goes straight
  // to 0 without the running stage 17.
  m_pCam->SetCameraMove(Move(16, 1));
  m_pCam->Update(1.05f);
  EXPECT_EQ(m_pCam->GetMoveCommand()->nKind, 0);
  EXPECT_EQ(m_pCam->GetCameraID(), 1);
}

TEST_F(CombatCameraControlTest, CommandsAndQuakesDuringABlendAreDropped) {
  ASSERT_NE(m_pCam->GetCamera(2), nullptr);
  m_pCam->SetCameraMove(Move(16, 2));
  m_pCam->Update(1.05f);
  ASSERT_EQ(m_pCam->GetMoveCommand()->nKind, 17);
  m_pCam->SetCameraMove(Move(13));
  EXPECT_EQ(m_pCam->GetMoveCommand()->nKind, 17);
  // 0 is the answer for a refused quake. Real ids start at 1, so a caller can pass the 0 on to
  // StopQuake without harm.
  EXPECT_EQ(m_pCam->StartQuake(1), 0);
  m_pCam->StopQuake(0);  // the caller's id 0: ignored
  // The Update that turned 16 into 17 ran before RunSequence and is not part of this count.
  EXPECT_EQ(RunSequence(40), 17);  // 16 blend steps, the end step
  EXPECT_EQ(m_pCam->GetCameraID(), 2);
  // Without an argument GetCameraID gives the number in the camera list; with a list number it
  // gives the engine's id of that camera, which is what the renderer must be showing.
  EXPECT_EQ(m_pControl->GetKestrel3D()->GetCameraID(), m_pCam->GetCameraID(2));
}

TEST_F(CombatCameraControlTest, AKindOneQuakeStopsItselfAfterSixStepsAKindTwoRunsUntilStopped) {
  const int id = m_pCam->StartQuake(1);
  ASSERT_EQ(id, 1);
  for (int i = 0; i < 5; ++i) m_pCam->Update(1.05f);
  EXPECT_EQ(m_pCam->GetActiveQuakes(), 1);
  m_pCam->Update(1.05f);
  EXPECT_EQ(m_pCam->GetActiveQuakes(), 0);

  const int id2 = m_pCam->StartQuake(2);
  ASSERT_EQ(id2, 1);  // the freed entry again
  // Twenty updates are well past the six after which a kind 1 quake has stopped.
  for (int i = 0; i < 20; ++i) m_pCam->Update(1.05f);
  EXPECT_EQ(m_pCam->GetActiveQuakes(), 1);
  m_pCam->StopQuake(id2);
  EXPECT_EQ(m_pCam->GetActiveQuakes(), 0);
}

// The first Update turns 13 into 14 and shows camera 2. Stage 14 lasts until the camera's motion
// holds, and stage 15 then waits 1000 ms before the kind returns to 0.
TEST_F(CombatCameraControlTest, Step13ShowsCamera2UntilItHoldsThenWaitsASecond) {
  m_pCam->SetCameraMove(Move(13));
  m_pCam->Update(1.05f);
  EXPECT_EQ(m_pCam->GetCameraID(), 2);
  int n = 0;
  while (m_pCam->GetMoveCommand()->nKind == 14 && n < 60) m_pCam->Update(1.05f), ++n;
  EXPECT_GT(n, 20);  // the camera's 31-frame motion plays first
  ASSERT_EQ(m_pCam->GetMoveCommand()->nKind, 15);
  EXPECT_TRUE(m_pCam->GetCameraFlags(2) & kCombatCameraHolds);
  // The wait is measured on the clock, not in updates: after 999 ms an Update changes nothing, and
  // one more millisecond lets the next one finish.
  AdvanceTestClock(999);
  m_pCam->Update(1.05f);
  EXPECT_EQ(m_pCam->GetMoveCommand()->nKind, 15);
  AdvanceTestClock(1);
  m_pCam->Update(1.05f);
  EXPECT_EQ(m_pCam->GetMoveCommand()->nKind, 0);
}

TEST_F(CombatCameraControlTest, ChosenCameraNineGlidesToTheVector) {
  CameraMoveCommand c = Move(1);
  c.nMode = 2;  // camera 9
  c.fTarget[0] = 100, c.fTarget[1] = -900, c.fTarget[2] = 500;
  m_pCam->SetCameraMove(c);
  RunSequence(200);
  EXPECT_EQ(m_pCam->GetCameraID(), 9);
  CVector3 at;
  m_pCam->GetPosition(9, &at);
  // Its motion stays at the origin: the command's vector places it.
  EXPECT_NEAR(at.x, 100.0f, 0.01f);
  EXPECT_NEAR(at.y, -900.0f, 0.01f);
  EXPECT_NEAR(at.z, 500.0f, 0.01f);
}

TEST_F(CombatCameraControlTest, PersistedBlocksSurviveIntoTheNextBattle) {
  CombatCamera* c = m_pCam->GetCamera(1);
  // The id is read before EndCombat, while the camera is still there. It is the key to the
  // persisted block: the new camera has another name but the same id, and finds the old values.
  const KsID id = c->GetCameraID();
  c->GetPersist()->nSwingDirection = 4;
  c->GetPersist()->nSwingPosition = 1;
  m_pControl->EndCombat();
  CombatCamera again("again", id);
  EXPECT_EQ(again.GetPersist()->nSwingDirection, 4);
  EXPECT_EQ(again.GetPersist()->nSwingPosition, 1);
}

TEST(CombatCameraControl, LerpVectorRunsFromAToB) {
  const float a[3] = {1, 2, 3}, b[3] = {3, -2, 3};
  float out[3];
  // A quarter of the way: 1 + 0.25 x 2 = 1.5 and 2 - 0.25 x 4 = 1, while equal components stay as
  // they are.
  LerpVector(out, a, b, 0.25f);
  EXPECT_FLOAT_EQ(out[0], 1.5f);
  EXPECT_FLOAT_EQ(out[1], 1.0f);
  EXPECT_FLOAT_EQ(out[2], 3.0f);
}

}  // namespace
}  // namespace wq7::test
#endif
