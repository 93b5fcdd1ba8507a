/*
 * Turns an eight-bit cell mask into panel pieces. Each set cell gets a code from the neighbours it
 * has in the mask, the code and the item's style give a piece number, and the piece is drawn
 * through the hooks in GameDataHooks. A mask is placed by its anchor, the lowest set bit, and the
 * other cells keep their distance in columns and rows from it. The socket frame functions are
 * separate from this and work from a fixed texel table.
 */
#include "game/data/item_cells.h"

#include <bit>

#include "game/data/game_data_hooks.h"
#include "game/data/item_bag.h"
#include "game/data/item_class.h"

namespace {

constexpr int kGridColumns = 4;
constexpr int kGridRows = 2;

// Texels of each frame {u from, v from, u to, v to} by style and span.
constexpr short kSocketFrameTexels[kSocketFrameStyles][kSocketFrameSpans][4] = {
    {{1, 510, 21, 462}, {23, 510, 61, 462}, {63, 510, 119, 462}, {121, 510, 195, 462},
     {197, 510, 289, 462}, {291, 510, 401, 462}, {1, 458, 129, 410}, {131, 458, 277, 410}},
    {{1, 406, 21, 358}, {23, 406, 61, 358}, {63, 406, 119, 358}, {121, 406, 195, 358},
     {197, 406, 289, 358}, {291, 406, 401, 358}, {1, 354, 129, 306}, {131, 354, 277, 306}},
    {{1, 302, 21, 254}, {23, 302, 61, 254}, {63, 302, 119, 254}, {121, 302, 195, 254},
     {197, 302, 289, 254}, {291, 302, 401, 254}, {1, 250, 129, 202}, {131, 250, 277, 202}},
    {{1, 198, 21, 150}, {23, 198, 61, 150}, {63, 198, 119, 150}, {121, 198, 195, 150},
     {197, 198, 289, 150}, {291, 198, 401, 150}, {1, 146, 129, 98}, {131, 146, 277, 98}},
    {{403, 510, 423, 462}, {425, 510, 463, 462}, {279, 458, 335, 410}, {337, 458, 411, 410},
     {413, 458, 505, 410}, {403, 406, 513, 358}, {279, 354, 407, 306}, {279, 250, 425, 202}},
};
// A double, so that dividing the whole texel numbers keeps the fraction.
constexpr double kTextureSize = 512.0;

// A neighbour outside the grid counts as empty. The bounds must be tested before the shift: row 2
// of column 0 would otherwise read bit 2, which is column 1, row 0.
bool CellSet(std::uint32_t mask, int column, int row) {
  return column >= 0 && column < kGridColumns && row >= 0 && row < kGridRows && (mask >> (2 * column + row) & 1);
}

}  // namespace

// The tests run from most neighbours to fewest, so each one may assume that the fuller cases are
// gone. A diagonal counts only when both sides next to it are set. In mask 0x0F cell 0 has its
// lower, right and diagonal neighbours and gets 1; in mask 0x07 the diagonal is missing and it
// gets 11.
int GetItemCellCode(std::uint32_t dwMask, int nCell) {
  if (nCell < 0 || nCell >= kItemCellCount || !(dwMask >> nCell & 1)) return 0;
  const int a = nCell / 2;
  const int b = nCell % 2;
  const bool n = CellSet(dwMask, a, b - 1), s = CellSet(dwMask, a, b + 1);
  const bool w = CellSet(dwMask, a - 1, b), e = CellSet(dwMask, a + 1, b);
  const bool nw = CellSet(dwMask, a - 1, b - 1), ne = CellSet(dwMask, a + 1, b - 1);
  const bool sw = CellSet(dwMask, a - 1, b + 1), se = CellSet(dwMask, a + 1, b + 1);
  // With two rows a cell has a neighbour above or below, never both.
  if (n && s) return 0;
  if (n && w && e) return nw && ne ? 5 : nw ? 20 : ne ? 19 : 22;
  if (n && w) return nw ? 6 : 14;
  if (n && e) return ne ? 4 : 13;
  if (n) return 8;
  if (s && w && e) return sw && se ? 2 : sw ? 18 : se ? 17 : 21;
  if (s && w) return sw ? 3 : 12;
  if (s && e) return se ? 1 : 11;
  if (s) return 7;
  if (w && e) return 15;
  if (w) return 10;
  if (e) return 9;
  return 16;
}

int GetItemCellPiece(int nStyle, int nCode) {
  if (nStyle < 0 || nStyle >= kItemCellStyles || nCode < 1 || nCode > kItemCellCodes) return 0;
  // Style 2 with code 5 gives 2 x 22 + 4 = 48. Style 0 with code 1 gives 0, the same as a refused
  // call, so the drawing functions test code and style before they ask.
  return nStyle * kItemCellCodes + nCode - 1;
}

void GetSocketFrameUV(SocketFrameUVStruct* pRect, int nStyle, int nSpan) {
  if (!pRect || nStyle < 0 || nStyle >= kSocketFrameStyles || nSpan < 1 || nSpan > kSocketFrameSpans) return;
  // Spans count from 1 and the table from 0. The v from value is larger than v to in each entry,
  // and this order is passed on unchanged.
  const short* t = kSocketFrameTexels[nStyle][nSpan - 1];
  *pRect = SocketFrameUVStruct{t[0] / kTextureSize, t[1] / kTextureSize, t[2] / kTextureSize, t[3] / kTextureSize};
}

// Half the texel width of the frame in the table: span 3 is 28 pixels here and 56 texels there.
int GetSocketFrameWidth(int nSpan) { return nSpan >= 1 && nSpan <= kSocketFrameSpans ? 9 * nSpan + 1 : 0; }

int GetItemCellCount(const ItemDataStruct* pItem) {
  // Bits above the eight cells are masked off, so 0x107 counts as 3.
  return pItem ? std::popcount(static_cast<std::uint32_t>(pItem->nCellMask) & 0xFFu) : 0;
}

int GetItemCellCount(int nItemId) { return GetItemCellCount(g_pItemClass ? g_pItemClass->GetItemData(nItemId) : nullptr); }

void DrawSocketItemCells(int x, int y, int nSocket, const ItemStackStruct* pStack, CQKSurface* pTarget,
                         int nCellSize, int nPanel, int bColorKey, int nExtra) {
  if (!pStack || !pTarget || !g_pItemClass || nSocket < 0 || nSocket >= kItemCellCount) return;
  // The style comes from the socketed item's record, but the mask below comes from the equipment
  // stack, as it was stored there for this socket.
  const ItemDataStruct* socketed = g_pItemClass->GetItemData(pStack->nSocket[nSocket]);
  // Only the grid's eight cells are drawn.
  const std::uint32_t mask = static_cast<std::uint32_t>(pStack->nSocketValue[nSocket]) & 0xFFu;
  if (!g_pItemClass->GetItemData(pStack->nItemId) || !socketed || mask == 0) return;
  // The mask must not be 0 here, since the count of trailing zeros would then be 32 and no cell at
  // all.
  const int anchor = std::countr_zero(mask);
  // Distance from the anchor to the socket. For socket 5 and mask 0x06 the anchor is cell 1, so
  // the offsets are 2 columns and 0 rows, and cell 2 lands in column 3, row 0.
  const int columnOffset = nSocket / 2 - anchor / 2;
  const int rowOffset = nSocket % 2 - anchor % 2;
  int panelX = 0, panelY = 0;
  // Without this hook the position stays 0, 0 and the pieces are drawn relative to x and y alone.
  if (g_GameDataHooks.pfnGetPanelPosition) g_GameDataHooks.pfnGetPanelPosition(nPanel, &panelX, &panelY);
  for (int i = 0; i < kItemCellCount; ++i) {
    const int code = GetItemCellCode(mask, i);
    const int style = socketed->nSocketStyle;
    if (code < 1 || style < 0 || style >= kItemCellStyles || !g_GameDataHooks.pfnDrawPanelPiece) continue;
    g_GameDataHooks.pfnDrawPanelPiece(x + panelX + (i / 2 + columnOffset) * nCellSize,
                                      y + panelY + (i % 2 + rowOffset) * nCellSize, GetItemCellPiece(style, code),
                                      nPanel, pTarget, bColorKey, nExtra);
  }
}

namespace {

// The cells of a mask drawn with the piece of each cell's neighbour code, from the mask's
// lowest cell placed at (x, y) on the grid.
void DrawMaskPieces(int x, int y, std::uint32_t mask, int nStyle, CQKSurface* pTarget, int nCellSize, int nPanel,
                    int bKeyed, int nExtra) {
  // Unlike DrawSocketItemCells, this adds no panel position: x and y go to the hook as the caller
  // gives them.
  if (!g_GameDataHooks.pfnDrawPanelPiece || mask == 0 || nStyle < 0 || nStyle >= kItemCellStyles) return;
  const int anchor = std::countr_zero(mask);
  for (int i = 0; i < kItemCellCount; ++i) {
    const int code = GetItemCellCode(mask, i);
    if (code < 1) continue;
    // The anchor itself gets offset 0. A cell in the row above it gets a negative row offset, as
    // cell 2 does in mask 0x06.
    g_GameDataHooks.pfnDrawPanelPiece(x + (i / 2 - anchor / 2) * nCellSize, y + (i % 2 - anchor % 2) * nCellSize,
                                      GetItemCellPiece(nStyle, code), nPanel, pTarget, bKeyed, nExtra);
  }
}

}  // namespace

void DrawSocketStone(int x, int y, int nAnchor, const ItemStackStruct* pEquip, CQKSurface* pTarget, int nCellSize,
                     int nPanel, int bDim, int nDimLevel) {
  if (!pEquip || !pTarget || !g_pItemClass || nAnchor < 0 || nAnchor >= kItemCellCount) return;
  const ItemDataStruct* stone = g_pItemClass->GetItemData(pEquip->nSocket[nAnchor]);
  if (!stone) return;
  // Takes the mask from the stone's own record, not from nSocketValue of the equipment.
  const std::uint32_t mask = static_cast<std::uint32_t>(stone->nCellMask) & 0xFFu;
  // Moves the origin from cell 0 to the anchor cell. With bDim a level of 55 passes 200 as the
  // last value; without it both the key flag and that value are 0.
  DrawMaskPieces(x + (nAnchor / 2) * nCellSize, y + (nAnchor % 2) * nCellSize, mask, stone->nSocketStyle, pTarget,
                 nCellSize, nPanel, bDim ? 1 : 0, bDim ? 255 - nDimLevel : 0);
}

void DrawItemShape(int x, int y, int nItemId, CQKSurface* pTarget, int nCellSize, int nPanel) {
  const ItemDataStruct* item = g_pItemClass && pTarget ? g_pItemClass->GetItemData(nItemId) : nullptr;
  if (!item) return;
  const std::uint32_t mask = static_cast<std::uint32_t>(item->nCellMask) & 0xFFu;
  if (mask == 0) return;
  const int anchor = std::countr_zero(mask);
  // DrawMaskPieces places the anchor at the given point, so its own column and row are added
  // first. The two cancel out, and mask 0x0C is drawn in column 1, where its cells belong.
  DrawMaskPieces(x + (anchor / 2) * nCellSize, y + (anchor % 2) * nCellSize, mask, item->nSocketStyle, pTarget,
                 nCellSize, nPanel, 0, 0);
}
