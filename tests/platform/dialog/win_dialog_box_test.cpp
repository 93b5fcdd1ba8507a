// The dialog toolkit: resources by id, the modal loop and its messages (Esc and WM_CLOSE to the
// procedure, clicks by mouse through Dear ImGui, a quit message kept for the caller), the
// control calls by id, drop-down lists and their notification, number edits, and the open-file
// answer. Drawing is checked on a headless device: the dialog lies over the frame it found.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/dialog/win_dialog_box.h"
#include "platform/win32/input_record.h"
#include "platform/win32/win_file.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "tests/platform/d3d9/d3d9_test_support.h"

namespace {

// Button 103 has a Big5 label ("open").
const DialogControlResource kToolkitControls[] = {
    {0, kDialogGroupBox, "Group", 4, 4, 292, 150, 0},
    {101, kDialogCheckBox, "Check", 16, 24, 120, 20, 0},
    {102, kDialogCheckBox, "Hidden", 16, 50, 120, 20, kDialogHidden},
    {103, kDialogButton, "\xb6\x7d\xb1\xd2", 16, 76, 100, 24, 0},
    {104, kDialogEdit, "", 150, 24, 80, 20, 0},
    {105, kDialogDropList, "", 150, 76, 120, 20, 0},
    {106, kDialogButton, "Off", 16, 110, 100, 24, kDialogDisabled},
};
// The 7 is the length of kToolkitControls and must change with it. The drawing test also relies on
// the width of 300.
const DialogResource kToolkitDialog = {900, "Toolkit", 300, 160, kToolkitControls, 7};

// Messages received by ToolkitProc, in order. It is a global because the procedure is a plain
// function pointer and has no other place to put them; the fixture empties it before a test.
std::vector<std::pair<UINT, WPARAM>> g_ToolkitCalls;

// Records the message first, so even the one that ends the dialog is in the list. The drop-down
// list gets two entries with the first chosen, which the list test counts on, and 7 is the result
// that tells an end by this procedure from other ends.
INT_PTR ToolkitProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  g_ToolkitCalls.emplace_back(message, wParam);
  if (message == WM_INITDIALOG) {
    SendDlgItemMessageA(hDlg, 105, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("zero"));
    SendDlgItemMessageA(hDlg, 105, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
    SendDlgItemMessageA(hDlg, 105, CB_SETCURSEL, 0, 0);
    return 1;
  }
  if ((message == WM_KEYDOWN && wParam == VK_ESCAPE) || message == WM_CLOSE) EndDialog(hDlg, 7);
  return 0;
}

class DialogToolkitTest : public ::testing::Test {
 protected:
  DialogToolkitTest() {
    RegisterDialogResource(&kToolkitDialog);
    g_ToolkitCalls.clear();
    // Messages left in the queue by an earlier test, a quit message above all, would otherwise
    // reach the next dialog's loop.
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  // The hooks, the device and the file answer are set globally and would outlast the test. A
  // device made in a test body is already destroyed when this runs, so the pointer to it must not
  // stay behind.
  ~DialogToolkitTest() override {
    SetDialogPassHook(nullptr);
    SetDialogFrameHook(nullptr);
    SetDialogDevice(nullptr);
    SetOpenFileAnswer(nullptr);
  }
  // Returns when the dialog has ended, so the hook, or input it posts, has to bring that about.
  // The hook is a plain function pointer: lambdas passed here cannot capture, which is why some
  // tests keep their results in static variables.
  static INT_PTR Run(void (*pfnPass)(HWND, int)) {
    SetDialogPassHook(pfnPass);
    return DialogBoxParamA(nullptr, 900, nullptr, ToolkitProc, 0);
  }
  // Looks for the pair anywhere in the list; neither order nor number of calls is checked.
  static bool Called(UINT message, WPARAM wParam) {
    for (const auto& c : g_ToolkitCalls)
      if (c.first == message && c.second == wParam) return true;
    return false;
  }
};

TEST_F(DialogToolkitTest, AnUnknownResourceRunsNothing) {
  // No resource 901 is registered: the call gives -1 and the procedure does not even see
  // WM_INITDIALOG.
  EXPECT_EQ(DialogBoxParamA(nullptr, 901, nullptr, ToolkitProc, 0), -1);
  EXPECT_TRUE(g_ToolkitCalls.empty());
}

TEST_F(DialogToolkitTest, EscapeGoesToTheProcedureWhichEndsTheLoopWithItsResult) {
  // The key is posted from the second pass, when the loop is already running, and the 7 can come
  // only from the EndDialog in ToolkitProc.
  const INT_PTR r = Run([](HWND, int nPass) {
    if (nPass == 2) PostMessageA(nullptr, WM_KEYDOWN, VK_ESCAPE, 0);
  });
  EXPECT_EQ(r, 7);
  ASSERT_FALSE(g_ToolkitCalls.empty());
  EXPECT_EQ(g_ToolkitCalls.front().first, static_cast<UINT>(WM_INITDIALOG));
  EXPECT_EQ(GetActiveDialog(), nullptr);
}

TEST_F(DialogToolkitTest, AQuitMessageEndsTheLoopAndStaysForTheCaller) {
  Run([](HWND, int nPass) {
    if (nPass == 1) PostQuitMessage(3);
  });
  MSG m{};
  // The loop has seen the quit message but must leave it in the queue, or the caller's own loop
  // would never stop. Reading it with PM_REMOVE also clears it away for what follows.
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
}

// A replayed run drives the dialog a pass a frame, and one that runs out closes it instead of
// leaving it waiting for input that never comes.
TEST_F(DialogToolkitTest, AReplayPlaysIntoTheDialogAndItsEndClosesIt) {
  ReplayEvent esc;
  esc.kind = ReplayEventKind::kKey;
  esc.n[0] = VK_ESCAPE;
  esc.n[2] = 1;
  esc.n[3] = 1;  // down
  // It never calls EndDialog and refuses WM_CLOSE by returning 0, so the loop itself has to end
  // the dialog, with IDCANCEL.
  const DLGPROC keepsOpen = [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return 0; };
  struct Case {
    const char* name;
    std::vector<std::vector<ReplayEvent>> frames;
    DLGPROC pProc;
    INT_PTR nResult;
    // 0 skips the check of the last message, as keepsOpen records none.
    UINT lastMessage;
  };
  const Case cases[] = {
      {"Esc in the replay's third frame", {{}, {}, {esc}, {}}, ToolkitProc, 7, WM_KEYDOWN},
      {"the replay runs out", {{}, {}}, ToolkitProc, 7, WM_CLOSE},
      {"the replay runs out, the procedure keeps it open", {{}}, keepsOpen, IDCANCEL, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_ToolkitCalls.clear();
    ReplayFile replay;
    replay.Frames = c.frames;
    StartInputReplay(replay);
    EXPECT_EQ(DialogBoxParamA(nullptr, 900, nullptr, c.pProc, 0), c.nResult);
    if (c.lastMessage) {
      ASSERT_FALSE(g_ToolkitCalls.empty());
      EXPECT_EQ(g_ToolkitCalls.back().first, c.lastMessage);
    }
    // The replay is global and has to stop before the next case starts its own.
    StopInputSessionsForTests();
  }
}

TEST_F(DialogToolkitTest, ClicksFlipCheckBoxesAndPressButtonsButNotHiddenOrDisabledOnes) {
  // All steps run inside the first pass, which ends the dialog itself. ClickDlgItem answers 1 for
  // a click that was taken, and 0 for a hidden or disabled control, one that is not clickable, or
  // an unknown id.
  Run([](HWND h, int) {
    EXPECT_EQ(ClickDlgItem(h, 101), 1);
    EXPECT_EQ(IsDlgButtonChecked(h, 101), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(ClickDlgItem(h, 102), 0);
    EXPECT_EQ(ClickDlgItem(h, 106), 0);
    EXPECT_EQ(ClickDlgItem(h, 103), 1);
    EXPECT_EQ(ClickDlgItem(h, 104), 0) << "an edit is not clicked";
    EXPECT_EQ(ClickDlgItem(h, 999), 0);
    EndDialog(h, 0);
  });
  // WM_COMMAND carries the control id in the low word of wParam and the notification code in the
  // high word.
  EXPECT_TRUE(Called(WM_COMMAND, MAKEWPARAM(101, BN_CLICKED)));
  EXPECT_TRUE(Called(WM_COMMAND, MAKEWPARAM(103, BN_CLICKED)));
  // The 0 returned for the hidden box does not prove that the procedure was left alone; this does.
  EXPECT_FALSE(Called(WM_COMMAND, MAKEWPARAM(102, BN_CLICKED)));
}

TEST_F(DialogToolkitTest, DropListsKeepTheirSelectionAndNotifyAChange) {
  Run([](HWND h, int) {
    EXPECT_EQ(SendDlgItemMessageA(h, 105, CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(SendDlgItemMessageA(h, 105, CB_GETCURSEL, 0, 0), 0);
    // The list holds indexes 0 and 1. A bad index is not just refused: it also drops the selection
    // made in WM_INITDIALOG.
    EXPECT_EQ(SendDlgItemMessageA(h, 105, CB_SETCURSEL, 5, 0), CB_ERR);
    EXPECT_EQ(SendDlgItemMessageA(h, 105, CB_GETCURSEL, 0, 0), CB_ERR) << "a bad index leaves none chosen";
    EXPECT_EQ(SelectDlgItem(h, 105, 1), 1);
    EXPECT_EQ(SendDlgItemMessageA(h, 105, CB_GETCURSEL, 0, 0), 1);
    // Index 2 is one past the last entry.
    EXPECT_EQ(SelectDlgItem(h, 105, 2), 0);
    EXPECT_EQ(SendDlgItemMessageA(h, 104, CB_GETCOUNT, 0, 0), CB_ERR) << "an edit has no list";
    EndDialog(h, 0);
  });
  EXPECT_TRUE(Called(WM_COMMAND, MAKEWPARAM(105, CBN_SELCHANGE)));
}

TEST_F(DialogToolkitTest, NumberEditsReadSignedNumbersAndRefuseOtherText) {
  Run([](HWND h, int) {
    // Blanks around a number are accepted. Empty text, a trailing letter and a number too large
    // for an int give 0 with the flag FALSE, so the flag alone tells them from a real 0.
    const struct {
      const char* text;
      BOOL ok;
      int value;
    } cases[] = {{"42", TRUE, 42}, {" -7 ", TRUE, -7}, {"", FALSE, 0}, {"12a", FALSE, 0}, {"99999999999", FALSE, 0}};
    for (const auto& t : cases) {
      SetDlgItemTextA(h, 104, t.text);
      // 2 is neither TRUE nor FALSE, so a flag left unwritten fails the check.
      BOOL ok = 2;
      EXPECT_EQ(static_cast<int>(GetDlgItemInt(h, 104, &ok, TRUE)), t.value) << t.text;
      EXPECT_EQ(ok, t.ok) << t.text;
    }
    // The value travels as unsigned; the last argument makes it print as -5 and not as 4294967295
    // - 4.
    SetDlgItemInt(h, 104, static_cast<UINT>(-5), TRUE);
    // Room for three characters and the terminator: "-5" fits, while "123456" is cut to "123" and
    // the returned length is 3.
    char sz[4];
    EXPECT_EQ(GetDlgItemTextA(h, 104, sz, sizeof sz), 2u);
    EXPECT_STREQ(sz, "-5");
    SetDlgItemTextA(h, 104, "123456");
    EXPECT_EQ(GetDlgItemTextA(h, 104, sz, sizeof sz), 3u) << "cut to the buffer";
    EndDialog(h, 0);
  });
}

// A person's click: the pointer moves there, the button goes down and up (one pass each).
void ToolkitMouseClick(HWND h, int nId) {
  int x = 0, y = 0;
  // A failed ASSERT leaves this helper only; the dialog's loop goes on in the caller.
  ASSERT_TRUE(GetDlgItemCentre(h, nId, &x, &y));
  // The point lies 40 left of the centre. Check box 101 is 120 wide, so that is still 20 inside
  // its left edge.
  const LPARAM at = MAKELPARAM(static_cast<WORD>(x - 40), static_cast<WORD>(y));
  PostMessageA(nullptr, WM_MOUSEMOVE, 0, at);
  PostMessageA(nullptr, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageA(nullptr, WM_LBUTTONUP, 0, at);
}

TEST_F(DialogToolkitTest, AMouseClickOnACheckBoxFlipsItAndNotifies) {
  TestDevice t;
  ASSERT_TRUE(MakeDevice(t, 640, 480));
  SetDialogDevice(t.device.get());
  // 9 is no check state, so a sixth pass that never comes shows as a failure.
  static UINT s_nChecked = 9;
  Run([](HWND h, int nPass) {
    if (nPass == 1) ToolkitMouseClick(h, 101);
    // The click is posted, not carried out at once. Its three messages need a pass each, so the
    // state is read some passes later.
    if (nPass == 6) {
      s_nChecked = IsDlgButtonChecked(h, 101);
      EndDialog(h, 0);
    }
  });
  EXPECT_EQ(s_nChecked, static_cast<UINT>(BST_CHECKED));
  EXPECT_TRUE(Called(WM_COMMAND, MAKEWPARAM(101, BN_CLICKED)));
}

TEST_F(DialogToolkitTest, TheDialogIsDrawnOverTheFrameItFound) {
  TestDevice t;
  ASSERT_TRUE(MakeDevice(t, 640, 480));
  // Green marks the frame that is there before the dialog opens; both pixel checks below compare
  // with it.
  t.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
  SetDialogDevice(t.device.get());
  static std::vector<DWORD> s_Pixels;
  static RECT s_Rect;
  // The frame is read while the dialog is still open, and before EndDialog, so pixels and
  // rectangle belong together.
  SetDialogFrameHook([](HWND h, IDirect3DDevice9* d) {
    s_Pixels = ReadPixels(d);
    GetDialogRect(h, &s_Rect);
    EndDialog(h, 0);
  });
  Run(nullptr);
  ASSERT_EQ(s_Pixels.size(), 640u * 480u);
  // Centred on the 640 wide target: 170 pixels are left on either side.
  EXPECT_EQ(s_Rect.left, (640 - 300) / 2);
  EXPECT_EQ(s_Pixels[5 * 640 + 5] & 0xFFFFFF, 0x00FF00u) << "the frame under it stays";
  // Pixels are stored row by row, so the index is y * 640 + x; this one is 5 in from the right and
  // bottom edges. The mask in the checks drops the alpha byte.
  const DWORD inside = s_Pixels[static_cast<size_t>(s_Rect.bottom - 5) * 640 + static_cast<size_t>(s_Rect.right - 5)];
  EXPECT_NE(inside & 0xFFFFFF, 0x00FF00u) << "the dialog covers its place";
}

TEST_F(DialogToolkitTest, OpenFileAnswersOnceAndMovesTheCurrentFolder) {
  char szFile[64] = {};
  OPENFILENAMEA ofn{};
  ofn.lpstrFile = szFile;
  ofn.nMaxFile = sizeof szFile;
  EXPECT_FALSE(GetOpenFileNameA(&ofn)) << "no answer: cancelled";
  char szBefore[260];
  GetCurrentDirectoryA(sizeof szBefore, szBefore);
  SetOpenFileAnswer("a.fmp");
  EXPECT_TRUE(GetOpenFileNameA(&ofn));
  // A bare name is joined to the current folder, so the caller receives a full path.
  EXPECT_EQ(std::string(szFile), std::string(szBefore) + "\\a.fmp");
  EXPECT_FALSE(GetOpenFileNameA(&ofn)) << "once";
  // 199 characters and a terminator cannot fit the 64 bytes given in nMaxFile.
  char szLong[200];
  std::memset(szLong, 'x', sizeof szLong - 1);
  szLong[sizeof szLong - 1] = 0;
  SetOpenFileAnswer(szLong);
  EXPECT_FALSE(GetOpenFileNameA(&ofn)) << "a name longer than the buffer is refused";
}

}  // namespace
