// Whole battles in the started game (sample set, map 2): the developer's shortcut starts the
// encounter zone's battle, the developer's victory key wins it (the menu's own actions reach
// the stage once target choice and submission land), and the end pages run with the input a
// player gives: the pose wait, the victory window with the sample enemies' rewards, a level-up
// page, and back on the field with the rewards paid. WQ7_SAVE_FRAMES_DIR=<folder> saves the
// victory window's and the level-up page's frames.
#include <gtest/gtest.h>

#include <vector>

#include <cstdlib>
#include <filesystem>

#include "base/core/clock.h"
#include "engine/render/kestrel_dx.h"
#include "game/battle/combat_class.h"
#include "game/battle/menu/combat_menu.h"
#include "game/battle/menu/combat_up_lv.h"
#include "game/battle/menu/combat_victory.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/data/role_data.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/field/people_class.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"
#include "platform/win32/win_window.h"
#include "tests/game/gui/reference_image.h"
#include "tests/game/shell/game_fixture.h"

#ifdef WQ7_BATTLE_REFERENCE_DIR
namespace wq7::test {
namespace {

class BattleEndToEndTest : public GameFixture {
 protected:
  BattleEndToEndTest() {
    CombatClass::ResetRunState();
    CCombatMenu::ResetRunState();
    SetTestClock(500000);
    FixRandomSeed(kBattleEndToEndSeed);
  }
  ~BattleEndToEndTest() override {
    g_DebugFlags = 0;
    ClearFixedRandomSeed();
    ClearTestClock();
  }
  static constexpr DWORD kBattleEndToEndSeed = 7;
  // The map's encounter zone (its area 2: a wolf, a snake and a wolf).
  static constexpr int kBattleEndToEndZone = 2;

  static RoleManGroupClass& Group() { return *g_pRoleManGroupControl->GetNowRoleManGroup(); }
  static int Page() { return g_pCombat->GetCombatInfo()->nMenuStep; }
  static void Press(WPARAM vk) {
    PostMessageA(g_hMainWnd, WM_KEYDOWN, vk, 0);
    PostMessageA(g_hMainWnd, WM_KEYUP, vk, 0);
  }
  // The part of the frame (x, y, width, height in 1024 x 768 units) matches the reference.
  static void ExpectCropMatches(const char* pngName, const char* reference, int x, int y, int w, int h) {
    UINT width = 0;
    const std::vector<DWORD> frame = ReadScreen(pngName, &width);
    ASSERT_FALSE(frame.empty());
    const UINT height = static_cast<UINT>(frame.size() / width);
    const UINT cx = x * width / 1024, cy = y * height / 768, cw = w * width / 1024, ch = h * height / 768;
    std::vector<DWORD> crop;
    for (UINT row = cy; row < cy + ch; ++row)
      for (UINT col = cx; col < cx + cw; ++col) crop.push_back(frame[row * width + col] | 0xFF000000u);
    ExpectMatchesReference(KSGetWorldDevice(g_WorldID), crop, reference, std::filesystem::current_path(), cw, ch);
  }
  // Frames until the condition holds (at most n); whether it held.
  template <class Fn>
  static bool FramesUntil(Fn done, int n = 600) {
    for (int i = 0; i < n; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
};

TEST_F(BattleEndToEndTest, AWonZoneBattlePaysItsRewardsThroughTheWindowsAndReturnsToTheField) {
  ASSERT_EQ(StartGame("MAP=2 /w"), 1);
  ASSERT_EQ(g_GameState.GameMode, 2);
  g_GameState.BattleMode = 1;
  g_GameState.BattleSpeed = 100;
  // The first hero stands 5 experience short of the next level.
  RoleDataStruct& hero = *Group().GetRoleManPtr(1)->GetRoleData();
  hero.nExperience = hero.nNextLevelExp - 5;
  const int nLevel = hero.nLevel;
  const int nMoney = Group().GetPlayerMoney();

  g_pPeople->StartDebugBattle(kBattleEndToEndZone, 0, 0);
  ASSERT_EQ(g_GameState.GameMode, 30);
  Frame();
  ASSERT_EQ(g_GameState.GameMode, 31);
  ASSERT_TRUE(FramesUntil([] { return g_pCombat->GetCameraControl()->GetMoveCommand()->nKind == 0; }));
  const EnemyTeamStruct& enemies = *g_pCombat->GetEnemyTeam();
  ASSERT_EQ(enemies.nCount, 3);
  int nEnemyMoney = 0, nEnemyExp = 0;
  for (int n = 1; n <= enemies.nCount; ++n)
    nEnemyMoney += enemies.Spoils[n - 1].nMoney, nEnemyExp += enemies.Spoils[n - 1].nExperience;
  EXPECT_EQ(nEnemyMoney, 25) << "wolf 10, snake 5, wolf 10";
  EXPECT_EQ(nEnemyExp, 58) << "wolf 20, snake 18, wolf 20";

  // The developer's victory.
  g_DebugFlags = kDebugDeveloper;
  PostMessageA(g_hMainWnd, WM_CHAR, 'v', 0);
  ASSERT_TRUE(FramesUntil([] { return Page() == 18; }, 60));
  g_DebugFlags = 0;
  EXPECT_EQ(g_GameState.GameMode, 31) << "the pose waits";
  // The close-up's camera move holds the menu; Enter ends the pose once the menu runs again.
  ASSERT_TRUE(FramesUntil(
      [] {
        Press(VK_RETURN);
        return Page() == 8;
      },
      400));
  CCombatVictory& victory = *g_pCombatMenu->GetVictoryWindow();
  ASSERT_TRUE(FramesUntil([&] { return victory.GetState() == 3; }));
  EXPECT_EQ(victory.GetMoney(), nEnemyMoney);
  EXPECT_GT(victory.GetExperience(), 0);
  const int nShare = victory.GetShare(1);
  EXPECT_GE(nShare, 5) << "enough for the first hero's level";
  // The window's list, money and first role panel.
  ExpectCropMatches("battle_end_victory.png", WQ7_BATTLE_REFERENCE_DIR "/battle_end_victory.png", 112, 84, 800, 600);

  Press(VK_RETURN);
  ASSERT_TRUE(FramesUntil([] { return Page() == 10; }, 10)) << "a level-up page follows";
  CCombatUpLv& up = *g_pCombatMenu->GetUpLevelWindow();
  ASSERT_TRUE(FramesUntil([&] { return up.GetState() == kUpLvWaitClose; }));
  EXPECT_EQ(up.GetRoleID(), 1);
  EXPECT_EQ(hero.nLevel, nLevel + 1);
  EXPECT_EQ(hero.nHP, hero.nMaxHP) << "a level-up refills HP";
  ExpectCropMatches("battle_end_level_up.png", WQ7_BATTLE_REFERENCE_DIR "/battle_end_level_up.png", 262, 150, 500,
                    430);

  // Esc on the attribute buttons closes the page; the points stay for the menus.
  ASSERT_TRUE(FramesUntil(
      [&] {
        if (Page() == 10 && up.GetState() == kUpLvWaitClose) Press(VK_ESCAPE);
        return g_GameState.GameMode != 31;
      },
      400));
  EXPECT_EQ(g_GameState.GameMode, 32);
  Frame();
  EXPECT_EQ(g_GameState.GameMode, 2);
  EXPECT_EQ(Group().GetPlayerMoney(), nMoney + nEnemyMoney);
  EXPECT_EQ(hero.nLevel, nLevel + 1);
  for (int id = 1; id <= 100; ++id)
    if (RoleManClass* r = Group().GetRoleMan(id, true); r && r->CheckInTeam(1))
      EXPECT_GE(r->GetRoleData()->nHP, 1) << id;
}

}  // namespace
}  // namespace wq7::test
#endif
