// Playing actions on a small figure; the binary character file and the scene's character
// loading: a written figure read back
// (compacted: unused leaf bones dropped, poses laid out again, influences renumbered) while
// the live figure stays as it was, merging a second file, hand-made streams for the bone
// hierarchy, the skeleton lines and the limits, and the search for character files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/kestrel_text.h"
#include "engine/core/ks_chunk_io.h"
#include "engine/core/ks_material.h"
#include "engine/core/ks_world.h"
#include "engine/objects/ks_blend_tree.h"
#include "engine/objects/ks_character.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_motion.h"
#include "tests/engine/objects/model_fixture.h"

namespace wq7::test {
namespace {

// Tests build figures in memory, write character files or raw streams into the Chars folder, read
// them back and compare bones, poses and keys. Bone and Figure give key values that equal their
// frame number, so a key read back tells which original frame it came from.
class CharacterFileTest : public ModelFileTest {
 protected:
  void SetUp() override {
    ModelFileTest::SetUp();
    m_pWorld->SetPath(KS_PATH_CHARACTER, "Chars");
    // The empty file brings the folder into being, so that later writes to Chars have somewhere to
    // go.
    m_Dir.Write("Chars/.keep", "");
  }

  // A named bone below the parent object with a 40-frame position track whose key f is
  // (f, pivot x, 0), its pivot at (x, 0, 0).
  KsObject* Bone(KsCharacter* c, const char* name, KsObject* parent, float x) {
    KsObject* bone = NewModel();
    bone->SetName(name);
    bone->SetParent(KsGetObjectID(parent));
    const float pivot[3] = {x, 0, 0};
    bone->CreateMotion(1, 40, pivot);
    std::vector<float> keys;
    for (int f = 0; f < 40; ++f) keys.insert(keys.end(), {static_cast<float>(f), x, 0});
    // A key count of 0 with no frame list means one key for each frame of the motion, 40 here. The
    // keyed root test passes a count and a frame list instead.
    bone->AddMotionTrack(0, KS_TRACK_POSITION, 0, nullptr, keys.data());
    c->AddBoneSegment(-1, KsGetObjectID(bone), 1);
    return bone;
  }

  // A registered figure: base, hip below it, leg below the hip (and with a tail, an unused
  // leaf below the base in slot 0), a skin weighted to hip and leg, a sword on the leg, poses
  // {10, 20} and {30, 35}.
  KsCharacter* Figure(bool tail) {
    KsCharacter* c = KsNewCharacter(m_pScene);
    c->SetName("figure");
    KsObject* base = NewModel();
    base->SetName("Base");
    c->SetBaseObject(KsGetObjectID(base));
    c->SetBlendTree(KsGetBlendTree(m_pWorld->CreateBlendTree()));
    if (tail) Bone(c, "tail", base, 5);
    KsObject* hip = Bone(c, "hip", base, 1);
    KsObject* leg = Bone(c, "leg", hip, 2);
    // The slots are looked up, not fixed, because the tail shifts them: hip and leg are 1 and 2
    // with a tail, 0 and 1 without.
    const int hipSlot = c->FindBoneIndex("hip"), legSlot = c->FindBoneIndex("leg");
    KsObject* skin = NewModel();
    skin->SetName("body");
    const float vertices[18] = {0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1};
    KsGeometry* element =
        skin->AddMeshElement(KS_LAYOUT_NORMAL, -1, 1, 3, 0, nullptr, vertices, 0, nullptr, 0, nullptr, 0, 1);
    element->Mesh()->WeightCount = 1;
    // One influence for each of the three vertices, naming a bone by its slot. These numbers go
    // stale when a bone ahead of them is dropped, so writing has to renumber them.
    element->Mesh()->Weights = {{static_cast<DWORD>(hipSlot), 1.0f},
                                {static_cast<DWORD>(legSlot), 1.0f},
                                {static_cast<DWORD>(legSlot), 1.0f}};
    c->AddSkin(skin);
    KsObject* sword = NewModel();
    sword->SetName("sword");
    c->AddAttachment(sword, legSlot, 1);
    c->GetBlendTree()->SetPose(0, 10, 20, 20);
    c->GetBlendTree()->SetPose(1, 30, 35, 35);
    (void)leg;
    m_pScene->AppendCharacter(c);
    KsRegisterCharacter(c);
    return c;
  }

  // The key's x in slot 0. The buffer starts at zero, so a key that does not exist reads as 0. The
  // second argument is a key number, which equals the frame when a track has one key per frame.
  static float KeyX(const KsObject* bone, int frame) {
    float key[4] = {};
    int f = 0, n = 0;
    bone->GetMotionKey(0, frame, &f, key, &n);
    return key[0];
  }
  static int Frames(const KsObject* bone) { return bone->GetMotion() ? bone->GetMotion()->nFrameCount : -1; }
  // Start, end and cut of pose i. A missing tree or pose gives an empty vector, so a comparison
  // fails cleanly instead of reading through null.
  static std::vector<int> PoseOf(const KsCharacter* c, int i) {
    const KsPose* p = c->GetBlendTree() ? c->GetBlendTree()->GetPose(i) : nullptr;
    return p ? std::vector<int>{p->nStart, p->nEnd, p->nCut} : std::vector<int>{};
  }
  static KsObject* BoneOf(const KsCharacter* c, const char* name) { return KsGetObject(c->GetBoneByName(name)); }
};

// Chunk writing into an open stream.
void Header(FILE* f, const char* name, DWORD bones, int bind = 0) {
  KsChunkWriter w;
  if (name) w.Name(name);
  else w.U32(0);
  w.F32(30.0f);
  w.U32(bones);
  w.U32(0);
  w.U32(0);
  w.U32(static_cast<DWORD>(bind));
  w.Write(f, 5, 0);
}
// Writes chunk 7, the record that goes ahead of each bone's object. A null or empty parent is
// written as length 0, not as an empty name.
void BoneRecord(FILE* f, DWORD visible, const char* parent) {
  KsChunkWriter w;
  w.U32(visible);
  w.U32(1);
  if (parent && *parent) w.Name(parent);
  else w.U32(0);
  w.Write(f, 7, 0);
}
void EmptyObject(FILE* f) { KSWriteChunkHeader(f, 0, 0, 0); }

TEST_F(CharacterFileTest, WrittenFigureReadsBackCompactedAndTheLiveFigureStaysAsItWas) {
  KsCharacter* live = Figure(true);
  live->WriteQV4("Chars\\figure.qv4", nullptr);

  // The live figure: three bones, 40 frames, its poses and weights untouched, still playing.
  EXPECT_EQ(live->GetBoneCount(), 3);
  EXPECT_EQ(Frames(BoneOf(live, "leg")), 40);
  EXPECT_EQ(PoseOf(live, 1), (std::vector<int>{30, 35, 35}));
  EXPECT_EQ(KsGetObject(live->GetSkinID(0))->GetGeometryHead()->Mesh()->Weights[1].Bone, 2u);
  const KsID walk = live->GetBlendTree()->CreatePoseAction(1);
  EXPECT_FLOAT_EQ(live->PlayAction(walk, 2.0f, 0, 0, 0, 0, 0, 0), 2.0f);
  // A bone's x is its key plus its pivot: pose 1 starts at frame 30, time 2 makes it frame 32, and
  // the leg's pivot adds 2.
  EXPECT_FLOAT_EQ(BoneOf(live, "leg")->GetLocalMatrix()[9], 32.0f + 2.0f);

  const KsID id = m_pScene->LoadCharacter("figure", nullptr, 0);
  KsCharacter* read = KsGetCharacter(id);
  ASSERT_NE(read, nullptr);
  EXPECT_STREQ(read->GetName(), "figure");
  ASSERT_EQ(read->GetBoneCount(), 2);  // the unused tail is dropped
  KsObject* hip = BoneOf(read, "hip");
  KsObject* leg = BoneOf(read, "leg");
  ASSERT_TRUE(hip && leg);
  EXPECT_EQ(hip->GetParent(), read->GetBaseObject());
  EXPECT_EQ(leg->GetParent(), hip);
  EXPECT_EQ(read->FindBoneIndex("leg"), 1);
  ASSERT_EQ(read->GetSkinCount(), 1);
  const KsMeshData* mesh = KsGetObject(read->GetSkinID(0))->GetGeometryHead()->Mesh();
  ASSERT_EQ(mesh->Weights.size(), 3u);
  // The live slots 1 and 2 have become 0 and 1, since the dropped tail held slot 0.
  EXPECT_EQ(mesh->Weights[0].Bone, 0u);
  EXPECT_EQ(mesh->Weights[1].Bone, 1u);
  ASSERT_EQ(read->GetAttachmentCount(), 1);
  EXPECT_EQ(read->GetAttachmentBone(0), 1);
  // Poses {10, 20} and {30, 35} become {1, 11} and {12, 17} in 19 frames.
  EXPECT_EQ(PoseOf(read, 0), (std::vector<int>{1, 11, 11}));
  EXPECT_EQ(PoseOf(read, 1), (std::vector<int>{12, 17, 17}));
  // Pose 0 takes 11 frames and pose 1 takes 6; with one frame ahead of them and one behind, that
  // is 1 + 11 + 6 + 1 = 19. Unused frames such as 21 to 29 are gone.
  EXPECT_EQ(Frames(leg), 19);
  EXPECT_EQ(Frames(read->GetBaseObject()), -1);
  // Each pair is a new frame and the old frame whose key it must hold: new frame 12 is the first
  // of pose 1 and carries old frame 30.
  const std::pair<int, float> frames[] = {{0, 0}, {1, 10}, {11, 20}, {12, 30}, {17, 35}};
  for (const auto& [frame, old] : frames) EXPECT_FLOAT_EQ(KeyX(leg, frame), old) << frame;
  // Loading the same name again builds another character; the earlier one is not handed out a
  // second time.
  EXPECT_EQ(KsGetCharacter(m_pScene->LoadCharacter("figure", nullptr, 0)) != read, true);
  // Several characters now share the name. The lookup ignores case and returns the one appended
  // first.
  EXPECT_EQ(m_pScene->FindCharacterByName("FIGURE"), live);
}

TEST_F(CharacterFileTest, MergingAddsFramesAndPosesAfterTheExistingOnes) {
  KsCharacter* source = Figure(false);
  source->WriteQV4("Chars\\moves.qv4", nullptr);  // 19 frames, poses {1, 11} and {12, 17}
  KsCharacter* c = Figure(false);
  // A third pose is set so that the merged poses have to go after it, at 3 and 4. It must come
  // through the merge unchanged.
  c->GetBlendTree()->SetPose(2, 0, 5, 5);
  ASSERT_EQ(c->ReadQV4("Chars/moves.qv4", nullptr, 1), 1);
  EXPECT_EQ(Frames(BoneOf(c, "leg")), 40 + 19);
  EXPECT_EQ(c->GetBlendTree()->GetPoseCount(), 5);
  EXPECT_EQ(PoseOf(c, 2), (std::vector<int>{0, 5, 5}));
  // The file's pose numbers move up by the 40 frames already there: {1, 11} becomes {41, 51} and
  // {12, 17} becomes {52, 57}.
  EXPECT_EQ(PoseOf(c, 3), (std::vector<int>{41, 51, 51}));
  EXPECT_EQ(PoseOf(c, 4), (std::vector<int>{52, 57, 57}));
  // Merged frame 41 is frame 1 of the file, which in turn was frame 10 of the source figure, hence
  // the key 10.
  EXPECT_FLOAT_EQ(KeyX(BoneOf(c, "leg"), 41), 10.0f);
  EXPECT_EQ(c->GetBoneCount(), 2);
}

// A file's pose numbers may be any: merged after 40 frames, the largest stay the largest.
TEST_F(CharacterFileTest, MergedPoseNumbersAtTheTopOfTheRangeStayThere) {
  Figure(false)->WriteQV4("Chars\\moves.qv4", nullptr);  // poses {1, 11, 11} and {12, 17, 17}
  std::string bytes = m_Dir.Read("Chars/moves.qv4");
  // The last three numbers are the pose's start, end and cut. The replacement has the same size,
  // so everything behind it in the file keeps its place.
  const std::int32_t written[4] = {1, 1, 11, 11}, outsized[4] = {1, INT32_MAX, INT32_MAX, INT32_MAX};
  const std::size_t at = bytes.find(std::string(reinterpret_cast<const char*>(written), sizeof written));
  ASSERT_NE(at, std::string::npos) << "the first pose's record";
  bytes.replace(at, sizeof outsized, reinterpret_cast<const char*>(outsized), sizeof outsized);
  m_Dir.Write("Chars/moves.qv4", bytes);
  KsCharacter* c = Figure(false);
  ASSERT_EQ(c->ReadQV4("Chars/moves.qv4", nullptr, 1), 1);
  // Adding 40 to INT32_MAX would overflow a signed integer, so the sum has to stop at the maximum.
  // The second pose is within range and is still shifted, from 12 to 52.
  EXPECT_EQ(PoseOf(c, 2), (std::vector<int>{INT32_MAX, INT32_MAX, INT32_MAX}));
  EXPECT_EQ(PoseOf(c, 3), (std::vector<int>{52, 57, 57}));
}

TEST_F(CharacterFileTest, ParentNamesOfTheBaseHangTheBoneBelowTheBaseObject) {
  // Each spelling must end at the base object: its name in either case, no name at all, and the
  // two words that stand for no parent.
  for (const char* parent : {"base", "BASE", "", "NULL", "no_name"}) {
    FILE* f = std::tmpfile();
    Header(f, "x", 1);
    KSWriteChunkHeader(f, 6, 0, 0);
    EmptyObject(f);
    BoneRecord(f, 1, parent);
    EmptyObject(f);
    KSWriteChunkHeader(f, 10, 0, 0);
    EmptyObject(f);
    // The stream was just written, so it has to go back to the start before it can be read.
    // Passing it with a null path makes ReadQV4 use it, and the test still closes it.
    std::rewind(f);
    KsCharacter* c = KsNewCharacter(m_pScene);
    EXPECT_EQ(c->ReadQV4(nullptr, f, 0), 1);
    std::fclose(f);
    ASSERT_EQ(c->GetBoneCount(), 1) << parent;
    EXPECT_EQ(KsGetObject(c->GetBoneID(0))->GetParent(), c->GetBaseObject()) << parent;
    EXPECT_FALSE(c->GetBaseObject()->IsVisible());
    EXPECT_NE(c->GetMotionController(), nullptr);
    // This character was not appended to the scene, so the test destroys it itself.
    KsDestroyCharacter(c);
  }
}

TEST_F(CharacterFileTest, HelperBonesGetSkeletonLinesAndStubsOfAFifthOfTheLongestPivot) {
  FILE* f = std::tmpfile();
  Header(f, "lines", 3);
  KSWriteChunkHeader(f, 6, 0, 0);
  EmptyObject(f);
  const struct {
    const char* name;
    DWORD visible;
    const char* parent;
    float pivot[3];
  } bones[] = {{"a", 0, nullptr, {0, 0, 0}}, {"b", 1, "a", {3, 4, 0}}, {"c", 0, "base", {0, 0, 0}}};
  for (const auto& b : bones) {
    BoneRecord(f, b.visible, b.parent);
    KsObject* o = NewModel();
    o->SetName(b.name);
    // A motion of one frame is made just to carry the pivot into the file.
    o->CreateMotion(1, 1, b.pivot);
    o->WriteQV4(nullptr, f, 1);
    // The model has served its purpose once it is written. Deleting it leaves the bones read from
    // the stream as the ones under test.
    m_pScene->DeleteObject(KsGetObjectID(o), 0);
  }
  KSWriteChunkHeader(f, 10, 0, 0);
  EmptyObject(f);
  std::rewind(f);
  KsCharacter* c = KsNewCharacter(m_pScene);
  c->ReadQV4(nullptr, f, 0);
  std::fclose(f);
  auto linesOf = [&](const char* name) {
    const KsGeometry* g = BoneOf(c, name)->GetGeometryHead();
    // The data pointer is cast after the kind has been checked, because a mesh element holds
    // another type there. A bone without lines gives an empty list.
    return g && g->Kind == KS_GEOMETRY_LINES ? static_cast<const KsLinesData*>(g->pData)->Points : std::vector<float>{};
  };
  // A helper with a child gets a line from the child's pivot to its own origin. The visible b gets
  // none, and c, with no child to point at, gets the stub along x.
  EXPECT_EQ(linesOf("a"), (std::vector<float>{3, 4, 0, 0, 0, 0}));
  EXPECT_EQ(linesOf("b"), std::vector<float>{});
  EXPECT_EQ(linesOf("c"), (std::vector<float>{1, 0, 0, 0, 0, 0}));
  const int material = m_pWorld->GetSkeletonLineMaterial();
  EXPECT_EQ(BoneOf(c, "a")->GetGeometryHead()->Material, material);
  KsDestroyCharacter(c);
}

TEST_F(CharacterFileTest, ABoneChunkPastTheCountOrAnOverlongNameEndsTheReading) {
  {
    FILE* f = std::tmpfile();
    // One bone is announced and two are written. The second ends the reading, so chunk 8 behind it
    // is not reached and no skin appears, while the first bone is kept.
    Header(f, "short", 1);
    for (int i = 0; i < 2; ++i) {
      BoneRecord(f, 1, "base");
      EmptyObject(f);
    }
    KSWriteChunkHeader(f, 8, 0, 0);
    EmptyObject(f);
    std::rewind(f);
    KsCharacter* c = KsNewCharacter(m_pScene);
    c->ReadQV4(nullptr, f, 0);
    std::fclose(f);
    EXPECT_EQ(c->GetBoneCount(), 1);
    EXPECT_EQ(c->GetSkinCount(), 0);
    KsDestroyCharacter(c);
  }
  {
    FILE* f = std::tmpfile();
    // The name of 299 characters is not taken over, not even shortened: the character keeps the
    // name it had. The call still returns 1, but the chunk behind the header is not read.
    const std::string longName(299, 'n');
    Header(f, longName.c_str(), 0);
    KSWriteChunkHeader(f, 8, 0, 0);
    EmptyObject(f);
    std::rewind(f);
    KsCharacter* c = KsNewCharacter(m_pScene);
    c->SetName("kept");
    EXPECT_EQ(c->ReadQV4(nullptr, f, 0), 1);
    std::fclose(f);
    EXPECT_STREQ(c->GetName(), "kept");
    EXPECT_EQ(c->GetSkinCount(), 0);
    KsDestroyCharacter(c);
  }
}

TEST_F(CharacterFileTest, MissingFilesMakeNoCharacter) {
  EXPECT_EQ(m_pScene->LoadCharacter("nobody", nullptr, 0), 0u);
  // A failed load must not leave an empty character behind in the scene.
  EXPECT_EQ(m_pScene->GetFirstCharacter(), nullptr);
  KsCharacter c(m_pScene);
  EXPECT_EQ(c.ReadQV4("Chars/nobody.qv4", nullptr, 0), 0);
}

TEST_F(CharacterFileTest, PlayingStartsAdvancesAndRestartsActions) {
  KsCharacter* c = Figure(false);
  KsBlendTree* tree = c->GetBlendTree();
  const KsID a = tree->CreatePoseAction(0), b = tree->CreatePoseAction(1);
  // Minus one as a KsID stands for whatever action is playing, as the table below uses it.
  const KsID current = static_cast<KsID>(-1);
  EXPECT_FLOAT_EQ(c->PlayAction(a, 1.0f, 1, 0, 0, 0, 0, 0), 0.0f);  // nothing to advance yet
  const struct {
    KsID action;
    float time;
    int mode;
    float result, legX;
    KsID playing;
  } steps[] = {
      {a, 3, 0, 3, 13, a},         // start at 3: frame 10 + 3
      {a, 2, 1, 5, 15, a},         // advance the current action
      {b, 4, 1, 0, 30, b},         // advancing with another action restarts it at 0
      {current, 1, 1, 1, 31, b},   // -1 advances whatever plays
      {current, 2, 0, 2, 32, b},   // -1 with mode 0 restarts the current action at the time
      {0, 2, 0, -1, 32, b},        // no action to start
      {b, 40, 1, -2, 32, b},       // played past its end: over, the pose stays
  };
  for (const auto& step : steps) {
    EXPECT_FLOAT_EQ(c->PlayAction(step.action, step.time, step.mode, 0, 0, 0, 0, 0), step.result) << step.time;
    // The pose is checked after failures too: the rows returning -1 and -2 must leave the leg
    // where the earlier row put it. The 2 added is the leg's pivot.
    EXPECT_FLOAT_EQ(BoneOf(c, "leg")->GetLocalMatrix()[9], step.legX + 2.0f) << step.time;
    EXPECT_EQ(c->GetCurrentAction(), step.playing);
  }
  // Action a is no longer the current one, which is reported as -1, not as its last time.
  EXPECT_FLOAT_EQ(c->GetActionTime(a), -1.0f);

  // A bone that is not animated keeps its pose.
  c->SetBoneAnimatedByName("leg", 0);
  c->PlayAction(a, 0, 0, 0, 0, 0, 0, 0);
  // The leg stays at 32 + 2 from action b, while the hip follows action a to frame 10 plus its
  // pivot of 1.
  EXPECT_FLOAT_EQ(BoneOf(c, "leg")->GetLocalMatrix()[9], 34.0f);
  EXPECT_FLOAT_EQ(BoneOf(c, "hip")->GetLocalMatrix()[9], 11.0f);
  EXPECT_FLOAT_EQ(c->GetActionTime(a), 0.0f);
}

TEST_F(CharacterFileTest, RootMotionMovesTheCharacterAlongItsFacing) {
  KsCharacter* c = Figure(false);
  KsObject* base = c->GetBaseObject();
  // The base object's motion: key f is (0, -f, 0), so frame f means f forward.
  base->CreateMotion(1, 40, nullptr);
  std::vector<float> keys;
  for (int f = 0; f < 40; ++f) keys.insert(keys.end(), {0, -static_cast<float>(f), 0});
  base->AddMotionTrack(0, KS_TRACK_POSITION, 0, nullptr, keys.data());
  const KsID a = c->GetBlendTree()->CreatePoseAction(0);
  // The fourth argument turns root motion on, so the base object's keys move the whole character.
  c->PlayAction(a, 50.0f, 0, 1, 0, 0, 0, 0);  // a pose node clamps to its end frame, 20
  float face[3], up[3], at[3];
  c->GetDirection(face, up);
  c->GetPosition(at);
  // The base key at frame 20 is (0, -20, 0), which has to come out as 20 units along the facing
  // direction from the origin.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(at[i], 20.0f * face[i], 1e-4f);
}

TEST_F(CharacterFileTest, ExtractedRootMotionMovesTwiceTheStepOverTwoFrames) {
  KsCharacter* c = Figure(false);
  // hip's key f is (f, 1, 0): one unit of x per frame.
  c->ExtractRootMotion("hip", 0, 0, 0, nullptr);
  KsObject* hip = BoneOf(c, "hip");
  EXPECT_FLOAT_EQ(KeyX(hip, 7), 0.0f);
  // The base takes the step from each frame to the next, 1 everywhere except at frame 39, which
  // has no next frame and holds 0. The hip's own x becomes 0, or the travel would be applied
  // twice.
  EXPECT_FLOAT_EQ(KeyX(c->GetBaseObject(), 7), 1.0f);
  EXPECT_FLOAT_EQ(KeyX(c->GetBaseObject(), 39), 0.0f);
  const KsID a = c->GetBlendTree()->CreatePoseAction(0);
  c->PlayAction(a, 0.0f, 0, 1, 0, 0, 0, 0);
  float before[3], after[3], face[3], up[3];
  c->GetPosition(before);
  c->PlayAction(a, 2.0f, 1, 1, 0, 0, 0, 0);
  c->GetPosition(after);
  c->GetDirection(face, up);
  const float moved = std::sqrt((after[0] - before[0]) * (after[0] - before[0]) +
                                (after[1] - before[1]) * (after[1] - before[1]) +
                                (after[2] - before[2]) * (after[2] - before[2]));
  // Two frames of one unit each. The distance is measured without regard to direction, and the
  // next check shows that none of it went along the facing.
  EXPECT_NEAR(moved, 2.0f, 1e-4f);
  EXPECT_NEAR(after[0] * face[0] + after[1] * face[1] + after[2] * face[2],
              before[0] * face[0] + before[1] * face[1] + before[2] * face[2], 1e-4f);  // sideways only
}

// A keyed position track is extracted key by key: its keys keep their frames and their height,
// the base takes the steps between them.
TEST_F(CharacterFileTest, AKeyedRootTrackIsExtractedKeyByKey) {
  KsCharacter* c = Figure(false);
  KsObject* hip = BoneOf(c, "hip");
  const float pivot[3] = {1, 0, 0};
  // Starts the hip's motion afresh so that it can hold a track of four keys instead of one per
  // frame.
  hip->CreateMotion(1, 40, pivot);
  const int keyFrames[4] = {0, 10, 20, 39};
  const float keys[12] = {0, 1, 5, 10, 1, 5, 20, 3, 5, 39, 3, 5};
  ASSERT_EQ(hip->AddMotionTrack(0, KS_TRACK_POSITION, 4, keyFrames, keys), 0);
  c->ExtractRootMotion("hip", 0, 0, 0, nullptr);
  for (int k = 0; k < 4; ++k) {
    float key[4] = {};
    int frame = -1, n = 0;
    ASSERT_EQ(hip->GetMotionKey(0, k, &frame, key, &n), 1);
    EXPECT_EQ(frame, keyFrames[k]);
    // The travel in x and y is taken out, while the height of 5 stays with the hip.
    EXPECT_EQ((std::vector<float>{key[0], key[1], key[2]}), (std::vector<float>{0, 0, 5})) << k;
  }
  KsObject* base = c->GetBaseObject();
  ASSERT_NE(base->GetMotionTrack(0), nullptr);
  EXPECT_EQ(base->GetMotionTrack(0)->nKind, static_cast<DWORD>(KS_TRACK_DISPLACEMENT));
  // Each step is the next key minus this one: (10, 1) to (20, 3) gives (10, 2), and (20, 3) to
  // (39, 3) gives (19, 0). The last key has no successor and gets zero.
  const float steps[4][2] = {{10, 0}, {10, 2}, {19, 0}, {0, 0}};
  for (int k = 0; k < 4; ++k) {
    float key[4] = {};
    base->GetMotionKey(0, k, nullptr, key, nullptr);
    EXPECT_EQ((std::vector<float>{key[0], key[1], key[2]}), (std::vector<float>{steps[k][0], steps[k][1], 0})) << k;
  }
  EXPECT_FLOAT_EQ(KeyX(base, 4), 0.0f);  // past the keys the base is untouched
}

TEST_F(CharacterFileTest, BinaryScenesCountAndCarryTheirCharacters) {
  for (const char* name : {"left", "right"}) NewModel()->SetName(name);
  KsCharacter* duo = KsNewCharacter(m_pScene);
  duo->SetName("duo");
  KsObject* base = NewModel();
  base->Show(0);
  duo->SetBaseObject(KsGetObjectID(base));
  // The base and the two skins are scene objects as well, but they belong to the character. The
  // counts below must leave them out and report 2 objects, left and right.
  for (int i = 0; i < 2; ++i) duo->AddSkin(NewModel());
  m_pScene->AppendCharacter(duo);
  KsRegisterCharacter(duo);
  // Saved where the loader finds a qv4 file of the character's name, so the scene file itself
  // carries the character.
  FILE* f = std::fopen("Chars/duo.qv4", "wb");
  ASSERT_NE(f, nullptr);
  m_pScene->SaveBinary(nullptr, f, 0);
  KSWriteChunkHeader(f, 0, 0, 0);
  std::fclose(f);
  f = std::fopen("Chars/duo.qv4", "rb");
  KsChunkHeader h;
  std::vector<BYTE> payload;
  ASSERT_TRUE(KSReadChunkHeader(f, &h) && KSReadChunkPayload(f, h, &payload));
  std::fclose(f);
  KsChunkCursor in(payload);
  // Values in a braced list are evaluated from left to right, so the three reads take the fields
  // in file order.
  const DWORD counts[3] = {in.U32(), in.U32(), in.U32()};
  EXPECT_EQ(std::vector<DWORD>(counts, counts + 3), (std::vector<DWORD>{4, 2, 1}));

  // A second scene receives the file, so finding "duo" in it cannot pick up the original. The id
  // arrays have to be large enough for the counts checked above.
  Ks3DScene* copy = KSGetScene(m_pWorld->CreateScene(1));
  KsID objects[2] = {}, characters[1] = {};
  ASSERT_EQ(copy->LoadBinary("Chars\\duo.qv4", objects, characters, nullptr), 1);
  ASSERT_TRUE(KsGetObject(objects[0]) && KsGetObject(objects[1]));
  // The objects arrive in the reverse of the order they were created in.
  EXPECT_EQ(std::string(KsGetObject(objects[0])->GetName()) + KsGetObject(objects[1])->GetName(), "rightleft");
  KsCharacter* read = KsGetCharacter(characters[0]);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetScene(), copy);
  EXPECT_EQ(read->GetSkinCount(), 2);
  EXPECT_EQ(copy->FindCharacterByName("duo"), read);
}

// ---- Text files ----

// A skeleton of three bones: hip (Root, QP by default) below the base, arm (Segment QP) below
// the hip, head (rotation only) below "Base"; each motion line holds 7 + 7 + 4 values.
std::string Skeleton(const std::string& extra, int frames, bool poses) {
  std::string s = "# figure\nSkeleton figure 1\nBones 3\nFrames " + std::to_string(frames) + "\n" + extra +
                  "Root hip\nParent NULL\nPivot 0 0 1\nSegment arm QP\nParent hip\nPivot 3 4 0\nSegment head\n"
                  "Parent Base\n";
  // A pose line holds the number, start, end and an optional cut. The first line has no cut, which
  // then equals the end, and the second gives 15. The blank line between them must not count as a
  // pose.
  if (poses) s += "Poses 2\n0 0 10\n\n1 11 20 15\n";
  s += "Motion 1\n";
  // The value v is the frame number. It goes into the hip's x and the arm's y, so a test that
  // reads a key sees at once whether frame or column has slipped.
  for (int f = 0; f < frames; ++f) {
    const float v = static_cast<float>(f);
    char line[256];
    std::snprintf(line, sizeof line, "1 0 0 0 %g 0 0  0.5 0.5 0.5 0.5 0 %g 0  1 0 0 0\n", v, v);
    s += line;
  }
  return s;
}

TEST_F(CharacterFileTest, DescriptionHeadersNeedAWordAndAPositiveNumber) {
  // Just the first header is complete. A missing number, a zero, a commented line and the wrong
  // first word are each refused, and the Skeleton line that follows must then not build any bones.
  const std::pair<const char*, int> cases[] = {
      {"Character figure 1\n", 1}, {"Character figure\n", 0}, {"Character figure 0\n", 0},
      {"# Character figure 1\n", 0}, {"Skeleton figure 1\n", 0}};
  for (const auto& [text, result] : cases) {
    m_Dir.Write("Chars/h.qvc", std::string(text) + "Skeleton figure\n");
    m_Dir.Write("Chars/figure.qvk", Skeleton("", 2, false));
    KsCharacter c(m_pScene);
    EXPECT_EQ(c.ReadQVC("Chars\\h.qvc", 0), result) << text;
    EXPECT_EQ(c.GetBoneCount(), result ? 3 : 0) << text;
  }
}

TEST_F(CharacterFileTest, SkeletonFilesBuildBonesTracksPosesAndMotion) {
  const struct {
    const char* extra;
    bool poses;
    float firstQuaternionValue;
  } cases[] = {{"", false, -1.0f}, {"Right\n", true, 1.0f}, {"Left\n", true, -1.0f}};
  for (const auto& t : cases) {
    m_Dir.Write("Chars/figure.qvk", Skeleton(t.extra, 31, t.poses));
    KsCharacter* c = KsNewCharacter(m_pScene);
    ASSERT_EQ(c->ReadQVK("Chars\\figure.qvk", 0), 1);
    KsObject* hip = BoneOf(c, "hip");
    KsObject* arm = BoneOf(c, "arm");
    KsObject* head = BoneOf(c, "head");
    ASSERT_TRUE(hip && arm && head);
    EXPECT_EQ(hip->GetParent(), c->GetBaseObject());
    EXPECT_EQ(arm->GetParent(), hip);
    EXPECT_EQ(head->GetParent(), c->GetBaseObject());
    EXPECT_FALSE(c->GetBaseObject()->IsVisible());
    EXPECT_EQ(arm->GetMotion()->nSlotCount, 2);
    EXPECT_EQ(arm->GetMotionTrack(0)->nKind, static_cast<DWORD>(KS_TRACK_QUATERNION));
    EXPECT_EQ(arm->GetMotionTrack(1)->nKind, static_cast<DWORD>(KS_TRACK_POSITION));
    EXPECT_EQ(head->GetMotion()->nSlotCount, 1);
    EXPECT_EQ(Frames(arm), 31);
    float key[4];
    int frame = 0, n = 0;
    // The arm's values follow the hip's seven. Its y is the sixth of its own seven, so reading 7
    // at frame 7 shows that the line was split at the right columns.
    arm->GetMotionKey(1, 7, &frame, key, &n);  // 4 + 3 values for a QP segment
    EXPECT_FLOAT_EQ(key[1], 7.0f);
    hip->GetMotionKey(0, 3, &frame, key, &n);
    EXPECT_FLOAT_EQ(key[0], t.firstQuaternionValue);
    hip->GetMotionKey(1, 5, &frame, key, &n);
    EXPECT_FLOAT_EQ(key[0], 5.0f);
    // The helper hip draws a line to the arm's pivot.
    ASSERT_NE(hip->GetGeometryHead(), nullptr);
    EXPECT_EQ(static_cast<const KsLinesData*>(hip->GetGeometryHead()->pData)->Points,
              (std::vector<float>{3, 4, 0, 0, 0, 0}));
    if (t.poses) {
      EXPECT_EQ(PoseOf(c, 1), (std::vector<int>{11, 20, 15}));
      EXPECT_EQ(PoseOf(c, 0), (std::vector<int>{0, 10, 10}));
    } else {
      // Without a Poses section, one pose is made over the whole motion: 31 frames give {0, 30,
      // 30}.
      EXPECT_EQ(PoseOf(c, 0), (std::vector<int>{0, 30, 30}));
    }
    EXPECT_NE(c->GetMotionController(), nullptr);
    KsDestroyCharacter(c);
  }
}

TEST_F(CharacterFileTest, ShortMotionLinesLeaveZerosAndParentsPastTheCountFail) {
  m_Dir.Write("Chars/short.qvk", "Skeleton s 1\nBones 1\nFrames 2\nSegment a QP\nMotion\n1 2 3\n\n");
  KsCharacter* c = KsNewCharacter(m_pScene);
  ASSERT_EQ(c->ReadQVK("Chars\\short.qvk", 0), 1);
  float key[4];
  int frame = 0, n = 0;
  BoneOf(c, "a")->GetMotionKey(0, 0, &frame, key, &n);
  // The line has three of the seven values. The first is negated, as for any skeleton without
  // Right, and the four missing ones, including the whole position, stay zero.
  EXPECT_EQ(std::vector<float>(key, key + 4), (std::vector<float>{-1, 2, 3, 0}));
  BoneOf(c, "a")->GetMotionKey(1, 0, &frame, key, &n);
  EXPECT_EQ(std::vector<float>(key, key + 3), (std::vector<float>{0, 0, 0}));
  KsDestroyCharacter(c);

  // One bone is announced, but a second segment follows with a parent line of its own. The reading
  // returns 0, though both bones have been added by then.
  m_Dir.Write("Chars/over.qvk", "Skeleton s 1\nBones 1\nSegment a\nParent Base\nSegment b\nParent a\n");
  c = KsNewCharacter(m_pScene);
  EXPECT_EQ(c->ReadQVK("Chars\\over.qvk", 0), 0);
  EXPECT_EQ(c->GetBoneCount(), 2);
  KsDestroyCharacter(c);
}

TEST_F(CharacterFileTest, DescriptionsLoadSkinsAttachmentsAndPathsAndMergeOnASecondReading) {
  KsObject* box = NewModel();
  box->SetName("box");
  const float corners[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const WORD triangle[3] = {0, 1, 2};
  box->AddMeshElement(KS_LAYOUT_POSITION, -1, 1, 3, 0, nullptr, corners, 1, triangle, 1, nullptr, 0, 1);
  box->WriteQV3("Model\\box.qv3");
  m_Dir.Write("Chars/figure.qvk", Skeleton("", 31, false));
  // The skeleton line names a folder "other" that the test does not create; the three bones show
  // that the file in Chars was used. The missing skin is passed over without failing the load, and
  // each later line is still carried out.
  m_Dir.Write("Chars/figure.qvc",
              "Character figure 1\nSkeleton other/figure.qvk\nSkin box Color\nSkin missing\n"
              "Attach box GLOBAL arm\nAttach box LOCAL nobody\nTexturePath ../../outside\nSkinPath ../Model\n");
  const KsID id = m_pScene->LoadCharacter("figure", nullptr, 0);
  KsCharacter* c = KsGetCharacter(id);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetBoneCount(), 3);
  ASSERT_EQ(c->GetSkinCount(), 1);
  EXPECT_STREQ(KsGetObject(c->GetSkinID(0))->GetName(), "box");
  ASSERT_EQ(c->GetAttachmentCount(), 1);  // the second names an attachment already there
  EXPECT_EQ(c->GetAttachmentMode(0), 2);
  EXPECT_EQ(c->GetAttachmentBone(0), c->FindBoneIndex("arm"));
  EXPECT_STREQ(m_pWorld->GetTexturePath(), "Tex");  // a folder outside the game is refused
  EXPECT_STREQ(m_pWorld->GetModelPath(), "Chars\\..\\Model");
  // The second reading merges: no new bones, the motion frames appended.
  EXPECT_EQ(m_pScene->LoadCharacter("figure", nullptr, id), id);
  EXPECT_EQ(c->GetBoneCount(), 3);
  EXPECT_EQ(Frames(BoneOf(c, "arm")), 62);
  EXPECT_EQ(c->GetSkinCount(), 1);
}

TEST_F(CharacterFileTest, ASecondReadingGivesAHeldSkinOnlyTheAnnotationLinesOfItsModelFile) {
  KsObject* box = NewModel();
  const float corners[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const WORD triangle[3] = {0, 1, 2};
  box->AddMeshElement(KS_LAYOUT_POSITION, -1, 1, 3, 0, nullptr, corners, 1, triangle, 1, nullptr, 0, 1);
  box->WriteQV3("Model\\box.qv3");
  // The file's text is kept so that the test can later write it back with one line added and the
  // geometry unchanged.
  const std::string model = m_Dir.Read("Model/box.qv3");
  m_Dir.Write("Chars/figure.qvk", Skeleton("", 31, false));
  m_Dir.Write("Chars/figure.qvc", "Character figure 1\nSkeleton figure\nSkin box\n");
  const KsID id = m_pScene->LoadCharacter("figure", nullptr, 0);
  KsCharacter* c = KsGetCharacter(id);
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->GetSkinCount(), 1);
  KsObject* skin = KsGetObject(c->GetSkinID(0));
  EXPECT_EQ(skin->GetAnnotationCount(), 0);
  const int elements = skin->GetGeometryCount(-1);
  // The model file gains an annotation line; the skin is not loaded again, only annotated.
  m_Dir.Write("Model/box.qv3", model + "Annotation Grip hand 2\n");
  EXPECT_EQ(m_pScene->LoadCharacter("figure", nullptr, id), id);
  ASSERT_EQ(c->GetSkinCount(), 1);
  // The same object with the same element count shows that the skin was neither replaced nor given
  // its geometry a second time.
  EXPECT_EQ(KsGetObject(c->GetSkinID(0)), skin);
  EXPECT_EQ(skin->GetGeometryCount(-1), elements);
  ASSERT_EQ(skin->GetAnnotationCount(), 1);
  // The text is put together word by word with a space after each, so it ends in a space.
  EXPECT_STREQ(skin->GetAnnotationText(0), "Grip hand 2 ");
}

TEST_F(CharacterFileTest, TheSearchPrefersQv4AndTheExtraPathAndHonoursAnExtension) {
  // Each candidate file has its own number of bones: 2 in the qv4, 3 in the text files in Chars
  // and 4 in those in Common. The bone count thus tells which file the search picked.
  m_Dir.Write("Common/.keep", "");
  Figure(false)->WriteQV4("Chars\\walker.qv4", nullptr);
  m_Dir.Write("Chars/walker.qvk", Skeleton("", 3, false));
  m_Dir.Write("Chars/walker.qvc", "Character walker 1\nSkeleton walker\n");
  EXPECT_EQ(KsGetCharacter(m_pScene->LoadCharacter("walker", nullptr, 0))->GetBoneCount(), 2);  // qv4
  EXPECT_EQ(KsGetCharacter(m_pScene->LoadCharacter("Chars\\walker.qvc", nullptr, 0))->GetBoneCount(), 3);
  m_Dir.Write("Common/walker.qvc", "Character walker 1\nSkeleton walker\n");
  m_Dir.Write("Common/walker.qvk", Skeleton("", 3, false) + "Segment extra\n");
  EXPECT_EQ(KsGetCharacter(m_pScene->LoadCharacter("walker", nullptr, 0))->GetBoneCount(), 4);  // extra path
  // An extension in the name is binding: there is no walker.lzc, and the other walker files do not
  // stand in for it.
  EXPECT_EQ(m_pScene->LoadCharacter("walker.lzc", nullptr, 0), 0u);
}

TEST_F(CharacterFileTest, MotionFilesDefinePosesRootTravelAndMotion) {
  KsCharacter* c = KsNewCharacter(m_pScene);
  m_Dir.Write("Chars/figure.qvk", Skeleton("", 2, false));
  ASSERT_EQ(c->ReadQVK("Chars\\figure.qvk", 0), 1);
  m_Dir.Write("Chars/old.txt", "version 1.0\nfps 12\n");
  // The older version is refused before its fps line takes effect, so the frame rate is still 30.
  EXPECT_EQ(c->ReadMotionFile("Chars\\old.txt"), 0);
  EXPECT_FLOAT_EQ(c->GetFrameRate(), 30.0f);
  m_Dir.Write("Chars/walk.txt",
              "version 1.1\nfps 24\nFrames 3\nDefinePose 1 0 2\nDistance\n0 0 0\n0 2 0\n0 5 0\nFormat XYZ\n"
              "Motion\n0 0 7  1 0 0 0  2 0 0 0  3 0 0 0\n\n1 1 1 1 1 1 1\n");
  EXPECT_EQ(c->ReadMotionFile("Chars\\walk.txt"), 1);
  EXPECT_FLOAT_EQ(c->GetFrameRate(), 24.0f);
  EXPECT_EQ(PoseOf(c, 1), (std::vector<int>{0, 2, 2}));
  float key[4];
  int frame = 0, n = 0;
  const float steps[3] = {2, 3, 0};
  for (int f = 0; f < 3; ++f) {
    c->GetBaseObject()->GetMotionKey(0, f, &frame, key, &n);
    EXPECT_FLOAT_EQ(key[1], steps[f]) << f;
  }
  KsObject* hip = BoneOf(c, "hip");
  hip->GetMotionKey(1, 0, &frame, key, &n);  // old order: position first, not negated after
  EXPECT_FLOAT_EQ(key[2], 7.0f);
  hip->GetMotionKey(0, 0, &frame, key, &n);
  EXPECT_FLOAT_EQ(key[0], 1.0f);
  hip->GetMotionKey(0, 1, &frame, key, &n);  // the empty line is frame 1
  // A blank motion line still uses up a frame and leaves zeros. Skipping it would move the line of
  // ones from frame 2 to frame 1.
  EXPECT_FLOAT_EQ(key[0], 0.0f);
  EXPECT_EQ(Frames(hip), 3);
  KsDestroyCharacter(c);
}

// ---- Exported characters ----

TEST_F(CharacterFileTest, ExportedCharactersBuildBonesMeshesRelationsAndMotion) {
  for (int f = 0; f < 3; ++f) m_Dir.Write("Tex/skin0" + std::to_string(f) + ".tga", TgaImage(2, 2, 0xFF0000FF));
  m_Dir.Write("Chars/ex.lzc",
              "BeginBase\n"
              "BeginObject 2 arm\nMaterial 0 MultipleTexture skin 3\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 3 0 0 1 2\n"
              "f 3 64 0 1 2\nEndObject\n"
              "BeginObject 1 hip\nMaterial 2 NULL\nMaterial 5 NULL\nMaterial 70 NULL\nSimple_Vertex\n"
              "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv -1 0 0\nf 5 2 0 1 2 3 4\nEndObject\n"
              "BeginRelationship\no 1 0\no 2 1\no 9 1\no 1 9\n"
              "NumFrame 2\nBeginMove\nx x 0 0 0\n\n"
              "BeginFrame 1 0 0 1\nx x 90 0 0 1 5 6 7\n# read as it comes\n"
              "BeginFrame 2 1 0 0\nx x 0 1 0 0\nx x 0 1 0 0\nDefinePose 0 0 1\n");
  const KsID id = m_pScene->LoadCharacter("ex", nullptr, 0);
  KsCharacter* c = KsGetCharacter(id);
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->GetBoneCount(), 2);
  // Bones are ordered by object number, not by their place in the file, so hip comes first
  // although arm was written first.
  KsObject* hip = KsGetObject(c->GetBoneID(0));
  KsObject* arm = KsGetObject(c->GetBoneID(1));
  EXPECT_STREQ(hip->GetName(), "hip");
  // The relation of 1 to the unknown 9 has not disturbed the earlier one, which put the hip below
  // the base.
  EXPECT_EQ(hip->GetParent(), c->GetBaseObject());
  EXPECT_EQ(arm->GetParent(), hip);
  // Five corners with material 2: a fan of three triangles; material 5 went unused.
  const KsGeometry* element = hip->GetGeometryHead();
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->Mesh()->Triangles, (std::vector<WORD>{0, 1, 2, 0, 2, 3, 0, 3, 4}));
  EXPECT_NE(KSGetMaterial(element->Material), nullptr);
  // Materials come into being when polygons use them. The next index is empty, so material 5 was
  // not made.
  EXPECT_EQ(KSGetMaterial(element->Material + 1), nullptr);
  // MultipleTexture 3 loads frames 00 to 02; the polygon naming material 64 is dropped.
  const KsMaterial* skin = KSGetMaterial(arm->GetGeometryHead()->Material);
  ASSERT_NE(skin, nullptr);
  ASSERT_EQ(skin->GetFrameCount(), 3);
  for (int f = 0; f < 3; ++f) EXPECT_EQ(std::string(skin->GetTexture(f, 0)->Name), "skin0" + std::to_string(f));
  EXPECT_EQ(arm->GetGeometryHead()->Mesh()->TriangleCount, 1);
  // Motion: base travel, the hip's rotation and position (below the base), the arm's rotation.
  float key[4];
  int frame = 0, n = 0;
  EXPECT_EQ(c->GetBaseObject()->GetMotion()->nFrameCount, 2);
  // The hip hangs directly below the base and gets a slot for rotation and one for position; the
  // arm, deeper in the tree, gets rotation alone.
  EXPECT_EQ(hip->GetMotion()->nSlotCount, 2);
  EXPECT_EQ(arm->GetMotion()->nSlotCount, 1);
  hip->GetMotionKey(1, 0, &frame, key, &n);
  EXPECT_EQ(std::vector<float>(key, key + 3), (std::vector<float>{5, 6, 7}));
  hip->GetMotionKey(0, 1, &frame, key, &n);  // the comment line was frame 1: no rotation
  // No rotation is the quaternion with 1 or -1 as its first value, and both signs mean the same
  // turn, hence the absolute value. The comment line took a frame of its own and was not skipped.
  EXPECT_NEAR(std::fabs(key[0]), 1.0f, 1e-5f);
  EXPECT_EQ(PoseOf(c, 0), (std::vector<int>{0, 1, 1}));
  EXPECT_NE(c->GetMotionController(), nullptr);
}

TEST_F(CharacterFileTest, ExportedCharactersStopAtTransformedVerticesAndDropBaseKeysWithoutABase) {
  // Vertices that are already transformed cannot be posed by a bone, so the load fails as a whole
  // and no half-built character remains in the scene.
  m_Dir.Write("Chars/tv.lzc", "BeginObject 1 a\nTransformed_Vertex\nv 0 0 0 1\nEndObject\n");
  EXPECT_EQ(m_pScene->LoadCharacter("tv", nullptr, 0), 0u);
  EXPECT_EQ(m_pScene->GetFirstCharacter(), nullptr);
  // There is no BeginBase here, so the travel lines have no base to go to. They are read and
  // dropped: a base object is still made, but without motion, and the bone below it gets its two
  // slots as usual.
  m_Dir.Write("Chars/nb.kkc", "BeginObject 1 a\nEndObject\nBeginRelationship\no 1 0\nNumFrame 2\nBeginMove\n"
                              "x x 1 2 3\nx x 1 2 3\n");
  KsCharacter* c = KsNewCharacter(m_pScene);
  EXPECT_EQ(c->ReadExported("Chars\\nb.kkc"), 1);
  ASSERT_NE(c->GetBaseObject(), nullptr);
  EXPECT_EQ(c->GetBaseObject()->GetMotion(), nullptr);
  EXPECT_EQ(KsGetObject(c->GetBoneID(0))->GetMotion()->nSlotCount, 2);
  KsDestroyCharacter(c);
}

}  // namespace
}  // namespace wq7::test
