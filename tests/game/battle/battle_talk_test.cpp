// The battle talk and event script: triggers read from their rows (HP on a slot, items held,
// the program-wide kind-10 timers), the talk steps, and the event commands that set flags,
// respawns, HP, joining enemies and the party's or the enemies' flight.
#include <climits>
#include <cstring>
#include <memory>

#include "game/battle/battle_talk.h"
#include "game/data/item_bag.h"
#include "tests/game/battle/combat_sides_fixture.h"

namespace wq7::test {
namespace {

CombatTalkLineStruct TalkRow(int nTrigger, const char* pszParam, int nCommand = 0, int a1 = 0, int a2 = 0) {
  CombatTalkLineStruct r{};
  r.nCommand = nTrigger;
  std::strncpy(r.szText, pszParam, sizeof r.szText);
  r.nWords[kTalkWordCommand] = nCommand;
  r.nWords[kTalkWordArg1] = a1;
  r.nWords[kTalkWordArg2] = a2;
  return r;
}

class TalkTest : public SidesTest {
 protected:
  TalkTest() { CombatDialog::ResetTimers(); }
  ~TalkTest() override { CombatDialog::ResetTimers(); }
  // A battle whose script 1 holds the rows.
  void StartScript(std::vector<CombatTalkLineStruct> rows, int nPlayers = 1, int nEnemies = 2) {
    m_Battle.talks = {{0, static_cast<int>(rows.size()), 0}};
    m_Battle.lines = std::move(rows);
    m_Roster.GetEnemyTeam()->nTalkScript = 1;
    Start(std::vector<RulesMember>(nPlayers), std::vector<RulesMember>(nEnemies));
  }
  CombatDialog& Talk() { return *m_Combat->GetCombatDialog(); }
  CombatInfoStruct& Info() { return *m_Combat->GetCombatInfo(); }
  EventClass& Events() { return *m_Events; }
};

TEST_F(TalkTest, TriggersReadTheirParameterFromTheRow) {
  StartScript({});
  Enemy(2).pRoleData->nMaxHP = 1000;
  struct Case {
    CombatTalkLineStruct row;
    int nHP;       // enemy 2 (slot 2)
    int nItems;    // item 42 held
    int bFires;
  };
  const Case cases[] = {
      {TalkRow(5, "2030"), 300, 0, 1},  {TalkRow(5, "2030"), 301, 0, 0},  {TalkRow(5, "999"), 0, 0, 0},
      {TalkRow(18, "4203"), 1000, 3, 1}, {TalkRow(18, "4203"), 1000, 2, 0}, {TalkRow(7, "0"), 1000, 0, 0},
      {TalkRow(0, ""), 1000, 0, 1},     {TalkRow(8, "1"), 1000, 0, 0},     {TalkRow(12, "00010002"), 1000, 0, 0},
  };
  for (const Case& c : cases) {
    Enemy(2).pRoleData->nHP = c.nHP;
    m_Bag.nCount = 1;
    m_Bag.Stacks[0] = ItemStackStruct{};
    m_Bag.Stacks[0].nItemId = 42;
    m_Bag.Stacks[0].nCount = c.nItems;
    EXPECT_EQ(Talk().TriggerFires(&c.row, 0), c.bFires) << c.row.nCommand << " " << c.row.szText << " " << c.nHP;
  }
  // Kinds 12..15: three flags from the text's first 12 characters; flag 0 always passes.
  Events().SetEventFlag(12);
  EXPECT_EQ(Talk().TriggerFires(&cases[0].row, 0), 0);
  const CombatTalkLineStruct all = TalkRow(12, "001200000012"), clearThird = TalkRow(15, "001200000013");
  EXPECT_EQ(Talk().TriggerFires(&all, 0), 1);
  EXPECT_EQ(Talk().TriggerFires(&clearThird, 0), 1);
  // A parameter that fills all 32 bytes is read within them.
  CombatTalkLineStruct full = TalkRow(8, "");
  std::memset(full.szText, '0', sizeof full.szText);
  full.szText[sizeof full.szText - 1] = '2';  // two enemies stand
  EXPECT_EQ(Talk().TriggerFires(&full, 0), 1);
}

TEST_F(TalkTest, AKindTenTimerOutlivesTheBattleAndRestartsWhenItsFlagsFail) {
  CombatTalkLineStruct row = TalkRow(10, "500");
  row.nFlagA = 7;
  StartScript({row});
  Events().SetEventFlag(7);
  SetTestClock(100000);
  EXPECT_EQ(Talk().CheckTalk(), 0);
  EXPECT_EQ(CombatDialog::GetTimer(0), 100000u);
  m_Combat.reset();
  m_Players.clear();
  StartScript({row});  // the next battle keeps the start time
  Events().SetEventFlag(7);
  SetTestClock(100500);
  EXPECT_EQ(Talk().CheckTalk(), 0);
  SetTestClock(100501);
  EXPECT_EQ(Talk().CheckTalk(), 3);
  Talk().ProcessTalk();
  Talk().ProcessTalk();
  Events().ClearEventFlag(7);
  EXPECT_EQ(Talk().CheckTalk(), 0);
  EXPECT_EQ(CombatDialog::GetTimer(0), 0u);
  Events().SetEventFlag(7);
  SetTestClock(200000);
  EXPECT_EQ(Talk().CheckTalk(), 0);
  SetTestClock(200501);
  EXPECT_EQ(Talk().CheckTalk(), 3);
}

TEST_F(TalkTest, ARowWithoutATalkGoesFromStepZeroToTwoAndRunsItsCommandsInOrder) {
  // Sets flag 20, clears flag 21; before: count-down 9; after: respawns.
  CombatTalkLineStruct row = TalkRow(0, "", -24, 9);
  row.nWords[kTalkWordSetFlag] = 20;
  row.nWords[kTalkWordClearFlag] = 21;
  row.nFlagB = 20;  // its own flag stops it
  CombatTalkLineStruct after = TalkRow(3, "20", 23, 0, 4);
  after.nFlagB = 22;
  after.nWords[kTalkWordSetFlag] = 22;
  StartScript({row, after});
  Events().SetEventFlag(21);
  EXPECT_EQ(Talk().CheckTalk(), 3);
  EXPECT_EQ(Talk().GetTalkStep(), 0);
  EXPECT_EQ(Talk().ProcessTalk(), 1);
  EXPECT_EQ(Talk().GetTalkStep(), 2);
  EXPECT_EQ(Info().bCountDown, 1);
  EXPECT_EQ(Info().nCountDown, 9);
  EXPECT_EQ(Events().GetEventFlag(20), 1u);
  EXPECT_EQ(Events().GetEventFlag(21), 0u);
  EXPECT_EQ(Talk().CheckTalk(), 3);  // still under way
  EXPECT_EQ(Talk().ProcessTalk(), 0);
  EXPECT_EQ(Talk().GetTalkStep(), -1);
  // The second row fires now that flag 20 is set; its command runs after.
  EXPECT_EQ(Talk().CheckTalk(), 3);
  Talk().ProcessTalk();
  EXPECT_EQ(m_Roster.GetEnemyTeam()->nRespawnCount, 0);
  Talk().ProcessTalk();
  EXPECT_EQ(m_Roster.GetEnemyTeam()->nRespawnCount, 4);
  EXPECT_EQ(m_Roster.GetEnemyTeam()->bRespawn, 1);
  EXPECT_EQ(Talk().CheckTalk(), 0);
  Info().bExit = 1;
  Events().ClearEventFlag(20);
  EXPECT_EQ(Talk().CheckTalk(), 0);  // a battle that ends talks no more
}

TEST_F(TalkTest, CommandsChangeFlagsRespawnsHpAndTheEnd) {
  StartScript({}, 2, 2);
  auto run = [&](int n, int a1, int a2) {
    const CombatTalkLineStruct row = TalkRow(0, "", n, a1, a2);
    Talk().RunCommand(&row);
  };
  run(30, 12340567, 0);
  EXPECT_EQ(Events().GetEventFlag(1234), 1u);
  EXPECT_EQ(Events().GetEventFlag(567), 1u);
  run(31, 5670000, 0);
  EXPECT_EQ(Events().GetEventFlag(567), 0u);
  EXPECT_EQ(Events().GetEventFlag(1234), 1u);

  run(22, 2, 12045);
  const EnemyTeamStruct& e = *m_Roster.GetEnemyTeam();
  EXPECT_EQ(e.nRespawnCount, 2);
  EXPECT_EQ(e.nRespawnManID, 12);
  EXPECT_EQ(e.nRespawnDelay, 45);
  EXPECT_EQ(e.bRespawn, 1);

  Enemy(1).pRoleData->nMaxHP = 200;
  run(28, 1, 50);
  EXPECT_EQ(Enemy(1).pRoleData->nHP, 100);
  EXPECT_EQ(Enemy(1).bNoReward, 0);
  run(28, 1, 100);
  EXPECT_EQ(Enemy(1).pRoleData->nHP, 0);
  EXPECT_EQ(Enemy(1).bNoReward, 1);

  const int nCount = e.nCount;
  run(25, 21, 1);
  EXPECT_EQ(e.nCount, nCount);

  Enemy(2).nState = 2;
  run(3, 2, 0);
  EXPECT_EQ(e.nActionState[0], 3);
  EXPECT_EQ(e.nActionState[1], 0);  // down: it does not run
  EXPECT_EQ(Chars().GetCharacter(Enemy(1).nCharacter)->GetTargetPosition(), CVector3(0, 600, 0));
  EXPECT_EQ(Info().bForceEnd, 1);
  EXPECT_EQ(m_Roster.GetPlayerTeam()->nActionState[0], 0);

  run(32, 1230, 1240);
  EXPECT_EQ(Events().GetEventFlag(1234), 0u);
  run(10, 0, 0);
  EXPECT_EQ(Info().bLost, 1);
  EXPECT_EQ(Info().bExit, 1);
}

// A script may give any 32-bit number: stats it moves by a sum or a percentage stay within their
// range instead of overflowing.
TEST_F(TalkTest, OutsizedNumbersHoldTheStatsTheyMoveInRange) {
  StartScript({}, 2, 2);
  auto run = [&](int n, int a1, int a2) {
    const CombatTalkLineStruct row = TalkRow(0, "", n, a1, a2);
    Talk().RunCommand(&row);
  };
  RoleDataStruct& r = *Enemy(1).pRoleData;
  r.nMaxHP = 200;
  r.nMaxMP = 80;
  struct Case {
    int nCommand, a1, a2, nHP, nMP;
  } const cases[] = {
      {19, 0, INT_MAX, 200, 80},  // every enemy's hit and magic points by a percentage
      {19, 0, INT_MIN, 0, 0},
      {19, 1, 50, 100, 0},
      {28, 1, INT_MAX, 0, 0},  // hit points set to 100 - a2 percent
      {28, 1, 50, 100, 0},
  };
  for (const Case& c : cases) {
    run(c.nCommand, c.a1, c.a2);
    EXPECT_EQ(r.nHP, c.nHP) << c.nCommand << " " << c.a2;
    EXPECT_EQ(r.nMP, c.nMP) << c.nCommand << " " << c.a2;
  }
  run(28, 1, INT_MIN);
  EXPECT_GT(r.nHP, r.nMaxHP);
  r.nLevel = 5;
  run(9, -1, INT_MAX);
  run(9, -1, INT_MAX);
  EXPECT_EQ(r.nLevel, INT_MAX);
  r.nMaxMP = 80;
  run(11, 0, INT_MAX);  // maximum magic points raised, at most to 999
  EXPECT_EQ(r.nMaxMP, 999);
  const EnemyTeamStruct& e = *m_Roster.GetEnemyTeam();
  run(23, INT_MAX, -1);  // respawns added to
  run(23, INT_MAX, -1);
  EXPECT_EQ(e.nRespawnCount, INT_MAX);
  run(23, INT_MIN, -1);
  run(23, INT_MIN, -1);
  EXPECT_EQ(e.nRespawnCount, INT_MIN);
  EXPECT_EQ(e.bRespawn, 0);
}

TEST_F(TalkTest, AJoiningEnemyTakesItsKindsAiModeAndWalksToItsSlot) {
  m_Battle.enemies = {EnemyRecord("Guard", 2, 3, 80, {1, 2, 3, 4, 5})};
  m_Battle.kinds[1].nAIMode = 4;
  StartScript({}, 1, 1);
  const CombatTalkLineStruct row = TalkRow(0, "", 25, 3, 1);
  Talk().RunCommand(&row);
  const EnemyTeamStruct& e = *m_Roster.GetEnemyTeam();
  ASSERT_EQ(e.nCount, 2);
  EXPECT_EQ(e.nPosition[1], 3);
  EXPECT_EQ(Enemy(2).pManInfo->ManID, 1);
  EXPECT_EQ(Enemy(2).pRoleData->nMaxHP, 80);
  EXPECT_EQ(Enemy(2).nAIModeID, 4);
  EXPECT_EQ(Enemy(2).nTeamSide, 1);
  CombatCharacter* c = Chars().GetCharacter(Enemy(2).nCharacter);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetFormationSlot(), 3);
  EXPECT_EQ(c->GetTargetPosition(), m_Combat->GetCombatControl()->GetFormationPosition(1, 3, 0));
  // Joining on an occupied slot replaces the one standing there.
  const int nOld = Enemy(2).nCharacter;
  Talk().RunCommand(&row);
  EXPECT_EQ(e.nCount, 2);
  EXPECT_EQ(Chars().GetCharacter(nOld), nullptr);
  EXPECT_NE(Chars().GetCharacter(Enemy(2).nCharacter), nullptr);
}

TEST_F(TalkTest, AnEnemyCountOutsideTheTeamBlockLetsNoOneJoinOrChange) {
  m_Battle.enemies = {EnemyRecord("Guard", 2, 3, 80, {1, 2, 3, 4, 5})};
  StartScript({}, 1, 1);
  EnemyTeamStruct& e = *m_Roster.GetEnemyTeam();
  const int nGood = e.nCount;
  const CombatTalkLineStruct join = TalkRow(0, "", 25, 3, 1);
  const CombatTalkLineStruct boss = TalkRow(0, "", 26, 1001, 0);  // the slot-1 enemy becomes man 1
  // A count from a damaged block: below 0 or past the 25 entries. The talk's join and boss
  // change and the battle's own join leave the team as it is.
  for (const int nBad : {-1, kFightTeamEntries + 1, 100000}) {
    e.nCount = nBad;
    Talk().RunCommand(&join);
    Talk().RunCommand(&boss);
    EXPECT_EQ(m_Combat->JoinEnemy(4, 1, 0), 0) << nBad;
    EXPECT_EQ(e.nCount, nBad);
  }
  e.nCount = nGood;
}

}  // namespace
}  // namespace wq7::test
