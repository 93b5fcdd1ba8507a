/*
 * Checks the screen layer's global settings without a device: start values, what a back buffer
 * format does to pixel mode, colour key and remap flag, and how the clip rectangle sets the screen
 * size. The settings outlive a test, so the fixture resets them before and after each one.
 */
#include "base/gfx/screen_layer.h"

#include <gtest/gtest.h>

namespace {

class ScreenStateTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetScreenState(); }
  void TearDown() override { ResetScreenState(); }
};

// The numeric values of the D3DFORMAT constants with these names.
constexpr DWORD kR5G6B5 = 23, kX1R5G5B5 = 24, kA8R8G8B8 = 21;

TEST_F(ScreenStateTest, StartsAt800x600SixteenBitsFullScreen) {
  EXPECT_EQ(GetScreenWidth(), 800);
  EXPECT_EQ(GetScreenHeight(), 600);
  EXPECT_EQ(GetScreenBitDepth(), 16);
  EXPECT_EQ(IsFullScreen(), 1);
  EXPECT_EQ(GetDisplayPixelMode(), 0);
  EXPECT_EQ(GetColorKey(), 0);
  EXPECT_EQ(GetScreenMainWindow(), nullptr);
}

TEST_F(ScreenStateTest, FormatsSetModeKeyAndRemapFlag) {
  // No surface yet: mode 0 with key 0 does not match, so the remap flag is set.
  ApplyBackBufferFormat(0);
  EXPECT_EQ(GetDisplayPixelMode(), 0);
  EXPECT_EQ(GetColorKey(), 0);
  EXPECT_EQ(IsColorKeyRemapped(), 1);

  ResetScreenState();
  ApplyBackBufferFormat(kR5G6B5);
  EXPECT_EQ(GetDisplayPixelMode(), 1);
  EXPECT_EQ(GetColorKey(), 0x07E0);
  EXPECT_EQ(IsColorKeyRemapped(), 1);
  // 5-5-5 after 5-6-5: the remap flag stays.
  ApplyBackBufferFormat(kX1R5G5B5);
  // Mode and key follow the latest format, but the remap flag is only ever raised by these calls.
  // It takes ResetScreenState to clear it, as the next block shows: 5-5-5 right after a reset
  // leaves it 0.
  EXPECT_EQ(GetDisplayPixelMode(), 0);
  EXPECT_EQ(GetColorKey(), 0x03E0);
  EXPECT_EQ(IsColorKeyRemapped(), 1);

  ResetScreenState();
  ApplyBackBufferFormat(kX1R5G5B5);
  EXPECT_EQ(IsColorKeyRemapped(), 0);
  ApplyBackBufferFormat(kA8R8G8B8);
  EXPECT_EQ(GetDisplayPixelMode(), 2);
  EXPECT_EQ(GetColorKey(), 0);
  EXPECT_EQ(IsColorKeyRemapped(), 0);
  // An unknown format keeps mode and key; mode 2 never sets the flag.
  ApplyBackBufferFormat(999);
  EXPECT_EQ(GetDisplayPixelMode(), 2);
  EXPECT_EQ(IsColorKeyRemapped(), 0);
}

TEST_F(ScreenStateTest, ClipRectSetsTheScreenSize) {
  SetClipRect(10, 20, 810, 620);
  EXPECT_EQ(GetScreenWidth(), 800);
  EXPECT_EQ(GetScreenHeight(), 600);
  RECT out{};
  EXPECT_EQ(GetClipRect(&out), &out);
  EXPECT_EQ(out.left, 10);
  EXPECT_EQ(out.bottom, 620);
  SetClipRect(100, 0, 50, 10);
  // The width is plainly right - left, 50 - 100 = -50, with no clamping or swapping of the edges,
  // so callers can meet a negative size.
  EXPECT_EQ(GetScreenWidth(), -50);
}

TEST_F(ScreenStateTest, AccessorsReturnWhatTheySet) {
  // SetScreenSize returns the width it was given, while SetScreenUserValue returns 1 and not the
  // stored value.
  EXPECT_EQ(SetScreenSize(640, 480), 640);
  EXPECT_EQ(GetScreenHeight(), 480);
  EXPECT_EQ(SetScreenWidth(1024), 1024);
  EXPECT_EQ(SetScreenHeight(768), 768);
  EXPECT_EQ(SetScreenUserValue(77), 1);
  EXPECT_EQ(GetScreenUserValue(), 77u);
  EXPECT_EQ(PrepareScreenDraw(), 1);
  EXPECT_EQ(NullScreenOpTrue(), 1);
  EXPECT_EQ(NullScreenOpFalse(), 0);
}

}  // namespace
