// The DirectX error box through which the 2D library, the fonts and the icons show a failed
// Direct3D or D3DX call (the caller goes on after the box), and the DirectX version check that
// runs first in the game's main function.
#pragma once

#include "platform/win32/win_types.h"

// Shows "File: ...\nLine: ...\nInfo: ...\n" and, for a non-zero result, the result's name and
// description, in an "ERROR" box without owner.
void DXErrorMessageBox(const char* info, HRESULT result, const char* file, int line);
// 1 when the installed DirectX is 9.0 or newer; else shows the warning in the user's language
// and returns 0.
int CheckDirectXVersion();

// The installed-version query that CheckDirectXVersion asks (version number and letter, a
// failure code when it cannot tell); the DirectX query when null (the default). Tests put a
// query of another version in its place.
void SetDirectXVersionQueryHook(HRESULT (*query)(DWORD* version, char* letter, int letterSize));

// The locale kind of the user (1 Traditional Chinese, 2 Simplified Chinese, else 0); the game
// shell sets the function at start-up. Null (the default) counts as 0.
void SetSystemLocaleKindHook(int (*hook)());
