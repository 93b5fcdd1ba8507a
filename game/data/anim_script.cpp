/*
 * Plays a video and runs the table rows that belong to the frame being shown. PlayScript opens the
 * video and picks the script, then ProcessPlay is called repeatedly: it advances the video, shows
 * the frame and lets ProcessScript run the rows due. A talk row sets a flag that makes ProcessPlay
 * hold the picture until the dialog clears it. Dialog, music and sound are reached through
 * functions and hooks of other subsystems, and the table is checked on loading so that row reads
 * need no further bounds tests.
 */
#include "game/data/anim_script.h"

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/device/wq_graphics.h"
#include "base/gfx/screen_layer.h"
#include "base/gfx/surface_ops.h"
#include "base/text/text_msg.h"
#include "game/core/all_design_file.h"
#include "game/core/bink_sdk.h"
#include "game/core/data_library.h"
#include "game/core/frame_end.h"
#include "game/core/game_state.h"
#include "game/data/data_table.h"
#include "game/data/default_value.h"
#include "game/data/game_data_hooks.h"
#include "platform/datalib/default_data_class.h"
#include "platform/datalib/default_message.h"

namespace {

enum AnimCommand { kAnimMusic = 1, kAnimSound = 2, kAnimTalk = 3, kAnimSubtitle = 4 };
constexpr int kAutoDialogFileDatum = 91;
constexpr std::int32_t kMusicHoldBit = 1 << 28;
constexpr DWORD kRowsOffset = kDataTableDataOffset;

// Subtitle styles 1..6: the main text record and the band cleared under it.
constexpr int kSubtitleRecords[6] = {818, 816, 817, 821, 819, 820};
// Styles 1 to 3 use the top band, the others the bottom one; style 2, for example, takes record
// 816 and the top band.
constexpr RECT kTopBand = {0, 0, 800, 80};
constexpr RECT kBottomBand = {0, 520, 800, 600};

// The tick limit's timer, shared by every player; started at the first tick.
bool s_bTickStarted = false;
// Holds a time only while s_bTickStarted is true, so the first tick is never held back.
DWORD s_dwLastTick = 0;

// Looks up g_pBinkSdk on each call, so a player may be made before the SDK object exists. Without
// it Open gives 0 and PlayScript fails.
class BinkAnimScriptVideo : public AnimScriptVideo {
 public:
  int Open(BinkPlayRecord* pRequest) override { return g_pBinkSdk ? g_pBinkSdk->Open(pRequest) : 0; }
  int ProcessFrame(int bAdvance) override { return g_pBinkSdk ? g_pBinkSdk->ProcessVideoMode(bAdvance) : 0; }
  int GetFrameNumber() override { return g_pBinkSdk ? g_pBinkSdk->GetFrameNumber() : 0; }
  CQKSurface* GetSurface() override { return g_pBinkSdk ? g_pBinkSdk->GetTarget() : nullptr; }
};

// Fills the five named words by walking on from nFrame, so these fields must stay first and in
// file order; nUnread stays 0. Reading bytewise means the block needs no alignment.
AnimScriptRowStruct RowAt(const BYTE* p) {
  AnimScriptRowStruct r{};
  std::int32_t* w = &r.nFrame;
  for (int i = 0; i < 5; ++i) w[i] = ReadTableInt(p + 4 * i);
  return r;
}

}  // namespace

AnimScriptVideo* GetBinkAnimScriptVideo() {
  static BinkAnimScriptVideo video;
  return &video;
}

// The size is tested before the count is read, and the index before its entries are. With one
// script the index takes bytes 44..51 and rows start at 52; first row 2 and count 3 then need
// bytes 116 to 211. A null block counts as too short, and a table with no scripts passes.
AnimScriptError CheckAnimScriptTable(const BYTE* pBlock, DWORD dwSize) {
  if (!pBlock || dwSize < kRowsOffset) return AnimScriptError::kShort;
  const std::int32_t nScripts = ReadTableInt(pBlock + kDataTableCountOffset);
  if (nScripts < 0) return AnimScriptError::kBadCount;
  if (!DataTableSpanFits(dwSize, kRowsOffset, nScripts, sizeof(AnimScriptIndexStruct))) return AnimScriptError::kShort;
  const std::int64_t rowsStart = kRowsOffset + std::int64_t{8} * nScripts;
  for (std::int32_t s = 0; s < nScripts; ++s) {
    const BYTE* e = pBlock + kRowsOffset + 8 * static_cast<DWORD>(s);
    const std::int32_t first = ReadTableInt(e);
    const std::int32_t count = ReadTableInt(e + 4);
    // A negative first row needs its own test: -1 with rows starting at 52 gives offset 20, which
    // lies inside the file but in the header.
    if (first < 0 || count < 0 ||
        !DataTableSpanFits(dwSize, rowsStart + std::int64_t{32} * first, count, sizeof(AnimScriptRowStruct)))
      return AnimScriptError::kIndexOutside;
  }
  return AnimScriptError::kNone;
}

void PlayAnimScript::ResetTickTimer() {
  s_bTickStarted = false;
  s_dwLastTick = 0;
}

PlayAnimScript::PlayAnimScript(AnimScriptVideo* pVideo) : m_pVideo(pVideo ? pVideo : GetBinkAnimScriptVideo()) {
  LoadScriptTable();
}

// Releases the old block before loading, so pointers into it are cleared together with the script
// count.
void PlayAnimScript::LoadScriptTable() {
  ReleaseDataTable(m_pTable);
  m_pIndex = m_pRows = nullptr;
  m_nScriptCount = 0;
  DWORD dwSize = 0;
  m_pTable = LoadDataTable(AnimScriptFileName, AnimScriptFileIdStr, nullptr, &dwSize);
  if (CheckAnimScriptTable(m_pTable, dwSize) != AnimScriptError::kNone) {
    // Released before the report, because the report does not return.
    ReleaseDataTable(m_pTable);
    DataTableFormatError(AnimScriptFileName, __FILE__, __LINE__);
  }
  m_nScriptCount = ReadTableInt(m_pTable + kDataTableCountOffset);
  m_pIndex = m_pTable + kRowsOffset;
  m_pRows = m_pIndex + 8 * static_cast<std::size_t>(m_nScriptCount);
}

PlayAnimScript::~PlayAnimScript() {
  ReleaseDialog();
  ReleaseDataTable(m_pTable);
}

// The dialog is owned here but made and freed through the hooks; the word surface belongs to the
// player as well. Both pointers are cleared, so calling this again does nothing to the dialog.
void PlayAnimScript::ReleaseDialog() {
  if (m_pAutoDialog && g_GameDataHooks.pfnReleaseAutoDialog) g_GameDataHooks.pfnReleaseAutoDialog(m_pAutoDialog);
  m_pAutoDialog = nullptr;
  ReleaseTrackedSurface(m_pWordSurface);
  m_pWordSurface = nullptr;
}

int PlayAnimScript::PlayScript(BinkPlayRecord* pRequest) {
  if (!pRequest || !m_pVideo->Open(pRequest)) return 0;
  m_nScript = pRequest->nVideoNumber;
  m_nNextRow = 0;
  m_bTalk = 0;
  m_nRowCount = 0;
  // Script numbers start at 1, index entries at 0: script 3 reads the entry at byte 16 of the
  // index. A number out of range leaves the row count 0, and the video then plays unscripted.
  if (m_nScript >= 1 && m_nScript <= m_nScriptCount) {
    const BYTE* e = m_pIndex + 8 * static_cast<std::size_t>(m_nScript - 1);
    m_nFirstRow = ReadTableInt(e);
    m_nRowCount = ReadTableInt(e + 4);
  }
  m_bScripted = m_nRowCount > 0 ? 1 : 0;
  if (!m_bScripted) return 1;
  ReleaseDialog();
  // Without the hook the script still runs, and its talk rows are skipped.
  if (g_GameDataHooks.pfnCreateAutoDialog) {
    const int nFile = DefaultData(kAutoDialogFileDatum);
    m_pAutoDialog = g_GameDataHooks.pfnCreateAutoDialog(nFile);
    if (!m_pAutoDialog) ExitGameReport(__FILE__, __LINE__, "AnimScript AutoDialog Class Init error", 0);
  }
  m_pWordSurface = CreateTrackedSurface(GetScreenWidth(), GetScreenHeight(), 0, 1, 0, __FILE__, __LINE__);
  if (!m_pWordSurface) ExitGameReport(__FILE__, __LINE__, "m_pDDSurf_DialogWords init error", 0);
  return 1;
}

int PlayAnimScript::ProcessPlay() {
  // A call that comes too early reports the video as still going on and touches nothing.
  if (s_bTickStarted && IsTimeInInterval(s_dwLastTick, kAnimScriptTickMs)) return 1;
  s_bTickStarted = true;
  s_dwLastTick = GetNowTime();
  // The frame is processed without advancing and ProcessScript is not called, so the script stands
  // still until the talk flag is cleared.
  if (m_bScripted && m_bTalk) {
    m_pVideo->ProcessFrame(0);
    if (m_pAutoDialog && g_GameDataHooks.pfnProcessAutoDialog)
      g_GameDataHooks.pfnProcessAutoDialog(m_pAutoDialog, m_pWordSurface);
    ShowGameFrame();
    return 1;
  }
  if (m_bScripted) {
    if (CWQGraphics* pGraphics = GetWQGraphics()) pGraphics->ClearBackBufferOnly(0);
    // The video must advance before ProcessScript runs, since rows are matched against the frame
    // number it has just reached.
    m_nLastResult = m_pVideo->ProcessFrame(1);
    ShowGameFrame();
    ProcessScript();
  } else {
    m_nLastResult = m_pVideo->ProcessFrame(1);
    ShowGameFrame();
  }
  if (m_nLastResult == kVideoPlayMode) return 1;
  // Any result but 43 is the game mode to continue with.
  g_GameState.GameMode = m_nLastResult;
  ReleaseDialog();
  return 0;
}

int PlayAnimScript::MsgProc(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (!m_bScripted || !m_bTalk || !m_pAutoDialog || !g_GameDataHooks.pfnAutoDialogMessage) return 0;
  return g_GameDataHooks.pfnAutoDialogMessage(m_pAutoDialog, uMsg, wParam, lParam);
}

// Only the row at m_nNextRow is compared, and for equality, so a script's rows must be in frame
// order. With rows at 10, 10 and 25, video frame 11 runs the first two and the third waits for
// frame 26. A talk row does not stop later rows of the same frame.
void PlayAnimScript::ProcessScript() {
  const int f = m_pVideo->GetFrameNumber() - 1;
  while (m_nNextRow != -1 && m_nNextRow < m_nRowCount) {
    const AnimScriptRowStruct row =
        RowAt(m_pRows + sizeof(AnimScriptRowStruct) * static_cast<std::size_t>(m_nFirstRow + m_nNextRow));
    if (row.nFrame != f) break;
    RunRow(row);
    // -1 marks the script as finished.
    if (++m_nNextRow >= m_nRowCount) m_nNextRow = -1;
  }
  if (!m_bSubtitle) return;
  // The end frame is exclusive: a subtitle from 10 to 40 is drawn for f 10 to 39, and at 40 its
  // band is cleared once without text.
  if (f < m_nSubtitleEnd) {
    DrawSubtitle(true);
    return;
  }
  m_bSubtitle = 0;
  m_pszSubtitle = nullptr;
  DrawSubtitle(false);
}

void PlayAnimScript::RunRow(const AnimScriptRowStruct& row) {
  switch (row.nCommand) {
    case kAnimMusic:
      if (row.nValue == 0)
        g_GameState.FieldFlags |= kMusicHoldBit;
      else if (row.nValue == -1)
        StopDataMusic();
      else
        PlayDataMusic(row.nValue, -1, 1);
      break;
    case kAnimSound: PlayDataSound(row.nValue, 0); break;
    case kAnimTalk: {
      if (!m_pAutoDialog || !g_GameDataHooks.pfnStartAutoTalk) break;
      // A command context of 4 gives story 5; a negative one falls back to the file number the
      // dialog was created with.
      const int nStory = m_nCommandContext >= 0
                             ? m_nCommandContext + 1
                             : DefaultData(kAutoDialogFileDatum);
      // The flag is set only when the talk has started, otherwise the picture would be held with
      // no talk to release it.
      if (g_GameDataHooks.pfnStartAutoTalk(m_pAutoDialog, row.nValue, nStory, this)) m_bTalk = 1;
      break;
    }
    // Rows run before the end of the old subtitle is tested, so after an end frame of 40 the next
    // subtitle row needs frame 41 or later.
    case kAnimSubtitle: {
      // A subtitle row met while another subtitle shows is skipped.
      if (m_bSubtitle) break;
      m_bSubtitle = 1;
      m_nSubtitleEnd = row.nValue;
      m_nSubtitleStyle = row.nStyle;
      const CDefaultMessage messages;
      m_pszSubtitle = messages.GetString(row.nTextId);
      DrawSubtitle(true);
      break;
    }
    default: break;
  }
}

// The band is cleared before the text is drawn, so old text does not show through. A style outside
// 1..6 clears the bottom band and draws no text. The record supplies the position, the script the
// words.
void PlayAnimScript::DrawSubtitle(bool bWithText) {
  const bool bStyled = m_nSubtitleStyle >= 1 && m_nSubtitleStyle <= 6;
  m_rcSubtitle = (bStyled && m_nSubtitleStyle <= 3) ? kTopBand : kBottomBand;
  CQKSurface* pSurface = m_pVideo->GetSurface();
  if (!pSurface) return;
  RECT rc = m_rcSubtitle;
  FillSurfaceRect(pSurface, &rc, 0);
  if (!bWithText || !bStyled || !m_pszSubtitle || !g_pMainText) return;
  const int nRecord = kSubtitleRecords[m_nSubtitleStyle - 1];
  const TextMsgRecord* r = g_pMainText->GetRecord(nRecord);
  if (!r) return;
  g_pMainText->SetTarget(2, pSurface);
  g_pMainText->ShowItemText(r->nX, r->nY, nRecord, m_pszSubtitle);
}
