// The field's draw groups and cover copies: classifying men by the grid bytes under them, men
// near a man behind cover joining his group, the order within a group, and the copy of each
// layer's cover pixels back over the screen.
#include "game/field/field_draw_groups.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "game/data/man_class.h"

namespace wq7::test {
namespace {

class FieldDrawGroupTest : public ::testing::Test {
 protected:
  // A man at (x, y) standing on the given cover bytes.
  ManClass* Man(int x, int y, int attribute = 0, int second = 0) {
    m_Men.push_back(std::make_unique<ManClass>());
    ManClass* p = m_Men.back().get();
    p->SetPosition(x, y);
    m_Cover[p] = {attribute, second};
    return p;
  }
  void Build(const std::vector<ManClass*>& men) {
    for (ManClass* p : men) AddToDrawGroup(m_Groups, p, Cover());
    FinishDrawGroups(m_Groups, Cover());
  }
  CoverBytesFn Cover() {
    return [this](ManClass* p, int* a, int* b) { *a = m_Cover[p].first, *b = m_Cover[p].second; };
  }
  std::vector<ManClass*> Group(int g) const { return {m_Groups[g].pMen, m_Groups[g].pMen + m_Groups[g].nCount}; }

  std::vector<std::unique_ptr<ManClass>> m_Men;
  std::map<ManClass*, std::pair<int, int>> m_Cover;
  DrawGroupStruct m_Groups[kDrawGroupCount] = {};
};

TEST_F(FieldDrawGroupTest, CoverBytesChooseTheGroupInOrder) {
  const struct {
    int a, b, group;
  } cases[] = {{0, 0, 0},    {0x20, 0, 1},    {0x80, 0, 2},    {0, 0x10, 3},     {0, 0x40, 4},
               {0xA0, 0x50, 1}, {0x80, 0x50, 2}, {0x02, 0x50, 3}, {0x10, 0x08, 0}, {0x40, 0x20, 0}};
  for (const auto& c : cases) EXPECT_EQ(GetCoverGroup(c.a, c.b), c.group) << c.a << " " << c.b;
}

TEST_F(FieldDrawGroupTest, EqualYDrawsLeftFirstAndLowerYFirst) {
  ManClass* right = Man(300, 100);
  ManClass* left = Man(100, 100);
  ManClass* top = Man(500, 40);
  Build({right, left, top});
  EXPECT_EQ(Group(0), (std::vector<ManClass*>{top, left, right}));
}

TEST_F(FieldDrawGroupTest, AManNearOneBehindCoverJoinsHisGroup) {
  const struct {
    const char* what;
    int dx, dy;
    bool joins;
  } cases[] = {{"50 both ways", 50, -50, true}, {"51 in x", 51, 0, false}, {"51 in y", 0, -51, false},
               {"same place", 0, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (DrawGroupStruct& g : m_Groups) g.nCount = 0;
    ManClass* behind = Man(400, 300, 0x20);
    ManClass* near = Man(400 + c.dx, 300 + c.dy);
    Build({near, behind});
    EXPECT_EQ(Group(0).empty(), c.joins);
    EXPECT_EQ(Group(1).size(), c.joins ? 2u : 1u);
  }
}

TEST_F(FieldDrawGroupTest, TheNearestCoverManDecidesAndJoinedMenPassNothingOn) {
  ManClass* layer1 = Man(400, 300, 0x20);
  ManClass* layer4 = Man(440, 300, 0, 0x40);
  ManClass* m = Man(430, 300);        // nearer to the layer-4 man
  ManClass* follower = Man(470, 300);  // near the layer-4 man only after m
  ManClass* far = Man(900, 900);
  Build({m, follower, far, layer1, layer4});
  EXPECT_EQ(Group(1), (std::vector<ManClass*>{layer1}));
  EXPECT_EQ(Group(4), (std::vector<ManClass*>{m, layer4, follower}));
  EXPECT_EQ(Group(0), (std::vector<ManClass*>{far}));

  // A man whose nearest cover man only joined his group stays in the main layer.
  for (DrawGroupStruct& g : m_Groups) g.nCount = 0;
  ManClass* a = Man(0, 0, 0x80);
  ManClass* b = Man(45, 0);
  ManClass* c = Man(90, 0);
  Build({b, c, a});
  EXPECT_EQ(Group(2), (std::vector<ManClass*>{a, b}));
  EXPECT_EQ(Group(0), (std::vector<ManClass*>{c}));

  RemoveFromDrawGroups(m_Groups, b);
  EXPECT_EQ(Group(2), (std::vector<ManClass*>{a}));
}

TEST_F(FieldDrawGroupTest, AFullGroupTakesNoMore) {
  std::vector<ManClass*> men;
  for (int i = 0; i < kDrawGroupMax + 3; ++i) men.push_back(Man(i, 0));
  Build(men);
  EXPECT_EQ(m_Groups[0].nCount, kDrawGroupMax);
}

// A 8 x 6 map whose pixels are their index, over a 4 x 3 screen of 0xFFFF.
class FieldCoverCopyTest : public ::testing::Test {
 protected:
  FieldCoverCopyTest() {
    for (int i = 0; i < 48; ++i) m_Picture[i] = static_cast<WORD>(i + 1);
  }
  CoverSourceStruct Source(bool bSecond) const {
    return {m_Picture, m_Attr, bSecond ? m_Second : nullptr, 8, 6};
  }
  std::vector<WORD> Copy(int g, bool bSecond, int vx, int vy) {
    std::vector<WORD> screen(12, 0xFFFF);
    const RECT all{0, 0, 4, 3};
    CopyCoverPixels(g, Source(bSecond), vx, vy, all, reinterpret_cast<BYTE*>(screen.data()), 8);
    return screen;
  }
  WORD m_Picture[48] = {};
  BYTE m_Attr[48] = {};
  BYTE m_Second[48] = {};
};

TEST_F(FieldCoverCopyTest, EachLayerCopiesOnlyItsOwnPixels) {
  // Map pixel (1, 1) = index 9 under each layer's grid bytes; the view at (1, 1).
  const struct {
    const char* what;
    BYTE a, b;
    bool second;
    int layer;  // the one layer that copies, -1 none
  } cases[] = {
      {"main cover", 0x02, 0, true, 0},
      {"main cover under layer 1 pixels", 0x12, 0, true, 1},
      {"main cover under layer 2 pixels", 0x42, 0, true, 2},
      {"main cover under layer 3 pixels", 0x02, 0x08, true, 3},
      {"main cover, layer 4 pixels in the second grid", 0x02, 0x20, true, 4},
      {"main cover without a second grid", 0x02, 0x28, false, 0},
      {"second grid ignored without one", 0, 0x08, false, -1},
      {"zone bits are no cover pixels", 0xA0, 0x50, true, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::fill(std::begin(m_Attr), std::end(m_Attr), 0);
    std::fill(std::begin(m_Second), std::end(m_Second), 0);
    m_Attr[9] = c.a;
    m_Second[9] = c.b;
    for (int g = 0; g < kDrawGroupCount; ++g) {
      const std::vector<WORD> s = Copy(g, c.second, 1, 1);
      EXPECT_EQ(s[0], g == c.layer ? 10 : 0xFFFF) << g;
      for (int i = 1; i < 12; ++i) EXPECT_EQ(s[i], 0xFFFF) << g << " " << i;
    }
  }
}

TEST_F(FieldCoverCopyTest, TheBoxOfALayerLimitsTheLockedPart) {
  m_Attr[8 * 2 + 5] = 0x10;
  m_Attr[8 * 4 + 6] = 0x10;
  CoverBoxStruct boxes[kDrawGroupCount];
  FindCoverBoxes(Source(true), boxes);
  const CoverBoxStruct& box = boxes[1];
  EXPECT_EQ(box.nLeft, 5);
  EXPECT_EQ(box.nTop, 2);
  EXPECT_EQ(box.nRight, 7);
  EXPECT_EQ(box.nBottom, 5);
  RECT r{};
  ASSERT_TRUE(GetCoverCopyRect(box, 4, 2, 4, 3, &r));
  EXPECT_EQ(r.left, 1);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 3);
  EXPECT_EQ(r.bottom, 3);
  EXPECT_FALSE(GetCoverCopyRect(box, 0, 0, 4, 3, &r)) << "the layer's pixels lie outside this view";
  EXPECT_FALSE(GetCoverCopyRect(boxes[2], 0, 0, 4, 3, &r)) << "layer 2 has no pixels";

  // Copying only the box's part writes the same pixels as the whole screen.
  std::vector<WORD> whole = Copy(1, true, 4, 2);
  std::vector<WORD> part(12, 0xFFFF);
  ASSERT_TRUE(GetCoverCopyRect(box, 4, 2, 4, 3, &r));
  CopyCoverPixels(1, Source(true), 4, 2, r, reinterpret_cast<BYTE*>(part.data() + r.top * 4 + r.left), 8);
  EXPECT_EQ(part, whole);
  EXPECT_EQ(whole[1], 8 * 2 + 5 + 1);
  EXPECT_EQ(whole[2 * 4 + 2], 8 * 4 + 6 + 1);
}

TEST_F(FieldCoverCopyTest, OnePassFindsEveryLayersOwnBox) {
  // Pixels at the rows' ends and shared rows: each layer's box holds its own pixels alone.
  m_Attr[0] = 0x02;                // main cover at (0, 0)
  m_Attr[8 * 5 + 7] = 0x02;        // and at (7, 5)
  m_Attr[8 * 1 + 7] = 0x12;        // layer 1 (main cover bits under it) at (7, 1)
  m_Attr[8 * 3 + 0] = 0x40;        // layer 2 at (0, 3)
  m_Attr[8 * 3 + 3] = 0x40;        // and at (3, 3)
  m_Second[8 * 2 + 2] = 0x08;      // layer 3 at (2, 2), from the second grid
  m_Attr[8 * 4 + 4] = 0x02;
  m_Second[8 * 4 + 4] = 0x20;      // layer 4 at (4, 4), over main cover bits it hides
  const struct {
    bool second;
    CoverBoxStruct expected[kDrawGroupCount];
  } cases[] = {
      {true, {{0, 0, 8, 6}, {7, 1, 8, 2}, {0, 3, 4, 4}, {2, 2, 3, 3}, {4, 4, 5, 5}}},
      // Without a second grid, layers 3 and 4 are empty and (4, 4) is main cover.
      {false, {{0, 0, 8, 6}, {7, 1, 8, 2}, {0, 3, 4, 4}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.second ? "with a second grid" : "without one");
    CoverBoxStruct boxes[kDrawGroupCount];
    FindCoverBoxes(Source(c.second), boxes);
    for (int g = 0; g < kDrawGroupCount; ++g) {
      const CoverBoxStruct& e = c.expected[g];
      EXPECT_EQ(boxes[g].nLeft, e.nLeft) << g;
      EXPECT_EQ(boxes[g].nTop, e.nTop) << g;
      EXPECT_EQ(boxes[g].nRight, e.nRight) << g;
      EXPECT_EQ(boxes[g].nBottom, e.nBottom) << g;
    }
  }
  CoverBoxStruct boxes[kDrawGroupCount];
  FindCoverBoxes(CoverSourceStruct{m_Picture, nullptr, nullptr, 8, 6}, boxes);
  for (const CoverBoxStruct& b : boxes) EXPECT_EQ(b.nRight, 0) << "no grid, no cover";
}

}  // namespace
}  // namespace wq7::test
