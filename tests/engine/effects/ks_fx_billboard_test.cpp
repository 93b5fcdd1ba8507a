// The billboard kind: its own channels as rates with their clamps, the reset from its fields
// (and the opacity of a billboard that starts hidden), and its copy.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/engine/effects/fx_fixture.h"

namespace wq7::test {
namespace {

// Plays a billboard's own channels and checks the picture the engine object holds against the
// billboard's fields. The fixture gives each test a fresh effect with one billboard in it. The
// playback tests add keys, call Reset to push the fields to the element, then call Play once per
// step and read the element back through SizeOf, ColorOf and Engine. The remaining tests look at
// Reset alone and at copies, which must carry fields, keys and blend but no host.
class FXBillboardTest : public FXSceneTest {
 protected:
  // The base fixture runs first because the effect is built on its scene.
  void SetUp() override {
    FXSceneTest::SetUp();
    fx = std::make_unique<KsFXExt>(scene);
    bb = Billboard(fx.get());
  }
  // Reverse order of SetUp: the effect goes while the scene it was built on still stands.
  void TearDown() override {
    fx.reset();
    FXSceneTest::TearDown();
  }
  // Absorbs float noise below half a thousandth, so 0.25001 equals 0.25. A coarser error still
  // shows: 128/255 becomes 0.502, not 0.5.
  static std::vector<float> Rounded(std::vector<float> v) {
    for (float& x : v) x = std::round(x * 1000) / 1000;
    return v;
  }

  std::unique_ptr<KsFXExt> fx;
  KsFXBillboard* bb = nullptr;
};

// The element starts at 10 by 10 and loses 1 per Play: nine steps leave 1. Six more would give -5,
// but the size stops at 0 and stays there.
TEST_F(FXBillboardTest, ResizeAddsOncePerStepAndStopsAtZero) {
  float shrink[2] = {-1, -1};
  bb->AddKey(KS_FX_RESIZE, 0, shrink, 2);
  bb->Reset();
  EXPECT_EQ(SizeOf(bb), (std::vector<float>{10, 10}));
  for (int i = 0; i < 9; ++i) bb->Play(1.0f, 0);
  EXPECT_EQ(SizeOf(bb), (std::vector<float>{1, 1}));
  for (int i = 0; i < 6; ++i) bb->Play(1.0f, 0);
  EXPECT_EQ(SizeOf(bb), (std::vector<float>{0, 0}));
  bb->Play(1.0f, 0);
  EXPECT_EQ(SizeOf(bb), (std::vector<float>{0, 0}));
}

TEST_F(FXBillboardTest, OpacityKeysAddWithinZeroToOne) {
  const struct {
    float start, rate, step;
    int steps;
    float expected;
  } cases[] = {
      {0.9f, 0.2f, 1.0f, 1, 1.0f},   // not 1.1
      {0.2f, -0.3f, 1.0f, 1, 0.0f},  // not below 0
      {0.0f, 0.1f, 0.3f, 10, 1.0f},  // a rate: once per step, whatever the step
      {0.0f, 0.1f, 2.0f, 5, 0.5f},
  };
  // A new billboard for each case, since keys left on a shared one would act in the next case too.
  for (const auto& c : cases) {
    KsFXBillboard* object = Billboard(fx.get());
    float rate[1] = {c.rate};
    object->AddKey(KS_FX_OPACITY, 0, rate, 1);
    // Set before Reset, which is what carries the field to the engine object. The third case then
    // adds 0.1 ten times to reach 1.0; scaled by its 0.3 step it would reach only 0.3.
    object->SetOpacity(c.start);
    object->Reset();
    for (int i = 0; i < c.steps; ++i) object->Play(c.step, 0);
    EXPECT_NEAR(Engine(object)->GetOpacity(), c.expected, 1e-5) << "from " << c.start << " by " << c.rate;
  }
}

// The element starts white. Red goes 1, 0.5, 0 and stays; green has rate 0; blue would pass 1 at
// the first step and is held there.
TEST_F(FXBillboardTest, VertexColourAddsPerComponentWithinZeroToOne) {
  float rate[3] = {-0.5f, 0, 0.5f};
  bb->AddKey(KS_FX_VERTEX_COLOR, 0, rate, 3);
  bb->Reset();
  bb->Play(1.0f, 0);
  EXPECT_EQ(ColorOf(bb), (std::vector<float>{0.5f, 1, 1}));
  bb->Play(1.0f, 0);
  EXPECT_EQ(ColorOf(bb), (std::vector<float>{0, 1, 1}));
  bb->Play(1.0f, 0);
  EXPECT_EQ(ColorOf(bb), (std::vector<float>{0, 1, 1}));
}

// The nth Play acts at frame n: the key at 2 first shows in the second width, 12, and again in the
// third, 14. A channel goes on until its next key, so growth is ended by a key of zeros at frame
// 4.
TEST_F(FXBillboardTest, AKeyActsFromItsFrameUntilTheNextKeyOfItsChannel) {
  float grow[2] = {2, 0}, stop[2] = {0, 0};
  bb->AddKey(KS_FX_RESIZE, 2, grow, 2);
  bb->AddKey(KS_FX_RESIZE, 4, stop, 2);
  bb->Reset();
  std::vector<float> widths;
  for (int i = 0; i < 5; ++i) {
    bb->Play(1.0f, 0);
    widths.push_back(SizeOf(bb)[0]);
  }
  EXPECT_EQ(widths, (std::vector<float>{10, 12, 14, 14, 14}));
}

TEST_F(FXBillboardTest, ResetTakesThePictureFromTheFields) {
  bb->SetSize(4, 6);
  bb->SetColor(0.25f, 0.5f, 0.75f);
  bb->SetOpacity(0.5f);
  // The engine object is moved away from the fields, so the checks below pass only if Reset writes
  // opacity, visibility and size again.
  Handle(bb->GetObjectID()).SetOpacity(0.9f);
  Handle(bb->GetObjectID()).Show(0);
  KsBillboardHandle(bb->GetObjectID(), 0).SetSize(1, 1);
  bb->Reset();
  EXPECT_EQ(SizeOf(bb), (std::vector<float>{4, 6}));
  EXPECT_EQ(ColorOf(bb), (std::vector<float>{0.25f, 0.5f, 0.75f}));
  EXPECT_FLOAT_EQ(Engine(bb)->GetOpacity(), 0.5f);
  EXPECT_EQ(Engine(bb)->IsVisible(), 1);
}

// The first Reset shows the field's 0.8 and then clears the field, so the second Reset hands 0 to
// the engine.
TEST_F(FXBillboardTest, ABillboardThatStartsHiddenStartsTransparentFromItsSecondPlayback) {
  bb->SetOpacity(0.8f);
  bb->SetInitVisible(0);
  fx->Reset();
  EXPECT_FLOAT_EQ(Engine(bb)->GetOpacity(), 0.8f);
  EXPECT_EQ(Engine(bb)->IsVisible(), 0);
  EXPECT_EQ(bb->GetOpacity(), 0.0f);
  fx->Reset();
  EXPECT_FLOAT_EQ(Engine(bb)->GetOpacity(), 0.0f);
}

TEST_F(FXBillboardTest, ACopyTakesTheFieldsKeysAndBlendOfItsSource) {
  bb->SetName("Flare");
  bb->SetLife(12);
  bb->SetOffset(1, 2, 3);
  bb->SetSize(4, 5);
  bb->SetColor(0.5f, 0.25f, 1);
  const BYTE key[4] = {1, 2, 3, 4};
  bb->SetColorKey(key);
  bb->SetColorKeyEnable(1);
  bb->SetTexture(8, "ring", 2);
  bb->SetPosition(7, 8, 9);
  bb->SetOpacity(0.5f);
  bb->SetBlendMode(5);
  bb->SetTexturePlayMode(1);
  bb->SetInitEnable(0);
  bb->SetVisible(0);
  float rate[1] = {0.1f}, uv[2] = {0.5f, 0}, move[3] = {1, 0, 0};
  bb->AddKey(KS_FX_OPACITY, 3, rate, 1);
  bb->AddKey(KS_FX_UV_TRANSLATE, 1, uv, 2);
  // The qualified call goes to the base class's AddKey rather than one the billboard declares.
  bb->KsFXObject::AddKey(KS_FX_GLOBAL_TRANSLATION, 0, move, 3);

  auto* copy = static_cast<KsFXBillboard*>(fx->CloneObject(bb, 1));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(fx->GetObjectCount(), 2);
  EXPECT_NE(copy->GetObjectID(), bb->GetObjectID());
  EXPECT_STREQ(copy->GetName(), "Flare");
  EXPECT_STREQ(Engine(copy)->GetName(), "Flare");
  EXPECT_EQ(copy->GetLife(), 12);
  float offset[3], position[3];
  copy->GetOffset(offset);
  copy->GetInitPosition(position);
  EXPECT_EQ((std::vector<float>{offset[0], offset[1], offset[2]}), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ((std::vector<float>{position[0], position[1], position[2]}), (std::vector<float>{7, 8, 9}));
  EXPECT_STREQ(copy->GetTextureName(), "ring");
  EXPECT_EQ(copy->GetFrameCount(), 8);
  EXPECT_EQ(copy->GetTextureKind(), 2);
  EXPECT_EQ(copy->GetColorKeyEnable(), 1);
  EXPECT_EQ(copy->GetColorKey()[3], 4);
  EXPECT_EQ(copy->GetTexturePlayMode(), 1);
  EXPECT_EQ(copy->GetInitEnable(), 0);
  EXPECT_EQ(copy->GetVisible(), 0);
  EXPECT_FLOAT_EQ(Engine(copy)->GetOpacity(), 0.5f);
  // The element is built from the copied fields.
  EXPECT_EQ(SizeOf(copy), (std::vector<float>{4, 5}));
  EXPECT_EQ(Rounded(ColorOf(copy)), (std::vector<float>{0.5f, 0.25f, 1}));
  // Blend 5 draws as Subtract and is held as 2.
  EXPECT_EQ(copy->GetBlendMode(), 2);
  EXPECT_EQ(Engine(copy)->GetRenderOptions()[KS_RO_SOURCE_BLEND], 1u);
  EXPECT_EQ(Engine(copy)->GetRenderOptions()[KS_RO_DESTINATION_BLEND], 4u);
  EXPECT_EQ(copy->GetTotalKeyCount(), 3);
  int code = 0, frame = 0;
  // Opacity was added first yet is found at index 1, so the index does not follow the order of
  // adding.
  copy->GetKeyByIndex(1, &code, &frame, nullptr, nullptr);
  EXPECT_EQ(code, KS_FX_OPACITY);
  EXPECT_EQ(frame, 3);
  // A fresh copy has no host: its engine object hangs from nothing.
  EXPECT_EQ(Handle(copy->GetObjectID()).GetParent(), 0u);
}

// Modes 0 to 2 are kept as given, while -3 is stored as 2 and draws with the same factors.
TEST_F(FXBillboardTest, BlendModesOfACopy) {
  const struct {
    int mode, stored;
    DWORD source, destination;
  } cases[] = {{0, 0, 5, 6}, {1, 1, 3, 2}, {2, 2, 1, 4}, {-3, 2, 1, 4}};
  for (const auto& c : cases) {
    bb->SetBlendMode(c.mode);
    auto* copy = static_cast<KsFXBillboard*>(bb->Clone(0));
    EXPECT_EQ(copy->GetBlendMode(), c.stored) << c.mode;
    EXPECT_EQ(Engine(copy)->GetRenderOptions()[KS_RO_SOURCE_BLEND], c.source) << c.mode;
    EXPECT_EQ(Engine(copy)->GetRenderOptions()[KS_RO_DESTINATION_BLEND], c.destination) << c.mode;
    EXPECT_EQ(Engine(copy)->IsAlpha(), 1) << c.mode;
    // Clone(0) leaves the copy out of the effect, so the caller deletes it; the count of 1 below
    // confirms this.
    delete copy;
  }
  EXPECT_EQ(fx->GetObjectCount(), 1);
  // A billboard that belongs to no effect cannot be cloned: the result is null.
  KsFXBillboard orphan;
  EXPECT_EQ(orphan.Clone(1), nullptr);
}

}  // namespace
}  // namespace wq7::test
