// KsTerrain: the scene-object kind 4, ground that objects stand and walk on. After its
// geometry is loaded it builds one triangle set per mesh element: the triangles (duplicates
// removed), their face normals and, for every corner, the corner of the adjacent triangle that
// walks the same edge the other way. Sets borrow positions and indices from the mesh and are
// shared with clones by counting users. The queries use the first set.
#pragma once

#include "engine/objects/ks_object.h"

// A corner record stands for the edge from its corner to the next corner of its triangle.
struct KsTerrainCorner {
  int nLink;    // the adjacent triangle's record of the same edge, -1 at a border
  int nVertex;  // the vertex at this corner
  KsTerrainCorner* pNext;
};

struct KsTriangleSet {
  int nUsers;
  DWORD bBorrowed;  // positions and indices belong to the mesh element
  int nVertexCount;
  int nStride;
  const float* pPositions;
  float* pFaceNormals;  // three floats a triangle
  const WORD* pIndices;
  int nIndexCount;
  KsTerrainCorner* pCorners;  // record 3t + c is corner c of triangle t
  KsTriangleSet* pNext;

  int TriangleCount() const { return nIndexCount / 3; }
  const float* Position(int vertex) const { return pPositions + vertex * nStride; }
};

class KsTerrain;

// Where a walking object stands: its terrain, the set and triangle under it, and its probes.
struct KsTerrainContact {
  KsTerrain* pTerrain;
  KsTriangleSet* pSet;
  int nTriangle;  // -1: unknown
  float fHeight;  // how high above the origin the walking probes start
  float fFrontProbe;
  float fBackProbe;
  float fProbeAngle;  // degrees between the walking direction and each side probe
};

// Move results.
constexpr int KS_MOVE_DONE = 0;
constexpr int KS_MOVE_NO_GROUND = -1;
constexpr int KS_MOVE_BLOCKED = -2;
constexpr int KS_MOVE_NO_CONTACT = -3;

// 1 when the ray from o along d hits the front of the triangle (corners c, face normal n);
// writes the hit and, when asked, the squared distance.
int KsRayHitsTriangle(const float* o, const float* d, const float* c0, const float* c1, const float* c2,
                      const float* n, float* hit, float* distanceSquared);
// The least and greatest dot product of n points with the axis.
void KsProjectPointsOnAxis(const float* points, int n, const float* axis, float* minimum, float* maximum);
// Separating-axis test of two boxes, each given by 8 corners, 12 edges as corner pairs
// (6 floats) and 6 face axes. 1 when no axis separates them.
int KsBoxesOverlap(const float* cornersA, const float* edgesA, const float* axesA, const float* cornersB,
                   const float* edgesB, const float* axesB);
// The triangles of a set that share a vertex with t (without t, at most max).
int KsGatherAdjacentFaces(const KsTriangleSet* set, int t, int* out, int max);

class KsTerrain : public KsObject {
 public:
  KsTerrain();
  ~KsTerrain() override;

  // A new terrain in the same render group sharing this one's sets.
  KsID Clone(int cloneMaterials) override;

  // 1 when built; 0 without geometry or when the sets exist already.
  int BuildTriangleSets();
  // Six floats (two points) per border edge of the first set, never more than the maximum.
  // Without a buffer a new engine-heap block (free with KSMemFree) and a maximum of 5000.
  // Null when there are no sets.
  float* GetBorderEdges(float* buffer, int maximum, int* count);
  // The triangle across the edge from corner c; -1 at a border or for an unknown t or c.
  int GetNeighbourTriangle(int t, int corner) const;
  // The triangles sharing a vertex with t (without t, at most m); -1 for an unknown t.
  int GetTrianglesAroundTriangle(int t, int* out, int m) const;

  int GetTransformFlag() const { return m_bTransform; }
  void SetTransformFlag(int flag) { m_bTransform = flag; }
  int GetTriangleSetCount() const { return m_nSetCount; }
  KsTriangleSet* GetTriangleSets() const { return m_pSets; }

 private:
  const KsTriangleSet* QuerySet(int t) const;

  int m_bTransform = 0;
  int m_nSetCount = 0;
  KsTriangleSet* m_pSets = nullptr;
};
