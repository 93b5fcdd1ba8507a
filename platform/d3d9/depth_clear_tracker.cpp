#include "platform/d3d9/depth_clear_tracker.h"

#include <algorithm>
#include <cstring>

namespace {

// The first dirty cell of a row in [first, end), or end: memchr scans many cells at a time
// (each clear of a frame's depth reads every row it covers).
LONG FirstDirtyCell(const unsigned char* cells, LONG first, LONG end) {
  if (first >= end) return end;
  const void* p = std::memchr(cells + first, 1, static_cast<size_t>(end - first));
  return p ? static_cast<LONG>(static_cast<const unsigned char*>(p) - cells) : end;
}

}  // namespace

DepthClearTracker::DepthClearTracker(LONG width, LONG height)
    : m_Whole{0, 0, std::max<LONG>(width, 0), std::max<LONG>(height, 0)},
      m_nColumns((m_Whole.right + kCell - 1) / kCell),
      m_nRows((m_Whole.bottom + kCell - 1) / kCell),
      m_Dirty(static_cast<size_t>(m_nColumns) * m_nRows, 1) {}

void DepthClearTracker::MarkAll(bool dirty) { std::fill(m_Dirty.begin(), m_Dirty.end(), dirty ? 1 : 0); }

RECT DepthClearTracker::Clear(const RECT& rc, float z) {
  RECT c;
  if (!IntersectRect(&c, &rc, &m_Whole)) return {};
  if (m_bPristine) {
    // Undefined contents may take any value: the whole buffer is cleared once.
    m_bPristine = false;
    m_fValue = z;
    MarkAll(false);
    return m_Whole;
  }
  if (!(z == m_fValue)) {
    // Another value: only rc will hold it.
    m_fValue = z;
    MarkAll(true);
  }
  // The dirty cells the box touches: their part inside the box is cleared; a cell wholly
  // inside becomes clean (one partly outside may still differ there).
  RECT need{};
  bool any = false;
  const LONG firstCol = c.left / kCell, endCol = (c.right + kCell - 1) / kCell;
  // Columns whose cells lie wholly inside the box.
  const LONG firstInside = (c.left + kCell - 1) / kCell;
  LONG endInside = c.right / kCell;
  if (c.right == m_Whole.right) endInside = endCol;  // the last cell may be cut short by the buffer's edge
  for (LONG row = c.top / kCell; row * kCell < c.bottom; ++row) {
    unsigned char* cells = m_Dirty.data() + static_cast<size_t>(row) * m_nColumns;
    // The row's first and last dirty cells bound what it needs cleared.
    const LONG first = FirstDirtyCell(cells, firstCol, endCol);
    if (first == endCol) continue;
    unsigned char* last = endCol - 1 + cells;
    while (!*last) --last;
    const LONG l = first * kCell;
    const LONG r = std::min(static_cast<LONG>(last - cells + 1) * kCell, m_Whole.right);
    const LONG t = row * kCell, b = std::min((row + 1) * kCell, m_Whole.bottom);
    if (!any) {
      need = {l, t, r, b};
      any = true;
    } else {
      need = {std::min(need.left, l), std::min(need.top, t), std::max(need.right, r), std::max(need.bottom, b)};
    }
    const bool rowInside = t >= c.top && b <= c.bottom;
    if (rowInside && firstInside < endInside) std::fill(cells + firstInside, cells + endInside, 0);
  }
  if (!any) return {};
  IntersectRect(&need, &need, &c);
  return need;
}

void DepthClearTracker::Forget() {
  m_bPristine = false;
  MarkAll(true);
}

void DepthClearTracker::Write(const RECT& rc) {
  RECT w;
  if (!IntersectRect(&w, &rc, &m_Whole)) return;
  if (m_bPristine) {
    Forget();  // drawn into before any clear: nothing is known
    return;
  }
  for (LONG row = w.top / kCell; row * kCell < w.bottom; ++row) {
    unsigned char* cells = m_Dirty.data() + static_cast<size_t>(row) * m_nColumns;
    std::fill(cells + w.left / kCell, cells + (w.right + kCell - 1) / kCell, 1);
  }
}

bool DepthClearTracker::Holds(const RECT& rc, float* pValue) const {
  if (m_bPristine) return false;
  RECT c;
  if (IntersectRect(&c, &rc, &m_Whole)) {
    const LONG firstCol = c.left / kCell, endCol = (c.right + kCell - 1) / kCell;
    for (LONG row = c.top / kCell; row * kCell < c.bottom; ++row) {
      const unsigned char* cells = m_Dirty.data() + static_cast<size_t>(row) * m_nColumns;
      if (FirstDirtyCell(cells, firstCol, endCol) != endCol) return false;
    }
  }
  *pValue = m_fValue;
  return true;
}
