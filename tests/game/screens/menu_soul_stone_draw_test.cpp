// The older soul stone page run by an OldMenuHost in the headless game on the sample data set:
// its frame (equipment rows with their cells and set stones, the stone list with its scroll bar,
// the focused stone's details and the tip) against a reference image, the pointer over cells,
// name frames and list rows (rows end at the last drawn row), the mouse's pick and place, and
// the scroll bar's thumb and arrows.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/render/kestrel_dx.h"
#include "engine/render/ks_window.h"
#include "game/core/gui_mouse.h"
#include "game/core/shell_globals.h"
#include "game/data/game_data_hooks.h"
#include "game/data/item_bag.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/gui/panels/general_menu.h"
#include "game/gui/panels/scroll_bar.h"
#include "game/screens/menu_soul_stone.h"
#include "game/screens/old_menu_host.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"
#include "tests/game/gui/reference_image.h"
#include "tests/game/shell/game_fixture.h"

namespace wq7::test {
namespace {

// Sample items: a sword of six cells, an armour of eight, and stones of one, two (one column),
// three and four cells; 309 fits the head only.
constexpr int kSoulSword = 300, kSoulArmour = 303, kSoulSpark = 306, kSoulTwin = 307, kSoulTriple = 308,
              kSoulHelmStone = 309, kSoulWind = 311;

class MenuSoulStoneDrawTest : public GameFixture {
 protected:
  void SetUp() override {
    SetTestClock(100000);
    ASSERT_EQ(StartGame("MAP=1 /w /sWidth=1024 /sHeight=768"), 1);
    ASSERT_NE(g_pGeneralMenu, nullptr);
    ASSERT_NE(g_pGuiMouse, nullptr);
    RoleManGroupClass& group = *g_pRoleManGroupControl->GetNowRoleManGroup();
    group.ResetGroup();
    m_pRoles[0] = group.InsertRoleData(1, false, false, false);
    ASSERT_NE(m_pRoles[0], nullptr);
    RoleDataStruct& data = *m_pRoles[0]->GetRoleData();
    data.Equipment[0] = ItemStackStruct{};
    data.Equipment[0].nItemId = kSoulSword;
    data.Equipment[0].nCount = 1;
    // A two-cell stone already set at cell 3 (cells 3 and 4).
    data.Equipment[0].nSocket[2] = kSoulTwin, data.Equipment[0].nSocketValue[2] = 0x03;
    data.Equipment[0].nSocket[3] = -3, data.Equipment[0].nSocketValue[3] = -3;
    data.Equipment[2] = ItemStackStruct{};
    data.Equipment[2].nItemId = kSoulArmour;
    data.Equipment[2].nCount = 1;
    data.Equipment[2].nSocket[0] = kSoulSpark, data.Equipment[2].nSocketValue[0] = 0x01;
    Bag().nCount = 0;
  }
  void TearDown() override {
    m_Host.Stop();
    EndGame();
  }
  static ItemBagStruct& Bag() { return *g_GameDataHooks.pfnGetCurrentTeamBag(); }
  static void Put(int nId, int nCount) {
    ItemStackStruct stack{};
    stack.nItemId = nId;
    stack.nCount = nCount;
    ASSERT_EQ(ItemBagAddItem(&Bag(), &stack), nCount);
  }
  MenuSoulStone* RunPage() {
    auto* pPage = new MenuSoulStone(&m_nRoleCount, &m_nCurrent, &m_bChanged, &m_bMessage, m_pRoles);
    m_Host.Run(pPage);
    pPage->BuildStoneList();
    return pPage;
  }
  // The pointer at the centre of a rectangle, then one pass of the page with the given clicks.
  void PointAt(const RECT& r, bool bClick = false, bool bHeld = false) {
    g_pGuiMouse->SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    m_Host.Input().bLeftReleased = bClick ? 1 : 0;
    m_Host.Input().bLeftPressed = bHeld ? 1 : 0;
    m_Host.Frame();
  }

  OldMenuHost m_Host;
  int m_nRoleCount = 1, m_nCurrent = 0, m_bChanged = 0, m_bMessage = 0;
  RoleManClass* m_pRoles[kSoulStoneRoles] = {};
};

// The page's frame: the sword's cells with the set two-cell stone, the armour's stone, the
// chosen weapon row, the list of the weapon's sixteen stones with its scroll bar and the second
// row focused (its icon, shape and help), and the tip of the stone under the focused cell. Only the page's rectangle
// is compared: the field behind it is not the page's.
TEST_F(MenuSoulStoneDrawTest, FrameMatchesTheReference) {
  Put(kSoulSpark, 3);
  Put(kSoulTwin, 2);
  Put(kSoulTriple, 1);
  Put(kSoulWind, 1);
  Put(kSoulHelmStone, 1);
  for (int i = 0; i < 12; ++i) {  // more single stacks: the list passes a page and shows its bar
    ItemStackStruct& stack = Bag().Stacks[Bag().nCount++];
    stack = ItemStackStruct{};
    stack.nItemId = kSoulWind;
    stack.nCount = 1;
  }
  MenuSoulStone* pPage = RunPage();
  ASSERT_EQ(pPage->GetListCount(), 16);  // the head stone is not listed for the weapon
  pPage->SetFocusedRow(1);
  RECT cell;
  ASSERT_TRUE(pPage->GetCellRect(4, &cell));
  g_pGuiMouse->SetCursorPos(cell.left + 5, cell.top + 5);
  Frame();
  m_Host.Frame();
  ASSERT_EQ(pPage->GetFocusedCell(), 4);  // the pointer over cell 4 focuses it
  DrawGlobalFontText();  // the frame end's step: the texts queued on the back surface
  UINT width = 0;
  const std::vector<DWORD> screen = ReadScreen("soul_stone_page.png", &width);
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_TRUE(MenuPage::GetPanelRect(87, &x, &y, &w, &h));
  std::vector<DWORD> page;
  for (int row = y; row < y + h; ++row)
    for (int col = x; col < x + w; ++col) page.push_back(screen[static_cast<size_t>(row) * width + col] | 0xFF000000u);
  ExpectMatchesReference(KSGetWorldDevice(g_WorldID), page, WQ7_SCREENS_REFERENCE_DIR "/soul_stone_page.png",
                         std::filesystem::current_path(), static_cast<UINT>(w), static_cast<UINT>(h));
}

// With the mouse alone: a name frame chooses its slot, a cell is selected, a list row picks a
// stone, a fitting cell takes it; a right click backs out a state.
TEST_F(MenuSoulStoneDrawTest, MouseChoosesSlotCellStoneAndPlace) {
  Put(kSoulWind, 2);  // fits every slot
  MenuSoulStone* pPage = RunPage();
  RECT r;
  ASSERT_TRUE(pPage->GetSlotRect(2, &r));
  PointAt(r);
  EXPECT_EQ(pPage->GetHoverSlot(), 2);
  EXPECT_EQ(pPage->GetSlot(), 0);
  PointAt(r, true);
  EXPECT_EQ(pPage->GetSlot(), 2);
  ASSERT_EQ(pPage->GetListCount(), 1);
  ASSERT_TRUE(pPage->GetCellRect(6, &r));
  PointAt(r, true);
  EXPECT_EQ(pPage->GetSelectedCell(), 6);
  EXPECT_EQ(pPage->GetState(), 2);
  ASSERT_TRUE(pPage->GetRowRect(0, &r));
  PointAt(r, true);
  ASSERT_EQ(pPage->GetPicked(), 1);
  EXPECT_EQ(pPage->GetFitFlag(1), 0);  // the armour's stone sits there
  EXPECT_EQ(pPage->GetFitFlag(6), 1);
  ASSERT_TRUE(pPage->GetCellRect(6, &r));
  PointAt(r, true);
  const ItemStackStruct& armour = m_pRoles[0]->GetRoleData()->Equipment[2];
  EXPECT_EQ(armour.nSocket[5], kSoulWind);
  EXPECT_EQ(armour.nSocketValue[5], 0x01);
  EXPECT_EQ(m_bChanged, 1);
  EXPECT_EQ(pPage->GetState(), 1);
  EXPECT_EQ(ItemBagGetItemCount(&Bag(), kSoulWind), 1);
  m_Host.Input().bRightReleased = 1;
  m_Host.Frame();
  EXPECT_EQ(pPage->GetState(), 0);
  EXPECT_EQ(m_Host.GetPage(), pPage);
  m_Host.Input().bRightReleased = 1;
  m_Host.Frame();
  EXPECT_EQ(m_Host.GetPage(), nullptr);  // a right click in state 0 closes the page
}

// Rows reach from the remove row to the last drawn row; the row below it is no row. A click on
// a stone row clears the selected cell and picks the stone. Then with thirty stones: holding
// the down arrow scrolls one row and shows its pressed look; a click on the track below the
// thumb pages down and moves the thumb further.
TEST_F(MenuSoulStoneDrawTest, ListRowsEndAtTheLastDrawnRowAndTheScrollBarScrolls) {
  Put(kSoulSpark, 1);
  Put(kSoulTwin, 1);
  Put(kSoulWind, 1);
  MenuSoulStone* pPage = RunPage();
  ASSERT_EQ(pPage->GetListCount(), 3);
  ASSERT_EQ(pPage->GetDrawnRows(), 3);
  RECT r;
  ASSERT_TRUE(pPage->GetRowRect(2, &r));
  PointAt(r);
  EXPECT_EQ(pPage->GetFocusedRow(), 2);
  EXPECT_EQ(pPage->GetState(), 2);
  ASSERT_TRUE(pPage->GetRowRect(3, &r));
  PointAt(r);
  EXPECT_EQ(pPage->GetFocusedRow(), 2);  // not drawn: nothing there
  ASSERT_TRUE(pPage->GetRowRect(-1, &r));
  PointAt(r);
  EXPECT_EQ(pPage->GetFocusedRow(), -1);
  ASSERT_TRUE(pPage->GetRowRect(0, &r));
  pPage->SetSelectedCell(5);
  PointAt(r, true);
  EXPECT_EQ(pPage->GetSelectedCell(), 0);
  EXPECT_EQ(pPage->GetPicked(), 1);

  Bag().nCount = 0;
  for (int i = 0; i < 30; ++i) {
    ItemStackStruct& stack = Bag().Stacks[Bag().nCount++];
    stack = ItemStackStruct{};
    stack.nItemId = kSoulSpark;
    stack.nCount = 1;
  }
  pPage->BuildStoneList();
  ASSERT_EQ(pPage->GetListCount(), 30);
  ASSERT_EQ(pPage->GetPicked(), 0);
  EXPECT_EQ(pPage->GetScrollBar()->GetThumbPos(), 0);
  int dx = 0, dy = 0, dw = 0, dh = 0;
  ASSERT_TRUE(MenuPage::GetPanelRect(185, &dx, &dy, &dw, &dh));
  PointAt(RECT{dx, dy, dx + dw, dy + dh}, false, true);
  EXPECT_EQ(pPage->GetTopRow(), 1);
  EXPECT_EQ(pPage->GetArrowLook(1), 2);
  EXPECT_EQ(pPage->GetState(), 2);
  const int nThumb = pPage->GetScrollBar()->GetThumbPos();
  EXPECT_GT(nThumb, 0);
  ScrollBarLayout l{};
  pPage->GetScrollBar()->GetLayout(&l);
  PointAt(RECT{l.TrackX, l.TrackY + l.TrackHeight - 8, l.TrackX + l.TrackWidth, l.TrackY + l.TrackHeight - 4}, true);
  EXPECT_EQ(pPage->GetTopRow(), 14);
  EXPECT_GT(pPage->GetScrollBar()->GetThumbPos(), nThumb);
}

}  // namespace
}  // namespace wq7::test
