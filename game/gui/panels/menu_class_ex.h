// CMenuClassEx: a menu image set (CMenuClass: a 16-bit picture, an optional alpha plane and
// numbered regions) drawn through the 3D engine. The general menu's panels use it: the owner
// attaches a scene and the viewport that renders it; the first draw of a region turns it into a
// 32-bit picture and a hidden sprite of that scene, and every draw shows that sprite at the
// position, renders the scene through the viewport at once (over whatever was drawn before) and
// hides it again. Without a scene, regions are drawn in software onto a locked 16-bit surface.
//
// Rules a caller relies on:
// - Regions are numbered from 1; 0, numbers past the count, a null surface or a set without
//   data draw nothing.
// - The first ShowMenuImageEx of a region only makes its sprite (nothing is drawn); every later
//   draw shows the region at its own opacity (ShowMenuImage at full opacity), so one region
//   serves full and dimmed draws.
// - Partial draws show the left (ShowMenuImagePart) or top (ShowMenuImagePartV) part of a
//   region, percent of its width or height, through a second sprite per region that is remade
//   when the part changes.
// - Regions come from the file: the pixels they cover outside the picture are transparent and
//   are never read.
// - The sprites belong to the scene (the owner deletes it); the object owns only its table.
// Main thread only.
#pragma once

#include <vector>

#include "base/text/menu_class.h"

using KsID = DWORD;

class CMenuClassEx : public CMenuClass {
 public:
  // Each takes last two integers that nothing reads and the alpha-plane switch, loads the set
  // (a load failure ends the program) and makes an empty sprite table.
  CMenuClassEx(int group, int index, const char* id, int unread1, int unread2, int alpha);
  CMenuClassEx(const char* fileName, const char* id, int unread1, int unread2, int alpha);
  CMenuClassEx(const MenuImageDescriptor* descriptor, int unread1, int unread2, int alpha);
  // Takes over data (a tracked block of size bytes); null loads nothing.
  CMenuClassEx(BYTE* data, DWORD size, const char* fileName, const char* id, int unread1, int unread2, int alpha);
  ~CMenuClassEx() override = default;

  void SetScene(KsID scene) { m_Scene = scene; }
  void SetViewport(KsID viewport) { m_Viewport = viewport; }
  KsID GetRegionSprite(int n) const { return ValidRegion(n) ? m_RegionSprites[static_cast<size_t>(n - 1)] : 0; }

  // (x, y): the screen pixel of the region's top left corner.
  void ShowMenuImage(int x, int y, int n, CQKSurface* surface);
  // opacity 0..255, applied to this draw.
  void ShowMenuImageEx(int x, int y, int n, CQKSurface* surface, int opacity);
  void ShowMenuImagePart(int x, int y, int n, int percent, CQKSurface* surface);
  void ShowMenuImagePartV(int x, int y, int n, int percent, CQKSurface* surface);

  // A new 32-bit picture of region index (from 0), rows from the bottom, bytes blue, green,
  // red, alpha: alpha from the alpha plane, else 0 for the colour key and the given alpha for
  // any other pixel. Null without data, for an index outside the table, an empty or oversized
  // region, or when memory runs out. The caller frees it with FreeMemory.
  virtual BYTE* GetRegionImage(int index, int alpha);

 private:
  struct Part {
    KsID sprite = 0;
    int width = 0, height = 0;  // of the part the sprite shows
  };

  bool ValidRegion(int n) const { return GetPixels() && n >= 1 && n <= GetItemCount(); }
  // Width and height of the left (or, vertical, top) percent of region n; false when empty.
  bool PartSize(int n, int percent, bool vertical, int* width, int* height) const;
  void ShowPart(int x, int y, int n, int percent, CQKSurface* surface, bool vertical);
  // The picture of the top-left width x height part of region index, rows from the bottom.
  BYTE* GetPartImage(int index, int width, int height, int alpha);
  // Gives the sprite the part's picture; false (sprite unchanged) when there is none.
  bool SetSpriteImage(KsID sprite, int index, int width, int height);
  KsID MakeRegionSprite(int n, int x, int y, float opacity);
  // Shows the sprite at (x, y) with the given opacity for one scene render, then hides it.
  void DrawSprite(KsID sprite, int x, int y, float opacity);
  // Copies the part of region n (PartSize) to (x, y) of the surface.
  void DrawSoftware(int x, int y, int n, int percent, bool vertical, CQKSurface* surface, int opacity);

  KsID m_Scene = 0;
  KsID m_Viewport = 0;
  std::vector<KsID> m_RegionSprites;
  std::vector<Part> m_Parts;
};
