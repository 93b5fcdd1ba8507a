#include "game/shell/layer_links.h"

#include "game/battle/battle_data_hooks.h"
#include "game/battle/combat_field_link.h"
#include "game/collection/collection_class.h"
#include "game/core/game_links.h"
#include "game/data/game_data_hooks.h"
#include "game/devtools/devtools_standin.h"
#include "game/field/auto_dialog_links.h"
#include "game/field/field_standin.h"
#include "game/gui/input/mouse_cursor.h"
#include "game/shell/full_screen_effect.h"
#include "game/shell/game_frame.h"
#include "game/shell/game_managers.h"
#include "game/shell/system_config.h"
#include "game/title/start_menu_select.h"

void InstallGameLinks() {
  GameLinks& links = g_GameLinks;
  links.pfnGetMapSize = [](int* pnWidth, int* pnHeight) {
    if (!g_pMapData || !g_pMapData->GetMapID()) return 0;
    *pnWidth = g_pMapData->GetWidth();
    *pnHeight = g_pMapData->GetHeight();
    return 1;
  };
  links.pfnSetCursorType = [](int nShape) {
    if (g_pMouseCursor) g_pMouseCursor->SetCursorType(nShape);
  };
  links.pfnReloadFontClass = ReloadFontClass;
  links.pfnLeaveTitle = [] {
    if (g_pStartMenuSelect) g_pStartMenuSelect->LeaveTitle();
  };
  links.pfnSetTitleSubScreen = [](int nSubScreen) {
    if (g_pStartMenuSelect) g_pStartMenuSelect->SetSubScreen(nSubScreen);
  };
  links.pfnUpdateDebugOverlay = UpdateDebugOverlay;
  links.pfnDeveloperPrompt = [](int nPrompt) { nPrompt == 1 ? DeveloperPrompt1() : DeveloperPrompt2(); };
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
  links.pfnPlayFullScreenEffect = [](int nKind) {
    if (g_pFullScreenEffect) g_pFullScreenEffect->PlayFader(nKind);
  };
  InstallBattleDataHooks();
  InstallAutoDialogLinks();
  InstallCombatFieldLink();
}
