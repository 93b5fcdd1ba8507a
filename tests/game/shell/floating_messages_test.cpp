// The floating messages in the running game (sample set, test clock): the field's frame draws
// the labels and rising numbers that the field adds, over the map at its view, and lets each go
// when its lifetime has passed, so the pool of 100 never fills up.
#include <gtest/gtest.h>

#include <vector>

#include "base/core/clock.h"
#include "game/core/data_library.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/data/message_class.h"
#include "game/data/role_man.h"
#include "game/field/map_class.h"
#include "game/field/people_class.h"
#include "platform/datalib/default_data_class.h"
#include "platform/win32/win_time.h"
#include "tests/game/shell/game_fixture.h"

namespace wq7::test {
namespace {

class FloatingMessagesTest : public GameFixture {
 protected:
  FloatingMessagesTest() { FixRandomSeed(5); }
  ~FloatingMessagesTest() override { ClearFixedRandomSeed(); }
  void SetUp() override {
    SetTestClock(100000);
    ASSERT_EQ(StartGame("MAP=1 /w"), 1);
    g_pPeople->InitStartNewGame(g_pMapData, g_pDefaultData->GetDefaultData(394), nullptr);
    g_GameState.FrameInterval = 0;  // every Frame runs the field
    for (int i = 0; i < 5; ++i) Frame();
  }
  // The pixels of a screen rectangle.
  static std::vector<DWORD> Area(const char* pngName, int x, int y, int w, int h) {
    UINT width = 0;
    const std::vector<DWORD> screen = ReadScreen(pngName, &width);
    std::vector<DWORD> area;
    for (int row = y; row < y + h; ++row)
      for (int col = x; col < x + w; ++col) area.push_back(screen.at(static_cast<size_t>(row) * width + col) & 0xFFFFFF);
    return area;
  }
  static int Differing(const std::vector<DWORD>& a, const std::vector<DWORD>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
  }
};

TEST_F(FloatingMessagesTest, AMapLabelShowsOverTheFieldUntilItsLifetimeHasPassed) {
  ASSERT_EQ(g_GameState.GameMode, 2);
  ASSERT_NE(g_pMessageClass, nullptr);
  // The label goes 20 pixels above the screen point it is given.
  constexpr int kX = 560, kY = 420;
  constexpr int kAreaX = kX - 4, kAreaY = kY - 24, kAreaW = 80, kAreaH = 24;
  const std::vector<DWORD> before = Area("floating_before.png", kAreaX, kAreaY, kAreaW, kAreaH);
  g_pMapData->ShowMapText(kX, kY);
  EXPECT_EQ(g_pMessageClass->GetActiveCount(), 1);
  Frame();
  const std::vector<DWORD> shown = Area("floating_shown.png", kAreaX, kAreaY, kAreaW, kAreaH);
  EXPECT_GT(Differing(before, shown), 40);
  // 1500 ms later the next frame lets it go, and the map shows through again.
  for (int i = 0; i < 1500 / 33 + 1; ++i) Frame();
  EXPECT_EQ(g_pMessageClass->GetActiveCount(), 0);
  const std::vector<DWORD> after = Area("floating_after.png", kAreaX, kAreaY, kAreaW, kAreaH);
  EXPECT_EQ(Differing(before, after), 0);
}

TEST_F(FloatingMessagesTest, ARisingNumberClimbsTwoPixelsAFrameAndTheFullPoolEmptiesAgain) {
  RoleManClass* pLead = g_pPeople->GetLeadRole();
  ASSERT_NE(pLead, nullptr);
  int x = 0, y = 0;
  pLead->GetPosition(&x, &y);
  MessageStruct number{};
  number.nFlags = kMessageRising;
  number.lArgument = 35;
  number.nMsgIndex = 18;
  number.x = x;
  number.y = y - 40;
  number.nLifeTime = 2000;
  number.dwStartTime = GetNowTime();
  const int id = g_pMessageClass->AddMessage(&number, 0);
  ASSERT_NE(id, 0);
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(g_pMessageClass->GetMessage(id)->y, y - 60);
  // A hundred more fill the pool; once their lifetime has passed, new ones are taken again.
  for (int i = 0; i < kMaxFloatingMessages; ++i) {
    MessageStruct label = number;
    label.nFlags = kMessageOnMap;
    label.nMsgIndex = 10;
    label.nLifeTime = 500;
    label.dwStartTime = GetNowTime();
    g_pMessageClass->AddMessage(&label, 0);
  }
  EXPECT_EQ(g_pMessageClass->AddMessage(&number, 0), 0);
  for (int i = 0; i < 2000 / 33 + 1; ++i) Frame();
  EXPECT_EQ(g_pMessageClass->GetActiveCount(), 0);
  number.dwStartTime = GetNowTime();
  EXPECT_NE(g_pMessageClass->AddMessage(&number, 0), 0);
}

}  // namespace
}  // namespace wq7::test
