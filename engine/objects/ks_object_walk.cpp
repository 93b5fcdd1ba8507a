// Walking on terrains: putting an object on the ground, the three-probe walk across the
// triangle sets, the moves with their collision test against blocking groups, and the ray and
// box tests they use. Positions and directions are in the walking object's parent axes.
#include <cmath>
#include <cstring>

#include "engine/core/ks_group.h"
#include "engine/core/ks_id.h"
#include "engine/core/ks_matrix.h"
#include "engine/core/ks_quaternion.h"
#include "engine/objects/ks_character.h"
#include "engine/objects/ks_terrain.h"

namespace {

// Moves shorter than this count as done without touching the object, and horizontal edge lengths
// below it are not divided by.
constexpr float kDeadBand = 0.000001f;
constexpr float kEdgeTolerance = 1e-5f;
constexpr float kFarAway = 1e10f;
constexpr DWORD kBlockingGroup = 4;
// One less than the inner limit, as the border search appends the current triangle to the gathered
// ones.
constexpr int kBorderCandidates = 255;
constexpr int kInnerCandidates = 256;

void Sub(float* out, const float* a, const float* b) {
  for (int c = 0; c < 3; ++c) out[c] = a[c] - b[c];
}

// A terrain triangle's corners and face normal; with the terrain's transform flag set, taken
// through the terrain's world matrix (corners as points, the normal as a direction).
void GetTriangle(const KsTriangleSet* set, int t, const float* matrix, float* corners, float* normal) {
  for (int k = 0; k < 3; ++k) {
    const float* p = set->Position(set->pIndices[t * 3 + k]);
    if (matrix)
      KSTransformPoint(corners + k * 3, p, matrix);
    else
      std::memcpy(corners + k * 3, p, 3 * sizeof(float));
  }
  const float* n = set->pFaceNormals + t * 3;
  if (!matrix) {
    std::memcpy(normal, n, 3 * sizeof(float));
    return;
  }
  // The translation row is left out, since a normal is a direction.
  for (int a = 0; a < 3; ++a) normal[a] = n[0] * matrix[a] + n[1] * matrix[4 + a] + n[2] * matrix[8 + a];
  KSVec3Normalize(normal);
}

// The terrain's matrix for its triangles: its world matrix with the transform flag, else none.
const float* TerrainMatrix(KsTerrain* terrain) {
  // A null result tells GetTriangle to use the stored positions and normals unchanged.
  return terrain->GetTransformFlag() ? terrain->GetWorldMatrix() : nullptr;
}

bool ProbeHits(const KsTriangleSet* set, int t, const float* matrix, const float* origin, const float* down,
               float* hit) {
  float corners[9], normal[3];
  GetTriangle(set, t, matrix, corners, normal);
  return KsRayHitsTriangle(origin, down, corners, corners + 3, corners + 6, normal, hit, nullptr) != 0;
}

// w turned about the unit axis u by the angle in degrees.
void TurnAbout(float* out, const float* w, const float* u, float degrees) {
  // Splits w into its parts along and across u and turns the part across: (1, 0, 0) about +Z by 90
  // degrees gives (0, 1, 0). u must be unit length.
  const float r = degrees * KS_PI / 180.0f;
  const float c = std::cos(r), s = std::sin(r), d = KSVec3Dot(u, w);
  const float cross[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
  for (int a = 0; a < 3; ++a) out[a] = w[a] * c + cross[a] * s + u[a] * d * (1.0f - c);
}

}  // namespace

// ---- Geometric tests ----

int KsRayHitsTriangle(const float* o, const float* d, const float* c0, const float* c1, const float* c2,
                      const float* n, float* hit, float* distanceSquared) {
  // Only a ray running against the normal can hit; one parallel to the face or coming from behind
  // it misses.
  const float s = KSVec3Dot(d, n);
  if (s >= 0.0f) return 0;
  // t counts lengths of d, which need not be a unit vector. With normal (0, 0, 1), a plane at z =
  // 2, an origin at z = 5 and d = (0, 0, -1), s is -1 and t is 3.
  const float t = (KSVec3Dot(n, c0) - KSVec3Dot(n, o)) / s;
  if (t < 0.0f) return 0;
  float p[3];
  for (int a = 0; a < 3; ++a) p[a] = o[a] + t * d[a];
  float e[3][3];
  Sub(e[0], c0, p);
  Sub(e[1], c1, p);
  Sub(e[2], c2, p);
  // With unit vectors the cross products below are sines, so the tolerance does not depend on the
  // size of the triangle.
  for (auto& v : e) KSVec3Normalize(v);
  for (int i = 0; i < 3; ++i) {
    const float* a = e[i];
    const float* b = e[(i + 1) % 3];
    // For a point inside, each pair of neighbouring corners turns the same way round as the
    // normal, so the corners must run counter-clockwise seen from the normal's side.
    const float cross[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    for (int k = 0; k < 3; ++k) {
      const float product = cross[k] * n[k];
      // The small slack lets a ray on a shared edge hit, where rounding could otherwise make it
      // miss both neighbours.
      if (product < 0.0f && -product > kEdgeTolerance) return 0;
    }
  }
  if (hit) std::memcpy(hit, p, sizeof p);
  if (distanceSquared) *distanceSquared = t * t * KSVec3Dot(d, d);
  return 1;
}

void KsProjectPointsOnAxis(const float* points, int n, const float* axis, float* minimum, float* maximum) {
  // The limits start inverted so that the first point sets both; with n = 0 they come back
  // inverted.
  float lo = kFarAway, hi = -kFarAway;
  for (int i = 0; i < n; ++i) {
    const float v = KSVec3Dot(points + i * 3, axis);
    if (v < lo) lo = v;
    if (v > hi) hi = v;
  }
  *minimum = lo;
  *maximum = hi;
}

// Separating-axis test: the boxes are apart if their projections are disjoint on some face normal
// or on some cross product of an edge of each. Edges are stored as two end points, six floats
// apiece.
int KsBoxesOverlap(const float* cornersA, const float* edgesA, const float* axesA, const float* cornersB,
                   const float* edgesB, const float* axesB) {
  auto separates = [&](const float* axis) {
    float minA, maxA, minB, maxB;
    KsProjectPointsOnAxis(cornersA, 8, axis, &minA, &maxA);
    KsProjectPointsOnAxis(cornersB, 8, axis, &minB, &maxB);
    // The comparison is strict, so boxes that merely touch count as overlapping.
    return maxA < minB || maxB < minA;
  };
  for (int f = 0; f < 6; ++f)
    if (separates(axesA + f * 3)) return 0;
  for (int f = 0; f < 6; ++f)
    if (separates(axesB + f * 3)) return 0;
  for (int i = 0; i < 12; ++i) {
    float a[3];
    Sub(a, edgesA + i * 6 + 3, edgesA + i * 6);
    for (int j = 0; j < 12; ++j) {
      float b[3], axis[3];
      Sub(b, edgesB + j * 6 + 3, edgesB + j * 6);
      // Parallel edges give no axis of their own.
      if (KSVec3CrossNormalize(axis, a, b) && separates(axis)) return 0;
    }
  }
  return 1;
}

// ---- Contact ----

void KsObject::ResetTerrainContact() {
  // The contact record and its probe settings are kept; only the terrain, set and triangle are
  // cleared.
  if (!m_pTerrainContact) return;
  m_pTerrainContact->pTerrain = nullptr;
  m_pTerrainContact->pSet = nullptr;
  m_pTerrainContact->nTriangle = -1;
}

KsID KsObject::GetTerrainID() const {
  return m_pTerrainContact && m_pTerrainContact->pTerrain ? KsGetObjectID(m_pTerrainContact->pTerrain) : 0;
}

int KsObject::GetTerrainFace() const {
  return m_pTerrainContact && m_pTerrainContact->pSet ? m_pTerrainContact->nTriangle : -1;
}

int KsObject::PutOnTerrain(KsID terrainID, int alignToGround, float heightNow, float frontProbe, float backProbe,
                           float probeAngle, float height) {
  KsObject* object = KsGetObject(terrainID);
  if (!object || object->GetKind() != KS_OBJECT_TERRAIN) return 0;
  auto* terrain = static_cast<KsTerrain*>(object);
  if (!terrain->GetTriangleSets()) return 0;
  if (!m_pTerrainContact) m_pTerrainContact = new KsTerrainContact{terrain, terrain->GetTriangleSets(), 0, 0, 0, 0, 0};
  KsTerrainContact& contact = *m_pTerrainContact;
  // The probe settings are stored before the search, so they change even when no ground is found.
  // WalkOnTerrain reads them later.
  contact.fHeight = height;
  contact.fFrontProbe = frontProbe;
  contact.fBackProbe = backProbe;
  contact.fProbeAngle = probeAngle;

  float p[3], up[3], origin[3], down[3];
  GetPosition(p);
  GetDirection(nullptr, up);
  for (int a = 0; a < 3; ++a) {
    // The ray starts one unit above the object along its up axis, so ground slightly higher than
    // its position is still found.
    origin[a] = p[a] + up[a];
    down[a] = -up[a];
  }
  const float* matrix = TerrainMatrix(terrain);
  float best = kFarAway, bestHit[3] = {}, bestNormal[3] = {};
  KsTriangleSet* bestSet = nullptr;
  int bestTriangle = -1;
  // Sets are tried in list order and the search stops after the first with a hit. The nearest
  // triangle is chosen within that set, not across all sets.
  for (KsTriangleSet* set = terrain->GetTriangleSets(); set && !bestSet; set = set->pNext)
    for (int t = 0; t < set->TriangleCount(); ++t) {
      float corners[9], normal[3], hit[3], distance = 0;
      GetTriangle(set, t, matrix, corners, normal);
      if (!KsRayHitsTriangle(origin, down, corners, corners + 3, corners + 6, normal, hit, &distance) ||
          !(distance < best))
        continue;
      // The distances are squared, which leaves their order unchanged.
      best = distance;
      std::memcpy(bestHit, hit, sizeof hit);
      std::memcpy(bestNormal, normal, sizeof normal);
      bestSet = set;
      bestTriangle = t;
    }
  if (!bestSet) return 0;

  float placed[3];
  for (int a = 0; a < 3; ++a) placed[a] = bestHit[a] + up[a] * heightNow;
  SetPosition(placed);
  const float level[3] = {0, 0, 1};
  // The pivot is the position just set, so aligning turns the object without moving it off the
  // ground point. Without alignment the up axis is turned to the parent's +Z.
  RotateUpOnto(placed, up, alignToGround ? bestNormal : level);
  contact.pTerrain = terrain;
  contact.pSet = bestSet;
  contact.nTriangle = bestTriangle;
  return 1;
}

// ---- Walking ----

int KsObject::WalkOnTerrain(const float* w, float s, float h0, int align) {
  KsTerrainContact* contact = m_pTerrainContact;
  if (!contact || !contact->pTerrain || !contact->pSet) return KS_MOVE_NO_CONTACT;
  const KsTriangleSet* set = contact->pSet;
  const int current = contact->nTriangle;
  if (current < 0 || current >= set->TriangleCount()) return KS_MOVE_NO_CONTACT;
  const float* matrix = TerrainMatrix(contact->pTerrain);

  float p[3], u[3], down[3], centre[3], left[3], right[3], wl[3], wr[3];
  GetPosition(p);
  GetDirection(nullptr, u);
  const float h = h0 + contact->fHeight;
  for (int a = 0; a < 3; ++a) {
    // The probe is raised by h0 plus the contact height, so rising ground after the step can still
    // lie below it.
    centre[a] = p[a] + u[a] * h + w[a] * s;
    down[a] = -u[a];
  }
  // A backward step has to probe behind the object: with s = -0.5 and a back probe of 2, reach is
  // -2 and both side points fall on the far side of centre from w.
  const float reach = s >= 0.0f ? contact->fFrontProbe : -contact->fBackProbe;
  TurnAbout(wl, w, u, contact->fProbeAngle);
  TurnAbout(wr, w, u, -contact->fProbeAngle);
  for (int a = 0; a < 3; ++a) {
    left[a] = centre[a] + reach * wl[a];
    right[a] = centre[a] + reach * wr[a];
  }

  float hit[3], ignored[3];
  int next = -1;
  const KsTerrainCorner* corners = set->pCorners + current * 3;
  // A negative link means no triangle lies across that edge, so the step could leave the terrain
  // there.
  const bool border = corners[0].nLink < 0 || corners[1].nLink < 0 || corners[2].nLink < 0;
  int candidates[kInnerCandidates + 1];
  // Returns the first candidate hit in list order, not the nearest, and fills at only on a hit.
  auto firstHit = [&](int count, const float* origin, float* at) {
    for (int i = 0; i < count; ++i)
      if (ProbeHits(set, candidates[i], matrix, origin, down, at)) return candidates[i];
    return -1;
  };

  if (border) {
    // Near a border both side probes need ground as well as the centre, which stops the object
    // before its centre reaches the rim.
    if (ProbeHits(set, current, matrix, left, down, ignored) && ProbeHits(set, current, matrix, right, down, ignored) &&
        ProbeHits(set, current, matrix, centre, down, hit)) {
      next = current;
    } else {
      int count = KsGatherAdjacentFaces(set, current, candidates, kBorderCandidates);
      if (count == 0) return KS_MOVE_NO_CONTACT;
      // The current triangle goes last: it may still carry one of the probes although it failed to
      // carry all three.
      candidates[count++] = current;
      if (firstHit(count, left, ignored) < 0 || firstHit(count, right, ignored) < 0) return KS_MOVE_NO_GROUND;
      next = firstHit(count, centre, hit);
    }
  } else if (ProbeHits(set, current, matrix, centre, down, hit)) {
    next = current;
  } else {
    const int count = KsGatherAdjacentFaces(set, current, candidates, kInnerCandidates);
    if (count == 0) return KS_MOVE_NO_CONTACT;
    next = firstHit(count, centre, hit);
  }
  if (next < 0) return KS_MOVE_NO_GROUND;

  float placed[3];
  for (int a = 0; a < 3; ++a) placed[a] = hit[a] + u[a] * h0;
  SetPosition(placed);
  // On the same triangle the up axis is left alone, so turns made since the last change of
  // triangle persist.
  if (align && next != current) {
    float triangle[9], normal[3];
    GetTriangle(set, next, matrix, triangle, normal);
    RotateUpOnto(placed, u, normal);
  }
  // The index belongs to contact->pSet, which a walk does not change.
  contact->nTriangle = next;
  return KS_MOVE_DONE;
}

bool KsObject::CollidesWithBlockers() {
  float corners[24], edges[72], axes[18];
  GetBoxCorners(corners, 1, edges, axes);
  for (int g = 0; g < GetGroupCount(); ++g) {
    const KsGroup* group = GetGroup(g);
    if (!group || !(group->GetFlags() & kBlockingGroup)) continue;
    for (int i = 0; i < group->GetMemberCount(); ++i) {
      const KsID id = group->GetMember(i);
      // Characters are tested by their collision cylinder against this object's box corners, other
      // objects box against box.
      if (KSGetIDClass(id) == KSID_CHARACTER) {
        const KsCharacter* character = KsGetCharacter(id);
        if (!character || !character->GetBaseObject()) continue;
        float at[3];
        character->GetPosition(at);
        if (KSCylinderOverlapsPoints(at, character->GetCollisionCylinder(), corners)) return true;
        continue;
      }
      KsObject* other = KsGetObject(id);
      // The object may itself belong to a blocking group and would otherwise always collide with
      // itself.
      if (!other || other == this) continue;
      float otherCorners[24], otherEdges[72], otherAxes[18];
      other->GetBoxCorners(otherCorners, 1, otherEdges, otherAxes);
      if (KsBoxesOverlap(corners, edges, axes, otherCorners, otherEdges, otherAxes)) return true;
    }
  }
  return false;
}

// Needs the same direction in two forms: direction is the vector for walking on terrain, axis the
// code for a plain move along the object's own axis.
int KsObject::MoveOnGround(const float* direction, int axis, float s, int followTerrain, int align, float h0,
                           int collide) {
  if (std::fabs(s) < kDeadBand) return KS_MOVE_DONE;
  float before[12];
  // Taken before the move, since the collision test runs on the moved object and a blocked move
  // must be undone.
  if (collide) std::memcpy(before, m_LocalMatrix, sizeof before);
  int result = KS_MOVE_DONE;
  const KsTerrainContact* contact = m_pTerrainContact;
  if (followTerrain && contact && contact->pSet && contact->pSet->pCorners && contact->nTriangle >= 0) {
    result = WalkOnTerrain(direction, s, h0, align);
  } else {
    // A free move loses track of the ground triangle, so later moves do not follow the terrain
    // until PutOnTerrain finds one again.
    if (m_pTerrainContact) m_pTerrainContact->nTriangle = -1;
    MoveAlongAxis(axis, s);
  }
  // A walk that failed has not moved the object, so it needs neither the test nor the restore.
  if (result == KS_MOVE_DONE && collide && CollidesWithBlockers()) {
    SetMatrix(before, 0, 1);
    return KS_MOVE_BLOCKED;
  }
  return result;
}

int KsObject::MoveForward(float s, int followTerrain, int align, float h0, int collide) {
  float face[3];
  GetDirection(face, nullptr);
  return MoveOnGround(face, m_nFaceAxis, s, followTerrain, align, h0, collide);
}

int KsObject::MoveSideways(float s, int followTerrain, int align, float h0, int collide) {
  float face[3], up[3], side[3];
  GetDirection(face, up);
  // Face x up is the same side that KsSideAxisCode returns as a code, so both forms of the move
  // agree.
  if (!KSVec3CrossNormalize(side, face, up)) side[0] = side[1] = side[2] = 0.0f;
  return MoveOnGround(side, KsSideAxisCode(m_nUpAxis, m_nFaceAxis), s, followTerrain, align, h0, collide);
}

// Leaves the terrain contact untouched, unlike the free move in MoveOnGround.
int KsObject::MoveUp(float s, int collide) {
  float before[12];
  std::memcpy(before, m_LocalMatrix, sizeof before);
  MoveAlongAxis(m_nUpAxis, s);
  if (collide && CollidesWithBlockers()) {
    SetMatrix(before, 0, 1);
    return KS_MOVE_BLOCKED;
  }
  return KS_MOVE_DONE;
}

// Gives the direction of the first border edge of the contact triangle, pointed along the face
// axis, or against it when forward is 0. Returns 0 and leaves direction unwritten without a
// contact or a border edge.
int KsObject::GetTerrainEdgeDirection(float* direction, int forward) {
  const KsTerrainContact* contact = m_pTerrainContact;
  if (!direction || !contact || !contact->pTerrain || !contact->pSet || !contact->pSet->pCorners ||
      contact->nTriangle < 0 || contact->nTriangle >= contact->pSet->TriangleCount())
    return 0;
  const KsTriangleSet* set = contact->pSet;
  const KsTerrainCorner* corners = set->pCorners + contact->nTriangle * 3;
  for (int k = 0; k < 3; ++k) {
    if (corners[k].nLink >= 0) continue;
    float e[3];
    Sub(e, set->Position(corners[k].pNext->nVertex), set->Position(corners[k].nVertex));
    // Only the horizontal part decides which way to point; the result keeps the edge's slope.
    float flat[2] = {e[0], e[1]};
    const float length = std::sqrt(flat[0] * flat[0] + flat[1] * flat[1]);
    if (length < kDeadBand) {
      flat[0] = flat[1] = 0.0f;
    } else {
      flat[0] /= length;
      flat[1] /= length;
    }
    float face[3];
    GetDirection(face, nullptr);
    const float sign = forward ? 1.0f : -1.0f;
    const float dot = flat[0] * face[0] * sign + flat[1] * face[1] * sign;
    // With e = (0, 2, 1), a face of (0, -1, 0) and forward set, dot is -1, so the edge is reversed
    // to (0, -2, -1) before normalising.
    for (int a = 0; a < 3; ++a) direction[a] = dot < 0.0f ? -e[a] : e[a];
    KSVec3Normalize(direction);
    return 1;
  }
  return 0;
}
