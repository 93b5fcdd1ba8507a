// Quaternion conversions and interpolation.
#include "engine/core/ks_quaternion.h"

#include <cmath>

#include "engine/core/ks_matrix.h"

// Converts between unit quaternions stored as w, x, y, z, matrices of 12 floats and angles in
// degrees about an axis, and blends two quaternions. The matrix writers fill nine rotation floats
// and zero the last three, so anything kept there must be set afterwards. The inverse variants use
// the fact that a rotation's inverse is its transpose, or the same turn by the negated angle.
void KSQuaternionToMatrix(const float* q, float* m) {
  float w = q[0], x = q[1], y = q[2], z = q[3];
  float x2 = x + x, y2 = y + y, z2 = z + z;
  float xx = x * x2, xy = x * y2, xz = x * z2;
  float yy = y * y2, yz = y * z2, zz = z * z2;
  float wx = w * x2, wy = w * y2, wz = w * z2;
  m[0] = 1.0f - (yy + zz);
  m[1] = xy + wz;
  m[2] = xz - wy;
  m[3] = xy - wz;
  m[4] = 1.0f - (xx + zz);
  m[5] = yz + wx;
  m[6] = xz + wy;
  m[7] = yz - wx;
  m[8] = 1.0f - (xx + yy);
  m[9] = m[10] = m[11] = 0.0f;
}

void KSQuaternionToMatrixInverse(const float* q, float* m) {
  float r[12];
  KSQuaternionToMatrix(q, r);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i * 3 + j] = r[j * 3 + i];
  m[9] = m[10] = m[11] = 0.0f;
}

namespace {

// Shared by the matrix-to-quaternion pair; sign -1 reads the transposed rotation.
void MatrixToQuaternion(const float* m, float* q, float sign) {
  auto at = [m](int r, int c) { return m[r * 3 + c]; };
  float trace = at(0, 0) + at(1, 1) + at(2, 2);
  // A positive trace keeps s above 1, so the division is well conditioned. The identity has trace
  // 3, giving s = 2 and w = 1.
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f);
    q[0] = s / 2.0f;
    float f = 0.5f / s;
    q[1] = sign * (at(1, 2) - at(2, 1)) * f;
    q[2] = sign * (at(2, 0) - at(0, 2)) * f;
    q[3] = sign * (at(0, 1) - at(1, 0)) * f;
    return;
  }
  // Otherwise the largest diagonal element leads, which keeps the root away from zero. A half turn
  // about y has diagonal -1, 1, -1, so i = 1, s = 2 and v[1] = 1.
  int i = at(0, 0) < at(1, 1) ? 1 : 0;
  if (at(i, i) < at(2, 2)) i = 2;
  int j = (i + 1) % 3;
  int k = (j + 1) % 3;
  float s = std::sqrt(at(i, i) - (at(j, j) + at(k, k)) + 1.0f);
  float v[3];
  v[i] = s * 0.5f;
  float f = s != 0.0f ? 0.5f / s : 0.0f;
  q[0] = sign * (at(j, k) - at(k, j)) * f;
  v[j] = (at(i, j) + at(j, i)) * f;
  v[k] = (at(i, k) + at(k, i)) * f;
  q[1] = v[0];
  q[2] = v[1];
  q[3] = v[2];
}

}  // namespace

void KSMatrixToQuaternion(const float* m, float* q) { MatrixToQuaternion(m, q, 1.0f); }

void KSMatrixToQuaternionInverse(const float* m, float* q) { MatrixToQuaternion(m, q, -1.0f); }

void KSQuaternionSlerp(const float* q1, const float* q2, float t, float* out) {
  float c = q1[0] * q2[0] + q1[1] * q2[1] + q1[2] * q2[2] + q1[3] * q2[3];
  if (c > 1.0f) c = 1.0f;
  float to[4] = {q2[0], q2[1], q2[2], q2[3]};
  if (c < 0.0f) {
    // The shorter way round.
    c = -c;
    for (float& v : to) v = -v;
  }
  float s1, s2;
  // For nearly equal rotations sin(a) approaches 0 and the division below would break down, so
  // plain linear weights are used.
  if (std::fabs(c - 1.0f) <= 0.0001f) {
    s1 = 1.0f - t;
    s2 = t;
  } else {
    float a = std::acos(c);
    float sa = std::sin(a);
    s1 = std::sin((1.0f - t) * a) / sa;
    s2 = std::sin(t * a) / sa;
  }
  for (int i = 0; i < 4; ++i) out[i] = s1 * q1[i] + s2 * to[i];
}

void KSAxisAngleToQuaternion(float angle, const float* axis, float* q) {
  // Dividing by 360 converts degrees to radians and halves the angle: 90 gives pi / 4. The axis
  // must have unit length for a unit result.
  float h = angle * KS_PI / 360.0f;
  float s = std::sin(h);
  q[0] = std::cos(h);
  q[1] = s * axis[0];
  q[2] = s * axis[1];
  q[3] = s * axis[2];
}

void KSAxisAngleToQuaternionInverse(float angle, const float* axis, float* q) {
  KSAxisAngleToQuaternion(-angle, axis, q);
}

void KSQuaternionToAxisAngle(const float* q, float* angle, float* axis) {
  axis[0] = q[1];
  axis[1] = q[2];
  axis[2] = q[3];
  KSVec3Normalize(axis);
  // A unit quaternion's w can round to just above 1; acos would give NaN there.
  float w = q[0] > 1.0f ? 1.0f : (q[0] < -1.0f ? -1.0f : q[0]);
  *angle = std::acos(w) * 360.0f / KS_PI;
}
