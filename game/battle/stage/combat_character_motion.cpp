// Combat character motion: moves (place, hold, paths locked to their action's frames with fade
// and jump), turns (at once, over frames, over an action) and the knock-back of a hit.
#include <algorithm>
#include <cmath>

#include "base/core/clock.h"
#include "engine/core/ks_animation_handles.h"
#include "engine/core/ks_geometry.h"
#include "game/battle/fight_man_data.h"
#include "game/battle/stage/combat_character.h"
#include "game/field3d/field3d_handle.h"

namespace {

constexpr float kCombatMotionArrived = 0.001f;
constexpr float kCombatJumpPeak = 0.375f;  // share of the move's frames the jump lasts
constexpr DWORD kCombatKnockBackWait = 200;
constexpr float kCombatThrowDistance = 300.0f;

enum CombatMoveMode { kCombatMoveNone = 0, kCombatMovePlace = 1, kCombatMoveHold = 2, kCombatMovePath = 3 };

}  // namespace

void CombatCharacter::SetPosition(const CVector3& target, int nMode, const int* pParams, float fStartOpacity,
                                  float fEndOpacity) {
  m_Target = target;
  m_nMoveMode = nMode;
  for (int i = 0; i < kCombatMoveParams; ++i) m_nMoveParams[i] = pParams ? pParams[i] : 0;
  if (nMode != kCombatMovePath) return;
  m_nPathStep = 0;
  m_bPathFade = 0;
  m_bJump = 0;
  m_fStartOpacity = fStartOpacity;
  m_fEndOpacity = fEndOpacity;
}

void CombatCharacter::SetDirection(const CVector3& face, const CVector3& up, int nMode, int q0) {
  m_TargetFace = face;
  m_TargetUp = up;
  m_nTurnMode = nMode;
  for (int& q : m_nTurnParams) q = 0;
  m_nTurnParams[0] = q0;
  if (nMode == 2 || nMode == 3) m_nTurnStep = m_nTurnLeft = m_nTurnFrames = 0;
}

void CombatCharacter::PlaceNowModel(const CVector3& at) {
  if (const CFightMan* man = GetNowModel()) Field3DHandle<KsCharacterHandle>(man->GetCharacterID()).SetPosition(at.x, at.y, at.z);
}

void CombatCharacter::AdvanceNowModel(float fFrames) {
  if (const CFightMan* man = GetNowModel()) {
    const KsCharacterHandle c = Field3DHandle<KsCharacterHandle>(man->GetCharacterID());
    c.PlayAction(c.GetCurrentAction(), fFrames, 1, 1, 0, 0, 0, 0);
  }
}

void CombatCharacter::UpdateMotion(float) {
  if (!GetNowModel()) return;
  switch (m_nMoveMode) {
    case kCombatMoveNone:
    case kCombatMoveHold: break;
    case kCombatMovePlace:
      PlaceNowModel(m_Target);
      m_Position = m_Target;
      m_nMoveMode = kCombatMoveNone;
      break;
    case kCombatMovePath: StepPath(); break;
    default: m_nMoveMode = kCombatMoveNone; break;
  }
  switch (m_nTurnMode) {
    case 0: break;
    case 1: {
      CVector3 face = m_TargetFace, up = m_TargetUp;
      if (const CFightMan* man = GetNowModel()) Field3DHandle<KsCharacterHandle>(man->GetCharacterID()).SetDirection(face, up);
      m_Face = m_TargetFace, m_Up = m_TargetUp;
      m_nTurnMode = 0;
      break;
    }
    case 2: StepTurn(m_nTurnParams[0]); break;
    case 3: StepTurn(m_nTurnStep == 0 ? GetActionFrameCount(m_nTurnParams[0]) : m_nTurnFrames); break;
    default: m_nTurnMode = 0; break;
  }
}

void CombatCharacter::StepTurn(int n) {
  const CFightMan* man = GetNowModel();
  const KsCharacterHandle c = Field3DHandle<KsCharacterHandle>(man ? man->GetCharacterID() : 0);
  auto apply = [&c](CVector3 face, CVector3 up) { c.SetDirection(face, up); };
  switch (m_nTurnStep) {
    case 0:
      m_StartFace = m_Face, m_StartUp = m_Up;
      m_nTurnFrames = n;
      m_nTurnLeft = n;
      if (n > 1) {
        m_FaceStep = (m_TargetFace - m_Face) / static_cast<float>(n - 1);
        m_UpStep = (m_TargetUp - m_Up) / static_cast<float>(n - 1);
      }
      if (n == 0) {
        apply(m_TargetFace, m_TargetUp);
        m_nTurnStep = 2;
      } else {
        m_nTurnStep = 1;
      }
      break;
    case 1: {
      const float e = static_cast<float>(n - m_nTurnLeft);
      apply(m_StartFace + m_FaceStep * e, m_StartUp + m_UpStep * e);
      if (--m_nTurnLeft < 1) m_nTurnStep = 2;
      break;
    }
    case 2:
      apply(m_TargetFace, m_TargetUp);
      m_Face = m_TargetFace, m_Up = m_TargetUp;
      m_nTurnMode = 0;
      break;
    default: break;
  }
}

void CombatCharacter::FinishPath() {
  const int p3 = m_nMoveParams[3];
  if (p3 && PrepareAction(p3) == 1) PlayAction(p3, 0, 0, 0, 0);
  if (m_nState == kCombatStateEntering) m_nState = 0;
  m_nMoveMode = kCombatMoveNone;
}

void CombatCharacter::StepPath() {
  const int p0 = m_nMoveParams[0], p1 = m_nMoveParams[1], p2 = m_nMoveParams[2], p4 = m_nMoveParams[4];
  switch (m_nPathStep) {
    case 0:
      if (p1 && PrepareAction(p1) == 1) {
        m_nPathAction = p1;
        PlayAction(p1, 1, 0, 0, 0);
        AdvanceNowModel(1.0f);
        m_nPathStep = 1;
        return;
      }
      m_nPathStep = 2;
      break;
    case 1:
      if (GetNowModel()->IsEnded()) m_nPathStep = 2;
      return;
    case 2: break;
    case 3: break;
    case 4: break;
    case 5:
      if (GetNowModel()->IsEnded()) m_nPathStep = 6;
      return;
    case 6: FinishPath(); return;
    default: return;
  }

  if (m_nPathStep == 2) {
    m_nPathAction = p0 && PrepareAction(p0) == 1 ? p0 : GetNowModel()->GetPose();
    m_nPathFrames = GetActionFrameCount(m_nPathAction);
    if (m_nPathFrames <= 1) {
      PlaceNowModel(m_Target);
      m_Position = m_Target;
      m_nPathStep = 6;
      FinishPath();
      return;
    }
    const float span = static_cast<float>(m_nPathFrames - 1);
    if (m_fStartOpacity >= 0.0f && m_fEndOpacity >= 0.0f) {
      if (m_fStartOpacity == 0.0f) Show(1, 1);
      else Show(0, 1);
      m_bPathFade = 1;
      m_fPathOpacity = m_fStartOpacity;
      SetOpacity(m_fPathOpacity);
      m_fOpacityStep = (m_fEndOpacity - m_fStartOpacity) / span;
    }
    m_Step = (m_Target - m_Position) / span;
    m_PathStart = m_Position;
    if (p4) {
      m_fJump = static_cast<float>(p4) * -16.0f / (span * span);
      m_bJump = m_fJump != 0.0f ? 1 : 0;
    }
    PlayAction(m_nPathAction, 1, 0, 0, 0);
    AdvanceNowModel(1.0f);
    m_nPathStep = 3;
    return;
  }

  if (m_nPathStep == 3) {
    const CFightMan* man = GetNowModel();
    // The model's node plays the pose and then blends into pose 0, so its frame runs on past
    // the move's last frame; a frame step that is not whole also steps over it. The move stops
    // on that frame: it lands on the target and arrives instead of running past it.
    const float fLast = static_cast<float>(m_nPathFrames - 1);
    const float t = std::min(man->GetFrame(), fLast);
    if (!man->IsEnded()) {
      if (m_bPathFade) {
        m_fPathOpacity = t * m_fOpacityStep + m_fStartOpacity;
        SetOpacity(m_fPathOpacity);
      }
      int nArrived = 0;
      float* current[3] = {&m_Position.x, &m_Position.y, &m_Position.z};
      const float target[3] = {m_Target.x, m_Target.y, m_Target.z};
      const float step[3] = {m_Step.x, m_Step.y, m_Step.z};
      const float start[3] = {m_PathStart.x, m_PathStart.y, m_PathStart.z};
      for (int a = 0; a < 3; ++a) {
        if (std::fabs(target[a] - *current[a]) <= kCombatMotionArrived) ++nArrived;
        else *current[a] = t >= fLast ? target[a] : t * step[a] + start[a];
      }
      if (m_bJump) {
        const float peak = kCombatJumpPeak * static_cast<float>(m_nPathFrames);
        if (peak > t) {
          const float d = t - peak;
          m_Position.z += m_fJump * d * d + static_cast<float>(p4);
        } else {
          m_bJump = 0;
        }
      }
      PlaceNowModel(m_Position);
      if (nArrived == 3) m_nPathStep = 4;
      return;
    }
    m_nPathStep = 4;
  }

  // Arrival.
  PlaceNowModel(m_Target);
  m_Position = m_Target;
  if (m_bPathFade) {
    if (m_fEndOpacity == 0.0f) Show(1, 1);
    else Show(0, 1);
    SetOpacity(m_fEndOpacity);
  }
  if (p2 && PrepareAction(p2) == 1) {
    m_nPathAction = p2;
    PlayAction(p2, 1, 0, 0, 0);
    AdvanceNowModel(1.0f);
    m_nPathStep = 5;
    return;
  }
  m_nPathStep = 6;
  FinishPath();
}

// ---- Knock-back ----

void CombatCharacter::StartKnockBack(float dx, float dy, float dz, int nMode) {
  if (m_nState != 0 || m_nAction != kCombatActionIdle) return;
  if (m_nSide == 1 && PrepareAction(kCombatActionThrown) != 1) return;
  if (m_nSide == 0 && PrepareAction(kCombatActionHurt) != 1) return;
  m_nState = kCombatStateKnockBack;
  m_KnockDirection = CVector3(dx, dy, dz);
  m_nKnockMode = nMode;
  m_nKnockStep = 1;
}

void CombatCharacter::StepKnockBack() {
  if (m_nKnockStep == 0) return;
  if (m_pExtra && m_pExtra->nTeamSide == 1 && ExtraHp() < 1) {
    // A beaten enemy stops where it is. The knock-back frees the character again (left busy
    // for ever otherwise).
    m_nMoveMode = kCombatMoveNone;
    m_nKnockStep = 0;
    UpdateMotion(1.0f);
    m_nState = 0;
    return;
  }
  switch (m_nKnockStep) {
    case 1: {
      GetBasePosition(&m_KnockStart);
      GetBaseDirection(&m_KnockFace, &m_KnockUp);
      if (m_nKnockMode == 0) {
        float ddx = 0, ddy = 0;
        if (m_nSide == 1) ddx = KSRandom(-250.0f, 250.0f), ddy = KSRandom(250.0f, 300.0f);
        else if (m_nSide == 0) ddx = KSRandom(-20.0f, 20.0f), ddy = KSRandom(200.0f, 250.0f);
        m_KnockTarget.x = m_KnockStart.x + ddx;
        m_KnockTarget.y = m_KnockStart.y - ddy * m_KnockFace.y;
      } else if (m_nKnockMode == 1) {
        CVector3 d = m_KnockDirection;
        d.Normalize();
        if (m_nSide == 1) {
          m_KnockTarget.x = m_KnockStart.x + kCombatThrowDistance * d.x;
          m_KnockTarget.y = m_KnockStart.y + kCombatThrowDistance * d.y;
        } else if (m_nSide == 0) {
          m_KnockTarget.x = m_KnockStart.x + 10.0f * d.x;
          m_KnockTarget.y = m_KnockStart.y + kCombatThrowDistance * d.y;
        }
      } else {
        m_KnockTarget = m_KnockStart;
      }
      m_KnockTarget.z = 0.0f;
      m_nKnockStep = 2;
      break;
    }
    case 2:
      if (m_nSide == 1 || m_nSide == 0) {
        const int nAction = m_nSide == 1 ? kCombatActionThrown : kCombatActionHurt;
        const int params[kCombatMoveParams] = {nAction, 0, 0, 0, m_nSide == 1 ? 100 : 0, 0, 0, 0};
        SetPosition(m_KnockTarget, kCombatMovePath, params, -1.0f, -1.0f);
        m_nKnockFrames = GetActionFrameCount(nAction);
      }
      m_nKnockStep = 3;
      break;
    case 3:
      if (m_nMoveMode != kCombatMoveNone) break;
      PlayAction(kCombatActionIdle, 0, 0, 0, 0);
      m_dwKnockTime = GetNowTime();
      m_nKnockStep = 4;
      break;
    case 4:
      if (GetNowTime() - m_dwKnockTime > kCombatKnockBackWait) m_nKnockStep = 5;
      break;
    case 5: {
      const int params[kCombatMoveParams] = {kCombatActionRun, kCombatActionRunStart, 0, 0, 0, 0, 0, 0};
      SetPosition(m_KnockStart, kCombatMovePath, params, -1.0f, -1.0f);
      m_nKnockStep = 6;
      break;
    }
    case 6:
      if (m_nMoveMode != kCombatMoveNone) break;
      PlayIdleAction();
      m_nKnockStep = 7;
      break;
    case 7:
      SetPosition(m_KnockStart, kCombatMovePlace);
      SetDirection(m_KnockFace, m_KnockUp, 1);
      UpdateMotion(1.0f);
      m_nKnockStep = 0;
      m_nState = 0;
      if (m_pExtra && m_pExtra->nTeamSide == 0 && ExtraHp() < 1 && m_nAction != kCombatActionFallen) {
        m_pExtra->bDownShown = 1;
        PlayAction(kCombatActionFallen, 1, 0, 0, 1);
      }
      break;
    default: m_nKnockStep = 0; break;
  }
}
