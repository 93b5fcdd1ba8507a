// The general menu drawing on a headless world: panels at their places, picture files found
// by name (dds before tga) and cached once per name whatever its case, a scale that lasts one
// draw, sequences that loop or hold their last frame, pixel images with their colour key, and
// a panel of the sample data set.
// WQ7_SAVE_FRAMES_DIR=<folder> also saves the frames there as PNG files.
#include "game/gui/panels/general_menu.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/core/error_log.h"
#include "base/gfx/screen_layer.h"
#include "engine/core/kestrel_text.h"
#include "engine/core/ks_id.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_scene_handle.h"
#include "engine/core/ks_viewport_handle.h"
#include "engine/core/ks_world.h"
#include "engine/render/kestrel_dx.h"
#include "engine/render/ks_device.h"
#include "engine/render/ks_font_record.h"
#include "engine/render/ks_window.h"
#include "game/core/shell_globals.h"
#include "game/field3d/ks_rc_cache.h"
#include "platform/d3d9/d3dx9.h"
#include "platform/win32/win_path.h"
#include "platform/win32/win_time.h"
#include "platform/win32/win_window.h"
#include "tests/base/gfx/screen_fixture.h"
#include "tests/game/headless_world.h"
#include "tests/game/screens/menu_files.h"
#include "tests/support/sample_data.h"

namespace {

using wq7::test::GeneralMenuFiles;
using wq7::test::LeWriter;

constexpr int kGmWidth = 800, kGmHeight = 600;
constexpr DWORD kGmBackground = 0x000080;
constexpr DWORD kGmRed = 0xF80000, kGmGreen = 0x00FC00, kGmBlue = 0x0000F8, kGmWhite = 0xF8FCF8;

// A 4 x 4 picture of one colour (0xAARRGGBB) as a Targa file, top row first.
std::string GmTga(uint32_t argb) {
  LeWriter w;
  w.U8(0).U8(0).U8(2).Zeros(9).U16(4).U16(4).U8(32).U8(0x28);
  for (int i = 0; i < 16; ++i) w.U32(argb);
  return w.str();
}

// The same as an A8R8G8B8 DDS file.
std::string GmDds(uint32_t argb) {
  LeWriter w;
  w.Bytes("DDS ").U32(124).U32(0x100F).U32(4).U32(4).U32(16).U32(0).U32(0).Zeros(44);
  w.U32(32).U32(0x41).U32(0).U32(32).U32(0x00FF0000).U32(0x0000FF00).U32(0x000000FF).U32(0xFF000000);
  w.U32(0x1000).Zeros(16);
  for (int i = 0; i < 16; ++i) w.U32(argb);
  return w.str();
}

// A headless world of 800 x 600 whose ID is the game's world, 5-6-5 pictures, and a general
// menu made in it from the files of the test (or of the sample data set).
class GeneralMenuDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wq7::test::StartHeadlessEngine(1 << 22, 1 << 22);
    g_WorldID = wq7::test::CreateHeadlessWorld(kGmWidth, kGmHeight);
    ASSERT_NE(g_WorldID, 0u);
    ApplyBackBufferFormat(D3DFMT_R5G6B5);
    SetScreenSize(kGmWidth, kGmHeight);
  }
  void TearDown() override {
    m_pMenu.reset();
    g_pGeneralMenu = nullptr;
    g_WorldID = 0;
    wq7::test::StopHeadlessEngine();
  }

  // Panels 0 centred 40 x 30 red at (200, 150); 1 blue 31 x 20 at (10, 10); 2 kind -1; 3 kind 9;
  // 4 white 10 x 10 at (300, 300) drawn with alpha 128.
  GeneralMenu& Make() {
    m_Files.Write({{200, 150, 0, 0, 2, 0}, {10, 10, 0, 1, 0, 0}, {50, 50, -1, 0, 0, 0}, {50, 50, 9, 0, 0, 0},
                   {300, 300, 0, 2, 1, 128}},
                  {{40, 30, 0x7C00}, {31, 20, 0x001F}, {10, 10, 0x7FFF}});
    return Construct();
  }
  GeneralMenu& Construct() {
    FlushWin32PathCache();
    m_pMenu = std::make_unique<GeneralMenu>();
    g_pGeneralMenu = m_pMenu.get();
    KsViewportHandle viewport;
    viewport.SetID(m_pMenu->GetViewport());
    viewport.SetBackgroundColor(0, 0, 128.0f / 255.0f, 1);
    ClearFrame();
    return *m_pMenu;
  }
  void ClearFrame() {
    KsViewportHandle viewport;
    viewport.SetID(m_pMenu->GetViewport());
    viewport.RenderScene(m_pMenu->GetScene(), 1, 1);
  }

  // The back buffer as 0xRRGGBB; saved as <name>.png under WQ7_SAVE_FRAMES_DIR when it is set.
  std::vector<DWORD> Frame(const char* name) {
    IDirect3DDevice9* device = KSGetWorldDevice(g_WorldID);
    IDirect3DSurface9* back = KSGetWorldBackBuffer(g_WorldID);
    IDirect3DSurface9* copy = nullptr;
    std::vector<DWORD> pixels;
    if (!device || !back ||
        FAILED(device->CreateOffscreenPlainSurface(kGmWidth, kGmHeight, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &copy,
                                                   nullptr)))
      return pixels;
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(device->GetRenderTargetData(back, copy)) &&
        SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
      for (int y = 0; y < kGmHeight; ++y) {
        const auto* row = reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch);
        for (int x = 0; x < kGmWidth; ++x) pixels.push_back(row[x] & 0xFFFFFF);
      }
      copy->UnlockRect();
    }
    if (const char* folder = std::getenv("WQ7_SAVE_FRAMES_DIR"); folder && *folder)
      D3DXSaveSurfaceToFileA((std::string(folder) + "/" + name + ".png").c_str(), D3DXIFF_PNG, copy, nullptr, nullptr);
    copy->Release();
    return pixels;
  }
  // The colour at a point of the frame, channels rounded to 5-6-5 steps.
  DWORD At(const char* name, int x, int y) {
    const std::vector<DWORD> frame = Frame(name);
    return frame.empty() ? 0xFFFFFFFF : frame[static_cast<size_t>(y) * kGmWidth + x] & 0xF8FCF8;
  }
  static DWORD Pixel(const std::vector<DWORD>& frame, int x, int y) {
    return frame[static_cast<size_t>(y) * kGmWidth + x] & 0xF8FCF8;
  }

  GeneralMenuFiles m_Files;
  std::unique_ptr<GeneralMenu> m_pMenu;
  CQKSurface* m_pSurface = reinterpret_cast<CQKSurface*>(this);  // any surface: the scene path does not use it
};

TEST_F(GeneralMenuDrawTest, PanelsDrawAtTheirPlaces) {
  GeneralMenu& menu = Make();
  menu.ShowMenuPanel(0, m_pSurface);  // centred: (180, 135) to (220, 165)
  menu.ShowPanelAt(400, 100, 1, m_pSurface);
  menu.ShowPanelOffset(100, 0, 1, m_pSurface);  // (110, 10)
  EXPECT_FALSE(menu.ShowPanelAt(50, 50, 2, m_pSurface));
  EXPECT_FALSE(menu.ShowPanelAt(50, 50, 3, m_pSurface));
  menu.ShowMenuPanel(0, nullptr);  // no surface: nothing
  const std::vector<DWORD> frame = Frame("general_menu_panels");
  ASSERT_FALSE(frame.empty());
  // Image-set sprites are drawn one pixel wider and three higher than their item: the
  // checks keep clear of the edges.
  struct Case {
    int x, y;
    DWORD colour;
  } const cases[] = {
      {184, 139, kGmRed},        {216, 161, kGmRed},         {176, 150, kGmBackground}, {224, 150, kGmBackground},
      {200, 128, kGmBackground}, {200, 169, kGmBackground},  {404, 104, kGmBlue},       {426, 116, kGmBlue},
      {114, 14, kGmBlue},        {14, 14, kGmBackground},    {55, 55, kGmBackground},
  };
  for (const Case& c : cases) EXPECT_EQ(Pixel(frame, c.x, c.y), c.colour) << c.x << ", " << c.y;
}

TEST_F(GeneralMenuDrawTest, PanelAlphaKeepsWhatLiesBelowShowingThrough) {
  GeneralMenu& menu = Make();
  menu.ShowMenuPanel(4, m_pSurface);  // the first alpha draw only makes the sprite
  EXPECT_EQ(At("general_menu_alpha_first", 305, 305), kGmBackground);
  menu.ShowMenuPanel(4, m_pSurface);
  const DWORD blended = At("general_menu_alpha", 305, 305);
  EXPECT_GT(blended & 0xFF0000, 0x600000u);
  EXPECT_LT(blended & 0xFF0000, 0xA00000u);
}

TEST_F(GeneralMenuDrawTest, PictureNamesFindDdsBeforeTgaAndShareOneSpriteWhateverTheCase) {
  GeneralMenu& menu = Make();
  m_Files.Dir().Write("Pic/a.tga", GmTga(0xFFFF0000));
  m_Files.Dir().Write("Pic/a.dds", GmDds(0xFF0000FF));
  m_Files.Dir().Write("Pic/c.tga", GmTga(0xFFFF0000));
  m_Files.Dir().Write("Pic/c.dds", GmDds(0xFF0000FF));
  FlushWin32PathCache();
  const RECT rc{100, 100, 140, 120};
  menu.ShowImageFile(&rc, "Pic\\a", 255, 1.0f, 1.0f);
  EXPECT_EQ(At("general_menu_dds_first", 120, 110), kGmBlue);
  ClearFrame();
  menu.ShowImageFile(&rc, "Pic\\c.tga", 255, 1.0f, 1.0f);  // an extension: that file
  EXPECT_EQ(At("general_menu_given_extension", 120, 110), kGmRed);
  menu.ShowImageFile(&rc, "PIC\\A", 255, 1.0f, 1.0f);
  KsRcCache& cache = *menu.GetPictureCache();
  EXPECT_EQ(cache.CountUsed(), 2);
  EXPECT_EQ(cache.Find("pic\\a")->nUseCount, 3);  // 2 when made, 1 more for the second draw
  menu.ShowImageFile(&rc, "Pic\\none", 255, 1.0f, 1.0f);
  menu.ShowImageFile(&rc, std::string(260, 'n').c_str(), 255, 1.0f, 1.0f);
  EXPECT_EQ(cache.CountUsed(), 2);
}

TEST_F(GeneralMenuDrawTest, AScaleLastsOneDraw) {
  GeneralMenu& menu = Make();
  m_Files.Dir().Write("Pic/g.tga", GmTga(0xFF00FF00));
  FlushWin32PathCache();
  const RECT rc{100, 100, 140, 120};
  menu.ShowImageFile(&rc, "Pic\\g", 255, 2.0f, 1.0f);
  const std::vector<DWORD> wide = Frame("general_menu_scaled");
  EXPECT_EQ(Pixel(wide, 170, 110), kGmGreen);
  EXPECT_EQ(Pixel(wide, 170, 125), kGmBackground);
  ClearFrame();
  menu.ShowImageFile(&rc, "Pic\\g", 255, 1.0f, 1.0f);
  const std::vector<DWORD> plain = Frame("general_menu_unscaled");
  EXPECT_EQ(Pixel(plain, 130, 110), kGmGreen);
  EXPECT_EQ(Pixel(plain, 170, 110), kGmBackground);
}

TEST_F(GeneralMenuDrawTest, SequencesLoopOrHoldTheirLastFrame) {
  GeneralMenu& menu = Make();
  const uint32_t colours[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
  for (int i = 0; i < 3; ++i) {
    m_Files.Dir().Write("Seq/loop000" + std::to_string(i) + ".tga", GmTga(colours[i]));
    m_Files.Dir().Write("Seq/once000" + std::to_string(i) + ".tga", GmTga(colours[i]));
    m_Files.Dir().Write("Seq/hold000" + std::to_string(i) + ".tga", GmTga(colours[i]));
  }
  m_Files.Dir().Write("Seq/gap0000.tga", GmTga(colours[0]));
  m_Files.Dir().Write("Seq/gap0002.dds", GmDds(colours[2]));
  FlushWin32PathCache();
  const RECT rc{20, 20, 52, 52};
  // Each draw shows the current frame and then steps when the frame time has passed; a new
  // sequence steps at once.
  struct Case {
    const char* name;
    int mode;
    DWORD advance;
    std::vector<DWORD> shown;
  } const cases[] = {
      {"Seq\\loop", 1, 100, {kGmRed, kGmGreen, kGmBlue, kGmRed}},
      {"Seq\\hold", 1, 0, {kGmRed, kGmGreen, kGmGreen}},  // no time passed: no step after the first
      {"Seq\\once", 2, 100, {kGmRed, kGmGreen, kGmBlue, kGmBlue, kGmBlue}},
      {"Seq\\once", 0, 100, {kGmRed, kGmRed}},  // still: back to frame 0
      {"Seq\\gap", 1, 100, {kGmRed, kGmBackground, kGmBlue}},  // a missing frame shows nothing
  };
  for (const Case& c : cases) {
    for (size_t i = 0; i < c.shown.size(); ++i) {
      ClearFrame();
      menu.ShowImageSequence(&rc, c.name, 3, 32, 32, c.mode, 100, 255);
      EXPECT_EQ(At("general_menu_sequence", 36, 36), c.shown[i]) << c.name << " mode " << c.mode << " draw " << i;
      AdvanceTestClock(c.advance);
    }
  }
}

TEST_F(GeneralMenuDrawTest, PixelImagesKeyOutTheColourKeyOrUseTheirMask) {
  GeneralMenu& menu = Make();
  // 16 x 16 red with a 6 x 6 hole in the middle: of the colour key, or of mask bytes 0.
  std::vector<WORD> pixels(256, 0xF800);
  std::vector<BYTE> mask(256, 255);
  for (int y = 5; y < 11; ++y)
    for (int x = 5; x < 11; ++x) pixels[static_cast<size_t>(y) * 16 + x] = GetColorKey();
  std::vector<WORD> plain(256, 0xF800);
  for (int y = 5; y < 11; ++y)
    for (int x = 5; x < 11; ++x) mask[static_cast<size_t>(y) * 16 + x] = 0;
  const RECT rc{40, 40, 56, 56}, rc2{80, 40, 96, 56};
  menu.ShowPixelImage(&rc, "Keyed", pixels.data(), nullptr, 16, 16, 255);
  menu.ShowPixelImage(&rc2, "Masked", plain.data(), mask.data(), 16, 16, 255);
  const std::vector<DWORD> frame = Frame("general_menu_pixels");
  EXPECT_EQ(Pixel(frame, 48, 48), kGmBackground);
  EXPECT_EQ(Pixel(frame, 42, 42), kGmRed);
  EXPECT_EQ(Pixel(frame, 53, 53), kGmRed);
  EXPECT_EQ(Pixel(frame, 88, 48), kGmBackground);
  EXPECT_EQ(Pixel(frame, 82, 53), kGmRed);
  // Drawn again from the cache, without the pixels being read.
  ClearFrame();
  menu.ShowPixelImage(&rc, "KEYED", plain.data(), nullptr, 0, 0, 255);
  EXPECT_EQ(At("general_menu_pixels_cached", 48, 48), kGmBackground);
}

// Pictures stand upright: a file (top row first) and a pixel image (top row first), each red
// over blue, show red in their upper half.
TEST_F(GeneralMenuDrawTest, FilePicturesAndPixelImagesStandUpright) {
  GeneralMenu& menu = Make();
  LeWriter w;
  w.U8(0).U8(0).U8(2).Zeros(9).U16(4).U16(4).U8(32).U8(0x28);
  for (int i = 0; i < 16; ++i) w.U32(i < 8 ? 0xFFFF0000u : 0xFF0000FFu);
  m_Files.Dir().Write("Pic/updown.tga", w.str());
  FlushWin32PathCache();
  std::vector<WORD> pixels(256, 0x001F);
  for (int i = 0; i < 128; ++i) pixels[static_cast<size_t>(i)] = 0xF800;
  const RECT file{100, 100, 140, 140}, block{200, 100, 240, 140};
  menu.ShowImageFile(&file, "Pic\\updown", 255, 1.0f, 1.0f);
  menu.ShowPixelImage(&block, "UpDown", pixels.data(), nullptr, 16, 16, 255);
  const std::vector<DWORD> frame = Frame("general_menu_upright");
  EXPECT_EQ(Pixel(frame, 120, 105), kGmRed);
  EXPECT_EQ(Pixel(frame, 120, 135), kGmBlue);
  EXPECT_EQ(Pixel(frame, 205, 105), kGmRed);
  EXPECT_EQ(Pixel(frame, 205, 115), kGmRed);
  EXPECT_EQ(Pixel(frame, 205, 130), kGmBlue);
}

TEST_F(GeneralMenuDrawTest, ASamplePanelShowsAtItsPlace) {
  const std::filesystem::path& sample = wq7::test::SampleDataSet(WQ7_SAMPLEDATA_EXE);
  std::filesystem::create_directories(m_Files.Dir() / "Data");
  for (const char* file : {"MenuLoaction.dat", "GeneralMenu.dat"})
    std::filesystem::copy_file(sample / "Data" / file, m_Files.Dir() / "Data" / file);
  std::strcpy(MenuLoactionFileName, "Data\\MenuLoaction.dat");
  std::strcpy(MenuLoactionFileIdStr, "WQ7 MenuLoaction");
  std::strcpy(GeneralMenuFileName, "Data\\GeneralMenu.dat");
  std::strcpy(GeneralMenuFileIdStr, "WQ7 GeneralMenu");
  GeneralMenu& menu = Construct();
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_TRUE(menu.GetPanelPosition(41, &x, &y));
  ASSERT_TRUE(menu.GetPanelSize(41, &w, &h));
  EXPECT_EQ(x, 400 - w / 2);  // the count-down clock, centred at the top
  menu.ShowMenuPanel(41, m_pSurface);
  menu.ShowPanelAt(272, 236, 493, m_pSurface);  // the question panel with its first button
  menu.ShowPanelOffset(272, 236, 497, m_pSurface);
  const std::vector<DWORD> frame = Frame("general_menu_sample");
  ASSERT_FALSE(frame.empty());
  EXPECT_NE(Pixel(frame, x + w / 2, y + h / 2), kGmBackground);
  EXPECT_EQ(Pixel(frame, x - 2, y + h / 2), kGmBackground);
  EXPECT_EQ(Pixel(frame, x + w + 1, y + h / 2), kGmBackground);
  int bx = 0, by = 0;
  menu.GetPanelPosition(497, &bx, &by);
  EXPECT_NE(Pixel(frame, 272 + bx + 20, 236 + by + 10), Pixel(frame, 272 + 20, 236 + 60));  // button over panel
  EXPECT_EQ(Pixel(frame, 270, 300), kGmBackground);
}

}  // namespace
