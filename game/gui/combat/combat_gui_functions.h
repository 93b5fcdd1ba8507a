// The CombatGUI_ helpers: each changes one control of a dialog, found by its id (any type, the
// first in the dialog's order). The battle menu sets its statics' text colour, text format,
// texture and battle colours with them. A null dialog, an unknown id, a control of the wrong
// kind or a missing element makes the call do nothing.
#pragma once

#include "platform/d3d9/d3d9_types.h"

class CGUIDialog;

// Element 0's normal font colour.
void CombatGUI_SetTextColor(CGUIDialog* pDialog, int ID, D3DCOLOR color);
void CombatGUI_SetElementFormat(CGUIDialog* pDialog, int ID, UINT iElement, DWORD dwFormat);
// Texture slot and rectangle (empty for null); all texture state colours opaque white, the
// current texture colour transparent black.
void CombatGUI_SetElementTexture(CGUIDialog* pDialog, int ID, UINT iElement, UINT iTexture, const RECT* prcTexture);
// Texture slot and rectangle only; the colours stay.
void CombatGUI_SetElementTextureRect(CGUIDialog* pDialog, int ID, UINT iElement, UINT iTexture, const RECT* prcTexture);
void CombatGUI_EnableControl(CGUIDialog* pDialog, int ID, int bEnable);
// One texture state colour (states 0..5).
void CombatGUI_SetElementStateColor(CGUIDialog* pDialog, int ID, UINT iElement, UINT iState, D3DCOLOR color);
void CombatGUI_SetElementFont(CGUIDialog* pDialog, int ID, UINT iElement, UINT iFont);
void CombatGUI_ShowControl(CGUIDialog* pDialog, int ID, int bShow);
// Statics and buttons only.
void CombatGUI_SetStaticText(CGUIDialog* pDialog, int ID, const char* strText);
void CombatGUI_SetStaticShadow(CGUIDialog* pDialog, int ID, int bShadow);
// Elements 0..3 (all four must exist): element n opaque white in state n, transparent white in
// the other states 0..4, texture and font colours alike.
void CombatGUI_SetButtonLayers(CGUIDialog* pDialog, int ID);
// Element 0: texture and font colours opaque white in state 0, transparent white in 1..4, so
// the control fades out entirely when hidden or disabled.
void CombatGUI_SetNormalOnly(CGUIDialog* pDialog, int ID);
// A list box's looks from six rectangles of one texture: its back and selection (opaque only
// in state 0, black text), then its scroll bar's track, up arrow, down arrow and thumb (opaque
// white in states 0..4).
void CombatGUI_SetListBoxTextures(CGUIDialog* pDialog, int ID, UINT iTexture, const RECT (&rcTextures)[6]);
// Both item arrays of a combat list box emptied (the first alone for a plain list box).
void CombatGUI_ClearListBox(CGUIDialog* pDialog, int ID);
void CombatGUI_AddListBoxItem(CGUIDialog* pDialog, int ID, const char* strText, void* pData, int bBright);
void CombatGUI_AddListBoxSecondItem(CGUIDialog* pDialog, int ID, const char* strText, int bBright);
