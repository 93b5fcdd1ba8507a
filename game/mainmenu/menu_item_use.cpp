/*
 * Runs the item page from the moment it opens: OpenItemUse stores the frame's lists, clears any
 * old drag, fills the member panel and builds the list for filter 0. RefreshItemList maps each
 * list row to a bag index in m_RowStack, and everything that acts on an item goes back through
 * SelectedRow and that map. A drag therefore holds no item of its own: BeginDrag puts a picture on
 * the drop layer and sets m_bDragging, while UseItemOnRow and DiscardItem read the list's
 * selection again. Input arrives through the static callbacks, which forward to OnTab, OnList,
 * OnMember and OnTrash. Any change to the bag has to be followed by RefreshItemList, or the stored
 * indices may name other stacks.
 */
#include "game/mainmenu/menu_item_use.h"

#include <cstdio>

#include "base/core/memory_tracker.h"
#include "base/sound/qk_sound.h"
#include "game/data/item_bag.h"
#include "game/data/item_cells.h"
#include "game/data/item_class.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/gui/menu/menu_gui_static.h"
#include "game/gui/panels/general_menu.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "game/mainmenu/carry_page_helpers.h"

using namespace carry_page;

namespace {

// Text numbers: this one and the next go through CarryMainText, and the 609 base is handed to
// CarryShowItemEffects.
constexpr int kItemUseHelpTitle = 757;
constexpr int kItemUseDataTitle = 673;
constexpr int kItemUseEffTitles = 609;  // 609..615
constexpr int kItemUseSound = 901;
// Panel numbers of g_pGeneralMenu, used for the socket pictures only.
constexpr int kItemUseEmptySocketPanel = 163;
constexpr int kItemUseStonePiecePanel = 199;
constexpr int kItemUseStoryFilter = 8;
// Filters run 0..8, so the story filter is the last one; the wrap-around in OnTab relies on this
// count.
constexpr int kItemUseFilters = 9;

// The page's name list: the tabs of filters 0 and 8, then the seven bonus line titles.
constexpr const char* kItemUseNames[kItemUseFilters] = {"Type_Use",    "Type_Story",  "Eff01_Title",
                                                        "Eff02_Title", "Eff03_Title", "Eff04_Title",
                                                        "Eff05_Title", "Eff06_Title", "Eff07_Title"};
// Indexed by cell number, so cell 0 is "Image1". The loops run to kItemCellCount, which must not
// exceed the eight names here.
constexpr const char* kItemUseSocketImages[8] = {"Image1", "Image2", "Image3", "Image4",
                                                 "Image5", "Image6", "Image7", "Image8"};

// Null until the group control exists; RefreshItemList then leaves an empty row map.
RoleManGroupClass* ItemUseGroup() {
  return g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleManGroup() : nullptr;
}

// A picture of a general-menu panel (frame offset) built into an element at the panel's size.
void ItemUsePanelPicture(MenuGUIElement* e, int nPanel, int nOffset) {
  // GetPanelImage hands over a buffer that this function must free, also when the panel has no
  // usable size and no sprite is built.
  if (!e || !g_pGeneralMenu) return;
  int nWidth = 0, nHeight = 0;
  g_pGeneralMenu->GetPanelSize(nPanel, &nWidth, &nHeight);
  BYTE* pBits = g_pGeneralMenu->GetPanelImage(nPanel, nOffset);
  if (!pBits) return;
  if (nWidth > 0 && nHeight > 0) e->BuildSprite(0, pBits, nWidth, nHeight, kCarryIconFormat);
  FreeMemory(pBits);
}

// The stone piece of a cell code in a socket style, when both are in range.
void ItemUseStonePiece(MenuGUIElement* e, int nStyle, int nCode) {
  // Codes count from 1 and styles from 0. Out of range, or with a negative piece number, nothing
  // is drawn and the element keeps the picture it had.
  if (nCode < 1 || nCode > kItemCellCodes || nStyle < 0 || nStyle >= kItemCellStyles) return;
  const int nPiece = GetItemCellPiece(nStyle, nCode);
  if (nPiece >= 0) ItemUsePanelPicture(e, kItemUseStonePiecePanel, nPiece);
}

}  // namespace

// The array is zeroed, so its slots are null until FillRolePanel writes them; its size is fixed at
// kCarryShownMembers for the life of the page.
MenuItemUSe::MenuItemUSe(MenuGUI* pDialog) : SubMenuPage(pDialog, "ItemUse") {
  if (m_ppShown) FreeMemory(m_ppShown);
  m_ppShown =
      static_cast<RoleManClass**>(AllocateZeroedMemory(kCarryShownMembers, sizeof(RoleManClass*), __FILE__, __LINE__));
}

// Only the pointer array is released here; the roles and pets it points to are left alone.
MenuItemUSe::~MenuItemUSe() {
  if (m_ppShown) FreeMemory(m_ppShown);
  m_ppShown = nullptr;
}

void MenuItemUSe::Open(const SubMenuOpenArgs& args) {
  OpenItemUse(args.pMainDialog, args.pDropDialog, args.pnRoleCount, args.ppRoles, args.pnPetCount, args.ppPets,
              args.bByMouse);
}

// The two counts are read once, here, while the member arrays are kept by pointer. A member who
// joins or leaves later shows up only at the next open, and the arrays must outlive the open page.
void MenuItemUSe::OpenItemUse(MenuGUI* pMainDialog, MenuGUI* pDropDialog, int* pnRoleCount, RoleManClass** ppRoles,
                              int* pnPetCount, RoleManClass** ppPets, int bByMouse) {
  m_pDropDialog = pDropDialog;
  m_ppRoles = ppRoles;
  m_nRoleCount = pnRoleCount ? *pnRoleCount : 0;
  m_ppPets = ppPets;
  m_nPetCount = pnPetCount ? *pnPetCount : 0;
  if (g_pItemClass) g_pItemClass->InitItemImageSlot(4);
  // Clears a drag that may remain from an earlier visit. It needs m_pDropDialog, which is why the
  // frame's pointers are stored first.
  EndDrag();
  BeginOpen(pMainDialog);
  RegisterCallbacks();
  FillRolePanel();
  // The filter must be set before the rebuild, because RefreshItemList reads it for both the rows
  // and the tab locks.
  m_nFilter = 0;
  RefreshItemList();
  FocusPageControl("ItemList", MENU_CONTROL_LISTBOX, bByMouse);
  m_nRoleCursor = 0;
  // No row has been described yet, so the help panels start hidden; the fixed titles below are set
  // once per open.
  ShowItemHelp(nullptr, 0);
  m_pDialog->SetElementText("ItemHelp", MENU_CONTROL_STATIC, "HelpTitle", CarryMainText(kItemUseHelpTitle));
  for (const char* pszName : kCarryRoleButtons)
    m_pDialog->SetElementText(pszName, MENU_CONTROL_BUTTON, "LvTitle", CarryMainText(kCarryLvTitleText));
}

// The drag ends first so that the shared drop layer is emptied and the list enabled again before
// the page goes away.
void MenuItemUSe::Close(int bByMouse) {
  EndDrag();
  SubMenuPage::Close(bByMouse);
}

// The carried icon is a control of the drop dialog, not of m_pDialog, so the message must be
// passed on. The page goes first: if one of its callbacks ends the drag, the layer is already
// empty when it gets the same message.
void MenuItemUSe::MsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  SubMenuPage::MsgProc(hWnd, uMsg, wParam, lParam);
  if (m_pDropDialog) m_pDropDialog->MsgProc(hWnd, uMsg, wParam, lParam);
}

// Controls that are not found are skipped. kRoles[k] pairs with kCarryRoleButtons[k], and the
// member numbers passed on start at 1, so button index 0 reports member 1.
void MenuItemUSe::RegisterCallbacks() {
  static constexpr MenuGUICallback kRoles[kCarryShownMembers] = {OnRole1, OnRole2, OnRole3, OnRole4, OnRole5, OnRole6};
  if (MenuGUIControl* p = CarryFind(m_pDialog, "Type_Use", MENU_CONTROL_BUTTON)) p->SetCallback(OnTypeUse, this);
  if (MenuGUIControl* p = CarryFind(m_pDialog, "Type_Story", MENU_CONTROL_BUTTON)) p->SetCallback(OnTypeStory, this);
  if (MenuGUIControl* p = CarryFind(m_pDialog, "ItemList", MENU_CONTROL_LISTBOX)) p->SetCallback(OnItemList, this);
  for (int k = 0; k < kCarryShownMembers; ++k)
    if (MenuGUIControl* p = CarryFind(m_pDialog, kCarryRoleButtons[k], MENU_CONTROL_BUTTON)) p->SetCallback(kRoles[k], this);
  if (MenuGUIControl* p = CarryFind(m_pDialog, "TrashCan", MENU_CONTROL_BUTTON)) p->SetCallback(OnTrashCan, this);
}

// Filter 1 takes a range and the others a single type. A type named by no case, such as 12, is
// listed under no filter.
bool MenuItemUSe::FilterTakesType(int nFilter, int nType) {
  switch (nFilter) {
    case 0: return nType == 14;
    case 1: return nType >= 1 && nType <= 6;
    case 2: return nType == 10;
    case 3: return nType == 7;
    case 4: return nType == 8;
    case 5: return nType == 9;
    case 6: return nType == 13;
    case 7: return nType == 11;
    case 8: return nType == 20;
    default: return false;
  }
}

// Rebuilds the row map and the visible list together. With bag stacks 0, 3 and 5 passing the
// filter, m_RowStack starts 0, 3, 5, and selecting row 2 means stack 5.
void MenuItemUSe::RefreshItemList() {
  // Reset before the early returns, so that a failed rebuild makes SelectedRow answer -1 instead
  // of using old indices.
  m_nRowCount = 0;
  for (std::int32_t& n : m_RowStack) n = 0;
  RoleManGroupClass* pGroup = ItemUseGroup();
  if (!pGroup) return;
  m_pItemBag = pGroup->GetPlayerGroupItem();
  MenuGUIListBox* pList = CarryFindList(m_pDialog, "ItemList");
  if (!pList) return;
  pList->RemoveAllItems();
  MenuGUIControl* pTemplate = pList->GetRowControl();
  // The tab of the current filter is locked and the other released; filters 1..7 lock neither.
  CarrySetLock(m_pDialog, "Type_Use", MENU_CONTROL_BUTTON, m_nFilter == 0);
  CarrySetLock(m_pDialog, "Type_Story", MENU_CONTROL_BUTTON, m_nFilter == kItemUseStoryFilter);
  const int nStacks = m_pItemBag ? m_pItemBag->nCount : 0;
  // Matching stacks beyond kCarryListRows rows are left out of the list, though they stay in the
  // bag.
  for (int i = 0; i < nStacks && i < kItemBagMaxStacks && m_nRowCount < kCarryListRows; ++i) {
    const ItemStackStruct& stack = m_pItemBag->Stacks[i];
    const ItemDataStruct* pItem = ItemRecord(stack.nItemId);
    // The record test comes first because the type is read from it; emptied stacks are passed over
    // as well.
    if (!pItem || !FilterTakesType(m_nFilter, pItem->nType) || stack.nItemId == 0 || stack.nCount == 0) continue;
    m_RowStack[m_nRowCount++] = i;
    MenuGUIControl* pRow = CarryCloneRow(pTemplate);
    if (!pRow) continue;
    CarrySetShownText(pRow->GetElement("ItemTitle"), g_pItemClass->GetItemName(stack.nItemId));
    char szCount[16];
    std::snprintf(szCount, sizeof szCount, "%d", stack.nCount);
    CarrySetShownText(pRow->GetElement("ItemCount"), szCount);
    // A break rate marks the row; it can still be picked up.
    pRow->SetLock(pItem->nWeaponWord != 0);
    // The list did not take the row, so it is still ours to delete.
    if (FAILED(pList->AddItem(pRow))) GUIDelete(pRow);
  }
}

// Roles and pets end up in one array, m_ppShown. UseItemOnRow checks against m_nShownCount, so
// this must have run before an item can be used.
void MenuItemUSe::FillRolePanel() {
  m_nShownCount = CarryFillMemberPanel(m_pDialog, m_ppRoles, m_nRoleCount, m_ppPets, m_nPetCount, m_ppShown);
}

// Turns the list's selection into a valid index of m_RowStack, or -1 when there is no list, no
// selection or an index past the mapped rows.
int MenuItemUSe::SelectedRow() {
  MenuGUIListBox* pList = CarryFindList(m_pDialog, "ItemList");
  const int n = pList ? pList->GetSelectedIndex() : -1;
  return n >= 0 && n < m_nRowCount ? n : -1;
}

// Only filter 0 can start a drag. Without a selected row the layer is hidden and m_bDragging stays
// as it was.
void MenuItemUSe::BeginDrag() {
  if (!m_pDropDialog || m_nFilter != 0) return;
  MenuGUIListBox* pList = CarryFindList(m_pDialog, "ItemList");
  if (pList) {
    const int nRow = SelectedRow();
    if (nRow < 0 || !m_pItemBag) {
      m_pDropDialog->SetVisible(false);
      return;
    }
    const int nStack = m_RowStack[nRow];
    // An index past the bag's end gives item 0, which keeps the layer hidden.
    const int nItemId = nStack < m_pItemBag->nCount ? m_pItemBag->Stacks[nStack].nItemId : 0;
    m_pDropDialog->SetVisible(nItemId >= 1);
    BYTE* pBits = g_pItemClass ? g_pItemClass->GetItemImageBits(nItemId, 1) : nullptr;
    if (pBits) {
      int nWidth = 0, nHeight = 0;
      g_pItemClass->GetItemImageSize(&nWidth, &nHeight);
      MenuGUIStatic* pIcon = GUINew<MenuGUIStatic>(__FILE__, __LINE__, m_pDropDialog);
      MenuGUIElement* e = pIcon ? GUINew<MenuGUIElement>(__FILE__, __LINE__, pIcon) : nullptr;
      if (e) {
        // The name comes from the number of controls on the layer: an empty layer gives
        // "name0000".
        char szName[32];
        std::snprintf(szName, sizeof szName, "name%04d", m_pDropDialog->GetControlCount());
        pIcon->SetName(szName);
        pIcon->SetFollowCursor(1);
        pIcon->SetSize(nWidth, nHeight);
        pIcon->SetGroup(kCarryDragGroup);
        e->SetSize(nWidth, nHeight);
        e->SetVisible(1);
        e->SetStateRect(0.0, 1.0, 1.0, 0.0, 0);
        // The icon sits 10 pixels left of and above the cursor point.
        e->SetOffset(0, -10.0f, -10.0f);
        e->SetImageColor(255, 255, 255, 255, 0);
        e->BuildSprite(0, pBits, nWidth, nHeight, kCarryIconFormat);
        // Ownership moves inwards step by step: the icon takes the element, the dialog takes the
        // icon, and whatever is refused is deleted here.
        if (FAILED(pIcon->AddElement(e))) GUIDelete(e);
        if (FAILED(m_pDropDialog->AddControl(pIcon))) GUIDelete(pIcon);
      } else {
        GUIDelete(pIcon);
      }
      FreeMemory(pBits);
    }
  }
  // The list is disabled so that its selection stays put while carrying; that selection is the
  // only record of which item is carried.
  if (pList) pList->SetEnabled(false);
  // Set even when the item has no picture, so a missing image does not prevent its use.
  m_bDragging = 1;
}

// Also called when nothing is carried, from open and close, and harmless then. It removes every
// control of the layer, not just the icon. Without a drop dialog it does nothing, but then
// BeginDrag never started a drag either.
void MenuItemUSe::EndDrag() {
  if (!m_pDropDialog) return;
  m_pDropDialog->RemoveAllControls();
  m_pDropDialog->SetVisible(false);
  if (MenuGUIControl* p = CarryFind(m_pDialog, "ItemList", MENU_CONTROL_LISTBOX)) p->SetEnabled(true);
  m_bDragging = 0;
}

// The result tells OnMember whether to keep carrying. With 3 units, one use leaves 2 and returns
// 1; with a single unit the count falls to 0, the drag ends and 0 comes back. A member who refuses
// the item also gives 1, with the bag unchanged.
int MenuItemUSe::UseItemOnRow(int nMember) {
  if (!CarryFindList(m_pDialog, "ItemList") || !m_ppShown || nMember < 1 || nMember > m_nShownCount) return 0;
  const int nRow = SelectedRow();
  if (nRow < 0 || !m_pItemBag) return 0;
  const int nStack = m_RowStack[nRow];
  if (nStack < 0 || nStack >= m_pItemBag->nCount) return 0;
  // Copied before the bag changes, since the index may name another stack, or none, once a unit
  // has been taken.
  const int nItemId = m_pItemBag->Stacks[nStack].nItemId;
  const ItemDataStruct* pItem = ItemRecord(nItemId);
  if (!pItem || (pItem->nUsePlace != 2 && pItem->nUsePlace != 3) || pItem->nType != 14) return 0;
  RoleManClass* pMember = m_ppShown[nMember - 1];
  if (!pMember) return 0;
  bool bRanOut = false;
  if (pMember->UseItemOnRole(nItemId)) {
    ItemBagTakeStack(m_pItemBag, nStack, 1, nullptr);
    RefreshItemList();
    // Asks by item id, not by stack, so the drag ends only when the bag has no unit of this item
    // left.
    if (ItemBagGetItemCount(m_pItemBag, nItemId) < 1) {
      EndDrag();
      bRanOut = true;
    }
  }
  // The member's button and bars are redrawn and the sound played whether or not the member
  // accepted the item.
  CarryShowControl(m_pDialog, kCarryRoleButtons[nMember - 1], MENU_CONTROL_BUTTON, true);
  CarryShowMemberBars(m_pDialog, nMember - 1, pMember);
  PlaySampleSound(kItemUseSound, 0);
  return bRanOut ? 0 : 1;
}

int MenuItemUSe::DiscardItem() {
  if (!CarryFindList(m_pDialog, "ItemList")) return 0;
  const int nRow = SelectedRow();
  if (nRow < 0 || !m_pItemBag) return 0;
  const int nStack = m_RowStack[nRow];
  if (nStack < 0 || nStack >= m_pItemBag->nCount) return 0;
  // Passes the stack's full count. If the bag refuses, the drag goes on and the list is not
  // rebuilt.
  if (!ItemBagTakeStack(m_pItemBag, nStack, m_pItemBag->Stacks[nStack].nCount, nullptr)) return 0;
  EndDrag();
  RefreshItemList();
  return 1;
}

// ---- Help panels ----

void MenuItemUSe::ShowItemHelp(const ItemStackStruct* pStack, int nMode) {
  MenuGUIControl* pHelp = CarryFind(m_pDialog, "ItemHelp", MENU_CONTROL_STATIC);
  MenuGUIControl* pData = CarryFind(m_pDialog, "ItemData", MENU_CONTROL_STATIC);
  if (!pHelp || !pData) return;
  const int nItemId = pStack ? pStack->nItemId : 0;
  pHelp->SetVisible(nItemId != 0);
  pData->SetVisible(nItemId != 0);
  if (nItemId != 0 && g_pItemClass) {
    BYTE* pBits = g_pItemClass->GetItemImageBits(nItemId, 1);
    if (pBits) {
      int nWidth = 0, nHeight = 0;
      g_pItemClass->GetItemImageSize(&nWidth, &nHeight);
      if (MenuGUIElement* e = pData->GetElement("Icon")) e->BuildSprite(0, pBits, nWidth, nHeight, kCarryIconFormat);
      FreeMemory(pBits);
    }
  }
  const ItemDataStruct* pItem = ItemRecord(nItemId);
  if (nMode >= 1 && nMode <= 5)
    ShowItemSockets(pStack, "ItemSoul");
  else if (nMode == 7)
    ShowSocketLayout(pItem, "ItemSoul");
  else
    CarryShowControl(m_pDialog, "ItemSoul", MENU_CONTROL_STATIC, false);

  const char* pszName = g_pItemClass ? g_pItemClass->GetItemName(nItemId) : nullptr;
  if (!pszName || !pItem) {
    CarryShowElement(pData->GetElement("ItemName"), 0);
    return;
  }
  CarrySetShownText(pData->GetElement("Title"), CarryMainText(kItemUseDataTitle));
  CarrySetShownText(pData->GetElement("Name"), pszName);

  CarryShowItemEffects(pData, nItemId, pItem, kItemUseEffTitles);
  // g_pItemClass needs no test here: a name was found above, which is possible only when it
  // exists.
  const char* pszHelp = g_pItemClass->GetItemHelp(nItemId);
  if (pszHelp)
    CarrySetShownText(pHelp->GetElement("Help"), pszHelp);
  else
    CarryShowElement(pHelp->GetElement("Help"), 0);
}

// The record says which cells exist and the stack says what sits in them. A mask of 0x05 shows
// "Image1" and "Image3" and hides the rest; a shown cell without a stone gets the empty-socket
// picture.
void MenuItemUSe::ShowItemSockets(const ItemStackStruct* pStack, const char* pszPanel) {
  MenuGUIControl* pSoul = CarryFind(m_pDialog, pszPanel, MENU_CONTROL_STATIC);
  if (!pSoul) return;
  const ItemDataStruct* pItem = pStack ? ItemRecord(pStack->nItemId) : nullptr;
  pSoul->SetVisible(pItem != nullptr);
  if (!pItem) return;
  const std::uint32_t dwMask = static_cast<std::uint32_t>(pItem->nCellMask);
  for (int i = 0; i < kItemCellCount; ++i) {
    MenuGUIElement* e = pSoul->GetElement(kItemUseSocketImages[i]);
    if (!e) continue;
    if (!(dwMask & (1u << i))) {
      e->SetVisible(0);
      continue;
    }
    e->SetVisible(1);
    const int nSocketItem = pStack->nSocket[i];
    if (nSocketItem == 0) {
      ItemUsePanelPicture(e, kItemUseEmptySocketPanel, 0);
      continue;
    }
    const ItemDataStruct* pStone = ItemRecord(nSocketItem);
    if (!pStone) continue;
    // The value is a bit pattern of its own: each set bit is turned into a cell code, and the
    // stone's record supplies the style.
    const std::uint32_t dwValue = static_cast<std::uint32_t>(pStack->nSocketValue[i]);
    for (int bit = 0; bit < kItemCellCount; ++bit)
      if (dwValue & (1u << bit)) ItemUseStonePiece(e, pStone->nSocketStyle, GetItemCellCode(dwValue, bit));
  }
}

// Works from the record alone, so the mask also serves as the pattern for the cell codes. A mask
// of 0x06 shows "Image2" and "Image3" with the codes for bits 1 and 2; a zero mask hides the whole
// panel.
void MenuItemUSe::ShowSocketLayout(const ItemDataStruct* pItem, const char* pszPanel) {
  MenuGUIControl* pSoul = CarryFind(m_pDialog, pszPanel, MENU_CONTROL_STATIC);
  if (!pSoul) return;
  const std::uint32_t dwMask = pItem ? static_cast<std::uint32_t>(pItem->nCellMask) & 0xFFu : 0;
  pSoul->SetVisible(dwMask != 0);
  if (!dwMask) return;
  for (int i = 0; i < kItemCellCount; ++i) {
    MenuGUIElement* e = pSoul->GetElement(kItemUseSocketImages[i]);
    if (!e) continue;
    const bool bIn = (dwMask & (1u << i)) != 0;
    e->SetVisible(bIn);
    if (bIn) ItemUseStonePiece(e, pItem->nSocketStyle, GetItemCellCode(dwMask, i));
  }
}

// ---- Callbacks ----

void MenuItemUSe::ShowHelpOfSelection() {
  // With no valid row the panels keep what they last showed.
  const int nRow = SelectedRow();
  if (nRow < 0 || !m_pItemBag) return;
  const int nStack = m_RowStack[nRow];
  if (nStack >= 0 && nStack < m_pItemBag->nCount) ShowItemHelp(&m_pItemBag->Stacks[nStack], m_nFilter);
}

// Takes a row from 0, unlike OnMember, which counts from 1; a row outside the panel is ignored.
void MenuItemUSe::FocusMemberRow(int nRow) {
  if (nRow >= 0 && nRow < kCarryShownMembers) m_pDialog->SetFocusWithCursor(kCarryRoleButtons[nRow], MENU_CONTROL_BUTTON);
}

// Mouse actions use SetFocus and close with 1, keys use SetFocusWithCursor and close with 0.
// OnList and OnMember keep the same split.
void MenuItemUSe::OnTab(int nFilter, UINT uMsg, WPARAM wParam) {
  if (uMsg == WM_LBUTTONUP) {
    m_pDialog->SetFocus("ItemList", MENU_CONTROL_LISTBOX);
    ShowFilter(nFilter);
  } else if (CarryIsConfirmKey(uMsg, wParam)) {
    m_pDialog->SetFocusWithCursor("ItemList", MENU_CONTROL_LISTBOX);
    ShowFilter(nFilter);
  } else if (uMsg == WM_RBUTTONUP) {
    Close(1);
  } else if (CarryIsKey(uMsg, wParam, VK_ESCAPE)) {
    Close(0);
  } else if (CarryIsKey(uMsg, wParam, VK_LEFT) || CarryIsKey(uMsg, wParam, VK_RIGHT)) {
    if (nFilter == 0 || nFilter == kItemUseStoryFilter) {
      // The two tabs swap.
      ShowFilter(nFilter == 0 ? kItemUseStoryFilter : 0);
      // Reads m_nFilter after ShowFilter has changed it, so the focus lands on the newly chosen
      // tab.
      m_pDialog->SetFocusWithCursor(m_nFilter == 0 ? "Type_Use" : "Type_Story", MENU_CONTROL_BUTTON);
    } else {
      const int nStep = wParam == VK_LEFT ? -1 : 1;
      // m_nFilter is -1 until the page is first opened, and SetFilter accepts any number; the
      // tab's own filter stands in for a value out of range.
      const int nCurrent = m_nFilter >= 0 && m_nFilter < kItemUseFilters ? m_nFilter : nFilter;
      // The count is added before the remainder because C++ keeps the sign of a negative operand:
      // from 0 leftwards, (0 - 1 + 9) % 9 is 8, and from 8 rightwards, 18 % 9 is 0.
      ShowFilter((nCurrent + nStep + kItemUseFilters) % kItemUseFilters);
      m_pDialog->SetFocusWithCursor(kItemUseNames[m_nFilter], MENU_CONTROL_BUTTON);
    }
  }
}

void MenuItemUSe::ShowFilter(int nFilter) {
  m_nFilter = nFilter;
  RefreshItemList();
  // The help spoke of a row of the old list: none of the new list is chosen yet.
  ShowItemHelp(nullptr, 0);
}

void MenuItemUSe::OnList(UINT uMsg, WPARAM wParam) {
  if (uMsg == WM_MOUSEMOVE || uMsg == WM_MOUSEWHEEL) {
    if (m_pItemBag) ShowHelpOfSelection();
  } else if (uMsg == WM_LBUTTONDOWN) {
    // The drag begins on the press, while members and trash react to the release. Letting go
    // elsewhere does not end it in these handlers, so both dragging and click-then-click work.
    BeginDrag();
    if (m_nFilter == 0) m_pDialog->SetFocus("Role1", MENU_CONTROL_BUTTON);
  } else if (uMsg == WM_RBUTTONUP) {
    Close(1);
  } else if (CarryIsKey(uMsg, wParam, VK_ESCAPE)) {
    Close(0);
  } else if (CarryIsConfirmKey(uMsg, wParam)) {
    BeginDrag();
    if (m_nFilter == 0) m_pDialog->SetFocusWithCursor("Role1", MENU_CONTROL_BUTTON);
  } else if (CarryIsKey(uMsg, wParam, VK_LEFT) || CarryIsKey(uMsg, wParam, VK_RIGHT)) {
    // Swaps filters 0 and 8; any other filter is simply listed again.
    ShowFilter(m_nFilter == 0 ? kItemUseStoryFilter : m_nFilter == kItemUseStoryFilter ? 0 : m_nFilter);
  } else if (CarryIsListMoveKey(uMsg, wParam)) {
    if (SelectedRow() < 0) return;
    ShowHelpOfSelection();
    m_pDialog->SetFocusWithCursor("ItemList", MENU_CONTROL_LISTBOX);
  }
}

// Right button and Escape work in two stages: the first puts a carried item back, the next closes
// the page.
void MenuItemUSe::OnMember(int nMember, UINT uMsg, WPARAM wParam) {
  if (uMsg == WM_LBUTTONUP) {
    if (m_bDragging) UseItemOnRow(nMember);
  } else if (uMsg == WM_RBUTTONUP) {
    if (m_bDragging)
      EndDrag();
    else
      Close(1);
  } else if (CarryIsConfirmKey(uMsg, wParam)) {
    // A result of 0 sends the focus back to the list; otherwise it stays on the member, so that
    // confirming again uses another unit.
    if (m_bDragging && UseItemOnRow(nMember) == 0) m_pDialog->SetFocusWithCursor("ItemList", MENU_CONTROL_LISTBOX);
  } else if (CarryIsKey(uMsg, wParam, VK_ESCAPE)) {
    if (m_bDragging) {
      EndDrag();
      m_pDialog->SetFocusWithCursor("ItemList", MENU_CONTROL_LISTBOX);
    } else {
      Close(0);
    }
  } else if (CarryIsKey(uMsg, wParam, VK_LEFT) || CarryIsKey(uMsg, wParam, VK_RIGHT)) {
    m_pDialog->SetFocusWithCursor("TrashCan", MENU_CONTROL_BUTTON);
  } else if (CarryIsKey(uMsg, wParam, VK_UP) || CarryIsKey(uMsg, wParam, VK_DOWN)) {
    // The cursor moves only by these keys, not by clicks, and wraps over the members shown. With 4
    // shown, Up from 0 gives 3 and Down from 3 gives 0. With none shown, Up from 0 gives -1, which
    // FocusMemberRow ignores.
    m_nRoleCursor += wParam == VK_UP ? -1 : 1;
    if (m_nRoleCursor < 0) m_nRoleCursor = m_nShownCount - 1;
    if (m_nRoleCursor >= m_nShownCount) m_nRoleCursor = 0;
    FocusMemberRow(m_nRoleCursor);
  }
}

void MenuItemUSe::OnTrash(UINT uMsg, WPARAM wParam) {
  if (uMsg == WM_LBUTTONUP) {
    if (m_bDragging) DiscardItem();
  } else if (CarryIsConfirmKey(uMsg, wParam)) {
    if (m_bDragging) {
      DiscardItem();
      m_pDialog->SetFocusWithCursor("ItemList", MENU_CONTROL_LISTBOX);
    }
  } else if (uMsg == WM_RBUTTONUP || CarryIsKey(uMsg, wParam, VK_ESCAPE)) {
    // Shares OnMember's cancel and close steps; those branches do not read the member number, so
    // the 1 has no effect.
    OnMember(1, uMsg, wParam);
  } else if (CarryIsKey(uMsg, wParam, VK_LEFT) || CarryIsKey(uMsg, wParam, VK_UP) || CarryIsKey(uMsg, wParam, VK_RIGHT) ||
             CarryIsKey(uMsg, wParam, VK_DOWN)) {
    // Every arrow leads back to the member row last reached with the keys, since the trash can has
    // no neighbours of its own.
    FocusMemberRow(m_nRoleCursor);
  }
}

// Each callback turns the user pointer, set to this in RegisterCallbacks, back into the page. CALL
// is pasted in as written and so relies on the parameter names uMsg and wParam.
#define ITEM_USE_CALLBACK(NAME, CALL)                                                 \
  void MenuItemUSe::NAME(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) {        \
    if (pUserData) static_cast<MenuItemUSe*>(pUserData)->CALL;                        \
  }
ITEM_USE_CALLBACK(OnTypeUse, OnTab(0, uMsg, wParam))
ITEM_USE_CALLBACK(OnTypeStory, OnTab(kItemUseStoryFilter, uMsg, wParam))
ITEM_USE_CALLBACK(OnItemList, OnList(uMsg, wParam))
ITEM_USE_CALLBACK(OnRole1, OnMember(1, uMsg, wParam))
ITEM_USE_CALLBACK(OnRole2, OnMember(2, uMsg, wParam))
ITEM_USE_CALLBACK(OnRole3, OnMember(3, uMsg, wParam))
ITEM_USE_CALLBACK(OnRole4, OnMember(4, uMsg, wParam))
ITEM_USE_CALLBACK(OnRole5, OnMember(5, uMsg, wParam))
ITEM_USE_CALLBACK(OnRole6, OnMember(6, uMsg, wParam))
ITEM_USE_CALLBACK(OnTrashCan, OnTrash(uMsg, wParam))
ITEM_USE_CALLBACK(OnType1, OnTab(1, uMsg, wParam))
ITEM_USE_CALLBACK(OnType2, OnTab(2, uMsg, wParam))
ITEM_USE_CALLBACK(OnType3, OnTab(3, uMsg, wParam))
ITEM_USE_CALLBACK(OnType4, OnTab(4, uMsg, wParam))
ITEM_USE_CALLBACK(OnType5, OnTab(5, uMsg, wParam))
ITEM_USE_CALLBACK(OnType6, OnTab(6, uMsg, wParam))
ITEM_USE_CALLBACK(OnType7, OnTab(7, uMsg, wParam))
#undef ITEM_USE_CALLBACK
