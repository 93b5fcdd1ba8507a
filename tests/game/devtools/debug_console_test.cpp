// The developer tools without the game: the console's text input fed by queued key messages,
// the debug message list, the key translation and dispatch by the debug bits, the title codes,
// the flag editor's paging and the story-flag files.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/core/error_log.h"
#include "game/core/shell_globals.h"
#include "game/data/event_class.h"
#include "game/devtools/debug_console.h"
#include "game/devtools/debug_keys.h"
#include "game/devtools/debug_messages.h"
#include "game/devtools/event_flag_editor.h"
#include "game/field3d/ks_rc_manager.h"
#include "platform/win32/input_record.h"
#include "platform/win32/input_script.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "tests/support/temp_dir.h"

namespace wq7::test {
namespace {

// Every page ends: when the queue runs dry the idle hook types Esc (and counts it).
int g_nDevConsoleIdleEscapes = 0;
void DevConsoleIdleEscape() {
  ++g_nDevConsoleIdleEscapes;
  PostMessageA(nullptr, WM_KEYDOWN, VK_ESCAPE, 0);
}

void DevPostKey(UINT message, WPARAM vk) { PostMessageA(nullptr, message, vk, 0); }
// Letters by their virtual keys (the capitals' codes; they type lower case without Shift).
void DevPostKeys(const char* pszKeys) {
  for (const char* p = pszKeys; *p; ++p) DevPostKey(WM_KEYDOWN, static_cast<WPARAM>(std::toupper(*p)));
}

class DevtoolsTest : public ::testing::Test {
 protected:
  DevtoolsTest() : m_Dir(m_Temp.path()) {
    ResetWin32ForTests();
    ResetDevtoolsState();
    ResetDebugPromptCodes();
    g_DebugFlags = 0;
    g_DebugShowFlags = 0;
    g_nDevConsoleIdleEscapes = 0;
    SetDebugConsoleIdleHook(DevConsoleIdleEscape);
  }
  ~DevtoolsTest() override {
    SetDebugConsoleIdleHook(nullptr);
    ResetDevtoolsState();
    ResetDebugPromptCodes();
    g_DebugFlags = 0;
    g_DebugShowFlags = 0;
    g_MemoryCheck = 0;
    g_bLightShadow = 1;
    ResetWin32ForTests();
  }
  TempDir m_Temp;
  ScopedCurrentDir m_Dir;
};

// ---- Text input ----

TEST_F(DevtoolsTest, TextInputKeepsAtMostTheMaximumAndTheLastKeyReplacesTheLastCharacter) {
  struct Case {
    int nMax;
    const char* pszStart;
    const char* pszTyped;
    const char* pszEntry;
  };
  const Case cases[] = {
      {3, "", "9876", "986"},
      {4, "", "12345", "1235"},
      {4, "", "12\b3", "13"},          // Backspace takes the character before the cursor
      {3, "", "987\b6", "976"},         // full: the cursor stands on the last; the one before goes
      {2, "7", "8", "78"},             // typing goes on after the starting value
      {4, "", "\b\b1", "1"},           // Backspace at the start does nothing
      {300, "", "12", "12"},           // a maximum above 255 keeps within the buffer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszTyped);
    char szText[256] = {};
    std::strcpy(szText, c.pszStart);
    DevPostKeys(c.pszTyped);
    DevPostKey(WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(DebugInputText("Enter = ", szText, c.nMax, 4), 1);
    EXPECT_STREQ(szText, c.pszEntry);
  }
}

TEST_F(DevtoolsTest, TextInputIgnoresEnterOnAnEmptyEntryAndEscKeepsTheText) {
  char szText[256] = {};
  DevPostKey(WM_KEYDOWN, VK_RETURN);  // ignored: empty
  DevPostKey(WM_KEYDOWN, VK_ESCAPE);
  EXPECT_EQ(DebugInputText("Enter = ", szText, 4, 4), 0);
  EXPECT_STREQ(szText, "");
  DevPostKeys("42");
  DevPostKey(WM_KEYDOWN, VK_ESCAPE);
  EXPECT_EQ(DebugInputText("Enter = ", szText, 4, 4), 0);
  EXPECT_STREQ(szText, "42");
  // Only key-down kinds act: a character or key-up message is dropped; Shift types nothing.
  std::memset(szText, 0, sizeof szText);
  DevPostKey(WM_CHAR, '5');
  DevPostKey(WM_KEYUP, '6');
  DevPostKey(WM_KEYDOWN, VK_SHIFT);
  DevPostKeys("7");
  DevPostKey(WM_KEYDOWN, VK_RETURN);
  EXPECT_EQ(DebugInputTextWithList("Input = ", szText, 4, 3, nullptr, 0), 1);
  EXPECT_STREQ(szText, "7");
}

TEST_F(DevtoolsTest, QuitMessageEndsTheInputAndStaysForTheMainLoop) {
  char szText[256] = {};
  PostQuitMessage(3);
  EXPECT_EQ(DebugInputText("Enter = ", szText, 4, 4), 0);
  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
}

// A replayed run drives the console's pages as it drives the game: each poll of a page plays
// the next recorded frame, and a replay that runs out ends the page instead of leaving it
// waiting for keys that never come.
ReplayEvent DevReplayKey(int vk, int dik) {
  ReplayEvent key;
  key.kind = ReplayEventKind::kKey;
  key.n[0] = vk;
  key.n[2] = dik;
  key.n[3] = 1;  // down
  return key;
}

TEST_F(DevtoolsTest, ReplayedFramesReachThePagesAndTheirEndClosesThem) {
  SetDebugConsoleIdleHook(nullptr);  // only the replay types
  const ReplayEvent one = DevReplayKey('1', 2), two = DevReplayKey('2', 3), enter = DevReplayKey(VK_RETURN, 28);
  struct Case {
    std::vector<std::vector<ReplayEvent>> frames;
    int nResult;
    const char* pszEntry;
  };
  const Case cases[] = {
      {{{one}, {}, {two}, {enter}}, 1, "12"},  // typed over four frames, then confirmed
      {{{one, two}, {}}, 0, "12"},             // the replay ends before Enter: the input closes
  };
  for (const Case& c : cases) {
    ReplayFile replay;
    replay.Frames = c.frames;
    StartInputReplay(replay);
    char szText[256] = {};
    EXPECT_EQ(DebugInputText("Enter = ", szText, 8, 4), c.nResult);
    EXPECT_STREQ(szText, c.pszEntry);
    StopInputSessionsForTests();
  }
  // A page's key wait: nothing in the first frame, A in the second, then Esc for the end.
  ReplayFile replay;
  replay.Frames = {{}, {DevReplayKey('A', 30)}};
  StartInputReplay(replay);
  int nKey = 0;
  EXPECT_EQ(TakeDebugKey(&nKey), 0);
  ASSERT_EQ(TakeDebugKey(&nKey), 1);
  EXPECT_EQ(nKey, 'A');
  ASSERT_EQ(TakeDebugKey(&nKey), 1);
  EXPECT_EQ(nKey, VK_ESCAPE);
  StopInputSessionsForTests();
}

// ---- Message list ----

TEST_F(DevtoolsTest, MessageListDropsRepeatsAndStartsAgainAtTheTopAfterTwentyFive) {
  AddDebugMessage(0, 1, 0, 0, nullptr);  // no list, bit 7 off: nothing
  g_DebugShowFlags |= kShowDebugMessages;
  InitDebugMessageList();
  ASSERT_TRUE(HasDebugMessageList());
  AddDebugMessage(3, 7, 8, 9, nullptr);
  AddDebugMessage(3, 7, 8, 9, nullptr);
  ASSERT_EQ(GetDebugMessageCount(), 1);
  EXPECT_STREQ(GetDebugMessageLine(1), "Dialog: Number=7,ManID=8,HeadID=9");
  for (int i = 2; i <= 25; ++i) AddDebugMessage(4, i, 0, 0, nullptr);
  EXPECT_EQ(GetDebugMessageCount(), 25);
  EXPECT_STREQ(GetDebugMessageLine(25), "Insert NPC=25");
  AddDebugMessage(2, 26, 0, 0, nullptr);
  EXPECT_EQ(GetDebugMessageCount(), 1);
  EXPECT_STREQ(GetDebugMessageLine(1), "Auto Dialog = 26");
  // Kinds 5 and others add an empty row once; a second empty one is a repeat.
  AddDebugMessage(5, 0, 0, 0, nullptr);
  AddDebugMessage(6, 1, 2, 3, "x");
  EXPECT_EQ(GetDebugMessageCount(), 2);
  EXPECT_STREQ(GetDebugMessageLine(2), "");
  // A new list after off and on is empty, and the last line is still the one a repeat matches.
  ReleaseDebugMessageList();
  InitDebugMessageList();
  EXPECT_EQ(GetDebugMessageCount(), 0);
  AddDebugMessage(5, 0, 0, 0, nullptr);
  EXPECT_EQ(GetDebugMessageCount(), 0);
}

TEST_F(DevtoolsTest, MessageKindsFormatTheirLinesAndSomeReachTheErrorLog) {
  g_MemoryCheck = 1;
  g_DebugShowFlags |= kShowDebugMessages;
  InitDebugMessageList();
  struct Case {
    int nKind, a, b;
    const char* pszLine;
  };
  const Case cases[] = {
      {0, 12, 0, "Event ON = 12"}, {0, 3, 9, "Event ON = 3-9"},  {1, 12, 0, "Event OFF= 12"},
      {1, 3, 9, "Event = 3-9"},    {2, 5, 0, "Auto Dialog = 5"}, {4, 44, 0, "Insert NPC=44"},
  };
  for (const Case& c : cases) {
    AddDebugMessage(c.nKind, c.a, c.b, 0, nullptr);
    EXPECT_STREQ(GetDebugMessageLine(GetDebugMessageCount()), c.pszLine);
  }
  AddDebugMessage(6, 4, 5, 6, "Boss");
  std::ifstream file("Error.log");
  const std::string log((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("[ShowDebugMessage]Event ON = 12"), std::string::npos);
  EXPECT_NE(log.find("[ShowDebugMessage]Event OFF= 12"), std::string::npos);
  EXPECT_NE(log.find("[CombatException] Count=4, Flow=5, ?=6, name=Boss"), std::string::npos);
  EXPECT_EQ(log.find("3-9"), std::string::npos) << "ranges stay out of the log";
}

TEST_F(DevtoolsTest, OverlayShowsFifteenBeforeTheFirstWindow) {
  EXPECT_DOUBLE_EQ(GetDebugFrameRate(), 15.0);
}

// ---- Keys ----

// The key table with debug mode off: the keys are taken from the field but nothing acts; keypad
// plus still switches toon shading; digits are noted and left to the field.
TEST_F(DevtoolsTest, DebugKeysAreTakenFromTheFieldWhateverTheDebugBits) {
  struct Case {
    UINT message;
    WPARAM vk;
    int nTaken;
    int nCode;
  };
  const Case cases[] = {
      {WM_KEYDOWN, VK_F1, 1, 59},  {WM_KEYDOWN, VK_F2, 1, 60},  {WM_KEYDOWN, VK_F3, 1, 61},
      {WM_KEYDOWN, VK_F4, 1, 62},  {WM_KEYDOWN, VK_F5, 1, 63},  {WM_KEYDOWN, VK_F6, 1, 64},
      {WM_KEYDOWN, VK_F7, 1, 65},  {WM_KEYDOWN, VK_F9, 1, 67},  {WM_KEYDOWN, VK_F10, 1, 68},
      {WM_KEYDOWN, VK_F11, 1, 87}, {WM_SYSKEYDOWN, VK_F10, 1, 68}, {WM_KEYDOWN, VK_ADD, 1, 107},
      {WM_CHAR, '9', 0, 10},       {WM_CHAR, '1', 0, 2},        {WM_KEYDOWN, VK_F8, 0, -1},
      {WM_KEYDOWN, VK_F12, 0, -1}, {WM_KEYUP, VK_F1, 0, -1},    {WM_SYSKEYDOWN, VK_F1, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.message << " " << c.vk);
    ClearDebugKey();
    const int nToon = g_bLightShadow;
    EXPECT_EQ(TranslateDebugKey(c.message, c.vk), c.nTaken);
    EXPECT_EQ(GetDebugKey(), c.nCode);
    EXPECT_EQ(g_bLightShadow, c.vk == VK_ADD && c.message == WM_KEYDOWN ? !nToon : nToon);
    EXPECT_EQ(ProcessDebugKey(), 0) << "debug mode is off";
  }
}

// Level-one mode: F5 and F6 act (their prompts run and are cancelled); the developer keys do not.
TEST_F(DevtoolsTest, LevelOneModeActsOnlyOnItsKeys) {
  g_DebugFlags = kDebugLevelOne;
  struct Case {
    WPARAM vk;
    int nActs;
  };
  const Case cases[] = {{VK_F5, 1}, {VK_F6, 1}, {VK_F1, 0}, {VK_F2, 0}, {VK_F3, 0},
                        {VK_F4, 0}, {VK_F7, 0}, {VK_F10, 0}, {VK_F11, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vk);
    TranslateDebugKey(WM_KEYDOWN, c.vk);
    EXPECT_EQ(ProcessDebugKey(), c.nActs);
  }
  TranslateDebugKey(WM_CHAR, '9');
  EXPECT_EQ(ProcessDebugKey(), 0);
  EXPECT_EQ(g_DebugViewportBackground, 0);
  // F9 needs a role group: none here, so it does not act.
  TranslateDebugKey(WM_KEYDOWN, VK_F9);
  EXPECT_EQ(ProcessDebugKey(), 0);
  // Developer mode: the digit 9 switches the viewport background; F4 without a map test acts.
  g_DebugFlags = kDebugLevelOne | kDebugDeveloper;
  TranslateDebugKey(WM_CHAR, '9');
  EXPECT_EQ(ProcessDebugKey(), 1);
  EXPECT_EQ(g_DebugViewportBackground, 1);
  TranslateDebugKey(WM_KEYDOWN, VK_F4);
  EXPECT_EQ(ProcessDebugKey(), 1);
}

// ---- Codes ----

TEST_F(DevtoolsTest, TitleCodesSetTheirBitsAndAWrongCodeChangesNothing) {
  SetDebugPromptCodes("lantern8", "q");
  struct Case {
    bool bDeveloper;
    const char* pszTyped;
    std::uint32_t dwFlags;
  };
  const Case cases[] = {
      {false, "lantern8", kDebugLevelOne},     // typed in lower case
      {false, "lantern", 0},
      {false, "lantern88", 0},
      {false, "q", 0},
      {true, "Q", kDebugLevelOne | kDebugDeveloper},
      {true, "q", kDebugLevelOne | kDebugDeveloper},
      {true, "lantern8", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszTyped);
    g_DebugFlags = 0;
    DevPostKeys(c.pszTyped);
    DevPostKey(WM_KEYDOWN, VK_RETURN);
    c.bDeveloper ? PromptDeveloperCode() : PromptDebugCode();
    EXPECT_EQ(g_DebugFlags, c.dwFlags);
  }
  // Cancelled: nothing.
  g_DebugFlags = 0;
  DevPostKeys("q");
  DevPostKey(WM_KEYDOWN, VK_ESCAPE);
  PromptDeveloperCode();
  EXPECT_EQ(g_DebugFlags, 0u);
}

// ---- Story-flag tools ----

TEST_F(DevtoolsTest, FlagPagesMoveByTwoHundredFiftyAndTheLastShowsTheLastFlags) {
  struct Case {
    int nFirst;
    bool bDown;
    int nNext;
  };
  const Case cases[] = {{9001, true, 9251}, {9251, true, 9501}, {9501, true, 9750}, {9750, true, 9750},
                        {9750, false, 9500}, {100, false, 1},  {1, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nFirst);
    EXPECT_EQ(c.bDown ? EventFlagPageDown(c.nFirst, 9999) : EventFlagPageUp(c.nFirst), c.nNext);
  }
  EXPECT_EQ(EventFlagPageDown(1, 100), 1) << "a capacity below a page keeps the first page";
}

TEST_F(DevtoolsTest, FlagListingIsWrittenAndReadBackAndOtherFilesChangeNothing) {
  EventClass events(9999);
  events.SetEventFlag(7);
  ASSERT_EQ(events.SaveFlagList("Event.Sav"), 1);
  std::ifstream file("Event.Sav", std::ios::binary);
  const std::string listing((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_EQ(listing.size(), 9999u * 14);
  EXPECT_EQ(listing.substr(6 * 14, 14), "Event   7: 1\r\n");
  EXPECT_EQ(listing.substr(1 * 14, 14), "Event   2: 0\r\n");
  // The listing comes back.
  EventClass other(9999);
  other.SetEventFlag(8);
  EXPECT_TRUE(other.LoadFlagImage("Event.Sav"));
  EXPECT_EQ(other.GetEventFlag(7), 1u);
  EXPECT_EQ(other.GetEventFlag(8), 0u);
  // A raw image of exactly capacity words.
  std::string image(9999 * 4, '\0');
  image[4 * 99] = 2;
  std::ofstream("raw.bin", std::ios::binary) << image;
  EXPECT_TRUE(other.LoadFlagImage("raw.bin"));
  EXPECT_EQ(other.GetEventFlag(100), 2u);
  EXPECT_EQ(other.GetEventFlag(7), 0u);
  // A short file, a listing with one bad line, a longer image: nothing changes.
  std::ofstream("short.bin", std::ios::binary) << std::string(100, '\1');
  std::string bad = listing;
  bad[5000 * 14 + 11] = '7';
  std::ofstream("bad.sav", std::ios::binary) << bad;
  std::ofstream("long.bin", std::ios::binary) << image + "x";
  for (const char* pszName : {"short.bin", "bad.sav", "long.bin", "missing.bin"}) {
    SCOPED_TRACE(pszName);
    EXPECT_FALSE(other.LoadFlagImage(pszName));
    EXPECT_EQ(other.GetEventFlag(100), 2u);
    EXPECT_EQ(other.GetEventFlag(1), 0u);
  }
}

}  // namespace
}  // namespace wq7::test
