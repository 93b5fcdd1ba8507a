// The slide-in animation of menu panels.
#include "game/gui/windows/shoot_menu.h"

#include <algorithm>
#include <cstdlib>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/gfx/screen_layer.h"
#include "game/gui/windows/window_services.h"

namespace {

// Animates a caller's list of panels by moving each one between an off-screen start and its
// resting place, or by changing its alpha. The caller sets nCount, calls Allocate, fills in the
// entries and calls Prepare; after that StepIn and Draw run repeatedly, and StartSlideOut switches
// to StepOut for the way back. The step functions mark single entries done, while bFinished is
// worked out by Draw, so it turns true only at a Draw after the last step. All state lives in the
// record, and nCount must keep matching the allocated array.
constexpr int kHorizontalSpeed = 170;
constexpr int kVerticalSpeed = 100;
constexpr int kStepInterval = 30;
constexpr int kMinSteps = 5;

// False for kFade as well, so callers that treat the remainder as vertical have to test for kFade
// first.
bool IsHorizontal(int nKind) { return nKind == ShootMenu::kFromLeft || nKind == ShootMenu::kFromRight; }

// Moves v toward the end by the step; true once it is there.
bool StepToward(int& v, int nEnd, int nStep) {
  // The clamp stops an overshoot: from 0 to 400 by 170 gives 170, 340, 400. A value already at the
  // end stays there and reports true again.
  v = v < nEnd ? std::min(v + nStep, nEnd) : std::max(v - nStep, nEnd);
  return v == nEnd;
}

// One step when the interval has passed since the last one.
bool TakeStep(ShootMenu* m) {
  if (IsTimeInInterval(m->dwLastStep, m->nStepInterval)) return false;
  // Counts from now and not from the planned time, so a late call still makes one step and slow
  // frames lengthen the animation instead of making panels jump.
  m->dwLastStep = GetNowTime();
  return true;
}

}  // namespace

void ShootMenu::Allocate(ShootMenu* m) {
  FreeMemory(m->pEntries);
  // Cleared before the count is tested, so a count of zero leaves no pointer to freed entries.
  m->pEntries = nullptr;
  if (m->nCount <= 0) return;
  m->pEntries = static_cast<ShootMenuEntry*>(
      AllocateZeroedMemory(static_cast<size_t>(m->nCount), sizeof(ShootMenuEntry), __FILE__, __LINE__));
  if (!m->pEntries) ExitGameReport("ShootMenu", __LINE__, "AllocateMemory ShootMenu Failed", 0);
}

// Reads x and y as offsets and then overwrites them with the start position, so they must be
// filled in again before another call.
void ShootMenu::Prepare(ShootMenu* m) {
  MenuPanels& panels = GetMenuPanels();
  int nSteps = 0;
  if (m->nCount > 0 && m->pEntries) {
    const ShootMenuEntry& first = m->pEntries[0];
    int w0 = 0, h0 = 0;
    panels.GetPanelSize(first.nPanel, &w0, &h0);
    // o is the running start offset, negative from the beginning. With two panels 200 wide from
    // the left it starts at -370, putting the first at -570; it then drops by 150, putting the
    // second at -720, which therefore arrives later.
    int o = first.nKind == kFade ? -170 : IsHorizontal(first.nKind) ? -170 - w0 : -100 - h0;
    for (int i = 0; i < m->nCount; ++i) {
      ShootMenuEntry& e = m->pEntries[i];
      if (e.nKind == kFade) continue;
      int px = 0, py = 0, w = 0, h = 0;
      panels.GetPanelPosition(e.nPanel, &px, &py);
      panels.GetPanelSize(e.nPanel, &w, &h);
      e.nTargetX = px + e.x;
      e.nTargetY = py + e.y;
      e.nWidth = w;
      e.nHeight = h;
      switch (e.nKind) {
        case kFromLeft: e.x = o - w, e.y = e.nTargetY; break;
        case kFromRight: e.x = GetScreenWidth() + w, e.y = e.nTargetY; break;
        case kFromTop: e.x = e.nTargetX, e.y = o - h; break;
        default:
          // Starts below the screen, as an entry from the right starts beyond its edge
          // (h - o lay on the screen).
          e.x = e.nTargetX, e.y = GetScreenHeight() - o;
          break;
      }
      const bool bHorizontal = IsHorizontal(e.nKind);
      e.nSpeed = bHorizontal ? kHorizontalSpeed : kVerticalSpeed;
      o -= 3 * (bHorizontal ? w : h) / 4;
      e.nStartX = e.x;
      e.nStartY = e.y;
      const int nDistance = bHorizontal ? std::abs(e.nTargetX - e.nStartX) : std::abs(e.nTargetY - e.nStartY);
      // Rounds up, with one spare step for exact multiples: 400 px at 170 gives 3. The largest
      // count over the moving entries sets the pace of the fades.
      nSteps = std::max(nSteps, nDistance / e.nSpeed + 1);
    }
    nSteps = std::max(nSteps, kMinSteps);
    // Fades need a second pass because nSteps is final only after every moving entry has been
    // measured.
    for (int i = 0; i < m->nCount; ++i) {
      ShootMenuEntry& e = m->pEntries[i];
      if (e.nKind != kFade) continue;
      e.nAlpha = 255;
      // With the minimum of 5 steps this is 255 / 6 = 42, so alpha reaches 3 after six steps and
      // is clamped to 0 on the seventh.
      e.nAlphaStep = 255 / (nSteps + 1);
    }
  }
  m->nStepInterval = kStepInterval;
  // The first movement therefore comes one full interval after Prepare, not at once.
  m->dwLastStep = GetNowTime();
}

void ShootMenu::StepIn(ShootMenu* m) {
  if (!TakeStep(m)) return;
  for (int i = 0; i < m->nCount; ++i) {
    ShootMenuEntry& e = m->pEntries[i];
    if (e.nKind == kFade) {
      e.nAlpha -= e.nAlphaStep;
      if (e.nAlpha < 1) e.nAlpha = 0, e.bDone = 1;
    } else if (IsHorizontal(e.nKind)) {
      if (StepToward(e.x, e.nTargetX, e.nSpeed)) e.bDone = 1;
    } else if (StepToward(e.y, e.nTargetY, e.nSpeed)) {
      e.bDone = 1;
    }
  }
}

void ShootMenu::StartSlideOut(ShootMenu* m) {
  // Clearing bDone makes the next Draw report unfinished. Positions are left as they are, so a
  // slide-in can be reversed halfway.
  for (int i = 0; i < m->nCount; ++i) m->pEntries[i].bSlidingOut = 1, m->pEntries[i].bDone = 0;
  m->bFinished = 0;
}

void ShootMenu::StepOut(ShootMenu* m) {
  if (!TakeStep(m)) return;
  for (int i = 0; i < m->nCount; ++i) {
    ShootMenuEntry& e = m->pEntries[i];
    // Without StartSlideOut nothing moves here, although the step time has been used up.
    if (!e.bSlidingOut) continue;
    if (e.nKind == kFade) {
      e.nAlpha += e.nAlphaStep;
      if (e.nAlpha > 254) e.nAlpha = 255, e.bDone = 1;
    } else if (IsHorizontal(e.nKind)) {
      if (StepToward(e.x, e.nStartX, e.nSpeed)) e.bDone = 1;
    } else if (StepToward(e.y, e.nStartY, e.nSpeed)) {
      e.bDone = 1;
    }
  }
}

void ShootMenu::Draw(ShootMenu* m, CQKSurface* pSurface) {
  MenuPanels& panels = GetMenuPanels();
  int bAllDone = 1;
  for (int i = 0; i < m->nCount; ++i) {
    const ShootMenuEntry& e = m->pEntries[i];
    // Counted before the hidden test, so a hidden entry still has to arrive before the list is
    // finished. An empty list is finished at once.
    if (!e.bDone) bAllDone = 0;
    if (e.bHidden) continue;
    if (e.nKind == kFade)
      panels.ShowPanelAlpha(e.nPanel, pSurface, 1, e.nAlpha);
    else
      panels.ShowPanelAt(e.x, e.y, e.nPanel, pSurface);
  }
  m->bFinished = bAllDone;
}

void ShootMenu::Free(ShootMenu* m) {
  FreeMemory(m->pEntries);
  // nCount keeps its value, so stepping or drawing needs a new Allocate first.
  m->pEntries = nullptr;
}
