#include "platform/d3d9/depth_clear_tracker.h"

#include <algorithm>

namespace {

// More rectangles than this become their bounding box (more clearing, never less).
constexpr size_t kDepthTrackerMaxRects = 256;

// Appends the parts of d outside c (at most four bands).
void DepthTrackerSubtract(const RECT& d, const RECT& c, std::vector<RECT>* out) {
  RECT in;
  if (!IntersectRect(&in, &d, &c)) {
    out->push_back(d);
    return;
  }
  if (d.top < in.top) out->push_back({d.left, d.top, d.right, in.top});
  if (in.bottom < d.bottom) out->push_back({d.left, in.bottom, d.right, d.bottom});
  if (d.left < in.left) out->push_back({d.left, in.top, in.left, in.bottom});
  if (in.right < d.right) out->push_back({in.right, in.top, d.right, in.bottom});
}

RECT DepthTrackerUnion(const RECT& a, const RECT& b) {
  if (IsRectEmpty(&a)) return b;
  if (IsRectEmpty(&b)) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

}  // namespace

void DepthClearTracker::FlushPending() {
  if (IsRectEmpty(&m_Pending)) return;
  m_Dirty.push_back(m_Pending);
  m_Pending = {};
  if (m_Dirty.size() > kDepthTrackerMaxRects) {
    RECT all{};
    for (const RECT& d : m_Dirty) all = DepthTrackerUnion(all, d);
    m_Dirty.assign(1, all);
  }
}

RECT DepthClearTracker::Clear(const RECT& rc, float z) {
  RECT c;
  if (!IntersectRect(&c, &rc, &m_Whole)) return {};
  if (m_bPristine) {
    // Undefined contents may take any value: the whole buffer is cleared once.
    m_bPristine = false;
    m_bKnown = true;
    m_fValue = z;
    m_Dirty.clear();
    m_Pending = {};
    return m_Whole;
  }
  if (!m_bKnown || !(z == m_fValue)) {
    // Only rc is known to hold z from now on.
    m_bKnown = true;
    m_fValue = z;
    m_Pending = {};
    m_Dirty.clear();
    DepthTrackerSubtract(m_Whole, c, &m_Dirty);
    return c;
  }
  FlushPending();
  RECT need{};
  std::vector<RECT> left;
  left.reserve(m_Dirty.size());
  for (const RECT& d : m_Dirty) {
    RECT in;
    if (IntersectRect(&in, &d, &c)) need = DepthTrackerUnion(need, in);
    DepthTrackerSubtract(d, c, &left);
  }
  m_Dirty.swap(left);
  return need;
}

void DepthClearTracker::Forget() {
  m_bPristine = false;
  m_bKnown = false;
  m_Dirty.clear();
  m_Pending = {};
}

void DepthClearTracker::Write(const RECT& rc) {
  RECT w;
  if (!IntersectRect(&w, &rc, &m_Whole)) return;
  if (m_bPristine) {
    m_bPristine = false;  // drawn into before any clear: nothing is known
    m_bKnown = false;
    return;
  }
  if (!m_bKnown) return;
  m_Pending = DepthTrackerUnion(m_Pending, w);
}
