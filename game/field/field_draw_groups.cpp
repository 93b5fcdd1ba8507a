/*
 * Sorts men into five draw groups by the cover at their position and copies the matching cover
 * pixels of the map picture. AddToDrawGroup fills the groups from the cover bytes, then
 * FinishDrawGroups moves uncovered men beside a covered one into his group and sorts each group by
 * position. For the cover itself, FindCoverBoxes scans the map for each layer's bounds,
 * GetCoverCopyRect clips a box to the view, and CopyCoverPixels copies that layer's pixels. The
 * caller owns the groups, which hold plain pointers to the men.
 */
#include "game/field/field_draw_groups.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "game/data/man_class.h"

// The first match wins, so an attribute of 0xA0 gives group 1 although bit 0x80 is set too.
int GetCoverGroup(int nAttribute, int nSecond) {
  if (nAttribute & 0x20) return 1;
  if (nAttribute & 0x80) return 2;
  if (nSecond & 0x10) return 3;
  if (nSecond & 0x40) return 4;
  return 0;
}

namespace {

// Both bytes start at 0, so a callback that writes nothing puts the man in group 0.
int DrawGroupOf(ManClass* pMan, const CoverBytesFn& coverBytes) {
  int a = 0, b = 0;
  coverBytes(pMan, &a, &b);
  return GetCoverGroup(a, b);
}

void DrawGroupAppend(DrawGroupStruct* pGroup, ManClass* pMan) {
  // A full group drops the man silently.
  if (pGroup->nCount < kDrawGroupMax) pGroup->pMen[pGroup->nCount++] = pMan;
}

}  // namespace

void AddToDrawGroup(DrawGroupStruct* pGroups, ManClass* pMan, const CoverBytesFn& coverBytes) {
  if (pMan) DrawGroupAppend(&pGroups[DrawGroupOf(pMan, coverBytes)], pMan);
}

void FinishDrawGroups(DrawGroupStruct* pGroups, const CoverBytesFn& coverBytes) {
  // Each man of group 0 is examined once, in its order; men that leave are taken out.
  DrawGroupStruct& main = pGroups[0];
  // The loop walks a copy because removing men shifts the entries of the main group.
  ManClass* examined[kDrawGroupMax];
  const int nMain = main.nCount;
  std::copy(main.pMen, main.pMen + nMain, examined);
  for (int i = 0; i < nMain; ++i) {
    ManClass* m = examined[i];
    int mx = 0, my = 0;
    m->GetPosition(&mx, &my);
    ManClass* pNearest = nullptr;
    long long nBest = LLONG_MAX;
    for (int g = 1; g < kDrawGroupCount; ++g)
      for (int k = 0; k < pGroups[g].nCount; ++k) {
        int x = 0, y = 0;
        pGroups[g].pMen[k]->GetPosition(&x, &y);
        const long long dx = x - mx, dy = y - my;
        // Both axes must be within the limit; the squared distance then picks the nearest, and a
        // tie keeps the first found.
        if (dx > kDrawGroupNear || dx < -kDrawGroupNear || dy > kDrawGroupNear || dy < -kDrawGroupNear) continue;
        const long long d = dx * dx + dy * dy;
        if (d < nBest) nBest = d, pNearest = pGroups[g].pMen[k];
      }
    if (!pNearest) continue;
    // The group comes from the neighbour's own cover bytes. A man moved earlier in this pass
    // normally still yields 0, so he pulls nobody after him.
    const int g = DrawGroupOf(pNearest, coverBytes);
    // Checked before appending, since a full group would otherwise lose a man who is then removed
    // from group 0.
    if (g == 0 || pGroups[g].nCount >= kDrawGroupMax) continue;
    DrawGroupAppend(&pGroups[g], m);
    ManClass** end = std::remove(main.pMen, main.pMen + main.nCount, m);
    main.nCount = static_cast<int>(end - main.pMen);
  }
  for (int g = 0; g < kDrawGroupCount; ++g)
    std::stable_sort(pGroups[g].pMen, pGroups[g].pMen + pGroups[g].nCount, [](ManClass* p, ManClass* q) {
      int px = 0, py = 0, qx = 0, qy = 0;
      p->GetPosition(&px, &py);
      q->GetPosition(&qx, &qy);
      // Smaller y comes first, then smaller x; men at the same spot keep their order.
      return py != qy ? py < qy : px < qx;
    });
}

void RemoveFromDrawGroups(DrawGroupStruct* pGroups, const ManClass* pMan) {
  for (int g = 0; g < kDrawGroupCount; ++g) {
    // Pointers are only compared, never followed, and duplicates go as well.
    ManClass** end = std::remove(pGroups[g].pMen, pGroups[g].pMen + pGroups[g].nCount, pMan);
    pGroups[g].nCount = static_cast<int>(end - pGroups[g].pMen);
  }
}

void FindCoverBoxes(const CoverSourceStruct& s, CoverBoxStruct (&boxes)[kDrawGroupCount]) {
  // Inverted limits let the first pixel set all sides; boxes still untouched at the end become all
  // zero.
  for (CoverBoxStruct& box : boxes) box = CoverBoxStruct{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  const int w = s.nMapWidth;
  for (int y = 0; s.pAttributes && y < s.nMapHeight; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    const BYTE* a = s.pAttributes + row;
    const BYTE* b = s.pSecond ? s.pSecond + row : nullptr;
    auto layers = [&](int x) { return CoverLayers(a[x], b ? b[x] : 0); };
    // Most rows hold no cover pixel: the row's layers first, then each present layer's ends.
    unsigned rowLayers = 0;
    if (b)
      for (int x = 0; x < w; ++x) rowLayers |= CoverLayers(a[x], b[x]);
    else
      for (int x = 0; x < w; ++x) rowLayers |= CoverLayers(a[x], 0);
    for (int g = 0; g < kDrawGroupCount; ++g) {
      if (!(rowLayers >> g & 1u)) continue;
      // The row is known to hold this layer, so both searches stop without a bounds test.
      int left = 0, right = w - 1;
      while (!(layers(left) >> g & 1u)) ++left;
      while (!(layers(right) >> g & 1u)) --right;
      CoverBoxStruct& box = boxes[g];
      box.nLeft = std::min(box.nLeft, left);
      // Right and bottom are exclusive: columns 10 to 20 give 10 and 21.
      box.nRight = std::max(box.nRight, right + 1);
      box.nTop = std::min(box.nTop, y);
      box.nBottom = y + 1;
    }
  }
  for (CoverBoxStruct& box : boxes)
    if (box.nRight == INT_MIN) box = CoverBoxStruct{0, 0, 0, 0};
}

bool GetCoverCopyRect(const CoverBoxStruct& box, int vx, int vy, int nScreenWidth, int nScreenHeight, RECT* pRect) {
  RECT r;
  // Map to screen: a box from 300 to 500 with vx 400 becomes 0 to 100.
  r.left = std::max(box.nLeft - vx, 0);
  r.top = std::max(box.nTop - vy, 0);
  r.right = std::min(box.nRight - vx, nScreenWidth);
  r.bottom = std::min(box.nBottom - vy, nScreenHeight);
  // Nothing visible returns false and leaves *pRect unchanged.
  if (r.left >= r.right || r.top >= r.bottom) return false;
  *pRect = r;
  return true;
}

namespace {

// The copy's rows for one layer: the layer is a constant, so the test keeps only its own bits.
template <int G>
void CopyLayerPixels(const CoverSourceStruct& s, int vx, int vy, const RECT& rect, BYTE* pDest, int nPitch) {
  const int w = static_cast<int>(rect.right - rect.left);
  for (int y = rect.top; y < rect.bottom; ++y) {
    // With vx 100, vy 50, width 1000, left 20 and y 10 this is 60 * 1000 + 120 = 60120. Nothing is
    // clipped here, so the rectangle must lie inside the map.
    const std::size_t row = static_cast<std::size_t>(vy + y) * static_cast<std::size_t>(s.nMapWidth) +
                            static_cast<std::size_t>(vx + rect.left);
    const BYTE* a = s.pAttributes + row;
    const BYTE* b = s.pSecond ? s.pSecond + row : nullptr;
    const WORD* src = s.pPicture + row;
    // pDest is the rectangle's top left pixel, and the pitch counts bytes, so it is added before
    // the cast. Pixels outside the layer are left as they were.
    WORD* dst = reinterpret_cast<WORD*>(pDest + static_cast<std::ptrdiff_t>(y - rect.top) * nPitch);
    if (b) {
      for (int x = 0; x < w; ++x)
        if (CoverLayers(a[x], b[x]) >> G & 1u) dst[x] = src[x];
    } else {
      for (int x = 0; x < w; ++x)
        if (CoverLayers(a[x], 0) >> G & 1u) dst[x] = src[x];
    }
  }
}

}  // namespace

void CopyCoverPixels(int g, const CoverSourceStruct& s, int vx, int vy, const RECT& rect, BYTE* pDest, int nPitch) {
  // Stops the build if the group count changes without a matching case below.
  static_assert(kDrawGroupCount == 5, "a copy for each layer");
  switch (g) {
    case 0: return CopyLayerPixels<0>(s, vx, vy, rect, pDest, nPitch);
    case 1: return CopyLayerPixels<1>(s, vx, vy, rect, pDest, nPitch);
    case 2: return CopyLayerPixels<2>(s, vx, vy, rect, pDest, nPitch);
    case 3: return CopyLayerPixels<3>(s, vx, vy, rect, pDest, nPitch);
    case 4: return CopyLayerPixels<4>(s, vx, vy, rect, pDest, nPitch);
    default: return;
  }
}
