// CMenuClass: one menu image file (an ID string, then an LZH block holding the item count,
// the picture size, the item rectangles, 5-5-5 pixels and an alpha plane), kept in memory in
// the screen's pixel format with item sizes, rectangles and opacity tests. The number image of
// the fonts, the role portraits and the GUI's CMenuClassEx use it. Load failures end the
// program through the fatal exit report. Main thread only.
#pragma once

#include <cstdint>

#include "platform/win32/win_types.h"

class CQKSurface;
struct QKSurfaceDesc;

struct MenuImageDescriptor {
  DWORD dwFromMerged;
  char szId[40];
  char szFileName[260];
  int nMergedGroup;
  int nMergedIndex;
};

class CMenuClass {
 public:
  CMenuClass(int group, int index, const char* id, int unread, int colorKey, int alpha);
  CMenuClass(const char* fileName, const char* id, int unread, int colorKey, int alpha);
  CMenuClass(const MenuImageDescriptor* descriptor, int unread, int colorKey, int alpha);
  // Takes over data (a block from AllocateMemory); null loads nothing.
  CMenuClass(BYTE* data, DWORD size, const char* fileName, const char* id, int unread, int colorKey, int alpha);
  virtual ~CMenuClass();
  CMenuClass(const CMenuClass&) = delete;
  CMenuClass& operator=(const CMenuClass&) = delete;
  virtual int OnMessage(DWORD, DWORD) { return 0; }

  void LoadMenuData(BYTE* data, DWORD size);
  // The unpacked image data in a new tracked block (the caller frees it); *size its length.
  BYTE* GetImageData(BYTE* data, DWORD size, DWORD* unpackedSize);
  int GetItemCount() const { return m_pHeader ? m_pHeader[0] : 0; }
  int GetImageWidth() const { return m_pHeader ? m_pHeader[1] : 0; }
  int GetImageHeight() const { return m_pHeader ? m_pHeader[2] : 0; }
  void GetItemSize(int n, int* width, int* height) const;
  int GetItemRect(int n, RECT* rect) const;
  int IsPixelOpaque(int x, int y) const;
  const WORD* GetPixels() const { return m_pPixels; }
  const BYTE* GetAlphaPlane() const { return m_pAlpha; }

  // The ShowItem family clips the item against the destination and draws nothing (the game
  // draws menu images through textures); each returns 1 when the item is valid.
  int ShowItem(int x, int y, int n, CQKSurface* destination);
  int ShowItemPartH(int x, int y, int n, int percent, CQKSurface* destination, RECT* clipped = nullptr);
  int ShowItemPartV(int x, int y, int n, int percent, CQKSurface* destination, RECT* clipped = nullptr);
  int ShowItemEx(int x, int y, int n, CQKSurface* destination, int, int, int, int);
  // The rectangle is relative to the item and limited to it.
  int ShowItemRect(CQKSurface* destination, int x, int y, int n, const RECT* rect, int);
  int ShowItemToScreen(int, int, int n, int, int) { return ValidItem(n) ? 1 : 0; }
  // Copies from the menu surface with CQKSurface::BltFast; 0 without a surface.
  int BltItem(int x, int y, const RECT* source, CQKSurface* destination, const RECT* clip);
  // Blends the item onto the destination at level 0..255: through the alpha plane when there is
  // one, else the menu surface's non-key pixels.
  int ShowItemAlpha(int x, int y, int n, CQKSurface* destination, int level, int clipLeft, int clipTop,
                    int clipRight, int clipBottom);

  // The menu surface: a tracked 16-bit surface holding the picture (colour key set), which the
  // surface operations below and the surface forms of the blits work on. 1 when it exists.
  int CreateMenuSurface();
  CQKSurface* GetSurface() const { return m_pSurface; }
  // Locks item n's rectangle of the menu surface; the caller unlocks with UnlockSurface.
  int LockItem(int n, QKSurfaceDesc* description);
  int UnlockSurface();
  // Refills the menu surface after a lost device.
  int RestoreSurface();
  // Writes every item as "<prefix>NNNN.bmp" (N from 0001); items that cannot be copied are skipped.
  int SaveItemsAsBmp(const char* prefix);
  void ReleaseMenuData();

 private:
  bool ValidItem(int n) const { return m_pHeader && n >= 1 && n <= m_pHeader[0]; }
  int ClipStep(int x, int y, RECT source, CQKSurface* destination, RECT* clipped);
  void BlendAlphaPlane(int x, int y, const RECT& r, CQKSurface* destination, int level);
  void BlendSurface(int x, int y, RECT r, CQKSurface* destination, int level);
  int FillMenuSurface();

  int32_t* m_pHeader = nullptr;  // count, width, height, rectangles
  const RECT* m_pRects = nullptr;
  DWORD m_dwFromMerged = 0;
  char m_szId[40] = {};
  char m_szFileName[260] = {};
  int m_nMergedGroup = 0, m_nMergedIndex = 0;
  int m_nAlpha = 0;
  BYTE* m_pAlpha = nullptr;
  WORD* m_pPixels = nullptr;
  int m_nUnread = 0;
  int m_nColorKey = 0;
  CQKSurface* m_pSurface = nullptr;
};
