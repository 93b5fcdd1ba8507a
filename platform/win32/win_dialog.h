// MessageBoxA: the game's error and question boxes. Without a window system it prints the
// caption and text (Big5 converted to UTF-8) to stderr and returns the box's default button;
// the window code installs a presenter that shows a real box on a desktop.
#pragma once

#include "platform/win32/win_types.h"

// Buttons (the low four bits of uType).
#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
#define MB_CANCELTRYCONTINUE 0x00000006u
#define MB_TYPEMASK 0x0000000Fu
// Icons.
#define MB_ICONHAND 0x00000010u
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONASTERISK 0x00000040u
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONMASK 0x000000F0u
// Which button is the default (it is the answer when nobody can be asked).
#define MB_DEFBUTTON1 0x00000000u
#define MB_DEFBUTTON2 0x00000100u
#define MB_DEFBUTTON3 0x00000200u
#define MB_DEFBUTTON4 0x00000300u
#define MB_DEFMASK 0x00000F00u
// Modality and placement; a presenter may use them, the stderr box ignores them.
#define MB_APPLMODAL 0x00000000u
#define MB_SYSTEMMODAL 0x00001000u
#define MB_TASKMODAL 0x00002000u
#define MB_SETFOREGROUND 0x00010000u
#define MB_TOPMOST 0x00040000u

// Answers.
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDTRYAGAIN 10
#define IDCONTINUE 11

// Shows a box and returns the answer. A null caption reads "Error", as on Windows.
int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);

// Installs the function that shows boxes on a desktop (nullptr: back to stderr). MessageBoxA
// hands it the UTF-8 text and caption and the original uType, and returns what it returns;
// a presenter that cannot show the box returns 0, and the box then goes to stderr with the
// default answer. It is called on the thread that called MessageBoxA.
void SetMessageBoxPresenter(int (*presenter)(HWND hWnd, const char* utf8Text, const char* utf8Caption, UINT uType));

// The buttons of a box type as answers, left to right (ids needs room for 3); returns their
// count. MB_OK for an unknown type.
int GetMessageBoxButtons(UINT uType, int* ids);
// The answer of the default button (MB_DEFBUTTONn, the first when n is past the last button).
int GetMessageBoxDefaultAnswer(UINT uType);
