// The older pet upgrade sequence in the headless game on the sample data set: which listed
// roles get a notice, the notice held 8000 ms on the test clock, the notice's frame against a
// reference image (the same on every frame it is held), the change of type and the move in the
// party's role table.
#include <gtest/gtest.h>

#include "game/data/man_data.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/screens/menu_pet_upgrade.h"
#include "game/gui/windows/wnd_manager.h"
#include "platform/win32/win_time.h"
#include "tests/game/screens/old_page_frame.h"

namespace wq7::test {
namespace {

class MenuPetUpgradeTest : public OldPageFixture {
 protected:
  void SetUp() override {
    OldPageFixture::SetUp();
    Group().ResetGroup();
    Group().InsertRoleData(1, false, false, false);
    Group().InsertRoleData(21, false, false, true);
    Group().InsertRoleData(23, false, false, true);
  }
  void TearDown() override {
    MenuPetUpgrade::ReleaseSnapshot();
    OldPageFixture::TearDown();
  }
  static RoleManGroupClass& Group() { return *g_pRoleManGroupControl->GetNowRoleManGroup(); }
  // Role numbers are role id + 1; the notices name type ids 25 and 27.
  static constexpr int kList[kPetUpgradeListWords] = {22, 24, 0, 0, 0, 25, 27, 0, 0, 0, 2, 0};
};

TEST_F(MenuPetUpgradeTest, NoUpgradeTypeOrNoMemberPlaysNothing) {
  MenuPetUpgrade upgrade;
  EXPECT_EQ(upgrade.Start(kList), 0);
  const int kMissing[kPetUpgradeListWords] = {31, 41, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0};
  Group().GetRoleManPtr(21)->SetUpgradeType(27);
  EXPECT_EQ(upgrade.Start(kMissing), 0);
  // Stepped anyway, it ends after its notice time without changing anything.
  AdvanceTestClock(kPetUpgradeNoticeMs);
  EXPECT_EQ(upgrade.Process(), 1);
  EXPECT_EQ(Group().GetRoleManPtr(21)->GetManID(), 21);
}

// Only the second listed role has a type: one notice, for it, held 8000 ms; then the role is
// the new type in the new type's slot of the role table.
TEST_F(MenuPetUpgradeTest, OnlyTheSecondRoleShowsOneNoticeHeld8000MsThenMoves) {
  ASSERT_NE(g_pManDataClass->GetObjectDefaultData(25), nullptr);
  RoleManClass* pPet = Group().GetRoleManPtr(23);
  pPet->SetUpgradeType(25);
  MenuPetUpgrade upgrade;
  ASSERT_EQ(upgrade.Start(kList), 1);
  EXPECT_EQ(upgrade.GetIndex(), 1);
  EXPECT_EQ(upgrade.GetCurrentRoleId(), 23);
  EXPECT_EQ(upgrade.GetNoticeCount(), 1);
  EXPECT_EQ(upgrade.Process(), 0);
  AdvanceTestClock(7999);
  EXPECT_EQ(upgrade.Process(), 0);
  EXPECT_EQ(pPet->GetManID(), 23);
  AdvanceTestClock(1);
  EXPECT_EQ(upgrade.Process(), 1);
  EXPECT_EQ(upgrade.GetNoticeCount(), 1);
  EXPECT_EQ(pPet->GetManID(), 25);
  EXPECT_EQ(Group().GetRoleManPtr(25), pPet);
  EXPECT_EQ(Group().GetRoleManPtr(23), nullptr);
  EXPECT_NE(Group().GetRoleManPtr(21), nullptr);
}

// The notice (panel 78 with the role's and the new type's names) over the screen frozen as it
// started: the same on every frame it is held, whatever the game drew meanwhile. (The general
// menu shows a see-through panel from its second draw on, so the first frame is not compared.)
TEST_F(MenuPetUpgradeTest, NoticeFrameMatchesTheReferenceWhileHeld) {
  Group().GetRoleManPtr(21)->SetUpgradeType(25);
  const int kNamed[kPetUpgradeListWords] = {22, 0, 0, 0, 0, 23, 0, 0, 0, 0, 1, 0};  // type 23 has a name
  MenuPetUpgrade upgrade;
  Frame();
  ClearOldPageScreen();
  ASSERT_EQ(upgrade.Start(kNamed), 1);
  EXPECT_EQ(upgrade.Process(), 0);
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_TRUE(MenuPage::GetPanelRect(78, &x, &y, &w, &h));
  for (int nFrame = 1; nFrame <= 2; ++nFrame) {
    SCOPED_TRACE(nFrame);
    Frame();
    AdvanceTestClock(1000);
    EXPECT_EQ(upgrade.Process(), 0);
    ExpectOldPageFrame("pet_upgrade_notice.png", x, y, w + 40, h + 40);
  }
}

// A count above five reads five entries; a type outside 1..100 changes nothing and moves
// nothing.
TEST_F(MenuPetUpgradeTest, MovesOutsideTheTableAreRefused) {
  RoleManClass* pPet = Group().GetRoleManPtr(21);
  pPet->SetUpgradeType(300);
  const int kLong[kPetUpgradeListWords] = {22, 22, 22, 22, 22, 0, 0, 0, 0, 0, 99, 0};
  MenuPetUpgrade upgrade;
  ASSERT_EQ(upgrade.Start(kLong), 1);
  int nResult = 0;
  for (int n = 0; n < 5 && !nResult; ++n) {
    AdvanceTestClock(kPetUpgradeNoticeMs);
    nResult = upgrade.Process();
  }
  EXPECT_EQ(nResult, 1);
  EXPECT_EQ(upgrade.GetNoticeCount(), 5);
  EXPECT_EQ(Group().GetRoleManPtr(21), pPet);
  EXPECT_EQ(pPet->GetManID(), 21);
}

}  // namespace
}  // namespace wq7::test
