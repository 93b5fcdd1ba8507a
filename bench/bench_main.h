// The benchmark programs' shared main step: run the registered benchmarks the command line
// selects. Each program's main then prints its own ratios and cleans up.
#pragma once

#include <benchmark/benchmark.h>

namespace bench_sample {

// False when the command line holds an argument the library does not know.
inline bool RunBenchmarks(int* argc, char** argv) {
  benchmark::Initialize(argc, argv);
  if (benchmark::ReportUnrecognizedArguments(*argc, argv)) return false;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return true;
}

}  // namespace bench_sample
