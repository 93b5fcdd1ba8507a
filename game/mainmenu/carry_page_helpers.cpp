/*
 * Fills the controls of a page: rows for party members, icon pictures and the effect lines of an
 * item. The member panel hides its rows, then packs the roles and after them the pets that pass
 * its tests into rows from the top, recording each pointer under its row number.
 * CarryShowMemberBars can later refresh the bars of one row alone, given the member recorded for
 * it.
 */
#include "game/mainmenu/carry_page_helpers.h"

#include <cstdio>

#include "base/core/memory_tracker.h"
#include "game/data/item_class.h"
#include "game/data/role_man.h"
#include "game/gui/menu/menu_gui_button.h"
#include "game/gui/menu/menu_gui_static.h"

namespace carry_page {

namespace {

// Percent of a current value against its maximum, in floating point; 0 for a maximum of 0.
float CarryBarPercent(int nValue, int nMaximum) {
  // Converting before the multiplication keeps the fraction: 1 of 3 gives about 33.3. The result
  // is not clamped, so a value above its maximum gives more than 100.
  return nMaximum ? static_cast<float>(nValue) * 100.0f / static_cast<float>(nMaximum) : 0.0f;
}

MenuGUIElement* CarryButtonElement(MenuGUI* pDialog, int nRow, const char* pszElement) {
  return pDialog->GetElement(kCarryRoleButtons[nRow], MENU_CONTROL_BUTTON, pszElement);
}

// A positive nPetFrame selects the pet elements and is their image frame; 0 selects the person
// elements, with the man id as frame. The member's role data must not be null.
void CarryShowMember(MenuGUI* pDialog, int nRow, RoleManClass* pMember, int nPetFrame) {
  CarryShowControl(pDialog, kCarryRoleButtons[nRow], MENU_CONTROL_BUTTON, true);
  const bool bPet = nPetFrame > 0;
  const int nFrame = bPet ? nPetFrame : pMember->GetManID();
  if (MenuGUIElement* e = CarryButtonElement(pDialog, nRow, bPet ? "PetSmallHead" : "SmallHead")) {
    e->SetImageFrame(nFrame);
    e->SetVisible(1);
  }
  // The row may have shown the other kind of member before, so the unused head is hidden
  // explicitly.
  CarryShowElement(CarryButtonElement(pDialog, nRow, bPet ? "SmallHead" : "PetSmallHead"), 0);
  if (MenuGUIElement* e = CarryButtonElement(pDialog, nRow, bPet ? "PetName" : "Name")) {
    e->SetImageFrame(nFrame);
    e->SetVisible(1);
  }
  CarryShowElement(CarryButtonElement(pDialog, nRow, bPet ? "Name" : "PetName"), 0);
  CarryShowMemberBars(pDialog, nRow, pMember);
  pDialog->SetElementNumber(kCarryRoleButtons[nRow], MENU_CONTROL_BUTTON, "Lv", pMember->GetRoleData()->nLevel);
}

}  // namespace

MenuGUIControl* CarryCloneRow(MenuGUIControl* pTemplate) {
  if (auto* pButton = dynamic_cast<MenuGUIButton*>(pTemplate)) return pButton->Clone();
  if (auto* pStatic = dynamic_cast<MenuGUIStatic*>(pTemplate)) return pStatic->Clone();
  // Reached for a null template too, since dynamic_cast of null gives null.
  return nullptr;
}

void CarryShowIconBits(MenuGUIElement* e, BYTE* pBits, int nWidth, int nHeight) {
  if (e) {
    if (pBits) e->BuildSprite(0, pBits, nWidth, nHeight, kCarryIconFormat);
    e->SetVisible(pBits ? 1 : 0);
  }
  // The bits are freed even when there is no element, so the caller hands them over and must not
  // use them afterwards.
  if (pBits) FreeMemory(pBits);
}

int CarryFillMemberPanel(MenuGUI* pDialog, RoleManClass** ppRoles, int nRoles, RoleManClass** ppPets, int nPets,
                    RoleManClass** ppShown) {
  if (!pDialog || !ppShown) return 0;
  for (const char* pszName : kCarryRoleButtons) CarryShowControl(pDialog, pszName, MENU_CONTROL_BUTTON, false);
  int n = 0;
  for (int i = 0; ppRoles && i < nRoles && i < 9; ++i) {
    RoleManClass* p = ppRoles[i];
    // Skipped entries do not advance n, so the list A, null, B fills rows 0 and 1 without a gap.
    if (!p || !p->IsState(kManStateRole) || !p->GetRoleData() || !p->IsFightMember()) continue;
    if (n >= kCarryShownMembers) return n;
    ppShown[n] = p;
    CarryShowMember(pDialog, n, p, 0);
    ++n;
  }
  for (int i = 0; ppPets && i < nPets && i < 5; ++i) {
    RoleManClass* p = ppPets[i];
    if (!p || !p->IsState(kManStateFollower) || !p->GetRoleData() || !p->IsFightMember()) continue;
    if (n >= kCarryShownMembers) return n;
    // A pet of another id ends the panel: it and the pets after it get no row.
    const int nBase = CarryBasePetIndex(p->GetManID());
    if (nBase < 0) return n;
    ppShown[n] = p;
    // The index is raised by one because frame 0 would mean a person: base index 0 becomes frame
    // 1.
    CarryShowMember(pDialog, n, p, nBase + 1);
    ++n;
  }
  return n;
}

void CarryShowMemberBars(MenuGUI* pDialog, int nRow, RoleManClass* pMember) {
  if (!pDialog || !pMember || nRow < 0 || nRow >= kCarryShownMembers) return;
  // The role data is read without a null test, so the member must have some.
  const RoleDataStruct& d = *pMember->GetRoleData();
  if (MenuGUIElement* e = CarryButtonElement(pDialog, nRow, "SmallHP")) e->SetScale(CarryBarPercent(d.nHP, d.nMaxHP), 100.0f);
  if (MenuGUIElement* e = CarryButtonElement(pDialog, nRow, "SmallMP")) e->SetScale(CarryBarPercent(d.nMP, d.nMaxMP), 100.0f);
}

void CarryShowItemEffects(MenuGUIControl* pPanel, int nItemId, const ItemDataStruct* pItem, int nFirstTitle) {
  constexpr int kLines = 7;
  constexpr int kPercentKind = 53;
  constexpr const char* kFullWidthPercent = "\xA2\x48";  // the Big5 full-width percent sign
  struct Line {
    int nValue;
    bool bApplies;
  };
  const Line lines[kLines] = {
      {pItem->nMaxHP, pItem->nMaxHP != 0},
      {pItem->nMaxMP, pItem->nMaxMP != 0},
      {pItem->nPower, pItem->nPower != 0 && !g_pItemClass->PowerFieldIsEffect(nItemId)},
      {pItem->nIForce, pItem->nIForce != 0},
      {pItem->nStrong, pItem->nStrong != 0},
      {pItem->nDefend, pItem->nDefend != 0 && !g_pItemClass->DefendFieldIsEffect(nItemId)},
      {pItem->nSpeed, pItem->nSpeed != 0 && !g_pItemClass->SpeedFieldIsEffect(nItemId)},
  };
  char szTitle[24], szValueName[24];
  const auto lineNames = [&](int nLine) {
    std::snprintf(szTitle, sizeof szTitle, "Eff%02d_Title", nLine + 1);
    std::snprintf(szValueName, sizeof szValueName, "Eff%02d_Value", nLine + 1);
  };
  int nLine = 0;
  for (int order = 0; order < kLines; ++order) {
    if (!lines[order].bApplies) continue;
    const bool bPool = order < 2;  // max HP and max MP
    int nValue = lines[order].nValue;
    // For this item type the sign is turned before formatting: a stored 50 shows as "-50", and a
    // stored -50 as "+50".
    if (bPool && pItem->nType == 13) nValue = -nValue;
    const char* pszUnit = bPool && pItem->nEffectKind == kPercentKind ? kFullWidthPercent : "";
    char szValue[32];
    if (nValue > 0)
      std::snprintf(szValue, sizeof szValue, "+%d%s", nValue, pszUnit);
    else
      std::snprintf(szValue, sizeof szValue, "%d%s", nValue, pszUnit);
    lineNames(nLine++);
    // Names count the lines shown, while the title text follows the fixed order of the table. With
    // only nMaxHP 50 and nSpeed -3 set, in an item of another type and effect kind, Eff01 shows
    // title nFirstTitle and "+50", and Eff02 shows title nFirstTitle + 6 and "-3".
    CarrySetShownText(pPanel->GetElement(szTitle), CarryMainText(nFirstTitle + order));
    CarrySetShownText(pPanel->GetElement(szValueName), szValue);
  }
  // Hides the lines left over, which may still show the effects of an earlier item.
  for (; nLine < kLines; ++nLine) {
    lineNames(nLine);
    CarryShowElement(pPanel->GetElement(szTitle), 0);
    CarryShowElement(pPanel->GetElement(szValueName), 0);
  }
}

}  // namespace carry_page
