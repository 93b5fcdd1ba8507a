// The whole game from a replay: the game started in this process, headless at 1024 x 768 on a fresh
// sample data set, plays a recorded run (WQ7_BENCH_REPLAY, by default tests/e2e/whole_game.replay
// of the source tree) frame by frame as the game program's loop plays it, to the replay's end. Each
// presented picture's CPU time (this thread's clock; the process's is printed beside it; a pass
// that presents several, a blocking transition's steps, books each) is booked by the game mode that
// ran it: title, field, battle, menu, shop, workshop, other. Prints per class the frames, mean,
// median and 95th percentile; the field, battle and menu means over the title's idle frames; the
// peak private memory while in battle; and the start to the first title frame against a floor (this
// program re-run with --floor: the game's window and device, one cleared frame presented), set
// against the game start benchmark's limits (1 s, three times the floor) but not failing the run.
// Exits 1 when the field, battle or menu mean reaches 8 ms, when a battle's peak private memory
// reaches 128 MB, when the replay never reaches one of those three, or when the game ends with its
// fatal exit report. A replay may end the game (the player's quit, a closed window): the frames up
// to there are reported.
//
// WQ7_SAVE_FRAMES_DIR with WQ7_SAVE_FRAMES_AT saves frames as the game program does (same names,
// same bytes for the same picture: compare_with_program.sh compares them); WQ7_BENCH_TRACE_MODES=1
// prints each change of mode with its frame number, which helps to script a replay. The report
// lists the slowest frames with their numbers and each loading pass (a battle start, a map entry)
// with its pictures, span and longest time with no new picture. WQ7_BENCH_PROFILE_FRAMES (a list
// such as 512,3200) prints each listed frame's span on the monotonic clock, which perf takes as its
// clock with -k CLOCK_MONOTONIC (perf report --time START,END shows that frame alone), and under
// callgrind with --instr-atstart=no instruments those frames alone.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "bench/bench_floor.h"
#include "bench/bench_sample_data.h"
#include "bench/bench_stats.h"
#include "bench/whole_game/whole_game_frames.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/shell/frame_capture.h"
#include "game/shell/game_frame.h"
#include "game/shell/game_init.h"
#include "game/shell/game_main.h"
#include "game/shell/game_window.h"
#include "game/shell/system_info_report.h"
#include "game/title/start_menu_select.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/input_record.h"
#include "platform/win32/win_file.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_window.h"
#include "tests/support/build_paths.h"
#include "tests/support/game_start.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define WQ7_BENCH_CALLGRIND 1
#endif

namespace {

namespace fs = std::filesystem;
using whole_game::FrameClass;

constexpr const char* kCommandLine = "MAP=0 /w /sWidth=1024 /sHeight=768";
constexpr int kFloorRuns = 5;
constexpr std::size_t kSlowestFrames = 12;

double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double CpuMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// ---- The floor of the start: the game's window and 16-bit device, one cleared frame ----

// Prints the milliseconds from its call to the presented frame; 1 when the device failed.
int RunFloor() {
  const double start = NowMs();
  if (!PresentFloorFrame()) return 1;
  std::printf("%.3f\n", NowMs() - start);
  return 0;
}

// The floor's median over kFloorRuns runs of this program; -1 when a run failed.
double MeasureFloorMs() {
  const std::string command = "'" + fs::canonical("/proc/self/exe").string() + "' --floor 2>/dev/null";
  std::vector<double> runs;
  for (int i = 0; i < kFloorRuns; ++i) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    double ms = -1;
    const int read = std::fscanf(pipe, "%lf", &ms);
    if (pclose(pipe) != 0 || read != 1) return -1;
    runs.push_back(ms);
  }
  return bench_sample::Median(runs);
}

// ---- The run ----

// The current peak private memory (MB) as /proc/self/status gives it; -1 when unreadable.
double PrivatePeakMb() {
  std::ifstream in("/proc/self/status");
  std::stringstream text;
  text << in.rdbuf();
  return whole_game::PrivatePeakMbFromStatus(text.str());
}

// Sets the resident peak back to the resident size now, so that a battle's peak is its own.
bool ResetResidentPeak() {
  std::ofstream out("/proc/self/clear_refs");
  out << "5";
  out.flush();
  return static_cast<bool>(out);
}

// The game main's start before its loop, in the current folder: the base folder, the game
// main's settings (LoadGameSettings), the window class and the exit hook; then InitGame and the
// system report. The game benchmarks' shorter start
// (tests/support/game_start.h) leaves the configurations out, and a replay then draws other
// frames (no small map, no top layer).
bool StartGame() {
  GetCurrentDirectoryA(kBaseFolderSize, g_BaseFolder);
  LoadGameSettings();
  wq7::test::RegisterGameWindowClass();
  InstallExitGameWindowHook();
  if (!InitGame(g_hInstance, kCommandLine)) return false;
  WriteSystemInfoReport();
  return true;
}

// One pass of the game main's loop: the replayed frame's device events, at most one window
// message, the frame. *pnMode: the mode whose handler ran; *pbInput: a message came in.
void RunLoopPass(int* pnMode, bool* pbInput) {
  BeginInputFrame();
  MSG msg;
  *pbInput = PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) != 0;
  if (*pbInput) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  *pnMode = g_GameState.GameMode;
  ProcessGameFrame();
  // The frame's drawing counts in its time.
  if (g_hMainWnd) D3D9FinishDrawing();
}

// How the run ended.
enum class RunEnd {
  kReplayOver,    // the replay's last frame was played
  kWindowClosed,  // the game closed its window
  kPlayerQuit,    // the player's quit (the game's exit report without a message)
  kFatal,         // the game's fatal exit report
  kNoStart,       // InitGame failed
};

struct RunResult {
  whole_game::FrameBook book;
  std::vector<double> processMs[whole_game::kFrameClassCount];
  std::size_t nFrames = 0;
  double dStartMs = -1;          // the start to the end of the first title frame
  double dBattleMemoryMb = -1;   // the largest peak of a battle
  bool bPeakReset = true;        // the resident peak could be set back (else it counts from the start)
  RunEnd end = RunEnd::kReplayOver;
  std::string fatal;             // the fatal exit report
  // The passes that load (whole_game::IsLoadPass): the replay's frame, what it loads, the
  // pictures it presented, its span and its longest time with no new picture (ms of this
  // thread's CPU), and its span on the monotonic clock.
  struct Load {
    std::size_t nFrame;
    const char* kind;
    std::size_t nPictures;
    double spanMs, longestGapMs, wallMs;
  };
  std::vector<Load> loads;
};

// Under callgrind, instruments the frames of the list alone (a no-op elsewhere).
void ProfileFrame(const std::vector<int>& frames, std::size_t nFrame, bool bStart) {
#ifdef WQ7_BENCH_CALLGRIND
  if (std::find(frames.begin(), frames.end(), static_cast<int>(nFrame)) == frames.end()) return;
  if (bStart) {
    CALLGRIND_START_INSTRUMENTATION;
  } else {
    CALLGRIND_STOP_INSTRUMENTATION;
  }
#else
  (void)frames, (void)nFrame, (void)bStart;
#endif
}

// The clocks at each picture presented in the current pass (the hook below fills them).
struct PresentTimes {
  std::vector<double> thread, process, monotonic;
  void Clear() { thread.clear(), process.clear(), monotonic.clear(); }
};
PresentTimes g_Presents;

// After each present: its drawing finished, so that it counts in its picture, then the clocks.
void OnPresent() {
  D3D9FinishDrawing();
  g_Presents.thread.push_back(CpuMs(CLOCK_THREAD_CPUTIME_ID));
  g_Presents.process.push_back(CpuMs(CLOCK_PROCESS_CPUTIME_ID));
  g_Presents.monotonic.push_back(CpuMs(CLOCK_MONOTONIC));
}

// Plays the frames, booking each presented picture, until the replay is over or the game ends.
void PlayFrames(RunResult& r, double start, const std::vector<int>& profileFrames) {
  const bool bTrace = std::getenv("WQ7_BENCH_TRACE_MODES") != nullptr;
  int nLastMode = -1;
  D3D9SetPresentHook(OnPresent);
  while (g_hMainWnd) {
    ++r.nFrames;  // a frame that ends the game counts as played, but not as timed
    ProfileFrame(profileFrames, r.nFrames, true);
    g_Presents.Clear();
    const double monotonic0 = CpuMs(CLOCK_MONOTONIC);
    const double thread0 = CpuMs(CLOCK_THREAD_CPUTIME_ID), process0 = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
    int nMode = 0;
    bool bInput = false;
    RunLoopPass(&nMode, &bInput);
    const double thread1 = CpuMs(CLOCK_THREAD_CPUTIME_ID), process1 = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
    const double monotonic1 = CpuMs(CLOCK_MONOTONIC);
    ProfileFrame(profileFrames, r.nFrames, false);
    const std::vector<double> pictures = whole_game::PicturesOfPass(thread0, g_Presents.thread, thread1);
    const std::vector<double> processPictures = whole_game::PicturesOfPass(process0, g_Presents.process, process1);
    const std::vector<double> wallPictures = whole_game::PicturesOfPass(monotonic0, g_Presents.monotonic, monotonic1);
    const double threadMs = thread1 - thread0;
    if (std::find(profileFrames.begin(), profileFrames.end(), static_cast<int>(r.nFrames)) != profileFrames.end()) {
      std::printf("profile frame %zu: monotonic %.6f to %.6f s, %.1f ms of this thread's CPU\n", r.nFrames,
                  monotonic0 / 1e3, monotonic1 / 1e3, threadMs);
      // Each picture's span, so that perf report --time shows one fader step or the load's gap.
      if (pictures.size() > 1) {
        double from = monotonic0;
        for (std::size_t i = 0; i < pictures.size(); ++i) {
          std::printf("  picture %zu: monotonic %.6f to %.6f s, %.1f ms of this thread's CPU\n", i + 1, from / 1e3,
                      (from + wallPictures[i]) / 1e3, pictures[i]);
          from += wallPictures[i];
        }
      }
    }
    const FrameClass c = whole_game::ClassifyGameMode(nMode);
    const bool bIdle = c == FrameClass::kTitle && !bInput && g_pStartMenuSelect &&
                       g_pStartMenuSelect->GetSubScreen() == kTitleChoices;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      r.book.Add(c, pictures[i], bIdle, r.nFrames, pictures.size() > 1 ? i + 1 : 0);
      r.processMs[static_cast<std::size_t>(c)].push_back(processPictures[i]);
    }
    const int nModeAfter = g_GameState.GameMode;
    if (whole_game::IsLoadPass(pictures.size(), threadMs))
      r.loads.push_back({r.nFrames, whole_game::LoadKind(nMode, nModeAfter), pictures.size(), threadMs,
                         *std::max_element(pictures.begin(), pictures.end()), monotonic1 - monotonic0});
    if (c == FrameClass::kTitle && r.dStartMs < 0) r.dStartMs = NowMs() - start;
    // The peak is set back after every frame outside battle, so that a battle's reading covers
    // its own frames from its first one on (the battle's scene loads in that frame).
    if (c == FrameClass::kBattle) {
      const double mb = PrivatePeakMb();
      if (mb > r.dBattleMemoryMb) r.dBattleMemoryMb = mb;
    } else if (!ResetResidentPeak()) {
      r.bPeakReset = false;
    }
    if (bTrace && nMode != nLastMode)
      std::printf("frame %zu: mode %d (%s)\n", r.nFrames, nMode, whole_game::FrameClassName(c));
    nLastMode = nMode;
    if (g_hMainWnd) SaveFrameIfAsked(static_cast<int>(r.nFrames));
    if (IsInputReplayOver()) return;
  }
  r.end = RunEnd::kWindowClosed;
}

RunResult PlayReplay(const ReplayFile& replay, const std::string& saveFolder, const std::vector<int>& saveAt,
                     const std::vector<int>& profileFrames) {
  RunResult r;
  StartInputReplay(replay);
  FixRandomSeed(replay.dwSeed);  // as the game program seeds a replayed run
  if (!saveFolder.empty()) SetFramesToSave(saveFolder, saveAt);
  // The game's exit report (the player's quit as well as a fatal error) ends the process; here
  // it throws instead, so that the run is reported and its folder removed.
  SetExitGameThrows(true);
  try {
    const double start = NowMs();
    if (StartGame()) PlayFrames(r, start, profileFrames);
    else r.end = RunEnd::kNoStart;
  } catch (const ExitGameException& e) {
    const bool bPlayerQuit = e.File().empty() && e.Message().empty();
    r.end = bPlayerQuit ? RunEnd::kPlayerQuit : RunEnd::kFatal;
    if (!bPlayerQuit) r.fatal = e.what();
  }
  SetExitGameThrows(false);
  D3D9SetPresentHook(nullptr);
  if (g_hMainWnd) DestroyWindow(g_hMainWnd);
  StopInputSessionsForTests();
  return r;
}

void PrintReport(const char* pszReplay, const ReplayFile& replay, const RunResult& r, double dFloorMs) {
  const char* pszEnd = r.end == RunEnd::kPlayerQuit     ? "; the player quit"
                       : r.end == RunEnd::kWindowClosed ? "; the game closed its window"
                                                        : "";
  std::printf("whole game replay %s: %zu of %zu frames played (seed %u)%s\n", pszReplay, r.nFrames,
              replay.Frames.size(), static_cast<unsigned>(replay.dwSeed), pszEnd);
  std::printf("%-9s %7s %9s %9s %9s %9s %12s   (ms of this thread's CPU a frame; process CPU mean beside)\n",
              "class", "frames", "mean", "median", "p95", "max", "process");
  for (std::size_t i = 0; i < whole_game::kFrameClassCount; ++i) {
    const auto c = static_cast<FrameClass>(i);
    const whole_game::ClassTimes& t = r.book.Of(c);
    std::printf("%-9s %7zu %9.3f %9.3f %9.3f %9.1f %12.3f\n", whole_game::FrameClassName(c), t.ms.size(), t.Mean(),
                t.Median(), t.P95(), t.Max(), bench_sample::Mean(r.processMs[i]));
  }
  std::printf("slowest frames (frame number, class, ms):");
  for (const whole_game::FrameBook::Frame& f : r.book.Slowest(kSlowestFrames)) {
    if (f.nPicture) std::printf(" %zu.%zu %s %.1f;", f.nFrame, f.nPicture, whole_game::FrameClassName(f.c), f.ms);
    else std::printf(" %zu %s %.1f;", f.nFrame, whole_game::FrameClassName(f.c), f.ms);
  }
  std::printf("\n");
  std::printf("loads (frame: what, pictures presented, span, longest time with no new picture, ms of this thread's CPU; wall span):\n");
  for (const RunResult::Load& l : r.loads)
    std::printf("  %zu: %s, %zu pictures, span %.1f, longest gap %.1f; wall %.1f\n", l.nFrame, l.kind, l.nPictures,
                l.spanMs, l.longestGapMs, l.wallMs);
  const whole_game::ClassTimes& idle = r.book.TitleIdle();
  std::printf("title idle frames: %zu, mean %.3f ms; over it: field %.2f, battle %.2f, menu %.2f\n", idle.ms.size(),
              idle.Mean(), r.book.RatioToTitleIdle(FrameClass::kField), r.book.RatioToTitleIdle(FrameClass::kBattle),
              r.book.RatioToTitleIdle(FrameClass::kMenu));
  if (r.dBattleMemoryMb >= 0)
    std::printf("peak private memory in battle: %.1f MB%s (limit 128 MB)\n", r.dBattleMemoryMb,
                r.bPeakReset ? "" : " (the resident peak could not be reset: since the start)");
  else
    std::printf("peak private memory in battle: not measured\n");
  const whole_game::Limits limits;
  if (r.dStartMs >= 0) {
    const std::string over = whole_game::StartOverLimits(r.dStartMs, dFloorMs, limits);
    std::printf("start to the first title frame: %.0f ms, floor %.0f ms, ratio %.2f (limits %.0f ms, %.2f): %s\n",
                r.dStartMs, dFloorMs, dFloorMs > 0 ? r.dStartMs / dFloorMs : 0.0, limits.dStartMs,
                limits.dStartToFloor, over.empty() ? "within" : over.c_str());
  }
  std::fflush(stdout);
}

// An absolute form of the path (the run changes the current folder).
std::string Absolute(const char* pszPath) { return fs::absolute(pszPath).string(); }

}  // namespace

int main(int argc, char** argv) {
  setenv("WQ7_HEADLESS", "1", 0);
  if (argc > 1 && std::strcmp(argv[1], "--floor") == 0) return RunFloor();

  const char* envReplay = std::getenv("WQ7_BENCH_REPLAY");
  const std::string replayPath =
      envReplay && *envReplay ? Absolute(envReplay) : wq7::test::SourcePath("tests/e2e/whole_game.replay");
  ReplayFile replay;
  std::string message;
  if (!LoadReplayFile(replayPath, replay, &message)) {
    std::fprintf(stderr, "WQ7_BENCH_REPLAY: %s\n", message.c_str());
    return 1;
  }
  std::string saveFolder;
  std::vector<int> saveAt;
  if (const char* folder = std::getenv("WQ7_SAVE_FRAMES_DIR"); folder && *folder) {
    const char* list = std::getenv("WQ7_SAVE_FRAMES_AT");
    if (list && *list && !ParseFrameList(list, saveAt)) {
      std::fprintf(stderr, "WQ7_SAVE_FRAMES_AT: \"%s\" is not a list of frame numbers (1,2,...)\n", list);
      return 1;
    }
    saveFolder = Absolute(folder);
  }

  std::vector<int> profileFrames;
  if (const char* list = std::getenv("WQ7_BENCH_PROFILE_FRAMES"); list && *list && !ParseFrameList(list, profileFrames)) {
    std::fprintf(stderr, "WQ7_BENCH_PROFILE_FRAMES: \"%s\" is not a list of frame numbers (1,2,...)\n", list);
    return 1;
  }

  const double floorMs = MeasureFloorMs();
  const std::string sample = bench_sample::EnterFreshSampleDataSet(WQ7_SAMPLEDATA_EXE, "whole_game_bench");
  if (sample.empty()) {
    std::fprintf(stderr, "the sample data set could not be made\n");
    return 1;
  }
  const RunResult run = PlayReplay(replay, saveFolder, saveAt, profileFrames);
  fs::remove_all(sample);
  if (run.end == RunEnd::kNoStart || run.nFrames == 0) {
    std::fprintf(stderr, "the game did not start on the sample data set\n");
    return 1;
  }
  PrintReport(replayPath.c_str(), replay, run, floorMs);
  if (run.end == RunEnd::kFatal) {
    std::fprintf(stderr, "the game ended with its fatal exit report at frame %zu: %s\n", run.nFrames,
                 run.fatal.c_str());
    return 1;
  }
  const std::vector<std::string> broken = whole_game::BrokenLimits(run.book, run.dBattleMemoryMb);
  for (const std::string& line : broken) std::fprintf(stderr, "over the limits: %s\n", line.c_str());
  return broken.empty() ? 0 : 1;
}
