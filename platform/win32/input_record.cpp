// The replay file's reader and writer, and the record and replay session.
#include "platform/win32/input_record.h"

#include "platform/win32/win_input.h"
#include "platform/win32/win_window.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

// Converts per-frame input events to and from a little-endian byte format, and runs the session
// that records or replays them. ParseReplay and SerializeReplay are mirror images, so a change of
// layout must be made in both, down to the event reader and writer. A start function fills the one
// global session and sets the test clock; BeginInputFrame then opens the next recorded frame,
// plays the next replayed one and advances the clock. PassDeviceEvent decides whether an event
// counts and adds it to the newest recorded frame. FinishInputRecording writes the recording out,
// from the exit handler if nobody called it earlier.
constexpr char kReplayMagic[4] = {'W', 'Q', '7', 'R'};
// Magic, version, seed, eight date words and the frame count: 30 bytes.
constexpr std::size_t kReplayHeaderSize = 4 + 2 + 4 + 16 + 4;
// Where the test clock starts: the fixtures' frames begin from a clock that has run a while.
constexpr DWORD kReplayClockStart = 100000;

// Payload bytes after the kind byte (text: its length word; the text follows).
std::size_t ReplayPayloadSize(std::uint8_t kind) {
  // The sizes must match what ReadReplayEvent takes for each kind, because its length check rests
  // on them. Zero marks an unknown kind, so no real kind may have an empty payload.
  switch (static_cast<ReplayEventKind>(kind)) {
    case ReplayEventKind::kKey: return 4;
    case ReplayEventKind::kText: return 2;
    case ReplayEventKind::kMouseMove: return 16;
    case ReplayEventKind::kMouseButton: return 2;
    case ReplayEventKind::kMouseWheel: return 4;
    case ReplayEventKind::kLockKeys: return 2;
  }
  return 0;
}

// Forward reader over bytes it does not own. It checks nothing: taking more than Left() would wrap
// the unsigned remainder to a huge number, and later length checks would then pass wrongly.
class ReplayCursor {
 public:
  ReplayCursor(const std::uint8_t* data, std::size_t size) : m_pData(data), m_nLeft(size) {}
  std::size_t Left() const { return m_nLeft; }
  std::uint8_t U8() { return Take(1)[0]; }
  std::uint16_t U16() {
    const std::uint8_t* p = Take(2);
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
  }
  std::uint32_t U32() {
    const std::uint8_t* p = Take(4);
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
  }
  // Signed values travel as their 32-bit pattern, so 0xFFFFFFFF reads back as -1.
  int I32() { return static_cast<int>(U32()); }
  const std::uint8_t* Take(std::size_t n) {  // the caller has checked Left() >= n
    const std::uint8_t* p = m_pData;
    m_pData += n;
    m_nLeft -= n;
    return p;
  }

 private:
  const std::uint8_t* m_pData;
  std::size_t m_nLeft;
};

void ReplayPutU16(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void ReplayPutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Views the date as eight consecutive words from wYear on, so reader and writer can loop over them
// in the same order. The assertion guards against padding or extra fields.
WORD* ReplayDateWords(SYSTEMTIME& t) {
  static_assert(sizeof(SYSTEMTIME) == 8 * sizeof(WORD));
  return &t.wYear;
}

// The caller must have made sure that the kind byte is there.
ReplayReadError ReadReplayEvent(ReplayCursor& in, ReplayEvent& ev) {
  const std::uint8_t kind = in.U8();
  const std::size_t payload = ReplayPayloadSize(kind);
  if (payload == 0) return ReplayReadError::kUnknownEventKind;
  // Covers the whole fixed part of the payload, so the cases below read without checks; only text,
  // whose length is known later, tests again.
  if (in.Left() < payload) return ReplayReadError::kTruncated;
  ev = ReplayEvent{};
  ev.kind = static_cast<ReplayEventKind>(kind);
  switch (ev.kind) {
    case ReplayEventKind::kKey:
      for (int i = 0; i < 4; ++i) ev.n[i] = in.U8();
      // The fourth byte holds two flags in bits 0 and 1, so 3 is the largest valid value.
      if (ev.n[3] > 3) return ReplayReadError::kBadEventValue;
      break;
    case ReplayEventKind::kText: {
      const std::size_t length = in.U16();
      if (length == 0 || length > kReplayMaxText) return ReplayReadError::kBadEventValue;
      if (in.Left() < length) return ReplayReadError::kTruncated;
      const std::uint8_t* p = in.Take(length);
      ev.text.assign(reinterpret_cast<const char*>(p), length);
      // The text is handed on as a C string: an inner zero would cut it short.
      if (ev.text.find('\0') != std::string::npos) return ReplayReadError::kBadEventValue;
      break;
    }
    case ReplayEventKind::kMouseMove:
      for (int i = 0; i < 4; ++i) ev.n[i] = in.I32();
      break;
    case ReplayEventKind::kMouseButton:
      ev.n[0] = in.U8();
      ev.n[1] = in.U8();
      if (ev.n[0] > 4 || ev.n[1] > 1) return ReplayReadError::kBadEventValue;
      break;
    case ReplayEventKind::kMouseWheel: ev.n[0] = in.I32(); break;
    case ReplayEventKind::kLockKeys:
      ev.n[0] = in.U8();
      ev.n[1] = in.U8();
      if (ev.n[0] > 1 || ev.n[1] > 1) return ReplayReadError::kBadEventValue;
      break;
  }
  return ReplayReadError::kNone;
}

// Writes the fields in the order ReadReplayEvent takes them. Values are narrowed without a test,
// so key and button values must fit a byte.
void WriteReplayEvent(std::vector<std::uint8_t>& out, const ReplayEvent& ev) {
  out.push_back(static_cast<std::uint8_t>(ev.kind));
  switch (ev.kind) {
    case ReplayEventKind::kKey:
      for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(ev.n[i]));
      break;
    case ReplayEventKind::kText:
      ReplayPutU16(out, static_cast<unsigned>(ev.text.size()));
      out.insert(out.end(), ev.text.begin(), ev.text.end());
      break;
    case ReplayEventKind::kMouseMove:
      for (int i = 0; i < 4; ++i) ReplayPutU32(out, static_cast<std::uint32_t>(ev.n[i]));
      break;
    case ReplayEventKind::kMouseWheel: ReplayPutU32(out, static_cast<std::uint32_t>(ev.n[0])); break;
    case ReplayEventKind::kMouseButton:
    case ReplayEventKind::kLockKeys:
      out.push_back(static_cast<std::uint8_t>(ev.n[0]));
      out.push_back(static_cast<std::uint8_t>(ev.n[1]));
      break;
  }
}

// The session.
struct InputSession {
  bool bReplaying = false;
  ReplayFile Replay;
  // Index of the frame to play next; it equals the frame count once the replay is over.
  std::size_t nNextFrame = 0;
  bool bPlaying = false;  // inside BeginInputFrame's play of a replayed frame

  bool bRecording = false;
  bool bRecordWritten = false;
  // StartInputRecording already adds frame 0, so the first BeginInputFrame must not add another.
  // Events that arrive before it therefore belong to frame 0 as well.
  bool bFirstFrameBegun = false;
  std::string RecordPath;
  ReplayFile Record;

  // Both the step of the test clock and the real pacing. It is not stored in the replay file, so a
  // replay repeats the recorded clock only when run with the same value.
  DWORD dwFrameMs = kReplayDefaultFrameMs;
  std::chrono::steady_clock::time_point LastFrame{};
};
InputSession g_InputSession;

// Recording and replay both start here, so that they begin from the same clock value and from the
// date kept in the file.
void StartSessionClock(const SYSTEMTIME& date) {
  SetTestClock(kReplayClockStart);
  SetTestDate(date);
}

void PlayReplayEvent(const ReplayEvent& ev) {
  switch (ev.kind) {
    case ReplayEventKind::kKey:
      // The two flag bits become separate arguments: a value of 2 passes false, then true.
      win32_detail::DeviceKey(win32_detail::KeyInfo{ev.n[0], ev.n[1], ev.n[2]}, (ev.n[3] & 1) != 0,
                              (ev.n[3] & 2) != 0);
      break;
    case ReplayEventKind::kText: win32_detail::DeviceText(ev.text.c_str()); break;
    case ReplayEventKind::kMouseMove: win32_detail::DeviceMouseMove(ev.n[0], ev.n[1], ev.n[2], ev.n[3]); break;
    case ReplayEventKind::kMouseButton: win32_detail::DeviceMouseButton(ev.n[0], ev.n[1] != 0); break;
    case ReplayEventKind::kMouseWheel: win32_detail::DeviceMouseWheel(ev.n[0]); break;
    case ReplayEventKind::kLockKeys: win32_detail::SetLockKeys(ev.n[0] != 0, ev.n[1] != 0); break;
  }
}

// Adapter for std::atexit, which takes a function without a result.
void WriteRecordAtExit() { FinishInputRecording(); }

}  // namespace

// Strict reader: the first problem ends it. The file argument may be partly filled by then, so its
// contents count only when the result is kNone.
ReplayReadError ParseReplay(const std::uint8_t* data, std::size_t size, ReplayFile& file) {
  // Makes every header read safe up to and including the frame count.
  if (!data || size < kReplayHeaderSize) return ReplayReadError::kTruncated;
  ReplayCursor in(data, size);
  if (std::memcmp(in.Take(4), kReplayMagic, 4) != 0) return ReplayReadError::kBadMagic;
  if (in.U16() != kReplayVersion) return ReplayReadError::kBadVersion;
  file = ReplayFile{};
  file.dwSeed = in.U32();
  WORD* date = ReplayDateWords(file.StartDate);
  for (int i = 0; i < 8; ++i) date[i] = in.U16();
  // The converted time is thrown away; the call only tells whether the date exists. The weekday
  // has its own test because the conversion ignores that field.
  FILETIME check;
  if (!SystemTimeToFileTime(&file.StartDate, &check) || file.StartDate.wDayOfWeek > 6)
    return ReplayReadError::kBadDate;
  const std::uint32_t frames = in.U32();
  // Every frame holds at least its event count.
  if (frames > in.Left() / 4) return ReplayReadError::kBadFrameCount;
  // Allocated only after the count has been held against the bytes left, so a huge count in a
  // short file costs no memory. With 40 bytes left, at most 10 frames pass.
  file.Frames.resize(frames);
  for (auto& frame : file.Frames) {
    if (in.Left() < 4) return ReplayReadError::kTruncated;
    const std::uint32_t events = in.U32();
    // Every event holds at least its kind byte and a two-byte payload.
    if (events > in.Left() / 3) return ReplayReadError::kBadEventCount;
    // The same guard for events: 10 bytes left allow at most 3.
    frame.resize(events);
    for (auto& ev : frame) {
      if (in.Left() < 1) return ReplayReadError::kTruncated;
      if (const ReplayReadError error = ReadReplayEvent(in, ev); error != ReplayReadError::kNone) return error;
    }
  }
  if (in.Left() != 0) return ReplayReadError::kTrailingBytes;
  return ReplayReadError::kNone;
}

const char* DescribeReplayError(ReplayReadError error) {
  switch (error) {
    case ReplayReadError::kNone: return "no error";
    case ReplayReadError::kTruncated: return "the file is cut short";
    case ReplayReadError::kBadMagic: return "not a replay file";
    case ReplayReadError::kBadVersion: return "an unknown replay version";
    case ReplayReadError::kBadDate: return "an impossible start date";
    case ReplayReadError::kBadFrameCount: return "a frame count larger than the file";
    case ReplayReadError::kBadEventCount: return "an event count larger than the file";
    case ReplayReadError::kUnknownEventKind: return "an unknown event kind";
    case ReplayReadError::kBadEventValue: return "an event value out of range";
    case ReplayReadError::kTrailingBytes: return "bytes after the last frame";
  }
  return "unknown error";
}

// Gives the bytes ParseReplay expects. One empty frame makes 30 + 4 = 34 bytes; a text event "ab"
// in it adds 1 + 2 + 2 = 5.
std::vector<std::uint8_t> SerializeReplay(const ReplayFile& file) {
  std::vector<std::uint8_t> out(kReplayMagic, kReplayMagic + 4);
  ReplayPutU16(out, kReplayVersion);
  ReplayPutU32(out, file.dwSeed);
  // Copied because ReplayDateWords needs a date it may modify.
  SYSTEMTIME date = file.StartDate;
  const WORD* words = ReplayDateWords(date);
  for (int i = 0; i < 8; ++i) ReplayPutU16(out, words[i]);
  ReplayPutU32(out, static_cast<std::uint32_t>(file.Frames.size()));
  for (const auto& frame : file.Frames) {
    ReplayPutU32(out, static_cast<std::uint32_t>(frame.size()));
    for (const auto& ev : frame) WriteReplayEvent(out, ev);
  }
  return out;
}

bool LoadReplayFile(const std::string& path, ReplayFile& file, std::string* pMessage) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (pMessage) *pMessage = "replay file " + path + ": cannot be read";
    return false;
  }
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // An empty file may give a null pointer here; ParseReplay reports it as cut short.
  const ReplayReadError error = ParseReplay(bytes.data(), bytes.size(), file);
  if (error == ReplayReadError::kNone) return true;
  if (pMessage) *pMessage = "replay file " + path + " refused: " + DescribeReplayError(error);
  return false;
}

// Keeps its own copy of the replay and leaves any recording running, so a replay can be recorded
// again. The seed is not applied here.
void StartInputReplay(const ReplayFile& file) {
  g_InputSession.bReplaying = true;
  g_InputSession.Replay = file;
  g_InputSession.nNextFrame = 0;
  StartSessionClock(file.StartDate);
}

bool StartInputRecording(const std::string& path, DWORD dwSeed, const SYSTEMTIME& startDate) {
  if (!path.empty()) {
    // Opened now so that a folder that cannot be written stops the run before it starts.
    std::ofstream probe(path, std::ios::binary | std::ios::trunc);
    // Refused before the session changes. A successful probe has already emptied any earlier file
    // at that path.
    if (!probe) return false;
  }
  // With an empty path the recording stays in memory, to be read through RecordedInput, and is
  // never written.
  g_InputSession.bRecording = true;
  g_InputSession.bRecordWritten = false;
  g_InputSession.bFirstFrameBegun = false;
  g_InputSession.RecordPath = path;
  g_InputSession.Record = ReplayFile{};
  g_InputSession.Record.dwSeed = dwSeed;
  g_InputSession.Record.StartDate = startDate;
  // PassDeviceEvent appends to the last frame, so one must exist from the start.
  g_InputSession.Record.Frames.emplace_back();
  StartSessionClock(startDate);
  // Registers the handler once per process, however many recordings start; a failed registration
  // is tried again by the next one. The handler writes whatever recording is current at exit.
  static bool s_bAtExit = false;
  // The game ends through exit() as often as through a return from main.
  if (!s_bAtExit && !path.empty()) s_bAtExit = std::atexit(WriteRecordAtExit) == 0;
  return true;
}

// To be called once at the start of each game frame. The recorded frame is opened before the
// replay plays, so that replayed events land in the matching new frame.
void BeginInputFrame() {
  InputSession& s = g_InputSession;
  if (!s.bRecording && !s.bReplaying) return;
  if (s.bRecording) {
    if (s.bFirstFrameBegun) s.Record.Frames.emplace_back();
    s.bFirstFrameBegun = true;
  }
  if (s.bReplaying && s.nNextFrame < s.Replay.Frames.size()) {
    // Lets the replay's own events through PassDeviceEvent, which refuses all others during a
    // replay.
    s.bPlaying = true;
    for (const ReplayEvent& ev : s.Replay.Frames[s.nNextFrame]) PlayReplayEvent(ev);
    s.bPlaying = false;
    ++s.nNextFrame;
  }
  // The clock moves after the events, and goes on moving when the replay has run out. At 40 ms a
  // frame, the first frame's events play at 100000 and the frame then runs at 100040.
  AdvanceTestClock(s.dwFrameMs);
  if (!IsHeadless()) {
    const auto now = std::chrono::steady_clock::now();
    const auto due = s.LastFrame + std::chrono::milliseconds(s.dwFrameMs);
    // Without a window to watch, a headless run skips this wait. At 40 ms, a frame reached 25 ms
    // after the last one sleeps 15 ms; one reached after 70 ms does not sleep, and the delay is
    // not made up later because the next due time counts from now.
    if (now < due) std::this_thread::sleep_until(due);
    s.LastFrame = std::chrono::steady_clock::now();
  }
}

bool SetReplayFrameTime(DWORD dwFrameMs) {
  // Zero would stop the test clock. A refused value leaves the old one in force.
  if (dwFrameMs < 1 || dwFrameMs > kReplayMaxFrameMs) return false;
  g_InputSession.dwFrameMs = dwFrameMs;
  return true;
}

DWORD GetReplayFrameTime() { return g_InputSession.dwFrameMs; }

// Turns true as soon as the last frame's events have been played, while that frame is still to
// run, and at once for a replay without frames.
bool IsInputReplayOver() { return g_InputSession.bReplaying && g_InputSession.nNextFrame >= g_InputSession.Replay.Frames.size(); }
bool IsInputRecording() { return g_InputSession.bRecording; }
bool IsInputReplaying() { return g_InputSession.bReplaying; }
// Refers to the live session, so the contents grow with each event and are replaced when a new
// recording starts.
const ReplayFile& RecordedInput() { return g_InputSession.Record; }

bool FinishInputRecording() {
  InputSession& s = g_InputSession;
  if (!s.bRecording || s.bRecordWritten || s.RecordPath.empty()) return s.bRecordWritten;
  // Set before the write, so that the exit handler does not write a second time after an explicit
  // call.
  s.bRecordWritten = true;
  const std::vector<std::uint8_t> bytes = SerializeReplay(s.Record);
  std::ofstream out(s.RecordPath, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // Tested after close, because buffered bytes may fail to reach the disk only then.
  if (!out) {
    std::fprintf(stderr, "replay file %s: cannot be written\n", s.RecordPath.c_str());
    return false;
  }
  return true;
}

void StopInputSessionsForTests() {
  // Also drops an unwritten recording, so the exit handler finds nothing to do, and puts the frame
  // time back to its default.
  g_InputSession = InputSession{};
  ClearTestClock();
  ClearTestDate();
}

namespace win32_detail {

bool PassDeviceEvent(const ReplayEvent& event) {
  InputSession& s = g_InputSession;
  // During a replay, live input is turned away so that it cannot disturb the replayed course.
  if (s.bReplaying && !s.bPlaying) return false;
  if (s.bRecording) s.Record.Frames.back().push_back(event);
  return true;
}

}  // namespace win32_detail
