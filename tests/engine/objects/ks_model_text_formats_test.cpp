// The exported lz3 model, DirectX text and Wavefront OBJ: the edge cases of each format and
// the range checks of their indices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ks_material.h"
#include "engine/objects/ks_geometry_element.h"
#include "tests/engine/objects/model_fixture.h"

namespace wq7::test {
namespace {

// Writes small model files as text, loads each into a fresh object with one of the three readers,
// and checks the elements, names and materials that come out. ReadWith does the writing and the
// call; the reader's return value leaves through an optional pointer, so a test can tell a failed
// read from an empty model. Triangles gives index lists, which are local to each element, while
// CornerPositions turns indices back into coordinates, so that a test can compare shapes whatever
// numbers the reader gave the vertices.
class TextFormatTest : public ModelFileTest {
 protected:
  KsObject* ReadWith(int (KsObject::*reader)(const char*, DWORD, DWORD), const char* name, const std::string& text,
                     int* result = nullptr) {
    m_Dir.Write(name, text);
    KsObject* o = NewModel();
    // The brackets are needed: a call binds tighter than ->*.
    const int r = (o->*reader)(name, 0, 1);
    if (result) *result = r;
    return o;
  }
  // Elements without mesh data are passed over, so a position in the result need not equal the
  // element's index in the object.
  static std::vector<std::vector<WORD>> Triangles(const KsObject* o) {
    std::vector<std::vector<WORD>> out;
    for (KsGeometry* e = o->GetGeometryHead(); e; e = e->pNext)
      if (const KsMeshData* mesh = e->Mesh()) out.push_back(mesh->Triangles);
    return out;
  }
  // The positions of an element's triangle corners, in order.
  static std::vector<float> CornerPositions(const KsGeometry* e) {
    std::vector<float> out;
    const KsMeshData* mesh = e->Mesh();
    // A vertex takes Stride floats and starts with its position: with a stride of 8, index 2
    // copies floats 16 to 18. The element must be a mesh, as the pointer is used without a null
    // test.
    for (WORD i : mesh->Triangles) out.insert(out.end(), mesh->Frame(0) + i * mesh->Stride, mesh->Frame(0) + i * mesh->Stride + 3);
    return out;
  }
};

// lz3

TEST_F(TextFormatTest, Lz3NamesAndFans) {
  // An "f" line holds the corner count, the material slot (-1 for none) and then indices counted
  // from 0.
  const std::string body = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 2 0\nv 1 2 0\nf 6 -1 0 1 2 3 4 5\n";
  int result = 0;
  KsObject* bare = ReadWith(&KsObject::ReadLZ3, "a.lz3", body, &result);
  EXPECT_EQ(result, 1);
  EXPECT_STREQ(bare->GetName(), "Lz3_Object");
  // Six corners make 6 - 2 = 4 triangles, all starting at corner 0.
  EXPECT_EQ(Triangles(bare), (std::vector<std::vector<WORD>>{{0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5}}));
  KsObject* named = ReadWith(&KsObject::ReadLZ3, "b.lz3", "BeginObject obj tree\n" + body);
  EXPECT_STREQ(named->GetName(), "tree");
  KsObject* empty = ReadWith(&KsObject::ReadLZ3, "c.lz3", "# nothing\n", &result);
  // The result is 1 even with no geometry; 0 is what a missing file gives.
  EXPECT_EQ(result, 1);
  EXPECT_EQ(empty->GetGeometryCount(-1), 0);
  EXPECT_STREQ(empty->GetName(), "Lz3_Object");
  EXPECT_EQ(NewModel()->ReadLZ3("missing.lz3", 0, 1), 0);
}

TEST_F(TextFormatTest, Lz3PolygonsNamingMissingVerticesOrSlotsAreDropped) {
  // Of the four faces the first is valid. The second names vertex 3 where 0 to 2 exist, and the
  // last two use slots 5 and 70, which no "Material" line filled.
  KsObject* o = ReadWith(&KsObject::ReadLZ3, "d.lz3",
                         "v 0 0 0\nv 1 0 0\nv 1 1 0\nf 3 -1 0 1 2\nf 4 -1 0 1 2 3\nf 3 5 0 1 2\nf 3 70 0 1 2\n");
  EXPECT_EQ(Triangles(o), (std::vector<std::vector<WORD>>{{0, 1, 2}}));
}

TEST_F(TextFormatTest, Lz3MorphSetsAndNumberedTextures) {
  for (int f = 0; f < 3; ++f) m_Dir.Write("Tex/water0" + std::to_string(f) + ".tga", TgaImage(2, 2, 0xFF0000FF));
  std::string text = "Simple_Vertex\nMorph 4\nMaterial 0 MultipleTexture water 3\nMaterial 1 NULL\n";
  // Vertex v of set s lies at (v, s, 0), so any y value read back tells which set it came from.
  for (int set = 0; set < 4; ++set)
    for (int v = 0; v < 100; ++v) text += "v " + std::to_string(v) + " " + std::to_string(set) + " 0\n";
  // v runs 0, 3, ... 93: 32 separate triangles over vertices 0 to 95 with material 0. The two
  // faces added next use 96 to 99 with material 1.
  for (int v = 0; v + 2 < 96; v += 3) text += "f 3 0 " + std::to_string(v) + " " + std::to_string(v + 1) + " " + std::to_string(v + 2) + "\n";
  text += "f 3 1 96 97 98\nf 3 1 97 98 99\n";
  KsObject* o = ReadWith(&KsObject::ReadLZ3, "e.lz3", text);
  ASSERT_EQ(o->GetGeometryCount(KS_GEOMETRY_MESH), 2);
  const KsMeshData* mesh = o->GetGeometry(0)->Mesh();
  EXPECT_EQ(mesh->FrameCount, 4);
  // No vertex is used by both materials, so the split copies none: 96 + 4 = 100.
  EXPECT_EQ(mesh->VertexCount + o->GetGeometry(1)->Mesh()->VertexCount, 100);
  EXPECT_EQ(mesh->Frame(3)[1], 3.0f);
  const KsMaterial* water = KSGetMaterial(o->GetGeometry(0)->Material);
  ASSERT_NE(water, nullptr);
  EXPECT_EQ(water->GetFrameCount(), 3);
  // Two digits are what turn frame 1 into "water01" and not "water1".
  EXPECT_EQ(water->GetFrameDigits(), 2);
  for (int f = 0; f < 3; ++f) {
    ASSERT_NE(water->GetTexture(f, 0), nullptr);
    EXPECT_EQ(std::string(water->GetTexture(f, 0)->Name), "water0" + std::to_string(f));
  }
  EXPECT_FALSE(KSGetMaterial(o->GetGeometry(1)->Material)->HasTexture());
}

TEST_F(TextFormatTest, Lz3ReleasesOnlyTheLastObjectsUnusedMaterials) {
  // Both objects declare slots 0 and 1 and draw with slot 0 alone, so slot 1 is the unused one in
  // each.
  KsObject* o = ReadWith(&KsObject::ReadLZ3, "f.lz3",
                         "Material 0 NULL\nMaterial 1 NULL\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 3 0 0 1 2\nEndObject\n"
                         "Material 0 NULL\nMaterial 1 NULL\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 3 0 0 1 2\n");
  // The checks below reach the unused material as this number + 1, which needs slots 0 and 1 to
  // get consecutive material numbers.
  const int first = o->GetGeometry(0)->Material;
  const int second = o->GetGeometry(1)->Material;
  EXPECT_NE(KSGetMaterial(first + 1), nullptr);   // unused, made before EndObject: stays
  EXPECT_EQ(KSGetMaterial(second + 1), nullptr);  // unused in the last object: released
}

// DirectX text

std::string CubeX(const std::string& materialList, const std::string& materials = "") {
  // The mesh block stays open until the material list has been added, because that list is nested
  // in the mesh; the materials themselves come before it.
  std::string s = "xof 0303txt 0032\n" + materials + "Mesh cube {\n8;\n";
  // The bits of v are the coordinates: v = 5 gives 1;0;1.
  for (int v = 0; v < 8; ++v)
    s += std::to_string(v & 1) + ";" + std::to_string((v >> 1) & 1) + ";" + std::to_string(v >> 2) + ";,\n";
  s += "12;\n";
  // Faces run from 0,1,2 to 5,6,7 and then repeat. They do not close a cube, but all twelve stay
  // within the eight vertices.
  for (int f = 0; f < 12; ++f) s += "3;" + std::to_string(f % 6) + "," + std::to_string(f % 6 + 1) + "," + std::to_string(f % 6 + 2) + ";,\n";
  return s + materialList + "}\n";
}

TEST_F(TextFormatTest, XCubeWithOneMaterialForEveryFace) {
  const std::string material = "Material red {\n1.0;0.0;0.0;1.0;;\n8.0;\n0.5;0.5;0.5;;\n0.0;0.0;0.0;;\n}\n";
  // The list gives one material and a single face number, 0, for a mesh of twelve faces; that
  // number has to serve them all.
  KsObject* o = ReadWith(&KsObject::ReadX, "cube.x", CubeX("MeshMaterialList {\n1;\n1;\n0;;\n}\n", material));
  ASSERT_EQ(o->GetGeometryCount(KS_GEOMETRY_MESH), 1);
  EXPECT_EQ(o->GetGeometry(0)->Mesh()->TriangleCount, 12);
  const KsMaterial* m = KSGetMaterial(o->GetGeometry(0)->Material);
  ASSERT_NE(m, nullptr);
  EXPECT_FLOAT_EQ(m->GetDiffuse()[0], 1.0f);
  EXPECT_FLOAT_EQ(m->GetPower(), 8.0f);
  // Both the file and the mesh are called "cube", so this does not show which of them supplies the
  // name.
  EXPECT_STREQ(o->GetName(), "cube");
}

TEST_F(TextFormatTest, XFacesTakeTheirMaterialNumbers) {
  const std::string materials =
      "Material a {\n1;0;0;1;;\n1;\n0;0;0;;\n0;0;0;;\n}\nMaterial b {\n0;1;0;1;;\n1;\n0;0;0;;\n0;0;0;;\n}\n";
  std::string list = "MeshMaterialList {\n2;\n12;\n";
  // Face 3 alone takes material 1, which leaves elements of 11 triangles and 1 triangle.
  for (int f = 0; f < 12; ++f) list += (f == 3 ? "1" : "0") + std::string(",\n");
  KsObject* o = ReadWith(&KsObject::ReadX, "two.x", CubeX(list + "}\n", materials));
  ASSERT_EQ(o->GetGeometryCount(KS_GEOMETRY_MESH), 2);
  EXPECT_FLOAT_EQ(KSGetMaterial(o->GetGeometry(1)->Material)->GetDiffuse()[1], 1.0f);
  EXPECT_EQ(o->GetGeometry(1)->Mesh()->TriangleCount, 1);
}

TEST_F(TextFormatTest, XLaterMeshReplacesAndHeaderIsNeeded) {
  const std::string second = "Mesh b {\n3;\n5;0;0;,\n6;0;0;,\n5;1;0;,\n1;\n3;0,1,2;,\n}\n";
  KsObject* o = ReadWith(&KsObject::ReadX, "m.x", CubeX("") + second);
  ASSERT_EQ(o->GetGeometryCount(KS_GEOMETRY_MESH), 1);
  EXPECT_EQ(CornerPositions(o->GetGeometry(0)), (std::vector<float>{5, 0, 0, 6, 0, 0, 5, 1, 0}));
  int result = 0;
  // The same mesh that was just read, now without the "xof" line: the call still returns 1 but
  // builds nothing.
  KsObject* headless = ReadWith(&KsObject::ReadX, "n.x", second, &result);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(headless->GetGeometryCount(-1), 0);
  // A template cut short, and a face naming a vertex past the count, build nothing.
  KsObject* cut = ReadWith(&KsObject::ReadX, "o.x", "xof 0303txt\nMesh {\n3;\n0;0;0;,\n\n1;0;0;,\n");
  EXPECT_EQ(cut->GetGeometryCount(-1), 0);
  KsObject* far = ReadWith(&KsObject::ReadX, "p.x", "xof 0303txt\nMesh {\n3;\n0;0;0;,\n1;0;0;,\n0;1;0;,\n1;\n3;0,1,9;,\n}\n");
  EXPECT_EQ(far->GetGeometryCount(KS_GEOMETRY_MESH), 0);
}

// Wavefront OBJ

TEST_F(TextFormatTest, ObjGroupsIndexTheirOwnVertices) {
  // Indices count from 1 through the whole file, so the second group's vertices are 4 to 6.
  // Negative ones count back from the last vertex read: with nine read, -3 -2 -1 mean 7 8 9.
  KsObject* o = ReadWith(&KsObject::ReadOBJ, "barrel.obj",
                         "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\ng\n"
                         "v 5 0 0\nv 6 0 0\nv 5 1 0\ng lid\nf 4 5 6\nf 1 2 3\ng\n"
                         "v 9 0 0\nv 9 1 0\nv 9 0 1\nf -3 -2 -1\n");
  ASSERT_EQ(o->GetGeometryCount(KS_GEOMETRY_MESH), 3);
  EXPECT_EQ(CornerPositions(o->GetGeometry(0)), (std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0}));
  // The named "g" did not close the group; "f 1 2 3" names the first group's vertices: dropped.
  EXPECT_EQ(CornerPositions(o->GetGeometry(1)), (std::vector<float>{5, 0, 0, 6, 0, 0, 5, 1, 0}));
  EXPECT_EQ(CornerPositions(o->GetGeometry(2)), (std::vector<float>{9, 0, 0, 9, 1, 0, 9, 0, 1}));
  EXPECT_STREQ(o->GetName(), "barrel");
}

TEST_F(TextFormatTest, ObjCornersWithinAToleranceShareAVertex) {
  // A corner is position/texture/normal. Corners 1/1/1 and 1/2/1 differ by 0.0005 in one texture
  // coordinate and must become one vertex.
  KsObject* o = ReadWith(&KsObject::ReadOBJ, "q.obj",
                         "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvt 0 0\nvt 0.0005 0\nvt 1 0\nvt 0 1\nvn 0 0 2\n"
                         "f 1/1/1 2/3/1 3/4/1\nf 1/2/1 3/4/1 4/3/1\n");
  ASSERT_EQ(o->GetGeometryCount(KS_GEOMETRY_MESH), 1);
  const KsMeshData* mesh = o->GetGeometry(0)->Mesh();
  EXPECT_EQ(mesh->Layout, static_cast<DWORD>(KS_LAYOUT_NORMAL));
  // Three floats of position, three of normal and two of texture coordinate.
  EXPECT_EQ(mesh->Stride, 8);
  // Six corners are read: the second face's 1/2/1 and 3/4/1 find existing vertices, and 4/3/1 adds
  // the fourth.
  EXPECT_EQ(mesh->VertexCount, 4);
  EXPECT_EQ(mesh->Triangles, (std::vector<WORD>{0, 1, 2, 0, 2, 3}));
  EXPECT_FLOAT_EQ(mesh->Frame(0)[5], 1.0f);  // normals are unit length
}

TEST_F(TextFormatTest, ObjCornersWithEmptyFieldsAndBadIndices) {
  // The first face gives one triangle although a fourth corner, with empty fields, follows. Index
  // 9 is past the four vertices, and 0 names none because counting starts at 1.
  KsObject* o = ReadWith(&KsObject::ReadOBJ, "r.obj",
                         "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nf 1 2 3 4//\nf 1 2 9\nf 0 1 2\n");
  EXPECT_EQ(Triangles(o), (std::vector<std::vector<WORD>>{{0, 1, 2}}));
  EXPECT_EQ(NewModel()->ReadOBJ("missing.obj", 0, 1), 0);
}

// A face read before the group's first "vt" names no texture coordinate: its triangle is left
// out (it was read at index -1), the faces after it are kept.
TEST_F(TextFormatTest, ObjFacesBeforeTheFirstTextureCoordinateAreLeftOut) {
  KsObject* o = ReadWith(&KsObject::ReadOBJ, "s.obj",
                         "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nvt 0 0\nvt 1 0\nf 1/1 2/2 3/1\n");
  ASSERT_EQ(o->GetGeometryCount(KS_GEOMETRY_MESH), 1);
  // Both faces use the same three positions, so it is the number of triangles, one and not two,
  // that shows the first was left out.
  EXPECT_EQ(o->GetGeometry(0)->Mesh()->Triangles, (std::vector<WORD>{0, 1, 2}));
}

}  // namespace
}  // namespace wq7::test
