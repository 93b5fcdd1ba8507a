#include "base/input/direct_mouse.h"
#include "input_fixture.h"
#include "platform/win32/win_input.h"

namespace {

class MouseTest : public InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    SetScreenSize(640, 480);
  }
};

TEST(MouseAccelerate, ModeFourCurve) {
  struct Case {
    int in, out;
  };
  const Case cases[] = {{0, 0}, {7, 7}, {-7, -7}, {8, 8}, {9, 16}, {-9, -16}, {10, 19}, {-10, -19},
                        {11, 22}, {12, 24}, {-40, -80}};
  for (const Case& c : cases) {
    int dx = c.in, dy = -c.in;
    DirectMouseClass::Accelerate(&dx, &dy, 4);
    EXPECT_EQ(dx, c.out) << c.in;
    EXPECT_EQ(dy, -c.out) << c.in;
  }
  for (int mode : {0, 1, 3, 5}) {
    int dx = 12, dy = -10;
    DirectMouseClass::Accelerate(&dx, &dy, mode);
    EXPECT_EQ(dx, 12);
    EXPECT_EQ(dy, -10);
  }
}

TEST_F(MouseTest, MoveByClampsOnlyTheMovedCoordinate) {
  DirectMouseClass mouse(1);
  mouse.MoveBy(3, 0);
  mouse.MoveBy(-5, 0);
  EXPECT_EQ(mouse.GetX(), 0);
  mouse.MoveBy(630, 0);
  mouse.MoveBy(50, 0);
  EXPECT_EQ(mouse.GetX(), 640);  // the width itself is allowed
  mouse.MoveBy(0, 1000);
  EXPECT_EQ(mouse.GetY(), 480);
  mouse.MoveBy(0, -481);
  EXPECT_EQ(mouse.GetY(), 0);
}

TEST_F(MouseTest, SetPositionClampsAndMovesTheSystemCursor) {
  DirectMouseClass mouse(1);
  mouse.SetPosition(700, -3);
  EXPECT_EQ(mouse.GetX(), 640);
  EXPECT_EQ(mouse.GetY(), 0);
  POINT p{};
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 640);
  EXPECT_EQ(p.y, 0);
}

TEST_F(MouseTest, RectAndArea) {
  DirectMouseClass mouse(1);
  mouse.SetPosition(10, 20);
  EXPECT_EQ(mouse.IsInRect(nullptr), 1);
  RECT in{10, 20, 11, 21}, out{0, 0, 10, 20};
  EXPECT_EQ(mouse.IsInRect(&in), 1);
  EXPECT_EQ(mouse.IsInRect(&out), 0);
  EXPECT_EQ(mouse.IsInArea(5, 15, 6, 6), 1);
  EXPECT_EQ(mouse.IsInArea(5, 15, 5, 6), 0);
}

TEST_F(MouseTest, MessagesSetPositionAndOneFlag) {
  DirectMouseClass mouse(1);
  const struct {
    int kind;
    int ld, lu, rd, ru;
  } cases[] = {{1, 0, 0, 1, 0}, {2, 1, 0, 0, 0}, {4, 0, 0, 0, 1}, {8, 0, 1, 0, 0}, {16, 0, 0, 0, 0}};
  for (const auto& c : cases) {
    MouseMessageRecord record{33, 44, c.kind};
    mouse.SetFromMessage(&record);
    EXPECT_EQ(mouse.GetX(), 33);
    EXPECT_EQ(mouse.GetY(), 44);
    EXPECT_EQ(mouse.IsLButtonDown(), c.ld) << c.kind;
    EXPECT_EQ(mouse.IsLButtonUp(), c.lu) << c.kind;
    EXPECT_EQ(mouse.IsRButtonDown(), c.rd) << c.kind;
    EXPECT_EQ(mouse.IsRButtonUp(), c.ru) << c.kind;
  }
}

TEST_F(MouseTest, WheelFlagsExpireAfterTwoSeconds) {
  DirectMouseClass mouse(1);
  mouse.SetWheelUp();
  mouse.SetWheelDown();
  EXPECT_EQ(mouse.TakeWheelUp(), 0);
  AdvanceTestClock(1999);
  mouse.Update();
  EXPECT_EQ(mouse.TakeWheelDown(), 1);
  EXPECT_EQ(mouse.TakeWheelDown(), 0);
  mouse.SetWheelUp();
  AdvanceTestClock(2000);
  mouse.Update();
  EXPECT_EQ(mouse.TakeWheelUp(), 0);
}

TEST_F(MouseTest, AcquiredMouseAcceleratesDeviceMotionAndClamps) {
  ASSERT_EQ(InitDirectInput(nullptr, m_hWnd, 1), 1);
  DirectMouseClass mouse(1);
  ASSERT_EQ(mouse.Open(g_pDirectInput, m_hWnd), DI_OK);
  mouse.SetPosition(100, 100);
  mouse.Update();  // drops motion gathered before
  ScriptMouseMove(300, 300);
  ScriptMouseMove(309, 290);  // +9, -10 in one read: accelerated to +16, -19
  mouse.Update();
  // The first move's delta (+200 each way, clamped by the screen) and the second are summed by
  // the device in one read, so read them separately instead.
  mouse.SetPosition(100, 100);
  mouse.Update();
  ScriptMouseMove(318, 280);
  mouse.Update();
  EXPECT_EQ(mouse.GetX(), 116);
  EXPECT_EQ(mouse.GetY(), 81);
  // An acquired full-screen mouse ignores messages.
  MouseMessageRecord record{1, 2, 2};
  mouse.SetFromMessage(&record);
  EXPECT_EQ(mouse.GetX(), 116);
  EXPECT_EQ(mouse.IsLButtonDown(), 0);
}

TEST_F(MouseTest, AcquiredButtonsGiveDownWhileHeldAndUpOnce) {
  ASSERT_EQ(InitDirectInput(nullptr, m_hWnd, 1), 1);
  DirectMouseClass mouse(1);
  ASSERT_EQ(mouse.Open(g_pDirectInput, m_hWnd), DI_OK);
  ScriptMouseButton(0, true);
  mouse.Update();
  EXPECT_EQ(mouse.IsLButtonDown(), 1);
  mouse.Update();
  EXPECT_EQ(mouse.IsLButtonDown(), 1);
  ScriptMouseButton(0, false);
  mouse.Update();
  EXPECT_EQ(mouse.IsLButtonDown(), 0);
  EXPECT_EQ(mouse.IsLButtonUp(), 1);
  mouse.Update();
  EXPECT_EQ(mouse.IsLButtonUp(), 0);
}

// Buffered records move the cursor by their raw deltas (no acceleration) and set the buttons.
TEST_F(MouseTest, BufferedRecordsMoveWithoutAccelerationAndSetButtons) {
  ASSERT_EQ(InitDirectInput(nullptr, m_hWnd, 1), 1);
  DirectMouseClass mouse(0);
  ASSERT_EQ(mouse.Open(g_pDirectInput, m_hWnd), DI_OK);
  mouse.SetPosition(100, 100);
  ScriptMouseMove(300, 300);
  mouse.Update();  // drops motion gathered before
  mouse.SetPosition(100, 100);
  ScriptMouseMove(309, 290);  // +9, -10: 16 and -19 with acceleration
  ScriptMouseButton(1, true);
  mouse.Update();
  EXPECT_EQ(mouse.GetX(), 109);
  EXPECT_EQ(mouse.GetY(), 90);
  EXPECT_EQ(mouse.IsRButtonDown(), 1);
  ScriptMouseButton(1, false);
  mouse.Update();
  EXPECT_EQ(mouse.IsRButtonDown(), 0);
  EXPECT_EQ(mouse.IsRButtonUp(), 1);
}

}  // namespace
