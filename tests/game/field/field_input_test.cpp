// The walking field's input without a running game: the translation of key messages into scan
// codes (reading the other keys' current state), the input block's partial and full resets,
// and the story-flag range test of a field command.
#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "game/data/event_class.h"
#include "game/field/people_class.h"
#include "platform/win32/input_script.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"

namespace wq7::test {
namespace {

TEST(FieldTranslateKeyTest, MessagesGiveTheirScanCodes) {
  struct Case {
    const char* pszName;
    std::vector<int> held;
    UINT uMsg;
    WPARAM vk;
    int nExpected;
  };
  constexpr int kBefore = 99;  // the key word before the message
  const Case cases[] = {
      {"Right with Down held", {VK_DOWN}, WM_KEYDOWN, VK_RIGHT, 81},
      {"Down alone", {}, WM_KEYDOWN, VK_DOWN, 208},
      {"Left with Up held", {VK_UP}, WM_KEYDOWN, VK_LEFT, 71},
      {"Left alone", {}, WM_KEYDOWN, VK_LEFT, 203},
      {"Up with Right held", {VK_RIGHT}, WM_KEYDOWN, VK_UP, 73},
      {"pad 8 with pad 6 held", {VK_NUMPAD6}, WM_KEYDOWN, VK_NUMPAD8, 73},
      {"pad 2 alone", {}, WM_KEYDOWN, VK_NUMPAD2, 80},
      {"pad 2 with pad 6 held", {VK_NUMPAD6}, WM_KEYDOWN, VK_NUMPAD2, 81},
      {"pad 4 with pad 2 held", {VK_NUMPAD2}, WM_KEYDOWN, VK_NUMPAD4, 79},
      {"pad 9", {}, WM_KEYDOWN, VK_NUMPAD9, 73},
      {"Esc", {}, WM_KEYDOWN, VK_ESCAPE, 1},
      {"G", {}, WM_KEYDOWN, 'G', 34},
      {"F2", {}, WM_KEYDOWN, VK_F2, 60},
      {"a key without a code keeps the word", {}, WM_KEYDOWN, 'Z', kBefore},
      {"an arrow's release", {}, WM_KEYUP, VK_UP, -1},
      {"another key's release keeps the word", {}, WM_KEYUP, 'G', kBefore},
      {"system Right ignores Down held", {VK_DOWN}, WM_SYSKEYDOWN, VK_RIGHT, 205},
      {"system character w", {}, WM_SYSCHAR, 'w', 17},
      {"system character W", {}, WM_SYSCHAR, 'W', 17},
      {"system character g has no code", {}, WM_SYSCHAR, 'g', kBefore},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    for (int vk : c.held) ScriptKey(vk, true);
    EXPECT_EQ(FieldTranslateKey(c.uMsg, c.vk, kBefore), c.nExpected);
    for (int vk : c.held) ScriptKey(vk, false);
  }
}

class FieldInputBlockTest : public ::testing::Test {
 protected:
  FieldInputBlockTest() : m_Events(3000) { g_pGameEvent = &m_Events; }
  ~FieldInputBlockTest() override { g_pGameEvent = nullptr; }
  void Fill(int nKey) {
    for (std::int32_t& w : m_People.m_FieldInput) w = 1;
    m_People.m_FieldInput[kInputKey] = nKey;
  }
  EventClass m_Events;
  PeopleClass m_People;
};

// A partial reset keeps an arrow and the held buttons; a full one keeps nothing.
TEST_F(FieldInputBlockTest, ResetsKeepOnlyArrowsAndHeldButtons) {
  struct Case {
    int nKey, bFull, nKeyAfter, nDownAfter;
  };
  const Case cases[] = {{205, 0, 205, 1}, {57, 0, -1, 1}, {200, 1, -1, 0}, {1, 1, -1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.nKey << " full " << c.bFull);
    Fill(c.nKey);
    m_People.ClearInputState(c.bFull);
    const std::int32_t* in = m_People.m_FieldInput;
    EXPECT_EQ(in[kInputKey], c.nKeyAfter);
    EXPECT_EQ(in[kInputLeftDown], c.nDownAfter);
    EXPECT_EQ(in[kInputRightDown], c.nDownAfter);
    for (int w : {kInputConfirm, kInputLeftClick, kInputRightClick, kInputControl, kInputShiftReleased})
      EXPECT_EQ(in[w], 0) << w;
  }
}

// Range lo * 100 + hi: the target flag tells whether every flag lo..hi has the value; a range
// whose lo is not below hi, or above 9999, changes nothing.
TEST_F(FieldInputBlockTest, FlagRangeTestsLoToHi) {
  constexpr int kTarget = 900;
  for (int f = 4; f <= 12; ++f) m_Events.SetEventFlag(f);
  struct Case {
    int nValue, nRange, nTargetBefore, nTargetAfter;
  };
  const Case cases[] = {
      {1, 412, 0, 1},      // flags 4..12 all set
      {1, 312, 0, 0},      // flag 3 is clear
      {1, 413, 1, 0},      // flag 13 is clear: the target is cleared
      {0, 1320, 0, 1},     // 13..20 all clear
      {1, 1208, 1, 1},     // lo 12 not below hi 8: nothing
      {1, 1208, 0, 0},
      {1, 10004, 0, 0},    // above 9999
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nRange);
    c.nTargetBefore ? m_Events.SetEventFlag(kTarget) : m_Events.ClearEventFlag(kTarget);
    m_People.TestFlagRange(c.nValue, c.nRange, kTarget);
    EXPECT_EQ(m_Events.GetEventFlag(kTarget), static_cast<DWORD>(c.nTargetAfter));
  }
}

}  // namespace
}  // namespace wq7::test
