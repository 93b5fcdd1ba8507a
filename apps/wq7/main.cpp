// WQ7Zv: the game. Joins the arguments into the game's command line, takes the run settings
// from the environment (WQ7_FRAME_LIMIT, WQ7_DEBUG_ACCESS_CODE and the title prompts' codes
// WQ7_DEBUG_LEVEL_CODE, WQ7_DEBUG_DEVELOPER_CODE; WQ7_REPLAY and WQ7_RECORD, a replay file to
// play or write, and WQ7_FRAME_MS, their clock's step per frame; WQ7_SAVE_FRAMES_DIR with
// WQ7_SAVE_FRAMES_AT, frames to save as PNG; WQ7_TEXT_REPORT=1, a line "text N" on stderr the
// first time main text message N is used and a line "drawn HEX" the first time a text (its bytes
// in hex) is drawn, and again after each SIGUSR1), refuses a bad replay file, frame list or frame
// time with status 1 before the game starts, lets Ctrl+C and SIGTERM end the game as the
// player's quit does, gives the engine the game's main function and window procedure and enters
// the engine's entry, which runs the game main.
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/core/clock.h"
#include "base/text/fonts.h"
#include "base/text/text_msg.h"
#include "engine/render/ks_window.h"
#include "game/core/shell_services.h"
#include "game/devtools/debug_keys.h"
#include "game/shell/command_line.h"
#include "game/shell/frame_capture.h"
#include "game/shell/game_main.h"
#include "game/shell/game_window.h"
#include "platform/win32/input_record.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"
#include "platform/win32/win_window.h"

namespace {

const char* NonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

// WQ7_FRAME_MS: whole milliseconds, 1 to kReplayMaxFrameMs.
bool TakeFrameTime() {
  const char* text = NonEmptyEnv("WQ7_FRAME_MS");
  if (!text) return true;
  char* end = nullptr;
  errno = 0;
  const unsigned long ms = std::strtoul(text, &end, 10);
  if (text[0] >= '0' && text[0] <= '9' && *end == '\0' && errno == 0 && ms <= kReplayMaxFrameMs &&
      SetReplayFrameTime(static_cast<DWORD>(ms)))
    return true;
  std::fprintf(stderr, "WQ7_FRAME_MS: \"%s\" is not a frame time in ms (1 to %u)\n", text,
               static_cast<unsigned>(kReplayMaxFrameMs));
  return false;
}

// Record, replay and frame switches; false (after a message) when one cannot be used.
bool TakeRunSwitches() {
  if (!TakeFrameTime()) return false;
  const char* replayPath = NonEmptyEnv("WQ7_REPLAY");
  const char* recordPath = NonEmptyEnv("WQ7_RECORD");
  ReplayFile replay;
  DWORD seed = 0;
  SYSTEMTIME date{};
  if (replayPath) {
    std::string message;
    if (!LoadReplayFile(replayPath, replay, &message)) {
      std::fprintf(stderr, "WQ7_REPLAY: %s\n", message.c_str());
      return false;
    }
    seed = replay.dwSeed;
    date = replay.StartDate;
  } else {
    seed = static_cast<DWORD>(std::time(nullptr));
    GetLocalTime(&date);
  }
  if (recordPath && !StartInputRecording(recordPath, seed, date)) {
    std::fprintf(stderr, "WQ7_RECORD: replay file %s cannot be written\n", recordPath);
    return false;
  }
  if (replayPath) StartInputReplay(replay);
  if (replayPath || recordPath) FixRandomSeed(seed);
  if (const char* folder = NonEmptyEnv("WQ7_SAVE_FRAMES_DIR")) {
    std::vector<int> frames;
    const char* list = NonEmptyEnv("WQ7_SAVE_FRAMES_AT");
    if (list && !ParseFrameList(list, frames)) {
      std::fprintf(stderr, "WQ7_SAVE_FRAMES_AT: \"%s\" is not a list of frame numbers (1,2,...)\n", list);
      return false;
    }
    SetFramesToSave(folder, std::move(frames));
  }
  return true;
}

// Names each main text message once, when the run first uses it: which texts the screens drew.
// SIGUSR1 starts the list anew, so that a watcher learns what the next screen draws.
volatile std::sig_atomic_t g_bTextReportAnew = 0;

std::vector<bool> g_MainTextsUsed;
std::unordered_set<std::string> g_TextsDrawn;

// The list starts anew at the first use or drawing after a SIGUSR1.
void StartTextReportAnewWhenAsked() {
  if (!g_bTextReportAnew) return;
  g_bTextReportAnew = 0;
  g_MainTextsUsed.assign(g_MainTextsUsed.size(), false);
  g_TextsDrawn.clear();
}

void ReportMainTextUse(const TextMsgClass* table, int m) {
  std::vector<bool>& used = g_MainTextsUsed;
  if (table != g_pMainText) return;
  StartTextReportAnewWhenAsked();
  if (used.size() <= static_cast<size_t>(m)) used.resize(static_cast<size_t>(m) + 1);
  if (used[static_cast<size_t>(m)]) return;
  used[static_cast<size_t>(m)] = true;
  std::fprintf(stderr, "text %d\n", m);
}

void ReportTextDrawn(const char* pszText, int nCount) {
  StartTextReportAnewWhenAsked();
  std::string text = nCount < 0 ? std::string(pszText) : std::string(pszText, strnlen(pszText, nCount));
  if (text.empty() || !g_TextsDrawn.insert(text).second) return;
  std::string line = "drawn ";
  static const char kHex[] = "0123456789abcdef";
  for (unsigned char c : text) line += {kHex[c >> 4], kHex[c & 15]};
  std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
  if (const char* limit = std::getenv("WQ7_FRAME_LIMIT")) {
    errno = 0;
    const long n = std::strtol(limit, nullptr, 10);
    if (errno == 0 && n > 0 && n <= INT_MAX) g_nFrameLimit = static_cast<int>(n);
  }
  if (const char* code = std::getenv("WQ7_DEBUG_ACCESS_CODE")) SetDebugAccessCode(code);
  SetDebugPromptCodes(std::getenv("WQ7_DEBUG_LEVEL_CODE"), std::getenv("WQ7_DEBUG_DEVELOPER_CODE"));
  if (!TakeRunSwitches()) return 1;
  if (const char* report = NonEmptyEnv("WQ7_TEXT_REPORT"); report && std::string(report) == "1") {
    SetMsgLookupWatcher(ReportMainTextUse);
    SetDrawnTextWatcher(ReportTextDrawn);
    std::signal(SIGUSR1, [](int) { g_bTextReportAnew = 1; });
  }
  // Handled in the message loop: the logs are written and the status is the quit's, 0.
  SetStopRequestHandler([](int) { ExitGameByPlayer(); });
  static int instance;  // the program's one module
  KSSetGameEntry(GameMain, GameWndProc);
  WinMain(reinterpret_cast<HINSTANCE>(&instance), nullptr, commandLine.data(), SW_SHOWNORMAL);
  return GameExitStatus();
}
