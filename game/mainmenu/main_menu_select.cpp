#include "game/mainmenu/main_menu_select.h"

#include <cstring>
#include <new>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/device/wq_graphics.h"
#include "base/gfx/surface_ops.h"
#include "base/sound/qk_sound.h"
#include "engine/render/ks_window.h"
#include "game/core/frame_end.h"
#include "game/core/game_links.h"
#include "game/core/game_state.h"
#include "game/core/key_bindings.h"
#include "game/core/shell_globals.h"
#include "game/data/item_class.h"
#include "game/data/martial_art_table.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/gui/input/mouse_cursor.h"
#include "game/gui/layout/dialog_layout.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu3d/menu_kestrel3d.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "game/mainmenu/menu_array_set.h"
#include "game/mainmenu/menu_edit_team.h"
#include "game/mainmenu/menu_equipment.h"
#include "game/mainmenu/menu_hot_key.h"
#include "game/mainmenu/menu_item_use.h"
#include "game/mainmenu/menu_magic_bag.h"
#include "game/mainmenu/menu_mission.h"
#include "game/mainmenu/menu_pet_data.h"
#include "game/mainmenu/menu_role_data.h"
#include "game/mainmenu/menu_setup_system.h"
#include "game/mainmenu/menu_study_martial.h"
#include "game/mainmenu/menu_use_martial.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"

MainMenuSelectClass* g_pMainMenuSelect = nullptr;

namespace {

constexpr int kMainMenuSound = 901;
constexpr int kMainMenuCursor = 17;
constexpr int kMainMenuVideoMode = 43;
constexpr int kMainMenuFieldMode = 2;
constexpr int kMainMenuMode = 46;
constexpr float kMainMenuUpdateStep = 30.0f;

// The menu keys of action 0: arrows, PageUp, PageDown, Space, Esc, Tab, Enter, the digit row
// (code 7 listed twice, as the game has it), the numeric pad, Backspace, pad Enter, End, Home.
constexpr int kMainMenuKeys[35] = {200, 208, 203, 205, 201, 209, 57, 1,  15, 28, 2,  3,   4,   5,   6,   7,  7, 8,
                                   9,   10,  11,  79,  80,  81,  75, 76, 77, 71, 72, 73, 82, 14, 156, 207, 199};

// The tab bar's buttons unlocked by a close.
constexpr const char* kUnlockedOnClose[] = {"Team",    "Item",   "Martial", "Pet",     "System",
                                            "Mission", "Status", "Array",   "EditTeam"};

// Set once a reset of the pending input found no joystick Esc press; never cleared, so a
// joystick Esc still held from the field does not close the menu it opened.
int g_bJoyEscGuard = 0;
// Cleared by the first build; later builds put the cursor on the root's default control.
int g_bMainMenuFirstBuild = 1;

void RefreshMenuTextColors(MenuGUI* pDialog) {
  if (!pDialog) return;
  for (int i = 0; i < pDialog->GetControlCount(); ++i)
    if (MenuGUIControl* p = pDialog->GetControl(i)) p->RefreshTextColors();
}

void EnableMenuButton(MenuGUI* pDialog, const char* pszName, bool bEnabled) {
  if (MenuGUIControl* p = pDialog ? pDialog->FindControl(pszName, MENU_CONTROL_BUTTON) : nullptr)
    p->SetEnabled(bEnabled);
}

bool IsMenuDialogShown(const MenuGUI* pDialog) { return pDialog && pDialog->IsVisible(); }

// The page-id table: which object serves each id, in which mode.
constexpr MainMenuPageEntry kMainMenuPageTable[] = {
    {MAINMENU_PAGE_ROLEDATA, kMainMenuRoleData, 0},        {MAINMENU_PAGE_ARRAYSET, kMainMenuArraySet, 0},
    {MAINMENU_PAGE_MAGICBAG, kMainMenuMagicBag, 0},        {MAINMENU_PAGE_EQUIPMENT, kMainMenuEquipment, 0},
    {MAINMENU_PAGE_ITEMUSE, kMainMenuItemUse, 0},          {MAINMENU_PAGE_MARTIALUSE, kMainMenuMartialUse, 0},
    {MAINMENU_PAGE_MARTIALSTUDY, kMainMenuStudyMartial, 0}, {MAINMENU_PAGE_MARTIALHOTKEY, kMainMenuHotKey, 0},
    {MAINMENU_PAGE_PETSTATUS, kMainMenuPetData, 0},        {MAINMENU_PAGE_PETGROW, kMainMenuStudyMartial, 1},
    {MAINMENU_PAGE_PETHOTKEY, kMainMenuHotKey, 1},         {MAINMENU_PAGE_SAVE, kMainMenuSaveLoad, FILESAVELOAD_SAVE},
    {MAINMENU_PAGE_LOAD, kMainMenuSaveLoad, FILESAVELOAD_LOAD}, {MAINMENU_PAGE_SETUP, kMainMenuSetupSystem, 0},
    {MAINMENU_PAGE_MISSION, kMainMenuMission, 0},
    {MAINMENU_PAGE_EDITTEAM, kMainMenuEditTeam, 0},
};

// The page groups of the layout, in the order they are looked for, with the text of their
// allocation failure and the maker of their object (null: the class is not built yet, the page
// stays without an object).
struct MainMenuPageGroup {
  const char* pszGroup;
  MainMenuPageSlot eSlot;
  const char* pszFatal;
  SubMenuPage* (*pfnMake)(MenuGUI* pDialog);
  std::size_t nSize;
};

template <class T>
SubMenuPage* MakeMainMenuPage(MenuGUI* pDialog) {
  return new (std::nothrow) T(pDialog);
}

constexpr MainMenuPageGroup kMainMenuPageGroups[] = {
    {"RoleData", kMainMenuRoleData, "AllocateClass MenuRoleData Error", MakeMainMenuPage<MenuRoleData>,
     sizeof(MenuRoleData)},
    {"ArraySet", kMainMenuArraySet, "AllocateClass MenuArraySet Error", MakeMainMenuPage<MenuArraySet>,
     sizeof(MenuArraySet)},
    {"ItemUse", kMainMenuItemUse, "AllocateClass MenuItemUSe Error", MakeMainMenuPage<MenuItemUSe>,
     sizeof(MenuItemUSe)},
    {"Equipment", kMainMenuEquipment, "AllocateClass MenuEquipment Error", MakeMainMenuPage<MenuEquipment>,
     sizeof(MenuEquipment)},
    {"MagicBag", kMainMenuMagicBag, "AllocateClass MenuMagicBag Error", MakeMainMenuPage<MenuMagicBag>,
     sizeof(MenuMagicBag)},
    {"MartialUse", kMainMenuMartialUse, "AllocateClass MenuUseMartial Error", MakeMainMenuPage<MenuUseMartial>,
     sizeof(MenuUseMartial)},
    {"MartialStudy", kMainMenuStudyMartial, "AllocateClass MenuStudyMartial Error",
     MakeMainMenuPage<MenuStudyMartial>, sizeof(MenuStudyMartial)},
    // The group is spelt "MartialHotKey" while its button is "MartialHotkey".
    {"MartialHotKey", kMainMenuHotKey, "AllocateClass MenuHotKey Error", MakeMainMenuPage<MenuHotKey>,
     sizeof(MenuHotKey)},
    {"PetStatus", kMainMenuPetData, "AllocateClass MenuPetData Error", MakeMainMenuPage<MenuPetData>,
     sizeof(MenuPetData)},
    {"SaveLoad", kMainMenuSaveLoad, "AllocateClass MenuSaveFile Error", MakeMainMenuPage<MenuSaveLoadFileClass>,
     sizeof(MenuSaveLoadFileClass)},
    {"SystemSetup", kMainMenuSetupSystem, "AllocateClass MenuSystemSetup Error",
     MakeMainMenuPage<MenuSetupSystemClass>, sizeof(MenuSetupSystemClass)},
    {"Mission", kMainMenuMission, "AllocateClass MenuMission Error", MakeMainMenuPage<MenuMission>,
     sizeof(MenuMission)},
    // Built only in developer debug (see CreateSubMenus).
    {"EditTeam", kMainMenuEditTeam, "AllocateClass MenuEditTeam Error", MakeMainMenuPage<MenuEditTeam>,
     sizeof(MenuEditTeam)},
};

}  // namespace

const MainMenuPageEntry* FindMainMenuPage(int nPageID) {
  for (const MainMenuPageEntry& entry : kMainMenuPageTable)
    if (entry.nPageID == nPageID) return &entry;
  return nullptr;
}

void ResetMainMenuGlobals() {
  g_bJoyEscGuard = 0;
  g_bMainMenuFirstBuild = 1;
}

// ---- Build and release ----

MainMenuSelectClass::MainMenuSelectClass() {
  MakeSharedScene();
  m_pRootDialog = ReadDialogLayout(g_pMenuKestrel3D, kLayoutDialogINI, __FILE__, __LINE__);
  BuildPages();
}

MainMenuSelectClass::MainMenuSelectClass(BuildLater) {
  MakeSharedScene();
  m_pBuild = new (std::nothrow) DialogLayoutBuild(g_pMenuKestrel3D, kLayoutDialogINI, __FILE__, __LINE__);
  if (!m_pBuild) ExitGameReport(__FILE__, __LINE__, "Allocate DialogXMLReader Error", 0);
}

void MainMenuSelectClass::MakeSharedScene() {
  ResetPendingInput();
  m_bEscUp = 1;
  m_nLayoutEdition = g_GameState.Edition;
  g_pMenuKestrel3D = new (std::nothrow) MenuKestrel3D(g_WorldID);
  if (!g_pMenuKestrel3D) ExitGameReport(__FILE__, __LINE__, "3D MenuKestrel3D Class Init error", 0);
  TrackMemory(g_pMenuKestrel3D, sizeof(MenuKestrel3D), __FILE__, __LINE__);
}

bool MainMenuSelectClass::BuildStep(double dBudgetMs) {
  if (!m_pBuild) return true;
  if (!m_bBuildStepped) {
    m_bBuildStepped = true;
    return false;
  }
  if (!m_pBuild->Step(dBudgetMs)) return false;
  FinishBuild();
  return true;
}

void MainMenuSelectClass::FinishBuild() {
  if (!m_pBuild) return;
  m_pRootDialog = m_pBuild->Finish();
  delete m_pBuild;
  m_pBuild = nullptr;
  BuildPages();
}

void MainMenuSelectClass::BuildPages() {
  MenuGUI* pRoot = m_pRootDialog;
  RegisterCallbacks();
  pRoot->ShowGroup("Team", 1);
  for (const char* pszTab : {"Item", "Martial", "Pet", "System"}) pRoot->ShowGroup(pszTab, 0);
  if (g_bMainMenuFirstBuild)
    g_bMainMenuFirstBuild = 0;
  else
    pRoot->MoveCursorToDefault();
  CreateSubMenus();
}

void MainMenuSelectClass::CreateSubMenus() {
  for (MenuGUI* p = m_pRootDialog; p; p = p->GetNextDialog()) {
    const char* pszName = p->GetName();
    bool bPage = false;
    for (const MainMenuPageGroup& group : kMainMenuPageGroups) {
      if (std::strcmp(pszName, group.pszGroup) != 0) continue;
      bPage = true;
      if (!group.pfnMake) break;
      if (group.eSlot == kMainMenuEditTeam && !(g_DebugFlags & kDebugDeveloper)) break;
      SubMenuPage* pPage = group.pfnMake(p);
      if (!pPage) ExitGameReport(__FILE__, __LINE__, group.pszFatal, 4);
      TrackMemory(pPage, static_cast<int>(group.nSize), __FILE__, __LINE__);
      m_pPages[group.eSlot] = pPage;
      if (auto* pEquipment = dynamic_cast<MenuEquipment*>(pPage))
        for (int i = 0; i < kMainMenuRoles; ++i) pEquipment->SetRoleRecord(i, &m_RoleRecords[i]);
      break;
    }
    if (bPage) continue;
    // The auxiliary dialogs are kept hidden.
    MenuGUI** ppAuxiliary = std::strcmp(pszName, "InputDialog") == 0     ? &m_pInputDialog
                            : std::strcmp(pszName, "MessageDialog") == 0 ? &m_pMessageDialog
                            : std::strcmp(pszName, "Question") == 0      ? &m_pQuestionDialog
                            : std::strcmp(pszName, "Drop") == 0          ? &m_pDropDialog
                                                                         : nullptr;
    if (ppAuxiliary) {
      *ppAuxiliary = p;
      p->SetVisible(false);
    }
  }
  if (m_pPages[kMainMenuEditTeam] && m_pRootDialog)
    if (MenuGUIControl* p = m_pRootDialog->FindControl("EditTeam", MENU_CONTROL_BUTTON)) p->SetCallback(OnEditTeam, this);
}

void MainMenuSelectClass::OnEditTeam(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) {
  auto* pMenu = static_cast<MainMenuSelectClass*>(pUserData);
  if (!pMenu) return;
  const bool bKey =
      (uMsg == WM_KEYUP || uMsg == WM_CHAR || uMsg == WM_SYSKEYUP) && (wParam == VK_RETURN || wParam == VK_SPACE);
  if (uMsg != WM_LBUTTONUP && !bKey) return;
  pMenu->SwitchPage(MAINMENU_PAGE_EDITTEAM);
  pMenu->OpenPage(MAINMENU_PAGE_EDITTEAM, uMsg == WM_LBUTTONUP);
}

void MainMenuSelectClass::DeleteSubMenus() {
  for (SubMenuPage*& pPage : m_pPages) {
    if (!pPage) continue;
    UntrackMemory(pPage);
    delete pPage;
    pPage = nullptr;
  }
  if (g_pItemClass) g_pItemClass->FreeItemImage();
}

MainMenuSelectClass::~MainMenuSelectClass() {
  delete m_pBuild;  // the dialogs of an unfinished build, before the scene they live in
  m_pBuild = nullptr;
  ReleaseRoleImages();
  DeleteSubMenus();
  if (g_pMartialArtTableClass) g_pMartialArtTableClass->ReleaseIconSlot();
  if (RoleManGroupClass* pGroup = g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleManGroup() : nullptr)
    pGroup->FillUniteSkillList();
  for (MenuGUI* p = m_pRootDialog; p;) {
    MenuGUI* pNext = p->GetNextDialog();
    GUIDelete(p);
    p = pNext;
  }
  m_pRootDialog = m_pInputDialog = m_pMessageDialog = m_pQuestionDialog = m_pDropDialog = nullptr;
  if (g_pMenuKestrel3D) {
    UntrackMemory(g_pMenuKestrel3D);
    delete g_pMenuKestrel3D;
    g_pMenuKestrel3D = nullptr;
  }
}

SubMenuPage* MainMenuSelectClass::ReplacePage(MainMenuPageSlot eSlot, SubMenuPage* pPage) {
  FinishBuild();
  SubMenuPage* pOld = m_pPages[eSlot];
  m_pPages[eSlot] = pPage;
  return pOld;
}

MenuSaveLoadFileClass* MainMenuSelectClass::GetSaveLoadPage() {
  FinishBuild();
  return dynamic_cast<MenuSaveLoadFileClass*>(m_pPages[kMainMenuSaveLoad]);
}

MenuRoleData* MainMenuSelectClass::GetRoleDataPage() {
  FinishBuild();
  return dynamic_cast<MenuRoleData*>(m_pPages[kMainMenuRoleData]);
}

void MainMenuSelectClass::ReleaseRoleImages() {
  for (int i = 0; i < m_nRoleCount && i < kMainMenuRoles; ++i) {
    for (CQKSurface*& pImage : m_RoleRecords[i].pImage) {
      if (pImage) ReleaseTrackedSurface(pImage);
      pImage = nullptr;
    }
  }
}

// ---- Party lists ----

void MainMenuSelectClass::RefreshPartyData() {
  ReleaseRoleImages();
  m_bPetTabDisabled = 0;
  m_nRoleCount = m_nPetCount = 0;
  for (RoleManClass*& p : m_pRoles) p = nullptr;
  for (RoleManClass*& p : m_pPets) p = nullptr;
  for (MainMenuRoleRecord& record : m_RoleRecords) std::memset(record.nWords, 0, sizeof record.nWords);

  m_pRoleGroup = g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleManGroup() : nullptr;
  if (!m_pRoleGroup) return;
  m_pItemBag = m_pRoleGroup->GetPlayerGroupItem();
  m_pMoney = &m_pRoleGroup->GetPlayerMoney();

  RoleManClass** ppSlots = m_pRoleGroup->GetRoleManArray();
  for (int i = 0; ppSlots && i < 100 && m_nRoleCount < kMainMenuRoles; ++i) {
    RoleManClass* p = ppSlots[i];
    if (p && p->CheckInTeam(0) && !p->IsState(kManStateFollower) && p->GetManID() < 9) m_pRoles[m_nRoleCount++] = p;
  }
  for (int id = 21; id <= 50 && m_nPetCount < kMainMenuPets; ++id) {
    RoleManClass* p = m_pRoleGroup->GetRoleManPtr(id);
    if (p && m_pRoleGroup->IsRoleManInTeam(id)) m_pPets[m_nPetCount++] = p;
  }

  if (m_pRootDialog) {
    if (MenuGUIControl* pPet = m_pRootDialog->FindControl("Pet", MENU_CONTROL_BUTTON)) {
      pPet->SetEnabled(m_nPetCount > 0);
      m_bPetTabDisabled = m_nPetCount > 0 ? 0 : 1;
    }
    // Data edition 1 has no pets, refining or equipment pages.
    if (g_GameState.Edition == 1)
      for (const char* pszName : {"Pet", "MagicBag", "ItemEquip"}) EnableMenuButton(m_pRootDialog, pszName, false);
  }
}

// ---- Pages ----

SubMenuPage* MainMenuSelectClass::CurrentPage() const {
  const MainMenuPageEntry* pEntry = FindMainMenuPage(m_nPageID);
  return pEntry ? m_pPages[pEntry->eSlot] : nullptr;
}

MenuGUI* MainMenuSelectClass::GetPageDialog() {
  FinishBuild();
  SubMenuPage* pPage = CurrentPage();
  return pPage ? pPage->m_pDialog : nullptr;
}

void MainMenuSelectClass::ClosePage(int nFlag) {
  if (SubMenuPage* pPage = CurrentPage()) pPage->Close(nFlag);
}

void MainMenuSelectClass::SwitchPage(int nPage) {
  FinishBuild();
  if (nPage != m_nPageID) ClosePage(1);
  m_nPageID = nPage;
  const MainMenuPageEntry* pEntry = FindMainMenuPage(nPage);
  for (int s = 0; s < kMainMenuPageSlots; ++s)
    if (SubMenuPage* pPage = m_pPages[s]; pPage && pPage->m_pDialog)
      pPage->m_pDialog->SetVisible(pEntry && pEntry->eSlot == s);
}

void MainMenuSelectClass::OpenPage(int nPage, int bByMouse, int bFromTitle) {
  FinishBuild();
  const MainMenuPageEntry* pEntry = FindMainMenuPage(nPage);
  SubMenuPage* pPage = pEntry ? m_pPages[pEntry->eSlot] : nullptr;
  if (!pPage) return;
  SubMenuOpenArgs args;
  args.pMainDialog = m_pRootDialog;
  args.pInputDialog = m_pInputDialog;
  args.pMessageDialog = m_pMessageDialog;
  args.pQuestionDialog = m_pQuestionDialog;
  args.pDropDialog = m_pDropDialog;
  args.pnRoleCount = &m_nRoleCount;
  args.ppRoles = m_pRoles;
  args.pnPetCount = &m_nPetCount;
  args.ppPets = m_pPets;
  args.nMoney = m_pMoney ? *m_pMoney : 0;
  args.pPeople = m_pPeople;
  args.nMode = pEntry->nMode;
  args.bByMouse = bByMouse;
  args.bOpenedFromTitle = bFromTitle;
  pPage->Open(args);
}

int MainMenuSelectClass::PageMsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (SubMenuPage* pPage = CurrentPage()) pPage->MsgProc(hWnd, uMsg, wParam, lParam);
  return 0;
}

void MainMenuSelectClass::UpdatePage() {
  SubMenuPage* pPage = CurrentPage();
  if (!pPage) return;
  pPage->Update();
  if (MenuGUI* pDialog = pPage->m_pDialog; pDialog && g_pMenuKestrel3D)
    g_pMenuKestrel3D->RenderView(pDialog->GetMenuScene(), pDialog->GetMenuViewport(), 0, 1);
  switch (m_nPageID) {
    case MAINMENU_PAGE_ROLEDATA:
      // The role page's back request closes the menu once Esc is no longer held.
      if (pPage->IsFinished() && m_bEscUp) CloseMainMenu();
      break;
    case MAINMENU_PAGE_SAVE:
    case MAINMENU_PAGE_LOAD:
      // A save with the stay flag keeps the menu open; the title's load page left without
      // loading goes back to the title; everything else resumes the field.
      if (pPage->IsFinished() && (!m_bStayAfterSave || m_nPageID == MAINMENU_PAGE_LOAD)) {
        if (pPage->m_bOpenedFromTitle) {
          ReturnToTitle();
        } else {
          m_nSavedGameMode = kMainMenuFieldMode;
          CloseMainMenu();
        }
      }
      break;
    case MAINMENU_PAGE_SETUP:
      if (pPage->IsFinished() && pPage->m_bOpenedFromTitle) ReturnToTitle();
      break;
    default:
      break;
  }
}

void MainMenuSelectClass::RenderPage() {
  if (SubMenuPage* pPage = CurrentPage()) pPage->Render();
}

void MainMenuSelectClass::RenderPageViewPorts() {
  if (SubMenuPage* pPage = CurrentPage()) pPage->RenderViewPorts();
}

void MainMenuSelectClass::SetStayAfterSave(int bFlag) {
  FinishBuild();
  m_bStayAfterSave = bFlag;
  if (MenuSaveLoadFileClass* pPage = GetSaveLoadPage()) pPage->SetStayAfterSave(bFlag);
}

int MainMenuSelectClass::StartRoleImport(int, int, int) {
  FinishBuild();
  MenuSaveLoadFileClass* pPage = GetSaveLoadPage();
  if (!pPage) ExitGameReport(__FILE__, __LINE__, "SaveLoadMenu NULL", 0);
  m_bRoleImportMark = 1;
  pPage->SetRoleImport();
  pPage->InitFileSystemData(FILESAVELOAD_LOAD, m_pPeople);
  return 1;
}

// ---- The question dialog ----

void MainMenuSelectClass::DrawDialog(MenuGUI* pDialog) {
  pDialog->Update(kMainMenuUpdateStep);
  if (g_pMenuKestrel3D) g_pMenuKestrel3D->RenderView(pDialog->GetMenuScene(), pDialog->GetMenuViewport(), 0, 1);
  pDialog->Render();
}

void MainMenuSelectClass::RenderQuestionDialog() {
  if (IsMenuDialogShown(m_pQuestionDialog)) DrawDialog(m_pQuestionDialog);
}

int MainMenuSelectClass::QuestionMsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return m_pQuestionDialog ? m_pQuestionDialog->MsgProc(hWnd, uMsg, wParam, lParam) : 0;
}

// ---- Open, frame, input, close ----

void MainMenuSelectClass::OpenMainMenu(PeopleClass* pPeople) {
  FinishBuild();
  if (m_pQuestionDialog) {
    m_pQuestionDialog->SetVisible(false);
    m_pQuestionDialog->EnableKeyboardInput(false);
    m_pQuestionDialog->EnableMouseInput(false);
  }
  if (MenuGUI* pPage = GetPageDialog()) {
    pPage->EnableKeyboardInput(true);
    pPage->EnableMouseInput(true);
  }
  if (m_pRootDialog) {
    m_pRootDialog->EnableKeyboardInput(true);
    m_pRootDialog->EnableMouseInput(true);
  }
  m_pPeople = pPeople;
  m_nSavedGameMode = g_GameState.GameMode;
  g_GameState.GameMode = kMainMenuMode;
  m_nPageID = MAINMENU_PAGE_ROLEDATA;
  m_nRoleCount = m_nPetCount = 0;
  ResetPendingInput();
  // The menu keys stay in force after the close: the field's key handler reads action 0.
  if (g_pWndKeyProcess) g_pWndKeyProcess->SetActionKeys(35, kMainMenuKeys, 250, 0);
  if (g_pDxJoyProcess) {
    g_pDxJoyProcess->SetRepeatDelay(250, 1);
    g_pDxJoyProcess->SetButtonMapping(2, 1);
  }
  RefreshPartyData();
  SwitchPage(MAINMENU_PAGE_ROLEDATA);
  if (m_pRootDialog) m_pRootDialog->ShowAll();
  if (m_pPages[kMainMenuRoleData] && m_pRootDialog) {
    m_pRootDialog->EnableKeyboardInput(false);
    OpenPage(MAINMENU_PAGE_ROLEDATA, 1);
    m_pRootDialog->ShowGroup("Team", 1);
    for (const char* pszTab : {"Item", "Martial", "Pet", "System"}) m_pRootDialog->ShowGroup(pszTab, 0);
    for (const char* pszName : {"Team", "Status"}) m_pRootDialog->SetControlLock(pszName, MENU_CONTROL_BUTTON, 1);
    for (const char* pszName : {"Item", "Martial", "Pet", "System", "Mission", "Array"})
      m_pRootDialog->SetControlLock(pszName, MENU_CONTROL_BUTTON, 0);
  }
  if (g_pMouseCursor) g_pMouseCursor->SetCursorType(kMainMenuCursor);
  m_bEscUp = 1;
  PlaySampleSound(kMainMenuSound, 0);
}

void MainMenuSelectClass::ProcessMainMenu() {
  FinishBuild();
  if (g_pMouseCursor) g_pMouseCursor->SetCursorType(kMainMenuCursor);
  if (m_nPendingKey == -1 && g_pDxJoyProcess) {
    int nKey = g_pDxJoyProcess->GetAction(1);
    if (const int nButton = g_pDxJoyProcess->GetPressedButton(); nButton != -1) nKey = nButton;
    if (nKey == 1 && !g_bJoyEscGuard) nKey = -1;
    m_nPendingKey = nKey;
    ProcessJoystickKey();
  }
  if (g_GameState.MenuRefresh == 1) {
    RefreshMenuTextColors(m_pRootDialog);
    for (SubMenuPage* pPage : m_pPages)
      if (pPage) RefreshMenuTextColors(pPage->m_pDialog);
    g_GameState.MenuRefresh = 0;
  }
  if (CWQGraphics* pGraphics = GetWQGraphics()) pGraphics->ClearBackBufferOnly(0);
  if (m_pRootDialog) DrawDialog(m_pRootDialog);
  if (g_pMouseCursor) g_pMouseCursor->SetCursorType(kMainMenuCursor);
  UpdatePage();
  RenderPage();
  if (m_pRootDialog) m_pRootDialog->RenderViewPorts();
  RenderPageViewPorts();
  if (m_pDropDialog) DrawDialog(m_pDropDialog);
  for (MenuGUI* pDialog : {m_pQuestionDialog, m_pInputDialog, m_pMessageDialog})
    if (IsMenuDialogShown(pDialog)) DrawDialog(pDialog);
  ShowGameFrame();
  ResetPendingInput();
}

void MainMenuSelectClass::ProcessJoystickKey() {
  if (m_nPendingKey == -1) return;
  const WPARAM vk = JoystickMenuKey(m_nPendingKey, VK_RETURN);
  const HWND hWnd = KSGetWorldWindow(g_WorldID);
  // Both go to the root; when it takes either, the page and the question see neither.
  if (m_pRootDialog) {
    const int bDown = m_pRootDialog->MsgProc(hWnd, WM_KEYDOWN, vk, 0);
    const int bUp = m_pRootDialog->MsgProc(hWnd, WM_KEYUP, vk, 0);
    if (bDown || bUp) return;
  }
  PageMsgProc(hWnd, WM_KEYDOWN, vk, 0);
  PageMsgProc(hWnd, WM_KEYUP, vk, 0);
  if (IsMenuDialogShown(m_pQuestionDialog)) {
    m_pQuestionDialog->MsgProc(hWnd, WM_KEYDOWN, vk, 0);
    m_pQuestionDialog->MsgProc(hWnd, WM_KEYUP, vk, 0);
  }
}

int MainMenuSelectClass::MsgProc(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  FinishBuild();
  const HWND hWnd = KSGetWorldWindow(g_WorldID);
  if (m_pRootDialog) m_pRootDialog->MsgProc(hWnd, uMsg, wParam, lParam);
  PageMsgProc(hWnd, uMsg, wParam, lParam);
  if (IsMenuDialogShown(m_pQuestionDialog)) m_pQuestionDialog->MsgProc(hWnd, uMsg, wParam, lParam);
  if (uMsg == WM_KEYDOWN) {
    m_nPendingKey = 0;  // a keyboard key this frame: no joystick key
    if (wParam == VK_ESCAPE) m_bEscUp = 0;
    return 1;
  }
  if (uMsg == WM_KEYUP) {
    if (wParam == VK_ESCAPE) m_bEscUp = 1;
    return 1;
  }
  return 0;
}

void MainMenuSelectClass::ResetPendingInput() {
  m_nPendingKey = -1;
  if (g_pDxJoyProcess && !g_pDxJoyProcess->IsButtonPressed(1)) g_bJoyEscGuard = 1;
}

void MainMenuSelectClass::CloseMainMenu() {
  FinishBuild();
  // The pointer stays where the player left it: the field under the closed menu reads it.
  ClosePage(1);
  if (m_pRootDialog)
    for (const char* pszName : kUnlockedOnClose) m_pRootDialog->SetControlLock(pszName, MENU_CONTROL_BUTTON, 0);
  PlaySampleSound(kMainMenuSound, 0);
  ReleaseRoleImages();
  ResetPendingInput();
  SetStayAfterSave(0);
  // A video that a field command started while the menu was open keeps its mode.
  if (g_GameState.GameMode != kMainMenuVideoMode) g_GameState.GameMode = m_nSavedGameMode;
  if (g_pDxJoyProcess) g_pDxJoyProcess->SetButtonMapping(1, 1);
}

// ---- The title's pages ----

int MainMenuSelectClass::OpenTitleLoad(int, int, int, int bAutoSaveList) {
  FinishBuild();
  RefreshPartyData();
  if (m_pRootDialog) m_pRootDialog->SetVisible(false);
  SwitchPage(MAINMENU_PAGE_LOAD);
  if (MenuSaveLoadFileClass* pPage = GetSaveLoadPage()) {
    pPage->SetAutoSaveList(bAutoSaveList);
    pPage->m_bOpenedFromTitle = 1;
    pPage->OpenSaveLoadMenu(m_pRootDialog, FILESAVELOAD_LOAD, m_pPeople, m_pQuestionDialog, 0);
  }
  return 1;
}

int MainMenuSelectClass::OpenTitleSetup() {
  FinishBuild();
  // Without a setup page the title stays at its choices.
  SubMenuPage* pSetup = m_pPages[kMainMenuSetupSystem];
  if (!pSetup) return 0;
  if (m_pRootDialog) m_pRootDialog->SetVisible(false);
  SwitchPage(MAINMENU_PAGE_SETUP);
  OpenPage(MAINMENU_PAGE_SETUP, 0, 1);
  return 1;
}

void MainMenuSelectClass::ReturnToTitle() {
  FinishBuild();
  if (SubMenuPage* pSetup = m_pPages[kMainMenuSetupSystem]; pSetup && m_nPageID == MAINMENU_PAGE_SETUP) pSetup->Close(0);
  if (m_pRootDialog) m_pRootDialog->SetVisible(true);
  PlaySampleSound(kMainMenuSound, 0);
  ReleaseRoleImages();
  ResetPendingInput();
  if (MenuSaveLoadFileClass* pPage = GetSaveLoadPage()) pPage->m_bOpenedFromTitle = 0;
  if (g_GameLinks.pfnSetTitleSubScreen) g_GameLinks.pfnSetTitleSubScreen(0);
}
