/*
 * Presents a borrowed array of pets through named dialog controls and lets the mouse or the keys
 * move the selection. OpenPetData stores the array pointer and a bounded count, then shows the
 * page, fills the buttons and selects the first entry; FillPetPanel and SelectPet read that state,
 * so it must be set before either runs. Button messages reach static callbacks, which hand them
 * with a button number to OnPet, and that ends in SelectPet or Close. Pet values are read only
 * during a fill or a selection, so a later change shows once one of them runs again.
 */
#include "game/mainmenu/menu_pet_data.h"

#include <cstdint>

#include "base/text/text_msg.h"
#include "game/data/man_data.h"
#include "game/data/role_man.h"
#include "game/gui/menu/menu_gui.h"
#include "game/mainmenu/menu_role_data.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"

namespace {

constexpr int kPetDataLvTitle = 262;
constexpr int kPetDataHpTitle = 562;
constexpr int kPetDataMpTitle = 563;
constexpr int kPetDataExpTitle = 555;
// Five consecutive message numbers in the order of kPetDataAttributes: attribute 2, "Strong",
// takes its title from 566.
constexpr int kPetDataAttrTitles = 564;  // 564..568
// The value passed to IsState; an entry that does not match it gets no button in FillPetPanel.
constexpr int kPetDataPetState = 4;
constexpr int kPetDataOtherFrame = 6;

// The position in this table decides the frame, so the order matters: id 25 stands at index 2 and
// gives frame 3.
constexpr int kPetPictureIds[5] = {21, 23, 25, 27, 29};
// The index is the button number for callbacks, locking and focus alike, so the order must agree
// with kCallbacks.
constexpr const char* kPetDataButtonNames[kPetDataButtons] = {"Pet1", "Pet2", "Pet3", "Pet4", "Pet5"};
constexpr const char* kPetDataAttributes[kRoleAttributes] = {"Power", "IForce", "Strong", "Defend", "Speed"};

// Gives an empty text when the message table or the message is absent, so callers never pass a
// null string on to the dialog.
const char* PetDataText(int nMessage) {
  const char* psz = g_pMainText ? g_pMainText->GetMsgString(nMessage) : nullptr;
  return psz ? psz : "";
}

// The conversion to float comes before the multiplication, so nValue * 100 cannot overflow an int.
// 30 of 120 gives 25, and a maximum of 0 gives 0 instead of a division by zero. The result is not
// limited to 100.
float PetDataPercent(int nValue, int nMaximum) {
  return nMaximum ? static_cast<float>(nValue) * 100.0f / static_cast<float>(nMaximum) : 0.0f;
}

void PetDataFrame(MenuGUI* pDialog, const char* pszControl, UINT nType, const char* pszElement, int nFrame) {
  if (MenuGUIElement* e = pDialog->GetElement(pszControl, nType, pszElement)) e->SetImageFrame(nFrame);
}

// Only the first scale value follows the percentage; the second stays at 100.
void PetDataBar(MenuGUI* pDialog, const char* pszControl, UINT nType, const char* pszElement, float fPercent) {
  if (MenuGUIElement* e = pDialog->GetElement(pszControl, nType, pszElement)) e->SetScale(fPercent, 100.0f);
}

}  // namespace

int GetPetPictureFrame(int nManID) {
  for (int i = 0; i < 5; ++i)
    if (kPetPictureIds[i] == nManID) return i + 1;
  return kPetDataOtherFrame;
}

MenuPetData::MenuPetData(MenuGUI* pDialog) : SubMenuPage(pDialog, "PetStatus") {
  m_nBackCloseFlag = 0;
  Init();
}

// FillPetPanel hides buttons in a dialog that this page only points to, so they are made visible
// again here. The dialog must still exist at this moment.
MenuPetData::~MenuPetData() { ShowPetButtons(); }

void MenuPetData::Init() {
  ShowPetButtons();
  RegisterCallbacks();
}

void MenuPetData::ShowPetButtons() {
  for (const char* pszName : kPetDataButtonNames)
    if (MenuGUIControl* p = m_pDialog->FindControl(pszName, MENU_CONTROL_BUTTON)) p->SetVisible(true);
}

// Passes this page as the user data that the static callbacks cast back, so the pointer is good
// only while the page lives.
void MenuPetData::RegisterCallbacks() {
  static constexpr MenuGUICallback kCallbacks[kPetDataButtons] = {OnPet1, OnPet2, OnPet3, OnPet4, OnPet5};
  for (int k = 0; k < kPetDataButtons; ++k)
    if (MenuGUIControl* p = m_pDialog->FindControl(kPetDataButtonNames[k], MENU_CONTROL_BUTTON))
      p->SetCallback(kCallbacks[k], this);
}

void MenuPetData::Open(const SubMenuOpenArgs& args) {
  OpenPetData(args.pMainDialog, args.pnPetCount, args.ppPets, args.nMoney, args.bByMouse);
}

// The array is kept by pointer and must stay valid while the page is used. The count is copied, so
// a change in the team size is seen only at the next opening.
void MenuPetData::OpenPetData(MenuGUI* pMainDialog, int* pnPetCount, RoleManClass** ppPets, int nMoney,
                              int bByMouse) {
  m_ppMembers = ppPets;
  // The frame's list has five entries; a larger count would read past it.
  m_nMemberCount = pnPetCount ? *pnPetCount : 0;
  if (m_nMemberCount > kPetDataButtons) m_nMemberCount = kPetDataButtons;
  // With a count of 0 the wrap in SelectPet ends at 0 or -1, and its range test then returns
  // before the list is read.
  if (m_nMemberCount < 0) m_nMemberCount = 0;
  BeginOpen(pMainDialog);
  FillPetPanel();
  ShowMoney(nMoney);
  RegisterCallbacks();
  FocusPageControl("Pet1", MENU_CONTROL_BUTTON, bByMouse);
  const char* pszLvTitle = PetDataText(kPetDataLvTitle);
  m_pDialog->SetElementText("BasicData", MENU_CONTROL_STATIC, "LvTitle", pszLvTitle);
  for (const char* pszName : kPetDataButtonNames)
    m_pDialog->SetElementText(pszName, MENU_CONTROL_BUTTON, "LvTitle", pszLvTitle);
  m_nSelMember = 0;
  SelectPet(11);
}

void MenuPetData::FillPetPanel() {
  // All buttons are hidden first, so that none stays visible from an earlier, larger team.
  for (const char* pszName : kPetDataButtonNames)
    if (MenuGUIControl* p = m_pDialog->FindControl(pszName, MENU_CONTROL_BUTTON)) p->SetVisible(false);
  int nShown = 0;
  for (int i = 0; m_ppMembers && i < m_nMemberCount && nShown < kPetDataButtons; ++i) {
    RoleManClass* pPet = m_ppMembers[i];
    if (!pPet || !pPet->IsState(kPetDataPetState) || !pPet->GetRoleData()) continue;
    const RoleDataStruct& data = *pPet->GetRoleData();
    // The place is taken before the control is looked up, so a button missing from the dialog does
    // not shift the ones after it.
    const char* pszButton = kPetDataButtonNames[nShown++];
    MenuGUIControl* pButton = m_pDialog->FindControl(pszButton, MENU_CONTROL_BUTTON);
    if (!pButton) continue;
    pButton->SetVisible(true);
    const int nFrame = GetPetPictureFrame(pPet->GetManID());
    PetDataFrame(m_pDialog, pszButton, MENU_CONTROL_BUTTON, "SmallHead", nFrame);
    PetDataFrame(m_pDialog, pszButton, MENU_CONTROL_BUTTON, "Name", nFrame);
    PetDataBar(m_pDialog, pszButton, MENU_CONTROL_BUTTON, "SmallHP", PetDataPercent(data.nHP, data.nMaxHP));
    PetDataBar(m_pDialog, pszButton, MENU_CONTROL_BUTTON, "SmallMP", PetDataPercent(data.nMP, data.nMaxMP));
    m_pDialog->SetElementNumber(pszButton, MENU_CONTROL_BUTTON, "Lv", data.nLevel);
  }
}

void MenuPetData::SelectPet(int nStep) {
  if (nStep <= 10)
    m_nSelMember += nStep;
  else
    m_nSelMember = nStep - 11;
  // With three entries, a step of 1 from entry 2 gives 3 and wraps to 0, while -1 from entry 0
  // wraps to 2. A click on button 1 sends 12, which picks entry 1 whatever was selected before.
  if (m_nSelMember >= m_nMemberCount) m_nSelMember = 0;
  if (m_nSelMember < 0) m_nSelMember = m_nMemberCount - 1;
  if (!m_ppMembers || m_nSelMember < 0 || m_nSelMember >= m_nMemberCount || !m_ppMembers[m_nSelMember]) return;
  // One pass locks the selected button and releases the one locked before.
  for (int k = 0; k < m_nMemberCount; ++k)
    if (MenuGUIControl* p = m_pDialog->FindControl(kPetDataButtonNames[k], MENU_CONTROL_BUTTON))
      p->SetLock(k == m_nSelMember);
  const RoleManClass* pPet = m_ppMembers[m_nSelMember];
  const RoleDataStruct* pData = pPet->GetRoleData();
  if (!pData) return;
  ShowBasicData(pPet, *pData);
  for (int a = 0; a < kRoleAttributes; ++a) {
    m_pDialog->SetElementText(kPetDataAttributes[a], MENU_CONTROL_STATIC, "Title", PetDataText(kPetDataAttrTitles + a));
    m_pDialog->SetElementNumber(kPetDataAttributes[a], MENU_CONTROL_STATIC, "Value", pData->nAttr[a]);
  }
  const int nFrame = GetPetPictureFrame(pPet->GetManID());
  MenuGUIControl* pBody = m_pDialog->FindControl("FullBody", MENU_CONTROL_STATIC);
  for (int i = 0; pBody && i < pBody->GetMenuElementCount(); ++i) pBody->GetMenuElement(i)->SetImageFrame(nFrame);
}

void MenuPetData::ShowBasicData(const RoleManClass* pPet, const RoleDataStruct& data) {
  MenuGUI* d = m_pDialog;
  const UINT kStatic = MENU_CONTROL_STATIC;
  PetDataFrame(d, "BasicData", kStatic, "Name", GetPetPictureFrame(pPet->GetManID()));
  // Levels are 1..99; a level from a save outside 0..99 shows its last two digits.
  const int nLevel = data.nLevel < 0 ? 0 : data.nLevel % 100;
  // Digit frames start at 1 for the digit 0: level 47 sets "Lv1" to frame 8 and "Lv10" to frame 5.
  // Below level 10 the tens element is hidden.
  PetDataFrame(d, "BasicData", kStatic, "Lv1", nLevel % 10 + 1);
  PetDataFrame(d, "BasicData", kStatic, "Lv10", nLevel / 10 + 1);
  if (MenuGUIElement* e = d->GetElement("BasicData", kStatic, "Lv10")) e->SetVisible(nLevel >= 10);
  d->SetElementText("BasicData", kStatic, "HpTitle", PetDataText(kPetDataHpTitle));
  d->SetElementPair("BasicData", kStatic, "Hp", data.nHP, data.nMaxHP);
  d->SetElementText("BasicData", kStatic, "MpTitle", PetDataText(kPetDataMpTitle));
  d->SetElementPair("BasicData", kStatic, "Mp", data.nMP, data.nMaxMP);
  d->SetElementText("BasicData", kStatic, "ExpTitle", PetDataText(kPetDataExpTitle));
  // The text shows running totals: with 300 gained in earlier levels, 50 of 200 in this one reads
  // as 350 and 500. The sums are made in 64 bits and only then narrowed.
  const std::int64_t nBefore = GetExpBeforeLevel(pPet, &data);
  d->SetElementPair("BasicData", kStatic, "Exp", Clamp32(nBefore + data.nExperience),
                    Clamp32(nBefore + data.nNextLevelExp));
  PetDataBar(d, "BasicData", kStatic, "HpBar", PetDataPercent(data.nHP, data.nMaxHP));
  PetDataBar(d, "BasicData", kStatic, "MpBar", PetDataPercent(data.nMP, data.nMaxMP));
  // The bar uses the progress within the level alone, so 50 of 200 gives 25 percent whatever the
  // totals in the text are.
  PetDataBar(d, "BasicData", kStatic, "ExpBar", PetDataPercent(data.nExperience, data.nNextLevelExp));
}

void MenuPetData::ShowMoney(int nValue) { ShowMenuMoney(m_pDialog, nValue); }

int MenuPetData::GetExpBeforeLevel(const RoleManClass* pPet, const RoleDataStruct* pData) {
  return MenuRoleData::GetExpBeforeLevel(pPet, pData);
}

void MenuPetData::OnPet(int nButton, UINT uMsg, WPARAM wParam) {
  if (uMsg == WM_LBUTTONUP) {
    SelectPet(11 + nButton);
    return;
  }
  if (uMsg == WM_RBUTTONUP) {
    Close(1);
    return;
  }
  if (uMsg != WM_KEYUP && uMsg != WM_CHAR && uMsg != WM_SYSKEYUP) return;
  if (wParam == VK_ESCAPE) {
    Close(0);
    return;
  }
  if (wParam != VK_UP && wParam != VK_DOWN) return;
  // Up on the first pet wraps to the last one; it does not leave the page as the role page does.
  SelectPet(wParam == VK_UP ? -1 : 1);
  // An empty list can leave the selection at -1, which must not index the name table.
  if (m_nSelMember >= 0 && m_nSelMember < kPetDataButtons)
    m_pDialog->SetFocusWithCursor(kPetDataButtonNames[m_nSelMember], MENU_CONTROL_BUTTON);
}

// Each expansion defines one static callback and turns its number from 1-based to the 0-based
// button that OnPet expects: OnPet3 passes 2.
#define PET_DATA_CALLBACK(N)                                                       \
  void MenuPetData::OnPet##N(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) { \
    if (pUserData) static_cast<MenuPetData*>(pUserData)->OnPet(N - 1, uMsg, wParam); \
  }
PET_DATA_CALLBACK(1)
PET_DATA_CALLBACK(2)
PET_DATA_CALLBACK(3)
PET_DATA_CALLBACK(4)
PET_DATA_CALLBACK(5)
PET_DATA_CALLBACK(6)
#undef PET_DATA_CALLBACK
