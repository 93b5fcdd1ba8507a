// Menu image sets: loading and checking the file, items, opacity, the alpha-plane blend, and
// the surface operations (item locks, keyed copies, blends, restore and BMP export).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/file/bmp_file.h"
#include "base/gfx/color_mix.h"
#include "base/gfx/qk_surface.h"
#include "base/gfx/screen_layer.h"
#include "base/gfx/surface_ops.h"
#include "base/text/menu_class.h"
#include "tests/base/text/text_fixture.h"

namespace {

// In-memory form of a menu picture before MenuFile serialises it. The pixels run row by row, and
// alpha is either empty or holds one byte per pixel. Nothing ties width and height to the vector
// sizes, so a test can set them apart to build a header that disagrees with its data.
struct MenuImage {
  std::vector<RECT> items;
  int width = 0, height = 0;
  std::vector<uint16_t> pixels;  // 5-5-5
  std::vector<uint8_t> alpha;
};

// The payload is the item count, width, height, item rectangles, pixels and alpha, in that order.
// The cut is taken off its end before the size fields are written, so those fields match the
// shortened payload and only the picture's own dimensions show that data is missing. Strips(1, 2,
// 2) gives 12 + 16 + 8 + 4 = 40 bytes; a cut of 10 leaves 30, enough for one of the four pixels.
std::string MenuFile(const char* id, const MenuImage& image, size_t cut = 0) {
  LeWriter data;
  data.I32(static_cast<int32_t>(image.items.size())).I32(image.width).I32(image.height);
  for (const RECT& r : image.items) data.I32(r.left).I32(r.top).I32(r.right).I32(r.bottom);
  for (uint16_t p : image.pixels) data.U16(p);
  for (uint8_t a : image.alpha) data.U8(a);
  std::string payload = data.str().substr(0, data.size() - cut);
  LeWriter file;
  file.Fixed(id, 40).U32(static_cast<uint32_t>(payload.size())).U32(static_cast<uint32_t>(payload.size())).U32(0);
  file.Bytes(payload);
  return file.str();
}

// Items 31 pixels wide over a red picture; alpha alternates 0 and 255.
MenuImage Strips(int items, int w, int h) {
  MenuImage m;
  // Each item starts one column after the previous one, so the rectangles overlap.
  for (int i = 0; i < items; ++i) m.items.push_back({i, 0, i + 31, h});
  m.width = w, m.height = h;
  m.pixels.assign(static_cast<size_t>(w) * h, 0x7C00);
  // The parity follows the running pixel index, not the column. With an even width every row
  // starts at alpha 0, which makes exactly the odd columns opaque.
  for (int i = 0; i < w * h; ++i) m.alpha.push_back(i % 2 ? 255 : 0);
  return m;
}

// Red moves from bits 10-14 in 5-5-5 to bits 11-15 in 5-6-5, while blue has the same value in
// both. The tests expect kKey555 to load as the screen's colour key.
constexpr uint16_t kRed555 = 0x7C00, kBlue555 = 0x001F, kKey555 = 0x03E0, kWhite555 = 0x7FFF;
constexpr WORD kRed = 0xF800, kBlue = 0x001F, kWhite = 0xFFFF;

// Two 2x2 items side by side: item 1 red, blue / key, white; item 2 all white.
MenuImage TwoTiles() {
  // Alpha stays empty, so the tests using this picture pass 0, 1, 0 as the last constructor
  // arguments, where those with an alpha plane pass 0, 0, 1.
  MenuImage m;
  m.items = {{0, 0, 2, 2}, {2, 0, 4, 2}};
  m.width = 4, m.height = 2;
  m.pixels = {kRed555, kBlue555, kWhite555, kWhite555, kKey555, kWhite555, kWhite555, kWhite555};
  return m;
}

class MenuClassTest : public TextFixture {
 protected:
  // The black clear gives a known background: a pixel that reads 0 was not drawn, or was blended
  // at level 0.
  void SetUp() override {
    TextFixture::SetUp();
    BuildStaticMixTables();
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  }
  // Fetches the back buffer anew on each call, so it sees the latest drawing. The coordinates are
  // not range checked.
  WORD Pixel(int x, int y) {
    int w = 0, h = 0;
    return BackBufferPixels(&w, &h)[static_cast<size_t>(y) * w + x];
  }
};

TEST_F(MenuClassTest, ItemsAreNumberedFromOne) {
  m_Dir.Write("Menu/test.img", MenuFile("MenuTest", Strips(2, 40, 4)));
  CMenuClass m("Menu\\test.img", "MenuTest", 0, 0, 1);
  EXPECT_EQ(m.GetItemCount(), 2);
  RECT r{};
  EXPECT_EQ(m.GetItemRect(0, &r), 0);
  EXPECT_EQ(m.GetItemRect(3, &r), 0);
  EXPECT_EQ(m.GetItemRect(1, &r), 1);
  EXPECT_EQ(r.right, 31);
  int w = -1, h = -1;
  m.GetItemSize(2, &w, &h);
  EXPECT_EQ(w, 31);
  EXPECT_EQ(h, 4);
  m.GetItemSize(9, &w, &h);
  EXPECT_EQ(w, 31);  // left unchanged
  EXPECT_EQ(m.IsPixelOpaque(0, 0), 0);
  EXPECT_EQ(m.IsPixelOpaque(1, 0), 1);
  EXPECT_EQ(m.IsPixelOpaque(40, 0), 0);
  // 5-5-5 red became 5-6-5 red on this 5-6-5 screen.
  EXPECT_EQ(m.GetPixels()[0], kRed);
  RECT part{};
  // 50 percent of 31 columns is 15.5, cut down to 15. At 0 percent nothing is left to show and the
  // call returns 0.
  EXPECT_EQ(m.ShowItemPartH(0, 0, 1, 50, GetWorkSurface(), &part), 1);
  EXPECT_EQ(part.right - part.left, 15);
  EXPECT_EQ(m.ShowItemPartH(0, 0, 1, 0, GetWorkSurface(), &part), 0);
}

TEST_F(MenuClassTest, WrongIdAndShortDataAreFormatErrors) {
  m_Dir.Write("Menu/a.img", MenuFile("Other", Strips(1, 2, 2)));
  m_Dir.Write("Menu/b.img", MenuFile("MenuTest", Strips(1, 2, 2), 10));
  MenuImage huge = Strips(1, 2, 2);
  huge.width = huge.height = INT32_MAX;  // its byte count would overflow
  m_Dir.Write("Menu/c.img", MenuFile("MenuTest", huge));
  for (const char* name : {"Menu\\a.img", "Menu\\b.img", "Menu\\c.img"}) {
    // The constructor itself has to throw, so reaching ADD_FAILURE means the file was accepted.
    // The exception carries the path exactly as it was passed in.
    try {
      CMenuClass m(name, "MenuTest", 0, 0, 1);
      ADD_FAILURE() << name;
    } catch (const ExitGameException& e) {
      EXPECT_EQ(e.Code(), FILE_ERROR_FORMAT);
      EXPECT_EQ(e.Message(), name);
    }
  }
}

TEST_F(MenuClassTest, AlphaPlaneCopiesMixesOrKeepsByAlphaAndLevel) {
  // Red pixels over black: the red field moves by the mix level a = (alpha >> 3) * level / 255.
  struct Case {
    uint8_t alpha;
    WORD at255;
  };
  // The column is the index into this table. At level 255, alpha 128 gives 128 >> 3 = 16 and 247
  // gives 30; 248 and above give 31, the full red field, while 7 and below give 0.
  const Case cases[] = {{0, 0}, {7, 0}, {8, 1 << 11}, {128, 16 << 11}, {247, 30 << 11}, {248, kRed}, {255, kRed}};
  MenuImage image;
  image.items = {{0, 0, 7, 1}};
  image.width = 7, image.height = 1;
  image.pixels.assign(7, kRed555);
  for (const Case& c : cases) image.alpha.push_back(c.alpha);
  m_Dir.Write("Menu/a.img", MenuFile("MenuTest", image));
  CMenuClass m("Menu\\a.img", "MenuTest", 0, 0, 1);

  // Level 0 goes first because both passes draw on the same pixels: the target must still be black
  // to show that nothing was mixed in.
  EXPECT_EQ(m.ShowItemAlpha(0, 0, 1, GetWorkSurface(), 0, 0, 0, 320, 96), 1);
  for (int x = 0; x < 7; ++x) EXPECT_EQ(Pixel(x, 0), 0) << x;

  EXPECT_EQ(m.ShowItemAlpha(0, 0, 1, GetWorkSurface(), 255, 0, 0, 320, 96), 1);
  for (int x = 0; x < 7; ++x) EXPECT_EQ(Pixel(x, 0), cases[x].at255) << "alpha " << int(cases[x].alpha);
}

TEST_F(MenuClassTest, AlphaBlendIsClippedToTheClipRectangle) {
  m_Dir.Write("Menu/a.img", MenuFile("MenuTest", Strips(1, 40, 4)));
  CMenuClass m("Menu\\a.img", "MenuTest", 0, 0, 1);
  // Placed at x = -1: the clip rectangle cuts the item's first column off.
  EXPECT_EQ(m.ShowItemAlpha(-1, 0, 1, GetWorkSurface(), 255, 0, 0, 10, 2), 1);
  EXPECT_EQ(Pixel(0, 0), kRed);  // picture column 1 (alpha 255)
  // Screen column x shows picture column x + 1, so this is column 2 with alpha 0. The two clipped
  // pixels checked below fall on odd picture columns and would be red if the clip let them
  // through.
  EXPECT_EQ(Pixel(1, 0), 0);
  EXPECT_EQ(Pixel(8, 0), kRed);
  EXPECT_EQ(Pixel(10, 0), 0);  // picture column 11 lies beyond clip right
  EXPECT_EQ(Pixel(0, 2), 0);   // below clip bottom
  EXPECT_EQ(m.ShowItemAlpha(20, 0, 1, GetWorkSurface(), 255, 0, 0, 10, 2), 0);  // all clipped
}

TEST_F(MenuClassTest, SurfaceOperationsNeedTheMenuSurface) {
  m_Dir.Write("Menu/t.img", MenuFile("MenuTest", TwoTiles()));
  CMenuClass m("Menu\\t.img", "MenuTest", 0, 1, 0);
  QKSurfaceDesc d{};
  EXPECT_EQ(m.LockItem(1, &d), 0);
  RECT all{0, 0, 320, 96}, src{0, 0, 2, 2};
  EXPECT_EQ(m.BltItem(0, 0, &src, GetWorkSurface(), &all), 0);
  EXPECT_EQ(m.SaveItemsAsBmp("item"), 0);
  EXPECT_EQ(m.ShowItemAlpha(0, 0, 1, GetWorkSurface(), 255, 0, 0, 320, 96), 0);
  // This picture has no alpha plane, so even its red first pixel counts as not opaque until the
  // surface exists.
  EXPECT_EQ(m.IsPixelOpaque(0, 0), 0);
}

TEST_F(MenuClassTest, ItemLocksReachTheItemsPixels) {
  m_Dir.Write("Menu/t.img", MenuFile("MenuTest", TwoTiles()));
  CMenuClass m("Menu\\t.img", "MenuTest", 0, 1, 0);
  ASSERT_EQ(m.CreateMenuSurface(), 1);
  QKSurfaceDesc d{};
  EXPECT_EQ(m.LockItem(0, &d), 0);
  EXPECT_EQ(m.LockItem(3, &d), 0);
  ASSERT_EQ(m.LockItem(1, &d), 1);
  const WORD* row0 = static_cast<const WORD*>(d.pBits);
  // Rows are nPitch bytes apart, which may be more than the picture's width, so the step is made
  // on a byte pointer before the cast.
  const WORD* row1 = reinterpret_cast<const WORD*>(static_cast<const BYTE*>(d.pBits) + d.nPitch);
  EXPECT_EQ(row0[0], kRed);
  EXPECT_EQ(row0[1], kBlue);
  EXPECT_EQ(row1[0], GetColorKey());
  // The lock on item 1 is released before item 2 is locked, and the second one before
  // IsPixelOpaque reads the surface.
  EXPECT_EQ(m.UnlockSurface(), 1);
  ASSERT_EQ(m.LockItem(2, &d), 1);
  // Item 2 begins at picture column 2, so white here shows that pBits points at the item's own
  // corner; the picture's corner is red.
  EXPECT_EQ(static_cast<const WORD*>(d.pBits)[0], kWhite);
  m.UnlockSurface();
  // Without an alpha plane the opacity test reads the surface: the key is not opaque.
  EXPECT_EQ(m.IsPixelOpaque(0, 0), 1);
  EXPECT_EQ(m.IsPixelOpaque(0, 1), 0);
}

TEST_F(MenuClassTest, KeyedCopiesAndSurfaceBlendsSkipTheKey) {
  m_Dir.Write("Menu/t.img", MenuFile("MenuTest", TwoTiles()));
  CMenuClass m("Menu\\t.img", "MenuTest", 0, 1, 0);
  ASSERT_EQ(m.CreateMenuSurface(), 1);
  // A blue target tells a skipped key pixel apart from one copied as the key colour.
  FillSurfaceColor(GetWorkSurface(), &kBlue);
  RECT clip{0, 0, 320, 96}, item{0, 0, 2, 2};
  EXPECT_EQ(m.BltItem(10, 10, &item, GetWorkSurface(), &clip), 1);
  EXPECT_EQ(Pixel(10, 10), kRed);
  EXPECT_EQ(Pixel(10, 11), kBlue);  // key pixel skipped
  EXPECT_EQ(Pixel(11, 11), kWhite);
  // A clip rectangle that starts inside the item cuts its left column.
  RECT narrow{21, 0, 320, 96};
  EXPECT_EQ(m.BltItem(20, 0, &item, GetWorkSurface(), &narrow), 1);
  EXPECT_EQ(Pixel(20, 0), kBlue);
  EXPECT_EQ(Pixel(21, 0), kBlue);  // the item's blue pixel
  // Blue at (21, 0) would also be there with nothing drawn; this white pixel proves that the
  // item's right column was copied and kept its place.
  EXPECT_EQ(Pixel(21, 1), kWhite);
  EXPECT_EQ(m.BltItem(400, 0, &item, GetWorkSurface(), &clip), 0);

  // The surface blend at full level copies every pixel but the key.
  EXPECT_EQ(m.ShowItemAlpha(30, 0, 1, GetWorkSurface(), 255, 0, 0, 320, 96), 1);
  EXPECT_EQ(Pixel(30, 0), kRed);
  EXPECT_EQ(Pixel(30, 1), kBlue);
  EXPECT_EQ(Pixel(31, 1), kWhite);
}

TEST_F(MenuClassTest, RestoreRefillsTheSurfaceOnlyWhenTheDeviceIsLost) {
  m_Dir.Write("Menu/t.img", MenuFile("MenuTest", TwoTiles()));
  CMenuClass m("Menu\\t.img", "MenuTest", 0, 1, 0);
  ASSERT_EQ(m.CreateMenuSurface(), 1);
  const WORD black = 0;
  // Overwriting the picture with black makes a refill visible. While the device is present the
  // restore returns 0 and the black stays.
  FillSurfaceColor(m.GetSurface(), &black);
  EXPECT_EQ(m.RestoreSurface(), 0);
  // Starts at 1 so that the 0 expected below can only come from the surface read.
  WORD p = 1;
  GetSurfacePixel(m.GetSurface(), 0, 0, &p, 0);
  EXPECT_EQ(p, 0);
  D3D9SimulateDeviceLost(m_pDevice);
  EXPECT_EQ(m.RestoreSurface(), 1);
  GetSurfacePixel(m.GetSurface(), 0, 0, &p, 0);
  EXPECT_EQ(p, kRed);
  GetSurfacePixel(m.GetSurface(), 0, 1, &p, 0);
  EXPECT_EQ(p, GetColorKey());
}

TEST_F(MenuClassTest, ItemsAreSavedAsUprightBmpFiles) {
  m_Dir.Write("Menu/t.img", MenuFile("MenuTest", TwoTiles()));
  CMenuClass m("Menu\\t.img", "MenuTest", 0, 1, 0);
  ASSERT_EQ(m.CreateMenuSurface(), 1);
  // Returns the number of items written. The file names are the given base plus the four-digit
  // item number, counted from 1.
  EXPECT_EQ(m.SaveItemsAsBmp("item"), 2);
  int w = 0, h = 0;
  WORD* first = LoadBitmapAs16("item0001.bmp", &w, &h, 1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(first[0], kRed);  // top row first
  EXPECT_EQ(first[1], kBlue);
  // Index 3 is row 1, column 1 of the 2-pixel-wide image.
  EXPECT_EQ(first[3], kWhite);
  // The caller owns the pixels LoadBitmapAs16 returns and gives them back through FreeMemory.
  FreeMemory(first);
  WORD* second = LoadBitmapAs16("item0002.bmp", &w, &h, 1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second[0], kWhite);
  FreeMemory(second);
}

}  // namespace
