// MainMenuSelectClass: the in-game main menu's frame (g_pMainMenuSelect, made by the shell's
// create-all list). It reads the menu layout "DialogINI.XML" ("DialogINI_1280.XML" on a client
// area 1280 wide) from the CFG folder into a chain of dialogs, makes one page object (SubMenuPage)
// per page group of the chain, shows one page at a time, routes messages and draws. While it is
// open the game mode is 46 and the shell calls ProcessMainMenu each frame and MsgProc for each
// message; the title screen borrows its load page (OpenTitleLoad) and setup page
// (OpenTitleSetup) and runs them through UpdatePage, RenderPage, RenderQuestionDialog,
// PageMsgProc and QuestionMsgProc. Files: main_menu_select.cpp (build, pages, frame, input),
// main_menu_tabs.cpp (the tab bar's callbacks), main_menu_exit.cpp (the exit question, the
// save hand-over and the autosave).
#pragma once

#include "game/data/item_image.h"
#include "game/gui/panels/sub_menu_page.h"
#include "game/screens/save_load_menu.h"
#include "platform/win32/win_types.h"

class CQKSurface;
class DialogLayoutBuild;
class MenuGUI;
class MenuKestrel3D;
class MenuRoleData;
class PeopleClass;
class RoleManClass;
class RoleManGroupClass;
struct ItemBagStruct;

// What the pages keep per listed role: their own words, two image surfaces (tracked; the frame
// releases them whenever it rebuilds the role list, closes or returns to the title) and two
// texture tables (their textures released with the record).
struct MainMenuRoleRecord {
  int nWords[16] = {};
  CQKSurface* pImage[2] = {};
  TextureTableClass Textures[2];
};

// Page ids (the current page selects the page object; one object can serve two ids). No other
// id is used.
enum MAINMENU_PAGE {
  MAINMENU_PAGE_NONE = -1,  // no page shown: a tab chosen whose group the last page is not of
  MAINMENU_PAGE_ROLEDATA = 0,
  MAINMENU_PAGE_ARRAYSET = 2,
  MAINMENU_PAGE_EDITTEAM = 3,  // built and dispatched only in developer debug
  MAINMENU_PAGE_MAGICBAG = 6,
  MAINMENU_PAGE_EQUIPMENT = 7,
  MAINMENU_PAGE_ITEMUSE = 9,
  MAINMENU_PAGE_MARTIALUSE = 11,
  MAINMENU_PAGE_MARTIALSTUDY = 12,
  MAINMENU_PAGE_MARTIALHOTKEY = 13,
  MAINMENU_PAGE_PETSTATUS = 15,
  MAINMENU_PAGE_PETGROW = 16,
  MAINMENU_PAGE_PETHOTKEY = 17,
  MAINMENU_PAGE_SAVE = 19,
  MAINMENU_PAGE_LOAD = 20,
  MAINMENU_PAGE_SETUP = 21,
  MAINMENU_PAGE_MISSION = 23,
};

// The page objects, one per page class, in the order the frame shows and hides their dialogs.
enum MainMenuPageSlot {
  kMainMenuRoleData,
  kMainMenuArraySet,
  kMainMenuEquipment,
  kMainMenuItemUse,
  kMainMenuMagicBag,
  kMainMenuMartialUse,
  kMainMenuStudyMartial,
  kMainMenuHotKey,
  kMainMenuPetData,
  kMainMenuSaveLoad,
  kMainMenuSetupSystem,
  kMainMenuMission,
  kMainMenuEditTeam,
  kMainMenuPageSlots
};

// An entry of the page-id table: the object that serves the id and its open mode (the pet
// mode of the study and hot-key pages, 0 save or 1 load).
struct MainMenuPageEntry {
  int nPageID;
  MainMenuPageSlot eSlot;
  int nMode;
};
// The table; null for an id that names no page.
const MainMenuPageEntry* FindMainMenuPage(int nPageID);

constexpr int kMainMenuRoles = 9;
constexpr int kMainMenuPets = 5;

// Builds everything in the constructor; a layout that cannot be read, or an object that cannot
// be made, ends the game through the fatal exit report. A page whose layout group is missing
// (or whose class is not built yet) has no object: its button opens nothing and every frame
// and message step skips it. The frame owns the dialog chain, the page objects and the shared
// MenuKestrel3D (g_pMenuKestrel3D), all deleted by the destructor. Main thread only.
//
// The game's start makes it with kBuildLater: only the shared MenuKestrel3D then, the layout
// and the pages read over later frames (BuildStep, a budget of pieces a call, the file parsed
// on the parse-ahead worker first) or at once by FinishBuild, which every opening, page switch,
// close, message step of mode 46 and getter of a dialog or page calls first (the title's
// per-frame draws of its borrowed pages do not: they follow an opening). Until then the frame
// has no dialogs and no pages.
class MainMenuSelectClass {
 public:
  enum BuildLater { kBuildLater };
  MainMenuSelectClass();
  explicit MainMenuSelectClass(BuildLater);
  ~MainMenuSelectClass();
  MainMenuSelectClass(const MainMenuSelectClass&) = delete;
  MainMenuSelectClass& operator=(const MainMenuSelectClass&) = delete;

  // Whether the layout and the pages are there.
  bool IsBuilt() const { return m_pBuild == nullptr; }
  // One step of a later build, of up to dBudgetMs of processor time (DialogLayoutBuild::Step);
  // true once built. The first call only notes that a frame has been drawn, so that the first
  // frame after the start waits for none of the build.
  bool BuildStep(double dBudgetMs = 0);
  void FinishBuild();

  // One frame in game mode 46.
  void ProcessMainMenu();
  void Process() { ProcessMainMenu(); }
  // Root, page, then the visible question dialog; 1 for key-down and key-up, else 0.
  int MsgProc(UINT uMsg, WPARAM wParam, LPARAM lParam);
  void OpenMainMenu(PeopleClass* pPeople);
  void CloseMainMenu();

  // The title's load page (slots, or the four autosave files with bAutoSaveList 1); returns 1.
  int OpenTitleLoad(int, int, int, int bAutoSaveList);
  // The title's setup page; without a setup page it does nothing and returns 0.
  int OpenTitleSetup();
  // Hands the title back its choices after a page opened from the title has finished.
  void ReturnToTitle();

  // The current page: its update, 3D view and end checks; its render; its messages.
  void UpdatePage();
  void RenderPage();
  void RenderPageViewPorts();
  int PageMsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
  int SubMenuMsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return PageMsgProc(hWnd, uMsg, wParam, lParam);
  }
  // The question dialog: drawn while visible; messages passed when it exists.
  void RenderQuestionDialog();
  int QuestionMsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
  // The current page's dialog, null when the page id has no object.
  MenuGUI* GetPageDialog();
  // Another id closes the current page with 1 first; then every page dialog is shown for its
  // own ids and hidden for the others. The same id closes nothing.
  void SwitchPage(int nPage);
  void SwitchSubMenu(int nPage) { SwitchPage(nPage); }
  // The open of the page of the id, with the frame's lists, dialogs, money and field object;
  // nothing for an id without an object. bFromTitle: the setup page opened by the title.
  void OpenPage(int nPage, int bByMouse, int bFromTitle = 0);
  // Keeps the flag and hands it to the save/load page.
  void SetStayAfterSave(int bFlag);
  // The load page's role import for a new game (nothing in the game calls it): the page lists
  // the ending file for loading. Without the save/load page the game ends ("SaveLoadMenu NULL").
  int StartRoleImport(int, int, int);

  // ---- The tab bar (main_menu_tabs.cpp) ----
  // Stores the callback of every tab bar button of the table on the root ("EditTeam" none).
  void RegisterCallbacks();
  // The callback of the table's button nButton (an index into its table).
  void OnTabBarButton(int nButton, UINT uMsg, WPARAM wParam);
  // The "EditTeam" button's callback, registered only when the team edit page is built
  // (developer debug): switches to page 3 and opens it with the role and pet lists.
  static void OnEditTeam(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);

  // ---- Exit question, save hand-over, autosave (main_menu_exit.cpp) ----
  void OpenExitQuestion();
  static void OnExitYes(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnExitNo(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  // Field command 600: the menu resumes with what it had; the value is not read. Without the
  // save/load page the game ends ("SaveLoadMenu NULL"). Returns 1.
  int ReturnToMainMenu(int, PeopleClass* pPeople);
  // The field's autosave into "Save\ZV\Qk_AutoWQ%02d.sav" numbered nSlot + 1 (slots 0..3).
  static int ProcessAutoSave(PeopleClass* pPeople, int nSlot);

  int GetPageID() const { return m_nPageID; }
  // The edition (game-state word) the menu layouts were built for.
  int GetLayoutEdition() const { return m_nLayoutEdition; }
  // The dialogs and pages; each finishes a build still under way first.
  MenuGUI* GetRootDialog() { return FinishBuild(), m_pRootDialog; }
  MenuGUI* GetQuestionDialog() { return FinishBuild(), m_pQuestionDialog; }
  MenuGUI* GetInputDialog() { return FinishBuild(), m_pInputDialog; }
  MenuGUI* GetMessageDialog() { return FinishBuild(), m_pMessageDialog; }
  MenuGUI* GetDropDialog() { return FinishBuild(), m_pDropDialog; }
  MenuSaveLoadFileClass* GetSaveLoadPage();
  MenuRoleData* GetRoleDataPage();
  SubMenuPage* GetPage(MainMenuPageSlot eSlot) { return FinishBuild(), m_pPages[eSlot]; }
  // Puts a page object into its slot and returns the one that was there (the caller owns it
  // from then on; the frame deletes what it holds at destruction). For tests.
  SubMenuPage* ReplacePage(MainMenuPageSlot eSlot, SubMenuPage* pPage);  // finishes a build first
  PeopleClass* GetFieldObject() const { return m_pPeople; }
  int GetRoleCount() const { return m_nRoleCount; }
  int GetPetCount() const { return m_nPetCount; }
  int IsPetTabDisabled() const { return m_bPetTabDisabled; }
  int IsEscUp() const { return m_bEscUp; }
  RoleManClass* GetRole(int i) const { return i >= 0 && i < kMainMenuRoles ? m_pRoles[i] : nullptr; }
  RoleManClass* GetPet(int i) const { return i >= 0 && i < kMainMenuPets ? m_pPets[i] : nullptr; }

 private:
  // What both builds start from: the input state, the layout's edition and the shared MenuKestrel3D.
  void MakeSharedScene();
  void BuildPages();
  void CreateSubMenus();
  void DeleteSubMenus();
  void RefreshPartyData();
  void ReleaseRoleImages();
  void ResetPendingInput();
  void ProcessJoystickKey();
  void ClosePage(int nFlag);
  // The page object of the current page id, or null.
  SubMenuPage* CurrentPage() const;
  void CloseExitQuestion();
  // Both ways from the exit question to the title; the key way replays the title animation.
  void LeaveToTitle(int bKeyWay);
  // The per-frame step of an auxiliary dialog: update, 3D scene, render.
  static void DrawDialog(MenuGUI* pDialog);

  int m_nPendingKey = -1;
  int m_nPageID = 0;
  int m_nSavedGameMode = 0;
  MenuGUI* m_pInputDialog = nullptr;
  MenuGUI* m_pMessageDialog = nullptr;
  MenuGUI* m_pQuestionDialog = nullptr;
  int m_nLayoutEdition = 0;
  int m_nRoleCount = 0;
  int m_nPetCount = 0;
  int m_bPetTabDisabled = 0;
  SubMenuPage* m_pPages[kMainMenuPageSlots] = {};
  RoleManGroupClass* m_pRoleGroup = nullptr;
  PeopleClass* m_pPeople = nullptr;
  RoleManClass* m_pRoles[kMainMenuRoles] = {};
  RoleManClass* m_pPets[kMainMenuPets] = {};
  MainMenuRoleRecord m_RoleRecords[kMainMenuRoles];
  ItemBagStruct* m_pItemBag = nullptr;
  int* m_pMoney = nullptr;
  int m_bStayAfterSave = 0;
  int m_bEscUp = 1;
  int m_bRoleImportMark = 0;  // set by StartRoleImport; nothing reads it
  MenuGUI* m_pRootDialog = nullptr;
  MenuGUI* m_pDropDialog = nullptr;
  DialogLayoutBuild* m_pBuild = nullptr;  // the layout still being read (kBuildLater)
  bool m_bBuildStepped = false;           // BuildStep called once
};

extern MainMenuSelectClass* g_pMainMenuSelect;
// The joystick-Esc guard and the first-build flag back to their start values (tests).
void ResetMainMenuGlobals();
