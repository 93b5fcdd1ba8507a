// The dialog player: loading the map's dialog file (missing, fatal cases), starting at the first
// line whose condition passes, finishing lines (flags, successors, the command after the state
// change), the choice menu (at most four successors in order, wrapping keys, the mouse), empty
// lines that never show, bubbles only for the field, and the game mode on ending.
#include "game/field/dialog.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "apps/sampledata/talk_file_writer.h"
#include "base/core/error_log.h"
#include "game/core/game_state.h"
#include "game/core/gui_mouse.h"
#include "game/data/man_class.h"
#include "game/field/talk_owner.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"
#include "tests/game/field/talk_fixture.h"

namespace wq7::test {
namespace {

// Each test writes a small dialog file, loads it as a map's dialogs and plays it frame by frame,
// 40 ms apart, with keys, mouse positions and event flags set in between. The player takes its
// speakers from a fake owner and sends its commands back to it. Every command is logged together
// with the talk state at the moment of the call, so a test can prove not only what was run but
// that the state had already changed. Keys are only stored when they arrive; the next frame acts
// on them.
struct RunCommand {
  int nCode, nArg1, nArg2, nReturn, nStateAtCall;
  // All five fields must match, so comparing logs also checks the state at each call.
  bool operator==(const RunCommand&) const = default;
};

class FakeTalkOwner : public TalkOwner {
 public:
  ManClass* GetManData(int nId, int) override {
    // A number without an entry answers null; the map holds plain pointers, and the men stay owned
    // by the test.
    auto it = men.find(nId);
    return it == men.end() ? nullptr : it->second;
  }
  void RunEventCommand(int nCode, int nArg1, int nArg2, int nReturn) override {
    // A call made while no dialog is attached is logged with -9.
    commands.push_back({nCode, nArg1, nArg2, nReturn, pDialog ? pDialog->GetTalkState() : -9});
  }
  std::map<int, ManClass*> men;
  std::vector<RunCommand> commands;
  Dialog* pDialog = nullptr;
};

// Successors are line numbers counted from 1, with 0 for an empty slot, while GetLineIndex counts
// from 0: a successor of 5 leads to index 4. Entries past the tenth are dropped.
TalkLineSpec Line(const char* text, std::vector<int> next = {}) {
  TalkLineSpec l;
  l.text = text;
  for (size_t i = 0; i < next.size() && i < 10; ++i) l.nNext[i] = next[i];
  return l;
}

class DialogTest : public TalkFixture {
 protected:
  void SetUp() override {
    TalkFixture::SetUp();
    m_pMouse = std::make_unique<GuiMouse>(nullptr);
    g_pGuiMouse = m_pMouse.get();
    m_pDialog = std::make_unique<Dialog>(&m_Owner);
    m_Owner.pDialog = m_pDialog.get();
  }
  void TearDown() override {
    // The dialog goes first, then the global is cleared before the mouse is destroyed, so
    // g_pGuiMouse never points at a dead object.
    m_pDialog.reset();
    g_pGuiMouse = nullptr;
    m_pMouse.reset();
    TalkFixture::TearDown();
  }
  // The outer list holds the file's tables, the inner ones the dialogs of each table. Loading
  // comes after writing and always uses map 1, whose file is Dia001.bin.
  void Load(const std::vector<std::vector<TalkDialogSpec>>& tables) {
    Write("Bin\\Dialog\\Dia001.bin", DialogFileBytes("WQ7 Dialog", tables));
    m_pDialog->LoadMapDialog(1);
  }
  // One frame of the player, 40 ms after the last; its answer.
  int Frame() {
    AdvanceTestClock(40);
    return m_pDialog->ProcessDialog(nullptr, 0);
  }
  // Frames until the state is one of the wanted ones (at most n).
  void RunTo(std::initializer_list<int> states, int n = 50) {
    // The state is checked before each frame, so a state already reached costs none. Running out
    // of frames is silent; the caller's next check has to notice it.
    for (int i = 0; i < n; ++i) {
      for (int s : states)
        if (m_pDialog->GetTalkState() == s) return;
      Frame();
    }
  }
  void Key(WPARAM vk) { m_pDialog->ProcessMessage(WM_KEYDOWN, vk, 0); }

  FakeTalkOwner m_Owner;
  std::unique_ptr<GuiMouse> m_pMouse;
  std::unique_ptr<Dialog> m_pDialog;
};

TEST_F(DialogTest, TheFirstLineWhoseConditionPassesStartsAndLineOneWhenNone) {
  TalkLineSpec needsFive = Line("a"), clearSix = Line("b"), open = Line("c");
  needsFive.nFlagA = 5;
  clearSix.nFlagB = 6;
  Load({{TalkDialogSpec{1, {needsFive, clearSix, open, Line("d")}}, TalkDialogSpec{2, {needsFive, clearSix}}}});
  // Flag 5 is clear, so the line that needs it fails; flag 6 is now set, so the line that needs it
  // clear fails too. In dialog 1 that leaves the third line, index 2; dialog 2 has nothing left
  // and falls back to index 0 although that line's condition fails.
  m_pEvents->SetEventFlag(6);
  ASSERT_EQ(m_pDialog->StartTalk(1, 0), 1);
  EXPECT_EQ(m_pDialog->GetLineIndex(), 2);
  EXPECT_EQ(m_pDialog->GetTalkState(), kTalkPrepare);
  ASSERT_EQ(m_pDialog->StartTalk(2, 0), 1);
  EXPECT_EQ(m_pDialog->GetLineIndex(), 0) << "no line passes: line 1";
  EXPECT_EQ(m_pDialog->GetNowTalkLength(), -2);
}

TEST_F(DialogTest, StartsOnlyTalksThatExist) {
  m_pDialog->LoadMapDialog(2);
  EXPECT_EQ(m_pDialog->GetTableCount(), 0) << "no file: no tables";
  EXPECT_EQ(m_pDialog->StartTalk(1, 0), 0);
  // Dialogs are reached in two ways: by position, here 1 and 2, or by man, here 4 and 9. The
  // second table exists but is empty.
  Load({{TalkDialogSpec{4, {Line("a")}}, TalkDialogSpec{9, {Line("b")}}}, {}});
  struct Case {
    int nNumber, nTable, nWant;
  };
  // Positions run from 1 to 2, so 3 and 0 fail; so do a negative table, the empty table 1 and
  // table 2 past the end.
  for (const Case& c : {Case{1, 0, 1}, Case{2, 0, 1}, Case{3, 0, 0}, Case{0, 0, 0}, Case{1, -1, 0}, Case{1, 1, 0},
                        Case{1, 2, 0}})
    EXPECT_EQ(m_pDialog->StartTalk(c.nNumber, c.nTable), c.nWant) << c.nNumber << " of table " << c.nTable;
  // Man 9 owns the second dialog, so the index counted from 0 is 1.
  EXPECT_EQ(m_pDialog->StartTalkWithMan(9, 0), 1);
  EXPECT_EQ(m_pDialog->GetDialogIndex(), 1);
  EXPECT_EQ(m_pDialog->StartTalkWithMan(5, 0), 0);
  EXPECT_EQ(m_pDialog->StartTalkWithMan(9, -1), 0);
}

TEST_F(DialogTest, ABadMapNumberOrFileEndsTheProgram) {
  try {
    m_pDialog->LoadMapDialog(0);
    ADD_FAILURE() << "map 0 loaded";
  } catch (const ExitGameException& e) {
    EXPECT_EQ(e.Message(), "Dialog MapID error");
  }
  std::string bad = DialogFileBytes("WQ7 Dialog", {{TalkDialogSpec{1, {Line("a")}}}});
  bad.resize(bad.size() - 1);  // the last text loses its NUL
  Write("Bin\\Dialog\\Dia003.bin", bad);
  try {
    m_pDialog->LoadMapDialog(3);
    ADD_FAILURE() << "a text without its NUL was accepted";
  } catch (const ExitGameException& e) {
    // For a damaged file the message is its path and the code the format error, unlike the fixed
    // text for a bad map number.
    EXPECT_EQ(e.Message(), "Bin\\Dialog\\Dia003.bin");
    EXPECT_EQ(e.Code(), FILE_ERROR_FORMAT);
  }
}

TEST_F(DialogTest, FiveAllowedSuccessorsOfTenOfferTheFirstFourInOrder) {
  TalkLineSpec blocked = Line("four");
  blocked.nFlagA = 30;
  // Of the eight slots given, 12 lies past the seven lines, 4 is blocked because flag 30 is clear,
  // and 0 is empty. That leaves 2, 3, 5, 6 and 7, and the menu stops after four.
  Load({{TalkDialogSpec{1, {Line("ask", {2, 12, 3, 4, 0, 5, 6, 7}), Line("two"), Line("three"), blocked, Line("five"),
                            Line("six"), Line("seven")}}}});
  ASSERT_EQ(m_pDialog->StartTalk(1, 0), 1);
  RunTo({kTalkLineTyped});
  Key(VK_RETURN);
  Frame();
  ASSERT_EQ(m_pDialog->GetTalkState(), kTalkShowChoices);
  EXPECT_EQ(m_pDialog->GetChoiceCount(), 4);
  // The rows are queued in a frame of their own, and only after it does the menu take a choice.
  Frame();
  EXPECT_EQ(m_pDialog->GetTalkState(), kTalkChoose);
  const std::vector<QueuedTalkText> rows = Queued(kChoiceTextGroup);
  ASSERT_EQ(rows.size(), 4u);
  const char* want[] = {"1.two", "2.three", "3.five", "4.six"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(rows[static_cast<size_t>(i)].text, want[i]);
    EXPECT_EQ(rows[static_cast<size_t>(i)].y, m_pDialog->GetTextY() + i * (kTalkFontHeight + 2));
  }
}

TEST_F(DialogTest, KeysWrapTheSelectionAndTheMouseSelectsTheRowUnderIt) {
  TalkLineSpec chosen = Line("B");
  chosen.nSetFlag = 40;
  chosen.nCommand = 77;
  chosen.nArg1 = 1;
  chosen.nNext[0] = 5;
  Load({{TalkDialogSpec{1, {Line("ask", {2, 3, 4}), Line("A"), chosen, Line("C"), Line("after")}}}});
  ASSERT_EQ(m_pDialog->StartTalk(1, 0), 1);
  RunTo({kTalkLineTyped});
  Key(VK_RETURN);
  RunTo({kTalkChoose});
  ASSERT_EQ(m_pDialog->GetSelected(), 0);
  Key(VK_UP);
  Frame();
  EXPECT_EQ(m_pDialog->GetSelected(), 2) << "up on the first row selects the last";
  Key(VK_DOWN);
  Frame();
  EXPECT_EQ(m_pDialog->GetSelected(), 0) << "down on the last row selects the first";
  const int r = kTalkFontHeight + 2;
  // Column 455 is the last inside a row 456 wide, and r + 1 lies just inside the second row.
  g_pGuiMouse->SetCursorPos(m_pDialog->GetTextX() + 455, m_pDialog->GetTextY() + r + 1);
  Frame();
  EXPECT_EQ(m_pDialog->GetSelected(), 1) << "the mouse onto row 2";
  // The height is that of the third row, so only the column keeps it from being selected; off the
  // rows the last selection stays.
  g_pGuiMouse->SetCursorPos(m_pDialog->GetTextX() + 456, m_pDialog->GetTextY() + 2 * r + 1);
  Frame();
  EXPECT_EQ(m_pDialog->GetSelected(), 1) << "456 pixels right of the text is outside the rows";
  // Drops what earlier lines sent, so that the comparison below sees the chosen line's command
  // alone.
  m_Owner.commands.clear();
  Key(VK_SPACE);
  Frame();
  // The chosen line is not typed again: one frame sets its flag, runs its command and moves on to
  // its successor.
  EXPECT_EQ(m_pDialog->GetLineIndex(), 4) << "the chosen line's successor follows";
  EXPECT_EQ(m_pDialog->GetTalkState(), kTalkPrepare);
  EXPECT_EQ(m_pEvents->GetEventFlag(40), 1u);
  EXPECT_EQ(m_Owner.commands, (std::vector<RunCommand>{{77, 1, 0, -1, kTalkPrepare}}));
  EXPECT_EQ(QueuedString(kChoiceTextGroup), "");
}

TEST_F(DialogTest, AnEmptyLineRunsItsFlagsAndCommandAtOnceAndTheCommandFollowsTheStateChange) {
  TalkLineSpec empty = Line("");
  empty.nSetFlag = 20;
  empty.nClearFlag = 21;
  empty.nCommand = 5;
  empty.nArg2 = 9;
  Load({{TalkDialogSpec{1, {Line("A", {2}), empty}}}});
  // Set beforehand, so that the 0 read at the end can only come from the empty line clearing it.
  m_pEvents->SetEventFlag(21);
  ASSERT_EQ(m_pDialog->StartTalk(1, 0), 1);
  RunTo({kTalkLineTyped});
  Key(VK_RETURN);
  Frame();
  // A line without a command still reports code 0, and the state at the call is already that of
  // the next line being prepared.
  EXPECT_EQ(m_Owner.commands, (std::vector<RunCommand>{{0, 0, 0, -1, kTalkPrepare}}));
  int frames = 0;
  // No key is sent here. The cap of ten frames keeps a player that waits from hanging the test.
  while (m_pDialog->GetTalkState() != kTalkEnded && frames < 10) {
    Frame();
    ++frames;
  }
  EXPECT_LE(frames, 3) << "the empty line waits for nothing";
  EXPECT_EQ(m_pEvents->GetEventFlag(20), 1u);
  EXPECT_EQ(m_pEvents->GetEventFlag(21), 0u);
  ASSERT_EQ(m_Owner.commands.size(), 2u);
  // With no successor the talk is already ended when the command runs, so a command may rely on
  // that state.
  EXPECT_EQ(m_Owner.commands[1], (RunCommand{5, 0, 9, -1, kTalkEnded}));
}

TEST_F(DialogTest, ATypedLineWaitsForConfirmThePageTimeOrCtrl) {
  Load({{TalkDialogSpec{1, {Line("A")}}}});
  for (int how = 0; how < 2; ++how) {
    ASSERT_EQ(m_pDialog->StartTalk(1, 0), 1);
    RunTo({kTalkLineTyped});
    AdvanceTestClock(kTalkPageTime - 100);
    Frame();
    EXPECT_EQ(m_pDialog->GetTalkState(), kTalkLineTyped);
    if (how == 0) {
      AdvanceTestClock(60);
    } else {
      win32_detail::ApplySyncKey(VK_CONTROL, true);
      m_pDialog->ProcessMessage(WM_MOUSEMOVE, 0, 0);
      win32_detail::ApplySyncKey(VK_CONTROL, false);
    }
    EXPECT_EQ(Frame(), 0) << how;
    EXPECT_EQ(m_pDialog->GetTalkState(), kTalkEnded);
  }
}

TEST_F(DialogTest, OnlyAFieldDialogShowsBubblesAndOnlyWithABubbleSurface) {
  TalkLineSpec onMap = Line("A");
  onMap.nSpeaker = 3;
  onMap.nOnMap = 1;
  Load({{TalkDialogSpec{1, {onMap}}}});
  ManClass man;
  man.GetManInfo()->State = 1;
  m_Owner.men[3] = &man;
  g_GameState.GameMode = 13;  // every man counts as on screen
  CQKSurface* bubble = GetWorkSurface();
  struct Case {
    int nKind;
    CQKSurface* pBubble;
    int nOnMap, nHead;
  };
  // The line asks for a bubble in every case, but only kind 0 with a surface gets one; the others
  // show the head instead, so exactly one of the two results is 1.
  for (const Case& c : {Case{0, bubble, 1, 0}, Case{0, nullptr, 0, 1}, Case{1, bubble, 0, 1}, Case{3, bubble, 0, 1}}) {
    m_pDialog->SetOwnerKind(c.nKind);
    ASSERT_EQ(m_pDialog->StartTalk(1, 0), 1);
    // Starts at a value that is neither answer, so a result that was never written fails the
    // comparison.
    int bHead = -1;
    ManClass* found = nullptr;
    m_pDialog->GetNowTalkMan(&bHead, &found, c.pBubble);
    EXPECT_EQ(m_pDialog->IsSpeakerOnMap(), c.nOnMap) << "kind " << c.nKind;
    EXPECT_EQ(bHead, c.nHead) << "kind " << c.nKind;
    EXPECT_EQ(found, &man);
  }
}

TEST_F(DialogTest, EndingMovesMode5To6And8To9AndLeavesOtherModes) {
  // A single empty line without a successor ends by itself, so no input is needed to reach the
  // mode change.
  Load({{TalkDialogSpec{1, {Line("")}}}});
  for (auto [before, after] : {std::pair{5, 6}, std::pair{8, 9}, std::pair{31, 31}}) {
    g_GameState.GameMode = before;
    ASSERT_EQ(m_pDialog->StartTalk(1, 0), 1);
    // Starts nonzero to enter the loop; a frame's answer of 0 means the talk is over, and five
    // frames are the limit.
    int answer = 1;
    for (int i = 0; i < 5 && answer; ++i) answer = Frame();
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(g_GameState.GameMode, after) << before;
  }
}

}  // namespace
}  // namespace wq7::test
