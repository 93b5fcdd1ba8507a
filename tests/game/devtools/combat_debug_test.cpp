// The battle's debug object on a started battle (the rules fixture, headless, no engine): the
// story-flag trace and what Draw shows, the console's keys, typing, history and commands, the
// showcase and status commands, the automatic play under the test clock, and dialog 218's
// switches driven by clicks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/core/game_links.h"
#include "game/core/shell_globals.h"
#include "game/data/game_data_hooks.h"
#include "game/data/role_group_control.h"
#include "game/devtools/combat_debug.h"
#include "game/devtools/combat_dialogs.h"
#include "platform/dialog/win_dialog_box.h"
#include "platform/win32/win_dialog.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"
#include "tests/game/battle/combat_rules_fixture.h"

namespace wq7::test {
namespace {

// Counts the message boxes the code under test asked for. The fixture's constructor resets this
// count but not the text below, so the text means something only once the count shows a box came
// up in the same test.
int g_nCombatDebugBoxes = 0;
std::string g_CombatDebugBoxText;
// Takes the place of the real message box and answers IDOK at once, so a command that shows a box
// cannot stall a headless run. A null text is stored as an empty string because assigning a null
// pointer to std::string is undefined.
int CombatDebugBoxPresenter(HWND, const char* text, const char*, UINT) {
  ++g_nCombatDebugBoxes;
  g_CombatDebugBoxText = text ? text : "";
  return IDOK;
}

// Fixture for a started battle with its debug object. The links, hooks, automatic-play table and
// debug flags are globals that outlive a test, so they are reset both on the way in and on the way
// out; a new global touched by these tests needs the same treatment in both places.
class CombatDebugTest : public RulesTest {
 protected:
  CombatDebugTest() {
    // Must be in place before StartBattle, which expects a debug object to exist as soon as Start
    // returns.
    g_GameLinks.pfnCreateCombatDebug = CreateCombatDebug;
    g_GameDataHooks.pfnTraceEventFlag = TraceEventFlag;
    SetMessageBoxPresenter(CombatDebugBoxPresenter);
    g_nCombatDebugBoxes = 0;
    ResetAutoPlayTable();
    g_DebugFlags = 0;
    g_DebugShowFlags = 0;
  }
  ~CombatDebugTest() override {
    SetDialogPassHook(nullptr);
    win32_detail::ApplySyncKey(VK_CONTROL, false);
    // The battle goes here rather than in the base class's destructor, which runs after this body:
    // the debug object disappears with it while the link and the trace hook are still installed.
    // Clearing them first would tear the battle down with its hooks already gone.
    m_Combat.reset();
    g_GameLinks.pfnCreateCombatDebug = nullptr;
    g_GameDataHooks.pfnTraceEventFlag = nullptr;
    SetMessageBoxPresenter(nullptr);
    ResetAutoPlayTable();
    g_DebugFlags = 0;
    g_DebugShowFlags = 0;
  }
  // Two players on positions 1 and 2, two enemies on 1 and 2.
  CombatDebugClass& StartBattle() {
    Start({{}, {}}, {{}, {}});
    CombatDebugClass* p = CombatDebugClass::GetInstance();
    EXPECT_NE(p, nullptr);
    // The global instance and the battle's own pointer must name the same object, since tests
    // drive it through either one.
    EXPECT_EQ(p, m_Combat->GetCombatControl()->GetDebugObj());
    return *p;
  }
  // The line typed as WM_CHAR messages, then Enter.
  static void Type(CombatDebugClass& d, const char* pszLine) {
    // The cast through unsigned char keeps a byte above 127 from being sign-extended into a huge
    // WPARAM. Only WM_CHAR is sent, so the console has to be open before Type is called.
    for (const char* p = pszLine; *p; ++p) d.ProcessMessage(WM_CHAR, static_cast<unsigned char>(*p), 0);
    d.ProcessMessage(WM_CHAR, 13, 0);
  }
  // Number of queued actions. Tests compare it before and after a command, because a refused line
  // leaves it unchanged.
  int BusySlots() { return m_Combat->GetCombatControl()->GetMartialArtControl()->GetBusyCount(); }
  CombatProgressData* Slot(int i) { return m_Combat->GetCombatControl()->GetMartialArtControl()->GetSlot(i); }
};

// ---- Trace ----

TEST_F(CombatDebugTest, EveryFlagChangeAddsATraceLineAndDrawShowsTheNewestSix) {
  CombatDebugClass& d = StartBattle();
  g_pGameEvent->SetEventFlag(120);
  g_pGameEvent->SetEventFlag(120);
  g_pGameEvent->ClearEventFlagRange(51, 100);
  // Setting a flag that is already on still adds a line, and clearing a range adds one line for
  // the whole range. The leading number is the line's index, counted from 0.
  EXPECT_EQ(d.GetTraceLines(), (std::vector<std::string>{"0 Flag 120 ON", "1 Flag 120 ON", "2 Flag 51~100 OFF"}));
  EXPECT_TRUE(d.GetDrawTexts().empty()) << "the trace starts hidden";

  d.ExecuteCommand("show event");
  std::vector<CombatDebugText> shown = d.GetDrawTexts();
  ASSERT_EQ(shown.size(), 4u) << "with fewer than seven lines every line down to 0";
  EXPECT_EQ(shown[0], (CombatDebugText{0, 330, "==EVENT TRACE==", 0}));
  // The newest line stands at y 450 and each older one 20 higher: index 2 at 450, 1 at 430, 0 at
  // 410. With six lines the oldest reaches 450 - 5 * 20 = 350, just under the heading at 330.
  EXPECT_EQ(shown[1], (CombatDebugText{0, 450, "2 Flag 51~100 OFF", 0}));
  EXPECT_EQ(shown[3], (CombatDebugText{0, 410, "0 Flag 120 ON", 0}));

  // Three lines plus these six make nine, with indices 0 to 8. The newest six are 8 down to 3, and
  // index 3 is the first clear of this loop; with the heading that gives seven texts.
  for (int n = 1; n <= 6; ++n) g_pGameEvent->ClearEventFlag(n);
  shown = d.GetDrawTexts();
  ASSERT_EQ(shown.size(), 7u) << "nine lines: only the newest six";
  EXPECT_EQ(shown[1].text, "8 Flag 6 OFF");
  EXPECT_EQ(shown[6], (CombatDebugText{0, 350, "3 Flag 1 OFF", 0}));

  d.ExecuteCommand("SHOW  EVENT");  // two blanks: not the command
  EXPECT_EQ(d.GetDrawTexts().size(), 7u);
}

TEST_F(CombatDebugTest, TheTraceNeedsALiveObject) {
  StartBattle();
  // Destroying the battle also clears the global instance, yet the trace hook stays installed
  // until the fixture ends, so the hook function has to cope with having no object.
  m_Combat.reset();
  EXPECT_EQ(CombatDebugClass::GetInstance(), nullptr);
  TraceEventFlag(1, 5, -1);  // nothing to write to, and no crash
}

// ---- Console keys and typing ----

TEST_F(CombatDebugTest, CtrlEnterOpensAOneShotConsoleThatEnterRunsAndCloses) {
  CombatDebugClass& d = StartBattle();
  EXPECT_EQ(d.ProcessMessage(WM_KEYDOWN, VK_RETURN, 0), 0) << "Enter alone does not open it";
  // The key message does not say whether Ctrl is down, so the key state is set separately. It is
  // released right after opening, which makes the later Enter a plain one.
  win32_detail::ApplySyncKey(VK_CONTROL, true);
  EXPECT_EQ(d.ProcessMessage(WM_KEYDOWN, VK_RETURN, 0), 1);
  win32_detail::ApplySyncKey(VK_CONTROL, false);
  ASSERT_EQ(d.IsConsoleOpen(), 1);
  // Opening the console also switches these two displays on. The mask leaves the other display
  // bits out of the check.
  EXPECT_EQ(d.GetDebugState()->dwDisplayFlags & (kCombatShowFrameRate | kCombatShowBoxes),
            kCombatShowFrameRate | kCombatShowBoxes);
  for (const char* p = "show event"; *p; ++p) EXPECT_EQ(d.ProcessMessage(WM_CHAR, static_cast<WPARAM>(*p), 0), 1);
  // The input line is the last text drawn, with the prompt in front of what has been typed so far.
  EXPECT_EQ(d.GetDrawTexts().back(), (CombatDebugText{0, 580, "WQ:\\show event", 0}));
  EXPECT_EQ(d.ProcessMessage(WM_KEYDOWN, VK_RETURN, 0), 1) << "the key itself is taken; the typing comes as WM_CHAR";
  EXPECT_EQ(d.ProcessMessage(WM_CHAR, 13, 0), 1);
  EXPECT_EQ(d.IsConsoleOpen(), 0);
  EXPECT_EQ(d.GetDebugState()->bTraceVisible, 1) << "lower case acts as upper case";
  EXPECT_EQ(d.GetDebugState()->szInput[0], 0);
  // A closed console takes nothing but Ctrl+Enter.
  EXPECT_EQ(d.ProcessMessage(WM_CHAR, 'a', 0), 0);
}

TEST_F(CombatDebugTest, APersistentConsoleStaysOpenAndTheBattleStandsStillOnlyForAOneShotOne) {
  CombatDebugClass& d = StartBattle();
  d.OpenConsole(0);
  // Opened with 0, the console survives the Enter that runs a line; the one opened by Ctrl+Enter
  // closes after it.
  Type(d, "RC");
  EXPECT_EQ(d.IsConsoleOpen(), 1);
  m_Combat->GetCombatInfo()->nState = 3;
  // Taken after the state is set and before ProcessCombat, so an unchanged value shows that this
  // one call did not advance the fight.
  const int nTicks = m_Combat->GetCombatInfo()->nTickCount;
  SetTestClock(200000);
  m_Combat->ProcessCombat();
  EXPECT_EQ(m_Combat->GetCombatInfo()->nTickCount, nTicks) << "an open console holds the fight";
}

TEST_F(CombatDebugTest, TypingTakesTheAllowedCharactersUpTo127AndBackspace) {
  CombatDebugClass& d = StartBattle();
  d.OpenConsole(1);
  const struct {
    // An int rather than a char, so that 0xA4 arrives as 164 and not as a negative number where
    // char is signed.
    int c;
    int taken;
  } cases[] = {{'a', 1}, {'Z', 1}, {'7', 1}, {' ', 1}, {'\\', 1}, {'.', 1}, {'-', 1}, {':', 1}, {'_', 1},
               {'"', 0}, {'!', 0}, {'\t', 0}, {0xA4, 0}};
  for (const auto& t : cases) EXPECT_EQ(d.InputChar(t.c), t.taken) << t.c;
  // The nine accepted characters in the order typed; the four refused ones left nothing behind.
  EXPECT_STREQ(d.GetDebugState()->szInput, "aZ7 \\.-:_");
  // Backspace returns nonzero as long as it removed something, so the loop ends exactly when the
  // line is empty.
  while (d.InputChar(8)) {
  }
  EXPECT_EQ(d.GetDebugState()->nInputLength, 0);
  EXPECT_EQ(d.InputChar(8), 0) << "nothing to remove";
  // 127 characters plus the terminating zero is the limit, so the next character must be refused
  // without touching the line.
  for (int i = 0; i < 127; ++i) ASSERT_EQ(d.InputChar('x'), 1) << i;
  EXPECT_EQ(d.InputChar('x'), 0) << "the 128th character is refused";
  EXPECT_EQ(std::strlen(d.GetDebugState()->szInput), 127u);
}

TEST_F(CombatDebugTest, HistoryKeepsOneCopyOfALineAndTheArrowsWalkIt) {
  CombatDebugClass& d = StartBattle();
  d.OpenConsole(0);
  EXPECT_EQ(d.ProcessMessage(WM_KEYDOWN, VK_UP, 0), 0) << "an empty history leaves the key";
  EXPECT_EQ(d.GetDebugState()->szInput[0], 0);
  Type(d, "RC");
  Type(d, " \t ");  // blanks only: not listed
  Type(d, "rc");    // listed as typed
  Type(d, "RC");    // already there
  // Two entries remain, RC and rc: lines are compared with case, and a blank line is not kept.
  // Typing RC again does not move it to the newest place either, which is why the first Up below
  // gives rc.
  EXPECT_EQ(g_CombatDebugTrace.GetCount(), 2);
  EXPECT_EQ(d.ProcessMessage(WM_KEYDOWN, VK_UP, 0), 1);
  EXPECT_STREQ(d.GetDebugState()->szInput, "rc");
  EXPECT_EQ(d.ProcessMessage(WM_KEYDOWN, VK_UP, 0), 1);
  EXPECT_STREQ(d.GetDebugState()->szInput, "RC");
  EXPECT_EQ(d.GetDebugState()->nInputLength, 2);
  // RC is the oldest line, so another Up has nowhere to go and returns 0. The Down after it gives
  // RC once more, not the newer rc.
  EXPECT_EQ(d.ProcessMessage(WM_KEYDOWN, VK_UP, 0), 0);
  EXPECT_EQ(d.ProcessMessage(WM_KEYDOWN, VK_DOWN, 0), 1);
  EXPECT_STREQ(d.GetDebugState()->szInput, "RC");
  d.OpenConsole(0);
  EXPECT_EQ(g_CombatDebugTrace.GetCount(), 0) << "every opening empties the history";
}

// Trimming is static and needs no battle, hence a plain TEST. A tab inside the line becomes one
// blank and stays; only blanks at the ends are removed, so a line of nothing but blanks, tabs and
// quotes ends up empty.
TEST(CombatDebugTrimTest, TabsAndQuotesBecomeBlanksAndTheEndsAreTrimmed) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"  ap 2 3  ", "ap 2 3"}, {"\t\"edit\"\t", "edit"}, {" \t \" ", ""}, {"a\tb", "a b"}, {"", ""}};
  for (const auto& t : cases) {
    // The line is edited in place, so each case is copied from its literal into a writable buffer
    // first.
    char sz[64];
    std::strcpy(sz, t.in);
    CombatDebugClass::TrimCommandLine(sz);
    EXPECT_STREQ(sz, t.out) << "[" << t.in << "]";
  }
}

// ---- Commands ----

TEST_F(CombatDebugTest, ShowcaseLinesWithOrWithoutBlanksQueueOneSameAction) {
  CombatDebugClass& d = StartBattle();
  // P2U150K1 reads as the player at position 2 using 150 on the enemy at position 1. Both
  // spellings must fill a slot with the same values, which the loop over slots 0 and 1 then
  // checks.
  for (const char* line : {"P2U150K1", "p2 u150 k1"}) {
    const int nBefore = BusySlots();
    d.ExecuteCommand(line);
    ASSERT_EQ(BusySlots(), nBefore + 1) << line;
  }
  for (int i : {0, 1}) {
    const CombatProgressData& r = *Slot(i);
    EXPECT_EQ(r.Kind, kCombatKindSpecial);
    EXPECT_EQ(r.ActorSide, 0);
    EXPECT_EQ(r.TargetSide, 1);
    EXPECT_EQ(r.ActorCount, 1);
    EXPECT_EQ(r.ActorEntry[0], 2);
    EXPECT_EQ(r.TargetCount, 1);
    EXPECT_EQ(r.TargetEntry[0], 1);
    EXPECT_EQ(r.UseId, 150);
  }
  // E puts the actor on side 1, so the target entry is looked up among the players.
  d.ExecuteCommand("E1 U7 K2");
  ASSERT_EQ(BusySlots(), 3);
  EXPECT_EQ(Slot(2)->ActorSide, 1);
  EXPECT_EQ(Slot(2)->TargetEntry[0], 2);
  // Nobody stands on position 9: nothing is queued.
  d.ExecuteCommand("P9U150K1");
  // Here the actor exists but the target position is empty; a line needs both to be queued.
  d.ExecuteCommand("P1U150K9");
  EXPECT_EQ(BusySlots(), 3);
}

TEST_F(CombatDebugTest, FindCombatantLooksAtFormationPositionsOfOneSide) {
  CombatDebugClass& d = StartBattle();
  // Moving the first enemy from position 1 to 7 separates positions from entry numbers. Position 7
  // now gives entry 1, position 1 gives 0 for nobody, and position 2 still gives 2. A side other
  // than 0 or 1 also gives 0.
  m_Roster.GetEnemyTeam()->nPosition[0] = 7;
  const struct {
    int side, position, found;
  } cases[] = {{0, 1, 1}, {0, 2, 2}, {0, 3, 0}, {1, 7, 1}, {1, 1, 0}, {1, 2, 2}, {2, 1, 0}, {-1, 1, 0}};
  for (const auto& t : cases) EXPECT_EQ(d.FindCombatant(t.side, t.position), t.found) << t.side << " " << t.position;
}

TEST_F(CombatDebugTest, EventWithoutANumberDoesNothingAndWithOneShowsTheFlag) {
  CombatDebugClass& d = StartBattle();
  g_pGameEvent->SetEventFlag(12);
  // Counted after SetEventFlag, which adds a line itself; the last check then shows that
  // displaying a flag only reads it.
  const std::size_t nTrace = d.GetTraceLines().size();
  d.ExecuteCommand("EVENT");
  EXPECT_EQ(g_nCombatDebugBoxes, 0);
  d.ExecuteCommand("event12");
  EXPECT_EQ(g_nCombatDebugBoxes, 1);
  EXPECT_EQ(g_CombatDebugBoxText, "Event12 = 1");
  EXPECT_EQ(d.GetTraceLines().size(), nTrace);
}

TEST_F(CombatDebugTest, StatusCommandClearsOrAddsStatusesOfTheCombatantOnThatPosition) {
  CombatDebugClass& d = StartBattle();
  SetStatus(Player(1), 9, 3);
  SetStatus(Player(2), 9, 3);
  SetStatus(Player(2), 30, 3);
  // The -1 ends the list of statuses. With nothing before it the line clears the combatant's
  // statuses, while "12 -1" further down adds status 12.
  d.ExecuteCommand("AS P 2 -1");
  EXPECT_FALSE(g_pProcessManData->HasStatus(Player(2).pRoleData, 9));
  EXPECT_FALSE(g_pProcessManData->HasStatus(Player(2).pRoleData, 30));
  EXPECT_TRUE(g_pProcessManData->HasStatus(Player(1).pRoleData, 9)) << "only the player at position 2";
  d.ExecuteCommand("AS X 1 -1");  // no side: nothing
  d.ExecuteCommand("AS");
  EXPECT_TRUE(g_pProcessManData->HasStatus(Player(1).pRoleData, 9));
  d.ExecuteCommand("as e 1 12 -1");
  EXPECT_TRUE(g_pProcessManData->HasStatus(Enemy(1).pRoleData, 12));
}

TEST_F(CombatDebugTest, NumbersBelowTheMinimumAndUnknownLinesChangeNothing) {
  CombatDebugClass& d = StartBattle();
  // A reference to the live block, whereas the next line copies it; without the copy the
  // comparisons would test the block against itself.
  CombatTimingBlock& shared = *m_Combat->GetCombatControl()->GetSharedBlock();
  const CombatTimingBlock before = shared;
  const int nRuns = g_CombatDebugDialog[1].nRuns;
  for (const char* line : {"SKIP -1", "DELAY -2", "EDIT 0", "RESET 3", "ART", "QVC 2", "RC", "WHATEVER"})
    d.ExecuteCommand(line);
  EXPECT_EQ(shared.nInterval, before.nInterval);
  EXPECT_EQ(shared.fTimeStep, before.fTimeStep);
  EXPECT_EQ(g_CombatDebugDialog[1].nRuns, nRuns) << "EDIT 0 opens nothing";
  // The two limits differ: SKIP refuses -1, while DELAY accepts -1 and refuses only what lies
  // below it, such as -2 above.
  d.ExecuteCommand("skip 3");
  d.ExecuteCommand("delay -1");
  EXPECT_EQ(shared.fTimeStep, 3.0f);
  EXPECT_EQ(shared.nInterval, -1);
}

TEST_F(CombatDebugTest, SoloDisplayFollowsSpAndHide) {
  CombatDebugClass& d = StartBattle();
  CombatKestrel3D* k = m_Combat->GetCombatControl()->GetKestrel3D();
  ASSERT_NE(k, nullptr);
  // The solo state is set directly on the stage object, so that "hide" has something to clear.
  k->SetSoloMode(1, 1, 1);
  d.ExecuteCommand("hide");
  EXPECT_EQ(k->GetSoloMode(0) + k->GetSoloMode(1) + k->GetSoloMode(2), 0);
}

// ---- Automatic play ----

TEST_F(CombatDebugTest, AutomaticPlayRunsAnEntryOnceFiveSecondsHavePassed) {
  CombatDebugClass& d = StartBattle();
  SetTestClock(100000);
  d.OpenConsole(0);
  // Without a party group the four joins it asks for are refused (the fixture has no Kindle
  // roles for them); the table and the play do not depend on them.
  RoleManGroupControlClass* pGroups = g_pRoleManGroupControl;
  g_pRoleManGroupControl = nullptr;
  d.ExecuteCommand("ALLALLALL");
  g_pRoleManGroupControl = pGroups;
  // The table has one row for each position and ten entries in a row. nPosition counts rows from 1
  // and nIndex counts entries from 0, so position 1 with index 0 is nArts[0][0].
  EXPECT_EQ(g_AutoPlayTable.nArts[0][0], 102);
  EXPECT_EQ(g_AutoPlayTable.nArts[4][9], 75);
  ASSERT_EQ(g_AutoPlayTable.bDue, 1);
  // The message drives the play but is not consumed: the result stays 0 even though an action is
  // queued.
  EXPECT_EQ(d.ProcessMessage(WM_MOUSEMOVE, 0, 0), 0);
  ASSERT_EQ(BusySlots(), 1) << "the first entry plays at the next message";
  EXPECT_EQ(Slot(0)->UseId, 102);
  EXPECT_EQ(Slot(0)->ActorEntry[0], 1);
  EXPECT_EQ(g_AutoPlayTable.nIndex, 1);
  EXPECT_EQ(g_AutoPlayTable.nStartTime, 100000);

  SetTestClock(105000);
  d.ProcessMessage(WM_MOUSEMOVE, 0, 0);
  d.ProcessMessage(WM_MOUSEMOVE, 0, 0);
  EXPECT_EQ(BusySlots(), 1) << "5000 ms is not more than 5000";
  // The last entry started at 100000, so 105000 is a wait of exactly 5000 and too early, while
  // 105001 is enough. Becoming due and playing take two separate messages.
  SetTestClock(105001);
  d.ProcessMessage(WM_KEYDOWN, 'Q', 0);  // key presses do not step the play
  EXPECT_EQ(g_AutoPlayTable.bDue, 0);
  d.ProcessMessage(WM_MOUSEMOVE, 0, 0);
  EXPECT_EQ(g_AutoPlayTable.bDue, 1) << "this message only finds it due";
  d.ProcessMessage(WM_MOUSEMOVE, 0, 0);
  ASSERT_EQ(BusySlots(), 2);
  EXPECT_EQ(Slot(1)->UseId, 103);
}

TEST_F(CombatDebugTest, AnEntryOfZeroTakesItsTurnAndTheLastRowStopsThePlay) {
  CombatDebugClass& d = StartBattle();
  SetTestClock(300000);
  d.OpenConsole(0);
  g_AutoPlayTable.nArts[0][9] = 0;
  // Points the play at nArts[0][9], the last entry of the first row, which was just set to 0.
  // Nothing is queued for it, but the play still moves on to the next row and restarts its wait at
  // 300000.
  g_AutoPlayTable.nPosition = 1, g_AutoPlayTable.nIndex = 9, g_AutoPlayTable.bDue = 1;
  d.ProcessMessage(WM_MOUSEMOVE, 0, 0);
  EXPECT_EQ(BusySlots(), 0);
  EXPECT_EQ(g_AutoPlayTable.nPosition, 2);
  EXPECT_EQ(g_AutoPlayTable.nIndex, 0);
  EXPECT_EQ(g_AutoPlayTable.nStartTime, 300000);
  // Past the last entry of row 5 the position returns to 1 and the start time becomes -1, which
  // means stopped: even 600 seconds later no message makes an entry due.
  g_AutoPlayTable.nPosition = 5, g_AutoPlayTable.nIndex = 9, g_AutoPlayTable.bDue = 1;
  d.ProcessMessage(WM_MOUSEMOVE, 0, 0);
  EXPECT_EQ(g_AutoPlayTable.nPosition, 1);
  EXPECT_EQ(g_AutoPlayTable.nStartTime, -1) << "stopped after the last row";
  SetTestClock(900000);
  d.ProcessMessage(WM_MOUSEMOVE, 0, 0);
  EXPECT_EQ(g_AutoPlayTable.bDue, 0);
}

// ---- Camera modes and mouse ----

TEST_F(CombatDebugTest, CameraPositionAndDepthModesExcludeEachOther) {
  CombatDebugClass& d = StartBattle();
  d.SetCameraDepthMode(1);
  d.SetCameraPositionMode(1);
  EXPECT_EQ(d.GetDebugState()->dwEditFlags, kCombatEditCameraPosition);
  d.SetCameraDepthMode(1);
  EXPECT_EQ(d.GetDebugState()->dwEditFlags, kCombatEditCameraDepth);
  // Skip mode is a separate bit that the two camera modes do not exclude, so turning depth off
  // must leave it set.
  d.SetSkipMode(1);
  d.SetCameraDepthMode(0);
  EXPECT_EQ(d.GetDebugState()->dwEditFlags, kCombatEditSkip);
}

// ---- Dialog 218 ----

std::vector<int> g_CombatDebugClicks;
// Clicks the listed controls on the dialog's first pass and posts Escape on the second, so the
// dialog closes without a user. The list is global because the hook takes no argument of its own,
// and each test must fill it before opening the dialog.
void CombatDebugClickThenEscape(HWND hDlg, int nPass) {
  if (nPass == 0)
    for (int id : g_CombatDebugClicks) ClickDlgItem(hDlg, id);
  if (nPass == 1) PostMessageA(nullptr, WM_KEYDOWN, VK_ESCAPE, 0);
}

TEST_F(CombatDebugTest, SystemDialogSwitchesFlagsAndTheShellsDebugBits) {
  CombatDebugClass& d = StartBattle();
  // Depth mode is on beforehand so that the click on 1188 has to replace it, not merely set the
  // position bit.
  d.SetCameraDepthMode(1);
  g_CombatDebugClicks = {1188, 1185, 1190, 1183, 1191};
  SetDialogPassHook(CombatDebugClickThenEscape);
  d.ExecuteCommand("SYSTEM");
  // A reference to the live state, so the checks after the second dialog run see the new values.
  const CombatDebugState& s = *d.GetDebugState();
  EXPECT_EQ(s.dwEditFlags, kCombatEditCameraPosition) << "1188 turned the depth mode off";
  EXPECT_EQ(s.dwDisplayFlags, kCombatShowFrameRate | kCombatShowInvincible | kCombatShowTeamValues | kCombatShowActionQueue);
  EXPECT_EQ(g_DebugShowFlags & 8, 8u);
  EXPECT_EQ(g_DebugFlags & kDebugInvincible, kDebugInvincible);
  EXPECT_EQ(s.nCurrentRecord, 1);

  // Opened again, the boxes show the shell's bits; unchecking clears them.
  g_CombatDebugClicks = {1185, 1190};
  d.ExecuteCommand("system");
  EXPECT_EQ(g_DebugShowFlags & 8, 0u);
  EXPECT_EQ(g_DebugFlags & kDebugInvincible, 0u);
  EXPECT_EQ(s.dwDisplayFlags & (kCombatShowFrameRate | kCombatShowInvincible), 0u);
}

HWND g_hCombatDebugDialog = nullptr;
// Starts at 99, which is no button state, so the test fails if the hook never ran.
UINT g_nCombatDebug1189 = 99;
void CombatDebugDepthThenPosition(HWND hDlg, int nPass) {
  g_hCombatDebugDialog = hDlg;
  if (nPass == 0) {
    // 1189 is hidden: a person cannot click it, the procedure still answers it.
    CheckDlgButton(hDlg, 1189, BST_CHECKED);
    // CheckDlgButton only sets the mark and sends no WM_COMMAND, so the procedure is called
    // directly to make it react to 1189.
    SystemEditDlgProc(hDlg, WM_COMMAND, 1189, 0);
    ClickDlgItem(hDlg, 1188);
    // Read before EndDialog, while the controls still exist.
    g_nCombatDebug1189 = IsDlgButtonChecked(hDlg, 1189);
    EndDialog(hDlg, 0);
  }
}

TEST_F(CombatDebugTest, CheckingCameraPositionUnchecksDepth) {
  CombatDebugClass& d = StartBattle();
  SetDialogPassHook(CombatDebugDepthThenPosition);
  RunCombatDialog(218, SystemEditDlgProc);
  EXPECT_EQ(g_nCombatDebug1189, static_cast<UINT>(BST_UNCHECKED));
  EXPECT_EQ(d.GetDebugState()->dwEditFlags, kCombatEditCameraPosition);
}

TEST_F(CombatDebugTest, F11RunsTheSystemDialogOncePerPress) {
  CombatDebugClass& d = StartBattle();
  g_CombatDebugClicks = {};
  SetDialogPassHook(CombatDebugClickThenEscape);
  const int nRuns = g_CombatDebugDialog[0].nRuns;
  CombatControlClass& c = *m_Combat->GetCombatControl();
  // The key press is only recorded here; FrameMove acts on it. Two frames follow the single press,
  // and the second must not open the dialog again.
  c.MsgProc(WM_KEYDOWN, VK_F11, 0);
  c.FrameMove();
  c.FrameMove();
  EXPECT_EQ(g_CombatDebugDialog[0].nRuns, nRuns + 1);
  EXPECT_EQ(d.GetInputRecord()[0], -1) << "the key code was reset after the frame";
}

// ---- Status tables ----

TEST(CombatDebugLabelTest, LabelsCoverTheirValuesAndNothingElse) {
  // Each case pairs a label function with a value; nullptr means the value has no label. The
  // character states have a gap at 14 and 15 with 16 named after it, so a simple upper bound would
  // not do.
  const struct {
    const char* (*label)(int);
    int value;
    const char* text;
  } cases[] = {
      {CombatActionRoleLabel, 4, "Dead"},
      {CombatActionRoleLabel, 5, nullptr},
      {CombatActionStateLabel, 2, "\xa4\xa3\xa5\x69\xa6\xe6\xb0\xca"},  // 不可行動
      {CombatActionStateLabel, -1, nullptr},
      {CombatCharacterStateLabel, 0, "\xab\xdd\xbe\xf7"},  // 待機
      {CombatCharacterStateLabel, 7, "\xba\x4d\xc2\xf7\xbe\xd4\xb3\xf5\xb0\xca\xa7\x40\xb5\xb2\xa7\xf4"},
      {CombatCharacterStateLabel, 14, nullptr},
      {CombatCharacterStateLabel, 15, nullptr},
      {CombatCharacterStateLabel, 16, "\xa4\xe4\xb4\xa9\xa5\x58\xb3\xf5"},  // 支援出場
      {CombatCharacterStateLabel, 17, nullptr},
      {CombatCharacterStateLabel, -2, nullptr},
  };
  for (const auto& t : cases) {
    const char* p = t.label(t.value);
    if (!t.text) EXPECT_EQ(p, nullptr) << t.value;
    else EXPECT_STREQ(p, t.text) << t.value;
  }
}

TEST_F(CombatDebugTest, TheQueuePageWinsOverTheValuesPageAndAnEmptyQueueShowsItsCountAlone) {
  CombatDebugClass& d = StartBattle();
  d.GetDebugState()->dwDisplayFlags = kCombatShowTeamValues | kCombatShowActionQueue;
  std::vector<CombatDebugText> texts = d.GetStatusTableTexts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], (CombatDebugText{0, 16, "\xa6\xee\xa6\x43\xa9\xdb\xa6\xa1\xad\xd3\xbc\xc6 0", 0xFFFFFF00}));

  d.ExecuteCommand("P1U150K2");
  texts = d.GetStatusTableTexts();
  // Seven texts: two above the action, the action itself at y 48, then two for the actor at 64 and
  // two for the target at 80. In each pair the second text is the number, 1 and 2 for this line.
  ASSERT_EQ(texts.size(), 1u + 1 + 1 + 2 + 2);
  EXPECT_EQ(texts[2].y, 48);
  EXPECT_EQ(texts[2].colour, 0xFF0000FFu);
  // rfind with position 0 matches only at the start, so this is a prefix test.
  EXPECT_EQ(texts[2].text.rfind("  1.      ", 0), 0u) << texts[2].text;
  EXPECT_EQ(texts[4], (CombatDebugText{54, 64, "1", 0xFFFFFF00}));
  EXPECT_EQ(texts[6], (CombatDebugText{54, 80, "2", 0xFFFFFF00}));

  d.GetDebugState()->dwDisplayFlags = kCombatShowTeamValues;
  Player(2).pRoleData->nHP = 77;
  texts = d.GetStatusTableTexts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0].y, 16) << "the header on the first line";
  bool bFound = false;
  // The lines are 16 apart: header at 16, player 1 at 32, player 2 at 48. The text is searched for
  // by place and content, so its index in the list does not matter.
  for (const CombatDebugText& t : texts) bFound = bFound || (t == CombatDebugText{144, 48, "77", 0xFF0000FF});
  EXPECT_TRUE(bFound) << "player 2's HP in its column on the third line";
}

TEST_F(CombatDebugTest, TheStatusPageNumbersThirdTeamEntriesByTheirPlace) {
  CombatDebugClass& d = StartBattle();
  SetStatus(Player(1), 9, 1);
  ExtraManStruct* extra = m_Combat->GetExtraTeam();
  ASSERT_NE(extra, nullptr);
  ManInfoStruct info{};
  std::strcpy(info.Name, "Pet");
  RoleDataStruct role{};
  // Index 4 is the third team's fifth entry and is listed as "5.", although it is the only one
  // present: the number is the place, not a running count.
  extra[4].bPresent = 1;
  extra[4].Man.pManInfo = &info;
  extra[4].Man.pRoleData = &role;
  d.GetDebugState()->dwDisplayFlags = kCombatShowStatuses;
  const std::vector<CombatDebugText> texts = d.GetStatusTableTexts();
  // Returns the first text drawn at exactly this point. The marker string tells a missing text
  // from an empty one.
  auto at = [&](int x, int y) -> std::string {
    for (const CombatDebugText& t : texts)
      if (t.x == x && t.y == y) return t.text;
    return "<none>";
  };
  EXPECT_EQ(at(0, 16), "   \xa6\x57\xba\xd9      Status");
  EXPECT_EQ(at(74, 32), "st") << "player 1's status by its name";
  EXPECT_EQ(at(74, 48), "<none>") << "a combatant without statuses: number and name only";
  // Players on lines 2 and 3, a gap, enemies on 5 and 6, a gap, then the third team's entry 5.
  EXPECT_EQ(at(0, 128), "5.");
  EXPECT_EQ(at(14, 128), "Pet");
  EXPECT_EQ(at(0, 144), "\xbe\xd4\xb0\xab\xab\xac\xba\x41= 0") << "no lines for the empty entries";
  // The first switch line stands at 144 and the eighth at 144 + 7 * 16 = 256, which must also be
  // the last text of the page.
  EXPECT_EQ(texts.back().y, 144 + 7 * 16) << "eight lines of the battle's switches";
  // The entry points at info and role, which are locals of this test, while the battle lives until
  // the fixture's destructor. Emptying it here keeps the battle from holding dangling pointers.
  extra[4] = ExtraManStruct{};
}

}  // namespace
}  // namespace wq7::test
