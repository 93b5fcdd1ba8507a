// The text model qv3: header, body keywords, model blocks with their vertex layouts, vertex
// sets, polygons, materials (stage groups and the operator table), motion and NURBS data,
// annotations and render options applied after the body; and the writer. Data lines never come
// from past the end of the stream's data; a polygon naming a material or vertex out of range
// is dropped; texture names that would leave the game folder are not loaded.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/kestrel_text.h"
#include "engine/core/ks_base_link.h"
#include "engine/core/ks_chunk_io.h"
#include "engine/core/ks_geometry_handle.h"
#include "engine/core/ks_material.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_world.h"
#include "engine/objects/ks_camera.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_model_text_common.h"
#include "engine/objects/ks_motion.h"
#include "engine/objects/ks_object.h"
#include "engine/render/ks_device.h"
#include "engine/render/ks_stage_names.h"
#include "platform/win32/win_path.h"

namespace {

// Lines are read up to 64 characters short of this size. The bracket cleaner is given the full
// size, so it has that room to grow the text.
constexpr int kLineLength = 4096;
// Caps the count on one Material line, not the block's total: a second Material line appends to
// the same list.
constexpr int kMaxMaterials = 64;
constexpr int kMaxAnnotations = 128;
constexpr size_t kAnnotationLength = 127;
constexpr size_t kMaxRenderOptions = 256;
// A material's Data index must be below this, which bounds how far ReadMaterialLine grows the
// effect data.
constexpr int kMaxEffectValues = 1024;

// D3DTEXTUREOP and D3DTA values of the stage defaults and the operator table.
enum { kOpSelectArg1 = 2, kOpSelectArg2 = 3, kOpModulate = 4, kOpAdd = 7, kOpBlendTextureAlpha = 13 };
enum { kArgDiffuse = 0, kArgCurrent = 1, kArgTexture = 2, kArgSpecular = 4 };

// The words of one line, as pointers into the LineReader's own buffer. The next call to Next on
// that reader overwrites them, so take everything needed from a keyword line before reading its
// data lines.
struct Words {
  std::vector<const char*> w;
  size_t size() const { return w.size(); }
  // An index past the end gives "" here and 0 from F and I. The parsers rely on this to look ahead
  // on short lines without testing the size first.
  const char* operator[](size_t i) const { return i < w.size() ? w[i] : ""; }
  bool Is(size_t i, const char* word) const { return i < w.size() && KSStringCompare(w[i], word, 1); }
  float F(size_t i) const { return i < w.size() ? static_cast<float>(std::atof(w[i])) : 0.0f; }
  int I(size_t i) const { return i < w.size() ? std::atoi(w[i]) : 0; }
};

// Cuts the text in place by writing terminators into it. A run of spaces separates once, so no
// empty words appear.
Words Split(char* text) {
  Words words;
  char* rest = nullptr;
  for (char* t = strtok_r(text, " ", &rest); t; t = strtok_r(nullptr, " ", &rest)) words.w.push_back(t);
  return words;
}

// A line source over the stream: keyword lines cleaned plainly, data lines (the next lines
// that are not empty) cleaned plainly or with brackets set apart.
class LineReader {
 public:
  explicit LineReader(FILE* file) : m_pFile(file) {}
  // Blank lines and "#" lines are passed over even in the middle of a data block, so they do not
  // use up one of its declared lines. False means the stream had no further line.
  bool Next(Words& words, bool brackets = false) {
    for (;;) {
      if (KSReadLine(m_pFile, m_Text, kLineLength - 64) < 0) return false;
      if (brackets) KSCleanBracketLine(m_Text, kLineLength);
      else KSCleanLine(m_Text);
      if (!m_Text[0] || m_Text[0] == '#') continue;
      words = Split(m_Text);
      return true;
    }
  }

 private:
  FILE* m_pFile;
  char m_Text[kLineLength];
};

// Tests the first character only. The "" that Words gives past the end of a line fails, which ends
// loops over optional numbers.
bool LooksNumeric(const char* word) {
  return word && (std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '-' || word[0] == '+' || word[0] == '.');
}

// The state of one model block.
struct Block {
  DWORD Layout = KS_LAYOUT_POSITION;
  int Floats = 3;
  int TexSets = 0;
  int Components[KS_MAX_TEXTURE_SETS] = {};
  // 1 for a set declared with a positive component count, 0 for a negative one.
  DWORD SetFlags[KS_MAX_TEXTURE_SETS] = {};
  int VertexSets = 1;
  int VertexCount = 0;
  // Whole vertex sets one after another, each VertexCount * Floats long.
  std::vector<float> Vertices;
  int WeightsPerVertex = 0;
  // WeightsPerVertex entries per vertex, taken from the first vertex set only.
  std::vector<KsVertexWeight> Weights;
  // Five shorts per triangle. The material is already the world's index, or -1 for none, not the
  // number written in the file.
  std::vector<short> Faces;  // material, two-sided, a, b, c
  // World material indices in file order; a polygon's material number is a position in this list.
  std::vector<int> Materials;
  // Runs parallel to Materials. Build releases the entries still false.
  std::vector<bool> Used;
  bool Smooth = false;
  int Tangent = 0;
  int Geometry = 0;  // 0 polygons, 1 NURBS curve, 2 NURBS surface
  // NurbsMaterial is a position in Materials and is turned into a world index only in Build.
  int NurbsMaterial = -1, DegreeU = 0, DegreeV = 0, FourthValue = 0;
  int CountU = 0, CountV = 0;
  std::vector<float> KnotsU, KnotsV, Points, PointWeights;
  int SegmentsU = 20, SegmentsV = 20;
  int FrameDigits = 4;
  // While true, Place and ReadMotion negate the first quaternion component. It affects only lines
  // that come after the Left or Right keyword.
  bool Left = true;
  bool HasUVAnim = false;
  int UVStage = 0;
  float UVSteps[2] = {0, 0};
};

// One "{ ... }" group, gathered in full before it is applied, because the same settings go to
// every frame of the stage.
struct StageGroup {
  char Name[KS_TEXTURE_NAME_LENGTH * 2] = {};
  char AlphaName[KS_TEXTURE_NAME_LENGTH * 2] = {};
  int Set = 0;
  int Alpha = 0;
  int Kind = 0;
  // Above 0, the stage gets a square render target of this size instead of a loaded texture.
  int RenderSize = 0;
  int Keyed = 0;
  BYTE Key[3] = {};
  int Usage = 1;
  float UsageValues[2] = {1.0f, 0.0f};
  // Operation, first argument, second argument. They have no initial value here; ReadStageGroups
  // fills all six before it reads the group's options.
  int ColorOp[3], AlphaOp[3];
  int Address = 0, Filter = 2, Mipmap = -1;
};

// Reads one object body. Run feeds each keyword line to Keyword, which pulls any data lines that
// follow from the same reader and collects them in m_Block. Build then turns the block into
// geometry at EndModel or at the end of the body. Annotations and render options wait in their own
// lists until all blocks are built.
class Qv3Reader {
 public:
  // The object must not be null. Without a scene there is no world, so no materials are created
  // and only polygons with material -1 are kept.
  Qv3Reader(KsObject* object, FILE* file, int headerKind, DWORD level, DWORD shown)
      : m_pObject(object), m_Lines(file), m_nLevel(level), m_nShown(shown) {
    (void)headerKind;
    Ks3DScene* scene = object->GetScenePointer();
    m_pWorld = scene ? scene->GetWorldPointer() : nullptr;
  }
  void Run();

 private:
  void Keyword(Words& w);
  void ReadMaterials(int n);
  void ReadMaterialLine(Words& w);
  size_t ReadStageGroups(KsMaterial& m, const Words& w, size_t i, int frames, int stages);
  void LoadLayer(KsMaterial& m, int frame, int stage, const char* name, int keyed, const BYTE* key, int alpha,
                 const char* alphaName, int mip, int kind);
  void ReadVertexType(const Words& w);
  void ReadVertices(int sets, int count);
  void ReadPolygons(int n);
  void ReadMotion(const Words& w);
  void Build();
  void Place(const Words& w);
  // Resets everything a block can set, so layout, handedness and UseTex2 do not carry over from
  // the block before.
  void NewBlock() {
    m_Block = Block();
    m_Block.FrameDigits = KSGetTwoDigitFrames() ? 2 : 4;
    m_bInBlock = true;
    m_bBuilt = false;
  }
  // Null for an object that is not a camera; camera keywords are then read and ignored.
  KsCamera* Camera() {
    return m_pObject->GetKind() == KS_OBJECT_CAMERA ? static_cast<KsCamera*>(m_pObject) : nullptr;
  }

  KsObject* m_pObject;
  KsWorld* m_pWorld = nullptr;
  LineReader m_Lines;
  DWORD m_nLevel, m_nShown;
  Block m_Block;
  // True from the start, so a body without BeginModel is read as one block, and keywords ahead of
  // the first BeginModel belong to that block.
  bool m_bInBlock = true;
  // Keeps Run from building a block a second time after EndModel has done so.
  bool m_bBuilt = false;
  bool m_bScaled = false;
  std::vector<std::string> m_Annotations;
  std::vector<std::pair<int, int>> m_RenderOptions;
};

void Qv3Reader::Run() {
  // Saved here and put back at the end, so that reading leaves the scene's current render group as
  // it was.
  const int group = m_pObject->GetScenePointer() ? m_pObject->GetScenePointer()->GetCurrentRenderGroup() : 0;
  NewBlock();
  Words w;
  while (m_Lines.Next(w)) {
    // Stops just after the end keyword, leaving the stream there for whoever owns it.
    if (w.Is(0, "EndObject") || w.Is(0, "EndGeometry")) break;
    Keyword(w);
  }
  // A block still open at the end of the body is built too, so EndModel is optional for the last
  // one.
  if (m_bInBlock && !m_bBuilt) Build();
  if (!m_Annotations.empty()) {
    m_pObject->SetAnnotationCount(static_cast<int>(m_Annotations.size()));
    for (const std::string& text : m_Annotations) m_pObject->AddAnnotation(text.c_str());
  }
  // Waits until every block is built, so that a Scale line counts wherever it stands in the body.
  if (m_bScaled) m_pObject->FreezeTransform();
  // Applied after the body, so a RenderOption line wins over the option 11 that an Environmentmap
  // stage sets while materials are read.
  for (auto [option, value] : m_RenderOptions) m_pObject->SetRenderOption(option, value);
  m_pObject->UpdateBounds();
  const float frame = 0.0f, weight = 1.0f;
  m_pObject->PlayMotion(1, &frame, &weight, 1.0f, nullptr);
  if (Ks3DScene* scene = m_pObject->GetScenePointer()) scene->SetCurrentRenderGroup(group);
}

// Object keywords are tested first and work inside or outside a block; the rest are ignored
// outside one. Branches that read data lines take what they need from w beforehand, since the
// first data line overwrites its text.
void Qv3Reader::Keyword(Words& w) {
  Block& b = m_Block;
  if (w.Is(0, "BeginModel")) {
    if (!m_bInBlock) NewBlock();
    return;
  }
  if (w.Is(0, "EndModel")) {
    if (m_bInBlock && !m_bBuilt) Build();
    m_bInBlock = false;
    return;
  }
  // Object keywords.
  if (w.Is(0, "Scale")) {
    const float s = w.F(1);
    m_pObject->Scale(s, s, s, 2, 0);
    m_bScaled = true;
  } else if (w.Is(0, "Fov")) {
    if (Camera() && w.size() >= 2) Camera()->SetFOV(w.F(1));
  } else if (w.Is(0, "Near")) {
    if (Camera() && w.size() >= 2) Camera()->SetNearPlane(w.F(1));
  } else if (w.Is(0, "Far")) {
    if (Camera() && w.size() >= 2) Camera()->SetFarPlane(w.F(1));
  } else if (w.Is(0, "FovInAnimation")) {
    // The key lines are consumed for any object, so that they are not taken for keywords when it
    // is not a camera. If the data runs out, the keys read so far are used.
    const int n = w.I(1);
    std::vector<float> keys;
    Words line;
    while (static_cast<int>(keys.size()) < n && m_Lines.Next(line, true)) keys.push_back(line.F(0));
    if (Camera() && !keys.empty()) Camera()->SetFovKeys(keys.data(), static_cast<int>(keys.size()), 0);
  } else if (w.Is(0, "Annotation")) {
    std::string text;
    for (size_t i = 1; i < w.size(); ++i) text.append(w[i]).push_back(' ');
    // Each word is followed by a space, the last one too, and the text is cut to 127 characters
    // with that space counted.
    if (text.size() > kAnnotationLength) text.resize(kAnnotationLength);
    if (static_cast<int>(m_Annotations.size()) < kMaxAnnotations) m_Annotations.push_back(text);
  } else if (w.Is(0, "Position")) {
    Place(w);
  } else if (w.Is(0, "Motion")) {
    ReadMotion(w);
  } else if (w.Is(0, "RenderGroup")) {
    if (w.size() >= 2) m_pObject->SetRenderGroup(w.I(1));
  } else if (w.Is(0, "RenderOption")) {
    // Option and value go through the same word table: "RenderOption SOURCE_BLEND_MODE BLEND_ONE"
    // is kept as the pair (8, 2).
    if (w.size() >= 3 && m_RenderOptions.size() < kMaxRenderOptions)
      m_RenderOptions.emplace_back(KSRenderOptionCode(w[1]), KSRenderOptionCode(w[2]));
  } else if (w.Is(0, "Name")) {
    if (w.size() >= 2) m_pObject->SetName(w[1]);
  } else if (!m_bInBlock) {
    return;  // block keywords wait for the next BeginModel
  } else if (w.Is(0, "Right")) {
    b.Left = false;
  } else if (w.Is(0, "Left")) {
    b.Left = true;
  } else if (w.Is(0, "Material")) {
    ReadMaterials(std::min(w.I(1), kMaxMaterials));
  } else if (w.Is(0, "UseTex2")) {
    b.FrameDigits = 2;
  } else if (w.Is(0, "Vertex")) {
    ReadVertices(w.I(1), w.I(2));
  } else if (w.Is(0, "Polygon")) {
    ReadPolygons(w.I(1));
  } else if (w.Is(0, "Smooth")) {
    b.Smooth = true;
  } else if (w.Is(0, "Tangent")) {
    const int mode = w.size() >= 2 ? w.I(1) : 1;
    // Tangent without a number means mode 1, and so does a mode of 3 or more.
    b.Tangent = mode < 3 ? mode : 1;
  } else if (w.Is(0, "UVAnim")) {
    if (w.size() >= 4) {
      b.HasUVAnim = true;
      b.UVStage = w.I(1);
      b.UVSteps[0] = w.F(2);
      b.UVSteps[1] = w.F(3);
    }
  } else if (w.Is(0, "VertexType")) {
    ReadVertexType(w);
  } else if (w.Is(0, "NURBS_Curve")) {
    b.Geometry = 1;
    b.NurbsMaterial = w.I(1);
    b.DegreeU = w.I(2);
  } else if (w.Is(0, "NURBS_Surface")) {
    b.Geometry = 2;
    b.NurbsMaterial = w.I(1);
    b.DegreeU = w.I(2);
    b.DegreeV = w.I(3);
    b.FourthValue = w.I(4);
  } else if (w.Is(0, "Knot") || w.Is(0, "KnotU") || w.Is(0, "KnotV")) {
    // Knot and KnotU fill the same list. All knots of one direction stand on one line, and a
    // repeated line replaces the earlier knots.
    std::vector<float>& knots = w.Is(0, "KnotV") ? b.KnotsV : b.KnotsU;
    knots.clear();
    for (size_t i = 1; i < w.size(); ++i) knots.push_back(w.F(i));
  } else if (w.Is(0, "Point")) {
    b.SegmentsU = w.size() >= 2 ? w.I(1) : 20;
    b.SegmentsV = w.size() >= 3 ? w.I(2) : 20;
  } else if (w.Is(0, "CV") || w.Is(0, "CV2")) {
    // A curve is kept as a grid with a single row, CountV 1. Each data line holds x, y, z and a
    // weight. If lines run out, the point total no longer fits the counts and Build leaves the
    // element out.
    const bool surface = w.Is(0, "CV2");
    b.CountU = std::max(w.I(1), 0);
    b.CountV = surface ? std::max(w.I(2), 0) : 1;
    b.Points.clear();
    b.PointWeights.clear();
    // Multiplied as long long because two large counts from the file could overflow an int.
    const long long n = static_cast<long long>(b.CountU) * b.CountV;
    Words line;
    for (long long i = 0; i < n && m_Lines.Next(line); ++i) {
      for (size_t k = 0; k < 3; ++k) b.Points.push_back(line.F(k));
      b.PointWeights.push_back(line.F(3));
    }
  }
}

// Words 1 to 4 are the quaternion, 5 to 7 the translation and 8 to 10 an optional scale, applied
// in the order scale, rotation, translation. In a left-handed block "Position 1 0 0 0 5 0 0" sets
// the quaternion (-1, 0, 0, 0) and then moves by (5, 0, 0).
void Qv3Reader::Place(const Words& w) {
  if (w.size() < 8) return;
  if (w.size() >= 11) m_pObject->Scale(w.F(8), w.F(9), w.F(10), 0, 0);
  const float first = m_Block.Left ? -w.F(1) : w.F(1);
  m_pObject->SetQuaternion(first, w.F(2), w.F(3), w.F(4), 2, 0);
  m_pObject->Translate(w.F(5), w.F(6), w.F(7), 2, 1);
}

// Has to come before the Vertex line, because Floats decides how many numbers ReadVertices takes
// from each line.
void Qv3Reader::ReadVertexType(const Words& w) {
  Block& b = m_Block;
  size_t i = 1;
  if (w.Is(1, "Position_screen")) {
    b.Layout = KS_LAYOUT_SCREEN;
    i = 2;
  } else {
    b.Layout = KS_LAYOUT_POSITION;
    i = 2;
    if (w.Is(2, "Color")) b.Layout = KS_LAYOUT_COLOR, i = 3;
    else if (w.Is(2, "Normal")) b.Layout = KS_LAYOUT_NORMAL, i = 3;
  }
  b.Floats = KsLayoutBaseFloats(b.Layout);
  b.TexSets = 0;
  b.WeightsPerVertex = 0;
  for (; i < w.size(); ++i) {
    if (std::strcmp(w[i], "#") == 0) break;
    if (w.Is(i, "Texture")) {
      // Texture without a number after it is the short form for a single set of two coordinates.
      if (i + 1 >= w.size() || !LooksNumeric(w[i + 1])) {
        b.TexSets = 1;
        b.Components[0] = 2;
        b.SetFlags[0] = 1;
        b.Floats += 2;
        continue;
      }
      // The set count is followed by one component count per set. "Texture 2 2 -3" gives two sets
      // of 2 and 3 components with flags 1 and 0, and adds 5 floats to the vertex.
      const int declared = w.I(++i);
      // The device limit applies when it is known, otherwise 8, and never more than the arrays can
      // hold.
      b.TexSets = std::clamp(declared, 0, std::min(KSGetMaxTextures() > 0 ? KSGetMaxTextures() : 8, KS_MAX_TEXTURE_SETS));
      // Runs over the declared sets, not the kept ones, so that the counts of surplus sets are
      // stepped over and not read as further vertex keywords.
      for (int s = 0; s < declared; ++s) {
        const int d = w.I(++i);
        if (s >= b.TexSets) continue;
        b.Components[s] = std::clamp(std::abs(d), 1, 4);
        b.SetFlags[s] = d < 0 ? 0 : 1;
        b.Floats += b.Components[s];
      }
    } else if (w.Is(i, "SkinWeight")) {
      b.WeightsPerVertex = std::clamp(w.I(++i), 0, 16);
    }
  }
}

void Qv3Reader::ReadVertices(int sets, int count) {
  Block& b = m_Block;
  b.VertexSets = std::max(sets, 1);
  b.Vertices.clear();
  b.Weights.clear();
  // The sets follow each other in the data, so all lines are read in one run; long long keeps the
  // product from overflowing.
  const long long lines = static_cast<long long>(b.VertexSets) * std::max(count, 0);
  long long read = 0;
  Words line;
  while (read < lines && m_Lines.Next(line)) {
    for (int k = 0; k < b.Floats; ++k) b.Vertices.push_back(line.F(static_cast<size_t>(k)));
    // Later vertex sets repeat the same vertices, so weights are taken only while the first set is
    // being read.
    if (b.WeightsPerVertex > 0 && read < std::max(count, 0))
      for (int k = 0; k < b.WeightsPerVertex; ++k) {
        // Weights stand after the vertex floats as index and weight pairs. With 8 floats and 2
        // weights the pairs are words 8, 9 and 10, 11.
        const size_t at = static_cast<size_t>(b.Floats + 2 * k);
        b.Weights.push_back({static_cast<DWORD>(line.I(at)), line.F(at + 1)});
      }
    ++read;
  }
  // Sets that the data ran out of are left out.
  b.VertexCount = std::max(count, 0);
  // Only complete sets count. With 3 sets of 100 vertices and data ending after 250 lines, 250 /
  // 100 leaves 2 sets, and the resize below trims the half-read third. With less than one set, 0
  // remain and Build makes no mesh.
  if (read < lines) b.VertexSets = b.VertexCount > 0 ? static_cast<int>(read / b.VertexCount) : 0;
  b.Vertices.resize(static_cast<size_t>(b.VertexSets) * static_cast<size_t>(b.VertexCount) * static_cast<size_t>(b.Floats));
}

// Each line holds a corner count, a material number, the corners and an optional BOTH. The
// Material line must come first, since a material number not yet in the list drops the polygon.
void Qv3Reader::ReadPolygons(int n) {
  Block& b = m_Block;
  b.Faces.clear();
  Words line;
  for (int p = 0; p < n && m_Lines.Next(line); ++p) {
    const int k = std::min(line.I(0), kModelMaxCorners);
    const int material = line.I(1);
    if (k < 3 || static_cast<int>(line.size()) < 2 + k) continue;
    const bool both = line.Is(static_cast<size_t>(2 + k), "BOTH");
    if (material >= static_cast<int>(b.Materials.size()) || material < -1) continue;
    std::vector<int> corners(static_cast<size_t>(k));
    bool inRange = true;
    for (int i = 0; i < k; ++i) {
      corners[static_cast<size_t>(i)] = line.I(static_cast<size_t>(2 + i));
      const int c = corners[static_cast<size_t>(i)];
      // 32767 is the largest index that fits the shorts in Faces.
      inRange = inRange && c >= 0 && c <= 32767 && (b.VertexCount == 0 || c < b.VertexCount);
    }
    if (!inRange) continue;
    // Marked only once the polygon has passed every check, so a dropped polygon does not keep its
    // material alive.
    if (material >= 0) b.Used[static_cast<size_t>(material)] = true;
    const short worldMaterial = static_cast<short>(material >= 0 ? b.Materials[static_cast<size_t>(material)] : -1);
    // Cuts the polygon into a fan around its first corner: corners a b c d e give abc, acd and
    // ade. A polygon of k corners adds k - 2 triangles.
    for (int j = 1; j + 1 < k; ++j)
      b.Faces.insert(b.Faces.end(), {worldMaterial, static_cast<short>(both ? 1 : 0), static_cast<short>(corners[0]),
                                     static_cast<short>(corners[static_cast<size_t>(j)]),
                                     static_cast<short>(corners[static_cast<size_t>(j + 1)])});
  }
}

void Qv3Reader::ReadMotion(const Words& w) {
  const int frames = w.I(1);
  float base[3] = {0, 0, 0};
  std::vector<DWORD> tracks;
  // The long form gives a base vector in words 2 to 4 and then one letter per track, in the order
  // the tracks appear on each data line. The short form means a quaternion followed by a position.
  if (w.size() >= 5) {
    for (size_t i = 0; i < 3; ++i) base[i] = w.F(2 + i);
    for (size_t i = 5; i < w.size(); ++i) {
      if (w.Is(i, "Q")) tracks.push_back(KS_TRACK_QUATERNION);
      else if (w.Is(i, "P")) tracks.push_back(KS_TRACK_POSITION);
      else if (w.Is(i, "S")) tracks.push_back(KS_TRACK_SCALE);
    }
  } else {
    tracks = {KS_TRACK_QUATERNION, KS_TRACK_POSITION};
  }
  if (frames < 1 || tracks.empty()) return;
  std::vector<std::vector<float>> values(tracks.size());
  int read = 0;
  Words line;
  while (read < frames && m_Lines.Next(line)) {
    // Walks across all tracks of one line. For "Q P S" a line holds 10 numbers: 0 to 3 for the
    // quaternion, 4 to 6 for the position and 7 to 9 for the scale.
    size_t word = 0;
    for (size_t t = 0; t < tracks.size(); ++t) {
      const int n = tracks[t] == KS_TRACK_QUATERNION ? 4 : 3;
      for (int k = 0; k < n; ++k, ++word) {
        float v = line.F(word);
        // The same sign change as in Place, so that the motion and the resting placement agree.
        if (k == 0 && tracks[t] == KS_TRACK_QUATERNION && m_Block.Left) v = -v;
        values[t].push_back(v);
      }
    }
    ++read;
  }
  if (read < 1) return;
  // Made with the number of frames actually read, so data that ends early gives a shorter motion.
  // It comes before the tracks, which are added to it by slot.
  m_pObject->CreateMotion(static_cast<int>(tracks.size()), read, base);
  for (size_t t = 0; t < tracks.size(); ++t)
    m_pObject->AddMotionTrack(static_cast<int>(t), tracks[t], 0, nullptr, values[t].data());
}

void Qv3Reader::ReadMaterials(int n) {
  Words line;
  for (int i = 0; i < n && m_Lines.Next(line, true); ++i) ReadMaterialLine(line);
}

// Both names must stay inside the game folder, or the layer is left empty. The material itself
// stays, so the numbers that polygons use do not shift.
void Qv3Reader::LoadLayer(KsMaterial& m, int frame, int stage, const char* name, int keyed, const BYTE* key,
                          int alpha, const char* alphaName, int mip, int kind) {
  if (!KSIsContainedPath(name) || (alphaName && !KSIsContainedPath(alphaName))) return;
  m.LoadTexture(frame, stage, name, keyed, key[0], key[1], key[2], mip, alpha, kind, alphaName);
}

void Qv3Reader::ReadMaterialLine(Words& w) {
  if (!m_pWorld) return;
  const float ambient[3] = {0.3f, 0.3f, 0.3f}, diffuse[3] = {0.7f, 0.7f, 0.7f}, specular[3] = {0.3f, 0.3f, 0.3f},
              emissive[3] = {0, 0, 0};
  // Defaults for whatever the line does not set.
  const int index = m_pWorld->CreateMaterial(ambient, diffuse, specular, 20.0f, emissive, 1.0f, 0);
  KsMaterial* m = KSGetMaterial(index);
  if (!m) return;
  m_Block.Materials.push_back(index);
  m_Block.Used.push_back(false);
  const int digits = m_Block.FrameDigits;
  // Appends the frame number: frame 7 of "walk" is "walk07" with two digits and "walk0007" with
  // four.
  auto numbered = [digits](const char* base, int f) {
    char name[KS_PATH_LENGTH];
    std::snprintf(name, sizeof name, digits == 2 ? "%s%02d" : "%s%04d", base, f);
    return std::string(name);
  };
  const BYTE noKey[3] = {0, 0, 0};
  // Both point into the line buffer, which holds because the line is finished before the next one
  // is read.
  const char* shaderName = nullptr;
  const char* technique = nullptr;
  // Each branch moves i to its last argument and the loop then steps to the next keyword. Unknown
  // words are skipped one at a time.
  for (size_t i = 0; i < w.size(); ++i) {
    const float rgb[3] = {w.F(i + 1), w.F(i + 2), w.F(i + 3)};
    if (w.Is(i, "Ambient")) m->SetAmbient(rgb), i += 3;
    else if (w.Is(i, "Diffuse")) m->SetDiffuse(rgb), i += 3;
    else if (w.Is(i, "Specular")) m->SetSpecular(rgb), i += 3;
    else if (w.Is(i, "Emissive")) m->SetEmissive(rgb), i += 3;
    else if (w.Is(i, "Shineness")) m->SetPower(w.F(i + 1)), i += 1;
    else if (w.Is(i, "Data")) {
      const int at = w.I(i + 1);
      if (at >= 0 && at < kMaxEffectValues) {
        // Grown only when needed, so Data entries may come in any order.
        if (at >= m->GetEffectDataCount()) m->ReserveEffectData(at + 1);
        m->SetEffectData(at, w.F(i + 2));
      }
      i += 2;
    } else if (w.Is(i, "Texture")) {
      LoadLayer(*m, 0, 0, w[i + 1], 0, noKey, 0, nullptr, -1, 0);
      // A single texture has no frame number in its name; the numbered forms pass the block's
      // digit count here instead.
      m->SetFrameDigits(1);
      i += 1;
    } else if (w.Is(i, "TextureA") || w.Is(i, "AnimTexture")) {
      const int frames = std::clamp(w.I(i + 2), 0, 9999);
      // The frame slots are made before the loop that loads a texture into each.
      if (frames > 0) m->CreateTextureFrames(frames, 1);
      for (int f = 0; f < frames; ++f) LoadLayer(*m, f, 0, numbered(w[i + 1], f).c_str(), 0, noKey, 0, nullptr, -1, 0);
      m->SetFrameDigits(digits);
      i += 2;
    } else if (w.Is(i, "TextureWithAlpha")) {
      LoadLayer(*m, 0, 0, w[i + 1], 0, noKey, 1, w[i + 2], -1, 0);
      m->SetFrameDigits(1);
      i += 2;
    } else if (w.Is(i, "TextureWithAlphaA")) {
      const int frames = std::clamp(w.I(i + 3), 0, 9999);
      if (frames > 0) m->CreateTextureFrames(frames, 1);
      for (int f = 0; f < frames; ++f)
        LoadLayer(*m, f, 0, numbered(w[i + 1], f).c_str(), 0, noKey, 1, numbered(w[i + 2], f).c_str(), -1, 0);
      m->SetFrameDigits(digits);
      i += 3;
    } else if (w.Is(i, "TextureWithKey")) {
      // In the key forms the three colour bytes come before the texture name, so the name is the
      // fourth argument.
      const BYTE key[3] = {static_cast<BYTE>(w.I(i + 1)), static_cast<BYTE>(w.I(i + 2)), static_cast<BYTE>(w.I(i + 3))};
      LoadLayer(*m, 0, 0, w[i + 4], 1, key, 1, nullptr, -1, 0);
      m->SetFrameDigits(1);
      i += 4;
    } else if (w.Is(i, "TextureWithKeyA")) {
      const BYTE key[3] = {static_cast<BYTE>(w.I(i + 1)), static_cast<BYTE>(w.I(i + 2)), static_cast<BYTE>(w.I(i + 3))};
      const int frames = std::clamp(w.I(i + 5), 0, 9999);
      if (frames > 0) m->CreateTextureFrames(frames, 1);
      for (int f = 0; f < frames; ++f) LoadLayer(*m, f, 0, numbered(w[i + 4], f).c_str(), 1, key, 1, nullptr, -1, 0);
      m->SetFrameDigits(digits);
      i += 5;
    } else if (w.Is(i, "MultiTexture")) {
      const int stages = std::clamp(w.I(i + 1), 0, KS_MATERIAL_STAGES);
      m->SetFrameDigits(1);
      // ReadStageGroups returns the word after the last group; one is taken off because the loop
      // adds it back.
      i = ReadStageGroups(*m, w, i + 2, 1, stages) - 1;
    } else if (w.Is(i, "MultiTextureA")) {
      const int frames = std::clamp(w.I(i + 1), 0, 9999);
      const int stages = std::clamp(w.I(i + 2), 0, KS_MATERIAL_STAGES);
      m->SetFrameDigits(digits);
      i = ReadStageGroups(*m, w, i + 3, frames, stages) - 1;
    } else if (w.Is(i, "Shader")) {
      // Clears a technique left by an earlier ShaderEffect. The last of the two keywords on the
      // line wins, and a null technique selects LoadShader below.
      shaderName = w[i + 1], technique = nullptr;
      i += 1;
    } else if (w.Is(i, "ShaderEffect")) {
      shaderName = w[i + 1], technique = w[i + 2];
      i += 2;
    }
  }
  // The shader is attached after the whole line; a name is a file name, and one that leaves
  // the game folder is not looked up.
  if (!shaderName || !*shaderName || !KSIsContainedPath(shaderName)) return;
  if (technique) m->SetShaderByName(shaderName, technique);
  else m->LoadShader(shaderName);
}

// Stage groups "{ name set (A alpha | kind) ... }" from word i; the word after the last group.
size_t Qv3Reader::ReadStageGroups(KsMaterial& m, const Words& w, size_t i, int frames, int stages) {
  if (frames > 1) m.CreateTextureFrames(frames, stages);
  for (int s = 0; s < stages; ++s) {
    while (i < w.size() && std::strcmp(w[i], "{") != 0) ++i;
    // Fewer groups than declared end the loop, and the remaining stages are left as they were.
    if (i >= w.size()) break;
    StageGroup g;
    std::snprintf(g.Name, sizeof g.Name, "%s", w[i + 1]);
    g.Set = w.I(i + 2);
    i += 3;
    if (w.Is(i, "A")) {
      g.Alpha = 1;
      std::snprintf(g.AlphaName, sizeof g.AlphaName, "%s", w[i + 1]);
      i += 2;
    } else {
      if (w.Is(i, "RAW_CUBE_MAP")) g.Kind = 1;
      else if (w.Is(i, "CUBE_MAP")) g.Kind = 2;
      else if (w.Is(i, "DYNAMIC_CUBE_MAP_128")) g.Kind = 2, g.RenderSize = 128;
      else if (w.Is(i, "DYNAMIC_CUBE_MAP_256")) g.Kind = 2, g.RenderSize = 256;
      else if (w.Is(i, "DYNAMIC_CUBE_MAP_512")) g.Kind = 2, g.RenderSize = 512;
      // One word is taken here whether or not it is a known kind, so a group needs a word in this
      // place before its options.
      i += 1;
    }
    // Defaults for a group without an Operator: texture times diffuse colour. For alpha the first
    // stage multiplies likewise, while later stages pass on the alpha of the stage before.
    g.ColorOp[0] = kOpModulate, g.ColorOp[1] = kArgTexture, g.ColorOp[2] = kArgDiffuse;
    if (s == 0) g.AlphaOp[0] = kOpModulate, g.AlphaOp[1] = kArgTexture, g.AlphaOp[2] = kArgDiffuse;
    else g.AlphaOp[0] = kOpSelectArg2, g.AlphaOp[1] = kArgTexture, g.AlphaOp[2] = kArgCurrent;
    // Takes one choice for stage 0 and one for later stages, which have an earlier result to
    // combine with. Lightmap multiplies by diffuse at stage 0 and by the current colour at stage
    // 1.
    auto setColor = [&](int first, int arg2first, int later, int arg2later) {
      g.ColorOp[0] = s == 0 ? first : later;
      g.ColorOp[1] = kArgTexture;
      g.ColorOp[2] = s == 0 ? arg2first : arg2later;
    };
    for (; i < w.size() && std::strcmp(w[i], "}") != 0; ++i) {
      if (w.Is(i, "Colorkey")) {
        g.Keyed = 1;
        for (size_t k = 0; k < 3; ++k) g.Key[k] = static_cast<BYTE>(w.I(i + 1 + k));
        i += 3;
      } else if (w.Is(i, "Address")) {
        g.Address = KSParseAddressKeyword(w[++i]);
      } else if (w.Is(i, "Filter")) {
        g.Filter = KSParseFilterKeyword(w[++i]);
      } else if (w.Is(i, "Mipmap")) {
        g.Mipmap = w.I(++i);
      } else if (w.Is(i, "Operator") || w.Is(i, "Operter")) {
        const char* usage = w[++i];
        if (KSStringCompare(usage, "Colormap", 1)) g.Usage = 1, setColor(kOpModulate, kArgDiffuse, kOpSelectArg1, kArgCurrent);
        else if (KSStringCompare(usage, "Lightmap", 1)) g.Usage = 2, setColor(kOpModulate, kArgDiffuse, kOpModulate, kArgCurrent);
        else if (KSStringCompare(usage, "SpecularMap", 1)) g.Usage = 3, setColor(kOpAdd, kArgSpecular, kOpModulate, kArgCurrent);
        else if (KSStringCompare(usage, "bumpmap", 1)) g.Usage = 5;
        else if (KSStringCompare(usage, "MixMap", 1)) g.Usage = 6, setColor(kOpModulate, kArgDiffuse, kOpBlendTextureAlpha, kArgCurrent);
        else if (KSStringCompare(usage, "Environmentmap", 1)) {
          g.Usage = 4;
          setColor(kOpAdd, kArgDiffuse, kOpAdd, kArgCurrent);
          // Takes up to two optional numbers and stops at the first word that is not one, such as
          // "}", leaving the defaults 1 and 0 for the missing ones.
          for (int k = 0; k < 2 && LooksNumeric(w[i + 1]); ++k) g.UsageValues[k] = w.F(++i);
          m_pObject->SetRenderOption(11, 1);
        } else if (KSStringCompare(usage, "CustomMapC", 1) || KSStringCompare(usage, "CustomMapA", 1)) {
          g.Usage = 7;
          // CustomMapC changes the colour operation and CustomMapA the alpha one; a group may hold
          // both.
          int* op = KSStringCompare(usage, "CustomMapC", 1) ? g.ColorOp : g.AlphaOp;
          const int value = KSGetTextureOpByName(w[i + 1]);
          const int a1 = KSGetTextureArgByName(w[i + 2]), a2 = KSGetTextureArgByName(w[i + 3]);
          // An operation must be above 0, but an argument may be 0 because that is the diffuse
          // colour. An unknown name keeps the default.
          if (value > 0) op[0] = value;
          if (a1 >= 0) op[1] = a1;
          if (a2 >= 0) op[2] = a2;
          i += 3;
        }
      }
    }
    m.SetAddressMode(s, g.Address);
    m.SetFilter(s, g.Filter);
    // Runs at least once, so a count of 0 still sets up one frame. With one frame the name is used
    // as written; numbers are added only from two frames up.
    for (int f = 0; f < std::max(frames, 1); ++f) {
      char name[KS_PATH_LENGTH], alpha[KS_PATH_LENGTH];
      const char* format = m_Block.FrameDigits == 2 ? "%s%02d" : "%s%04d";
      std::snprintf(name, sizeof name, frames > 1 ? format : "%s", g.Name, f);
      std::snprintf(alpha, sizeof alpha, frames > 1 ? format : "%s", g.AlphaName, f);
      if (g.RenderSize > 0)
        m.CreateRenderTarget(f, s, g.RenderSize, g.RenderSize, name, 1, g.Alpha, g.Kind, 1, 0);
      else
        LoadLayer(m, f, s, name, g.Keyed, g.Key, g.Alpha || g.Keyed, g.Alpha ? alpha : nullptr, g.Mipmap, g.Kind);
      m.SetMapKind(f, s, g.Usage, g.UsageValues[0], g.UsageValues[1]);
      m.SetColorOperation(f, s, g.ColorOp[0], g.ColorOp[1], g.ColorOp[2], g.Set);
      m.SetAlphaOperation(f, s, g.AlphaOp[0], g.AlphaOp[1], g.AlphaOp[2]);
    }
    // Steps past the "}" so that the search for the next group, or the caller, starts on a new
    // word.
    if (i < w.size()) ++i;  // the closing "}"
  }
  return i;
}

void Qv3Reader::Build() {
  Block& b = m_Block;
  m_bBuilt = true;
  // Counted first so that the tangent mode below reaches only the elements this block adds, not
  // those of earlier blocks.
  const int before = m_pObject->GetGeometryCount(-1);
  const auto material = [&](int block) {
    return block >= 0 && block < static_cast<int>(b.Materials.size()) ? b.Materials[static_cast<size_t>(block)] : -1;
  };
  if (b.Geometry == 0) {
    const int faces = static_cast<int>(b.Faces.size() / 5);
    // A VertexType after the vertices changes the layout they were read with: they no longer
    // fill it, and the mesh is left out.
    const size_t floats =
        static_cast<size_t>(b.VertexCount) * static_cast<size_t>(b.VertexSets) * static_cast<size_t>(b.Floats);
    if (faces > 0 && b.VertexCount > 0 && b.VertexSets > 0 && b.Vertices.size() == floats) {
      // Weights are used all or not at all: unless there is a full set for every vertex, the mesh
      // is built unskinned.
      const KsVertexWeight* weights =
          b.WeightsPerVertex > 0 && b.Weights.size() == static_cast<size_t>(b.VertexCount * b.WeightsPerVertex)
              ? b.Weights.data()
              : nullptr;
      // With at most one material the faces go into a single mesh; with more they are handed over
      // to be split by material.
      if (b.Materials.size() < 2)
        m_pObject->BuildMeshElement(b.Layout, b.TexSets, b.Components, b.Vertices.data(), b.VertexCount, b.VertexSets,
                                    b.Floats, b.Faces.data(), faces, b.Smooth, weights, weights ? b.WeightsPerVertex : 0,
                                    0, b.SetFlags, m_nLevel, static_cast<int>(m_nShown));
      else
        m_pObject->BuildMeshesByMaterial(b.Layout, b.TexSets, b.Components, b.Vertices.data(), b.VertexCount,
                                         b.VertexSets, b.Floats, b.Faces.data(), faces, b.Smooth, weights,
                                         weights ? b.WeightsPerVertex : 0, 0, b.SetFlags, m_nLevel);
      if (weights && !m_pObject->GetSkinRecord()) m_pObject->AttachSkin(nullptr);
    }
  } else if (b.Geometry == 1) {
    const size_t count = static_cast<size_t>(b.CountU);
    // A NURBS curve needs points + degree + 1 knots: 7 points of degree 3 need 11. If the counts
    // disagree the curve is left out.
    if (count > 0 && b.Points.size() == count * 3 && b.DegreeU >= 1 &&
        b.KnotsU.size() == count + static_cast<size_t>(b.DegreeU) + 1)
      m_pObject->AddNurbsCurveElement(b.DegreeU, b.Points.data(), b.CountU, b.KnotsU.data(), b.PointWeights.data(),
                                      material(b.NurbsMaterial), 1, b.SegmentsU);
  } else {
    const size_t nu = static_cast<size_t>(b.CountU), nv = static_cast<size_t>(b.CountV);
    // The knot rule holds for each direction by itself. A 4 by 5 grid with degrees 3 and 2 needs 8
    // knots both ways and 60 point values.
    if (nu > 0 && nv > 0 && b.Points.size() == nu * nv * 3 && b.DegreeU >= 1 && b.DegreeV >= 1 &&
        b.KnotsU.size() == nu + static_cast<size_t>(b.DegreeU) + 1 &&
        b.KnotsV.size() == nv + static_cast<size_t>(b.DegreeV) + 1)
      m_pObject->AddNurbsSurfaceElement(b.DegreeU, b.DegreeV, b.Points.data(), b.CountU, b.CountV, b.KnotsU.data(),
                                        b.KnotsV.data(), b.PointWeights.data(), material(b.NurbsMaterial),
                                        b.FourthValue, 1, b.SegmentsU, b.SegmentsV);
  }
  for (int e = before; e < m_pObject->GetGeometryCount(-1); ++e)
    if (KsMeshData* mesh = m_pObject->GetGeometry(e)->Mesh()) mesh->TangentMode = b.Tangent;
  // Without a world the list is empty, so m_pWorld is not touched here when it is null.
  for (size_t i = 0; i < b.Materials.size(); ++i) {
    if (!b.Used[i]) {
      m_pWorld->ReleaseMaterial(b.Materials[i]);
      continue;
    }
    if (b.HasUVAnim)
      if (KsMaterial* m = KSGetMaterial(b.Materials[i])) m->SetUVScroll(b.UVStage, b.UVSteps);
  }
  // Some of these indices have just been released, so none is kept in the block.
  b.Materials.clear();
  b.Used.clear();
}

}  // namespace

// One table serves both the option and its value, so a number has meaning only by position: 1 is
// Z_BUFFER as an option, but TRUE or BLEND_ZERO as a value.
int KSRenderOptionCode(const char* word) {
  static const std::pair<const char*, int> kWords[] = {
      {"TRUE", 1},
      {"1", 1},
      {"FALSE", 0},
      {"0", 0},
      {"BLEND_ZERO", 1},
      {"BLEND_ONE", 2},
      {"BLEND_SRC_COLOR", 3},
      {"BLEND_INV_SRC_COLOR", 4},
      {"BLEND_SRC_ALPHA", 5},
      {"BLEND_INV_SRC_ALPHA", 6},
      {"BLEND_DEST_ALPHA", 7},
      {"BLEND_INV_DEST_ALPHA", 8},
      {"BLEND_DEST_COLOR", 9},
      {"BLEND_INV_DEST_COLOR", 10},
      {"BLEND_SRC_ALPHA_SAT", 11},
      {"Z_BUFFER", 1},
      {"Z_BUFFER_WRITE", 2},
      {"ALPHA", 3},
      {"FOG", 4},
      {"SPECULAR", 5},
      {"LIGHTING", 6},
      {"ANTIALIASING", 7},
      {"SOURCE_BLEND_MODE", 8},
      {"DESTINATION_BLEND_MODE", 9},
      {"ZBIAS", 10},
      {"VIEWING_CHECK", 12},
      {"ALPHATEST", 13},
  };
  if (!word) return 0;
  for (const auto& [name, code] : kWords)
    if (KSStringCompare(word, name, 1)) return code;
  // Words not in the table are read as plain numbers: "14" gives 14, and an unknown word gives 0.
  return std::atoi(word);
}

int KsObject::ReadQV3(const char* name, DWORD level, DWORD shown) {
  FILE* file = name ? KSBaseOpenPackFile(name) : nullptr;
  if (!file) return 0;
  LineReader lines(file);
  Words w;
  int kind = 0;
  // Lines ahead of the header are skipped, and the first Model or Camera line decides. It needs a
  // number above 0 as its third word, as in "Model v 1".
  while (lines.Next(w)) {
    if (!w.Is(0, "Model") && !w.Is(0, "Camera")) continue;
    if (w.size() >= 3 && w.F(2) > 0.0f) kind = w.Is(0, "Model") ? 1 : 2;
    break;
  }
  // A camera file is refused for any object that is not a camera, while a model file is accepted
  // by every kind. Nothing on the object has changed by this point.
  if (kind == 0 || (kind == 2 && m_nKind != KS_OBJECT_CAMERA)) {
    std::fclose(file);
    return 0;
  }
  const size_t length = std::strlen(name) + 1;
  // The base name is part of the path, so a buffer of the path's own length is enough.
  std::vector<char> base(length);
  KSGetFileType(name, nullptr, base.data(), nullptr);
  // Set before the body is read, so a Name line in the file replaces it.
  SetName(base.data());
  ReadQV3Body(file, kind, level, shown);
  std::fclose(file);
  return 1;
}

// Reads from the stream's current position, which lets ReadQV3 hand over just behind the header.
// The stream stays open and belongs to the caller. The result is 1 even for a null stream.
int KsObject::ReadQV3Body(FILE* stream, int headerKind, DWORD level, DWORD shown) {
  if (!stream) return 1;
  Qv3Reader(this, stream, headerKind, level, shown).Run();
  return 1;
}

void KsObject::WriteQV3(const char* name) {
  // An object without geometry writes no file, so an existing one is left alone.
  if (!name || !m_pGeometryHead) return;
  const size_t length = std::strlen(name) + 1;
  std::vector<char> directory(length), base(length), extension(length);
  KSGetFileType(name, directory.data(), base.data(), extension.data());
  const KsWorld* world = m_pScene ? m_pScene->GetWorldPointer() : nullptr;
  char path[KS_PATH_LENGTH];
  // The folder comes from the name, else from the world's model path, else the current one. The
  // extension is always qv3, whatever the name had.
  std::snprintf(path, sizeof path, "%s\\%s.qv3", directory[0] ? directory.data() : world ? world->GetModelPath() : ".",
                base.data());
  FILE* file = Win32Fopen(path, "wt");
  if (!file) return;
  // "Model v 1" is the header form that ReadQV3 looks for.
  std::fprintf(file, "# QV3 file exported from Kestrel\n# Kestrel object writer\n#\n\nModel v 1\n\nName %s\n", m_szName);
  const KsID id = KsGetObjectID(this);
  // Counts every element, those without a mesh too, so that the index matches the position in the
  // object's list. Only elements with a mesh are written.
  int index = 0;
  for (KsGeometry* e = m_pGeometryHead; e; e = e->pNext, ++index)
    if (e->Mesh()) KsMeshHandle(id, index).ExportText(nullptr, file);
  std::fclose(file);
}
