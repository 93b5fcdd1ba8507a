// The window manager of the in-map windows.
#include "game/gui/windows/wnd_manager.h"

#include <algorithm>

#include "base/gfx/image_convert.h"
#include "base/gfx/screen_layer.h"
#include "base/gfx/surface_ops.h"
#include "game/gui/windows/window_services.h"

// The constructor sets it, so the manager built last is the one it names.
WndManager* g_pWndManager = nullptr;

namespace {
constexpr int kToolTipPanel = 42;  // its height is the tool tip's
constexpr int kToolTipText = 2;    // text colour 2, size 12
}  // namespace

WndManager::WndManager() { g_pWndManager = this; }

WndManager::~WndManager() {
  // When a newer manager has taken the pointer over, the older one's end must leave it alone.
  if (g_pWndManager == this) g_pWndManager = nullptr;
  m_Windows.clear();
}

int WndManager::AddWindow(MenuPage* pWindow) {
  // The id is the list size before the insertion, unique because entries are never erased. The
  // window joins at the back, which is the bottom of the stack: index 0 is the top.
  const int nId = static_cast<int>(m_Windows.size());
  m_Windows.push_back({nId, 1, pWindow});
  return nId;
}

// Searches by id because MsgProc reorders the list, so an id soon stops matching its position. The
// returned pointer holds only until the next AddWindow or raise.
WndManager::Entry* WndManager::FindEntry(int nId) {
  for (auto it = m_Windows.rbegin(); it != m_Windows.rend(); ++it)
    if (it->nId == nId) return &*it;
  return nullptr;
}

const WndManager::Entry* WndManager::FindEntry(int nId) const { return const_cast<WndManager*>(this)->FindEntry(nId); }

void WndManager::ShowWindow(int nId) {
  if (Entry* e = FindEntry(nId)) e->bShown = 1;
}

void WndManager::HideWindow(int nId) {
  if (Entry* e = FindEntry(nId)) e->bShown = 0;
}

void WndManager::ToggleWindow(int nId) {
  if (m_bDisabled) return;
  if (Entry* e = FindEntry(nId)) e->bShown = !e->bShown;
}

int WndManager::IsWindowShown(int nId) const {
  const Entry* e = FindEntry(nId);
  return e && e->bShown ? 1 : 0;
}

int WndManager::InitWindow(int nId) {
  Entry* e = FindEntry(nId);
  return e && e->pWindow ? e->pWindow->Restore() : 0;
}

int WndManager::IsMouseOverWindow() {
  for (auto it = m_Windows.rbegin(); it != m_Windows.rend(); ++it)
    if (it->bShown && it->pWindow && it->pWindow->IsMouseOver()) return 1;
  return 0;
}

int WndManager::MsgProc(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (m_bDisabled) return 0;
  m_pszToolTip = nullptr;
  // The modal window gets the message whatever its shown flag says, and the listed windows get
  // nothing even when it answers 0.
  if (m_pModal) {
    m_pModal->SetInput(m_pOwnerInput);
    return m_pModal->MsgProc(uMsg, wParam, lParam);
  }
  for (size_t i = 0; i < m_Windows.size(); ++i) {
    Entry& e = m_Windows[i];
    if (!e.bShown || !e.pWindow) continue;
    e.pWindow->SetInput(m_pOwnerInput);
    // A handler may call AddWindow and so move the vector's storage; e is not read after this
    // call, and the loop goes on by index.
    const int nResult = e.pWindow->MsgProc(uMsg, wParam, lParam);
    if (!nResult) continue;
    // Neighbour swaps carry the entry to the front: with A, B, C and C handling the message, the
    // list becomes A, C, B and then C, A, B.
    for (size_t j = i; j > 0; --j) std::swap(m_Windows[j], m_Windows[j - 1]);
    return nResult;
  }
  return 0;
}

void WndManager::Render() {
  if (m_bDisabled) return;
  CQKSurface* pSurface = GetBackSurface();
  // Back to front, so that the window at index 0 is painted last and covers the others.
  for (auto it = m_Windows.rbegin(); it != m_Windows.rend(); ++it) {
    if (!it->bShown || !it->pWindow) continue;
    it->pWindow->SetTarget(pSurface);
    it->pWindow->Render();
  }
  RenderToolTip();
}

void WndManager::SetToolTip(int x, int y, const char* pszText) {
  m_nToolTipX = x;
  m_nToolTipY = y;
  m_pszToolTip = pszText;
}

MenuPage* WndManager::GetWindowAt(int nIndex) const {
  return nIndex >= 0 && nIndex < static_cast<int>(m_Windows.size()) ? m_Windows[static_cast<size_t>(nIndex)].pWindow
                                                                      : nullptr;
}

void WndManager::RenderToolTip() {
  CQKSurface* pSurface = GetBackSurface();
  if (!m_pszToolTip || !pSurface) return;
  const int nWidth = MeasureWindowText(kToolTipText, m_pszToolTip) + 16;
  int nPanelWidth = 0, nHeight = 0;
  GetMenuPanels().GetPanelSize(kToolTipPanel, &nPanelWidth, &nHeight);
  const int nScreenW = GetScreenWidth(), nScreenH = GetScreenHeight();
  // Centres the box 3 pixels left of the given x: x 100 and width 76 give 59 to 135. The result is
  // then pushed back inside the left or right screen edge.
  int nLeft = m_nToolTipX - 3 - nWidth / 2;
  if (nLeft <= 0) nLeft = 0;
  else if (nLeft + nWidth > nScreenW) nLeft = nScreenW - nWidth;
  int nTop = m_nToolTipY - nHeight;
  if (nTop + nHeight > nScreenH) nTop = nScreenH - nHeight;
  RECT box{nLeft, nTop - 2, nLeft + nWidth, nTop + nHeight};
  FillSurfaceRect(pSurface, &box, MakeRGB16(255, 245, 205));
  ShowWindowText(nLeft + nWidth / 2 + 2, nTop + 2, kToolTipText, m_pszToolTip);
}
