#include "game/screens/menu_hero_data.h"

#include "base/core/error_log.h"
#include "base/gfx/qk_surface.h"
#include "base/gfx/screen_layer.h"
#include "base/gfx/surface_ops.h"
#include "base/text/text_msg.h"
#include "game/core/data_library.h"
#include "game/core/gui_mouse.h"
#include "game/data/role_man.h"
#include "game/gui/panels/general_menu.h"
#include "platform/datalib/default_message.h"

namespace {

constexpr int kHeroStatusPanel = 87;
constexpr int kHeroCardPanel = 348;
constexpr int kHeroPortraitPanel = 350;
constexpr int kHeroPortraits[kHeroDataMaxHeroes] = {113, 153, 159, 112, 152, 158, 109};
constexpr int kHeroNameText = 320;
constexpr int kHeroDescriptionBase = 840;
constexpr int kHeroTintLevel = 100;
constexpr int kHeroTextTargetSurface = 2;
constexpr int kHeroTextTargetBack = 1;

}  // namespace

MenuHeroData::MenuHeroData(int* pnHeroCount, RoleManClass* const* ppHeroes) : m_pnHeroCount(pnHeroCount) {
  for (int i = 0; ppHeroes && i < kHeroDataMaxHeroes; ++i) m_pHeroes[i] = ppHeroes[i];
}

MenuHeroData::~MenuHeroData() { Close(); }

int MenuHeroData::GetPortraitFrame(int nManID) {
  return nManID >= 0 && nManID < kHeroDataMaxHeroes ? kHeroPortraits[nManID] : -1;
}

int MenuHeroData::GetHeroCount() const {
  // The page holds seven heroes; a larger count is read as seven.
  const int n = m_pnHeroCount ? *m_pnHeroCount : 0;
  return n < 0 ? 0 : n > kHeroDataMaxHeroes ? kHeroDataMaxHeroes : n;
}

void MenuHeroData::Open() {
  int w = 0, h = 0;
  if (g_pGeneralMenu) g_pGeneralMenu->GetPanelSize(kHeroStatusPanel, &w, &h);
  m_pStatus = w > 0 && h > 0 ? CreateTrackedSurface(w, h, 0, 1, 0, __FILE__, __LINE__) : nullptr;
  if (!m_pStatus) ExitGameReport(__FILE__, __LINE__, "MenuHeroData StatusSurface Error", 0);
  const WORD wBlack = 0;
  FillSurfaceColor(m_pStatus, &wBlack);
  DrawStatus();
}

void MenuHeroData::Close() {
  if (m_pStatus) ReleaseTrackedSurface(m_pStatus);
  m_pStatus = nullptr;
  ReleaseCards();
}

void MenuHeroData::ReleaseCards() {
  for (HeroDataRecord& r : m_Records) {
    if (r.pCard) ReleaseTrackedSurface(r.pCard);
    if (r.pTintedCard) ReleaseTrackedSurface(r.pTintedCard);
    r.pCard = r.pTintedCard = nullptr;
  }
}

void MenuHeroData::Render() {
  CQKSurface* pTarget = m_pTarget ? m_pTarget : GetBackSurface();
  int x = 0, y = 0;
  if (!m_pStatus || !pTarget || !g_pGeneralMenu || !g_pGeneralMenu->GetPanelPosition(kHeroStatusPanel, &x, &y)) return;
  BltSurface(m_pStatus, pTarget, x, y, 1);
}

void MenuHeroData::Refresh() {
  ReleaseCards();
  for (HeroDataRecord& r : m_Records) r.bRedraw = 1;
  int w = 0, h = 0;
  if (g_pGeneralMenu) g_pGeneralMenu->GetPanelSize(kHeroCardPanel, &w, &h);
  const int n = GetHeroCount();
  for (int i = 0; i < n; ++i) {
    if (!m_pHeroes[i] || GetPortraitFrame(m_pHeroes[i]->GetManID()) < 0) continue;
    HeroDataRecord& r = m_Records[i];
    r.pCard = w > 0 && h > 0 ? CreateTrackedSurface(w, h, 0, 1, 0, __FILE__, __LINE__) : nullptr;
    if (!r.pCard) ExitGameReport(__FILE__, __LINE__, "AllocateClass HeroData Surface", 4);
    r.pTintedCard = CreateTrackedSurface(w, h, 0, 1, 0, __FILE__, __LINE__);
    if (!r.pTintedCard) ExitGameReport(__FILE__, __LINE__, "AllocateClass HeroData MixSurface", 4);
  }
  DrawCardSurfaces();
  DrawStatus();
}

void MenuHeroData::DrawCardSurfaces() {
  if (!g_pGeneralMenu) return;
  int nCardX = 0, nCardY = 0, nPortraitW = 0, nPortraitH = 0;
  g_pGeneralMenu->GetPanelPosition(kHeroCardPanel, &nCardX, &nCardY);
  g_pGeneralMenu->GetPanelSize(kHeroPortraitPanel, &nPortraitW, &nPortraitH);
  const int n = GetHeroCount();
  for (int i = 0; i < n; ++i) {
    HeroDataRecord& r = m_Records[i];
    const RoleManClass* pHero = m_pHeroes[i];
    if (!pHero || !r.pCard || !r.pTintedCard) continue;
    r.pszName = pHero->GetName();
    r.nManID = pHero->GetManID();
    r.nCardX = nCardX + kHeroDataCardStep * i;
    r.nCardY = nCardY;
    const WORD wKey = r.pCard->GetColorKey();
    FillSurfaceColor(r.pCard, &wKey);
    g_pGeneralMenu->ShowPanelAt(0, 0, kHeroCardPanel, r.pCard);
    if (g_pMainText) g_pMainText->SetTarget(kHeroTextTargetSurface, r.pCard);
    g_pGeneralMenu->ShowFrameOffset(0, -nPortraitH, GetPortraitFrame(r.nManID), kHeroPortraitPanel, r.pCard);
    if (r.pszName && *r.pszName && g_pMainText) g_pMainText->ShowItemMsg(kHeroNameText, r.pszName);
    BltSurface(r.pCard, r.pTintedCard, 0, 0, 0);
    MixSurfaceColor(r.pTintedCard, 1, 0, 0, 0, kHeroTintLevel);
    r.bRedraw = 0;
  }
  if (g_pMainText) g_pMainText->SetTarget(kHeroTextTargetBack, nullptr);
}

void MenuHeroData::DrawStatus() {
  if (!m_pStatus || !g_pGeneralMenu) return;
  g_pGeneralMenu->ShowPanelAt(0, 0, kHeroStatusPanel, m_pStatus);
  for (int nPanel : {818, 146, 147}) g_pGeneralMenu->ShowMenuPanel(nPanel, m_pStatus);
  int x146 = 0, y146 = 0;
  g_pGeneralMenu->GetPanelPosition(146, &x146, &y146);
  for (int row = 0; row < 5; ++row) g_pGeneralMenu->ShowPanelOffset(x146, y146 + 30 * row, 148, m_pStatus);
  if (!g_pMainText) return;
  g_pMainText->SetTarget(kHeroTextTargetSurface, m_pStatus);
  for (int n = 143; n <= 148; ++n) g_pMainText->ShowItemMsg(n);
  if (m_nSelected >= 0 && m_nSelected < GetHeroCount() && m_pHeroes[m_nSelected]) {
    const RoleManClass* pHero = m_pHeroes[m_nSelected];
    const char* pszText = g_pDefaultMessage ? g_pDefaultMessage->GetString(pHero->GetManID() + kHeroDescriptionBase) : nullptr;
    if (pszText) g_pMainText->ShowItemMsgInBox(0, 0, 154, 20, 3, pszText);
    if (const RoleDataStruct* pData = pHero->GetRoleData()) {
      g_pMainText->ShowItemMsg(142, pData->nLevel);
      for (int a = 0; a < kRoleAttributes; ++a) g_pMainText->ShowItemMsg(149 + a, pData->nAttr[a]);
    }
  }
  g_pMainText->SetTarget(kHeroTextTargetBack, nullptr);
}

void MenuHeroData::DrawCards(CQKSurface* pSurface) {
  if (!pSurface) return;
  const int n = GetHeroCount();
  for (int i = 0; i < n; ++i) {
    const HeroDataRecord& r = m_Records[i];
    CQKSurface* pCard = i == m_nSelected ? r.pCard : r.pTintedCard;
    if (pCard) BltSurface(pCard, pSurface, r.nCardX, r.nCardY, 1);
  }
}

void MenuHeroData::PlaceCursorOnCard() {
  if (m_nSelected < 0 || m_nSelected >= GetHeroCount() || !g_pGeneralMenu || !g_pGuiMouse) return;
  int w = 0, h = 0;
  g_pGeneralMenu->GetPanelSize(kHeroCardPanel, &w, &h);
  const HeroDataRecord& r = m_Records[m_nSelected];
  g_pGuiMouse->SetCursorPos(r.nCardX + 3 * w / 4, r.nCardY + 3 * h / 4);
}
