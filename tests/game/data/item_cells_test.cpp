#include "game/data/item_cells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/item_bag.h"
#include "tests/game/data/item_fixture.h"

namespace wq7::test {
namespace {

TEST(ItemCellsTest, EachCellsCodeFollowsFromItsNeighbours) {
  struct Case {
    std::uint32_t mask;
    int cell;
    int code;
  };
  const Case cases[] = {
      // Cell 3 (column 1, row 1) with N, W and E, then the corners NW and NE.
      {0x3F, 3, 5},  {0x2F, 3, 20}, {0x3E, 3, 19}, {0x2E, 3, 22},
      {0x0F, 3, 6},  {0x0E, 3, 14}, {0x3C, 3, 4},  {0x2C, 3, 13}, {0x0C, 3, 8},
      // Cell 2 (column 1, row 0) with S, W and E, then the corners SW and SE.
      {0x3F, 2, 2},  {0x1F, 2, 18}, {0x3D, 2, 17}, {0x1D, 2, 21},
      {0x0F, 2, 3},  {0x0D, 2, 12}, {0x3C, 2, 1},  {0x1C, 2, 11},
      // Cells 0 and 1 alone: one column of two.
      {0x03, 0, 7},  {0x03, 1, 8},
      // One row: W and E, W, E; a cell alone.
      {0x15, 2, 15}, {0x05, 2, 10}, {0x05, 0, 9},  {0x01, 0, 16}, {0x10, 4, 16},
      // The full grid's corners.
      {0xFF, 0, 1},  {0xFF, 3, 5},  {0xFF, 7, 6},
      // Outside the grid or the mask.
      {0xFF, 8, 0},  {0xFE, 0, 0},  {0x01, -1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(GetItemCellCode(c.mask, c.cell), c.code) << std::hex << c.mask << " cell " << c.cell;
}

TEST(ItemCellsTest, PiecesFramesAndWidthsAnswerInsideTheirRangesOnly) {
  const int pieces[][3] = {{2, 5, 48}, {0, 1, 0}, {8, 22, 197}, {9, 1, 0}, {0, 0, 0}, {0, 23, 0}, {-1, 1, 0}};
  for (const auto& p : pieces) EXPECT_EQ(GetItemCellPiece(p[0], p[1]), p[2]) << p[0] << "," << p[1];
  const int widths[][2] = {{1, 10}, {3, 28}, {8, 73}, {0, 0}, {9, 0}};
  for (const auto& w : widths) EXPECT_EQ(GetSocketFrameWidth(w[0]), w[1]) << w[0];
  EXPECT_EQ(GetSocketCellSize(), 12);

  SocketFrameUVStruct uv{};
  GetSocketFrameUV(&uv, 4, 6);
  EXPECT_DOUBLE_EQ(uv.dUFrom, 403 / 512.0);
  EXPECT_DOUBLE_EQ(uv.dVFrom, 406 / 512.0);
  EXPECT_DOUBLE_EQ(uv.dUTo, 513 / 512.0);
  EXPECT_DOUBLE_EQ(uv.dVTo, 358 / 512.0);
  GetSocketFrameUV(&uv, 0, 1);
  EXPECT_DOUBLE_EQ(uv.dVFrom, 510 / 512.0);
  const SocketFrameUVStruct kept{1, 2, 3, 4};
  for (const auto& bad : {std::pair{5, 1}, std::pair{0, 0}, std::pair{0, 9}, std::pair{-1, 1}}) {
    uv = kept;
    GetSocketFrameUV(&uv, bad.first, bad.second);
    EXPECT_EQ(uv.dUFrom, 1);
    EXPECT_EQ(uv.dVTo, 4);
  }
}

// Items 1..3 of the catalogue with cell masks and socket styles set.
class SocketCellsTest : public ItemTest {
 protected:
  SocketCellsTest() {
    LeWriter body;
    auto item = [&](std::int32_t mask, std::int32_t style) {
      const std::size_t at = body.size();
      ItemRecord(body, "item", 11);
      body.PatchU32(at + 112, static_cast<std::uint32_t>(style)).PatchU32(at + 120, static_cast<std::uint32_t>(mask));
    };
    item(0x0F, 0);
    item(0x1FF, 3);  // bits beyond the grid do not count
    item(0x06, 9);   // a style without pieces
    PutFile("Data\\Item.dat", TableFile("WQ7 Item", 3, body));
    CreateItems();
    g_GameDataHooks.pfnGetPanelPosition = [](int panel, int* x, int* y) {
      *x = panel * 100;
      *y = 5;
    };
    g_GameDataHooks.pfnDrawPanelPiece = [](int x, int y, int piece, int panel, CQKSurface*, int key, int extra) {
      s_Drawn.push_back(std::to_string(x) + "," + std::to_string(y) + " p" + std::to_string(piece) + " panel" +
                        std::to_string(panel) + (key ? " keyed" : " plain") + " " + std::to_string(extra));
    };
    s_Drawn.clear();
  }
  static std::vector<std::string> s_Drawn;
};
std::vector<std::string> SocketCellsTest::s_Drawn;

TEST_F(SocketCellsTest, CellCountsCountTheGridBitsOfTheItemsMask) {
  EXPECT_EQ(GetItemCellCount(1), 4);
  EXPECT_EQ(GetItemCellCount(2), 8);
  EXPECT_EQ(GetItemCellCount(4), 0);
  EXPECT_EQ(GetItemCellCount(static_cast<const ItemDataStruct*>(nullptr)), 0);
}

TEST_F(SocketCellsTest, ASocketedItemsCellsAreDrawnWithItsLowestCellOnTheSocket) {
  ItemStackStruct stack{};
  stack.nItemId = 1;
  stack.nSocket[3] = 2;
  stack.nSocketValue[3] = 0x0C;  // cells 2 and 3: one column, anchored at cell 2
  CQKSurface* target = reinterpret_cast<CQKSurface*>(&stack);  // never drawn on by the hook
  DrawSocketItemCells(10, 20, 3, &stack, target, 12, 2, 1, 77);
  // Socket 3 is column 1, row 1: the anchor (column 1, row 0) moves one row down.
  const std::vector<std::string> expected = {"222,37 p72 panel2 keyed 77", "222,49 p73 panel2 keyed 77"};
  EXPECT_EQ(s_Drawn, expected);

  s_Drawn.clear();
  stack.nSocketValue[3] = 0;
  DrawSocketItemCells(10, 20, 3, &stack, target, 12, 2, 1, 77);
  stack.nSocketValue[3] = 0x0C;
  stack.nSocket[3] = 3;  // style 9 has no pieces
  DrawSocketItemCells(10, 20, 3, &stack, target, 12, 2, 0, 0);
  stack.nSocket[3] = 9;  // no record
  DrawSocketItemCells(10, 20, 3, &stack, target, 12, 2, 0, 0);
  stack.nSocket[3] = 2;
  DrawSocketItemCells(10, 20, 8, &stack, target, 12, 2, 0, 0);
  DrawSocketItemCells(10, 20, 3, nullptr, target, 12, 2, 0, 0);
  DrawSocketItemCells(10, 20, 3, &stack, nullptr, 12, 2, 0, 0);
  stack.nItemId = 0;
  DrawSocketItemCells(10, 20, 3, &stack, target, 12, 2, 0, 0);
  EXPECT_TRUE(s_Drawn.empty());
}

// A stone set at anchor cell 4 (column 2, row 0) of an equipment record: each of its four cells
// (mask 0x0F, style 0) lands 20 pixels apart from the anchor's place, with its neighbour piece;
// dimmed through the keyed drawing at opacity 255 - level. The shape alone starts at (x, y).
TEST_F(SocketCellsTest, ASetStoneIsDrawnFromItsAnchorCellAndItsShapeAlone) {
  ItemStackStruct equip{};
  equip.nItemId = 2;
  equip.nSocket[4] = 1;
  equip.nSocket[5] = equip.nSocket[6] = equip.nSocket[7] = -5;
  CQKSurface* target = reinterpret_cast<CQKSurface*>(&equip);  // never drawn on by the hook
  DrawSocketStone(10, 20, 4, &equip, target, 20, 199, 1, 150);
  const std::vector<std::string> dimmed = {"50,20 p0 panel199 keyed 105", "50,40 p3 panel199 keyed 105",
                                           "70,20 p2 panel199 keyed 105", "70,40 p5 panel199 keyed 105"};
  EXPECT_EQ(s_Drawn, dimmed);
  s_Drawn.clear();
  DrawSocketStone(10, 20, 4, &equip, target, 20, 199, 0, 150);
  ASSERT_EQ(s_Drawn.size(), 4u);
  EXPECT_EQ(s_Drawn[0], "50,20 p0 panel199 plain 0");
  s_Drawn.clear();
  DrawSocketStone(10, 20, 5, &equip, target, 20, 199, 0, 0);  // a covered cell is no anchor
  DrawSocketStone(10, 20, 8, &equip, target, 20, 199, 0, 0);
  DrawSocketStone(10, 20, 4, &equip, nullptr, 20, 199, 0, 0);
  DrawSocketStone(10, 20, 4, nullptr, target, 20, 199, 0, 0);
  EXPECT_TRUE(s_Drawn.empty());
  DrawItemShape(5, 6, 1, target, 10, 9);
  const std::vector<std::string> shape = {"5,6 p0 panel9 plain 0", "5,16 p3 panel9 plain 0", "15,6 p2 panel9 plain 0",
                                          "15,16 p5 panel9 plain 0"};
  EXPECT_EQ(s_Drawn, shape);
}

}  // namespace
}  // namespace wq7::test
