// Stand-in for the save/load page until it lands: the page protocol the main menu frame drives
// (open, close, message, update, render) and the flags it reads, on the "SaveLoad" dialog.
#pragma once

#include "game/gui/menu/menu_gui.h"
#include "game/shell/standins/standin_log.h"

class PeopleClass;

enum FILESAVELOAD_TYPE { FILESAVELOAD_SAVE = 0, FILESAVELOAD_LOAD = 1 };

class MenuSaveLoadFileClass {
 public:
  explicit MenuSaveLoadFileClass(MenuGUI* pDialog) : m_pDialog(pDialog) { LogStandInMade("MenuSaveLoadFileClass"); }
  void OpenSaveLoadMenu(MenuGUI* pParent, int nMode, PeopleClass* pPeople, MenuGUI* pQuestion, int bByMouse) {
    m_pParent = pParent, m_nMode = nMode, m_pPeople = pPeople, m_pQuestion = pQuestion, m_bByMouse = bByMouse;
    m_bCloseRequest = 0;
    m_pDialog->EnableKeyboardInput(true);
    m_pDialog->EnableMouseInput(true);
  }
  void Close(int bByMouse) {
    m_pDialog->EnableKeyboardInput(false);
    m_pDialog->EnableMouseInput(false);
    if (m_bFromTitle) {
      m_bCloseRequest = 1;
      m_bAutoSaveList = 0;
    } else if (m_pParent) {
      m_pParent->EnableKeyboardInput(true);
      m_pParent->SetFocus(m_nMode == FILESAVELOAD_SAVE ? "SystemSave" : "SystemLoad", 0);
    }
    m_nClosed = bByMouse + 1;
  }
  int MsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return m_pDialog->MsgProc(hWnd, uMsg, wParam, lParam);
  }
  void Update() { m_pDialog->Update(30.0f); }
  void Render() { m_pDialog->Render(); }
  void RenderViewPorts() {}
  void SetAutoSaveList(int bFlag) { m_bAutoSaveList = bFlag; }
  void SetStayOpen(int bFlag) { m_bStayOpen = bFlag; }

  MenuGUI* m_pDialog;
  MenuGUI* m_pParent = nullptr;
  MenuGUI* m_pQuestion = nullptr;
  int m_bCloseRequest = 0;
  int m_bFromTitle = 0;
  PeopleClass* m_pPeople = nullptr;
  int m_nMode = 0;
  int m_bStayOpen = 0;
  int m_bAutoSaveList = 0;
  int m_bByMouse = -1;
  int m_nClosed = 0;  // 0 never closed, else the last close's flag + 1
};
