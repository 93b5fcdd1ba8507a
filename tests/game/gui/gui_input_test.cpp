// The mouse and keyboard state objects, the confirm test and the message dispatcher's routing
// by game mode.
#include <string>
#include <vector>

#include "game/core/game_state.h"
#include "game/gui/input/game_message.h"
#include "tests/game/gui/input_fixture.h"

namespace wq7::test {
namespace {

using GuiMouseTest = GuiInputFixture;

TEST_F(GuiMouseTest, ButtonFlagsFollowTheLastMessageAndSurviveReading) {
  // Each flag holds the last message for its button: after a press only the down flag is set, and
  // after a release only the up flag.
  g_pGuiMouse->OnLButtonDown();
  EXPECT_EQ(g_pGuiMouse->IsLButtonDown(), 1);
  g_pGuiMouse->OnLButtonUp();
  // Reads both flags twice, because these getters must not consume what they report. TakeWheelDown
  // in the next test does consume its flag.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(g_pGuiMouse->IsLButtonDown(), 0);
    EXPECT_EQ(g_pGuiMouse->IsLButtonUp(), 1);
  }
  g_pGuiMouse->OnRButtonDown();
  EXPECT_EQ(g_pGuiMouse->IsRButtonDown(), 1);
  EXPECT_EQ(g_pGuiMouse->IsLButtonUp(), 1);  // the other button keeps its flags
  g_pGuiMouse->ClearButtons();
  // The sum is 0 only when both flags, each 0 or 1, are cleared.
  EXPECT_EQ(g_pGuiMouse->IsLButtonUp() + g_pGuiMouse->IsRButtonDown(), 0);
}

TEST_F(GuiMouseTest, WheelFlagLastsTwoSecondsAndTheOtherDirectionReplacesIt) {
  g_pGuiMouse->SetWheelUp();
  // At 1999 ms the flag still stands after Update. One more millisecond makes 2000, and then
  // Update drops it, so the limit itself counts as expired.
  AdvanceTestClock(1999);
  g_pGuiMouse->Update();
  EXPECT_EQ(g_pGuiMouse->IsWheelUp(), 1);
  AdvanceTestClock(1);
  g_pGuiMouse->Update();
  EXPECT_EQ(g_pGuiMouse->IsWheelUp(), 0);

  g_pGuiMouse->SetWheelUp();
  // Setting one direction clears the other, so a quick change of direction never leaves both wheel
  // flags set.
  g_pGuiMouse->SetWheelDown();
  EXPECT_EQ(g_pGuiMouse->IsWheelUp(), 0);
  // TakeWheelDown returns the flag and clears it in one step, so the second call gives 0 with no
  // time passed.
  EXPECT_EQ(g_pGuiMouse->TakeWheelDown(), 1);
  EXPECT_EQ(g_pGuiMouse->TakeWheelDown(), 0);
}

TEST_F(GuiMouseTest, CursorIsReadInClientCoordinatesAndAreasExcludeTheirFarEdges) {
  // The global SetCursorPos takes screen coordinates. Adding the client origin makes the expected
  // 30 and 40 hold wherever the window sits.
  POINT origin{0, 0};
  ClientToScreen(m_hWnd, &origin);
  ::SetCursorPos(origin.x + 30, origin.y + 40);
  g_pGuiMouse->Update();
  EXPECT_EQ(g_pGuiMouse->GetX(), 30);
  EXPECT_EQ(g_pGuiMouse->GetY(), 40);
  // The first rectangle covers just the pixel (30, 40). The second ends at right 30 and bottom 40,
  // which are excluded, so the cursor lies just outside it.
  const RECT in{30, 40, 31, 41}, out{20, 20, 30, 40};
  EXPECT_EQ(g_pGuiMouse->IsInRect(&in), 1);
  EXPECT_EQ(g_pGuiMouse->IsInRect(&out), 0);
  // A null rectangle stands for no limit and matches wherever the cursor is.
  EXPECT_EQ(g_pGuiMouse->IsInRect(nullptr), 1);
  // y 40 is well inside 0..100, so the excluded right edge at x 30 alone decides the answer.
  EXPECT_EQ(g_pGuiMouse->IsInArea(0, 0, 30, 100), 0);
  g_pGuiMouse->SetCursorPos(5, 6);
  // The member SetCursorPos took client coordinates, while the global GetCursorPos answers in
  // screen ones, so the origin is added back here.
  POINT pt{};
  GetCursorPos(&pt);
  EXPECT_EQ(pt.x, origin.x + 5);
  EXPECT_EQ(pt.y, origin.y + 6);
}

using GuiKeyboardTest = GuiInputFixture;

TEST_F(GuiKeyboardTest, TableGivesTheVirtualKeyOfEachCode) {
  struct Case {
    int code, vk;
  };
  // Several codes may share a result: 28 and 156 both give 13. Codes without a key give 0, and -1
  // and 256 probe just outside the table on either side.
  const Case cases[] = {{1, 27},    {2, '1'},   {10, '9'},  {11, '0'},   {14, 8},    {15, 9},    {16, 'Q'},
                        {25, 'P'},  {28, 13},   {29, 162},  {30, 'A'},   {38, 'L'},  {42, 160},  {44, 'Z'},
                        {50, 'M'},  {54, 161},  {55, 106},  {56, 164},   {57, 32},   {58, 20},   {59, 112},
                        {68, 121},  {69, 144},  {70, 145},  {71, 103},   {73, 105},  {74, 109},  {75, 100},
                        {77, 102},  {78, 107},  {79, 97},   {81, 99},    {82, 96},   {83, 110},  {87, 122},
                        {88, 123},  {100, 124}, {102, 126}, {112, 21},   {121, 28},  {123, 29},  {148, 25},
                        {156, 13},  {157, 163}, {181, 111}, {184, 165},  {197, 19},  {199, 36},  {200, 38},
                        {201, 33},  {203, 37},  {205, 39},  {207, 35},   {208, 40},  {209, 34},  {219, 91},
                        {220, 92},  {221, 93},  {0, 0},     {12, 0},     {13, 0},    {26, 0},    {39, 0},
                        {43, 0},    {51, 0},    {53, 0},    {84, 0},     {210, 0},   {211, 0},   {255, 0},
                        {-1, 0},    {256, 0}};
  int nonZero = 0;
  // Counts the non-zero entries of the whole table, so an entry added or lost outside the sampled
  // cases still fails the test.
  for (int code = 0; code < 256; ++code) nonZero += DIKToVirtualKey(code) != 0;
  EXPECT_EQ(nonZero, 97);
  for (const Case& c : cases) EXPECT_EQ(DIKToVirtualKey(c.code), c.vk) << c.code;
}

TEST_F(GuiKeyboardTest, StateIsHeldThenJustReleasedForOneUpdate) {
  struct Step {
    bool down;
    int expected;
  };
  // 1 means held, 2 means released since the previous update, and 0 means up. The 2 lasts for one
  // Update, so a reader that skips an update misses the release.
  const Step steps[] = {{true, 1}, {true, 1}, {false, 2}, {false, 0}};
  for (const Step& s : steps) {
    // A key is scripted only when its state must change: steps two and four send nothing, and show
    // what a further Update does on its own.
    if (s.down != (GetKeyState(VK_RETURN) < 0)) ScriptKey(VK_RETURN, s.down);
    // The thread's key state changes only as its messages are taken from the queue, so pumping
    // must come before Update.
    Pump();
    g_pGuiKeyboard->Update();
    EXPECT_EQ(g_pGuiKeyboard->GetKeyState(28), s.expected);
  }
}

TEST_F(GuiKeyboardTest, KeypadEnterReadsEnterAndDeleteIsNeverDown) {
  // Codes 28 and 156 map to the same virtual key, so the extended flag makes no difference and
  // both read as held.
  Key(VK_RETURN, true, /*extended=*/true);
  EXPECT_EQ(g_pGuiKeyboard->GetKeyState(156), 1);
  EXPECT_EQ(g_pGuiKeyboard->GetKeyState(28), 1);
  Key(VK_RETURN, false, true);
  // Delete really is pressed here, but code 211 maps to 0 in the table, so there is no key state
  // to report.
  Key(VK_DELETE, true);
  EXPECT_EQ(g_pGuiKeyboard->GetKeyState(211), 0);
}

TEST_F(GuiKeyboardTest, MarkedKeyReadsAsReleasedAndResetForgetsEveryKey) {
  // Marking sets state 2 directly, with no key message and no Update. SetKeyDown then overrides it
  // with 1.
  g_pGuiKeyboard->MarkKey(VK_SPACE);
  EXPECT_EQ(g_pGuiKeyboard->GetKeyState(57), 2);
  g_pGuiKeyboard->SetKeyDown(VK_SPACE);
  EXPECT_EQ(g_pGuiKeyboard->GetKeyState(57), 1);
  g_pGuiKeyboard->SetKeyDown(300);  // outside the table: nothing
  Key(VK_ESCAPE, true);
  g_pGuiKeyboard->Reset();
  EXPECT_EQ(g_pGuiKeyboard->GetKeyState(1), 0);
  EXPECT_EQ(GetKeyState(VK_ESCAPE) & 0x8000, 0);  // the thread forgot it too
  // Update takes its state from the thread again, so Escape would come back here if Reset had
  // cleared only the object's own table.
  g_pGuiKeyboard->Update();
  EXPECT_EQ(g_pGuiKeyboard->GetKeyState(1), 0);
}

TEST(ConfirmMessageTest, ButtonPressesAndSpaceEscEnterKeyPressesConfirm) {
  struct Case {
    UINT msg;
    WPARAM wParam;
    int confirms;
  };
  // wParam counts for WM_KEYDOWN alone: the right button confirms with 99 in it. Enter confirms as
  // a key press, but not as WM_KEYUP or WM_CHAR.
  const Case cases[] = {{WM_LBUTTONDOWN, 0, 1}, {WM_RBUTTONDOWN, 99, 1}, {WM_KEYDOWN, 32, 1},
                        {WM_KEYDOWN, 27, 1},    {WM_KEYDOWN, 13, 1},     {WM_KEYUP, 13, 0},
                        {WM_KEYDOWN, 112, 0},   {WM_LBUTTONUP, 0, 0},    {WM_LBUTTONDBLCLK, 0, 0},
                        {WM_CHAR, 13, 0}};
  for (const Case& c : cases) EXPECT_EQ(IsConfirmMessage(c.msg, c.wParam), c.confirms) << c.msg << " " << c.wParam;
}

// Records which screen saw the message; answers are set per test.
struct FakeScreens : GameMessageHandlers {
  std::vector<std::string> calls;
  int nAnswer = 0;
  int nVideoWrites = -1;  // mode the video handler writes, -1 none
  int TitleMsgProc(UINT, WPARAM, LPARAM) override { return Call("title"); }
  void RestartTitleAnim() override { calls.push_back("anim"); }
  int VideoMsgProc(UINT, WPARAM, LPARAM, int* pnMode) override {
    // The mode is written through the pointer the dispatcher passes in. With -1 it stays as the
    // dispatcher set it.
    if (nVideoWrites >= 0) *pnMode = nVideoWrites;
    return Call("video");
  }
  int MainMenuMsgProc(UINT, WPARAM, LPARAM) override {
    // Stands for a menu that changes the mode while handling its message, which the dispatcher can
    // notice only after the call.
    g_GameState.GameMode = nSwitchTo;
    return Call("mainmenu");
  }
  void ShopMsgProc(HWND, UINT, WPARAM, LPARAM) override {
    g_GameState.GameMode = nSwitchTo;
    Call("shop");
  }
  void StorySelectMsgProc(HWND, UINT, WPARAM, LPARAM) override { Call("story"); }
  void CollectionMsgProc(HWND, UINT, WPARAM, LPARAM) override { Call("collection"); }
  // The mode goes into the recorded name, so the tests also check which mode number the field is
  // given.
  int FieldMsgProc(HWND, UINT, WPARAM, LPARAM, int nMode) override { return Call("field" + std::to_string(nMode)); }
  void FieldClearWalkInput(int bFull) override { calls.push_back("walkreset" + std::to_string(bFull)); }
  void SetCursorType(int nShape) override { calls.push_back("cursor" + std::to_string(nShape)); }
  // Records the call and gives back the answer set by the test. The void handlers drop that
  // answer.
  int Call(const std::string& name) {
    calls.push_back(name);
    return nAnswer;
  }
  // 46 is the main menu's own mode, so by default a main menu message leaves the mode unchanged.
  int nSwitchTo = 46;
};

class DispatchTest : public GuiInputFixture {
 protected:
  void SetUp() override {
    GuiInputFixture::SetUp();
    SetGameMessageHandlers(&m_Screens);
  }
  void TearDown() override {
    // The dispatcher was given a pointer to a member of this fixture, so it must be unset before
    // the fixture is destroyed.
    SetGameMessageHandlers(nullptr);
    g_GameState.GameMode = 0;
    GuiInputFixture::TearDown();
  }
  // Sets the mode anew and empties the call list, so each check sees one message only. The default
  // key 65 is 'A', which does not confirm.
  int Dispatch(int nMode, UINT uMsg = WM_KEYDOWN, WPARAM wParam = 65) {
    g_GameState.GameMode = nMode;
    m_Screens.calls.clear();
    return DispatchGameMessage(m_hWnd, uMsg, wParam, 0);
  }
  FakeScreens m_Screens;
};

TEST_F(DispatchTest, EachModeReachesItsScreenAndAnswersAsTheTableSays) {
  struct Case {
    int mode;
    int answer;  // what the screen answers
    std::vector<std::string> calls;
    int result;
  };
  // Title, main menu and field answers are passed on. Shop, story and collection return nothing,
  // so the result is 0 although the fake is set to 1. Mode 42 gives 1 without a call, and 48, 65
  // and an unconfirmed 52 give 0.
  const Case cases[] = {
      {0, 1, {"title"}, 1},         {0, 0, {"title"}, 0},       {39, 0, {"video"}, 0},
      {42, 0, {}, 1},               {46, 1, {"mainmenu"}, 1},   {47, 1, {"shop"}, 0},
      {48, 1, {}, 0},               {64, 1, {"story"}, 0},      {65, 1, {}, 0},
      {69, 1, {"collection"}, 0},   {2, 1, {"field2"}, 1},      {44, 0, {"field44"}, 0},
      {53, 1, {"field53"}, 1},      {59, 1, {"field59"}, 1},    {70, 1, {"field70"}, 1},
      {52, 1, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    m_Screens.nAnswer = c.answer;
    EXPECT_EQ(Dispatch(c.mode), c.result);
    EXPECT_EQ(m_Screens.calls, c.calls);
  }
}

TEST_F(DispatchTest, GameOverConfirmsIntoTheTitleWithTheNormalPointer) {
  EXPECT_EQ(Dispatch(52, WM_KEYDOWN, 'A'), 0);
  EXPECT_EQ(g_GameState.GameMode, 52);
  EXPECT_EQ(Dispatch(52, WM_KEYUP, VK_SPACE), 0);
  EXPECT_EQ(Dispatch(52, WM_KEYDOWN, VK_SPACE), 1);
  EXPECT_EQ(g_GameState.GameMode, 0);
  // The confirming message changes the mode and the pointer but is not also handed to the title
  // screen, or "title" would be in the list.
  EXPECT_EQ(m_Screens.calls, std::vector<std::string>{"cursor17"});
}

TEST_F(DispatchTest, VideoEndingIntoTheTitleRestartsItsAnimationOnly) {
  struct Case {
    int writes, answer;
    std::vector<std::string> calls;
  };
  // The animation restarts only if the video handler both writes mode 0 and answers non-zero. The
  // third case writes 0 but answers 0, so nothing follows.
  const Case cases[] = {{0, 1, {"video", "anim"}}, {2, 1, {"video"}}, {0, 0, {"video"}}};
  for (const Case& c : cases) {
    m_Screens.nVideoWrites = c.writes;
    m_Screens.nAnswer = c.answer;
    EXPECT_EQ(Dispatch(39), c.answer);
    EXPECT_EQ(m_Screens.calls, c.calls) << c.writes << " " << c.answer;
  }
}

TEST_F(DispatchTest, MainMenuAndShopLeavingForTheFieldResetItsWalkingInput) {
  for (int mode : {46, 47}) {
    SCOPED_TRACE(mode);
    m_Screens.nSwitchTo = 2;
    Dispatch(mode);
    // The reset must come after the screen's own call, since only that call reveals the new mode.
    EXPECT_EQ(m_Screens.calls.back(), "walkreset1");
    m_Screens.nSwitchTo = 7;
    Dispatch(mode);
    // Mode 7 brings no reset, so the screen's own call is the single entry.
    EXPECT_EQ(m_Screens.calls.size(), 1u);
  }
}

TEST_F(DispatchTest, InputObjectsAreUpdatedBeforeRoutingAndMissingOnesAreSkipped) {
  // Mode 42 calls no screen, so what changes here comes from the dispatcher's own input update.
  Dispatch(42, WM_LBUTTONDOWN, 0);
  EXPECT_EQ(g_pGuiMouse->IsLButtonDown(), 1);
  Dispatch(42, WM_LBUTTONDBLCLK, 0);  // a double click sets nothing
  EXPECT_EQ(g_pGuiMouse->IsLButtonDown(), 1);
  Dispatch(42, WM_RBUTTONUP, 0);
  EXPECT_EQ(g_pGuiMouse->IsRButtonUp(), 1);
  ScriptKey(VK_SPACE, true);  // queued, not yet taken
  Pump();
  // WM_NULL carries no key, so the held state can only come from the dispatcher updating the
  // keyboard object.
  Dispatch(42, WM_NULL, 0);
  EXPECT_EQ(g_pGuiKeyboard->GetKeyState(57), 1);
  // With both input objects gone the dispatcher must skip their updates and still pass the message
  // to the title.
  GuiMouse::Release();
  GuiKeyboard::Release();
  m_Screens.nAnswer = 1;
  EXPECT_EQ(Dispatch(0), 1);  // still routed
}

}  // namespace
}  // namespace wq7::test
