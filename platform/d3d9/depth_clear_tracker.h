// Where a depth buffer may differ from the value it was last cleared to, so that a clear of a
// box touches only the part drawn into since. Kept by each depth-stencil surface of the GL
// stand-in; the device reports clears and the screen bounds of draws that write depth.
#pragma once

#include <vector>

#include "platform/win32/win_types.h"

class DepthClearTracker {
 public:
  // A buffer of the given size whose contents are still undefined (nothing cleared or drawn).
  DepthClearTracker(LONG width, LONG height) : m_Whole{0, 0, width, height} {}

  // A clear of rc (already cut to the viewport) to z: returns the rectangle the caller must
  // clear so that rc holds z (empty when it already does; the whole buffer for the first clear
  // of a buffer whose contents are undefined), and notes rc as holding z.
  RECT Clear(const RECT& rc, float z);
  // Contents changed in a way not tracked: every clear clears all it names until the next.
  void Forget();
  // A draw that may write depth inside rc.
  void Write(const RECT& rc);

  // Rectangles that may differ from the clear value (for tests).
  size_t DirtyCount() const { return m_Dirty.size() + (IsRectEmpty(&m_Pending) ? 0 : 1); }

 private:
  void FlushPending();

  RECT m_Whole;
  bool m_bPristine = true;  // contents undefined: nothing cleared or drawn yet
  bool m_bKnown = false;    // outside m_Dirty and m_Pending the buffer holds m_fValue
  float m_fValue = 0.f;
  std::vector<RECT> m_Dirty;
  RECT m_Pending{};  // the bounds of the draws since the last clear
};
