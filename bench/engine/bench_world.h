// A world on a headless window for the engine benchmarks.
#pragma once

#include "bench/bench_world.h"

// A running world of the given size; null when no device can be made.
inline KsWorld* CreateBenchWorld(int width, int height) {
  const KsID world = bench_sample::CreateBenchWorld("bench", width, height);
  return world ? KSGetWorld(world) : nullptr;
}
