// Geometry element handles (stale handles, frame selectors, clamped writes, set offsets, layout
// conversions, added sets, inflating, triangles, face normals, billboards, lines, materials)
// and the element writers (the text export byte for byte, the binary chunk field by field).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/ks_geometry_handle.h"
#include "engine/core/ks_id.h"
#include "engine/core/ks_material.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/objects/ks_geometry_element.h"
#include "tests/engine/objects/scene_fixture.h"
#include "tests/engine/render/texture_fixture.h"
#include "tests/support/temp_dir.h"

namespace wq7::test {
namespace {

// The tests see one object from two sides: handles find an element by object ID and index, and the
// object pointer shows what a handle really changed.
class GeometryHandleTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    scene = MakeScene(1);
    id = scene->CreateObject(0);
    object = Get(id);
  }
  // A mesh of `frames` frames of `vertices` vertices; float i of vertex v in frame f is
  // 100 f + 10 v + i. Its handle.
  KsMeshHandle Mesh(DWORD layout, std::vector<int> sets, int vertices = 2, int frames = 1) {
    // The stride is the layout's own floats plus the sizes of the sets. The data must hold frames
    // * vertices * stride floats in the order frame, vertex, float.
    const int stride = KsLayoutBaseFloats(layout) + [&] {
      int n = 0;
      for (int s : sets) n += s;
      return n;
    }();
    std::vector<float> data;
    for (int f = 0; f < frames; ++f)
      for (int v = 0; v < vertices; ++v)
        for (int i = 0; i < stride; ++i) data.push_back(static_cast<float>(100 * f + 10 * v + i));
    // The corners stay below 2, so the triangle fits the default two vertices; it has no area.
    const WORD triangles[] = {0, 1, 1};
    object->AddMeshElement(layout, -1, frames, vertices, static_cast<int>(sets.size()), sets.data(), data.data(), 1,
                           triangles, 1, nullptr, 0, 1);
    // The new element is the last one, so several meshes can share the object while their handles
    // keep different indices.
    return KsMeshHandle(id, object->GetGeometryCount(-1) - 1);
  }
  std::vector<float> Vertex(const KsMeshHandle& h, int v, int current = 1) const {
    // Filled with -1 so that a float GetVertex does not write shows up in a comparison.
    std::vector<float> out(static_cast<size_t>(h.GetStride()), -1.0f);
    h.GetVertex(v, out.data(), current);
    return out;
  }

  Ks3DScene* scene = nullptr;
  KsID id = 0;
  KsObject* object = nullptr;
};

// A handle may outlast its element. A wrong kind, an index past the end and a deleted object are
// answered with 0, and setters then do nothing.
TEST_F(GeometryHandleTest, StaleHandlesAnswerZeroAndIgnoreSetters) {
  KsMeshHandle mesh = Mesh(KS_LAYOUT_NORMAL, {2});
  // Element 0 exists but is a mesh, so this handle has a good index and the wrong kind. The -7
  // below shows that outputs are left alone in that case.
  KsBillboardHandle wrongKind(id, 0);
  EXPECT_EQ(mesh.GetVertexCount(), 2);
  EXPECT_EQ(wrongKind.GetRotation(), 0.0f);
  float width = -7;
  wrongKind.GetSize(&width, nullptr);
  EXPECT_EQ(width, -7.0f);
  KsLinesHandle beyond(id, 5);
  EXPECT_EQ(beyond.GetKind(), 0);

  // The fixture's object pointer dangles from here on, so what follows goes through the handle.
  scene->DeleteObject(id, 0);
  const float values[8] = {};
  mesh.SetVertexFloats(0, values, 0, 7, -1);
  mesh.ConvertToColorLayout(1, 1, 1);
  mesh.AddTexCoordSet(2, 1, 1);
  const std::vector<int> answers = {mesh.GetStride(), mesh.GetVertexCount(), mesh.GetMorphFrameCount(),
                                    mesh.GetTriangleCount(), mesh.GetTexCoordSetCount(), mesh.GetVertexLayout(),
                                    mesh.GetKind(), mesh.GetMaterial(), mesh.Inflate(2), mesh.GetSkinWeightCount()};
  EXPECT_EQ(answers, std::vector<int>(answers.size(), 0));
}

TEST_F(GeometryHandleTest, FrameSelectorsPickTheFrameWritten) {
  struct Case {
    int selector;
    int frameWritten;  // -1: none
  };
  // Selector -1 writes the drawn frame, here 1, and -2 writes frame 0 even while frame 1 is drawn.
  // From 0 up the selector is a frame number, and 3 lies past the last of three frames, so nothing
  // is written.
  for (const Case& c : {Case{-1, 1}, Case{-2, 0}, Case{2, 2}, Case{0, 0}, Case{3, -1}}) {
    // Removes the previous case's mesh so that the new one is element 0 again, the element read
    // below.
    object->RemoveAllGeometry();
    KsMeshHandle mesh = Mesh(KS_LAYOUT_POSITION, {}, 2, 3);
    object->PlayVertexAnimation(1, 0);  // the drawn frame is 1
    const float values[3] = {-1, -2, -3};
    mesh.SetVertexFloats(1, values, 0, 2, c.selector);
    const KsMeshData* data = object->GetGeometry(0)->Mesh();
    // With a stride of 3, float 3 is the x of vertex 1. Untouched frames hold 10, 110 or 210
    // there, so -1 marks the frame written.
    for (int f = 0; f < 3; ++f)
      EXPECT_EQ(data->Frame(f)[3] == -1.0f, f == c.frameWritten) << c.selector << " frame " << f;
  }
}

TEST_F(GeometryHandleTest, VertexWritesClampTheirFloatsAndMarkBounds) {
  KsMeshHandle mesh = Mesh(KS_LAYOUT_NORMAL, {2});
  // A deformed copy that is not empty has to receive the write too. Two vertices of 8 floats fill
  // 16 of the 20, and vertex 1 is floats 8 to 15.
  object->GetGeometry(0)->Mesh()->Deformed.assign(20, 0.0f);
  const std::vector<float> values = {50, 51, 52, 53, 54, 55, 56, 57};
  // The range -5 to 100 is cut to 0 to 7, the vertex's eight floats, which also keeps the reads
  // inside the eight values.
  mesh.SetVertexFloats(1, values.data(), -5, 100, -1);
  EXPECT_EQ(Vertex(mesh, 1), values);
  EXPECT_EQ(std::vector<float>(object->GetGeometry(0)->Mesh()->Deformed.begin() + 8,
                               object->GetGeometry(0)->Mesh()->Deformed.begin() + 16),
            values);
  // Box[1] is the largest x. Vertex 0 still has x = 0, so it becomes the 50 just written.
  EXPECT_EQ(object->GetGeometry(0)->Box[1], 50.0f);  // bounds follow the position
  EXPECT_EQ(object->GetGeometry(0)->ChangeMask & 0xF00u, 0xF00u);

  mesh.SetVertexFloats(2, values.data(), 0, 7, -1);  // no such vertex
  mesh.SetVertexFloats(0, values.data(), 5, 4, -1);  // last below first
  EXPECT_EQ(Vertex(mesh, 0)[0], 0.0f);
}

TEST_F(GeometryHandleTest, TexCoordSetsStartAfterTheLayoutAndEarlierSets) {
  struct Case {
    DWORD layout;
    int first;  // float where set 1 starts
  };
  const float uvw[3] = {-1, -2, -3};
  // Set 1 starts after the layout's own floats and the two of set 0: 6 + 2 = 8, 3 + 2 = 5 and 7 +
  // 2 = 9.
  for (const Case& c : {Case{KS_LAYOUT_NORMAL, 8}, Case{KS_LAYOUT_POSITION, 5}, Case{KS_LAYOUT_SCREEN, 9}}) {
    KsMeshHandle mesh = Mesh(c.layout, {2, 3});
    mesh.SetTexCoord(0, uvw, 1, -1);
    const std::vector<float> v = Vertex(mesh, 0);
    // Float i of vertex 0 starts out as i, so the float before the set must still read first - 1,
    // while the set's first and third floats read -1 and -3.
    EXPECT_EQ((std::vector<float>{v[static_cast<size_t>(c.first) - 1], v[static_cast<size_t>(c.first)],
                                  v[static_cast<size_t>(c.first) + 2]}),
              (std::vector<float>{static_cast<float>(c.first - 1), -1, -3}))
        << c.layout;
    mesh.SetTexCoord(0, uvw, 2, -1);  // no set 2: nothing
    EXPECT_EQ(mesh.GetTexCoordSetSize(2), 0);
  }
}

TEST_F(GeometryHandleTest, LayoutConversions) {
  // 256 with one set of 2 (S = 5) becomes 768 with S = 8; the set moves from float 3 to 6.
  KsMeshHandle plain = Mesh(KS_LAYOUT_POSITION, {2}, 2, 2);
  plain.ConvertToColorLayout(0.5f, 0.25f, 1);
  EXPECT_EQ((std::vector<int>{plain.GetVertexLayout(), plain.GetStride()}), (std::vector<int>{768, 8}));
  // The colour goes in as floats 3 to 5 and pushes the set's values 13 and 14 behind it.
  EXPECT_EQ(Vertex(plain, 1, 0), (std::vector<float>{10, 11, 12, 0.5f, 0.25f, 1, 13, 14}));
  const KsMeshData* data = object->GetGeometry(0)->Mesh();
  EXPECT_EQ(data->Frame(1)[0], 100.0f);  // the second frame moved with its own values
  // Two vertices of 8 floats end at 16, where the frame's bounds begin: the smallest x is 100 and,
  // six floats on, the centre x is (100 + 110) / 2 = 105.
  EXPECT_EQ((std::vector<float>{data->Frame(1)[16], data->Frame(1)[16 + 6]}),
            (std::vector<float>{100, 105}));  // frame 1's bounds follow its new vertices
  // One frame's 16 vertex floats plus the 9 floats of its bounds.
  EXPECT_EQ(data->Deformed.size(), 25u);
  plain.SetVertexNormal(0, 9, 9, 9, -1);  // no normals in layout 768
  EXPECT_EQ(Vertex(plain, 0)[3], 0.5f);

  // 512 keeps its stride; the normals become the colour.
  KsMeshHandle lit = Mesh(KS_LAYOUT_NORMAL, {});
  // Position and normal take six floats, as position and colour do, so the colour overwrites
  // floats 3 to 5 in place.
  lit.ConvertToColorLayout(1, 0, 0);
  EXPECT_EQ(Vertex(lit, 0), (std::vector<float>{0, 1, 2, 1, 0, 0}));

  // Back to normals: recomputed from the triangles (a degenerate one here gives zeros).
  KsMeshHandle flat = Mesh(KS_LAYOUT_POSITION, {}, 3);
  const int corners[3] = {0, 1, 2};
  // Replaces the helper's triangle 0 1 1 with one over three vertices. Their points (0, 1, 2),
  // (10, 11, 12) and (20, 21, 22) lie on one line, so the cross product is zero; normalising it
  // must give zeros, not a division by a zero length.
  flat.SetTriangle(0, corners);
  flat.ConvertToNormalLayout();
  EXPECT_EQ(flat.GetVertexLayout(), 512);
  const std::vector<float> v = Vertex(flat, 0);
  EXPECT_EQ((std::vector<float>{v[3], v[4], v[5]}), (std::vector<float>{0, 0, 0}));  // collinear points
}

TEST_F(GeometryHandleTest, AddedSetsCopyThePreviousSetOrStartAtZero) {
  KsMeshHandle withSet = Mesh(KS_LAYOUT_POSITION, {2});
  // The new set takes the values of the set before it, 13 and 14 for vertex 1. The last argument
  // becomes the new set's flag word, next to the 1 of the first set.
  withSet.AddTexCoordSet(2, 1, 7);
  EXPECT_EQ(Vertex(withSet, 1), (std::vector<float>{10, 11, 12, 13, 14, 13, 14}));
  EXPECT_EQ(object->GetGeometry(0)->Mesh()->SetFlags, (std::vector<DWORD>{1, 7}));
  KsMeshHandle bare = Mesh(KS_LAYOUT_POSITION, {});
  bare.AddTexCoordSet(3, 1, 1);
  EXPECT_EQ(Vertex(bare, 1), (std::vector<float>{10, 11, 12, 0, 0, 0}));
  // A set of five floats is refused, so the count stays at 1.
  bare.AddTexCoordSet(5, 1, 1);
  EXPECT_EQ(bare.GetTexCoordSetCount(), 1);
  // A longer new set repeats the shorter previous one and then its own copies.
  KsMeshHandle narrow = Mesh(KS_LAYOUT_POSITION, {1});
  narrow.AddTexCoordSet(3, 1, 1);
  EXPECT_EQ(Vertex(narrow, 0), (std::vector<float>{0, 1, 2, 3, 3, 3, 3}));
}

TEST_F(GeometryHandleTest, InflatePushesAlongUnitNormals) {
  KsMeshHandle mesh = Mesh(KS_LAYOUT_NORMAL, {});
  // Position (1, 0, 0) with a normal of length 2. Inflate(3) takes x from 1 to 3, a move of 2 and
  // not of 3, and the stored normal comes back with length 1.
  const float v[6] = {1, 0, 0, 2, 0, 0};
  mesh.SetVertexFloats(0, v, 0, 5, -2);
  EXPECT_EQ(mesh.Inflate(3), 1);
  EXPECT_EQ(Vertex(mesh, 0), (std::vector<float>{3, 0, 0, 1, 0, 0}));
  // Layout 768 has a colour where the normal would be, so there is no direction to push along and
  // the answer is 0.
  EXPECT_EQ(Mesh(KS_LAYOUT_COLOR, {}).Inflate(3), 0);
}

TEST_F(GeometryHandleTest, TrianglesAndFaceNormals) {
  KsMeshHandle mesh = Mesh(KS_LAYOUT_POSITION, {}, 3);
  const float p[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  for (int i = 0; i < 3; ++i) mesh.SetVertexFloats(i, p[i], 0, 2, -2);
  const int good[3] = {0, 1, 2}, bad[3] = {0, 1, 3};
  mesh.SetTriangle(0, good);
  mesh.SetTriangle(0, bad);  // vertex 3 does not exist
  int out[3] = {};
  mesh.GetTriangle(0, out);
  // One corner out of range refuses the triangle as a whole, so the corners set before stay.
  EXPECT_EQ((std::vector<int>{out[0], out[1], out[2]}), (std::vector<int>{0, 1, 2}));

  // The nines show what gets written: the fourth is still 9 afterwards, so a normal takes three
  // floats.
  float normal[4] = {9, 9, 9, 9};
  EXPECT_EQ(mesh.GetFaceNormal(0, normal, 1), 0);  // no table yet
  // The table is made on request, and lookups return 0 until then. The edges (1, 0, 0) and (0, 1,
  // 0) cross to the normal (0, 0, 1).
  mesh.BuildFaceNormals(0);
  ASSERT_EQ(mesh.GetFaceNormal(0, normal, 0), 1);
  EXPECT_EQ((std::vector<float>{normal[0], normal[1], normal[2], normal[3]}), (std::vector<float>{0, 0, 1, 9}));
  EXPECT_EQ(mesh.GetFaceNormal(1, normal, 0), 0);
}

TEST_F(GeometryHandleTest, BillboardSettings) {
  const int index = object->AddBillboardElement(0x01000000, nullptr, nullptr, -1, nullptr, 1);
  KsBillboardHandle board(id, index);
  // A negative size is raised to 0, while the height of 5 is kept.
  board.SetSize(-1, 5);
  float w = 0, h = 0;
  board.GetSize(&w, &h);
  EXPECT_EQ((std::vector<float>{w, h}), (std::vector<float>{0, 5}));
  // The handle takes and returns degrees while the element stores radians, so both are compared,
  // with a tolerance for the conversion.
  board.SetRotation(90);
  EXPECT_NEAR(object->GetGeometry(index)->Billboard()->Rotation, 90 * 3.14159f / 180, 1e-6f);
  EXPECT_NEAR(board.GetRotation(), 90.0f, 1e-4f);
  // Cleared so that the mask read below shows the bits of SetPosition alone.
  object->GetGeometry(index)->ChangeMask = 0;
  board.SetPosition(4, 5, 6);  // type word's top byte 1: an upload and new bounds
  EXPECT_EQ(object->GetGeometry(index)->ChangeMask, 0x2001u);
  EXPECT_EQ(object->GetGeometry(index)->Centre[2], 6.0f);
  float x = 0;
  // Outputs passed as null are skipped, so a caller can ask for a single coordinate.
  board.GetPosition(&x, nullptr, nullptr);
  EXPECT_EQ(x, 4.0f);
}

TEST_F(GeometryHandleTest, LineVerticesClampTheirCoordinates) {
  const float points[6] = {0, 0, 0, 1, 1, 1};
  object->AddLinesElement(2, -1, points, 2, 1);
  KsLinesHandle lines(id, 0);
  const float values[3] = {7, 8, 9};
  // The range -3 to 9 is cut to 0 to 2, the three coordinates of a line vertex, so values is not
  // read past its end.
  lines.SetVertex(1, values, -3, 9);
  float out[3] = {};
  lines.GetVertex(1, out);
  EXPECT_EQ((std::vector<float>{out[0], out[1], out[2]}), (std::vector<float>{7, 8, 9}));
  EXPECT_EQ((std::vector<int>{lines.GetFloatsPerVertex(), lines.GetVertexCount(), lines.GetLineType()}),
            (std::vector<int>{3, 2, 2}));
  // The largest x follows the write: vertex 0 has 0 and vertex 1 now has 7.
  EXPECT_EQ(object->GetGeometry(0)->Box[1], 7.0f);
}

// Writers.

std::string GeomReadFile(const std::filesystem::path& path) {
  std::string out;
  // Binary mode keeps byte offsets true for the chunk tests. A file that cannot be opened gives an
  // empty string, the same as an empty file.
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) out.append(buffer, n);
    std::fclose(f);
  }
  return out;
}

// The four-vertex, two-triangle layout-512 mesh of the export tests: vertex v is
// (v, 0, 0, 0, 0, 1, 0.5, 0.25).
KsMeshHandle ExportMesh(KsObject* object, KsID id) {
  std::vector<float> data;
  for (int v = 0; v < 4; ++v) data.insert(data.end(), {static_cast<float>(v), 0, 0, 0, 0, 1, 0.5f, 0.25f});
  const int sets[1] = {2};
  const WORD triangles[] = {0, 1, 2, 0, 2, 3};
  object->AddMeshElement(KS_LAYOUT_NORMAL, -1, 1, 4, 1, sets, data.data(), 2, triangles, 1, nullptr, 0, 1);
  // Index 0 is right as long as the object had no element before, so this has to be the first one
  // added.
  return KsMeshHandle(id, 0);
}

// The text expected for the mesh of ExportMesh, blanks included. The indent is empty for a file of
// its own and three blanks inside an open file.
std::string ExpectedBody(const std::string& indent) {
  std::string out = indent + "VertexType Position Normal Texture 1 2\n" + indent + "Vertex 1 4\n  " + indent;
  // The line break and indent come after a vertex, so the last one leaves a line of blanks: two
  // without an indent, 2 + 3 + 3 = 8 with an indent of three. The word Polygon then starts at the
  // margin in both cases.
  for (int v = 0; v < 4; ++v)
    out += " " + std::to_string(v) + ".000000 0.000000 0.000000 0.000000 0.000000 1.000000 0.500000 0.250000\n  " +
           indent;
  out += indent + "\nPolygon 2\n" + indent + "   3 -1 0 1 2\n" + indent + "   3 -1 0 2 3\n";  // no material
  return out;
}

TEST_F(GeometryHandleTest, TextExportAloneAndInsideAnOpenFile) {
  TempDir dir;
  KsMeshHandle mesh = ExportMesh(object, id);
  mesh.ExportText((dir.path() / "alone.qv3").c_str(), nullptr);
  EXPECT_EQ(GeomReadFile(dir.path() / "alone.qv3"),
            "# QV3 file exported from Kestrel\n# Kestrel geometry writer\n#\n\nModel v 1\n\n" + ExpectedBody(""));

  FILE* open = std::fopen((dir.path() / "inside.qv3").c_str(), "wb");
  ASSERT_NE(open, nullptr);
  std::fputs("HEAD", open);
  // Given an open file, the writer goes on at the current position, puts BeginModel and EndModel
  // around the mesh instead of the file header, and leaves closing to the caller.
  mesh.ExportText(nullptr, open);
  std::fclose(open);
  EXPECT_EQ(GeomReadFile(dir.path() / "inside.qv3"), "HEAD\nBeginModel\n" + ExpectedBody("   ") + "EndModel\n");

  // Other kinds write nothing and make no file.
  object->AddLinesElement(1, -1, nullptr, 0, 0);
  // The kind has to be checked before the file is opened; otherwise an empty file would be left
  // behind.
  KsMeshHandle(id, 1).ExportText((dir.path() / "lines.qv3").c_str(), nullptr);
  KsMeshHandle(id, 1).SaveBinary((dir.path() / "lines.bin").c_str(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "lines.qv3"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "lines.bin"));
}

uint32_t GeomU32(const std::string& bytes, size_t at) {
  // The bytes are copied because a field may lie at an unaligned offset. The value is read in the
  // machine's own byte order, and at + 4 must not pass the end of bytes.
  uint32_t v = 0;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

TEST_F(GeometryHandleTest, TheBinaryChunkFieldByField) {
  TempDir dir;
  Mesh(KS_LAYOUT_POSITION, {}, 2);  // N = 0
  KsMeshHandle(id, 0).SaveBinary((dir.path() / "plain.bin").c_str(), nullptr);
  const std::string plain = GeomReadFile(dir.path() / "plain.bin");
  // Model chunk {1, 0, 4} with 1, then chunk 25 of element 0.
  const std::vector<uint32_t> head = {1, 0, 4, 1, 25, 0};
  for (size_t i = 0; i < head.size(); ++i) EXPECT_EQ(GeomU32(plain, i * 4), head[i]) << i;
  // Seven words come before the payload: four for the model chunk and three for the header of
  // chunk 25. The last of them, at byte 24, is the payload's length.
  const size_t p = 28;  // payload
  EXPECT_EQ(GeomU32(plain, 24), plain.size() - p);
  // Layout, F, V, S, T, N, then straight to the tangent count and the material flag.
  const std::vector<uint32_t> fields = {256, 1, 2, 3, 1, 0, 0, 0};
  for (size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(GeomU32(plain, p + i * 4), fields[i]) << i;
  float x1;
  // Skips the eight fields, 32 bytes, and the three floats of vertex 0, 12 bytes.
  std::memcpy(&x1, plain.data() + p + 32 + 12, 4);
  EXPECT_EQ(x1, 10.0f);  // vertex 1's first float; frames without trailers
  EXPECT_EQ(GeomU32(plain, p + 32 + 24), 0u);  // W
  // The triangle's corners 0, 1, 1 as two-byte words, low byte first. The explicit length is
  // needed because the literal contains zero bytes and would otherwise end at the first.
  EXPECT_EQ(plain.substr(p + 32 + 28), std::string("\0\0\1\0\1\0", 6));

  // With sets: M words (the N sizes first, the rest 0), then the N words.
  object->RemoveAllGeometry();
  Mesh(KS_LAYOUT_POSITION, {2, 1}, 1);
  FILE* open = std::fopen((dir.path() / "sets.bin").c_str(), "wb");
  // Into an open file no model chunk is written, so chunk 25 starts at byte 0 and its payload at
  // byte 12.
  KsMeshHandle(id, 0).SaveBinary(nullptr, open);
  std::fclose(open);
  const std::string sets = GeomReadFile(dir.path() / "sets.bin");
  EXPECT_EQ(GeomU32(sets, 0), 25u);
  // Compared from N on, past the 12-byte header and the five words before N. N = 2, M = 3, the
  // sizes 2, 1, 0, the flag words 1 and 1, then no tangents and no material.
  const std::vector<uint32_t> setFields = {2, 3, 2, 1, 0, 1, 1, 0, 0};
  for (size_t i = 0; i < setFields.size(); ++i) EXPECT_EQ(GeomU32(sets, 12 + 20 + i * 4), setFields[i]) << i;
}

TEST_F(GeometryHandleTest, AGameSizedBufferHeapHoldsTheBinaryPayloadWithoutReports) {
  TempDir dir;
  Mesh(KS_LAYOUT_POSITION, {}, 2);
  // The payload block of 10240000 bytes fits a Buffer heap of the game's size.
  KSMemGetHeap(KS_HEAP_BUFFER).Destroy();
  KSMemCreateHeap(KS_HEAP_BUFFER, KS_BUFFER_HEAP_BYTES, 64, "Buffer Heap");
  // Drops reports left by replacing the heap, so that the count checked below belongs to the save.
  KSMemClearReports();
  const KsMemHeap& buffer = KSMemGetHeap(KS_HEAP_BUFFER);
  void* held = KSMemAllocBuffer(16, "test", 1);  // keeps the heap from resetting when the writer frees
  KsMeshHandle(id, 0).SaveBinary((dir.path() / "plain.bin").c_str(), nullptr);
  EXPECT_EQ(buffer.GetLiveCount(), 1) << "the writer's block was given back";
  KSMemFree(held);
  EXPECT_EQ(KSMemGetReportCount(), 0);
  const std::string plain = GeomReadFile(dir.path() / "plain.bin");
  ASSERT_GE(plain.size(), 28u);
  // The length in the header matches the bytes that follow it, so the payload was written whole
  // from this heap.
  EXPECT_EQ(GeomU32(plain, 24), plain.size() - 28);
}

// Handles on a running world: materials of elements.

class GeometryHandleMaterialTest : public TextureTest {
 protected:
  void SetUp() override {
    TextureTest::SetUp();
    scene = KSGetScene(m_pWorld->CreateScene(1));
    id = scene->CreateObject(0);
    object = static_cast<KsObject*>(KsGetObject(id));
  }
  // A new material starts with no references, and an element that uses it adds one; the counts in
  // the next test rely on this.
  int NewMaterial() { return m_pWorld->CreateMaterial(nullptr, nullptr, nullptr, 20.0f, nullptr, 1.0f, 0); }
  Ks3DScene* scene = nullptr;
  KsID id = 0;
  KsObject* object = nullptr;
};

TEST_F(GeometryHandleMaterialTest, SetMaterialMovesTheUse) {
  const int first = NewMaterial(), second = NewMaterial(), third = NewMaterial();
  // Together with the element's use this makes two, so the count is 1 after the element changes
  // its material.
  KSGetMaterial(first)->AddReference();  // another user keeps it alive
  object->AddLinesElement(1, first, nullptr, 0, 0);
  KsGeometryHandle handle(id, 0);
  handle.SetMaterial(second, 0);
  EXPECT_EQ(handle.GetMaterial(), second);
  EXPECT_EQ(KSGetMaterial(first)->GetReferenceCount(), 1);
  EXPECT_EQ(KSGetMaterial(second)->GetReferenceCount(), 1);
  handle.SetMaterial(third, 1);  // released through the world: its last use goes
  EXPECT_EQ(KSGetMaterial(second), nullptr);
}

TEST_F(GeometryHandleMaterialTest, BillboardColourAndOpacityGoToItsMaterial) {
  const int material = NewMaterial();
  KsBillboardHandle board(id, object->AddBillboardElement(0, nullptr, nullptr, material, nullptr, 1));
  // The colour goes to the material's emissive part and the diffuse part becomes black; the
  // opacity is the material's as well. Another element sharing this material would therefore
  // change with it.
  board.SetColor(0.5f, 0.25f, 1);
  board.SetOpacity(0.5f);
  const KsMaterial* m = KSGetMaterial(material);
  EXPECT_EQ((std::vector<float>(m->GetEmissive(), m->GetEmissive() + 3)), (std::vector<float>{0.5f, 0.25f, 1}));
  EXPECT_EQ((std::vector<float>(m->GetDiffuse(), m->GetDiffuse() + 3)), (std::vector<float>{0, 0, 0}));
  EXPECT_EQ(m->GetOpacity(), 0.5f);
  float r = 0;
  board.GetColor(&r, nullptr, nullptr);
  EXPECT_EQ(r, 0.5f);
}

TEST_F(GeometryHandleMaterialTest, TheExportNamesAnAnimatedTextureWithoutItsDigits) {
  WriteFile("Tex/fire01.tga", TgaImage(2, 2, 0xFFFF0000));
  const int material = NewMaterial();
  KsMaterial* m = KSGetMaterial(material);
  m->CreateTextureFrames(8, 1);
  // The eight frames load the same picture, so one file on disk is enough for the frame count in
  // the export.
  for (int f = 0; f < 8; ++f) m->LoadTexture(f, 0, "fire01", 0, 0, 0, 0, 1, 0, 0, nullptr);
  // Two digits come off the end of the name, so fire01 is exported as fire, followed by the frame
  // count 8.
  m->SetFrameDigits(2);
  const float data[6] = {0, 0, 0, 1, 1, 1};  // one layout-768 vertex
  const WORD none[3] = {0, 0, 0};
  // Both the set count and the triangle count are 0, so the mesh is a single vertex and the
  // corners in none do not become a triangle.
  object->AddMeshElement(KS_LAYOUT_COLOR, material, 1, 1, 0, nullptr, data, 0, none, 0, nullptr, 0, 1);
  KsMeshHandle(id, 0).ExportText((m_Dir.path() / "fire.qv3").c_str(), nullptr);
  const std::string text = GeomReadFile(m_Dir.path() / "fire.qv3");
  EXPECT_NE(text.find("\nMaterial 1\n   TextureA fire 8\n\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace wq7::test
