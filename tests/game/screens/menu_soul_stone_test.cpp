// The older soul stone page on a small item table: which stones are listed, where a stone's
// shape fits (every covered cell inside the grid, in the equipment's mask and empty), placing
// and removing a stone with the bag and the role's bonuses, a full bag, and paging the list.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "game/data/item_bag.h"
#include "game/data/role_data.h"
#include "game/screens/menu_soul_stone.h"
#include "tests/game/data/role_fixture.h"

namespace wq7::test {
namespace {

class MenuSoulStoneTest : public RoleTest {
 protected:
  MenuSoulStoneTest() {
    ItemDataStruct weapon = RoleItem(1);
    weapon.nCellMask = 0xFF;
    m_nWeapon = AddItem(weapon);
    ItemDataStruct vertical = RoleItem(kSoulStoneItemType, {0, 0, 5});
    vertical.nCellMask = 0x3;  // cells 0 and 1: one column
    m_nVertical = AddItem(vertical);
    ItemDataStruct horizontal = RoleItem(kSoulStoneItemType, {0, 0, 0, 7});
    horizontal.nCellMask = 0x5;  // cells 0 and 2: one row
    m_nHorizontal = AddItem(horizontal);
    ItemDataStruct headStone = RoleItem(kSoulStoneItemType);
    headStone.nCellMask = 0x1;
    headStone.nSoulStoneWord = 2;  // head slot only
    m_nHeadStone = AddItem(headStone);
    Load();
    Role().GetRoleData()->Equipment[0].nItemId = m_nWeapon;
    Role().GetRoleData()->Equipment[0].nCount = 1;
    m_pRoles[0] = &Role();
    m_pPage = std::make_unique<MenuSoulStone>(&m_nRoleCount, &m_nCurrent, &m_bChanged, &m_bMessage, m_pRoles);
  }

  void PutStones(int nId, int nCount) {
    ItemStackStruct stack{};
    stack.nItemId = nId;
    stack.nCount = nCount;
    ASSERT_EQ(ItemBagAddItem(&m_Fakes.bag, &stack), nCount);
  }
  int BagCount(int nId) const { return ItemBagGetItemCount(&m_Fakes.bag, nId); }
  std::int32_t* Cells() { return Role().GetRoleData()->Equipment[0].nSocket; }
  std::int32_t* Values() { return Role().GetRoleData()->Equipment[0].nSocketValue; }
  // Lists the bag, picks list entry nEntry and places it at cell number nCell.
  int Place(int nEntry, int nCell) {
    m_pPage->BuildStoneList();
    m_pPage->SetFocusedRow(nEntry);
    if (!m_pPage->PickStone()) return 0;
    m_pPage->SetTargetCell(nCell);
    return m_pPage->PlaceStone();
  }

  int m_nWeapon = 0, m_nVertical = 0, m_nHorizontal = 0, m_nHeadStone = 0;
  int m_nRoleCount = 1, m_nCurrent = 0, m_bChanged = 0, m_bMessage = 0;
  RoleManClass* m_pRoles[kSoulStoneRoles] = {};
  std::unique_ptr<MenuSoulStone> m_pPage;
};

TEST_F(MenuSoulStoneTest, ListsOnlyStonesOfTheChosenSlot) {
  PutStones(1, 3);  // not a stone
  PutStones(m_nHeadStone, 1);
  PutStones(m_nVertical, 2);
  m_pPage->BuildStoneList();
  ASSERT_EQ(m_pPage->GetListCount(), 1);
  EXPECT_EQ(m_Fakes.bag.Stacks[m_pPage->GetListEntry(0)].nItemId, m_nVertical);
  m_pPage->SetSlot(1);
  m_pPage->BuildStoneList();
  EXPECT_EQ(m_pPage->GetListCount(), 2);
}

TEST_F(MenuSoulStoneTest, VerticalStoneFitsOnlyOnTheTopRow) {
  PutStones(m_nVertical, 1);
  m_pPage->BuildStoneList();
  ASSERT_EQ(m_pPage->PickStone(), 1);
  for (int nCell = 1; nCell <= 8; ++nCell) EXPECT_EQ(m_pPage->GetFitFlag(nCell), nCell % 2) << nCell;
}

TEST_F(MenuSoulStoneTest, PlacedVerticalStoneWritesAnchorAndCoveredCell) {
  PutStones(m_nVertical, 2);
  const int nPower = Role().GetRoleData()->nEquipBonus[2];
  ASSERT_EQ(Place(0, 5), 1);
  EXPECT_EQ(Cells()[4], m_nVertical);
  EXPECT_EQ(Cells()[5], -5);
  for (int c : {0, 1, 2, 3, 6, 7}) EXPECT_EQ(Cells()[c], 0) << c;
  // The anchor's value is the stone's mask and the covered cell's the anchor's negative number,
  // as the equipment and bag pages read a set stone.
  EXPECT_EQ(Values()[4], 0x3);
  EXPECT_EQ(Values()[5], -5);
  EXPECT_EQ(BagCount(m_nVertical), 1);
  EXPECT_EQ(m_bChanged, 1);
  EXPECT_EQ(Role().GetRoleData()->nEquipBonus[2], nPower + 5);
}

TEST_F(MenuSoulStoneTest, RemovalThroughCoveredCellEmptiesBothAndReturnsOneStone) {
  PutStones(m_nVertical, 1);
  const int nPower = Role().GetRoleData()->nEquipBonus[2];
  ASSERT_EQ(Place(0, 5), 1);
  EXPECT_EQ(BagCount(m_nVertical), 0);
  m_pPage->SetSelectedCell(6);
  ASSERT_EQ(m_pPage->CheckRemove(), 1);
  m_pPage->RemoveStone();
  EXPECT_EQ(Cells()[4], 0);
  EXPECT_EQ(Cells()[5], 0);
  EXPECT_EQ(Values()[4], 0);
  EXPECT_EQ(Values()[5], 0);
  EXPECT_EQ(BagCount(m_nVertical), 1);
  EXPECT_EQ(Role().GetRoleData()->nEquipBonus[2], nPower);
  EXPECT_EQ(m_pPage->GetLastMessage(), 0);
}

TEST_F(MenuSoulStoneTest, FullBagShowsMessage220AndChangesNothing) {
  PutStones(m_nVertical, 1);
  ASSERT_EQ(Place(0, 5), 1);
  while (m_Fakes.bag.nCount < kItemBagMaxStacks) {
    ItemStackStruct& stack = m_Fakes.bag.Stacks[m_Fakes.bag.nCount++];
    stack = ItemStackStruct{};
    stack.nItemId = 1;
    stack.nCount = 99;
  }
  ASSERT_EQ(m_Fakes.bag.nCount, kItemBagMaxStacks);
  const ItemBagStruct before = m_Fakes.bag;
  const int nPower = Role().GetRoleData()->nEquipBonus[2];
  m_pPage->SetSelectedCell(5);
  ASSERT_EQ(m_pPage->CheckRemove(), 1);
  m_pPage->RemoveStone();
  EXPECT_EQ(m_pPage->GetLastMessage(), kSoulStoneMsgBagFull);
  EXPECT_EQ(m_bMessage, 1);
  EXPECT_EQ(Cells()[4], m_nVertical);
  EXPECT_EQ(Cells()[5], -5);
  EXPECT_EQ(Role().GetRoleData()->nEquipBonus[2], nPower);
  EXPECT_EQ(std::memcmp(&before, &m_Fakes.bag, sizeof before), 0);
}

TEST_F(MenuSoulStoneTest, HorizontalStoneOverAnotherStonesCellIsRefused) {
  PutStones(m_nVertical, 1);
  PutStones(m_nHorizontal, 1);
  m_pPage->BuildStoneList();
  const int nHorizontalEntry = m_Fakes.bag.Stacks[m_pPage->GetListEntry(0)].nItemId == m_nHorizontal ? 0 : 1;
  ASSERT_EQ(Place(1 - nHorizontalEntry, 3), 1);  // vertical stone in cells 3 and 4
  m_pPage->BuildStoneList();
  m_pPage->SetFocusedRow(0);
  ASSERT_EQ(m_pPage->GetListCount(), 1);
  ASSERT_EQ(m_pPage->PickStone(), 1);
  // From cell 2 the stone would cover cell 4 (-3): its anchor cell is empty but it must not fit.
  EXPECT_EQ(m_pPage->GetFitFlag(2), 0);
  EXPECT_EQ(m_pPage->GetFitFlag(1), 0);  // covers cell 3
  EXPECT_EQ(m_pPage->GetFitFlag(5), 1);
  EXPECT_EQ(m_pPage->GetFitFlag(7), 0);  // runs off the grid
  m_pPage->SetTargetCell(2);
  EXPECT_EQ(m_pPage->PlaceStone(), 0);
  EXPECT_EQ(Cells()[3], -3);
  EXPECT_EQ(Cells()[1], 0);
  EXPECT_EQ(BagCount(m_nHorizontal), 1);
}

TEST_F(MenuSoulStoneTest, ThirtyStonesPageByKeys) {
  // Thirty listed stacks: stacks of one id hold up to 99, so the surplus lands in new stacks.
  for (int i = 0; i < 30; ++i) {
    ItemStackStruct stack{};
    stack.nItemId = m_nVertical;
    stack.nCount = 1;
    ASSERT_LT(m_Fakes.bag.nCount, kItemBagMaxStacks);
    m_Fakes.bag.Stacks[m_Fakes.bag.nCount++] = stack;
  }
  m_pPage->BuildStoneList();
  ASSERT_EQ(m_pPage->GetListCount(), 30);
  MenuInputState input;
  m_pPage->SetInput(&input);
  const int keys[4] = {209, 209, 201, 201};
  const int tops[4] = {13, 17, 4, 0};
  EXPECT_EQ(m_pPage->GetTopRow(), 0);
  for (int i = 0; i < 4; ++i) {
    input.nKey = keys[i];
    int bActivate = 0, bMoved = 0, bHandled = 0;
    m_pPage->KeyInput(&bActivate, &bMoved, &bHandled);
    EXPECT_EQ(m_pPage->GetTopRow(), tops[i]) << i;
    EXPECT_EQ(bMoved, 1);
  }
  m_pPage->SetInput(nullptr);
}

// Presses keys on the page through its key step and activate step, as the frame's pass does.
class SoulStoneKeys {
 public:
  explicit SoulStoneKeys(MenuSoulStone& page) : m_Page(page) { m_Page.SetInput(&m_Input); }
  ~SoulStoneKeys() { m_Page.SetInput(nullptr); }
  void Press(std::initializer_list<int> keys) {
    for (int nKey : keys) {
      m_Input.nKey = nKey;
      int bActivate = 0, bMoved = 0, bHandled = 0;
      m_Page.KeyInput(&bActivate, &bMoved, &bHandled);
      if (bActivate) m_Page.Activate();
    }
    m_Input.nKey = -1;
  }

 private:
  MenuSoulStone& m_Page;
  MenuInputState m_Input;
};

constexpr int kSoulKeyEnter = 28, kSoulKeyEsc = 1, kSoulKeyUp = 200, kSoulKeyDown = 208, kSoulKeyLeft = 203,
              kSoulKeyRight = 205;

TEST_F(MenuSoulStoneTest, KeysSelectPickAndPlaceThenBackOut) {
  PutStones(m_nVertical, 1);
  m_pPage->BuildStoneList();
  SoulStoneKeys keys(*m_pPage);
  keys.Press({kSoulKeyEnter});
  EXPECT_EQ(m_pPage->GetState(), 1);
  EXPECT_EQ(m_pPage->GetFocusedCell(), 1);
  keys.Press({kSoulKeyDown, kSoulKeyDown, kSoulKeyDown, kSoulKeyDown, kSoulKeyEnter});
  EXPECT_EQ(m_pPage->GetState(), 2);
  EXPECT_EQ(m_pPage->GetSelectedCell(), 5);
  keys.Press({kSoulKeyEnter});  // picks the focused stone row
  ASSERT_EQ(m_pPage->GetPicked(), 1);
  keys.Press({kSoulKeyRight, kSoulKeyRight, kSoulKeyEnter});  // cell 1 -> 3 -> 5, placed there
  EXPECT_EQ(Cells()[4], m_nVertical);
  EXPECT_EQ(Cells()[5], -5);
  EXPECT_EQ(m_pPage->GetState(), 1);
  keys.Press({kSoulKeyEsc});
  EXPECT_EQ(m_pPage->GetState(), 0);
  EXPECT_EQ(m_pPage->IsCloseRequested(), 0);
  keys.Press({kSoulKeyEsc});
  EXPECT_EQ(m_pPage->IsCloseRequested(), 1);
}

TEST_F(MenuSoulStoneTest, TheRoleKeysMoveTheFocusFromCardToCard) {
  SoulStoneRoleCard cards[3];
  cards[0].bFocus = 1;
  for (int i = 0; i < 3; ++i) m_pPage->SetRoleCard(i, &cards[i]);
  m_nRoleCount = 3;
  SoulStoneKeys keys(*m_pPage);
  // (key, current role after it): left wraps to the last, right twice comes round to 1.
  const struct {
    int nKey, nRole;
  } cases[] = {{kSoulKeyLeft, 2}, {kSoulKeyRight, 0}, {kSoulKeyRight, 1}};
  for (const auto& c : cases) {
    keys.Press({c.nKey});
    ASSERT_EQ(m_nCurrent, c.nRole);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(cards[i].bFocus, i == c.nRole ? 1 : 0) << "card " << i << " after role " << c.nRole;
    keys.Press({kSoulKeyUp, kSoulKeyDown});  // back to state 0 for the next role key
  }
}

TEST_F(MenuSoulStoneTest, ArrowKeysWrapCellsSlotsAndRoles) {
  SoulStoneKeys keys(*m_pPage);
  keys.Press({kSoulKeyUp});  // state 0: slot 0 -> 4
  EXPECT_EQ(m_pPage->GetSlot(), 4);
  keys.Press({kSoulKeyDown});
  EXPECT_EQ(m_pPage->GetSlot(), 0);
  m_nRoleCount = 3;
  keys.Press({kSoulKeyLeft});
  EXPECT_EQ(m_nCurrent, 2);
  EXPECT_EQ(m_pPage->GetState(), 3);
  keys.Press({kSoulKeyRight});
  EXPECT_EQ(m_nCurrent, 0);
  EXPECT_EQ(m_pPage->GetState(), 3);
  keys.Press({kSoulKeyUp, kSoulKeyDown});  // state 3 takes the slot keys as 0 does: back in state 0
  EXPECT_EQ(m_pPage->GetState(), 0);
  keys.Press({kSoulKeyEnter});  // to the cells, focused cell 1
  ASSERT_EQ(m_pPage->GetState(), 1);
  struct Case {
    int key, from, to;
  } const cases[] = {{kSoulKeyUp, 1, 8},   {kSoulKeyDown, 8, 1},  {kSoulKeyRight, 7, 1},
                     {kSoulKeyLeft, 2, 8}, {kSoulKeyRight, 4, 6}, {kSoulKeyDown, 4, 5}};
  for (const Case& c : cases) {
    keys.Press({kSoulKeyUp});  // reach the start cell from a known one
    while (m_pPage->GetFocusedCell() != c.from) keys.Press({kSoulKeyDown});
    keys.Press({c.key});
    EXPECT_EQ(m_pPage->GetFocusedCell(), c.to) << c.key << " from " << c.from;
  }
}

TEST_F(MenuSoulStoneTest, RemovalWithoutCurrentRoleShowsMessage221) {
  PutStones(m_nVertical, 1);
  m_pPage->BuildStoneList();
  SoulStoneKeys keys(*m_pPage);
  keys.Press({kSoulKeyEnter, kSoulKeyEnter});  // cell 1 selected, state 2
  ASSERT_EQ(m_pPage->GetState(), 2);
  keys.Press({kSoulKeyUp});  // the remove row
  ASSERT_EQ(m_pPage->GetFocusedRow(), -1);
  m_nCurrent = 4;  // no such role
  keys.Press({kSoulKeyEnter});
  EXPECT_EQ(m_pPage->GetLastMessage(), kSoulStoneMsgNoRemove);
  EXPECT_EQ(m_bMessage, 1);
  EXPECT_EQ(m_pPage->GetSelectedCell(), 0);
}

TEST_F(MenuSoulStoneTest, PreviewShowsFocusedStoneLessTheSelectedCellsStone) {
  PutStones(m_nVertical, 1);   // power 5
  PutStones(m_nHorizontal, 1);  // inner force 7
  m_pPage->BuildStoneList();
  const int nVerticalEntry = m_Fakes.bag.Stacks[m_pPage->GetListEntry(0)].nItemId == m_nVertical ? 0 : 1;
  ASSERT_EQ(Place(nVerticalEntry, 3), 1);
  SoulStoneRoleCard cards[2];
  cards[1].bPreview = 1;
  m_pPage->SetRoleCard(0, &cards[0]);
  m_pPage->SetRoleCard(1, &cards[1]);
  m_pPage->SetSelectedCell(4);  // the placed stone's covered cell
  m_pPage->SetFocusedRow(0);     // the horizontal stone
  m_pPage->UpdateBonusPreview();
  EXPECT_EQ(cards[0].bPreview, 1);
  EXPECT_EQ(cards[1].bPreview, 0);
  const int swap[7] = {0, 0, -5, 7, 0, 0, 0};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(cards[0].nBonus[i], swap[i]) << i;
  m_pPage->SetFocusedRow(-1);  // the remove row: the set stone alone comes off
  m_pPage->UpdateBonusPreview();
  const int removal[7] = {0, 0, -5, 0, 0, 0, 0};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(cards[0].nBonus[i], removal[i]) << i;
  m_pPage->SetSelectedCell(0);
  m_pPage->UpdateBonusPreview();
  EXPECT_EQ(cards[0].bPreview, 0);
}

TEST_F(MenuSoulStoneTest, ListRowsWrapThroughTheRemoveRowWithinTheList) {
  PutStones(m_nVertical, 1);
  PutStones(m_nHorizontal, 1);
  m_pPage->BuildStoneList();
  ASSERT_EQ(m_pPage->GetListCount(), 2);
  SoulStoneKeys keys(*m_pPage);
  keys.Press({kSoulKeyEnter, kSoulKeyEnter});  // state 2, no stone picked
  ASSERT_EQ(m_pPage->GetState(), 2);
  struct Case {
    int key, row;
  } const cases[] = {{kSoulKeyDown, 1}, {kSoulKeyDown, -1}, {kSoulKeyUp, 1}, {kSoulKeyUp, 0}, {kSoulKeyUp, -1}};
  m_pPage->SetFocusedRow(0);
  for (const Case& c : cases) {
    keys.Press({c.key});
    EXPECT_EQ(m_pPage->GetFocusedRow(), c.row) << c.key;
  }
}

}  // namespace
}  // namespace wq7::test
