// Object motions: track building and refusals, track evaluation (per-frame and keyed), blended
// plays, relative motions, the controller's advance and the sharing of records with clones.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/objects/ks_blend_tree.h"
#include "engine/objects/ks_motion.h"
#include "tests/engine/objects/scene_fixture.h"

namespace wq7::test {
namespace {

// Drives a motion on one parentless object in a fresh scene. CreateMotion sets the track slots,
// the frame count and a base offset, AddMotionTrack fills the slots, and PlayMotion writes the
// result into the object's local matrix. EvaluateMotion takes the same frames and weights but
// hands the result back in twelve floats. The tests read positions from elements 9 to 11 of such a
// matrix. The controller tests further down build on this fixture and let a blend tree action
// supply the length that bounds the time.
class MotionTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    m_pObject = Get(MakeScene()->CreateObject(0));
    ASSERT_NE(m_pObject, nullptr);
  }

  // Plays one frame with weight 1 and returns the local translation.
  std::vector<float> PlayAt(float frame) {
    const float weight = 1.0f;
    m_nPlayed = m_pObject->PlayMotion(1, &frame, &weight, 1.0f, nullptr);
    return Translation();
  }
  std::vector<float> Translation() const {
    const float* m = m_pObject->GetLocalMatrix();
    return {m[9], m[10], m[11]};
  }

  // Resolved from its ID in SetUp. The object belongs to the scene, so the pointer is dead once
  // m_Scenes is cleared.
  KsObject* m_pObject = nullptr;
  int m_nPlayed = 0;
};

using Vec3 = std::vector<float>;

void ExpectVec3Near(const Vec3& got, const Vec3& want) {
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], 1e-4f) << "component " << c;
}

// Slot -1 asks for the next free slot, and a number asks for exactly that slot. The result is the
// slot used, or -1 for a refusal.
TEST_F(MotionTest, TracksAreAddedIntoFreeSlotsOnly) {
  EXPECT_EQ(m_pObject->AddMotionTrack(-1, KS_TRACK_POSITION, 0, nullptr, nullptr), -1);  // no motion yet
  m_pObject->CreateMotion(3, 4, nullptr);
  struct Case {
    int slot;
    DWORD kind;
    int keyCount;
    const int* keys;
    int want;
  };
  const int keys[] = {0, 5};
  // The order of the rows matters, since they fill one motion of three slots. The refusals are a
  // taken slot, a key count without key frames, kinds 0 and 6, and a slot past the end. None of
  // them uses up a slot, so the displacement still gets slot 2, and the final row finds the motion
  // full.
  const Case cases[] = {
      {-1, KS_TRACK_POSITION, 0, nullptr, 0},  {-1, KS_TRACK_QUATERNION, 2, keys, 1},
      {1, KS_TRACK_SCALE, 0, nullptr, -1},     {-1, KS_TRACK_SCALE, 1, nullptr, -1},
      {-1, 0, 0, nullptr, -1},                 {-1, 6, 0, nullptr, -1},
      {5, KS_TRACK_SCALE, 0, nullptr, -1},     {-1, KS_TRACK_DISPLACEMENT, 0, nullptr, 2},
      {-1, KS_TRACK_SCALE, 0, nullptr, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(m_pObject->AddMotionTrack(c.slot, c.kind, c.keyCount, c.keys, nullptr), c.want) << c.slot << " " << c.kind;
  EXPECT_EQ(m_pObject->GetMotionTrack(1)->nFloatsPerKey, 4u);
  EXPECT_EQ(m_pObject->GetMotionTrack(1)->bKeyed, 1u);
  // A track without key frames reports zero keys although the motion has 4 frames; its key range
  // comes from the motion's frame count instead.
  EXPECT_EQ(m_pObject->GetMotionTrack(0)->nKeyCount, 0);

  // Removing the last slot's track lowers the slot count; that slot is then refused.
  m_pObject->RemoveMotionTrack(2, 1);
  EXPECT_EQ(m_pObject->GetMotionTrackCount(), 2);
  EXPECT_EQ(m_pObject->AddMotionTrack(2, KS_TRACK_SCALE, 0, nullptr, nullptr), -1);
  EXPECT_EQ(m_pObject->GetMotionTrack(2), nullptr);
}

// The upper limit for a key depends on the track: slot 0 has a key per frame, so keys 0 to 2 are
// valid, while slot 1 has two listed keys, so only 0 and 1 are. Getter and setter must agree on
// every row.
TEST_F(MotionTest, KeyAccessStaysInsideTheTrack) {
  m_pObject->CreateMotion(2, 3, nullptr);
  const int frames[] = {0, 10};
  m_pObject->AddMotionTrack(0, KS_TRACK_POSITION, 0, nullptr, nullptr);
  m_pObject->AddMotionTrack(1, KS_TRACK_QUATERNION, 2, frames, nullptr);
  const float v[4] = {1, 2, 3, 4};
  struct Case {
    int slot;
    int key;
    int ok;
  } cases[] = {{0, 2, 1}, {0, 3, 0}, {0, -1, 0}, {1, 1, 1}, {1, 2, 0}, {2, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(m_pObject->SetMotionKey(c.slot, c.key, 7, v), c.ok) << c.slot << "/" << c.key;
    EXPECT_EQ(m_pObject->GetMotionKey(c.slot, c.key, nullptr, nullptr, nullptr), c.ok) << c.slot << "/" << c.key;
  }
  int frame = 0, fpk = 0;
  float out[4] = {};
  // The accepted row for slot 1, key 1 moved that key from frame 10 to frame 7 and stored four
  // floats, which are read back here.
  ASSERT_EQ(m_pObject->GetMotionKey(1, 1, &frame, out, &fpk), 1);
  EXPECT_EQ(frame, 7);
  EXPECT_EQ(fpk, 4);
  EXPECT_FLOAT_EQ(out[3], 4.0f);
}

TEST_F(MotionTest, PerFrameTrackBlendsNeighbouringKeys) {
  const float keys[] = {0, 0, 0, 10, 0, 0, 20, 0, 0, 30, 0, 0};
  m_pObject->CreateMotion(1, 4, nullptr);
  m_pObject->AddMotionTrack(0, KS_TRACK_POSITION, 0, nullptr, keys);
  // Halfway between key 2 (20) and key 3 (30): 20 + 0.5 * 10 = 25. Frame 3 is the last one, so it
  // has no following key to blend with.
  ExpectVec3Near(PlayAt(2.5f), {25, 0, 0});
  ExpectVec3Near(PlayAt(3.0f), {30, 0, 0});
  EXPECT_FLOAT_EQ(m_pObject->GetMotionFrame(), 3.0f);

  // A frame beyond the end (with a valid one in the list) shows the last key; -1 the first.
  float out[12];
  const float w[] = {1.0f, 1.0f};
  const float beyond[] = {3.0f, 9.0f};
  // Both frames give 30 here, so equal weights still give 30. Frame 9 is accepted only because
  // frame 3 beside it is in range; the next test shows that such a frame alone plays nothing.
  ASSERT_EQ(m_pObject->EvaluateMotion(2, beyond, w, 1.0f, out), 1);
  EXPECT_NEAR(out[9], 30.0f, 1e-4f);
  const float before[] = {0.0f, -1.0f};
  ASSERT_EQ(m_pObject->EvaluateMotion(2, before, w, 1.0f, out), 1);
  EXPECT_NEAR(out[9], 0.0f, 1e-4f);
}

TEST_F(MotionTest, NothingPlaysOutsideTheFrameRange) {
  m_pObject->Translate(1, 2, 3, 0, 1);
  m_pObject->CreateMotion(1, 0, nullptr);
  m_pObject->AddMotionTrack(0, KS_TRACK_POSITION, 0, nullptr, nullptr);
  // With a frame count of 0 not even frame 0 is in range.
  PlayAt(0.0f);
  EXPECT_EQ(m_nPlayed, 0);

  m_pObject->SetMotionFrameCount(3);
  // The valid range is half open: with 3 frames, 3.0 itself is already refused.
  for (float f : {-1.0f, 3.0f, 100.0f}) {
    PlayAt(f);
    EXPECT_EQ(m_nPlayed, 0) << f;
  }
  // A refused play leaves both the earlier placement and the recorded frame as they were.
  ExpectVec3Near(Translation(), {1, 2, 3});
  EXPECT_FLOAT_EQ(m_pObject->GetMotionFrame(), 0.0f);
}

TEST_F(MotionTest, KeyedTrackFindsItsKeys) {
  const int frames[] = {0, 10, 20};
  const float values[] = {0, 0, 0, 100, 0, 0, 200, 0, 0};
  m_pObject->CreateMotion(1, 30, nullptr);
  m_pObject->AddMotionTrack(0, KS_TRACK_POSITION, 3, frames, values);
  struct Case {
    float frame;
    float x;
  } cases[] = {{10.0f, 100.0f}, {15.0f, 150.0f}, {25.0f, 200.0f}, {5.0f, 50.0f}};
  // Frame 15 lies halfway between the keys at 10 and 20, giving 150. Frame 25 is past the last key
  // but inside the 30 frames, so the last value holds. Going back to 5 afterwards checks that the
  // key search does not depend on frames rising from play to play.
  for (const Case& c : cases) EXPECT_NEAR(PlayAt(c.frame)[0], c.x, 1e-3f) << c.frame;

  float out[12];
  const float w[] = {1.0f, 1.0f};
  const float early[] = {1.0f, -5.0f};  // -5 shows the first key: blend of 10 and 0
  ASSERT_EQ(m_pObject->EvaluateMotion(2, early, w, 1.0f, out), 1);
  EXPECT_NEAR(out[9], 5.0f, 1e-3f);
}

TEST_F(MotionTest, RotationTracksTurnTheObject) {
  const int frames[] = {0, 10};
  // Each key is an angle in degrees followed by the axis.
  const float angles[] = {0, 0, 0, 1, 90, 0, 0, 1};  // about z
  m_pObject->CreateMotion(1, 20, nullptr);
  m_pObject->AddMotionTrack(0, KS_TRACK_AXIS_ANGLE, 2, frames, angles);
  PlayAt(10.0f);
  const float* m = m_pObject->GetLocalMatrix();
  // The absolute value accepts either sense of rotation.
  EXPECT_NEAR(std::fabs(m[1]), 1.0f, 1e-3f);  // the x axis now points along y
  EXPECT_NEAR(m[0], 0.0f, 1e-3f);
  // The pointer m is not fetched again: it refers to the object's live matrix, so the next check
  // sees the new play.
  PlayAt(0.0f);
  EXPECT_NEAR(m[0], 1.0f, 1e-5f);  // t = 0: key A exactly
}

// Each further frame is blended in by its weight over the total so far. For weights 3 and 1 the
// second frame counts 1 / (3 + 1), so x = 25; for 1 and 3 it counts 3 / 4, so x = 75. The weights
// need not add up to 1.
TEST_F(MotionTest, WeightsBlendByRunningTotal) {
  const float keys[] = {0, 0, 0, 100, 0, 0};
  m_pObject->CreateMotion(1, 2, nullptr);
  m_pObject->AddMotionTrack(0, KS_TRACK_POSITION, 0, nullptr, keys);
  const float frames[] = {0.0f, 1.0f};
  struct Case {
    float w0, w1, x;
  } cases[] = {{1, 1, 50}, {3, 1, 25}, {1, 3, 75}};
  for (const Case& c : cases) {
    const float w[] = {c.w0, c.w1};
    ASSERT_EQ(m_pObject->PlayMotion(2, frames, w, 1.0f, nullptr), 1);
    EXPECT_NEAR(Translation()[0], c.x, 1e-3f) << c.w0 << "," << c.w1;
  }
}

TEST_F(MotionTest, AbsoluteAndRelativePlacement) {
  const float step[] = {1, 0, 0, 1, 0, 0};
  const float base[] = {0, 5, 0};
  // A position track first: placed absolutely, the same on every play.
  m_pObject->CreateMotion(2, 2, base);
  m_pObject->AddMotionTrack(0, KS_TRACK_POSITION, 0, nullptr, step);
  m_pObject->AddMotionTrack(1, KS_TRACK_DISPLACEMENT, 0, nullptr, step);
  PlayAt(0.0f);
  // The track steps and the base add up: 1 + 1 in x and 5 in y.
  ExpectVec3Near(PlayAt(0.0f), {2, 5, 0});

  // A displacement ahead of the position track: each play adds on, scaled.
  m_pObject->CreateMotion(2, 2, base);
  m_pObject->AddMotionTrack(0, KS_TRACK_DISPLACEMENT, 0, nullptr, step);
  m_pObject->AddMotionTrack(1, KS_TRACK_POSITION, 0, nullptr, step);
  // Puts the object back at the origin. Otherwise the relative plays would start from {2, 5, 0},
  // left by the absolute motion above.
  m_pObject->Translate(0, 0, 0, 0, 1);
  PlayAt(0.0f);
  ExpectVec3Near(PlayAt(0.0f), {4, 10, 0});
  const float frame = 0.0f, weight = 1.0f, scale[] = {1.0f, 0.0f, 2.0f};
  // One unscaled step is {2, 5, 0}. The overall scale 2 and the axis scales {1, 0, 2} make it {4,
  // 0, 0}, which is added to {4, 10, 0}.
  m_pObject->PlayMotion(1, &frame, &weight, 2.0f, scale);
  ExpectVec3Near(Translation(), {8, 10, 0});
}

TEST_F(MotionTest, FrameCountResizeKeepsKeys) {
  const float keys[] = {1, 1, 1, 2, 2, 2};
  m_pObject->CreateMotion(1, 2, nullptr);
  m_pObject->AddMotionTrack(0, KS_TRACK_SCALE, 0, nullptr, keys);
  m_pObject->SetMotionFrameCount(4);
  float values[3] = {};
  ASSERT_EQ(m_pObject->GetMotionKey(0, 3, nullptr, values, nullptr), 1);
  // Frames gained by growing hold zeros, even in a scale track.
  EXPECT_FLOAT_EQ(values[0], 0.0f);
  ASSERT_EQ(m_pObject->GetMotionKey(0, 1, nullptr, values, nullptr), 1);
  EXPECT_FLOAT_EQ(values[0], 2.0f);
  m_pObject->SetMotionFrameCount(1);
  EXPECT_EQ(m_pObject->GetMotionKey(0, 1, nullptr, values, nullptr), 0);
}

class MotionControllerTest : public MotionTest {
 protected:
  void SetUp() override {
    MotionTest::SetUp();
    m_TreeID = m_World.CreateBlendTree();
    KsBlendTree* tree = KsGetBlendTree(m_TreeID);
    m_pAction = KsGetActionNode(tree->CreatePoseAction(tree->SetPose(-1, 0, 30, -1)));
    const float step[] = {0, 0, 1};
    // 31 frames cover the pose's range 0 to 30 with its end included.
    m_pObject->CreateMotion(1, 31, nullptr);
    // One key at frame 0 gives the same step at any frame, so z grows by 1 per play and counts the
    // plays.
    m_pObject->AddMotionTrack(0, KS_TRACK_DISPLACEMENT, 1, &m_nZero, step);
    m_pObject->SetMotionBlendTree(tree);
    m_pObject->SetMotionController(KsCreateMotionController());
    m_pController = m_pObject->GetMotionController();
    m_pController->pAction = m_pAction;
  }
  void TearDown() override {
    m_Scenes.clear();  // the objects let the tree go first
    // After the test that releases the tree, this ID no longer resolves to anything.
    m_World.DeleteBlendTree(m_TreeID);
    MotionTest::TearDown();
  }
  // Sets the time and raises the pending flag, then advances by 1. Mode 2 loops and mode 1 ends at
  // the length.
  float Advance(float time, int mode) {
    m_pController->fTime = time;
    m_pController->bAdvancePending = 1;
    return m_pObject->AdvanceMotionController(1.0f, mode, nullptr);
  }

  int m_nZero = 0;
  KsID m_TreeID = 0;
  KsActionNode* m_pAction = nullptr;
  KsMotionController* m_pController = nullptr;
};

TEST_F(MotionControllerTest, LoopWrapsAndOnceEnds) {
  // The pose is 30 long, so 29.5 + 1 = 30.5 wraps to 0.5 when looping; played once, the same time
  // is past the end and gives -2.
  EXPECT_FLOAT_EQ(Advance(29.5f, 2), 0.5f);
  EXPECT_FLOAT_EQ(Advance(29.5f, 1), -2.0f);
  const Vec3 before = Translation();
  // Ended: the next advance returns -2 without playing.
  m_pController->bAdvancePending = 1;
  EXPECT_FLOAT_EQ(m_pObject->AdvanceMotionController(1.0f, 1, nullptr), -2.0f);
  ExpectVec3Near(Translation(), before);
  // Wrapping works below zero too: -3.5 + 1 = -2.5, and adding 30 gives 27.5.
  EXPECT_FLOAT_EQ(Advance(-3.5f, 2), 27.5f);
}

TEST_F(MotionControllerTest, TimeMovesOncePerPendingFlag) {
  EXPECT_FLOAT_EQ(Advance(3.0f, 2), 4.0f);
  // Without the flag the time stays, but the object still plays (the step moves it).
  EXPECT_FLOAT_EQ(m_pObject->AdvanceMotionController(1.0f, 2, nullptr), 4.0f);
  // The first advance used up the flag, so several calls between two raises move the time just
  // once.
  EXPECT_EQ(m_pController->bAdvancePending, 0u);
  ExpectVec3Near(Translation(), {0, 0, 2});
}

TEST_F(MotionControllerTest, RefusedWithoutActionOrLength) {
  m_pController->pAction = nullptr;
  EXPECT_FLOAT_EQ(Advance(1.0f, 2), -1.0f);
  KsBlendTree* tree = KsGetBlendTree(m_TreeID);
  m_pController->pAction = KsGetActionNode(tree->CreatePoseAction(99));  // no such pose: length 0
  EXPECT_FLOAT_EQ(Advance(1.0f, 2), -1.0f);
}

// A clone adds a user to the motion record and to the tree, but gets a controller of its own, so
// its time can run separately.
TEST_F(MotionControllerTest, CloneSharesRecordAndTreeButNotTheController) {
  KsObject* copy = Get(m_pObject->Clone(0));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetMotion(), m_pObject->GetMotion());
  EXPECT_EQ(m_pObject->GetMotion()->nUsers, 2);
  EXPECT_EQ(KsGetBlendTree(m_TreeID)->GetUsers(), 2);
  ASSERT_NE(copy->GetMotionController(), nullptr);
  EXPECT_NE(copy->GetMotionController(), m_pController);

  // The copy goes; the original's record and tree stay.
  copy->GetScenePointer()->DeleteObject(KsGetObjectID(copy), 0);
  EXPECT_EQ(m_pObject->GetMotion()->nUsers, 1);
  EXPECT_EQ(KsGetBlendTree(m_TreeID)->GetUsers(), 1);
  EXPECT_NE(m_pObject->GetMotionTrack(0), nullptr);
}

// Creating the tree in the world does not count as a use. The object is its one user, so its
// release drops the count to zero and the ID stops resolving, while the motion record stays.
TEST_F(MotionControllerTest, LastHolderReleasingTheTreeDeletesIt) {
  m_pObject->ReleaseMotionBlendTree();
  EXPECT_EQ(KsGetBlendTree(m_TreeID), nullptr);
  EXPECT_EQ(m_pObject->GetMotionBlendTree(), nullptr);
  EXPECT_NE(m_pObject->GetMotion(), nullptr);
}

}  // namespace
}  // namespace wq7::test
