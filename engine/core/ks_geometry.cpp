// Ray-triangle, sampling, blur kernel, B-splines and random numbers.
#include "engine/core/ks_geometry.h"

#include <cmath>

#include "engine/core/ks_base_link.h"
#include "engine/core/ks_matrix.h"

namespace {

// Works on plain float arrays, where a vector is three floats and results go to storage the caller
// owns. The ray test, area, basis, Gaussian and spline functions depend on their arguments alone.
// Direction sampling and the random functions draw from the base library's shared generator, so
// changing the number of draws here shifts the values that later callers get.
void Sub(float* out, const float* a, const float* b) {
  out[0] = a[0] - b[0];
  out[1] = a[1] - b[1];
  out[2] = a[2] - b[2];
}

void Cross(float* out, const float* a, const float* b) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

int KSRayTriangleIntersect(float* outPoint, float* outDistance, const float* origin, const float* direction,
                           const float* a, const float* b, const float* c, float* plane, int computePlane,
                           int twoSided) {
  float n[3];
  float d;
  // With computePlane 0 the caller's plane is used as it is and must already match the corners. A
  // null plane is worked out locally on every call.
  if (plane && computePlane) {
    KSTriangleNormal(plane, a, b, c);
    plane[3] = -KSVec3Dot(plane, a);
  }
  if (plane) {
    n[0] = plane[0];
    n[1] = plane[1];
    n[2] = plane[2];
    d = plane[3];
  } else {
    KSTriangleNormal(n, a, b, c);
    d = -KSVec3Dot(n, a);
  }

  float denom = KSVec3Dot(n, direction);
  // A ray nearly parallel to the plane counts as a miss, which also keeps the division below away
  // from 0.
  if (std::fabs(denom) < 1e-6f) return 0;
  const float* order[3] = {a, b, c};
  if (denom >= 0.0f) {
    if (!twoSided) return 0;
    order[0] = c;
    order[2] = a;
  }
  // Solves n . (origin + t * direction) + d = 0. For the plane y = 2 (n = 0, 1, 0 and d = -2), an
  // origin at y = 5 and the direction 0, -1, 0, t is -(-2 + 5) / -1 = 3. A negative t lies behind
  // the origin.
  float t = -(d + KSVec3Dot(n, origin)) / denom;
  if (t < 0.0f) return 0;

  float p[3] = {origin[0] + t * direction[0], origin[1] + t * direction[1], origin[2] + t * direction[2]};
  // Written before the inside tests, so outPoint can change even when the result is 0.
  outPoint[0] = p[0];
  outPoint[1] = p[1];
  outPoint[2] = p[2];

  float m[3] = {(a[0] + b[0] + c[0]) * 0.333333f, (a[1] + b[1] + c[1]) * 0.333333f,
                (a[2] + b[2] + c[2]) * 0.333333f};
  float mp[3], ma[3];
  Sub(mp, m, p);
  Sub(ma, m, a);
  if (KSVec3Dot(mp, mp) > KSVec3Dot(ma, ma)) return 0;

  float e[3][3];
  for (int i = 0; i < 3; ++i) {
    Sub(e[i], order[i], p);
    KSVec3Normalize(e[i]);
  }
  for (int i = 0; i < 3; ++i) {
    float x[3];
    Cross(x, e[i], e[(i + 1) % 3]);
    for (int k = 0; k < 3; ++k)
      if (x[k] * n[k] < 0.0f) return 0;
  }
  if (outDistance) {
    float s[3] = {t * direction[0], t * direction[1], t * direction[2]};
    *outDistance = std::sqrt(KSVec3Dot(s, s));
  }
  return 1;
}

float KSTriangleArea(const float* a, const float* b, const float* c) {
  float ba[3], cb[3], n[3];
  Sub(ba, b, a);
  Sub(cb, c, b);
  Cross(n, ba, cb);
  float len = std::sqrt(KSVec3Dot(n, n));
  if (len == 0.0f) return 0.0f;
  float ab[3], bc[3], ca[3];
  Cross(ab, a, b);
  Cross(bc, b, c);
  Cross(ca, c, a);
  // The three products add up to a vector along the normal that is twice the area long, hence the
  // 2 in the divisor.
  float s[3] = {ab[0] + bc[0] + ca[0], ab[1] + bc[1] + ca[1], ab[2] + bc[2] + ca[2]};
  return KSVec3Dot(s, n) / (2.0f * len);
}

// The vector must have unit length, because the formula of index 6 relies on it.
float KSSHBasis(const float* v, int index) {
  float x = v[0], y = v[1], z = v[2];
  switch (index) {
    case 0: return 0.282095f;
    case 1: return 0.488603f * y;
    case 2: return 0.488603f * z;
    case 3: return 0.488603f * x;
    case 4: return 1.092548f * x * y;
    case 5: return 1.092548f * y * z;
    case 6: return 0.315392f * (3.0f * z * z - 1.0f);
    case 7: return 1.092548f * x * z;
    case 8: return 0.546274f * (x * x - y * y);
    default: return 0.0f;
  }
}

int KSSampleDirections(const float* reference, float* out, int n, float jitter) {
  if (n < 1 || !out) return 0;
  float cell = 2.0f / static_cast<float>(n);
  float j = cell * jitter;
  // Faces +z, -z, +x, -x, +y, -y: the fixed axis, its value, the outer and inner axes.
  struct Face {
    int fixed;
    float value;
    int outer;
    int inner;
  };
  const Face faces[6] = {{2, 1.0f, 0, 1}, {2, -1.0f, 0, 1}, {0, 1.0f, 1, 2},
                         {0, -1.0f, 1, 2}, {1, 1.0f, 2, 0}, {1, -1.0f, 2, 0}};
  int count = 0;
  for (const Face& face : faces) {
    for (int o = 0; o < n; ++o) {
      for (int i = 0; i < n; ++i) {
        float p[3];
        p[face.fixed] = face.value;
        p[face.outer] = -1.0f + cell / 2.0f + static_cast<float>(o) * cell;
        p[face.inner] = -1.0f + cell / 2.0f + static_cast<float>(i) * cell;
        for (float& v : p) v += KSRandom(-1.0f, 1.0f) * j;
        KSVec3Normalize(p);
        // Directions outside the reference's half space are dropped and out stays packed, so only
        // as many entries as the returned count are valid.
        if (reference && KSVec3Dot(p, reference) <= 0.0f) continue;
        out[count * 3] = p[0];
        out[count * 3 + 1] = p[1];
        out[count * 3 + 2] = p[2];
        ++count;
      }
    }
  }
  return count;
}

// The factor is that of a one-dimensional Gaussian, which suits samples along one axis: deviation
// 1 gives 0.399 at the centre. A deviation of 0 would divide by 0.
float KSGaussian2D(float x, float y, float deviation) {
  float factor = static_cast<float>(1.0 / std::sqrt(6.2831855 * static_cast<double>(deviation) * deviation));
  return std::exp(-(x * x + y * y) / (2.0f * deviation * deviation)) * factor;
}

void KSGaussianBlurKernel(int size, float* offsets, float* weights, float deviation, float multiplier) {
  auto setWeight = [weights](int i, float g) {
    weights[i * 4] = weights[i * 4 + 1] = weights[i * 4 + 2] = g;
    weights[i * 4 + 3] = 1.0f;
  };
  offsets[0] = 0.0f;
  setWeight(0, KSGaussian2D(0.0f, 0.0f, deviation) * multiplier);
  for (int i = 1; i <= 7; ++i) {
    offsets[i] = static_cast<float>(i) / static_cast<float>(size);
    setWeight(i, KSGaussian2D(static_cast<float>(i), 0.0f, deviation) * multiplier);
  }
  // Taps 8 to 14 mirror taps 1 to 7: with size 256, tap 3 lies at 3/256 and tap 10 at -3/256.
  for (int i = 8; i <= 14; ++i) {
    offsets[i] = -offsets[i - 7];
    setWeight(i, weights[(i - 7) * 4]);
  }
}

int KSFindKnotSpan(int hint, int high, int low, float u, const float* knots) {
  if (hint >= 0) {
    if ((knots[hint] < u && u < knots[hint + 1]) || std::fabs(u - knots[hint]) < 1e-5f) return hint;
  }
  // Spans are half open, so the last knot would belong to none; it is given to the span before it.
  if (std::fabs(u - knots[high]) < 1e-5f) return high - 1;
  int lo = low, hi = high;
  int mid = (lo + hi) / 2;
  // Bounded by the range: a parameter outside the knots ends at the nearest span.
  while ((u < knots[mid] || u >= knots[mid + 1]) && hi - lo > 1) {
    if (knots[mid] <= u) lo = mid;
    else hi = mid;
    mid = (lo + hi) / 2;
  }
  return mid;
}

// Raises the degree step by step in place, with saved carrying the part that goes to the next
// value. With degree 1, span knots 0 and 1 and u = 0.25, out becomes 0.75 and 0.25. The span must
// not have zero length, or a divisor can be 0.
void KSBSplineBasis(int span, float u, int degree, const float* knots, float* out) {
  if (degree < 0 || degree > 8) return;
  float left[9], right[9];
  out[0] = 1.0f;
  for (int r = 1; r <= degree; ++r) {
    left[r] = u - knots[span + 1 - r];
    right[r] = knots[span + r] - u;
    float saved = 0.0f;
    for (int s = 0; s < r; ++s) {
      float temp = out[s] / (right[s + 1] + left[r - s]);
      out[s] = saved + right[s + 1] * temp;
      saved = left[r - s] * temp;
    }
    out[r] = saved;
  }
}

int KSRandomInt(int lo, int hi, int preferred) {
  // The range test comes first, so a preferred value outside the range costs no draw.
  if (lo <= preferred && preferred <= hi && KSBaseNextRandom() % 4 != 0) return preferred;
  if (hi < lo) return lo;
  return lo + KSBaseNextRandom() % (hi - lo + 1);
}

float KSRandom(float a, float b) {
  if (!(b - a > 0.0f)) return 0.0f;
  // 100001 lies outside the range and so switches the preference off. For [2, 4] a draw of 500
  // gives r = 0.5 and the result 1.5 * 2 * 0.5 + 2 = 3.5.
  float r = static_cast<float>(KSRandomInt(-1000, 1000, 100001)) / 1000.0f;
  return (r + 1.0f) * (b - a) * 0.5f + a;
}

float KSRandomPrecise(float a, float b) {
  if (!(b - a > 0.0f)) return 0.0f;
  float r = static_cast<float>(KSRandomInt(-100000, 100000, 100001)) / 100000.0f;
  return (r + 1.0f) * (b - a) * 0.5f + a;
}

int KSIsPowerOfTwo(int n) {
  if (n < 1) return 0;
  double r = std::log(static_cast<double>(n)) / std::log(2.0);
  return std::fabs(r - std::trunc(r)) < 1e-6 ? 1 : 0;
}

int KSCeilToInt(float x) { return static_cast<int>(std::ceil(x)); }
