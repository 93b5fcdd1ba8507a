// The sample game's healing items in battle: every hero of the party (man ids 1 to 5) finds the
// salve and the antidote in the battle menu's item list; a pet does not take the heroes' bits.
#include <gtest/gtest.h>

#include "game/battle/combat_class.h"
#include "game/battle/menu/combat_menu.h"
#include "game/core/shell_globals.h"
#include "game/data/item_bag.h"
#include "game/data/item_class.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/field/people_class.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_window.h"
#include "tests/game/battle/battle_fixture.h"

namespace wq7::test {
namespace {

class CombatSampleItemsTest : public BattleFrameFixture {
 protected:
  CombatSampleItemsTest() : BattleFrameFixture(2) {}

  // The developer's test battle of map 2 with heroes 2 to 5 joined to the party first.
  void StartWithTheWholeParty() {
    ASSERT_EQ(StartGame("MAP=2 /w"), 1);
    RoleManGroupClass* group = g_pRoleManGroupControl->GetNowRoleManGroup();
    ASSERT_NE(group, nullptr);
    for (int id = 2; id <= 5; ++id)
      if (!group->GetRoleManPtr(id)) ASSERT_NE(group->JoinRoleMan(id, 0), 0) << id;
    g_GameState.BattleMode = 1;
    g_GameState.BattleSpeed = 100;
    g_DebugFlags = kDebugDeveloper;
    g_pPeople->StartDebugBattle(1, 0, 0);
    Frame();
    ASSERT_EQ(g_GameState.GameMode, 31);
  }
};

TEST_F(CombatSampleItemsTest, EveryHeroCanUseTheHealingItems) {
  ASSERT_NO_FATAL_FAILURE(StartWithTheWholeParty());
  PlayerTeamStruct& players = *g_pCombat->GetPlayerTeam();
  ASSERT_NE(players.pItemBag, nullptr);
  for (const int id : {1, 2}) {  // the salve and the antidote
    ItemStackStruct s{};
    s.nItemId = id;
    s.nCount = 2;
    ASSERT_EQ(ItemBagAddItem(players.pItemBag, &s), 2) << id;
  }
  CCombatMenu& menu = *g_pCombatMenu;
  int nHeroes = 0;
  for (int n = 1; n <= players.nCount; ++n) {
    const int nMan = players.Man[n - 1].pManInfo ? players.Man[n - 1].pManInfo->ManID : 0;
    if (nMan < 1 || nMan > 5) continue;
    ++nHeroes;
    menu.m_NowSide = 0;
    menu.m_NowRole = n;
    menu.MakeItemList();
    const CombatMenuList& items = menu.GetItemList();
    int nFound = 0;
    for (int r = 0; r < items.Count; ++r) {
      const int nStack = items.Id[r];
      const int nItem = players.pItemBag->Stacks[nStack].nItemId;
      nFound += nItem == 1 || nItem == 2;
    }
    EXPECT_EQ(nFound, 2) << "hero " << nMan;
  }
  EXPECT_EQ(nHeroes, 5) << "the sample test battle fields heroes 1 to 5";
  menu.m_NowRole = 0;
}

}  // namespace
}  // namespace wq7::test
