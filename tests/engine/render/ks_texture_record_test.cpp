// Texture records of the back end: file loading (scale-down, mip clamp, colour key, alpha
// maps), pixel blocks, pieces, blank textures, device copies (cross images), pixel access,
// refills, saving, the device reset, counts and colour packing, and the 2D image textures.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "engine/core/ks_stage_texture.h"
#include "engine/render/ks_device.h"
#include "engine/render/ks_present.h"
#include "engine/render/ks_texture_formats.h"
#include "tests/engine/render/texture_fixture.h"

namespace wq7::test {
namespace {

// Packed as A8R8G8B8 with alpha in the top byte, so all four are fully opaque; a texel whose top
// byte reads 0 later was made transparent by the code under test.
constexpr DWORD kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

// The tests look at a texture from two sides: the master in system memory, read by Master, and the
// device copy, which for a loaded file appears when KSRealizeDeviceTexture is called. Results are
// indices into the record table, and -1 means that no texture was made.
class TextureRecordTest : public TextureTest {
 protected:
  // Loads a file through a fresh description.
  int Load(const char* path, KsStageTexture* desc, const char* alphaPath = nullptr) {
    // The description is input and output at once: the type, mip count and colour key go in, while
    // size, clamped mip count and alpha flag come back. A test that loads twice therefore starts
    // the second load with a new description.
    return KSLoadTextureFile(m_nDevice, desc, path, alphaPath, 0);
  }
  KSTextureRecord* Record(int index) { return KSGetTextureRecord(index); }
  // The master's top level.
  std::vector<DWORD> Master(int index) { return ReadTexture(m_pRecord->pDevice, Record(index)->pSystemTexture); }
};

// Level n divides both sides by 2 to the power n, so 256 x 128 becomes 128 x 64 at level 1 and 64
// x 32 at level 2. One unsuitable side is enough to keep both: 256 x 16 stays whole because 16 is
// below 32, and 300 x 200 because neither side is a power of two.
TEST_F(TextureRecordTest, ScaleDownHalvesOrQuartersOnlyPowerOfTwoSidesOfAtLeast32) {
  struct Case {
    int level, width, height, wantWidth, wantHeight;
  } cases[] = {{1, 256, 128, 128, 64}, {1, 300, 200, 300, 200}, {1, 16, 16, 16, 16},
               {2, 256, 128, 64, 32},  {0, 256, 128, 256, 128}, {1, 256, 16, 256, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.level << ": " << c.width << "x" << c.height);
    WriteFile("a.tga", TgaImage(c.width, c.height, kRed));
    // The level is a global setting read while loading, so it has to be set before Load and does
    // not touch textures that already exist.
    KSSetTextureAutoScale(c.level);
    KsStageTexture desc{};
    const int index = Load("a.tga", &desc);
    ASSERT_GE(index, 0);
    EXPECT_EQ(desc.Width, c.wantWidth);
    EXPECT_EQ(desc.Height, c.wantHeight);
    EXPECT_EQ(Record(index)->Width, c.wantWidth);
    // The texel count comes from the real surface, 128 * 64 = 8192 in the first case, so a record
    // that merely reports the smaller size would not pass.
    EXPECT_EQ(Master(index).size(), static_cast<size_t>(c.wantWidth) * c.wantHeight);
    KSReleaseTexture(m_nDevice, index);
  }
}

TEST_F(TextureRecordTest, CubeFileKeepsItsSizeAndBecomesADeviceCube) {
  WriteFile("env.tga", TgaImage(64, 64, kBlue));
  // A plain 64 x 64 texture would be halved to 32 x 32 at this level; staying at 64 shows that the
  // cube type is exempt from scaling.
  KSSetTextureAutoScale(1);
  KsStageTexture desc{};
  desc.Type = KS_TEXTURE_CUBE;
  const int index = Load("env.tga", &desc);
  ASSERT_GE(index, 0);
  EXPECT_EQ(desc.Width, 64);
  KSTextureRecord* t = Record(index);
  EXPECT_EQ(t->pSystemTexture->GetType(), D3DRTYPE_CUBETEXTURE);
  ASSERT_EQ(KSRealizeDeviceTexture(m_pRecord, t), 1);
  // Reading face 3 instead of face 0 shows that the picture is not confined to the first face of
  // the cube.
  EXPECT_EQ(ReadTexture(m_pRecord->pDevice, t->pDeviceTexture, 3)[0], kBlue);
}

TEST_F(TextureRecordTest, MipLevelsAreClampedToZeroThroughEight) {
  WriteFile("a.tga", TgaImage(512, 4, kRed));
  // Each pair is the requested count and the count that is kept. Asking for -1 is raised to 0,
  // which then means the full chain, so the smallest request yields more levels (10) than the
  // upper clamp of 8 allows.
  for (auto [asked, kept] : {std::pair{12, 8}, {-1, 0}, {3, 3}}) {
    KsStageTexture desc{};
    desc.MipLevels = asked;
    const int index = Load("a.tga", &desc);
    ASSERT_GE(index, 0);
    EXPECT_EQ(desc.MipLevels, kept);
    EXPECT_EQ(Record(index)->MipLevels, kept);
    // 0 asks for the full chain: 512 x 4 has ten levels.
    EXPECT_EQ(Record(index)->pSystemTexture->GetLevelCount(), kept == 0 ? 10u : static_cast<DWORD>(kept));
  }
}

TEST_F(TextureRecordTest, ColourKeyMakesKeyTexelsTransparentAndSetsAlpha) {
  // The first argument switches the key on. The key carries alpha 255, so it matches opaque
  // magenta texels, and 0 is the value with which D3DX does no colour keying.
  EXPECT_EQ(KSMakeColorKey(1, 255, 0, 255), 0xFFFF00FFu);
  EXPECT_EQ(KSMakeColorKey(0, 255, 0, 255), 0u);
  WriteFile("k.tga", TgaImage(2, 1, {0xFFFF00FF, kGreen}));
  KSSetDeviceTrueColorTextures(1);
  KsStageTexture desc{};
  desc.ColorKeyed = 1;
  // The middle component stays 0 from the initialisation, so the key is 255, 0, 255 and matches
  // the first texel of the file.
  desc.ColorKey[0] = 255;
  desc.ColorKey[2] = 255;
  const int index = Load("k.tga", &desc);
  ASSERT_GE(index, 0);
  EXPECT_EQ(Record(index)->Format, D3DFMT_A8R8G8B8);
  EXPECT_EQ(desc.Alpha, 1);
  const std::vector<DWORD> px = Master(index);
  // The test fixes just the alpha of the keyed texel and leaves its remaining colour open, while
  // the green neighbour must come through unchanged in all four channels.
  EXPECT_EQ(px[0] >> 24, 0u);
  EXPECT_EQ(px[1], kGreen);
}

TEST_F(TextureRecordTest, FormatChoiceFollowsTheTrueColourSwitch) {
  WriteFile("o.dds", DdsImage(4, 4, kBlue));
  KsStageTexture desc{};
  int index = Load("o.dds", &desc);
  ASSERT_GE(index, 0);
  // Off: the device's alpha format, since an A8R8G8B8 file counts as alpha.
  EXPECT_EQ(desc.Alpha, 1);
  EXPECT_EQ(Record(index)->Format, m_pRecord->pCurrentAlpha->Format);
  // The switch is global and consulted at load time, so the same file gets another format on the
  // second load. The second description is new because the first one already carries the results
  // of its load.
  KSSetDeviceTrueColorTextures(1);
  KsStageTexture opaque{};
  index = Load("o.dds", &opaque);
  EXPECT_EQ(Record(index)->Format, D3DFMT_A8R8G8B8);  // the file's own format
}

// Three different failures share the result -1: a file that does not exist, a file that cannot be
// decoded, and a device number without a device record.
TEST_F(TextureRecordTest, MissingFileOrDeviceGivesMinusOneAndRegistersNothing) {
  KsStageTexture desc{};
  EXPECT_EQ(Load("none.tga", &desc), -1);
  WriteFile("bad.tga", "not an image");
  EXPECT_EQ(Load("bad.tga", &desc), -1);
  EXPECT_EQ(KSLoadTextureFile(7, &desc, "bad.tga", nullptr, 0), -1);
  // A failed load must not leave a half-filled record behind; with 0 as the second argument the
  // count covers records without a device copy too.
  EXPECT_EQ(KSCountDeviceTextures(m_nDevice, 0), 0);
}

// The map's green channel replaces the alpha of the texel at the same position, and the map is not
// stretched to the size of the texture. Texels outside the map keep the alpha they had.
TEST_F(TextureRecordTest, AlphaMapGreenBecomesAlphaOnlyInsideItsOwnSize) {
  WriteFile("t.tga", TgaImage(4, 4, kRed));
  // A 2 x 2 map, green 0: the four texels it covers become transparent; a smaller map is
  // never read past its rows.
  WriteFile("m.tga", TgaImage(2, 2, 0xFF000000));
  KsStageTexture desc{};
  const int index = Load("t.tga", &desc, "m.tga");
  ASSERT_GE(index, 0);
  EXPECT_EQ(desc.Alpha, 1);
  const std::vector<DWORD> px = Master(index);
  // With the 2 x 2 map, texel (1,1) reads alpha 0 and texel (2,1) still reads 255.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(px[y * 4 + x] >> 24, x < 2 && y < 2 ? 0u : 255u) << x << "," << y;

  // A map as large as the texture reaches all sixteen texels, including the last row and column.
  WriteFile("full.tga", TgaImage(4, 4, 0xFF000000));
  KsStageTexture whole{};
  const int other = Load("t.tga", &whole, "full.tga");
  for (DWORD c : Master(other)) EXPECT_EQ(c >> 24, 0u);
  KsStageTexture none{};
  EXPECT_GE(Load("t.tga", &none, "absent.bmp"), 0);  // a missing map is no failure
}

TEST_F(TextureRecordTest, PixelBlockBecomesABottomUpTgaImage) {
  int size = 0;
  const BYTE block[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  // The image is the 18-byte header followed by 2 * 2 * 3 = 12 bytes of pixels, which makes 30.
  // The pixel bytes are copied in the order given, without turning rows or swapping channels.
  BYTE* image = KSMakeTgaImage(2, 2, 3, block, &size);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(size, 30);
  const BYTE header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0};
  EXPECT_EQ(std::memcmp(image, header, 18), 0);
  EXPECT_EQ(std::memcmp(image + 18, block, 12), 0);
  // The caller owns the returned image and has to give it back through KSMemFreeBuffer.
  KSMemFreeBuffer(image);

  // B, G, R bytes: first row red, green; second row blue, white.
  const BYTE pixels[12] = {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255};
  const int index = KSLoadTexturePixels(m_nDevice, 2, 2, pixels, D3DFMT_A8R8G8B8, 0, 1, 0, 0, 0, 0, 0);
  ASSERT_GE(index, 0);
  // The first row of the block is the bottom row of the picture, so the master, read from the top,
  // starts with blue and white and ends with red and green.
  EXPECT_EQ(Master(index), (std::vector<DWORD>{kBlue, kWhite, kRed, kGreen}));
  // The source has three bytes a pixel, so the alpha flag stays 0 although the requested format
  // has an alpha channel.
  EXPECT_EQ(Record(index)->Alpha, 0);
}

TEST_F(TextureRecordTest, BlankDxtTexturesNeedPowerOfTwoSides) {
  // Kind 3 must be usable on this device first; otherwise the -1 for 100 x 100 could come from the
  // format and would prove nothing about the sides.
  ASSERT_EQ(KSCheckRenderTargetFormat(m_nDevice, 3), 1);
  EXPECT_EQ(KSCreateBlankTexture(m_nDevice, 100, 100, 3, 0, 0, 0, 0), -1);
  // The sides need not be equal: 128 x 64 passes because both are powers of two.
  const int index = KSCreateBlankTexture(m_nDevice, 128, 64, 3, 0, 0, 0, 0);
  ASSERT_GE(index, 0);
  EXPECT_EQ(Record(index)->Format, D3DFMT_DXT1);
  EXPECT_EQ(Record(index)->TargetClass, KS_TARGET_NONE);
  // The default pair is current again afterwards.
  EXPECT_EQ(m_pRecord->pCurrentOpaque, m_pRecord->pDefaultOpaque);
}

// A depth surface needs a render target, a depth request and a texture that is not a cube. The
// stencil switch then picks D24S8 over D16. The last case asks for depth without a target, and the
// request is ignored.
TEST_F(TextureRecordTest, RenderTargetsGetTargetClassesAndDepthSurfaces) {
  struct Case {
    int kind, renderTarget, depth, stencil, wantClass;
    D3DFORMAT wantDepth;
  } cases[] = {{0, 1, 1, 0, KS_TARGET_WITH_DEPTH, D3DFMT_D16},
               {0, 1, 1, 1, KS_TARGET_WITH_DEPTH, D3DFMT_D24S8},
               {0, 1, 0, 0, KS_TARGET_PLAIN, D3DFMT_UNKNOWN},
               {2, 1, 1, 0, KS_TARGET_CUBE, D3DFMT_UNKNOWN},
               {0, 0, 1, 0, KS_TARGET_NONE, D3DFMT_UNKNOWN}};
  for (const Case& c : cases) {
    // The stencil switch is global and would carry over from the case before, so it is set each
    // time, ahead of the creation that reads it.
    KSSetDeviceStencilDepth(c.stencil);
    const int index = KSCreateBlankTexture(m_nDevice, 64, 64, 1, 1, c.kind, c.renderTarget, c.depth);
    ASSERT_GE(index, 0);
    const KSTextureRecord* t = Record(index);
    EXPECT_EQ(t->TargetClass, c.wantClass);
    // Render targets have no master in system memory, since their pixels come from drawing; the
    // one case without a target must have a master.
    EXPECT_EQ(t->pSystemTexture == nullptr, c.renderTarget == 1);
    if (c.wantDepth == D3DFMT_UNKNOWN) {
      EXPECT_EQ(t->pDepthSurface, nullptr);
    } else {
      ASSERT_NE(t->pDepthSurface, nullptr);
      D3DSURFACE_DESC desc{};
      t->pDepthSurface->GetDesc(&desc);
      EXPECT_EQ(desc.Format, c.wantDepth);
    }
  }
}

TEST_F(TextureRecordTest, PieceIsClampedToTheSourceAndKeepsItsSize) {
  WriteFile("s.tga", TgaImage(4, 2, {kRed, kRed, kGreen, kBlue, kRed, kRed, kGreen, kBlue}));
  KsStageTexture source{};
  // The piece finds its source through DeviceIndex in the description, so the index has to be
  // stored there before the call.
  source.DeviceIndex = Load("s.tga", &source);
  ASSERT_GE(source.DeviceIndex, 0);
  // The rectangle starts at column 2 and asks for 4 columns, but the source has just columns 2 and
  // 3 left. Those two are copied, and the piece is still 4 x 2, with green and blue at the start
  // of its first row.
  const int index = KSCreateSubTexture(m_nDevice, &source, 2, 0, 4, 2);
  ASSERT_GE(index, 0);
  EXPECT_EQ(Record(index)->Width, 4);
  const std::vector<DWORD> px = Master(index);
  ASSERT_EQ(px.size(), 8u);
  EXPECT_EQ(px[0], kGreen);
  EXPECT_EQ(px[1], kBlue);
  KsStageTexture missing{};
  // No record exists under this index, so there is nothing to copy from and no piece is
  // registered.
  missing.DeviceIndex = 99;
  EXPECT_EQ(KSCreateSubTexture(m_nDevice, &missing, 0, 0, 1, 1), -1);
}

TEST_F(TextureRecordTest, CrossImageBecomesACubeWithMinusZTurned) {
  // 768 x 512: columns of 256, face colours by cell; the -Z cell (column 2, row 0) has a
  // marker in its top-left corner.
  const DWORD cells[2][3] = {{0xFF000010, 0xFF000020, 0xFF000030}, {0xFF000040, 0xFF000050, 0xFF000060}};
  WriteFile("sky.tga", RleTgaImage(768, 512, [&](int x, int y) {
              // The marker fills 8 x 8 texels in the corner of one cell. Without it a turned face
              // would look the same as an unturned one, as every cell has a single colour.
              if (x >= 512 && x < 520 && y < 8) return kWhite;
              return cells[y / 256][x / 256];
            }));
  KsStageTexture desc{};
  desc.Type = KS_TEXTURE_CUBE_CROSS;
  const int index = Load("sky.tga", &desc);
  ASSERT_GE(index, 0);
  KSTextureRecord* t = Record(index);
  // The device copy is the object examined below as a cube, and it must be made explicitly here
  // because nothing is drawn in this test.
  ASSERT_EQ(KSRealizeDeviceTexture(m_pRecord, t), 1);
  ASSERT_EQ(t->pDeviceTexture->GetType(), D3DRTYPE_CUBETEXTURE);
  D3DSURFACE_DESC desc0{};
  static_cast<IDirect3DCubeTexture9*>(t->pDeviceTexture)->GetLevelDesc(0, &desc0);
  // The face size follows from the layout: 768 / 3 columns and 512 / 2 rows both give 256.
  EXPECT_EQ(desc0.Width, 256u);
  // In the Direct3D face order +X, -X, +Y, -Y, +Z, -Z. For example +X comes from row 1, column 2,
  // and -Z from row 0, column 2.
  const DWORD expected[6] = {cells[1][2], cells[1][0], cells[0][1], cells[0][0], cells[1][1], cells[0][2]};
  for (int face = 0; face < 6; ++face) {
    SCOPED_TRACE(face);
    const std::vector<DWORD> px = ReadTexture(m_pRecord->pDevice, t->pDeviceTexture, face);
    ASSERT_EQ(px.size(), 256u * 256u);
    // The middle texel lies far from the marker, so this check also holds for the face that
    // carries it.
    EXPECT_EQ(px[128 * 256 + 128], expected[face]);
    if (face == 5) {
      EXPECT_EQ(px[0], expected[5]);
      // A half turn moves (x, y) to (255 - x, 255 - y), so the corner (0,0) ends up at (255,255),
      // and the old corner shows the plain cell colour.
      EXPECT_EQ(px[255 * 256 + 255], kWhite);  // the marker moved to the bottom right
    }
  }
}

TEST_F(TextureRecordTest, DeviceCopiesAreMadeOnUseDroppedByResetAndMadeAgain) {
  WriteFile("a.tga", TgaImage(8, 8, kGreen));
  KsStageTexture desc{};
  const int index = Load("a.tga", &desc);
  const int target = KSCreateBlankTexture(m_nDevice, 16, 16, 1, 0, 0, 1, 1);
  KSTextureRecord* t = Record(index);
  EXPECT_EQ(KSCountDeviceTextures(m_nDevice, 0), 2);
  EXPECT_EQ(KSCountDeviceTextures(m_nDevice, 1), 1);  // only the render target so far
  // An unknown device number gives -1, which keeps it apart from a device with no textures, whose
  // count is 0.
  EXPECT_EQ(KSCountDeviceTextures(5, 0), -1);
  ASSERT_EQ(KSRealizeDeviceTexture(m_pRecord, t), 1);
  EXPECT_EQ(ReadTexture(m_pRecord->pDevice, t->pDeviceTexture)[0], kGreen);
  EXPECT_EQ(KSCountDeviceTextures(m_nDevice, 1), 2);
  EXPECT_EQ(m_pWorld->Query(7), 2);

  // Nothing is drawn here, so the flag is set by hand to see that the reset clears it together
  // with the device copy.
  t->Used = 1;
  // Direct3D 9 refuses a reset while default-pool resources are alive, so the copies and the depth
  // surface must go first. The master lives in system memory and survives, which is what lets the
  // file texture return with its pixels.
  KSResetDevice(m_pRecord, 1);
  EXPECT_EQ(t->pDeviceTexture, nullptr);
  EXPECT_EQ(t->Used, 0);
  EXPECT_NE(t->pSystemTexture, nullptr);
  EXPECT_EQ(Record(target)->pDeviceTexture, nullptr);
  EXPECT_EQ(Record(target)->pDepthSurface, nullptr);
  // The master still gives its pixels (GL held them while the device copy lived).
  EXPECT_EQ(Master(index), std::vector<DWORD>(64, kGreen));

  ASSERT_EQ(KSRealizeDeviceTexture(m_pRecord, t), 1);
  EXPECT_EQ(ReadTexture(m_pRecord->pDevice, t->pDeviceTexture), std::vector<DWORD>(64, kGreen));
  // Realizing a render target brings back the texture and its depth surface together. It has no
  // master, so its former picture is not restored.
  ASSERT_EQ(KSRealizeDeviceTexture(m_pRecord, Record(target)), 1);
  EXPECT_NE(Record(target)->pDepthSurface, nullptr);
  // The result is 1 when a copy was really dropped. It is 0 for a render target, which could not
  // be rebuilt from a master, and for a texture whose copy is already gone.
  EXPECT_EQ(KSDropDeviceTexture(target), 0);  // a render target is not dropped
  EXPECT_EQ(KSDropDeviceTexture(index), 1);
  EXPECT_EQ(KSDropDeviceTexture(index), 0);
}

TEST_F(TextureRecordTest, LossAndResetLeakNoDeviceObject) {
  // Taken before any texture exists, so the final comparison covers everything created, dropped
  // and recreated by the three kinds of record.
  const LONG before = D3D9LiveObjectCount();
  WriteFile("a.tga", TgaImage(8, 8, kGreen));
  KsStageTexture desc{};
  const int file = Load("a.tga", &desc);
  const int target = KSCreateBlankTexture(m_nDevice, 16, 16, 1, 1, 0, 1, 1);
  const int cube = KSCreateBlankTexture(m_nDevice, 8, 8, 1, 0, 2, 0, 0);
  for (int index : {file, target, cube}) ASSERT_EQ(KSRealizeDeviceTexture(m_pRecord, Record(index)), 1);
  // The target is deliberately still locked when the reset comes; a surface held for that lock
  // would show up as a surplus in the final count.
  KSLockTexture(target, nullptr);
  KSResetDevice(m_pRecord, 1);
  for (int index : {file, target, cube}) ASSERT_EQ(KSRealizeDeviceTexture(m_pRecord, Record(index)), 1);
  // A draw with the texture bound.
  m_pRecord->pDevice->SetTexture(0, Record(file)->pDeviceTexture);
  // A bound texture is referenced by the device, so without this unbinding the file's texture
  // would outlive its record and the count would be too high.
  m_pRecord->pDevice->SetTexture(0, nullptr);
  for (int index : {file, target, cube}) KSReleaseTexture(m_nDevice, index);
  EXPECT_EQ(D3D9LiveObjectCount(), before);
}

TEST_F(TextureRecordTest, LockTwiceGivesTheSameBitsAndUnlockUploads) {
  WriteFile("a.tga", TgaImage(4, 4, kRed));
  KsStageTexture desc{};
  const int index = Load("a.tga", &desc);
  KSTextureRecord* t = Record(index);
  // The device copy is made before the lock, so that the unlock has something to update.
  ASSERT_EQ(KSRealizeDeviceTexture(m_pRecord, t), 1);
  int pitch = 0;
  auto* bits = static_cast<DWORD*>(KSLockTexture(index, &pitch));
  ASSERT_NE(bits, nullptr);
  // Four texels of 4 bytes make a row of 16 bytes.
  EXPECT_EQ(pitch, 16);
  int second = -1;
  // Locks are not counted: the second call hands out the same pointer, and the single unlock below
  // ends both.
  EXPECT_EQ(KSLockTexture(index, &second), bits);
  EXPECT_EQ(second, -1);  // not written by the second lock
  bits[0] = kBlue;
  KSUnlockTexture(index);
  EXPECT_EQ(t->pLockedSurface, nullptr);
  EXPECT_EQ(t->LockPitch, 0);
  // The copy is read without being realized again, so the new texel can have reached it just
  // through the unlock.
  EXPECT_EQ(ReadTexture(m_pRecord->pDevice, t->pDeviceTexture)[0], kBlue);
}

TEST_F(TextureRecordTest, RenderTargetIsReadBackAndWrittenBackThroughSystemMemory) {
  const int index = KSCreateBlankTexture(m_nDevice, 4, 4, 1, 1, 0, 1, 0);
  KSTextureRecord* t = Record(index);
  auto* bits = static_cast<DWORD*>(KSLockTexture(index, nullptr));
  ASSERT_NE(bits, nullptr);
  // Index 5 is column 1 of row 1, given rows of four tightly packed texels; the same index is used
  // when the target is read back.
  bits[5] = kRed;
  KSUnlockTexture(index);
  EXPECT_EQ(ReadTexture(m_pRecord->pDevice, t->pDeviceTexture)[5], kRed);
  const int cube = KSCreateBlankTexture(m_nDevice, 4, 4, 1, 0, 2, 0, 0);
  // The lock hands out one flat image, and a cube texture gets null instead of one of its faces.
  EXPECT_EQ(KSLockTexture(cube, nullptr), nullptr);
}

// A D3DX fill callback returns red, green, blue and alpha from 0 to 1, so this is opaque blue. It
// ignores the coordinates, and all texels become equal.
void FillBlue(D3DXVECTOR4* out, const D3DXVECTOR2*, const D3DXVECTOR2*, void*) { *out = {0, 0, 1, 1}; }

TEST_F(TextureRecordTest, RefillRewritesTheMasterAndDropsTheDeviceCopy) {
  WriteFile("a.tga", TgaImage(4, 4, kRed));
  KsStageTexture desc{};
  const int index = Load("a.tga", &desc);
  KSTextureRecord* t = Record(index);
  KSRealizeDeviceTexture(m_pRecord, t);
  t->Used = 1;
  // The fill changes the master alone. An existing device copy would keep showing the old red, so
  // it is dropped and the next realize uploads the new pixels.
  KSFillTexture(index, FillBlue);
  EXPECT_EQ(t->pDeviceTexture, nullptr);
  EXPECT_EQ(t->Used, 0);
  KSRealizeDeviceTexture(m_pRecord, t);
  EXPECT_EQ(ReadTexture(m_pRecord->pDevice, t->pDeviceTexture)[0], kBlue);
}

TEST_F(TextureRecordTest, SavingWritesTheFormatOfTheCodeAndNothingForOtherCodes) {
  WriteFile("a.tga", TgaImage(4, 4, kRed));
  KsStageTexture desc{};
  const int index = Load("a.tga", &desc);
  // The index is the save code and the text is how such a file begins. A null entry means that for
  // this code just the existence of the file is checked.
  const char* magic[] = {"BM", "\xFF\xD8", nullptr, "\x89PNG", "DDS ", "#?"};
  for (int code = 0; code <= 6; ++code) {
    SCOPED_TRACE(code);
    // The name has no extension, so the format can be chosen by the code alone.
    const std::string name = "out" + std::to_string(code);
    KSSaveTexture(index, name.c_str(), code, 0);
    const bool written = std::filesystem::exists(m_Dir / name);
    EXPECT_EQ(written, code <= 5);
    // Testing the code first also keeps index 6 from reading past the six entries of the table.
    if (code <= 5 && magic[code]) {
      EXPECT_EQ(m_Dir.Read(name).rfind(magic[code], 0), 0u);
    }
  }
  const int target = KSCreateBlankTexture(m_nDevice, 4, 4, 1, 0, 0, 1, 0);
  KSSaveTexture(target, "rt.png", 3, 0);  // no master
  EXPECT_FALSE(std::filesystem::exists(m_Dir / "rt.png"));
  // The last argument selects the device texture as the source instead of the master, which is the
  // one way to save a render target.
  KSSaveTexture(target, "rt.png", 3, 1);
  EXPECT_TRUE(std::filesystem::exists(m_Dir / "rt.png"));
}

TEST_F(TextureRecordTest, SpareDeviceCopiesGoWhenNotDrawn) {
  WriteFile("a.tga", TgaImage(4, 4, kRed));
  KsStageTexture a{}, b{};
  KSTextureRecord* drawn = Record(Load("a.tga", &a));
  // Loading the same file twice gives two separate records, so one can count as drawn and the
  // other as spare.
  KSTextureRecord* spare = Record(Load("a.tga", &b));
  KSRealizeDeviceTexture(m_pRecord, drawn);
  KSRealizeDeviceTexture(m_pRecord, spare);
  drawn->Used = 1;
  // The result is the number of copies released. The flag of the drawn texture is left set, so a
  // second call spares it again and finds nothing to release.
  EXPECT_EQ(KSReleaseSpareTextures(), 1);
  EXPECT_NE(drawn->pDeviceTexture, nullptr);
  EXPECT_EQ(spare->pDeviceTexture, nullptr);
  EXPECT_EQ(KSReleaseSpareTextures(), 0);
}

TEST_F(TextureRecordTest, ColourPackingFollowsTheLayoutAndDepth) {
  KSSetTextureChannelLayout(D3DFMT_A8R8G8B8);
  // Red goes to bits 16 to 23, green to 8 to 15 and blue to 0 to 7, giving 0x00123456 with an
  // empty alpha byte; the alpha variant puts 0x80 on top.
  EXPECT_EQ(KSPackColor(m_pRecord, 0x12, 0x34, 0x56), 0x00123456u);
  EXPECT_EQ(KSPackColorAlpha(m_pRecord, 0x12, 0x34, 0x56, 0x80), 0x80123456u);
  KSSetTextureChannelLayout(D3DFMT_R5G6B5);
  m_pRecord->ColorDepth = 16;
  // The channels shrink to 5, 6 and 5 bits: 31 << 11, 63 << 5 and 31 together give 0xFFFF.
  EXPECT_EQ(KSPackColor(m_pRecord, 255, 255, 255), 0xFFFFu);
  EXPECT_EQ(KSGetMaxRenderTargets(), g_nMaxRenderTargets);
}

TEST_F(TextureRecordTest, FormatOfAKindComesFromTheTablePairs) {
  EXPECT_EQ(KSGetTextureFormatOfKind(m_pRecord, 1, 1), D3DFMT_A8R8G8B8);
  EXPECT_EQ(KSGetTextureFormatOfKind(m_pRecord, 1, 0), D3DFMT_X8R8G8B8);
  EXPECT_EQ(KSGetTextureFormatOfKind(m_pRecord, 3, 0), D3DFMT_DXT1);
  // Kinds outside the table give D3DFMT_UNKNOWN rather than a neighbouring pair, and callers such
  // as the image textures below rely on that to choose a fallback.
  for (int kind : {0, 10, -1}) EXPECT_EQ(KSGetTextureFormatOfKind(m_pRecord, kind, 1), D3DFMT_UNKNOWN);
}

TEST_F(TextureRecordTest, ImageTexturesFromPixelsAndFiles) {
  // Kind 10 finds no pair: A8R8G8B8 with the alpha flag, R8G8B8 (3 bytes a pixel) without.
  const BYTE bgr[6] = {255, 0, 0, 0, 0, 255};
  int index = KSCreateTextureFromPixels(m_pRecord, 2, 1, bgr, 10, 0, 0, 0, 0, 0, 0);
  ASSERT_GE(index, 0);
  EXPECT_EQ(Record(index)->Format, D3DFMT_R8G8B8);
  // The format stores no alpha, so the texels read back as opaque.
  EXPECT_EQ(Master(index), (std::vector<DWORD>{kBlue, kRed}));
  // Null pixels are allowed and give a texture without initial content. It has its device texture
  // from the start and needs no realize call.
  index = KSCreateTextureFromPixels(m_pRecord, 2, 1, nullptr, 10, 1, 1, 0, 0, 0, 0);
  ASSERT_GE(index, 0);
  EXPECT_EQ(Record(index)->Format, D3DFMT_A8R8G8B8);
  EXPECT_EQ(Record(index)->pSystemTexture, nullptr);  // managed: no master
  EXPECT_NE(Record(index)->pDeviceTexture, nullptr);

  WriteFile("img.dds", DdsImage(4, 2, kGreen));
  int width = 0, height = 0, alpha = -1;
  index = KSCreateTextureFromImageFile(m_pRecord, "img.dds", 0, 0, 0, 0, 0, &width, &height, &alpha);
  ASSERT_GE(index, 0);
  EXPECT_EQ(width, 4);
  EXPECT_EQ(height, 2);
  EXPECT_EQ(alpha, 1);
  EXPECT_EQ(KSCreateTextureFromImageFile(m_pRecord, "none.dds", 0, 0, 0, 0, 0, &width, &height, &alpha), -1);
  // A failed load overwrites the outputs too: the width was 4 from the load before.
  EXPECT_EQ(width, 0);
}

TEST_F(TextureRecordTest, ReleasingTheLastRecordFreesTheTable) {
  const int a = KSCreateBlankTexture(m_nDevice, 4, 4, 1, 0, 0, 0, 0);
  const int b = KSCreateBlankTexture(m_nDevice, 4, 4, 1, 0, 0, 0, 0);
  KSReleaseTexture(m_nDevice, a);
  // Slot a is free while b still holds the table alive, so the new texture takes over the old
  // index. An index kept after its release can therefore come to mean another texture.
  EXPECT_EQ(KSCreateBlankTexture(m_nDevice, 4, 4, 1, 0, 0, 0, 0), a);  // the free slot is reused
  KSReleaseTexture(m_nDevice, a);
  KSReleaseTexture(m_nDevice, b);
  EXPECT_EQ(g_TextureRecordTable.GetCapacity(), 0);
  // The table itself is already gone here, so the release must cope with having no slots at all.
  KSReleaseTexture(m_nDevice, b);  // nothing for an empty slot
}

}  // namespace
}  // namespace wq7::test
