// MenuPetData: page 15 of the main menu (the "PetStatus" group under the "Pet" tab). It shows
// the current team's pets (at most five) on "Pet1" .. "Pet5" with head, name, bars and level,
// and the selected pet's basic data, attributes, full body and the team's money, as the role
// status page does for roles. It changes no game data. Also holds the pet picture table that
// the team edit page shares.
#pragma once

#include "game/gui/panels/sub_menu_page.h"

class RoleManClass;
struct RoleDataStruct;

constexpr int kPetDataButtons = 5;

// The picture frame of a pet: ids 21, 23, 25, 27, 29 give 1..5, every other id 6. Heads, name
// plates and full bodies of pets all use it.
int GetPetPictureFrame(int nManID);

// Reads the frame's pet list and never changes it; keeps no list of its own (button k shows
// entry k of the frame's list). Main thread.
class MenuPetData : public SubMenuPage {
 public:
  explicit MenuPetData(MenuGUI* pDialog);
  ~MenuPetData() override;

  // Keeps the list and a copy of the count (at most five entries are read), shows and fills
  // the page, focuses "Pet1" and selects the first pet.
  void OpenPetData(MenuGUI* pMainDialog, int* pnPetCount, RoleManClass** ppPets, int nMoney, int bByMouse);
  void Open(const SubMenuOpenArgs& args) override;
  void RegisterCallbacks();

  void FillPetPanel();
  // Up to 10 a step from the selection, from 11 the entry step - 11; wraps over the count both
  // ways. Fills the detail panels of the selected pet; an empty list selects nothing.
  void SelectPet(int nStep);
  // Six digits, right-aligned, as on the role page.
  void ShowMoney(int nValue);
  // The experience of every level below the pet's own (its up-level rows).
  static int GetExpBeforeLevel(const RoleManClass* pPet, const RoleDataStruct* pData);

  int GetSelectedMember() const { return m_nSelMember; }
  int GetMemberCount() const { return m_nMemberCount; }

  static void OnPet1(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnPet2(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnPet3(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnPet4(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnPet5(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  // Behaves as the others for a sixth button; no control is bound to it.
  static void OnPet6(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);

 private:
  void Init();
  void ShowPetButtons();
  void OnPet(int nButton, UINT uMsg, WPARAM wParam);
  void ShowBasicData(const RoleManClass* pPet, const RoleDataStruct& data);

  RoleManClass** m_ppMembers = nullptr;
  int m_nMemberCount = 0;
  int m_nSelMember = -1;
};
