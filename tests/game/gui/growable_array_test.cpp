/*
 * Checks how CGrowableArray keeps its element count apart from its capacity, and how it meets bad
 * indexes. Each test drives arrays of its own and compares the HRESULT, the sizes and the
 * contents, which Contents() reads back through GetAt. The calls that change the array refuse a
 * bad index with E_INVALIDARG, while GetAt answers one with a zeroed element.
 */
#include "game/gui/toolkit/growable_array.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

std::vector<int> Contents(CGrowableArray<int>& a) {
  std::vector<int> out;
  for (int i = 0; i < a.GetSize(); ++i) out.push_back(a.GetAt(i));
  return out;
}

TEST(GrowableArrayTest, CapacityIs16AtTheFirstGrowthThenDoubles) {
  struct Case {
    int adds;
    int capacity;
  };
  // The 16th element still fits; the 17th doubles the capacity to 32 and the 33rd to 64.
  for (Case c : {Case{0, 0}, {1, 16}, {16, 16}, {17, 32}, {33, 64}}) {
    CGrowableArray<int> a;
    for (int i = 0; i < c.adds; ++i) ASSERT_EQ(a.Add(i), S_OK);
    EXPECT_EQ(a.GetSize(), c.adds);
    EXPECT_EQ(a.GetMaxSize(), c.capacity) << c.adds << " adds";
  }
}

TEST(GrowableArrayTest, SetSizeMakesRoomWithoutChangingTheCount) {
  CGrowableArray<int> a;
  a.Add(7);
  EXPECT_EQ(a.SetSize(40), S_OK);
  EXPECT_EQ(a.GetMaxSize(), 40);  // larger than the doubled 32
  EXPECT_EQ(Contents(a), (std::vector<int>{7}));
  EXPECT_EQ(a.SetSize(-1), E_INVALIDARG);
  // Zero is more than a capacity request: it also drops the element that was there.
  EXPECT_EQ(a.SetSize(0), S_OK);
  EXPECT_EQ(a.GetSize(), 0);
  EXPECT_EQ(a.GetMaxSize(), 0);
}

TEST(GrowableArrayTest, BadIndexReadsTheZeroWord) {
  CGrowableArray<int*> a;
  int x = 5;
  a.Add(&x);
  a.Add(&x);
  for (int index : {-1, 2, 1000})
    EXPECT_EQ(a.GetAt(index), nullptr) << index;
  // A write through a miss does not survive into the next miss.
  a.GetAt(-1) = &x;
  // The slot handed out for a miss is zeroed again at each miss, so this reads null and not &x.
  EXPECT_EQ(a.GetAt(5), nullptr);
  EXPECT_EQ(a.GetAt(1), &x);

  CGrowableArray<int> empty;
  EXPECT_EQ(empty.GetAt(0), 0);
}

TEST(GrowableArrayTest, InsertSetAtAndRemoveCheckTheirIndex) {
  CGrowableArray<int> a;
  a.Add(1);
  a.Add(2);
  // Steps run in order on one array.
  struct Step {
    const char* what;
    std::function<HRESULT()> run;
    HRESULT result;
    std::vector<int> after;
  };
  // Each row builds on the array left by the rows before it, so their order matters. Insert
  // accepts an index equal to the count; SetAt and Remove do not.
  const Step steps[] = {
      {"insert at count appends", [&] { return a.Insert(2, 3); }, S_OK, {1, 2, 3}},
      {"insert at count + 1 is refused", [&] { return a.Insert(4, 9); }, E_INVALIDARG, {1, 2, 3}},
      {"insert at -1 is refused", [&] { return a.Insert(-1, 9); }, E_INVALIDARG, {1, 2, 3}},
      {"insert at 0 moves the rest up", [&] { return a.Insert(0, 0); }, S_OK, {0, 1, 2, 3}},
      {"set at count is refused", [&] { return a.SetAt(4, 9); }, E_INVALIDARG, {0, 1, 2, 3}},
      {"set at the last index", [&] { return a.SetAt(3, 8); }, S_OK, {0, 1, 2, 8}},
      {"remove at count is refused", [&] { return a.Remove(4); }, E_INVALIDARG, {0, 1, 2, 8}},
      {"remove moves the rest down", [&] { return a.Remove(1); }, S_OK, {0, 2, 8}},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(step.run(), step.result) << step.what;
    EXPECT_EQ(Contents(a), step.after) << step.what;
  }
}

}  // namespace
