// The framework's window on a real X server (Xvfb of the test's own): what the window paints
// with cairo reaches the screen at the window's place, read back as a PNG.
#include <gtest/gtest.h>

#include <cairo.h>

#include "tests/platform/appframe/xvfb_display.h"
#include "tests/support/build_paths.h"
#include "tests/support/temp_dir.h"

namespace wq7::test {
namespace {

TEST(AppDisplay, WindowPaintsItsQuadrantsOnTheScreen) {
  XvfbDisplay display;
  if (!display.ok()) GTEST_SKIP() << "Xvfb is not available";
  TempDir dir;
  const std::string png = (dir / "probe.png").string();
  ASSERT_EQ(display.Run({APPFRAME_PAINT_PROBE, png}, 60000), 0);

  cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
  ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
  ASSERT_EQ(cairo_image_surface_get_width(image), 64);
  ASSERT_EQ(cairo_image_surface_get_height(image), 48);
  const unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  auto at = [&](int x, int y) {
    return *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4) & 0xFFFFFFu;
  };
  struct Case { int x, y; uint32_t rgb; };
  for (const Case& c : {Case{1, 1, 0xFF0000}, Case{62, 1, 0x00FF00}, Case{1, 46, 0x0000FF}, Case{62, 46, 0xFFFFFF},
                        Case{31, 23, 0xFF0000}, Case{32, 24, 0xFFFFFF}})
    EXPECT_EQ(at(c.x, c.y), c.rgb) << c.x << "," << c.y;
  cairo_surface_destroy(image);
}

}  // namespace
}  // namespace wq7::test
