// Item cells and socket frames: equipment has up to eight sockets in a grid of 4 x 2 cells,
// and an item set into a socket (a soul stone) covers the cells of its cell mask. The rules
// here pick the panel-image piece that draws each cell from its neighbours, give the socket
// frames' texture rectangles and widths, count an item's cells, and draw a socketed item's
// cells. The equipment and bag pages, the shop, the collection book and the workshop use them.
#pragma once

#include <cstdint>

class CQKSurface;
struct ItemDataStruct;
struct ItemStackStruct;

// Cell i (0..7) is bit i of a mask, in column i / 2 (0..3) and row i mod 2 (0..1).
constexpr int kItemCellCount = 8;
constexpr int kItemCellStyles = 9;
constexpr int kItemCellCodes = 22;
constexpr int kSocketFrameStyles = 5;
constexpr int kSocketFrameSpans = 8;

// A texture rectangle in texture coordinates (texels / 512).
struct SocketFrameUVStruct {
  double dUFrom;
  double dVFrom;
  double dUTo;
  double dVTo;
};

// The neighbour code 1..22 of cell i in the mask (16 alone), or 0 when cell i is not in it.
int GetItemCellCode(std::uint32_t dwMask, int nCell);
// The panel-image piece of a cell: style x 22 + code - 1 for style 0..8 and code 1..22, else 0.
int GetItemCellPiece(int nStyle, int nCode);
// The texture rectangle of a frame covering nSpan cells (1..8) in frame style 0..4; the
// rectangle is left alone otherwise.
void GetSocketFrameUV(SocketFrameUVStruct* pRect, int nStyle, int nSpan);
// 9 x span + 1 pixels for spans 1..8, else 0.
int GetSocketFrameWidth(int nSpan);
constexpr int GetSocketCellSize() { return 12; }
// Set bits among bits 0..7 of the item's cell mask; 0 without a record (g_pItemClass).
int GetItemCellCount(int nItemId);
int GetItemCellCount(const ItemDataStruct* pItem);
// Draws the cells of the item set into one socket (0..7) of an equipment stack through the
// general menu's piece drawing (GameDataHooks), so that the mask's lowest cell lands on the
// socket: cell i at x + panel x + (column + column offset) x cell size, likewise for y. Draws
// nothing without a stack, a target, records of both items or a mask.
void DrawSocketItemCells(int x, int y, int nSocket, const ItemStackStruct* pStack, CQKSurface* pTarget,
                         int nCellSize, int nPanel, int bColorKey, int nExtra);
// Draws the stone whose anchor is cell index nAnchor (0..7) of an equipment record, piece by
// piece from the panel's image set through the general menu's piece drawing: the stone's cell i
// lands nCellSize x (column, row) from (x, y) moved so that the mask's lowest cell covers the
// anchor. With bDim the pieces go through the keyed drawing at opacity 255 - nDimLevel.
// Nothing without a record, a target, a stone id in the anchor cell, its record or a mask.
void DrawSocketStone(int x, int y, int nAnchor, const ItemStackStruct* pEquip, CQKSurface* pTarget, int nCellSize,
                     int nPanel, int bDim, int nDimLevel);
// Draws an item's shape alone: every cell of its mask at (x, y) + nCellSize x (column, row).
void DrawItemShape(int x, int y, int nItemId, CQKSurface* pTarget, int nCellSize, int nPanel);
