// Vectors and matrices: normalisation limits, products (in place where allowed), the
// row-vector convention, view matrices and the LU inverse with singular matrices reported.
#include "engine/core/ks_matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "tests/support/expect_helpers.h"

namespace {

using wq7::test::ExpectFloatsNear;
using wq7::test::kFloatTol;

// A rigid 4x4: rotation by 90 degrees about z (x axis to y) and a translation.
const float kRigid[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};

// The limit is inclusive. A length of 0.5e-6 gives a zero vector, while exactly 1e-6 is still
// scaled to unit length. The 2D and 3D forms share this limit.
TEST(KSVec3Normalize, LengthLimitIsOneMillionth) {
  float tiny[3] = {0.5e-6f, 0, 0};
  KSVec3Normalize(tiny);
  EXPECT_EQ(tiny[0], 0.0f);
  float edge[3] = {1e-6f, 0, 0};
  KSVec3Normalize(edge);
  EXPECT_NEAR(edge[0], 1.0f, kFloatTol);
  float v[3] = {3, 0, 4};
  // The function works in place and returns its argument. (3, 0, 4) has length 5, so it becomes
  // (0.6, 0, 0.8).
  EXPECT_EQ(KSVec3Normalize(v), v);
  EXPECT_NEAR(v[0], 0.6f, kFloatTol);
  EXPECT_NEAR(v[2], 0.8f, kFloatTol);
  float w[2] = {0, -2};
  KSVec2Normalize(w);
  EXPECT_NEAR(w[1], -1.0f, kFloatTol);
  float z[2] = {0.5e-6f, 0};
  KSVec2Normalize(z);
  EXPECT_EQ(z[0], 0.0f);
}

TEST(KSVec3CrossNormalize, ParallelVectorsGiveZero) {
  const float a[3] = {1, 2, 3};
  const float b[3] = {2, 4, 6};
  // The nines show that the parallel case writes zeros to the output instead of leaving it
  // untouched. Here b is 2 * a, so each component cancels exactly, for example 2 * 6 - 3 * 4 = 0.
  float out[3] = {9, 9, 9};
  EXPECT_EQ(KSVec3CrossNormalize(out, a, b), 0);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(out[2], 0.0f);
  const float x[3] = {2, 0, 0}, y[3] = {0, 3, 0};
  EXPECT_EQ(KSVec3CrossNormalize(out, x, y), 1);
  const float zAxis[3] = {0, 0, 1};
  ExpectFloatsNear(out, zAxis, 3);
  // The corners run from x towards y, so the normal follows the right-hand rule and points along
  // +z. Reversing the winding would flip it.
  const float p0[3] = {0, 0, 0}, p1[3] = {1, 0, 0}, p2[3] = {0, 1, 0};
  KSTriangleNormal(out, p0, p1, p2);
  ExpectFloatsNear(out, zAxis, 3);
  EXPECT_FLOAT_EQ(KSVec3Dot(a, b), 28.0f);
  // The 2D dot product reads the first two components only: 1 * 2 + 2 * 4 = 10, without the 3 * 6
  // that brings the 3D result to 28.
  EXPECT_FLOAT_EQ(KSVec2Dot(a, b), 10.0f);
}

TEST(Matrix3x4, ProductAppliesTheLeftMatrixFirstAndMayOverwriteAnInput) {
  // a: scale by 2, then move by (1, 0, 0); b: rotate 90 degrees about z, then move by (0, 0, 5).
  float a[12] = {2, 0, 0, 0, 2, 0, 0, 0, 2, 1, 0, 0};
  // A 3x4 matrix is four rows of three floats: three basis rows, then the translation in elements
  // 9 to 11.
  const float b[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 5};
  float ab[12];
  KSMatrix3x4Multiply(ab, a, b);
  const float p[3] = {1, 0, 0};
  float viaProduct[3], step[3], viaSteps[3];
  KSTransformPoint3x4(viaProduct, p, ab);
  KSTransformPoint3x4(step, p, a);
  KSTransformPoint3x4(viaSteps, step, b);
  ExpectFloatsNear(viaProduct, viaSteps, 3);
  const float expected[3] = {0, 3, 5};  // (1,0,0) -> (3,0,0) -> (0,3,5)
  ExpectFloatsNear(viaProduct, expected, 3);
  // The destination is also the left operand, so the product must not read elements of a that it
  // has already overwritten.
  KSMatrix3x4Multiply(a, a, b);  // in place
  ExpectFloatsNear(a, ab, 12);
  float v[3];
  // Vectors skip the translation row, so (1, 0, 0) becomes (0, 1, 0). Transformed as a point it
  // would be (0, 1, 5).
  KSTransformVector3x4(v, p, b);
  const float rotated[3] = {0, 1, 0};
  ExpectFloatsNear(v, rotated, 3);
  float t[3];
  KSMatrixGetTranslation(b, t);
  EXPECT_EQ(t[2], 5.0f);
}

TEST(Matrix4x4, FullProductInPlaceAndAffineProductAgree) {
  float a[16];
  float b[16];
  std::memcpy(a, kRigid, sizeof a);
  KSMatrix4x4Identity(b);
  // Element 0 scales x by 2 and element 13 moves y by 3. The last column stays (0, 0, 0, 1), which
  // the affine product relies on to match the full one. The translation row (5, 6, 7, 1) becomes
  // (10, 9, 7, 1).
  b[0] = 2;
  b[13] = 3;
  float affine[16], full[16];
  KSMatrix4x4Multiply(affine, a, b);
  KSMatrix4x4MultiplyFull(full, a, b);
  ExpectFloatsNear(affine, full, 16);
  KSMatrix4x4MultiplyFull(a, a, b);
  ExpectFloatsNear(a, full, 16);
  float a34[12], back[16], mixed[16];
  // The 3x4 form drops the fourth column and the way back fills in (0, 0, 0, 1), so the round trip
  // is exact for affine matrices such as kRigid.
  KSMatrix4x4To3x4(kRigid, a34);
  KSMatrix3x4To4x4(a34, back);
  ExpectFloatsNear(back, kRigid, 16);
  KSMatrix3x4Multiply4x4(mixed, a34, b);
  ExpectFloatsNear(mixed, full, 16);
  float id[12];
  KSMatrix3x4Identity(id);
  EXPECT_EQ(id[4], 1.0f);
  EXPECT_EQ(id[9], 0.0f);
}

TEST(Matrix4x4, TransformPointIgnoresTheProjectivePart) {
  float m[16];
  KSMatrix4x4Identity(m);
  m[12] = 1;
  // With these values w would be 1 * 5 + 4 = 9, so a division would show at once in the expected
  // (2, 2, 3).
  m[3] = 5;   // column 3 and element 15 are not used: no division
  m[15] = 4;
  const float p[3] = {1, 2, 3};
  float out[3];
  KSTransformPoint(out, p, m);
  const float expected[3] = {2, 2, 3};
  ExpectFloatsNear(out, expected, 3);
}

TEST(Matrix4x4, TransposeSwapsRowsAndColumns) {
  float t[16];
  KSMatrix4x4Transpose(kRigid, t);
  EXPECT_EQ(t[3], 5.0f);
  EXPECT_EQ(t[1], -1.0f);
  EXPECT_EQ(t[12], 0.0f);
}

TEST(KSApplyProjection, MatchesTheFullProductForAPerspectiveProjection) {
  // The elements left at zero are ones a perspective projection does not use. Element 11 carries
  // view z into w, and element 15 stays 0.
  float proj[16] = {};
  proj[0] = 1.5f;
  proj[5] = 2.0f;
  proj[8] = 0.1f;  // off-centre
  proj[9] = -0.2f;
  proj[10] = 1.01f;
  proj[11] = 1.0f;
  proj[14] = -0.1f;
  float out[16], full[16];
  KSApplyProjection(out, kRigid, proj);
  KSMatrix4x4MultiplyFull(full, kRigid, proj);
  ExpectFloatsNear(out, full, 16);
}

TEST(KSMatrixToViewMatrix, InvertsRigidTransformsOnly) {
  float view[16], product[16], id[16];
  // The rotation is transposed and the translation is carried through it and negated: (5, 6, 7)
  // becomes (-6, 5, -7). A true inverse of the scaled matrix below would hold 0.5 instead of 2.
  KSMatrixToViewMatrix(kRigid, view);
  KSMatrix4x4MultiplyFull(product, kRigid, view);
  KSMatrix4x4Identity(id);
  ExpectFloatsNear(product, id, 16);
  float scaled[16];
  KSMatrix4x4Identity(scaled);
  scaled[0] = scaled[5] = scaled[10] = 2;
  KSMatrixToViewMatrix(scaled, view);
  EXPECT_EQ(view[0], 2.0f);  // only transposed: the scale is not inverted
}

TEST(KSMatrix4x4Invert, ProductWithTheInverseIsIdentity) {
  const float m[16] = {2, 0, 1, 0, 1, 3, 0, 0, 0, 1, 4, 0, 5, -2, 1, 1};
  float inv[16], product[16], id[16];
  ASSERT_EQ(KSMatrix4x4Invert(m, inv), 1);
  KSMatrix4x4MultiplyFull(product, m, inv);
  KSMatrix4x4Identity(id);
  ExpectFloatsNear(product, id, 16, 1e-5f);
  // A row swap is needed for this one (zero in the first pivot).
  const float swap[16] = {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ASSERT_EQ(KSMatrix4x4Invert(swap, inv), 1);
  ExpectFloatsNear(inv, swap, 16);
}

TEST(KSMatrix4x4Invert, SingularMatricesAreReportedAndOutputKept) {
  const float zeroRow[16] = {1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 1, 1, 1, 1};
  // Row 1 is twice row 0, so no row is zero at the start and the singularity appears only during
  // elimination. The 42s show that nothing is written to the output before the matrix is known to
  // be invertible.
  const float dependent[16] = {1, 2, 3, 0, 2, 4, 6, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (const float* m : {zeroRow, dependent}) {
    float out[16];
    for (float& v : out) v = 42.0f;
    EXPECT_EQ(KSMatrix4x4Invert(m, out), 0);
    for (float v : out) EXPECT_EQ(v, 42.0f);
  }
}

TEST(KSMatrixInvert, GeneralSizesAndLimits) {
  const int n = 5;
  // Off-diagonal values lie in -2..2, so the four in a row add up to at most 8 against a diagonal
  // of 10. That dominance guarantees an inverse.
  float m[n * n];
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) m[r * n + c] = (r == c) ? 10.0f : static_cast<float>((r * 7 + c * 3) % 5) - 2.0f;
  float inv[n * n];
  ASSERT_EQ(KSMatrixInvert(m, inv, n), 1);
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      float s = 0;
      for (int k = 0; k < n; ++k) s += m[r * n + k] * inv[k * n + c];
      EXPECT_NEAR(s, r == c ? 1.0f : 0.0f, 1e-5f);
    }
  // The size must be refused before any element is read, since these buffers hold only 25 floats.
  EXPECT_EQ(KSMatrixInvert(m, inv, 101), 0);
  EXPECT_EQ(KSMatrixInvert(m, inv, 0), 0);
}

TEST(KSLUDecompose, SolvesALinearSystem) {
  float a[9] = {4, -2, 1, -2, 4, -2, 1, -2, 4};
  int index[3];
  float parity;
  // The decomposition replaces a with its factors and records the row exchanges in index. Back
  // substitution needs both, and overwrites b with the solution.
  ASSERT_EQ(KSLUDecompose(a, index, &parity, 3), 1);
  float b[3] = {11, -16, 17};  // solution (1, -2, 3)
  KSLUBackSubstitute(a, index, b, 3);
  const float x[3] = {1, -2, 3};
  ExpectFloatsNear(b, x, 3, 1e-5f);
  float zero[4] = {0, 0, 0, 0};
  int index2[2];
  EXPECT_EQ(KSLUDecompose(zero, index2, &parity, 2), 0);
}

}  // namespace
