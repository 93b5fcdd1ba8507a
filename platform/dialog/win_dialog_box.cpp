/*
 * Runs modal dialogs behind the Win32 dialog calls, with DialogPainter drawing them.
 * DialogBoxParamA builds a DialogWindow from a registered resource, pushes it on a stack and loops
 * over input, frame and notifications until EndDialog marks the window as ended. The item
 * functions find the window on that stack by its handle and change the control state that the
 * painter reads in its next frame. Resources, and the device if there is one, have to be set
 * before a dialog opens. The click, selection and file answer functions let code act in a person's
 * place.
 */
#include "platform/dialog/win_dialog_box.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog/dialog_painter.h"
#include "platform/win32/input_record.h"
#include "platform/win32/win_dialog.h"
#include "platform/win32/win_file.h"
#include "platform/win32/win_text.h"

namespace {

// A static inside a function exists from its first use, so resources can be registered by static
// initialisers of other source files, whatever their order.
std::map<int, const DialogResource*>& DialogResources() {
  static std::map<int, const DialogResource*> resources;
  return resources;
}

// Holding pointers keeps each DialogWindow at its address when a nested dialog makes the vector
// grow; the outer DialogBoxParamA goes on using its own d.
std::vector<std::unique_ptr<DialogWindow>> g_DialogStack;
IDirect3DDevice9* g_pDialogDevice = nullptr;
void (*g_pfnDialogPassHook)(HWND, int) = nullptr;
void (*g_pfnDialogFrameHook)(HWND, IDirect3DDevice9*) = nullptr;
std::string g_OpenFileAnswer;
bool g_bOpenFileAnswered = false;
// Each dialog takes a block of 0x100 handles: the first is 0x7D000010, its controls are 0x7D000011
// onwards, and the next dialog is 0x7D000110. That leaves room for 255 controls before the blocks
// would overlap.
std::uintptr_t g_nNextDialogHandle = 0x7D000010;

DialogWindow* FindDialogWindow(HWND h) {
  for (auto& d : g_DialogStack)
    if (d->hWnd == h) return d.get();
  return nullptr;
}

// Id 0 is never found, so any number of controls can carry it as having no id. With a repeated id
// the first control wins.
DialogControl* FindDialogControl(HWND hDlg, int nId) {
  DialogWindow* d = FindDialogWindow(hDlg);
  if (!d) return nullptr;
  for (DialogControl& c : d->Controls)
    if (c.nId == nId && nId != 0) return &c;
  return nullptr;
}

// Delivers a notification to the dialog's procedure as WM_COMMAND.
void DialogNotify(DialogWindow* d, const DialogControl& c, int nCode) {
  if (!d || !d->pProc) return;
  // The low word holds the id and the high word the code: id 1001 with CBN_SELCHANGE (1) gives
  // 0x000103E9.
  d->pProc(d->hWnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(c.nId), static_cast<WORD>(nCode)), c.lHandle);
}

}  // namespace

// Only the pointer is kept, so the resource must outlive its use. A second resource with the same
// id replaces the first.
void RegisterDialogResource(const DialogResource* pResource) {
  if (pResource) DialogResources()[pResource->nId] = pResource;
}

const DialogResource* FindDialogResource(int nId) {
  auto it = DialogResources().find(nId);
  return it == DialogResources().end() ? nullptr : it->second;
}

// Takes effect for the next dialog's painter; one already open keeps the device it was made with.
void SetDialogDevice(IDirect3DDevice9* pDevice) { g_pDialogDevice = pDevice; }
void SetDialogPassHook(void (*pfnHook)(HWND, int)) { g_pfnDialogPassHook = pfnHook; }
void SetDialogFrameHook(void (*pfnHook)(HWND, IDirect3DDevice9*)) { g_pfnDialogFrameHook = pfnHook; }

HWND GetActiveDialog() { return g_DialogStack.empty() ? nullptr : g_DialogStack.back()->hWnd; }

// Returns -1 for an unknown resource, otherwise the value given to EndDialog, or 0 if a quit
// message ended the loop first.
INT_PTR DialogBoxParamA(HINSTANCE, int nResource, HWND hParent, DLGPROC pProc, LPARAM lInit) {
  const DialogResource* r = FindDialogResource(nResource);
  if (!r) return -1;
  auto window = std::make_unique<DialogWindow>();
  DialogWindow* d = window.get();
  d->pResource = r;
  d->hWnd = reinterpret_cast<HWND>(g_nNextDialogHandle);
  g_nNextDialogHandle += 0x100;
  d->hParent = hParent;
  d->pProc = pProc;
  for (int i = 0; i < r->nControls; ++i) {
    const DialogControlResource& cr = r->pControls[i];
    DialogControl c;
    c.nId = cr.nId;
    c.nKind = cr.nKind;
    c.Text = cr.pszText ? cr.pszText : "";
    c.dwState = cr.dwState;
    c.rc = {cr.x, cr.y, cr.x + cr.cx, cr.y + cr.cy};
    c.lHandle = reinterpret_cast<LPARAM>(d->hWnd) + 1 + i;
    d->Controls.push_back(std::move(c));
  }
  // The window goes on the stack before WM_INITDIALOG, because the procedure fills its controls
  // through functions that look it up there.
  g_DialogStack.push_back(std::move(window));
  if (pProc) pProc(d->hWnd, WM_INITDIALOG, 0, lInit);
  DialogPainter painter(g_pDialogDevice);
  std::deque<MSG> pending;
  // A dialog ended during WM_INITDIALOG skips the loop and shows no frame.
  for (int nPass = 0; !d->bEnded; ++nPass) {
    if (g_pfnDialogPassHook) g_pfnDialogPassHook(d->hWnd, nPass);
    if (d->bEnded) break;
    // A pass is a frame of its own: a replayed run plays its recorded input here, as the game
    // loop does. When the replay has run out nothing more will come: the dialog is closed as by
    // its close box, and ends as cancelled if its procedure keeps it open.
    BeginInputFrame();
    // New messages go behind those left from the last pass, so the order of input is kept.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) pending.push_back(msg);
    if (pending.empty() && IsInputReplayOver()) {
      if (pProc) pProc(d->hWnd, WM_CLOSE, 0, 0);
      if (!d->bEnded) EndDialog(d->hWnd, IDCANCEL);
      break;
    }
    bool bQuit = false;
    // A button change ends the pass's mouse input, so a press, its release and the next move
    // each land in a frame of their own (a click counts where the button went up).
    bool bButtonChanged = false;
    while (!pending.empty() && !d->bEnded) {
      const MSG m = pending.front();
      const bool bButton = m.message == WM_LBUTTONDOWN || m.message == WM_LBUTTONUP;
      // With press, move and release queued, this pass handles the press and stops at the move;
      // the next pass handles the move and the release.
      if (bButtonChanged && m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) break;
      pending.pop_front();
      if (m.message == WM_QUIT) {
        // Posted again so that the game's own loop also sees the quit after this dialog has
        // returned.
        PostQuitMessage(static_cast<int>(m.wParam));
        bQuit = true;
        break;
      }
      const bool bKey = m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST;
      const bool bMouse = m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST;
      if (bKey) {
        painter.KeyMessage(m.message, m.wParam);
        if (pProc) pProc(d->hWnd, m.message, m.wParam, m.lParam);
      } else if (bMouse) {
        painter.MouseMessage(m.message, m.lParam);
        bButtonChanged = bButtonChanged || bButton;
      } else if (m.message == WM_CLOSE && m.hwnd == d->hWnd) {
        // The procedure decides: the dialog stays open unless it calls EndDialog.
        if (pProc) pProc(d->hWnd, WM_CLOSE, 0, 0);
      } else {
        DispatchMessageA(&m);
      }
    }
    if (bQuit || d->bEnded) break;
    std::vector<std::pair<int, int>> commands;
    painter.Frame(d, &commands);
    for (const auto& [nIndex, nCode] : commands) {
      // Once a command has ended the dialog, the remaining ones are dropped.
      if (d->bEnded) break;
      DialogNotify(d, d->Controls[static_cast<std::size_t>(nIndex)], nCode);
    }
    if (g_pfnDialogFrameHook) g_pfnDialogFrameHook(d->hWnd, g_pDialogDevice);
    painter.Present();
  }
  // Messages taken but not handled go back for the game.
  for (const MSG& m : pending) PostMessageA(m.hwnd, m.message, m.wParam, m.lParam);
  // Read before pop_back, which destroys the window. Nested dialogs have returned by now, so the
  // top entry is this one.
  const INT_PTR nResult = d->nResult;
  g_DialogStack.pop_back();
  return nResult;
}

// Only marks the window. It stays on the stack until its loop leaves, so the procedure can still
// read its controls after this call.
BOOL EndDialog(HWND hDlg, INT_PTR nResult) {
  DialogWindow* d = FindDialogWindow(hDlg);
  if (!d) return FALSE;
  d->bEnded = true;
  d->nResult = nResult;
  return TRUE;
}

HWND GetDlgItem(HWND hDlg, int nId) {
  const DialogControl* c = FindDialogControl(hDlg, nId);
  return c ? reinterpret_cast<HWND>(c->lHandle) : nullptr;
}

UINT IsDlgButtonChecked(HWND hDlg, int nId) {
  const DialogControl* c = FindDialogControl(hDlg, nId);
  return c && c->bChecked ? BST_CHECKED : BST_UNCHECKED;
}

// Any value other than BST_CHECKED clears the box, and no notification is sent.
BOOL CheckDlgButton(HWND hDlg, int nId, UINT uCheck) {
  DialogControl* c = FindDialogControl(hDlg, nId);
  if (!c) return FALSE;
  c->bChecked = uCheck == BST_CHECKED;
  return TRUE;
}

BOOL SetDlgItemTextA(HWND hDlg, int nId, LPCSTR pszText) {
  DialogControl* c = FindDialogControl(hDlg, nId);
  if (!c) return FALSE;
  c->Text = pszText ? pszText : "";
  return TRUE;
}

// Copies at most nMax - 1 bytes and always terminates: "ABCDEFG" with nMax 5 gives "ABCD" and
// returns 4. An unknown control leaves an empty string.
UINT GetDlgItemTextA(HWND hDlg, int nId, LPSTR pszText, int nMax) {
  const DialogControl* c = FindDialogControl(hDlg, nId);
  if (!pszText || nMax <= 0) return 0;
  pszText[0] = 0;
  if (!c) return 0;
  const std::size_t n = std::min(c->Text.size(), static_cast<std::size_t>(nMax - 1));
  std::memcpy(pszText, c->Text.data(), n);
  pszText[n] = 0;
  return static_cast<UINT>(n);
}

BOOL SetDlgItemInt(HWND hDlg, int nId, UINT uValue, BOOL bSigned) {
  char sz[16];
  // The same bits read differently: 0xFFFFFFFF becomes "-1" when signed and "4294967295"
  // otherwise.
  if (bSigned) std::snprintf(sz, sizeof sz, "%d", static_cast<int>(uValue));
  else std::snprintf(sz, sizeof sz, "%u", uValue);
  return SetDlgItemTextA(hDlg, nId, sz);
}

// A failure returns 0, just as the text "0" does; only *pbOk tells them apart. Spaces around the
// number are accepted, so " 42 " gives 42, while "42x" fails.
UINT GetDlgItemInt(HWND hDlg, int nId, BOOL* pbOk, BOOL bSigned) {
  if (pbOk) *pbOk = FALSE;
  const DialogControl* c = FindDialogControl(hDlg, nId);
  if (!c) return 0;
  const char* p = c->Text.c_str();
  while (*p == ' ') ++p;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(p, &end, 10);
  while (end && *end == ' ') ++end;
  // This test relies on leading blanks having been skipped first. Otherwise a text of blanks alone
  // would let the trailing loop move end past p and pass as 0.
  if (end == p || (end && *end) || errno == ERANGE) return 0;
  // Parsing in 64 bits makes values beyond 32 bits visible here. "-1" is refused when unsigned;
  // when signed it returns 0xFFFFFFFF.
  if (bSigned ? (v < INT32_MIN || v > INT32_MAX) : (v < 0 || v > UINT32_MAX)) return 0;
  if (pbOk) *pbOk = TRUE;
  return static_cast<UINT>(v);
}

BOOL EnableDlgItem(HWND hDlg, int nId, BOOL bEnable) {
  DialogControl* c = FindDialogControl(hDlg, nId);
  if (!c) return FALSE;
  c->dwState = bEnable ? (c->dwState & ~kDialogDisabled) : (c->dwState | kDialogDisabled);
  return TRUE;
}

BOOL ShowDlgItem(HWND hDlg, int nId, BOOL bShow) {
  DialogControl* c = FindDialogControl(hDlg, nId);
  if (!c) return FALSE;
  c->dwState = bShow ? (c->dwState & ~kDialogHidden) : (c->dwState | kDialogHidden);
  return TRUE;
}

// Serves drop lists only; another kind of control or an unknown message gets CB_ERR.
LRESULT SendDlgItemMessageA(HWND hDlg, int nId, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogControl* c = FindDialogControl(hDlg, nId);
  if (!c || c->nKind != kDialogDropList) return CB_ERR;
  switch (message) {
    case CB_ADDSTRING:
      c->Items.emplace_back(lParam ? reinterpret_cast<const char*>(lParam) : "");
      return static_cast<LRESULT>(c->Items.size() - 1);
    case CB_RESETCONTENT:
      c->Items.clear();
      c->nSelection = -1;
      return 0;
    case CB_GETCOUNT: return static_cast<LRESULT>(c->Items.size());
    case CB_GETCURSEL: return c->nSelection;
    // An index outside the list, including -1, clears the selection and returns CB_ERR. Setting it
    // from code sends no CBN_SELCHANGE.
    case CB_SETCURSEL: {
      const auto n = static_cast<LRESULT>(static_cast<INT_PTR>(wParam));
      if (n < 0 || n >= static_cast<LRESULT>(c->Items.size())) {
        c->nSelection = -1;
        return CB_ERR;
      }
      c->nSelection = static_cast<int>(n);
      return n;
    }
    default: return CB_ERR;
  }
}

// Acts as a person's click: hidden or disabled controls refuse it, and a check box flips before
// the procedure is told, as in the painter. The procedure runs before this returns.
int ClickDlgItem(HWND hDlg, int nId) {
  DialogWindow* d = FindDialogWindow(hDlg);
  DialogControl* c = FindDialogControl(hDlg, nId);
  if (!d || !c || (c->dwState & (kDialogHidden | kDialogDisabled))) return 0;
  if (c->nKind == kDialogCheckBox) c->bChecked = !c->bChecked;
  else if (c->nKind != kDialogButton) return 0;
  DialogNotify(d, *c, BN_CLICKED);
  return 1;
}

// Notifies even when the item was already selected, unlike a pick in the drawn list.
int SelectDlgItem(HWND hDlg, int nId, int nIndex) {
  DialogWindow* d = FindDialogWindow(hDlg);
  DialogControl* c = FindDialogControl(hDlg, nId);
  if (!d || !c || c->nKind != kDialogDropList || (c->dwState & (kDialogHidden | kDialogDisabled))) return 0;
  if (nIndex < 0 || nIndex >= static_cast<int>(c->Items.size())) return 0;
  c->nSelection = nIndex;
  DialogNotify(d, *c, CBN_SELCHANGE);
  return 1;
}

// Gives screen coordinates: with the client area at (312, 246), a control from (10, 20) to (90,
// 40) has its centre at (362, 276).
BOOL GetDlgItemCentre(HWND hDlg, int nId, int* px, int* py) {
  DialogWindow* d = FindDialogWindow(hDlg);
  const DialogControl* c = FindDialogControl(hDlg, nId);
  if (!d || !c) return FALSE;
  const POINT origin = DialogPainter::ClientOrigin(d);
  if (px) *px = origin.x + (c->rc.left + c->rc.right) / 2;
  if (py) *py = origin.y + (c->rc.top + c->rc.bottom) / 2;
  return TRUE;
}

// The rectangle includes the title bar, which lies above the client origin.
BOOL GetDialogRect(HWND hDlg, RECT* pRect) {
  DialogWindow* d = FindDialogWindow(hDlg);
  if (!d || !pRect) return FALSE;
  const POINT origin = DialogPainter::ClientOrigin(d);
  *pRect = {origin.x, origin.y - DialogPainter::kTitleHeight, origin.x + d->pResource->cx, origin.y + d->pResource->cy};
  return TRUE;
}

// A null path withdraws the answer, so the next file request counts as cancelled.
void SetOpenFileAnswer(const char* pszPath) {
  g_bOpenFileAnswered = pszPath != nullptr;
  g_OpenFileAnswer = pszPath ? pszPath : "";
}

// Shows no window: it hands out the path stored by SetOpenFileAnswer and returns FALSE, as for a
// cancel, when there is none.
BOOL GetOpenFileNameA(OPENFILENAMEA* pOfn) {
  if (!pOfn || !pOfn->lpstrFile || pOfn->nMaxFile == 0) return FALSE;
  const bool bAnswered = g_bOpenFileAnswered;
  std::string answer = g_OpenFileAnswer;
  // The dialog gives a full path, as the system's does.
  if (!answer.empty() && answer[0] != '/') {
    char szFolder[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof szFolder, szFolder);
    answer = std::string(szFolder) + "\\" + answer;
  }
  // The answer is used up before the checks below, so it serves one request even if it turns out
  // too long for the buffer.
  g_bOpenFileAnswered = false;
  g_OpenFileAnswer.clear();
  if (!bAnswered || answer.empty() || answer.size() + 1 > pOfn->nMaxFile) return FALSE;
  std::memcpy(pOfn->lpstrFile, answer.c_str(), answer.size() + 1);
  // The chosen file's folder becomes the current folder, as the system dialog leaves it.
  const std::size_t slash = answer.find_last_of("\\/");
  // The offset of the bare file name: in "/maps/a.txt" the last slash is at 5, so it is 6.
  pOfn->nFileOffset = static_cast<WORD>(slash == std::string::npos ? 0 : slash + 1);
  if (slash != std::string::npos) SetCurrentDirectoryA(answer.substr(0, slash).c_str());
  return TRUE;
}
