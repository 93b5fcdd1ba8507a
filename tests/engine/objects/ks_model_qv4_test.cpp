// The binary model format: a round trip of every chunk, the model search and its dispatch,
// chunks that do not suit the object, append mode, keyed tracks, the texture-set words, two
// objects in one stream, chunks whose fields run past their payload and counts that only a
// product with a zero count bounded.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/ks_chunk_io.h"
#include "engine/core/ks_material.h"
#include "engine/core/ks_plain_list.h"
#include "engine/core/ks_world.h"
#include "engine/objects/ks_camera.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_motion.h"
#include "platform/win32/win_path.h"
#include "tests/engine/objects/model_fixture.h"
#include "tests/support/largest_allocation.h"
#include "tests/support/le_writer.h"

namespace wq7::test {
namespace {

// Chunk builders for hand-made streams.
LeWriter& Chunk(LeWriter& w, uint32_t type, uint32_t index, const LeWriter& payload) {
  return w.U32(type).U32(index).U32(static_cast<uint32_t>(payload.size())).Bytes(payload.str());
}

LeWriter RecordHead(const char* name) {
  LeWriter p;
  p.U32(0).U32(static_cast<uint32_t>(std::strlen(name) + 1)).Bytes(std::string(name) + '\0').U32(0);
  for (uint32_t w : {1u, 1u, 1u, 0u, 0u, 1u, 5u, 6u, 0u, 0u, 0u}) p.U32(w);
  return p.U32(1).U32(0);
}

LeWriter MatrixPayload(float x, float y, float z) {
  LeWriter p;
  for (float v : {1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, x, y, z}) p.F32(v);
  return p;
}

LeWriter MotionHead(uint32_t slots, uint32_t frames) {
  LeWriter p;
  return p.U32(slots).U32(frames).F32(0).F32(0).F32(0);
}

// A per-frame position track: key f is (f + start, 0, 0).
LeWriter PositionTrack(uint32_t frames, float start, uint32_t keyed = 0) {
  LeWriter p;
  p.U32(KS_TRACK_POSITION).U32(keyed).U32(keyed ? frames : 0).U32(3);
  if (keyed)
    for (uint32_t f = 0; f < frames; ++f) p.U32(f);
  for (uint32_t f = 0; f < frames; ++f) p.F32(start + static_cast<float>(f)).F32(0).F32(0);
  return p;
}

LeWriter End() { return LeWriter().U32(0).U32(0).U32(0); }

// A positions-only triangle without material.
LeWriter TriangleElement(uint16_t last = 2) {
  LeWriter p;
  p.U32(KS_LAYOUT_POSITION).U32(1).U32(3).U32(3).U32(1).U32(0).U32(0).U32(0);
  for (float v : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f}) p.F32(v);
  return p.U32(0).U16(0).U16(1).U16(last);
}

class Qv4Test : public ModelFileTest {
 protected:
  int Read(KsObject* object, const std::string& bytes, DWORD append = 0) {
    m_Dir.Write("in.qv4", bytes);
    return object->ReadQV4("in.qv4", 0, 1, nullptr, append);
  }
  static int MeshCount(const KsObject* o) { return o->GetGeometryCount(KS_GEOMETRY_MESH); }
};

TEST_F(Qv4Test, EveryChunkWrittenReadsBackEqual) {
  m_Dir.Write("Tex/brick.tga", TgaImage(4, 4, 0xFFFF0000));
  KsObject* house = NewModel();
  house->SetName("house");
  house->SetRenderOption(4, 0);  // fog off
  house->CreateLODTable(2);
  house->SetLODEntry(0, 0, 0.0f);
  house->SetLODEntry(1, 1, 50.0f);
  house->SetAnnotationCount(2);
  house->AddAnnotation("ShowPart Head Body");
  house->AddAnnotation("Scale 2");
  const float ambient[3] = {0.1f, 0.2f, 0.3f}, diffuse[3] = {0.4f, 0.5f, 0.6f};
  const int material = m_pWorld->CreateMaterial(ambient, diffuse, nullptr, 12.0f, nullptr, 1.0f, 0);
  KSGetMaterial(material)->LoadTexture(0, 0, "brick", 0, 0, 0, 0, 1, 0, 0, nullptr);
  KSGetMaterial(material)->SetName("walls");
  const int components[2] = {2, 3};
  const DWORD flags[2] = {1, 0};
  std::vector<float> vertices(3 * 11);
  for (size_t i = 0; i < vertices.size(); ++i) vertices[i] = static_cast<float>(i) * 0.5f;
  const WORD tri[3] = {0, 1, 2};
  house->AddMeshElement(KS_LAYOUT_NORMAL, material, 1, 3, 2, components, vertices.data(), 1, tri, 1, flags, 1, 1);
  house->Translate(1, 2, 3, 0, 1);
  house->CreateMotion(2, 4, nullptr);
  std::vector<float> q(16, 0.0f), p(12);
  for (int f = 0; f < 4; ++f) q[static_cast<size_t>(f) * 4] = 1.0f;
  for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<float>(i);
  house->AddMotionTrack(0, KS_TRACK_QUATERNION, 0, nullptr, q.data());
  house->AddMotionTrack(1, KS_TRACK_POSITION, 0, nullptr, p.data());
  house->WriteQV4("house.qv4", nullptr, 1);  // a bare name goes into the model path

  KsObject* copy = NewModel();
  ASSERT_EQ(copy->ReadQV4("Model\\house.qv4", 3, 1, nullptr, 0), 1);
  EXPECT_STREQ(copy->GetName(), "house");
  EXPECT_EQ(copy->GetRenderOptions()[KS_RO_FOG], 0u);
  DWORD level = 9;
  float distance = 0;
  copy->GetLODEntry(1, &level, &distance);
  EXPECT_EQ(level, 1u);
  EXPECT_FLOAT_EQ(distance, 50.0f);
  EXPECT_FLOAT_EQ(copy->GetLODTable()->distances[1], 2500.0f);
  char value[64];
  ASSERT_EQ(copy->GetAnnotation("showpart", value, 63), 1);
  EXPECT_STREQ(value, "Head Body ");
  ASSERT_EQ(MeshCount(copy), 1);
  const KsGeometry* e = copy->GetGeometry(0);
  const KsMeshData* mesh = e->Mesh();
  EXPECT_EQ(mesh->Layout, static_cast<DWORD>(KS_LAYOUT_NORMAL));
  EXPECT_EQ(mesh->SetComponents, (std::vector<int>{2, 3}));
  EXPECT_EQ(mesh->SetFlags, (std::vector<DWORD>{1, 0}));
  EXPECT_EQ(e->LODLevel, 3u);  // the level of the read, not of the writer
  EXPECT_EQ(std::vector<float>(mesh->Frame(0), mesh->Frame(0) + 33), vertices);
  EXPECT_EQ(mesh->Triangles, (std::vector<WORD>{0, 1, 2}));
  const KsMaterial* m = KSGetMaterial(e->Material);
  ASSERT_NE(m, nullptr);
  EXPECT_NE(e->Material, material);
  EXPECT_STREQ(m->GetName(), "walls");
  EXPECT_FLOAT_EQ(m->GetDiffuse()[1], 0.5f);
  EXPECT_FLOAT_EQ(m->GetPower(), 12.0f);
  ASSERT_NE(m->GetTexture(0, 0), nullptr);
  EXPECT_STREQ(m->GetTexture(0, 0)->Name, "brick");
  int slots = 0, frames = 0;
  copy->GetMotionInfo(&slots, &frames, nullptr);
  EXPECT_EQ(slots, 2);
  EXPECT_EQ(frames, 4);
  EXPECT_EQ(copy->GetMotionTrack(1)->pValues[4], 4.0f);
  // Posed at frame 0 after reading: position track key 0 is (0, 1, 2).
  EXPECT_FLOAT_EQ(copy->GetLocalMatrix()[10], 1.0f);
}

TEST_F(Qv4Test, ObjectWithoutMotionWritesLodCountZeroAndMatrixOnly) {
  KsObject* bare = NewModel();
  bare->SetName("bare");
  FILE* f = Win32Fopen("bare.qv4", "wb");
  bare->WriteQV4(nullptr, f, 1);
  std::fclose(f);
  const std::string bytes = m_Dir.Read("bare.qv4");
  f = Win32Fopen("bare.qv4", "rb");
  std::vector<DWORD> types;
  KsChunkHeader h;
  while (KSReadChunkHeader(f, &h) && h.Type != 0) {
    types.push_back(h.Type);
    if (h.Type == 21) {
      std::vector<BYTE> p;
      KSReadChunkPayload(f, h, &p);
      EXPECT_EQ(p, std::vector<BYTE>(4, 0));
    } else {
      KSSkipChunkPayload(f, h);
    }
  }
  std::fclose(f);
  EXPECT_EQ(types, (std::vector<DWORD>{1, 21, 22}));
}

TEST_F(Qv4Test, TwoTextureSetsAreStoredAsFiveComponentWordsAndTwoFlags) {
  KsObject* o = NewModel();
  const int components[2] = {2, 3};
  const DWORD flags[2] = {1, 0};
  std::vector<float> vertices(3 * 8, 0.0f);
  const WORD tri[3] = {0, 1, 2};
  o->AddMeshElement(KS_LAYOUT_POSITION, -1, 1, 3, 2, components, vertices.data(), 1, tri, 1, flags, 0, 1);
  o->WriteQV4("sets.qv4", nullptr, 0);
  const std::string bytes = m_Dir.Read("Model/sets.qv4");
  const size_t at = bytes.find(std::string("\x19\0\0\0", 4));
  ASSERT_NE(at, std::string::npos);
  KsChunkCursor in(reinterpret_cast<const BYTE*>(bytes.data()) + at + 12, static_cast<int>(bytes.size() - at - 12));
  for (DWORD expected : {256u, 1u, 3u, 8u, 1u, 2u, 5u, 2u, 3u}) EXPECT_EQ(in.U32(), expected);
  in.U32();
  in.U32();
  in.U32();  // the three words after the set sizes carry nothing
  EXPECT_EQ(in.U32(), 1u);
  EXPECT_EQ(in.U32(), 0u);

  KsObject* copy = NewModel();
  copy->ReadQV4("Model\\sets.qv4", 0, 1, nullptr, 0);
  ASSERT_EQ(MeshCount(copy), 1);
  EXPECT_EQ(copy->GetGeometry(0)->Mesh()->SetComponents, (std::vector<int>{2, 3}));
}

TEST_F(Qv4Test, CameraChunkInAModelIsSkippedAndReadingGoesOn) {
  KsObject* model = NewModel();
  model->SetName("model");
  LeWriter camera = RecordHead("cam");
  camera.U32(1);
  for (int i = 0; i < 11; ++i) camera.F32(1.0f);
  LeWriter file;
  Chunk(file, 12, 0, camera);
  Chunk(file, 22, 0, MatrixPayload(4, 5, 6));
  file.Bytes(End().str());
  EXPECT_EQ(Read(model, file.str()), 1);
  EXPECT_STREQ(model->GetName(), "model");
  EXPECT_EQ(model->GetLocalMatrix()[9], 4.0f);

  auto* cam = NewOf<KsCamera>(&Ks3DScene::CreateCamera);
  EXPECT_EQ(Read(cam, file.str()), 1);
  EXPECT_STREQ(cam->GetName(), "cam");
}

TEST_F(Qv4Test, AppendingTwentyFramesOntoThirtyGivesFifty) {
  KsObject* o = NewModel();
  o->SetName("walker");
  LeWriter first;
  Chunk(first, 3, 0, MotionHead(1, 30));
  Chunk(first, 4, 0, PositionTrack(30, 0));
  first.Bytes(End().str());
  ASSERT_EQ(Read(o, first.str()), 1);

  LeWriter more;
  Chunk(more, 1, 0, RecordHead("other"));
  Chunk(more, 25, 0, TriangleElement());
  Chunk(more, 3, 0, MotionHead(1, 20));
  Chunk(more, 4, 0, PositionTrack(20, 100));
  more.Bytes(End().str());
  ASSERT_EQ(Read(o, more.str(), 1), 1);
  int frames = 0;
  o->GetMotionInfo(nullptr, &frames, nullptr);
  EXPECT_EQ(frames, 50);
  const KsMotionTrack* track = o->GetMotionTrack(0);
  EXPECT_EQ(track->pValues[29 * 3], 29.0f);
  EXPECT_EQ(track->pValues[30 * 3], 100.0f);
  EXPECT_EQ(track->pValues[49 * 3], 119.0f);
  EXPECT_STREQ(o->GetName(), "walker");
  EXPECT_EQ(MeshCount(o), 0);
}

TEST_F(Qv4Test, KeyedTrackIsSkippedAndTheOthersRead) {
  KsObject* o = NewModel();
  LeWriter file;
  Chunk(file, 3, 0, MotionHead(2, 5));
  Chunk(file, 4, 0, PositionTrack(5, 0, 1));
  Chunk(file, 4, 1, PositionTrack(5, 7));
  file.Bytes(End().str());
  Read(o, file.str());
  EXPECT_EQ(o->GetMotionTrack(0), nullptr);
  ASSERT_NE(o->GetMotionTrack(1), nullptr);
  EXPECT_EQ(o->GetMotionTrack(1)->pValues[3], 8.0f);
}

TEST_F(Qv4Test, TwoObjectsInOneStreamStopAtTheirZeroHeaders) {
  LeWriter file;
  Chunk(file, 1, 0, RecordHead("first"));
  file.Bytes(End().str());
  const size_t second = file.size();
  Chunk(file, 1, 0, RecordHead("second"));
  file.Bytes(End().str());
  m_Dir.Write("two.bin", file.str());
  FILE* f = Win32Fopen("two.bin", "rb");
  KsObject* a = NewModel();
  KsObject* b = NewModel();
  EXPECT_EQ(a->ReadQV4(nullptr, 0, 1, f, 0), 1);
  EXPECT_EQ(std::ftell(f), static_cast<long>(second));
  EXPECT_EQ(b->ReadQV4(nullptr, 0, 1, f, 0), 1);
  std::fclose(f);
  EXPECT_STREQ(a->GetName(), "first");
  EXPECT_STREQ(b->GetName(), "second");
}

TEST_F(Qv4Test, ChunksWhoseFieldsRunPastThePayloadAreSkipped) {
  struct Case {
    const char* what;
    LeWriter bad;
    uint32_t type;
  };
  LeWriter longName;
  longName.U32(0).U32(1000).Bytes("x");
  LeWriter bigName = RecordHead(std::string(300, 'n').c_str());
  LeWriter badIndex = TriangleElement(3);  // a corner past the three vertices
  LeWriter shortElement = TriangleElement();
  LeWriter hugeLod;
  hugeLod.U32(0x40000000).U32(0).F32(1);
  LeWriter hugeNotes;
  hugeNotes.U32(3).Fixed("one", 256);
  Case cases[] = {{"name length past payload", longName, 1},     {"name over 255", bigName, 1},
                  {"corner out of range", badIndex, 25},        {"element cut short", shortElement, 25},
                  {"LOD count past payload", hugeLod, 21},      {"annotations past payload", hugeNotes, 23}};
  cases[3].bad = LeWriter().Bytes(shortElement.str().substr(0, shortElement.size() - 2));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KsObject* o = NewModel();
    o->SetName("kept");
    LeWriter file;
    Chunk(file, c.type, 0, c.bad);
    Chunk(file, 22, 0, MatrixPayload(7, 0, 0));
    file.Bytes(End().str());
    EXPECT_EQ(Read(o, file.str()), 1);
    EXPECT_STREQ(o->GetName(), "kept");
    EXPECT_EQ(MeshCount(o), 0);
    EXPECT_EQ(o->GetLODTable(), nullptr);
    EXPECT_EQ(o->GetAnnotationCount(), 0);
    EXPECT_EQ(o->GetLocalMatrix()[9], 7.0f);
  }
}

// An element of `sets` x `vertices` positions (all zero), no triangles, with a material block
// of `frames` texture frames of no stages, then `weights` skin weights per vertex.
LeWriter Qv4MaterialElement(uint32_t frames, uint32_t sets = 1, uint32_t vertices = 0, uint32_t weights = 0) {
  LeWriter p;
  p.U32(KS_LAYOUT_POSITION).U32(sets).U32(vertices).U32(3).U32(0).U32(0).U32(0);
  p.U32(1);  // a material block follows
  for (int i = 0; i < 13; ++i) p.F32(0.5f);
  p.U32(frames).U32(0);     // frames, stages
  p.U32(0).U32(0).U32(0);   // no shader, name "NIL", no effect values
  p.U32(0);                 // no coordinate scroll
  for (uint32_t i = 0; i < sets * vertices * 3; ++i) p.F32(0);
  return p.U32(weights);
}

int Qv4ListLength(const KsPlainList& list) {
  int n = 0;
  for (const KsListNode* node = list.GetHead(); node; node = node->pNext) ++n;
  return n;
}

// Counts bounded only through a product with another count that may be 0: frames x stages
// of a material, vertex sets and skin weights x vertices of an element. Each is refused on
// its own bound; nothing of the refused element stays, and the world goes on reading.
TEST_F(Qv4Test, CountsWhoseProductWithZeroPassesAreRefusedOnTheirOwnBounds) {
  struct Case {
    const char* what;
    LeWriter element;
    int meshes;
    int frames;  // texture frames the read adds to the world
  };
  const Case cases[] = {
      {"1,101,004,800 frames of 0 stages (the int size of the frame table wraps)", Qv4MaterialElement(1101004800u), 0, 0},
      {"frames past four-digit frame names", Qv4MaterialElement(KS_MAX_TEXTURE_FRAMES + 1), 0, 0},
      {"frames at the limit", Qv4MaterialElement(KS_MAX_TEXTURE_FRAMES), 1, KS_MAX_TEXTURE_FRAMES},
      {"2^31 - 1 vertex sets of 0 vertices", Qv4MaterialElement(1, 0x7FFFFFFFu), 0, 0},
      {"two vertex sets of 0 vertices", Qv4MaterialElement(1, 2), 0, 0},
      {"0xFFFFFFFF skin weights of 0 vertices", Qv4MaterialElement(1, 1, 0, 0xFFFFFFFFu), 0, 0},
      {"17 skin weights per vertex", Qv4MaterialElement(1, 1, 1, 17), 0, 0},
      {"one empty set, three frames", Qv4MaterialElement(3), 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int framesBefore = Qv4ListLength(m_pWorld->GetTextureFrameList());
    KsObject* o = NewModel();
    LeWriter file;
    Chunk(file, 25, 0, c.element);
    file.Bytes(End().str());
    EXPECT_EQ(Read(o, file.str()), 1);
    ASSERT_EQ(MeshCount(o), c.meshes);
    EXPECT_EQ(Qv4ListLength(m_pWorld->GetTextureFrameList()) - framesBefore, c.frames);
    if (c.meshes) EXPECT_EQ(KSGetMaterial(o->GetGeometry(0)->Material)->GetFrameCount(), c.frames);
    m_pScene->DeleteObject(KsGetObjectID(o), 0);
    // The refused material is gone with its frames; a good model still reads.
    EXPECT_EQ(Qv4ListLength(m_pWorld->GetTextureFrameList()), framesBefore);
    KsObject* next = NewModel();
    LeWriter good;
    Chunk(good, 25, 0, TriangleElement());
    good.Bytes(End().str());
    EXPECT_EQ(Read(next, good.str()), 1);
    EXPECT_EQ(MeshCount(next), 1);
    m_pScene->DeleteObject(KsGetObjectID(next), 0);
  }
}

// A triangle whose material has one frame of one stage: a render texture of side x side of
// the texture type given.
LeWriter Qv4RenderTextureElement(uint32_t side, uint32_t type) {
  LeWriter p;
  p.U32(KS_LAYOUT_POSITION).U32(1).U32(3).U32(3).U32(1).U32(0).U32(0);
  p.U32(1);  // a material block follows
  for (int i = 0; i < 13; ++i) p.F32(0.5f);
  p.U32(1).U32(1);                                    // frames, stages
  p.U32(7).Bytes(std::string("mirror\0", 7));         // name
  p.U32(0).U32(0).U32(0).I32(1);                      // no colour key, alpha, alpha name; mip levels
  p.U32(1).U32(side).U32(side).U32(0);                // a render texture, its size and format
  p.U32(type).U32(side).U32(side).U32(0);             // texture type, the size again, coordinate set
  for (int i = 0; i < 7; ++i) p.U32(0);               // colour and alpha operations, usage
  p.F32(0).F32(0);
  p.U32(0).U32(0).U32(0);  // no shader, name "NIL", no effect values
  p.I32(0).I32(0);         // the stage's filter and address mode
  p.U32(0);                // no coordinate scroll
  for (float v : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f}) p.F32(v);
  return p.U32(0).U16(0).U16(1).U16(2);
}

// The render texture is made as its material is read, at the size the file declares.
TEST_F(Qv4Test, RenderTexturesPastTheLargestSideAreRefusedBeforeTheyAreMade) {
  struct Case {
    uint32_t side, type;
    int meshes;
  };
  for (const Case& c : {Case{512, KS_TEXTURE_2D, 1}, Case{2048, KS_TEXTURE_CUBE, 1}, Case{2049, KS_TEXTURE_2D, 0},
                        Case{8192, KS_TEXTURE_CUBE, 0}}) {
    SCOPED_TRACE(std::to_string(c.side) + (c.type == KS_TEXTURE_CUBE ? " cube" : ""));
    KsObject* o = NewModel();
    LeWriter file;
    Chunk(file, 25, 0, Qv4RenderTextureElement(c.side, c.type));
    file.Bytes(End().str());
    std::size_t largest = 0;
    {
      const LargestAllocation scope;
      EXPECT_EQ(Read(o, file.str()), 1);
      largest = scope.Bytes();
    }
    EXPECT_EQ(MeshCount(o), c.meshes);
    if (!c.meshes) EXPECT_LT(largest, std::size_t{1} << 20);
    m_pScene->DeleteObject(KsGetObjectID(o), 0);
  }
}

// The frame table itself refuses what no file reader should pass on.
TEST_F(Qv4Test, CreateTextureFramesRefusesCountsPastItsLimits) {
  const struct {
    int frames, stages, made;
  } cases[] = {{0, 0, 1}, {KS_MAX_TEXTURE_FRAMES, 1, KS_MAX_TEXTURE_FRAMES}, {KS_MAX_TEXTURE_FRAMES + 1, 1, 0},
               {0x7FFFFFFF, 0, 0}, {2, KS_MATERIAL_STAGES + 1, 0}, {2, 0x7FFFFFFF, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.frames << " x " << c.stages);
    const int index = m_pWorld->CreateMaterial(nullptr, nullptr, nullptr, 1.0f, nullptr, 1.0f, 0);
    KsMaterial* m = KSGetMaterial(index);
    ASSERT_NE(m, nullptr);
    m->CreateTextureFrames(c.frames, c.stages);
    EXPECT_EQ(m->GetFrameCount(), c.made);
    m_pWorld->ReleaseMaterial(index);
  }
}

TEST_F(Qv4Test, AFileEndingBeforeItsZeroHeaderKeepsWhatWasRead) {
  KsObject* o = NewModel();
  LeWriter file;
  Chunk(file, 1, 0, RecordHead("cut"));
  Chunk(file, 25, 0, TriangleElement());
  file.U32(22).U32(0).U32(48).F32(1);  // a matrix chunk cut after one float
  EXPECT_EQ(Read(o, file.str()), 1);
  EXPECT_STREQ(o->GetName(), "cut");
  EXPECT_EQ(MeshCount(o), 1);
  EXPECT_EQ(o->GetLocalMatrix()[0], 1.0f);
  EXPECT_EQ(o->ReadQV4("missing.qv4", 0, 1, nullptr, 0), 0);
}

TEST_F(Qv4Test, NameLengthZeroGivesNoNameAndOneGivesEmpty) {
  for (auto [length, expected] : {std::pair<uint32_t, const char*>{0, "no_name"}, {1, ""}}) {
    KsObject* o = NewModel();
    LeWriter head;
    head.U32(0).U32(length).Bytes(std::string(length, '\0')).U32(0);
    for (int i = 0; i < 13; ++i) head.U32(i < 11 ? 1 : 0);
    LeWriter file;
    Chunk(file, 1, 0, head);
    file.Bytes(End().str());
    Read(o, file.str());
    EXPECT_STREQ(o->GetName(), expected);
  }
}

TEST_F(Qv4Test, ModelSearchOrderAndDispatch) {
  LeWriter file;
  Chunk(file, 1, 0, RecordHead("from qv4"));
  file.Bytes(End().str());
  const std::string qv3 = "Model v 1\nName fromqv3\n";
  // Both in the common path: the qv4 file wins.
  m_Dir.Write("Common/box.qv4", file.str());
  m_Dir.Write("Common/box.qv3", qv3);
  KsObject* a = NewModel();
  EXPECT_EQ(a->LoadModel("box", 0, 1), 1);
  EXPECT_STREQ(a->GetName(), "from qv4");
  // The common path's qv3 file beats the model path's qv4 file.
  m_Dir.Write("Common/crate.qv3", qv3);
  m_Dir.Write("Model/crate.qv4", file.str());
  KsObject* b = NewModel();
  EXPECT_EQ(b->LoadModel("crate", 0, 1), 1);
  EXPECT_STREQ(b->GetName(), "fromqv3");
  // An image name is found but has no reader; a missing name loads nothing.
  m_Dir.Write("Model/wall.bmp", "BM");
  KsObject* c = NewModel();
  EXPECT_EQ(c->LoadModel("wall.bmp", 0, 1), 0);
  EXPECT_EQ(c->LoadModel("nothing", 0, 1), 0);
}

TEST_F(Qv4Test, LodModelFillsTheEntryAndLoadsHidden) {
  LeWriter file;
  Chunk(file, 25, 0, TriangleElement());
  file.Bytes(End().str());
  m_Dir.Write("Model/far.qv4", file.str());
  KsObject* o = NewModel();
  EXPECT_EQ(o->LoadLODModel(0, "far", 2, 30.0f), 0);  // no table yet
  o->CreateLODTable(2);
  EXPECT_EQ(o->LoadLODModel(2, "far", 2, 30.0f), 0);
  EXPECT_EQ(o->LoadLODModel(1, "far", 2, 30.0f), 1);
  DWORD level = 0;
  float distance = 0;
  o->GetLODEntry(1, &level, &distance);
  EXPECT_EQ(level, 2u);
  EXPECT_FLOAT_EQ(distance, 30.0f);
  ASSERT_EQ(MeshCount(o), 1);
  EXPECT_EQ(o->GetGeometry(0)->LODLevel, 2u);
  EXPECT_EQ(o->GetGeometry(0)->Shown, 0);
}

}  // namespace
}  // namespace wq7::test
