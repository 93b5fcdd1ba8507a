/*
 * Implements the state shared by dialog controls, and the static text and button built on it. A
 * control owns its elements; rendering blends an element's colours for the current state and
 * passes it to the dialog, which does the drawing. A button turns a press and a matching release
 * into EVENT_BUTTON_CLICKED, sent through the dialog, with one pressed flag shared by the space
 * key and the mouse. Location and size changes both end in UpdateRects, because rendering works
 * from the bounding box.
 */
#include "game/gui/toolkit/gui_control.h"

#include <cstdio>

#include "base/sound/qk_sound.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "game/gui/toolkit/gui_dialog.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"

// Copied into a control by ResetSounds, so a new value reaches only controls created or reset
// afterwards.
int g_nDefaultClickSound = 902;

namespace {
GUISoundPlayer g_pSoundPlayer = nullptr;
}  // namespace

void SetGUISoundPlayer(GUISoundPlayer player) { g_pSoundPlayer = player; }

void GUIPlaySound(int id) {
  if (g_pSoundPlayer)
    g_pSoundPlayer(id, 0);
  else
    PlaySampleSound(id, 0);
}

// ---- CGUIControl ----

CGUIControl::CGUIControl(CGUIDialog* pDialog) {
  (void)pDialog;  // each derived constructor sets the dialog
  SetSilent(false);
  CGUIControl::ResetSounds();
}

CGUIControl::~CGUIControl() {
  // The array never frees what its values point to, so the elements must be deleted before
  // RemoveAll drops the pointers.
  for (int i = 0; i < m_Elements.GetSize(); ++i) GUIDelete(m_Elements.GetAt(i));
  m_Elements.RemoveAll();
}

void CGUIControl::Refresh() {
  m_bMouseOver = false;
  for (int i = 0; i < m_Elements.GetSize(); ++i)
    if (CGUIElement* element = m_Elements.GetAt(i)) element->Refresh();
}

void CGUIControl::SetLocation(int x, int y) {
  m_x = x;
  m_y = y;
  UpdateRects();
}

void CGUIControl::SetSize(int width, int height) {
  m_width = width;
  m_height = height;
  UpdateRects();
}

void CGUIControl::ResetSounds() {
  m_nSound1 = 0;
  m_nSound2 = 0;
  m_nSound5 = 0;
  m_nHoverSound = 0;
  m_nClickSound = g_nDefaultClickSound;
}

void CGUIControl::SetTextColor(D3DCOLOR color) {
  // With no elements, GetAt answers null and the colour is ignored. Only the normal state changes;
  // the other states keep their colours.
  if (CGUIElement* element = m_Elements.GetAt(0)) element->FontColor.States[GUI_STATE_NORMAL] = color;
}

void CGUIControl::UpdateRects() { SetRect(&m_rcBoundingBox, m_x, m_y, m_x + m_width, m_y + m_height); }

HRESULT CGUIControl::SetElement(UINT iElement, const CGUIElement* pElement) {
  if (!pElement) return E_INVALIDARG;
  // Gaps are filled with default elements: index 2 on an empty control creates 0, 1 and 2, then
  // overwrites 2. The caller keeps pElement, since its contents are copied. Elements added before
  // a failure stay in the list.
  while (static_cast<UINT>(m_Elements.GetSize()) <= iElement) {
    CGUIElement* element = GUINew<CGUIElement>(__FILE__, __LINE__);
    if (!element) return E_OUTOFMEMORY;
    HRESULT hr = m_Elements.Add(element);
    if (FAILED(hr)) {
      // The list did not take the element, so the destructor would never find it.
      GUIDelete(element);
      return hr;
    }
  }
  *m_Elements.GetAt(static_cast<int>(iElement)) = *pElement;
  return S_OK;
}

void CGUIControl::PlayClickSound() {
  if (!m_bSilent) GUIPlaySound(m_nClickSound);
}

void CGUIControl::PlayHoverSound() {
  if (!m_bSilent) GUIPlaySound(m_nHoverSound);
}

// ---- CGUIStatic ----

CGUIStatic::CGUIStatic(CGUIDialog* pDialog) : CGUIControl(pDialog) {
  m_Type = GUI_CONTROL_STATIC;
  m_pDialog = pDialog;
}

void CGUIStatic::Render(IDirect3DDevice9*, float fElapsedTime) {
  if (!m_bVisible || !m_pDialog) return;
  CGUIElement* element = m_Elements.GetAt(0);
  if (!element) return;
  element->FontColor.Blend(m_bEnabled ? GUI_STATE_NORMAL : GUI_STATE_DISABLED, fElapsedTime, 0.7f);
  m_pDialog->DrawText(m_strText, element, &m_rcBoundingBox, m_bShadow, -1);
}

HRESULT CGUIStatic::SetText(const char* strText) {
  // Text too long for the buffer is cut and still terminated; null becomes an empty string.
  std::snprintf(m_strText, sizeof m_strText, "%s", strText ? strText : "");
  return S_OK;
}

HRESULT CGUIStatic::GetTextCopy(char* strDest, UINT bufferCount) {
  if (!strDest || bufferCount == 0) return E_INVALIDARG;
  std::snprintf(strDest, bufferCount, "%s", m_strText);
  return S_OK;
}

// ---- CGUIButton ----

CGUIButton::CGUIButton(CGUIDialog* pDialog) : CGUIStatic(pDialog) {
  // The CGUIStatic constructor has already set the static type, so the button's type must be
  // written after it.
  m_Type = GUI_CONTROL_BUTTON;
  m_pDialog = pDialog;
  m_bPressed = false;
}

bool CGUIButton::HandleKeyboard(UINT uMsg, WPARAM wParam, LPARAM) {
  if (!m_bEnabled || !m_bVisible || wParam != VK_SPACE) return false;
  if (uMsg == WM_KEYDOWN) {
    m_bPressed = true;
    PlayClickSound();
    return true;
  }
  if (uMsg == WM_KEYUP) {
    // A release without a recorded press is consumed but sends no click, for example when the
    // mouse left the button while space was down.
    if (m_bPressed) {
      m_bPressed = false;
      if (m_pDialog) m_pDialog->SendEvent(EVENT_BUTTON_CLICKED, true, this);
    }
    return true;
  }
  return false;
}

bool CGUIButton::HandleMouse(UINT uMsg, POINT pt, WPARAM, LPARAM) {
  if (!m_bEnabled || !m_bVisible) return false;
  switch (uMsg) {
    case WM_MOUSEMOVE:
      if (!ContainsPoint(pt)) {
        // Leaving cancels the press for good: coming back with the mouse button still down does
        // not restore it, and the release then sends nothing.
        m_bPressed = false;
        OnMouseLeave();
      } else {
        OnMouseEnter();
        PlayHoverSound();
      }
      return false;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (!ContainsPoint(pt)) return false;
      m_bPressed = true;
      PlayClickSound();
      return true;
    case WM_LBUTTONUP:
      if (!m_bPressed) return false;
      // Cleared before the event goes out, so a handler already finds the button released.
      m_bPressed = false;
      if (ContainsPoint(pt) && m_pDialog) m_pDialog->SendEvent(EVENT_BUTTON_CLICKED, true, this);
      return true;
    default:
      return false;
  }
}

void CGUIButton::OnHotkey() {
  if (m_pDialog) m_pDialog->SendEvent(EVENT_BUTTON_CLICKED, true, this);
}

void CGUIButton::Render(IDirect3DDevice9*, float fElapsedTime) {
  if (!m_pDialog) return;
  UINT state = GUI_STATE_NORMAL;
  int offsetX = 0, offsetY = 0;
  // The first match wins, so a disabled button never shows as pressed or hovered. A hidden button
  // is not skipped as a static is; it goes on with the hidden state's colours.
  if (!m_bVisible) {
    state = GUI_STATE_HIDDEN;
  } else if (!m_bEnabled) {
    state = GUI_STATE_DISABLED;
  } else if (m_bPressed) {
    state = GUI_STATE_PRESSED;
    offsetX = 1, offsetY = 2;
  } else if (m_bMouseOver) {
    state = GUI_STATE_MOUSEOVER;
    offsetX = -1, offsetY = -2;
  }
  const float rate = state == GUI_STATE_PRESSED ? 0.0f : 0.8f;
  RECT rcWindow = m_rcBoundingBox;
  // The shift is made on a copy, so the bounding box stays put: a button at (10, 20) is drawn at
  // (11, 22) when pressed and at (9, 18) under the mouse.
  OffsetRect(&rcWindow, offsetX, offsetY);

  if (CGUIElement* face = m_Elements.GetAt(0)) {
    face->TextureColor.Blend(state, fElapsedTime, rate);
    face->FontColor.Blend(state, fElapsedTime, rate);
    m_pDialog->DrawSprite(face, &rcWindow);
    m_pDialog->DrawText(m_strText, face, &rcWindow, false, -1);
  }
  // The second layer is drawn over the first, so the text is drawn again to stay on top of its
  // sprite; only this pass uses the shadow setting. A button with a single element skips it, as
  // GetAt(1) answers null.
  if (CGUIElement* fill = m_Elements.GetAt(1)) {
    fill->TextureColor.Blend(state, fElapsedTime, rate);
    fill->FontColor.Blend(state, fElapsedTime, rate);
    m_pDialog->DrawSprite(fill, &rcWindow);
    m_pDialog->DrawText(m_strText, fill, &rcWindow, m_bShadow, -1);
  }
}
