// The game managers on the sample data set: the create and release orders, the edition reload,
// a second release, the font choice, the fatal texts and the confirm-input query.
#include <gtest/gtest.h>

#include <cstring>

#include "base/core/error_log.h"
#include "base/input/key_process.h"
#include "base/text/fonts.h"
#include "base/text/text_msg.h"
#include "game/battle/fight_area_data.h"
#include "game/battle/process_man_data.h"
#include "game/collection/menu_collection.h"
#include "game/core/all_design_file.h"
#include "game/core/bink_sdk.h"
#include "game/core/game_sound.h"
#include "game/core/game_state.h"
#include "game/core/gui_keyboard.h"
#include "game/core/gui_mouse.h"
#include "game/core/joystick_config.h"
#include "game/core/key_bindings.h"
#include "game/core/shell_globals.h"
#include "game/data/drug_class.h"
#include "game/data/event_class.h"
#include "game/data/item_class.h"
#include "game/data/man_data.h"
#include "game/data/martial_art_table.h"
#include "game/data/message_class.h"
#include "game/data/pet_class.h"
#include "game/data/role_group_control.h"
#include "game/field/people_class.h"
#include "game/core/data_library.h"
#include "game/field/big_map_control.h"
#include "game/field/map_class.h"
#include "game/field/map_jump.h"
#include "game/field3d/avatar.h"
#include "game/gui/combat/combat_resources.h"
#include "game/gui/input/game_message.h"
#include "game/gui/input/mouse_cursor.h"
#include "game/gui/menu3d/menu_kestrel3d.h"
#include "game/gui/panels/general_menu.h"
#include "game/gui/panels/icon_class.h"
#include "game/gui/windows/bubble_manager.h"
#include "game/gui/windows/menu_select.h"
#include "game/mainmenu/main_menu_select.h"
#include "game/shell/game_managers.h"
#include "game/shop/menu_trade.h"
#include "game/title/menu_story_select.h"
#include "game/title/start_menu_select.h"
#include "game/workshop/working_house_data.h"
#include "tests/game/shell/game_fixture.h"

namespace wq7::test {
namespace {

using GameManagersTest = GameFixture;

// Picks the recorded steps that begin with the prefix, keeps their order and cuts the prefix off:
// with "create ", the step "create g_pFonts" gives "g_pFonts" and "InitGameSound" is dropped. The
// result can then be compared with a whole list of global names.
std::vector<std::string> StepsStartingWith(const char* prefix) {
  std::vector<std::string> out;
  for (const std::string& s : GameFixture::Steps())
    if (s.rfind(prefix, 0) == 0) out.push_back(s.substr(std::strlen(prefix)));
  return out;
}

// Names as StepsStartingWith leaves them, without "create ". The test compares the whole list, so
// a manager that is added, dropped or moved has to change here too, and in the release and edition
// reload lists below.
const std::vector<std::string> kCreateOrder = {
    "g_pDefaultData",        "g_pDefaultMessage",      "g_pBubbleManager",      "g_pKeyProcessClass",
    "g_pWndKeyProcess",      "g_pFonts",               "g_pMainText",           "g_pMessageClass",
    "g_pMouseCursor",        "g_pIcon",                "g_pCDManage",           "g_pCollectionClass",
    "g_pGeneralMenu",        "g_pMainMenuSelect",      "g_pMenuStorySelect",    "g_pMenuCollection",
    "g_pBinkSdk",            "g_pProcessManData",      "g_pManDataClass",       "g_pFightAreaDataClass",
    "g_pMartialArtTableClass", "g_pMapLink",           "g_pMapData",            "g_pRoleManGroupControl",
    "g_pPeople",             "g_pGameEvent",           "g_pPetClass",           "g_pItemClass",
    "g_pDrugClass",          "g_pMenuSelect",          "g_pMenuTradeClass",     "g_pBigMapControl",
    "g_pStartMenuSelect",    "g_pMapJump",             "g_pMissionData",        "g_pDxJoyProcess",
    "g_pWorkingHouseProcess", "g_pAvatar"};

// The same 38 names as above, but not simply reversed: g_pDefaultData is made first and released
// 32nd, and g_pCollectionClass is made 12th and goes last. Neither list can be derived from the
// other.
const std::vector<std::string> kReleaseOrder = {
    "g_pMenuCollection",     "g_pMenuStorySelect",     "g_pMenuSelect",         "g_pMenuTradeClass",
    "g_pMissionData",        "g_pMapJump",             "g_pStartMenuSelect",    "g_pRoleManGroupControl",
    "g_pBigMapControl",      "g_pDrugClass",           "g_pPetClass",           "g_pGameEvent",
    "g_pMapData",            "g_pPeople",              "g_pMainMenuSelect",     "g_pItemClass",
    "g_pMapLink",            "g_pMartialArtTableClass", "g_pFightAreaDataClass", "g_pManDataClass",
    "g_pProcessManData",     "g_pBinkSdk",             "g_pGeneralMenu",        "g_pCDManage",
    "g_pIcon",               "g_pMouseCursor",         "g_pMessageClass",       "g_pMainText",
    "g_pFonts",              "g_pKeyProcessClass",     "g_pWndKeyProcess",      "g_pDefaultData",
    "g_pDefaultMessage",     "g_pBubbleManager",       "g_pDxJoyProcess",       "g_pWorkingHouseProcess",
    "g_pAvatar",             "g_pCollectionClass"};

TEST_F(GameManagersTest, CreatedInTheirOrderWithTheSoundStartedAfterTheCDManager) {
  TraceSteps();
  ASSERT_EQ(StartGame(), 1);
  EXPECT_EQ(StepsStartingWith("create "), kCreateOrder);
  const auto& steps = Steps();
  const auto sound = std::find(steps.begin(), steps.end(), "InitGameSound");
  ASSERT_NE(sound, steps.end());
  // The sound step has no "create " prefix and so is missing from the filtered list. Its place is
  // checked by its neighbours in the full trace: the CD manager before it, the collection class
  // after it.
  EXPECT_EQ(*(sound - 1), "create g_pCDManage");
  EXPECT_EQ(*(sound + 1), "create g_pCollectionClass");
  // The map object is handed on.
  EXPECT_EQ(g_pPeople->m_pMap, g_pMapData);
  EXPECT_EQ(g_pRoleManGroupControl->GetMap(), g_pMapData);
  // The group control is made before g_pPeople, as kCreateOrder shows, so this pointer has to be
  // handed over after the control's own creation.
  EXPECT_EQ(g_pRoleManGroupControl->GetPeople(), g_pPeople);
  EXPECT_EQ(g_pMenuTradeClass->m_pMenu3D, g_pMenuKestrel3D);
  EXPECT_NE(g_pMenuKestrel3D, nullptr);
}

TEST_F(GameManagersTest, ReleasedInTheirOrderAfterTheArchivesAndOnlyOnce) {
  ASSERT_EQ(StartGame(), 1);
  TraceSteps();
  ReleaseGameClass();
  EXPECT_EQ(StepsStartingWith("release "), kReleaseOrder);
  // The archive steps lack the "release " prefix as well, so the full trace has to show that both
  // come before the first manager.
  const std::vector<std::string> head(Steps().begin(), Steps().begin() + 2);
  EXPECT_EQ(head, (std::vector<std::string>{"ReleaseZipManager", "ReleaseXfPackManager"}));
  const auto& steps = Steps();
  const auto sound = std::find(steps.begin(), steps.end(), "ReleaseGameSound");
  ASSERT_NE(sound, steps.end());
  EXPECT_EQ(*(sound - 1), "release g_pGeneralMenu");
  EXPECT_EQ(g_pPeople, nullptr);
  EXPECT_EQ(g_pFonts, nullptr);
  // Emptying the trace leaves only what the second call records. The first call has set the
  // globals to null, as checked above for two of them, and now no release step may follow; other
  // steps are not looked at.
  Steps().clear();
  ReleaseGameClass();
  EXPECT_TRUE(StepsStartingWith("release ").empty());
}

// The managers outside the edition reload, by their globals.
std::vector<const void*> KeptManagers() {
  // Reads the globals at the moment of the call, so one call before a reload and one after it tell
  // whether the same objects are in place. These are the 38 of kCreateOrder less the ten that the
  // reload rebuilds; const void* lets unrelated classes share one vector.
  return {g_pBubbleManager,   g_pKeyProcessClass,    g_pWndKeyProcess,  g_pFonts,          g_pMainText,
          g_pMessageClass,    g_pMouseCursor,        g_pIcon,           g_pCDManage,       g_pCollectionClass,
          g_pGeneralMenu,     g_pMainMenuSelect,     g_pMenuStorySelect, g_pMenuCollection, g_pBinkSdk,
          g_pProcessManData,  g_pPeople,             g_pPetClass,       g_pItemClass,      g_pDrugClass,
          g_pMenuSelect,      g_pMenuTradeClass,     g_pBigMapControl,  g_pStartMenuSelect, g_pMapJump,
          g_pDxJoyProcess,    g_pWorkingHouseProcess, g_pAvatar};
}

TEST_F(GameManagersTest, EditionReloadRebuildsTheTenAndKeepsTheRest) {
  ASSERT_EQ(StartGame(), 1);
  const std::vector<const void*> kept = KeptManagers();
  ASSERT_EQ(kept.size(), 28u);
  TraceSteps();
  ChangeEdition(1, 1);
  // The reload releases its ten in the order they have within kReleaseOrder, and creates them in
  // the order they have within kCreateOrder. So the two lists here are not exact mirrors:
  // g_pDefaultData comes before g_pDefaultMessage in both.
  const std::vector<std::string> reloaded = {"g_pMissionData", "g_pRoleManGroupControl", "g_pGameEvent",
                                             "g_pMapData",     "g_pMapLink",             "g_pMartialArtTableClass",
                                             "g_pFightAreaDataClass", "g_pManDataClass", "g_pDefaultData",
                                             "g_pDefaultMessage"};
  EXPECT_EQ(StepsStartingWith("release "), reloaded);
  const std::vector<std::string> recreated = {"g_pDefaultData", "g_pDefaultMessage", "g_pManDataClass",
                                              "g_pFightAreaDataClass", "g_pMartialArtTableClass", "g_pMapLink",
                                              "g_pMapData", "g_pRoleManGroupControl", "g_pGameEvent",
                                              "g_pMissionData"};
  EXPECT_EQ(StepsStartingWith("create "), recreated);
  // Equal addresses alone could come from an object freed and made again in the same place; the
  // two step lists above rule that out.
  EXPECT_EQ(KeptManagers(), kept);
  // g_pMapData is a new object while g_pPeople was kept, so the kept one must be given the new map
  // or it would hold the released one. The new group control in turn needs both pointers again.
  EXPECT_EQ(g_pPeople->m_pMap, g_pMapData);
  EXPECT_EQ(g_pRoleManGroupControl->GetMap(), g_pMapData);
  EXPECT_EQ(g_pRoleManGroupControl->GetPeople(), g_pPeople);
  EXPECT_EQ(g_GameState.Edition, 1);
}

TEST_F(GameManagersTest, FontChoiceSelectsFilesAndFace) {
  struct Case {
    int choice;
    const char* glyphs24;
    const char* smoothIndex;
    int face;
  };
  // Choices 0 and 1 have files and a face of their own, 15 and 16. 7 and -1 lie above and below
  // them and must give the same as choice 0.
  const Case cases[] = {{0, "Font\\Ch\\cht24_1.fnt", "Font\\Ch\\antichin242s_1.ind", 15},
                        {1, "Font\\Ch\\cht24_2.fnt", "Font\\Ch\\antichin242s_2.ind", 16},
                        {7, "Font\\Ch\\cht24_1.fnt", "Font\\Ch\\antichin242s_1.ind", 15},
                        {-1, "Font\\Ch\\cht24_1.fnt", "Font\\Ch\\antichin242s_1.ind", 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    int face = 0;
    const FontSettings s = MakeFontSettings(c.choice, &face);
    EXPECT_STREQ(s.Glyphs24Cht.szFileName, c.glyphs24);
    EXPECT_STREQ(s.pSmoothFonts[0].szFileName, c.smoothIndex);
    EXPECT_EQ(face, c.face);
    EXPECT_EQ(s.nUserFonts, 3);
    EXPECT_STREQ(s.pUserFonts[0].szFileName, "Font\\Ch\\chin32.ind");
    EXPECT_STREQ(s.NumberImage.szFileName, "Font\\Ch\\Num.Img");
    // Two counts in one check: 9 sets * 100 + 14 items per set = 914. It is unambiguous as long as
    // a set has fewer than 100 items.
    EXPECT_EQ(s.nNumberSets * 100 + s.nItemsPerSet, 914);
  }
}

TEST_F(GameManagersTest, FontChoiceOutsideItsRangeIsSetBackAndFontsReload) {
  ASSERT_EQ(StartGame(), 1);
  g_GameState.FontChoice = 7;
  TraceSteps();
  ReloadFontClass();
  EXPECT_EQ(g_GameState.FontChoice, 0);
  // The main text goes before the fonts and comes back after them. The full trace is compared, so
  // a font reload may run no other traced step.
  EXPECT_EQ(Steps(), (std::vector<std::string>{"release g_pMainText", "release g_pFonts", "create g_pFonts",
                                               "create g_pMainText"}));
  EXPECT_NE(g_pMainText, nullptr);
}

TEST_F(GameManagersTest, FatalTextsFollowTheReportCode) {
  struct Case {
    const char* global;
    const char* message;
    // The code picks the ending of the report: 4 adds " memory failed", 0 adds nothing. The
    // exception itself carries the bare message, and only the box shows the two joined.
    int code;
    const char* report;
  };
  const Case cases[] = {
      {"g_pFonts", "Init Fonts error", 4, "Init Fonts error memory failed"},
      {"g_pMessageClass", "Init MessageClass error", 4, "Init MessageClass error memory failed"},
      {"g_pMartialArtTableClass", "Init MartialArtTableClass error", 0, "Init MartialArtTableClass error"},
      {"g_pAvatar", "Init Avatar Class error", 0, "Init Avatar Class error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.global);
    SetManagerCreateFailure(c.global);
    try {
      StartGame();
      ADD_FAILURE() << "no fatal report";
    } catch (const ExitGameException& report) {
      EXPECT_EQ(report.Message(), c.message);
      EXPECT_EQ(report.Code(), c.code);
    }
    EXPECT_EQ(g_hMainWnd, nullptr);
    // The boxes are not emptied between the cases, so only the last one is sure to belong to this
    // case.
    EXPECT_EQ(Boxes().back(), std::string("Report: ") + c.report);
  }
}

TEST_F(GameManagersTest, MissingMainTextNamesTheFile) {
  // The name has to be replaced before the start, as the main text is loaded during it. The
  // missing file gives code 1, whose report is the file name followed by " file open failed".
  std::strcpy(TextFileName, "Data\\NoSuchText.msg");
  try {
    StartGame();
    FAIL() << "no fatal report";
  } catch (const ExitGameException& report) {
    EXPECT_EQ(report.Code(), 1);
  }
  EXPECT_EQ(Boxes().back(), "Report: Data\\NoSuchText.msg file open failed");
}

TEST_F(GameManagersTest, ConfirmInputIsAHeldButtonOrConfirmKey) {
  ASSERT_EQ(StartGame(), 1);
  EXPECT_EQ(IsAnyConfirmInput(), 0);
  // DirectInput key codes for space, Esc, Enter and the keypad's Enter. The keyboard object takes
  // virtual keys, hence the conversion.
  for (int key : {57, 1, 28, 156}) {
    SCOPED_TRACE(key);
    g_pGuiKeyboard->SetKeyDown(DIKToVirtualKey(key));
    EXPECT_EQ(IsAnyConfirmInput(), 1);
    g_pGuiKeyboard->Update();  // nothing is down on the device: just released
    EXPECT_EQ(IsAnyConfirmInput(), 0);
  }
  g_pGuiKeyboard->SetKeyDown('A');  // no confirm key
  EXPECT_EQ(IsAnyConfirmInput(), 0);
  g_pGuiMouse->OnRButtonDown();
  EXPECT_EQ(IsAnyConfirmInput(), 1);
  EXPECT_EQ(ResetInputState(), 1);
  EXPECT_EQ(IsAnyConfirmInput(), 0);
}

TEST_F(GameManagersTest, KeyAndJoystickTablesAreInPlace) {
  // Both this delay and the joystick configuration are put in place before the start, as the
  // managers that hold the action tables are made during it.
  g_GameState.KeyRepeatDelay1 = 180;
  LoadJoystickConfig();
  ASSERT_EQ(StartGame(), 1);
  const KeyActionRecord* keys = g_pWndKeyProcess->GetActionRecord(1);
  EXPECT_EQ(keys->nKeyCount, 16);
  EXPECT_EQ(keys->nRepeatDelay, g_GameState.KeyRepeatDelay1);
  EXPECT_EQ(keys->nComplexCount, 8);
  EXPECT_EQ(keys->pComplex[1].nResult, 201);
  // Action 0 is the title's key watch: its ten keys at 250 ms.
  EXPECT_EQ(g_pWndKeyProcess->GetActionRecord(0)->nKeyCount, 10);
  EXPECT_EQ(g_pWndKeyProcess->GetActionRecord(0)->nRepeatDelay, 250);
  const KeyActionRecord* joy = g_pDxJoyProcess->GetActionRecord(1);
  EXPECT_EQ(joy->nKeyCount, 8);
  EXPECT_EQ(joy->nComplexCount, 4);
  EXPECT_GT(g_pDxJoyProcess->GetSetMapCount(1), 0);
}

TEST_F(GameManagersTest, MenuRebuildHandsTheNewMenuObjectOn) {
  ASSERT_EQ(StartGame(), 1);
  TraceSteps();
  ReloadMenuXML();
  // Only the main menu is released and made again; the four objects below live on with an
  // m_pMenu3D of their own. Each must be given the new menu object, or it would keep the old
  // pointer.
  EXPECT_EQ(Steps(), (std::vector<std::string>{"release g_pMainMenuSelect", "create g_pMainMenuSelect"}));
  EXPECT_EQ(g_pMenuStorySelect->m_pMenu3D, g_pMenuKestrel3D);
  EXPECT_EQ(g_pMenuTradeClass->m_pMenu3D, g_pMenuKestrel3D);
  EXPECT_EQ(g_pMenuCollection->m_pMenu3D, g_pMenuKestrel3D);
  EXPECT_EQ(g_pPeople->m_pMenu3D, g_pMenuKestrel3D);
}

}  // namespace
}  // namespace wq7::test
