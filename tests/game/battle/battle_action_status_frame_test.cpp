// Statuses that act when a role acts, in the running game: a test battle on the sample data set,
// headless, with nobody's gauge filling; players' attacks are queued as the menu queues them,
// and the statuses they carry take or give HP and MP when their action ends, and the
// action-counted ones run out after their actions.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "game/battle/combat_class.h"
#include "game/battle/fight_data_process.h"
#include "game/battle/process_man_data.h"
#include "game/battle/stage/martial_art_control.h"
#include "game/core/shell_globals.h"
#include "tests/game/battle/battle_fixture.h"

namespace wq7::test {
namespace {

class BattleActionStatusTest : public BattleFrameFixture {
 protected:
  BattleActionStatusTest() : BattleFrameFixture(2) {}

  static void HeldFrame() {
    for (int i = 0; i < g_pCombat->GetPlayerTeam()->nCount; ++i) g_pCombat->GetPlayerTeam()->Man[i].nGauge = 0;
    for (int i = 0; i < g_pCombat->GetEnemyTeam()->nCount; ++i) g_pCombat->GetEnemyTeam()->Man[i].nGauge = 0;
    Frame();
  }
  static FightManStruct& Player(int n) { return g_pCombat->GetPlayerTeam()->Man[n - 1]; }
  static std::int32_t* Status(int n, int id) { return Player(n).pRoleData->Status[id - 1].nWords; }

  static void Give(int n, int id, int nValue, int nDuration) {
    StatusRequestStruct g{};
    g.nStatusId = id;
    g.nDuration = nDuration;
    g.nValue = nValue;
    ASSERT_EQ(g_pCombat->GetFightDataProcess()->ApplyStatus(n, 0, &g, -1), 1) << "status " << id;
  }

  // Player n's own basic attack on enemy 1, queued and played to its end, then a few frames.
  void Attack(int n) {
    PlayerTeamStruct& players = *g_pCombat->GetPlayerTeam();
    EnemyTeamStruct& enemies = *g_pCombat->GetEnemyTeam();
    const int nMetier = Player(n).pRoleData->nFighterHeader[1];
    const MetierRecordStruct* basic = g_pCombat->SelectKindMartialArt(nMetier, 0, &Player(n));
    ASSERT_NE(basic, nullptr);
    m_Strike = *basic;
    m_Strike.szName[0] = '\0';
    m_Strike.nWords11[0] = 1;   // a base of 1: the enemy stands
    m_Strike.nWords11[2] = 1;   // one hit
    m_Strike.nWords11[3] = -1;  // that never misses
    auto r = std::make_unique<CombatProgressData>();
    ClearCombatProgressData(r.get());
    r->Kind = kCombatKindAttack;
    r->ActorSide = 0;
    r->ActorCount = 1;
    r->ActorEntry[0] = n;
    r->ActorSlot[0] = players.nPosition[n - 1];
    r->TargetSide = 1;
    r->TargetCount = 1;
    r->TargetEntry[0] = 1;
    r->TargetSlot[0] = enemies.nPosition[0];
    r->UseId = nMetier;
    r->BasicAttack = &m_Strike;
    CMartialArtControl& queue = *g_pCombat->GetMartialArtControl();
    ASSERT_EQ(queue.PushProgressData(r.get()), 1);
    int f = 0;
    for (; f < 900 && queue.IsBusy(0); ++f) HeldFrame();
    ASSERT_FALSE(queue.IsBusy(0)) << "the attack ended";
    for (int i = 0; i < 3; ++i) HeldFrame();
  }

  MetierRecordStruct m_Strike{};
};

TEST_F(BattleActionStatusTest, PoisonTakesHpWhenThePoisonedRoleHasActedAndHasteEndsAfterItsActions) {
  ASSERT_NO_FATAL_FAILURE(StartMap2TestBattle(HeldFrame));
  ASSERT_GE(g_pCombat->GetPlayerTeam()->nCount, 1);
  ASSERT_NO_FATAL_FAILURE(Give(1, 9, 10, -1));  // poison: 10 percent of the HP a time
  ASSERT_NO_FATAL_FAILURE(Give(1, 2, 20, 1));   // haste for one action, counted as two
  ASSERT_EQ(Status(1, 2)[kStatusWordDuration], 2);
  for (int i = 0; i < 30; ++i) HeldFrame();
  const int nHp = Player(1).pRoleData->nHP;
  EXPECT_EQ(nHp, Player(1).pRoleData->nMaxHP) << "poison waits for an action";

  ASSERT_NO_FATAL_FAILURE(Attack(1));
  const int nAfterFirst = std::max(0, nHp - std::max(1, nHp * 10 / 100));
  EXPECT_EQ(Player(1).pRoleData->nHP, nAfterFirst) << "poison took its share once";
  EXPECT_EQ(Status(1, 2)[kStatusWordActive], 1);
  EXPECT_EQ(Status(1, 2)[kStatusWordDuration], 1) << "one action used up";

  ASSERT_NO_FATAL_FAILURE(Attack(1));
  EXPECT_EQ(Player(1).pRoleData->nHP, std::max(0, nAfterFirst - std::max(1, nAfterFirst * 10 / 100)));
  EXPECT_EQ(Status(1, 2)[kStatusWordActive], 0) << "haste ran out after its actions";
  EXPECT_EQ(Status(1, 9)[kStatusWordActive], 1) << "endless poison stays";
}

TEST_F(BattleActionStatusTest, RegenerationRestoresHpAndMpOfTheActorAndNothingActsOnATarget) {
  ASSERT_NO_FATAL_FAILURE(StartMap2TestBattle(HeldFrame));
  RoleDataStruct& role = *Player(1).pRoleData;
  role.nHP = role.nMaxHP / 2;
  role.nMP = 0;
  ASSERT_GT(role.nMaxMP, 0);
  ASSERT_NO_FATAL_FAILURE(Give(1, 23, 10, -1));
  ASSERT_NO_FATAL_FAILURE(Give(1, 24, 10, -1));
  // The enemy, only ever a target here, carries poison: it acts on nobody but an actor.
  StatusRequestStruct poison{};
  poison.nStatusId = 9;
  poison.nDuration = -1;
  poison.nValue = 50;
  ASSERT_EQ(g_pCombat->GetFightDataProcess()->ApplyStatus(1, 1, &poison, -1), 1);
  const int nHp = role.nHP, nEnemyHp = g_pCombat->GetEnemyTeam()->Man[0].pRoleData->nHP;

  ASSERT_NO_FATAL_FAILURE(Attack(1));
  EXPECT_EQ(role.nHP, std::min(role.nMaxHP, nHp + 10 * role.nMaxHP / 100));
  EXPECT_EQ(role.nMP, std::min(role.nMaxMP, 10 * role.nMaxMP / 100));
  // The attack's one hit of base 1 takes a few HP at most; half the HP would be poison.
  EXPECT_GT(g_pCombat->GetEnemyTeam()->Man[0].pRoleData->nHP, nEnemyHp - nEnemyHp / 2);
}

}  // namespace
}  // namespace wq7::test
