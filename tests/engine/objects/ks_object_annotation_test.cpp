// Annotations (lookup by first word, length limit, refused duplicates, resizing, clones) and
// mesh welding.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/objects/ks_geometry_element.h"
#include "tests/engine/objects/scene_fixture.h"

namespace wq7::test {
namespace {

// Checks an object's annotation table and the welding of its meshes, on one new object for each
// test. The table has to be given a size before anything can be added, so the annotation tests
// call SetAnnotationCount first. The weld tests build on the same fixture: they add quads, weld,
// and read the single element that should remain.
class AnnotationTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    m_pObject = Get(MakeScene()->CreateObject(0));
  }
  KsObject* m_pObject = nullptr;
};

TEST_F(AnnotationTest, LookupByFirstWord) {
  char value[300] = "untouched";
  EXPECT_EQ(m_pObject->GetAnnotation("ShowPart", value, 256), 0);  // no table yet
  m_pObject->SetAnnotationCount(3);
  EXPECT_EQ(m_pObject->AddAnnotation("ShowPart Head\tBody"), 1);
  EXPECT_EQ(m_pObject->AddAnnotation("Scale 2"), 1);
  EXPECT_EQ(m_pObject->AddAnnotation("Flag"), 1);
  EXPECT_EQ(m_pObject->GetAnnotation("showpart", value, 256), 1);
  // The words after the first are joined with one space after each, so the tab becomes a space and
  // the value ends in one.
  EXPECT_STREQ(value, "Head Body ");
  // An annotation of one word is found, with an empty value.
  EXPECT_EQ(m_pObject->GetAnnotation("Flag", value, 256), 1);
  EXPECT_STREQ(value, "");
  EXPECT_EQ(m_pObject->GetAnnotation("Head", value, 256), 0);
  // A value of exactly m characters fits; one more does not and leaves the buffer alone.
  std::strcpy(value, "untouched");
  EXPECT_EQ(m_pObject->GetAnnotation("ShowPart", value, 9), 0);
  EXPECT_STREQ(value, "untouched");
  // "Head Body " has ten characters. The limit does not count the closing zero, so the buffer
  // needs one byte more than the limit.
  EXPECT_EQ(m_pObject->GetAnnotation("ShowPart", value, 10), 1);
}

TEST_F(AnnotationTest, DuplicatesAndFullTablesAreRefused) {
  EXPECT_EQ(m_pObject->AddAnnotation("x"), 0);  // no table
  m_pObject->SetAnnotationCount(2);
  EXPECT_EQ(m_pObject->AddAnnotation("ShowPart Head"), 1);
  // The whole text is compared without regard to case. The refusal uses up no slot, since "Other"
  // still fits in a table of two.
  EXPECT_EQ(m_pObject->AddAnnotation("SHOWPART head"), 0);
  EXPECT_EQ(m_pObject->AddAnnotation("Other"), 1);
  EXPECT_EQ(m_pObject->AddAnnotation("Third"), 0);
}

TEST_F(AnnotationTest, ShrinkingFreesTheLastAndGrowingAddsEmptySlots) {
  m_pObject->SetAnnotationCount(3);
  for (const char* text : {"a", "b", "c"}) m_pObject->AddAnnotation(text);
  m_pObject->SetAnnotationCount(1);
  EXPECT_EQ(m_pObject->GetAnnotationCount(), 1);
  EXPECT_STREQ(m_pObject->GetAnnotationText(0), "a");
  m_pObject->SetAnnotationCount(2);
  // Growing again does not bring the old "b" back; the slot is null until something is added.
  EXPECT_EQ(m_pObject->GetAnnotationText(1), nullptr);
  EXPECT_EQ(m_pObject->AddAnnotation("b"), 1);
  KsObject* copy = Get(m_pObject->Clone(0));
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->GetAnnotationText(1), "b");
}

class WeldTest : public AnnotationTest {
 protected:
  // A quad of two triangles with its own four vertices at x0.
  void AddQuad(float x0, float jitter = 0.0f) {
    // The jitter shifts the first corner alone, equally on all three axes.
    const float v[] = {x0 + jitter, jitter, jitter, x0 + 1, 0, 0, x0 + 1, 1, 0, x0, 1, 0};
    const WORD t[] = {0, 1, 2, 0, 2, 3};
    m_pObject->AddMeshElement(KS_LAYOUT_POSITION, -1, 1, 4, 0, nullptr, v, 2, t, 1, nullptr, 0, 1);
  }
  const KsMeshData* Welded() const {
    EXPECT_EQ(m_pObject->GetGeometryCount(-1), 1);
    return m_pObject->GetGeometry(0)->Mesh();
  }
};

TEST_F(WeldTest, TwoQuadsSharingAnEdgeWeldToSixVertices) {
  AddQuad(0);
  AddQuad(1);
  m_pObject->WeldMeshes(-1, KS_LAYOUT_POSITION);
  const KsMeshData* mesh = Welded();
  // Of eight vertices, the two on the shared edge x = 1 exist twice: 8 - 2 = 6.
  EXPECT_EQ(mesh->VertexCount, 6);
  EXPECT_EQ(mesh->TriangleCount, 4);
  EXPECT_EQ(mesh->Layout, static_cast<DWORD>(KS_LAYOUT_POSITION));
}

TEST_F(WeldTest, ToleranceIsBelowOneThousandth) {
  struct Case {
    float jitter;
    int vertices;
  } cases[] = {{0.0005f, 4}, {0.0011f, 5}};
  for (const Case& c : cases) {
    m_pObject->RemoveAllGeometry();
    AddQuad(0);
    // The second quad lies on the first, so three corners match exactly and the jittered one
    // decides between 4 and 5.
    AddQuad(0, c.jitter);
    m_pObject->WeldMeshes(-1, KS_LAYOUT_POSITION);
    EXPECT_EQ(Welded()->VertexCount, c.vertices) << c.jitter;
  }
}

TEST_F(WeldTest, LayoutsAfterTheWeldAndAnEmptyObject) {
  m_pObject->WeldMeshes(-1, KS_LAYOUT_COLOR);
  EXPECT_EQ(m_pObject->GetGeometryCount(-1), 0);
  AddQuad(0);
  m_pObject->WeldMeshes(-1, KS_LAYOUT_COLOR);
  EXPECT_EQ(Welded()->Layout, static_cast<DWORD>(KS_LAYOUT_COLOR));
  // Float 3 is the first one after the position.
  EXPECT_EQ(Welded()->Frame(0)[3], 1.0f);  // white
  m_pObject->WeldMeshes(-1, KS_LAYOUT_NORMAL);
  EXPECT_EQ(Welded()->Layout, static_cast<DWORD>(KS_LAYOUT_NORMAL));
}

}  // namespace
}  // namespace wq7::test
