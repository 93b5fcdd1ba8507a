// The named heaps against malloc/free on one mixed pattern: a loader-like stream of
// allocations of 4 to 2048 bytes (mostly small) with frees of random live blocks, about
// 2000 blocks live at a time, then everything freed. Both runs replay the same operations.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "engine/core/ks_mem_sys.h"

namespace {

struct Op {
  int size;  // > 0: allocate into slot; 0: free slot
  int slot;
};

// Built once from a fixed seed, so both allocators, and repeated runs, replay an identical list.
const std::vector<Op>& Pattern() {
  static const std::vector<Op> ops = [] {
    std::vector<Op> result;
    std::vector<int> live;
    std::vector<int> freeSlots;
    unsigned seed = 12345;
    // Unsigned arithmetic wraps by definition, and the result is 0 to 32,767.
    auto next = [&seed] {
      seed = seed * 1103515245u + 12345u;
      return static_cast<int>((seed >> 16) & 0x7FFF);
    };
    int slots = 0;
    for (int i = 0; i < 20000; ++i) {
      // Below 500 live blocks it allocates, from 4,000 on it frees, and in between 55 of 100 draws
      // allocate, so the live count tends to climb slowly.
      bool allocate = live.size() < 500 || (live.size() < 4000 && next() % 100 < 55);
      if (allocate) {
        int r = next() % 100;
        // Gives 4 to 63 bytes in 60% of cases, 64 to 255 in 30% and 256 to 2,047 in the rest. The
        // size is never 0, which would mean a free.
        int size = r < 60 ? 4 + next() % 60 : (r < 90 ? 64 + next() % 192 : 256 + next() % 1792);
        int slot;
        if (!freeSlots.empty()) {
          slot = freeSlots.back();
          freeSlots.pop_back();
        } else {
          slot = slots++;
        }
        live.push_back(slot);
        result.push_back({size, slot});
      } else {
        std::size_t pick = static_cast<std::size_t>(next()) % live.size();
        int slot = live[pick];
        // Filling the gap with the last entry removes the pick without shifting the list; the
        // order of live slots does not matter.
        live[pick] = live.back();
        live.pop_back();
        freeSlots.push_back(slot);
        result.push_back({0, slot});
      }
    }
    // Frees what is left, so each replay ends with no live block and the next can reuse the slots.
    for (int slot : live) result.push_back({0, slot});
    return result;
  }();
  return ops;
}

// Taking the callables as template types lets the compiler inline them, so neither side pays for
// an indirect call.
template <typename Alloc, typename Free>
void Replay(benchmark::State& state, Alloc alloc, Free release) {
  const std::vector<Op>& ops = Pattern();
  std::vector<void*> blocks(ops.size(), nullptr);
  for (auto _ : state) {
    for (const Op& op : ops) {
      if (op.size > 0) {
        blocks[static_cast<std::size_t>(op.slot)] = alloc(op.size);
        // Touches the block, so the allocation is really used.
        static_cast<char*>(blocks[static_cast<std::size_t>(op.slot)])[0] = 1;
      } else {
        release(blocks[static_cast<std::size_t>(op.slot)]);
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ops.size()));
}

void BM_NamedHeap(benchmark::State& state) {
  KSMemCreateDefaultHeaps();
  Replay(state, [](int size) { return KSMemAllocStatic(size, "bench", 1); }, [](void* p) { KSMemFree(p); });
  // Creating and destroying the heaps stays outside the timed loop.
  KSMemDestroyAllHeaps();
}
BENCHMARK(BM_NamedHeap)->Unit(benchmark::kMicrosecond);

void BM_Malloc(benchmark::State& state) {
  Replay(state, [](int size) { return std::malloc(static_cast<std::size_t>(size)); }, [](void* p) { std::free(p); });
}
BENCHMARK(BM_Malloc)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
