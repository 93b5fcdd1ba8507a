// The handle rows that reach shaders and effects, on a device with (faked) shader support: the
// viewport handle builds, sets and draws the post effects and the special passes exactly as
// the viewport does, a stale viewport handle builds and draws nothing even where the device
// could, the material handles attach, name and release shaders, and a character's show switch
// follows the draw switch of its shader'd skins.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/ks_extension_handles.h"
#include "engine/core/ks_material.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_shader.h"
#include "engine/core/ks_viewport.h"
#include "engine/core/ks_viewport_effects.h"
#include "engine/core/ks_viewport_handle.h"
#include "engine/objects/ks_camera.h"
#include "engine/objects/ks_character.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/render/ks_aux_passes.h"
#include "tests/engine/render/shader_fakes.h"
#include "tests/support/temp_dir.h"

namespace wq7::test {
namespace {

// The number after "Technique" is the count of numbered lines that follow. The tests pick a
// technique by its name, "Bright" or "Soft".
constexpr char kHandleGlowDescription[] =
    "Effect glow.fx\nVertexType position texture 1 2\nTechnique 2\n0 Bright 1 renderMap 0 0\n1 Soft\n";
constexpr char kHandleDepthDescription[] =
    "Effect DepthEffect.fx\nVertexType position normal\nTechnique 1\n0 GenDepth\n";
constexpr char kHandleExposureDescription[] =
    "Effect ExposureControl.fx\n"
    "VertexType position texture 1 2\n"
    "Technique 10\n"
    "0 Exposure\n1 ScaleBuffer\n2 SampleAverageLuminance\n3 BrightPass\n4 ReSampleAverageLuminance\n"
    "5 ReSampleAverageLuminanceExp\n6 CalculateAdaptedLuminance\n7 GaussX\n8 GaussY\n9 Tonemap\n";

// Most tests run an operation through a handle, run it again directly on the object behind it, and
// compare the recorded calls. A handle that drops or swaps an argument shows up as a difference.
class EffectHandleTest : public ShaderFakeTest {
 protected:
  void SetUp() override {
    // Must come first: the world, scene and camera used below come from the base fixture.
    ShaderFakeTest::SetUp();
    m_Dir.Write("Shader/glow.qvs", kHandleGlowDescription);
    m_Dir.Write("Shader/DepthEffect.qvs", kHandleDepthDescription);
    // This description lies in the current folder itself, the other two in the Shader folder that
    // is set as the shader path next.
    m_Dir.Write("ExposureControl.qvs", kHandleExposureDescription);
    world->SetPath(KS_PATH_SHADER, "Shader");
    // The index is a global and outlives a test. Reset to -1, it cannot lead to a material number
    // left by an earlier test.
    g_nDepthMaterial = -1;
    camera->Translate(0, 0, 100, 0, 1);
    viewportID = world->CreateViewport(0, 0, 64, 48);
    viewport = KSGetViewport(viewportID);
    // A fatal failure in SetUp keeps the test body from running, so the tests may use the pointer
    // unchecked.
    ASSERT_NE(viewport, nullptr);
    handle.SetID(viewportID);
    // The triangle is drawn with this material, so a shader that a test attaches to it takes
    // effect on the triangle too.
    material = world->CreateMaterial(nullptr, nullptr, nullptr, 1.0f, nullptr, 1.0f, 0);
    triangle = Triangle(material);
  }

  // An object of one large triangle facing the camera, drawn with the material.
  KsID Triangle(int withMaterial) {
    const KsID id = scene->CreateObject(0);
    // Six floats a corner: the position, then the normal. The normals point along +z, toward the
    // camera that was moved to z = 100.
    const float v[3 * 6] = {-20, -20, 0, 0, 0, 1, 20, -20, 0, 0, 0, 1, 0, 20, 0, 0, 0, 1};
    const WORD corners[3] = {0, 1, 2};
    KsGetObject(id)->AddMeshElement(KS_LAYOUT_NORMAL, withMaterial, 1, 3, 0, nullptr, v, 1, corners, 1, nullptr, 0, 1);
    return id;
  }
  KsID Camera() const { return KsGetObjectID(camera); }

  // The draws one operation makes on the device (its targets, clears, scenes and primitives;
  // state changes depend on what the device had already) and every effect call.
  struct Made {
    std::vector<std::string> Device, Effects;
    // Equality covers both lists in order, so a comparison with Made{} asserts that nothing was
    // drawn and no effect was called.
    bool operator==(const Made&) const = default;
    // Lets a failed comparison print the calls one to a line.
    friend std::ostream& operator<<(std::ostream& out, const Made& m) {
      for (const std::string& c : m.Device) out << "\n  device " << c;
      for (const std::string& c : m.Effects) out << "\n  effect " << c;
      return out;
    }
  };
  template <class F>
  Made Calls(F&& operation) {
    // The logs keep growing through a test, so their lengths are noted first and only the calls
    // added after that are returned.
    const size_t device = m_Log.Calls.size(), effects = FakeShaderLog().Calls.size();
    operation();
    Made made{{}, FakeShaderLog().Since(effects)};
    // The base class has to be named because this template hides its Calls.
    for (const std::string& call : this->RenderTest::Calls(device)) {
      // Cuts the logged text at the bracket, so the filter looks at the function name while the
      // recorded entry keeps its arguments.
      const std::string name = call.substr(0, call.find('('));
      if (name == "SetRenderTarget" || name == "Clear" || name == "BeginScene" || name == "EndScene" ||
          name.rfind("Draw", 0) == 0)
        made.Device.push_back(call);
    }
    return made;
  }

  // The order of these two matters: the current folder is set from the path of the temporary one,
  // and the shader files are then found by relative names.
  TempDir m_Dir;
  ScopedCurrentDir m_Cwd{m_Dir.path()};
  KsID viewportID = 0;
  KsViewport* viewport = nullptr;
  KsViewportHandle handle;
  int material = -1;
  KsID triangle = 0;
};

TEST_F(EffectHandleTest, PostEffectsAreBuiltSetAndDrawnAsByTheViewport) {
  ASSERT_EQ(handle.CreateBloom(32, 24), 1);
  // Asserted before the record is read, since the next line goes through the pointer.
  ASSERT_NE(viewport->GetBloomRecord(), nullptr);
  EXPECT_EQ(viewport->GetBloomRecord()->Width, 32);
  handle.SetPostEffectValue1(2.2f);
  handle.SetPostEffectValue2(0.25f);
  EXPECT_EQ(viewport->GetExposure(), 2.2f);
  EXPECT_EQ(viewport->GetBlendWeight(), 0.25f);

  const Made four = Calls([&] { handle.RenderBloom(Camera(), 1, 1, 4); });
  // Two empty lists would compare equal as well, so the comparison below proves something only
  // when calls were made.
  EXPECT_GT(four.Effects.size(), 0u);
  EXPECT_EQ(four, Calls([&] { viewport->RenderBloom(Camera(), 1, 1, 4); }));
  EXPECT_NE(four, Calls([&] { handle.RenderBloom(Camera(), 1, 1, 1); }));  // the iterations reach it

  ASSERT_EQ(handle.CreateHDR(32, 24, 1.5f), 1);
  EXPECT_EQ(viewport->GetHDRRecord()->Power, 1.5f);
  EXPECT_EQ(handle.CreateHDR(32, 24, 3.0f), 1);  // same size: only the power
  EXPECT_EQ(viewport->GetHDRRecord()->Power, 3.0f);
  const Made hdr = Calls([&] { handle.RenderHDR(Camera(), 1, 1); });
  EXPECT_GT(hdr.Effects.size(), 0u);
  EXPECT_EQ(hdr, Calls([&] { viewport->RenderHDR(Camera(), 1, 1); }));
  // The size passed to SetBlurParameters below is the one the record was made with, so the change
  // in this value comes from the other two arguments.
  const KsMaterial* blurX = KSGetMaterial(viewport->GetHDRRecord()->Pass[1].Material);
  const float weight = blurX->GetEffectData(17);
  handle.SetBlurParameters(32, 24, 2.0f, 1.0f);
  EXPECT_NE(blurX->GetEffectData(17), weight);

  ASSERT_EQ(handle.CreateExposureControl(), 1);
  // The first value arrives as the exposure, the next four in Q and the sixth as the blend weight.
  // Distinct numbers reveal a swapped argument.
  handle.SetExposureParameters(1.5f, 0.1f, 0.2f, 0.3f, 0.4f, 0.75f, 9.0f);
  const KsExposureRecord* exposure = viewport->GetExposureRecord();
  EXPECT_EQ(exposure->Q[0], 0.1f);
  EXPECT_EQ(exposure->Q[3], 0.4f);
  EXPECT_EQ(viewport->GetExposure(), 1.5f);
  EXPECT_EQ(viewport->GetBlendWeight(), 0.75f);
  // One render changes Toggle, so a second one would start from another state. The test therefore
  // checks the change itself and does not compare two call lists.
  const int toggle = exposure->Toggle;
  EXPECT_GT(Calls([&] { handle.RenderExposureControl(Camera(), 1, 1); }).Effects.size(), 0u);
  EXPECT_NE(exposure->Toggle, toggle);

  EXPECT_EQ(handle.CreateDepthMap(16, 16, 1, 2, 3), 0);  // a new record answers 0
  // A second call with the same size answers 1 and stores the new values. A stale handle also
  // answers 0, so a 0 alone does not tell a new record from a failure.
  EXPECT_EQ(handle.CreateDepthMap(16, 16, 4, 5, 6), 1);
  EXPECT_EQ(viewport->GetDepthMapRecord()->Values[0], 4.0f);
  // Drawing the depth map makes none of the recorded device calls and no effect call.
  EXPECT_EQ(Calls([&] { handle.RenderDepthMap(Camera(), 1, 1); }), Made{});
}

TEST_F(EffectHandleTest, SpecialPassesDrawAsByTheViewport) {
  const KsID objects[1] = {triangle};
  ASSERT_NE(KSGetMaterial(material)->SetShaderByName("glow", "Soft"), 0u);  // post-effect quads draw by effect
  // Done before any recording, so that making the material cannot show up in one half of a
  // compared pair.
  handle.RenderDepth(Camera());  // makes the depth material once
  ASSERT_NE(KSGetMaterial(g_nDepthMaterial), nullptr);
  // Each entry runs the same pass with the same arguments, through the handle for true and on the
  // viewport for false.
  const std::vector<std::pair<const char*, std::function<void(bool)>>> passes = {
      {"RenderObjects",
       [&](bool h) { h ? handle.RenderObjects(Camera(), objects, 1, material, 1) : viewport->RenderObjects(Camera(), objects, 1, material, 1); }},
      {"RenderWithMaterial",
       [&](bool h) { h ? handle.RenderWithMaterial(Camera(), objects, 1, material, 1, 1) : viewport->RenderWithMaterial(Camera(), objects, 1, material, 1, 1); }},
      {"RenderEffects", [&](bool h) { h ? handle.RenderEffects(triangle) : viewport->RenderEffects(triangle); }},
      {"RenderDepth", [&](bool h) { h ? handle.RenderDepth(Camera()) : viewport->RenderDepth(Camera()); }},
  };
  for (const auto& entry : passes) {
    SCOPED_TRACE(entry.first);
    const std::function<void(bool)>& pass = entry.second;
    const Made byHandle = Calls([&] { pass(true); });
    // At least one indexed draw is required, otherwise a pass that draws nothing by either way
    // would count as equal.
    EXPECT_NE(std::find_if(byHandle.Device.begin(), byHandle.Device.end(),
                           [](const std::string& c) { return c.rfind("DrawIndexedPrimitive", 0) == 0; }),
              byHandle.Device.end());
    EXPECT_EQ(byHandle, Calls([&] { pass(false); }));
  }
}

TEST_F(EffectHandleTest, EffectQuadsDrawIntoAMaterialsRenderTarget) {
  ASSERT_NE(KSGetMaterial(material)->SetShaderByName("glow", "Soft"), 0u);
  KsMaterialHandle target;
  target.SetID(world->CreateMaterial(nullptr, nullptr, nullptr, 1.0f, nullptr, 1.0f, 0));
  // Index 0 is a valid render target, so only a negative answer is a failure.
  ASSERT_GE(target.CreateRenderTarget(0, 0, 16, 16, "effectTarget", 0, 0), 0);
  const Made made = Calls([&] { target.RenderEffectsToTexture(0, 0, triangle, viewportID); });
  ASSERT_GE(made.Device.size(), 2u);
  EXPECT_NE(made.Device, Calls([&] { handle.RenderEffects(triangle); }).Device);  // not into the back buffer
  // The handle must do exactly what the material behind its ID does.
  EXPECT_EQ(made, Calls([&] { KSGetMaterial(target.GetID())->RenderEffectsToTexture(0, 0, triangle, viewportID); }));
  EXPECT_EQ(std::count_if(made.Device.begin(), made.Device.end(),
                          [](const std::string& c) { return c.rfind("DrawIndexedPrimitive", 0) == 0; }),
            1);
  EXPECT_EQ(Calls([&] { target.RenderEffectsToTexture(0, 1, triangle, viewportID); }), Made{});  // no target there
  world->ReleaseMaterial(target.GetID());
  // The handle still holds the ID, but its material is gone, so the call does nothing.
  EXPECT_EQ(Calls([&] { target.RenderEffectsToTexture(0, 0, triangle, viewportID); }), Made{});
}

TEST_F(EffectHandleTest, AStaleViewportHandleBuildsAndDrawsNothing) {
  // From here on the viewport pointer must not be used; the handle keeps only the ID, which no
  // longer leads to a viewport.
  world->DeleteViewport(viewportID);
  const KsID objects[1] = {triangle};
  int materials = 0;
  // Entries of the table can be null, so the live materials are counted one by one instead of
  // relying on GetCount.
  for (int i = 0; i < g_MaterialIDTable.GetCount(); ++i) materials += g_MaterialIDTable.GetAt(i) != nullptr;
  // The shader files are in place and the same kinds of calls succeed in the tests above, so the
  // dead ID is what stops them here.
  const Made made = Calls([&] {
    EXPECT_EQ(handle.CreateBloom(32, 24), 0);
    EXPECT_EQ(handle.CreateHDR(32, 24, 1.0f), 0);
    EXPECT_EQ(handle.CreateExposureControl(), 0);
    EXPECT_EQ(handle.CreateDepthMap(16, 16, 1, 2, 3), 0);
    handle.SetPostEffectValue1(3.0f);
    handle.SetPostEffectValue2(0.1f);
    handle.SetBlurParameters(32, 24, 1, 1);
    handle.SetExposureParameters(1, 1, 1, 1, 1, 1, 1);
    handle.RenderBloom(Camera(), 1, 1, 4);
    handle.RenderHDR(Camera(), 1, 1);
    handle.RenderExposureControl(Camera(), 1, 1);
    handle.RenderDepthMap(Camera(), 1, 1);
    handle.RenderObjects(Camera(), objects, 1, material, 1);
    handle.RenderWithMaterial(Camera(), objects, 1, material, 1, 1);
    handle.RenderEffects(triangle);
    handle.RenderDepth(Camera());
  });
  EXPECT_EQ(made, Made{});
  int after = 0;
  for (int i = 0; i < g_MaterialIDTable.GetCount(); ++i) after += g_MaterialIDTable.GetAt(i) != nullptr;
  EXPECT_EQ(after, materials);  // no depth material, no pass materials
  EXPECT_EQ(g_nDepthMaterial, -1);
}

TEST_F(EffectHandleTest, MaterialHandlesAttachNameAndReleaseShaders) {
  KsMaterialExHandle m;
  m.SetID(material);
  // Room for the longest name and its terminator. The preset text shows whether the call wrote
  // anything.
  char technique[KS_SHADER_NAME_LENGTH + 1] = "untouched";
  m.GetShaderTechniqueName(technique);
  EXPECT_STREQ(technique, "untouched");  // no shader: nothing written

  const KsID glow = m.SetShaderByName("glow", "Soft");
  ASSERT_NE(glow, 0u);
  EXPECT_EQ(m.GetShaderID(), glow);
  m.GetShaderTechniqueName(technique);
  EXPECT_STREQ(technique, "Soft");
  // The material had a working shader before this call; the failed attach takes that one away too.
  EXPECT_EQ(m.SetShaderByName("absent", "Soft"), 0u);
  EXPECT_EQ(m.GetShaderID(), 0u);  // a failed attach leaves none

  KsMaterialHandle other;
  other.SetID(world->CreateMaterial(nullptr, nullptr, nullptr, 1.0f, nullptr, 1.0f, 0));
  // Keeps "Bright" attached to a second material, so that later checks can tell a release on one
  // material from a release of the shader itself.
  const KsID bright = other.SetShaderByName("glow", "Bright");
  ASSERT_NE(bright, 0u);
  // SetShader returns the shader that was attached before, not the new one.
  EXPECT_EQ(m.SetShader(bright), 0u);  // the previous shader: none
  EXPECT_EQ(m.SetShader(0), bright);   // no shader detaches
  EXPECT_EQ(m.GetShaderID(), 0u);
  m.LoadShader("glow");
  EXPECT_NE(m.GetShaderID(), 0u);
  // Only this material lets go of its shader; the other one keeps its own.
  m.ReleaseShader();
  EXPECT_EQ(m.GetShaderID(), 0u);
  EXPECT_EQ(other.GetShaderID(), bright);

  KsMaterialExHandle stale;
  // The ID is stored while the material still exists and goes stale with the release on the next
  // line.
  stale.SetID(material);
  world->ReleaseMaterial(material);
  EXPECT_EQ(stale.SetShaderByName("glow", "Soft"), 0u);
  EXPECT_EQ(stale.SetShader(bright), 0u);
  stale.LoadShader("glow");
  stale.ReleaseShader();
  stale.GetShaderTechniqueName(technique);
  // Still the text read while "Soft" was attached: the stale call wrote nothing.
  EXPECT_STREQ(technique, "Soft");
  // The SetShader on the stale handle must not have added a reference.
  EXPECT_EQ(KSGetShader(bright)->GetRefCount(), 1);  // only the other material's
}

TEST_F(EffectHandleTest, TheShowSwitchFollowsTheShaderSkinsDrawSwitch) {
  KsCharacter* body = KsNewCharacter(scene);
  // The character is put together by hand: it gets a base object, joins the scene and is then
  // registered for the ID its handle needs.
  body->SetBaseObject(scene->CreateObject(0));
  scene->AppendCharacter(body);
  KsCharacterExHandle character;
  character.SetID(KsRegisterCharacter(body));
  const int plain = world->CreateMaterial(nullptr, nullptr, nullptr, 1.0f, nullptr, 1.0f, 0);
  // AddSkin returns the index of the skin, here 0 for the first and 1 for the next.
  ASSERT_EQ(character.AddSkin(Triangle(plain)), 0);  // no shader: neither switched nor asked
  ASSERT_NE(KSGetMaterial(material)->SetShaderByName("glow", "Soft"), 0u);
  ASSERT_EQ(character.AddSkin(triangle), 1);
  const int worn = world->CreateMaterial(nullptr, nullptr, nullptr, 1.0f, nullptr, 1.0f, 0);
  ASSERT_NE(KSGetMaterial(worn)->SetShaderByName("glow", "Bright"), 0u);
  ASSERT_GE(character.AddAttachment(Triangle(worn), 0, 0), 0);

  // Writes the draw flag of the materials that carry a shader, on skins and attachments alike. The
  // plain skin keeps its 1.
  character.SetShown(0);
  EXPECT_EQ(KSGetMaterial(material)->GetDrawFlag(), 0);
  EXPECT_EQ(KSGetMaterial(worn)->GetDrawFlag(), 0);  // attachments follow too
  EXPECT_EQ(KSGetMaterial(plain)->GetDrawFlag(), 1);
  EXPECT_EQ(character.IsShown(), 0);
  KSGetMaterial(material)->SetDrawFlag(1);
  EXPECT_EQ(character.IsShown(), 0);  // sticky until the next SetShown
  character.SetShown(1);
  EXPECT_EQ(character.IsShown(), 1);
  EXPECT_EQ(KSGetMaterial(worn)->GetDrawFlag(), 1);
  // The last SetShown was 1, yet one shader skin with its flag off is enough for IsShown to answer
  // 0.
  KSGetMaterial(material)->SetDrawFlag(0);  // switched off behind the handle's back
  EXPECT_EQ(character.IsShown(), 0);
  KSGetMaterial(material)->SetDrawFlag(1);
  // Putting the flag back does not undo that answer; as above, it holds until SetShown is called
  // again.
  EXPECT_EQ(character.IsShown(), 0);
}

}  // namespace
}  // namespace wq7::test
