#include "game/gui/toolkit/gui_dialog.h"

#include <cstdio>
#include <cstdlib>

#include "base/core/error_log.h"
#include "base/text/fonts.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "game/gui/toolkit/gui_list_box.h"
#include "platform/win32/win_message.h"

CGUIControl* g_pFocusControl = nullptr;

namespace {

// The pre-transformed, coloured vertex of DrawRect and DrawPolyLine.
struct ScreenVertex {
  float x, y, z, h;
  D3DCOLOR color;
  float tu, tv;
};
constexpr DWORD kScreenVertexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Draws untextured vertices with the diffuse colour alone, restoring the vertex declaration
// and the modulating stage 0 afterwards.
HRESULT DrawScreenVertices(IDirect3DDevice9* device, D3DPRIMITIVETYPE type, UINT primitives,
                           const ScreenVertex* vertices) {
  IDirect3DVertexDeclaration9* previous = nullptr;
  device->GetVertexDeclaration(&previous);
  device->SetFVF(kScreenVertexFvf);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
  device->DrawPrimitiveUP(type, primitives, vertices, sizeof(ScreenVertex));
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  device->SetVertexDeclaration(previous);
  if (previous) previous->Release();
  return S_OK;
}

struct DefaultTextureElement {
  UINT nControlType, iElement;
  RECT rcTexture;
  D3DCOLOR normal, disabled, mouseOver, pressed, others;
};

// The default looks of the toolkit's controls, all in texture slot 0 ("UI\Default.dds").
constexpr DefaultTextureElement kDefaultTextureElements[] = {
    {GUI_CONTROL_BUTTON, 0, {0, 0, 136, 54}, 0xFFFFFFFF, 0x28FFFFFF, 0x80FFFFFF, 0x28FFFFFF, 0xFFFFFFFF},
    {GUI_CONTROL_BUTTON, 1, {136, 0, 272, 54}, 0x00FFFFFF, 0x64FFFFFF, 0x32FFFFFF, 0x78FFFFFF, 0x00FFFFFF},
    {GUI_CONTROL_SCROLLBAR, 0, {243, 144, 265, 155}, 0xFFFFFFFF, 0xFFC8C8C8, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
    {GUI_CONTROL_SCROLLBAR, 1, {243, 124, 265, 144}, 0xFFFFFFFF, 0xFFC8C8C8, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
    {GUI_CONTROL_SCROLLBAR, 2, {243, 155, 265, 176}, 0xFFFFFFFF, 0xFFC8C8C8, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
    {GUI_CONTROL_SCROLLBAR, 3, {266, 123, 286, 167}, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
    {GUI_CONTROL_LISTBOX, 0, {13, 124, 241, 265}, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
    {GUI_CONTROL_LISTBOX, 1, {17, 269, 241, 287}, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
};

}  // namespace

CGUIDialog::CGUIDialog() : m_pNextDialog(this), m_pPrevDialog(this) {}

CGUIDialog::~CGUIDialog() {
  CGUIDialog::RemoveAllControls();
  m_Fonts.RemoveAll();
  m_Textures.RemoveAll();
  for (int i = 0; i < m_DefaultElements.GetSize(); ++i) GUIDelete(m_DefaultElements.GetAt(i));
  m_DefaultElements.RemoveAll();
}

void CGUIDialog::Init(CGUIDialogResourceManager* pManager) {
  m_pManager = pManager;
  InitDefaultElements();
}

void CGUIDialog::SetCallback(PCALLBACKGUIEVENT pCallback, void* pUserContext) {
  m_pCallbackEvent = pCallback;
  m_pCallbackEventUserContext = pUserContext;
}

void CGUIDialog::SetNextDialog(CGUIDialog* pNextDialog) {
  if (!pNextDialog) pNextDialog = this;
  m_pNextDialog = pNextDialog;
  pNextDialog->m_pPrevDialog = this;
}

void CGUIDialog::SetBackgroundColors(D3DCOLOR colorTopLeft, D3DCOLOR colorTopRight, D3DCOLOR colorBottomLeft,
                                     D3DCOLOR colorBottomRight) {
  m_colorTopLeft = colorTopLeft;
  m_colorTopRight = colorTopRight;
  m_colorBottomLeft = colorBottomLeft;
  m_colorBottomRight = colorBottomRight;
}

// ---- Fonts, textures and default elements ----

HRESULT CGUIDialog::SetFont(UINT index, const char* strFaceName, LONG height, LONG weight) {
  for (int i = m_Fonts.GetSize(); i <= static_cast<int>(index); ++i) m_Fonts.Add(-1);
  m_Fonts.SetAt(static_cast<int>(index), m_pManager ? m_pManager->AddFont(strFaceName, height, weight) : -1);
  return S_OK;
}

CGUIFontNode* CGUIDialog::GetFont(UINT index) {
  if (!m_pManager) return nullptr;
  return m_pManager->GetFontNode(m_Fonts.GetAt(static_cast<int>(index)));
}

HRESULT CGUIDialog::SetTexture(UINT index, const char* strFilename) {
  for (int i = m_Textures.GetSize(); i <= static_cast<int>(index); ++i) m_Textures.Add(-1);
  const int texture = m_pManager ? m_pManager->AddTexture(strFilename) : -1;
  m_Textures.SetAt(static_cast<int>(index), texture);
  return texture < 0 ? S_FALSE : S_OK;
}

CGUITextureNode* CGUIDialog::GetTexture(UINT index) {
  if (!m_pManager) return nullptr;
  return m_pManager->GetTextureNode(m_Textures.GetAt(static_cast<int>(index)));
}

HRESULT CGUIDialog::SetDefaultElement(UINT nControlType, UINT iElement, const CGUIElement* pElement) {
  if (!pElement) return E_INVALIDARG;
  for (int i = 0; i < m_DefaultElements.GetSize(); ++i) {
    CGUIElementHolder* holder = m_DefaultElements.GetAt(i);
    if (holder->nControlType == nControlType && holder->iElement == iElement) {
      holder->Element = *pElement;
      return S_OK;
    }
  }
  CGUIElementHolder* holder = GUINew<CGUIElementHolder>(__FILE__, __LINE__);
  if (!holder) return E_OUTOFMEMORY;
  holder->nControlType = nControlType;
  holder->iElement = iElement;
  holder->Element = *pElement;
  HRESULT hr = m_DefaultElements.Add(holder);
  if (FAILED(hr)) GUIDelete(holder);
  return hr;
}

CGUIElement* CGUIDialog::GetDefaultElement(UINT nControlType, UINT iElement) {
  for (int i = 0; i < m_DefaultElements.GetSize(); ++i) {
    CGUIElementHolder* holder = m_DefaultElements.GetAt(i);
    if (holder->nControlType == nControlType && holder->iElement == iElement) return &holder->Element;
  }
  return nullptr;
}

void CGUIDialog::InitDefaultElements() {
  char name[GUI_NAME_LENGTH];
  std::snprintf(name, sizeof name, "%s\\Default.dds", "UI");
  SetTexture(0, name);
  SetFont(0, "Arial", 14, FW_NORMAL);

  CGUIElement element;
  // A static draws text alone.
  element.SetFont(0);
  element.FontColor.States[GUI_STATE_DISABLED] = D3DCOLOR_ARGB(200, 200, 200, 200);
  SetDefaultElement(GUI_CONTROL_STATIC, 0, &element);

  for (const DefaultTextureElement& d : kDefaultTextureElements) {
    element = CGUIElement{};
    element.SetTexture(0, &d.rcTexture, d.others);
    element.TextureColor.States[GUI_STATE_NORMAL] = d.normal;
    element.TextureColor.States[GUI_STATE_DISABLED] = d.disabled;
    element.TextureColor.States[GUI_STATE_MOUSEOVER] = d.mouseOver;
    element.TextureColor.States[GUI_STATE_PRESSED] = d.pressed;
    if (d.nControlType == GUI_CONTROL_BUTTON && d.iElement == 0) {
      element.SetFont(0, D3DCOLOR_ARGB(255, 255, 255, 255));
      element.FontColor.States[GUI_STATE_NORMAL] = D3DCOLOR_ARGB(255, 20, 20, 255);
      element.FontColor.States[GUI_STATE_DISABLED] = D3DCOLOR_ARGB(200, 255, 255, 255);
    } else if (d.nControlType == GUI_CONTROL_LISTBOX) {
      element.SetFont(0, d.iElement == 0 ? D3DCOLOR_ARGB(255, 0, 0, 0) : D3DCOLOR_ARGB(255, 255, 255, 255), DT_LEFT | DT_TOP);
    }
    SetDefaultElement(d.nControlType, d.iElement, &element);
  }
}

// ---- Controls ----

HRESULT CGUIDialog::InitControl(CGUIControl* pControl) {
  if (!pControl) return E_INVALIDARG;
  pControl->m_Index = m_Controls.GetSize();
  for (int i = 0; i < m_DefaultElements.GetSize(); ++i) {
    CGUIElementHolder* holder = m_DefaultElements.GetAt(i);
    if (holder->nControlType == pControl->GetType()) pControl->SetElement(holder->iElement, &holder->Element);
  }
  HRESULT hr = pControl->OnInit();
  if (FAILED(hr)) return GUITrace(__FILE__, __LINE__, hr, "pControl->OnInit()", TRUE);
  return S_OK;
}

HRESULT CGUIDialog::AddControl(CGUIControl* pControl) {
  HRESULT hr = InitControl(pControl);
  if (FAILED(hr)) return GUITrace(__FILE__, __LINE__, hr, "CGUIDialog::InitControl", FALSE);
  hr = m_Controls.Add(pControl);
  if (FAILED(hr)) return GUITrace(__FILE__, __LINE__, hr, "CGrowableArray::Add", FALSE);
  return S_OK;
}

template <class T>
HRESULT CGUIDialog::AddTyped(T* pControl, T** ppCreated) {
  if (ppCreated) *ppCreated = pControl;
  HRESULT hr = AddControl(pControl);
  if (FAILED(hr)) {
    // Not listed, so nobody else would delete it.
    GUIDelete(pControl);
    if (ppCreated) *ppCreated = nullptr;
  }
  return hr;
}

HRESULT CGUIDialog::AddStatic(int ID, int x, int y, int width, int height, int nOrder, const char* strText,
                              CGUIStatic** ppCreated) {
  CGUIStatic* pStatic = GUINew<CGUIStatic>(__FILE__, __LINE__, this);
  if (!pStatic) ExitGame(__FILE__, __LINE__, "CGUIDialog::AddStatic");
  HRESULT hr = AddTyped(pStatic, ppCreated);
  if (FAILED(hr)) return hr;
  pStatic->SetID(ID);
  pStatic->SetText(strText);
  pStatic->SetLocation(x, y);
  pStatic->SetSize(width, height);
  pStatic->SetOrder(nOrder);
  return S_OK;
}

HRESULT CGUIDialog::AddButton(int ID, int x, int y, int width, int height, int nOrder, const char* strText, UINT,
                              CGUIButton** ppCreated) {
  CGUIButton* pButton = GUINew<CGUIButton>(__FILE__, __LINE__, this);
  if (!pButton) {
    if (ppCreated) *ppCreated = nullptr;
    return E_OUTOFMEMORY;
  }
  HRESULT hr = AddTyped(pButton, ppCreated);
  if (FAILED(hr)) return hr;
  pButton->SetID(ID);
  pButton->SetText(strText);
  pButton->SetLocation(x, y);
  pButton->SetSize(width, height);
  pButton->SetOrder(nOrder);
  return S_OK;
}

HRESULT CGUIDialog::AddListBox(int ID, int x, int y, int width, int height, int nOrder, int nColumns,
                               CGUIListBox** ppCreated) {
  CGUIListBox* pListBox = GUINew<CGUIListBox>(__FILE__, __LINE__, this);
  if (!pListBox) {
    if (ppCreated) *ppCreated = nullptr;
    return E_OUTOFMEMORY;
  }
  HRESULT hr = AddTyped(pListBox, ppCreated);
  if (FAILED(hr)) return hr;
  pListBox->SetID(ID);
  pListBox->SetColumns(nColumns);
  pListBox->SetLocation(x, y);
  pListBox->SetSize(width, height);
  pListBox->SetOrder(nOrder);
  return S_OK;
}

CGUIControl* CGUIDialog::GetControl(int ID) {
  for (int i = 0; i < m_Controls.GetSize(); ++i)
    if (CGUIControl* control = m_Controls.GetAt(i); control->GetID() == ID) return control;
  return nullptr;
}

CGUIControl* CGUIDialog::GetControl(int ID, UINT nControlType) {
  for (int i = 0; i < m_Controls.GetSize(); ++i)
    if (CGUIControl* control = m_Controls.GetAt(i); control->GetID() == ID && control->GetType() == nControlType)
      return control;
  return nullptr;
}

CGUIListBox* CGUIDialog::GetListBox(int ID) { return static_cast<CGUIListBox*>(GetControl(ID, GUI_CONTROL_LISTBOX)); }

bool CGUIDialog::GetControlEnabled(int ID) {
  CGUIControl* control = GetControl(ID);
  return control ? control->GetEnabled() : false;
}

void CGUIDialog::SetControlEnabled(int ID, bool bEnabled) {
  if (CGUIControl* control = GetControl(ID)) control->SetEnabled(bEnabled);
}

CGUIControl* CGUIDialog::GetControlAtPoint(POINT pt) {
  for (int i = 0; i < m_Controls.GetSize(); ++i) {
    CGUIControl* control = m_Controls.GetAt(i);
    if (control && control->ContainsPoint(pt) && control->GetEnabled() && control->GetVisible()) return control;
  }
  return nullptr;
}

void CGUIDialog::RemoveControl(int ID) {
  for (int i = 0; i < m_Controls.GetSize(); ++i) {
    CGUIControl* control = m_Controls.GetAt(i);
    if (control->GetID() != ID) continue;
    if (g_pFocusControl == control) g_pFocusControl = nullptr;
    if (m_pControlMouseOver == control) m_pControlMouseOver = nullptr;
    GUIDelete(control);
    m_Controls.Remove(i);
    return;
  }
}

void CGUIDialog::RemoveAllControls() {
  if (g_pFocusControl && g_pFocusControl->m_pDialog == this) g_pFocusControl = nullptr;
  m_pControlMouseOver = nullptr;
  for (int i = 0; i < m_Controls.GetSize(); ++i) GUIDelete(m_Controls.GetAt(i));
  m_Controls.RemoveAll();
}

void CGUIDialog::Refresh() {
  if (m_pControlMouseOver) m_pControlMouseOver->OnMouseLeave();
  g_pFocusControl = nullptr;
  m_pControlMouseOver = nullptr;
  for (int i = 0; i < m_Controls.GetSize(); ++i) m_Controls.GetAt(i)->Refresh();
}

void CGUIDialog::ClearFocus() {
  g_pFocusControl = nullptr;
  m_pControlMouseOver = nullptr;
}

void CGUIDialog::OnMouseMove(POINT pt) {
  CGUIControl* control = GetControlAtPoint(pt);
  if (control == m_pControlMouseOver) return;
  if (m_pControlMouseOver) m_pControlMouseOver->OnMouseLeave();
  m_pControlMouseOver = control;
  if (control) control->OnMouseEnter();
}

void CGUIDialog::SortControls() {
  const int count = m_Controls.GetSize();
  for (int pass = 0; pass + 1 < count; ++pass)
    for (int i = 0; i + 1 < count - pass; ++i) {
      CGUIControl* a = m_Controls.GetAt(i);
      CGUIControl* b = m_Controls.GetAt(i + 1);
      if (b->GetOrder() < a->GetOrder()) {
        m_Controls.SetAt(i, b);
        m_Controls.SetAt(i + 1, a);
      }
    }
}

CGUIControl* CGUIDialog::GetNextControl(CGUIControl* pControl) {
  if (!pControl || !pControl->m_pDialog) return pControl;
  CGUIDialog* dialog = pControl->m_pDialog;
  int index = pControl->m_Index + 1;
  // Past the end go on in the next dialogs; a whole ring without controls gives the control back.
  for (CGUIDialog* start = dialog; index >= dialog->m_Controls.GetSize();) {
    dialog = dialog->m_pNextDialog;
    index = 0;
    if (dialog == start && dialog->m_Controls.GetSize() == 0) return pControl;
  }
  return dialog->m_Controls.GetAt(index);
}

CGUIControl* CGUIDialog::GetPrevControl(CGUIControl* pControl) {
  if (!pControl || !pControl->m_pDialog) return pControl;
  CGUIDialog* dialog = pControl->m_pDialog;
  int index = pControl->m_Index - 1;
  for (CGUIDialog* start = dialog; index < 0;) {
    dialog = dialog->m_pPrevDialog;
    index = dialog->m_Controls.GetSize() - 1;
    if (dialog == start && index < 0) return pControl;
  }
  return dialog->m_Controls.GetAt(index);
}

void CGUIDialog::SendEvent(UINT nEvent, bool bTriggeredByUser, CGUIControl* pControl) {
  if (!m_pCallbackEvent || (!bTriggeredByUser && !m_bNonUserEvents)) return;
  m_pCallbackEvent(nEvent, pControl ? pControl->GetID() : 0, pControl, m_pCallbackEventUserContext);
}

// ---- Messages ----

bool CGUIDialog::MsgProc(HWND, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (!m_bVisible) return false;
  switch (uMsg) {
    case WM_MOVE:
    case WM_SIZE:
      OnMouseMove(POINT{-1, -1});
      return false;

    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      if (!m_bKeyboardInput) return false;
      for (int i = 0; i < m_Controls.GetSize(); ++i)
        if (m_Controls.GetAt(i)->HandleKeyboard(uMsg, wParam, lParam)) return true;
      return false;

    // Double-clicks (515, 518, 521) are not passed on.
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MOUSEWHEEL:
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP: {
      if (!m_bMouseInput) return false;
      const POINT pt = {static_cast<short>(LOWORD(lParam)) - m_x, static_cast<short>(HIWORD(lParam)) - m_y};
      for (int i = 0; i < m_Controls.GetSize(); ++i)
        if (m_Controls.GetAt(i)->HandleMouse(uMsg, pt, wParam, lParam)) return true;
      return false;
    }

    default:
      return false;
  }
}

// ---- Drawing ----

HRESULT CGUIDialog::OnRender(float fElapsedTime) {
  if (!m_bVisible || !m_pManager) return S_OK;
  IDirect3DDevice9* device = m_pManager->GetD3DDevice();
  ID3DXSprite* sprite = m_pManager->m_pSprite;
  IDirect3DStateBlock9* stateBlock = m_pManager->m_pStateBlock;
  if (!device || !sprite || !stateBlock) return S_OK;

  stateBlock->Capture();
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
  device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
  device->SetVertexShader(nullptr);
  device->SetPixelShader(nullptr);
  device->SetRenderState(D3DRS_ZENABLE, FALSE);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  CGUITextureNode* texture = GetTexture(0);
  device->SetTexture(0, texture ? texture->pTexture : nullptr);

  sprite->Begin(D3DXSPRITE_DONOTSAVESTATE);
  for (int i = 0; i < m_Controls.GetSize(); ++i) m_Controls.GetAt(i)->Render(device, fElapsedTime);
  sprite->End();

  stateBlock->Apply();
  return S_OK;
}

HRESULT CGUIDialog::DrawSprite(CGUIElement* pElement, const RECT* prcDest) {
  if (!pElement || !prcDest || pElement->TextureColor.Current.a == 0) return S_OK;
  RECT rcScreen = *prcDest;
  OffsetRect(&rcScreen, m_x, m_y);
  CGUITextureNode* texture = GetTexture(static_cast<UINT>(pElement->iTexture));
  // A texture whose file could not be read has no drawable copy: nothing to draw.
  if (!texture || !texture->pTexture || !m_pManager->m_pSprite) return E_FAIL;

  const RECT& rcTexture = pElement->rcTexture;
  const float scaleX = static_cast<float>(RectWidth(rcScreen)) / static_cast<float>(RectWidth(rcTexture));
  const float scaleY = static_cast<float>(RectHeight(rcScreen)) / static_cast<float>(RectHeight(rcTexture));
  D3DXMATRIX transform;
  D3DXMatrixScaling(&transform, scaleX, scaleY, 1.0f);
  ID3DXSprite* sprite = m_pManager->m_pSprite;
  sprite->SetTransform(&transform);
  const D3DXVECTOR3 position(static_cast<float>(rcScreen.left) / scaleX, static_cast<float>(rcScreen.top) / scaleY, 0.0f);
  return sprite->Draw(texture->pTexture, &rcTexture, nullptr, &position,
                      static_cast<D3DCOLOR>(pElement->TextureColor.Current));
}

HRESULT CGUIDialog::DrawText(const char* strText, CGUIElement* pElement, const RECT* prcDest, bool bShadow,
                             int nCount) {
  if (!strText || !*strText || !pElement || !prcDest || pElement->FontColor.Current.a == 0) return S_OK;
  RECT rcScreen = *prcDest;
  OffsetRect(&rcScreen, m_x, m_y);
  ID3DXSprite* sprite = m_pManager ? m_pManager->m_pSprite : nullptr;
  CGUIFontNode* font = GetFont(static_cast<UINT>(pElement->iFont));
  if (!sprite || !font || !font->pFont) return E_FAIL;
  ReportDrawnText(strText, nCount);
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  sprite->SetTransform(&identity);

  if (bShadow) {
    RECT rcShadow = rcScreen;
    OffsetRect(&rcShadow, 1, 1);
    const DWORD alpha = static_cast<DWORD>(pElement->FontColor.Current.a * 255.0f);
    if (font->pFont->DrawTextA(sprite, strText, nCount, &rcShadow, pElement->dwTextFormat, D3DCOLOR_ARGB(alpha, 0, 0, 0)) < 0)
      return E_FAIL;
  }
  if (font->pFont->DrawTextA(sprite, strText, nCount, &rcScreen, pElement->dwTextFormat,
                             static_cast<D3DCOLOR>(pElement->FontColor.Current)) < 0)
    return E_FAIL;
  return S_OK;
}

HRESULT CGUIDialog::CalcTextRect(const char* strText, CGUIElement* pElement, RECT* prcDest, int nCount) {
  CGUIFontNode* font = pElement ? GetFont(static_cast<UINT>(pElement->iFont)) : nullptr;
  if (!font || !font->pFont || !prcDest) return E_FAIL;
  font->pFont->DrawTextA(nullptr, strText, nCount, prcDest, pElement->dwTextFormat | DT_CALCRECT, 0);
  return S_OK;
}

HRESULT CGUIDialog::DrawRect(const RECT* pRect, D3DCOLOR color) {
  IDirect3DDevice9* device = m_pManager ? m_pManager->GetD3DDevice() : nullptr;
  if (!device || !pRect) return E_FAIL;
  RECT rcScreen = *pRect;
  OffsetRect(&rcScreen, m_x, m_y);
  const float l = static_cast<float>(rcScreen.left) - 0.5f, t = static_cast<float>(rcScreen.top) - 0.5f;
  const float r = static_cast<float>(rcScreen.right) - 0.5f, b = static_cast<float>(rcScreen.bottom) - 0.5f;
  const ScreenVertex vertices[4] = {
      {l, t, 0.5f, 1.0f, color, 0, 0},
      {r, t, 0.5f, 1.0f, color, 0, 0},
      {r, b, 0.5f, 1.0f, color, 0, 0},
      {l, b, 0.5f, 1.0f, color, 0, 0},
  };
  if (m_pManager->m_pSprite) m_pManager->m_pSprite->Flush();
  return DrawScreenVertices(device, D3DPT_TRIANGLEFAN, 2, vertices);
}

HRESULT CGUIDialog::DrawPolyLine(const POINT* apPoints, UINT nNumPoints, D3DCOLOR color) {
  IDirect3DDevice9* device = m_pManager ? m_pManager->GetD3DDevice() : nullptr;
  if (!device || !apPoints || nNumPoints < 2) return device ? S_OK : E_FAIL;
  auto* vertices = static_cast<ScreenVertex*>(std::malloc(sizeof(ScreenVertex) * nNumPoints));
  if (!vertices) return E_OUTOFMEMORY;
  for (UINT i = 0; i < nNumPoints; ++i)
    vertices[i] = {static_cast<float>(m_x + apPoints[i].x), static_cast<float>(m_y + apPoints[i].y), 0.5f, 1.0f, color, 0, 0};
  DrawScreenVertices(device, D3DPT_LINESTRIP, nNumPoints - 1, vertices);
  std::free(vertices);
  return S_OK;
}
