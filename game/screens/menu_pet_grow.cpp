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
constexpr int kPetGrowPortraits[18] = {113, 153, 159, 112, 152, 158, 109, 149, 155,
                                       111, 151, 157, 108, 148, 154, 110, 150, 156};
constexpr int kPetGrowGroupSizes[6] = {1, 2, 1, 1, 2, 4};

void PetGrowPanelRect(int nPanel, int* pnX, int* pnY, int* pnW, int* pnH) {
  *pnX = *pnY = *pnW = *pnH = 0;
  if (!g_pGeneralMenu) return;
  g_pGeneralMenu->GetPanelPosition(nPanel, pnX, pnY);
  g_pGeneralMenu->GetPanelSize(nPanel, pnW, pnH);
}

}  // namespace

MenuPetGrow::MenuPetGrow(int* pnPetCount, RoleManClass* const* ppPets) : m_pnPetCount(pnPetCount) {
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
  if (!g_pMartialArtTableClass->GetMartialArtData(nMartialArt, nLevel)) return 0;
  return g_pMartialArtTableClass->GetMartialArtData(nMartialArt, nLevel + 1) ? 0 : 1;
}

void MenuPetGrow::Open() {
  int w = 0, h = 0;
  if (g_pGeneralMenu) g_pGeneralMenu->GetPanelSize(kPetGrowStatusPanel, &w, &h);
  m_pStatus = w > 0 && h > 0 ? CreateTrackedSurface(w, h, 0, 1, 0, __FILE__, __LINE__) : nullptr;
  if (!m_pStatus) ExitGameReport(__FILE__, __LINE__, "MenuRoleData StatusSurface Error", 0);
  m_pGrowth = CreateTrackedSurface(GetScreenWidth(), GetScreenHeight(), 0, 1, 0, __FILE__, __LINE__);
  if (!m_pGrowth) ExitGameReport(__FILE__, __LINE__, "MenuPetData GrowSurface Error", 0);
  const WORD wBlack = 0;
  FillSurfaceColor(m_pStatus, &wBlack);
  FillSurfaceColor(m_pGrowth, &wBlack);
  if (g_pGeneralMenu) g_pGeneralMenu->ShowPanelAt(0, 0, kPetGrowStatusPanel, m_pStatus);
}

void MenuPetGrow::Close() {
  m_pDialog = nullptr;  // never made in this game
  if (m_pStatus) ReleaseTrackedSurface(m_pStatus);
  if (m_pGrowth) ReleaseTrackedSurface(m_pGrowth);
  m_pStatus = m_pGrowth = nullptr;
  ReleaseCards();
}

void MenuPetGrow::ReleaseCards() {
  for (PetGrowRecord& r : m_Records) {
    if (r.pCard) ReleaseTrackedSurface(r.pCard);
    if (r.pTintedCard) ReleaseTrackedSurface(r.pTintedCard);
    r.pCard = r.pTintedCard = nullptr;
  }
}

void MenuPetGrow::Refresh(int nMode) {
  ReleaseCards();
  m_nSkillEntry = 0;
  for (PetGrowRecord& r : m_Records) r.bRedraw = 1;
  int x = 0, y = 0, w = 0, h = 0;
  PetGrowPanelRect(kPetGrowCardPanel, &x, &y, &w, &h);
  const int n = GetPetCount();
  for (int i = 0; i < n; ++i) {
    if (!m_pPets[i] || GetPortraitFrame(m_pPets[i]->GetManID()) < 0) continue;
    PetGrowRecord& r = m_Records[i];
    r.pCard = w > 0 && h > 0 ? CreateTrackedSurface(w, h, 0, 1, 0, __FILE__, __LINE__) : nullptr;
    if (!r.pCard) ExitGameReport(__FILE__, __LINE__, "AllocateClass RoleData Surface", 4);
    r.pTintedCard = CreateTrackedSurface(w, h, 0, 1, 0, __FILE__, __LINE__);
    if (!r.pTintedCard) ExitGameReport(__FILE__, __LINE__, "AllocateClass RoleData MixSurface", 4);
  }
  m_nMode = static_cast<unsigned char>(nMode ? 1 : 0);
  DrawCards();
  if (!m_pStatus || !g_pGeneralMenu) return;
  if (m_nMode == 0) {
    g_pGeneralMenu->ShowPanelAt(0, 0, kPetGrowStatusPanel, m_pStatus);
    return;
  }
  // The screen as it is now stays behind the page until the next refresh.
  if (CQKSurface* pWork = GetWorkSurface(); pWork && m_pGrowth) StretchCopySurface(pWork, m_pGrowth);
  g_pGeneralMenu->ShowPanelAt(0, 0, kPetGrowGrowthPanel, m_pStatus);
  g_pGeneralMenu->ShowMenuPanel(354, m_pStatus);
  g_pGeneralMenu->ShowMenuPanel(355, m_pStatus);
  if (g_pMainText) {
    g_pMainText->SetTarget(2, m_pStatus);
    g_pMainText->ShowItemMsg(368);
    g_pMainText->ShowItemMsg(369);
    g_pMainText->SetTarget(1, nullptr);
  }
}

void MenuPetGrow::DrawCards() {
  if (!g_pGeneralMenu) return;
  int nCardX = 0, nCardY = 0, w = 0, h = 0, nPortraitW = 0, nPortraitH = 0;
  PetGrowPanelRect(kPetGrowCardPanel, &nCardX, &nCardY, &w, &h);
  g_pGeneralMenu->GetPanelSize(kPetGrowPortraitPanel, &nPortraitW, &nPortraitH);
  const int n = GetPetCount();
  for (int i = 0; i < n; ++i) {
    PetGrowRecord& r = m_Records[i];
    const RoleManClass* pPet = m_pPets[i];
    if (!pPet || !r.pCard || !r.pTintedCard) continue;
    r.pszName = pPet->GetName();
    r.nManID = pPet->GetManID();
    r.nCardX = nCardX + kPetGrowCardStep * i;
    r.nCardY = nCardY;
    const WORD wKey = r.pCard->GetColorKey();
    FillSurfaceColor(r.pCard, &wKey);
    g_pGeneralMenu->ShowPanelAt(0, 0, m_nMode ? kPetGrowGrowthCardPanel : kPetGrowCardPanel, r.pCard);
    g_pGeneralMenu->ShowFrameOffset(0, -nPortraitH, GetPortraitFrame(r.nManID), kPetGrowPortraitPanel, r.pCard);
    if (g_pMainText && r.pszName && *r.pszName) {
      g_pMainText->SetTarget(2, r.pCard);
      g_pMainText->ShowItemMsg(kPetGrowNameText, r.pszName);
      g_pMainText->SetTarget(1, nullptr);
    }
    if (g_pProcessManData && g_pProcessManData->IsEntryMarked(pPet->GetRoleData(), 1))
      g_pGeneralMenu->ShowMenuPanel(kPetGrowMarkPanel, r.pCard);
    BltSurface(r.pCard, r.pTintedCard, 0, 0, 0);
    MixSurfaceColor(r.pTintedCard, 1, 0, 0, 0, kPetGrowTintLevel);
    r.bRedraw = 0;
  }
}

void MenuPetGrow::Render() {
  CQKSurface* pTarget = m_pTarget ? m_pTarget : GetBackSurface();
  if (!pTarget || !g_pGeneralMenu) return;
  if (m_nMode == 1 && m_pGrowth) StretchCopySurface(m_pGrowth, pTarget);
  int x = 0, y = 0;
  g_pGeneralMenu->GetPanelPosition(m_nMode ? kPetGrowGrowthPanel : kPetGrowStatusPanel, &x, &y);
  if (m_pStatus) BltSurface(m_pStatus, pTarget, x, y, 1);
  const int n = GetPetCount();
  for (int i = 0; i < n; ++i) {
    const PetGrowRecord& r = m_Records[i];
    if (CQKSurface* pCard = i == m_nSelected ? r.pCard : r.pTintedCard) BltSurface(pCard, pTarget, r.nCardX, r.nCardY, 1);
  }
  if (!g_pMainText || m_nSelected < 0 || m_nSelected >= n) return;
  g_pMainText->ShowItemMsgAt(x + (m_nSkillKind >= 1 ? 54 : 0), y, 348, g_pMainText->GetMsgString(459 + m_nSkillKind));
  if (m_nMode == 0) {
    g_pMainText->ShowItemMsgAt(x, y, 345);
    // Record 347 takes one number that nothing of the page gives a value.
    g_pMainText->ShowItemMsgAt(x, y, 347, 0);
    g_pMainText->ShowItemMsgAt(x, y, 346);
  }
}

bool MenuPetGrow::ProcessInput() {
  m_nActivateState = 1;
  return MenuWnd::ProcessInput();
}

bool MenuPetGrow::ProcessInput2() {
  m_nActivateState = 2;
  const bool bResult = MenuWnd::ProcessInput();
  m_nActivateState = 1;
  return bResult;
}

void MenuPetGrow::Activate() {
  if (m_nPageState == 0) m_nPageState = m_nActivateState;
}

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
    g_pGeneralMenu->GetPanelPosition(m_nMode ? kPetGrowGrowthPanel : kPetGrowStatusPanel, &bx, &by);
    g_pGuiMouse->SetCursorPos(bx + x + 3 * w / 4, by + y + 3 * h / 4);
  }
  // Page state 1: the skill list answers no entries in this game, so the pointer stays.
}
