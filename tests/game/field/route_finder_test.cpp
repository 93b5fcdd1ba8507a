// The route finder: grid placement, goal choice, A* with the turn penalty, obstacles, runs and
// the request checks, on small hand-made maps.
#include "game/field/route_finder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/core/error_log.h"
#include "engine/core/ks_mem_sys.h"

namespace wq7::test {
namespace {

// A map drawn as text: '.' walkable, '#' wall; one character a cell of `scale` x `scale` map
// units (the walker steps one cell and its footprint is one unit).
struct TextMap {
  // The size is in map units, not cells: seven characters at scale 10 make a width of 70.
  int nWidth = 0, nHeight = 0;
  std::vector<BYTE> Grid;
  TextMap(const std::vector<std::string>& rows, int scale) {
    // The first row sets the width for the whole map, so there must be at least one row, and no
    // row may be shorter than the first or the fill below would read past its end.
    nHeight = static_cast<int>(rows.size()) * scale;
    nWidth = static_cast<int>(rows[0].size()) * scale;
    Grid.assign(static_cast<size_t>(nWidth) * nHeight, 0);
    for (int y = 0; y < nHeight; ++y)
      for (int x = 0; x < nWidth; ++x) Grid[static_cast<size_t>(y) * nWidth + x] = rows[y / scale][x / scale] == '.';
  }
};

class RouteFinderTest : public ::testing::Test {
 protected:
  // With this switch on, a fatal report arrives as an ExitGameException that a test can catch. The
  // grid is built here because PATH_EstablishRoute answers -1 without one.
  RouteFinderTest() {
    SetExitGameThrows(true);
    EXPECT_EQ(PATH_CreateGrid(1024, 768), 0);
  }
  ~RouteFinderTest() override {
    PATH_ReleaseGrid();
    SetExitGameThrows(false);
  }

  // A request for a 1 x 1 footprint stepping `step` units from cell (sx, sy) to cell (gx, gy).
  PathRequest Request(const TextMap& map, int step, int sx, int sy, int gx, int gy, int nDirections = 8) {
    // The request only points into the map's grid, so the TextMap must outlive every search made
    // with it.
    PathRequest r{};
    r.pAttributeGrid = map.Grid.data();
    r.nMapWidth = map.nWidth;
    r.nMapHeight = map.nHeight;
    r.nBoxWidth = r.nBoxHeight = 1;
    r.nStepLength = step;
    r.nDirections = nDirections;
    // The box is given by its left and bottom edges. Cell (1, 1) with step 10 gives left 10 and
    // bottom 11, so the one-unit footprint covers row 10, which is also where a target in that
    // cell would lie.
    r.nBoxLeft = sx * step;
    r.nBoxBottom = sy * step + 1;
    r.nTargetX = gx * step;
    r.nTargetY = gy * step;
    r.nAlwaysOne = 1;
    return r;
  }
  // Copies the runs as (steps, direction) pairs and frees the step array. Call it once per
  // answered request: nStepCount stays as it was while pSteps becomes null. A count of 0 or -1
  // gives an empty list.
  std::vector<std::pair<int, int>> Runs(PathRequest& r) {
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < r.nStepCount; ++i) out.emplace_back(r.pSteps[i].nSteps, r.pSteps[i].nDir);
    if (r.pSteps) KSMemFree(r.pSteps), r.pSteps = nullptr;
    return out;
  }
  using RunList = std::vector<std::pair<int, int>>;
};

TEST_F(RouteFinderTest, CorridorsGiveTheirRunsInOrder) {
  const TextMap straight({"#######", "#.....#", "#######"}, 10);
  PathRequest r = Request(straight, 10, 1, 1, 5, 1);
  ASSERT_EQ(PATH_EstablishRoute(&r), 0);
  EXPECT_EQ(Runs(r), (RunList{{4, 0}}));

  const TextMap ell({"######", "#....#", "####.#", "####.#", "######"}, 10);
  r = Request(ell, 10, 1, 1, 4, 3, 4);
  ASSERT_EQ(PATH_EstablishRoute(&r), 0);
  // Direction 0 is east and 2 is down the map: three steps from column 1 to 4, then two from row 1
  // to 3.
  EXPECT_EQ(Runs(r), (RunList{{3, 0}, {2, 2}}));

  // A U: down, across, up (four directions: eight would cut the corners diagonally).
  const TextMap u({"#######", "#.###.#", "#.###.#", "#.....#", "#######"}, 10);
  r = Request(u, 10, 1, 1, 5, 1, 4);
  ASSERT_EQ(PATH_EstablishRoute(&r), 0);
  EXPECT_EQ(Runs(r), (RunList{{2, 2}, {4, 0}, {2, 6}}));
}

TEST_F(RouteFinderTest, StartAndGoalInOneCellAnswerNoRuns) {
  const TextMap open({"....", "....", "...."}, 10);
  PathRequest r = Request(open, 10, 1, 1, 1, 1);
  ASSERT_EQ(PATH_EstablishRoute(&r), 0);
  // A count of 0 means the walker is already there, unlike the -1 for a goal with no free cell
  // near it. Both come with a return value of 0.
  EXPECT_EQ(r.nStepCount, 0);
  EXPECT_EQ(r.pSteps, nullptr);
}

TEST_F(RouteFinderTest, FourDirectionsNeverGiveADiagonal) {
  const TextMap open({"..........", "..........", "..........", "..........", ".........."}, 10);
  PathRequest r = Request(open, 10, 0, 0, 7, 4, 4);
  ASSERT_EQ(PATH_EstablishRoute(&r), 0);
  const RunList runs = Runs(r);
  ASSERT_FALSE(runs.empty());
  int dx = 0, dy = 0;
  for (auto [n, dir] : runs) {
    // The codes go round in eighths from 0 for east, so the even ones are straight and the odd
    // ones diagonal.
    EXPECT_EQ(dir % 2, 0) << "diagonal code " << dir;
    dx += dir == 0 ? n : dir == 4 ? -n : 0;
    dy += dir == 2 ? n : dir == 6 ? -n : 0;
  }
  EXPECT_EQ(dx, 7);
  EXPECT_EQ(dy, 4);
  // The turn penalty keeps the turns few: one bend.
  EXPECT_EQ(runs.size(), 2u);
}

TEST_F(RouteFinderTest, AGoalInAWallEndsOnTheBestFreeCellNearIt) {
  // Goal cell (6, 2) inside a block of wall; the free cells nearest it lie on column 3.
  const TextMap map({"...#######", "...#######", "...#######", "...#######", "...#######"}, 10);
  PathRequest r = Request(map, 10, 0, 2, 6, 2);
  ASSERT_EQ(PATH_EstablishRoute(&r), 0);
  // Counting from 0, column 2 is the last free one in the goal's row, two steps from the start.
  EXPECT_EQ(Runs(r), (RunList{{2, 0}}));
  // The placement holds the goal actually chosen, not the one asked for. Only differences are
  // compared, since the map's cells may be shifted within the grid.
  EXPECT_EQ(PATH_GetPlacement().nGoalColumn - PATH_GetPlacement().nStartColumn, 2);
}

TEST_F(RouteFinderTest, AFreeCellSevenCellsOffIsFoundOnlyByTheWideSearch) {
  std::vector<std::string> rows(3, std::string(12, '#'));
  rows[1][1] = '.';
  const TextMap map(rows, 10);
  // Goal at column 8 in the wall; the only free cell is 7 columns away (the start cell is
  // never tested).
  PathRequest r = Request(map, 10, 0, 1, 8, 1);
  ASSERT_EQ(PATH_EstablishRoute(&r), 0);
  EXPECT_EQ(r.nStepCount, -1) << "radius 6 finds nothing free";
  r = Request(map, 10, 0, 1, 8, 1);
  // The wider search reaches the free cell at column 1, since 8 - 1 = 7 is just beyond radius 6.
  r.bApproach = 1;
  ASSERT_EQ(PATH_EstablishRoute(&r), 0);
  EXPECT_EQ(Runs(r), (RunList{{1, 0}}));
}

TEST_F(RouteFinderTest, ObstaclesMustBeGivenAndForceADetour) {
  const TextMap open({"..........", "..........", "..........", "..........", ".........."}, 10);
  PathRequest r = Request(open, 10, 1, 2, 8, 2);
  r.bToMan = 1;
  r.nObstacleCount = 0;
  // A request towards a man with no obstacles listed is refused outright.
  EXPECT_EQ(PATH_EstablishRoute(&r), -1);

  const RECT man{45, 25, 46, 26};  // a man on the straight line, at cell (4, 2)
  r = Request(open, 10, 1, 2, 8, 2);
  r.bToMan = 1;
  r.nObstacleCount = 1;
  r.pObstacles = &man;
  ASSERT_EQ(PATH_EstablishRoute(&r), 0);
  const RunList runs = Runs(r);
  ASSERT_GT(runs.size(), 1u) << "the straight run goes through the man";
  // Walk the runs: no cell the obstacle marked is crossed.
  const PathPlacement& p = PATH_GetPlacement();
  // The walk uses grid coordinates, starting from the placement, because the node flags are
  // indexed by grid row and column. The nodes must be read before another search reuses them.
  int c = p.nStartColumn, row = p.nStartRow;
  static const int kDc[8] = {1, 1, 0, -1, -1, -1, 0, 1}, kDr[8] = {0, 1, 1, 1, 0, -1, -1, -1};
  for (auto [n, dir] : runs)
    for (int i = 0; i < n; ++i) {
      c += kDc[dir], row += kDr[dir];
      EXPECT_EQ(PATH_GetNodes()[row * PATH_GetColumns() + c].byFlags & kPathNodeBlocked, 0);
    }
  // The detour must still end 8 - 1 = 7 columns on, and back in the starting row.
  EXPECT_EQ(c - p.nStartColumn, 7);
  EXPECT_EQ(row, p.nStartRow);
}

TEST_F(RouteFinderTest, InvalidRequestsAnswerMinusOne) {
  const TextMap open({"....", "...."}, 10);
  PathRequest r = Request(open, 0, 0, 0, 1, 1);
  EXPECT_EQ(PATH_EstablishRoute(&r), -1) << "cell size 0";
  r = Request(open, 1, 0, 0, 400, 0);
  EXPECT_EQ(PATH_EstablishRoute(&r), -1) << "goal 400 cells away lies outside the grid";
  PATH_ReleaseGrid();
  // This request is valid in itself, so only the released grid can cause the refusal.
  r = Request(open, 10, 0, 0, 1, 1);
  EXPECT_EQ(PATH_EstablishRoute(&r), -1) << "no grid";
}

TEST_F(RouteFinderTest, ADamagedCheckWordEndsTheProgram) {
  const TextMap open({"....", "...."}, 10);
  PATH_GetNodes()[100].dwCheck = 0;
  PathRequest r = Request(open, 10, 0, 0, 1, 1);
  try {
    PATH_EstablishRoute(&r);
    FAIL() << "no fatal report";
  } catch (const ExitGameException& e) {
    EXPECT_EQ(e.Message(), "PATH_EstablishRoute");
  }
}

TEST_F(RouteFinderTest, TheLastColumnOfTheGridIsReachable) {
  ASSERT_EQ(PATH_GetColumns(), 257);
  ASSERT_EQ(PATH_GetRows(), 193);
  // The map is wider than the 257 columns, so the grid and not the map's edge sets the limit.
  const TextMap open({std::string(260, '.'), std::string(260, '.')}, 1);
  // 256 cells across: no centring, goal in column 256.
  PathRequest r = Request(open, 1, 0, 0, 256, 0);
  ASSERT_EQ(PATH_EstablishRoute(&r), 0);
  EXPECT_EQ(PATH_GetPlacement().nGoalColumn, 256);
  EXPECT_EQ(Runs(r), (RunList{{256, 0}}));
}

TEST_F(RouteFinderTest, AnAllocationFailureOfTheGridAnswersMinusOne) {
  g_bRouteGridFails = true;
  EXPECT_EQ(PATH_CreateGrid(1024, 768), -1);
  // The switch is global and must be cleared before the grid is made again. The check above is an
  // EXPECT, so this line runs even if that check fails.
  g_bRouteGridFails = false;
  EXPECT_EQ(PATH_GetNodes(), nullptr);
  EXPECT_EQ(PATH_CreateGrid(1024, 768), 0);
}

TEST_F(RouteFinderTest, RoutesOnRandomGridsCrossFreeCellsOnly) {
  // The fixed seed gives the same 200 maps on every run, so a failing number from the trace can be
  // repeated.
  std::mt19937 random(20261214);
  static const int kDc[8] = {1, 1, 0, -1, -1, -1, 0, 1}, kDr[8] = {0, 1, 1, 1, 0, -1, -1, -1};
  int nFound = 0;
  for (int n = 0; n < 200; ++n) {
    SCOPED_TRACE(n);
    std::vector<std::string> rows(20, std::string(30, '.'));
    for (auto& row : rows)
      for (char& ch : row) ch = random() % 100 < 30 ? '#' : '.';
    const int sx = random() % 30, sy = random() % 20, gx = random() % 30, gy = random() % 20;
    // Only the start is forced free. The goal may fall in a wall, which is why the end of the walk
    // is compared with the placement's goal and not with (gx, gy).
    rows[sy][sx] = '.';
    const TextMap map(rows, 4);
    PathRequest r = Request(map, 4, sx, sy, gx, gy, n % 2 ? 8 : 4);
    ASSERT_EQ(PATH_EstablishRoute(&r), 0);
    if (r.nStepCount < 1) continue;
    ++nFound;
    const PathPlacement& p = PATH_GetPlacement();
    int x = sx, y = sy;
    for (int i = 0; i < r.nStepCount; ++i)
      for (int k = 0; k < r.pSteps[i].nSteps; ++k) {
        x += kDc[r.pSteps[i].nDir], y += kDr[r.pSteps[i].nDir];
        // This has to stop the test before the next line indexes the rows with a cell outside the
        // map.
        ASSERT_TRUE(x >= 0 && y >= 0 && x < 30 && y < 20);
        EXPECT_EQ(rows[y][x], '.') << "(" << x << ", " << y << ")";
      }
    EXPECT_EQ(x - sx, p.nGoalColumn - p.nStartColumn);
    EXPECT_EQ(y - sy, p.nGoalRow - p.nStartRow);
    // Called only to free the steps; the list it returns is not needed.
    Runs(r);
  }
  // Maps without a route are skipped above, so this keeps the test from passing with hardly any
  // route checked.
  EXPECT_GT(nFound, 100);
}

}  // namespace
}  // namespace wq7::test
