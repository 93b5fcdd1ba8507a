#include "game/devtools/debug_console.h"

#include <cstring>

#include "base/device/wq_graphics.h"
#include "base/gfx/screen_layer.h"
#include "base/text/text_msg.h"
#include "game/core/frame_end.h"
#include "platform/win32/input_record.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"

namespace {

void (*s_pfnDebugConsoleIdle)() = nullptr;

constexpr int kDebugCharWidth = 8;

// The prompt, the entry and the cursor of the text input on one row.
void DrawDebugInputRow(int y, const char* pszPrompt, const char* pszText, int nMax, int nRecord) {
  const int xEntry = kDebugCharWidth * static_cast<int>(std::strlen(pszPrompt));
  DrawDebugLine(0, y, pszPrompt, nRecord);
  DrawDebugLine(xEntry, y, pszText, nRecord);
  int nCursor = static_cast<int>(std::strlen(pszText));
  if (nCursor >= nMax) nCursor = nMax - 1;
  DrawDebugLine(xEntry + kDebugCharWidth * nCursor, y, "_", nRecord);
}

// One key of the text input: -1 goes on, 0 Esc, 1 confirmed. *pbChanged when the entry changed.
int DebugInputKey(const MSG& msg, char* pszText, int nMax, bool* pbChanged) {
  const int nKey = static_cast<int>(msg.wParam & 0xFF);
  int nLen = static_cast<int>(std::strlen(pszText));
  if (nKey == 0) return -1;
  if (nKey == VK_ESCAPE) return 0;
  if (nKey == VK_RETURN) return nLen > 0 ? 1 : -1;
  // The cursor stands after the last character, or on the last one when the entry is full.
  const int nCursor = nLen >= nMax ? nMax - 1 : nLen;
  if (nKey == VK_BACK) {
    if (nCursor > 0) {
      std::memmove(pszText + nCursor - 1, pszText + nCursor, static_cast<size_t>(nLen - nCursor + 1));
      *pbChanged = true;
    }
    return -1;
  }
  int nChar = nKey;
  TranslateMessage(&msg);
  MSG chr{};
  if (PeekMessageA(&chr, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE)) {
    nChar = static_cast<int>(chr.wParam & 0xFF);
  } else if (nKey < 0x20 || nKey > 0x7E) {
    return -1;  // a key that types nothing (Shift, Control) would write a control byte
  }
  if (nChar == 0 || nMax <= 0) return -1;
  pszText[nCursor] = static_cast<char>(nChar);
  if (nCursor >= nLen) pszText[nCursor + 1] = '\0';
  *pbChanged = true;
  return -1;
}

enum class DebugPoll { kNothing, kKey, kEnd };

// One poll of a page: begins an input frame and takes the next message off the queue. kKey: a
// WM_KEYDOWN, WM_SYSKEYDOWN or WM_SYSCHAR in *pMsg; kNothing: no message waits, or one of another
// kind (dropped); kEnd: the page ends as on Esc, for a WM_QUIT (put back for the main loop) or a
// replay that has run out.
DebugPoll PollDebugKey(MSG* pMsg) {
  BeginInputFrame();
  if (!PeekMessageA(pMsg, nullptr, 0, 0, PM_NOREMOVE))
    return DebugConsoleIdle() ? DebugPoll::kNothing : DebugPoll::kEnd;
  PeekMessageA(pMsg, nullptr, 0, 0, PM_REMOVE);
  if (pMsg->message == WM_QUIT) {
    PostQuitMessage(static_cast<int>(pMsg->wParam));
    return DebugPoll::kEnd;
  }
  const bool bKey = pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN || pMsg->message == WM_SYSCHAR;
  return bKey ? DebugPoll::kKey : DebugPoll::kNothing;
}

int RunDebugInput(const char* pszPrompt, char* pszText, int nMax, int nRecord, const char* const* ppLines,
                  int nLines, bool bWithList) {
  if (nMax > kDebugInputMax) nMax = kDebugInputMax;
  // A starting value longer than the maximum is cut to it (the cursor rule needs it).
  if (nMax >= 0 && static_cast<int>(std::strlen(pszText)) > nMax) pszText[nMax] = '\0';
  bool bRedraw = true;
  for (;;) {
    if (!bWithList || bRedraw) {
      BeginDebugPage();
      if (bWithList) {
        int x = 10, y = 10;
        for (int i = 0; i < nLines; ++i) {
          if (ppLines && ppLines[i]) DrawDebugLine(x, y, ppLines[i], nRecord);
          y += 20;
          if (y > 540) {
            x += 200;
            y = 10;
          }
        }
      }
      DrawDebugInputRow(bWithList ? 562 : 452, pszPrompt, pszText, nMax, nRecord);
      EndDebugPage();
      bRedraw = false;
    }
    MSG msg{};
    const DebugPoll poll = PollDebugKey(&msg);
    if (poll == DebugPoll::kEnd) return 0;
    if (poll == DebugPoll::kNothing) continue;
    const int nResult = DebugInputKey(msg, pszText, nMax, &bRedraw);
    if (nResult >= 0) return nResult;
  }
}

}  // namespace

void BeginDebugPage() {
  if (CWQGraphics* pGraphics = GetWQGraphics()) pGraphics->ClearBackBufferOnly(0);
  if (g_pMainText) g_pMainText->SetTarget(0, GetWorkSurface());
}

void EndDebugPage() { ShowGameFrame(); }

void DrawDebugLine(int x, int y, const char* pszText, int nRecord) {
  if (g_pMainText && pszText) g_pMainText->ShowItemText(x, y, nRecord, pszText);
}

int TakeDebugKey(int* pnKey) {
  MSG msg{};
  switch (PollDebugKey(&msg)) {
    case DebugPoll::kNothing: return 0;
    case DebugPoll::kEnd: *pnKey = VK_ESCAPE; return 1;  // the pages unwind
    case DebugPoll::kKey: *pnKey = static_cast<int>(msg.wParam); return 1;
  }
  return 0;
}

int DebugInputText(const char* pszPrompt, char* pszText, int nMax, int nRecord) {
  return RunDebugInput(pszPrompt, pszText, nMax, nRecord, nullptr, 0, false);
}

int DebugInputTextWithList(const char* pszPrompt, char* pszText, int nMax, int nRecord, const char* const* ppLines,
                           int nLines) {
  return RunDebugInput(pszPrompt, pszText, nMax, nRecord, ppLines, nLines, true);
}

void SetDebugConsoleIdleHook(void (*pfnIdle)()) { s_pfnDebugConsoleIdle = pfnIdle; }

bool DebugConsoleIdle() {
  if (IsInputReplayOver()) return false;
  if (s_pfnDebugConsoleIdle) s_pfnDebugConsoleIdle();
  return true;
}
