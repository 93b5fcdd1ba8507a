// Object annotations (texts that model files carry, looked up by their first word) and mesh
// welding.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "engine/core/kestrel_text.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_object.h"

// Slots in order; an empty optional is an empty slot.
struct KsAnnotationTable {
  std::vector<std::optional<std::string>> Slots;
};

namespace {

void FreeAnnotationTable(KsAnnotationTable* table) { delete table; }

constexpr int kLookupLine = 512;
constexpr float kWeldDistance = 0.001f;

}  // namespace

void KsObject::SetAnnotationCount(int n) {
  if (!m_pAnnotations) m_pAnnotations = {new KsAnnotationTable, FreeAnnotationTable};
  m_pAnnotations->Slots.resize(static_cast<size_t>(std::max(n, 0)));
}

int KsObject::AddAnnotation(const char* text) {
  if (!m_pAnnotations || !text) return 0;
  std::optional<std::string>* empty = nullptr;
  for (std::optional<std::string>& slot : m_pAnnotations->Slots) {
    if (slot && KSStringCompare(slot->c_str(), text, 1)) return 0;
    if (!slot && !empty) empty = &slot;
  }
  if (!empty) return 0;
  *empty = std::string(text);
  return 1;
}

int KsObject::GetAnnotationCount() const {
  return m_pAnnotations ? static_cast<int>(m_pAnnotations->Slots.size()) : 0;
}

const char* KsObject::GetAnnotationText(int i) const {
  if (!m_pAnnotations || i < 0 || i >= GetAnnotationCount()) return nullptr;
  const std::optional<std::string>& slot = m_pAnnotations->Slots[static_cast<size_t>(i)];
  return slot ? slot->c_str() : nullptr;
}

int KsObject::GetAnnotation(const char* keyword, char* out, int maximum) const {
  if (!m_pAnnotations || !keyword) return 0;
  for (const std::optional<std::string>& slot : m_pAnnotations->Slots) {
    if (!slot) continue;
    char line[kLookupLine];
    std::snprintf(line, sizeof line, "%s", slot->c_str());  // longer texts are cut
    KSCleanLine(line);
    char* rest = nullptr;
    const char* first = strtok_r(line, " ", &rest);
    if (!first || !KSStringCompare(first, keyword, 1)) continue;
    std::string value;
    while (const char* word = strtok_r(nullptr, " ", &rest)) value.append(word).push_back(' ');
    if (!out || static_cast<int>(value.size()) > maximum) return 0;
    std::memcpy(out, value.c_str(), value.size() + 1);
    return 1;
  }
  return 0;
}

void KsObject::WeldMeshes(int material, DWORD layout) {
  int vertices = 0, triangles = 0, influences = 0;
  for (KsGeometry* e = m_pGeometryHead; e; e = e->pNext)
    if (const KsMeshData* mesh = e->Mesh()) {
      vertices += mesh->VertexCount;
      triangles += mesh->TriangleCount;
      if (mesh->WeightCount > 0 && !mesh->Weights.empty()) influences = std::max(influences, mesh->WeightCount);
    }
  if (vertices == 0 || triangles == 0) return;

  std::vector<float> positions;
  std::vector<WORD> indices;
  std::vector<KsVertexWeight> weights;
  positions.reserve(static_cast<size_t>(vertices) * 3);
  indices.reserve(static_cast<size_t>(triangles) * 3);
  for (KsGeometry* e = m_pGeometryHead; e; e = e->pNext) {
    const KsMeshData* mesh = e->Mesh();
    if (!mesh || !mesh->DrawnVertices) continue;
    const bool weighted = influences > 0 && mesh->WeightCount > 0 &&
                          mesh->Weights.size() >= static_cast<size_t>(mesh->VertexCount * mesh->WeightCount);
    for (WORD corner : mesh->Triangles) {
      if (corner >= mesh->VertexCount) continue;  // the mesh builders never leave one; cheap to refuse
      const float* p = mesh->DrawnVertices + static_cast<size_t>(corner) * static_cast<size_t>(mesh->Stride);
      size_t found = positions.size() / 3;
      for (size_t v = 0; v < positions.size() / 3; ++v)
        if (std::fabs(positions[v * 3] - p[0]) < kWeldDistance && std::fabs(positions[v * 3 + 1] - p[1]) < kWeldDistance &&
            std::fabs(positions[v * 3 + 2] - p[2]) < kWeldDistance) {
          found = v;
          break;
        }
      if (found == positions.size() / 3) {
        if (found > 0xFFFF) return;  // more vertices than 16-bit indices reach: nothing changes
        positions.insert(positions.end(), p, p + 3);
        for (int w = 0; w < influences; ++w)
          weights.push_back(weighted && w < mesh->WeightCount
                                ? mesh->Weights[static_cast<size_t>(corner * mesh->WeightCount + w)]
                                : KsVertexWeight{0, 0.0f});
      }
      indices.push_back(static_cast<WORD>(found));
    }
  }
  RemoveAllGeometry();
  const int welded = static_cast<int>(positions.size() / 3);
  KsGeometry* element = AddMeshElement(KS_LAYOUT_POSITION, material, 1, welded, 0, nullptr, positions.data(),
                                       static_cast<int>(indices.size() / 3), indices.data(), 1, nullptr, 0, 1);
  if (influences > 0 && element) {
    element->Mesh()->WeightCount = influences;
    element->Mesh()->Weights = std::move(weights);
  }
  if (layout == KS_LAYOUT_COLOR) {
    const float white[3] = {1.0f, 1.0f, 1.0f};
    ForEachMeshSetVertexColor(white);
  } else if (layout == KS_LAYOUT_NORMAL) {
    ForEachMeshMakeLit();
  }
}
