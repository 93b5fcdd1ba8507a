// The older pet upgrade sequence in the headless game on the sample data set: which listed
// roles get a notice, the notice held 8000 ms on the test clock, the change of type and the
// move in the party's role table.
#include <gtest/gtest.h>

#include "game/data/man_data.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/screens/menu_pet_upgrade.h"
#include "platform/win32/win_time.h"
#include "tests/game/shell/game_fixture.h"

namespace wq7::test {
namespace {

class MenuPetUpgradeTest : public GameFixture {
 protected:
  void SetUp() override {
    SetTestClock(100000);
    ASSERT_EQ(StartGame("MAP=1 /w /sWidth=1024 /sHeight=768"), 1);
    Group().ResetGroup();
    Group().InsertRoleData(1, false, false, false);
    Group().InsertRoleData(21, false, false, true);
    Group().InsertRoleData(23, false, false, true);
  }
  void TearDown() override {
    MenuPetUpgrade::ReleaseSnapshot();
    EndGame();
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
