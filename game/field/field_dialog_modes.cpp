// The field's side of the talks: the auto dialog's start, game modes 5 to 9 (talk frame, talk
// ended, auto dialog starting, auto-dialog frame, auto dialog ended), and the talk step both
// frames share: the screen behind the talk restored, the speaker marker drawn over the man who
// speaks, then the player's line and frame step. A battle pending when a talk ends starts
// then; the auto dialog's closing command runs when it ends.
#include <cstdio>
#include <cstring>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/gfx/qk_surface.h"
#include "base/gfx/screen_layer.h"
#include "base/gfx/surface_ops.h"
#include "base/text/fonts.h"
#include "game/core/frame_end.h"
#include "game/core/game_state.h"
#include "game/core/key_bindings.h"
#include "game/data/role_group.h"
#include "game/field/auto_dialog.h"
#include "game/field/dialog.h"
#include "game/field/map_class.h"
#include "game/field/people_class.h"
#include "game/gui/input/mouse_cursor.h"
#include "game/gui/panels/general_menu.h"

namespace {

constexpr int kDialogModesTextGroup = 666;
// The speaker marker: its picture, size and offset from the man's position.
constexpr int kSpeakerMarkerSize = 64;
constexpr int kSpeakerMarkerDx = 18, kSpeakerMarkerDy = -197;

void DialogModesCursor(int nShape) {
  if (g_pMouseCursor) g_pMouseCursor->SetCursorType(nShape);
}

void DialogModesClearText() {
  if (g_pFonts) g_pFonts->ClearTextGroup(kDialogModesTextGroup);
}

}  // namespace

void PeopleClass::StartAutoDialog(int n) {
  if (!m_pAutoDialog) return;
  const int nTable = m_iCommandGroup >= 0 ? m_iCommandGroup + 1 : GetMapID();
  if (!m_pAutoDialog->StartAutoDialog(nTable, n)) return;
  CreateDialogSurfaces();
  std::memset(m_TalkInfo, 0, sizeof m_TalkInfo);
  g_GameState.PrevGameMode = g_GameState.GameMode;
  g_GameState.GameMode = kCmdModeAutoStart;
  m_iTalkSpeaker = 0;
  m_IdleAction.bEnabled = m_IdleAction2.bEnabled = 0;
  ClearInputState(1);
}

void PeopleClass::BeginAutoDialog() {
  m_Redraw = 1;
  RenderSmallMap(1);
  CreateDialogSurfaces();
  std::memset(m_TalkInfo, 0, sizeof m_TalkInfo);
  KeepTalkBackground();
  FlipScreen();
  g_GameState.GameMode = 8;
  if (m_pAutoDialog) m_pAutoDialog->ClearInput();
  ClearInputState(1);
}

void PeopleClass::TalkStep(bool bAuto) {
  DialogBase* pPlayer = bAuto ? static_cast<DialogBase*>(m_pAutoDialog) : static_cast<DialogBase*>(m_pDialog);
  if (!pPlayer) return;
  const int nState = pPlayer->GetTalkState();
  const int nLength = bAuto ? m_pAutoDialog->GetNowTalkLength() : m_pDialog->GetNowTalkLength();
  // 1.
  if (nLength == -1 && !bAuto) WriteErrorLog("TalkInfo.NowTalkIndex Error %s at %d", __FILE__, __LINE__);
  const bool bSkipToLine = nLength == 0 || (!bAuto && nState == kTalkEnded);
  if (!bSkipToLine) {
    const int nSpeaker = bAuto ? m_pAutoDialog->GetNowSpeaker() : m_pDialog->GetNowSpeaker();
    // 2. A new speaker or a redraw starts the bubble record (and the words) afresh.
    if (nState != kTalkPrepare && (nSpeaker != m_iTalkSpeaker || pPlayer->GetRedrawFlag())) {
      if (!bAuto && m_pDDSurf_DialogWords) FillSurfaceRect(m_pDDSurf_DialogWords, nullptr, 0);
      std::memset(m_TalkInfo, 0, sizeof m_TalkInfo);
    }
    m_iTalkSpeaker = nSpeaker;
    // 3. The screen behind the talk, with the name in its map name panel.
    if (m_pBackupSurface && GetWorkSurface()) CopySurface(m_pBackupSurface, GetWorkSurface());
    if (m_bBackupNamePanel && m_pMap) m_pMap->ShowMapName();
    // 4. The speaker's man; in state 0 the player decides bubble or box.
    ManClass* pMan = GetManData(nSpeaker, 1);
    int bHead = 0;
    if (nState == kTalkPrepare) {
      if (bAuto)
        m_pAutoDialog->GetNowTalkMan(&bHead, &pMan, m_pTalkSurface[1]);
      else
        m_pDialog->GetNowTalkMan(&bHead, &pMan, m_pTalkSurface[1]);
    }
    // 5. The marker over a speaker whose line shows in the box; a hidden speaker (a party role
    // may be one) stands nowhere to point at.
    if (pMan && !pPlayer->IsSpeakerOnMap()) {
      if (!(m_dwFieldFlags & kFieldHoldBlack) && pMan->IsEnable()) {
        int vx = 0, vy = 0;
        if (m_pMap) m_pMap->GetViewOrigin(&vx, &vy);
        const int x = pMan->m_PosX - vx + kSpeakerMarkerDx + g_iMapOffsetX;
        const int y = pMan->m_PosY - vy + kSpeakerMarkerDy + g_iMapOffsetY;
        RECT rc{x, y, x + kSpeakerMarkerSize, y + kSpeakerMarkerSize};
        char szName[64];
        std::snprintf(szName, sizeof szName, "%s\\Map\\DialogBubble", "UI");
        if (g_pGeneralMenu) g_pGeneralMenu->ShowImageFile(&rc, szName, 255, 1.0f, 1.0f);
        ++m_nSpeakerMarkers;
      }
      if (!bAuto)
        bHead = pMan->IsState(1) ? 1 : 0;
      else if (pMan->GetManID() == GetControlledRoleId())
        bHead = 1;
    }
    // 6.
    if (bAuto)
      m_pAutoDialog->DrawNowTalk(bHead, nullptr, 0);
    else
      m_pDialog->DrawNowTalk(bHead);
  }
  if (bAuto)
    m_pAutoDialog->ProcessAutoDialog(m_pDDSurf_DialogWords, m_pTalkSurface[1]);
  else
    m_pDialog->ProcessDialog(m_pDDSurf_DialogWords, 0);
}

void PeopleClass::TalkFrame() {
  TalkStep(false);
  if (m_pDialog && m_pDialog->GetNowTalkLength() == -1)
    WriteErrorLog("TalkInfo.NowTalkIndex Error %s at %d", __FILE__, __LINE__);
  if (g_GameState.GameMode != 6 && g_GameState.GameMode != 9) FlipScreen();
  if (m_pDialog) m_pDialog->ClearInput();
}

void PeopleClass::EndTalk() {
  LeadRoleEndApproach();
  DialogModesClearText();
  g_GameState.GameMode = kCmdModeWalk;
  if (g_pDxJoyProcess) g_pDxJoyProcess->SetButtonMapping(1, 1);
  DialogModesCursor(17);
  ClearInputState(1);
  if (m_iFightArea != 0) {
    RenderSmallMap(1);
    InitEnterFight(m_iFightArea, m_iFightPlayerInitiative, m_iFightEnemyInitiative);
  }
  RestartIdleTimers();
  if (m_pTalkSurface[1]) {
    ReleaseTrackedSurface(m_pTalkSurface[1]);
    m_pTalkSurface[1] = nullptr;
  }
}

void PeopleClass::AutoDialogFrame() {
  TalkStep(true);
  FlipScreen();
  if (m_pAutoDialog) m_pAutoDialog->ClearInput();
}

void PeopleClass::EndAutoDialog() {
  // 1. The closing command (words 1..3 of the record).
  std::int32_t words[4] = {};
  if (m_pAutoDialog) {
    int nWords[4] = {};
    m_pAutoDialog->GetEndCommand(nWords);
    for (int i = 1; i < 4; ++i) words[i] = nWords[i];
    m_pAutoDialog->ReleaseTalk();
  }
  const EventCommand c{words[0], words[1], words[2], words[3]};
  // 2.
  DialogModesCursor(17);
  DialogModesClearText();
  g_GameState.GameMode = g_GameState.PrevGameMode;
  if (g_GameState.GameMode == kCmdModeWalk && g_pDxJoyProcess) g_pDxJoyProcess->SetButtonMapping(1, 1);
  ClearInputState(1);
  // 3. It may choose another game mode.
  ProcessEventCommand(&c);
  // 4.
  const DWORD dwNow = GetNowTime();
  m_IdleAction.bEnabled = m_IdleAction2.bEnabled = 1;
  m_IdleAction.dwStartTime = m_IdleAction2.dwStartTime = dwNow;
  // 5.
  ReleaseDialogSurfaces();
}
