/*
 * Draws a page of up to seven heroes: a status panel with the chosen hero's text, level and
 * attributes, and a row of portrait cards. Refresh resets the card records and fills them through
 * PlaceCards; drawing and cursor placement then take card positions from those records, so a
 * changed layout shows only after they are placed again. Open creates the surface that Close
 * releases, and Close also hides the cards, so a reopened page needs its cards placed anew.
 */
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
#include "game/screens/old_page_shade.h"
#include "platform/datalib/default_message.h"

namespace {

constexpr int kHeroStatusPanel = 87;
constexpr int kHeroCardPanel = 348;
constexpr int kHeroPortraitPanel = 350;
// Indexed by man ID, not by place in the party; the values are frames of panel 350.
constexpr int kHeroPortraits[kHeroDataMaxHeroes] = {113, 153, 159, 112, 152, 158, 109};
constexpr int kHeroNameText = 320;
// The man ID is added to this, so ID 3 reads default message 843.
constexpr int kHeroDescriptionBase = 840;
constexpr int kHeroTintLevel = 100;
constexpr int kHeroTextTargetSurface = 2;
constexpr int kHeroTextTargetBack = 1;

}  // namespace

// The count is kept as a pointer and must outlive the page. The hero pointers are copied once, and
// a non-null array must have all seven entries whatever the count.
MenuHeroData::MenuHeroData(int* pnHeroCount, RoleManClass* const* ppHeroes) : m_pnHeroCount(pnHeroCount) {
  for (int i = 0; ppHeroes && i < kHeroDataMaxHeroes; ++i) m_pHeroes[i] = ppHeroes[i];
}

MenuHeroData::~MenuHeroData() { Close(); }

// The -1 for an ID outside the table is what makes PlaceCards leave a hero without a card.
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
  // Without the menu or with an empty panel the size stays 0, no surface is made and the error
  // report follows.
  m_pStatus = w > 0 && h > 0 ? CreateTrackedSurface(w, h, 0, 1, 0, __FILE__, __LINE__) : nullptr;
  if (!m_pStatus) ExitGameReport(__FILE__, __LINE__, "MenuHeroData StatusSurface Error", 0);
  const WORD wBlack = 0;
  FillSurfaceColor(m_pStatus, &wBlack);
}

// May run again from the destructor after an explicit call, since the pointer is null by then.
void MenuHeroData::Close() {
  if (m_pStatus) ReleaseTrackedSurface(m_pStatus);
  m_pStatus = nullptr;
  for (HeroDataRecord& r : m_Records) r.bCard = 0;
}

void MenuHeroData::Render() {
  CQKSurface* pTarget = m_pTarget ? m_pTarget : GetBackSurface();
  int x = 0, y = 0;
  if (!pTarget || !g_pGeneralMenu || !g_pGeneralMenu->GetPanelPosition(kHeroStatusPanel, &x, &y)) return;
  // The black surface goes down first, then the status panel, then the cards, each over the one
  // before.
  if (m_pStatus) BltSurface(m_pStatus, pTarget, x, y, 1);
  DrawStatus(pTarget, x, y);
  DrawCards(pTarget);
}

void MenuHeroData::Refresh() {
  // The redraw mark stays set only on records that PlaceCards does not fill.
  for (HeroDataRecord& r : m_Records) r = HeroDataRecord{}, r.bRedraw = 1;
  PlaceCards();
}

void MenuHeroData::PlaceCards() {
  if (!g_pGeneralMenu) return;
  int nCardX = 0, nCardY = 0;
  g_pGeneralMenu->GetPanelPosition(kHeroCardPanel, &nCardX, &nCardY);
  const int n = GetHeroCount();
  for (int i = 0; i < n; ++i) {
    HeroDataRecord& r = m_Records[i];
    const RoleManClass* pHero = m_pHeroes[i];
    // A skipped hero keeps its column, so later cards do not move up. Its record is not cleared
    // here; Refresh does that beforehand.
    if (!pHero || GetPortraitFrame(pHero->GetManID()) < 0) continue;
    // Kept as a pointer, so the hero's name must stay valid while the card is shown.
    r.pszName = pHero->GetName();
    r.nManID = pHero->GetManID();
    r.nCardX = nCardX + kHeroDataCardStep * i;
    r.nCardY = nCardY;
    r.bCard = 1;
    r.bRedraw = 0;
  }
}

void MenuHeroData::DrawStatus(CQKSurface* pTarget, int x, int y) {
  GeneralMenu& menu = *g_pGeneralMenu;
  menu.ShowPanelAt(x, y, kHeroStatusPanel, pTarget);
  for (int nPanel : {818, 146, 147}) menu.ShowPanelOffset(x, y, nPanel, pTarget);
  int x146 = 0, y146 = 0;
  menu.GetPanelPosition(146, &x146, &y146);
  // Five rows 30 pixels apart, counted from panel 146: the last lies 120 below the first.
  for (int row = 0; row < 5; ++row) menu.ShowPanelOffset(x + x146, y + y146 + 30 * row, 148, pTarget);
  if (!g_pMainText) return;
  g_pMainText->SetTarget(kHeroTextTargetSurface, pTarget);
  for (int n = 143; n <= 148; ++n) g_pMainText->ShowItemMsgBy(x, y, n);
  // With no valid selection only the fixed labels are drawn.
  if (m_nSelected >= 0 && m_nSelected < GetHeroCount() && m_pHeroes[m_nSelected]) {
    const RoleManClass* pHero = m_pHeroes[m_nSelected];
    const char* pszText = g_pDefaultMessage ? g_pDefaultMessage->GetString(pHero->GetManID() + kHeroDescriptionBase) : nullptr;
    if (pszText) g_pMainText->ShowItemMsgInBox(x, y, 154, 20, 3, pszText);
    if (const RoleDataStruct* pData = pHero->GetRoleData()) {
      g_pMainText->ShowItemMsgBy(x, y, 142, pData->nLevel);
      // Text item 149 + a shows attribute a, so the items must keep the order of nAttr.
      for (int a = 0; a < kRoleAttributes; ++a) g_pMainText->ShowItemMsgBy(x, y, 149 + a, pData->nAttr[a]);
    }
  }
  // The text object is shared, so the target is set back; otherwise later texts would still go to
  // this page's surface.
  g_pMainText->SetTarget(kHeroTextTargetBack, nullptr);
}

void MenuHeroData::DrawCards(CQKSurface* pSurface) {
  if (!pSurface || !g_pGeneralMenu) return;
  GeneralMenu& menu = *g_pGeneralMenu;
  int nPortraitW = 0, nPortraitH = 0;
  menu.GetPanelSize(kHeroPortraitPanel, &nPortraitW, &nPortraitH);
  if (g_pMainText) g_pMainText->SetTarget(kHeroTextTargetSurface, pSurface);
  const int n = GetHeroCount();
  for (int i = 0; i < n; ++i) {
    const HeroDataRecord& r = m_Records[i];
    if (!r.bCard) continue;
    menu.ShowPanelAt(r.nCardX, r.nCardY, kHeroCardPanel, pSurface);
    // The portrait stands on the card's top edge: a card at y 300 with a portrait 120 high puts it
    // at 180.
    menu.ShowFrameOffset(r.nCardX, r.nCardY - nPortraitH, GetPortraitFrame(r.nManID), kHeroPortraitPanel, pSurface);
    // With nothing selected every card is tinted.
    const bool bTinted = i != m_nSelected;
    if (bTinted) ShadeOldPagePanel(r.nCardX, r.nCardY, kHeroCardPanel, kHeroTintLevel);
    if (r.pszName && *r.pszName && g_pMainText) {
      // Texts are drawn last, over every panel: a tinted card's name is dimmed to match.
      if (bTinted) TextMsgClass::SetTextAlpha(255 - kHeroTintLevel);
      g_pMainText->ShowItemMsgBy(r.nCardX, r.nCardY, kHeroNameText, r.pszName);
      // Reset after each name so that the dimmed alpha of 155 does not carry over to the selected
      // card or other texts.
      TextMsgClass::ResetTextAlpha();
    }
  }
  if (g_pMainText) g_pMainText->SetTarget(kHeroTextTargetBack, nullptr);
}

void MenuHeroData::PlaceCursorOnCard() {
  if (m_nSelected < 0 || m_nSelected >= GetHeroCount() || !g_pGeneralMenu || !g_pGuiMouse) return;
  int w = 0, h = 0;
  g_pGeneralMenu->GetPanelSize(kHeroCardPanel, &w, &h);
  const HeroDataRecord& r = m_Records[m_nSelected];
  // Three quarters across and down the card: an 80 by 40 card at (100, 200) gives (160, 230). The
  // records must have been placed first.
  g_pGuiMouse->SetCursorPos(r.nCardX + 3 * w / 4, r.nCardY + 3 * h / 4);
}
