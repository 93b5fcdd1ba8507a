// The combo counter panels on a started battle with a headless world: the shown count climbs one
// step a period, the last three digits show, panel 1's line takes its default datum, and a panel
// hides 5 seconds after its count fell below 2.
#include <gtest/gtest.h>

#include "engine/core/ks_object_handle.h"
#include "tests/game/battle/menu/combat_hud_fixture.h"

namespace wq7::test {
namespace {

class CombatHudComboTest : public CombatHudFixture {
 protected:
  CombatHudComboTest() { UseFighterModels(); }
  static bool Shown(DWORD id) {
    KsObjectHandle h;
    h.SetID(id);
    return h.IsVisible() != 0;
  }
  // The digits shown on panel k, hundreds first (-1 where none shows).
  std::vector<int> Digits(int k) {
    const CombatComboPanel& p = Menu().m_ComboPanel[k];
    std::vector<int> out;
    for (const DWORD* column : {p.Hundreds, p.Tens, p.Units}) {
      int shown = -1;
      for (int d = 0; d < 10; ++d)
        if (Shown(column[d])) shown = d;
      out.push_back(shown);
    }
    return out;
  }
};

TEST_F(CombatHudComboTest, TheShownCountClimbsOneStepAPeriod) {
  StartParty({1});
  ASSERT_NE(Menu().m_ComboScene, 0u);
  for (const auto& [k, period] : {std::pair{0, 150}, {1, 200}}) {
    SCOPED_TRACE(k);
    std::vector<int> shown;
    Menu().StepComboPanel(k, 4);  // the first step comes at once
    shown.push_back(CCombatMenu::GetComboShown(k));
    for (int i = 0; i < 3; ++i) {
      AdvanceTestClock(static_cast<DWORD>(period));
      Menu().StepComboPanel(k, 4);
      EXPECT_EQ(CCombatMenu::GetComboShown(k), shown.back()) << "not before the period has passed";
      AdvanceTestClock(1);
      Menu().StepComboPanel(k, 4);
      shown.push_back(CCombatMenu::GetComboShown(k));
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(Menu().m_ComboPanel[k].bShown, 1);
    EXPECT_EQ(Digits(k), (std::vector<int>{-1, -1, 4}));
  }
}

TEST_F(CombatHudComboTest, TheLastThreeDigitsShowAndADropKeepsTheShownCount) {
  StartParty({1});
  for (int i = 0; i < 230; ++i) {
    AdvanceTestClock(151);
    Menu().StepComboPanel(0, 230);
  }
  EXPECT_EQ(CCombatMenu::GetComboShown(0), 230);
  EXPECT_EQ(Digits(0), (std::vector<int>{2, 3, 0}));
  AdvanceTestClock(151);
  Menu().StepComboPanel(0, 3);  // a drop to 3 keeps showing 230
  EXPECT_EQ(Digits(0), (std::vector<int>{2, 3, 0}));
}

TEST_F(CombatHudComboTest, PanelOnesLineTakesTheDefaultDatumOfItsCount) {
  StartParty({1});
  for (const auto& [count, datum] : {std::pair{9, 249}, {16, 255}}) {
    for (int i = 0; i < 20; ++i) {
      AdvanceTestClock(201);
      Menu().StepComboPanel(1, count);
    }
    EXPECT_EQ(Menu().m_nComboLineData, datum) << count;
  }
}

TEST_F(CombatHudComboTest, APanelHidesFiveSecondsAfterTheCountFellBelowTwo) {
  StartParty({1});
  for (int i = 0; i < 3; ++i) AdvanceTestClock(151), Menu().StepComboPanel(0, 3);
  const CombatComboPanel& p = Menu().m_ComboPanel[0];
  ASSERT_TRUE(Shown(p.Base));
  Menu().StepComboPanel(0, 1);  // the drop starts the timer
  AdvanceTestClock(2000);
  Menu().StepComboPanel(0, 5);  // a rise does not stop it
  AdvanceTestClock(2999);
  Menu().StepComboPanel(0, 0);
  EXPECT_TRUE(Shown(p.Base));
  AdvanceTestClock(1);
  Menu().StepComboPanel(0, 0);
  EXPECT_FALSE(Shown(p.Base));
  EXPECT_FALSE(Shown(p.DoubleHit));
  EXPECT_EQ(p.bShown, 0);
  EXPECT_EQ(CCombatMenu::GetComboShown(0), 0);
  EXPECT_EQ(Digits(0), (std::vector<int>{-1, -1, -1}));
}

}  // namespace
}  // namespace wq7::test
