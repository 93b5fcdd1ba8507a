// ManClass schedules: attaching a scheduled character, entering its steps (an action phase,
// then a standing phase with a wait), going on to the next step (walking, jumping or
// staying), firing a step (story flags and the step command), and the gathering walk back to
// the controlled role.

#include <cstdlib>

#include "base/core/clock.h"
#include "game/core/game_state.h"
#include "game/data/event_class.h"
#include "game/data/game_data_hooks.h"
#include "game/data/man_class.h"

namespace {

// Passed to the debug message hook as its first argument whenever a step is entered.
constexpr int kDebugScheduleLine = 5;
// A man with the reappear flag is due back this long after his last step, plus a random part of up
// to kReappearRandomMs, so roughly one to three minutes later.
constexpr int kReappearBaseMs = 60000;
constexpr int kReappearRandomMs = 120000;
// Within this many pixels on both axes a man whose walk to its step cannot start stays put.
constexpr int kStepSnapDistance = 21;

// Step word indices.
enum StepWord {
  // These index ScheduleStepStruct::Words directly, so the numbers must follow the order of the
  // step data.
  kImage = 0, kX = 1, kY = 2, kAction = 3, kActionSound = 4, kFlags = 5, kWait = 6, kStand = 7, kStandSound = 8,
  kCondA = 9, kCondB = 10, kSetFlag = 11, kClearFlag = 12, kCommand = 13, kArg1 = 14, kArg2 = 15,
};

// The random lengthening of a step's wait by its flags: {flag, base, random span} ms.
constexpr int kWaitExtensions[3][3] = {{8, 10000, 30000}, {16, 20000, 60000}, {32, 30000, 90000}};

}  // namespace

// Steps count from 1, so step 1 is pSteps[0]. A missing schedule or a number outside 1 to
// nStepCount gives nullptr, which callers use as their test for having a schedule at all.
const ScheduleStepStruct* ManClass::GetScheduleStep(int n) const {
  if (!m_pSchedule || !m_pSchedule->pSteps || n < 1 || n > m_pSchedule->nStepCount) return nullptr;
  return &m_pSchedule->pSteps[n - 1];
}

int ManClass::IsOneStepLoop() const {
  return m_pSchedule && m_pSchedule->nStepCount == 1 && (m_pSchedule->nFlags & kScheduleFlagLoop);
}

// A schedule without steps is refused before anything changes, so the man keeps his earlier state.
void ManClass::AttachSchedule(const ScheduleDataStruct* pSchedule, int nIndex) {
  if (!pSchedule || pSchedule->nStepCount <= 0 || !pSchedule->pSteps) return;
  m_ScheduleIndex = nIndex;
  m_pSchedule = pSchedule;
  m_ManInfo.State = kManStateScheduled;
  // This assignment drops every earlier status bit, among them the action phase. EnterScheduleStep
  // toggles that bit, so step 1 has to start with it clear.
  m_StatusFlag = kManStatusSchedule;
  m_KindFlag = static_cast<DWORD>(pSchedule->nKindBits);
  const std::int32_t* w = pSchedule->pSteps[0].Words;
  SetPosition(w[kX], w[kY]);
  EnterScheduleStep(1);
  m_StatusFlag |= kManStatusRestartClock;
  if (m_KindFlag & kManKindRebuildEachDraw) m_StatusFlag |= kManStatusRebuildKind;
  m_Redraw = 1;
  m_LastTime = GetNowTime();
  PrepareFrame();
}

// Puts the man back at step 1 as AttachSchedule does, but leaves his kind flags and schedule index
// alone. The status is assigned whole, so hidden, removed and reappear bits go too.
void ManClass::RestartSchedule() {
  const ScheduleStepStruct* pFirst = GetScheduleStep(1);
  if (!pFirst) return;
  m_StatusFlag = kManStatusSchedule | kManStatusRestartClock;
  SetPosition(pFirst->Words[kX], pFirst->Words[kY]);
  EnterScheduleStep(1);
  m_Redraw = 1;
  m_LastTime = GetNowTime();
}

void ManClass::HideScheduled() {
  if (GetScheduleStep(1)) m_StatusFlag |= kManStatusHidden;
}

// Runs twice for a step that has an action: the first call sets the action phase bit, the second,
// made by ProcessScheduleStep when the action ends, clears it. With kAction 7 and kStand 3 the
// first call plays 7 and the second 3. With kAction 0 the first call goes straight to standing.
void ManClass::EnterScheduleStep(int n) {
  const ScheduleStepStruct* pStep = GetScheduleStep(n);
  if (!pStep) return;
  const std::int32_t* w = pStep->Words;
  // After the second call for one step the previous and current numbers are equal. The one-step
  // loop tests rely on that to tell a repeat from a first entry.
  m_PrevScheduleStep = m_ScheduleStep;
  m_ScheduleStep = n;
  if (w[kImage]) ChangeManImage(w[kImage]);
  if (w[kFlags] & kStepFlagDisable) m_StatusFlag |= kManStatusDisabled;
  if (m_StatusFlag & kManStatusActionPhase)
    m_StatusFlag &= ~kManStatusActionPhase;
  else if (w[kAction])
    m_StatusFlag |= kManStatusActionPhase;
  if (g_GameDataHooks.pfnAddDebugMessage)
    g_GameDataHooks.pfnAddDebugMessage(kDebugScheduleLine, m_pSchedule->nId, n, m_ManInfo.NowImageID, 0);

  const bool bActionPhase = (m_StatusFlag & kManStatusActionPhase) != 0;
  bool bReset = true;
  int nAction;
  if (bActionPhase) {
    nAction = w[kAction];
    m_SoundID = w[kActionSound];
    m_StatusFlag |= kManStatusSkipUpdate;
    // With no standing action to follow, the action starts from frame 0 with looping off, since
    // its last state is what stays on show afterwards.
    if (w[kStand] == 0) {
      m_3DFrame = 0.0f;
      if (GetImageMode() == kManImageEffect && m_3DHandle && MovementHooks().pfnResetFxPerson) MovementHooks().pfnResetFxPerson(m_3DHandle);
      m_3DLoop = 0;
    } else {
      m_3DLoop = 1;
    }
  } else {
    m_SoundID = w[kStandSound];
    nAction = w[kStand];
    // A step with an action and no standing action keeps showing the action's last state.
    if (w[kAction] && !w[kStand]) bReset = false;
  }
  // A one-step loop that comes round again lets a still-playing action go on.
  if (bReset && IsOneStepLoop() && m_PrevScheduleStep == n && CheckActionValid()) bReset = false;
  if (bReset) SetActionIndex(nAction, 0);  // numbers outside the image's actions read 1

  // Negative waits pass through unchanged because ProcessScheduleStep gives them a meaning of
  // their own: the step fires once, and only -2 then moves on.
  m_ScheduleWait = w[kWait];
  if (m_ScheduleWait >= 0 && !bActionPhase && !(w[kFlags] & kStepFlagExactWait)) {
    // Only the first matching row counts. A wait of 5000 with flag 8 becomes 15000 plus a random
    // part from a span of 30000, and flags 8 and 16 together still use the row for 8.
    for (const auto& ext : kWaitExtensions) {
      if (w[kFlags] & ext[0]) {
        m_ScheduleWait += ext[1] + GetRandom(ext[2]);
        break;
      }
    }
  }
  // Taken again on the second call, so the wait runs from the start of the standing phase and not
  // from the start of the action.
  m_ScheduleTime = GetNowTime();
}

// Picks the following step and gets the man there: entered on the spot, jumped to, or walked to.
// Returns 1 when a step was entered or a walk accepted, and 0 when the schedule is missing or
// over, or when the walk could not start.
int ManClass::NextScheduleStep() {
  m_StatusFlag &= ~kManStatusStepFired;
  if (!GetScheduleStep(1)) return 0;
  const int nCount = m_pSchedule->nStepCount;
  int nNext;
  if (m_ScheduleStep < nCount) {
    // A step number below 1 means no step was entered yet, so the schedule begins at 1.
    nNext = m_ScheduleStep < 1 ? 1 : m_ScheduleStep + 1;
  } else if (m_pSchedule->nFlags & kScheduleFlagLoop) {
    nNext = 1;
  } else if (m_pSchedule->nFlags & kScheduleFlagRemove) {
    m_StatusFlag |= kManStatusRemoved;
    return 0;
  } else if (m_pSchedule->nFlags & kScheduleFlagReappear) {
    m_StatusFlag |= kManStatusReappear;
    // Here m_ScheduleTime holds a moment in the future, unlike in EnterScheduleStep, where it
    // holds the start of the wait.
    m_ScheduleTime = GetNowTime() + static_cast<DWORD>(kReappearBaseMs + GetRandom(kReappearRandomMs));
    return 0;
  } else {
    // Without an end flag the last step is chosen again and again, so its story flags and command
    // can fire on each round.
    nNext = nCount;
  }
  const std::int32_t* w = GetScheduleStep(nNext)->Words;
  if (m_pSchedule->nFlags & kScheduleFlagStayPut) {
    EnterScheduleStep(nNext);
    return 1;
  }
  // Settled before the walk begins, so the man already has the next step's disabled state on the
  // way there. The stay-put branch above never clears the bit.
  if (w[kFlags] & kStepFlagDisable)
    m_StatusFlag |= kManStatusDisabled;
  else
    m_StatusFlag &= ~kManStatusDisabled;
  if ((w[kFlags] & kStepFlagStay) || (m_PosX == w[kX] && m_PosY == w[kY])) {
    EnterScheduleStep(nNext);
    return 1;
  }
  if (w[kFlags] & kStepFlagJump) {
    SetPosition(w[kX], w[kY]);
    EnterScheduleStep(nNext);
    return 1;
  }
  if (WalkTo(w[kX], w[kY], nullptr)) {
    // The step number moves on at once, but the step is entered only on arrival, when
    // ProcessScheduleStep finds the to-step bit.
    m_PrevScheduleStep = m_ScheduleStep;
    m_ScheduleStep = nNext;
    m_StatusFlag |= kManStatusToStep;
    return 1;
  }
  m_ExtraFlag &= ~2;
  // For a step at (100, 100), a man at (115, 120) is off by 15 and 20 and stays where he is. At 21
  // on either axis he is set onto the step's position.
  if (std::abs(m_PosX - w[kX]) >= kStepSnapDistance || std::abs(m_PosY - w[kY]) >= kStepSnapDistance)
    SetPosition(w[kX], w[kY]);
  EnterScheduleStep(nNext);
  return 0;
}

// The story flags change before the command runs, so a command that reads them meets the new
// values.
void ManClass::FireStepFlagsAndCommand(const ScheduleStepStruct* pStep) {
  if (g_pGameEvent) g_pGameEvent->SetAndClearEventFlag(pStep->Words[kSetFlag], pStep->Words[kClearFlag]);
  RunStepCommand(pStep);
}

// Order matters: a running fade holds everything, then an arrival enters its step, then the action
// phase plays out, and only then do the wait and conditions count.
int ManClass::ProcessScheduleStep() {
  if (m_FadeMode == 1 || m_FadeMode == 2) return 1;
  if (m_StatusFlag & kManStatusStraightWalk) {
    m_StatusFlag &= ~kManStatusStraightWalk;
    EnterScheduleStep(1);
    return 1;
  }
  if (m_StatusFlag & kManStatusToStep) {
    m_StatusFlag &= ~kManStatusToStep;
    EnterScheduleStep(m_ScheduleStep);
    return 1;
  }
  const ScheduleStepStruct* pStep = GetScheduleStep(m_ScheduleStep);
  if (!pStep) return NextFrame();
  // While the action is still valid it just advances. Once it ends, entering the same step number
  // again flips the man to the standing phase.
  if (m_StatusFlag & kManStatusActionPhase) {
    if (CheckActionValid()) return NextFrame();
    EnterScheduleStep(m_ScheduleStep);
    return 1;
  }
  const std::int32_t* w = pStep->Words;
  // An answer of 2 holds the step however long it has waited, 1 ends a timed wait at once, and any
  // other lets the wait run its time.
  const int c = g_pGameEvent ? g_pGameEvent->CheckEventFlag(w[kCondA], w[kCondB]) : 0;
  if (c != 2 && m_ScheduleWait >= 0) {
    const int nWait = IsFastClock() ? 0 : m_ScheduleWait;
    if (IsTimeInInterval(m_ScheduleTime, nWait) && c != 1) return NextFrame();
    FireStepFlagsAndCommand(pStep);
    // Only marks that the step is done; NextScheduleStep is not called from here.
    m_StatusFlag |= kManStatusNextStep;
    if (IsOneStepLoop() && m_PrevScheduleStep == m_ScheduleStep) return NextFrame();
    return 1;
  }
  // Reached with a negative wait. The step fires once and kManStatusStepFired stops a repeat until
  // NextScheduleStep clears it. A wait of -2 asks for the next step on the following call; other
  // negative waits stay here.
  if (c != 2 && !(m_KindFlag & kManTouchOnlyKinds)) {
    if (!(m_StatusFlag & kManStatusStepFired)) {
      FireStepFlagsAndCommand(pStep);
      m_StatusFlag |= kManStatusStepFired;
    } else if (m_ScheduleWait == -2) {
      m_StatusFlag |= kManStatusNextStep;
      return 1;
    }
  }
  return NextFrame();
}

int ManClass::GetScheduleStepCommand() const {
  const ScheduleStepStruct* pStep = GetScheduleStep(m_ScheduleStep);
  return pStep ? pStep->Words[kCommand] : 0;
}

// Fires the current step and moves on at once, without looking at its wait or its condition flags.
int ManClass::FireScheduleStep() {
  const ScheduleStepStruct* pStep = GetScheduleStep(m_ScheduleStep);
  if (!pStep) return 0;
  FireStepFlagsAndCommand(pStep);
  return NextScheduleStep();
}

void ManClass::RunStepCommand(const ScheduleStepStruct* pStep) {
  const ManMovementHooks& h = MovementHooks();
  if (h.pfnSetCommandContext) h.pfnSetCommandContext(m_pScene, m_CommandContext);
  const int nCode = pStep->Words[kCommand], a1 = pStep->Words[kArg1], a2 = pStep->Words[kArg2];
  auto helper = [&](int code, int x, int y) {
    if (h.pfnRunStepHelper) h.pfnRunStepHelper(m_pScene, this, code, x, y);
  };
  switch (nCode) {
    case 1: {
      // A context of 0 or more is turned into a number counted from 1, so 0 gives 1. A negative
      // context falls back to the map's number, or 0 without the hook.
      const int nStory = m_CommandContext >= 0 ? m_CommandContext + 1 : h.pfnGetMapID ? h.pfnGetMapID(m_pScene) : 0;
      helper(1, a1, nStory);
      break;
    }
    case 2:
      SetCustomInterval(a1, a2);
      break;
    case 6:
    case 100:
    case 101:
    case 102:
    case 110:
    case 111:
    case 112:
      helper(nCode, a1, a2);
      break;
    case 103:
      SetEventPoint(a1, a2);
      WalkBackToLeader();
      break;
    case 241:
      // Mode 1 starts from alpha 0 and enables the man, mode 2 starts from 255, and any other
      // value ends the fade at 255. ProcessScheduleStep stands still while the mode is 1 or 2.
      m_FadeMode = a1 == 1 || a1 == 2 ? a1 : 0;
      m_Alpha = a1 == 1 ? 0 : 255;
      if (a1 == 1) m_StatusFlag &= ~kManStatusDisabled;
      break;
    case 252:
      g_GameState.FieldTimers = a1;
      if (h.pfnRunCommand) h.pfnRunCommand(m_pScene, nCode, a1, a2, 0);
      break;
    case 296:
      g_GameState.FieldTimers = a1;
      break;
    // The controlled-role switches of the party (their numbers as the schedule files use them).
    case 297:
    case 298:
    case 300:
      if (h.pfnSwitchControlRole) h.pfnSwitchControlRole(nCode, a1, this);
      break;
    case 299:
    // Listed so that these codes do nothing instead of reaching the default branch's hook.
    case 412:
      break;
    default:
      if (h.pfnRunCommand) h.pfnRunCommand(m_pScene, nCode, a1, a2, 0);
      break;
  }
}

void ManClass::SetCustomInterval(int nOn, int nInterval) {
  // Values other than 1 leave a running custom interval as it is. The bit is dropped when a walk
  // ends or when a walk to a step cannot start.
  if (nOn != 1) return;
  m_ExtraFlag |= 2;
  m_CustomFrameTime = nInterval;
}

void ManClass::WalkBackToLeader() {
  ClearBlockers();
  ManClass* pLead = g_GameDataHooks.pfnGetControlRoleMan ? g_GameDataHooks.pfnGetControlRoleMan() : nullptr;
  if (!pLead) return;
  int x = 0, y = 0;
  pLead->GetCentre(&x, &y);
  // Set before the walk because WalkStep looks for this bit on arrival and then calls EndWalkBack.
  // If no walk can start, the arrival is carried out at once.
  m_ExtraFlag |= 1;
  if (!WalkTo(x, y - 16, pLead)) EndWalkBack();
}

// m_EventX and m_EventY serve here as story flag numbers, one to set and one to clear, as command
// 103 stored them. They are zeroed afterwards so the next arrival does not reuse them.
void ManClass::EndWalkBack() {
  m_ExtraFlag &= ~1;
  if (MovementHooks().pfnRoleArrived) MovementHooks().pfnRoleArrived(m_ManInfo.ManID);
  if (g_pGameEvent) {
    g_pGameEvent->SetEventFlag(m_EventX);
    g_pGameEvent->ClearEventFlag(m_EventY);
  }
  m_EventX = m_EventY = 0;
  m_Present = 0;
}

// Ends the walk back without telling the arrival hook or touching the story flags.
void ManClass::CancelWalkBack() {
  m_ExtraFlag &= ~1;
  m_Present = 0;
}
