// Object transforms: local-matrix changes by mode, the lazy world matrix, positions,
// directions, and the axis moves and turns of characters and the field.
#include <cmath>
#include <cstring>

#include "engine/core/ks_matrix.h"
#include "engine/core/ks_quaternion.h"
#include "engine/core/ks_scene.h"
#include "engine/objects/ks_object.h"

namespace {

// Side axis of face x up, by [up][face]; 0 where the two are parallel. Up -X with face -Z
// gives +Y (face x up), not the +X that would turn such an object about its own up axis.
constexpr int kSideAxis[6][6] = {
    {0, 5, 1, 0, 2, 4}, {2, 0, 3, 5, 0, 0}, {4, 0, 0, 1, 3, 0},
    {0, 2, 4, 0, 5, 1}, {5, 0, 0, 2, 0, 3}, {1, 3, 0, 4, 0, 0},
};

// Objects collected per pass of the world-matrix walk; a deeper dirty chain first brings the
// ancestor above the pass up to date.
constexpr int kWorldChainPass = 256;

// Codes 0 to 2 are +X, +Y, +Z and 3 to 5 are -X, -Y, -Z, so code % 3 gives the coordinate and code
// < 3 the sign.
bool IsAxisCode(int code) { return code >= 0 && code <= 5; }

}  // namespace

// Code 4 gives (0, -1, 0). A null pointer or a code outside 0..5 leaves out unwritten, so a caller
// that may pass a bad code must fill the vector first, as AxisThroughRows does.
void KsAxisCodeToVector(float* out, int code, int components) {
  if (!out || !IsAxisCode(code)) return;
  out[0] = out[1] = out[2] = 0.0f;
  out[code % 3] = code < 3 ? 1.0f : -1.0f;
  if (components == 4) out[3] = 1.0f;
}

// The result 0 is ambiguous: it stands for +X, for parallel axes and for a code out of range.
int KsSideAxisCode(int up, int face) { return IsAxisCode(up) && IsAxisCode(face) ? kSideAxis[up][face] : 0; }

// With mark 0 the cached world matrix stays as it was. Multi-step changes use this for their inner
// steps and mark in the last one.
void KsObject::MarkMoved(int mark) {
  if (!mark) return;
  m_bMatricesDirty = 1;
  Ks3DScene::UpdateSubtree(this);
}

// Points are row vectors, so the left factor acts first: mode 1 applies m in the object's own
// axes, mode 2 in the parent's axes, where a rotation also swings the position about the parent's
// origin. Mode 0 replaces everything, translation included. A null m changes nothing but still
// marks.
void KsObject::SetMatrix(const float* m, int mode, int mark) {
  if (m) {
    if (mode == 0)
      std::memcpy(m_LocalMatrix, m, sizeof m_LocalMatrix);
    else if (mode == 1)
      KSMatrix3x4Multiply(m_LocalMatrix, m, m_LocalMatrix);
    else if (mode == 2)
      KSMatrix3x4Multiply(m_LocalMatrix, m_LocalMatrix, m);
  }
  MarkMoved(mark);
}

// Mode 0 discards rotation and scale as well as the old position. The other modes only add to the
// translation, elements 9 to 11.
void KsObject::Translate(float x, float y, float z, int mode, int mark) {
  float* t = m_LocalMatrix + 9;
  if (mode == 0) {
    KSMatrix3x4Identity(m_LocalMatrix);
    t[0] = x;
    t[1] = y;
    t[2] = z;
  } else if (mode == 1) {
    // The offset runs along the object's rows, so their scale counts: with a first row of (2, 0,
    // 0), x = 3 moves the object by 6.
    for (int c = 0; c < 3; ++c) t[c] += x * m_LocalMatrix[c] + y * m_LocalMatrix[3 + c] + z * m_LocalMatrix[6 + c];
  } else if (mode == 2) {
    t[0] += x;
    t[1] += y;
    t[2] += z;
  }
  MarkMoved(mark);
}

void KsObject::Rotate(int axis, float degrees, int mode, int mark) {
  // A negative axis is the positive one turned the other way: code 4 with 30 degrees becomes axis
  // 1 with -30.
  if (axis >= 3) {
    axis -= 3;
    degrees = -degrees;
  }
  float r[12];
  KSMatrix3x4Identity(r);
  if (axis >= 0 && axis < 3) {
    const float t = degrees * KS_PI / 180.0f;
    // i and j follow the axis in cyclic order. For axis 2 they are 0 and 1, and since vectors are
    // rows, +90 degrees carries +X to +Y.
    const int i = (axis + 1) % 3;
    const int j = (i + 1) % 3;
    r[i * 3 + i] = r[j * 3 + j] = std::cos(t);
    r[i * 3 + j] = std::sin(t);
    r[j * 3 + i] = -std::sin(t);
  }
  SetMatrix(r, mode, mark);
}

void KsObject::SetQuaternion(float w, float x, float y, float z, int mode, int mark) {
  const float q[4] = {w, x, y, z};
  float r[12];
  KSQuaternionToMatrix(q, r);
  SetMatrix(r, mode, mark);
}

// Mode 1 scales along the object's own axes and keeps its position; mode 2 scales the position
// too.
void KsObject::Scale(float sx, float sy, float sz, int mode, int mark) {
  float s[12];
  KSMatrix3x4Identity(s);
  s[0] = sx;
  s[4] = sy;
  s[8] = sz;
  SetMatrix(s, mode, mark);
}

// Recomputes the dirty chain ending at this object, on the cache of its first clean ancestor.
void KsObject::ComputeWorldChain() {
  KsObject* chain[kWorldChainPass];
  int n = 0;
  KsObject* top = this;
  for (;;) {
    chain[n++] = top;
    KsObject* parent = top->m_pParent;
    // The walk ends at the root or below a clean parent, whose cache is taken as valid. This holds
    // only while a change to an object also marks its descendants dirty.
    if (!parent || !parent->m_bMatricesDirty) break;
    if (n == kWorldChainPass) {
      parent->GetWorldMatrix();  // brings the part above this pass up to date
      break;
    }
    top = parent;
  }
  // The topmost object comes first, because each product reads the parent's freshly computed world
  // matrix.
  for (int i = n - 1; i >= 0; --i) {
    KsObject* object = chain[i];
    float local[16];
    KSMatrix3x4To4x4(object->m_LocalMatrix, local);
    if (object->m_pParent)
      KSMatrix4x4Multiply(object->m_WorldMatrix, local, object->m_pParent->m_WorldMatrix);
    else
      std::memcpy(object->m_WorldMatrix, local, sizeof local);
    object->m_bMatricesDirty = 0;
  }
}

// The pointer refers to the object's own cache, which a later recompute overwrites. Copy the
// matrix before changing it or keeping it across a move.
const float* KsObject::GetWorldMatrix() {
  if (m_bMatricesDirty) ComputeWorldChain();
  return m_WorldMatrix;
}

void KsObject::GetPosition(float* out) const {
  if (out) KSMatrixGetTranslation(m_LocalMatrix, out);
}

void KsObject::GetWorldPosition(float* out) {
  if (!out) return;
  const float* world = GetWorldMatrix();
  out[0] = world[12];
  out[1] = world[13];
  out[2] = world[14];
}

// Adding the difference in mode 2 keeps rotation and scale; mode 0 would reset them.
void KsObject::SetPosition(const float* p) {
  if (!p) return;
  Translate(p[0] - m_LocalMatrix[9], p[1] - m_LocalMatrix[10], p[2] - m_LocalMatrix[11], 2, 1);
}

namespace {

// local = world x inverse(parent world), reduced to 3x4; a singular parent leaves it as is.
void WorldToLocal(const float* world, KsObject* parent, float* local) {
  float inverse[16];
  if (!KSMatrix4x4Invert(parent->GetWorldMatrix(), inverse)) return;
  float product[16];
  KSMatrix4x4Multiply(product, world, inverse);
  KSMatrix4x4To3x4(product, local);
}

}  // namespace

void KsObject::SetWorldPosition(const float* p) {
  if (!p) return;
  if (!m_pParent) {
    SetPosition(p);
    return;
  }
  // World rotation and scale are kept and just the translation row is replaced, in a copy so that
  // the cache is not altered.
  float world[16];
  std::memcpy(world, GetWorldMatrix(), sizeof world);
  world[12] = p[0];
  world[13] = p[1];
  world[14] = p[2];
  WorldToLocal(world, m_pParent, m_LocalMatrix);
  // WorldToLocal writes the local matrix directly, so the mark has to be made here.
  MarkMoved(1);
}

namespace {

// rowStride is 3 for a local matrix and 4 for a world matrix. Normalising removes the object's
// scale from the direction.
void AxisThroughRows(float* out, int code, const float* rotation, int rowStride) {
  float axis[3] = {0.0f, 0.0f, 0.0f};
  KsAxisCodeToVector(axis, code, 3);
  for (int c = 0; c < 3; ++c)
    out[c] = axis[0] * rotation[c] + axis[1] * rotation[rowStride + c] + axis[2] * rotation[2 * rowStride + c];
  KSVec3Normalize(out);
}

}  // namespace

void KsObject::GetDirection(float* face, float* up) const {
  if (face) AxisThroughRows(face, m_nFaceAxis, m_LocalMatrix, 3);
  if (up) AxisThroughRows(up, m_nUpAxis, m_LocalMatrix, 3);
}

void KsObject::GetWorldDirection(float* face, float* up) {
  const float* world = GetWorldMatrix();
  if (face) AxisThroughRows(face, m_nFaceAxis, world, 4);
  if (up) AxisThroughRows(up, m_nUpAxis, world, 4);
}

namespace {

// The axis-angle rotation that carries from onto to; false when they are opposite (d <= -1),
// nothing when they already agree.
enum class Onto { Rotated, Opposite, Same };

Onto RotationOnto(const float* from, const float* to, float* r) {
  const float d = KSVec3Dot(from, to);
  // Both vectors must be unit length for d to be the cosine. A value that rounding pushes past 1
  // falls through to Same and never reaches acos.
  if (d > -1.0f && d < 1.0f) {
    const float angle = std::acos(d) * 180.0f / KS_PI;
    float axis[3];
    KSVec3CrossNormalize(axis, from, to);
    float q[4];
    KSAxisAngleToQuaternion(angle, axis, q);
    KSQuaternionToMatrix(q, r);
    return Onto::Rotated;
  }
  return d <= -1.0f ? Onto::Opposite : Onto::Same;
}

}  // namespace

// The turn is made about the parent's origin and left unmarked, so the caller first moves the
// object there and marks afterwards, as SetDirection does.
void KsObject::RotateFaceOnto(const float* from, const float* to) {
  float r[12];
  switch (RotationOnto(from, to, r)) {
    case Onto::Rotated: SetMatrix(r, 2, 0); break;
    // Opposite vectors define no rotation axis; a half turn about the up axis reverses the face
    // and keeps up.
    case Onto::Opposite: TurnAboutUpAxis(180.0f); break;
    case Onto::Same: break;
  }
}

// A pivot is moved to the origin, turned about and moved back, so that point stays fixed. With a
// null pivot the caller does the moving and the final mark.
void KsObject::RotateUpOnto(const float* pivot, const float* from, const float* to) {
  if (pivot) Translate(-pivot[0], -pivot[1], -pivot[2], 2, 0);
  float r[12];
  switch (RotationOnto(from, to, r)) {
    case Onto::Rotated: SetMatrix(r, 2, 0); break;
    case Onto::Opposite: TurnAboutFaceAxis(180.0f); break;
    case Onto::Same: break;
  }
  if (pivot) Translate(pivot[0], pivot[1], pivot[2], 2, 1);
}

// The caller's face and up arrays are normalised in place. Up is applied last and is met exactly;
// if the two are not perpendicular, that second turn tilts the face away from the one requested.
void KsObject::SetDirection(float* face, float* up) {
  float p[3];
  GetPosition(p);
  float currentFace[3];
  float currentUp[3];
  GetDirection(currentFace, currentUp);
  // At the origin the mode 2 turns cannot swing the object's position.
  Translate(-p[0], -p[1], -p[2], 2, 0);
  if (face) {
    KSVec3Normalize(face);
    RotateFaceOnto(currentFace, face);
  }
  if (up) {
    // The face turn has already moved the up axis, so it is read again.
    GetDirection(nullptr, currentUp);
    KSVec3Normalize(up);
    RotateUpOnto(nullptr, currentUp, up);
  }
  Translate(p[0], p[1], p[2], 2, 1);
}

void KsObject::SetWorldDirection(float* face, float* up) {
  // The local matrix holds the world matrix for a while, so SetDirection works in world axes;
  // WorldToLocal then converts the result back to the parent's axes.
  if (m_pParent) KSMatrix4x4To3x4(GetWorldMatrix(), m_LocalMatrix);
  SetDirection(face, up);
  if (m_pParent) {
    float world[16];
    KSMatrix3x4To4x4(m_LocalMatrix, world);
    WorldToLocal(world, m_pParent, m_LocalMatrix);
    MarkMoved(1);
  }
}

void KsObject::MoveAlongAxis(int axis, float distance) {
  if (!IsAxisCode(axis)) return;
  float v[3];
  KsAxisCodeToVector(v, axis, 3);
  Translate(v[0] * distance, v[1] * distance, v[2] * distance, 1, 1);
}

void KsObject::TurnAboutAxis(int axis, float degrees) {
  if (IsAxisCode(axis)) Rotate(axis, degrees, 1, 1);
}

// The sign is reversed here but not in the face and side turns: with up +Z, a turn of 90 degrees
// carries +X to -Y.
int KsObject::TurnAboutUpAxis(float degrees) {
  TurnAboutAxis(m_nUpAxis, -degrees);
  return 0;
}

int KsObject::TurnAboutFaceAxis(float degrees) {
  TurnAboutAxis(m_nFaceAxis, degrees);
  return 0;
}

int KsObject::TurnAboutSideAxis(float degrees) {
  TurnAboutAxis(KsSideAxisCode(m_nUpAxis, m_nFaceAxis), degrees);
  return 0;
}

void KsObject::SetAxisCodes(int face, int up) {
  m_nFaceAxis = face;
  m_nUpAxis = up;
}
