// Building an object's geometry elements: meshes from vertex and face arrays (grouped by
// material or as one element), meshes from ready frames and triangles, lines, NURBS curves
// and surfaces, billboards.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/ks_base_link.h"
#include "engine/core/ks_material.h"
#include "engine/core/ks_matrix.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_stage_texture.h"
#include "engine/core/ks_world.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_object.h"

namespace {

// Caller arrays are copied into heap-allocated data blocks, each hung on a new element that
// AddGeometry appends to the object. The two face builders first filter the faces and may write
// normals back into the caller's vertices; they then have AddMeshElement create an empty mesh,
// fill it directly and call FinishFrames to bring bounds, triangle count and vertex pointers into
// line. Callers with finished vertices and indices use AddMeshElement alone. Lines, NURBS and
// billboards share AppendPointElement as their last step. Both routes count the material's new
// user, set the rebuild mask and mark the object's buffers as pending.
constexpr int kMaxBuildMaterials = 64;

// One input face widened from five shorts: material, two-sided flag, then three corners. Face 2,
// for example, starts at faces + 10. Widening keeps the sign, so a negative corner stays negative
// and is caught by the range test.
struct Face {
  int material, twoSided, corner[3];
};

// The faces the builders can use: those naming a vertex beyond the input are dropped, with
// one log line, rather than read outside the vertex array.
std::vector<Face> UsableFaces(const short* faces, int faceCount, int vertexCount) {
  std::vector<Face> out;
  if (!faces || faceCount < 1) return out;
  out.reserve(static_cast<size_t>(faceCount));
  int dropped = 0;
  for (int i = 0; i < faceCount; ++i) {
    const short* f = faces + i * 5;
    const Face face{f[0], f[1], {f[2], f[3], f[4]}};
    // One bad corner drops the whole face. With 100 vertices the accepted corners are 0 to 99. The
    // loops after this index vertex arrays with corners unchecked and rely on this test.
    if (std::any_of(face.corner, face.corner + 3, [&](int c) { return c < 0 || c >= vertexCount; })) {
      ++dropped;
      continue;
    }
    out.push_back(face);
  }
  if (dropped) KSBaseErrorLog("Mesh build: %d face(s) name a vertex beyond the %d given; dropped", dropped, vertexCount);
  return out;
}

// Either source is enough: the face's own flag or its material's. A material index that finds
// nothing leaves the decision to the flag.
bool IsTwoSided(const Face& face) {
  if (face.twoSided) return true;
  const KsMaterial* material = KSGetMaterial(face.material);
  return material && material->IsTwoSided();
}

// The corners come from shorts that passed the range test, or from a numbering of such corners, so
// they fit a WORD.
void AddTriangles(std::vector<WORD>& triangles, const Face& face, const int* local) {
  triangles.insert(triangles.end(), {static_cast<WORD>(local[0]), static_cast<WORD>(local[1]),
                                     static_cast<WORD>(local[2])});
  // The back side is the same triangle in reverse order: corners 4, 5, 6 store 4, 5, 6 and then 6,
  // 5, 4. No vertices are added, so both sides share the same normals, and the mesh's triangle
  // count rises by two for this face.
  if (IsTwoSided(face))
    triangles.insert(triangles.end(), {static_cast<WORD>(local[2]), static_cast<WORD>(local[1]),
                                       static_cast<WORD>(local[0])});
}

// Step one of both builders: every vertex's normal is the plain mean of its faces' unit
// normals, (0, 0, 1) without faces, written into the input. Only layout 512 has the room.
void ComputeInputNormals(DWORD layout, float* vertices, int vertexCount, int frameCount, int stride,
                         const std::vector<Face>& faces) {
  // Normals go into floats 3 to 5 of each vertex, hence the minimum stride of 6. On this return
  // the normals already in the input stay as they are.
  if (layout != KS_LAYOUT_NORMAL || !vertices || stride < 6) return;
  std::vector<float> sum(static_cast<size_t>(vertexCount) * 3);
  std::vector<int> uses(static_cast<size_t>(vertexCount));
  for (int f = 0; f < frameCount; ++f) {
    float* frame = vertices + static_cast<size_t>(f) * static_cast<size_t>(vertexCount) * static_cast<size_t>(stride);
    // The sums are reused from frame to frame, so both arrays must be cleared or one frame's
    // normals would leak into the next.
    std::fill(sum.begin(), sum.end(), 0.0f);
    std::fill(uses.begin(), uses.end(), 0);
    for (const Face& face : faces) {
      const float* a = frame + face.corner[0] * stride;
      const float* b = frame + face.corner[1] * stride;
      const float* c = frame + face.corner[2] * stride;
      float ab[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
      float ac[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
      KSVec3Normalize(ab);
      KSVec3Normalize(ac);
      float n[3];
      // The result has unit length whatever the size of the face, so a large face weighs no more
      // than a small one in the mean. The corner order decides which way the normal points.
      KSVec3CrossNormalize(n, ab, ac);
      for (int corner : face.corner) {
        for (int k = 0; k < 3; ++k) sum[static_cast<size_t>(corner) * 3 + k] += n[k];
        ++uses[static_cast<size_t>(corner)];
      }
    }
    for (int v = 0; v < vertexCount; ++v) {
      float* normal = frame + v * stride + 3;
      const int n = uses[static_cast<size_t>(v)];
      // A vertex that no usable face names would otherwise be divided by zero.
      if (n == 0) {
        normal[0] = 0, normal[1] = 0, normal[2] = 1;
        continue;
      }
      // The mean is not brought back to unit length: faces with normals (1, 0, 0) and (0, 1, 0)
      // give (0.5, 0.5, 0), about 0.71 long.
      for (int k = 0; k < 3; ++k) normal[k] = sum[static_cast<size_t>(v) * 3 + k] / static_cast<float>(n);
    }
  }
}

// Frame bounds of every frame (last first, start values 1e10); the element takes frame 0's.
void FinishFrames(KsGeometry* element) {
  KsMeshData* mesh = element->Mesh();
  float bounds[KS_BOUND_FLOATS];
  // Counting down leaves frame 0's values in bounds, which the copies after the loop read. That
  // needs at least one frame, which AddMeshElement guarantees with its lower limit of 1.
  for (int f = mesh->FrameCount - 1; f >= 0; --f) {
    KsComputePointBounds(bounds, mesh->Frame(f), mesh->VertexCount, mesh->Stride, 1e10f);
    std::copy(bounds, bounds + KS_BOUND_FLOATS, mesh->FrameBounds(f));
  }
  std::copy(bounds, bounds + 6, element->Box);
  std::copy(bounds + 6, bounds + 9, element->Centre);
  element->Radius = KsBoxRadius(element->Box);
  // The builders append to Triangles directly, so the count is taken from the array: 12 indices
  // make 4 triangles, with reversed two-sided copies included.
  mesh->TriangleCount = static_cast<int>(mesh->Triangles.size() / 3);
  // AddMeshElement set this pointer while the mesh was still empty. The builders have since
  // reassigned Frames, so it has to be fetched again.
  mesh->DrawnVertices = mesh->Frame(0);
  // A weighted mesh gets its own working copy that starts out as frame 0; other meshes keep none.
  if (mesh->WeightCount > 0 && !mesh->Weights.empty())
    mesh->Deformed.assign(mesh->Frame(0), mesh->Frame(0) + mesh->FrameFloats());
  else
    mesh->Deformed.clear();
}

// Copies the stride floats the input and the element share; the rest stays 0.
void CopyVertex(float* to, int toStride, const float* from, int fromStride) {
  // Floats are matched by position only. From stride 6 to stride 8, six are copied and the last
  // two keep the zeros that Frames was filled with; in the other direction the surplus input
  // floats are ignored.
  std::copy(from, from + std::min(toStride, fromStride), to);
}

}  // namespace

// Works in two passes over the usable faces: the first creates an element for each material, the
// second hands out triangles and renumbers vertices. Vertex data is copied only after that, once
// each group's vertex count is known. With computeNormals set, the caller's vertex array is
// modified.
void KsObject::BuildMeshesByMaterial(DWORD layout, int texSets, const int* setComponents, float* vertices,
                                     int vertexCount, int frameCount, int stride, const short* faces, int faceCount,
                                     int computeNormals, const KsVertexWeight* weights, int weightCount,
                                     DWORD elementWord, const DWORD* setFlags, DWORD level) {
  if (!vertices || vertexCount < 1 || frameCount < 1 || stride < 3) return;
  const std::vector<Face> usable = UsableFaces(faces, faceCount, vertexCount);
  if (computeNormals) ComputeInputNormals(layout, vertices, vertexCount, frameCount, stride, usable);

  // Build state for one material. The two vectors are inverses of each other: if map[9] is 1, then
  // vertices[1] is 9.
  struct Group {
    int material;
    KsGeometry* element;
    std::vector<int> map;       // input vertex -> element vertex, -1 not yet used
    std::vector<int> vertices;  // element vertex -> input vertex
  };
  std::vector<Group> groups;
  int droppedMaterials = 0;
  // Elements are created in the order in which materials first appear among the faces, so that
  // order fixes their indices in the object.
  for (const Face& face : usable) {
    if (std::any_of(groups.begin(), groups.end(), [&](const Group& g) { return g.material == face.material; }))
      continue;
    // Materials past the limit get no group, and their faces are counted as dropped in the second
    // pass. With 70 materials, the first 64 are built and the faces of the other 6 are left out.
    if (groups.size() >= static_cast<size_t>(kMaxBuildMaterials)) continue;
    // Created with no vertices, no triangles and updateBounds 0, as there is nothing to measure
    // yet; FinishFrames computes the element's bounds later.
    KsGeometry* element = AddMeshElement(layout, face.material, frameCount, 0, texSets, setComponents, nullptr, 0,
                                         nullptr, 0, setFlags, level, 1);
    if (!element) return;
    groups.push_back({face.material, element, std::vector<int>(static_cast<size_t>(vertexCount), -1), {}});
  }
  for (const Face& face : usable) {
    auto group = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.material == face.material; });
    if (group == groups.end()) {
      ++droppedMaterials;
      continue;
    }
    int local[3];
    for (int k = 0; k < 3; ++k) {
      // A reference, so that storing the new number also updates the map. Corners 5, 9, 7 of a
      // first face become 0, 1, 2; a later face with 9, 7, 12 becomes 1, 2, 3. A vertex used by
      // two materials is copied into both elements.
      int& slot = group->map[static_cast<size_t>(face.corner[k])];
      if (slot < 0) {
        slot = static_cast<int>(group->vertices.size());
        group->vertices.push_back(face.corner[k]);
      }
      local[k] = slot;
    }
    AddTriangles(group->element->Mesh()->Triangles, face, local);
  }
  if (droppedMaterials)
    KSBaseErrorLog("Mesh build: faces of more than %d materials; %d face(s) dropped", kMaxBuildMaterials,
                   droppedMaterials);

  for (Group& group : groups) {
    KsMeshData* mesh = group.element->Mesh();
    // Must be set before Frames is sized, since a frame holds VertexCount times Stride floats.
    // Four vertices of stride 8 over 3 frames need 96.
    mesh->VertexCount = static_cast<int>(group.vertices.size());
    mesh->ElementWord = elementWord;
    mesh->Frames.assign(static_cast<size_t>(mesh->FrameFloats()) * static_cast<size_t>(frameCount), 0.0f);
    for (int f = 0; f < frameCount; ++f) {
      const float* input = vertices + static_cast<size_t>(f) * static_cast<size_t>(vertexCount) * static_cast<size_t>(stride);
      for (int v = 0; v < mesh->VertexCount; ++v)
        CopyVertex(mesh->Frame(f) + v * mesh->Stride, mesh->Stride, input + group.vertices[static_cast<size_t>(v)] * stride,
                   stride);
    }
    if (weights && weightCount > 0) {
      mesh->WeightCount = weightCount;
      mesh->Weights.reserve(group.vertices.size() * static_cast<size_t>(weightCount));
      // Weights follow the element's vertex order, not the input's. With 4 weights per vertex,
      // input vertex 3 contributes entries 12 to 15.
      for (int v : group.vertices)
        mesh->Weights.insert(mesh->Weights.end(), weights + static_cast<size_t>(v) * static_cast<size_t>(weightCount),
                             weights + static_cast<size_t>(v + 1) * static_cast<size_t>(weightCount));
    }
    FinishFrames(group.element);
  }
}

// Keeps the input's vertex numbering, so face corners serve as indices without a map. Vertices
// that no face uses are copied too and count towards the bounds. Returns null, with nothing
// created, when the vertex arguments are unusable.
KsGeometry* KsObject::BuildMeshElement(DWORD layout, int texSets, const int* setComponents, float* vertices,
                                       int vertexCount, int frameCount, int stride, const short* faces,
                                       int faceCount, int computeNormals, const KsVertexWeight* weights,
                                       int weightCount, DWORD elementWord, const DWORD* setFlags, DWORD level,
                                       int shown) {
  if (!vertices || vertexCount < 1 || frameCount < 1 || stride < 3) return nullptr;
  const std::vector<Face> usable = UsableFaces(faces, faceCount, vertexCount);
  if (computeNormals) ComputeInputNormals(layout, vertices, vertexCount, frameCount, stride, usable);
  // The whole element takes the material of the first usable face, or -1 when there is none. The
  // materials of later faces matter only to the two-sided test in AddTriangles.
  KsGeometry* element = AddMeshElement(layout, usable.empty() ? -1 : usable[0].material, frameCount, 0, texSets,
                                       setComponents, nullptr, 0, nullptr, 0, setFlags, level, shown);
  if (!element) return nullptr;
  KsMeshData* mesh = element->Mesh();
  mesh->VertexCount = vertexCount;
  mesh->ElementWord = elementWord;
  mesh->Frames.assign(static_cast<size_t>(mesh->FrameFloats()) * static_cast<size_t>(frameCount), 0.0f);
  for (int f = 0; f < frameCount; ++f) {
    const float* input = vertices + static_cast<size_t>(f) * static_cast<size_t>(vertexCount) * static_cast<size_t>(stride);
    for (int v = 0; v < vertexCount; ++v) CopyVertex(mesh->Frame(f) + v * mesh->Stride, mesh->Stride, input + v * stride, stride);
  }
  for (const Face& face : usable) AddTriangles(mesh->Triangles, face, face.corner);
  if (weights && weightCount > 0) {
    mesh->WeightCount = weightCount;
    mesh->Weights.assign(weights, weights + static_cast<size_t>(vertexCount) * static_cast<size_t>(weightCount));
  }
  FinishFrames(element);
  return element;
}

namespace {

// The material's share of a new element: one more user; an alpha texture makes the object
// blended (moved to the front of its alpha list, depth writes off), a colour key turns the
// alpha test on.
void ApplyElementMaterial(KsObject* object, int index) {
  KsMaterial* material = KSGetMaterial(index);
  if (!material) return;
  // Comes before the alpha test below, because the new user has to be counted even when the object
  // is already blended and its options stay untouched.
  material->AddReference();
  if (object->IsAlpha()) return;
  bool blended = false, keyed = false;
  // Looks at the textures of frame 0 only, across the stages. Blended and keyed are independent,
  // so a material with one texture of each sort sets both groups of options.
  for (int s = 0; s < material->GetStageCount(); ++s)
    if (const KsStageTexture* t = material->GetTexture(0, s); t && t->Alpha) {
      blended = blended || !t->ColorKeyed;
      keyed = keyed || t->ColorKeyed;
    }
  if (blended) {
    object->SetRenderOption(3, 1);
    object->SetRenderOption(2, 0);
  }
  if (keyed) object->SetRenderOption(13, 1);
}

}  // namespace

// Copies its inputs, so the caller keeps its arrays. Vertices must already have the stride worked
// out here and hold all frames back to back, unlike in the builders, which take a stride of their
// own.
KsGeometry* KsObject::AddMeshElement(DWORD layout, int material, int frameCount, int vertexCount, int texSets,
                                     const int* setComponents, const float* vertices, int triangleCount,
                                     const WORD* indices, int updateBounds, const DWORD* setFlags, DWORD level,
                                     int shown) {
  auto* mesh = new KsMeshData;
  mesh->Layout = layout;
  mesh->FrameCount = std::max(frameCount, 1);
  mesh->VertexCount = std::max(vertexCount, 0);
  mesh->TexSetCount = std::clamp(texSets, 0, KS_MAX_TEXTURE_SETS);
  for (int i = 0; i < mesh->TexSetCount; ++i) {
    // Without a component array each set gets 2 floats, and without a flag array a flag of 1.
    // Given component counts are held to 1 to 4.
    mesh->SetComponents.push_back(setComponents ? std::clamp(setComponents[i], 1, 4) : 2);
    mesh->SetFlags.push_back(setFlags ? setFlags[i] : 1);
    mesh->ComponentTotal += mesh->SetComponents.back();
  }
  // Base floats plus those of all texture sets: a layout with 6 base floats and two sets of 2
  // gives a stride of 10. It must be known before Frames is sized.
  mesh->Stride = KsLayoutBaseFloats(layout) + mesh->ComponentTotal;
  mesh->Frames.assign(static_cast<size_t>(mesh->FrameFloats()) * static_cast<size_t>(mesh->FrameCount), 0.0f);
  if (vertices)
    for (int f = 0; f < mesh->FrameCount; ++f) {
      const size_t n = static_cast<size_t>(mesh->VertexCount) * static_cast<size_t>(mesh->Stride);
      std::copy(vertices + static_cast<size_t>(f) * n, vertices + static_cast<size_t>(f + 1) * n, mesh->Frame(f));
    }
  // Without indices the count is 0 whatever the caller passed, so it stays in step with the empty
  // Triangles.
  mesh->TriangleCount = indices ? std::max(triangleCount, 0) : 0;
  if (indices) mesh->Triangles.assign(indices, indices + static_cast<size_t>(mesh->TriangleCount) * 3);
  mesh->DrawnVertices = mesh->Frame(0);

  auto* element = new KsGeometry;
  element->Kind = KS_GEOMETRY_MESH;
  element->Material = material < 0 ? -1 : material;
  element->Shown = shown;
  element->LODLevel = level;
  element->pData = mesh;
  element->Index = AddGeometry(element);
  ApplyElementMaterial(this, element->Material);

  float bounds[KS_BOUND_FLOATS];
  // Runs down to frame 0 for the same reason as in FinishFrames.
  for (int f = mesh->FrameCount - 1; f >= 0; --f) {
    KsComputePointBounds(bounds, mesh->Frame(f), mesh->VertexCount, mesh->Stride, 1e10f);
    std::copy(bounds, bounds + KS_BOUND_FLOATS, mesh->FrameBounds(f));
  }
  std::copy(bounds, bounds + 6, element->Box);
  std::copy(bounds + 6, bounds + 9, element->Centre);
  // With no vertices the box holds no real extent, so the radius is set to 0 rather than derived
  // from it.
  element->Radius = mesh->VertexCount > 0 ? KsBoxRadius(element->Box) : 0.0f;
  // Has to follow the lines that fill in the element's own box, centre and radius.
  if (updateBounds) UpdateBounds();
  // Switches the check off for the whole object, not just for this element.
  if (layout == KS_LAYOUT_SCREEN || layout == KS_LAYOUT_FIVE) SetViewingCheck(0);
  element->ChangeMask = KS_CHANGE_REBUILD;
  SetBuffersPending(1);
  return element;
}

namespace {

// Shared last steps of the point builders: material user, bounds, change mask, pending.
KsGeometry* AppendPointElement(KsObject* object, int kind, int material, KsGeometryData* data, int updateBounds) {
  // Takes over the filled data block through pData, which must be set before ComputeBounds. Unlike
  // AddMeshElement, it only counts the material's user and does not change the object's blending
  // or alpha test options.
  auto* element = new KsGeometry;
  element->Kind = kind;
  element->Material = material < 0 ? -1 : material;
  element->pData = data;
  element->Index = object->AddGeometry(element);
  if (KsMaterial* m = KSGetMaterial(element->Material)) m->AddReference();
  element->ComputeBounds(0);
  if (updateBounds) object->UpdateBounds();
  element->ChangeMask = KS_CHANGE_REBUILD;
  object->SetBuffersPending(1);
  return element;
}

std::vector<float> Weighted(const std::vector<float>& points, const std::vector<float>& weights) {
  std::vector<float> out(points.size());
  // Points are packed x, y, z, so i / 3 is the point's number: floats 3 to 5 all use weights[1].
  // There must be a weight for each point.
  for (size_t i = 0; i < out.size(); ++i) out[i] = points[i] * weights[i / 3];
  return out;
}

}  // namespace

KsGeometry* KsObject::AddLinesElement(int mode, int material, const float* points, int pointCount, int updateBounds) {
  auto* data = new KsLinesData;
  data->Mode = mode;
  // With no points the element is still added, just with an empty list.
  if (points && pointCount > 0) data->Points.assign(points, points + static_cast<size_t>(pointCount) * 3);
  return AppendPointElement(this, KS_GEOMETRY_LINES, material, data, updateBounds);
}

KsGeometry* KsObject::AddNurbsCurveElement(int degree, const float* controlPoints, int count, const float* knots,
                                           const float* weights, int material, int updateBounds, int segments) {
  auto* data = new KsNurbsCurveData;
  data->Degree = degree;
  // A null array forces the count to 0, so the copies sized from it below take nothing.
  data->ControlPointCount = controlPoints ? std::max(count, 0) : 0;
  data->Segments = segments;
  const size_t n = static_cast<size_t>(data->ControlPointCount);
  if (n) data->ControlPoints.assign(controlPoints, controlPoints + n * 3);
  // A curve has count + degree + 1 knots: 4 control points of degree 3 need 8. The caller's array
  // must be that long.
  if (knots && degree >= 0 && n) data->Knots.assign(knots, knots + n + static_cast<size_t>(degree) + 1);
  // Missing weights become 1 for each point, which makes the weighted points equal to the control
  // points.
  data->Weights = weights ? std::vector<float>(weights, weights + n) : std::vector<float>(n, 1.0f);
  data->WeightedPoints = Weighted(data->ControlPoints, data->Weights);
  return AppendPointElement(this, KS_GEOMETRY_NURBS_CURVE, material, data, updateBounds);
}

KsGeometry* KsObject::AddNurbsSurfaceElement(int degreeU, int degreeV, const float* controlPoints, int countU,
                                             int countV, const float* knotsU, const float* knotsV,
                                             const float* weights, int material, int fourthValue, int updateBounds,
                                             int segmentsU, int segmentsV) {
  auto* data = new KsNurbsSurfaceData;
  data->DegreeU = degreeU;
  data->DegreeV = degreeV;
  data->FourthValue = fourthValue;
  // The grid is all or nothing: if the points are missing or either count is not positive, both
  // counts become 0 and neither points nor knots are copied.
  const bool ok = controlPoints && countU > 0 && countV > 0;
  data->CountU = ok ? countU : 0;
  data->CountV = ok ? countV : 0;
  data->SegmentsU = segmentsU;
  data->SegmentsV = segmentsV;
  // A grid of 4 by 5 has 20 points, so 60 floats are read from the control points and 20 from the
  // weights.
  const size_t n = static_cast<size_t>(data->CountU) * static_cast<size_t>(data->CountV);
  if (n) data->ControlPoints.assign(controlPoints, controlPoints + n * 3);
  // Each direction has its own knot vector, sized from that direction's count and degree.
  if (knotsU && ok && degreeU >= 0) data->KnotsU.assign(knotsU, knotsU + countU + degreeU + 1);
  if (knotsV && ok && degreeV >= 0) data->KnotsV.assign(knotsV, knotsV + countV + degreeV + 1);
  data->Weights = weights ? std::vector<float>(weights, weights + n) : std::vector<float>(n, 1.0f);
  data->WeightedPoints = Weighted(data->ControlPoints, data->Weights);
  return AppendPointElement(this, KS_GEOMETRY_NURBS_SURFACE, material, data, updateBounds);
}

int KsObject::AddBillboardElement(DWORD mode, const float* position, const float* size, int material,
                                  const float* color, int updateBounds) {
  auto* data = new KsBillboardData;
  data->Type = mode;
  if (position) std::copy(position, position + 3, data->Position);
  if (size) std::copy(size, size + 2, data->Size);
  if (color) std::copy(color, color + 3, data->Color);
  // Black in the lit terms and the billboard's colour as emissive make it show that colour
  // whatever the lights. This changes the material itself, so other elements using it are affected
  // too.
  if (KsMaterial* m = KSGetMaterial(material)) {
    static constexpr float kBlack[3] = {0, 0, 0};
    m->SetAmbient(kBlack);
    m->SetDiffuse(kBlack);
    m->SetSpecular(kBlack);
    m->SetEmissive(data->Color);
  }
  return AppendPointElement(this, KS_GEOMETRY_BILLBOARD, material, data, updateBounds)->Index;
}

int KsObject::AddTexturedBillboard(const float* position, const float* size, const char* image, int frames,
                                   const float* color, int colorKey, BYTE r, BYTE g, BYTE b, int updateBounds,
                                   int digitStyle, DWORD mode) {
  KsWorld* world = m_pScene ? m_pScene->GetWorldPointer() : nullptr;
  // Without a scene or world the index is -1: no texture is loaded, but the billboard is still
  // added, without a material.
  const int index = world ? world->CreateMaterial(nullptr, nullptr, nullptr, 10.0f, nullptr, 1.0f, 0) : -1;
  if (KsMaterial* material = KSGetMaterial(index); material && image) {
    if (frames <= 1) {
      material->LoadTexture(0, 0, image, colorKey, r, g, b, 0, 0, 0, nullptr);
      material->SetFrameDigits(1);
    } else {
      // Picks the width of the frame number in the file names: two digits if the style is 2 or the
      // global setting asks for it, otherwise four.
      const int digits = digitStyle == 2 || KSGetTwoDigitFrames() ? 2 : 4;
      // The frame slots are created before the loop loads a texture into each.
      material->CreateTextureFrames(frames, 1);
      char name[KS_TEXTURE_NAME_LENGTH + 8];
      for (int f = 0; f < frames; ++f) {
        // The number goes straight after the image name, counting from 0: frame 7 of "fire" is
        // "fire07" or "fire0007". The width is a minimum, so frame 100 still prints all three
        // digits.
        std::snprintf(name, sizeof name, "%s%0*d", image, digits, f);
        material->LoadTexture(f, 0, name, colorKey, r, g, b, 0, 0, 0, nullptr);
      }
      material->SetFrameDigits(digitStyle);
    }
    // Set here because AppendPointElement, unlike AddMeshElement, does not derive the alpha test
    // from the material's textures.
    if (colorKey) SetRenderOption(13, 1);
  }
  return AddBillboardElement(mode, position, size, index, color, updateBounds);
}
