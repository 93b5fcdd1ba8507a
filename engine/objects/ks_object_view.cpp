// What an object shows a view: the frustum test of its bounding box and its silhouette edges.
#include <array>
#include <cmath>
#include <vector>

#include "engine/core/ks_matrix.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_world.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_object.h"
#include "engine/render/kestrel_dx.h"
#include "engine/render/ks_device_record.h"

// Takes an object-to-clip matrix and returns 1 when the box is wholly outside one plane, 2 when it
// is wholly inside all six and 3 otherwise. A box beyond a frustum corner can be invisible and
// still give 3, because no single plane has all its corners outside.
int KsObject::TestFrustum(const float* m) const {
  const float* b = m_BoundingBox;  // min x, max x, min y, max y, min z, max z
  float clip[8][4];
  for (int i = 0; i < 8; ++i) {
    // The bits of i choose minimum or maximum for x, y and z: i = 5 takes maximum x, minimum y and
    // maximum z.
    const float x = b[i & 1], y = b[2 + ((i >> 1) & 1)], z = b[4 + ((i >> 2) & 1)];
    for (int c = 0; c < 4; ++c) clip[i][c] = x * m[c] + y * m[4 + c] + z * m[8 + c] + m[12 + c];
  }
  // X < W, -W < X, Y < W, -W < Y, Z > 0, Z < W, all strict.
  auto inside = [](const float* p, int plane) {
    switch (plane) {
      case 0: return p[0] < p[3];
      case 1: return -p[3] < p[0];
      case 2: return p[1] < p[3];
      case 3: return -p[3] < p[1];
      case 4: return p[2] > 0.0f;
      default: return p[2] < p[3];
    }
  };
  int wholePlanes = 0;
  for (int plane = 0; plane < 6; ++plane) {
    int count = 0;
    for (const auto& p : clip) count += inside(p, plane) ? 1 : 0;
    if (count == 0) return 1;
    if (count == 8) ++wholePlanes;
  }
  return wholePlanes == 6 ? 2 : 3;
}

// ---- Silhouette edges.

struct KsEdgeData {
  // Counts the objects sharing this data, starting with the one that built it.
  int Users = 1;
  // These are pointers, not copies, so the mesh vertex data must stay in place for as long as the
  // edges are used.
  std::vector<const float*> Vertices;  // positions inside the mesh elements' vertex data
  std::vector<WORD> Triangles;         // 3 vertex indices per triangle
  // DrawSilhouetteEdges overwrites these with view-space values on every draw, so they hold
  // nothing lasting between draws or between sharing objects.
  std::vector<float> Planes;           // unit normal and facing value per triangle
  std::vector<std::array<int, 4>> Edges;  // face A, face B (-1 none), vertex A (-1 excluded), vertex B
};

void KsObject::SetEdgeData(KsEdgeData* edges) {
  // The new data is counted before the old is released, so setting the same data again cannot free
  // it.
  if (edges) ++edges->Users;
  if (m_pEdges && --m_pEdges->Users == 0) delete m_pEdges;
  m_pEdges = edges;
}

void KsObject::BuildEdges() {
  SetEdgeData(nullptr);
  auto* e = new KsEdgeData;
  m_pEdges = e;
  constexpr float kWeld = 0.001f;
  // Returns the first stored vertex within 0.001 on every axis, or adds the point. Triangles with
  // separate copies of a corner, even from different mesh elements, thus come to share edges.
  auto vertexOf = [e](const float* p) {
    for (size_t i = 0; i < e->Vertices.size(); ++i) {
      const float* q = e->Vertices[i];
      if (std::fabs(p[0] - q[0]) < kWeld && std::fabs(p[1] - q[1]) < kWeld && std::fabs(p[2] - q[2]) < kWeld)
        return static_cast<WORD>(i);
    }
    e->Vertices.push_back(p);
    return static_cast<WORD>(e->Vertices.size() - 1);
  };
  for (KsGeometry* g = m_pGeometryHead; g; g = g->pNext) {
    const KsMeshData* mesh = g->Mesh();
    if (!mesh || !mesh->DrawnVertices) continue;
    for (int t = 0; t < mesh->TriangleCount * 3; ++t)
      e->Triangles.push_back(vertexOf(mesh->DrawnVertices + mesh->Triangles[t] * static_cast<size_t>(mesh->Stride)));
  }
  const int triangles = static_cast<int>(e->Triangles.size() / 3);
  std::vector<bool> excluded;
  for (int t = 0; t < triangles; ++t) {
    for (int k = 0; k < 3; ++k) {
      const int a = e->Triangles[t * 3 + k], b = e->Triangles[t * 3 + (k + 1) % 3];
      bool found = false;
      for (size_t i = 0; i < e->Edges.size() && !found; ++i) {
        auto& edge = e->Edges[i];
        // Neighbouring triangles usually run along their common edge in opposite directions, so
        // both orders match.
        if ((edge[2] == a && edge[3] == b) || (edge[2] == b && edge[3] == a)) {
          found = true;
          if (edge[1] >= 0) excluded[i] = true;  // more than two faces
          edge[1] = t;
        }
      }
      if (!found) {
        e->Edges.push_back({t, -1, a, b});
        // Kept in step with Edges: index i means the same edge in both.
        excluded.push_back(false);
      }
    }
  }
  e->Planes.assign(static_cast<size_t>(triangles) * 4, 0.0f);
  for (int t = 0; t < triangles; ++t)
    KSTriangleNormal(&e->Planes[t * 4], e->Vertices[e->Triangles[t * 3]], e->Vertices[e->Triangles[t * 3 + 1]],
                     e->Vertices[e->Triangles[t * 3 + 2]]);
  for (size_t i = 0; i < e->Edges.size(); ++i) {
    auto& edge = e->Edges[i];
    // A dot product above 0.93 means the normals differ by less than about 21.6 degrees, too flat
    // to count as an outline. An edge with one face has no second normal and skips this test.
    // Excluded edges stay in the list, so edge indices and the count do not change.
    if (excluded[i] ||
        (edge[1] >= 0 && KSVec3Dot(&e->Planes[edge[0] * 4], &e->Planes[edge[1] * 4]) > 0.93f))
      edge[2] = -1;
  }
}

int KsObject::GetEdgeCount() const { return m_pEdges ? static_cast<int>(m_pEdges->Edges.size()) : 0; }

// An index out of range leaves the outputs unwritten. An excluded edge returns -1 as vertex A,
// which GetEdgeVertex ignores.
void KsObject::GetEdge(int i, int* vertexA, int* vertexB, int* faceA, int* faceB) const {
  if (i < 0 || i >= GetEdgeCount()) return;
  const auto& edge = m_pEdges->Edges[i];
  if (vertexA) *vertexA = edge[2];
  if (vertexB) *vertexB = edge[3];
  if (faceA) *faceA = edge[0];
  if (faceB) *faceB = edge[1];
}

void KsObject::GetEdgeVertex(int i, float* out, int n) const {
  // Bounded by the vertex table, not the edge count, so no read goes past it.
  if (!m_pEdges || i < 0 || i >= static_cast<int>(m_pEdges->Vertices.size()) || !out) return;
  for (int k = 0; k < n; ++k) out[k] = m_pEdges->Vertices[i][k];
}

void KsObject::DrawSilhouetteEdges(const float* view, float depthOffset, int openEdges) {
  KsEdgeData* e = m_pEdges;
  const KsWorld* world = m_pScene ? m_pScene->GetWorldPointer() : nullptr;
  if (!e || !world) return;
  const KsID worldID = KSGetWorldID(world);
  float m[16];
  // Takes vertices from object space straight to view space, where both the facing test and the
  // lines are worked out.
  KSMatrix4x4Multiply(m, GetWorldMatrix(), view);
  const int triangles = static_cast<int>(e->Triangles.size() / 3);
  for (int t = 0; t < triangles; ++t) {
    float corner[3][3];
    for (int k = 0; k < 3; ++k) KSTransformPoint(corner[k], e->Vertices[e->Triangles[t * 3 + k]], m);
    float* plane = &e->Planes[t * 4];
    KSTriangleNormal(plane, corner[0], corner[1], corner[2]);
    // Positive when the normal points towards -Z in view space, negative when it points towards
    // +Z.
    plane[3] = -plane[2];
  }
  // The line points already include the object's world matrix, so it must not be applied a second
  // time.
  KSSetWorldTransform(worldID, D3DTS_WORLD, &g_KsIdentityMatrix);
  for (const auto& edge : e->Edges) {
    if (edge[2] < 0) continue;
    // An outline edge has one face turned each way: facings 0.6 and -0.2 multiply to -0.12 and the
    // edge is drawn. A face seen exactly edge-on gives 0 and draws nothing. Edges with one face
    // depend on openEdges alone.
    const bool draw = edge[1] < 0 ? openEdges != 0 : e->Planes[edge[0] * 4 + 3] * e->Planes[edge[1] * 4 + 3] < 0.0f;
    if (!draw) continue;
    float line[6];
    KSTransformPoint(line, e->Vertices[edge[2]], m);
    KSTransformPoint(line + 3, e->Vertices[edge[3]], m);
    line[2] += depthOffset;
    line[5] += depthOffset;
    KSDrawWorldLines(worldID, 1, line, 2);
  }
}
