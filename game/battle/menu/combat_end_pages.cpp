// The battle menu's end-of-battle pages after a victory: the close-up and the pose wait (17,
// 18), the victory window (7, 8), the level-up window (9, 10) and the spoils (11, 12); page 16
// is the end, with the exit word set for the battle object.
#include <cstdint>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/sound/qk_sound.h"
#include "game/battle/combat_class.h"
#include "game/battle/fight_data_process.h"
#include "game/battle/menu/combat_menu.h"
#include "game/battle/menu/combat_up_lv.h"
#include "game/battle/menu/combat_victory.h"
#include "game/battle/stage/combat_camera_control.h"
#include "game/battle/stage/combat_character.h"
#include "game/battle/stage/combat_character_control.h"
#include "game/core/gui_mouse.h"
#include "game/data/role_data.h"
#include "game/data/role_group.h"
#include "game/gui/input/mouse_cursor.h"

namespace {

constexpr const char* kEndPagesSource = "7RCombatMenu_6";
// "沒有戰鬥勝利視窗" (no battle victory window)
constexpr const char* kEndPagesNoVictory = "\xA8\x53\xA6\xB3\xBE\xD4\xB0\xAB\xB3\xD3\xA7\x51\xB5\xF8\xB5\xA1";
// "沒有升級視窗" (no level-up window)
constexpr const char* kEndPagesNoUpLevel = "\xA8\x53\xA6\xB3\xA4\xC9\xAF\xC5\xB5\xF8\xB5\xA1";
// In milliseconds: the longest that page 18 waits for the poses before it moves on regardless.
constexpr int kEndPagesPoseWait = 6000;
constexpr int kEndPagesSoundVictory = 921;
constexpr int kEndPagesSoundLevelUp = 964;
constexpr int kEndPagesSoundSpoil = 910;
constexpr int kEndPagesCameraStep = 13;
constexpr int kEndPagesEnd = 16;

void EndPagesCursor(int nShape) {
  if (g_pMouseCursor) g_pMouseCursor->SetCursorType(nShape);
}

}  // namespace

// Runs one page per call. Each Start method sets the page of its Process method, so the setup runs
// once: 17, 18, 7, 8, then 9 and 10 if someone levelled up, then 11, 12 and 16.
void CCombatMenu::RunEndPage() {
  switch (GetPage()) {
    case 17: StartVictoryShow(); break;
    case 18: ProcessVictoryShow(); break;
    case 7:
      StartVictoryWindow();
      if (m_pCombat) m_pCombat->ClearAllFieldStatus();
      break;
    case 8: ProcessVictoryWindow(); break;
    case 9: StartUpLevelWindow(); break;
    case 10: ProcessUpLevelWindow(); break;
    case 11: StartSpoilShow(); break;
    case 12: ProcessSpoilShow(); break;
    case kEndPagesEnd: break;
    default:
      // A battle decided without a victory (a time-out) has no end pages: it closes at once.
      if (m_pCombatInfo && !m_pCombatInfo->bExit) m_pCombatInfo->bExit = 1;
      break;
  }
}

std::int32_t* CCombatMenu::GetUpLevelList() {
  return m_pRoleManGroup ? m_pRoleManGroup->GetUpLevelList() : nullptr;
}

void CCombatMenu::StartVictoryShow() {
  // The entry number is 1-based; 0 stands for nobody, and then the camera is left alone.
  const int n = m_pCombat ? m_pCombat->GetRandomStandingPlayer() : 0;
  if (n >= 1 && n <= kFightTeamEntries && m_pPlayerTeam && m_pCameraControl) {
    CombatCharacter* c = m_pCharacterControl ? m_pCharacterControl->GetCharacter(m_pPlayerTeam->Man[n - 1].nCharacter)
                                             : nullptr;
    // Without a character the camera move is still sent, aimed at the origin.
    CVector3 at{0.0f, 0.0f, 0.0f};
    if (c) c->GetNowPosition(&at);
    CameraMoveCommand cmd;
    cmd.nMode = 0;
    cmd.nKind = kEndPagesCameraStep;
    cmd.fTarget[0] = at.x, cmd.fTarget[1] = at.y, cmd.fTarget[2] = at.z;
    cmd.nCameraID = 0;
    cmd.fDuration = 0.0f;
    m_pCameraControl->SetCameraMove(cmd);
  }
  // ProcessVictoryShow measures its wait from this moment, so it has to be set before page 18
  // begins.
  m_VictoryTime = static_cast<int>(GetNowTime());
  EndPagesCursor(12);
  ResetInput(1);
  StopMusicTrack();
  PlaySampleSound(kEndPagesSoundVictory, 0);
  SetPage(18);
}

// Leaves the page at the first of three events: every member that counts has reached its pose, the
// time is up, or the player presses a key or button.
void CCombatMenu::ProcessVictoryShow() {
  bool bDone = false;
  if (IsTimeInInterval(static_cast<DWORD>(m_VictoryTime), kEndPagesPoseWait)) {
    // Starts true and is only ever cleared, so a team with nobody to wait for finishes at once.
    bool bAll = true;
    const int nCount = m_pPlayerTeam ? m_pPlayerTeam->nCount : 0;
    for (int n = 1; n <= nCount && n <= kFightTeamEntries; ++n) {
      FightManStruct& m = m_pPlayerTeam->Man[n - 1];
      CombatCharacter* c = m_pCharacterControl ? m_pCharacterControl->GetCharacter(m.nCharacter) : nullptr;
      // Members skipped here and by the next two tests never hold up the page, since they are not
      // expected to pose.
      if (!c || m.nState == 2 || !m.pRoleData) continue;
      if (m_pFightDataProcess && m_pFightDataProcess->EntryHasStatus(&m, 1)) continue;
      if (m.pRoleData->nRoleFlags & 2) continue;
      // Either action flag is enough; a single member with neither keeps the page waiting.
      if (!(c->GetNowActionFlags() & (2 | 4))) bAll = false;
    }
    bDone = bAll;
  } else {
    bDone = true;
  }
  if (m_bConfirmInput || m_Clicks.bLButtonClick || m_Clicks.bRButtonClick) bDone = true;
  if (g_pGuiMouse && (g_pGuiMouse->IsLButtonDown() || g_pGuiMouse->IsRButtonDown())) bDone = true;
  if (m_KeyCode == 1 || m_KeyCode == 28 || m_KeyCode == 57) bDone = true;
  if (!bDone) return;
  if (m_pCombatInfo) m_pCombatInfo->nState = kCombatStateAfterVictory;
  SetPage(7);
  ResetInput(1);
  EndPagesCursor(17);
}

void CCombatMenu::StartVictoryWindow() {
  if (m_pVictory) m_pVictory->Open();
  SetPage(8);
}

void CCombatMenu::ProcessVictoryWindow() {
  if (!m_pVictory) ExitGameReport(kEndPagesSource, 608, kEndPagesNoVictory, 0);
  // Nonzero means the window is still running, the opposite of the level-up window's result in
  // ProcessUpLevelWindow.
  if (m_pVictory->Process()) return;
  if (m_pRoleManGroup && m_pRoleManGroup->CheckTeamUpLevel()) {
    m_pVictory->ShowFilter();
    SetPage(9);
  } else {
    SetPage(11);
  }
}

void CCombatMenu::StartUpLevelWindow() {
  // The victory window goes on being processed during pages 9 and 10, but its result no longer
  // steers the pages.
  if (m_pVictory) m_pVictory->Process();
  if (!m_pUpLv) ExitGameReport(kEndPagesSource, 629, kEndPagesNoUpLevel, 0);
  m_pUpLv->Open(m_pRoleManGroup ? m_pRoleManGroup->GetRoleManArray() : nullptr, GetUpLevelList());
  StopAllSampleSounds();
  PlaySampleSound(kEndPagesSoundLevelUp, 0);
  SetPage(10);
}

void CCombatMenu::ProcessUpLevelWindow() {
  if (m_pVictory) m_pVictory->Process();
  // Nonzero means finished here. Without a level-up window the page would stay at 10.
  if (m_pUpLv && m_pUpLv->Process()) SetPage(11);
}

void CCombatMenu::StartSpoilShow() {
  RollSpoils();
  // Lets the first spoil appear without waiting for a confirmation.
  m_bSpoilNext = 1;
  SetPage(12);
}

// Hands out one spoil per confirmation. With two spoils and m_SpoilShown at 0, the first call
// applies spoil 0; a confirmation lets the next call apply spoil 1, and a confirmation after that
// ends the battle.
void CCombatMenu::ProcessSpoilShow() {
  auto end = [&] {
    SetPage(kEndPagesEnd);
    if (m_pCombatInfo) m_pCombatInfo->bExit = 1;
    EndPagesCursor(17);
  };
  // With nothing to hand out, the battle ends on the first call and no spoil is drawn.
  if (m_SpoilCount <= 0) return end();
  if (m_bSpoilNext && m_SpoilShown < m_SpoilCount) {
    // Applied by its 0-based index before the counter moves on. Clearing m_bSpoilNext below keeps
    // the same spoil from being followed by another on the next call.
    m_SpoilResultItem = ApplySpoil(m_SpoilShown);
    ++m_SpoilShown;
    m_bSpoilNext = 0;
    PlaySampleSound(kEndPagesSoundSpoil, 0);
    EndPagesCursor(12);
  }
  DrawSpoil();
  if (m_bConfirmInput) {
    m_bSpoilNext = 1;
    EndPagesCursor(17);
  }
  if (m_SpoilShown == m_SpoilCount && m_bConfirmInput) end();
}
