// The enemy AI: the AI mode file's checks, the class a decision asks for (conditions, the shared
// sequence cursor, the fallbacks), the restricted draw, the real-time wait, targets and reach on
// the formation grids, the area gathered, and a full queue that leaves the enemy its turn.
#include <memory>
#include <string>

#include "tests/game/battle/martial_art_queue_probe.h"
#include "base/core/clock.h"
#include "game/battle/combat_ai_control.h"
#include "tests/game/battle/combat_sides_fixture.h"

namespace wq7::test {
namespace {

AIModeRecord AIMode(std::initializer_list<int> words) {
  AIModeRecord r{};
  int i = 0;
  for (int w : words) r.nWords[i++] = w;
  return r;
}

// An attack record of a class aimed by a pattern.
MetierRecordStruct AIAttack(int nClass, int nPattern) {
  MetierRecordStruct m{};
  m.nRestricted = nClass;
  m.nTargetPattern = nPattern;
  return m;
}

class AITest : public SidesTest {
 protected:
  AITest() { g_GameState.BattleMode = 0; }
  // Enemies of kind 1 take AI mode nMode.
  void StartAI(int nMode, int nPlayers, int nEnemies) {
    m_Battle.kinds[0].nAIMode = nMode;
    Start(std::vector<RulesMember>(nPlayers), std::vector<RulesMember>(nEnemies));
    g_GameState.BattleMode = 0;
  }
  CombatAIControl& AI() { return *m_Combat->GetCombatAI(); }
  void Ready(int n) { Enemy(n).nState = 1, Enemy(n).nGauge = kFightGaugeFull; }
  int LastClass() { return Queued().back()->BasicAttack->nRestricted; }
  std::vector<const CombatProgressData*> Queued() { return QueuedRecords(Arts()); }
};

TEST(AIModeFile, TheHeaderIsCheckedAgainstTheFile) {
  auto file = [](const char* id, int count, int offset, int records) {
    LeWriter w;
    w.Fixed(id, 40).I32(0).I32(count).I32(offset);
    for (int i = 0; i < records; ++i) w.Bytes(RoleRawBytes(AIMode({i + 1})));
    return w.str();
  };
  struct Case {
    std::string bytes;
    AIModeFileError want;
    int nCount;
  };
  const Case cases[] = {
      {file("WQ7 AIMode", 2, 52, 2), AIModeFileError::kNone, 2},
      {file("wq7 aimode", 0, 52, 0), AIModeFileError::kNone, 0},  // case ignored
      {file("WQ7 AIMod", 1, 52, 1), AIModeFileError::kBadId, 0},
      {file("WQ7 AIMode", 3, 52, 2), AIModeFileError::kBadCount, 0},
      {file("WQ7 AIMode", -1, 52, 2), AIModeFileError::kBadCount, 0},
      {file("WQ7 AIMode", 1, 200, 2), AIModeFileError::kBadCount, 0},
      {file("WQ7 AIMode", 0x40000000, 52, 1), AIModeFileError::kBadCount, 0},
      {std::string("WQ7 AIMode", 10), AIModeFileError::kShort, 0},
  };
  for (const Case& c : cases) {
    int n = -1;
    const AIModeRecord* p = nullptr;
    EXPECT_EQ(ParseAIModeFile(reinterpret_cast<const BYTE*>(c.bytes.data()), static_cast<DWORD>(c.bytes.size()),
                              "WQ7 AIMode", &n, &p),
              c.want)
        << c.bytes.size();
    EXPECT_EQ(n, c.nCount);
  }
}

TEST_F(AITest, AWrongFileIdOrAMissingFileIsFatal) {
  m_Battle.aimodes = {AIMode({1})};
  m_Battle.aimodeId = "Other";
  EXPECT_EQ(RunFatal([&] { Start({{100}}, {{100}}); }).message, "Data\\AIMode.dat");
}

TEST_F(AITest, TheSequenceCursorIsSharedByAllEnemies) {
  m_Battle.aimodes = {AIMode({5, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 4, 6, 0})};
  m_Battle.metiers = {{AIAttack(3, 1), AIAttack(4, 1), AIAttack(6, 1)}};
  StartAI(5, 1, 2);
  std::vector<int> classes;
  for (int round = 0; round < 2; ++round) {
    Ready(1), Ready(2);
    m_Combat->GetCombatAI()->ProcessAI();
  }
  for (const CombatProgressData* p : Queued()) classes.push_back(p->BasicAttack->nRestricted);
  EXPECT_EQ(classes, (std::vector<int>{3, 4, 6, 3}));
  EXPECT_EQ(Enemy(1).nState, 0);  // charged once queued
  EXPECT_EQ(Enemy(1).nGauge, 0);
  EXPECT_EQ(Enemy(1).nDelayed, 1);
}

TEST_F(AITest, UndefinedGroupsLetAnyClassCompeteAndAGroupThatDoesNotFireAsksClassOne) {
  // Mode 1: no group defined; mode 2: group 1 on itself below 10 % (never at full HP).
  m_Battle.aimodes = {AIMode({1}), AIMode({2, 1, 10, 100, 2})};
  m_Battle.metiers = {{AIAttack(1, 1), AIAttack(2, 1)}};
  for (auto [nMode, nWant] : {std::pair{1, 2}, {2, 1}}) {
    StartAI(nMode, 1, 1);
    Ready(1);
    NextRandomModIs(2, 1);
    AI().ProcessAI();
    ASSERT_EQ(Queued().size(), 1u) << nMode;
    EXPECT_EQ(LastClass(), nWant) << nMode;
    m_Combat.reset();
    m_Players.clear();
  }
}

TEST_F(AITest, AnHpConditionOnAnotherMemberAimsTheActionAtIt) {
  // The healer: group 1 any member at most 50 %, always, class 2 aimed at its own team.
  m_Battle.aimodes = {AIMode({3, 2, 50, 100, 2})};
  m_Battle.metiers = {{AIAttack(1, 1), AIAttack(2, 50)}};
  StartAI(3, 1, 2);
  Enemy(2).pRoleData->nHP = 40;
  Ready(1);
  AI().ProcessAI();
  ASSERT_EQ(Queued().size(), 1u);
  EXPECT_EQ(LastClass(), 2);
  EXPECT_EQ(Queued()[0]->TargetSide, 1);
  EXPECT_EQ(QueuedTargetEntries(Queued()[0]), std::vector<int>{2});
  // At 0 max HP nobody qualifies: the fallback asks class 1 of the players.
  Enemy(2).pRoleData->nMaxHP = 0;
  Ready(1);
  AI().ProcessAI();
  EXPECT_EQ(LastClass(), 1);
  EXPECT_EQ(Queued().back()->TargetSide, 0);
}

TEST_F(AITest, ARestrictedEnemyWithoutClassOneDrawsFromItsWholeTable) {
  m_Battle.aimodes = {AIMode({1})};
  m_Battle.metiers = {{AIAttack(2, 1), AIAttack(3, 1)}};
  StartAI(1, 1, 1);
  SetStatus(Enemy(1), 28, 0);
  for (int r : {1, 0}) {
    Ready(1);
    NextRandomModIs(2, r);
    AI().ProcessAI();
    EXPECT_EQ(LastClass(), r == 1 ? 3 : 2);
  }
}

TEST_F(AITest, ARealTimeEnemyActsAThousandMillisecondsAfterItIsReady) {
  m_Battle.aimodes = {AIMode({1})};
  m_Battle.metiers = {{AIAttack(1, 1)}};
  StartAI(1, 1, 1);
  g_GameState.BattleMode = 1;
  Ready(1);
  for (auto [t, n] : {std::pair{200000u, 0u}, {200999u, 0u}, {201000u, 1u}}) {
    SetTestClock(t);
    AI().ProcessAI();
    EXPECT_EQ(Queued().size(), n) << t;
  }
}

TEST_F(AITest, AFullQueueLeavesTheEnemyItsTurn) {
  m_Battle.aimodes = {AIMode({1})};
  m_Battle.metiers = {{AIAttack(1, 1)}};
  StartAI(1, 1, 1);
  FillActionQueue(Arts());
  Ready(1);
  AI().ProcessAI();
  EXPECT_EQ(Enemy(1).nState, 1);
  EXPECT_EQ(Enemy(1).nGauge, kFightGaugeFull);
}

TEST_F(AITest, NoRecordOrNoReachableTargetLosesTheTurn) {
  // The only record aims at the enemy's own team, which has nobody else.
  m_Battle.aimodes = {AIMode({1})};
  m_Battle.metiers = {{AIAttack(1, 34)}};
  StartAI(1, 1, 1);
  Ready(1);
  AI().ProcessAI();
  EXPECT_TRUE(Queued().empty());
  EXPECT_EQ(Enemy(1).nState, 0);
  EXPECT_EQ(Enemy(1).nGauge, 0);
  // Without an AI mode record nothing happens and the enemy stays ready.
  Enemy(1).nAIModeID = 9;
  Ready(1);
  AI().ProcessAI();
  EXPECT_EQ(Enemy(1).nState, 1);
}

TEST_F(AITest, MoreThanFiftyAttackRecordsAreFatal) {
  m_Battle.aimodes = {AIMode({1})};
  m_Battle.metiers = {std::vector<MetierRecordStruct>(51, AIAttack(1, 1))};
  StartAI(1, 1, 1);
  Ready(1);
  EXPECT_EQ(RunFatal([&] { AI().ProcessAI(); }).message, "MetierCount too much");
}

TEST_F(AITest, AreasGatherAroundTheTargetSlotOnItsGrid) {
  m_Battle.aimodes = {AIMode({1})};
  StartAI(1, 9, 1);
  struct Case {
    int nSlot, nLanes, nRows;
    std::vector<int> want;
  };
  const Case cases[] = {{5, 3, 2, {4, 7, 5, 8, 6, 9}}, {2, 1, 2, {2, 5}}, {1, 2, 1, {1, 2}}, {9, 3, 3, {5, 8, 6, 9}}};
  for (const Case& c : cases) {
    auto record = std::make_unique<CombatProgressData>();
    ClearCombatProgressData(record.get());
    record->TargetSide = 0;
    AI().AddAreaTargets(record.get(), c.nSlot, c.nLanes, c.nRows);
    std::vector<int> slots(record->TargetMan, record->TargetMan + record->TargetCount);
    EXPECT_EQ(slots, c.want) << c.nSlot << " " << c.nLanes << "x" << c.nRows;
    for (int i = 0; i < record->TargetCount; ++i) EXPECT_EQ(record->TargetIndex[i], record->TargetMan[i]);
  }
}

TEST_F(AITest, AFrontPlayerBlocksTheOneBehindFromASingleReach) {
  m_Battle.aimodes = {AIMode({1})};
  StartAI(1, 2, 1);
  m_Roster.GetPlayerTeam()->nPosition[0] = 7;
  m_Roster.GetPlayerTeam()->nPosition[1] = 4;
  EXPECT_EQ(AI().CanReachPlayer(1, 1), 0);
  EXPECT_EQ(AI().CanReachPlayer(17, 1), 1);  // pattern 17 always reaches
  EXPECT_EQ(AI().CanReachPlayer(15, 1), 0);  // nobody
  Player(2).nState = 2;                      // the front one is down
  EXPECT_EQ(AI().CanReachPlayer(1, 1), 1);
}

}  // namespace
}  // namespace wq7::test
