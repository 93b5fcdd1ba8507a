// Quaternions: matrix round trips, the 3.14159 degree conversion, slerp's short way round
// and linear blend, and the inverse forms.
#include "engine/core/ks_quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/ks_matrix.h"

#include "tests/support/expect_helpers.h"

namespace {

using wq7::test::ExpectFloatsNear;
using wq7::test::kFloatTol;

TEST(KSMatrixToQuaternion, IdentityAndHalfTurnAboutX) {
  float m[12];
  KSMatrix3x4Identity(m);
  float q[4];
  KSMatrixToQuaternion(m, q);
  const float identity[4] = {1, 0, 0, 0};
  ExpectFloatsNear(q, identity, 4);
  // The array holds three rows of three and then the translation. The diagonal 1, -1, -1 sums to
  // -1, so the first quaternion component comes out as 0 and the conversion has to start from the
  // largest diagonal entry instead.
  float half[12] = {1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0};  // second branch, i = 0
  KSMatrixToQuaternion(half, q);
  const float expected[4] = {0, 1, 0, 0};
  ExpectFloatsNear(q, expected, 4);
}

TEST(KSQuaternionToMatrix, RoundTripGivesTheQuaternionOrItsNegation) {
  const float axes[][3] = {{0, 0, 1}, {1, 0, 0}, {0.6f, 0.8f, 0}, {0.48f, 0.6f, 0.64f}};
  // At 179 degrees the first component is nearly 0; 250 is past a half turn, where its half angle
  // of 125 makes that component about -0.57; -120 reverses the vector part.
  const float angles[] = {30, 90, 179, 250, -120};
  for (const auto& axis : axes)
    for (float angle : angles) {
      float q[4], m[12], back[4];
      KSAxisAngleToQuaternion(angle, axis, q);
      KSQuaternionToMatrix(q, m);
      KSMatrixToQuaternion(m, back);
      // A quaternion and its negation give the same matrix, so the way back may return either. A
      // negative dot product means the opposite one came back, and it is flipped before comparing.
      float sign = (q[0] * back[0] + q[1] * back[1] + q[2] * back[2] + q[3] * back[3]) < 0 ? -1.0f : 1.0f;
      for (float& v : back) v *= sign;
      ExpectFloatsNear(back, q, 4, 1e-4f);
      float len = std::sqrt(back[0] * back[0] + back[1] * back[1] + back[2] * back[2] + back[3] * back[3]);
      EXPECT_NEAR(len, 1.0f, 1e-4f);
    }
}

TEST(KSQuaternionToMatrix, RotatesRowVectorsTheEngineWay) {
  const float zAxis[3] = {0, 0, 1};
  float q[4], m[12], out[3];
  KSAxisAngleToQuaternion(90, zAxis, q);
  KSQuaternionToMatrix(q, m);
  const float x[3] = {1, 0, 0};
  // With row vectors the x axis picks out the first row of m, which must be +y after a 90 degree
  // turn about z. A transposed matrix would give -y.
  KSTransformVector3x4(out, x, m);
  const float y[3] = {0, 1, 0};
  ExpectFloatsNear(out, y, 3, 1e-4f);
  float inv[12], product[12], id[12];
  KSQuaternionToMatrixInverse(q, inv);
  KSMatrix3x4Multiply(product, m, inv);
  KSMatrix3x4Identity(id);
  ExpectFloatsNear(product, id, 12, 1e-5f);
  float qi[4], qInv[4];
  KSMatrixToQuaternionInverse(m, qi);
  KSAxisAngleToQuaternionInverse(90, zAxis, qInv);
  // No sign correction here: the two inverse forms must agree on the sign as well as on the
  // rotation.
  ExpectFloatsNear(qi, qInv, 4, 1e-5f);
}

TEST(KSAxisAngleToQuaternion, UsesPiAs3Point14159) {
  const float yAxis[3] = {0, 1, 0};
  float q[4];
  KSAxisAngleToQuaternion(180, yAxis, q);
  // Half of 180 degrees at 3.14159 is 1.570795 radians, just short of a right angle, so the cosine
  // is about 1.3e-6. A closer value of pi would fail this comparison.
  EXPECT_FLOAT_EQ(q[0], std::cos(1.570795f));
  EXPECT_NE(q[0], 0.0f);
  EXPECT_FLOAT_EQ(q[2], std::sin(1.570795f));
  const float longAxis[3] = {0, 2, 0};  // not normalised
  KSAxisAngleToQuaternion(180, longAxis, q);
  EXPECT_NEAR(q[2], 2.0f, 1e-5f);
}

TEST(KSQuaternionToAxisAngle, InverseOfAxisAngleAndIdentityGivesZeroAxis) {
  const float identity[4] = {1, 0, 0, 0};
  float angle = -1, axis[3] = {9, 9, 9};
  KSQuaternionToAxisAngle(identity, &angle, axis);
  EXPECT_EQ(angle, 0.0f);
  EXPECT_EQ(axis[0], 0.0f);
  EXPECT_EQ(axis[1], 0.0f);
  EXPECT_EQ(axis[2], 0.0f);
  const float dir[3] = {0.6f, 0, 0.8f};
  float q[4];
  KSAxisAngleToQuaternion(75, dir, q);
  KSQuaternionToAxisAngle(q, &angle, axis);
  EXPECT_NEAR(angle, 75.0f, 1e-3f);
  ExpectFloatsNear(axis, dir, 3);
  const float overOne[4] = {1.0000001f, 0, 0, 0};  // rounding past 1 gives 0, not NaN
  KSQuaternionToAxisAngle(overOne, &angle, axis);
  EXPECT_EQ(angle, 0.0f);
}

TEST(KSQuaternionSlerp, EndsMidpointAndShortWay) {
  const float zAxis[3] = {0, 0, 1};
  float a[4], b[4], mid[4], expected[4];
  KSAxisAngleToQuaternion(0, zAxis, a);
  KSAxisAngleToQuaternion(90, zAxis, b);
  KSAxisAngleToQuaternion(45, zAxis, expected);
  // Slerp gives cos(22.5 degrees), about 0.924, as the first component; a plain average would give
  // (1 + 0.707) / 2, about 0.854.
  KSQuaternionSlerp(a, b, 0.5f, mid);
  ExpectFloatsNear(mid, expected, 4, 1e-5f);
  float out[4];
  KSQuaternionSlerp(a, b, 0.0f, out);
  ExpectFloatsNear(out, a, 4);
  KSQuaternionSlerp(a, b, 1.0f, out);
  ExpectFloatsNear(out, b, 4);
  // q and -q: q for every t
  const float q[4] = {0.5f, 0.5f, 0.5f, 0.5f};
  const float negQ[4] = {-0.5f, -0.5f, -0.5f, -0.5f};
  for (float t : {0.0f, 0.3f, 1.0f}) {
    KSQuaternionSlerp(q, negQ, t, out);
    ExpectFloatsNear(out, q, 4);
  }
}

TEST(KSQuaternionSlerp, VeryCloseQuaternionsBlendLinearly) {
  const float zAxis[3] = {0, 0, 1};
  float a[4], b[4], out[4];
  KSAxisAngleToQuaternion(0, zAxis, a);
  KSAxisAngleToQuaternion(1.0f, zAxis, b);  // dot within 0.0001 of 1
  KSQuaternionSlerp(a, b, 0.5f, out);
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(out[i], 0.5f * a[i] + 0.5f * b[i]);
  // Only components 0 and 3 can be nonzero for a turn about z. The blend is not renormalised, so
  // its length may fall slightly below 1.
  float len = std::sqrt(out[0] * out[0] + out[3] * out[3]);
  EXPECT_LE(len, 1.0f);
}

}  // namespace
