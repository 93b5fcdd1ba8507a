// Scene files: the text scene reader (header, object table, kinds, mirror, key blocks, parent
// lines, model files named inside), the object-count queries, camera files, and the binary
// scene file's writer and reader.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/ks_chunk_io.h"
#include "engine/objects/ks_camera.h"
#include "engine/objects/ks_light.h"
#include "engine/objects/ks_motion.h"
#include "tests/engine/objects/model_fixture.h"
#include "tests/support/le_writer.h"

namespace wq7::test {
namespace {

// Writes scene text into the game folder, loads it by its short name and checks the objects made
// through a table of IDs. The folder, the world and the scene come from the base fixture.
class SceneFileTest : public ModelFileTest {
 protected:
  // Loads the text as Scene/s.qvn; the result and the object table.
  int Load(const std::string& text, std::vector<KsID>* ids = nullptr, int size = 16) {
    m_Dir.Write("Scene/s.qvn", text);
    // Object number n of the file goes to entry n - 1, and an entry left at 0 means no object was
    // made. LoadText gets only a pointer, so size must cover the count the file declares.
    std::vector<KsID> table(static_cast<size_t>(size), 0);
    const int result = m_pScene->LoadText("s", table.data());
    if (ids) *ids = table;
    return result;
  }
  // With all three flags set a camera is counted too: one camera and one ghost give 2.
  int Objects() const { return m_pScene->CountObjects(1, 1, 1); }
  // The local matrix a fresh object gets from these placement calls.
  std::vector<float> Placed(float w, float x, float y, float z, float tx, float ty, float tz) {
    // The expected matrix is built with the engine's own calls, so tests can compare it exactly,
    // without a tolerance. It is copied out before the reference object is deleted.
    KsObject* reference = NewModel();
    reference->SetQuaternion(w, x, y, z, 2, 0);
    reference->Translate(tx, ty, tz, 2, 1);
    std::vector<float> m(reference->GetLocalMatrix(), reference->GetLocalMatrix() + 12);
    m_pScene->DeleteObject(KsGetObjectID(reference), 0);
    return m;
  }
  static std::vector<float> Matrix(const KsObject* o) { return {o->GetLocalMatrix(), o->GetLocalMatrix() + 12}; }
};

// Lines ahead of the header are passed over, such as Foo 1 in the first case. Version 0 is the
// lowest accepted, and a missing version is refused just as -1 is.
TEST_F(SceneFileTest, HeaderMustHaveAWordAndAVersionOfAtLeastZero) {
  struct Case {
    const char* text;
    int result;
  } cases[] = {
      {"# comment\n\nFoo 1\nScene s 1\nObject 2\n", 1},
      {"Scene s 0\nObject 2\n", 1},
      {"Scene s -1\nObject 2\n", 0},
      {"Scene\nObject 2\n", 0},
      {"Scene s\nObject 2\n", 0},
      {"Object 2\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Load(c.text), c.result);
    // The count query applies the same header rule as the loader: every text here says Object 2,
    // yet a refused file reports 0.
    EXPECT_EQ(m_pScene->GetObjectCount("s"), c.result ? 2 : 0);
  }
  EXPECT_EQ(m_pScene->LoadText("missing", nullptr), 0);
}

TEST_F(SceneFileTest, ObjectLineRules) {
  EXPECT_EQ(Load("Scene s 1\nObject 12\nBeginObject 1 GHOST\n"), 1);
  EXPECT_EQ(m_pScene->GetObjectCount("s"), 12);  // as written, even with fewer objects
  // The Object line is optional: without it the load still succeeds, with a count of 0.
  EXPECT_EQ(Load("Scene s 1\nBeginObject 1 GHOST\n"), 1);
  EXPECT_EQ(m_pScene->GetObjectCount("s"), 0);
  for (const char* bad : {"Object 0", "Object", "Object 2\nObject 3"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(Load(std::string("Scene s 1\n") + bad + "\nBeginObject 1 GHOST\n"), 0);
  }
}

TEST_F(SceneFileTest, AmbientLightAndLightColourDefaults) {
  // With no values all three are 0.4. Otherwise a missing value repeats the one before it, so 1
  // 0.5 gives 1, 0.5, 0.5.
  struct Case {
    const char* line;
    float r, g, b;
  } cases[] = {{"AmbientLight", 0.4f, 0.4f, 0.4f}, {"AmbientLight 1 0.5", 1, 0.5f, 0.5f}, {"AmbientLight 0.2", 0.2f, 0.2f, 0.2f}};
  for (const Case& c : cases) {
    Load(std::string("Scene s 1\n") + c.line + "\n");
    const float* a = m_pScene->GetAmbientLight();
    EXPECT_FLOAT_EQ(a[0], c.r);
    EXPECT_FLOAT_EQ(a[1], c.g);
    EXPECT_FLOAT_EQ(a[2], c.b);
  }
  std::vector<KsID> ids;
  Load("Scene s 1\nObject 1\nBeginObject 1 light\nColor 1 0.5\nIntensity 2\n", &ids);
  auto* light = static_cast<KsLight*>(KsGetObject(ids[0]));
  ASSERT_NE(light, nullptr);
  float r, g, b;
  light->GetColor(&r, &g, &b);
  // A light's Color does not repeat the last value: 1 0.5 gives blue 1, where AmbientLight would
  // give 0.5.
  EXPECT_EQ(std::vector<float>({r, g, b}), std::vector<float>({1, 0.5f, 1}));
  EXPECT_EQ(light->GetIntensity(), 2.0f);
}

TEST_F(SceneFileTest, KindsAndARefilledBeginObject) {
  std::vector<KsID> ids;
  // Entry 1 is already taken when the last BeginObject names it, but the kind still changes to
  // light. Color then arrives while the current object is a ghost, so the kind of the last line
  // does not tell what type the current object has.
  Load(
      "Scene s 1\nObject 3\n"
      "BeginObject 1 CAMERA\nName eye\nFov 30\nNear 2\n"
      "BeginObject 2 GHOST\nName node\n"
      "BeginObject 1 LIGHT\nName again\nColor 0 0 0\nFov 60\n",
      &ids);
  auto* camera = static_cast<KsCamera*>(KsGetObject(ids[0]));
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->GetKind(), KS_OBJECT_CAMERA);
  EXPECT_STREQ(camera->GetName(), "eye");
  // Still 30: the later Fov 60 reaches neither the first camera nor any new one.
  EXPECT_FLOAT_EQ(camera->GetFOV(), 30.0f);
  EXPECT_FLOAT_EQ(camera->GetNearPlane(), 2.0f);
  // The second BeginObject 1 made nothing: the ghost stays current, now under the light kind.
  KsObject* ghost = KsGetObject(ids[1]);
  EXPECT_STREQ(ghost->GetName(), "again");
  EXPECT_EQ(ids[2], 0u);
  EXPECT_EQ(Objects(), 2);
}

TEST_F(SceneFileTest, MirrorNegatesTheFirstRotationValue) {
  std::vector<KsID> ids;
  // By default the first value 0.7 becomes -0.7, which turns the rotation the other way, while the
  // position 1 2 3 stays as written. Right, placed before the Position line, keeps the sign.
  Load("Scene s 1\nObject 2\nBeginObject 1 GHOST\nPosition 0.7 0 0.7 0 1 2 3\n"
       "BeginObject 2 GHOST\nRight\nPosition 0.7 0 0.7 0 1 2 3\n",
       &ids);
  EXPECT_EQ(Matrix(KsGetObject(ids[0])), Placed(-0.7f, 0, 0.7f, 0, 1, 2, 3));
  EXPECT_EQ(Matrix(KsGetObject(ids[1])), Placed(0.7f, 0, 0.7f, 0, 1, 2, 3));
}

TEST_F(SceneFileTest, MotionWithOnlyAKeyCountReadsQuaternionThenPosition) {
  std::string text = "Scene s 1\nObject 1\nBeginObject 1 GHOST\nMotion 10\n";
  // Key k has x = k, so a lost or shifted key shows in the values. The comment line after each key
  // must not be counted as a key.
  for (int k = 0; k < 10; ++k) text += "1 0 0 0 " + std::to_string(k) + " 0 0\n# between keys\n";
  std::vector<KsID> ids;
  Load(text, &ids);
  KsObject* o = KsGetObject(ids[0]);
  int slots = 0, frames = 0;
  o->GetMotionInfo(&slots, &frames, nullptr);
  EXPECT_EQ(slots, 2);
  EXPECT_EQ(frames, 10);
  EXPECT_EQ(o->GetMotionTrack(0)->nKind, static_cast<DWORD>(KS_TRACK_QUATERNION));
  EXPECT_EQ(o->GetMotionTrack(0)->pValues[0], -1.0f);  // mirrored
  EXPECT_EQ(o->GetMotionTrack(1)->nKind, static_cast<DWORD>(KS_TRACK_POSITION));
  // Positions take three floats a key, so index 27 is the x of the tenth key.
  EXPECT_EQ(o->GetMotionTrack(1)->pValues[9 * 3], 9.0f);

  // Channels named after a base; a block whose lines run out keeps the keys it read.
  Load("Scene s 1\nObject 1\nBeginObject 1 GHOST\nMotion 50 1 2 3 s p s x\n1 1 1 5 6 7\n", &ids);
  o = KsGetObject(ids[0]);
  o->GetMotionInfo(&slots, &frames, nullptr);
  EXPECT_EQ(slots, 2);
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(o->GetMotionTrack(0)->nKind, static_cast<DWORD>(KS_TRACK_SCALE));
  EXPECT_EQ(o->GetMotionTrack(1)->pValues[2], 7.0f);
  EXPECT_EQ(o->GetMotionBasePosition()[2], 3.0f);
}

TEST_F(SceneFileTest, ParentLinesAttachAndDetach) {
  // The head attaches object 3 to object 1, so the detaching lines have something to undo. A
  // parent of 0 and a missing parent both detach; the empty case shows that the link holds
  // otherwise.
  const std::string head = "Scene s 1\nObject 3\nBeginObject 1 GHOST\nBeginObject 2 GHOST\nBeginObject 3 GHOST\no 3 1\n";
  for (const char* detach : {"", "o 3 0\n", "o 3\n"}) {
    SCOPED_TRACE(detach);
    std::vector<KsID> ids;
    Load(head + detach, &ids);
    EXPECT_EQ(KsGetObject(ids[2])->GetParentID(), *detach ? 0u : ids[0]);
  }
}

TEST_F(SceneFileTest, LinesOutsideTheTableAreIgnored) {
  std::vector<KsID> ids;
  // The first BeginObject comes before the Object line, when there is no table yet. After it the
  // valid numbers are 1 and 2, so 0, 3, 5, 7 and 9 name nothing. The short Position line and the
  // Motion without keys do not fail the load either.
  EXPECT_EQ(Load("Scene s 1\nBeginObject 1 GHOST\nObject 2\nBeginObject 0 GHOST\nBeginObject 3 GHOST\n"
                 "BeginObject 2 GHOST\no 2 7\no 9 1\nObjectFile 5 box\nPosition 1 2\nMotion 3\n",
                 &ids, 2),
            1);
  EXPECT_EQ(Objects(), 1);
  EXPECT_EQ(ids[0], 0u);
  EXPECT_NE(ids[1], 0u);
}

// The process's peak resident memory, in megabytes.
long PeakMegabytes() {
  // Linux gives ru_maxrss in kilobytes. It is a high-water mark that never falls, so memory
  // already freed by the second reading still shows in the difference.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

TEST_F(SceneFileTest, AHugeTableCostsOnlyTheObjectsTheFileNames) {
  // Four gigabytes of table, were it held whole.
  m_Dir.Write("Scene/s.qvn", "Scene s 1\nObject 1000000000\nBeginObject 999999999 GHOST\nName last\n");
  EXPECT_EQ(m_pScene->GetObjectCount("s"), 1000000000);
  const long before = PeakMegabytes();
  // A null table is accepted, so the caller need not hold a billion entries to match the declared
  // count.
  EXPECT_EQ(m_pScene->LoadText("s", nullptr), 1);
  EXPECT_LT(PeakMegabytes() - before, 256);
  EXPECT_EQ(Objects(), 1);
}

TEST_F(SceneFileTest, ObjectFileLoadsAModelAndRefusesPathsLeavingTheGameFolder) {
  // Twelve zero bytes form a single empty chunk header, which is enough for a model file to load.
  m_Dir.Write("Model/box.qv4", LeWriter().U32(0).U32(0).U32(0).str());
  std::vector<KsID> ids;
  Load("Scene s 1\nObject 4\nObjectFile 1 box 1 0 0 0 4 5 6\nObjectFile 2 Model/../../etc/passwd\n"
       "ObjectFile 3 /etc/passwd\nObjectFile 4 C:/x\n",
       &ids);
  ASSERT_NE(ids[0], 0u);
  // The translation sits in elements 9 to 11, after the three rotation rows, so element 10 is the
  // y value 5.
  EXPECT_EQ(KsGetObject(ids[0])->GetLocalMatrix()[10], 5.0f);
  // Climbing out with .. steps, a leading slash and a drive letter each leave their entry at 0,
  // while the load of the first model stands.
  EXPECT_EQ(ids[1], 0u);
  EXPECT_EQ(ids[2], 0u);
  EXPECT_EQ(ids[3], 0u);
}

TEST_F(SceneFileTest, CameraFiles) {
  // A camera's Parent line looks its object up by name, so the target must be in the scene before
  // the file is loaded.
  KsObject* target = NewModel();
  target->SetName("target");
  m_Dir.Write("Scene/cams.qvn",
              "Camera c 1\nObject 2\nBeginCamera\nName one\nParent target\nFov 40\nMotion 2\n"
              "1 0 0 0 0 0 0\n1 0 0 0 1 0 0\nEndCamera\nBeginCamera\nName two\nEndCamera\nBeginCamera\nEndCamera\n");
  // The count comes from the Object line, not from the three BeginCamera blocks. Cameras carry no
  // number in the file and fill the table in the order they are read.
  EXPECT_EQ(m_pScene->GetCameraCount("cams"), 2);
  KsID ids[2] = {};
  ASSERT_EQ(m_pScene->LoadCameraFile("cams", ids), 1);
  auto* one = static_cast<KsCamera*>(KsGetObject(ids[0]));
  ASSERT_NE(one, nullptr);
  EXPECT_STREQ(one->GetName(), "one");
  EXPECT_EQ(one->GetParent(), target);
  EXPECT_FLOAT_EQ(one->GetFOV(), 40.0f);
  EXPECT_EQ(one->GetMotionTrack(0)->pValues[0], 1.0f);  // no mirror in camera files
  EXPECT_STREQ(KsGetObject(ids[1])->GetName(), "two");
  EXPECT_EQ(m_pScene->GetCameraList().GetCount(), 2);  // reading ended at the count
  m_Dir.Write("Scene/bad.qvn", "Camera c -1\n");
  EXPECT_EQ(m_pScene->LoadCameraFile("bad", ids), 0);
}

TEST_F(SceneFileTest, ACameraFileKeepsItsFirstCount) {
  // The table is sized by the first count: a second, larger one must not write past it.
  m_Dir.Write("Scene/cams.qvn", "Camera c 1\nObject 1\nObject 2\nBeginCamera\nName one\nEndCamera\n"
                                "BeginCamera\nName two\nEndCamera\n");
  ASSERT_EQ(m_pScene->GetCameraCount("cams"), 1);
  std::vector<KsID> ids(1);
  // The second count is passed over here, whereas a second Object line makes a text scene fail to
  // load.
  ASSERT_EQ(m_pScene->LoadCameraFile("cams", ids.data()), 1);
  EXPECT_STREQ(KsGetObject(ids[0])->GetName(), "one");
  EXPECT_EQ(m_pScene->GetCameraList().GetCount(), 1);  // reading ended at the first count
}

class BinarySceneTest : public SceneFileTest {};

TEST_F(BinarySceneTest, RoundTripKeepsNamesAndParentsAndSkipsHiddenObjects) {
  KsObject* root = NewModel();
  root->SetName("root");
  KsObject* child = NewModel();
  child->SetName("child");
  child->SetParent(KsGetObjectID(root));
  KsObject* loose = NewModel();
  loose->SetName("loose");
  NewOf<KsCamera>(&Ks3DScene::CreateCamera)->SetName("hidden camera");
  NewOf<KsLight>(&Ks3DScene::CreateLight)->SetName("hidden light");
  // With 0 as the last argument the camera and the light are left out, so 3 of the 5 objects are
  // written.
  m_pScene->SaveBinary("village.qv4", nullptr, 0);
  EXPECT_EQ(Ks3DScene::ReadObjectCount("Scene/village.qv4"), 3);

  // A second scene keeps the lookups by name below from finding the objects that were saved.
  Ks3DScene* copy = KSGetScene(m_pWorld->CreateScene(1));
  EXPECT_EQ(copy->GetObjectCount("village"), 3);
  std::vector<KsID> ids(3);
  ASSERT_EQ(copy->LoadText("village", ids.data()), 1);  // a qv4 scene goes to the binary reader
  EXPECT_EQ(copy->CountObjects(1, 1, 1), 3);
  const KsObject* r = KsGetObject(copy->GetObjectByName("root"));
  const KsObject* c = KsGetObject(copy->GetObjectByName("child"));
  const KsObject* l = KsGetObject(copy->GetObjectByName("loose"));
  ASSERT_TRUE(r && c && l);
  EXPECT_EQ(c->GetParent(), r);
  EXPECT_EQ(r->GetParent(), nullptr);
  EXPECT_EQ(l->GetParent(), nullptr);
  EXPECT_EQ(copy->GetObjectByName("hidden camera"), 0u);

  // With hidden objects the camera and light are written as their own kinds.
  m_pScene->SaveBinary("all.qv4", nullptr, 1);
  // The path with a backslash must reach the same folder as the one with a slash above.
  EXPECT_EQ(Ks3DScene::ReadObjectCount("Scene\\all.qv4"), 5);
  Ks3DScene* third = KSGetScene(m_pWorld->CreateScene(1));
  third->LoadBinary("all", nullptr, nullptr, nullptr);
  EXPECT_EQ(third->GetCameraList().GetCount(), 1);
  EXPECT_EQ(third->GetLightList().GetCount(), 1);
}

TEST_F(BinarySceneTest, UnknownChunksAndBadNumbersHaveNoEffect) {
  auto object = [](LeWriter& w, uint32_t type, uint32_t index, const char* name) {
    const std::string n = std::string(name) + '\0';
    // A chunk is a type, an index and a byte size, then the body. The body here is the name's
    // length and its bytes with the closing null: for "a" the length is 2 and the size 4 + 2 = 6.
    w.U32(type).U32(index).U32(static_cast<uint32_t>(4 + n.size())).U32(static_cast<uint32_t>(n.size())).Bytes(n);
    const LeWriter record = LeWriter().U32(0).U32(static_cast<uint32_t>(n.size())).Bytes(n).Zeros(4 * 14);
    w.U32(1).U32(0).U32(static_cast<uint32_t>(record.size())).Bytes(record.str());  // the object's record
    // A header of zeros ends the object's nested chunks; without it the next object would be read
    // as part of this one.
    w.U32(0).U32(0).U32(0);
  };
  LeWriter file;
  object(file, 17, 0, "before header");
  // Header chunk: the second of its three numbers is the object count, so the valid indexes are 0
  // and 1. The object written before it has no table to go into and is dropped.
  file.U32(14).U32(0).U32(12).U32(2).U32(2).U32(0);
  // The reader can get past a type it does not know only by its size of 8; otherwise 0xdead would
  // be taken for the next chunk's type.
  file.U32(11).U32(0).U32(8).U32(0xdead).U32(0xbeef);
  object(file, 17, 0, "a");
  object(file, 17, 1, "b");
  object(file, 17, 5, "out of range");
  // The index field holds the number of entries, one parent for each object. Numbers count from 0
  // here, so 7 leaves a without a parent and 0 puts b under a, unlike text scenes, where 0
  // detaches.
  file.U32(20).U32(2).U32(8).U32(7).U32(0);  // a parent number past the count, then b under a
  m_Dir.Write("Scene/odd.qv4", file.str());
  std::vector<KsID> ids(2);
  ASSERT_EQ(m_pScene->LoadBinary("odd", ids.data(), nullptr, nullptr), 1);
  EXPECT_EQ(Objects(), 2);
  EXPECT_STREQ(KsGetObject(ids[0])->GetName(), "a");
  EXPECT_EQ(KsGetObject(ids[0])->GetParent(), nullptr);
  EXPECT_EQ(KsGetObject(ids[1])->GetParentID(), ids[0]);
  EXPECT_EQ(m_pScene->LoadBinary("missing", nullptr, nullptr, nullptr), 0);
}

// A file with two headers: LoadBinary keeps the first (two objects), whose parent list fills two
// entries of the caller's table; the count that sizes that table must cover it.
TEST_F(BinarySceneTest, TheObjectCountCoversEveryHeaderOfTheFile) {
  LeWriter file;
  file.U32(14).U32(0).U32(12).U32(2).U32(2).U32(0);
  // This header declares one object. A query that let the last header win would return 1, one
  // entry too few for the parent list that follows.
  file.U32(14).U32(0).U32(12).U32(2).U32(1).U32(0);
  file.U32(20).U32(2).U32(8).U32(0).U32(0);
  m_Dir.Write("Scene/two_headers.qv4", file.str());
  const int count = Ks3DScene::ReadObjectCount("Scene/two_headers.qv4");
  // Stops the test on a wrong count, before LoadBinary writes into a table sized by it.
  ASSERT_EQ(count, 2);
  std::vector<KsID> ids(static_cast<size_t>(count));
  EXPECT_EQ(m_pScene->LoadBinary("two_headers", ids.data(), nullptr, nullptr), 1);
}

}  // namespace
}  // namespace wq7::test
