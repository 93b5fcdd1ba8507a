// Parameter binding through recording fakes (technique lists, bones, data, registers, light and
// camera look-ups) and the scene pass's effect, shader-record and shader-only paths.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>

#include "engine/core/ks_material.h"
#include "engine/core/ks_material_handle.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_shader.h"
#include "engine/core/ks_viewport.h"
#include "engine/objects/ks_camera.h"
#include "engine/objects/ks_character.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_light.h"
#include "engine/objects/ks_object.h"
#include "engine/render/ks_material_record.h"
#include "engine/render/ks_scene_pass.h"
#include "engine/render/ks_shader_constants.h"
#include "tests/engine/render/shader_fakes.h"
#include "tests/support/temp_dir.h"

namespace wq7::test {
namespace {

// The floats after the first `skip` words of a fake's log line.
std::vector<float> LoggedFloats(const std::string& line, int skip) {
  // Reads with the stream's own word splitting, so `skip` counts blank-separated words: "SetValue
  // tail 40 0 0" with a skip of 2 gives {40, 0, 0}. A line with fewer words than `skip` gives an
  // empty list.
  std::istringstream in(line);
  std::string word;
  for (int i = 0; i < skip; ++i) in >> word;
  std::vector<float> out;
  // Extraction stops at the end of the line or at the first word that is not a number, so a wrong
  // `skip` shows up as a list of the wrong size.
  for (float f; in >> f;) out.push_back(f);
  return out;
}

// Calls KSSetEffectParameters directly, without rendering a viewport, and compares the lines it
// leaves in the fake shader log. The helpers build the three inputs that vary between tests: the
// effect record, the material record and the skinned character.
class BindingTest : public ShaderFakeTest {
 protected:
  void TearDown() override {
    // The character was built on the fixture's scene, so it goes before the base class takes that
    // down.
    m_pCharacter.reset();
    ShaderFakeTest::TearDown();
  }
  // An effect from a description text (made from a fake effect text).
  KSEffectRecord* Effect(const char* description) {
    int technique = 0;
    // The reader takes its text from this buffer, so the buffer is filled before the read. The
    // tests check the returned record for null before using it.
    KSSetTextBuffer(description, 0);
    const int index = KSReadEffectDescription(record, nullptr, &technique, nullptr, "Test", "Test", description, "fx");
    return KSGetEffectRecord(index);
  }
  // Adds a new material to the world on every call and returns its device-side record, which is
  // what the binding code takes, rather than the KsMaterial itself. The table is reserved at
  // exactly the size of `data`, so any later index counts as past its end.
  KSMaterialRecord* MaterialWithData(const std::vector<float>& data) {
    KsMaterial* m = KSGetMaterial(world->CreateMaterial(nullptr, nullptr, nullptr, 1.0f, nullptr, 1.0f, 0));
    m->ReserveEffectData(static_cast<int>(data.size()));
    for (size_t i = 0; i < data.size(); ++i) m->SetEffectData(static_cast<int>(i), data[i]);
    return KSGetMaterialRecord(m->GetDeviceIndex());
  }
  // A material with a built-in effect and the data values 0, 1, ..., count - 1.
  KsMaterial* EffectMaterial(int kind, const char* technique, int count) {
    // Each value equals its own index, so a number in the log tells directly which table entry a
    // parameter was filled from.
    KsMaterial* m = KSGetMaterial(world->CreateMaterial(nullptr, nullptr, nullptr, 1.0f, nullptr, 1.0f, 0));
    m->SetBuiltinEffect(kind, technique);
    m->ReserveEffectData(count);
    for (int i = 0; i < count; ++i) m->SetEffectData(i, static_cast<float>(i));
    return m;
  }
  std::vector<std::string> Upload(KSEffectRecord* e, int technique, KSMaterialRecord* m = nullptr,
                                  KsCharacter* skin = nullptr, KsCamera* passCamera = nullptr) {
    // The log keeps growing through a test. Noting its length first limits the result to the lines
    // of this one call, in binding order.
    const size_t from = FakeShaderLog().Calls.size();
    KSSetEffectParameters(record, e, nullptr, nullptr, nullptr, nullptr, nullptr, scene, m, technique, skin, 0.5f,
                          passCamera);
    return FakeShaderLog().Since(from);
  }
  // Bone i gets an x translation of i + 1, so bone 0 gives 1 and can be told from an identity
  // matrix, whose translation is 0. A second call replaces the character, and a pointer from the
  // first call is then dangling.
  KsCharacter* Character(int bones) {
    m_pCharacter = std::make_unique<KsCharacter>(scene);
    for (int i = 0; i < bones; ++i) {
      EXPECT_EQ(m_pCharacter->AddBoneSegment(i, scene->CreateObject(0), 1), i);
      // Element 12 is the x translation of a 4x4 matrix stored row by row with the translation in
      // the last row.
      m_pCharacter->GetBoneSegment(i)->SkinMatrix[12] = static_cast<float>(i + 1);
    }
    return m_pCharacter.get();
  }
  std::unique_ptr<KsCharacter> m_pCharacter;
};

TEST_F(BindingTest, BindingsWithATechniqueListGoOnlyWithTheirTechniques) {
  // 81 values are just enough: the longest binding checked below starts at index 17 and takes 64
  // values, ending at index 80.
  KsMaterial* m = EffectMaterial(6, "Tonemap", 81);
  ASSERT_NE(m->GetShader(), nullptr);
  KSEffectRecord* hdr = KSGetEffectRecord(m->GetShader()->GetDeviceIndex());
  KSMaterialRecord* mr = KSGetMaterialRecord(m->GetDeviceIndex());
  EXPECT_EQ(Upload(hdr, 3, mr), (std::vector<std::string>{"SetValue exposureLevel 0", "SetValue weight 1",
                                                          "SetValue power 2"}));
  // Index 0 fed exposureLevel under technique 3 and feeds pixelSize here. The technique passed in
  // decides which bindings go out, not the data they name.
  EXPECT_EQ(Upload(hdr, 0, mr), (std::vector<std::string>{"SetValue pixelSize 0 1"}));
  const std::vector<std::string> gauss = Upload(hdr, 1, mr);
  ASSERT_EQ(gauss.size(), 3u);
  EXPECT_EQ(LoggedFloats(gauss[1], 2).size(), 14u);  // horztapOffs: values 2..15
  EXPECT_EQ(LoggedFloats(gauss[2], 2).front(), 17.0f);
  EXPECT_EQ(LoggedFloats(gauss[2], 2).size(), 64u);
}

TEST_F(BindingTest, DataBindingsUploadTheirCountOfValuesAndZerosPastTheTable) {
  // A Data binding gives its start index, the parameter and a count. With four values in the
  // table, binding 0 takes indices 1 and 2 (20 30). Binding 1 starts at the last value, 40, and is
  // filled up with two zeros. Binding 2 starts at 9, wholly past the table, and uploads nothing.
  KSEffectRecord* e = Effect("Constant 3\n0 E Material Data 1 pixelSize 2\n1 E Data 3 tail 3\n2 E Data 9 past\n");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(Upload(e, 0, MaterialWithData({10, 20, 30, 40})),
            (std::vector<std::string>{"SetValue pixelSize 20 30", "SetValue tail 40 0 0"}));
  EXPECT_TRUE(Upload(e, 0).empty());  // no material record: nothing
}

// A material's effect parameter word is the binding's code: a Data binding then takes the values
// from the index it names. Only an effect's bindings are reached, and only those in its count.
TEST_F(BindingTest, AMaterialsParameterWordRepointsItsEffectsBinding) {
  KsMaterial* m = EffectMaterial(5, "BlendBuffer", 10);
  ASSERT_NE(m->GetShader(), nullptr);
  KSEffectRecord* bloom = KSGetEffectRecord(m->GetShader()->GetDeviceIndex());
  KSMaterialRecord* mr = KSGetMaterialRecord(m->GetDeviceIndex());
  const std::vector<std::string> before = {"SetValue exposureLevel 0", "SetValue pixelSize 1 2",
                                           "SetValue fIteration 3", "SetValue weight 4"};
  ASSERT_EQ(Upload(bloom, 2, mr), before);
  KsMaterialHandle handle;
  handle.SetID(m->GetIndex());
  // The word packs the count and the start index: two steps plus 7 means two values from index 7,
  // hence "exposureLevel 7 8". The other three bindings keep their own words.
  handle.SetEffectParameterWord(0, 2 * KS_CODE_DATA_STEP + 7);
  EXPECT_EQ(Upload(bloom, 2, mr), (std::vector<std::string>{"SetValue exposureLevel 7 8", "SetValue pixelSize 1 2",
                                                            "SetValue fIteration 3", "SetValue weight 4"}));
  // One step plus 0 is one value from index 0, which puts the first binding back as it was in
  // `before`.
  handle.SetEffectParameterWord(0, KS_CODE_DATA_STEP);
  // Indices below zero, just past the last binding and far past it. Value 9 appears nowhere in
  // `before`, so a write that got through would show up in the final comparison.
  for (int parameter : {-1, 4, 1000}) handle.SetEffectParameterWord(parameter, KS_CODE_DATA_STEP + 9);
  m->GetShader()->SetIsEffect(0);  // the same device index read as a shader pair's
  handle.SetEffectParameterWord(1, KS_CODE_DATA_STEP + 9);
  // The flag has to be back on before the upload, which again treats the device index as an
  // effect's.
  m->GetShader()->SetIsEffect(1);
  EXPECT_EQ(Upload(bloom, 2, mr), before);
}

TEST_F(BindingTest, BoneMatricesFillSixteenSlots) {
  KSEffectRecord* e = Effect("Constant 1\n0 E Matrix bone16 Bones\n");
  ASSERT_NE(e, nullptr);
  // More bones than slots, fewer bones than slots, and a character without bones. Expected
  // translations are bone index + 1, or 0 where no bone fills the slot.
  const struct {
    int Bones;
    std::vector<float> Translations;  // x of slots 0..3
  } cases[] = {{20, {1, 2, 3, 4}}, {3, {1, 2, 3, 0}}, {0, {0, 0, 0, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Bones);
    const std::vector<std::string> calls = Upload(e, 0, nullptr, Character(c.Bones));
    ASSERT_EQ(calls.size(), 1u);
    // Three words precede the floats on this line, one more than on a SetValue line. The block is
    // 16 matrices of 16 floats, 256 in all, whatever the bone count.
    const std::vector<float> block = LoggedFloats(calls[0], 3);
    ASSERT_EQ(block.size(), 256u);
    for (int slot = 0; slot < 4; ++slot) {
      EXPECT_EQ(block[static_cast<size_t>(16 * slot + 12)], c.Translations[static_cast<size_t>(slot)]) << slot;
      EXPECT_EQ(block[static_cast<size_t>(16 * slot)], 1.0f);  // the rest stays identity
    }
    // The last slot, 15, holds bone 15 with translation 16 when there are 20 bones; bones 16 to 19
    // are dropped. With 3 or 0 bones it stays identity.
    EXPECT_EQ(block[16 * 15 + 12], c.Bones >= 16 ? 16.0f : 0.0f);
  }
  EXPECT_TRUE(Upload(e, 0).empty());  // no skin: nothing
}

TEST_F(BindingTest, LightsAndCamerasFallBackAsSpecified) {
  scene->SetAmbientLight(0.25f, 0.5f, 0.75f);
  camera->SetName("Eye");
  // Moved off the origin so that the position uploaded for the unknown camera can be recognised as
  // this one's.
  camera->Translate(1, 2, 3, 0, 1);
  KSEffectRecord* e = Effect(
      "Constant 5\n"
      "0 E Light Ambient amb\n"
      "1 E Light Position Nobody\n"
      "2 E Camera Position Nobody pos\n"
      "3 E Camera Near Eye\n"
      "4 E Material Diffuse dif\n");
  ASSERT_NE(e, nullptr);
  const std::vector<std::string> calls = Upload(e, 0, nullptr, nullptr, camera);
  // Five bindings give three calls: the light "Nobody" has no fallback, and the Diffuse binding
  // has no material record to read.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0], "SetVector amb 0.25 0.5 0.75 1");
  EXPECT_EQ(calls[1], "SetVector pos 1 2 3 1");  // the pass's camera
  // Binding 3 names no parameter, so the name is put together from the camera and the property:
  // "Eye" and "Near". The prefix check leaves the value itself open.
  EXPECT_EQ(calls[2].rfind("SetFloat EyeNear ", 0), 0u);
  const float grey[3] = {0.5f, 0.5f, 0.5f};
  KsMaterial* m = KSGetMaterial(world->CreateMaterial(grey, grey, grey, 1.0f, grey, 1.0f, 0));
  // Diffuse is the last binding, so its call is the last one once a material record is given.
  EXPECT_EQ(Upload(e, 0, KSGetMaterialRecord(m->GetDeviceIndex())).back(), "SetVector dif 0.5 0.5 0.5 0.5");
}

// Does for KSSetShaderConstants what the base does for effects. Results land in two logs: direct
// register writes in the device's m_Log, constant table calls in FakeShaderLog().
class ShaderRecordBindingTest : public BindingTest {
 protected:
  void TearDown() override {
    // The record is a plain member with no cleanup of its own, so the bindings from the parse and
    // the table reference are given back here. The table pointer stays null in tests that read an
    // assembly program.
    KSFreeShaderBindings(&m_Shader);
    if (m_Shader.pVertexConstants) m_Shader.pVertexConstants->Release();
    BindingTest::TearDown();
  }
  // A shader record read from the text, with a recording constant table for HLSL.
  KSShaderRecord* Shader(const char* text) {
    KSSetTextBuffer(text, 0);
    KSVertexLayout layout;
    KSShaderSource source;
    m_Shader.pDevice = record;
    EXPECT_EQ(KSParseShaderDescription(nullptr, &m_Shader, &layout, &source, 1), KSDescriptionError::None);
    // Only the source is released here; the bindings stay in m_Shader until TearDown.
    KSFreeShaderSource(&source);
    if (m_Shader.Kind == KS_SHADER_HLSL) {
      m_Shader.pVertexConstants = MakeFakeConstantTable();
      // Handles are looked up by parameter name. A name starting with '#' gives a register number
      // instead, so it has no table entry to find.
      for (int i = 0; i < m_Shader.BindingCount; ++i)
        if (m_Shader.pBindings[i].Parameter[0] != '#')
          m_Shader.pBindings[i].Handle = m_Shader.pVertexConstants->GetConstantByName(nullptr, m_Shader.pBindings[i].Parameter);
    }
    return &m_Shader;
  }
  // Reduces each constant write to its name, start register and register count. The second
  // argument, the data pointer, is left out because it differs from run to run.
  std::vector<std::string> Registers(size_t from) const {
    std::vector<std::string> out;
    for (size_t i = from; i < m_Log.Calls.size(); ++i)
      if (m_Log.Calls[i].Name.find("ShaderConstant") != std::string::npos)
        out.push_back(m_Log.Calls[i].Name + " " + m_Log.Calls[i].Args[0] + " " + m_Log.Calls[i].Args[2]);
    return out;
  }
  KSShaderRecord m_Shader{};
};

// Vertex and pixel programs count their registers separately. The matrix takes vertex registers 0
// to 3, so Diffuse lands in 4, while the pixel data starts again at 0. Six floats round up to two
// registers of four. The camera "Nobody" is not found and writes nothing.
TEST_F(ShaderRecordBindingTest, AssemblyProgramsTakeConsecutiveRegisters) {
  KSShaderRecord* s = Shader(
      "AsmVertexShader\nConstant 4\n"
      "0 VS Matrix LocalToScreen\n"
      "1 VS Material Diffuse dif\n"
      "2 PS Data 0 d 6\n"
      "3 PS Camera Position Nobody\n");
  const float wvp[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const size_t from = m_Log.Calls.size();
  KSSetShaderConstants(record, s, wvp, nullptr, nullptr, nullptr, nullptr, scene, MaterialWithData({1, 2, 3, 4, 5}));
  EXPECT_EQ(Registers(from), (std::vector<std::string>{"SetVertexShaderConstantF 0 4", "SetVertexShaderConstantF 4 1",
                                                       "SetPixelShaderConstantF 0 2"}));
  // Without sources the counters still move: the camera found nowhere uploads nothing.
  const size_t again = m_Log.Calls.size();
  // Even with every source null the matrix binding still writes its four registers; Diffuse and
  // Data write nothing.
  KSSetShaderConstants(record, s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(Registers(again), (std::vector<std::string>{"SetVertexShaderConstantF 0 4"}));  // identity
}

TEST_F(ShaderRecordBindingTest, HLSLProgramsUseTheirTableOrARegisterNamedByHash) {
  camera->SetName("Eye");
  KSShaderRecord* s = Shader(
      "HLSLVertexShader vs_2_0 main\nConstant 5\n"
      "0 VS Matrix Global #12\n"
      "1 VS Light Number #3\n"
      "2 VS Light Ambient ambLgt\n"
      "3 VS Camera Position Nobody\n"
      "4 VS Camera Position Eye pos\n");
  const float world[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 5, 6, 7, 1};
  const size_t from = m_Log.Calls.size();
  const size_t fakeFrom = FakeShaderLog().Calls.size();
  KSSetShaderConstants(record, s, nullptr, nullptr, nullptr, world, nullptr, scene, nullptr);
  // "#12" sends the matrix to registers 12 to 15. The light count goes through the integer call,
  // to integer register 3.
  EXPECT_EQ(Registers(from), (std::vector<std::string>{"SetVertexShaderConstantF 12 4", "SetVertexShaderConstantI 3 1"}));
  const std::vector<std::string> table = FakeShaderLog().Since(fakeFrom);
  ASSERT_EQ(table.size(), 2u);  // no camera "Nobody": nothing, and no fallback for programs
  // This test sets no ambient light, so 0.4 is the value the scene already had.
  EXPECT_EQ(table[0], "Table SetVector ambLgt 0.4 0.4 0.4 1");
  EXPECT_EQ(table[1], "Table SetVector pos 0 0 0 1");
}

// ---- The scene pass's paths.

constexpr char kPassDescription[] =
    "Effect pass.fx\n"
    "VertexType position normal\n"
    "Technique 2\n"
    "0 Draw 1 colorMap p1 0\n"
    "1 Flat\n"
    "Constant 2\n"
    "0 E Matrix LocalToScreen wvp\n"
    "1 E Pass Index passNo\n";

// Renders a real viewport with materials that use the "pass" description, so the scene pass itself
// picks the effect, runs its passes and keeps the statistics.
class EffectPassTest : public ShaderFakeTest {
 protected:
  void SetUp() override {
    ShaderFakeTest::SetUp();
    // Written into the temporary directory, which is the current one by now, so
    // SetShaderByName("pass", ...) can find it by its bare name.
    m_Dir.Write("pass.qvs", kPassDescription);
    camera->Translate(0, 0, 100, 0, 1);
    viewport = KSGetViewport(world->CreateViewport(0, 0, 64, 48));
  }
  void TearDown() override {
    // The switch is global and one test turns it off. Resetting it here works even when that test
    // stops early.
    KSMaterialShadersEnabled = 1;
    ShaderFakeTest::TearDown();
  }
  // One mesh element of four vertices, each a position and a normal, and two triangles. These are
  // the 4 vertices and 2 primitives the statistics checks expect. A material of -1 means none.
  KsObject* Quad(int material) {
    auto* object = static_cast<KsObject*>(KsGetObject(scene->CreateObject(0)));
    const float v[4 * 6] = {-1, -1, 0, 0, 0, 1, 1, -1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, -1, 1, 0, 0, 0, 1};
    const WORD triangles[6] = {0, 1, 2, 0, 2, 3};
    const DWORD flags[1] = {0};
    object->AddMeshElement(KS_LAYOUT_NORMAL, material, 1, 4, 0, nullptr, v, 2, triangles, 1, flags, 0, 1);
    return object;
  }
  // A null technique gives a plain material with no shader attached.
  int MaterialWith(const char* technique) {
    const int index = world->CreateMaterial(nullptr, nullptr, nullptr, 1.0f, nullptr, 1.0f, 0);
    if (technique) EXPECT_NE(KSGetMaterial(index)->SetShaderByName("pass", technique), 0u);
    return index;
  }
  // Matches whole log lines, so "Begin" does not count "BeginPass 0".
  size_t Count(const std::string& call, size_t from = 0) const {
    const auto& calls = FakeShaderLog().Calls;
    return static_cast<size_t>(std::count(calls.begin() + static_cast<long>(from), calls.end(), call));
  }
  void Draw() { viewport->Render(KsGetObjectID(camera), 1, 1); }

  // Must stay declared before m_Cwd, which is initialised from its path. Destruction runs in
  // reverse, so the current directory is restored before the temporary one goes.
  TempDir m_Dir;
  ScopedCurrentDir m_Cwd{m_Dir.path()};
  KsViewport* viewport = nullptr;
};

TEST_F(EffectPassTest, AnEffectEntryDrawsEveryPassAndKeepsTheCountBeginReported) {
  FakeShaderLog().Passes = 2;
  const int material = MaterialWith("Draw");
  Quad(material);
  const size_t draws = static_cast<size_t>(CountCalls("DrawIndexedPrimitive"));
  Draw();
  // One mesh element, two passes reported by Begin, hence two more draws. The count is relative,
  // so draws made earlier do not matter.
  EXPECT_EQ(static_cast<size_t>(CountCalls("DrawIndexedPrimitive")), draws + 2);
  EXPECT_EQ(Count("BeginPass 0"), 1u);
  EXPECT_EQ(Count("BeginPass 1"), 1u);
  EXPECT_EQ(Count("SetFloat passNo 1"), 1u);
  EXPECT_EQ(Count("CommitChanges"), 2u);
  EXPECT_EQ(Count("SetTechnique Draw"), 1u);
  const KsShader* shader = KSGetMaterial(material)->GetShader();
  // The number Begin reported is stored in the technique's record, and later draws read it from
  // there.
  EXPECT_EQ(KSGetEffectRecord(shader->GetDeviceIndex())->ppTechniques[0]->PassCount, 2);
  int primitives = 0, vertices = 0;
  KSGetRenderStatistics(device, &primitives, &vertices);
  // The statistics count the geometry once, not once per pass: two passes still give 2 primitives
  // and 4 vertices.
  EXPECT_EQ(primitives, 2);
  EXPECT_EQ(vertices, 4);
  FakeShaderLog().Passes = 5;  // the kept count wins
  Draw();
  EXPECT_EQ(Count("BeginPass 2"), 0u);
}

TEST_F(EffectPassTest, PerPassTexturesFollowThePassNumber) {
  FakeShaderLog().Passes = 2;
  const int index = MaterialWith("Draw");
  KsMaterial* m = KSGetMaterial(index);
  const DWORD white[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  // Three frames, of which only 1 and 2 get pixels. Frame 0 stays without a texture.
  m->CreateTextureFrames(3, 1);
  for (int frame : {1, 2})
    ASSERT_GE(m->CreateTextureFromPixels(frame, 0, 2, 2, frame == 1 ? "one" : "two", white, D3DFMT_A8R8G8B8, 1, 0, 0,
                                         0, 0),
              0);
  Quad(index);
  Draw();
  // "p1": frame 1 in pass 0 and frame 2 in pass 1, both with a texture.
  EXPECT_EQ(Count("SetTexture colorMap texture"), 2u);
}

TEST_F(EffectPassTest, EffectsWaitWhileShadersAreOffAndABadTechniqueDrawsNothing) {
  const int material = MaterialWith("Draw");
  Quad(material);
  KSMaterialShadersEnabled = 0;
  Draw();
  EXPECT_EQ(Count("Begin"), 0u);
  // With shaders off the entry is still drawn, once and without the effect.
  EXPECT_EQ(CountCalls("DrawIndexedPrimitive"), 1);
  KSMaterialShadersEnabled = 1;
  // The description has two techniques, 0 and 1, so 7 is out of range when the entry is drawn.
  KSGetMaterial(material)->GetShader()->SetTechniqueIndex(7);
  const int before = CountCalls("DrawIndexedPrimitive");
  Draw();
  EXPECT_EQ(CountCalls("DrawIndexedPrimitive"), before);
  int primitives = 0;
  KSGetRenderStatistics(device, &primitives, nullptr);
  EXPECT_EQ(primitives, 2);  // counted all the same
}

TEST_F(EffectPassTest, AnHLSLEffectFileFailsAndItsMaterialDrawsFixedFunction) {
  KSResetShaderCompiler();
  m_Dir.Write("pass.fx", "technique Draw { pass P0 { VertexShader = compile vs_2_0 main(); } }\n");
  const int index = world->CreateMaterial(nullptr, nullptr, nullptr, 1.0f, nullptr, 1.0f, 0);
  EXPECT_EQ(KSGetMaterial(index)->SetShaderByName("pass", "Draw"), 0u);
  // The failed load leaves no shader on the material, so the scene pass handles it like one that
  // never had an effect.
  EXPECT_EQ(KSGetMaterial(index)->GetShader(), nullptr);
  Quad(index);
  Draw();
  EXPECT_EQ(CountCalls("DrawIndexedPrimitive"), 1);
  EXPECT_EQ(CountCalls("SetVertexDeclaration"), 0);
}

TEST_F(EffectPassTest, TheShaderOnlyPassDrawsOnlyEntriesWithAnEffectOrProgram) {
  // Mode 2 selects the shader-only pass. The three quads are an effect material, a material
  // without a shader, and no material at all.
  world->SetRenderMode(2);
  Quad(MaterialWith("Flat"));
  Quad(MaterialWith(nullptr));
  Quad(-1);
  const int before = CountCalls("DrawIndexedPrimitive");
  const size_t from = m_Log.Calls.size();
  Draw();
  EXPECT_EQ(CountCalls("DrawIndexedPrimitive"), before + 1);
  EXPECT_EQ(Count("SetTechnique Flat"), 1u);
  EXPECT_EQ(CountCalls("SetTransform", from), 0);  // the programs take their matrices as constants
  int primitives = 0;
  KSGetRenderStatistics(device, &primitives, nullptr);
  // Just the drawn quad's two triangles. Entries this pass skips are not counted, unlike an entry
  // whose technique index is out of range.
  EXPECT_EQ(primitives, 2);
}

}  // namespace
}  // namespace wq7::test
