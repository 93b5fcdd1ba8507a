// The object's geometry elements: the list and its cursor, current-element access, copying
// and releasing, vertex animation, bounds, box corners, the ray test, counts and distinct
// materials, change tracking and user data.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/ks_geometry.h"
#include "engine/core/ks_geometry_handle.h"
#include "engine/core/ks_material.h"
#include "engine/core/ks_matrix.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_world.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_object.h"
#include "engine/render/ks_buffer_group.h"
#include "engine/render/ks_device.h"
#include "engine/core/ks_scene.h"

namespace {

constexpr int kMaxDistinctMaterials = 1024;

KsMaterial* MaterialOf(const KsGeometry* element) { return KSGetMaterial(element->Material); }

void ReleaseElementMaterial(const KsGeometry* element) {
  if (KsMaterial* material = MaterialOf(element))
    if (KsWorld* world = material->GetWorld()) world->ReleaseMaterial(element->Material);
}

// Distinct material indices of the elements in list order, at most 1024.
int CollectMaterials(const KsGeometry* head, int* out) {
  int n = 0;
  for (const KsGeometry* e = head; e && n < kMaxDistinctMaterials; e = e->pNext) {
    if (e->Material < 0 || std::find(out, out + n, e->Material) != out + n) continue;
    out[n++] = e->Material;
  }
  return n;
}

KsMeshData* CopyMesh(const KsMeshData& source) {
  auto* copy = new KsMeshData(source);
  copy->Users = 1;
  copy->CurrentFrame = 0;
  copy->FacePlanes.clear();
  copy->DrawnVertices = copy->Frames.empty() ? nullptr : copy->Frame(0);
  return copy;
}

}  // namespace

int KsObject::AddGeometry(KsGeometry* element) {
  if (!element) return -1;
  KsGeometry* after = m_pCurrentGeometry ? m_pCurrentGeometry : m_pGeometryTail;
  element->pPrev = after;
  element->pNext = after ? after->pNext : m_pGeometryHead;
  if (element->pNext) element->pNext->pPrev = element;
  else m_pGeometryTail = element;
  if (after) after->pNext = element;
  else m_pGeometryHead = element;
  m_pCurrentGeometry = element;
  return GetGeometryIndex(element);
}

KsGeometry* KsObject::GetGeometry(int index) const {
  if (index < 0) return nullptr;
  KsGeometry* e = m_pGeometryHead;
  for (; e && index > 0; --index) e = e->pNext;
  return e;
}

int KsObject::GetGeometryIndex(const KsGeometry* element) const {
  int i = 0;
  for (const KsGeometry* e = m_pGeometryHead; e; e = e->pNext, ++i)
    if (e == element) return i;
  return -1;
}

int KsObject::GetGeometryCount(int kind) const {
  int n = 0;
  for (const KsGeometry* e = m_pGeometryHead; e; e = e->pNext) n += kind < 0 || e->Kind == kind;
  return n;
}

KsGeometry* KsObject::SetCurrentGeometry(int index) {
  KsGeometry* e = GetGeometry(index);
  m_pCurrentGeometry = e ? e : m_pGeometryTail;
  return m_pCurrentGeometry;
}

int KsObject::GetCurrentVertexStride() const {
  const KsMeshData* mesh = m_pCurrentGeometry ? m_pCurrentGeometry->Mesh() : nullptr;
  return mesh ? mesh->Stride : 0;
}

void* KsObject::GetCurrentMeshData(int code) const {
  KsMeshData* mesh = m_pCurrentGeometry ? m_pCurrentGeometry->Mesh() : nullptr;
  if (!mesh) return nullptr;
  switch (code) {
    case 0: return mesh->DrawnVertices;
    case 1:
    case 7: return &mesh->VertexCount;
    case 2: return mesh->Triangles.data();
    case 3: return &mesh->TriangleCount;
    case 4: return mesh->Frames.data();
    case 5: return &mesh->Stride;
    case 6: return &mesh->FrameCount;
    default: return nullptr;
  }
}

int KsObject::SetCurrentVertexData(int vertex, int first, int last, const float* values) {
  if (!m_pCurrentGeometry || !values || last < first) return 0;
  float* base = nullptr;
  int count = 0, stride = 0;
  if (KsMeshData* mesh = m_pCurrentGeometry->Mesh()) {
    base = mesh->DrawnVertices, count = mesh->VertexCount, stride = mesh->Stride;
  } else if (KsLinesData* lines = m_pCurrentGeometry->Lines()) {
    base = lines->Points.data(), count = lines->PointCount(), stride = 3;
  }
  if (!base || count < 1 || stride < 1) return 0;
  vertex = std::clamp(vertex, 0, count - 1);
  first = std::clamp(first, 0, stride - 1);
  last = std::clamp(last, 0, stride - 1);
  // Values are read from index 0 up, one per written float.
  std::copy(values, values + (last - first + 1), base + vertex * stride + first);
  MarkGeometryDirty(0x1E00, -1, 1);
  return 1;
}

void KsObject::GetMeshBounds(float* minX, float* maxX, float* minY, float* maxY, float* minZ, float* maxZ) const {
  if (!m_pGeometryHead) return;
  float box[6] = {0, 0, 0, 0, 0, 0};
  bool any = false;
  for (const KsGeometry* e = m_pGeometryHead; e; e = e->pNext) {
    const KsMeshData* mesh = e->Mesh();
    if (!mesh || mesh->Frames.empty()) continue;
    const float* b = mesh->Frame(0) + mesh->VertexCount * mesh->Stride;
    for (int a = 0; a < 3; ++a) {
      box[a * 2] = any ? std::min(box[a * 2], b[a * 2]) : b[a * 2];
      box[a * 2 + 1] = any ? std::max(box[a * 2 + 1], b[a * 2 + 1]) : b[a * 2 + 1];
    }
    any = true;
  }
  float* out[6] = {minX, maxX, minY, maxY, minZ, maxZ};
  for (int i = 0; i < 6; ++i)
    if (out[i]) *out[i] = box[i];
}

void KsObject::CopyGeometry(const KsObject* source, KsObject* target, int cloneMaterials) {
  if (!source || !target) return;
  for (const KsGeometry* e = source->m_pGeometryHead; e; e = e->pNext) {
    auto* copy = new KsGeometry;
    copy->Kind = e->Kind;
    copy->Shown = e->Shown;
    copy->LODLevel = e->LODLevel;
    copy->ChangeMask = KS_CHANGE_REBUILD;
    const bool billboard = e->Kind == KS_GEOMETRY_BILLBOARD;
    if (KsMaterial* material = MaterialOf(e)) {
      if (billboard || cloneMaterials) {
        copy->Material = material->Clone();
        if (KsMaterial* made = KSGetMaterial(copy->Material)) {
          made->SetFrameDigits(material->GetFrameDigits());
          made->SetTextureFlag(material->HasTexture());  // a clone keeps drawing its texture
          made->AddReference();
        }
      } else {
        copy->Material = e->Material;
        material->AddReference();
      }
    }
    if (billboard && e->pData) {
      auto* data = new KsBillboardData(*e->Billboard());
      data->Users = 1;
      data->Changed = 1;
      copy->pData = data;
    } else if (cloneMaterials && e->Mesh()) {
      copy->pData = CopyMesh(*e->Mesh());
    } else if (e->pData) {
      copy->pData = e->pData;
      ++copy->pData->Users;
    }
    std::copy(e->Box, e->Box + 6, copy->Box);
    std::copy(e->Centre, e->Centre + 3, copy->Centre);
    copy->Radius = e->Radius;
    copy->Index = target->AddGeometry(copy);
  }
  // Edge data: shared with a copy of the same meshes, built anew for copied meshes.
  if (source->m_pEdges) {
    if (cloneMaterials)
      target->BuildEdges();
    else
      target->SetEdgeData(source->m_pEdges);
  }
  target->m_bBuffersPending = 1;
}

void KsObject::RemoveAllGeometry() {
  for (KsGeometry* e = m_pGeometryHead; e;) {
    KsGeometry* next = e->pNext;
    e->ReleaseData();
    ReleaseElementMaterial(e);
    delete e;
    e = next;
  }
  m_pGeometryHead = m_pGeometryTail = m_pCurrentGeometry = nullptr;
  ReleaseDeviceBuffers();
  m_bBuffersPending = 1;
}

void KsObject::ShowLODLevel(DWORD level, int equal, int other) {
  for (KsGeometry* e = m_pGeometryHead; e; e = e->pNext) {
    e->Shown = e->LODLevel == level ? equal : other;
    KSSetBufferEntryValue(m_nDeviceBufferGroup, e, e->Shown);
  }
}

int KsObject::HasVertexAnimation() const {
  for (const KsGeometry* e = m_pGeometryHead; e; e = e->pNext)
    if (e->Mesh() && e->Mesh()->FrameCount > 1) return 1;
  return 0;
}

namespace {

int Wrap(int frame, int n) {
  frame %= n;
  return frame < 0 ? frame + n : frame;
}

}  // namespace

int KsObject::PlayVertexAnimation(int step, int mode) {
  int frames = 0, maxSets = 0;
  for (const KsGeometry* e = m_pGeometryHead; e; e = e->pNext)
    if (const KsMeshData* mesh = e->Mesh()) {
      frames = std::max(frames, mesh->FrameCount);
      maxSets = std::max(maxSets, mesh->TexSetCount);
    }
  if (frames < 1) return 0;
  int result = 1;
  int frame = m_nVertexAnimationFrame;
  if (step == 0) {
    frame = 0;
  } else {
    frame += step;
    if (mode == 2) {
      frame = Wrap(frame, frames);
    } else if (frame < 0 || frame >= frames) {
      frame = std::clamp(frame, 0, frames - 1);
      result = 0;
    }
  }
  m_nVertexAnimationFrame = frame;
  for (KsGeometry* e = m_pGeometryHead; e; e = e->pNext) {
    KsMeshData* mesh = e->Mesh();
    if (!mesh || mesh->Frames.empty()) continue;
    int own = frame;
    if (own >= mesh->FrameCount) {
      if (mode != 2) continue;
      own = Wrap(own, mesh->FrameCount);
    }
    mesh->DrawnVertices = mesh->Frame(own);
    const float* bounds = mesh->FrameBounds(own);
    std::copy(bounds, bounds + 6, e->Box);
    std::copy(bounds + 6, bounds + 9, e->Centre);
  }
  const DWORD sets = maxSets > 0 ? ((1u << std::min(maxSets, KS_MAX_TEXTURE_SETS)) - 1u) : 0u;
  MarkGeometryDirty(0x1000E00 | sets, -1, 1);
  return result;
}

int KsObject::HasShader() const {
  for (const KsGeometry* e = m_pGeometryHead; e; e = e->pNext)
    if (const KsMaterial* material = MaterialOf(e); material && material->GetShader()) return 1;
  return 0;
}

void KsObject::UpdateBounds() {
  // An object without elements keeps the zero box of a new object (a point at its origin, as
  // the frustum test and the box corners of characters expect), not an inverted one.
  if (!m_pGeometryHead) {
    std::fill(m_BoundingBox, m_BoundingBox + 6, 0.0f);
    std::fill(m_BoundingSphere, m_BoundingSphere + 4, 0.0f);
    return;
  }
  float box[6] = {1e10f, -1e10f, 1e10f, -1e10f, 1e10f, -1e10f};
  float centre[3] = {0, 0, 0};
  int n = 0;
  for (const KsGeometry* e = m_pGeometryHead; e; e = e->pNext, ++n)
    for (int a = 0; a < 3; ++a) {
      box[a * 2] = std::min(box[a * 2], e->Box[a * 2]);
      box[a * 2 + 1] = std::max(box[a * 2 + 1], e->Box[a * 2 + 1]);
      centre[a] += e->Centre[a];
    }
  std::copy(box, box + 6, m_BoundingBox);
  for (int a = 0; a < 3; ++a) m_BoundingSphere[a] = centre[a] / static_cast<float>(n);
  m_BoundingSphere[3] = KsBoxRadius(box);
}

bool KsObject::HasBox() const {
  return m_BoundingBox[0] <= m_BoundingBox[1] && m_BoundingBox[2] <= m_BoundingBox[3] &&
         m_BoundingBox[4] <= m_BoundingBox[5];
}

void KsObject::SetBounds(float minX, float maxX, float minY, float maxY, float minZ, float maxZ,
                         const float* centre, float radius) {
  const float box[6] = {minX, maxX, minY, maxY, minZ, maxZ};
  std::copy(box, box + 6, m_BoundingBox);
  if (centre) std::copy(centre, centre + 3, m_BoundingSphere);
  m_BoundingSphere[3] = radius;
}

void KsObject::GetBoundingBox(float* minX, float* maxX, float* minY, float* maxY, float* minZ, float* maxZ) const {
  float* out[6] = {minX, maxX, minY, maxY, minZ, maxZ};
  for (int i = 0; i < 6; ++i)
    if (out[i]) *out[i] = m_BoundingBox[i];
}

void KsObject::GetBoundingSphere(float* centre, float* radius) const {
  if (centre) std::copy(m_BoundingSphere, m_BoundingSphere + 3, centre);
  if (radius) *radius = m_BoundingSphere[3];
}

void KsObject::GetBoxCorners(float* corners, int world, float* edges, float* normals) {
  if (!corners) return;
  const float* b = m_BoundingBox;
  // Box indices of x, y, z per corner: 1 max, 0 min.
  static constexpr int kCorner[8][3] = {{1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {1, 1, 1},
                                        {1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {1, 0, 1}};
  const float* m = world ? GetWorldMatrix() : nullptr;
  for (int c = 0; c < 8; ++c) {
    const float p[3] = {b[kCorner[c][0]], b[2 + kCorner[c][1]], b[4 + kCorner[c][2]]};
    if (m) KSTransformPoint(corners + c * 3, p, m);
    else std::copy(p, p + 3, corners + c * 3);
  }
  if (edges) {
    static constexpr int kEdge[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {1, 5}, {2, 6},
                                         {3, 7}, {0, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 4}};
    for (int e = 0; e < 12; ++e)
      for (int k = 0; k < 2; ++k) std::copy(corners + kEdge[e][k] * 3, corners + kEdge[e][k] * 3 + 3, edges + e * 6 + k * 3);
  }
  if (normals) {
    static constexpr float kNormal[6][3] = {{0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int f = 0; f < 6; ++f) {
      if (!m) {
        std::copy(kNormal[f], kNormal[f] + 3, normals + f * 3);
        continue;
      }
      for (int a = 0; a < 3; ++a)
        normals[f * 3 + a] = kNormal[f][0] * m[a] + kNormal[f][1] * m[4 + a] + kNormal[f][2] * m[8 + a];
    }
  }
}

int KsObject::HitTestRay(const float* origin, const float* direction, float* hit, int twoSided) {
  if (!origin || !direction) return 0;
  float inverse[16];
  if (!KSMatrix4x4Invert(GetWorldMatrix(), inverse)) return 0;
  float o[3], d[3];
  KSTransformPoint(o, origin, inverse);
  for (int a = 0; a < 3; ++a) d[a] = direction[0] * inverse[a] + direction[1] * inverse[4 + a] + direction[2] * inverse[8 + a];
  bool kept = false;
  float best[3] = {0, 0, 0}, bestDistance = 0;
  for (KsGeometry* e = m_pGeometryHead; e; e = e->pNext) {
    KsMeshData* mesh = e->Mesh();
    if (!mesh || !mesh->DrawnVertices || mesh->TriangleCount < 1) continue;
    const size_t planesPerFrame = static_cast<size_t>(mesh->TriangleCount) * 4;
    bool fresh = false;
    if (mesh->FacePlanes.empty()) {
      mesh->FacePlanes.assign(planesPerFrame * static_cast<size_t>(mesh->FrameCount), 0.0f);
      fresh = true;
    }
    const int frame = std::clamp(m_nVertexAnimationFrame, 0, mesh->FrameCount - 1);
    float* planes = mesh->FacePlanes.data() + planesPerFrame * static_cast<size_t>(frame);
    const bool compute = fresh || (std::fabs(planes[0]) < 1e-6f && std::fabs(planes[1]) < 1e-6f &&
                                   std::fabs(planes[2]) < 1e-6f);
    const float* v = mesh->DrawnVertices;
    for (int t = 0; t < mesh->TriangleCount; ++t) {
      const float* a = v + mesh->Triangles[t * 3] * mesh->Stride;
      const float* b = v + mesh->Triangles[t * 3 + 1] * mesh->Stride;
      const float* c = v + mesh->Triangles[t * 3 + 2] * mesh->Stride;
      float* plane = planes + t * 4;
      float point[3];
      if (!KSRayTriangleIntersect(point, nullptr, o, d, a, b, c, plane, compute ? 1 : 0, twoSided)) continue;
      if (!hit) return 1;
      if (KSVec3Dot(d, plane) >= 0.0f) continue;
      const float distance = KSVec3Dot(point, point);
      if (!kept || distance < bestDistance) {
        kept = true;
        bestDistance = distance;
        std::copy(point, point + 3, best);
      }
    }
  }
  if (!kept) return 0;
  KSTransformPoint(hit, best, GetWorldMatrix());
  return 1;
}

int KsObject::GetPrimitiveCounts(int* primitives, int* vertices) const {
  int p = 0, v = 0, n = 0;
  for (const KsGeometry* e = m_pGeometryHead; e; e = e->pNext) {
    if (!e->pData) continue;
    ++n;
    if (const KsMeshData* mesh = e->Mesh()) {
      p += mesh->TriangleCount;
      v += mesh->VertexCount;
    } else if (const KsLinesData* lines = e->Lines()) {
      const int points = lines->PointCount();
      v += points;
      p += lines->Mode == 1 ? points / 2 : lines->Mode == 2 ? points - 1 : points;
    }
  }
  if (primitives) *primitives = p;
  if (vertices) *vertices = v;
  return n;
}

int KsObject::GetMaterialCount() const {
  int found[kMaxDistinctMaterials];
  return CollectMaterials(m_pGeometryHead, found);
}

int KsObject::GetMaterials(int* out) const {
  int found[kMaxDistinctMaterials];
  const int n = CollectMaterials(m_pGeometryHead, found);
  if (out) std::copy(found, found + n, out);
  return n;
}

void KsObject::MarkGeometryDirty(DWORD request, int element, int recomputeBounds) {
  const int stages = std::clamp(KSGetMaxTextures(), 0, KS_MAX_TEXTURE_SETS);
  DWORD sets = request & ((1u << stages) - 1u);
  if (sets == 0) sets = 1;
  static constexpr DWORD kTranslation[][2] = {{0x100, KS_CHANGE_REBUILD}, {0x200, KS_CHANGE_POSITIONS},
                                              {0x400, KS_CHANGE_NORMALS},  {0x800, KS_CHANGE_TEXCOORDS},
                                              {0x1000, KS_CHANGE_COLORS},  {0x4000, KS_CHANGE_BILLBOARD_SIZE}};
  DWORD bits = 0;
  for (const auto& [from, to] : kTranslation)
    if (request & from) bits |= to;
  if (bits == 0) return;
  const bool moved = (request & 0x4300) != 0 && recomputeBounds;
  if (request & 0x1000000) {
    if (!m_pGeometryHead) return;
    for (KsGeometry* e = m_pGeometryHead; e; e = e->pNext) {
      e->ChangeMask |= bits | sets;
      if (moved) e->ComputeBounds(m_nVertexAnimationFrame);
    }
  } else {
    KsGeometry* e = element < 0 ? m_pCurrentGeometry : GetGeometry(element);
    if (!e) return;
    if (moved) e->ComputeBounds(m_nVertexAnimationFrame);
    e->ChangeMask |= bits | sets;
  }
  m_bBuffersPending = 1;
  if (moved) UpdateBounds();
}

int KsObject::BuildDeviceBuffers(int entryCount) {
  if (!m_bBuffersPending) {
    if (m_nDeviceBufferGroup >= 0) return 1;
    if (entryCount < 0) return 0;
  }
  if (m_nDeviceBufferGroup < 0) m_nDeviceBufferGroup = KSCreateVertexBufferGroup(this, entryCount);
  KsWorld* world = m_pScene ? m_pScene->GetWorldPointer() : nullptr;
  if (world) KSUpdateObjectBuffers(*world->GetSlotField(), this);
  m_bBuffersPending = 0;
  return 1;
}

int KsObject::ReleaseDeviceBuffers() {
  if (m_nDeviceBufferGroup < 0) return 1;
  for (const KsGeometry* e = m_pGeometryHead; e; e = e->pNext)
    if (KsMaterial* material = MaterialOf(e)) material->ReleaseDeviceTextures();
  KSReleaseVertexBufferGroup(0, m_nDeviceBufferGroup);
  m_nDeviceBufferGroup = -1;
  m_bBuffersPending = 1;
  return 1;
}

void KsObject::SetDeviceEntryMode(int mode) {
  if (mode == m_nDeviceEntryMode) return;
  m_nDeviceEntryMode = mode;
  m_bBuffersPending = 1;
  for (KsGeometry* e = m_pGeometryHead; e; e = e->pNext) e->ChangeMask = KS_CHANGE_REBUILD;
}

void* KsObject::AllocUserData(int n) {
  FreeUserData();
  if (n <= 0) return nullptr;
  m_pUserData = KSMemAlloc(n, "KsObject", __LINE__);
  if (m_pUserData) {
    KSMemSet(m_pUserData, 0, n);
    m_nUserDataSize = n;
  }
  return m_pUserData;
}

void KsObject::FreeUserData() {
  if (m_pUserData) KSMemFree(m_pUserData);
  m_pUserData = nullptr;
  m_nUserDataSize = 0;
}

int KsObject::HasUVAnimation() const {
  int found[kMaxDistinctMaterials];
  const int n = CollectMaterials(m_pGeometryHead, found);
  for (int i = 0; i < n; ++i)
    if (const KsMaterial* m = KSGetMaterial(found[i]); m && m->GetUVScroll() && m->GetUVScroll()->Active) return 1;
  return 0;
}

int KsObject::HasAnimatedTexture() const {
  int found[kMaxDistinctMaterials];
  const int n = CollectMaterials(m_pGeometryHead, found);
  for (int i = 0; i < n; ++i)
    if (const KsMaterial* m = KSGetMaterial(found[i]); m && m->GetFrameCount() > 1) return 1;
  return 0;
}

void KsObject::UpdateUVAnimation() {
  int found[kMaxDistinctMaterials];
  const int n = CollectMaterials(m_pGeometryHead, found);
  for (int i = 0; i < n; ++i)
    if (KsMaterial* m = KSGetMaterial(found[i])) m->ApplyUVScroll();
}

int KsObject::PlayTextureAnimation(int ticks, int mode) {
  int found[kMaxDistinctMaterials];
  const int n = CollectMaterials(m_pGeometryHead, found);
  int result = 0;
  for (int i = 0; i < n; ++i)
    if (KsMaterial* m = KSGetMaterial(found[i]))
      if (const int r = m->NextFrame(ticks, mode)) result = r;
  return result;
}

void KsObject::ForEachMeshSetVertexColor(const float* color) {
  // Without a colour (the mesh welding's call) the vertices turn white.
  static constexpr float kWhite[3] = {1, 1, 1};
  if (!color) color = kWhite;
  const KsID id = KsGetObjectID(this);
  for (int i = 0; KsGeometry* e = GetGeometry(i); ++i)
    if (e->Mesh()) KsMeshHandle(id, i).ConvertToColorLayout(color[0], color[1], color[2]);
}

void KsObject::ForEachMeshMakeLit() {
  const KsID id = KsGetObjectID(this);
  for (int i = 0; KsGeometry* e = GetGeometry(i); ++i)
    if (e->Mesh()) KsMeshHandle(id, i).ConvertToNormalLayout();
}

void KsObject::ForEachMeshAddTexCoordSet(int components, int copy) {
  if (components < 1 || components > 4) return;
  const KsID id = KsGetObjectID(this);
  for (int i = 0; KsGeometry* e = GetGeometry(i); ++i)
    if (e->Mesh()) KsMeshHandle(id, i).AddTexCoordSet(components, copy, 1);
}

void KsObject::FreezeTransform() {
  const float* m = m_LocalMatrix;
  bool normals = false;
  for (KsGeometry* e = m_pGeometryHead; e; e = e->pNext) {
    KsMeshData* mesh = e->Mesh();
    if (!mesh || mesh->Frames.empty() || mesh->Layout == KS_LAYOUT_SCREEN) continue;
    const bool lit = mesh->Layout == KS_LAYOUT_NORMAL;
    normals = normals || lit;
    for (int f = 0; f < mesh->FrameCount; ++f)
      for (int v = 0; v < mesh->VertexCount; ++v) {
        float* p = mesh->Frame(f) + v * mesh->Stride;
        float moved[3];
        KSTransformPoint3x4(moved, p, m);
        std::copy(moved, moved + 3, p);
        if (lit) {
          KSTransformVector3x4(moved, p + 3, m);
          std::copy(moved, moved + 3, p + 3);
        }
      }
    for (int f = mesh->FrameCount - 1; f >= 0; --f) e->ComputeBounds(f);
  }
  KSMatrix3x4Identity(m_LocalMatrix);
  MarkMoved(1);
  UpdateBounds();
  MarkGeometryDirty(0x1000200 | (normals ? 0x400u : 0u), -1, 0);
}
