// The sample village from the sample data set: every format loads, and drawn through the scene
// pass every model shows where its centre projects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ks_viewport.h"
#include "engine/objects/ks_camera.h"
#include "engine/objects/ks_geometry_element.h"
#include "tests/engine/objects/model_fixture.h"
#include "tests/support/sample_data.h"

namespace wq7::test {
namespace {

// The sample files are copied into the test's temporary folder, loaded by their bare names and
// compared with the known content of the village. One frame is then rendered through the loaded
// camera, and each model's centre is projected through that same camera to find the pixel to
// inspect. Camera and binary scene files are read last, the binary one into a scene of its own.
class SampleSceneTest : public ModelFileTest {
 protected:
  void SetUp() override {
    ModelFileTest::SetUp();
    CopySampleDataSet(WQ7_SAMPLEDATA_EXE, m_Dir.path());
    m_pWorld->SetPath(KS_PATH_TEXTURE, "Texture");
  }
};

TEST_F(SampleSceneTest, VillageLoadsAndEveryModelIsDrawnWhereItsCentreProjects) {
  const int count = m_pScene->GetObjectCount("village");
  // The count sizes the array that LoadText fills and also bounds the walk over the nine names, so
  // a different count has to stop the test here.
  ASSERT_EQ(count, 9);
  std::vector<KsID> ids(static_cast<size_t>(count));
  ASSERT_EQ(m_pScene->LoadText("village", ids.data()), 1);
  const char* names[] = {"sun", "eye", "ground", "house", "crate", "tree", "bush", "rock", "barrel"};
  for (int i = 0; i < count; ++i) {
    KsObject* o = KsGetObject(ids[static_cast<size_t>(i)]);
    ASSERT_NE(o, nullptr) << i;
    EXPECT_STREQ(o->GetName(), names[i]);
    // The first two entries, the sun and the eye, are not expected to have meshes.
    if (i >= 2) EXPECT_GT(o->GetGeometryCount(KS_GEOMETRY_MESH), 0) << names[i];
  }
  KsObject* house = KsGetObject(ids[3]);
  char parts[64];
  EXPECT_EQ(house->GetAnnotation("ShowPart", parts, 63), 1);
  EXPECT_STREQ(parts, "Walls Roof ");
  EXPECT_EQ(house->GetLODTable()->count, 2);
  EXPECT_EQ(house->GetParentID(), ids[2]);
  EXPECT_EQ(KsGetObject(ids[8])->GetGeometryCount(KS_GEOMETRY_MESH), 2);  // the barrel's two groups

  KsViewport* viewport = KSGetViewport(m_pWorld->CreateViewport(0, 0, 320, 240));
  ASSERT_NE(viewport, nullptr);
  // Pure blue marks a pixel that no model covered; the check below depends on it.
  viewport->SetBackgroundColor(0, 0, 1, 1);
  viewport->Render(ids[1], 1, 1);
  m_pWorld->Present();
  const std::vector<DWORD> pixels = ReadBackBuffer(m_pRecord, "sample_village.png");
  ASSERT_EQ(pixels.size(), 320u * 240u);
  // The loop starts after the ground, so only the things standing in the village are looked for.
  for (int i = 3; i < count; ++i) {
    KsObject* o = KsGetObject(ids[static_cast<size_t>(i)]);
    float centre[3], world[3], screen[2];
    o->GetBoundingSphere(centre, nullptr);
    const float* m = o->GetWorldMatrix();
    // The centre is in the object's own space: it is multiplied as a row vector, with the
    // translation in elements 12 to 14.
    for (int k = 0; k < 3; ++k) world[k] = centre[0] * m[k] + centre[1] * m[4 + k] + centre[2] * m[8 + k] + m[12 + k];
    ASSERT_EQ(viewport->ProjectPoint(ids[1], screen, world, 2, 0), 1) << names[i];
    // Rows are 320 pixels wide, so screen point (160, 120) is index 38560. The top byte is masked
    // off before the comparison.
    const DWORD pixel = pixels[static_cast<size_t>(static_cast<int>(screen[1]) * 320 + static_cast<int>(screen[0]))];
    EXPECT_NE(pixel & 0xFFFFFF, 0x0000FFu) << names[i] << " at " << screen[0] << ", " << screen[1];
  }
  // The camera file and the binary scene of the set.
  KsID cameras[2] = {};
  EXPECT_EQ(m_pScene->LoadCameraFile("village_cameras", cameras), 1);
  EXPECT_EQ(KsGetObject(cameras[1])->GetParentID(), ids[3]);
  Ks3DScene* binary = KSGetScene(m_pWorld->CreateScene(1));
  // The count is read from a full relative path with extension, whereas LoadBinary takes the bare
  // name.
  ASSERT_EQ(Ks3DScene::ReadObjectCount("Scene\\village_bin.qv4"), 2);
  KsID saved[2] = {};
  ASSERT_EQ(binary->LoadBinary("village_bin", saved, nullptr, nullptr), 1);
  EXPECT_EQ(KsGetObject(saved[0])->GetGeometryCount(KS_GEOMETRY_MESH), 2);
  EXPECT_EQ(KsGetObject(saved[1])->GetKind(), KS_OBJECT_LIGHT);
}

}  // namespace
}  // namespace wq7::test
