// The DirectX SDK's error texts and trace, and the installed-version query of its samples,
// used by the 2D library's error box, the dialog toolkit's trace and the start-up check.
#pragma once

#include "platform/win32/win_types.h"

// Name ("D3DERR_INVALIDCALL") and description of a result code; "Unknown" for one not known.
const char* DXGetErrorString9A(HRESULT hr);
const char* DXGetErrorDescription9A(HRESULT hr);
#define DXGetErrorString DXGetErrorString9A
#define DXGetErrorDescription DXGetErrorDescription9A

// Writes "file(line): message hr=0x... (name)" to the debug output; with bPopMsgBox also shows
// it in a message box. Returns hr unchanged.
HRESULT DXTrace(const char* strFile, DWORD dwLine, HRESULT hr, const char* strMsg, BOOL bPopMsgBox);

// The installed DirectX version, as the SDK samples' query gives it: kSystemDirectXVersion
// and its text (win_system_info.h), 0x00090003 and "9.0c".
// Either pointer may be null. Always S_OK here.
HRESULT GetDXVersion(DWORD* pdwDirectXVersion, char* strDirectXVersion, int cchDirectXVersion);
