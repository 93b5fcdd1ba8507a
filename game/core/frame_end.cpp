/*
 * Runs the closing steps of a frame in a fixed order, skipping the overlay or the graphics steps
 * when their hook or object is null.
 */
#include "game/core/frame_end.h"
#include "game/core/game_links.h"

#include "base/device/wq_graphics.h"
#include "base/gfx/screen_layer.h"
#include "game/core/screenshot.h"
#include "game/core/shell_options.h"

int ShowGameFrame() {
  if (g_GameLinks.pfnUpdateDebugOverlay) g_GameLinks.pfnUpdateDebugOverlay();
  CWQGraphics* pGraphics = GetWQGraphics();
  if (pGraphics) pGraphics->DrawDebugTexts();  // draws nothing while the device is lost
  if (g_ScreenshotRequest) {
    if (g_ScreenshotKind == 1) SaveScreenshotJpeg(GetWorkSurface());
    else if (g_ScreenshotKind == 2) SaveScreenshotBmp(GetWorkSurface());
    // Cleared whatever the kind was, so one request leads to at most one save attempt.
    g_ScreenshotRequest = 0;
    g_ScreenshotKind = 0;
  }
  if (pGraphics) pGraphics->PresentWithRestore(1);
  return 1;
}

int FlipScreen() { return ShowGameFrame(); }
