/*
 * Runs GDI drawing calls against a twelve-word pixel vector and compares the words they leave. The
 * calls reach that memory through Resolve, which SetUp installs after zeroing the vector and
 * TearDown removes.
 */
#include "platform/win32/win_gdi.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One 5-6-5 "surface" of 4 x 3 pixels behind a made-up device context.
std::vector<WORD> g_Pixels;
HDC const kDC = reinterpret_cast<HDC>(0x1000);

bool Resolve(HDC dc, GdiDCPixels* p) {
  if (dc != kDC) return false;
  *p = GdiDCPixels{g_Pixels.data(), 8, 4, 3, 16, 1};
  return true;
}

class WinGdiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_Pixels.assign(12, 0);
    SetGdiDCResolver(Resolve);
  }
  void TearDown() override { SetGdiDCResolver(nullptr); }
};

TEST_F(WinGdiTest, FrameRectDrawsTheBorderOnly) {
  HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
  // Right and bottom are exclusive: the frame covers columns and rows 0 to 2, so column 3 and the
  // centre, index 5, stay zero.
  RECT r{0, 0, 3, 3};
  EXPECT_EQ(FrameRect(kDC, &r, brush), 1);
  const WORD R = 0xF800;
  EXPECT_EQ(g_Pixels, (std::vector<WORD>{R, R, R, 0, R, 0, R, 0, R, R, R, 0}));
  EXPECT_EQ(FrameRect(reinterpret_cast<HDC>(0x2000), &r, brush), 0);
  DeleteObject(brush);
}

TEST_F(WinGdiTest, LineToLeavesOutTheEndPointAndClips) {
  HPEN pen = CreatePen(PS_SOLID, 0, RGB(0, 0, 255));
  EXPECT_EQ(SelectObject(kDC, pen), nullptr);
  // Starts one pixel left of the surface; pixels 0 to 2 are drawn, while 3 only becomes the
  // current position.
  MoveToEx(kDC, -1, 0, nullptr);
  EXPECT_EQ(LineTo(kDC, 3, 0), TRUE);
  EXPECT_EQ(g_Pixels[0], 0x001F);
  EXPECT_EQ(g_Pixels[2], 0x001F);
  EXPECT_EQ(g_Pixels[3], 0);
  POINT at{};
  MoveToEx(kDC, 0, 0, &at);
  EXPECT_EQ(at.x, 3);
  DeleteObject(pen);
}

TEST_F(WinGdiTest, StretchDibitsReadsPaddedRowsTopDown) {
  // 1 x 2 at 24 bits: each row is padded to four bytes.
  const BYTE bits[] = {0, 0, 255, 0, 255, 0, 0, 0};
  BITMAPINFO info{};
  // The negative height puts the first row in memory on top. Its bytes 0, 0, 255 are blue, green,
  // red, hence 0xF800.
  info.bmiHeader = BITMAPINFOHEADER{40, 1, -2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  EXPECT_EQ(StretchDIBits(kDC, 3, 1, 1, 2, 0, 0, 1, 2, bits, &info, DIB_RGB_COLORS, SRCCOPY), 2);
  EXPECT_EQ(g_Pixels[1 * 4 + 3], 0xF800);
  EXPECT_EQ(g_Pixels[2 * 4 + 3], 0x001F);
  // 16-bit DIBs are 5-5-5; a full field stays full (5-5-5 green is 5-6-5 green).
  const WORD green555[2] = {0x03E0, 0};
  info.bmiHeader = BITMAPINFOHEADER{40, 1, -1, 1, 16, BI_RGB, 0, 0, 0, 0, 0};
  EXPECT_EQ(StretchDIBits(kDC, 0, 0, 1, 1, 0, 0, 1, 1, green555, &info, DIB_RGB_COLORS, SRCCOPY), 1);
  // Five full bits, 31, must widen to six, 63; a bare shift would give 0x07C0.
  EXPECT_EQ(g_Pixels[0], 0x07E0);
}

}  // namespace
