// ManClass: direction tables, choosing actions, and the animation step.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/core/clock.h"
#include "game/core/shell_globals.h"
#include "game/data/game_data_hooks.h"
#include "game/data/man_class.h"
#include "game/data/man_directions.h"
#include "platform/win32/win_input.h"

namespace {

// Frame rectangles of a 3D character by size class: width, height, offset x, offset y.
constexpr int kSizeClasses[11][4] = {
    {87, 175, -44, -150},   {175, 88, -88, -48},    {350, 88, -175, -48},  {130, 175, -66, -150},
    {87, 262, -45, -221},   {262, 175, -131, -120}, {175, 175, -88, -150}, {175, 262, -88, -221},
    {175, 350, -88, -280},  {350, 175, -175, -150}, {350, 350, -175, -280},
};

// The limit is 268435456 either way, far enough inside the int range that box sums around a
// position, such as those in GetRect, still fit.
constexpr std::int64_t kMaxPosition = 1 << 28;
int ClampPosition(std::int64_t v) { return static_cast<int>(std::clamp(v, -kMaxPosition, kMaxPosition)); }

}  // namespace

// GetKeyState keeps the held state in the high bit and the toggle state in the low bit, so the
// 0x8000 mask is what makes this mean "held now".
bool ManClass::IsFastClock() { return (g_DebugFlags & kDebugDeveloper) && (GetKeyState(VK_CONTROL) & 0x8000); }

// Action numbers count from 1, so action 1 is entry 0, and 0 or a number above nActionCount gives
// nullptr. The table pointer is tested first because the record head is read right after it.
const ManActionStruct* ManClass::GetActionEntry(int nAction) const {
  if (!m_pActionTable || nAction < 1 || nAction > GetRecordHead()->nActionCount) return nullptr;
  return &m_pActionTable[nAction - 1];
}

// A position outside the sequence reads as 0, the same value that ends an action's run of frames.
// Callers can therefore test nPos + 1 without a bound check and wrap at the end of the data.
int ManClass::SequenceAt(int nPos) const {
  return m_pFrameSequence && nPos >= 0 && nPos < m_nSequenceLength ? m_pFrameSequence[nPos] : 0;
}

// Finds the kind by looking the action number up in the three tables. Standing is tested first, so
// an action that a direction shares between standing and walking counts as 0. A number found in
// none of them gives 3.
void ManClass::ComputeActionKind() {
  for (int d = 0; d < 8; ++d) {
    if (m_StandAction[d] == m_Action) {
      m_ActionKind = 0;
      return;
    }
    if (m_WalkAction[d] == m_Action) {
      m_ActionKind = 1;
      return;
    }
    if (m_RunAction[d] == m_Action) {
      m_ActionKind = 2;
      return;
    }
  }
  m_ActionKind = 3;
}

// Rebuilds the direction tables from the counts in the image record, then picks a default facing.
// The tables must be complete before m_Action is chosen, and m_Action before ComputeActionKind and
// UpdateFrameRect, which both read it. Without an image record nothing changes.
void ManClass::InitActionTable() {
  if (!m_pImageRecord) return;
  m_EightDir = m_ActionKind = m_Dir = m_Action = m_SeqPos = 0;
  for (int d = 0; d < 8; ++d) m_StandAction[d] = m_WalkAction[d] = m_RunAction[d] = 0;
  const ManImageRecordHead& head = *GetRecordHead();
  m_EightDir = head.nStandDirs == 8;
  // Captured by reference, so numbering runs on through the three tables. With 4 standing and 8
  // walking directions, all with frames, standing gets 1,1,2,2,3,3,4,4 and walking gets 5 to 12.
  int a = 1;
  // Numbers actions on from a; 4-direction tables give each action to two directions, and an
  // action without frames makes the direction reuse the one before it.
  auto number = [this, &a](int* pTable, int nDirs) {
    const int nStep = nDirs == 8 ? 1 : 2;
    for (int d = 0; d < 8; d += nStep) {
      const ManActionStruct* pAction = GetActionEntry(a);
      // If action 3 has no frames, a drops to 2, the direction takes 2, and a returns to 3, so the
      // next direction meets the same empty action and takes 2 as well. Action 1 is exempt because
      // stepping back from it would give 0, which is no action.
      if (a != 1 && pAction && pAction->nFrameCount == 0) --a;
      pTable[d] = a;
      if (nStep == 2) pTable[d + 1] = a;
      ++a;
    }
  };
  number(m_StandAction, head.nStandDirs);
  if (head.nWalkDirs == 0) {
    for (int d = 0; d < 8; ++d) m_WalkAction[d] = m_StandAction[d];
  } else {
    number(m_WalkAction, head.nWalkDirs);
  }
  // Running falls back on walking, which may itself be a copy of standing, so the walking table
  // has to be filled before this.
  if (head.nRunDirs == 0) {
    for (int d = 0; d < 8; ++d) m_RunAction[d] = m_WalkAction[d];
  } else {
    number(m_RunAction, head.nRunDirs);
  }
  m_Dir = m_WantDir = 2;
  m_Action = m_StandAction[2];
  // With a single action the numbering still counts up, so direction 2 holds a number past the end
  // of the table. Only direction 0 is certain to hold action 1.
  if (head.nActionCount == 1) {
    m_Dir = m_WantDir = 0;
    m_Action = m_StandAction[0];
  }
  if (const ManActionStruct* pAction = GetActionEntry(m_Action)) {
    m_SeqPos = pAction->nFirstSeqPos;
    m_FrameTime = pAction->nFrameTime;
  }
  ComputeActionKind();
  m_Redraw = 1;
  m_3DActionID = 1;
  UpdateFrameRect(1, 0);
}

// Returns 0 and changes nothing for a kind outside 0..2, a bad direction or a missing table.
// Otherwise it returns 1, even when the chosen number has no table entry; the sequence position,
// frame time and 3D action then stay as they were.
int ManClass::SetManAction(int nDir, int nKind) {
  if (nKind < 0 || nKind >= 3 || !IsDir(nDir) || !m_pActionTable) return 0;
  const int* tables[3] = {m_StandAction, m_WalkAction, m_RunAction};
  m_ActionKind = nKind;
  m_Dir = nDir;
  m_Action = tables[nKind][nDir];
  if (g_GameDataHooks.pfnGetControlRoleIndex && m_ManInfo.ManID == g_GameDataHooks.pfnGetControlRoleIndex()) {
    // A missing hook counts as state -1, the same as having no pet.
    const int nPetState = g_GameDataHooks.pfnGetPetState ? g_GameDataHooks.pfnGetPetState() : -1;
    if (g_GameDataHooks.pfnShowPersonObject && m_3DHandle)
      g_GameDataHooks.pfnShowPersonObject(m_3DHandle, nPetState == -1 ? 1 : 0);
    // Riding companion 2 runs with the actions eight numbers lower.
    if (nPetState == 2 && nKind == 2) m_Action -= 8;
  }
  // Looked up after the pet adjustment, so the timing and 3D action belong to the lowered number:
  // running action 20 becomes 12 here, while m_ActionKind stays 2.
  if (const ManActionStruct* pAction = GetActionEntry(m_Action)) {
    m_SeqPos = pAction->nFirstSeqPos;
    m_FrameTime = pAction->nFrameTime;
    m_3DActionID = pAction->n3DActionID;
  }
  // Must precede UpdateFrameRect, which turns 3D characters and effects by m_WantDir and not by
  // m_Dir.
  m_WantDir = m_Dir;
  UpdateFrameRect(1, 0);
  m_Redraw = 1;
  m_LastTime = GetNowTime();
  return 1;
}

// Chooses an action by number and takes the facing from its entry, the reverse of SetManAction. A
// number out of range falls back to action 1.
void ManClass::SetActionIndex(int n, int nCrossFade) {
  if (!m_pActionTable) return;
  m_Action = n < 1 || n > GetRecordHead()->nActionCount ? 1 : n;
  const ManActionStruct* pAction = GetActionEntry(m_Action);
  if (!pAction) return;
  m_Dir = m_WantDir = pAction->nDir;
  m_SeqPos = pAction->nFirstSeqPos;
  m_FrameTime = pAction->nFrameTime;
  m_3DActionID = pAction->n3DActionID;
  // The number may lie outside the direction tables, so the kind is searched for, not assumed.
  ComputeActionKind();
  m_Redraw = 1;
  UpdateFrameRect(1, nCrossFade);
}

void ManClass::SetStandDir(int nDir) {
  if (!IsDir(nDir)) return;
  m_Dir = m_WantDir = nDir;
  m_Action = m_StandAction[nDir];
  if (const ManActionStruct* pAction = GetActionEntry(m_Action)) {
    m_SeqPos = pAction->nFirstSeqPos;
    m_FrameTime = pAction->nFrameTime;
    // The standing action also switches the 3D character's action, as every other choice does.
    m_3DActionID = pAction->n3DActionID;
  }
  ComputeActionKind();
  m_Redraw = 1;
  UpdateFrameRect(1, 0);
}

void ManClass::StartSpecialAction(int n) {
  SetActionIndex(n, 10);
  m_3DLoop = 1;
  m_SpecialAction = 1;
}

// Only a party role goes back to standing; other men keep the action they were showing and just
// lose the mark.
void ManClass::EndSpecialAction() {
  if (IsState(kManStateRole)) SetStandDir(m_Dir);
  m_SpecialAction = 0;
}

// Measures from the middle of the box's bottom edge, with a dead zone of 100 on each axis. An
// offset of (150, -10) becomes (1, 0), while exactly 100 still counts as 0. Returns -1 when no
// direction matches the pair.
int ManClass::GetDirToPoint(int px, int py) const {
  // GetRect leaves the rectangle alone when there is no image, so this start value makes the
  // position itself serve as the box.
  RECT rc = {m_PosX, m_PosY, m_PosX, m_PosY};
  GetRect(&rc);
  const int dx = px - (rc.left + rc.right) / 2, dy = py - rc.bottom;
  const int ex = dx > 100 ? 1 : dx < -100 ? -1 : 0;
  const int ey = dy > 100 ? 1 : dy < -100 ? -1 : 0;
  for (int d = 0; d < 8; ++d)
    if (kDirX[d] == ex && kDirY[d] == ey) return d;
  return -1;
}

// Tells whether the current action has more to play, without advancing it. A 2D action needs a
// further frame in its sequence; the 3D modes look for the same end values, -2 for a character and
// -1 for an effect, at which NextFrame returns 0.
int ManClass::CheckActionValid() const {
  const ManActionStruct* pAction = GetActionEntry(m_Action);
  if (!pAction) return 0;
  switch (GetImageMode()) {
    case kManImage2D:
      return pAction->nFrameCount >= 2 && SequenceAt(m_SeqPos + 1) != 0;
    case kManImage3D:
      return std::fabs(m_3DFrame + 2.0f) > 1e-6f;
    case kManImageEffect:
      return std::fabs(m_3DFrame + 1.0f) > 1e-6f;
    default:
      return 1;
  }
}

// The result counts from 1, and 0 means there is no picture to show. UpdateFrameRect takes 1 off
// before it asks GetFrameEntry.
int ManClass::GetFrameNumber() const {
  if (!m_pImageRecord || !m_pImageData || !GetActionEntry(m_Action)) return 0;
  if (m_SeqPos < 0 || m_SeqPos > GetRecordHead()->nLastSeqPos) return 0;
  const int nFrame = SequenceAt(m_SeqPos);
  return nFrame >= 1 && nFrame <= m_ImageView.nFrameCount ? nFrame : 0;
}

void ManClass::Advance3DAnimation() {
  const GameDataHooks& hooks = g_GameDataHooks;
  if (!m_3DHandle) return;
  const bool bFast = IsFastClock();
  // On the normal clock, calls within m_FrameTime of the last step do nothing, so this can be
  // called more often than the animation moves.
  if (!bFast && IsTimeInInterval(m_3DTime, m_FrameTime)) return;
  // A frame time below 30 is made up for by speed: 10 gives 30 / 10 = 3.0, and 30 or more gives
  // 1.0.
  if (GetImageMode() == kManImage3D && hooks.pfnPlayPersonAction && hooks.pfnGetPersonFrame) {
    // A frame time of 0 plays at the fastest speed instead of dividing by zero.
    const float fSpeed =
        bFast ? 8.0f : m_FrameTime >= 30 ? 1.0f : 30.0f / static_cast<float>(m_FrameTime > 0 ? m_FrameTime : 1);
    hooks.pfnPlayPersonAction(m_3DHandle, fSpeed, m_3DLoop);
    m_3DFrame = hooks.pfnGetPersonFrame(m_3DHandle);
  } else if (GetImageMode() == kManImageEffect && hooks.pfnPlayFxPerson) {
    m_3DFrame = hooks.pfnPlayFxPerson(m_3DHandle, bFast ? 8.0f : 1.0f, m_3DLoop);
  } else {
    return;
  }
  // Fast steps leave the time stamp alone, and a call that found no usable hook has already
  // returned, so the stamp marks the last normal step.
  if (!bFast) m_3DTime = GetNowTime();
}

// Advances the animation by one frame, refreshes the frame rectangle and applies the action's own
// movement. Returns 0 when there is no entry, a 2D action has fewer than two frames or a 3D
// animation has reached its end value; neither rectangle nor position changes then.
int ManClass::NextFrame() {
  const ManActionStruct* pAction = GetActionEntry(m_Action);
  if (!pAction) return 0;
  switch (GetImageMode()) {
    case kManImage3D:
      Advance3DAnimation();
      if (std::fabs(m_3DFrame + 2.0f) <= 1e-6f) return 0;
      break;
    case kManImageEffect:
      Advance3DAnimation();
      if (std::fabs(m_3DFrame + 1.0f) <= 1e-6f) return 0;
      break;
    case kManImage2D:
      if (pAction->nFrameCount < 2) return 0;
      // With frames at positions 4 to 6 and a 0 at 7, the position runs 4, 5, 6 and back to 4.
      m_SeqPos = SequenceAt(m_SeqPos + 1) == 0 ? pAction->nFirstSeqPos : m_SeqPos + 1;
      break;
    default:
      break;
  }
  UpdateFrameRect(1, 0);
  // The action's step length moves the man only while the walking bit is clear.
  if (!(m_StatusFlag & kManStatusWalking)) {
    // A step length from the file is kept to a map's size, so the position cannot wrap.
    int nStep = std::min(pAction->nStepLength, kMaxStepLength);
    // Doubling comes before halving, so a step of 5 with both becomes 10 and then 5. Halving alone
    // gives 2, and a step of 1 halves to 0, which means no movement.
    if (g_DebugFlags & 0x1000) nStep *= 2;
    if (IsState(kManStateRole) && g_GameDataHooks.pfnMapIsHalfSpeedMap && g_GameDataHooks.pfnMapIsHalfSpeedMap(m_pMap))
      nStep /= 2;
    if (nStep > 0 && IsDir(pAction->nDir))
      MoveToPosition(ClampPosition(static_cast<std::int64_t>(m_PosX) + kDirX[pAction->nDir] * nStep),
                     ClampPosition(static_cast<std::int64_t>(m_PosY) + kDirY[pAction->nDir] * nStep));
  }
  return 1;
}

// Keeps the current action playing when the direction is unchanged or -1, and otherwise switches
// to the new direction's action at its first frame. Any other invalid direction only refreshes the
// rectangle.
void ManClass::TurnStep(int nDir) {
  if (nDir == m_Dir || nDir == -1) {
    if (GetImageMode() == kManImage2D) {
      // Also restarts when the current position itself holds 0, a case NextFrame does not test.
      if (const ManActionStruct* pAction = GetActionEntry(m_Action))
        m_SeqPos = SequenceAt(m_SeqPos) == 0 || SequenceAt(m_SeqPos + 1) == 0 ? pAction->nFirstSeqPos : m_SeqPos + 1;
    } else {
      Advance3DAnimation();
    }
  } else if (IsDir(nDir)) {
    // Only kind 1 uses the walking table; standing and special actions turn into running ones.
    m_Action = m_ActionKind != 1 ? m_RunAction[nDir] : m_WalkAction[nDir];
    m_Dir = nDir;
    if (const ManActionStruct* pNew = GetActionEntry(m_Action)) m_SeqPos = pNew->nFirstSeqPos;
  }
  UpdateFrameRect(1, 0);
}

// f counts from 0, unlike the numbers GetFrameNumber returns. The frame is valid only when the
// result is nonzero.
int ManClass::GetFrameEntry(int f, Man2DFrameStruct* pFrame) const {
  return m_pImageData &&
         GetMan2DFrame(m_pImageData, m_dwImageDataSize, m_ImageView, f, pFrame) == Man2DImageReason::Ok;
}

// Sets the frame size and offset for the current image mode and passes action and direction on to
// the 3D object. The unscaled values are written afresh on each pass, so repeated calls do not
// scale twice.
void ManClass::UpdateFrameRect(int nScale, int nCrossFade) {
  const GameDataHooks& hooks = g_GameDataHooks;
  switch (GetImageMode()) {
    case kManImage3D: {
      int nClass = IsDir(m_WantDir) ? m_SizeClass[m_WantDir] : 0;
      if (nClass < 0 || nClass > 10) nClass = 0;
      m_FrameWidth = kSizeClasses[nClass][0];
      m_FrameHeight = kSizeClasses[nClass][1];
      m_FrameOffsetX = kSizeClasses[nClass][2];
      m_FrameOffsetY = kSizeClasses[nClass][3];
      if (m_3DHandle && hooks.pfnSetPersonAction) hooks.pfnSetPersonAction(m_3DHandle, m_3DActionID, m_3DLoop, nCrossFade);
      if (m_3DHandle && hooks.pfnSetPersonDirection) hooks.pfnSetPersonDirection(m_3DHandle, m_WantDir);
      break;
    }
    case kManImageEffect:
      // The position sits at the middle of the 256 width and 200 below the top, leaving 56 beneath
      // it.
      m_FrameWidth = m_FrameHeight = 256;
      m_FrameOffsetX = -128;
      m_FrameOffsetY = -200;
      if (m_3DHandle && hooks.pfnSetFxDirection) hooks.pfnSetFxDirection(m_3DHandle, m_WantDir);
      break;
    case kManImage2D: {
      Man2DFrameStruct frame;
      const int nFrame = GetFrameNumber();
      // Returning here keeps the last rectangle and also skips the scaling below, which would
      // otherwise shrink or grow values already scaled.
      if (nFrame < 1 || !GetFrameEntry(nFrame - 1, &frame)) return;
      m_FrameWidth = frame.nWidth;
      m_FrameHeight = frame.nHeight;
      m_FrameOffsetX = frame.nOffsetX;
      m_FrameOffsetY = frame.nOffsetY;
      break;
    }
    default:
      return;
  }
  // A percent of 0 means unscaled. At 50, an 87 by 175 frame at (-44, -150) becomes 43 by 87 at
  // (-22, -75), as the divisions drop fractions.
  if (nScale && m_ScalePercent) {
    m_FrameWidth = m_FrameWidth * m_ScalePercent / 100;
    m_FrameHeight = m_FrameHeight * m_ScalePercent / 100;
    m_FrameOffsetX = m_FrameOffsetX * m_ScalePercent / 100;
    m_FrameOffsetY = m_FrameOffsetY * m_ScalePercent / 100;
  }
}
