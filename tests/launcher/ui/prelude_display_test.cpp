// The launcher's window on a real X server (Xvfb of the test's own) with the sample skin:
// centred in the work area, painted from the skin's bitmaps, read back from the screen.
#include <gtest/gtest.h>

#include <cairo.h>

#include <fstream>
#include <sstream>

#include "platform/appframe/app_bitmap.h"
#include "tests/platform/appframe/xvfb_display.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_dir.h"

namespace wq7::test {
namespace {

BmpImage ReadBitmapFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string data = bytes.str();
  BmpImage image;
  EXPECT_EQ(ReadBmp(reinterpret_cast<const unsigned char*>(data.data()), data.size(), image), BmpRefusal::None);
  return image;
}

TEST(PreludeDisplay, TheSampleSkinIsPaintedOnTheScreen) {
  XvfbDisplay display;
  if (!display.ok()) GTEST_SKIP() << "Xvfb is not available";
  TempDir dir;
  const std::string folder = dir.path().string();
  wq7::test::CopySampleDataSet(WQ7_SAMPLEDATA_PROGRAM, dir.path());
  // Nothing to reach: no connection, no update.
  dir.Write("Prelude.cfg", "PatchHost=127.0.0.1:1\nConnectTimeoutMs=200\n");
  const std::string png = (dir / "window.png").string();
  ASSERT_EQ(display.Run({PRELUDE_PROBE, folder, png}, 60000), 0);

  cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
  ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
  ASSERT_EQ(cairo_image_surface_get_width(image), 640);
  ASSERT_EQ(cairo_image_surface_get_height(image), 400);
  const unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  auto at = [&](int x, int y) { return *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4) & 0xFFFFFFu; };

  const BmpImage back = ReadBitmapFile(dir / "Skin/Back.bmp");
  const BmpImage start = ReadBitmapFile(dir / "Skin/StartGame_N.bmp");
  // Background around and inside the home area; the first button's normal bitmap.
  struct Case {
    int x, y;
    uint32_t rgb;
  };
  for (const Case& c : {Case{3, 3, back.Pixels[3 * 640 + 3]}, Case{300, 150, back.Pixels[150 * 640 + 300]},
                        Case{630, 395, back.Pixels[395 * 640 + 630]}, Case{10, 305, back.Pixels[305 * 640 + 10]},
                        Case{20 + 2, 352 + 2, start.Pixels[2 * 90 + 2]}})
    EXPECT_EQ(at(c.x, c.y), c.rgb & 0xFFFFFF) << c.x << "," << c.y;
  cairo_surface_destroy(image);
}

// A press of "Joystick" on the screen opens the settings sheet centred on the launcher, and the
// advanced sheet and a message box centred on the sheet, with no control over another (the probe
// names each fault).
TEST(PreludeDisplay, TheSettingsSheetOpensOverTheLauncherWithItsControlsApart) {
  XvfbDisplay display;
  if (!display.ok()) GTEST_SKIP() << "Xvfb is not available";
  TempDir dir;
  wq7::test::CopySampleDataSet(WQ7_SAMPLEDATA_PROGRAM, dir.path());
  dir.Write("Prelude.cfg", "PatchHost=127.0.0.1:1\nConnectTimeoutMs=200\n");
  EXPECT_EQ(display.Run({SETTINGS_SHEET_PROBE, dir.path().string()}, 60000), 0);
}

}  // namespace
}  // namespace wq7::test
