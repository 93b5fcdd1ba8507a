// Cameras (lens and field of view, the two projections, field-of-view keys, clone) and lights
// (defaults, the textured light's material, lighting coefficients, clone).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/core/clock.h"
#include "engine/core/ks_geometry.h"
#include "engine/core/ks_id.h"
#include "engine/core/ks_material.h"
#include "engine/core/ks_matrix.h"
#include "engine/objects/ks_camera.h"
#include "engine/objects/ks_light.h"
#include "tests/engine/objects/scene_fixture.h"
#include "tests/engine/render/texture_fixture.h"

namespace wq7::test {
namespace {

// Each test starts with one camera in a scene that has render groups 0 and 1. The helpers read the
// projection matrix at the moment of the call, so a test can change a camera setting and then
// project the same point again to see the effect.
class CameraTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    scene = MakeScene(2);
    camera = Get<KsCamera>(scene->CreateCamera(0));
  }
  // A view-space point through the projection, divided by w: normalised device x and y.
  std::vector<float> Project(float x, float y, float z) const {
    // The point is treated as a row vector, so component c of the result gathers m[c], m[4 + c],
    // m[8 + c] and m[12 + c], with the translation in the last four values. The view looks along
    // negative z, which is why the tests pass -n for a point on the near plane.
    const float* m = camera->GetProjectionMatrix();
    float clip[4];
    for (int c = 0; c < 4; ++c) clip[c] = x * m[c] + y * m[4 + c] + z * m[8 + c] + m[12 + c];
    return {clip[0] / clip[3], clip[1] / clip[3]};
  }
  // Half the view's width at the near plane.
  float HalfWidthAtNear() const {
    // The aperture is in inches and the lens in millimetres, hence the 25.4. The result is the
    // near distance times the tangent of half the horizontal angle: aperture 0.86 and lens 50 give
    // 0.86 * 25.4 / 100 = 0.21844 times the near distance.
    return camera->GetAperture() * camera->GetNearPlane() / (2.0f * camera->GetLens() / 25.4f);
  }

  Ks3DScene* scene = nullptr;
  KsCamera* camera = nullptr;
};

TEST_F(CameraTest, ANewCameraHasTheFilmDefaults) {
  EXPECT_STREQ(camera->GetName(), "cam");
  EXPECT_EQ(camera->GetKind(), KS_OBJECT_CAMERA);
  EXPECT_EQ(camera->GetProjectionType(), 1);
  // Angle, aperture and lens are tied by angle = 2 * atan(aperture * 25.4 / (2 * lens)). With
  // aperture 0.86 and lens 50 that is 2 * atan(0.21844), or 24.644 degrees; setting lens 50
  // further down gives the same angle again.
  EXPECT_NEAR(camera->GetFOV(), 24.644f, 1e-3f);
  float x, y, w, h;
  camera->GetScreenRange(&x, &y, &w, &h);
  EXPECT_EQ((std::vector<float>{x, y, w, h}), (std::vector<float>{-1, -1, 2, 2}));
  // Null output pointers are accepted; the call has nothing to check beyond returning.
  camera->GetScreenRange(nullptr, nullptr, nullptr, nullptr);

  camera->SetFOV(45.0f);
  // Setting the angle solves the same relation for the lens: half the film is 10.922 mm, and
  // 10.922 / tan(22.5 degrees) = 26.368.
  EXPECT_NEAR(camera->GetLens(), 26.368f, 1e-3f);
  camera->SetLens(50.0f);
  EXPECT_NEAR(camera->GetFOV(), 24.644f, 1e-3f);
  camera->SetAperture(1.72f);  // twice the film: wider view
  EXPECT_GT(camera->GetFOV(), 45.0f);
}

TEST_F(CameraTest, ThePerspectiveMapsTheNearPlaneAndDepthRange) {
  const float n = camera->GetNearPlane();
  const float r = HalfWidthAtNear();
  // The near rectangle is 1.33 times as wide as it is high, so its upper right corner lies at (r,
  // r / 1.33) and has to land on (1, 1).
  const std::vector<float> edge = Project(r, r / 1.33f, -n);
  EXPECT_NEAR(edge[0], 1.0f, 1e-5f);
  EXPECT_NEAR(edge[1], 1.0f, 1e-5f);
  // The depth checks use the matrix directly because Project returns x and y alone. For a point
  // straight ahead, clip z is z * m[10] + m[14], and the division by n or f takes clip w to be the
  // distance in front of the camera.
  const float* m = camera->GetProjectionMatrix();
  // Depth 0 at the near plane and 1 at the far plane.
  EXPECT_NEAR((-n * m[10] + m[14]) / n, 0.0f, 1e-6f);
  const float f = camera->GetFarPlane();
  EXPECT_NEAR((-f * m[10] + m[14]) / f, 1.0f, 1e-5f);
}

TEST_F(CameraTest, AScreenRangeKeepsPartOfTheFrustum) {
  const float n = camera->GetNearPlane();
  const float r = HalfWidthAtNear();
  // The range is left, bottom, width and height in normalised coordinates, so this keeps x from 0
  // to 1 and y from -1 to 1. A point formerly at x = 0.5 moves to 2 * 0.5 - 1 = 0, and the old
  // centre becomes the left edge.
  camera->SetScreenRange(0, -1, 1, 2);  // the right half, stretched over the screen
  EXPECT_NEAR(Project(0, 0, -n)[0], -1.0f, 1e-5f);
  EXPECT_NEAR(Project(r / 2, 0, -n)[0], 0.0f, 1e-5f);
  EXPECT_NEAR(Project(r, 0, -n)[0], 1.0f, 1e-5f);
  EXPECT_NEAR(Project(0, r / 1.33f, -n)[1], 1.0f, 1e-5f);  // full height kept
}

TEST_F(CameraTest, TheOrthogonalProjectionSpansTheOrthoScaleWhateverTheLens) {
  camera->SetProjectionType(2);
  camera->SetOrthoScale(200.0f);
  // The scale is the full width of the view, so 200 puts the right edge at x = 100. The depth of
  // -50 has no part in the result, since there is no perspective division to shrink x.
  EXPECT_NEAR(Project(100, 0, -50)[0], 1.0f, 1e-6f);
  EXPECT_NEAR(Project(0, 100.0f / 1.33f, -50)[1], 1.0f, 1e-5f);  // about 150.4 up
  // The sixteen values are copied out because the getter returns a pointer into the camera;
  // comparing through that pointer after SetLens would compare the matrix with itself.
  const std::vector<float> before(camera->GetProjectionMatrix(), camera->GetProjectionMatrix() + 16);
  const float fov = camera->GetFOV();
  camera->SetLens(35.0f);
  EXPECT_NE(camera->GetFOV(), fov);
  EXPECT_EQ(std::vector<float>(camera->GetProjectionMatrix(), camera->GetProjectionMatrix() + 16), before);
}

TEST_F(CameraTest, FieldOfViewKeysInterpolateAndRefuseFramesOutside) {
  EXPECT_EQ(camera->PlayFovAnimation(0.0f), 0);  // no keys
  const float keys[] = {30, 40, 60};
  // The last argument chooses between replacing the keys (0) and appending to them (1). Key i
  // belongs to frame i, so these three keys cover frames from 0 up to, but not including, 3.
  camera->SetFovKeys(keys, 3, 0);
  const struct {
    float frame;
    int result;
    float fov;
  } cases[] = {{1.5f, 1, 50}, {2.0f, 1, 60}, {0.0f, 1, 30}, {2.5f, 1, 60}, {3.0f, 0, 60}, {-0.5f, 0, 60}};
  for (const auto& c : cases) {
    EXPECT_EQ(camera->PlayFovAnimation(c.frame), c.result) << c.frame;
    EXPECT_FLOAT_EQ(camera->GetFOV(), c.fov) << c.frame;
  }
  // Playing a key moves the lens along with the angle. The last angle is 60, so the half angle is
  // 30 degrees and the lens is 10.922 / 0.57735, about 18.92 mm.
  EXPECT_NEAR(camera->GetLens(), 0.86f * 25.4f * 0.5f / std::tan(30.0f * 3.14159f / 180.0f), 1e-3f);

  const float more[] = {90};
  camera->SetFovKeys(more, 1, 1);
  EXPECT_EQ(camera->GetFovKeyCount(), 4);
  EXPECT_EQ(camera->PlayFovAnimation(3.0f), 1);
  EXPECT_FLOAT_EQ(camera->GetFOV(), 90.0f);
  camera->SetFovKeys(nullptr, 2, 1);  // a count past the keys held: the last key held is used
  EXPECT_EQ(camera->PlayFovAnimation(5.0f), 1);
  EXPECT_FLOAT_EQ(camera->GetFOV(), 90.0f);
  camera->SetFovKeys(nullptr, 0, 0);
  EXPECT_EQ(camera->PlayFovAnimation(0.0f), 0);
}

TEST_F(CameraTest, TheViewMatrixInvertsThePlacement) {
  camera->Translate(0, 0, 10, 0, 1);
  float view[16];
  camera->GetViewMatrix(view);
  const float origin[3] = {0, 0, 0};
  float out[3];
  // The camera stands at z = 10, so the world origin seen from it is at z = -10, in front of it.
  KSTransformPoint(out, origin, view);
  EXPECT_NEAR(out[2], -10.0f, 1e-6f);
  camera->GetViewMatrix(nullptr);
}

TEST_F(CameraTest, ACloneCopiesSettingsAndKeysInTheSameGroup) {
  scene->SetCurrentRenderGroup(0);
  auto* source = Get<KsCamera>(scene->CreateCamera(0));
  // The current group is switched after the source was made. The clone must therefore take its
  // group from the source; had it used the current group, it would not be in group 0.
  scene->SetCurrentRenderGroup(1);
  source->SetProjectionType(2);
  source->SetOrthoScale(640.0f);
  source->SetNearPlane(4.0f);
  source->SetScreenRange(0, 0, 1, 1);
  const float keys[] = {20, 25};
  source->SetFovKeys(keys, 2, 0);

  auto* copy = Get<KsCamera>(source->Clone(0));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetKind(), KS_OBJECT_CAMERA);
  EXPECT_EQ(WhereIs(copy), "hidden 0");
  EXPECT_EQ(copy->GetProjectionType(), 2);
  EXPECT_EQ(copy->GetOrthoScale(), 640.0f);
  EXPECT_EQ(copy->GetNearPlane(), 4.0f);
  EXPECT_EQ(std::vector<float>(copy->GetProjectionMatrix(), copy->GetProjectionMatrix() + 16),
            std::vector<float>(source->GetProjectionMatrix(), source->GetProjectionMatrix() + 16));
  ASSERT_EQ(copy->GetFovKeyCount(), 2);
  // Different addresses but equal values show that the copy holds its own key array.
  EXPECT_NE(copy->GetFovKeys(), source->GetFovKeys());
  EXPECT_EQ(copy->GetFovKeys()[1], 25.0f);
  // The three are the fixture's camera, the source and the copy.
  EXPECT_EQ(Contents(&scene->GetCameraList()).size(), 3u);
}

class LightTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    scene = MakeScene(1);
    light = Get<KsLight>(scene->CreateLight(0));
  }
  // The coefficient test seeds the random sequence with 77. Resetting it here keeps that seed from
  // carrying over into whatever test runs next.
  void TearDown() override {
    ResetRandomSeed();
    SceneTest::TearDown();
  }

  Ks3DScene* scene = nullptr;
  KsLight* light = nullptr;
};

TEST_F(LightTest, ANewLightIsAGreyPointLight) {
  EXPECT_EQ(light->GetKind(), KS_OBJECT_LIGHT);
  EXPECT_EQ(light->GetType(), 1);
  float r, g, b;
  light->GetColor(&r, &g, &b);
  EXPECT_EQ((std::vector<float>{r, g, b}), (std::vector<float>{0.7f, 0.7f, 0.7f}));
  EXPECT_EQ(light->GetIntensity(), 1.0f);
  EXPECT_EQ(light->GetRange(), 3000.0f);
  float inner, outer, falloff;
  light->GetConeAngles(&inner, &outer, &falloff);
  EXPECT_EQ((std::vector<float>{inner, outer, falloff}), (std::vector<float>{90, 120, 1}));
  light->SetConeAngles(20, 30, 2);
  light->GetConeAngles(nullptr, &outer, nullptr);
  EXPECT_EQ(outer, 30.0f);
  EXPECT_EQ(light->GetShadowFlag(), 1);
  EXPECT_EQ(light->GetTextureMaterial(), -1);
  EXPECT_EQ(WhereIs(light), "hidden 0");
}

TEST_F(LightTest, CoefficientsSumTheBasisOverTheLitSide) {
  const float up[3] = {0, 0, 1};
  light->SetIntensity(2.0f);
  ResetRandomSeed(77);
  light->ComputeLightingCoefficients(up, 4);
  const std::vector<float> computed(light->GetLightingCoefficients(), light->GetLightingCoefficients() + 9);

  // The same seed makes this call draw the directions that ComputeLightingCoefficients drew, so
  // the expected sum can be rebuilt from outside. The reset has to come directly before each
  // sampling call.
  ResetRandomSeed(77);
  // Room for 6 * 4 * 4 = 96 directions of three floats. The return value m says how many were
  // written, and the rest of the buffer is not read.
  std::vector<float> directions(6 * 4 * 4 * 3);
  const int m = KSSampleDirections(up, directions.data(), 4, 0.2f);
  ASSERT_GT(m, 0);
  float sumZ = 0.0f;
  // With up along z, the dot product of a direction with up is simply its z component, so adding
  // up z gives the cosine-weighted sum.
  for (int k = 0; k < m; ++k) sumZ += directions[static_cast<size_t>(k * 3 + 2)];
  EXPECT_NEAR(computed[0], 2.0f * 4.0f / static_cast<float>(m) * 0.282095f * sumZ, 1e-4f);

  // The colour does not enter; a lit side without samples leaves zeros.
  light->SetColor(1, 0, 0);
  ResetRandomSeed(77);
  light->ComputeLightingCoefficients(up, 4);
  EXPECT_EQ(std::vector<float>(light->GetLightingCoefficients(), light->GetLightingCoefficients() + 9), computed);
  // Zero samples must also clear the nine values left by the previous call.
  light->ComputeLightingCoefficients(up, 0);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(light->GetLightingCoefficients()[i], 0.0f);
}

TEST_F(LightTest, ACloneCopiesSettings) {
  light->SetType(2);
  light->SetColor(1, 0.5f, 0.25f);
  light->SetIntensity(3.0f);
  light->SetRange(50.0f);
  light->SetConeAngles(10, 20, 0.5f);
  light->SetName("Sun");
  auto* copy = Get<KsLight>(light->Clone(0));
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->GetName(), "Sun");
  EXPECT_EQ(copy->GetType(), 2);
  float r, g, b;
  copy->GetColor(&r, &g, &b);
  EXPECT_EQ(b, 0.25f);
  EXPECT_EQ(copy->GetIntensity(), 3.0f);
  EXPECT_EQ(copy->GetRange(), 50.0f);
  float inner;
  copy->GetConeAngles(&inner, nullptr, nullptr);
  EXPECT_EQ(inner, 10.0f);
  EXPECT_EQ(copy->GetTextureMaterial(), -1);
  // Both lights are called "Sun" now. The lookup ignores case and returns the original, not the
  // copy.
  EXPECT_EQ(scene->FindLightByName("sun"), light);
}

// The textured light (type 4) on a running world, whose material table it uses.
class TexturedLightTest : public TextureTest {
 protected:
  // A failed ASSERT here leaves SetUp early, and GoogleTest then skips the test body, so the tests
  // can use scene and light without checking them.
  void SetUp() override {
    TextureTest::SetUp();
    ASSERT_NE(m_pWorld, nullptr);
    scene = KSGetScene(m_pWorld->CreateScene(1));
    ASSERT_NE(scene, nullptr);
    light = static_cast<KsLight*>(KsGetObject(scene->CreateLight(0)));
    ASSERT_NE(light, nullptr);
  }
  Ks3DScene* scene = nullptr;
  KsLight* light = nullptr;
};

TEST_F(TexturedLightTest, TheTexturedTypeMakesItsMaterialOnce) {
  EXPECT_EQ(light->LoadTexture("spot.tga"), 0);  // no material yet
  light->SetType(4);
  const int index = light->GetTextureMaterial();
  const KsMaterial* material = KSGetMaterial(index);
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->GetWorld(), m_pWorld);
  EXPECT_EQ(material->GetPower(), 20.0f);
  EXPECT_EQ(material->GetOpacity(), 1.0f);
  // Leaving the textured type keeps the material, and coming back reuses it: the index is
  // unchanged, so switching types back and forth does not pile up materials.
  light->SetType(1);
  light->SetType(4);
  EXPECT_EQ(light->GetTextureMaterial(), index);

  KsLight loose;  // no scene, so no world to make a material in
  loose.SetType(4);
  EXPECT_EQ(loose.GetTextureMaterial(), -1);
}

TEST_F(TexturedLightTest, ATextureLoadsIntoFrameZeroStageZero) {
  WriteFile("Tex/spot.tga", TgaImage(4, 4, 0xFF00FF00));
  light->SetType(4);
  // Both failures return 0 and leave the light usable; the load after them succeeds on the same
  // material.
  EXPECT_EQ(light->LoadTexture("missing.tga"), 0);
  EXPECT_EQ(light->LoadTexture(nullptr), 0);
  ASSERT_EQ(light->LoadTexture("spot.tga"), 1);
  const KsMaterial* material = KSGetMaterial(light->GetTextureMaterial());
  ASSERT_NE(material->GetTexture(0, 0), nullptr);
  int width = 0, height = 0;
  material->GetTextureSize(0, 0, &width, &height);
  EXPECT_EQ(width, 4);
  EXPECT_EQ(height, 4);
}

TEST_F(TexturedLightTest, ACloneGetsItsOwnMaterialSharingTheTexture) {
  WriteFile("Tex/spot.tga", TgaImage(4, 4, 0xFF00FF00));
  light->SetType(4);
  ASSERT_EQ(light->LoadTexture("spot.tga"), 1);
  auto* copy = static_cast<KsLight*>(KsGetObject(light->Clone(0)));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetType(), 4);
  const int own = copy->GetTextureMaterial();
  ASSERT_NE(KSGetMaterial(own), nullptr);
  EXPECT_NE(own, light->GetTextureMaterial());
  EXPECT_EQ(KSGetMaterial(own)->GetTexture(0, 0), KSGetMaterial(light->GetTextureMaterial())->GetTexture(0, 0));
  // The material the copy's type made before the clone replaced it is gone, not leaked.
  int live = 0;
  // Freed slots stay in the table as null, so the non-null entries are counted. The two expected
  // are the original's material and the copy's own.
  for (int i = 0; i < g_MaterialIDTable.GetCount(); ++i) live += g_MaterialIDTable.GetAt(i) != nullptr;
  EXPECT_EQ(live, 2);
}

TEST_F(TexturedLightTest, DeletingTheLightReleasesItsMaterial) {
  light->SetType(4);
  const int index = light->GetTextureMaterial();
  ASSERT_NE(KSGetMaterial(index), nullptr);
  scene->DeleteLight(KsGetObjectID(light), 0);
  // The index is now stale, and looking it up gives null instead of a material.
  EXPECT_EQ(KSGetMaterial(index), nullptr);
}

}  // namespace
}  // namespace wq7::test
