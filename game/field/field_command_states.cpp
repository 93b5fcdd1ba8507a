// Commands that run over several frames or keep state: camera moves (game mode 26) and
// instant views, battles, marks over people, the count-down, map changes (mode 25, the sepia
// look), the world-map change (mode 24), the selection mode 14 and the return frame (mode 41).
#include <cstdlib>
#include <new>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "game/core/data_library.h"
#include "game/core/frame_end.h"
#include "game/core/game_state.h"
#include "game/core/key_bindings.h"
#include "game/data/event_class.h"
#include "game/data/role_group.h"
#include "game/data/role_man.h"
#include "game/field/map_class.h"
#include "game/field/people_class.h"

namespace {

constexpr DWORD kMarkKindFlags = 2306;
constexpr int kMarkLift = 150;
constexpr int kMarkRepeatMax = 100;
// The flag word's sepia bit.
constexpr std::int32_t kSepiaBit = 1;

// The view that centres a man.
void StatesCentreOnMan(MapClass* pMap, ManClass* pMan) {
  pMap->CentreViewOn(pMan->m_PosX + pMan->m_FrameOffsetX + pMan->m_FrameWidth / 2,
                     pMan->m_PosY + pMan->m_FrameOffsetY + pMan->m_FrameHeight / 2);
}

}  // namespace

bool PeopleClass::RunStateCommand(const EventCommand& c, RoleManGroupClass* pGroup) {
  const int a1 = c.nValue1, a2 = c.nValue2;
  if (c.nCode >= 151 && c.nCode <= 180) {
    AddMark(c.nCode, a1, a2);
    return true;
  }
  if (c.nCode >= 1001) {
    StartMapChange(c);
    return true;
  }
  switch (c.nCode) {
    case 42:
    case 44:
    case 46:
      CameraMoveCommand(c.nCode, a1, a2);
      return true;
    case 43:
      if (m_pMap) m_pMap->CentreViewOn(a1, a2);
      return true;
    case 45:
      if (ManClass* pMan = GetManData(a1, 0); pMan && m_pMap) StatesCentreOnMan(m_pMap, pMan);
      return true;
    case 47:
      if (m_pMap) m_pMap->SetViewOrigin(a1, a2);
      return true;
    case 51:
      if (!pGroup) return true;
      m_iFightArea = a1;
      InitEnterFight(a1, 0, 0);
      if (m_pFieldBattle) {
        m_pFieldBattle->SetDebugBattle(0);
        m_pFieldBattle->SetNoCombatants(0);
      }
      return true;
    case 451:
    case 452:
      g_GameState.CountDownRunning = 1;
      g_GameState.CountDownSeconds = a1;
      g_GameState.CountDownFlag = a2;
      g_GameState.CountDownAction = c.nCode == 451 ? 1 : 2;
      g_GameState.CountDownTick = static_cast<std::int32_t>(GetNowTime());
      return true;
    case 453:
      StopCountDown();
      return true;
    case 901:
      // The mode to return to is the current one, so mode 24 can hand it back.
      m_PendingCommand = {g_GameState.GameMode, c.nCode, a1, a2};
      g_GameState.GameMode = kCmdModeWorldMap;
      SetFieldState(0);
      ClearInputState(1);
      RestoreSubstitute();
      return true;
    default:
      return false;
  }
}

// ---- Camera moves ----

void PeopleClass::CameraMoveCommand(int nKind, int a1, int a2) {
  if (!m_pMap) return;
  int ox = 0, oy = 0;
  m_pMap->GetViewOrigin(&ox, &oy);
  if (nKind == 42) {
    m_pMap->CentreViewOn(a1, a2);
  } else if (nKind == 44) {
    ManClass* pMan = GetManData(a1, 0);
    if (!pMan) return;
    g_GameState.KeyRepeatDelay1 = a2;
    StatesCentreOnMan(m_pMap, pMan);
  } else {
    m_pMap->SetViewOrigin(a1, a2);
  }
  int tx = 0, ty = 0;
  m_pMap->GetViewOrigin(&tx, &ty);
  m_pMap->SetViewOrigin(ox, oy);
  m_PendingCommand.nValue1 = tx;
  m_PendingCommand.nValue2 = ty;
  if (tx == ox && ty == oy) return;
  m_PendingCommand.nReturnMode = g_GameState.GameMode;
  m_PendingCommand.nCode = nKind;
  g_GameState.GameMode = kCmdModeCamera;
}

void PeopleClass::CameraMoveFrame() {
  if (RenderSmallMap(1) && m_pMap &&
      m_pMap->ScrollViewTowards(m_PendingCommand.nValue1, m_PendingCommand.nValue2)) {
    g_GameState.GameMode = m_PendingCommand.nReturnMode;
    ClearInputState(1);
    m_PendingCommand.nCode = 0;
  }
  FlipScreen();
}

// ---- Marks ----

void PeopleClass::AddMark(int nCode, int nMan, int nPacked) {
  if (m_iMarkCount >= kFieldMarkMax) return;
  ManClass* pMarked = GetManData(nMan, 0);
  if (!pMarked) return;
  const int nMarkId = nCode + 4850;
  const int nDirection = std::abs(nPacked) % 10;
  const int nLift = nPacked / 10;
  for (int i = 0; i < m_iMarkCount; ++i) {
    FieldMarkStruct& m = m_MarkInfo[i];
    if (m.nMarkedMan == nMan && m.nMarkId == nMarkId && m.nDirection == nDirection) {
      if (m.nRepeat < kMarkRepeatMax) ++m.nRepeat;
      return;
    }
  }
  ManClass* pMark = new (std::nothrow) ManClass(m_pMap, this);
  if (!pMark) ExitGameReport(__FILE__, __LINE__, "Init NPC Man error", 0);
  TrackMemory(pMark, static_cast<int>(sizeof(ManClass)), __FILE__, __LINE__);
  pMark->SetKindFlag(kMarkKindFlags);
  pMark->SetSceneStamp(m_iDrawSurfaceMode);
  if (!pMark->SetupMark(nMarkId, pMarked->m_PosX, pMarked->m_PosY + nLift - kMarkLift, nDirection)) {
    UntrackMemory(pMark);
    delete pMark;
    return;
  }
  m_MarkInfo[m_iMarkCount] = {nMan, 1, nMarkId, nDirection};
  m_pMarkMan[m_iMarkCount++] = pMark;
}

// ---- Count-down ----

void PeopleClass::StopCountDown() {
  g_GameState.CountDownRunning = g_GameState.CountDownExpired = g_GameState.CountDownSeconds = 0;
  g_GameState.CountDownFlag = g_GameState.CountDownTick = g_GameState.CountDownAction = 0;
}

void PeopleClass::CountDownExpiryStep() {
  if (!g_GameState.CountDownRunning || !g_GameState.CountDownExpired) return;
  if (g_GameState.CountDownAction == 1 && g_pGameEvent) {
    const int nFlag = g_GameState.CountDownFlag;
    if (g_pGameEvent->GetEventFlag(nFlag))
      g_pGameEvent->ClearEventFlag(nFlag);
    else
      g_pGameEvent->SetEventFlag(nFlag);
  } else if (g_GameState.CountDownAction == 2) {
    g_GameState.GameMode = kCmdModeGameOver;
    ClearInputState(1);
  }
  StopCountDown();
}

// ---- Map changes ----

void PeopleClass::StartMapChange(const EventCommand& c) {
  m_PendingCommand = c;
  g_GameState.GameMode = kCmdModeMapChange;
  ClearInputState(1);
  m_iFieldState = 0;
  RestoreSubstitute();
}

void PeopleClass::MapChangeFrame() {
  const int nCode = m_PendingCommand.nCode;
  if (nCode >= 1001) {
    int nMap = 0;
    if (nCode <= 2000) {
      nMap = nCode - 1000;
      g_GameState.FieldFlags &= ~kSepiaBit;
    } else {
      nMap = nCode - 2000;
      g_GameState.FieldFlags |= kSepiaBit;
    }
    RoleEnterOtherSmallMap(nMap, m_PendingCommand.nValue1, m_PendingCommand.nValue2);
    m_PendingCommand.nCode = 0;
  }
  g_GameState.GameMode = kCmdModeWalk;
  if (g_pDxJoyProcess) g_pDxJoyProcess->SetButtonMapping(1, 1);
  ClearInputState(1);
}

// The world map's entry from a command is empty; the remembered mode comes back so the game
// does not stay in mode 24.
void PeopleClass::WorldMapFrame() {
  m_PendingCommand.nCode = 0;
  g_GameState.GameMode = m_PendingCommand.nReturnMode;
}

void PeopleClass::ReturnFrame() {
  g_GameState.GameMode = m_PendingCommand.nReturnMode;
  RenderSmallMap(1);
  ClearInputState(1);
}
