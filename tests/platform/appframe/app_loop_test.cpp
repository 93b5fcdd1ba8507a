// The framework's loop and windows without a display: posted messages from any thread arrive
// in order on the main thread, a destroyed window gets none, timers fire by id until killed,
// events pass WindowProc first, creation can be refused, painting is clipped, and message boxes
// reach the presenter in UTF-8.
#include "platform/appframe/app_loop.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/appframe/app_window.h"
#include "platform/win32/win_dialog.h"
#include "platform/win32/win_input.h"
#include "tests/support/big5.h"

namespace wq7::test {
namespace {

// Writes handler calls as text into m_Events, so that a test can compare a whole sequence, order
// included. CAppWnd::WindowProc does the dispatch to the handlers; the override here sees the
// message first. OnPaint leaves no entry.
class RecordingWnd : public CAppWnd {
 public:
  std::vector<std::string> m_Events;
  // Filled by OnMessage alone, so it does not run parallel to m_Events, which also holds "create"
  // and other entries.
  std::vector<std::thread::id> m_Threads;
  // What OnCreate returns: 0 lets the window come up, -1 makes Create fail.
  int m_nCreateResult = 0;
  bool m_bTakeEscape = false;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (m_bTakeEscape && message == WM_KEYDOWN && wParam == VK_ESCAPE) {
      m_Events.push_back("escape taken");
      // Returning without the base call keeps OnKeyDown from running.
      return 0;
    }
    return CAppWnd::WindowProc(message, wParam, lParam);
  }

 protected:
  int OnCreate() override {
    m_Events.push_back("create");
    return m_nCreateResult;
  }
  void OnDestroy() override { m_Events.push_back("destroy"); }
  void OnKeyDown(UINT vk) override { m_Events.push_back("key " + std::to_string(vk)); }
  void OnMouseMove(int x, int y) override { m_Events.push_back("move " + std::to_string(x) + "," + std::to_string(y)); }
  void OnLButtonDown(int x, int y) override {
    m_Events.push_back("down " + std::to_string(x) + "," + std::to_string(y));
  }
  void OnTimer(UINT_PTR id) override { m_Events.push_back("timer " + std::to_string(id)); }
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM) override {
    // The form is "message:wParam"; the posting test splits it at the colon again.
    m_Events.push_back(std::to_string(message) + ":" + std::to_string(wParam));
    m_Threads.push_back(std::this_thread::get_id());
    return 0;
  }
  void OnPaint(cairo_t* cr, const RECT&) override {
    // Fills without looking at the rectangle, so only the clip set by the caller can limit it.
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_paint(cr);
  }
};

class AppLoopTest : public ::testing::Test {
 protected:
  // The message queue and the posted quit belong to no window and outlive a test. Leftover
  // messages are pumped out and the quit is cleared, so the next AppRun starts fresh.
  void SetUp() override {
    AppPump();
    AppResetQuit();
  }
  void TearDown() override {
    // The test's local windows are already destroyed here, so pumping cannot reach their handlers.
    AppPump();
    AppResetQuit();
  }
};

TEST_F(AppLoopTest, PostedMessagesArriveInOrderOnTheMainThreadAndQuitEndsTheLoop) {
  RecordingWnd wnd;
  ASSERT_TRUE(wnd.Create("w", 0, 0, 10, 10));
  std::vector<std::thread> posters;
  for (int t = 0; t < 3; ++t)
    posters.emplace_back([&wnd, t] {
      // The message number names the posting thread and wParam carries its running count.
      for (int i = 0; i < 50; ++i) wnd.PostMessage(WM_USER + t, static_cast<WPARAM>(i), 0);
    });
  // Joining first puts all 150 messages into the queue ahead of the quit.
  for (auto& p : posters) p.join();
  wnd.PostMessage(WM_USER + 9, 1, 0);
  AppPostQuitMessage(7);
  wnd.PostMessage(WM_USER + 9, 2, 0);  // after the quit: still queued, not delivered by this run
  EXPECT_TRUE(AppIsQuitPosted());
  // The loop returns the code given to AppPostQuitMessage.
  EXPECT_EQ(AppRun(), 7);

  // Each thread's messages in its own order; everything on this thread; the one after the quit
  // not yet delivered.
  int next[3] = {0, 0, 0};
  for (const std::string& e : wnd.m_Events) {
    if (e == "create") continue;
    // WM_USER is 1024, so "1025:7" is the eighth message of thread 1.
    const int message = std::stoi(e.substr(0, e.find(':')));
    const int value = std::stoi(e.substr(e.find(':') + 1));
    // Must be handled before the indexing below, since 9 is outside next. The value has to be 1,
    // as 2 was posted after the quit.
    if (message == WM_USER + 9) {
      EXPECT_EQ(value, 1);
      continue;
    }
    // Threads may interleave freely, but the values of one thread must count up without a gap.
    EXPECT_EQ(value, next[message - WM_USER]++);
  }
  // Catches messages lost at the end of a thread's series, which the order check cannot notice.
  EXPECT_EQ(next[0] + next[1] + next[2], 150);
  for (auto id : wnd.m_Threads) EXPECT_EQ(id, std::this_thread::get_id());
  // The message behind the quit was kept, not discarded, and is delivered by the next pump.
  AppPump();
  EXPECT_EQ(wnd.m_Events.back(), std::to_string(WM_USER + 9) + ":2");
}

TEST_F(AppLoopTest, ADestroyedWindowGetsNoQueuedMessages) {
  // Held by pointer so that the window can be destroyed in the middle of the test.
  auto wnd = std::make_unique<RecordingWnd>();
  ASSERT_TRUE(wnd->Create("w", 0, 0, 10, 10));
  auto other = std::make_unique<RecordingWnd>();
  ASSERT_TRUE(other->Create("o", 0, 0, 10, 10));
  wnd->PostMessage(WM_USER, 1, 0);
  other->PostMessage(WM_USER, 2, 0);
  wnd.reset();  // its message is dropped; delivering it would touch freed memory
  AppPump();
  // The second window's message proves that the pump did deliver; only the destroyed window's was
  // dropped.
  EXPECT_EQ(other->m_Events, (std::vector<std::string>{"create", std::to_string(WM_USER) + ":2"}));
}

TEST_F(AppLoopTest, TimersFireByIdUntilKilledOrDestroyed) {
  RecordingWnd wnd;
  EXPECT_EQ(wnd.SetTimer(3, 1), 0u);  // not created yet
  ASSERT_TRUE(wnd.Create("w", 0, 0, 10, 10));
  // On success the timer's own id comes back; 0 means that no timer was set.
  EXPECT_EQ(wnd.SetTimer(3, 1), 3u);
  EXPECT_EQ(wnd.SetTimer(4, 1), 4u);
  auto count = [&](const std::string& what) { return std::count(wnd.m_Events.begin(), wnd.m_Events.end(), what); };
  // The count is taken anew at each check, and the 2000 ms limit turns a dead timer into a failure
  // instead of a hang.
  ASSERT_TRUE(AppRunUntil([&] { return count("timer 3") >= 2 && count("timer 4") >= 2; }, 2000));
  EXPECT_TRUE(wnd.KillTimer(3));
  // The second kill finds no timer with this id any more.
  EXPECT_FALSE(wnd.KillTimer(3));
  const auto threes = count("timer 3");
  // Timer 4 firing on shows that the loop kept running while timer 3 stayed silent.
  ASSERT_TRUE(AppRunUntil([&] { return count("timer 4") >= 4; }, 2000));
  EXPECT_EQ(count("timer 3"), threes);
  wnd.DestroyWindow();
  EXPECT_FALSE(wnd.HasTimer(4));
  const auto fours = count("timer 4");
  // The condition is never true, so the loop runs for the full 20 ms, long enough for a surviving
  // 1 ms timer to show itself.
  AppRunUntil([] { return false; }, 20);
  EXPECT_EQ(count("timer 4"), fours);
}

TEST_F(AppLoopTest, EventsPassWindowProcFirst) {
  RecordingWnd wnd;
  ASSERT_TRUE(wnd.Create("w", 0, 0, 100, 100));
  // Nothing claims the key yet, so it reaches OnKeyDown as "key 27".
  wnd.WindowProc(WM_KEYDOWN, VK_ESCAPE, 0);
  wnd.m_bTakeEscape = true;
  wnd.WindowProc(WM_KEYDOWN, VK_ESCAPE, 0);
  // Keys other than Escape still pass to the base class while the flag is set.
  wnd.WindowProc(WM_KEYDOWN, VK_RETURN, 0);
  // The low word holds x and the high word y.
  wnd.WindowProc(WM_MOUSEMOVE, 0, MAKELPARAM(12, 34));
  wnd.WindowProc(WM_LBUTTONDOWN, 0, MAKELPARAM(5, 6));
  EXPECT_EQ(wnd.m_Events, (std::vector<std::string>{"create", "key 27", "escape taken", "key 13", "move 12,34",
                                                     "down 5,6"}));
}

TEST_F(AppLoopTest, RefusedCreationLeavesNoWindow) {
  RecordingWnd wnd;
  wnd.m_nCreateResult = -1;
  EXPECT_FALSE(wnd.Create("w", 0, 0, 10, 10));
  EXPECT_FALSE(wnd.IsCreated());
  // OnDestroy runs even though OnCreate refused, so a handler must cope with a window that was
  // only partly set up.
  EXPECT_EQ(wnd.m_Events, (std::vector<std::string>{"create", "destroy"}));
}

TEST_F(AppLoopTest, PaintingIsClippedToThePaintRectangle) {
  RecordingWnd wnd;
  ASSERT_TRUE(wnd.Create("w", 0, 0, 8, 8));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8);
  cairo_t* cr = cairo_create(surface);
  // The order is left, top, right, bottom, with right and bottom excluded: three pixels, x 2 to 4,
  // in row 3.
  wnd.PaintInto(cr, {2, 3, 5, 4});
  cairo_surface_flush(surface);
  const auto* px = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface));
  // Cairo gives the stride in bytes; dividing by 4 makes it a count of 32-bit pixels.
  const int stride = cairo_image_surface_get_stride(surface) / 4;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool inside = x >= 2 && x < 5 && y == 3;
      // A new image surface starts out zeroed, so pixels outside the clip must still be 0.
      EXPECT_EQ(px[y * stride + x] & 0xFFFFFF, inside ? 0xFF0000u : 0u) << x << "," << y;
    }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

// The presenter is a plain function without a context argument, so its records go into a global
// that the test clears first.
std::vector<std::string> g_Boxes;
int RecordBox(HWND, const char* text, const char* caption, UINT type) {
  // Building a string from caption needs a non-null pointer. MessageBoxA provides one by passing
  // "Error" when its own caption is null.
  g_Boxes.push_back(std::string(caption) + "|" + text + "|" + std::to_string(type));
  return IDOK;
}

TEST_F(AppLoopTest, MessageBoxesReachThePresenterInUtf8) {
  SetMessageBoxPresenter(RecordBox);
  g_Boxes.clear();
  // Goes in as Big5 bytes and must come out as UTF-8, in the caption as well as in the text.
  EXPECT_EQ(MessageBoxA(nullptr, Big5("您的電腦目前無法連上網路").c_str(), Big5("警告").c_str(), MB_OK), IDOK);
  EXPECT_EQ(MessageBoxA(nullptr, "CreateProcess failed.", nullptr, MB_OK), IDOK);
  // Taken out before the comparison, so no later box ends up in RecordBox.
  SetMessageBoxPresenter(nullptr);
  EXPECT_EQ(g_Boxes, (std::vector<std::string>{"警告|您的電腦目前無法連上網路|0", "Error|CreateProcess failed.|0"}));
}

TEST_F(AppLoopTest, ScreenMetricsComeFromTheTestScreenWithoutADisplay) {
  // The work area leaves out a strip of 32 pixels at the top of the screen.
  AppSetScreenForTests(1920, 1080, {0, 32, 1920, 1080});
  int w = 0, h = 0;
  AppGetPrimaryScreenSize(&w, &h);
  EXPECT_EQ(w, 1920);
  EXPECT_EQ(h, 1080);
  const RECT work = AppGetPrimaryWorkArea();
  EXPECT_EQ(work.top, 32);
  // The setting is not tied to an object of this test, so a screen whose work area covers all of
  // it is put in place for whatever runs next.
  AppSetScreenForTests(1024, 768, {0, 0, 1024, 768});
}

}  // namespace
}  // namespace wq7::test
