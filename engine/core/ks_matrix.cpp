// Vectors, matrices and the LU inverse.
#include "engine/core/ks_matrix.h"

#include <cmath>
#include <cstring>
#include <vector>

// Does vector and matrix arithmetic on plain float arrays, and inverts matrices by LU
// decomposition. Points are row vectors multiplied from the left, so in a product a * b the
// transform a acts first. A 3x4 matrix is four rows of three floats with the translation in
// elements 9 to 11; a 4x4 one has it in 12 to 14. Functions that gather their result in a local
// array allow the output to be an input, while those that write straight to the output do not.
// KSMatrixInvert runs KSLUDecompose once and then KSLUBackSubstitute for each column.
float KSVec3Dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

float KSVec2Dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1]; }

// Works in place and returns the same pointer. A vector shorter than 1e-6 becomes zero instead of
// being blown up by a tiny divisor.
float* KSVec3Normalize(float* v) {
  float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (len >= 1e-6f) {
    v[0] /= len;
    v[1] /= len;
    v[2] /= len;
  } else {
    v[0] = v[1] = v[2] = 0.0f;
  }
  return v;
}

float* KSVec2Normalize(float* v) {
  float len = std::sqrt(v[0] * v[0] + v[1] * v[1]);
  if (len >= 1e-6f) {
    v[0] /= len;
    v[1] /= len;
  } else {
    v[0] = v[1] = 0.0f;
  }
  return v;
}

// The limit is on the squared length, so it corresponds to a length of 1e-7. Parallel or zero
// inputs give a zero vector and return 0. The products are finished before out is written, so out
// may be a or b.
int KSVec3CrossNormalize(float* out, const float* a, const float* b) {
  float x = a[1] * b[2] - a[2] * b[1];
  float y = a[2] * b[0] - a[0] * b[2];
  float z = a[0] * b[1] - a[1] * b[0];
  float sq = x * x + y * y + z * z;
  if (sq >= 1e-14f) {
    float len = std::sqrt(sq);
    out[0] = x / len;
    out[1] = y / len;
    out[2] = z / len;
    return 1;
  }
  out[0] = out[1] = out[2] = 0.0f;
  return 0;
}

// The order of the corners sets the side: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1), and swapping
// the last two flips it. A triangle without area gives a zero vector.
void KSTriangleNormal(float* out, const float* a, const float* b, const float* c) {
  float e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  float e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  KSVec3CrossNormalize(out, e1, e2);
}

void KSMatrix3x4Identity(float* m) {
  std::memset(m, 0, 12 * sizeof(float));
  m[0] = m[4] = m[8] = 1.0f;
}

void KSMatrix4x4Identity(float* m) {
  std::memset(m, 0, 16 * sizeof(float));
  m[0] = m[5] = m[10] = m[15] = 1.0f;
}

void KSMatrix3x4Multiply(float* out, const float* a, const float* b) {
  float r[12];
  for (int row = 0; row < 4; ++row)
    for (int c = 0; c < 3; ++c)
      r[row * 3 + c] = a[row * 3] * b[c] + a[row * 3 + 1] * b[3 + c] + a[row * 3 + 2] * b[6 + c];
  // The missing fourth column stands for 0, 0, 0, 1, so only the last row picks up b's
  // translation. Moving by (1,0,0) and then by (0,2,0) gives (1,2,0).
  for (int c = 0; c < 3; ++c) r[9 + c] += b[9 + c];
  std::memcpy(out, r, sizeof r);
}

void KSMatrix4x4MultiplyFull(float* out, const float* a, const float* b) {
  float r[16];
  for (int row = 0; row < 4; ++row)
    for (int c = 0; c < 4; ++c) {
      float s = 0.0f;
      for (int k = 0; k < 4; ++k) s += a[row * 4 + k] * b[k * 4 + c];
      r[row * 4 + c] = s;
    }
  std::memcpy(out, r, sizeof r);
}

// Uses the full product, so b may have a fourth column of its own, as a projection does.
void KSMatrix3x4Multiply4x4(float* out, const float* a, const float* b) {
  float a4[16];
  KSMatrix3x4To4x4(a, a4);
  KSMatrix4x4MultiplyFull(out, a4, b);
}

// Takes both fourth columns as 0, 0, 0, 1 without reading them, so it does not suit projections.
// It writes while still reading, so out must be neither a nor b.
void KSMatrix4x4Multiply(float* out, const float* a, const float* b) {
  for (int row = 0; row < 4; ++row)
    for (int c = 0; c < 3; ++c)
      out[row * 4 + c] = a[row * 4] * b[c] + a[row * 4 + 1] * b[4 + c] + a[row * 4 + 2] * b[8 + c];
  for (int c = 0; c < 3; ++c) out[12 + c] += b[12 + c];
  out[3] = out[7] = out[11] = 0.0f;
  out[15] = 1.0f;
}

// Multiplies by a projection using only p[0], p[5] and p[8] to p[12] and up to p[15]; the other
// elements are taken as zero, and a's fourth column as 0, 0, 0, 1. The output must not be a, whose
// third element is read again after its place in out is written.
void KSApplyProjection(float* out, const float* a, const float* p) {
  for (int i = 0; i < 4; ++i) {
    const float* r = a + i * 4;
    out[i * 4 + 0] = r[0] * p[0] + r[2] * p[8];
    out[i * 4 + 1] = r[1] * p[5] + r[2] * p[9];
    out[i * 4 + 2] = r[2] * p[10];
    out[i * 4 + 3] = r[2] * p[11];
  }
  out[12] += p[12];
  out[13] += p[13];
  out[14] += p[14];
  out[15] += p[15];
}

// The two arrays must be separate, since in place a value would be overwritten before it is moved.
void KSMatrix4x4Transpose(const float* in, float* out) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out[c * 4 + r] = in[r * 4 + c];
}

void KSMatrix3x4To4x4(const float* in, float* out) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 3; ++c) out[r * 4 + c] = in[r * 3 + c];
    out[r * 4 + 3] = r == 3 ? 1.0f : 0.0f;
  }
}

void KSMatrix4x4To3x4(const float* in, float* out) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) out[r * 3 + c] = in[r * 4 + c];
}

void KSMatrixGetTranslation(const float* m, float* out) {
  out[0] = m[9];
  out[1] = m[10];
  out[2] = m[11];
}

void KSTransformPoint3x4(float* out, const float* p, const float* m) {
  float r[3];
  for (int c = 0; c < 3; ++c) r[c] = p[0] * m[c] + p[1] * m[3 + c] + p[2] * m[6 + c] + m[9 + c];
  std::memcpy(out, r, sizeof r);
}

// Leaves out the translation, as suits directions and offsets.
void KSTransformVector3x4(float* out, const float* v, const float* m) {
  float r[3];
  for (int c = 0; c < 3; ++c) r[c] = v[0] * m[c] + v[1] * m[3 + c] + v[2] * m[6 + c];
  std::memcpy(out, r, sizeof r);
}

// Ignores the fourth column and does not divide by w, so a projection needs a different route.
void KSTransformPoint(float* out, const float* p, const float* m) {
  float r[3];
  for (int c = 0; c < 3; ++c) r[c] = p[0] * m[c] + p[1] * m[4 + c] + p[2] * m[8 + c] + m[12 + c];
  std::memcpy(out, r, sizeof r);
}

// Inverts a placement cheaply: move by the negated position, then apply the transposed rotation.
// That is the inverse only if the rotation rows are of unit length and at right angles, so without
// scale. An unrotated camera at (0,0,5) takes the point (0,0,8) to (0,0,3).
void KSMatrixToViewMatrix(const float* m, float* out) {
  float rot[16];
  KSMatrix4x4Identity(rot);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) rot[r * 4 + c] = m[c * 4 + r];
  float move[16];
  KSMatrix4x4Identity(move);
  move[12] = -m[12];
  move[13] = -m[13];
  move[14] = -m[14];
  KSMatrix4x4Multiply(out, move, rot);
}

// Replaces a by its factors: U on and above the diagonal, L below it with ones implied on its
// diagonal. index records the row swapped in at each column, and parity changes sign with each
// swap. Returns 0 for a singular matrix, in which case a may already be changed.
int KSLUDecompose(float* a, int* index, float* parity, int n) {
  if (n < 1 || n > 10000) return 0;
  std::vector<float> scale(static_cast<std::size_t>(n));
  int ok = 1;
  *parity = 1.0f;
  for (int i = 0; i < n; ++i) {
    float big = 0.0f;
    for (int j = 0; j < n; ++j) big = std::fmax(big, std::fabs(a[i * n + j]));
    // A zero row makes the matrix singular: reported, never turned into an infinite scale.
    if (big == 0.0f) return 0;
    scale[i] = 1.0f / big;
  }
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < j; ++i) {
      float sum = a[i * n + j];
      for (int k = 0; k < i; ++k) sum -= a[i * n + k] * a[k * n + j];
      a[i * n + j] = sum;
    }
    float big = 0.0f;
    int pivot = j;
    for (int i = j; i < n; ++i) {
      float sum = a[i * n + j];
      for (int k = 0; k < j; ++k) sum -= a[i * n + k] * a[k * n + j];
      a[i * n + j] = sum;
      // Measured against the row's largest original element, so a row does not win the pivot
      // merely by being scaled up.
      float value = scale[i] * std::fabs(sum);
      if (value >= big) {
        big = value;
        pivot = i;
      }
    }
    if (pivot != j) {
      // Whole rows are swapped, including the factors of L already stored in them, to keep both
      // parts in the same row order.
      for (int k = 0; k < n; ++k) {
        float t = a[pivot * n + k];
        a[pivot * n + k] = a[j * n + k];
        a[j * n + k] = t;
      }
      *parity = -*parity;
      scale[pivot] = scale[j];
    }
    index[j] = pivot;
    if (a[j * n + j] == 0.0f) {
      a[j * n + j] = 1e-7f;
      ok = 0;
    }
    if (j < n - 1) {
      float inv = 1.0f / a[j * n + j];
      for (int i = j + 1; i < n; ++i) a[i * n + j] *= inv;
    }
  }
  return ok;
}

// Solves for one right-hand side, which b holds on entry and the solution replaces. a and index
// must come from the same KSLUDecompose call, as the swaps are replayed in their recorded order.
void KSLUBackSubstitute(const float* a, const int* index, float* b, int n) {
  int first = -1;
  for (int i = 0; i < n; ++i) {
    int p = index[i];
    float sum = b[p];
    b[p] = b[i];
    if (first >= 0) {
      for (int j = first; j < i; ++j) sum -= a[i * n + j] * b[j];
    } else if (sum != 0.0f) {
      // Marks the first nonzero element, so the leading zeros of an identity column cost no inner
      // loop.
      first = i;
    }
    b[i] = sum;
  }
  for (int i = n - 1; i >= 0; --i) {
    float sum = b[i];
    for (int j = i + 1; j < n; ++j) sum -= a[i * n + j] * b[j];
    b[i] = sum / a[i * n + i];
  }
}

// The limit of 100 matches the fixed arrays, which take about 80 KB of stack. Solving for column j
// of the identity yields column j of the inverse. out is written only at the end, so it may be the
// same as in and is left alone on failure.
int KSMatrixInvert(const float* in, float* out, int n) {
  if (n < 1 || n > 100) return 0;
  float work[100 * 100];
  float column[100];
  float result[100 * 100];
  int index[100];
  float parity;
  std::memcpy(work, in, sizeof(float) * n * n);
  if (!KSLUDecompose(work, index, &parity, n)) return 0;
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) column[i] = i == j ? 1.0f : 0.0f;
    KSLUBackSubstitute(work, index, column, n);
    for (int i = 0; i < n; ++i) {
      // A nearly singular matrix can pass the decomposition and still overflow here, which counts
      // as not invertible.
      if (!std::isfinite(column[i])) return 0;
      result[i * n + j] = column[i];
    }
  }
  std::memcpy(out, result, sizeof(float) * n * n);
  return 1;
}

int KSMatrix4x4Invert(const float* in, float* out) { return KSMatrixInvert(in, out, 4); }
