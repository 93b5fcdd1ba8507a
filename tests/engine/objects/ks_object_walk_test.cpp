// Walking on terrains: putting objects on the ground, the probe walk across triangles and
// borders, the moves' dead band and blocking groups, and the ray and box tests.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/ks_group.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_terrain.h"
#include "tests/engine/objects/scene_fixture.h"

namespace wq7::test {
namespace {

using WalkPoint = std::vector<float>;

class WalkTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    m_pScene = MakeScene();
  }
  // Floors as mesh elements (positions only), one triangle set each.
  KsTerrain* MakeFloors(const std::vector<std::vector<float>>& floors, const std::vector<WORD>& triangles) {
    auto* terrain = Get<KsTerrain>(m_pScene->CreateTerrain(0));
    // Each floor becomes an element with its own vertices but shares the one index list, so the
    // indices must be valid for each floor. The sets are built after the last element is added.
    for (const auto& points : floors)
      terrain->AddMeshElement(KS_LAYOUT_POSITION, -1, 1, static_cast<int>(points.size() / 3), 0, nullptr,
                              points.data(), static_cast<int>(triangles.size() / 3), triangles.data(), 0, nullptr, 0, 1);
    terrain->BuildTriangleSets();
    return terrain;
  }
  // A flat triangle (x + y < 10) and a slope rising to z = 5 at (10, 10), sharing an edge.
  KsTerrain* MakeSlope() { return MakeFloors({{0, 0, 0, 10, 0, 0, 0, 10, 0, 10, 10, 5}}, {0, 1, 2, 2, 1, 3}); }
  // A walker (facing -y, up +z) at the point.
  KsObject* MakeWalker(float x, float y, float z) {
    KsObject* walker = Get(m_pScene->CreateObject(0));
    walker->Translate(x, y, z, 0, 1);
    return walker;
  }
  // This is the position relative to the parent. The walkers here have none, so it can be compared
  // with world coordinates.
  static WalkPoint At(const KsObject* object) {
    float p[3];
    object->GetPosition(p);
    return {p[0], p[1], p[2]};
  }

  Ks3DScene* m_pScene = nullptr;
};

// The index in the message names the axis that is off, since the helper's line doesn't tell which
// check called it.
void ExpectAt(const WalkPoint& got, const WalkPoint& want) {
  for (int a = 0; a < 3; ++a) EXPECT_NEAR(got[a], want[a], 1e-4f) << "axis " << a;
}

TEST_F(WalkTest, RayHitsOnlyTheFrontOfATriangle) {
  const float c0[3] = {0, 0, 0}, c1[3] = {10, 0, 0}, c2[3] = {0, 10, 0}, n[3] = {0, 0, 1};
  struct Case {
    float o[3], d[3];
    int want;
  } cases[] = {
      {{2, 2, 5}, {0, 0, -1}, 1},   // from above
      {{2, 2, -5}, {0, 0, 1}, 0},   // from below: the back
      {{2, 2, -5}, {0, 0, -1}, 0},  // the plane lies behind the origin
      {{8, 8, 5}, {0, 0, -1}, 0},   // outside the edges
      {{0, 0, 5}, {0, 0, -1}, 1},   // on a corner
  };
  for (const Case& c : cases) {
    float hit[3] = {}, distance = 0;
    EXPECT_EQ(KsRayHitsTriangle(c.o, c.d, c0, c1, c2, n, hit, &distance), c.want) << c.o[0] << "," << c.o[2];
    // The distance comes back squared: the origin is 5 above the plane, hence 25.
    if (c.want) EXPECT_FLOAT_EQ(distance, 25.0f);
  }
}

// The second box is turned by 45 degrees, so it reaches about 1.414 along X and touches the first
// at 1 + 1.414 = 2.414: 2.3 overlaps and 2.5 doesn't. At (2.1, 2.1) the world axes still show
// overlap, but along the diagonal the centres are 2.97 apart against a reach of 2.414, so only the
// turned box's own normal separates them.
TEST_F(WalkTest, BoxesOverlapUnlessAnAxisSeparates) {
  KsObject* a = MakeWalker(0, 0, 0);
  KsObject* b = MakeWalker(0, 0, 0);
  a->SetBounds(-1, 1, -1, 1, -1, 1, nullptr, 1);
  b->SetBounds(-1, 1, -1, 1, -1, 1, nullptr, 1);
  b->Rotate(2, 45, 0, 1);
  struct Case {
    float x, y;
    int want;
  } cases[] = {{0, 0, 1}, {2.3f, 0, 1}, {2.5f, 0, 0}, {2.1f, 2.1f, 0}, {1.6f, 1.6f, 1}};
  for (const Case& c : cases) {
    b->Translate(c.x, c.y, 0, 0, 1);
    // The move in mode 0 replaces the local matrix, so the turn is applied again for each case.
    b->Rotate(2, 45, 1, 1);
    float ca[24], ea[72], na[18], cb[24], eb[72], nb[18];
    a->GetBoxCorners(ca, 1, ea, na);
    b->GetBoxCorners(cb, 1, eb, nb);
    EXPECT_EQ(KsBoxesOverlap(ca, ea, na, cb, eb, nb), c.want) << c.x << "," << c.y;
  }
}

TEST_F(WalkTest, PutOnTerrainTakesTheNearestHitOfTheFirstSetThatHits) {
  const std::vector<WORD> one = {0, 1, 2};
  // Both triangles belong to one element and so to one set, at heights 0 and 3. Looking down from
  // 10, the upper one is nearer, which makes face 1 the contact.
  KsTerrain* stacked = MakeFloors({{0, 0, 0, 10, 0, 0, 0, 10, 0, 0, 0, 3, 10, 0, 3, 0, 10, 3}}, {0, 1, 2, 3, 4, 5});
  KsObject* walker = MakeWalker(2, 2, 10);
  ASSERT_EQ(walker->PutOnTerrain(KsGetObjectID(stacked), 0, 0, 0.5f, 0.5f, 30, 1), 1);
  ExpectAt(At(walker), {2, 2, 3});
  EXPECT_EQ(walker->GetTerrainFace(), 1);
  EXPECT_EQ(walker->GetTerrainID(), KsGetObjectID(stacked));

  // Two sets: the first (lower) wins although the second is nearer.
  KsTerrain* layered = MakeFloors({{0, 0, 0, 10, 0, 0, 0, 10, 0}, {0, 0, 3, 10, 0, 3, 0, 10, 3}}, one);
  walker->Translate(2, 2, 10, 0, 1);
  // The third argument lifts the object above the hit: 0 + 0.5 on the lower floor.
  ASSERT_EQ(walker->PutOnTerrain(KsGetObjectID(layered), 0, 0.5f, 0.5f, 0.5f, 30, 1), 1);
  ExpectAt(At(walker), {2, 2, 0.5f});
  EXPECT_EQ(walker->GetTerrainContact()->pSet, layered->GetTriangleSets());

  walker->Translate(20, 20, 10, 0, 1);
  // The first call fails because (20, 20) lies beside the floors, the second because the ID
  // belongs to an object that is no terrain.
  EXPECT_EQ(walker->PutOnTerrain(KsGetObjectID(layered), 0, 0, 0.5f, 0.5f, 30, 1), 0);
  EXPECT_EQ(walker->PutOnTerrain(KsGetObjectID(walker), 0, 0, 0.5f, 0.5f, 30, 1), 0);
}

TEST_F(WalkTest, TransformFlagTakesTrianglesThroughTheTerrainMatrix) {
  KsTerrain* terrain = MakeSlope();
  terrain->Translate(0, 0, 10, 0, 1);
  KsObject* walker = MakeWalker(2, 2, 30);
  ASSERT_EQ(walker->PutOnTerrain(KsGetObjectID(terrain), 0, 0, 0.5f, 0.5f, 30, 1), 1);
  // Without the flag the triangles are used in the terrain's own coordinates, so its shift by 10
  // has no effect on the hit.
  ExpectAt(At(walker), {2, 2, 0});
  terrain->SetTransformFlag(1);
  walker->Translate(2, 2, 30, 0, 1);
  ASSERT_EQ(walker->PutOnTerrain(KsGetObjectID(terrain), 0, 0, 0.5f, 0.5f, 30, 1), 1);
  ExpectAt(At(walker), {2, 2, 10});
}

TEST_F(WalkTest, WalksAcrossTheSharedEdgeFollowingTheSlopeAndStopsAtTheBorder) {
  // A plain object walks, and so does a character through its base object (with its
  // collision test on, in no group).
  for (bool character : {false, true}) {
    SCOPED_TRACE(character ? "character" : "object");
    KsTerrain* terrain = MakeSlope();
    KsObject* body = MakeWalker(7, 7, 10);
    KsCharacter* figure = nullptr;
    if (character) {
      figure = MakeCharacter(m_pScene);
      // The figure takes over the plain walker's matrix before body is pointed at its base object,
      // so both passes start at (7, 7, 10).
      figure->GetBaseObject()->SetMatrix(body->GetLocalMatrix(), 0, 1);
      body = figure->GetBaseObject();
    }
    const KsID ground = KsGetObjectID(terrain);
    const int put = figure ? figure->PutOnTerrain(ground, 0, 0, 0.5f, 0.5f, 30, 5)
                           : body->PutOnTerrain(ground, 0, 0, 0.5f, 0.5f, 30, 5);
    auto forward = [&](float s) {
      return figure ? figure->MoveForward(s, 1, 0, 0, 1) : body->MoveForward(s, 1, 0, 0, 0);
    };
    ASSERT_EQ(put, 1);
    ExpectAt(At(body), {7, 7, 2});
    EXPECT_EQ(body->GetTerrainFace(), 1);

    // On the slope z = (x + y - 10) / 2, so (7, 7) lies at 2 and (7, 6) at 1.5. The step length
    // counts in the ground plane: y changes by the full 1 whatever the slope.
    EXPECT_EQ(forward(1), KS_MOVE_DONE);  // down the slope
    ExpectAt(At(body), {7, 6, 1.5f});
    EXPECT_EQ(forward(4), KS_MOVE_DONE);  // across the edge
    ExpectAt(At(body), {7, 2, 0});
    EXPECT_EQ(body->GetTerrainFace(), 0);
    // The step would end at y = -1, outside both triangles. It is given up as a whole instead of
    // being cut short at the border.
    EXPECT_EQ(forward(3), KS_MOVE_NO_GROUND);  // off the border
    ExpectAt(At(body), {7, 2, 0});
    EXPECT_EQ(forward(-5), KS_MOVE_DONE);  // back up the slope
    ExpectAt(At(body), {7, 7, 2});

    EXPECT_EQ(forward(0.0000005f), KS_MOVE_DONE);
    ExpectAt(At(body), {7, 7, 2});
  }
}

TEST_F(WalkTest, AlignTurnsTheUpAxisOntoTheNewTriangle) {
  KsTerrain* terrain = MakeSlope();
  KsObject* walker = MakeWalker(7, 2, 10);
  ASSERT_EQ(walker->PutOnTerrain(KsGetObjectID(terrain), 1, 0, 0.5f, 0.5f, 30, 5), 1);
  // The negative step goes against the facing, from (7, 2) on the flat triangle to (7, 7) on the
  // slope.
  EXPECT_EQ(walker->MoveForward(-5, 1, 1, 0, 0), KS_MOVE_DONE);
  float up[3];
  walker->GetDirection(nullptr, up);
  const float k = 0.40825f;  // the slope's normal (-1, -1, 2) normalised
  ExpectAt({up[0], up[1], up[2]}, {-k, -k, 2 * k});
}

TEST_F(WalkTest, ContactGoesWithTheTerrain) {
  KsTerrain* terrain = MakeSlope();
  KsObject* walker = MakeWalker(2, 2, 10);
  ASSERT_EQ(walker->PutOnTerrain(KsGetObjectID(terrain), 0, 0, 0.5f, 0.5f, 30, 5), 1);
  float edge[3] = {};
  // The direction is of unit length and here follows the edge from (0, 0, 0) to (10, 0, 0).
  EXPECT_EQ(walker->GetTerrainEdgeDirection(edge, 1), 1);
  ExpectAt({edge[0], edge[1], edge[2]}, {1, 0, 0});
  // Deleting the terrain must clear the walker's contact too, or the next walk would use triangles
  // that are gone.
  m_pScene->DeleteTerrain(KsGetObjectID(terrain), 0);
  EXPECT_EQ(walker->GetTerrainID(), 0u);
  EXPECT_EQ(walker->GetTerrainFace(), -1);
  EXPECT_EQ(walker->GetTerrainEdgeDirection(edge, 1), 0);
  EXPECT_EQ(walker->WalkOnTerrain(edge, 1, 0, 0), KS_MOVE_NO_CONTACT);
  EXPECT_EQ(walker->MoveForward(1, 1, 0, 0, 0), KS_MOVE_DONE);  // no ground: along the face axis
  ExpectAt(At(walker), {2, 1, 0});
}

TEST_F(WalkTest, BlockingGroupUndoesTheMove) {
  KsObject* mover = MakeWalker(0, 0, 0);
  KsObject* wall = MakeWalker(0, -3, 0);
  for (KsObject* o : {mover, wall}) o->SetBounds(-1, 1, -1, 1, -1, 1, nullptr, 1);
  KsGroup* group = KSGetGroup(m_pScene->CreateGroup(4, 4));
  ASSERT_NE(group, nullptr);
  group->AddMember(KsGetObjectID(mover));
  group->AddMember(KsGetObjectID(wall));

  const float before[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  // The mover would cover y from -3 to -1 and the wall covers -4 to -2, so they overlap and the
  // old matrix is put back.
  EXPECT_EQ(mover->MoveForward(2, 0, 0, 0, 1), KS_MOVE_BLOCKED);
  for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(mover->GetLocalMatrix()[i], before[i]) << i;
  // The boxes stay 1 apart in y, so a vertical move passes even with the test on.
  EXPECT_EQ(mover->MoveUp(-2, 1), KS_MOVE_DONE);  // clear of the wall
  mover->Translate(0, 0, 0, 0, 1);
  EXPECT_EQ(mover->MoveForward(2, 0, 0, 0, 0), KS_MOVE_DONE);  // without the test it passes
  mover->Translate(0, 0, 0, 0, 1);

  // The members stay in the group. Without its flag it no longer blocks, and the same tested move
  // goes through into the wall.
  group->SetFlags(0);
  EXPECT_EQ(mover->MoveForward(2, 0, 0, 0, 1), KS_MOVE_DONE);
  ExpectAt(At(mover), {0, -2, 0});
}

}  // namespace
}  // namespace wq7::test
