// Vertex-buffer groups: the group table, entry creation by element kind, the mesh, edge,
// billboard and line builders, tangents, vertex alpha and the in-place refreshes.
#include "engine/render/ks_buffer_group.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/ks_base_link.h"
#include "engine/core/ks_id.h"
#include "engine/core/ks_material.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_matrix.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/objects/ks_character.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_object.h"
#include "engine/render/ks_curve_buffers.h"
#include "engine/render/ks_device_record.h"
#include "engine/render/ks_texture_formats.h"

namespace {

// Nulling the pointer lets the same entry go through here twice, and lets a half-built entry with
// a missing index buffer be released like a whole one.
template <class T>
void SafeRelease(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

// Builds the Direct3D colour DWORD 0xAARRGGBB. Fractions are cut off, not rounded: alpha 255 with
// (1.0, 0.5, 0.0) gives 0xFFFF7F00, as 127.5 becomes 127. The colour parts have to lie in 0..1,
// because the mask keeps just the low eight bits.
DWORD PackColor(int alpha, const float* rgb) {
  auto byte = [](float v) { return static_cast<DWORD>(static_cast<int>(v * 255.0f)) & 0xFF; };
  return static_cast<DWORD>(alpha & 0xFF) << 24 | byte(rgb[0]) << 16 | byte(rgb[1]) << 8 | byte(rgb[2]);
}

// Opacities past 0..1 (a fade overshooting its end) saturate instead of wrapping around.
int AlphaByte(float opacity) { return std::clamp(static_cast<int>(opacity * 255.0f), 0, 255); }

// Where a mesh layout's parts lie in the source and the buffer (floats).
struct MeshLayout {
  // Covers the position, normal and diffuse bits; the texture sets are added by KSMakeTexCoordFVF.
  DWORD fvf;
  // A packed colour counts as one float here, since a DWORD takes the same four bytes.
  int baseFloats;   // buffer floats before the texture sets
  int sourceTex;    // first texture float in the source
  int colorSource;  // first colour float in the source; -1 without a float colour
  int positionFloats;
};

// Source and buffer differ where three colour floats shrink to one DWORD. KS_LAYOUT_COLOR has 3
// position and 3 colour floats in the source, so its texture floats start at 6 there but at 4 in
// the buffer; KS_LAYOUT_SCREEN goes from 7 to 5 in the same way. KS_LAYOUT_FOUR and KS_LAYOUT_FIVE
// carry a colour that is already packed, so their offsets agree and colorSource stays -1.
MeshLayout LayoutOf(DWORD layout) {
  switch (layout) {
    case KS_LAYOUT_NORMAL: return {D3DFVF_XYZ | D3DFVF_NORMAL, 6, 6, -1, 3};
    case KS_LAYOUT_COLOR: return {D3DFVF_XYZ | D3DFVF_DIFFUSE, 4, 6, 3, 3};
    case KS_LAYOUT_SCREEN: return {D3DFVF_XYZRHW | D3DFVF_DIFFUSE, 5, 7, 4, 4};
    case KS_LAYOUT_FOUR: return {D3DFVF_XYZ | D3DFVF_DIFFUSE, 4, 4, -1, 3};
    case KS_LAYOUT_FIVE: return {D3DFVF_XYZRHW | D3DFVF_DIFFUSE, 5, 5, -1, 4};
    default: return {D3DFVF_XYZ, 3, 3, -1, 3};
  }
}

// Locks a whole buffer, runs fill on its bytes, unlocks; false when the lock failed.
template <class Buffer, class Writer>
bool Fill(Buffer* buffer, UINT length, Writer fill) {
  void* bytes = nullptr;
  // Lock flags of 0 keep the old contents of the buffer. The refreshes and WriteAlpha depend on
  // that, as they write a few bytes of each vertex and leave the others as they were.
  if (!buffer || FAILED(buffer->Lock(0, length, &bytes, 0)) || !bytes) return false;
  fill(static_cast<unsigned char*>(bytes));
  buffer->Unlock();
  return true;
}

// The common frame of every builder: memory guard, vertex buffer, index buffer, each filled.
template <class FillVertices, class FillIndices>
int MakeBuffers(IDirect3DDevice9* device, KSBufferEntry* entry, UINT vertexBytes, UINT indexBytes,
                FillVertices fillVertices, FillIndices fillIndices) {
  // Both sizes are asked for together, before either buffer exists. On a later failure the buffers
  // made so far stay in the entry, and the caller has to release them, as KSCreateBufferEntry
  // does.
  if (!KSCheckTextureMemory(device, vertexBytes + indexBytes)) return 0;
  // The entry's FVF must be set before this call. Default-pool buffers do not survive a device
  // reset, which is why KSLoseObjectBuffers exists.
  if (FAILED(device->CreateVertexBuffer(vertexBytes, 0, entry->FVF, D3DPOOL_DEFAULT, &entry->pVertexBuffer, nullptr)) ||
      !Fill(entry->pVertexBuffer, vertexBytes, fillVertices))
    return 0;
  if (FAILED(device->CreateIndexBuffer(indexBytes, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &entry->pIndexBuffer, nullptr)) ||
      !Fill(entry->pIndexBuffer, indexBytes, fillIndices))
    return 0;
  return 1;
}

// Floats that the texture sets take in one vertex: sets of 2 and 3 components give 5.
int TexFloats(const KsMeshData& mesh) {
  int n = 0;
  for (int s = 0; s < mesh.TexSetCount; ++s) n += mesh.SetComponents[static_cast<size_t>(s)];
  return n;
}

// Copies the texture sets of every vertex from the source into the buffer, flipping V of the
// sets whose flag asks for it.
void WriteTexCoords(const KsMeshData& mesh, unsigned char* bytes, int stride, int sourceFirst, int bufferFirst) {
  const int texFloats = TexFloats(mesh);
  // Floats left in a source vertex after its base part. With a stride of 8 and texture data from
  // float 6 there is room for 2, so of two 2-component sets just the first is copied and the
  // second keeps what the buffer held, which is zero in a fresh build.
  const int sourceRoom = mesh.Stride - sourceFirst;
  const int n = std::min(texFloats, sourceRoom);
  if (n <= 0) return;
  for (int v = 0; v < mesh.VertexCount; ++v) {
    auto* out = reinterpret_cast<float*>(bytes + static_cast<size_t>(v) * static_cast<size_t>(stride)) + bufferFirst;
    const float* in = mesh.DrawnVertices + static_cast<size_t>(v) * static_cast<size_t>(mesh.Stride) + sourceFirst;
    std::memcpy(out, in, static_cast<size_t>(n) * sizeof(float));
    int offset = 0;
    for (int s = 0; s < mesh.TexSetCount; ++s) {
      const int size = mesh.SetComponents[static_cast<size_t>(s)];
      // V is the second component, so one-component sets have none, and the offset test passes
      // over a set that was cut off before its V. The value was just copied from the source, so
      // refreshing again does not flip it twice.
      if (size >= 2 && offset + 1 < n && mesh.SetFlags[static_cast<size_t>(s)]) out[offset + 1] = 1.0f - out[offset + 1];
      offset += size;
    }
  }
}

// Positions (and float colours packed) of every vertex, as the layout wants them.
void WriteBase(const KsMeshData& mesh, const MeshLayout& layout, unsigned char* bytes, int stride, int alpha) {
  for (int v = 0; v < mesh.VertexCount; ++v) {
    unsigned char* out = bytes + static_cast<size_t>(v) * static_cast<size_t>(stride);
    const float* in = mesh.DrawnVertices + static_cast<size_t>(v) * static_cast<size_t>(mesh.Stride);
    // Float colours are packed right behind the position, with the alpha taken from the opacity
    // passed in.
    if (layout.colorSource >= 0) {
      std::memcpy(out, in, static_cast<size_t>(layout.positionFloats) * sizeof(float));
      const DWORD color = PackColor(alpha, in + layout.colorSource);
      std::memcpy(out + layout.positionFloats * 4, &color, 4);
    } else {
      // Copied bit for bit, so an already packed colour comes through unchanged, including its own
      // alpha; the alpha argument plays no part here. The smaller of the two sizes keeps the read
      // inside a short source vertex.
      std::memcpy(out, in, static_cast<size_t>(std::min(layout.baseFloats, mesh.Stride)) * sizeof(float));
    }
  }
}

// Per-vertex tangents (and binormals) into floats [first, first + 3 x sets) of every vertex.
void WriteTangents(const KsMeshData& mesh, unsigned char* bytes, int stride, int first, int sets) {
  if (mesh.Stride < 8) return;  // the first texture pair lies at source floats 6 and 7
  const size_t n = static_cast<size_t>(mesh.VertexCount);
  // Six floats per vertex: the tangent sum in 0..2 and the binormal sum in 3..5, so set s starts
  // at s * 3 here as in the output. uses counts the triangle corners added to each vertex.
  std::vector<float> sum(n * 6, 0.0f);
  std::vector<int> uses(n, 0);
  const float* v = mesh.DrawnVertices;
  for (int t = 0; t < mesh.TriangleCount; ++t) {
    const WORD* tri = &mesh.Triangles[static_cast<size_t>(t) * 3];
    const float* p[3] = {v + tri[0] * mesh.Stride, v + tri[1] * mesh.Stride, v + tri[2] * mesh.Stride};
    float tangent[3];
    // Solves one axis at a time. The edges (axis, u, v) span a plane whose normal c gives the
    // slope of that axis along u as -c[1] / c[0]; normalising c leaves the ratio alone. For
    // positions (0,0,0), (2,0,0), (0,2,0) with uv (0,0), (1,0), (0,1), the x axis has edges
    // (2,1,0) and (0,0,1), a normal along (1,-2,0) and slope 2; y and z give 0, so the tangent
    // becomes (1,0,0).
    for (int a = 0; a < 3; ++a) {
      const float e1[3] = {p[1][a] - p[0][a], p[1][6] - p[0][6], p[1][7] - p[0][7]};
      const float e2[3] = {p[2][a] - p[0][a], p[2][6] - p[0][6], p[2][7] - p[0][7]};
      float c[3];
      KSVec3CrossNormalize(c, e1, e2);
      // A zero x gives a zero component rather than a division by zero.
      tangent[a] = c[0] != 0.0f ? -c[1] / c[0] : 0.0f;
    }
    KSVec3Normalize(tangent);
    float binormal[3] = {0, 0, 0};
    // The binormal is needed for the second set alone. Its sign follows the operand order and the
    // triangle's source winding, not the reversed winding written to the index buffer.
    if (sets == 2) {
      float normal[3];
      KSTriangleNormal(normal, p[0], p[1], p[2]);
      KSVec3Normalize(normal);
      KSVec3CrossNormalize(binormal, tangent, normal);
    }
    for (int k = 0; k < 3; ++k) {
      float* s = &sum[static_cast<size_t>(tri[k]) * 6];
      for (int a = 0; a < 3; ++a) s[a] += tangent[a], s[3 + a] += binormal[a];
      ++uses[tri[k]];
    }
  }
  for (size_t i = 0; i < n; ++i) {
    auto* out = reinterpret_cast<float*>(bytes + i * static_cast<size_t>(stride)) + first;
    for (int s = 0; s < sets; ++s) {
      float t[3];
      // A vertex that no triangle uses gets a zero vector instead of a division by zero.
      for (int a = 0; a < 3; ++a) t[a] = uses[i] ? sum[i * 6 + static_cast<size_t>(s) * 3 + static_cast<size_t>(a)] / static_cast<float>(uses[i]) : 0.0f;
      KSVec3Normalize(t);
      std::memcpy(out + s * 3, t, sizeof t);
    }
  }
}

// Lays each vertex out as base part, texture sets, tangent sets, then four blend floats.
// KSMakeTexCoordFVF declares the texture sets in this same order, so a change to one needs the
// same change in the other.
int BuildMeshBuffers(IDirect3DDevice9* device, const KsGeometry* element, KSBufferEntry* entry, float opacity,
                     int blend) {
  const KsMeshData& mesh = *element->Mesh();
  const MeshLayout layout = LayoutOf(mesh.Layout);
  const int texFloats = TexFloats(mesh);
  // 1 adds a tangent to each vertex, 2 a tangent and a binormal.
  const int tangents = std::clamp(mesh.TangentMode, 0, 2);
  int floats = layout.baseFloats;
  entry->FVF = layout.fvf;
  if (mesh.TexSetCount > 0 || tangents > 0 || blend) {
    entry->FVF = KSMakeTexCoordFVF(layout.fvf, mesh.TexSetCount, mesh.SetComponents.data(), tangents, blend);
    // A normal layout (6 floats) with one 2-component set, one tangent set and blending comes to 6
    // + 2 + 3 + 4 = 15 floats, a stride of 60 bytes.
    floats += texFloats + tangents * 3 + (blend ? 4 : 0);
  }
  entry->Stride = floats * 4;
  entry->PrimitiveType = D3DPT_TRIANGLELIST;
  entry->VertexCount = mesh.VertexCount;
  entry->PrimitiveCount = mesh.TriangleCount;
  const int alpha = AlphaByte(opacity);
  const UINT vertexBytes = static_cast<UINT>(mesh.VertexCount * entry->Stride);
  // Three 16-bit indices, 6 bytes, per triangle.
  const UINT indexBytes = static_cast<UINT>(mesh.TriangleCount * 6);
  return MakeBuffers(
      device, entry, vertexBytes, indexBytes,
      [&](unsigned char* bytes) {
        // Newly locked memory has no defined contents. Zeroing it first gives a value to the parts
        // the writers may skip, such as texture floats the source lacks or blend floats of a mesh
        // without weights.
        std::memset(bytes, 0, vertexBytes);
        WriteBase(mesh, layout, bytes, entry->Stride, alpha);
        WriteTexCoords(mesh, bytes, entry->Stride, layout.sourceTex, layout.baseFloats);
        if (tangents) WriteTangents(mesh, bytes, entry->Stride, layout.baseFloats + texFloats, tangents);
        if (blend && mesh.WeightCount > 0)
          for (int v = 0; v < mesh.VertexCount; ++v) {
            // Steps to the start of the next vertex and back four floats, which is the blend part
            // of vertex v: with a stride of 60, vertex 0 has it at byte 44. At most the first two
            // weights of a vertex are sent, each as a bone number and a weight; with a single
            // weight the second pair stays zero.
            auto* out = reinterpret_cast<float*>(bytes + static_cast<size_t>(v + 1) * static_cast<size_t>(entry->Stride)) - 4;
            const KsVertexWeight* w = &mesh.Weights[static_cast<size_t>(v) * static_cast<size_t>(mesh.WeightCount)];
            out[0] = static_cast<float>(w[0].Bone);
            out[1] = w[0].Weight;
            if (mesh.WeightCount > 1) {
              out[2] = static_cast<float>(w[1].Bone);
              out[3] = w[1].Weight;
            }
          }
      },
      [&](unsigned char* bytes) {
        auto* out = reinterpret_cast<WORD*>(bytes);
        // The device draws the other winding: (a, b, c) goes out as (c, b, a).
        for (int t = 0; t < mesh.TriangleCount; ++t)
          for (int k = 0; k < 3; ++k) out[t * 3 + k] = mesh.Triangles[static_cast<size_t>(t) * 3 + 2 - k];
      });
}

// Wireframe form of a mesh: same vertices, but a line list in which an edge shared by triangles
// appears once. Triangles (0,1,2) and (0,2,3) have six sides and give five lines, ten indices.
int BuildMeshEdgeBuffers(IDirect3DDevice9* device, const KsGeometry* element, KSBufferEntry* entry, float opacity) {
  const KsMeshData& mesh = *element->Mesh();
  const MeshLayout layout = LayoutOf(mesh.Layout);
  const int texFloats = TexFloats(mesh);
  entry->FVF = mesh.TexSetCount > 0 ? KSMakeTexCoordFVF(layout.fvf, mesh.TexSetCount, mesh.SetComponents.data(), 0, 0)
                                    : layout.fvf;
  // Tangents and blend weights are left out, so the stride can be smaller than that of the solid
  // form of the same mesh.
  entry->Stride = (layout.baseFloats + (mesh.TexSetCount > 0 ? texFloats : 0)) * 4;
  entry->PrimitiveType = D3DPT_LINELIST;
  std::vector<WORD> edges;
  edges.reserve(static_cast<size_t>(mesh.TriangleCount) * 6);
  for (int t = 0; t < mesh.TriangleCount; ++t)
    for (int k = 0; k < 3; ++k) {
      const WORD a = mesh.Triangles[static_cast<size_t>(t) * 3 + static_cast<size_t>(k)];
      const WORD b = mesh.Triangles[static_cast<size_t>(t) * 3 + static_cast<size_t>((k + 1) % 3)];
      bool known = false;
      // Neighbouring triangles usually run along a shared edge in opposite directions, so both
      // orders count as the same edge.
      for (size_t e = 0; e < edges.size() && !known; e += 2)
        known = (edges[e] == a && edges[e + 1] == b) || (edges[e] == b && edges[e + 1] == a);
      if (!known) edges.insert(edges.end(), {a, b});
    }
  entry->VertexCount = mesh.VertexCount;
  entry->PrimitiveCount = static_cast<int>(edges.size() / 2);
  const int alpha = AlphaByte(opacity);
  const UINT vertexBytes = static_cast<UINT>(mesh.VertexCount * entry->Stride);
  return MakeBuffers(
      device, entry, vertexBytes, static_cast<UINT>(edges.size() * 2),
      [&](unsigned char* bytes) {
        std::memset(bytes, 0, vertexBytes);
        WriteBase(mesh, layout, bytes, entry->Stride, alpha);
        WriteTexCoords(mesh, bytes, entry->Stride, layout.sourceTex, layout.baseFloats);
      },
      [&](unsigned char* bytes) { std::memcpy(bytes, edges.data(), edges.size() * 2); });
}

// Corners go lower left, lower right, upper right, upper left, the order that the texture
// coordinates and indices in BuildBillboardBuffers expect. A size of 4 by 2 around the origin
// gives (-2,-1), (2,-1), (2,1), (-2,1).
void BillboardCorners(const KsBillboardData& data, float width, float height, float* out12) {
  // A non-zero top byte of Type puts the quad around the billboard's own Position; otherwise it is
  // centred on the object's origin.
  const bool ownCentre = (data.Type >> 24) != 0;
  const float c[3] = {ownCentre ? data.Position[0] : 0, ownCentre ? data.Position[1] : 0,
                      ownCentre ? data.Position[2] : 0};
  const float hw = width / 2, hh = height / 2;
  const float corners[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
  for (int i = 0; i < 4; ++i) {
    out12[i * 3] = c[0] + corners[i][0];
    out12[i * 3 + 1] = c[1] + corners[i][1];
    out12[i * 3 + 2] = c[2];
  }
}

int BuildBillboardBuffers(IDirect3DDevice9* device, const KsGeometry* element, KSBufferEntry* entry) {
  const KsBillboardData& data = *element->Billboard();
  entry->FVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
  entry->Stride = 32;
  entry->PrimitiveType = D3DPT_TRIANGLELIST;
  entry->VertexCount = 4;
  entry->PrimitiveCount = 2;
  // Texture coordinates end at 0.99, not 1.0.
  static constexpr float kUV[4][2] = {{0, 0.99f}, {0.99f, 0.99f}, {0.99f, 0}, {0, 0}};
  return MakeBuffers(
      device, entry, 4 * 32, 12,
      [&](unsigned char* bytes) {
        float corners[12];
        BillboardCorners(data, data.Size[0], data.Size[1], corners);
        auto* out = reinterpret_cast<float*>(bytes);
        for (int i = 0; i < 4; ++i) {
          const float vertex[8] = {corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2], 0, 0, 1, kUV[i][0], kUV[i][1]};
          std::memcpy(out + i * 8, vertex, sizeof vertex);
        }
      },
      [](unsigned char* bytes) {
        // Both triangles run clockwise seen from +z, the side the vertex normal (0,0,1) points to.
        static constexpr WORD kIndices[6] = {0, 2, 1, 0, 3, 2};
        std::memcpy(bytes, kIndices, sizeof kIndices);
      });
}

int BuildLineBuffers(IDirect3DDevice9* device, const KsGeometry* element, KSBufferEntry* entry) {
  const KsLinesData& data = *element->Lines();
  const int points = data.PointCount();
  entry->FVF = D3DFVF_XYZ;
  entry->Stride = 12;
  int indices = 0;
  // Mode 1 joins points in pairs. An odd last point is stored but not indexed: 5 points give 2
  // lines and 4 indices.
  if (data.Mode == 1) {
    entry->PrimitiveType = D3DPT_LINELIST;
    entry->VertexCount = points;
    entry->PrimitiveCount = points / 2;
    indices = entry->PrimitiveCount * 2;
  } else {
    // Mode 3 closes the strip by storing the first point again at the end: 4 points become 5
    // vertices, 4 segments and 5 indices. Any other mode is an open strip, where 4 points give 3
    // segments and 4 indices.
    const bool loop = data.Mode == 3;
    entry->PrimitiveType = D3DPT_LINESTRIP;
    entry->VertexCount = loop ? points + 1 : points;
    entry->PrimitiveCount = loop ? points : points - 1;
    indices = entry->PrimitiveCount + 1;
  }
  // Stops before a buffer of no use is made, for example for an open strip of one point.
  if (points < 1 || entry->PrimitiveCount < 1) return 0;
  return MakeBuffers(
      device, entry, static_cast<UINT>(entry->VertexCount * 12), static_cast<UINT>(indices * 2),
      [&](unsigned char* bytes) {
        std::memcpy(bytes, data.Points.data(), static_cast<size_t>(points) * 12);
        if (entry->VertexCount > points) std::memcpy(bytes + static_cast<size_t>(points) * 12, data.Points.data(), 12);
      },
      [&](unsigned char* bytes) {
        auto* out = reinterpret_cast<WORD*>(bytes);
        for (int i = 0; i < indices; ++i) out[i] = static_cast<WORD>(i);
      });
}

// Lines count one more than their points in any mode, to leave room for the closing point of a
// loop. An element that is neither mesh nor lines counts as 0 and so passes the size limit in
// KSCreateBufferEntry.
int ElementVertexCount(const KsGeometry* element) {
  if (const KsMeshData* mesh = element->Mesh()) return mesh->VertexCount;
  if (const KsLinesData* lines = element->Lines()) return lines->PointCount() + 1;
  return 0;
}

void ReleaseEntryBuffers(KSBufferEntry* entry) {
  SafeRelease(entry->pIndexBuffer);
  SafeRelease(entry->pVertexBuffer);
}

void WriteAlpha(KSBufferEntry* entry, int alpha) {
  if (!(entry->FVF & D3DFVF_DIFFUSE)) return;
  // The diffuse colour follows the position: three floats (12 bytes) for XYZ, four (16 bytes) for
  // XYZRHW. Alpha is the top byte of the DWORD, thus the last of its four bytes in memory; vertex
  // 2 of a 24-byte XYZ vertex has it at 2 * 24 + 12 + 3 = 63.
  const int offset = (entry->FVF & D3DFVF_POSITION_MASK) == D3DFVF_XYZ ? 12 : 16;
  Fill(entry->pVertexBuffer, static_cast<UINT>(entry->VertexCount * entry->Stride), [&](unsigned char* bytes) {
    const auto byte = static_cast<unsigned char>(std::clamp(alpha, 0, 255));
    for (int v = 0; v < entry->VertexCount; ++v) bytes[v * entry->Stride + offset + 3] = byte;
  });
}

}  // namespace

// For callers that have already worked out their vertices and indices. FVF must be set in the
// entry beforehand, while stride, counts and primitive type are left to the caller. The index
// buffer may be larger than the indices given, and its tail is zeroed; 10 indices need at least 20
// bytes, and a smaller size returns 0 before anything is created.
int KSMakeEntryBuffers(IDirect3DDevice9* device, KSBufferEntry* entry, const void* vertices, UINT vertexBytes,
                       const WORD* indices, UINT indexCount, UINT indexBufferBytes) {
  if (indexBufferBytes < indexCount * 2) return 0;
  return MakeBuffers(
      device, entry, vertexBytes, indexBufferBytes, [&](unsigned char* bytes) { std::memcpy(bytes, vertices, vertexBytes); },
      [&](unsigned char* bytes) {
        std::memset(bytes, 0, indexBufferBytes);
        std::memcpy(bytes, indices, indexCount * 2u);
      });
}

DWORD KSMakeTexCoordFVF(DWORD base, int sets, const int* sizes, int tangentSets, int blend) {
  sets = std::max(sets, 0);
  // At least one set is declared even when none is asked for, and at most eight, the limit of a
  // Direct3D 9 vertex format.
  const int total = std::clamp(sets + tangentSets + (blend ? 1 : 0), 1, 8);
  DWORD fvf = base | static_cast<DWORD>(total) << D3DFVF_TEXCOUNT_SHIFT;
  auto sizeCode = [](int k, int size) -> DWORD {
    switch (size) {
      case 1: return D3DFVF_TEXCOORDSIZE1(k);
      case 3: return D3DFVF_TEXCOORDSIZE3(k);
      case 4: return D3DFVF_TEXCOORDSIZE4(k);
      // Two components have the code 0 in an FVF, so they need no bits.
      default: return 0;
    }
  };
  int k = 0;
  // k numbers the coordinate sets across all three groups. One 2-component set, one tangent set
  // and blending become sets 0, 1 and 2 with sizes 2, 3 and 4. Without a size list each texture
  // set counts as 2 components.
  for (int s = 0; s < sets && k < total; ++s, ++k) fvf |= sizeCode(k, sizes ? sizes[s] : 2);
  for (int s = 0; s < tangentSets && k < total; ++s, ++k) fvf |= sizeCode(k, 3);
  if (blend && k < total) fvf |= sizeCode(k, 4);
  return fvf;
}

// Makes a group with empty slots and returns its table index, or -1 on failure. A negative
// entryCount means one slot per drawable element; KSUpdateObjectBuffers fills the slots later.
int KSCreateVertexBufferGroup(const KsObject* object, int entryCount) {
  if (!object) return -1;
  if (entryCount < 0) {
    entryCount = 0;
    // Counts by enum range, so the kinds that get buffers have to stay between KS_GEOMETRY_MESH
    // and KS_GEOMETRY_NURBS_SURFACE.
    for (const KsGeometry* e = object->GetGeometryHead(); e; e = e->pNext)
      entryCount += e->Kind >= KS_GEOMETRY_MESH && e->Kind <= KS_GEOMETRY_NURBS_SURFACE;
  }
  auto* group = static_cast<KSVertexBufferGroup*>(KSMemAllocStatic(sizeof(KSVertexBufferGroup), "KsWin32DX9", __LINE__));
  if (!group) return -1;
  group->EntryCount = entryCount;
  group->ppEntries = nullptr;
  if (entryCount > 0) {
    const int bytes = entryCount * static_cast<int>(sizeof(KSBufferEntry*));
    group->ppEntries = static_cast<KSBufferEntry**>(KSMemAllocStatic(bytes, "KsWin32DX9", __LINE__));
    if (!group->ppEntries) {
      KSMemFree(group);
      return -1;
    }
    // A null slot means not built yet: KSUpdateObjectBuffers builds it and the release functions
    // pass it over.
    KSMemSet(group->ppEntries, 0, bytes);
  }
  const int index = g_VertexBufferGroupTable.Register(group, KS_BUFFER_GROUP_FIRST_CAPACITY);
  // Without a table index nobody could reach the group again, so it is freed here.
  if (index < 0) {
    if (group->ppEntries) KSMemFree(group->ppEntries);
    KSMemFree(group);
  }
  return index;
}

// Empties the slot but keeps it in the group, so later slots do not move and the next
// KSUpdateObjectBuffers builds this one again.
void KSReleaseBufferEntry(KSVertexBufferGroup* group, int entry) {
  if (!group || entry < 0 || entry >= group->EntryCount || !group->ppEntries[entry]) return;
  ReleaseEntryBuffers(group->ppEntries[entry]);
  KSMemFree(group->ppEntries[entry]);
  group->ppEntries[entry] = nullptr;
}

void KSReleaseVertexBufferGroup(int, int index) {
  KSVertexBufferGroup* group = KSGetVertexBufferGroup(index);
  if (!group) return;
  for (int i = 0; i < group->EntryCount; ++i) KSReleaseBufferEntry(group, i);
  if (group->ppEntries) KSMemFree(group->ppEntries);
  group->ppEntries = nullptr;
  g_VertexBufferGroupTable.Unregister(index);
}

// Releases the buffers of objects whose scene belongs to this device's world. Direct3D 9 refuses
// to reset a device while default-pool resources are still held. Objects without a scene are
// passed over.
void KSLoseObjectBuffers(KSDeviceRecord* record) {
  if (!record) return;
  for (int i = 0; i < g_ObjectIDTable.GetCount(); ++i) {
    auto* object = static_cast<KsObject*>(g_ObjectIDTable.GetAt(i));
    if (object && object->GetScenePointer() && object->GetScenePointer()->GetWorldPointer() == record->pWorld)
      object->ReleaseDeviceBuffers();
  }
}

KSBufferEntry* KSCreateBufferEntry(IDirect3DDevice9* device, const KsGeometry* element, float opacity, int renderMode,
                                   int blend) {
  if (!device || !element || !element->pData) return nullptr;
  if (ElementVertexCount(element) > KS_MAX_ENTRY_VERTICES) {
    // 16-bit indices cannot address it: no entry rather than wrapped indices.
    KSBaseErrorLog("Geometry element of %d vertices is beyond 16-bit indices; not drawn", ElementVertexCount(element));
    return nullptr;
  }
  auto* entry = static_cast<KSBufferEntry*>(KSMemAllocStatic(sizeof(KSBufferEntry), "KsWin32DX9", __LINE__));
  if (!entry) return nullptr;
  // The failure path below releases both buffer pointers, so they must be null until a builder
  // sets them.
  KSMemSet(entry, 0, sizeof(KSBufferEntry));
  entry->pElement = element;
  entry->Show = element->Shown;
  entry->Lighting = 1;
  int built = 0;
  switch (element->Kind) {
    case KS_GEOMETRY_MESH:
      // A mesh without normals cannot be lit by the device, so lighting stays on just for the
      // normal layout.
      entry->Lighting = element->Mesh()->Layout == KS_LAYOUT_NORMAL;
      built = renderMode == 2 ? BuildMeshEdgeBuffers(device, element, entry, opacity)
                              : BuildMeshBuffers(device, element, entry, opacity, blend);
      break;
    // Billboards have no wireframe form; in mode 2 the result is no entry.
    case KS_GEOMETRY_BILLBOARD: built = renderMode == 2 ? 0 : BuildBillboardBuffers(device, element, entry); break;
    case KS_GEOMETRY_LINES: built = BuildLineBuffers(device, element, entry); break;
    case KS_GEOMETRY_NURBS_CURVE: built = KSBuildCurveBuffers(device, element, entry); break;
    case KS_GEOMETRY_NURBS_SURFACE:
      built = renderMode == 2 ? KSBuildSurfaceWireBuffers(device, element, entry)
                              : KSBuildSurfaceBuffers(device, element, entry);
      break;
    default: break;
  }
  if (built) return entry;
  // A builder may fail after creating one or both buffers, so these go before the entry that holds
  // them.
  ReleaseEntryBuffers(entry);
  KSMemFree(entry);
  return nullptr;
}

// Walks the element list and the group's slots in step, so slot i belongs to the i-th element.
// Each slot is either built anew or patched in place according to the element's ChangeMask.
void KSUpdateObjectBuffers(int deviceIndex, KsObject* object) {
  KSDeviceRecord* record = KSGetDeviceRecord(deviceIndex);
  KSVertexBufferGroup* group = object ? KSGetVertexBufferGroup(object->GetDeviceBufferID()) : nullptr;
  if (!record || !record->pDevice || !group) return;
  // A skin whose character has bones and skins on the device carries its blend weights.
  const int blend = object->IsSkinned() ? object->GetSkinCharacter()->GetShaderSkinning() : 0;
  bool rebuilding = false;
  int i = 0;
  for (KsGeometry* e = object->GetGeometryHead(); e; e = e->pNext, ++i) {
    float opacity = object->GetOpacity();
    // Here the opacity comes from each element's own material instead of the object, with 1.0 when
    // there is none.
    if (object->GetMaterialOpacityColours()) {
      const KsMaterial* material = KSGetMaterial(e->Material);
      opacity = material ? material->GetOpacity() : 1.0f;
    }
    // Once one element is rebuilt, so are those after it in the list, whatever their masks say. A
    // slot left empty by an earlier failure also starts this.
    rebuilding = rebuilding || (e->ChangeMask & KS_CHANGE_REBUILD) || i >= group->EntryCount || !group->ppEntries[i];
    if (rebuilding) {
      // i grows by one per element, so the array is never short by more than one slot. If it
      // cannot grow, the function returns and the remaining elements keep their ChangeMask for the
      // next call.
      if (i >= group->EntryCount) {
        const int bytes = (group->EntryCount + 1) * static_cast<int>(sizeof(KSBufferEntry*));
        auto* grown = static_cast<KSBufferEntry**>(KSMemReallocStatic(group->ppEntries, bytes, "KsWin32DX9", __LINE__));
        if (!grown) return;
        group->ppEntries = grown;
        group->ppEntries[group->EntryCount++] = nullptr;
      } else {
        KSReleaseBufferEntry(group, i);
      }
      group->ppEntries[i] = KSCreateBufferEntry(record->pDevice, e, opacity, object->GetDeviceEntryMode(), blend);
    } else if (KSBufferEntry* entry = group->ppEntries[i]) {
      // A deformed skin moves both: one lock writes them, so the buffer is uploaded once.
      constexpr DWORD kMoved = KS_CHANGE_POSITIONS | KS_CHANGE_NORMALS;
      if ((e->ChangeMask & kMoved) != kMoved || !KSRefreshBufferPositionsAndNormals(e, entry)) {
        if (e->ChangeMask & KS_CHANGE_POSITIONS) KSRefreshBufferPositions(e, entry);
        if (e->ChangeMask & KS_CHANGE_NORMALS) KSRefreshBufferNormals(e, entry);
      }
      if (e->ChangeMask & KS_CHANGE_COLORS) KSRefreshBufferColors(e, entry, opacity);
      if (e->ChangeMask & KS_CHANGE_TEXCOORDS) KSRefreshBufferTexCoords(e, entry);
      if ((e->ChangeMask & KS_CHANGE_BILLBOARD_SIZE) && e->Billboard())
        KSRefreshBillboardCorners(e, entry, e->Billboard()->Size[0], e->Billboard()->Size[1]);
    }
    if (group->ppEntries[i]) group->ppEntries[i]->Show = e->Shown;
    // A new entry is made from the current data, so a rebuild covers the other pending changes
    // too.
    e->ChangeMask = 0;
  }
}

// Shows or hides the entries of one element without touching its buffers. The value lasts until
// the next KSUpdateObjectBuffers, which copies the element's Shown over it.
void KSSetBufferEntryValue(int index, const KsGeometry* element, int value) {
  KSVertexBufferGroup* group = KSGetVertexBufferGroup(index);
  if (!group) return;
  for (int i = 0; i < group->EntryCount; ++i)
    if (group->ppEntries[i] && group->ppEntries[i]->pElement == element) group->ppEntries[i]->Show = value;
}

// Takes alpha as 0..255, with values outside clamped, and overwrites it in the existing vertices.
// Entries without a diffuse colour are unchanged, and a later rebuild or colour refresh writes its
// own alpha again.
void KSSetGroupVertexAlpha(int index, int alpha) {
  KSVertexBufferGroup* group = KSGetVertexBufferGroup(index);
  if (!group) return;
  for (int i = 0; i < group->EntryCount; ++i)
    if (group->ppEntries[i]) WriteAlpha(group->ppEntries[i], alpha);
}

void KSSetElementVertexAlpha(int index, const KsGeometry* element, int alpha) {
  KSVertexBufferGroup* group = KSGetVertexBufferGroup(index);
  if (!group) return;
  for (int i = 0; i < group->EntryCount; ++i)
    if (group->ppEntries[i] && group->ppEntries[i]->pElement == element) WriteAlpha(group->ppEntries[i], alpha);
}

int KSRefreshBufferPositions(const KsGeometry* element, KSBufferEntry* entry) {
  const UINT length = static_cast<UINT>(entry->VertexCount * entry->Stride);
  if (const KsMeshData* mesh = element->Mesh()) {
    const size_t bytes = mesh->Layout == KS_LAYOUT_SCREEN ? 16 : 12;
    // The smaller count keeps the copy inside both the source and the buffer if the mesh has
    // changed size since the entry was built.
    const int n = std::min(mesh->VertexCount, entry->VertexCount);
    return Fill(entry->pVertexBuffer, length, [&](unsigned char* out) {
      for (int v = 0; v < n; ++v)
        std::memcpy(out + static_cast<size_t>(v) * static_cast<size_t>(entry->Stride),
                    mesh->DrawnVertices + static_cast<size_t>(v) * static_cast<size_t>(mesh->Stride), bytes);
    });
  }
  if (const KsLinesData* lines = element->Lines()) {
    const int n = std::min(lines->PointCount(), entry->VertexCount);
    return Fill(entry->pVertexBuffer, length, [&](unsigned char* out) {
      std::memcpy(out, lines->Points.data(), static_cast<size_t>(n) * 12);
      // A loop's buffer has one vertex more than its points, and that copy of the first point must
      // move too or the loop would no longer close: with 4 points, vertex 4 gets point 0.
      if (lines->Mode == 3 && entry->VertexCount > n && n > 0)
        std::memcpy(out + static_cast<size_t>(n) * 12, lines->Points.data(), 12);
    });
  }
  return 0;
}

// Normals are the second three floats in source and buffer alike: byte 12, float 3.
int KSRefreshBufferNormals(const KsGeometry* element, KSBufferEntry* entry) {
  const KsMeshData* mesh = element->Mesh();
  if (!mesh || mesh->Layout != KS_LAYOUT_NORMAL) return 0;
  const int n = std::min(mesh->VertexCount, entry->VertexCount);
  return Fill(entry->pVertexBuffer, static_cast<UINT>(entry->VertexCount * entry->Stride), [&](unsigned char* out) {
    for (int v = 0; v < n; ++v)
      std::memcpy(out + static_cast<size_t>(v) * static_cast<size_t>(entry->Stride) + 12,
                  mesh->DrawnVertices + static_cast<size_t>(v) * static_cast<size_t>(mesh->Stride) + 3, 12);
  });
}

int KSRefreshBufferPositionsAndNormals(const KsGeometry* element, KSBufferEntry* entry) {
  const KsMeshData* mesh = element->Mesh();
  // Returning 0 makes KSUpdateObjectBuffers fall back to the separate position and normal
  // refreshes.
  if (!mesh || mesh->Layout != KS_LAYOUT_NORMAL || mesh->Stride < 6 || entry->Stride < 24) return 0;
  const int n = std::min(mesh->VertexCount, entry->VertexCount);
  return Fill(entry->pVertexBuffer, static_cast<UINT>(entry->VertexCount * entry->Stride), [&](unsigned char* out) {
    for (int v = 0; v < n; ++v)
      std::memcpy(out + static_cast<size_t>(v) * static_cast<size_t>(entry->Stride),
                  mesh->DrawnVertices + static_cast<size_t>(v) * static_cast<size_t>(mesh->Stride), 24);
  });
}

int KSRefreshBufferColors(const KsGeometry* element, KSBufferEntry* entry, float opacity) {
  const KsMeshData* mesh = element->Mesh();
  // Limited to the layouts with float colours, where colorSource is a valid offset; the others
  // have -1 there.
  if (!mesh || (mesh->Layout != KS_LAYOUT_COLOR && mesh->Layout != KS_LAYOUT_SCREEN)) return 0;
  const MeshLayout layout = LayoutOf(mesh->Layout);
  const int alpha = AlphaByte(opacity);
  const int n = std::min(mesh->VertexCount, entry->VertexCount);
  return Fill(entry->pVertexBuffer, static_cast<UINT>(entry->VertexCount * entry->Stride), [&](unsigned char* out) {
    for (int v = 0; v < n; ++v) {
      const DWORD color = PackColor(alpha, mesh->DrawnVertices + static_cast<size_t>(v) * static_cast<size_t>(mesh->Stride) +
                                               layout.colorSource);
      std::memcpy(out + static_cast<size_t>(v) * static_cast<size_t>(entry->Stride) + layout.positionFloats * 4, &color, 4);
    }
  });
}

int KSRefreshBufferTexCoords(const KsGeometry* element, KSBufferEntry* entry) {
  const KsMeshData* mesh = element->Mesh();
  // WriteTexCoords runs over all vertices of the mesh without looking at the entry, so a mesh with
  // more vertices than the buffer has to be turned away here.
  if (!mesh || mesh->TexSetCount < 1 || mesh->VertexCount > entry->VertexCount) return 0;
  if (mesh->Layout != KS_LAYOUT_POSITION && mesh->Layout != KS_LAYOUT_NORMAL && mesh->Layout != KS_LAYOUT_COLOR &&
      mesh->Layout != KS_LAYOUT_SCREEN)
    return 0;
  const MeshLayout layout = LayoutOf(mesh->Layout);
  return Fill(entry->pVertexBuffer, static_cast<UINT>(entry->VertexCount * entry->Stride), [&](unsigned char* out) {
    WriteTexCoords(*mesh, out, entry->Stride, layout.sourceTex, layout.baseFloats);
  });
}

// Moves the four corners to a new size, which need not be the one stored in the element. Just the
// first 12 bytes of each 32-byte vertex are written, so normals and texture coordinates stay as
// built.
int KSRefreshBillboardCorners(const KsGeometry* element, KSBufferEntry* entry, float width, float height) {
  const KsBillboardData* data = element->Billboard();
  if (!data || entry->VertexCount != 4) return 0;
  float corners[12];
  BillboardCorners(*data, width, height, corners);
  return Fill(entry->pVertexBuffer, 4 * 32, [&](unsigned char* out) {
    for (int i = 0; i < 4; ++i) std::memcpy(out + i * 32, corners + i * 3, 12);
  });
}
