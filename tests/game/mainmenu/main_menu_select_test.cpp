// The main menu frame on the game started headless on the sample data set: the layout chain read
// from the file for the screen width, the names its pages look up, the title's load page and its
// way back to the title, the in-game close, and the routing of messages to the question dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/gfx/screen_layer.h"
#include "engine/render/kestrel_dx.h"
#include "engine/render/ks_device.h"
#include "game/core/game_state.h"
#include "game/core/gui_mouse.h"
#include "game/core/shell_globals.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu3d/menu_kestrel3d.h"
#include "game/mainmenu/main_menu_select.h"
#include "game/mainmenu/menu_role_data.h"
#include "game/shell/game_frame.h"
#include "game/title/start_menu_select.h"
#include "platform/d3d9/d3dx9.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/input_script.h"
#include "platform/win32/win_time.h"
#include "tests/game/shell/game_fixture.h"
#include "tests/platform/d3d9/d3d9_test_support.h"

namespace wq7::test {
namespace {

class MainMenuSelectTest : public GameFixture {
 protected:
  MainMenuSelectTest() { ResetMainMenuGlobals(); }
  ~MainMenuSelectTest() override {
    EndGame();
    ResetMainMenuGlobals();
  }

  void Start(int width = 1024, bool bMenuLater = false) {
    char szLine[64];
    std::snprintf(szLine, sizeof szLine, "MAP=0 /w /sWidth=%d /sHeight=768", width);
    ASSERT_EQ(bMenuLater ? StartGameWithMenuLater(szLine) : StartGame(szLine), 1);
    ASSERT_EQ(GetScreenWidth(), width);
    ASSERT_NE(g_pMainMenuSelect, nullptr);
    m_pMenu = g_pMainMenuSelect;
  }

  MenuSaveLoadFileClass& SaveLoad() { return *m_pMenu->GetSaveLoadPage(); }

  MainMenuSelectClass* m_pMenu = nullptr;
};

std::vector<std::string> DialogNames(MenuGUI* pRoot) {
  std::vector<std::string> names;
  for (MenuGUI* p = pRoot; p; p = p->GetNextDialog()) names.push_back(p->GetName());
  return names;
}

// The chain of the file for the width: the root dialog spans the screen less 16 pixels a side
// in each file, so its width tells which file was read.
void ExpectLayoutChain(MainMenuSelectClass* pMenu, int width) {
  ASSERT_NE(pMenu->GetRootDialog(), nullptr);
  EXPECT_EQ(pMenu->GetRootDialog()->GetWidth(), width - 32);
  EXPECT_EQ(DialogNames(pMenu->GetRootDialog()),
            (std::vector<std::string>{"MainMenu", "RoleData", "ArraySet", "PetStatus", "Mission", "EditTeam", "SaveLoad",
                                      "MartialStudy", "SystemSetup", "ItemUse", "MartialUse", "MartialHotKey",
                                      "Equipment", "MagicBag", "InputDialog", "MessageDialog", "Question", "Drop"}));
  ASSERT_NE(pMenu->GetRoleDataPage(), nullptr);
  EXPECT_STREQ(pMenu->GetRoleDataPage()->m_pDialog->GetName(), "RoleData");
  for (MenuGUI* pShared : {pMenu->GetInputDialog(), pMenu->GetMessageDialog(), pMenu->GetDropDialog()}) {
    ASSERT_NE(pShared, nullptr);
    EXPECT_FALSE(pShared->IsVisible()) << pShared->GetName();
  }
  EXPECT_NE(g_pMenuKestrel3D, nullptr);
  ASSERT_NE(pMenu->GetSaveLoadPage(), nullptr);
  EXPECT_STREQ(pMenu->GetSaveLoadPage()->m_pDialog->GetName(), "SaveLoad");
  ASSERT_NE(pMenu->GetQuestionDialog(), nullptr);
  EXPECT_FALSE(pMenu->GetQuestionDialog()->IsVisible());
  EXPECT_EQ(pMenu->GetPageID(), 0);
}

struct LookedUpName {
  const char* dialog;
  std::string control;
  UINT type;
  std::vector<const char*> elements;
};

// Every control the frame, the role page, the save/load page and the question dialog look up,
// with its type.
std::vector<LookedUpName> LookedUpNames() {
  std::vector<LookedUpName> names;
  for (const char* tab : {"Team", "Item", "Martial", "Pet", "System", "Mission", "CLOSE", "Status", "Array", "EditTeam",
                          "ItemUse", "ItemEquip", "MagicBag", "MartialUse", "MartialStudy", "MartialHotkey",
                          "PetStatus", "PetGrow", "PetHotkey", "SystemSave", "SystemLoad", "SystemSetup",
                          "SystemExit", "SystemAuto"})
    names.push_back({"MainMenu", tab, MENU_CONTROL_BUTTON, {}});
  for (int k = 1; k <= 6; ++k)
    names.push_back({"RoleData",
                     "Role" + std::to_string(k),
                     MENU_CONTROL_BUTTON,
                     {"SmallHead", "Name", "SmallHP", "SmallMP", "Lv", "LvTitle"}});
  names.push_back({"RoleData",
                   "BasicData",
                   MENU_CONTROL_STATIC,
                   {"Name", "Lv1", "Lv10", "LvTitle", "HpTitle", "Hp", "HpBar", "MpTitle", "Mp", "MpBar", "ExpTitle",
                    "Exp", "ExpBar"}});
  for (const char* attribute : {"Power", "IForce", "Strong", "Defend", "Speed"})
    names.push_back({"RoleData", attribute, MENU_CONTROL_STATIC, {"Title", "Value"}});
  names.push_back({"RoleData", "FullBody", MENU_CONTROL_STATIC, {}});
  names.push_back({"RoleData", "EquipPannel", MENU_CONTROL_STATIC, {}});
  for (const char* slot : {"Weapon", "Head", "Armor", "Boot", "Wear"})
    names.push_back({"RoleData", slot, MENU_CONTROL_STATIC, {"Equip", "Icon", "EmptyIcon"}});
  names.push_back({"RoleData", "Monney", MENU_CONTROL_STATIC, {"100000", "10000", "1000", "100", "10", "1"}});
  names.push_back({"SaveLoad", "FileScrollBar", MENU_CONTROL_SCROLLBAR, {}});
  for (int r = 1; r <= 4; ++r) {
    const std::string row = std::to_string(r);
    names.push_back({"SaveLoad", "File" + row, MENU_CONTROL_BUTTON, {}});
    names.push_back({"SaveLoad",
                     "Data" + row,
                     MENU_CONTROL_STATIC,
                     {"Place", "Map", "Time", "Date", "MapImage", "Role1", "Role2", "Role3", "Role4", "Role5", "Role6"}});
    names.push_back({"SaveLoad", "NoFile" + row, MENU_CONTROL_STATIC, {"Time"}});
    names.push_back(
        {"SaveLoad", "Data" + row + "_NO", MENU_CONTROL_STATIC, {"FileTitle", "FileNo1", "FileNo10", "FileNo100"}});
    for (int k = 1; k <= 6; ++k)
      names.push_back({"SaveLoad", "Data" + row + "_Frame" + std::to_string(k), MENU_CONTROL_STATIC, {}});
  }
  // The study page.
  for (int k = 1; k <= 11; ++k)
    names.push_back({"MartialStudy",
                     (k <= 6 ? "Role" : "Pet") + std::to_string(k <= 6 ? k : k - 6),
                     MENU_CONTROL_BUTTON,
                     {"SmallHead", "Name", "SmallHP", "SmallMP", "Lv", "LvTitle"}});
  names.push_back({"MartialStudy", "MartialTree", MENU_CONTROL_TREE, {}});
  names.push_back({"MartialStudy", "SkillPoint", MENU_CONTROL_STATIC, {"Value"}});
  names.push_back({"MartialStudy",
                   "MartialHelp",
                   MENU_CONTROL_STATIC,
                   {"Title", "NowLevel", "NowCombo", "NowArea", "NowCost", "NowEnhanceTitle", "NowEnhance_01",
                    "NowEnhance_02", "NowEnhance_03", "NextLevel", "LimitTitle01", "LimitTitle02", "LimitTitle03",
                    "LimitTitle04", "LimitCost01", "LimitCost02", "LimitCost03", "LimitCost04", "NextCombo",
                    "NextArea", "NextCost", "NextEnhanceTitle", "NextEnhance_01", "NextEnhance_02", "NextEnhance_03",
                    "HelpTitle", "Help"}});
  // The setup page.
  for (const char* button : {"Voice", "Speed", "Color", "MusicDown", "MusicUp", "SoundDown", "SoundUp", "DialogDown",
                             "DialogUp", "CombatDown", "CombatUp", "RDown", "RUp", "GDown", "GUp", "BDown", "BUp"})
    names.push_back({"SystemSetup", button, MENU_CONTROL_BUTTON, {}});
  for (const char* button : {"TalkSoundOpen", "TalkSoundClose", "DafaultColor1", "DafaultColor2", "DafaultColor3",
                             "BackGround", "Frame"})
    names.push_back({"SystemSetup", button, MENU_CONTROL_BUTTON, {"Title"}});
  for (const char* radio : {"CombatBout", "CombatHalfTimely", "DifficultEasy", "DifficultNormal", "DifficultHard",
                            "TourClose", "TourOpen", "EffectClose", "EffectOpen", "Font1", "Font2"})
    names.push_back({"SystemSetup", radio, MENU_CONTROL_RADIOBUTTON, {"Title"}});
  for (const char* slider : {"MusicSlider", "SoundSlider", "DialogSlider", "CombatSlider", "RSlider", "GSlider",
                             "BSlider"})
    names.push_back({"SystemSetup", slider, MENU_CONTROL_SLIDER, {}});
  for (const char* label : {"Music", "Sound", "TalkSound", "Dialog", "Combat", "DafaultColor", "Red", "Green", "Blue"})
    names.push_back({"SystemSetup", label, MENU_CONTROL_STATIC, {"Title"}});
  for (const char* value : {"RedValue", "GreenValue", "BlueValue"})
    names.push_back({"SystemSetup", value, MENU_CONTROL_STATIC, {"Value"}});
  for (const char* frame : {"DifficultFrame1", "DifficultFrame2", "TourFrame1", "TourFrame2", "EffectFrame1",
                            "EffectFrame2", "FontTypeFrame1", "FontTypeFrame2"})
    names.push_back({"SystemSetup", frame, MENU_CONTROL_STATIC, {}});
  names.push_back({"Question", "Pannel", MENU_CONTROL_STATIC, {"Question"}});
  names.push_back({"Question", "Ans1", MENU_CONTROL_STATIC, {"Ans1"}});
  names.push_back({"Question", "Ans2", MENU_CONTROL_STATIC, {"Ans2"}});
  names.push_back({"Question", "AnsButton1", MENU_CONTROL_BUTTON, {}});
  names.push_back({"Question", "AnsButton2", MENU_CONTROL_BUTTON, {}});
  // The formation page.
  for (int k = 0; k < 9; ++k) {
    names.push_back({"ArraySet", "Array_0" + std::to_string(k), MENU_CONTROL_BUTTON, {"Title"}});
    names.push_back({"ArraySet", "SetArray_0" + std::to_string(k), MENU_CONTROL_BUTTON, {}});
    names.push_back({"ArraySet", "Position" + std::to_string(k + 1), MENU_CONTROL_BUTTON, {}});
    names.push_back({"ArraySet",
                     "EffectHelp" + std::to_string(k + 1),
                     MENU_CONTROL_STATIC,
                     {"Effect_01", "Effect_02", "Effect_03", "Effect_04", "Effect_05", "Effect_V_01", "Effect_V_02",
                      "Effect_V_03", "Effect_V_04", "Effect_V_05"}});
  }
  names.push_back({"ArraySet", "ArrayTitle", MENU_CONTROL_BUTTON, {"NowArray", "NowArrayTitle"}});
  for (const char* panel : {"RoleStandByPannel", "PetPannel", "3DDoll"})
    names.push_back({"ArraySet", panel, MENU_CONTROL_STATIC, {}});
  for (const char* slot : {"Role1", "Role2", "Role3", "Pet1", "Pet2", "Pet3", "Pet4", "Pet5"})
    names.push_back({"ArraySet", slot, MENU_CONTROL_BUTTON, {"Head"}});
  for (const char* help : {"ArrayHelp", "ArrayEffectHelp"})
    names.push_back({"ArraySet", help, MENU_CONTROL_STATIC, {"Title", "Help"}});
  // The carrying pages: item use, martial-art use and hot keys.
  for (const char* page : {"ItemUse", "MartialUse", "MartialHotKey"})
    for (int k = 1; k <= 6; ++k)
      names.push_back({page, "Role" + std::to_string(k), MENU_CONTROL_BUTTON,
                       {"SmallHead", "PetSmallHead", "Name", "PetName", "SmallHP", "SmallMP", "Lv", "LvTitle"}});
  for (const char* button : {"Type_Use", "Type_Story", "TrashCan"}) names.push_back({"ItemUse", button, MENU_CONTROL_BUTTON, {}});
  names.push_back({"ItemUse", "ItemList", MENU_CONTROL_LISTBOX, {}});
  names.push_back({"ItemUse", "ItemData", MENU_CONTROL_STATIC,
                   {"Icon", "Title", "Name", "ItemName", "Eff01_Title", "Eff07_Title", "Eff01_Value", "Eff07_Value"}});
  names.push_back({"ItemUse", "ItemHelp", MENU_CONTROL_STATIC, {"HelpTitle", "Help"}});
  names.push_back({"ItemUse", "ItemSoul", MENU_CONTROL_STATIC, {"Image1", "Image8"}});
  names.push_back({"MartialUse", "MartialList", MENU_CONTROL_LISTBOX, {"MartialTitle", "MartialCost", "MartialLV"}});
  names.push_back({"MartialUse", "MartialData", MENU_CONTROL_STATIC, {"Icon", "Name", "Level", "Combo", "Area", "Cost"}});
  names.push_back({"MartialUse", "MartialHelp", MENU_CONTROL_STATIC, {"HelpTitle", "Title", "Help"}});
  for (int k = 1; k <= 5; ++k)
    names.push_back({"MartialHotKey", "Pet" + std::to_string(k), MENU_CONTROL_BUTTON, {"SmallHead", "Name", "Lv"}});
  for (const char* button : {"Type_Martial", "Type_Item", "Type_Dark"})
    names.push_back({"MartialHotKey", button, MENU_CONTROL_BUTTON, {}});
  names.push_back({"MartialHotKey", "HotKeyList", MENU_CONTROL_LISTBOX, {}});
  for (int k = 1; k <= 8; ++k)
    names.push_back({"MartialHotKey", "HotKey" + std::to_string(k), MENU_CONTROL_BUTTON, {"HotKeyTitle", "Icon", "Name", "Count"}});
  names.push_back({"MartialHotKey", "HotKeyHelp", MENU_CONTROL_STATIC,
                   {"Icon", "Title", "MartialHelpTitle", "MartialHelp", "Level", "Combo", "Area", "Cost", "ItemHelpTitle",
                    "ItemHelp"}});
  // The item bag page, its count dialog and its gain panel.
  for (const char* button : {"Type_Weapon", "Type_Head", "Type_Armor", "Type_Boot", "Type_Wear", "Type_Soul", "Type_Item"})
    names.push_back({"MagicBag", button, MENU_CONTROL_BUTTON, {}});
  for (int k = 1; k <= 9; ++k) {
    names.push_back({"MagicBag", "Destroy" + std::to_string(k), MENU_CONTROL_BUTTON, {}});
    names.push_back({"MagicBag", "Compound" + std::to_string(k), MENU_CONTROL_BUTTON, {}});
  }
  names.push_back({"MagicBag", "ItemList", MENU_CONTROL_LISTBOX, {}});
  for (const char* help : {"ItemHelp", "CompoundItemHelp"})
    names.push_back({"MagicBag", help, MENU_CONTROL_STATIC,
                     {"Icon", "Title", "Name", "ItemName", "Eff01_Title", "Eff07_Title", "Eff01_Value", "Eff07_Value",
                      "Help"}});
  for (const char* soul : {"ItemSoul", "CompoundItemSoul"})
    names.push_back({"MagicBag", soul, MENU_CONTROL_STATIC, {"Image1", "Image8", "Stone1", "Stone8"}});
  names.push_back({"MagicBag", "Recipe", MENU_CONTROL_STATIC, {}});
  names.push_back({"MagicBag", "MagicSand", MENU_CONTROL_STATIC, {"Title", "Count"}});
  names.push_back({"InputDialog", "Pannel", MENU_CONTROL_STATIC, {"Question", "Title"}});
  names.push_back({"InputDialog", "Input", MENU_CONTROL_BUTTON, {"Text", "Cursor"}});
  for (const char* button : {"CountUp", "MAX", "MIN", "CountDown", "AnsButton1", "AnsButton2"})
    names.push_back({"InputDialog", button, MENU_CONTROL_BUTTON, {}});
  names.push_back({"MessageDialog", "Message", MENU_CONTROL_STATIC, {"Item", "ItemCount", "Gain"}});
  return names;
}

void ExpectLookedUpNames(MainMenuSelectClass* pMenu) {
  for (const LookedUpName& name : LookedUpNames()) {
    MenuGUI* pDialog = pMenu->GetRootDialog();
    while (pDialog && std::string(pDialog->GetName()) != name.dialog) pDialog = pDialog->GetNextDialog();
    ASSERT_NE(pDialog, nullptr) << name.dialog;
    MenuGUIControl* p = pDialog->FindControl(name.control.c_str(), name.type);
    ASSERT_NE(p, nullptr) << name.dialog << "/" << name.control;
    for (const char* element : name.elements)
      EXPECT_NE(p->GetElement(element), nullptr) << name.dialog << "/" << name.control << "/" << element;
  }
  // The "Date" element's own text is the date format the save list fills.
  MenuGUIElement* pDate = pMenu->GetSaveLoadPage()->m_pDialog->GetElement("Data1", MENU_CONTROL_STATIC, "Date");
  ASSERT_NE(pDate, nullptr);
  EXPECT_STREQ(pDate->m_szText, "%04d/%02d/%02d %02d:%02d");
}

TEST_F(MainMenuSelectTest, At1024ThePlainLayoutIsReadWithEveryNameItsPagesUse) {
  Start(1024);
  ExpectLayoutChain(m_pMenu, 1024);
  ExpectLookedUpNames(m_pMenu);
}

TEST_F(MainMenuSelectTest, At1280TheWideLayoutIsReadWithEveryNameItsPagesUse) {
  Start(1280);
  ExpectLayoutChain(m_pMenu, 1280);
  ExpectLookedUpNames(m_pMenu);
}

// The start makes the menu without its layout: the game's own frames read it afterwards, on
// the title as on the field, the file parsed on the worker and then a dialog a frame, and the
// menu is whole before anything opens it.
TEST_F(MainMenuSelectTest, TheGamesFramesAfterTheStartReadTheLayoutADialogAFrame) {
  struct Case {
    const char* pszCommandLine;
    int nMode;
  } const cases[] = {{"MAP=0 /w /sWidth=1024 /sHeight=768", 0}, {"MAP=1 /w /sWidth=1024 /sHeight=768", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszCommandLine);
    SetTestClock(100000);
    ASSERT_EQ(StartGameWithMenuLater(c.pszCommandLine), 1);
    m_pMenu = g_pMainMenuSelect;
    ASSERT_NE(m_pMenu, nullptr);
    EXPECT_FALSE(m_pMenu->IsBuilt()) << "the start leaves the layout to the frames";
    EXPECT_NE(g_pMenuKestrel3D, nullptr) << "the other menus get the shared scene at the start";
    int nFrames = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!m_pMenu->IsBuilt() && std::chrono::steady_clock::now() < until) {
      Frame();
      ++nFrames;
      EXPECT_EQ(g_GameState.GameMode, c.nMode);
    }
    ASSERT_TRUE(m_pMenu->IsBuilt());
    // The first frame, the hand-over to the worker, the parse taken, then 18 dialogs.
    EXPECT_GE(nFrames, 21);
    ExpectLayoutChain(m_pMenu, 1024);
    ExpectLookedUpNames(m_pMenu);
    EndGame();
    ResetMainMenuGlobals();
  }
}

// The start's build is the game's first, which leaves the pointer alone, also when it ends
// during a frame of the field and a game ran before in this process (a rebuild would move the
// pointer to the menu's default button): a click aimed before that frame lands where aimed.
TEST_F(MainMenuSelectTest, TheStartsBuildLeavesThePointerWhereItIsEvenAfterAnEarlierGame) {
  for (int nGame = 1; nGame <= 2; ++nGame) {
    SCOPED_TRACE(nGame);
    SetTestClock(100000);
    ASSERT_EQ(StartGameWithMenuLater("MAP=1 /w /sWidth=1024 /sHeight=768"), 1);
    m_pMenu = g_pMainMenuSelect;
    ASSERT_NE(m_pMenu, nullptr);
    ASSERT_NE(g_pGuiMouse, nullptr);
    POINT aim{300, 200};
    ClientToScreen(g_hMainWnd, &aim);
    ScriptMouseMove(aim.x, aim.y);
    Frame();
    ASSERT_EQ(g_pGuiMouse->GetX(), 300);
    ASSERT_EQ(g_pGuiMouse->GetY(), 200);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!m_pMenu->IsBuilt() && std::chrono::steady_clock::now() < until) Frame();
    ASSERT_TRUE(m_pMenu->IsBuilt());
    Frame();
    EXPECT_EQ(g_pGuiMouse->GetX(), 300);
    EXPECT_EQ(g_pGuiMouse->GetY(), 200);
    EndGame();  // the menu's globals stay as the first game left them
  }
}

// An opening that comes before the frames are through reads the rest at once.
TEST_F(MainMenuSelectTest, TitleLoadBeforeTheFramesReadTheLayoutReadsTheRestAtOnce) {
  Start(1024, true);
  for (int i = 0; i < 3; ++i) Frame();
  ASSERT_FALSE(m_pMenu->IsBuilt());
  EXPECT_EQ(m_pMenu->OpenTitleLoad(0, 0, 0, 0), 1);
  EXPECT_TRUE(m_pMenu->IsBuilt());
  EXPECT_EQ(m_pMenu->GetPageID(), 20);
  EXPECT_TRUE(SaveLoad().m_pDialog->IsVisible());
  EXPECT_EQ(DialogNames(m_pMenu->GetRootDialog()).size(), 18u);
}

TEST_F(MainMenuSelectTest, EndingTheGameDeletesTheSharedMenuScene) {
  Start();
  EndGame();
  EXPECT_EQ(g_pMainMenuSelect, nullptr);
  EXPECT_EQ(g_pMenuKestrel3D, nullptr);
}

// The load page for the title: page 20 over a hidden root, the four autosave files or the 100
// slots, its first row focused, the root and the question dialog handed over.
TEST_F(MainMenuSelectTest, TitleLoadOpensTheLoadPageOnPage20WithTheListAsked) {
  Start();
  struct Case {
    int bAutoSaveList;
    int rows;
    bool scrollBarShown;
  };
  for (const Case& c : {Case{0, 100, true}, Case{1, 4, false}}) {
    SCOPED_TRACE(c.bAutoSaveList);
    EXPECT_EQ(m_pMenu->OpenTitleLoad(7, 8, 9, c.bAutoSaveList), 1);
    EXPECT_EQ(m_pMenu->GetPageID(), 20);
    EXPECT_FALSE(m_pMenu->GetRootDialog()->IsVisible());
    MenuGUI* pPage = SaveLoad().m_pDialog;
    EXPECT_TRUE(pPage->IsVisible());
    EXPECT_EQ(m_pMenu->GetPageDialog(), pPage);
    EXPECT_EQ(SaveLoad().GetRowCount(), c.rows);
    EXPECT_EQ(pPage->FindControl("FileScrollBar", MENU_CONTROL_SCROLLBAR)->GetVisible(), c.scrollBarShown);
    EXPECT_EQ(pPage->GetFocusControl(), pPage->FindControl("File1", MENU_CONTROL_BUTTON));
    EXPECT_EQ(SaveLoad().m_bOpenedFromTitle, 1);
    EXPECT_EQ(SaveLoad().m_pMainDialog, m_pMenu->GetRootDialog());
    EXPECT_EQ(SaveLoad().m_pQuestionDialog, m_pMenu->GetQuestionDialog());
    EXPECT_EQ(g_GameState.GameMode, 0) << "the title keeps its mode";
  }
}

TEST_F(MainMenuSelectTest, TitleSetupWithoutItsPageLeavesTheTitleAsItWas) {
  Start();
  SubMenuPage* pSetup = m_pMenu->ReplacePage(kMainMenuSetupSystem, nullptr);
  EXPECT_EQ(m_pMenu->OpenTitleSetup(), 0);
  EXPECT_EQ(m_pMenu->GetPageID(), 0);
  EXPECT_TRUE(m_pMenu->GetRootDialog()->IsVisible());
  m_pMenu->ReplacePage(kMainMenuSetupSystem, pSetup);
}

// The title's load page finished: left without loading it hands the title its choices back;
// after a completed load (the page clears its title flag) the game goes on in the field.
TEST_F(MainMenuSelectTest, FinishedTitleLoadPageReturnsToTheTitleOrGoesOnInTheField) {
  struct Case {
    bool loaded;
    int modeAfter;
    int subScreenAfter;
  };
  Start();
  for (const Case& c : {Case{false, 0, 0}, Case{true, 2, 5}}) {
    SCOPED_TRACE(c.loaded);
    g_GameState.GameMode = 0;
    g_pStartMenuSelect->SetSubScreen(5);
    m_pMenu->OpenTitleLoad(0, 0, 0, 1);
    m_pMenu->UpdatePage();
    EXPECT_EQ(g_pStartMenuSelect->GetSubScreen(), 5) << "nothing happens before the page finishes";

    SaveLoad().Close(0);  // Esc on the title's page: it asks to be closed
    if (c.loaded) SaveLoad().m_bOpenedFromTitle = 0;
    m_pMenu->UpdatePage();
    EXPECT_EQ(g_GameState.GameMode, c.modeAfter);
    EXPECT_EQ(g_pStartMenuSelect->GetSubScreen(), c.subScreenAfter);
    // A completed load shows the root itself; a return to the title is the frame's.
    if (!c.loaded) EXPECT_TRUE(m_pMenu->GetRootDialog()->IsVisible());
    EXPECT_EQ(SaveLoad().m_bOpenedFromTitle, 0);
  }
}

// The title's page answers a close with its close request, which shows each close.
TEST_F(MainMenuSelectTest, SwitchingToAnotherPageClosesTheOldOneFirst) {
  Start();
  m_pMenu->OpenTitleLoad(0, 0, 0, 0);
  m_pMenu->SwitchPage(20);
  EXPECT_EQ(SaveLoad().m_bCloseRequest, 0) << "the current page is not closed";
  m_pMenu->SwitchPage(19);
  EXPECT_EQ(SaveLoad().m_bCloseRequest, 1) << "another id closes the page, though the object serves both";
  EXPECT_TRUE(SaveLoad().m_pDialog->IsVisible());
  SaveLoad().m_bCloseRequest = 0;
  m_pMenu->SwitchPage(0);
  EXPECT_EQ(SaveLoad().m_bCloseRequest, 1);
  EXPECT_FALSE(SaveLoad().m_pDialog->IsVisible());
  EXPECT_EQ(m_pMenu->GetPageDialog(), m_pMenu->GetRoleDataPage()->m_pDialog);
  EXPECT_TRUE(m_pMenu->GetPageDialog()->IsVisible());
  m_pMenu->SwitchPage(1);
  EXPECT_EQ(m_pMenu->GetPageDialog(), nullptr) << "id 1 names no page";
  EXPECT_FALSE(m_pMenu->GetRoleDataPage()->m_pDialog->IsVisible());
}

TEST_F(MainMenuSelectTest, InGameMenuRunsInMode46AndCloseRestoresTheModeUnlessAVideoStarted) {
  Start();
  struct Case {
    int modeAtClose;
    int modeAfter;
  };
  for (const Case& c : {Case{46, 2}, Case{43, 43}}) {
    SCOPED_TRACE(c.modeAtClose);
    g_GameState.GameMode = 2;
    m_pMenu->OpenMainMenu(nullptr);
    EXPECT_EQ(g_GameState.GameMode, 46);
    EXPECT_EQ(m_pMenu->GetPageID(), 0);
    // The shell's frame in mode 46 is the menu's: it re-applies the text colours once.
    g_GameState.MenuRefresh = 1;
    ProcessGameFrame();
    EXPECT_EQ(g_GameState.MenuRefresh, 0);
    EXPECT_EQ(g_GameState.GameMode, 46);
    g_GameState.GameMode = c.modeAtClose;
    m_pMenu->CloseMainMenu();
    EXPECT_EQ(g_GameState.GameMode, c.modeAfter);
  }
}

TEST_F(MainMenuSelectTest, FinishedInGameSaveClosesTheMenuUnlessAskedToStay) {
  Start();
  for (int bStay : {0, 1}) {
    SCOPED_TRACE(bStay);
    g_GameState.GameMode = 7;
    m_pMenu->OpenMainMenu(nullptr);
    m_pMenu->SetStayAfterSave(bStay);
    m_pMenu->SwitchPage(19);
    SaveLoad().m_bCloseRequest = 1;  // a finished save
    m_pMenu->UpdatePage();
    EXPECT_EQ(g_GameState.GameMode, bStay ? 46 : 2);
    if (bStay) m_pMenu->CloseMainMenu();
    SaveLoad().m_bCloseRequest = 0;
  }
}

// Enter on the focused "AnsButton1": the question dialog gets messages from the title always,
// from the in-game menu only while it is shown.
TEST_F(MainMenuSelectTest, QuestionDialogGetsMessagesFromTheTitleAndFromTheMenuWhileShown) {
  Start();
  MenuGUI* pQuestion = m_pMenu->GetQuestionDialog();
  ASSERT_NE(pQuestion, nullptr);
  static int s_nAnswers;
  s_nAnswers = 0;
  MenuGUIControl* pYes = pQuestion->FindControl("AnsButton1", MENU_CONTROL_BUTTON);
  ASSERT_NE(pYes, nullptr);
  pYes->SetCallback([](UINT, WPARAM, LPARAM, void*) { ++s_nAnswers; }, m_pMenu);
  auto enterViaMenu = [this] {
    m_pMenu->MsgProc(WM_KEYDOWN, VK_RETURN, 0);
    m_pMenu->MsgProc(WM_KEYUP, VK_RETURN, 0);
  };

  enterViaMenu();
  EXPECT_EQ(s_nAnswers, 0) << "hidden";

  pQuestion->SetVisible(true);
  pQuestion->EnableKeyboardInput(true);
  pQuestion->SetFocus("AnsButton1", MENU_CONTROL_BUTTON);
  enterViaMenu();
  EXPECT_EQ(s_nAnswers, 1);

  EXPECT_EQ(m_pMenu->QuestionMsgProc(nullptr, WM_KEYDOWN, VK_RETURN, 0), 1);
  EXPECT_EQ(m_pMenu->QuestionMsgProc(nullptr, WM_KEYUP, VK_RETURN, 0), 1);
  EXPECT_EQ(s_nAnswers, 2);
}

std::vector<int> ListedIds(int count, RoleManClass* (MainMenuSelectClass::*get)(int) const, MainMenuSelectClass* p) {
  std::vector<int> ids;
  for (int i = 0; i < count; ++i) ids.push_back((p->*get)(i)->GetManID());
  return ids;
}

// The lists a menu open takes from the party: present, kept roles below man id 9 that are not
// pets, at most nine; the five lowest pet ids; the "Pet" tab only with pets, and in data edition
// 1 no pets, refining or equipment whatever the party holds.
TEST_F(MainMenuSelectTest, OpeningListsThePartysRolesAndPetsAndDisablesTabsWithoutThem) {
  Start();
  ASSERT_NE(g_pRoleManGroupControl, nullptr);
  RoleManGroupClass* pGroup = g_pRoleManGroupControl->GetNowRoleManGroup();
  ASSERT_NE(pGroup, nullptr);
  MenuGUI* pRoot = m_pMenu->GetRootDialog();
  auto enabled = [pRoot](const char* pszName) { return pRoot->FindControl(pszName, MENU_CONTROL_BUTTON)->GetEnabled(); };
  struct Case {
    std::vector<int> roles, removed, pets;
    int edition;
    std::vector<int> listedRoles, listedPets;
    bool pet, magicBag, itemEquip;
  };
  const Case cases[] = {
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {4}, {27, 21, 22, 23, 24, 25, 26}, 0,
       {1, 2, 3, 5, 6, 7, 8}, {21, 22, 23, 24, 25}, true, true, true},
      {{2}, {}, {}, 0, {2}, {}, false, true, true},
      {{1}, {}, {21}, 1, {1}, {21}, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edition);
    pGroup->ResetGroup();
    for (int id : c.roles) pGroup->InsertRoleData(id, false, std::count(c.removed.begin(), c.removed.end(), id) > 0, false);
    for (int id : c.pets) pGroup->InsertRoleData(id, false, false, true);
    g_GameState.Edition = c.edition;
    g_GameState.GameMode = 2;
    m_pMenu->OpenMainMenu(nullptr);
    EXPECT_EQ(ListedIds(m_pMenu->GetRoleCount(), &MainMenuSelectClass::GetRole, m_pMenu), c.listedRoles);
    EXPECT_EQ(ListedIds(m_pMenu->GetPetCount(), &MainMenuSelectClass::GetPet, m_pMenu), c.listedPets);
    EXPECT_EQ(enabled("Pet"), c.pet);
    EXPECT_EQ(enabled("MagicBag"), c.magicBag);
    EXPECT_EQ(enabled("ItemEquip"), c.itemEquip);
    m_pMenu->CloseMainMenu();
    for (const char* pszName : {"Pet", "MagicBag", "ItemEquip"})
      pRoot->FindControl(pszName, MENU_CONTROL_BUTTON)->SetEnabled(true);
  }
  g_GameState.Edition = 0;
}

// The title's load page with the question over it, drawn as the title draws it: the rows on the
// page's panel, the question centred, nothing outside them. WQ7_SAVE_FRAMES_DIR=<folder> saves
// the frame as PNG.
TEST_F(MainMenuSelectTest, TitleLoadPageAndQuestionDrawWhereTheLayoutPutsThem) {
  Start();
  m_pMenu->OpenTitleLoad(0, 0, 0, 0);
  m_pMenu->GetQuestionDialog()->SetVisible(true);
  IDirect3DDevice9* device = KSGetWorldDevice(g_WorldID);
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(device->ColorFill(KSGetWorldBackBuffer(g_WorldID), nullptr, 0xFF000000), D3D_OK);
    m_pMenu->UpdatePage();
    m_pMenu->RenderPage();
    m_pMenu->RenderQuestionDialog();
  }
  if (const char* folder = std::getenv("WQ7_SAVE_FRAMES_DIR"); folder && *folder)
    D3DXSaveSurfaceToFileA((std::string(folder) + "/main_menu_title_load.png").c_str(), D3DXIFF_PNG,
                           KSGetWorldBackBuffer(g_WorldID), nullptr, nullptr);
  const std::vector<DWORD> px = ReadPixels(device);
  auto at = [&px](int x, int y) { return px[static_cast<size_t>(y) * 1024 + x] & 0xFFFFFF; };
  EXPECT_EQ(at(50, 50), 0u) << "outside the page";
  // The page (112, 128, 800 x 576) is the panel's blue; the first row's face lies at (128, 176).
  const DWORD page = at(120, 150), row = at(140, 240);
  EXPECT_GT(page & 0xFF, (page >> 16) & 0xFF) << std::hex << page;
  EXPECT_NE(row, 0u);
  // The question (272, 300, 480 x 168) covers the middle of the rows.
  const DWORD question = at(512, 320);
  EXPECT_GT(question & 0xFF, (question >> 16) & 0xFF) << std::hex << question;
}

}  // namespace
}  // namespace wq7::test
