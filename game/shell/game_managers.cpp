/*
 * Builds, replaces and tears down the manager objects that the game reaches through global
 * pointers. Tables of step functions fix the order, and RunSteps walks them for the full start,
 * the full release and the reload of the edition's data. Nearly every step goes through
 * CreateManager or ReleaseManager, which keep the global, the memory tracker and the trace in line
 * with each other. Order matters because constructors are handed globals that earlier steps
 * filled, such as the fonts for the main text. The smaller reloads swap only the fonts, the text
 * or the menus and reuse the same create functions.
 */
#include "game/shell/game_managers.h"

#include <cstring>
#include <new>
#include <string>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/device/wq_graphics.h"
#include "base/file/pack_file.h"
#include "base/file/pack_manager.h"
#include "base/file/zip_manager.h"
#include "base/input/key_process.h"
#include "base/text/text_msg.h"
#include "game/battle/fight_area_data.h"
#include "game/battle/process_man_data.h"
#include "game/collection/collection_class.h"
#include "game/collection/menu_collection.h"
#include "game/core/all_design_file.h"
#include "game/core/bink_sdk.h"
#include "game/core/game_sound.h"
#include "game/core/game_state.h"
#include "game/core/gui_keyboard.h"
#include "game/core/gui_mouse.h"
#include "game/core/joystick_config.h"
#include "game/core/key_bindings.h"
#include "game/core/shell_options.h"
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
#include "game/gui/layout/later_layouts.h"
#include "game/gui/menu3d/menu_kestrel3d.h"
#include "game/gui/panels/general_menu.h"
#include "game/gui/panels/icon_class.h"
#include "game/gui/windows/bubble_manager.h"
#include "game/gui/windows/menu_select.h"
#include "game/mainmenu/main_menu_select.h"
#include "game/shop/menu_trade.h"
#include "game/shell/floating_message_view.h"
#include "game/shell/item_notice_view.h"
#include "game/title/menu_story_select.h"
#include "game/title/start_menu_select.h"
#include "game/workshop/working_house_data.h"
#include "game/workshop/workshop_links.h"
#include "platform/datalib/default_data_class.h"
#include "platform/datalib/default_message.h"
#include "platform/datalib/mission_class.h"
#include "platform/datalib/source_data_file.h"


namespace {

// The source name every create step registers its object under.
constexpr const char kInitClassSource[] = ".\\Src\\6RInitClass";
constexpr const char kCursorFile[] = "bin\\menu\\WQ7_Cursor.MS";

ManagerTraceHook g_pfnTrace = nullptr;
// Holds a global's name as spelled in its CREATE_MANAGER call, such as g_pFonts; the step for that
// global then behaves as if its allocation had failed.
std::string g_FailingGlobal;

void Trace(const char* pszVerb, const char* pszName) {
  // Tested before the string is built, so a run without a hook pays nothing for the text.
  if (!g_pfnTrace) return;
  const std::string step = std::string(pszVerb) + pszName;
  g_pfnTrace(step.c_str());
}

// One create step: allocate and construct (no constructor runs when the allocation fails),
// store, register with the tracker (a null result too), and end the game when it is null.
template <class T, class... A>
void CreateManager(T*& global, const char* pszGlobal, int nLine, const char* pszMessage, int nCode, A&&... args) {
  // Traced before the construction, so a constructor that does not come back is still the last
  // step named.
  Trace("create ", pszGlobal);
  // The old value is overwritten, not deleted, so a global has to be released before it is created
  // again. The assignment follows the constructor: code running inside it still sees the former
  // value in the global.
  global = g_FailingGlobal == pszGlobal ? nullptr : new (std::nothrow) T(std::forward<A>(args)...);
  // The size is that of the object alone; memory its constructor allocates is not part of this
  // figure.
  TrackMemory(global, static_cast<int>(sizeof(T)), kInitClassSource, nLine);
  if (!global) ExitGameReport(kInitClassSource, nLine, pszMessage, nCode);
}

// One release step: unregister, destroy (virtually where the class says so), null.
template <class T>
void ReleaseManager(T*& global, const char* pszGlobal) {
  // A null global is passed over without a trace, so a release may be repeated or run after a
  // start that stopped halfway.
  if (!global) return;
  Trace("release ", pszGlobal);
  UntrackMemory(global);
  // During the destructor the global still points at the object; it turns null only afterwards,
  // which is what the null tests elsewhere in the code rely on.
  delete global;
  global = nullptr;
}

// The macro turns the global's own name into the text used for trace and forced failure, and takes
// the line of the calling step. __VA_OPT__ adds the comma only when constructor arguments follow:
// CREATE_MANAGER(g_pPetClass, "Init Pet error", 0) passes none and leaves no stray comma.
#define CREATE_MANAGER(global, message, code, ...) \
  CreateManager(global, #global, __LINE__, message, code __VA_OPT__(, ) __VA_ARGS__)
#define RELEASE_MANAGER(global) ReleaseManager(global, #global)

// The correction is written back, so a stored choice of 2 or -1 becomes 0 for later readers of the
// state as well.
int FontChoice() {
  if (g_GameState.FontChoice < 0 || g_GameState.FontChoice > 1) g_GameState.FontChoice = 0;
  return g_GameState.FontChoice;
}

// A whole file through the pack-aware loader (archive id 3); a missing file ends the game.
BYTE* LoadManagerFile(const char* pszName, int nLine, const char* pszMissingMessage, int nCode, DWORD* pdwSize) {
  // nLine comes from the caller, so a report about a missing file points at the step that wanted
  // it, not at this helper.
  BYTE* pImage = LoadPackFile(pszName, 3, pdwSize);
  if (!pImage) ExitGameReport(kInitClassSource, nLine, pszMissingMessage, nCode);
  return pImage;
}

void CreateDefaultData() { CREATE_MANAGER(g_pDefaultData, "DefaultData Class error", 0); }
void CreateDefaultMessage() { CREATE_MANAGER(g_pDefaultMessage, "DefaultMessage Class error", 0); }
void CreateBubbleManager() { CREATE_MANAGER(g_pBubbleManager, "BubbleManager Class error", 0); }

void CreateKeyProcess() {
  CREATE_MANAGER(g_pKeyProcessClass, "Init KeyProcessClass error", 0, 2);
  CREATE_MANAGER(g_pWndKeyProcess, "Init WndKeyProcessClass error", 0, 2);
  // Static tables stay valid after this function returns, whatever the key object does with the
  // pointers. The counts 16 and 8 in the calls below are written by hand and must follow a change
  // of the tables.
  static const int kKeys[16] = {200, 208, 203, 205, 201, 209, 199, 207, 77, 81, 80, 79, 75, 71, 72, 73};
  // Each code used here also stands in kKeys. The first four rows draw on the codes from 199 up,
  // the last four on those from 71 to 81, so no row mixes the two groups.
  static const ComplexKeyEntry kCombinations[8] = {{200, 203, 199}, {200, 205, 201}, {208, 203, 207},
                                                   {208, 205, 209}, {72, 75, 71},    {72, 77, 73},
                                                   {80, 75, 79},    {80, 77, 81}};
  // Only the window's key object gets these tables; g_pKeyProcessClass is left as its constructor
  // made it.
  g_pWndKeyProcess->SetActionKeys(16, kKeys, g_GameState.KeyRepeatDelay1, 1);
  g_pWndKeyProcess->SetComplexKeys(8, kCombinations, 1);
}

void CreateFonts() {
  int nFace = 0;
  const FontSettings settings = MakeFontSettings(FontChoice(), &nFace);
  // Without a graphics object the device is null, and both the constructor and ChangeFontFace are
  // given that null.
  IDirect3DDevice9* pDevice = GetWQGraphics() ? GetWQGraphics()->GetDevice() : nullptr;
  CREATE_MANAGER(g_pFonts, "Init Fonts error", FILE_ERROR_MEMORY, settings, pDevice, 0, 0);
  // Slot 4 gets its face in a separate call once the object exists: face 15 for font choice 0,
  // face 16 for choice 1.
  g_pFonts->ChangeFontFace(pDevice, 4, nFace);
}

void CreateMainText() {
  DWORD dwSize = 0;
  BYTE* pImage = LoadManagerFile(TextFileName, __LINE__, TextFileName, FILE_ERROR_OPEN, &dwSize);
  // Takes g_pFonts as it is now, so CreateFonts has to run first, both in the start list and in
  // ReloadFontClass.
  CREATE_MANAGER(g_pMainText, "Init MainText error", FILE_ERROR_MEMORY, pImage, dwSize, g_pFonts);
}

void CreateMessageClass() {
  CREATE_MANAGER(g_pMessageClass, "Init MessageClass error", FILE_ERROR_MEMORY);
  // The view is installed once the message object exists, and the release step removes it before
  // that object goes.
  InstallFloatingMessageView();
}

void CreateMouseCursor() {
  DWORD dwSize = 0;
  BYTE* pImage = LoadManagerFile(kCursorFile, __LINE__, "Init Cursor Menu", 0, &dwSize);
  CREATE_MANAGER(g_pMouseCursor, "Init MouseCursor error", 0, pImage, "WQ7Cursor", 1);
  g_pMouseCursor->SetWindowCursorMode(1);
  g_pMouseCursor->LoadWindowCursors();
  g_pMouseCursor->SetCursorType(17);
  g_pMouseCursor->ShowMouseCursor(1);
}

void CreateIcon() {
  DWORD dwSize = 0;
  // Loads the cursor file anew instead of sharing the pointer that CreateMouseCursor passed to its
  // own object.
  BYTE* pImage = LoadManagerFile(kCursorFile, __LINE__, "Init Cursor Menu", 0, &dwSize);
  CREATE_MANAGER(g_pIcon, "Init Icon error", 0, pImage, "WQ7Cursor", 1);
}

void CreateCDManage() { CREATE_MANAGER(g_pCDManage, "CDManage Class error", 0); }
// Sound has no global handled by CreateManager, so this step writes its own trace line and a
// forced failure cannot be aimed at it.
void StartGameSound() {
  if (g_pfnTrace) g_pfnTrace("InitGameSound");
  InitGameSound();
}
void CreateCollectionClass() { CREATE_MANAGER(g_pCollectionClass, "Init CollectionClass error", 0); }
void CreateGeneralMenu() { CREATE_MANAGER(g_pGeneralMenu, "Init GeneralMenu error", 0); }
// The variant for ReloadMenuXML: it passes no kBuildLater and leaves the main menu globals as they
// are, unlike the start's variant below.
void CreateMainMenuSelect() { CREATE_MANAGER(g_pMainMenuSelect, "Init MainMenuSelect error", 0); }
// The start's: the layout is read over the frames after the title shows (StepMainMenuBuild).
// It is the game's first build, which leaves the pointer where it is (a rebuild moves it to
// the menu's default button), even when it ends during a later frame of the field.
void CreateMainMenuSelectLater() {
  // Has to come before the construction; placed after it, the reset would hit globals the new menu
  // may already have set.
  ResetMainMenuGlobals();
  CREATE_MANAGER(g_pMainMenuSelect, "Init MainMenuSelect error", 0, MainMenuSelectClass::kBuildLater);
}
// No step in this file creates g_pMenuKestrel3D; the menu gets whatever the pointer holds when the
// step runs.
void CreateMenuStorySelect() { CREATE_MANAGER(g_pMenuStorySelect, "Init MenuStorySelect error", 0, g_pMenuKestrel3D); }
// The start's: the layout is read over the frames after the title shows (later_layouts.h).
void CreateMenuCollection() {
  CREATE_MANAGER(g_pMenuCollection, "Init MenuCollection error", 0, g_pMenuKestrel3D, MenuCollection::kBuildLater);
}
// The five video containers in slot order: stage 1, 2, 3, combat, expansion stage.
const char* const kBinkFileNames[kBinkSlotCount] = {szStageBink_1, szStageBink_2, szStageBink_3, szCombatBink,
                                                     szStageBink_ZV};
// Runs parallel to kBinkFileNames: index 3 is the combat container in both, so a change of order
// has to be made in the two tables together.
const char* const kBinkIdStrings[kBinkSlotCount] = {szStageBink_1_IdStr, szStageBink_2_IdStr, szStageBink_3_IdStr,
                                                     szCombatBink_IdStr, szStageBink_ZV_IdStr};
void CreateBinkSdk() {
  // The record is a local and ends with this function, while the two tables it refers to last as
  // long as the program.
  const BinkSetupRecord setup{g_NoBinkSound, kBinkFileNames, kBinkIdStrings};
  CREATE_MANAGER(g_pBinkSdk, "Init BinkSdk Class error", 0, setup);
}
void CreateProcessManData() { CREATE_MANAGER(g_pProcessManData, "ProcessManData Class error", 0); }
void CreateManDataClass() { CREATE_MANAGER(g_pManDataClass, "Init ManDataClass error", 0); }
void CreateFightAreaData() { CREATE_MANAGER(g_pFightAreaDataClass, "Init FightAreaDataClass error", 0); }
void CreateMartialArtTableClass() { CREATE_MANAGER(g_pMartialArtTableClass, "Init MartialArtTableClass error", 0); }
void CreateMapLink() { CREATE_MANAGER(g_pMapLink, "Init Map Link error", 0); }
void CreateMapData() {
  // In both create lists CreateMapLink runs just before, so the link is kept; the test makes the
  // step work alone too, without replacing a link that exists.
  if (!g_pMapLink) CreateMapLink();
  CREATE_MANAGER(g_pMapData, "Init Map Data error", 0, g_pMapLink, 0);
}
void CreateRoleManGroupControl() { CREATE_MANAGER(g_pRoleManGroupControl, "Init RoleManGroupControl error", 0); }
// The field object makes its workshop with itself: its factory is installed right before.
void CreatePeople() {
  InstallWorkshopLinks();
  CREATE_MANAGER(g_pPeople, "Init People Grup error", 0);
}
void CreateGameEvent() { CREATE_MANAGER(g_pGameEvent, "Init GameEvent error", 0, 9999); }
void CreatePet() { CREATE_MANAGER(g_pPetClass, "Init Pet error", 0); }
void CreateItem() {
  CREATE_MANAGER(g_pItemClass, "Init Item error", 0);
  // Undone in the opposite order at release: first the view is removed, then the item object is
  // deleted.
  InstallItemNoticeView();
}
void CreateDrug() { CREATE_MANAGER(g_pDrugClass, "Init drug error", 0); }
void CreateMenuSelectAndTrade() {
  CREATE_MANAGER(g_pMenuSelect, "Init MenuSelect error", 0);
  // The start's: the layout is read over the frames after the title shows (later_layouts.h).
  CREATE_MANAGER(g_pMenuTradeClass, "Init MenuTradeClass error", 0, g_pMenuKestrel3D, MenuTradeClass::kBuildLater);
}
void CreateBigMapControl() { CREATE_MANAGER(g_pBigMapControl, "Init BigMapControl error", 0); }
void CreateStartMenuSelect() { CREATE_MANAGER(g_pStartMenuSelect, "Init StartMenuSelect error", 0); }
void CreateMapJump() { CREATE_MANAGER(g_pMapJump, "MapJump Class error", 0); }
void CreateMissionData() { CREATE_MANAGER(g_pMissionData, "MissionData Class error", 0); }

// Joystick buttons are turned into key codes through four mapping tables, one per situation.
// GetJoystickMapping supplies them, so the joystick configuration has to be loaded before this
// step.
void CreateDxJoyProcess() {
  CREATE_MANAGER(g_pDxJoyProcess, "Init DxJoyProcessClass error", 0, 2);
  static const int kKeys[8] = {205, 81, 208, 79, 203, 71, 200, 73};
  static const ComplexKeyEntry kCombinations[4] = {{200, 203, 71}, {200, 205, 73}, {208, 203, 79}, {208, 205, 81}};
  // As with the keyboard, the counts 8 and 4 are written by hand and have to match the two tables
  // above.
  g_pDxJoyProcess->SetActionKeys(8, kKeys, g_GameState.KeyRepeatDelay1, 1);
  g_pDxJoyProcess->SetComplexKeys(4, kCombinations, 1);
  // Walking, menu, dialog, then battle.
  for (int nSet : {kJoySetWalk, kJoySetMenu, kJoySetDialog, kJoySetCombat}) {
    int nCount = 0;
    const JoyButtonEntry* pEntries = GetJoystickMapping(nSet, &nCount);
    g_pDxJoyProcess->SetMappingTable(nSet, nCount, pEntries);
  }
}

void CreateWorkingHouse() { CREATE_MANAGER(g_pWorkingHouseProcess, "Init WorkingHouse Process error", 0); }
void CreateAvatar() { CREATE_MANAGER(g_pAvatar, "Init Avatar Class error", 0); }

// The field object keeps the map object; the role group control keeps both.
void HandOverMapAndField() {
  // Also the last step of a data reload. There g_pPeople survives while the map object is
  // replaced, so without this call the field object would go on holding the deleted map. The role
  // group control is new after a reload and needs both pointers again.
  if (g_pPeople) g_pPeople->SetMapData(g_pMapData);
  if (g_pRoleManGroupControl) g_pRoleManGroupControl->SetMapAndPeople(g_pMapData, g_pPeople);
}

using Step = void (*)();

// The create-all list, in its order.
constexpr Step kCreateSteps[] = {
    CreateDefaultData,          CreateDefaultMessage,       CreateBubbleManager,        CreateKeyProcess,
    CreateFonts,                CreateMainText,             CreateMessageClass,         CreateMouseCursor,
    CreateIcon,                 CreateCDManage,             StartGameSound,             CreateCollectionClass,
    CreateGeneralMenu,          CreateMainMenuSelectLater,  CreateMenuStorySelect,      CreateMenuCollection,
    CreateBinkSdk,              CreateProcessManData,       CreateManDataClass,         CreateFightAreaData,
    CreateMartialArtTableClass, CreateMapLink,              CreateMapData,              CreateRoleManGroupControl,
    CreatePeople,               CreateGameEvent,            CreatePet,                  CreateItem,
    CreateDrug,                 CreateMenuSelectAndTrade,   CreateBigMapControl,        CreateStartMenuSelect,
    CreateMapJump,              CreateMissionData,          CreateDxJoyProcess,         CreateWorkingHouse,
    CreateAvatar,               HandOverMapAndField,
};

void ReleaseArchives() {
  // Both names are traced before either archive manager is released.
  if (g_pfnTrace) g_pfnTrace("ReleaseZipManager"), g_pfnTrace("ReleaseXfPackManager");
  ReleaseZipManager();
  ReleaseXfPackManager();
}
void StopGameSound() {
  if (g_pfnTrace) g_pfnTrace("ReleaseGameSound");
  ReleaseGameSound();
}
void ReleaseJoystick() {
  // The button object was given pointers to the mapping entries, so it goes before the mappings
  // themselves are released.
  RELEASE_MANAGER(g_pDxJoyProcess);
  ReleaseJoystickMappings();
}

// The release-all list, in its order.
const Step kReleaseSteps[] = {
    ReleaseArchives,
    [] { RELEASE_MANAGER(g_pMenuCollection); },
    [] { RELEASE_MANAGER(g_pMenuStorySelect); },
    [] { RELEASE_MANAGER(g_pMenuSelect); },
    [] { RELEASE_MANAGER(g_pMenuTradeClass); },
    [] { RELEASE_MANAGER(g_pMissionData); },
    [] { RELEASE_MANAGER(g_pMapJump); },
    [] { RELEASE_MANAGER(g_pStartMenuSelect); },
    [] { RELEASE_MANAGER(g_pRoleManGroupControl); },
    [] { RELEASE_MANAGER(g_pBigMapControl); },
    [] { RELEASE_MANAGER(g_pDrugClass); },
    [] { RELEASE_MANAGER(g_pPetClass); },
    [] { RELEASE_MANAGER(g_pGameEvent); },
    [] { RELEASE_MANAGER(g_pMapData); },
    [] { RELEASE_MANAGER(g_pPeople); },
    [] { RELEASE_MANAGER(g_pMainMenuSelect); },
    [] {
      // The view is taken out first, so it is no longer installed while the item object is being
      // destroyed.
      RemoveItemNoticeView();
      RELEASE_MANAGER(g_pItemClass);
    },
    [] { RELEASE_MANAGER(g_pMapLink); },
    [] { RELEASE_MANAGER(g_pMartialArtTableClass); },
    [] { RELEASE_MANAGER(g_pFightAreaDataClass); },
    [] { RELEASE_MANAGER(g_pManDataClass); },
    [] { RELEASE_MANAGER(g_pProcessManData); },
    [] { RELEASE_MANAGER(g_pBinkSdk); },
    [] { RELEASE_MANAGER(g_pGeneralMenu); },
    StopGameSound,
    [] { RELEASE_MANAGER(g_pCDManage); },
    [] { RELEASE_MANAGER(g_pIcon); },
    [] { RELEASE_MANAGER(g_pMouseCursor); },
    [] {
      RemoveFloatingMessageView();
      RELEASE_MANAGER(g_pMessageClass);
    },
    [] { RELEASE_MANAGER(g_pMainText); },
    [] { RELEASE_MANAGER(g_pFonts); },
    [] { RELEASE_MANAGER(g_pKeyProcessClass); },
    [] { RELEASE_MANAGER(g_pWndKeyProcess); },
    [] { RELEASE_MANAGER(g_pDefaultData); },
    [] { RELEASE_MANAGER(g_pDefaultMessage); },
    [] { RELEASE_MANAGER(g_pBubbleManager); },
    ReleaseJoystick,
    [] { RELEASE_MANAGER(g_pWorkingHouseProcess); },
    [] { RELEASE_MANAGER(g_pAvatar); },
    [] { RELEASE_MANAGER(g_pCollectionClass); },
};

// The edition-bound managers: released in this order, then made again in the next.
const Step kReloadReleaseSteps[] = {
    [] { RELEASE_MANAGER(g_pMissionData); },          [] { RELEASE_MANAGER(g_pRoleManGroupControl); },
    [] { RELEASE_MANAGER(g_pGameEvent); },            [] { RELEASE_MANAGER(g_pMapData); },
    [] { RELEASE_MANAGER(g_pMapLink); },              [] { RELEASE_MANAGER(g_pMartialArtTableClass); },
    [] { RELEASE_MANAGER(g_pFightAreaDataClass); },   [] { RELEASE_MANAGER(g_pManDataClass); },
    [] { RELEASE_MANAGER(g_pDefaultData); },          [] { RELEASE_MANAGER(g_pDefaultMessage); },
};
// Remakes each manager that kReloadReleaseSteps drops. The two lists have to stay matched: one
// only released would stay null, and one only created would overwrite a living object. The map
// link comes before the map data, which is built on it, and the hand-over comes last, when all the
// new pointers exist.
constexpr Step kReloadCreateSteps[] = {
    CreateDefaultData,          CreateDefaultMessage,       CreateManDataClass,         CreateFightAreaData,
    CreateMartialArtTableClass, CreateMapLink,              CreateMapData,              CreateRoleManGroupControl,
    CreateGameEvent,            CreateMissionData,          HandOverMapAndField,
};

// The length is deduced from the table, so a step can be added without a count to maintain. Steps
// return nothing; a failed creation is dealt with inside CreateManager.
template <std::size_t N>
void RunSteps(const Step (&steps)[N]) {
  for (Step step : steps) step();
}

}  // namespace

FontSettings MakeFontSettings(int nFontChoice, int* pnSlot4Face) {
  // Corrects only the local copy, unlike FontChoice. The range matters because the value indexes
  // smoothFonts, which has two rows.
  if (nFontChoice < 0 || nFontChoice > 1) nFontChoice = 0;
  // At most size - 1 characters are copied and the last byte is not written, so the closing zero
  // of a name that fills the buffer comes from memory zeroed beforehand: static storage for the
  // tables, memset for s.
  auto name = [](FontFileSource& source, const char* pszName) {
    std::strncpy(source.szFileName, pszName, sizeof source.szFileName - 1);
  };
  // Five sources per font: index, ASCII and glyphs traditional, ASCII and glyphs simplified.
  static FontFileSource userFonts[15];
  // One row per font choice. The returned settings carry pointers into these tables, so they must
  // be static; locals would be gone when the caller reads them.
  static FontFileSource smoothFonts[2][5];
  static bool bNamed = false;
  // The names are filled on the first call only. They do not depend on nFontChoice, since both
  // smooth rows are written and the choice merely selects one later.
  if (!bNamed) {
    const char* const kSizes[3] = {"32", "20", "12"};
    for (int i = 0; i < 3; ++i) {
      // For i = 1 the size is "20" and the slots are 5 to 9: chin20.ind goes into slot 5 and
      // chs20.fnt into slot 9.
      const std::string n = kSizes[i];
      const std::string files[5] = {"Font\\Ch\\chin" + n + ".ind", "Font\\Ch\\AscCht" + n + ".Fnt",
                                    "Font\\Ch\\cht" + n + ".fnt", "Font\\Ch\\AscChs" + n + ".Fnt",
                                    "Font\\Ch\\chs" + n + ".fnt"};
      for (int k = 0; k < 5; ++k) name(userFonts[i * 5 + k], files[k].c_str());
    }
    for (int c = 0; c < 2; ++c) {
      // Row 1 gets the suffix "_2", so smoothFonts[1][0] becomes antichin242s_2.ind.
      const std::string s = c == 0 ? "_1" : "_2";
      const std::string files[5] = {"Font\\Ch\\antichin242s" + s + ".ind", "Font\\Ch\\antiAscCht242s" + s + ".Fnt",
                                    "Font\\Ch\\anticht242s" + s + ".fnt", "Font\\Ch\\antiAscChs242s" + s + ".Fnt",
                                    "Font\\Ch\\antichs242s" + s + ".fnt"};
      for (int k = 0; k < 5; ++k) name(smoothFonts[c][k], files[k].c_str());
    }
    bNamed = true;
  }
  FontSettings s;
  // Must precede the name calls: it supplies their closing zeros and leaves fields not set below
  // at zero.
  std::memset(&s, 0, sizeof s);
  s.dwLanguage = 0;
  s.dwD3DFontMode = 1;
  name(s.FontTypeFile, "Font\\CH\\FontType.bin");
  name(s.Ascii15, "Font\\Ch\\ascfont.15");
  name(s.Ascii24, "Font\\Ch\\ascfont.24");
  name(s.CodeIndex, "Font\\Ch\\chin.ind");
  name(s.Glyphs16Cht, "Font\\Ch\\cht16.fnt");
  name(s.Glyphs24Cht, nFontChoice == 1 ? "Font\\Ch\\cht24_2.fnt" : "Font\\Ch\\cht24_1.fnt");
  // Three fonts of five sources each, which is the 15 entries of userFonts.
  s.nUserFonts = 3;
  s.pUserFonts = userFonts;
  s.nSmoothFonts = 1;
  // Points at the chosen row alone, hence the count of one smooth font.
  s.pSmoothFonts = smoothFonts[nFontChoice];
  s.dwNumberImageWanted = 1;
  name(s.NumberImage, "Font\\Ch\\Num.Img");
  std::strncpy(s.szNumberImageId, "JXSpecNumber", sizeof s.szNumberImageId - 1);
  s.nNumberSets = 9;
  // The item numbers below have to stay under this count: the digits start at 0, the signs take 10
  // to 13, and 13 is the last of 14 items.
  s.nItemsPerSet = 14;
  s.nDigitItem = 0;
  s.nSlashItem = 10;
  s.nPlusItem = 11;
  s.nEqualItem = 12;
  s.nStarItem = 13;
  // A caller that has no use for the face may pass null.
  if (pnSlot4Face) *pnSlot4Face = nFontChoice == 1 ? 16 : 15;
  return s;
}

void InitGameClass() {
  // Set before the steps run, so the reload can be reached through the hook from the first
  // constructor on.
  g_pfnReloadGameDataClass = ReloadGameDataClass;
  // An Edition of 0 is passed as 1. The call precedes the steps, so the managers are constructed
  // with the edition already set.
  dllSetZV(g_GameState.Edition + 1);
  RunSteps(kCreateSteps);
}

// The order is not simply the creation reversed. Archives go first, so every later destructor runs
// after their release. The map data goes before the field object, whose destructor therefore finds
// g_pMapData null, and the main text goes before the fonts it was built with.
void ReleaseGameClass() { RunSteps(kReleaseSteps); }

// Menus, fonts and the field object stay alive. Unlike InitGameClass it does not call dllSetZV, so
// the new managers are built under the edition in force at the call. Pointers kept elsewhere to
// the replaced objects are stale afterwards.
void ReloadGameDataClass() {
  RunSteps(kReloadReleaseSteps);
  RunSteps(kReloadCreateSteps);
}

// The text object was given the old fonts, so it is dropped before them and made again after them.
// Only the two globals are renewed: a copy of either old pointer held elsewhere is no longer
// valid.
void ReloadFontClass() {
  RELEASE_MANAGER(g_pMainText);
  RELEASE_MANAGER(g_pFonts);
  CreateFonts();
  CreateMainText();
}

// Each manager is tested on its own, so the call also works when only some of them exist.
void RestoreManagerSurfaces() {
  if (g_pPeople) g_pPeople->RestoreSurfaces();
  if (g_pMouseCursor) g_pMouseCursor->Restore();
  if (g_pIcon) g_pIcon->Restore();
  if (g_pGeneralMenu) g_pGeneralMenu->RestoreSurfaces();
  if (g_pBigMapControl) g_pBigMapControl->Restore();
  if (g_pRoleManGroupControl) g_pRoleManGroupControl->RestoreSurfaces();
  if (g_pItemClass) g_pItemClass->RestoreItemImages();
  if (g_pStartMenuSelect) g_pStartMenuSelect->RestoreSurface();
}

void ReloadMainText() {
  // Nothing is loaded when there is no text object. Otherwise the object itself stays and only its
  // contents are replaced, so pointers to it remain usable, unlike after ReloadFontClass.
  if (!g_pMainText) return;
  DWORD dwSize = 0;
  BYTE* pImage = LoadManagerFile(TextFileName, __LINE__, TextFileName, FILE_ERROR_OPEN, &dwSize);
  g_pMainText->Reload(pImage, dwSize);
}

void ReloadMenuXML() {
  // Layouts still to be read are read first, on the scene that goes with the main menu below.
  FinishLaterLayouts();
  // The three dependent menus let go of their layouts and dialogs before the main menu is deleted,
  // because the scene they were built on goes with it.
  if (g_pMenuTradeClass) g_pMenuTradeClass->ReleaseMenuXML();
  if (g_pMenuStorySelect) g_pMenuStorySelect->CloseAllDialogs();
  if (g_pMenuCollection) g_pMenuCollection->ReleaseMenuXML();
  RELEASE_MANAGER(g_pMainMenuSelect);
  // Runs even if no main menu existed before, whereas the other menus are rebuilt only where their
  // object is present.
  CreateMainMenuSelect();
  // g_pMenuKestrel3D is read again here, after the new main menu exists, so the menus below are
  // built on the current scene and not on the one before the reload.
  if (g_pMenuStorySelect) g_pMenuStorySelect->RebuildDialogs(g_pMenuKestrel3D);
  if (g_pMenuTradeClass) g_pMenuTradeClass->LoadMenuXML(g_pMenuKestrel3D);
  if (g_pMenuCollection) g_pMenuCollection->LoadMenuXML(g_pMenuKestrel3D);
  if (g_pPeople) g_pPeople->ResetCombatMenuGUI(g_pMenuKestrel3D);
}

// Passing null turns tracing off.
void SetManagerTraceHook(ManagerTraceHook hook) { g_pfnTrace = hook; }
// The name is copied into a string, so the caller's buffer need not outlive the call. The setting
// stays in force until the next call and so affects reloads too.
void SetManagerCreateFailure(const char* pszGlobal) { g_FailingGlobal = pszGlobal ? pszGlobal : ""; }
