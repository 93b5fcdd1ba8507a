// Vertex-buffer groups against the recording back end: objects build and refresh their
// groups; mesh, edge, billboard, line, curve and surface entries hold the right vertices and
// indices; a rebuild cascades; failures leave nothing behind; a device reset drops the groups.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/ks_id.h"
#include "engine/core/ks_material.h"
#include "engine/core/ks_scene.h"
#include "engine/objects/ks_character.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_object.h"
#include "engine/render/ks_buffer_group.h"
#include "engine/render/ks_present.h"
#include "tests/engine/render/render_fixture.h"

namespace wq7::test {
namespace {

// Copies the first `count` elements of T out of a device buffer through a read-only lock. A null
// buffer or a failed lock gives an empty vector. The count is in elements, not bytes, and isn't
// checked against the buffer's size, so callers work it out from the entry: 3 vertices of 24 bytes
// are 18 floats.
template <class T, class Buffer>
std::vector<T> BufferContents(Buffer* buffer, size_t count) {
  void* bytes = nullptr;
  if (!buffer || FAILED(buffer->Lock(0, 0, &bytes, D3DLOCK_READONLY))) return {};
  std::vector<T> out(count);
  std::memcpy(out.data(), bytes, count * sizeof(T));
  buffer->Unlock();
  return out;
}

// Each test starts with a recorded world, one scene and one empty object. Tests add elements to
// the object, call BuildDeviceBuffers, then read the entries back through Entry and
// BufferContents.
class BufferGroupTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    Record();
    m_World = MakeWorld(320, 240, 32);
    ASSERT_NE(m_World, 0u);
    m_pWorld = KSGetWorld(m_World);
    m_nDevice = m_pWorld->GetGraphicsSystemID();
    // Taken once the world exists, so the device's own objects are part of the baseline. Tests
    // that drop a group expect the count to come back to exactly this number.
    m_nLiveBefore = D3D9LiveObjectCount();
    scene = KSGetScene(m_pWorld->CreateScene(1));
    object = static_cast<KsObject*>(KsGetObject(scene->CreateObject(0)));
  }

  // Null covers three cases alike: the object has no group, the index is past EntryCount, or the
  // element's slot holds no entry. Tests ask again after a build instead of keeping the pointer,
  // because a rebuild makes new buffers.
  KSBufferEntry* Entry(int i, KsObject* of = nullptr) const {
    KSVertexBufferGroup* group = KSGetVertexBufferGroup((of ? of : object)->GetDeviceBufferID());
    return group && i < group->EntryCount ? group->ppEntries[i] : nullptr;
  }
  // A layout-768 (position, colour) mesh with one two-float texture set.
  KsGeometry* ColourMesh(const std::vector<float>& vertices, const std::vector<WORD>& triangles, DWORD flipV = 1) {
    const int sets[1] = {2};
    const DWORD flags[1] = {flipV};
    // A source vertex is eight floats: three of position, three of colour, two of texture
    // coordinates. The counts come from integer division, so 24 floats give 3 vertices and 3
    // indices give 1 triangle.
    return object->AddMeshElement(KS_LAYOUT_COLOR, -1, 1, static_cast<int>(vertices.size() / 8), 1, sets,
                                  vertices.data(), static_cast<int>(triangles.size() / 3), triangles.data(), 1, flags,
                                  0, 1);
  }
  // Red, green and blue corners with v at 0.25, 0.5 and 1, so the channel order and the flip can
  // both be read off the first vertex.
  KsGeometry* Triangle() { return ColourMesh({0, 0, 0, 1, 0, 0, 0, 0.25f, 1, 0, 0, 0, 1, 0, 1, 0.5f, 0, 1, 0, 0, 0, 1, 0, 1}, {0, 1, 2}); }

  KsID m_World = 0;
  KsWorld* m_pWorld = nullptr;
  int m_nDevice = -1;
  LONG m_nLiveBefore = 0;
  Ks3DScene* scene = nullptr;
  KsObject* object = nullptr;
};

TEST_F(BufferGroupTest, AMeshEntryPacksColoursFlipsVAndReversesTheWinding) {
  Triangle();
  object->SetOpacity(0.5f);
  EXPECT_EQ(object->BuildDeviceBuffers(-1), 1);
  const KSBufferEntry* entry = Entry(0);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->FVF, static_cast<DWORD>(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1));
  // 12 bytes of position, 4 of packed colour and 8 of texture coordinates. The three colour floats
  // of the source shrink to one DWORD, so the source takes 32 bytes a vertex and the entry 24.
  EXPECT_EQ(entry->Stride, 24);
  EXPECT_EQ(entry->Lighting, 0);
  EXPECT_EQ((std::vector<int>{entry->PrimitiveType, entry->VertexCount, entry->PrimitiveCount}),
            (std::vector<int>{D3DPT_TRIANGLELIST, 3, 1}));
  EXPECT_EQ(BufferContents<WORD>(entry->pIndexBuffer, 3), (std::vector<WORD>{2, 1, 0}));
  // Six floats a vertex for three vertices. Float 3 is really the packed colour, so its bits are
  // copied out rather than converted; floats 4 and 5 are u and v, with v = 1 - 0.25 = 0.75.
  const auto v = BufferContents<float>(entry->pVertexBuffer, 18);
  DWORD color;
  std::memcpy(&color, &v[3], 4);
  EXPECT_EQ(color, 0x7FFF0000u);  // 0.5 x 255 truncates to 127
  EXPECT_EQ((std::vector<float>{v[4], v[5]}), (std::vector<float>{0, 0.75f}));

  // The refresh flips again from the source; colours take the new opacity.
  object->GetGeometry(0)->Mesh()->DrawnVertices[7] = 0.5f;
  // The line above writes straight into the source array, at the first vertex's v. The mark is
  // what tells the next build to copy it into the existing entry.
  object->MarkGeometryDirty(0x1800, 0, 0);
  object->SetOpacity(1.0f);
  object->MarkGeometryDirty(0x1000, 0, 0);
  EXPECT_EQ(object->BuildDeviceBuffers(-1), 1);
  const auto after = BufferContents<float>(Entry(0)->pVertexBuffer, 18);
  std::memcpy(&color, &after[3], 4);
  EXPECT_EQ(color, 0xFFFF0000u);
  EXPECT_EQ(after[5], 0.5f);

  // An opacity past 1 (a fade overshooting its end) saturates; it never wraps to near clear.
  for (float opacity : {0.25f, 1.5f}) {
    // No build follows the opacity change here, so SetOpacity itself has to bring the new alpha
    // into the buffer. 0.25 x 255 = 63.75 truncates to 63, while 1.5 x 255 = 382.5 doesn't fit a
    // byte and must end as 255.
    object->SetOpacity(opacity);
    const auto faded = BufferContents<float>(Entry(0)->pVertexBuffer, 18);
    std::memcpy(&color, &faded[3], 4);
    EXPECT_EQ(color >> 24, opacity < 1 ? 63u : 255u) << opacity;
  }
}

TEST_F(BufferGroupTest, TangentsAverageTheirTrianglesAndNeverDivideByZero) {
  // Layout 512 with one set; the second triangle has one texture coordinate for all corners.
  const std::vector<float> vertices = {0, 0, 0, 0, 0, 1, 0, 0,  1, 0, 0, 0, 0, 1, 1, 0,  0, 1, 0, 0, 0, 1, 0, 1,
                                       5, 5, 0, 0, 0, 1, 2, 2,  6, 5, 0, 0, 0, 1, 2, 2,  5, 6, 0, 0, 0, 1, 2, 2};
  const int sets[1] = {2};
  const DWORD noFlip[1] = {0};
  const WORD triangles[] = {0, 1, 2, 3, 4, 5};
  KsGeometry* e = object->AddMeshElement(KS_LAYOUT_NORMAL, -1, 1, 6, 1, sets, vertices.data(), 2, triangles, 1, noFlip,
                                         0, 1);
  // Set before the first build, because tangents change the vertex format: they add two
  // three-float vectors, six floats, to each vertex of the entry.
  e->Mesh()->TangentMode = 2;
  object->BuildDeviceBuffers(-1);
  const KSBufferEntry* entry = Entry(0);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->Stride, (6 + 2 + 6) * 4);
  // A vertex is 14 floats: position 0 to 2, normal 3 to 5, texture coordinates 6 and 7, then the
  // tangent from 8 to 10 and three more. The second triangle's first vertex is number 3, so its
  // tangent starts at 3 x 14 + 8 = 50.
  const auto v = BufferContents<float>(entry->pVertexBuffer, 6 * 14);
  for (float f : v) EXPECT_FALSE(std::isnan(f));
  // The first triangle's u runs along x: a unit tangent with a zero z.
  EXPECT_NEAR(v[8] * v[8] + v[9] * v[9] + v[10] * v[10], 1.0f, 1e-5f);
  EXPECT_EQ(v[10], 0.0f);
  // With equal texture coordinates at all corners the triangle has no u direction to solve for.
  // The result is a zero vector, since normalising a zero length would give the NaNs ruled out
  // above.
  EXPECT_EQ((std::vector<float>{v[3 * 14 + 8], v[3 * 14 + 9], v[3 * 14 + 10]}), (std::vector<float>{0, 0, 0}));
}

TEST_F(BufferGroupTest, TexCoordFormatsCarrySizeCodes) {
  struct Case {
    std::vector<int> sets;
    int tangents, blend;
    DWORD expected;
  };
  // Two-float sets need no size code because that is Direct3D's default, encoded as zero. An
  // element without sets still declares one. Tangents and blend weights follow the real sets: one
  // set, two tangents of three floats and one four-float weight set make TEX4, with size codes at
  // indices 1, 2 and 3.
  const Case cases[] = {
      {{2}, 0, 0, D3DFVF_TEX1},
      {{}, 0, 0, D3DFVF_TEX1},
      {{1, 3}, 0, 0, D3DFVF_TEX2 | D3DFVF_TEXCOORDSIZE1(0) | D3DFVF_TEXCOORDSIZE3(1)},
      {{2}, 2, 1, D3DFVF_TEX4 | D3DFVF_TEXCOORDSIZE3(1) | D3DFVF_TEXCOORDSIZE3(2) | D3DFVF_TEXCOORDSIZE4(3)},
      {{4}, 0, 0, D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE4(0)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KSMakeTexCoordFVF(D3DFVF_XYZ, static_cast<int>(c.sets.size()), c.sets.data(), c.tangents, c.blend),
              D3DFVF_XYZ | c.expected)
        << c.sets.size() << " " << c.tangents;
}

TEST_F(BufferGroupTest, BillboardCornersEndAt099) {
  // Half of 6 x 8 gives corners at plus and minus 3 and 4. The first element leaves them around
  // the origin with z 0, so its position isn't in the buffer. The second, with the flag, has the
  // position added: 1 - 3 = -2, 2 - 4 = -2, and z 3.
  const float size[2] = {6, 8}, at[3] = {1, 2, 3};
  object->AddBillboardElement(0, at, size, -1, nullptr, 1);
  object->AddBillboardElement(0x01000000, at, size, -1, nullptr, 1);
  object->BuildDeviceBuffers(-1);
  const auto plain = BufferContents<float>(Entry(0)->pVertexBuffer, 32);
  EXPECT_EQ(std::vector<float>(plain.begin(), plain.begin() + 8), (std::vector<float>{-3, -4, 0, 0, 0, 1, 0, 0.99f}));
  EXPECT_EQ(std::vector<float>(plain.begin() + 16, plain.begin() + 24), (std::vector<float>{3, 4, 0, 0, 0, 1, 0.99f, 0}));
  // Two triangles share the diagonal from corner 0 to corner 2, so four vertices serve six
  // indices.
  EXPECT_EQ(BufferContents<WORD>(Entry(0)->pIndexBuffer, 6), (std::vector<WORD>{0, 2, 1, 0, 3, 2}));
  const auto centred = BufferContents<float>(Entry(1)->pVertexBuffer, 3);
  EXPECT_EQ(centred, (std::vector<float>{-2, -2, 3}));

  // A size change rewrites the corners in place.
  object->GetGeometry(0)->Billboard()->Size[0] = 2;
  object->MarkGeometryDirty(0x4000, 0, 1);
  // Counted after the mark and before the build, so an unchanged number shows that the new size
  // went into the existing buffer. Half of the new width 2 puts the first corner at x = -1.
  const int creates = CountCalls("CreateVertexBuffer");
  object->BuildDeviceBuffers(-1);
  EXPECT_EQ(CountCalls("CreateVertexBuffer"), creates);
  EXPECT_EQ(BufferContents<float>(Entry(0)->pVertexBuffer, 1)[0], -1.0f);
}

TEST_F(BufferGroupTest, LineEntriesByType) {
  struct Case {
    int mode, primitiveType, vertices, primitives;
    std::vector<WORD> indices;
  };
  // Six points make three separate lines in mode 1 and five joined ones in mode 2. Mode 3 closes
  // the loop by storing the first point again as a seventh vertex, which gives six lines.
  const Case cases[] = {{1, D3DPT_LINELIST, 6, 3, {0, 1, 2, 3, 4, 5}},
                        {2, D3DPT_LINESTRIP, 6, 5, {0, 1, 2, 3, 4, 5}},
                        {3, D3DPT_LINESTRIP, 7, 6, {0, 1, 2, 3, 4, 5, 6}}};
  std::vector<float> points;
  // Only x differs between points. Every z is 2, so the last float read back is 2 for the plain
  // cases and for the loop's repeated first point.
  for (int i = 0; i < 6; ++i) points.insert(points.end(), {static_cast<float>(i), 1, 2});
  for (const Case& c : cases) {
    // Clearing first keeps the element of each case at index 0, and the entry of the previous case
    // can't be mistaken for the new one.
    object->RemoveAllGeometry();
    object->AddLinesElement(c.mode, -1, points.data(), 6, 1);
    object->BuildDeviceBuffers(-1);
    const KSBufferEntry* e = Entry(0);
    ASSERT_NE(e, nullptr) << c.mode;
    EXPECT_EQ((std::vector<int>{e->PrimitiveType, e->VertexCount, e->PrimitiveCount}),
              (std::vector<int>{c.primitiveType, c.vertices, c.primitives}))
        << c.mode;
    EXPECT_EQ(BufferContents<WORD>(e->pIndexBuffer, c.indices.size()), c.indices);
    EXPECT_EQ(BufferContents<float>(e->pVertexBuffer, static_cast<size_t>(c.vertices) * 3).back(), 2.0f);
  }
  // A loop's closing vertex follows the first point when positions change.
  object->SetCurrentGeometry(0);
  // The object still holds the loop from the last case, so the order of the cases matters. Moving
  // point 0 has to change vertex 0 and also its copy, vertex 6, whose x and z are floats 18 and
  // 20.
  const float moved[3] = {9, 9, 9};
  object->SetCurrentVertexData(0, 0, 2, moved);
  object->BuildDeviceBuffers(-1);
  const auto v = BufferContents<float>(Entry(0)->pVertexBuffer, 21);
  EXPECT_EQ((std::vector<float>{v[0], v[18], v[20]}), (std::vector<float>{9, 9, 9}));
}

TEST_F(BufferGroupTest, EdgeModeListsSharedEdgesOnce) {
  ColourMesh({0, 0, 0, 1, 1, 1, 0, 0, 1, 0, 0, 1, 1, 1, 0, 0, 1, 1, 0, 1, 1, 1, 0, 0, 0, 1, 0, 1, 1, 1, 0, 0},
             {0, 1, 2, 0, 2, 3});
  // Set before the first build, so the entry is made as a line list from the start. The triangles'
  // six sides include 2-0 and 0-2, which count as the same edge whatever their direction; that
  // leaves five lines, listed in source order.
  object->SetDeviceEntryMode(2);
  object->BuildDeviceBuffers(-1);
  const KSBufferEntry* e = Entry(0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->PrimitiveType, D3DPT_LINELIST);
  EXPECT_EQ(e->PrimitiveCount, 5);
  EXPECT_EQ(BufferContents<WORD>(e->pIndexBuffer, 10), (std::vector<WORD>{0, 1, 1, 2, 2, 0, 2, 3, 3, 0}));
}

// A deformed skin marks positions and normals: one refresh writes both (the buffer is locked
// once); either alone writes only its own floats.
TEST_F(BufferGroupTest, MovedPositionsAndNormalsReachTheEntryTogetherOrAlone) {
  const int sets[1] = {2};
  const DWORD flags[1] = {0};
  const std::vector<float> vertices = {0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, -1, 1, 0, 0, 1, 0, 0, 0, -1, 0, 1};
  const WORD triangle[3] = {0, 1, 2};
  KsGeometry* e = object->AddMeshElement(KS_LAYOUT_NORMAL, -1, 1, 3, 1, sets, vertices.data(), 1, triangle, 1, flags,
                                         0, 1);
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(object->BuildDeviceBuffers(-1), 1);
  ASSERT_NE(Entry(0), nullptr);
  // The entry's stride is in bytes and is turned into floats here. The source keeps its own
  // stride, used by `move`, so neither side assumes the other's layout. Eight floats is the least
  // that entryFloats can slice from a vertex.
  const int stride = Entry(0)->Stride / 4;
  ASSERT_GE(stride, 8);
  float* source = e->Mesh()->DrawnVertices;
  const int sourceStride = e->Mesh()->Stride;
  // Each vertex's source position and normal move by `by`; the entry's floats are compared.
  auto move = [&](float by) {
    for (int v = 0; v < 3; ++v)
      for (int f = 0; f < 6; ++f) source[v * sourceStride + f] += by;
  };
  // Reads all three vertices and returns the first eight floats of one: position, normal and
  // texture coordinates. Looking at vertex 2, the last one, shows that an update ran through to
  // the end of the buffer.
  auto entryFloats = [&](int v) {
    const auto all = BufferContents<float>(Entry(0)->pVertexBuffer, static_cast<size_t>(3 * stride));
    return std::vector<float>(all.begin() + v * stride, all.begin() + v * stride + 8);
  };
  // The requests are bits that combine: 0x200 writes positions, 0x400 writes normals, and 0x600 is
  // both in one refresh.
  const struct {
    DWORD request;
    bool positions, normals;
  } cases[] = {{0x600, true, true}, {0x200, true, false}, {0x400, false, true}};
  for (const auto& c : cases) {
    const std::vector<float> before = entryFloats(2);
    // Both halves of the source move in every case, whatever the request. A refresh that wrote too
    // much would therefore show: with 0x200, floats 0 to 2 must follow the source and floats 3 to
    // 5 must keep their old values.
    move(0.5f);
    object->MarkGeometryDirty(c.request, 0, 0);
    ASSERT_EQ(object->BuildDeviceBuffers(-1), 1);
    const std::vector<float> after = entryFloats(2);
    for (int f = 0; f < 6; ++f) {
      const bool written = f < 3 ? c.positions : c.normals;
      EXPECT_EQ(after[static_cast<size_t>(f)], written ? source[2 * sourceStride + f] : before[static_cast<size_t>(f)])
          << c.request << " float " << f;
    }
    EXPECT_EQ(after[6], before[6]) << c.request;  // the texture set stays
    EXPECT_EQ(after[7], before[7]) << c.request;
    // A build clears the element's pending bits once it has served them; left set, they would be
    // served again by the next build.
    EXPECT_EQ(e->ChangeMask, 0u);
    // Bring the entry up to the source again for the next case.
    object->MarkGeometryDirty(0x600, 0, 0);
    object->BuildDeviceBuffers(-1);
  }
}

TEST_F(BufferGroupTest, ARebuildCascadesToLaterElementsAndNewElementsGrowTheGroup) {
  Triangle();
  Triangle();
  Triangle();
  object->BuildDeviceBuffers(-1);
  EXPECT_EQ(object->BuildDeviceBuffers(-1), 1);  // nothing pending: nothing uploaded
  // Read after two builds, so the 3 checked below proves that the second build created nothing.
  // The return value of 1 thus means the group is up to date, not that work was done.
  const int creates = CountCalls("CreateVertexBuffer");
  EXPECT_EQ(creates, 3);
  // A rebuild request on element 1 also remakes element 2 but leaves element 0 alone, hence two
  // new vertex buffers. All three masks must be clear afterwards, including that of the element
  // rebuilt only because it came later.
  object->MarkGeometryDirty(0x100, 1, 0);
  object->BuildDeviceBuffers(-1);
  EXPECT_EQ(CountCalls("CreateVertexBuffer"), creates + 2);  // elements 1 and 2
  for (int i = 0; i < 3; ++i) EXPECT_EQ(object->GetGeometry(i)->ChangeMask, 0u);

  // The new mesh goes after the current element, so choosing the last one puts it at index 3. The
  // group then grows from three entries to four.
  object->SetCurrentGeometry(2);
  Triangle();
  object->BuildDeviceBuffers(-1);
  EXPECT_EQ(KSGetVertexBufferGroup(object->GetDeviceBufferID())->EntryCount, 4);
  EXPECT_NE(Entry(3), nullptr);
  // Writing the field directly notifies nobody, so the element is marked for the build to visit
  // it. Hiding keeps the entry and its buffers and only changes its Show flag.
  object->GetGeometry(3)->Shown = 0;
  object->MarkGeometryDirty(0x200, 3, 0);
  object->BuildDeviceBuffers(-1);
  EXPECT_EQ(Entry(3)->Show, 0);
}

TEST_F(BufferGroupTest, SkinsOfDeviceSkinningCharactersCarryTheirBlendWeights) {
  // Stride of a weighted triangle's entry: plain, then as the skin of a character with one
  // bone skinning on the CPU (0) and on the device (1).
  auto strideOf = [&](int shaderSkinning) {
    KsObject* skin = static_cast<KsObject*>(KsGetObject(scene->CreateObject(0)));
    // Triangle() adds to the member `object`, so the skin takes its place for one call and the
    // second swap puts the fixture's object back.
    std::swap(object, skin);
    KsMeshData* mesh = Triangle()->Mesh();
    std::swap(object, skin);
    // The plain case gets weights too. Weights alone must not widen the vertex; only a character
    // that skins on the device does that.
    mesh->WeightCount = 1;
    mesh->Weights.assign(static_cast<size_t>(mesh->VertexCount), KsVertexWeight{0, 1.0f});
    KsCharacter character(scene);
    if (shaderSkinning >= 0) {
      EXPECT_EQ(character.AddBoneSegment(0, scene->CreateObject(0), 1), 0);
      character.SetUpdateMode(shaderSkinning, 0);
      skin->AttachSkin(&character);
    }
    skin->BuildDeviceBuffers(-1);
    const int stride = Entry(0, skin) ? Entry(0, skin)->Stride : -1;
    // The character is a local of this lambda, so the skin lets go of it before it is destroyed.
    // The stride has been read by now, because deleting the skin below ends the life of its entry.
    skin->AttachSkin(nullptr);
    scene->DeleteObject(KsGetObjectID(skin), 1);
    return stride;
  };
  const int plain = strideOf(-1);
  ASSERT_GT(plain, 0);
  EXPECT_EQ(strideOf(0), plain);
  EXPECT_EQ(strideOf(1), plain + 16);  // four blend weights
}

TEST_F(BufferGroupTest, ObjectsNeverBuiltAnswerZeroToANegativeCount) {
  Triangle();
  // Adding the mesh left the buffers pending, which would make the next build create the group.
  // With the flag cleared and no group yet, a negative count has nothing to do: it returns 0 and
  // the ID stays -1.
  object->SetBuffersPending(0);
  EXPECT_EQ(object->BuildDeviceBuffers(-1), 0);
  EXPECT_EQ(object->GetDeviceBufferID(), -1);
  EXPECT_EQ(object->BuildDeviceBuffers(0), 1);  // a count creates the group
  EXPECT_GE(object->GetDeviceBufferID(), 0);
  EXPECT_NE(Entry(0), nullptr);
}

TEST_F(BufferGroupTest, AFailedIndexBufferLeavesNoVertexBufferAndTheNextUpdateRetries) {
  Triangle();
  // The vertex buffer is already made when the index buffer fails, so the build has to release it
  // again. The live count returning to the baseline shows that it did.
  D3D9FailNextIndexBuffer(KSGetDeviceRecord(m_nDevice)->pDevice);
  object->BuildDeviceBuffers(-1);
  EXPECT_EQ(Entry(0), nullptr);
  EXPECT_EQ(D3D9LiveObjectCount(), m_nLiveBefore);
  // The failure applies to one creation only. Marking the buffers pending again lets the next
  // build start afresh, and this time the entry appears.
  object->SetBuffersPending(1);
  object->BuildDeviceBuffers(-1);
  EXPECT_NE(Entry(0), nullptr);
}

TEST_F(BufferGroupTest, ElementsBeyond16BitIndicesGetNoEntry) {
  // A WORD index reaches 65535, so it can address 65536 vertices and this mesh has one more. The
  // vertex count decides, not the indices used: the one triangle needs just vertices 0 to 2 and is
  // still refused, before any vertex buffer is created.
  std::vector<float> vertices(65537 * 3, 0.0f);
  const WORD triangle[3] = {0, 1, 2};
  object->AddMeshElement(KS_LAYOUT_POSITION, -1, 1, 65537, 0, nullptr, vertices.data(), 1, triangle, 0, nullptr, 0, 1);
  object->BuildDeviceBuffers(-1);
  EXPECT_EQ(Entry(0), nullptr);
  EXPECT_EQ(CountCalls("CreateVertexBuffer"), 0);
}

TEST_F(BufferGroupTest, ReleasingAndResettingDropTheGroupAndItsBuffers) {
  Triangle();
  // Null position and size are accepted, and the element still gets an entry of its own at index
  // 1.
  object->AddBillboardElement(0, nullptr, nullptr, -1, nullptr, 1);
  object->BuildDeviceBuffers(-1);
  EXPECT_GT(D3D9LiveObjectCount(), m_nLiveBefore);
  // A reset must find no group buffers alive, so the group goes and the object's ID falls back to
  // -1. The pending flag is raised in the same step, which is why a plain build with -1 is enough
  // to bring the entries back.
  KSResetDeviceByIndex(m_nDevice, 1);
  EXPECT_EQ(object->GetDeviceBufferID(), -1);
  EXPECT_EQ(object->GetBuffersPending(), 1);
  EXPECT_EQ(D3D9LiveObjectCount(), m_nLiveBefore);
  object->BuildDeviceBuffers(-1);
  ASSERT_NE(Entry(1), nullptr);
  // Removing the last element drops the group itself, not only its entries, so the ID is -1 again
  // without a reset.
  object->RemoveAllGeometry();
  EXPECT_EQ(object->GetDeviceBufferID(), -1);
  EXPECT_EQ(D3D9LiveObjectCount(), m_nLiveBefore);
}

TEST_F(BufferGroupTest, CurvesAreWeightedLineStrips) {
  // A quadratic with weights 1: the plain B-spline, from the first control point to the last.
  const float points[] = {0, 0, 0, 1, 2, 0, 2, 0, 0};
  // Three points of degree 2 need 3 + 2 + 1 = 6 knots. Repeating each end value three times clamps
  // the curve to its first and last control points.
  const float knots[] = {0, 0, 0, 1, 1, 1};
  object->AddNurbsCurveElement(2, points, 3, knots, nullptr, -1, 1, 10);
  const float weights[] = {1, 3, 1};
  object->AddNurbsCurveElement(2, points, 3, knots, weights, -1, 1, 10);
  object->BuildDeviceBuffers(-1);
  const KSBufferEntry* plain = Entry(0);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ((std::vector<int>{plain->PrimitiveType, plain->VertexCount, plain->PrimitiveCount}),
            (std::vector<int>{D3DPT_LINESTRIP, 11, 10}));
  // Ten segments need eleven vertices of three floats. The last vertex starts at float 30, and
  // vertex 5, halfway along, has its y at float 16.
  const auto v = BufferContents<float>(plain->pVertexBuffer, 33);
  const std::pair<size_t, float> ends[] = {{0, 0}, {1, 0}, {30, 2}, {31, 0}};
  for (const auto& [i, expected] : ends) EXPECT_NEAR(v[i], expected, 1e-5f) << i;
  EXPECT_NEAR(v[16], 1.0f, 1e-5f);  // the middle: 0.5 x 2
  EXPECT_EQ(BufferContents<WORD>(plain->pIndexBuffer, 11).back(), 10);
  // Weight 3 in the middle: (0.5 x 3 x 2) / (0.25 + 1.5 + 0.25) = 1.5.
  EXPECT_NEAR(BufferContents<float>(Entry(1)->pVertexBuffer, 18)[16], 1.5f, 1e-5f);
}

TEST_F(BufferGroupTest, SurfacesTessellateIntoGridsOfTrianglesOrOneWireStrip) {
  // A bilinear patch over 2 x 2 control points, 4 x 3 segments.
  const float grid[] = {0, 0, 0, 4, 0, 0, 0, 3, 0, 4, 3, 0};
  // Two points of degree 1 need 2 + 1 + 1 = 4 knots. The same array serves both directions.
  const float k[] = {0, 0, 1, 1};
  struct Case {
    int twoSided, mode, primitiveType, primitives;
  };
  for (const Case& c : {Case{0, 1, D3DPT_TRIANGLELIST, 24}, Case{1, 1, D3DPT_TRIANGLELIST, 48},
                        Case{0, 2, D3DPT_LINESTRIP, 43}}) {
    object->RemoveAllGeometry();
    // The mode changes only the indices. All cases share 5 x 4 = 20 vertices; 4 x 3 cells of two
    // triangles make 24, and the two-sided patch doubles that to 48. The wire strip has 16 lines
    // along the rows, 15 across them and 12 diagonals, 43 in all.
    object->SetDeviceEntryMode(c.mode);
    object->AddNurbsSurfaceElement(1, 1, grid, 2, 2, k, k, nullptr, -1, c.twoSided, 1, 4, 3);
    object->BuildDeviceBuffers(-1);
    const KSBufferEntry* e = Entry(0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ((std::vector<int>{e->PrimitiveType, e->VertexCount, e->PrimitiveCount}),
              (std::vector<int>{c.primitiveType, 20, c.primitives}))
        << c.twoSided << c.mode;
    // 20 vertices of eight floats: position, normal, texture coordinates. v runs from 1 at the
    // first vertex down to 0 at the last, and one column is 4 / 4 = 1 wide in x.
    const auto v = BufferContents<float>(e->pVertexBuffer, 160);
    EXPECT_EQ((std::vector<float>{v[6], v[7]}), (std::vector<float>{0, 1}));  // first vertex (0, 1)
    EXPECT_NEAR(v[158], 1.0f, 1e-5f);
    EXPECT_NEAR(v[159], 0.0f, 1e-5f);
    EXPECT_EQ((std::vector<float>{v[8 + 0], v[5]}), (std::vector<float>{1, 1}));  // x steps by 1; normal +z
    if (c.mode == 2) {
      // A strip of 43 lines has 44 indices. It runs along the first row from 0 to 4, steps across
      // to 9 and turns back over the diagonal to 3, then zigzags on. The last row ends it at
      // vertex 19.
      const auto idx = BufferContents<WORD>(e->pIndexBuffer, 44);
      EXPECT_EQ(std::vector<WORD>(idx.begin(), idx.begin() + 7), (std::vector<WORD>{0, 1, 2, 3, 4, 9, 3}));
      EXPECT_EQ(idx.back(), 19);
    } else {
      // Rows are five vertices long, so vertex 5 lies next to 0 in the following row. The first
      // cell, 0, 1, 5 and 6, is split along the diagonal 0-6.
      EXPECT_EQ(BufferContents<WORD>(e->pIndexBuffer, 6), (std::vector<WORD>{0, 6, 1, 0, 5, 6}));
    }
  }
}

TEST_F(BufferGroupTest, UnusableCurveDescriptionsBuildNothing) {
  const float points[] = {0, 0, 0, 1, 2, 0, 2, 0, 0};
  // The knot arrays have the right lengths, 3 + 9 + 1 = 13 and 3 + 1 + 1 = 5, so the second and
  // third curves can't be refused for a wrong knot count. The elements are still added; they just
  // get no entry and no buffer.
  const float many[13] = {}, linear[5] = {0, 0, 0.5f, 1, 1};
  object->AddNurbsCurveElement(2, points, 3, nullptr, nullptr, -1, 1, 10);  // no knots
  object->AddNurbsCurveElement(9, points, 3, many, nullptr, -1, 1, 10);     // degree beyond the basis and the points
  object->AddNurbsCurveElement(1, points, 3, linear, nullptr, -1, 1, 0);    // no segments
  object->BuildDeviceBuffers(-1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Entry(i), nullptr) << i;
  EXPECT_EQ(CountCalls("CreateVertexBuffer"), 0);
}

}  // namespace
}  // namespace wq7::test
