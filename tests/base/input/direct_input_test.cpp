#include "base/input/direct_joystick.h"
#include "base/input/direct_keyboard.h"
#include "input_fixture.h"

namespace {

using DirectInputStartup = InputFixture;

TEST_F(DirectInputStartup, NoInputLeavesAnUnopenedJoystick) {
  ASSERT_EQ(InitDirectInput(nullptr, m_hWnd, 0), 1);
  ASSERT_NE(g_pDirectInput, nullptr);
  EXPECT_EQ(g_pDirectInput->GetInterface(), nullptr);
  ASSERT_NE(g_pDirectJoystick, nullptr);
  EXPECT_EQ(g_pDirectJoystick->IsAcquired(), 0);
  g_pDirectJoystick->ReadJoyState();
  for (int code : {DIK_UP, DIK_NUMPAD7, DIK_NEXT}) EXPECT_EQ(g_pDirectJoystick->GetKeyState(code), 0) << code;
  EXPECT_EQ(g_pDirectJoystick->GetKeyState(0), 0);
}

TEST_F(DirectInputStartup, NoControllerLeavesTheJoystickNull) {
  ASSERT_EQ(InitDirectInput(nullptr, m_hWnd, 1), 1);
  EXPECT_NE(g_pDirectInput->GetInterface(), nullptr);
  EXPECT_EQ(g_pDirectJoystick, nullptr);
}

TEST_F(DirectInputStartup, ReleaseTwiceIsHarmless) {
  ASSERT_EQ(InitDirectInput(nullptr, m_hWnd, 1), 1);
  ReleaseDirectInput();
  EXPECT_EQ(g_pDirectInput, nullptr);
  ReleaseDirectInput();
  EXPECT_EQ(g_pDirectInput, nullptr);
}

TEST_F(DirectInputStartup, CreateDeviceWithoutInterface) {
  DirectInputClass empty;
  DirectKeyboardClass keyboard(1);
  EXPECT_EQ(keyboard.CreateDevice(&empty, GUID_SysKeyboard), static_cast<HRESULT>(0x80040154));
  EXPECT_EQ(keyboard.GetDevice(), nullptr);
  EXPECT_EQ(keyboard.IsAcquired(), 0);
}

class JoystickTest : public InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    m_nStick = ScriptAddJoystick("Pad", 2, 8, 0);
    ASSERT_EQ(InitDirectInput(nullptr, m_hWnd, 1), 1);
    ASSERT_NE(g_pDirectJoystick, nullptr);
    ASSERT_EQ(g_pDirectJoystick->IsAcquired(), 1);
  }
  // Raw axis values for a wanted -1000..1000 reading (the device maps -32768..32767 onto it).
  static int Raw(int value) { return value == 1000 ? 32767 : value == -1000 ? -32768 : value * 32768 / 1000; }
  void SetAxes(int x, int y) {
    ScriptJoystickAxis(m_nStick, 0, Raw(x));
    ScriptJoystickAxis(m_nStick, 1, Raw(y));
    g_pDirectJoystick->ReadJoyState();
  }
  int m_nStick = 0;
};

TEST_F(JoystickTest, AxesAreScaledToPlusMinusThousand) {
  SetAxes(1000, -1000);
  EXPECT_EQ(g_pDirectJoystick->GetCurrentState().lX, 1000);
  EXPECT_EQ(g_pDirectJoystick->GetCurrentState().lY, -1000);
  SetAxes(0, 0);
  EXPECT_NEAR(g_pDirectJoystick->GetCurrentState().lX, 0, 1);
}

TEST_F(JoystickTest, DirectionsNeedTheEndOfTheAxis) {
  struct Case {
    int x, y;
    int code;
    int expected;
  };
  const Case cases[] = {
      {0, -1000, DIK_UP, 1},          {0, -1000, DIK_NUMPAD8, 1},  {0, -999, DIK_UP, 0},
      {1000, 0, DIK_RIGHT, 1},        {999, 0, DIK_NUMPAD6, 0},    {-1000, 0, DIK_LEFT, 1},
      {0, 1000, DIK_DOWN, 1},         {-1000, -1000, DIK_HOME, 1}, {-1000, 0, DIK_NUMPAD7, 0},
      {1000, -1000, DIK_PRIOR, 1},    {1000, -999, DIK_NUMPAD9, 0}, {-1000, 1000, DIK_END, 1},
      {1000, 1000, DIK_NUMPAD3, 1},   {1000, 1000, DIK_NEXT, 1},   {0, 1000, DIK_UP, 0},
  };
  for (const Case& c : cases) {
    SetAxes(0, 0);
    SetAxes(0, 0);
    SetAxes(c.x, c.y);
    EXPECT_EQ(g_pDirectJoystick->GetKeyState(c.code), c.expected) << c.x << "," << c.y << " code " << c.code;
  }
}

TEST_F(JoystickTest, ReleasedDirectionReadsTwoOnceThenNotPressed) {
  SetAxes(0, 0);
  EXPECT_EQ(g_pDirectJoystick->GetKeyState(DIK_LEFT), 0);  // at rest: not pressed, not released
  SetAxes(-1000, 0);
  EXPECT_EQ(g_pDirectJoystick->GetKeyState(DIK_LEFT), 1);
  SetAxes(0, 0);
  EXPECT_EQ(g_pDirectJoystick->GetKeyState(DIK_LEFT), 2);
  SetAxes(0, 0);
  EXPECT_EQ(g_pDirectJoystick->GetKeyState(DIK_LEFT), 0);
}

TEST_F(JoystickTest, ButtonsPressedReleasedAndIdle) {
  ScriptJoystickButton(m_nStick, 3, true);
  g_pDirectJoystick->ReadJoyState();
  EXPECT_EQ(g_pDirectJoystick->GetKeyState(3), 1);
  g_pDirectJoystick->ReadJoyState();
  EXPECT_EQ(g_pDirectJoystick->GetKeyState(3), 1);
  ScriptJoystickButton(m_nStick, 3, false);
  g_pDirectJoystick->ReadJoyState();
  EXPECT_EQ(g_pDirectJoystick->GetKeyState(3), 2);
  g_pDirectJoystick->ReadJoyState();
  EXPECT_EQ(g_pDirectJoystick->GetKeyState(3), 0);
  EXPECT_EQ(g_pDirectJoystick->GetKeyState(2), 0);
  EXPECT_EQ(g_pDirectJoystick->GetKeyState(500), 0);
}

TEST_F(JoystickTest, ScriptedFramesDriveTheState) {
  InputScript script;
  script.JoystickAxis(m_nStick, 1, 32767).JoystickButton(m_nStick, 0, true).NextFrame();
  script.JoystickAxis(m_nStick, 1, 0).JoystickButton(m_nStick, 0, false).NextFrame();
  script.PlayFrame();
  g_pDirectJoystick->ReadJoyState();
  EXPECT_EQ(g_pDirectJoystick->GetKeyState(DIK_DOWN), 1);
  EXPECT_EQ(g_pDirectJoystick->GetKeyState(0), 1);
  script.PlayFrame();
  g_pDirectJoystick->ReadJoyState();
  EXPECT_EQ(g_pDirectJoystick->GetKeyState(DIK_DOWN), 2);
  EXPECT_EQ(g_pDirectJoystick->GetKeyState(0), 2);
  DIJOYSTATE2 copy{};
  EXPECT_EQ(g_pDirectJoystick->GetJoyState(&copy), &copy);
  EXPECT_EQ(copy.lY, g_pDirectJoystick->GetCurrentState().lY);
}

TEST_F(JoystickTest, LostJoystickIsReacquiredByTheNextRead) {
  g_pDirectJoystick->GetDevice()->Unacquire();
  ScriptJoystickButton(m_nStick, 1, true);
  g_pDirectJoystick->ReadJoyState();
  EXPECT_EQ(g_pDirectJoystick->GetKeyState(1), 1);
}

// ---- keyboard ----

using KeyboardTest = InputFixture;

TEST_F(KeyboardTest, VirtualKeyTable) {
  struct Case {
    int vk, dik;
  };
  const Case cases[] = {{8, 14},    {13, 28},  {27, 1},    {32, 57},   {33, 201}, {38, 200}, {48, 11},
                        {49, 2},    {57, 10},  {65, 30},   {90, 44},   {96, 82},  {105, 73}, {111, 181},
                        {112, 59},  {121, 68}, {122, 87},  {123, 88},  {126, 102}, {144, 69}, {163, 157},
                        {165, 184}, {45, 0},   {46, 0},    {108, 0},   {186, 0},  {256, 0}};
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyToDIKTable[c.vk], c.dik) << c.vk;
}

TEST_F(KeyboardTest, MessageFedKeysAreConsumedByReading) {
  DirectKeyboardClass keyboard(1);
  EXPECT_EQ(keyboard.SetKeysDown(13, 0, 0, 0), 1);
  EXPECT_EQ(keyboard.GetKeyState(DIK_RETURN), 1);
  EXPECT_EQ(keyboard.GetKeyState(DIK_RETURN), 0);
  keyboard.SetKeysDown(65, 300, -1, 0);
  keyboard.SetKeyUp(65);
  EXPECT_EQ(keyboard.GetKeyState(DIK_A), 2);
  EXPECT_EQ(keyboard.GetKeyState(DIK_A), 0);
  EXPECT_EQ(keyboard.SetKeysDown(0, 257, 1000, -5), 0);
}

TEST_F(KeyboardTest, SetKeysDownReplacesTheEarlierKeys) {
  DirectKeyboardClass keyboard(1);
  keyboard.SetKeysDown(37, 38, 0, 0);
  keyboard.SetKeysDown(39, 0, 0, 0);
  EXPECT_EQ(keyboard.GetKeyState(DIK_LEFT), 0);
  EXPECT_EQ(keyboard.GetKeyState(DIK_UP), 0);
  EXPECT_EQ(keyboard.GetKeyState(DIK_RIGHT), 1);
}

TEST_F(KeyboardTest, AcquiredDeviceReadsScanCodesAndIgnoresMessages) {
  ASSERT_EQ(InitDirectInput(nullptr, m_hWnd, 1), 1);
  for (int immediate : {1, 0}) {
    SCOPED_TRACE(immediate);
    DirectKeyboardClass keyboard(immediate);
    ASSERT_EQ(keyboard.Open(g_pDirectInput, m_hWnd), DI_OK);
    ASSERT_EQ(keyboard.IsAcquired(), 1);
    ScriptKey(VK_SPACE, true);
    keyboard.ReadKeyState();
    EXPECT_EQ(keyboard.GetKeyState(DIK_SPACE), 1);
    EXPECT_EQ(keyboard.GetKeyState(DIK_SPACE), 1);  // reading does not consume
    EXPECT_EQ(keyboard.SetKeysDown(13, 0, 0, 0), 0);
    ScriptKey(VK_SPACE, false);
    keyboard.ReadKeyState();
    EXPECT_EQ(keyboard.GetKeyState(DIK_SPACE), 2);
    keyboard.ReadKeyState();
    EXPECT_EQ(keyboard.GetKeyState(DIK_SPACE), 0);
    EXPECT_EQ(keyboard.GetKeyState(DIK_RETURN), 0);
  }
}

}  // namespace
