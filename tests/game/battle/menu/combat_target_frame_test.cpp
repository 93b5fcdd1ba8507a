// The target choice in the running game: a test battle on the sample data set, headless; the
// first ready hero attacks (A), Right twice walks the cursor and its glow over the front row
// of enemies, Enter queues the attack on the middle one and the menu goes back to page 1.
// The stage's frames with the glow match reference pictures. WQ7_SAVE_FRAMES_DIR=<folder>
// saves the frames; WQ7_UPDATE_REFERENCES=1 rewrites the references (look at them first).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/core/clock.h"
#include "engine/render/kestrel_dx.h"
#include "game/battle/combat_class.h"
#include "game/battle/menu/combat_menu.h"
#include "game/battle/stage/combat_character.h"
#include "game/battle/stage/combat_character_control.h"
#include "game/battle/stage/martial_art_control.h"
#include "engine/core/ks_viewport_handle.h"
#include "game/battle/stage/combat_kestrel3d.h"
#include "game/core/game_state.h"
#include "game/core/gui_mouse.h"
#include "game/core/shell_globals.h"
#include "game/field/people_class.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"
#include "platform/win32/win_window.h"
#include "tests/game/gui/reference_image.h"
#include "tests/game/battle/battle_fixture.h"
#include "tests/game/shell/game_fixture.h"

#ifdef WQ7_TARGET_REFERENCE_DIR
namespace wq7::test {
namespace {

class TargetChoiceTestOnStage : public BattleFrameFixture {
 protected:
  TargetChoiceTestOnStage() : BattleFrameFixture(kTargetFrameSeed) {}
  static constexpr DWORD kTargetFrameSeed = 2;

  // Starts the developer test battle of map 2 and waits until the first hero has the menu.
  void StartBattleWithReadyHero() {
    ASSERT_NO_FATAL_FAILURE(StartMap2TestBattle());
    FightManStruct& first = g_pCombat->GetPlayerTeam()->Man[0];
    first.nGauge = 10000, first.nState = 1;
    for (int i = 0; i < 10 && g_pCombatMenu->GetNowRole() == 0; ++i) Frame();
    ASSERT_EQ(g_pCombatMenu->GetNowRole(), 1);
    for (int i = 0; i < 10; ++i) Frame();
  }
  // Puts the mouse over the middle of the enemy's model on slot s and runs a picking cycle.
  void HoverOver(int nSlot) {
    CVector3 at;
    ASSERT_NE(EnemyOn(nSlot), nullptr);
    ASSERT_TRUE(EnemyOn(nSlot)->GetCentrePosition(&at, 0));
    KsViewportHandle viewport;
    viewport.SetID(g_pCombatKestrel3D->GetViewportID());
    float screen[3] = {};
    viewport.ProjectPoint(g_pCombatKestrel3D->GetCameraID(), &at.x, screen, 2, 0);
    g_pGuiMouse->SetCursorPos(static_cast<int>(screen[0]), static_cast<int>(screen[1]));
    for (int i = 0; i < 6; ++i) Frame();
  }
  static int MenuPage() { return g_pCombat->GetCombatInfo()->nMenuStep; }
  static CombatCharacter* EnemyOn(int nSlot) { return g_pCombat->GetCharacterControl()->FindCharacter(nSlot, 1); }
  // A few frames for the glow to show, then the stage part of the frame against its reference.
  void ExpectStage(const char* pszName) {
    for (int i = 0; i < 4; ++i) Frame();
    UINT width = 0;
    const std::vector<DWORD> frame = ReadScreen(pszName, &width);
    ASSERT_FALSE(frame.empty());
    const UINT height = static_cast<UINT>(frame.size() / width);
    // The enemies' row in the upper middle of the picture.
    const UINT cropX = width / 4, cropW = width / 2, cropY = height / 8, cropH = height / 2;
    std::vector<DWORD> crop;
    for (UINT y = cropY; y < cropY + cropH; ++y)
      for (UINT x = cropX; x < cropX + cropW; ++x) crop.push_back(frame[y * width + x] | 0xFF000000u);
    ExpectMatchesReference(KSGetWorldDevice(g_WorldID), crop, (std::string(WQ7_TARGET_REFERENCE_DIR "/") + pszName).c_str(),
                           std::filesystem::current_path(), cropW, cropH);
  }
};

TEST_F(TargetChoiceTestOnStage, ArrowsWalkTheGlowOverTheFrontEnemiesAndEnterQueuesTheAttack) {
  StartBattleWithReadyHero();
  ASSERT_EQ(MenuPage(), kPageCommand);
  PostMessageA(g_hMainWnd, WM_CHAR, 'a', 0);
  Frame();
  Frame();
  ASSERT_EQ(MenuPage(), kPageTarget);
  EXPECT_EQ(g_pCombatMenu->m_TargetPattern, 1);
  EXPECT_EQ(g_pCombatMenu->m_EnemyChoiceCount, 3);
  EXPECT_EQ(g_pCombatMenu->m_TargetSlot, 6);
  PostMessageA(g_hMainWnd, WM_KEYDOWN, VK_RIGHT, 0);
  Frame();
  EXPECT_EQ(g_pCombatMenu->m_TargetSlot, 8);
  ASSERT_NE(EnemyOn(8), nullptr);
  EXPECT_EQ(EnemyOn(8)->IsGlowing(), 1);
  ExpectStage("target_glow_slot8.png");
  PostMessageA(g_hMainWnd, WM_KEYDOWN, VK_RIGHT, 0);
  Frame();
  EXPECT_EQ(g_pCombatMenu->m_TargetSlot, 7);
  EXPECT_EQ(EnemyOn(8)->IsGlowing(), 0);
  EXPECT_EQ(EnemyOn(7)->IsGlowing(), 1);
  ExpectStage("target_glow_slot7.png");
  const int nBusy = g_pCombat->GetMartialArtControl()->GetBusyCount();
  PostMessageA(g_hMainWnd, WM_KEYDOWN, VK_RETURN, 0);
  Frame();
  EXPECT_EQ(g_pCombat->GetMartialArtControl()->GetBusyCount(), nBusy + 1) << "the attack is queued";
  EXPECT_EQ(EnemyOn(7)->IsGlowing(), 0);
  EXPECT_EQ(MenuPage(), kPageCommandBegin);
  EXPECT_EQ(g_pCombat->GetPlayerTeam()->Man[0].nState, 0);
}

TEST_F(TargetChoiceTestOnStage, TheMouseOverAnEnemysModelMovesTheCursorAndAPressConfirms) {
  StartBattleWithReadyHero();
  ASSERT_NE(g_pGuiMouse, nullptr);
  g_GameState.BattleCameraSwitch = 1;  // picking by the models' skins
  PostMessageA(g_hMainWnd, WM_CHAR, 'a', 0);
  Frame();
  Frame();
  ASSERT_EQ(MenuPage(), kPageTarget);
  ASSERT_EQ(g_pCombatMenu->m_TargetSlot, 6);
  HoverOver(8);
  EXPECT_EQ(g_pCombatMenu->m_TargetSlot, 8);
  EXPECT_EQ(g_pCombatMenu->m_bMouseSelect, 1) << "no key touched the choice";
  EXPECT_EQ(EnemyOn(8)->IsGlowing(), 1);
  EXPECT_EQ(EnemyOn(6)->IsGlowing(), 0);
  ExpectStage("target_mouse_slot8.png");
  // An enemy out of the battle stands on a slot that cannot be chosen: the cursor stays.
  FightManStruct* pOut = nullptr;
  for (int i = 0; i < g_pCombat->GetFightManData()->GetEnemyTeam()->nCount; ++i)
    if (g_pCombat->GetFightManData()->GetEnemyTeam()->nPosition[i] == 7) pOut = &g_pCombat->GetFightManData()->GetEnemyTeam()->Man[i];
  ASSERT_NE(pOut, nullptr);
  pOut->nState = 2;
  HoverOver(7);
  EXPECT_EQ(g_pCombatMenu->m_TargetSlot, 8);
  EXPECT_EQ(EnemyOn(7)->IsGlowing(), 0);
  EXPECT_EQ(MenuPage(), kPageTarget);
  pOut->nState = 0;
  HoverOver(6);
  ASSERT_EQ(g_pCombatMenu->m_TargetSlot, 6);
  const int nBusy = g_pCombat->GetMartialArtControl()->GetBusyCount();
  PostMessageA(g_hMainWnd, WM_LBUTTONDOWN, 0, 0);
  Frame();
  EXPECT_EQ(g_pCombat->GetMartialArtControl()->GetBusyCount(), nBusy + 1) << "the press confirmed";
  EXPECT_EQ(MenuPage(), kPageCommandBegin);
  EXPECT_EQ(EnemyOn(6)->IsGlowing(), 0);
}

}  // namespace
}  // namespace wq7::test
#endif
