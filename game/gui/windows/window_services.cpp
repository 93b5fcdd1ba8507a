// The stand-ins of the general menu's pictures and of the field, and the window text helpers.
#include "game/gui/windows/window_services.h"

#include <cstring>
#include <map>
#include <string>

#include "base/core/error_log.h"
#include "base/gfx/qk_surface.h"
#include "base/gfx/screen_layer.h"
#include "base/gfx/surface_ops.h"
#include "base/gfx/tga_reader.h"
#include "base/text/text_msg.h"
#include "game/shell/standins/standin_log.h"

int g_bFormationOn = 0;
int g_bMapOn = 1;
int g_bTipsOn = 1;

namespace {

// Pictures by name; a name that did not load is kept as null so it is not read again.
std::map<std::string, CQKSurface*>& PictureCache() {
  static std::map<std::string, CQKSurface*> cache;
  return cache;
}

CQKSurface* FindPicture(const char* pszName) {
  auto& cache = PictureCache();
  auto it = cache.find(pszName);
  if (it != cache.end()) return it->second;
  const std::string file = std::string(pszName) + ".tga";
  CQKSurface* pSurface = LoadTGA(file.c_str(), 0, 0, 0, 1, 0);
  cache.emplace(pszName, pSurface);
  return pSurface;
}

MenuPanels g_StandInPanels;
MenuPanels* g_pPanels = &g_StandInPanels;
MapToolBarField g_StandInField;
MapToolBarField* g_pField = &g_StandInField;

}  // namespace

void MenuPanels::ShowImageFile(const RECT* pRect, const char* pszName, int, float, float) {
  LogStandInMade("GeneralMenu pictures (loose .tga files)");
  CQKSurface* pBack = GetBackSurface();
  if (!pRect || !pszName || !pBack) return;
  CQKSurface* pPicture = FindPicture(pszName);
  if (!pPicture) return;
  RECT source{0, 0, pPicture->GetWidth(), pPicture->GetHeight()};
  RECT target = *pRect;
  BltSurfaceRects(pPicture, pBack, &source, &target, 1);
}

int MenuPanels::GetPanelSize(int, int* pnWidth, int* pnHeight) {
  *pnWidth = *pnHeight = 0;
  return 0;
}

int MenuPanels::GetPanelPosition(int, int* pnX, int* pnY) {
  *pnX = *pnY = -1;
  return 0;
}

void MenuPanels::ReleasePictures() {
  for (auto& [name, pSurface] : PictureCache()) ReleaseTrackedSurface(pSurface);
  PictureCache().clear();
}

MenuPanels& GetMenuPanels() { return *g_pPanels; }
void SetMenuPanels(MenuPanels* pPanels) { g_pPanels = pPanels ? pPanels : &g_StandInPanels; }

MapToolBarField& GetMapToolBarField() {
  if (g_pField == &g_StandInField) LogStandInMade("field (the map toolbar's party and companions)");
  return *g_pField;
}
void SetMapToolBarField(MapToolBarField* pField) { g_pField = pField ? pField : &g_StandInField; }

void ShowWindowText(int x, int y, int n, const char* pszText) {
  if (g_pMainText && pszText) g_pMainText->ShowItemText(x, y, n, pszText);
}

int MeasureWindowText(int n, const char* pszText) {
  if (!pszText) return 0;
  if (g_pMainText) return g_pMainText->MeasureText(n, pszText);
  return 6 * static_cast<int>(std::strlen(pszText));
}
