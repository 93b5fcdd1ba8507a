// The level-up window on party roles of a started battle: several levels in one page with HP
// and MP refilled, open item slots by level, attribute points and their cap, the level digits,
// the buttons by keys and mouse, and a whole run over the list to the level triggers.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "game/data/event_class.h"
#include "game/data/role_data.h"
#include "tests/game/battle/menu/combat_victory_fixture.h"

namespace wq7::test {
namespace {

// Drives the level-up window directly on party roles: a test sets a role's data, OpenFor hands the
// window a list of role ids, and Process or RunWhile moves it along under the test clock. The
// outcome is read from the same RoleDataStruct the window writes to and from the dialog's texts
// and frames.
class CombatUpLvTest : public VictoryFixture {
 protected:
  CombatUpLvTest() {
    // Maximum HP 300, 340, 390 at levels 5, 6, 7 (then 400 + level); 100 experience a level,
    // two attribute points and one more master per level.
    m_Tables.row = [](int, int l) {
      const int hp = l == 5 ? 300 : l == 6 ? 340 : l == 7 ? 390 : 400 + l;
      // The last field is a whole-number division, so levels 5, 6 and 7 give 1, 2 and 2.
      return UpLevelDataStruct{100, hp, 10 * l, {l, l, l, l, l}, 2, l / 3};
    };
  }
  // Opens the window on the group's roles of the ids.
  void OpenFor(std::initializer_list<int> ids) {
    // Ids fill the list from word 0 and word 100 holds their count, so at most 100 ids fit before
    // it.
    std::int32_t list[kUpLvListWords] = {};
    int n = 0;
    for (int id : ids) list[n++] = id;
    list[100] = n;
    UpLv().Open(Group().GetRoleManArray(), list);
  }
  // The id must already be in the party group, since the pointer is used without a check.
  RoleDataStruct& Data(int id) { return *Group().GetRoleManPtr(id)->GetRoleData(); }
  MenuGUI* Gui() { return UpLv().GetDialog(); }
  // Calls the handler directly with lParam 0, so a mouse message sent this way carries the
  // position (0, 0).
  void Button(UINT message, WPARAM wParam = 0) { CCombatUpLv::OnAttributeButton(message, wParam, 0, &UpLv()); }
  // Runs frames (20 ms each) until the state leaves the given one; the state then.
  int RunWhile(int nState, int n = 300) {
    // Also stops when the window goes inactive, Process returns non-zero or n frames have passed.
    // The returned state can then still be nState, so callers check it where it matters.
    for (int i = 0; i < n && UpLv().GetState() == nState && UpLv().IsActive(); ++i) {
      AdvanceTestClock(20);
      if (UpLv().Process()) break;
    }
    return UpLv().GetState();
  }
};

TEST_F(CombatUpLvTest, TwoLevelsInOnePageRefillHpAndShowTheLevelBeforeTheFirstAndAfterTheLast) {
  Begin({5});
  RoleDataStruct& d = Data(1);
  // HP and MP start below their maximum so that the refill can be seen.
  d.nMaxHP = 300, d.nHP = 120;
  d.nMaxMP = 50, d.nMP = 3;
  d.nBaseAttr[0] = 5, d.nAttr[0] = 9;
  // Two levels at 100 each: 250 - 100 - 100 leaves 50, which is too little for a third.
  d.nExperience = 250;
  OpenFor({1});
  UpLv().Process();
  EXPECT_EQ(d.nLevel, 7);
  EXPECT_EQ(d.nMaxHP, 390);
  EXPECT_EQ(d.nHP, 390);
  EXPECT_EQ(d.nMaxMP, 70);
  EXPECT_EQ(d.nMP, 70);
  EXPECT_EQ(d.nBaseAttr[0], 7);
  EXPECT_EQ(d.nAttr[0], 7) << "the current attribute is reset to the base";
  EXPECT_EQ(d.nExperience, 50);
  EXPECT_EQ(d.nNextLevelExp, 100);
  // Points add up over the levels, 2 + 2, while the master slots below end at the last row's
  // value, 7 / 3 = 2.
  EXPECT_EQ(d.nGrowthPoints, 4);
  EXPECT_EQ(d.nMasterSlotCount, 2);
  EXPECT_EQ(Text(Gui(), "UpLevelPannel", "LV_NOW"), "5");
  EXPECT_EQ(Text(Gui(), "UpLevelPannel", "LV_UP"), "7");
  EXPECT_EQ(Text(Gui(), "UpLevelPannel", "HP_NOW"), "300");
  EXPECT_EQ(Text(Gui(), "UpLevelPannel", "HP_UP"), "390");
  EXPECT_EQ(Text(Gui(), "UpLevelPannel", "Add_Point"), "4");
  EXPECT_TRUE(Gui()->FindControl("Power_Add", MENU_CONTROL_ANY)->GetVisible()) << "points: the buttons show";
}

TEST_F(CombatUpLvTest, AMissingRowEndsTheLevelUpsWithTheExperienceAtTheNextLevel) {
  Begin({19});  // the fixture's table ends at level 20
  RoleDataStruct& d = Data(1);
  d.nExperience = 1000;
  OpenFor({1});
  UpLv().Process();
  EXPECT_EQ(d.nLevel, 20);
  // One level leaves 1000 - 100 = 900; with no row for level 21 this is cut to the 100 the next
  // level needs.
  EXPECT_EQ(d.nExperience, 100);
}

TEST_F(CombatUpLvTest, OpenItemSlotsFollowTheLevelUpToFive) {
  Begin({1});
  // The pairs sit on both sides of the steps at 15 and 45 and fit 2 + level / 15, held at 5: 44
  // gives 4, 45 gives 5, 90 still 5.
  for (auto [level, slots] : {std::pair{7, 2}, {14, 2}, {15, 3}, {44, 4}, {45, 5}, {90, 5}}) {
    Data(1).nLevel = level;
    // No experience, so the role keeps the level just set while the slots are worked out.
    Data(1).nExperience = 0;
    OpenFor({1});
    UpLv().Process();
    EXPECT_EQ(Data(1).nDrugSlotCount, slots) << level;
  }
}

TEST_F(CombatUpLvTest, APointOnAnAttributeAt999StaysAndThePageStaysOpen) {
  Begin({5});
  RoleDataStruct& d = Data(1);
  d.nGrowthPoints = 2;
  d.nBaseAttr[0] = 999;
  OpenFor({1});
  UpLv().Process();
  // The result tells whether points are left, not whether one was spent: here it is 1 although
  // nothing changed.
  EXPECT_EQ(UpLv().AddAttributePoint(0), 1);
  EXPECT_EQ(d.nGrowthPoints, 2);
  EXPECT_EQ(d.nBaseAttr[0], 999);
  for (int k : {-1, 5}) EXPECT_EQ(UpLv().AddAttributePoint(k), 0) << k;
  EXPECT_EQ(d.nGrowthPoints, 2);
  ASSERT_EQ(RunWhile(kUpLvWaitShow), kUpLvWaitClose);
  UpLv().MsgProc(WM_KEYDOWN, VK_RETURN, 0);
  UpLv().Process();
  EXPECT_EQ(UpLv().GetState(), kUpLvWaitClose) << "points left: a confirm does not close";
  EXPECT_EQ(UpLv().AddAttributePoint(1), 1);
  EXPECT_EQ(d.nBaseAttr[1], 1);
  EXPECT_EQ(d.nAttr[1], 1);
  // This point is spent too; 0 means none remain, the same value a bad index gives.
  EXPECT_EQ(UpLv().AddAttributePoint(2), 0) << "the last point";
  EXPECT_EQ(d.nGrowthPoints, 0);
}

TEST_F(CombatUpLvTest, LevelDigitsShowOnesAndTensWithTheTensHiddenBelowTen) {
  Begin({23});
  OpenFor({1});
  UpLv().Process();
  // Frames are the digit plus one: level 23 shows frame 4 for the 3 and frame 3 for the 2.
  EXPECT_EQ(Frame(Gui(), "RolePannel", "Lv1"), 4);
  EXPECT_EQ(Frame(Gui(), "RolePannel", "Lv10"), 3);
  EXPECT_EQ(Element(Gui(), "RolePannel", "Lv10")->GetVisible(), 1);
  EXPECT_EQ(Frame(Gui(), "RolePannel", "Name"), 1);
  EXPECT_EQ(Element(Gui(), "RolePannel", "PetName")->GetVisible(), 0);
  Data(1).nLevel = 9;
  OpenFor({1});
  UpLv().Process();
  EXPECT_EQ(Frame(Gui(), "RolePannel", "Lv1"), 10);
  EXPECT_EQ(Element(Gui(), "RolePannel", "Lv10")->GetVisible(), 0);
}

TEST_F(CombatUpLvTest, UpAndDownWrapTheHighlightAndEnterSpendsOnIt) {
  Begin({5});
  RoleDataStruct& d = Data(1);
  d.nGrowthPoints = 2;
  OpenFor({1});
  UpLv().Process();
  ASSERT_EQ(UpLv().GetHighlight(), -1);
  Button(WM_KEYUP, VK_UP);
  EXPECT_EQ(UpLv().GetHighlight(), 4) << "up from none is the fifth";
  Button(WM_KEYUP, VK_DOWN);
  EXPECT_EQ(UpLv().GetHighlight(), 0) << "down from the fifth is the first";
  // Moves from index 0 to 1, so both confirms below raise nBaseAttr[1].
  Button(WM_KEYUP, VK_DOWN);
  Button(WM_KEYUP, VK_RETURN);
  EXPECT_EQ(d.nBaseAttr[1], 1);
  EXPECT_EQ(d.nGrowthPoints, 1);
  // The keys already work while the page is still being shown.
  EXPECT_EQ(UpLv().GetState(), kUpLvWaitShow);
  Button(WM_KEYUP, VK_SPACE);
  EXPECT_EQ(d.nBaseAttr[1], 2);
  EXPECT_EQ(UpLv().GetState(), kUpLvWaitHide) << "the last point closes the page";
  EXPECT_EQ(UpLv().GetMouseUsed(), 0) << "closed by a key";
}

TEST_F(CombatUpLvTest, TheMouseSpendsOnTheButtonUnderItAndTheRightButtonCloses) {
  Begin({5});
  RoleDataStruct& d = Data(1);
  d.nGrowthPoints = 3;
  OpenFor({1});
  UpLv().Process();
  MenuGUIControl* speed = Gui()->FindControl("Speed_Add", MENU_CONTROL_ANY);
  ASSERT_NE(speed, nullptr);
  POINT at;
  Gui()->GetLocation(at);
  // Four pixels inside the button, with the dialog's own location added to the control's.
  const int x = at.x + speed->m_x + 4, y = at.y + speed->m_y + 4;
  Button(WM_MOUSEMOVE);  // over nothing at (0, 0)
  EXPECT_EQ(UpLv().GetHighlight(), -1);
  CCombatUpLv::OnAttributeButton(WM_MOUSEMOVE, 0, MAKELPARAM(x, y), &UpLv());
  EXPECT_EQ(UpLv().GetHighlight(), 4);
  // The release carries (0, 0), yet the point goes to index 4, the button the last move
  // highlighted.
  Button(WM_LBUTTONUP);
  EXPECT_EQ(d.nBaseAttr[4], 1);
  Button(WM_RBUTTONUP);
  EXPECT_EQ(UpLv().GetState(), kUpLvWaitHide);
  EXPECT_EQ(UpLv().GetMouseUsed(), 1);
  EXPECT_EQ(d.nGrowthPoints, 2) << "closing keeps the points";
}

TEST_F(CombatUpLvTest, APetRisesWithoutTheEquipmentPointsAndShowsItsPetName) {
  ItemDataStruct ring{};
  ring.nType = 7;
  ring.nUsableMask = -1;
  ring.nEffectKind = 12;
  ring.nEffectValue = 5;
  const int nRing = AddItem(ring);
  Begin({5});
  // The pet joins the party group only; it is not one of the battle's players.
  RoleManClass& pet = AddGroupRole(25, 5, true);
  RoleManClass& role = *Group().GetRoleManPtr(1);
  for (RoleManClass* r : {&pet, &role}) {
    // Exactly the amount needed, which is enough for one level.
    r->GetRoleData()->nExperience = 100;
    r->GetRoleData()->Equipment[0].nItemId = nRing;
  }
  OpenFor({1, 25});
  UpLv().Process();
  EXPECT_EQ(role.GetRoleData()->nGrowthPoints, 7) << "two from the row and five from the ring";
  // A page with points left ignores a confirm, so they are cleared to let Escape close it.
  role.GetRoleData()->nGrowthPoints = 0;
  ASSERT_EQ(RunWhile(kUpLvWaitShow), kUpLvWaitClose);
  UpLv().MsgProc(WM_KEYDOWN, VK_ESCAPE, 0);
  // Closing passes through these states in turn; the window must leave kUpLvNextRole before the
  // pet is its current role.
  RunWhile(kUpLvWaitClose);
  RunWhile(kUpLvWaitHide);
  RunWhile(kUpLvNextRole);
  ASSERT_EQ(UpLv().GetRoleID(), 25);
  // The pet's level-up is applied by this frame, so its data is checked only afterwards.
  UpLv().Process();
  EXPECT_EQ(pet.GetRoleData()->nLevel, 6);
  EXPECT_EQ(pet.GetRoleData()->nGrowthPoints, 2) << "no ring points for a pet";
  EXPECT_EQ(Element(Gui(), "RolePannel", "Name")->GetVisible(), 0);
  EXPECT_EQ(Frame(Gui(), "RolePannel", "PetName"), 3);
  EXPECT_EQ(Frame(Gui(), "RolePannel", "Head"), 11);
}

TEST_F(CombatUpLvTest, AWholeRunVisitsEveryListedRoleAndAsksForTheLevelTriggers) {
  Begin({5, 6});
  // Neither role has experience to rise, but both are listed and each still gets a page.
  OpenFor({1, 2});
  int nPages = 0;
  int nLastRole = 0;
  for (int i = 0; i < 400; ++i) {
    AdvanceTestClock(20);
    if (UpLv().GetState() == kUpLvWaitClose) {
      // The page can wait for several frames, so it is counted only when the role id changes.
      if (UpLv().GetRoleID() != nLastRole) ++nPages, nLastRole = UpLv().GetRoleID();
      // Press and release together confirm the page; it closes because these roles have no points
      // to spend.
      UpLv().MsgProc(WM_LBUTTONDOWN, 0, 0);
      UpLv().MsgProc(WM_LBUTTONUP, 0, 0);
    }
    if (UpLv().Process()) break;
  }
  EXPECT_EQ(UpLv().GetState(), kUpLvDone);
  EXPECT_EQ(nPages, 2);
  EXPECT_EQ(nLastRole, 2);
  EXPECT_EQ(g_pGameEvent->GetEventProcessMask() & 64u, 64u);
  EXPECT_EQ(UpLv().Process(), 1) << "done stays done";
}

}  // namespace
}  // namespace wq7::test
