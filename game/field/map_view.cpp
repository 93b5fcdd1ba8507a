// The map view: setting, centring and scrolling the view origin, the mouse's edge scrolling,
// following the walking lead role, the cursor keys; and what the map draws over the field:
// the preview map and the name panel, the link markers with their name labels, the hover name
// and the floating map text.
#include <algorithm>
#include <cstdio>

#include "base/core/clock.h"
#include "base/core/safe_release.h"
#include "base/device/wq_graphics.h"
#include "base/gfx/qk_surface.h"
#include "base/gfx/screen_layer.h"
#include "base/text/text_msg.h"
#include "engine/render/kestrel_dx.h"
#include "game/core/data_library.h"
#include "game/core/game_state.h"
#include "game/core/gui_mouse.h"
#include "game/core/shell_globals.h"
#include "game/data/event_class.h"
#include "game/data/message_class.h"
#include "game/field/big_map_control.h"
#include "game/field/map_class.h"
#include "game/gui/input/mouse_cursor.h"
#include "game/gui/panels/general_menu.h"
#include "game/gui/windows/menu_select.h"

namespace {

// The scroll step in map pixels.
constexpr int kMapScrollStep = 8;
// The preview window's largest size and the role marker's side.
constexpr int kPreviewMaxWidth = 160;
constexpr int kPreviewMaxHeight = 120;
constexpr int kPreviewMarkerSide = 6;
// Debug flag bit that shows every link marker, open or not.
constexpr std::uint32_t kDebugAllLinkMarkers = 0x20;

// A map of 1600 on a screen of 800 allows origins 0..800; the inner max keeps the upper bound at 0
// for a map smaller than the screen.
int ClampMapView(int v, int nMap, int nScreen) { return std::clamp(v, 0, std::max(0, nMap - nScreen)); }

// The debug bit is not considered here; DrawLinkMarkers tests it itself, and the preview map goes
// by the event flags alone.
bool IsMapLinkOpen(int nFlagA, int nFlagB) {
  return !g_pGameEvent || g_pGameEvent->CheckEventFlag(nFlagA, nFlagB) != 2;
}

// The surface the overlays draw on (the map's draw-surface mode).
CQKSurface* MapOverlaySurface(int nMode) { return nMode == 1 ? GetBackSurface() : GetWorkSurface(); }

IDirect3DTexture9* MakePreviewMarker() {
  CWQGraphics* pGraphics = GetWQGraphics();
  IDirect3DTexture9* pTexture = nullptr;
  if (!pGraphics || !pGraphics->CreateTexture(kPreviewMarkerSide, kPreviewMarkerSide, 1, 0, D3DFMT_A8R8G8B8,
                                              D3DPOOL_MANAGED, &pTexture, nullptr))
    return nullptr;
  D3DLOCKED_RECT locked{};
  if (pTexture && SUCCEEDED(pTexture->LockRect(0, &locked, nullptr, 0))) {
    for (int y = 0; y < kPreviewMarkerSide; ++y) {
      // Rows are stepped by the locked pitch, which may be larger than the 24 bytes that six
      // pixels take.
      auto* pRow = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch);
      for (int x = 0; x < kPreviewMarkerSide; ++x) pRow[x] = 0xFFFF0000;
    }
    pTexture->UnlockRect(0);
  }
  return pTexture;
}

}  // namespace

// ---- The view origin ----

void MapBaseClass::AfterViewChange(int bViewMoved) {
  // Layer origins are refreshed even if the view stood still, but blocks are decoded only after a
  // move. Code that changes the origin ends here so that both stay in step with it.
  if (m_pMapRecord && (m_pMapRecord->nBottomLayer || m_pMapRecord->nTopLayer)) UpdateLayerOrigins();
  if (bViewMoved) DecodeVisibleBlocks();
}

void MapBaseClass::SetViewOrigin(int x, int y) {
  m_iViewX = ClampMapView(x, m_iWidth, GetScreenWidth());
  m_iViewY = ClampMapView(y, m_iHeight, GetScreenHeight());
  AfterViewChange(1);
}

void MapBaseClass::CentreViewOn(int x, int y) {
  const int sw = GetScreenWidth(), sh = GetScreenHeight();
  // An axis on which the map does not exceed the screen stays at 0. Otherwise x 1000 on an
  // 800-wide screen gives origin 600, before the clamp to the map.
  m_iViewX = m_iWidth > sw ? ClampMapView(x - sw / 2, m_iWidth, sw) : 0;
  m_iViewY = m_iHeight > sh ? ClampMapView(y - sh / 2, m_iHeight, sh) : 0;
  AfterViewChange(1);
}

int MapBaseClass::ScrollViewTowards(int x, int y) {
  const int nInterval = g_GameState.KeyRepeatDelay1;
  if (nInterval > 0) {
    // Until the interval has passed the view stays put and the answer is 0, even if it already
    // stands at the target; visible blocks are still decoded.
    if (GetNowTime() - m_dwLastScrollTime < static_cast<DWORD>(nInterval)) {
      DecodeVisibleBlocks();
      return 0;
    }
    m_dwLastScrollTime = GetNowTime();
  }
  const int nStep = kMapScrollStep + g_GameState.Reserved92;
  auto step = [nStep](int& v, int target) {
    // The last step snaps to the target instead of overshooting: with a step of 8, going from 0 to
    // 20 passes 8 and 16 and ends on 20.
    if (std::abs(target - v) <= nStep)
      v = target;
    else
      v += target > v ? nStep : -nStep;
  };
  // The axes advance separately, so the view moves diagonally until one is done and then straight.
  // The target is used as given, without the clamp that SetViewOrigin applies.
  step(m_iViewX, x);
  step(m_iViewY, y);
  AfterViewChange(1);
  return m_iViewX == x && m_iViewY == y ? 1 : 0;
}

void MapBaseClass::FollowMan(int nx, int ny, int ox, int oy, int, int) {
  const int sw = GetScreenWidth(), sh = GetScreenHeight();
  // The old origin is kept so that blocks are decoded only if following really moved the view.
  const int vx = m_iViewX, vy = m_iViewY;
  // The view follows only a man outside the central zone who moves away from the centre.
  auto follow = [](int nView, int nNew, int nOld, int nScreen, int nMap, int nZone) {
    int d = nNew - nOld;
    // These are the man's old and new places on the screen; the old one decides the zone. With a
    // screen of 800 and a zone of 40, the zone is 380..420. A step from 430 to 436 leads away from
    // it, so the view moves 6 too; the step back from 436 to 430 leaves the view still.
    const int ro = nOld - nView, rn = nNew - nView;
    if ((ro >= (nScreen - nZone) / 2 && (ro <= (nScreen + nZone) / 2 || ro > rn)) || (ro < (nScreen - nZone) / 2 && ro < rn))
      d = 0;
    return ClampMapView(nView + d, nMap, nScreen);
  };
  // The zone is 40 pixels wide and 30 high, and an axis on which the map fits the screen is not
  // touched.
  if (m_iWidth > sw) m_iViewX = follow(m_iViewX, nx, ox, sw, m_iWidth, 40);
  if (m_iHeight > sh) m_iViewY = follow(m_iViewY, ny, oy, sh, m_iHeight, 30);
  AfterViewChange(vx != m_iViewX || vy != m_iViewY);
}

int MapClass::EdgeScroll(int mx, int my, int bForced, int bWide) {
  const MapRecordStruct* pRecord = GetNowMapRecord();
  // A half-speed map refuses edge scrolling even when forced; bForced only overrides a record
  // whose bScroll is 0.
  if (!pRecord || pRecord->bHalfSpeed) return 0;
  if (!bForced && !pRecord->bScroll) return 0;
  const int sw = GetScreenWidth(), sh = GetScreenHeight();
  // The wide form enlarges the sensitive border from 8 to 108 pixels, but the step per call stays
  // 8.
  const int m = kMapScrollStep + (bWide ? 100 : 0);
  if (m <= mx && mx <= sw - m && m <= my && my <= sh - m) return 0;
  // The origin is saved because the move below is made first and taken back if the interval has
  // not passed yet.
  const int vx = m_iViewX, vy = m_iViewY;
  int dx = 0, dy = 0;
  // The min stops at the map's border: on a map of 1000 with a screen of 800, origin 196 goes to
  // 200. Once there, dx stays 0, so the cursor no longer shows a scroll arrow for that side.
  if (m_iViewX + sw < m_iWidth && mx > sw - m) m_iViewX = std::min(m_iViewX + kMapScrollStep, m_iWidth - sw), dx = 1;
  if (m_iViewX > 0 && mx < m) m_iViewX = std::max(m_iViewX - kMapScrollStep, 0), dx = -1;
  if (m_iViewY + sh < m_iHeight && my > sh - m) m_iViewY = std::min(m_iViewY + kMapScrollStep, m_iHeight - sh), dy = 1;
  if (m_iViewY > 0 && my < m) m_iViewY = std::max(m_iViewY - kMapScrollStep, 0), dy = -1;
  if (!dx && !dy) return 0;
  // Shapes by direction: up 2, up-right 3, right 4, down-right 5, down 8, down-left 9, left 10,
  // up-left 11.
  static const int kShapes[3][3] = {{11, 2, 3}, {10, 0, 4}, {9, 8, 5}};
  // The row is dy + 1 and the column dx + 1: up-right (dx 1, dy -1) reads row 0, column 2, which
  // is shape 3. The middle 0 is not reached, since no movement has already returned.
  if (g_pMouseCursor) g_pMouseCursor->SetCursorType(kShapes[dy + 1][dx + 1]);
  const int nInterval = g_GameState.KeyRepeatDelay1;
  // The cursor shape is already set, so it stays steady between steps. The timer is the one
  // ScrollViewTowards uses, so the two share one pace, and the answer is 1 even when the step is
  // taken back.
  if (nInterval > 0 && GetNowTime() - m_dwLastScrollTime < static_cast<DWORD>(nInterval)) {
    m_iViewX = vx, m_iViewY = vy;
  } else {
    m_dwLastScrollTime = GetNowTime();
  }
  AfterViewChange(1);
  return 1;
}

int MapClass::MoveCursorByKey(int nKey, int nStep, int bForced) {
  const MapRecordStruct* pRecord = GetNowMapRecord();
  if (!pRecord || pRecord->bHalfSpeed || (!bForced && !pRecord->bScroll) || !g_pGuiMouse) return 0;
  int dx = 0, dy = 0;
  // Each direction answers to two key codes that lie 128 apart, such as 71 and 199 for up-left;
  // any other key returns 0 and leaves the pointer alone.
  switch (nKey) {
    case 71: case 199: dx = -1, dy = -1; break;
    case 72: case 200: dy = -1; break;
    case 73: case 201: dx = 1, dy = -1; break;
    case 75: case 203: dx = -1; break;
    case 77: case 205: dx = 1; break;
    case 79: case 207: dx = -1, dy = 1; break;
    case 80: case 208: dy = 1; break;
    case 81: case 209: dx = 1, dy = 1; break;
    default: return 0;
  }
  // Only the pointer moves here, held within 0..screen size; the view is left to other calls.
  const int x = std::clamp(g_pGuiMouse->GetX() + dx * nStep, 0, GetScreenWidth());
  const int y = std::clamp(g_pGuiMouse->GetY() + dy * nStep, 0, GetScreenHeight());
  g_pGuiMouse->SetCursorPos(x, y);
  return 1;
}

// ---- Preview map and name panel ----

int MapBaseClass::DrawPreviewMap(int rx, int ry, int px, int py, CQKSurface* pSurface) {
  if (!g_GameState.DisplaySwitch || m_Preview.bNoPreview || m_Preview.nWidth <= 0) return 0;
  // A map of exactly the screen's size has nothing to scroll, so it gets no preview.
  if (m_iWidth == GetScreenWidth() && m_iHeight == GetScreenHeight()) return 0;
  m_Preview.nPanelX = px, m_Preview.nPanelY = py;
  // The preview is at a tenth of the map's scale: a view origin of 1230 becomes 123.
  m_Preview.nScrollX = m_iViewX / 10, m_Preview.nScrollY = m_iViewY / 10;
  int nRoleX = (rx - m_iViewX) / 10, nRoleY = (ry - m_iViewY) / 10;
  const int w = std::min(m_Preview.nWidth, kPreviewMaxWidth), h = std::min(m_Preview.nHeight, kPreviewMaxHeight);
  int nFrameW = 0, nFrameH = 0;
  if (g_pGeneralMenu) g_pGeneralMenu->GetPanelSize(84, &nFrameW, &nFrameH);
  // The picture is centred in panel 84: a frame 180 wide and a window of 160 leave 10 pixels on
  // the left. Without the menu object the frame counts as 0.
  m_Preview.nDrawX = px + (nFrameW - w) / 2;
  m_Preview.nDrawY = py + (nFrameH - h) / 2;
  int nShiftX = 0, nShiftY = 0;
  // Near the far edge the window stops but the role must not. With a preview of 200, a window of
  // 160 and a scroll of 60, the scroll falls back to 40 and the shift of 20 is added to the role's
  // place, which was measured from the view origin.
  if (m_Preview.nScrollX + w > m_Preview.nWidth) {
    nShiftX = m_Preview.nScrollX - (m_Preview.nWidth - w);
    m_Preview.nScrollX = m_Preview.nWidth - w;
  }
  if (m_Preview.nScrollY + h > m_Preview.nHeight) {
    nShiftY = m_Preview.nScrollY - (m_Preview.nHeight - h);
    m_Preview.nScrollY = m_Preview.nHeight - h;
  }
  nRoleX += nShiftX, nRoleY += nShiftY;
  m_Preview.nDrawX = std::max(0, m_Preview.nDrawX + g_GameState.Reserved152);
  m_Preview.nDrawY = std::max(0, m_Preview.nDrawY + g_GameState.Reserved156);
  // Panel 85 goes under the picture and panel 84 is drawn last, over the picture and its markers,
  // so this order matters.
  if (g_pGeneralMenu) g_pGeneralMenu->ShowPanelAt(px, py, 85, pSurface);
  CWQGraphics* pGraphics = GetWQGraphics();
  IDirect3DSurface9* pTexture = pGraphics ? pGraphics->GetMapBufferSurface() : nullptr;
  IDirect3DSurface9* pBack = KSGetWorldBackBuffer(g_WorldID);
  if (pTexture && pBack && GetScreenBitDepth() == 16) {
    // The window is kept on the screen.
    const int cw = std::min(w, GetScreenWidth() - m_Preview.nDrawX), ch = std::min(h, GetScreenHeight() - m_Preview.nDrawY);
    // The width and height were cut to what is left of the screen; if nothing is left, the copy is
    // skipped. The source rectangle shrinks with them, so the picture is cropped and not scaled.
    if (cw > 0 && ch > 0) {
      RECT rc{m_Preview.nScrollX, m_Preview.nScrollY, m_Preview.nScrollX + cw, m_Preview.nScrollY + ch};
      POINT pt{m_Preview.nDrawX, m_Preview.nDrawY};
      pGraphics->UpdateSurface(pTexture, &rc, pBack, &pt);
    }
  }
  const MapRecordStruct* pRecord = m_pMapRecord;
  // The count is held to 0..40, the size of the Links array, so a larger value cannot run past it.
  for (int i = 0; pRecord && g_pGeneralMenu && i < std::clamp(pRecord->nLinkCount, 0, kMapLinkMax); ++i) {
    const MapLinkStruct& l = pRecord->Links[i];
    if (!IsMapLinkOpen(l.nFlagA, l.nFlagB)) continue;
    const int lx = (l.nLeft + (l.nRight - l.nLeft) / 2) / 10;  // absolute points: the clamp of the scroll already places them
    const int ly = (l.nTop + (l.nBottom - l.nTop) / 2) / 10;
    // A link outside the visible window is skipped; for the others, subtracting the scroll turns
    // preview coordinates into window coordinates.
    if (lx < m_Preview.nScrollX || ly < m_Preview.nScrollY || lx >= m_Preview.nScrollX + w || ly >= m_Preview.nScrollY + h)
      continue;
    g_pGeneralMenu->ShowPanelOffset(m_Preview.nDrawX + lx - m_Preview.nScrollX, m_Preview.nDrawY + ly - m_Preview.nScrollY,
                                    817, pSurface);
  }
  // The marker is made on first need and kept in m_Preview; if making it failed, the next draw
  // tries again.
  if (!m_Preview.pMarkerTexture) m_Preview.pMarkerTexture = MakePreviewMarker();
  // The role is drawn only inside the window, and the 3 subtracted pixels centre the 6-pixel
  // marker on its point.
  if (pGraphics && m_Preview.pMarkerTexture && nRoleX >= 0 && nRoleY >= 0 && nRoleX < w && nRoleY < h)
    pGraphics->DrawTexture(static_cast<float>(m_Preview.nDrawX - 3 + nRoleX), static_cast<float>(m_Preview.nDrawY - 3 + nRoleY),
                           m_Preview.pMarkerTexture, 0, 0, 1.0f);
  if (g_pGeneralMenu) g_pGeneralMenu->ShowPanelAt(px, py, 84, pSurface);
  return 1;
}

void MapClass::DrawMapInfo(int rx, int ry, int px, int py, int nSide, CQKSurface* pSurface) {
  const bool bExactScreen = m_iWidth == GetScreenWidth() && m_iHeight == GetScreenHeight();
  const bool bWanted = g_GameState.DisplaySwitch && !m_Preview.bNoPreview && m_Preview.nWidth > 0;
  const bool bShown = bWanted && !bExactScreen;
  // The toolbar hears of it only when a preview was wanted.
  if (bWanted && g_pMenuSelect) g_pMenuSelect->GetToolBar().SetMapButton(bShown ? 1 : 0);
  if (bShown) DrawPreviewMap(rx, ry, px, py, pSurface);
  int nOffset = 0;
  // Without a preview above it, the name panel moves up by the height of panel 84: a height of 150
  // gives an offset of -150.
  if (!bShown && g_pGeneralMenu) {
    int w = 0, h = 0;
    g_pGeneralMenu->GetPanelSize(84, &w, &h);
    nOffset = -h;
  }
  int dx = 0;
  // Side 0 puts the name panel at the right edge, using the width of panel 40; any other side
  // leaves it at x 0.
  if (nSide == 0 && g_pGeneralMenu) {
    int w = 0, h = 0;
    g_pGeneralMenu->GetPanelSize(40, &w, &h);
    dx = GetScreenWidth() - w;
  }
  // The text target has to be set before ShowMapName, which writes through the same text object.
  if (g_pMainText) g_pMainText->SetTarget(2, pSurface);
  if (g_pGeneralMenu) g_pGeneralMenu->ShowPanelOffset(dx, nOffset, 39, pSurface);
  // ShowMapName takes its position from these two fields, so they must be stored before the call.
  m_nNamePanelX = dx, m_nNamePanelY = nOffset;
  ShowMapName();
}

void MapClass::ShowMapName() {
  const char* pszName = GetNowMapName();
  if (g_pMainText && pszName) g_pMainText->ShowItemMsgBy(m_nNamePanelX, m_nNamePanelY, 8, pszName);
}

// ---- Link markers and names ----

void MapClass::DrawLinkMarkers() {
  if (!g_GameState.MapLayerSwitch) return;
  const MapRecordStruct* pRecord = GetNowMapRecord();
  if (!pRecord) return;
  const bool bAll = (g_DebugFlags & kDebugAllLinkMarkers) != 0;
  int ox = 0, oy = 0;
  // The map offset counts only in centre modes 1 to 3; in other modes the link markers follow the
  // view origin alone.
  if (g_iMapCentreMode >= 1 && g_iMapCentreMode <= 3) ox = g_iMapOffsetX, oy = g_iMapOffsetY;
  char szBase[64];
  std::snprintf(szBase, sizeof szBase, "%s\\Map\\mappoint_", "UI");
  for (int i = 0; i < std::clamp(pRecord->nLinkCount, 0, kMapLinkMax); ++i) {
    const MapLinkStruct& l = pRecord->Links[i];
    if (!bAll && !IsMapLinkOpen(l.nFlagA, l.nFlagB)) continue;
    // The link's middle is turned into a screen point: left 1000, right 1100 and a view origin of
    // 700 give 350, plus the offset.
    const int x = l.nLeft + (l.nRight - l.nLeft) / 2 - m_iViewX + ox;
    const int y = l.nTop + (l.nBottom - l.nTop) / 2 - m_iViewY + oy;
    DrawNameLabel(x, y, l.nTargetMap);
    if (g_pGeneralMenu) {
      // The marker image is 128 pixels square, so the rectangle reaches 64 to each side of the
      // point.
      RECT rc{x - 64, y - 64, x + 64, y + 64};
      g_pGeneralMenu->ShowImageSequence(&rc, szBase, 8, 128, 128, 1, 100, 255);
    }
  }
  if (pRecord->bWorldExit == 1 && (bAll || IsMapLinkOpen(pRecord->nWorldFlagA, pRecord->nWorldFlagB)) && g_pMouseCursor) {
    const int x = pRecord->nWorldLeft + (pRecord->nWorldRight - pRecord->nWorldLeft) / 2 - m_iViewX;
    const int y = pRecord->nWorldTop + (pRecord->nWorldBottom - pRecord->nWorldTop) / 2 - m_iViewY;
    g_pMouseCursor->DrawLinkMarker(x, y, MapOverlaySurface(m_iDrawSurfaceMode));
  }
}

void MapClass::DrawNameLabel(int x, int y, int nMapId) {
  // A point off the screen gets no label at all, so a name does not appear for a marker that
  // cannot be seen.
  if (x < 0 || x > GetScreenWidth() || y < 0 || y > GetScreenHeight()) return;
  const MapRecordStruct* pRecord = m_pLinkTable ? m_pLinkTable->GetMapRecord(nMapId) : nullptr;
  if (!pRecord || !g_pGeneralMenu) return;
  CQKSurface* pSurface = MapOverlaySurface(m_iDrawSurfaceMode);
  int w = 0, h = 0;
  g_pGeneralMenu->GetPanelSize(42, &w, &h);
  // The label is centred on x. Its height follows the point: y 300 with a panel 25 high gives 300
  // - 27.5 = 272.5, cut to 272.
  const int lx = x - w / 2;
  // The label stands 1.1 panel heights above the point (single precision, truncated).
  const int ly = static_cast<int>(static_cast<float>(y) - 1.1f * static_cast<float>(h));
  // DrawHoverName tests the same option the other way round, so a name shows either here or at the
  // pointer, not both.
  if (!g_GameState.MapDisplayOption) return;
  g_pGeneralMenu->ShowPanelOffset(lx, ly, 42, pSurface);
  if (g_pMainText) g_pMainText->ShowItemMsgBy(lx + w / 2, ly, 12, pRecord->szName);
}

void MapClass::DrawHoverName(int nKind, int nId) {
  const char* pszName = nullptr;
  // Kind 1 looks the id up among the small maps; any other kind asks the world map control for a
  // point's name. No name means nothing is drawn.
  if (nKind == 1) {
    const MapRecordStruct* pRecord = m_pLinkTable ? m_pLinkTable->GetMapRecord(nId) : nullptr;
    pszName = pRecord ? pRecord->szName : nullptr;
  } else if (g_pBigMapControl) {
    pszName = g_pBigMapControl->GetSmallMapPointName(nId);
  }
  if (!pszName || !g_pGeneralMenu || !g_pGuiMouse) return;
  CQKSurface* pSurface = MapOverlaySurface(m_iDrawSurfaceMode);
  int w = 0, h = 0;
  g_pGeneralMenu->GetPanelSize(42, &w, &h);
  const int ty = std::max(0, g_pGuiMouse->GetY() - h);
  // The panel stays on the screen sideways: with a width of 100 on a screen of 800, the centre is
  // held to 50..750. The inner max keeps the upper bound from falling below the lower one, which
  // std::clamp requires, if the panel is wider than the screen.
  const int tx = std::clamp(g_pGuiMouse->GetX(), w / 2, std::max(w / 2, GetScreenWidth() - w / 2));
  // With the name-label mode on the names stand above the link markers instead.
  if (g_GameState.MapDisplayOption) return;
  g_pGeneralMenu->ShowPanelOffset(tx - w / 2, ty, 42, pSurface);
  if (g_pMainText) g_pMainText->ShowItemMsgBy(tx, ty, 12, pszName);
}

void MapClass::ShowMapText(int x, int y) {
  if (!g_pMessageClass) return;
  MessageStruct r{};
  r.nFlags = 4;
  r.lArgument = 0;
  r.nMsgIndex = 10;
  // The view origin is added because the caller gives a screen point; the message is placed in map
  // coordinates, 20 pixels above it.
  r.x = x + m_iViewX;
  r.y = y + m_iViewY - 20;
  r.nLifeTime = 1500;
  r.dwStartTime = GetNowTime();
  // The new text takes the place of the one the previous call added.
  if (m_nMapTextId && g_pMessageClass->IsMessageActive(m_nMapTextId)) g_pMessageClass->RemoveMessage(m_nMapTextId);
  // The id is kept so that the next call can find this text and remove it while it is still
  // active.
  m_nMapTextId = g_pMessageClass->AddMessage(&r, 0);
}
