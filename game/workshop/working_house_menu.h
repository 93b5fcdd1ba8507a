// CWorkingHouseMenu: the one object behind the workshop's four station menus. It holds the open
// station dialog and the three shared sub-dialogs (input, question, get), the menus' work areas,
// and the links back to the workshop (its state word, camera control and save block). The
// workshop hands it every window message of game mode 60 and has it draw after the scene; a
// station's "CLOSE" control closes the open menu through CloseCallback.
#pragma once

#include <cstdint>

#include "engine/core/ks_handle.h"
#include "platform/win32/win_types.h"

class CWorkingHouseCameraCtrl;
class MenuGUI;
class MenuGUIListBox;
class MenuKestrel3D;
class RoleManClass;
class RoleManGroupClass;
struct ItemBagStruct;
struct ItemDataStruct;
struct WorkingHouseSaveBlock;

constexpr int kWorkingHouseRecycleRows = 800;
constexpr int kWorkingHouseCompoundRows = 2048;

// The dialogs belong to the workshop, the state word, camera control and block to CWorkingHouse;
// the frame owns its two role arrays. A null dialog is skipped everywhere. Main thread only.
class CWorkingHouseMenu {
 public:
  CWorkingHouseMenu(KsID dwWorldID, KsID dwSceneID, MenuKestrel3D* pMenu3D);
  ~CWorkingHouseMenu();
  CWorkingHouseMenu(const CWorkingHouseMenu&) = delete;
  CWorkingHouseMenu& operator=(const CWorkingHouseMenu&) = delete;

  // After each scene load (the camera control is new with each visit).
  void Attach(int* pState, CWorkingHouseCameraCtrl* pCameraCtrl);
  void SetSaveBlock(WorkingHouseSaveBlock* pBlock) { m_pSaveBlock = pBlock; }
  // The station dialog; a dialog (not null) shows all its top-level controls.
  void SetDialog(MenuGUI* pDialog);
  // Hides every visible control of the station dialog (their fade-outs start).
  void HideDialog();
  MenuGUI* GetDialog() const { return m_pDialog; }
  // Per-frame hook of the idle state: nothing.
  void Process() {}
  // In states 5..16: the station dialog, then the input, question and get dialogs, when visible.
  void Render();
  // The result of the last dialog that took the message; 0 in states 1..3.
  int MsgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
  // The open menu's close, chosen by the workshop state (6, 9, 12, 15; others nothing).
  void OnClose();
  // The "CLOSE" control's callback (user data: the frame).
  static void CloseCallback(UINT message, WPARAM wParam, LPARAM lParam, void* pUserData);

  // The stations' closes: state, camera move and fade-out (working_house_stations.cpp).
  void CloseRecycle();
  void CloseCompound();
  void CloseLevelUp();
  void CloseImmortal();

  // ---- LevelUp (working_house_level_up.cpp): column 0 recycling, 1 compounding.
  void OpenLevelUp(MenuGUI* pDialog);
  void FillLevelUp();
  void FillLevelUpColumn(int nKind, int nLevel);
  // Pays the level record's points and materials and raises the level; nothing when short.
  void LevelUpFunction(int nKind);
  static void LevelUpButtonCallback(UINT message, WPARAM wParam, LPARAM lParam, void* pUserData);

  // ---- Immortal (working_house_immortal.cpp): charms for luck balls.
  void OpenImmortal(MenuGUI* pDialog);
  void FillImmortalRoles();
  void FillCharmList();
  void RefreshImmortalRole();
  void ShowRoleCharm();
  void ShowCharmInfo(int nRow);
  // 0 no charm, below 0 the role's present charm, else that item's model on the doll.
  void PreviewCharm(int nItemId);
  void ApplyCharm();
  static void RoleButtonCallback(UINT message, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void CharmListCallback(UINT message, WPARAM wParam, LPARAM lParam, void* pUserData);

  // ---- Item panel, get dialog and count input (working_house_item_panel.cpp).
  void ShowItemInfo(const char* pszPanel, const char* pszCellPanel, int nItemId);
  void ShowEquipmentCells(const ItemDataStruct* pItem, const char* pszCellPanel);
  void ShowSoulStoneShape(const ItemDataStruct* pItem, const char* pszCellPanel);
  void OpenGetDialog();
  void FillGetDialog();
  void CloseGetDialog();
  void SetGetDialogCallbacks();
  static void GetDialogCallback(UINT message, WPARAM wParam, LPARAM lParam, void* pUserData);
  void CloseInputDialog();
  // The count scheme of the input dialog's buttons (0 "Plus", 1 "Minus", 2 "Sure", 3
  // "Cancel"): steps *pCount within 0..nMax; the answer says what the message asks for.
  enum InputAnswer { kInputNone, kInputStepped, kInputConfirm, kInputCancel };
  static InputAnswer StepInputCount(int nButton, UINT message, WPARAM wParam, int* pCount, int nMax);
  // Refreshes "ItemValue" and "ItemCount" of the input dialog's "Pannel".
  void ShowInputValues(int nCount);

  // ---- Compound (working_house_compound.cpp).
  void OpenCompound(MenuGUI* pDialog, MenuGUI* pQuestionDialog, MenuGUI* pGetDialog, MenuGUI* pInputDialog);
  void InitCompound();
  void UpdateRecipeStates();
  void BuildCompoundList(int nTab);
  void ShowRecipeDetail();
  void ShowRecipeItems(const std::int32_t* pRecipe);
  void OpenCompoundInput();
  void InitCompoundInput();
  void OpenQuestionDialog();
  void CloseQuestionDialog();
  void DoCompound();
  void SetCompoundCallbacks();
  void SetCompoundInputCallbacks();
  void SetQuestionCallbacks();
  // The recipe of the list's selected row (null without one).
  const std::int32_t* SelectedRecipe() const;
  // How many times the bag can take the recipe's product (99 when it makes none).
  int CompoundBagLimit(const std::int32_t* pRecipe) const;
  static void CompoundTypeCallback(UINT message, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void CompoundListCallback(UINT message, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void CompoundInputPlusCallback(UINT message, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void CompoundInputMinusCallback(UINT message, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void CompoundInputSureCallback(UINT message, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void CompoundInputCancelCallback(UINT message, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void QuestionYesCallback(UINT message, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void QuestionNoCallback(UINT message, WPARAM wParam, LPARAM lParam, void* pUserData);

  // ---- Recycle (working_house_recycle.cpp).
  void OpenRecycle(MenuGUI* pDialog, MenuGUI* pInputDialog, MenuGUI* pGetDialog);
  void InitRecycle();
  void BuildRecycleList(int nTab);
  // Moves to tab nTab: rebuilds the list and shows the selected row's item in the item panel
  // (both panels hidden when the tab lists nothing).
  void ChangeRecycleTab(int nTab);
  void OpenRecycleInput();
  void InitRecycleInput();
  void DoRecycle();
  void SetRecycleCallbacks();
  void SetRecycleInputCallbacks();
  // Active points that n units of a recycle value give at the current recycle level.
  int RecycleValue(int nValue, int nCount) const;
  static void RecycleTypeCallback(UINT message, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void RecycleListCallback(UINT message, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void RecycleInputPlusCallback(UINT message, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void RecycleInputMinusCallback(UINT message, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void RecycleInputSureCallback(UINT message, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void RecycleInputCancelCallback(UINT message, WPARAM wParam, LPARAM lParam, void* pUserData);

  // Fields in the order of the data model.
  KsID m_nWorldID = 0, m_nSceneID = 0;
  MenuGUI* m_pDialog = nullptr;
  MenuGUI* m_pInputDialog = nullptr;
  MenuGUI* m_pQuestionDialog = nullptr;
  MenuGUI* m_pGetDialog = nullptr;
  MenuKestrel3D* m_pMenu3D = nullptr;
  int* m_pState = nullptr;
  CWorkingHouseCameraCtrl* m_pCameraCtrl = nullptr;
  int m_nRecycleRowStack[kWorkingHouseRecycleRows] = {};
  int m_nRecycleRowCount = 0;
  int m_nTypeTab = 0;
  int m_nRecycleCount = 0, m_nRecycleMax = 0, m_nInputValue = 0;
  const ItemDataStruct* m_pInputItem = nullptr;
  int m_nInputItemID = 0;
  int m_nResultItemID[6] = {};
  int m_nResultCount[6] = {};
  int m_nCompoundRowRecipe[kWorkingHouseCompoundRows] = {};
  int m_nRowLocked[kWorkingHouseCompoundRows] = {};
  int m_nCompoundRowCount = 0, m_nCompoundCount = 0, m_nCompoundMax = 0;
  int m_nImmortalRowItem[kWorkingHouseRecycleRows] = {};
  RoleManClass** m_pPartyRoles = nullptr;
  int m_nPartyRoleCount = 0;
  int m_nSelectedRole = 0;
  RoleManClass** m_pShownRoles = nullptr;
  int m_nShownRoleCount = 0;
  WorkingHouseSaveBlock* m_pSaveBlock = nullptr;
  // The charm list's row last seen by the selection refresh.
  int m_nLastCharmRow = 0;
  // The bag stack the Recycle input was opened on (-1 none).
  int m_nRecycleStack = -1;

 private:
  // Hands the input from the station dialog to a sub-dialog (made visible, shown) and back.
  void HandInputTo(MenuGUI* pSub);
  void GiveInputBack(MenuGUI* pSub, bool bInvisible);
  void SelectImmortalRole(int nStep);
  void RefreshCharmSelection();
  MenuGUIListBox* StationList() const;
  int ActivePoints() const;
  void SetActivePoints(long long n);
  int State() const { return m_pState ? *m_pState : 0; }
  void SetState(int n) {
    if (m_pState) *m_pState = n;
  }
  void RequestCameraMove(int nRequest);
  void DrawDialog(MenuGUI* pDialog, bool bViewPorts);
  // Sets the "CLOSE" control's callback of the station dialog to CloseCallback.
  void BindClose();

};
