// The workshop's keeper: loading, poses and transitions, the behaviour picker and step table,
// talk mode and the hit test.
#include "game/workshop/working_house_actor.h"

#include <cmath>
#include <cstring>
#include <new>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "engine/core/ks_extension_handles.h"
#include "engine/core/ks_geometry.h"
#include "engine/core/ks_scene_handle.h"
#include "engine/core/ks_viewport_handle.h"
#include "game/field3d/ks_rc_manager.h"
#include "game/workshop/working_house.h"

namespace {

// Runs one scene character as a state machine. An update picks a behaviour, performs one step of
// it, then advances the current action and settles the poses when that action reports its end. The
// picker and the step table share m_nBehaviour: 0 is idle, and the chains 1-2-3, 7-8-9, 13-14-15
// and 16-17-18 lead back to it. Poses go through a single transition action with two inputs, A for
// the present pose and B for the one being faded in. Without a character the update, the poses and
// the hit test do nothing.
constexpr float kKeeperFarSquared = 100000.0f;  // about 316 units
constexpr float kKeeperWalkStep = 5.0f;
constexpr float kKeeperArrive = 10.0f;
constexpr int kKeeperTransitionFrames = 5;
constexpr float kKeeperActionEnd = -2.0f;
// The keeper looks at the camera while the angle between their facings lies in this range.
constexpr float kKeeperFacingLow = 2.5132f, kKeeperFacingHigh = 3.14f;

template <class H>
H KeeperHandle(KsID id) {
  H h;
  h.SetID(id);
  return h;
}

float KeeperLength(const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

}  // namespace

CWorkingHouseActor::CWorkingHouseActor(KsID dwSceneID, CWorkingHouse* pOwner) : m_dwSceneID(dwSceneID), m_pOwner(pOwner) {
  Release();
  m_pBehaviour = new (std::nothrow) WorkingHouseActorBehaviour;
  if (!m_pBehaviour) ExitGameReport(__FILE__, __LINE__, "Create Working House Actor Failed", 0);
  // The zeroes are a working start state: mode 0 with a countdown of 0 makes the first idle pick
  // after the start-up steps begin a random turn at once.
  std::memset(m_pBehaviour, 0, sizeof *m_pBehaviour);
  TrackMemory(m_pBehaviour, static_cast<int>(sizeof *m_pBehaviour), __FILE__, __LINE__);
  if (g_pKsRcManager) m_dwCharacterID = g_pKsRcManager->GetCharacter(kWorkingHouseKeeperFile, 1);
  // The block stays allocated on this early return, so SetTalkMode still has something to write
  // to, while the methods that use the character test its id first.
  if (!m_dwCharacterID) return;
  const KsCharacterExHandle character = KeeperHandle<KsCharacterExHandle>(m_dwCharacterID);
  character.ChangeScene(m_dwSceneID);
  m_nBehaviour = 1;
  const KsBlendTreeHandle tree = KeeperHandle<KsBlendTreeHandle>(character.GetBlendTree());
  const int nPoses = tree.GetPoseCount();
  for (int pose = 0; pose < nPoses; ++pose)
    if (character.HasPose(pose)) m_PoseActions[pose] = tree.CreatePoseAction(pose);
  // -1 is the value of m_nPoseA before a pose has been played; it stands for no action.
  m_PoseActions[-1] = 0;
  m_dwTransition = tree.CreateTransitionAction(0, 0, kKeeperTransitionFrames);
  PlayTransition(0.0f);
}

CWorkingHouseActor::~CWorkingHouseActor() { Release(); }

// Each member is set back to zero after it is freed, so a second call does nothing. The character
// is deleted through its scene, which therefore has to exist still when this object is destroyed.
void CWorkingHouseActor::Release() {
  if (m_dwCharacterID) {
    const KsSceneHandle scene = KeeperHandle<KsSceneHandle>(m_dwSceneID);
    scene.DeleteCharacter(m_dwCharacterID);
    m_dwCharacterID = 0;
  }
  if (m_pBehaviour) {
    UntrackMemory(m_pBehaviour);
    delete m_pBehaviour;
    m_pBehaviour = nullptr;
  }
}

KsID CWorkingHouseActor::PoseAction(int nPose) const {
  const auto it = m_PoseActions.find(nPose);
  return it == m_PoseActions.end() ? 0 : it->second;
}

void CWorkingHouseActor::PlayTransition(float fStart) {
  KeeperHandle<KsCharacterHandle>(m_dwCharacterID).PlayAction(m_dwTransition, fStart, 0, 0, 0, 0, 0, 0);
}

// Changes the transition's inputs; the pose then runs as Update advances the action. A request for
// the pose already in A or B is dropped, so a step may ask again without restarting the animation.
void CWorkingHouseActor::PlayPose(int nPose, int bKeep, int nCrossFade) {
  if (!m_dwCharacterID || nPose == m_nPoseA || nPose == m_nPoseB) return;
  if (nPose < 0 || m_PoseActions.find(nPose) == m_PoseActions.end()) return;
  m_bKeep = bKeep;
  const KsActionHandle transition = KeeperHandle<KsActionHandle>(m_dwTransition);
  if (nCrossFade == 0 || m_nPoseA == -1) {
    m_nPoseA = nPose;
    m_nPoseB = 0;
    // B is empty here. With keep set, the end of the transition would copy that 0 into A and lose
    // the pose.
    if (nCrossFade == 0) m_bKeep = 0;
    transition.SetInputA(PoseAction(m_nPoseA));
    transition.SetInputB(PoseAction(m_nPoseB));
    PlayTransition(0.0f);
    return;
  }
  m_nPoseB = nPose;
  transition.SetInputA(PoseAction(m_nPoseA));
  transition.SetInputB(PoseAction(m_nPoseB));
  transition.SetCrossFade(nCrossFade);
  // A fade requested while the action is under way starts from the last value PlayAction returned,
  // for instance 3.0, so the motion does not jump back. The results -1 and -2 are no positions and
  // start it at 0.
  PlayTransition(m_fLastResult == -1.0f || m_fLastResult == kKeeperActionEnd ? 0.0f : m_fLastResult);
}

void CWorkingHouseActor::SetTalkMode(int bOn) {
  if (!m_pBehaviour) return;
  // Mode 3 stops the picker altogether, and state 16 replaces whatever step was running, even a
  // walk home.
  if (bOn) {
    m_pBehaviour->nMode = 3;
    m_nBehaviour = 16;
  } else {
    m_pBehaviour->nMode = 0;
  }
}

void CWorkingHouseActor::GetPosition(float* p) const {
  KeeperHandle<KsCharacterHandle>(m_dwCharacterID).GetPosition(&p[0], &p[1], &p[2]);
}

// No root is taken, so limits compared with the result must be squared as well: 300 units give
// 90000, which is not yet far, and 320 give 102400, which is.
float CWorkingHouseActor::DistanceSquaredTo(const float* t) const {
  float p[3];
  GetPosition(p);
  const float d[3] = {t[0] - p[0], t[1] - p[1], t[2] - p[2]};
  return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}

void CWorkingHouseActor::Update(float fStep) {
  if (!m_dwCharacterID || !m_pBehaviour) return;
  PickBehaviour();
  StepBehaviour();
  const KsCharacterHandle character = KeeperHandle<KsCharacterHandle>(m_dwCharacterID);
  m_fLastResult = character.PlayAction(character.GetCurrentAction(), fStep, 1, 0, 0, 0, 0, 0);
  if (m_fLastResult != kKeeperActionEnd) return;
  // The transition has finished: the kept pose becomes the present one.
  if (m_bKeep) m_nPoseA = m_nPoseB;
  // B may be cleared only after A has taken it. From A 1 and B 2, keep 1 settles at 2 and 0, while
  // keep 0 returns to 1 and 0.
  m_nPoseB = 0;
  m_bKeep = 0;
  const KsActionHandle transition = KeeperHandle<KsActionHandle>(m_dwTransition);
  transition.SetInputA(PoseAction(m_nPoseA));
  transition.SetInputB(PoseAction(m_nPoseB));
  PlayTransition(0.0f);
}

void CWorkingHouseActor::PickBehaviour() {
  WorkingHouseActorBehaviour& b = *m_pBehaviour;
  // While he talks, neither distance nor countdown starts anything; the step table still runs, so
  // the turn towards the camera can finish.
  if (b.nMode == 3) return;
  const bool bFar = DistanceSquaredTo(b.fHome) > kKeeperFarSquared;
  if (!b.bWalkingHome) {
    if (bFar) {
      // Straying interrupts a running behaviour too. bWalkingHome then keeps this branch from
      // restarting the walk at each update, which would hold the state at 7 and 8.
      b.nMode = 0;
      b.bWalkingHome = 1;
      std::memcpy(b.fTarget, b.fHome, sizeof b.fTarget);
      m_nBehaviour = 7;
      return;
    }
  } else if (m_nBehaviour == 0) {
    b.bWalkingHome = 0;
  }
  // Below this point new work starts, and that waits until the running chain has come back to 0.
  if (m_nBehaviour != 0) return;
  if (b.nMode == 0) {
    if (b.nCountdown < 1) {
      b.nCountdown = 0;
      b.nMode = 1;
      m_nBehaviour = 13;
      b.fRandomSpeed = KSRandom(0.5f, 1.2f);
      b.bRandomTurnRight = GetRandomPercent() % 2;
    } else {
      --b.nCountdown;
    }
  } else if (b.nMode == 1) {
    b.nMode = 0;
    m_nBehaviour = 16;
    // The turn is followed by facing the camera and then a pause of 200 idle updates plus a random
    // part. The countdown falls only in state 0, so the time spent on the facing turn is not taken
    // from it.
    b.nCountdown = GetRandom(500) + 200;
  }
}

void CWorkingHouseActor::StepBehaviour() {
  WorkingHouseActorBehaviour& b = *m_pBehaviour;
  const KsCharacterHandle character = KeeperHandle<KsCharacterHandle>(m_dwCharacterID);
  switch (m_nBehaviour) {
    case 1: m_nBehaviour = 2; break;
    case 2: {
      // Home and position are set together, so he starts at distance 0 from home. The side is an
      // even chance, x at 200 or -200.
      b.fHome[0] = GetRandomPercent() % 2 == 0 ? 200.0f : -200.0f;
      b.fHome[1] = 500.0f + static_cast<float>(GetRandom(20));
      b.fHome[2] = -100.0f;
      character.SetPosition(b.fHome[0], b.fHome[1], b.fHome[2]);
      PlayPose(kKeeperStandPose, 0, 0);
      m_nBehaviour = 3;
      break;
    }
    case 3: m_nBehaviour = 0; break;
    case 7: {
      float p[3], face[3], up[3];
      GetPosition(p);
      character.GetDirection(face, up);
      float d[3] = {b.fTarget[0] - p[0], b.fTarget[1] - p[1], b.fTarget[2] - p[2]};
      // Already on the target the length is 0: the division is skipped and he keeps his direction.
      if (const float n = KeeperLength(d); n > 0.0f) {
        for (float& v : d) v /= n;
        character.SetDirection(d, up);
      }
      PlayPose(kKeeperWalkPose, 0, 0);
      m_nBehaviour = 8;
      break;
    }
    case 8:
      // The step of 5 is shorter than the arrival radius of 10, so a straight walk cannot jump
      // over the target. From 316 units away it takes about 62 updates.
      character.MoveForward(kKeeperWalkStep, 0, 0, 0.0f, 0);
      if (DistanceSquaredTo(b.fTarget) < kKeeperArrive * kKeeperArrive) m_nBehaviour = 9;
      break;
    case 9:
      PlayPose(kKeeperStandPose, 1, 5);
      m_nBehaviour = 0;
      break;
    case 13:
      b.fTurned = 0.0f;
      b.fForwardSpeed = b.fRandomSpeed;
      PlayPose(kKeeperWalkPose, 1, 10);
      m_nBehaviour = 14;
      break;
    case 14: {
      const float fTurn = b.bRandomTurnRight ? 1.0f : -1.0f;
      character.MoveForward(b.fForwardSpeed, 0, 0, 0.0f, 0);
      character.TurnRight(fTurn);
      b.fTurned += fTurn;
      // The limit is drawn again at each update, so the end grows more likely as the arc grows: at
      // 250 turned, about 50 of 160 draws stop it. fTurned is negative on a left turn, hence the
      // absolute value.
      if (static_cast<float>(200 + GetRandom(160)) < std::fabs(b.fTurned)) m_nBehaviour = 15;
      break;
    }
    case 15:
      PlayPose(kKeeperStandPose, 1, 10);
      m_nBehaviour = 0;
      break;
    case 16:
      b.bFaceTurnRight = GetRandomPercent() % 2;
      m_nBehaviour = 17;
      break;
    case 17: {
      float face[3], up[3], cameraFace[3] = {}, cameraUp[3];
      // The facing is read before this update's turn, so the test below judges the direction he
      // had until now.
      character.GetDirection(face, up);
      character.TurnRight(b.bFaceTurnRight ? 3.0f : -3.0f);
      if (m_pOwner) KeeperHandle<KsObjectHandle>(m_pOwner->GetCameraID()).GetWorldDirection(cameraFace, cameraUp);
      const float la = KeeperLength(face), lb = KeeperLength(cameraFace);
      // A zero vector has no angle and would divide by zero. It counts as facing, so without an
      // owner, where cameraFace stays zero, the turn ends instead of going on for ever.
      bool bFacing = la == 0.0f || lb == 0.0f;
      if (!bFacing) {
        float c = (face[0] * cameraFace[0] + face[1] * cameraFace[1] + face[2] * cameraFace[2]) / (la * lb);
        // Rounding can push the cosine just past 1 or -1, where acos gives NaN; both comparisons
        // would then fail.
        c = std::fmax(-1.0f, std::fmin(1.0f, c));
        const float a = std::acos(c);
        // Facings that nearly oppose each other mean that he looks into the camera. An angle of
        // 150 degrees is about 2.62 and passes; 90 degrees is about 1.57 and he turns on.
        bFacing = a > kKeeperFacingLow && a < kKeeperFacingHigh;
      }
      if (bFacing) m_nBehaviour = 18;
      break;
    }
    case 18:
      PlayPose(kKeeperStandPose, 1, 10);
      m_nBehaviour = 0;
      break;
    default: break;
  }
}

int CWorkingHouseActor::HitTest(int x, int y) const {
  if (!m_dwCharacterID || !m_pOwner) return 0;
  const KsViewportHandle viewport = KeeperHandle<KsViewportHandle>(m_pOwner->GetViewportID());
  // A character is picked by its bones' boxes.
  return viewport.PickCharacter(&m_dwCharacterID, 1, m_pOwner->GetCameraID(), x, y) != 0 ? 1 : 0;
}
