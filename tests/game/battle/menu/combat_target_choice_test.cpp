// The battle menu's target choice: the area around the cursor, the anchors offered (front rule,
// any enemy, reviving actions), the keys' walk, the automatic rules, cancels by key and mouse,
// and picking a combatant on the stage with the mouse.
#include <vector>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "engine/core/ks_object_handle.h"
#include "engine/core/ks_viewport_handle.h"
#include "game/battle/stage/combat_kestrel3d.h"
#include "tests/game/battle/menu/combat_target_fixture.h"

namespace wq7::test {
namespace {

// The tests drive the target choice either frame by frame or by calling one step of it directly.
// In the frame-driven path Compose sets the start page, the first Update prepares anchors and
// cursor, and later Updates read a key or click that moves the cursor, queues the action or
// cancels to the remembered page. Slots count from 1, row by row: five columns for the enemies,
// three for the players. The cursor is m_TargetSlot, and 0 means no slot.
class TargetChoiceTest : public TargetMenuTest {};

// ---- Areas ----

TEST_F(TargetChoiceTest, TheAreaReachesTowardsHigherSlotsAndIsClippedNeverWrapping) {
  // All the slots the cases reach for are occupied, since an area lists only slots with a
  // combatant; what is missing from a result was therefore cut by the grid's edge.
  StartOn({1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
  struct Case {
    int nPattern, nAnchor;
    std::vector<int> area;
  } cases[] = {
      {8, 9, {9, 10, 14, 15}},         // 3 x 2 from the fourth column: two columns left
      {8, 14, {14, 15}},               // the last row: no row follows
      {13, 1, {1, 2, 3, 6, 7, 8, 11, 12, 13}},
      {5, 3, {3, 4, 5}},               // 5 x 1 from the middle stops at the row's end
      {36, 2, {2, 3}},                 // players: 3 x 1 from the middle column
      {36, 3, {3}},
      {41, 5, {5, 6}},                 // 2 x 3 from row 2: one row below is missing
      {1, 0, {}},                      // no anchor, no area
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nPattern * 100 + c.nAnchor);
    // Pattern and anchor are set by hand, so BuildTargetArea is tested without the anchor search
    // choosing the slot.
    Menu().m_TargetPattern = c.nPattern;
    Menu().m_TargetSlot = c.nAnchor;
    Menu().BuildTargetArea();
    EXPECT_EQ(Area(), c.area);
  }
}

TEST_F(TargetChoiceTest, TheAreaListsTheCombatantsInsideItInTeamOrder) {
  StartOn({1}, {15, 9, 3, 10});
  Menu().m_TargetPattern = 8;
  Menu().m_TargetSlot = 9;
  Menu().BuildTargetArea();
  EXPECT_EQ(Area(), (std::vector<int>{15, 9, 10})) << "team order; the empty slot 14 is not listed";
  // State 2 takes the enemy on slot 15 out of the battle.
  Enemy(1).nState = 2;
  Menu().m_TargetPattern = 33;
  Menu().BuildTargetArea();
  EXPECT_EQ(Area(), (std::vector<int>{9, 3, 10})) << "every enemy still in the battle";
}

// ---- Anchors ----

TEST_F(TargetChoiceTest, AFrontPatternHidesAnEnemyBehindACountedOne) {
  // Slot 8 is slot 3 plus one row of five, the same column. Slot 12 is in column 2, where slots 2
  // and 7 are empty, so nothing hides it.
  StartOn({1}, {3, 8, 12});
  Compose(1);
  Menu().InitTargetChoice();
  EXPECT_EQ(Anchors(), (std::vector<int>{3, 12})) << "slot 8 stands behind slot 3";
  EXPECT_EQ(Menu().m_TargetSlot, 3);
  EXPECT_EQ(Area(), std::vector<int>{3});
  // With its front enemy out of the battle, slot 8 moves up and is offered.
  Enemy(1).nState = 2;
  Menu().InitTargetChoice();
  EXPECT_EQ(Anchors(), (std::vector<int>{8, 12}));
  // A fallen enemy that vanished does not count either, even for an action on the fallen.
  Enemy(1).nState = 1;
  Enemy(1).pRoleData->nHP = 0;
  Enemy(1).bStatusFree = 1;
  Menu().InitTargetChoice();
  EXPECT_EQ(Anchors(), (std::vector<int>{8, 12}));
}

TEST_F(TargetChoiceTest, AnyEnemyIsOfferedSortedWithoutAFirstArea) {
  // The entries are placed in falling slot order, so a list in team order would fail the check.
  StartOn({1}, {12, 8, 3});
  Compose(17);
  Menu().InitTargetChoice();
  EXPECT_EQ(Anchors(), (std::vector<int>{3, 8, 12}));
  EXPECT_EQ(Menu().m_TargetSlot, 3);
  // Pattern 17 starts with no area, unlike pattern 1, whose area already covers the first anchor.
  EXPECT_EQ(Menu().m_AreaCount, 0);
  Compose(1);
  Menu().InitTargetChoice();
  EXPECT_EQ(Anchors(), (std::vector<int>{3, 12}));
}

TEST_F(TargetChoiceTest, AReviveOffersOnlyFallenPlayersAndOtherActionsOnlyStandingOnes) {
  StartOn({1, 2, 3}, {6});
  SetStatus(Player(2), 1, 0);
  Compose(50);
  // Set after Compose, which clears the action. The second Compose below leaves the flag unset,
  // and the list turns to the standing players.
  Menu().m_bActionSpecial = 1;
  Menu().InitTargetChoice();
  // The menu counts sides the other way round from a queued record: here 0 is the enemies and 1
  // the players.
  EXPECT_EQ(Menu().m_TargetSide, 1);
  EXPECT_EQ(Anchors(), std::vector<int>{2});
  Compose(50);
  Menu().InitTargetChoice();
  EXPECT_EQ(Anchors(), (std::vector<int>{1, 3}));
}

TEST_F(TargetChoiceTest, AnEmptyAnchorListLeavesTheCursorOnNoSlot) {
  StartOn({1}, {6});
  Enemy(1).nState = 2;
  Compose(1);
  Menu().InitTargetChoice();
  EXPECT_TRUE(Anchors().empty());
  EXPECT_EQ(Menu().m_TargetSlot, 0);
  EXPECT_EQ(Menu().m_AreaCount, 0);
}

// ---- Keys ----

TEST_F(TargetChoiceTest, UpAndDownWalkTheChoosableSlotsAndWrapAroundTheGrid) {
  // Slots 2 and 12 share column 2 and slot 7 between them is empty, so Up from the top row wraps
  // to 12 and Down from 12 wraps back to 2.
  StartOn({1}, {2, 6, 12});
  Compose(17);
  Menu().Update();
  ASSERT_EQ(Page(), kPageTarget);
  ASSERT_EQ(Menu().m_TargetSlot, 2);
  KeyFrame(200);  // Up
  EXPECT_EQ(Menu().m_TargetSlot, 12);
  EXPECT_EQ(Area(), std::vector<int>{12}) << "after the first move the cursor's slot is covered";
  KeyFrame(208);  // Down
  EXPECT_EQ(Menu().m_TargetSlot, 2);
  // Left and Right walk by slot number and skip empty slots: from 2 over 3, 4 and 5 to 6, then
  // back the same way.
  KeyFrame(203);  // Left: the next slot up
  EXPECT_EQ(Menu().m_TargetSlot, 6);
  KeyFrame(205);  // Right: the previous one
  EXPECT_EQ(Menu().m_TargetSlot, 2);
  EXPECT_EQ(Page(), kPageTarget);
  EXPECT_EQ(Arts().GetBusyCount(), 0);
}

TEST_F(TargetChoiceTest, APatternOutsideTheTableNeverMovesTheCursor) {
  StartOn({1}, {2, 6});
  Compose(1);
  Menu().Update();
  // Changed only after the choice was prepared with pattern 1, so a valid cursor exists that the
  // key could have moved.
  Menu().m_TargetPattern = 15;
  KeyFrame(200);
  EXPECT_EQ(Menu().m_TargetSlot, 2);
  EXPECT_EQ(Page(), kPageTarget);
}

TEST_F(TargetChoiceTest, EnterQueuesTheAttackOnTheCursorAndTurnsToPageOne) {
  StartOn({1}, {2, 6, 12});
  Compose(17);
  Menu().Update();
  // Up moves the cursor from slot 2 to slot 12, where entry 3 stands; the record must name that
  // entry and not the first anchor.
  KeyFrame(200);
  KeyFrame(28);
  EXPECT_EQ(Page(), kPageCommandBegin);
  EXPECT_EQ(Menu().m_ReturnPage, 15);
  const std::vector<const CombatProgressData*> queued = QueuedRecords(Arts());
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0]->TargetSide, 1);
  EXPECT_EQ(QueuedTargetEntries(queued[0]), std::vector<int>{3});
  EXPECT_EQ(queued[0]->TargetSlot[0], 12);
  EXPECT_EQ(Player(1).nState, 0);
}

TEST_F(TargetChoiceTest, EscReturnsToThePageTheActionCameFrom) {
  StartOn({1}, {2, 6});
  for (int nBack : {kPageItemOpen, kPageMartialOpen}) {
    Compose(17, 4, nBack);
    Menu().Update();
    ASSERT_EQ(Page(), kPageTarget);
    KeyFrame(1);
    EXPECT_EQ(Page(), nBack);
    // The cancel uses up the remembered page, so it cannot send a later action back there.
    EXPECT_EQ(Menu().m_bReturnPage, 0);
  }
  EXPECT_EQ(Arts().GetBusyCount(), 0);
  // Without a remembered page the cancel still ends the frame's choice; the page stays.
  Compose(17);
  Menu().Update();
  Menu().m_bReturnPage = 0;
  KeyFrame(1);
  EXPECT_EQ(Page(), kPageTarget);
}

TEST_F(TargetChoiceTest, ConfirmingWithAWrongSelectModeIsFatal) {
  StartOn({1}, {2, 6});
  Compose(17);
  Menu().Update();
  // Compose had set mode 15. The key goes in directly because RunTargetChoice is called here
  // without Update.
  Menu().SelectMenuMode = 3;
  Menu().m_KeyCode = 28;
  // Turns the fatal exit into an exception that the test can catch.
  SetExitGameThrows(true);
  EXPECT_THROW(Menu().RunTargetChoice(0, 0), ExitGameException);
}

// ---- Automatic rules ----

TEST_F(TargetChoiceTest, ALoneLivingTargetIsTakenInTheFirstFrameWithoutInput) {
  StartOn({1}, {2, 6, 12});
  // Entry 1 has no HP and entry 3 has left the battle, which leaves entry 2 as the only living
  // target.
  Enemy(1).pRoleData->nHP = 0;
  Enemy(3).nState = 2;
  Compose(17);
  Menu().Update();  // page 13 prepares the choice
  ASSERT_EQ(Page(), kPageTarget);
  Menu().Update();
  EXPECT_EQ(Page(), kPageCommandBegin);
  ASSERT_EQ(Arts().GetBusyCount(), 1);
  EXPECT_EQ(QueuedTargetEntries(QueuedRecords(Arts())[0]), std::vector<int>{2});
}

TEST_F(TargetChoiceTest, OnTheFallenEveryEntryCountsForTheLoneTargetRule) {
  StartOn({1, 2}, {6});
  Compose(50);
  Menu().m_bActionSpecial = 1;
  Player(2).nState = 2;
  Menu().Update();
  Menu().Update();
  EXPECT_EQ(Page(), kPageTarget) << "two player entries count, also the one out of the battle";
  // The flag changes on the open page without a new preparation, so the lone-target count is made
  // again in the next frame.
  Menu().m_bActionSpecial = 0;
  Menu().Update();
  EXPECT_EQ(Page(), kPageCommandBegin) << "without it the one standing player is taken";
}

TEST_F(TargetChoiceTest, TheAutomaticChoiceTakesTheFirstAnchor) {
  // Slot 3 belongs to entry 2, so taking the first entry instead of the first anchor would give 7.
  StartOn({1}, {7, 3, 12});
  Compose(1);
  Menu().StartTargetChoice(0);
  int nChosen = 0;
  Menu().AutoChooseTarget(&nChosen, 1, 0);
  EXPECT_EQ(nChosen, 1);
  EXPECT_EQ(Menu().m_TargetSlot, 3);
}

TEST_F(TargetChoiceTest, AConfusedRoleTurnsOnItsOwnSideOnADrawAboveFifty) {
  StartOn({1, 2}, {6, 7});
  // The two draws sit on either side of the limit: 50 keeps pattern 1, 51 changes it to 34, one
  // target on the party's side.
  for (int nDraw : {50, 51}) {
    Compose(1);
    Menu().m_TargetSlot = 7;
    NextRandomModIs(100, nDraw);
    int nChosen = 0;
    Menu().AutoChooseTarget(&nChosen, 0, 1);
    EXPECT_EQ(Menu().m_TargetPattern, nDraw == 51 ? 34 : 1) << nDraw;
    EXPECT_EQ(Menu().m_TargetSlot, 7) << "the slot is kept";
  }
  // An action already aimed at its own side keeps its pattern even on the highest draw, 99.
  Compose(34);
  NextRandomModIs(100, 99);
  int nChosen = 0;
  Menu().AutoChooseTarget(&nChosen, 0, 1);
  EXPECT_EQ(Menu().m_TargetPattern, 34);
}

// ---- Mouse ----

TEST_F(TargetChoiceTest, ARightClickCancelsOnlyOnAPickingFrame) {
  StartOn({1}, {2, 6});
  UseMouse();
  Compose(17);
  Menu().Update();  // the start: the pick counter does not move
  int nFrames = 0;
  // The limit of ten frames ends the loop if no frame ever takes the click.
  for (; nFrames < 10 && Page() == kPageTarget; ++nFrames) {
    // Set anew before each Update, so whichever frame picks finds a click waiting.
    Menu().m_Clicks.bRButtonClick = 1;
    Menu().Update();
  }
  EXPECT_EQ(Page(), kPageCommand);
  EXPECT_EQ(nFrames, 6) << "the click of the five frames before was not seen";
  EXPECT_EQ(Menu().m_bMouseSelect, 1);
}

TEST_F(TargetChoiceTest, WithoutAMouseObjectOnlyTheKeysWork) {
  StartOn({1}, {2, 6});
  Compose(17);
  Menu().Update();
  // Seven frames are one more than the six that bring the cancel when there is a mouse, so a
  // picking frame would have been among them.
  for (int i = 0; i < 7; ++i) {
    Menu().m_Clicks.bRButtonClick = 1;
    Menu().Update();
  }
  EXPECT_EQ(Page(), kPageTarget);
}

}  // namespace
}  // namespace wq7::test
