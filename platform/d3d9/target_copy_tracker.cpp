/*
 * Keeps one byte per cell, 1 for stale and 0 for current, and turns runs of stale cells into
 * rectangles to read back. Write rounds its rectangle outwards to whole cells and Synced rounds
 * inwards, so rounding can cost an extra read back but cannot hide a changed pixel. StaleRects
 * clears no marks: a cell stays stale until Synced covers it.
 */
#include "platform/d3d9/target_copy_tracker.h"

#include <algorithm>

// Rounds up, so a width of 20 gives 3 columns, the last 4 pixels wide. A negative size becomes
// zero cells.
TargetCopyTracker::TargetCopyTracker(LONG width, LONG height)
    : m_Whole{0, 0, std::max<LONG>(width, 0), std::max<LONG>(height, 0)},
      m_nColumns((m_Whole.right + kCell - 1) / kCell),
      m_nRows((m_Whole.bottom + kCell - 1) / kCell),
      m_Stale(static_cast<size_t>(m_nColumns) * m_nRows, 1) {}

void TargetCopyTracker::Write(const RECT& rc) {
  RECT w;
  if (!IntersectRect(&w, &rc, &m_Whole)) return;
  for (LONG row = w.top / kCell; row * kCell < w.bottom; ++row) {
    unsigned char* cells = m_Stale.data() + static_cast<size_t>(row) * m_nColumns;
    // Pixels 5 to 17 (end excluded) mark columns 0 to 2.
    std::fill(cells + w.left / kCell, cells + (w.right + kCell - 1) / kCell, 1);
  }
}

void TargetCopyTracker::Synced(const RECT& rc) {
  RECT s;
  if (!IntersectRect(&s, &rc, &m_Whole)) return;
  // Cells wholly inside: the last row and column count when they end at the target's edge.
  const LONG firstRow = (s.top + kCell - 1) / kCell, firstCol = (s.left + kCell - 1) / kCell;
  // At width 20, 20 / 8 gives 2, which would leave the narrow third column stale for good.
  const LONG endRow = s.bottom == m_Whole.bottom ? m_nRows : s.bottom / kCell;
  const LONG endCol = s.right == m_Whole.right ? m_nColumns : s.right / kCell;
  for (LONG row = firstRow; row < endRow; ++row) {
    unsigned char* cells = m_Stale.data() + static_cast<size_t>(row) * m_nColumns;
    // A rectangle inside one cell, such as 3 to 6, gives firstCol 1 and endCol 0, a reversed range
    // that std::fill must not get.
    if (firstCol < endCol) std::fill(cells + firstCol, cells + endCol, 0);
  }
}

void TargetCopyTracker::StaleRects(const RECT& rc, std::vector<RECT>* pOut) const {
  pOut->clear();
  RECT c;
  if (!IntersectRect(&c, &rc, &m_Whole)) return;
  const LONG firstCol = c.left / kCell, endCol = (c.right + kCell - 1) / kCell;
  // Each row's runs of stale cells; a run of the same columns as one in the row above extends
  // that rectangle downwards, any other starts a rectangle of its own.
  std::vector<RECT>& open = m_Open;
  open.clear();
  auto closeAbove = [&](LONG rowTop) {
    for (size_t i = 0; i < open.size();) {
      // Rectangles extended or started in the row just scanned end exactly at rowTop; a smaller
      // bottom means nothing continued them. The last entry fills the gap, so i stays put to test
      // it next.
      if (open[i].bottom < rowTop) {
        RECT cut;
        if (IntersectRect(&cut, &open[i], &c)) pOut->push_back(cut);
        open[i] = open.back();
        open.pop_back();
      } else {
        ++i;
      }
    }
  };
  for (LONG row = c.top / kCell; row * kCell < c.bottom; ++row) {
    const unsigned char* cells = m_Stale.data() + static_cast<size_t>(row) * m_nColumns;
    const LONG top = row * kCell, bottom = std::min((row + 1) * kCell, m_Whole.bottom);
    for (LONG col = firstCol; col < endCol;) {
      if (!cells[col]) {
        ++col;
        continue;
      }
      LONG end = col;
      while (end < endCol && cells[end]) ++end;
      const LONG left = col * kCell, right = std::min(end * kCell, m_Whole.right);
      bool extended = false;
      for (RECT& r : open)
        if (r.bottom == top && r.left == left && r.right == right) {
          r.bottom = bottom;
          extended = true;
          break;
        }
      if (!extended) open.push_back({left, top, right, bottom});
      col = end;
    }
    closeAbove(bottom);
  }
  // One past the target's bottom exceeds every open rectangle's bottom, so this flushes them all.
  closeAbove(m_Whole.bottom + 1);
}
