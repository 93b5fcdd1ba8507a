// The item bag page: opening and closing, messages and frames, the list with its recipes and
// row buttons, the spirit value and the callbacks of the type buttons, the list and the rows.
#include "game/mainmenu/menu_magic_bag.h"

#include <cstdio>
#include <unordered_map>

#include "game/data/item_bag.h"
#include "game/data/item_class.h"
#include "game/data/role_data.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "game/mainmenu/carry_page_helpers.h"
#include "game/workshop/working_house_data.h"

using namespace carry_page;

namespace {

constexpr int kMagicBagSandTitle = 748;
constexpr int kMagicBagRecipeSource = 13;  // recipe word: the source item
constexpr const char* kMagicBagTypeNames[kMagicBagFilters] = {"Type_Weapon", "Type_Head", "Type_Armor", "Type_Boot",
                                                               "Type_Wear",   "Type_Soul", "Type_Item"};
constexpr const char* kMagicBagDestroyNames[kMagicBagButtons] = {"Destroy1", "Destroy2", "Destroy3", "Destroy4", "Destroy5",
                                                                 "Destroy6", "Destroy7", "Destroy8", "Destroy9"};
constexpr const char* kMagicBagCompoundNames[kMagicBagButtons] = {"Compound1", "Compound2", "Compound3",
                                                                  "Compound4", "Compound5", "Compound6",
                                                                  "Compound7", "Compound8", "Compound9"};
constexpr const char* kMagicBagPanels[] = {"Recipe", "ItemHelp", "CompoundItemHelp", "ItemSoul", "CompoundItemSoul"};

RoleManGroupClass* MagicBagGroup() {
  return g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleManGroup() : nullptr;
}

int MagicBagTeamSpirit() {
  RoleManGroupClass* pGroup = MagicBagGroup();
  return pGroup ? pGroup->GetSpiritValue() : 0;
}

void MagicBagSetNumber(MenuGUIElement* e, int nValue) {
  char sz[16];
  std::snprintf(sz, sizeof sz, "%d", nValue);
  CarrySetShownText(e, sz);
}

}  // namespace

MenuMagicBag::MenuMagicBag(MenuGUI* pDialog) : SubMenuPage(pDialog, "MagicBag") {}

void MenuMagicBag::Open(const SubMenuOpenArgs& args) {
  OpenMagicBag(args.pMainDialog, args.pInputDialog, args.pMessageDialog, args.pnRoleCount, args.ppRoles,
               args.bByMouse);
}

void MenuMagicBag::OpenMagicBag(MenuGUI* pMainDialog, MenuGUI* pInputDialog, MenuGUI* pMessageDialog,
                                int* pnRoleCount, RoleManClass** ppRoles, int bByMouse) {
  m_pInputDialog = pInputDialog;
  m_pMessageDialog = pMessageDialog;
  m_ppRoles = ppRoles;
  const int nRoles = pnRoleCount ? *pnRoleCount : 0;
  m_nRoleCount = nRoles < 0 ? 0 : nRoles > kMagicBagRoles ? kMagicBagRoles : nRoles;
  m_pMainDialog = pMainDialog;
  if (m_pMainDialog) m_pMainDialog->EnableKeyboardInput(false);
  RegisterCallbacks();
  RegisterInputCallbacks();
  m_pDialog->EnableKeyboardInput(true);
  m_pDialog->EnableMouseInput(true);
  m_pDialog->ShowAll();
  m_nFilter = 0;
  RefreshItemList();
  FocusPageControl("ItemList", MENU_CONTROL_LISTBOX, bByMouse);
  ShowItemHelp(0);
  ShowCompoundHelp(0);
  AddSpiritValue(0);
  RefreshRowButtons();
  m_nLastTop = TopRow();
  CarrySetShownText(m_pDialog->GetElement("MagicSand", MENU_CONTROL_STATIC, "Title"), CarryMainText(kMagicBagSandTitle));
}

void MenuMagicBag::Close(int bByMouse) {
  if (m_pMainDialog) {
    m_pMainDialog->EnableKeyboardInput(true);
    if (bByMouse)
      m_pMainDialog->SetFocus("MagicBag", MENU_CONTROL_BUTTON);
    else
      m_pMainDialog->SetFocusWithCursor("MagicBag", MENU_CONTROL_BUTTON);
  }
  m_pDialog->EnableKeyboardInput(false);
}

void MenuMagicBag::MsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  SubMenuPage::MsgProc(hWnd, uMsg, wParam, lParam);
  if (m_pInputDialog && m_pInputDialog->IsVisible()) m_pInputDialog->MsgProc(hWnd, uMsg, wParam, lParam);
  if (m_pMessageDialog && m_pMessageDialog->IsVisible()) GainMsgProc(hWnd, uMsg, wParam, lParam);
}

void MenuMagicBag::Update() {
  m_pDialog->Update(30.0f);
  const int nTop = TopRow();
  if (nTop != m_nLastTop) {
    RefreshRowButtons();
    m_nLastTop = nTop;
  }
  if (m_pInputDialog) {
    m_nBlinkFrame = (m_nBlinkFrame + 1) % 20;
    if (m_nBlinkFrame == 0) {
      m_bInputCursor = !m_bInputCursor;
      m_pInputDialog->ShowElement("Input", MENU_CONTROL_BUTTON, "Cursor", m_bInputCursor);
    }
  }
}

void MenuMagicBag::RegisterCallbacks() {
  static constexpr MenuGUICallback kTypes[kMagicBagFilters] = {OnTypeWeapon, OnTypeHead, OnTypeArmor, OnTypeBoot,
                                                               OnTypeWear,   OnTypeSoul, OnTypeItem};
  static constexpr MenuGUICallback kDestroy[kMagicBagButtons] = {OnDestroy1, OnDestroy2, OnDestroy3, OnDestroy4, OnDestroy5,
                                                                 OnDestroy6, OnDestroy7, OnDestroy8, OnDestroy9};
  static constexpr MenuGUICallback kCompound[kMagicBagButtons] = {OnCompound1, OnCompound2, OnCompound3,
                                                                  OnCompound4, OnCompound5, OnCompound6,
                                                                  OnCompound7, OnCompound8, OnCompound9};
  if (MenuGUIControl* p = CarryFind(m_pDialog, "ItemList", MENU_CONTROL_LISTBOX)) p->SetCallback(OnItemList, this);
  for (int k = 0; k < kMagicBagFilters; ++k)
    if (MenuGUIControl* p = CarryFind(m_pDialog, kMagicBagTypeNames[k], MENU_CONTROL_BUTTON)) p->SetCallback(kTypes[k], this);
  for (int k = 0; k < kMagicBagButtons; ++k) {
    if (MenuGUIControl* p = CarryFind(m_pDialog, kMagicBagDestroyNames[k], MENU_CONTROL_BUTTON))
      p->SetCallback(kDestroy[k], this);
    if (MenuGUIControl* p = CarryFind(m_pDialog, kMagicBagCompoundNames[k], MENU_CONTROL_BUTTON))
      p->SetCallback(kCompound[k], this);
  }
}

MenuGUIListBox* MenuMagicBag::ItemList() const { return CarryFindList(m_pDialog, "ItemList"); }

int MenuMagicBag::TopRow() const {
  MenuGUIListBox* pList = ItemList();
  return pList ? pList->GetTopRow() : -1;
}

int MenuMagicBag::SelectedRow() const {
  MenuGUIListBox* pList = ItemList();
  return pList ? pList->GetSelectedIndex() : -1;
}

// ---- The list ----

bool MenuMagicBag::FilterTakesType(int nFilter, int nType) {
  switch (nFilter) {
    case 0: return nType >= 1 && nType <= 6;
    case 1: return nType == 10;
    case 2: return nType == 7;
    case 3: return nType == 8;
    case 4: return nType == 9;
    case 5: return nType == 11;
    case 6: return nType == 13 || nType == 14;
    default: return false;
  }
}

void MenuMagicBag::RefreshItemList() {
  for (const char* pszName : kMagicBagPanels) CarryShowControl(m_pDialog, pszName, MENU_CONTROL_STATIC, false);
  m_nRowCount = 0;
  m_nEquipRowCount = 0;
  m_nStoneRowCount = 0;
  for (std::int32_t& n : m_RowItem) n = 0;
  for (std::int32_t& n : m_EquipRowRole) n = 0;
  for (MagicBagStoneRow& row : m_StoneRows) row = MagicBagStoneRow{};
  RoleManGroupClass* pGroup = MagicBagGroup();
  if (!pGroup) return;
  m_pItemBag = pGroup->GetPlayerGroupItem();
  MenuGUIListBox* pList = ItemList();
  if (!pList) return;
  pList->RemoveAllItems();
  MenuGUIControl* pTemplate = pList->GetRowControl();
  for (int k = 0; k < kMagicBagFilters; ++k)
    CarrySetLock(m_pDialog, kMagicBagTypeNames[k], MENU_CONTROL_BUTTON, k == m_nFilter);

  // Appends a row of the item; the owner's name is hidden when null.
  auto addRow = [&](int nItemId, const char* pszOwner, int nCount) {
    m_RowItem[m_nRowCount++] = nItemId;
    MenuGUIControl* pRow = CarryCloneRow(pTemplate);
    if (!pRow) return;
    CarrySetShownText(pRow->GetElement("ItemTitle"), g_pItemClass ? g_pItemClass->GetItemName(nItemId) : "");
    if (pszOwner)
      CarrySetShownText(pRow->GetElement("ItemUser"), pszOwner);
    else
      CarryShowElement(pRow->GetElement("ItemUser"), 0);
    MagicBagSetNumber(pRow->GetElement("ItemCount"), nCount);
    if (FAILED(pList->AddItem(pRow))) GUIDelete(pRow);
  };

  if (m_nFilter >= 0 && m_nFilter < kRoleEquipSlots) {
    for (int r = 0; m_ppRoles && r < m_nRoleCount; ++r) {
      RoleManClass* pRole = m_ppRoles[r];
      if (!pRole) continue;
      const ItemStackStruct& slot = pRole->GetRoleData()->Equipment[m_nFilter];
      if (slot.nItemId == 0) continue;
      m_EquipRowRole[m_nEquipRowCount++] = r;
      addRow(slot.nItemId, pRole->GetName(), slot.nCount);
    }
  } else if (m_nFilter == 5) {
    for (int r = 0; m_ppRoles && r < m_nRoleCount; ++r) {
      RoleManClass* pRole = m_ppRoles[r];
      if (!pRole) continue;
      for (int s = 0; s < kRoleEquipSlots; ++s) {
        const ItemStackStruct& slot = pRole->GetRoleData()->Equipment[s];
        for (int c = 0; c < kSocketCells; ++c) {
          const int v = slot.nSocket[c];
          if (v <= 0) continue;
          int k = 0;
          while (k < m_nStoneRowCount && !(m_StoneRows[k].nItemId == v && m_StoneRows[k].nRole == r)) ++k;
          if (k < m_nStoneRowCount)
            ++m_StoneRows[k].nCount;
          else if (m_nStoneRowCount < kMagicBagStoneRows)
            m_StoneRows[m_nStoneRowCount++] = MagicBagStoneRow{v, 1, s, r};
        }
      }
    }
    for (int k = 0; k < m_nStoneRowCount; ++k) {
      const MagicBagStoneRow& row = m_StoneRows[k];
      addRow(row.nItemId, m_ppRoles[row.nRole]->GetName(), row.nCount);
    }
  }

  const int nStacks = m_pItemBag ? m_pItemBag->nCount : 0;
  for (int i = 0; i < nStacks && i < kItemBagMaxStacks && m_nRowCount < kMagicBagRows; ++i) {
    const ItemStackStruct& stack = m_pItemBag->Stacks[i];
    const ItemDataStruct* pItem = ItemRecord(stack.nItemId);
    if (!pItem || !FilterTakesType(m_nFilter, pItem->nType) || stack.nItemId == 0 || stack.nCount == 0) continue;
    addRow(stack.nItemId, nullptr, stack.nCount);
  }
  FindRecipes();
}

void MenuMagicBag::FindRecipes() {
  for (std::int32_t& n : m_RowRecipe) n = 0;
  MenuGUIListBox* pList = ItemList();
  if (!pList || !MagicBagGroup()) return;
  // The first recipe id of each source item, in id order (the first match wins).
  std::unordered_map<int, int> firstRecipe;
  if (g_pWorkingHouseProcess) {
    for (int id = 1; id <= kMagicBagRecipeIds; ++id) {
      const std::int32_t* p = g_pWorkingHouseProcess->GetCompoundData(id);
      if (!p) continue;
      firstRecipe.emplace(p[kMagicBagRecipeSource], id);
    }
  }
  const int nSpirit = MagicBagTeamSpirit();
  for (int r = 0; r < m_nRowCount; ++r) {
    const auto it = firstRecipe.find(m_RowItem[r]);
    if (it != firstRecipe.end()) m_RowRecipe[r] = it->second;
    MenuGUIListBoxItem* pItem = pList->GetItem(r);
    MenuGUIControl* pRow = pItem ? pItem->pControl : nullptr;
    if (!pRow) continue;
    const ItemDataStruct* pRecord = ItemRecord(m_RowItem[r]);
    // Record word 18: the spirit one unit gives when destroyed.
    MagicBagSetNumber(pRow->GetElement("Destroy"), pRecord ? pRecord->nMaterialCount : 0);
    if (m_RowRecipe[r] > 0) {
      const int nCost = g_pWorkingHouseProcess->GetCompoundSpiritCost(m_RowRecipe[r]);
      MagicBagSetNumber(pRow->GetElement("Combine"), nCost);
      if (nSpirit < nCost) pRow->SetEnabled(false);
    } else {
      CarryShowElement(pRow->GetElement("Combine"), 0);
    }
  }
}

void MenuMagicBag::RefreshRowButtons() {
  if (!ItemList()) return;
  const int nTop = TopRow();
  for (int n = 1; n <= kMagicBagButtons; ++n) {
    const bool bShow = m_nRowCount >= 10 || n <= m_nRowCount;
    CarryShowControl(m_pDialog, kMagicBagDestroyNames[n - 1], MENU_CONTROL_BUTTON, bShow);
    CarryShowControl(m_pDialog, kMagicBagCompoundNames[n - 1], MENU_CONTROL_BUTTON, bShow);
  }
  const int nSpirit = MagicBagTeamSpirit();
  for (int n = 1; n <= kMagicBagButtons; ++n) {
    MenuGUIControl* pCompound = CarryFind(m_pDialog, kMagicBagCompoundNames[n - 1], MENU_CONTROL_BUTTON);
    if (!pCompound) continue;
    const int r = nTop + n - 1;
    const int nRecipe = RowExists(nTop, r) ? m_RowRecipe[r] : 0;
    const int nCost = nRecipe > 0 && g_pWorkingHouseProcess ? g_pWorkingHouseProcess->GetCompoundSpiritCost(nRecipe) : 0;
    pCompound->SetEnabled(nRecipe > 0 && nCost <= nSpirit);
    pCompound->SetVisible(nRecipe >= 1);
  }
}

void MenuMagicBag::AddSpiritValue(int nDelta) {
  RoleManGroupClass* pGroup = MagicBagGroup();
  if (!pGroup) return;
  pGroup->AddSpiritValue(nDelta);
  m_nSpiritValue = pGroup->GetSpiritValue();
  MagicBagSetNumber(m_pDialog->GetElement("MagicSand", MENU_CONTROL_STATIC, "Count"), m_nSpiritValue);
}

// ---- Callbacks ----

void MenuMagicBag::ShowBothHelp(int nRow) {
  ShowItemHelp(nRow);
  ShowCompoundHelp(nRow);
}

void MenuMagicBag::ChangeFilter(int nFilter) {
  m_nFilter = nFilter;
  RefreshItemList();
  RefreshRowButtons();
}

void MenuMagicBag::OnType(int nFilter, UINT uMsg, WPARAM wParam) {
  if (uMsg == WM_LBUTTONUP) {
    m_pDialog->SetFocus("ItemList", MENU_CONTROL_LISTBOX);
    ChangeFilter(nFilter);
  } else if (CarryIsConfirmKey(uMsg, wParam)) {
    m_pDialog->SetFocusWithCursor("ItemList", MENU_CONTROL_LISTBOX);
    ChangeFilter(nFilter);
  } else if (CarryIsKey(uMsg, wParam, VK_ESCAPE)) {
    Close(0);
  } else if (CarryIsKey(uMsg, wParam, VK_LEFT) || CarryIsKey(uMsg, wParam, VK_RIGHT)) {
    const int nStep = wParam == VK_LEFT ? -1 : 1;
    const int nCurrent = m_nFilter >= 0 && m_nFilter < kMagicBagFilters ? m_nFilter : nFilter;
    const int nNext = (nCurrent + nStep + kMagicBagFilters) % kMagicBagFilters;
    m_pDialog->SetFocusWithCursor(kMagicBagTypeNames[nNext], MENU_CONTROL_BUTTON);
    ChangeFilter(nNext);
  } else if (uMsg == WM_RBUTTONUP) {
    Close(1);
  }
}

void MenuMagicBag::OnList(UINT uMsg, WPARAM wParam) {
  const int nSelected = SelectedRow();
  if (uMsg == WM_MOUSEMOVE) {
    if (nSelected >= 0 && m_pItemBag) ShowBothHelp(nSelected);
  } else if (CarryIsKey(uMsg, wParam, VK_ESCAPE)) {
    if (m_nFilter >= 0 && m_nFilter < kMagicBagFilters)
      m_pDialog->SetFocusWithCursor(kMagicBagTypeNames[m_nFilter], MENU_CONTROL_BUTTON);
  } else if (CarryIsListMoveKey(uMsg, wParam)) {
    if (nSelected < 0) return;
    if (m_pItemBag) {
      ShowBothHelp(nSelected);
      RefreshRowButtons();
    }
    m_pDialog->SetFocusWithCursor("ItemList", MENU_CONTROL_LISTBOX);
  } else if ((uMsg == WM_KEYDOWN || CarryIsKeyMsg(uMsg)) && (wParam == VK_LEFT || wParam == VK_RIGHT)) {
    const int v = nSelected - TopRow();
    if (nSelected < 0 || v < 0 || v >= kMagicBagButtons) return;
    MenuGUIControl* pCompound = CarryFind(m_pDialog, kMagicBagCompoundNames[v], MENU_CONTROL_BUTTON);
    if (wParam == VK_LEFT) {
      if (!pCompound) return;
      m_pDialog->SetFocusWithCursor(pCompound->GetEnabled() ? kMagicBagCompoundNames[v] : kMagicBagDestroyNames[v],
                                    MENU_CONTROL_BUTTON);
    } else {
      m_pDialog->SetFocusWithCursor(kMagicBagDestroyNames[v], MENU_CONTROL_BUTTON);
    }
  } else if (uMsg == WM_RBUTTONUP) {
    Close(1);
  } else if (uMsg == WM_MOUSEWHEEL) {
    if (nSelected >= 0 && m_pItemBag) {
      ShowBothHelp(nSelected);
      RefreshRowButtons();
    }
  }
}

bool MenuMagicBag::OnRowButtonCommon(int nMode, int nTop, int r, UINT uMsg, WPARAM wParam) {
  if (uMsg == WM_MOUSEMOVE) {
    if (RowExists(nTop, r) && m_pItemBag) ShowBothHelp(r);
  } else if (CarryIsConfirmKey(uMsg, wParam) || uMsg == WM_LBUTTONUP) {
    // A button whose row does not exist (hidden, or a list without a scroll bar) opens nothing.
    if (!RowExists(nTop, r)) return true;
    m_nMode = nMode;
    m_nOpRow = r;
    OpenCountInput();
  } else if (CarryIsKey(uMsg, wParam, VK_ESCAPE)) {
    if (m_nFilter >= 0 && m_nFilter < kMagicBagFilters)
      m_pDialog->SetFocusWithCursor(kMagicBagTypeNames[m_nFilter], MENU_CONTROL_BUTTON);
  } else if (uMsg == WM_RBUTTONUP) {
    Close(1);
  } else {
    return false;
  }
  return true;
}

void MenuMagicBag::OnDestroyButton(int i, UINT uMsg, WPARAM wParam) {
  MenuGUIListBox* pList = ItemList();
  if (!pList) return;
  const int nTop = TopRow();
  const int r = nTop + i;
  if (OnRowButtonCommon(0, nTop, r, uMsg, wParam)) return;
  if (CarryIsKey(uMsg, wParam, VK_LEFT)) {
    pList->SelectItem(r);
    m_pDialog->SetFocusWithCursor("ItemList", MENU_CONTROL_LISTBOX);
  } else if (CarryIsKey(uMsg, wParam, VK_RIGHT)) {
    MenuGUIControl* pCompound = CarryFind(m_pDialog, kMagicBagCompoundNames[i], MENU_CONTROL_BUTTON);
    if (!pCompound) return;
    if (pCompound->GetEnabled()) {
      m_pDialog->SetFocusWithCursor(kMagicBagCompoundNames[i], MENU_CONTROL_BUTTON);
    } else {
      pList->SelectItem(r);
      m_pDialog->SetFocusWithCursor("ItemList", MENU_CONTROL_LISTBOX);
    }
  } else if (CarryIsKey(uMsg, wParam, VK_UP) || CarryIsKey(uMsg, wParam, VK_DOWN)) {
    const int j = wParam == VK_UP ? (i == 0 ? kMagicBagButtons - 1 : i - 1) : (i == kMagicBagButtons - 1 ? 0 : i + 1);
    if (!RowExists(nTop, nTop + j)) return;
    m_pDialog->SetFocusWithCursor(kMagicBagDestroyNames[j], MENU_CONTROL_BUTTON);
    ShowBothHelp(nTop + j);
  }
}

void MenuMagicBag::OnCompoundButton(int i, UINT uMsg, WPARAM wParam) {
  MenuGUIListBox* pList = ItemList();
  if (!pList) return;
  const int nTop = TopRow();
  const int r = nTop + i;
  if (OnRowButtonCommon(1, nTop, r, uMsg, wParam)) return;
  if (CarryIsKey(uMsg, wParam, VK_LEFT)) {
    m_pDialog->SetFocusWithCursor(kMagicBagDestroyNames[i], MENU_CONTROL_BUTTON);
  } else if (CarryIsKey(uMsg, wParam, VK_RIGHT)) {
    pList->SelectItem(r);
    m_pDialog->SetFocusWithCursor("ItemList", MENU_CONTROL_LISTBOX);
  } else if (CarryIsKey(uMsg, wParam, VK_UP) || CarryIsKey(uMsg, wParam, VK_DOWN)) {
    // The next button in the direction that is missing or enabled; at the latest this one.
    const int nStep = wParam == VK_UP ? kMagicBagButtons - 1 : 1;
    int j = (i + nStep) % kMagicBagButtons;
    for (int k = 0; k < kMagicBagButtons; ++k, j = (j + nStep) % kMagicBagButtons) {
      MenuGUIControl* p = CarryFind(m_pDialog, kMagicBagCompoundNames[j], MENU_CONTROL_BUTTON);
      if (!p || p->GetEnabled()) break;
    }
    if (!RowExists(nTop, nTop + j)) return;
    m_pDialog->SetFocusWithCursor(kMagicBagCompoundNames[j], MENU_CONTROL_BUTTON);
    ShowBothHelp(nTop + j);
  }
}

#define MAGIC_BAG_CALLBACK(NAME, CALL)                                         \
  void MenuMagicBag::NAME(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) { \
    if (pUserData) static_cast<MenuMagicBag*>(pUserData)->CALL;                \
  }
MAGIC_BAG_CALLBACK(OnTypeWeapon, OnType(0, uMsg, wParam))
MAGIC_BAG_CALLBACK(OnTypeHead, OnType(1, uMsg, wParam))
MAGIC_BAG_CALLBACK(OnTypeArmor, OnType(2, uMsg, wParam))
MAGIC_BAG_CALLBACK(OnTypeBoot, OnType(3, uMsg, wParam))
MAGIC_BAG_CALLBACK(OnTypeWear, OnType(4, uMsg, wParam))
MAGIC_BAG_CALLBACK(OnTypeSoul, OnType(5, uMsg, wParam))
MAGIC_BAG_CALLBACK(OnTypeItem, OnType(6, uMsg, wParam))
MAGIC_BAG_CALLBACK(OnItemList, OnList(uMsg, wParam))
MAGIC_BAG_CALLBACK(OnDestroy1, OnDestroyButton(0, uMsg, wParam))
MAGIC_BAG_CALLBACK(OnDestroy2, OnDestroyButton(1, uMsg, wParam))
MAGIC_BAG_CALLBACK(OnDestroy3, OnDestroyButton(2, uMsg, wParam))
MAGIC_BAG_CALLBACK(OnDestroy4, OnDestroyButton(3, uMsg, wParam))
MAGIC_BAG_CALLBACK(OnDestroy5, OnDestroyButton(4, uMsg, wParam))
MAGIC_BAG_CALLBACK(OnDestroy6, OnDestroyButton(5, uMsg, wParam))
MAGIC_BAG_CALLBACK(OnDestroy7, OnDestroyButton(6, uMsg, wParam))
MAGIC_BAG_CALLBACK(OnDestroy8, OnDestroyButton(7, uMsg, wParam))
MAGIC_BAG_CALLBACK(OnDestroy9, OnDestroyButton(8, uMsg, wParam))
MAGIC_BAG_CALLBACK(OnCompound1, OnCompoundButton(0, uMsg, wParam))
MAGIC_BAG_CALLBACK(OnCompound2, OnCompoundButton(1, uMsg, wParam))
MAGIC_BAG_CALLBACK(OnCompound3, OnCompoundButton(2, uMsg, wParam))
MAGIC_BAG_CALLBACK(OnCompound4, OnCompoundButton(3, uMsg, wParam))
MAGIC_BAG_CALLBACK(OnCompound5, OnCompoundButton(4, uMsg, wParam))
MAGIC_BAG_CALLBACK(OnCompound6, OnCompoundButton(5, uMsg, wParam))
MAGIC_BAG_CALLBACK(OnCompound7, OnCompoundButton(6, uMsg, wParam))
MAGIC_BAG_CALLBACK(OnCompound8, OnCompoundButton(7, uMsg, wParam))
MAGIC_BAG_CALLBACK(OnCompound9, OnCompoundButton(8, uMsg, wParam))
#undef MAGIC_BAG_CALLBACK
