// Object transforms: modes, the lazy world matrix through a hierarchy of any depth, axis codes,
// directions and turns.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/ks_matrix.h"
#include "engine/objects/ks_camera.h"
#include "tests/engine/objects/scene_fixture.h"

namespace wq7::test {
namespace {

// The tolerance of 1e-3 is absolute and covers the rounding that a quarter turn leaves in its sine
// and cosine. A failure is reported at these lines rather than at the caller's.
void ExpectVector(const float* v, float x, float y, float z) {
  EXPECT_NEAR(v[0], x, 1e-3f);
  EXPECT_NEAR(v[1], y, 1e-3f);
  EXPECT_NEAR(v[2], z, 1e-3f);
}

class TransformTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    scene = MakeScene(1);
  }
  KsObject* NewObject(KsObject* parent = nullptr) {
    return Get(scene->CreateObject(KsGetObjectID(parent)));
  }
  // Reading the world position brings a marked matrix up to date, so a call here also refreshes
  // the caches that later steps of a test build on.
  static void ExpectAt(KsObject* object, float x, float y, float z) {
    float p[3];
    object->GetWorldPosition(p);
    ExpectVector(p, x, y, z);
  }

  Ks3DScene* scene = nullptr;
};

using V = std::vector<float>;

// The fourth argument is the mode: 0 replaces the local matrix, 1 works in the object's own axes
// and 2 in the parent's. The steps build on each other, so their order is part of the expected
// numbers.
TEST_F(TransformTest, ModesReplaceOrCombineTheLocalMatrix) {
  KsObject* object = NewObject();
  object->Translate(1, 2, 3, 0, 1);
  object->Rotate(2, 90, 1, 1);
  float p[3];
  object->GetPosition(p);
  ExpectVector(p, 1, 2, 3);
  object->Translate(1, 0, 0, 1, 1);  // along the object's own X axis, now +Y
  object->GetPosition(p);
  ExpectVector(p, 1, 3, 3);
  object->Translate(1, 0, 0, 2, 1);  // along the parent's X axis
  object->GetPosition(p);
  ExpectVector(p, 2, 3, 3);
  // A quarter turn about Z maps (x, y) to (-y, x), so (2, 3, 3) becomes (-3, 2, 3).
  object->Rotate(2, 90, 2, 1);  // about the parent's origin: the position turns too
  object->GetPosition(p);
  ExpectVector(p, -3, 2, 3);
  object->Scale(2, 2, 2, 2, 1);
  object->GetPosition(p);
  ExpectVector(p, -6, 4, 6);
  object->Translate(9, 9, 9, 7, 1);  // unknown mode: nothing
  object->GetPosition(p);
  ExpectVector(p, -6, 4, 6);
  object->Rotate(2, 90, 0, 1);  // replace: back to the origin
  object->GetPosition(p);
  ExpectVector(p, 0, 0, 0);
}

TEST_F(TransformTest, NegativeAxisCodesTurnTheOtherWay) {
  KsObject* a = NewObject();
  KsObject* b = NewObject();
  const struct {
    int axis;
  } axes[] = {{0}, {1}, {2}};
  for (const auto& c : axes) {
    // Mode 0 starts each pass afresh. Code 3 by 30 degrees must give the same twelve numbers as
    // code 0 by -30.
    a->Rotate(c.axis + 3, 30, 0, 1);
    b->Rotate(c.axis, -30, 0, 1);
    for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(a->GetLocalMatrix()[i], b->GetLocalMatrix()[i]) << c.axis;
  }
  // A positive turn about Z carries +X towards +Y (rows are the rotated axes).
  a->Rotate(2, 90, 0, 1);
  const float x[3] = {1, 0, 0};
  float out[3];
  KSTransformVector3x4(out, x, a->GetLocalMatrix());
  ExpectVector(out, 0, 1, 0);
}

TEST_F(TransformTest, WorldMatricesFollowMovesAtEachLevelWhenMarked) {
  KsObject* root = NewObject();
  KsObject* middle = NewObject(root);
  KsObject* leaf = NewObject(middle);
  root->Translate(10, 0, 0, 0, 1);
  middle->Rotate(2, 90, 0, 1);
  // Mode 2 keeps the turn just made and moves to (0, 5, 0); mode 1 would follow the turned Y axis
  // to (-5, 0, 0).
  middle->Translate(0, 5, 0, 2, 1);
  leaf->Translate(1, 0, 0, 0, 1);
  ExpectAt(leaf, 10, 6, 0);  // leaf's +X is middle's +Y

  // Unmarked changes leave the cached matrices as they were until something marks them.
  root->Translate(0, 0, 100, 2, 0);
  ExpectAt(leaf, 10, 6, 0);
  // Middle is rebuilt on the root's cached matrix, still at z 0, so the leaf ends at z 1 and the
  // root's move by 100 stays unseen.
  middle->Translate(0, 0, 1, 2, 1);  // marks middle and leaf, not the root
  ExpectAt(leaf, 10, 6, 1);
  // A move by nothing serves only to mark the root and what hangs below it: the leaf's z is now
  // 100 + 1.
  root->Translate(0, 0, 0, 2, 1);
  ExpectAt(leaf, 10, 6, 101);
  ExpectAt(middle, 10, 5, 101);

  leaf->Translate(0, 0, -1, 2, 1);
  ExpectAt(leaf, 10, 6, 100);
}

TEST_F(TransformTest, AChainOf300GivesTheExactMatrixAtItsFoot) {
  std::vector<KsObject*> chain{NewObject()};
  for (int i = 1; i < 300; ++i) chain.push_back(NewObject(chain.back()));
  for (KsObject* link : chain) link->Translate(1, 0, 0, 0, 1);
  ExpectAt(chain.back(), 300, 0, 0);
  // The first link's position turns from (1, 0, 0) to (0, 1, 0) and its X axis to +Y, so the 299
  // unit steps below it run along +Y and the foot lands at y = 300.
  chain.front()->Rotate(2, 90, 2, 1);  // marks every link below
  ExpectAt(chain.back(), 0, 300, 0);
  ExpectAt(chain[43], 0, 44, 0);
  EXPECT_EQ(chain[43]->IsMatrixDirty(), 0);
}

TEST_F(TransformTest, AxisCodesAndTheSideTable) {
  const struct {
    int code;
    float x, y, z;
  } vectors[] = {{0, 1, 0, 0}, {1, 0, 1, 0}, {2, 0, 0, 1}, {3, -1, 0, 0}, {4, 0, -1, 0}, {5, 0, 0, -1}};
  for (const auto& c : vectors) {
    // The nines show which floats are written; with a size of 4 the fourth must come out as 1.
    float v[4] = {9, 9, 9, 9};
    KsAxisCodeToVector(v, c.code, 4);
    EXPECT_EQ((V{v[0], v[1], v[2], v[3]}), (V{c.x, c.y, c.z, 1})) << c.code;
  }
  float untouched[3] = {9, 9, 9};
  KsAxisCodeToVector(untouched, 6, 3);
  EXPECT_EQ(untouched[0], 9.0f);

  // Every side axis is face x up.
  for (int up = 0; up < 6; ++up)
    for (int face = 0; face < 6; ++face) {
      float f[3], u[3], side[3], expected[3];
      KsAxisCodeToVector(f, face, 3);
      KsAxisCodeToVector(u, up, 3);
      // Parallel or opposite axes have no cross product, which is the case for 12 of the 36 pairs.
      // The answer is then 0, which is also the code of +X, so the result alone doesn't tell the
      // two apart.
      if (!KSVec3CrossNormalize(expected, f, u)) {
        EXPECT_EQ(KsSideAxisCode(up, face), 0);
        continue;
      }
      // Up comes first here, the reverse of the product's order. Face 4 (-Y) and up 2 (+Z) give
      // -X, code 3.
      KsAxisCodeToVector(side, KsSideAxisCode(up, face), 3);
      EXPECT_EQ((V{side[0], side[1], side[2]}), (V{expected[0], expected[1], expected[2]})) << up << " " << face;
    }
}

TEST_F(TransformTest, NewObjectsFaceTheirKindsAxes) {
  float face[3], up[3];
  NewObject()->GetDirection(face, up);
  ExpectVector(face, 0, -1, 0);
  ExpectVector(up, 0, 0, 1);
  Get(scene->CreateCamera(0))->GetDirection(face, up);
  ExpectVector(face, 0, 0, -1);
  ExpectVector(up, 0, 1, 0);
}

TEST_F(TransformTest, SetDirectionTurnsAboutTheObjectsOwnPosition) {
  KsObject* object = NewObject();
  object->Translate(3, 4, 5, 0, 1);
  float face[3] = {2, 0, 0};  // normalised in place
  float up[3] = {0, 0, 1};
  object->SetDirection(face, up);
  EXPECT_EQ(face[0], 1.0f);
  float gotFace[3], gotUp[3], p[3];
  object->GetDirection(gotFace, gotUp);
  ExpectVector(gotFace, 1, 0, 0);
  ExpectVector(gotUp, 0, 0, 1);
  object->GetPosition(p);
  ExpectVector(p, 3, 4, 5);

  float tilted[3] = {0, 1, 0};  // up onto +Y: the face stays on the X axis
  // A null face leaves the turn to the up axis alone. Taking +Z onto +Y is a turn about the X
  // axis, where the face already lies.
  object->SetDirection(nullptr, tilted);
  object->GetDirection(gotFace, gotUp);
  ExpectVector(gotUp, 0, 1, 0);
  ExpectVector(gotFace, 1, 0, 0);
}

// Opposite directions have a zero cross product and so give no axis to turn about. Up has to serve
// as the axis; a half turn about X would also reverse the face but leave up at -Z.
TEST_F(TransformTest, AnOppositeFacingIsAHalfTurnAboutUpAndTheSameFacingNothing) {
  KsObject* turned = NewObject();
  float opposite[3] = {0, 1, 0};
  turned->SetDirection(opposite, nullptr);
  float face[3], up[3];
  turned->GetDirection(face, up);
  ExpectVector(face, 0, 1, 0);
  ExpectVector(up, 0, 0, 1);

  KsObject* kept = NewObject();
  // The numbers are copied because GetLocalMatrix returns a pointer. The comparison below is
  // exact, so even a turn by a rounded zero angle would show.
  const std::vector<float> before(kept->GetLocalMatrix(), kept->GetLocalMatrix() + 12);
  float same[3] = {0, -1, 0};
  kept->SetDirection(same, nullptr);
  EXPECT_EQ(std::vector<float>(kept->GetLocalMatrix(), kept->GetLocalMatrix() + 12), before);
}

TEST_F(TransformTest, WorldPositionAndDirectionPassThroughARotatedParent) {
  KsObject* parent = NewObject();
  parent->Rotate(2, 90, 0, 1);
  parent->Translate(10, 0, 0, 2, 1);
  KsObject* child = NewObject(parent);
  const float target[3] = {1, 2, 3};
  // The target has to be taken back through the parent: with its quarter turn and its shift of 10,
  // world (1, 2, 3) is local (2, 9, 3).
  child->SetWorldPosition(target);
  EXPECT_EQ(child->GetParent(), parent);
  ExpectAt(child, 1, 2, 3);

  float face[3] = {0, 0, 1};
  float up[3] = {0, 1, 0};
  child->SetWorldDirection(face, up);
  float gotFace[3], gotUp[3];
  child->GetWorldDirection(gotFace, gotUp);
  ExpectVector(gotFace, 0, 0, 1);
  ExpectVector(gotUp, 0, 1, 0);
  ExpectAt(child, 1, 2, 3);
  EXPECT_EQ(child->GetParent(), parent);
}

TEST_F(TransformTest, RotateUpOntoTurnsAboutAPivot) {
  KsObject* object = NewObject();
  object->Translate(2, 0, 0, 0, 1);
  const float pivot[3] = {0, 0, 0};
  const float from[3] = {0, 0, 1};
  const float to[3] = {0, 1, 0};
  object->RotateUpOnto(pivot, from, to);
  float p[3];
  object->GetPosition(p);
  ExpectVector(p, 2, 0, 0);  // on the rotation axis
  object->Translate(0, 0, 2, 0, 1);
  object->RotateUpOnto(pivot, from, to);
  object->GetPosition(p);
  ExpectVector(p, 0, 2, 0);
}

TEST_F(TransformTest, AxisMovesAndTurnsUseTheObjectsOwnAxes) {
  KsObject* object = NewObject();
  object->MoveAlongAxis(6, 1);  // no such axis
  float p[3];
  object->GetPosition(p);
  ExpectVector(p, 0, 0, 0);
  object->MoveAlongAxis(4, 2);  // forward: -Y
  object->GetPosition(p);
  ExpectVector(p, 0, -2, 0);

  // An unnegated quarter turn about +Z would carry -Y to +X.
  object->TurnAboutUpAxis(90);  // the angle is negated: -Y turns to -X
  float face[3];
  object->GetDirection(face, nullptr);
  ExpectVector(face, -1, 0, 0);
  object->TurnAboutSideAxis(90);  // the side of face -Y and up +Z is -X: the face pitches up
  object->GetDirection(face, nullptr);
  ExpectVector(face, 0, 0, 1);
  // The object's own -Y now points along world +Z, so the same axis code that moved it forward
  // lifts it by 1.
  object->MoveAlongAxis(4, 1);
  object->GetPosition(p);
  ExpectVector(p, 0, -2, 1);
}

}  // namespace
}  // namespace wq7::test
