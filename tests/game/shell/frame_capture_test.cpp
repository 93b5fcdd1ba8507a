/*
 * Feeds ParseFrameList good and bad texts and checks its answer and, on success, the list it
 * fills.
 */
#include "game/shell/frame_capture.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameList, TakesCommaSeparatedFrameNumbersAndRefusesTheRest) {
  struct Case {
    const char* text;
    bool ok;
    std::vector<int> frames;
  };
  const Case cases[] = {
      {"1", true, {1}},
      {"120,30,30", true, {120, 30, 30}},
      {"2147483647", true, {2147483647}},
      {"", false, {}},
      {"0", false, {}},          // frames count from 1
      {"-3", false, {}},
      {"+3", false, {}},
      {" 3", false, {}},
      {"3,", false, {}},
      {"1,,2", false, {}},
      {"3,x", false, {}},
      {"3;4", false, {}},
      {"2147483648", false, {}},  // past an int
      {"99999999999999999999", false, {}},
  };
  for (const Case& c : cases) {
    // The 7 shows whether a successful parse replaces old contents: "1" must give 1 alone, not 7
    // and 1. After a refusal the list is not checked.
    std::vector<int> frames{7};
    EXPECT_EQ(ParseFrameList(c.text, frames), c.ok) << c.text;
    if (c.ok) EXPECT_EQ(frames, c.frames) << c.text;
  }
  std::vector<int> frames;
  EXPECT_FALSE(ParseFrameList(nullptr, frames));
}

}  // namespace
