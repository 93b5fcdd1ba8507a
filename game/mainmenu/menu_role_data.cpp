/*
 * Filters a borrowed role list into the page's own array of pointers and drives the buttons and
 * detail panels from that array. OpenRoleData stores the list, shows the page and runs
 * FillRolePanel before SelectRole, because the selection counts positions in the filtered array
 * and not in the list. Button messages pass through static callbacks to OnRole, which moves the
 * selection, closes the page or sets m_bBack, the flag that IsFinished reports. The money digits
 * and the sum of earlier experience are reachable from outside the class too, so the pet page uses
 * the same code.
 */
#include "game/mainmenu/menu_role_data.h"

#include <cstdint>
#include <cstdio>

#include "base/core/memory_tracker.h"
#include "base/text/text_msg.h"
#include "game/data/item_class.h"
#include "game/data/man_data.h"
#include "game/data/role_man.h"
#include "game/gui/menu/menu_gui.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"

namespace {

constexpr int kRoleDataLvTitle = 262;
constexpr int kRoleDataHpTitle = 562;
constexpr int kRoleDataMpTitle = 563;
constexpr int kRoleDataExpTitle = 555;
// Consecutive message numbers in the order of kAttributeStatics: attribute 4, "Speed", takes its
// title from 568.
constexpr int kRoleDataAttrTitles = 564;  // 564..568
constexpr int kRoleDataNoEquipment = 547;
constexpr int kRoleDataMaxMoney = 999999;
constexpr int kRoleDataIconFormat = 21;  // 32-bit ARGB
// Limits how many list entries are examined, which is separate from the six that can be shown:
// entries that fail the filter use up this limit but no button.
constexpr int kRoleDataListed = 9;

// Button k shows m_ppShown[k]; callbacks, locking and focus rely on the same index.
constexpr const char* kRoleButtons[kRoleDataShown] = {"Role1", "Role2", "Role3", "Role4", "Role5", "Role6"};
constexpr const char* kAttributeStatics[kRoleAttributes] = {"Power", "IForce", "Strong", "Defend", "Speed"};
// Index s must name the slot held in Equipment[s], since ShowEquipment walks both together.
constexpr const char* kEquipStatics[kRoleEquipSlots] = {"Weapon", "Head", "Armor", "Boot", "Wear"};
// Highest place first, matching the digit array in ShowMenuMoney, where index 5 holds the ones.
constexpr const char* kMoneyDigits[6] = {"100000", "10000", "1000", "100", "10", "1"};

// Turns a missing table or message into an empty text, so no null string goes on to the dialog.
const char* MainText(int nMessage) {
  const char* psz = g_pMainText ? g_pMainText->GetMsgString(nMessage) : nullptr;
  return psz ? psz : "";
}

// Percent of a current value against its maximum; 0 for a maximum of 0.
float BarPercent(int nValue, int nMaximum) {
  return nMaximum ? static_cast<float>(nValue) * 100.0f / static_cast<float>(nMaximum) : 0.0f;
}

void SetFrame(MenuGUI* pDialog, const char* pszControl, UINT nType, const char* pszElement, int nFrame) {
  if (MenuGUIElement* e = pDialog->GetElement(pszControl, nType, pszElement)) e->SetImageFrame(nFrame);
}

// Scales the first direction by the percentage and keeps the second at 100; an element that is not
// found is skipped.
void SetBar(MenuGUI* pDialog, const char* pszControl, UINT nType, const char* pszElement, float fPercent) {
  if (MenuGUIElement* e = pDialog->GetElement(pszControl, nType, pszElement)) e->SetScale(fPercent, 100.0f);
}

void SetVisibleElement(MenuGUI* pDialog, const char* pszControl, const char* pszElement, int bVisible) {
  if (MenuGUIElement* e = pDialog->GetElement(pszControl, MENU_CONTROL_STATIC, pszElement)) e->SetVisible(bVisible);
}

// Every element of a static takes the frame.
void SetAllFrames(MenuGUI* pDialog, const char* pszControl, int nFrame) {
  MenuGUIControl* p = pDialog->FindControl(pszControl, MENU_CONTROL_STATIC);
  for (int i = 0; p && i < p->GetMenuElementCount(); ++i) p->GetMenuElement(i)->SetImageFrame(nFrame);
}

}  // namespace

MenuRoleData::MenuRoleData(MenuGUI* pDialog) : SubMenuPage(pDialog, "Status") { Init(); }

MenuRoleData::~MenuRoleData() { Release(); }

void MenuRoleData::Init() {
  // On construction m_ppShown is still null, so this frees nothing and only makes the role buttons
  // visible.
  Release();
  RegisterCallbacks();
  // Room for kRoleDataShown pointers. Without this array FillRolePanel shows no role and
  // SelectRole returns early.
  m_ppShown = static_cast<RoleManClass**>(
      AllocateZeroedMemory(kRoleDataShown, sizeof(RoleManClass*), __FILE__, __LINE__));
}

void MenuRoleData::Release() {
  // The dialog is not owned by this page, so buttons hidden by FillRolePanel are shown again
  // before the page lets go of it.
  for (const char* pszName : kRoleButtons)
    if (MenuGUIControl* p = m_pDialog->FindControl(pszName, MENU_CONTROL_BUTTON)) p->SetVisible(true);
  // Only the array is freed; the roles it points to belong elsewhere. Clearing the pointer and the
  // count lets Release run again without a second free.
  if (m_ppShown) FreeMemory(m_ppShown);
  m_ppShown = nullptr;
  m_nShownCount = 0;
}

void MenuRoleData::RegisterCallbacks() {
  static constexpr MenuGUICallback kCallbacks[kRoleDataShown] = {OnRole1, OnRole2, OnRole3,
                                                                  OnRole4, OnRole5, OnRole6};
  for (int k = 0; k < kRoleDataShown; ++k)
    if (MenuGUIControl* p = m_pDialog->FindControl(kRoleButtons[k], MENU_CONTROL_BUTTON)) p->SetCallback(kCallbacks[k], this);
}

void MenuRoleData::Open(const SubMenuOpenArgs& args) {
  OpenRoleData(args.pnRoleCount, args.ppRoles, args.pMainDialog, args.nMoney, args.bByMouse);
}

// The list is kept by pointer and must stay valid until the page has filled its buttons. The
// copied count is not bounded here, because FillRolePanel limits it.
void MenuRoleData::OpenRoleData(int* pnRoleCount, RoleManClass** ppRoles, MenuGUI* pMainDialog, int nMoney,
                                int bByMouse) {
  m_ppMembers = ppRoles;
  m_nMemberCount = pnRoleCount ? *pnRoleCount : 0;
  // A flag left from the last visit would make IsFinished report a back gesture as soon as the
  // page opens.
  m_bBack = 0;
  if (g_pItemClass) g_pItemClass->InitItemImageSlot(4);
  BeginOpen(pMainDialog);
  FillRolePanel();
  ShowMoney(nMoney);
  FocusPageControl("Role1", MENU_CONTROL_BUTTON, bByMouse);
  const char* pszLvTitle = MainText(kRoleDataLvTitle);
  m_pDialog->SetElementText("BasicData", MENU_CONTROL_STATIC, "LvTitle", pszLvTitle);
  for (const char* pszName : kRoleButtons) m_pDialog->SetElementText(pszName, MENU_CONTROL_BUTTON, "LvTitle", pszLvTitle);
  // 11 is the code for the first shown role, so the selection does not depend on where it stood at
  // the last opening.
  SelectRole(11);
}

void MenuRoleData::MsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // Only presses are caught here. Releases go on to the dialog, and OnRole sets the same flag when
  // one reaches a role button.
  if ((uMsg == WM_KEYDOWN && wParam == VK_ESCAPE) || uMsg == WM_RBUTTONDOWN) {
    m_bBack = 1;
    return;
  }
  m_pDialog->MsgProc(hWnd, uMsg, wParam, lParam);
}

void MenuRoleData::FillRolePanel() {
  for (const char* pszName : kRoleButtons)
    if (MenuGUIControl* p = m_pDialog->FindControl(pszName, MENU_CONTROL_BUTTON)) p->SetVisible(false);
  m_nShownCount = 0;
  if (!m_ppShown) return;
  // A negative count stays negative and the loop below does not run.
  const int nListed = m_nMemberCount < kRoleDataListed ? m_nMemberCount : kRoleDataListed;
  for (int i = 0; m_ppMembers && i < nListed && m_nShownCount < kRoleDataShown; ++i) {
    RoleManClass* pRole = m_ppMembers[i];
    // SelectRole reads the data of a shown role without a null test, so a role without data must
    // be kept out here.
    if (!pRole || !pRole->IsState(kManStateRole) || !pRole->GetRoleData() || !pRole->IsFightMember()) continue;
    const RoleDataStruct& data = *pRole->GetRoleData();
    const char* pszButton = kRoleButtons[m_nShownCount];
    // Shown roles are packed without gaps: if list entries 0, 2 and 3 pass the filter, they take
    // buttons 0, 1 and 2.
    m_ppShown[m_nShownCount++] = pRole;
    if (MenuGUIControl* p = m_pDialog->FindControl(pszButton, MENU_CONTROL_BUTTON)) p->SetVisible(true);
    // Roles use their id directly as the picture frame, where pets go through GetPetPictureFrame.
    SetFrame(m_pDialog, pszButton, MENU_CONTROL_BUTTON, "SmallHead", pRole->GetManID());
    SetFrame(m_pDialog, pszButton, MENU_CONTROL_BUTTON, "Name", pRole->GetManID());
    SetBar(m_pDialog, pszButton, MENU_CONTROL_BUTTON, "SmallHP", BarPercent(data.nHP, data.nMaxHP));
    SetBar(m_pDialog, pszButton, MENU_CONTROL_BUTTON, "SmallMP", BarPercent(data.nMP, data.nMaxMP));
    m_pDialog->SetElementNumber(pszButton, MENU_CONTROL_BUTTON, "Lv", data.nLevel);
  }
}

void MenuRoleData::SelectRole(int nStep) {
  if (nStep <= 10)
    m_nSelMember += nStep;
  else
    m_nSelMember = nStep - 11;
  // With four roles shown, a step of 1 from 3 gives 4 and wraps to 0, and -1 from 0 wraps to 3.
  // With none shown the result is 0 or -1, and the test below returns before the array is read.
  if (m_nSelMember >= m_nShownCount) m_nSelMember = 0;
  if (m_nSelMember < 0) m_nSelMember = m_nShownCount - 1;
  if (m_nSelMember < 0 || m_nSelMember >= m_nShownCount || !m_ppShown || !m_ppShown[m_nSelMember]) return;
  // Exactly one shown button ends up locked, as the same pass releases the others.
  for (int k = 0; k < m_nShownCount; ++k)
    if (MenuGUIControl* p = m_pDialog->FindControl(kRoleButtons[k], MENU_CONTROL_BUTTON)) p->SetLock(k == m_nSelMember);

  const RoleManClass* pRole = m_ppShown[m_nSelMember];
  const RoleDataStruct& data = *pRole->GetRoleData();
  ShowBasicData(pRole, data);
  for (int a = 0; a < kRoleAttributes; ++a) {
    m_pDialog->SetElementText(kAttributeStatics[a], MENU_CONTROL_STATIC, "Title", MainText(kRoleDataAttrTitles + a));
    m_pDialog->SetElementNumber(kAttributeStatics[a], MENU_CONTROL_STATIC, "Value", data.nAttr[a]);
  }
  SetAllFrames(m_pDialog, "FullBody", pRole->GetManID());
  SetAllFrames(m_pDialog, "EquipPannel", pRole->GetManID());
  ShowEquipment(pRole, data);
}

void MenuRoleData::ShowBasicData(const RoleManClass* pRole, const RoleDataStruct& data) {
  MenuGUI* d = m_pDialog;
  const UINT kStatic = MENU_CONTROL_STATIC;
  SetFrame(d, "BasicData", kStatic, "Name", pRole->GetManID());
  // Levels are 1..99 in the game; a level from a save outside 0..99 shows its last two digits.
  const int nLevel = data.nLevel < 0 ? 0 : data.nLevel % 100;
  // Frame 1 holds the digit 0, hence the + 1: level 30 sets "Lv1" to frame 1 and "Lv10" to frame
  // 4.
  SetFrame(d, "BasicData", kStatic, "Lv1", nLevel % 10 + 1);
  SetFrame(d, "BasicData", kStatic, "Lv10", nLevel / 10 + 1);
  SetVisibleElement(d, "BasicData", "Lv10", nLevel >= 10);

  d->SetElementText("BasicData", kStatic, "HpTitle", MainText(kRoleDataHpTitle));
  d->SetElementPair("BasicData", kStatic, "Hp", data.nHP, data.nMaxHP);
  d->SetElementText("BasicData", kStatic, "MpTitle", MainText(kRoleDataMpTitle));
  d->SetElementPair("BasicData", kStatic, "Mp", data.nMP, data.nMaxMP);
  d->SetElementText("BasicData", kStatic, "ExpTitle", MainText(kRoleDataExpTitle));
  // The stored experience counts from the start of the current level, so the earlier levels are
  // added to both numbers. With 1000 before, 40 of 160 reads as 1040 and 1160. The 64-bit type
  // keeps the additions from overflowing before they are narrowed.
  const std::int64_t nBefore = GetExpBeforeLevel(pRole, &data);
  d->SetElementPair("BasicData", kStatic, "Exp", Clamp32(nBefore + data.nExperience),
                    Clamp32(nBefore + data.nNextLevelExp));

  SetBar(d, "BasicData", kStatic, "HpBar", BarPercent(data.nHP, data.nMaxHP));
  SetBar(d, "BasicData", kStatic, "MpBar", BarPercent(data.nMP, data.nMaxMP));
  // The bar leaves the earlier levels out: 40 of 160 fills 25 percent, while the totals would give
  // nearly 90.
  SetBar(d, "BasicData", kStatic, "ExpBar", BarPercent(data.nExperience, data.nNextLevelExp));
}

void MenuRoleData::ShowEquipment(const RoleManClass* pRole, const RoleDataStruct& data) {
  int nWidth = 0, nHeight = 0;
  if (g_pItemClass) g_pItemClass->GetItemImageSize(&nWidth, &nHeight);
  for (int s = 0; s < kRoleEquipSlots; ++s) {
    const char* pszSlot = kEquipStatics[s];
    // GetEquipmentName counts slots from 1, while the Equipment array counts from 0.
    const char* pszName = pRole->GetEquipmentName(s + 1);
    m_pDialog->SetElementText(pszSlot, MENU_CONTROL_STATIC, "Equip", pszName ? pszName : MainText(kRoleDataNoEquipment));
    BYTE* pBits = g_pItemClass ? g_pItemClass->GetItemImageBits(data.Equipment[s].nItemId, 1) : nullptr;
    MenuGUIElement* pIcon = m_pDialog->GetElement(pszSlot, MENU_CONTROL_STATIC, "Icon");
    if (pBits) {
      if (pIcon) {
        pIcon->SetVisible(1);
        pIcon->BuildSprite(0, pBits, nWidth, nHeight, kRoleDataIconFormat);
      }
      // The image buffer belongs to this method once it is returned, so it is freed even when the
      // slot has no icon element to draw it.
      FreeMemory(pBits);
    } else if (pIcon) {
      pIcon->SetVisible(0);
    }
    // Exactly one of the two pictures is meant to show: the placeholder appears when no image came
    // back, also when there is no item class.
    SetVisibleElement(m_pDialog, pszSlot, "EmptyIcon", pBits ? 0 : 1);
  }
}

void ShowMenuMoney(MenuGUI* pDialog, int nValue) {
  // The team's money is capped at 999999; a larger or negative value from a save shows the
  // nearest value the six digits hold.
  if (nValue > kRoleDataMaxMoney) nValue = kRoleDataMaxMoney;
  if (nValue < 0) nValue = 0;
  int nDigits[6];
  int nCount = 0;
  // Splits the value from the ones upward. The test is on the remaining value and not on the
  // digit, so zeros inside a number count: 1205 leaves 1, 2, 0, 5 at indexes 2 to 5 and nCount at
  // 4.
  for (int v = nValue, i = 5; i >= 0; --i, v /= 10) {
    nDigits[i] = v % 10;
    if (v) nCount = 6 - i;
  }
  // Zero sets no count in the loop, yet still has to show one digit.
  if (nCount == 0) nCount = 1;
  // Digit d uses frame d + 1 and unused leading places use frame 0. For 1205 the six frames are 0,
  // 0, 2, 3, 1, 6.
  for (int i = 0; i < 6; ++i)
    SetFrame(pDialog, "Monney", MENU_CONTROL_STATIC, kMoneyDigits[i], i >= 6 - nCount ? nDigits[i] + 1 : 0);
}

void MenuRoleData::ShowMoney(int nValue) { ShowMenuMoney(m_pDialog, nValue); }

int MenuRoleData::GetExpBeforeLevel(const RoleManClass* pRole, const RoleDataStruct* pData) {
  if (!pRole || !pData || !g_pManDataClass) return 0;
  std::int64_t nTotal = 0;
  // Stops below the current level, so a level 1 role gives 0 and a level 4 role adds the rows of
  // levels 1, 2 and 3. The sum is 64 bits wide and is narrowed once at the end.
  for (int nLevel = 1; nLevel < pData->nLevel; ++nLevel)
    if (const UpLevelDataStruct* pRow = g_pManDataClass->GetUpLevelData(pRole->GetManID(), nLevel))
      nTotal += pRow->nExpStep;
  return Clamp32(nTotal);
}

void MenuRoleData::OnRole(int nButton, UINT uMsg, WPARAM wParam) {
  if (uMsg == WM_LBUTTONUP) {
    SelectRole(11 + nButton);
    return;
  }
  if (uMsg == WM_RBUTTONUP) {
    m_bBack = 1;
    return;
  }
  // Other messages, WM_KEYDOWN among them, are dropped here, so an arrow key acts when it is
  // released.
  if (uMsg != WM_KEYUP && uMsg != WM_CHAR && uMsg != WM_SYSKEYUP) return;
  switch (wParam) {
    case VK_ESCAPE:
      m_bBack = 1;
      break;
    case VK_UP:
      // The test is on the button that received the key, not on the selection. Up on the top
      // button closes the page without setting m_bBack; on the others it moves the selection.
      if (nButton == 0) {
        Close(0);
        break;
      }
      SelectRole(-1);
      // The selection can be -1 when no role is shown, so it is checked before it indexes the
      // button names.
      if (m_nSelMember >= 0 && m_nSelMember < kRoleDataShown)
        m_pDialog->SetFocusWithCursor(kRoleButtons[m_nSelMember], MENU_CONTROL_BUTTON);
      break;
    case VK_DOWN:
      SelectRole(1);
      if (m_nSelMember >= 0 && m_nSelMember < kRoleDataShown)
        m_pDialog->SetFocusWithCursor(kRoleButtons[m_nSelMember], MENU_CONTROL_BUTTON);
      break;
    default:
      break;
  }
}

// Each expansion recovers the page from the user data set in RegisterCallbacks and passes a
// 0-based button number: OnRole6 passes 5.
#define ROLE_DATA_CALLBACK(N)                                                        \
  void MenuRoleData::OnRole##N(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) { \
    if (pUserData) static_cast<MenuRoleData*>(pUserData)->OnRole(N - 1, uMsg, wParam); \
  }
ROLE_DATA_CALLBACK(1)
ROLE_DATA_CALLBACK(2)
ROLE_DATA_CALLBACK(3)
ROLE_DATA_CALLBACK(4)
ROLE_DATA_CALLBACK(5)
ROLE_DATA_CALLBACK(6)
#undef ROLE_DATA_CALLBACK
