#include "game/core/pack_image_stream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

// A 100-byte stream read from byte 10: the length by placement, and the position is kept.
TEST(PackImageStreamTest, LengthIsTheMembersSizeElseTheFileBeyondItsStart) {
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  const std::vector<char> bytes(100, 'x');
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
  const struct {
    PackImagePlacement placement;
    std::int64_t nLength;
  } cases[] = {
      {{0, 0}, 100},    // a loose file: all of it
      {{0, 40}, 40},    // a pack member: its own size
      {{30, 0}, 70},    // a start offset without a size: the bytes past it
      {{120, 0}, 0},    // a start past the end: nothing
  };
  for (const auto& c : cases) {
    ASSERT_EQ(std::fseek(file, 10, SEEK_SET), 0);
    EXPECT_EQ(PackImageStreamLength(file, c.placement), c.nLength) << c.placement.dwStart << "," << c.placement.dwSize;
    EXPECT_EQ(std::ftell(file), 10);
  }
  std::fclose(file);
}

}  // namespace
