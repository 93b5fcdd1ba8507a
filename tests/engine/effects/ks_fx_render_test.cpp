// Effects on a running headless world: the materials a billboard's texture settings reach
// (frame speed, texture coordinates, frame files of a copy) and the frames effects built in
// code draw as they play: a billboard, particles under gravity, a sword trail and a sphere
// emitter, a billboard blending its colour; per-particle blending of the extended kinds (with WQ7_SAVE_FRAMES=1 also saved as /tmp/fx_*.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ks_geometry_handle.h"
#include "engine/core/ks_kind_handles.h"
#include "engine/core/ks_material.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_viewport.h"
#include "engine/effects/ks_fx_billboard.h"
#include "engine/effects/ks_fx_billboard_ext.h"
#include "engine/effects/ks_fx_firefly_ext.h"
#include "engine/effects/ks_fx_particle_list.h"
#include "engine/effects/ks_fx_particles_ext.h"
#include "engine/effects/ks_fx_sphere_ext.h"
#include "engine/effects/ks_fx_ext.h"
#include "engine/effects/ks_fx_force.h"
#include "engine/effects/ks_fx_model.h"
#include "engine/effects/ks_fx_particles.h"
#include "engine/effects/ks_fx_sphere.h"
#include "engine/effects/ks_fx_sword.h"
#include "engine/objects/ks_camera.h"
#include "engine/objects/ks_object.h"
#include "tests/engine/render/texture_fixture.h"

namespace wq7::test {
namespace {

// Plays effects in a headless world and checks them by the state of their materials and particles
// or by the pixels of rendered frames. FXRenderTest sets up a camera, a viewport of this size and
// an empty extended effect; FXSideViewTest turns the camera so that world z runs up the frame. A
// test builds objects, adds keys, resets and steps, and then Draw or PixelAt renders and reads the
// back buffer. Project maps world points through the same camera, so expected places are computed.
// The two sizes serve the viewport, the row length of the pixel array and the scale of Project.
constexpr int kFXWidth = 320, kFXHeight = 240;

// The lit pixels of a frame: their box and the brightest red.
struct FXLitArea {
  // The box starts inside out, so that the first lit pixel sets all four sides through min and
  // max. A right side still at -1 means that nothing was lit.
  int left = kFXWidth, top = kFXHeight, right = -1, bottom = -1;
  int peak = 0;
  bool Empty() const { return right < 0; }
  // Adding 1 gives the middle between the outer edges of the pixels: lit columns 150 to 169 give
  // 160. An empty area also gives 160, the middle of the frame, so check Empty first.
  float CentreX() const { return (left + right + 1) / 2.0f; }
  float CentreY() const { return (top + bottom + 1) / 2.0f; }
  int Width() const { return Empty() ? 0 : right - left + 1; }
};

class FXRenderTest : public TextureTest {
 protected:
  void SetUp() override {
    // The base fixture goes first because the world used below comes from it.
    TextureTest::SetUp();
    sceneID = m_pWorld->CreateScene(8);
    scene = KSGetScene(sceneID);
    camera = static_cast<KsCamera*>(KsGetObject(scene->CreateCamera(0)));
    camera->Translate(0, 0, 300, 0, 1);
    viewport = KSGetViewport(m_pWorld->CreateViewport(0, 0, kFXWidth, kFXHeight));
    fx = std::make_unique<KsFXExt>(sceneID);
  }
  void TearDown() override {
    fx.reset();
    TextureTest::TearDown();
  }
  // Renders afresh, reads the frame back and measures it by the red channel alone, so something
  // drawn in pure green or blue counts as empty.
  FXLitArea Draw(const char* png) {
    viewport->Render(KsGetObjectID(camera), 1, 1);
    const std::vector<DWORD> pixels = ReadBackBuffer(m_pRecord, png);
    FXLitArea area;
    for (int y = 0; y < kFXHeight; ++y)
      for (int x = 0; x < kFXWidth; ++x) {
        const int red = static_cast<int>((pixels[static_cast<size_t>(y) * kFXWidth + x] >> 16) & 0xFF);
        // The peak is taken before the threshold, so light too faint for the box, below 16 of 255,
        // still shows in it.
        area.peak = std::max(area.peak, red);
        if (red < 16) continue;
        area.left = std::min(area.left, x), area.right = std::max(area.right, x);
        area.top = std::min(area.top, y), area.bottom = std::max(area.bottom, y);
      }
    return area;
  }
  // Where the camera's projection puts a world point on the screen, in pixels.
  std::pair<float, float> Project(const float* p) {
    float view[16], clip[4] = {0, 0, 0, 0};
    camera->GetViewMatrix(view);
    const float* projection = camera->GetProjectionMatrix();
    const float point[4] = {p[0], p[1], p[2], 1};
    float eye[4] = {0, 0, 0, 0};
    // Points are row vectors and the matrices are stored row by row, so output c sums point[r]
    // times element r * 4 + c. The view has to be applied before the projection.
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) eye[c] += point[r] * view[r * 4 + c];
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) clip[c] += eye[r] * projection[r * 4 + c];
    // Dividing by w gives -1 to 1 across the frame; 0, 0 lands at pixel 160, 120. The y axis is
    // turned over because pixel rows count downwards. The point must lie in front of the camera,
    // and one outside the frame comes back with coordinates outside it.
    return {(clip[0] / clip[3] + 1) / 2 * kFXWidth, (1 - clip[1] / clip[3]) / 2 * kFXHeight};
  }
  static std::vector<std::string> FrameNames(int material) {
    std::vector<std::string> out;
    KsMaterial* m = KSGetMaterial(material);
    // A material that is not found gives an empty list, and a frame without a texture is left out,
    // so a missing frame shows as a shorter list.
    for (int f = 0; m && f < m->GetFrameCount(); ++f)
      if (const KsStageTexture* t = m->GetTexture(f, 0)) out.push_back(t->Name);
    return out;
  }
  static int FirstMaterial(const KsFXObject* object) {
    KsObjectHandle h;
    h.SetID(object->GetObjectID());
    int materials[1024];
    // An object without materials gives -1, which callers can tell from material 0.
    return h.GetMaterials(materials) > 0 ? materials[0] : -1;
  }

  void Step(int n = 1) {
    // Plays n steps of one frame, not one step of n, so keys and particle ages pass through the
    // frames in between. With n at 0 nothing is played, which the colour blend test uses to look
    // at frame 0.
    for (int i = 0; i < n; ++i) fx->PlayFrom(1.0f, KS_FX_KEEP_FRAME);
  }
  static int LiveCount(KsID system) { return KsFXParticleList(system).GetCount(); }
  // The first live particle's billboard element.
  static KsBillboardHandle FirstParticle(KsID system) {
    const KsFXParticleList list(system);
    // With no live particle the element is -1, so check LiveCount first where a particle is not
    // certain to exist.
    return KsBillboardHandle(list.GetCarrier(), list.GetCount() ? list.GetElement(0) : -1);
  }
  static float FirstParticleOpacity(KsID system) {
    const KsMaterial* material = KSGetMaterial(FirstParticle(system).GetMaterial());
    // -1 lies outside the opacity range, so a missing material cannot pass for a fully transparent
    // one.
    return material ? material->GetOpacity() : -1.0f;
  }
  // The pixel at a world point, as red, green and blue.
  std::vector<int> PixelAt(const float* point, const char* png) {
    viewport->Render(KsGetObjectID(camera), 1, 1);
    const std::vector<DWORD> pixels = ReadBackBuffer(m_pRecord, png);
    const auto [x, y] = Project(point);
    // The projected place is cut to whole pixels and used directly as an index, so the point has
    // to lie inside the frame.
    const DWORD p = pixels[static_cast<size_t>(y) * kFXWidth + static_cast<size_t>(x)];
    return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
  }

  KsID sceneID = 0;
  Ks3DScene* scene = nullptr;
  KsCamera* camera = nullptr;
  KsViewport* viewport = nullptr;
  std::unique_ptr<KsFXExt> fx;
};

TEST_F(FXRenderTest, TheTextureStepSetsTheFrameSpeedOfTheFirstMaterial) {
  auto* bb = static_cast<KsFXBillboard*>(fx->NewObject(-1, KS_FX_BILLBOARD, 1, 1));
  const int material = FirstMaterial(bb);
  ASSERT_GE(material, 0);
  bb->SetTextureStep(4);
  EXPECT_EQ(bb->GetTextureStep(), 4);
  // The speed is one over the step: 1 / 4 = 0.25.
  EXPECT_EQ(KSGetMaterial(material)->GetFrameSpeed(), 0.25f);
  bb->SetTextureStep(0);  // no speed to give
  EXPECT_EQ(bb->GetTextureStep(), 0);
  EXPECT_EQ(KSGetMaterial(material)->GetFrameSpeed(), 0.25f);
}

TEST_F(FXRenderTest, ResetTakesTheTextureOffsetBackAndPlayMovesIt) {
  auto* bb = static_cast<KsFXBillboard*>(fx->NewObject(-1, KS_FX_BILLBOARD, 1, 1));
  float uv[2] = {0.25f, 0.5f};
  bb->AddKey(KS_FX_UV_TRANSLATE, 0, uv, 2);
  const KsMaterial* material = KSGetMaterial(FirstMaterial(bb));
  ASSERT_NE(material, nullptr);
  // Copied out, because the plays that follow change the material's matrix.
  const std::vector<float> identity(material->GetUVMatrix(0), material->GetUVMatrix(0) + 16);
  bb->Reset();
  bb->Play(1.0f, 0);
  bb->Play(1.0f, 0);
  const std::vector<float> moved(material->GetUVMatrix(0), material->GetUVMatrix(0) + 16);
  EXPECT_NE(moved, identity);
  bb->Reset();
  EXPECT_EQ(std::vector<float>(material->GetUVMatrix(0), material->GetUVMatrix(0) + 16), identity);
}

TEST_F(FXRenderTest, ACopyLoadsTheSameFrameFilesAsItsSource) {
  for (int f = 0; f < 8; ++f) {
    char name[32];
    std::snprintf(name, sizeof name, "Tex/ring%02d.tga", f);
    WriteFile(name, TgaImage(4, 4, 0xFFFF0000));
  }
  auto* bb = static_cast<KsFXBillboard*>(fx->NewObject(-1, KS_FX_BILLBOARD, 0, 1));
  // Eight frames with a two-digit number give the names ring00 to ring07. They are set before
  // BuildPicture so that the picture is built with them.
  bb->SetTexture(8, "ring", 2);
  bb->BuildPicture();
  auto* copy = static_cast<KsFXBillboard*>(fx->CloneObject(bb, 1));
  ASSERT_NE(copy, nullptr);
  const std::vector<std::string> expected = {"ring00", "ring01", "ring02", "ring03",
                                             "ring04", "ring05", "ring06", "ring07"};
  EXPECT_EQ(FrameNames(FirstMaterial(bb)), expected);
  // BuildPicture is not called on the copy, so cloning alone has to bring the frames in.
  EXPECT_EQ(FrameNames(FirstMaterial(copy)), expected);
}

TEST_F(FXRenderTest, ABillboardEffectGrowsFadesAndEndsOnScreen) {
  // A white quad of 10 x 10 at (20, 10, 0) that grows by 2 a step from frame 1 to frame 5,
  // fades by a quarter a step from frame 8, and lives 11 frames.
  KsObjectHandle root;
  root.SetID(fx->GetRootObjectID());
  root.SetPosition(20, 10, 0);
  auto* bb = static_cast<KsFXBillboard*>(fx->NewObject(-1, KS_FX_BILLBOARD, 1, 1));
  bb->SetLife(11);
  // Faded through its opacity, which an added quad would not show.
  bb->SetBlendMode(KS_FX_BLEND_ALPHA);
  float grow[2] = {2, 2}, stop[2] = {0, 0}, fade[1] = {-0.25f};
  bb->AddKey(KS_FX_RESIZE, 1, grow, 2);
  // A resize key is a rate that stays in force, so a key of 0 is needed to stop the growth. Frames
  // 1 to 5 add 5 x 2 to the width of 10, and frame 6 adds nothing.
  bb->AddKey(KS_FX_RESIZE, 6, stop, 2);
  bb->AddKey(KS_FX_OPACITY, 8, fade, 1);
  // The effect's life is longer than the billboard's 11, so the quad disappears through its own
  // life.
  fx->SetLife(20);
  fx->Reset();

  const FXLitArea start = Draw("/tmp/fx_start.png");
  const float centre[3] = {20, 10, 0};
  const auto [x, y] = Project(centre);
  ASSERT_FALSE(start.Empty());
  EXPECT_NEAR(start.CentreX(), x, 1.5f);
  EXPECT_NEAR(start.CentreY(), y, 1.5f);
  EXPECT_GT(start.peak, 240);
  // Half the quad's width, projected: the point 5 to the right of the centre.
  const float edge[3] = {25, 10, 0};
  // Measured through Project, so the expected widths follow the camera. A quad 10 wide covers
  // twice this, and one 20 wide four times.
  const float halfWidth = Project(edge).first - x;
  EXPECT_NEAR(start.Width(), 2 * halfWidth, 2.0f);

  for (int frame = 1; frame <= 5; ++frame) fx->PlayFrom(1.0f, KS_FX_KEEP_FRAME);
  const FXLitArea grown = Draw("/tmp/fx_grown.png");
  EXPECT_NEAR(grown.Width(), 4 * halfWidth, 2.0f);  // 20 wide now
  EXPECT_NEAR(grown.CentreX(), x, 1.5f);
  EXPECT_GT(grown.peak, 240);

  // Frames 8 and 9 each take a quarter from the opacity, 1 - 2 x 0.25 = 0.5, and half of 255 is
  // about 128. The width holds because the growth ended at frame 6.
  for (int frame = 6; frame <= 9; ++frame) fx->PlayFrom(1.0f, KS_FX_KEEP_FRAME);
  const FXLitArea faded = Draw("/tmp/fx_faded.png");
  EXPECT_NEAR(faded.Width(), 4 * halfWidth, 2.0f);
  EXPECT_NEAR(faded.peak, 128, 8);  // opacity 0.5 over black

  // Frame 11 uses up the life and frame 12 marks the billboard dead, so the picture is dark only
  // after the last of these steps.
  for (int frame = 10; frame <= 12; ++frame) fx->PlayFrom(1.0f, KS_FX_KEEP_FRAME);
  EXPECT_EQ(bb->GetRemainingLife(), KS_FX_DEAD_LIFE);
  EXPECT_TRUE(Draw("/tmp/fx_gone.png").Empty());
}

TEST_F(FXRenderTest, AModelsTextureKeysTurnEveryMaterialAndAResetTakesTheOffsetBack) {
  auto* model = static_cast<KsFXModel*>(fx->NewObject(-1, KS_FX_MODEL, 1, 1));
  const float vertices[] = {0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1};
  const WORD indices[] = {0, 1, 2};
  std::vector<const KsMaterial*> materials;
  for (int i = 0; i < 3; ++i) {
    // Each mesh gets a material of its own, so a texture key that reached the first material alone
    // would be noticed.
    const int material = m_pWorld->CreateMaterial(nullptr, nullptr, nullptr, 1, nullptr, 1, 0);
    KsObjectHandle h;
    h.SetID(model->GetObjectID());
    ASSERT_GE(h.AddMesh(0x200, material, 1, 3, 0, nullptr, vertices, 1, indices, 1, 1), 0);
    materials.push_back(KSGetMaterial(material));
  }
  // The 3 x 4 texture-coordinate transform of layer 0.
  const auto uvOf = [](const KsMaterial* m) { return std::vector<float>(m->GetUVMatrix(0), m->GetUVMatrix(0) + 12); };
  // Taken before any key has played; this is the state the reset must bring back.
  const std::vector<float> identity = uvOf(materials[0]);
  float turn[1] = {30}, move[2] = {0.5f, 0};
  model->AddKey(KS_FX_UV_ROTATE, 1, turn, 1);
  model->AddKey(KS_FX_UV_TRANSLATE, 2, move, 2);
  fx->Reset();
  fx->PlayFrom(1.0f, KS_FX_KEEP_FRAME);
  // The second step reaches frame 2, where the move joins the turn that began at frame 1.
  fx->PlayFrom(1.0f, KS_FX_KEEP_FRAME);
  for (const KsMaterial* m : materials) {
    EXPECT_NE(uvOf(m), identity);
    EXPECT_EQ(uvOf(m), uvOf(materials[0]));
  }
  model->SetTextureStep(5);
  EXPECT_EQ(materials[0]->GetFrameSpeed(), 0.2f);
  fx->Reset();
  for (const KsMaterial* m : materials) EXPECT_EQ(uvOf(m), identity);
}

TEST_F(FXRenderTest, AnEmittersTextureStepReachesItsOwnMaterialAndEveryParticles) {
  auto* sparks = static_cast<KsFXParticles*>(fx->NewObject(-1, KS_FX_PARTICLES, 1, 1));
  sparks->SetInitialCount(3);
  fx->Reset();
  KsParticleSystemHandle system;
  system.SetID(sparks->GetParticleSystem());
  // Index -1 asks for the material of the system itself, while 0 and up ask for a particle's.
  const int own = system.GetParticleState(-1);
  ASSERT_GE(own, 0);
  // Set after the reset, with the three particles already born, so the step has to reach live
  // particles and not just later ones.
  sparks->SetTextureStep(4);
  EXPECT_EQ(KSGetMaterial(own)->GetFrameSpeed(), 0.25f);
  int count = 0;
  for (int i = 0; i < 3; ++i)
    if (const KsMaterial* m = KSGetMaterial(system.GetParticleState(i))) {
      EXPECT_EQ(m->GetFrameSpeed(), 0.25f) << i;
      ++count;
    }
  // The loop skips a particle whose material is not found, and this count turns such a skip into a
  // failure.
  EXPECT_EQ(count, 3);
}

TEST_F(FXRenderTest, ABillboardBlendsFromRedToBlueOnScreen) {
  auto* bb = static_cast<KsFXBillboardExt*>(fx->NewObject(-1, KS_FX_BILLBOARD, 1, 1));
  bb->SetBlendMode(KS_FX_BLEND_ALPHA);
  const float red[3] = {1, 0, 0}, blue[3] = {0, 0, 1}, size[2] = {60, 60};
  // Blend keys hold values to reach, not rates: the colour runs in a straight line between the two
  // keys and keeps the last one's value afterwards.
  bb->AddBlendKey(KS_FX_VERTEX_COLOR_BLEND, 0, red, 3);
  bb->AddBlendKey(KS_FX_VERTEX_COLOR_BLEND, 20, blue, 3);
  bb->AddBlendKey(KS_FX_RESIZE_BLEND, 0, size, 2);
  KsObjectHandle root;
  root.SetID(fx->GetRootObjectID());
  root.SetPosition(0, 0, 0);
  fx->SetLife(-2);
  fx->Reset();
  const float centre[3] = {0, 0, 0};
  struct Case {
    int frame;
    std::vector<int> rgb;
    const char* png;
  };
  int at = 0;
  // Frame 5 is a quarter of the way to the key at 20: 255 x 0.75 = 191 red and 255 x 0.25 = 64
  // blue. Frame 30 is past the last key and stays blue.
  for (const Case& c : {Case{0, {255, 0, 0}, "/tmp/fx_blend_0.png"}, Case{5, {191, 0, 64}, "/tmp/fx_blend_5.png"},
                        Case{10, {128, 0, 128}, "/tmp/fx_blend_10.png"}, Case{30, {0, 0, 255}, "/tmp/fx_blend_30.png"}}) {
    // The cases name absolute frames, so just the distance from the previous one is played, and
    // they must stand in rising order.
    Step(c.frame - at);
    at = c.frame;
    const std::vector<int> rgb = PixelAt(centre, c.png);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(rgb[static_cast<size_t>(k)], c.rgb[static_cast<size_t>(k)], 6) << c.frame << " " << k;
  }
}

TEST_F(FXRenderTest, ParticlesTakeTheirOpacityFromTheirOwnAge) {
  auto* pfx = static_cast<KsFXParticlesExt*>(fx->NewObject(-1, KS_FX_PARTICLES, 1, 1));
  // A life of 100 outlasts the 81 steps played, so the burst's single particle is the one read
  // throughout.
  pfx->SetParticleLife(100, 0);
  pfx->SetInitialCount(1);
  pfx->SetCountPerFrame(0);
  const float one = 1, zero = 0, frameOpacity = 0.2f;
  pfx->AddBlendKey(KS_FX_OPACITY_BLEND_BY_PARTICLE, 0, &one, 1);
  pfx->AddBlendKey(KS_FX_OPACITY_BLEND_BY_PARTICLE, 50, &zero, 1);
  pfx->AddBlendKey(KS_FX_OPACITY_BLEND, 0, &frameOpacity, 1);
  fx->SetLife(-2);
  fx->Reset();
  const KsID system = pfx->GetParticleSystem();
  ASSERT_EQ(LiveCount(system), 1);
  Step(25);
  // At age 25 the particle is halfway between 1 at age 0 and 0 at age 50. The frame's 0.2 is not
  // seen while the particle's own keys decide.
  EXPECT_NEAR(FirstParticleOpacity(system), 0.5f, 1e-4f);
  Step(55);
  // Age 80 lies beyond the last key, whose value holds.
  EXPECT_NEAR(FirstParticleOpacity(system), 0.0f, 1e-4f);
  // The call names just the key at 50, yet 0.2 is expected next: the frame's channel takes over,
  // not the 1 of the key at 0.
  pfx->RemoveBlendKey(KS_FX_OPACITY_BLEND_BY_PARTICLE, 50);
  Step();
  EXPECT_NEAR(FirstParticleOpacity(system), 0.2f, 1e-4f);
}

TEST_F(FXRenderTest, AFireflyColoursItsParticlesByItsBlendChannel) {
  auto* firefly = static_cast<KsFXFireFlyExt*>(fx->NewObject(-1, KS_FX_FIREFLY, 1, 1));
  firefly->SetInitialCount(5);
  firefly->SetCountPerFrame(0);
  const float blue[3] = {0, 0, 1};
  // With no key at frame 0 the blend starts from white: at frame 5 of 10 red and green are down to
  // 0.5 and blue is still 1. These values are exact in floating point, so no tolerance is needed.
  firefly->AddBlendKey(KS_FX_VERTEX_COLOR_BLEND, 10, blue, 3);
  fx->SetLife(-2);
  fx->Reset();
  Step(5);
  float r = -1, g = -1, b = -1;
  FirstParticle(firefly->GetObjectID()).GetColor(&r, &g, &b);
  EXPECT_EQ((std::vector<float>{r, g, b}), (std::vector<float>{0.5f, 0.5f, 1}));
  Step(10);
  FirstParticle(firefly->GetObjectID()).GetColor(&r, &g, &b);
  EXPECT_EQ((std::vector<float>{r, g, b}), (std::vector<float>{0, 0, 1}));
}

TEST_F(FXRenderTest, ParticlesBlendByFrameAndByTheirOwnAge) {
  auto* pfx = static_cast<KsFXParticlesExt*>(fx->NewObject(-1, KS_FX_PARTICLES, 1, 1));
  pfx->SetParticleLife(100, 0);
  pfx->SetInitialCount(1);
  pfx->SetCountPerFrame(0);
  const float full[2] = {100, 100}, none[2] = {0, 0}, frameSize[2] = {7, 7};
  pfx->AddBlendKey(KS_FX_RESIZE_BLEND_BY_PARTICLE, 0, full, 2);
  pfx->AddBlendKey(KS_FX_RESIZE_BLEND_BY_PARTICLE, 50, none, 2);
  pfx->AddBlendKey(KS_FX_RESIZE_BLEND, 0, frameSize, 2);
  fx->SetLife(-2);
  fx->Reset();
  const KsID system = pfx->GetParticleSystem();
  ASSERT_EQ(LiveCount(system), 1);
  const auto width = [&] {
    // Starting from -1 keeps a size that was not written from passing for the 0 expected later.
    float w = -1, h = -1;
    FirstParticle(system).GetSize(&w, &h);
    return w;
  };
  // Age 25 is half of the way to the key at 50, so the size is 100 x 0.5 = 50.
  Step(25);
  EXPECT_NEAR(width(), 50.0f, 1e-3f);  // the per-particle value wins over the frame's 7
  Step(55);
  EXPECT_NEAR(width(), 0.0f, 1e-3f);
  // Without the per-particle channel every particle shows the frame value.
  pfx->RemoveBlendKey(KS_FX_RESIZE_BLEND_BY_PARTICLE, 50);
  Step();
  EXPECT_NEAR(width(), 7.0f, 1e-3f);
}

TEST_F(FXRenderTest, TheStepThatEndsTheEmitterStillBlends) {
  auto* pfx = static_cast<KsFXParticlesExt*>(fx->NewObject(-1, KS_FX_PARTICLES, 1, 1));
  pfx->SetLife(3);
  pfx->SetParticleLife(100, 0);
  pfx->SetInitialCount(1);
  pfx->SetCountPerFrame(0);
  const float small[2] = {2, 2}, big[2] = {40, 40};
  pfx->AddBlendKey(KS_FX_RESIZE_BLEND, 0, small, 2);
  // This key sits one frame past the life of 3, so the full size of 40 is reached exactly in the
  // step that ends the emitter.
  pfx->AddBlendKey(KS_FX_RESIZE_BLEND, 4, big, 2);
  pfx->Reset();
  // The emitter is played directly, not through the effect, so a step of length 0 has to release
  // the burst before the counting starts.
  pfx->Play(0, 0);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(pfx->Play(1, 0), 1) << i;
  EXPECT_EQ(pfx->Play(1, 0), 1);  // the life runs out in this step
  float w = 0, h = 0;
  FirstParticle(pfx->GetParticleSystem()).GetSize(&w, &h);
  EXPECT_EQ((std::vector<float>{w, h}), (std::vector<float>{40, 40}));
  // Play answers 1 for the step that ends the life and 0 for the one after it.
  EXPECT_EQ(pfx->Play(1, 0), 0);
}

TEST_F(FXRenderTest, ASphereEmitsAndColoursItsParticles) {
  auto* sphere = static_cast<KsFXSphereExt*>(fx->NewObject(-1, KS_FX_SPHERE, 1, 1));
  sphere->SetInitialCount(5);
  const float blue[3] = {0, 0, 1};
  sphere->AddBlendKey(KS_FX_VERTEX_COLOR_BLEND, 10, blue, 3);
  sphere->AddBlendKey(KS_FX_OPACITY_BLEND, 10, blue, 1);  // not a sphere's channel
  EXPECT_EQ(sphere->GetTotalKeyCount(), 2);
  fx->SetLife(-2);
  fx->Reset();
  Step(5);
  // The colour is read from the first live particle, so there has to be one; the exact number is
  // left open.
  ASSERT_GT(LiveCount(sphere->GetParticleSystem()), 0);
  float r = -1, g = -1, b = -1;
  FirstParticle(sphere->GetParticleSystem()).GetColor(&r, &g, &b);
  EXPECT_EQ((std::vector<float>{r, g, b}), (std::vector<float>{0.5f, 0.5f, 1}));
}

// The camera 300 in front of the world's origin, looking along -y with z up: world x runs to
// the right of the frame and world z up it. The effect stands at the origin.
class FXSideViewTest : public FXRenderTest {
 protected:
  void SetUp() override {
    // The base SetUp creates the camera and the effect that are placed here.
    FXRenderTest::SetUp();
    KsObjectHandle h;
    h.SetID(KsGetObjectID(camera));
    h.SetPosition(0, 300, 0);
    float face[3] = {0, -1, 0}, up[3] = {0, 0, 1};
    h.SetDirection(face, up);
    h.SetID(fx->GetRootObjectID());
    h.SetPosition(0, 0, 0);
  }
};

TEST_F(FXSideViewTest, ParticlesUnderGravityFallFromFrameToFrame) {
  auto* sparks = static_cast<KsFXParticles*>(fx->NewObject(-1, KS_FX_PARTICLES, 1, 1));
  const float still[3] = {0, 0, 0}, spread[3] = {10, 0, 10};
  sparks->SetParticleVelocity(still, still);
  // No spread along y keeps the particles at one distance from the camera, so their movement on
  // screen comes from falling alone.
  sparks->SetParticlePosition(spread);
  sparks->SetParticleSize(6, 6, 0);
  sparks->SetParticleLife(1000, 0);
  sparks->SetFade(1);
  sparks->SetInitialCount(40);
  // Without later births the same 40 particles are measured in each shot, and new ones at the top
  // cannot pull the centre up.
  sparks->SetCountPerFrame(0);
  auto* gravity = static_cast<KsFXForce*>(fx->NewObject(-1, KS_FX_FORCE, 1, 1));
  // The force type is left as created, which the test expects to pull downwards.
  gravity->SetMagnitude(150);
  fx->SetLife(-2);
  fx->Reset();

  std::vector<float> centres;
  for (int shot = 0; shot < 3; ++shot) {
    for (int i = 0; i < 5; ++i) fx->PlayFrom(1.0f, KS_FX_KEEP_FRAME);
    char png[40];
    std::snprintf(png, sizeof png, "/tmp/fx_fall_%d.png", shot);
    const FXLitArea area = Draw(png);
    ASSERT_FALSE(area.Empty()) << shot;
    EXPECT_GT(area.peak, 200);
    centres.push_back(area.CentreY());
  }
  // Down the frame, faster and faster.
  EXPECT_GT(centres[1], centres[0] + 2);
  // Pixel rows count downwards, so a larger centre is lower. The second gap must exceed the first
  // because the speed grows while the force acts.
  EXPECT_GT(centres[2] - centres[1], centres[1] - centres[0]);
}

TEST_F(FXSideViewTest, ATrailBetweenTwoMovingMarkersDrawsARibbonThatFades) {
  const KsID hilt = scene->CreateObject(0), tip = scene->CreateObject(0);
  auto* trail = static_cast<KsFXSword*>(fx->NewObject(-1, KS_FX_SWORD, 0, 1));
  trail->SetReference1(hilt);
  trail->SetReference2(tip);
  trail->SetColor(1, 1, 1);
  trail->SetSegmentCount(8);
  // Built once the markers, colour and segment count are set. Eight segments cover the eight steps
  // below, so the oldest edge is still part of the ribbon when it is drawn.
  trail->BuildTrailGeometry();
  const auto place = [&](float x) {
    KsObjectHandle h;
    h.SetID(hilt);
    h.SetPosition(x, 0, -20);
    h.SetID(tip);
    h.SetPosition(x, 0, 20);
  };
  // The markers must stand at the start before the reset, because the oldest edge is expected at x
  // = -50.
  place(-50);
  fx->SetLife(-2);
  fx->Reset();
  for (int step = 1; step <= 8; ++step) {
    // The markers move before the step, so the step takes in their new place: -50 + 8 x 10 = 30 is
    // the newest edge at the end.
    place(-50.0f + 10.0f * static_cast<float>(step));
    fx->PlayFrom(1.0f, KS_FX_KEEP_FRAME);
  }
  viewport->Render(KsGetObjectID(camera), 1, 1);
  const std::vector<DWORD> pixels = ReadBackBuffer(m_pRecord, "/tmp/fx_trail.png");
  // Samples the frame already read, so it need not be rendered again for each point. The place is
  // clamped as well as checked, because a failed EXPECT does not stop the test and the index must
  // stay inside the array.
  const auto red = [&](const float* p) {
    const auto [x, y] = Project(p);
    EXPECT_TRUE(x >= 0 && x < kFXWidth && y >= 0 && y < kFXHeight) << p[0];
    const auto at = static_cast<size_t>(std::clamp(static_cast<int>(y), 0, kFXHeight - 1)) * kFXWidth +
                    static_cast<size_t>(std::clamp(static_cast<int>(x), 0, kFXWidth - 1));
    return static_cast<int>((pixels[at] >> 16) & 0xFF);
  };
  // Along the middle of the ribbon: bright near the newest edge (x = 30), dimmer further back
  // down to its oldest edge (x = -50), dark beyond it, ahead of the blade and above it.
  const float newest[3] = {25, 0, 0}, middle[3] = {-5, 0, 0}, old[3] = {-35, 0, 0}, gone[3] = {-58, 0, 0},
              ahead[3] = {45, 0, 0}, above[3] = {0, 0, 35};
  EXPECT_GT(red(newest), 180);
  EXPECT_GT(red(newest), red(middle) + 30);
  EXPECT_GT(red(middle), red(old) + 30);
  EXPECT_GT(red(old), 3);  // additive blending squares the faded colour
  // The three dark points lie outside a ribbon that covers x from -50 to 30 and z from -20 to 20:
  // 8 past its old end, 15 ahead of its new one and 15 above the tip.
  EXPECT_LT(red(gone), 8);
  EXPECT_LT(red(ahead), 8);
  EXPECT_LT(red(above), 8);
}

TEST_F(FXSideViewTest, ASphereEmittersParticlesCloseInOnItsCentreAndDie) {
  auto* sphere = static_cast<KsFXSphere*>(fx->NewObject(-1, KS_FX_SPHERE, 1, 1));
  sphere->SetRange(80, 0);
  // 300 amounts to 10 a frame, so the shots after 2, 4 and 6 frames see the particles about 60, 40
  // and 20 from the centre.
  sphere->SetSpeed(300, 0);
  sphere->SetMagnitude(0);
  sphere->SetParticleSize(6, 6, 0);
  sphere->SetFade(1);
  sphere->SetInitialCount(60);
  sphere->SetCountPerFrame(0);
  fx->SetLife(-2);
  fx->Reset();
  std::vector<int> widths;
  for (int shot = 0; shot < 3; ++shot) {
    fx->PlayFrom(1.0f, KS_FX_KEEP_FRAME);
    fx->PlayFrom(1.0f, KS_FX_KEEP_FRAME);
    char png[40];
    std::snprintf(png, sizeof png, "/tmp/fx_sphere_%d.png", shot);
    const FXLitArea area = Draw(png);
    ASSERT_FALSE(area.Empty()) << shot;
    // The lit area is centred on the particles drawn: the middle of their projected places.
    // (Some directions of a sphere of 60 are drawn at random, so the particles' middle is not
    // the centre's projection; it was taken for it within 6 pixels, which a draw could miss.)
    KsParticleSystemHandle system;
    system.SetID(sphere->GetParticleSystem());
    std::vector<int> live(200);
    // The list is cut to the number returned; 200 leaves ample room for the burst of 60.
    live.resize(static_cast<size_t>(system.GetParticles(live.data(), static_cast<int>(live.size()))));
    ASSERT_FALSE(live.empty()) << shot;
    float lowX = 1e9f, highX = -1e9f;
    for (int i : live) {
      // Each particle is projected on its own, since they lie at different depths and a nearer one
      // appears further from the middle of the frame.
      const float x = Project(static_cast<const float*>(system.GetParticleValue(i, 0))).first;
      lowX = std::min(lowX, x), highX = std::max(highX, x);
    }
    EXPECT_NEAR(area.CentreX(), (lowX + highX) / 2, 1.5f) << shot;  // each edge is a whole pixel
    widths.push_back(area.Width());
  }
  EXPECT_GT(widths[0], widths[1]);
  EXPECT_GT(widths[1], widths[2]);
  // At 10 a frame from 80 out, every particle has passed the kill radius.
  for (int i = 0; i < 4; ++i) fx->PlayFrom(1.0f, KS_FX_KEEP_FRAME);
  // Ten frames have now been played, and 10 x 10 = 100 is more than the 80 to the centre. With no
  // births after the burst, nothing is left to draw.
  EXPECT_TRUE(Draw("/tmp/fx_sphere_gone.png").Empty());
}

}  // namespace
}  // namespace wq7::test
