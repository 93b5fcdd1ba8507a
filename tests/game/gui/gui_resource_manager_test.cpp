/*
 * Checks how GUI colours convert and blend, how the resource manager shares fonts and textures by
 * index, and how its device objects come and go. The colour and font tests need neither files nor
 * a device, while the folder tests work in a temporary current directory because texture names are
 * relative paths. Entries added before a device hold only their description until OnCreateDevice
 * builds their objects. The main device test then runs OnLostDevice, Reset, OnResetDevice and
 * OnDestroyDevice in that order, with system-memory copies carrying the pixels across the reset.
 */
#include "game/gui/toolkit/gui_resource_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/win32/win_path.h"
#include "tests/platform/d3d9/d3d9_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

using wq7::test::ScopedCurrentDir;
using wq7::test::TempDir;

TEST(GUIBlendColorTest, ColoursConvertByOneOver255) {
  // The bytes are alpha, red, green and blue from the top: 0x80 is 128, 0xFF becomes 1, 0x40 is 64
  // and 0x00 stays 0.
  const D3DXCOLOR c = GUIColorToFloats(0x80FF4000);
  EXPECT_FLOAT_EQ(c.a, 128 * (1.0f / 255.0f));
  EXPECT_FLOAT_EQ(c.r, 1.0f);
  EXPECT_FLOAT_EQ(c.g, 64 * (1.0f / 255.0f));
  EXPECT_FLOAT_EQ(c.b, 0.0f);
}

TEST(GUIBlendColorTest, BlendMovesTowardTheStateColourByRateAndTime) {
  struct Case {
    const char* what;
    float rate, seconds;
    float expectedRed;  // from 0 toward 1
  };
  // What remains of the distance is rate^(30 x seconds). Rate 0.5 over 2/30 second leaves 0.25, so
  // the colour has gone 0.75 of the way. Zero time leaves all of it, and rate 0 leaves none.
  const Case cases[] = {
      {"no time passes", 0.7f, 0.0f, 0.0f},
      {"rate 0 jumps", 0.0f, 0.01f, 1.0f},
      {"one frame at rate 0.5 goes half way", 0.5f, 1.0f / 30.0f, 0.5f},
      {"two frames at rate 0.5 go three quarters", 0.5f, 2.0f / 30.0f, 0.75f},
  };
  for (const Case& c : cases) {
    CGUIBlendColor color;
    // The second argument makes the blend start from 0 in all channels, so alpha and red rise by
    // the same share.
    color.Init(0xFF000000, 0);
    color.States[GUI_STATE_MOUSEOVER] = 0xFFFF0000;
    color.Blend(GUI_STATE_MOUSEOVER, c.seconds, c.rate);
    EXPECT_NEAR(color.Current.r, c.expectedRed, 1e-5) << c.what;
    EXPECT_NEAR(color.Current.a, c.expectedRed, 1e-5) << c.what;  // alpha 0 -> 1 alike
  }
}

TEST(GUIBlendColorTest, InitGivesEveryStateTheDefaultAndRefreshShowsTheHiddenColour) {
  CGUIElement element;
  const RECT rc = {1, 2, 3, 4};
  element.SetTexture(2, &rc, 0xFF112233);
  element.SetFont(1, 0xFF445566, DT_LEFT);
  for (D3DCOLOR state : element.TextureColor.States) EXPECT_EQ(state, 0xFF112233u);
  // Setting the states does not touch the shown colour, which stays transparent until a blend or
  // Refresh.
  EXPECT_EQ(element.TextureColor.Current.a, 0.0f);
  element.FontColor.States[GUI_STATE_HIDDEN] = 0x80000000;
  // Refresh copies the hidden state's colour at once, without blending. The texture's is still the
  // opaque default, while the font's was set to alpha 0x80, which is 128.
  element.Refresh();
  EXPECT_FLOAT_EQ(element.TextureColor.Current.a, 1.0f);
  EXPECT_FLOAT_EQ(element.FontColor.Current.a, 128 / 255.0f);

  // Without a rectangle the old one is not kept but emptied.
  element.SetTexture(0, nullptr);
  EXPECT_TRUE(IsRectEmpty(&element.rcTexture));
}

TEST(GUIResourceManagerTest, FontsAreSharedByFaceWithoutCaseHeightAndWeight) {
  CGUIDialogResourceManager manager;
  struct Case {
    const char* face;
    LONG height, weight;
    int index;
  };
  // A request that matches in face, height and weight returns the existing index. A difference in
  // any of the three adds a font, so six calls leave four.
  const Case cases[] = {
      {"Arial", 14, 400, 0}, {"Arial", 14, 400, 0}, {"ARIAL", 14, 400, 0},
      {"Arial", 16, 400, 1}, {"Arial", 14, 700, 2}, {"Courier", 14, 400, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(manager.AddFont(c.face, c.height, c.weight), c.index) << c.face << c.height;
  EXPECT_EQ(manager.GetFontCount(), 4);
  // The first spelling is kept, although "ARIAL" was asked for later.
  EXPECT_STREQ(manager.GetFontNode(0)->strFace, "Arial");
  EXPECT_EQ(manager.GetFontNode(4), nullptr);
  EXPECT_EQ(manager.GetFontNode(-1), nullptr);
}

class ResourceManagerFolderTest : public ::testing::Test {
 protected:
  // Path lookups are cached, so the cache is emptied once the current directory has changed, and
  // again at the end so that nothing found here reaches a later test.
  ResourceManagerFolderTest() : m_Cwd(m_Dir.path()) { FlushWin32PathCache(); }
  ~ResourceManagerFolderTest() override { FlushWin32PathCache(); }
  TempDir m_Dir;
  ScopedCurrentDir m_Cwd;
};

TEST_F(ResourceManagerFolderTest, NameWithoutExtensionTriesDdsTgaJpgBmpInOrder) {
  struct Case {
    std::vector<std::string> present;
    const char* found;
  };
  // Each row takes away the file that won the row before. The files are lower case, but the stored
  // name keeps the caller's spelling and gains the extension found.
  const Case cases[] = {
      {{"ui/pic.bmp", "ui/pic.jpg", "ui/pic.tga", "ui/pic.dds"}, "UI\\Pic.dds"},
      {{"ui/pic.bmp", "ui/pic.jpg", "ui/pic.tga"}, "UI\\Pic.tga"},
      {{"ui/pic.bmp", "ui/pic.jpg"}, "UI\\Pic.jpg"},
      {{"ui/pic.bmp"}, "UI\\Pic.bmp"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    ScopedCurrentDir cwd(dir.path());
    // Every case looks up the same relative name, so an answer cached from the previous directory
    // would be wrong here.
    FlushWin32PathCache();
    for (const std::string& file : c.present) dir.Write(file, "x");
    CGUIDialogResourceManager manager;
    ASSERT_EQ(manager.AddTexture("UI\\Pic"), 0) << c.found;
    EXPECT_STREQ(manager.GetTextureNode(0)->strFilename, c.found);
  }
}

TEST_F(ResourceManagerFolderTest, MissingNameGivesMinusOneAndNamesCompareWithoutCase) {
  m_Dir.Write("UI/Pic.tga", "x");
  CGUIDialogResourceManager manager;
  EXPECT_EQ(manager.AddTexture("UI\\Nothing"), -1);
  EXPECT_EQ(manager.AddTexture(nullptr), -1);
  EXPECT_EQ(manager.AddTexture("UI\\Pic"), 0);
  // The first call stored the name with its extension, UI\Pic.tga, so this full name matches the
  // same entry.
  EXPECT_EQ(manager.AddTexture("ui\\PIC.TGA"), 0);
  // A name with an extension is taken as given, found or not.
  EXPECT_EQ(manager.AddTexture("UI\\Other.dds"), 1);
  EXPECT_EQ(manager.GetTextureCount(), 2);
}

// A 4 x 4 red DDS image, A8R8G8B8.
std::string RedDds() {
  std::string out = "DDS ";
  auto u32 = [&out](uint32_t v) {
    // DDS numbers are stored lowest byte first, whatever the byte order of the machine.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 255));
  };
  // Header size, flags, height, width and a pitch of 4 pixels x 4 bytes = 16. The numbers up to
  // the pixels must add up to 124 bytes: 7 + 11 + 8 + 5 = 31 values of 4.
  u32(124), u32(0x100F), u32(4), u32(4), u32(16), u32(0), u32(0);
  for (int i = 0; i < 11; ++i) u32(0);
  // The pixel format block, 32 bytes long: uncompressed RGB with alpha, 32 bits a pixel, then the
  // red, green, blue and alpha masks.
  u32(32), u32(0x41), u32(0), u32(32), u32(0xFF0000), u32(0xFF00), u32(0xFF), u32(0xFF000000);
  u32(0x1000), u32(0), u32(0), u32(0), u32(0);
  for (int i = 0; i < 16; ++i) u32(0xFFFF0000);
  return out;
}

TEST_F(ResourceManagerFolderTest, DeviceObjectsFollowTheDeviceAndSurviveALostDevice) {
  m_Dir.Write("UI/Red.dds", RedDds());
  const LONG before = D3D9LiveObjectCount();
  {
    // Declared before the manager, so the manager is destroyed first, while the device still
    // exists.
    TestDevice t;
    ASSERT_TRUE(MakeDevice(t, 64, 64));
    CGUIDialogResourceManager manager;
    ASSERT_EQ(manager.AddTexture("UI\\Red"), 0);
    ASSERT_EQ(manager.AddFont("Arial", 14, 400), 0);
    EXPECT_EQ(manager.GetTextureNode(0)->pSysMemTexture, nullptr);  // no device yet

    ASSERT_EQ(manager.OnCreateDevice(t.device.get()), S_OK);
    // This pointer is used again after a second texture is added, so nodes must not move when the
    // list grows.
    CGUITextureNode* node = manager.GetTextureNode(0);
    ASSERT_NE(node->pSysMemTexture, nullptr);
    ASSERT_NE(node->pTexture, nullptr);
    EXPECT_EQ(node->dwWidth, 4u);
    EXPECT_EQ(node->dwHeight, 4u);
    EXPECT_NE(manager.GetFontNode(0)->pFont, nullptr);
    EXPECT_NE(manager.m_pSprite, nullptr);
    EXPECT_NE(manager.m_pStateBlock, nullptr);
    // A texture added while the device exists is made at once.
    m_Dir.Write("UI/Late.dds", RedDds());
    ASSERT_EQ(manager.AddTexture("UI\\Late.dds"), 1);
    EXPECT_NE(manager.GetTextureNode(1)->pTexture, nullptr);

    // Drops what cannot live through a reset, the device texture and the state block, and keeps
    // the system-memory copy.
    manager.OnLostDevice();
    EXPECT_EQ(node->pTexture, nullptr);
    EXPECT_NE(node->pSysMemTexture, nullptr);
    EXPECT_EQ(manager.m_pStateBlock, nullptr);
    // The files are gone: the reset must rebuild from the system-memory copies.
    std::filesystem::remove(m_Dir / "UI/Red.dds");
    std::filesystem::remove(m_Dir / "UI/Late.dds");
    D3DPRESENT_PARAMETERS pp = t.pp;
    ASSERT_EQ(t.device->Reset(&pp), S_OK);
    ASSERT_EQ(manager.OnResetDevice(), S_OK);
    ASSERT_NE(node->pTexture, nullptr);
    EXPECT_NE(manager.m_pStateBlock, nullptr);
    D3DLOCKED_RECT lr;
    // The system-memory copy can be locked and read directly. Its first pixel shows that the image
    // came through intact.
    ASSERT_EQ(node->pSysMemTexture->LockRect(0, &lr, nullptr, D3DLOCK_READONLY), S_OK);
    EXPECT_EQ(*static_cast<DWORD*>(lr.pBits), 0xFFFF0000u);
    node->pSysMemTexture->UnlockRect(0);

    manager.OnDestroyDevice();
    EXPECT_EQ(manager.GetD3DDevice(), nullptr);
    // The node outlives the device: only its device objects are released, so the entry stays in
    // the list with empty pointers.
    EXPECT_EQ(node->pSysMemTexture, nullptr);
    EXPECT_EQ(manager.GetFontNode(0)->pFont, nullptr);
  }
  EXPECT_EQ(D3D9LiveObjectCount(), before);
}

TEST_F(ResourceManagerFolderTest, UnreadableTextureIsTracedAndTheDeviceSetUpGoesOn) {
  TestDevice t;
  ASSERT_TRUE(MakeDevice(t, 64, 64));
  CGUIDialogResourceManager manager;
  // The name has an extension, so it is accepted without looking for the file. The failure appears
  // only when a device is created.
  ASSERT_EQ(manager.AddTexture("UI\\Missing.dds"), 0);
  manager.AddFont("Arial", 14, 400);
  ::testing::internal::CaptureStderr();
  // One bad texture does not fail the whole set-up. Its name goes to stderr, its pointer stays
  // null, and the sprite and state block are still made.
  EXPECT_EQ(manager.OnCreateDevice(t.device.get()), S_OK);
  const std::string trace = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(trace.find("UI\\Missing.dds"), std::string::npos) << trace;
  EXPECT_EQ(manager.GetTextureNode(0)->pTexture, nullptr);
  EXPECT_NE(manager.m_pSprite, nullptr);
  EXPECT_NE(manager.m_pStateBlock, nullptr);
  manager.OnDestroyDevice();
}

}  // namespace
