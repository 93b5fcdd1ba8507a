// Small assertion helpers shared by test files.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace wq7::test {

inline constexpr float kFloatTol = 1e-5f;

// Compares n floats element by element, naming the elements that differ.
inline void ExpectFloatsNear(const float* actual, const float* expected, int n, float tol = kFloatTol) {
  for (int i = 0; i < n; ++i) EXPECT_NEAR(actual[i], expected[i], tol) << "element " << i;
}

// A C string as a std::string for comparisons; a null pointer reads "<null>".
inline std::string StrOrNull(const char* text) { return text ? text : "<null>"; }

}  // namespace wq7::test
