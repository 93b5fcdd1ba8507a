/*
 * Plays a narration as a small state machine that ProcessNarrate moves on by one step per call.
 * StartNarrate picks the entry and resets the state; PrepareLine then places a line, TypeStep
 * draws it character by character, and Hold waits before going back to PrepareLine or ending with
 * game mode kNarrateEndMode. The steps share the text pointer, the pen and m_dwStepTime, so
 * PrepareLine must run before the other two. ProcessNarrate does not paint the background:
 * m_bRedraw tells that DrawBackground is due for a new line.
 */
#include "game/field/narrate.h"

#include <cstring>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/device/wq_graphics.h"
#include "base/file/pack_file.h"
#include "base/gfx/screen_layer.h"
#include "base/gfx/surface_ops.h"
#include "base/sound/qk_sound.h"
#include "base/text/fonts.h"
#include "game/core/all_design_file.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/core/shell_options.h"
#include "game/data/data_table.h"
#include "game/field/dialog_base.h"
#include "game/gui/panels/general_menu.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"

namespace {
constexpr DWORD kNarrateDelayBit = 4, kNarrateVoiceBit = 16, kNarrateColourBit = 1;
// A typed line goes 0, 1, 2 and back to 0 for the next one; with delay 0 it goes from 0 straight
// to 2.
enum NarrateState { kNarratePrepare = 0, kNarrateTyping = 1, kNarrateHold = 2, kNarrateEnded = -1 };
enum NarrateBackground { kNarrateBlack = 1, kNarrateDark = 2, kNarrateWhite = 3, kNarrateLight = 4 };
// Offsets and widths read from the file are kept to these bounds.
constexpr int kNarrateMaxOffset = 1 << 16;
constexpr int kNarrateMaxColumns = 1024;

int NarrateClamp(int n, int nLimit) { return n < -nLimit ? -nLimit : (n > nLimit ? nLimit : n); }

}  // namespace

Narrate::Narrate() { LoadNarrateFile(); }

void Narrate::LoadNarrateFile() {
  m_File.Release();
  DWORD dwSize = 0;
  BYTE* image = LoadPackFile(NarrateFileName, kDataTableZipId, &dwSize);
  if (!image) {
    SetFileErrorMessage(FILE_ERROR_CLEAR, nullptr);  // no file: no narrations
    return;
  }
  // Parse owns the image only when it answers kNone, so the failure path frees the block itself.
  if (m_File.Parse(image, dwSize, NarrateFileIdStr) != NarrateFileError::kNone) {
    FreeMemory(image);
    ExitGameReport(__FILE__, __LINE__, NarrateFileName, FILE_ERROR_FORMAT);
  }
}

int Narrate::StartNarrate(int n, DWORD dwHoldTime) {
  const NarrateEntry* entry = m_File.GetEntry(n);
  // An unknown number returns before anything is changed, so a narration under way keeps its
  // state.
  if (!entry) return 0;
  m_nCurrent = n;
  m_nLineIndex = 0;
  m_nState = kNarratePrepare;
  m_bRedraw = 1;
  m_nVoice = 0;
  if (!g_pFonts || !g_pFonts->SelectStyle(entry->nStyle)) return 0;
  m_dwHoldTime = dwHoldTime;
  m_bLeftPending = m_bLeftClick = m_bCtrl = 0;
  return 1;
}

void Narrate::DrawBackground() {
  // Dropped before the checks, so a request ends here even when there is no surface to draw on.
  m_bRedraw = 0;
  const NarrateEntry* entry = m_File.GetEntry(m_nCurrent);
  CQKSurface* back = GetBackSurface();
  if (!entry || !back) return;
  CWQGraphics* graphics = GetWQGraphics();
  switch (entry->nBackground) {
    case kNarrateBlack:
      if (graphics) graphics->ClearBackBufferOnly(0);
      break;
    case kNarrateWhite:
      if (graphics) graphics->ClearBackBufferOnly(0xFFFFFFFF);
      break;
    case kNarrateDark: MixSurfaceColor(back, 0, 0, 0, 0, 130); break;
    case kNarrateLight: MixSurfaceColor(back, 0, 255, 255, 255, 100); break;
    default: break;
  }
}

// Takes in a run of style codes, gathering them in m_Style, and stops at the end of the text or
// where ParseStyleCode finds no further code.
void Narrate::ReadStyleCodes() {
  if (!g_pFonts || !m_pText) return;
  while (*m_pText && g_pFonts->ParseStyleCode(&m_pText, &m_Style)) {
  }
}

void Narrate::PrepareLine() {
  const NarrateEntry* entry = m_File.GetEntry(m_nCurrent);
  const NarrateLine* line = m_File.GetLine(m_nCurrent, m_nLineIndex);
  if (!entry || !line) {
    m_nState = kNarrateEnded;
    return;
  }
  m_pText = m_File.GetText(line->nText);
  ReportDrawnText(m_pText);  // typed out one character at a time: named whole here
  // Stays 0 by 0 without the menu, which makes the offsets count from the screen's centre. With a
  // screen 1024 wide, a reference width of 800 and nX 40, the line starts at (1024 - 800) / 2 + 40
  // = 152.
  int nRefWidth = 0, nRefHeight = 0;
  if (g_pGeneralMenu) g_pGeneralMenu->GetPanelPosition(0, &nRefWidth, &nRefHeight);
  // The file's numbers are kept to screen-sized ranges, so that the pen's sums stay in range.
  m_nLineX = (GetScreenWidth() - nRefWidth) / 2 + NarrateClamp(line->nX, kNarrateMaxOffset);
  m_nLineY = (GetScreenHeight() - nRefHeight) / 2 + NarrateClamp(line->nY, kNarrateMaxOffset);
  m_nColumns = NarrateClamp(line->nColumns, kNarrateMaxColumns);
  m_nRowGap = NarrateClamp(line->nRowGap, kNarrateMaxOffset);
  m_nRowPixels = g_pFonts ? (g_pFonts->GetCurFontWidth() + g_pFonts->GetSpacing()) * line->nColumns : 0;
  // The whole line is drawn in this one call, and the hold time counts from here.
  if (entry->nDelay == 0) {
    if (g_pFonts && m_pText) {
      g_pFonts->SetSurface(GetBackSurface());
      const ScopedTextGroup group(kTalkTextGroup);
      g_pFonts->WPutsSentenceStyle(m_nLineX, m_nLineY, entry->nStyle, m_pText, m_nColumns, m_nRowGap);
    }
    m_nState = kNarrateHold;
    m_dwStepTime = GetNowTime();
    return;
  }
  m_nPenX = m_nLineX;
  m_nPenY = m_nLineY;
  m_nState = kNarrateTyping;
  m_Style.dwFlags = 0;
  m_dwStepTime = GetNowTime();
}

void Narrate::TypeStep() {
  const NarrateEntry* entry = m_File.GetEntry(m_nCurrent);
  if (!entry || !m_pText || !*m_pText) {
    m_nState = kNarrateHold;
    return;
  }
  // Codes are read before the timer test because they can change the delay it uses.
  ReadStyleCodes();
  const bool bCantonese = (g_OptionFlags & kOptionCantonese) != 0;
  // A delay code overrides the entry's delay: nD if it is not 0, else the value for the language.
  // With nD 0, nDH 120 and nDC 90, Cantonese waits 120 and the other setting 90.
  DWORD dwDelay = static_cast<DWORD>(entry->nDelay);
  if (m_Style.dwFlags & kNarrateDelayBit)
    dwDelay = static_cast<DWORD>(m_Style.nD ? m_Style.nD : (bCantonese ? m_Style.nDH : m_Style.nDC));
  if (m_Style.dwFlags & kNarrateVoiceBit) {
    // TypeStep runs again while the delay lasts; clearing the bit keeps the voice from starting
    // anew on each call.
    m_Style.dwFlags &= ~kNarrateVoiceBit;
    const int nSound = m_Style.nS ? m_Style.nS : (bCantonese ? m_Style.nSH : m_Style.nSC);
    if (g_GameState.TalkSound == 1) {
      if (g_TalkVoiceHooks.pfnPlay) m_nVoice = g_TalkVoiceHooks.pfnPlay(nSound);
      else PlaySampleSound(nSound, 0);
    }
    m_Style.nS = m_Style.nSC = m_Style.nSH = 0;
  }
  if (GetNowTime() - m_dwStepTime < dwDelay) return;
  // Kept to tell below whether the drawer moved the text pointer on.
  const char* before = m_pText;
  if (g_pFonts && *m_pText) {
    g_pFonts->SetSurface(GetBackSurface());
    const ScopedTextGroup group(kTalkTextGroup);
    const bool bColour = (m_Style.dwFlags & kNarrateColourBit) != 0;
    g_pFonts->WOnePutsStyle(&m_nPenX, &m_nPenY, entry->nStyle, &m_pText, bColour ? &m_Style.dwColor : nullptr,
                            bColour ? &m_Style.dwColor2 : nullptr, bColour ? &m_Style.nMode : nullptr);
  }
  // Without a drawer the character is passed over, so the text always moves on.
  if (m_pText == before && *m_pText) m_pText += (static_cast<BYTE>(*m_pText) >= 0x81 && m_pText[1]) ? 2 : 1;
  // Read again so that the tests below see the next real character, not a code in front of it.
  ReadStyleCodes();
  // A row breaks at '*', which is swallowed, or once the pen is past the row width; a pen exactly
  // at the width does not break. With a font height of 16 and a gap of 4 the next row lies 20
  // lower.
  if (*m_pText && (m_nPenX - m_nLineX > m_nRowPixels || *m_pText == '*')) {
    if (*m_pText == '*') ++m_pText;
    m_nPenY += (g_pFonts ? g_pFonts->GetCurFontHeight() : 0) + m_nRowGap;
    m_nPenX = m_nLineX;
  }
  if (!*m_pText) m_nState = kNarrateHold;
  m_dwStepTime = GetNowTime();
}

void Narrate::Hold() {
  // Ctrl cuts the wait short only with the developer flag set.
  if (GetNowTime() - m_dwStepTime < m_dwHoldTime && !(m_bCtrl && (g_DebugFlags & kDebugDeveloper))) return;
  const NarrateEntry* entry = m_File.GetEntry(m_nCurrent);
  ++m_nLineIndex;
  if (entry && m_nLineIndex < entry->nLineCount) {
    m_bRedraw = 1;
    m_nState = kNarratePrepare;
  } else {
    g_GameState.GameMode = kNarrateEndMode;
    m_nState = kNarrateEnded;  // the narration stays over until the next start
  }
  CQKSurface* back = GetBackSurface();
  if (entry && back && entry->nBackground == kNarrateBlack) {
    FillSurfaceRect(back, nullptr, 0);
  } else if (entry && back && entry->nBackground == kNarrateWhite) {
    FillSurfaceRect(back, nullptr, 0xFFFF);
  }
}

void Narrate::ProcessNarrate() {
  switch (m_nState) {
    case kNarratePrepare: PrepareLine(); break;
    case kNarrateTyping: TypeStep(); break;
    case kNarrateHold: Hold(); break;
    // An ended narration comes here on each further call, so the text group is cleared one call
    // after the last hold.
    default:
      if (g_pFonts) g_pFonts->ClearTextGroup(kTalkTextGroup);
      g_GameState.GameMode = kNarrateEndMode;
      break;
  }
  // Input counts for one call only, whether or not the current state looked at it.
  m_bLeftClick = m_bCtrl = 0;
}

int Narrate::ProcessMessage(UINT uMsg, WPARAM, LPARAM) {
  if (uMsg != WM_LBUTTONDOWN && uMsg != WM_LBUTTONUP) return 0;
  // Ctrl is sampled only when a button message arrives; holding the key alone has no effect.
  m_bCtrl = GetKeyState(VK_CONTROL) < 0 ? 1 : 0;
  if (uMsg == WM_LBUTTONDOWN) m_bLeftPending = 1;
  else if (m_bLeftPending) {
    m_bLeftPending = 0;
    m_bLeftClick = 1;
  }
  return 1;
}
