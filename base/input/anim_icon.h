// Animated icons: one 16-bit picture cut into frames, with sequences of frames (frame time and
// hot spot each), loaded from an icon file (40-byte ID text, then an LZH block), a buffer or
// the merged-file archive. Running animations (AnimIconState) are kept by their users (the
// general menu); CursorIconClass adds one built-in animation for the menus' mouse cursor.
// Drawing paths never open a box: what they cannot do is written to the error log.
#pragma once

#include <cstdint>

#include "base/gfx/qk_surface.h"
#include "platform/win32/win_types.h"

// A running animation: where it is shown, its sequence and position, the start time of the
// current frame and the current frame number (0-based).
struct AnimIconState {
  std::int32_t nX;
  std::int32_t nY;
  std::int32_t nSequence;
  std::int32_t nPosition;
  std::int32_t nStartTime;
  std::int32_t nFrame;
  std::int32_t nShown;
};
static_assert(sizeof(AnimIconState) == 28);

// A sequence record of the icon file (7 words).
struct AnimIconSequence {
  std::int32_t nStart;       // first entry in the frame list
  std::int32_t nUnused[3];
  std::int32_t nFrameTime;   // ms
  std::int32_t nHotX;
  std::int32_t nHotY;
};
static_assert(sizeof(AnimIconSequence) == 28);

class AnimIconClass {
 public:
  // An entry of the merged-file archive (surface mode).
  AnimIconClass(int group, int index, const char* id);
  // fromBuffer 0: source is a file name; 1: source is an icon file image from AllocateMemory,
  // which the object takes over. Memory mode (pixels and alpha plane in memory). The name and
  // ID strings are kept as pointers and must outlive the object.
  AnimIconClass(const void* source, const char* id, int fromBuffer);
  virtual ~AnimIconClass();
  AnimIconClass(const AnimIconClass&) = delete;
  AnimIconClass& operator=(const AnimIconClass&) = delete;

  // Loads the icon; a missing or damaged file ends the program through the fatal exit report.
  void LoadAnimIcon();
  // The unpacked icon data (tracked; the caller frees it) and its size.
  BYTE* GetIconData(DWORD* sizeOut = nullptr);
  int StartAnimIcon(AnimIconState* state);
  void SetAnimIconFrame(AnimIconState* state, int n);
  // 1 while the state shows a valid frame (advanced or not), else 0.
  int UpdateAnimIcon(AnimIconState* state);
  int GetFrameRect(int frame, RECT* rect) const;
  // Draws nothing (frames reach the screen through their users).
  void ShowAnimIconFrame(AnimIconState* state, CQKSurface* surface);
  // Surface mode: blends the frame with its hot spot at the state's position onto the
  // destination at the level (0..255), clipped to the screen; colour-key pixels are skipped.
  void ShowAnimIcon(AnimIconState* state, CQKSurface* destination, int level);
  // Memory mode: writes the frame rectangle at (x, y) into a 32-bit A8R8G8B8 surface (alpha
  // byte >> 3 above 20: opaque, 1..20: half, 0: left alone). Needs a pixel mode other than 0.
  void BlitFrameToARGB(int x, int y, const RECT* frameRect, CQKSurface* destination);
  void RestoreAnimIcon();
  void ReleaseAnimIcon();

  int GetFrameCount() const { return m_nFrames; }
  int GetSequenceCount() const { return m_nSequences; }
  int GetWidth() const { return m_nWidth; }
  int GetHeight() const { return m_nHeight; }
  CQKSurface* GetSurface() const { return m_pSurface; }
  const WORD* GetPixels() const { return m_pPixels; }
  const BYTE* GetAlpha() const { return m_pAlpha; }

 protected:
  int m_nFromMerged = 0;
  int m_nMergedGroup = 0;
  int m_nMergedIndex = 0;
  const char* m_pFileName = nullptr;
  const char* m_pIdString = nullptr;
  BYTE* m_pHeader = nullptr;
  const AnimIconSequence* m_pSequences = nullptr;
  const std::int32_t* m_pFrameList = nullptr;
  const RECT* m_pFrameRects = nullptr;
  CQKSurface* m_pSurface = nullptr;
  int m_nMemoryMode = 0;
  BYTE* m_pAlpha = nullptr;
  WORD* m_pPixels = nullptr;
  int m_nFromBuffer = 0;
  BYTE* m_pData = nullptr;

 private:
  // Checks the unpacked data's counts against its size; the pixel offset out.
  bool CheckLayout(DWORD size, DWORD* pixelOffset) const;
  [[noreturn]] void FormatError();
  std::int32_t ListEntry(int position) const;

  int m_nFrames = 0;
  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nListEntries = 0;
  int m_nSequences = 0;
  bool m_bShowLogged = false;
  bool m_bFormatLogged = false;
};

class CursorIconClass : public AnimIconClass {
 public:
  CursorIconClass(int group, int index, const char* id);
  CursorIconClass(const void* source, const char* id, int fromBuffer);

  void Update(int x, int y, CQKSurface* surface);
  void SetSequence(int n);
  int GetSequence() const { return m_State.nSequence; }
  void SetShowFlag(int flag) { m_State.nShown = flag; }
  int GetShowFlag() const { return m_State.nShown; }
  void SetFixedPosition(int x, int y);
  void ClearFixedPosition() { m_nFixed = 0; }
  int HasFixedPosition() const { return m_nFixed; }
  void Restore() { RestoreAnimIcon(); }
  const AnimIconState& GetState() const { return m_State; }

 private:
  void StartOwnState();

  int m_nFixed = 0;
  int m_nFixedX = 0;
  int m_nFixedY = 0;
  AnimIconState m_State{};
};
