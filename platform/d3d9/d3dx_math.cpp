// D3DX matrix helpers (row vectors, left-handed, as Direct3D uses them).
#include <cmath>

#include "platform/d3d9/d3dx9.h"

D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& b) const {
  D3DXMATRIX r;
  // With row vectors, A * B applies A first and then B, so swapping the operands changes the
  // transform.
  D3DXMatrixMultiply(&r, this, &b);
  return r;
}

D3DXCOLOR::operator D3DCOLOR() const {
  // Clamping comes before the cast so out-of-range channels can't spill into neighbouring bytes.
  // Adding 0.5 rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
  auto c = [](float v) { return static_cast<DWORD>(v <= 0.f ? 0 : v >= 1.f ? 255 : v * 255.f + 0.5f); };
  return (c(a) << 24) | (c(r) << 16) | (c(g) << 8) | c(b);
}

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* pOut) {
  *pOut = D3DXMATRIX();
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) pOut->m[i][j] = i == j ? 1.f : 0.f;
  return pOut;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* pOut, const D3DXMATRIX* a, const D3DXMATRIX* b) {
  // The product is built in a local so pOut may be the same matrix as a or b.
  D3DXMATRIX r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] = a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] + a->m[i][2] * b->m[2][j] + a->m[i][3] * b->m[3][j];
  *pOut = r;
  return pOut;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* pOut, float sx, float sy, float sz) {
  D3DXMatrixIdentity(pOut);
  pOut->_11 = sx;
  pOut->_22 = sy;
  pOut->_33 = sz;
  return pOut;
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* pOut, float x, float y, float z) {
  D3DXMatrixIdentity(pOut);
  // The offset sits in the fourth row, where a row vector's w of 1 picks it up; a direction with w
  // of 0 is unaffected.
  pOut->_41 = x;
  pOut->_42 = y;
  pOut->_43 = z;
  return pOut;
}

D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* pOut, float angle) {
  D3DXMatrixIdentity(pOut);
  float c = std::cos(angle), s = std::sin(angle);
  // A positive angle turns +x toward +y: at 90 degrees, (1, 0) maps to (0, 1).
  pOut->_11 = c;
  pOut->_12 = s;
  pOut->_21 = -s;
  pOut->_22 = c;
  return pOut;
}

D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* pOut, float fovy, float aspect, float zn, float zf) {
  *pOut = D3DXMATRIX();
  for (auto& row : pOut->m)
    for (float& v : row) v = 0.f;
  float ys = 1.f / std::tan(fovy / 2.f);
  pOut->_11 = ys / aspect;
  pOut->_22 = ys;
  // Together with _43 this maps view depth zn to 0 and zf to 1 after the divide by w, which _34
  // sets to view z. zn and zf must differ.
  pOut->_33 = zf / (zf - zn);
  pOut->_34 = 1.f;
  pOut->_43 = -zn * zf / (zf - zn);
  return pOut;
}

D3DXMATRIX* D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* pOut, float l, float r, float b, float t, float zn, float zf) {
  D3DXMatrixIdentity(pOut);
  pOut->_11 = 2.f / (r - l);
  pOut->_22 = 2.f / (t - b);
  pOut->_33 = 1.f / (zf - zn);
  // Shifts the range to centre on zero: with l = 0 and r = 800, _11 is 2/800 and _41 is -1, so x =
  // 800 gives 2 - 1 = 1.
  pOut->_41 = (l + r) / (l - r);
  pOut->_42 = (t + b) / (b - t);
  pOut->_43 = zn / (zn - zf);
  return pOut;
}

D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* pOut, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up) {
  auto sub = [](const D3DVECTOR& a, const D3DVECTOR& b) { return D3DVECTOR{a.x - b.x, a.y - b.y, a.z - b.z}; };
  auto cross = [](const D3DVECTOR& a, const D3DVECTOR& b) {
    return D3DVECTOR{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  };
  auto dot = [](const D3DVECTOR& a, const D3DVECTOR& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
  auto norm = [&](D3DVECTOR v) {
    float l = std::sqrt(dot(v, v));
    // A zero vector is returned unchanged to avoid dividing by zero. If up is parallel to the view
    // direction, x and y therefore become zero and the matrix is singular.
    return l > 0.f ? D3DVECTOR{v.x / l, v.y / l, v.z / l} : v;
  };
  D3DVECTOR z = norm(sub(*at, *eye));
  D3DVECTOR x = norm(cross(*up, z));
  D3DVECTOR y = cross(z, x);
  D3DXMatrixIdentity(pOut);
  // The camera axes go in columns, the transpose of the camera's own rotation, which inverts it.
  // The fourth row then moves eye to the origin.
  pOut->_11 = x.x; pOut->_12 = y.x; pOut->_13 = z.x;
  pOut->_21 = x.y; pOut->_22 = y.y; pOut->_23 = z.y;
  pOut->_31 = x.z; pOut->_32 = y.z; pOut->_33 = z.z;
  pOut->_41 = -dot(x, *eye);
  pOut->_42 = -dot(y, *eye);
  pOut->_43 = -dot(z, *eye);
  return pOut;
}

D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* pOut, float* pDeterminant, const D3DXMATRIX* pM) {
  // Gauss-Jordan elimination with partial pivoting.
  double a[4][8];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 8; ++j) a[i][j] = j < 4 ? pM->m[i][j] : (j - 4 == i ? 1.0 : 0.0);
  double det = 1.0;
  for (int c = 0; c < 4; ++c) {
    int p = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
    // A singular matrix returns before either output is written, so callers must check for null.
    if (std::fabs(a[p][c]) < 1e-12) return nullptr;
    if (p != c) {
      for (int j = 0; j < 8; ++j) std::swap(a[p][j], a[c][j]);
      det = -det;
    }
    // The pivot must be multiplied in before its row is scaled to 1; each row swap above flips the
    // sign.
    det *= a[c][c];
    double inv = 1.0 / a[c][c];
    for (int j = 0; j < 8; ++j) a[c][j] *= inv;
    for (int r = 0; r < 4; ++r) {
      if (r == c) continue;
      // Saved first, because the loop clears a[r][c] when j reaches c.
      double f = a[r][c];
      for (int j = 0; j < 8; ++j) a[r][j] -= f * a[c][j];
    }
  }
  if (pDeterminant) *pDeterminant = static_cast<float>(det);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) pOut->m[i][j] = static_cast<float>(a[i][j + 4]);
  return pOut;
}
