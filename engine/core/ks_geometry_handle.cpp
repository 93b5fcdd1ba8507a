// Geometry element handles: element access, vertex and triangle edits, layout conversions,
// texture-coordinate sets, face normals, billboard and line settings.
#include "engine/core/ks_geometry_handle.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/ks_material.h"
#include "engine/core/ks_matrix.h"
#include "engine/core/ks_world.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_object.h"
#include "engine/render/ks_buffer_group.h"

namespace {

// Turns an object ID and an element number into reads and edits of that element's stored data. The
// handle keeps no pointer: calls look the element up again through Object and Element, so a
// vanished object or a wrong kind ends in no effect or 0. Editing methods check their indices,
// write the floats, and in many cases call Mark with the bits of what changed and whether the
// bounds are affected. Changes of vertex size go through Restride, which rebuilds all morph frames
// and moves the mesh back to frame 0.
constexpr DWORD kMarkTopology = 0x100, kMarkPositions = 0x200, kMarkNormals = 0x400, kMarkTexCoords = 0x800,
                kMarkColors = 0x1000, kMarkVertices = 0x1E00, kMarkBillboard = 0x4000;
constexpr float kPi = 3.14159f;  // the handles' own value, kept for stored rotations

}  // namespace

KsObject* KsGeometryHandle::Object() const { return KsGetObject(m_Object); }

KsGeometry* KsGeometryHandle::Element(int kind) const {
  KsObject* object = Object();
  KsGeometry* e = object ? object->GetGeometry(m_nElement) : nullptr;
  // Kind 0 accepts an element of any kind, but one without data is refused, so callers may use the
  // typed data without a further check.
  if (!e || !e->pData || (kind && e->Kind != kind)) return nullptr;
  return e;
}

void KsGeometryHandle::Mark(DWORD mask, int bounds) const {
  if (KsObject* object = Object()) object->MarkGeometryDirty(mask, m_nElement, bounds);
}

int KsGeometryHandle::GetMaterial() const {
  KsObject* object = Object();
  KsGeometry* e = object ? object->GetGeometry(m_nElement) : nullptr;
  return e ? e->Material : 0;
}

// The ID is stored even when it names no material. With release set the old material is handed to
// its world's ReleaseMaterial; otherwise only its count is lowered, stopping at 0.
void KsGeometryHandle::SetMaterial(int material, int release) {
  KsObject* object = Object();
  KsGeometry* e = object ? object->GetGeometry(m_nElement) : nullptr;
  if (!e) return;
  const int old = e->Material;
  e->Material = material;
  // The new reference is taken before the old one is dropped. Setting the same material again thus
  // goes from 1 to 2 and back to 1, without passing through 0.
  if (KsMaterial* m = KSGetMaterial(material)) m->AddReference();
  if (KsMaterial* m = KSGetMaterial(old)) {
    if (release && m->GetWorld()) m->GetWorld()->ReleaseMaterial(old);
    else if (!release) m->SetReferenceCount(std::max(m->GetReferenceCount() - 1, 0));
  }
}

void KsGeometryHandle::Show(int visible) {
  KsObject* object = Object();
  KsGeometry* e = object ? object->GetGeometry(m_nElement) : nullptr;
  if (!e) return;
  e->Shown = visible;
  // The buffer entry has its own copy of the visibility, found by the element's address, so both
  // must be set together.
  KSSetBufferEntryValue(object->GetDeviceBufferID(), e, visible);
}

int KsGeometryHandle::GetKind() const {
  KsObject* object = Object();
  KsGeometry* e = object ? object->GetGeometry(m_nElement) : nullptr;
  return e ? e->Kind : 0;
}

// Meshes.

KsMeshData* KsMeshHandle::Mesh() const {
  KsGeometry* e = Element(KS_GEOMETRY_MESH);
  return e ? e->Mesh() : nullptr;
}

// Frame -2 means the first stored frame, any other negative number the vertices now drawn, and 0
// or more a morph frame. The result is null only for a frame past the last one when DrawnVertices
// is set, so callers that pass a frame on must test it.
float* KsMeshHandle::FrameData(KsMeshData* mesh, int frame) const {
  if (frame == -2) return mesh->Frame(0);
  if (frame < 0) return mesh->DrawnVertices;
  return frame < mesh->FrameCount ? mesh->Frame(frame) : nullptr;
}

int KsMeshHandle::GetStride() const { return Mesh() ? Mesh()->Stride : 0; }
int KsMeshHandle::GetVertexCount() const { return Mesh() ? Mesh()->VertexCount : 0; }
int KsMeshHandle::GetMorphFrameCount() const { return Mesh() ? Mesh()->FrameCount : 0; }
int KsMeshHandle::GetTriangleCount() const { return Mesh() ? Mesh()->TriangleCount : 0; }
int KsMeshHandle::GetTexCoordSetCount() const { return Mesh() ? Mesh()->TexSetCount : 0; }
int KsMeshHandle::GetVertexLayout() const { return Mesh() ? static_cast<int>(Mesh()->Layout) : 0; }

int KsMeshHandle::GetTexCoordSetSize(int set) const {
  const KsMeshData* mesh = Mesh();
  return mesh && set >= 0 && set < mesh->TexSetCount ? mesh->SetComponents[static_cast<size_t>(set)] : 0;
}

// out must hold a full stride of floats. With current set the drawn vertices are read, otherwise
// frame 0.
void KsMeshHandle::GetVertex(int vertex, float* out, int current) const {
  KsMeshData* mesh = Mesh();
  if (!mesh || !out || vertex < 0 || vertex >= mesh->VertexCount) return;
  const float* v = FrameData(mesh, current ? -1 : -2) + vertex * mesh->Stride;
  std::copy(v, v + mesh->Stride, out);
}

// The range first to last is inclusive and is clamped to the vertex; values[0] lands on the
// clamped first. With stride 8, first 6 and last 20, last becomes 7 and two floats are written.
void KsMeshHandle::SetVertexFloats(int vertex, const float* values, int first, int last, int frame) {
  KsMeshData* mesh = Mesh();
  if (!mesh || !values || vertex < 0 || vertex >= mesh->VertexCount) return;
  first = std::max(first, 0);
  last = std::min(last, mesh->Stride - 1);
  float* data = FrameData(mesh, frame);
  if (last < first || !data) return;
  float* v = data + vertex * mesh->Stride;
  std::copy(values, values + (last - first + 1), v + first);
  // The deformed copy gets the same floats, so that it does not keep the old ones. The address
  // test skips the copy when the write already went there, since source and target would be the
  // same memory.
  if (!mesh->Deformed.empty() && v != mesh->Deformed.data() + vertex * mesh->Stride)
    std::copy(v + first, v + last + 1, mesh->Deformed.data() + vertex * mesh->Stride + first);
  // Floats 0 to 2 are the position, so the bounds are affected only when the range starts below 3.
  Mark(kMarkVertices, first < 3);
}

void KsMeshHandle::SetVertexPosition(int vertex, float x, float y, float z, float w, int bounds, int frame) {
  KsMeshData* mesh = Mesh();
  if (!mesh || vertex < 0 || vertex >= mesh->VertexCount) return;
  // Every negative frame becomes -1 here, so -2 also means the drawn vertices, unlike in
  // SetVertexFloats.
  float* data = FrameData(mesh, frame < 0 ? -1 : frame);
  if (!data) return;
  float* v = data + vertex * mesh->Stride;
  v[0] = x, v[1] = y, v[2] = z;
  // Only the screen layout has a fourth position float; in the others float 3 already belongs to
  // the next component.
  if (mesh->Layout == KS_LAYOUT_SCREEN) v[3] = w;
  Mark(kMarkPositions, bounds);
}

void KsMeshHandle::SetVertexNormal(int vertex, float x, float y, float z, int frame) {
  KsMeshData* mesh = Mesh();
  if (!mesh || mesh->Layout != KS_LAYOUT_NORMAL || vertex < 0 || vertex >= mesh->VertexCount) return;
  float* data = FrameData(mesh, frame < 0 ? -1 : frame);
  if (!data) return;
  float* v = data + vertex * mesh->Stride;
  v[3] = x, v[4] = y, v[5] = z;
  Mark(kMarkNormals, 0);
}

void KsMeshHandle::SetVertexColor(int vertex, float r, float g, float b, int frame) {
  KsMeshData* mesh = Mesh();
  if (!mesh || (mesh->Layout != KS_LAYOUT_COLOR && mesh->Layout != KS_LAYOUT_SCREEN) || vertex < 0 ||
      vertex >= mesh->VertexCount)
    return;
  float* data = FrameData(mesh, frame);
  if (!data) return;
  // The colour follows the position, which takes four floats in the screen layout and three in the
  // colour layout. Vertex 2 with stride 8 in the screen layout gives 2 * 8 + 4 = 20.
  const int at = vertex * mesh->Stride + (mesh->Layout == KS_LAYOUT_SCREEN ? 4 : 3);
  const float color[3] = {r, g, b};
  std::copy(color, color + 3, data + at);
  if (!mesh->Deformed.empty()) std::copy(color, color + 3, mesh->Deformed.data() + at);
  Mark(kMarkColors, 0);
}

void KsMeshHandle::SetTexCoord(int vertex, const float* values, int set, int frame) {
  KsMeshData* mesh = Mesh();
  if (!mesh || !values || set < 0 || set >= mesh->TexSetCount || vertex < 0 || vertex >= mesh->VertexCount) return;
  float* data = FrameData(mesh, frame < 0 ? -1 : frame);
  if (!data) return;
  // The sets lie one after another behind the layout's base floats, so the sizes of the earlier
  // sets are added up. With 6 base floats and sets of 2 and 3 floats, set 1 starts at float 8.
  int at = KsLayoutBaseFloats(mesh->Layout);
  for (int s = 0; s < set; ++s) at += mesh->SetComponents[static_cast<size_t>(s)];
  const int size = mesh->SetComponents[static_cast<size_t>(set)];
  std::copy(values, values + size, data + vertex * mesh->Stride + at);
  Mark(kMarkTexCoords, 0);
}

void KsMeshHandle::GetTriangle(int triangle, int* out) const {
  const KsMeshData* mesh = Mesh();
  if (!mesh || !out || triangle < 0 || triangle >= mesh->TriangleCount) return;
  for (int k = 0; k < 3; ++k) out[k] = mesh->Triangles[static_cast<size_t>(triangle) * 3 + static_cast<size_t>(k)];
}

void KsMeshHandle::SetTriangle(int triangle, const int* corners) {
  KsMeshData* mesh = Mesh();
  if (!mesh || !corners || triangle < 0 || triangle >= mesh->TriangleCount) return;
  // A corner beyond the vertices would send every later reader outside the vertex array.
  if (std::any_of(corners, corners + 3, [&](int c) { return c < 0 || c >= mesh->VertexCount; })) return;
  for (int k = 0; k < 3; ++k)
    mesh->Triangles[static_cast<size_t>(triangle) * 3 + static_cast<size_t>(k)] = static_cast<WORD>(corners[k]);
  Mark(kMarkTopology, 1);
}

int KsMeshHandle::Inflate(float factor) {
  KsMeshData* mesh = Mesh();
  if (!mesh || mesh->Layout != KS_LAYOUT_NORMAL) return 0;
  // The vertices move along their normals by a fixed distance, not in proportion to their size:
  // factor 1.25 shifts each by 0.25. The stored normals are normalised in place on the way, even
  // with factor 1.
  const float d = factor - 1.0f;
  auto push = [&](float* vertices) {
    for (int v = 0; v < mesh->VertexCount; ++v) {
      float* p = vertices + v * mesh->Stride;
      KSVec3Normalize(p + 3);
      for (int a = 0; a < 3; ++a) p[a] += d * p[3 + a];
    }
  };
  for (int f = 0; f < mesh->FrameCount; ++f) push(mesh->Frame(f));
  if (!mesh->Deformed.empty()) push(mesh->Deformed.data());
  return 1;
}

int KsMeshHandle::GetSkinWeightCount() const { return Mesh() ? Mesh()->WeightCount : 0; }

int KsMeshHandle::GetSkinWeights(int vertex, int* bones, float* weights) const {
  const KsMeshData* mesh = Mesh();
  if (!mesh || mesh->Weights.empty() || vertex < 0 || vertex >= mesh->VertexCount) return 0;
  // The weights of one vertex lie together: with 4 weights per vertex, those of vertex 5 start at
  // entry 20. Either output may be null; a given one must hold WeightCount entries.
  const KsVertexWeight* w = &mesh->Weights[static_cast<size_t>(vertex) * static_cast<size_t>(mesh->WeightCount)];
  for (int i = 0; i < mesh->WeightCount; ++i) {
    if (bones) bones[i] = static_cast<int>(w[i].Bone);
    if (weights) weights[i] = w[i].Weight;
  }
  return mesh->WeightCount;
}

int KsMeshHandle::NextTextureFrame(int ticks, int mode) {
  const KsGeometry* e = Element(KS_GEOMETRY_MESH);
  KsMaterial* material = e ? KSGetMaterial(e->Material) : nullptr;
  return material ? material->NextFrame(ticks, mode) : 0;
}

// Inserts n floats at float position at into each vertex of every frame, then lets fill set them;
// they are 0 if it does not. With stride 5, at 3 and n 3, floats 0 to 2 stay, 3 and 4 move to 6
// and 7, and the new ones are 3 to 5. Pointers into the old frames are invalid afterwards.
template <class Fill>
void KsMeshHandle::Restride(KsMeshData* mesh, int at, int n, Fill fill) {
  const int oldStride = mesh->Stride;
  const int newStride = oldStride + n;
  // Must be read while Stride still has its old value, because it is the distance between frames
  // in the old array.
  const size_t oldFrame = static_cast<size_t>(mesh->FrameFloats());
  const size_t newFrame = static_cast<size_t>(mesh->VertexCount) * static_cast<size_t>(newStride) + KS_BOUND_FLOATS;
  std::vector<float> frames(newFrame * static_cast<size_t>(mesh->FrameCount), 0.0f);
  for (int f = 0; f < mesh->FrameCount; ++f) {
    const float* from = mesh->Frames.data() + oldFrame * static_cast<size_t>(f);
    float* to = frames.data() + newFrame * static_cast<size_t>(f);
    for (int v = 0; v < mesh->VertexCount; ++v) {
      const float* old = from + v * oldStride;
      float* out = to + v * newStride;
      std::copy(old, old + at, out);
      std::copy(old + at, old + oldStride, out + at + n);
      fill(out, old);
    }
    // Each frame ends with KS_BOUND_FLOATS floats behind its vertices; they do not depend on the
    // stride and move over unchanged.
    std::copy(from + mesh->VertexCount * oldStride, from + oldFrame, to + mesh->VertexCount * newStride);
  }
  // The new stride comes first because the frame size used below depends on it. DrawnVertices
  // would otherwise point into the freed array, so it is set to frame 0, and the deformed copy is
  // rebuilt from that frame, which discards any deformation it held.
  mesh->Stride = newStride;
  mesh->Frames = std::move(frames);
  mesh->CurrentFrame = 0;
  mesh->DrawnVertices = mesh->Frame(0);
  mesh->Deformed.assign(mesh->Frame(0), mesh->Frame(0) + mesh->FrameFloats());
}

void KsMeshHandle::ConvertToColorLayout(float r, float g, float b) {
  KsMeshData* mesh = Mesh();
  if (!mesh) return;
  const float color[3] = {r, g, b};
  // Normal and colour both take floats 3 to 5, so the stride can stay and the colour overwrites
  // the normals in each frame. A position layout has no such floats and needs them inserted.
  if (mesh->Layout == KS_LAYOUT_NORMAL) {
    mesh->Layout = KS_LAYOUT_COLOR;
    for (int f = 0; f < mesh->FrameCount; ++f)
      for (int v = 0; v < mesh->VertexCount; ++v) std::copy(color, color + 3, mesh->Frame(f) + v * mesh->Stride + 3);
    mesh->CurrentFrame = 0;
    if (mesh->Deformed.empty()) mesh->Deformed.assign(mesh->Frame(0), mesh->Frame(0) + mesh->FrameFloats());
  } else if (mesh->Layout == KS_LAYOUT_POSITION) {
    Restride(mesh, 3, 3, [&](float* out, const float*) { std::copy(color, color + 3, out + 3); });
    mesh->Layout = KS_LAYOUT_COLOR;
  }
  Mark(kMarkTopology, 0);
}

void KsMeshHandle::ConvertToNormalLayout() {
  KsMeshData* mesh = Mesh();
  if (!mesh) return;
  if (mesh->Layout == KS_LAYOUT_COLOR) {
    // Only the label changes here: floats 3 to 5 still hold the colour until the normals are
    // computed below.
    mesh->Layout = KS_LAYOUT_NORMAL;
  } else if (mesh->Layout == KS_LAYOUT_POSITION) {
    Restride(mesh, 3, 3, [](float*, const float*) {});
    mesh->Layout = KS_LAYOUT_NORMAL;
  }
  KsMeshComputeNormals(Element(KS_GEOMETRY_MESH));
  // Restride filled the deformed copy before the normals existed, so frame 0 is copied again after
  // they are computed.
  if (!mesh->Deformed.empty()) std::copy(mesh->Frame(0), mesh->Frame(0) + mesh->FrameFloats(), mesh->Deformed.begin());
  Mark(kMarkTopology, 0);
}

void KsMeshHandle::AddTexCoordSet(int n, int copy, DWORD word) {
  KsMeshData* mesh = Mesh();
  if (!mesh || n < 1 || n > 4 || mesh->TexSetCount >= KS_MAX_TEXTURE_SETS) return;
  // Read before the new size is appended, since back() would then give the new set itself.
  const int previous = mesh->TexSetCount > 0 ? mesh->SetComponents.back() : 0;
  const int oldStride = mesh->Stride;
  mesh->SetComponents.push_back(n);
  mesh->SetFlags.push_back(word);
  ++mesh->TexSetCount;
  mesh->ComponentTotal += n;
  const bool repeat = copy && mesh->TexSetCount >= 2;
  // The new set goes to the end of the vertex. The floats must be filled in ascending order,
  // because a set larger than the previous one reads floats just written: with old stride 8,
  // previous 2 and n 3, floats 8, 9 and 10 take 6, 7 and 8, so float 10 repeats float 6.
  Restride(mesh, oldStride, n, [&](float* out, const float*) {
    // New float j repeats the float p places before it: the previous set's values.
    for (int j = 0; j < n; ++j) out[oldStride + j] = repeat ? out[oldStride - previous + j] : 0.0f;
  });
  Mark(kMarkTopology, 0);
}

void KsMeshHandle::SetTexCoordSetValue(int set, DWORD word) {
  KsMeshData* mesh = Mesh();
  if (!mesh || set < 0 || set >= mesh->TexSetCount) return;
  mesh->SetFlags[static_cast<size_t>(set)] = word;
  Mark(kMarkTopology, 0);
}

// Keeps four floats per triangle for each frame but computes only the current frame, when it is
// first needed. After vertices have moved, pass reset, or the old normals stay.
void KsMeshHandle::BuildFaceNormals(int reset) {
  KsMeshData* mesh = Mesh();
  if (!mesh) return;
  if (reset) mesh->FacePlanes.clear();
  const size_t part = static_cast<size_t>(mesh->TriangleCount) * 4;
  if (mesh->FacePlanes.empty()) mesh->FacePlanes.assign(part * static_cast<size_t>(mesh->FrameCount), 0.0f);
  if (part == 0) return;
  const int frame = std::clamp(mesh->CurrentFrame, 0, mesh->FrameCount - 1);
  float* records = mesh->FacePlanes.data() + part * static_cast<size_t>(frame);
  // A non-zero normal in the first record marks this frame as built. If the first triangle has no
  // area its record stays 0, and the frame is simply computed again on each call.
  if (std::fabs(records[0]) > 1e-6f || std::fabs(records[1]) > 1e-6f || std::fabs(records[2]) > 1e-6f) return;
  const float* v = mesh->Frame(frame);
  for (int t = 0; t < mesh->TriangleCount; ++t) {
    const WORD* tri = &mesh->Triangles[static_cast<size_t>(t) * 3];
    KSTriangleNormal(records + t * 4, v + tri[0] * mesh->Stride, v + tri[1] * mesh->Stride, v + tri[2] * mesh->Stride);
  }
}

int KsMeshHandle::GetFaceNormal(int triangle, float* out, int withFourth) const {
  const KsMeshData* mesh = Mesh();
  // Gives 0 until BuildFaceNormals has run. It must also have run for the current frame, as a
  // frame not yet built yields zeros with result 1.
  if (!mesh || !out || mesh->FacePlanes.empty() || triangle < 0 || triangle >= mesh->TriangleCount) return 0;
  const int frame = std::clamp(mesh->CurrentFrame, 0, mesh->FrameCount - 1);
  // Records run frame by frame: with 10 triangles, triangle 3 of frame 1 starts at float (10 + 3)
  // * 4 = 52.
  const float* r = mesh->FacePlanes.data() + (static_cast<size_t>(frame) * static_cast<size_t>(mesh->TriangleCount) +
                                              static_cast<size_t>(triangle)) * 4;
  std::copy(r, r + (withFourth ? 4 : 3), out);
  return 1;
}

// Billboards.

void KsBillboardHandle::GetSize(float* width, float* height) const {
  const KsGeometry* e = Element(KS_GEOMETRY_BILLBOARD);
  if (!e) return;
  if (width) *width = e->Billboard()->Size[0];
  if (height) *height = e->Billboard()->Size[1];
}

void KsBillboardHandle::SetSize(float width, float height) {
  KsGeometry* e = Element(KS_GEOMETRY_BILLBOARD);
  if (!e) return;
  // An ordered comparison: a NaN is kept as it is.
  e->Billboard()->Size[0] = width < 0 ? 0 : width;
  e->Billboard()->Size[1] = height < 0 ? 0 : height;
  Mark(kMarkBillboard, 1);
}

void KsBillboardHandle::SetRotation(float degrees) {
  // Stored in radians. GetRotation divides by the same kPi, so the degrees come back as set, apart
  // from rounding.
  if (KsGeometry* e = Element(KS_GEOMETRY_BILLBOARD)) e->Billboard()->Rotation = degrees * kPi / 180.0f;
}

float KsBillboardHandle::GetRotation() const {
  const KsGeometry* e = Element(KS_GEOMETRY_BILLBOARD);
  return e ? e->Billboard()->Rotation * 180.0f / kPi : 0.0f;
}

void KsBillboardHandle::SetOpacity(float opacity) {
  KsGeometry* e = Element(KS_GEOMETRY_BILLBOARD);
  if (!e) return;
  if (KsMaterial* material = KSGetMaterial(e->Material)) material->SetOpacity(opacity);
  // The opacity goes to the material and to the alpha of the element's vertices. The conversion
  // truncates, so 0.5 becomes 127, and nothing here clamps it: the expected range is 0 to 1.
  KSSetElementVertexAlpha(Object()->GetDeviceBufferID(), e, static_cast<int>(opacity * 255.0f));
}

void KsBillboardHandle::SetColor(float r, float g, float b) {
  KsGeometry* e = Element(KS_GEOMETRY_BILLBOARD);
  if (!e) return;
  const float color[3] = {r, g, b};
  std::copy(color, color + 3, e->Billboard()->Color);
  // With the other three colours black, the emissive one alone carries the billboard's colour. The
  // material itself is changed, so other elements that use the same ID change with it.
  if (KsMaterial* material = KSGetMaterial(e->Material)) {
    static constexpr float kBlack[3] = {0, 0, 0};
    material->SetAmbient(kBlack);
    material->SetDiffuse(kBlack);
    material->SetSpecular(kBlack);
    material->SetEmissive(color);
  }
}

void KsBillboardHandle::GetColor(float* r, float* g, float* b) const {
  const KsGeometry* e = Element(KS_GEOMETRY_BILLBOARD);
  if (!e) return;
  if (r) *r = e->Billboard()->Color[0];
  if (g) *g = e->Billboard()->Color[1];
  if (b) *b = e->Billboard()->Color[2];
}

void KsBillboardHandle::GetPosition(float* x, float* y, float* z) const {
  const KsGeometry* e = Element(KS_GEOMETRY_BILLBOARD);
  if (!e) return;
  if (x) *x = e->Billboard()->Position[0];
  if (y) *y = e->Billboard()->Position[1];
  if (z) *z = e->Billboard()->Position[2];
}

void KsBillboardHandle::SetPosition(float x, float y, float z) {
  KsGeometry* e = Element(KS_GEOMETRY_BILLBOARD);
  if (!e) return;
  const float p[3] = {x, y, z};
  std::copy(p, p + 3, e->Billboard()->Position);
  // The position is stored for every type, but only a type with 1 in its top byte, such as
  // 0x01000000, is marked for an update.
  if ((e->Billboard()->Type >> 24) == 1) Mark(kMarkBillboard, 1);
}

int KsBillboardHandle::NextTextureFrame(int ticks, int mode) {
  const KsGeometry* e = Element(KS_GEOMETRY_BILLBOARD);
  KsMaterial* material = e ? KSGetMaterial(e->Material) : nullptr;
  return material ? material->NextFrame(ticks, mode) : 0;
}

// Lines.

int KsLinesHandle::GetFloatsPerVertex() const { return Element(KS_GEOMETRY_LINES) ? 3 : 0; }

int KsLinesHandle::GetVertexCount() const {
  const KsGeometry* e = Element(KS_GEOMETRY_LINES);
  return e ? e->Lines()->PointCount() : 0;
}

int KsLinesHandle::GetLineType() const {
  const KsGeometry* e = Element(KS_GEOMETRY_LINES);
  return e ? e->Lines()->Mode : 0;
}

// Points are packed as three floats each, and the inclusive range is clamped to 0 to 2. For vertex
// 4 with first 1 and last 2, values[0] and values[1] go to floats 13 and 14.
void KsLinesHandle::SetVertex(int vertex, const float* values, int first, int last) {
  KsGeometry* e = Element(KS_GEOMETRY_LINES);
  if (!e || !values || vertex < 0 || vertex >= e->Lines()->PointCount()) return;
  first = std::max(first, 0);
  last = std::min(last, 2);
  if (last < first) return;
  std::copy(values, values + (last - first + 1), e->Lines()->Points.data() + vertex * 3 + first);
  Mark(kMarkPositions, 1);
}

// out receives three floats and is left untouched when the vertex is out of range.
void KsLinesHandle::GetVertex(int vertex, float* out) const {
  const KsGeometry* e = Element(KS_GEOMETRY_LINES);
  if (!e || !out || vertex < 0 || vertex >= e->Lines()->PointCount()) return;
  std::copy(e->Lines()->Points.data() + vertex * 3, e->Lines()->Points.data() + vertex * 3 + 3, out);
}
