/*
 * Sets up the battle dialog's default looks, draws its controls inside one sprite batch and
 * creates its combat controls. InitDefaultElements turns a table of rows into elements and
 * registers them by control type and element index. Each Add operation allocates a control, gives
 * it to the dialog through Adopt and only then sets its id, text, place, size and layer. From a
 * successful Adopt on, the dialog owns the control. OnRender captures the device state before
 * changing it and applies it again once the batch has ended.
 */
#include "game/gui/combat/combat_dialog.h"

#include <cstdio>

#include "base/core/error_log.h"
#include "game/gui/toolkit/gui_alloc.h"

namespace {

// A default element of the combat dialog. Each starts zeroed (texture 0, font 0, format 0, no
// rectangle, every colour 0); a row with a font gives all six font states its colour.
struct CombatDefaultElement {
  UINT nControlType, iElement;
  RECT rcTexture;  // empty: no image
  D3DCOLOR textureStates[5];  // normal, disabled, mouse-over, pressed, hidden; the spare state stays 0
  // When false, fontColor and dwFormat are not read and the element keeps the font settings it was
  // constructed with.
  bool bFont;
  D3DCOLOR fontColor;
  DWORD dwFormat;
};

// kClear is white with alpha 0, so a blend between it and kOpaque changes alpha alone and the
// image fades without darkening.
constexpr D3DCOLOR kOpaque = 0xFFFFFFFF, kClear = 0x00FFFFFF, kGrey = 0xFFC8C8C8;

// Rectangles are left, top, right, bottom: {243, 144, 265, 155} is 22 wide and 11 high. A static
// is visible when normal, at alpha 200 of 255 when disabled (0xC8), and clear in its other states.
constexpr CombatDefaultElement kCombatDefaultElements[] = {
    {GUI_CONTROL_STATIC, 0, {}, {kOpaque, 0xC8FFFFFF, kClear, kClear, kClear}, true, kOpaque, DT_CENTER | DT_VCENTER},
    // A button's four layers, each opaque in one state; only layer 0 carries the caption.
    {GUI_CONTROL_BUTTON, 0, {}, {kOpaque, kClear, kClear, kClear, kClear}, true, kOpaque, DT_CENTER | DT_VCENTER},
    {GUI_CONTROL_BUTTON, 1, {}, {kClear, kOpaque, kClear, kClear, kClear}, false, 0, 0},
    {GUI_CONTROL_BUTTON, 2, {}, {kClear, kClear, kOpaque, kClear, kClear}, false, 0, 0},
    {GUI_CONTROL_BUTTON, 3, {}, {kClear, kClear, kClear, kOpaque, kClear}, false, 0, 0},
    {GUI_CONTROL_SCROLLBAR, 0, {243, 144, 265, 155}, {kOpaque, kGrey, kOpaque, kOpaque, kOpaque}, false, 0, 0},
    {GUI_CONTROL_SCROLLBAR, 1, {243, 124, 265, 144}, {kOpaque, kGrey, kOpaque, kOpaque, kOpaque}, false, 0, 0},
    {GUI_CONTROL_SCROLLBAR, 2, {243, 155, 265, 176}, {kOpaque, kGrey, kOpaque, kOpaque, kOpaque}, false, 0, 0},
    {GUI_CONTROL_SCROLLBAR, 3, {266, 123, 286, 167}, {kOpaque, kOpaque, kOpaque, kOpaque, kOpaque}, false, 0, 0},
    {GUI_CONTROL_LISTBOX, 0, {13, 124, 241, 265}, {kOpaque, kOpaque, kOpaque, kOpaque, kOpaque}, true, 0xFF000000, 0},
    {GUI_CONTROL_LISTBOX, 1, {17, 269, 241, 287}, {kOpaque, kOpaque, kOpaque, kOpaque, kOpaque}, true, kOpaque, 0},
};

// Id, text, place, size and layer of a new static or button.
void PlaceCombatControl(CGUIStatic* pControl, int ID, int x, int y, int width, int height, int bCentred, int nLayer,
                        const char* strFormat, const MsgArg* args, size_t count) {
  char text[COMBAT_TEXT_BUFFER] = {};
  // The size bounds the formatted text to the buffer; with a null format the zeroed buffer gives
  // an empty text.
  if (strFormat) FormatMessageText(text, sizeof text, strFormat, args, count);
  // Integer halves: a width of 101 moves x left by 50. Only the local copies change, so
  // AddCButtonArgs can still use its own x and y for the image.
  if (bCentred) x -= width / 2, y -= height / 2;
  pControl->SetID(ID);
  pControl->SetText(text);
  pControl->SetLocation(x, y);
  pControl->SetSize(width, height);
  pControl->SetLayer(nLayer);
}

}  // namespace

void CCombatDialog::InitDefaultElements() {
  char name[GUI_NAME_LENGTH];
  std::snprintf(name, sizeof name, "%s\\Default.dds", "UI");
  SetTexture(0, name);
  SetFont(0, "Arial", 14, FW_NORMAL);
  SetFont(1, "Arial", 18, 500);

  for (const CombatDefaultElement& d : kCombatDefaultElements) {
    CGUIElement element;
    element.rcTexture = d.rcTexture;
    // Copies states 0 to 4; the spare sixth state is left as the element's constructor set it.
    for (int s = 0; s < 5; ++s) element.TextureColor.States[s] = d.textureStates[s];
    if (d.bFont) element.SetFont(0, d.fontColor, d.dwFormat);
    // Has to follow SetFont, which gives every font state the same colour and would overwrite this
    // one. The value is a light grey at alpha 200 of 255.
    if (d.nControlType == GUI_CONTROL_STATIC) element.FontColor.States[GUI_STATE_DISABLED] = 0xC8C8C8C8;
    SetDefaultElement(d.nControlType, d.iElement, &element);
  }
}

HRESULT CCombatDialog::OnRender(float fElapsedTime) {
  if (!m_bVisible || !m_pManager) return S_OK;
  IDirect3DDevice9* device = m_pManager->GetD3DDevice();
  ID3DXSprite* sprite = m_pManager->m_pSprite;
  IDirect3DStateBlock9* stateBlock = m_pManager->m_pStateBlock;
  // Tested before Capture, so leaving here has changed no device state and there is nothing to
  // restore.
  if (!device || !sprite || !stateBlock) return S_OK;

  // Refreshes the block with the device's present values, which Apply writes back at the end.
  stateBlock->Capture();
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
  // Null shaders select the fixed-function pipeline, which the texture stage settings below need
  // to take effect.
  device->SetVertexShader(nullptr);
  device->SetPixelShader(nullptr);
  device->SetRenderState(D3DRS_ZENABLE, FALSE);
  // Colour and alpha are both texture times diffuse, so a control's blend colour tints its image
  // and its alpha fades it: a full texel under alpha 200 comes out at 200.
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  CGUITextureNode* texture = GetTexture(0);
  device->SetTexture(0, texture ? texture->pTexture : nullptr);

  // The flag keeps the sprite from saving and restoring device state itself; the state block does
  // that here.
  sprite->Begin(D3DXSPRITE_DONOTSAVESTATE);
  // The batch has set its own filters by now: the dialog's images are drawn unfiltered.
  device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  // Depth testing is off and the batch asks for no sorting, so later controls in the list cover
  // earlier ones.
  for (int i = 0; i < m_Controls.GetSize(); ++i) m_Controls.GetAt(i)->Render(device, fElapsedTime);
  // Queued sprites may reach the device as late as this call, so the states set above must hold
  // until it returns and Apply must come after it.
  sprite->End();

  stateBlock->Apply();
  return S_OK;
}

// The cast also gives null when the control of that id is a static of another class.
CCombatStatic* CCombatDialog::GetStatic(int ID) { return dynamic_cast<CCombatStatic*>(GetControl(ID, GUI_CONTROL_STATIC)); }

CCombatButton* CCombatDialog::GetButton(int ID) { return dynamic_cast<CCombatButton*>(GetControl(ID, GUI_CONTROL_BUTTON)); }

// After a failure pControl has been deleted, so a caller must return without touching it.
HRESULT CCombatDialog::Adopt(CGUIControl* pControl) {
  HRESULT hr = AddControl(pControl);
  // Not listed, so nobody else would delete it.
  if (FAILED(hr)) GUIDelete(pControl);
  return hr;
}

void CCombatDialog::AddCStaticArgs(int ID, int x, int y, int width, int height, int bCentred, int nLayer,
                                   const TextStyleRecord* pStyle, const char* strFormat, const MsgArg* args,
                                   size_t count) {
  // The control already there keeps its text, place and style; a repeated Add is not an update.
  if (GetControl(ID, GUI_CONTROL_STATIC)) return;
  CCombatStatic* pStatic = GUINew<CCombatStatic>(__FILE__, __LINE__, this);
  if (!pStatic) ExitGame(__FILE__, __LINE__, "CCombatDialog::AddCStatic");
  if (FAILED(Adopt(pStatic))) return;
  pStatic->SetTextStyle(pStyle);
  PlaceCombatControl(pStatic, ID, x, y, width, height, bCentred, nLayer, strFormat, args, count);
}

void CCombatDialog::AddCButtonArgs(int ID, int x, int y, int width, int height, int nImageWidth, int nImageHeight,
                                   int bCentred, int nLayer, const TextStyleRecord* pStyle, const char* strFormat,
                                   const MsgArg* args, size_t count) {
  if (GetControl(ID, GUI_CONTROL_BUTTON)) return;
  CCombatButton* pButton = GUINew<CCombatButton>(__FILE__, __LINE__, this);
  if (!pButton) ExitGame(__FILE__, __LINE__, "CCombatDialog::AddCButton");
  if (FAILED(Adopt(pButton))) return;
  pButton->SetTextStyle(pStyle);
  // Places only the clickable box; the image rectangle is set separately below.
  PlaceCombatControl(pButton, ID, x, y, width, height, bCentred, nLayer, strFormat, args, count);
  pButton->SetEnabled(false);
  pButton->SetVisible(false);
  // Uses the original x and y, so box and image share a centre: with x = 100, a box 40 wide starts
  // at 80 and an image 60 wide at 70.
  if (bCentred)
    pButton->SetImage(x - nImageWidth / 2, y - nImageHeight / 2, nImageWidth, nImageHeight);
  else
    pButton->SetImage(x, y, nImageWidth, nImageHeight);
}

HRESULT CCombatDialog::AddCListBox(int ID, int x, int y, int width, int height, int bCentred, int nLayer,
                                   int nColumns, CCombatListBox** ppCreated) {
  // Cleared first, so that both failure returns leave the caller with null.
  if (ppCreated) *ppCreated = nullptr;
  CCombatListBox* pListBox = GUINew<CCombatListBox>(__FILE__, __LINE__, this);
  if (!pListBox) return E_OUTOFMEMORY;
  // Unlike the static and button operations, no search for an existing id comes before this.
  HRESULT hr = Adopt(pListBox);
  if (FAILED(hr)) return hr;
  if (ppCreated) *ppCreated = pListBox;
  if (bCentred) x -= width / 2, y -= height / 2;
  pListBox->SetID(ID);
  pListBox->SetColumns(nColumns);
  pListBox->SetLocation(x, y);
  pListBox->SetSize(width, height);
  pListBox->SetLayer(nLayer);
  return S_OK;
}
