// The umbrella header brings in the whole core, and its structures have Windows' sizes.
#include "platform/win32/win32.h"

#include <gtest/gtest.h>

TEST(Win32Header, StructuresHaveWindowsSizes) {
  static_assert(sizeof(SYSTEMTIME) == 16);
  static_assert(sizeof(FILETIME) == 8);
  static_assert(sizeof(WIN32_FIND_DATAA) == 320);
  static_assert(sizeof(LARGE_INTEGER) == 8);
  EXPECT_EQ(GENERIC_READ | GENERIC_WRITE, 0xC0000000u);
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, 0xFFFFFFFFu);
  EXPECT_EQ(MB_YESNO | MB_ICONQUESTION, 0x24u);
  EXPECT_EQ(IDNO, 7);
}
