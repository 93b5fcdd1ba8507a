// Geometry elements: layouts, bounds, releasing data, vertex normals.
#include "engine/objects/ks_geometry_element.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ks_matrix.h"

// Computes bounds and vertex normals for geometry elements and drops an element's hold on its
// shared data record. ComputeBounds picks the record by kind, scans its points and stores box,
// centre and radius in the element; a mesh keeps a copy behind the scanned frame's vertices. Both
// normal builders first make a table that groups vertices, then hand it to one routine that
// rewrites the normals of every frame in place. Nothing here touches ChangeMask, so a caller that
// wants the result uploaded has to set the bits itself.
int KsLayoutBaseFloats(DWORD layout) {
  switch (layout) {
    case KS_LAYOUT_POSITION: return 3;
    case KS_LAYOUT_NORMAL:
    case KS_LAYOUT_COLOR: return 6;
    case KS_LAYOUT_SCREEN: return 7;
    case KS_LAYOUT_FOUR: return 4;
    case KS_LAYOUT_FIVE: return 5;
    default: return 0;
  }
}

// Coordinates must lie within plus or minus start, because start seeds the comparison: with 1e6, a
// lone point at 2e6 would leave the minimum at 1e6.
void KsComputePointBounds(float* out9, const float* points, int count, int stride, float start) {
  for (int a = 0; a < 3; ++a) {
    out9[a * 2] = start;
    out9[a * 2 + 1] = -start;
  }
  // The centre is the mean of the points, not the middle of the box: x values 0, 0 and 3 give a
  // box of 0 to 3 but a centre of 1. Summing in double keeps large point counts accurate.
  double sum[3] = {0, 0, 0};
  for (int i = 0; i < count; ++i) {
    const float* p = points + static_cast<size_t>(i) * static_cast<size_t>(stride);
    for (int a = 0; a < 3; ++a) {
      out9[a * 2] = std::min(out9[a * 2], p[a]);
      out9[a * 2 + 1] = std::max(out9[a * 2 + 1], p[a]);
      sum[a] += p[a];
    }
  }
  for (int a = 0; a < 3; ++a) out9[6 + a] = count > 0 ? static_cast<float>(sum[a] / count) : 0.0f;
}

float KsBoxRadius(const float* box) {
  return 0.5f * std::max({box[1] - box[0], box[3] - box[2], box[5] - box[4]});
}

void KsGeometry::ComputeBounds(int frame) {
  float bounds[KS_BOUND_FLOATS];
  if (KsMeshData* mesh = Mesh()) {
    // Leaves before Frame() forms a pointer into an empty block; the element keeps its earlier
    // box, centre and radius.
    if (mesh->Frames.empty()) return;
    // An out-of-range frame becomes the nearest valid one. FrameCount must be at least 1, since
    // clamp needs an ordered range.
    frame = std::clamp(frame, 0, mesh->FrameCount - 1);
    KsComputePointBounds(bounds, mesh->Frame(frame), mesh->VertexCount, mesh->Stride, 1e6f);
    std::copy(bounds, bounds + KS_BOUND_FLOATS, mesh->FrameBounds(frame));
  } else if (KsBillboardData* billboard = Billboard()) {
    // Half the diagonal covers a quad centred on the position whichever way it faces; the default
    // 10 x 10 size gives about 7.07.
    const float r = 0.5f * std::sqrt(billboard->Size[0] * billboard->Size[0] + billboard->Size[1] * billboard->Size[1]);
    for (int a = 0; a < 3; ++a) {
      Box[a * 2] = billboard->Position[a] - r;
      Box[a * 2 + 1] = billboard->Position[a] + r;
      Centre[a] = billboard->Position[a];
    }
    Radius = r;
    // The local bounds array was not filled on this path, so the shared copy at the end must be
    // skipped.
    return;
  } else if (KsLinesData* lines = Lines()) {
    KsComputePointBounds(bounds, lines->Points.data(), lines->PointCount(), 3, 1e10f);
  } else if (KsNurbsCurveData* curve = Curve()) {
    KsComputePointBounds(bounds, curve->ControlPoints.data(), curve->ControlPointCount, 3, 1e10f);
  } else if (KsNurbsSurfaceData* surface = Surface()) {
    KsComputePointBounds(bounds, surface->ControlPoints.data(), surface->CountU * surface->CountV, 3, 1e10f);
  } else {
    return;
  }
  std::copy(bounds, bounds + 6, Box);
  std::copy(bounds + 6, bounds + 9, Centre);
  Radius = KsBoxRadius(Box);
}

// Clearing the pointer even while other users remain means a second call cannot count this element
// off twice. The record's virtual destructor makes the delete through the base pointer valid.
void KsGeometry::ReleaseData() {
  if (pData && --pData->Users <= 0) delete pData;
  pData = nullptr;
}

namespace {

// The unit normal of every triangle of a frame (cross product of the normalised edges).
std::vector<float> FaceNormals(const KsMeshData& mesh, const float* frame) {
  std::vector<float> normals(static_cast<size_t>(mesh.TriangleCount) * 3);
  for (int t = 0; t < mesh.TriangleCount; ++t) {
    const float* a = frame + mesh.Triangles[t * 3] * mesh.Stride;
    const float* b = frame + mesh.Triangles[t * 3 + 1] * mesh.Stride;
    const float* c = frame + mesh.Triangles[t * 3 + 2] * mesh.Stride;
    float ab[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    float ac[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    KSVec3Normalize(ab);
    KSVec3Normalize(ac);
    KSVec3CrossNormalize(&normals[static_cast<size_t>(t) * 3], ab, ac);
  }
  return normals;
}

// Vertex normals of every frame; group[v] names the vertex whose face sum v takes.
void ComputeGroupedNormals(KsGeometry* element, const std::vector<int>& group) {
  KsMeshData* mesh = element ? element->Mesh() : nullptr;
  // Floats 3 to 5 of a vertex are a normal in this layout alone; elsewhere the writes below would
  // land on colours or other data.
  if (!mesh || mesh->Layout != KS_LAYOUT_NORMAL || mesh->Frames.empty()) return;
  const size_t n = static_cast<size_t>(mesh->VertexCount);
  for (int f = 0; f < mesh->FrameCount; ++f) {
    float* frame = mesh->Frame(f);
    const std::vector<float> faces = FaceNormals(*mesh, frame);
    std::vector<float> sum(n * 3, 0.0f);
    std::vector<int> uses(n, 0);
    for (int t = 0; t < mesh->TriangleCount; ++t)
      for (int k = 0; k < 3; ++k) {
        // Corners add to their group's slot: if group[7] is 2, a face using vertex 7 adds its
        // normal to slot 2, and vertex 7 reads slot 2 back below. Face normals have unit length,
        // so a triangle's size does not weight the sum.
        const size_t g = static_cast<size_t>(group[mesh->Triangles[t * 3 + k]]);
        for (int a = 0; a < 3; ++a) sum[g * 3 + a] += faces[static_cast<size_t>(t) * 3 + a];
        ++uses[g];
      }
    for (size_t v = 0; v < n; ++v) {
      const size_t g = static_cast<size_t>(group[v]);
      float* normal = frame + v * static_cast<size_t>(mesh->Stride) + 3;
      // Also keeps the division below from dividing by zero.
      if (uses[g] == 0) {
        normal[0] = 0, normal[1] = 0, normal[2] = 1;
        continue;
      }
      for (int a = 0; a < 3; ++a) normal[a] = sum[g * 3 + a] / static_cast<float>(uses[g]);
      KSVec3Normalize(normal);
    }
  }
}

}  // namespace

void KsMeshComputeNormals(KsGeometry* element) {
  const KsMeshData* mesh = element ? element->Mesh() : nullptr;
  if (!mesh) return;
  std::vector<int> group(static_cast<size_t>(mesh->VertexCount));
  // With every vertex as its own group, duplicated vertices at a seam keep separate normals and
  // the edge stays hard.
  for (size_t v = 0; v < group.size(); ++v) group[v] = static_cast<int>(v);
  ComputeGroupedNormals(element, group);
}

void KsMeshComputeWeldedNormals(KsGeometry* element) {
  KsMeshData* mesh = element ? element->Mesh() : nullptr;
  if (!mesh || mesh->Frames.empty()) return;
  const float* frame = mesh->Frame(0);
  std::vector<int> group(static_cast<size_t>(mesh->VertexCount));
  for (int v = 0; v < mesh->VertexCount; ++v) {
    group[static_cast<size_t>(v)] = v;
    const float* p = frame + v * mesh->Stride;
    for (int r = 0; r < v; ++r) {
      // Compares with group leaders only, so matches do not chain: for x values 0, 0.0008 and
      // 0.0016 the second joins the first, while the third is too far from the first and starts
      // its own group.
      if (group[static_cast<size_t>(r)] != r) continue;
      const float* q = frame + r * mesh->Stride;
      if (std::fabs(p[0] - q[0]) < 0.001f && std::fabs(p[1] - q[1]) < 0.001f && std::fabs(p[2] - q[2]) < 0.001f) {
        group[static_cast<size_t>(v)] = r;
        break;
      }
    }
  }
  // The groups from frame 0 serve all frames, so vertices that move apart later still share a
  // normal.
  ComputeGroupedNormals(element, group);
}
