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
class MenuKestrel3D;
class RoleManClass;
struct ItemStackStruct;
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

  // The station menus' openings and closes (working_house_stations.cpp).
  void OpenRecycle(MenuGUI* pDialog, MenuGUI* pInputDialog, MenuGUI* pGetDialog);
  void OpenCompound(MenuGUI* pDialog, MenuGUI* pQuestionDialog, MenuGUI* pGetDialog, MenuGUI* pInputDialog);
  void OpenLevelUp(MenuGUI* pDialog);
  void OpenImmortal(MenuGUI* pDialog);
  void CloseRecycle();
  void CloseCompound();
  void CloseLevelUp();
  void CloseImmortal();
  void CloseGetDialog();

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
  ItemStackStruct* m_pInputItem = nullptr;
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

 private:
  int State() const { return m_pState ? *m_pState : 0; }
  void SetState(int n) {
    if (m_pState) *m_pState = n;
  }
  void RequestCameraMove(int nRequest);
  void DrawDialog(MenuGUI* pDialog, bool bViewPorts);
  // Sets the "CLOSE" control's callback of the station dialog to CloseCallback.
  void BindClose();

};
