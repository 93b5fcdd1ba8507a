// Terrains: building triangle sets (duplicates, corner links, normals), border edges,
// neighbours, the triangles around a triangle and clones sharing the sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/ks_mem_sys.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_terrain.h"
#include "tests/engine/objects/scene_fixture.h"

namespace wq7::test {
namespace {

// Small hand-made meshes are turned into terrains, their triangle sets are built, and the links
// between triangles are checked against results worked out by hand. Geometry has to be added
// before BuildTriangleSets, and the sets have to exist before border edges, neighbours or
// surrounding triangles can be asked for. A corner index e stands for corner e % 3 of triangle e /
// 3 and for the edge from there to the triangle's next corner. Clones point to the same sets as
// their source, which a user count keeps alive.
class TerrainTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    m_pScene = MakeScene();
  }
  KsTerrain* MakeTerrain(const std::vector<float>& points, const std::vector<WORD>& triangles) {
    auto* terrain = Get<KsTerrain>(m_pScene->CreateTerrain(0));
    terrain->AddMeshElement(KS_LAYOUT_POSITION, -1, 1, static_cast<int>(points.size() / 3), 0, nullptr, points.data(),
                            static_cast<int>(triangles.size() / 3), triangles.data(), 0, nullptr, 0, 1);
    return terrain;
  }
  // Two triangles sharing the edge 1-2 on the ground plane.
  KsTerrain* MakePair() {
    // The first triangle runs the shared edge from 1 to 2 and the second from 2 to 1, as two
    // triangles wound alike do.
    return MakeTerrain({0, 0, 0, 10, 0, 0, 0, 10, 0, 10, 10, 0}, {0, 1, 2, 2, 1, 3});
  }
  // A 3 x 3 grid of vertices, two triangles a cell, wound alike.
  KsTerrain* MakeGrid() {
    std::vector<float> points;
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) points.insert(points.end(), {static_cast<float>(i), static_cast<float>(j), 0.0f});
    std::vector<WORD> triangles;
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) {
        // For the first cell a, b, c, d are 0, 1, 3, 4, which gives the triangles (0, 1, 4) and
        // (0, 4, 3). Cell n holds triangles 2n and 2n + 1.
        const WORD a = static_cast<WORD>(j * 3 + i), b = static_cast<WORD>(a + 1), c = static_cast<WORD>(a + 3),
                   d = static_cast<WORD>(a + 4);
        triangles.insert(triangles.end(), {a, b, d, a, d, c});
      }
    return MakeTerrain(points, triangles);
  }

  Ks3DScene* m_pScene = nullptr;
};

TEST_F(TerrainTest, NewTerrainIsAHiddenKind4) {
  KsTerrain* terrain = Get<KsTerrain>(m_pScene->CreateTerrain(0x07FFFFFF));
  ASSERT_NE(terrain, nullptr);
  EXPECT_EQ(terrain->GetKind(), KS_OBJECT_TERRAIN);
  EXPECT_EQ(terrain->IsVisible(), 0);
  EXPECT_EQ(terrain->BuildTriangleSets(), 0);  // no geometry
  EXPECT_EQ(terrain->GetBorderEdges(nullptr, 0, nullptr), nullptr);
  EXPECT_EQ(terrain->GetNeighbourTriangle(0, 0), -1);
}

TEST_F(TerrainTest, SharedEdgeLinksBothCorners) {
  KsTerrain* terrain = MakePair();
  ASSERT_EQ(terrain->BuildTriangleSets(), 1);
  // A second build is refused with 0 and leaves the one existing set in place.
  EXPECT_EQ(terrain->BuildTriangleSets(), 0);
  EXPECT_EQ(terrain->GetTriangleSetCount(), 1);
  const KsTriangleSet* set = terrain->GetTriangleSets();
  // Corner 1 is the edge 1 to 2 of triangle 0 and corner 3 the edge 2 to 1 of triangle 1, so each
  // names the other. The remaining four edges are borders, marked -1.
  EXPECT_EQ(set->pCorners[1].nLink, 3);
  EXPECT_EQ(set->pCorners[3].nLink, 1);
  for (int e : {0, 2, 4, 5}) EXPECT_EQ(set->pCorners[e].nLink, -1) << e;
  // The corners of a triangle form a ring: the third leads back to the first.
  EXPECT_EQ(set->pCorners[2].pNext, &set->pCorners[0]);
  EXPECT_FLOAT_EQ(set->pFaceNormals[2], 1.0f);  // counter-clockwise from above: +z
  EXPECT_FLOAT_EQ(set->pFaceNormals[5], 1.0f);

  // Besides the shared edge from both sides, the cases cover a border edge, corners outside 0 to 2
  // and triangles outside 0 to 1; all of those answer -1.
  struct Case {
    int t, corner, want;
  } cases[] = {{0, 1, 1}, {1, 0, 0}, {0, 0, -1}, {0, 3, -1}, {0, -1, -1}, {2, 0, -1}, {-1, 0, -1}};
  for (const Case& c : cases) EXPECT_EQ(terrain->GetNeighbourTriangle(c.t, c.corner), c.want) << c.t << "/" << c.corner;
}

TEST_F(TerrainTest, BorderEdgesStayWithinTheMaximum) {
  KsTerrain* terrain = MakePair();
  terrain->BuildTriangleSets();
  int count = 0;
  // With no buffer given the result is allocated, and the caller has to release it with KSMemFree.
  float* edges = terrain->GetBorderEdges(nullptr, 0, &count);
  ASSERT_NE(edges, nullptr);
  // The count is in floats: four border edges of two points with three coordinates each.
  EXPECT_EQ(count, 24);
  const float first[6] = {0, 0, 0, 10, 0, 0};  // corner 0 of triangle 0: vertex 0 to vertex 1
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(edges[i], first[i]) << i;
  KSMemFree(edges);

  float buffer[16];
  std::fill(std::begin(buffer), std::end(buffer), -7.0f);
  // Of 14 floats only 12 are used, since a third edge would need 18.
  EXPECT_EQ(terrain->GetBorderEdges(buffer, 14, &count), buffer);
  EXPECT_EQ(count, 12);
  EXPECT_FLOAT_EQ(buffer[12], -7.0f);  // nothing past the last whole edge that fits
}

TEST_F(TerrainTest, DuplicateTrianglesKeepTheFirst) {
  // Only the indices matter here, so the eight vertices simply lie in a row along x.
  std::vector<float> points(8 * 3, 0.0f);
  for (int v = 0; v < 8; ++v) points[static_cast<size_t>(v) * 3] = static_cast<float>(v);
  // (6, 4, 5) and (5, 4, 6) repeat (4, 5, 6); (3, 6, 6) has the same sum but other indices.
  KsTerrain* terrain = MakeTerrain(points, {4, 5, 6, 6, 4, 5, 3, 6, 6, 5, 4, 6, 0, 1, 2});
  terrain->BuildTriangleSets();
  const KsMeshData* mesh = terrain->GetGeometryHead()->Mesh();
  EXPECT_EQ(mesh->TriangleCount, 3);
  // Five triangles go in and three remain, in their original order; the mesh itself is shortened,
  // not only the set.
  EXPECT_EQ(mesh->Triangles, (std::vector<WORD>{4, 5, 6, 3, 6, 6, 0, 1, 2}));
  EXPECT_EQ(terrain->GetTriangleSets()->nIndexCount, 9);
}

TEST_F(TerrainTest, TrianglesAroundATriangle) {
  KsTerrain* terrain = MakeGrid();
  terrain->BuildTriangleSets();
  int out[16];
  const int n = terrain->GetTrianglesAroundTriangle(0, out, 16);
  // A failed call returns -1, which would make the end of the range lie before its start; the
  // clamp turns that into an empty list.
  std::vector<int> around(out, out + std::max(n, 0));
  std::sort(around.begin(), around.end());
  // Triangle 0 is (0, 1, 4), and triangle 5 is (3, 7, 6). Sharing a single vertex is enough to be
  // counted, and the triangle itself is left out.
  EXPECT_EQ(around, (std::vector<int>{1, 2, 3, 4, 6, 7}));  // all but 5, which shares no vertex
  EXPECT_EQ(terrain->GetTrianglesAroundTriangle(0, out, 1), 1);
  EXPECT_EQ(terrain->GetTrianglesAroundTriangle(0, out, 0), 0);
  // The grid has triangles 0 to 7, so 8 is an error and gives -1, unlike the 0 of a full or empty
  // buffer.
  EXPECT_EQ(terrain->GetTrianglesAroundTriangle(8, out, 4), -1);
}

TEST_F(TerrainTest, ClonesShareSetsInEitherOrder) {
  for (bool originalFirst : {true, false}) {
    KsTerrain* terrain = MakePair();
    terrain->BuildTriangleSets();
    terrain->SetTransformFlag(1);
    auto* copy = Get<KsTerrain>(terrain->Clone(0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetTriangleSets(), terrain->GetTriangleSets());
    EXPECT_EQ(copy->GetTriangleSets()->nUsers, 2);
    EXPECT_EQ(copy->GetTransformFlag(), 1);
    KsTerrain* first = originalFirst ? terrain : copy;
    KsTerrain* second = originalFirst ? copy : terrain;
    m_pScene->DeleteTerrain(KsGetObjectID(first), 0);
    // The survivor still has to answer from the shared sets; if the first deletion freed them,
    // this would read released memory.
    EXPECT_EQ(second->GetNeighbourTriangle(0, 1), 1);
    m_pScene->DeleteTerrain(KsGetObjectID(second), 0);
  }
}

}  // namespace
}  // namespace wq7::test
