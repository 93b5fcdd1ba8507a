// The keyboard and joystick action bindings: firing and repeating, combinations, the button
// sets and the five button queries, on scripted keys and a scripted joystick.
#include <vector>

#include "base/input/direct_joystick.h"
#include "game/core/joystick_config.h"
#include "game/core/key_bindings.h"
#include "tests/game/gui/input_fixture.h"

namespace wq7::test {
namespace {

// The shell's default walking keys and diagonals (action 1 of the keyboard).
const int kWalkKeys[16] = {200, 208, 203, 205, 201, 209, 199, 207, 77, 81, 80, 79, 75, 71, 72, 73};
// Each entry holds two key codes and the code answered when both are held: {208, 205, 209} turns
// Down with Right into 209.
const ComplexKeyEntry kWalkCombinations[8] = {{200, 203, 199}, {200, 205, 201}, {208, 203, 207}, {208, 205, 209},
                                              {72, 75, 71},    {72, 77, 73},    {80, 75, 79},    {80, 77, 81}};

class WndKeyProcessTest : public GuiInputFixture {
 protected:
  void SetUp() override {
    GuiInputFixture::SetUp();
    // Action 1 gets the sixteen keys with a 200 ms repeat delay. m_Keys has actions 0 and 1, and
    // action 0 stays empty here.
    m_Keys.SetActionKeys(16, kWalkKeys, 200, 1);
    m_Keys.SetComplexKeys(8, kWalkCombinations, 1);
  }
  int Query() { return m_Keys.GetAction(1); }
  WndKeyProcess m_Keys{2};
};

TEST_F(WndKeyProcessTest, DiagonalFiresAtOnceAndAgainAfterTheRepeatDelay) {
  Key(VK_DOWN, true);
  Key(VK_RIGHT, true);
  EXPECT_EQ(Query(), 209);  // PageDown stands for down-right
  // The pair fired at 0 ms, so 199 ms is still silent and one more reaches the delay.
  // IsActionKeyDown answers 1 straight after a firing, because it tells whether the pair is held
  // and not whether it is due.
  AdvanceTestClock(199);
  EXPECT_EQ(Query(), -1);
  AdvanceTestClock(1);
  EXPECT_EQ(Query(), 209);
  EXPECT_EQ(m_Keys.IsActionKeyDown(1, 209), 1);
  Key(VK_RIGHT, false);
  Key(VK_RIGHT, false);  // one update later Right reads up
  EXPECT_EQ(Query(), 208);  // Down alone
  EXPECT_EQ(m_Keys.IsActionKeyDown(1, 209), 0);
}

// No entry pairs 203 with 205, and the query answers -1 rather than choosing one of them. The wait
// of 1000 ms, five full delays, shows that timing plays no part.
TEST_F(WndKeyProcessTest, TwoHeldKeysWithoutACombinationAnswerNothing) {
  Key(VK_LEFT, true);
  Key(VK_RIGHT, true);
  EXPECT_EQ(Query(), -1);
  AdvanceTestClock(1000);
  EXPECT_EQ(Query(), -1);
}

TEST_F(WndKeyProcessTest, ReleaseAndPressWithinTheDelayFiresAtOnce) {
  Key(VK_UP, true);
  EXPECT_EQ(Query(), 200);
  Key(VK_UP, false);
  EXPECT_EQ(Query(), -1);  // the release re-arms the key
  AdvanceTestClock(10);
  // This press comes 10 ms after the first one fired, far inside the 200 ms delay, so only the
  // release seen in between can explain the second answer.
  Key(VK_UP, true);
  EXPECT_EQ(Query(), 200);
}

TEST_F(WndKeyProcessTest, DelayZeroFiresOnEveryQuery) {
  m_Keys.SetRepeatDelay(0, 1);
  Key(VK_NUMPAD8, true);
  // The clock stands still in this loop, so three answers in a row mean that no time has to pass
  // between firings.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Query(), 72);
}

TEST_F(WndKeyProcessTest, BadActionsAndCountsAreIgnored) {
  // The array holds one code, so the count 257 has to be refused before the keys are read. Action
  // 2 is just past the last one, and action 0 must still have no keys after both bad counts.
  const int keys[1] = {57};
  m_Keys.SetActionKeys(1, keys, 100, 2);
  m_Keys.SetActionKeys(0, keys, 100, 0);
  m_Keys.SetActionKeys(257, keys, 100, 0);
  EXPECT_EQ(m_Keys.GetActionRecord(0)->nKeyCount, 0);
  EXPECT_EQ(m_Keys.GetAction(-1), -1);
  EXPECT_EQ(m_Keys.GetAction(2), -1);
  EXPECT_EQ(m_Keys.IsActionKeyDown(5, 57), 0);
  m_Keys.ClearAction(1);
  Key(VK_UP, true);
  EXPECT_EQ(Query(), -1);
}

TEST_F(WndKeyProcessTest, KeypadEnterInAnActionReadsTheEnterKey) {
  const int keys[2] = {28, 156};
  m_Keys.SetActionKeys(2, keys, 250, 0);
  // Windows reports both Enter keys as VK_RETURN and marks the keypad one with the extended flag,
  // hence the third argument.
  Key(VK_RETURN, true, /*extended=*/true);
  EXPECT_EQ(m_Keys.IsActionKeyDown(0, 156), 1);
}

class JoystickBindingTest : public GuiInputFixture {
 protected:
  void SetUp() override {
    GuiInputFixture::SetUp();
    // The stick is scripted before InitDirectInput runs, and the assertions then make sure a
    // joystick object exists, because Stick and Button use g_pDirectJoystick without a check.
    m_nStick = ScriptAddJoystick("Pad", 2, 8, 0);
    ASSERT_EQ(InitDirectInput(nullptr, m_hWnd, 1), 1);
    ASSERT_NE(g_pDirectJoystick, nullptr);
    static const int kKeys[8] = {205, 81, 208, 79, 203, 71, 200, 73};
    static const ComplexKeyEntry kCombinations[4] = {{200, 203, 71}, {200, 205, 73}, {208, 203, 79}, {208, 205, 81}};
    m_Joy.SetActionKeys(8, kKeys, 200, 1);
    m_Joy.SetComplexKeys(4, kCombinations, 1);
  }
  // Scripting an axis changes only the fake device; ReadJoyState brings the change to the object
  // that m_Joy queries. Both axes are set before the one read, so a diagonal arrives as a single
  // state.
  void Stick(int x, int y) {
    ScriptJoystickAxis(m_nStick, 0, x);
    ScriptJoystickAxis(m_nStick, 1, y);
    g_pDirectJoystick->ReadJoyState();
  }
  void Button(int nButton, bool down) {
    // Tests count buttons from 1 and the script from 0, so button 2 is index 1.
    ScriptJoystickButton(m_nStick, nButton - 1, down);
    g_pDirectJoystick->ReadJoyState();
  }
  // Set `nSet` holds the given key codes for buttons 1, 2, ...; then it becomes current.
  void UseMap(int nSet, const std::vector<int>& codes) {
    // Entry i belongs to button i + 1, and -1 leaves a button without a code. The vector ends with
    // this call, so the later queries rely on m_Joy keeping its own copy.
    std::vector<JoyButtonEntry> map;
    for (int code : codes) map.push_back({0, code});
    m_Joy.SetMappingTable(nSet, static_cast<int>(map.size()), map.data());
    m_Joy.SetButtonMapping(nSet, 1);
  }
  int m_nStick = 0;
  DIJoyProcess m_Joy{2};
};

TEST_F(JoystickBindingTest, StickDownLeftAnswersKeypadOne) {
  Stick(-32768, 32767);
  EXPECT_EQ(m_Joy.GetAction(1), 79);
  Stick(0, 32767);
  EXPECT_EQ(m_Joy.GetAction(1), 208);
}

TEST_F(JoystickBindingTest, WithoutTheJoystickObjectEveryQueryAnswersNothing) {
  UseMap(2, {57, 1});
  // The button is down and mapped to 57 before the joystick object goes, so the empty answers come
  // from its absence and not from an idle stick.
  Button(1, true);
  ReleaseDirectInput();
  EXPECT_EQ(m_Joy.GetAction(1), -1);
  EXPECT_EQ(m_Joy.IsButtonPressed(57), 0);
  EXPECT_EQ(m_Joy.GetPressedButton(), -1);
  EXPECT_EQ(m_Joy.GetReleasedButton(), -1);
  EXPECT_EQ(m_Joy.GetButtonRelease(0), -1);
  EXPECT_EQ(m_Joy.IsButtonClicked(57), 0);
}

TEST_F(JoystickBindingTest, BattleSetWorksAsTheFirstSwitch) {
  UseMap(3, {-1, 28});  // the constructor's current set is 3, yet without a map
  EXPECT_EQ(m_Joy.GetCurrentMapCount(), 2);
  Button(2, true);
  EXPECT_EQ(m_Joy.IsButtonPressed(28), 1);
  m_Joy.SetButtonMapping(9, 1);  // outside 1..4: no map is current
  EXPECT_EQ(m_Joy.GetCurrentMapCount(), 0);
  EXPECT_EQ(m_Joy.IsButtonPressed(28), 0);
  m_Joy.SetButtonMapping(3, 5);  // an invalid action changes nothing
  EXPECT_EQ(m_Joy.GetCurrentSet(), 9);
}

TEST_F(JoystickBindingTest, ButtonPressedAnswersOncePerPress) {
  UseMap(2, {-1, 57, 57});
  Button(2, true);
  EXPECT_EQ(m_Joy.IsButtonPressed(57), 1);
  AdvanceTestClock(5000);
  EXPECT_EQ(m_Joy.IsButtonPressed(57), 0);
  Button(2, false);
  EXPECT_EQ(m_Joy.IsButtonPressed(57), 0);
  Button(3, true);  // the other button of the same code
  EXPECT_EQ(m_Joy.IsButtonPressed(57), 1);
  EXPECT_EQ(m_Joy.IsButtonPressed(1), 0);  // no button holds Esc
}

TEST_F(JoystickBindingTest, PressedButtonRepeatsAfter750msOnlyOnceItsFlagIsCleared) {
  UseMap(1, {30, 31});
  // Counted from the press: 30 fires at 0 ms, the set flag silences 700 ms, and after the flag is
  // cleared the 750 ms limit still does. At 750 ms both conditions are met. That firing sets the
  // flag again, so 2750 ms is silent.
  Button(1, true);
  EXPECT_EQ(m_Joy.GetPressedButton(), 30);
  AdvanceTestClock(700);
  EXPECT_EQ(m_Joy.GetPressedButton(), -1);  // held: once
  m_Joy.ClearPressedFlags(0);
  EXPECT_EQ(m_Joy.GetPressedButton(), -1);  // the same button within 750 ms
  AdvanceTestClock(50);
  EXPECT_EQ(m_Joy.GetPressedButton(), 30);
  AdvanceTestClock(2000);
  EXPECT_EQ(m_Joy.GetPressedButton(), -1);
  Button(2, true);  // a different button fires at once
  EXPECT_EQ(m_Joy.GetPressedButton(), 31);
}

TEST_F(JoystickBindingTest, ReleaseQueriesAnswerAfterAPressAndRelease) {
  UseMap(4, {28, 1});
  EXPECT_EQ(m_Joy.IsButtonClicked(1), 0);
  Button(2, true);
  EXPECT_EQ(m_Joy.IsButtonClicked(1), 0);
  EXPECT_EQ(m_Joy.GetReleasedButton(), -1);
  Button(2, false);
  // The three release queries share one flag per button, and whichever answers first uses it up.
  EXPECT_EQ(m_Joy.IsButtonClicked(1), 1);
  EXPECT_EQ(m_Joy.GetReleasedButton(), -1);  // the click took the flag

  Button(1, true);
  EXPECT_EQ(m_Joy.GetButtonRelease(0), -1);
  Button(1, false);
  // GetButtonRelease takes an index from 0, so button 1 is index 0 and answers its code 28.
  EXPECT_EQ(m_Joy.GetButtonRelease(0), 28);
  EXPECT_EQ(m_Joy.GetButtonRelease(0), -1);
  EXPECT_EQ(m_Joy.GetButtonRelease(7), -1);  // past the map
}

TEST_F(JoystickBindingTest, WalkingLineWithButtonFiveAloneGivesFiveEntries) {
  const int numbers[kJoyMaxNumbers] = {0, 0, 5};  // the third walking action on button 5
  // The map reaches up to the highest button in use: button 5 needs five entries, of which the
  // first four hold -1.
  ASSERT_EQ(BuildJoystickMapping(numbers, kJoySetWalk), 5);
  int nCount = 0;
  const JoyButtonEntry* pMap = GetJoystickMapping(kJoySetWalk, &nCount);
  m_Joy.SetMappingTable(kJoySetWalk, nCount, pMap);
  // The built maps are released before m_Joy is read, so the entries checked below must be its
  // own.
  ReleaseJoystickMappings();
  m_Joy.SetButtonMapping(kJoySetWalk, 1);
  ASSERT_EQ(m_Joy.GetCurrentMapCount(), 5);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(m_Joy.GetCurrentMap()[i].nKeyCode, -1);
  EXPECT_NE(m_Joy.GetCurrentMap()[4].nKeyCode, -1);
}

}  // namespace
}  // namespace wq7::test
