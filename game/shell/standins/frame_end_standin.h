// Stand-in for the shell's end of frame (ShowGameFrame, also reached as FlipScreen): presents
// the back buffer through the 2D graphics object and drops a pending screenshot request (the
// screenshot writer is not built yet).
#pragma once

#include "base/device/wq_graphics.h"
#include "game/shell/shell_options.h"
#include "game/shell/standins/standin_log.h"

inline int ShowGameFrame() {
  LogStandInMade("end of frame (present only)");
  if (CWQGraphics* pGraphics = GetWQGraphics()) pGraphics->Present();
  g_ScreenshotRequest = 0;
  return 1;
}
inline int FlipScreen() { return ShowGameFrame(); }
