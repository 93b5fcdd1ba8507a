// The sample data set for the benchmarks that run game code on it: a fresh set written by the
// sampledata program into a new folder under /tmp, which becomes the current folder (the game's
// paths are relative to it); and the timing of one side of a benchmark that times two ways in
// turn within one loop.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/build_paths.h"  // the sample data program: WQ7_SAMPLEDATA_EXE

namespace bench_sample {

// The folder made and entered, or "" when it could not be made, filled or entered. The folder
// name starts with `pszName`; `pszSampledataExe` is the sampledata program.
inline std::string EnterFreshSampleDataSet(const char* pszSampledataExe, const char* pszName) {
  std::string folder = std::string("/tmp/") + pszName + "_XXXXXX";
  if (!mkdtemp(folder.data())) return "";
  const std::string command = std::string("'") + pszSampledataExe + "' '" + folder + "' >/dev/null";
  if (std::system(command.c_str()) != 0 || chdir(folder.c_str()) != 0) return "";
  return folder;
}

// Seconds spent in the runs of one side, and their count.
struct RunTiming {
  double seconds = 0;
  long runs = 0;
  double PerRun() const { return runs ? seconds / static_cast<double>(runs) : 0; }
  // Runs `body` once on the steady clock and books it.
  template <class Body>
  void Time(Body&& body) {
    const auto start = std::chrono::steady_clock::now();
    body();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++runs;
  }
};

// Prints "<label>: <ratio> (<a> ms / <b> ms)<suffix>" once both sides ran.
inline void PrintRatio(const char* pszLabel, const RunTiming& a, const RunTiming& b, const char* pszSuffix = "") {
  if (!a.runs || !b.runs) return;
  std::printf("%s: %.2f (%.3f ms / %.3f ms)%s\n", pszLabel, a.PerRun() / b.PerRun(), a.PerRun() * 1e3,
              b.PerRun() * 1e3, pszSuffix);
}

}  // namespace bench_sample
