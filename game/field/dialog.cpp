/*
 * Runs a map's branching conversations as a state machine that ProcessDialog steps once per call.
 * StartTalk and StartTalkWithMan pick a dialog and its opening line; the base class types it;
 * FinishLine then applies its flags and moves to the successor or opens the choice menu, where
 * Choose finishes the picked line in the same way. The place in the talk is held only as table,
 * dialog and line indexes, which CurrentDialog, CurrentLine and CurrentText check at each use,
 * answering null when one is out of range.
 */
#include "game/field/dialog.h"

#include <cstdio>
#include <cstring>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/file/pack_file.h"
#include "base/text/fonts.h"
#include "base/text/text_msg.h"
#include "game/core/all_design_file.h"
#include "game/core/game_state.h"
#include "game/core/gui_mouse.h"
#include "game/core/key_bindings.h"
#include "game/data/data_table.h"
#include "game/data/event_class.h"
#include "game/data/man_class.h"
#include "game/field/talk_owner.h"

namespace {
constexpr int kChoiceRecordSelected = 28;
constexpr int kChoiceRecord = 29;
constexpr int kChoiceRowWidth = 456;
constexpr int kJoyCtrl = 29, kJoySpace = 57, kJoyEsc = 1, kJoyUp = 200, kJoyDown = 208;
constexpr int kMaxChoices = 4;

// "對話內容錯誤: Story=%d, Number=%d" (dialog content error).
constexpr char kDialogContentError[] = "\xB9\xEF\xB8\xDC\xA4\xBA\xAE\x65\xBF\xF9\xBB\x7E: Story=%d, Number=%d";
}  // namespace

// Without an event object every condition passes. With one, only the answer 2 refuses.
bool TalkConditionPasses(int nFlagA, int nFlagB) {
  if (!g_pGameEvent) return true;
  return g_pGameEvent->CheckEventFlag(nFlagA, nFlagB) != 2;
}

Dialog::Dialog(PeopleClass* pOwner)
    : m_pOwnedOwner(std::make_unique<PeopleTalkOwner>(pOwner)), m_pOwner(m_pOwnedOwner.get()) {}

Dialog::Dialog(TalkOwner* pOwner) : m_pOwner(pOwner) {}

Dialog::~Dialog() { ReleaseTables(); }

// The indexes are cleared along with the tables, so none of them still points at a dialog of the
// released file.
void Dialog::ReleaseTables() {
  m_File.Release();
  m_nTalkState = 0;
  m_nDialogIndex = m_nLineIndex = 0;
  m_nTextX = m_nTextY = m_nPenX = m_nPenY = 0;
  m_nTable = 0;
}

void Dialog::ResetTables() {
  ReleaseTables();
  m_bFrameShown = m_bHeadShown = 1;
}

void Dialog::LoadMapDialog(int nMap) {
  ReleaseTables();
  if (nMap < 1) ExitGameReport(__FILE__, __LINE__, "Dialog MapID error", FILE_ERROR_TEXT);
  char szName[64];
  std::snprintf(szName, sizeof szName, "%sDia%03d.bin", g_GameState.Edition == 1 ? "ZV\\Bin\\Dialog\\" : "Bin\\Dialog\\",
                nMap);
  DWORD dwSize = 0;
  BYTE* image = LoadPackFile(szName, kDataTableZipId, &dwSize);
  if (!image) {
    SetFileErrorMessage(FILE_ERROR_CLEAR, nullptr);  // a map without talks is no error
    return;
  }
  // The image is freed before the result is even looked at, so nothing kept in m_File may point
  // into it.
  const DialogFileError error = m_File.Parse(image, dwSize, DialogFileIdStr);
  FreeMemory(image);
  if (error != DialogFileError::kNone) ExitGameReport(__FILE__, __LINE__, szName, FILE_ERROR_FORMAT);
}

const DialogEntry* Dialog::CurrentDialog() const {
  const DialogStoryTable* table = m_File.GetTable(m_nTable);
  if (!table || !table->pBlock || m_nDialogIndex < 0 || m_nDialogIndex >= table->nCount) return nullptr;
  return &table->Dialogs[static_cast<size_t>(m_nDialogIndex)];
}

const DialogLineRecord* Dialog::CurrentLine() const {
  const DialogEntry* dialog = CurrentDialog();
  if (!dialog || m_nLineIndex < 0 || m_nLineIndex >= dialog->nLineCount) return nullptr;
  return &dialog->Lines[static_cast<size_t>(m_nLineIndex)];
}

const char* Dialog::CurrentText() const {
  const DialogEntry* dialog = CurrentDialog();
  if (!dialog || m_nLineIndex < 0 || m_nLineIndex >= dialog->nLineCount) return nullptr;
  return dialog->Texts[static_cast<size_t>(m_nLineIndex)];
}

// Takes a 0-based dialog index, while StartTalk takes a 1-based number and subtracts one.
int Dialog::StartDialog(int nTable, int nDialog) {
  m_nVoice = 0;
  m_nTable = nTable;
  m_nDialogIndex = nDialog;
  m_nLineIndex = 0;
  const DialogEntry* dialog = CurrentDialog();
  for (int i = 0; dialog && i < dialog->nLineCount; ++i) {
    const DialogLineRecord& line = dialog->Lines[static_cast<size_t>(i)];
    if (TalkConditionPasses(line.nFlagA, line.nFlagB)) {
      m_nLineIndex = i;
      break;
    }
  }
  m_nTalkState = kTalkPrepare;
  SetTalkCursor(kTalkCursorNormal);
  return 1;
}

int Dialog::StartTalk(int nNumber, int nTable) {
  const DialogStoryTable* table = m_File.GetTable(nTable);
  if (!table || nNumber < 1 || nNumber > table->nCount) return 0;
  return StartDialog(nTable, nNumber - 1);
}

int Dialog::StartTalkWithMan(int nManId, int nTable) {
  const DialogStoryTable* table = m_File.GetTable(nTable);
  if (!table) return 0;
  for (int d = 0; d < table->nCount && d < static_cast<int>(table->Dialogs.size()); ++d)
    if (table->Dialogs[static_cast<size_t>(d)].nId == nManId) return StartDialog(nTable, d);
  return 0;
}

int Dialog::GetNowSpeaker() const {
  const DialogLineRecord* line = CurrentLine();
  // A line with speaker 0, or no current line, counts as spoken by the controlled role.
  return line && line->nSpeaker != 0 ? line->nSpeaker : GetControlledRoleId();
}

int Dialog::GetNowTalkLength() const {
  const DialogLineRecord* line = CurrentLine();
  if (!line) return -1;
  if (!TalkConditionPasses(line->nFlagA, line->nFlagB)) return -2;
  return static_cast<int>(std::strlen(CurrentText()));
}

// Decides between bubble and box, then places the text to match. A bubble needs owner kind 0, a
// line that asks for it, a speaker on the screen and a bubble surface; failing one of these, the
// box is used. Must run before the line starts typing, because StartText copies the text position
// set here.
void Dialog::GetNowTalkMan(int* pbHead, ManClass** ppMan, CQKSurface* pBubble) {
  const DialogLineRecord* line = CurrentLine();
  int bOnMap = line ? line->nOnMap : 0;
  ManClass* man = nullptr;
  if (m_nOwnerKind == 1 || m_nOwnerKind == 3) {
    man = m_pOwner ? m_pOwner->GetManData(GetNowSpeaker(), 1) : nullptr;
    bOnMap = 0;
  } else if (m_nOwnerKind == 0 && m_pOwner) {
    man = m_pOwner->GetManData(GetNowSpeaker(), 1);
    if (!man || !man->IsInScreen()) bOnMap = 0;
  } else {
    bOnMap = 0;
  }
  if (!pBubble) bOnMap = 0;
  int bHead = 0;
  if (!bOnMap && man) bHead = man->IsState(1);
  m_bOnMap = bOnMap;
  PlaceTalkText(bHead, GetNowSpeaker(), line ? line->nHead : 0);
  m_bRedraw = 1;
  if (pbHead) *pbHead = bHead;
  if (ppMan) *ppMan = man;
}

void Dialog::DrawNowTalk(int bHead) {
  const DialogLineRecord* line = CurrentLine();
  if (!line) return;
  // The last argument 0 leaves the text origin where GetNowTalkMan put it, so redrawing the box
  // does not move text being typed.
  DrawTalkBox(bHead, GetNowSpeaker(), line->nHead, nullptr, 0);
}

int Dialog::ChoiceRowHeight() const { return (g_pMainText ? g_pMainText->GetItemFontHeight(25) : 0) + 2; }

// Ends the current line: flags first, then the successors, then the command. It serves both a
// typed line and a line picked from the menu.
void Dialog::FinishLine() {
  const DialogEntry* dialog = CurrentDialog();
  const DialogLineRecord* current = CurrentLine();
  if (!dialog || !current) {
    m_nTalkState = kTalkEnded;
    return;
  }
  const DialogLineRecord line = *current;
  // The flags change before the successors are tested, so a line can open or close its own
  // successors.
  if (g_pGameEvent) g_pGameEvent->SetAndClearEventFlag(line.nSetFlag, line.nClearFlag);
  m_nChoiceCount = 0;
  // The limit of four keeps the writes inside m_nChoices; further allowed successors are dropped.
  for (int i = 0; i < kDialogNextLines && m_nChoiceCount < kMaxChoices; ++i) {
    const int n = line.nNext[i];
    // Successors outside the dialog are skipped.
    if (n < 1 || n > dialog->nLineCount) continue;
    // Successor numbers are 1-based. With successors 2 and 5 and the condition of 5 failing, only
    // 2 is kept, and the talk goes on at index 1 without a menu.
    const DialogLineRecord& next = dialog->Lines[static_cast<size_t>(n - 1)];
    if (TalkConditionPasses(next.nFlagA, next.nFlagB)) m_nChoices[m_nChoiceCount++] = n;
  }
  m_nSelected = 0;
  if (m_nChoiceCount == 0) {
    m_nTalkState = kTalkEnded;
  } else {
    // Set even when a menu follows, so the speaker and head shown beside the choices are those of
    // the first choice.
    m_nLineIndex = m_nChoices[0] - 1;
    m_bRedraw = 1;
    if (m_nChoiceCount == 1) {
      m_nTalkState = kTalkPrepare;
    } else {
      m_nTalkState = kTalkShowChoices;
      // A remembered position of 0, 0 makes the first Choose treat the mouse as moved unless it
      // really is there.
      m_nLastMouseX = m_nLastMouseY = 0;
    }
  }
  // Runs last, when the next line and state are already stored, so whatever the command does to
  // the talk is not overwritten here.
  if (m_pOwner) m_pOwner->RunEventCommand(line.nCommand, line.nArg1, line.nArg2, -1);
}

// Redraws the whole menu, as the highlight is just a different text record on the selected row.
// Clearing both text groups first removes the typed line and the old rows.
void Dialog::DrawChoices(CQKSurface* pSurface) {
  if (g_pFonts) {
    g_pFonts->ClearTextGroup(kTalkTextGroup);
    g_pFonts->ClearTextGroup(kChoiceTextGroup);
  }
  const ScopedTextGroup group(kChoiceTextGroup);
  if (g_pMainText) g_pMainText->SetTarget(pSurface ? 2 : 1, pSurface);
  // Choices use the box even after a bubble line; with the flag still set, PlaceTalkText would
  // return the bubble position.
  m_bOnMap = 0;
  ManClass* man = m_pOwner ? m_pOwner->GetManData(GetNowSpeaker(), 1) : nullptr;
  const DialogLineRecord* line = CurrentLine();
  PlaceTalkText(man && man->IsState(1), GetNowSpeaker(), line ? line->nHead : 0);
  const DialogEntry* dialog = CurrentDialog();
  const int r = ChoiceRowHeight();
  for (int i = 0; dialog && g_pMainText && i < m_nChoiceCount; ++i) {
    const char* text = dialog->Texts[static_cast<size_t>(m_nChoices[i] - 1)];
    g_pMainText->ShowItemMsgAt(m_nTextX, m_nTextY + i * r, i == m_nSelected ? kChoiceRecordSelected : kChoiceRecord,
                               i + 1, text);
  }
}

// Keys go before the mouse: a move or a select key in this call leaves the pointer's row unread.
// Up is tested before down, and down before select.
void Dialog::Choose(CQKSurface* pSurface) {
  const int r = ChoiceRowHeight();
  bool bKeyMove = false, bConfirm = false, bChanged = false;
  // The selection wraps: with 3 choices, up from 0 gives 2 and down from 2 gives 0.
  if (m_bUp) {
    m_nSelected = m_nSelected == 0 ? m_nChoiceCount - 1 : m_nSelected - 1;
    bKeyMove = bChanged = true;
  } else if (m_bDown) {
    m_nSelected = m_nSelected == m_nChoiceCount - 1 ? 0 : m_nSelected + 1;
    bKeyMove = bChanged = true;
  } else if (m_bSelect) {
    bConfirm = true;
  }
  const int mx = g_pGuiMouse ? g_pGuiMouse->GetX() : 0, my = g_pGuiMouse ? g_pGuiMouse->GetY() : 0;
  if (!bKeyMove && !bConfirm) {
    for (int i = 0; i < m_nChoiceCount; ++i) {
      if (mx < m_nTextX || mx >= m_nTextX + kChoiceRowWidth || my < m_nTextY + i * r || my >= m_nTextY + (i + 1) * r)
        continue;
      // Hovering selects only when the mouse has moved since the last call, so a resting pointer
      // does not override the keys.
      if (i != m_nSelected && (mx != m_nLastMouseX || my != m_nLastMouseY)) {
        m_nSelected = i;
        bChanged = true;
      }
      // A click confirms only inside a row; elsewhere it does nothing.
      if (m_bMouseDown) bConfirm = true;
    }
  }
  m_nLastMouseX = mx;
  m_nLastMouseY = my;
  // The pointer follows the keys to two thirds down the row: with r = 18 and row 1 selected, y is
  // m_nTextY + 30, inside the row's 18 to 35.
  if (bKeyMove && g_pGuiMouse) g_pGuiMouse->SetCursorPos(m_nTextX + 25, m_nTextY + r * m_nSelected + 2 * r / 3);
  if (bChanged) DrawChoices(pSurface);
  if (bConfirm) {
    if (g_pFonts) g_pFonts->ClearTextGroup(kChoiceTextGroup);
    // The chosen line is not typed again. It is finished at once, so its own flags, successors and
    // command take effect.
    m_nLineIndex = m_nChoices[m_nSelected] - 1;
    FinishLine();
  }
}

// Controller input is merged into the flags left by ProcessMessage; it only sets flags that are
// still clear.
int Dialog::ProcessDialog(CQKSurface* pChoiceSurface, int) {
  if (g_pDxJoyProcess) {
    if (!m_bCtrl && g_pDxJoyProcess->IsButtonPressed(kJoyCtrl)) m_bCtrl = 1;
    if (!m_bSelect && g_pDxJoyProcess->IsButtonClicked(kJoySpace)) m_bSelect = 1;
    const int nAction = g_pDxJoyProcess->GetAction(1);
    if (!m_bUp && nAction == kJoyUp) m_bUp = 1;
    if (!m_bDown && nAction == kJoyDown) m_bDown = 1;
    // Select also counts as confirm, so the key that picks a choice hurries typing and ends a
    // typed line too.
    if (!m_bConfirm && (g_pDxJoyProcess->IsButtonClicked(kJoyEsc) || m_bSelect)) m_bConfirm = 1;
  } else if (!m_bConfirm && m_bSelect) {
    m_bConfirm = 1;
  }
  switch (m_nTalkState) {
    case kTalkPrepare:
      if (!CurrentDialog()) m_nTalkState = kTalkEnded;
      else StartText(CurrentText());
      break;
    case kTalkTyping: TypeText(); break;
    case kTalkPageFull: TurnPage(); break;
    case kTalkLineTyped: {
      const int nLength = GetNowTalkLength();
      if (nLength == -1) {
        WriteErrorLog(kDialogContentError, m_nTable, m_nDialogIndex);
        // An empty line ends at once. A length of -2, a line whose condition fails, waits for
        // input or the timeout like a normal line.
        m_nTalkState = kTalkEnded;
      } else if (nLength == 0 || m_bConfirm || GetNowTime() - m_dwStepTime >= kTalkPageTime || m_bCtrl) {
        FinishLine();
      }
      break;
    }
    case kTalkShowChoices: {
      DrawChoices(pChoiceSurface);
      const int h = ChoiceRowHeight() - 2;
      // This is the height Choose uses for row 0: with a font height of 16, (32 + 4) / 3 = 12, and
      // 2 x 18 / 3 = 12.
      if (g_pGuiMouse) g_pGuiMouse->SetCursorPos(m_nTextX + 25, m_nTextY + (2 * h + 4) / 3);
      m_nTalkState = kTalkChoose;
      SetTalkCursor(kTalkCursorNormal);
      Choose(pChoiceSurface);
      break;
    }
    case kTalkChoose: Choose(pChoiceSurface); break;
    default: break;
  }
  // Tested after the step, so the call that ends the talk is also the one that answers 0.
  if (m_nTalkState < kTalkPrepare || m_nTalkState > kTalkChoose) {
    if (g_GameState.GameMode == 8) g_GameState.GameMode = 9;
    else if (g_GameState.GameMode == 5) g_GameState.GameMode = 6;
    ClearInput();
    SetTalkCursor(kTalkCursorNormal);
    return 0;
  }
  // Input lasts for one call. Otherwise the confirm that ended a line would also pick a choice or
  // skip the next line.
  ClearInput();
  return 1;
}
