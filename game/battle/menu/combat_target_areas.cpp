// The battle menu's targeting geometry: the pattern table, who counts on a slot, the front
// rule, the area around the cursor, the anchor lists of a new target choice and pages 13 and 14.
#include <algorithm>
#include <cstring>

#include "base/core/clock.h"
#include "game/battle/combat_class.h"
#include "game/battle/fight_data_process.h"
#include "game/battle/menu/combat_menu.h"
#include "game/battle/menu/combat_target_patterns.h"

namespace {

// The fields run side, anchor rule, width, height, first-area flag, target rule. This row stands
// for every pattern number without a meaning: it has no side, no anchors and no targets, so
// SetProgressTarget adds nobody for it.
constexpr CombatTargetPattern kCombatNoPattern = {kPatternSideNone, kAnchorsNone, 0, 0, 0, kTargetsNone};

// Turns a pattern number into its row. Within a run of numbers the width is counted from the
// number, and the run fixes the depth: 8 falls in 6..10 and gives 8 - 5 = 3 columns by 2 rows,
// while 13 falls in 11..14 and gives 3 columns by 3 rows. Numbers in the gaps, such as 15, 16 or
// 42, fall through to the empty row.
CombatTargetPattern CombatMakePattern(int nPattern) {
  const CombatTargetPattern none = kCombatNoPattern;
  auto enemyFront = [](int w, int h, int t) { return CombatTargetPattern{kPatternSideEnemies, kAnchorsFront, w, h, 1, t}; };
  auto enemyAny = [](int w, int h) { return CombatTargetPattern{kPatternSideEnemies, kAnchorsAny, w, h, 1, kTargetsArea}; };
  auto playerFront = [](int w, int h, int t) { return CombatTargetPattern{kPatternSidePlayers, kAnchorsFront, w, h, 1, t}; };
  auto playerAny = [](int w, int h) { return CombatTargetPattern{kPatternSidePlayers, kAnchorsAny, w, h, 1, kTargetsArea}; };
  const int p = nPattern;
  if (p == 0) return {kPatternSideSelf, kAnchorsNone, 0, 0, 0, kTargetsSelf};
  if (p == 1) return enemyFront(1, 1, kTargetsOne);
  if (p >= 2 && p <= 5) return enemyFront(p, 1, kTargetsArea);
  if (p >= 6 && p <= 10) return enemyFront(p - 5, 2, kTargetsArea);
  if (p >= 11 && p <= 14) return enemyFront(p - 10, 3, kTargetsArea);
  // One enemy anywhere: the cursor's own slot becomes the area once it moves.
  if (p == 17) return {kPatternSideEnemies, kAnchorsAny, 1, 1, 0, kTargetsOne};
  // The same shapes as the front patterns, but anchored on any slot: 18 is 2 slots wide and 21 is
  // 5, all one row deep.
  if (p >= 18 && p <= 21) return enemyAny(p - 16, 1);
  if (p >= 22 && p <= 26) return enemyAny(p - 21, 2);
  if (p == 33) return {kPatternSideEnemies, kAnchorsNone, 0, 0, 0, kTargetsAll};
  if (p == 34) return playerFront(1, 1, kTargetsOne);
  if (p == 35 || p == 36) return playerFront(p - 33, 1, kTargetsArea);
  if (p >= 37 && p <= 39) return playerFront(p - 36, 2, kTargetsArea);
  if (p == 40 || p == 41) return playerFront(p - 39, 3, kTargetsArea);
  if (p == 50) return {kPatternSidePlayers, kAnchorsAny, 1, 1, 0, kTargetsOne};
  if (p == 51 || p == 52) return playerAny(p - 49, 1);
  if (p >= 53 && p <= 55) return playerAny(p - 52, 2);
  if (p == 66) return {kPatternSidePlayers, kAnchorsNone, 0, 0, 0, kTargetsAll};
  // Width and height stay 0 because the target is drawn by lot when the action is submitted. The
  // cursor's area plays no part in it.
  if (p == 67) return {kPatternSideRandom, kAnchorsAny, 0, 0, 0, kTargetsRandom};
  return none;
}

// Rows is indexed directly by pattern number, so its size has to stay one above the highest number
// that CombatMakePattern knows, which is 67.
struct CombatPatternTable {
  CombatTargetPattern Rows[68];
  CombatPatternTable() {
    for (int p = 0; p < 68; ++p) Rows[p] = CombatMakePattern(p);
  }
};

}  // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// returned reference. A number outside 0..67, negative ones included, yields the empty row instead
// of reading past the table.
const CombatTargetPattern& GetCombatTargetPattern(int nPattern) {
  static const CombatPatternTable kTable;
  static const CombatTargetPattern kNone = kCombatNoPattern;
  return nPattern >= 0 && nPattern < 68 ? kTable.Rows[nPattern] : kNone;
}

// Writes the slots of a w by h block whose top left corner is slot a, on a grid of c columns
// numbered from 1, row by row. The block is cut at the grid's edges and never wraps. With c = 5
// and three rows, a = 9, w = 3, h = 2 gives 9, 10, 14, 15. pOut needs room for 25 slots.
int GetCombatAreaBlock(int a, int w, int h, int c, int* pOut) {
  if (a < 1 || c < 1 || !pOut) return 0;
  const int M = kCombatGridRows * c;
  const int w1 = std::min(w, c), h1 = std::min(h, kCombatGridRows);
  // For a = 9 and c = 5 this is 5 - 8 % 5 = 2, the slots 9 and 10. Without this limit the block
  // would run on into the start of the next row.
  const int k = c - (a - 1) % c;  // slots from the anchor to the end of its row
  int n = 0;
  for (int t = a; t <= M; t += c) ++n;
  // An anchor beyond the grid counts no rows and is raised to one here. The range test on s below
  // then drops its slots, so the result is still 0.
  n = std::max(n, 1);
  const int W = std::min(w1, k), H = std::min(h1, n);
  int nCount = 0;
  for (int i = 0; i < H; ++i)
    for (int j = 0; j < W; ++j) {
      const int s = a + i * c + j;
      if (s >= 1 && s <= M && nCount < 25) pOut[nCount++] = s;
    }
  return nCount;
}

// ---- Who stands where ----

int CCombatMenu::IsSlotTaken(int nSlot, int nSide) {
  // Sides are 1 for enemies and 0 for players here, the reverse of m_TargetSide. Callers that
  // start from m_TargetSide or a pattern side have to convert first.
  if (nSide == 1 && m_pEnemyTeam) {
    const int nCount = std::min<int>(m_pEnemyTeam->nCount, kFightTeamEntries);
    for (int i = 0; i < nCount; ++i) {
      const FightManStruct& m = m_pEnemyTeam->Man[i];
      if (m_pEnemyTeam->nPosition[i] != nSlot) continue;
      // Entries in state 2 leave their slot free, unless the composed action is a special one,
      // which may be aimed at them.
      if (m.nState == 2 && !m_bActionSpecial) continue;
      if (m.pRoleData && m.pRoleData->nHP < 1 && m.bStatusFree == 1) continue;  // vanished
      return 1;
    }
    return 0;
  }
  if (nSide == 0 && m_pPlayerTeam) {
    const int nCount = std::min<int>(m_pPlayerTeam->nCount, kFightTeamEntries);
    for (int i = 0; i < nCount; ++i)
      if (m_pPlayerTeam->nPosition[i] == nSlot && (m_pPlayerTeam->Man[i].nState != 2 || m_bActionSpecial)) return 1;
  }
  return 0;
}

// Stricter than IsSlotTaken: an enemy in state 2 is refused even when m_bActionSpecial is set.
int CCombatMenu::IsEnemyChoosable(int nSlot) {
  if (!m_pEnemyTeam) return 0;
  const int nCount = std::min<int>(m_pEnemyTeam->nCount, kFightTeamEntries);
  for (int i = 0; i < nCount; ++i) {
    const FightManStruct& m = m_pEnemyTeam->Man[i];
    if (m_pEnemyTeam->nPosition[i] != nSlot || m.nState == 2) continue;
    if (m.pRoleData && m.pRoleData->nHP < 1 && m.bStatusFree == 1) continue;
    return 1;
  }
  return 0;
}

// Goes by status 1 and not by nState. An ordinary action accepts only players without that status,
// a special action only players with it. Without m_pFightDataProcess nobody counts as having it,
// so a special action then finds no player.
int CCombatMenu::IsPlayerChoosable(int nSlot) {
  if (!m_pPlayerTeam) return 0;
  const int nCount = std::min<int>(m_pPlayerTeam->nCount, kFightTeamEntries);
  for (int i = 0; i < nCount; ++i) {
    if (m_pPlayerTeam->nPosition[i] != nSlot) continue;
    const int bFallen = m_pFightDataProcess && m_pFightDataProcess->EntryHasStatus(&m_pPlayerTeam->Man[i], 1) ? 1 : 0;
    if (bFallen == (m_bActionSpecial == 1 ? 1 : 0)) return 1;
  }
  return 0;
}

// A slot passes when no slot ahead of it in its column is taken and at least one slot of the
// tested w by h block is. With 5 columns, slot 12 is hidden by anybody on 7 or 2.
int CCombatMenu::IsFrontSlot(int nSlot, int nSide, int w, int h) {
  const int c = nSide == 0 ? kCombatPlayerColumns : nSide == 1 ? kCombatEnemyColumns : 0;
  if (!c || nSlot < 1) return 0;
  // Somebody in the same column nearer the front (lower slot numbers) hides this slot.
  for (int t = 1; t <= nSlot / c; ++t)
    if (nSlot - t * c >= 1 && IsSlotTaken(nSlot - t * c, nSide)) return 0;
  // Columns count from 0 here. The limit j <= nColumn keeps nSlot - j in the same row, so the test
  // does not slip into the end of the row before.
  const int nColumn = (nSlot - 1) % c;
  for (int i = 0; i < h; ++i)
    for (int j = 0; j < w && j <= nColumn; ++j) {
      const int s = nSlot - j + i * c;
      if (s >= 1 && IsSlotTaken(s, nSide)) return 1;
    }
  return 0;
}

// Keeps only those slots of the block where a team entry stands, in team order and not in slot
// order. The state of the entry is not looked at. A cursor slot of 0 gives an empty block and so
// an empty area.
void CCombatMenu::SetTargetArea(int w, int h, int nSide) {
  // Reset before the early return, so that a side without a team leaves an empty area and not the
  // previous one.
  m_AreaCount = 0;
  int nTeam = 0;
  const std::int32_t* pPosition = nullptr;
  int c = 0;
  if (nSide == 0 && m_pPlayerTeam) {
    nTeam = m_pPlayerTeam->nCount, pPosition = m_pPlayerTeam->nPosition, c = kCombatPlayerColumns;
  } else if (nSide == 1 && m_pEnemyTeam) {
    nTeam = m_pEnemyTeam->nCount, pPosition = m_pEnemyTeam->nPosition, c = kCombatEnemyColumns;
  } else {
    return;
  }
  int block[25];
  const int nBlock = GetCombatAreaBlock(m_TargetSlot, w, h, c, block);
  nTeam = std::min(nTeam, kFightTeamEntries);
  for (int i = 0; i < nTeam; ++i)
    for (int b = 0; b < nBlock; ++b)
      if (pPosition[i] == block[b] && m_AreaCount < 25) m_AreaSlot[m_AreaCount++] = block[b];
}

// ---- Anchor lists ----

namespace {

// Appends, in team order, the slots of the team's entries that pass the test; at most 25.
template <class Test>
int CombatCollectAnchors(const std::int32_t* pPosition, int nTeam, int* pList, Test test) {
  // Only the returned count says how much of pList is valid. Values behind it stay from earlier
  // use.
  int nCount = 0;
  nTeam = std::min(nTeam, kFightTeamEntries);
  for (int i = 0; i < nTeam && nCount < 25; ++i)
    if (test(pPosition[i])) pList[nCount++] = pPosition[i];
  return nCount;
}

}  // namespace

// Side 0 in m_TargetSide means that the cursor walks the enemies. The count is cleared first, so a
// battle without an enemy team gives an empty choice.
void CCombatMenu::ChooseAnyEnemy() {
  m_TargetSide = 0;
  m_EnemyChoiceCount = 0;
  if (m_pEnemyTeam)
    m_EnemyChoiceCount = CombatCollectAnchors(m_pEnemyTeam->nPosition, m_pEnemyTeam->nCount, m_EnemyChoice,
                                              [this](int s) { return IsEnemyChoosable(s) != 0; });
}

void CCombatMenu::ChooseFrontEnemyArea(int w, int h) {
  m_TargetSide = 0;
  m_EnemyChoiceCount = 0;
  if (m_pEnemyTeam)
    m_EnemyChoiceCount = CombatCollectAnchors(m_pEnemyTeam->nPosition, m_pEnemyTeam->nCount, m_EnemyChoice, [&](int s) {
      // Both tests are needed: IsFrontSlot alone would pass a slot whose own entry cannot be
      // chosen, as long as somebody else stands in the tested block.
      return IsEnemyChoosable(s) && IsFrontSlot(s, 1, w, h);
    });
}

// The size does not matter for the anchors: any choosable enemy may carry the area, which
// SetTargetArea cuts to the grid later.
void CCombatMenu::ChooseEnemyArea(int, int) { ChooseAnyEnemy(); }

void CCombatMenu::ChooseAnyPlayer() {
  m_TargetSide = 1;
  m_PlayerChoiceCount = 0;
  if (m_pPlayerTeam)
    m_PlayerChoiceCount = CombatCollectAnchors(m_pPlayerTeam->nPosition, m_pPlayerTeam->nCount, m_PlayerChoice,
                                               [this](int s) { return IsPlayerChoosable(s) != 0; });
}

void CCombatMenu::ChooseFrontPlayerArea(int w, int h) {
  m_TargetSide = 1;
  m_PlayerChoiceCount = 0;
  if (m_pPlayerTeam)
    m_PlayerChoiceCount = CombatCollectAnchors(m_pPlayerTeam->nPosition, m_pPlayerTeam->nCount, m_PlayerChoice, [&](int s) {
      return IsPlayerChoosable(s) && IsFrontSlot(s, 0, w, h);
    });
}

void CCombatMenu::ChoosePlayerArea(int, int) { ChooseAnyPlayer(); }

// Sorts ascending in place. The collected list is in team order, and InitTargetChoice and
// AutoChooseTarget both rely on the first element being the lowest slot, the one nearest the
// front.
void CCombatMenu::SortTargetChoice(int* pList, int nCount) {
  for (int i = 0; i < nCount; ++i)
    for (int j = i + 1; j < nCount; ++j)
      if (pList[j] < pList[i]) std::swap(pList[i], pList[j]);
}

void CCombatMenu::InitTargetChoice() {
  std::memset(m_AreaSlot, 0, sizeof m_AreaSlot);
  const CombatTargetPattern& r = GetCombatTargetPattern(m_TargetPattern);
  int nSide = r.nSide;
  // This draw only decides which side's list is offered. SetProgressTarget draws side and entry
  // anew when the action is submitted.
  if (nSide == kPatternSideRandom) nSide = GetRandom(2) != 0 ? kPatternSideEnemies : kPatternSidePlayers;
  int* pList = nullptr;
  int nCount = 0;
  if (nSide == kPatternSideEnemies && r.nAnchors != kAnchorsNone) {
    if (r.nAnchors == kAnchorsFront)
      ChooseFrontEnemyArea(r.w, r.h);
    else
      ChooseEnemyArea(r.w, r.h);
    pList = m_EnemyChoice, nCount = m_EnemyChoiceCount;
  } else if (nSide == kPatternSidePlayers && r.nAnchors != kAnchorsNone) {
    if (r.nAnchors == kAnchorsFront)
      ChooseFrontPlayerArea(r.w, r.h);
    else
      ChoosePlayerArea(r.w, r.h);
    pList = m_PlayerChoice, nCount = m_PlayerChoiceCount;
  }
  if (pList) {
    SortTargetChoice(pList, nCount);
    m_TargetSlot = pList[0];
    // Patterns 17 and 50 have this flag at 0, so their area is first built by BuildTargetArea.
    if (r.bFirstArea) SetTargetArea(r.w, r.h, nSide == kPatternSideEnemies ? 1 : 0);
  }
  if (m_bKeyCursor) {
    ShowTargetMarks();
    if (m_bMouseSelect) MoveCursorToTarget();
  }
}

// ---- Pages 13 and 14 ----

void CCombatMenu::StartTargetChoice(int bNoMarks) {
  // Has to run before the marks are put together, because it sets m_TargetSide and fills the lists
  // copied below. bNoMarks holds back only the block below: with m_bKeyCursor set,
  // InitTargetChoice shows marks of its own.
  InitTargetChoice();
  if (!bNoMarks && m_pMarker) {
    TargetMarkList marks{};
    if (m_TargetSide == 1) {
      marks.PlayerChoice.Count = m_PlayerChoiceCount;
      std::memcpy(marks.PlayerChoice.Slot, m_PlayerChoice, sizeof marks.PlayerChoice.Slot);
    } else {
      marks.EnemyChoice.Count = m_EnemyChoiceCount;
      std::memcpy(marks.EnemyChoice.Slot, m_EnemyChoice, sizeof marks.EnemyChoice.Slot);
    }
    ShowMarkerMarks(marks);
  }
  SetPage(kPageTarget);
  ResetInput(1);
}

void CCombatMenu::ProcessTargetChoice(int bAuto, int bConfused) { RunTargetChoice(bAuto, bConfused); }

void CCombatMenu::ClearAction() {
  // The whole target block and the nine action words from m_ActionID on.
  m_TargetPattern = m_TargetSide = m_TargetSlot = 0;
  m_AreaCount = m_PlayerChoiceCount = m_EnemyChoiceCount = 0;
  std::memset(m_AreaSlot, 0, sizeof m_AreaSlot);
  // InitTargetChoice takes the first element of a list whatever its count. In a zeroed list that
  // is slot 0, which SetOneTarget and GetCombatAreaBlock treat as no slot at all.
  std::memset(m_PlayerChoice, 0, sizeof m_PlayerChoice);
  std::memset(m_EnemyChoice, 0, sizeof m_EnemyChoice);
  m_ActionID = m_ActionItemID = m_bActionSpecial = m_ActionKind = 0;
  m_ActionParam = nullptr;
  m_pActionMartialArt = nullptr;
  m_ActionDelay = 0;
}
