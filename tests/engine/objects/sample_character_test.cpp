// The sample figure of the sample data set: each of its forms loads; headless, it walks with
// root motion, its legs move on screen, and a pick through the last render's camera finds it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/ks_extension_handles.h"
#include "engine/core/ks_viewport.h"
#include "engine/objects/ks_camera.h"
#include "engine/objects/ks_blend_tree.h"
#include "engine/objects/ks_character.h"
#include "engine/objects/ks_motion.h"
#include "tests/engine/objects/model_fixture.h"
#include "tests/support/sample_data.h"

namespace wq7::test {
namespace {

class SampleCharacterTest : public ModelFileTest {
 protected:
  void SetUp() override {
    ModelFileTest::SetUp();
    CopySampleDataSet(WQ7_SAMPLEDATA_EXE, m_Dir.path());
    m_pWorld->SetPath(KS_PATH_TEXTURE, "Texture");
    m_pWorld->SetPath(KS_PATH_CHARACTER, "Character");
  }
};

TEST_F(SampleCharacterTest, EveryFormOfTheFigureLoads) {
  const struct {
    const char* name;
    int skins;
    bool rootMotion;
  } forms[] = {{"figure", 1, true}, {"figure4", 1, true}, {"figure_x.lzc", 0, false}};
  for (const auto& form : forms) {
    KsCharacter* c = KsGetCharacter(m_pScene->LoadCharacter(form.name, nullptr, 0));
    ASSERT_NE(c, nullptr) << form.name;
    EXPECT_EQ(c->GetBoneCount(), 11) << form.name;
    EXPECT_EQ(c->GetSkinCount(), form.skins) << form.name;
    ASSERT_NE(c->GetBlendTree(), nullptr);
    EXPECT_EQ(c->GetBlendTree()->GetPoseCount(), 5) << form.name;
    const KsPose* walk = c->GetBlendTree()->GetPose(1);
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->nStart, 30);
    EXPECT_EQ(walk->nEnd, 59);
    const KsMotionTrack* travel = c->GetBaseObject()->GetMotionTrack(0);
    ASSERT_NE(travel, nullptr) << form.name;
    EXPECT_EQ(travel->nKind == KS_TRACK_DISPLACEMENT, form.rootMotion) << form.name;
    EXPECT_EQ(KsGetObject(c->GetBoneID(c->FindBoneIndex("shin_r")))->GetParent(),
              KsGetObject(c->GetBoneID(c->FindBoneIndex("leg_r"))));
  }
}

TEST_F(SampleCharacterTest, TheFigureWalksWithRootMotionAndIsPickedThroughTheLastCamera) {
  const int count = m_pScene->GetObjectCount("village");
  std::vector<KsID> ids(static_cast<size_t>(count));
  ASSERT_EQ(m_pScene->LoadText("village", ids.data()), 1);
  const KsID id = m_pScene->LoadCharacter("figure", nullptr, 0);
  KsCharacter* figure = KsGetCharacter(id);
  ASSERT_NE(figure, nullptr);
  const float start[3] = {0, 0, 18};
  figure->SetPosition(start);
  float face[3], up[3];
  figure->GetDirection(face, up);

  KsViewport* viewport = KSGetViewport(m_pWorld->CreateViewport(0, 0, 320, 240));
  ASSERT_NE(viewport, nullptr);
  viewport->SetBackgroundColor(0, 0, 1, 1);
  auto frame = [&](const char* png) {
    viewport->Render(ids[1], 1, 1);
    m_pWorld->Present();
    return ReadBackBuffer(m_pRecord, png);
  };
  const KsID walk = figure->GetBlendTree()->CreatePoseAction(1);
  figure->PlayAction(walk, 0, 0, 1, 0, 0, 0, 1);
  const std::vector<DWORD> first = frame("sample_figure_walk0.png");
  for (int f = 0; f < 7; ++f) figure->PlayAction(walk, 1, 2, 1, 0, 0, 0, 1);
  const std::vector<DWORD> second = frame("sample_figure_walk7.png");
  for (int f = 7; f < 30; ++f) figure->PlayAction(walk, 1, 2, 1, 0, 0, 0, 1);

  // The base advanced along its facing: one walk step per frame played.
  float at[3];
  figure->GetPosition(at);
  const float along = (at[0] - start[0]) * face[0] + (at[1] - start[1]) * face[1] + (at[2] - start[2]) * face[2];
  EXPECT_NEAR(along, 31 * 0.05f, 0.06f);

  // The legs (lower half of the figure on screen) moved between the two frames.
  float feet[3] = {start[0], 0.1f, start[2]}, screen[3];
  ASSERT_EQ(viewport->ProjectPoint(ids[1], screen, feet, 2, 0), 1);
  int changed = 0;
  for (int y = static_cast<int>(screen[1]) - 30; y < static_cast<int>(screen[1]); ++y)
    for (int x = static_cast<int>(screen[0]) - 20; x < static_cast<int>(screen[0]) + 20; ++x)
      if (y >= 0 && y < 240 && x >= 0 && x < 320) changed += first[y * 320 + x] != second[y * 320 + x];
  EXPECT_GT(changed, 20);

  // A pick with camera 0 goes through the camera of the last render; the figure's hips.
  const KsID exported = m_pScene->LoadCharacter("figure_x.lzc", nullptr, 0);
  const float there[3] = {3, 0, 18};
  KsGetCharacter(exported)->SetPosition(there);
  frame("sample_figure_pick.png");
  float hips[3], point[3];
  KsGetObject(KsGetCharacter(exported)->GetBoneID(0))->GetWorldPosition(hips);
  ASSERT_EQ(viewport->ProjectPoint(ids[1], point, hips, 2, 0), 1);
  const KsID both[2] = {id, exported};
  EXPECT_EQ(viewport->PickCharacter(both, 2, 0, static_cast<int>(point[0]), static_cast<int>(point[1])), exported);
  EXPECT_EQ(viewport->PickCharacter(both, 2, 0, 2, 2), 0u);
}

// The battle's fighter is a binary character whose bones carry no geometry: a copy (as the
// resource manager hands out) keeps its bones' boxes, so its skin box is the source's and a pick
// by the skin finds it.
TEST_F(SampleCharacterTest, ACopiedFighterKeepsItsSkinBoxAndIsPickedByItsSkin) {
  m_pWorld->SetPath(KS_PATH_CHARACTER, "Char");
  KsSceneExHandle scene;
  scene.SetID(KSGetSceneID(m_pScene));
  KsCharacter* source = KsGetCharacter(scene.LoadCharacter("Fighter", 0));
  ASSERT_NE(source, nullptr);
  ASSERT_EQ(source->GetSkinCount(), 1);
  KsCharacter* copy = KsGetCharacter(source->Clone());
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->GetSkinCount(), 1);
  const float at[3] = {0, 0, -600};
  for (KsCharacter* c : {source, copy}) {
    c->SetPosition(at);
    c->PoseAtFrame(0, 1, 1);
  }
  auto skinBox = [](const KsCharacter* c) {
    std::vector<float> box(6);
    KsGetObject(c->GetSkinID(0))->GetBoundingBox(&box[0], &box[1], &box[2], &box[3], &box[4], &box[5]);
    return box;
  };
  const std::vector<float> box = skinBox(copy);
  EXPECT_EQ(box, skinBox(source));
  // About 88 units tall, standing on its base: z from 0 to the head.
  EXPECT_NEAR(box[4], 0.0f, 1.0f);
  EXPECT_NEAR(box[5], 88.0f, 4.0f);
  for (int a = 0; a < 2; ++a) EXPECT_LT(box[a * 2 + 1] - box[a * 2], 60.0f);
  auto boneBox = [](const KsCharacter* c) {
    std::vector<float> b(6);
    c->GetBoundingBox(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
    return b;
  };
  EXPECT_EQ(boneBox(copy), boneBox(source));
  EXPECT_EQ(copy->GetCollisionCylinder().fRadius, source->GetCollisionCylinder().fRadius);
  EXPECT_EQ(copy->GetCollisionCylinder().fTop, source->GetCollisionCylinder().fTop);

  // Seen from above, the skin's middle is under the viewport's centre.
  KsViewport* viewport = KSGetViewport(m_pWorld->CreateViewport(0, 0, 320, 240));
  ASSERT_NE(viewport, nullptr);
  const KsID camera = m_pScene->CreateCamera(0);
  ASSERT_NE(KsGetObject(camera), nullptr);
  const float middle[3] = {at[0] + (box[0] + box[1]) / 2, at[1] + (box[2] + box[3]) / 2, at[2] + box[5] / 2};
  float screen[3];
  ASSERT_EQ(viewport->ProjectPoint(camera, screen, middle, 2, 0), 1);
  const KsID skin = copy->GetSkinID(0);
  EXPECT_EQ(viewport->HitObjects(&skin, 1, camera, static_cast<int>(screen[0]), static_cast<int>(screen[1])), skin);
  EXPECT_EQ(viewport->HitObjects(&skin, 1, camera, 2, 2), 0u);
}

}  // namespace
}  // namespace wq7::test
