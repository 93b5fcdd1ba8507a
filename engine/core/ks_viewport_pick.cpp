// Projection of points through a viewport and picking objects under a screen point.
#include <cmath>

#include "engine/core/ks_geometry.h"
#include "engine/core/ks_matrix.h"
#include "engine/core/ks_viewport.h"
#include "engine/objects/ks_camera.h"
#include "engine/objects/ks_character.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_object.h"

namespace {

// Projects world points to the screen and, the other way round, finds what lies under a screen
// point. The picks take a camera from PickCamera and a camera-space ray from PickRay. HitObjects
// and PickCharacter test that ray against bounding boxes with BoxHit, while HitPoint and
// PickObjectNear walk the drawn triangles through ForEachTriangle. The searches for a nearest hit
// start from this value and lower it with each closer hit; PickObjectNear instead stops at the
// first object that matches.
constexpr float kFarAway = 1.0e10f;

// Calls visit(a, b, c) with the object's mesh triangles transformed by m; stops when it returns true.
template <class F>
bool ForEachTriangle(KsObject* object, const float* m, F visit) {
  // An object may hold several geometries; those without a mesh or drawn vertices are passed over.
  for (KsGeometry* g = object->GetGeometryHead(); g; g = g->pNext) {
    const KsMeshData* mesh = g->Mesh();
    if (!mesh || !mesh->DrawnVertices) continue;
    for (int t = 0; t < mesh->TriangleCount; ++t) {
      float corner[3][3];
      for (int k = 0; k < 3; ++k) {
        // Stride counts floats, not bytes: with a stride of 8, vertex 5 starts at float 40. The
        // cast makes the product a size_t, so it cannot overflow an int.
        const float* p = mesh->DrawnVertices + mesh->Triangles[t * 3 + k] * static_cast<size_t>(mesh->Stride);
        // A null matrix leaves the corners in the object's own space, as PickObjectNear needs
        // them.
        if (m)
          KSTransformPoint(corner[k], p, m);
        else
          corner[k][0] = p[0], corner[k][1] = p[1], corner[k][2] = p[2];
      }
      if (visit(corner[0], corner[1], corner[2])) return true;
    }
  }
  return false;
}

float Dot(const float* a, const float* b) { return KSVec3Dot(a, b); }

}  // namespace

// Falls back to m_LastCamera when the given ID names no object, and gives null when that fails
// too. The cast does not check the kind, so the ID has to be a camera's.
KsCamera* KsViewport::PickCamera(KsID camera) const {
  KsObject* object = KsGetObject(camera);
  if (!object) object = KsGetObject(m_LastCamera);
  return static_cast<KsCamera*>(object);
}

// Gives the ray in camera space, where the view runs along negative z. The direction is not of
// unit length: its z is minus the near distance, so parameter 1 along the ray lies one near
// distance ahead of the origin. BoxHit relies on this.
void KsViewport::PickRay(const KsCamera* c, int sx, int sy, float* o, float* d) const {
  const float vx = static_cast<float>(m_nX), vy = static_cast<float>(m_nY);
  const float vw = static_cast<float>(m_nWidth), vh = static_cast<float>(m_nHeight);
  const float x = static_cast<float>(sx), y = static_cast<float>(sy);
  const float nearPlane = c->GetNearPlane(), aspect = c->GetAspectRatio();
  // Parallel rays: the direction is fixed and the origin moves over a window 1 wide and 1 / aspect
  // high, centred on the axis. In an 800 x 600 viewport at 0, 0 with aspect 4/3, point (800, 0)
  // gives the origin (0.5, 0.375).
  if (c->GetProjectionType() == 2) {
    o[0] = (x - vx) / vw - 0.5f;
    o[1] = ((vy + vh) - y) / vh / aspect - 0.5f / aspect;
    o[2] = 0;
    d[0] = d[1] = 0;
    d[2] = -nearPlane;
    return;
  }
  float rx, ry, rw, rh;
  c->GetScreenRange(&rx, &ry, &rw, &rh);
  const float hw = nearPlane * c->GetAperture() / (c->GetLens() / 12.7f), hh = hw / aspect;
  // A range of -1 with width 2 spans the whole near plane, from -hw to hw; 0 with width 1 gives
  // its right half.
  const float left = hw * (rx + 1) - hw, right = hw * (rx + rw + 1) - hw;
  const float bottom = hh * (ry + 1) - hh, top = hh * (ry + rh + 1) - hh;
  o[0] = o[1] = o[2] = 0;
  d[0] = left + (right - left) * (x - vx) / vw;
  // Screen y grows downwards and camera y upwards, so the height is measured from the viewport's
  // lower edge: y 150 of 600 lies 0.75 of the way up.
  d[1] = bottom + (top - bottom) * ((vy + vh) - y) / vh;
  d[2] = -nearPlane;
}

// Mode 1 answers in the units of the camera's screen range, mode 2 in pixels from the viewport's
// upper left corner; other modes give 0. The first two outputs are written before the bounds test,
// so they may change even when the result is 0, but the depth is written only on success.
int KsViewport::ProjectPoint(KsID cameraID, float* out, const float* p, int mode, int withDepth) {
  auto* camera = static_cast<KsCamera*>(KsGetObject(cameraID));
  if (m_nRenderTarget < 0 || !camera) return 0;
  float view[16], m[16];
  camera->GetViewMatrix(view);
  KSApplyProjection(m, view, camera->GetProjectionMatrix());
  const float w = p[0] * m[3] + p[1] * m[7] + p[2] * m[11] + m[15];
  // A point at or behind the eye has no image, and dividing by its w would mirror it. Written as a
  // negation, the test also turns away NaN.
  if (!(w > 0.0f)) return 0;
  float n[3];
  for (int c = 0; c < 3; ++c) n[c] = (p[0] * m[c] + p[1] * m[4 + c] + p[2] * m[8 + c] + m[12 + c]) / w;
  float rx, ry, rw, rh;
  camera->GetScreenRange(&rx, &ry, &rw, &rh);
  const float x = (n[0] + 1) * 0.5f * rw + rx, y = (n[1] + 1) * 0.5f * rh + ry;
  if (mode == 1) {
    out[0] = x;
    out[1] = y;
    if (n[2] <= 0 || n[2] >= 1 || x <= rx || x >= rx + rw || y <= ry || y >= ry + rh) return 0;
  } else if (mode == 2) {
    const float width = static_cast<float>(m_nWidth), height = static_cast<float>(m_nHeight);
    out[0] = width * (x - rx) / rw;
    // Flips y: with height 600, ry -1 and rh 2, a y of 0 gives 600 - 300 = 300, and the top of the
    // range, y 1, gives 0.
    out[1] = height + height * (ry - y) / rh;
    if (out[0] <= 0 || out[0] >= width || out[1] <= 0 || out[1] >= height) return 0;
  } else {
    return 0;
  }
  if (withDepth) out[2] = n[2];
  return 1;
}

// Ray against the object's bounding box, in camera space: true when a face is hit nearer than
// best (which then takes the hit's depth).
static bool BoxHit(KsObject* object, const float* view, const float* origin, const float* direction, float* best) {
  // Corner numbers are bit patterns: bit 2 selects the x bound, bit 1 y and bit 0 z, so corner 5
  // is box[1], box[2], box[5]. The corners of a face must stay in this order, as both its normal
  // and the edge test depend on the winding.
  static constexpr int kFaces[6][4] = {{0, 2, 3, 1}, {7, 5, 1, 3}, {6, 7, 3, 2},
                                       {4, 6, 2, 0}, {4, 0, 1, 5}, {4, 5, 7, 6}};
  float t[16], box[6], corners[8][3];
  KSMatrix4x4Multiply(t, object->GetWorldMatrix(), view);
  object->GetBoundingBox(&box[0], &box[1], &box[2], &box[3], &box[4], &box[5]);
  for (int k = 0; k < 8; ++k) {
    const float p[3] = {box[(k >> 2) & 1], box[2 + ((k >> 1) & 1)], box[4 + (k & 1)]};
    KSTransformPoint(corners[k], p, t);
  }
  for (const auto& face : kFaces) {
    float n[3];
    KSTriangleNormal(n, corners[face[0]], corners[face[1]], corners[face[2]]);
    const float s = Dot(n, direction);
    // Drops faces whose normal is square to the ray or points against it, which also keeps the
    // division below away from zero.
    if (!(s > 1e-6f)) continue;
    const float toFace[3] = {corners[face[3]][0] - origin[0], corners[face[3]][1] - origin[1],
                             corners[face[3]][2] - origin[2]};
    const float along = Dot(n, toFace) / s;
    // Parameter 1 is the near distance, so anything closer to the camera is not a hit.
    if (!(along > 1.0f)) continue;
    const float hit[3] = {origin[0] + along * direction[0], origin[1] + along * direction[1],
                          origin[2] + along * direction[2]};
    bool inside = true;
    // The point is inside when the triangle it forms with each edge turns the same way as the
    // face. The small tolerance lets points on an edge count.
    for (int e = 0; e < 4 && inside; ++e) {
      float edge[3];
      KSTriangleNormal(edge, corners[face[(e + 1) % 4]], hit, corners[face[e]]);
      inside = Dot(edge, n) > -1e-6f;
    }
    if (inside && std::fabs(hit[2]) < *best) {
      *best = std::fabs(hit[2]);
      return true;
    }
  }
  return false;
}

KsID KsViewport::HitObjects(const KsID* objects, int count, KsID cameraID, int sx, int sy) {
  KsCamera* camera = PickCamera(cameraID);
  if (!objects || !camera) return 0;
  float origin[3], direction[3], view[16];
  PickRay(camera, sx, sy, origin, direction);
  camera->GetViewMatrix(view);
  // Shared by all BoxHit calls: each success lowers it, so a later object replaces the result only
  // when it is strictly nearer.
  float best = kFarAway;
  KsID result = 0;
  for (int i = 0; i < count; ++i)
    if (KsObject* object = KsGetObject(objects[i]); object && BoxHit(object, view, origin, direction, &best))
      result = objects[i];
  return result;
}

KsID KsViewport::PickCharacter(const KsID* characters, int count, KsID cameraID, int sx, int sy) {
  KsCamera* camera = PickCamera(cameraID);
  if (!characters || !camera) return 0;
  float origin[3], direction[3], view[16];
  PickRay(camera, sx, sy, origin, direction);
  camera->GetViewMatrix(view);
  float best = kFarAway;
  KsID result = 0;
  for (int i = 0; i < count; ++i) {
    const KsCharacter* character = KsGetCharacter(characters[i]);
    for (int b = 0; character && b < character->GetBoneCount(); ++b)
      if (KsObject* bone = KsGetObject(character->GetBoneID(b)); bone && BoxHit(bone, view, origin, direction, &best)) {
        result = characters[i];
        break;
      }
  }
  return result;
}

// Finds the nearest triangle hit of one object and gives the point in world space. The triangles
// are brought into camera space to meet the ray there.
int KsViewport::HitPoint(KsID objectID, KsID cameraID, int sx, int sy, float* out) {
  KsObject* object = KsGetObject(objectID);
  KsCamera* camera = PickCamera(cameraID);
  if (!object || !camera) return 0;
  float origin[3], direction[3], view[16], t[16];
  PickRay(camera, sx, sy, origin, direction);
  camera->GetViewMatrix(view);
  KSMatrix4x4Multiply(t, object->GetWorldMatrix(), view);
  float best = kFarAway;
  int hit = 0;
  ForEachTriangle(object, t, [&](const float* a, const float* b, const float* c) {
    float point[3], plane[4];
    if (!KSRayTriangleIntersect(point, nullptr, origin, direction, a, b, c, plane, 1, 1)) return false;
    // Squared distance is enough for comparing and saves the root.
    const float distance = Dot(point, point);
    // Triangles whose normal points along the ray, facing away from it, are ignored.
    if (distance < best && Dot(plane, direction) <= 0.0f) {
      best = distance;
      hit = 1;
      if (out) KSTransformPoint(out, point, camera->GetWorldMatrix());
    }
    // Never stops the walk, because a later triangle may still be nearer.
    return false;
  });
  return hit;
}

KsID KsViewport::PickObjectNear(const KsID* objects, int count, KsID cameraID, int sx, int sy) {
  KsCamera* camera = PickCamera(cameraID);
  if (!objects || !camera) return 0;
  float origin[3], direction[3], worldOrigin[3], worldDirection[3];
  PickRay(camera, sx, sy, origin, direction);
  const float* c = camera->GetWorldMatrix();
  KSTransformPoint(worldOrigin, origin, c);
  // A direction takes only the rotation and scale rows; adding the translation, as for the origin,
  // would bend it.
  for (int k = 0; k < 3; ++k)
    worldDirection[k] = direction[0] * c[k] + direction[1] * c[4 + k] + direction[2] * c[8 + k];
  for (int i = 0; i < count; ++i) {
    KsObject* object = KsGetObject(objects[i]);
    float inverse[16];
    // A matrix without an inverse, such as one with zero scale, gives no object space to test in,
    // so the object is skipped.
    if (!object || !KSMatrix4x4Invert(object->GetWorldMatrix(), inverse)) continue;
    float o[3], d[3];
    KSTransformPoint(o, worldOrigin, inverse);
    for (int k = 0; k < 3; ++k)
      d[k] = worldDirection[0] * inverse[k] + worldDirection[1] * inverse[4 + k] + worldDirection[2] * inverse[8 + k];
    // The inverse may scale the direction, and the dot products below are cosines only for unit
    // vectors.
    KSVec3Normalize(d);
    const bool near = ForEachTriangle(object, nullptr, [&](const float* p, const float* q, const float* r) {
      float a[3], b[3];
      for (int k = 0; k < 3; ++k) {
        // Aims at the point halfway between corner r and the middle of the opposite edge: corners
        // (0,0,0), (4,0,0) and r (0,4,0) give (1,2,0), before the ray's origin is taken off.
        a[k] = 0.5f * r[k] + 0.25f * (p[k] + q[k]) - o[k];
        b[k] = r[k] - o[k];
      }
      KSVec3Normalize(a);
      KSVec3Normalize(b);
      // Compares angles: the ray matches when it is no further from the inner point than corner r
      // is. If r lies 10 degrees off, any ray within 10 degrees matches, even one that passes just
      // outside the triangle.
      return Dot(b, a) <= Dot(a, d);
    });
    if (near) return objects[i];
  }
  return 0;
}
