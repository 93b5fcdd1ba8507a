// Geometry elements of an object: the builders (grouping by material, two-sided doubling,
// normals, dropped faces), the element list and cursor, bounds, vertex animation, copying,
// vertex writes, counts and distinct materials, box corners, the ray test, change tracking;
// on a running world the materials' share (two-sided, alpha textures, users).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/core/error_log.h"
#include "engine/core/ks_id.h"
#include "engine/core/ks_material.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/render/ks_device.h"
#include "tests/engine/objects/scene_fixture.h"
#include "tests/engine/render/texture_fixture.h"
#include "tests/support/temp_dir.h"

namespace wq7::test {
namespace {

// A unit square in z = 0, layout 512 (position, normal), one frame.
std::vector<float> GeomSquare() {
  // The normals are all zero, so a test that wants real ones must have the builder compute them.
  return {0, 0, 0, 0, 0, 0,  1, 0, 0, 0, 0, 0,  1, 1, 0, 0, 0, 0,  0, 1, 0, 0, 0, 0};
}

// A face is five shorts: material, two-sided flag and three vertex indices.
std::vector<short> GeomFaces(std::initializer_list<std::array<short, 5>> faces) {
  std::vector<short> out;
  for (const auto& f : faces) out.insert(out.end(), f.begin(), f.end());
  return out;
}

std::vector<WORD> GeomTriangles(const KsGeometry* e) { return e->Mesh()->Triangles; }

// Gives each test a new scene with one object. Material numbers in these tests are mostly bare
// numbers; the tests that need real materials have their own fixture further down.
class GeometryTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    scene = MakeScene(1);
    object = Get(scene->CreateObject(0));
  }

  // A one-frame layout-256 mesh of the given points (x, y, z each) with no triangles.
  KsGeometry* PointMesh(const std::vector<float>& points, int frames = 1) {
    // The count is vertices per frame: 18 floats in 3 frames give 18 / 3 / 3 = 2. The frames must
    // follow each other in the input and hold equally many points.
    return object->AddMeshElement(KS_LAYOUT_POSITION, -1, frames, static_cast<int>(points.size() / 3 / frames), 0,
                                  nullptr, points.data(), 0, nullptr, 1, nullptr, 0, 1);
  }
  // The vertices are taken by non-const reference because the builder writes computed normals back
  // into the input. Six floats per vertex are assumed, so the layout is fixed here.
  void BuildByMaterial(std::vector<float>& vertices, const std::vector<short>& faces, int normals = 0) {
    object->BuildMeshesByMaterial(KS_LAYOUT_NORMAL, 0, nullptr, vertices.data(), static_cast<int>(vertices.size() / 6),
                                  1, 6, faces.data(), static_cast<int>(faces.size() / 5), normals, nullptr, 0, 0,
                                  nullptr, 0);
  }

  Ks3DScene* scene = nullptr;
  KsObject* object = nullptr;
};

// Builders.

TEST_F(GeometryTest, FacesAreGroupedByMaterialInFirstUseOrderWithCornersDuplicated) {
  auto vertices = GeomSquare();
  // Material 3 comes first and again last, with material 1 between, so the test sees both the
  // order of the elements and faces joining an element that already exists.
  BuildByMaterial(vertices, GeomFaces({{3, 0, 0, 1, 2}, {1, 0, 0, 2, 3}, {3, 0, 2, 3, 0}}));
  ASSERT_EQ(object->GetGeometryCount(-1), 2);
  const KsGeometry* first = object->GetGeometry(0);
  const KsGeometry* second = object->GetGeometry(1);
  // First use decides the order, not the number: 3 comes before 1.
  EXPECT_EQ(first->Material, 3);
  EXPECT_EQ(second->Material, 1);
  EXPECT_EQ(first->Mesh()->VertexCount, 4);
  // Vertices are numbered as the faces first name them. Faces 0,1,2 and 2,3,0 name all four in
  // input order, so here the indices equal the input's.
  EXPECT_EQ(GeomTriangles(first), (std::vector<WORD>{0, 1, 2, 2, 3, 0}));
  // Material 1's element has its own copies of input vertices 0, 2 and 3.
  ASSERT_EQ(second->Mesh()->VertexCount, 3);
  EXPECT_EQ(GeomTriangles(second), (std::vector<WORD>{0, 1, 2}));
  // With six floats a vertex, floats 6 and 7 are the x and y of the element's second vertex, input
  // vertex 2 at (1, 1); floats 12 and 13 belong to the third, input vertex 3 at (0, 1).
  const float* v = second->Mesh()->DrawnVertices;
  EXPECT_EQ((std::vector<float>{v[6], v[7], v[12], v[13]}), (std::vector<float>{1, 1, 0, 1}));
  EXPECT_EQ(second->Mesh()->DrawnVertices, second->Mesh()->Frame(0));
  EXPECT_EQ(second->ChangeMask, KS_CHANGE_REBUILD);
  // Frame bounds and the element's box: material 1 spans the whole square.
  EXPECT_EQ(std::vector<float>(second->Box, second->Box + 6), (std::vector<float>{0, 1, 0, 1, 0, 0}));
  // The radius is half the largest extent of the box, here 1 / 2, and not the distance to a
  // corner.
  EXPECT_FLOAT_EQ(second->Radius, 0.5f);
  EXPECT_EQ(object->GetBuffersPending(), 1);
}

TEST_F(GeometryTest, ATwoSidedFaceAddsTheReversedTriangle) {
  auto vertices = GeomSquare();
  BuildByMaterial(vertices, GeomFaces({{0, 1, 0, 1, 2}, {0, 0, 0, 2, 3}}));
  // The reversed copy comes right after its face, before the next face; the one-sided face adds a
  // single triangle, so two faces make three.
  EXPECT_EQ(GeomTriangles(object->GetGeometry(0)), (std::vector<WORD>{0, 1, 2, 2, 1, 0, 0, 2, 3}));
  EXPECT_EQ(object->GetGeometry(0)->Mesh()->TriangleCount, 3);

  KsObject* single = Get(scene->CreateObject(0));
  auto again = GeomSquare();
  const auto faces = GeomFaces({{0, 1, 0, 1, 2}});
  // This builder makes one element and keeps the input vertices as they are, unlike the grouping
  // one, which copies just those its faces use.
  const KsGeometry* e = single->BuildMeshElement(KS_LAYOUT_NORMAL, 0, nullptr, again.data(), 4, 1, 6, faces.data(),
                                                 1, 0, nullptr, 0, 0, nullptr, 0, 1);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(GeomTriangles(e), (std::vector<WORD>{0, 1, 2, 2, 1, 0}));
  EXPECT_EQ(e->Mesh()->VertexCount, 4);  // every input vertex, unused or not
}

TEST_F(GeometryTest, NormalsArePlainAveragesAndAnUnusedVertexGetsUp) {
  // Two faces folded along the edge 0-2: one in z = 0, one rising in z.
  std::vector<float> vertices = {0, 0, 0, 9, 9, 9, 1, 0, 0, 9, 9, 9, 1, 1, 0, 9, 9, 9,
                                 0, 1, 1, 9, 9, 9, 5, 5, 5, 9, 9, 9};
  // The last argument asks for normals. The input's 9s show that old values are replaced and not
  // added to.
  BuildByMaterial(vertices, GeomFaces({{0, 0, 0, 1, 2}, {0, 0, 0, 2, 3}}), 1);
  // Face 2 has edges (1, 1, 0) and (0, 1, 1) from vertex 0. Their cross product is (1, -1, 1), of
  // length sqrt 3, so each component of the unit normal is s in size.
  const float s = 1.0f / std::sqrt(3.0f);
  const float* input = vertices.data();
  EXPECT_EQ((std::vector<float>{input[9], input[10], input[11]}), (std::vector<float>{0, 0, 1}));  // face 1 only
  // Vertex 0: the mean of (0, 0, 1) and (1, -1, 1)/sqrt 3, not normalised again.
  EXPECT_NEAR(input[3], s / 2, 1e-5f);
  EXPECT_NEAR(input[4], -s / 2, 1e-5f);
  // The two z parts are 1 and s, so the mean is about 0.79. The whole vector has a length of about
  // 0.89, which a normalised result would not.
  EXPECT_NEAR(input[5], (1 + s) / 2, 1e-5f);
  // Vertex 4 starts at float 24 and its normal at 27. No face uses it, so there is nothing to
  // average and it gets (0, 0, 1).
  EXPECT_EQ((std::vector<float>{input[27], input[28], input[29]}), (std::vector<float>{0, 0, 1}));  // unused
  EXPECT_EQ(object->GetGeometry(0)->Mesh()->VertexCount, 4);  // the unused vertex is not mapped
}

TEST_F(GeometryTest, FacesNamingMissingVerticesOrA65thMaterialAreDroppedWithOneLogLine) {
  TempDir dir;
  // The log goes to the current directory, so the test moves into a temporary one. This object is
  // declared after the directory and is therefore destroyed before it.
  ScopedCurrentDir cwd(dir.path());
  g_MemoryCheck = 1;  // the error log writes only then
  std::vector<float> vertices(10 * 6, 0.0f);
  // Index 99 is past the ten vertices and -1 is below them; both are counted in the one message.
  // The third face has three equal points but valid indices, and is kept.
  BuildByMaterial(vertices, GeomFaces({{0, 0, 0, 1, 99}, {0, 0, -1, 1, 2}, {0, 0, 0, 1, 2}}));
  ASSERT_EQ(object->GetGeometryCount(-1), 1);
  EXPECT_EQ(GeomTriangles(object->GetGeometry(0)), (std::vector<WORD>{0, 1, 2}));
  const std::string log = dir.Read("Error.log");
  EXPECT_NE(log.find("2 face(s) name a vertex beyond the 10 given"), std::string::npos) << log;

  KsObject* many = Get(scene->CreateObject(0));
  std::vector<short> faces;
  // Each face has its own material, 0 to 65. The first 64 get elements, and the faces of 64 and 65
  // are the two dropped.
  for (short m = 0; m < 66; ++m) faces.insert(faces.end(), {m, 0, 0, 1, 2});
  many->BuildMeshesByMaterial(KS_LAYOUT_NORMAL, 0, nullptr, vertices.data(), 10, 1, 6, faces.data(), 66, 0, nullptr, 0,
                              0, nullptr, 0);
  EXPECT_EQ(many->GetGeometryCount(KS_GEOMETRY_MESH), 64);
  EXPECT_NE(dir.Read("Error.log").find("2 face(s) dropped"), std::string::npos);
  // The flag is global and would otherwise stay on for the tests that follow.
  g_MemoryCheck = 0;
}

TEST_F(GeometryTest, WeightsFollowTheMappedVerticesAndFillTheDeformedCopy) {
  auto vertices = GeomSquare();
  std::vector<KsVertexWeight> weights;
  // Each vertex gets its own number as bone and that number + 0.5 as weight, so a weight tells
  // which vertex it came from.
  for (DWORD v = 0; v < 4; ++v) weights.push_back({v, 0.5f + static_cast<float>(v)});
  // The face leaves out vertex 0, so the weights kept must move down by one: the first is now that
  // of vertex 1 and the third, 3.5, that of vertex 3.
  const auto faces = GeomFaces({{0, 0, 1, 2, 3}});
  object->BuildMeshesByMaterial(KS_LAYOUT_NORMAL, 0, nullptr, vertices.data(), 4, 1, 6, faces.data(), 1, 0,
                                weights.data(), 1, 0xAB, nullptr, 0);
  const KsMeshData* mesh = object->GetGeometry(0)->Mesh();
  ASSERT_EQ(mesh->Weights.size(), 3u);
  EXPECT_EQ(mesh->Weights[0].Bone, 1u);
  EXPECT_EQ(mesh->Weights[2].Weight, 3.5f);
  EXPECT_EQ(mesh->ElementWord, 0xABu);
  // The deformed copy starts out equal to frame 0 over the frame's full length.
  EXPECT_EQ(mesh->Deformed, std::vector<float>(mesh->Frame(0), mesh->Frame(0) + mesh->FrameFloats()));
}

// Mesh elements made from ready data.

TEST_F(GeometryTest, FloatsPerVertexFollowTheLayoutAndSets) {
  struct Case {
    DWORD layout;
    std::vector<int> sets;
    int stride;
    int viewingCheck;
  };
  // The stride is the layout's own floats plus the size of each texture coordinate set: 6 + 2 = 8
  // for the first case, 3 + 2 + 3 = 8 for the second. The unknown layout 99 adds no floats of its
  // own, which leaves the 4 of its set.
  const Case cases[] = {{KS_LAYOUT_NORMAL, {2}, 8, 1}, {KS_LAYOUT_POSITION, {2, 3}, 8, 1}, {KS_LAYOUT_COLOR, {}, 6, 1},
                        {KS_LAYOUT_SCREEN, {}, 7, 0},  {KS_LAYOUT_FOUR, {1}, 5, 1},      {KS_LAYOUT_FIVE, {}, 5, 0},
                        {99, {4}, 4, 1}};
  for (const Case& c : cases) {
    // The viewing check is read from the object, so each layout gets a new one and cannot inherit
    // the answer of the case before.
    KsObject* o = Get(scene->CreateObject(0));
    const KsGeometry* e = o->AddMeshElement(c.layout, -1, 1, 0, static_cast<int>(c.sets.size()), c.sets.data(),
                                            nullptr, 0, nullptr, 0, nullptr, 0, 1);
    EXPECT_EQ(e->Mesh()->Stride, c.stride) << c.layout;
    EXPECT_EQ(o->GetViewingCheck(), c.viewingCheck) << c.layout;
    EXPECT_EQ(e->Mesh()->SetFlags, std::vector<DWORD>(c.sets.size(), 1u));
  }
}

TEST_F(GeometryTest, EachVertexSetKeepsItsBoundsAndTheElementTakesSetZero) {
  const KsGeometry* e = PointMesh({0, 0, 0, 2, 2, 2, /**/ 10, 0, 0, 14, 0, 0, /**/ -1, -1, -1, 1, 1, 1}, 3);
  const KsMeshData* mesh = e->Mesh();
  // A frame's bounds are stored behind its vertices. Two vertices of three floats take floats 0 to
  // 5; then come min and max for x, y and z, and from float 12 the centre. Code that steps through
  // frames has to allow for these extra floats.
  EXPECT_EQ(std::vector<float>(mesh->Frame(1) + 6, mesh->Frame(1) + 15),
            (std::vector<float>{10, 14, 0, 0, 0, 0, 12, 0, 0}));
  EXPECT_EQ(std::vector<float>(mesh->Frame(2) + 6, mesh->Frame(2) + 12), (std::vector<float>{-1, 1, -1, 1, -1, 1}));
  // The other two sets reach from -1 to 14, so this box can come from set 0 alone.
  EXPECT_EQ(std::vector<float>(e->Box, e->Box + 6), (std::vector<float>{0, 2, 0, 2, 0, 2}));
  EXPECT_EQ((std::vector<float>{e->Centre[0], e->Radius}), (std::vector<float>{1, 1}));

  const KsGeometry* empty = PointMesh({});
  // The box of an empty element is inverted, minimum above maximum, so that the first real point
  // would replace both. The radius is given as 0 and not as half of that negative extent.
  EXPECT_EQ(empty->Box[0], 1e10f);
  EXPECT_EQ(empty->Box[1], -1e10f);
  EXPECT_EQ(empty->Radius, 0.0f);
}

TEST_F(GeometryTest, BoundsOfEachKind) {
  // A mesh beyond 10^6 keeps the 10^6 start value; other kinds start at 10^10.
  KsGeometry* far = PointMesh({2e6f, 0, 0, 3e6f, 1, 1});
  far->ComputeBounds(0);
  // The smallest x is 2e6, which is not below the start value of 1e6, so the start value stays.
  // The largest x, 3e6, replaces its own start value as usual.
  EXPECT_EQ(far->Box[0], 1e6f);
  EXPECT_EQ(far->Box[1], 3e6f);
  EXPECT_EQ(far->Mesh()->FrameBounds(0)[0], 1e6f);

  const float position[3] = {1, 2, 3}, size[2] = {6, 8};
  const KsGeometry* board = object->GetGeometry(object->AddBillboardElement(0, position, size, -1, nullptr, 0));
  // Half of the 6 by 8 board's diagonal is sqrt(3 * 3 + 4 * 4) = 5. The box reaches that far from
  // the position on all axes: x from 1 - 5 = -4 to 1 + 5 = 6.
  EXPECT_EQ(board->Radius, 5.0f);
  EXPECT_EQ(std::vector<float>(board->Box, board->Box + 6), (std::vector<float>{-4, 6, -3, 7, -2, 8}));
  EXPECT_EQ(std::vector<float>(board->Centre, board->Centre + 3), (std::vector<float>{1, 2, 3}));

  const float points[] = {2e6f, 0, 0, 3e6f, 4, 0};
  const KsGeometry* lines = object->AddLinesElement(1, -1, points, 2, 0);
  // The same x values as the mesh above, but here the true minimum is found because the start
  // value is larger.
  EXPECT_EQ(lines->Box[0], 2e6f);
  EXPECT_EQ(lines->Radius, 0.5e6f);
  EXPECT_EQ(lines->Centre[1], 2.0f);

  // The object: union of boxes, mean of centres, half the largest extent.
  object->RemoveAllGeometry();
  PointMesh({0, 0, 0, 2, 2, 2});
  PointMesh({4, 0, 0, 6, 1, 1});
  object->UpdateBounds();
  float minX, maxX, centre[3], radius;
  // Outputs that are not wanted may be null.
  object->GetBoundingBox(&minX, &maxX, nullptr, nullptr, nullptr, nullptr);
  object->GetBoundingSphere(centre, &radius);
  // The boxes span x from 0 to 2 and from 4 to 6. The y centres are 1 and 0.5, whose mean is 0.75,
  // whereas the middle of the joint box would be 1. The radius is 6 / 2 = 3.
  EXPECT_EQ((std::vector<float>{minX, maxX, centre[0], centre[1], radius}), (std::vector<float>{0, 6, 3, 0.75f, 3}));

  // Without elements: the zero box of a new object, not the inverted one of an empty element.
  object->RemoveAllGeometry();
  object->UpdateBounds();
  std::vector<float> box(6);
  object->GetBoundingBox(&box[0], &box[1], &box[2], &box[3], &box[4], &box[5]);
  object->GetBoundingSphere(centre, &radius);
  EXPECT_EQ(box, std::vector<float>(6, 0.0f));
  EXPECT_EQ((std::vector<float>{centre[0], centre[1], centre[2], radius}), std::vector<float>(4, 0.0f));
  EXPECT_TRUE(object->HasBox());
  PointMesh({});
  object->UpdateBounds();
  // One empty element gives the object that element's inverted box, which counts as none; the zero
  // box above did count as a box.
  EXPECT_FALSE(object->HasBox());
}

TEST_F(GeometryTest, NurbsElementsKeepWeightedControlPoints) {
  const float points[] = {0, 0, 0, 1, 2, 0, 2, 0, 4};
  const float knots[] = {0, 0, 0, 1, 1, 1};
  const float weights[] = {1, 2, 1};
  const KsGeometry* curve = object->AddNurbsCurveElement(2, points, 3, knots, weights, -1, 1, 10);
  const KsNurbsCurveData* data = curve->Curve();
  // Three control points of degree 2 need 3 + 2 + 1 = 6 knots.
  EXPECT_EQ(data->Knots.size(), 6u);
  // Points are stored multiplied by their weight: the second, (1, 2, 0) with weight 2, becomes (2,
  // 4, 0).
  EXPECT_EQ((std::vector<float>(data->WeightedPoints.begin() + 3, data->WeightedPoints.begin() + 6)),
            (std::vector<float>{2, 4, 0}));
  // The box comes from the points as given. With the weighted ones the largest y would be 4 and
  // not 2.
  EXPECT_EQ(std::vector<float>(curve->Box, curve->Box + 6), (std::vector<float>{0, 2, 0, 2, 0, 4}));

  const float grid[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 3};
  const float k2[] = {0, 0, 1, 1};
  const KsGeometry* surface = object->AddNurbsSurfaceElement(1, 1, grid, 2, 2, k2, k2, nullptr, -1, 7, 1, 4, 5);
  // Without weights the points are stored unchanged.
  EXPECT_EQ(surface->Surface()->WeightedPoints, std::vector<float>(grid, grid + 12));
  EXPECT_EQ(surface->Box[5], 3.0f);
  EXPECT_EQ(surface->Surface()->FourthValue, 7);
}

// The list and the current element.

TEST_F(GeometryTest, InsertionFollowsTheCursor) {
  KsGeometry* a = PointMesh({});
  KsGeometry* b = PointMesh({});
  KsGeometry* c = PointMesh({});
  // Each added element becomes the current one, so without this step the new element would go
  // behind c.
  EXPECT_EQ(object->SetCurrentGeometry(0), a);
  auto* d = new KsGeometry;
  EXPECT_EQ(object->AddGeometry(d), 1);
  // Reading past the end gives null, whereas setting the current element past the end, as below,
  // settles on the tail.
  EXPECT_EQ((std::vector<KsGeometry*>{object->GetGeometry(0), object->GetGeometry(1), object->GetGeometry(2),
                                      object->GetGeometry(3), object->GetGeometry(4)}),
            (std::vector<KsGeometry*>{a, d, b, c, nullptr}));
  EXPECT_EQ(object->SetCurrentGeometry(42), c);  // past the end: the tail
  EXPECT_EQ(object->GetGeometryIndex(c), 3);
  EXPECT_EQ(object->GetGeometryIndex(nullptr), -1);
  EXPECT_EQ(object->GetGeometryCount(KS_GEOMETRY_BILLBOARD), 0);
}

TEST_F(GeometryTest, CurrentMeshDataAnswersByCode) {
  KsGeometry* mesh = PointMesh({1, 2, 3, 4, 5, 6});
  KsMeshData* data = mesh->Mesh();
  // Codes 1 and 7 both give the address of the vertex count, and 8 is past the known codes. The
  // answers point into the element itself, so writing through them changes the mesh.
  const std::pair<int, void*> cases[] = {{0, data->DrawnVertices}, {1, &data->VertexCount}, {7, &data->VertexCount},
                                         {2, data->Triangles.data()}, {3, &data->TriangleCount},
                                         {4, data->Frames.data()}, {5, &data->Stride}, {6, &data->FrameCount},
                                         {8, nullptr}};
  for (const auto& [code, expected] : cases) EXPECT_EQ(object->GetCurrentMeshData(code), expected) << code;
  EXPECT_EQ(object->GetCurrentVertexStride(), 3);
  // The lines element is now the current one and has no mesh data: null for the pointer and 0 for
  // the stride.
  object->AddLinesElement(1, -1, nullptr, 0, 0);
  EXPECT_EQ(object->GetCurrentMeshData(0), nullptr);
  EXPECT_EQ(object->GetCurrentVertexStride(), 0);
}

TEST_F(GeometryTest, VertexWritesAreClampedIntoTheElementAndMarkIt) {
  PointMesh({0, 0, 0, 1, 1, 1});
  // Building the mesh has already set change bits and the pending flag. Both are cleared so that
  // the checks below see just what the write sets.
  object->GetCurrentGeometry()->ChangeMask = 0;
  object->SetBuffersPending(0);
  const float values[3] = {7, 8, 9};
  EXPECT_EQ(object->SetCurrentVertexData(-5, -5, 100, values), 1);  // vertex 0, floats 0..2
  EXPECT_EQ(object->SetCurrentVertexData(99, 2, 1, values), 0);
  const float* v = object->GetCurrentGeometry()->Mesh()->DrawnVertices;
  EXPECT_EQ(std::vector<float>(v, v + 6), (std::vector<float>{7, 8, 9, 1, 1, 1}));
  // Vertex 99 is taken as the last one, 1, and float 1 of it is 1 * 3 + 1 = 4 in the array.
  EXPECT_EQ(object->SetCurrentVertexData(99, 1, 1, values), 1);  // the last vertex
  EXPECT_EQ(v[4], 7.0f);
  EXPECT_EQ(object->GetCurrentGeometry()->ChangeMask, KS_CHANGE_POSITIONS | KS_CHANGE_NORMALS | KS_CHANGE_TEXCOORDS |
                                                           KS_CHANGE_COLORS | 1u);
  EXPECT_EQ(object->GetCurrentGeometry()->Box[1], 7.0f);  // bounds recomputed
  EXPECT_EQ(object->GetBuffersPending(), 1);

  const float points[] = {0, 0, 0, 1, 1, 1};
  object->AddLinesElement(1, -1, points, 2, 0);
  EXPECT_EQ(object->SetCurrentVertexData(1, 0, 0, values), 1);
  // For lines the vertex number picks the point: point 1 starts at float 3. Its x is written
  // although the count passed is 0.
  EXPECT_EQ(object->GetCurrentGeometry()->Lines()->Points[3], 7.0f);
}

// Vertex animation.

TEST_F(GeometryTest, VertexAnimationClampsOrWraps) {
  struct Case {
    int start, step, mode, frame, result;
  };
  // Modes 0 and 1 stop at the ends and return 0 if the step had to be cut short; mode 2 wraps and
  // returns 1. From frame 0, a step of 5 stops at 2, while a step of 7 over three frames wraps to
  // 7 - 6 = 1. A step of 0 goes back to frame 0 from wherever the animation stands.
  const Case cases[] = {{2, 1, 0, 2, 0}, {2, 1, 2, 0, 1}, {0, -1, 2, 2, 1}, {1, 0, 0, 0, 1},
                        {0, 5, 1, 2, 0}, {1, 1, 0, 2, 1}, {0, 7, 2, 1, 1}};
  for (const Case& c : cases) {
    object->RemoveAllGeometry();
    KsGeometry* e = PointMesh({0, 0, 0, /**/ 1, 1, 1, /**/ 2, 2, 2}, 3);
    EXPECT_EQ(object->HasVertexAnimation(), 1);
    // Goes back to frame 0 first, then takes single steps to the case's starting frame.
    object->PlayVertexAnimation(0, 0);
    for (int i = 0; i < c.start; ++i) object->PlayVertexAnimation(1, 0);
    EXPECT_EQ(object->PlayVertexAnimation(c.step, c.mode), c.result) << c.start << " " << c.step << " " << c.mode;
    EXPECT_EQ(object->GetVertexAnimationFrame(), c.frame);
    EXPECT_EQ(e->Mesh()->DrawnVertices, e->Mesh()->Frame(c.frame));
    // All coordinates in frame f are f, so the box shows that the bounds follow the drawn frame.
    EXPECT_EQ(e->Box[0], static_cast<float>(c.frame));
  }
  object->RemoveAllGeometry();
  EXPECT_EQ(object->PlayVertexAnimation(1, 0), 0);
  PointMesh({0, 0, 0});
  // A single frame does not count as an animation.
  EXPECT_EQ(object->HasVertexAnimation(), 0);
}

TEST_F(GeometryTest, AShorterMeshSkipsFramesItLacksUnlessWrapping) {
  KsGeometry* longer = PointMesh({0, 0, 0, 1, 1, 1, 2, 2, 2}, 3);
  KsGeometry* shorter = PointMesh({5, 5, 5, 6, 6, 6}, 2);
  // Frame 2 exists in the first mesh alone. The second has frames 0 and 1 and goes on drawing the
  // one it had, not its last.
  object->PlayVertexAnimation(2, 0);
  EXPECT_EQ(longer->Mesh()->DrawnVertices, longer->Mesh()->Frame(2));
  EXPECT_EQ(shorter->Mesh()->DrawnVertices, shorter->Mesh()->Frame(0));
  // A step of 0 goes back to the start, so the next step again aims at frame 2.
  object->PlayVertexAnimation(0, 2);
  object->PlayVertexAnimation(2, 2);
  EXPECT_EQ(shorter->Mesh()->DrawnVertices, shorter->Mesh()->Frame(0));  // 2 wraps to 0 in two frames
}

// Copying and releasing.

TEST_F(GeometryTest, CopiesShareMeshesButNeverBillboards) {
  KsGeometry* mesh = PointMesh({0, 0, 0, 1, 1, 1});
  object->AddBillboardElement(0x01000000, nullptr, nullptr, -1, nullptr, 1);
  // These two values belong to the element and not to the shared record, so the copy must receive
  // them separately.
  mesh->Shown = 0;
  mesh->LODLevel = 2;
  KsObject* shared = Get(object->Clone(0));
  ASSERT_NE(shared, nullptr);
  ASSERT_EQ(shared->GetGeometryCount(-1), 2);
  EXPECT_EQ(shared->GetGeometry(0)->pData, mesh->pData);
  // The record counts the elements that use it, here the source's and the copy's.
  EXPECT_EQ(mesh->pData->Users, 2);
  EXPECT_EQ((std::vector<int>{shared->GetGeometry(0)->Shown, static_cast<int>(shared->GetGeometry(0)->LODLevel)}),
            (std::vector<int>{0, 2}));
  const KsGeometry* board = shared->GetGeometry(1);
  // A billboard gets its own record even in a sharing copy, so each record has one user.
  EXPECT_NE(board->pData, object->GetGeometry(1)->pData);
  EXPECT_EQ(board->Billboard()->Users, 1);
  EXPECT_EQ(board->Billboard()->Type, 0x01000000u);
  float radius = 0;
  shared->GetBoundingSphere(nullptr, &radius);
  EXPECT_GT(radius, 0.0f);

  KsObject* deep = Get(object->Clone(1));
  EXPECT_NE(deep->GetGeometry(0)->pData, mesh->pData);
  EXPECT_EQ(deep->GetGeometry(0)->Mesh()->Frames, mesh->Mesh()->Frames);
  // The drawn pointer must lead into the copy's own frames. A plain member-wise copy would leave
  // it on the source's, which may be freed first.
  EXPECT_EQ(deep->GetGeometry(0)->Mesh()->DrawnVertices, deep->GetGeometry(0)->Mesh()->Frame(0));

  // The shared record outlives the source's elements.
  object->RemoveAllGeometry();
  EXPECT_EQ(object->GetGeometryCount(-1), 0);
  EXPECT_EQ(object->GetBuffersPending(), 1);
  // Two users less the removed element leave one; the deep copy was never counted here.
  EXPECT_EQ(shared->GetGeometry(0)->pData->Users, 1);
  EXPECT_EQ(shared->GetGeometry(0)->Mesh()->Frame(0)[3], 1.0f);
}

// Counts and distinct materials.

TEST_F(GeometryTest, PrimitiveCountsByKind) {
  struct Case {
    int mode, primitives;
  };
  const float points[30] = {};
  // Ten points make 5 lines when taken in pairs (mode 1), 9 when chained (mode 2) and 10 when the
  // chain is closed (mode 3). Mode 0 counts one primitive for each point.
  for (const Case& c : {Case{1, 5}, Case{2, 9}, Case{3, 10}, Case{0, 10}}) {
    object->RemoveAllGeometry();
    object->AddLinesElement(c.mode, -1, points, 10, 0);
    int primitives = -1, vertices = -1;
    EXPECT_EQ(object->GetPrimitiveCounts(&primitives, &vertices), 1);
    EXPECT_EQ(primitives, c.primitives) << c.mode;
    EXPECT_EQ(vertices, 10);
  }
  const WORD triangles[] = {0, 1, 2, 2, 1, 0};
  const float square[12] = {};
  object->AddMeshElement(KS_LAYOUT_POSITION, -1, 1, 4, 0, nullptr, square, 2, triangles, 0, nullptr, 0, 1);
  object->AddBillboardElement(0, nullptr, nullptr, -1, nullptr, 0);
  int primitives = 0, vertices = 0;
  // The lines element of the loop's last case is still there, with 10 primitives and 10 vertices.
  // The mesh adds 2 and 4, giving 12 and 14; the billboard adds to neither, yet counts in the
  // returned number of elements.
  EXPECT_EQ(object->GetPrimitiveCounts(&primitives, &vertices), 3);
  EXPECT_EQ((std::vector<int>{primitives, vertices}), (std::vector<int>{12, 14}));
}

TEST_F(GeometryTest, DistinctMaterialsInElementOrderUpTo1024) {
  // -1 means no material and is skipped, and repeats are listed once, which leaves 5, 2 and 7.
  for (int m : {5, -1, 2, 5, 7, 2}) object->AddLinesElement(1, m, nullptr, 0, 0);
  // GetMaterials is given no length and can write up to 1024 numbers, so the buffer must have room
  // for them all.
  std::vector<int> found(1024);
  EXPECT_EQ(object->GetMaterials(found.data()), 3);
  EXPECT_EQ((std::vector<int>(found.begin(), found.begin() + 3)), (std::vector<int>{5, 2, 7}));

  KsObject* many = Get(scene->CreateObject(0));
  for (int m = 0; m < 1500; ++m) many->AddLinesElement(1, m, nullptr, 0, 0);
  EXPECT_EQ(many->GetMaterialCount(), 1024);
  EXPECT_EQ(many->GetMaterials(found.data()), 1024);
  // The list keeps the first 1024 of the 1500 materials; the rest are left out.
  EXPECT_EQ(found[1023], 1023);
}

// Box corners and the ray test.

TEST_F(GeometryTest, BoxCornersEdgesAndNormalsInTheirOrder) {
  object->SetBounds(-1, 2, -3, 4, -5, 6, nullptr, 1);
  // Three floats for each of 8 corners, for both ends of 12 edges and for 6 normals.
  float corners[24], edges[72], normals[18];
  object->GetBoxCorners(corners, 0, edges, normals);
  // Corners 0 to 3 go round the face at the largest y; 4 to 7 repeat the same x and z at the
  // smallest y.
  EXPECT_EQ(std::vector<float>(corners, corners + 24),
            (std::vector<float>{2, 4, -5, -1, 4, -5, -1, 4, 6, 2, 4, 6, 2, -3, -5, -1, -3, -5, -1, -3, 6, 2, -3, 6}));
  // Edge 4 is (1, 5), edge 11 is (7, 4).
  EXPECT_EQ(std::vector<float>(edges + 24, edges + 30), (std::vector<float>{-1, 4, -5, -1, -3, -5}));
  EXPECT_EQ(std::vector<float>(edges + 66, edges + 72), (std::vector<float>{2, -3, 6, 2, -3, -5}));
  EXPECT_EQ(std::vector<float>(normals, normals + 6), (std::vector<float>{0, 1, 0, -1, 0, 0}));

  object->Translate(10, 0, 0, 0, 1);
  // The second argument applies the object's own movement: 2 + 10 = 12. Edges and normals may be
  // null.
  object->GetBoxCorners(corners, 1, nullptr, nullptr);
  EXPECT_EQ(corners[0], 12.0f);
}

TEST_F(GeometryTest, TheRayKeepsTheHitNearestTheLocalOrigin) {
  // Two squares facing +z, at z = 1 and z = 5 (upper one first), under a ray from above.
  std::vector<float> vertices = {0, 0, 5, 2, 0, 5, 2, 2, 5, 0, 2, 5, 0, 0, 1, 2, 0, 1, 2, 2, 1, 0, 2, 1};
  const WORD triangles[] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
  object->AddMeshElement(KS_LAYOUT_POSITION, -1, 1, 8, 0, nullptr, vertices.data(), 4, triangles, 1, nullptr, 0, 1);
  // The squares now lie at z = 11 and z = 15 in the world.
  object->Translate(0, 0, 10, 0, 1);
  const float origin[3] = {1, 1, 100}, down[3] = {0, 0, -1}, up[3] = {0, 0, 1}, aside[3] = {50, 50, 100};
  float hit[3] = {};
  ASSERT_EQ(object->HitTestRay(origin, down, hit, 0), 1);
  // Coming from above, the ray meets z = 15 first. The hit kept is the one at 11, whose local z of
  // 1 is nearer the object's origin than 5, so the order along the ray does not decide. The point
  // is returned in world coordinates.
  EXPECT_EQ((std::vector<float>{hit[0], hit[1], hit[2]}), (std::vector<float>{1, 1, 11}));
  EXPECT_EQ(object->HitTestRay(origin, down, nullptr, 0), 1);
  EXPECT_EQ(object->HitTestRay(aside, down, hit, 0), 0);
  EXPECT_EQ(object->HitTestRay(nullptr, down, hit, 0), 0);
  const float below[3] = {1, 1, -100};
  EXPECT_EQ(object->HitTestRay(below, up, hit, 0), 0);  // back faces
  // The test leaves a plane of four floats in the mesh for each of its four triangles.
  EXPECT_EQ(object->GetGeometry(0)->Mesh()->FacePlanes.size(), 16u);
}

// Change tracking.

TEST_F(GeometryTest, RequestsTranslateIntoElementMasks) {
  struct Case {
    DWORD request;
    int element;
    int recompute;
    std::vector<DWORD> masks;
    int pending;
    float box0;  // element 0's min x afterwards
    int stages = 0;  // the device's texture stages
  };
  // With element -1, a request that contains 0x1000000 marks both elements, while 0x400 without it
  // marks just the second, the one added last. Element 7 does not exist, so nothing changes. The
  // last three rows send the same request and differ in the number of texture stages, which alone
  // changes the low bits of the masks from 1 to 2 to 6.
  const Case cases[] = {
      {0x200, 0, 1, {0x201, 0}, 1, 1},
      {0x3, -1, 0, {0, 0}, 0, 9},
      {0x1000100, -1, 1, {0x1000001, 0x1000001}, 1, 1},
      {0x400, -1, 1, {0, 0x101}, 1, 9},
      {0x1800, 1, 0, {0, 0xC01}, 1, 9},
      {0x4000, 7, 1, {0, 0}, 0, 9},
      {0x1000C06, -1, 0, {0x501, 0x501}, 1, 9},
      {0x1000C06, -1, 0, {0x502, 0x502}, 1, 9, 2},
      {0x1000C06, -1, 0, {0x506, 0x506}, 1, 9, 3},
  };
  for (const Case& c : cases) {
    object->RemoveAllGeometry();
    PointMesh({1, 0, 0, 2, 0, 0});
    PointMesh({3, 0, 0});
    for (KsGeometry* e = object->GetGeometryHead(); e; e = e->pNext) e->ChangeMask = 0;
    // A false minimum: it turns back into the real one, 1, if the bounds are recomputed, and stays
    // 9 if they are not.
    object->GetGeometry(0)->Box[0] = 9;
    object->SetBuffersPending(0);
    g_nMaxTextureStages = c.stages;
    object->MarkGeometryDirty(c.request, c.element, c.recompute);
    // Put back at once, since the number of stages is global and other tests read it too.
    g_nMaxTextureStages = 0;
    EXPECT_EQ((std::vector<DWORD>{object->GetGeometry(0)->ChangeMask, object->GetGeometry(1)->ChangeMask}), c.masks)
        << std::hex << c.request;
    EXPECT_EQ(object->GetBuffersPending(), c.pending) << std::hex << c.request;
    EXPECT_EQ(object->GetGeometry(0)->Box[0], c.box0) << std::hex << c.request;
  }
}

TEST_F(GeometryTest, AnEntryModeChangeRebuildsEveryElement) {
  PointMesh({});
  object->GetCurrentGeometry()->ChangeMask = 0;
  object->SetBuffersPending(0);
  object->SetDeviceEntryMode(1);  // unchanged
  EXPECT_EQ(object->GetBuffersPending(), 0);
  object->SetDeviceEntryMode(2);
  // A different mode marks the element for a full rebuild; setting the mode it already has, as
  // above, leaves everything alone.
  EXPECT_EQ(object->GetCurrentGeometry()->ChangeMask, KS_CHANGE_REBUILD);
  EXPECT_EQ(object->GetBuffersPending(), 1);
}

TEST_F(GeometryTest, FreezingMovesEveryFrameAndResetsTheMatrix) {
  // One vertex in each frame, at x = 1 and x = 2, both with a normal along +x.
  std::vector<float> frames = {1, 0, 0, 1, 0, 0, /**/ 2, 0, 0, 1, 0, 0};  // layout 512, two frames
  const WORD none[3] = {0, 0, 0};
  KsGeometry* mesh = object->AddMeshElement(KS_LAYOUT_NORMAL, -1, 2, 1, 0, nullptr, frames.data(), 0, none, 1,
                                            nullptr, 0, 1);
  const float screen[7] = {5, 5, 5, 1, 0, 0, 0};
  KsGeometry* flat = object->AddMeshElement(KS_LAYOUT_SCREEN, -1, 1, 1, 0, nullptr, screen, 0, none, 1, nullptr, 0, 1);
  object->Rotate(2, 90, 0, 1);  // about z: +x turns to +y
  object->Translate(0, 0, 10, 2, 1);
  object->FreezeTransform();
  const float* m = object->GetLocalMatrix();
  // Nine floats of rotation, now the identity, followed by a translation of zero.
  EXPECT_EQ(std::vector<float>(m, m + 12), (std::vector<float>{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}));
  for (int f = 0; f < 2; ++f) {
    const float* v = mesh->Mesh()->Frame(f);
    EXPECT_NEAR(v[0], 0.0f, 1e-5f);
    // (1, 0, 0) and (2, 0, 0) turn to (0, 1, 0) and (0, 2, 0), so the y value is f + 1; the
    // movement then adds 10 to z.
    EXPECT_NEAR(v[1], static_cast<float>(f + 1), 1e-5f);
    EXPECT_NEAR(v[2], 10.0f, 1e-5f);
    EXPECT_NEAR(v[4], 1.0f, 1e-5f);  // the normal turned, not moved
    EXPECT_NEAR(v[5], 0.0f, 1e-5f);
  }
  EXPECT_NEAR(mesh->Box[2], 1.0f, 1e-5f);  // frame 0's bounds
  EXPECT_EQ(flat->Mesh()->Frame(0)[0], 5.0f);  // screen positions stay
  EXPECT_EQ(mesh->ChangeMask & 0x300u, 0x300u);
}

TEST_F(GeometryTest, WholeObjectConversionsReachEveryMesh) {
  PointMesh({0, 0, 0});
  PointMesh({1, 1, 1});
  // An element that is not a mesh, which the calls for all meshes have to pass over.
  object->AddLinesElement(1, -1, nullptr, 0, 0);
  object->ForEachMeshAddTexCoordSet(5, 0);
  // A set of 5 floats is refused, and the mesh stays as it was.
  EXPECT_EQ(object->GetGeometry(0)->Mesh()->TexSetCount, 0);
  object->ForEachMeshAddTexCoordSet(2, 0);
  object->ForEachMeshSetVertexColor(nullptr);
  for (int i = 0; i < 2; ++i) {
    const KsMeshData* mesh = object->GetGeometry(i)->Mesh();
    // Position and colour take 6 floats and the added set 2, which makes 8.
    EXPECT_EQ((std::vector<int>{static_cast<int>(mesh->Layout), mesh->Stride, mesh->TexSetCount}),
              (std::vector<int>{768, 8, 1}));
    // Float 3 is the first colour float; without a given colour it is 1.
    EXPECT_EQ(mesh->Frame(0)[3], 1.0f);
  }
  object->ForEachMeshMakeLit();
  EXPECT_EQ(object->GetGeometry(1)->Mesh()->Layout, static_cast<DWORD>(KS_LAYOUT_NORMAL));
  EXPECT_EQ(object->PlayTextureAnimation(1, 1), 0);  // no materials
  EXPECT_EQ(object->HasAnimatedTexture(), 0);
}

TEST_F(GeometryTest, LevelOfDetailShowsTheChosenLevelsElements) {
  PointMesh({})->LODLevel = 7;
  PointMesh({})->LODLevel = 9;
  object->CreateLODTable(2);
  // An entry holds a level number and the distance from which it applies. 7 and 9 are labels
  // matched against the elements' LODLevel, not positions in the table.
  object->SetLODEntry(0, 7, 0);
  object->SetLODEntry(1, 9, 100);
  struct Case {
    float distance;
    int near, far;
  };
  for (const Case& c : {Case{5, 1, 0}, Case{200, 0, 1}}) {
    // The object has not been moved from the origin, so the viewer's x is the distance: 5 is below
    // the second entry's 100 and picks level 7, and 200 picks level 9.
    const float viewer[3] = {c.distance, 0, 0};
    object->SelectLOD(viewer);
    EXPECT_EQ((std::vector<int>{object->GetGeometry(0)->Shown, object->GetGeometry(1)->Shown}),
              (std::vector<int>{c.near, c.far}))
        << c.distance;
  }
}

TEST_F(GeometryTest, UserDataIsAZeroedBlockOrNone) {
  auto* block = static_cast<unsigned char*>(object->AllocUserData(16));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block[15], 0);
  EXPECT_EQ(object->GetUserData(), block);
  // Asking for 0 bytes leaves the object with no block, so the earlier pointer must not be used
  // any more.
  EXPECT_EQ(object->AllocUserData(0), nullptr);
  EXPECT_EQ(object->GetUserData(), nullptr);
}

// Materials of elements, on a running world.

class GeometryMaterialTest : public TextureTest {
 protected:
  void SetUp() override {
    TextureTest::SetUp();
    // Stops the set-up here if there is no world, as the lines below use it directly.
    ASSERT_NE(m_pWorld, nullptr);
    scene = KSGetScene(m_pWorld->CreateScene(1));
    object = static_cast<KsObject*>(KsGetObject(scene->CreateObject(0)));
  }
  int NewMaterial() { return m_pWorld->CreateMaterial(nullptr, nullptr, nullptr, 20.0f, nullptr, 1.0f, 0); }
  KsGeometry* Mesh(int material) {
    // Neither vertices nor triangles: these tests look at the material alone.
    return object->AddMeshElement(KS_LAYOUT_POSITION, material, 1, 0, 0, nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 1);
  }
  Ks3DScene* scene = nullptr;
  KsObject* object = nullptr;
};

TEST_F(GeometryMaterialTest, ATwoSidedMaterialDoublesItsFaces) {
  const int material = NewMaterial();
  KSGetMaterial(material)->SetTwoSided(1);
  auto vertices = GeomSquare();
  // The face's own two-sided flag is 0, so the doubling can come from the material alone. That
  // flag must be set on the material before the build, which is when the faces are doubled.
  const auto faces = GeomFaces({{static_cast<short>(material), 0, 0, 1, 2}});
  object->BuildMeshesByMaterial(KS_LAYOUT_NORMAL, 0, nullptr, vertices.data(), 4, 1, 6, faces.data(), 1, 0, nullptr, 0,
                                0, nullptr, 0);
  EXPECT_EQ(GeomTriangles(object->GetGeometry(0)), (std::vector<WORD>{0, 1, 2, 2, 1, 0}));
}

TEST_F(GeometryMaterialTest, ElementsHoldTheirMaterialsUntilTheGeometryGoes) {
  const int material = NewMaterial();
  Mesh(material);
  Mesh(material);
  // Each element holds one reference, even where two elements name the same material.
  EXPECT_EQ(KSGetMaterial(material)->GetReferenceCount(), 2);
  KsObject* copy = static_cast<KsObject*>(KsGetObject(object->Clone(0)));
  // A sharing copy shares the mesh records, but its two elements still count as users of the
  // material.
  EXPECT_EQ(KSGetMaterial(material)->GetReferenceCount(), 4);
  KsObject* cloned = static_cast<KsObject*>(KsGetObject(object->Clone(1)));
  // A copy made with 1 gets materials of its own and so adds nothing to the count of the first.
  EXPECT_NE(cloned->GetGeometry(0)->Material, material);
  object->RemoveAllGeometry();
  copy->RemoveAllGeometry();
  // Both objects have let go, so the count has reached 0 and the material is gone, while the
  // copy's own material lives on.
  EXPECT_EQ(KSGetMaterial(material), nullptr);
  EXPECT_NE(KSGetMaterial(cloned->GetGeometry(0)->Material), nullptr);
}

// A mesh copied with its own materials draws the texture its source draws, as a copied
// billboard does: the material copy takes the texture flag and the frame digits.
TEST_F(GeometryMaterialTest, CopiedMaterialsKeepDrawingTheirTextures) {
  WriteFile("Tex/wall.tga", TgaImage(4, 4, 0xFF804020));
  const int textured = NewMaterial(), plain = NewMaterial();
  ASSERT_GE(KSGetMaterial(textured)->LoadTexture(0, 0, "wall", 0, 0, 0, 0, 1, 0, 0, nullptr), 0);
  KSGetMaterial(textured)->SetFrameDigits(3);
  Mesh(textured);
  Mesh(plain);
  ASSERT_EQ(KSGetMaterial(textured)->HasTexture(), 1);
  KsObject* copy = static_cast<KsObject*>(KsGetObject(object->Clone(1)));
  ASSERT_NE(copy, nullptr);
  const KsMaterial* texturedCopy = KSGetMaterial(copy->GetGeometry(0)->Material);
  const KsMaterial* plainCopy = KSGetMaterial(copy->GetGeometry(1)->Material);
  ASSERT_NE(texturedCopy, nullptr);
  ASSERT_NE(plainCopy, nullptr);
  EXPECT_NE(copy->GetGeometry(0)->Material, textured);
  EXPECT_EQ(texturedCopy->HasTexture(), 1);
  // The copy points to the same texture as its source; it does not load a second one.
  EXPECT_EQ(texturedCopy->GetCurrentFrame()->ppStages[0], KSGetMaterial(textured)->GetTexture(0, 0));
  EXPECT_EQ(texturedCopy->GetFrameDigits(), 3);
  EXPECT_EQ(plainCopy->HasTexture(), 0);
}

TEST_F(GeometryMaterialTest, AnAlphaTextureMovesTheObjectToTheFrontOfTheAlphaList) {
  WriteFile("Tex/glass.tga", TgaImage(4, 4, 0x80FFFFFF));
  WriteFile("Tex/key.tga", TgaImage(4, 4, 0xFF000000));
  const int glass = NewMaterial(), keyed = NewMaterial();
  ASSERT_GE(KSGetMaterial(glass)->LoadTexture(0, 0, "glass", 0, 0, 0, 0, 1, 1, 0, nullptr), 0);
  // The fourth argument is 1 here: the picture is fully opaque and black, and is loaded with a
  // colour key.
  ASSERT_GE(KSGetMaterial(keyed)->LoadTexture(0, 0, "key", 1, 0, 0, 0, 1, 1, 0, nullptr), 0);
  // With just one object, the check on the list's head at the end could not tell the front from
  // the back.
  KsObject* other = static_cast<KsObject*>(KsGetObject(scene->CreateObject(0)));
  other->SetRenderOption(3, 1);

  Mesh(keyed);
  EXPECT_EQ(object->IsAlpha(), 0);
  // A colour key turns on the alpha test without blending the object, so it stays out of the alpha
  // list. The alpha texture added next brings the blending, and with it depth writes go off.
  EXPECT_EQ(object->GetRenderOptions()[KS_RO_ALPHA_TEST], 1u);
  Mesh(glass);
  EXPECT_EQ(object->IsAlpha(), 1);
  EXPECT_EQ(object->GetRenderOptions()[KS_RO_Z_WRITE], 0u);
  const KsRenderGroup* group = scene->GetRenderGroupList();
  EXPECT_EQ(KsList<KsObject>::DataOf(group->alpha.GetHead()), object);
}

// Back at full opacity an object leaves the alpha list only when nothing else blends it: an
// alpha texture keeps it there (and its depth writes off); a colour key or a plain material
// does not.
TEST_F(GeometryMaterialTest, AnAlphaTexturedObjectStaysBlendedWhenItsOpacityReturns) {
  WriteFile("Tex/glass.tga", TgaImage(4, 4, 0x80FFFFFF));
  WriteFile("Tex/key.tga", TgaImage(4, 4, 0xFF000000));
  struct Case {
    const char* pszTexture;
    int bColorKey;
    int nAlphaAfter;
    DWORD dwZWriteAfter;
  } const cases[] = {{"glass", 0, 1, 0}, {"key", 1, 0, 1}, {nullptr, 0, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszTexture ? c.pszTexture : "no texture");
    // The new object replaces the fixture's member because Mesh adds to that one.
    object = static_cast<KsObject*>(KsGetObject(scene->CreateObject(0)));
    const int material = NewMaterial();
    if (c.pszTexture)
      ASSERT_GE(KSGetMaterial(material)->LoadTexture(0, 0, c.pszTexture, c.bColorKey, 0, 0, 0, 1, 1, 0, nullptr), 0);
    Mesh(material);
    KsRenderGroup* group = scene->GetRenderGroupList();
    object->SetOpacity(0.5f);
    // At half opacity the object is blended whatever its texture, so all three cases start from
    // the alpha list.
    EXPECT_NE(group->alpha.Find(object), nullptr);
    object->SetOpacity(1.0f);
    EXPECT_EQ(object->IsAlpha(), c.nAlphaAfter);
    EXPECT_EQ(group->alpha.Find(object) != nullptr, c.nAlphaAfter == 1);
    // The object must be in exactly one of the two lists, so leaving the alpha list has to put it
    // back among the opaque ones.
    EXPECT_EQ(group->opaque.Find(object) != nullptr, c.nAlphaAfter == 0);
    EXPECT_EQ(object->GetRenderOptions()[KS_RO_Z_WRITE], c.dwZWriteAfter);
    EXPECT_EQ(object->GetOpacity(), 1.0f);
  }
}

TEST_F(GeometryMaterialTest, TexturedBillboardsLoadNumberedFrames) {
  for (const char* name : {"Tex/fx00.tga", "Tex/fx01.tga", "Tex/fx02.tga", "Tex/one.tga"})
    WriteFile(name, TgaImage(2, 2, 0xFF00FF00));
  const float color[3] = {1, 0.5f, 0};
  // With a count of 3 the name is a stem, and the files "fx00" to "fx02" become the frames of one
  // material.
  const int index = object->AddTexturedBillboard(nullptr, nullptr, "fx", 3, color, 1, 0, 0, 0, 1, 2, 0);
  const KsMaterial* material = KSGetMaterial(object->GetGeometry(index)->Material);
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->GetPower(), 10.0f);
  EXPECT_EQ(material->GetFrameCount(), 3);
  EXPECT_EQ(material->GetFrameDigits(), 2);
  ASSERT_NE(material->GetTexture(2, 0), nullptr);
  EXPECT_STREQ(material->GetTexture(2, 0)->Name, "fx02");
  // The colour passed in ends up as the emissive colour.
  EXPECT_EQ((std::vector<float>(material->GetEmissive(), material->GetEmissive() + 3)),
            (std::vector<float>{1, 0.5f, 0}));
  EXPECT_EQ(object->GetRenderOptions()[KS_RO_ALPHA_TEST], 1u);
  EXPECT_EQ(object->HasAnimatedTexture(), 1);
  // The reference is the element's own; making the material leaves no extra one behind, so it can
  // go when the element does.
  EXPECT_EQ(material->GetReferenceCount(), 1);

  // With a count of 1 the name is used as it stands, without digits.
  const int single = object->AddTexturedBillboard(nullptr, nullptr, "one", 1, nullptr, 0, 0, 0, 0, 1, 2, 0);
  EXPECT_STREQ(KSGetMaterial(object->GetGeometry(single)->Material)->GetTexture(0, 0)->Name, "one");
  // Each billboard makes its own material, so two billboards give two.
  EXPECT_EQ(object->GetMaterialCount(), 2);
}

}  // namespace
}  // namespace wq7::test
