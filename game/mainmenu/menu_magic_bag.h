// MenuMagicBag: page 6 of the main menu (the "MagicBag" group, button "MagicBag"). The player
// breaks the current team's items down into its spirit value ("MagicSand") or compounds them by
// the workshop's recipes (g_pWorkingHouseProcess). The list shows, under one of seven type
// filters, the items the team's roles wear (filters 0..4), the soul stones set into their
// equipment (filter 5) and the bag's stacks; nine destroy and nine compound buttons stand beside
// the rows in view. Files: menu_magic_bag.cpp (page, list, row buttons, callbacks),
// menu_magic_bag_ops.cpp (destroy, compound, gain panel), menu_magic_bag_count.cpp (the count
// dialog), menu_magic_bag_help.cpp (the two help panels and their socket panels).
#pragma once

#include <cstdint>

#include "game/gui/panels/sub_menu_page.h"

struct ItemBagStruct;
struct ItemDataStruct;
class MenuGUIListBox;

// One row of soul stones of one kind set into one role's equipment.
struct MagicBagStoneRow {
  std::int32_t nItemId;
  std::int32_t nCount;  // cells holding the stone's first cell, over all five slots
  std::int32_t nSlot;   // slot in which the stone was first found
  std::int32_t nRole;   // index into the role list
};

constexpr int kMagicBagRows = 800;
constexpr int kMagicBagRoles = 9;
constexpr int kMagicBagStoneRows = 360;  // 9 roles x 5 slots x 8 cells
constexpr int kMagicBagButtons = 9;
constexpr int kMagicBagFilters = 7;
constexpr int kMagicBagRecipeIds = 2048;  // recipe ids 1..2048 are searched

// The page owns none of its dialogs (its group, the main dialog, the frame's count dialog
// "InputDialog" and message dialog "MessageDialog"). The list is a snapshot of the team's data
// rebuilt by RefreshItemList only; the row kind follows from the row index: worn rows first
// (filters 0..4), stone rows first (filter 5), then bag rows. While the count dialog or the gain
// panel is open the page dialog has neither keyboard nor mouse. Main thread only.
class MenuMagicBag : public SubMenuPage {
 public:
  explicit MenuMagicBag(MenuGUI* pDialog);

  void Open(const SubMenuOpenArgs& args) override;
  void OpenMagicBag(MenuGUI* pMainDialog, MenuGUI* pInputDialog, MenuGUI* pMessageDialog, int* pnRoleCount,
                    RoleManClass** ppRoles, int bByMouse);
  // The main dialog gets the keyboard back with the focus on "MagicBag"; the page loses it.
  void Close(int bByMouse) override;
  // The back gesture, the page dialog, then the count dialog and the gain panel while shown.
  void MsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  // The page dialog's update, the row buttons when the list's top row moved, the cursor blink.
  // The frame updates and draws the shown count and message dialogs itself.
  void Update() override;
  void RegisterCallbacks();

  // ---- List (menu_magic_bag.cpp) ----
  // Bag item types of a filter: 0 weapons 1..6, 1 type 10, 2 type 7, 3 type 8, 4 type 9, 5 type
  // 11, 6 types 13 and 14.
  static bool FilterTakesType(int nFilter, int nType);
  void RefreshItemList();
  // Each row's first recipe (ids 1..2048) whose source item is the row's item; the rows' yield
  // and cost elements; a row whose cost passes the spirit value is disabled.
  void FindRecipes();
  void RefreshRowButtons();
  // Adds to the team's spirit value (kept within 0..999999) and shows it.
  void AddSpiritValue(int nDelta);

  // ---- Destroy, compound and the gain panel (menu_magic_bag_ops.cpp) ----
  // Both return the units actually operated (0 for nothing): a count above the largest count,
  // above what the spirit value pays or what the bag can take is lowered first, and units that
  // cannot be found are not paid for. Sound 88 plays for any row that was operated on.
  int DestroyItem(int nRow, int nCount);
  int CompoundItem(int nRow, int nCount);
  void ShowGain(int nItemId, int nAmount);
  void GainMsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

  // ---- The count dialog (menu_magic_bag_count.cpp) ----
  void RegisterInputCallbacks();
  void OpenCountInput();
  // The largest count of a row: worn 1, stone row its count, bag row the bag's total of the item.
  int RowMaxCount(int nRow) const;

  // ---- Help panels (menu_magic_bag_help.cpp) ----
  // Rows 0..row count; the row numbered like the row count has no item and hides the panel.
  void ShowItemHelp(int nRow);
  void ShowCompoundHelp(int nRow);
  void ShowEquipSockets(int nItemId, const char* pszPanel);
  void ShowStoneFrame(const ItemDataStruct* pItem, const char* pszPanel);

  // ---- State for the frame and the tests ----
  int GetFilter() const { return m_nFilter; }
  void SetFilter(int nFilter) { m_nFilter = nFilter; }
  int GetRowCount() const { return m_nRowCount; }
  int GetRowItem(int nRow) const { return nRow >= 0 && nRow < m_nRowCount ? m_RowItem[nRow] : 0; }
  int GetRowRecipe(int nRow) const { return nRow >= 0 && nRow < m_nRowCount ? m_RowRecipe[nRow] : 0; }
  int GetEquipRowCount() const { return m_nEquipRowCount; }
  int GetStoneRowCount() const { return m_nStoneRowCount; }
  const MagicBagStoneRow* GetStoneRow(int nRow) const {
    return nRow >= 0 && nRow < m_nStoneRowCount ? &m_StoneRows[nRow] : nullptr;
  }
  int GetEquipRowRole(int nRow) const { return nRow >= 0 && nRow < m_nEquipRowCount ? m_EquipRowRole[nRow] : -1; }
  int GetSpiritValue() const { return m_nSpiritValue; }
  int GetCount() const { return m_nCount; }
  int GetMaxCount() const { return m_nMaxCount; }
  int GetMode() const { return m_nMode; }
  int GetOpRow() const { return m_nOpRow; }
  void SetOperation(int nMode, int nRow) { m_nMode = nMode, m_nOpRow = nRow; }
  int IsGainArmed() const { return m_bGainArmed; }
  int IsInputCursorShown() const { return m_bInputCursor; }

  // ---- Callbacks ----
  static void OnTypeWeapon(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnTypeHead(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnTypeArmor(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnTypeBoot(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnTypeWear(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnTypeSoul(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnTypeItem(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnItemList(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  // The row buttons: user data is the page; the button's number is bound by the registration.
  static void OnDestroy1(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnDestroy2(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnDestroy3(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnDestroy4(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnDestroy5(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnDestroy6(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnDestroy7(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnDestroy8(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnDestroy9(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnCompound1(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnCompound2(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnCompound3(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnCompound4(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnCompound5(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnCompound6(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnCompound7(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnCompound8(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnCompound9(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  // The count dialog.
  static void OnInput(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnMax(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnMin(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnCountUp(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnCountDown(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnAnsButton1(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnAnsButton2(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);

 private:
  // menu_magic_bag.cpp
  void OnType(int nFilter, UINT uMsg, WPARAM wParam);
  void OnList(UINT uMsg, WPARAM wParam);
  // What both row buttons do alike (hover, confirm with mode nMode, Escape, right click);
  // false for a message left to the button.
  bool OnRowButtonCommon(int nMode, int nTop, int r, UINT uMsg, WPARAM wParam);
  void OnDestroyButton(int i, UINT uMsg, WPARAM wParam);
  void OnCompoundButton(int i, UINT uMsg, WPARAM wParam);
  void ChangeFilter(int nFilter);
  void ShowBothHelp(int nRow);
  bool RowExists(int nTop, int nRow) const { return nTop >= 0 && nRow >= 0 && nRow < m_nRowCount; }
  MenuGUIListBox* ItemList() const;
  int TopRow() const;
  int SelectedRow() const;
  // menu_magic_bag_ops.cpp
  int DestroyStones(const MagicBagStoneRow& row, int nCount);
  int CompoundStones(const MagicBagStoneRow& row, int nCount, int nResult, int nResultCount);
  // menu_magic_bag_count.cpp
  void OnCountButton(int nButton, UINT uMsg, WPARAM wParam);
  void OnInputField(UINT uMsg, WPARAM wParam);
  void OnAnswer(int nAnswer, UINT uMsg, WPARAM wParam);
  void ClampCount();
  void SetCount(int nCount);
  void CloseCountInput();
  void CancelCountInput(int bMoveCursor);
  void ConfirmCount();
  // menu_magic_bag_help.cpp
  void FillHelpPanel(const char* pszPanel, const char* pszSoul, int nItemId, int nTitleText);

  MenuGUI* m_pInputDialog = nullptr;
  MenuGUI* m_pMessageDialog = nullptr;
  // The typed positions (tens, units) as values: the tens position holds count / 10 whole, so a
  // count of 100 and more survives a following digit or Backspace and never turns negative.
  int m_InputDigits[2] = {};
  int m_bGainArmed = 0;
  int m_bInputCursor = 0;
  int m_nBlinkFrame = 0;
  int m_nMode = -1;
  int m_nOpRow = -1;
  int m_nCount = 0;
  int m_nMaxCount = 0;
  std::int32_t m_RowRecipe[kMagicBagRows] = {};
  RoleManClass** m_ppRoles = nullptr;
  int m_nRoleCount = 0;
  int m_nFilter = -1;
  std::int32_t m_EquipRowRole[kMagicBagRoles] = {};
  int m_nEquipRowCount = 0;
  MagicBagStoneRow m_StoneRows[kMagicBagStoneRows] = {};
  int m_nStoneRowCount = 0;
  ItemBagStruct* m_pItemBag = nullptr;
  int m_nRowCount = 0;
  std::int32_t m_RowItem[kMagicBagRows] = {};
  int m_nSpiritValue = 0;
  int m_nLastTop = 0;
};
