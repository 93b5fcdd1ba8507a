// Image-region menus: the region picture (channels widened, colour key, alpha plane, rows from
// the bottom, regions reaching past the picture), the software drawing onto a 16-bit surface,
// and the drawing through a scene on a headless world (each draw shows its own opacity, the
// first ShowMenuImageEx only makes the sprite, partial draws show the left or top part).
// WQ7_SAVE_FRAMES_DIR=<folder> also saves the headless frames there as PNG files.
#include "game/gui/panels/menu_class_ex.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/gfx/color_mix.h"
#include "base/gfx/screen_layer.h"
#include "engine/core/kestrel_text.h"
#include "engine/core/ks_handle.h"
#include "engine/core/ks_id.h"
#include "engine/core/ks_kind_handles.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_object_handle.h"
#include "engine/core/ks_scene_handle.h"
#include "engine/core/ks_viewport_handle.h"
#include "engine/core/ks_world.h"
#include "engine/render/kestrel_dx.h"
#include "engine/render/ks_device.h"
#include "engine/render/ks_font_record.h"
#include "engine/render/ks_window.h"
#include "platform/d3d9/d3dx9.h"
#include "platform/win32/input_script.h"
#include "platform/win32/win_path.h"
#include "platform/win32/win_time.h"
#include "platform/win32/win_window.h"
#include "tests/base/gfx/screen_fixture.h"
#include "tests/game/headless_world.h"
#include "tests/support/le_writer.h"
#include "tests/support/temp_dir.h"

namespace {

using wq7::test::LeWriter;
using wq7::test::ScopedCurrentDir;
using wq7::test::TempDir;

// ---- Image sets ------------------------------------------------------------------------------

struct RegionSet {
  std::vector<RECT> regions;
  int width = 0, height = 0;
  std::vector<uint16_t> pixels;  // 5-5-5, rows from the top
  std::vector<uint8_t> alpha;    // empty: no alpha plane
};

constexpr char kMenuSetId[] = "MenuRegions";

// The file in memory: the ID text, then a stored (method 0) LZH block of the set.
BYTE* RegionSetData(const RegionSet& set, DWORD* size) {
  LeWriter body;
  body.I32(static_cast<int32_t>(set.regions.size())).I32(set.width).I32(set.height);
  for (const RECT& r : set.regions) body.I32(r.left).I32(r.top).I32(r.right).I32(r.bottom);
  for (uint16_t p : set.pixels) body.U16(p);
  for (uint8_t a : set.alpha) body.U8(a);
  LeWriter file;
  file.Fixed(kMenuSetId, 40).U32(static_cast<uint32_t>(body.size())).U32(static_cast<uint32_t>(body.size())).U32(0);
  file.Bytes(body.str());
  *size = static_cast<DWORD>(file.size());
  auto* data = static_cast<BYTE*>(AllocateMemory(1, file.size(), __FILE__, __LINE__));
  std::memcpy(data, file.str().data(), file.size());
  return data;
}

// As the general menu makes them: from data in memory, the integers 1 and 1.
std::unique_ptr<CMenuClassEx> MakeMenu(const RegionSet& set) {
  DWORD size = 0;
  BYTE* data = RegionSetData(set, &size);
  return std::make_unique<CMenuClassEx>(data, size, "Menu\\regions.img", kMenuSetId, 1, 1, set.alpha.empty() ? 0 : 1);
}

constexpr uint16_t kRed555 = 0x7C00, kKey555 = 0x03E0, kBlue555 = 0x001F, kWhite555 = 0x7FFF, kGrey555 = 0x4210,
                   kBlack555 = 0x0000;
constexpr int kMenuHugeRegion = 5;

// A 3 x 2 picture: red, key, blue / white, grey, black. Regions: the left 2 x 2 square, a
// 2 x 1 strip, a 3 x 2 block reaching past the picture's right and bottom, an empty one and
// one wider than any picture.
RegionSet SmallSet(bool withAlpha) {
  RegionSet s;
  s.regions = {{0, 0, 2, 2}, {1, 0, 3, 1}, {2, 1, 5, 3}, {1, 1, 1, 2}, {INT_MIN, 0, INT_MAX, 1}};
  s.width = 3, s.height = 2;
  s.pixels = {kRed555, kKey555, kBlue555, kWhite555, kGrey555, kBlack555};
  if (withAlpha) s.alpha = {255, 77, 128, 128, 0, 255};
  return s;
}

// Sets the screen's pixel mode and colour key as the start-up does for a back-buffer format.
class ScopedPixelFormat {
 public:
  explicit ScopedPixelFormat(D3DFORMAT format) { ApplyBackBufferFormat(format); }
  ~ScopedPixelFormat() { ResetScreenState(); }
  ScopedPixelFormat(const ScopedPixelFormat&) = delete;
  ScopedPixelFormat& operator=(const ScopedPixelFormat&) = delete;
};

// The picture as 0xAARRGGBB words, as they lie in memory (bytes blue, green, red, alpha).
std::vector<DWORD> Words(const BYTE* picture, size_t count) {
  std::vector<DWORD> out(count);
  std::memcpy(out.data(), picture, count * 4);
  return out;
}

TEST(MenuRegionImageTest, ChannelsWidenWithoutLowBitsKeyIsClearAndRowsRunFromTheBottom) {
  struct Case {
    const char* what;
    D3DFORMAT format;
    bool alphaPlane;
    int alpha;
    int index;
    std::vector<DWORD> picture;
  };
  const Case cases[] = {
      // Region 1: white, grey / red, key (the top row comes last).
      {"5-6-5", D3DFMT_R5G6B5, false, 200, 0, {0xC8F8F8F8, 0xC8808080, 0xC8F80000, 0x0000FC00}},
      {"5-5-5", D3DFMT_X1R5G5B5, false, 255, 0, {0xFFF8F8F8, 0xFF808080, 0xFFF80000, 0x0000F800}},
      // The alpha plane gives every alpha, the key pixel's too.
      {"alpha plane", D3DFMT_R5G6B5, true, 255, 0, {0x80F8F8F8, 0x00808080, 0xFFF80000, 0x4D00FC00}},
      {"strip", D3DFMT_R5G6B5, false, 255, 1, {0x0000FC00, 0xFF0000F8}},
      // What lies past the picture is transparent black.
      {"past the picture", D3DFMT_R5G6B5, false, 255, 2, {0, 0, 0, 0xFF000000, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedPixelFormat format(c.format);
    auto menu = MakeMenu(SmallSet(c.alphaPlane));
    BYTE* picture = menu->GetRegionImage(c.index, c.alpha);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(Words(picture, c.picture.size()), c.picture);
    FreeMemory(picture);
  }
}

TEST(MenuRegionImageTest, NoPictureForBadIndexesEmptyOrOversizedRegionsOrNoData) {
  ScopedPixelFormat format(D3DFMT_R5G6B5);
  auto menu = MakeMenu(SmallSet(false));
  ASSERT_EQ(menu->GetItemCount(), 5);
  for (int index : {-1, 3, kMenuHugeRegion - 1, 5}) EXPECT_EQ(menu->GetRegionImage(index, 255), nullptr) << index;
  CMenuClassEx empty(nullptr, 0, "Menu\\none.img", kMenuSetId, 1, 1, 0);
  EXPECT_EQ(empty.GetRegionImage(0, 255), nullptr);
  CQKSurface* anySurface = reinterpret_cast<CQKSurface*>(&empty);  // never touched without data
  empty.ShowMenuImage(0, 0, 1, anySurface);
  empty.ShowMenuImagePart(0, 0, 1, 50, anySurface);
}

TEST(MenuRegionImageTest, AWrongIdEndsTheProgram) {
  SetExitGameThrows(true);
  RegionSet set = SmallSet(false);
  DWORD size = 0;
  BYTE* data = RegionSetData(set, &size);
  EXPECT_THROW(CMenuClassEx(data, size, "Menu\\regions.img", "OtherId", 1, 1, 0), ExitGameException);
  SetExitGameThrows(false);
}

// ---- Software drawing ------------------------------------------------------------------------

constexpr WORD kMenuBlue = 0x001F, kMenuRed = 0xF800, kMenuWhite = 0xFFDF, kMenuGrey = 0x8410, kMenuBlack = 0x0000;

class MenuSoftwareDrawTest : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    BuildStaticMixTables();
  }
};

TEST_F(MenuSoftwareDrawTest, CopiesRegionPixelsClippedSkippingTheKey) {
  struct Case {
    const char* what;
    bool alphaPlane;
    void (*draw)(CMenuClassEx&, CQKSurface*);
    std::vector<WORD> pixels;  // the 4 x 3 surface afterwards, on blue
  };
  constexpr WORD B = kMenuBlue;
  const Case cases[] = {
      {"region 1 at (1, 1)",
       false,
       [](CMenuClassEx& m, CQKSurface* s) { m.ShowMenuImage(1, 1, 1, s); },
       {B, B, B, B, B, kMenuRed, B, B, B, kMenuWhite, kMenuGrey, B}},
      {"clipped at the top left",
       false,
       [](CMenuClassEx& m, CQKSurface* s) { m.ShowMenuImage(-1, -1, 1, s); },
       {kMenuGrey, B, B, B, B, B, B, B, B, B, B, B}},
      {"clipped at the bottom right",
       false,
       [](CMenuClassEx& m, CQKSurface* s) { m.ShowMenuImage(3, 2, 1, s); },
       {B, B, B, B, B, B, B, B, B, B, B, kMenuRed}},
      {"region 0", false, [](CMenuClassEx& m, CQKSurface* s) { m.ShowMenuImage(0, 0, 0, s); },
       std::vector<WORD>(12, B)},
      {"region count + 1", false, [](CMenuClassEx& m, CQKSurface* s) { m.ShowMenuImageEx(0, 0, 6, s, 255); },
       std::vector<WORD>(12, B)},
      {"only the picture's pixels",
       false,
       [](CMenuClassEx& m, CQKSurface* s) { m.ShowMenuImage(0, 0, 3, s); },
       {kMenuBlack, B, B, B, B, B, B, B, B, B, B, B}},
      {"left half",
       false,
       [](CMenuClassEx& m, CQKSurface* s) { m.ShowMenuImagePart(0, 0, 1, 50, s); },
       {kMenuRed, B, B, B, kMenuWhite, B, B, B, B, B, B, B}},
      {"top half",
       false,
       [](CMenuClassEx& m, CQKSurface* s) { m.ShowMenuImagePartV(0, 0, 1, 50, s); },
       {kMenuRed, B, B, B, B, B, B, B, B, B, B, B}},
      {"no part", false, [](CMenuClassEx& m, CQKSurface* s) { m.ShowMenuImagePart(0, 0, 1, 0, s); },
       std::vector<WORD>(12, B)},
      // Alpha 255 copies, 128 mixes half way (level 16 of 31), 0 skips.
      {"alpha plane",
       true,
       [](CMenuClassEx& m, CQKSurface* s) { m.ShowMenuImage(0, 0, 1, s); },
       {kMenuRed, B, B, B, 0x841F, B, B, B, B, B, B, B}},
      // The opacity scales the mix level: 31 * 128 / 255 = 15.
      {"opacity 128",
       false,
       [](CMenuClassEx& m, CQKSurface* s) { m.ShowMenuImageEx(0, 0, 1, s, 128); },
       {0x7810, B, B, B, 0x7BDF, 0x39F8, B, B, B, B, B, B}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto menu = MakeMenu(SmallSet(c.alphaPlane));
    CQKSurface* surface = Surface16(4, 3, kMenuBlue);
    c.draw(*menu, surface);
    EXPECT_EQ(Pixels(surface), c.pixels);
  }
}

TEST_F(MenuSoftwareDrawTest, NothingOnA32BitDisplayOrWithoutSurface) {
  auto menu = MakeMenu(SmallSet(false));
  CQKSurface* surface = Surface16(4, 3, kMenuBlue);
  menu->ShowMenuImage(0, 0, 1, nullptr);
  g_ScreenState.nPixelMode = PIXEL_MODE_32;
  menu->ShowMenuImage(0, 0, 1, surface);
  g_ScreenState.nPixelMode = PIXEL_MODE_565;
  EXPECT_EQ(Pixels(surface), std::vector<WORD>(12, kMenuBlue));
}

// ---- Drawing through a scene -----------------------------------------------------------------

constexpr int kMenuFrameWidth = 160, kMenuFrameHeight = 120;
constexpr DWORD kMenuBackground = 0x000080;  // RGB of the viewport's background

// A headless world with a scene of 10 render groups, its screen camera and a full-screen
// viewport, as the general menu makes them; 5-6-5 pictures; the fatal report thrown.
class MenuSceneDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wq7::test::StartHeadlessEngine(1 << 20, 1 << 20);
    m_World.SetID(wq7::test::CreateHeadlessWorld(kMenuFrameWidth, kMenuFrameHeight));
    ASSERT_NE(m_World.GetID(), 0u);
    m_Scene.SetID(m_World.CreateScene(10));
    m_Scene.SetupScreenCamera(kMenuFrameWidth, kMenuFrameHeight, 1000);
    m_Viewport.SetID(m_World.CreateViewport(0, 0, kMenuFrameWidth, kMenuFrameHeight, 0));
    m_Viewport.SetBackgroundColor(0, 0, 128.0f / 255.0f, 1);
    ApplyBackBufferFormat(D3DFMT_R5G6B5);
    SetScreenSize(kMenuFrameWidth, kMenuFrameHeight);
  }
  void TearDown() override {
    m_pMenu.reset();
    wq7::test::StopHeadlessEngine();
  }

  // A 40 x 20 picture in three regions: 1 the left half, white above red; 2 the right half,
  // red; 3 the left half again.
  CMenuClassEx& Menu() {
    RegionSet set;
    set.width = 40, set.height = 20;
    set.regions = {{0, 0, 20, 20}, {20, 0, 40, 20}, {0, 0, 20, 20}};
    set.pixels.resize(40 * 20);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 40; ++x) set.pixels[static_cast<size_t>(y) * 40 + x] = x < 20 && y < 10 ? kWhite555 : kRed555;
    m_pMenu = MakeMenu(set);
    m_pMenu->SetScene(m_Scene.GetID());
    m_pMenu->SetViewport(m_Viewport.GetID());
    return *m_pMenu;
  }

  // Clears the frame to the viewport's background (every sprite hidden).
  void ClearFrame() { m_Viewport.RenderScene(m_Scene.GetID(), 1, 1); }

  // The back buffer as 0xRRGGBB; saved as <name>.png under WQ7_SAVE_FRAMES_DIR when it is set.
  std::vector<DWORD> Frame(const char* name) {
    IDirect3DDevice9* device = KSGetWorldDevice(m_World.GetID());
    IDirect3DSurface9* back = KSGetWorldBackBuffer(m_World.GetID());
    IDirect3DSurface9* copy = nullptr;
    std::vector<DWORD> pixels;
    if (!device || !back ||
        FAILED(device->CreateOffscreenPlainSurface(kMenuFrameWidth, kMenuFrameHeight, D3DFMT_X8R8G8B8,
                                                   D3DPOOL_SYSTEMMEM, &copy, nullptr)))
      return pixels;
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(device->GetRenderTargetData(back, copy)) &&
        SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
      for (int y = 0; y < kMenuFrameHeight; ++y) {
        const auto* row = reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch);
        for (int x = 0; x < kMenuFrameWidth; ++x) pixels.push_back(row[x] & 0xFFFFFF);
      }
      copy->UnlockRect();
    }
    if (const char* folder = std::getenv("WQ7_SAVE_FRAMES_DIR"); folder && *folder)
      D3DXSaveSurfaceToFileA((std::string(folder) + "/" + name + ".png").c_str(), D3DXIFF_PNG, copy, nullptr, nullptr);
    copy->Release();
    return pixels;
  }
  static DWORD At(const std::vector<DWORD>& frame, int x, int y) {
    return frame[static_cast<size_t>(y) * kMenuFrameWidth + x];
  }
  static int Channel(DWORD c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

  TempDir m_Dir;
  ScopedCurrentDir m_Cwd{m_Dir.path()};
  KsWorldHandle m_World;
  KsSceneHandle m_Scene;
  KsViewportHandle m_Viewport;
  std::unique_ptr<CMenuClassEx> m_pMenu;
  CQKSurface* m_pSurface = reinterpret_cast<CQKSurface*>(this);  // any surface: the scene path does not use it
};

TEST_F(MenuSceneDrawTest, RegionLandsAtItsScreenPositionAndOnlyThere) {
  CMenuClassEx& menu = Menu();
  ClearFrame();
  menu.ShowMenuImage(50, 60, 2, m_pSurface);
  menu.ShowMenuImage(100, 10, 1, m_pSurface);
  const std::vector<DWORD> frame = Frame("menu_regions");
  // Region 2 (red) covers x 50..69, y 60..79, region 1 x 100..119, y 10..29 (its sprite is one
  // pixel wider and three higher, upwards).
  for (auto [x, y] : {std::pair{50, 60}, {69, 60}, {50, 79}, {69, 79}, {60, 70}})
    EXPECT_EQ(At(frame, x, y), 0xF80000u) << x << "," << y;
  for (auto [x, y] : {std::pair{100, 10}, {119, 10}, {100, 29}, {119, 29}})
    EXPECT_NE(At(frame, x, y), kMenuBackground) << x << "," << y;
  for (auto [x, y] : {std::pair{49, 70}, {71, 70}, {60, 80}, {60, 56}, {99, 20}, {110, 30}, {5, 5}})
    EXPECT_EQ(At(frame, x, y), kMenuBackground) << x << "," << y;
  // Each region has its own sprite, hidden between draws.
  EXPECT_NE(menu.GetRegionSprite(1), 0u);
  EXPECT_NE(menu.GetRegionSprite(2), menu.GetRegionSprite(1));
  KsObjectHandle sprite;
  sprite.SetID(menu.GetRegionSprite(2));
  EXPECT_EQ(sprite.IsVisible(), 0);
}

TEST_F(MenuSceneDrawTest, RegionsOutsideTheTableDrawNothingAndMakeNoSprite) {
  CMenuClassEx& menu = Menu();
  const int before = m_Scene.CountObjects(1, 1, 0);
  ClearFrame();
  for (int n : {0, 4}) {
    menu.ShowMenuImage(10, 10, n, m_pSurface);
    menu.ShowMenuImageEx(10, 10, n, m_pSurface, 255);
    menu.ShowMenuImagePart(10, 10, n, 50, m_pSurface);
  }
  menu.ShowMenuImage(10, 10, 1, nullptr);
  const std::vector<DWORD> frame = Frame("menu_nothing");
  EXPECT_EQ(m_Scene.CountObjects(1, 1, 0), before);
  EXPECT_EQ(At(frame, 15, 15), kMenuBackground);
  EXPECT_EQ(menu.GetRegionSprite(1), 0u);
}

TEST_F(MenuSceneDrawTest, EachDrawShowsItsOwnOpacity) {
  CMenuClassEx& menu = Menu();
  ClearFrame();
  menu.ShowMenuImageEx(20, 20, 2, m_pSurface, 128);  // only makes the sprite
  const std::vector<DWORD> first = Frame("menu_opacity_first");
  EXPECT_EQ(At(first, 30, 24), kMenuBackground);
  ASSERT_NE(menu.GetRegionSprite(2), 0u);

  // Dimmed, full, dimmed again, then full through the plain draw: a dimmed draw does not stick.
  struct Step {
    const char* name;
    int opacity;  // -1: ShowMenuImage
    int red, blue;
  };
  const Step steps[] = {{"menu_opacity_half", 128, 124, 64},
                        {"menu_opacity_full", 255, 248, 0},
                        {"menu_opacity_half_again", 128, 124, 64},
                        {"menu_opacity_plain", -1, 248, 0}};
  for (const Step& step : steps) {
    ClearFrame();
    if (step.opacity < 0) menu.ShowMenuImage(20, 20, 2, m_pSurface);
    else menu.ShowMenuImageEx(20, 20, 2, m_pSurface, step.opacity);
    const DWORD c = At(Frame(step.name), 30, 24);
    EXPECT_NEAR(Channel(c, 16), step.red, 3) << step.name << " " << std::hex << c;
    EXPECT_EQ(Channel(c, 8), 0) << step.name << " " << std::hex << c;
    EXPECT_NEAR(Channel(c, 0), step.blue, 3) << step.name << " " << std::hex << c;
  }
}

TEST_F(MenuSceneDrawTest, PartialDrawsShowTheLeftOrTopPart) {
  CMenuClassEx& menu = Menu();
  ClearFrame();
  menu.ShowMenuImagePart(10, 10, 2, 50, m_pSurface);   // red, x 10..19 of 10..29
  menu.ShowMenuImagePartV(60, 10, 2, 25, m_pSurface);  // red, y 10..14 of 10..29
  menu.ShowMenuImagePart(110, 10, 2, 100, m_pSurface);
  const std::vector<DWORD> frame = Frame("menu_parts");
  EXPECT_EQ(At(frame, 10, 10), 0xF80000u);
  EXPECT_EQ(At(frame, 18, 29), 0xF80000u);
  EXPECT_EQ(At(frame, 22, 20), kMenuBackground);
  EXPECT_EQ(At(frame, 79, 10), 0xF80000u);
  EXPECT_EQ(At(frame, 70, 14), 0xF80000u);
  EXPECT_EQ(At(frame, 70, 16), kMenuBackground);
  EXPECT_EQ(At(frame, 129, 29), 0xF80000u);
  // The part's sprite is remade only when the part changes; the region's own stays unmade.
  EXPECT_EQ(menu.GetRegionSprite(2), 0u);
}

TEST_F(MenuSceneDrawTest, RegionShowsTheSameWayUpAsItsPictureFromAFile) {
  // Region 1 as a Targa file (top row first): white above red.
  std::string tga = LeWriter().U8(0).U8(0).U8(2).Zeros(9).U16(20).U16(20).U8(32).U8(0x28).str();
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) tga += LeWriter().U32(y < 10 ? 0xFFF8F8F8 : 0xFFF80000).str();
  m_Dir.Write("Tex/region.tga", tga);
  m_World.SetTexturePath("Tex");
  KsSpriteHandle file;
  file.SetID(m_Scene.CreateSprite(0));
  const int anchor[2] = {0, 20};
  file.SetImage(anchor, 21, 23, nullptr, "region", 0, 0, 0, 0, 0, 1);
  file.SetPosition(40, kMenuFrameHeight - 30, 10);
  file.SetRenderOption(1, 0);
  ClearFrame();
  const std::vector<DWORD> fromFile = Frame("menu_file_picture");
  file.Show(0);
  ClearFrame();
  Menu().ShowMenuImage(40, 30, 1, m_pSurface);
  const std::vector<DWORD> fromRegion = Frame("menu_region_picture");
  EXPECT_NE(At(fromRegion, 45, 35), At(fromRegion, 45, 45));  // both colours show
  EXPECT_EQ(At(fromRegion, 45, 30), At(fromRegion, 45, 35));  // white on top
  // Row 27, the sprites' top edge, shows the picture's first row, not its last across the wrap.
  for (int x = 40; x <= 60; ++x) EXPECT_EQ(At(fromFile, x, 27), At(fromRegion, x, 30)) << x;
  EXPECT_EQ(fromRegion, fromFile);
}

}  // namespace
