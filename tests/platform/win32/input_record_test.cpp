/*
 * Checks the replay format and the input sessions that write and play it. The format tests
 * serialize a sample file, parse it back, and then damage it by offset or by cutting it to see
 * which error comes out. The session tests drive the scripted devices: BeginInputFrame opens the
 * next frame, steps the clock by the frame time and, during a replay, plays that frame's events.
 * Sessions outlast a single call, so the fixture stops them after each test.
 */
#include "platform/win32/input_record.h"

#include "tests/platform/win32/win_window_fixture.h"

#include <cstring>
#include <tuple>

namespace {

// Leaves n[1] at its default. The comparisons with recorded events cover the whole event, so a
// value placed in another slot would make them fail.
ReplayEvent RecKey(int vk, int dik, bool down) {
  ReplayEvent e;
  e.kind = ReplayEventKind::kKey;
  e.n[0] = vk, e.n[2] = dik, e.n[3] = down ? 1 : 0;
  return e;
}

ReplayEvent RecEvent(ReplayEventKind kind, int a, int b = 0, int c = 0, int d = 0) {
  ReplayEvent e;
  e.kind = kind;
  e.n[0] = a, e.n[1] = b, e.n[2] = c, e.n[3] = d;
  return e;
}

SYSTEMTIME RecDate() {
  SYSTEMTIME t{};
  t.wYear = 2026, t.wMonth = 3, t.wDayOfWeek = 0, t.wDay = 1, t.wHour = 9, t.wMinute = 30;
  return t;
}

// Every kind once, an empty frame between.
ReplayFile RecSampleFile() {
  ReplayFile f;
  f.dwSeed = 0xA1B2C3D4;
  f.StartDate = RecDate();
  ReplayEvent text;
  text.kind = ReplayEventKind::kText;
  text.text = "\xE4\xB8\xAD";  // a CJK character (U+4E2D) in UTF-8
  // The second coordinate pair differs from the first and both have a negative value, so a swapped
  // pair or a lost sign shows up in the round trip.
  f.Frames = {{RecEvent(ReplayEventKind::kLockKeys, 1, 0), RecKey(VK_DOWN, 0xD0, true)},
              {},
              {RecKey(VK_DOWN, 0xD0, false), text, RecEvent(ReplayEventKind::kMouseMove, -5, 700, -105, 650),
               RecEvent(ReplayEventKind::kMouseButton, 4, 1), RecEvent(ReplayEventKind::kMouseWheel, -240)}};
  return f;
}

TEST(ReplayFileFormat, RoundTripKeepsSeedDateAndEveryEventKind) {
  const ReplayFile f = RecSampleFile();
  const std::vector<std::uint8_t> bytes = SerializeReplay(f);
  ASSERT_GE(bytes.size(), 30u);
  // memcmp is used because the expected bytes contain a zero. Four bytes of magic are followed by
  // version 1 in two bytes and the seed 0xA1B2C3D4, low byte first.
  EXPECT_EQ(std::memcmp(bytes.data(), "WQ7R\x01\x00\xD4\xC3\xB2\xA1", 10), 0);
  // The date takes bytes 10 to 25, and 2026 is 0x07EA. The frame count follows at 26, which makes
  // the header 30 bytes long.
  EXPECT_EQ(bytes[10], 0xEA);  // 2026, low byte first
  EXPECT_EQ(bytes[26], 3u);    // frame count
  ReplayFile back;
  ASSERT_EQ(ParseReplay(bytes.data(), bytes.size(), back), ReplayReadError::kNone);
  EXPECT_EQ(back.dwSeed, f.dwSeed);
  EXPECT_EQ(std::memcmp(&back.StartDate, &f.StartDate, sizeof(SYSTEMTIME)), 0);
  EXPECT_EQ(back.Frames, f.Frames);
  EXPECT_EQ(SerializeReplay(back), bytes);
}

TEST(ReplayFileFormat, RefusesBrokenFilesWithTheReason) {
  const std::vector<std::uint8_t> good = SerializeReplay(RecSampleFile());
  // Offsets: header 0..29; frame 0's count at 30, its lock-keys event at 34, key event at 37;
  // frame 1's count at 42; frame 2's count at 46, its key event at 50, text event at 55.
  struct Case {
    // Each row overwrites bytes at one offset of the good file. The text rows show the order of
    // checks: length 0x0101 (257) is over the limit and a bad value, while 255 is allowed but runs
    // past the end. Likewise a count of 4 frames passes the count check and fails when the fourth
    // frame is read.
    const char* name;
    std::size_t offset;
    std::vector<std::uint8_t> bytes;
    ReplayReadError expected;
  };
  const Case cases[] = {
      {"magic", 0, {'X'}, ReplayReadError::kBadMagic},
      {"version", 4, {2}, ReplayReadError::kBadVersion},
      {"month 13", 12, {13}, ReplayReadError::kBadDate},
      {"day of week 7", 14, {7}, ReplayReadError::kBadDate},
      {"frame count past the bytes", 26, {0xFF, 0xFF, 0xFF, 0x7F}, ReplayReadError::kBadFrameCount},
      {"event count past the bytes", 30, {0xFF, 0xFF, 0, 0}, ReplayReadError::kBadEventCount},
      {"kind 0", 34, {0}, ReplayReadError::kUnknownEventKind},
      {"kind 7", 34, {7}, ReplayReadError::kUnknownEventKind},
      {"lock switch 2", 35, {2}, ReplayReadError::kBadEventValue},
      {"key flags 4", 41, {4}, ReplayReadError::kBadEventValue},
      {"empty text", 56, {0, 0}, ReplayReadError::kBadEventValue},
      {"text longer than allowed", 56, {0x01, 0x01}, ReplayReadError::kBadEventValue},
      {"text longer than the file", 56, {0xFF, 0}, ReplayReadError::kTruncated},
      {"zero inside the text", 58, {0}, ReplayReadError::kBadEventValue},
      {"one more frame than written", 26, {4}, ReplayReadError::kTruncated},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = good;
    std::memcpy(bytes.data() + c.offset, c.bytes.data(), c.bytes.size());
    ReplayFile f;
    EXPECT_EQ(ParseReplay(bytes.data(), bytes.size(), f), c.expected) << c.name;
  }
  std::vector<std::uint8_t> trailing = good;
  trailing.push_back(0);
  ReplayFile f;
  EXPECT_EQ(ParseReplay(trailing.data(), trailing.size(), f), ReplayReadError::kTrailingBytes);
  // A button past the X buttons.
  ReplayFile button = RecSampleFile();
  // Event 3 of the last frame is the mouse button. The sample's 4 is accepted, so 5 is the first
  // value past the range; SerializeReplay writes it anyway and the parser has to refuse it.
  button.Frames[2][3].n[0] = 5;
  const std::vector<std::uint8_t> badButton = SerializeReplay(button);
  EXPECT_EQ(ParseReplay(badButton.data(), badButton.size(), f), ReplayReadError::kBadEventValue);
}

TEST(ReplayFileFormat, EveryCutIsRefused) {
  const std::vector<std::uint8_t> good = SerializeReplay(RecSampleFile());
  for (std::size_t n = 0; n < good.size(); ++n) {
    ReplayFile f;
    // Passing a shorter length is enough to cut the file, and n = 0 covers the empty one. The
    // reason must also have a text of its own.
    const ReplayReadError error = ParseReplay(good.data(), n, f);
    EXPECT_NE(error, ReplayReadError::kNone) << n;
    EXPECT_NE(std::string(DescribeReplayError(error)), "no error") << n;
  }
}

class InputSessionTest : public Win32WindowTest {
 protected:
  // The sessions end before the base class takes down its own state. Stopping them also puts the
  // frame time back to 33 ms, so a test that changed it does not affect the next.
  void TearDown() override {
    StopInputSessionsForTests();
    Win32WindowTest::TearDown();
  }
};

TEST_F(InputSessionTest, RecordsTheDeviceEntryPointsFrameByFrame) {
  MakeWindow();
  ASSERT_TRUE(StartInputRecording("", 7, RecDate()));
  EXPECT_EQ(timeGetTime(), 100000u);
  // Input that comes before the first BeginInputFrame joins the frame which that call opens; it
  // does not get a frame of its own. Three calls therefore give three frames.
  ScriptMouseMove(300, 200);  // before the first frame: frame 0
  BeginInputFrame();
  ScriptKeyPress(VK_RETURN, true);
  BeginInputFrame();
  BeginInputFrame();
  ScriptMouseWheel(120);
  // The recording's clock starts at 100000, and three frames of 33 ms add 99.
  EXPECT_EQ(timeGetTime(), 100099u);  // 33 ms a frame
  const ReplayFile& rec = RecordedInput();
  EXPECT_EQ(rec.dwSeed, 7u);
  ASSERT_EQ(rec.Frames.size(), 3u);
  ASSERT_EQ(rec.Frames[0].size(), 3u);
  EXPECT_EQ(rec.Frames[0][0], RecEvent(ReplayEventKind::kMouseMove, 300, 200, 300, 200));
  EXPECT_EQ(rec.Frames[0][1], RecKey(VK_RETURN, 156, true));  // keypad Enter
  EXPECT_EQ(rec.Frames[0][2], RecKey(VK_RETURN, 156, false));
  EXPECT_TRUE(rec.Frames[1].empty());
  EXPECT_EQ(rec.Frames[2], std::vector<ReplayEvent>{RecEvent(ReplayEventKind::kMouseWheel, 120)});
}

TEST_F(InputSessionTest, ReplayPlaysEachFrameAndDropsOtherInput) {
  HWND hWnd = MakeWindow();
  SetFocus(hWnd);
  Pump();
  // Taking the focus sends messages too. They are pumped and dropped here so that the list at the
  // end holds only what the replay caused.
  s_received.clear();
  ReplayFile f;
  f.StartDate = RecDate();
  f.Frames = {{RecKey(VK_DOWN, 0xD0, true)}, {RecKey(VK_DOWN, 0xD0, false)}};
  StartInputReplay(f);
  ScriptKey(VK_LEFT, true);  // a desktop key while replaying goes nowhere
  EXPECT_FALSE(GetAsyncKeyState(VK_LEFT) & 0x8000);
  BeginInputFrame();
  EXPECT_TRUE(GetAsyncKeyState(VK_DOWN) & 0x8000);
  EXPECT_FALSE(IsInputReplayOver());
  // The second frame is the last one. The replay counts as over as soon as that frame has been
  // played, without a further call.
  BeginInputFrame();
  EXPECT_FALSE(GetAsyncKeyState(VK_DOWN) & 0x8000);
  EXPECT_TRUE(IsInputReplayOver());
  Pump();
  EXPECT_EQ(MessagesOnly(), (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));
  EXPECT_EQ(s_received[0].wParam, static_cast<WPARAM>(VK_DOWN));
}

TEST_F(InputSessionTest, ReplayingWhileRecordingWritesTheSameBytes) {
  MakeWindow();
  const ReplayFile f = RecSampleFile();
  // The seed and the date are part of the compared bytes, so the recording must start with those
  // of the replayed file.
  ASSERT_TRUE(StartInputRecording("", f.dwSeed, f.StartDate));
  StartInputReplay(f);
  while (!IsInputReplayOver()) BeginInputFrame();
  EXPECT_EQ(SerializeReplay(RecordedInput()), SerializeReplay(f));
}

// The frame time steps the clock of a replay (and of a recording) by its setting; a value
// outside 1..1000 ms is refused and leaves it as it was.
TEST_F(InputSessionTest, TheFrameTimeSetsTheClocksStepPerFrame) {
  EXPECT_EQ(GetReplayFrameTime(), 33u);
  for (DWORD bad : {0u, 1001u, 0xFFFFFFFFu}) EXPECT_FALSE(SetReplayFrameTime(bad)) << bad;
  ASSERT_TRUE(SetReplayFrameTime(8));
  StartInputReplay(RecSampleFile());
  for (int i = 0; i < 3; ++i) BeginInputFrame();
  // Three frames of 8 ms: 100000 + 24.
  EXPECT_EQ(timeGetTime(), 100024u);
  ASSERT_TRUE(SetReplayFrameTime(1000));
  // The new step counts from this frame on and does not rescale the earlier ones: 100024 + 1000.
  // The sample has three frames, so this fourth one also shows that the clock runs on after the
  // replay's end.
  BeginInputFrame();
  EXPECT_EQ(timeGetTime(), 101024u);
  StopInputSessionsForTests();
  EXPECT_EQ(GetReplayFrameTime(), 33u);
}

TEST_F(InputSessionTest, LocalTimeIsTheRecordedDateAdvancedByTheFrames) {
  StartInputReplay(RecSampleFile());
  // 31 frames of 33 ms, which is 1 s and 23 ms after 09:30:00.
  for (int i = 0; i < 31; ++i) BeginInputFrame();  // 1023 ms
  SYSTEMTIME now{};
  GetLocalTime(&now);
  EXPECT_EQ(now.wYear, 2026);
  EXPECT_EQ(now.wMonth, 3);
  EXPECT_EQ(now.wDay, 1);
  EXPECT_EQ(now.wHour, 9);
  EXPECT_EQ(now.wMinute, 30);
  EXPECT_EQ(now.wSecond, 1);
  EXPECT_EQ(now.wMilliseconds, 23);
  StopInputSessionsForTests();
  GetLocalTime(&now);
  EXPECT_GE(now.wYear, 2024);  // the real date again
  EXPECT_NE(std::make_tuple(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute),
            std::make_tuple(2026, 3, 1, 9, 30));
}

}  // namespace
