#include "base/input/direct_keyboard.h"
#include "base/input/key_process.h"
#include "input_fixture.h"

namespace {

class KeyProcessTest : public InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    ASSERT_EQ(InitDirectInput(nullptr, m_hWnd, 1), 1);
    g_pDirectKeyboard = new DirectKeyboardClass(1);
    TrackMemory(g_pDirectKeyboard, sizeof(DirectKeyboardClass), __FILE__, __LINE__);
    ASSERT_EQ(g_pDirectKeyboard->Open(g_pDirectInput, m_hWnd), DI_OK);
  }
  // One frame: the keyboard is read, then the matcher asked.
  int Step(KeyProcessClass& keys, int action = 0) {
    g_pDirectKeyboard->ReadKeyState();
    return keys.GetAction(action);
  }
};

TEST_F(KeyProcessTest, HeldKeyRepeatsAfterTheDelay) {
  KeyProcessClass keys(2);
  const int list[] = {DIK_UP, DIK_DOWN};
  keys.SetActionKeys(2, list, 750, 0);
  ScriptKey(VK_UP, true);
  EXPECT_EQ(Step(keys), DIK_UP);
  AdvanceTestClock(749);
  EXPECT_EQ(Step(keys), -1);
  AdvanceTestClock(1);
  EXPECT_EQ(Step(keys), DIK_UP);
  EXPECT_EQ(Step(keys), -1);
  AdvanceTestClock(750);
  EXPECT_EQ(Step(keys), DIK_UP);
  // Releasing re-arms: pressing again fires at once.
  ScriptKey(VK_UP, false);
  EXPECT_EQ(Step(keys), -1);
  ScriptKey(VK_UP, true);
  EXPECT_EQ(Step(keys), DIK_UP);
}

TEST_F(KeyProcessTest, TwoKeysWithoutCombinationsAlternate) {
  KeyProcessClass keys(1);
  const int list[] = {DIK_LEFT, DIK_RIGHT};
  keys.SetActionKeys(2, list, 500, 0);
  ScriptKey(VK_LEFT, true);
  ScriptKey(VK_RIGHT, true);
  EXPECT_EQ(Step(keys), DIK_LEFT);
  EXPECT_EQ(Step(keys), DIK_RIGHT);
  EXPECT_EQ(Step(keys), DIK_LEFT);
}

TEST_F(KeyProcessTest, CombinationFiresItsResultAndBlocksSingleKeys) {
  KeyProcessClass keys(1);
  const int list[] = {DIK_LCONTROL, DIK_S, DIK_A};
  keys.SetActionKeys(3, list, 500, 0);
  const ComplexKeyEntry combo[] = {{DIK_LCONTROL, DIK_S, 1000}};
  keys.SetComplexKeys(1, combo, 0);
  ScriptKey(VK_LCONTROL, true);
  ScriptKey('S', true);
  EXPECT_EQ(Step(keys), 1000);
  EXPECT_EQ(keys.IsActionKeyDown(0, 1000), 1);
  EXPECT_EQ(Step(keys), -1);  // held: within the delay, and two single keys are held
  ScriptKey('S', false);
  ScriptKey(VK_LCONTROL, false);
  Step(keys);
  // Two single keys held together in an action with combinations fire nothing.
  ScriptKey(VK_LCONTROL, true);
  ScriptKey('A', true);
  EXPECT_EQ(Step(keys), -1);
  ScriptKey(VK_LCONTROL, false);
  EXPECT_EQ(Step(keys), DIK_A);
  EXPECT_EQ(keys.IsActionKeyDown(0, DIK_A), 1);
  EXPECT_EQ(keys.IsActionKeyDown(0, DIK_S), 0);
}

TEST_F(KeyProcessTest, CombinationReleasedTogetherReArms) {
  KeyProcessClass keys(1);
  const int list[] = {DIK_Z};
  keys.SetActionKeys(1, list, 1000, 0);
  const ComplexKeyEntry combo[] = {{DIK_X, DIK_C, 77}};
  keys.SetComplexKeys(1, combo, 0);
  ScriptKey('X', true);
  ScriptKey('C', true);
  EXPECT_EQ(Step(keys), 77);
  ScriptKey('X', false);
  ScriptKey('C', false);
  EXPECT_EQ(Step(keys), -1);
  EXPECT_EQ(keys.GetActionRecord(0)->nLastCode, -1);
  ScriptKey('X', true);
  ScriptKey('C', true);
  EXPECT_EQ(Step(keys), 77);
}

TEST_F(KeyProcessTest, InvalidIndexesAndCountsAreIgnored) {
  KeyProcessClass keys(2);
  const int list[257] = {DIK_A};
  EXPECT_EQ(keys.GetAction(-1), -1);
  EXPECT_EQ(keys.GetAction(2), -1);
  EXPECT_EQ(keys.IsActionKeyDown(2, DIK_A), 0);
  keys.SetActionKeys(0, list, 100, 0);
  keys.SetActionKeys(257, list, 100, 0);
  keys.SetActionKeys(1, list, 100, 2);
  EXPECT_EQ(keys.GetActionRecord(0)->nKeyCount, 0);
  EXPECT_EQ(keys.GetActionRecord(0)->nLastCode, -1);
  keys.SetActionKeys(1, list, 100, 1);
  keys.SetRepeatDelay(300, 1);
  EXPECT_EQ(keys.GetActionRecord(1)->nRepeatDelay, 300);
  keys.ClearAction(1);
  EXPECT_EQ(keys.GetActionRecord(1)->nKeyCount, 0);
}

TEST_F(KeyProcessTest, SettingCombinationsTwiceReplacesTheList) {
  KeyProcessClass keys(1);
  const ComplexKeyEntry first[] = {{1, 2, 3}, {4, 5, 6}};
  const ComplexKeyEntry second[] = {{7, 8, 9}};
  keys.SetComplexKeys(2, first, 0);
  const int blocks = GetMemoryTrackerCounters().nBlockCount;
  keys.SetComplexKeys(1, second, 0);
  EXPECT_EQ(keys.GetActionRecord(0)->nComplexCount, 1);
  EXPECT_EQ(keys.GetActionRecord(0)->pComplex[0].nResult, 9);
  EXPECT_EQ(GetMemoryTrackerCounters().nBlockCount, blocks);
}

TEST_F(KeyProcessTest, MessageFedKeyboardReportsAKeyToTheFirstReaderOnly) {
  g_pDirectKeyboard->Release();  // back to message-fed mode
  KeyProcessClass keys(2);
  const int list[] = {DIK_RETURN};
  keys.SetActionKeys(1, list, 500, 0);
  keys.SetActionKeys(1, list, 500, 1);
  g_pDirectKeyboard->SetKeysDown(VK_RETURN, 0, 0, 0);
  EXPECT_EQ(keys.GetAction(0), DIK_RETURN);
  EXPECT_EQ(keys.GetAction(1), -1);
}

TEST(KeyProcessNoKeyboard, MissingKeyboardReadsAsNoKey) {
  ASSERT_EQ(g_pDirectKeyboard, nullptr);
  KeyProcessClass keys(1);
  const int list[] = {DIK_A};
  keys.SetActionKeys(1, list, 100, 0);
  EXPECT_EQ(keys.GetAction(0), -1);
  keys.WaitKeyRelease(DIK_A);
}

}  // namespace
