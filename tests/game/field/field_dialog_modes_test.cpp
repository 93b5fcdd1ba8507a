// The field's talk modes on a headless screen with talk files of our own: which auto-dialog
// table a schedule step's start reads, a talk run by command 5 through modes 4, 5 and 6 with its
// speaker marker (none while the screen is held black), a battle pending when a talk ends, and
// the auto dialog's closing command run in mode 9 with the mode it started from.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "apps/sampledata/talk_file_writer.h"
#include "base/core/memory_tracker.h"
#include "game/core/game_state.h"
#include "game/data/event_class.h"
#include "game/data/game_data_hooks.h"
#include "game/data/man_class.h"
#include "game/data/role_group_control.h"
#include "game/field/auto_dialog.h"
#include "game/field/dialog.h"
#include "game/field/field_battle.h"
#include "game/field/people_class.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"
#include "tests/game/field/talk_fixture.h"

namespace wq7::test {
namespace {

// A battle link that accepts every area and counts the battles set up.
struct DialogModesBattle : FieldBattleLink {
  int nBattles = 0;
  void ClearRoster() override {}
  // The returned value is the new count, so the first set-up gives 1 and no call gives 0.
  int SetEnemyData(RoleManGroupClass*, int, int) override { return ++nBattles; }
  void SetPlayerData(RoleManGroupClass*, int) override {}
  void AfterBattle() override {}
  int GetAreaCount() override { return 0; }
  int PickEncounterArea(int, RoleManGroupClass*) override { return 0; }
  void SetAreaDefeated(int) override {}
  void SetNowMap(int) override {}
  int GetAreaMan(int) override { return 0; }
  void SetAreaMan(int, int) override {}
  int GetAreaKind(int) override { return 0; }
  void InitCombatData() override {}
  void ReleaseCombat() override {}
  void StartCombat(MenuKestrel3D*) override {}
  void PlayCombatMusic() override {}
  void ProcessCombat() override {}
  void ShowBothSides() override {}
  int IsExitSet() override { return 0; }
  void ExitCombat() override {}
  int MsgProc(UINT, WPARAM, LPARAM) override { return 0; }
  void SetDebugBattle(int) override {}
  void SetNoCombatants(int) override {}
  void ResetCombatMenuGUI(MenuKestrel3D*) override {}
  int IsStatusOnSide(int, int) override { return 0; }
};
// The factory lambda in SetUp captures nothing, so it can't reach the fixture; this pointer hands
// it the fixture's battle link.
DialogModesBattle* g_pDialogModesBattle = nullptr;

constexpr int kDialogModesSpeaker = 33;

class FieldDialogModesTest : public TalkFixture {
 protected:
  void SetUp() override {
    TalkFixture::SetUp();
    g_GameState.GameMode = 2;
    g_GameState.DialogSpeed = 0;
    g_TalkVoiceHooks.pfnPlay = [](int) { return 0; };
    g_TalkVoiceHooks.pfnStop = [](int) {};
    g_pDialogModesBattle = &m_Battle;
    // The factory is installed just for the PeopleClass constructor below and cleared right after
    // it, so the field takes m_Battle as its link and no later field object gets it.
    g_pfnMakeFieldBattle = [](PeopleClass*) -> FieldBattleLink* { return g_pDialogModesBattle; };
    m_pControl = std::make_unique<RoleManGroupControlClass>();
    g_pRoleManGroupControl = m_pControl.get();
    m_pPeople = std::make_unique<PeopleClass>();
    g_pfnMakeFieldBattle = nullptr;
    // The speaker stands on the map as a person of the field's list.
    auto* pMan = new ManClass(nullptr, m_pPeople.get());
    TrackMemory(pMan, static_cast<int>(sizeof(ManClass)), __FILE__, __LINE__);
    pMan->m_ManInfo.ManID = kDialogModesSpeaker;
    pMan->m_ManInfo.State = 2;
    pMan->SetPosition(300, 400);
    // The list entry and the count go together: slot 0 is filled and the count is 1, so the
    // speaker of the talk lines is found among the field's people.
    m_pPeople->m_pNpcMan[0] = pMan;
    m_pPeople->m_iNpcCount = 1;
    // Map 2 matches the number in Auto002.bin and Dia002.bin, the files the tests write and load.
    m_pPeople->m_nMap = 2;
  }
  void TearDown() override {
    // The field object owns the battle link it was handed: take it back first.
    m_pPeople->m_pFieldBattle = nullptr;
    // The field goes first, while the role group control it was built with still exists and is
    // still reachable through its global.
    m_pPeople.reset();
    g_pRoleManGroupControl = nullptr;
    m_pControl.reset();
    g_pDialogModesBattle = nullptr;
    g_TalkVoiceHooks = TalkVoiceHooks{};
    g_GameState = GameStateStruct{};
    TalkFixture::TearDown();
  }
  PeopleClass& P() { return *m_pPeople; }
  // Frames of the current mode, confirming every typed line, until the mode leaves the set or
  // the count runs out.
  void TalkUntilDone(std::initializer_list<int> modes, int nMax = 400) {
    for (int i = 0; i < nMax; ++i) {
      // The mode is read once per frame: the key and the frame both get this value, even if the
      // key press changes the game mode.
      const int nMode = g_GameState.GameMode;
      if (std::find(modes.begin(), modes.end(), nMode) == modes.end()) return;
      AdvanceTestClock(50);
      if (nMode == 5 || nMode == 8) P().ProcessMessage(WM_KEYDOWN, VK_RETURN, 0, nMode);
      P().ProcessFrame(nMode);
    }
  }

  // This is a plain member and not a heap object, so the field must not delete it; TearDown clears
  // the field's pointer for that reason.
  DialogModesBattle m_Battle;
  std::unique_ptr<RoleManGroupControlClass> m_pControl;
  std::unique_ptr<PeopleClass> m_pPeople;
};

// Builds an auto dialog of one line by the test's speaker; the command and its two arguments are
// what runs when the dialog closes.
AutoDialogSpec DialogModesAuto(const char* text, int nCommand = 0, int a1 = 0, int a2 = 0) {
  AutoDialogSpec d;
  d.nCommand = nCommand, d.nArg1 = a1, d.nArg2 = a2;
  d.lines.push_back(AutoLineSpec{kDialogModesSpeaker, 0, 0, text});
  return d;
}

// Each inner list is one table, counted from 1. Without a schedule group the map's number picks
// the table (map 2, table 2); with group 3 the table is 3 + 1 = 4. Both calls ask for dialog 2,
// which only table 4 has, so the mode shows which table was read.
TEST_F(FieldDialogModesTest, AScheduleStepsAutoDialogReadsItsGroupsTableElseTheMaps) {
  // Map 2's file: table 2 has one dialog, table 4 two.
  Write("Bin\\AutoDialog\\Auto002.bin",
        AutoDialogFileBytes("WQ7 AutoDialog", {{DialogModesAuto("a")},
                                               {DialogModesAuto("b")},
                                               {DialogModesAuto("c")},
                                               {DialogModesAuto("d"), DialogModesAuto("e")}}));
  P().GetAutoDialog()->LoadMapAutoDialog(2);
  const ManMovementHooks& h = g_GameDataHooks.Movement;
  ASSERT_NE(h.pfnSetCommandContext, nullptr);
  ASSERT_NE(h.pfnRunStepHelper, nullptr);
  h.pfnSetCommandContext(&P(), -1);
  h.pfnRunStepHelper(&P(), nullptr, 1, 2, 0);
  EXPECT_EQ(g_GameState.GameMode, 2) << "table 2 (the map's) has no dialog 2";
  h.pfnSetCommandContext(&P(), 3);
  h.pfnRunStepHelper(&P(), nullptr, 1, 2, 0);
  EXPECT_EQ(g_GameState.GameMode, 7) << "table 4 of schedule group 3";
  EXPECT_EQ(g_GameState.PrevGameMode, 2);
  // Starting the auto dialog switches the idle action off; the next test checks that it is on
  // again after the close.
  EXPECT_EQ(P().m_IdleAction.bEnabled, 0);
}

TEST_F(FieldDialogModesTest, TheAutoDialogsClosingCommandRunsWhenItEnds) {
  // The two tables close with different commands, so the effects seen at the end tell which one
  // was read. Group -1 selects table 2 by the map's number, and its command is 41 with first
  // argument 3.
  Write("Bin\\AutoDialog\\Auto002.bin",
        AutoDialogFileBytes("WQ7 AutoDialog", {{DialogModesAuto("a", 57, 0, 0)}, {DialogModesAuto("b", 41, 3, 0)}}));
  P().GetAutoDialog()->LoadMapAutoDialog(2);
  P().m_iCommandGroup = -1;
  P().StartAutoDialog(1);
  ASSERT_EQ(g_GameState.GameMode, 7);
  // Modes 7 and 8 play the dialog; the loop stops on reaching 9 without running a frame of it, so
  // the closing command is still to come.
  TalkUntilDone({7, 8});
  ASSERT_EQ(g_GameState.GameMode, 9);
  P().ProcessFrame(9);
  EXPECT_EQ(g_GameState.GameMode, 2);
  EXPECT_EQ(P().m_dwFieldFlags & kFieldHoldBlack, kFieldHoldBlack) << "table 2's closing command 41 kind 3";
  EXPECT_EQ(P().m_bFieldInput, 1) << "not table 1's";
  EXPECT_EQ(P().m_IdleAction.bEnabled, 1);
  EXPECT_EQ(P().m_IdleAction2.bEnabled, 1);
}

class FieldTalkModesTest : public FieldDialogModesTest {
 protected:
  void SetUp() override {
    FieldDialogModesTest::SetUp();
    TalkLineSpec line;
    line.nSpeaker = kDialogModesSpeaker;
    line.text = "hello";
    // One table with one dialog, number 1, of a single line; the command group is set to 0 below
    // to go with it.
    Write("Bin\\Dialog\\Dia002.bin", DialogFileBytes("WQ7 Dialog", {{TalkDialogSpec{1, {line}}}}));
    P().GetDialog()->LoadMapDialog(2);
    P().m_iCommandGroup = 0;
  }
};

TEST_F(FieldTalkModesTest, ATalkShowsTheSpeakerMarkerUnlessTheScreenIsHeldBlack) {
  // Both rounds use the same field object, so the flags and the marker count are set afresh each
  // time, and the first round must end back in mode 2 before the second starts.
  for (const bool bHeld : {false, true}) {
    SCOPED_TRACE(bHeld ? "held black" : "plain");
    P().m_dwFieldFlags = bHeld ? kFieldHoldBlack : 0;
    P().m_nSpeakerMarkers = 0;
    P().RunEventCommand(5, 1, 0, 0);
    ASSERT_EQ(g_GameState.GameMode, 4);
    // Stops at mode 6 before its frame runs, so the marker count is read while the talk has not
    // yet been closed.
    TalkUntilDone({4, 5});
    EXPECT_EQ(g_GameState.GameMode, 6);
    if (bHeld)
      EXPECT_EQ(P().m_nSpeakerMarkers, 0);
    else
      EXPECT_GT(P().m_nSpeakerMarkers, 0);
    P().ProcessFrame(6);
    EXPECT_EQ(g_GameState.GameMode, 2);
  }
}

TEST_F(FieldTalkModesTest, ATalkEndingWithABattlePendingGoesIntoTheBattle) {
  P().RunEventCommand(5, 1, 0, 0);
  TalkUntilDone({4, 5});
  ASSERT_EQ(g_GameState.GameMode, 6);
  // The area is set only once the talk has reached mode 6, so the battle is pending exactly when
  // the closing frame runs. That frame then goes to mode 30, where the test above returns to 2.
  P().m_iFightArea = 3;
  P().ProcessFrame(6);
  EXPECT_EQ(g_GameState.GameMode, 30);
  EXPECT_EQ(m_Battle.nBattles, 1);
}

}  // namespace
}  // namespace wq7::test
