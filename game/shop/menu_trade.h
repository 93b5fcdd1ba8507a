// The shop screen (game mode 47): one object g_pMenuTradeClass, made by the shell's create list
// on the shared menu scene. The field opens it on a shop's goods (OpenTradeMenu); the shell's
// frame calls ProcessTradeMenu and the message dispatcher MsgProc while the mode is 47. The
// layout "TradeMenu.XML" holds three dialogs: the main dialog (tabs, list, money, role and detail
// panels), the trade dialog (one deal) and the role dialog (who puts on what was just bought).
// menu_trade.cpp: life, open, close, frame, input, money, fixed texts; trade_lists.cpp: prices,
// lists and the main dialog's callbacks; trade_deal.cpp: the trade and role dialogs and the deal;
// trade_details.cpp: the item detail panels.
#pragma once

#include <cstdint>

#include "game/data/item_buy_class.h"
#include "game/gui/layout/later_layouts.h"
#include "platform/win32/win_types.h"

class MenuGUI;
class MenuGUIControl;
class MenuKestrel3D;
class RoleManClass;
struct GoodsDataStruct;
struct ItemBagStruct;
struct ItemDataStruct;
struct ItemStackStruct;

enum ShopMode { SHOP_MODE_BUY = 0, SHOP_MODE_SELL = 1 };

enum TradeTypeTab {
  TRADE_TAB_WEAPON = 0,
  TRADE_TAB_HEAD = 1,
  TRADE_TAB_ARMOR = 2,
  TRADE_TAB_BOOT = 3,
  TRADE_TAB_WEAR = 4,
  TRADE_TAB_SOUL = 5,
  TRADE_TAB_USE = 6,
  TRADE_TAB_DARK = 7,
};
constexpr int kTradeTabCount = 8;

enum TradeDialogState { TRADE_STATE_LIST = 0, TRADE_STATE_TRADE = 1, TRADE_STATE_ROLE = 2 };

// One deal: the chosen row's list entry, its item, amount x unit price, the largest amount
// allowed and the amount chosen.
struct TradeRequest {
  std::int32_t nListEntry;
  std::int32_t nItemId;
  std::int32_t nCost;
  std::int32_t nAmountLimit;
  std::int32_t nAmount;
};
static_assert(sizeof(TradeRequest) == 20);

constexpr int kTradeListRows = 800;
constexpr int kTradeRolePanels = 6;
constexpr int kTradeRoleWords = 9;
constexpr int kTradeMoneyPlaces = 6;
constexpr int kTradeMoneyCap = 999999;

// Item types each tab takes; the buy and sell columns differ only on the "Type_Use" tab.
bool IsTradeTabType(int nTab, int nType, int nMode);

// Everything lives in the three dialogs and in the party's money, bag and the shop table's
// stock; nothing is written anywhere. The shop mode and the type tab survive closing, also
// between shops. Main thread only.
//
// The game's start makes it with kBuildLater: the layout is queued for the frames after the
// title shows (later_layouts.h) and read at once by whichever comes first of its last step,
// an opening, a frame or a message; until then the dialog fields are null.
class MenuTradeClass : public LaterLayoutOwner {
 public:
  enum BuildLater { kBuildLater };
  explicit MenuTradeClass(MenuKestrel3D* pMenu3D);
  MenuTradeClass(MenuKestrel3D* pMenu3D, BuildLater);
  ~MenuTradeClass();
  MenuTradeClass(const MenuTradeClass&) = delete;
  MenuTradeClass& operator=(const MenuTradeClass&) = delete;

  void Init();
  // Fatal "Allocate DialogXMLReader Error" / "Generate MenuGUI Failed" as the layout reader.
  void LoadMenuXML(MenuKestrel3D* pMenu3D);
  // Also drops a layout still to be read.
  void ReleaseMenuXML();

  // Opens on a shop: its first goods record (changed in place: the stock) and its record.
  void OpenTradeMenu(GoodsDataStruct* pGoods, const ShopDataStruct* pShop);
  void CloseTradeMenu();
  int ProcessTradeMenu();
  void MsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
  void ShowMoney(int nMoney);
  void InitTradeTexts();
  void RegisterCallbacks();
  void ProcessJoystick();

  // Lists and prices.
  void MakeBuyList();
  void MakeSellList();
  int GetTradePrice(int nItemId, int nMode) const;

  // The trade and role dialogs and the deal.
  void SetTradeState(int nState, TradeRequest* pRequest);
  void ProcessDeal();
  void EquipChosenRoles();
  void ToggleRoleChoice(int nSlot);

  // The detail panels.
  void ShowItemDetails(const ItemStackStruct* pStack, int nTab);
  void ShowStackSockets(const ItemStackStruct* pStack, const char* pszStatic);
  void ShowItemSockets(const ItemDataStruct* pItem, const char* pszStatic);
  void ShowSoulStoneShape(const ItemDataStruct* pItem, const char* pszStatic);

  // Callbacks: (message, wParam, lParam, the object); null user data does nothing.
  static void OnCloseButton(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnBuyButton(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnSellButton(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  template <int nTab>
  static void OnTypeTab(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnItemList(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnInput(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnCountDown(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnCountUp(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnMin(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnMax(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnDeal(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnCancel(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnDealnEquip(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnChangeOK(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  template <int nSlot>
  static void OnRoleSlot(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);

  // The fields, in the order the screen keeps them.
  MenuGUI* m_pCurrentDialog = nullptr;
  MenuGUI* m_pMainDialog = nullptr;
  MenuGUI* m_pTradeDialog = nullptr;
  MenuGUI* m_pRoleDialog = nullptr;
  MenuKestrel3D* m_pMenu3D = nullptr;
  RoleManClass* m_pPartyRoles[kTradeRoleWords] = {};
  std::int32_t m_nPartyRoleCount = 0;
  std::int32_t m_nChosen[kTradeRoleWords] = {};
  std::int32_t m_nReplacedItem[kTradeRoleWords] = {};
  std::int32_t m_nChosenCount = 0;
  std::int32_t m_nRoleSlotMap[kTradeRoleWords] = {};
  std::int32_t m_nSavedGameMode = 0;
  ItemBagStruct* m_pBag = nullptr;
  std::int32_t* m_pMoney = nullptr;
  GoodsDataStruct* m_pGoods = nullptr;
  ShopDataStruct m_ShopRecord = {};
  std::int32_t m_nShopMode = SHOP_MODE_BUY;
  std::int32_t m_nTypeTab = TRADE_TAB_WEAPON;
  std::int32_t m_nListCount = 0;
  std::int32_t m_nListEntries[kTradeListRows] = {};
  TradeRequest m_Request = {};
  char m_cAmountDigits[2] = {'0', '0'};
  std::int32_t m_bBlink = 0;
  std::int32_t m_bRefocus = 1;
  std::int32_t m_bBagFull = 0;
  std::int32_t m_nBlinkCounter = 0;

 private:
  // Takes the layout's three dialogs and binds their callbacks.
  void LayoutRead(MenuGUI* pMainDialog) override;
  void HandleTypeTab(int nTab, UINT uMsg, WPARAM wParam);
  void HandleRoleSlot(int nSlot, UINT uMsg, WPARAM wParam);
  void RebuildList();
  void OpenTradeOnSelectedRow();
  void ShowSelectedRowDetails();
  int SelectedListEntry() const;
  MenuGUIControl* TabButton(int nTab) const;
  void FocusTab();
  bool FillTradeDialog(TradeRequest* pRequest);
  void FillRoleDialog(TradeRequest* pRequest);
  void BackToList();
  void Refresh();
  void ClampAmount();
  void TypeAmountDigit(char c);
  void ShowAmount();
  int CountWorn(int nItemId) const;
  void ShowAttributeLines(const ItemDataStruct* pItem, int nItemId);
};

extern MenuTradeClass* g_pMenuTradeClass;
