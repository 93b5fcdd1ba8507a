// The battle menu's end pages after a victory, page by page through CCombatMenu::Update: the
// pose wait and what ends it, the victory window with and without a level-up page (and its
// dimming), and the spoils' confirms up to the exit word.
#include <string>

#include "base/core/clock.h"
#include "game/core/gui_mouse.h"
#include "game/data/role_data.h"
#include "tests/game/battle/menu/combat_victory_fixture.h"

namespace wq7::test {
namespace {

class CombatVictoryTestPages : public VictoryFixture {
 protected:
  ~CombatVictoryTestPages() override { g_pGuiMouse = nullptr; }
  // The battle is decided and the menu stands at the page.
  void AtPage(int nPage) {
    m_Combat->GetCombatInfo()->bDecided = 1;
    m_Combat->GetCombatInfo()->nMenuStep = nPage;
  }
  void Update(DWORD dwStep = 20) {
    AdvanceTestClock(dwStep);
    Menu().Update();
  }
  // Updates until the page leaves the given one, confirming the victory window and closing
  // the level-up pages whenever they wait; the page then.
  int RunPage(int nPage, int n = 600) {
    for (int i = 0; i < n && Page() == nPage; ++i) {
      if (Victory().GetState() == 3) Victory().MsgProc(WM_KEYDOWN, VK_RETURN, 0);
      // Esc on the attribute buttons closes a page that still has points.
      if (UpLv().IsActive() && UpLv().GetState() == kUpLvWaitClose)
        CCombatUpLv::OnAttributeButton(WM_KEYUP, VK_ESCAPE, 0, &UpLv());
      Update();
    }
    return Page();
  }
  bool FilterShown() {
    MenuGUIControl* p = Victory().GetDialog()->FindControl("Filter", MENU_CONTROL_ANY);
    return p && p->GetVisible();
  }
};

TEST_F(CombatVictoryTestPages, WithoutALevelUpTheVictoryWindowGoesToTheSpoilsUndimmed) {
  Begin({10});
  Spoils(1).nExperience = 20;  // not enough for a level
  AtPage(7);
  Update();
  EXPECT_EQ(Page(), 8);
  EXPECT_EQ(Victory().GetState(), 1);
  EXPECT_EQ(RunPage(8), 11);
  EXPECT_FALSE(FilterShown());
  EXPECT_EQ(Group().GetRoleManPtr(1)->GetRoleData()->nExperience, 20) << "paid at the confirm";
  EXPECT_FALSE(UpLv().IsActive());
}

TEST_F(CombatVictoryTestPages, ALevelUpDimsTheVictoryWindowAndRunsTheLevelUpPages) {
  Begin({10, 10});
  Spoils(1).nExperience = 150;  // a level for both
  Group().GetRoleManPtr(2)->GetRoleData()->nExperience = 80;
  AtPage(7);
  EXPECT_EQ(RunPage(7), 8);
  EXPECT_EQ(RunPage(8), 9);
  EXPECT_TRUE(FilterShown());
  EXPECT_EQ(RunPage(9), 10);
  EXPECT_TRUE(UpLv().IsActive());
  EXPECT_EQ(RunPage(10), 11);
  EXPECT_EQ(Group().GetRoleManPtr(1)->GetRoleData()->nLevel, 11);
  EXPECT_EQ(Group().GetRoleManPtr(2)->GetRoleData()->nLevel, 11);
  EXPECT_EQ(Group().GetRoleManPtr(2)->GetRoleData()->nExperience, 130);
  EXPECT_EQ(g_pGameEvent->GetEventProcessMask() & 64u, 64u);
}

TEST_F(CombatVictoryTestPages, NothingSpoiledEndsAtOnceWithTheExitWordSet) {
  Begin({10});
  AtPage(11);
  Update();
  EXPECT_EQ(Page(), 12);
  EXPECT_EQ(m_Combat->GetCombatInfo()->bExit, 0);
  Update();
  EXPECT_EQ(Page(), 16);
  EXPECT_EQ(m_Combat->GetCombatInfo()->bExit, 1);
  Update();
  EXPECT_EQ(Page(), 16) << "the end page stays";
}

TEST_F(CombatVictoryTestPages, ThreeSpoilsTakeThreeConfirms) {
  Begin({10});
  AtPage(11);
  Update();
  ASSERT_EQ(Page(), 12);
  Menu().m_SpoilCount = 3;  // as the spoils display would roll them
  int nConfirms = 0;
  for (int i = 0; i < 20 && Page() == 12; ++i) {
    Update();  // the armed spoil is shown
    EXPECT_EQ(Menu().m_bSpoilNext, 0);
    ASSERT_EQ(Page(), 12) << "a frame without confirm never ends";
    Menu().m_bConfirmInput = 1;
    ++nConfirms;
    Update();
  }
  EXPECT_EQ(Page(), 16);
  EXPECT_EQ(nConfirms, 3);
  EXPECT_EQ(Menu().m_SpoilShown, 3);
  EXPECT_EQ(m_Combat->GetCombatInfo()->bExit, 1);
}

TEST_F(CombatVictoryTestPages, ThePoseWaitEndsAt6000MsAtAHeldButtonOrAtEscEnterSpace) {
  UseFighterModels();
  GuiMouse mouse(nullptr);
  g_pGuiMouse = &mouse;
  enum Input { kNone, kLeftHeld, kRightHeld, kEsc, kEnter, kSpace };
  struct Case {
    Input input;
    DWORD dwAfter;  // ms after the pose began
    bool bEnds;
  } cases[] = {{kNone, 5999, false}, {kNone, 6000, true},   {kLeftHeld, 100, true}, {kRightHeld, 100, true},
               {kEsc, 100, true},    {kEnter, 100, true},   {kSpace, 100, true}};
  Begin({10, 10});
  for (const Case& c : cases) {
    // The players pose in a long loop: their actions neither hold nor end by themselves.
    for (int n = 1; n <= 2; ++n) {
      CombatCharacter* ch = Chars().GetCharacter(Player(n).nCharacter);
      ASSERT_NE(ch, nullptr);
      ch->PlayIdleAction();
    }
    m_Combat->GetCombatInfo()->nState = kCombatStateVictory;
    AtPage(17);
    Update(0);
    ASSERT_EQ(Page(), 18);
    mouse.ClearButtons();
    if (c.input == kLeftHeld) mouse.OnLButtonDown();
    if (c.input == kRightHeld) mouse.OnRButtonDown();
    if (c.input == kEsc) Menu().m_KeyCode = 1;
    if (c.input == kEnter) Menu().m_KeyCode = 28;
    if (c.input == kSpace) Menu().m_KeyCode = 57;
    AdvanceTestClock(c.dwAfter);
    Menu().Update();
    EXPECT_EQ(Page(), c.bEnds ? 7 : 18) << c.input << " " << c.dwAfter;
    EXPECT_EQ(m_Combat->GetCombatInfo()->nState, c.bEnds ? kCombatStateAfterVictory : kCombatStateVictory);
  }
}

TEST_F(CombatVictoryTestPages, APartyWithoutAnyoneToWaitForEndsThePoseInItsFirstFrame) {
  UseFighterModels();
  Begin({10, 10});
  Player(1).nState = 2;                       // out of the battle
  Player(2).pRoleData->nRoleFlags |= 2;       // flagged: not waited for
  for (int n = 1; n <= 2; ++n) Chars().GetCharacter(Player(n).nCharacter)->PlayIdleAction();
  AtPage(17);
  Update(0);
  Update(0);
  EXPECT_EQ(Page(), 7);
}

}  // namespace
}  // namespace wq7::test
