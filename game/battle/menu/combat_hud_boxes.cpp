// The battle menu's boxes drawn straight onto each frame: the battle count-down, the tip box that
// slides in with a default message, and the box with the enemy team's reinforcement count (its
// words 11 and 13) that slides in from the left and counts to its number digit by digit. Their
// slide and count state lasts for the program's run (the tip box is reset at each battle start).
#include <cstdio>
#include <cstring>

#include "base/core/clock.h"
#include "base/gfx/screen_layer.h"
#include "base/text/fonts.h"
#include "base/text/text_msg.h"
#include "game/battle/combat_class.h"
#include "game/battle/menu/combat_menu.h"
#include "game/core/data_library.h"
#include "game/gui/windows/window_services.h"
#include "platform/datalib/default_message.h"

namespace {

// Steps count drawn frames and start at 1 because the slide-in divides by its step. The box starts
// as already slid out, so nothing is drawn before the first tip.
struct CombatTipBoxState {
  int nShown = 0;
  int bInDone = 0, nInStep = 1;
  int bOutDone = 1, nOutStep = 1;
};

// nShown is the number on screen, which trails the team's count. Index 0 of nDigitFrame is the
// ones digit.
struct CombatCountBoxState {
  int nShown = 0;
  int nInStep = 1, bInDone = 0;
  int nOutStep = 1, bOutDone = 1;
  int bFirstShow = 1;
  int nDigitFrame[3] = {};
  // Step clocks (count, ones, tens, hundreds); 0 until first used.
  DWORD dwClock[4] = {};
  bool bClockSet[4] = {};
};

CombatTipBoxState g_CombatTipBox;
CombatCountBoxState g_CombatCountBox;

TextStyleRecord CombatHudStyle(int nFont, int nMode, DWORD dwFlags) {
  TextStyleRecord s;
  s.nFont = nFont;
  s.nSpacing = nMode;
  s.nRed = s.nGreen = s.nBlue = 255;
  s.nRed2 = s.nGreen2 = s.nBlue2 = 255;
  s.dwFlags = dwFlags;
  return s;
}

// The name is taken below the UI folder, so Combat\TipBase becomes UI\Combat\TipBase; the buffer
// holds at most 63 characters of path.
void CombatHudPicture(const char* pszName, int left, int top, int right, int bottom, float fScaleX) {
  char szPath[64];
  std::snprintf(szPath, sizeof szPath, "%s\\%s", "UI", pszName);
  const RECT rc = {left, top, right, bottom};
  GetMenuPanels().ShowImageFile(&rc, szPath, 255, fScaleX, 1.0f);
}

// Gives an empty string instead of null, because ShowTipBox measures the result with strlen.
const char* CombatHudDefaultMessage(int n) {
  const char* p = g_pDefaultMessage ? g_pDefaultMessage->GetString(n) : nullptr;
  return p ? p : "";
}

// A clock first read counts as 500 ms old, so the first step comes at once.
bool CombatCountClockDue(int k, int nPeriod) {
  // This only tests clock k. The caller restarts it by storing the current time in dwClock[k];
  // until then it stays due.
  CombatCountBoxState& s = g_CombatCountBox;
  if (!s.bClockSet[k]) s.dwClock[k] = GetNowTime() - 500, s.bClockSet[k] = true;
  return !IsTimeInInterval(s.dwClock[k], nPeriod + 1);
}

}  // namespace

// Clearing bClockSet along with the rest makes each count clock due again at its next use.
void CCombatMenu::ResetHudRunState() {
  g_CombatTipBox = CombatTipBoxState{};
  g_CombatCountBox = CombatCountBoxState{};
}

void CCombatMenu::InitTipBox() {
  g_CombatTipBox = CombatTipBoxState{};
}

void CombatCountdownText(int nSeconds, char (&szText)[kCombatCountdownTextSize]) {
  // 754 seconds give m = 12 and s = 34, printed as 12:34. From 6000 seconds on, m / 10 has two
  // digits itself, so that value prints as 100:00.
  const int m = nSeconds / 60, s = nSeconds % 60;
  std::snprintf(szText, sizeof szText, "%d%d:%d%d", m / 10, m % 10, s / 10, s % 10);
}

void CCombatMenu::ShowCountdown() {
  if (!m_pCombatInfo || !m_pCombatInfo->bCountDown) return;
  const int t = m_pCombatInfo->nCountDown;
  const int w = GetScreenWidth();
  CombatHudPicture("Combat\\CountdownBase", w / 2 - 59, 17, w / 2 + 59, 49, 1.0f);
  char szText[kCombatCountdownTextSize];
  CombatCountdownText(t, szText);
  if (g_pMainText) g_pMainText->ShowStyledText(w / 2, 14, CombatHudStyle(5, 1, 4), "%s", szText);
}

void CCombatMenu::ShowPrompts() {
  CombatClass* pCombat = g_pCombat;
  if (!pCombat || pCombat->GetMessageCount() == 0) return;
  // Messages age by battle ticks, not by frames; without combat info the step is 0 and they do not
  // age.
  const int nStep = m_pCombatInfo ? m_pCombatInfo->nTicksThisFrame : 0;
  const int w = GetScreenWidth();
  const int nCount = pCombat->GetMessageCount() < kCombatMessageCount ? pCombat->GetMessageCount() : kCombatMessageCount;
  for (int i = 0; i < nCount; ++i) {
    CombatMessage* m = pCombat->GetCombatMessage(i);
    if (!m->bShow) continue;
    m->nShowTime += nStep;
    // A message at 96 with a step of 4 reaches 100 and is hidden in this same frame, without a
    // last draw.
    if (m->nShowTime >= 100) {
      m->bShow = 0;
      continue;
    }
    CombatHudPicture("Combat\\PromptBase", 0, 0, w, 64, 1.0f);
    m->szText[sizeof m->szText - 1] = '\0';
    if (g_pMainText) g_pMainText->ShowStyledText(w / 2, 5, CombatHudStyle(5, 0, 4), "%s", m->szText);
  }
  // The count goes back to 0 only once no slot is shown, which lets the next call return at its
  // first test. Until then, hidden messages keep their places.
  for (int i = 0; i < kCombatMessageCount; ++i)
    if (pCombat->GetCombatMessage(i)->bShow) return;
  pCombat->SetMessageCount(0);
}

void CCombatMenu::ShowTipBox(int x, int y) {
  CombatTipBoxState& s = g_CombatTipBox;
  // The battle's tip: message number and time left are its words 16 and 17.
  int* pnTip = m_pCombatInfo ? &m_pCombatInfo->bCountDown2 : nullptr;
  const int nTime = m_pCombatInfo ? m_pCombatInfo->nCountDown2 : 0;
  const int nGroup = g_pFonts ? g_pFonts->GetTextGroup() : 0;
  // Tip texts are drawn in text group 0. The caller's group is put back at the end, so any new way
  // out of this function must restore it too.
  if (g_pFonts) g_pFonts->SetTextGroup(0);
  auto draw = [&](int d, int nMessage) {
    const char* pszText = CombatHudDefaultMessage(nMessage);
    const size_t n = std::strlen(pszText);
    // The base is stretched by 20 pixels per byte of text over its 256 pixel width: 32 bytes give
    // 2.5. An empty text keeps the scale at 1.
    const float fScale = n ? static_cast<float>(n) * 20.0f / 256.0f : 1.0f;
    CombatHudPicture("Combat\\TipBase", x + d, y, x + d + 256, y + 128, fScale);
    if (nMessage && g_pMainText) g_pMainText->ShowStyledText(x + d + 12, y + 18, CombatHudStyle(5, 0, 0), "%s", pszText);
  };
  auto slideOut = [&]() {
    if (s.bOutDone) return;
    // Steps 1 to 31 move the box from -10 to -310, one step per call.
    const int d = -10 * s.nOutStep;
    if (++s.nOutStep >= 32) s.bOutDone = 1, s.nOutStep = 1;
    draw(d, s.nShown);
  };
  const int nTip = pnTip ? *pnTip : 0;
  if (nTip == 0 || nTime <= 0) {
    // nShown is cleared before the slide-out, so the box leaves without text. The tip number is
    // also zeroed in the combat info itself, which ends a tip whose time has run out.
    s.nShown = 0;
    if (pnTip) *pnTip = 0;
    s.bInDone = 0, s.nInStep = 1;
    slideOut();
  } else {
    bool bDraw = true;
    if (s.nShown == 0 || s.nShown == nTip) {
      s.nShown = nTip;
      // Showing a tip arms the slide-out for when it ends or changes.
      s.bOutDone = 0, s.nOutStep = 1;
    } else if (!s.bOutDone) {
      // Another tip has replaced the shown one: the old message slides out first, and the new one
      // waits until bOutDone is set.
      slideOut();
      bDraw = false;
    } else {
      s.nShown = nTip;
    }
    if (bDraw) {
      int d = 0;
      if (!s.bInDone) {
        // Integer division makes the slide start fast and settle slowly: -100, -50, -33 and so on
        // to -1 at step 99.
        d = -100 / s.nInStep;
        if (++s.nInStep >= 100) s.bInDone = 1, s.nInStep = 1;
      }
      draw(d, nTip);
    }
  }
  if (g_pFonts) g_pFonts->SetTextGroup(nGroup);
}

void CCombatMenu::ShowComboCount(int x, int y) {
  if (!m_pEnemyTeam) return;
  CombatCountBoxState& s = g_CombatCountBox;
  // The enemy team block's words 11 (box shown while not 0) and 13 (the count).
  const int bOn = m_pEnemyTeam->bRespawn, nCount = m_pEnemyTeam->nRespawnCount;
  auto pictures = [&](int d) {
    CombatHudPicture("Combat\\TipBase", x + d, y, x + d + 256, y + 128, 1.0f);
    CombatHudPicture("Combat\\Egis", x + d + 5, y + 2, x + d + 133, y + 34, 1.0f);
  };
  if (bOn == 0) {
    // Switching the box off arms the next showing: it slides in again, and its first change of
    // number jumps straight to the count.
    s.bFirstShow = 1;
    s.bInDone = 0, s.nInStep = 1;
    if (!s.bOutDone) {
      // Fifteen frames, from -9 to -135, with the pictures but no digits.
      const int d = -9 * s.nOutStep;
      if (++s.nOutStep >= 16) s.bOutDone = 1, s.nOutStep = 1;
      pictures(d);
    }
    return;
  }
  s.bOutDone = 0, s.nOutStep = 1;
  if (!s.bInDone) {
    // Runs from -300 at step 1 to -9 at step 31. The digits wait until the slide is over.
    const int d = -300 / s.nInStep;
    if (++s.nInStep >= 32) s.bInDone = 1, s.nInStep = 1;
    pictures(d);
    return;
  }
  pictures(0);
  // The number moves by one about every 150 ms, up or down: from 5 to a count of 8 it shows 6, 7,
  // 8.
  if (s.nShown != nCount && CombatCountClockDue(0, 150)) {
    s.dwClock[0] = GetNowTime();
    if (s.bFirstShow) s.nShown = nCount, s.bFirstShow = 0;
    else s.nShown += s.nShown < nCount ? 1 : -1;
    // Each change replays the animation of all three digits, also of those whose value stays the
    // same.
    for (int& f : s.nDigitFrame) f = 0;
  }
  if (s.nShown < 1) return;
  // Ones come first: 47 gives {7, 4, 0}.
  const int digits[3] = {s.nShown % 10, s.nShown / 10 % 10, s.nShown / 100 % 10};
  // Each digit has its own clock and moves on one frame about every 50 ms, stopping at frame 3.
  for (int k = 0; k < 3; ++k)
    if (CombatCountClockDue(k + 1, 50)) {
      s.dwClock[k + 1] = GetNowTime();
      if (s.nDigitFrame[k] < 3) ++s.nDigitFrame[k];
    }
  auto digit = [&](int k, int left) {
    char szName[32];
    std::snprintf(szName, sizeof szName, "Combo\\%d-000%d", digits[k], s.nDigitFrame[k]);
    CombatHudPicture(szName, x + left, y + 8, x + left + 64, y + 72, 1.0f);
  };
  // A digit counts when it is not 0: only three digits exist, so 1000 draws none and 1005 the
  // ones digit alone.
  if (digits[2] != 0) {
    // Digits stand 32 pixels apart, and the left edge depends on how many are drawn. For 105 the
    // inner 0 is drawn too, since the hundreds digit decides the case.
    digit(2, 90), digit(1, 122), digit(0, 154);
  } else if (digits[1] != 0) {
    digit(1, 90), digit(0, 122);
  } else if (digits[0] != 0) {
    digit(0, 106);
  }
}
