// The effect object base: its defaults, the common step (enable keys, transform keys in their
// order, visibility), the life countdown, the reset, depth modes, parent and host, and the
// bounded texts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/engine/effects/fx_fixture.h"

namespace wq7::test {
namespace {

class FXObjectTest : public FXSceneTest {
 protected:
  void SetUp() override {
    FXSceneTest::SetUp();
    fx = std::make_unique<KsFXExt>(scene);
    bb = Billboard(fx.get());
  }
  void TearDown() override {
    fx.reset();
    FXSceneTest::TearDown();
  }
  // Rounds to three decimals, so that the small errors left by rotations do not break the exact
  // vector comparisons: 0.9999999 reads as 1.
  std::vector<float> Position(const KsFXObject* object) const {
    float p[3] = {};
    Engine(object)->GetPosition(p);
    return {std::round(p[0] * 1000) / 1000, std::round(p[1] * 1000) / 1000, std::round(p[2] * 1000) / 1000};
  }

  std::unique_ptr<KsFXExt> fx;
  KsFXBillboard* bb = nullptr;
};

// The base object is built without an effect or a scene, so its engine object ID is 0 and it has
// no owner.
TEST(FXObjectDefaultsTest, ANewObjectHasTheDefaultsOfEveryField) {
  KsFXObject object;
  float p[3], face[3], up[3];
  object.GetInitPosition(p);
  object.GetInitFaceDirection(face);
  object.GetInitUpDirection(up);
  EXPECT_EQ(object.GetKind(), KS_FX_NONE);
  EXPECT_EQ(object.GetOwner(), nullptr);
  EXPECT_EQ(object.GetLife(), KS_FX_LONG_LIFE);
  EXPECT_EQ(object.GetRemainingLife(), KS_FX_LONG_LIFE);
  EXPECT_EQ(object.GetFrame(), 0.0f);
  EXPECT_EQ(object.GetObjectID(), 0u);
  EXPECT_STREQ(object.GetName(), "");
  EXPECT_EQ(object.GetHostObject(), 0u);
  EXPECT_STREQ(object.GetParentName(), "NULL");
  EXPECT_STREQ(object.GetParentLink(), "NULL");
  EXPECT_EQ((std::vector<float>{p[0], p[1], p[2]}), (std::vector<float>{0, 0, 0}));
  EXPECT_EQ((std::vector<float>{face[0], face[1], face[2]}), (std::vector<float>{0, -1, 0}));
  EXPECT_EQ((std::vector<float>{up[0], up[1], up[2]}), (std::vector<float>{0, 0, 1}));
  EXPECT_EQ(object.GetVisible(), 1);
  EXPECT_EQ(object.GetInitEnable(), 1);
  EXPECT_EQ(object.GetEnable(), 1);
  EXPECT_EQ(object.GetInitVisible(), 1);
  EXPECT_EQ(object.GetParent(), nullptr);
  EXPECT_EQ(object.GetRenderGroup(), 6);
  EXPECT_EQ(object.GetZMode(), 1);
  EXPECT_EQ(object.GetNextTextureDelay(), 1.0f);
  // The base class makes no copies. Callers of Clone have to allow for null.
  EXPECT_EQ(object.Clone(1), nullptr);
  EXPECT_EQ(KsFXBillboard().GetKind(), KS_FX_BILLBOARD);
}

TEST_F(FXObjectTest, TheLifeCountsDownByWholeStepsAndTheObjectEndsHidden) {
  // Only the whole part of a step counts: 0.5 takes nothing off, and 2.5 takes 2, so 3 goes to 1
  // and then to -1. A remaining life of 0 still plays; the object ends at -1 and stays there, even
  // when the step overshoots. The long life stays at -2 whatever the step.
  const struct {
    int life;
    float step;
    std::vector<int> results;
    std::vector<int> remaining;
  } cases[] = {
      {3, 1.0f, {1, 1, 1, 0, 0}, {2, 1, 0, -1, -1}},
      {3, 0.5f, {1, 1, 1}, {3, 3, 3}},
      {3, 2.5f, {1, 0}, {1, -1}},
      {KS_FX_LONG_LIFE, 7.0f, {1, 1}, {-2, -2}},
      {0, 1.0f, {0}, {-1}},
  };
  for (const auto& c : cases) {
    bb->SetLife(c.life);
    // Reset copies the life into the remaining life, so it has to follow SetLife. It also brings
    // back the object that the previous case left hidden.
    bb->Reset();
    std::vector<int> results, remaining;
    for (size_t i = 0; i < c.results.size(); ++i) {
      results.push_back(bb->Play(c.step, 0));
      remaining.push_back(bb->GetRemainingLife());
    }
    EXPECT_EQ(results, c.results) << "life " << c.life << " step " << c.step;
    EXPECT_EQ(remaining, c.remaining) << "life " << c.life << " step " << c.step;
    // Only a life that has run out hides the object. A life of -2 is also negative but leaves it
    // visible.
    EXPECT_EQ(Engine(bb)->IsVisible(), c.remaining.back() == -1 ? 0 : 1) << "life " << c.life;
  }
}

TEST_F(FXObjectTest, EnableKeysPauseTheLifeWhileTheFrameAdvances) {
  float off[1] = {0}, on[1] = {1};
  bb->KsFXObject::AddKey(KS_FX_ENABLE, 4, off, 1);
  bb->KsFXObject::AddKey(KS_FX_ENABLE, 8, on, 1);
  bb->SetLife(20);
  bb->Reset();
  std::vector<int> results, remaining;
  // Step i ends on frame i + 1, so the object is off on frames 4 to 7 and Play returns 0 four
  // times. The life loses 3 before the pause and 2 after it: 20 - 5 = 15, although nine frames
  // have passed.
  for (int i = 0; i < 9; ++i) {
    results.push_back(bb->Play(1.0f, 0));
    remaining.push_back(bb->GetRemainingLife());
  }
  EXPECT_EQ(results, (std::vector<int>{1, 1, 1, 0, 0, 0, 0, 1, 1}));
  EXPECT_EQ(remaining, (std::vector<int>{19, 18, 17, 17, 17, 17, 17, 16, 15}));
  EXPECT_EQ(bb->GetFrame(), 9.0f);
}

TEST_F(FXObjectTest, ADisabledObjectAdvancesItsFrameButNoKeyActs) {
  float move[3] = {5, 0, 0}, hide[1] = {0};
  bb->KsFXObject::AddKey(KS_FX_GLOBAL_TRANSLATION, 0, move, 3);
  bb->KsFXObject::AddKey(KS_FX_VISIBILITY, 0, hide, 1);
  // The initial enable takes effect through Reset, which copies it to the current one.
  bb->SetInitEnable(0);
  bb->Reset();
  EXPECT_EQ(bb->Update(1.0f, 1), 0);
  EXPECT_EQ(bb->Update(1.0f, 1), 0);
  EXPECT_EQ(bb->GetFrame(), 2.0f);
  // Both keys stand on frame 0 and would act at each step. The unchanged position and visibility
  // show that a disabled object skips them.
  EXPECT_EQ(Position(bb), (std::vector<float>{0, 0, 0}));
  EXPECT_EQ(Engine(bb)->IsVisible(), 1);
}

TEST_F(FXObjectTest, TransformKeysTurnThenMoveThenScaleOncePerStep) {
  // A quarter turn about the object's own z axis makes its x axis the world's y axis: moving
  // along its own x then goes along world y, and the scale comes last, so it does not stretch
  // the move.
  float turn[4] = {0, 0, 1, 90}, worldMove[3] = {10, 0, 0}, ownMove[3] = {1, 0, 0}, grow[3] = {2, 2, 2};
  bb->KsFXObject::AddKey(KS_FX_LOCAL_ROTATION, 0, turn, 4);
  bb->KsFXObject::AddKey(KS_FX_GLOBAL_TRANSLATION, 0, worldMove, 3);
  bb->KsFXObject::AddKey(KS_FX_LOCAL_TRANSLATION, 0, ownMove, 3);
  bb->KsFXObject::AddKey(KS_FX_LOCAL_SCALE, 0, grow, 3);
  // Resetting the object by itself applies no keys, unlike resetting the whole effect, so the
  // Update below is the first time they act.
  bb->Reset();
  ASSERT_EQ(bb->Update(0.25f, 1), 1);
  // After the quarter turn the object's own x points along world y, so its move of 1 gives y = 1,
  // and the world move gives x = 10. Scaling before the move would have made y = 2.
  EXPECT_EQ(Position(bb), (std::vector<float>{10, 1, 0}));
  // The keys act again at the next step, whatever its size: half a turn now points the doubled
  // own x axis along world -x. Without the switch nothing moves.
  ASSERT_EQ(bb->Update(3.0f, 1), 1);
  // The world move takes x from 10 to 20. The own move of 1 is now stretched to 2 by the scale of
  // the first step and points along -x, which gives 18. The step size of 3 multiplies nothing.
  EXPECT_EQ(Position(bb), (std::vector<float>{18, 1, 0}));
  ASSERT_EQ(bb->Update(1.0f, 0), 1);
  EXPECT_EQ(Position(bb), (std::vector<float>{18, 1, 0}));
}

TEST_F(FXObjectTest, VisibilityFollowsItsKeysOnlyWhileTheSwitchIsOn) {
  float hide[1] = {0}, show[1] = {1};
  bb->KsFXObject::AddKey(KS_FX_VISIBILITY, 2, hide, 1);
  bb->KsFXObject::AddKey(KS_FX_VISIBILITY, 4, show, 1);
  bb->Reset();
  std::vector<int> shown;
  // The steps reach frames 1 to 5. The object starts visible, is hidden on frames 2 and 3, and
  // shows again from frame 4 on.
  for (int i = 0; i < 5; ++i) {
    bb->Update(1.0f, 1);
    shown.push_back(Engine(bb)->IsVisible());
  }
  EXPECT_EQ(shown, (std::vector<int>{1, 0, 0, 1, 1}));
  bb->SetVisible(0);
  EXPECT_EQ(Engine(bb)->IsVisible(), 0);
  // Shows the engine object directly, without telling the effect object. The key in effect also
  // says show, yet the next Update hides it again because the object's own switch is off.
  Handle(bb->GetObjectID()).Show(1);
  bb->Update(1.0f, 1);
  EXPECT_EQ(Engine(bb)->IsVisible(), 0);
  EXPECT_EQ(bb->GetVisible(), 0);
}

TEST_F(FXObjectTest, ResetRestoresTheInitialPlacementVisibilityAndEnable) {
  bb->SetPosition(1, 2, 3);
  // Moves and scales the engine object directly, so the reset has to rebuild its transform and not
  // just restore stored fields.
  Handle(bb->GetObjectID()).Translate(50, 0, 0, 2);
  Handle(bb->GetObjectID()).Scale(3, 3, 3, 1);
  bb->SetInitVisible(0);
  bb->SetEnable(0);
  bb->SetLife(9);
  bb->SetRemainingLife(2);
  bb->SetFrame(40);
  bb->Reset();
  EXPECT_EQ(Position(bb), (std::vector<float>{1, 2, 3}));
  // The squared length of the matrix's first row is 1 when the scale is gone. The scale of 3 would
  // have left 9.
  EXPECT_FLOAT_EQ(Engine(bb)->GetLocalMatrix()[0] * Engine(bb)->GetLocalMatrix()[0] +
                      Engine(bb)->GetLocalMatrix()[1] * Engine(bb)->GetLocalMatrix()[1] +
                      Engine(bb)->GetLocalMatrix()[2] * Engine(bb)->GetLocalMatrix()[2],
                  1.0f);
  EXPECT_EQ(Engine(bb)->IsVisible(), 0);
  EXPECT_EQ(bb->GetVisible(), 0);
  // The enable comes back as 1 because the initial enable was never changed, while the visibility
  // goes to 0 with the initial value set above.
  EXPECT_EQ(bb->GetEnable(), 1);
  EXPECT_EQ(bb->GetRemainingLife(), 9);
  EXPECT_EQ(bb->GetFrame(), 0.0f);
}

TEST_F(FXObjectTest, ZModesSetExactlyTheDepthOptionsOfTheirRow) {
  const struct {
    int mode;
    DWORD test, write;
  } cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 1, 1}, {3, 5, 7}, {-1, 5, 7}};
  for (const auto& c : cases) {
    KsObject* engine = Engine(bb);
    // 5 and 7 are marks that no valid mode writes. Modes 3 and -1 must leave them, which shows
    // that an unknown mode changes neither option and does not fall back to a default.
    engine->SetRenderOption(1, 5);
    engine->SetRenderOption(2, 7);
    bb->SetZMode(c.mode);
    bb->ApplyZMode();
    EXPECT_EQ(engine->GetRenderOptions()[KS_RO_Z_TEST], c.test) << "mode " << c.mode;
    EXPECT_EQ(engine->GetRenderOptions()[KS_RO_Z_WRITE], c.write) << "mode " << c.mode;
  }
}

TEST_F(FXObjectTest, RenderGroupMovesTheEngineObjectAndIsStored) {
  EXPECT_EQ(Handle(bb->GetObjectID()).GetRenderGroup(), 6);  // the extended factory's move
  bb->SetRenderGroup(3);
  EXPECT_EQ(bb->GetRenderGroup(), 3);
  EXPECT_EQ(Handle(bb->GetObjectID()).GetRenderGroup(), 3);
}

TEST_F(FXObjectTest, AnObjectHangsFromAParentOrAHostNeverBoth) {
  KsFXBillboard* parent = Billboard(fx.get());
  bb->SetParent(parent);
  EXPECT_EQ(bb->GetParent(), parent);
  EXPECT_EQ(Handle(bb->GetObjectID()).GetParent(), parent->GetObjectID());
  // Null clears only the stored parent.
  bb->SetParent(nullptr);
  EXPECT_EQ(bb->GetParent(), nullptr);
  EXPECT_EQ(Handle(bb->GetObjectID()).GetParent(), parent->GetObjectID());

  // The parent is set again so that the host has something to replace. Taking a host clears the
  // stored parent and moves the engine object under the host.
  bb->SetParent(parent);
  KsSceneHandle scenes;
  scenes.SetID(scene);
  const KsID host = scenes.CreateObject(0);
  bb->SetHostObject(host);
  EXPECT_EQ(bb->GetParent(), nullptr);
  EXPECT_EQ(bb->GetHostObject(), host);
  EXPECT_EQ(Handle(bb->GetObjectID()).GetParent(), host);
  // The object comes first and the supposed ancestor second. Under the host the billboard no
  // longer hangs from the effect's root, while its former parent still does.
  EXPECT_EQ(fx->IsAncestor(bb->GetObjectID(), host), 1);
  EXPECT_EQ(fx->IsAncestor(bb->GetObjectID(), fx->GetRootObjectID()), 0);
  EXPECT_EQ(fx->IsAncestor(parent->GetObjectID(), fx->GetRootObjectID()), 1);
  // Unlike a null parent, a host of 0 does detach the engine object.
  bb->SetHostObject(0);
  EXPECT_EQ(Handle(bb->GetObjectID()).GetParent(), 0u);
}

TEST_F(FXObjectTest, TextsThatDoNotFitAreRefusedAndLeaveTheOldOne) {
  // 63 characters is the longest text accepted and 64 is the first length refused, so the two
  // strings stand on either side of the limit.
  const std::string fits(63, 'a'), tooLong(64, 'b');
  bb->SetName(fits.c_str());
  EXPECT_EQ(bb->GetName(), fits);
  EXPECT_EQ(std::string(Engine(bb)->GetName()), fits);
  bb->SetName(tooLong.c_str());
  // Null is refused like a text that is too long. The name held by the effect object and the one
  // on the engine object both stay as they were, so the two remain equal.
  bb->SetName(nullptr);
  EXPECT_EQ(bb->GetName(), fits);
  EXPECT_EQ(std::string(Engine(bb)->GetName()), fits);
  bb->SetParentName("Bip01 Head");
  bb->SetParentName(tooLong.c_str());
  EXPECT_STREQ(bb->GetParentName(), "Bip01 Head");
  bb->SetParentLink(fits.c_str());
  bb->SetParentLink(tooLong.c_str());
  EXPECT_EQ(bb->GetParentLink(), fits);
  // The call is refused as a whole: with the name rejected, the frame count stays 0 too.
  bb->SetTexture(8, tooLong.c_str(), 2);
  EXPECT_STREQ(bb->GetTextureName(), "");
  EXPECT_EQ(bb->GetFrameCount(), 0);
}

}  // namespace
}  // namespace wq7::test
