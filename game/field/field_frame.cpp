// The field's frame and input: the frame prologue and both dispatch tables of the field's game
// modes, the input block, the translation of window messages on the walking field, and the
// walking frame (men update, hovering, clicking and holding, keyboard walking, the menu step),
// the pet-jump test and the party-control switch of the field commands.
#include <cstdlib>
#include <cstring>

#include "base/core/clock.h"
#include "base/gfx/qk_surface.h"
#include "base/gfx/screen_layer.h"
#include "base/gfx/surface_ops.h"
#include "base/text/fonts.h"
#include "base/text/text_msg.h"
#include "game/core/data_library.h"
#include "game/core/frame_end.h"
#include "game/core/game_links.h"
#include "game/core/game_state.h"
#include "game/core/gui_keyboard.h"
#include "game/core/gui_mouse.h"
#include "game/core/input_state.h"
#include "game/core/key_bindings.h"
#include "game/core/shell_globals.h"
#include "game/data/anim_script.h"
#include "game/data/event_class.h"
#include "game/data/man_data.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/field/auto_dialog.h"
#include "game/field/dialog.h"
#include "game/field/map_class.h"
#include "game/field/narrate.h"
#include "game/field/people_class.h"
#include "game/gui/input/mouse_cursor.h"
#include "game/gui/windows/map_toolbar.h"
#include "game/gui/windows/menu_select.h"
#include "platform/datalib/default_data_class.h"
#include "platform/win32/win_input.h"

namespace {

// Intervals of the walking frame (ms).
constexpr DWORD kMenUpdateMs = 25, kEdgeScrollMs = 11, kKeyGMs = 800, kActMs = 500, kKeyQMs = 1000,
                kKeyboardMs = 25, kSecondClickMs = 300, kHoldStartMs = 500, kRepeatWalkMs = 150;
constexpr DWORD kTimedPauseMs = 30000;
// Developer display flags: the console keeps the cursor; a failed link shows its text.
constexpr std::uint32_t kFrameDebugCursor = 0x2000, kFrameDebugLinkText = 0x200;
// Kind flags of what the pointer may be over.
constexpr DWORD kFrameTalkKinds = 0x4001, kFrameUseKinds = 0x8800C, kFrameOreKind = 0x80000;
// The follow-pet record's words the walking field reads.
constexpr int kPetRiding = 1, kPetMountSeq = 4, kPetDismountSeq = 5, kPetIdleSeq = 6, kPetChangeSeq = 9,
              kPetJumpDisabled = 12, kPetJumpSeq = 13, kPetJumpX = 14, kPetJumpY = 15;
constexpr int kFrameTextGroup = 666;

int FrameDatum(int n) { return g_pDefaultData ? g_pDefaultData->GetDefaultData(n) : 0; }
bool FrameFlag(int n) { return g_pGameEvent && g_pGameEvent->GetEventFlag(n) != 0; }

void FrameSetCursor(int nShape) {
  if (g_pMouseCursor && !(g_DebugShowFlags & kFrameDebugCursor)) g_pMouseCursor->SetCursorType(nShape);
}

void FrameClearTalkText() {
  if (g_pFonts) g_pFonts->ClearTextGroup(kFrameTextGroup);
}

void FrameSetMode(int nMode) { g_GameState.GameMode = nMode; }

void FrameJoystickMapping(int nSet) {
  if (g_pDxJoyProcess) g_pDxJoyProcess->SetButtonMapping(nSet, 1);
}

// A timer of the walking frame: true (and restarted) when the interval has passed. The first
// use starts it nEarly ms in the past (negative: later).
bool FrameTimerDue(DWORD* pdwStart, DWORD dwNow, DWORD dwInterval, long nEarly) {
  if (*pdwStart == 0) *pdwStart = static_cast<DWORD>(static_cast<long>(dwNow) - nEarly) | 1u;
  if (dwNow - *pdwStart < dwInterval) return false;
  *pdwStart = dwNow;
  return true;
}

// The key's current state on the device (the direction keys combine with what is held now).
// The lock level of an ore chest: the word at byte 84 of its object default record.
int FrameChestLockLevel(const ObjectDefaultDataStruct& record) {
  std::int32_t n = 0;
  std::memcpy(&n, reinterpret_cast<const BYTE*>(&record) + 84, sizeof n);
  return n;
}

bool FrameKeyHeld(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

MapToolBarWnd* FrameToolBar() { return g_pMenuSelect ? &g_pMenuSelect->GetToolBar() : nullptr; }

}  // namespace

// ---- Translation of the walking field's key messages ----

int FieldTranslateKey(UINT message, WPARAM wParam, int nKey) {
  const int vk = static_cast<int>(wParam);
  const bool bDown = message == WM_KEYDOWN, bSysDown = message == WM_SYSKEYDOWN;
  auto isArrow = [vk] { return vk == VK_LEFT || vk == VK_UP || vk == VK_RIGHT || vk == VK_DOWN; };
  if (bDown) {
    switch (vk) {
      case VK_TAB: return 15;
      case VK_RETURN: return 28;
      case VK_ESCAPE: return 1;
      case VK_SPACE: return 57;
      case VK_PRIOR: return 201;
      case VK_NEXT: return 209;
      case VK_END: return 207;
      case VK_HOME: return 199;
      case VK_LEFT: return FrameKeyHeld(VK_UP) ? 71 : FrameKeyHeld(VK_DOWN) ? 79 : 203;
      case VK_UP: return FrameKeyHeld(VK_LEFT) ? 71 : FrameKeyHeld(VK_RIGHT) ? 73 : 200;
      case VK_RIGHT: return FrameKeyHeld(VK_UP) ? 73 : FrameKeyHeld(VK_DOWN) ? 81 : 205;
      case VK_DOWN: return FrameKeyHeld(VK_LEFT) ? 79 : FrameKeyHeld(VK_RIGHT) ? 81 : 208;
      case VK_NUMPAD1: return 79;
      case VK_NUMPAD3: return 81;
      case VK_NUMPAD7: return 71;
      case VK_NUMPAD9: return 73;
      case VK_NUMPAD2: return FrameKeyHeld(VK_NUMPAD4) ? 79 : FrameKeyHeld(VK_NUMPAD6) ? 81 : 80;
      case VK_NUMPAD4: return FrameKeyHeld(VK_NUMPAD8) ? 71 : FrameKeyHeld(VK_NUMPAD2) ? 79 : 75;
      case VK_NUMPAD6: return FrameKeyHeld(VK_NUMPAD8) ? 73 : FrameKeyHeld(VK_NUMPAD2) ? 81 : 77;
      case VK_NUMPAD8: return FrameKeyHeld(VK_NUMPAD4) ? 71 : FrameKeyHeld(VK_NUMPAD6) ? 73 : 72;
      case 'C': return 46;
      case 'E': return 18;
      case 'F': return 33;
      case 'G': return 34;
      case 'I': return 23;
      case 'M': return 50;
      case 'P': return 25;
      case 'Q': return 16;
      case 'R': return 19;
      case 'S': return 31;
      case 'W': return 17;
      case VK_ADD: return 78;
      case VK_SUBTRACT: return 74;
      case VK_F1: return 59;
      case VK_F2: return 60;
      default: return nKey;
    }
  }
  if ((message == WM_KEYUP || message == WM_SYSKEYUP) && isArrow()) return -1;
  if (bSysDown) {
    switch (vk) {
      case VK_ESCAPE: return 1;
      case VK_LEFT: return 203;
      case VK_UP: return 200;
      case VK_RIGHT: return 205;
      case VK_DOWN: return 208;
      case VK_ADD: return 78;
      case VK_SUBTRACT: return 74;
      default: return nKey;
    }
  }
  if (message == WM_SYSCHAR) {
    switch (vk) {
      case VK_ESCAPE: return 1;
      case 'C': case 'c': return 46;
      case 'E': case 'e': return 18;
      case 'F': case 'f': return 33;
      case 'I': case 'i': return 23;
      case 'M': case 'm': return 50;
      case 'P': case 'p': return 25;
      case 'Q': case 'q': return 16;
      case 'R': case 'r': return 19;
      case 'S': case 's': return 31;
      case 'W': case 'w': return 17;
      default: return nKey;
    }
  }
  return nKey;
}

// ---- Input block ----

void PeopleClass::ClearInputState(int bFull) {
  std::int32_t& nKey = m_FieldInput[kInputKey];
  if (nKey != 200 && nKey != 208 && nKey != 203 && nKey != 205) nKey = -1;
  if (bFull) {
    m_FieldInput[kInputLeftDown] = m_FieldInput[kInputRightDown] = 0;
    nKey = -1;
    ++m_nInputResets;
  } else {
    ++m_nPartialInputResets;
  }
  m_FieldInput[kInputLeftClick] = m_FieldInput[kInputRightClick] = 0;
  m_FieldInput[kInputControl] = m_FieldInput[kInputShiftReleased] = 0;
  m_FieldInput[kInputConfirm] = 0;
}

void PeopleClass::SetPartyControl(int, int, int bEnable, int bFollow) {
  m_bScriptLock = bEnable == 0 ? 1 : 0;
  if (bEnable == 1 && bFollow == 0) m_bFieldInput = 1;
  RoleManClass* pLead = GetLeadRole();
  // The lead's action lock (enable nonzero) has no word on the role here.
  if (!bEnable) {
    if (g_pGameEvent) g_pGameEvent->SetAndClearEventFlag(FrameDatum(271), 0);
    if (m_FollowPet[kPetRiding]) {
      m_FollowPet[kPetDismountSeq] = 1;
      FrameSetMode(13);
    }
  }
  if (!pLead) return;
  if (bEnable == 1) {
    m_bFollowMode = 0;
    pLead->m_FollowMode = 0;
  } else if (bFollow == 1) {
    m_bFollowMode = 1;
    pLead->m_FollowMode = 1;
    SetFieldState(0);
  }
}

// ---- Dispatch ----

void PeopleClass::FramePrologue(int nMode) {
  // 1. A pending group event of the party (unite-skill learning) runs as mode 37.
  if (nMode != 37 && nMode != 38)
    if (RoleManGroupClass* pGroup = PartyGroup(); pGroup && pGroup->StartUniteSkillLearn()) {
      RenderSmallMap(1);
      FrameSetMode(37);
      ClearInputState(1);
    }
  // 2, 3. The toolbar counts the party's pets itself; its workshop switch follows flag 301.
  if (MapToolBarWnd* pBar = FrameToolBar()) pBar->SetWorkshopButton(FrameFlag(301) ? 1 : 0);
  // 4. The quake, then the count-down's expiry.
  QuakeStep();
  CountDownExpiryStep();
}

bool PeopleClass::ProcessFrame(int nMode) {
  m_nLastFrameMode = nMode;
  if (nMode < 2 || nMode > 60) return false;
  FramePrologue(nMode);
  nMode = g_GameState.GameMode == 37 && nMode != 37 ? 37 : nMode;
  switch (nMode) {
    case 2:
      WalkingFrame();
      return true;
    case 3:
      if (m_FieldInput[kInputConfirm] ||
          (g_pDxJoyProcess && (g_pDxJoyProcess->IsButtonClicked(57) || g_pDxJoyProcess->IsButtonClicked(1)))) {
        FrameSetMode(m_PendingCommand.nReturnMode);
        ClearInputState(1);
      } else {
        FlipScreen();
      }
      break;
    case 4:
      TalkStart();
      break;
    case 5:
      TalkFrame();
      break;
    case 6:
      EndTalk();
      break;
    case 7:
      BeginAutoDialog();
      break;
    case 8:
      AutoDialogFrame();
      break;
    case 9:
      EndAutoDialog();
      break;
    case 10:
      RenderSmallMap(1);
      FlipScreen();
      FrameSetMode(11);
      ClearInputState(1);
      break;
    case 11:
      RenderSmallMap(1);
      if (m_pNarrate) {
        m_pNarrate->DrawBackground();
        m_pNarrate->ProcessNarrate();
      }
      FlipScreen();
      break;
    case 12:
      FrameClearTalkText();
      FrameSetMode(2);
      FrameJoystickMapping(1);
      ClearInputState(1);
      break;
    case 13:
      PetStep();
      break;
    case 14:
      // Nothing handles the selection mode; the remembered mode comes back.
      FrameSetMode(m_PendingCommand.nReturnMode);
      break;
    case 15:
      if (m_FieldInput[kInputConfirm] || (g_pDxJoyProcess && g_pDxJoyProcess->GetReleasedButton() != -1) ||
          GetNowTime() - m_dwPauseStart >= kTimedPauseMs) {
        FrameSetMode(16);
        ClearInputState(1);
      }
      FlipScreen();
      break;
    case 16:
      FrameClearTalkText();
      FrameSetCursor(17);
      FrameSetMode(m_PendingCommand.nReturnMode);
      ClearInputState(1);
      break;
    case 17:
      // The bag is full: main text 52, then back to walking after a confirm.
      if (g_GameLinks.pfnShowMessagePanel && g_pMainText) g_GameLinks.pfnShowMessagePanel(g_pMainText->GetMsgString(52));
      m_PendingCommand.nReturnMode = 2;
      FrameSetMode(3);
      ClearInputState(1);
      break;
    case 18:
      FrameSetMode(2);
      ClearInputState(1);
      break;
    case 19:
      ChestOpeningStep();
      break;
    case 20:
      // The window's step ends its own pass: the frames between two steps keep the confirm.
      TreasureWindowStep();
      return true;
    case 22:
      FrameClearTalkText();
      ConfirmPrepareFrame();
      return true;
    case 23:
      ConfirmFrame();
      return true;
    case 24:
      WorldMapFrame();
      break;
    case 25:
      MapChangeFrame();
      return true;
    case 26:
      CameraMoveFrame();
      break;
    case 41:
      FrameClearTalkText();
      ReturnFrame();
      return true;
    case 30:
      StartBattle(m_pMenu3D);
      return true;
    case 31:
      RunBattle();
      return true;
    case 32:
      EndBattle();
      return true;
    case 37:
      if (RoleManGroupClass* pGroup = PartyGroup()) {
        pGroup->ProcessUniteSkillLearn();
        if (g_GameState.GameMode != 37) ClearInputState(1);
      } else {
        FrameSetMode(2);
      }
      break;
    case 43:
      if (m_pPlayAnimScript && !m_pPlayAnimScript->ProcessPlay()) RestartMapVideo();
      break;
    case 60:
      if (m_pWorkingHouse) m_pWorkingHouse->ProcessWorkingHouse();
      return true;
    default:
      return false;
  }
  ClearInputState(0);
  return true;
}

int PeopleClass::ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, int nMode) {
  switch (nMode) {
    case 2:
      // The developer tools' key hook sees the message first; what it takes stops here.
      if (g_GameLinks.pfnTranslateDebugKey && g_GameLinks.pfnTranslateDebugKey(message, wParam)) return 1;
      WalkingMessage(message, wParam);
      return 0;
    case 3: case 15: case 20: case 23:
      return ConfirmMessage(message, wParam);
    case 5:
      return m_pDialog ? m_pDialog->ProcessMessage(message, wParam, lParam) : 0;
    case 8:
      return m_pAutoDialog ? m_pAutoDialog->ProcessMessage(message, wParam, lParam) : 0;
    case 11:
      return m_pNarrate ? m_pNarrate->ProcessMessage(message, wParam, lParam) : 0;
    case 27: case 31: case 60:
      return FieldMsgProc(message, wParam, lParam, nMode);
    case 43:
      return m_pPlayAnimScript ? m_pPlayAnimScript->MsgProc(message, wParam, lParam) : 0;
    default:
      return 0;
  }
}

int PeopleClass::ConfirmMessage(UINT message, WPARAM wParam) {
  if (!IsConfirmMessage(message, wParam)) return 0;
  m_FieldInput[kInputConfirm] = 1;
  return 1;
}

void PeopleClass::WalkingMessage(UINT message, WPARAM wParam) {
  // The developer console's key hook comes first; it takes nothing here.
  m_FieldInput[kInputControl] = FrameKeyHeld(VK_CONTROL) ? 1 : 0;
  switch (message) {
    case WM_LBUTTONDOWN:
      m_FieldInput[kInputLeftDown] = 1;
      return;
    case WM_LBUTTONUP:
      if (m_FieldInput[kInputLeftDown]) m_FieldInput[kInputLeftClick] = 1;
      m_FieldInput[kInputLeftDown] = 0;
      return;
    case WM_RBUTTONDOWN:
      m_FieldInput[kInputRightDown] = 1;
      return;
    case WM_RBUTTONUP:
      if (m_FieldInput[kInputRightDown]) m_FieldInput[kInputRightClick] = 1;
      m_FieldInput[kInputRightDown] = 0;
      return;
    case WM_KEYUP:
      if (wParam == VK_SHIFT || wParam == VK_LSHIFT || wParam == VK_RSHIFT) m_FieldInput[kInputShiftReleased] = 1;
      break;
    default:
      break;
  }
  m_FieldInput[kInputKey] = FieldTranslateKey(message, wParam, m_FieldInput[kInputKey]);
}

void PeopleClass::TalkStart() {
  if (g_pDxJoyProcess) {
    g_pDxJoyProcess->SetRepeatDelay(250, 1);
    g_pDxJoyProcess->SetButtonMapping(4, 1);
  }
  RenderSmallMap(1);
  CreateDialogSurfaces();
  KeepTalkBackground();
  m_iTalkSpeaker = 0;
  FlipScreen();
  FrameSetMode(5);
  if (m_pDialog) m_pDialog->ClearInput();
  ClearInputState(1);
}

// ---- Walking frame ----

void PeopleClass::WalkingFrame() {
  const DWORD dwNow = GetNowTime();
  // 1. Schedules and men every 25 ms (the first run 100 ms after the first frame).
  if (FrameTimerDue(&m_dwMenTimer, dwNow, kMenUpdateMs, -75)) {
    UpdateSchedules();
    MenUpdate();
  }
  // 2. Role markers, then the player's input.
  UpdateRoleMarkers();
  WalkingUpdate();
  // 3, 4. Unless an encounter started: draw, the timed services, the link check, the flip.
  if (!g_GameState.SkipFrame) {
    const int bDrawn = RenderSmallMap(1);
    TestMapTourStep();
    IdleStep();
    AutoSaveStep();
    const bool bChanged = CheckLinkJump();
    if (!bChanged && bDrawn) FlipScreen();
    RegisterManRects();
  }
  // 5. A key that came between two keyboard passes stays for the next (at a frame rate above
  // 40 a second most frames have none, and a Space or an M would be lost).
  const std::int32_t nKey = m_FieldInput[kInputKey];
  ClearInputState(0);
  if (m_bKeyAwaitsKeyboard && g_GameState.GameMode == 2) m_FieldInput[kInputKey] = nKey;
}

void PeopleClass::MenUpdate() {
  if (RoleManGroupClass* pGroup = PartyGroup()) pGroup->ProcessTeamMan();
  if (m_bPartyScattered) CheckPartyGathered();
  if (g_GameState.SkipFrame) return;
  for (int i = 0; i < m_iNpcCount; ++i) {
    ManClass* p = m_pNpcMan[i];
    if (!p || (m_iFieldState == 1 && p->IsState(kManStateWandering))) continue;
    p->Process();
    if (g_GameState.SkipFrame) return;
  }
  for (ManClass** pList : {m_pObjectMan, m_pGroundMan, m_pExtraMan}) {
    const int n = pList == m_pObjectMan ? m_iObjectCount : pList == m_pGroundMan ? m_iGroundCount : m_iExtraCount;
    for (int i = 0; i < n; ++i) {
      if (pList[i]) pList[i]->Process();
      if (g_GameState.SkipFrame) return;
    }
  }
  UpdateMarks();
}

void PeopleClass::HoldEnd() {
  if (m_MouseHold[kHoldRepeat])
    if (RoleManClass* pLead = GetLeadRole()) pLead->SetRunMode(m_MouseHold[kHoldSavedPace] ? 0 : 1);
  ClearMouseHold();
}

void PeopleClass::WalkToPoint(int mx, int my, int nPace) {
  RoleManClass* pLead = GetLeadRole();
  if (!pLead || !m_pMap) return;
  LeadRoleEndApproach();
  LeadRoleEndWalk();
  // A walk to a man or an object ends too: else the new walk's end would still talk to him or
  // open the object.
  if (RoleManGroupClass* g = PartyGroup()) g->NowRoleEndWalkToMan();
  int vx = 0, vy = 0;
  m_pMap->GetViewOrigin(&vx, &vy);
  const int x = mx + vx, y = my + vy;
  pLead->SetRunMode(0);
  if (nPace != 2) pLead->SetRunMode(nPace);
  if (pLead->WalkTo(x, y, nullptr)) {
    if (g_pMouseCursor) g_pMouseCursor->SetMoveMarker(x, y);
    int nTarget = 0, nOpen = 0;
    const int nKind = m_pMap->CheckLinkAreaAt(mx, my, &nTarget, &nOpen);
    m_iArmedSmallMapJump = m_iArmedBigMapJump = 0;
    if (nKind == 1 || nKind == 2) {
      if (nOpen) {
        (nKind == 1 ? m_iArmedSmallMapJump : m_iArmedBigMapJump) = nTarget;
      } else if (g_DebugShowFlags & kFrameDebugLinkText) {
        m_pMap->ShowMapText(x, y);
      }
    }
  }
  if (!pLead->IsInScreen()) pLead->CenterMapOnMan();
}

void PeopleClass::TalkHover(ManClass* pMan) {
  const char* pszName = pMan->GetName();
  if (pMan->TestKindFlag(0x1) && pszName && pszName[0] && pMan->GetManID() != 999) {
    m_bShowNameTag = 1;
    m_pNameTagMan = pMan;
  }
  FrameSetCursor(16);
  if (m_FieldInput[kInputLeftClick]) {
    StopIdle();
    LeadRoleTalkToMan(pMan);
  }
}

void PeopleClass::ObjectHover(ManClass* pMan) {
  bool bUsable = true;
  if (pMan->TestKindFlag(kFrameOreKind)) {
    // The lock level of the ore chest against the party's ability list 4.
    bUsable = false;
    const ObjectDefaultDataStruct* pRecord =
        g_pManDataClass ? g_pManDataClass->GetObjectDefaultData(pMan->GetManID()) : nullptr;
    RoleManGroupClass* pGroup = PartyGroup();
    if (pRecord && pGroup) bUsable = pGroup->CheckTeamAbility(4, FrameChestLockLevel(*pRecord)) != 0;
  }
  if (!bUsable) {
    FrameSetCursor(17);
    return;
  }
  FrameSetCursor(13);
  if (m_FieldInput[kInputLeftClick]) {
    StopIdle();
    LeadRoleWalkToObject(pMan);
  }
}

void PeopleClass::MenuStep() {
  StopIdle();
  RoleManClass* pLead = GetLeadRole();
  if (pLead && !pLead->IsInScreen()) {
    pLead->CenterMapOnMan();
    ClearInputState(1);
    ClearMouseHold();
    return;
  }
  LeadRoleEndApproach();
  LeadRoleEndWalk();
  if (g_pMouseCursor) g_pMouseCursor->HideMoveMarker();
  FrameSetMode(2);
  FrameJoystickMapping(1);
  ClearInputState(1);
  if (g_GameLinks.pfnOpenMainMenu) g_GameLinks.pfnOpenMainMenu(this);
  ClearMouseHold();
}

int PeopleClass::KeyboardHandling() {
  RoleManClass* pLead = GetLeadRole();
  // Nothing either once an enemy's touch in this frame's men update has started a talk or a
  // fight: a step now would walk the lead on into it.
  if (!pLead || pLead->IsWalking() || g_GameState.GameMode != 2) return 0;
  const int nKey = m_FieldInput[kInputKey];
  if (nKey == 57) {
    // The man the lead faces.
    int x = 0, y = 0, w = 0, h = 0;
    pLead->GetPosition(&x, &y);
    pLead->GetImageRecordSize(&w, &h);
    RECT rc{};
    if (pLead->GetStepRect(pLead->GetDir(), &rc, 0) >= 0) {
      if (ManClass* pMan = FindManInRect(rc)) {
        if (pMan->TestKindFlag(kFrameTalkKinds)) {
          FrameSetCursor(16);
          LeadRoleTalkToMan(pMan);
        } else if (pMan->TestKindFlag(kFrameUseKinds)) {
          LeadRoleWalkToObject(pMan);
        }
      }
    }
    return 1;
  }
  if (nKey == 50) {
    // The toolbar's toggle turns the game state's switch with its own.
    if (MapToolBarWnd* pBar = FrameToolBar())
      pBar->ToggleMap();
    else
      g_GameState.DisplaySwitch = g_GameState.DisplaySwitch ? 0 : 1;
    return 1;
  }
  if (nKey == 1) {
    if (!pLead->IsInScreen()) {
      pLead->CenterMapOnMan();
      ClearInputState(1);
    } else {
      LeadRoleEndWalk();
      if (g_pMouseCursor) g_pMouseCursor->HideMoveMarker();
      FrameSetMode(2);
      FrameJoystickMapping(1);
    }
    return 1;
  }
  auto walkKey = [] {
    const int nJoy = g_pDxJoyProcess ? g_pDxJoyProcess->GetAction(1) : -1;
    if (nJoy > 0) return nJoy;
    return g_pWndKeyProcess ? g_pWndKeyProcess->GetAction(1) : -1;
  };
  if (m_FieldInput[kInputControl]) {
    if (g_pWndKeyProcess) g_pWndKeyProcess->SetRepeatDelay(g_GameState.KeyRepeatDelay2, 1);
    if (g_pDxJoyProcess) g_pDxJoyProcess->SetRepeatDelay(g_GameState.KeyRepeatDelay2, 1);
    const int nWalk = walkKey();
    return nWalk > 0 && m_pMap && m_pMap->MoveCursorByKey(nWalk, 8, 0) ? 1 : 0;
  }
  if (g_pWndKeyProcess) g_pWndKeyProcess->SetRepeatDelay(g_GameState.KeyRepeatDelay1 + FrameDatum(26), 1);
  if (g_pDxJoyProcess) g_pDxJoyProcess->SetRepeatDelay(g_GameState.KeyRepeatDelay1, 1);
  // No walking key (-1) goes to the step as well: that ends a step whose key was let go.
  if (!pLead->KeyStep(walkKey())) return 0;
  int nTarget = 0, nOpen = 0;
  const int nKind = pLead->CheckMapJumpArea(&nTarget, &nOpen);
  if (nKind && !m_bOnJumpArea) (nKind == 1 ? m_iArmedSmallMapJump : m_iArmedBigMapJump) = nTarget;
  return 1;
}

void PeopleClass::WalkingUpdate() {
  std::int32_t* in = m_FieldInput;
  std::int32_t* hold = m_MouseHold;
  const DWORD dwNow = GetNowTime();
  m_bActRequest = 0;
  m_bKeyAwaitsKeyboard = 0;
  // 1. Control and the joystick's key.
  in[kInputControl] = FrameKeyHeld(VK_CONTROL) ? 1 : 0;
  if (g_pDxJoyProcess) {
    const int nButton = g_pDxJoyProcess->GetPressedButton();
    if (nButton == 42)
      in[kInputShiftReleased] = 1;
    else if (nButton != -1)
      in[kInputKey] = nButton;
    if (!in[kInputControl]) in[kInputControl] = g_pDxJoyProcess->IsButtonPressed(29);
  }
  // 2. A developer key that acted takes this pass; the key is then cleared.
  if (g_GameLinks.pfnProcessDebugKey && g_GameLinks.pfnProcessDebugKey()) {
    if (g_GameLinks.pfnClearDebugKey) g_GameLinks.pfnClearDebugKey();
    return;
  }
  // 3. The mouse relative to the map's centring.
  const int mx = (g_pGuiMouse ? g_pGuiMouse->GetX() : 0) - g_iMapOffsetX;
  const int my = (g_pGuiMouse ? g_pGuiMouse->GetY() : 0) - g_iMapOffsetY;
  // 4.
  if (m_iFieldState != 0 || m_bFieldInput != 1 || !m_pMap) return;
  RoleManClass* pLead = GetLeadRole();
  // 5. The toolbar takes the mouse over itself.
  bool bInterface = false;
  // Its message procedure runs the hit test and acts on a click of a button.
  if (MapToolBarWnd* pBar = FrameToolBar(); pBar && pBar->IsMouseOver()) {
    pBar->MsgProc(WM_MOUSEMOVE, 0, 0);
    bInterface = true;
  }
  // 6. Hold cancel (a click the toolbar took is not the field's).
  if (!bInterface && in[kInputLeftClick] && hold[kHoldPressed]) {
    if (hold[kHoldArmed] && hold[kHoldRepeat]) return HoldEnd();
    if (hold[kHoldArmed] && hold[kHoldSecondClick]) return ClearMouseHold();
    hold[kHoldArmed] = 1;
  }
  // 7. Edge scrolling.
  if (!bInterface && !m_bFollowMode && FrameTimerDue(&m_dwEdgeTimer, dwNow, kEdgeScrollMs, 500))
    if (pLead && !pLead->IsWalking() && g_pGuiMouse && m_pMap->EdgeScroll(g_pGuiMouse->GetX(), g_pGuiMouse->GetY(), 0, 0))
      m_Redraw = 1;
  // 9. The developer's cursor preview.
  if (g_DebugShowFlags & kFrameDebugCursor) {
    if (in[kInputKey] == 78 || in[kInputKey] == 74) {
      m_iPreviewCursor = (m_iPreviewCursor + (in[kInputKey] == 78 ? 1 : 24)) % 25;
      if (g_pMouseCursor) g_pMouseCursor->SetCursorType(m_iPreviewCursor);
    }
    return;
  }
  // 8a. G: the workshop.
  if (in[kInputKey] == 34 && FrameFlag(301) && FrameTimerDue(&m_dwKeyGTimer, dwNow, kKeyGMs, 1000) && m_pWorkingHouse) {
    m_pWorkingHouse->EnterWorkingHouse(0);
    if (MapToolBarWnd* pBar = FrameToolBar()) pBar->SetWorkshopMode(1);
  }
  // 8b. Control with Space or Enter: the act request.
  if (in[kInputControl] && (in[kInputKey] == 57 || in[kInputKey] == 28) &&
      FrameTimerDue(&m_dwActTimer, dwNow, kActMs, kActMs))
    m_bActRequest = 1;
  // 8c. Q: the pet call; the toolbar takes the riding word again.
  if (in[kInputKey] == 16 && FrameTimerDue(&m_dwKeyQTimer, dwNow, kKeyQMs, 2000)) {
    PetCall();
    if (MapToolBarWnd* pBar = FrameToolBar()) pBar->RefreshPetVariant();
  }
  // 8d. The keyboard every 25 ms.
  const bool bKeyboardPass = FrameTimerDue(&m_dwKeyTimer, dwNow, kKeyboardMs, 100);
  m_bKeyAwaitsKeyboard = !bKeyboardPass;
  if (bKeyboardPass && KeyboardHandling()) {
    HoldEnd();
    StopIdle();
  }
  if (g_GameState.GameMode != 2) return;
  // 8e.
  m_iHoverLinkKind = 0;
  const bool bPetJump = !IsHalfSpeedMap() && in[kInputControl] && IsPetMoveTarget(mx, my);
  const int bWalkable = m_pMap->IsWalkableAt(mx, my);
  // 8f. Esc or the right button: the menu step.
  if (in[kInputKey] == 1 || in[kInputRightDown]) return MenuStep();
  // The toolbar's mouse is not the map's: a click on a button walks nobody and arms no jump.
  if (bInterface) return FrameSetCursor(17);
  // 8g. The man under the pointer.
  bool bBusy = false;
  DWORD dwKinds = 0;
  if (ManClass* pMan = FindManAtPoint(mx, my, &dwKinds)) {
    if (pMan->IsState(kManStateFollower) || pMan->IsState(kManStateRole)) {
      bBusy = true;
    } else if (pMan->IsState(kManStateWandering) && pMan->IsEnable()) {
      FrameSetCursor(22);
      if (in[kInputLeftClick]) {
        StopIdle();
        LeadRoleApproachMan(pMan);
      }
      return;
    } else if (dwKinds & kFrameTalkKinds) {
      return TalkHover(pMan);
    } else if (dwKinds & kFrameUseKinds) {
      return ObjectHover(pMan);
    }
  }
  // 8h. Cursor and links.
  if (!bWalkable) {
    FrameSetCursor(bPetJump ? 21 : 1);
  } else if (!bPetJump) {
    int nTarget = 0, nOpen = 0;
    const int nKind = m_pMap->CheckLinkAreaAt(mx, my, &nTarget, &nOpen);
    if ((nKind == 1 || nKind == 2) && nOpen) {
      m_iHoverLinkKind = nKind;
      m_iHoverLinkTarget = nTarget;
      FrameSetCursor(17);
      int nLeadTarget = 0, nLeadOpen = 0;
      if (nKind == 1 && bBusy && hold[kHoldArmed] && pLead && pLead->CheckMapJumpArea(&nLeadTarget, &nLeadOpen) == 1 &&
          nLeadTarget == nTarget) {
        m_iArmedSmallMapJump = nTarget;
        hold[kHoldArmed] = 0;
      }
    } else {
      FrameSetCursor(hold[kHoldRepeat] ? 6 : 17);
    }
  } else {
    FrameSetCursor(20);
    if (in[kInputLeftClick] || m_bActRequest) {
      StopIdle();
      ArmPetMove();
      ClearMouseHold();
      return;
    }
  }
  // 8i. Clicking and holding.
  if (m_bFollowMode == 1 || (bPetJump && bWalkable)) return;
  if (in[kInputLeftDown] && !hold[kHoldPressed]) {
    hold[kHoldPressed] = 1;
    hold[kHoldPressX] = mx, hold[kHoldPressY] = my;
    hold[kHoldPressTime] = hold[kHoldClickTime] = static_cast<std::int32_t>(dwNow);
    WalkToPoint(mx, my, 2);
    return;
  }
  const DWORD dwClick = static_cast<DWORD>(hold[kHoldClickTime]);
  if (in[kInputLeftDown] && hold[kHoldArmed] && !hold[kHoldSecondClick] && dwNow - dwClick < kSecondClickMs) {
    hold[kHoldSecondClick] = 1;
    StopIdle();
    WalkToPoint(mx, my, 2);
    return;
  }
  if (hold[kHoldPressed] && hold[kHoldArmed] && !hold[kHoldRepeat] && dwNow - dwClick >= kSecondClickMs) {
    hold[kHoldWindowOver] = 1;
    StopIdle();
    ClearMouseHold();
    return;
  }
  if (hold[kHoldPressed] && in[kInputLeftDown] && !hold[kHoldRepeat] &&
      dwNow - static_cast<DWORD>(hold[kHoldPressTime]) >= kHoldStartMs) {
    hold[kHoldRepeat] = 1;
    hold[kHoldRepeatTime] = static_cast<std::int32_t>(dwNow);
    hold[kHoldSavedPace] = pLead ? pLead->GetRunMode() : 0;
    if (pLead) pLead->SetRunMode(0);
  }
  if (hold[kHoldRepeat] && dwNow - static_cast<DWORD>(hold[kHoldRepeatTime]) >= kRepeatWalkMs) {
    WalkToPoint(mx, my, 0);
    hold[kHoldRepeatTime] = static_cast<std::int32_t>(dwNow);
  }
}

// ---- Pet jump ----

bool PeopleClass::IsPetMoveTarget(int mx, int my) {
  if (!m_pMap || !m_pMap->IsPetMoveAllowed() || m_FollowPet[kPetJumpDisabled] == 1) return false;
  if (m_FollowPet[kPetChangeSeq] || m_FollowPet[kPetMountSeq] || m_FollowPet[kPetDismountSeq] ||
      m_FollowPet[kPetIdleSeq])
    return false;
  RoleManClass* pLead = GetLeadRole();
  if (!pLead) return false;
  const ManInfoStruct* pInfo = pLead->GetManInfo();
  const int nImage = pInfo->NowImageID ? pInfo->NowImageID : pInfo->DefaultImageID;
  const int nId = pLead->GetManID();
  if (nImage != FrameDatum(387) && nImage != FrameDatum(391)) return false;
  if (nId != FrameDatum(394) && nId != FrameDatum(395)) return false;
  int vx = 0, vy = 0, w = 0, h = 0, x = 0, y = 0;
  m_pMap->GetViewOrigin(&vx, &vy);
  pLead->GetImageRecordSize(&w, &h);
  pLead->GetPosition(&x, &y);
  const int tx = mx + vx, ty = my + vy;
  if (m_pMap->CheckStopArea(tx, ty, 0, 0, w, h) != 2 || !FrameFlag(FrameDatum(380))) return false;
  if (m_pMap->IsLineBlocked(x, y, tx, ty)) return false;
  const long dx = tx - x, dy = ty - y;
  const long d2 = dx * dx + dy * dy;
  if (d2 < 120L * 120L || d2 > 800L * 800L) return false;
  m_iPetJumpRole[0] = x - vx, m_iPetJumpRole[1] = y - vy;
  m_iPetJumpTarget[0] = mx, m_iPetJumpTarget[1] = my;
  return true;
}

void PeopleClass::ArmPetMove() {
  int vx = 0, vy = 0;
  if (m_pMap) m_pMap->GetViewOrigin(&vx, &vy);
  m_FollowPet[kPetJumpX] = m_iPetJumpTarget[0] + vx;
  m_FollowPet[kPetJumpY] = m_iPetJumpTarget[1] + vy;
  m_FollowPet[kPetJumpSeq] = 1;
  FrameSetMode(13);
  ClearInputState(1);
}
