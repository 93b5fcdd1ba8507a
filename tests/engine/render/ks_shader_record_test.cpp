// Shader and effect records and the material shaders on them: reuse by effect and technique
// name, the technique out value, release rules, the device without pixel shaders, failures,
// built-ins, the device reset, sharing between materials and the world's shutdown.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/ks_geometry_handle.h"
#include "engine/core/ks_material.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_shader.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_object.h"
#include "engine/render/kestrel_dx.h"
#include "engine/render/ks_present.h"
#include "engine/render/ks_shader_record.h"
#include "tests/engine/render/shader_fakes.h"
#include "tests/support/temp_dir.h"

namespace wq7::test {
namespace {

// Drives the effect and shader records of a device, and the material shaders built on them, with a
// fake compiler that logs what it is asked to make. Back-end tests pass unregistered KsShader
// objects straight to the KSCreate and KSRelease calls and look at the record tables. Material
// tests go through KsMaterial, which adds IDs, reference counts and the world's shader list on top
// of the same records. Most of them read the description below, whose techniques are Bright at
// index 0 and Soft at index 1, from a temporary folder that is also the current directory. The
// last tests cover names and the ID registry without a device.
constexpr char kGlowDescription[] =
    "Effect glow.fx\n"
    "VertexType position texture 1 2\n"
    "Technique 2\n"
    "0 Bright 1 renderMap 0 0\n"
    "1 Soft\n"
    "Constant 2\n"
    "0 E Data 0 level\n"
    "1 E Pass Index passNo\n";

class ShaderRecordTest : public ShaderFakeTest {
 protected:
  // The base set-up has to come first because it supplies the world used here. The description is
  // written anew for each test, so a test is free to delete or replace it.
  void SetUp() override {
    ShaderFakeTest::SetUp();
    m_Dir.Write("Shader/glow.qvs", kGlowDescription);
    world->SetPath(KS_PATH_SHADER, "Shader");
  }
  void TearDown() override {
    ShaderFakeTest::TearDown();
  }
  // A shader object with these names (not registered), for the back-end calls.
  KsShader& Names(const char* name, const char* technique) {
    m_Shaders.emplace_back(std::make_unique<KsShader>());
    m_Shaders.back()->SetNames(name, technique);
    return *m_Shaders.back();
  }
  int Material() { return world->CreateMaterial(nullptr, nullptr, nullptr, 1.0f, nullptr, 1.0f, 0); }

  // The order of these two members matters. m_Cwd is built from m_Dir, and as members are
  // destroyed in reverse, it also goes before the folder it refers to.
  TempDir m_Dir;
  ScopedCurrentDir m_Cwd{m_Dir.path()};
  std::vector<std::unique_ptr<KsShader>> m_Shaders;
};

TEST_F(ShaderRecordTest, ASecondRequestForTheSameNamesReadsNoFile) {
  // The value -7 is no possible index, so a call that fails to write the result shows up.
  int technique = -7;
  const int first = KSCreateEffectFromFile(device, "Shader\\glow.qvs", &Names("glow", "Soft"), &technique);
  ASSERT_GE(first, 0);
  EXPECT_EQ(technique, 1);
  // The effect file named in the description is looked for in the description's own folder, hence
  // "Shader\glow.fx" from "Effect glow.fx".
  EXPECT_EQ(FakeShaderLog().EffectFiles, (std::vector<std::string>{"Shader\\glow.fx"}));
  // With the description gone, the next request can succeed only from the record already in
  // memory. Its different letter case shows that names are compared without regard to case.
  std::filesystem::remove(m_Dir / "Shader/glow.qvs");
  technique = -7;
  EXPECT_EQ(KSCreateEffectFromFile(device, "Shader\\glow.qvs", &Names("GLOW", "bright"), &technique), first);
  EXPECT_EQ(technique, 0);
  EXPECT_EQ(FakeShaderLog().EffectFiles.size(), 1u);
  // A technique the record lacks means a new reading: the file is gone, so -1.
  EXPECT_EQ(KSCreateEffectFromFile(device, "Shader\\glow.qvs", &Names("glow", "Other"), &technique), -1);
}

TEST_F(ShaderRecordTest, AnUnknownTechniqueStillGivesTheEffectAndKeepsTheOutValue) {
  // The effect is made although it has no technique of that name. The out value then stays at 5,
  // so a caller must give it a meaningful start value.
  int technique = 5;
  const int effect = KSCreateEffectFromFile(device, "Shader\\glow.qvs", &Names("glow", "Missing"), &technique);
  ASSERT_GE(effect, 0);
  EXPECT_EQ(technique, 5);
  const KSEffectRecord* r = KSGetEffectRecord(effect);
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(r->EffectName, "glow");
  // A handle reads as the name it was looked up by here, which lets the test see that each binding
  // and technique was resolved.
  EXPECT_STREQ(r->pBindings[0].Handle, "level");
  EXPECT_STREQ(r->ppTechniques[1]->Handle, "Soft");
  EXPECT_EQ(r->pPassIndexBinding, &r->pBindings[1]);
  EXPECT_NE(r->pDeclaration, nullptr);
  // The same effect name with a missing technique reads the file again: a second record.
  EXPECT_EQ(KSCreateEffectFromFile(device, "Shader\\glow.qvs", &Names("glow", "Other"), &technique), effect + 1);
}

TEST_F(ShaderRecordTest, TheLastTechniqueReleasedFreesTheEffectAndForeignIndicesAreIgnored) {
  int technique = 0;
  const int effect = KSCreateEffectFromFile(device, "Shader\\glow.qvs", &Names("glow", "Bright"), &technique);
  ASSERT_EQ(effect, 0);
  // A second world brings a second device, whose index must not be able to release records of the
  // first.
  const KsID other = MakeWorld(32, 32);
  const int otherDevice = KSGetWorld(other)->GetGraphicsSystemID();
  KSReleaseEffectTechnique(otherDevice, effect, 0);  // a record of another device
  KSReleaseEffectTechnique(device, -1, 0);
  KSReleaseEffectTechnique(device, 16, 0);
  // The record has techniques 0 and 1, so index 2 names nothing. The following call names a shader
  // record that was never made.
  KSReleaseEffectTechnique(device, effect, 2);
  KSReleaseShader(device, 3);
  ASSERT_NE(KSGetEffectRecord(effect), nullptr);
  EXPECT_NE(KSGetEffectRecord(effect)->ppTechniques[0], nullptr);
  FakeShaderLog().Calls.clear();
  // Releasing a technique empties its slot, and the record goes with its last technique. After
  // this call Soft still holds it; after the release of index 1 it is gone.
  KSReleaseEffectTechnique(device, effect, 0);
  ASSERT_NE(KSGetEffectRecord(effect), nullptr);
  EXPECT_EQ(KSGetEffectRecord(effect)->ppTechniques[0], nullptr);
  KSReleaseEffectTechnique(device, effect, 1);
  EXPECT_EQ(KSGetEffectRecord(effect), nullptr);
  EXPECT_EQ(g_EffectRecordTable.GetCapacity(), 0);  // the empty table is freed
  // The next request reads the description again and lands in the same slot.
  EXPECT_EQ(KSCreateEffectFromFile(device, "Shader\\glow.qvs", &Names("glow", "Bright"), &technique), 0);
  EXPECT_EQ(FakeShaderLog().EffectFiles.size(), 2u);
  KSDeleteWorld(other);
}

TEST_F(ShaderRecordTest, FailuresGiveMinusOneAndLeaveNoRecord) {
  // This value must survive each failing call below, since the out value is written on success
  // only. It is checked once at the end.
  int technique = 3;
  record->PixelShader = 0;  // refused before any file is opened
  EXPECT_EQ(KSCreateEffectFromFile(device, "Shader\\glow.qvs", &Names("glow", "Bright"), &technique), -1);
  EXPECT_EQ(KSCreateBuiltinEffect(device, 5, &Names("BloomEffect", "Bloom"), &technique), -1);
  EXPECT_TRUE(FakeShaderLog().EffectFiles.empty());
  EXPECT_TRUE(FakeShaderLog().EffectTexts.empty());
  record->PixelShader = 1;
  // Makes the fake compiler refuse the effect, so the description is read well and the failure
  // comes after it. The next two calls fail for other reasons: a file that does not exist and a
  // device index without a device.
  FakeShaderLog().NextResult = D3DERR_NOTAVAILABLE;
  EXPECT_EQ(KSCreateEffectFromFile(device, "Shader\\glow.qvs", &Names("glow", "Bright"), &technique), -1);
  EXPECT_EQ(KSCreateEffectFromFile(device, "Shader\\none.qvs", &Names("none", "Bright"), &technique), -1);
  EXPECT_EQ(KSCreateEffectFromFile(7, "Shader\\glow.qvs", &Names("glow", "Bright"), &technique), -1);
  m_Dir.Write("Shader/bad.qvs", "Effect bad.fx\nTechnique 2\n0 A\n");  // ends inside its section
  EXPECT_EQ(KSCreateEffectFromFile(device, "Shader\\bad.qvs", &Names("bad", "A"), &technique), -1);
  // None of these kinds has an effect text: 1 and 7 are shader pairs, 3 and 4 have just a name,
  // and 0 and 9 are unknown.
  for (int kind : {0, 1, 3, 4, 7, 9}) EXPECT_EQ(KSCreateBuiltinEffect(device, kind, &Names("x", "y"), &technique), -1);
  EXPECT_EQ(technique, 3);
  EXPECT_EQ(g_EffectRecordTable.GetCapacity(), 0);
}

TEST_F(ShaderRecordTest, AnEffectFileTheStandInRefusesFailsWithMinusOne) {
  KSResetShaderCompiler();  // the real D3DX stand-in, which refuses HLSL effect files
  // The fake compiler logs the path and needs no file, but it has been taken out here, so the
  // effect file must really exist for the refusal to be about its contents.
  m_Dir.Write("Shader/glow.fx", "float4 main() : COLOR { return 1; }\ntechnique Bright { pass P0 { } }\n");
  int technique = 0;
  EXPECT_EQ(KSCreateEffectFromFile(device, "Shader\\glow.qvs", &Names("glow", "Bright"), &technique), -1);
  EXPECT_EQ(g_EffectRecordTable.GetCapacity(), 0);
}

TEST_F(ShaderRecordTest, BuiltinEffectsAreMadeFromTheirTextAndSelectTheTechnique) {
  int technique = -1;
  const int bloom = KSCreateBuiltinEffect(device, 5, &Names("BloomEffect", "BlendBuffer"), &technique);
  ASSERT_GE(bloom, 0);
  EXPECT_EQ(technique, 2);
  ASSERT_EQ(FakeShaderLog().EffectTexts.size(), 1u);
  // The compiler is given the text itself and no path, which is also why the record's FileName
  // stays empty.
  EXPECT_NE(FakeShaderLog().EffectTexts[0].find("technique BlendBuffer"), std::string::npos);
  EXPECT_STREQ(KSGetEffectRecord(bloom)->FileName, "");
  // Tonemap is the fourth technique of the HDR description, so the index written is 3. The record
  // lands in the slot after the bloom effect.
  const int hdr = KSCreateBuiltinEffect(device, 6, &Names("HDREffect", "Tonemap"), &technique);
  EXPECT_EQ(hdr, bloom + 1);
  EXPECT_EQ(technique, 3);
  EXPECT_EQ(KSGetEffectRecord(hdr)->BindingCount, 7);
}

TEST_F(ShaderRecordTest, ShaderPairsTheDeviceCannotMakeGiveMinusOne) {
  for (int kind : {1, 2, 7, 8}) EXPECT_EQ(KSCreateBuiltinShader(device, kind), -1) << kind;
  // One compile call for each of the four pairs shows that the failure comes when the device is
  // asked for the shader, after compiling.
  EXPECT_EQ(FakeShaderLog().CompileCalls, 4);  // compiled, but the stand-in device makes no shader
  // Kinds 3 and 4 have no text, 5 is an effect and 0 is unknown, so these fail before the compiler
  // is called and the count stays at 4.
  for (int kind : {3, 4, 5, 0}) EXPECT_EQ(KSCreateBuiltinShader(device, kind), -1) << kind;
  EXPECT_EQ(FakeShaderLog().CompileCalls, 4);
  EXPECT_EQ(KSCreateShaderFromFile(device, "Shader\\missing.qvs"), -1);
  EXPECT_EQ(g_ShaderRecordTable.GetCapacity(), 0);
}

TEST_F(ShaderRecordTest, TheDeviceResetTellsEveryEffectOfTheLossAndTheReset) {
  int technique = 0;
  ASSERT_GE(KSCreateBuiltinEffect(device, 5, &Names("BloomEffect", "Bloom"), &technique), 0);
  // Cleared so that the comparison below sees the calls of the reset alone.
  FakeShaderLog().Calls.clear();
  // Direct3D 9 cannot reset a device while resources in the default pool are held, so an effect
  // must be told of the loss before the reset and of the new device after it. With one effect
  // alive that makes exactly two calls, in this order.
  KSResetDeviceByIndex(device, 1);
  EXPECT_EQ(FakeShaderLog().Calls, (std::vector<std::string>{"OnLostDevice", "OnResetDevice"}));
}

TEST_F(ShaderRecordTest, TechniquePassCountsAreKeptPerTechnique) {
  int technique = 0;
  const int effect = KSCreateBuiltinEffect(device, 6, &Names("HDREffect", "GaussX"), &technique);
  KSSetTechniquePassCount(effect, 1, 3);
  // A technique index or an effect index that names nothing must be ignored; the checks below show
  // that the other technique kept its -1.
  KSSetTechniquePassCount(effect, 9, 3);
  KSSetTechniquePassCount(effect + 5, 1, 3);
  EXPECT_EQ(KSGetEffectRecord(effect)->ppTechniques[1]->PassCount, 3);
  EXPECT_EQ(KSGetEffectRecord(effect)->ppTechniques[0]->PassCount, -1);
}

// ---- Material shaders.

TEST_F(ShaderRecordTest, MaterialsShareAnEffectByNameAndTheLastReleaseDeletesIt) {
  KsMaterial* a = KSGetMaterial(Material());
  KsMaterial* b = KSGetMaterial(Material());
  const KsID id = a->SetShaderByName("glow", "Soft");
  ASSERT_NE(id, 0u);
  EXPECT_EQ(KSGetIDClass(id), KSID_SHADER);
  // The folder, the extension and the letter case are dropped before names are compared, so this
  // finds the shader made for "glow" and "Soft" and gives the same ID instead of a new shader.
  EXPECT_EQ(b->SetShaderByName("Shader\\GLOW.qvs", "soft"), id);
  KsShader* shader = KSGetShader(id);
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(shader->GetRefCount(), 2);
  EXPECT_EQ(shader->GetTechniqueIndex(), 1);
  EXPECT_EQ(shader->GetEffect(), 1);
  // With a null technique the search goes by name alone.
  EXPECT_EQ(KSFindShaderByName(world, "Glow", nullptr), shader);
  EXPECT_EQ(FakeShaderLog().EffectFiles.size(), 1u);
  a->ReleaseShader();
  EXPECT_EQ(shader->GetRefCount(), 1);
  EXPECT_EQ(a->GetShaderID(), 0u);
  // Must be read before the next release, which drops the last reference and deletes the shader
  // object.
  const int effect = shader->GetDeviceIndex();
  b->ReleaseShader();
  EXPECT_EQ(KSGetShader(id), nullptr);
  EXPECT_EQ(KSFindShaderByName(world, "glow", nullptr), nullptr);
  // Its technique went; the effect stays for the technique it still has.
  ASSERT_NE(KSGetEffectRecord(effect), nullptr);
  EXPECT_EQ(KSGetEffectRecord(effect)->ppTechniques[1], nullptr);
  EXPECT_NE(KSGetEffectRecord(effect)->ppTechniques[0], nullptr);
}

TEST_F(ShaderRecordTest, BuiltinEffectsAreNeverSharedAndFailuresLeaveNoShader) {
  KsMaterial* a = KSGetMaterial(Material());
  // Two requests for the same built-in effect give two shaders with different IDs, unlike shaders
  // set by name, which are found again and shared.
  const KsID first = a->SetBuiltinEffect(5, "Bloom");
  const KsID second = a->SetBuiltinEffect(5, "Bloom");
  EXPECT_NE(first, 0u);
  EXPECT_NE(second, 0u);
  EXPECT_NE(first, second);
  EXPECT_EQ(KSGetShader(first)->GetRefCount(), 0);  // dropped by the second call, still listed
  // An unknown kind is refused before the current shader is touched, whereas SetShaderByName with
  // a null name first drops it and then fails. A caller of the latter loses the old shader even on
  // failure.
  EXPECT_EQ(a->SetBuiltinEffect(0, "Bloom"), 0u);
  EXPECT_EQ(a->GetShaderID(), second);  // a kind without a name changes nothing
  EXPECT_EQ(a->SetShaderByName(nullptr, "Bloom"), 0u);
  EXPECT_EQ(a->GetShaderID(), 0u);  // the current shader was dropped first
  EXPECT_EQ(a->SetShaderByName("absent", "Bloom"), 0u);
  record->PixelShader = 0;
  EXPECT_EQ(a->SetBuiltinEffect(6, "Tonemap"), 0u);
  EXPECT_EQ(a->GetShader(), nullptr);
}

TEST_F(ShaderRecordTest, SetShaderAttachesByIDAndReturnsThePrevious) {
  KsMaterial* a = KSGetMaterial(Material());
  KsMaterial* b = KSGetMaterial(Material());
  const KsID id = a->SetShaderByName("glow", "Bright");
  // The result is the shader the material had before, so 0 stands for none. Attaching adds a
  // reference: a and b now hold two.
  EXPECT_EQ(b->SetShader(id), 0u);
  EXPECT_EQ(KSGetShader(id)->GetRefCount(), 2);
  // Passing 0 detaches the shader. It lives on because a still holds it.
  EXPECT_EQ(b->SetShader(0), id);
  EXPECT_EQ(KSGetShader(id)->GetRefCount(), 1);
  EXPECT_EQ(b->GetShader(), nullptr);
}

TEST_F(ShaderRecordTest, ShaderPairsWithoutDeviceObjectsLeaveTheMaterialFixedFunction) {
  KsMaterial* a = KSGetMaterial(Material());
  // The pair compiles but the device makes no shader from it, so the material must end up with
  // none instead of one without device objects.
  a->SetBuiltinShader(2);
  EXPECT_EQ(a->GetShader(), nullptr);
  a->SetBuiltinShader(0);
  a->SetBuiltinShader(9);
  // The same failure by way of a file. The empty ID table at the end shows that the shaders tried
  // on the way were not left registered.
  m_Dir.Write("Shader/pair.qvs", "AsmVertexShader\nAsmVertexShaderBegin\nvs_1_1\nAsmVertexShaderEnd\n");
  a->LoadShader("pair");
  EXPECT_EQ(a->GetShader(), nullptr);
  EXPECT_EQ(g_ShaderIDTable.GetCount(), 0);
}

TEST_F(ShaderRecordTest, TheWorldsShutdownDeletesListedShadersAndEveryEffect) {
  KsMaterial* a = KSGetMaterial(Material());
  a->SetBuiltinEffect(5, "Bloom");
  a->SetBuiltinEffect(6, "GaussX");  // the first stays listed with no reference
  int technique = 0;
  // This effect belongs to no shader in the world's list, since the back end was called directly.
  // Deleting the listed shaders would therefore not free it; the shutdown has to clear the effect
  // records as well.
  ASSERT_GE(KSCreateBuiltinEffect(device, 6, &Names("Loose", "Tonemap"), &technique), 0);
  EXPECT_EQ(world->GetShaderList().GetHead() != nullptr, true);
  KSDeleteWorld(m_World);
  // The world is already deleted, so the fixture must not keep its ID for the tear-down.
  m_World = 0;
  EXPECT_EQ(g_EffectRecordTable.GetCapacity(), 0);
  // Either outcome is accepted: the table still exists but is empty, or it has been freed.
  EXPECT_EQ(g_ShaderIDTable.GetCount() == 0 || !g_ShaderIDTable.HasTable(), true);
}

TEST_F(ShaderRecordTest, TheTextExportNamesTheMaterialsShader) {
  const int material = Material();
  ASSERT_NE(KSGetMaterial(material)->SetShaderByName("glow", "Soft"), 0u);
  const KsID id = scene->CreateObject(0);
  // Six floats for each of three vertices, a position followed by a normal, as KS_LAYOUT_NORMAL
  // needs.
  const float v[3 * 6] = {0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1};
  const WORD triangle[3] = {0, 1, 2};
  KsGetObject(id)->AddMeshElement(KS_LAYOUT_NORMAL, material, 1, 3, 0, nullptr, v, 1, triangle, 1, nullptr, 0, 1);
  KsMeshHandle(id, 0).ExportText("mesh.qv3", nullptr);
  std::ifstream in(m_Dir / "mesh.qv3");
  std::stringstream text;
  text << in.rdbuf();
  // The leading blank and the newline are part of the search, so the words must follow something
  // on their line and end it.
  EXPECT_NE(text.str().find(" ShaderEffect glow Soft\n"), std::string::npos) << text.str();
}

// The shader of a mesh's first element: "name technique effect", or "" without one.
std::string ElementShader(KsID object) {
  const KsGeometry* e = KsGetObject(object) ? KsGetObject(object)->GetGeometryHead() : nullptr;
  const KsMaterial* m = e ? KSGetMaterial(e->Material) : nullptr;
  const KsShader* shader = m ? m->GetShader() : nullptr;
  if (!shader) return "";
  return std::string(shader->GetName()) + " " + shader->GetTechniqueName() + " " + std::to_string(shader->GetEffect());
}

// A binary model keeps its material's effect through a write and a read; the shader deleted
// in between is made again from its description.
TEST_F(ShaderRecordTest, ABinaryModelKeepsItsMaterialsEffectThroughAWriteAndARead) {
  const int material = Material();
  ASSERT_NE(KSGetMaterial(material)->SetShaderByName("glow", "Soft"), 0u);
  const KsID id = scene->CreateObject(0);
  const float v[3 * 6] = {0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1};
  const WORD triangle[3] = {0, 1, 2};
  KsGetObject(id)->AddMeshElement(KS_LAYOUT_NORMAL, material, 1, 3, 0, nullptr, v, 1, triangle, 1, nullptr, 0, 1);
  KsGetObject(id)->WriteQV4(".\\mesh.qv4", nullptr, 0);
  // The object and the test itself both hold the material, so both have to let go before the
  // shader disappears. The check after it makes sure that the reading below cannot just find the
  // old shader.
  scene->DeleteObject(id, 1);
  world->ReleaseMaterial(material);
  ASSERT_EQ(KSFindShaderByName(world, "glow", nullptr), nullptr);

  const KsID read = scene->CreateObject(0);
  ASSERT_EQ(KsGetObject(read)->ReadQV4(".\\mesh.qv4", 0, 1, nullptr, 0), 1);
  EXPECT_EQ(ElementShader(read), "glow Soft 1");
  // The effect is made a second time although its first record still exists: the deleted shader
  // emptied the Soft slot, and a record without the wanted technique is not reused.
  EXPECT_EQ(FakeShaderLog().EffectFiles.size(), 2u);
}

// A text model: "ShaderEffect" attaches an effect, "Shader" the world's shader of that name;
// the export names the effect, and the exported file reads back with it. A name that leaves
// the game folder is not looked up.
TEST_F(ShaderRecordTest, ATextModelKeepsItsMaterialsShaderThroughAReadAndAWrite) {
  const std::string model = "Model v 1\nMaterial 1\nDiffuse 1 1 1 %s\nVertexType Position Normal\nVertex 1 3\n"
                            "0 0 0 0 0 1\n1 0 0 0 0 1\n0 1 0 0 0 1\nPolygon 1\n3 0 0 1 2\nEndModel\n";
  // Puts the shader words at the end of the Diffuse line and reads the model into a new object. It
  // uses EXPECT because ASSERT returns without a value and cannot be used in a lambda that returns
  // one.
  auto read = [&](const std::string& shader) {
    std::string text = model;
    text.replace(text.find("%s"), 2, shader);
    m_Dir.Write("m.qv3", text);
    const KsID id = scene->CreateObject(0);
    EXPECT_EQ(KsGetObject(id)->ReadQV3("m.qv3", 0, 1), 1);
    return id;
  };
  const KsID effect = read("ShaderEffect glow Soft");
  EXPECT_EQ(ElementShader(effect), "glow Soft 1");
  // "Shader" looks up what the world already holds and so depends on the reading before it.
  EXPECT_EQ(ElementShader(read("Shader glow")), "glow Soft 1");  // the world holds "glow" now
  EXPECT_EQ(ElementShader(read("ShaderEffect ..\\glow Soft")), "");

  // Exporting and reading back checks that the writer's words are ones the reader takes.
  KsMeshHandle(effect, 0).ExportText("exported.qv3", nullptr);
  const KsID again = scene->CreateObject(0);
  ASSERT_EQ(KsGetObject(again)->ReadQV3("exported.qv3", 0, 1), 1);
  EXPECT_EQ(ElementShader(again), "glow Soft 1");
}

TEST_F(ShaderRecordTest, AMaterialsConstantCountIsItsShadersBindingCount) {
  const int material = Material();
  // A material without a shader and an index without a material both count as 0 constants, so
  // callers need no check of their own first.
  EXPECT_EQ(KSGetMaterialConstantCount(material), 0);  // no shader
  EXPECT_EQ(KSGetMaterialConstantCount(-1), 0);
  ASSERT_NE(KSGetMaterial(material)->SetShaderByName("glow", "Soft"), 0u);
  // Two is the size of the Constant section in the glow description.
  EXPECT_EQ(KSGetMaterialConstantCount(material), 2);
}

TEST(KsShaderNames, NamesAreCutTo32AndTheTechniqueDefaultsToTheName) {
  KsShader shader;
  EXPECT_EQ(shader.GetSlot(), -1);
  EXPECT_EQ(shader.GetRefCount(), 0);
  // The name has 40 characters and keeps the first 32. With a null technique the name is used for
  // both, and the technique is cut in the same way.
  shader.SetNames("0123456789012345678901234567890123456789", nullptr);
  EXPECT_STREQ(shader.GetName(), "01234567890123456789012345678901");
  EXPECT_STREQ(shader.GetTechniqueName(), "01234567890123456789012345678901");
  shader.SetNames("a", "Technique");
  EXPECT_STREQ(shader.GetTechniqueName(), "Technique");
}

// The registry needs neither a world nor a device, so the small heaps are enough.
class ShaderRegistryTest : public SmallHeapsTest {};

TEST_F(ShaderRegistryTest, The128thShaderGrowsTheRegistryAndUnregisteredShadersHaveNoID) {
  std::vector<std::unique_ptr<KsShader>> shaders;
  for (int i = 0; i < 128; ++i) {
    shaders.emplace_back(std::make_unique<KsShader>());
    ASSERT_NE(KSRegisterShader(shaders.back().get()), 0u);
    // At i = 126 there are 127 shaders and the table still has 128 places. The next one makes it
    // grow by 64 to 192, so it grows when the last place is taken, not one shader later.
    if (i == 126) EXPECT_EQ(g_ShaderIDTable.GetCapacity(), 128);
  }
  EXPECT_EQ(g_ShaderIDTable.GetCapacity(), 192);
  KsShader* last = shaders.back().get();
  // The ID is built from the class and the slot; slots start at 0, so the 128th shader has 127.
  EXPECT_EQ(KSGetShaderID(last), KSMakeID(KSID_SHADER, 127));
  KSUnregisterShader(last);
  EXPECT_EQ(KSGetShaderID(last), 0u);
  // Unregistering leaves the slot number in the shader, so a slot other than -1 does not prove
  // that it is registered. KSGetShaderID gives 0 in that state and is the one to ask.
  EXPECT_EQ(last->GetSlot(), 127);
}

}  // namespace
}  // namespace wq7::test
