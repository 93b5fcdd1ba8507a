#include "game/core/config_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Fields read as a scanf "%d,%d,..." pattern reads them, but only numbers that fit 32 bits.
TEST(ConfigScanTest, ReadsNumberFieldsLikeAScanfPatternWithinThirtyTwoBits) {
  const struct {
    const char* line;
    std::vector<int> expected;
  } cases[] = {
      {"SET=1,2,3", {1, 2, 3}},
      {"SET= 1, -2,+3", {1, -2, 3}},  // white space before a number is skipped
      {"SET=1 ,2", {1}},               // the comma must follow the number directly
      {"SET=7x,8", {7}},
      {"SET=", {}},
      {"SET=-", {}},
      {" SET=1", {}},  // the prefix must start the line
      {"set=1", {}},
      {"SET=2147483647,-2147483648", {2147483647, -2147483648}},
      {"SET=2147483648,1", {}},     // one past the largest int
      {"SET=1,-2147483649", {1}},   // one past the smallest
      {"SET=4294967297", {}},       // would wrap to 1
      {"SET=99999999999999999999999", {}},
      {"SET=1,2,3,4,5", {1, 2, 3, 4}},  // no more than asked for
  };
  for (const auto& c : cases) {
    int values[4] = {};
    const int nRead = ScanConfigInts(c.line, "SET=", ',', values, 4);
    EXPECT_EQ(std::vector<int>(values, values + nRead), c.expected) << c.line;
  }
}

TEST(ConfigScanTest, EndPointsPastTheLastNumberRead) {
  int values[2];
  const char* pEnd = nullptr;
  const std::string line = "DEVICE=3,4,Card";
  ASSERT_EQ(ScanConfigInts(line.c_str(), "DEVICE=", ',', values, 2, &pEnd), 2);
  EXPECT_STREQ(pEnd, ",Card");
  ASSERT_EQ(ScanConfigInts("DEVICE=3,x", "DEVICE=", ',', values, 2, &pEnd), 1);
  EXPECT_STREQ(pEnd, ",x");
}

}  // namespace
