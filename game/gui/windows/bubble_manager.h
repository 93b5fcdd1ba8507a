// The notice log of the field: short notices ("bubbles") shown one at a time at the bottom
// left of the screen, each for a time that grows with its length or for a fixed time, a tip
// text, and the 8296-byte block every save file holds after the shop stock. The field adds
// notices and draws the log every frame; the save and load code call SaveBlock and LoadBlock.
// Also here: the Big5 helpers the windows share, and the dragging of a movable 2D panel.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32/win_types.h"

struct SaveFileDataStruct;
struct SaveReadCursor;

// Copies at most size - 1 bytes of a Big5 text and terminates it, never cutting a
// double-byte character in two. Null source: an empty text.
void CopyBig5Text(char* pszTarget, std::size_t nSize, const char* pszSource);

constexpr int kBubbleCount = 30;
constexpr int kNoticeCount = 50;
constexpr int kBubbleTextSize = 260;
constexpr int kTipTextSize = 256;
constexpr int kBubbleBlockSize = 8296;
// Flag bit 1 of AddBubble: add nothing while an active bubble shows the same text.
constexpr DWORD kBubbleNoDuplicate = 2;

struct Bubble {
  DWORD bActive;
  DWORD dwWord128;
  DWORD dwWord256;
  DWORD dwStartTime;
  DWORD dwDuration;
  float fFade;
  DWORD dwFlags;
  char szText[kBubbleTextSize];
  DWORD dwOwner;
};

// The log shows the lowest-numbered active slot; every later active bubble has its start time
// renewed each frame, so it waits and then shows for its whole duration. The ring index is
// never reset: new bubbles continue where the last went, overwriting the oldest. Single thread.
class BubbleManager {
 public:
  BubbleManager() { ClearAll(); }
  ~BubbleManager() { ClearAll(); }

  void AddBubble(const char* pszText, DWORD dwOwner, DWORD dwFlags);
  // Fixed duration when on, else 3000 ms up to 6 bytes, 5000 to 14, 8000 to 28, then 12000.
  DWORD GetDuration(const char* pszText) const;
  void SetFixedDuration(int nOn, DWORD dwMilliseconds);
  // Once per frame, only while the tips switch is on (g_bTipsOn).
  void Render();
  void ClearBubble(int nIndex);
  void ClearBubbles();
  void ClearNotice(int nIndex);
  void ClearNotices();
  void ClearAll();
  void RemoveNoticesOf(DWORD dwKey);
  void SetTipText(const char* pszText, DWORD dwOwner);
  const char* GetTipText() const { return m_szTipText; }
  // Adds the tip text as a bubble (owner 11) while the story flag numbered by its owner is clear.
  void ShowTipText();
  // 1 when the whole block was written (the save's length then grows by 8296), else 0.
  int SaveBlock(SaveFileDataStruct* pSave) const;
  // Reads the block and advances the cursor: each saved notice shows again for 10 seconds and
  // the tip text comes back. 0 (nothing read, cursor unchanged) when fewer bytes are left.
  int LoadBlock(SaveReadCursor* pCursor);
  // Handles no message.
  int MsgProc(UINT, WPARAM, LPARAM) { return 0; }
  // Cuts a text into at most 3 lines of at most 23 bytes (Big5 characters whole); the number
  // of lines begun, 0 for an empty text.
  int SplitText(const char* pszText);
  const char* GetLine(int n) const { return n >= 0 && n < 3 ? m_Lines[n] : ""; }
  // At least two bytes left, a lead byte 129..254 and a trail byte 64..126, or 161..191 after
  // 163, or 161..254 after any other lead.
  static int IsBig5Char(const char* pszText);

  int GetNextBubble() const { return m_nNextBubble; }
  const Bubble& GetBubble(int nIndex) const { return m_Bubbles[nIndex]; }

 private:
  int m_nNextBubble = 0;
  char m_szTipText[kTipTextSize] = {};
  DWORD m_dwTipOwner = 0;
  Bubble m_Bubbles[kBubbleCount] = {};
  int m_nFixedDurationOn = 0;
  DWORD m_dwFixedDuration = 0;
  DWORD m_Notices[kNoticeCount][5] = {};
  char m_Lines[3][26] = {};
};

extern BubbleManager* g_pBubbleManager;

// A movable 2D panel's drag state.
struct DragState {
  int nLastX, nLastY;
  RECT rc;
  RECT rcPrevious;
  int bDragging;
  int nPanel;
  int bMoved;
};
// Moves a rectangle back inside the screen (0, 0, screen width, screen height).
void KeepRectOnScreen(RECT* pRect);
// While the button is held, drags the panel with the cursor (starting inside it where the
// panel picture is opaque, or anywhere with the whole-panel flag); a release ends the drag.
void DragPanel(DragState* pState, int bHeld, int bReleased, int bWholePanel);
