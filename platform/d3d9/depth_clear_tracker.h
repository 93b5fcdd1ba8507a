// Where a depth buffer may differ from the value it was last cleared to, so that a clear of a
// box touches only the part drawn into since. Kept by each depth-stencil surface of the GL
// stand-in; the device reports clears and the screen bounds of draws that write depth.
#pragma once

#include <vector>

#include "platform/win32/win_types.h"

class DepthClearTracker {
 public:
  // Cells of this many pixels square are marked: a cell is clean when all of it holds the value.
  static constexpr LONG kCell = 4;

  // A buffer of the given size whose contents are still undefined (nothing cleared or drawn).
  DepthClearTracker(LONG width, LONG height);

  // A clear of rc (already cut to the viewport) to z: returns the rectangle the caller must
  // clear so that rc holds z (empty when it already does; the whole buffer for the first clear
  // of a buffer whose contents are undefined), and notes rc as holding z.
  RECT Clear(const RECT& rc, float z);
  // Contents changed in a way not tracked: every clear clears all it names until the next.
  void Forget();
  // A draw that may write depth inside rc.
  void Write(const RECT& rc);
  // True when all of rc (cut to the buffer) is known to hold the last clear's value, given in
  // *pValue; false when any of it may differ or nothing has been cleared yet.
  bool Holds(const RECT& rc, float* pValue) const;

 private:
  void MarkAll(bool dirty);

  RECT m_Whole;
  LONG m_nColumns, m_nRows;
  bool m_bPristine = true;  // contents undefined: nothing cleared or drawn yet
  float m_fValue = 0.f;     // what the clean cells hold
  std::vector<unsigned char> m_Dirty;  // per cell, row by row
};
