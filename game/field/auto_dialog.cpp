/*
 * Plays a map's automatic conversations, whose lines move on by time as well as by key.
 * LoadMapAutoDialog must come first and keeps the checked file image; StartAutoDialog then copies
 * one conversation into its own block. ProcessAutoDialog is called repeatedly, stepping
 * m_nTalkState through each line until NextLine runs out of lines, and returns 0 at the end. The
 * current line and its text are always looked up from m_nLineIndex in that block.
 */
#include "game/field/auto_dialog.h"

#include <cstdio>
#include <cstring>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/file/pack_file.h"
#include "base/text/fonts.h"
#include "game/core/all_design_file.h"
#include "game/core/game_state.h"
#include "game/data/game_data_hooks.h"
#include "game/core/key_bindings.h"
#include "game/data/anim_script.h"
#include "game/data/data_table.h"
#include "game/data/event_class.h"
#include "game/data/man_class.h"
#include "game/field/dialog.h"
#include "game/field/dialog_head.h"
#include "game/field/talk_owner.h"

namespace {
constexpr int kAutoJoyCtrl = 29, kAutoJoySpace = 57, kAutoJoyEsc = 1;
constexpr int kAutoLineTimeBase = 800, kAutoLineTimeSpan = 29200, kAutoLongLine = 120;
}  // namespace

AutoDialog::AutoDialog(PeopleClass* pOwner) {
  if (pOwner) {
    // The wrapper is owned here, while m_pOwner only points at whichever owner is in use.
    m_pOwnedOwner = std::make_unique<PeopleTalkOwner>(pOwner);
    m_pOwner = m_pOwnedOwner.get();
  }
}

// Borrows the owner, which must outlive its use by this dialog.
AutoDialog::AutoDialog(TalkOwner* pOwner) : m_pOwner(pOwner) {}

AutoDialog::~AutoDialog() {
  ReleaseTalk();
  if (m_pFile) FreeMemory(m_pFile);
}

void AutoDialog::LoadMapAutoDialog(int n) {
  if (m_pFile) FreeMemory(m_pFile);
  // Emptied before anything can fail, so an early return leaves no file and a table count of 0,
  // which StartAutoDialog refuses.
  m_pFile = nullptr;
  m_dwFileSize = 0;
  m_nTableCount = 0;
  if (n < 1) ExitGameReport(__FILE__, __LINE__, "AutoDialog MapID error", FILE_ERROR_TEXT);
  char szName[64];
  std::snprintf(szName, sizeof szName, "%sAuto%03d.bin",
                g_GameState.Edition == 1 ? "ZV\\Bin\\AutoDialog\\" : "Bin\\AutoDialog\\", n);
  DWORD dwSize = 0;
  BYTE* image = LoadPackFile(szName, kDataTableZipId, &dwSize);
  if (!image) {
    SetFileErrorMessage(FILE_ERROR_CLEAR, nullptr);  // every start then fails quietly
    return;
  }
  if (CheckAutoDialogFile(image, dwSize, AutoDialogFileIdStr) != AutoDialogFileError::kNone) {
    // The image is not yet in m_pFile, so it has to be freed here.
    FreeMemory(image);
    ExitGameReport(__FILE__, __LINE__, szName, FILE_ERROR_FORMAT);
  }
  m_pFile = image;
  m_dwFileSize = dwSize;
  m_nTableCount = GetAutoDialogTableCount(image);
}

void AutoDialog::ReleaseTalk() {
  if (m_pLineBlock) FreeMemory(m_pLineBlock);
  m_pLineBlock = nullptr;
  m_Header = AutoDialogHeader{};
  m_pHeads.reset();
}

void AutoDialog::ResetDisplay() {
  m_bFrameShown = m_bHeadShown = 1;
  m_bRedraw = 1;
}

int AutoDialog::StartAutoDialog(int t, int k) {
  m_nVoice = 0;
  // The old conversation goes first, so a refused start leaves none active.
  ReleaseTalk();
  if (!m_pFile || t < 1 || t > m_nTableCount) return 0;
  if (k < 1 || k > GetAutoDialogCount(m_pFile, t)) {
    WriteErrorLog("AutoDialog Number error %d in Story %d", k, t);
    return 0;
  }
  const AutoDialogHeader header = GetAutoDialogHeader(m_pFile, t, k);
  if (!TalkConditionPasses(header.nFlagA, header.nFlagB)) return 0;
  // An empty block still gets one byte, because CurrentLine takes a null block to mean that no
  // talk is loaded. The copy also keeps a running talk independent of m_pFile.
  m_pLineBlock = static_cast<BYTE*>(AllocateMemory(header.nBlockSize ? header.nBlockSize : 1, 1, __FILE__, __LINE__));
  if (!m_pLineBlock) ExitGameReport(__FILE__, __LINE__, "AutoDialog error!", FILE_ERROR_MEMORY);
  if (header.nBlockSize)
    std::memcpy(m_pLineBlock, GetAutoDialogBlock(m_pFile, t, header), static_cast<size_t>(header.nBlockSize));
  m_Header = header;
  CreateHeads();
  m_nTalkState = kTalkPrepare;
  m_nLineIndex = 0;
  SetTalkCursor(kTalkCursorNormal);
  if (g_GameDataHooks.pfnAddDebugMessage) g_GameDataHooks.pfnAddDebugMessage(kDebugLineAutoDialog, k, 0, 0, 0);
  return 1;
}

const AutoDialogLine* AutoDialog::CurrentLine() const {
  // Also null after the last line, when NextLine has moved the index up to the line count.
  if (!m_pLineBlock || m_nLineIndex < 0 || m_nLineIndex >= m_Header.nLineCount) return nullptr;
  return reinterpret_cast<const AutoDialogLine*>(m_pLineBlock) + m_nLineIndex;
}

const char* AutoDialog::CurrentText() const {
  const AutoDialogLine* line = CurrentLine();
  if (!line) return nullptr;
  // The texts follow the 16-byte line records: with 3 lines, offset 5 is byte 53 of the block. The
  // 64-bit product keeps a large line count from overflowing.
  return TextInsideBlock(m_pLineBlock, m_Header.nBlockSize, std::int64_t{16} * m_Header.nLineCount + line->nTextOffset);
}

int AutoDialog::GetNowSpeaker() const {
  const AutoDialogLine* line = CurrentLine();
  // Speaker 0 stands for the controlled role.
  return line && line->nSpeaker != 0 ? line->nSpeaker : GetControlledRoleId();
}

int AutoDialog::GetNowTalkLength() const {
  const char* text = CurrentText();
  // -1 means no text at all, as opposed to 0 for an empty one.
  return text ? static_cast<int>(std::strlen(text)) : -1;
}

void AutoDialog::GetNowTalkMan(int* pbHead, ManClass** ppMan, CQKSurface* pBubble) {
  const AutoDialogLine* line = CurrentLine();
  int bOnMap = line ? line->nOnMap : 0;
  ManClass* man = nullptr;
  // Speech on the map needs owner kind 0, a speaker found on screen, a bubble surface and the
  // line's own nOnMap; missing any one clears it. A head is then used for the controlled role, and
  // for owner kind 2 in every case.
  if (!m_pOwner || m_nOwnerKind != 0) {
    bOnMap = 0;
  } else {
    man = m_pOwner->GetManData(GetNowSpeaker(), 1);
    if (!man || !man->IsInScreen()) bOnMap = 0;
  }
  if (!pBubble) bOnMap = 0;
  int bHead = 0;
  if (!bOnMap && man && man->GetManID() == GetControlledRoleId()) bHead = 1;
  if (m_nOwnerKind == 2) bHead = 1;
  m_bOnMap = bOnMap;
  m_bNowHead = bHead;
  PlaceTalkText(bHead, GetNowSpeaker(), line ? line->nHead : 0);
  m_bRedraw = 1;
  if (pbHead) *pbHead = bHead;
  if (ppMan) *ppMan = man;
}

void AutoDialog::DrawNowTalk(int bHead, CQKSurface* pTarget, int bPlaceText) {
  const AutoDialogLine* line = CurrentLine();
  if (!line) return;
  DrawTalkBox(bHead, GetNowSpeaker(), line->nHead, pTarget, bPlaceText);
}

void AutoDialog::GetEndCommand(int* pnCommand) const {
  if (!pnCommand) return;
  // Entry 0 is left untouched; the array must hold at least four.
  pnCommand[1] = m_Header.nCommand;
  pnCommand[2] = m_Header.nArg1;
  pnCommand[3] = m_Header.nArg2;
}

void AutoDialog::NextLine() {
  if (g_pFonts) {
    g_pFonts->ClearTextGroup(kTalkTextGroup);
    g_pFonts->ClearTextGroup(kChoiceTextGroup);
  }
  m_nChoiceCount = m_nSelected = 0;
  ++m_nLineIndex;
  if (m_nLineIndex < m_Header.nLineCount) {
    m_bRedraw = 1;
    SetTalkCursor(kTalkCursorNormal);
    m_nTalkState = kTalkPrepare;
    return;
  }
  // The event flags change only once the last line has been passed, not when the talk starts.
  if (g_pGameEvent) g_pGameEvent->SetAndClearEventFlag(m_Header.nSetFlag, m_Header.nClearFlag);
  m_nTalkState = kTalkEnded;
}

int AutoDialog::ProcessAutoDialog(CQKSurface*, CQKSurface*) {
  if (g_pDxJoyProcess) {
    if (!m_bCtrl && g_pDxJoyProcess->IsButtonPressed(kAutoJoyCtrl)) m_bCtrl = 1;
    if (!m_bSelect && g_pDxJoyProcess->IsButtonClicked(kAutoJoySpace)) m_bSelect = 1;
    if (!m_bConfirm && (g_pDxJoyProcess->IsButtonClicked(kAutoJoyEsc) || m_bSelect)) m_bConfirm = 1;
  } else if (!m_bConfirm && m_bSelect) {
    m_bConfirm = 1;
  }
  switch (m_nTalkState) {
    case kTalkPrepare: {
      const char* text = CurrentText();
      const int nLength = text ? static_cast<int>(std::strlen(text)) : 0;
      // Longer lines stay longer: 60 bytes give 800 + 60 * 29200 / 120 = 15400, and a missing text
      // gives 800. From 120 bytes on, the fixed page time applies.
      m_dwLineTime = nLength < kAutoLongLine
                         ? static_cast<DWORD>(kAutoLineTimeBase + nLength * kAutoLineTimeSpan / kAutoLongLine)
                         : kTalkPageTime;
      StartText(text);
      break;
    }
    case kTalkTyping: TypeText(); break;
    case kTalkPageFull: TurnPage(); break;
    case kTalkLineTyped:
      if (m_bConfirm || GetNowTime() - m_dwStepTime >= m_dwLineTime || m_bCtrl) {
        StopVoice();
        NextLine();
      }
      break;
    case kTalkShowChoices:
    case kTalkChoose: break;
    default: break;
  }
  // Checked after the switch, so a talk that NextLine has just ended is reported in the same call.
  // Modes 8 and 5 move on to 9 and 6; in other modes the owning script's talk flag is cleared.
  if (m_nTalkState < kTalkPrepare || m_nTalkState > kTalkChoose) {
    if (g_GameState.GameMode == 8) g_GameState.GameMode = 9;
    else if (g_GameState.GameMode == 5) g_GameState.GameMode = 6;
    else if (m_pOwnerScript) m_pOwnerScript->SetTalkFlag(0);
    ClearInput();
    return 0;
  }
  ClearInput();
  return 1;
}
