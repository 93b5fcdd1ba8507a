// The menu tree without a world: cell numbers and grid edges (also of empty grids), cell
// placement, connectors of every route with their pieces' images, places and parents, clearing,
// enabling and locking through the connectors, keys and mouse with the shared latch, the dialog's
// cursor rule for trees, clones and their names, and deletion with clones and cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/gui_mouse.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_tree.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"

namespace wq7::test {
namespace {

// Drives one menu tree inside a dialog and checks what it leaves behind: cells, connector pieces,
// the current row and column, the mouse position and the messages it reports. SetUp builds the
// tree anew, Fill puts clones of the cell template into it, and Connect lays pieces between filled
// cells, which Pieces turns into comparable values. Messages arrive through RecordTreeEvent in a
// static list that outlives a test, as do the two key latches, so SetUp resets them. Tests also
// clear the list right before the action they measure, since hovering a cell reports messages of
// its own.
struct TreeEvent {
  UINT uMsg;
  WPARAM wParam;
  bool operator==(const TreeEvent& o) const { return uMsg == o.uMsg && wParam == o.wParam; }
};

// The callback ignores its context pointer and writes here, so messages of the tree and of its
// cells end up in one list, in the order they arrive.
std::vector<TreeEvent>& TreeEvents() {
  static std::vector<TreeEvent> events;
  return events;
}

void RecordTreeEvent(UINT uMsg, WPARAM wParam, LPARAM, void*) { TreeEvents().push_back({uMsg, wParam}); }

// What a test checks of a connector piece.
struct PieceLook {
  std::string image;
  int x, y;
  bool operator==(const PieceLook& o) const { return image == o.image && x == o.x && y == o.y; }
};
// Lets a failed comparison of piece lists print images and positions instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const PieceLook& p) { return os << p.image << " @" << p.x << "," << p.y; }

// A dialog at (100, 50) holding a tree at (10, 20) of 4 columns x 3 rows, intervals 40 x 30,
// cell template 20 x 20 at (5, 6) in the tree, line template 4 x 4 with one image element.
// Cell (r, c) therefore lies at (15 + 40 c, 26 + 30 r) in the dialog.
class MenuGUITreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GuiMouse::Create(nullptr);
    TreeEvents().clear();
    g_bMenuTreeKeyLatch = 0;
    g_bMenuButtonKeyLatch = 0;
    SetGUISoundPlayer([](int, int) {});
    m_Dialog.SetLocation(100, 50);
    m_pTree = MakeTree("MartialTree");
  }
  void TearDown() override {
    GuiMouse::Release();
    SetGUISoundPlayer(nullptr);
  }

  // Builds a tree with the layout above and hands it to the dialog, which deletes it in
  // RemoveAllControls; that is why it comes from GUINew and not from the stack. A second call
  // gives a second tree at the same place under another name.
  MenuGUITree* MakeTree(const char* pszName) {
    MenuGUITree* tree = GUINew<MenuGUITree>(__FILE__, __LINE__, &m_Dialog);
    tree->SetName(pszName);
    tree->SetLocation(10, 20);
    tree->SetSize(200, 150);
    tree->SetCallback(RecordTreeEvent, this);
    tree->SetTreeSize(4, 3);
    tree->SetInterval(40, 30);
    MenuGUIButton* cell = GUINew<MenuGUIButton>(__FILE__, __LINE__, &m_Dialog);
    cell->SetName("Skill");
    cell->SetLocation(5, 6);
    cell->SetSize(20, 20);
    tree->SetCellTemplate(cell);
    MenuGUIStatic* line = GUINew<MenuGUIStatic>(__FILE__, __LINE__, &m_Dialog);
    line->SetName("Line");
    line->SetSize(4, 4);
    MenuGUIElement* e = GUINew<MenuGUIElement>(__FILE__, __LINE__, line);
    e->SetName("Image");
    // Pieces reads this element's image. Finished pieces carry an MS_LINE name here, so a piece
    // that kept the template's image would show up as "Template".
    e->SetImage("Template", 0);
    line->AddElement(e);
    tree->SetLineTemplate(line);
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_EQ(m_Dialog.AddTree(tree), S_OK);
    return tree;
  }
  // A copy of the cell template placed in the cell, enabled unless asked otherwise.
  MenuGUIControl* Fill(int r, int c, bool bEnabled = true) {
    MenuGUIButton* p = m_pTree->GetCellTemplate()->Clone();
    // The template is hidden, so the copy is shown explicitly before it goes into the grid.
    p->SetVisible(true);
    m_pTree->SetCell(r, c, p);
    // Must follow SetCell, which leaves the control it places disabled.
    m_pTree->SetCellEnabled(r, c, bEnabled);
    return p;
  }
  // Lists the pieces in the order Connect made them, with positions in the dialog's coordinates.
  // Element 0 must exist in each piece; the line template provides it.
  std::vector<PieceLook> Pieces() {
    std::vector<PieceLook> out;
    for (int i = 0; i < m_pTree->GetPieceCount(); ++i) {
      MenuGUIStatic* p = m_pTree->GetPiece(i);
      out.push_back({p->GetMenuElement(0)->m_szImage, p->m_x, p->m_y});
    }
    return out;
  }
  // The middle of a cell in dialog coordinates, which HandleMouse takes: tree 10 + template 5 +
  // half of 20 makes 25 for column 0. The mouse object's own position also includes the dialog's
  // (100, 50).
  static POINT Center(int r, int c) { return {15 + 40 * c + 10, 26 + 30 * r + 10}; }

  MenuGUI m_Dialog;
  // Not owned here. A test that has the tree deleted sets this to null afterwards.
  MenuGUITree* m_pTree = nullptr;
};

// ---- Grid

TEST_F(MenuGUITreeTest, CellNumbersAreOneBasedRowMajorAndStayInsideTheGrid) {
  struct Case {
    int number, row, column;  // row -1: no cell
  };
  // With 4 columns, number n lies in row (n - 1) / 4 and column (n - 1) % 4: 5 gives row 1, column
  // 0, and 12 the last cell. 13 would need a fourth row; 0 and -3 lie before the first cell.
  const Case cases[] = {{1, 0, 0}, {4, 0, 3}, {5, 1, 0}, {12, 2, 3}, {13, -1, 0}, {0, -1, 0}, {-3, -1, 0}};
  for (const Case& c : cases) {
    // GetCell returns the address of the slot and not the control in it, so the empty grid is
    // enough to compare both ways of addressing.
    MenuGUIControl** expected = c.row < 0 ? nullptr : m_pTree->GetCell(c.row, c.column);
    EXPECT_EQ(m_pTree->GetCellByNumber(c.number), expected) << c.number;
    // Without this, two null results would pass as equal.
    if (c.row >= 0) EXPECT_NE(expected, nullptr);
  }
  // x serves as the row and y as the column; each pair is one step beyond one of the four edges.
  for (POINT rc : {POINT{-1, 0}, POINT{3, 0}, POINT{0, 4}, POINT{0, -1}}) EXPECT_EQ(m_pTree->GetCell(rc.x, rc.y), nullptr);
}

TEST_F(MenuGUITreeTest, GridsWithoutCellsIgnoreEverythingWithoutDividingByZero) {
  // Columns first, then rows, as in SetTreeSize. With 0 columns, turning a number into a row would
  // divide by zero.
  const POINT sizes[] = {{0, 3}, {3, 0}, {0, 0}, {-2, -3}};
  for (POINT size : sizes) {
    // On the stack and not added to the dialog, so it is destroyed at the end of each round.
    MenuGUITree tree(&m_Dialog);
    tree.SetSize(200, 150);
    tree.SetTreeSize(size.x, size.y);
    EXPECT_EQ(tree.GetCellByNumber(1), nullptr);
    EXPECT_EQ(tree.GetCell(0, 0), nullptr);
    tree.ClearCellByNumber(1);
    tree.SetCellEnabledByNumber(1, 1);
    tree.ConnectByNumber(1, 2, 3);
    EXPECT_EQ(tree.GetPieceCount(), 0);
    // A tree that has cells takes this key even when none is current; one without cells leaves it
    // to others.
    EXPECT_FALSE(tree.HandleKeyboard(WM_KEYDOWN, VK_RETURN, 0));
    EXPECT_FALSE(tree.HandleMouse(WM_LBUTTONDOWN, {5, 5}, 0, 0));
  }
}

TEST_F(MenuGUITreeTest, CellsArePlacedDisabledAndParentedByTheTree) {
  MenuGUIButton* p = m_pTree->GetCellTemplate()->Clone();
  m_pTree->SetCellByNumber(7, p);  // row 1, column 2
  EXPECT_EQ(*m_pTree->GetCell(1, 2), p);
  // Tree 10, template 5 and two intervals of 40 give x 95; y is 20 + 6 + one interval of 30 = 56.
  EXPECT_EQ(p->m_x, 10 + 5 + 80);
  EXPECT_EQ(p->m_y, 20 + 6 + 30);
  EXPECT_FALSE(p->GetEnabled());
  EXPECT_EQ(p->GetParent(), m_pTree);
  EXPECT_FALSE(m_pTree->GetCellTemplate()->GetVisible()) << "the template stays hidden";
}

// ---- Connectors

TEST_F(MenuGUITreeTest, CellsSharingAColumnOrRowGetOneLineAndOneArrowHead) {
  struct Case {
    int r1, c1, r2, c2;
    // Line first, arrow head second. Going down, the centres are (65, 36) and (65, 96): the line
    // starts at 65 - 2 = 63, and the head is centred on B's upper edge, 96 - 10 - 2 = 84. Going
    // right, B's left edge is at 135, so the head lies at 133; heads of horizontal lines sit one
    // pixel lower than the line, 65 against 64.
    std::vector<PieceLook> pieces;
  };
  // Centres: cell (r, c) at (25 + 40 c, 36 + 30 r); pieces 4 x 4.
  const Case cases[] = {
      {0, 1, 2, 1, {{"MS_LINE_0010", 63, 36}, {"MS_LINE_0012", 63, 84}}},  // down: B's upper edge
      {2, 1, 0, 1, {{"MS_LINE_0010", 63, 36}, {"MS_LINE_0011", 63, 44}}},  // up: B's lower edge
      {1, 0, 1, 3, {{"MS_LINE_0009", 25, 64}, {"MS_LINE_0014", 133, 65}}},  // right: B's left edge
      {1, 3, 1, 0, {{"MS_LINE_0009", 25, 64}, {"MS_LINE_0013", 33, 65}}},  // left: B's right edge
  };
  for (const Case& c : cases) {
    // Removes the previous case's pieces along with its cells; otherwise Pieces would list both
    // connectors.
    m_pTree->ClearAllCells();
    Fill(c.r1, c.c1);
    MenuGUIControl* b = Fill(c.r2, c.c2);
    m_pTree->Connect(c.r1, c.c1, c.r2, c.c2, 3);
    EXPECT_EQ(Pieces(), c.pieces) << c.r1 << c.c1 << c.r2 << c.c2;
    for (int i = 0; i < m_pTree->GetPieceCount(); ++i) EXPECT_EQ(m_pTree->GetPiece(i)->GetParent(), b);
  }
  // The last case is still in place: from (1, 3) to (1, 0), centres at x 145 and 25, so the 4
  // pixel wide template is stretched over 120 pixels.
  MenuGUIStatic* line = m_pTree->GetPiece(0);
  EXPECT_FLOAT_EQ(line->GetScaleX(), 120.0f / 4.0f) << "stretched over the distance";
  EXPECT_FLOAT_EQ(line->GetScaleY(), 1.0f);
  EXPECT_EQ(m_pTree->GetPiece(1)->GetGroup(), 10) << "arrow heads are in group 10";
  EXPECT_TRUE(line->GetVisible());
  EXPECT_FALSE(line->GetEnabled());
}

TEST_F(MenuGUITreeTest, RouteThreeOnDiagonalCellsMakesSixPiecesOfTheTargetGoneWithIt) {
  struct Case {
    int r1, c1, r2, c2;
    std::vector<PieceLook> pieces;
  };
  const Case cases[] = {
      // Down-right from (25, 36) to (105, 66), half row at 51: line, corner 7, line, corner 3,
      // line, arrow down.
      {0, 0, 1, 2,
       {{"MS_LINE_0010", 23, 36}, {"MS_LINE_0006", 23, 49}, {"MS_LINE_0009", 27, 49},
        {"MS_LINE_0002", 103, 49}, {"MS_LINE_0010", 103, 53}, {"MS_LINE_0012", 103, 54}}},
      // Up-left, the mirror: corner 3 then 7, arrow up on B's lower edge.
      {1, 2, 0, 0,
       {{"MS_LINE_0010", 103, 53}, {"MS_LINE_0002", 103, 49}, {"MS_LINE_0009", 27, 49},
        {"MS_LINE_0006", 23, 49}, {"MS_LINE_0010", 23, 36}, {"MS_LINE_0011", 23, 44}}},
  };
  for (const Case& c : cases) {
    m_pTree->ClearAllCells();
    Fill(c.r1, c.c1);
    MenuGUIControl* b = Fill(c.r2, c.c2);
    m_pTree->Connect(c.r1, c.c1, c.r2, c.c2, 3);
    EXPECT_EQ(Pieces(), c.pieces);
    for (int i = 0; i < m_pTree->GetPieceCount(); ++i) EXPECT_EQ(m_pTree->GetPiece(i)->GetParent(), b);
    // The first line ends at the corner and not at the half row: from 36 to 49, or from 53 to 66
    // in the mirrored case, 13 pixels both times.
    EXPECT_FLOAT_EQ(m_pTree->GetPiece(0)->GetScaleY(), 13.0f / 4.0f);
    // Between the two corners, from x 27 to 103.
    EXPECT_FLOAT_EQ(m_pTree->GetPiece(2)->GetScaleX(), 76.0f / 4.0f);

    // The source goes first, to show that the pieces depend on the target alone.
    m_pTree->ClearCell(c.r1, c.c1);
    EXPECT_EQ(m_pTree->GetPieceCount(), 6) << "clearing the source keeps the connector";
    m_pTree->ClearCell(c.r2, c.c2);
    EXPECT_EQ(m_pTree->GetPieceCount(), 0);
    EXPECT_EQ(*m_pTree->GetCell(c.r2, c.c2), nullptr);
  }
  EXPECT_EQ(m_pTree->GetLineTemplate()->GetCloneCount(), 0) << "every piece was deleted";
}

TEST_F(MenuGUITreeTest, EachRouteTurnsItsOwnWay) {
  struct Case {
    int route;
    // Route 1 goes down, then right, and ends in a head pointing right; route 2 goes right, then
    // down. Route 4 goes right, down and right again. Numbers outside 1 to 4 lay nothing.
    std::vector<std::string> images;
  };
  // (0, 0) to (1, 2): down and to the right.
  const Case cases[] = {
      {1, {"MS_LINE_0010", "MS_LINE_0006", "MS_LINE_0009", "MS_LINE_0014"}},
      {2, {"MS_LINE_0009", "MS_LINE_0002", "MS_LINE_0010", "MS_LINE_0012"}},
      {4, {"MS_LINE_0009", "MS_LINE_0002", "MS_LINE_0010", "MS_LINE_0006", "MS_LINE_0009", "MS_LINE_0014"}},
      {0, {}},
      {5, {}},
  };
  Fill(0, 0);
  Fill(1, 2);
  for (const Case& c : cases) {
    m_pTree->Connect(0, 0, 1, 2, c.route);
    std::vector<std::string> images;
    for (const PieceLook& p : Pieces()) images.push_back(p.image);
    EXPECT_EQ(images, c.images) << c.route;
    // Clearing the target is what removes its pieces, but it empties the cell too, so the cell is
    // filled again for the next route.
    m_pTree->ClearCell(1, 2);
    Fill(1, 2);
  }
  // Route 4 across the half column (x 45): the vertical line runs there.
  m_pTree->Connect(0, 0, 1, 2, 4);
  // The turn lies half an interval past the source's centre, 25 + 20 = 45, and not at the midpoint
  // 65 between the two cells.
  EXPECT_EQ(m_pTree->GetPiece(2)->m_x, 45 - 2);
}

TEST_F(MenuGUITreeTest, ConnectorsNeedTwoFilledDistinctCellsAndLinesOneStraightDirection) {
  Fill(0, 0);
  // A cell cannot be connected to itself.
  m_pTree->Connect(0, 0, 0, 0, 3);
  m_pTree->Connect(0, 0, 1, 1, 3);  // empty target
  m_pTree->Connect(0, 0, 5, 1, 3);  // outside
  EXPECT_EQ(m_pTree->GetPieceCount(), 0);
  // No length, hence no direction; the next call is diagonal, which one stretched piece cannot
  // show.
  EXPECT_EQ(m_pTree->AddLinePiece(5, 5, 5, 5), nullptr);
  EXPECT_EQ(m_pTree->AddLinePiece(5, 5, 9, 9), nullptr);
  EXPECT_EQ(m_pTree->GetPieceCount(), 0);
  // The ends are given right to left; the piece still starts at x 5, with y 5 - 2 = 3 to centre
  // its 4 pixels on the line.
  EXPECT_NE(m_pTree->AddLinePiece(9, 5, 5, 5), nullptr);
  EXPECT_EQ(Pieces(), (std::vector<PieceLook>{{"MS_LINE_0009", 5, 3}})) << "from the smaller end";
}

TEST_F(MenuGUITreeTest, EnablingAndLockingACellReachTheConnectorsEndingThere) {
  MenuGUIControl* a = Fill(0, 0, false);
  MenuGUIControl* b = Fill(1, 2, false);
  m_pTree->Connect(0, 0, 1, 2, 3);
  // Number 1 is cell (0, 0), the source, so the connector must not react.
  m_pTree->SetCellEnabledByNumber(1, 1);
  EXPECT_TRUE(a->GetEnabled());
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(m_pTree->GetPiece(i)->GetEnabled()) << "pieces belong to the target";
  m_pTree->SetCellEnabled(1, 2, 1);
  // Number 7 is (1, 2), the target: 6 / 4 = 1, remainder 2.
  m_pTree->SetCellLockByNumber(7, 1);
  EXPECT_TRUE(b->GetEnabled());
  EXPECT_EQ(b->GetLock(), 1);
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(m_pTree->GetPiece(i)->GetEnabled());
    EXPECT_EQ(m_pTree->GetPiece(i)->GetLock(), 1);
  }
  EXPECT_EQ(a->GetLock(), 0);
}

// ---- Keys and mouse

TEST_F(MenuGUITreeTest, WithoutACurrentCellArrowsMoveNothingAndConfirmKeysAreTaken) {
  // A filled cell does not become current by itself; here no mouse move has chosen it.
  Fill(0, 0);
  for (WPARAM key : {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN}) {
    EXPECT_FALSE(m_pTree->HandleKeyboard(WM_KEYDOWN, key, 0)) << key;
    EXPECT_EQ(m_pTree->GetCurrentRow(), -1);
    EXPECT_EQ(m_pTree->GetCurrentColumn(), -1);
  }
  for (WPARAM key : {VK_RETURN, VK_ESCAPE, VK_SPACE}) EXPECT_TRUE(m_pTree->HandleKeyboard(WM_KEYDOWN, key, 0)) << key;
  // The confirm keys were taken but reported nothing, as there was no cell to pass them to.
  EXPECT_TRUE(TreeEvents().empty());
}

TEST_F(MenuGUITreeTest, ArrowsSkipEmptyCellsNeverWrapAndTakeTheCursorAlong) {
  Fill(0, 0);
  Fill(0, 3);
  Fill(2, 0, false);
  m_pTree->HandleMouse(WM_MOUSEMOVE, Center(0, 0), 0, 0);  // hovering makes it current
  struct Case {
    WPARAM key;
    // What HandleKeyboard returns, which is not whether the cursor moved: the last case moves and
    // still returns false.
    bool taken;
    int row, column;
  };
  const Case cases[] = {
      {VK_RIGHT, true, 0, 3},                           // over two empty cells
      {VK_RIGHT, false, 0, 3}, {VK_DOWN, false, 0, 3},  // off the grid: no wrap
      {VK_LEFT, true, 0, 0},   {VK_LEFT, false, 0, 0},  {VK_UP, false, 0, 0},
      {VK_DOWN, false, 2, 0},  // moved onto a disabled cell, which does not take the key
  };
  for (const Case& c : cases) {
    EXPECT_EQ(m_pTree->HandleKeyboard(WM_KEYDOWN, c.key, 0), c.taken) << c.key;
    EXPECT_EQ(m_pTree->GetCurrentRow(), c.row);
    EXPECT_EQ(m_pTree->GetCurrentColumn(), c.column);
  }
  // Dialog + tree + template + row 2 x 30 + three quarters of 20.
  EXPECT_EQ(g_pGuiMouse->GetX(), 100 + 10 + 5 + 0 + 15);
  EXPECT_EQ(g_pGuiMouse->GetY(), 50 + 20 + 6 + 60 + 15);
  // From (2, 0) up over the empty (1, 0) to (0, 0), then right to (0, 3), whose offset is 3 x 40 =
  // 120.
  m_pTree->HandleKeyboard(WM_KEYDOWN, VK_UP, 0);
  m_pTree->HandleKeyboard(WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(g_pGuiMouse->GetX(), 100 + 10 + 5 + 120 + 15);
  EXPECT_EQ(g_pGuiMouse->GetY(), 50 + 20 + 6 + 0 + 15);
}

TEST_F(MenuGUITreeTest, ConfirmKeysReachTheCurrentCellOrReportKeyUpForADisabledOne) {
  struct Case {
    bool enabled;
    bool keyUpTaken;
  };
  for (const Case& c : {Case{false, false}, Case{true, true}}) {
    m_pTree->ClearAllCells();
    TreeEvents().clear();
    Fill(1, 1, c.enabled);
    m_pTree->HandleMouse(WM_MOUSEMOVE, Center(1, 1), 0, 0);
    // The hover that made the cell current has reported mouse moves; they are dropped so that only
    // the key's messages count.
    TreeEvents().clear();
    // The key-down is taken and sets the latch for both cells. The disabled cell has its WM_KEYUP
    // reported right here; the enabled button waits for the real key-up.
    EXPECT_TRUE(m_pTree->HandleKeyboard(WM_KEYDOWN, VK_RETURN, 0));
    EXPECT_EQ(g_bMenuTreeKeyLatch, 1);
    EXPECT_EQ(m_pTree->HandleKeyboard(WM_KEYUP, VK_RETURN, 0), c.keyUpTaken);
    EXPECT_EQ(g_bMenuTreeKeyLatch, 0);
    // Either the tree for the disabled cell at the key-down, or the button at its key-up.
    EXPECT_EQ(TreeEvents(), (std::vector<TreeEvent>{{WM_KEYUP, VK_RETURN}})) << c.enabled;
    EXPECT_FALSE(m_pTree->HandleKeyboard(WM_KEYUP, VK_RETURN, 0)) << "no latch, no key-up";
  }
}

TEST_F(MenuGUITreeTest, MouseOnADisabledCellReportsTheNextMessage) {
  struct Case {
    UINT uMsg;
    bool enabled;
    bool taken;
    std::vector<TreeEvent> events;
  };
  // The next message is the number plus one: WM_LBUTTONDOWN 0x201 becomes WM_LBUTTONUP 0x202, and
  // WM_MOUSEMOVE 0x200 becomes 0x201. Enabled cells handle the message themselves.
  const Case cases[] = {
      {WM_LBUTTONDOWN, false, true, {{WM_LBUTTONUP, 0}}},
      {WM_MOUSEMOVE, false, true, {{WM_MOUSEMOVE, 0}, {0x201, 0}}},
      {WM_MOUSEMOVE, true, false, {{WM_MOUSEMOVE, 0}, {WM_MOUSEMOVE, 0}}},  // the tree's, then the button's
      {WM_LBUTTONDOWN, true, true, {}},
  };
  for (const Case& c : cases) {
    m_pTree->ClearAllCells();
    Fill(2, 3, c.enabled);
    TreeEvents().clear();
    EXPECT_EQ(m_pTree->HandleMouse(c.uMsg, Center(2, 3), 0, 0), c.taken);
    EXPECT_EQ(TreeEvents(), c.events) << c.uMsg << c.enabled;
    // A click or a move makes the cell current, whether it is enabled or not.
    EXPECT_EQ(m_pTree->GetCurrentRow(), 2);
    EXPECT_EQ(m_pTree->GetCurrentColumn(), 3);
  }
  TreeEvents().clear();
  EXPECT_FALSE(m_pTree->HandleMouse(WM_LBUTTONDOWN, Center(0, 0), 0, 0)) << "an empty cell";
  EXPECT_FALSE(m_pTree->HandleMouse(WM_LBUTTONDOWN, {300, 300}, 0, 0)) << "outside the tree";
  // The cell at (2, 3) is still filled, so only the tree's own switch can stop this click.
  m_pTree->SetEnabled(false);
  EXPECT_FALSE(m_pTree->HandleMouse(WM_LBUTTONDOWN, Center(2, 3), 0, 0));
  EXPECT_TRUE(TreeEvents().empty());
}

TEST_F(MenuGUITreeTest, CursorGoesToTheFirstFilledCellOrTheTreeWithoutTemplate) {
  // Filled in reverse on purpose: the first cell is found row by row, so (1, 3) wins over (2, 0)
  // despite its later filling and higher column.
  Fill(2, 0);
  Fill(1, 3);
  m_Dialog.SetFocusWithCursorTo(m_pTree);
  EXPECT_EQ(g_pGuiMouse->GetX(), 100 + 10 + 5 + 120 + 15);
  EXPECT_EQ(g_pGuiMouse->GetY(), 50 + 20 + 6 + 30 + 15);
  EXPECT_EQ(m_Dialog.GetFocusControl(), m_pTree);

  MenuGUITree* bare = GUINew<MenuGUITree>(__FILE__, __LINE__, &m_Dialog);
  bare->SetLocation(0, 0);
  bare->SetSize(80, 40);
  bare->SetTreeSize(2, 2);
  m_Dialog.AddTree(bare);
  m_Dialog.SetFocusWithCursorTo(bare);
  // Without a cell template the cursor goes to three quarters of the tree itself: 60 of 80 and 30
  // of 40.
  EXPECT_EQ(g_pGuiMouse->GetX(), 100 + 60);
  EXPECT_EQ(g_pGuiMouse->GetY(), 50 + 30);
}

// ---- Showing

TEST_F(MenuGUITreeTest, HidingAndShowingReachCellsAndPiecesButNeverTheTemplates) {
  MenuGUIControl* a = Fill(0, 0);
  Fill(1, 0);
  // Cells in one column get two pieces, the line at 0 and the arrow head at 1.
  m_pTree->Connect(0, 0, 1, 0, 3);
  m_pTree->SetVisible(false);
  EXPECT_FALSE(a->GetVisible());
  EXPECT_FALSE(m_pTree->GetPiece(0)->GetVisible());
  m_pTree->SetVisible(true);
  EXPECT_TRUE(a->GetVisible());
  EXPECT_TRUE(m_pTree->GetPiece(1)->GetVisible());
  // Passing the switch on to the templates would make them appear in the dialog as controls of
  // their own.
  EXPECT_FALSE(m_pTree->GetCellTemplate()->GetVisible());
  EXPECT_FALSE(m_pTree->GetLineTemplate()->GetVisible());
}

// ---- Clones and deletion

TEST_F(MenuGUITreeTest, ClonesCopyTheLayoutNotTheCellsAndAreNumbered) {
  Fill(0, 0);
  MenuGUITree* first = m_pTree->Clone();
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first->GetName(), "MartialTree001");
  EXPECT_EQ(first->GetCloneSource(), m_pTree);
  int cols = 0, rows = 0, ci = 0, ri = 0;
  first->GetTreeSize(&cols, &rows);
  first->GetInterval(&ci, &ri);
  EXPECT_EQ((std::vector<int>{cols, rows, ci, ri}), (std::vector<int>{4, 3, 40, 30}));
  EXPECT_EQ(*first->GetCell(0, 0), nullptr);
  ASSERT_NE(first->GetCellTemplate(), nullptr);
  // Each tree has its own template, with the same layout.
  EXPECT_NE(first->GetCellTemplate(), m_pTree->GetCellTemplate());
  EXPECT_EQ(first->GetCellTemplate()->m_x, 5);
  EXPECT_EQ(first->GetLineTemplate()->m_width, 4);
  EXPECT_EQ(first->m_x, 10);
  MenuGUITree* last = nullptr;
  for (int i = 0; i < 9; ++i) last = m_pTree->Clone();
  EXPECT_STREQ(last->GetName(), "MartialTree010");
  // The source tree plus ten clones; Clone adds the new tree to the source's dialog.
  EXPECT_EQ(m_Dialog.GetControlCount(), 11);

  GUIDelete(first);  // on its own: leaves the list and the count
  EXPECT_EQ(m_Dialog.GetControlCount(), 10);
  EXPECT_EQ(m_pTree->GetCloneCount(), 9);
  // Takes the source, the first control, off the list without deleting it, as the next line still
  // uses it. The nine remaining clones then leave with it.
  m_Dialog.RemoveControlAt(0);
  GUIDelete(m_pTree);  // takes its clones along
  m_pTree = nullptr;
  EXPECT_EQ(m_Dialog.GetControlCount(), 0);
}

TEST_F(MenuGUITreeTest, LongNamesKeepTheCloneDigitsAndDialogsDeleteSourcesAndClonesInAnyOrder) {
  const std::string name(258, 'k');
  m_pTree->SetName(name.c_str());
  MenuGUITree* clone = m_pTree->Clone();
  // Two of the 258 letters give way, so that the three digits are kept whole: 256 + 3 = 259
  // characters.
  EXPECT_EQ(std::string(clone->GetName()), std::string(256, 'k') + "001");
  clone->Clone();  // a clone's own clone
  Fill(0, 0);
  MenuGUITree* other = MakeTree("Other");
  other->Clone();
  // A clone whose source the dialog does not hold, with a control after it.
  MenuGUITree outside(&m_Dialog);
  outside.SetName("Outside");
  ASSERT_NE(outside.Clone(), nullptr);
  MenuGUIStatic* after = GUINew<MenuGUIStatic>(__FILE__, __LINE__, &m_Dialog);
  m_Dialog.AddControl(after);
  // The dialog deletes the first control, whose clones leave the list before the dialog goes on.
  m_Dialog.RemoveAllControls();
  EXPECT_EQ(m_Dialog.GetControlCount(), 0);
  // A clone deleted by the dialog also signs off from its source, which is still alive here.
  EXPECT_EQ(outside.GetCloneCount(), 0);
  m_pTree = nullptr;
}

}  // namespace
}  // namespace wq7::test
