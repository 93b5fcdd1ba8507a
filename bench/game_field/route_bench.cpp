// 1000 routes between random corridor points of a 1024 x 768 maze (32-unit cells, 8-unit
// walls, some walls knocked out for loops), walked in steps of 8 units with a 4 x 4 footprint:
// the field's route finder (linked open list in the node grid) against a textbook A*
// (std::priority_queue with lazy deletion) on the same placed grid, the same blocked test and
// the same costs (4 straight, 5 diagonal, 2 a turn). The ratio of the two run times is printed
// at the end, with how many routes each found.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <queue>
#include <random>
#include <vector>

#include "engine/core/ks_mem_sys.h"
#include "game/field/route_finder.h"

namespace {

constexpr int kMapWidth = 1024, kMapHeight = 768, kCell = 32, kWall = 8, kStep = 8, kFoot = 4, kRoutes = 1000;

struct Timing {
  double seconds = 0;
  long runs = 0;
  double PerRun() const { return runs ? seconds / static_cast<double>(runs) : 0; }
};
Timing g_Finder, g_Textbook;
long g_FinderFound = 0, g_TextbookFound = 0;

std::vector<BYTE> g_Grid;
struct Pair {
  int sx, sy, gx, gy;
};
std::vector<Pair> g_Pairs;

void BuildMaze() {
  g_Grid.assign(static_cast<size_t>(kMapWidth) * kMapHeight, 0);
  const int nAcross = kMapWidth / kCell, nDown = kMapHeight / kCell;
  auto open = [](int l, int t, int r, int b) {
    for (int y = t; y < b; ++y)
      for (int x = l; x < r; ++x) g_Grid[static_cast<size_t>(y) * kMapWidth + x] = 1;
  };
  std::mt19937 random(7);
  std::vector<char> seen(static_cast<size_t>(nAcross) * nDown, 0);
  std::vector<std::pair<int, int>> stack{{0, 0}};
  seen[0] = 1;
  auto room = [&](int c, int r) { open(c * kCell + kWall, r * kCell + kWall, (c + 1) * kCell, (r + 1) * kCell); };
  room(0, 0);
  while (!stack.empty()) {
    auto [c, r] = stack.back();
    std::vector<std::pair<int, int>> next;
    for (auto [dc, dr] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      const int nc = c + dc, nr = r + dr;
      if (nc >= 0 && nr >= 0 && nc < nAcross && nr < nDown && !seen[static_cast<size_t>(nr) * nAcross + nc])
        next.emplace_back(nc, nr);
    }
    if (next.empty()) {
      stack.pop_back();
      continue;
    }
    auto [nc, nr] = next[random() % next.size()];
    seen[static_cast<size_t>(nr) * nAcross + nc] = 1;
    room(nc, nr);
    // The wall between the two rooms.
    open(std::min(c, nc) * kCell + kWall, std::min(r, nr) * kCell + kWall, std::max(c, nc) * kCell + kCell,
         std::max(r, nr) * kCell + kCell);
    stack.emplace_back(nc, nr);
  }
  for (int n = 0; n < nAcross * nDown / 6; ++n) {  // loops
    const int c = random() % (nAcross - 1), r = random() % (nDown - 1);
    if (random() % 2)
      open(c * kCell + kWall, r * kCell + kWall, (c + 2) * kCell, (r + 1) * kCell);
    else
      open(c * kCell + kWall, r * kCell + kWall, (c + 1) * kCell, (r + 2) * kCell);
  }
  // Routes between room centres up to six rooms apart each way.
  for (int n = 0; n < kRoutes; ++n) {
    const int c = random() % nAcross, r = random() % nDown;
    const int gc = std::clamp(c + static_cast<int>(random() % 13) - 6, 0, nAcross - 1);
    const int gr = std::clamp(r + static_cast<int>(random() % 13) - 6, 0, nDown - 1);
    auto centre = [](int k) { return k * kCell + kWall + (kCell - kWall) / 2; };
    g_Pairs.push_back({centre(c), centre(r), centre(gc), centre(gr)});
  }
}

PathRequest MakeRequest(const Pair& p) {
  PathRequest r{};
  r.pAttributeGrid = g_Grid.data();
  r.nMapWidth = kMapWidth;
  r.nMapHeight = kMapHeight;
  r.nBoxWidth = r.nBoxHeight = kFoot;
  r.nStepLength = kStep;
  r.nDirections = 8;
  r.nBoxLeft = p.sx - kFoot / 2;
  r.nBoxBottom = p.sy + kFoot / 2;
  r.nTargetX = p.gx;
  r.nTargetY = p.gy;
  r.nAlwaysOne = 1;
  return r;
}

// The textbook search on the grid the finder placed for the request (its origin, start and
// goal cells and blocked test): node states in plain vectors, a binary heap of (f, -g, cell), so
// that of equal f the deeper node comes first (as the finder's list puts new nodes first).
bool TextbookRoute(const PathRequest& request) {
  const int nColumns = PATH_GetColumns(), nRows = PATH_GetRows();
  PATH_PlaceGrid(request);
  const PathPlacement p = PATH_GetPlacement();
  const size_t nCount = static_cast<size_t>(nColumns) * nRows;
  std::vector<int> g(nCount, 1 << 30), parent(nCount, -1), dir(nCount, -1);
  std::vector<signed char> blocked(nCount, -1);
  std::vector<char> closed(nCount, 0);
  auto isBlocked = [&](int c, int r) {
    signed char& b = blocked[static_cast<size_t>(r) * nColumns + c];
    if (b < 0) b = PATH_CountBlocked(request, c, r) != 0;
    return b != 0;
  };
  if (isBlocked(p.nGoalColumn, p.nGoalRow)) return false;
  using Entry = std::tuple<int, int, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  const int start = p.nStartRow * nColumns + p.nStartColumn, goal = p.nGoalRow * nColumns + p.nGoalColumn;
  auto h = [&](int c, int r) { return 2 * (std::abs(c - p.nGoalColumn) + std::abs(r - p.nGoalRow)); };
  g[start] = 0;
  open.emplace(h(p.nStartColumn, p.nStartRow), 0, start);
  static const int kDc[8] = {0, 1, 0, -1, 1, 1, -1, -1}, kDr[8] = {-1, 0, 1, 0, -1, 1, 1, -1};
  static const int kCode[8] = {6, 0, 2, 4, 7, 1, 3, 5};
  while (!open.empty()) {
    auto [f, negG, n] = open.top();
    open.pop();
    const int gn = -negG;
    if (closed[n] || gn != g[n]) continue;
    closed[n] = 1;
    if (n == goal) return true;
    const int c = n % nColumns, r = n / nColumns;
    for (int k = 0; k < 8; ++k) {
      const int mc = c + kDc[k], mr = r + kDr[k];
      if (mc < 0 || mr < 0 || mc >= nColumns || mr >= nRows || isBlocked(mc, mr)) continue;
      const int m = mr * nColumns + mc;
      const int cost = gn + (k < 4 ? 4 : 5) + (dir[n] >= 0 && dir[n] != kCode[k] ? 2 : 0);
      if (cost >= g[m]) continue;
      g[m] = cost;
      parent[m] = n;
      dir[m] = kCode[k];
      closed[m] = 0;
      open.emplace(cost + h(mc, mr), -cost, m);
    }
  }
  return false;
}

void BM_RouteFinder(benchmark::State& state) {
  for (auto _ : state) {
    long found = 0;
    for (const Pair& pair : g_Pairs) {
      PathRequest r = MakeRequest(pair);
      if (PATH_EstablishRoute(&r) == 0 && r.nStepCount > 0) ++found;
      if (r.pSteps) KSMemFree(r.pSteps);
    }
    g_FinderFound = found;
  }
}

void BM_TextbookAStar(benchmark::State& state) {
  for (auto _ : state) {
    long found = 0;
    for (const Pair& pair : g_Pairs) found += TextbookRoute(MakeRequest(pair));
    g_TextbookFound = found;
  }
}

BENCHMARK(BM_RouteFinder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TextbookAStar)->Unit(benchmark::kMillisecond)->UseRealTime();

// Collects each benchmark's real time per run of the 1000 routes for the ratio.
class RouteRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      Timing& t = run.benchmark_name().find("Finder") != std::string::npos ? g_Finder : g_Textbook;
      t.seconds = run.real_accumulated_time;
      t.runs = static_cast<long>(run.iterations);
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (PATH_CreateGrid(1024, 768) != 0) return 1;
  BuildMaze();
  RouteRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PATH_ReleaseGrid();
  if (g_Finder.runs && g_Textbook.runs)
    std::printf("route finder / textbook A* time for %d routes: %.2f (%.3f ms / %.3f ms); routes found %ld / %ld\n",
                kRoutes, g_Finder.PerRun() / g_Textbook.PerRun(), g_Finder.PerRun() * 1e3, g_Textbook.PerRun() * 1e3,
                g_FinderFound, g_TextbookFound);
  return 0;
}
