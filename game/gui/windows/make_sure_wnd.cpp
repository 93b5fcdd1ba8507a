// The confirmation window.
#include "game/gui/windows/make_sure_wnd.h"

#include "base/core/error_log.h"
#include "base/gfx/qk_surface.h"
#include "base/gfx/screen_layer.h"
#include "base/gfx/surface_ops.h"
#include "base/text/text_msg.h"
#include "game/core/gui_mouse.h"
#include "game/gui/windows/bubble_manager.h"
#include "game/gui/windows/window_services.h"

int g_nToolBarWndId = 0;
int g_nMakeSureWndId = 1;
int g_nHiddenWndId = 0;

namespace {
constexpr int kBackPanel = 741;
constexpr int kButtonPanel = 776;
constexpr int kButtonDownPanel = 778;
constexpr int kButtonText = 855;
constexpr int kButtonDownText = 857;
constexpr int kWindowText = 854;
}  // namespace

int MakeSureWnd::Restore() {
  // Dropping the old surface first lets Restore be called again without leaking it.
  Release();
  MenuPanels& panels = GetMenuPanels();
  // Returning here leaves the surface null, which DrawContent and Render test before they draw.
  if (!panels.GetPanelSize(kBackPanel, &m_nWidth, &m_nHeight) || m_nWidth <= 0 || m_nHeight <= 0) return 0;
  m_nX = (GetScreenWidth() - m_nWidth) / 2;
  m_nY = (GetScreenHeight() - m_nHeight) / 2;
  m_pSurface = CreateTrackedSurface(m_nWidth, m_nHeight, 0, 1, 0, __FILE__, __LINE__);
  if (!m_pSurface) ExitGameReport(__FILE__, __LINE__, "FriendWnd Surface", 0);
  DrawContent();
  return 1;
}

void MakeSureWnd::Release() {
  if (!m_pSurface) return;
  ReleaseTrackedSurface(m_pSurface);
  m_pSurface = nullptr;
}

void MakeSureWnd::DrawContent() {
  if (!m_pSurface) return;
  const WORD wKey = GetColorKey();
  // Filling with the colour key first makes every pixel the panels leave uncovered transparent
  // when Render copies the surface. The background, button and texts must follow in this order,
  // each over the last.
  FillSurfaceColor(m_pSurface, &wKey);
  MenuPanels& panels = GetMenuPanels();
  panels.ShowPanelAt(0, 0, kBackPanel, m_pSurface);
  panels.ShowPanelAt(0, 0, m_bConfirmed ? kButtonDownPanel : kButtonPanel, m_pSurface);
  // The texts sit where their records of the main text table place them.
  if (g_pMainText) g_pMainText->ShowItemMsg(m_bConfirmed ? kButtonDownText : kButtonText);
  ShowWindowText(0, 0, kWindowText, m_szText);
}

void MakeSureWnd::Render() {
  CQKSurface* pTarget = m_pTarget ? m_pTarget : GetBackSurface();
  if (m_pSurface && pTarget) BltSurface(m_pSurface, pTarget, m_nX, m_nY, 1);
}

int MakeSureWnd::IsMouseOver() {
  return g_pGuiMouse && g_pGuiMouse->IsInArea(m_nX, m_nY, m_nWidth, m_nHeight) ? 1 : 0;
}

void MakeSureWnd::HandleMouse(int* pnResult, int* pbClicked) {
  *pnResult = *pbClicked = 0;
  // With the cursor on the window the flag is cleared and then set again only by a press on the
  // button; with the cursor elsewhere it keeps its last value.
  if (IsMouseOver()) m_bConfirmed = 0;
  int px = 0, py = 0, pw = 0, ph = 0;
  MenuPanels& panels = GetMenuPanels();
  // The button panel's position is relative to the window, so the window's origin is added for the
  // hit test.
  if (g_pGuiMouse && panels.GetPanelPosition(kButtonPanel, &px, &py) && panels.GetPanelSize(kButtonPanel, &pw, &ph) &&
      g_pGuiMouse->IsInArea(m_nX + px, m_nY + py, pw, ph) && m_pInput) {
    if (m_pInput->bLeftPressed) {
      m_bConfirmed = 1;
      *pnResult = *pbClicked = 1;
    }
    // The release alone hides the window; the click was already reported at the press.
    if (m_pInput->bLeftReleased && g_pWndManager) g_pWndManager->HideWindow(g_nMakeSureWndId);
  }
  // Redrawn on each call so that the button picture and its text follow the flag.
  DrawContent();
}

int MakeSureWnd::MsgProc(UINT, WPARAM, LPARAM) {
  int nResult = 0, bClicked = 0;
  HandleMouse(&nResult, &bClicked);
  return bClicked;
}

// At most 63 bytes are kept, and the new text appears with the next DrawContent.
void MakeSureWnd::SetText(const char* pszText) { CopyBig5Text(m_szText, sizeof m_szText, pszText); }
