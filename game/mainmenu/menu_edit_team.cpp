/*
 * Runs the team page of the main menu: the player switches roles and pets between fighting and
 * reserve, with a doll shown for each fighter. Button callbacks arrive at OnRole and OnPet, which
 * move the selection, refresh the info panel or toggle the selected member. A toggle changes the
 * member's reserve flag first; the formation table, the buttons and the dolls are then updated
 * from that flag, so it has to be set before them. The member lists belong to the caller and are
 * edited in place, and the formation table is the one of the current role group.
 */
#include "game/mainmenu/menu_edit_team.h"

#include <cstring>

#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/gui/menu/menu_gui.h"
#include "game/mainmenu/menu_pet_data.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"

namespace {

constexpr int kEditTeamMaxFighters = 5;
constexpr int kEditTeamMaxFightingPets = 1;
constexpr int kEditTeamDollAction = 1;
// Doll slots 0..4 of "3DDoll" hold the fighting roles, so the pet takes the next one.
constexpr int kEditTeamPetSlot = 5;
constexpr int kEditTeamFormationIds = 50;  // member ids 1..50 hold formation positions

// The index of a name is also the row in the member list, so a button found by name gives the
// member directly.
constexpr const char* kEditTeamRoleButtons[kEditTeamRoles] = {"Role1", "Role2", "Role3", "Role4",
                                                             "Role5", "Role6", "Role7", "Role8"};
constexpr const char* kEditTeamPetButtons[kEditTeamPets] = {"Pet1", "Pet2", "Pet3", "Pet4", "Pet5"};
constexpr const char* kEditTeamValues[6] = {"Lv", "Power", "IForce", "Strong", "Defend", "Speed"};

// Indexed by role id, with entry 0 unused. The numbers in the file names do not follow the ids: id
// 2 loads r0008 and id 8 loads r0004.
constexpr const char* kEditTeamRoleModels[9] = {
    nullptr,
    "Data\\Characters\\lead_npc\\r0001RUZIRO\\map\\r0001_map.BWC",
    "Data\\Characters\\lead_npc\\r0008GINHU\\map\\r0008_map.BWC",
    "Data\\Characters\\lead_npc\\r0003hawk\\map\\r0003_map.BWC",
    "Data\\Characters\\lead_npc\\r0005longsheng\\map\\r0005_map.BWC",
    "Data\\Characters\\lead_npc\\r0002zezur\\map\\r0002_map.BWC",
    "Data\\Characters\\lead_npc\\r0006susho\\map\\r0006_map.BWC",
    "Data\\Characters\\lead_npc\\r0007sakura\\map\\r0007_map.BWC",
    "Data\\Characters\\lead_npc\\r0004YU\\map\\r0004_map.BWC",
};
// Indexed by the pet's picture frame, not by its id. Frames 3..5 have no model and yield null.
constexpr const char* kEditTeamPetModels[6] = {
    nullptr,
    "Data\\Characters\\Pet_npc\\r0021_xunchi\\map\\r0021_map.BWC",
    "Data\\Characters\\Pet_npc\\r0023_tayte\\map\\r0023_map.BWC",
    nullptr,
    nullptr,
    nullptr,
};

bool IsEditTeamKeyMessage(UINT uMsg) { return uMsg == WM_KEYUP || uMsg == WM_CHAR || uMsg == WM_SYSKEYUP; }

// Null when the group control does not exist yet or has no current group; callers check for it
// before touching the table or the dolls.
RoleManGroupClass* EditTeamGroup() {
  return g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleManGroup() : nullptr;
}

void EditTeamAllFrames(MenuGUI* pDialog, const char* pszControl, int nFrame) {
  MenuGUIControl* p = pDialog->FindControl(pszControl, MENU_CONTROL_STATIC);
  for (int i = 0; p && i < p->GetMenuElementCount(); ++i) p->GetMenuElement(i)->SetImageFrame(nFrame);
}

void EditTeamShowStatic(MenuGUI* pDialog, const char* pszControl, bool bShow) {
  if (MenuGUIControl* p = pDialog->FindControl(pszControl, MENU_CONTROL_STATIC)) p->SetVisible(bShow);
}

}  // namespace

const char* MenuEditTeam::GetRoleModel(int nRoleID) {
  return nRoleID >= 1 && nRoleID <= 8 ? kEditTeamRoleModels[nRoleID] : nullptr;
}

const char* MenuEditTeam::GetPetModel(int nPictureFrame) {
  return nPictureFrame >= 1 && nPictureFrame <= 5 ? kEditTeamPetModels[nPictureFrame] : nullptr;
}

MenuEditTeam::MenuEditTeam(MenuGUI* pDialog) : SubMenuPage(pDialog, "EditTeam") {
  RegisterCallbacks();
  ReleaseDolls();
}

// The dolls are released through the dialog, so the dialog has to outlive the page.
MenuEditTeam::~MenuEditTeam() { ReleaseDolls(); }

void MenuEditTeam::ReleaseDolls() {
  if (MenuGUIControl* p = m_pDialog->FindControl("3DDoll", MENU_CONTROL_STATIC)) p->ReleaseDoll(-1);
}

// Each button keeps this page as a raw pointer for its callback, so the page must not move or go
// away while the dialog still dispatches to it.
void MenuEditTeam::RegisterCallbacks() {
  for (const char* pszName : kEditTeamRoleButtons)
    if (MenuGUIControl* p = m_pDialog->FindControl(pszName, MENU_CONTROL_BUTTON)) p->SetCallback(OnRoleButton, this);
  for (const char* pszName : kEditTeamPetButtons)
    if (MenuGUIControl* p = m_pDialog->FindControl(pszName, MENU_CONTROL_BUTTON)) p->SetCallback(OnPetButton, this);
}

// Null for an index outside the clamped count as well as for an empty list entry, so callers need
// only the one test.
RoleManClass* MenuEditTeam::Role(int i) const {
  return m_ppMembers && i >= 0 && i < m_nMemberCount ? m_ppMembers[i] : nullptr;
}

RoleManClass* MenuEditTeam::Pet(int j) const { return m_ppPets && j >= 0 && j < m_nPetCount ? m_ppPets[j] : nullptr; }

void MenuEditTeam::Open(const SubMenuOpenArgs& args) {
  OpenEditTeam(args.pMainDialog, args.pnRoleCount, args.ppRoles, args.pnPetCount, args.ppPets);
}

// Keeps the list pointers but copies the counts, so a member added to the party while the page is
// open is not seen until the next opening. The lists must stay valid as long as the page can
// receive input.
void MenuEditTeam::OpenEditTeam(MenuGUI* pMainDialog, int* pnRoleCount, RoleManClass** ppRoles, int* pnPetCount,
                                RoleManClass** ppPets) {
  m_ppMembers = ppRoles;
  m_ppPets = ppPets;
  // The page has eight role and five pet buttons; longer lists are read only that far.
  m_nMemberCount = pnRoleCount ? *pnRoleCount : 0;
  // Keeps every later row index inside the button name arrays: a count of 10 becomes 8, a negative
  // one 0.
  if (m_nMemberCount > kEditTeamRoles) m_nMemberCount = kEditTeamRoles;
  if (m_nMemberCount < 0) m_nMemberCount = 0;
  m_nPetCount = pnPetCount ? *pnPetCount : 0;
  if (m_nPetCount > kEditTeamPets) m_nPetCount = kEditTeamPets;
  if (m_nPetCount < 0) m_nPetCount = 0;
  m_pMainDialog = pMainDialog;
  // Keyboard input passes from the main dialog to this one; Close hands it back in the reverse
  // direction.
  if (m_pMainDialog) m_pMainDialog->EnableKeyboardInput(false);
  m_pDialog->SetVisible(true);
  m_pDialog->EnableKeyboardInput(true);
  m_nSelMember = m_nSelPet = 0;
  if (!EditTeamGroup()) Close(0);
  m_pDialog->ShowAll();
  ShowRoleInfo(0);
  // Must come before the dolls: it puts fighters beyond the limit into reserve, and the dolls are
  // chosen by that flag.
  FillMemberButtons();
  UpdateDolls(-1);
  m_pDialog->SetFocusWithCursor("Role1", MENU_CONTROL_BUTTON);
}

// The argument is ignored. Without a main dialog there is nothing to return the keyboard or the
// focus to, so only this page's input is turned off.
void MenuEditTeam::Close(int) {
  m_pDialog->EnableKeyboardInput(false);
  if (!m_pMainDialog) return;
  m_pMainDialog->EnableKeyboardInput(true);
  m_pMainDialog->SetFocusWithCursor(m_pszMainButton, MENU_CONTROL_BUTTON);
}

// Hides every button first and shows again only those with a member behind them, so rows past the
// end of a shorter list stay hidden.
void MenuEditTeam::FillMemberButtons() {
  for (const char* pszName : kEditTeamRoleButtons)
    if (MenuGUIControl* p = m_pDialog->FindControl(pszName, MENU_CONTROL_BUTTON)) p->SetVisible(false);
  for (const char* pszName : kEditTeamPetButtons)
    if (MenuGUIControl* p = m_pDialog->FindControl(pszName, MENU_CONTROL_BUTTON)) p->SetVisible(false);
  // The counter c is shared by the calls for one list and counts the fighters accepted so far.
  auto fill = [this](const char* pszButton, RoleManClass* pMember, int nFrame, int nLimit, int& c) {
    MenuGUIControl* pButton = m_pDialog->FindControl(pszButton, MENU_CONTROL_BUTTON);
    if (!pButton || !pMember) return;
    pButton->SetVisible(true);
    if (MenuGUIElement* e = pButton->GetElement("Head")) e->SetImageFrame(nFrame);
    MenuGUIElement* pInGroup = pButton->GetElement("InGroup");
    // A button without this element is left out of the count, and its member's flag is not
    // touched.
    if (!pInGroup) return;
    // Enforces the limit as well as showing it: with six roles flagged as fighting, the sixth
    // arrives with c at 5 and is put into reserve. List order decides who stays.
    if (!pMember->IsFightMember() || c >= nLimit) {
      pMember->SetReserveFlag();
      pInGroup->SetVisible(0);
      pButton->SetLock(0);
    } else {
      pInGroup->SetVisible(1);
      pButton->SetLock(1);
      ++c;
    }
  };
  int c = 0;
  for (int i = 0; i < m_nMemberCount; ++i)
    if (RoleManClass* p = Role(i)) fill(kEditTeamRoleButtons[i], p, p->GetManID(), kEditTeamMaxFighters, c);
  // Pets are counted afresh, as their limit is separate from that of the roles.
  c = 0;
  for (int j = 0; j < m_nPetCount; ++j)
    if (RoleManClass* p = Pet(j))
      fill(kEditTeamPetButtons[j], p, GetPetPictureFrame(p->GetManID()), kEditTeamMaxFightingPets, c);
}

// A reserve role joins while fewer than five fight; a fighter leaves only while at least two
// fight, so one role always remains. A sixth joiner or the last fighter falls through to the
// return and nothing is redrawn.
void MenuEditTeam::ToggleRole(int nIndex) {
  RoleManClass* pRole = Role(nIndex);
  if (!pRole) return;
  int nFighting = 0;
  for (int i = 0; i < m_nMemberCount; ++i)
    if (RoleManClass* p = Role(i); p && p->IsFightMember()) ++nFighting;
  if (!pRole->IsFightMember() && nFighting < kEditTeamMaxFighters)
    pRole->ClearReserveFlag();
  else if (pRole->IsFightMember() && nFighting >= 2)
    pRole->SetReserveFlag();
  else
    return;
  PlaceInFormations(nIndex);
  FillMemberButtons();
  UpdateDolls(nIndex);
}

// Unlike the roles, the pets may go down to none. A second pet is refused, not exchanged, so the
// fighting one has to be sent to reserve first.
void MenuEditTeam::TogglePet(int nIndex) {
  RoleManClass* pPet = Pet(nIndex);
  if (!pPet) return;
  int nFighting = 0;
  for (int j = 0; j < m_nPetCount; ++j)
    if (RoleManClass* p = Pet(j); p && p->IsFightMember()) ++nFighting;
  if (pPet->IsFightMember())
    pPet->SetReserveFlag();
  else if (nFighting == 0)
    pPet->ClearReserveFlag();
  else
    return;
  // Roles and pets share one numbering here: 0..7 are roles and 8 upwards are pets, so pet row 2
  // is passed as 10.
  PlaceInFormations(nIndex + kEditTeamRoles);
  FillMemberButtons();
  UpdateDolls(nIndex + kEditTeamRoles);
}

// Brings the member's entry in every formation into line with the current flag: 0 for a reserve,
// the lowest free position for a fighter. Meant for a member that has just changed sides, because
// a position it already holds counts as taken and a repeated call would move it.
void MenuEditTeam::PlaceInFormations(int nMember) {
  RoleManClass* pMember = Member(nMember);
  RoleManGroupClass* pGroup = EditTeamGroup();
  if (!pMember || !pGroup) return;
  const int nId = pMember->GetManID();
  // The id minus one is the column in the table, so an id outside the range would index past the
  // row.
  if (nId < 1 || nId > kRoleSlotCount) return;
  FormationTable& table = pGroup->GetPlayerGroupArrayData();
  for (int f = 0; f < kFormationCount; ++f) {
    if (!pMember->IsFightMember()) {
      table[f][nId - 1] = 0;
      continue;
    }
    // Bit p stands for position p. If a formation allows 2, 4 and 6 (0x54) and 2 is taken (0x04),
    // 0x50 is left and the member gets 4.
    unsigned taken = 0;
    for (int i = 0; i < kEditTeamFormationIds; ++i)
      if (table[f][i] >= 1 && table[f][i] <= 9) taken |= 1u << table[f][i];
    const unsigned free = RoleManGroupClass::GetValidPositions(f) & ~taken;
    int nPosition = 0;
    for (int p = 1; p <= 9 && !nPosition; ++p)
      if (free & (1u << p)) nPosition = p;
    // Stays 0 when the formation has no free position; the member then fights without a place in
    // it.
    table[f][nId - 1] = nPosition;
  }
}

// With -1 all dolls are rebuilt; with a member number only that member's doll is added or removed,
// and the others keep their slots and models.
void MenuEditTeam::UpdateDolls(int nMember) {
  MenuGUIControl* pDoll = m_pDialog->FindControl("3DDoll", MENU_CONTROL_STATIC);
  if (!pDoll || !EditTeamGroup()) return;
  auto petModel = [](const RoleManClass* p) { return GetPetModel(GetPetPictureFrame(p->GetManID())); };
  if (nMember == -1) {
    for (int& n : m_nDollRole) n = 0;
    m_nDollPet = 0;
    pDoll->ReleaseDoll(-1);
    int nSlot = 0;
    // Fighters are packed without gaps: those in rows 0, 2 and 5 get slots 0, 1 and 2.
    for (int i = 0; i < m_nMemberCount && nSlot < 5; ++i)
      if (RoleManClass* p = Role(i); p && p->IsFightMember()) {
        m_nDollRole[nSlot] = p->GetManID();
        pDoll->SetDollModel(GetRoleModel(p->GetManID()), nSlot, kEditTeamDollAction);
        ++nSlot;
      }
    for (int j = 0; j < m_nPetCount; ++j)
      if (RoleManClass* p = Pet(j); p && p->IsFightMember()) {
        m_nDollPet = p->GetManID();
        pDoll->SetDollModel(petModel(p), kEditTeamPetSlot, kEditTeamDollAction);
        break;
      }
    return;
  }
  RoleManClass* pMember = Member(nMember);
  if (!pMember) return;
  if (nMember < kEditTeamRoles) {
    const int nId = pMember->GetManID();
    if (!pMember->IsFightMember()) {
      // Found by id, since the slot need not match the row in the list. The slot is left empty and
      // the remaining dolls do not close up.
      for (int s = 0; s < 5; ++s)
        if (m_nDollRole[s] == nId) {
          pDoll->ReleaseDoll(s);
          m_nDollRole[s] = 0;
        }
      return;
    }
    // The first empty slot is taken. If the doll in slot 1 of three has left, the next role to
    // join appears in slot 1, not at the end.
    for (int s = 0; s < 5; ++s)
      if (m_nDollRole[s] == 0) {
        pDoll->SetDollModel(GetRoleModel(nId), s, kEditTeamDollAction);
        m_nDollRole[s] = nId;
        return;
      }
    return;
  }
  if (!pMember->IsFightMember()) {
    pDoll->ReleaseDoll(kEditTeamPetSlot);
    m_nDollPet = 0;
  } else {
    pDoll->SetDollModel(petModel(pMember), kEditTeamPetSlot, kEditTeamDollAction);
    m_nDollPet = pMember->GetManID();
  }
}

void MenuEditTeam::ShowValues(const RoleManClass* pMember) {
  const RoleDataStruct* pData = pMember->GetRoleData();
  if (!pData) return;
  // The order has to match kEditTeamValues: the level first, then attributes 0..4 for "Power" to
  // "Speed".
  const int values[6] = {pData->nLevel,   pData->nAttr[0], pData->nAttr[1],
                         pData->nAttr[2], pData->nAttr[3], pData->nAttr[4]};
  for (int k = 0; k < 6; ++k) m_pDialog->SetElementNumber(kEditTeamValues[k], MENU_CONTROL_STATIC, "Value", values[k]);
}

// The role id doubles as the image frame of both body and name. The pet's controls are hidden
// because the two kinds share the panel.
void MenuEditTeam::ShowRoleInfo(int nIndex) {
  const RoleManClass* pRole = Role(nIndex);
  if (!pRole) return;
  EditTeamShowStatic(m_pDialog, "RoleFullBody", true);
  EditTeamAllFrames(m_pDialog, "RoleFullBody", pRole->GetManID());
  EditTeamShowStatic(m_pDialog, "PetFullBody", false);
  EditTeamShowStatic(m_pDialog, "RoleName", true);
  if (MenuGUIElement* e = m_pDialog->GetElement("RoleName", MENU_CONTROL_STATIC, "Name")) e->SetImageFrame(pRole->GetManID());
  EditTeamShowStatic(m_pDialog, "PetName", false);
  ShowValues(pRole);
}

void MenuEditTeam::ShowPetInfo(int nIndex) {
  const RoleManClass* pPet = Pet(nIndex);
  if (!pPet) return;
  const int nId = pPet->GetManID();
  const int nFrame = GetPetPictureFrame(nId);
  const bool bInTable = nFrame <= 5;
  EditTeamShowStatic(m_pDialog, "PetFullBody", true);
  // A pet outside the picture table leaves the body as it was.
  if (bInTable) EditTeamAllFrames(m_pDialog, "PetFullBody", nFrame);
  EditTeamShowStatic(m_pDialog, "RoleFullBody", false);
  EditTeamShowStatic(m_pDialog, "PetName", true);
  if (MenuGUIElement* e = m_pDialog->GetElement("PetName", MENU_CONTROL_STATIC, "Name")) e->SetImageFrame(nFrame);
  EditTeamShowStatic(m_pDialog, "RoleName", false);
  m_pDialog->SetElementText("Name", MENU_CONTROL_STATIC, "Name", pPet->GetName());
  ShowValues(pPet);
}

// Turns the mouse point into dialog coordinates before the search: a point at 500,300 with the
// dialog at 100,50 is looked up at 400,250. Returns an empty string, not null, when no button is
// hit, so the result can go straight into strcmp.
const char* MenuEditTeam::ButtonUnderMouse(LPARAM lParam) {
  POINT origin;
  m_pDialog->GetLocation(origin);
  MenuGUIControl* p =
      m_pDialog->GetControlAt(GET_X_LPARAM(lParam) - origin.x, GET_Y_LPARAM(lParam) - origin.y, MENU_CONTROL_BUTTON);
  return p ? p->GetName() : "";
}

// Hovering selects and a click acts on the selection, so the mouse and the keys share
// m_nSelMember.
void MenuEditTeam::OnRole(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_MOUSEMOVE) {
    const char* pszName = ButtonUnderMouse(lParam);
    for (int k = 0; k < kEditTeamRoles; ++k)
      if (std::strcmp(pszName, kEditTeamRoleButtons[k]) == 0) {
        m_nSelMember = k;
        ShowRoleInfo(k);
      }
    return;
  }
  if (uMsg == WM_LBUTTONUP) {
    // The button under the pointer is not looked up again here; the row comes from the last move
    // or arrow key. A row without a member is ignored by ToggleRole.
    if (m_nSelMember >= 0 && m_nSelMember < kEditTeamRoles) ToggleRole(m_nSelMember);
    return;
  }
  if (uMsg == WM_RBUTTONUP) {
    Close(0);
    return;
  }
  if (!IsEditTeamKeyMessage(uMsg)) return;
  const int nCount = m_nMemberCount;
  switch (wParam) {
    case VK_RETURN:
    case VK_SPACE:
      if (m_nSelMember >= 0 && m_nSelMember < kEditTeamRoles) ToggleRole(m_nSelMember);
      break;
    case VK_ESCAPE:
    case VK_UP:
      Close(0);
      break;
    case VK_LEFT:
    case VK_RIGHT:
      if (nCount <= 0) break;
      m_nSelMember += wParam == VK_LEFT ? -1 : 1;
      // Wraps at both ends: with four members, left from 0 gives -1 and then 3, right from 3 gives
      // 4 and then 0.
      if (m_nSelMember < 0) m_nSelMember = nCount - 1;
      if (m_nSelMember >= nCount) m_nSelMember = 0;
      ShowRoleInfo(m_nSelMember);
      m_pDialog->SetFocusWithCursor(kEditTeamRoleButtons[m_nSelMember], MENU_CONTROL_BUTTON);
      break;
    case VK_DOWN:
      if (m_nPetCount > 0) m_pDialog->SetFocusWithCursor("Pet1", MENU_CONTROL_BUTTON);
      break;
    default:
      break;
  }
}

// Works as OnRole does, on its own selection. Up and down both lead back to the roles, so only
// Escape or the right button closes the page from here.
void MenuEditTeam::OnPet(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_MOUSEMOVE) {
    const char* pszName = ButtonUnderMouse(lParam);
    for (int k = 0; k < kEditTeamPets; ++k)
      if (std::strcmp(pszName, kEditTeamPetButtons[k]) == 0) {
        m_nSelPet = k;
        ShowPetInfo(k);
      }
    return;
  }
  if (uMsg == WM_LBUTTONUP) {
    if (m_nSelPet >= 0 && m_nSelPet < kEditTeamPets) TogglePet(m_nSelPet);
    return;
  }
  if (uMsg == WM_RBUTTONUP) {
    Close(0);
    return;
  }
  if (!IsEditTeamKeyMessage(uMsg)) return;
  const int nCount = m_nPetCount;
  switch (wParam) {
    case VK_RETURN:
    case VK_SPACE:
      if (m_nSelPet >= 0 && m_nSelPet < kEditTeamPets) TogglePet(m_nSelPet);
      break;
    case VK_ESCAPE:
      Close(0);
      break;
    case VK_LEFT:
    case VK_RIGHT:
      // With no pets the wrap below would leave -1 or 0 as the selection, so the arrows do
      // nothing.
      if (nCount <= 0) break;
      m_nSelPet += wParam == VK_LEFT ? -1 : 1;
      if (m_nSelPet < 0) m_nSelPet = nCount - 1;
      if (m_nSelPet >= nCount) m_nSelPet = 0;
      ShowPetInfo(m_nSelPet);
      m_pDialog->SetFocusWithCursor(kEditTeamPetButtons[m_nSelPet], MENU_CONTROL_BUTTON);
      break;
    case VK_UP:
    case VK_DOWN:
      m_pDialog->SetFocusWithCursor("Role1", MENU_CONTROL_BUTTON);
      break;
    default:
      break;
  }
}

// Static because the control takes a plain function pointer; the page comes back through pUserData
// as set in RegisterCallbacks.
void MenuEditTeam::OnRoleButton(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData) {
  if (pUserData) static_cast<MenuEditTeam*>(pUserData)->OnRole(uMsg, wParam, lParam);
}

void MenuEditTeam::OnPetButton(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData) {
  if (pUserData) static_cast<MenuEditTeam*>(pUserData)->OnPet(uMsg, wParam, lParam);
}
