// The frustum test of an object's bounding box.
#include "engine/objects/ks_object.h"

int KsObject::TestFrustum(const float* m) const {
  const float* b = m_BoundingBox;  // min x, max x, min y, max y, min z, max z
  float clip[8][4];
  for (int i = 0; i < 8; ++i) {
    const float x = b[i & 1], y = b[2 + ((i >> 1) & 1)], z = b[4 + ((i >> 2) & 1)];
    for (int c = 0; c < 4; ++c) clip[i][c] = x * m[c] + y * m[4 + c] + z * m[8 + c] + m[12 + c];
  }
  // X < W, -W < X, Y < W, -W < Y, Z > 0, Z < W, all strict.
  auto inside = [](const float* p, int plane) {
    switch (plane) {
      case 0: return p[0] < p[3];
      case 1: return -p[3] < p[0];
      case 2: return p[1] < p[3];
      case 3: return -p[3] < p[1];
      case 4: return p[2] > 0.0f;
      default: return p[2] < p[3];
    }
  };
  int wholePlanes = 0;
  for (int plane = 0; plane < 6; ++plane) {
    int count = 0;
    for (const auto& p : clip) count += inside(p, plane) ? 1 : 0;
    if (count == 0) return 1;
    if (count == 8) ++wholePlanes;
  }
  return wholePlanes == 6 ? 2 : 3;
}
