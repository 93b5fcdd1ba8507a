// The formation page's input in the real game: scripted keys through the window's message
// loop (list, grid, swap with the dolls following, the three steps of Esc back to "Array"),
// choose mode with the mouse, and the grid's arrow search.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/kestrel_dx.h"
#include "engine/render/ks_window.h"
#include "game/core/gui_mouse.h"
#include "tests/game/gui/reference_image.h"
#include "tests/game/mainmenu/menu_array_set_fixture.h"

namespace wq7::test {
namespace {

class MenuArraySetInputTest : public MenuArraySetFixture {
 protected:
  std::string Focus() { return FocusName(PageDialog()); }
  void ExpectScreen(const char* pszReference) {
    Frame();
    UINT width = 0;
    std::vector<DWORD> frame = ReadScreen("array_page.png", &width);
    for (DWORD& p : frame) p |= 0xFF000000u;
    ExpectMatchesReference(KSGetWorldDevice(g_WorldID), frame,
                           (std::string(WQ7_MAINMENU_REFERENCE_DIR "/") + pszReference).c_str(),
                           std::filesystem::current_path(), width, 768);
  }
};

// Enter on an entry shows its grid with the cursor on the first usable position; Enter picks,
// the arrows move among usable positions, Enter on a second position swaps and the dolls
// follow. Esc cancels a pick, a second Esc returns to the list, a third to "Array". The two
// pictures were made once and looked at (the heroes on positions 2 and 5, then after a swap
// and a move on 2 and 4, position 4 highlighted); WQ7_UPDATE_REFERENCES=1 rewrites them.
TEST_F(MenuArraySetInputTest, KeysPickMoveSwapBackOutAndBringInARole) {
  SetParty({1, 2});
  Place(0, {{1, 5}, {2, 2}});
  OpenArrayPage();
  EXPECT_FALSE(Root()->IsKeyboardInputEnabled());
  EXPECT_EQ(Focus(), "Array_00");
  EXPECT_EQ(Page().GetDollId(4), 1);
  EXPECT_EQ(Page().GetDollId(1), 2);
  ExpectScreen("array_page_before.png");

  Press(VK_RETURN);
  EXPECT_EQ(Focus(), "Position1");
  EXPECT_EQ(Page().m_nSelPosition, 1);
  EXPECT_EQ(g_pGuiMouse->GetX(), Control("Position1")->m_x + Control("Position1")->m_width / 2);
  EXPECT_EQ(g_pGuiMouse->GetY(), Control("Position1")->m_y + Control("Position1")->m_height / 2 + 110);
  Press(VK_RIGHT);
  EXPECT_EQ(Focus(), "Position2");
  Press(VK_RETURN);
  EXPECT_EQ(Page().m_bPicked, 1);
  EXPECT_EQ(Control("Position2")->GetLock(), 1);
  Press(VK_DOWN);
  EXPECT_EQ(Focus(), "Position5");
  EXPECT_EQ(Page().m_nTargetPosition, 5);
  EXPECT_EQ(Page().m_nSelPosition, 2);
  Press(VK_RETURN);
  EXPECT_EQ(Table()[0][0], 2);
  EXPECT_EQ(Table()[0][1], 5);
  EXPECT_EQ(Page().m_bPicked, 0);
  EXPECT_EQ(Control("Position2")->GetLock(), 0);
  EXPECT_EQ(Page().GetDollId(1), 1);
  EXPECT_EQ(Page().GetDollId(4), 2);
  // Onto an empty position: hero 2 moves from 5 to 4.
  Press(VK_RETURN);
  Press(VK_LEFT);
  EXPECT_EQ(Focus(), "Position4");
  Press(VK_RETURN);
  EXPECT_EQ(Table()[0][1], 4);
  EXPECT_EQ(Page().GetDollId(3), 2);
  EXPECT_EQ(Page().GetDollId(4), 0);
  ExpectScreen("array_page_after.png");

  Press(VK_RETURN);  // picks 4 again
  EXPECT_EQ(Page().m_bPicked, 1);
  Press(VK_ESCAPE);
  EXPECT_EQ(Page().m_bPicked, 0);
  EXPECT_EQ(Control("Position4")->GetLock(), 0);
  EXPECT_EQ(Focus(), "Position4");
  Press(VK_ESCAPE);
  EXPECT_EQ(Focus(), "Array_00");
  EXPECT_FALSE(Root()->IsKeyboardInputEnabled());
  Press(VK_ESCAPE);
  EXPECT_TRUE(Root()->IsKeyboardInputEnabled());
  EXPECT_EQ(FocusName(Root()), "Array");
  EXPECT_FALSE(PageDialog()->IsKeyboardInputEnabled());

  // A stand-by role chosen first and then a grid position takes that position's role's place.
  {
    SetParty({1, 2, 3, 4, 5, 6});
    Man(6)->SetReserveFlag();
    Place(0, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}});
    OpenArrayPage();
    ASSERT_TRUE(Shown("Role1"));
    PageDialog()->SetFocusWithCursor("Role1", MENU_CONTROL_BUTTON);
    Press(VK_RETURN);
    EXPECT_EQ(Page().m_bRoleChosen, 1);
    EXPECT_EQ(Page().m_nChosenRole, 6);
    EXPECT_EQ(Control("Role1")->GetLock(), 1);
    EXPECT_EQ(Focus(), "Position1");
    Press(VK_RIGHT);
    Press(VK_RIGHT);
    EXPECT_EQ(Focus(), "Position3");
    Press(VK_RETURN);
    EXPECT_EQ(Table()[0][5], 3);
    EXPECT_EQ(Table()[0][2], 0);
    EXPECT_FALSE(Man(3)->IsFightMember());
    EXPECT_TRUE(Man(6)->IsFightMember());
    EXPECT_EQ(Page().m_bRoleChosen, 0);
    EXPECT_EQ(Element("Role1", MENU_CONTROL_BUTTON, "Head")->m_nFrameShown, 3);
    EXPECT_EQ(Page().GetDollId(2), 6);
  }
}

// Choose mode with the mouse: "ArrayTitle" locks; an unlocked entry then shows its grid,
// becomes current with its set button locked, "NowArray" and the party's formation index
// following, and choose mode ends.
TEST_F(MenuArraySetInputTest, ChooseModeMakesTheEntryCurrentAndArrowsSearchTheGrid) {
  SetParty({1, 2});
  Learn(1, kArrayTestCrossArt);
  OpenArrayPage(true);
  ASSERT_EQ(Page().GetEntryCount(), 2);
  Click(PageDialog(), Control("ArrayTitle"));
  EXPECT_EQ(Page().m_bChooseMode, 1);
  EXPECT_EQ(Control("ArrayTitle")->GetLock(), 1);
  Click(PageDialog(), Control("Array_01"));
  EXPECT_EQ(Page().m_nShownEntry, 1);
  EXPECT_EQ(Group().GetNowArrayIndex(), kArrayTestCross - 1);
  EXPECT_EQ(Control("SetArray_01")->GetLock(), 1);
  EXPECT_EQ(Control("SetArray_00")->GetLock(), 0);
  EXPECT_EQ(Control("Array_01")->GetLock(), 1);
  EXPECT_EQ(TextOf("ArrayTitle", MENU_CONTROL_BUTTON, "NowArray"), "Cross");
  EXPECT_EQ(Page().m_bChooseMode, 0);
  EXPECT_EQ(Control("ArrayTitle")->GetLock(), 0);
  // Without choose mode an entry only shows its grid.
  Click(PageDialog(), Control("Array_00"));
  EXPECT_EQ(Page().m_nShownEntry, 0);
  EXPECT_EQ(Group().GetNowArrayIndex(), kArrayTestCross - 1);

  // In a cross (2, 4, 5, 6, 8) the arrows wrap within a row or column, skipping unused
  // positions, and keep the position when the line has no other.
  {
    SetParty({1, 2});
    Learn(1, kArrayTestCrossArt);
    OpenArrayPage();
    Page().m_nShownEntry = 1;
    Page().ShowArrayPosition();
    struct Case {
      int nFrom, vk, nWant;
    };
    const Case cases[] = {
        {6, VK_RIGHT, 4}, {2, VK_UP, 8},   {2, VK_LEFT, 2}, {2, VK_RIGHT, 2}, {5, VK_DOWN, 8},
        {8, VK_DOWN, 2},  {4, VK_LEFT, 6}, {4, VK_UP, 4},   {0, VK_DOWN, 4},  {1, VK_RIGHT, 2},
    };
    for (const Case& c : cases)
      EXPECT_EQ(Page().FindGridNeighbour(c.nFrom, c.vk), c.nWant) << c.nFrom << " " << c.vk;
  }
}

}  // namespace
}  // namespace wq7::test
