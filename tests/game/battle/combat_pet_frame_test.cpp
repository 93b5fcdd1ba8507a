// The called pet in the running game: a test battle on the sample data set, headless; a pet
// called as a pet-calling art's ending calls it enters, takes its turn in the battle menu like a
// hero and attacks, and takes an art from its list with one Enter; dismissed, it takes no turn.
#include <gtest/gtest.h>

#include "game/battle/combat_class.h"
#include "game/battle/fight_man_data.h"
#include "game/battle/menu/combat_menu.h"
#include "game/battle/stage/martial_art_control.h"
#include "game/core/shell_globals.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_window.h"
#include "tests/game/battle/battle_fixture.h"

namespace wq7::test {
namespace {

class CombatPetFrameTest : public BattleFrameFixture {
 protected:
  CombatPetFrameTest() : BattleFrameFixture(2) {}

  // Only the pet's gauge fills.
  static void PetOnlyFrame() {
    for (int i = 0; i < g_pCombat->GetPlayerTeam()->nCount; ++i) g_pCombat->GetPlayerTeam()->Man[i].nGauge = 0;
    for (int i = 0; i < g_pCombat->GetEnemyTeam()->nCount; ++i) g_pCombat->GetEnemyTeam()->Man[i].nGauge = 0;
    Frame();
  }
  static ExtraManStruct& Pet() { return g_pCombat->GetExtraTeam()[kFightPetEntry - 1]; }
  // The party keeps the little dog (role 21, pet 1), as the field's pet command gives it.
  static void KeepPet() {
    RoleManGroupClass* group = g_pRoleManGroupControl->GetNowRoleManGroup();
    ASSERT_NE(group, nullptr);
    if (!group->GetRoleManPtr(21)) ASSERT_NE(group->JoinPetMan(21, 0), 0);
  }
};

TEST_F(CombatPetFrameTest, ACalledPetTakesItsTurnAndAttacks) {
  ASSERT_NO_FATAL_FAILURE(StartMap2TestBattle(PetOnlyFrame));
  ASSERT_NO_FATAL_FAILURE(KeepPet());
  // What the pet-calling art's ending does: call pet 1 and remember its caller.
  g_pCombat->CallPet(1);
  g_pCombat->m_nPetCaller = 1;
  ASSERT_EQ(g_pCombat->m_nPetEnterStep, 1) << "the pet is called";
  for (int i = 0; i < 300 && g_pCombat->m_nPetEnterStep; ++i) PetOnlyFrame();
  ASSERT_EQ(g_pCombat->m_nPetEnterStep, 0) << "the entrance ended";
  ASSERT_TRUE(Pet().bPresent);
  Pet().Man.nGauge = 10000;
  for (int i = 0; i < 30 && g_pCombatMenu->GetNowSide() != 2; ++i) PetOnlyFrame();
  ASSERT_EQ(g_pCombatMenu->GetNowSide(), 2) << "the pet's turn";
  ASSERT_EQ(g_pCombatMenu->GetNowRole(), kFightPetEntry);
  for (int i = 0; i < 10; ++i) PetOnlyFrame();

  // A attacks, Enter takes the target.
  PostMessageA(g_hMainWnd, WM_CHAR, 'a', 0);
  for (int i = 0; i < 5; ++i) PetOnlyFrame();
  PostMessageA(g_hMainWnd, WM_KEYDOWN, VK_RETURN, 0);
  PostMessageA(g_hMainWnd, WM_KEYUP, VK_RETURN, 0);
  bool bActed = false;
  for (int i = 0; i < 60 && !bActed; ++i) {
    PetOnlyFrame();
    bActed = g_pCombat->GetMartialArtControl()->IsActor(kFightPetEntry, 2);
  }
  EXPECT_TRUE(bActed) << "the pet's attack is queued";
}

TEST_F(CombatPetFrameTest, ADismissedPetTakesNoTurn) {
  ASSERT_NO_FATAL_FAILURE(StartMap2TestBattle(PetOnlyFrame));
  ASSERT_NO_FATAL_FAILURE(KeepPet());
  g_pCombat->CallPet(1);
  for (int i = 0; i < 300 && g_pCombat->m_nPetEnterStep; ++i) PetOnlyFrame();
  ASSERT_EQ(g_pCombat->m_nPetEnterStep, 0);
  g_pCombat->DismissPet();
  Pet().Man.nState = 1;
  Pet().Man.nGauge = 10000;
  for (int i = 0; i < 30; ++i) PetOnlyFrame();
  EXPECT_NE(g_pCombatMenu->GetNowSide(), 2);
}

// The pet's art list takes the art with one Enter, as a hero's list does.
TEST_F(CombatPetFrameTest, OneEnterPicksAnArtFromThePetsList) {
  ASSERT_NO_FATAL_FAILURE(StartMap2TestBattle(PetOnlyFrame));
  ASSERT_NO_FATAL_FAILURE(KeepPet());
  g_pCombat->CallPet(1);
  g_pCombat->m_nPetCaller = 1;
  for (int i = 0; i < 300 && g_pCombat->m_nPetEnterStep; ++i) PetOnlyFrame();
  ASSERT_TRUE(Pet().bPresent);
  Pet().Man.nGauge = 10000;
  for (int i = 0; i < 30 && g_pCombatMenu->GetNowSide() != 2; ++i) PetOnlyFrame();
  ASSERT_EQ(g_pCombatMenu->GetNowSide(), 2) << "the pet's turn";
  for (int i = 0; i < 10; ++i) PetOnlyFrame();

  PostMessageA(g_hMainWnd, WM_CHAR, 'f', 0);
  for (int i = 0; i < 5; ++i) PetOnlyFrame();
  ASSERT_EQ(g_pCombat->GetCombatInfo()->nMenuStep, kPageMartial);
  const CombatMenuList& arts = g_pCombatMenu->GetMartialArtList();
  ASSERT_GE(arts.Count, 1);
  ASSERT_EQ(arts.Usable[0], 1);
  const int nArt = arts.Id[0];
  PostMessageA(g_hMainWnd, WM_KEYDOWN, VK_RETURN, 0);
  PostMessageA(g_hMainWnd, WM_KEYUP, VK_RETURN, 0);
  for (int i = 0; i < 3; ++i) PetOnlyFrame();
  EXPECT_NE(g_pCombat->GetCombatInfo()->nMenuStep, kPageMartial) << "the list closed";
  EXPECT_EQ(g_pCombatMenu->m_ActionKind, 1);
  EXPECT_EQ(g_pCombatMenu->m_ActionID, nArt);
}

}  // namespace
}  // namespace wq7::test
