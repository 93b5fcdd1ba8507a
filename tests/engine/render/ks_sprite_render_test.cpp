// Sprites and particle systems on a running headless world: texture frames named by digits,
// sprite tiles cut by the atlas, and the frames they draw, read back as pixels (with
// WQ7_SAVE_FRAMES=1 also saved as PNG files in /tmp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/core/clock.h"
#include "engine/core/ks_material.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_viewport.h"
#include "engine/objects/ks_camera.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_particle_system.h"
#include "engine/objects/ks_sprite.h"
#include "engine/render/ks_device.h"
#include "tests/engine/render/texture_fixture.h"

namespace wq7::test {
namespace {

constexpr DWORD kSpriteRed = 0xFFFF0000, kSpriteBlue = 0xFF0000FF, kSpriteBlack = 0xFF000000;

class SpriteRenderTest : public TextureTest {
 protected:
  void SetUp() override {
    TextureTest::SetUp();
    ResetRandomSeed();
    scene = KSGetScene(m_pWorld->CreateScene(1));
    scene->SetupScreenCamera(320, 240, 1000);
    viewport = KSGetViewport(m_pWorld->CreateViewport(0, 0, 320, 240));
  }
  void TearDown() override {
    KSSetAtlasOptions(1, 512, 32);
    TextureTest::TearDown();
  }
  // The names of the first-layer textures of the material's frames.
  static std::vector<std::string> FrameNames(int material) {
    std::vector<std::string> out;
    KsMaterial* m = KSGetMaterial(material);
    for (int f = 0; m && f < m->GetFrameCount(); ++f)
      if (const KsStageTexture* t = m->GetTexture(f, 0)) out.push_back(t->Name);
    return out;
  }
  std::vector<DWORD> Frame(KsCamera* camera, const char* png) {
    viewport->Render(KsGetObjectID(camera), 1, 1);
    return ReadBackBuffer(m_pRecord, png);
  }
  static DWORD At(const std::vector<DWORD>& pixels, int x, int y) { return pixels[static_cast<size_t>(y) * 320 + x] | 0xFF000000; }

  Ks3DScene* scene = nullptr;
  KsViewport* viewport = nullptr;
};

TEST_F(SpriteRenderTest, ParticleTextureFramesAreNamedByTheirDigits) {
  for (const char* name : {"spark", "spark0000", "spark0001", "spark0002", "spark00", "spark01"})
    WriteFile(std::string("Tex/") + name + ".tga", TgaImage(4, 4, kSpriteRed));
  auto* system = static_cast<KsParticleSystem*>(KsGetObject(scene->CreateParticleSystem(0, 4)));
  const float colour[3] = {0.5f, 0.25f, 1};
  const int four = system->SetTexture("spark", 3, colour, 0, 0, 0, 0, 4);
  EXPECT_EQ(FrameNames(four), (std::vector<std::string>{"spark0000", "spark0001", "spark0002"}));
  EXPECT_EQ(KSGetMaterial(four)->GetFrameDigits(), 4);
  EXPECT_EQ(KSGetMaterial(four)->GetEmissive()[1], 0.25f);
  EXPECT_EQ(KSGetMaterial(four)->GetDiffuse()[0], 0.0f);
  const int two = system->SetTexture("spark", 2, nullptr, 1, 0, 0, 0, 2);
  EXPECT_EQ(KSGetMaterial(two)->GetReferenceCount(), 1);  // the system's use; the old material went
  EXPECT_EQ(FrameNames(two), (std::vector<std::string>{"spark00", "spark01"}));
  EXPECT_EQ(system->IsAlpha(), 1);  // the colour key turns alpha on
  EXPECT_EQ(system->GetParticleColor()[1], 1.0f);
  const int alone = system->SetTexture("spark", 0, nullptr, 0, 0, 0, 0, 4);
  EXPECT_EQ(FrameNames(alone), (std::vector<std::string>{"spark"}));
  EXPECT_EQ(KSGetMaterial(alone)->GetFrameDigits(), 0);
}

TEST_F(SpriteRenderTest, SpriteFramesUseFourDigitsUnlessTheStyleIsTwo) {
  for (const char* name : {"btn0000", "btn0001", "btn00", "btn01"})
    WriteFile(std::string("Tex/") + name + ".tga", TgaImage(4, 4, kSpriteRed));
  auto* sprite = static_cast<KsSprite*>(KsGetObject(scene->CreateSprite(0)));
  sprite->SetImage(nullptr, 4, 4, nullptr, "btn", 2, 0, 0, 0, 0, 1);
  EXPECT_EQ(FrameNames(sprite->GetGeometryHead()->Material), (std::vector<std::string>{"btn0000", "btn0001"}));
  KSSetTwoDigitFrames(1);
  sprite->SetImage(nullptr, 4, 4, nullptr, "btn", 2, 0, 0, 0, 0, 1);
  KSSetTwoDigitFrames(0);
  EXPECT_EQ(FrameNames(sprite->GetGeometryHead()->Material), (std::vector<std::string>{"btn00", "btn01"}));
}

TEST_F(SpriteRenderTest, TilesPastTheWidthAreClippedWithTheirTextureCoordinates) {
  WriteFile("Tex/wide.tga", TgaImage(100, 60, kSpriteRed));
  KSSetAtlasOptions(0, 512, 32);
  auto* sprite = static_cast<KsSprite*>(KsGetObject(scene->CreateSprite(0)));
  sprite->SetImage(nullptr, 100, 60, nullptr, "wide", 0, 0, 0, 0, 0, 1);
  ASSERT_GT(sprite->GetGeometryCount(-1), 1);
  float right = 0, bottom = 1e9f;
  for (const KsGeometry* e = sprite->GetGeometryHead(); e; e = e->pNext) {
    const float* v = e->Mesh()->DrawnVertices;
    right = std::max(right, v[8]);  // vertex 1 is the right bottom corner
    bottom = std::min(bottom, v[1]);
    EXPECT_LE(v[8], 100.0f);
    EXPECT_GE(v[1], 0.0f);
    ASSERT_NE(KSGetMaterial(e->Material), nullptr);
    int tw = 0, th = 0;
    KSGetMaterial(e->Material)->GetTextureSize(0, 0, &tw, &th);
    const float left = v[0], width = v[8] - v[0];
    if (v[8] == 100.0f && left + static_cast<float>(tw) > 100.0f) {
      // The clipped column: its right u is the visible fraction less half a texel.
      EXPECT_NEAR(v[8 + 6], width / static_cast<float>(tw) - 0.5f / static_cast<float>(tw), 1e-5f);
    }
  }
  EXPECT_EQ(right, 100.0f);
  EXPECT_EQ(bottom, 0.0f);
}

TEST_F(SpriteRenderTest, SpriteTextureShowsAtExactlyItsScreenRectangle) {
  WriteFile("Tex/flag.tga", TgaImage(16, 8, kSpriteRed));
  auto* sprite = static_cast<KsSprite*>(KsGetObject(scene->CreateSprite(0)));
  sprite->SetImage(nullptr, 32, 16, nullptr, "flag", 0, 0, 0, 0, 0, 0);
  sprite->SetPosition(40, 100, 1);  // spans x 40..72, y 100..116 from the bottom: rows 124..139
  const std::vector<DWORD> frame = Frame(scene->GetScreenCamera(), "/tmp/i27_sprite.png");
  ASSERT_EQ(frame.size(), 320u * 240u);
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{40, 124}, {71, 124}, {40, 139}, {71, 139}, {55, 130}})
    EXPECT_EQ(At(frame, x, y), kSpriteRed) << x << "," << y;
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{39, 130}, {72, 130}, {50, 123}, {50, 140}})
    EXPECT_EQ(At(frame, x, y), kSpriteBlack) << x << "," << y;
}

TEST_F(SpriteRenderTest, SphereParticlesAppearAroundTheirCentreAndMoveOutward) {
  WriteFile("Tex/dot.tga", TgaImage(4, 4, 0xFFFFFFFF));
  auto* camera = static_cast<KsCamera*>(KsGetObject(scene->CreateCamera(0)));
  camera->Translate(0, 0, 200, 0, 1);
  auto* system = static_cast<KsParticleSystem*>(KsGetObject(scene->CreateParticleSystem(0, 60)));
  system->SetTexture("dot", 0, nullptr, 0, 0, 0, 0, 4);
  system->SetParticleSize(4, 4, 0);
  system->SetParticleMass(1, 0);
  ASSERT_EQ(system->EmitSphere(10, 0, 60, 60, 0, 0), 60);
  system->Play(1, 1);
  // Lit pixels: their mean distance from the screen centre grows as the sphere flies apart.
  auto spread = [](const std::vector<DWORD>& frame, int* lit) {
    double sum = 0;
    *lit = 0;
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x)
        if ((frame[static_cast<size_t>(y) * 320 + x] & 0xFFFFFF) != 0) {
          ++*lit;
          sum += std::hypot(x - 160.0, y - 120.0);
        }
    return *lit ? sum / *lit : 0.0;
  };
  int litBefore = 0, litAfter = 0;
  const double before = spread(Frame(camera, "/tmp/i27_sphere_0.png"), &litBefore);
  for (int i = 0; i < 10; ++i) system->Play(1, 1);
  const double after = spread(Frame(camera, "/tmp/i27_sphere_1.png"), &litAfter);
  EXPECT_GT(litBefore, 100);
  EXPECT_GT(litAfter, 100);
  EXPECT_GT(after, before * 1.5);
  EXPECT_LT(before, 40.0);
}

}  // namespace
}  // namespace wq7::test

namespace wq7::test {
namespace {

// A picture whose top half is red and bottom half blue, first row at the top.
std::vector<DWORD> SpriteUprightPixels(int width, int height) {
  std::vector<DWORD> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
          y < height / 2 ? kSpriteRed : kSpriteBlue;
  return pixels;
}

// File pictures (first row at the top) and pixel blocks (first row at the bottom, as the TGA
// wrapper of memory textures reads them) both stand upright, as one quad and as atlas tiles.
TEST_F(SpriteRenderTest, PicturesStandUpright) {
  constexpr int kW = 100, kH = 60;  // cut into several tiles by a 32-pixel atlas
  WriteFile("Tex/updown.tga", TgaImage(kW, kH, SpriteUprightPixels(kW, kH)));
  std::vector<DWORD> block = SpriteUprightPixels(kW, kH);
  for (int y = 0; y < kH / 2; ++y)
    std::swap_ranges(block.begin() + y * kW, block.begin() + (y + 1) * kW, block.begin() + (kH - 1 - y) * kW);
  struct Case {
    bool file;
    int atlas;
  };
  for (const Case c : {Case{true, 1}, Case{true, 0}, Case{false, 1}, Case{false, 0}}) {
    SCOPED_TRACE(testing::Message() << (c.file ? "file" : "block") << " atlas " << c.atlas);
    KSSetAtlasOptions(c.atlas, 32, 32);
    const KsID id = scene->CreateSprite(0);
    auto* sprite = static_cast<KsSprite*>(KsGetObject(id));
    if (c.file)
      sprite->SetImage(nullptr, kW, kH, nullptr, "updown", 0, 0, 0, 0, 0, 0);
    else
      sprite->SetLargeImage(nullptr, kW, kH, nullptr, block.data(), kW, kH, D3DFMT_A8R8G8B8, 1, 0, 0, 0, 0, 0);
    if (c.atlas == 0) EXPECT_GT(sprite->GetGeometryCount(-1), 1);
    sprite->SetPosition(40, 100, 1);  // rows 80..139 of the frame, top first
    const std::vector<DWORD> frame = Frame(scene->GetScreenCamera(), "/tmp/r7_sprite_upright.png");
    for (int x : {45, 90, 135}) {
      EXPECT_EQ(At(frame, x, 84), kSpriteRed) << x;
      EXPECT_EQ(At(frame, x, 105), kSpriteRed) << x;
      EXPECT_EQ(At(frame, x, 114), kSpriteBlue) << x;
      EXPECT_EQ(At(frame, x, 136), kSpriteBlue) << x;
    }
    scene->DeleteSprite(id);
  }
}

}  // namespace
}  // namespace wq7::test
