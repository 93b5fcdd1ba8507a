// Blend trees: the pose table, action-node evaluation and lengths, local time, the registries
// and the world's ownership of trees.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engine/core/ks_world.h"
#include "engine/objects/ks_blend_tree.h"
#include "tests/engine/core/heap_fixture.h"

namespace wq7::test {
namespace {

// Checks blend trees against frames, weights and lengths worked out by hand. The fixture creates
// one tree in its own world; PoseNode stores a pose and wraps it in an action node, and Sequence
// joins two such nodes. Samples flattens one evaluation into frame and weight pairs, which
// ExpectSamples compares in order. Trees and nodes are reached through global ID tables, so the
// tests on ownership and table growth ask by ID and count on the fixture's tree being the first
// one registered.
struct BlendSample {
  float frame;
  float weight;
};

class BlendTreeTest : public SmallHeapsTest {
 protected:
  void SetUp() override {
    SmallHeapsTest::SetUp();
    m_TreeID = m_World.CreateBlendTree();
    m_pTree = KsGetBlendTree(m_TreeID);
    ASSERT_NE(m_pTree, nullptr);
  }
  void TearDown() override {
    // Some tests have already deleted the tree, so it is named by ID here and not through m_pTree,
    // which would then dangle.
    m_World.DeleteBlendTree(m_TreeID);
    SmallHeapsTest::TearDown();
  }

  KsActionNode* Node(KsID id) { return KsGetActionNode(id); }
  KsActionNode* PoseNode(int start, int end, int cut = -1) {
    // Index -1 lets the tree choose the slot, and the index it returns goes straight into the
    // node. A cut of -1 is replaced by the pose's end.
    return Node(m_pTree->CreatePoseAction(m_pTree->SetPose(-1, start, end, cut)));
  }
  // A sequence of two 30-frame poses (A 100..130, B 200..230) with the given cross-fade.
  KsActionNode* Sequence(int n) {
    // New poses and nodes are made on each call, so several sequences in one test share nothing. A
    // positive n overlaps the two poses, 0 joins them end to end, and a negative n puts a
    // transition of that many frames between them.
    KsActionNode* a = PoseNode(100, 130);
    KsActionNode* b = PoseNode(200, 230);
    return Node(m_pTree->CreateSequenceAction(KsGetActionNodeID(a), KsGetActionNodeID(b), n));
  }
  static std::vector<BlendSample> Samples(const KsActionNode* node, float t) {
    float frames[KS_MAX_ACTION_SAMPLES];
    float weights[KS_MAX_ACTION_SAMPLES];
    const int count = node->Evaluate(t, frames, weights);
    std::vector<BlendSample> out;
    // A lone sample from a node of kind 1 is given weight 1 instead of the array entry, which is
    // not initialised here.
    for (int i = 0; i < count; ++i) out.push_back({frames[i], count > 1 || node->GetKind() != 1 ? weights[i] : 1.0f});
    return out;
  }

  KsWorld m_World;
  KsID m_TreeID = 0;
  KsBlendTree* m_pTree = nullptr;
};

void ExpectSamples(const std::vector<BlendSample>& got, const std::vector<BlendSample>& want) {
  // A wrong count leaves this helper at once, so the loop never reads past the shorter list.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_FLOAT_EQ(got[i].frame, want[i].frame) << "sample " << i;
    EXPECT_FLOAT_EQ(got[i].weight, want[i].weight) << "sample " << i;
  }
}

TEST_F(BlendTreeTest, PoseTableRules) {
  // End below start and a negative cut are mended.
  EXPECT_EQ(m_pTree->SetPose(-1, 10, 5, -1), 0);
  const KsPose* pose = m_pTree->GetPose(0);
  ASSERT_NE(pose, nullptr);
  EXPECT_EQ(pose->nStart, 10);
  EXPECT_EQ(pose->nEnd, 11);
  EXPECT_EQ(pose->nLength, 1);
  EXPECT_EQ(pose->nCut, 11);
  EXPECT_EQ(m_pTree->GetPoseCapacity(), 16);

  // An explicit index past the capacity makes it index + 4; the gap stays undefined.
  EXPECT_EQ(m_pTree->SetPose(20, 0, 8, 4), 20);
  EXPECT_EQ(m_pTree->GetPoseCapacity(), 24);
  // The count is the highest index used plus one, holes included. GetPose gives null for a hole,
  // for an index at or past the count, and for a negative one.
  EXPECT_EQ(m_pTree->GetPoseCount(), 21);
  EXPECT_EQ(m_pTree->GetPose(19), nullptr);
  EXPECT_EQ(m_pTree->GetPose(21), nullptr);
  EXPECT_EQ(m_pTree->GetPose(-1), nullptr);

  // -1 fills the first hole below the count.
  EXPECT_EQ(m_pTree->SetPose(-1, 1, 2, 2), 1);

  // The range changes, the cut stays; the query reports all three.
  m_pTree->SetPoseRange(20, 5, 25);
  int start = 0, end = 0, cut = 0;
  EXPECT_EQ(m_pTree->QueryPose(20, &start, &end, &cut), 1);
  EXPECT_EQ(start, 5);
  EXPECT_EQ(end, 25);
  EXPECT_EQ(cut, 4);
  EXPECT_EQ(m_pTree->GetPose(20)->nLength, 20);
  EXPECT_EQ(m_pTree->QueryPose(2, &start, nullptr, nullptr), 0);
}

// A file's poses may hold any numbers: lengths are held to the int range, never wrapped.
TEST_F(BlendTreeTest, OutsizedPoseNumbersGiveLengthsInRange) {
  // The first range spans 64 - (INT_MIN + 64) = 2147483648 frames, one more than INT_MAX, and is
  // held there. In the last case the cut at 0 lies 10 frames after the start at -10, so clamping
  // shortens 20 to 10.
  struct Case {
    int start, end, cut;
    int length;      // of the pose
    int cutLength;   // of a node clamped at the cut
  } cases[] = {
      {INT_MIN + 64, 64, -1, INT_MAX, INT_MAX},
      {INT_MAX, 0, -1, 0, 0},  // end below start: one frame on, which the range cannot hold
      {INT_MIN + 64, 64, INT_MAX, INT_MAX, INT_MAX},
      {-10, 10, 0, 20, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << ".." << c.end << " cut " << c.cut);
    KsActionNode* node = PoseNode(c.start, c.end, c.cut);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetLength(), c.length);
    node->SetClampAtCut(1);
    EXPECT_EQ(node->GetLength(), c.cutLength);
  }
  // SetPoseRange does not mend an end below the start as SetPose does: the length turns negative
  // and is held at INT_MIN.
  m_pTree->SetPoseRange(0, INT_MAX, INT_MIN);
  EXPECT_EQ(m_pTree->GetPose(0)->nLength, INT_MIN);
  // Two of the longest poses in a row.
  const KsID a = KsGetActionNodeID(PoseNode(INT_MIN + 64, 64)), b = KsGetActionNodeID(PoseNode(INT_MIN + 64, 64));
  EXPECT_EQ(Node(m_pTree->CreateSequenceAction(a, b, 0))->GetLength(), INT_MAX);
}

TEST_F(BlendTreeTest, AppendedPosesGrowByEight) {
  // Fifteen poses fill indexes 0 to 14. The table grows while one slot is still free, so the
  // sixteenth pose already finds 24 slots.
  for (int i = 0; i < 15; ++i) m_pTree->SetPose(-1, i, i + 1, -1);
  EXPECT_EQ(m_pTree->GetPoseCapacity(), 16);
  m_pTree->SetPose(-1, 0, 1, -1);  // count + 1 reaches 16
  EXPECT_EQ(m_pTree->GetPoseCapacity(), 24);
  EXPECT_EQ(m_pTree->GetPoseCount(), 16);
}

TEST_F(BlendTreeTest, PoseNodeRunsWithinItsLength) {
  // The pose is 30 frames long, or 15 when clamped at the cut. Both ends count as running: time 30
  // gives frame 40 and still runs, while time 31 keeps frame 40 but reports 0.
  KsActionNode* node = PoseNode(10, 40, 25);
  struct Case {
    float t;
    int clamp;
    int running;
    float frame;
  } cases[] = {
      {-1.0f, 0, 0, 10.0f}, {0.0f, 0, 1, 10.0f}, {30.0f, 0, 1, 40.0f}, {31.0f, 0, 0, 40.0f},
      {15.0f, 1, 1, 25.0f}, {16.0f, 1, 0, 25.0f},
  };
  for (const Case& c : cases) {
    node->SetClampAtCut(c.clamp);
    // The odd starting value shows that the frame is written even when the node is not running.
    float frame = -99.0f;
    EXPECT_EQ(node->EvaluatePose(c.t, &frame), c.running) << c.t << " clamp " << c.clamp;
    EXPECT_FLOAT_EQ(frame, c.frame) << c.t << " clamp " << c.clamp;
    EXPECT_EQ(node->GetLength(), c.clamp ? 15 : 30);
  }

  // Without a valid pose: frame 0, never runs.
  KsActionNode* none = Node(m_pTree->CreatePoseAction(7));
  EXPECT_EQ(none->GetPoseIndex(), -1);
  float frame = -1.0f;
  EXPECT_EQ(none->EvaluatePose(3.0f, &frame), 0);
  EXPECT_FLOAT_EQ(frame, 0.0f);
  EXPECT_EQ(none->GetLength(), 0);
}

TEST_F(BlendTreeTest, SequenceCrossFadeAndTransition) {
  // With a fade of 10 the second pose starts at 30 - 10 = 20, so at time 25 it is at frame 205 and
  // halfway in. With -10 the first pose holds frame 130 and the second holds 200 from time 30 to
  // 40; at 32.5 the second has weight 2.5 / 10 = 0.25.
  KsActionNode* fade = Sequence(10);
  KsActionNode* plain = Sequence(0);
  KsActionNode* transition = Sequence(-10);
  struct Case {
    KsActionNode* node;
    float t;
    std::vector<BlendSample> want;
  } cases[] = {
      {fade, 10.0f, {{110.0f, 1.0f}}},
      {fade, 25.0f, {{125.0f, 0.5f}, {205.0f, 0.5f}}},
      {fade, 40.0f, {{220.0f, 1.0f}}},
      {fade, 51.0f, {}},
      {plain, 30.0f, {{130.0f, 1.0f}}},
      {plain, 35.0f, {{205.0f, 1.0f}}},
      {transition, 35.0f, {{130.0f, 0.5f}, {200.0f, 0.5f}}},
      {transition, 32.5f, {{130.0f, 0.75f}, {200.0f, 0.25f}}},
      {transition, 40.0f, {{200.0f, 1.0f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "fade " << c.node->GetCrossFade() << " t " << c.t);
    ExpectSamples(Samples(c.node, c.t), c.want);
  }
  EXPECT_EQ(fade->GetLength(), 50);
  EXPECT_EQ(plain->GetLength(), 60);
  EXPECT_EQ(transition->GetLength(), 70);
}

TEST_F(BlendTreeTest, SequenceWithOneInputPlaysItUnshifted) {
  KsActionNode* b = PoseNode(200, 230);
  // The first ID belongs to no node, so input A stays null. The fade of 10 then has no effect:
  // time 5 gives frame 205, and the length is that of the one pose.
  KsActionNode* onlyB = Node(m_pTree->CreateSequenceAction(0x09FFFFFF, KsGetActionNodeID(b), 10));
  EXPECT_EQ(onlyB->GetInputA(), nullptr);
  float frames[KS_MAX_ACTION_SAMPLES], weights[KS_MAX_ACTION_SAMPLES];
  ASSERT_EQ(onlyB->Evaluate(5.0f, frames, weights), 1);
  EXPECT_FLOAT_EQ(frames[0], 205.0f);
  EXPECT_EQ(onlyB->GetLength(), 30);
}

TEST_F(BlendTreeTest, ParallelHalvesWhileBothRun) {
  KsActionNode* a = PoseNode(0, 10);
  KsActionNode* b = PoseNode(50, 70);
  KsActionNode* both = Node(m_pTree->CreateParallelAction(KsGetActionNodeID(a), KsGetActionNodeID(b)));
  ExpectSamples(Samples(both, 5.0f), {{5.0f, 0.5f}, {55.0f, 0.5f}});
  // At time 15 the first pose is over and the second takes the full weight, although the node's
  // length is only 10. Evaluation is not cut off at that length.
  ExpectSamples(Samples(both, 15.0f), {{65.0f, 1.0f}});
  EXPECT_EQ(both->GetLength(), 10);
  EXPECT_FLOAT_EQ(both->GetLocalTime(b, 15.0f), 15.0f);
  EXPECT_FLOAT_EQ(both->GetLocalTime(a, 15.0f), -2.0f);
}

TEST_F(BlendTreeTest, InputsMustBePoseNodes) {
  KsActionNode* pose = PoseNode(0, 10);
  // A refused input returns 0 and leaves the slot null.
  EXPECT_EQ(pose->SetInputA(pose), 0);
  EXPECT_EQ(pose->SetInputB(pose), 0);
  EXPECT_EQ(pose->GetInputA(), nullptr);

  // A sequence used as an input gives no sample and no length.
  KsActionNode* inner = Sequence(0);
  KsActionNode* outer = Node(m_pTree->CreateParallelAction(KsGetActionNodeID(inner), KsGetActionNodeID(pose)));
  ExpectSamples(Samples(outer, 3.0f), {{3.0f, 1.0f}});
  EXPECT_EQ(outer->GetLength(), 0);
  EXPECT_EQ(inner->SetPose(1), 0);
  EXPECT_EQ(pose->SetPose(99), 1);  // stored unchecked
  EXPECT_EQ(pose->GetPoseIndex(), 99);
}

TEST_F(BlendTreeTest, LocalTime) {
  KsActionNode* fade = Sequence(10);
  KsActionNode* a = fade->GetInputA();
  KsActionNode* b = fade->GetInputB();
  // Negative results are codes: -1 when the asked node is not one of the inputs, -2 when it has
  // ended, -3 when it has not begun. In the faded sequence B begins at 20, so time 25 gives 5 and
  // time 15 gives -3. A pose of length 30 counts as ended at exactly 30 here, though EvaluatePose
  // still runs at its last frame.
  struct Case {
    const KsActionNode* node;
    const KsActionNode* asked;
    float t;
    float want;
  } cases[] = {
      {a, a, 0.0f, 0.0f},     {a, a, 30.0f, -2.0f},  {a, a, -0.5f, -3.0f}, {a, b, 5.0f, -1.0f},
      {fade, a, 12.0f, 12.0f}, {fade, b, 25.0f, 5.0f}, {fade, b, 15.0f, -3.0f}, {fade, fade, 1.0f, -1.0f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(c.node->GetLocalTime(c.asked, c.t), c.want) << c.t;
}

TEST_F(BlendTreeTest, ChangedPoseTakesEffectAtNextEvaluation) {
  KsActionNode* node = PoseNode(0, 10);
  // The node keeps only the pose's index, so it follows the new range. Time 35 would be past the
  // old length of 10, but now gives 100 + 35.
  m_pTree->SetPoseRange(node->GetPoseIndex(), 100, 140);
  float frame = 0.0f;
  EXPECT_EQ(node->EvaluatePose(35.0f, &frame), 1);
  EXPECT_FLOAT_EQ(frame, 135.0f);
}

TEST_F(BlendTreeTest, DeletingTheTreeUnregistersItsNodes) {
  const KsID nodeID = KsGetActionNodeID(PoseNode(0, 10));
  ASSERT_NE(KsGetActionNode(nodeID), nullptr);
  EXPECT_EQ(m_pTree->GetActions().GetCount(), 1);
  // m_pTree dangles from here on, so the checks go through IDs. The node table goes with its last
  // node, which holds only if no other tree has nodes.
  m_World.DeleteBlendTree(m_TreeID);
  EXPECT_EQ(KsGetBlendTree(m_TreeID), nullptr);
  EXPECT_EQ(KsGetActionNode(nodeID), nullptr);
  EXPECT_FALSE(g_ActionNodeIDTable.HasTable());
}

TEST_F(BlendTreeTest, AnotherWorldCannotDeleteTheTree) {
  KsWorld other;
  other.DeleteBlendTree(m_TreeID);
  EXPECT_EQ(KsGetBlendTree(m_TreeID), m_pTree);
}

TEST_F(BlendTreeTest, LastUserReleaseDeletesTheTree) {
  m_pTree->AddUser();
  m_pTree->AddUser();
  // The tree starts with no users and lives until a release brings the count back to zero. That
  // release returns 1, and m_pTree must not be used after it.
  EXPECT_EQ(m_pTree->ReleaseUser(), 0);
  EXPECT_EQ(m_pTree->ReleaseUser(), 1);
  EXPECT_EQ(KsGetBlendTree(m_TreeID), nullptr);
}

TEST_F(BlendTreeTest, TreeRegistryGrowsAndReusesSlots) {
  // The fixture's tree is the first entry, so the loop brings the total to 255. The table grows by
  // 128 as the 256th is added, while its last slot is still free.
  std::vector<KsID> ids{m_TreeID};
  for (int i = 1; i < 255; ++i) ids.push_back(m_World.CreateBlendTree());
  EXPECT_EQ(g_BlendTreeIDTable.GetCapacity(), 256);
  ids.push_back(m_World.CreateBlendTree());  // the 256th
  EXPECT_EQ(g_BlendTreeIDTable.GetCapacity(), 384);
  EXPECT_EQ(ids.back(), KSMakeID(KSID_BLENDTREE, 255));

  m_World.DeleteBlendTree(ids[7]);
  // A freed slot gives the same ID again, so an ID kept after a deletion can come to name a
  // different tree.
  EXPECT_EQ(m_World.CreateBlendTree(), ids[7]);
  // Starts at 1 because the first tree belongs to the fixture, whose TearDown deletes it.
  for (size_t i = 1; i < ids.size(); ++i) m_World.DeleteBlendTree(ids[i]);
}

TEST_F(BlendTreeTest, ControllerIsFreedByItsLastHolder) {
  KsMotionController* controller = KsCreateMotionController();
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->nUsers, 0);
  EXPECT_EQ(controller->pAction, nullptr);
  EXPECT_FLOAT_EQ(controller->fTime, 0.0f);
  // The live count is taken after creation. With two holders the first release must leave it
  // unchanged, and only the second may lower it.
  const int live = KSMemGetHeap(KS_HEAP_STATIC).GetLiveCount();
  controller->nUsers = 2;
  KsReleaseMotionController(controller);
  EXPECT_EQ(KSMemGetHeap(KS_HEAP_STATIC).GetLiveCount(), live);
  KsReleaseMotionController(controller);
  EXPECT_LT(KSMemGetHeap(KS_HEAP_STATIC).GetLiveCount(), live);
}

}  // namespace
}  // namespace wq7::test
