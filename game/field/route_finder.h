// The field's route finder: A* over a coarse grid of cells one walker step apart, on the
// current map's attribute grid. Walking men (ManClass, through the game data's movement
// links) fill a PathRequest and call PATH_EstablishRoute; the shell makes the one node grid
// at start-up (PATH_CreateGrid) and frees it at shut-down (PATH_ReleaseGrid).
#pragma once

#include <cstdint>

#include "game/data/man_class.h"
#include "game/data/man_movement_hooks.h"

// The walker's request record and its run record (word 17, bTestGround, is the free-walk
// flag: every cell counts as free; word 18, nAlwaysOne, lets footprints leave the map).
using PathRequest = RouteRequestStruct;
using PathStep = ManRouteStepStruct;

// One node of the grid. Column and row are 16-bit so that the grid's last column (256) is
// reachable; indices of the open list are 16-bit (0xFFFF ends the list).
struct PathNode {
  std::uint16_t f;
  std::uint16_t h;
  std::uint16_t g;
  std::uint16_t wPrev;
  std::uint16_t wNext;
  std::uint16_t wParentColumn, wParentRow;  // both 0: no parent
  std::uint16_t wColumn, wRow;
  std::uint8_t byFlags;  // kPathNode... below
  std::uint32_t dwCheck;
};

constexpr std::uint8_t kPathNodeOpen = 1;
constexpr std::uint8_t kPathNodeClosed = 2;
constexpr std::uint8_t kPathNodeBlocked = 4;
constexpr std::uint8_t kPathNodeGoal = 8;
constexpr std::uint8_t kPathNodeStart = 16;
constexpr std::uint32_t kPathNodeCheck = 0x11112222;
// At most this many runs come back; a longer route keeps the runs nearest the goal.
constexpr int kPathMaxRuns = 128;
// Passes of each loop guard before it stops its walk.
constexpr int kPathGuardLimit = 1024;

// Allocates and zeroes the node table for a screen of the given size ((width / 4 + 1) x
// (height / 4 + 1) nodes; 0 takes the current screen size): 0, or -1 when it cannot be made
// (or would not fit 16-bit node indices). A second call replaces the table.
int PATH_CreateGrid(int nScreenWidth, int nScreenHeight);
// Tests make the node table's allocation fail.
inline bool g_bRouteGridFails = false;
// Frees the node table; 0.
int PATH_ReleaseGrid();
// Plans a route: -1 for an invalid request (no grid, cell size below 1, no attribute grid
// without free walk, start or goal outside the grid, obstacles flagged without any), a failed
// run allocation or the route-building guard; else 0 with nStepCount -1 (no way), 0 (already
// there) or n and pSteps n runs from the engine heap (KSMemFree), start side first. A
// damaged check word ends the program through the fatal exit report "PATH_EstablishRoute".
int PATH_EstablishRoute(PathRequest* pRequest);

// Grid inspection for tests and the benchmark: the table (null before PATH_CreateGrid), its
// size, and the running request's origin and start and goal cells.
PathNode* PATH_GetNodes();
int PATH_GetColumns();
int PATH_GetRows();
struct PathPlacement {
  int nOriginX, nOriginY;
  int nStartColumn, nStartRow;
  int nGoalColumn, nGoalRow;
};
const PathPlacement& PATH_GetPlacement();
// Places the grid for a request (sets the placement above), without searching.
void PATH_PlaceGrid(const PathRequest& request);
// The blocked test of cell (i, j) for the placed request: 0 free, -1 or a positive count of
// blocked map units otherwise.
int PATH_CountBlocked(const PathRequest& request, int i, int j);
