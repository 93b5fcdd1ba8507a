// Helpers shared by the map's picture and view files (map_images.cpp, map_view.cpp): the night
// tint in force and a locked 16-bit surface's rows.
#pragma once

#include "base/gfx/qk_surface.h"
#include "platform/win32/win_types.h"

// One night tint: its bit of the game state's field word, the colour and the level.
struct MapTintCase {
  int nBit, r, g, b, nLevel;
};
// The tint of the first of bits 1, 4, 8, 16, 32, 64 set in the field word, or null.
const MapTintCase* FindMapTint();

// Locks a surface for the life of the object; IsReady only for a 16-bit surface.
class MapSurfaceRows {
 public:
  explicit MapSurfaceRows(CQKSurface* pSurface);
  ~MapSurfaceRows();
  MapSurfaceRows(const MapSurfaceRows&) = delete;
  MapSurfaceRows& operator=(const MapSurfaceRows&) = delete;
  bool IsReady() const { return m_bLocked && m_b16; }
  int Width() const { return m_Desc.nWidth; }
  int Height() const { return m_Desc.nHeight; }
  WORD* Row(int y) const;

 private:
  CQKSurface* m_pSurface;
  QKSurfaceDesc m_Desc{};
  bool m_bLocked = false;
  bool m_b16 = false;
};
