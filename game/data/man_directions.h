// The eight screen directions of a walking man (0 east, then clockwise) and the longest step an
// action may take; shared by the action player and the walker.
#pragma once

inline constexpr int kDirX[8] = {1, 1, 0, -1, -1, -1, 0, 1};
inline constexpr int kDirY[8] = {0, 1, 1, 1, 0, -1, -1, -1};
inline constexpr int kMaxStepLength = 1 << 16;

inline bool IsDir(int d) { return d >= 0 && d < 8; }
