// DialogBase: the talk box shared by the dialog player (Dialog) and the auto dialogs
// (AutoDialog). It types a Big5 text character by character into the fonts' text group 666
// with the "@@" style codes (delays, colours, voices), breaks rows at the box width or "*",
// fills pages of four box rows (three bubble rows) and turns them, reads the talk input from
// window messages, and draws the box (frame picture, panel, speaker head and name) from the
// main text records 22..31 and the general menu's panels 0 and 50..56. The owners run the talk
// states; this class only answers them.
//
// Rules a caller relies on: the text pointer handed to StartText must stay valid until the
// next StartText; typing never reads past the text's NUL; every character step moves the text
// pointer on, so a skip loop always ends. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "base/text/fonts.h"
#include "platform/win32/win_types.h"

class CQKSurface;
class DialogHead;

// Talk states.
enum TalkState {
  kTalkEnded = -1,
  kTalkPrepare = 0,
  kTalkTyping = 1,
  kTalkPageFull = 2,
  kTalkLineTyped = 3,
  kTalkShowChoices = 4,
  kTalkChoose = 5,
};

constexpr int kTalkTextGroup = 666;
constexpr int kChoiceTextGroup = 999;
constexpr DWORD kTalkPageTime = 30000;
constexpr int kTalkCursorNotice = 12;
constexpr int kTalkCursorNormal = 17;

// The voices of the talk: a sound played (its handle, 0 none) and stopped. Null entries use
// the base library's sound layer; tests put recorders here.
struct TalkVoiceHooks {
  int (*pfnPlay)(int nSoundId) = nullptr;
  void (*pfnStop)(int nHandle) = nullptr;
};
extern TalkVoiceHooks g_TalkVoiceHooks;

// The mouse pointer's shape (the GUI's mouse cursor; nothing without one).
void SetTalkCursor(int nShape);
// The id of the role the player controls (0 without a party).
int GetControlledRoleId();

class DialogBase {
 public:
  DialogBase();
  virtual ~DialogBase();
  DialogBase(const DialogBase&) = delete;
  DialogBase& operator=(const DialogBase&) = delete;

  // A new, empty head object in place of the old one.
  void CreateHeads();
  // State 1 on a new text: the pen at the text origin, no rows, style cleared, groups 666 and
  // 999 emptied.
  void StartText(const char* pszText);
  void TypeText();
  void TurnPage();
  // Draws the talk box of a line (bubble lines draw nothing); target null: the work surface.
  void DrawTalkBox(int bHead, int nSpeaker, int nHead, CQKSurface* pTarget, int bPlaceText);
  // Sets the text origin (and the layout kind) for a line without drawing.
  void PlaceTalkText(int bHead, int nSpeaker, int nHead);
  int ProcessMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
  void ClearInput();
  void RestoreSurfaces() {}

  int GetTalkState() const { return m_nTalkState; }
  int GetRedrawFlag() const { return m_bRedraw; }
  int IsSpeakerOnMap() const { return m_bOnMap; }
  int GetTextX() const { return m_nTextX; }
  int GetTextY() const { return m_nTextY; }
  int GetLayoutKind() const { return m_nLayoutKind; }
  int GetRows() const { return m_nRows; }
  int GetVoiceHandle() const { return m_nVoice; }
  int GetFrameShown() const { return m_bFrameShown; }
  int GetHeadShown() const { return m_bHeadShown; }
  DialogHead* GetHeads() const { return m_pHeads.get(); }
  const char* GetTextPointer() const { return m_pText; }

 protected:
  // The reference offsets of the box: where a layout made for panel 0's size lands on a
  // larger screen (centred, at the bottom).
  static void GetReferenceOffsets(int* pnX, int* pnY);
  // Stops a playing voice (handle 0 afterwards).
  void StopVoice();

  DWORD m_dwPageTime = kTalkPageTime;
  std::unique_ptr<DialogHead> m_pHeads;
  int m_bRedraw = 1;
  int m_nTalkState = 0;
  int m_nTextX = 0, m_nTextY = 0;
  int m_nDialogIndex = 0, m_nLineIndex = 0;
  int m_nSelected = 0, m_nChoiceCount = 0;
  int m_nChoices[4] = {};
  int m_nLastMouseX = 0, m_nLastMouseY = 0;
  int m_nPenX = 0, m_nPenY = 0;
  const char* m_pText = nullptr;
  DWORD m_dwStepTime = 0;
  int m_nRows = 0;
  StyleCodeResult m_Style{};
  int m_nVoice = 0;
  int m_bOnMap = 0;
  int m_bFrameShown = 1, m_bHeadShown = 1;
  int m_bConfirm = 0, m_bMouseDown = 0, m_bCtrl = 0, m_bUp = 0, m_bDown = 0, m_bSelect = 0;
  int m_nLayoutKind = 0;

 private:
  // Reads every style code group at the text pointer.
  void ReadStyleCodes();
  // One character at the pen in group 666; the pointer always moves on.
  void DrawOneChar(int nRecord);
};
