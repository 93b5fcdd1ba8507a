/*
 * Changes single properties of controls that the caller names by dialog and id, without holding
 * control pointers. Two lookup helpers carry a null dialog or an unknown id through as a null
 * result, which the operations test before they write. Operations meant for one kind of control
 * narrow the result further, by dynamic_cast or through GetListBox. The colour presets share
 * SetCombatStates, which makes one state differ from the rest.
 */
#include "game/gui/combat/combat_gui_functions.h"

#include "game/gui/combat/combat_controls.h"
#include "game/gui/toolkit/gui_dialog.h"

namespace {

// The same white with different alpha, so blending between the two fades without a change of hue.
constexpr D3DCOLOR kCombatOpaqueWhite = 0xFFFFFFFF, kCombatClearWhite = 0x00FFFFFF;

CGUIControl* FindCombatControl(CGUIDialog* pDialog, int ID) { return pDialog ? pDialog->GetControl(ID) : nullptr; }

CGUIElement* FindCombatElement(CGUIDialog* pDialog, int ID, UINT iElement) {
  CGUIControl* control = FindCombatControl(pDialog, ID);
  return control ? control->GetElement(iElement) : nullptr;
}

// States 0..4 of a blend colour: `on` in state iOn, `off` in the others.
void SetCombatStates(CGUIBlendColor& color, UINT iOn, D3DCOLOR on, D3DCOLOR off) {
  // The loop stops before the spare state, which keeps its colour.
  for (UINT s = 0; s < GUI_STATE_SPARE; ++s) color.States[s] = s == iOn ? on : off;
}

}  // namespace

void CombatGUI_SetTextColor(CGUIDialog* pDialog, int ID, D3DCOLOR color) {
  if (CGUIControl* control = FindCombatControl(pDialog, ID)) control->SetTextColor(color);
}

void CombatGUI_SetElementFormat(CGUIDialog* pDialog, int ID, UINT iElement, DWORD dwFormat) {
  if (CGUIElement* element = FindCombatElement(pDialog, ID, iElement)) element->dwTextFormat = dwFormat;
}

// Resets the element's texture colours, so call it before CombatGUI_SetElementStateColor,
// CombatGUI_SetButtonLayers or CombatGUI_SetNormalOnly; called later, it undoes their texture
// colours.
void CombatGUI_SetElementTexture(CGUIDialog* pDialog, int ID, UINT iElement, UINT iTexture, const RECT* prcTexture) {
  if (CGUIElement* element = FindCombatElement(pDialog, ID, iElement))
    element->SetTexture(iTexture, prcTexture, kCombatOpaqueWhite);
}

// Writes the fields directly instead of calling SetTexture, so a picture can be swapped without
// losing the state colours or a blend in progress.
void CombatGUI_SetElementTextureRect(CGUIDialog* pDialog, int ID, UINT iElement, UINT iTexture,
                                     const RECT* prcTexture) {
  CGUIElement* element = FindCombatElement(pDialog, ID, iElement);
  if (!element) return;
  element->iTexture = static_cast<int>(iTexture);
  if (prcTexture)
    element->rcTexture = *prcTexture;
  else
    SetRectEmpty(&element->rcTexture);
}

void CombatGUI_EnableControl(CGUIDialog* pDialog, int ID, int bEnable) {
  if (CGUIControl* control = FindCombatControl(pDialog, ID)) control->SetEnabled(bEnable != 0);
}

void CombatGUI_SetElementStateColor(CGUIDialog* pDialog, int ID, UINT iElement, UINT iState, D3DCOLOR color) {
  CGUIElement* element = FindCombatElement(pDialog, ID, iElement);
  // The bound protects the States array; iState is unsigned, so a negative argument becomes a huge
  // value and is rejected too.
  if (element && iState < MAX_CONTROL_STATES) element->TextureColor.States[iState] = color;
}

void CombatGUI_SetElementFont(CGUIDialog* pDialog, int ID, UINT iElement, UINT iFont) {
  if (CGUIElement* element = FindCombatElement(pDialog, ID, iElement)) element->iFont = static_cast<int>(iFont);
}

void CombatGUI_ShowControl(CGUIDialog* pDialog, int ID, int bShow) {
  if (CGUIControl* control = FindCombatControl(pDialog, ID)) control->SetVisible(bShow != 0);
}

void CombatGUI_SetStaticText(CGUIDialog* pDialog, int ID, const char* strText) {
  // Buttons pass this cast as well, because the button class derives from CGUIStatic.
  if (auto* control = dynamic_cast<CGUIStatic*>(FindCombatControl(pDialog, ID))) control->SetText(strText);
}

void CombatGUI_SetStaticShadow(CGUIDialog* pDialog, int ID, int bShadow) {
  if (auto* control = dynamic_cast<CGUIStatic*>(FindCombatControl(pDialog, ID))) control->SetShadow(bShadow != 0);
}

void CombatGUI_SetButtonLayers(CGUIDialog* pDialog, int ID) {
  CGUIControl* control = FindCombatControl(pDialog, ID);
  // Checked before the first write, so a control with fewer elements is left unchanged; the loop
  // relies on it when it uses each layer without a null test.
  if (!control || control->GetElementCount() < 4) return;
  for (UINT n = 0; n < 4; ++n) {
    CGUIElement* layer = control->GetElement(n);
    // In state 2, for example, layer 2 is opaque and layers 0, 1 and 3 are clear, so a change of
    // state fades one layer out while another fades in.
    SetCombatStates(layer->TextureColor, n, kCombatOpaqueWhite, kCombatClearWhite);
    SetCombatStates(layer->FontColor, n, kCombatOpaqueWhite, kCombatClearWhite);
  }
}

void CombatGUI_SetNormalOnly(CGUIDialog* pDialog, int ID) {
  // Touches element 0 alone; the further layers of a button keep their colours.
  CGUIElement* element = FindCombatElement(pDialog, ID, 0);
  if (!element) return;
  SetCombatStates(element->TextureColor, GUI_STATE_NORMAL, kCombatOpaqueWhite, kCombatClearWhite);
  SetCombatStates(element->FontColor, GUI_STATE_NORMAL, kCombatOpaqueWhite, kCombatClearWhite);
}

void CombatGUI_SetListBoxTextures(CGUIDialog* pDialog, int ID, UINT iTexture, const RECT (&rcTextures)[6]) {
  CGUIListBox* listBox = pDialog ? pDialog->GetListBox(ID) : nullptr;
  if (!listBox) return;
  CGUIControl* bar = listBox->GetScrollBar();
  // This order fixes the meaning of rcTextures: entries 0 and 1 belong to the list box itself, 2
  // to 5 to its scroll bar.
  CGUIElement* parts[6] = {listBox->GetElement(0), listBox->GetElement(1), bar->GetElement(0),
                           bar->GetElement(1),    bar->GetElement(2),     bar->GetElement(3)};
  // All six are tested before any is changed, so the new look is applied completely or not at all.
  for (CGUIElement* part : parts)
    if (!part) return;
  for (int i = 0; i < 6; ++i) {
    CGUIElement* part = parts[i];
    part->iTexture = static_cast<int>(iTexture);
    part->rcTexture = rcTextures[i];
    if (i < 2) {
      SetCombatStates(part->TextureColor, GUI_STATE_NORMAL, kCombatOpaqueWhite, kCombatClearWhite);
      // The off colour is black with alpha 0, not clear white, so the text stays black while it
      // fades.
      SetCombatStates(part->FontColor, GUI_STATE_NORMAL, 0xFF000000, 0x00000000);
    } else {
      // With equal on and off colours the chosen state makes no difference: states 0 to 4 all
      // become opaque white.
      SetCombatStates(part->TextureColor, GUI_STATE_NORMAL, kCombatOpaqueWhite, kCombatOpaqueWhite);
      SetCombatStates(part->FontColor, GUI_STATE_NORMAL, kCombatOpaqueWhite, kCombatOpaqueWhite);
    }
  }
}

void CombatGUI_ClearListBox(CGUIDialog* pDialog, int ID) {
  CGUIListBox* listBox = pDialog ? pDialog->GetListBox(ID) : nullptr;
  if (!listBox) return;
  listBox->RemoveAllItems();
  // The base class knows only the first array, so the second needs its own call; a plain list box
  // fails the cast and is done.
  if (auto* combat = dynamic_cast<CCombatListBox*>(listBox)) combat->RemoveAllSecondItems();
}

void CombatGUI_AddListBoxItem(CGUIDialog* pDialog, int ID, const char* strText, void* pData, int bBright) {
  // The add's result is dropped, so the caller is not told when an append fails.
  if (auto* listBox = dynamic_cast<CCombatListBox*>(FindCombatControl(pDialog, ID)))
    listBox->AddItem(strText, pData, bBright);
}

void CombatGUI_AddListBoxSecondItem(CGUIDialog* pDialog, int ID, const char* strText, int bBright) {
  // Independent of the first array: a row with text in both columns takes one call to each of the
  // two add functions.
  if (auto* listBox = dynamic_cast<CCombatListBox*>(FindCombatControl(pDialog, ID)))
    listBox->AddSecondItem(strText, bBright);
}
