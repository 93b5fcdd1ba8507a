/*
 * Shows a skill tree for the selected role or pet and spends skill points on its cells. Opening
 * fills the member buttons and selects the first one; the first selection of a member builds its
 * tree, and later ones only refresh levels and locks. Trees, cell tables, built flags and point
 * counts are kept by slot, and m_bPetMode picks the role or pet set, so it has to be set before
 * any lookup. A click or key on a cell runs through OnTreeMessage to StudyCell, which raises the
 * skill on the member at once and recomputes the display from the member's data.
 */
#include "game/mainmenu/menu_study_martial.h"

#include <cstdio>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/text/text_msg.h"
#include "game/core/game3d_config.h"
#include "game/core/gui_mouse.h"
#include "game/data/item_class.h"
#include "game/data/man_data.h"
#include "game/data/martial_art_table.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/field/pet_companion.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_tree.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"

namespace {

constexpr const char* kStudyFatal = "Init MartialStduy MartialTree Error";  // the game spells it so
// The index is the tree slot and the value is the member id that uses it, so role 3 has slot 2.
constexpr int kStudyRoleIds[kStudyTreeSlots] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
// Zero marks a slot without a pet, which FindTreeSlot skips. The even ids are absent: pet 22,
// which EvolvePet makes from 21, has no tree of its own.
constexpr int kStudyPetIds[kStudyTreeSlots] = {21, 23, 25, 27, 29, 0, 0, 0, 0};
constexpr const char* kStudyRoleButtons[6] = {"Role1", "Role2", "Role3", "Role4", "Role5", "Role6"};
constexpr const char* kStudyPetButtons[5] = {"Pet1", "Pet2", "Pet3", "Pet4", "Pet5"};
constexpr int kStudyLvTitle = 262;
constexpr int kStudyCellGroup = 5;
constexpr int kStudyIconFormat = 21;  // 32-bit ARGB
constexpr int kStudyConnectorRoute = 3;
// Raising this ability on a pet triggers EvolvePet.
constexpr int kStudyEvolveAbility = 2;

bool StudyIsKey(UINT uMsg) { return uMsg == WM_KEYUP || uMsg == WM_CHAR || uMsg == WM_SYSKEYUP; }

// Percentage for a bar's horizontal scale: 30 of 120 gives 25. A maximum of 0 gives an empty bar
// instead of a division by zero.
float StudyBar(int nValue, int nMaximum) {
  return nMaximum ? static_cast<float>(nValue) * 100.0f / static_cast<float>(nMaximum) : 0.0f;
}

// Builds one row of cells for each slot. The zeroed memory matters, because 0 means "no skill" in
// one kind of table and "not locked" in the other.
int** StudyAllocateTables() {
  auto** pp = static_cast<int**>(AllocateZeroedMemory(kStudyTreeSlots, sizeof(int*), __FILE__, __LINE__));
  // ExitGameReport has to end the run here, since the loop below writes through pp without another
  // test.
  if (!pp) ExitGameReport(__FILE__, __LINE__, kStudyFatal, 4);
  for (int s = 0; s < kStudyTreeSlots; ++s) {
    pp[s] = static_cast<int*>(AllocateZeroedMemory(kStudyCells, sizeof(int), __FILE__, __LINE__));
    if (!pp[s]) ExitGameReport(__FILE__, __LINE__, kStudyFatal, 4);
  }
  return pp;
}

// Takes the pointer by reference so that it can clear it, which makes a second call do nothing.
// The rows go before the array that holds their addresses.
void StudyFreeTables(int**& pp) {
  if (!pp) return;
  for (int s = 0; s < kStudyTreeSlots; ++s) FreeMemory(pp[s]);
  FreeMemory(pp);
  pp = nullptr;
}

}  // namespace

// Skill ids share one numbering: abilities start at 1, and martial arts run from
// kFirstMartialArtSkillId, which reads MartialArts[0]. A null record or an id outside both ranges
// counts as level 0, so a requirement on such an id reads as not learned.
int StudySkillLevel(const RoleDataStruct* pData, int nSkill) {
  if (!pData) return 0;
  if (nSkill >= 1 && nSkill <= kRoleAbilityCount) return pData->Abilities[nSkill - 1].nLevel;
  if (nSkill >= kFirstMartialArtSkillId && nSkill <= kLastMartialArtSkillId)
    return pData->MartialArts[nSkill - kFirstMartialArtSkillId].nLevel;
  return 0;
}

// ---- Construction ----

MenuStudyMartial::MenuStudyMartial(MenuGUI* pDialog) : SubMenuPage(pDialog, "MartialStudy") {
  m_pRoleCellSkill = StudyAllocateTables();
  m_pRoleCellLock = StudyAllocateTables();
  m_pPetCellSkill = StudyAllocateTables();
  m_pPetCellLock = StudyAllocateTables();
  m_bPetMode = 0;
  InitTrees();
}

// The layout supplies a single tree control. It becomes role slot 0 and the pattern for the clones
// in the other slots. If the layout has no such tree, the zeroed arrays stay empty and GetTree
// returns null for every slot.
void MenuStudyMartial::InitTrees() {
  // This array is not zeroed: only entries below m_nShownCount are valid, and SelectedMember
  // checks that before reading one.
  m_ppShown = static_cast<RoleManClass**>(AllocateMemory(kStudyShown, sizeof(RoleManClass*), __FILE__, __LINE__));
  m_pRoleTree = static_cast<MenuGUITree**>(AllocateZeroedMemory(kStudyTreeSlots, sizeof(MenuGUITree*), __FILE__, __LINE__));
  m_pPetTree = static_cast<MenuGUITree**>(AllocateZeroedMemory(kStudyTreeSlots, sizeof(MenuGUITree*), __FILE__, __LINE__));
  if (!m_pRoleTree || !m_pPetTree || !m_ppShown) ExitGameReport(__FILE__, __LINE__, kStudyFatal, 0);
  for (int s = 0; s < kStudyTreeSlots; ++s) m_bRoleTreeBuilt[s] = m_bPetTreeBuilt[s] = 0;
  auto* pTree = m_pDialog ? static_cast<MenuGUITree*>(m_pDialog->FindControl("MartialTree", MENU_CONTROL_TREE)) : nullptr;
  if (!pTree) return;
  m_pRoleTree[0] = pTree;
  pTree->SetVisible(false);
  for (int s = 1; s < kStudyTreeSlots; ++s)
    if ((m_pRoleTree[s] = pTree->Clone())) m_pRoleTree[s]->SetVisible(false);
  // Pet slot 0 is a clone as well, unlike role slot 0, so the destructor has to treat the two
  // differently.
  for (int s = 0; s < kStudyTreeSlots; ++s)
    if ((m_pPetTree[s] = pTree->Clone())) m_pPetTree[s]->SetVisible(false);
}

void MenuStudyMartial::FreeCellTables() {
  // Only the list of pointers is released; the members in it are not owned by the page.
  if (m_ppShown) FreeMemory(m_ppShown);
  m_ppShown = nullptr;
  m_nShownCount = 0;
  StudyFreeTables(m_pRoleCellSkill);
  StudyFreeTables(m_pRoleCellLock);
  StudyFreeTables(m_pPetCellSkill);
  StudyFreeTables(m_pPetCellLock);
}

MenuStudyMartial::~MenuStudyMartial() {
  FreeCellTables();
  // Copies leave the dialog's list as they go; slot 0 of the roles is the layout's own tree.
  if (m_pPetTree) GUIDelete(m_pPetTree[0]);
  // Starts at 1 to spare the layout's tree in role slot 0, which is why the clone in pet slot 0 is
  // deleted separately above. The pointer arrays can go only after this loop has read them.
  for (int s = 1; s < kStudyTreeSlots; ++s) {
    if (m_pRoleTree) GUIDelete(m_pRoleTree[s]);
    if (m_pPetTree) GUIDelete(m_pPetTree[s]);
  }
  FreeMemory(m_pRoleTree);
  FreeMemory(m_pPetTree);
  m_pRoleTree = m_pPetTree = nullptr;
}

// ---- Lookups ----

int MenuStudyMartial::FindTreeSlot(int nManId) const {
  // The current mode picks the id list, so id 25 is slot 2 in pet mode but gives -1 in role mode.
  const int* pIds = m_bPetMode ? kStudyPetIds : kStudyRoleIds;
  for (int s = 0; s < kStudyTreeSlots; ++s)
    if (pIds[s] && pIds[s] == nManId) return s;
  return -1;
}

// Accepts any slot number, so callers can pass on the -1 of a failed FindTreeSlot and test only
// the returned pointer.
MenuGUITree* MenuStudyMartial::GetTree(int bPet, int nSlot) const {
  MenuGUITree** pp = bPet ? m_pPetTree : m_pRoleTree;
  return pp && nSlot >= 0 && nSlot < kStudyTreeSlots ? pp[nSlot] : nullptr;
}

// Cell numbers start at 1 while the rows are indexed from 0, so cell 1 reads entry 0. Anything out
// of range reads as 0, the same as an empty cell.
int MenuStudyMartial::GetCellSkill(int bPet, int nSlot, int nCell) const {
  int** pp = bPet ? m_pPetCellSkill : m_pRoleCellSkill;
  return pp && nSlot >= 0 && nSlot < kStudyTreeSlots && nCell >= 1 && nCell <= kStudyCells ? pp[nSlot][nCell - 1] : 0;
}

int MenuStudyMartial::GetCellLock(int bPet, int nSlot, int nCell) const {
  int** pp = bPet ? m_pPetCellLock : m_pRoleCellLock;
  return pp && nSlot >= 0 && nSlot < kStudyTreeSlots && nCell >= 1 && nCell <= kStudyCells ? pp[nSlot][nCell - 1] : 0;
}

int MenuStudyMartial::IsTreeBuilt(int bPet, int nSlot) const {
  const int* p = bPet ? m_bPetTreeBuilt : m_bRoleTreeBuilt;
  return nSlot >= 0 && nSlot < kStudyTreeSlots ? p[nSlot] : 0;
}

// Neither row getter checks its slot: pass only one that FindTreeSlot or MemberTree has found. The
// row is indexed by cell number minus 1.
int* MenuStudyMartial::CellSkills(int nSlot) const { return (m_bPetMode ? m_pPetCellSkill : m_pRoleCellSkill)[nSlot]; }
int* MenuStudyMartial::CellLocks(int nSlot) const { return (m_bPetMode ? m_pPetCellLock : m_pRoleCellLock)[nSlot]; }

// m_nSelMember indexes the shown members, not the list given to Open. Null means nobody is shown
// or the index is out of range, and the tree methods use that to stop early.
RoleManClass* MenuStudyMartial::SelectedMember() const {
  if (!m_ppShown || m_nSelMember < 0 || m_nSelMember >= m_nShownCount || m_nSelMember >= kStudyShown) return nullptr;
  return m_ppShown[m_nSelMember];
}

// Common entry check of the tree methods: true only if the selected member has both a slot and a
// tree. The outputs are written only on success, and ppTree may be null when the slot is enough,
// as in StudyCell.
bool MenuStudyMartial::MemberTree(int* pnSlot, MenuGUITree** ppTree) const {
  RoleManClass* pMember = SelectedMember();
  if (!pMember) return false;
  const int nSlot = FindTreeSlot(pMember->GetManID());
  MenuGUITree* pTree = GetTree(m_bPetMode, nSlot);
  if (nSlot < 0 || !pTree) return false;
  *pnSlot = nSlot;
  if (ppTree) *ppTree = pTree;
  return true;
}

const SkillTreeDataStruct* MenuStudyMartial::MemberRecords(int* pnCount) const {
  *pnCount = 0;
  RoleManClass* pMember = SelectedMember();
  if (!pMember || !g_pManDataClass) return nullptr;
  const SkillTreeIndexStruct* pIndex = g_pManDataClass->GetSkillTreeIndex(pMember->GetManID());
  const SkillTreeDataStruct* pRecords = g_pManDataClass->GetSkillTreeData(pMember->GetManID());
  // An index with a count of 0 is treated like a missing one, so a non-null result comes with at
  // least one record.
  if (!pIndex || pIndex->nCount == 0 || !pRecords) return nullptr;
  *pnCount = static_cast<int>(pIndex->nCount);
  return pRecords;
}

// Null for an index without a button in the current mode; for instance 5 is valid for roles but
// not for pets.
const char* MenuStudyMartial::MemberButton(int k) const {
  if (m_bPetMode) return k >= 0 && k < 5 ? kStudyPetButtons[k] : nullptr;
  return k >= 0 && k < 6 ? kStudyRoleButtons[k] : nullptr;
}

// Turns the tree's cursor into a cell number, counted row by row from 1: with 4 columns, row 2 and
// column 1 give 2 * 4 + 1 + 1 = 10. The result 0 means no cell, and StudyCell rejects it.
int MenuStudyMartial::CurrentCell(const MenuGUITree* pTree) {
  if (!pTree || pTree->GetCurrentRow() < 0 || pTree->GetCurrentColumn() < 0) return 0;
  int nColumns = 0, nRows = 0;
  pTree->GetTreeSize(&nColumns, &nRows);
  return pTree->GetCurrentRow() * nColumns + pTree->GetCurrentColumn() + 1;
}

// ---- Open, close, messages ----

void MenuStudyMartial::Open(const SubMenuOpenArgs& args) {
  // A non-zero mode opens the page on the pet list, zero on the role list.
  if (args.nMode)
    OpenStudy(args.pMainDialog, args.pnPetCount, args.ppPets, 1, args.bByMouse);
  else
    OpenStudy(args.pMainDialog, args.pnRoleCount, args.ppRoles, 0, args.bByMouse);
}

void MenuStudyMartial::OpenStudy(MenuGUI* pMainDialog, int* pnCount, RoleManClass** ppMembers, int bPetMode,
                                 int bByMouse) {
  // The array is kept by pointer and its length is read once. FillPanel reads it again after a pet
  // evolves, so it must stay valid for as long as the page is in use.
  m_ppMembers = ppMembers;
  m_nMemberCount = pnCount ? *pnCount : 0;
  // Set before the panel, callbacks and selection below, which all use the mode to choose buttons
  // and trees.
  m_bPetMode = bPetMode ? 1 : 0;
  if (g_pItemClass) g_pItemClass->InitItemImageSlot(4);
  if (g_pMartialArtTableClass) g_pMartialArtTableClass->InitIconSlot(8);
  m_pMainDialog = pMainDialog;
  if (m_pMainDialog) m_pMainDialog->EnableKeyboardInput(false);
  // Both sets are hidden because they share one dialog; a tree left visible by an earlier opening
  // in the other mode would otherwise remain on screen.
  for (int s = 0; s < kStudyTreeSlots; ++s) {
    if (MenuGUITree* p = GetTree(0, s)) p->SetVisible(false);
    if (MenuGUITree* p = GetTree(1, s)) p->SetVisible(false);
  }
  const char* pszLvTitle = g_pMainText ? g_pMainText->GetMsgString(kStudyLvTitle) : nullptr;
  for (const char* psz : kStudyRoleButtons) m_pDialog->SetElementText(psz, MENU_CONTROL_BUTTON, "LvTitle", pszLvTitle ? pszLvTitle : "");
  for (const char* psz : kStudyPetButtons) m_pDialog->SetElementText(psz, MENU_CONTROL_BUTTON, "LvTitle", pszLvTitle ? pszLvTitle : "");
  FillMemberPanel();
  RegisterCallbacks();
  m_pDialog->EnableKeyboardInput(true);
  m_pDialog->EnableMouseInput(true);
  FocusPageControl(m_bPetMode ? "Pet1" : "Role1", MENU_CONTROL_BUTTON, bByMouse);
  // The index is reset only after the panel is filled, so it refers to the new list. If nobody is
  // shown, SelectMember returns at once and the trees stay hidden.
  m_nSelMember = 0;
  SelectMember();
  ShowSkillHelp();
}

// There is nothing to save here, as StudyCell has already changed the member. The keyboard returns
// to the main dialog, with the focus on the button that belongs to the current mode; the cursor is
// moved along only when the page was closed by key.
void MenuStudyMartial::Close(int bByMouse) {
  m_pDialog->EnableKeyboardInput(false);
  if (!m_pMainDialog) return;
  m_pMainDialog->EnableKeyboardInput(true);
  const char* pszButton = m_bPetMode ? "PetGrow" : "MartialStudy";
  if (bByMouse)
    m_pMainDialog->SetFocus(pszButton, MENU_CONTROL_BUTTON);
  else
    m_pMainDialog->SetFocusWithCursor(pszButton, MENU_CONTROL_BUTTON);
}

void MenuStudyMartial::MsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // A right press over empty space or a static control closes the page. Over the member buttons
  // and the tree it does not, because their own callbacks handle the right release.
  if (uMsg == WM_RBUTTONDOWN || uMsg == WM_RBUTTONDBLCLK) {
    MenuGUIControl* pUnder =
        g_pGuiMouse ? m_pDialog->GetControlAt(g_pGuiMouse->GetX(), g_pGuiMouse->GetY(), MENU_CONTROL_ANY) : nullptr;
    if (!pUnder || pUnder->GetType() == MENU_CONTROL_STATIC) Close(1);
  }
  // Reached after Close too, so the dialog still sees the message that closed the page.
  m_pDialog->MsgProc(hWnd, uMsg, wParam, lParam);
}

void MenuStudyMartial::Update() { m_pDialog->Update(30.0f); }

// ---- Member panel ----

void MenuStudyMartial::FillMemberPanel() { m_bPetMode ? FillPetPanel() : FillRolePanel(); }
void MenuStudyMartial::FillRolePanel() { FillPanel(false); }
void MenuStudyMartial::FillPetPanel() { FillPanel(true); }

// Packs the eligible members onto consecutive buttons: if the second of three is skipped, the
// third takes button 2. Button index and m_ppShown index therefore always agree, and OnMember
// relies on this when it uses the button index as the selection.
void MenuStudyMartial::FillPanel(bool bPets) {
  if (!m_pDialog || !m_ppShown) return;
  // Both button sets are hidden first, since the last opening may have used the other mode or
  // shown more members.
  for (const char* psz : kStudyRoleButtons)
    if (MenuGUIControl* p = m_pDialog->FindControl(psz, MENU_CONTROL_BUTTON)) p->SetVisible(false);
  for (const char* psz : kStudyPetButtons)
    if (MenuGUIControl* p = m_pDialog->FindControl(psz, MENU_CONTROL_BUTTON)) p->SetVisible(false);
  m_nShownCount = 0;
  // Matches the lengths of the two button name arrays, which are indexed by m_nShownCount below.
  const int nMax = bPets ? 5 : 6;
  for (int i = 0; m_ppMembers && i < m_nMemberCount && m_nShownCount < nMax; ++i) {
    RoleManClass* p = m_ppMembers[i];
    if (!p || !p->GetRoleData()) continue;
    // Pets must be followers; roles must be in the role state and also be fight members.
    if (bPets ? !p->IsState(kManStateFollower) : (!p->IsState(kManStateRole) || !p->IsFightMember())) continue;
    const RoleDataStruct& data = *p->GetRoleData();
    const char* pszButton = bPets ? kStudyPetButtons[m_nShownCount] : kStudyRoleButtons[m_nShownCount];
    m_ppShown[m_nShownCount++] = p;
    if (MenuGUIControl* pButton = m_pDialog->FindControl(pszButton, MENU_CONTROL_BUTTON)) pButton->SetVisible(true);
    int nFrame = p->GetManID();
    if (bPets) {
      // Pet portraits use frames 1 to 5 in the order of kStudyPetIds, so pet 23 gets frame 2. Ids
      // not in the list, such as an evolved 22, share frame 6. Roles use their own id as the
      // frame.
      nFrame = 6;
      for (int k = 0; k < 5; ++k)
        if (kStudyPetIds[k] == p->GetManID()) nFrame = k + 1;
    }
    for (const char* pszElement : {"SmallHead", "Name"})
      if (MenuGUIElement* e = m_pDialog->GetElement(pszButton, MENU_CONTROL_BUTTON, pszElement)) e->SetImageFrame(nFrame);
    if (MenuGUIElement* e = m_pDialog->GetElement(pszButton, MENU_CONTROL_BUTTON, "SmallHP"))
      e->SetScale(StudyBar(data.nHP, data.nMaxHP), 100.0f);
    if (MenuGUIElement* e = m_pDialog->GetElement(pszButton, MENU_CONTROL_BUTTON, "SmallMP"))
      e->SetScale(StudyBar(data.nMP, data.nMaxMP), 100.0f);
    m_pDialog->SetElementNumber(pszButton, MENU_CONTROL_BUTTON, "Lv", data.nLevel);
  }
}

// ---- Trees ----

void MenuStudyMartial::ShowSkillPoints(int nSlot) {
  char sz[16];
  std::snprintf(sz, sizeof sz, "%d", m_SkillPoint[nSlot]);
  m_pDialog->SetElementText("SkillPoint", MENU_CONTROL_STATIC, "Value", sz);
}

// Displays the selected member's tree, building it on first use.
void MenuStudyMartial::SelectMember() {
  RoleManClass* pMember = SelectedMember();
  if (!pMember) return;
  const int nSlot = FindTreeSlot(pMember->GetManID());
  // Done before the slot is tested, so a member without a slot hides every tree of this mode
  // instead of leaving the previous member's on show.
  for (int s = 0; s < kStudyTreeSlots; ++s)
    if (MenuGUITree* p = GetTree(m_bPetMode, s)) p->SetVisible(s == nSlot);
  MenuGUITree* pTree = GetTree(m_bPetMode, nSlot);
  if (nSlot < 0 || !pTree) return;
  // The lock marks the chosen member's button and releases the others.
  for (int k = 0; k < m_nShownCount; ++k)
    if (MenuGUIControl* p = m_pDialog->FindControl(MemberButton(k), MENU_CONTROL_BUTTON)) p->SetLock(k == m_nSelMember);
  int* pBuilt = m_bPetMode ? m_bPetTreeBuilt : m_bRoleTreeBuilt;
  // Cells and connector lines survive between selections, so a built tree needs only its numbers
  // and locks renewed.
  if (pBuilt[nSlot]) {
    RefreshTree();
    return;
  }
  const RoleDataStruct* pData = pMember->GetRoleData();
  // Free points are derived, not stored: member level plus bonus, less every learned level in the
  // tree. Level 12 with bonus 3 and two skills at 4 and 5 leaves 15 - 9 = 6.
  m_SkillPoint[nSlot] = pData->nLevel + pData->nStudyLevelBonus;
  m_SpentPoint[nSlot] = 0;
  int nCount = 0;
  const SkillTreeDataStruct* pRecords = MemberRecords(&nCount);
  if (!pRecords) return;
  pTree->ClearAllCells();
  int* pLocks = CellLocks(nSlot);
  int* pSkills = CellSkills(nSlot);
  for (int c = 0; c < kStudyCells; ++c) pLocks[c] = pSkills[c] = 0;
  int nLast = 0;
  for (int i = 0; i < nCount; ++i) {
    const SkillTreeDataStruct& r = pRecords[i];
    // A skill has several records, one for each level, and only the first of a run counts. The
    // test looks back a single skill, so a skill's records must be adjacent; otherwise its level
    // would be subtracted twice.
    if (r.nSkillId == 0 || r.nSkillId == nLast) continue;
    nLast = r.nSkillId;
    const int nLevel = StudySkillLevel(pData, r.nSkillId);
    // Comes before the cell check below, so a skill that cannot be placed still uses up its
    // points.
    m_SkillPoint[nSlot] -= nLevel;
    m_SpentPoint[nSlot] += nLevel;
    // A record whose cell lies outside the table or the grid places nothing.
    if (r.nCell < 1 || r.nCell > kStudyCells || !pTree->GetCellByNumber(r.nCell)) continue;
    AddSkillCell(r.nCell, r.nSkillId, nLevel, 0);
    pSkills[r.nCell - 1] = r.nSkillId;
  }
  LinkTreeCells();
  // Set only once the cells are in place. A return above for lack of records leaves it clear, and
  // the next selection tries again.
  pBuilt[nSlot] = 1;
  ShowSkillPoints(nSlot);
  // Must follow the loop, because the locks depend on the final point count.
  UpdateCellLocks();
}

// Draws a line from each required skill's cell to the cell of the skill that needs it. Only the
// first record of a skill is used, so requirements that appear only at its later levels add no
// line.
void MenuStudyMartial::LinkTreeCells() {
  int nSlot = -1;
  MenuGUITree* pTree = nullptr;
  int nCount = 0;
  const SkillTreeDataStruct* pRecords = MemberRecords(&nCount);
  if (!MemberTree(&nSlot, &pTree) || !pRecords) return;
  int nLast = 0;
  for (int i = 0; i < nCount; ++i) {
    const SkillTreeDataStruct& r = pRecords[i];
    if (r.nSkillId == 0 || r.nSkillId == nLast) continue;
    nLast = r.nSkillId;
    for (const SkillGrantStruct& need : r.Needs) {
      if (need.nSkillId == 0) continue;
      int nFrom = 0;
      // The first record of the required skill supplies the cell where the line starts.
      for (int j = 0; j < nCount; ++j)
        if (pRecords[j].nSkillId == need.nSkillId) {
          nFrom = pRecords[j].nCell;
          break;
        }
      pTree->ConnectByNumber(nFrom, r.nCell, kStudyConnectorRoute);
    }
  }
}

void MenuStudyMartial::SetLevelText(MenuGUIControl* pCell, int nLevel) {
  MenuGUIElement* e = pCell ? pCell->GetElement("Level") : nullptr;
  if (!e) return;
  // Zeroed so that the element shows an empty text when it has a text id but the main text table
  // is not loaded.
  char sz[MSG_FORMAT_BUFFER] = {};
  const MsgArg args[] = {MsgArg(nLevel)};
  if (e->m_nTextID[0] != -1) {
    if (g_pMainText) g_pMainText->FormatItemMsgArgs(sz, e->m_nTextID[0], args, 1);
  } else {
    // The layout's own text is data: the bounded formatter takes only the level.
    FormatMessageText(sz, sizeof sz, e->m_szText[0] ? e->m_szText : "%d", args, 1);
  }
  e->SetText(sz);
}

// Clones the tree's cell template and gives it the skill's icon. The new control belongs to the
// caller until it is put into a cell, so callers check the target cell first. Without icon data
// the clone keeps the template's own picture.
MenuGUIControl* MenuStudyMartial::MakeIconCell(MenuGUITree* pTree, int nSkill) {
  MenuGUIButton* pTemplate = pTree ? pTree->GetCellTemplate() : nullptr;
  MenuGUIButton* pCell = pTemplate ? pTemplate->Clone() : nullptr;
  if (!pCell) return nullptr;
  pCell->SetGroup(kStudyCellGroup);
  if (MenuGUIElement* pIcon = pCell->GetElement("Icon")) {
    BYTE* pBits = nullptr;
    int nWidth = 0, nHeight = 0;
    if (MartialArtTableClass* pTable = g_pMartialArtTableClass) {
      // The strip holds the abilities first, then the martial arts.
      pBits = nSkill <= kMaxAbilityCount ? pTable->GetIconBits(nSkill, 1)
                                         : pTable->GetMartialArtIconBits(nSkill - kMaxAbilityCount, 1);
      pTable->GetIconSize(&nWidth, &nHeight);
    }
    if (pBits) {
      for (int s : {MENU_STATE_NORMAL, MENU_STATE_DISABLED, MENU_STATE_MOUSEOVER, MENU_STATE_PRESSED, MENU_STATE_LOCKED})
        pIcon->BuildSprite(s, pBits, nWidth, nHeight, kStudyIconFormat);
      // The icon getter's buffer is released here, after all five states have been built from it.
      FreeMemory(pBits);
    }
    // These tints separate the two blocked looks that UpdateCellLocks sets: disabled for a skill
    // that cannot be studied yet, locked for one at its highest level.
    pIcon->SetImageColor(128, 128, 128, 255, MENU_STATE_DISABLED);
    pIcon->SetImageColor(255, 255, 255, 155, MENU_STATE_LOCKED);
  }
  return pCell;
}

void MenuStudyMartial::AddSkillCell(int nCell, int nSkill, int nLevel, int bLock) {
  int nSlot = -1;
  MenuGUITree* pTree = nullptr;
  if (!MemberTree(&nSlot, &pTree)) return;
  MenuGUIControl** ppSlot = pTree->GetCellByNumber(nCell);
  // Checked before the clone is made, so a bad cell number leaves no control without an owner.
  if (!ppSlot) return;
  MenuGUIControl* pCell = MakeIconCell(pTree, nSkill);
  if (!pCell) return;
  if (MenuGUIElement* pFrame = pCell->GetElement("LevelFrame")) {
    if (g_Game3DConfig.PreCreateSp == 1) pFrame->LoadImage();
    pFrame->SetVisible(1);
  }
  SetLevelText(pCell, nLevel);
  pCell->SetVisible(true);
  pCell->SetLock(bLock);
  // A second record on an occupied cell replaces its control instead of losing it.
  if (*ppSlot) pTree->ClearCellByNumber(nCell);
  pTree->SetCellByNumber(nCell, pCell);
}

// Rewrites only the level text of an existing cell. RefreshTree passes record cells without a
// range check, and a cell that is missing or empty is ignored here.
void MenuStudyMartial::SetCellLevel(int nCell, int nLevel) {
  int nSlot = -1;
  MenuGUITree* pTree = nullptr;
  if (!MemberTree(&nSlot, &pTree)) return;
  MenuGUIControl** ppSlot = pTree->GetCellByNumber(nCell);
  if (ppSlot && *ppSlot) SetLevelText(*ppSlot, nLevel);
}

// Recounts the points from the member's data instead of subtracting one, so the display is right
// even if a study was refused or levels changed outside this page.
void MenuStudyMartial::RefreshTree() {
  int nSlot = -1;
  MenuGUITree* pTree = nullptr;
  if (!MemberTree(&nSlot, &pTree)) return;
  const RoleDataStruct* pData = SelectedMember()->GetRoleData();
  m_SkillPoint[nSlot] = pData->nLevel + pData->nStudyLevelBonus;
  m_SpentPoint[nSlot] = 0;
  int nCount = 0;
  const SkillTreeDataStruct* pRecords = MemberRecords(&nCount);
  if (!pRecords) return;
  int* pLocks = CellLocks(nSlot);
  // UpdateCellLocks only ever sets locks, so old ones have to be cleared here or a cell would
  // never open again.
  for (int c = 0; c < kStudyCells; ++c) pLocks[c] = 0;
  int nLast = 0;
  for (int i = 0; i < nCount; ++i) {
    const SkillTreeDataStruct& r = pRecords[i];
    if (r.nSkillId == 0 || r.nSkillId == nLast) continue;
    nLast = r.nSkillId;
    const int nLevel = StudySkillLevel(pData, r.nSkillId);
    m_SkillPoint[nSlot] -= nLevel;
    m_SpentPoint[nSlot] += nLevel;
    SetCellLevel(r.nCell, nLevel);
  }
  ShowSkillPoints(nSlot);
  UpdateCellLocks();
}

// Decides for each filled cell whether its skill can be raised. Expects cleared lock entries and a
// finished point count, as SelectMember and RefreshTree leave them. The lock row is what StudyCell
// tests; the control's lock and enabled states show the result.
void MenuStudyMartial::UpdateCellLocks() {
  int nSlot = -1;
  MenuGUITree* pTree = nullptr;
  int nCount = 0;
  const SkillTreeDataStruct* pRecords = MemberRecords(&nCount);
  if (!MemberTree(&nSlot, &pTree) || !pRecords || !g_pMartialArtTableClass) return;
  const RoleDataStruct* pData = SelectedMember()->GetRoleData();
  int* pSkills = CellSkills(nSlot);
  int* pLocks = CellLocks(nSlot);
  for (int c = 0; c < kStudyCells; ++c) {
    const int s = pSkills[c];
    if (s == 0) continue;
    const int nCur = StudySkillLevel(pData, s);
    const MartialArtIndexStruct* pIndex = s <= kMaxAbilityCount
                                              ? g_pMartialArtTableClass->GetAbilityIndex(s)
                                              : g_pMartialArtTableClass->GetMartialArtIndex(s - kMaxAbilityCount);
    const int nMax = pIndex ? pIndex->nLevelCount : 0;
    const SkillTreeDataStruct* pStop = nullptr;
    bool bAtMax = false;
    // Looks for the record of the next level. At level 2 of 5, records 1 and 2 are passed over and
    // record 3 is taken. At 5 of 5 no record is for level 6, so the first record of the skill is
    // taken with bAtMax set, and only its cell number is used.
    for (int i = 0; i < nCount && !pStop; ++i) {
      if (pRecords[i].nSkillId != s) continue;
      if (pRecords[i].nSkillLevel == nCur + 1) {
        pStop = &pRecords[i];
      } else if (nCur == nMax) {
        pStop = &pRecords[i];
        bAtMax = true;
      }
    }
    if (pStop && !bAtMax) {
      // The conditions come from the next level's record: the member's own level and every listed
      // skill must be high enough. A member at level 9 is refused a record that asks for 10,
      // however many points are left.
      bool bOpen = pData->nLevel >= pStop->nRoleLevel;
      for (const SkillGrantStruct& need : pStop->Needs)
        if (need.nSkillId != 0 && StudySkillLevel(pData, need.nSkillId) < need.nLevel) bOpen = false;
      if (!bOpen) pLocks[c] = 1;
    }
    // Only exactly 0 locks: a negative count (levels given outside the tree) does not.
    if (m_SkillPoint[nSlot] == 0) pLocks[c] = 1;
    // Without a usable record the control is left as it is, though the lock entry may already be
    // set.
    if (!pStop || pStop->nCell < 1 || pStop->nCell > kStudyCells) continue;
    // A finished skill is shown as locked. Any other is unlocked and then enabled or disabled
    // according to its lock entry.
    if (bAtMax) {
      pTree->SetCellLockByNumber(pStop->nCell, 1);
    } else {
      pTree->SetCellLockByNumber(pStop->nCell, 0);
      pTree->SetCellEnabledByNumber(pStop->nCell, pLocks[c] == 0);
    }
  }
}

// Raises the skill in one cell by calling the member directly. Cell 0 from CurrentCell and locked
// cells are refused; an empty cell matches neither id range and only causes a refresh.
void MenuStudyMartial::StudyCell(int nCell) {
  RoleManClass* pMember = SelectedMember();
  int nSlot = -1;
  if (!pMember || !MemberTree(&nSlot, nullptr) || nCell < 1 || nCell > kStudyCells) return;
  const int s = CellSkills(nSlot)[nCell - 1];
  if (CellLocks(nSlot)[nCell - 1]) return;
  if (s >= 1 && s <= kMaxAbilityCount) {
    const int nRaised = pMember->LevelUpAbility(s);
    // Only a raised study evolves the pet (a refused one leaves it as it is).
    if (m_bPetMode && s == kStudyEvolveAbility && nRaised) EvolvePet();
  } else if (s >= kFirstMartialArtSkillId && s <= kLastMartialArtSkillId) {
    // Martial arts are passed with their own numbering, which starts after the abilities.
    pMember->LevelUpMartialArt(s - kMaxAbilityCount);
  }
  // Also runs after an evolution. If the pet's new id has no slot, as with 22, RefreshTree finds
  // no tree and returns.
  RefreshTree();
  ShowSkillHelp();
}

// Turns the selected pet into the type with the next id and moves it to the matching place in the
// group's role array.
void MenuStudyMartial::EvolvePet() {
  RoleManGroupClass* pGroup = g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleManGroup() : nullptr;
  RoleManClass* pPet = SelectedMember();
  if (!pGroup || !pPet) return;
  // Kept from before the type change, because the array entry, the joined mark and the tree slot
  // below are all found by the old id.
  const int nOld = pPet->GetManID();
  // Only an id for which IsBasePetId returns 0 goes on.
  if (IsBasePetId(nOld) != 0) return;
  const int nNew = nOld + 1;
  pPet->ChangePetType(nNew);
  SetPetJoined(PetIdToIndex(nOld), 1);
  // The array is indexed by id minus 1, so the limit keeps both indexes at 99 or below. Pet 21
  // moves from entry 20 to entry 21, provided the old entry really holds this pet.
  if (!pGroup->IsRoleManInTeam(nNew) && nOld < 101 && nNew < 101) {
    RoleManClass** ppRoles = pGroup->GetRoleManArray();
    if (ppRoles && ppRoles[nOld - 1] == pPet) {
      // Whatever occupies the target entry is untracked and deleted first, as overwriting the
      // pointer would lose it.
      if (RoleManClass* pThere = ppRoles[nNew - 1]) {
        UntrackMemory(pThere);
        delete pThere;
      }
      ppRoles[nNew - 1] = pPet;
      // Clearing the old entry leaves the pet in the array once, under its new id.
      ppRoles[nOld - 1] = nullptr;
    }
  }
  // Searches the pet ids directly, so the result does not depend on the page's mode. It gives -1
  // for an id without a tree, which is why the built flag below is guarded.
  const int nOldSlot = [nOld] {
    for (int s = 0; s < kStudyTreeSlots; ++s)
      if (kStudyPetIds[s] == nOld) return s;
    return -1;
  }();
  if (MenuGUITree* pTree = GetTree(1, nOldSlot)) pTree->ClearAllCells();
  // With the cells gone the flag must be cleared too, or another pet with the old id would get a
  // refresh of an empty tree instead of a new build.
  if (nOldSlot >= 0) m_bPetTreeBuilt[nOldSlot] = 0;
  // Refills the buttons first, so that the portrait follows the new id and SelectMember works on
  // the current list.
  FillMemberPanel();
  SelectMember();
}

// Takes a number from 1, which equals the role id in kStudyRoleIds. Emptying the cells and
// clearing the flag makes the next SelectMember rebuild the tree; a tree that was not built is
// left alone.
void MenuStudyMartial::ResetRoleTree(int n) {
  if (n < 1 || n > kStudyTreeSlots || !m_bRoleTreeBuilt[n - 1]) return;
  if (MenuGUITree* pTree = GetTree(0, n - 1)) pTree->ClearAllCells();
  m_bRoleTreeBuilt[n - 1] = 0;
}

// Places an icon by row and column without setting a level text. It does not enter the skill in
// the cell tables, so StudyCell does not learn of it from here.
void MenuStudyMartial::AddIconCell(int nRow, int nColumn, int nSkill, int bLock) {
  int nSlot = -1;
  MenuGUITree* pTree = nullptr;
  if (!MemberTree(&nSlot, &pTree)) return;
  MenuGUIControl** ppSlot = pTree->GetCell(nRow, nColumn);
  if (!ppSlot) return;
  MenuGUIControl* pCell = MakeIconCell(pTree, nSkill);
  if (!pCell) return;
  if (MenuGUIElement* pIcon = pCell->GetElement("Icon")) pIcon->SetImageColor(179, 47, 49, 255, MENU_STATE_LOCKED);
  pCell->SetVisible(true);
  pCell->SetLock(bLock);
  if (*ppSlot) pTree->ClearCell(nRow, nColumn);
  pTree->SetCell(nRow, nColumn, pCell);
}

// Shifts the martial art id into the shared numbering, so 3 becomes kMaxAbilityCount + 3. The
// unnamed fourth parameter is ignored.
void MenuStudyMartial::AddMartialArtIconCell(int nRow, int nColumn, int nId, int, int bLock) {
  AddIconCell(nRow, nColumn, nId + kMaxAbilityCount, bLock);
}

void MenuStudyMartial::AddAbilityIconCell(int nRow, int nColumn, int nId, int, int bLock) {
  AddIconCell(nRow, nColumn, nId, bLock);
}

// ---- Callbacks ----

void MenuStudyMartial::RegisterCallbacks() {
  // The order must match the button names, since each callback reports a fixed index. In pet mode
  // only the first five are used.
  static constexpr MenuGUICallback kMembers[6] = {OnMember1, OnMember2, OnMember3, OnMember4, OnMember5, OnMember6};
  const int nButtons = m_bPetMode ? 5 : 6;
  for (int k = 0; k < nButtons; ++k)
    if (MenuGUIControl* p = m_pDialog->FindControl(MemberButton(k), MENU_CONTROL_BUTTON)) p->SetCallback(kMembers[k], this);
  // Covers the current mode's trees only; those of the other mode get their callback when the page
  // is opened in that mode.
  for (int s = 0; s < kStudyTreeSlots; ++s)
    if (MenuGUITree* p = GetTree(m_bPetMode, s)) p->SetCallback(OnTree, this);
}

void MenuStudyMartial::OnMember(int k, UINT uMsg, WPARAM wParam) {
  if (uMsg == WM_RBUTTONUP) {
    Close(1);
    return;
  }
  int nSlot = -1;
  MenuGUITree* pTree = nullptr;
  if (uMsg == WM_LBUTTONUP) {
    m_nSelMember = k;
    SelectMember();
    // A member without a tree leaves the focus where it is.
    if (MemberTree(&nSlot, &pTree)) m_pDialog->SetFocusControl(pTree);
    return;
  }
  if (!StudyIsKey(uMsg)) return;
  switch (wParam) {
    case VK_RETURN:
    case VK_SPACE: {
      m_nSelMember = k;
      SelectMember();
      if (!MemberTree(&nSlot, &pTree)) break;
      m_pDialog->SetFocusControl(pTree);
      // The cursor onto the first filled cell.
      int nColumns = 0, nRows = 0;
      pTree->GetTreeSize(&nColumns, &nRows);
      // Searches row by row from cell 1 and stops at the first filled one. The focus is then set
      // back to the tree, so that the tree and not the cell ends up with it.
      for (int c = 1; c <= nColumns * nRows; ++c)
        if (MenuGUIControl** pp = pTree->GetCellByNumber(c); pp && *pp) {
          m_pDialog->SetFocusWithCursorTo(*pp);
          m_pDialog->SetFocusControl(pTree);
          break;
        }
      break;
    }
    case VK_ESCAPE:
      Close(0);
      break;
    case VK_UP:
    case VK_DOWN:
      // Wraps around the shown members: with 4 shown, up from 0 gives 3 and down from 3 gives 0.
      // The arrows move just the index and the focus; the displayed tree changes on Enter, Space
      // or a click.
      m_nSelMember += wParam == VK_UP ? -1 : 1;
      if (m_nSelMember < 0) m_nSelMember = m_nShownCount - 1;
      if (m_nSelMember >= m_nShownCount) m_nSelMember = 0;
      if (const char* psz = MemberButton(m_nSelMember)) m_pDialog->SetFocusWithCursor(psz, MENU_CONTROL_BUTTON);
      break;
    default:
      break;
  }
}

// Input for the tree of the selected member. A right release or Esc steps back to the member's
// button instead of closing the page, so leaving from the tree takes two steps.
void MenuStudyMartial::OnTreeMessage(UINT uMsg, WPARAM wParam) {
  int nSlot = -1;
  MenuGUITree* pTree = nullptr;
  if (!MemberTree(&nSlot, &pTree)) return;
  const char* pszButton = MemberButton(m_nSelMember);
  switch (uMsg) {
    case WM_LBUTTONUP:
      StudyCell(CurrentCell(pTree));
      return;
    case WM_RBUTTONUP:
      if (pszButton) m_pDialog->SetFocus(pszButton, MENU_CONTROL_BUTTON);
      return;
    case WM_MOUSEMOVE:
      ShowSkillHelp();
      return;
    default:
      break;
  }
  if (!StudyIsKey(uMsg)) return;
  switch (wParam) {
    case VK_RETURN:
    case VK_SPACE:
      StudyCell(CurrentCell(pTree));
      break;
    case VK_ESCAPE:
      if (pszButton) m_pDialog->SetFocusWithCursor(pszButton, MENU_CONTROL_BUTTON);
      break;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      // The arrow keys only refresh the help here, to follow the tree's cursor.
      ShowSkillHelp();
      break;
    default:
      break;
  }
}

// Each static callback turns its number from 1 into an index from 0, so OnMember3 calls
// OnMember(2, ...). pUserData is the page that RegisterCallbacks passed in.
#define STUDY_MEMBER_CALLBACK(N)                                                             \
  void MenuStudyMartial::OnMember##N(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) {   \
    if (pUserData) static_cast<MenuStudyMartial*>(pUserData)->OnMember(N - 1, uMsg, wParam); \
  }
STUDY_MEMBER_CALLBACK(1)
STUDY_MEMBER_CALLBACK(2)
STUDY_MEMBER_CALLBACK(3)
STUDY_MEMBER_CALLBACK(4)
STUDY_MEMBER_CALLBACK(5)
STUDY_MEMBER_CALLBACK(6)
#undef STUDY_MEMBER_CALLBACK

void MenuStudyMartial::OnTree(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) {
  if (pUserData) static_cast<MenuStudyMartial*>(pUserData)->OnTreeMessage(uMsg, wParam);
}
