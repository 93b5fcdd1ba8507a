/*
 * Types talk text character by character, times its pages, plays its voices and lays out the talk
 * box. PlaceTalkText or DrawTalkBox sets the text origin, StartText puts the pen there, TypeText
 * moves it on, and TurnPage brings it back for the next page, so placing has to come before
 * StartText. The bubble flag and the layout kind decide the row width that TypeText wraps at.
 * Input flags collect in ProcessMessage until the derived class calls ClearInput.
 */
#include "game/field/dialog_base.h"

#include <cstdio>
#include <cstring>

#include "base/core/clock.h"
#include "base/gfx/screen_layer.h"
#include "base/sound/sound_state.h"
#include "base/text/fonts.h"
#include "base/text/text_msg.h"
#include "game/core/game_state.h"
#include "game/core/init_file_reader.h"
#include "game/core/input_state.h"
#include "game/core/shell_globals.h"
#include "game/core/shell_options.h"
#include "game/data/game_data_hooks.h"
#include "game/data/man_data.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/field/dialog_head.h"
#include "game/gui/input/mouse_cursor.h"
#include "game/gui/panels/general_menu.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"

TalkVoiceHooks g_TalkVoiceHooks;

namespace {

constexpr int kBubbleTextRecord = 31;
constexpr int kBoxTextRecord = 25;
constexpr int kBubbleWidth = 176, kBubbleRows = 3;
constexpr int kBoxWidth = 456, kNoHeadBoxWidth = 576, kBoxRows = 4;
constexpr DWORD kStyleColour = 1, kStyleDelay = 4, kStyleVoice = 16;

// The three layouts of the talk box.
struct TalkLayout {
  int nHeadPanel;  // -1 none
  int nBoxPanel;
  int nFramePanel;
  int nNameRecord;
  int nTextRecord;
  const char* pszPicture;
  // Offsets from the box panel's corner, not from the screen.
  int nPictureX, nPictureY, nPictureWidth, nPictureHeight;
};
// The row order must match the numbers ChooseLayout returns.
constexpr TalkLayout kTalkLayouts[3] = {
    {53, 55, 50, 23, 26, "%s\\Map\\RoleDialog", 4, 4, 660, 162},        // 0 speaker with head
    {52, 54, 50, 22, 25, "%s\\Map\\RoleDialog", 3, 4, 660, 162},        // 1 party role with head
    {-1, 56, 51, 24, 27, "%s\\Map\\NoHeadRoleDialog", 4, 4, 690, 162},  // 2 no head
};

// The head flag outranks the head number: flag 0 with head 12 gives layout 0, flag 1 gives layout
// 1 whatever the number. With heads switched off the answer is 2.
int ChooseLayout(int bHead, int nHead, int bHeadShown) {
  if (bHead && bHeadShown) return 1;
  if (nHead >= 1 && bHeadShown) return 0;
  return 2;
}

RoleManClass* PartyRole(int nSpeaker) {
  RoleManGroupClass* group = g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleManGroup() : nullptr;
  return group ? group->GetRoleMan(nSpeaker, false) : nullptr;
}

// Heads are numbered in word 20 of the object default record (a role's copy in its identity block).
int RoleHead(RoleManClass* role) { return role->GetManInfo()->InfoValueA; }

const ObjectDefaultDataStruct* DefaultRecord(int nId) {
  return g_pManDataClass ? g_pManDataClass->GetObjectDefaultData(nId) : nullptr;
}

// Layout 2 has head panel -1, which is answered with 0, 0 instead of being looked up.
void PanelPosition(int nPanel, int* pnX, int* pnY) {
  *pnX = *pnY = 0;
  if (g_pGeneralMenu && nPanel >= 0) g_pGeneralMenu->GetPanelPosition(nPanel, pnX, pnY);
}

int PlayVoice(int nSound) {
  if (g_TalkVoiceHooks.pfnPlay) return g_TalkVoiceHooks.pfnPlay(nSound);
  PlaySampleSound(nSound, 0);
  // The channel is returned plus one, so channel 0 becomes 1 and 0 can mean that nothing plays.
  return g_Sound.nLastId == nSound && g_Sound.nLastChannel >= 0 ? g_Sound.nLastChannel + 1 : 0;
}

bool Cantonese() { return (g_OptionFlags & kOptionCantonese) != 0; }

}  // namespace

void SetTalkCursor(int nShape) {
  if (g_pMouseCursor) g_pMouseCursor->SetCursorType(nShape);
}

int GetControlledRoleId() { return g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleIndex() : 0; }

DialogBase::DialogBase() { CreateHeads(); }

DialogBase::~DialogBase() = default;

void DialogBase::CreateHeads() {
  const char* name = IsFileExist(kDialogHeadZvPack) ? kDialogHeadZvFileName : kDialogHeadFileName;
  m_pHeads = std::make_unique<DialogHead>(name, kDialogHeadIdStr);
}

// The handle is zeroed after stopping, so a second call does nothing.
void DialogBase::StopVoice() {
  if (!m_nVoice) return;
  if (g_TalkVoiceHooks.pfnStop) g_TalkVoiceHooks.pfnStop(m_nVoice);
  else StopSampleSound(m_nVoice);
  m_nVoice = 0;
}

void DialogBase::StartText(const char* pszText) {
  m_nTalkState = kTalkTyping;
  m_nPenX = m_nTextX;
  m_nPenY = m_nTextY;
  // Only the pointer is kept and TypeText moves it along, so the caller's text must stay alive
  // until the line is typed.
  m_pText = pszText;
  ReportDrawnText(pszText);  // typed out one character at a time: named whole here
  m_nRows = 0;
  m_dwStepTime = GetNowTime();
  // Colour and delay codes of the previous line end here; within a line they carry on from page to
  // page.
  m_Style.dwFlags = 0;
  m_bRedraw = 1;
  if (g_pFonts) {
    g_pFonts->ClearTextGroup(kTalkTextGroup);
    g_pFonts->ClearTextGroup(kChoiceTextGroup);
  }
}

void DialogBase::ReadStyleCodes() {
  if (!g_pMainText || !m_pText) return;
  // Takes several codes in a row, so that the pen next meets a character to draw or the end of the
  // text.
  while (*m_pText && g_pMainText->ReadStyleCode(&m_pText, &m_Style)) {
  }
}

void DialogBase::DrawOneChar(int nRecord) {
  // Kept to see whether the drawing used up the character. If not, a byte of 0x81 or more with
  // another behind it is passed over as 2 bytes, anything else as 1.
  const char* before = m_pText;
  if (g_pMainText) {
    const ScopedTextGroup group(kTalkTextGroup);
    const bool bColour = (m_Style.dwFlags & kStyleColour) != 0;
    g_pMainText->ShowItemChar(&m_nPenX, &m_nPenY, nRecord, &m_pText, bColour ? &m_Style.dwColor : nullptr,
                              bColour ? &m_Style.dwColor2 : nullptr, bColour ? &m_Style.nMode : nullptr);
  }
  // Without a drawer the character is passed over, so a skip always ends.
  if (m_pText == before && *m_pText) m_pText += (static_cast<BYTE>(*m_pText) >= 0x81 && m_pText[1]) ? 2 : 1;
}

// Draws one character per call once the delay has passed, or, when skipping, runs on to the end of
// the page or text.
void DialogBase::TypeText() {
  if (!m_pText || !*m_pText) {
    m_nTalkState = kTalkLineTyped;
    SetTalkCursor(kTalkCursorNotice);
    return;
  }
  // During typing Ctrl skips only with the developer flag; confirm needs no flag.
  bool bSkip = m_bConfirm || ((g_DebugFlags & kDebugDeveloper) && m_bCtrl);
  ReadStyleCodes();
  DWORD dwDelay = static_cast<DWORD>(g_GameState.DialogSpeed);
  // A delay code replaces the game's dialog speed. Its general value wins when not 0, else the one
  // for the chosen speech language is taken.
  if (m_Style.dwFlags & kStyleDelay)
    dwDelay = static_cast<DWORD>(m_Style.nD ? m_Style.nD : (Cantonese() ? m_Style.nDH : m_Style.nDC));
  if (m_Style.dwFlags & kStyleVoice) {
    // Cleared at once, because the delay check below may return before a character is drawn and
    // the next call would start the voice again.
    m_Style.dwFlags &= ~kStyleVoice;
    const int nSound = m_Style.nS ? m_Style.nS : (Cantonese() ? m_Style.nSH : m_Style.nSC);
    if (g_GameState.TalkSound == 1) m_nVoice = PlayVoice(nSound);
    m_Style.nS = m_Style.nSC = m_Style.nSH = 0;
  }
  if (!bSkip && GetNowTime() - m_dwStepTime < dwDelay) return;
  // Skipping ahead also cuts off the voice, including one started just above.
  if (bSkip && m_nVoice) StopVoice();
  const int nRecord = m_bOnMap ? kBubbleTextRecord : kBoxTextRecord;
  const int nWidth = m_bOnMap ? kBubbleWidth : (m_nLayoutKind == 2 ? kNoHeadBoxWidth : kBoxWidth);
  const int nPageRows = m_bOnMap ? kBubbleRows : kBoxRows;
  const int nRowStep = (g_pMainText ? g_pMainText->GetItemFontHeight(nRecord) : 0) + 2;
  do {
    DrawOneChar(nRecord);
    ReadStyleCodes();
    // Tested before the row break, so a text that ends exactly at a page's end becomes a typed
    // line, not a full page with nothing after it.
    if (!*m_pText) break;
    // The width is tested after drawing, so a row can overrun by one character. If each moves the
    // pen by 24, 19 of them reach 456, which is not above the box width; the 20th is still drawn
    // and then the row breaks. An asterisk forces a break and is not drawn.
    if (m_nPenX - m_nTextX > nWidth || *m_pText == '*') {
      if (*m_pText == '*') {
        ++m_pText;
        ReadStyleCodes();
      }
      // In the box the fourth break fills the page. Dropping the skip ends the loop, so the reader
      // gets each page even while skipping.
      if (++m_nRows >= nPageRows) {
        m_nTalkState = kTalkPageFull;
        SetTalkCursor(kTalkCursorNotice);
        bSkip = false;
      }
      m_nPenY += nRowStep;
      m_nPenX = m_nTextX;
    }
  } while (bSkip);
  if (!*m_pText) {
    m_nTalkState = kTalkLineTyped;
    SetTalkCursor(kTalkCursorNotice);
  }
  // The time of the last character also starts the waits for a full page and for a typed line.
  m_dwStepTime = GetNowTime();
}

void DialogBase::TurnPage() {
  if (!m_bConfirm && !m_nVoice && GetNowTime() - m_dwStepTime < m_dwPageTime && !m_bCtrl) return;
  m_nPenX = m_nTextX;
  m_nPenY = m_nTextY;
  if (g_pFonts) g_pFonts->ClearTextGroup(kTalkTextGroup);
  m_nRows = 0;
  // The text pointer and style are left alone, so typing goes on where the page broke.
  m_nTalkState = kTalkTyping;
  m_bRedraw = 1;
}

// Shifts a layout made for the reference screen to the real one: centred across, kept at the
// bottom. A reference of 800 x 600 on a 1024 x 768 screen gives 112 and 168.
void DialogBase::GetReferenceOffsets(int* pnX, int* pnY) {
  int nRefWidth = 0, nRefHeight = 0;
  *pnX = *pnY = 0;
  // Without the general menu's panel 0 there is no reference screen: the box stays in place.
  if (!g_pGeneralMenu || !g_pGeneralMenu->GetPanelPosition(0, &nRefWidth, &nRefHeight)) return;
  const int w = GetScreenWidth(), h = GetScreenHeight();
  if (nRefWidth < w || nRefHeight < h) {
    *pnX = (w - nRefWidth) / 2;
    *pnY = h - nRefHeight;
  }
}

// Draws back to front: picture, frame panel, head, name. A bubble line draws nothing here and only
// drops the redraw flag. When there is no target or no speaker record, the flag stays set.
void DialogBase::DrawTalkBox(int bHead, int nSpeaker, int nHead, CQKSurface* pTarget, int bPlaceText) {
  if (m_bOnMap) {
    m_bRedraw = 0;
    return;
  }
  if (g_GameDataHooks.pfnAddDebugMessage)
    g_GameDataHooks.pfnAddDebugMessage(kDebugLineDialog, m_nLineIndex + 1, nSpeaker, nHead, 0);
  CQKSurface* target = pTarget ? pTarget : GetWorkSurface();
  if (!target) return;
  int nOffX = 0, nOffY = 0;
  GetReferenceOffsets(&nOffX, &nOffY);
  // A party role's own head comes before the default record's, and either is used only when the
  // line names no head.
  if (PartyRole(nSpeaker) && nHead < 1) nHead = RoleHead(PartyRole(nSpeaker));
  // Speakers 1 to 9 read their name from records 901 to 909, so speaker 3 uses 903.
  const ObjectDefaultDataStruct* record = DefaultRecord(nSpeaker >= 1 && nSpeaker <= 9 ? 900 + nSpeaker : nSpeaker);
  if (!record) return;
  if (!PartyRole(nSpeaker) && nHead < 1) nHead = record->nInfoValueA;
  m_nLayoutKind = ChooseLayout(bHead, nHead, m_bHeadShown);
  const TalkLayout& layout = kTalkLayouts[m_nLayoutKind];
  int nBoxX = 0, nBoxY = 0;
  PanelPosition(layout.nBoxPanel, &nBoxX, &nBoxY);
  // The origin is the sum of the text item's place in the box, the box panel's place and the
  // screen offset.
  if (bPlaceText && g_pMainText) {
    int nTextX = 0, nTextY = 0;
    g_pMainText->GetItemPos(layout.nTextRecord, &nTextX, &nTextY);
    m_nTextX = nTextX + nBoxX + nOffX;
    m_nTextY = nTextY + nBoxY + nOffY;
  }
  if (m_bFrameShown && g_pGeneralMenu) {
    char szPicture[64];
    std::snprintf(szPicture, sizeof szPicture, layout.pszPicture, "UI");
    const int left = nBoxX + nOffX + layout.nPictureX, top = nBoxY + nOffY + layout.nPictureY;
    const RECT rect = {left, top, left + layout.nPictureWidth, top + layout.nPictureHeight};
    g_pGeneralMenu->ShowImageFile(&rect, szPicture, 255, 1.0f, 1.0f);
    g_pGeneralMenu->ShowPanelAt(nBoxX + nOffX, nBoxY + nOffY, layout.nFramePanel, target);
  }
  if (nHead != 0 && m_bHeadShown && layout.nHeadPanel >= 0 && m_pHeads) {
    int nHeadX = 0, nHeadY = 0;
    PanelPosition(layout.nHeadPanel, &nHeadX, &nHeadY);
    m_pHeads->ShowHead(nHead, nHeadX + nOffX, nHeadY + nOffY, target);
  }
  if (g_pMainText) {
    g_pMainText->SetTarget(1, nullptr);
    if (g_pFonts) g_pFonts->SetTextGroup(0);
    if (m_bHeadShown) {
      // The extra zero byte ends a name that fills its whole field without a NUL.
      char szName[sizeof record->szName + 1] = {};
      std::memcpy(szName, record->szName, sizeof record->szName);
      g_pMainText->ShowItemMsgBy(nBoxX + nOffX, nBoxY + nOffY, layout.nNameRecord, szName);
    }
  }
  m_bRedraw = 0;
}

// Works out the same layout and text origin as DrawTalkBox but draws nothing, so the text can be
// placed before the box is drawn. A bubble takes its text item's position as it is, without panel
// or screen offset.
void DialogBase::PlaceTalkText(int bHead, int nSpeaker, int nHead) {
  if (m_bOnMap) {
    if (g_pMainText) g_pMainText->GetItemPos(kBubbleTextRecord, &m_nTextX, &m_nTextY);
    return;
  }
  if (RoleManClass* role = PartyRole(nSpeaker)) {
    if (nHead < 1) nHead = RoleHead(role);
  } else if (const ObjectDefaultDataStruct* record = DefaultRecord(nSpeaker); record && nHead < 1) {
    nHead = record->nInfoValueA;
  }
  // Stored for TypeText, which wraps at 576 for layout 2 and at 456 for the other two.
  m_nLayoutKind = ChooseLayout(bHead, nHead, m_bHeadShown);
  const TalkLayout& layout = kTalkLayouts[m_nLayoutKind];
  int nOffX = 0, nOffY = 0, nBoxX = 0, nBoxY = 0, nTextX = 0, nTextY = 0;
  GetReferenceOffsets(&nOffX, &nOffY);
  PanelPosition(layout.nBoxPanel, &nBoxX, &nBoxY);
  if (g_pMainText) g_pMainText->GetItemPos(layout.nTextRecord, &nTextX, &nTextY);
  m_nTextX = nTextX + nBoxX + nOffX;
  m_nTextY = nTextY + nBoxY + nOffY;
}

int DialogBase::ProcessMessage(UINT uMsg, WPARAM wParam, LPARAM) {
  // Read from the keyboard state at each message, so it can also fall back to 0 here. The other
  // flags are only set here and wait for ClearInput.
  m_bCtrl = GetKeyState(VK_CONTROL) < 0 ? 1 : 0;
  int bUsed = 0;
  if (uMsg == WM_LBUTTONDOWN) {
    m_bMouseDown = 1;
    bUsed = 1;
  } else if (uMsg == WM_KEYDOWN) {
    if (wParam == VK_UP) m_bUp = bUsed = 1;
    else if (wParam == VK_DOWN) m_bDown = bUsed = 1;
    else if (wParam == VK_SPACE || wParam == VK_RETURN) m_bSelect = bUsed = 1;
  }
  // Tested apart from the chain above, so one message can set both its own flag and confirm.
  if (IsConfirmMessage(uMsg, wParam)) m_bConfirm = bUsed = 1;
  return bUsed;
}

void DialogBase::ClearInput() { m_bConfirm = m_bMouseDown = m_bUp = m_bDown = m_bSelect = m_bCtrl = 0; }
