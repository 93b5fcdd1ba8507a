/*
 * Draws a fading ribbon from a fixed pool of mesh elements. BuildTrailGeometry must run first,
 * since it creates the pool with every element hidden. After that each Play ages the segments,
 * records both reference positions into a four-entry history and, inside the motion range, takes a
 * free segment for the newest stretch. A segment's fAge ties these steps together: Lay's caller
 * sets it to the segment count, Age counts it down, and a negative value marks the segment as
 * free.
 */
#include "engine/effects/ks_fx_sword.h"

#include <algorithm>
#include <cstring>

#include "engine/core/ks_geometry_handle.h"
#include "engine/core/ks_material_handle.h"
#include "engine/effects/ks_fx.h"
#include "engine/effects/ks_fx_handles.h"

namespace {

constexpr int kMaxColumns = 10;
constexpr int kIndexLimit = 65536;  // 16-bit indices
// Floats per vertex: position, colour or normal, one pair of texture coordinates.
constexpr int kTrailStride = 8;
constexpr DWORD kTrailNormalLayout = 0x200, kTrailColorLayout = 0x300;

}  // namespace

// The weights add up to 1 and the curve passes through p1 and p2, so segments that share an entry
// meet there without a gap. At t = 0.5 they are -0.0625, 0.5625, 0.5625 and -0.0625.
void KSCatmullRom(const float* p0, const float* p1, const float* p2, const float* p3, float t, float* out) {
  const float t2 = t * t, t3 = t2 * t;
  const float b0 = -0.5f * t3 + t2 - 0.5f * t;
  const float b1 = 1.5f * t3 - 2.5f * t2 + 1.0f;
  const float b2 = -1.5f * t3 + 2.0f * t2 + 0.5f * t;
  const float b3 = 0.5f * t3 - 0.5f * t2;
  for (int i = 0; i < 6; ++i) out[i] = b0 * p0[i] + b1 * p1[i] + b2 * p2[i] + b3 * p3[i];
}

KsFXSword::KsFXSword() : KsFXObject(KS_FX_SWORD) {}

void KsFXSword::SetColumns(int n) {
  // Clone hands on the requested count, so the copy applies the cap for itself.
  m_nRequestedColumns = n;
  m_nColumns = std::min(n, kMaxColumns);
}

void KsFXSword::GetColor(float* out) const { std::copy(m_fColor, m_fColor + 3, out); }

void KsFXSword::BuildTrailGeometry() {
  // Earlier elements stay in the object: hide them.
  HideAll();
  // The table is emptied before the size test: if the grid is too large, Play finds no segments
  // and skips recording and laying.
  m_Segments.clear();
  const int S = Segments(), C = Columns(), R = Rows();
  const int W = C + 1;
  if (static_cast<long long>(W) * (R + 1) >= kIndexLimit) return;
  m_Segments.resize(static_cast<size_t>(S));

  const KsObjectHandle object = FXObjectHandle(m_ObjectID);
  object.SetRenderOption(3, 1);
  object.UseMaterialOpacity(1);

  const int vertexCount = W * (R + 1);
  std::vector<float> vertices(static_cast<size_t>(vertexCount) * kTrailStride);
  for (int r = 0; r <= R; ++r)
    for (int c = 0; c <= C; ++c) {
      float* v = &vertices[static_cast<size_t>(r * W + c) * kTrailStride];
      // These positions are placeholders. Lay has Shape overwrite every vertex when the element is
      // put to use.
      v[0] = static_cast<float>(c - 10), v[1] = static_cast<float>(9 - 6 * r), v[2] = 0;
      // Floats 3 to 5 hold the colour, which Age darkens per vertex, or in alpha mode a normal,
      // because there Age fades the material's opacity instead.
      if (m_nBlendMode != KS_FX_BLEND_ALPHA)
        std::copy(m_fColor, m_fColor + 3, v + 3);
      else
        v[3] = 0, v[4] = 0, v[5] = 1;
      // One segment covers 1/S of the texture's width: with C = 4 and S = 6, column 4 gets 4/24 =
      // 1/6. The other coordinate runs from 1 at row 0 to 0 at row R.
      v[6] = static_cast<float>(c) / static_cast<float>(C * S);
      v[7] = static_cast<float>(R - r) / static_cast<float>(R);
    }
  std::vector<WORD> indices;
  indices.reserve(static_cast<size_t>(12 * R * C));
  const auto add = [&indices](int a, int b, int c) {
    indices.push_back(static_cast<WORD>(a)), indices.push_back(static_cast<WORD>(b));
    indices.push_back(static_cast<WORD>(c));
  };
  for (int r = 0; r < R; ++r) {
    for (int c = 0; c < C; ++c) {
      const int i = r * W + c;
      add(i, i + W, i + 1);
      add(i + 1, i + W, i + W + 1);
    }
    // The same triangles again with reversed winding, for the back. That makes four per cell,
    // hence 12 indices per cell above and 4 * R * C faces in AddMesh.
    for (int c = 0; c < C; ++c) {
      const int i = r * W + c;
      add(i + 1, i + W, i);
      add(i + W + 1, i + W, i + 1);
    }
  }

  KsWorldHandle world;
  world.SetID(FXSceneHandle(object.GetScene()).GetWorld());
  const DWORD layout = m_nBlendMode != KS_FX_BLEND_ALPHA ? kTrailColorLayout : kTrailNormalLayout;
  const int texCoordSize[1] = {2};
  for (Segment& segment : m_Segments) {
    // Each segment needs its own material, since in alpha mode Age sets the opacity through it and
    // a shared one would fade all segments alike.
    const int material = world.CreateMaterial(nullptr, nullptr, nullptr, 20.0f, m_fColor, 1.0f, 0);
    if (m_szTexture[0]) {
      KsMaterialHandle handle;
      handle.SetID(material);
      handle.LoadTexture(0, 0, m_szTexture, -1, 0, 0, 0, 0);
    }
    segment.fAge = -1.0f;
    segment.nElement = object.AddMesh(layout, material, 1, vertexCount, 1, texCoordSize, vertices.data(), 4 * R * C,
                                      indices.data(), 1, 0);
    KsGeometryHandle(m_ObjectID, segment.nElement).Show(0);
  }
}

void KsFXSword::HideAll() {
  for (Segment& segment : m_Segments) {
    segment.fAge = -1.0f;
    KsGeometryHandle(m_ObjectID, segment.nElement).Show(0);
  }
}

void KsFXSword::RecordReferences(float* entry) const {
  FXObjectHandle(m_Reference[0]).GetWorldPosition(&entry[0], &entry[1], &entry[2]);
  FXObjectHandle(m_Reference[1]).GetWorldPosition(&entry[3], &entry[4], &entry[5]);
}

void KsFXSword::Reset() {
  if (m_Reference[0] && m_Reference[1]) {
    // Entry 0 is taken here and the fill count set to 0, so the next Record writes entry 1.
    RecordReferences(m_fHistory[0]);
    m_nHistoryFill = 0;
  }
  for (Segment& segment : m_Segments) segment.fAge = -1.0f;
  KsFXObject::Reset(1);
}

void KsFXSword::Age(Segment& segment, float step) const {
  segment.fAge -= step;
  // Free segments come through here too: -1 only sinks further, is set back to -1, and the element
  // is hidden again.
  if (segment.fAge <= 0.0f) {
    segment.fAge = -1.0f;
    KsGeometryHandle(m_ObjectID, segment.nElement).Show(0);
    return;
  }
  const float S = static_cast<float>(Segments());
  const int C = Columns(), R = Rows();
  if (m_nBlendMode == KS_FX_BLEND_ALPHA) {
    KsMaterialHandle material;
    material.SetID(KsGeometryHandle(m_ObjectID, segment.nElement).GetMaterial());
    material.SetOpacity(segment.fAge / S);
    return;
  }
  KsMeshHandle mesh(m_ObjectID, segment.nElement);
  // Brightness rises from a at column 0 to b at column C. With S = 6 and an age of 5 it runs from
  // 4/6 to 5/6, and a neighbour one step older ends at 4/6, so the fade has no visible seam.
  const float a = (segment.fAge - 1.0f) / S, b = segment.fAge / S;
  float vertex[kTrailStride];
  for (int c = 0; c <= C; ++c) {
    const float k = a + static_cast<float>(c) * (b - a) / static_cast<float>(C);
    for (int r = 0; r <= R; ++r) {
      const int v = r * (C + 1) + c;
      mesh.SetVertexColor(v, k * m_fColor[0], k * m_fColor[1], k * m_fColor[2], -1);
      // The current u is read back from the mesh because it moves on by 1/S from where it stands,
      // while the other coordinate is worked out afresh.
      mesh.GetVertex(v, vertex, 1);
      const float uv[2] = {vertex[6] + 1.0f / S, static_cast<float>(R - r) / static_cast<float>(R)};
      mesh.SetTexCoord(v, uv, 0, -1);
    }
  }
}

void KsFXSword::Record() {
  if (m_nHistoryFill < 3) {
    ++m_nHistoryFill;
    RecordReferences(m_fHistory[m_nHistoryFill]);
    // Entries not reached yet repeat the newest position, so the spline never reads points from
    // before the reset.
    for (int e = m_nHistoryFill + 1; e < 4; ++e) std::memcpy(m_fHistory[e], m_fHistory[m_nHistoryFill], sizeof m_fHistory[e]);
    return;
  }
  // Once full, the history drops its oldest entry and the newest is always entry 3.
  std::memmove(m_fHistory[0], m_fHistory[1], 3 * sizeof m_fHistory[0]);
  RecordReferences(m_fHistory[3]);
}

void KsFXSword::Shape(const Segment& segment, const float* const* entries) const {
  const int C = Columns(), R = Rows();
  KsMeshHandle mesh(m_ObjectID, segment.nElement);
  for (int c = 0; c <= C; ++c) {
    float pq[6];
    KSCatmullRom(entries[0], entries[1], entries[2], entries[3], static_cast<float>(c) / static_cast<float>(C), pq);
    for (int r = 0; r <= R; ++r) {
      const float v = static_cast<float>(R - r) / static_cast<float>(R);
      float position[3];
      // pq holds the first reference's point in 0 to 2 and the second's in 3 to 5. Row 0 lies on
      // the first, row R on the second; with R = 3, row 1 is two thirds of the way towards the
      // first.
      for (int k = 0; k < 3; ++k) position[k] = pq[3 + k] + (pq[k] - pq[3 + k]) * v;
      mesh.SetVertexFloats(r * (C + 1) + c, position, 0, 2, -1);
    }
  }
}

void KsFXSword::Lay(const Segment& segment) const {
  const int S = Segments(), C = Columns(), R = Rows();
  const float fs = static_cast<float>(S), fc = static_cast<float>(C);
  KsGeometryHandle(m_ObjectID, segment.nElement).Show(1);
  // The position after the newest is not known yet, so the newest stands in for it. The segment
  // then spans entries 2 and 3.
  const float* end[4] = {m_fHistory[1], m_fHistory[2], m_fHistory[3], m_fHistory[3]};
  Shape(segment, end);
  KsMeshHandle mesh(m_ObjectID, segment.nElement);
  const float a = (fs - 1.0f) / fs;
  for (int c = 0; c <= C; ++c) {
    float u = 1.0f / fc - static_cast<float>(c) / (fc * fs);
    // Keeps u from going negative when there are more columns than segments. With C = 10 and S = 6
    // the plain formula would end at 1/10 - 1/6; shifted, u runs from about 0.233 to 0.067.
    if (C > S) u -= 2.0f * (1.0f / fc - 1.0f / fs);
    const float k = a + static_cast<float>(c) * (1.0f - a) / fc;
    for (int r = 0; r <= R; ++r) {
      const int v = r * (C + 1) + c;
      mesh.SetVertexColor(v, k * m_fColor[0], k * m_fColor[1], k * m_fColor[2], -1);
      const float uv[2] = {u, static_cast<float>(R - r) / static_cast<float>(R)};
      mesh.SetTexCoord(v, uv, 0, -1);
    }
  }
}

int KsFXSword::Play(float step, float effectFrame) {
  if (!Update(step, 1)) return 0;
  if (!m_Segments.empty() && m_Reference[0] && m_Reference[1]) {
    // Ageing comes before laying, so a new segment is not shortened in its own step and one that
    // has just run out can be reused at once. With S = 6 and steps of 1, a segment laid in step 1
    // is free again in step 7.
    for (Segment& segment : m_Segments) Age(segment, step);
    // Recording goes on outside the motion range as well, so the history is current when the range
    // begins.
    Record();
    if (static_cast<float>(m_nMotionRange[0]) <= effectFrame && effectFrame <= static_cast<float>(m_nMotionRange[1])) {
      const auto free = std::find_if(m_Segments.begin(), m_Segments.end(),
                                     [](const Segment& s) { return s.fAge < 0.0f; });
      if (free != m_Segments.end()) {
        // With a full history, the stretch laid last step has moved to entries 1 and 2, and the
        // point after it is now known, so the previous segment is reshaped with its true end
        // tangent. The first table entry has no predecessor.
        if (free != m_Segments.begin()) {
          const float* full[4] = {m_fHistory[0], m_fHistory[1], m_fHistory[2], m_fHistory[3]};
          Shape(*(free - 1), full);
        }
        Lay(*free);
        free->fAge = static_cast<float>(Segments());
      }
    }
  }
  if (!CountLifeDown(step)) {
    HideAll();
    return 0;
  }
  return 1;
}

KsFXObject* KsFXSword::Clone(int addToList) {
  if (!m_pOwner) return nullptr;
  auto* copy = static_cast<KsFXSword*>(m_pOwner->NewObject(-1, KS_FX_SWORD, 0, addToList));
  if (!copy) return nullptr;

  KSFXDeleteEngineObject(copy->GetObjectID());
  // These entries name elements of the engine object just deleted. Left in place,
  // BuildTrailGeometry would try to hide them in the new one.
  copy->m_Segments.clear();
  copy->SetObjectID(FXSceneHandle(m_pOwner->GetScene()).CreateObject(copy->GetHostObject()));

  copy->SetName(m_szName);
  copy->SetReference1(m_Reference[0]);
  copy->SetReference2(m_Reference[1]);
  copy->SetReference1Name(m_szReference[0]);
  copy->SetReference2Name(m_szReference[1]);
  copy->SetSegmentCount(m_nSegments);
  copy->SetColumns(m_nRequestedColumns);
  copy->SetColor(m_fColor[0], m_fColor[1], m_fColor[2]);
  // The blend mode is applied to the engine object itself, so this must come after SetObjectID.
  copy->SetBlendMode(KSFXApplyBlendMode(copy->GetObjectID(), m_nBlendMode, 1));
  copy->SetTexture(m_szTexture);
  copy->SetMotionRange(m_nMotionRange[0], m_nMotionRange[1]);
  copy->SetRows(m_nRows);
  copy->SetVisible(m_bVisible);
  copy->SetInitVisible(m_bInitVisible);
  copy->SetParentLink(m_szParentLink);
  // Comes last because the build reads the counts, colour, texture and blend mode stored above.
  copy->BuildTrailGeometry();
  return copy;
}
