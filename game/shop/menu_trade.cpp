// The shop screen's life, opening and closing, frame, input routing, money and fixed texts.
#include "game/shop/menu_trade.h"

#include <cstring>
#include <new>

#include "base/core/error_log.h"
#include "base/device/wq_graphics.h"
#include "base/gfx/screen_layer.h"
#include "engine/render/ks_window.h"
#include "game/core/frame_end.h"
#include "game/core/game_modes.h"
#include "game/core/game_state.h"
#include "game/core/gui_mouse.h"
#include "game/core/key_bindings.h"
#include "game/core/shell_globals.h"
#include "game/data/item_class.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/gui/layout/dialog_layout.h"
#include "game/gui/menu/menu_gui_list_box.h"
#include "game/gui/menu3d/menu_kestrel3d.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "game/shop/trade_menu_helpers.h"

using namespace trade_menu;

MenuTradeClass* g_pMenuTradeClass = nullptr;

namespace {

constexpr const char* kTradeSource = ".\\Src\\7RMenuTradeSystem";
// The same step goes to Update on each draw; the real time between frames plays no part.
constexpr float kTradeUpdateStep = 30.0f;
constexpr int kTradeIconSlots = 4;
constexpr int kTextBagFull = 220;
constexpr int kTextRemain = 240;
// Highest place first, matching the index order of nDigits in ShowMoney.
constexpr const char* kMoneyPlaces[kTradeMoneyPlaces] = {"100000", "10000", "1000", "100", "10", "1"};
constexpr const char* kRolePanels[kTradeRolePanels] = {"Role1", "Role2", "Role3", "Role4", "Role5", "Role6"};
constexpr const char* kEffTitles[7] = {"Eff01_Title", "Eff02_Title", "Eff03_Title", "Eff04_Title",
                                       "Eff05_Title", "Eff06_Title", "Eff07_Title"};
constexpr const char* kEffValues[7] = {"Eff01_Value", "Eff02_Value", "Eff03_Value", "Eff04_Value",
                                       "Eff05_Value", "Eff06_Value", "Eff07_Value"};

// A byte range of a main text.
struct TextPiece {
  // nText is the main text's number. nFirst and nLast are byte offsets, not character counts, and
  // both ends are included: 4 to 7 takes four bytes.
  int nText, nFirst, nLast;
};

// Copies the pieces one after another into a zeroed 32-byte buffer. A piece is cut at the end of
// its source text, and the whole at the buffer's end, so a short text never copies past itself.
void BuildPieceText(char (&szOut)[32], const TextPiece* pPieces, int nCount) {
  std::memset(szOut, 0, sizeof szOut);
  std::size_t nAt = 0;
  for (int i = 0; i < nCount; ++i) {
    const char* pszText = MainText(pPieces[i].nText);
    const std::size_t nLength = std::strlen(pszText);
    for (int b = pPieces[i].nFirst; b <= pPieces[i].nLast && static_cast<std::size_t>(b) < nLength; ++b) {
      // Stops after 31 bytes, so the last byte keeps the zero from the memset and the result is
      // terminated.
      if (nAt + 1 >= sizeof szOut) return;
      szOut[nAt++] = pszText[b];
    }
  }
}

// What a joystick key code stands for on this screen (Enter and Space both as Space).
WPARAM TradeJoystickKey(int nCode) { return JoystickMenuKey(nCode, VK_SPACE); }

// The dialog is updated first, so the 3D view and the controls drawn after it show the same step.
// Without a 3D menu only that view is left out.
void DrawTradeDialog(MenuGUI* pDialog, MenuKestrel3D* pMenu3D) {
  pDialog->Update(kTradeUpdateStep);
  if (pMenu3D) pMenu3D->RenderView(pDialog->GetMenuScene(), pDialog->GetMenuViewport(), 0, 1);
  pDialog->Render();
  pDialog->RenderViewPorts();
}

// A missing dialog counts as one that takes no input, so callers may pass a null pointer.
bool TakesMouseInput(MenuGUI* pDialog) { return pDialog && pDialog->IsMouseInputEnabled(); }
bool TakesKeyboardInput(MenuGUI* pDialog) { return pDialog && pDialog->IsKeyboardInputEnabled(); }

}  // namespace

MenuTradeClass::MenuTradeClass(MenuKestrel3D* pMenu3D) : m_pMenu3D(pMenu3D) { Init(); }

// Starts the layout build without waiting for it, so the dialog pointers may not be set when this
// returns. OpenTradeMenu, ProcessTradeMenu and MsgProc call FinishLayout before they touch a
// dialog for that reason.
MenuTradeClass::MenuTradeClass(MenuKestrel3D* pMenu3D, BuildLater) : m_pMenu3D(pMenu3D) {
  ReadLayoutLater(new (std::nothrow) DialogLayoutBuild(pMenu3D, kLayoutTradeMenu, kTradeSource, __LINE__), kTradeSource,
                  __LINE__);
}

MenuTradeClass::~MenuTradeClass() { ReleaseMenuXML(); }

void MenuTradeClass::Init() { LoadMenuXML(m_pMenu3D); }

void MenuTradeClass::LoadMenuXML(MenuKestrel3D* pMenu3D) {
  m_pMenu3D = pMenu3D;
  LayoutRead(ReadDialogLayout(pMenu3D, kLayoutTradeMenu, kTradeSource, __LINE__));
}

// The layout arrives as a chain whose order gives the roles: the first dialog is the main one, the
// second the trade dialog and the third the role dialog. A short chain leaves the later pointers
// null, which the users of these pointers test for. Callbacks come last because they are bound
// through the pointers set here.
void MenuTradeClass::LayoutRead(MenuGUI* pMainDialog) {
  m_pMainDialog = pMainDialog;
  m_pCurrentDialog = m_pMainDialog;
  m_pTradeDialog = m_pMainDialog ? m_pMainDialog->GetNextDialog() : nullptr;
  m_pRoleDialog = m_pTradeDialog ? m_pTradeDialog->GetNextDialog() : nullptr;
  RegisterCallbacks();
}

void MenuTradeClass::ReleaseMenuXML() {
  // A pending layout build is dropped first, before the dialogs that are already here go.
  DropLaterLayout();
  for (MenuGUI* p = m_pCurrentDialog; p;) {
    // The link is read before the delete, since it lives in the dialog being deleted.
    MenuGUI* pNext = p->GetNextDialog();
    GUIDelete(p);
    p = pNext;
  }
  // With the pointers cleared, a second release finds an empty chain and does nothing.
  m_pCurrentDialog = m_pMainDialog = m_pTradeDialog = m_pRoleDialog = nullptr;
}

// A callback receives no tab number, so each tab gets its own instance with the number compiled
// in. pUserData is the screen object that RegisterCallbacks passes along.
template <int nTab>
void MenuTradeClass::OnTypeTab(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) {
  if (pUserData) static_cast<MenuTradeClass*>(pUserData)->HandleTypeTab(nTab, uMsg, wParam);
}

// Works like OnTypeTab; slots count from 0, so the button "Role1" is slot 0 and "Role6" is slot 5.
template <int nSlot>
void MenuTradeClass::OnRoleSlot(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) {
  if (pUserData) static_cast<MenuTradeClass*>(pUserData)->HandleRoleSlot(nSlot, uMsg, wParam);
}

void MenuTradeClass::RegisterCallbacks() {
  struct Binding {
    MenuGUI* pDialog;
    const char* pszName;
    UINT nType;
    MenuGUICallback pCallback;
  };
  // Built anew on each call because it copies this object's dialog pointers; as a static table it
  // would keep those of the first screen.
  const Binding kBindings[] = {
      {m_pMainDialog, "CLOSE", MENU_CONTROL_BUTTON, OnCloseButton},
      {m_pMainDialog, "ItemList", MENU_CONTROL_LISTBOX, OnItemList},
      {m_pMainDialog, "Buy", MENU_CONTROL_BUTTON, OnBuyButton},
      {m_pMainDialog, "Sell", MENU_CONTROL_BUTTON, OnSellButton},
      {m_pMainDialog, "Type_Weapon", MENU_CONTROL_BUTTON, OnTypeTab<0>},
      {m_pMainDialog, "Type_Head", MENU_CONTROL_BUTTON, OnTypeTab<1>},
      {m_pMainDialog, "Type_Armor", MENU_CONTROL_BUTTON, OnTypeTab<2>},
      {m_pMainDialog, "Type_Boot", MENU_CONTROL_BUTTON, OnTypeTab<3>},
      {m_pMainDialog, "Type_Wear", MENU_CONTROL_BUTTON, OnTypeTab<4>},
      {m_pMainDialog, "Type_Soul", MENU_CONTROL_BUTTON, OnTypeTab<5>},
      {m_pMainDialog, "Type_Use", MENU_CONTROL_BUTTON, OnTypeTab<6>},
      {m_pMainDialog, "Type_Dark", MENU_CONTROL_BUTTON, OnTypeTab<7>},
      {m_pTradeDialog, "Input", MENU_CONTROL_BUTTON, OnInput},
      {m_pTradeDialog, "CountDown", MENU_CONTROL_BUTTON, OnCountDown},
      {m_pTradeDialog, "CountUp", MENU_CONTROL_BUTTON, OnCountUp},
      {m_pTradeDialog, "MIN", MENU_CONTROL_BUTTON, OnMin},
      {m_pTradeDialog, "MAX", MENU_CONTROL_BUTTON, OnMax},
      {m_pTradeDialog, "Deal", MENU_CONTROL_BUTTON, OnDeal},
      {m_pTradeDialog, "Cancel", MENU_CONTROL_BUTTON, OnCancel},
      {m_pTradeDialog, "DealnEquip", MENU_CONTROL_BUTTON, OnDealnEquip},
      {m_pRoleDialog, "ChangeOK", MENU_CONTROL_BUTTON, OnChangeOK},
      {m_pRoleDialog, "Role1", MENU_CONTROL_BUTTON, OnRoleSlot<0>},
      {m_pRoleDialog, "Role2", MENU_CONTROL_BUTTON, OnRoleSlot<1>},
      {m_pRoleDialog, "Role3", MENU_CONTROL_BUTTON, OnRoleSlot<2>},
      {m_pRoleDialog, "Role4", MENU_CONTROL_BUTTON, OnRoleSlot<3>},
      {m_pRoleDialog, "Role5", MENU_CONTROL_BUTTON, OnRoleSlot<4>},
      {m_pRoleDialog, "Role6", MENU_CONTROL_BUTTON, OnRoleSlot<5>},
  };
  // A dialog or control that the layout lacks is skipped, so a changed name in the layout shows up
  // as a button that does nothing, not as an error.
  for (const Binding& b : kBindings)
    if (MenuGUIControl* p = b.pDialog ? b.pDialog->FindControl(b.pszName, b.nType) : nullptr)
      p->SetCallback(b.pCallback, this);
}

void MenuTradeClass::OpenTradeMenu(GoodsDataStruct* pGoods, const ShopDataStruct* pShop) {
  FinishLayout();
  if (!m_pCurrentDialog) return;
  m_pCurrentDialog->SetVisible(true);
  m_pCurrentDialog->EnableKeyboardInput(true);
  if (g_pGuiMouse) g_pGuiMouse->SetCursorPos(GetScreenWidth() / 2, GetScreenHeight() / 2);
  // Kept before it is overwritten, because CloseTradeMenu puts this mode back.
  m_nSavedGameMode = g_GameState.GameMode;
  g_GameState.GameMode = GAME_MODE_SHOP;
  // Comes before the code that hides BagFull and the role panels, so that it cannot bring them
  // back into view.
  m_pCurrentDialog->ShowAll();
  for (int i = 0; i < m_pCurrentDialog->GetControlCount(); ++i)
    if (MenuGUIControl* p = m_pCurrentDialog->GetControl(i)) p->RefreshTextColors();

  RoleManGroupClass* pGroup = g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleManGroup() : nullptr;
  // The dialog is already visible and the mode changed, so leaving early must go through
  // CloseTradeMenu to undo both.
  if (!pGroup) {
    CloseTradeMenu();
    return;
  }
  m_nPartyRoleCount = 0;
  for (RoleManClass*& p : m_pPartyRoles) p = nullptr;
  RoleManClass** ppSlots = pGroup->GetRoleManArray();
  // Keeps the group's slot order and stops at six roles, one for each panel. Empty slots,
  // followers and roles outside the team or the fighting party are passed over without leaving
  // gaps in m_pPartyRoles.
  for (int i = 0; ppSlots && i < kRoleSlotCount && m_nPartyRoleCount < kTradeRolePanels; ++i) {
    RoleManClass* p = ppSlots[i];
    if (p && p->CheckInTeam(0) && p->IsFightMember() && !p->IsState(kManStateFollower))
      m_pPartyRoles[m_nPartyRoleCount++] = p;
  }
  m_pBag = pGroup->GetPlayerGroupItem();
  // Holds the address and not the amount, so later reads through m_pMoney see the current sum. The
  // group must outlive its use here.
  m_pMoney = &pGroup->GetPlayerMoney();
  ShowMoney(*m_pMoney);
  // The goods are kept by pointer and must stay alive while the screen uses them, whereas the shop
  // record is copied. Without a shop the copy is value-initialized.
  m_pGoods = pGoods;
  m_ShopRecord = pShop ? *pShop : ShopDataStruct{};
  if (g_pItemClass) g_pItemClass->InitItemImageSlot(kTradeIconSlots);
  // The two locks are opposites, so one button is locked at a time: Buy in buying mode, otherwise
  // Sell. The mode is not set in this method; it is the one m_nShopMode already holds.
  SetControlLock(m_pMainDialog, "Buy", MENU_CONTROL_BUTTON, m_nShopMode == SHOP_MODE_BUY);
  SetControlLock(m_pMainDialog, "Sell", MENU_CONTROL_BUTTON, m_nShopMode != SHOP_MODE_BUY);
  SetMainText(m_pMainDialog, "BagFull", MENU_CONTROL_STATIC, "Message", kTextBagFull);
  SetMainText(m_pRoleDialog, "ItemData", MENU_CONTROL_STATIC, "CountTitle", kTextRemain);
  SetControlVisible(m_pMainDialog, "BagFull", MENU_CONTROL_STATIC, false);
  FocusTab();
  m_bRefocus = 0;
  m_bBagFull = 0;
  SetTradeState(TRADE_STATE_LIST, nullptr);
  RebuildList();
  // Relies on the party list gathered above to fill the role panels.
  InitTradeTexts();
}

// Hides the dialog but does not delete it, so the screen can be opened again without reading the
// layout. The game mode is restored even when there is no dialog.
void MenuTradeClass::CloseTradeMenu() {
  if (m_pCurrentDialog) {
    m_pCurrentDialog->SetVisible(false);
    m_pCurrentDialog->EnableKeyboardInput(false);
  }
  g_GameState.GameMode = m_nSavedGameMode;
}

int MenuTradeClass::ProcessTradeMenu() {
  FinishLayout();
  if (CWQGraphics* pGraphics = GetWQGraphics()) pGraphics->ClearBackBufferOnly(0);
  // Runs before the drawing, so what a key changes is visible in the same frame; the dialogs are
  // tested for visibility only after it.
  ProcessJoystick();
  if (m_pMainDialog) DrawTradeDialog(m_pMainDialog, m_pMenu3D);
  if (m_pTradeDialog && m_pTradeDialog->IsVisible()) {
    DrawTradeDialog(m_pTradeDialog, m_pMenu3D);
    // Counts 0 to 19 while the trade dialog is visible. The shared flag is also flipped once a
    // frame below; over 20 frames those flips cancel out, and the extra flip here makes 21, so the
    // Input cursor changes once per 20 frames. With an odd period the total would be even and the
    // cursor would stop blinking.
    m_nBlinkCounter = (m_nBlinkCounter + 1) % 20;
    if (m_nBlinkCounter == 0) {
      m_bBlink = !m_bBlink;
      m_pTradeDialog->ShowElement("Input", MENU_CONTROL_BUTTON, "Cursor", m_bBlink);
    }
  }
  if (m_pRoleDialog && m_pRoleDialog->IsVisible()) DrawTradeDialog(m_pRoleDialog, m_pMenu3D);
  // Every frame, also while the trade dialog is hidden.
  m_bBlink = !m_bBlink;
  if (m_pTradeDialog) m_pTradeDialog->ShowElement("Trading", MENU_CONTROL_STATIC, "AmountCursor", m_bBlink);
  return ShowGameFrame();
}

// The first dialog that accepts mouse input takes the message alone, keyboard messages included,
// in the order trade, role, main. An open trade or role dialog thus blocks the item list behind
// it.
void MenuTradeClass::MsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  FinishLayout();
  if (TakesMouseInput(m_pTradeDialog)) {
    m_pTradeDialog->MsgProc(hWnd, uMsg, wParam, lParam);
    return;
  }
  if (TakesMouseInput(m_pRoleDialog)) {
    m_pRoleDialog->MsgProc(hWnd, uMsg, wParam, lParam);
    return;
  }
  if (!m_pMainDialog) return;
  m_pMainDialog->MsgProc(hWnd, uMsg, wParam, lParam);
  // The screen may have closed or rebuilt the list in the callback: look again.
  auto* pList = static_cast<MenuGUIListBox*>(m_pMainDialog ? m_pMainDialog->FindControl("ItemList", MENU_CONTROL_LISTBOX)
                                                            : nullptr);
  // With no row selected, an empty stack is shown so that the details of an earlier item do not
  // stay on screen.
  if (pList && pList->GetSelectedIndex() < 0) {
    const ItemStackStruct empty{};
    ShowItemDetails(&empty, m_nTypeTab);
  }
}

void MenuTradeClass::ProcessJoystick() {
  if (!g_pDxJoyProcess) return;
  int nCode = g_pDxJoyProcess->GetAction(1);
  // A pressed button takes precedence over the action code; -1 from both means there is nothing to
  // send.
  if (const int nButton = g_pDxJoyProcess->GetPressedButton(); nButton != -1) nCode = nButton;
  if (nCode == -1) return;
  const WPARAM vk = TradeJoystickKey(nCode);
  const HWND hWnd = KSGetWorldWindow(g_WorldID);
  if (TakesKeyboardInput(m_pMainDialog)) {
    // Both messages go to the main dialog (a list box takes a key-down and acts on the key-up);
    // when it handled either, the other dialogs get nothing.
    const int bDown = m_pMainDialog->MsgProc(hWnd, WM_KEYDOWN, vk, 0);
    const int bUp = m_pMainDialog->MsgProc(hWnd, WM_KEYUP, vk, 0);
    if (bDown || bUp) return;
  }
  for (MenuGUI* pDialog : {m_pTradeDialog, m_pRoleDialog}) {
    // Tested when the loop reaches the dialog, so if the trade dialog's callbacks show or hide the
    // role dialog, that already counts for this same key.
    if (pDialog && pDialog->IsVisible() && TakesKeyboardInput(pDialog)) {
      pDialog->MsgProc(hWnd, WM_KEYDOWN, vk, 0);
      pDialog->MsgProc(hWnd, WM_KEYUP, vk, 0);
    }
  }
}

// Turns the sum into one image frame per decimal place.
void MenuTradeClass::ShowMoney(int nMoney) {
  if (!m_pMainDialog) return;
  // Right-aligned digits; a value of more than six digits shows its lowest six.
  int nDigits[kTradeMoneyPlaces] = {};
  int nCount = 0;
  // A negative sum is shown as 0.
  unsigned int v = nMoney < 0 ? 0u : static_cast<unsigned int>(nMoney);
  // The body runs at least once, so a sum of 0 still yields one digit. The second condition stops
  // after six places: 1234567 shows as 234567.
  do {
    nDigits[kTradeMoneyPlaces - 1 - nCount] = static_cast<int>(v % 10);
    v /= 10;
    ++nCount;
  } while (v != 0 && nCount < kTradeMoneyPlaces);
  for (int i = 0; i < kTradeMoneyPlaces; ++i) {
    MenuGUIElement* p = Element(m_pMainDialog, "Monney", MENU_CONTROL_STATIC, kMoneyPlaces[i]);
    // Frame 0 is for unused leading places and digit d is frame d + 1. For 1250, nCount is 4 and
    // the frames are 0, 0, 2, 3, 6, 1, which keeps a real zero apart from an unused place.
    if (p) p->SetImageFrame(i < kTradeMoneyPlaces - nCount ? 0 : nDigits[i] + 1);
  }
}

void MenuTradeClass::InitTradeTexts() {
  // All six panels are hidden first, so those of roles no longer in the party do not remain from
  // an earlier opening.
  for (const char* pszPanel : kRolePanels) SetControlVisible(m_pMainDialog, pszPanel, MENU_CONTROL_STATIC, false);
  int nPanel = 0;
  for (int i = 0; i < m_nPartyRoleCount && nPanel < kTradeRolePanels; ++i) {
    RoleManClass* p = m_pPartyRoles[i];
    // Besides repeating the team and fight tests, this asks for role data and the role state.
    // nPanel advances separately from i, so a role skipped here leaves no empty panel between two
    // others.
    if (!p || !p->IsState(kManStateRole) || !p->GetRoleData() || !p->IsFightMember() || !p->CheckInTeam(0)) continue;
    const char* pszPanel = kRolePanels[nPanel++];
    MenuGUIControl* pControl = m_pMainDialog ? m_pMainDialog->FindControl(pszPanel, MENU_CONTROL_STATIC) : nullptr;
    if (!pControl) continue;
    pControl->SetVisible(true);
    for (const char* pszElement : {"SmallHead", "Name"})
      if (MenuGUIElement* e = pControl->GetElement(pszElement)) e->SetImageFrame(p->GetManID());
    // Clears the equipment name and the seven effect rows, which otherwise would still hold the
    // text of an earlier item.
    SetPlainText(pControl->GetElement("Equipment"), "");
    for (int l = 0; l < 7; ++l) {
      SetPlainText(pControl->GetElement(kEffTitles[l]), "");
      SetPlainText(pControl->GetElement(kEffValues[l]), "");
    }
  }
  struct FixedText {
    MenuGUI* pDialog;
    const char* pszControl;
    UINT nType;
    const char* pszElement;
    int nText;
  };
  const FixedText kTexts[] = {
      {m_pMainDialog, "ItemList", MENU_CONTROL_LISTBOX, "ItemTitle", 234},
      {m_pMainDialog, "ItemList", MENU_CONTROL_LISTBOX, "ItemPrice", 235},
      {m_pMainDialog, "ItemList", MENU_CONTROL_LISTBOX, "ItemCount", 236},
      {m_pTradeDialog, "Deal", MENU_CONTROL_BUTTON, "Title", 368},
      {m_pTradeDialog, "Cancel", MENU_CONTROL_BUTTON, "Title", 197},
      {m_pTradeDialog, "Pannel", MENU_CONTROL_STATIC, "MoneyUnit", 272},
      {m_pTradeDialog, "Trading", MENU_CONTROL_STATIC, "CostUnit", 272},
      {m_pTradeDialog, "Trading", MENU_CONTROL_STATIC, "RemainUnit", 272},
      {m_pTradeDialog, "Trading", MENU_CONTROL_STATIC, "RemainTitle", 240},
      {m_pTradeDialog, "Trading", MENU_CONTROL_STATIC, "EquipNumTitle", 677},
      {m_pRoleDialog, "Pannel", MENU_CONTROL_STATIC, "Title", 601},
      {m_pRoleDialog, "ChangeOK", MENU_CONTROL_BUTTON, "Title", 196},
      {m_pRoleDialog, "ChangeCancel", MENU_CONTROL_BUTTON, "Title", 197},
  };
  for (const FixedText& t : kTexts) SetMainText(t.pDialog, t.pszControl, t.nType, t.pszElement, t.nText);

  struct PieceText {
    MenuGUI* pDialog;
    const char* pszControl;
    UINT nType;
    const char* pszElement;
    // Unused places are zeroed, which would mean byte 0 of text 0, so nPieces must give the real
    // number.
    TextPiece pieces[3];
    int nPieces;
  };
  // Titles put together from parts of longer main texts. BagNumTitle joins 4, 4 and 2 bytes into
  // 10, well inside the 32-byte buffer. The offsets depend on the wording, so a change to one of
  // these texts needs a check here.
  const PieceText kPieceTexts[] = {
      {m_pTradeDialog, "Trading", MENU_CONTROL_STATIC, "BagNumTitle", {{220, 0, 3}, {677, 0, 3}, {677, 8, 9}}, 3},
      {m_pTradeDialog, "DealnEquip", MENU_CONTROL_BUTTON, "Title", {{230, 0, 3}, {361, 31, 32}, {601, 4, 7}}, 3},
      {m_pRoleDialog, "Changing", MENU_CONTROL_STATIC, "SubTitle1", {{601, 0, 3}}, 1},
      {m_pRoleDialog, "Changing", MENU_CONTROL_STATIC, "SubTitle2", {{77, 0, 1}}, 1},
  };
  for (const PieceText& t : kPieceTexts) {
    char szText[32];
    BuildPieceText(szText, t.pieces, t.nPieces);
    SetPlainText(t.pDialog, t.pszControl, t.nType, t.pszElement, szText);
  }
}
