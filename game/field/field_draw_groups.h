// The field's draw groups and cover copies: the characters to draw this frame sorted into the
// main layer (group 0) and the map's four cover layers (groups 1..4) by the grid bytes under
// them, and the copy of a layer's cover pixels from the map picture back over the screen after
// its group was drawn. The field's drawing (PeopleClass) calls them once a frame.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/win32/win_types.h"

class ManClass;

constexpr int kDrawGroupCount = 5;
constexpr int kDrawGroupMax = 110;
// Men of the main layer join a cover group when one of its men stands this near (both axes).
constexpr int kDrawGroupNear = 50;

struct DrawGroupStruct {
  int nCount;
  ManClass* pMen[kDrawGroupMax];
};

// The group of a man by the attribute and second-grid bytes under it: 0x20 / 0x80 of the
// attribute give 1 / 2, 0x10 / 0x40 of the second grid 3 / 4, else 0.
int GetCoverGroup(int nAttribute, int nSecond);

// The cover bytes under a man.
using CoverBytesFn = std::function<void(ManClass* pMan, int* pnAttribute, int* pnSecond)>;

// Classifies a man into its group (appended while the group has room).
void AddToDrawGroup(DrawGroupStruct* pGroups, ManClass* pMan, const CoverBytesFn& coverBytes);
// After every man was added: men of group 0 near a man of a cover group join the nearest one's
// group; then each group is sorted by y, then x.
void FinishDrawGroups(DrawGroupStruct* pGroups, const CoverBytesFn& coverBytes);
// Takes a man out of every group.
void RemoveFromDrawGroups(DrawGroupStruct* pGroups, const ManClass* pMan);

// The rectangle of the screen (view relative) holding layer g's cover pixels; empty when the
// layer has none. Made once per map from the grids.
struct CoverBoxStruct {
  int nLeft, nTop, nRight, nBottom;  // map pixels, right and bottom exclusive
};

// The map grids and picture a cover copy reads.
struct CoverSourceStruct {
  const WORD* pPicture;      // map width x height pixels, 16-bit
  const BYTE* pAttributes;   // one byte a map pixel
  const BYTE* pSecond;       // null without a second grid
  int nMapWidth, nMapHeight;
};

// The cover layers (bit g for layer g, 0 main cover) that the map pixel with grid bytes a and b
// belongs to; b is 0 without a second grid.
inline unsigned CoverLayers(BYTE a, BYTE b) {
  const unsigned main = (a & 0x02) && !(a & 0x50) && !(b & 0x28);
  return main | ((a & 0x10) ? 2u : 0u) | ((a & 0x40) ? 4u : 0u) | ((b & 0x08) ? 8u : 0u) | ((b & 0x20) ? 16u : 0u);
}

// The map box of each layer's cover pixels (all zero for a layer without any), in one pass
// over the grids.
void FindCoverBoxes(const CoverSourceStruct& source, CoverBoxStruct (&boxes)[kDrawGroupCount]);
// The screen part that a copy of layer g touches with the view at (vx, vy): the cover box in
// screen coordinates clipped to the screen; false when empty.
bool GetCoverCopyRect(const CoverBoxStruct& box, int vx, int vy, int nScreenWidth, int nScreenHeight, RECT* pRect);
// Copies layer g's cover pixels of the map inside rect (screen coordinates) onto the screen
// pixels; pDest is the screen pixel (rect.left, rect.top), nPitch bytes a row, the view at (vx, vy).
// The caller has checked that the view lies inside the map.
void CopyCoverPixels(int g, const CoverSourceStruct& source, int vx, int vy, const RECT& rect, BYTE* pDest,
                     int nPitch);
