// The layouts the start leaves for later: the queue's order and hand-over (on fakes), and on the
// game started headless on the sample data set, the collection's, the trade menu's and the
// workshop's layouts read by the frames after the title, or at once by their first use, into
// the same dialogs an immediate read gives.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "game/collection/menu_collection.h"
#include "game/field/people_class.h"
#include "game/gui/layout/later_layouts.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu3d/menu_kestrel3d.h"
#include "game/mainmenu/main_menu_select.h"
#include "game/shell/game_managers.h"
#include "game/shop/menu_trade.h"
#include "game/workshop/working_house.h"
#include "tests/game/shell/game_fixture.h"

namespace wq7::test {
namespace {

// ---- The queue

// An owner whose layout takes nSteps steps; it notes each call in the shared log.
class FakeOwner : public LaterLayoutOwner {
 public:
  FakeOwner(char cName, int nSteps, std::string* pLog) : m_cName(cName), m_nLeft(nSteps), m_pLog(pLog) {}
  ~FakeOwner() override { ForgetLaterLayout(this); }
  bool LayoutStep(double) override {
    *m_pLog += m_cName;
    return --m_nLeft <= 0;
  }
  void FinishLayout() override {
    *m_pLog += static_cast<char>(m_cName - 'a' + 'A');
    m_nLeft = 0;
  }
  void LayoutRead(MenuGUI*) override {}

 private:
  char m_cName;
  int m_nLeft;
  std::string* m_pLog;
};

TEST(LaterLayoutsTest, StepsReadOneLayoutAtATimeInQueueOrderAndFinishReadsTheRestInOrder) {
  std::string log;
  FakeOwner a('a', 2, &log), b('b', 1, &log), c('c', 3, &log);
  QueueLaterLayout(&a);
  QueueLaterLayout(&b);
  QueueLaterLayout(&a);  // once only
  QueueLaterLayout(&c);
  EXPECT_EQ(LaterLayoutCount(), 3);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(StepLaterLayouts());
  EXPECT_EQ(log, "aabc") << "a's two steps, b's one, then c";
  EXPECT_EQ(LaterLayoutCount(), 1);
  FinishLaterLayouts();
  EXPECT_EQ(log, "aabcC");
  EXPECT_EQ(LaterLayoutCount(), 0);
  EXPECT_FALSE(StepLaterLayouts()) << "nothing queued";
}

TEST(LaterLayoutsTest, AnOwnerThatGoesLeavesTheQueue) {
  std::string log;
  FakeOwner a('a', 1, &log);
  {
    FakeOwner b('b', 1, &log);
    QueueLaterLayout(&b);
    QueueLaterLayout(&a);
  }
  EXPECT_EQ(LaterLayoutCount(), 1);
  EXPECT_TRUE(StepLaterLayouts());
  EXPECT_EQ(log, "a");
  EXPECT_EQ(LaterLayoutCount(), 0);
}

// ---- The frames' pace

TEST(LaterLayoutsTest, AFrameReadsUpToItsTargetWhenItsOwnWorkLeftTimeOrAPieceAfterEnoughFramesThatDidNot) {
  struct Case {
    double dFrameCpuMs;
    int nSkipped;
    double dBudgetMs;  // negative: no read
  };
  constexpr double kLastFit = kLaterFrameTargetMs - kLaterStepLeastMs;
  const Case cases[] = {
      {0.0, 0, kLaterFrameTargetMs},                 // an idle frame reads up to the target
      {2.5, 3, kLaterFrameTargetMs - 2.5},           // the rest of the target
      {kLastFit, 0, kLaterStepLeastMs},              // the least a read is given
      {kLastFit + 0.01, 0, -1},                      // just over it
      {25.0, 0, -1},                                 // a heavy frame
      {25.0, kLaterStepMaxSkips - 1, -1},            // still within the frames it may skip
      {25.0, kLaterStepMaxSkips, 0},                 // the reads go on under any load: a piece
      {kLastFit + 0.01, kLaterStepMaxSkips + 5, 0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(LaterStepBudgetMs(c.dFrameCpuMs, c.nSkipped), c.dBudgetMs)
        << c.dFrameCpuMs << " ms after " << c.nSkipped;
}

// ---- The start's screens

std::vector<std::string> DialogNames(MenuGUI* pFirst) {
  std::vector<std::string> names;
  for (MenuGUI* p = pFirst; p; p = p->GetNextDialog()) names.push_back(p->GetName());
  return names;
}

CWorkingHouse* Workshop() { return g_pPeople ? static_cast<CWorkingHouse*>(g_pPeople->GetWorkingHouse()) : nullptr; }

class LaterScreenLayoutsTest : public GameFixture {
 protected:
  ~LaterScreenLayoutsTest() override { EndGame(); }

  // The dialog chains of the three screens after an immediate read (a start whose screens are
  // made again, each reading its layout in its constructor).
  static void ExpectImmediateChains() {
    MenuCollection collection(g_pMenuKestrel3D);
    EXPECT_EQ(DialogNames(g_pMenuCollection->GetRootDialog()), DialogNames(collection.GetRootDialog()));
    MenuTradeClass trade(g_pMenuKestrel3D);
    EXPECT_EQ(DialogNames(g_pMenuTradeClass->m_pMainDialog), DialogNames(trade.m_pMainDialog));
    CWorkingHouse house(0, g_pMenuKestrel3D);
    for (const char* pszName : kWorkingHouseDialogNames)
      EXPECT_EQ(Workshop()->GetLayoutDialog(pszName) != nullptr, house.GetLayoutDialog(pszName) != nullptr) << pszName;
  }
};

TEST_F(LaterScreenLayoutsTest, TheStartQueuesTheThreeLayoutsAndTheTitleFramesReadThemAfterTheMainMenu) {
  ASSERT_EQ(StartGameWithMenuLater(), 1);
  ASSERT_NE(g_pMenuCollection, nullptr);
  ASSERT_NE(g_pMenuTradeClass, nullptr);
  ASSERT_NE(Workshop(), nullptr);
  EXPECT_FALSE(g_pMenuCollection->IsLayoutRead());
  EXPECT_FALSE(g_pMenuTradeClass->IsLayoutRead());
  EXPECT_FALSE(Workshop()->IsLayoutRead());
  EXPECT_EQ(g_pMenuCollection->GetRootDialog(), nullptr);
  EXPECT_EQ(g_pMenuTradeClass->m_pMainDialog, nullptr);
  EXPECT_EQ(LaterLayoutCount(), 3);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (LaterLayoutCount() > 0 && std::chrono::steady_clock::now() < until) {
    const bool bMenuBefore = g_pMainMenuSelect->IsBuilt();
    const int nBefore = LaterLayoutCount();
    Frame();
    if (!bMenuBefore) EXPECT_EQ(LaterLayoutCount(), 3) << "the main menu's layout comes first";
    EXPECT_GE(nBefore - LaterLayoutCount(), 0);
    EXPECT_LE(nBefore - LaterLayoutCount(), 1) << "one layout at a time";
    // The order the start makes them: the collection, the field object's workshop, the trade menu.
    if (Workshop()->IsLayoutRead()) EXPECT_TRUE(g_pMenuCollection->IsLayoutRead()) << "queue order";
    if (g_pMenuTradeClass->IsLayoutRead()) EXPECT_TRUE(Workshop()->IsLayoutRead()) << "queue order";
  }
  ASSERT_EQ(LaterLayoutCount(), 0);
  EXPECT_TRUE(g_pMainMenuSelect->IsBuilt());
  EXPECT_TRUE(Workshop()->IsLayoutRead());
  ExpectImmediateChains();
  // The collection's current page is shown as after an immediate read.
  EXPECT_TRUE(g_pMenuCollection->GetPageDialog(0)->IsVisible());
}

// A first use before the frames are through reads that layout at once; a menu rebuild reads
// every layout still waiting before the shared scene goes; the whole shut-down with layouts
// waiting frees them (the sanitizer's leak check).
TEST_F(LaterScreenLayoutsTest, AFirstUseOrAMenuRebuildReadsTheWaitingLayoutsAtOnce) {
  ASSERT_EQ(StartGame(), 1);  // the frames leave the layouts alone
  Frame();
  ASSERT_EQ(LaterLayoutCount(), 3);
  g_pMenuTradeClass->ProcessTradeMenu();
  EXPECT_TRUE(g_pMenuTradeClass->IsLayoutRead());
  EXPECT_NE(g_pMenuTradeClass->m_pTradeDialog, nullptr);
  EXPECT_EQ(LaterLayoutCount(), 2);
  Workshop()->EnterWorkingHouse(0);
  EXPECT_TRUE(Workshop()->IsLayoutRead());
  EXPECT_EQ(LaterLayoutCount(), 1);
  ReloadMenuXML();
  EXPECT_EQ(LaterLayoutCount(), 0);
  EXPECT_TRUE(g_pMenuCollection->IsLayoutRead());
  EXPECT_EQ(g_pMenuCollection->m_pMenu3D, g_pMenuKestrel3D);
  EXPECT_NE(g_pMenuCollection->GetRootDialog(), nullptr);
  EndGame();
  ASSERT_EQ(StartGame(), 1);
  EXPECT_EQ(LaterLayoutCount(), 3);
  EndGame();
  EXPECT_EQ(LaterLayoutCount(), 0) << "the screens left the queue as they went";
}

TEST_F(LaterScreenLayoutsTest, TheCollectionsFirstOpeningShowsTheLayoutReadThere) {
  ASSERT_EQ(StartGame(), 1);
  g_pMenuCollection->OpenCollectionMenu();
  EXPECT_TRUE(g_pMenuCollection->IsLayoutRead());
  ASSERT_NE(g_pMenuCollection->GetRootDialog(), nullptr);
  EXPECT_TRUE(g_pMenuCollection->GetRootDialog()->IsVisible());
  EXPECT_TRUE(g_pMenuCollection->GetPageDialog(0)->IsVisible());
  EXPECT_EQ(LaterLayoutCount(), 2);
  FinishLaterLayouts();
  ExpectImmediateChains();
}

}  // namespace
}  // namespace wq7::test
