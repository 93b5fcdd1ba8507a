// The map's link areas: which link a box or a screen point stands in, and where the party
// arrives on a map.
#include <algorithm>

#include "base/core/clock.h"
#include "game/core/shell_globals.h"
#include "game/data/event_class.h"
#include "game/field/map_class.h"

namespace {

// This bit of g_DebugFlags makes IsOpen answer 1 for links and world exits alike, before the event
// flags are looked at.
constexpr std::uint32_t kDebugAllLinksOpen = 0x20;
constexpr int kLinkMinSide = 60;

struct LinkRect {
  int nLeft, nTop, nRight, nBottom;
};

// A side shorter than 60 pixels grows by integer halves on both ends, the low end never
// below 0 (an odd shortfall leaves 59).
void Widen(int* pnLow, int* pnHigh) {
  // A side from 100 to 130 lacks 30 pixels, so it becomes 85..145. Near the map's edge, 5..15
  // lacks 50 and becomes 0..40: what is cut off at 0 is not added to the other end.
  const int nSide = *pnHigh - *pnLow;
  if (nSide >= kLinkMinSide) return;
  const int nHalf = (kLinkMinSide - nSide) / 2;
  *pnLow = std::max(*pnLow - nHalf, 0);
  *pnHigh += nHalf;
}

LinkRect WidenedLink(const MapLinkStruct& link) {
  LinkRect rc{link.nLeft, link.nTop, link.nRight, link.nBottom};
  Widen(&rc.nTop, &rc.nBottom);
  Widen(&rc.nLeft, &rc.nRight);
  return rc;
}

// Only the answer 2 from CheckEventFlag closes a link; while there is no event object, everything
// counts as open.
int IsOpen(int nFlagA, int nFlagB) {
  if (g_DebugFlags & kDebugAllLinksOpen) return 1;
  return !g_pGameEvent || g_pGameEvent->CheckEventFlag(nFlagA, nFlagB) != 2 ? 1 : 0;
}

// The edges are inclusive, so boxes that merely touch overlap: a box starting at x 100 meets an
// area ending at x 100.
bool Overlaps(const LinkRect& a, int l, int t, int r, int b) {
  return a.nRight >= l && a.nBottom >= t && b >= a.nTop && r >= a.nLeft;
}

bool Contains(const LinkRect& a, int x, int y) {
  return x >= a.nLeft && x <= a.nRight && y >= a.nTop && y <= a.nBottom;
}

LinkRect WorldExit(const MapRecordStruct& record) {
  return LinkRect{record.nWorldLeft, record.nWorldTop, record.nWorldRight, record.nWorldBottom};
}

}  // namespace

int MapClass::CheckLinkArea(int nLeft, int nTop, int nRight, int nBottom, int* pnTarget, int* pnOpen) const {
  *pnTarget = 0;
  const MapRecordStruct* pRecord = GetNowMapRecord();
  if (!pRecord) return 0;
  // The first link hit in table order wins, even when it is closed; pnOpen tells the caller so,
  // and later overlapping links are not looked at.
  for (int i = 0; i < pRecord->nLinkCount; ++i) {
    const MapLinkStruct& link = pRecord->Links[i];
    if (!Overlaps(WidenedLink(link), nLeft, nTop, nRight, nBottom)) continue;
    *pnTarget = link.nTargetMap;
    *pnOpen = IsOpen(link.nFlagA, link.nFlagB);
    return 1;
  }
  // The world exit comes after the links, is tested at its stored size without widening, and
  // reports the current map's own id as target.
  if (pRecord->bWorldExit && Overlaps(WorldExit(*pRecord), nLeft, nTop, nRight, nBottom)) {
    *pnTarget = m_iMapId;
    *pnOpen = IsOpen(pRecord->nWorldFlagA, pRecord->nWorldFlagB);
    return 2;
  }
  return 0;
}

int MapClass::CheckLinkAreaAt(int sx, int sy, int* pnTarget, int* pnOpen) const {
  const MapRecordStruct* pRecord = GetNowMapRecord();
  if (!pRecord) return 0;
  // The point arrives in screen pixels and the areas are in map pixels, so the view origin is
  // added first.
  const int x = sx + m_iViewX, y = sy + m_iViewY;
  for (int i = 0; i < pRecord->nLinkCount; ++i) {
    const MapLinkStruct& link = pRecord->Links[i];
    if (!Contains(WidenedLink(link), x, y)) continue;
    *pnTarget = link.nTargetMap;
    *pnOpen = IsOpen(link.nFlagA, link.nFlagB);
    return 1;
  }
  if (pRecord->bWorldExit && Contains(WorldExit(*pRecord), x, y)) {
    *pnTarget = m_iMapId;
    *pnOpen = IsOpen(pRecord->nWorldFlagA, pRecord->nWorldFlagB);
    return 2;
  }
  *pnOpen = 0;
  return 0;
}

int MapClass::GetEntryPosition(int* pnX, int* pnY, int, int, int w, int h, int bFromWorldMap) {
  const MapRecordStruct* pRecord = GetNowMapRecord();
  if (!pRecord) return 0;
  // Coming from the world map, the party lands in the middle of the exit area, with no test for an
  // obstacle.
  if (bFromWorldMap) {
    *pnX = (pRecord->nWorldLeft + pRecord->nWorldRight) / 2;
    *pnY = (pRecord->nWorldTop + pRecord->nWorldBottom) / 2;
    return 1;
  }
  // Without links the position stays; the view's pending blocks are decoded by the pictures.
  if (pRecord->nLinkCount < 1) return 0;
  // The first link is the fallback; if the previous map is known, the first link leading back to
  // it replaces this choice.
  const MapLinkStruct* pLink = &pRecord->Links[0];
  if (m_iPrevMapId != 0) {
    for (int i = 0; i < pRecord->nLinkCount; ++i)
      if (pRecord->Links[i].nTargetMap == m_iPrevMapId) {
        pLink = &pRecord->Links[i];
        break;
      }
  }
  const int cx = (pLink->nLeft + pLink->nRight) / 2, cy = (pLink->nTop + pLink->nBottom) / 2;
  *pnX = cx;
  *pnY = cy;
  if (CheckStopArea(cx, cy, 0, 0, w, h) == 2) return 1;
  // Each try is scattered around the link's centre, not around the previous try. If none of the
  // 100 gets a 2 from CheckStopArea, the centre stored above stands and the answer is still 1.
  for (int n = 0; n < 100; ++n) {
    const int x = cx + GetRandom(40) - 20;
    const int y = cy + GetRandom(40) - 20;
    if (CheckStopArea(x, y, 0, 0, w, h) == 2) {
      *pnX = x;
      *pnY = y;
      return 1;
    }
  }
  return 1;
}
