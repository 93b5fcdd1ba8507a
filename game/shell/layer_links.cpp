/*
 * Fills two tables of function pointers, g_GameLinks and g_GameDataHooks, through which lower
 * layers reach the shell, the menus and the managers without including them. The lambdas that use
 * a manager read its global pointer at the time of the call, so the links can be installed before
 * the managers exist and stay valid when a manager is rebuilt. With the manager absent, such a
 * link mostly does nothing; the return to the main menu is the exception and ends the game.
 */
#include "game/shell/layer_links.h"

#include <new>

#include "game/battle/battle_data_hooks.h"
#include "game/battle/combat_field_link.h"
#include "game/battle/fight_area_data.h"
#include "game/collection/collection_class.h"
#include "game/core/game_links.h"
#include "game/data/game_data_hooks.h"
#include "game/devtools/debug_keys.h"
#include "game/field/auto_dialog_links.h"
#include "game/field/people_class.h"
#include "game/field/map_class.h"
#include "game/gui/input/mouse_cursor.h"
#include "game/gui/panels/general_menu.h"
#include "game/mainmenu/main_menu_select.h"
#include "game/screens/save_load_menu.h"
#include "game/shell/full_screen_effect.h"
#include "game/shell/game_frame.h"
#include "game/shell/game_managers.h"
#include "game/shell/shell_panels.h"
#include "game/shell/system_config.h"
#include "game/shell/full_screen_effect.h"
#include "game/title/menu_story_select.h"
#include "game/title/start_menu_select.h"
#include "game/shop/menu_trade.h"
#include "game/screens/ending_save.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/data/item_buy_class.h"
#include "base/core/error_log.h"

void InstallGameLinks() {
  GameLinks& links = g_GameLinks;
  // Returns 0 and leaves both outputs untouched when there is no map object or its map ID is 0, so
  // the caller must check the result before using the sizes.
  links.pfnGetMapSize = [](int* pnWidth, int* pnHeight) {
    if (!g_pMapData || !g_pMapData->GetMapID()) return 0;
    *pnWidth = g_pMapData->GetWidth();
    *pnHeight = g_pMapData->GetHeight();
    return 1;
  };
  links.pfnSetCursorType = [](int nShape) {
    if (g_pMouseCursor) g_pMouseCursor->SetCursorType(nShape);
  };
  // This table is separate from g_GameLinks: it serves the game data code, and both are filled
  // here.
  g_GameDataHooks.Movement.pfnHideMoveMarker = [] {
    if (g_pMouseCursor) g_pMouseCursor->HideMoveMarker();
  };
  g_GameDataHooks.pfnGetDebugFlags = []() -> DWORD { return g_DebugFlags; };
  links.pfnReloadFontClass = ReloadFontClass;
  links.pfnLeaveTitle = [] {
    if (g_pStartMenuSelect) g_pStartMenuSelect->LeaveTitle();
  };
  links.pfnSetTitleSubScreen = [](int nSubScreen) {
    if (g_pStartMenuSelect) g_pStartMenuSelect->SetSubScreen(nSubScreen);
  };
  InstallDevtoolsLinks();
  links.pfnReloadMainText = ReloadMainText;
  links.pfnReloadMenuXML = ReloadMenuXML;
  links.pfnResetDebugState = ResetDebugState;
  // The old enemy area, combat talk and enemy default data are released before anything is loaded,
  // so the new tables do not land on top of the old ones. Keep the releases and loads matched when
  // adding a table.
  links.pfnReloadBattleTables = [] {
    if (!g_pFightAreaDataClass) return;
    g_pFightAreaDataClass->ReleaseEnemyAreaData();
    g_pFightAreaDataClass->ReleaseCombatTalkData();
    g_pFightAreaDataClass->ReleaseEnemyDefaultData();
    g_pFightAreaDataClass->LoadArrayData();
    g_pFightAreaDataClass->LoadEnemyAreaData();
    g_pFightAreaDataClass->LoadCombatTalkData();
    g_pFightAreaDataClass->InitEnemyDefaultData();
  };
  // The title is entered even when the start menu is missing; only the animation depends on it.
  links.pfnEnterTitleScreen = [](int bPlayAnim) {
    EnterTitle(0);
    if (bPlayAnim && g_pStartMenuSelect) g_pStartMenuSelect->PlayStartMenuAnim();
  };
  links.pfnSaveCollection = [] {
    if (g_pCollectionClass) g_pCollectionClass->SaveCollection();
  };
  links.pfnOpenStartMenu = [] {
    if (g_pStartMenuSelect) g_pStartMenuSelect->OpenStartMenu();
  };
  g_GameDataHooks.pfnSetCollected = [](int nPage, int nId) {
    if (g_pCollectionClass) g_pCollectionClass->SetCollected(nPage, nId);
  };
  links.pfnSaveSystemConfig = SaveSystemConfig;
  // The general menu's panel places and piece drawing for the item cells and socket stones: a
  // piece is a frame offset from the panel's own; the keyed drawing takes nExtra as opacity.
  g_GameDataHooks.pfnGetPanelPosition = [](int nPanel, int* pnX, int* pnY) {
    if (g_pGeneralMenu) g_pGeneralMenu->GetPanelPosition(nPanel, pnX, pnY);
  };
  g_GameDataHooks.pfnDrawPanelPiece = [](int x, int y, int nPiece, int nPanel, CQKSurface* pTarget, int bColorKey,
                                         int nExtra) {
    int nFrame = 0;
    // A panel whose frame cannot be found draws nothing. With a panel frame of 40, piece 3 draws
    // frame 43; nExtra is ignored when bColorKey is 0.
    if (!g_pGeneralMenu || !g_pGeneralMenu->GetPanelFrame(nPanel, &nFrame)) return;
    if (bColorKey) g_pGeneralMenu->ShowFrameAtEx(x, y, nFrame + nPiece, nPanel, pTarget, 1, nExtra);
    else g_pGeneralMenu->ShowFrameAt(x, y, nFrame + nPiece, nPanel, pTarget);
  };
  links.pfnShowMessagePanel = ShowMessagePanel;
  links.pfnQuestionPanelMsgProc = QuestionPanelMsgProc;
  links.pfnPlayFullScreenEffect = [](int nKind) {
    if (g_pFullScreenEffect) g_pFullScreenEffect->PlayFader(nKind);
  };
  InstallBattleDataHooks();
  InstallAutoDialogLinks();
  InstallCombatFieldLink();
  links.pfnFullScreenFadeIn = [](int nKind) {
    if (g_pFullScreenEffect) g_pFullScreenEffect->FadeIn(nKind);
  };
  links.pfnFullScreenFadeOut = [](int nKind) {
    if (g_pFullScreenEffect) g_pFullScreenEffect->FadeOut(nKind);
  };
  // Menus built for the other edition are built again first.
  links.pfnOpenMainMenu = [](PeopleClass* pPeople) {
    // The pointer is tested again on the next line because ReloadMenuXML rebuilds the main menu,
    // so the object found here may be gone afterwards.
    if (g_pMainMenuSelect && g_pMainMenuSelect->GetLayoutEdition() != g_GameState.Edition) ReloadMenuXML();
    if (g_pMainMenuSelect) g_pMainMenuSelect->OpenMainMenu(pPeople);
  };
  // A static function, so an auto save needs no main menu object.
  links.pfnWriteAutoSave = [](PeopleClass* pPeople, int nSlot) { MainMenuSelectClass::ProcessAutoSave(pPeople, nSlot); };
  InstallFieldCommandLinks();
}

// The field commands' ways up: the ending save, the shop, the story selection, the in-game
// main menu and its save/load page.
void InstallFieldCommandLinks() {
  GameLinks& links = g_GameLinks;
  links.pfnSaveEndingFile = SaveEndingFile;
  // The pointers arrive untyped and are cast without a check: the caller must pass a
  // GoodsDataStruct and a ShopDataStruct. The game mode changes only when the shop exists, so a
  // missing shop leaves the player where they were.
  links.pfnOpenShop = [](void* pGoods, const void* pShop) {
    if (!g_pMenuTradeClass) return;
    g_pMenuTradeClass->OpenTradeMenu(static_cast<GoodsDataStruct*>(pGoods), static_cast<const ShopDataStruct*>(pShop));
    g_GameState.GameMode = 47;
  };
  links.pfnOpenStorySelect = [](int nFlag1, int nFlag2, int nReturnMode) {
    if (g_pMenuStorySelect) g_pMenuStorySelect->OpenFromField(nFlag1, nFlag2, nReturnMode);
  };
  // Differs from pfnOpenMainMenu in setting the stay-after-save flag, which is done before the
  // menu opens. The edition check is the same and must be kept in step with it.
  links.pfnOpenGameMenu = [](PeopleClass* pPeople) {
    if (g_pMainMenuSelect && g_pMainMenuSelect->GetLayoutEdition() != g_GameState.Edition) ReloadMenuXML();
    if (!g_pMainMenuSelect) return;
    g_pMainMenuSelect->SetStayAfterSave(1);
    g_pMainMenuSelect->OpenMainMenu(pPeople);
  };
  links.pfnReturnToMainMenu = [](PeopleClass* pPeople) {
    // No silent return here: the save/load page has nothing to go back to without the main menu,
    // so a missing one is fatal.
    if (!g_pMainMenuSelect) ExitGameReport(__FILE__, __LINE__, "SaveLoadMenu NULL", 0);
    g_pMainMenuSelect->ReturnToMainMenu(0, pPeople);
    // The mode is set after the call, so 46 stands whatever mode the menu left.
    g_GameState.GameMode = 46;
  };
}
