// GeneralMenu (g_pGeneralMenu): the 2D screens' numbered menu panels and their cached pictures.
// A panel is a screen position and one frame of an image set (CMenuClassEx); the table comes
// from the file of the design key MenuLoactionFileName, the kind-0 image set from
// GeneralMenuFileName. Pictures (files by name, 16-bit pixel images, numbered sequences) become
// sprites of the object's own menu scene once per name and stay until the object goes.
//
// Rules a caller relies on:
// - Every draw shows its sprite, renders the menu scene through the full-screen menu viewport
//   at once and hides it again: pictures land over what is on the screen, in call order.
// - Panel numbers outside the table, image kind -1 (a position only), kinds outside 0..4 and
//   image sets that are not loaded draw nothing; a null surface draws nothing.
// - Only the kind-0 set is loaded; kinds 1 to 4 report no size and draw nothing.
// - The panel file must hold as many records as its count says; a missing file, a wrong ID
//   text or a short file ends the program (file open failed / file format error).
// - Names (pictures, pixel keys, sequences) of 260 characters or more and sequences of more
//   than 64 frames are refused: nothing is drawn or made.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/ks_handle.h"

class CMenuClassEx;
class CQKSurface;
class KsRcCache;
class MenuPanels;

// One panel of the table file (24 bytes, little-endian).
struct MenuPanelRecord {
  int32_t x, y;         // screen position (the frame's centre when flag bit 1 is set)
  int32_t nImageKind;   // -1 no image; 0..4 the image set of that kind
  int32_t nFrame;       // item of the image set, from 0
  int32_t dwFlags;      // bit 0: draw with nAlpha; bit 1: (x, y) is the frame's centre
  int32_t nAlpha;       // 0..255
};
static_assert(sizeof(MenuPanelRecord) == 24);

// Why a panel table was refused.
enum class PanelTableError { kNone, kTooShort, kWrongId, kBadCount };

// Reads a panel table file: a NUL-terminated ID text in the first 40 bytes that equals id
// without regard to case, a count at byte 40 and that many records from byte 44. On success
// *pRecords points into data and *pnCount is the count.
PanelTableError ParsePanelTable(const BYTE* data, size_t size, const char* id, const MenuPanelRecord** pRecords,
                                int* pnCount);

// One animated picture sequence: frame files "<name>0000", "<name>0001", ...
struct ImageSequenceStruct {
  char szName[260];
  int nCurrentFrame;
  int nFrameCount;           // at most kMaxSequenceFrames
  int nFrames[64];           // picture-cache index of each frame, -1 when its file was not found
  DWORD dwLastStepTime;      // GetNowTime of the last frame change; 0 at creation
};

class GeneralMenu {
 public:
  static constexpr int kImageSetCount = 6;
  static constexpr int kMaxNameLength = 259;
  static constexpr int kMaxSequenceFrames = 64;

  GeneralMenu();
  virtual ~GeneralMenu();
  GeneralMenu(const GeneralMenu&) = delete;
  GeneralMenu& operator=(const GeneralMenu&) = delete;

  // Draws the panel's frame at (x, y), not at its stored place. False for a panel outside the
  // table or without an image (kind -1 or outside 0..4); true, drawing nothing, for a set that
  // is not loaded.
  virtual bool ShowPanelAt(int x, int y, int nPanel, CQKSurface* pSurface);
  // Draws the panel at its stored place moved by (dx, dy); false as ShowPanelAt.
  virtual bool ShowPanelOffset(int dx, int dy, int nPanel, CQKSurface* pSurface);
  // The panel's drawing position (centred by its frame when flag bit 1 is set) and true;
  // (-1, -1) and false for a panel outside the table.
  virtual bool GetPanelPosition(int nPanel, int* pnX, int* pnY);
  // The size of the panel's frame and true; (-1, -1) and false for a panel outside the table or
  // without an image; a kind whose set is not loaded leaves the outputs and answers true.
  virtual bool GetPanelSize(int nPanel, int* pnWidth, int* pnHeight);

  // Caller flags: with bit 0 set the value is an alpha, else a percentage for the left part.
  void ShowMenuPanel(int nPanel, CQKSurface* pSurface);
  void ShowMenuPanelEx(int nPanel, CQKSurface* pSurface, int nFlags, int nValue);
  void ShowPanelAtEx(int x, int y, int nPanel, CQKSurface* pSurface, int nFlags, int nValue);
  void ShowPanelPartH(int dx, int dy, int nPanel, int nPercent, CQKSurface* pSurface);
  void ShowPanelPartV(int dx, int dy, int nPanel, int nPercent, CQKSurface* pSurface);
  void ShowFrameAt(int x, int y, int nFrame, int nPanel, CQKSurface* pSurface);
  void ShowFrameAtEx(int x, int y, int nFrame, int nPanel, CQKSurface* pSurface, int nFlags, int nValue);
  void ShowFrame(int nFrame, int nPanel, CQKSurface* pSurface);
  void ShowFrameEx(int nFrame, int nPanel, CQKSurface* pSurface, int nFlags, int nValue);
  void ShowFrameOffset(int dx, int dy, int nFrame, int nPanel, CQKSurface* pSurface);
  void ShowFramePartH(int dx, int dy, int nFrame, int nPanel, int nPercent, CQKSurface* pSurface);
  void ShowFramePartV(int dx, int dy, int nFrame, int nPanel, int nPercent, CQKSurface* pSurface);

  // The record's frame (-1 and false for a panel outside the table).
  bool GetPanelFrame(int nPanel, int* pnFrame);
  // The size of a frame in the panel's image set, as GetPanelSize.
  bool GetFrameSize(int nFrame, int nPanel, int* pnWidth, int* pnHeight);
  // Whether the panel's image is opaque at (x, y) from the panel's stored (x, y).
  bool IsPanelPointOpaque(int nPanel, int x, int y);
  // A new 32-bit picture (rows from the bottom) of item (panel frame + offset); null when
  // there is none. The caller frees it with FreeMemory.
  BYTE* GetPanelImage(int nPanel, int nFrameOffset);
  int GetPanelCount() const { return m_nPanelCount; }
  const MenuPanelRecord* GetPanelRecord(int nPanel) const;

  void ReloadPanelTable();
  // After a lost device: the surfaces of the loaded image sets.
  void RestoreSurfaces();
  void ReleaseImageSet2();
  void ReleaseImageSet3();
  void ReleaseFifthSet();
  void ReleaseImageSets();
  // The picture file stretched into the rectangle (a name without extension is found as dds,
  // tga, bmp, jpg in that order), alpha 0..255, scaled about its top-left corner for this draw
  // only. Nothing when the name is empty or too long or the file is nowhere ("Can't Find %s"
  // in the error log; looked up again on the next draw). Virtual so screens' tests can record.
  virtual void ShowImageFile(const RECT* pRect, const char* pszName, int nAlpha, float fScaleX, float fScaleY);
  // A 16-bit 565 image (mask: one alpha byte per pixel, or null: the colour key transparent,
  // every other pixel nAlpha) cached under the key name.
  void ShowPixelImage(const RECT* pRect, const char* pszKey, const WORD* pPixels, const BYTE* pMask, int nWidth,
                      int nHeight, int nAlpha);
  // One frame of the sequence "<name>NNNN" at the rectangle's top-left: mode 0 frame 0, 1 loop,
  // 2 once (stays on the last); steps when nFrameTime ms have passed since the last step.
  void ShowImageSequence(const RECT* pRect, const char* pszName, int nFrameCount, int nWidth, int nHeight, int nMode,
                         DWORD nFrameTime, int nAlpha);
  ImageSequenceStruct* FindSequence(const char* pszName) const;
  ImageSequenceStruct* GetSequence(int nIndex) const;
  // A new sequence record; its table index, or -1 for a refused name or frame count.
  int AddSequence(const char* pszName, int nFrameCount);
  // The cache index of the picture's sprite at width x height (made when missing; frame files
  // are found as dds, tga, jpg, bmp); -1 when the file is nowhere or the name too long.
  int CreateFrameSprite(const char* pszName, int nWidth, int nHeight);
  // Draws a cached sprite with its top-left corner at (x, y); nothing for an index without entry.
  void DrawCachedSprite(int x, int y, int nIndex, int nAlpha);

  KsID GetScene() const { return m_MenuScene; }
  KsID GetViewport() const { return m_MenuViewport; }
  KsRcCache* GetPictureCache() const { return m_pPictureCache; }
  CMenuClassEx* GetImageSet(int nSlot) const { return nSlot >= 0 && nSlot < kImageSetCount ? m_pImageSets[nSlot] : nullptr; }

 private:
  enum class DrawStyle { kPanel, kCaller, kPartH, kPartV };
  struct Draw {
    DrawStyle style;
    int nFlags, nValue;
  };

  void LoadPanelTable();
  void LoadGeneralImageSet();
  void InitScene();
  void ReleaseScene();
  void ReleaseSet(int nSlot);

  // The record of a panel, or null outside the table.
  const MenuPanelRecord* Record(int nPanel) const;
  // The loaded image set of a record's kind, or null.
  CMenuClassEx* SetOf(const MenuPanelRecord& record) const;
  // The stored drawing position of a record for a frame.
  void StoredPosition(const MenuPanelRecord& record, CMenuClassEx* pSet, int nFrame, int* pnX, int* pnY) const;
  // Draws a frame (-1: the panel's) at (x, y), or at its stored place moved by (x, y).
  bool DrawPanel(int nPanel, int nFrame, bool bStored, int x, int y, const Draw& draw, CQKSurface* pSurface);
  // A cached sprite: show, opacity, place at the rectangle's corner at depth 10, render, hide.
  void RenderSprite(KsID sprite, int left, int top, int nAlpha, float fScaleX, float fScaleY, bool bScale);
  // The cache index of an entry of the picture cache, or -1; adds one use.
  int UseEntry(const char* pszName);
  // Makes a hidden sprite of a picture file in the menu scene and caches it; its cache index.
  int AddFileSprite(const char* pszName, const char* pszPath, int nWidth, int nHeight);

  CMenuClassEx* m_pImageSets[kImageSetCount] = {};
  BYTE* m_pPanelFile = nullptr;
  const MenuPanelRecord* m_pPanels = nullptr;
  int m_nPanelCount = 0;
  KsID m_MenuScene = 0;
  KsID m_MenuViewport = 0;
  KsRcCache* m_pPictureCache = nullptr;
  int m_nSequenceCount = 0;
  int m_nSequenceCapacity = 0;
  ImageSequenceStruct** m_ppSequences = nullptr;
  // The general menu as the in-map windows see it, installed while this object lives.
  MenuPanels* m_pPanelsHook = nullptr;
};

extern GeneralMenu* g_pGeneralMenu;
