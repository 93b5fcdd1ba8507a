/*
 * Plans a walk over a grid of cells one walker step apart, laid over the map afresh for each
 * request. PATH_EstablishRoute places the grid, marks obstacles, picks a free goal cell, runs the
 * search and turns the chain of parents into direction runs. The node table, the placement and the
 * half extents are file-wide state, so one request runs at a time and the next overwrites what it
 * left. PATH_CreateGrid must have made the table first.
 */
#include "game/field/route_finder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/core/error_log.h"
#include "base/gfx/screen_layer.h"
#include "engine/core/ks_mem_sys.h"

namespace {

constexpr std::uint16_t kPathListEnd = 0xFFFF;
constexpr int kPathNoDirection = -1;

PathNode* g_pPathNodes = nullptr;
int g_nPathColumns = 0;
int g_nPathRows = 0;
PathPlacement g_PathPlacement{};
// Half footprint extents of the running request.
int g_nPathHalfWidth = 0;
int g_nPathHalfHeight = 0;

// A named pass counter: Pass answers true on its limit-th pass.
struct PathLoopGuard {
  const char* pszName;
  int nPasses;
  bool Pass() { return ++nPasses >= kPathGuardLimit; }
};
// The list of loop guards, reset at the start of every request.
PathLoopGuard g_PathGuards[2] = {{"watch1", 0}, {"watch2", 0}};
// Insert resets this guard itself, so it bounds a single insertion; the route guard is reset once
// per request.
PathLoopGuard& g_InsertGuard = g_PathGuards[0];
PathLoopGuard& g_RouteGuard = g_PathGuards[1];

// Direction code of a step, by (column change + 1) and (row change + 1).
constexpr int kPathDirCodes[3][3] = {
    // row -1, row 0, row +1
    {5, 4, 3},  // column -1
    {6, kPathNoDirection, 2},  // column 0
    {7, 0, 1},  // column +1
};
// Codes go round in eighths of a turn from 0 for right through 2 for down: column +1, row -1 gives
// 7. Standing still or a longer jump gives kPathNoDirection.
int StepCode(int dc, int dr) {
  if (dc < -1 || dc > 1 || dr < -1 || dr > 1) return kPathNoDirection;
  return kPathDirCodes[dc + 1][dr + 1];
}

// Neighbours in the order they are tried: the four orthogonal ones, then the diagonals.
struct PathNeighbour {
  int dc, dr, nCode;
};
// Search relies on this order: the first four cost 4, the rest 5, and a four-direction request
// stops after the fourth. The codes must agree with kPathDirCodes, or walking straight on would be
// charged as a turn.
constexpr PathNeighbour kPathNeighbours[8] = {{0, -1, 6}, {1, 0, 0},  {0, 1, 2},   {-1, 0, 4},
                                              {1, -1, 7}, {1, 1, 1}, {-1, 1, 3}, {-1, -1, 5}};

PathNode& NodeAt(int c, int r) { return g_pPathNodes[r * g_nPathColumns + c]; }
std::uint16_t IndexOf(int c, int r) { return static_cast<std::uint16_t>(r * g_nPathColumns + c); }
bool InsideGrid(int c, int r) { return c >= 0 && r >= 0 && c < g_nPathColumns && r < g_nPathRows; }

// Stays at or below the real cost: a straight step costs 4 and lowers it by at most 2, a diagonal
// costs 5 and lowers it by at most 4. Three columns and two rows away gives 10, while two
// diagonals and a straight step cost at least 14.
std::uint16_t Heuristic(int c, int r) {
  const PathPlacement& p = g_PathPlacement;
  return static_cast<std::uint16_t>(2 * (std::abs(c - p.nGoalColumn) + std::abs(r - p.nGoalRow)));
}

// 10 per cell along the longer axis and 4 per diagonal cell, as the goal choice scores it.
int DistanceMeasure(int dc, int dr) {
  dc = std::abs(dc), dr = std::abs(dr);
  return 10 * std::max(dc, dr) + 4 * std::min(dc, dr);
}

void ResetGrid() {
  const int nCount = g_nPathColumns * g_nPathRows;
  std::memset(g_pPathNodes, 0, sizeof(PathNode) * static_cast<size_t>(nCount));
  for (int i = 0; i < nCount; ++i) g_pPathNodes[i].dwCheck = kPathNodeCheck;
}

// Marks a cell tested by the search: its place, and the blocked flag when it is blocked.
bool TestCell(const PathRequest& request, int c, int r) {
  PathNode& node = NodeAt(c, r);
  if (node.byFlags & kPathNodeBlocked) return false;
  // Search reads a node's place from here when it leaves the open list, so it must be set before
  // insertion.
  node.wColumn = static_cast<std::uint16_t>(c);
  node.wRow = static_cast<std::uint16_t>(r);
  if (PATH_CountBlocked(request, c, r) != 0) {
    node.byFlags |= kPathNodeBlocked;
    return false;
  }
  return true;
}

// A cell stands for the top left corner of the walker's box, hence the box size taken off the
// obstacle's left and top. With origin 0, step 10 and box width 20, an obstacle from x 100 to 130
// marks columns 7 to 13.
void MarkObstacles(const PathRequest& request) {
  const PathPlacement& p = g_PathPlacement;
  const int c = request.nStepLength, w = request.nBoxWidth, h = request.nBoxHeight;
  for (int n = 0; n < request.nObstacleCount; ++n) {
    const RECT& rc = request.pObstacles[n];
    const int c0 = std::max(0, (rc.left - w - p.nOriginX - 1) / c);
    const int c1 = std::min(g_nPathColumns - 1, (rc.right - p.nOriginX) / c);
    const int r0 = std::max(0, (rc.top - h - p.nOriginY - 1) / c);
    const int r1 = std::min(g_nPathRows - 1, (rc.bottom - p.nOriginY) / c);
    for (int r = r0; r <= r1; ++r)
      for (int col = c0; col <= c1; ++col) NodeAt(col, r).byFlags |= kPathNodeBlocked;
  }
}

// The free cell near the goal with the lowest 16-bit score below 60000 (the first of equal
// scores); false when none.
bool ChooseGoal(const PathRequest& request, int* pnColumn, int* pnRow) {
  const PathPlacement& p = g_PathPlacement;
  const bool bWide = request.bApproach != 0;
  // The weights decide how a blocked goal gives way. With the start 20 columns to the left in the
  // same row, the cells one and two columns nearer the start score 10810 and 10820 without
  // bApproach, so the walker stays close to the goal. With bApproach they score 10990 and 10980,
  // so the pull is towards the start.
  const int R = bWide ? 8 : 6, nGoalWeight = bWide ? 4 : 5, nStartWeight = bWide ? 5 : 4;
  std::uint16_t wBest = 60000;
  bool bFound = false;
  for (int r = p.nGoalRow - R; r <= p.nGoalRow + R; ++r) {
    for (int c = p.nGoalColumn - R; c <= p.nGoalColumn + R; ++c) {
      if (!InsideGrid(c, r) || !TestCell(request, c, r)) continue;
      const bool bGoal = c == p.nGoalColumn && r == p.nGoalRow;
      const auto wScore = static_cast<std::uint16_t>(
          (bGoal ? 0 : 10000) + DistanceMeasure(c - p.nGoalColumn, r - p.nGoalRow) * nGoalWeight +
          DistanceMeasure(c - p.nStartColumn, r - p.nStartRow) * nStartWeight);
      if (wScore < wBest) {
        wBest = wScore;
        *pnColumn = c;
        *pnRow = r;
        bFound = true;
      }
    }
  }
  return bFound;
}

struct PathOpenList {
  std::uint16_t wHead = kPathListEnd;
  int nCount = 0;
};

void Unlink(PathOpenList& list, std::uint16_t wIndex) {
  PathNode& node = g_pPathNodes[wIndex];
  if (node.wPrev != kPathListEnd) g_pPathNodes[node.wPrev].wNext = node.wNext;
  if (list.wHead == wIndex) list.wHead = node.wNext;
  if (node.wNext != kPathListEnd) g_pPathNodes[node.wNext].wPrev = node.wPrev;
  node.wPrev = node.wNext = kPathListEnd;
  --list.nCount;
}

// Inserts before the first node whose f is at least the new one's (new before equal), or at
// the end. False when the insertion guard ran out (the node is then not in the list).
bool Insert(PathOpenList& list, std::uint16_t wIndex) {
  PathNode& node = g_pPathNodes[wIndex];
  // After ResetGrid the links hold 0, which is a valid node index, so both must become the end
  // mark.
  node.wPrev = node.wNext = kPathListEnd;
  g_InsertGuard.nPasses = 0;
  if (list.wHead == kPathListEnd) {
    list.wHead = wIndex;
  } else {
    std::uint16_t wAt = list.wHead, wLast = kPathListEnd;
    while (wAt != kPathListEnd && g_pPathNodes[wAt].f < node.f) {
      if (g_InsertGuard.Pass()) return false;
      wLast = wAt;
      wAt = g_pPathNodes[wAt].wNext;
    }
    node.wPrev = wLast;
    node.wNext = wAt;
    if (wLast == kPathListEnd)
      list.wHead = wIndex;
    else
      g_pPathNodes[wLast].wNext = wIndex;
    if (wAt != kPathListEnd) g_pPathNodes[wAt].wPrev = wIndex;
  }
  ++list.nCount;
  node.byFlags |= kPathNodeOpen;
  return true;
}

// A* from the start cell; true when the goal node was taken from the open list.
bool Search(const PathRequest& request) {
  const PathPlacement& p = g_PathPlacement;
  PathOpenList list;
  const std::uint16_t wStart = IndexOf(p.nStartColumn, p.nStartRow);
  PathNode& start = g_pPathNodes[wStart];
  // The start is entered without TestCell, so a walker standing on blocked ground can still walk
  // off it.
  start.byFlags |= kPathNodeStart;
  start.wColumn = static_cast<std::uint16_t>(p.nStartColumn);
  start.wRow = static_cast<std::uint16_t>(p.nStartRow);
  start.g = 0;
  start.h = Heuristic(p.nStartColumn, p.nStartRow);
  start.f = start.h;
  start.wPrev = start.wNext = kPathListEnd;
  list.wHead = wStart;
  list.nCount = 1;
  NodeAt(p.nGoalColumn, p.nGoalRow).byFlags |= kPathNodeGoal;
  const int nDirections = request.nDirections == 4 ? 4 : 8;
  bool bReached = false;
  while (list.wHead != kPathListEnd && !bReached) {
    const std::uint16_t wIndex = list.wHead;
    PathNode& n = g_pPathNodes[wIndex];
    list.wHead = n.wNext;
    if (list.wHead != kPathListEnd) g_pPathNodes[list.wHead].wPrev = kPathListEnd;
    n.wNext = n.wPrev = kPathListEnd;
    --list.nCount;
    // The goal's neighbours are still handled before the loop ends. The cells on its own chain
    // have a lower g, so the comparison of g below leaves their parents alone.
    if (n.byFlags & kPathNodeGoal) bReached = true;
    const int nc0 = n.wColumn, nr0 = n.wRow;
    const int nIncoming = (n.wParentColumn == 0 && n.wParentRow == 0)
                              ? kPathNoDirection
                              : StepCode(nc0 - n.wParentColumn, nr0 - n.wParentRow);
    bool bGuardOut = false;
    for (int k = 0; k < nDirections && !bGuardOut; ++k) {
      const PathNeighbour& step = kPathNeighbours[k];
      const int c = nc0 + step.dc, r = nr0 + step.dr;
      if (!InsideGrid(c, r)) continue;
      PathNode& m = NodeAt(c, r);
      if (!(m.byFlags & (kPathNodeOpen | kPathNodeClosed | kPathNodeBlocked)) && !TestCell(request, c, r)) continue;
      if (m.byFlags & kPathNodeBlocked) continue;
      int g = n.g + (k < 4 ? 4 : 5);
      // A change of heading costs 2 more, which favours straight ways: two steps right and one up
      // cost 4 + 4 + 6 = 14. The first step from the start has no heading to change.
      if (nIncoming != kPathNoDirection && nIncoming != step.nCode) g += 2;
      const auto wG = static_cast<std::uint16_t>(g);
      if ((m.byFlags & (kPathNodeOpen | kPathNodeClosed)) && m.g <= wG) continue;
      m.wParentColumn = static_cast<std::uint16_t>(nc0);
      m.wParentRow = static_cast<std::uint16_t>(nr0);
      m.g = wG;
      m.h = Heuristic(c, r);
      m.f = static_cast<std::uint16_t>(m.g + m.h);
      // A closed node reached more cheaply is opened again. One still in the list must come out
      // first, as its new f changes its place.
      m.byFlags &= static_cast<std::uint8_t>(~kPathNodeClosed);
      const std::uint16_t wM = IndexOf(c, r);
      if (m.byFlags & kPathNodeOpen) {
        Unlink(list, wM);
        m.byFlags &= static_cast<std::uint8_t>(~kPathNodeOpen);
      }
      // The insertion guard stops the search as if the list were empty.
      if (!Insert(list, wM)) bGuardOut = true;
    }
    n.byFlags = static_cast<std::uint8_t>((n.byFlags & ~kPathNodeOpen) | kPathNodeClosed);
    if (bGuardOut) break;
  }
  return bReached;
}

// The runs from the goal back to the start, stored start side first. -1 on the guard or a
// failed allocation, else 0.
int BuildRuns(PathRequest* pRequest) {
  const PathPlacement& p = g_PathPlacement;
  PathStep runs[kPathMaxRuns];
  int nRuns = 0;
  int c = p.nGoalColumn, r = p.nGoalRow;
  // The code is taken from parent to cell, so it is already the walking direction. Three steps
  // right and then two down right are gathered as 2 of code 1, 3 of code 0, and copied out in
  // reverse.
  while (!(c == p.nStartColumn && r == p.nStartRow)) {
    if (g_RouteGuard.Pass()) return -1;
    const PathNode& node = NodeAt(c, r);
    const int nCode = StepCode(c - node.wParentColumn, r - node.wParentRow);
    // A chain that does not step to a neighbour cannot be walked.
    if (nCode == kPathNoDirection) return -1;
    if (nRuns > 0 && runs[nRuns - 1].nDir == nCode) {
      ++runs[nRuns - 1].nSteps;
    } else {
      if (nRuns == kPathMaxRuns) break;
      runs[nRuns++] = PathStep{1, nCode};
    }
    c = node.wParentColumn;
    r = node.wParentRow;
  }
  auto* pSteps = static_cast<PathStep*>(KSMemAlloc(static_cast<int>(sizeof(PathStep)) * std::max(nRuns, 1),
                                                   __FILE__, __LINE__));
  if (!pSteps) return -1;
  for (int i = 0; i < nRuns; ++i) pSteps[i] = runs[nRuns - 1 - i];
  pRequest->pSteps = pSteps;
  pRequest->nStepCount = nRuns;
  return 0;
}

}  // namespace

// The old table goes first, so a refused size or failed allocation leaves no grid. A 1024 by 768
// screen gives 257 * 193 = 49601 nodes; 1280 by 960 would need 77361 and is refused.
int PATH_CreateGrid(int nScreenWidth, int nScreenHeight) {
  if (nScreenWidth == 0 || nScreenHeight == 0) nScreenWidth = GetScreenWidth(), nScreenHeight = GetScreenHeight();
  PATH_ReleaseGrid();
  const long long nColumns = nScreenWidth / 4 + 1, nRows = nScreenHeight / 4 + 1;
  // Node indices are 16-bit and 0xFFFF ends the open list.
  if (nColumns < 1 || nRows < 1 || nColumns * nRows >= kPathListEnd) return -1;
  g_pPathNodes = g_bRouteGridFails ? nullptr : new (std::nothrow) PathNode[static_cast<size_t>(nColumns * nRows)];
  if (!g_pPathNodes) return -1;
  g_nPathColumns = static_cast<int>(nColumns);
  g_nPathRows = static_cast<int>(nRows);
  ResetGrid();
  return 0;
}

int PATH_ReleaseGrid() {
  delete[] g_pPathNodes;
  g_pPathNodes = nullptr;
  g_nPathColumns = g_nPathRows = 0;
  return 0;
}

PathNode* PATH_GetNodes() { return g_pPathNodes; }
int PATH_GetColumns() { return g_nPathColumns; }
int PATH_GetRows() { return g_nPathRows; }
const PathPlacement& PATH_GetPlacement() { return g_PathPlacement; }

// Works with the box's left edge, so the target's x moves left by half the box width. Whichever of
// start and target lies further left gets column 0: with step 10, a box at 100 and a target edge
// at 70 give start column 3, goal column 0 and origin 70.
void PATH_PlaceGrid(const PathRequest& request) {
  PathPlacement& p = g_PathPlacement;
  const int c = request.nStepLength, w = request.nBoxWidth, h = request.nBoxHeight;
  p.nOriginX = request.nBoxLeft;
  p.nOriginY = request.nBoxBottom - h;
  int tx = request.nTargetX - w / 2, ty = request.nTargetY;
  int d, e;
  if (tx >= p.nOriginX) {
    p.nGoalColumn = d = (tx - p.nOriginX) / c;
    p.nStartColumn = 0;
  } else {
    d = (p.nOriginX - tx) / c;
    if ((p.nOriginX - tx) % c) ++d, tx -= c;
    p.nStartColumn = d;
    p.nGoalColumn = 0;
    p.nOriginX = tx;
  }
  if (ty >= p.nOriginY) {
    p.nGoalRow = e = (ty - p.nOriginY) / c;
    p.nStartRow = 0;
  } else {
    e = (p.nOriginY - ty) / c;
    if ((p.nOriginY - ty) % c) ++e, ty -= c;
    p.nStartRow = e;
    p.nGoalRow = 0;
    p.nOriginY = ty;
  }
  // Centres the span to leave room for detours, moving the origin back so that map positions stay
  // put: 257 columns and a span of 20 shift by 118. A span too wide is not shifted and ends
  // outside the grid, which PATH_EstablishRoute refuses.
  const int k = (g_nPathColumns - d - 1) / 2;
  if (k > 0) p.nStartColumn += k, p.nGoalColumn += k, p.nOriginX -= k * c;
  const int m = (g_nPathRows - e - 1) / 2;
  if (m > 0) p.nStartRow += m, p.nGoalRow += m, p.nOriginY -= m * c;
}

// Tests the whole box at the cell. The half extents come from PATH_EstablishRoute, so a call
// outside a request uses those of the last one.
int PATH_CountBlocked(const PathRequest& request, int i, int j) {
  const PathPlacement& p = g_PathPlacement;
  const int c = request.nStepLength, w = request.nBoxWidth, h = request.nBoxHeight;
  const int W = request.nMapWidth, H = request.nMapHeight;
  const bool bMayLeave = request.nAlwaysOne != 0;
  const int px = p.nOriginX + i * c, py = p.nOriginY + j * c;
  int x0 = px, y0 = py, x1 = px + w, y1 = py + h;
  if (px < 0 || px + w >= W || py < 0 || py + h >= H) {
    if (!bMayLeave) return -1;
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, W), y1 = std::min(y1, H);
  }
  // Asks for half a box of extra room at the left and top: a box 20 wide on a map 1000 wide may
  // stand at x 10 to 979.
  if (!bMayLeave && (py - g_nPathHalfHeight < 0 || py >= H || px - g_nPathHalfWidth < 0 || px + g_nPathHalfWidth >= W))
    return -1;
  if (request.bTestGround) return 0;
  // After clamping, a box wholly off the map has nothing left to count and is taken as blocked.
  if (x0 >= x1 || y0 >= y1) return -1;
  const BYTE* pGrid = request.pAttributeGrid;
  const BYTE* pLayer = request.pSecondLayerGrid;
  const BYTE byOpen = !pLayer ? 0 : request.nLayerCode == 2 ? 0x02 : request.nLayerCode == 4 ? 0x04 : 0;
  int nBlocked = 0;
  for (int y = y0; y < y1; ++y) {
    const size_t nRow = static_cast<size_t>(y) * static_cast<size_t>(W);
    for (int x = x0; x < x1; ++x) {
      // Bit 0x01 makes a map unit walkable; failing that, the second layer's bit for the layer
      // code does.
      if (pGrid[nRow + x] & 0x01) continue;
      if (byOpen && (pLayer[nRow + x] & byOpen)) continue;
      ++nBlocked;
    }
  }
  return nBlocked;
}

int PATH_EstablishRoute(PathRequest* pRequest) {
  if (!pRequest || !g_pPathNodes) return -1;
  PathRequest& request = *pRequest;
  request.nStepCount = -1;
  request.pSteps = nullptr;
  if (request.nStepLength < 1) return -1;
  // A request that names no map to test cannot be answered.
  if (!request.bTestGround && (!request.pAttributeGrid || request.nMapWidth < 1 || request.nMapHeight < 1)) return -1;
  // The check words must be looked at before ResetGrid writes them anew.
  for (int i = 0; i < g_nPathColumns * g_nPathRows; ++i)
    if (g_pPathNodes[i].dwCheck != kPathNodeCheck) ExitGame(__FILE__, __LINE__, "PATH_EstablishRoute");
  ResetGrid();
  g_nPathHalfWidth = request.nBoxWidth / 2;
  g_nPathHalfHeight = request.nBoxHeight / 2;
  PATH_PlaceGrid(request);
  for (PathLoopGuard& guard : g_PathGuards) guard.nPasses = 0;
  const PathPlacement& p = g_PathPlacement;
  if (!InsideGrid(p.nStartColumn, p.nStartRow) || !InsideGrid(p.nGoalColumn, p.nGoalRow)) return -1;
  // Needs the placed origin, and comes before ChooseGoal so that the goal does not land on a
  // marked cell.
  if (request.bToMan) {
    if (request.nObstacleCount < 1 || !request.pObstacles) return -1;
    MarkObstacles(request);
  }
  int nGoalColumn = 0, nGoalRow = 0;
  if (!ChooseGoal(request, &nGoalColumn, &nGoalRow)) return 0;
  // Heuristic, Search and BuildRuns read the goal from the placement, so the chosen cell must
  // replace the asked-for one there.
  g_PathPlacement.nGoalColumn = nGoalColumn;
  g_PathPlacement.nGoalRow = nGoalRow;
  if (nGoalColumn == p.nStartColumn && nGoalRow == p.nStartRow) {
    request.nStepCount = 0;
    return 0;
  }
  // nStepCount is still -1 here, whether the list ran empty or the insertion guard ended the
  // search.
  if (!Search(request)) return 0;
  return BuildRuns(pRequest);
}
