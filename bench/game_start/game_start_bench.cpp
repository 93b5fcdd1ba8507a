// Start of the game to its first presented frame, headless on the sample data set: the real
// program runs with WQ7_FRAME_LIMIT=1 (so the time also holds its shut-down and exit), against
// a floor program (this benchmark re-started with --floor) that opens the same window and
// 16-bit device and presents one cleared frame. Both run as processes in the same run; the
// program fails when the game's median passes 1 s or three times the floor's.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_floor.h"
#include "bench/bench_stats.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/win_window.h"
#include "tests/support/build_paths.h"

namespace {

namespace fs = std::filesystem;

// The floor: the game's window and device, one cleared frame presented.
int RunFloor() { return PresentFloorFrame() ? 0 : 1; }

std::string g_Self;
fs::path g_Sample;
std::vector<double> g_GameTimes, g_FloorTimes;

// Runs the command in the folder and returns its wall time in seconds (-1 on failure).
double TimeProcess(const std::vector<std::string>& args, const fs::path& dir, const std::vector<std::string>& env) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    if (!freopen("/dev/null", "w", stderr) || !freopen("/dev/null", "w", stdout)) _exit(127);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

void BM_FloorFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    const double t = TimeProcess({g_Self, "--floor"}, g_Sample, {"WQ7_HEADLESS=1"});
    if (t < 0) state.SkipWithError("the floor program failed");
    state.SetIterationTime(t);
    g_FloorTimes.push_back(t);
  }
}
BENCHMARK(BM_FloorFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_GameFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    const double t = TimeProcess({(g_Sample / "WQ7Zv").string(), "MAP=0", "/w", "/sWidth=1024", "/sHeight=768"},
                                 g_Sample, {"WQ7_HEADLESS=1", "WQ7_FRAME_LIMIT=1"});
    if (t < 0) state.SkipWithError("the game failed");
    state.SetIterationTime(t);
    g_GameTimes.push_back(t);
  }
}
BENCHMARK(BM_GameFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--floor") == 0) return RunFloor();
  g_Self = fs::canonical("/proc/self/exe").string();
  char pattern[] = "/tmp/wq7-start-bench-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  g_Sample = fs::path(pattern) / "sample";
  const std::string make = std::string("'") + WQ7_SAMPLEDATA_EXE + "' '" + g_Sample.string() + "' >/dev/null";
  if (std::system(make.c_str()) != 0) return 1;
  fs::copy_file(WQ7_GAME_EXE, g_Sample / "WQ7Zv");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(pattern);
  if (g_GameTimes.empty() || g_FloorTimes.empty()) return 0;  // filtered out
  const double game = bench_sample::Median(g_GameTimes), floor = bench_sample::Median(g_FloorTimes);
  std::printf("first frame: game %.0f ms, floor %.0f ms, ratio %.2f (limits: 1000 ms, 3.00)\n", game * 1000,
              floor * 1000, game / floor);
  return game < 1.0 && game <= 3 * floor ? 0 : 1;
}
