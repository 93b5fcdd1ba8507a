// The auto dialogs: line times by length, confirm moving on and stopping the voice, the
// condition guarding a start, end flags only after the last line, the logged bad number, the
// end command, quiet failures, and the script player's talks through the game data links.
#include "game/field/auto_dialog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "apps/sampledata/talk_file_writer.h"
#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "game/core/all_design_file.h"
#include "game/core/bink_sdk.h"
#include "game/core/game_state.h"
#include "game/data/anim_script.h"
#include "game/data/game_data_hooks.h"
#include "game/field/auto_dialog_links.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"
#include "tests/game/field/talk_fixture.h"
#include "tests/support/le_writer.h"

namespace wq7::test {
namespace {

// Builds small talk files, loads them as a map's auto dialogs and steps the player frame by frame
// on a test clock. Load writes the file and reads it back through the game's own loader; Frame
// moves the clock and runs one step, and TypeLine brings the current line to its fully typed
// state. Confirm keys go in as window messages and take effect on the next Frame, so a test sends
// the message first and then steps. Voice and message hooks record calls in globals because plain
// function pointers cannot carry captured state.
std::vector<int> g_AutoStoppedVoices;

// Speaker and head stay 0 here; a test that needs them fills the lines itself.
AutoDialogSpec Talk(std::vector<std::string> texts) {
  AutoDialogSpec d;
  for (std::string& t : texts) d.lines.push_back(AutoLineSpec{0, 0, 0, std::move(t)});
  return d;
}

class AutoDialogTest : public TalkFixture {
 protected:
  void SetUp() override {
    TalkFixture::SetUp();
    g_AutoStoppedVoices.clear();
    // Whatever voice is asked for, the handle is 3, so a stop can be recognised by that number.
    g_TalkVoiceHooks.pfnPlay = [](int) { return 3; };
    g_TalkVoiceHooks.pfnStop = [](int h) { g_AutoStoppedVoices.push_back(h); };
    m_pAuto = std::make_unique<AutoDialog>(static_cast<TalkOwner*>(nullptr));
  }
  void TearDown() override {
    // The dialog is destroyed while the hooks and the base fixture's objects are still in place;
    // only then are the hooks put back.
    m_pAuto.reset();
    ResetGameDataHooks();
    TalkFixture::TearDown();
  }
  // The outer list holds the tables and the inner one the dialogs of a table. StartAutoDialog
  // takes both numbers from 1, so (1, 2) is the second dialog of the first table.
  void Load(const std::vector<std::vector<AutoDialogSpec>>& tables) {
    Write("Bin\\AutoDialog\\Auto001.bin", AutoDialogFileBytes("WQ7 AutoDialog", tables));
    m_pAuto->LoadMapAutoDialog(1);
  }
  // The clock moves before the step, so the step already sees the new time. Passing 0 runs a step
  // without letting time pass. The result becomes 0 once the last line is done.
  int Frame(DWORD dt = 40) {
    AdvanceTestClock(dt);
    return m_pAuto->ProcessAutoDialog(nullptr, nullptr);
  }
  // Frames until the line is typed (confirm skips the typing).
  void TypeLine() {
    // Confirm is sent only while the line is being typed, because on a typed line it would move on
    // to the next one. The limit of 10 keeps a stuck talk from looping forever; callers check the
    // state or the line index afterwards.
    for (int i = 0; i < 10 && m_pAuto->GetTalkState() != kTalkLineTyped; ++i) {
      if (m_pAuto->GetTalkState() == kTalkTyping) m_pAuto->ProcessMessage(WM_KEYDOWN, VK_RETURN, 0);
      Frame();
    }
  }

  std::unique_ptr<AutoDialog> m_pAuto;
};

TEST_F(AutoDialogTest, ATypedLineStaysForATimeThatGrowsWithItsLength) {
  struct Case {
    size_t nLength;
    DWORD dwTime;
  };
  // The expected times fit 800 ms plus 7300 ms for every 30 characters, rounded down: 119
  // characters give 800 + 28956 = 29756. At 120 the sum reaches 30000, which is also the upper
  // limit, so 200 characters get no more.
  for (const Case& c : {Case{30, 8100}, Case{60, 15400}, Case{119, 29756}, Case{120, 30000}, Case{200, 30000}}) {
    Load({{Talk({std::string(c.nLength, 'a'), "next"})}});
    ASSERT_EQ(m_pAuto->StartAutoDialog(1, 1), 1);
    Frame();
    EXPECT_EQ(m_pAuto->GetLineTime(), c.dwTime) << c.nLength;
    TypeLine();
    ASSERT_EQ(m_pAuto->GetTalkState(), kTalkLineTyped) << c.nLength;
    // TypeLine stops on the very frame that finishes the line, so no waiting time has been used up
    // yet and the boundary can be checked to the millisecond.
    AdvanceTestClock(c.dwTime - 1);
    Frame(0);
    EXPECT_EQ(m_pAuto->GetLineIndex(), 0) << c.nLength << ": 1 ms early";
    Frame(1);
    EXPECT_EQ(m_pAuto->GetLineIndex(), 1) << c.nLength;
    EXPECT_EQ(m_pAuto->GetTalkState(), kTalkPrepare);
  }
}

TEST_F(AutoDialogTest, ConfirmOnATypedLineMovesOnAtOnceAndStopsItsVoice) {
  g_GameState.TalkSound = 1;
  Load({{Talk({"@@S(9)@@ab", "c"})}});
  ASSERT_EQ(m_pAuto->StartAutoDialog(1, 1), 1);
  // TypeLine is not used here since it sends confirm itself; the click further down is to be the
  // first one the talk receives.
  for (int i = 0; i < 10 && m_pAuto->GetTalkState() != kTalkLineTyped; ++i) Frame();
  ASSERT_EQ(m_pAuto->GetVoiceHandle(), 3);
  Frame();
  EXPECT_EQ(m_pAuto->GetLineIndex(), 0);
  m_pAuto->ProcessMessage(WM_LBUTTONDOWN, 0, 0);
  Frame();
  EXPECT_EQ(m_pAuto->GetLineIndex(), 1);
  EXPECT_EQ(g_AutoStoppedVoices, std::vector<int>{3});
}

TEST_F(AutoDialogTest, EndFlagsChangeOnlyAfterTheLastLineAndNeverWhenTheConditionFails) {
  AutoDialogSpec guarded = Talk({"x"});
  // The first dialog needs flag 10, which is never set, so its start is refused. It names the same
  // flags 11 and 12 as the open dialog, which would show if the refused start touched them.
  guarded.nFlagA = 10;
  guarded.nSetFlag = 11;
  guarded.nClearFlag = 12;
  AutoDialogSpec open = Talk({"a", "b"});
  open.nSetFlag = 11;
  open.nClearFlag = 12;
  open.nCommand = 64;
  open.nArg1 = 2;
  open.nArg2 = 3;
  Load({{guarded, open}});
  // Flag 12 has to be set beforehand, otherwise clearing it at the end could not be observed.
  m_pEvents->SetEventFlag(12);
  g_GameState.GameMode = 8;
  EXPECT_EQ(m_pAuto->StartAutoDialog(1, 1), 0) << "flag 10 is clear";
  EXPECT_EQ(m_pEvents->GetEventFlag(11), 0u);
  EXPECT_EQ(m_pEvents->GetEventFlag(12), 1u);
  int command[4] = {-1, -1, -1, -1};
  m_pAuto->GetEndCommand(command);
  EXPECT_EQ(command[1], 0) << "nothing of the refused talk is kept";

  ASSERT_EQ(m_pAuto->StartAutoDialog(1, 2), 1);
  TypeLine();
  m_pAuto->ProcessMessage(WM_KEYDOWN, VK_SPACE, 0);
  Frame();
  ASSERT_EQ(m_pAuto->GetLineIndex(), 1);
  EXPECT_EQ(m_pEvents->GetEventFlag(11), 0u) << "not after the first line";
  TypeLine();
  m_pAuto->ProcessMessage(WM_KEYDOWN, VK_SPACE, 0);
  // Only this frame, after confirm on the last line, ends the talk: it returns 0, flag 11 is set
  // and flag 12 cleared. The command and its two arguments are then read from places 1 to 3 of the
  // array.
  EXPECT_EQ(Frame(), 0);
  EXPECT_EQ(m_pEvents->GetEventFlag(11), 1u);
  EXPECT_EQ(m_pEvents->GetEventFlag(12), 0u);
  EXPECT_EQ(g_GameState.GameMode, 9);
  m_pAuto->GetEndCommand(command);
  EXPECT_EQ(command[0], -1);
  EXPECT_EQ(command[1], 64);
  EXPECT_EQ(command[2], 2);
  EXPECT_EQ(command[3], 3);
}

std::vector<std::vector<int>> g_AutoDebugLines;

TEST_F(AutoDialogTest, AStartAndEachDrawnLineAddADeveloperMessageLine) {
  g_AutoDebugLines.clear();
  g_GameDataHooks.pfnAddDebugMessage = [](int nKind, int a, int b, int c, int) {
    g_AutoDebugLines.push_back({nKind, a, b, c});
  };
  AutoDialogSpec d;
  d.lines = {AutoLineSpec{904, 7, 0, "one"}, AutoLineSpec{904, 7, 0, "two"}};
  Load({{Talk({"x"}), d}});
  ASSERT_EQ(m_pAuto->StartAutoDialog(1, 2), 1);
  ASSERT_FALSE(g_AutoDebugLines.empty());
  EXPECT_EQ(g_AutoDebugLines[0], (std::vector<int>{kDebugLineAutoDialog, 2, 0, 0})) << "the start names the dialog";
  // Each drawn box names its line from 1, the speaker and the head.
  m_pAuto->DrawNowTalk(0, nullptr, 0);
  TypeLine();
  m_pAuto->ProcessMessage(WM_KEYDOWN, VK_RETURN, 0);
  Frame();
  ASSERT_EQ(m_pAuto->GetLineIndex(), 1);
  m_pAuto->DrawNowTalk(0, nullptr, 0);
  std::vector<int> lines;
  for (const std::vector<int>& l : g_AutoDebugLines)
    if (l[0] == kDebugLineDialog) {
      EXPECT_EQ(l[2], 904);
      EXPECT_EQ(l[3], 7);
      // Drawing may report the same line more than once, so repeats in a row are folded and only
      // the order of the line numbers is compared.
      if (lines.empty() || lines.back() != l[1]) lines.push_back(l[1]);
    }
  EXPECT_EQ(lines, (std::vector<int>{1, 2}));
}

TEST_F(AutoDialogTest, StartsFailQuietlyExceptABadNumberWhichIsLogged) {
  m_pAuto->LoadMapAutoDialog(2);
  EXPECT_EQ(m_pAuto->HasFile(), 0);
  EXPECT_EQ(m_pAuto->StartAutoDialog(1, 1), 0) << "no file";
  Load({{Talk({"a"}), Talk({"b"}), Talk({"c"})}});
  g_MemoryCheck = 1;
  // The file has one table with three dialogs, so tables 0 and 2 are out of range and dialog 9 is
  // too high, while dialog 3 is the last valid one and still starts after the failures.
  EXPECT_EQ(m_pAuto->StartAutoDialog(0, 1), 0);
  EXPECT_EQ(m_pAuto->StartAutoDialog(2, 1), 0);
  EXPECT_EQ(m_pAuto->StartAutoDialog(1, 9), 0);
  EXPECT_EQ(m_pAuto->StartAutoDialog(1, 3), 1);
  g_MemoryCheck = 0;
  std::ifstream log("Error.log");
  std::stringstream text;
  text << log.rdbuf();
  EXPECT_NE(text.str().find("AutoDialog Number error 9 in Story 1"), std::string::npos) << text.str();
  EXPECT_EQ(text.str().find("in Story 2"), std::string::npos) << "a table out of range is not logged";
  try {
    m_pAuto->LoadMapAutoDialog(0);
    ADD_FAILURE();
  } catch (const ExitGameException& e) {
    EXPECT_EQ(e.Message(), "AutoDialog MapID error");
  }
}

// A video that stands still on frame 1 in play mode and has no surface, which is enough to build a
// script player without decoding anything.
struct StillVideo : AnimScriptVideo {
  int Open(BinkPlayRecord*) override { return 1; }
  int ProcessFrame(int) override { return kVideoPlayMode; }
  int GetFrameNumber() override { return 1; }
  CQKSurface* GetSurface() override { return nullptr; }
};

TEST_F(AutoDialogTest, TheScriptPlayersTalkRunsThroughTheLinksAndClearsItsTalkFlag) {
  Write("Bin\\AutoDialog\\Auto004.bin", AutoDialogFileBytes("WQ7 AutoDialog", {{Talk({"a", ""})}}));
  LeWriter table;
  // The table is a 40-byte id followed by a count of 0. The id set below is the same text as the
  // one in the file, and both globals are filled before the player is built.
  table.Fixed("WQ7 AnimScript", 40).I32(0);
  Write("Data\\AnimScript.dat", table.str());
  std::strcpy(AnimScriptFileName, "Data\\AnimScript.dat");
  std::strcpy(AnimScriptFileIdStr, "WQ7 AnimScript");
  StillVideo video;
  PlayAnimScript player(&video);
  InstallAutoDialogLinks();
  GameDataHooks& h = g_GameDataHooks;
  AutoDialog* dialog = h.pfnCreateAutoDialog(4);
  ASSERT_NE(dialog, nullptr);
  // The link takes the talk number first and the table second, the reverse of StartAutoDialog, so
  // 2, 1 asks for talk 2 of table 1.
  EXPECT_EQ(h.pfnStartAutoTalk(dialog, 2, 1, &player), 0) << "talk 2 of a table of one";
  ASSERT_EQ(h.pfnStartAutoTalk(dialog, 1, 1, &player), 1);
  EXPECT_EQ(dialog->GetOwnerKind(), 2);
  player.SetTalkFlag(1);
  g_GameState.GameMode = kVideoPlayMode;
  // The loop ends when the talk clears the player's flag, which was set by hand above. The limit
  // of 200 steps, 20 seconds on the test clock, turns a talk that never ends into a failed check
  // instead of a hang.
  for (int i = 0; i < 200 && player.IsTalking(); ++i) {
    AdvanceTestClock(100);
    if (dialog->GetTalkState() == kTalkLineTyped) EXPECT_EQ(h.pfnAutoDialogMessage(dialog, WM_KEYDOWN, VK_RETURN, 0), 1);
    h.pfnProcessAutoDialog(dialog, nullptr);
  }
  EXPECT_FALSE(player.IsTalking());
  EXPECT_EQ(g_GameState.GameMode, kVideoPlayMode) << "the video's mode stays";
  // A dialog made through the create link is given back through the release link, while the player
  // it was started for still exists.
  h.pfnReleaseAutoDialog(dialog);
  AnimScriptFileName[0] = AnimScriptFileIdStr[0] = 0;
}

}  // namespace
}  // namespace wq7::test
