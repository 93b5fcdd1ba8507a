// MenuStudyMartial: pages 12 (roles, "MartialStudy") and 16 (pets, "PetGrow") of the main menu,
// one object on the "MartialStudy" group. Each role id 1..9 and each base pet id 21, 23, 25, 27,
// 29 owns a skill tree slot: a copy of the layout's "MartialTree" built from the member's
// skill-tree records on first selection and refreshed afterwards. Studying a cell raises the
// skill one level (the role data pays it); a pet's ability 2 evolves it. The help panel
// "MartialHelp" (menu_study_martial_help.cpp) describes the current cell.
#pragma once

#include "game/gui/panels/sub_menu_page.h"

class MenuGUIControl;
class MenuGUITree;
class RoleManClass;
struct AbilityLevelStruct;
struct MartialArtLevelStruct;
struct RoleDataStruct;
struct SkillTreeDataStruct;

constexpr int kStudyTreeSlots = 9;
constexpr int kStudyCells = 300;
constexpr int kStudyShown = 6;
constexpr int kStudyLineSize = 260;

// A member's current level of a skill id (ability 1..100, martial art 101..400); 0 otherwise.
int StudySkillLevel(const RoleDataStruct* pData, int nSkill);

// Owns the shown list, the 36 cell tables and the 17 tree copies (the layout's own
// "MartialTree" is role slot 0 and stays with the layout); trees, tables and built flags
// survive a close. A table that cannot be allocated ends the game through the fatal report.
// Main thread only.
class MenuStudyMartial : public SubMenuPage {
 public:
  explicit MenuStudyMartial(MenuGUI* pDialog);
  ~MenuStudyMartial() override;

  void Open(const SubMenuOpenArgs& args) override;
  void OpenStudy(MenuGUI* pMainDialog, int* pnCount, RoleManClass** ppMembers, int bPetMode, int bByMouse);
  // Keyboard back to the tab bar onto "PetGrow" or "MartialStudy".
  void Close(int bByMouse) override;
  void MsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  void Update() override;
  void RenderViewPorts() override {}
  void RegisterCallbacks();

  void FillMemberPanel();
  void FillRolePanel();
  void FillPetPanel();
  void SelectMember();
  void LinkTreeCells();
  void RefreshTree();
  void UpdateCellLocks();
  void AddSkillCell(int nCell, int nSkill, int nLevel, int bLock);
  void SetCellLevel(int nCell, int nLevel);
  void StudyCell(int nCell);
  void EvolvePet();
  void ShowSkillHelp();
  // Reached by nothing: role tree n (1..9) emptied and unbuilt; icon cells without level.
  void ResetRoleTree(int n);
  void AddMartialArtIconCell(int nRow, int nColumn, int nId, int nUnused, int bLock);
  void AddAbilityIconCell(int nRow, int nColumn, int nId, int nUnused, int bLock);

  // Effect lines of a level record: flag 1 when the kind is the builder's, up to three lines of
  // kStudyLineSize bytes each.
  static void GetAbilityEnhanceText(const RoleDataStruct* pData, int nAbility, const AbilityLevelStruct* pRecord,
                                    int* pbEffect, int* pnLines, char (*pszLines)[kStudyLineSize]);
  static void GetMartialArtEnhanceText(const RoleDataStruct* pData, const MartialArtLevelStruct* pRecord,
                                       int* pbEffect, int* pnLines, char (*pszLines)[kStudyLineSize]);

  static void OnMember1(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnMember2(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnMember3(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnMember4(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnMember5(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnMember6(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnTree(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);

  // For tests and the help panel.
  int GetSelectedMember() const { return m_nSelMember; }
  int GetShownCount() const { return m_nShownCount; }
  int GetPetMode() const { return m_bPetMode; }
  RoleManClass* GetShown(int i) const { return m_ppShown && i >= 0 && i < m_nShownCount ? m_ppShown[i] : nullptr; }
  // The tree slot of a man id in the present mode, or -1.
  int FindTreeSlot(int nManId) const;
  MenuGUITree* GetTree(int bPet, int nSlot) const;
  int GetSkillPoint(int nSlot) const { return nSlot >= 0 && nSlot < kStudyTreeSlots ? m_SkillPoint[nSlot] : 0; }
  int GetSpentPoint(int nSlot) const { return nSlot >= 0 && nSlot < kStudyTreeSlots ? m_SpentPoint[nSlot] : 0; }
  int GetCellSkill(int bPet, int nSlot, int nCell) const;
  int GetCellLock(int bPet, int nSlot, int nCell) const;
  int IsTreeBuilt(int bPet, int nSlot) const;

  void SetSelectedMember(int n) { m_nSelMember = n; }

 private:
  void InitTrees();
  void FreeCellTables();
  void FillPanel(bool bPets);
  void OnMember(int k, UINT uMsg, WPARAM wParam);
  void OnTreeMessage(UINT uMsg, WPARAM wParam);
  // The selected member (valid index, set entry), or null.
  RoleManClass* SelectedMember() const;
  // The selected member's slot, tree and records; false when any is missing.
  bool MemberTree(int* pnSlot, MenuGUITree** ppTree) const;
  const SkillTreeDataStruct* MemberRecords(int* pnCount) const;
  int* CellSkills(int nSlot) const;
  int* CellLocks(int nSlot) const;
  // The member's button name by shown index.
  const char* MemberButton(int k) const;
  // The current cell number (1-based) of a tree, 0 for none.
  static int CurrentCell(const MenuGUITree* pTree);
  // The level text of a cell's "Level" element.
  static void SetLevelText(MenuGUIControl* pCell, int nLevel);
  // A copy of the cell template on the cell with an icon; null when it cannot be made.
  MenuGUIControl* MakeIconCell(MenuGUITree* pTree, int nSkill);
  void AddIconCell(int nRow, int nColumn, int nSkill, int bLock);
  void ShowSkillPoints(int nSlot);

  RoleManClass** m_ppMembers = nullptr;
  int m_nMemberCount = 0;
  int m_nSelMember = -1;
  RoleManClass** m_ppShown = nullptr;
  int m_nShownCount = 0;
  int m_SkillPoint[kStudyTreeSlots] = {};
  int m_SpentPoint[kStudyTreeSlots] = {};
  int** m_pRoleCellSkill = nullptr;
  int** m_pRoleCellLock = nullptr;
  int** m_pPetCellSkill = nullptr;
  int** m_pPetCellLock = nullptr;
  MenuGUITree** m_pRoleTree = nullptr;
  MenuGUITree** m_pPetTree = nullptr;
  int m_bRoleTreeBuilt[kStudyTreeSlots] = {};
  int m_bPetTreeBuilt[kStudyTreeSlots] = {};
  int m_bPetMode = 0;
};
