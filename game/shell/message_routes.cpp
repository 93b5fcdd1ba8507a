// The dispatcher's routes to the shell's screen objects. Each route answers 0 while its object
// does not exist.
#include "game/shell/message_routes.h"

#include "game/collection/menu_collection.h"
#include "game/core/bink_sdk.h"
#include "game/field/people_class.h"
#include "game/gui/input/game_message.h"
#include "game/gui/input/mouse_cursor.h"
#include "game/gui/panels/general_menu.h"
#include "game/mainmenu/main_menu_select.h"
#include "game/shop/menu_trade.h"
#include "game/title/menu_story_select.h"
#include "game/title/start_menu_select.h"

namespace {

class ShellMessageRoutes : public GameMessageHandlers {
 public:
  int TitleMsgProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    return g_pStartMenuSelect ? g_pStartMenuSelect->MsgProc(message, wParam, lParam) : 0;
  }
  int VideoMsgProc(UINT message, WPARAM wParam, LPARAM lParam, int* pnGameMode) override {
    return g_pBinkSdk ? g_pBinkSdk->ProcessVideoMessage(message, wParam, lParam, pnGameMode) : 0;
  }
  int MainMenuMsgProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    return g_pMainMenuSelect ? g_pMainMenuSelect->MsgProc(message, wParam, lParam) : 0;
  }
  void RestartTitleAnim() override {
    if (g_pStartMenuSelect) g_pStartMenuSelect->PlayStartMenuAnim();
  }
  void StorySelectMsgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) override {
    if (g_pMenuStorySelect) g_pMenuStorySelect->MsgProc(hWnd, message, wParam, lParam);
  }
  void ShopMsgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) override {
    if (g_pMenuTradeClass) g_pMenuTradeClass->MsgProc(hWnd, message, wParam, lParam);
  }
  void CollectionMsgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) override {
    if (g_pMenuCollection) g_pMenuCollection->MsgProc(hWnd, message, wParam, lParam);
  }
  int FieldMsgProc(HWND, UINT message, WPARAM wParam, LPARAM lParam, int nGameMode) override {
    return g_pPeople ? g_pPeople->ProcessMessage(message, wParam, lParam, nGameMode) : 0;
  }
  void FieldClearWalkInput(int bFull) override {
    if (g_pPeople) g_pPeople->ClearInputState(bFull);
  }
  void SetCursorType(int nShape) override {
    if (g_pMouseCursor) g_pMouseCursor->SetCursorType(nShape);
  }
};

ShellMessageRoutes g_Routes;

}  // namespace

void InstallMessageRoutes() { SetGameMessageHandlers(&g_Routes); }
