// Skeletons and CPU skinning: the bone-segment table, the skin's bone list, deformation of
// positions and normals from the character's skin matrices, and the skin data that the object
// handle reads and deforms points with.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "engine/core/ks_matrix.h"
#include "engine/core/ks_object_handle.h"
#include "engine/objects/ks_character.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_skin.h"
#include "tests/engine/objects/scene_fixture.h"

namespace wq7::test {
namespace {

// Bone index of an influence that is not in use: the skinning adds nothing for it, and the handle
// reads it back as -1.
constexpr DWORD kUnusedBone = static_cast<DWORD>(-1);

class SkinTest : public SceneTest {
 protected:
  void SetUp() override {
    // The base fixture has to be set up first, because the scene comes from it and the character
    // is built on that scene.
    SceneTest::SetUp();
    m_pScene = MakeScene();
    m_pCharacter = std::make_unique<KsCharacter>(m_pScene);
  }
  void TearDown() override {
    // Members are destroyed only after TearDown has run, so without this reset the character would
    // outlive the base fixture's teardown.
    m_pCharacter.reset();
    SceneTest::TearDown();
  }

  // Bones 0..count-1, each translating by (index + 1, 0, 0) unless set otherwise.
  void AddBones(int count) {
    for (int i = 0; i < count; ++i) {
      // Each bone gets an object of its own, which lets a test place bones independently through
      // GetBoneID.
      ASSERT_EQ(m_pCharacter->AddBoneSegment(i, m_pScene->CreateObject(0), 1), i);
      SetBoneTranslation(i, static_cast<float>(i + 1), 0, 0);
    }
  }
  void SetBoneTranslation(int bone, float x, float y, float z) {
    // Writes straight into the segment's matrix, replacing the earlier translation and leaving the
    // other elements alone. Nothing here marks a skin as pending, so a skin that is already
    // deformed keeps its old result until SetSkinPending.
    float* m = m_pCharacter->GetBoneSegment(bone)->SkinMatrix;
    m[12] = x;
    m[13] = y;
    m[14] = z;
  }

  // A skin with one mesh of the given vertices (position and normal) and influences.
  KsObject* MakeSkin(const std::vector<float>& vertices, int influences, const std::vector<KsVertexWeight>& weights) {
    // Each vertex takes six floats, position then normal. The weights are a flat list in vertex
    // order, so vertex v owns entries v * influences up to (v + 1) * influences - 1, and the list
    // needs count * influences of them.
    KsObject* skin = Get(m_pScene->CreateObject(0));
    const int count = static_cast<int>(vertices.size() / 6);
    KsGeometry* element = skin->AddMeshElement(KS_LAYOUT_NORMAL, -1, 1, count, 0, nullptr, vertices.data(), 0,
                                               nullptr, 0, nullptr, 0, 1);
    KsMeshData* mesh = element->Mesh();
    mesh->WeightCount = influences;
    mesh->Weights = weights;
    // Cleared so that a later check of the mask sees only the bits that DeformSkin sets.
    element->ChangeMask = 0;
    return skin;
  }
  static const float* Drawn(KsObject* skin, int vertex) {
    // Looks at the first element only. Stride counts floats here, since it is added to a float
    // pointer.
    const KsMeshData* mesh = skin->GetGeometryHead()->Mesh();
    return mesh->DrawnVertices + vertex * mesh->Stride;
  }

  Ks3DScene* m_pScene = nullptr;
  std::unique_ptr<KsCharacter> m_pCharacter;
};

// An explicit index beyond the table grows it to exactly index + 1, so 200 gives 201 slots, and
// the count follows the highest index, holes included. Index -1 asks for the first free slot; that
// this is 0 afterwards also shows that the two rejected IDs took none.
TEST_F(SkinTest, BoneTableGrowsByIndexOrAppends) {
  EXPECT_EQ(m_pCharacter->GetBoneCapacity(), 128);
  EXPECT_EQ(m_pCharacter->AddBoneSegment(-1, 0, 1), -1);
  EXPECT_EQ(m_pCharacter->AddBoneSegment(-1, 0x07FFFFFF, 1), -1);
  const KsID bone = m_pScene->CreateObject(0);
  EXPECT_EQ(m_pCharacter->AddBoneSegment(200, bone, 0), 200);
  EXPECT_EQ(m_pCharacter->GetBoneCapacity(), 201);
  EXPECT_EQ(m_pCharacter->GetBoneCount(), 201);
  EXPECT_EQ(m_pCharacter->AddBoneSegment(-1, bone, 1), 0);  // the first hole
  EXPECT_EQ(m_pCharacter->GetBoneID(200), bone);
  // Slot 1 is inside the table but holds no bone, while 201 is one past its end; both give null.
  EXPECT_EQ(m_pCharacter->GetSkinMatrix(1), nullptr);
  EXPECT_EQ(m_pCharacter->GetSkinMatrix(201), nullptr);
  const KsBoneSegment* segment = m_pCharacter->GetBoneSegment(200);
  EXPECT_EQ(segment->bAnimated, 1u);
  EXPECT_FLOAT_EQ(segment->SkinMatrix[15], 1.0f);
}

// Unlike an explicit index, which grows the table just far enough, appending adds four slots at a
// time, and does so while the last free slot is being filled: 128 becomes 132.
TEST_F(SkinTest, AppendedBonesGrowByFour) {
  KsCharacter fresh(m_pScene);
  const KsID bone = m_pScene->CreateObject(0);
  for (int i = 0; i < 128; ++i) ASSERT_EQ(fresh.AddBoneSegment(-1, bone, 1), i);
  EXPECT_EQ(fresh.GetBoneCapacity(), 132);  // count + 1 reached 128 on the 128th
}

TEST_F(SkinTest, WeightsBlendTheBoneMatrices) {
  AddBones(4);
  SetBoneTranslation(0, 2, 0, 0);
  SetBoneTranslation(1, 4, 0, 0);
  SetBoneTranslation(3, 0, 7, 0);
  const std::vector<float> vertices = {1, 1, 1, 0, 0, 1,  //
                                       5, 0, 0, 0, 1, 0,  //
                                       0, 0, 9, 1, 0, 0};
  KsObject* skin = MakeSkin(vertices, 2,
                            {{0, 0.5f}, {1, 0.5f},            // halves of (2,0,0) and (4,0,0)
                             {kUnusedBone, 1.0f}, {3, 1.0f},  // an unused first entry
                             {kUnusedBone, 1.0f}, {kUnusedBone, 1.0f}});
  skin->AttachSkin(m_pCharacter.get());
  EXPECT_EQ(skin->IsSkinned(), 1);
  skin->DeformSkin();

  // Vertex 0 moves by 0.5 * 2 + 0.5 * 4 = 3, from x = 1 to 4. Vertex 1 follows bone 3 alone and
  // gains 7 in y. Vertex 2 has no bone in use, so its sum stays zero and it lands at the origin
  // rather than keeping (0, 0, 9).
  struct Case {
    int vertex;
    float x, y, z;
  } cases[] = {{0, 4, 1, 1}, {1, 5, 7, 0}, {2, 0, 0, 0}};
  for (const Case& c : cases) {
    const float* v = Drawn(skin, c.vertex);
    EXPECT_FLOAT_EQ(v[0], c.x) << c.vertex;
    EXPECT_FLOAT_EQ(v[1], c.y) << c.vertex;
    EXPECT_FLOAT_EQ(v[2], c.z) << c.vertex;
  }
  // The source frame is left alone; normals stay without the switch.
  const KsMeshData* mesh = skin->GetGeometryHead()->Mesh();
  // Frame(0) is the source and DrawnVertices the deformed result. Index 5 is the normal's z, which
  // is carried over unchanged.
  EXPECT_FLOAT_EQ(mesh->Frame(0)[0], 1.0f);
  EXPECT_FLOAT_EQ(Drawn(skin, 0)[5], 1.0f);
  EXPECT_EQ(skin->GetGeometryHead()->ChangeMask, KS_CHANGE_POSITIONS);
}

TEST_F(SkinTest, NormalsUseTheRotationOnly) {
  AddBones(1);
  float* m = m_pCharacter->GetBoneSegment(0)->SkinMatrix;
  // Points multiply as row vectors, so x goes to (m[0], m[1], m[2]) and m[12] to m[14] are added.
  // Position (1, 0, 0) turns into (0, 1, 0) and then moves to (1, 1, 0); the normal (1, 0, 0)
  // becomes (0, 1, 0) without the move.
  m[0] = 0, m[1] = 1, m[4] = -1, m[5] = 0;  // a quarter turn about z, then (1, 0, 0)
  // The second argument turns on the deformation of normals. It has to be set before DeformSkin,
  // and it is what adds KS_CHANGE_NORMALS to the mask.
  m_pCharacter->SetUpdateMode(0, 1);
  KsObject* skin = MakeSkin({1, 0, 0, 1, 0, 0}, 1, {{0, 1.0f}});
  skin->AttachSkin(m_pCharacter.get());
  skin->DeformSkin();
  const float* v = Drawn(skin, 0);
  const float want[6] = {1, 1, 0, 0, 1, 0};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(v[i], want[i], 1e-6f) << i;
  EXPECT_EQ(skin->GetGeometryHead()->ChangeMask, KS_CHANGE_POSITIONS | KS_CHANGE_NORMALS);
}

TEST_F(SkinTest, DeformsOnlyWhenPending) {
  AddBones(1);
  KsObject* skin = MakeSkin({0, 0, 0, 0, 0, 1}, 1, {{0, 1.0f}});
  // Attaching leaves the skin pending, so the first DeformSkin does its work and uses up the mark.
  skin->AttachSkin(m_pCharacter.get());
  skin->DeformSkin();
  EXPECT_FLOAT_EQ(Drawn(skin, 0)[0], 1.0f);
  SetBoneTranslation(0, 5, 0, 0);
  skin->DeformSkin();  // no new mark
  EXPECT_FLOAT_EQ(Drawn(skin, 0)[0], 1.0f);
  skin->SetSkinPending();
  skin->DeformSkin();
  EXPECT_FLOAT_EQ(Drawn(skin, 0)[0], 5.0f);
}

// Attaching to a character without any bones does not make the object skinned: no deformed buffer
// is allocated and no change is reported.
TEST_F(SkinTest, NoBonesNoDeformation) {
  KsObject* skin = MakeSkin({3, 0, 0, 0, 0, 1}, 1, {{0, 1.0f}});
  skin->AttachSkin(m_pCharacter.get());
  EXPECT_EQ(skin->IsSkinned(), 0);
  skin->DeformSkin();
  const KsMeshData* mesh = skin->GetGeometryHead()->Mesh();
  EXPECT_TRUE(mesh->Deformed.empty());
  EXPECT_EQ(skin->GetGeometryHead()->ChangeMask, 0u);
}

TEST_F(SkinTest, MissingBonesAreSkipped) {
  AddBones(2);
  // Index 99 lies within the default table of 128 slots, but no bone was added there. Its
  // influence is dropped and the remaining weights are not rescaled: bone 1 moves the vertex by 2,
  // from 1 to 3.
  KsObject* skin = MakeSkin({1, 0, 0, 0, 0, 1}, 2, {{1, 1.0f}, {99, 1.0f}});
  skin->AttachSkin(m_pCharacter.get());
  skin->DeformSkin();
  EXPECT_FLOAT_EQ(Drawn(skin, 0)[0], 3.0f);
}

TEST_F(SkinTest, SkinBoundsJoinTheBoneBoxesAndSkipInvertedOnes) {
  AddBones(3);
  const float box[] = {-1, -1, -1, 1, 1, 1};
  KsObject* boxed = Get(m_pCharacter->GetBoneID(0));
  boxed->AddMeshElement(KS_LAYOUT_POSITION, -1, 1, 2, 0, nullptr, box, 0, nullptr, 1, nullptr, 0, 1);
  boxed->UpdateBounds();
  const float boxedAt[3] = {10, 0, 0}, pointAt[3] = {0, -4, 0}, emptyAt[3] = {0, 0, 50};
  boxed->SetPosition(boxedAt);
  Get(m_pCharacter->GetBoneID(1))->SetPosition(pointAt);  // no elements: a point at its origin
  KsObject* empty = Get(m_pCharacter->GetBoneID(2));
  empty->AddMeshElement(KS_LAYOUT_POSITION, -1, 1, 0, 0, nullptr, nullptr, 0, nullptr, 1, nullptr, 0, 1);
  empty->UpdateBounds();  // one element without points: an inverted box
  empty->SetPosition(emptyAt);
  // Bones 1 and 2 have zero weight yet are still listed by the skin. Bone 1 therefore pulls the
  // box down to y = -4.
  KsObject* skin = MakeSkin({0, 0, 2, 0, 0, 1, /**/ 0, 0, 3, 0, 0, 1}, 3, {{0, 1.0f}, {1, 0.0f}, {2, 0.0f},
                                                                           {0, 1.0f}, {1, 0.0f}, {2, 0.0f}});
  ASSERT_EQ(m_pCharacter->AddSkin(skin), 0);
  std::vector<float> bounds(6);
  skin->GetBoundingBox(&bounds[0], &bounds[1], &bounds[2], &bounds[3], &bounds[4], &bounds[5]);
  // Order is min and max for x, y, then z. Bone 0 gives x 9 to 11 and y, z -1 to 1, bone 1 the
  // point (0, -4, 0), and the skin's own vertices raise z to 3. Joining the inverted box at z = 50
  // would have pushed the maximum far beyond that.
  EXPECT_EQ(bounds, (std::vector<float>{0, 11, -4, 1, -1, 3}));
  float centre[3], radius;
  skin->GetBoundingSphere(centre, &radius);
  // The centre is the middle of the box, and the radius its largest half extent, (11 - 0) / 2 =
  // 5.5, not half the diagonal.
  EXPECT_EQ((std::vector<float>{centre[0], centre[1], centre[2], radius}), (std::vector<float>{5.5f, -1.5f, 1, 5.5f}));
}

TEST_F(SkinTest, BoneListKeepsTheFirst256DistinctBones) {
  std::vector<float> vertices(300 * 6, 0.0f);
  std::vector<KsVertexWeight> weights;
  // Vertex v uses bone 299 - v, so the order of first appearance runs downwards and differs from
  // the numeric order.
  for (int v = 0; v < 300; ++v) weights.push_back({static_cast<DWORD>(299 - v), 1.0f});
  weights[1].Bone = 299;  // a repeat is listed once
  weights[2].Bone = kUnusedBone;
  KsObject* skin = MakeSkin(vertices, 1, weights);
  skin->AttachSkin(m_pCharacter.get());
  const KsSkinRecord* record = skin->GetSkinRecord();
  ASSERT_EQ(record->nBoneCount, 256);
  EXPECT_EQ(record->pBones[0], 299);
  EXPECT_EQ(record->pBones[1], 296);
  // After the repeat and the unused entry, slot k holds bone 299 - (k + 2), so slot 255 holds 42.
  // The 298 distinct bones exceed the limit, and 41 down to 0 are left out.
  EXPECT_EQ(record->pBones[255], 299 - 257);

  // Detaching keeps the record itself and empties its bone list.
  skin->AttachSkin(nullptr);
  EXPECT_EQ(skin->GetSkinRecord()->nBoneCount, 0);
  EXPECT_EQ(skin->GetSkinCharacter(), nullptr);
}

class SkinDataTest : public SkinTest {
 protected:
  // A skin of two meshes: three vertices of two influences, then two of one (an element
  // without influences between them adds no entry).
  void SetUp() override {
    SkinTest::SetUp();
    const std::vector<float> three = {1, 1, 1, 0, 0, 1, 5, 0, 0, 0, 1, 0, 0, 0, 9, 1, 0, 0};
    m_pSkin = MakeSkin(three, 2, {{0, 0.5f}, {1, 0.5f}, {kUnusedBone, 1.0f}, {3, 1.0f}, {2, 0.25f}, {1, 0.75f}});
    m_pSkin->AddMeshElement(KS_LAYOUT_NORMAL, -1, 1, 1, 0, nullptr, three.data(), 0, nullptr, 0, nullptr, 0, 1);
    KsGeometry* two = m_pSkin->AddMeshElement(KS_LAYOUT_NORMAL, -1, 1, 2, 0, nullptr, three.data(), 0, nullptr, 0,
                                              nullptr, 0, 1);
    two->Mesh()->WeightCount = 1;
    // These become entries 3 and 4, numbered on from the first mesh. The weight of 2 shows whether
    // weights get normalized.
    two->Mesh()->Weights = {{3, 1.0f}, {0, 2.0f}};
    m_Handle.SetID(KsGetObjectID(m_pSkin));
  }
  // The first four values of an entry, -9 where the entry gives none.
  std::vector<float> Entry(const KsObjectHandle& h, int entry, int* result = nullptr) const {
    // No bone or weight in these tests is -9, so a slot that still holds it was not written.
    std::vector<float> v(4, -9.0f);
    const int r = h.GetSkinDataEntry(entry, &v[0], &v[1], &v[2], &v[3]);
    if (result) *result = r;
    return v;
  }

  KsObject* m_pSkin = nullptr;
  KsObjectHandle m_Handle;
};

TEST_F(SkinDataTest, EveryInfluencedVertexIsAnEntryReadAsBoneAndWeightPairs) {
  ASSERT_EQ(m_Handle.GetSkinDataCount(), 5);
  struct Case {
    int entry, result;
    std::vector<float> values;
  } cases[] = {
      {0, 1, {0, 0.5f, 1, 0.5f}}, {1, 1, {-1, 1, 3, 1}},    {2, 1, {2, 0.25f, 1, 0.75f}},
      {4, 1, {0, 2, -9, -9}},     {-1, 0, {-9, -9, -9, -9}}, {5, 0, {-9, -9, -9, -9}},
  };
  for (const Case& c : cases) {
    int result = -1;
    EXPECT_EQ(Entry(m_Handle, c.entry, &result), c.values) << c.entry;
    EXPECT_EQ(result, c.result) << c.entry;
  }
  float out[6];
  // A limit may cut a pair in half, as with n = 3. A larger limit is capped at two values per
  // influence: 4 for entry 1, 2 for entry 3. Zero or negative limits and entries past the end copy
  // nothing.
  for (auto [entry, n, copied] : {std::tuple{1, 3, 3}, {1, 10, 4}, {3, 10, 2}, {0, 0, 0}, {0, -2, 0}, {5, 4, 0}}) {
    std::fill(std::begin(out), std::end(out), -9.0f);
    EXPECT_EQ(m_Handle.CopySkinDataEntry(entry, out, n), copied) << entry << " " << n;
    EXPECT_EQ(out[copied], -9.0f) << "nothing past the values copied";
  }
  EXPECT_EQ(m_Handle.CopySkinDataEntry(0, nullptr, 4), 0);
  // Null outputs are accepted, and the result still tells whether the entry exists.
  EXPECT_EQ(m_Handle.GetSkinDataEntry(0, nullptr, nullptr, nullptr, nullptr), 1);
}

TEST_F(SkinDataTest, DeformSkinDataMovesAPointAsTheSkinMovesItsVertex) {
  float v[3] = {1, 1, 1};
  // The entries can already be read, but without an attached character there are no matrices, so
  // the call returns 0 and leaves the point as it was.
  EXPECT_EQ(m_Handle.DeformSkinData(v, 0, 0), 0) << "not a skin yet";
  EXPECT_EQ(v[0], 1.0f);
  AddBones(4);
  SetBoneTranslation(3, 0, 7, 0);
  m_pCharacter->GetBoneSegment(3)->SkinMatrix[0] = 2;  // bone 3 also doubles x
  m_pSkin->AttachSkin(m_pCharacter.get());
  m_pSkin->DeformSkin();
  struct Case {
    int entry, mode;
    float in[3], want[3];
  } cases[] = {
      {0, 0, {1, 1, 1}, {2.5f, 1, 1}},  // halves of (1, 0, 0) and (2, 0, 0)
      {1, 0, {5, 0, 0}, {10, 7, 0}},    // the unused first influence adds nothing
      {1, 1, {5, 0, 0}, {10, 0, 0}},    // a normal takes no translation
      {4, 0, {1, 1, 1}, {4, 2, 2}},     // weights are used as given: 2 x ((1, 1, 1) + (1, 0, 0))
  };
  for (const Case& c : cases) {
    float p[3] = {c.in[0], c.in[1], c.in[2]};
    EXPECT_EQ(m_Handle.DeformSkinData(p, c.entry, c.mode), 1) << c.entry;
    EXPECT_EQ(std::vector<float>(p, p + 3), std::vector<float>(c.want, c.want + 3)) << c.entry << " " << c.mode;
  }
  // The vertices of the first mesh, deformed by the skin, land where their entries say.
  for (int vertex = 0; vertex < 3; ++vertex) {
    float p[3];
    const float* source = m_pSkin->GetGeometryHead()->Mesh()->Frame(0) + vertex * 6;
    std::copy(source, source + 3, p);
    // Vertex 2 blends bones 2 and 1: 0.25 * 3 + 0.75 * 2 = 2.25, so (0, 0, 9) goes to (2.25, 0, 9)
    // on both paths.
    m_Handle.DeformSkinData(p, vertex, 0);
    EXPECT_EQ(std::vector<float>(p, p + 3), std::vector<float>(Drawn(m_pSkin, vertex), Drawn(m_pSkin, vertex) + 3));
  }
  for (int entry : {-1, 5}) EXPECT_EQ(m_Handle.DeformSkinData(v, entry, 0), 0) << entry;
  EXPECT_EQ(m_Handle.DeformSkinData(nullptr, 0, 0), 0);
}

// The record is a copy made at its first use and shared with clones: a reset drops one use and
// leaves the object an empty record while the clone keeps reading the shared one.
TEST_F(SkinDataTest, AResetDropsOneUseOfTheSharedRecordAndStartsAnEmptyOne) {
  // This first read makes the copy, so it must come before the weight is changed; otherwise entry
  // 0 would start with 0.125.
  ASSERT_EQ(m_Handle.GetSkinDataCount(), 5);
  m_pSkin->GetGeometryHead()->Mesh()->Weights[0].Weight = 0.125f;  // later changes are not in it
  KsObjectHandle clone;
  clone.SetID(m_Handle.Clone());
  ASSERT_NE(clone.GetID(), 0u);
  EXPECT_EQ(Entry(clone, 0), (std::vector<float>{0, 0.5f, 1, 0.5f}));
  m_Handle.ResetSkinData();
  // The count stays at zero although the meshes still carry their weights: they are not gathered
  // again after a reset.
  EXPECT_EQ(m_Handle.GetSkinDataCount(), 0);
  EXPECT_EQ(Entry(m_Handle, 0), std::vector<float>(4, -9.0f));
  EXPECT_EQ(clone.GetSkinDataCount(), 5);
  EXPECT_EQ(Entry(clone, 2), (std::vector<float>{2, 0.25f, 1, 0.75f}));
  clone.ResetSkinData();
  EXPECT_EQ(clone.GetSkinDataCount(), 0);
}

}  // namespace
}  // namespace wq7::test
