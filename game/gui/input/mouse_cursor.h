// The game's one mouse pointer (g_pMouseCursor, made ninth by the shell's create-all list):
// every screen selects the pointer's shape by number and shows or hides it here, and the field
// places its move-target marker and draws its map-link marker through it.
//
// Two modes. Windows-cursor mode (the game's): each shape is a system cursor loaded from the
// "Cursor" folder as listed in the description file "CFG_ZV\WinCurIni.xml"; selecting a shape
// calls SetCursor and showing calls ShowCursor, whose display count the system keeps (every
// hide needs its own show). Drawn mode: the pointer is the icon's animation, drawn by the
// caller each frame. In both modes the pointer's sequence and show flag and the three markers
// keep their animation state; the icon's frame drawing puts nothing on screen.
//
// Rules a caller relies on:
// - Shape n uses the cursor of description item n + 1. A shape without a cursor (an empty
//   item, a file the system could not load, or a number outside the loaded table) shows
//   shape 17; when 17 has none either, SetCursor gets no cursor and no pointer shows.
// - Item names are file names inside the "Cursor" folder: a name that would leave it (a ".."
//   part, a rooted or drive path) loads nothing for its shape.
// - A missing or wrong description file ends the game through the fatal exit report.
// - The object owns its system cursors and destroys them with itself. Main thread only.
#pragma once

#include <cstdint>

#include "base/input/anim_icon.h"
#include "platform/win32/win_types.h"

// The description file's item count after the last load.
extern int g_CursorCount;

class MouseCursorClass : public CursorIconClass {
 public:
  // The icon data as for CursorIconClass (a buffer it takes over, or a file name).
  MouseCursorClass(const void* source, const char* id, int fromBuffer);
  // The icon data from an entry of the merged-file archive.
  MouseCursorClass(int group, int index, const char* id);
  ~MouseCursorClass() override;

  void SetWindowCursorMode(std::uint8_t bWindowsCursor) { m_bWindowsCursor = bWindowsCursor; }
  std::uint8_t GetWindowCursorMode() const { return m_bWindowsCursor; }
  // Windows-cursor mode only: reads the description file and loads one cursor per item
  // (cursors of an earlier load are destroyed first).
  void LoadWindowCursors();
  void SetCursorType(int nShape);
  void ShowMouseCursor(int bShow);
  // Drawn mode only: the pointer's frame at the fixed position or else at the mouse position.
  void DrawCursor(int nMouseX, int nMouseY, CQKSurface* pSurface);

  void SetMoveMarker(int nMapX, int nMapY);
  void HideMoveMarker() { m_MoveMarker.nShown = 0; }
  int IsMoveMarkerHidden() const { return m_MoveMarker.nShown ? 0 : 1; }
  // At the marker's map spot less the scroll; the stored map position stays.
  void DrawMoveMarker(int nScrollX, int nScrollY, CQKSurface* pSurface);
  void DrawSpotMarker(int x, int y, CQKSurface* pSurface);
  void DrawLinkMarker(int x, int y, CQKSurface* pSurface);
  // The third frame of sequence 16 from a fresh state; nothing is stored.
  void DrawStillIcon(int x, int y, CQKSurface* pSurface);

  // The loaded cursor of a shape, or null (no cursor, or outside the table).
  HCURSOR GetCursorHandle(int nShape) const;
  const AnimIconState& GetMoveMarker() const { return m_MoveMarker; }
  const AnimIconState& GetSpotMarker() const { return m_SpotMarker; }
  const AnimIconState& GetLinkMarker() const { return m_LinkMarker; }

 private:
  void StartMarkers();
  void ReleaseWindowCursors();
  // Advances a marker, stores (x, y) as its position and draws it there.
  void DrawMarkerAt(AnimIconState* pMarker, int x, int y, CQKSurface* pSurface);

  AnimIconState m_MoveMarker{};
  AnimIconState m_SpotMarker{};
  AnimIconState m_LinkMarker{};
  std::uint8_t m_bWindowsCursor = 0;
  HCURSOR* m_phCursors = nullptr;  // tracked block of m_nCursorHandles handles
  int m_nCursorHandles = 0;
};

extern MouseCursorClass* g_pMouseCursor;
