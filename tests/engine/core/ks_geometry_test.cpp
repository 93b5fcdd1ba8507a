// Geometry tests, sampling, blur kernel, B-splines and random numbers on known values.
#include "engine/core/ks_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/ks_matrix.h"

namespace {

// Triangle in the plane z = 0, normal +z.
const float kA[3] = {0, 0, 0}, kB[3] = {4, 0, 0}, kC[3] = {0, 4, 0};

TEST(KSRayTriangleIntersect, HitsFromTheFrontWithPointAndDistance) {
  const float origin[3] = {1, 1, 5}, down[3] = {0, 0, -1};
  float p[3], dist = 0;
  ASSERT_EQ(KSRayTriangleIntersect(p, &dist, origin, down, kA, kB, kC, nullptr, 0, 0), 1);
  EXPECT_NEAR(p[0], 1, 1e-5f);
  EXPECT_NEAR(p[1], 1, 1e-5f);
  EXPECT_NEAR(p[2], 0, 1e-5f);
  EXPECT_NEAR(dist, 5, 1e-5f);
  float plane[4] = {};
  ASSERT_EQ(KSRayTriangleIntersect(p, nullptr, origin, down, kA, kB, kC, plane, 1, 0), 1);
  EXPECT_NEAR(plane[2], 1, 1e-6f);
  EXPECT_NEAR(plane[3], 0, 1e-6f);
}

TEST(KSRayTriangleIntersect, RejectionsAndWhatTheyWrite) {
  float p[3] = {7, 7, 7};
  const float origin[3] = {1, 1, 5};
  const float sideways[3] = {1, 0, 0};
  EXPECT_EQ(KSRayTriangleIntersect(p, nullptr, origin, sideways, kA, kB, kC, nullptr, 0, 0), 0);
  EXPECT_EQ(p[0], 7.0f);  // parallel: nothing written
  const float up[3] = {0, 0, 1};
  const float below[3] = {1, 1, -5};
  EXPECT_EQ(KSRayTriangleIntersect(p, nullptr, below, up, kA, kB, kC, nullptr, 0, 0), 0);  // back side
  const float away[3] = {0, 0, 1};
  const float farAbove[3] = {1, 1, 5};
  const float plane[4] = {0, 0, -1, 0};  // flipped record: the triangle now lies behind
  float rec[4] = {plane[0], plane[1], plane[2], plane[3]};
  EXPECT_EQ(KSRayTriangleIntersect(p, nullptr, farAbove, away, kA, kB, kC, rec, 0, 0), 0);
  EXPECT_EQ(p[0], 7.0f);
  // Outside the triangle but near the centroid: fails the inside test after writing P.
  const float outsideOrigin[3] = {3, 3, 5}, down[3] = {0, 0, -1};
  EXPECT_EQ(KSRayTriangleIntersect(p, nullptr, outsideOrigin, down, kA, kB, kC, nullptr, 0, 0), 0);
  EXPECT_NEAR(p[0], 3, 1e-5f);
  // Far away: rejected by the centroid distance, P written too.
  const float farOrigin[3] = {40, 40, 5};
  EXPECT_EQ(KSRayTriangleIntersect(p, nullptr, farOrigin, down, kA, kB, kC, nullptr, 0, 0), 0);
  EXPECT_NEAR(p[0], 40, 1e-5f);
}

TEST(KSRayTriangleIntersect, CornerHitPassesAndTwoSidedBackHitsInsideFail) {
  float p[3];
  const float origin[3] = {0, 0, 5}, down[3] = {0, 0, -1};
  EXPECT_EQ(KSRayTriangleIntersect(p, nullptr, origin, down, kA, kB, kC, nullptr, 0, 0), 1);
  const float below[3] = {1, 1, -5}, up[3] = {0, 0, 1};
  // Toward the back, two-sided: the corners are tested as c, b, a against the same normal,
  // so a point inside fails (kept on purpose), after P was written.
  EXPECT_EQ(KSRayTriangleIntersect(p, nullptr, below, up, kA, kB, kC, nullptr, 0, 1), 0);
  EXPECT_NEAR(p[2], 0, 1e-5f);
}

TEST(KSTriangleArea, HalfTheCrossProduct) {
  EXPECT_NEAR(KSTriangleArea(kA, kB, kC), 8.0f, 1e-5f);
  const float d[3] = {1, 1, 1}, e[3] = {3, 1, 1}, f[3] = {1, 1, 4};
  EXPECT_NEAR(KSTriangleArea(d, e, f), 3.0f, 1e-5f);
  EXPECT_EQ(KSTriangleArea(kA, kA, kB), 0.0f);
}

TEST(KSSHBasis, KnownValues) {
  const float v[3] = {0.48f, 0.6f, 0.64f};
  const float expected[9] = {0.282095f,
                             0.488603f * 0.6f,
                             0.488603f * 0.64f,
                             0.488603f * 0.48f,
                             1.092548f * 0.48f * 0.6f,
                             1.092548f * 0.6f * 0.64f,
                             0.315392f * (3 * 0.64f * 0.64f - 1),
                             1.092548f * 0.48f * 0.64f,
                             0.546274f * (0.48f * 0.48f - 0.6f * 0.6f)};
  for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(KSSHBasis(v, i), expected[i]) << i;
  EXPECT_EQ(KSSHBasis(v, 9), 0.0f);
  EXPECT_EQ(KSSHBasis(v, -1), 0.0f);
}

TEST(KSSampleDirections, GridOnTheCubeFacesInOrder) {
  std::vector<float> out(6 * 2 * 2 * 3);
  EXPECT_EQ(KSSampleDirections(nullptr, out.data(), 2, 0.2f), 24);
  for (int i = 0; i < 24; ++i) {
    float len = std::sqrt(out[i * 3] * out[i * 3] + out[i * 3 + 1] * out[i * 3 + 1] + out[i * 3 + 2] * out[i * 3 + 2]);
    EXPECT_NEAR(len, 1.0f, 1e-5f);
  }
  // Without jitter the points are the normalised cell centres; the first is (-0.5, -0.5, 1).
  EXPECT_EQ(KSSampleDirections(nullptr, out.data(), 2, 0.0f), 24);
  const float s = 1.0f / std::sqrt(1.5f);
  EXPECT_NEAR(out[0], -0.5f * s, 1e-6f);
  EXPECT_NEAR(out[1], -0.5f * s, 1e-6f);
  EXPECT_NEAR(out[2], 1.0f * s, 1e-6f);
  EXPECT_NEAR(out[4], 0.5f * s, 1e-6f);  // second point: inner loop over y
  EXPECT_NEAR(out[8 * 3 + 0], 1.0f * s, 1e-6f);    // face +x starts at point 8
  EXPECT_NEAR(out[12 * 3 + 0], -1.0f * s, 1e-6f);  // face -x at point 12
  EXPECT_NEAR(out[16 * 3 + 1], 1.0f * s, 1e-6f);   // face +y at point 16, outer loop over z
  EXPECT_NEAR(out[16 * 3 + 2], -0.5f * s, 1e-6f);
  const float up[3] = {0, 0, 1};
  EXPECT_EQ(KSSampleDirections(up, out.data(), 2, 0.0f), 12);
  for (int i = 0; i < 12; ++i) EXPECT_GT(out[i * 3 + 2], 0.0f);
}

TEST(KSGaussian, DensityAndBlurKernel) {
  EXPECT_NEAR(KSGaussian2D(0, 0, 1), 0.3989423f, 1e-6f);
  EXPECT_NEAR(KSGaussian2D(1, 1, 2), std::exp(-0.25f) / std::sqrt(6.2831855f * 4), 1e-6f);
  float offsets[15], weights[60];
  KSGaussianBlurKernel(256, offsets, weights, 3.0f, 2.0f);
  EXPECT_EQ(offsets[0], 0.0f);
  EXPECT_FLOAT_EQ(weights[0], KSGaussian2D(0, 0, 3) * 2);
  for (int i = 1; i <= 7; ++i) {
    EXPECT_FLOAT_EQ(offsets[i], i / 256.0f);
    EXPECT_FLOAT_EQ(offsets[i + 7], -offsets[i]);
    EXPECT_FLOAT_EQ(weights[i * 4], KSGaussian2D(static_cast<float>(i), 0, 3) * 2);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(weights[(i + 7) * 4 + k], weights[i * 4 + k]);
    EXPECT_EQ(weights[i * 4 + 1], weights[i * 4]);
    EXPECT_EQ(weights[i * 4 + 3], 1.0f);
  }
}

TEST(KSFindKnotSpan, SpansOfAClampedCubicKnotVector) {
  // Degree 3, 7 control points: knots 0 0 0 0 1 2 3 4 4 4 4, high index 7.
  const float knots[11] = {0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4};
  struct Case {
    float u;
    int span;
  };
  const Case cases[] = {{0.0f, 3}, {0.5f, 3}, {1.0f, 4}, {2.5f, 5}, {3.99f, 6}, {4.0f, 6}};
  for (const Case& c : cases) EXPECT_EQ(KSFindKnotSpan(-1, 7, 3, c.u, knots), c.span) << c.u;
  EXPECT_EQ(KSFindKnotSpan(5, 7, 3, 2.5f, knots), 5);  // the hint is taken
  EXPECT_EQ(KSFindKnotSpan(4, 7, 3, 2.5f, knots), 5);  // a wrong hint is not
  EXPECT_EQ(KSFindKnotSpan(-1, 7, 3, -1.0f, knots), 3);  // outside the range: ends, never loops
}

TEST(KSBSplineBasis, KnownValuesAndPartitionOfUnity) {
  // Uniform quadratic: knots 0..6, span 2, u = 2.5 gives 1/8, 6/8, 1/8.
  const float uniform[7] = {0, 1, 2, 3, 4, 5, 6};
  float n[3];
  KSBSplineBasis(2, 2.5f, 2, uniform, n);
  EXPECT_NEAR(n[0], 0.125f, 1e-6f);
  EXPECT_NEAR(n[1], 0.75f, 1e-6f);
  EXPECT_NEAR(n[2], 0.125f, 1e-6f);
  const float knots[11] = {0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4};
  for (float u : {0.0f, 0.3f, 1.7f, 3.2f}) {
    float basis[4];
    int span = KSFindKnotSpan(-1, 7, 3, u, knots);
    KSBSplineBasis(span, u, 3, knots, basis);
    EXPECT_NEAR(basis[0] + basis[1] + basis[2] + basis[3], 1.0f, 1e-5f) << u;
  }
  float cubic[4];
  KSBSplineBasis(3, 0.0f, 3, knots, cubic);  // at the clamped start only the first is 1
  EXPECT_NEAR(cubic[0], 1.0f, 1e-6f);
}

TEST(KSRandom, RangeStepsAndEmptyRanges) {
  EXPECT_EQ(KSRandom(1, 1), 0.0f);
  EXPECT_EQ(KSRandom(2, 1), 0.0f);
  EXPECT_EQ(KSRandomPrecise(3, 3), 0.0f);
  for (int i = 0; i < 2000; ++i) {
    float r = KSRandom(-1, 1);
    EXPECT_GE(r, -1.0f);
    EXPECT_LE(r, 1.0f);
    float steps = (r + 1.0f) * 1000.0f;  // 2000 equal steps
    EXPECT_NEAR(steps, std::round(steps), 2e-3f);
    float p = KSRandomPrecise(10, 20);
    EXPECT_GE(p, 10.0f);
    EXPECT_LE(p, 20.0f);
  }
  for (int i = 0; i < 200; ++i) {
    int v = KSRandomInt(3, 5, 100001);
    EXPECT_GE(v, 3);
    EXPECT_LE(v, 5);
  }
  int preferred = 0;
  for (int i = 0; i < 400; ++i) preferred += KSRandomInt(0, 9, 7) == 7;
  EXPECT_GT(preferred, 250);  // about 3 in 4, plus the odd draw of 7
}

TEST(KSIsPowerOfTwo, ByLogarithmRatio) {
  for (int n : {1, 2, 4, 1024, (1 << 21) + 1}) EXPECT_EQ(KSIsPowerOfTwo(n), 1) << n;
  for (int n : {0, -4, 3, 6, 1023, 1025}) EXPECT_EQ(KSIsPowerOfTwo(n), 0) << n;
  EXPECT_EQ(KSCeilToInt(1.2f), 2);
  EXPECT_EQ(KSCeilToInt(-1.2f), -1);
  EXPECT_EQ(KSCeilToInt(3.0f), 3);
}

}  // namespace
