// Where a render target's CPU copy may differ from GL's pixels, so that a lock reads back only
// the parts drawn into since the copy last held GL's picture there. Kept by each render-target
// surface of the GL stand-in; the device reports the screen bounds of draws, clears and copies
// into the target, the surface what its locks read back and send.
#pragma once

#include <vector>

#include "platform/win32/win_types.h"

class TargetCopyTracker {
 public:
  // Cells of this many pixels square are marked: a cell is current when all of it is GL's.
  static constexpr LONG kCell = 8;

  // A target whose copy holds nothing of GL's yet: every cell stale.
  TargetCopyTracker(LONG width, LONG height);

  // GL's pixels may have changed inside rc (cut to the target).
  void Write(const RECT& rc);
  // The copy holds GL's pixels inside rc: the cells wholly inside it become current (one partly
  // outside may still differ there).
  void Synced(const RECT& rc);
  // The rectangles inside rc to read back so that the copy holds GL's pixels in all of rc: the
  // stale cells there, each row's runs of them joined with the same run of the rows below, cut
  // to rc; none when the copy is current in all of rc. They do not overlap.
  void StaleRects(const RECT& rc, std::vector<RECT>* pOut) const;

 private:
  RECT m_Whole;
  LONG m_nColumns, m_nRows;
  std::vector<unsigned char> m_Stale;  // per cell, row by row
  mutable std::vector<RECT> m_Open;    // StaleRects' rectangles still growing, kept for reuse
};
