// The notice log, its save block, the Big5 helpers and panel dragging.
#include "game/gui/windows/bubble_manager.h"

#include <cstdio>
#include <cstring>

#include "base/core/clock.h"
#include "base/gfx/screen_layer.h"
#include "game/core/gui_mouse.h"
#include "game/data/event_class.h"
#include "game/data/save_section.h"
#include "game/gui/windows/window_services.h"

BubbleManager* g_pBubbleManager = nullptr;

namespace {

constexpr int kBlockEntrySize = 268;
// An entry holds the active word, duration and flags at offsets 0, 4 and 8, and its text from 16
// to 267. Thirty entries fill 8040 bytes and the 256-byte tip text follows, giving 8296. Changing
// any of these sizes changes the save format.
constexpr int kBlockTextOffset = 16;
constexpr int kBlockTextSize = 252;
constexpr int kBlockTipOffset = kBubbleCount * kBlockEntrySize;  // 8040
static_assert(kBlockTipOffset + kTipTextSize == kBubbleBlockSize);
constexpr DWORD kRestoredDuration = 10000;
constexpr DWORD kTipBubbleOwner = 11;
constexpr int kBubbleTextRecord = 7;  // colour 7, alignment 4
constexpr int kLineBytes = 23;

// Writes the low byte first whatever the machine's byte order, so 10000 (0x2710) is stored as 10
// 27 00 00. GetWord is the inverse.
void PutWord(BYTE* p, DWORD v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}
DWORD GetWord(const BYTE* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<DWORD>(p[3]) << 24; }

}  // namespace

void CopyBig5Text(char* pszTarget, std::size_t nSize, const char* pszSource) {
  if (!pszTarget || nSize == 0) return;
  std::size_t n = 0;
  if (pszSource) {
    while (pszSource[n]) {
      const std::size_t nChar = BubbleManager::IsBig5Char(pszSource + n) ? 2 : 1;
      // One byte is reserved for the terminator. With a target of 4 bytes and two double-byte
      // characters, the first fits in the 3 usable bytes and the second would need 4, so the copy
      // stops after 2.
      if (n + nChar > nSize - 1) break;
      n += nChar;
    }
    std::memcpy(pszTarget, pszSource, n);
  }
  pszTarget[n] = '\0';
}

int BubbleManager::IsBig5Char(const char* pszText) {
  // A lead byte directly before the terminator is not a character here, so callers that step by
  // two bytes cannot jump over the end of the text.
  if (!pszText || !pszText[0] || !pszText[1]) return 0;
  const int lead = static_cast<unsigned char>(pszText[0]);
  const int trail = static_cast<unsigned char>(pszText[1]);
  if (lead < 129 || lead > 254) return 0;
  if (trail >= 64 && trail <= 126) return 1;
  if (lead == 163) return trail >= 161 && trail <= 191;
  return trail >= 161 && trail <= 254;
}

void BubbleManager::AddBubble(const char* pszText, DWORD dwOwner, DWORD dwFlags) {
  if (!pszText) return;
  char szText[kBubbleTextSize];
  // The text is cut before the comparison below, so a long notice is compared in the same cut form
  // in which it was stored.
  CopyBig5Text(szText, sizeof szText, pszText);
  if (dwFlags & kBubbleNoDuplicate)
    for (const Bubble& b : m_Bubbles)
      if (b.bActive && std::strcmp(b.szText, szText) == 0) return;
  // The slot is taken even if its bubble is still active: the thirty-first notice replaces the
  // first.
  Bubble& b = m_Bubbles[m_nNextBubble];
  b = Bubble{};
  b.bActive = 1;
  b.dwWord128 = 128;
  b.dwWord256 = 256;
  // This start only counts if nothing is shown ahead of the bubble; otherwise Render keeps
  // renewing it.
  b.dwStartTime = GetNowTime();
  b.dwDuration = GetDuration(szText);
  b.dwFlags = dwFlags;
  b.dwOwner = dwOwner;
  std::memcpy(b.szText, szText, sizeof szText);
  m_nNextBubble = (m_nNextBubble + 1) % kBubbleCount;
}

DWORD BubbleManager::GetDuration(const char* pszText) const {
  if (m_nFixedDurationOn) return m_dwFixedDuration;
  const std::size_t n = pszText ? std::strlen(pszText) : 0;
  // Lengths are bytes, so a double-byte character counts twice: seven of them make 14 bytes and
  // stay 5000 ms.
  if (n <= 6) return 3000;
  if (n <= 14) return 5000;
  if (n <= 28) return 8000;
  return 12000;
}

void BubbleManager::SetFixedDuration(int nOn, DWORD dwMilliseconds) {
  m_nFixedDurationOn = nOn;
  m_dwFixedDuration = nOn > 0 ? dwMilliseconds : 0;
}

void BubbleManager::Render() {
  if (!g_bTipsOn) return;
  bool bShown = false;
  // The loop goes on after the first active bubble because the ones behind it need their start
  // times renewed. Stopping there would let them expire while they wait.
  for (Bubble& b : m_Bubbles) {
    if (!b.bActive) continue;
    if (bShown) {
      b.dwStartTime = GetNowTime();  // waits behind the one shown
      continue;
    }
    bShown = true;
    if (!IsTimeInInterval(b.dwStartTime, static_cast<int>(b.dwDuration))) {
      // Nothing is drawn in the frame that ends a bubble. The next one was renewed in the previous
      // frame, so it still has nearly its whole time.
      b = Bubble{};
      return;
    }
    b.fFade = b.fFade + 0.05f > 1.0f ? 1.0f : b.fFade + 0.05f;
    const int h = GetScreenHeight();
    const RECT rc{0, h - 30, 309, h};
    GetMenuPanels().ShowImageFile(&rc, "UI\\Map\\TipBubble", 255, 1.0f, 1.0f);
    ShowWindowText(161, h - 23, kBubbleTextRecord, b.szText);
  }
}

void BubbleManager::ClearBubble(int nIndex) {
  if (nIndex >= 0 && nIndex < kBubbleCount) m_Bubbles[nIndex] = Bubble{};
}

void BubbleManager::ClearBubbles() {
  for (int i = 0; i < kBubbleCount; ++i) ClearBubble(i);
}

void BubbleManager::ClearNotice(int nIndex) {
  if (nIndex >= 0 && nIndex < kNoticeCount) std::memset(m_Notices[nIndex], 0, sizeof m_Notices[nIndex]);
}

void BubbleManager::ClearNotices() { std::memset(m_Notices, 0, sizeof m_Notices); }

void BubbleManager::ClearAll() {
  ClearNotices();
  ClearBubbles();
}

void BubbleManager::RemoveNoticesOf(DWORD dwKey) {
  // Cleared rows hold zero in the compared word, so a zero key would match the empty ones.
  if (!dwKey) return;
  for (int i = 0; i < kNoticeCount; ++i)
    if (m_Notices[i][4] == dwKey) ClearNotice(i);
}

void BubbleManager::SetTipText(const char* pszText, DWORD dwOwner) {
  CopyBig5Text(m_szTipText, sizeof m_szTipText, pszText);
  m_dwTipOwner = dwOwner;
}

void BubbleManager::ShowTipText() {
  if (!m_szTipText[0]) return;
  // Without a game event object there is no flag to ask, and the tip is added.
  if (g_pGameEvent && g_pGameEvent->CheckEventFlag(0, static_cast<int>(m_dwTipOwner)) == 2) return;  // flag set
  AddBubble(m_szTipText, kTipBubbleOwner, 0);
}

int BubbleManager::SaveBlock(SaveFileDataStruct* pSave) const {
  if (!pSave || !pSave->pFile) return 0;
  // The active notices are kept (the loader shows them again); unused bytes stay zero.
  BYTE block[kBubbleBlockSize] = {};
  for (int i = 0; i < kBubbleCount; ++i) {
    const Bubble& b = m_Bubbles[i];
    // A skipped slot leaves its active word zero, which is how LoadBlock recognises an empty
    // entry.
    if (!b.bActive) continue;
    BYTE* p = block + i * kBlockEntrySize;
    PutWord(p, b.bActive);
    PutWord(p + 4, b.dwDuration);
    PutWord(p + 8, b.dwFlags);
    // A bubble may hold 259 bytes but the field takes 251 and a terminator, so a longer text is
    // cut at a whole character.
    CopyBig5Text(reinterpret_cast<char*>(p + kBlockTextOffset), kBlockTextSize, b.szText);
  }
  // The terminator is not copied; the zeroed block supplies it, since the tip text is at most 255
  // bytes long.
  std::memcpy(block + kBlockTipOffset, m_szTipText, std::strlen(m_szTipText));
  // The recorded save length grows only after a full write, so a failed one leaves it unchanged.
  if (std::fwrite(block, 1, sizeof block, pSave->pFile) != sizeof block) return 0;
  AddSaveLength(pSave, kBubbleBlockSize);
  return 1;
}

int BubbleManager::LoadBlock(SaveReadCursor* pCursor) {
  if (!pCursor || SaveBytesLeft(pCursor) < static_cast<std::size_t>(kBubbleBlockSize)) return 0;
  const BYTE* block = pCursor->pPos;
  pCursor->pPos += kBubbleBlockSize;
  // The ring index survives this, so restored notices start at the current index and not at their
  // saved slots: with the index at 5, the first saved notice lands in slot 5.
  ClearBubbles();
  // The block's texts need not end in their fields: each is read bounded by its field.
  char szText[kBlockTextSize + 1];
  for (int i = 0; i < kBubbleCount; ++i) {
    const BYTE* p = block + i * kBlockEntrySize;
    if (!GetWord(p)) continue;
    std::memcpy(szText, p + kBlockTextOffset, kBlockTextSize);
    szText[kBlockTextSize] = '\0';
    // Of each entry only the active word and the text are read back. The fixed duration must be
    // set before AddBubble, which asks for the duration as it fills the slot.
    SetFixedDuration(1, kRestoredDuration);
    AddBubble(szText, 0, 0);
  }
  char szTip[kTipTextSize + 1];
  std::memcpy(szTip, block + kBlockTipOffset, kTipTextSize);
  szTip[kTipTextSize] = '\0';
  SetTipText(szTip, 0);
  return 1;
}

int BubbleManager::SplitText(const char* pszText) {
  // Zeroing every row also terminates the lines, as a row has 26 bytes and at most 23 are filled.
  std::memset(m_Lines, 0, sizeof m_Lines);
  if (!pszText || !pszText[0]) return 0;
  int nLine = 0, nPos = 0;
  for (const char* p = pszText; *p;) {
    const int nChar = IsBig5Char(p) ? 2 : 1;
    // A double-byte character that would cross the limit moves whole to the next line, leaving 22
    // bytes on this one. Fifty single-byte characters split into 23, 23 and 4; whatever passes the
    // third line is dropped.
    if (nPos + nChar > kLineBytes) {
      if (++nLine == 3) return 3;
      nPos = 0;
    }
    std::memcpy(m_Lines[nLine] + nPos, p, static_cast<std::size_t>(nChar));
    nPos += nChar;
    p += nChar;
  }
  return nLine + 1;
}

void KeepRectOnScreen(RECT* pRect) {
  const int w = GetScreenWidth(), h = GetScreenHeight();
  // Both edges move by the same amount, so the size is kept: -5 to 95 becomes 0 to 100. The amount
  // is passed by value because it is computed from an edge that the lambda changes.
  auto shift = [](LONG& lo, LONG& hi, LONG by) { lo += by, hi += by; };
  if (pRect->left < 0) shift(pRect->left, pRect->right, -pRect->left);
  else if (pRect->right > w) shift(pRect->left, pRect->right, w - pRect->right);
  if (pRect->top < 0) shift(pRect->top, pRect->bottom, -pRect->top);
  else if (pRect->bottom > h) shift(pRect->top, pRect->bottom, h - pRect->bottom);
}

namespace {
void FollowCursor(DragState* s, int x, int y) {
  if (x == s->nLastX && y == s->nLastY) return;
  // The old rectangle is saved only when the cursor really moved, so it holds the place before the
  // last movement.
  s->rcPrevious = s->rc;
  s->rc.left += x - s->nLastX, s->rc.right += x - s->nLastX;
  s->rc.top += y - s->nLastY, s->rc.bottom += y - s->nLastY;
  KeepRectOnScreen(&s->rc);
}
}  // namespace

void DragPanel(DragState* pState, int bHeld, int bReleased, int bWholePanel) {
  if (!pState || !g_pGuiMouse) return;
  const int x = g_pGuiMouse->GetX(), y = g_pGuiMouse->GetY();
  if (bHeld) {
    if (pState->bDragging) {
      FollowCursor(pState, x, y);
    } else {
      const RECT& rc = pState->rc;
      const bool bInside = x >= rc.left && x <= rc.right && y >= rc.top && y <= rc.bottom;
      if (!bInside) return;
      // The picture is asked in its own coordinates, so a press on a transparent part of the panel
      // starts no drag.
      if (!bWholePanel && !GetMenuPanels().IsPanelPixelOpaque(pState->nPanel, x - rc.left, y - rc.top)) return;
      pState->bDragging = 1;
    }
    // The frame that starts a drag only records the cursor; the panel moves from the next call on,
    // by the difference to this point.
    pState->nLastX = x;
    pState->nLastY = y;
    pState->bMoved = 1;
  } else if (bReleased && pState->bDragging) {
    // The last stretch between the previous call and the release is still applied before the drag
    // ends.
    FollowCursor(pState, x, y);
    pState->nLastX = x;
    pState->nLastY = y;
    pState->bDragging = 0;
  }
}
