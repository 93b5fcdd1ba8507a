// Post effects drawn headless and read back: a colour set through an effect parameter, the
// bloom glow and its blend arithmetic, HDR's darkened corners, and bloom without shader support
// equal to a plain frame. The effect frames draw through the stand-in's GLSL effects; the
// stand-in's switch turns them off for the plain case.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/ks_material.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_viewport.h"
#include "engine/objects/ks_camera.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_object.h"
#include "tests/engine/render/render_fixture.h"
#include "tests/support/temp_dir.h"

namespace wq7::test {
namespace {

constexpr int kFrameWidth = 256, kFrameHeight = 192;

// A one-pass effect that fills what it draws with its "colour" parameter.
constexpr char kFillEffect[] =
    "@effect 1\n"
    "@block quad\n"
    "#version 120\n"
    "attribute vec3 POSITION;\n"
    "void main() { gl_Position = vec4(POSITION.xy, 0.5, 1.0); }\n"
    "@block fill\n"
    "#version 120\n"
    "uniform vec4 colour;\n"
    "void main() { gl_FragColor = colour; }\n"
    "@technique Fill\n"
    "@pass quad fill\n";
constexpr char kFillDescription[] =
    "Effect fill.fx\nVertexType position normal\nTechnique 1\n0 Fill\nConstant 1\n0 E Material Diffuse colour\n";

int Channel(DWORD c, int shift) { return static_cast<int>((c >> shift) & 255); }

class PostEffectFrameTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    MakeScene();
  }
  // A world of the frame size with a scene, a camera at z 100 and a full viewport.
  void MakeScene() {
    m_World = MakeWorld(kFrameWidth, kFrameHeight, 32);
    ASSERT_NE(m_World, 0u);
    world = KSGetWorld(m_World);
    record = RecordOf(m_World);
    scene = KSGetScene(world->CreateScene(1));
    camera = static_cast<KsCamera*>(KsGetObject(scene->CreateCamera(0)));
    camera->Translate(0, 0, 100, 0, 1);
    viewport = KSGetViewport(world->CreateViewport(0, 0, kFrameWidth, kFrameHeight));
    ASSERT_NE(viewport, nullptr);
  }
  void TearDown() override {
    KSDeleteWorld(m_World);
    D3D9SetProgrammableShaders(true);
    RenderTest::TearDown();
  }
  bool EffectsAvailable() const { return record->PixelShader != 0; }
  // A square of half size h in front of the camera, unlit in the material's emissive colour.
  KsObject* Square(float h, float grey) {
    const float black[3] = {0, 0, 0}, colour[3] = {grey, grey, grey};
    const int material = world->CreateMaterial(black, black, black, 1.0f, colour, 1.0f, 0);
    auto* object = static_cast<KsObject*>(KsGetObject(scene->CreateObject(0)));
    const float v[4 * 6] = {-h, -h, 0, 0, 0, 1, h, -h, 0, 0, 0, 1, h, h, 0, 0, 0, 1, -h, h, 0, 0, 0, 1};
    const WORD triangles[6] = {0, 1, 2, 0, 2, 3};
    const DWORD flags[1] = {0};
    object->AddMeshElement(KS_LAYOUT_NORMAL, material, 1, 4, 0, nullptr, v, 2, triangles, 1, flags, 0, 1);
    return object;
  }
  std::vector<DWORD> Plain(const char* png) {
    viewport->Render(KsGetObjectID(camera), 1, 1);
    world->Present();
    return ReadBackBuffer(record, png);
  }
  std::vector<DWORD> Bloom(const char* png) {
    viewport->RenderBloom(KsGetObjectID(camera), 1, 1, 4);
    world->Present();
    return ReadBackBuffer(record, png);
  }
  static DWORD At(const std::vector<DWORD>& p, int x, int y) { return p[static_cast<size_t>(y * kFrameWidth + x)]; }

  KsID m_World = 0;
  KsWorld* world = nullptr;
  KSDeviceRecord* record = nullptr;
  Ks3DScene* scene = nullptr;
  KsCamera* camera = nullptr;
  KsViewport* viewport = nullptr;
};

TEST_F(PostEffectFrameTest, WithoutShaderSupportBloomRendersThePlainFramePixelForPixel) {
  KSDeleteWorld(m_World);
  D3D9SetProgrammableShaders(false);  // the device of the new world reports no shaders
  MakeScene();
  ASSERT_EQ(record->PixelShader, 0u);
  Square(10, 1.0f);
  EXPECT_EQ(viewport->CreateBloom(kFrameWidth, kFrameHeight), 0);
  const std::vector<DWORD> plain = Plain("bloom_off_plain.png");
  EXPECT_EQ(Channel(At(plain, kFrameWidth / 2, kFrameHeight / 2), 16), 255);  // the square is drawn
  EXPECT_EQ(Bloom("bloom_off.png"), plain);
}

TEST_F(PostEffectFrameTest, AnEffectParameterSetBySetVectorFillsTheQuad) {
  ASSERT_TRUE(EffectsAvailable());
  TempDir dir;
  ScopedCurrentDir cwd(dir.path());
  dir.Write("fill.fx", kFillEffect);
  dir.Write("fill.qvs", kFillDescription);
  const float colour[3] = {0.2f, 0.6f, 0.4f};
  const int material = world->CreateMaterial(colour, colour, colour, 1.0f, colour, 1.0f, 0);
  ASSERT_NE(KSGetMaterial(material)->SetShaderByName("fill", "Fill"), 0u);
  auto* object = static_cast<KsObject*>(KsGetObject(scene->CreateObject(0)));
  const float v[4 * 6] = {-1, -1, 0, 0, 0, 1, 1, -1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, -1, 1, 0, 0, 0, 1};
  const WORD triangles[6] = {0, 1, 2, 0, 2, 3};
  const DWORD flags[1] = {0};
  object->AddMeshElement(KS_LAYOUT_NORMAL, material, 1, 4, 0, nullptr, v, 2, triangles, 1, flags, 0, 1);
  object->SetRenderOption(12, 0);
  const std::vector<DWORD> frame = Plain("effect_fill.png");
  for (const auto& [x, y] : {std::pair{2, 2}, std::pair{kFrameWidth - 3, kFrameHeight - 3}}) {
    const DWORD c = At(frame, x, y);
    EXPECT_NEAR(Channel(c, 16), 51, 2);
    EXPECT_NEAR(Channel(c, 8), 153, 2);
    EXPECT_NEAR(Channel(c, 0), 102, 2);
  }
}

TEST_F(PostEffectFrameTest, BloomMakesAWhiteSquareGlowBeyondItsEdges) {
  ASSERT_TRUE(EffectsAvailable());
  Square(10, 1.0f);
  const std::vector<DWORD> plain = Plain("bloom_plain.png");
  int edge = kFrameWidth / 2;  // the first black pixel right of the square on the middle row
  while (edge < kFrameWidth && Channel(At(plain, edge, kFrameHeight / 2), 16) > 0) ++edge;
  ASSERT_LT(edge + 3, kFrameWidth);
  ASSERT_EQ(viewport->CreateBloom(kFrameWidth, kFrameHeight), 1);
  viewport->SetPostEffectValue1(2.2f);
  viewport->SetPostEffectValue2(0.5f);
  const std::vector<DWORD> bloom = Bloom("bloom_on.png");
  EXPECT_EQ(Channel(At(plain, edge + 2, kFrameHeight / 2), 16), 0);
  EXPECT_GT(Channel(At(bloom, edge + 2, kFrameHeight / 2), 16), 0);
  EXPECT_EQ(Channel(At(bloom, 0, 0), 16), 0);  // far from the square nothing glows
}

TEST_F(PostEffectFrameTest, AFlatGreyBlendsWithItsBlurAndIsScaledByTheExposure) {
  ASSERT_TRUE(EffectsAvailable());
  Square(1000, 0.2f);  // covers the whole view
  ASSERT_EQ(viewport->CreateBloom(kFrameWidth, kFrameHeight), 1);
  viewport->SetPostEffectValue1(2.2f);
  viewport->SetPostEffectValue2(0.5f);
  const std::vector<DWORD> frame = Bloom("bloom_grey.png");
  // The blur of a flat grey g is g x luminance(g): lerp(g, g x g, 0.5) x 2.2.
  const double g = 0.2, expected = (0.5 * g + 0.5 * g * g) * 2.2 * 255.0;
  EXPECT_NEAR(Channel(At(frame, kFrameWidth / 2, kFrameHeight / 2), 16), expected, 4.0);
}

TEST_F(PostEffectFrameTest, HDRToneMappingDarkensTheCorners) {
  ASSERT_TRUE(EffectsAvailable());
  Square(1000, 0.5f);
  ASSERT_EQ(viewport->CreateHDR(kFrameWidth / 2, kFrameHeight / 2, 1.0f), 1);
  viewport->SetPostEffectValue1(1.0f);
  viewport->SetPostEffectValue2(0.0f);
  viewport->RenderHDR(KsGetObjectID(camera), 1, 1);
  world->Present();
  const std::vector<DWORD> frame = ReadBackBuffer(record, "hdr.png");
  const int centre = Channel(At(frame, kFrameWidth / 2, kFrameHeight / 2), 16);
  const int corner = Channel(At(frame, 1, 1), 16);
  EXPECT_NEAR(centre, 128, 4);
  EXPECT_LT(corner, centre * 3 / 4);
}

}  // namespace
}  // namespace wq7::test
