// Curve and surface tessellation into buffer entries.
#include "engine/render/ks_curve_buffers.h"

#include <cstring>
#include <vector>

#include "engine/core/ks_geometry.h"
#include "engine/core/ks_matrix.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/render/ks_buffer_group.h"

namespace {

// Sizes the basis arrays below: a degree p has p + 1 basis values, so degree 8 fills all nine
// places. UsableKnots turns away higher degrees before those arrays are written.
constexpr int kMaxDegree = 8;

// A knot vector fit for evaluation: the degree within the basis's reach, enough control points
// and exactly count + degree + 1 knots, so no evaluation reads outside the arrays.
bool UsableKnots(int degree, int count, size_t knots) {
  // A cubic with 4 control points needs 4 + 3 + 1 = 8 knots; with 3 points it is refused, because
  // each evaluation blends degree + 1 of them.
  return degree >= 0 && degree <= kMaxDegree && count > degree && knots == static_cast<size_t>(count + degree + 1);
}

// Passes sizes in bytes. indexBytes is separate from the index count because the wire surface asks
// for a larger buffer than its indices fill.
int Upload(IDirect3DDevice9* device, KSBufferEntry* entry, const std::vector<float>& vertices,
           const std::vector<WORD>& indices, UINT indexBytes) {
  return KSMakeEntryBuffers(device, entry, vertices.data(), static_cast<UINT>(vertices.size() * sizeof(float)),
                            indices.data(), static_cast<UINT>(indices.size()), indexBytes);
}

// The surface's grid: 8 floats a vertex (position, normal, u, v), row after row.
bool SurfaceGrid(const KsNurbsSurfaceData& s, std::vector<float>& out) {
  // The limit counts vertices, one more than the segments each way: 255 by 255 segments make 256 *
  // 256 = 65536 and pass, 256 by 255 make 65792 and fail.
  if (!UsableKnots(s.DegreeU, s.CountU, s.KnotsU.size()) || !UsableKnots(s.DegreeV, s.CountV, s.KnotsV.size()) ||
      s.SegmentsU < 1 || s.SegmentsV < 1 ||
      static_cast<long long>(s.SegmentsU + 1) * (s.SegmentsV + 1) > KS_MAX_ENTRY_VERTICES)
    return false;
  const int su = s.SegmentsU, sv = s.SegmentsV, r = su + 1;
  // The zeros matter: positions are summed into this array.
  out.assign(static_cast<size_t>(r) * static_cast<size_t>(sv + 1) * 8, 0.0f);
  const float* ku = s.KnotsU.data();
  const float* kv = s.KnotsV.data();
  const float du = (s.KnotsU.back() - ku[0]) / static_cast<float>(su);
  const float dv = (s.KnotsV.back() - kv[0]) / static_cast<float>(sv);
  // tv runs from 1 down to 0 while v rises, so the first row gets the texture coordinate 1; with 4
  // segments the rows get 1, 0.75, 0.5, 0.25 and 0.
  float v = kv[0], tv = 1.0f;
  int vSpan = -1;
  for (int j = 0; j <= sv; ++j, v += dv, tv -= 1.0f / static_cast<float>(sv)) {
    vSpan = KSFindKnotSpan(vSpan, s.CountV, s.DegreeV, v, kv);
    float nv[kMaxDegree + 1];
    // v is constant along a row, so its basis is worked out once here and reused for every vertex
    // of the row.
    KSBSplineBasis(vSpan, v, s.DegreeV, kv, nv);
    float u = ku[0], tu = 0.0f;
    // u starts again at the first knot in every row, so the span found at the end of the previous
    // row is dropped.
    int uSpan = -1;
    for (int i = 0; i <= su; ++i, u += du, tu += 1.0f / static_cast<float>(su)) {
      uSpan = KSFindKnotSpan(uSpan, s.CountU, s.DegreeU, u, ku);
      float nu[kMaxDegree + 1];
      KSBSplineBasis(uSpan, u, s.DegreeU, ku, nu);
      float* p = &out[(static_cast<size_t>(j) * static_cast<size_t>(r) + static_cast<size_t>(i)) * 8];
      for (int k = 0; k <= s.DegreeV; ++k) {
        // Only DegreeV + 1 rows of control points affect this vertex, ending at the one numbered
        // vSpan: span 4 with degree 3 uses rows 1 to 4. The columns follow the same rule.
        const int row = vSpan - s.DegreeV + k;
        for (int l = 0; l <= s.DegreeU; ++l) {
          const float* c = &s.ControlPoints[(static_cast<size_t>(row) * static_cast<size_t>(s.CountU) +
                                             static_cast<size_t>(uSpan - s.DegreeU + l)) * 3];
          // The two basis values multiply and nothing is divided afterwards: unlike the curve, the
          // surface takes no weights into account.
          for (int a = 0; a < 3; ++a) p[a] += nv[k] * nu[l] * c[a];
        }
      }
      p[6] = tu;
      p[7] = tv;
    }
  }
  // Normals from the neighbours, the vertex itself standing in at the borders.
  auto at = [&](int i, int j) { return &out[(static_cast<size_t>(j) * static_cast<size_t>(r) + static_cast<size_t>(i)) * 8]; };
  // A second pass, because a normal needs the positions of the next row and column. Inside the
  // grid the differences span two segments, at a border one. Swapping along and across would turn
  // the normals to the other side.
  for (int j = 0; j <= sv; ++j)
    for (int i = 0; i <= su; ++i) {
      const float* ip = at(i > 0 ? i - 1 : i, j);
      const float* in = at(i < su ? i + 1 : i, j);
      const float* jp = at(i, j > 0 ? j - 1 : j);
      const float* jn = at(i, j < sv ? j + 1 : j);
      const float along[3] = {in[0] - ip[0], in[1] - ip[1], in[2] - ip[2]};
      const float across[3] = {jn[0] - jp[0], jn[1] - jp[1], jn[2] - jp[2]};
      KSVec3CrossNormalize(at(i, j) + 3, along, across);
    }
  return true;
}

}  // namespace

int KSBuildCurveBuffers(IDirect3DDevice9* device, const KsGeometry* element, KSBufferEntry* entry) {
  const KsNurbsCurveData* c = element->Curve();
  // All checks come before the first write to the entry, so a refused curve leaves it as it was.
  if (!c || !UsableKnots(c->Degree, c->ControlPointCount, c->Knots.size()) || c->Segments < 1 ||
      c->Segments + 1 > KS_MAX_ENTRY_VERTICES || c->Weights.size() != static_cast<size_t>(c->ControlPointCount))
    return 0;
  const int s = c->Segments;
  entry->FVF = D3DFVF_XYZ;
  entry->Stride = 12;
  entry->PrimitiveType = D3DPT_LINESTRIP;
  entry->VertexCount = s + 1;
  entry->PrimitiveCount = s;
  std::vector<float> vertices(static_cast<size_t>(s + 1) * 3);
  std::vector<WORD> indices(static_cast<size_t>(s + 1));
  const float step = (c->Knots.back() - c->Knots.front()) / static_cast<float>(s);
  float u = c->Knots.front();
  int span = -1;
  for (int i = 0; i <= s; ++i, u += step) {
    span = KSFindKnotSpan(span, c->ControlPointCount, c->Degree, u, c->Knots.data());
    float n[kMaxDegree + 1];
    KSBSplineBasis(span, u, c->Degree, c->Knots.data(), n);
    // For degree 1, basis values 0.5 and 0.5, points at x = 0 and 4 with weights 1 and 3, sum is
    // 0.5 * 0 + 0.5 * 12 = 6 and weight is 2, which gives x = 3: the heavier point pulls the curve
    // from the middle, 2, towards itself.
    float sum[3] = {0, 0, 0}, weight = 0;
    for (int k = 0; k <= c->Degree; ++k) {
      const size_t point = static_cast<size_t>(span - c->Degree + k);
      // The weighted points over the weighted basis: a rational curve, which the record's
      // weighted copy of the control points is kept for.
      for (int a = 0; a < 3; ++a) sum[a] += n[k] * c->WeightedPoints[point * 3 + static_cast<size_t>(a)];
      weight += n[k] * c->Weights[point];
    }
    // A total weight of zero puts the vertex at the origin instead of dividing by zero.
    for (int a = 0; a < 3; ++a) vertices[static_cast<size_t>(i) * 3 + static_cast<size_t>(a)] = weight != 0.0f ? sum[a] / weight : 0.0f;
    indices[static_cast<size_t>(i)] = static_cast<WORD>(i);
  }
  return Upload(device, entry, vertices, indices, static_cast<UINT>(indices.size() * 2));
}

int KSBuildSurfaceBuffers(IDirect3DDevice9* device, const KsGeometry* element, KSBufferEntry* entry) {
  const KsNurbsSurfaceData* s = element->Surface();
  std::vector<float> vertices;
  if (!s || !SurfaceGrid(*s, vertices)) return 0;
  const int su = s->SegmentsU, sv = s->SegmentsV, r = su + 1;
  const bool twoSided = s->FourthValue != 0;
  // Must describe the eight floats SurfaceGrid writes: 12 bytes of position, 12 of normal and 8 of
  // texture coordinates make the stride of 32.
  entry->FVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
  entry->Stride = 32;
  entry->PrimitiveType = D3DPT_TRIANGLELIST;
  entry->VertexCount = r * (sv + 1);
  entry->PrimitiveCount = su * sv * 2 * (twoSided ? 2 : 1);
  std::vector<WORD> indices;
  indices.reserve(static_cast<size_t>(entry->PrimitiveCount) * 3);
  // The second pass adds the same triangles with reversed winding, so they survive culling from
  // the other side. They share the vertices, and so the normals, of the first pass.
  for (int pass = 0; pass < (twoSided ? 2 : 1); ++pass)
    for (int j = 0; j < sv; ++j)
      for (int i = 0; i < su; ++i) {
        const int a = j * r + i;
        // Both triangles share the diagonal from a to a + 1 + r. With 2 segments in u, r is 3 and
        // the first cell gives 0, 4, 1 and 0, 3, 4.
        const int front[6] = {a, a + 1 + r, a + 1, a, a + r, a + 1 + r};
        const int back[6] = {a, a + 1, a + 1 + r, a, a + 1 + r, a + r};
        for (int k : pass == 0 ? front : back) indices.push_back(static_cast<WORD>(k));
      }
  return Upload(device, entry, vertices, indices, static_cast<UINT>(indices.size() * 2));
}

int KSBuildSurfaceWireBuffers(IDirect3DDevice9* device, const KsGeometry* element, KSBufferEntry* entry) {
  const KsNurbsSurfaceData* s = element->Surface();
  std::vector<float> vertices;
  if (!s || !SurfaceGrid(*s, vertices)) return 0;
  const int su = s->SegmentsU, sv = s->SegmentsV, r = su + 1;
  entry->FVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
  entry->Stride = 32;
  entry->PrimitiveType = D3DPT_LINESTRIP;
  entry->VertexCount = r * (sv + 1);
  // One less than the number of indices: each of the sv rows adds 3 * su + 1 of them and the last
  // line su + 1. For su = 2 and sv = 1 that is 10 indices and 9 lines.
  entry->PrimitiveCount = (3 * su + 1) * sv + su;
  std::vector<WORD> indices;
  for (int j = 0; j < sv; ++j) {
    // Runs along the row, then zigzags back through the cells below, drawing their uprights and
    // diagonals. For su = 2 the first row gives 0 1 2, then 5 1 4 0; the next row starts at 3,
    // which draws the left edge without a break in the strip.
    for (int i = 0; i <= su; ++i) indices.push_back(static_cast<WORD>(j * r + i));
    for (int i = su; i >= 1; --i) indices.insert(indices.end(), {static_cast<WORD>(j * r + i + r), static_cast<WORD>(j * r + i - 1)});
  }
  for (int i = 0; i <= su; ++i) indices.push_back(static_cast<WORD>(sv * r + i));
  // The index buffer keeps room for twice the indices, as the strip's length was reckoned.
  return Upload(device, entry, vertices, indices, static_cast<UINT>(entry->PrimitiveCount * 4));
}
