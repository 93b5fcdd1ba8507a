// The slide-in animation of the general menu's panels: a list of panels that slide onto the
// screen from the left, the right, the top or the bottom (or fade) in steps every 30 ms,
// staggered so they arrive one after another, and slide back out the same way. The list is
// the user's record; nothing in the game uses one yet. Panel positions, sizes and drawing
// come from the general menu (GetMenuPanels).
#pragma once

#include "platform/win32/win_types.h"

class CQKSurface;

struct ShootMenuEntry {
  int x, y;  // before Prepare: the offset from the panel's stored position
  int nWidth, nHeight;
  int nStartX, nStartY;
  int nTargetX, nTargetY;
  int nSpeed;
  int nAlphaStep;
  int nAlpha;
  int bSlidingOut;
  int bDone;
  int bHidden;
  int nKind;  // ShootMenu::kFromLeft ... kFade
  int nPanel;
};

struct ShootMenu {
  enum Kind { kFromLeft = 0, kFromRight = 1, kFromTop = 2, kFromBottom = 3, kFade = 4 };

  int nCount = 0;  // set by the user before Allocate
  int nStepInterval = 0;
  DWORD dwLastStep = 0;
  int bFinished = 0;
  ShootMenuEntry* pEntries = nullptr;

  // Frees earlier entries and allocates nCount zeroed ones (fatal when that fails).
  static void Allocate(ShootMenu* pMenu);
  // Start and target positions, speeds (170 px horizontally, 100 vertically), fade steps; the
  // step interval becomes 30 ms. Every entry slides in at least 5 steps' worth of stagger.
  static void Prepare(ShootMenu* pMenu);
  // One step every step interval; a second call within it moves nothing.
  static void StepIn(ShootMenu* pMenu);
  static void StartSlideOut(ShootMenu* pMenu);
  static void StepOut(ShootMenu* pMenu);
  // Draws the entries that are not hidden; finished := every entry done.
  static void Draw(ShootMenu* pMenu, CQKSurface* pSurface);
  static void Free(ShootMenu* pMenu);
};
