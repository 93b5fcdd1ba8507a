// Terrains: building the triangle sets, border edges, neighbours and the triangles around a
// triangle.
#include "engine/objects/ks_terrain.h"

#include <vector>

#include "engine/core/ks_matrix.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_scene.h"
#include "engine/objects/ks_geometry_element.h"

namespace {

// Both numbers count floats. The limit of 5000 stays within the block of 15000 and lets through
// 833 whole edges, 4998 floats.
constexpr int kDefaultBorderFloats = 15000;
constexpr int kDefaultBorderMaximum = 5000;

// True when b repeats triangle a: equal 16-bit index sums and every index of a among b's.
bool SameTriangle(const WORD* a, const WORD* b) {
  // The sum is a cheap first rejection; both sides wrap to 16 bits alike. Order does not matter:
  // 5, 6, 7 and 7, 5, 6 both give 18 and match, and so does a triangle wound the other way.
  if (static_cast<WORD>(a[0] + a[1] + a[2]) != static_cast<WORD>(b[0] + b[1] + b[2])) return false;
  for (int i = 0; i < 3; ++i)
    if (a[i] != b[0] && a[i] != b[1] && a[i] != b[2]) return false;
  return true;
}

// Keeps the first of each group of repeats and the order of the rest. It changes the mesh's own
// index list, and the comparison with every kept triangle makes the time grow with the square of
// the count.
void RemoveDuplicateTriangles(KsMeshData* mesh) {
  std::vector<WORD> kept;
  const int count = static_cast<int>(mesh->Triangles.size() / 3);
  kept.reserve(mesh->Triangles.size());
  for (int t = 0; t < count; ++t) {
    const WORD* tri = &mesh->Triangles[static_cast<size_t>(t) * 3];
    bool repeated = false;
    for (size_t k = 0; k < kept.size() && !repeated; k += 3) repeated = SameTriangle(&kept[k], tri);
    if (!repeated) kept.insert(kept.end(), tri, tri + 3);
  }
  // This replaces the index storage, so a pointer taken into it earlier is no longer valid.
  // BuildSet therefore removes repeats before it borrows the indices.
  mesh->Triangles = std::move(kept);
  mesh->TriangleCount = static_cast<int>(mesh->Triangles.size() / 3);
}

KsTriangleSet* BuildSet(KsMeshData* mesh) {
  RemoveDuplicateTriangles(mesh);
  // The empty braces zero the fields, and pNext must be null for the walks along the set list to
  // end.
  auto* set = new KsTriangleSet{};
  set->nUsers = 1;
  set->bBorrowed = 1;
  set->nVertexCount = mesh->VertexCount;
  set->nStride = mesh->Stride;
  // Positions and indices are pointers into the mesh's vectors, so those must not be reallocated
  // while the set is in use.
  set->pPositions = mesh->Frames.empty() ? nullptr : mesh->Frame(0);
  set->pIndices = mesh->Triangles.data();
  set->nIndexCount = mesh->TriangleCount * 3;
  const int n = set->nIndexCount;
  set->pCorners = new KsTerrainCorner[static_cast<size_t>(n)];
  const WORD* index = set->pIndices;
  for (int e = 0; e < n; ++e) {
    const int t = e / 3;
    // The next corner wraps within the triangle: record 5 is corner 2 of triangle 1, and its next
    // is record 3.
    set->pCorners[e] = {-1, index[e], &set->pCorners[t * 3 + (e % 3 + 1) % 3]};
  }
  // An edge from b to a is matched by a record that starts at a and leads to b. For triangles 0,
  // 1, 2 and 2, 1, 3, record 1 (1 to 2) and record 3 (2 to 1) are linked to each other, and record
  // 3 is then skipped. Neighbours must be wound alike to match; an edge without a match keeps -1
  // and counts as border.
  for (int e = 0; e < n; ++e) {
    if (set->pCorners[e].nLink >= 0) continue;
    const int t = e / 3, c = e % 3;
    const WORD a = index[t * 3 + (c + 1) % 3];
    const WORD b = index[e];
    for (int f = 0; f < n; ++f) {
      const int u = f / 3, k = f % 3;
      if (index[f] == a && index[u * 3 + (k + 1) % 3] == b) {
        set->pCorners[e].nLink = f;
        set->pCorners[f].nLink = e;
        break;
      }
    }
  }
  // n floats are three for each of the n / 3 triangles. They start at zero and stay so when the
  // mesh has no frame to take positions from.
  set->pFaceNormals = new float[static_cast<size_t>(n)]();
  for (int t = 0; t < n / 3 && set->pPositions; ++t) {
    const float* p0 = set->Position(index[t * 3]);
    const float* p1 = set->Position(index[t * 3 + 1]);
    const float* p2 = set->Position(index[t * 3 + 2]);
    float u[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    float v[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
    KSVec3CrossNormalize(set->pFaceNormals + t * 3, KSVec3Normalize(u), KSVec3Normalize(v));
  }
  return set;
}

// Positions and indices are not freed, because the mesh owns them. With a terrain and one clone
// the count is 2, so the first release only lowers it.
void ReleaseSet(KsTriangleSet* set) {
  if (--set->nUsers > 0) return;
  delete[] set->pFaceNormals;
  delete[] set->pCorners;
  delete set;
}

}  // namespace

KsTerrain::KsTerrain() { SetKind(KS_OBJECT_TERRAIN); }

// Contacts are reset before the sets go, because a contact also points to a set. Only this
// terrain's own scene is searched.
KsTerrain::~KsTerrain() {
  // Drawn objects standing on the terrain let go of it.
  if (Ks3DScene* scene = GetScenePointer())
    for (KsRenderGroup* group = scene->GetRenderGroupList(); group; group = group->next)
      for (KsList<KsObject>* list : {&group->opaque, &group->alpha})
        for (KsListNode* node = list->GetHead(); node; node = node->pNext) {
          KsObject* object = KsList<KsObject>::DataOf(node);
          if (object->GetTerrainContact() && object->GetTerrainContact()->pTerrain == this)
            object->ResetTerrainContact();
        }
  for (KsTriangleSet* set = m_pSets; set;) {
    // Read before the release, which may delete the set.
    KsTriangleSet* next = set->pNext;
    ReleaseSet(set);
    set = next;
  }
  m_pSets = nullptr;
  m_nSetCount = 0;
}

// The clone takes over the same list and does not build its own. Copying the count makes
// BuildTriangleSets on the clone return 0, so the shared list is not built over.
KsID KsTerrain::Clone(int cloneMaterials) {
  const KsID id = CloneInOwnGroup(&Ks3DScene::CreateTerrain);
  auto* copy = static_cast<KsTerrain*>(KsGetObject(id));
  if (!copy) return id;
  CopyGeometry(this, copy, cloneMaterials);
  copy->UpdateBounds();
  copy->m_bTransform = m_bTransform;
  copy->m_nSetCount = m_nSetCount;
  copy->m_pSets = m_pSets;
  // Each set gets one more user, matched by the one release per set in the clone's destructor.
  for (KsTriangleSet* set = m_pSets; set; set = set->pNext) ++set->nUsers;
  return id;
}

// Sets are appended in element order, so the first set, which the queries use, belongs to the
// first element with a mesh.
int KsTerrain::BuildTriangleSets() {
  if (!GetGeometryHead() || m_nSetCount >= 1) return 0;
  KsTriangleSet** tail = &m_pSets;
  for (KsGeometry* element = GetGeometryHead(); element; element = element->pNext) {
    KsMeshData* mesh = element->Mesh();
    if (!mesh) continue;
    *tail = BuildSet(mesh);
    tail = &(*tail)->pNext;
    ++m_nSetCount;
  }
  return 1;
}

// The triangle range is checked here against the first set, which lets the callers index the
// corner records without a further test.
const KsTriangleSet* KsTerrain::QuerySet(int t) const {
  if (!m_pSets || t < 0 || t >= m_pSets->TriangleCount()) return nullptr;
  return m_pSets;
}

// The maximum and the count are in floats, six an edge. A single triangle has three border edges
// and gives 18. When null is returned, count is not written.
float* KsTerrain::GetBorderEdges(float* buffer, int maximum, int* count) {
  const KsTriangleSet* set = m_pSets;
  if (!set) return nullptr;
  if (!buffer) {
    buffer = static_cast<float*>(KSMemAlloc(kDefaultBorderFloats * static_cast<int>(sizeof(float)), "KsTerrain", __LINE__));
    if (!buffer) return nullptr;
    maximum = kDefaultBorderMaximum;
  }
  int written = 0;
  // The room for a whole edge is tested first, so the output never ends in half an edge.
  for (int e = 0; e < set->nIndexCount && written + 6 <= maximum; ++e) {
    const KsTerrainCorner& corner = set->pCorners[e];
    if (corner.nLink >= 0) continue;
    const float* from = set->Position(corner.nVertex);
    const float* to = set->Position(corner.pNext->nVertex);
    for (int c = 0; c < 3; ++c) {
      buffer[written + c] = from[c];
      buffer[written + 3 + c] = to[c];
    }
    written += 6;
  }
  if (count) *count = written;
  return buffer;
}

int KsTerrain::GetNeighbourTriangle(int t, int corner) const {
  const KsTriangleSet* set = QuerySet(t);
  if (!set || corner < 0 || corner > 2) return -1;
  const int link = set->pCorners[t * 3 + corner].nLink;
  // Record 3t + c divided by 3 gives back the triangle: link 7 is corner 1 of triangle 2.
  return link < 0 ? -1 : link / 3;
}

int KsTerrain::GetTrianglesAroundTriangle(int t, int* out, int m) const {
  const KsTriangleSet* set = QuerySet(t);
  return set ? KsGatherAdjacentFaces(set, t, out, m) : -1;
}

// t must be a valid triangle of the set, as it is used as an index unchecked;
// GetTrianglesAroundTriangle tests it first.
int KsGatherAdjacentFaces(const KsTriangleSet* set, int t, int* out, int max) {
  if (max <= 0) return 0;
  const KsTerrainCorner* corners = set->pCorners;
  int found = 0;
  // Walks the fan from record n, turning forward (next record) or back (previous record);
  // false once max triangles are collected. A walk ends at t, at a border or after visiting
  // as many records as the set has (a broken fan never closes).
  auto walk = [&](int n, bool forward) {
    for (int steps = 0; n >= 0 && steps < set->nIndexCount; ++steps) {
      const int u = n / 3;
      if (u == t) break;
      bool listed = false;
      // Fans of neighbouring corners overlap, so a triangle may be met again; it is listed once
      // but the walk goes on through it.
      for (int i = 0; i < found && !listed; ++i) listed = out[i] == u;
      if (!listed) {
        out[found++] = u;
        if (found >= max) return false;
      }
      // Leaves the triangle by the edge beside the one it came in by, which keeps the walk turning
      // about one vertex. From record 7, forward crosses record 8 and back crosses record 6.
      n = corners[u * 3 + (n % 3 + (forward ? 1 : 2)) % 3].nLink;
    }
    return true;
  };
  // With a neighbour on all three sides, one forward walk per corner is made. A border edge of t
  // cuts a fan, so then each link is also walked back: forward turns about corner c, back about
  // the corner after it.
  const bool closed = corners[t * 3].nLink >= 0 && corners[t * 3 + 1].nLink >= 0 && corners[t * 3 + 2].nLink >= 0;
  for (int c = 0; c < 3; ++c) {
    const int link = corners[t * 3 + c].nLink;
    if (link < 0) continue;
    if (!walk(link, true)) break;
    if (!closed && !walk(link, false)) break;
  }
  return found;
}
