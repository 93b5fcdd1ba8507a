// The shell's small modal panels for menus: the panel input record and its translator (the
// title screen turns window messages into key and click codes with it), the one-line message
// panel of the field and the soul-stone menu, and the two-button question panels and the
// number entry panel, which are drawn from general-menu panels and main-text records and
// polled once a frame until they answer.
//
// Each modal panel keeps its selection and key timing between calls (and between panels of
// its kind); its start call sets them again. The number panel keeps its text until the next
// reset call. Main thread only.
#pragma once

#include "platform/win32/win_types.h"

class CQKSurface;

// One frame's input for a panel. Codes are DirectInput scan codes.
struct PanelInputRecord {
  int KeyDown;     // a key pressed this frame; -1 asks the question panel for the joystick's action
  int KeyUp;       // a key released
  int LeftDown;    // the left button is down
  int LeftClick;   // the left button went up after being down
  int RightDown;
  int RightClick;
};
static_assert(sizeof(PanelInputRecord) == 24);

constexpr int NUMBER_TEXT_SIZE = 260;
constexpr int NUMBER_MAX_DIGITS = 6;

// Fills the record from key and button messages; 1 when the message was taken, else 0 (also
// for a null record).
int TranslatePanelInput(UINT uMsg, WPARAM wParam, LPARAM lParam, PanelInputRecord* pRecord);
// The shell question panel's input record and its message handler, which fills the record
// with TranslatePanelInput (1 when the message was taken). The title's leave sub-screen routes
// its messages here.
extern PanelInputRecord g_QuestionPanelInput;
int QuestionPanelMsgProc(UINT uMsg, WPARAM wParam, LPARAM lParam);
// Backspace's key-down writes 14 (answer 0); a typed digit writes its DirectInput code (0 is
// 11, 1..9 are 2..10) and answers 1; anything else writes nothing and answers 0.
int TranslateDigitInput(UINT uMsg, WPARAM wParam, LPARAM lParam, int* pKeyCode);

// General-menu panel 76 centred on the back surface with the text of record 44 (nothing
// without a back surface).
void ShowMessagePanel(const char* pszText);

// Polled every frame after a start call. 0 while undecided, 1 the first button, 2 the second
// button or cancel (Escape, a right click). A null input record reads as all zeros: then only
// the joystick button mapped to Space confirms. A null target draws on the work surface.
int ShowQuestionPanel(int x, int y, const PanelInputRecord* pInput, CQKSurface* pTarget, int bDrawBackground,
                      int bStart, int nFirstSelect, int nTextRecord, int nTextArg, int nTextOffsetY);
// The same on the picture background; no joystick and no sound; cancel answers 3.
int ShowQuestionImagePanel(int x, int y, const PanelInputRecord* pInput, CQKSurface* pTarget, int bDrawBackground,
                           int bStart, int nFirstSelect, int nTextRecord, int nTextArg);
// A number of at most nMaxDigits (at most 6) digits typed into the panel; the value shown is
// stored through pValue on every call. Answers as the question panel.
int ShowNumberPanel(int x, int y, int* pValue, int bStart, int nTextRecord, int nTextArg, int bReset, int nMaxDigits,
                    const PanelInputRecord* pInput);
// One key of number entry at *ppCursor: a digit (main row or number pad) is added while the
// count is below the maximum; Backspace (14) removes the last one.
void EditNumberText(char** ppCursor, int* pCount, int nMaxDigits, int nKey);

// The number panel's text (tests).
const char* GetNumberPanelText();
