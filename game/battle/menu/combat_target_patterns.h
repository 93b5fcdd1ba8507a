// The battle menu's target-area patterns (0..67): which side the cursor walks, which slots it
// may stop on first, the area around the cursor and how the record collects its targets. The
// target choice (combat_target_choice.cpp), the anchor lists (combat_target_areas.cpp) and the
// submission (combat_submit.cpp) read the one table here.
#pragma once

enum CombatPatternSide {
  kPatternSideNone = 0,
  kPatternSideSelf,     // the acting role itself
  kPatternSideEnemies,
  kPatternSidePlayers,
  kPatternSideRandom,   // enemies or players, drawn anew each time
};

enum CombatPatternAnchors { kAnchorsNone = 0, kAnchorsFront, kAnchorsAny };

enum CombatPatternTargets { kTargetsNone = 0, kTargetsSelf, kTargetsOne, kTargetsArea, kTargetsAll, kTargetsRandom };

struct CombatTargetPattern {
  int nSide;      // CombatPatternSide
  int nAnchors;   // CombatPatternAnchors
  int w, h;       // the area around the cursor; 0 x 0 for none
  int bFirstArea; // the choice shows an area before the first move
  int nTargets;   // CombatPatternTargets
};

// The row of a pattern; any value outside the table gives the empty row (nothing offered,
// nothing targeted).
const CombatTargetPattern& GetCombatTargetPattern(int nPattern);

// Formation grids: players 3 columns, enemies 5, both 3 rows.
constexpr int kCombatPlayerColumns = 3;
constexpr int kCombatEnemyColumns = 5;
constexpr int kCombatGridRows = 3;

// The slots of a w x h block anchored at slot a on a grid of c columns and 3 rows: towards
// higher slots, clipped at the end of the anchor's row and at the last row, never wrapping.
// An anchor below 1 has no block. Writes at most 25 slots; their count.
int GetCombatAreaBlock(int a, int w, int h, int c, int* pOut);
