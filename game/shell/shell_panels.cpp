#include "game/shell/shell_panels.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/gfx/screen_layer.h"
#include "base/sound/qk_sound.h"
#include "base/text/text_msg.h"
#include "game/collection/menu_collection.h"
#include "game/core/gui_keyboard.h"
#include "game/core/gui_mouse.h"
#include "game/core/key_bindings.h"
#include "game/gui/combat/combat_resources.h"
#include "game/gui/input/game_message.h"
#include "game/gui/panels/general_menu.h"
#include "game/gui/windows/bubble_manager.h"
#include "game/gui/windows/menu_select.h"
#include "game/title/menu_story_select.h"
#include "game/title/start_menu_select.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"

namespace {

// DirectInput codes the panels read.
constexpr int kKeyEscape = 1, kKeyBackspace = 14, kKeyEnter = 28, kKeySpace = 57, kKeyUp = 200, kKeyLeft = 203,
              kKeyRight = 205, kKeyDown = 208, kKeyPadEnter = 156;
constexpr DWORD kKeyRepeatMs = 250;
constexpr int kPanelMessage = 76, kPanelQuestion = 493, kPanelFirstButton = 497, kPanelSecondButton = 498,
              kPanelNumber = 499;
constexpr int kSoundSelect = 903;

// The kept state of one kind of modal panel.
struct PanelState {
  int nLastKey;
  DWORD dwLastTime;
  int nSelect;  // 0 first option, 1 second
};
PanelState g_QuestionPanel{}, g_QuestionImagePanel{}, g_NumberPanel{};

char g_szNumberText[NUMBER_TEXT_SIZE] = "0";
char* g_pNumberCursor = g_szNumberText;
int g_nNumberDigits = 0;
int g_nNumberMaxDigits = 0;

// A rectangle with inclusive ends and the point the cursor goes to on it.
struct HitBox {
  bool bKnown;
  int nLeft, nTop, nRight, nBottom;
  int nPointX, nPointY;
  bool Contains(int px, int py) const { return bKnown && px >= nLeft && px <= nRight && py >= nTop && py <= nBottom; }
};

HitBox ButtonBox(int nPanel, int x, int y) {
  int px = 0, py = 0, w = 0, h = 0;
  if (!g_pGeneralMenu || !g_pGeneralMenu->GetPanelPosition(nPanel, &px, &py)) return {};
  g_pGeneralMenu->GetPanelSize(nPanel, &w, &h);
  return {true, x + px, y + py, x + px + w, y + py + h, x + px + w * 2 / 3, y + py + h / 2};
}

void MoveCursorTo(const HitBox& box) {
  if (box.bKnown && g_pGuiMouse) g_pGuiMouse->SetCursorPos(box.nPointX, box.nPointY);
}

bool MouseIn(const HitBox& box) { return g_pGuiMouse && box.Contains(g_pGuiMouse->GetX(), g_pGuiMouse->GetY()); }

void ShowText(int dx, int dy, int nRecord) {
  if (g_pMainText) g_pMainText->ShowItemMsgBy(dx, dy, nRecord);
}

void SetTextTarget(int nKind, CQKSurface* pSurface) {
  if (g_pMainText) g_pMainText->SetTarget(nKind, pSurface);
}

// A key that switches the selection moves it when it differs from the last one or the last
// move is 250 ms old.
bool MoveByKey(PanelState& state, int nKey) {
  const DWORD now = timeGetTime();
  if (nKey == state.nLastKey && now - state.dwLastTime < kKeyRepeatMs) return false;
  state.nLastKey = nKey;
  state.dwLastTime = now;
  state.nSelect ^= 1;
  return true;
}

// The mouse selects the option it is over; a left click on it confirms.
bool SelectByMouse(PanelState& state, const HitBox boxes[2], int bLeftClick) {
  for (int i = 0; i < 2; ++i) {
    if (!MouseIn(boxes[i])) continue;
    state.nSelect = i;
    return bLeftClick != 0;
  }
  return false;
}

// What differs between the two question panels.
struct QuestionStyle {
  PanelState* pState;
  int nFirstText, nSecondText;            // the two button texts
  int nFirstHighlight, nSecondHighlight;  // the selected button's text
  int nCancelResult;
  bool bJoystickAndSound;
  bool bPictureBackground;
};

int RunQuestionPanel(const QuestionStyle& style, int x, int y, const PanelInputRecord* pInput, CQKSurface* pTarget,
                     int bDrawBackground, int bStart, int nFirstSelect, int nTextRecord, int nTextArg,
                     int nTextOffsetY) {
  PanelState& state = *style.pState;
  const PanelInputRecord input = pInput ? *pInput : PanelInputRecord{};
  int key = input.KeyDown;
  if (key == -1 && style.bJoystickAndSound && g_pDxJoyProcess) key = g_pDxJoyProcess->GetAction(1);

  if (bDrawBackground) {
    CQKSurface* back = GetBackSurface();
    if (style.bPictureBackground) {
      if (g_pGeneralMenu) {
        char name[64];
        std::snprintf(name, sizeof name, "%s\\UI\\G_QuestionPannel", "UI");
        const RECT rect{x, y, x + 256, y + 128};
        g_pGeneralMenu->ShowImageFile(&rect, name, 255, 1.0f, 1.0f);
      }
    } else if (g_pGeneralMenu) {
      g_pGeneralMenu->ShowPanelAt(x, y, kPanelQuestion, back);
    }
    SetTextTarget(1, back);
    if (g_pMainText) g_pMainText->ShowItemMsgBy(x, y + nTextOffsetY, nTextRecord, nTextArg);
    ShowText(x, y, style.nFirstText);
    ShowText(x, y, style.nSecondText);
  }
  CQKSurface* target = pTarget;
  if (!target) {
    PrepareScreenDraw();
    target = GetWorkSurface();
  }
  SetTextTarget(2, target);

  const HitBox boxes[2] = {ButtonBox(kPanelFirstButton, x, y), ButtonBox(kPanelSecondButton, x, y)};
  if (bStart) {
    state.nSelect = nFirstSelect == 2 ? 1 : 0;
    MoveCursorTo(boxes[state.nSelect]);
    state.nLastKey = 0;
    state.dwLastTime = 0;
    return 0;
  }
  bool movedByKey = false, confirmed = false;
  if (key == kKeyUp || key == kKeyDown) {
    movedByKey = MoveByKey(state, key);
    if (movedByKey && style.bJoystickAndSound) PlaySampleSound(kSoundSelect, 0);
  } else if (key == kKeySpace || key == kKeyEnter ||
             (style.bJoystickAndSound && g_pDxJoyProcess && g_pDxJoyProcess->IsButtonClicked(kKeySpace))) {
    confirmed = true;
  }
  if (!confirmed && !movedByKey) confirmed = SelectByMouse(state, boxes, input.LeftClick);

  if (g_pGeneralMenu)
    g_pGeneralMenu->ShowPanelOffset(x, y, state.nSelect ? kPanelSecondButton : kPanelFirstButton, target);
  ShowText(x, y, state.nSelect ? style.nSecondHighlight : style.nFirstHighlight);
  if (movedByKey) MoveCursorTo(boxes[state.nSelect]);

  if (key == kKeyEscape || input.RightClick) {
    ShowText(x, y, style.nSecondHighlight);
    return style.nCancelResult;
  }
  if (!confirmed) return 0;
  ShowText(x, y, state.nSelect ? style.nSecondHighlight : style.nFirstHighlight);
  return state.nSelect ? 2 : 1;
}

}  // namespace

int TranslatePanelInput(UINT uMsg, WPARAM wParam, LPARAM, PanelInputRecord* pRecord) {
  if (!pRecord) return 0;
  struct KeyCode {
    WPARAM vk;
    int code;
  };
  static constexpr KeyCode kDownKeys[] = {{VK_RETURN, kKeyEnter}, {VK_ESCAPE, kKeyEscape}, {VK_SPACE, kKeySpace},
                                          {VK_LEFT, kKeyLeft},    {VK_UP, kKeyUp},         {VK_RIGHT, kKeyRight},
                                          {VK_DOWN, kKeyDown}};
  switch (uMsg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
      // Key-up reports only the first three (Enter, Escape, Space).
      for (size_t i = 0; i < (uMsg == WM_KEYDOWN ? 7u : 3u); ++i) {
        if (kDownKeys[i].vk != wParam) continue;
        (uMsg == WM_KEYDOWN ? pRecord->KeyDown : pRecord->KeyUp) = kDownKeys[i].code;
        return 1;
      }
      return 0;
    case WM_LBUTTONDOWN: pRecord->LeftDown = 1; return 1;
    case WM_LBUTTONUP:
      if (pRecord->LeftDown == 1) pRecord->LeftClick = 1, pRecord->LeftDown = 0;
      return 1;
    case WM_RBUTTONDOWN: pRecord->RightDown = 1; return 1;
    case WM_RBUTTONUP:
      if (pRecord->RightDown == 1) pRecord->RightClick = 1, pRecord->RightDown = 0;
      return 1;
    default: return 0;
  }
}

PanelInputRecord g_QuestionPanelInput{};

int QuestionPanelMsgProc(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return TranslatePanelInput(uMsg, wParam, lParam, &g_QuestionPanelInput);
}

int TranslateDigitInput(UINT uMsg, WPARAM wParam, LPARAM, int* pKeyCode) {
  if (uMsg == WM_KEYDOWN && wParam == VK_BACK) {
    if (pKeyCode) *pKeyCode = kKeyBackspace;
    return 0;
  }
  if (uMsg != WM_CHAR || wParam < '0' || wParam > '9') return 0;
  if (pKeyCode) *pKeyCode = wParam == '0' ? 11 : static_cast<int>(wParam - '1') + 2;
  return 1;
}

void ShowMessagePanel(const char* pszText) {
  CQKSurface* back = GetBackSurface();
  if (!back || !g_pGeneralMenu) return;
  int w = 0, h = 0;
  g_pGeneralMenu->GetPanelSize(kPanelMessage, &w, &h);
  const int cx = (GetScreenWidth() - w) / 2, cy = (GetScreenHeight() - h) / 2;
  g_pGeneralMenu->ShowPanelOffset(cx, cy, kPanelMessage, back);
  if (!g_pMainText) return;
  g_pMainText->SetTarget(1, back);
  const int f = g_pMainText->GetItemFontHeight(44);
  g_pMainText->ShowItemMsgBy(w / 2 + cx, (h - f) / 2 + cy, 44, pszText ? pszText : "");
}

int ShowQuestionPanel(int x, int y, const PanelInputRecord* pInput, CQKSurface* pTarget, int bDrawBackground,
                      int bStart, int nFirstSelect, int nTextRecord, int nTextArg, int nTextOffsetY) {
  static constexpr QuestionStyle kStyle{&g_QuestionPanel, 64, 65, 66, 67, 2, true, false};
  return RunQuestionPanel(kStyle, x, y, pInput, pTarget, bDrawBackground, bStart, nFirstSelect, nTextRecord, nTextArg,
                          nTextOffsetY);
}

int ShowQuestionImagePanel(int x, int y, const PanelInputRecord* pInput, CQKSurface* pTarget, int bDrawBackground,
                           int bStart, int nFirstSelect, int nTextRecord, int nTextArg) {
  static constexpr QuestionStyle kStyle{&g_QuestionImagePanel, 68, 69, 70, 71, 3, false, true};
  return RunQuestionPanel(kStyle, x, y, pInput, pTarget, bDrawBackground, bStart, nFirstSelect, nTextRecord, nTextArg,
                          0);
}

void EditNumberText(char** ppCursor, int* pCount, int nMaxDigits, int nKey) {
  if (!ppCursor || !*ppCursor || !pCount) return;
  // The panel's 260-byte text holds at most its maximum of 6 digits; a larger maximum given
  // here still never writes past it.
  nMaxDigits = std::min(nMaxDigits, NUMBER_TEXT_SIZE - 1);
  static constexpr struct {
    int key;
    char digit;
  } kDigits[] = {{2, '1'},  {3, '2'},  {4, '3'},  {5, '4'},  {6, '5'},  {7, '6'},  {8, '7'},
                 {9, '8'},  {10, '9'}, {11, '0'}, {79, '1'}, {80, '2'}, {81, '3'}, {75, '4'},
                 {76, '5'}, {77, '6'}, {71, '7'}, {72, '8'}, {73, '9'}, {82, '0'}};
  if (nKey == kKeyBackspace) {
    if (*pCount < 1) return;
    --*ppCursor;
    --*pCount;
    **ppCursor = '\0';
    return;
  }
  for (const auto& entry : kDigits) {
    if (entry.key != nKey) continue;
    if (*pCount >= nMaxDigits) return;
    (*ppCursor)[0] = entry.digit;
    (*ppCursor)[1] = '\0';
    ++*ppCursor;
    ++*pCount;
    return;
  }
}

const char* GetNumberPanelText() { return g_szNumberText; }

int ShowNumberPanel(int x, int y, int* pValue, int bStart, int nTextRecord, int nTextArg, int bReset, int nMaxDigits,
                    const PanelInputRecord* pInput) {
  PanelState& state = g_NumberPanel;
  const PanelInputRecord input = pInput ? *pInput : PanelInputRecord{};
  const int key = input.KeyDown;
  if (bReset) {
    std::memset(g_szNumberText, 0, sizeof g_szNumberText);
    g_szNumberText[0] = '0';
    g_pNumberCursor = g_szNumberText;
    g_nNumberDigits = 0;
    g_nNumberMaxDigits = std::min(nMaxDigits, NUMBER_MAX_DIGITS);
  }
  CQKSurface* back = GetBackSurface();
  SetTextTarget(1, back);
  if (bStart) {
    if (g_pGeneralMenu) g_pGeneralMenu->ShowPanelAt(x, y, kPanelQuestion, back);
    if (g_pMainText) g_pMainText->ShowItemMsgBy(x, y, nTextRecord, nTextArg);
    ShowText(x, y, 64);
    ShowText(x, y, 65);
  }
  if (g_pGeneralMenu) g_pGeneralMenu->ShowPanelOffset(x, y, kPanelNumber, back);
  const int value = std::atoi(g_szNumberText);
  if (pValue) *pValue = value;
  if (g_pMainText) g_pMainText->ShowItemMsgBy(x, y, 88, value);

  PrepareScreenDraw();
  SetTextTarget(0, GetWorkSurface());
  HitBox boxes[2] = {};
  if (g_pMainText) {
    int x64 = 0, y64 = 0;
    g_pMainText->GetItemPos(64, &x64, &y64);
    const int height64 = g_pMainText->GetItemFontHeight(64);
    for (int i = 0; i < 2; ++i) {
      int rx = 0, ry = 0;
      if (!g_pMainText->GetItemPos(64 + i, &rx, &ry)) continue;
      const int width = g_pMainText->GetItemMsgWidth(64 + i);
      const int height = g_pMainText->GetItemFontHeight(64 + i);
      boxes[i] = {true, rx + x - 24, y64 + y, rx + x + width, y64 + y + height64, rx + x + width * 2 / 3,
                  ry + y + height / 2};
    }
  }
  if (bStart) {
    MoveCursorTo(boxes[0]);
    state.nSelect = 0;
    state.nLastKey = 0;
    state.dwLastTime = 0;
    return 0;
  }
  EditNumberText(&g_pNumberCursor, &g_nNumberDigits, g_nNumberMaxDigits, key);
  bool movedByKey = false, confirmed = false;
  if (key == kKeyLeft || key == kKeyRight)
    movedByKey = MoveByKey(state, key);
  else if (key == kKeySpace || key == kKeyEnter || key == kKeyPadEnter)
    confirmed = true;
  if (!confirmed && !movedByKey) confirmed = SelectByMouse(state, boxes, input.LeftClick);
  ShowText(x, y, state.nSelect ? 67 : 66);
  if (movedByKey) MoveCursorTo(boxes[state.nSelect]);
  if (key == kKeyEscape || input.RightClick) {
    ShowText(x, y, 67);
    return 2;
  }
  if (!confirmed) return 0;
  ShowText(x, y, state.nSelect ? 67 : 66);
  return state.nSelect ? 2 : 1;
}
