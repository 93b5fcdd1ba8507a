// Sprites on scenes of a world that is not started (no textures): the quad of an image,
// colours, placing by screen position and depth, the clone, the scene's sprite lists and
// picking the topmost sprite under a point.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ks_viewport.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_sprite.h"
#include "tests/engine/objects/scene_fixture.h"

namespace wq7::test {
namespace {

// Each test starts with a fresh scene whose screen camera is set up for 800 by 600 and a depth of
// 1000, so expected positions and depths are plain arithmetic on those numbers. Sprites are made
// through the scene, given an image, colour or position, and then read back from the vertices of
// their first geometry or from their local matrix. The scene keeps the sprites in its lists and
// the fixture destroys the scene, so no test frees a sprite itself. Picking goes through a
// viewport of the same 800 by 600 size.
class SpriteTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    scene = MakeScene();
    scene->SetupScreenCamera(800, 600, 1000);
  }
  KsSprite* Sprite() { return Get<KsSprite>(scene->CreateSprite(0)); }
  // The corners (x, y) of the first quad, in vertex order.
  static std::vector<float> Corners(const KsSprite* sprite) {
    // A drawn vertex takes eight floats: position at 0 to 2, colour or normal at 3 to 5, texture
    // coordinates at 6 and 7. Corner 2 therefore has its x at index 16 and its y at 17.
    const KsMeshData* mesh = sprite->GetGeometryHead()->Mesh();
    std::vector<float> out;
    for (int v = 0; v < 4; ++v) {
      out.push_back(mesh->DrawnVertices[v * 8]);
      out.push_back(mesh->DrawnVertices[v * 8 + 1]);
    }
    return out;
  }

  Ks3DScene* scene = nullptr;
};

TEST_F(SpriteTest, SceneAppendsSpritesToTheOpaqueAndSpriteLists) {
  KsObject* model = Get(scene->CreateObject(0));
  KsSprite* a = Sprite();
  KsSprite* b = Sprite();
  EXPECT_EQ(a->GetKind(), KS_OBJECT_SPRITE);
  EXPECT_EQ(Contents(scene->GetOpaqueList(0)), (std::vector<KsObject*>{model, a, b}));
  EXPECT_EQ(Contents(&scene->GetSpriteList()), (std::vector<KsObject*>{a, b}));
  EXPECT_EQ(std::string(a->GetTextureName()), "NULL");
  // Deletion goes by ID and has to unlink the sprite from both lists; the model and the second
  // sprite keep their order.
  scene->DeleteSprite(KsGetObjectID(a));
  EXPECT_EQ(Contents(&scene->GetSpriteList()), (std::vector<KsObject*>{b}));
  EXPECT_EQ(Contents(scene->GetOpaqueList(0)), (std::vector<KsObject*>{model, b}));
}

TEST_F(SpriteTest, NullNameInAnyCaseGivesOneUntexturedQuadOfTheColour) {
  for (const char* name : {"NULL", "null", "NuLl"}) {
    KsSprite* sprite = Sprite();
    // Quarters have exact float values, so the vertices can be compared without a tolerance.
    const float colour[3] = {0.25f, 0.5f, 0.75f};
    ASSERT_EQ(sprite->SetImage(nullptr, 10, 10, colour, name, 3, 0, 0, 0, 0, 1), 1);
    ASSERT_EQ(sprite->GetGeometryCount(-1), 1) << name;
    const KsMeshData* mesh = sprite->GetGeometryHead()->Mesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->Layout, KS_LAYOUT_COLOR);
    EXPECT_EQ(mesh->Stride, 8);
    // Both triangles start at corner 3, the top left, so the quad is split along the diagonal from
    // there to corner 1, the bottom right.
    EXPECT_EQ(mesh->Triangles, (std::vector<WORD>{3, 0, 1, 3, 1, 2}));
    for (int v = 0; v < 4; ++v) EXPECT_EQ(mesh->DrawnVertices[v * 8 + 4], 0.5f);
    EXPECT_EQ(sprite->GetFrameCount(), 3);
  }
}

TEST_F(SpriteTest, AnchorCentresTheImageOnThePosition) {
  KsSprite* sprite = Sprite();
  const int anchor[2] = {150, 100};
  sprite->SetImage(anchor, 300, 200, nullptr, nullptr, 0, 0, 0, 0, 0, 1);
  // The anchor is subtracted from every corner: x runs from 0 - 150 to 300 - 150 and y from 0 -
  // 100 to 200 - 100. The order is bottom left, bottom right, top right, top left.
  EXPECT_EQ(Corners(sprite), (std::vector<float>{-150, -100, 150, -100, 150, 100, -150, 100}));
  const KsMeshData* mesh = sprite->GetGeometryHead()->Mesh();
  // Bottom corners take the device's v 1 (the picture's bottom row), top corners v 0.
  const float kUV[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  for (int v = 0; v < 4; ++v) {
    EXPECT_EQ(mesh->DrawnVertices[v * 8 + 6], kUV[v][0]);
    EXPECT_EQ(mesh->DrawnVertices[v * 8 + 7], kUV[v][1]);
    EXPECT_EQ(mesh->DrawnVertices[v * 8 + 3], 1.0f);  // white without a colour
  }
  int w = 0, h = 0;
  sprite->GetSize(&w, &h);
  EXPECT_EQ(w, 300);
  EXPECT_EQ(h, 200);
  // A second image replaces the first.
  sprite->SetImage(nullptr, 4, 4, nullptr, nullptr, 0, 0, 0, 0, 0, 1);
  EXPECT_EQ(sprite->GetGeometryCount(-1), 1);
}

TEST_F(SpriteTest, LargeImageWithoutTextureIsOneQuadInFanOrder) {
  KsSprite* sprite = Sprite();
  sprite->SetLargeImage(nullptr, 20, 10, nullptr, nullptr, 20, 10, 0, 0, 0, 0, 0, 0, 1);
  ASSERT_EQ(sprite->GetGeometryCount(-1), 1);
  // The split here runs along the diagonal 0-2, not 3-1 as with SetImage, so code that relies on
  // the index order must know which call built the quad.
  EXPECT_EQ(sprite->GetGeometryHead()->Mesh()->Triangles, (std::vector<WORD>{0, 1, 2, 0, 2, 3}));
}

TEST_F(SpriteTest, NamesOfSixtyFourCharactersAreRefused) {
  KsSprite* sprite = Sprite();
  sprite->SetImage(nullptr, 8, 8, nullptr, "keep", 0, 0, 0, 0, 0, 1);
  // 63 characters is the longest name accepted; one more makes the whole call fail.
  const std::string fits(63, 'a'), tooLong(64, 'a');
  EXPECT_EQ(sprite->SetImage(nullptr, 9, 9, nullptr, tooLong.c_str(), 0, 0, 0, 0, 0, 1), 0);
  EXPECT_EQ(std::string(sprite->GetTextureName()), "keep");
  // Index 2 is the x of corner 1, the right edge. A 9 here would mean that the refused call had
  // already rebuilt the quad before checking the name.
  EXPECT_EQ(Corners(sprite)[2], 8.0f);  // the old quad stays
  EXPECT_EQ(sprite->SetTextureName(tooLong.c_str(), 0), 0);
  EXPECT_EQ(sprite->SetImage(nullptr, 9, 9, nullptr, fits.c_str(), 0, 0, 0, 0, 0, 1), 1);
  EXPECT_EQ(std::string(sprite->GetTextureName()), fits);
}

TEST_F(SpriteTest, ColourIsWrittenIntoColourLayoutsAndMarkedChanged) {
  KsSprite* sprite = Sprite();
  sprite->SetImage(nullptr, 8, 8, nullptr, nullptr, 0, 0, 0, 0, 0, 1);
  // Four vertices of six floats each: a position, then the normal (0, 0, 1).
  const float normal[24] = {0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1};
  const WORD triangles[3] = {0, 1, 2};
  KsGeometry* lit = sprite->AddMeshElement(KS_LAYOUT_NORMAL, -1, 1, 4, 0, nullptr, normal, 1, triangles, 1, nullptr,
                                           0, 1);
  // Both masks are cleared first, so a bit seen later can only come from SetColor.
  sprite->GetGeometryHead()->ChangeMask = 0;
  lit->ChangeMask = 0;
  sprite->SetColor(0.1f, 0.2f, 0.3f);
  // The test does not assume which index the added element gets; the quad is whichever geometry
  // does not hold the lit mesh.
  const KsMeshData* quad = sprite->GetGeometry(0)->Mesh() == lit->Mesh() ? sprite->GetGeometry(1)->Mesh()
                                                                         : sprite->GetGeometry(0)->Mesh();
  for (int v = 0; v < 4; ++v) EXPECT_EQ(quad->DrawnVertices[v * 8 + 5], 0.3f);
  EXPECT_EQ(lit->Mesh()->DrawnVertices[5], 1.0f);  // a normal, not a colour: untouched
  // The change bit is set even on the element whose vertices have no colour to write.
  EXPECT_NE(lit->ChangeMask & KS_CHANGE_COLORS, 0u);
}

TEST_F(SpriteTest, DepthOrdersSpritesOfOneNumberByRowThenColumn) {
  KsSprite* upper = Sprite();
  KsSprite* lower = Sprite();
  upper->SetPosition(50, 100, 3);
  lower->SetPosition(50, 300, 3);
  const float* a = upper->GetLocalMatrix();
  const float* b = lower->GetLocalMatrix();
  // Both sprites have number 3 and column 50, so only the rows count: 100 and 300 of 600 differ by
  // a third, and the smaller row gets the greater depth.
  EXPECT_FLOAT_EQ(a[11] - b[11], 200.0f / 600.0f);
  // The row takes 1 - 100/600 off the top of the fraction, and the column adds 50/800 of a single
  // row step. A column inside the screen thus cannot outweigh a difference of one row.
  EXPECT_FLOAT_EQ(a[11], 3 + (1 - 100.0f / 600) + (50.0f / 800) / 600);
  EXPECT_EQ(a[9], 50.0f);
  EXPECT_EQ(a[10], 100.0f);
}

TEST_F(SpriteTest, FloatPositionIsStoredTruncatedAndPlacedExactly) {
  KsSprite* sprite = Sprite();
  sprite->SetPositionF(10.7f, 20.2f, 3.9f);
  // The integers lose their fraction (3.9 becomes 3, not 4), while the matrix keeps the exact x
  // and y.
  int x = 0, y = 0, depth = 0;
  sprite->GetPosition(&x, &y, &depth);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
  EXPECT_EQ(depth, 3);
  EXPECT_FLOAT_EQ(sprite->GetLocalMatrix()[9], 10.7f);
  EXPECT_FLOAT_EQ(sprite->GetLocalMatrix()[10], 20.2f);
  sprite->GetPosition(nullptr, nullptr, nullptr);  // each may be null
}

TEST_F(SpriteTest, CloneCopiesTheQuadsAndIsPlacedAtTheSamePosition) {
  KsSprite* sprite = Sprite();
  const int anchor[2] = {1, 2};
  sprite->SetImage(anchor, 30, 20, nullptr, "pic", 0, 0, 0, 0, 0, 1);
  sprite->SetPosition(40, 50, 6);
  auto* copy = Get<KsSprite>(sprite->Clone(0));
  ASSERT_NE(copy, nullptr);
  // The clone joins the scene's sprite list at the tail, as a newly created sprite does.
  EXPECT_EQ(Contents(&scene->GetSpriteList()).back(), copy);
  EXPECT_EQ(Corners(copy), Corners(sprite));
  EXPECT_EQ(std::string(copy->GetTextureName()), "pic");
  EXPECT_EQ(copy->GetAnchor()[1], 2);
  int x = 0, y = 0, depth = 0, w = 0, h = 0;
  copy->GetPosition(&x, &y, &depth);
  copy->GetSize(&w, &h);
  EXPECT_EQ((std::vector<int>{x, y, depth, w, h}), (std::vector<int>{40, 50, 6, 30, 20}));
  // The depth in the matrix is derived from number, row and column, so equality shows that the
  // clone was really placed and did not merely receive the stored integers.
  EXPECT_EQ(copy->GetLocalMatrix()[11], sprite->GetLocalMatrix()[11]);
}

TEST_F(SpriteTest, PickSpriteTakesTheHighestDepthAndTheFirstOnATie) {
  KsViewport viewport(&m_World, 0, 0, 800, 600);
  // Without an anchor the position is the sprite's bottom left corner, so the sprite covers x to x
  // + w and y to y + h.
  auto at = [&](int x, int y, int depth, int w, int h) {
    KsSprite* sprite = Sprite();
    sprite->SetImage(nullptr, w, h, nullptr, nullptr, 0, 0, 0, 0, 0, 1);
    sprite->SetPosition(x, y, depth);
    return KsGetObjectID(sprite);
  };
  // Positions count from the bottom: screen row 500 is y 100.
  const KsID low = at(0, 0, 1, 200, 200);
  // This one covers 50 to 150 on both axes and the next 60 to 160. The strip from 150 to 160
  // belongs to the later sprite alone, which the case at x 155 uses.
  const KsID high = at(50, 50, 5, 100, 100);
  const KsID tie = at(60, 60, 5, 100, 100);
  // The last ID belongs to no sprite made here, and the pick has to pass over it.
  const KsID ids[] = {low, high, tie, 0x07FFFFFF};
  const struct {
    int sx, sy;
    KsID expected;
  } kCases[] = {
      {100, 500, high},  // under all three: depth 5, the first of the two
      {20, 580, low},    // only the low one
      {155, 450, tie},   // only the later one of depth 5
      {50, 500, low},    // on the high sprite's left edge: outside it
      {300, 100, 0},
  };
  for (const auto& c : kCases) EXPECT_EQ(viewport.PickSprite(ids, 4, c.sx, c.sy), c.expected) << c.sx << "," << c.sy;
  // A null list gives 0 even with a count of 4 and a point that hit a sprite above.
  EXPECT_EQ(viewport.PickSprite(nullptr, 4, 100, 500), 0u);
}

}  // namespace
}  // namespace wq7::test
