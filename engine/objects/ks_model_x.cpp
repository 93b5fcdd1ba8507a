// The text form of DirectX .x files: after the "xof" header, the Mesh, MeshNormals,
// MeshTextureCoords, MeshMaterialList, Material and TextureFilename templates; one mesh is built
// from the last of each. Read from loose files only. A template whose value lines run out or
// are missing is dropped; faces naming a vertex out of range are dropped.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/ks_chunk_io.h"
#include "engine/core/ks_material.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_world.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_model_text_common.h"
#include "engine/objects/ks_object.h"
#include "platform/win32/win_path.h"

namespace {

// The values of one template line: ";" and "," separate like blanks.
class XValues {
 public:
  // The next line; false at the end of the file or on an empty line (the reader's lines are
  // taken strictly one after another).
  bool Next(FILE* file) {
    if (KSReadPlainLine(file, m_Text, sizeof m_Text) < 0) return false;
    KSCleanLine(m_Text);
    if (!m_Text[0] || m_Text[0] == '#' || std::strncmp(m_Text, "//", 2) == 0) return false;
    // "3;0,1,2;" becomes "3 0 1 2 " and yields four values; strtok_r merges neighbouring blanks,
    // so ";," at a line's end adds no empty value.
    for (char* p = m_Text; *p; ++p)
      if (*p == ';' || *p == ',') *p = ' ';
    m_Values.clear();
    char* rest = nullptr;
    for (char* w = strtok_r(m_Text, " ", &rest); w; w = strtok_r(nullptr, " ", &rest)) m_Values.push_back(w);
    return !m_Values.empty();
  }
  size_t Size() const { return m_Values.size(); }
  const char* Word(size_t i) const { return i < m_Values.size() ? m_Values[i] : ""; }
  float F(size_t i) const { return static_cast<float>(std::atof(Word(i))); }
  int I(size_t i) const { return std::atoi(Word(i)); }

 private:
  char m_Text[KsTextWords::kLineLength];
  // Pointers into m_Text, valid until the next call of Next; a copied XValues would still point
  // into the source's buffer.
  std::vector<char*> m_Values;
};

// Reads count lines of n floats each; false when a line is missing or short.
bool ReadRows(FILE* file, int count, size_t n, std::vector<float>& out) {
  // Rows gather here so that out keeps its earlier content when a line fails; a count of 0
  // succeeds and empties out. Values after the first n on a line are ignored.
  std::vector<float> rows;
  XValues v;
  for (int i = 0; i < count; ++i) {
    if (!v.Next(file) || v.Size() < n) return false;
    for (size_t k = 0; k < n; ++k) rows.push_back(v.F(k));
  }
  out = std::move(rows);
  return true;
}

// The count line of a template; -1 when missing.
int ReadCount(FILE* file) {
  XValues v;
  // A negative or non-numeric count becomes 0, which leaves -1 to mean that the line itself is
  // missing.
  return v.Next(file) ? std::max(v.I(0), 0) : -1;
}

struct XMesh {
  std::vector<float> Positions, Normals, TexCoords;
  std::vector<int> Corners;  // three per face
  std::vector<int> FaceMaterials;
  std::vector<int> Materials;
};

void ReadMesh(FILE* file, XMesh& m) {
  const int vertices = ReadCount(file);
  std::vector<float> positions;
  if (vertices < 0 || !ReadRows(file, vertices, 3, positions)) return;
  const int faces = ReadCount(file);
  if (faces < 0) return;
  std::vector<int> corners;
  XValues v;
  for (int f = 0; f < faces; ++f) {
    // Value 0 is the face's corner count and is skipped; the corners are values 1 to 3, and ReadX
    // checks their range once the vertex count is final.
    if (!v.Next(file) || v.Size() < 4) return;
    for (size_t k = 1; k <= 3; ++k) corners.push_back(v.I(k));
  }
  // Both arrays are replaced together, after the last face was read, so corners never refer to the
  // positions of another mesh.
  m.Positions = std::move(positions);
  m.Corners = std::move(corners);
}

void ReadMaterialList(FILE* file, XMesh& m) {
  if (ReadCount(file) < 0) return;
  const int indices = ReadCount(file);
  if (indices < 0) return;
  // The face count comes from the mesh, so this template has to follow Mesh; before it the list
  // stays empty and ReadX gives its faces no material.
  const int faces = static_cast<int>(m.Corners.size() / 3);
  std::vector<int> numbers(static_cast<size_t>(faces), 0);
  // A single index leaves all faces at material 0; its line stays unread here and the loop in
  // ReadX passes over it.
  if (indices != 1) {
    XValues v;
    for (int f = 0; f < faces; ++f) {
      if (!v.Next(file)) return;
      numbers[static_cast<size_t>(f)] = v.I(0);
    }
  }
  m.FaceMaterials = std::move(numbers);
}

void ReadMaterial(FILE* file, KsWorld* world, XMesh& m) {
  std::vector<float> face, power, specular, emissive;
  // The lines have a fixed order: face colour, power, specular, emissive. They are consumed even
  // without a world, where no material can be made.
  if (!ReadRows(file, 1, 3, face) || !ReadRows(file, 1, 1, power) || !ReadRows(file, 1, 3, specular) ||
      !ReadRows(file, 1, 3, emissive) || !world)
    return;
  const int index = world->CreateMaterial(nullptr, face.data(), specular.data(), power[0], emissive.data(), 1.0f, 0);
  if (index >= 0) m.Materials.push_back(index);
}

// The texture goes to the material created last, so TextureFilename counts only after a Material.
void ReadTextureName(FILE* file, const XMesh& m) {
  XValues v;
  if (!v.Next(file) || m.Materials.empty()) return;
  KsMaterial* material = KSGetMaterial(m.Materials.back());
  if (!material || !KSIsContainedPath(v.Word(0))) return;
  material->CreateTextureFrames(1, 1);
  material->LoadTexture(0, 0, v.Word(0), 0, 0, 0, 0, 1, 0, 0, nullptr);
  material->SetFrameDigits(1);
}

}  // namespace

int KsObject::ReadX(const char* name, DWORD level, DWORD shown) {
  (void)shown;
  if (!name) return 0;
  const size_t length = std::strlen(name) + 1;
  std::vector<char> base(length);
  KSGetFileType(name, nullptr, base.data(), nullptr);
  SetName(base.data());
  FILE* file = Win32Fopen(name, "rt");
  if (!file) return 0;
  KsWorld* world = m_pScene ? m_pScene->GetWorldPointer() : nullptr;
  XMesh m;
  bool header = false;
  KsTextWords w;
  while (w.Next(file, true, "//")) {
    // Templates before the xof line are passed over; without that line no mesh is read, yet the
    // result is 1.
    if (!header) {
      header = w.Is(0, "xof");
      continue;
    }
    if (w.Is(0, "Mesh")) ReadMesh(file, m);
    else if (w.Is(0, "MeshNormals")) {
      const int n = ReadCount(file);
      if (n >= 0) ReadRows(file, n, 3, m.Normals);
    } else if (w.Is(0, "MeshTextureCoords")) {
      const int n = ReadCount(file);
      if (n >= 0) ReadRows(file, n, 2, m.TexCoords);
    } else if (w.Is(0, "MeshMaterialList")) ReadMaterialList(file, m);
    else if (w.Is(0, "Material")) ReadMaterial(file, world, m);
    else if (w.Is(0, "TextureFilename")) ReadTextureName(file, m);
  }
  std::fclose(file);

  const int vertices = static_cast<int>(m.Positions.size() / 3);
  // Corners are stored as short, so 32768 vertices, numbered 0 to 32767, are the most that fit.
  // The result is still 1 because the file opened.
  if (vertices < 1 || vertices > 32768 || m.Corners.empty()) return 1;
  const bool normals = !m.Normals.empty(), uv = !m.TexCoords.empty();
  const DWORD layout = normals ? KS_LAYOUT_NORMAL : KS_LAYOUT_POSITION;
  // With normals and texture coordinates a vertex has 8 floats, the coordinates at offset 6;
  // without normals it has 5, the coordinates at offset 3.
  const int stride = (normals ? 6 : 3) + (uv ? 2 : 0);
  // Zero-filled, so a vertex beyond the normals or coordinates read keeps zeros: with 5 positions
  // and 4 normals, vertex 4 gets the normal 0, 0, 0.
  std::vector<float> data(static_cast<size_t>(vertices) * static_cast<size_t>(stride), 0.0f);
  for (int v = 0; v < vertices; ++v) {
    float* out = data.data() + static_cast<size_t>(v) * static_cast<size_t>(stride);
    std::copy_n(m.Positions.data() + v * 3, 3, out);
    if (normals && static_cast<size_t>(v) * 3 + 3 <= m.Normals.size()) std::copy_n(m.Normals.data() + v * 3, 3, out + 3);
    if (uv && static_cast<size_t>(v) * 2 + 2 <= m.TexCoords.size())
      std::copy_n(m.TexCoords.data() + v * 2, 2, out + (normals ? 6 : 3));
  }
  std::vector<short> faces;
  for (size_t f = 0; f * 3 < m.Corners.size(); ++f) {
    const int* c = &m.Corners[f * 3];
    if (std::any_of(c, c + 3, [&](int i) { return i < 0 || i >= vertices; })) continue;
    // f also counts the dropped faces, which keeps FaceMaterials aligned with Corners. A number
    // without a material, say 2 when two were made, gives -1, meaning none.
    const int number = f < m.FaceMaterials.size() ? m.FaceMaterials[f] : -1;
    const int material = number >= 0 && number < static_cast<int>(m.Materials.size()) ? m.Materials[static_cast<size_t>(number)] : -1;
    faces.insert(faces.end(), {static_cast<short>(material), 0, static_cast<short>(c[0]), static_cast<short>(c[1]),
                               static_cast<short>(c[2])});
  }
  const int components[1] = {2};
  BuildMeshesByMaterial(layout, uv ? 1 : 0, components, data.data(), vertices, 1, stride, faces.data(),
                        static_cast<int>(faces.size() / 5), 0, nullptr, 0, 0, nullptr, level);
  return 1;
}
