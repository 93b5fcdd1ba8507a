// The field's battles on the started game (sample set, map 2): the developer's test battle
// through modes 30, 31 and 32 and back, the field's return mode and music, failures that
// leave the mode alone, the no-battle switch, and the battle heap emptied afterwards.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/core/clock.h"
#include "base/sound/qk_sound.h"
#include "engine/core/ks_mem_sys.h"
#include "game/battle/combat_class.h"
#include "game/battle/enemy_schedule.h"
#include "game/core/game_links.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/data/man_class.h"
#include "game/data/role_data.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/field/dialog.h"
#include "game/field/map_class.h"
#include "game/field/people_class.h"
#include "game/gui/input/mouse_cursor.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_window.h"
#include "platform/win32/win_time.h"
#include "tests/game/shell/game_fixture.h"

namespace wq7::test {
namespace {

// The shell's fader, watched in its place (a played fader costs seconds under the sanitizers):
// each call's kind and the loading flag at that moment.
std::vector<std::pair<int, int>> g_FieldBattleFaders;
void FieldBattleWatchFader(int nKind) { g_FieldBattleFaders.emplace_back(nKind, g_bLoading); }

class FieldBattleTest : public GameFixture {
 protected:
  FieldBattleTest() {
    CombatClass::ResetRunState();
    SetTestClock(500000);
  }
  ~FieldBattleTest() override {
    g_DebugFlags = 0;
    if (m_bFadersWatched) g_GameLinks.pfnPlayFullScreenEffect = m_pfnShellFader;
    ClearTestClock();
  }
  void WatchFaders() {
    m_pfnShellFader = g_GameLinks.pfnPlayFullScreenEffect;
    m_bFadersWatched = true;
    g_FieldBattleFaders.clear();
    g_GameLinks.pfnPlayFullScreenEffect = FieldBattleWatchFader;
  }
  void (*m_pfnShellFader)(int) = nullptr;
  bool m_bFadersWatched = false;

  void StartOnMap2() {
    ASSERT_EQ(StartGame("MAP=2 /w"), 1);
    ASSERT_EQ(g_GameState.GameMode, 2);
    ASSERT_NE(g_pPeople, nullptr);
    ASSERT_GT(g_pPeople->GetEnemyAreaCount(), 0);
    g_GameState.BattleMode = 1;
    g_GameState.BattleSpeed = 100;
  }
  // The battle camera's opening move holds the battle's time until it ends.
  static void WaitForCameraMove() {
    for (int i = 0; i < 400 && g_pCombat && g_pCombat->GetCameraControl()->GetMoveCommand()->nKind; ++i) Frame();
    ASSERT_EQ(g_pCombat->GetCameraControl()->GetMoveCommand()->nKind, 0) << "the camera move ends";
  }
  static EnemyScheduleClass* Roster() {
    return g_pCombat ? dynamic_cast<EnemyScheduleClass*>(g_pCombat->GetFightManData()) : nullptr;
  }
  static int UsedBlocksOfHeap(int heap) {
    const std::string info = KSMemGetHeapInfo(heap);
    const auto at = info.find("US=");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 3));
  }
};

TEST_F(FieldBattleTest, F8StartsATestBattleThatVWinsAndTheFieldComesBackWithItsMusic) {
  StartOnMap2();
  PlayMusicTrack(1, -1, 1);
  const int nFieldTrack = g_GameState.CurrentMusic;
  ASSERT_EQ(nFieldTrack, 1);
  g_DebugFlags = kDebugDeveloper;
  SendMessageA(g_hMainWnd, WM_KEYDOWN, VK_F8, 0);
  EXPECT_EQ(g_GameState.GameMode, 30);
  Frame();
  ASSERT_EQ(g_GameState.GameMode, 31);
  ASSERT_NE(g_pCombat, nullptr);
  // The 3D side allocates in the battle heap; the field empties it after the battle.
  KSMemSelectHeap(1);
  void* pBlock = KSMemAlloc(64, __FILE__, __LINE__);
  KSMemRestoreHeap();
  ASSERT_NE(pBlock, nullptr);
  EXPECT_GT(UsedBlocksOfHeap(1), 0);

  // The scripted boss area (one of the random picks) opens with a talk: confirm it first.
  for (int i = 0; i < 400 && g_pCombat->GetCombatDialog()->GetTalkStep() != -1; ++i) {
    PostMessageA(g_hMainWnd, WM_KEYDOWN, VK_RETURN, 0);
    Frame();
  }
  ASSERT_EQ(g_pCombat->GetCombatDialog()->GetTalkStep(), -1) << "the opening talk ends";
  WaitForCameraMove();
  const int nGaugeBefore = g_pCombat->GetPlayerTeam()->Man[0].nGauge;
  for (int i = 0; i < 6; ++i) Frame();
  EXPECT_GT(g_pCombat->GetPlayerTeam()->Man[0].nGauge, nGaugeBefore);
  EXPECT_GT(g_pCombat->GetCombatInfo()->nTickCount, 0);

  PostMessageA(g_hMainWnd, WM_CHAR, 'v', 0);
  // The end pages follow the victory: a confirm each frame ends the pose wait, the victory
  // window, any level-up page and the spoils.
  for (int i = 0; i < 600 && g_GameState.GameMode == 31; ++i) {
    Frame();
    PostMessageA(g_hMainWnd, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageA(g_hMainWnd, WM_KEYUP, VK_ESCAPE, 0);
  }
  const EnemyTeamStruct& enemies = *g_pCombat->GetEnemyTeam();
  for (int n = 1; n <= enemies.nCount; ++n) EXPECT_EQ(enemies.Man[n - 1].nState, 2) << n;
  ASSERT_EQ(g_GameState.GameMode, 32);
  Frame();
  EXPECT_EQ(g_GameState.GameMode, 2);
  EXPECT_EQ(g_GameState.CurrentMusic, nFieldTrack);
  EXPECT_EQ(g_GameState.MusicPlaying, 1);
  EXPECT_EQ(g_pPeople->m_iFightArea, 0);
  EXPECT_EQ(UsedBlocksOfHeap(1), 0);
  EXPECT_EQ(g_pCombat->GetCombatControl(), nullptr);  // sub-objects released
}

// One started game for the link's edge cases (a start costs seconds under the sanitizers).
TEST_F(FieldBattleTest, ReturnModeFailuresFirstFrameExitAndTheNoBattleSwitch) {
  StartOnMap2();
  WatchFaders();
  // The field returns to the mode current when the battle was prepared; F12 is a developer's.
  g_GameState.GameMode = 7;
  g_pPeople->InitEnterFight(1, 0, 0);
  ASSERT_EQ(g_GameState.GameMode, 30);
  Frame();
  ASSERT_EQ(g_GameState.GameMode, 31);
  SendMessageA(g_hMainWnd, WM_KEYDOWN, VK_F12, 0);
  EXPECT_EQ(g_GameState.GameMode, 31);
  g_DebugFlags = kDebugDeveloper;
  ASSERT_NE(g_pMouseCursor, nullptr);
  g_pMouseCursor->SetFixedPosition(320, 200);  // the pointer held on a target
  SendMessageA(g_hMainWnd, WM_KEYDOWN, VK_F12, 0);
  EXPECT_EQ(g_GameState.GameMode, 32);
  EXPECT_EQ(g_pMouseCursor->HasFixedPosition(), 0) << "the battle's end let the pointer go";
  Frame();
  EXPECT_EQ(g_GameState.GameMode, 7);
  // The area's map enemy stood on the field: it is hidden and the area marked defeated.
  ASSERT_NE(Roster(), nullptr);
  EXPECT_EQ(Roster()->GetAreaState(1), kAreaStateDefeated);
  ASSERT_NE(g_pPeople->GetAreaEnemy(1), nullptr);
  EXPECT_TRUE(g_pPeople->GetAreaEnemy(1)->TestStatusFlag(kManStatusHidden));

  // An area that cannot be built leaves the mode alone.
  g_GameState.GameMode = 2;
  g_pPeople->InitEnterFight(99, 0, 0);
  EXPECT_EQ(g_GameState.GameMode, 2);
  EXPECT_EQ(g_pPeople->m_iFightArea, 0);

  // A forced end already run out: the first frame leaves the battle, mode 31 never comes.
  g_pPeople->InitEnterFight(1, 0, 0);
  ASSERT_EQ(g_GameState.GameMode, 30);
  g_pCombat->GetCombatInfo()->bForceEnd = 1;
  g_pCombat->GetCombatInfo()->nForceEndTicks = 60;
  Frame();
  EXPECT_EQ(g_GameState.GameMode, 32);
  Frame();
  EXPECT_EQ(g_GameState.GameMode, 2);
  EXPECT_EQ(g_FieldBattleFaders.size(), 2u) << "one fader for each battle start";

  // The no-battle switch stops encounters and test battles.
  g_DebugFlags = kDebugDeveloper | kDebugNoRandomBattles;
  g_pPeople->StartTestBattle();
  EXPECT_EQ(g_GameState.GameMode, 2);
  EXPECT_FALSE(g_pPeople->CheckEncounter(1000000));
  EXPECT_EQ(g_GameState.GameMode, 2);
  g_DebugFlags = kDebugDeveloper;
  g_pPeople->StartTestBattle();
  EXPECT_EQ(g_GameState.GameMode, 30);
}

// Map 2's areas: 1 a respawning map enemy (man 32, who has a talk on map 2), 2 a random
// encounter zone, 3 a scripted fight. One started game for the touch, the battle it starts and
// its end, and the random encounter.
TEST_F(FieldBattleTest, TouchingAnEnemyTalksOrFightsAndTheFieldTidiesUpAfterTheBattle) {
  StartOnMap2();
  PeopleClass& field = *g_pPeople;
  RoleManClass* pLead = g_pRoleManGroupControl->GetNowRoleManGroup()->GetNowRoleMan();
  ASSERT_NE(pLead, nullptr);
  // The test's two men stand in the field's people list for the test; the field's own list
  // comes back at the end.
  const int nOwnNpcCount = field.m_iNpcCount;
  ManClass* pOwnNpc[2] = {field.m_pNpcMan[0], field.m_pNpcMan[1]};
  ManClass enemy, zoneMan;
  enemy.m_ManInfo.ManID = 32;
  zoneMan.m_ManInfo.ManID = 33;
  field.m_pNpcMan[0] = &enemy;
  field.m_pNpcMan[1] = &zoneMan;
  field.m_iNpcCount = 2;
  field.GetFieldBattle()->SetAreaMan(1, 1);
  field.GetFieldBattle()->SetAreaMan(2, 2);
  EXPECT_EQ(field.GetAreaEnemy(1), &enemy);
  EXPECT_EQ(field.GetAreaEnemy(3), nullptr);
  // The lead stands 100 pixels west of the enemy.
  pLead->SetPosition(300, 300);
  enemy.SetPosition(400, 300);
  zoneMan.SetPosition(400, 300);

  // Initiatives by facing: directions 0 east, 2 south, 4 west, 6 north.
  struct Facing {
    int nLeadDir, nEnemyDir, nPlayer, nEnemy;
  };
  for (const Facing f : {Facing{0, 4, 0, 0}, Facing{0, 6, 10, -10}, Facing{2, 0, 10, -10}, Facing{2, 4, -10, 10},
                         Facing{4, 6, -10, 10}, Facing{0, 0, 20, -20}, Facing{2, 6, 5, -5}, Facing{4, 4, -20, 20},
                         Facing{4, 0, 0, 0}}) {
    pLead->m_Dir = f.nLeadDir;
    enemy.m_Dir = f.nEnemyDir;
    field.SetApproachValues(pLead, &enemy);
    EXPECT_EQ(field.m_iFightPlayerInitiative, f.nPlayer) << f.nLeadDir << " " << f.nEnemyDir;
    EXPECT_EQ(field.m_iFightEnemyInitiative, f.nEnemy) << f.nLeadDir << " " << f.nEnemyDir;
  }

  // An enemy with a talk on the map talks: mode 4, the lead turns to it, the area kept pending.
  Dialog talk(&field);
  Dialog* pOwnDialog = field.m_pDialog;
  field.m_pDialog = &talk;
  pLead->m_Dir = 4;
  field.m_iTalkSpeaker = 7;
  EXPECT_EQ(field.TouchEnemy(1, 0), 1);
  EXPECT_EQ(g_GameState.GameMode, 4);
  EXPECT_EQ(field.m_iFightArea, 1);
  EXPECT_EQ(field.m_iTalkSpeaker, 0);
  EXPECT_EQ(pLead->GetDir(), 0);
  field.m_pDialog = pOwnDialog;
  g_GameState.GameMode = 2;

  // A random-encounter zone fights only when forced; a missing man starts nothing.
  EXPECT_EQ(field.TouchEnemy(2, 0), 2);
  EXPECT_EQ(g_GameState.GameMode, 2);
  EXPECT_EQ(field.TouchEnemy(3, 1), 0);
  EXPECT_EQ(g_GameState.GameMode, 2);

  // Without a talk the touch starts the battle with the initiatives: the lead sees the
  // enemy's back.
  pLead->m_Dir = 0;
  enemy.m_Dir = 0;
  field.m_IdleAction.dwStartTime = field.m_IdleAction2.dwStartTime = 5;
  field.m_IdleAction2.bEnabled = 0;
  g_GameState.FieldTimers = 1;
  for (std::int32_t& w : field.m_MouseHold) w = 3;
  WatchFaders();
  field.m_pDialog = nullptr;  // no talk object: the touch fights
  EXPECT_EQ(field.TouchEnemy(1, 0), 1);
  field.m_pDialog = pOwnDialog;
  ASSERT_EQ(g_GameState.GameMode, 30);
  EXPECT_EQ(field.m_iFightPlayerInitiative, 20);
  EXPECT_EQ(field.m_iFightEnemyInitiative, -20);
  Frame();
  ASSERT_EQ(g_GameState.GameMode, 31);
  ASSERT_EQ(g_FieldBattleFaders.size(), 1u);
  EXPECT_EQ(g_FieldBattleFaders[0].first, 0);
  EXPECT_EQ(g_FieldBattleFaders[0].second, 1) << "the fader plays while the loading flag is set";
  EXPECT_EQ(g_bLoading, 0);
  ASSERT_NE(Roster(), nullptr);
  EXPECT_EQ(Roster()->GetEnemyTeam()->nInitiative, -20);
  EXPECT_EQ(Roster()->GetPlayerTeam()->nInitiative, 20);
  WaitForCameraMove();
  const int nPartialResets = field.m_nPartialInputResets;
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_GT(field.m_nPartialInputResets, nPartialResets) << "each battle step ends with a partial input reset";

  // Won and left: the enemy is hidden, its area defeated, idle timers and the hold block reset.
  const DWORD dwBattleStart = GetNowTime();
  g_DebugFlags = kDebugDeveloper;
  PostMessageA(g_hMainWnd, WM_CHAR, 'v', 0);
  // A confirm each frame ends the victory's pose wait, windows and spoils.
  for (int i = 0; i < 600 && g_GameState.GameMode == 31; ++i) {
    Frame();
    PostMessageA(g_hMainWnd, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageA(g_hMainWnd, WM_KEYUP, VK_ESCAPE, 0);
  }
  ASSERT_EQ(g_GameState.GameMode, 32);
  Frame();
  EXPECT_EQ(g_GameState.GameMode, 2);
  EXPECT_EQ(g_bLoading, 0);
  EXPECT_NE(enemy.TestStatusFlag(kManStatusHidden), 0u);
  EXPECT_EQ(zoneMan.TestStatusFlag(kManStatusHidden), 0u);
  EXPECT_EQ(Roster()->GetAreaState(1), kAreaStateDefeated);
  EXPECT_EQ(field.m_iFightArea, 0);
  EXPECT_GE(field.m_IdleAction.dwStartTime, dwBattleStart);
  EXPECT_EQ(field.m_IdleAction2.dwStartTime, 5u) << "a disabled idle timer stays";
  for (const std::int32_t w : field.m_MouseHold) EXPECT_EQ(w, 0);

  // The random encounter: the lead's warding light keeps it away; else the zone's touch starts
  // the battle and the walking frame skips its drawing.
  pLead->GetRoleData()->nMapMarkerFlag = 1;
  for (int i = 0; i < 100; ++i) ASSERT_FALSE(field.CheckEncounter(1000000));
  pLead->GetRoleData()->nMapMarkerFlag = 0;
  g_GameState.SkipFrame = 0;
  bool bFought = false;
  for (int i = 0; i < 400 && !bFought; ++i) bFought = field.CheckEncounter(1000000);
  ASSERT_TRUE(bFought);
  EXPECT_EQ(g_GameState.GameMode, 30);
  EXPECT_EQ(g_GameState.SkipFrame, 1);
  EXPECT_EQ(field.m_iFightArea, 2);
  Frame();
  ASSERT_EQ(g_GameState.GameMode, 31);
  field.ForceEndBattle();
  EXPECT_EQ(g_GameState.GameMode, 32);
  Frame();
  EXPECT_EQ(g_GameState.GameMode, 2);
  EXPECT_NE(zoneMan.TestStatusFlag(kManStatusHidden), 0u);
  field.m_iNpcCount = nOwnNpcCount;
  field.m_pNpcMan[0] = pOwnNpc[0];
  field.m_pNpcMan[1] = pOwnNpc[1];
}

// The field under the battle's fader is drawn without its interface (a held white screen does
// not show), and after the battle with it; the party side's status question goes to the battle.
class FieldBattleDrawTest : public FieldBattleTest {
 protected:
  // The screen's centre (map 2 is smaller than the screen and centred) when the fader starts.
  static void CaptureFader(int) {
    UINT w = 0;
    const std::vector<DWORD> screen = ReadScreen("field_battle_fader.png", &w);
    s_dwFaderPixel = screen.empty() ? 0 : screen[384 * w + 512];
    s_dwFaderCorner = screen.empty() ? 1 : screen[755 * w + 970];
  }
  static inline DWORD s_dwFaderPixel = 0;
  // Where the map toolbar stands (bottom right), outside the centred map: black without it.
  static inline DWORD s_dwFaderCorner = 0;
};

TEST_F(FieldBattleDrawTest, TheFieldIsDrawnWithoutItsInterfaceUnderTheFaderAndWithItAfterwards) {
  StartOnMap2();
  PeopleClass& field = *g_pPeople;
  ASSERT_NE(field.GetMap(), nullptr);
  if (field.GetMap()->GetMapID() != 2) ASSERT_EQ(field.GetMap()->LoadMap(2), 1);
  // Before any battle the battle object has no sides: no status is on the party's.
  EXPECT_EQ(field.IsStatusOnSide(50), 0);

  WatchFaders();
  g_GameLinks.pfnPlayFullScreenEffect = CaptureFader;
  field.m_dwFieldFlags = kFieldHoldWhite;
  s_dwFaderPixel = 0;
  field.InitEnterFight(1, 0, 0);
  ASSERT_EQ(g_GameState.GameMode, 30);
  field.StartBattle(nullptr);
  ASSERT_EQ(g_GameState.GameMode, 31);
  EXPECT_EQ(field.m_Redraw, 0) << "the redraw asked for was drawn";
  EXPECT_NE(s_dwFaderPixel, 0xFFFFFFu) << "the held white is the interface's: not under the fader";
  EXPECT_NE(s_dwFaderPixel, 0u) << "the map is drawn under the fader";
  EXPECT_EQ(s_dwFaderCorner, 0u) << "no map toolbar under the fader";

  // The party side's statuses: the battle's own statuses count for both sides.
  ASSERT_NE(g_pCombat, nullptr);
  EXPECT_EQ(field.IsStatusOnSide(50), 0);
  g_pCombat->GetFieldStatus(50)->bActive = 1;
  EXPECT_EQ(field.IsStatusOnSide(50), 1);
  EXPECT_EQ(field.IsStatusOnSide(51), 0);
  g_pCombat->GetFieldStatus(50)->bActive = 0;

  field.ForceEndBattle();
  ASSERT_EQ(g_GameState.GameMode, 32);
  field.EndBattle();
  EXPECT_EQ(g_GameState.GameMode, 2);
  UINT w = 0;
  const std::vector<DWORD> screen = ReadScreen("field_battle_end.png", &w);
  ASSERT_FALSE(screen.empty());
  EXPECT_EQ(screen[384 * w + 512], 0xFFFFFFu) << "with its interface the held white shows";
  field.m_dwFieldFlags = 0;
}

}  // namespace
}  // namespace wq7::test
