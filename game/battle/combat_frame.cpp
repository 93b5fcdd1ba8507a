// One battle frame: the states, the window messages and the joystick turned into battle keys,
// the camera and post-effect keys, the debug keys, and the battle message log.
#include <cstdio>
#include <cstring>

#include "base/text/message_format.h"
#include "base/text/text_msg.h"
#include "game/battle/combat_class.h"
#include "game/battle/menu/combat_menu.h"
#include "game/battle/stage/combat_kestrel3d.h"
#include "game/core/game_state.h"
#include "game/core/key_bindings.h"
#include "game/core/shell_globals.h"
#include "game/core/shell_options.h"
#include "game/data/item_class.h"
#include "game/data/martial_art_table.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"

// Runs a battle frame by frame and turns input into one pending key. MsgProc stores a key in
// m_nKey between frames, or the joystick supplies one; ProcessCombat draws, runs the current state
// with that key and then clears it. The fight and talk states hand over to each other, switching
// the menu off and on as they do. AddCombatMessage stands apart: it turns an event into a line of
// text for the message log.
const float kCombatCameraPreset[3][3][3] = {
    {{-810.21f, -362.635f, 560.044f}, {-928.453f, -450.903f, 598.415f}, {-945.827f, -517.621f, 634.971f}},
    {{-925.362f, -364.545f, 624.412f}, {-1012.92f, -432.281f, 657.82f}, {-1096.01f, -525.234f, 729.628f}},
    {{-1112.93f, -394.519f, 778.47f}, {-1136.62f, -434.037f, 729.821f}, {-1279.46f, -575.824f, 870.287f}},
};

namespace {

// The run-long values of the frame.
int g_nCombatPrevCamera = 0;
// Only odd or even matters. The count outlives a battle object, so CombatResetFrameKeys has to
// start it again.
int g_nCombatKey17Presses = 0;

// These are DirectInput scan codes. MsgProc translates window messages to them, so keyboard and
// joystick share one set of key tests.
constexpr int kCombatKeyEsc = 1, kCombatKeyEnter = 28, kCombatKeySpace = 57, kCombatKeyC = 46, kCombatKeyW = 17,
              kCombatKeyY = 21, kCombatKeyV = 47;

// A missing camera control counts as not moving, so the fight's clock still runs without one.
bool CombatCameraMovePlaying(const CombatCameraControl* c) { return c && c->GetMoveCommand()->nKind != 0; }

// Never gives null, so the result can go straight to a %s or the formatter.
const char* CombatMainText(int n) {
  const char* p = g_pMainText ? g_pMainText->GetMsgString(n) : nullptr;
  return p ? p : "";
}

}  // namespace

void CombatResetFrameKeys() {
  g_nCombatPrevCamera = 0;
  g_nCombatKey17Presses = 0;
}

void CombatClass::ResetInput(int bFull) {
  // -1 means no key. The light reset ends each frame; the full one, at a change between fight and
  // talk, also clears m_nInputWord2.
  m_nKey = -1;
  m_nInputWord1 = 0;
  m_Clicks.Reset(bFull);
  if (bFull) m_nInputWord2 = 0;
}

void CombatClass::ProcessCombat() {
  // The joystick is asked only when no message has left a key, so the keyboard comes first. A
  // pressed button then overrides the action.
  if (m_nKey == -1 && g_pDxJoyProcess) {
    m_nKey = g_pDxJoyProcess->GetAction(1);
    const int nButton = g_pDxJoyProcess->GetPressedButton();
    if (nButton != -1) m_nKey = nButton;
    if (m_nKey != -1) SendJoystickKey();
  }
  // The 3D control draws the scene every frame (its interval is never set); the menu goes on top.
  if (m_pCombatControl) m_pCombatControl->FrameMove();
  if (m_pCombatMenu) m_pCombatMenu->Render();
  const int nMove = m_pCameraControl ? m_pCameraControl->GetMoveCommand()->nKind : 0;
  // The menu is drawn on every frame but updated only when the camera rests or makes a move of
  // kind 19, 20 or 21. The W key's move is kind 19; the C key's is 16 and holds the menu.
  if ((nMove == 0 || nMove == 19 || nMove == 20 || nMove == 21) && m_pCombatMenu) m_pCombatMenu->Update();
  switch (m_CombatInfo.nState) {
    case kCombatStateScene:
      if (m_pCombatControl) {
        m_pCombatControl->UpdateMartialArt();
        if (CombatDebugLink* d = m_pCombatControl->GetDebugObj()) d->Draw();
      }
      break;
    case kCombatStateFight:
      ProcessFightFrame();
      break;
    case kCombatStateTalk:
      ProcessTalkFrame();
      break;
    case kCombatStateVictory: {
      const int s = m_CombatInfo.nMenuStep;
      if (s == 2 || s == 4 || s == 6 || s == 14) m_CombatInfo.nMenuStep = 18;
      break;
    }
    default:
      break;
  }
  // Exit waits until the state's work is done. ExitCombat must leave this object alive, because
  // the input reset below still writes to it.
  if (m_CombatInfo.bExit) ExitCombat();
  ResetInput(0);
}

void CombatClass::CameraKeys() {
  if (m_nKey == kCombatKeyC && m_pCameraControl && !CombatCameraMovePlaying(m_pCameraControl)) {
    CameraMoveCommand c;
    c.nKind = 16;
    c.fDuration = 16.0f;
    if (m_pCameraControl->GetCameraID() == 9) {
      // With no camera remembered, the way back from camera 9 leads to camera 1.
      c.nCameraID = g_nCombatPrevCamera ? g_nCombatPrevCamera : 1;
      m_pCameraControl->SetCameraMove(c);
      g_GameState.BattleState = 1;
    } else if (m_pCameraControl->HasCamera(9)) {
      g_nCombatPrevCamera = m_pCameraControl->GetCameraID();
      c.nCameraID = 9;
      const int e = m_pEnemyTeam->nRows, p = m_pPlayerTeam->nRows;
      // Row counts from 1 to 3 pick the preset: 2 enemy rows and 1 player row use [1][0]. Other
      // counts leave the command's target as it was built.
      if (e >= 1 && e <= 3 && p >= 1 && p <= 3)
        for (int i = 0; i < 3; ++i) c.fTarget[i] = kCombatCameraPreset[e - 1][p - 1][i];
      m_pCameraControl->SetCameraMove(c);
      g_GameState.BattleState = 9;
    }
    // The key is used up here even if no move began, so the tests after it do not see it.
    ResetInput(0);
  }
  if (m_nKey == kCombatKeyW) {
    if (m_pCameraControl && !CombatCameraMovePlaying(m_pCameraControl) && m_pCameraControl->GetCameraID() == 9) {
      CVector3 pos;
      m_pCameraControl->GetPosition(9, &pos);
      int fe = 2, fp = 2;  // none found counts as cell (3, 3)
      for (int e = 0; e < 3; ++e)
        for (int p = 0; p < 3; ++p)
          if (pos.x == kCombatCameraPreset[e][p][0] && pos.y == kCombatCameraPreset[e][p][1] &&
              pos.z == kCombatCameraPreset[e][p][2])
            fe = e, fp = p;
      int te = m_pEnemyTeam->nRows - 1, tp = m_pPlayerTeam->nRows - 1;
      // Makes the key switch between two views. With rows 2 and 1 the goal is [1][0]; if the
      // camera is already there it goes to [2][2], and the next press brings it back.
      if (te == fe && tp == fp) te = tp = 2;
      if (te >= 0 && te <= 2 && tp >= 0 && tp <= 2) {
        CameraMoveCommand c;
        c.nKind = 19;
        c.nCameraID = 9;
        c.fDuration = 16.0f;
        for (int i = 0; i < 3; ++i) c.fTarget[i] = kCombatCameraPreset[te][tp][i];
        m_pCameraControl->SetCameraMove(c);
      }
      // The key stays for the post-effect switch below.
      const int nKey = m_nKey;
      ResetInput(0);
      m_nKey = nKey;
    }
    ++g_nCombatKey17Presses;
    if (CombatKestrel3D* k = g_pCombatKestrel3D) {
      // After a reset the first press sets mode 0, and the second sets mode 1 and rebuilds the
      // bloom.
      if (g_nCombatKey17Presses % 2 == 0) {
        g_BattlePostEffect.nMode = 1;
        k->RecreateBloom();
      } else {
        g_BattlePostEffect.nMode = 0;
      }
    }
  }
}

void CombatClass::ProcessFightFrame() {
  CombatDebugLink* pDebug = m_pCombatControl ? m_pCombatControl->GetDebugObj() : nullptr;
  if (pDebug) pDebug->Draw();
  // An open console stops the fight, except in a battle-debug battle.
  if (!m_bDebugBattle && pDebug && pDebug->IsConsoleOpen()) return;
  CameraKeys();
  // Once the fight has ended, nothing below may move time, AI or statuses on.
  if (CheckCombatEnd()) return;
  if (g_DebugFlags & (kDebugLevelOne | kDebugDeveloper)) {
    if (m_nKey == kCombatKeyY) {
      for (int n = 1; n <= m_pPlayerTeam->nCount; ++n)
        if (RoleDataStruct* r = m_pPlayerTeam->Man[n - 1].pRoleData) r->nHP = r->nMaxHP, r->nMP = r->nMaxMP;
    } else if (m_nKey == kCombatKeyV) {
      // Running arts are cleared and victory is flagged before the enemies are put down.
      if (m_pMartialArtControl) m_pMartialArtControl->ClearAllProgress();
      m_CombatInfo.bForceVictory = 1;
      DownAllEnemies();
    }
  }
  int bHoldTime = 0;
  if (m_pCombatDialog) {
    // The answer is a set of bits: 1 asks for a talk, 2 holds time, and 3 does both.
    const int r = m_pCombatDialog->CheckTalk();
    if (r & 1) {
      if (m_pCombatMenu) m_pCombatMenu->SetEnable(0);
      // The menu goes off at once, but the talk state waits until no martial art is busy. Until
      // then the fight frame goes on, and CheckTalk is asked again next time.
      if (!(m_pMartialArtControl && m_pMartialArtControl->IsBusy(1))) {
        m_CombatInfo.nState = kCombatStateTalk;
        ResetInput(1);
      }
    }
    bHoldTime = (r & 2) ? 1 : 0;
    m_CombatInfo.bTalkHold = bHoldTime;
  }
  // A hold or a camera move stops time, AI, statuses and respawns. Arts, down checks and the pet
  // below still run.
  if (!bHoldTime && !CombatCameraMovePlaying(m_pCameraControl)) {
    ProcessTime();
    if (m_pCombatAI) m_pCombatAI->ProcessAI();
    ProcessStatus();
    ProcessEnemyRespawn();
  }
  if (m_pCombatControl) m_pCombatControl->UpdateMartialArt();
  CheckDownMembers();
  ProcessPet();
  if (pDebug) pDebug->Process();
}

void CombatClass::ProcessTalkFrame() {
  if (m_pCombatControl) m_pCombatControl->UpdateMartialArt();
  // A missing dialog ends the talk too, so the battle cannot stay stuck in this state. The full
  // reset keeps keys from the talk out of the fight.
  if (!m_pCombatDialog || !m_pCombatDialog->ProcessTalk()) {
    m_CombatInfo.bTalkHold = 0;
    m_CombatInfo.nState = kCombatStateFight;
    ResetInput(1);
    if (m_pCombatMenu) m_pCombatMenu->SetEnable(1);
  }
}

int CombatClass::MsgProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pCombatControl) {
    // The 3D control comes first, and a nonzero answer keeps the message from the dialog, the menu
    // and the key handling.
    const int r = m_pCombatControl->MsgProc(message, wParam, lParam);
    if (r) return r;
  }
  int nKept = 0;
  if (m_CombatInfo.nState == kCombatStateTalk) {
    if (m_pCombatDialog) m_pCombatDialog->ProcessMessage(message, wParam, lParam);
  } else if (m_CombatInfo.nState != 0 && m_pCombatMenu) {
    // The menu's answer does not end the handling: a key it has used can still be stored in
    // m_nKey. The answer is returned only for messages the switch below does not list.
    nKept = m_pCombatMenu->MsgProc(message, wParam, lParam);
  }
  if (m_Clicks.Take(message)) return 1;
  switch (message) {
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_RETURN: m_nKey = kCombatKeyEnter; break;
        case VK_ESCAPE: m_nKey = kCombatKeyEsc; break;
        case VK_SPACE: m_nKey = kCombatKeySpace; break;
        case VK_LEFT: m_nKey = 203; break;
        case VK_RIGHT: m_nKey = 205; break;
        case VK_F5: m_nKey = 63; break;
        case VK_F10: m_nKey = 68; break;
        default: break;
      }
      return 1;
    case WM_SYSKEYDOWN:
      // Windows reports F10 as a system key, so the WM_KEYDOWN case alone would miss it.
      if (wParam == VK_F10) m_nKey = 68;
      return 1;
    case WM_CHAR:
      // Letters are read as characters, so both cases are listed. Their WM_KEYDOWN comes first and
      // leaves m_nKey alone.
      switch (wParam) {
        case '+': g_bShowSceneStatistics = !g_bShowSceneStatistics, m_nKey = 78; break;
        case 'C': case 'c': m_nKey = kCombatKeyC; break;
        case 'M': case 'm': m_nKey = 50; break;
        case 'O': case 'o': m_nKey = 24; break;
        case 'Q': case 'q': m_nKey = 16; break;
        case 'V': case 'v': m_nKey = kCombatKeyV; break;
        case 'W': case 'w': m_nKey = kCombatKeyW; break;
        case 'Y': case 'y': m_nKey = kCombatKeyY; break;
        default: break;
      }
      return 1;
    default:
      return nKept;
  }
}

// Replays the joystick key as a window message, so that the dialog and menu treat it like the
// keyboard. MsgProc may store a different key on the way: 28 is sent as a space and can come back
// as 57. Codes 2 to 7 become digits, so 4 is sent as '3'.
void CombatClass::SendJoystickKey() {
  UINT msg = WM_KEYDOWN;
  WPARAM w = 0;
  const int k = m_nKey;
  if (k == 1) w = VK_ESCAPE;
  else if (k == 28 || k == 57) w = VK_SPACE;
  else if (k >= 2 && k <= 7) msg = WM_CHAR, w = '1' + (k - 2);
  else if (k == 19) msg = WM_CHAR, w = 'R';
  else if (k == 22) msg = WM_CHAR, w = 'U';
  else if (k == 23) msg = WM_CHAR, w = 'I';
  else if (k == 30) msg = WM_CHAR, w = 'A';
  else if (k == 31) msg = WM_CHAR, w = 'S';
  else if (k == 33) msg = WM_CHAR, w = 'F';
  else if (k == 46) msg = WM_CHAR, w = 'C';
  else if (k == 200) w = VK_UP;
  else if (k == 201) w = VK_PRIOR;
  else if (k == 203) w = VK_LEFT;
  else if (k == 205) w = VK_RIGHT;
  else if (k == 208) w = VK_DOWN;
  else if (k == 209) w = VK_NEXT;
  MsgProc(msg, w, 0);
}

void CombatClass::AddCombatMessage(const CombatMessage& in) {
  bool bAnyShown = false;
  for (const CombatMessage& m : m_Message) bAnyShown = bAnyShown || m.bShow;
  // When no message is showing any more, the count starts again from 0.
  if (!bAnyShown) m_nMessageCount = 0;
  const char* pszName = nullptr;
  // Member 0 means the event belongs to nobody; the name stays null, and kinds that need one drop
  // the message. A member without info gets an empty name and is still reported.
  if (in.nMember != 0) {
    FightManStruct* m = GetMember(in.nSide, in.nMember);
    if (!m) return;
    pszName = m->pManInfo ? m->pManInfo->Name : "";
  }
  char text[MSG_FORMAT_BUFFER] = "";
  auto itemName = [&](int id) -> const char* {
    const char* p = g_pItemClass ? g_pItemClass->GetItemName(id) : nullptr;
    return p ? p : "";
  };
  auto statusName = [&](int id) -> const char* {
    const StatusDataStruct* s = g_pMartialArtTableClass ? g_pMartialArtTableClass->GetStatusData(id) : nullptr;
    return s ? s->szName : "";
  };
  // Main texts used as formats go through the validating formatter.
  auto fromMain = [&](int n, std::initializer_list<MsgArg> args) {
    FormatMessageText(text, sizeof text, CombatMainText(n), args);
  };
  switch (in.nMsgKind) {
    case 2:
      if (!pszName) return;
      fromMain(317, {pszName, itemName(in.nID)});
      break;
    case 3:
      if (!pszName) return;
      fromMain(318, {pszName});
      break;
    case 4: std::snprintf(text, sizeof text, "%s", CombatMainText(319)); break;
    case 6:
      if (!pszName) return;
      // The status name is cut at 8 bytes, not 8 characters.
      std::snprintf(text, sizeof text, "%s %.8s", pszName, statusName(in.nID));
      break;
    case 10:
      if (!pszName) return;
      std::snprintf(text, sizeof text, "%s %.8s%s", pszName, statusName(in.nID), CombatMainText(259));
      break;
    case 12:
      if (!pszName) return;
      fromMain(588, {pszName});
      break;
    case 13:
      if (!pszName) return;
      std::snprintf(text, sizeof text, "%s %s", pszName, CombatMainText(534));
      break;
    case 20: std::snprintf(text, sizeof text, "%s%s", CombatMainText(315), CombatMainText(259)); break;
    case 21:
      std::snprintf(text, sizeof text, "%s %s%s", CombatMainText(197), CombatMainText(315), CombatMainText(259));
      break;
    case 22: {
      const char* pItem = g_pItemClass ? g_pItemClass->GetItemName(in.nID) : nullptr;
      // Without an item name only the bare label would be shown, so nothing is logged.
      if (!pItem || !*pItem) return;
      std::snprintf(text, sizeof text, "%s %s", CombatMainText(60), pItem);
      break;
    }
    case 23:
      // An nID of -1 selects texts 268 and 272 around the number, any other value 748 and 775.
      std::snprintf(text, sizeof text, "%s %s %d%s", CombatMainText(60), CombatMainText(in.nID == -1 ? 268 : 748),
                    in.nNumber, CombatMainText(in.nID == -1 ? 272 : 775));
      break;
    case 24: std::snprintf(text, sizeof text, "%s", CombatMainText(678)); break;
    default: return;
  }
  // A missing main text can leave the line empty; the message already stored is then kept.
  if (!text[0]) return;
  CombatMessage& m = m_Message[0];
  // The copy overwrites the whole entry, so the finished text and the show flag must be set after
  // it.
  m = in;
  std::snprintf(m.szText, sizeof m.szText, "%s", text);
  m.bShow = 1;
  m_nMessageCount = (m_nMessageCount + 1) % kCombatMessageCount;
}
