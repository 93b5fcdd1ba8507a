// KsFont: an engine text font of one world (ID class 15), drawn through a D3DX font of the
// render back end. A run of texts is bracketed by Begin and End, which open and close a scene
// on a viewport and make the font its world's current font meanwhile; the world's present ends
// an open run. Deleting a font releases its back-end font (and ends its open run first).
#pragma once

#include "engine/core/ks_id.h"

class KsWorld;

class KsFont {
 public:
  explicit KsFont(KsWorld* world);
  ~KsFont();
  KsFont(const KsFont&) = delete;
  KsFont& operator=(const KsFont&) = delete;

  // Releases the old back-end font, keeps the face (63 characters) and size, and asks the
  // back end for a new font; 1 when it made one.
  int Create(const char* face, int size, int bold, int italic);
  // Opens a run on the viewport's render target (the whole device for an ID naming none).
  void Begin(KsID viewport);
  void End();
  // Draws unclipped; returns x plus the measured width of the text (x for a null text).
  int DrawText(const char* text, int x, int y, BYTE red, BYTE green, BYTE blue, BYTE alpha);

  KsWorld* GetWorld() const { return m_pWorld; }
  const char* GetFaceName() const { return m_szFace; }
  int GetSize() const { return m_nSize; }
  int GetDeviceFont() const { return m_nDeviceFont; }
  int IsBegun() const { return m_bBegun; }
  int* GetSlotField() { return &m_nSlot; }

 private:
  void ReleaseDeviceFont();

  KsWorld* m_pWorld;
  int m_nSlot = -1;
  char m_szFace[64] = "Terminal";
  int m_nSize = 32;
  int m_nDeviceFont = -1;
  int m_bBegun = 0;
};
