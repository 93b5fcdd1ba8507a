// Wavefront OBJ: positions, normals, texture coordinates and polygon faces, in groups closed by
// a bare "g" line, each group one mesh element. Read from loose files only. Indices count from
// 1 across the file (negative ones back from the last element read) and must address the
// current group; a face naming anything else is dropped, and a corner with an empty index
// field is dropped from its face.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_model_text_common.h"
#include "engine/objects/ks_object.h"
#include "platform/win32/win_path.h"

namespace {

constexpr float kShared = 0.001f;

struct Corner {
  int Position, TexCoord = -1, Normal = -1;
};

struct ObjGroup {
  std::vector<float> Positions, Normals, TexCoords;
  bool HasNormals = false, HasTexCoords = false;
  std::vector<Corner> Triangles;  // three per triangle
  // Elements read before this group, by kind.
  int PositionBase = 0, NormalBase = 0, TexCoordBase = 0;
};

// A 1-based or negative file index to an index into the group's own list, or -1.
int GroupIndex(const char* field, int base, int groupCount) {
  const int value = std::atoi(field);
  const int absolute = value > 0 ? value - 1 : base + groupCount + value;
  const int local = absolute - base;
  return value != 0 && local >= 0 && local < groupCount ? local : -1;
}

// One corner "p[/t[/n]]"; false when it has an empty field (the corner is then dropped).
bool SplitCorner(const char* word, std::vector<std::string>& fields) {
  fields.clear();
  std::string field;
  for (const char* p = word;; ++p) {
    if (*p == '/' || *p == 0) {
      if (field.empty()) return false;
      fields.push_back(field);
      field.clear();
      if (*p == 0) return true;
    } else {
      field.push_back(*p);
    }
  }
}

void ReadFace(ObjGroup& g, const KsTextWords& w) {
  std::vector<Corner> corners;
  std::vector<std::string> fields;
  const int positions = static_cast<int>(g.Positions.size() / 3);
  const int normals = static_cast<int>(g.Normals.size() / 3);
  const int texCoords = static_cast<int>(g.TexCoords.size() / 2);
  for (size_t i = 1; i < w.Size() && static_cast<int>(corners.size()) < kModelMaxCorners; ++i) {
    if (!SplitCorner(w[i], fields)) continue;
    Corner c{GroupIndex(fields[0].c_str(), g.PositionBase, positions)};
    size_t next = 1;
    if ((g.HasTexCoords || g.HasNormals) && next < fields.size()) {
      if (g.HasTexCoords) c.TexCoord = GroupIndex(fields[next].c_str(), g.TexCoordBase, texCoords);
      ++next;
    }
    if (g.HasNormals && next < fields.size()) c.Normal = GroupIndex(fields[next].c_str(), g.NormalBase, normals);
    if (c.Position < 0 || (g.HasTexCoords && c.TexCoord < 0) || (g.HasNormals && c.Normal < 0)) return;
    corners.push_back(c);
  }
  for (size_t j = 1; j + 1 < corners.size(); ++j)
    g.Triangles.insert(g.Triangles.end(), {corners[0], corners[j], corners[j + 1]});
}

void BuildGroup(KsObject* object, const ObjGroup& g) {
  if (g.Triangles.empty()) return;
  std::vector<WORD> indices;
  if (!g.HasNormals && !g.HasTexCoords) {
    const int count = static_cast<int>(g.Positions.size() / 3);
    if (count > 65536) return;
    for (const Corner& c : g.Triangles) indices.push_back(static_cast<WORD>(c.Position));
    object->AddMeshElement(KS_LAYOUT_POSITION, -1, 1, count, 0, nullptr, g.Positions.data(),
                           static_cast<int>(indices.size() / 3), indices.data(), 1, nullptr, 0, 1);
    return;
  }
  const int stride = (g.HasNormals ? 6 : 3) + (g.HasTexCoords ? 2 : 0);
  // A face read before the group's first "vt" or "vn" line has no index of that kind: its
  // triangles are left out rather than read before the start of the array.
  auto complete = [&](const Corner& c) {
    return (!g.HasTexCoords || (c.TexCoord >= 0 && static_cast<size_t>(c.TexCoord) * 2 + 2 <= g.TexCoords.size())) &&
           (!g.HasNormals || (c.Normal >= 0 && static_cast<size_t>(c.Normal) * 3 + 3 <= g.Normals.size()));
  };
  std::vector<float> vertices;
  for (size_t t = 0; t < g.Triangles.size(); ++t) {
    if (t % 3 == 0 && !(complete(g.Triangles[t]) && complete(g.Triangles[t + 1]) && complete(g.Triangles[t + 2]))) {
      t += 2;
      continue;
    }
    const Corner& c = g.Triangles[t];
    float v[8];
    std::copy_n(&g.Positions[static_cast<size_t>(c.Position) * 3], 3, v);
    int at = 3;
    if (g.HasNormals) std::copy_n(&g.Normals[static_cast<size_t>(c.Normal) * 3], 3, v + 3), at = 6;
    if (g.HasTexCoords) std::copy_n(&g.TexCoords[static_cast<size_t>(c.TexCoord) * 2], 2, v + at);
    size_t found = vertices.size() / static_cast<size_t>(stride);
    for (size_t k = 0; k < vertices.size() / static_cast<size_t>(stride); ++k) {
      const float* u = &vertices[k * static_cast<size_t>(stride)];
      bool same = true;
      for (int i = 0; i < stride && same; ++i) same = std::fabs(u[i] - v[i]) < kShared;
      if (same) {
        found = k;
        break;
      }
    }
    if (found == vertices.size() / static_cast<size_t>(stride)) {
      if (found >= 65536) return;
      vertices.insert(vertices.end(), v, v + stride);
    }
    indices.push_back(static_cast<WORD>(found));
  }
  const int components[1] = {2};
  object->AddMeshElement(g.HasNormals ? KS_LAYOUT_NORMAL : KS_LAYOUT_POSITION, -1, 1,
                         static_cast<int>(vertices.size() / static_cast<size_t>(stride)), g.HasTexCoords ? 1 : 0,
                         components, vertices.data(), static_cast<int>(indices.size() / 3), indices.data(), 1, nullptr,
                         0, 1);
}

}  // namespace

int KsObject::ReadOBJ(const char* name, DWORD, DWORD) {
  if (!name) return 0;
  const size_t length = std::strlen(name) + 1;
  std::vector<char> base(length);
  KSGetFileType(name, nullptr, base.data(), nullptr);
  SetName(base.data());
  FILE* file = Win32Fopen(name, "rt");
  if (!file) return 0;
  ObjGroup g;
  KsTextWords w;
  while (w.Next(file, true)) {
    if (w.Is(0, "v") && w.Size() >= 4) {
      for (size_t k = 1; k <= 3; ++k) g.Positions.push_back(w.F(k));
    } else if (w.Is(0, "vn") && w.Size() >= 4) {
      float n[3] = {w.F(1), w.F(2), w.F(3)};
      const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      for (float& c : n) c = length > 0 ? c / length : 0.0f;
      g.Normals.insert(g.Normals.end(), n, n + 3);
      g.HasNormals = true;
    } else if (w.Is(0, "vt") && w.Size() >= 3) {
      g.TexCoords.push_back(w.F(1));
      g.TexCoords.push_back(w.F(2));
      g.HasTexCoords = true;
    } else if (w.Is(0, "f")) {
      ReadFace(g, w);
    } else if (w.Is(0, "g") && w.Size() == 1 && !g.Positions.empty()) {
      BuildGroup(this, g);
      ObjGroup next;
      next.PositionBase = g.PositionBase + static_cast<int>(g.Positions.size() / 3);
      next.NormalBase = g.NormalBase + static_cast<int>(g.Normals.size() / 3);
      next.TexCoordBase = g.TexCoordBase + static_cast<int>(g.TexCoords.size() / 2);
      g = std::move(next);
    }
  }
  BuildGroup(this, g);
  std::fclose(file);
  return 1;
}
