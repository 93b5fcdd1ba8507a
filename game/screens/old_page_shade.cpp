#include "game/screens/old_page_shade.h"

#include <cstdio>
#include <vector>

#include "base/core/memory_tracker.h"
#include "game/gui/panels/general_menu.h"

void ShadeOldPagePanel(int x, int y, int nPanel, int nLevel) {
  if (!g_pGeneralMenu || nLevel <= 0) return;
  int w = 0, h = 0;
  if (!g_pGeneralMenu->GetPanelSize(nPanel, &w, &h) || w <= 0 || h <= 0) return;
  BYTE* pImage = g_pGeneralMenu->GetPanelImage(nPanel, 0);
  if (!pImage) return;
  // The picture's rows run from the bottom; the shade's from the top. Black pixels, each as
  // opaque as the panel's own pixel; the sprite's opacity gives the level.
  const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
  std::vector<WORD> pixels(count, 0);
  std::vector<BYTE> mask(count, 0);
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col)
      mask[static_cast<size_t>(row) * w + col] =
          pImage[(static_cast<size_t>(h - 1 - row) * w + col) * 4 + 3] ? 255 : 0;
  FreeMemory(pImage);
  const int nAlpha = nLevel > 255 ? 255 : nLevel;
  char szKey[64];
  std::snprintf(szKey, sizeof szKey, "_OldPageShade_%d_%d", nPanel, nAlpha);
  const RECT rect{x, y, x + w, y + h};
  g_pGeneralMenu->ShowPixelImage(&rect, szKey, pixels.data(), mask.data(), w, h, nAlpha);
}
