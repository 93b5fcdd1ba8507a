/*
 * Runs the page on which a shown member's martial arts are listed and cast outside battle on the
 * members of the panel. Opening fills the panel and m_ppShown, then builds the list for
 * m_nSelMember; the row arrays turn a list row back into an art id. Picking a row either casts a
 * party-wide art at once or starts a drag, and while m_bDragging is set, choosing a member casts
 * instead of selecting. UseMartialArt pays the cost, applies the art and refills the panel.
 * Members are addressed by shown position, so the panel has to be filled before anything looks one
 * up.
 */
#include "game/mainmenu/menu_use_martial.h"

#include <cstdio>

#include "base/core/memory_tracker.h"
#include "base/text/message_format.h"
#include "game/battle/martial_art_cost.h"
#include "game/data/martial_art_table.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/gui/menu/menu_gui_static.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "game/mainmenu/carry_page_helpers.h"

using namespace carry_page;

namespace {

constexpr int kUseMartialTitleText = 630;
constexpr int kUseMartialCostText = 631;
constexpr int kUseMartialHelpTitle = 133;
constexpr int kUseMartialLevelFormat = 627;
constexpr int kUseMartialAreaFormat = 628;
constexpr int kUseMartialCostFormat = 629;
constexpr int kUseMartialComboFormat = 758;
constexpr int kUseMartialAreaTexts = 385;  // + area 0..69
constexpr int kUseMartialLineBuffer = 128;
// Area 66 reaches each shown member whatever the target; area 0 is refused unless caster and
// target are the same.
constexpr int kUseMartialAreaAll = 66;
constexpr int kUseMartialAreaSelf = 0;

// The learned level of art n (0 when not learned or out of range).
int UseMartialLevel(const RoleManClass* pRole, int nId) {
  // Art ids start at 1 and the role's array at 0, so art 1 is entry 0. The range check keeps id 0
  // from reading before the array.
  if (!pRole || nId < 1 || nId > kRoleMartialArtCount) return 0;
  const SkillEntryStruct& entry = pRole->GetRoleData()->MartialArts[nId - 1];
  return entry.nLearned ? entry.nLevel : 0;
}

// A copy of the art's record at a level; false when there is none.
bool UseMartialRecord(int nId, int nLevel, MartialArtLevelStruct* pOut) {
  // Copying matters because the table hands out one working record, which a later request would
  // overwrite while the caller still uses it. Level 0, meaning not learned, is turned away before
  // the table is asked.
  const MartialArtLevelStruct* p = g_pMartialArtTableClass && nLevel > 0
                                       ? g_pMartialArtTableClass->GetMartialArtData(nId, nLevel)
                                       : nullptr;
  if (!p) return false;
  *pOut = *p;
  return true;
}

// A line of the help panel from a main-text format, through the validating formatter into
// its 128-byte buffer; hidden when the value is absent.
void UseMartialLine(MenuGUIControl* pData, const char* pszElement, bool bShown, int nFormat,
                    std::initializer_list<MsgArg> args) {
  MenuGUIElement* e = pData ? pData->GetElement(pszElement) : nullptr;
  if (!e) return;
  if (!bShown) {
    e->SetVisible(0);
    return;
  }
  char szLine[kUseMartialLineBuffer];
  FormatMessageText(szLine, sizeof szLine, CarryMainText(nFormat), args);
  CarrySetShownText(e, szLine);
}

}  // namespace

// The page owns this array of pointers but not the members it points to; the destructor frees just
// the array.
MenuUseMartial::MenuUseMartial(MenuGUI* pDialog) : SubMenuPage(pDialog, "MartialUse") {
  m_ppShown =
      static_cast<RoleManClass**>(AllocateZeroedMemory(kCarryShownMembers, sizeof(RoleManClass*), __FILE__, __LINE__));
}

MenuUseMartial::~MenuUseMartial() {
  if (m_ppShown) FreeMemory(m_ppShown);
  m_ppShown = nullptr;
}

void MenuUseMartial::Open(const SubMenuOpenArgs& args) {
  OpenUseMartial(args.pMainDialog, args.pDropDialog, args.pnRoleCount, args.ppRoles, args.pnPetCount, args.ppPets,
                 args.bByMouse);
}

void MenuUseMartial::OpenUseMartial(MenuGUI* pMainDialog, MenuGUI* pDropDialog, int* pnRoleCount,
                                    RoleManClass** ppRoles, int* pnPetCount, RoleManClass** ppPets, int bByMouse) {
  m_pDropDialog = pDropDialog;
  m_ppRoles = ppRoles;
  // Counts are copied now, with null read as 0, but the member arrays are kept by pointer and must
  // stay valid while the page uses them.
  m_nRoleCount = pnRoleCount ? *pnRoleCount : 0;
  m_ppPets = ppPets;
  m_nPetCount = pnPetCount ? *pnPetCount : 0;
  if (g_pMartialArtTableClass) g_pMartialArtTableClass->InitIconSlot(8);
  BeginOpen(pMainDialog);
  // The panel fills m_ppShown, from which the list takes its member, so this comes before
  // RefreshMartialList.
  FillRolePanel();
  RegisterCallbacks();
  FocusPageControl("Role1", MENU_CONTROL_BUTTON, bByMouse);
  // Set before the refresh, which builds the list for this member and locks its button.
  m_nSelMember = 0;
  RefreshMartialList();
  ShowMartialHelp(0);
  m_pDialog->SetElementText("MartialList", MENU_CONTROL_LISTBOX, "MartialTitle", CarryMainText(kUseMartialTitleText));
  m_pDialog->SetElementText("MartialList", MENU_CONTROL_LISTBOX, "MartialCost", CarryMainText(kUseMartialCostText));
  m_pDialog->SetElementText("MartialList", MENU_CONTROL_LISTBOX, "MartialLV", CarryMainText(kCarryLvTitleText));
  m_pDialog->SetElementText("MartialHelp", MENU_CONTROL_STATIC, "HelpTitle", CarryMainText(kUseMartialHelpTitle));
  for (const char* pszName : kCarryRoleButtons)
    m_pDialog->SetElementText(pszName, MENU_CONTROL_BUTTON, "LvTitle", CarryMainText(kCarryLvTitleText));
  // ShowMartialHelp(0) returns without hiding anything when there is no selected member or no
  // table, so both panels are also hidden here.
  CarryShowControl(m_pDialog, "MartialData", MENU_CONTROL_STATIC, false);
  CarryShowControl(m_pDialog, "MartialHelp", MENU_CONTROL_STATIC, false);
}

void MenuUseMartial::Close(int bByMouse) {
  // Ending the drag first clears the cursor icon and enables the list again, so the next opening
  // doesn't start in the middle of a cast.
  EndDrag();
  SubMenuPage::Close(bByMouse);
}

void MenuUseMartial::RegisterCallbacks() {
  // The user pointer carries the page, not the button, so each button needs its own static
  // function to tell which position was used.
  static constexpr MenuGUICallback kRoles[kCarryShownMembers] = {OnRole1, OnRole2, OnRole3, OnRole4, OnRole5, OnRole6};
  for (int k = 0; k < kCarryShownMembers; ++k)
    if (MenuGUIControl* p = CarryFind(m_pDialog, kCarryRoleButtons[k], MENU_CONTROL_BUTTON)) p->SetCallback(kRoles[k], this);
  if (MenuGUIControl* p = CarryFind(m_pDialog, "MartialList", MENU_CONTROL_LISTBOX)) p->SetCallback(OnMartialList, this);
}

void MenuUseMartial::FillRolePanel() {
  m_nShownCount = CarryFillMemberPanel(m_pDialog, m_ppRoles, m_nRoleCount, m_ppPets, m_nPetCount, m_ppShown);
}

// Rebuilds the rows from the selected member's learned arts. m_RowMartial and m_RowDisabled are
// filled in step with the list, and OnList reads them by the selected index.
void MenuUseMartial::RefreshMartialList() {
  MenuGUIListBox* pList = CarryFindList(m_pDialog, "MartialList");
  if (!pList) return;
  pList->RemoveAllItems();
  MenuGUIControl* pTemplate = pList->GetRowControl();
  if (!g_pRoleManGroupControl || !g_pRoleManGroupControl->GetNowRoleManGroup()) return;
  m_nRowCount = 0;
  for (std::int32_t& n : m_RowMartial) n = 0;
  for (std::int32_t& n : m_RowDisabled) n = 0;
  RoleManClass* pMember = GetShown(m_nSelMember);
  if (!pMember || !pMember->GetRoleData() || !g_pMartialArtTableClass) return;
  for (int k = 0; k < m_nShownCount; ++k) CarrySetLock(m_pDialog, kCarryRoleButtons[k], MENU_CONTROL_BUTTON, k == m_nSelMember);
  const RoleDataStruct& d = *pMember->GetRoleData();
  const int nCount = g_pMartialArtTableClass->GetMartialArtCount();
  // Three limits apply: the arts in the table, the entries in the role's array and the rows the
  // page can hold.
  for (int n = 1; n <= nCount && n <= kRoleMartialArtCount && m_nRowCount < kCarryListRows; ++n) {
    const int nLevel = UseMartialLevel(pMember, n);
    MartialArtLevelStruct rec;
    // One of the bits 0x10 and 0x20 is enough to list an art: flags 0x10 pass, flags 0x0F don't.
    if (nLevel < 1 || !UseMartialRecord(n, nLevel, &rec) || !(rec.nFlags & 0x30)) continue;
    // Rows start out disabled, and just the kinds UseMartialArt accepts (20, 63 and 68) can clear
    // this. Other listed arts can be read about but not picked.
    int bDisabled = 1;
    // Kind 68 is paid in HP as a share of the maximum and must leave at least 1: with 500 maximum
    // HP and 20 percent the price is 100, so 100 HP disables the row and 101 does not. The product
    // is taken in 64 bits so that a large maximum can't overflow.
    if (rec.nKind == 20 || rec.nKind == 63)
      bDisabled = d.nMP < rec.nMPCost;
    else if (rec.nKind == 68)
      bDisabled = d.nHP <= static_cast<int>(static_cast<std::int64_t>(d.nMaxHP) * rec.nKindParam[1] / 100);
    m_RowMartial[m_nRowCount] = n;
    m_RowDisabled[m_nRowCount] = bDisabled;
    ++m_nRowCount;
    MenuGUIControl* pRow = CarryCloneRow(pTemplate);
    if (!pRow) continue;
    char szText[16];
    CarrySetShownText(pRow->GetElement("MartiaTitle"), g_pMartialArtTableClass->GetMartialArtName(n));
    std::snprintf(szText, sizeof szText, "%d", GetMartialArtUseMP(pMember, &rec));
    CarrySetShownText(pRow->GetElement("MartiaCost"), szText);
    std::snprintf(szText, sizeof szText, "%d", nLevel);
    CarrySetShownText(pRow->GetElement("MartiaLV"), szText);
    pRow->SetEnabled(!bDisabled);
    // A row the list did not accept still belongs to this function and is deleted here.
    if (FAILED(pList->AddItem(pRow))) GUIDelete(pRow);
  }
}

// Id 0 hides both panels; any other id fills them for the selected member. An art the member
// hasn't learned has no record, so its level, combo, area and cost lines are hidden while name,
// icon and help remain.
void MenuUseMartial::ShowMartialHelp(int nId) {
  MenuGUIControl* pHelp = CarryFind(m_pDialog, "MartialHelp", MENU_CONTROL_STATIC);
  MenuGUIControl* pData = CarryFind(m_pDialog, "MartialData", MENU_CONTROL_STATIC);
  RoleManClass* pMember = GetShown(m_nSelMember);
  if (!pHelp || !pData || !pMember || !g_pMartialArtTableClass) return;
  pHelp->SetVisible(nId != 0);
  pData->SetVisible(nId != 0);
  if (nId == 0) return;
  if (BYTE* pBits = g_pMartialArtTableClass->GetMartialArtIconBits(nId, 1)) {
    int nWidth = 0, nHeight = 0;
    g_pMartialArtTableClass->GetIconSize(&nWidth, &nHeight);
    if (MenuGUIElement* e = pData->GetElement("Icon")) e->BuildSprite(0, pBits, nWidth, nHeight, kCarryIconFormat);
    // The icon bits belong to the caller and are freed once the sprite has been built from them.
    FreeMemory(pBits);
  }
  const char* pszName = g_pMartialArtTableClass->GetMartialArtName(nId);
  if (!pszName) {
    CarryShowElement(pHelp->GetElement("Title"), 0);
    CarryShowElement(pHelp->GetElement("Help"), 0);
    return;
  }
  CarrySetShownText(pData->GetElement("Name"), pszName);
  const int nLevel = UseMartialLevel(pMember, nId);
  const MartialArtIndexStruct* pIndex = g_pMartialArtTableClass->GetMartialArtIndex(nId);
  const int nLevelCount = pIndex ? pIndex->nLevelCount : 0;
  // Left unset when no record is found, so each later read of it depends on bRecord.
  MartialArtLevelStruct rec;
  const bool bRecord = UseMartialRecord(nId, nLevel, &rec);
  const bool bArea = bRecord && rec.nCategory >= 0 && rec.nCategory <= 69;
  const int nCombo = bRecord ? rec.nShownValue : 0;
  const int nCost = bRecord ? GetMartialArtUseMP(pMember, &rec) : 0;
  UseMartialLine(pData, "Level", nLevel != 0, kUseMartialLevelFormat, {nLevel, nLevelCount});
  UseMartialLine(pData, "Combo", nCombo != 0, kUseMartialComboFormat, {nCombo});
  // The arguments are built even for a hidden line, so the index falls back to 0 instead of
  // reading a category that is unset or out of range.
  UseMartialLine(pData, "Area", bArea, kUseMartialAreaFormat,
                 {CarryMainText(kUseMartialAreaTexts + (bArea ? rec.nCategory : 0))});
  UseMartialLine(pData, "Cost", nCost != 0, kUseMartialCostFormat, {nCost});
  const char* pszHelp = g_pMartialArtTableClass->GetMartialArtHelp(nId);
  if (pszHelp)
    CarrySetShownText(pHelp->GetElement("Help"), pszHelp);
  else
    CarryShowElement(pHelp->GetElement("Help"), 0);
}

bool MenuUseMartial::IsPartyWideArt(int nId) {
  RoleManClass* pMember = GetShown(m_nSelMember);
  if (!pMember || nId < 1 || nId > kRoleMartialArtCount) return false;
  MartialArtLevelStruct rec;
  return UseMartialRecord(nId, UseMartialLevel(pMember, nId), &rec) && rec.nCategory == kUseMartialAreaAll;
}

void MenuUseMartial::SelectMartialArt(int nId) {
  if (nId < 1 || nId > kRoleMartialArtCount) return;
  // A party-wide art needs no target, so it is cast at once with the caster standing in as target.
  // Any other art waits for OnRole to supply one.
  if (IsPartyWideArt(nId)) {
    m_nDragMartial = nId;
    UseMartialArt(m_nSelMember, m_nSelMember, nId);
  } else {
    BeginDrag(nId);
  }
}

// Puts the art's icon on the cursor and switches the page to choosing a target. A missing icon
// doesn't stop this: the drag still begins, just without a picture. A negative id merely hides the
// drop dialog.
void MenuUseMartial::BeginDrag(int nId) {
  if (!m_pDropDialog) return;
  if (nId < 0) {
    m_pDropDialog->SetVisible(false);
    return;
  }
  m_pDropDialog->SetVisible(true);
  BYTE* pBits = g_pMartialArtTableClass ? g_pMartialArtTableClass->GetMartialArtIconBits(nId, 1) : nullptr;
  if (pBits) {
    int nWidth = 0, nHeight = 0;
    g_pMartialArtTableClass->GetIconSize(&nWidth, &nHeight);
    MenuGUIStatic* pIcon = GUINew<MenuGUIStatic>(__FILE__, __LINE__, m_pDropDialog);
    MenuGUIElement* e = pIcon ? GUINew<MenuGUIElement>(__FILE__, __LINE__, pIcon) : nullptr;
    if (e) {
      char szName[32];
      std::snprintf(szName, sizeof szName, "temp%03d", m_pDropDialog->GetControlCount());
      pIcon->SetName(szName);
      pIcon->SetSize(nWidth, nHeight);
      pIcon->SetVisible(true);
      pIcon->SetFollowCursor(1);
      pIcon->SetGroup(kCarryDragGroup);
      e->SetSize(nWidth, nHeight);
      e->SetStateRect(0.0, 0.0, 1.0, 1.0, 0);
      // Centred on the cursor.
      e->SetOffset(0, static_cast<float>(-(nWidth / 2)), static_cast<float>(-(nHeight / 2)));
      e->SetImageColor(255, 255, 255, 255, 0);
      e->SetVisible(1);
      e->BuildSprite(0, pBits, nWidth, nHeight, kCarryIconFormat);
      if (FAILED(pIcon->AddElement(e))) GUIDelete(e);
      if (FAILED(m_pDropDialog->AddControl(pIcon))) GUIDelete(pIcon);
    } else {
      // Reached when the icon control or its element could not be made, so a control without an
      // element is not left behind.
      GUIDelete(pIcon);
    }
    FreeMemory(pBits);
  }
  // The list stays disabled until EndDrag, so a second art can't be picked while one is waiting
  // for its target.
  if (MenuGUIControl* p = CarryFind(m_pDialog, "MartialList", MENU_CONTROL_LISTBOX)) p->SetEnabled(false);
  m_bDragging = 1;
  m_nDragMartial = nId;
}

// Does nothing without a drop dialog, which is consistent with BeginDrag, as that starts no drag
// without one. Calling it when no drag is running is harmless, and Close relies on that.
void MenuUseMartial::EndDrag() {
  if (!m_pDropDialog) return;
  m_pDropDialog->RemoveAllControls();
  m_pDropDialog->SetVisible(false);
  if (MenuGUIControl* p = CarryFind(m_pDialog, "MartialList", MENU_CONTROL_LISTBOX)) p->SetEnabled(true);
  m_bDragging = 0;
}

// Returns 1 when the art was cast and 0 when it was refused. Every check before the payment leaves
// the members unchanged; the full HP check comes after it and therefore has to refund.
int MenuUseMartial::UseMartialArt(int nCaster, int nTarget, int nId) {
  RoleManClass* pCaster = GetShown(nCaster);
  RoleManClass* pTarget = GetShown(nTarget);
  if (!pCaster || !pTarget || nId < 1 || nId > kRoleMartialArtCount) return 0;
  const int nLevel = UseMartialLevel(pCaster, nId);
  MartialArtLevelStruct rec;
  if (!UseMartialRecord(nId, nLevel, &rec)) return 0;
  if (rec.nKind != 20 && rec.nKind != 63 && rec.nKind != 68) return 0;
  if (rec.nCategory == kUseMartialAreaSelf && nCaster != nTarget) return 0;
  RoleDataStruct& caster = *pCaster->GetRoleData();
  int nPaid = 0;
  if (rec.nKind == 68) {
    nPaid = static_cast<int>(static_cast<std::int64_t>(caster.nMaxHP) * rec.nKindParam[1] / 100);
    // The caster must keep at least 1 HP: with a price of 100, 100 HP is refused and 101 HP goes
    // down to 1.
    if (static_cast<std::int64_t>(caster.nHP) - nPaid < 1) return 0;
    caster.nHP -= nPaid;
  } else {
    nPaid = GetMartialArtUseMP(pCaster, &rec);
    if (caster.nMP < nPaid) return 0;
    caster.nMP -= nPaid;
  }
  if (rec.nCategory == kUseMartialAreaAll) {
    // The party-wide branch has no full HP check, so the price is kept even if nobody needed
    // healing.
    for (int k = 0; k < m_nShownCount; ++k)
      if (RoleManClass* p = m_ppShown[k]) p->UseMartialArtOnRole(nId, nLevel);
  } else {
    const RoleDataStruct& target = *pTarget->GetRoleData();
    if (target.nHP == target.nMaxHP) {
      // A target at full HP refuses the cast and the caster gets back what was paid: MP for the
      // heals, and for kind 68 the HP (its MP stays as it was, within its maximum).
      if (rec.nKind == 68)
        caster.nHP += nPaid;
      else
        caster.nMP += nPaid;
      return 0;
    }
    pTarget->UseMartialArtOnRole(nId, nLevel);
  }
  // While the caster's MP still covers the record's cost, the drag goes on and the next chosen
  // member gets the same art. Once it doesn't, the drag ends and the art is forgotten.
  if (caster.nMP < rec.nMPCost) {
    m_bDragging = 0;
    EndDrag();
    m_nDragMartial = -1;
  }
  FillRolePanel();
  return 1;
}

// ---- Callbacks ----

int MenuUseMartial::SelectedRow() {
  // The bound is the number of filled row entries, so a result other than -1 can be used directly
  // as an index into m_RowMartial and m_RowDisabled.
  MenuGUIListBox* pList = CarryFindList(m_pDialog, "MartialList");
  const int n = pList ? pList->GetSelectedIndex() : -1;
  return n >= 0 && n < m_nRowCount ? n : -1;
}

// Key handling passes true to bring the cursor along with the focus; mouse handling passes false
// and leaves the cursor where the player has it.
void MenuUseMartial::FocusRow(int nRow, bool bCursor) {
  if (nRow < 0 || nRow >= kCarryShownMembers) return;
  if (bCursor)
    m_pDialog->SetFocusWithCursor(kCarryRoleButtons[nRow], MENU_CONTROL_BUTTON);
  else
    m_pDialog->SetFocus(kCarryRoleButtons[nRow], MENU_CONTROL_BUTTON);
}

void MenuUseMartial::OnRole(int nRow, UINT uMsg, WPARAM wParam) {
  const bool bClick = uMsg == WM_LBUTTONUP;
  if (bClick || CarryIsConfirmKey(uMsg, wParam)) {
    // During a drag the chosen member is the target, and m_nSelMember stays the caster.
    if (m_bDragging) {
      UseMartialArt(m_nSelMember, nRow, m_nDragMartial);
      return;
    }
    m_nSelMember = nRow;
    RefreshMartialList();
    if (bClick)
      m_pDialog->SetFocus("MartialList", MENU_CONTROL_LISTBOX);
    else
      m_pDialog->SetFocusWithCursor("MartialList", MENU_CONTROL_LISTBOX);
  } else if (uMsg == WM_RBUTTONUP || CarryIsKey(uMsg, wParam, VK_ESCAPE)) {
    // Cancelling goes back one step at a time: the first press drops the carried art, the next one
    // closes the page.
    if (m_bDragging)
      EndDrag();
    else
      Close(uMsg == WM_RBUTTONUP ? 1 : 0);
  } else if (CarryIsKey(uMsg, wParam, VK_UP) || CarryIsKey(uMsg, wParam, VK_DOWN)) {
    // The same keys move two different cursors. During a drag m_nTargetCursor moves, since
    // changing m_nSelMember would change who casts. Both wrap around: with 3 members shown, up
    // from 0 goes to 2 and down from 2 goes to 0.
    int& nCursor = m_bDragging ? m_nTargetCursor : m_nSelMember;
    nCursor += wParam == VK_UP ? -1 : 1;
    if (nCursor < 0) nCursor = m_nShownCount - 1;
    if (nCursor >= m_nShownCount) nCursor = 0;
    FocusRow(nCursor, true);
  }
}

void MenuUseMartial::OnList(UINT uMsg, WPARAM wParam) {
  const int nRow = SelectedRow();
  if (uMsg == WM_MOUSEMOVE || uMsg == WM_MOUSEWHEEL) {
    if (nRow >= 0) ShowMartialHelp(m_RowMartial[nRow]);
  } else if (uMsg == WM_LBUTTONDOWN) {
    // Picking reacts to the button press while OnRole reacts to the release, so the art is already
    // being carried when a member button receives the release.
    if (nRow >= 0 && !m_RowDisabled[nRow]) SelectMartialArt(m_RowMartial[nRow]);
  } else if (uMsg == WM_RBUTTONUP) {
    FocusRow(m_nSelMember, false);
  } else if (CarryIsConfirmKey(uMsg, wParam)) {
    if (nRow >= 0 && !m_RowDisabled[nRow]) {
      SelectMartialArt(m_RowMartial[nRow]);
      // With the keyboard, choosing a target starts at the first button, and m_nTargetCursor is
      // set to 0 so that the arrow keys continue from the button that has the focus.
      m_pDialog->SetFocusWithCursor("Role1", MENU_CONTROL_BUTTON);
      m_nTargetCursor = 0;
    }
  } else if (CarryIsKey(uMsg, wParam, VK_ESCAPE)) {
    FocusRow(m_nSelMember, true);
  } else if (CarryIsListMoveKey(uMsg, wParam)) {
    if (nRow >= 0) ShowMartialHelp(m_RowMartial[nRow]);
    m_pDialog->SetFocusWithCursor("MartialList", MENU_CONTROL_LISTBOX);
  }
}

// CALL is pasted into the body and uses uMsg and wParam by name, so these parameter names must
// stay as they are. The user pointer is the page given to SetCallback; null is ignored.
#define USE_MARTIAL_CALLBACK(NAME, CALL)                                              \
  void MenuUseMartial::NAME(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) {     \
    if (pUserData) static_cast<MenuUseMartial*>(pUserData)->CALL;                     \
  }
// Button names count from 1 and shown positions from 0, so each callback passes its number minus
// one.
USE_MARTIAL_CALLBACK(OnRole1, OnRole(0, uMsg, wParam))
USE_MARTIAL_CALLBACK(OnRole2, OnRole(1, uMsg, wParam))
USE_MARTIAL_CALLBACK(OnRole3, OnRole(2, uMsg, wParam))
USE_MARTIAL_CALLBACK(OnRole4, OnRole(3, uMsg, wParam))
USE_MARTIAL_CALLBACK(OnRole5, OnRole(4, uMsg, wParam))
USE_MARTIAL_CALLBACK(OnRole6, OnRole(5, uMsg, wParam))
USE_MARTIAL_CALLBACK(OnMartialList, OnList(uMsg, wParam))
#undef USE_MARTIAL_CALLBACK
