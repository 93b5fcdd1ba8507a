// Viewport post effects against the recording fakes: building once per size, the bloom chain's
// passes and iteration values, plain rendering without a record or without shader support,
// the post-effect values, HDR's power, exposure control's alternating targets and teardown.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/ks_material.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_stage_texture.h"
#include "engine/core/ks_viewport.h"
#include "engine/core/ks_viewport_effects.h"
#include "engine/objects/ks_camera.h"
#include "tests/engine/render/shader_fakes.h"
#include "tests/support/temp_dir.h"

namespace wq7::test {
namespace {

// The ten numbered lines match the count after "Technique". The names are what the fakes log after
// "SetTechnique", so the test can count one of them.
constexpr char kExposureDescription[] =
    "Effect ExposureControl.fx\n"
    "VertexType position texture 1 2\n"
    "Technique 10\n"
    "0 Exposure\n1 ScaleBuffer\n2 SampleAverageLuminance\n3 BrightPass\n4 ReSampleAverageLuminance\n"
    "5 ReSampleAverageLuminanceExp\n6 CalculateAdaptedLuminance\n7 GaussX\n8 GaussY\n9 Tonemap\n";

// The shader fakes write each call as a line of text into one shared log. Tests clear the log
// after building an effect, so that the counts cover the rendering alone.
class PostEffectTest : public ShaderFakeTest {
 protected:
  void SetUp() override {
    ShaderFakeTest::SetUp();
    camera->Translate(0, 0, 100, 0, 1);
    viewport = KSGetViewport(world->CreateViewport(0, 0, 64, 48));
    ASSERT_NE(viewport, nullptr);
  }
  // Compares the whole line, so arguments must match too; Matching is the one to use when the
  // values differ from call to call.
  size_t Count(const std::string& call) const {
    const auto& calls = FakeShaderLog().Calls;
    return static_cast<size_t>(std::count(calls.begin(), calls.end(), call));
  }
  // Keeps the order of the log, which lets a test check the sequence of values as well as their
  // number.
  std::vector<std::string> Matching(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& c : FakeShaderLog().Calls)
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }
  // A stage without a texture gives an empty name, so the comparisons fail normally instead of
  // reading through null. The material itself must exist.
  const char* TextureName(const KsPostPass& pass, int stage) const {
    const KsStageTexture* t = KSGetMaterial(pass.Material)->GetTexture(0, stage);
    return t ? t->Name : "";
  }
  KsID Camera() const { return KsGetObjectID(camera); }
  static int LiveViewports() {
    int n = 0;
    // Deleted viewports leave empty slots that GetCount still includes, so the slots are tested
    // one by one.
    for (int i = 0; i < g_ViewportIDTable.GetCount(); ++i) n += g_ViewportIDTable.GetAt(i) != nullptr;
    return n;
  }

  KsViewport* viewport = nullptr;
};

// A request with the current size keeps everything, while a new size replaces the record together
// with its work viewport and textures. The counter in the texture names keeps the new textures
// apart from the old ones.
TEST_F(PostEffectTest, BloomIsBuiltOncePerSizeAndRebuiltWithTheNextCounter) {
  ASSERT_EQ(viewport->CreateBloom(32, 24), 1);
  const KsBloomRecord* first = viewport->GetBloomRecord();
  ASSERT_NE(first, nullptr);
  const std::string name = TextureName(first->Pass[0], 0);
  ASSERT_EQ(name.rfind("RTBloom_", 0), 0u);
  // Skips the eight characters of "RTBloom_". The number is read instead of assumed because it
  // need not start at a fixed value when other tests ran before.
  const int counter = std::atoi(name.c_str() + 8);
  EXPECT_EQ(std::string(TextureName(first->Pass[1], 0)), "ScaleBloom_" + std::to_string(counter));
  EXPECT_STREQ(TextureName(first->Pass[3], 0), name.c_str());  // shared by name
  EXPECT_STREQ(TextureName(first->Pass[3], 1), TextureName(first->Pass[1], 0));
  // The id is copied because it can still be compared after the next call, whatever becomes of the
  // record.
  const KsID work = first->Viewport;
  const size_t effects = FakeShaderLog().EffectTexts.size();
  EXPECT_EQ(viewport->CreateBloom(32, 24), 1);
  EXPECT_EQ(viewport->GetBloomRecord()->Viewport, work);
  EXPECT_EQ(FakeShaderLog().EffectTexts.size(), effects);
  const int viewports = LiveViewports();
  // The record pointer from above must not be used past this point, as the other size replaces the
  // record.
  EXPECT_EQ(viewport->CreateBloom(16, 12), 1);
  EXPECT_EQ(LiveViewports(), viewports);  // the old work viewport went with its record
  EXPECT_EQ(std::string(TextureName(viewport->GetBloomRecord()->Pass[0], 0)),
            "RTBloom_" + std::to_string(counter + 1));
}

TEST_F(PostEffectTest, RenderBloomDrawsTheBlurPassesWithTheirIterationValues) {
  ASSERT_EQ(viewport->CreateBloom(32, 24), 1);
  viewport->SetPostEffectValue1(2.2f);
  viewport->SetPostEffectValue2(0.5f);
  FakeShaderLog().Calls.clear();
  // With a count of 4 there are six draws: one scale-down, four blur steps and one blend. Their
  // iteration values are 0, then 0 to 3, then 0 again.
  viewport->RenderBloom(Camera(), 1, 1, 4);
  EXPECT_EQ(Count("SetTechnique ScaleBuffer"), 1u);
  EXPECT_EQ(Count("SetTechnique Bloom"), 4u);
  EXPECT_EQ(Count("SetTechnique BlendBuffer"), 1u);
  EXPECT_EQ(Matching("SetValue fIteration"),
            (std::vector<std::string>{"SetValue fIteration 0", "SetValue fIteration 0", "SetValue fIteration 1",
                                      "SetValue fIteration 2", "SetValue fIteration 3", "SetValue fIteration 0"}));
  EXPECT_EQ(Matching("SetValue exposureLevel").back(), "SetValue exposureLevel 2.2");
  // The step is one texel of the 32 x 24 buffer with x negated: -1 / 32 = -0.03125 and 1 / 24 =
  // 0.0416667.
  EXPECT_EQ(Matching("SetValue pixelSize").front(), "SetValue pixelSize -0.03125 0.0416667");
  EXPECT_EQ(viewport->GetRenderTargetSlot(0, nullptr, nullptr), nullptr);  // slot 0 emptied again
  FakeShaderLog().Calls.clear();
  // A count of 1 leaves out the blur completely, yet the blend onto the picture still takes place.
  viewport->RenderBloom(Camera(), 1, 1, 1);
  EXPECT_EQ(Count("SetTechnique Bloom"), 0u);
  EXPECT_EQ(Count("SetTechnique BlendBuffer"), 1u);
}

TEST_F(PostEffectTest, WithoutShaderSupportBloomIsNotBuiltAndRendersLikeRender) {
  // Takes pixel shader support away on the device record, which must happen before CreateBloom
  // checks for it.
  record->PixelShader = 0;
  const int viewports = LiveViewports();
  EXPECT_EQ(viewport->CreateBloom(32, 24), 0);
  EXPECT_EQ(viewport->GetBloomRecord(), nullptr);
  EXPECT_EQ(LiveViewports(), viewports);  // the work viewport was deleted again
  // This first frame is left out of the comparison, so work done just once in a first frame cannot
  // make the two recordings differ.
  viewport->Render(Camera(), 1, 1);
  const size_t a = m_Log.Calls.size();
  viewport->Render(Camera(), 1, 1);
  const size_t b = m_Log.Calls.size();
  viewport->RenderBloom(Camera(), 1, 1, 4);
  const std::vector<std::string> plain = Calls(a), bloom = Calls(b);
  // Calls(a) runs to the end of the log and so holds the bloom frame as well; it is cut to the b -
  // a calls of the plain frame.
  EXPECT_EQ(std::vector<std::string>(plain.begin(), plain.begin() + static_cast<long>(b - a)), bloom);
}

TEST_F(PostEffectTest, HDRKeepsItsRecordForTheSameSizeAndTakesTheNewPower) {
  ASSERT_EQ(viewport->CreateHDR(32, 24, 1.5f), 1);
  const KsHDRRecord* h = viewport->GetHDRRecord();
  ASSERT_NE(h, nullptr);
  // The same size keeps the record and its materials. The power is not part of that comparison and
  // is written into the existing tonemap material, so it can be changed cheaply while running.
  EXPECT_EQ(viewport->CreateHDR(32, 24, 0.8f), 1);
  EXPECT_EQ(viewport->GetHDRRecord(), h);
  EXPECT_FLOAT_EQ(KSGetMaterial(h->Pass[4].Material)->GetEffectData(2), 0.8f);
  EXPECT_EQ(KSGetMaterial(h->Pass[3].Material)->GetShader(), nullptr);  // H4 only owns "GaussY"
  FakeShaderLog().Calls.clear();
  viewport->RenderHDR(Camera(), 1, 1);
  for (const char* t : {"ScaleBuffer", "GaussX", "GaussY", "Tonemap"})
    EXPECT_EQ(Count(std::string("SetTechnique ") + t), 1u) << t;
  const std::vector<std::string> weights = Matching("SetValue texelWeight");
  // The two weight uploads match the two Gauss passes, which are drawn once each.
  ASSERT_EQ(weights.size(), 2u);
}

TEST_F(PostEffectTest, ExposureControlFramesAlternateTheAdaptedTexture) {
  TempDir dir;
  // The description is looked up in the current directory. Declared after the folder, this object
  // is destroyed first, so the directory is left before the folder is removed.
  ScopedCurrentDir cwd(dir.path());
  // A failed creation leaves no record behind, which is why the same call can succeed once the
  // file exists.
  EXPECT_EQ(viewport->CreateExposureControl(), 0);  // no "ExposureControl" file yet
  EXPECT_EQ(viewport->GetExposureRecord(), nullptr);
  dir.Write("ExposureControl.qvs", kExposureDescription);
  ASSERT_EQ(viewport->CreateExposureControl(), 1);
  const KsExposureRecord* e = viewport->GetExposureRecord();
  ASSERT_NE(e, nullptr);
  // The alternation below would pass unnoticed if both names stood for one texture.
  ASSERT_NE(e->Adapt1, e->Adapt2);
  KsMaterial* bright = KSGetMaterial(e->Pass[3].Material);
  KsMaterial* tonemap = KSGetMaterial(e->Pass[12].Material);
  // Frame 0 uses Adapt2, frame 1 Adapt1 and frame 2 Adapt2 again. Direct3D 9 cannot sample a
  // texture while drawing into it, so adapting from the previous frame's value takes two.
  const int expected[3] = {e->Adapt2, e->Adapt1, e->Adapt2};
  for (int frame = 0; frame < 3; ++frame) {
    viewport->RenderExposureControl(Camera(), 1, 1);
    EXPECT_EQ(bright->GetTexture(0, 1)->DeviceIndex, expected[frame]) << frame;
    // The tonemap must read the same adapted texture as the bright pass of that frame; otherwise
    // the two would work with different brightness values.
    EXPECT_EQ(tonemap->GetTexture(0, 2)->DeviceIndex, expected[frame]) << frame;
  }
  EXPECT_EQ(Count("SetTechnique CalculateAdaptedLuminance"), 3u);
}

TEST_F(PostEffectTest, DeletingTheViewportDeletesItsRecordsWorkViewportsAndScenes) {
  ASSERT_EQ(viewport->CreateBloom(32, 24), 1);
  ASSERT_EQ(viewport->CreateHDR(32, 24, 1.0f), 1);
  // The ids are fetched now because the records that hold them disappear with the viewport.
  // Looking up an id afterwards is well defined, whereas a kept pointer would dangle.
  const KsID bloomWork = viewport->GetBloomRecord()->Viewport;
  const KsID hdrScene = viewport->GetHDRRecord()->Scene;
  EXPECT_EQ(viewport->CreateDepthMap(16, 16, 1, 2, 3), 0);
  // The result tells whether a depth map record was already there: 0 for the first call, 1 for
  // this one, which still stores the new values.
  EXPECT_EQ(viewport->CreateDepthMap(16, 16, 4, 5, 6), 1);
  EXPECT_EQ(viewport->GetDepthMapRecord()->Values[2], 6.0f);
  world->DeleteViewport(KSGetViewportID(viewport));
  EXPECT_EQ(KSGetViewport(bloomWork), nullptr);
  EXPECT_EQ(KSGetScene(hdrScene), nullptr);
}

}  // namespace
}  // namespace wq7::test
