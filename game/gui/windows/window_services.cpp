// The stand-ins of the general menu's pictures and of the field, and the window text helpers.
#include "game/gui/windows/window_services.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "base/core/error_log.h"
#include "base/gfx/qk_surface.h"
#include "base/gfx/screen_layer.h"
#include "base/gfx/surface_ops.h"
#include "base/gfx/tga_reader.h"
#include "base/text/text_msg.h"
#include "game/core/standin_log.h"

// Supplies the menu windows with pictures, panel data, field operations and text through
// replaceable service objects. Two pointers start at built-in objects and their setters turn null
// back into these, so the getters always have something to refer to. The built-in picture drawing
// looks a name up in a cache shared by all callers, loads the file on the first request and
// stretches it onto the back surface.
int g_bFormationOn = 0;
int g_bTipsOn = 1;

namespace {

// Pictures by name; a name that did not load is kept as null so it is not read again.
std::map<std::string, CQKSurface*>& PictureCache() {
  static std::map<std::string, CQKSurface*> cache;
  return cache;
}

// The cache owns the returned surface, so callers must not release it. A null result is remembered
// too: a file that appears later is found only after ReleasePictures.
CQKSurface* FindPicture(const char* pszName) {
  auto& cache = PictureCache();
  auto it = cache.find(pszName);
  if (it != cache.end()) return it->second;
  const std::string file = std::string(pszName) + ".tga";
  CQKSurface* pSurface = LoadTGA(file.c_str(), 0, 0, 0, 1, 0);
  cache.emplace(pszName, pSurface);
  return pSurface;
}

// Draws a 16-bit picture stretched (nearest pixel) into a rectangle of the target, cut at the
// target's edges; the picture's colour-key pixels are not drawn.
void StretchKeyed(CQKSurface* pPicture, CQKSurface* pTarget, const RECT& rc) {
  const int w = rc.right - rc.left, h = rc.bottom - rc.top;
  const int sw = pPicture->GetWidth(), sh = pPicture->GetHeight();
  RECT clip{std::max<LONG>(rc.left, 0), std::max<LONG>(rc.top, 0), std::min<LONG>(rc.right, pTarget->GetWidth()),
            std::min<LONG>(rc.bottom, pTarget->GetHeight())};
  // Leaves before any lock is taken, and also keeps zero out of the divisions by w and h below.
  if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0 || clip.right <= clip.left || clip.bottom <= clip.top) return;
  QKSurfaceDesc s{}, d{};
  if (FAILED(pPicture->Lock(nullptr, &s, D3DLOCK_READONLY))) return;
  // Only the clipped rectangle is locked, so d.pBits points at its top-left pixel. Writes are
  // therefore relative to clip, while source positions are relative to rc.
  if (SUCCEEDED(pTarget->Lock(&clip, &d, D3DLOCK_NOSYSLOCK))) {
    const WORD wKey = pPicture->GetColorKey();
    for (int y = clip.top; y < clip.bottom; ++y) {
      // Measured from rc.top and not clip.top, so cutting at an edge does not change the scale: a
      // picture 10 high drawn 20 high takes source row 3 for target row 7. The product is 64-bit
      // so that it cannot overflow an int.
      const int sy = static_cast<int>(static_cast<long long>(y - rc.top) * sh / h);
      const WORD* from = reinterpret_cast<const WORD*>(static_cast<const BYTE*>(s.pBits) + static_cast<size_t>(sy) * s.nPitch);
      WORD* to = reinterpret_cast<WORD*>(static_cast<BYTE*>(d.pBits) + static_cast<size_t>(y - clip.top) * d.nPitch);
      for (int x = clip.left; x < clip.right; ++x) {
        const WORD p = from[static_cast<long long>(x - rc.left) * sw / w];
        if (p != wKey) to[x - clip.left] = p;
      }
    }
    pTarget->Unlock();
  }
  // Reached even when the target lock failed, because the picture is locked by then.
  pPicture->Unlock();
}

MenuPanels g_StandInPanels;
MenuPanels* g_pPanels = &g_StandInPanels;
MapToolBarField g_StandInField;
MapToolBarField* g_pField = &g_StandInField;

}  // namespace

// A missing rectangle, name, back surface or picture means nothing is drawn and no error is
// raised. The unnamed parameters have no effect here.
void MenuPanels::ShowImageFile(const RECT* pRect, const char* pszName, int, float, float) {
  LogStandInMade("GeneralMenu pictures (loose .tga files)");
  CQKSurface* pBack = GetBackSurface();
  if (!pRect || !pszName || !pBack) return;
  CQKSurface* pPicture = FindPicture(pszName);
  if (!pPicture) return;
  StretchKeyed(pPicture, pBack, *pRect);
}

// Knows no panels and reports size zero, so with this object ShootMenu::Prepare works with w and h
// of 0.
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
  // Emptying the map keeps later lookups from returning released surfaces; the next request for a
  // name reads its file again, including names that failed before.
  PictureCache().clear();
}

MenuPanels& GetMenuPanels() { return *g_pPanels; }
// Only the pointer is kept, so the object must outlive its use; pass null to go back to the
// built-in one before destroying it.
void SetMenuPanels(MenuPanels* pPanels) { g_pPanels = pPanels ? pPanels : &g_StandInPanels; }

MapToolBarField& GetMapToolBarField() {
  // Logged only while the built-in field is in use, so a field set by SetMapToolBarField leaves no
  // entry.
  if (g_pField == &g_StandInField) LogStandInMade("field (the map toolbar's party and companions)");
  return *g_pField;
}
void SetMapToolBarField(MapToolBarField* pField) { g_pField = pField ? pField : &g_StandInField; }

void ShowWindowText(int x, int y, int n, const char* pszText) {
  // Without a text object or a string the call silently draws nothing.
  if (g_pMainText && pszText) g_pMainText->ShowItemText(x, y, n, pszText);
}

int MeasureWindowText(int n, const char* pszText) {
  if (!pszText) return 0;
  if (g_pMainText) return g_pMainText->MeasureText(n, pszText);
  // Estimate for when no text object exists: 6 pixels per byte whatever n is, so "Map" measures 18
  // and a two-byte character counts as 12.
  return 6 * static_cast<int>(std::strlen(pszText));
}
