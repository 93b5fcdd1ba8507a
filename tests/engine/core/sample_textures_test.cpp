// The sample data set's textures through the material layer: each file format, the small
// variant, the numbered animation frames, the alpha map and the cube cross image.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/core/ks_material.h"
#include "tests/engine/render/texture_fixture.h"
#include "tests/support/sample_data.h"

namespace wq7::test {
namespace {

// Static initialisation runs before any test, so this keeps the starting folder even if a fixture
// changes the working folder later.
const std::filesystem::path kStartFolder = std::filesystem::current_path();

class SampleTextureTest : public TextureTest {
 protected:
  void SetUp() override {
    TextureTest::SetUp();
    CopySampleDataSet(WQ7_SAMPLEDATA_EXE, m_Dir.path());
    // The path is relative, so loading depends on the working folder being the one the samples
    // were copied to.
    m_pWorld->SetPath(KS_PATH_TEXTURE, "Texture");
  }
  KsMaterial* New() {
    return KSGetMaterial(m_pWorld->CreateMaterial(nullptr, nullptr, nullptr, 20.0f, nullptr, 1.0f, 0));
  }
  // Reads the system-memory copy, so no device texture has to be realized first.
  std::vector<DWORD> Master(const KsStageTexture* t) {
    return ReadTexture(m_pRecord->pDevice, KSGetTextureRecord(t->DeviceIndex)->pSystemTexture);
  }
};

TEST_F(SampleTextureTest, EveryFormatAndTheSmallVariantLoad) {
  // With the small setting on, stone loads s_stone at 32 instead of 64, while wood has no small
  // file and falls back to its full size. A name given with an extension is stored without it.
  struct Case {
    int small;
    const char* name;
    const char* wantName;
    int wantWidth;
  } cases[] = {{0, "stone", "stone", 64}, {1, "stone", "s_stone", 32}, {0, "wood", "wood", 64},
               {0, "grass.bmp", "grass", 32}, {1, "wood", "wood", 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KSSetSmallTextures(c.small);
    KsMaterial* m = New();
    ASSERT_GE(m->LoadTexture(0, 0, c.name, 0, 0, 0, 0, 1, 0, 0, nullptr), 0);
    EXPECT_STREQ(m->GetTexture(0, 0)->Name, c.wantName);
    EXPECT_EQ(m->GetTexture(0, 0)->Width, c.wantWidth);
    m_pWorld->ReleaseMaterial(m->GetIndex());
  }
}

TEST_F(SampleTextureTest, NumberedFramesAnimate) {
  KsMaterial* m = New();
  // The digit count matches the %04d in the names below, so frame 2 is water0002.
  m->SetFrameDigits(4);
  m->CreateTextureFrames(4, 1);
  for (int f = 0; f < 4; ++f) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%04d", "water", f);
    ASSERT_GE(m->LoadTexture(f, 0, name, 0, 0, 0, 0, 1, 0, 0, nullptr), 0) << name;
  }
  // Different first pixels show that the frames came from different files and not from one file
  // loaded twice.
  EXPECT_NE(Master(m->GetTexture(0, 0))[0], Master(m->GetTexture(1, 0))[0]);
  EXPECT_EQ(m->NextFrame(5, 2), 1);
  EXPECT_EQ(m->GetCurrentFrame(), m->GetFrame(0));
}

TEST_F(SampleTextureTest, LeafTakesItsAlphaFromTheMap) {
  KsMaterial* m = New();
  ASSERT_GE(m->LoadTexture(0, 0, "leaf", 0, 0, 0, 0, 1, 0, 0, "leaf_a"), 0);
  const std::vector<DWORD> px = Master(m->GetTexture(0, 0));
  ASSERT_EQ(px.size(), 32u * 32u);
  // Row 16, column 16 is index 16 * 32 + 16 = 528, the middle of the leaf. The shift by 24 leaves
  // the alpha byte, opaque here and 0 in the corner.
  EXPECT_EQ(px[16 * 32 + 16] >> 24, 255u);
  EXPECT_EQ(px[0] >> 24, 0u);
}

TEST_F(SampleTextureTest, SkyCrossBecomesACubeMap) {
  KsMaterial* m = New();
  ASSERT_GE(m->LoadTexture(0, 0, "sky", 0, 0, 0, 0, 1, 0, KS_TEXTURE_CUBE_CROSS, nullptr), 0);
  KSTextureRecord* t = KSGetTextureRecord(m->GetTexture(0, 0)->DeviceIndex);
  // The faces are read from the device texture, which has to be realized first.
  ASSERT_EQ(KSRealizeDeviceTexture(m_pRecord, t), 1);
  // The order is Direct3D's: +X, -X, +Y, -Y, +Z, -Z. Each face has its own centre colour, so two
  // swapped faces fail the test.
  const DWORD faces[6] = {0xFFC00000, 0xFF800000, 0xFF80C0FF, 0xFF804000, 0xFF00C000, 0xFF0000C0};
  for (int face = 0; face < 6; ++face) {
    const std::vector<DWORD> px = ReadTexture(m_pRecord->pDevice, t->pDeviceTexture, face);
    ASSERT_EQ(px.size(), 32u * 32u);
    EXPECT_EQ(px[16 * 32 + 16], faces[face]) << face;
  }
  // The centre says little about how a face is turned, so the last pixel of the -Z face, index
  // 1023, is checked too.
  EXPECT_EQ(ReadTexture(m_pRecord->pDevice, t->pDeviceTexture, 5)[31 * 32 + 31], 0xFFFFFFFFu);
  // With WQ7_SAVE_FRAMES=1 the master and the -Z face go to the folder the tests started in.
  const char* save = std::getenv("WQ7_SAVE_FRAMES");
  if (save && save[0] == '1') {
    KSSaveTexture(m->GetTexture(0, 0)->DeviceIndex, (kStartFolder / "sky_master.png").string().c_str(), 3, 0);
    IDirect3DSurface9* face = nullptr;
    static_cast<IDirect3DCubeTexture9*>(t->pDeviceTexture)->GetCubeMapSurface(D3DCUBEMAP_FACE_NEGATIVE_Z, 0, &face);
    D3DXSaveSurfaceToFileA((kStartFolder / "sky_negative_z.png").string().c_str(), D3DXIFF_PNG, face, nullptr,
                           nullptr);
    // GetCubeMapSurface adds a reference to the surface, and without this release the texture
    // could not be freed fully.
    face->Release();
  }
}

}  // namespace
}  // namespace wq7::test
