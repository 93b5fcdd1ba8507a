#include "platform/d3d9/depth_clear_tracker.h"

#include <algorithm>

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
  for (LONG row = c.top / kCell; row * kCell < c.bottom; ++row) {
    unsigned char* cells = m_Dirty.data() + static_cast<size_t>(row) * m_nColumns;
    const bool rowInside = row * kCell >= c.top && std::min((row + 1) * kCell, m_Whole.bottom) <= c.bottom;
    for (LONG col = c.left / kCell; col * kCell < c.right; ++col) {
      if (!cells[col]) continue;
      const RECT cell = {col * kCell, row * kCell, std::min((col + 1) * kCell, m_Whole.right),
                         std::min((row + 1) * kCell, m_Whole.bottom)};
      if (!any) {
        need = cell;
        any = true;
      } else {
        need = {std::min(need.left, cell.left), std::min(need.top, cell.top), std::max(need.right, cell.right),
                std::max(need.bottom, cell.bottom)};
      }
      if (rowInside && cell.left >= c.left && cell.right <= c.right) cells[col] = 0;
    }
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
