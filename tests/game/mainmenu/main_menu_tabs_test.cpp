// The main menu's tab bar, pages and exit in the real game on the sample field: scripted keys
// and clicks on the tab bar; the page protocol driven with fake pages that log their calls (the
// close order of a page switch, the title's setup page, the text-colour refresh); the exit
// question and both ways to the title; the field's save hand-over and autosave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/core/memory_tracker.h"
#include "base/sound/qk_sound.h"
#include "game/collection/collection_class.h"
#include "game/core/joystick_config.h"
#include "game/core/key_bindings.h"
#include "game/data/event_class.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/mainmenu/menu_role_data.h"
#include "game/title/start_menu_select.h"
#include "platform/win32/win_message.h"
#include "tests/game/mainmenu/main_menu_fixture.h"
#include "tests/game/shell/fatal_report.h"

namespace wq7::test {
namespace {

// A page that logs its protocol calls as "name:call".
class LoggingPage : public SubMenuPage {
 public:
  LoggingPage(MenuGUI* pDialog, std::string name, std::vector<std::string>* pLog)
      : SubMenuPage(pDialog, "Status"), m_Name(std::move(name)), m_pLog(pLog) {}
  void Open(const SubMenuOpenArgs& args) override {
    m_pLog->push_back(m_Name + ":Open mouse=" + std::to_string(args.bByMouse) + " mode=" +
                      std::to_string(args.nMode) + " title=" + std::to_string(args.bOpenedFromTitle));
    m_bOpenedFromTitle = args.bOpenedFromTitle;
    m_Args = args;
  }
  void Close(int bByMouse) override { m_pLog->push_back(m_Name + ":Close " + std::to_string(bByMouse)); }
  SubMenuOpenArgs m_Args;

 private:
  std::string m_Name;
  std::vector<std::string>* m_pLog;
};

// A control that counts the text-colour refreshes it is asked for.
class CountingControl : public MenuGUIControl {
 public:
  using MenuGUIControl::MenuGUIControl;
  void RefreshTextColors() override { ++m_nRefreshes; }
  int m_nRefreshes = 0;
};

class MainMenuTabsFixture : public MainMenuFixture {
 protected:
  ~MainMenuTabsFixture() override { RemoveFakePages(); }

  // A logging page on a dialog of its own in the slot; the slot's page comes back at the end.
  LoggingPage* FakePage(MainMenuPageSlot eSlot, const char* pszName) {
    auto* pDialog = new MenuGUI();
    pDialog->SetName(pszName);
    auto* pPage = new LoggingPage(pDialog, pszName, &m_Log);
    m_Fakes.push_back({eSlot, m_pMenu->ReplacePage(eSlot, pPage), pPage, pDialog});
    return pPage;
  }
  void RemoveFakePages() {
    if (!g_pMainMenuSelect) return;
    for (auto it = m_Fakes.rbegin(); it != m_Fakes.rend(); ++it) {
      g_pMainMenuSelect->ReplacePage(it->eSlot, it->pOld);
      delete it->pFake;
      delete it->pDialog;
    }
    m_Fakes.clear();
  }
  static RoleManGroupClass& Group() { return *g_pRoleManGroupControl->GetNowRoleManGroup(); }
  static void SetParty(const std::vector<int>& roles, const std::vector<int>& pets) {
    Group().ResetGroup();
    for (int id : roles) Group().InsertRoleData(id, false, false, false);
    for (int id : pets) Group().InsertRoleData(id, false, false, true);
  }
  // A key pressed on the tab bar through the menu's message routing.
  void RootKey(int vk) {
    m_pMenu->MsgProc(WM_KEYDOWN, vk, 0);
    m_pMenu->MsgProc(WM_KEYUP, vk, 0);
  }
  // The tab bar takes the keyboard from the page, the control focused.
  void FocusTab(const char* pszName) {
    if (MenuGUI* pPage = m_pMenu->GetPageDialog()) pPage->EnableKeyboardInput(false);
    Root()->EnableKeyboardInput(true);
    Root()->SetFocus(pszName, MENU_CONTROL_BUTTON);
    ASSERT_EQ(FocusName(Root()), pszName);
  }
  bool CursorOn(MenuGUI* pDialog, MenuGUIControl* pControl) {
    POINT cursor;
    GetCursorPos(&cursor);
    const POINT c = Centre(pDialog, pControl);
    return std::abs(cursor.x - c.x) < pControl->m_width / 2 && std::abs(cursor.y - c.y) < pControl->m_height / 2;
  }

  struct Fake {
    MainMenuPageSlot eSlot;
    SubMenuPage* pOld;
    LoggingPage* pFake;
    MenuGUI* pDialog;
  };
  std::vector<Fake> m_Fakes;
  std::vector<std::string> m_Log;
};

// One game on the field for the suite: its tests put back the pages and controls they add.
class MainMenuSelectTabBarTest : public MainMenuTabsFixture {
 protected:
  static void SetUpTestSuite() { StartSuiteOnField(); }
  static void TearDownTestSuite() { EndSuiteOnField(); }
};
// Each test starts a game of its own at the title.
class MainMenuSelectTabBarTitleTest : public MainMenuTabsFixture {};

// ---- Keys and clicks on the tab bar ----

TEST_F(MainMenuSelectTabBarTest, EnterOnItemShowsItsButtonsWithTheCursorOnItemUseAndDownOpensIt) {
  StartOnField();
  OpenFromField();
  Press(VK_UP);  // Role1 -> "Status"
  Press(VK_UP);  // "Status" -> "Team"
  Press(VK_RIGHT);
  EXPECT_EQ(FocusName(Root()), "Item");
  EXPECT_TRUE(Tab("ItemUse")->GetVisible()) << "a move onto a tab shows its group";
  EXPECT_FALSE(Tab("Status")->GetVisible());
  Press(VK_RETURN);
  EXPECT_EQ(FocusName(Root()), "ItemUse");
  EXPECT_TRUE(CursorOn(Root(), Tab("ItemUse")));
  EXPECT_EQ(LockedTabs(), "Item");
  EXPECT_EQ(m_pMenu->GetPageID(), MAINMENU_PAGE_NONE) << "a tab opens no page; the other tab's page goes";
  EXPECT_FALSE(Dialog("RoleData")->IsVisible());
  Press(VK_DOWN);  // the item use page opens
  EXPECT_EQ(m_pMenu->GetPageID(), 9);
  EXPECT_EQ(LockedTabs(), "Item ItemUse");
  EXPECT_EQ(g_GameState.GameMode, 46);
}

// Choosing a tab takes away the page of another tab (the page of its own stays): the tab shows
// its buttons over an empty page and keeps the focus, by click and by key.
TEST_F(MainMenuSelectTabBarTest, ChoosingAnotherTabTakesAwayTheOldTabsPage) {
  StartOnField();
  OpenFromField();
  Click(Root(), Tab("Team"));
  EXPECT_TRUE(Dialog("RoleData")->IsVisible()) << "the page of the tab chosen stays";
  EXPECT_EQ(m_pMenu->GetPageID(), 0);
  Click(Root(), Tab("Item"));
  EXPECT_EQ(m_pMenu->GetPageID(), MAINMENU_PAGE_NONE);
  EXPECT_FALSE(Dialog("RoleData")->IsVisible());
  EXPECT_EQ(FocusName(Root()), "Item");
  EXPECT_TRUE(Root()->IsKeyboardInputEnabled()) << "the role page gave the keyboard back";
  Click(Root(), Tab("MagicBag"));
  ASSERT_EQ(m_pMenu->GetPageID(), 6);
  EXPECT_TRUE(Dialog("MagicBag")->IsVisible());
  Click(Root(), Tab("Martial"));
  EXPECT_FALSE(Dialog("MagicBag")->IsVisible()) << "the refining list goes with its tab";
  for (int s = 0; s < kMainMenuPageSlots; ++s)
    if (SubMenuPage* p = m_pMenu->GetPage(static_cast<MainMenuPageSlot>(s))) EXPECT_FALSE(p->m_pDialog->IsVisible()) << s;
  Click(Root(), Tab("MartialStudy"));
  ASSERT_EQ(m_pMenu->GetPageID(), 12);
  Click(Root(), Tab("System"));
  EXPECT_FALSE(Dialog("MartialStudy")->IsVisible());
  // By key: Up from the page's button to its tab, then Enter there.
  Click(Root(), Tab("Item"));
  Click(Root(), Tab("ItemUse"));
  ASSERT_TRUE(Dialog("ItemUse")->IsVisible());
  FocusTab("Martial");
  Press(VK_RETURN);
  EXPECT_FALSE(Dialog("ItemUse")->IsVisible());
  EXPECT_EQ(FocusName(Root()), "MartialUse");
}

// Esc on the autosave list (or the slot list) takes the list away and gives the tab bar back the
// keyboard on the button that opened it; choosing the button again shows the list.
TEST_F(MainMenuSelectTabBarTest, EscLeavesTheAutosaveListForItsButton) {
  StartOnField();
  OpenFromField();
  for (const char* pszButton : {"SystemAuto", "SystemLoad", "SystemSave"}) {
    SCOPED_TRACE(pszButton);
    Click(Root(), Tab("System"));
    Click(Root(), Tab(pszButton));
    ASSERT_TRUE(Dialog("SaveLoad")->IsVisible());
    ASSERT_FALSE(Root()->IsKeyboardInputEnabled());
    Press(VK_ESCAPE);
    EXPECT_FALSE(Dialog("SaveLoad")->IsVisible());
    EXPECT_EQ(FocusName(Root()), pszButton);
    EXPECT_TRUE(Root()->IsKeyboardInputEnabled());
    EXPECT_EQ(g_GameState.GameMode, 46) << "Esc leaves the list, not the menu";
    Press(VK_RETURN);
    EXPECT_TRUE(Dialog("SaveLoad")->IsVisible());
    Press(VK_ESCAPE);
  }
}

// A save by click closes the menu with the pointer left where the player clicked, so the field's
// preview map stays in its corner; the save is heard (sound 751).
TEST_F(MainMenuSelectTabBarTest, SaveByClickClosesTheMenuWithThePointerWhereItWas) {
  StartOnField();
  std::filesystem::remove("Save/ZV/Qk_ZVWQ01.sav");
  Frame();
  const int nSide = g_pPeople->m_iPreviewSide;
  const int nVolume = g_GameState.SoundVolume;
  g_GameState.SoundVolume = 100;  // the effects sound
  OpenFromField();
  Click(Root(), Tab("System"));
  Click(Root(), Tab("SystemSave"));
  MenuGUI* pSave = Dialog("SaveLoad");
  ASSERT_TRUE(pSave->IsVisible());
  const POINT row = Centre(pSave, Button(pSave, "File1"));
  const int nSounds = GetPlayedSoundCount();
  Click(pSave, Button(pSave, "File1"));
  EXPECT_TRUE(std::filesystem::exists("Save/ZV/Qk_ZVWQ01.sav"));
  EXPECT_EQ(g_GameState.GameMode, 2);
  POINT cursor;
  GetCursorPos(&cursor);
  EXPECT_EQ(cursor.x, row.x);
  EXPECT_EQ(cursor.y, row.y);
  Frame();
  EXPECT_EQ(g_pPeople->m_iPreviewSide, nSide);
  std::vector<int> sounds;
  for (int n = nSounds; n < GetPlayedSoundCount(); ++n) sounds.push_back(GetPlayedSoundId(n));
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), 751), sounds.end());
  g_GameState.SoundVolume = nVolume;
  std::filesystem::remove("Save/ZV/Qk_ZVWQ01.sav");
}

TEST_F(MainMenuSelectTabBarTest, RightClickOnATabClosesTheMenuAndTheFieldRunsOn) {
  StartOnField();
  OpenFromField();
  Click(Root(), Tab("Martial"), 1);
  EXPECT_EQ(g_GameState.GameMode, 2);
  EXPECT_EQ(g_pPeople->m_nLastFrameMode, 2);
  EXPECT_EQ(LockedTabs(), "") << "a close unlocks the tab bar";
}

// The save page visited, then the menu closed from there: the next opening is page 0 again.
TEST_F(MainMenuSelectTabBarTest, AVisitLeftElsewhereReopensOnTheRolePage) {
  StartOnField();
  OpenFromField();
  Click(Root(), Tab("System"));
  EXPECT_TRUE(Tab("SystemSave")->GetVisible());
  Click(Root(), Tab("SystemSave"));
  ASSERT_EQ(m_pMenu->GetPageID(), 19);
  EXPECT_TRUE(Dialog("SaveLoad")->IsVisible());
  EXPECT_FALSE(Dialog("RoleData")->IsVisible());
  EXPECT_EQ(Tab("SystemSave")->GetLock(), 1);
  m_pMenu->CloseMainMenu();
  Frame();
  ASSERT_EQ(g_GameState.GameMode, 2);

  OpenFromField();
  EXPECT_EQ(m_pMenu->GetPageID(), 0);
  EXPECT_EQ(LockedTabs(), "Team Status");
  EXPECT_TRUE(Dialog("RoleData")->IsVisible());
  EXPECT_FALSE(Dialog("SaveLoad")->IsVisible());
  EXPECT_TRUE(Tab("Status")->GetVisible());
  EXPECT_FALSE(Tab("SystemSave")->GetVisible());
  EXPECT_EQ(FocusName(Dialog("RoleData")), "Role1");
}

// Around the tab bar the keys pass through "Pet" only while the party has pets; the moves show
// the group of the tab they reach (not for "Mission" and "CLOSE" from "Pet" and "System").
TEST_F(MainMenuSelectTabBarTest, KeyMovesAroundTheTabBarSkipADisabledPetTab) {
  StartOnField();
  struct Case {
    bool pets;
    const char* from;
    int vk;
    const char* to;
    const char* shown;   // a button visible after the move, or null
    const char* hidden;  // a button hidden after the move, or null
  };
  const Case cases[] = {
      {true, "Martial", VK_RIGHT, "Pet", "PetStatus", "MartialUse"},
      {false, "Martial", VK_RIGHT, "Mission", nullptr, "MartialUse"},
      {true, "Mission", VK_LEFT, "Pet", "PetStatus", nullptr},
      {false, "Mission", VK_LEFT, "Martial", "MartialUse", nullptr},
      {true, "Pet", VK_RIGHT, "Mission", nullptr, "PetStatus"},
      {true, "Pet", VK_LEFT, "Martial", "MartialUse", "PetStatus"},
      {false, "Team", VK_LEFT, "CLOSE", nullptr, "Status"},
      {false, "Team", VK_RIGHT, "Item", "ItemUse", "Status"},
      {false, "System", VK_LEFT, "Mission", nullptr, "SystemSave"},
      {false, "System", VK_RIGHT, "CLOSE", nullptr, "SystemSave"},
      {false, "CLOSE", VK_LEFT, "System", "SystemSave", nullptr},
      {false, "CLOSE", VK_RIGHT, "Team", "Status", nullptr},
      {false, "Mission", VK_RIGHT, "System", "SystemSave", nullptr},
      {false, "Team", VK_UP, "Team", nullptr, nullptr},
      {false, "SystemExit", VK_RIGHT, "SystemAuto", nullptr, nullptr},
      {false, "SystemSave", VK_LEFT, "SystemAuto", nullptr, nullptr},
      {false, "MagicBag", VK_RIGHT, "ItemUse", nullptr, nullptr},
      {true, "PetHotkey", VK_UP, "Pet", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    SetParty({1}, c.pets ? std::vector<int>{21} : std::vector<int>{});
    m_pMenu->OpenMainMenu(g_pPeople);
    EXPECT_EQ(m_pMenu->IsPetTabDisabled(), c.pets ? 0 : 1);
    // Page buttons of other tabs are hidden after the open; their group is shown first.
    for (const char* tab : {"Item", "Martial", "Pet", "System"})
      for (int i = 0; i < Root()->GetControlCount(); ++i)
        if (MenuGUIControl* p = Root()->GetControl(i); p->GetParent() && std::string(p->GetParent()->GetName()) == tab &&
                                                       std::string(p->GetName()) == c.from)
          Root()->ShowGroup(tab, 1);
    FocusTab(c.from);
    RootKey(c.vk);
    EXPECT_EQ(FocusName(Root()), c.to);
    if (c.shown) EXPECT_TRUE(Tab(c.shown)->GetVisible()) << c.shown;
    if (c.hidden) EXPECT_FALSE(Tab(c.hidden)->GetVisible()) << c.hidden;
    m_pMenu->CloseMainMenu();
  }
}

TEST_F(MainMenuSelectTabBarTest, EscAndCharactersOnTheTabBarActAsTheirKeys) {
  StartOnField();
  OpenFromField();
  FocusTab("Team");
  // The character '(' is code 40, Down: the tab's first button takes the focus.
  m_pMenu->MsgProc(WM_KEYDOWN, 'A', 0);
  m_pMenu->MsgProc(WM_CHAR, '(', 0);
  EXPECT_EQ(FocusName(Root()), "Status");
  RootKey(VK_ESCAPE);
  EXPECT_EQ(g_GameState.GameMode, 2);
}

// ---- The page protocol, with logging pages ----

// Another page closes the current one (flag 1) before it opens; the current id again only
// reopens; the lock follows the chosen button; the menu's close closes with 0.
TEST_F(MainMenuSelectTabBarTest, PageSwitchClosesTheOldPageFirstAndTheSameIdOnlyReopens) {
  StartOnField();
  LoggingPage* pRole = FakePage(kMainMenuRoleData, "role");
  LoggingPage* pArray = FakePage(kMainMenuArraySet, "array");
  m_pMenu->OpenMainMenu(g_pPeople);
  EXPECT_EQ(m_Log, (std::vector<std::string>{"role:Open mouse=1 mode=0 title=0"}));
  EXPECT_TRUE(pRole->m_pDialog->IsVisible());
  EXPECT_FALSE(pArray->m_pDialog->IsVisible());
  EXPECT_EQ(pRole->m_Args.pMainDialog, Root());
  EXPECT_EQ(*pRole->m_Args.pnRoleCount, m_pMenu->GetRoleCount());
  EXPECT_EQ(pRole->m_Args.ppRoles[0], m_pMenu->GetRole(0));
  EXPECT_EQ(pRole->m_Args.nMoney, Group().GetPlayerMoney());
  EXPECT_EQ(pRole->m_Args.pPeople, g_pPeople);

  m_Log.clear();
  Root()->SetControlLock("EditTeam", MENU_CONTROL_BUTTON, 1);
  FocusTab("Array");
  RootKey(VK_DOWN);
  EXPECT_EQ(m_Log, (std::vector<std::string>{"role:Close 1", "array:Open mouse=0 mode=0 title=0"}));
  EXPECT_EQ(m_pMenu->GetPageID(), 2);
  EXPECT_FALSE(pRole->m_pDialog->IsVisible());
  EXPECT_TRUE(pArray->m_pDialog->IsVisible());
  EXPECT_EQ(LockedTabs(), "Team Array") << "Down on Array unlocks EditTeam";

  m_Log.clear();
  RootKey(VK_RETURN);
  EXPECT_EQ(m_Log, (std::vector<std::string>{"array:Open mouse=0 mode=0 title=0"}));

  m_Log.clear();
  RootKey(VK_LEFT);  // "Status" focused, "Array" unlocked, the page stays
  EXPECT_EQ(m_Log, std::vector<std::string>{});
  EXPECT_EQ(FocusName(Root()), "Status");
  EXPECT_EQ(Tab("Array")->GetLock(), 0);
  RootKey(VK_RETURN);
  EXPECT_EQ(m_Log, (std::vector<std::string>{"array:Close 1", "role:Open mouse=0 mode=0 title=0"}));
  EXPECT_FALSE(Root()->IsKeyboardInputEnabled()) << "the role page takes the keyboard";

  // The whole menu's close leaves the pointer where it is, over the field.
  m_Log.clear();
  m_pMenu->CloseMainMenu();
  EXPECT_EQ(m_Log, (std::vector<std::string>{"role:Close 1"}));
}

// The pet pages open the shared objects in pet mode; "SystemAuto" the load page with the
// autosave list (checked through the real save/load page's rows).
TEST_F(MainMenuSelectTabBarTest, PageButtonsOpenTheirObjectsInTheirModes) {
  StartOnField();
  FakePage(kMainMenuStudyMartial, "study");
  FakePage(kMainMenuHotKey, "hotkey");
  SetParty({1}, {21});
  m_pMenu->OpenMainMenu(g_pPeople);
  struct Case {
    const char* button;
    int page;
    const char* log;
  };
  const Case cases[] = {
      {"MartialStudy", 12, "study:Open mouse=0 mode=0 title=0"},
      {"PetGrow", 16, "study:Open mouse=0 mode=1 title=0"},
      {"MartialHotkey", 13, "hotkey:Open mouse=0 mode=0 title=0"},
      {"PetHotkey", 17, "hotkey:Open mouse=0 mode=1 title=0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    m_Log.clear();
    Root()->ShowGroup(Tab(c.button)->GetParent()->GetName(), 1);
    FocusTab(c.button);
    RootKey(VK_RETURN);
    EXPECT_EQ(m_pMenu->GetPageID(), c.page);
    ASSERT_FALSE(m_Log.empty());
    EXPECT_EQ(m_Log.back(), c.log);
  }
  for (const auto& [button, rows] : {std::pair{"SystemAuto", 4}, std::pair{"SystemLoad", 100}}) {
    SCOPED_TRACE(button);
    Root()->ShowGroup("System", 1);
    FocusTab(button);
    RootKey(VK_RETURN);
    EXPECT_EQ(m_pMenu->GetPageID(), 20);
    EXPECT_EQ(m_pMenu->GetSaveLoadPage()->GetRowCount(), rows);
    EXPECT_FALSE(Root()->IsKeyboardInputEnabled());
  }
}

// The title's setup page: opened over a hidden root; finished, it hands the title its choices
// back; a setup page finished in the game does not.
TEST_F(MainMenuSelectTabBarTitleTest, FinishedSetupPageOpenedFromTheTitleReturnsToIt) {
  SetTestClock(100000);
  ASSERT_EQ(StartGame("MAP=0 /w /sWidth=1024 /sHeight=768"), 1);
  m_pMenu = g_pMainMenuSelect;
  LoggingPage* pSetup = FakePage(kMainMenuSetupSystem, "setup");
  g_pStartMenuSelect->SetSubScreen(5);
  ASSERT_EQ(m_pMenu->OpenTitleSetup(), 1);
  EXPECT_EQ(m_Log, (std::vector<std::string>{"setup:Open mouse=0 mode=0 title=1"}));
  EXPECT_EQ(m_pMenu->GetPageID(), 21);
  EXPECT_FALSE(Root()->IsVisible());
  EXPECT_TRUE(pSetup->m_pDialog->IsVisible());
  m_pMenu->UpdatePage();
  EXPECT_EQ(g_pStartMenuSelect->GetSubScreen(), 5) << "not finished yet";

  pSetup->m_bCloseRequest = 1;
  m_pMenu->UpdatePage();
  EXPECT_EQ(m_Log.back(), "setup:Close 0");
  EXPECT_EQ(g_pStartMenuSelect->GetSubScreen(), 0);
  EXPECT_TRUE(Root()->IsVisible());
  EXPECT_EQ(g_GameState.GameMode, 0);

  // In the game the same finished page stays.
  m_Log.clear();
  pSetup->m_bCloseRequest = 0;
  g_pStartMenuSelect->SetSubScreen(5);
  m_pMenu->OpenMainMenu(nullptr);
  m_pMenu->SwitchPage(21);
  m_pMenu->OpenPage(21, 1);
  EXPECT_EQ(m_Log.back(), "setup:Open mouse=1 mode=0 title=0");
  pSetup->m_bCloseRequest = 1;
  m_pMenu->UpdatePage();
  EXPECT_EQ(g_pStartMenuSelect->GetSubScreen(), 5);
  EXPECT_EQ(g_GameState.GameMode, 46);
}

// Word 216 set: the frame re-applies the text colours on the tab bar and on every page's
// dialog, current or not, once.
TEST_F(MainMenuSelectTabBarTest, TextColourRefreshReachesEveryPage) {
  StartOnField();
  const struct {
    MainMenuPageSlot eSlot;
    const char* name;
  } kEmptySlots[] = {{kMainMenuArraySet, "array"},   {kMainMenuEquipment, "equip"},   {kMainMenuItemUse, "itemuse"},
                     {kMainMenuMagicBag, "magicbag"}, {kMainMenuMartialUse, "martial"}, {kMainMenuStudyMartial, "study"},
                     {kMainMenuHotKey, "hotkey"},     {kMainMenuPetData, "pet"},        {kMainMenuSetupSystem, "setup"},
                     {kMainMenuMission, "mission"},   {kMainMenuEditTeam, "editteam"}};
  for (const auto& slot : kEmptySlots) FakePage(slot.eSlot, slot.name);
  std::vector<CountingControl*> counters;
  for (int s = 0; s < kMainMenuPageSlots; ++s) {
    SubMenuPage* pPage = m_pMenu->GetPage(static_cast<MainMenuPageSlot>(s));
    ASSERT_NE(pPage, nullptr) << s;
    auto* pControl = new CountingControl(pPage->m_pDialog);
    ASSERT_EQ(pPage->m_pDialog->AddControl(pControl), 0);
    counters.push_back(pControl);
  }
  auto* pRootCounter = new CountingControl(Root());
  ASSERT_EQ(Root()->AddControl(pRootCounter), 0);
  counters.push_back(pRootCounter);

  g_GameState.MenuRefresh = 0;  // a save made earlier in the game asks for a refresh
  OpenFromField();
  for (CountingControl* p : counters) EXPECT_EQ(p->m_nRefreshes, 0);
  g_GameState.MenuRefresh = 1;
  Frame();
  EXPECT_EQ(g_GameState.MenuRefresh, 0);
  for (size_t i = 0; i < counters.size(); ++i) EXPECT_EQ(counters[i]->m_nRefreshes, 1) << i;
  Frame();
  for (CountingControl* p : counters) EXPECT_EQ(p->m_nRefreshes, 1);
  m_pMenu->CloseMainMenu();
  // The fakes' dialogs go with the fakes; take their counters out first. The real dialogs
  // (role and save pages, tab bar) lose theirs, as the game goes on for the next test.
  for (int s = 0; s < kMainMenuPageSlots; ++s) {
    MenuGUI* pDialog = m_pMenu->GetPage(static_cast<MainMenuPageSlot>(s))->m_pDialog;
    if (s != kMainMenuRoleData && s != kMainMenuSaveLoad) pDialog->RemoveAllControls();
  }
  for (MenuGUI* pDialog : {m_pMenu->GetPage(kMainMenuRoleData)->m_pDialog, m_pMenu->GetPage(kMainMenuSaveLoad)->m_pDialog, Root()})
    for (int i = pDialog->GetControlCount() - 1; i >= 0; --i)
      if (auto* p = dynamic_cast<CountingControl*>(pDialog->GetControl(i))) {
        ASSERT_EQ(pDialog->RemoveControlAt(i), S_OK);
        delete p;
      }
}

// ---- Exit question ----

// The collection file of the running game's folder: removed, and whether it was written since.
void ForgetCollectionFile() { std::filesystem::remove("Save/Collection.sav"); }
bool CollectionFileWritten() { return std::filesystem::exists("Save/Collection.sav"); }

class MainMenuSelectExitTest : public MainMenuTabsFixture {
 protected:
  void SetUp() override {
    ForgetCollectionFile();
    StartOnField();
    OpenFromField();
    // Asked over the load page, a page of the "System" tab (the tab hides the role page).
    Click(Root(), Tab("System"));
    Click(Root(), Tab("SystemLoad"));
    Click(Root(), Tab("SystemExit"));
    ASSERT_TRUE(Question()->IsVisible());
  }
  MenuGUI* Question() const { return m_pMenu->GetQuestionDialog(); }
};

TEST_F(MainMenuSelectExitTest, TheQuestionTakesTheInputAndLeftAndRightSwapAnswers) {
  EXPECT_EQ(FocusName(Question()), "AnsButton1");
  EXPECT_EQ(Question()->GetElement("Pannel", MENU_CONTROL_STATIC, "Question")->m_nTextID[0], 73);
  EXPECT_FALSE(Root()->IsKeyboardInputEnabled());
  EXPECT_FALSE(Dialog("SaveLoad")->IsKeyboardInputEnabled());
  EXPECT_FALSE(Dialog("SaveLoad")->IsMouseInputEnabled());
  Press(VK_RIGHT);
  EXPECT_EQ(FocusName(Question()), "AnsButton2");
  EXPECT_TRUE(CursorOn(Question(), Button(Question(), "AnsButton2")));
  Press(VK_LEFT);
  EXPECT_EQ(FocusName(Question()), "AnsButton1");
  Press(VK_LEFT);
  EXPECT_EQ(FocusName(Question()), "AnsButton2");
  Press(VK_RIGHT);
  EXPECT_EQ(FocusName(Question()), "AnsButton1");
  EXPECT_EQ(g_GameState.GameMode, 46);
}

TEST_F(MainMenuSelectExitTest, EnterOnTheSecondAnswerClosesItWithTheCursorOnSystemExit) {
  Press(VK_RIGHT);
  Press(VK_RETURN);
  EXPECT_FALSE(Question()->IsVisible());
  EXPECT_EQ(FocusName(Root()), "SystemExit");
  EXPECT_TRUE(CursorOn(Root(), Tab("SystemExit")));
  EXPECT_TRUE(Root()->IsKeyboardInputEnabled());
  EXPECT_TRUE(Dialog("SaveLoad")->IsMouseInputEnabled());
  EXPECT_EQ(g_GameState.GameMode, 46);
}

// The first answer by click: the title screen in mode 0, the field session and its video
// closed, every story flag cleared, the trigger table loaded again, the collection saved once.
TEST_F(MainMenuSelectExitTest, ClickOnTheFirstAnswerLeavesForTheTitle) {
  g_pGameEvent->SetEventFlag(100);
  const int sessions = g_pPeople->m_nSessionsCleared, videos = g_pPeople->m_nMapBinksClosed;
  const std::vector<DWORD> before = ReadScreen("main_menu_exit_question.png");
  Click(Question(), Button(Question(), "AnsButton1"));
  EXPECT_EQ(g_GameState.GameMode, 0);
  EXPECT_EQ(g_pGameEvent->GetEventFlag(100), 0u);
  EXPECT_GT(g_pGameEvent->GetTriggerCount(), 0);
  EXPECT_TRUE(CollectionFileWritten());
  EXPECT_EQ(g_pPeople->m_nSessionsCleared, sessions + 1);
  EXPECT_EQ(g_pPeople->m_nMapBinksClosed, videos + 1);
  Frame();
  Frame();
  const std::vector<DWORD> title = ReadScreen("main_menu_left_for_title.png");
  // The menu's blue page gives way to the title's grey attract picture; the tab bar's light
  // panel is gone.
  auto channels = [](DWORD p) { return std::vector<int>{int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)}; };
  const std::vector<int> menuPage = channels(before[250 * 1024 + 200]), titleMiddle = channels(title[250 * 1024 + 200]);
  EXPECT_GT(menuPage[2], menuPage[0] + 40) << "blue before";
  EXPECT_NEAR(titleMiddle[0], titleMiddle[2], 8) << "grey after";
  EXPECT_GT(titleMiddle[0], 0x30);
  EXPECT_GT(channels(before[100 * 1024 + 20])[0], 0xC0) << "the tab bar's panel before";
  EXPECT_LT(channels(title[100 * 1024 + 20])[0], 0x20);
}

// The same by Enter (the key way): the trigger table is loaded again too.
TEST_F(MainMenuSelectExitTest, EnterOnTheFirstAnswerLeavesForTheTitleWithTheTriggerTable) {
  g_pGameEvent->SetEventFlag(100);
  Press(VK_RETURN);
  EXPECT_EQ(g_GameState.GameMode, 0);
  EXPECT_EQ(g_pGameEvent->GetEventFlag(100), 0u);
  EXPECT_GT(g_pGameEvent->GetTriggerCount(), 0);
  EXPECT_TRUE(CollectionFileWritten());
}

// Without a kept field object (the title used only the menu's pages) the first answer skips the
// field's teardown and its video, and still reaches the title.
TEST_F(MainMenuSelectTabBarTitleTest, FirstAnswerWithoutAFieldObjectSkipsTheFieldTeardown) {
  SetTestClock(100000);
  ASSERT_EQ(StartGame("MAP=0 /w /sWidth=1024 /sHeight=768"), 1);
  m_pMenu = g_pMainMenuSelect;
  ASSERT_EQ(m_pMenu->GetFieldObject(), nullptr);
  const int sessions = g_pPeople->m_nSessionsCleared, videos = g_pPeople->m_nMapBinksClosed;
  ForgetCollectionFile();
  m_pMenu->OpenExitQuestion();
  ASSERT_TRUE(m_pMenu->GetQuestionDialog()->IsVisible());
  MainMenuSelectClass::OnExitYes(WM_LBUTTONUP, 0, 0, m_pMenu);
  EXPECT_EQ(g_GameState.GameMode, 0);
  EXPECT_EQ(g_pPeople->m_nSessionsCleared, sessions);
  EXPECT_EQ(g_pPeople->m_nMapBinksClosed, videos);
  EXPECT_TRUE(CollectionFileWritten());
  ForgetCollectionFile();
  MainMenuSelectClass::OnExitYes(WM_LBUTTONUP, 0, 0, nullptr);  // no frame: nothing
  EXPECT_FALSE(CollectionFileWritten());
}

// ---- Joystick ----

// A pad whose button 0 is Esc and button 1 Enter in the menu's button set.
class MainMenuSelectJoystickTest : public MainMenuTabsFixture {
 protected:
  void SetUp() override {
    m_nPad = ScriptAddJoystick("Pad", 2, 8, 0);
    StartOnField();
    ASSERT_NE(g_pDxJoyProcess, nullptr);
    static const JoyButtonEntry kMenuButtons[2] = {{0, 1}, {0, 28}};
    g_pDxJoyProcess->SetMappingTable(2, 2, kMenuButtons);
  }
  void TearDown() override {
    RemoveFakePages();
    EndGame();
    ResetWin32ForTests();
  }
  void PadButton(int nButton, bool bDown) { ScriptJoystickButton(m_nPad, nButton, bDown); }
  int m_nPad = -1;
};

int g_nItemEnterKeyUps = 0;

// A pad button reaches the focused tab as one key press (down, then up: one activation); a
// keyboard key going down in the same frame holds the pad back for that frame.
TEST_F(MainMenuSelectJoystickTest, PadButtonIsOneKeyPressOnTheTabBar) {
  OpenFromField();
  FocusTab("Item");
  g_nItemEnterKeyUps = 0;
  Tab("Item")->SetCallback(
      [](UINT uMsg, WPARAM wParam, LPARAM, void*) { g_nItemEnterKeyUps += uMsg == WM_KEYUP && wParam == VK_RETURN; },
      m_pMenu);
  PadButton(1, true);
  ScriptKey('A', true);
  Frame();
  EXPECT_EQ(g_nItemEnterKeyUps, 0) << "a keyboard key this frame: no pad key";
  ScriptKey('A', false);
  Frame();
  EXPECT_EQ(g_nItemEnterKeyUps, 1);
  Frame();
  Frame();
  EXPECT_EQ(g_nItemEnterKeyUps, 1) << "a held button fires once";
  PadButton(1, false);
  Frame();
  EXPECT_EQ(g_nItemEnterKeyUps, 1);
}

// The joystick-Esc guard: until a reset of the pending input has once found no pad Esc press,
// a pad Esc is dropped. With the guard cleared while the menu is open, a pad Esc press is dropped
// and only a press after the next reset closes; with the guard set, the first press closes.
TEST_F(MainMenuSelectJoystickTest, PadEscIsDroppedUntilTheGuardIsSet) {
  static const JoyButtonEntry kWalkButtons[2] = {{0, 1}, {0, 28}};
  g_pDxJoyProcess->SetMappingTable(1, 2, kWalkButtons);
  for (bool bGuardClear : {true, false}) {
    SCOPED_TRACE(bGuardClear);
    AdvanceTestClock(1000);  // past the pad's 750 ms repeat of the same button
    g_GameState.GameMode = 2;
    g_pDxJoyProcess->SetButtonMapping(1, 1);
    OpenFromField();
    ASSERT_EQ(g_GameState.GameMode, 46);
    if (bGuardClear) ResetMainMenuGlobals();
    PadButton(0, true);
    Frame();
    EXPECT_EQ(g_GameState.GameMode, bGuardClear ? 46 : 2);
    PadButton(0, false);
    Frame();
    if (!bGuardClear) continue;
    PadButton(0, true);
    Frame();
    EXPECT_EQ(g_GameState.GameMode, 2) << "a new press after the guard is set";
    PadButton(0, false);
    Frame();
  }
}

// On the walking field the pad's Esc (mapped to Esc in the walking set) opens the menu, and the
// field takes that press: held on, it does not close the menu; a new press does.
TEST_F(MainMenuSelectJoystickTest, ThePadEscThatOpensTheMenuFromTheFieldDoesNotCloseIt) {
  static const JoyButtonEntry kWalkButtons[2] = {{0, 1}, {0, 28}};
  g_pDxJoyProcess->SetMappingTable(1, 2, kWalkButtons);
  AdvanceTestClock(1000);
  g_GameState.GameMode = 2;
  g_pDxJoyProcess->SetButtonMapping(1, 1);
  PadButton(0, true);
  Frame();
  ASSERT_EQ(g_GameState.GameMode, 46);
  Frame();
  Frame();
  EXPECT_EQ(g_GameState.GameMode, 46) << "the held Esc that opened the menu";
  PadButton(0, false);
  Frame();
  PadButton(0, true);
  Frame();
  EXPECT_EQ(g_GameState.GameMode, 2) << "a new press";
  PadButton(0, false);
  Frame();
}

// ---- The shared game's reset between tests ----

// A menu opened twice over and a party replaced under the running field: the reset between
// tests closes the menu back to the field's mode and leaves the field no role it drew before,
// so its next frames under the mouse run on the party now (the sanitizers see a freed role).
TEST_F(MainMenuSelectTabBarTest, ResetBetweenTestsClosesTheMenuAndForgetsReplacedRoles) {
  StartOnField();
  OpenFromField();
  OpenFromField();
  ASSERT_EQ(g_GameState.GameMode, 46);
  CloseSuiteMenu();
  EXPECT_EQ(g_GameState.GameMode, 2) << "the second opening saved the menu's own mode";

  Frame();
  Frame();
  ASSERT_EQ(g_pPeople->m_nLastFrameMode, 2);
  SetParty({1, 2}, {});
  CloseSuiteMenu();
  ScriptMouseMove(400, 300);
  Frame();
  ScriptMouseMove(420, 320);
  Frame();
  EXPECT_EQ(g_GameState.GameMode, 2);
}

// ---- Save hand-over and autosave ----

TEST_F(MainMenuSelectTabBarTest, AutoSaveWritesTheFileNumberedAfterTheSlot) {
  StartOnField();
  namespace fs = std::filesystem;
  for (const auto& [slot, name] : {std::pair{1, "Qk_AutoWQ02.sav"}, std::pair{3, "Qk_AutoWQ04.sav"}}) {
    SCOPED_TRACE(name);
    const fs::path file = fs::path("Save") / "ZV" / name;
    fs::remove(file);
    MainMenuSelectClass::ProcessAutoSave(g_pPeople, slot);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_GT(fs::file_size(file), 0u);
    fs::remove(file);
  }
}

TEST_F(MainMenuSelectTabBarTest, ReturnToMainMenuKeepsTheFieldObjectAndNeedsTheSaveLoadPage) {
  StartOnField();
  PeopleClass other;
  EXPECT_EQ(m_pMenu->ReturnToMainMenu(7, &other), 1);
  EXPECT_EQ(m_pMenu->GetFieldObject(), &other);
  SubMenuPage* pSaveLoad = m_pMenu->ReplacePage(kMainMenuSaveLoad, nullptr);
  EXPECT_EQ(FatalMessageOf([this] { m_pMenu->ReturnToMainMenu(0, g_pPeople); }), "SaveLoadMenu NULL");
  // The fatal report ended the game, menu included; the page taken out is the test's.
  ASSERT_EQ(g_pMainMenuSelect, nullptr);
  UntrackMemory(pSaveLoad);
  delete pSaveLoad;
}

}  // namespace
}  // namespace wq7::test
