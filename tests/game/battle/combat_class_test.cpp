// The battle object on a hand-filled roster: gauge speeds, the real-time tick and the turn
// jump, starting gauges, battle-wide status ends, statuses over time, the chance and damage
// rules, the end checks, fallen members and the camera and post-effect keys.
#include <array>
#include <memory>
#include <vector>

#include "tests/game/battle/martial_art_queue_probe.h"
#include "game/battle/combat_class.h"
#include "game/battle/menu/combat_menu.h"
#include "game/battle/menu/combat_up_lv.h"
#include "game/battle/menu/combat_victory.h"
#include "game/battle/fight_data_process.h"
#include "game/core/shell_options.h"
#include "game/core/data_library.h"
#include "game/data/event_class.h"
#include "platform/datalib/default_data_class.h"
#include "platform/datalib/source_data_file.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"
#include "tests/game/battle/battle_fixture.h"

namespace wq7::test {
namespace {

// A roster whose scene the test sets.
class CombatTestRoster : public FightManDataClass {
 public:
  // StartCombat needs a scene number other than 0, and with 0 it creates no battle control. The
  // last battle test uses both cases.
  void SetScene(int n) { m_nBattleScene = n; }
};

// One member in the tests' shorthand, so {2000, 80, 1, 2} is HP 2000, speed 80, slot 1 and kind
// word 2. nHP serves as both current and maximum HP, except that a member starting at 0 gets a
// maximum of 100.
struct CombatTestMember {
  int nHP;
  int nSpeed;
  int nSlot;
  int nKindWord = 0;  // role data word 2
};

// Each test fills m_Roster through Start, which builds and starts a CombatClass on it, then sets
// single fields by hand and calls one battle method. Roster, events and default data belong to the
// fixture, and the battle reaches them through pointers and globals.
class CombatTest : public BattleTest {
 protected:
  // The constructor puts the globals and static run states into a known condition before any
  // battle exists, since they outlive a single test in the same process.
  CombatTest() {
    m_Battle.arrays = {{Formation({{1, 1}})}};
    m_Battle.maps = {{0, 1, 0, 0, 0}};
    m_Battle.kinds.assign(1, KindRecordStruct{});
    m_Battle.kinds[0].nCharacterId = 1;  // every member's model: the one edit record
    LoadBattle();
    // The clamp test's lower bound of 8 is the value of row 32 here, so a change to this table
    // changes expected results below.
    PutFile("Cfg_ZV\\Source.txt", "DATA 32 8\nDATA 412 100\nDATA 413 90\nDATA 414 80\n");
    // One combatant edit record, which the sides place every member with.
    PutFile("Bin\\Combat\\FightManEdit.FAI", LeWriter().Fixed("FightManEdit", 40).U32(1).U32(0).U32(0).U32(0).U32(60).str());
    CombatControlClass::ResetRunState();
    ResetSourceLibrary();
    g_pDefaultData = &m_DefaultData;
    m_Events = std::make_unique<EventClass>(kGameEventCapacity);
    g_pGameEvent = m_Events.get();
    CombatClass::ResetRunState();
    g_GameState.BattleSpeed = 100;
    // Mode 1 is the real-time gauge. The turn-mode test sets 0 before it calls Start.
    g_GameState.BattleMode = 1;
    // A fixed clock makes the tick intervals exact. Time moves only when a test sets or advances
    // it.
    SetTestClock(100000);
  }
  // The battle goes first, while the events and default data still exist. Left to member
  // destruction it would outlive both, because they are declared after it and so are destroyed
  // before it. The globals are then cleared so that none points into a dead fixture.
  ~CombatTest() override {
    m_Combat.reset();
    g_pGameEvent = nullptr;
    g_pDefaultData = nullptr;
    ResetSourceLibrary();
    ClearTestClock();
  }

  // Fills the roster's teams and starts the battle.
  void Start(std::vector<CombatTestMember> players, std::vector<CombatTestMember> enemies, int nEndKind = 0,
             int nEndValue = 0) {
    m_Roster.SetScene(1);
    // The vectors hold unique_ptrs, so the raw pointers handed to the members stay valid while the
    // vectors grow. Blocks from an earlier Start in the same test remain until the fixture ends.
    auto fill = [&](FightManStruct& m, const CombatTestMember& d, int side, int id) {
      m_Info.push_back(std::make_unique<ManInfoStruct>());
      m_Roles.push_back(std::make_unique<RoleDataStruct>());
      m_Info.back()->ManID = id;
      RoleDataStruct& r = *m_Roles.back();
      r.nHP = d.nHP;
      // A member that begins at 0 HP still needs a maximum above 0, so it gets 100.
      r.nMaxHP = d.nHP > 0 ? d.nHP : 100;
      r.nAttr[4] = d.nSpeed;
      r.nFighterHeader[2] = d.nKindWord;
      r.nFighterHeader[1] = 1;  // kind row 1: placement needs one
      m.pManInfo = m_Info.back().get();
      m.pRoleData = &r;
      m.nTeamSide = side;
    };
    PlayerTeamStruct& p = *m_Roster.GetPlayerTeam();
    p.nCount = static_cast<int>(players.size());
    // Player man ids count from 1 and enemy ids from 100, so player 2 has id 2 and enemy 2 has id
    // 101. The spoils and start-bonus tests rely on these numbers.
    for (int i = 0; i < p.nCount; ++i) fill(p.Man[i], players[i], 0, 1 + i), p.nPosition[i] = players[i].nSlot;
    EnemyTeamStruct& e = *m_Roster.GetEnemyTeam();
    e.nCount = static_cast<int>(enemies.size());
    // The end rule is written before StartCombat. Kind 1 ends by rounds and kind 2 by the share of
    // HP a boss has lost, with nEndValue as the limit.
    e.nEndKind = nEndKind;
    e.nEndValue = nEndValue;
    for (int i = 0; i < e.nCount; ++i) fill(e.Man[i], enemies[i], 1, 100 + i), e.nPosition[i] = enemies[i].nSlot;
    m_Combat = std::make_unique<CombatClass>(nullptr);
    m_Combat->StartCombat(&m_Roster, nullptr);
    // Without cameras in the list the opening sequence ends in two steps.
    for (int i = 0; i < 2; ++i) m_Combat->GetCameraControl()->Update(1.0f);
    // Move kind 0 means that no camera move is pending. A failure here leaves only Start, not the
    // calling test, because a fatal assertion returns from the function it stands in.
    ASSERT_EQ(m_Combat->GetCameraControl()->GetMoveCommand()->nKind, 0);
  }

  // Members are numbered from 1 here, as in the battle's own calls, while the arrays count from 0.
  FightManStruct& Player(int n) { return m_Roster.GetPlayerTeam()->Man[n - 1]; }
  FightManStruct& Enemy(int n) { return m_Roster.GetEnemyTeam()->Man[n - 1]; }
  CombatInfoStruct& Info() { return *m_Combat->GetCombatInfo(); }
  // Status ids count from 1, so status 12 lies in Status[11]. Word 0 is the active mark, word 1
  // the flags, word 2 what is left and word 4 the value. Word 3 is not touched.
  void SetRoleStatus(FightManStruct& m, int id, int flags, int left, int value) {
    std::int32_t* w = m.pRoleData->Status[id - 1].nWords;
    w[0] = 1, w[1] = flags, w[2] = left, w[4] = value;
  }
  int RoleStatusActive(FightManStruct& m, int id) { return m.pRoleData->Status[id - 1].nWords[0]; }
  // The key only reaches the battle here. The tests call ProcessCombat afterwards to see its
  // effect.
  void Key(WPARAM c) { m_Combat->MsgProc(WM_CHAR, c, 0); }

  CombatTestRoster m_Roster;
  std::vector<std::unique_ptr<ManInfoStruct>> m_Info;
  std::vector<std::unique_ptr<RoleDataStruct>> m_Roles;
  std::unique_ptr<CombatClass> m_Combat;
  std::unique_ptr<EventClass> m_Events;
  DefaultDataClass m_DefaultData;
};

// Worked numbers: 65 lies halfway between 40 and 90 and so maps to 75. 60 x 100 / 110 is 54.5, cut
// to 54. 45 x 50 / 30 is 75.
TEST_F(CombatTest, GaugeSpeedsMapTheSpeedAttributesIntoFiftyToHundred) {
  struct Case {
    std::vector<int> speeds;
    std::vector<int> want;
  };
  const Case cases[] = {
      {{40, 65, 90}, {50, 75, 100}},  // spread wider than double: linear onto 50..100
      {{60, 110}, {54, 100}},         // above 100 within double: scaled by the fastest
      {{30, 45}, {50, 75}},           // below 50 within double: scaled by the slowest
      {{0, 0}, {77, 77}},             // all 0: left as they were
  };
  for (const Case& c : cases) {
    std::vector<CombatTestMember> players;
    for (int s : c.speeds) players.push_back({100, s, 1});
    Start(players, {});
    // Start may already have set speeds, so a marker of 77 is written over them. It shows whether
    // SetGaugeSpeeds wrote a value, which the all-zero case must not do.
    for (std::size_t i = 0; i < c.speeds.size(); ++i) Player(static_cast<int>(i) + 1).nSpeed = 77;
    m_Combat->SetGaugeSpeeds();
    for (std::size_t i = 0; i < c.speeds.size(); ++i)
      EXPECT_EQ(Player(static_cast<int>(i) + 1).nSpeed, c.want[i]) << c.speeds[0] << " member " << i + 1;
    // Start constructs the new battle before the assignment destroys the old one. The explicit
    // reset keeps two battles from existing at once and clearing each other's globals.
    m_Combat.reset();
  }
}

// A battle speed of 150 ticks every 30 ms and one of 99 every 60 ms. Each case checks one
// millisecond before the interval and then the interval itself, so the boundary counts as elapsed.
TEST_F(CombatTest, RealTimeTicksFollowTheBattleSpeed) {
  struct Case {
    int nBattleSpeed;
    DWORD dwInterval;
  };
  for (const Case c : {Case{150, 30}, Case{99, 60}}) {
    Start({{100, 80, 1}}, {{100, 80, 1}});
    g_GameState.BattleSpeed = c.nBattleSpeed;
    // The clock jumps 100 seconds past the fixture's start, so the first call ticks at once and
    // becomes the reference for the two checks after it.
    SetTestClock(200000);
    m_Combat->ProcessGaugeTick();
    ASSERT_EQ(Info().nTickCount, 1);
    SetTestClock(200000 + c.dwInterval - 1);
    m_Combat->ProcessGaugeTick();
    EXPECT_EQ(Info().nTickCount, 1) << c.nBattleSpeed;
    EXPECT_EQ(Info().nTicksThisFrame, 1);  // left as the last tick set it
    SetTestClock(200000 + c.dwInterval);
    m_Combat->ProcessGaugeTick();
    EXPECT_EQ(Info().nTickCount, 2) << c.nBattleSpeed;
    m_Combat.reset();
  }
}

// The enemy's step lands just under 20 and its fraction is cut off, giving 19. Whole-number
// arithmetic would give 20, so the rounding is part of the expected behaviour. The player's step
// stays at the full 80.
TEST_F(CombatTest, StatusFortyEightCutsEnemyStepsWithTheSinglePrecisionPercent) {
  Start({{100, 80, 1}}, {{100, 80, 1}});
  // Speeds and gauges are set after Start, so neither the speed mapping nor the starting gauges
  // enter into the expected values.
  Enemy(1).nSpeed = 80;
  Enemy(1).nGauge = 0;
  Player(1).nGauge = 0;
  m_Combat->GetFieldStatus(48)->bActive = 1;
  m_Combat->GetFieldStatus(48)->nValue = 25;
  SetTestClock(300000);
  m_Combat->ProcessGaugeTick();
  EXPECT_EQ(Enemy(1).nGauge, 19);  // 80 x 25 % is 20 in exact arithmetic
  EXPECT_EQ(Player(1).nGauge, 80);
}

TEST_F(CombatTest, TurnModeJumpsToTheNextReadyMemberAndAReadyPlayerHoldsEveryGauge) {
  g_GameState.BattleMode = 0;
  Start({{100, 75, 1}}, {{100, 75, 1}});
  // The enemy needs exactly one step of 75 to reach 10000, the ready mark. The same single tick
  // takes the player from 9000 to 9075.
  Player(1).nGauge = 9000, Enemy(1).nGauge = 9925;
  Player(1).nSpeed = Enemy(1).nSpeed = 75;
  m_Combat->ProcessTime();
  EXPECT_EQ(Info().nTicksThisFrame, 1);
  EXPECT_EQ(Player(1).nGauge, 9075);
  EXPECT_EQ(Enemy(1).nGauge, 10000);
  EXPECT_EQ(Enemy(1).nState, 1);
  // The enemy stays ready: nothing moves.
  m_Combat->ProcessTime();
  EXPECT_EQ(Info().nTicksThisFrame, 0);
  EXPECT_EQ(Player(1).nGauge, 9075);
  // The roles are swapped: the enemy is no longer ready and the player is. The enemy's gauge must
  // then stay at 0 although it has a speed of 75.
  Enemy(1).nState = 0, Enemy(1).nGauge = 0;
  Player(1).nState = 1;
  m_Combat->ProcessTime();
  EXPECT_EQ(Enemy(1).nGauge, 0);
}

// A start-bonus item (effect kind 65) counts when equipped, in a usable socket and as the extra
// item; the last two need the role object of the member's man id in the party group.
TEST_F(CombatTest, StartBonusItemsCountEquippedInSocketsAndAsTheExtraItem) {
  ItemDataStruct charm = RoleItem(7, {}, 65, 100);  // armour: chance 100
  // Each place where the item counts adds 300, which is 100 for each point of this power.
  charm.nPower = 3;
  charm.nCellMask = 1;  // one socket cell, one cell of its own
  const int nCharm = AddItem(charm);
  // The item table is written after AddItem and before ItemClass is created, and the global is set
  // before Start, so the battle finds the new item.
  PutTable(ItemFileName, ItemFileIdStr, "Data\\Item.dat", "WQ7 Item", m_Tables.ItemFile());
  m_Items = std::make_unique<ItemClass>();
  g_pItemClass = m_Items.get();
  Start({{100, 80, 1}}, {{100, 80, 1}});
  RoleManGroupClass* group = g_pRoleManGroupControl->GetNowRoleManGroup();
  ASSERT_NE(group, nullptr);
  RoleManClass* role = group->GetRoleManPtr(1);
  // A role object is created only when the group has none for man id 1, the id Start gives the
  // first player. Its ManID is filled in before it is placed.
  if (!role) {
    role = group->CreateRoleObject();
    role->m_ManInfo.ManID = 1;
    group->PlaceRoleObject(1, role);
  }
  RoleDataStruct& data = *Player(1).pRoleData;
  // The gauge roll draws first; the bonus rolls always pass.
  auto bonus = [&] { return m_Combat->GetItemStartBonus(1); };
  EXPECT_EQ(bonus(), 0);
  data.Equipment[1].nItemId = nCharm;
  EXPECT_EQ(bonus(), 300) << "equipped";
  // The role object holds the same equipment as the member's data.
  *role->GetRoleData() = data;
  // The socket and the extra item are written both to the role object and to the member's data, so
  // the two copies agree whichever one is read.
  role->GetRoleData()->Equipment[1].nSocket[0] = nCharm;
  data.Equipment[1].nSocket[0] = nCharm;
  role->GetRoleData()->nSoulItemId = nCharm;
  data.nSoulItemId = nCharm;
  // Three places at 300 each make 900.
  EXPECT_EQ(bonus(), 900) << "equipped, in its socket and as the extra item";
  // The member's data still names all three items, yet the socket and the extra item no longer
  // count once the man id finds no role object.
  Player(1).pManInfo->ManID = 77;  // no role object of that id
  EXPECT_EQ(bonus(), 300) << "without the role object only the equipped item";
}

TEST_F(CombatTest, StartingGaugesAddInitiativeAndFormationBonus) {
  m_Roster.GetPlayerTeam()->nInitiative = 20;
  Start({{100, 80, 1}}, {{100, 80, 1}});
  m_Roster.GetPlayerTeam()->nInitiative = 20;
  // The random draw is pinned, so the gauge of 4200 repeats on each run. It holds for this draw
  // together with an initiative of 20.
  NextRandomModIs(2000, 500);
  EXPECT_EQ(m_Combat->GetPlayerStartGauge(1), 4200);
  ArrayRecordStruct f = Formation({{3, 1}});
  // The general bonus is 100 for each point of the parameter, so 5 adds 500 and 4200 becomes 4700.
  f.nCommandKind = 4, f.nCommandParam = 5;
  EXPECT_EQ(4200 + m_Combat->GetFormationStartBonus(&f, 1), 4700);
  // The slot's own effect adds 2 x 100 on top of the general 500, giving 700 at position 3.
  f.Slots[0].nEffectKind = 4, f.Slots[0].nEffectParam = 2;
  EXPECT_EQ(m_Combat->GetFormationStartBonus(&f, 3), 700);  // the general and the slot's
  EXPECT_EQ(m_Combat->GetFormationStartBonus(nullptr, 3), 0);
  // The player team has one member and numbers count from 1, so player 2 and enemy 0 do not exist.
  // Both get 0 instead of a failure.
  EXPECT_EQ(m_Combat->GetPlayerStartGauge(2), 0);
  EXPECT_EQ(m_Combat->GetEnemyStartGauge(0), 0);
}

// Ending the status divides the maximum by its percent: 1000 x 100 / 70 is 1428.57, rounded to
// 1429, and 1500 at 50 percent becomes 3000. A value of 0 would mean a division by zero, so the
// maximum is left alone.
TEST_F(CombatTest, StatusFiftyOneRestoresMaxHpRoundedAndAValueOfZeroRestoresNothing) {
  struct Case {
    int nValue, nMaxHP, nWant;
  };
  for (const Case c : {Case{70, 1000, 1429}, Case{50, 1500, 3000}, Case{0, 1000, 1000}}) {
    Start({{c.nMaxHP, 80, 1}}, {});
    CombatFieldStatus& f = *m_Combat->GetFieldStatus(51);
    f.bActive = 1, f.nValue = c.nValue, f.nRate = 33;
    m_Combat->ClearFieldStatus(51);
    EXPECT_EQ(Player(1).pRoleData->nMaxHP, c.nWant) << c.nValue;
    EXPECT_EQ(f.bActive, 0);
    EXPECT_EQ(f.nRate, 33);  // kept through the clear
    m_Combat.reset();
  }
}

// Three percent of 90 is 2.7, cut to 2, which leaves 88. Three percent of 20 is 0.6, which would
// cut to nothing, so the minimum of 1 applies and leaves 19.
TEST_F(CombatTest, PoisonAfterAnActionTakesAPercentAndAtLeastOne) {
  struct Case {
    int nHP, nWantHP;
  };
  for (const Case c : {Case{90, 88}, Case{20, 19}}) {
    Start({{c.nHP, 80, 1}}, {});
    SetRoleStatus(Player(1), 9, kStatusFlagExtraTurn, 3, 3);
    // The second argument tells the acting member (1) from a target of the action (0).
    m_Combat->ProcessActionStatus(&Player(1), 1);
    EXPECT_EQ(Player(1).pRoleData->nHP, c.nWantHP) << c.nHP;
    m_Combat->ProcessActionStatus(&Player(1), 0);  // no status acts on a target
    EXPECT_EQ(Player(1).pRoleData->nHP, c.nWantHP) << c.nHP;
    m_Combat.reset();
  }
}

TEST_F(CombatTest, TickCountedStatusesExpireWhenTheFramesTicksReachWhatIsLeft) {
  Start({{100, 80, 1}}, {});
  SetRoleStatus(Player(1), 12, kStatusFlagHalfTurns, 5, 0);
  SetRoleStatus(Player(1), 13, 0, 5, 0);  // neither count flag: gone at the first pass
  // The frame's tick count is set by hand instead of running the gauge. Of the 5 left, 4 go now
  // and the last one in the second pass, which ends the status.
  Info().nTicksThisFrame = 4;
  m_Combat->ProcessStatus();
  EXPECT_EQ(RoleStatusActive(Player(1), 12), 1);
  EXPECT_EQ(Player(1).pRoleData->Status[11].nWords[2], 1);
  EXPECT_EQ(RoleStatusActive(Player(1), 13), 0);
  Info().nTicksThisFrame = 1;
  m_Combat->ProcessStatus();
  EXPECT_EQ(RoleStatusActive(Player(1), 12), 0);
}

TEST_F(CombatTest, ChanceClampAndDifficultyScaling) {
  Start({{100, 80, 1}}, {{100, 80, 1}});
  FightDataProcess& d = *m_Combat->GetFightDataProcess();
  struct Case {
    int nIn, nWant;
  };
  // The bounds are 8 and 100, and a chance between them passes through unchanged.
  for (const Case c : {Case{120, 100}, Case{3, 8}, Case{50, 50}}) {
    int p = c.nIn;
    d.ClampChance(0, &p);
    EXPECT_EQ(p, c.nWant) << c.nIn;
  }
  g_GameState.Difficulty = 1;
  struct Scale {
    int nSide, nIn, nWant;
  };
  // At difficulty 1 only a loss on side 0 is scaled. The same loss on side 1 and a gain on side 0
  // keep their value.
  for (const Scale c : {Scale{0, -7, -6}, Scale{1, -7, -7}, Scale{0, 7, 7}}) {
    int v = c.nIn;
    d.ScaleDamage(c.nSide, &v);
    EXPECT_EQ(v, c.nWant) << c.nSide << " " << c.nIn;
  }
  // A difficulty of 5 has no scaling, so the amount stays as it came in.
  g_GameState.Difficulty = 5;
  int v = -7;
  d.ScaleDamage(0, &v);
  EXPECT_EQ(v, -7);
}

TEST_F(CombatTest, BattleWideStatusesCountForEveryEntryAndTheListsKeepOneCopy) {
  Start({{100, 80, 1}}, {{100, 80, 1}});
  FightDataProcess& d = *m_Combat->GetFightDataProcess();
  // The arguments are member number, side and status id. IsStatusOnSide below takes the status
  // first and then the side.
  EXPECT_EQ(d.HasStatus(1, 1, 60), 0);
  m_Combat->GetFieldStatus(60)->bActive = 1;
  EXPECT_EQ(d.HasStatus(1, 0, 60), 1);
  EXPECT_EQ(d.HasStatus(1, 1, 60), 1);
  EXPECT_EQ(d.HasStatus(1, 2, 60), 1);
  EXPECT_EQ(d.HasStatus(2, 0, 60), 0);  // no such entry
  EXPECT_EQ(m_Combat->IsStatusOnSide(60, 1), 1);
  EXPECT_EQ(m_Combat->IsStatusOnSide(60, 2), 0);
  // Twelve ids are offered to a list of ten places, so 1 to 10 are kept and the rest are refused.
  // Adding 1 again takes no second place.
  for (int id = 1; id <= 12; ++id) d.AddScriptStatus(1, 0, id);
  d.AddScriptStatus(1, 0, 1);
  EXPECT_EQ(Player(1).nScriptStatus[9], 10);  // the eleventh is dropped
  EXPECT_EQ(d.RemoveScriptStatus(1, 0, 11), 0);
  // Status 3 is now both in the script list and active in the role data, and a single removal must
  // end both.
  SetRoleStatus(Player(1), 3, 0, -1, 0);
  EXPECT_EQ(d.RemoveScriptStatus(1, 0, 3), 1);
  EXPECT_EQ(RoleStatusActive(Player(1), 3), 0);
  // The freed place is set to 0 and the later entries do not move up, otherwise id 4 would stand
  // here.
  EXPECT_EQ(Player(1).nScriptStatus[2], 0);
}

TEST_F(CombatTest, EndKindsDecideByRoundsAndByTheBossesLostHp) {
  // A round is 100 ticks, so a limit of 5 rounds is reached at 500 ticks and not at 499.
  Start({{100, 80, 1}}, {{100, 80, 1}}, 1, 5);
  Info().nTickCount = 499;
  EXPECT_EQ(m_Combat->CheckCombatEnd(), 0);
  Info().nTickCount = 500;
  EXPECT_EQ(m_Combat->CheckCombatEnd(), 1);
  EXPECT_EQ(Info().bDecided, 1);
  EXPECT_EQ(Info().bExit, 0);  // the menu carries the battle on
  m_Combat.reset();

  // The lost share is a whole percent and must exceed the limit. At 1399 of 2000 the loss is 601,
  // or 30.05 percent, which counts as 30 and does not end the battle. At 1379 it is 31.05 percent,
  // which does.
  Start({{100, 80, 1}}, {{2000, 80, 1, 2}}, 2, 30);
  Enemy(1).pRoleData->nHP = 1399;
  EXPECT_EQ(m_Combat->CheckCombatEnd(), 0);
  Enemy(1).pRoleData->nHP = 1379;
  EXPECT_EQ(m_Combat->CheckCombatEnd(), 1);
}

TEST_F(CombatTest, ALostKindThreeBattleWithALoseFlagSetsItAndLeavesForTheField) {
  // The only player starts at 0 HP, so the first ProcessCombat finds the battle lost.
  Start({{0, 80, 1}}, {{100, 80, 1}}, 3, 0);
  m_Roster.GetEnemyTeam()->nLoseFlag = 120;
  g_GameState.GameMode = 31;
  m_Combat->ProcessCombat();
  EXPECT_EQ(g_pGameEvent->GetEventFlag(120), 1u);
  EXPECT_EQ(Info().bLost, 0);
  EXPECT_EQ(g_GameState.GameMode, 32);

  // Without the flag the same battle is lost.
  m_Combat.reset();
  Start({{0, 80, 1}}, {{100, 80, 1}}, 0, 0);
  m_Combat->ProcessCombat();
  EXPECT_EQ(Info().bLost, 1);
  EXPECT_EQ(g_GameState.GameMode, 51);
}

// While respawning is on and 2 respawns remain, an enemy side at 0 HP is not beaten. Once bRespawn
// is 0 the remaining count no longer matters.
TEST_F(CombatTest, EnemiesDownWithRespawnsLeftDoNotEndTheBattle) {
  Start({{100, 80, 1}}, {{0, 80, 1}});
  m_Roster.GetEnemyTeam()->bRespawn = 1;
  m_Roster.GetEnemyTeam()->nRespawnCount = 2;
  EXPECT_EQ(m_Combat->CheckCombatEnd(), 0);
  m_Roster.GetEnemyTeam()->bRespawn = 0;
  EXPECT_EQ(m_Combat->CheckCombatEnd(), 1);
  EXPECT_EQ(Info().nState, kCombatStateVictory);
}

TEST_F(CombatTest, APlayerAtZeroHpInsideARunningActionFallsTheFrameAfterIt) {
  // The second player stays up, so the fall of the first does not also lose the battle.
  Start({{100, 80, 1}, {100, 80, 2}}, {{100, 80, 1}});
  CMartialArtControl& mac = *m_Combat->GetMartialArtControl();
  Player(1).pRoleData->nHP = 0;
  SetRoleStatus(Player(1), 5, 0, -1, 0);
  // As long as a queued action involves the member, CheckDownMembers postpones the fall. Clearing
  // the progress lets the next call carry it out, which sets state 2 and status 1.
  ASSERT_GE(QueueMemberAction(mac, 0, 1), 0);
  m_Combat->CheckDownMembers();
  EXPECT_NE(Player(1).nState, 2);
  mac.ClearAllProgress();
  m_Combat->CheckDownMembers();
  EXPECT_EQ(Player(1).nState, 2);
  EXPECT_EQ(RoleStatusActive(Player(1), 1), 1);
  EXPECT_EQ(RoleStatusActive(Player(1), 5), 0);  // a fall ends it
  // Its character is told to lie down (the battle here loads no models, so the action itself
  // cannot play; combat_character_test shows the fall on the real fighter).
  EXPECT_EQ(Player(1).bDownShown, 1);
}

TEST_F(CombatTest, AFallenEnemyIsCollectedAndOffersItsSpoils) {
  // The hook is a plain function pointer, so the lambda cannot capture and the list has to be
  // static. It is cleared first because a static keeps its contents when the test is repeated.
  static std::vector<std::pair<int, int>> collected;
  collected.clear();
  g_GameDataHooks.pfnSetCollected = [](int page, int id) { collected.push_back({page, id}); };
  Start({{100, 80, 1}}, {{100, 80, 1}, {100, 80, 2}});
  Enemy(1).pRoleData->nHP = 0;
  Enemy(2).pRoleData->nHP = 0;
  // An enemy without reward is still reported as collected, but its drops are not rolled and its
  // 70 experience does not count.
  Enemy(2).bNoReward = 1;
  m_Roster.GetEnemyTeam()->Spoils[0].nExperience = 40;
  m_Roster.GetEnemyTeam()->Spoils[1].nExperience = 70;
  m_Combat->CheckDownMembers();
  // The hook is global and is removed before the checks, so it does not reach later tests.
  g_GameDataHooks.pfnSetCollected = nullptr;
  EXPECT_EQ(collected, (std::vector<std::pair<int, int>>{{4, 100}, {4, 101}}));
  // Only the first enemy's spoils reached the victory window.
  EXPECT_EQ(g_pCombatMenu->GetVictoryWindow()->GetFallenExperience(), 40);
  EXPECT_EQ(m_Roster.GetEnemyTeam()->Spoils[0].bDropsRolled, 1);
  EXPECT_EQ(m_Roster.GetEnemyTeam()->Spoils[1].bDropsRolled, 0);
  EXPECT_EQ(m_Combat->SetMemberDown(1, 1), 1);  // HP 0 already: down again
  // SetMemberDown takes the side first and then the member. Enemy 3 and side 2 do not exist, so
  // both calls return 0.
  EXPECT_EQ(m_Combat->SetMemberDown(1, 3), 0);
  EXPECT_EQ(m_Combat->SetMemberDown(2, 1), 0);
}

TEST_F(CombatTest, AForcedVictoryLiftsPlayersAtZeroHpToOne) {
  Start({{0, 80, 1}, {100, 80, 2}}, {{100, 80, 1}});
  m_Roster.GetEnemyTeam()->nWinFlag = 77;
  m_Combat->SetForceVictory();
  g_GameState.GameMode = 31;
  // The end pages run: the pose wait ends by the clock, the victory window at a confirm.
  CCombatVictory& victory = *g_pCombatMenu->GetVictoryWindow();
  // Each pass advances the clock by 100 ms. The limit of 400 passes, 40 seconds of test time,
  // keeps a victory sequence that never ends from hanging the test.
  for (int i = 0; i < 400 && g_GameState.GameMode == 31; ++i) {
    AdvanceTestClock(100);
    if (victory.GetState() == 3) victory.MsgProc(WM_KEYDOWN, VK_RETURN, 0);
    m_Combat->ProcessCombat();
  }
  EXPECT_EQ(g_GameState.GameMode, 32);
  EXPECT_EQ(Player(1).pRoleData->nHP, 1);
  EXPECT_EQ(g_pGameEvent->GetEventFlag(77), 1u);
  EXPECT_EQ(Info().nState, kCombatStateAfterVictory);
}

TEST_F(CombatTest, KeyWTurnsThePostEffectOffAtItsFirstPressAlsoDuringACameraMove) {
  Start({{100, 80, 1}}, {{100, 80, 1}});
  // A move that stays in progress is set up with a target of 7 as its marker. If the key handling
  // replaced the command, the last checks would find another kind or target.
  CameraMoveCommand move;
  move.nKind = 10;  // a step that holds the sequence
  move.fTarget[0] = 7;
  m_Combat->GetCameraControl()->SetCameraMove(move);
  g_BattlePostEffect.nMode = 1;
  Key('w');
  m_Combat->ProcessCombat();
  EXPECT_EQ(g_BattlePostEffect.nMode, 0);
  Key('W');
  m_Combat->ProcessCombat();
  EXPECT_EQ(g_BattlePostEffect.nMode, 1);
  EXPECT_EQ(m_Combat->GetCameraControl()->GetMoveCommand()->nKind, 10);  // no camera move taken
  EXPECT_FLOAT_EQ(m_Combat->GetCameraControl()->GetMoveCommand()->fTarget[0], 7.0f);
  // The post-effect record is global, so its mode is put back for the tests that follow.
  g_BattlePostEffect.nMode = 0;
}

TEST_F(CombatTest, KeyCWithoutAPresetCameraAsksNothing) {
  Start({{100, 80, 4}}, {{100, 80, 12}});
  // The state is set to 1 so that a camera request, which must not happen here, would show as a
  // change.
  g_GameState.BattleState = 1;
  Key('c');
  m_Combat->ProcessCombat();
  EXPECT_EQ(m_Combat->GetCameraControl()->GetMoveCommand()->nKind, 0);
  EXPECT_EQ(g_GameState.BattleState, 1);
}

TEST_F(CombatTest, MessagesNeedTheirNamedMemberAndTheNewestIsFirst) {
  Start({{100, 80, 1}}, {{100, 80, 1}});
  CombatMessage m{};
  // The player side has only one member, so the message naming member 2 is refused. The same
  // message for member 1 is accepted.
  m.nMsgKind = 6, m.nSide = 0, m.nMember = 2, m.nID = 3;
  m_Combat->AddCombatMessage(m);
  EXPECT_EQ(m_Combat->GetMessageCount(), 0);
  m.nMember = 1;
  m_Combat->AddCombatMessage(m);
  m.nSide = 1;
  m_Combat->AddCombatMessage(m);
  EXPECT_EQ(m_Combat->GetMessageCount(), 2);
  EXPECT_EQ(m_Combat->GetCombatMessage(0)->nSide, 1);
  EXPECT_EQ(m_Combat->GetCombatMessage(0)->bShow, 1);
  // An unknown message kind is dropped even though its side and member exist.
  m.nMsgKind = 99;
  m_Combat->AddCombatMessage(m);
  EXPECT_EQ(m_Combat->GetMessageCount(), 2);
}

TEST_F(CombatTest, ReleasingTwiceAndARosterWithoutASceneChangeNothing) {
  Start({{100, 80, 1}}, {{100, 80, 1}});
  // The pointer is kept to show that the menu belongs to the battle object and not to a single
  // battle. It survives ReleaseCombat and the next StartCombat, and goes only when the object is
  // destroyed.
  CCombatMenu* pMenu = g_pCombatMenu;
  m_Combat->ReleaseCombat();
  m_Combat->ReleaseCombat();
  EXPECT_EQ(m_Combat->GetCombatControl(), nullptr);
  EXPECT_EQ(g_pCombatMenu, pMenu);
  EXPECT_EQ(pMenu->GetCombatInfo(), nullptr);  // released with the battle
  m_Roster.SetScene(0);
  m_Combat->StartCombat(&m_Roster, nullptr);
  EXPECT_EQ(m_Combat->GetCombatControl(), nullptr);
  m_Roster.SetScene(1);
  m_Combat->StartCombat(&m_Roster, nullptr);
  EXPECT_EQ(g_pCombatMenu, pMenu);  // the second battle borrows the same menu
  EXPECT_EQ(pMenu->GetCombat(), m_Combat.get());
  EXPECT_EQ(pMenu->GetCombatInfo(), m_Combat->GetCombatInfo());
  m_Combat.reset();
  EXPECT_EQ(g_pCombatMenu, nullptr);
  EXPECT_EQ(g_CombatMenuRcManage, nullptr);
  EXPECT_EQ(g_pCombat, nullptr);
}

TEST_F(CombatTest, TheLevelUpEndAsksForTheLevelTriggers) {
  // No battle is started, as the window needs only the event object. Two calls leave the bit set,
  // so the request is not toggled.
  CCombatUpLv up(nullptr);
  up.ProcessEndUpGrade();
  up.ProcessEndUpGrade();
  EXPECT_EQ(g_pGameEvent->GetEventProcessMask() & 64u, 64u);
}

}  // namespace
}  // namespace wq7::test
