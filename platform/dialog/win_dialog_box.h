// The modal dialogs of the developer tools: DialogBoxParamA over resources registered as
// tables (ids, kinds, Big5 labels, places, states), the control calls by id, EndDialog and
// GetOpenFileNameA. A dialog is drawn with Dear ImGui through the Direct3D stand-in into the
// game's own frames (the last game frame under it), the same pixels headless and windowed.
// The modal loop runs on the caller's thread: it takes the game's window messages (mouse and
// keys go to the dialog, Esc and WM_CLOSE to its procedure), draws and presents a frame, and
// returns once the procedure called EndDialog (or WM_QUIT arrives, which is posted again).
#pragma once

#include <cstdint>

#include "platform/win32/win_message.h"
#include "platform/win32/win_types.h"

struct IDirect3DDevice9;

// Control kinds of a resource.
enum DialogControlKind {
  kDialogCheckBox,    // auto check box: a click flips it and sends BN_CLICKED
  kDialogGroupBox,
  kDialogStatic,
  kDialogButton,      // sends BN_CLICKED
  kDialogEdit,        // a line of text; GetDlgItemInt reads it
  kDialogDropList,    // a list of texts of which one is chosen; sends CBN_SELCHANGE
};
// Control states.
constexpr DWORD kDialogHidden = 1;
constexpr DWORD kDialogDisabled = 2;
constexpr DWORD kDialogReadOnly = 4;

struct DialogControlResource {
  int nId;
  int nKind;          // DialogControlKind
  const char* pszText;  // Big5
  int x, y, cx, cy;   // dialog units are pixels here
  DWORD dwState;
};
struct DialogResource {
  int nId;
  const char* pszTitle;  // Big5
  int cx, cy;
  const DialogControlResource* pControls;
  int nControls;
};

using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

// Resources are found by id; a later registration of the same id replaces the earlier one.
void RegisterDialogResource(const DialogResource* pResource);
const DialogResource* FindDialogResource(int nId);

// The device dialogs draw on; without one they run their loop without drawing.
void SetDialogDevice(IDirect3DDevice9* pDevice);
// Called once a pass of every modal loop, before the dialog's messages are taken: tests post
// their input there (nPass counts from 0). Null: none.
void SetDialogPassHook(void (*pfnHook)(HWND hDlg, int nPass));
// Called after each drawn dialog frame, before Present (tests read the picture there).
void SetDialogFrameHook(void (*pfnHook)(HWND hDlg, IDirect3DDevice9* pDevice));

// -1 when the resource is unknown; else what the procedure gave EndDialog.
INT_PTR DialogBoxParamA(HINSTANCE hInstance, int nResource, HWND hParent, DLGPROC pProc, LPARAM lInit);
BOOL EndDialog(HWND hDlg, INT_PTR nResult);
// The open dialog on top (0 none).
HWND GetActiveDialog();

// Control calls by id (FALSE or 0 for an unknown dialog or control).
HWND GetDlgItem(HWND hDlg, int nId);
UINT IsDlgButtonChecked(HWND hDlg, int nId);
BOOL CheckDlgButton(HWND hDlg, int nId, UINT uCheck);
BOOL SetDlgItemTextA(HWND hDlg, int nId, LPCSTR pszText);
UINT GetDlgItemTextA(HWND hDlg, int nId, LPSTR pszText, int nMax);
BOOL SetDlgItemInt(HWND hDlg, int nId, UINT uValue, BOOL bSigned);
// The edit's text read as an integer; *pbOk FALSE (and 0) when it is no number.
UINT GetDlgItemInt(HWND hDlg, int nId, BOOL* pbOk, BOOL bSigned);
BOOL EnableDlgItem(HWND hDlg, int nId, BOOL bEnable);
BOOL ShowDlgItem(HWND hDlg, int nId, BOOL bShow);
// Drop-down lists: CB_ADDSTRING (lParam text; the new index), CB_RESETCONTENT, CB_SETCURSEL
// (wParam index, -1 none), CB_GETCURSEL (the index, CB_ERR none), CB_GETCOUNT.
LRESULT SendDlgItemMessageA(HWND hDlg, int nId, UINT message, WPARAM wParam, LPARAM lParam);
// A click of the control as a person gives it (flips a check box, presses a button), with the
// notification the procedure gets; a selection of a drop-down entry likewise. 0 when the
// control is unknown, hidden or disabled.
int ClickDlgItem(HWND hDlg, int nId);
int SelectDlgItem(HWND hDlg, int nId, int nIndex);
// Where a control lies on the screen (its centre), for tests that click with the mouse.
BOOL GetDlgItemCentre(HWND hDlg, int nId, int* px, int* py);
// The dialog's whole window on the screen, title bar included.
BOOL GetDialogRect(HWND hDlg, RECT* pRect);

#define BST_UNCHECKED 0
#define BST_CHECKED 1
#define BN_CLICKED 0
#define CBN_SELCHANGE 1
#define CBN_EDITCHANGE 5
#define CBN_SELENDOK 9
#define CB_ERR (-1)
#define CB_ADDSTRING 0x0143
#define CB_GETCOUNT 0x0146
#define CB_GETCURSEL 0x0147
#define CB_RESETCONTENT 0x014B
#define CB_SETCURSEL 0x014E
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111

// The open-file dialog. The pass hook answers it in tests (SetOpenFileAnswer); without an
// answer it is cancelled. The answer comes back as a full path (a relative one is taken from
// the current folder), and the current folder becomes the chosen file's folder.
struct OPENFILENAMEA {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCSTR lpstrFilter;
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;
  LPSTR lpstrFile;
  DWORD nMaxFile;
  LPSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCSTR lpstrDefExt;
};
BOOL GetOpenFileNameA(OPENFILENAMEA* pOfn);
// The next GetOpenFileNameA answers this path (null: cancel). Once.
void SetOpenFileAnswer(const char* pszPath);
