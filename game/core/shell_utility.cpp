/*
 * Finds the user's locale from the environment, offers the wait-state hooks and draws simple boxes
 * out of lines and filled rectangles. The progress bar is built on the sunken box and adds its
 * text through the shared main text object.
 */
#include "game/core/shell_utility.h"

#include <cstdlib>
#include <cstring>

#include "base/gfx/image_convert.h"
#include "base/gfx/surface_ops.h"
#include "base/text/text_msg.h"
#include "game/core/shell_globals.h"

int GetSystemLocaleKind() {
  // The first variable with a value decides, even when it names another language: LC_ALL "C" with
  // LANG "zh_TW.UTF-8" gives 0. Comparing five characters lets an encoding suffix follow the name.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (!value || !value[0]) continue;
    if (std::strncmp(value, "zh_TW", 5) == 0) return 1;
    if (std::strncmp(value, "zh_CN", 5) == 0) return 2;
    return 0;
  }
  return 0;
}

void ShowWaitState() {}

void SetWaitState() {
  if (!g_CursorHidden) ShowWaitState();
}

namespace {
void Line(CQKSurface* surface, int x1, int y1, int x2, int y2, COLORREF color) {
  DrawSurfaceLine(surface, x1, y1, x2, y2, color);
}
void Fill(CQKSurface* surface, int left, int top, int right, int bottom, int r, int g, int b) {
  RECT rect{left, top, right, bottom};
  FillSurfaceRect(surface, &rect, MakeRGB16(r, g, b));
}
}  // namespace

void DrawRaisedBox(int x, int y, int w, int h, CQKSurface* surface) {
  Line(surface, x, y, x + w - 1, y, 0xDFDFDF);
  Line(surface, x, y, x, y + h - 1, 0xDFDFDF);
  Line(surface, x, y + h, x + w, y + h, 0x171717);
  Line(surface, x + w, y, x + w, y + h, 0x171717);
  Line(surface, x + 1, y + 1, x + w - 2, y + 1, 0xFFFFFF);
  Line(surface, x + 1, y + 2, x + 1, y + h - 2, 0xFFFFFF);
  Line(surface, x + 1, y + h - 1, x + w - 1, y + h - 1, 0x7F7F7F);
  Line(surface, x + w - 1, y + 1, x + w - 1, y + h - 1, 0x7F7F7F);
  Fill(surface, x + 2, y + 2, x + w - 1, y + h - 1, 0, 255, 255);
}

void DrawSunkenBox(int x, int y, int w, int h, CQKSurface* surface) {
  // The white ground goes first, because the grey edge lines lie on its border and would be
  // painted over.
  Fill(surface, x, y, x + w - 2, y + h - 1, 255, 255, 255);
  Line(surface, x, y, x + w - 2, y, 0x7F7F7F);
  Line(surface, x, y + 1, x, y + h - 1, 0x7F7F7F);
  Line(surface, x, y + h - 1, x + w - 1, y + h - 1, 0x7F7F7F);
  Line(surface, x + w - 2, y, x + w - 2, y + h, 0x7F7F7F);
}

void DrawProgressBar(int x, int y, int w, int h, int percent, CQKSurface* surface) {
  DrawSunkenBox(x, y, w, h, surface);
  // percent must be 0..100, as nothing clamps it. With w 102 and percent 50, fill is 50 and the
  // bar runs from x + 1 to x + 50; a result rounded down to 0 draws no bar.
  const int fill = (w - 2) * percent / 100;
  if (fill > 0) Fill(surface, x + 1, y + 1, x + fill, y + h - 1, 0, 128, 255);
  if (!g_pMainText) return;
  g_pMainText->SetTarget(2, surface);
  if (percent != 0) g_pMainText->ShowItemMsgAt(x + w / 2 - 8, y + h / 2 - 9, 5, percent);
}
