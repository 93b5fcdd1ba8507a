// Sums and differences of numbers that come from files or scripts, worked out wide and held to
// the int range instead of wrapping.
#pragma once

#include <algorithm>
#include <climits>

inline int HeldToInt(long long n) { return static_cast<int>(std::clamp<long long>(n, INT_MIN, INT_MAX)); }
