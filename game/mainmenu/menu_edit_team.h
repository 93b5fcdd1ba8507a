// MenuEditTeam: the main menu's team edit page (sub-menu id 3, the "EditTeam" group). It lists
// up to eight roles and five pets of the frame's lists, moves each between the fighting group
// and the reserve (at most five fighting roles, at least one, at most one fighting pet), gives
// a joining member the lowest free offered position in each of the 30 formations, shows the
// selected member's pictures and values, and the fighting group as dolls in "3DDoll". The frame
// builds it only in developer debug; in play the "EditTeam" button stays inert.
#pragma once

#include "game/gui/panels/sub_menu_page.h"

class RoleManClass;

constexpr int kEditTeamRoles = 8;
constexpr int kEditTeamPets = 5;
constexpr int kEditTeamDollSlots = 6;  // 0..4 fighting roles, 5 the fighting pet

// Changes the members' reserve bits and the current team's formations at once (no undo); reads
// the frame's lists and never changes the lists themselves. Main thread.
class MenuEditTeam : public SubMenuPage {
 public:
  explicit MenuEditTeam(MenuGUI* pDialog);
  ~MenuEditTeam() override;

  void OpenEditTeam(MenuGUI* pMainDialog, int* pnRoleCount, RoleManClass** ppRoles, int* pnPetCount,
                    RoleManClass** ppPets);
  void Open(const SubMenuOpenArgs& args) override;
  // The flag is not read: the "EditTeam" button always gets the focus with the cursor.
  void Close(int bByMouse) override;
  void RegisterCallbacks();
  // The field's command 112 reaches this; it does nothing.
  void OpenFromField(int) {}

  void FillMemberButtons();
  void ToggleRole(int nIndex);
  void TogglePet(int nIndex);
  // Member 0..7 a role, 8..12 pet index + 8.
  void PlaceInFormations(int nMember);
  // -1 all slots, else a member as for PlaceInFormations.
  void UpdateDolls(int nMember);
  void ShowRoleInfo(int nIndex);
  void ShowPetInfo(int nIndex);

  int GetSelectedMember() const { return m_nSelMember; }
  int GetSelectedPet() const { return m_nSelPet; }
  int GetDollRole(int nSlot) const { return nSlot >= 0 && nSlot < 5 ? m_nDollRole[nSlot] : 0; }
  int GetDollPet() const { return m_nDollPet; }
  // The doll model of a role id (1..8) or a pet picture frame (1..5); null for none.
  static const char* GetRoleModel(int nRoleID);
  static const char* GetPetModel(int nPictureFrame);

  static void OnRoleButton(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnPetButton(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);

 private:
  void ReleaseDolls();
  RoleManClass* Role(int i) const;
  RoleManClass* Pet(int j) const;
  RoleManClass* Member(int nMember) const { return nMember < kEditTeamRoles ? Role(nMember) : Pet(nMember - kEditTeamRoles); }
  void ShowValues(const RoleManClass* pMember);
  void OnRole(UINT uMsg, WPARAM wParam, LPARAM lParam);
  void OnPet(UINT uMsg, WPARAM wParam, LPARAM lParam);
  // The button name under the mouse of lParam (buttons only), or "".
  const char* ButtonUnderMouse(LPARAM lParam);

  RoleManClass** m_ppMembers = nullptr;
  int m_nMemberCount = 0;
  RoleManClass** m_ppPets = nullptr;
  int m_nPetCount = 0;
  int m_nSelMember = -1;
  int m_nSelPet = -1;
  int m_nDollRole[5] = {};
  int m_nDollPet = 0;
};
