// Models and lights in an effect: the model's own motion in its two play modes and its
// placement, the opacity channel, vertex colours by vertex layout, copies (shared geometry,
// reset at once); the light's motion handing over to its key channels, and its lack of copy.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/ks_geometry_handle.h"
#include "engine/effects/ks_fx_light.h"
#include "engine/effects/ks_fx_model.h"
#include "engine/objects/ks_motion.h"
#include "tests/engine/effects/fx_fixture.h"

namespace wq7::test {
namespace {

// Gives each test a fresh effect that holds one model. Tests that need a light or further models
// add them to the same effect.
class FXModelTest : public FXSceneTest {
 protected:
  void SetUp() override {
    FXSceneTest::SetUp();
    fx = std::make_unique<KsFXExt>(scene);
    model = static_cast<KsFXModel*>(fx->NewObject(-1, KS_FX_MODEL, 1, 1));
    ASSERT_NE(model, nullptr);
  }
  void TearDown() override {
    // The effect was built on the fixture's scene, so it is destroyed before the base class tears
    // down.
    fx.reset();
    FXSceneTest::TearDown();
  }
  // A motion of n frames whose frame k places the object at x = k.
  static void GiveMotion(KsID object, int frames) {
    // Each frame takes three reals, x, y and z, so frame k starts at index 3k: frame 4 writes its
    // x at index 12. Reading X back therefore tells which motion frame is showing.
    std::vector<float> values(static_cast<size_t>(frames) * 3, 0.0f);
    for (int k = 0; k < frames; ++k) values[static_cast<size_t>(k) * 3] = static_cast<float>(k);
    Handle(object).CreateMotion(1, frames, nullptr);
    // A failed ASSERT leaves only this helper, not the test that called it, so later expectations
    // still run and may fail too.
    ASSERT_EQ(Handle(object).AddMotionTrack(0, KS_TRACK_POSITION, 0, nullptr, values.data()), 0);
  }
  static float X(KsID object) {
    float x = 0, y = 0, z = 0;
    Handle(object).GetPosition(&x, &y, &z);
    return x;
  }
  // A triangle in element 0 of the layout (normals or colours of 0.5), no texture sets.
  static void GiveTriangle(KsID object, DWORD layout) {
    // The stride is counted in reals per vertex. The first real of vertex i is its x, set to i,
    // and every other real stays 0.5, which is also the starting colour where the layout has one.
    const int stride = layout == 0x400 ? 7 : 6;
    std::vector<float> v(static_cast<size_t>(stride) * 3, 0.5f);
    for (int i = 0; i < 3; ++i) v[static_cast<size_t>(i * stride)] = static_cast<float>(i);
    const WORD indices[] = {0, 1, 2};
    ASSERT_EQ(Handle(object).AddMesh(layout, -1, 1, 3, 0, nullptr, v.data(), 1, indices, 1, 1), 0);
  }
  static std::vector<float> Vertex(KsID object, int vertex) {
    KsMeshHandle mesh(object, 0);
    std::vector<float> out(static_cast<size_t>(mesh.GetStride()));
    mesh.GetVertex(vertex, out.data(), 1);
    return out;
  }

  std::unique_ptr<KsFXExt> fx;
  KsFXModel* model = nullptr;
};

TEST_F(FXModelTest, TheMotionLoopsInModeTwoAndStaysOnItsLastFrameInModeOne) {
  GiveMotion(model->GetObjectID(), 30);
  model->SetUseAnimation(1);
  for (int mode : {1, 2}) {
    model->SetPlayMode(mode);
    // The reset puts the motion back on frame 0, so both modes are counted from the same start.
    fx->Reset();
    std::vector<float> xs;
    for (int i = 0; i < 31; ++i) {
      // The 30 frames are 0 to 29, so step 29 shows the last one. Step 30 wraps to frame 0 in mode
      // 2 and stays on 29 in mode 1.
      fx->PlayFrom(1.0f, KS_FX_KEEP_FRAME);
      if (i >= 28) xs.push_back(X(model->GetObjectID()));
    }
    // Steps 29, 30 and 31.
    EXPECT_EQ(xs, mode == 2 ? (std::vector<float>{29, 0, 1}) : (std::vector<float>{29, 29, 29})) << mode;
  }
}

TEST_F(FXModelTest, AModelPlayedByItsMotionIgnoresTheTransformKeysAndPlacement) {
  GiveMotion(model->GetObjectID(), 30);
  float move[3] = {0, 100, 0};
  model->KsFXObject::AddKey(KS_FX_LOCAL_TRANSLATION, 0, move, 3);
  model->SetUseAnimation(1);
  model->SetPosition(0, 0, 50);
  fx->Reset();
  fx->PlayFrom(1.0f, KS_FX_KEEP_FRAME);
  float x = 0, y = 0, z = 0;
  Handle(model->GetObjectID()).GetPosition(&x, &y, &z);
  // Only the motion's frame 1 shows. Neither the 100 of the key nor the 50 of the placement
  // reaches the object.
  EXPECT_EQ((std::vector<float>{x, y, z}), (std::vector<float>{1, 0, 0}));
  model->SetUseAnimation(0);
  fx->Reset();
  fx->PlayFrom(1.0f, KS_FX_KEEP_FRAME);
  Handle(model->GetObjectID()).GetPosition(&x, &y, &z);
  // With the motion off, the placement gives z = 50. The key of frame 0 acts once during the
  // effect's reset and once in the step, so y = 100 + 100 = 200.
  EXPECT_EQ((std::vector<float>{x, y, z}), (std::vector<float>{0, 200, 50}));
}

TEST_F(FXModelTest, TheOpacityChannelFadesWithinZeroToOne) {
  float rate[1] = {-0.05f};
  model->AddKey(KS_FX_OPACITY, 0, rate, 1);
  // A life of -2 does not count down, so the model cannot expire during the 25 steps and only the
  // channel changes its opacity.
  fx->SetLife(-2);
  fx->Reset();
  std::vector<float> seen;
  for (int i = 1; i <= 25; ++i) {
    fx->PlayFrom(1.0f, KS_FX_KEEP_FRAME);
    // The opacity starts at 1 and loses 0.05 per step, plus once in the reset. After 10 steps it
    // is 1 - 11 * 0.05 = 0.45, and after 19 steps it reaches 0. The six steps after that must not
    // take it below 0.
    if (i == 10 || i == 19 || i == 25) seen.push_back(Engine(model)->GetOpacity());
  }
  ASSERT_EQ(seen.size(), 3u);
  // The step of frame 0 during the reset fades too.
  EXPECT_NEAR(seen[0], 0.45f, 1e-4);
  EXPECT_NEAR(seen[1], 0.0f, 1e-4);
  EXPECT_EQ(seen[2], 0.0f);
  // The next reset starts from the stored opacity again.
  fx->Reset();
  EXPECT_NEAR(Engine(model)->GetOpacity(), 0.95f, 1e-4);
}

TEST_F(FXModelTest, VertexColourTintsOnlyLayoutsThatCarryColours) {
  struct Case {
    DWORD layout;
    int colourAt;  // -1: no colour
  };
  const Case cases[] = {{0x200, -1}, {0x300, 3}, {0x400, 4}};
  for (const Case& c : cases) {
    auto* m = static_cast<KsFXModel*>(fx->NewObject(-1, KS_FX_MODEL, 1, 1));
    GiveTriangle(m->GetObjectID(), c.layout);
    // Vertex 0 differs from the others: every vertex takes vertex 0's colour plus the key.
    KsMeshHandle(m->GetObjectID(), 0).SetVertexColor(0, 0.1f, 0.2f, 0.3f, -1);
    // Vertex 2 still has its own 0.5 colours here. The results come from vertex 0 instead: 0.1 +
    // 0.5 = 0.6, 0.2 + 1.0 = 1.2 and 0.3 - 0.5 = -0.2. Adding to vertex 2's own colour would give
    // 1.0 in the first place.
    const std::vector<float> before = Vertex(m->GetObjectID(), 2);
    float add[3] = {0.5f, 1.0f, -0.5f};
    // The key stands on frame 1, which the single Play reaches, so the colour is added exactly
    // once.
    m->AddKey(KS_FX_VERTEX_COLOR, 1, add, 3);
    m->Reset();
    m->Play(1.0f, 0);
    const std::vector<float> after = Vertex(m->GetObjectID(), 2);
    if (c.colourAt < 0) {
      EXPECT_EQ(after, before) << c.layout;
    } else {
      const auto at = static_cast<size_t>(c.colourAt);
      EXPECT_NEAR(after[at], 0.6f, 1e-5) << c.layout;
      EXPECT_NEAR(after[at + 1], 1.2f, 1e-5) << c.layout;  // no upper limit
      EXPECT_NEAR(after[at + 2], -0.2f, 1e-5) << c.layout;
    }
    fx->DeleteObject(m);
  }
}

TEST_F(FXModelTest, ACopySharesTheGeometryTakesTheFieldsAndStandsOnFrameZero) {
  GiveMotion(model->GetObjectID(), 30);
  GiveTriangle(model->GetObjectID(), 0x200);
  model->SetName("Ring");
  model->SetSourceName("Effect\\ring.qv3");
  model->SetLife(25);
  model->SetUseAnimation(1);
  model->SetPlayMode(2);
  model->SetOpacity(0.5f);
  model->SetBlendMode(7);
  float rate[1] = {0.1f};
  model->AddKey(KS_FX_OPACITY, 2, rate, 1);
  fx->Reset();
  // Moves the original on to x = 5, so that a copy taking over the current frame would differ from
  // one that is reset.
  for (int i = 0; i < 5; ++i) fx->PlayFrom(1.0f, KS_FX_KEEP_FRAME);
  auto* copy = static_cast<KsFXModel*>(fx->CloneObject(model, 1));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->GetObjectID(), model->GetObjectID());
  EXPECT_EQ(Handle(copy->GetObjectID()).GetGeometryCount(), 1);
  EXPECT_STREQ(copy->GetName(), "Ring");
  EXPECT_STREQ(copy->GetSourceName(), "Effect\\ring.qv3");
  EXPECT_EQ(copy->GetLife(), 25);
  EXPECT_EQ(copy->GetRemainingLife(), 25);  // reset
  EXPECT_EQ(copy->GetPlayMode(), 2);
  EXPECT_EQ(copy->GetBlendMode(), 2);
  EXPECT_EQ(copy->GetVertexLayoutMark(), 0);
  EXPECT_EQ(copy->GetKeyCount(KS_FX_OPACITY), 1);
  // The opacity key starts at frame 2, so on frame 0 the copy still shows the stored 0.5 and not
  // the value the original has faded to.
  EXPECT_FLOAT_EQ(Engine(copy)->GetOpacity(), 0.5f);
  EXPECT_EQ(X(copy->GetObjectID()), 0.0f);
  EXPECT_EQ(X(model->GetObjectID()), 5.0f);
}

TEST_F(FXModelTest, APlayOnceLightFollowsItsKeysOnlyAfterItsMotionEnds) {
  auto* light = static_cast<KsFXLight*>(fx->NewObject(-1, KS_FX_LIGHT, 1, 1));
  ASSERT_NE(light, nullptr);
  EXPECT_STREQ(light->GetName(), "NewLightFX");
  EXPECT_EQ(Handle(light->GetObjectID()).GetKind(), 3);
  // The four frames are 0 to 3. No play mode is set, so the light runs in its default, which plays
  // the motion once.
  GiveMotion(light->GetObjectID(), 4);
  float move[3] = {0, 10, 0};
  light->KsFXObject::AddKey(KS_FX_LOCAL_TRANSLATION, 0, move, 3);
  fx->Reset();
  EXPECT_EQ(light->GetOwnAnimation(), 1);
  std::vector<float> ys;
  for (int i = 0; i < 6; ++i) {
    fx->PlayFrom(1.0f, KS_FX_KEEP_FRAME);
    float x = 0, y = 0, z = 0;
    Handle(light->GetObjectID()).GetPosition(&x, &y, &z);
    ys.push_back(y);
  }
  // Frames 1 to 3 of the motion; frame 4 is past its end; then the keys move it.
  EXPECT_EQ(ys, (std::vector<float>{0, 0, 0, 0, 10, 20}));
  EXPECT_EQ(light->GetOwnAnimation(), 0);
  // A reset gives the motion back.
  fx->Reset();
  EXPECT_EQ(light->GetOwnAnimation(), 1);
}

TEST_F(FXModelTest, ALoopingLightKeepsPlayingItsMotionAndCannotBeCopied) {
  auto* light = static_cast<KsFXLight*>(fx->NewObject(-1, KS_FX_LIGHT, 1, 1));
  GiveMotion(light->GetObjectID(), 3);
  light->SetPlayMode(2);
  fx->Reset();
  std::vector<float> xs;
  for (int i = 0; i < 4; ++i) {
    fx->PlayFrom(1.0f, KS_FX_KEEP_FRAME);
    xs.push_back(X(light->GetObjectID()));
  }
  // Three frames wrap after frame 2, so the keys never get their turn.
  EXPECT_EQ(xs, (std::vector<float>{1, 2, 0, 1}));
  EXPECT_EQ(fx->CloneObject(light, 1), nullptr);
  const int count = fx->GetObjectCount();
  std::unique_ptr<KsFX> copy(fx->Clone());
  // Cloning the whole effect does not fail because of the light. The light is left out, and the
  // copy has one object fewer.
  EXPECT_EQ(copy->GetObjectCount(), count - 1);
}

}  // namespace
}  // namespace wq7::test
