// 2D images on a running headless world: the image table and its IDs, shared textures and the
// release rule, the loads and their unchanged test, colours and blending, locking, and an
// image drawn between KSBegin2D and KSEnd2D read back as pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/ks_material.h"
#include "engine/render/ks_dx_image.h"
#include "tests/engine/render/texture_fixture.h"

namespace wq7::test {
namespace {

// Opaque green in ARGB order, used as the content of the test pictures so that it stands out from
// the clear colour.
constexpr DWORD kImageGreen = 0xFF00FF00;

class DXImageTest : public TextureTest {
 protected:
  // Images hold vertex buffers and textures of the device, so they go before the base fixture
  // takes down the world.
  void TearDown() override {
    KSResetDXImages();
    TextureTest::TearDown();
  }
  KsDXImage* Image() { return KSGetDXImage(KSCreateDXImage(m_World)); }
  // The quad's four vertices as written into its buffer.
  static std::vector<float> Vertices(KsDXImage* image) {
    // Four vertices of six floats, 96 bytes: position, packed colour, u and v. A failed lock
    // leaves all zeros, and the image must already have its quad.
    std::vector<float> out(24);
    void* bits = nullptr;
    if (SUCCEEDED(image->GetVertexBuffer()->Lock(0, 0, &bits, 0))) {
      std::memcpy(out.data(), bits, 96);
      image->GetVertexBuffer()->Unlock();
    }
    return out;
  }
  // The colour is the fourth of a vertex's six floats, so vertex 2 has it at index 15. Its bits
  // are copied because the value is a DWORD stored among floats.
  static DWORD ColorOf(const std::vector<float>& v, int vertex) {
    DWORD c;
    std::memcpy(&c, &v[static_cast<size_t>(vertex) * 6 + 3], 4);
    return c;
  }
};

TEST_F(DXImageTest, TableHandsOutClass0xFEIdsAndGrowsAtThe512thAppend) {
  const KsID first = KSCreateDXImage(m_World);
  EXPECT_EQ(first, 0xFE000000u);
  EXPECT_EQ(KSGetDXImage(first)->GetWidth(), 320);
  EXPECT_EQ(KSGetDXImage(first)->GetHeight(), 240);
  // With 511 images the table of 512 is one short of full. The next append brings the count to the
  // capacity and grows it by 128 to 640. The new ID holds the class in its top byte and slot 511,
  // 0x1FF, below.
  for (int i = 1; i < 511; ++i) KSCreateDXImage(m_World);
  EXPECT_EQ(KSGetDXImageTableCount(), 511);
  EXPECT_EQ(KSGetDXImageTableCapacity(), 512);
  EXPECT_EQ(KSCreateDXImage(m_World), 0xFE0001FFu);  // slot 511
  EXPECT_EQ(KSGetDXImageTableCapacity(), 640);
  // Zero and an ID that is no world's both give 0 instead of an image.
  EXPECT_EQ(KSCreateDXImage(0), 0u);
  EXPECT_EQ(KSCreateDXImage(0x01000005), 0u);
}

TEST_F(DXImageTest, DeletingTheHighestTrimsTheCountAndTheLastFreesTheTable) {
  std::vector<KsID> ids;
  for (int i = 0; i < 5; ++i) ids.push_back(KSCreateDXImage(m_World));
  // Slot 3 is empty now, but slot 4 above it is in use, so the count stays at 5. Deleting slot 4
  // then trims past both, down to 3.
  KSDeleteDXImage(ids[3]);
  EXPECT_EQ(KSGetDXImageTableCount(), 5);
  KSDeleteDXImage(ids[4]);
  EXPECT_EQ(KSGetDXImageTableCount(), 3);  // one past slot 2
  EXPECT_EQ(KSCreateDXImage(m_World), ids[3]);  // no free slot below the count: appended
  // ids[3] is live again because the creation above reused that slot and gave back the same ID.
  // Once all four are gone the table is freed, and the next image starts over at slot 0 with 512
  // slots.
  for (KsID id : {ids[0], ids[1], ids[2], ids[3]}) KSDeleteDXImage(id);
  EXPECT_EQ(KSGetDXImageTableCount(), 0);
  EXPECT_EQ(KSGetDXImageTableCapacity(), 0);
  EXPECT_EQ(KSCreateDXImage(m_World), 0xFE000000u);
  EXPECT_EQ(KSGetDXImageTableCapacity(), 512);
}

TEST_F(DXImageTest, LookupRefusesOtherClassesAndSlotsPastTheCount) {
  for (int i = 0; i < 5; ++i) KSCreateDXImage(m_World);
  EXPECT_EQ(KSGetDXImage(m_World), nullptr);
  EXPECT_EQ(KSGetDXImage(0x01000000), nullptr);
  EXPECT_EQ(KSGetDXImage(0xFE000005), nullptr);
  EXPECT_NE(KSGetDXImage(0xFE000004), nullptr);
  EXPECT_EQ(KSGetDXImageID(KSGetDXImage(0xFE000004)), 0xFE000004u);
  EXPECT_EQ(KSGetDXImageID(nullptr), 0u);
  // A handle may name an image that doesn't exist. Its calls then answer -1 or null, so a stale ID
  // needs no check before use.
  KsDXImageHandle nothing(0xFE000009);
  EXPECT_EQ(nothing.LoadFile(1, 1, "x", nullptr, 0, 0, 0, 0), -1);
  EXPECT_EQ(nothing.Lock(nullptr), nullptr);
}

TEST_F(DXImageTest, ImagesOfOneFileInOtherCasesShareATextureReleasedByTheLast) {
  WriteFile("Tex/Logo.tga", TgaImage(8, 4, kImageGreen));
  const KsID a = KSCreateDXImage(m_World), b = KSCreateDXImage(m_World);
  const int texture = KSGetDXImage(a)->LoadFile(8, 4, "logo", nullptr, 0, 0, 0, 0);
  ASSERT_GE(texture, 0);
  // The name matches without regard to case, and the different quad size doesn't prevent sharing.
  // GetImageSize reports the picture's 8 x 4, not the 16 x 8 asked for here.
  EXPECT_EQ(KSGetDXImage(b)->LoadFile(16, 8, "LOGO", nullptr, 0, 0, 0, 0), texture);
  int w = 0, h = 0;
  KSGetDXImage(b)->GetImageSize(&w, &h);
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 4);
  // The other image still uses the texture, so it survives this delete and goes with the second
  // one.
  KSDeleteDXImage(a);
  EXPECT_NE(KSGetTextureRecord(texture), nullptr);
  KSDeleteDXImage(b);
  EXPECT_EQ(KSGetTextureRecord(texture), nullptr);
}

TEST_F(DXImageTest, LoadingSomethingElseReleasesAnUnsharedTexture) {
  WriteFile("Tex/one.tga", TgaImage(4, 4, kImageGreen));
  WriteFile("Tex/two.tga", TgaImage(4, 4, kImageGreen));
  KsDXImage* image = Image();
  const int one = image->LoadFile(4, 4, "one", nullptr, 0, 0, 0, 0);
  const int two = image->LoadFile(4, 4, "two", nullptr, 0, 0, 0, 0);
  ASSERT_GE(two, 0);
  // The second texture may have taken the slot freed by the first. That slot then holds a live
  // record, so the lookup uses -1 instead, which finds nothing.
  EXPECT_EQ(KSGetTextureRecord(one == two ? -1 : one), nullptr);
  EXPECT_STREQ(image->GetName(), "two");
}

TEST_F(DXImageTest, WidthZeroTakesThePictureSizeAndAMissingFileDrawsUntextured) {
  WriteFile("Tex/pic.tga", TgaImage(12, 6, kImageGreen));
  KsDXImage* image = Image();
  // Width 0 asks for the picture's own size, 12 x 6. With six floats a vertex, vertex 1 has its x
  // at float 6, and vertex 2 has its y at 13 and its u at 16.
  ASSERT_GE(image->LoadFile(0, 0, "pic", nullptr, 0, 0, 0, 0), 0);
  EXPECT_EQ(image->GetWidth(), 12);
  EXPECT_EQ(image->GetHeight(), 6);
  const std::vector<float> v = Vertices(image);
  EXPECT_EQ(v[6], 12.0f);   // vertex 1 at (width, 0)
  EXPECT_EQ(v[13], 6.0f);   // vertex 2 at (width, height)
  EXPECT_EQ(v[16], 1.0f);   // right u
  KsDXImage* missing = Image();
  EXPECT_EQ(missing->LoadFile(5, 5, "nothing", nullptr, 0, 0, 0, 0), -1);
  EXPECT_NE(missing->GetVertexBuffer(), nullptr);  // still drawn, untextured
}

TEST_F(DXImageTest, RepeatedLoadReturnsAtOnce) {
  WriteFile("Tex/pic.tga", TgaImage(4, 4, kImageGreen));
  KsDXImage* image = Image();
  const float rect[4] = {0, 0, 0.5f, 0.5f};
  const int texture = image->LoadFile(4, 4, "pic", rect, 0, 0, 0, 0);
  ASSERT_GE(texture, 0);
  // A mark in the quad's buffer survives every load that changes nothing.
  void* bits = nullptr;
  ASSERT_TRUE(SUCCEEDED(image->GetVertexBuffer()->Lock(0, 0, &bits, 0)));
  // An x that no load would write. While it is still there the quad hasn't been rebuilt; a 0 in
  // its place means that it has.
  static_cast<float*>(bits)[0] = 99.0f;
  image->GetVertexBuffer()->Unlock();
  EXPECT_EQ(image->LoadFile(4, 4, "pic", rect, 0, 0, 0, 0), texture);
  // Neither another case nor a null rectangle counts as a change. The image keeps the half-size
  // rectangle it was loaded with and answers with the same texture.
  EXPECT_EQ(image->LoadFile(4, 4, "PIC", nullptr, 0, 0, 0, 0), texture);
  EXPECT_EQ(image->ShareTexture(4, 4, texture, nullptr), texture);
  EXPECT_EQ(Vertices(image)[0], 99.0f);
  const float other[4] = {0, 0, 1, 1};
  EXPECT_EQ(image->LoadFile(4, 4, "pic", other, 0, 0, 0, 0), texture);
  EXPECT_EQ(Vertices(image)[0], 0.0f);  // a new rectangle rebuilds the quad over the same texture
  EXPECT_EQ(Vertices(image)[16], 1.0f);
}

TEST_F(DXImageTest, PixelBlocksAreSharedByNameAndMaterialsLendWithoutOwning) {
  const DWORD block[4] = {kImageGreen, kImageGreen, kImageGreen, kImageGreen};
  KsDXImage* a = Image();
  KsDXImage* b = Image();
  const int texture = a->LoadPixels(2, 2, "Block", block, 2, 2, nullptr, 0, 0, 0, 0, 0, 7);
  ASSERT_GE(texture, 0);
  EXPECT_EQ(b->LoadPixels(2, 2, "block", block, 2, 2, nullptr, 0, 0, 0, 0, 0, 1), texture);
  // A name of 256 characters is refused with -1 before it could be stored.
  EXPECT_EQ(a->LoadPixels(2, 2, std::string(256, 'n').c_str(), block, 2, 2, nullptr, 0, 0, 0, 0, 0, 1), -1);

  WriteFile("Tex/mat.tga", TgaImage(4, 2, kImageGreen));
  const int material = m_pWorld->CreateMaterial(nullptr, nullptr, nullptr, 1, nullptr, 1, 0);
  ASSERT_GE(KSGetMaterial(material)->LoadTexture(0, 0, "mat", 0, 0, 0, 0, 1, 0, 0, nullptr), 0);
  KsDXImage* lent = Image();
  // The image borrows the material's texture and takes over its name, but doesn't own it. Deleting
  // the image must therefore leave the texture to the material.
  const int shared = lent->LoadMaterial(4, 2, material, 0, 0, nullptr);
  EXPECT_EQ(shared, KSGetMaterial(material)->GetTexture(0, 0)->DeviceIndex);
  EXPECT_EQ(lent->OwnsTexture(), 0);
  EXPECT_STREQ(lent->GetName(), "mat");
  KSDeleteDXImage(KSGetDXImageID(lent));
  EXPECT_NE(KSGetTextureRecord(shared), nullptr);  // the material's texture stays
  EXPECT_EQ(Image()->LoadMaterial(4, 2, 999, 0, 0, nullptr), -1);
}

TEST_F(DXImageTest, ColoursGoToTheirCornersAndCornerSevenIsCornerThree) {
  KsDXImage* image = Image();
  // Texture -1 gives the image a quad without a picture, enough to have vertices to colour.
  image->ShareTexture(4, 4, -1, nullptr);
  // Sets all four corners, so it has to come before the single ones. Red, green, blue, alpha 10,
  // 20, 30, 40 become 0x280A141E, with alpha in the top byte.
  image->SetColor(10, 20, 30, 40);
  image->SetCornerColor(7, 1, 2, 3, 4);
  image->SetCornerColor(1, 5, 6, 7, 8);
  const std::vector<float> v = Vertices(image);
  EXPECT_EQ(ColorOf(v, 0), 0x280A141Eu);
  EXPECT_EQ(ColorOf(v, 1), 0x08050607u);
  EXPECT_EQ(ColorOf(v, 3), 0x04010203u);
  EXPECT_EQ(image->GetCornerColor(3)[0], 1);
}

TEST_F(DXImageTest, AlphaBelow255TurnsBlendingOnWhenDrawn) {
  KsDXImage* image = Image();
  image->ShareTexture(4, 4, -1, nullptr);
  KSBegin2D(m_World, 0, 0, 0, 255);
  image->Draw();
  EXPECT_EQ(m_pRecord->AlphaBlendEnable, 0u);
  // One corner just below full alpha is enough to turn blending on for the whole quad. The first
  // draw, with every corner opaque, left it off.
  image->SetCornerColor(2, 255, 255, 255, 254);
  image->Draw();
  EXPECT_EQ(m_pRecord->AlphaBlendEnable, 1u);
  EXPECT_EQ(m_pRecord->ZWrite, 0u);
  EXPECT_EQ(m_pRecord->Lighting, 0u);
  EXPECT_EQ(m_pRecord->FVF, KS_DXIMAGE_FVF);
  KSEnd2D(m_World);
}

TEST_F(DXImageTest, LockHandsOutTheBitsOnceUntilUnlocked) {
  WriteFile("Tex/pic.tga", TgaImage(4, 4, kImageGreen));
  KsDXImage* image = Image();
  EXPECT_EQ(image->Lock(nullptr), nullptr);  // no texture
  image->LoadFile(4, 4, "pic", nullptr, 0, 0, 0, 0);
  int pitch = 0, again = -1;
  void* bits = image->Lock(&pitch);
  ASSERT_NE(bits, nullptr);
  // Four pixels of four bytes make 16, but a row may be padded, so the pitch can be larger and
  // code that walks rows must use it.
  EXPECT_GE(pitch, 16);
  EXPECT_EQ(static_cast<DWORD*>(bits)[0] & 0xFFFFFF, kImageGreen & 0xFFFFFF);
  EXPECT_EQ(image->Lock(&again), bits);
  // A second lock while the first is open returns the same pointer and leaves its pitch argument
  // alone, so the pitch has to be kept from the first call.
  EXPECT_EQ(again, -1);  // not written by a second lock
  image->Unlock();
}

TEST_F(DXImageTest, ImageDrawsAtItsPositionBetweenBegin2DAndEnd2D) {
  WriteFile("Tex/pic.tga", TgaImage(8, 8, kImageGreen));
  KsDXImage* image = Image();
  // The 8 x 8 picture is stretched over a 20 x 10 quad. At (30, 40) it covers x up to 30 + 20 - 1
  // = 49 and y up to 40 + 10 - 1 = 49.
  ASSERT_GE(image->LoadFile(20, 10, "pic", nullptr, 0, 0, 0, 0), 0);
  image->SetPosition(30, 40);
  KSBegin2D(m_World, 0x40, 0, 0, 0xFF);
  image->Draw();
  KSEnd2D(m_World);
  const std::vector<DWORD> frame = ReadBackBuffer(m_pRecord, "/tmp/i27_image.png");
  ASSERT_EQ(frame.size(), 320u * 240u);
  // Rows are 320 pixels wide. The alpha byte is forced to 255 so that only the colour is compared.
  auto at = [&](int x, int y) { return frame[static_cast<size_t>(y) * 320 + x] | 0xFF000000; };
  // Pixels from the top left: x 30..49, y 40..49.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{30, 40}, {49, 40}, {30, 49}, {49, 49}})
    EXPECT_EQ(at(x, y), kImageGreen) << x << "," << y;
  // One pixel outside each side must show the clear colour, red 0x40. Together with the corners
  // this pins the quad to whole pixels, so a half-pixel shift would be noticed.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{29, 45}, {50, 45}, {40, 39}, {40, 50}})
    EXPECT_EQ(at(x, y), 0xFF400000u) << x << "," << y;
  // The 2D camera stays for the next frame.
  const KsID camera = KSGet2DCamera();
  KSBegin2D(m_World, 0, 0, 0, 0);
  KSEnd2D(m_World);
  EXPECT_EQ(KSGet2DCamera(), camera);
}

}  // namespace
}  // namespace wq7::test
