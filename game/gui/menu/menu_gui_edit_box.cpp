/*
 * Implements a one-line text field with scrolling, selection, clipboard and number lists. The text
 * is in m_Buffer, and the state shared by all methods is three character indexes: the caret, the
 * other end of the selection and the first visible character. Caret and selection start being
 * equal means that nothing is selected. Input handlers change the text and these indexes, with
 * PlaceCaret scrolling the caret into view, and report edits through Notify. Update then turns the
 * indexes into pixels and places two optional owned sub-controls, one stretched over the selection
 * and one blinking as the caret.
 */
#include "game/gui/menu/menu_gui_edit_box.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/gui/menu/menu_gui.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"

namespace {

constexpr float kEditBlendRate = 0.5f;
constexpr int kFloatTextSize = 512;
constexpr int kFloatNumberSize = 64;
// Together with its terminator a run fills 60 bytes.
constexpr int kFloatRunLength = 59;

// GetKeyState sets the top bit of its result while the key is down, which makes the value
// negative.
bool IsCtrlDown() { return GetKeyState(VK_CONTROL) < 0; }

bool IsFloatChar(char c) { return c == '-' || c == '.' || (c >= '0' && c <= '9'); }

// Control characters that type nothing: everything below 30 but Ctrl+A/C/X/V, Backspace and Enter.
bool IsIgnoredControlChar(char c) {
  // Bytes of 128 and above match none of these ranges, whether char is signed or not.
  return c == 2 || (c >= 4 && c <= 7) || (c >= 9 && c <= 12) || (c >= 14 && c <= 21) || c == 23 ||
         (c >= 25 && c <= 29);
}

}  // namespace

// Blink times are kept in milliseconds. For a caret set not to blink, GetCaretBlinkTime returns
// INFINITE, a wait so long that the caret in effect stays as it is.
MenuGUIEditBox::MenuGUIEditBox(MenuGUI* pDialog)
    : MenuGUIControl(pDialog),
      m_Buffer(1),
      m_dfBlink(static_cast<double>(GetCaretBlinkTime())),
      m_dfLastBlink(static_cast<double>(timeGetTime())) {
  m_Type = MENU_CONTROL_EDITBOX;
}

MenuGUIEditBox::~MenuGUIEditBox() {
  DeleteElements();
  // Both sub-controls belong to this box from the moment they are adopted.
  GUIDelete(m_pSelectionControl);
  GUIDelete(m_pCaretControl);
}

// ---- Sub-controls ----

void MenuGUIEditBox::AdoptSubControl(MenuGUIControl*& pSlot, MenuGUIControl* pControl) {
  // Setting the same control again must do nothing, or it would be deleted and then kept.
  if (pSlot == pControl) return;
  GUIDelete(pSlot);
  pSlot = pControl;
  if (!pControl) return;
  pControl->SetParent(this);
  // The sub-control gets copies of the present fades; later changes reach it through
  // SetMotionParams.
  pControl->SetMotionParams(0, &m_FadeIn);
  pControl->SetMotionParams(1, &m_FadeOut);
  // The sub-control's box is read as an offset from this control: (3, 2) in an edit box at (100,
  // 50) becomes (103, 52).
  const RECT& rc = pControl->GetBoundingBox();
  pControl->SetLocation(m_x + rc.left, m_y + rc.top);
}

void MenuGUIEditBox::SetSelectionControl(MenuGUIControl* pControl) { AdoptSubControl(m_pSelectionControl, pControl); }
void MenuGUIEditBox::SetCaretControl(MenuGUIControl* pControl) { AdoptSubControl(m_pCaretControl, pControl); }

// ---- Text ----

void MenuGUIEditBox::SetText(const char* pszText, bool bSelectAll) {
  m_Buffer.SetText(pszText);
  // The old scroll position may lie beyond the new text, so it is reset before PlaceCaret measures
  // from it.
  m_nFirstVisible = 0;
  PlaceCaret(m_Buffer.GetTextSize());
  m_nSelStart = bSelectAll ? 0 : m_nCaret;
}

void MenuGUIEditBox::ClearText() {
  m_Buffer.Clear();
  m_nFirstVisible = 0;
  PlaceCaret(0);
  m_nSelStart = 0;
}

HRESULT MenuGUIEditBox::GetTextCopy(char* pszDest, UINT nSize) {
  // A size of 0 has no room even for the terminator.
  if (!pszDest || nSize == 0) return S_OK;
  // Text that is too long is cut to nSize - 1 bytes, and the result is still S_OK.
  std::snprintf(pszDest, nSize, "%s", m_Buffer.GetBuffer());
  return S_OK;
}

void MenuGUIEditBox::SetTextFloatArray(const float* pNumbers, int nCount) {
  if (!pNumbers) return;
  char szText[kFloatTextSize] = {};
  size_t nLength = 0;
  for (int i = 0; i < nCount && nLength + 1 < sizeof szText; ++i) {
    char szNumber[kFloatNumberSize];
    std::snprintf(szNumber, sizeof szNumber, "%.4f ", static_cast<double>(pNumbers[i]));
    // snprintf returns the length it wanted to write, which can exceed the room left; the clamp
    // below keeps nLength inside the buffer.
    nLength += static_cast<size_t>(std::snprintf(szText + nLength, sizeof szText - nLength, "%s", szNumber));
    nLength = std::min(nLength, sizeof szText - 1);
  }
  // Each number was written with a space behind it, so 1.5 and 2 end up as "1.5000 2.0000".
  if (nLength > 0 && szText[nLength - 1] == ' ') szText[nLength - 1] = '\0';
  SetText(szText, false);
}

// Entries without a matching number in the text keep their old values. There is no exponent: "1e5"
// reads as 1 and then 5, and "1-2" is a single run from which atof takes 1.
void MenuGUIEditBox::ParseFloatArray(float* pNumbers, int nCount) {
  if (!pNumbers) return;
  const char* p = m_Buffer.GetBuffer();
  for (int n = 0; n < nCount && *p;) {
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) break;
    char szRun[kFloatRunLength + 1];
    int k = 0;
    while (k < kFloatRunLength && IsFloatChar(*p)) szRun[k++] = *p++;
    // A character outside the number's set ends nothing: step over it (it would stall the walk).
    if (k == 0) {
      ++p;
      continue;
    }
    szRun[k] = '\0';
    pNumbers[n++] = static_cast<float>(std::atof(szRun));
  }
}

// ---- Caret and selection ----

void MenuGUIEditBox::PlaceCaret(int nCP) {
  // The selection start is left alone: callers set it equal to the caret to drop the selection, or
  // leave it to extend one.
  m_nCaret = nCP;
  int nX1st = 0, nX = 0, nX2 = 0;
  m_Buffer.CPtoX(m_nFirstVisible, FALSE, &nX1st);
  m_Buffer.CPtoX(nCP, FALSE, &nX);
  // At the end of the text there is no character to keep in view, so the right edge is the caret
  // itself.
  if (nCP == m_Buffer.GetTextSize()) nX2 = nX;
  else m_Buffer.CPtoX(nCP, TRUE, &nX2);
  const int nWidth = m_rcText.right - m_rcText.left;
  if (nX < nX1st) {
    m_nFirstVisible = nCP;
  } else if (nX2 > nX1st + nWidth) {
    // Scrolls just far enough right. With a text area of 100 pixels and a right edge at 130 the
    // view should begin at 30; if the character there begins at 24, the next one becomes the first
    // visible.
    const int nNewLeft = nX2 - nWidth;
    int nCPNew1st = 0, nTrail = 0, nXNew1st = 0;
    m_Buffer.XtoCP(nNewLeft, &nCPNew1st, &nTrail);
    m_Buffer.CPtoX(nCPNew1st, FALSE, &nXNew1st);
    // Rounding down instead would leave the caret's character partly outside the area.
    if (nXNew1st < nNewLeft) ++nCPNew1st;
    m_nFirstVisible = nCPNew1st;
  }
}

void MenuGUIEditBox::DeleteSelectionText() {
  const int nFirst = std::min(m_nCaret, m_nSelStart);
  const int nLast = std::max(m_nCaret, m_nSelStart);
  // The caret moves to the front before anything is removed, so no index points past the shortened
  // text.
  PlaceCaret(nFirst);
  m_nSelStart = m_nCaret;
  // The tail moves down after each removal, so the index stays the same: a selection from 2 to 5
  // removes index 2 three times.
  for (int i = nFirst; i < nLast; ++i) m_Buffer.RemoveChar(nFirst);
}

// Restarts the blink period with the caret shown, so it stays visible while the user types or
// moves.
void MenuGUIEditBox::ResetCaretBlink() {
  m_bCaretOn = 1;
  m_dfLastBlink = static_cast<double>(timeGetTime());
}

bool MenuGUIEditBox::IsShiftDown() const { return GetKeyState(VK_SHIFT) < 0; }

void MenuGUIEditBox::CopyToClipboard() {
  // Without a selection the clipboard keeps its content.
  if (m_nCaret == m_nSelStart || !OpenClipboard(nullptr)) return;
  EmptyClipboard();
  const int nFirst = std::min(m_nCaret, m_nSelStart);
  const int nLength = std::max(m_nCaret, m_nSelStart) - nFirst;
  if (HGLOBAL hBlock = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(nLength + 1))) {
    if (char* pCopy = static_cast<char*>(GlobalLock(hBlock))) {
      std::memcpy(pCopy, m_Buffer.GetBuffer() + nFirst, static_cast<size_t>(nLength));
      pCopy[nLength] = '\0';
      GlobalUnlock(hBlock);
      // From here the clipboard owns the block, so it is not freed; the branch below frees a block
      // that could not be locked.
      SetClipboardData(CF_TEXT, hBlock);
    } else {
      GlobalFree(hBlock);
    }
  }
  CloseClipboard();
}

void MenuGUIEditBox::PasteFromClipboard() {
  DeleteSelectionText();
  if (!OpenClipboard(nullptr)) return;
  // The handle still belongs to the clipboard: it is unlocked after reading and not freed.
  if (HANDLE hBlock = GetClipboardData(CF_TEXT)) {
    if (const char* pText = static_cast<const char*>(GlobalLock(hBlock))) {
      // The block is outside data: read no further than its size.
      const int nLength = static_cast<int>(strnlen(pText, GlobalSize(hBlock)));
      // The caret moves past the pasted text only if the buffer took it.
      if (m_Buffer.InsertString(m_nCaret, pText, nLength)) PlaceCaret(m_nCaret + nLength);
      m_nSelStart = m_nCaret;
      GlobalUnlock(hBlock);
    }
  }
  CloseClipboard();
}

// Adds the scrolled-out width to get a position in the text: x = 150 with the text area at 100 and
// 40 pixels scrolled out is text pixel 90. The selection start stays, which lets a drag extend the
// selection.
bool MenuGUIEditBox::MoveCaretToPoint(int x) {
  int nX1st = 0, nCP = 0, nTrail = 0;
  m_Buffer.CPtoX(m_nFirstVisible, FALSE, &nX1st);
  if (FAILED(m_Buffer.XtoCP(x - m_rcText.left + nX1st, &nCP, &nTrail))) return false;
  // A hit on the trailing part of a character puts the caret behind it, but not beyond the end of
  // the text.
  PlaceCaret(nTrail && nCP < m_Buffer.GetTextSize() ? nCP + 1 : nCP);
  return true;
}

// ---- Input ----

bool MenuGUIEditBox::HandleKeyboard(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (!m_bEnabled || !m_bVisible) return false;
  if (uMsg == WM_KEYDOWN) {
    switch (wParam) {
      case VK_TAB:
      case VK_ESCAPE:
        // Left unconsumed, so that others can handle these two keys.
        return false;
      case VK_END:
      case VK_HOME:
      case VK_LEFT:
      case VK_RIGHT:
        if (wParam == VK_END) {
          PlaceCaret(m_Buffer.GetTextSize());
        } else if (wParam == VK_HOME) {
          PlaceCaret(0);
        } else if (wParam == VK_LEFT) {
          if (IsCtrlDown()) {
            int nPrior = m_nCaret;
            m_Buffer.GetPriorItemPos(m_nCaret, &nPrior);
            PlaceCaret(nPrior);
          } else if (m_nCaret > 0) {
            PlaceCaret(m_nCaret - 1);
          }
        } else if (IsCtrlDown()) {
          int nNext = m_nCaret;
          m_Buffer.GetNextItemPos(m_nCaret, &nNext);
          PlaceCaret(nNext);
        } else if (m_nCaret < m_Buffer.GetTextSize()) {
          PlaceCaret(m_nCaret + 1);
        }
        // With Shift down the selection start stays put and the selection grows or shrinks with
        // the caret.
        if (!IsShiftDown()) m_nSelStart = m_nCaret;
        ResetCaretBlink();
        return true;
      case VK_INSERT:
        if (IsCtrlDown()) CopyToClipboard();
        else if (IsShiftDown()) PasteFromClipboard();
        else m_bInsertMode = !m_bInsertMode;
        return false;
      case VK_DELETE:
        if (m_nCaret != m_nSelStart) {
          DeleteSelectionText();
          Notify(WM_KEYDOWN, wParam, lParam);
        } else if (m_Buffer.RemoveChar(m_nCaret)) {
          Notify(WM_KEYDOWN, wParam, lParam);
        }
        ResetCaretBlink();
        return true;
      default:
        // Keys that type text are consumed here and do their work in the WM_CHAR that follows.
        return true;  // Up, Down and every other key
    }
  }
  if (uMsg != WM_CHAR) return false;
  const char ch = static_cast<char>(wParam & 0xFF);
  switch (ch) {
    case 1:  // Ctrl+A
      // When something is already selected, Ctrl+A leaves the selection unchanged.
      if (m_nSelStart == m_nCaret) {
        m_nSelStart = 0;
        PlaceCaret(m_Buffer.GetTextSize());
      }
      return true;
    case 3:  // Ctrl+C
      CopyToClipboard();
      return true;
    case 24:  // Ctrl+X
      // The copy must come first, as it reads the text that the next call removes.
      CopyToClipboard();
      DeleteSelectionText();
      Notify(WM_CHAR, wParam, lParam);
      return true;
    case 22:  // Ctrl+V
      PasteFromClipboard();
      Notify(WM_CHAR, wParam, lParam);
      return true;
    case VK_BACK:
      if (m_nCaret != m_nSelStart) {
        DeleteSelectionText();
        Notify(WM_CHAR, wParam, lParam);
      } else if (m_nCaret > 0) {
        // The caret steps back first, so that its new index is the character to remove: from 3 it
        // goes to 2 and index 2 is taken out.
        PlaceCaret(m_nCaret - 1);
        m_nSelStart = m_nCaret;
        m_Buffer.RemoveChar(m_nCaret);
        Notify(WM_CHAR, wParam, lParam);
      }
      ResetCaretBlink();
      return true;
    case VK_RETURN:
      // Enter adds nothing to the text; the callback decides what it means.
      Notify(WM_CHAR, wParam, lParam);
      return true;
    case 0:  // a zero byte would end the text there and lose its tail
      return true;
    default:
      break;
  }
  if (IsIgnoredControlChar(ch)) return true;
  // Bytes of 128 and above (Big5 lead and trail bytes) are ordinary characters.
  if (m_nCaret != m_nSelStart) DeleteSelectionText();
  // Overwrite mode replaces the character at the caret; at the end of the text there is none, so
  // the character is inserted in either mode.
  if (!m_bInsertMode && m_nCaret < m_Buffer.GetTextSize()) {
    m_Buffer[m_nCaret] = ch;
    PlaceCaret(m_nCaret + 1);
  } else if (m_Buffer.InsertChar(m_nCaret, ch)) {
    PlaceCaret(m_nCaret + 1);
  }
  m_nSelStart = m_nCaret;
  ResetCaretBlink();
  Notify(WM_CHAR, wParam, lParam);
  return true;
}

bool MenuGUIEditBox::HandleMouse(UINT uMsg, POINT pt, WPARAM, LPARAM) {
  if (!m_bEnabled || !m_bVisible) return false;
  switch (uMsg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (m_pOwnerDialog && m_pOwnerDialog->GetFocusControl() != this) m_pOwnerDialog->SetFocusControl(this);
      if (!ContainsPoint(pt)) return false;
      m_bMouseDrag = 1;
      if (MoveCaretToPoint(pt.x)) {
        // A press drops the old selection and fixes the point from which a drag extends the new
        // one.
        m_nSelStart = m_nCaret;
        ResetCaretBlink();
      }
      return true;
    case WM_MOUSEMOVE:
      // Just the caret follows the mouse, so the text between it and the pressed point becomes
      // selected.
      if (m_bMouseDrag) MoveCaretToPoint(pt.x);
      return false;
    case WM_LBUTTONUP:
      ReleaseCapture();
      // The release ends the drag wherever the mouse is, without a hit test.
      m_bMouseDrag = 0;
      return false;
    default:
      return false;
  }
}

// ---- Frame ----

void MenuGUIEditBox::UpdateRects() {
  // The base call comes first because the text area is cut from its box. A box 100 wide with
  // border 2 and spacing 3 leaves 90 for the text.
  MenuGUIControl::UpdateRects();
  m_rcText = m_rcBoundingBox;
  InflateRect(&m_rcText, -m_nBorder, -m_nBorder);
  InflateRect(&m_rcText, -m_nSpacing, -m_nSpacing);
}

void MenuGUIEditBox::Update(float fElapsedTime, float) {
  // Scrolls again every frame, so the caret stays in view after the text area has changed.
  PlaceCaret(m_nCaret);
  // Must be set before the base update, which colours the elements by it. The lock comes before
  // hidden, and hidden before disabled.
  m_nState = m_bLocked ? MENU_STATE_LOCKED
             : !m_bVisible ? MENU_STATE_HIDDEN
             : m_bEnabled  ? MENU_STATE_NORMAL
                           : MENU_STATE_DISABLED;
  MenuGUIControl::Update(fElapsedTime, kEditBlendRate);
  int nX1st = 0, nXCaret = 0, nXSel = 0;
  if (m_bVisible) {
    m_Buffer.CPtoX(m_nFirstVisible, FALSE, &nX1st);
    m_Buffer.CPtoX(m_nCaret, FALSE, &nXCaret);
    m_Buffer.CPtoX(m_nSelStart, FALSE, &nXSel);
  }
  if (m_pSelectionControl) {
    if (m_bVisible && m_nCaret != m_nSelStart) {
      RECT rc = {std::min(nXCaret, nXSel), m_rcText.top, std::max(nXCaret, nXSel), m_rcText.bottom};
      // Moves from text pixels to dialog coordinates: pixels 60 to 90 with the area at 100 and 40
      // scrolled out become 120 to 150. The cut below keeps a partly scrolled-out selection inside
      // the area.
      OffsetRect(&rc, m_rcText.left - nX1st, 0);
      IntersectRect(&rc, &rc, &m_rcText);
      m_pSelectionControl->SetVisible(true);
      m_pSelectionControl->SetLocation(rc.left, rc.top);
      const RECT& rcControl = m_pSelectionControl->GetBoundingBox();
      // MenuGUIControl::SetScale leaves the box alone, so this is the unscaled width: a selection
      // 30 wide over a control 10 wide needs 300 percent.
      const int nControlWidth = rcControl.right - rcControl.left;
      // A control without width cannot be stretched (and would divide by zero).
      if (nControlWidth > 0)
        m_pSelectionControl->SetScale(100.0f * static_cast<float>(rc.right - rc.left) / static_cast<float>(nControlWidth),
                                      100.0f);
    } else {
      m_pSelectionControl->SetVisible(false);
    }
    // Runs for a hidden selection as well, since this update is what hides its sprites.
    m_pSelectionControl->Update(fElapsedTime, kEditBlendRate);
  }
  const double dfNow = static_cast<double>(timeGetTime());
  if (dfNow - m_dfLastBlink >= m_dfBlink) {
    m_bCaretOn = !m_bCaretOn;
    m_dfLastBlink = dfNow;
  }
  if (m_pCaretControl) {
    // The blink runs on without the focus, but the caret shows only in the control that has it.
    if (m_bVisible && m_bCaretOn && m_pOwnerDialog && m_pOwnerDialog->GetFocusControl() == this) {
      m_pCaretControl->SetVisible(true);
      // The caret stands one pixel left of its character: 100 - 40 + 60 - 1 = 119.
      m_pCaretControl->SetLocation(m_rcText.left - nX1st + nXCaret - 1, m_rcText.top);
    } else {
      m_pCaretControl->SetVisible(false);
    }
    m_pCaretControl->Update(fElapsedTime, kEditBlendRate);
  }
}

// ---- Forwarding to the sub-controls ----

void MenuGUIEditBox::SetVisible(bool bVisible) {
  MenuGUIControl::SetVisible(bVisible);
  // Both sub-controls follow at once; the next Update hides them again if there is no selection or
  // no caret to show.
  if (m_pSelectionControl) m_pSelectionControl->SetVisible(bVisible);
  if (m_pCaretControl) m_pCaretControl->SetVisible(bVisible);
}

void MenuGUIEditBox::ShowElements(int bShow) {
  MenuGUIControl::ShowElements(bShow);
  if (m_pSelectionControl) m_pSelectionControl->ShowElements(bShow);
  if (m_pCaretControl) m_pCaretControl->ShowElements(bShow);
}

void MenuGUIEditBox::Show() {
  MenuGUIControl::Show();
  // Each sub-control runs its own fade from its own position, with the fade settings it was given.
  if (m_pSelectionControl) m_pSelectionControl->Show();
  if (m_pCaretControl) m_pCaretControl->Show();
}

void MenuGUIEditBox::Hide() {
  MenuGUIControl::Hide();
  if (m_pSelectionControl) m_pSelectionControl->Hide();
  if (m_pCaretControl) m_pCaretControl->Hide();
}

void MenuGUIEditBox::SetMotionParams(int nKind, const MenuGUIMotion* pMotion) {
  // Needed after adoption as well, or the sub-controls would keep fading with the old settings
  // while the box uses the new ones.
  if (m_pSelectionControl) m_pSelectionControl->SetMotionParams(nKind, pMotion);
  if (m_pCaretControl) m_pCaretControl->SetMotionParams(nKind, pMotion);
  MenuGUIControl::SetMotionParams(nKind, pMotion);
}
