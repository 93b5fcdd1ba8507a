// Recorded input: the replay file (seed, start date, then per frame the device events) and
// the one record-or-replay session of the program. The device entry points of win_input.h
// (which SDL's pump and the scripted input share) report every event here; the game loop
// calls BeginInputFrame once before each frame, which plays the frame's recorded events
// while replaying and steps the test clock one frame time (33 ms unless set) while either
// switch is on.
//
// File layout, little-endian: "WQ7R", version (u16, 1), seed (u32), start date (8 x u16, a
// SYSTEMTIME), frame count (u32); then per frame an event count (u32) and its events, each a
// kind byte and a payload of the kind's size (text: a u16 length, then that many UTF-8 bytes).
#pragma once

#include "platform/win32/win_time.h"
#include "platform/win32/win_types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class ReplayEventKind : std::uint8_t {
  kKey = 1,          // vk, vkSided, dik, flags (bit 0 down, bit 1 auto-repeat)
  kText = 2,         // UTF-8 text from an input method
  kMouseMove = 3,    // x, y, dx, dy (i32 each)
  kMouseButton = 4,  // button 0..4, down 0/1
  kMouseWheel = 5,   // delta (i32)
  kLockKeys = 6,     // Caps Lock, Num Lock (0/1 each), as the desktop had them
};

struct ReplayEvent {
  ReplayEventKind kind = ReplayEventKind::kKey;
  int n[4] = {};      // the kind's numbers, in the order listed above
  std::string text;  // kText only
  bool operator==(const ReplayEvent& o) const {
    return kind == o.kind && n[0] == o.n[0] && n[1] == o.n[1] && n[2] == o.n[2] && n[3] == o.n[3] &&
           text == o.text;
  }
};

struct ReplayFile {
  DWORD dwSeed = 0;
  SYSTEMTIME StartDate{};
  std::vector<std::vector<ReplayEvent>> Frames;
};

// Why a replay file was refused.
enum class ReplayReadError {
  kNone,
  kTruncated,        // the bytes end inside the header, a frame or an event
  kBadMagic,
  kBadVersion,
  kBadDate,          // a start date no calendar has
  kBadFrameCount,    // more frames than the bytes left could hold
  kBadEventCount,    // more events than the bytes left could hold
  kUnknownEventKind,
  kBadEventValue,    // a button past 4, a flag or switch byte out of range, an empty or long text
  kTrailingBytes,    // bytes after the last frame
};

constexpr std::uint16_t kReplayVersion = 1;
// The longest text event (an input method's composition is a few characters).
constexpr std::size_t kReplayMaxText = 256;

// Reads a replay file from bytes; on failure returns the reason and leaves file unspecified.
ReplayReadError ParseReplay(const std::uint8_t* data, std::size_t size, ReplayFile& file);
// The reason as a short English phrase for the refusal message.
const char* DescribeReplayError(ReplayReadError error);
std::vector<std::uint8_t> SerializeReplay(const ReplayFile& file);

// Reads and checks a replay file from disk; on failure fills *pMessage with a line that names
// the file and the reason.
bool LoadReplayFile(const std::string& path, ReplayFile& file, std::string* pMessage);

// The session. Both may run at once: replaying while recording writes the file back. Each
// sets the test clock (and the recorded date for GetLocalTime) when it starts; the caller
// seeds the random generator with the session's seed.
void StartInputReplay(const ReplayFile& file);
// Records into memory from now on (events before the first frame belong to frame 0) and
// writes the file at exit, or at FinishInputRecording. False when path cannot be written.
bool StartInputRecording(const std::string& path, DWORD dwSeed, const SYSTEMTIME& startDate);
// The test clock's step per frame while recording or replaying, in ms (33, 30 frames a second,
// unless set): a run replays as recorded only at the frame time it was recorded at.
constexpr DWORD kReplayDefaultFrameMs = 33;
constexpr DWORD kReplayMaxFrameMs = 1000;
// Sets it (1..kReplayMaxFrameMs; false, and unchanged, for any other value).
bool SetReplayFrameTime(DWORD dwFrameMs);
DWORD GetReplayFrameTime();
// Before each frame of the game loop: opens the next recorded frame, plays the next replayed
// frame, steps the test clock one frame time and, on a desktop window, waits out the rest of
// that frame time in real time so that a person can watch or play at the game's pace.
void BeginInputFrame();
// True after the last replayed frame has been played.
bool IsInputReplayOver();
bool IsInputRecording();
bool IsInputReplaying();
// What has been recorded so far (frames begun, their events).
const ReplayFile& RecordedInput();
// Writes the recording (once); false when the write fails.
bool FinishInputRecording();
// Ends both sessions without writing; clears the test clock and date and puts the frame time
// back to 33 ms (for tests).
void StopInputSessionsForTests();

namespace win32_detail {
// Called by each device entry point with its event: records it, and answers whether the event
// may go on (while replaying, only the replay's own events do; a desktop's are dropped).
bool PassDeviceEvent(const ReplayEvent& event);
}  // namespace win32_detail
