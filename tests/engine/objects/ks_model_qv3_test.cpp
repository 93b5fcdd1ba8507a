// The text model: header rules, vertex layouts, polygons and their fans, materials and their
// stage groups, motion, handedness, render options after the body, annotations, range checks
// of polygon indices and the writer read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ks_material.h"
#include "engine/objects/ks_camera.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_motion.h"
#include "tests/engine/objects/model_fixture.h"

namespace wq7::test {
namespace {

// Three vertices of position only and the polygon lines given.
std::string Triangles(const std::string& polygons, int count) {
  // Six vertices are declared, so corner indices 0 to 5 are valid. The polygon count is written as
  // given and may exceed the lines that follow. The polygon text must end with a newline, because
  // some tests append further statements to the result.
  return "Model v 1\nVertexType Position\nVertex 1 6\n0 0 0\n1 0 0\n0 1 0\n1 1 0\n2 0 0\n2 1 0\nPolygon " +
         std::to_string(count) + "\n" + polygons;
}

class Qv3Test : public ModelFileTest {
 protected:
  // Each call writes the text under the given name first, so a second read with the default name
  // replaces the earlier file. The result is the reader's own 1 or 0.
  int Read(KsObject* o, const std::string& text, const char* name = "m.qv3") {
    m_Dir.Write(name, text);
    return o->ReadQV3(name, 0, 1);
  }
  // Joins the indices of all mesh elements in list order and skips elements that hold no mesh.
  // Indices stay relative to their own element, so equal numbers from two elements can mean
  // different vertices.
  static std::vector<WORD> AllTriangles(const KsObject* o) {
    std::vector<WORD> out;
    for (KsGeometry* e = o->GetGeometryHead(); e; e = e->pNext)
      if (const KsMeshData* mesh = e->Mesh()) out.insert(out.end(), mesh->Triangles.begin(), mesh->Triangles.end());
    return out;
  }
};

TEST_F(Qv3Test, HeaderRules) {
  KsObject* model = NewModel();
  EXPECT_EQ(Read(model, "Model v 0\n"), 0);
  EXPECT_EQ(Read(model, "# none\n"), 0);
  EXPECT_EQ(Read(model, "Camera c 1\nFov 30\n"), 0);  // a camera file into a model
  EXPECT_EQ(model->ReadQV3("missing.qv3", 0, 1), 0);
  // Four reads have failed by now, and none of them may leave a name on the object.
  EXPECT_STREQ(model->GetName(), "");
  auto* camera = NewOf<KsCamera>(&Ks3DScene::CreateCamera);
  // The blank line between the keys 40 and 50 must not count as a key. The keys also leave the
  // plain Fov value at 30.
  EXPECT_EQ(Read(camera, "Camera c 1\nFov 30\nFovInAnimation 2\n40\n\n50\n", "eye.qv3"), 1);
  EXPECT_FLOAT_EQ(camera->GetFOV(), 30.0f);
  EXPECT_EQ(camera->GetFovKeyCount(), 2);
  // The name comes from the file name eye.qv3, not from the word after Camera in the header.
  EXPECT_STREQ(camera->GetName(), "eye");
  EXPECT_EQ(Read(camera, "Model v 1\n"), 1);  // a model file into a camera is read
}

TEST_F(Qv3Test, PolygonsAreFannedClampedAndRangeChecked) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<WORD> triangles;
  };
  // A polygon line holds the corner count, the material index (-1 for none), the corners and an
  // optional BOTH. Corners 0 to 4 fan out from the first one as 0 1 2, 0 2 3 and 0 3 4; BOTH adds
  // the same triangle with its winding reversed. No material is declared here, so even index 0 is
  // out of range.
  const Case cases[] = {
      {"fan of five", Triangles("5 -1 0 1 2 3 4\n", 1), {0, 1, 2, 0, 2, 3, 0, 3, 4}},
      {"two-sided", Triangles("3 -1 0 1 2 BOTH\n", 1), {0, 1, 2, 2, 1, 0}},
      {"vertex out of range drops the polygon", Triangles("4 -1 0 1 2 9\n3 -1 3 4 5\n", 2), {3, 4, 5}},
      {"material out of range drops it", Triangles("3 0 0 1 2\n3 -1 3 4 5\n", 2), {3, 4, 5}},
      {"lines run out", Triangles("3 -1 0 1 2\n", 5), {0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KsObject* o = NewModel();
    // A dropped polygon or a count larger than the lines present does not fail the read.
    EXPECT_EQ(Read(o, c.text), 1);
    EXPECT_EQ(AllTriangles(o), c.triangles);
  }
  // Seventy corners use the first 64: 62 triangles.
  std::string line = "70 -1";
  // The remainder by 6 keeps every corner on an existing vertex, so only the corner limit can
  // shorten this polygon.
  for (int i = 0; i < 70; ++i) line += " " + std::to_string(i % 6);
  KsObject* o = NewModel();
  Read(o, Triangles(line + "\n", 1));
  EXPECT_EQ(AllTriangles(o).size(), 62u * 3);
}

TEST_F(Qv3Test, VerticesReadUnderAnotherLayoutGiveNoMesh) {
  // The second VertexType widens each vertex to six floats after three were read a vertex.
  for (const char* materials : {"", "Material 2\nDiffuse 1 1 1\nDiffuse 1 1 1\n"}) {
    SCOPED_TRACE(*materials ? "by material" : "one element");
    KsObject* o = NewModel();
    // Three vertices at three floats give nine values, while the second layout would need
    // eighteen. Building a mesh from them would run past the data, so the read succeeds but yields
    // no triangles.
    EXPECT_EQ(Read(o, std::string("Model v 1\n") + materials +
                          "VertexType Position\nVertex 1 3\n0 0 0\n1 0 0\n0 1 0\nVertexType Position Normal\n"
                          "Smooth\nPolygon 2\n3 0 0 1 2\n3 1 0 1 2\n"),
              1);
    EXPECT_TRUE(AllTriangles(o).empty());
  }
}

TEST_F(Qv3Test, VertexTypeGivesLayoutSetsAndFlags) {
  KsObject* o = NewModel();
  Read(o,
       "Model v 1\nVertexType Position Normal Texture 2 2 -3\nVertex 1 3\n"
       "0 0 0 0 0 1 0.5 0.5 1 2 3\n1 0 0 0 0 1\n0 1 0 0 0 1 1 1 1 1 1\nPolygon 1\n3 -1 0 1 2\n");
  ASSERT_EQ(o->GetGeometryCount(KS_GEOMETRY_MESH), 1);
  const KsMeshData* mesh = o->GetGeometry(0)->Mesh();
  EXPECT_EQ(mesh->Layout, static_cast<DWORD>(KS_LAYOUT_NORMAL));
  // Three position floats, three normal floats and texture sets of 2 and 3 components make 11
  // floats a vertex.
  EXPECT_EQ(mesh->Stride, 11);
  EXPECT_EQ(mesh->SetComponents, (std::vector<int>{2, 3}));
  // The sign in the VertexType line decides the flag: 2 gives size 2 with flag 1, -3 gives size 3
  // with flag 0.
  EXPECT_EQ(mesh->SetFlags, (std::vector<DWORD>{1, 0}));
  EXPECT_EQ(mesh->Frame(0)[10], 3.0f);
  // Float 6 of the second vertex is its first texture value. That line has only six numbers, and
  // the gap must not be filled from the next line.
  EXPECT_EQ(mesh->Frame(0)[11 + 6], 0.0f);  // missing floats read as 0
}

TEST_F(Qv3Test, PositionHonoursHandedness) {
  for (bool right : {false, true}) {
    KsObject* o = NewModel();
    Read(o, std::string("Model v 1\n") + (right ? "Right\n" : "") + "Position 1 0 0 0 5 6 7\n");
    KsObject* reference = NewModel();
    // The file gives the quaternion before the position. Without Right, its first component is
    // negated, so the reference is built with -1.
    reference->SetQuaternion(right ? 1.0f : -1.0f, 0, 0, 0, 2, 0);
    reference->Translate(5, 6, 7, 2, 1);
    EXPECT_EQ(std::vector<float>(o->GetLocalMatrix(), o->GetLocalMatrix() + 12),
              std::vector<float>(reference->GetLocalMatrix(), reference->GetLocalMatrix() + 12));
  }
}

TEST_F(Qv3Test, MotionAloneReadsQuaternionThenPosition) {
  std::string text = "Model v 1\nMotion 10\n";
  // Seven numbers a frame are split over two tracks: four go to the quaternion in slot 0, three to
  // the position in slot 1.
  for (int f = 0; f < 10; ++f) text += "1 0 0 0 " + std::to_string(f) + " 2 3\n";
  KsObject* o = NewModel();
  Read(o, text);
  int slots = 0, frames = 0;
  o->GetMotionInfo(&slots, &frames, nullptr);
  EXPECT_EQ(slots, 2);
  EXPECT_EQ(frames, 10);
  EXPECT_EQ(o->GetMotionTrack(0)->nKind, static_cast<DWORD>(KS_TRACK_QUATERNION));
  EXPECT_EQ(o->GetMotionTrack(0)->pValues[0], -1.0f);  // left-handed by default
  EXPECT_EQ(o->GetMotionTrack(1)->nKind, static_cast<DWORD>(KS_TRACK_POSITION));
  // Position keys take three floats, so index 27 is the x of frame 9.
  EXPECT_EQ(o->GetMotionTrack(1)->pValues[27], 9.0f);
}

TEST_F(Qv3Test, MaterialsStagesAndRelease) {
  m_Dir.Write("Tex/wood.tga", TgaImage(4, 4, 0xFF804020));
  m_Dir.Write("Tex/light.tga", TgaImage(4, 4, 0xFFFFFFFF));
  KsObject* o = NewModel();
  Read(o,
       "Model v 1\nMaterial 3\n"
       "Diffuse 1 0 0 Shineness 5 MultiTexture 2 { wood 0 N [ Filter Point ] } "
       "{ light 1 N [ Operator Lightmap ] [ Address CLAMP ] }\n"
       "Ambient 0 1 0 Texture wood\n"
       "Texture ../../outside\n"
       "VertexType Position Texture 2 2 2\nVertex 1 3\n0 0 0\n1 0 0\n0 1 0\n"
       "Polygon 2\n3 0 0 1 2\n3 2 0 1 2\nEndModel\n");
  std::vector<int> materials(4);
  // Only materials 0 and 2 are named by polygons, so two remain. The list gives world indices,
  // which is why the check at the end finds the released material at the first index plus one.
  ASSERT_EQ(o->GetMaterials(materials.data()), 2);
  const KsMaterial* multi = KSGetMaterial(materials[0]);
  ASSERT_NE(multi, nullptr);
  EXPECT_FLOAT_EQ(multi->GetDiffuse()[0], 1.0f);
  EXPECT_FLOAT_EQ(multi->GetPower(), 5.0f);
  EXPECT_EQ(multi->GetStageCount(), 2);
  // Expected codes come from the keyword parsers, so this test does not depend on their numeric
  // values.
  EXPECT_EQ(multi->GetFilter(0), KSParseFilterKeyword("Point"));
  EXPECT_EQ(multi->GetAddressMode(1), KSParseAddressKeyword("CLAMP"));
  const KsStageTexture* second = multi->GetTexture(0, 1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->MapKind, 2);
  EXPECT_EQ(second->ColorOp, 4);  // Modulate(Texture, Current)
  EXPECT_EQ(second->ColorArg2, 1);
  EXPECT_EQ(second->TexCoordSet, 1);
  // The third material names a file outside the game folder: made, without texture.
  EXPECT_FALSE(KSGetMaterial(materials[1])->HasTexture());
  // The second material, used by no polygon, was released.
  EXPECT_EQ(KSGetMaterial(materials[0] + 1), nullptr);
}

TEST_F(Qv3Test, RenderOptionsApplyInFileOrderAfterTheBody) {
  KsObject* o = NewModel();
  Read(o, Triangles("3 -1 0 1 2\n", 1) +
              "RenderOption ALPHA TRUE\nRenderOption SOURCE_BLEND_MODE BLEND_ONE\nRenderOption ALPHA FALSE\n");
  // The later ALPHA line wins, while the blend mode set between the two stays in place.
  EXPECT_EQ(o->IsAlpha(), 0);
  EXPECT_EQ(o->GetRenderOptions()[KS_RO_SOURCE_BLEND], 2u);
  EXPECT_NE(m_pScene->GetOpaqueList(0)->Find(o), nullptr);
  EXPECT_EQ(KSRenderOptionCode("viewing_check"), 12);
  EXPECT_EQ(KSRenderOptionCode("42"), 42);
}

TEST_F(Qv3Test, AnnotationsAreCutAndCountedAndReachTheObject) {
  std::string text = "Model v 1\nAnnotation ShowPart Head Body\nAnnotation Long " + std::string(200, 'x') + "\n";
  for (int i = 0; i < 130; ++i) text += "Annotation n" + std::to_string(i) + "\n";
  KsObject* o = NewModel();
  Read(o, text);
  EXPECT_EQ(o->GetAnnotationCount(), 128);
  char value[256];
  // The size passed is one less than the buffer, which leaves a byte for the terminator.
  ASSERT_EQ(o->GetAnnotation("ShowPart", value, 255), 1);
  EXPECT_STREQ(value, "Head Body ");
  EXPECT_EQ(std::string(o->GetAnnotationText(1)).size(), 127u);
}

TEST_F(Qv3Test, BlocksAndTheWriterReadBack) {
  KsObject* o = NewModel();
  // The vertex lines between EndModel and BeginModel lie outside any block and must add nothing;
  // the second block becomes its own mesh at z 5.
  Read(o, Triangles("3 -1 0 1 2\n", 1) + "EndModel\nVertex 1 3\n9 9 9\nBeginModel\nVertexType Position\n"
                                         "Vertex 1 3\n0 0 5\n1 0 5\n0 1 5\nPolygon 1\n3 -1 0 1 2\nEndModel\n");
  ASSERT_EQ(o->GetGeometryCount(KS_GEOMETRY_MESH), 2);
  EXPECT_EQ(o->GetGeometry(1)->Mesh()->Frame(0)[2], 5.0f);
  o->SetName("pair");
  o->WriteQV3("pair");
  KsObject* copy = NewModel();
  // The bare name given to the writer ends up in the model folder with the extension added.
  ASSERT_EQ(copy->ReadQV3("Model\\pair.qv3", 0, 1), 1);
  ASSERT_EQ(copy->GetGeometryCount(KS_GEOMETRY_MESH), 2);
  // With three floats a vertex, index 5 is the z of the second vertex.
  EXPECT_EQ(copy->GetGeometry(1)->Mesh()->Frame(0)[5], 5.0f);
  EXPECT_EQ(AllTriangles(copy), AllTriangles(o));
}

}  // namespace
}  // namespace wq7::test
