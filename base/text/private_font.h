// Private font registration: font files held in memory are made available to the font
// lookup of this process only (fontconfig application fonts); nothing is installed for other
// programs and no desktop setting changes. Used by FontsClass for the "##" faces.
#pragma once

#include "platform/win32/win_types.h"

// Registers the font data; *count receives the number of faces (0 on failure). The handle is
// null on failure.
HANDLE AddFontMemResourceEx(const void* data, DWORD size, void* reserved, DWORD* count);
BOOL RemoveFontMemResourceEx(HANDLE handle);
