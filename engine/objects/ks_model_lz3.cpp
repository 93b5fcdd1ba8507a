// The exported text model lz3 (also named kkk): vertices with optional normals, colours and
// texture coordinates, polygons, and materials with one texture or a numbered texture
// animation. Read from loose files only. A polygon naming an empty material slot or a vertex
// out of range is dropped; texture names that would leave the game folder are not loaded.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/ks_chunk_io.h"
#include "engine/core/ks_material.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_world.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_model_lz3.h"
#include "engine/objects/ks_model_text_common.h"
#include "engine/objects/ks_object.h"
#include "engine/render/ks_device.h"
#include "platform/win32/win_path.h"

namespace {

// Reads a text model line by line into a collection and turns that collection into meshes when an
// object ends. KSReadLz3Line picks a handler by the first word; vertices and polygons pile up,
// while material lines create world materials at once and file them in slots. KSFinishLz3Object
// builds, optionally releases unused materials and empties the collection for the next object.
// Order matters in the input: the vertex kind must come before the vertices, and a material before
// the polygons that name its slot.
constexpr int kSlots = KS_LZ3_MATERIAL_SLOTS;
using Lz3State = KsLz3Collection;

// Takes 8 when the device reports no positive limit; the result lies between 1 and
// KS_MAX_TEXTURE_SETS.
int MaxSets() { return std::clamp(KSGetMaxTextures() > 0 ? KSGetMaxTextures() : 8, 1, KS_MAX_TEXTURE_SETS); }

void SetVertexKind(Lz3State& s, DWORD layout) {
  s.Layout = layout;
  s.TexSets = layout == KS_LAYOUT_POSITION ? 0 : 1;
  // Floats per vertex: colour gives 6 + 2 = 8, screen 7 + 2 = 9 and position just 3. Vertices
  // already read are not converted.
  s.Floats = KsLayoutBaseFloats(layout) + 2 * s.TexSets;
  s.Smooth = 0;
}

void ReadVertex(Lz3State& s, const KsTextWords& w) {
  const size_t at = s.Vertices.size();
  // The new vertex starts as zeros, so attributes its line does not give stay 0.
  s.Vertices.resize(at + static_cast<size_t>(s.Floats), 0.0f);
  float* v = s.Vertices.data() + at;
  const int coordinates = s.Layout == KS_LAYOUT_SCREEN ? 4 : 3;
  for (int k = 0; k < coordinates; ++k) v[k] = w.F(static_cast<size_t>(1 + k));
  ++s.VertexLines;
  if (s.Layout == KS_LAYOUT_POSITION) return;
  // Attributes follow the coordinates: a normal or colour fills floats 3 to 5 and texture
  // coordinates start at 6, or 4 to 6 and 7 for the screen layout with its extra w.
  const int start = coordinates;
  auto put = [&](int index, float value) {
    if (index >= 0 && index < s.Floats) v[index] = value;
  };
  for (size_t i = static_cast<size_t>(1 + coordinates); i < w.Size(); ++i) {
    if (w.Is(i, "vn") || w.Is(i, "vc")) {
      for (int k = 0; k < 3; ++k) put(start + k, w.F(i + 1 + static_cast<size_t>(k)));
      s.Smooth = 0;
      // Steps over the three values just read; the loop's own increment passes the keyword.
      i += 3;
    } else if (w.Is(i, "vt")) {
      for (int k = 0; k < 2 * s.TexSets; ++k) put(start + 3 + k, w.F(i + 1 + static_cast<size_t>(k)));
      i += static_cast<size_t>(2 * s.TexSets);
    }
  }
}

void ReadPolygon(Lz3State& s, const KsTextWords& w) {
  const int n = std::min(w.I(1), kModelMaxCorners);
  const int slot = w.I(2);
  // The words are keyword, corner count, slot, then corners. A negative slot is allowed and means
  // no material.
  if (n < 3 || static_cast<int>(w.Size()) < 3 + n || slot >= kSlots || (slot >= 0 && s.Material[slot] < 0)) return;
  std::vector<int> corners(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    corners[static_cast<size_t>(i)] = w.I(static_cast<size_t>(3 + i));
    // Corners are stored as shorts, hence the limit of 32767. The test against the real vertex
    // count waits for Build, when all vertices are known.
    if (corners[static_cast<size_t>(i)] < 0 || corners[static_cast<size_t>(i)] > 32767) return;
  }
  const bool both = w.Is(static_cast<size_t>(3 + n), "BOTH");
  if (slot >= 0) s.Used[slot] = true;
  const auto material = static_cast<short>(slot >= 0 ? s.Material[slot] : -1);
  const int polygon = static_cast<int>(s.Polygons.size());
  s.Polygons.push_back(corners);
  // Splits the polygon into a fan around its first corner: 5, 6, 7, 8 becomes (5, 6, 7) and (5, 7,
  // 8). A face takes five shorts: material, two-sided flag and three corners.
  for (int j = 1; j + 1 < n; ++j) {
    s.Faces.insert(s.Faces.end(), {material, static_cast<short>(both ? 1 : 0), static_cast<short>(corners[0]),
                                   static_cast<short>(corners[static_cast<size_t>(j)]),
                                   static_cast<short>(corners[static_cast<size_t>(j + 1)])});
    // Remembers the source polygon so that Build can drop all its triangles together.
    s.FacePolygon.push_back(polygon);
  }
}

void ReadMaterial(KsObject* object, KsWorld* world, Lz3State& s, const KsTextWords& w) {
  const int slot = w.I(1);
  if (!world || slot < 0 || slot >= kSlots || w.Size() < 3) return;
  float ambient[3] = {0.7f, 0.7f, 0.7f}, diffuse[3] = {1, 1, 1}, specular[3] = {0, 0, 0}, emissive[3] = {0, 0, 0};
  float power = 20.0f;
  int keyed = 0;
  BYTE key[3] = {0, 0, 0};
  const bool multiple = w.Is(2, "MultipleTexture");
  const std::string name = multiple ? w[3] : w[2];
  // The cap of 99 keeps frame numbers within the two digits used in the file names.
  const int frames = multiple ? std::clamp(w.I(4), 0, 99) : 1;
  // Keywords may come in any order; omitted ones keep the defaults above and unknown words are
  // passed over.
  for (size_t i = multiple ? 5 : 3; i < w.Size(); ++i) {
    float* color = w.Is(i, "AMBIENT")    ? ambient
                   : w.Is(i, "DIFFUSE")  ? diffuse
                   : w.Is(i, "SPECULAR") ? specular
                   : w.Is(i, "EMISSIVE") ? emissive
                                         : nullptr;
    if (color) {
      for (size_t k = 0; k < 3; ++k) color[k] = w.F(i + 1 + k);
      i += 3;
    } else if (w.Is(i, "SHINENESS")) {
      power = w.F(++i);
    } else if (w.Is(i, "TextureKeyRGB")) {
      keyed = 1;
      for (size_t k = 0; k < 3; ++k) key[k] = static_cast<BYTE>(w.I(i + 1 + k));
      i += 3;
    }
  }
  const int index = world->CreateMaterial(ambient, diffuse, specular, power, emissive, 1.0f, 0);
  KsMaterial* m = KSGetMaterial(index);
  if (!m) return;
  // A slot may be defined again. Its old material is released only if no polygon took it, because
  // stored faces hold the material index itself rather than the slot.
  if (s.Material[slot] >= 0 && !s.Used[slot]) world->ReleaseMaterial(s.Material[slot]);
  s.Material[slot] = index;
  s.Used[slot] = false;
  // The slot is already filled here, so polygons can still use the material without a texture.
  if (KSStringCompare(name.c_str(), "NULL", 1) || !KSIsContainedPath(name.c_str())) return;
  if (multiple) {
    if (frames > 0) m->CreateTextureFrames(frames, 1);
    // A name of fire with 3 frames loads fire00, fire01 and fire02.
    for (int f = 0; f < frames; ++f) {
      char numbered[KS_PATH_LENGTH];
      std::snprintf(numbered, sizeof numbered, "%s%02d", name.c_str(), f);
      m->LoadTexture(f, 0, numbered, keyed, key[0], key[1], key[2], 1, 0, 0, nullptr);
    }
    m->SetFrameDigits(2);
  } else {
    m->LoadTexture(0, 0, name.c_str(), keyed, key[0], key[1], key[2], 1, 0, 0, nullptr);
    m->SetFrameDigits(1);
  }
  // The option applies to the whole object, even if just one of its materials has a keyed texture.
  if (keyed) object->SetRenderOption(3, 1);
}

void Build(KsObject* object, Lz3State& s, DWORD level) {
  if (s.VertexLines < 1 || s.VertexSets < 1) return;
  // Morph sets follow one another in the vertex list: 300 lines with Morph 3 make 100 vertices in
  // 3 frames. Lines left over by the division are ignored.
  const int vertexCount = s.VertexLines / s.VertexSets;
  // The size test catches a vertex kind that grew after vertices were read: 100 vertices of 3
  // floats hold 300, not the 800 an 8-float kind needs, so nothing is built.
  if (vertexCount < 1 || s.Vertices.size() < static_cast<size_t>(s.VertexLines) * static_cast<size_t>(s.Floats))
    return;
  // One corner out of range condemns the whole polygon, so no partial fan remains.
  std::vector<bool> bad(s.Polygons.size(), false);
  for (size_t p = 0; p < s.Polygons.size(); ++p)
    for (int c : s.Polygons[p]) bad[p] = bad[p] || c >= vertexCount;
  std::vector<short> faces;
  for (size_t f = 0; f < s.FacePolygon.size(); ++f)
    if (!bad[static_cast<size_t>(s.FacePolygon[f])]) faces.insert(faces.end(), &s.Faces[f * 5], &s.Faces[f * 5] + 5);
  // Two components per texture set; the list keeps at least one entry even when the layout has no
  // sets.
  const std::vector<int> components(static_cast<size_t>(std::max(s.TexSets, 1)), 2);
  object->BuildMeshesByMaterial(s.Layout, s.TexSets, components.data(), s.Vertices.data(), vertexCount, s.VertexSets,
                                s.Floats, faces.data(), static_cast<int>(faces.size() / 5), s.Smooth, nullptr, 0, 0,
                                nullptr, level);
}

// Slots are emptied without releasing anything, so the caller must settle the materials first, and
// a following object has to declare its own.
void ResetCollection(Lz3State& s) {
  s.Layout = KS_LAYOUT_NORMAL;
  s.Floats = 8;
  s.TexSets = 1;
  s.VertexSets = 1;
  s.Vertices.clear();
  s.VertexLines = 0;
  s.Faces.clear();
  s.FacePolygon.clear();
  s.Polygons.clear();
  std::fill(std::begin(s.Material), std::end(s.Material), -1);
  std::fill(std::begin(s.Used), std::end(s.Used), false);
}

}  // namespace

KsLz3Collection::KsLz3Collection() {
  std::fill(std::begin(Material), std::end(Material), -1);
  std::fill(std::begin(Used), std::end(Used), false);
}

// True means the keyword was known, even if the line's content was rejected; false leaves the line
// to the caller.
bool KSReadLz3Line(KsObject* object, KsWorld* world, KsLz3Collection& s, const KsTextWords& w) {
  if (w.Is(0, "v")) ReadVertex(s, w);
  else if (w.Is(0, "f")) ReadPolygon(s, w);
  else if (w.Is(0, "Material")) ReadMaterial(object, world, s, w);
  else if (w.Is(0, "Simple_Vertex")) SetVertexKind(s, KS_LAYOUT_POSITION);
  else if (w.Is(0, "Lite_Vertex")) SetVertexKind(s, KS_LAYOUT_COLOR);
  else if (w.Is(0, "TextureCoordinates")) {
    // The set count changes the vertex size, so it is accepted only before the first vertex. Two
    // sets on the normal layout give 6 + 4 = 10 floats.
    if (s.Layout != KS_LAYOUT_POSITION && s.VertexLines == 0) {
      s.TexSets = std::clamp(w.I(1), 1, MaxSets());
      s.Floats = KsLayoutBaseFloats(s.Layout) + 2 * s.TexSets;
    }
  } else if (w.Is(0, "Morph")) {
    // At least 1, because Build divides by it.
    s.VertexSets = std::max(w.I(1), 1);
  } else {
    return false;
  }
  return true;
}

// Build has to run first, while faces and slots are intact; the reset then forgets the slots so
// that a later finish cannot release them again.
void KSFinishLz3Object(KsObject* object, KsWorld* world, KsLz3Collection& s, DWORD level, bool releaseUnused) {
  Build(object, s, level);
  if (world && releaseUnused)
    for (int i = 0; i < kSlots; ++i)
      if (s.Material[i] >= 0 && !s.Used[i]) world->ReleaseMaterial(s.Material[i]);
  ResetCollection(s);
}

int KsObject::ReadLZ3(const char* name, DWORD level, DWORD shown) {
  (void)shown;  // the builder shows every element it makes
  FILE* file = name ? Win32Fopen(name, "rt") : nullptr;
  if (!file) return 0;
  KsWorld* world = m_pScene ? m_pScene->GetWorldPointer() : nullptr;
  Lz3State s;
  bool named = false;
  KsTextWords w;
  while (w.Next(file, false)) {
    if (w.Is(0, "BeginObject")) {
      if (w.Size() >= 3) SetName(w[2]), named = true;
    } else if (w.Is(0, "EndObject")) {
      KSFinishLz3Object(this, world, s, level, false);  // its unused materials stay
    } else if (w.Is(0, "Transformed_Vertex")) {
      // Handled here and not in KSReadLz3Line, so other users of that function get false for this
      // keyword.
      SetVertexKind(s, KS_LAYOUT_SCREEN);
    } else {
      KSReadLz3Line(this, world, s, w);
    }
  }
  // Builds whatever follows the last EndObject, or the entire model if the file has none. After an
  // EndObject with nothing behind it the collection is empty and Build returns at once.
  KSFinishLz3Object(this, world, s, level, true);
  if (!named) SetName("Lz3_Object");
  std::fclose(file);
  UpdateBounds();
  return 1;
}
