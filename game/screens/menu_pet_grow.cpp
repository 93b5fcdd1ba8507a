/*
 * Draws the pet page from state that Refresh prepares, so Refresh has to run after Open and
 * whenever the pets or the mode change. Open makes the two surfaces, Refresh fills the card
 * records and, in growth mode, copies the work surface into the growth surface, and Render paints
 * from those records without asking the roles again. The mode decides which panels are drawn and
 * where the status panel's origin lies. Input merely moves a page state on, and that state decides
 * where the pointer may be placed.
 */
#include "game/screens/menu_pet_grow.h"

#include "base/core/error_log.h"
#include "base/gfx/qk_surface.h"
#include "base/gfx/screen_layer.h"
#include "base/gfx/surface_ops.h"
#include "base/text/text_msg.h"
#include "game/battle/process_man_data.h"
#include "game/core/gui_mouse.h"
#include "game/data/martial_art_table.h"
#include "game/data/role_man.h"
#include "game/gui/panels/general_menu.h"
#include "game/screens/old_page_shade.h"

namespace {

constexpr int kPetGrowStatusPanel = 87;
constexpr int kPetGrowGrowthPanel = 353;
constexpr int kPetGrowCardPanel = 348;
constexpr int kPetGrowGrowthCardPanel = 352;
constexpr int kPetGrowPortraitPanel = 350;
constexpr int kPetGrowMarkPanel = 351;
constexpr int kPetGrowButtonPanel = 410;
constexpr int kPetGrowCardStep = 132;
constexpr int kPetGrowNameText = 320;
constexpr int kPetGrowTintLevel = 100;
constexpr int kPetGrowFirstId = 21;
// Indexed by man id minus 21, so id 21 gives frame 113, id 24 gives 112 and id 38, the last one,
// gives 156.
constexpr int kPetGrowPortraits[18] = {113, 153, 159, 112, 152, 158, 109, 149, 155,
                                       111, 151, 157, 108, 148, 154, 110, 150, 156};
constexpr int kPetGrowGroupSizes[6] = {1, 2, 1, 1, 2, 4};

// The outputs are zeroed first, so without a general menu the caller gets an empty rectangle at 0,
// 0 rather than stale values.
void PetGrowPanelRect(int nPanel, int* pnX, int* pnY, int* pnW, int* pnH) {
  *pnX = *pnY = *pnW = *pnH = 0;
  if (!g_pGeneralMenu) return;
  g_pGeneralMenu->GetPanelPosition(nPanel, pnX, pnY);
  g_pGeneralMenu->GetPanelSize(nPanel, pnW, pnH);
}

}  // namespace

MenuPetGrow::MenuPetGrow(int* pnPetCount, RoleManClass* const* ppPets) : m_pnPetCount(pnPetCount) {
  // The pointers are copied once, while the count is read through its pointer at each use. A
  // non-null ppPets must have five readable entries, whatever the count says.
  for (int i = 0; ppPets && i < kPetGrowMaxPets; ++i) m_pPets[i] = ppPets[i];
}

MenuPetGrow::~MenuPetGrow() { Close(); }

int MenuPetGrow::GetPortraitFrame(int nManID) {
  const int i = nManID - kPetGrowFirstId;
  return i >= 0 && i < 18 ? kPetGrowPortraits[i] : -1;
}

int MenuPetGrow::GetPetCount() const {
  // The page holds five pets; a larger count is read as five.
  const int n = m_pnPetCount ? *m_pnPetCount : 0;
  return n < 0 ? 0 : n > kPetGrowMaxPets ? kPetGrowMaxPets : n;
}

// The start group counts from 0 but the group handed back counts from 1. Number 5 from start 0
// drops by 1, 2 and 1 to reach 1, which fits the fourth group: group 4, index 0. A number below 1
// passes the size test at once and is refused there; on false the outputs stay untouched.
bool MenuPetGrow::FindGroupEntry(int nNumber, int nStartGroup, int* pnGroup, int* pnIndex) {
  for (int g = nStartGroup < 0 ? 0 : nStartGroup; g < 6; ++g) {
    if (nNumber <= kPetGrowGroupSizes[g]) {
      if (nNumber < 1) return false;
      if (pnGroup) *pnGroup = g + 1;
      if (pnIndex) *pnIndex = nNumber - 1;
      return true;
    }
    nNumber -= kPetGrowGroupSizes[g];
  }
  return false;
}

// Abilities are numbered from 1 and stored from 0. The answer is also 0 for a null role, a number
// out of range or a missing table, so 0 does not by itself mean the top level.
int MenuPetGrow::CanAbilityGrow(const RoleDataStruct* pData, int nAbility) {
  if (!pData || nAbility < 1 || nAbility > kRoleAbilityCount || !g_pMartialArtTableClass) return 0;
  const int nLevel = pData->Abilities[nAbility - 1].nLevel;
  return g_pMartialArtTableClass->GetAbilityData(nAbility, nLevel) &&
                 g_pMartialArtTableClass->GetAbilityData(nAbility, nLevel + 1)
             ? 1
             : 0;
}

int MenuPetGrow::IsMartialArtAtTop(const RoleDataStruct* pData, int nMartialArt) {
  if (!pData || nMartialArt < 1 || nMartialArt > kRoleMartialArtCount || !g_pMartialArtTableClass) return 0;
  const int nLevel = pData->MartialArts[nMartialArt - 1].nLevel;
  // Without data for the present level the answer is 0, so a level unknown to the table is not
  // taken for the top one.
  if (!g_pMartialArtTableClass->GetMartialArtData(nMartialArt, nLevel)) return 0;
  return g_pMartialArtTableClass->GetMartialArtData(nMartialArt, nLevel + 1) ? 0 : 1;
}

void MenuPetGrow::Open() {
  int w = 0, h = 0;
  if (g_pGeneralMenu) g_pGeneralMenu->GetPanelSize(kPetGrowStatusPanel, &w, &h);
  m_pStatus = w > 0 && h > 0 ? CreateTrackedSurface(w, h, 0, 1, 0, __FILE__, __LINE__) : nullptr;
  if (!m_pStatus) ExitGameReport(__FILE__, __LINE__, "MenuRoleData StatusSurface Error", 0);
  // Sized to the screen because Refresh stretches the whole work surface into it and Render
  // stretches it back.
  m_pGrowth = CreateTrackedSurface(GetScreenWidth(), GetScreenHeight(), 0, 1, 0, __FILE__, __LINE__);
  if (!m_pGrowth) ExitGameReport(__FILE__, __LINE__, "MenuPetData GrowSurface Error", 0);
  const WORD wBlack = 0;
  FillSurfaceColor(m_pStatus, &wBlack);
  FillSurfaceColor(m_pGrowth, &wBlack);
}

// Can be run repeatedly, as the destructor does after an ordinary close: released pointers are
// nulled. Clearing bCard keeps DrawCards from showing old records until the next Refresh.
void MenuPetGrow::Close() {
  m_pDialog = nullptr;  // never made in this game
  if (m_pStatus) ReleaseTrackedSurface(m_pStatus);
  if (m_pGrowth) ReleaseTrackedSurface(m_pGrowth);
  m_pStatus = m_pGrowth = nullptr;
  for (PetGrowRecord& r : m_Records) r.bCard = 0;
}

void MenuPetGrow::Refresh(int nMode) {
  m_nSkillEntry = 0;
  // All five records are reset, not just the counted ones, so a pet that has left the party leaves
  // no card behind if the count grows again before a refresh.
  for (PetGrowRecord& r : m_Records) r = PetGrowRecord{}, r.bRedraw = 1;
  int nCardX = 0, nCardY = 0, w = 0, h = 0;
  PetGrowPanelRect(kPetGrowCardPanel, &nCardX, &nCardY, &w, &h);
  const int n = GetPetCount();
  for (int i = 0; i < n; ++i) {
    PetGrowRecord& r = m_Records[i];
    const RoleManClass* pPet = m_pPets[i];
    if (!pPet || GetPortraitFrame(pPet->GetManID()) < 0) continue;
    // The record keeps the pointer, not the text, so the name must stay alive until the next
    // Refresh.
    r.pszName = pPet->GetName();
    r.nManID = pPet->GetManID();
    // The place follows the pet's index, so a pet without a card leaves a gap: the third pet lies
    // 264 pixels right of the first even if the second is skipped.
    r.nCardX = nCardX + kPetGrowCardStep * i;
    r.nCardY = nCardY;
    r.bMarked = g_pProcessManData && g_pProcessManData->IsEntryMarked(pPet->GetRoleData(), 1) ? 1 : 0;
    r.bCard = 1;
    r.bRedraw = 0;
  }
  m_nMode = static_cast<unsigned char>(nMode ? 1 : 0);
  // The screen as it is now stays behind the page until the next refresh.
  if (CQKSurface* pWork = GetWorkSurface(); m_nMode == 1 && pWork && m_pGrowth) StretchCopySurface(pWork, m_pGrowth);
}

// Uses the general menu unchecked; Render returns before this call when there is none.
void MenuPetGrow::DrawCards(CQKSurface* pTarget) {
  GeneralMenu& menu = *g_pGeneralMenu;
  int nPortraitW = 0, nPortraitH = 0;
  menu.GetPanelSize(kPetGrowPortraitPanel, &nPortraitW, &nPortraitH);
  if (g_pMainText) g_pMainText->SetTarget(2, pTarget);
  const int n = GetPetCount();
  for (int i = 0; i < n; ++i) {
    const PetGrowRecord& r = m_Records[i];
    if (!r.bCard) continue;
    const int nCardPanel = m_nMode ? kPetGrowGrowthCardPanel : kPetGrowCardPanel;
    menu.ShowPanelAt(r.nCardX, r.nCardY, nCardPanel, pTarget);
    // The portrait is raised by its own panel height, so that it stands above the card's origin.
    menu.ShowFrameOffset(r.nCardX, r.nCardY - nPortraitH, GetPortraitFrame(r.nManID), kPetGrowPortraitPanel, pTarget);
    if (r.bMarked) menu.ShowPanelOffset(r.nCardX, r.nCardY, kPetGrowMarkPanel, pTarget);
    const bool bTinted = i != m_nSelected;
    // Shading comes after the card, portrait and mark, because it has to darken what is already
    // drawn.
    if (bTinted) ShadeOldPagePanel(r.nCardX, r.nCardY, nCardPanel, kPetGrowTintLevel);
    if (g_pMainText && r.pszName && *r.pszName) {
      // Texts are drawn last, over every panel: a tinted card's name is dimmed to match.
      if (bTinted) TextMsgClass::SetTextAlpha(255 - kPetGrowTintLevel);
      g_pMainText->ShowItemMsgBy(r.nCardX, r.nCardY, kPetGrowNameText, r.pszName);
      // Without the reset the dimming of this name, alpha 155, would carry over to the texts that
      // follow.
      TextMsgClass::ResetTextAlpha();
    }
  }
  if (g_pMainText) g_pMainText->SetTarget(1, nullptr);
}

void MenuPetGrow::DrawStatus(CQKSurface* pTarget, int x, int y) {
  GeneralMenu& menu = *g_pGeneralMenu;
  // Mode 0 needs a single panel, and its texts are left to Render. Growth mode stacks two more
  // panels and two texts, counted from the same origin x, y.
  if (m_nMode == 0) {
    menu.ShowPanelAt(x, y, kPetGrowStatusPanel, pTarget);
    return;
  }
  menu.ShowPanelAt(x, y, kPetGrowGrowthPanel, pTarget);
  menu.ShowPanelOffset(x, y, 354, pTarget);
  menu.ShowPanelOffset(x, y, 355, pTarget);
  if (!g_pMainText) return;
  g_pMainText->SetTarget(2, pTarget);
  g_pMainText->ShowItemMsgBy(x, y, 368);
  g_pMainText->ShowItemMsgBy(x, y, 369);
  g_pMainText->SetTarget(1, nullptr);
}

void MenuPetGrow::Render() {
  CQKSurface* pTarget = m_pTarget ? m_pTarget : GetBackSurface();
  if (!pTarget || !g_pGeneralMenu) return;
  if (m_nMode == 1 && m_pGrowth) StretchCopySurface(m_pGrowth, pTarget);
  int x = 0, y = 0;
  g_pGeneralMenu->GetPanelPosition(m_nMode ? kPetGrowGrowthPanel : kPetGrowStatusPanel, &x, &y);
  // The backing goes down before the panels, since a later copy would cover them; both use the
  // origin of the current mode's panel.
  if (m_pStatus) BltSurface(m_pStatus, pTarget, x, y, 1);
  DrawStatus(pTarget, x, y);
  DrawCards(pTarget);
  const int n = GetPetCount();
  // The texts below concern the selected pet, so a selection outside the current count ends the
  // drawing here, with panels and cards already done.
  if (!g_pMainText || m_nSelected < 0 || m_nSelected >= n) return;
  g_pMainText->SetTarget(2, pTarget);
  // Kind 0 takes message 459 unshifted; kind 1 takes message 460 and is moved 54 pixels right.
  if (const char* pszTitle = g_pMainText->GetMsgString(459 + m_nSkillKind))
    g_pMainText->ShowItemMsgBy(x + (m_nSkillKind >= 1 ? 54 : 0), y, 348, pszTitle);
  if (m_nMode == 0) {
    g_pMainText->ShowItemMsgBy(x, y, 345);
    // Record 347 takes one number that nothing of the page gives a value.
    g_pMainText->ShowItemMsgBy(x, y, 347, 0);
    g_pMainText->ShowItemMsgBy(x, y, 346);
  }
  g_pMainText->SetTarget(1, nullptr);
}

bool MenuPetGrow::ProcessInput() {
  m_nActivateState = 1;
  return MenuWnd::ProcessInput();
}

// The state is put back to 1 afterwards so that an activation outside this pass leads to page
// state 1 again.
bool MenuPetGrow::ProcessInput2() {
  m_nActivateState = 2;
  const bool bResult = MenuWnd::ProcessInput();
  m_nActivateState = 1;
  return bResult;
}

void MenuPetGrow::Activate() {
  if (m_nPageState == 0) m_nPageState = m_nActivateState;
}

// The growth button flag takes precedence over the page state. The pointer goes to three quarters
// of the target: a card at x 100 with a width of 120 puts it at x 190.
void MenuPetGrow::PlaceCursor() {
  if (!g_pGuiMouse || !g_pGeneralMenu) return;
  int x = 0, y = 0, w = 0, h = 0;
  if (m_nPageState == 0 && !m_bGrowthButton) {
    if (m_nSelected < 0 || m_nSelected >= GetPetCount()) return;
    PetGrowPanelRect(kPetGrowCardPanel, &x, &y, &w, &h);
    const PetGrowRecord& r = m_Records[m_nSelected];
    g_pGuiMouse->SetCursorPos(r.nCardX + 3 * w / 4, r.nCardY + 3 * h / 4);
  } else if (m_bGrowthButton) {
    int bx = 0, by = 0;
    PetGrowPanelRect(kPetGrowButtonPanel, &x, &y, &w, &h);
    // The button's stored position is relative to the status panel, so that panel's origin for the
    // current mode is added to it.
    g_pGeneralMenu->GetPanelPosition(m_nMode ? kPetGrowGrowthPanel : kPetGrowStatusPanel, &bx, &by);
    g_pGuiMouse->SetCursorPos(bx + x + 3 * w / 4, by + y + 3 * h / 4);
  }
  // Page state 1: the skill list answers no entries in this game, so the pointer stays.
}
