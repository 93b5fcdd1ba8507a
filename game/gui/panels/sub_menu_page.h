// SubMenuPage: what every page of the in-game main menu offers the menu's frame (the role status
// page, the save/load page and the pages still to come): the page's layout group as its first
// member, an open with the frame's lists and dialogs, a close that hands the keyboard back to
// the tab bar, the standard message step with its right-click back gesture, and the plain
// per-frame calls. The frame (game/mainmenu) owns the page objects and calls nothing else.
#pragma once

#include "platform/win32/win_types.h"

class MenuGUI;
class PeopleClass;
class RoleManClass;

// Everything the frame hands to a page's open; each page takes what its open needs. The lists
// are the frame's own arrays (9 roles, 5 pets), read and never changed by the pages; the counts
// are passed by address and copied at open.
struct SubMenuOpenArgs {
  MenuGUI* pMainDialog = nullptr;
  MenuGUI* pInputDialog = nullptr;
  MenuGUI* pMessageDialog = nullptr;
  MenuGUI* pQuestionDialog = nullptr;
  MenuGUI* pDropDialog = nullptr;
  int* pnRoleCount = nullptr;
  RoleManClass** ppRoles = nullptr;
  int* pnPetCount = nullptr;
  RoleManClass** ppPets = nullptr;
  int nMoney = 0;
  PeopleClass* pPeople = nullptr;
  // The page's mode of its id: pet mode 0/1 of the study and hot-key pages, 0 save / 1 load.
  int nMode = 0;
  int bOpenedFromTitle = 0;
  // 1 when a left-button release chose the page (the cursor stays), 0 for a key (the cursor
  // moves onto the control that gets the focus).
  int bByMouse = 0;
};

// A page lives as long as the frame; its dialog belongs to the frame's layout chain and is
// never freed by the page. Open refills the page from the frame's lists; Close leaves the page
// visible (the frame hides it when another page is chosen). Main thread only.
class SubMenuPage {
 public:
  // pszMainButton: the tab bar button that Close focuses (a string literal).
  SubMenuPage(MenuGUI* pDialog, const char* pszMainButton) : m_pDialog(pDialog), m_pszMainButton(pszMainButton) {}
  virtual ~SubMenuPage() = default;
  SubMenuPage(const SubMenuPage&) = delete;
  SubMenuPage& operator=(const SubMenuPage&) = delete;

  virtual void Open(const SubMenuOpenArgs& args) = 0;
  // 1: another page was chosen (focus without moving the cursor); 0: the menu closes (the
  // cursor moves onto the page's button). The page dialog's keyboard goes off; with a main
  // dialog its keyboard comes back and its button for the page gets the focus.
  virtual void Close(int bByMouse);
  // A right-button press or double click on an empty spot (no enabled visible control under the
  // mouse, or a static) closes the page with the back flag; every message then goes to the
  // page dialog.
  virtual void MsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
  // The plain forms: the dialog's update with 30.0, its render and its view ports.
  virtual void Update();
  virtual void Render();
  virtual void RenderViewPorts();
  // The flag the frame polls at the end of each frame: a finished page (the save/load page's
  // finished save or load, a setup page closed from the title, the role page's back request).
  virtual int IsFinished() const { return m_bCloseRequest; }

  MenuGUI* m_pDialog;                // the page's layout group; always set
  MenuGUI* m_pMainDialog = nullptr;  // the tab bar, from the first open on
  int m_bCloseRequest = 0;
  int m_bOpenedFromTitle = 0;        // written by the frame for the title's pages

 protected:
  // The common steps of an open: keep the main dialog, take its keyboard, give the page
  // dialog keyboard and mouse, show its top-level controls.
  void BeginOpen(MenuGUI* pMainDialog);
  // Focus a control of the page: SetFocus with the mouse, SetFocusWithCursor with a key.
  void FocusPageControl(const char* pszName, unsigned nType, int bByMouse);
  // The close flag of the right-click back gesture (1 in most pages).
  int m_nBackCloseFlag = 1;
  const char* m_pszMainButton;
};
