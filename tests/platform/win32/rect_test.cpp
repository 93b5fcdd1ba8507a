/*
 * Checks the packing macros and the rectangle functions on small values, mainly at the edges where
 * a sign or a border pixel is easily lost.
 */
#include "platform/win32/win_types.h"

#include <gtest/gtest.h>

TEST(Win32Packing, SignedCoordinatesAndWords) {
  // -5 becomes the word 0xFFFB; read back without its sign it would be 65531.
  const LPARAM lp = MAKELPARAM(static_cast<WORD>(-5), 300);
  EXPECT_EQ(GET_X_LPARAM(lp), -5);
  EXPECT_EQ(GET_Y_LPARAM(lp), 300);
  EXPECT_EQ(LOWORD(0x12345678u), 0x5678);
  EXPECT_EQ(HIWORD(0x12345678u), 0x1234);
  // The wheel distance travels signed in the high word.
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(MAKEWPARAM(0, static_cast<WORD>(-120))), -120);
  EXPECT_EQ(RGB(1, 2, 3), 0x030201u);
  EXPECT_TRUE(FAILED(E_FAIL));
  EXPECT_TRUE(SUCCEEDED(S_FALSE));
  static_assert(sizeof(DWORD) == 4 && sizeof(LONG) == 4 && sizeof(WPARAM) == sizeof(void*));
}

TEST(Win32Rect, RightAndBottomAreExclusive) {
  RECT rc;
  SetRect(&rc, 10, 20, 30, 40);
  // The last point inside is (29, 39), one less than right and bottom.
  struct Case {
    POINT pt;
    bool inside;
  } cases[] = {{{10, 20}, true}, {{29, 39}, true}, {{30, 20}, false}, {{10, 40}, false}, {{9, 25}, false}};
  for (const auto& c : cases) EXPECT_EQ(PtInRect(&rc, c.pt) != FALSE, c.inside) << c.pt.x << "," << c.pt.y;
}

TEST(Win32Rect, IntersectAndUnion) {
  RECT a{0, 0, 10, 10}, b{5, 5, 20, 20}, c{10, 0, 20, 10}, out;
  ASSERT_TRUE(IntersectRect(&out, &a, &b));
  const RECT overlap{5, 5, 10, 10};
  EXPECT_TRUE(EqualRect(&out, &overlap));
  EXPECT_FALSE(IntersectRect(&out, &a, &c));  // touching edges do not overlap
  // A failed intersection still writes its output, and leaves it empty.
  EXPECT_TRUE(IsRectEmpty(&out));
  ASSERT_TRUE(UnionRect(&out, &a, &b));
  const RECT both{0, 0, 20, 20};
  EXPECT_TRUE(EqualRect(&out, &both));
  RECT empty{};
  ASSERT_TRUE(UnionRect(&out, &empty, &c));  // an empty rectangle adds nothing
  EXPECT_TRUE(EqualRect(&out, &c));
}
