// The field's battles on the started game (sample set, map 2): the developer's test battle
// through modes 30, 31 and 32 and back, the field's return mode and music, failures that
// leave the mode alone, the no-battle switch, and the battle heap emptied afterwards.
#include <gtest/gtest.h>

#include <string>

#include "base/sound/qk_sound.h"
#include "engine/core/ks_mem_sys.h"
#include "game/battle/combat_class.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/field/people_class.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_window.h"
#include "platform/win32/win_time.h"
#include "tests/game/shell/game_fixture.h"

namespace wq7::test {
namespace {

class FieldBattleTest : public GameFixture {
 protected:
  FieldBattleTest() {
    CombatClass::ResetRunState();
    SetTestClock(500000);
  }
  ~FieldBattleTest() override {
    g_DebugFlags = 0;
    ClearTestClock();
  }

  void StartOnMap2() {
    ASSERT_EQ(StartGame("MAP=2 /w"), 1);
    ASSERT_EQ(g_GameState.GameMode, 2);
    ASSERT_NE(g_pPeople, nullptr);
    ASSERT_GT(g_pPeople->GetEnemyAreaCount(), 0);
    g_GameState.BattleMode = 1;
    g_GameState.BattleSpeed = 100;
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
  const int nGaugeBefore = g_pCombat->GetPlayerTeam()->Man[0].nGauge;
  for (int i = 0; i < 6; ++i) Frame();
  EXPECT_GT(g_pCombat->GetPlayerTeam()->Man[0].nGauge, nGaugeBefore);
  EXPECT_GT(g_pCombat->GetCombatInfo()->nTickCount, 0);

  PostMessageA(g_hMainWnd, WM_CHAR, 'v', 0);
  for (int i = 0; i < 20 && g_GameState.GameMode == 31; ++i) Frame();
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
  // The field returns to the mode current when the battle was prepared; F12 is a developer's.
  g_GameState.GameMode = 7;
  g_pPeople->InitEnterFight(1, 0, 0);
  ASSERT_EQ(g_GameState.GameMode, 30);
  Frame();
  ASSERT_EQ(g_GameState.GameMode, 31);
  SendMessageA(g_hMainWnd, WM_KEYDOWN, VK_F12, 0);
  EXPECT_EQ(g_GameState.GameMode, 31);
  g_DebugFlags = kDebugDeveloper;
  SendMessageA(g_hMainWnd, WM_KEYDOWN, VK_F12, 0);
  EXPECT_EQ(g_GameState.GameMode, 32);
  Frame();
  EXPECT_EQ(g_GameState.GameMode, 7);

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

}  // namespace
}  // namespace wq7::test
