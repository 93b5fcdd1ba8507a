// Sword trails: the spline, the segment grid (columns capped, counts below 1, the 16-bit index
// limit, index order, layout by blend mode), laying and re-shaping segments from the history of
// the two references, ageing, the motion range, life, copies and the lookup of the references
// by name when the effect changes scene.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/ks_geometry_handle.h"
#include "engine/effects/ks_fx_sword.h"
#include "engine/objects/ks_geometry_element.h"
#include "tests/engine/effects/fx_fixture.h"

namespace wq7::test {
namespace {

class FXSwordTest : public FXSceneTest {
 protected:
  void SetUp() override {
    FXSceneTest::SetUp();
    fx = std::make_unique<KsFXExt>(scene);
    sword = static_cast<KsFXSword*>(fx->NewObject(-1, KS_FX_SWORD, 1, 1));
    ASSERT_NE(sword, nullptr);
    hilt = KSGetScene(scene)->CreateObject(0);
    tip = KSGetScene(scene)->CreateObject(0);
    Handle(hilt).SetName("Hilt");
    Handle(tip).SetName("Tip");
  }
  void TearDown() override {
    fx.reset();
    FXSceneTest::TearDown();
  }
  // Both markers at x, the hilt at height 0 and the tip at 10.
  void MoveBlade(float x) {
    Handle(hilt).SetPosition(x, 0, 0);
    Handle(tip).SetPosition(x, 0, 10);
  }
  void Bind() {
    sword->SetReference1(hilt);
    sword->SetReference2(tip);
  }
  int ShownSegments() const {
    int n = 0;
    for (int i = 0; i < sword->GetSegmentTableSize(); ++i)
      n += Engine(sword)->GetGeometry(sword->GetSegmentElement(i))->Shown;
    return n;
  }
  std::vector<float> Position(int segment, int vertex) const {
    float v[8] = {};
    KsMeshHandle(sword->GetObjectID(), sword->GetSegmentElement(segment)).GetVertex(vertex, v, 1);
    return {v[0], v[1], v[2]};
  }

  std::unique_ptr<KsFXExt> fx;
  KsFXSword* sword = nullptr;
  KsID hilt = 0, tip = 0;
};

TEST(FXCatmullRomTest, TheSplineRunsFromTheSecondEntryToTheThird) {
  const float p0[6] = {0, 0, 0, 0, 0, 10}, p1[6] = {1, 0, 0, 1, 0, 10}, p2[6] = {2, 0, 0, 2, 0, 10},
              p3[6] = {3, 0, 0, 3, 0, 10};
  struct Case {
    const float* q[4];
    float t, x;
  };
  const Case cases[] = {
      {{p0, p1, p2, p3}, 0.0f, 1.0f}, {{p0, p1, p2, p3}, 1.0f, 2.0f}, {{p0, p1, p2, p3}, 0.5f, 1.5f},
      // The end form repeats its last entry and still ends on it.
      {{p1, p2, p3, p3}, 0.0f, 2.0f}, {{p1, p2, p3, p3}, 1.0f, 3.0f}, {{p1, p2, p3, p3}, 0.5f, 2.5625f},
  };
  for (const Case& c : cases) {
    float out[6];
    KSCatmullRom(c.q[0], c.q[1], c.q[2], c.q[3], c.t, out);
    EXPECT_NEAR(out[0], c.x, 1e-5) << c.t;
    EXPECT_NEAR(out[3], c.x, 1e-5) << c.t;
    EXPECT_NEAR(out[5], 10.0f, 1e-5) << c.t;
  }
}

TEST_F(FXSwordTest, TheGridFollowsTheCountsWithColumnsCappedAndCountsBelowOneTakenAsOne) {
  struct Case {
    int segments, columns, rows;
    int table, vertices, triangles;
  };
  const Case cases[] = {
      {6, 4, 3, 6, 5 * 4, 4 * 3 * 4},
      {2, 14, 1, 2, 11 * 2, 4 * 1 * 10},
      {0, 0, -3, 1, 2 * 2, 4},
      // (C + 1) x (R + 1) of 65536 or more is refused.
      {3, 10, 5957, 0, 0, 0},
  };
  for (const Case& c : cases) {
    sword->SetSegmentCount(c.segments);
    sword->SetColumns(c.columns);
    sword->SetRows(c.rows);
    sword->BuildTrailGeometry();
    ASSERT_EQ(sword->GetSegmentTableSize(), c.table) << c.columns;
    for (int i = 0; i < c.table; ++i) {
      KsMeshHandle mesh(sword->GetObjectID(), sword->GetSegmentElement(i));
      EXPECT_EQ(mesh.GetVertexCount(), c.vertices);
      EXPECT_EQ(mesh.GetTriangleCount(), c.triangles);
    }
  }
  EXPECT_EQ(sword->GetRequestedColumns(), 10);
  sword->SetColumns(14);
  EXPECT_EQ(sword->GetRequestedColumns(), 14);
  EXPECT_EQ(sword->GetColumns(), 10);
  // A refused build lays nothing.
  Bind();
  sword->Reset();
  EXPECT_EQ(sword->Play(1.0f, 0), 1);
}

TEST_F(FXSwordTest, EachCellIsDrawnFromBothSidesRowByRow) {
  sword->SetColumns(2);
  sword->SetRows(2);
  sword->BuildTrailGeometry();
  KsMeshHandle mesh(sword->GetObjectID(), sword->GetSegmentElement(0));
  std::vector<int> first;
  for (int t = 0; t < 8; ++t) {
    int corners[3] = {-1, -1, -1};
    mesh.GetTriangle(t, corners);
    first.insert(first.end(), corners, corners + 3);
  }
  // Row 0, W = 3: the front of both cells, then their backs.
  EXPECT_EQ(first, (std::vector<int>{0, 3, 1, 1, 3, 4, 1, 4, 2, 2, 4, 5, 1, 3, 0, 4, 3, 1, 2, 4, 1, 5, 4, 2}));
  int corners[3] = {};
  mesh.GetTriangle(8, corners);
  EXPECT_EQ((std::vector<int>{corners[0], corners[1], corners[2]}), (std::vector<int>{3, 6, 4}));
}

TEST_F(FXSwordTest, TheLayoutCarriesColoursExceptInAlphaMode) {
  for (int mode : {0, 1, 2}) {
    sword->SetBlendMode(mode);
    sword->BuildTrailGeometry();
    EXPECT_EQ(KsMeshHandle(sword->GetObjectID(), sword->GetSegmentElement(0)).GetVertexLayout(),
              mode == 0 ? 0x200 : 0x300)
        << mode;
  }
}

TEST_F(FXSwordTest, AtMostSegmentCountSegmentsShowAndEachHidesAfterItsSteps) {
  Bind();
  MoveBlade(0);
  sword->Reset();
  std::vector<int> shown;
  for (int i = 0; i < 9; ++i) {
    MoveBlade(static_cast<float>(i));
    sword->Play(1.0f, static_cast<float>(i));
    shown.push_back(ShownSegments());
  }
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 5, 6, 6, 6, 6}));
  // Segment 0, laid at step 1, was freed at step 7 and laid anew; segment 1 at step 8.
  EXPECT_EQ(sword->GetSegmentAge(0), 4.0f);
  EXPECT_EQ(sword->GetSegmentAge(1), 5.0f);
}

TEST_F(FXSwordTest, NoSegmentIsLaidWhileEveryOneIsAlive) {
  Bind();
  sword->SetSegmentCount(2);
  sword->BuildTrailGeometry();
  sword->Reset();
  sword->Play(0.5f, 0);
  sword->Play(0.5f, 0);
  EXPECT_EQ(ShownSegments(), 2);
  sword->Play(0.5f, 0);
  // Both still alive: ages 1.5 and 1.0 after this step, nothing new.
  EXPECT_EQ(sword->GetSegmentAge(0), 1.0f);
  EXPECT_EQ(sword->GetSegmentAge(1), 1.5f);
}

TEST_F(FXSwordTest, TheFirstSegmentsHaveNoWidthAndAreReshapedOneStepLater) {
  Bind();
  sword->SetColumns(2);
  sword->SetRows(1);
  sword->BuildTrailGeometry();
  MoveBlade(0);
  sword->Reset();
  MoveBlade(0);
  sword->Play(1.0f, 0);
  // Vertex (r, c) = r * 3 + c; row 0 on the hilt's edge, row 1 on the tip's.
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(Position(0, c), (std::vector<float>{0, 0, 0})) << c;
    EXPECT_EQ(Position(0, 3 + c), (std::vector<float>{0, 0, 10})) << c;
  }
  MoveBlade(10);
  sword->Play(1.0f, 1);
  // Segment 1 is laid from x = 10 to x = 10; segment 0 now spans x = 0 .. 10.
  EXPECT_EQ(Position(1, 0)[0], 10.0f);
  EXPECT_EQ(Position(1, 2)[0], 10.0f);
  EXPECT_NEAR(Position(0, 0)[0], 0.0f, 1e-5);
  EXPECT_NEAR(Position(0, 2)[0], 10.0f, 1e-5);
  EXPECT_EQ(Position(0, 5), (std::vector<float>{10, 0, 10}));
  MoveBlade(20);
  sword->Play(1.0f, 2);
  // Segment 1 re-shaped over the same stretch; segment 2 spans the newest move.
  EXPECT_NEAR(Position(1, 0)[0], 0.0f, 1e-5);
  EXPECT_NEAR(Position(1, 2)[0], 10.0f, 1e-5);
  EXPECT_NEAR(Position(2, 0)[0], 10.0f, 1e-5);
  EXPECT_NEAR(Position(2, 2)[0], 20.0f, 1e-5);
}

TEST_F(FXSwordTest, SegmentsFadeByBlendMode) {
  Bind();
  sword->SetColumns(2);
  sword->SetRows(1);
  sword->SetColor(1, 0.5f, 0);
  sword->BuildTrailGeometry();
  sword->Reset();
  sword->Play(1.0f, 0);
  float v[8] = {};
  KsMeshHandle mesh(sword->GetObjectID(), sword->GetSegmentElement(0));
  // Laid: from 5/6 of the colour at column 0 to the full colour at the newest edge.
  mesh.GetVertex(0, v, 1);
  EXPECT_NEAR(v[3], 5.0f / 6.0f, 1e-5);
  EXPECT_NEAR(v[6], 0.5f - 0.0f, 1e-5);  // u = 1 / C
  mesh.GetVertex(2, v, 1);
  EXPECT_NEAR(v[3], 1.0f, 1e-5);
  EXPECT_NEAR(v[4], 0.5f, 1e-5);
  EXPECT_NEAR(v[6], 0.5f - 2.0f / 12.0f, 1e-5);
  sword->Play(1.0f, 1);
  // One step older: 4/6 .. 5/6 of the colour, u moved on by 1 / S.
  mesh.GetVertex(0, v, 1);
  EXPECT_NEAR(v[3], 4.0f / 6.0f, 1e-5);
  EXPECT_NEAR(v[6], 0.5f + 1.0f / 6.0f, 1e-5);
  mesh.GetVertex(5, v, 1);
  EXPECT_NEAR(v[3], 5.0f / 6.0f, 1e-5);
  EXPECT_NEAR(v[7], 0.0f, 1e-5);
}

TEST_F(FXSwordTest, OutsideTheMotionRangeSegmentsAgeAndNoneIsLaid) {
  Bind();
  sword->SetMotionRange(1, 2);
  sword->Reset();
  std::vector<int> shown;
  for (int f = 0; f < 6; ++f) {
    sword->Play(1.0f, static_cast<float>(f));
    shown.push_back(ShownSegments());
  }
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 2, 2, 2}));
  EXPECT_EQ(sword->GetSegmentAge(0), 2.0f);
  EXPECT_EQ(sword->GetSegmentAge(1), 3.0f);
}

TEST_F(FXSwordTest, ATrailWithoutBothReferencesLaysNothingWhileItsLifeCountsDown) {
  sword->SetReference1(hilt);
  sword->SetLife(3);
  fx->Reset();
  std::vector<int> life;
  for (int i = 0; i < 4; ++i) {
    fx->PlayFrom(1.0f, KS_FX_KEEP_FRAME);
    life.push_back(sword->GetRemainingLife());
    EXPECT_EQ(ShownSegments(), 0);
  }
  // The reset's own step counted too.
  EXPECT_EQ(life, (std::vector<int>{1, 0, KS_FX_DEAD_LIFE, KS_FX_DEAD_LIFE}));
}

TEST_F(FXSwordTest, ATrailWhoseLifeEndsHidesEverySegment) {
  Bind();
  sword->SetLife(3);
  sword->Reset();
  for (int i = 0; i < 3; ++i) sword->Play(1.0f, static_cast<float>(i));
  EXPECT_EQ(ShownSegments(), 3);
  EXPECT_EQ(sword->Play(1.0f, 3), 0);
  EXPECT_EQ(sword->GetRemainingLife(), KS_FX_DEAD_LIFE);
  EXPECT_EQ(ShownSegments(), 0);
}

TEST_F(FXSwordTest, ACopyBuildsItsOwnTrailAndTheEffectFindsReferencesByNameInAScene) {
  sword->SetName("Slash");
  sword->SetReference1Name("hilt");
  sword->SetReference2Name("TIP");
  sword->SetSegmentCount(4);
  sword->SetColumns(12);
  sword->SetRows(2);
  sword->SetMotionRange(3, 9);
  sword->SetBlendMode(9);
  sword->SetTexture("trail.bmp");
  sword->SetLife(30);
  fx->ChangeScene(otherScene);
  EXPECT_EQ(sword->GetReference1(), 0u);
  fx->ChangeScene(scene);
  EXPECT_EQ(sword->GetReference1(), hilt);
  EXPECT_EQ(sword->GetReference2(), tip);

  auto* copy = static_cast<KsFXSword*>(fx->CloneObject(sword, 1));
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->GetName(), "Slash");
  EXPECT_EQ(copy->GetReference1(), hilt);
  EXPECT_STREQ(copy->GetReference2Name(), "TIP");
  EXPECT_EQ(copy->GetRequestedColumns(), 12);
  EXPECT_EQ(copy->GetColumns(), 10);
  EXPECT_EQ(copy->GetBlendMode(), 2);
  EXPECT_STREQ(copy->GetTexture(), "trail.bmp");
  EXPECT_EQ(copy->GetLife(), KS_FX_LONG_LIFE);
  int first = 0, last = 0;
  copy->GetMotionRange(&first, &last);
  EXPECT_EQ((std::vector<int>{first, last}), (std::vector<int>{3, 9}));
  ASSERT_EQ(copy->GetSegmentTableSize(), 4);
  EXPECT_EQ(KsMeshHandle(copy->GetObjectID(), copy->GetSegmentElement(0)).GetVertexCount(), 11 * 3);
  EXPECT_EQ(Handle(copy->GetObjectID()).GetParent(), 0u);
}

}  // namespace
}  // namespace wq7::test
