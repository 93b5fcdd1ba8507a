// Effect files on a running headless world, where textures and materials are made for real:
// what the block's texture lines give a billboard, the frame files a particle emitter loads in
// each dialect, and a model file found by "Source" with its textures beside it, then given the
// block's texture in a new material by the extended reader only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ks_geometry_handle.h"
#include "engine/core/ks_material.h"
#include "engine/effects/ks_fx_billboard.h"
#include "engine/effects/ks_fx_ext.h"
#include "engine/effects/ks_fx_model.h"
#include "engine/effects/ks_fx_particles.h"
#include "tests/engine/render/texture_fixture.h"

namespace wq7::test {
namespace {

class FXFileRenderTest : public TextureTest {
 protected:
  void SetUp() override {
    TextureTest::SetUp();
    scene = m_pWorld->CreateScene(8);
  }

  // The texture names of every frame of the first material of an engine object.
  static std::vector<std::string> FirstMaterialFrames(KsID object) {
    KsObjectHandle handle;
    handle.SetID(object);
    int materials[64];
    std::vector<std::string> out;
    if (handle.GetMaterials(materials) == 0) return out;
    const KsMaterial* material = KSGetMaterial(materials[0]);
    for (int f = 0; material && f < material->GetFrameCount(); ++f)
      if (const KsStageTexture* t = material->GetTexture(f, 0)) out.push_back(t->Name);
    return out;
  }
  static std::vector<std::string> ElementFrames(KsID object) {
    return MaterialFrames(KsGeometryHandle(object, 0).GetMaterial());
  }
  static std::vector<std::string> MaterialFrames(int index) {
    const KsMaterial* material = KSGetMaterial(index);
    std::vector<std::string> out;
    for (int f = 0; material && f < material->GetFrameCount(); ++f)
      if (const KsStageTexture* t = material->GetTexture(f, 0)) out.push_back(t->Name);
    return out;
  }

  KsID scene = 0;
};

TEST_F(FXFileRenderTest, ABillboardWithoutTextureLinesAfterOneWithThemHasNoTexture) {
  WriteFile("Tex/glow.tga", TgaImage(4, 4, 0xFFFF0000));
  WriteFile("fx.cfx", "BeginObject 1 Billboard\nTexture glow\nEndObject\nBeginObject 2 Billboard\nEndObject\n");
  KsFX fx(scene);
  ASSERT_EQ(fx.Load("fx"), 1);
  EXPECT_EQ(FirstMaterialFrames(fx.GetObject(0)->GetObjectID()), (std::vector<std::string>{"glow"}));
  EXPECT_TRUE(FirstMaterialFrames(fx.GetObject(1)->GetObjectID()).empty());
}

TEST_F(FXFileRenderTest, ParticleFrameFilesHaveFourDigitsInTheExtendedDialectOnly) {
  for (const char* name : {"spark00", "spark01", "spark02", "spark0000", "spark0001", "spark0002"})
    WriteFile(std::string("Tex/") + name + ".tga", TgaImage(4, 4, 0xFFFFFFFF));
  WriteFile("fx.cfx", "BeginObject 1 Particles\nTextureA2 3 spark\nEndObject\n");
  KsFXExt ext(scene);
  ASSERT_EQ(ext.Load("fx.cfx"), 1);
  KsFX base(scene);
  ASSERT_EQ(base.Load("fx.cfx"), 1);
  // The particles' own material.
  const auto particles = [](const KsFX& fx) {
    KsParticleSystemHandle system;
    system.SetID(static_cast<KsFXParticles*>(fx.GetObject(0))->GetParticleSystem());
    return MaterialFrames(system.GetParticleState(-1));
  };
  EXPECT_EQ(particles(ext), (std::vector<std::string>{"spark0000", "spark0001", "spark0002"}));
  EXPECT_EQ(particles(base), (std::vector<std::string>{"spark00", "spark01", "spark02"}));
}

TEST_F(FXFileRenderTest, AModelSourceFindsItsTexturesBesideItAndTheExtendedTextureLineReplacesTheMaterial) {
  WriteFile("Models/Ring/ring.qv3",
            "Model v 1\nMaterial 1\nDiffuse 1 1 1 Texture wood\nVertexType Position Texture 1 2\nVertex 1 3\n"
            "0 0 0 0 0\n1 0 0 1 0\n0 1 0 0 1\nPolygon 1\n3 0 0 1 2\nEndModel\n");
  WriteFile("Models/Ring/wood.tga", TgaImage(4, 4, 0xFF804020));
  WriteFile("Tex/glow.tga", TgaImage(4, 4, 0xFFFF0000));
  const std::string block = "BeginObject 1 Model\nSource Models/Ring/ring.qv3\nTexture glow\nEndObject\n";
  WriteFile("fx.cfx", "BeginObject 1 Model\nSource Models/Ring/ring.qv3\nEndObject\n" + block);
  KsFXExt ext(scene);
  ASSERT_EQ(ext.Load("fx.cfx"), 1);
  EXPECT_STREQ(m_pWorld->GetTexturePath(), "Tex");
  auto* plain = static_cast<KsFXModel*>(ext.GetObject(0));
  EXPECT_EQ(ElementFrames(plain->GetObjectID()), (std::vector<std::string>{"wood"}));
  EXPECT_STREQ(plain->GetTextureName(), "wood");
  EXPECT_EQ(ElementFrames(ext.GetObject(1)->GetObjectID()), (std::vector<std::string>{"glow"}));

  // The base reader keeps the model file's material once a "Source" was read.
  WriteFile("Tex/wood.tga", TgaImage(4, 4, 0xFF804020));
  WriteFile("base.cfx", block);
  KsFX base(scene);
  base.SetModelPath(".");
  ASSERT_EQ(base.Load("base"), 1);
  EXPECT_EQ(ElementFrames(base.GetObject(0)->GetObjectID()), (std::vector<std::string>{"wood"}));
}

}  // namespace
}  // namespace wq7::test
