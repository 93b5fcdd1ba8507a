/*
 * Pins how the bag functions add, take, lose, count, sort and clear stacks in a plain record of
 * stacks plus a count. Each test starts from a cleared bag and an item catalogue, writes stacks
 * straight into the record, calls the functions and reads the record back. Seeding by hand goes
 * round the add rules, so a test can hold several stacks of one id or a negative count.
 */
#include "game/data/item_bag.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "tests/game/data/item_fixture.h"

namespace wq7::test {
namespace {

// The socket value is a marker: it shows which record a result was copied from. The other sockets
// stay zero.
ItemStackStruct Stack(int id, int count, int socket0 = 0) {
  ItemStackStruct s{};
  s.nItemId = id;
  s.nCount = count;
  s.nSocket[0] = socket0;
  return s;
}

class ItemBagTest : public ItemTest {
 protected:
  ItemBagTest() : m_pBag(std::make_unique<ItemBagStruct>()) {
    // Ids are judged against the catalogue (11 is refused, sorting goes by item type), so it is
    // created before any test body runs.
    CreateItems();
    ItemBagClear(m_pBag.get());
  }
  // Appends at nCount without merging or checking the capacity, so callers keep the total within
  // kItemBagMaxStacks. A second call adds behind the stacks already there.
  void Put(std::initializer_list<ItemStackStruct> stacks) {
    for (const ItemStackStruct& s : stacks) m_pBag->Stacks[m_pBag->nCount++] = s;
  }
  // Leaves the sockets out and walks nCount records as they stand, so it does not suit a bag whose
  // count was set past the array.
  std::vector<std::pair<int, int>> Contents() const {
    std::vector<std::pair<int, int>> v;
    for (int i = 0; i < m_pBag->nCount; ++i) v.emplace_back(m_pBag->Stacks[i].nItemId, m_pBag->Stacks[i].nCount);
    return v;
  }
  std::unique_ptr<ItemBagStruct> m_pBag;
};

TEST_F(ItemBagTest, AddMergesIntoTheStackUpTo99AndReportsWhatWasNotAdded) {
  struct Case {
    int held, adding, added, notAdded, after;
  };
  // With 95 held and 10 offered the room is 99 - 95 = 4, so 4 go in and 6 are reported back. A
  // full stack takes nothing and no second stack is opened for the id.
  const Case cases[] = {{95, 10, 4, 6, 99}, {99, 5, 0, 5, 99}, {10, 89, 89, 0, 99}, {1, 3, 3, 0, 4}};
  for (const Case& c : cases) {
    ItemBagClear(m_pBag.get());
    Put({Stack(2, c.held, 7)});
    ItemStackStruct item = Stack(2, c.adding, 9);
    // No case expects -1, so an output that is never written fails even where the expected rest is
    // 0.
    int notAdded = -1;
    EXPECT_EQ(ItemBagAddItem(m_pBag.get(), &item, &notAdded), c.added);
    EXPECT_EQ(notAdded, c.notAdded);
    EXPECT_EQ(m_pBag->Stacks[0].nCount, c.after);
    EXPECT_EQ(m_pBag->Stacks[0].nSocket[0], 7);  // the stack keeps its own sockets
    EXPECT_EQ(m_pBag->nCount, 1);
  }
}

TEST_F(ItemBagTest, CountsNearTheIntLimitNeitherWrapNorPassTheStackCap) {
  // A field command's count comes from the game's data: any int reaches the bag.
  Put({Stack(2, 98)});
  // 98 + INT32_MAX does not fit an int, so the room (1) has to limit the amount before anything is
  // summed.
  ItemStackStruct item = Stack(2, INT32_MAX);
  int notAdded = 0;
  EXPECT_EQ(ItemBagGetAddableCount(m_pBag.get(), 2, INT32_MAX), 1);
  EXPECT_EQ(ItemBagAddItem(m_pBag.get(), &item, &notAdded), 1);
  EXPECT_EQ(notAdded, INT32_MAX - 1);
  EXPECT_EQ(m_pBag->Stacks[0].nCount, 99);
  EXPECT_EQ(ItemBagGetAddableCount(m_pBag.get(), 2, INT32_MAX), 0);
}

TEST_F(ItemBagTest, ANewItemAbove99MakesAStackOf99AndCapsTheCallersRecord) {
  ItemStackStruct item = Stack(3, 150, 4);
  int notAdded = 0;
  EXPECT_EQ(ItemBagAddItem(m_pBag.get(), &item, &notAdded), 99);
  EXPECT_EQ(notAdded, 51);
  // The caller's record is changed too: 150 becomes 99, and only notAdded still tells of the other
  // 51.
  EXPECT_EQ(item.nCount, 99);
  ASSERT_EQ(m_pBag->nCount, 1);
  EXPECT_EQ(m_pBag->Stacks[0].nCount, 99);
  EXPECT_EQ(m_pBag->Stacks[0].nSocket[0], 4);  // a new stack is the whole record
}

TEST_F(ItemBagTest, AddRefusesAFullBagBadIdsAndCounts) {
  m_pBag->nCount = kItemBagMaxStacks;
  m_pBag->Stacks[0] = Stack(1, 5);
  ItemStackStruct item = Stack(1, 1);
  int notAdded = 0;
  EXPECT_EQ(ItemBagAddItem(m_pBag.get(), &item, &notAdded), 0);  // even with room in its stack
  EXPECT_EQ(notAdded, 1);
  EXPECT_EQ(m_pBag->Stacks[0].nCount, 5);
  EXPECT_EQ(ItemBagGetAddableCount(m_pBag.get(), 1, 1), 0);

  // Without this the refusals below would come from the full bag, not from the bad id or the zero
  // count.
  ItemBagClear(m_pBag.get());
  for (ItemStackStruct bad : {Stack(11, 1), Stack(-1, 1), Stack(2, 0)}) EXPECT_EQ(ItemBagAddItem(m_pBag.get(), &bad), 0);
  EXPECT_EQ(m_pBag->nCount, 0);
  EXPECT_EQ(ItemBagAddItem(nullptr, &item), 0);
}

TEST_F(ItemBagTest, AddMarksWeaponsAndSoulStonesInTheCollectionBook) {
  // The hook lambda captures nothing, so the list it fills must be static. It outlives the test
  // body and is therefore emptied first.
  static std::vector<std::pair<int, int>> collected;
  collected.clear();
  g_GameDataHooks.pfnSetCollected = [](int p, int e) { collected.push_back({p, e}); };
  for (int id : {1, 5, 3}) {
    ItemStackStruct item = Stack(id, 1);
    ItemBagAddItem(m_pBag.get(), &item);
  }
  // Three adds give two entries, the second number being the item id; item 3 is not marked.
  const std::vector<std::pair<int, int>> expected = {{2, 1}, {3, 5}};
  EXPECT_EQ(collected, expected);
}

TEST_F(ItemBagTest, AddableCountFollowsTheAddRules) {
  Put({Stack(2, 95)});
  EXPECT_EQ(ItemBagGetAddableCount(m_pBag.get(), 2, 3), 3);
  EXPECT_EQ(ItemBagGetAddableCount(m_pBag.get(), 2, 10), 4);
  EXPECT_EQ(ItemBagGetAddableCount(m_pBag.get(), 3, 150), 99);
  EXPECT_EQ(ItemBagGetAddableCount(m_pBag.get(), 11, 1), 0);
  EXPECT_EQ(m_pBag->Stacks[0].nCount, 95);
}

TEST_F(ItemBagTest, TakingAllOfAStackRemovesItAndZeroesTheFreedRecord) {
  Put({Stack(1, 3), Stack(2, 4, 8), Stack(3, 5)});
  ItemStackStruct out{};
  // The first number is a position, not an id. The result 1 only means success; the amount taken,
  // 4 of the 9 asked for, is in out.nCount.
  EXPECT_EQ(ItemBagTakeStack(m_pBag.get(), 1, 9, &out), 1);
  EXPECT_EQ(out.nCount, 4);
  EXPECT_EQ(out.nSocket[0], 8);
  EXPECT_EQ(Contents(), (std::vector<std::pair<int, int>>{{1, 3}, {3, 5}}));
  // The stack of item 3 moved down to position 1, so its old place would hold a second copy if it
  // were not zeroed.
  EXPECT_EQ(m_pBag->Stacks[2].nItemId, 0);
  EXPECT_EQ(m_pBag->Stacks[2].nCount, 0);

  EXPECT_EQ(ItemBagTakeStack(m_pBag.get(), 1, 2, &out), 1);
  EXPECT_EQ(out.nCount, 2);
  EXPECT_EQ(m_pBag->Stacks[1].nCount, 3);
  // Two stacks are left, so position 2 is now just past the end.
  EXPECT_EQ(ItemBagTakeStack(m_pBag.get(), 2, 1, &out), 0);
  EXPECT_EQ(ItemBagTakeStack(m_pBag.get(), -1, 1, nullptr), 0);
}

TEST_F(ItemBagTest, LossTakesFromTheLastStackTowardsTheFirst) {
  Put({Stack(4, 99), Stack(1, 1), Stack(4, 99), Stack(4, 10)});
  // The last stack gives 10 (140 to go), the third 99 (41 to go), and the first drops from 99 to
  // 58. The emptied stacks are removed while item 1 between them stays.
  EXPECT_EQ(ItemBagLossItem(m_pBag.get(), 4, 150), 150);
  EXPECT_EQ(Contents(), (std::vector<std::pair<int, int>>{{4, 58}, {1, 1}}));
  // The result is the amount really taken, which may be less than asked.
  EXPECT_EQ(ItemBagLossItem(m_pBag.get(), 4, 100), 58);
  EXPECT_EQ(ItemBagLossItem(m_pBag.get(), 4, 1), 0);
  EXPECT_EQ(ItemBagLossItem(m_pBag.get(), 1, 0), 0);
  EXPECT_EQ(ItemBagLossItem(m_pBag.get(), 11, 1), 0);
}

TEST_F(ItemBagTest, DamagedStackCountsFromASaveGiveSoundTotalsAndRemovals) {
  // Bags are loaded whole from save files; their counts are not checked on the way in.
  Put({Stack(4, INT32_MAX), Stack(4, INT32_MAX), Stack(6, 5), Stack(6, -3), Stack(6, 0)});
  EXPECT_EQ(ItemBagGetItemCount(m_pBag.get(), 4), INT32_MAX);  // no wrap to a negative total
  // The empty and negative stacks give nothing and are dropped; the 5 come from the stack before them.
  EXPECT_EQ(ItemBagLossItem(m_pBag.get(), 6, INT32_MAX), 5);
  EXPECT_EQ(Contents(), (std::vector<std::pair<int, int>>{{4, INT32_MAX}, {4, INT32_MAX}}));
}

TEST_F(ItemBagTest, CountAndStackInfoReadTheStacksOfAnId) {
  Put({Stack(6, 3, 1), Stack(6, 4, 2)});
  EXPECT_EQ(ItemBagGetItemCount(m_pBag.get(), 6), 7);
  EXPECT_EQ(ItemBagGetItemCount(m_pBag.get(), 5), 0);
  ItemStackInfoStruct info{};
  info.nItemId = -5;
  EXPECT_EQ(ItemBagGetStackInfo(m_pBag.get(), 6, &info), 1);
  EXPECT_EQ(info.nCount, 4);  // the last stack
  EXPECT_EQ(info.nSocket[0], 2);
  ItemStackInfoStruct untouched{};
  // A marker: when no stack matches, the caller's record must stay as it was.
  untouched.nItemId = -5;
  EXPECT_EQ(ItemBagGetStackInfo(m_pBag.get(), 5, &untouched), 0);
  EXPECT_EQ(untouched.nItemId, -5);
}

TEST_F(ItemBagTest, SortOrdersByTypeThenId) {
  Put({Stack(7, 1), Stack(9, 2), Stack(4, 3), Stack(1, 4)});
  ItemBagSort(m_pBag.get());
  // Item 9 leads despite the highest id because type outranks id, and each count travels with its
  // stack.
  EXPECT_EQ(Contents(), (std::vector<std::pair<int, int>>{{9, 2}, {1, 4}, {4, 3}, {7, 1}}));
  // An id outside the table has type 0 and comes first.
  Put({Stack(50, 1)});
  ItemBagSort(m_pBag.get());
  EXPECT_EQ(m_pBag->Stacks[0].nItemId, 50);
}

TEST_F(ItemBagTest, ClearZeroesTheWholeBagAndABadCountIsLeftAlone) {
  Put({Stack(1, 1)});
  EXPECT_EQ(ItemBagClear(m_pBag.get()), 0);
  EXPECT_EQ(m_pBag->nCount, 0);
  EXPECT_EQ(m_pBag->Stacks[0].nItemId, 0);
  m_pBag->nCount = kItemBagMaxStacks + 1;  // a damaged bag is never walked past its end
  EXPECT_EQ(ItemBagGetItemCount(m_pBag.get(), 1), 0);
  EXPECT_EQ(ItemBagLossItem(m_pBag.get(), 1, 1), 0);
  ItemStackStruct item = Stack(1, 1);
  EXPECT_EQ(ItemBagAddItem(m_pBag.get(), &item), 0);
}

}  // namespace
}  // namespace wq7::test
