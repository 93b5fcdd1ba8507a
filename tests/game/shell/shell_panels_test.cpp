#include "game/shell/shell_panels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/input/direct_input.h"
#include "base/input/direct_joystick.h"
#include "game/collection/menu_collection.h"
#include "game/core/all_design_file.h"
#include "game/core/gui_keyboard.h"
#include "game/core/gui_mouse.h"
#include "game/core/key_bindings.h"
#include "game/core/shell_utility.h"
#include "game/gui/combat/combat_resources.h"
#include "game/gui/panels/general_menu.h"
#include "game/gui/input/game_message.h"
#include "game/gui/windows/bubble_manager.h"
#include "game/gui/windows/menu_select.h"
#include "platform/win32/input_script.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"
#include "tests/base/gfx/screen_fixture.h"
#include "tests/support/le_writer.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(PanelInputTest, MessagesBecomeKeyAndClickWords) {
  struct Case {
    UINT msg;
    WPARAM wParam;
    PanelInputRecord before;
    int result;
    PanelInputRecord after;
  };
  const PanelInputRecord none{};
  const Case cases[] = {
      {WM_KEYDOWN, VK_RETURN, none, 1, {28, 0, 0, 0, 0, 0}},
      {WM_KEYDOWN, VK_ESCAPE, none, 1, {1, 0, 0, 0, 0, 0}},
      {WM_KEYDOWN, VK_SPACE, none, 1, {57, 0, 0, 0, 0, 0}},
      {WM_KEYDOWN, VK_LEFT, none, 1, {203, 0, 0, 0, 0, 0}},
      {WM_KEYDOWN, VK_UP, none, 1, {200, 0, 0, 0, 0, 0}},
      {WM_KEYDOWN, VK_RIGHT, none, 1, {205, 0, 0, 0, 0, 0}},
      {WM_KEYDOWN, VK_DOWN, none, 1, {208, 0, 0, 0, 0, 0}},
      {WM_KEYDOWN, 'A', none, 0, none},
      {WM_KEYUP, VK_RETURN, none, 1, {0, 28, 0, 0, 0, 0}},
      {WM_KEYUP, VK_ESCAPE, none, 1, {0, 1, 0, 0, 0, 0}},
      {WM_KEYUP, VK_SPACE, none, 1, {0, 57, 0, 0, 0, 0}},
      {WM_KEYUP, VK_LEFT, none, 0, none},  // only Enter, Escape and Space report their release
      {WM_LBUTTONDOWN, 0, none, 1, {0, 0, 1, 0, 0, 0}},
      {WM_LBUTTONUP, 0, {0, 0, 1, 0, 0, 0}, 1, {0, 0, 0, 1, 0, 0}},
      {WM_LBUTTONUP, 0, none, 1, none},  // no click without a press first
      {WM_RBUTTONDOWN, 0, none, 1, {0, 0, 0, 0, 1, 0}},
      {WM_RBUTTONUP, 0, {0, 0, 0, 0, 1, 0}, 1, {0, 0, 0, 0, 0, 1}},
      {WM_RBUTTONUP, 0, none, 1, none},
      {WM_MOUSEMOVE, 0, none, 0, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.msg << " " << c.wParam);
    PanelInputRecord record = c.before;
    EXPECT_EQ(TranslatePanelInput(c.msg, c.wParam, 0, &record), c.result);
    EXPECT_EQ(std::memcmp(&record, &c.after, sizeof record), 0);
  }
  EXPECT_EQ(TranslatePanelInput(WM_KEYDOWN, VK_RETURN, 0, nullptr), 0);
}

TEST(PanelInputTest, DigitMessagesBecomeDirectInputCodes) {
  struct Case {
    UINT msg;
    WPARAM wParam;
    int result, key;
  };
  for (const Case c : {Case{WM_CHAR, '0', 1, 11}, Case{WM_CHAR, '1', 1, 2}, Case{WM_CHAR, '9', 1, 10},
                       Case{WM_KEYDOWN, VK_BACK, 0, 14}, Case{WM_CHAR, 'a', 0, -5}, Case{WM_CHAR, VK_BACK, 0, -5},
                       Case{WM_KEYDOWN, '5', 0, -5}}) {
    int key = -5;
    EXPECT_EQ(TranslateDigitInput(c.msg, c.wParam, 0, &key), c.result) << c.wParam;
    EXPECT_EQ(key, c.key) << c.wParam;
  }
}

TEST(NumberEntryTest, DigitsUpToTheMaximumAndBackspace) {
  char text[NUMBER_TEXT_SIZE] = "0";
  char* cursor = text;
  int count = 0;
  EditNumberText(&cursor, &count, 6, 14);  // Backspace on an empty text: nothing
  EXPECT_STREQ(text, "0");
  EXPECT_EQ(cursor, text);
  // Main row 1..9, 0, then the number pad's 7 8 9 4 5 6 1 2 3 0.
  for (int key : {2, 10, 11, 71, 72, 73, 75}) EditNumberText(&cursor, &count, 6, key);
  EXPECT_STREQ(text, "190789");  // the seventh digit is ignored
  EXPECT_EQ(count, 6);
  EditNumberText(&cursor, &count, 6, 14);
  EditNumberText(&cursor, &count, 6, 82);
  EditNumberText(&cursor, &count, 6, 30);  // not a digit
  EXPECT_STREQ(text, "190780");
  for (int i = 0; i < 6; ++i) EditNumberText(&cursor, &count, 6, 14);
  EXPECT_STREQ(text, "");
  for (int key : {76, 77, 79, 80, 81}) EditNumberText(&cursor, &count, 6, key);
  EXPECT_STREQ(text, "56123");
}

TEST(NumberEntryTest, AHugeMaximumStillEndsInsideTheText) {
  char text[NUMBER_TEXT_SIZE + 8];
  std::memset(text, 'x', sizeof text);
  char* cursor = text;
  int count = 0;
  for (int i = 0; i < 400; ++i) EditNumberText(&cursor, &count, 100000, 3);
  EXPECT_EQ(count, NUMBER_TEXT_SIZE - 1);
  EXPECT_EQ(text[NUMBER_TEXT_SIZE - 1], '\0');
  EXPECT_EQ(text[NUMBER_TEXT_SIZE], 'x');
}

// A general menu over an empty panel table whose panel answers come from a small table (x, y,
// width, height by panel number) and whose draws are recorded.
class RecordingGeneralMenu : public GeneralMenu {
 public:
  struct PanelDraw {
    int nPanel, nX, nY;
    CQKSurface* pSurface;
  };
  bool ShowPanelAt(int x, int y, int nPanel, CQKSurface* pSurface) override {
    if (!m_Panels.count(nPanel)) return false;
    m_Draws.push_back({nPanel, x, y, pSurface});
    return true;
  }
  bool ShowPanelOffset(int dx, int dy, int nPanel, CQKSurface* pSurface) override {
    return m_Panels.count(nPanel) &&
           ShowPanelAt(m_Panels[nPanel].left + dx, m_Panels[nPanel].top + dy, nPanel, pSurface);
  }
  bool GetPanelPosition(int nPanel, int* pnX, int* pnY) override {
    const bool known = m_Panels.count(nPanel) != 0;
    *pnX = known ? m_Panels[nPanel].left : -1;
    *pnY = known ? m_Panels[nPanel].top : -1;
    return known;
  }
  bool GetPanelSize(int nPanel, int* pnWidth, int* pnHeight) override {
    const bool known = m_Panels.count(nPanel) != 0;
    *pnWidth = known ? m_Panels[nPanel].right : -1;
    *pnHeight = known ? m_Panels[nPanel].bottom : -1;
    return known;
  }
  void ShowImageFile(const RECT* pRect, const char* pszName, int, float, float) override {
    m_szLastImage = pszName ? pszName : "";
    if (pRect) m_LastImageRect = *pRect;
  }
  std::map<int, RECT> m_Panels;  // left, top, width, height
  std::vector<PanelDraw> m_Draws;
  std::string m_szLastImage;
  RECT m_LastImageRect{};
};

// Writes an empty panel table and names it in the design table; the image set is missing.
class PanelTableFiles {
 public:
  PanelTableFiles() {
    std::memcpy(m_Saved[0], MenuLoactionFileName, sizeof m_Saved[0]);
    std::memcpy(m_Saved[1], MenuLoactionFileIdStr, sizeof m_Saved[1]);
    std::memcpy(m_Saved[2], GeneralMenuFileName, sizeof m_Saved[2]);
    m_Dir.Write("Data/Panels.dat", wq7::test::LeWriter().Fixed("Test Panels", 40).I32(0).str());
    std::strcpy(MenuLoactionFileName, "Data\\Panels.dat");
    std::strcpy(MenuLoactionFileIdStr, "Test Panels");
    std::strcpy(GeneralMenuFileName, "Data\\NoMenu.dat");
  }
  ~PanelTableFiles() {
    std::memcpy(MenuLoactionFileName, m_Saved[0], sizeof m_Saved[0]);
    std::memcpy(MenuLoactionFileIdStr, m_Saved[1], sizeof m_Saved[1]);
    std::memcpy(GeneralMenuFileName, m_Saved[2], sizeof m_Saved[2]);
  }
  PanelTableFiles(const PanelTableFiles&) = delete;
  PanelTableFiles& operator=(const PanelTableFiles&) = delete;

 private:
  char m_Saved[3][kDesignTextSize];
  wq7::test::TempDir m_Dir;
  wq7::test::ScopedCurrentDir m_Cwd{m_Dir.path()};
};

// Two buttons of 60 x 20 (panels 497 at (10, 40), 498 at (90, 40)) under a panel at (100, 200),
// a mouse and a joystick; no text, no surfaces.
class QuestionPanelTest : public ::testing::Test {
 protected:
  QuestionPanelTest() {
    SetTestClock(10000);
    m_pMenu = new RecordingGeneralMenu();
    g_pGeneralMenu = m_pMenu;
    m_pMenu->m_Panels[497] = {10, 40, 60, 20};
    m_pMenu->m_Panels[498] = {90, 40, 60, 20};
    g_pGuiMouse = new GuiMouse(nullptr);
    // A pad whose first button is Space.
    m_nPad = ScriptAddJoystick("Pad", 2, 8, 0);
    InitDirectInput(nullptr, nullptr, 1);
    g_pDxJoyProcess = new DIJoyProcess(2);
    static const JoyButtonEntry kSpace[1] = {{0, 57}};
    g_pDxJoyProcess->SetMappingTable(1, 1, kSpace);
    g_pDxJoyProcess->SetButtonMapping(1, 1);
  }
  ~QuestionPanelTest() override {
    delete g_pGeneralMenu;
    delete g_pGuiMouse;
    delete g_pDxJoyProcess;
    g_pGeneralMenu = nullptr;
    g_pGuiMouse = nullptr;
    g_pDxJoyProcess = nullptr;
    ReleaseDirectInput();
    ResetWin32ForTests();
    ClearTestClock();
  }
  // Presses and releases the pad's Space button; the next question sees the click.
  void ClickPadSpace() {
    ASSERT_NE(g_pDirectJoystick, nullptr);
    ScriptJoystickButton(m_nPad, 0, true);
    g_pDirectJoystick->ReadJoyState();
    ASSERT_EQ(g_pDxJoyProcess->IsButtonClicked(57), 0);  // the press arms the click
    ScriptJoystickButton(m_nPad, 0, false);
    g_pDirectJoystick->ReadJoyState();
  }
  int Ask(const PanelInputRecord* input, int start = 0, int first = 0) {
    return ShowQuestionPanel(100, 200, input, nullptr, 1, start, first, 10, 0, 0);
  }
  int Key(int key) {
    PanelInputRecord input{key, 0, 0, 0, 0, 0};
    return Ask(&input);
  }
  void MouseAt(int x, int y) { g_pGuiMouse->SetCursorPos(x, y); }
  int LastButtonDrawn() const { return m_pMenu->m_Draws.back().nPanel; }
  PanelTableFiles m_Files;
  RecordingGeneralMenu* m_pMenu = nullptr;
  int m_nPad = 0;
};

TEST_F(QuestionPanelTest, WithoutAnInputRecordOnlyTheJoystickConfirms) {
  EXPECT_EQ(Ask(nullptr, 1, 2), 0);
  // The start puts the cursor on the second button: (100 + 90 + 40, 200 + 40 + 10).
  EXPECT_EQ(g_pGuiMouse->GetX(), 230);
  EXPECT_EQ(g_pGuiMouse->GetY(), 250);
  EXPECT_EQ(Ask(nullptr), 0);
  EXPECT_EQ(LastButtonDrawn(), 498);
  MouseAt(110, 240);  // the first button's top left corner (ends inclusive)
  EXPECT_EQ(Ask(nullptr), 0);
  EXPECT_EQ(LastButtonDrawn(), 497);
  MouseAt(170, 260);  // its bottom right corner
  EXPECT_EQ(Ask(nullptr), 0);
  ClickPadSpace();
  EXPECT_EQ(Ask(nullptr), 1);
}

TEST_F(QuestionPanelTest, KeysMoveTheSelectionWithA250MsRepeat) {
  Ask(nullptr, 1, 0);
  MouseAt(0, 0);
  EXPECT_EQ(Key(208), 0);  // Down: second button, cursor follows
  EXPECT_EQ(LastButtonDrawn(), 498);
  EXPECT_EQ(g_pGuiMouse->GetX(), 230);
  AdvanceTestClock(249);
  Key(208);  // the same key too soon: no move
  EXPECT_EQ(LastButtonDrawn(), 498);
  Key(200);  // another key moves at once
  EXPECT_EQ(LastButtonDrawn(), 497);
  AdvanceTestClock(250);
  Key(200);
  EXPECT_EQ(LastButtonDrawn(), 498);
  EXPECT_EQ(Key(57), 2);  // Space confirms the second button
  Ask(nullptr, 1, 0);
  EXPECT_EQ(Key(28), 1);  // Enter, the first
}

TEST_F(QuestionPanelTest, CancelAndClicks) {
  Ask(nullptr, 1, 0);
  EXPECT_EQ(Key(1), 2);  // Escape
  PanelInputRecord right{0, 0, 0, 0, 0, 1};
  EXPECT_EQ(Ask(&right), 2);
  MouseAt(200, 250);
  PanelInputRecord click{0, 0, 0, 1, 0, 0};
  EXPECT_EQ(Ask(&click), 2);  // a click on the second button
  MouseAt(20, 20);
  EXPECT_EQ(Ask(&click), 0);  // a click beside both buttons
  // The picture panel: its own background and texts, and cancel answers 3.
  EXPECT_EQ(ShowQuestionImagePanel(100, 200, nullptr, nullptr, 1, 1, 0, 10, 0), 0);
  EXPECT_EQ(m_pMenu->m_szLastImage, "UI\\UI\\G_QuestionPannel");
  EXPECT_EQ(m_pMenu->m_LastImageRect.right, 356);
  EXPECT_EQ(m_pMenu->m_LastImageRect.bottom, 328);
  PanelInputRecord escape{1, 0, 0, 0, 0, 0};
  EXPECT_EQ(ShowQuestionImagePanel(100, 200, &escape, nullptr, 1, 0, 0, 10, 0), 3);
  ClickPadSpace();  // not consulted
  EXPECT_EQ(ShowQuestionImagePanel(100, 200, nullptr, nullptr, 1, 0, 0, 10, 0), 0);
}

TEST_F(QuestionPanelTest, NumberPanelShowsZeroUntilTheFirstDigitReplacesIt) {
  int value = -1;
  auto Number = [&](int key, int start = 0, int reset = 0) {
    PanelInputRecord input{key, 0, 0, 0, 0, 0};
    return ShowNumberPanel(100, 200, &value, start, 10, 0, reset, 9, &input);
  };
  EXPECT_EQ(Number(0, 1, 1), 0);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(Number(6), 0);  // '5': the value shown is read before the key
  EXPECT_EQ(value, 0);
  EXPECT_STREQ(GetNumberPanelText(), "5");
  Number(3);  // '2'
  Number(0);
  EXPECT_EQ(value, 52);
  for (int key : {2, 3, 4, 5, 6, 7, 8}) Number(key);  // at most 6 digits, even when 9 are asked
  EXPECT_STREQ(GetNumberPanelText(), "521234");
  EXPECT_EQ(Number(156), 1);  // number-pad Enter confirms the first option
  Number(205);                // Right: the second option
  EXPECT_EQ(Number(28), 2);
  EXPECT_EQ(Number(1), 2);  // Escape
  // A reset starts again from 0.
  Number(0, 1, 1);
  Number(14);
  EXPECT_STREQ(GetNumberPanelText(), "0");
}

TEST(SystemLocaleTest, FirstSetVariableDecides) {
  struct Case {
    const char* all;
    const char* messages;
    const char* lang;
    int kind;
  };
  for (const Case c : {Case{"zh_TW.UTF-8", nullptr, nullptr, 1}, Case{nullptr, "zh_CN.GB2312", "zh_TW", 2},
                       Case{"", nullptr, "zh_TW.Big5", 1}, Case{"en_US.UTF-8", nullptr, "zh_TW", 0},
                       Case{nullptr, nullptr, "zh_HK.UTF-8", 0}, Case{nullptr, nullptr, nullptr, 0},
                       Case{nullptr, nullptr, "zh_CN", 2}}) {
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    const char* values[] = {c.all, c.messages, c.lang};
    std::string saved[3];
    bool had[3];
    for (int i = 0; i < 3; ++i) {
      const char* old = std::getenv(names[i]);
      had[i] = old != nullptr;
      saved[i] = old ? old : "";
      if (values[i]) setenv(names[i], values[i], 1);
      else unsetenv(names[i]);
    }
    EXPECT_EQ(GetSystemLocaleKind(), c.kind) << (c.all ? c.all : "-") << " " << (c.lang ? c.lang : "-");
    for (int i = 0; i < 3; ++i) {
      if (had[i]) setenv(names[i], saved[i].c_str(), 1);
      else unsetenv(names[i]);
    }
  }
}

}  // namespace

namespace {

// The box drawings on a 5-6-5 surface of the headless device.
class BoxDrawingTest : public ScreenFixture {};

constexpr WORD kWhite = 0xFFFF, kGrey7F = 0x7BEF, kCyan = 0x07FF, kBlue = 0x041F;

TEST_F(BoxDrawingTest, ProgressBarFillsItsShareOfTheInnerWidth) {
  struct Case {
    int percent, filledColumns;
  };
  // 12 wide: 10 inner columns; the fill runs from column 1 to (w - 2) * percent / 100, exclusive.
  for (const Case c : {Case{0, 0}, Case{50, 4}, Case{100, 9}, Case{25, 1}}) {
    SCOPED_TRACE(c.percent);
    CQKSurface* surface = Surface16(12, 6, 0);
    DrawProgressBar(0, 0, 12, 6, c.percent, surface);
    const std::vector<WORD> p = Pixels(surface);
    EXPECT_EQ(p[0], kGrey7F);  // the sunken frame's top left
    for (int x = 1; x <= 9; ++x) EXPECT_EQ(p[2 * 12 + x], x <= c.filledColumns ? kBlue : kWhite) << x;
  }
}

TEST_F(BoxDrawingTest, RaisedBoxHasALightTopLeftAndACyanFace) {
  CQKSurface* surface = Surface16(12, 8, 0);
  DrawRaisedBox(0, 0, 10, 6, surface);
  const std::vector<WORD> p = Pixels(surface);
  EXPECT_EQ(p[0], 0xDEFB);           // 0xDFDFDF
  EXPECT_EQ(p[1 * 12 + 1], kWhite);  // the inner highlight
  EXPECT_EQ(p[3 * 12 + 4], kCyan);   // the face
  EXPECT_EQ(p[6 * 12 + 4], 0x10A2);  // the outer shadow below, 0x171717
  EXPECT_EQ(p[5 * 12 + 4], kGrey7F);  // the inner shadow
}

}  // namespace
