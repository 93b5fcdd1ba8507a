/*
 * Exercises the pool of floating messages: handing out ids, refreshing, refusing when full,
 * drawing and expiry. Messages are copied into the pool under an id from 100 down to 1, and 0
 * means refused. Drawing sends each active message to the view in the global pointer and then
 * drops those whose time is over. A recording view and a test clock make the calls and the expiry
 * exact.
 */
#include "game/data/message_class.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/win_time.h"

namespace wq7::test {
namespace {

MessageStruct Msg(int flags, int index, int x, int y, int life, DWORD start, std::intptr_t arg = 0) {
  MessageStruct m{};
  m.nFlags = flags;
  m.nMsgIndex = index;
  m.x = x;
  m.y = y;
  m.nLifeTime = life;
  m.dwStartTime = start;
  m.lArgument = arg;
  return m;
}

// Ids work like a stack: 99 is given back and is the next one handed out. Three messages are then
// active, and removing 42 must not add to the 97 free ones.
TEST(MessageClassTest, IdsComeFromTheTopOfThePoolAndReturnThere) {
  MessageClass pool;
  const MessageStruct m = Msg(4, 7, 0, 0, -1, 0);
  EXPECT_EQ(pool.AddMessage(&m, 0), 100);
  EXPECT_EQ(pool.AddMessage(&m, 0), 99);
  EXPECT_EQ(pool.AddMessage(&m, 0), 98);
  pool.RemoveMessage(99);
  EXPECT_EQ(pool.IsMessageActive(99), 0);
  EXPECT_EQ(pool.GetActiveCount(), 2);
  EXPECT_EQ(pool.AddMessage(&m, 0), 99);
  pool.RemoveMessage(42);  // not active: nothing
  EXPECT_EQ(pool.GetFreeCount(), 97);
}

TEST(MessageClassTest, TheSameKindUnderAnActiveIdRefreshesItAnotherKindAddsANewOne) {
  MessageClass pool;
  const MessageStruct label = Msg(4, 10, 5, 5, 1500, 0);
  const int id = pool.AddMessage(&label, 0);
  const MessageStruct moved = Msg(4, 10, 50, 60, 1500, 0);
  EXPECT_EQ(pool.AddMessage(&moved, id), id);
  EXPECT_EQ(pool.GetActiveCount(), 1);
  EXPECT_EQ(pool.GetMessage(id)->x, 50);
  // The index 10 is the same but the flags differ, so the old message stays and the new one takes
  // the next free id.
  const MessageStruct other = Msg(8, 10, 0, 0, 1500, 0);
  EXPECT_EQ(pool.AddMessage(&other, id), 99);
  EXPECT_EQ(pool.GetActiveCount(), 2);
}

TEST(MessageClassTest, AFullPoolRefusesNewMessagesButStillRefreshes) {
  MessageClass pool;
  const MessageStruct m = Msg(4, 7, 0, 0, -1, 0);
  for (int i = 0; i < kMaxFloatingMessages; ++i) ASSERT_NE(pool.AddMessage(&m, 0), 0);
  EXPECT_EQ(pool.AddMessage(&m, 0), 0);
  // Id 1 was the last one handed out, so refreshing it needs no free place.
  const MessageStruct refreshed = Msg(4, 7, 9, 9, -1, 0);
  EXPECT_EQ(pool.AddMessage(&refreshed, 1), 1);
  EXPECT_EQ(pool.GetMessage(1)->x, 9);
  pool.ResetMessages();
  EXPECT_EQ(pool.GetActiveCount(), 0);
  EXPECT_EQ(pool.AddMessage(&m, 0), 100);
}

// Turns each call into a line of text, so one comparison covers the order, the positions and the
// argument.
class RecordingMessageView : public FloatingMessageView {
 public:
  void SetTarget(int back) override { calls.push_back("target " + std::to_string(back)); }
  void ShowMessageAt(int n, int x, int y, bool withArg, std::intptr_t arg) override {
    calls.push_back("at " + std::to_string(n) + " " + std::to_string(x) + "," + std::to_string(y) +
                    (withArg ? " arg " + std::to_string(arg) : ""));
  }
  void ShowMessagePlaced(int n, int x, int y, std::intptr_t) override {
    calls.push_back("placed " + std::to_string(n) + " " + std::to_string(x) + "," + std::to_string(y));
  }
  std::vector<std::string> calls;
};

TEST(MessageClassTest, DrawingShowsEachKindRelativeToTheViewAndDropsExpiredMessages) {
  RecordingMessageView view;
  g_pFloatingMessageView = &view;
  SetTestClock(5000);
  MessageClass pool;
  const MessageStruct fixed = Msg(4, 7, 100, 80, 500, 5000);
  const MessageStruct rising = Msg(8, 18, 200, 100, 2000, 5000, 35);
  const MessageStruct forever = Msg(4, 9, 0, 0, -1, 0);
  const MessageStruct screen = Msg(0, 3, 10, 20, -1, 5000);
  pool.AddMessage(&fixed, 0);
  const int risingId = pool.AddMessage(&rising, 0);
  pool.AddMessage(&forever, 0);
  pool.AddMessage(&screen, 0);
  const POINT origin{40, 30};
  pool.Draw(&origin, 1);
  // World positions are shown minus the origin: (100, 80) - (40, 30) = (60, 50). The message with
  // flags 0 keeps its screen position. The rising one is still shown from y 100, so it moves only
  // after being drawn.
  EXPECT_EQ(view.calls, (std::vector<std::string>{"target 1", "at 7 60,50", "at 18 160,70 arg 35", "at 9 -40,-30",
                                                  "placed 3 10,20"}));
  EXPECT_EQ(pool.GetActiveCount(), 3);  // a screen message lives one drawing
  for (int i = 0; i < 9; ++i) pool.Draw(nullptr, 0);
  EXPECT_EQ(pool.GetMessage(risingId)->y, 80);  // 10 drawings: 20 pixels higher
  // A life of 500 ms is over when exactly 500 have passed; the next step brings the rising message
  // to its 2000.
  AdvanceTestClock(500);
  pool.Draw(nullptr, 0);
  EXPECT_EQ(pool.GetActiveCount(), 2);  // the 500 ms message expired
  AdvanceTestClock(1500);
  pool.Draw(nullptr, 0);
  EXPECT_EQ(pool.GetActiveCount(), 1);  // only the one that never expires
  EXPECT_EQ(pool.IsMessageActive(98), 1);
  ClearTestClock();
  // The view is a local object, so the global pointer must be cleared before it goes away.
  g_pFloatingMessageView = nullptr;
}

}  // namespace
}  // namespace wq7::test
