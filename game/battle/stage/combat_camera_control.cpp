// The battle camera: camera objects, their per-step motion, sequences, quakes and swings.
#include "game/battle/stage/combat_camera_control.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "engine/core/ks_extension_handles.h"
#include "engine/core/ks_kind_handles.h"
#include "engine/core/ks_matrix.h"
#include "engine/core/ks_object_handle.h"
#include "engine/core/ks_quaternion.h"
#include "game/battle/stage/combat_kestrel3d.h"
#include "game/field3d/ks_object_list.h"
#include "platform/win32/win_time.h"

// Runs the battle camera one step at a time. CombatCameraControl::Update advances the sequence
// held in m_Move, lets quakes and swings act only when no sequence is running, and then plays the
// current camera's motion. Cameras are loaded on first use by GetCamera into a sparse array, and
// SetCamera makes one of them current. m_Move.nKind is the sequence state: while it is not 0, new
// moves and quakes are refused. This table outlives the camera objects: the constructor reads a
// camera's block from it and the destructor writes it back, with id 0 marking a free slot.
CombatCameraPersistSlot g_CombatCameraPersist[kCombatCameraPersistSlots] = {};

namespace {

constexpr const char* kCombatCameraSource = "CombatCameraControl";
constexpr int kCombatCameraGrowth = 16;
constexpr float kCombatCameraGlideFrames = 16.0f;
constexpr DWORD kCombatCameraWait = 1000;

KsCameraExHandle CombatCameraHandle(KsID id) {
  KsCameraExHandle h;
  h.SetID(id);
  return h;
}

// The whole table is searched for the camera before a free slot is considered, so one camera never
// ends up in two slots. Returns null when the camera has none and bTakeFree is false or the table
// is full.
CombatCameraPersistSlot* CombatCameraFindSlot(KsID camera, bool bTakeFree) {
  for (auto& s : g_CombatCameraPersist)
    if (s.dwCamera == camera) return &s;
  if (!bTakeFree) return nullptr;
  for (auto& s : g_CombatCameraPersist)
    if (s.dwCamera == 0) return &s;
  return nullptr;
}

// Copies the 12 floats of the local matrix: the rotation first, the translation in elements 9 to
// 11. An id without a matrix gives the identity.
void CombatCameraLocalMatrix(KsID id, float* m) {
  const float* p = CombatCameraHandle(id).GetMatrix(0);
  if (p) std::copy(p, p + 12, m);
  else KSMatrix3x4Identity(m);
}

}  // namespace

// Call this after the cameras are deleted; a destructor that runs later writes its block back into
// the table.
void ResetCombatCameraPersist() {
  for (auto& s : g_CombatCameraPersist) s = CombatCameraPersistSlot{};
}

void LerpVector(float* pOut, const float* a, const float* b, float t) {
  for (int i = 0; i < 3; ++i) pOut[i] = a[i] + (b[i] - a[i]) * t;
}

// Turns the direction along the arc and blends the length separately. From (2,0,0) to (0,4,0) at t
// = 0.5 the direction is (0.707,0.707,0) and the length 3, giving about (2.12,2.12,0). If either
// vector is near zero it has no direction, and the result is zero.
void SlerpVector(float* pOut, const float* a, const float* b, float t) {
  const float la = std::sqrt(KSVec3Dot(a, a)), lb = std::sqrt(KSVec3Dot(b, b));
  if (la < 0.000001f || lb < 0.000001f) {
    pOut[0] = pOut[1] = pOut[2] = 0;
    return;
  }
  float na[3] = {a[0] / la, a[1] / la, a[2] / la}, nb[3] = {b[0] / lb, b[1] / lb, b[2] / lb};
  // Rounding can push the dot product slightly past 1, where acos would return NaN.
  const float angle = std::acos(std::clamp(KSVec3Dot(na, nb), -1.0f, 1.0f));
  float d[3];
  if (std::sin(angle) < 0.000001f) {
    LerpVector(d, na, nb, t);
  } else {
    const float wa = std::sin((1 - t) * angle) / std::sin(angle), wb = std::sin(t * angle) / std::sin(angle);
    for (int i = 0; i < 3; ++i) d[i] = na[i] * wa + nb[i] * wb;
  }
  KSVec3Normalize(d);
  const float l = la + (lb - la) * t;
  for (int i = 0; i < 3; ++i) pOut[i] = d[i] * l;
}

// ---- CombatCamera ----

CombatCamera::CombatCamera(const char* pszName, KsID camera) : m_dwCamera(camera) {
  std::snprintf(m_szName, sizeof m_szName, "%s", pszName ? pszName : "");
  const KsCameraExHandle h = CombatCameraHandle(camera);
  m_fNear = h.GetNearPlane();
  m_fFar = h.GetFarPlane();
  m_fLens = h.GetLens();
  m_bHasMotion = h.GetMotionCount() > 0 ? 1 : 0;
  // A saved block wins over the present matrix, so fInitialMatrix keeps the pose recorded earlier
  // for this camera, even if the camera has moved since.
  if (const CombatCameraPersistSlot* s = CombatCameraFindSlot(camera, false)) {
    m_Persist = s->Block;
  } else {
    CombatCameraLocalMatrix(camera, m_Persist.fInitialMatrix);
  }
}

CombatCamera::~CombatCamera() {
  // Every slot taken: the block is not kept.
  if (CombatCameraPersistSlot* s = CombatCameraFindSlot(m_dwCamera, true)) {
    s->dwCamera = m_dwCamera;
    s->Block = m_Persist;
  }
}

// Only stored here; the next Update makes it the active offset. A null pointer asks for no offset.
void CombatCamera::RequestOffset(const float* v) {
  m_bOffsetPending = 1;
  for (int i = 0; i < 3; ++i) m_fOffsetRequest[i] = v ? v[i] : 0.0f;
}

void CombatCamera::RequestTurn(const float* face, const float* up) {
  m_bTurnPending = 1;
  std::copy(face, face + 3, m_fTurnFace);
  std::copy(up, up + 3, m_fTurnUp);
}

void CombatCamera::Rewind() {
  const KsCameraExHandle h = CombatCameraHandle(m_dwCamera);
  h.PlayMotion(0.0f);
  if (h.HasFovAnimation()) h.PlayFovAnimation(0);
  // Clearing the flags drops a hold left from an earlier run, which SequenceStep would otherwise
  // take for the end of the new one.
  m_dwFlags = 0;
}

void CombatCamera::Update(float s) {
  m_nClock = static_cast<int>(static_cast<float>(m_nClock) + s);
  if (m_nClock >= 1000) m_nClock = 0;
  if (m_bOffsetPending) {
    std::copy(m_fOffsetRequest, m_fOffsetRequest + 3, m_fOffset);
    m_bOffsetPending = 0;
  }
  if (m_bTurnPending) {
    std::copy(m_fTurnFace, m_fTurnFace + 3, m_fFace);
    std::copy(m_fTurnUp, m_fTurnUp + 3, m_fUp);
    m_bTurnPending = 0;
  }
  const KsCameraExHandle h = CombatCameraHandle(m_dwCamera);
  KsObjectExHandle object;
  object.SetID(m_dwCamera);
  // Index of the last frame: 30 frames give 29. With 0 frames it is -1, t is not below it, and the
  // camera goes straight to the end handling below.
  const float last = static_cast<float>(object.GetMotionFrameCount() - 1);
  const float t = std::min(h.GetMotionLength() + s, last);
  if (t < last) {
    h.PlayMotion(t);
    if (h.HasFovAnimation()) h.PlayFovAnimation(static_cast<int>(t));
    h.Translate(m_fOffset[0], m_fOffset[1], m_fOffset[2], 2);
    m_dwFlags &= ~(kCombatCameraHolds | kCombatCameraRepeatsDone | kCombatCameraRestarted);
    m_dwFlags |= kCombatCameraPlaying;
    return;
  }
  if (m_bHold) {
    m_bEnded = 1;
    m_dwFlags |= kCombatCameraHolds;
  } else if (m_nRepeat != -1) {
    // The floor at 0 keeps a finished countdown from reaching -1, the value that means restarting
    // for ever.
    m_nRepeat = std::max(m_nRepeat - 1, 0);
    if (m_nRepeat == 0) m_dwFlags |= kCombatCameraRepeatsDone;
  } else {
    h.PlayMotion(0.0f);
    if (h.HasFovAnimation()) h.PlayFovAnimation(0);
    m_dwFlags |= kCombatCameraRestarted;
  }
}

void CombatCamera::SetDebugValue(int nControl, float fValue) {
  if (nControl >= 0 && nControl < kDebugControls) m_fDebug[nControl][0] = fValue;
}

void CombatCamera::ApplyDebugValue(int nControl) {
  if (nControl < 0 || nControl >= kDebugControls) return;
  // Only the change since the last call is applied: wanted 5 and applied 3 give 2 times the rate,
  // and a repeated call gives 0.
  const float d = (m_fDebug[nControl][0] - m_fDebug[nControl][1]) * m_fDebugRate;
  m_fDebug[nControl][1] = m_fDebug[nControl][0];
  const KsCameraExHandle h = CombatCameraHandle(m_dwCamera);
  switch (nControl) {
    case kRotateZ: h.Rotate(2, d, 1); break;
    case kRotateX: h.Rotate(0, d, 1); break;
    case kZoom: h.Translate(0, d, 0, 1); break;
    case kNearPlane: h.SetNearPlane(m_fNear += d); break;
    case kFarPlane: h.SetFarPlane(m_fFar += d); break;
    case kLens: h.SetLens(m_fLens += d); break;
    case kPanX: h.Translate(d, 0, 0, 1); break;
    case kPanY: h.Translate(0, d, 0, 1); break;
    case kDollyZ: h.Translate(0, 0, d, 1); break;
    default: break;
  }
}

void CombatCamera::DragDebugValue(int nControl, float fAmount) {
  if (nControl < 0 || nControl >= kDebugControls) return;
  SetDebugValue(nControl, m_fDebug[nControl][0] + fAmount);
  ApplyDebugValue(nControl);
}

// ---- CombatCameraControl ----

CombatCameraControl::CombatCameraControl() = default;

void CombatCameraControl::Release() {
  for (int i = 0; i < m_nCapacity; ++i) {
    if (!m_ppCameras[i]) continue;
    UntrackMemory(m_ppCameras[i]);
    delete m_ppCameras[i];
  }
  FreeMemory(m_ppCameras);
  m_ppCameras = nullptr;
  m_nCount = m_nCapacity = 0;
  m_nCurrent = -1;
}

void CombatCameraControl::Reset() {
  Release();
  for (Quake& q : m_Quakes) q = Quake{};
  m_bQuakes = 0;
}

CombatCamera* CombatCameraControl::Existing(int nIndex) const {
  return nIndex >= 0 && nIndex < m_nCapacity ? m_ppCameras[nIndex] : nullptr;
}

// Loads a camera on first use and returns the same object afterwards. Index 0 is never a camera,
// and null comes back when there is no name for the index, no g_pCombatKestrel3D or the load
// fails.
CombatCamera* CombatCameraControl::GetCamera(int nIndex) {
  if (nIndex < 1) return nullptr;
  if (CombatCamera* c = Existing(nIndex)) return c;
  const char* pszName = g_pKsObjectList ? g_pKsObjectList->GetCameraEntry(nIndex) : nullptr;
  if (!pszName || !g_pCombatKestrel3D) return nullptr;
  const KsID id = g_pCombatKestrel3D->LoadCamera(pszName);
  if (!id) return nullptr;
  if (nIndex >= m_nCapacity) {
    const int capacity = nIndex + kCombatCameraGrowth;
    auto** grown = static_cast<CombatCamera**>(
        ReallocateMemory(m_ppCameras, static_cast<size_t>(capacity), sizeof(CombatCamera*), __FILE__, __LINE__));
    if (!grown) ExitGameReport(kCombatCameraSource, __LINE__, "", 0);
    // A null cell means not loaded, so the added cells must be cleared: index 20 in an empty array
    // gives 36 cells.
    for (int i = m_nCapacity; i < capacity; ++i) grown[i] = nullptr;
    m_ppCameras = grown;
    m_nCapacity = capacity;
  }
  auto* c = new (std::nothrow) CombatCamera(pszName, id);
  if (!c) ExitGameReport(kCombatCameraSource, __LINE__, "", 0);
  TrackMemory(c, sizeof(CombatCamera), kCombatCameraSource, __LINE__);
  m_ppCameras[nIndex] = c;
  // One past the highest loaded index, not a number of cameras; SetCamera uses it as its limit.
  m_nCount = std::max(m_nCount, nIndex + 1);
  return c;
}

CombatCamera* CombatCameraControl::GetNowCamera() {
  if (!g_pCombatKestrel3D || !g_pCombatKestrel3D->GetSceneID()) return nullptr;
  // Goes by the camera the engine currently shows, not by m_nCurrent, and gives null when that
  // camera was not loaded through GetCamera.
  return Existing(FindCamera(g_pCombatKestrel3D->GetCameraID()));
}

int CombatCameraControl::FindCamera(KsID camera) const {
  for (int i = 0; i < m_nCapacity; ++i)
    if (m_ppCameras[i] && camera && m_ppCameras[i]->GetCameraID() == camera) return i;
  return -1;
}

int CombatCameraControl::FindCameraByName(const char* pszName) const {
  for (int i = 0; i < m_nCapacity; ++i)
    if (m_ppCameras[i] && pszName && std::strcmp(m_ppCameras[i]->GetName(), pszName) == 0) return i;
  return -1;
}

KsID CombatCameraControl::GetCameraID(int nIndex) const {
  const CombatCamera* c = Existing(nIndex);
  return c ? c->GetCameraID() : 0;
}

int CombatCameraControl::GetCameraFlags(int nIndex) const {
  const CombatCamera* c = Existing(nIndex);
  return c ? c->GetFlags() : 0;
}

void CombatCameraControl::GetPosition(int nIndex, CVector3* pOut) {
  if (!pOut) return;
  *pOut = CVector3();
  if (const CombatCamera* c = GetCamera(nIndex))
    CombatCameraHandle(c->GetCameraID()).GetPosition(&pOut->x, &pOut->y, &pOut->z);
}

int CombatCameraControl::SetCamera(int nIndex, const float* pVector, int nRepeat, int bHold) {
  // Indices above the highest one loaded are refused before GetCamera could load them, so callers
  // such as SequenceStep load the camera with GetCamera first.
  if (nIndex >= m_nCount) return 0;
  CombatCamera* c = GetCamera(nIndex);
  if (!c) return 0;
  c->Rewind();
  c->RequestOffset(pVector);
  c->m_nRepeat = nRepeat;
  c->m_bHold = bHold;
  c->m_bEnded = 0;
  if (g_pCombatKestrel3D) g_pCombatKestrel3D->SetCamera(c->GetCameraID());
  m_nCurrent = nIndex;
  return 1;
}

void CombatCameraControl::SetCameraMove(const CameraMoveCommand& c) {
  if (m_Move.nKind != 0) return;
  m_Move = c;
}

// ---- Quakes ----

int CombatCameraControl::StartQuake(int nKind) {
  if (m_Move.nKind != 0) return 0;
  const CombatCamera* c = GetNowCamera();
  if (!c) return 0;
  for (int i = 0; i < kCombatQuakes; ++i) {
    Quake& q = m_Quakes[i];
    if (q.bActive) continue;
    q = Quake{};
    q.bActive = 1;
    q.nKind = nKind;
    q.nCamera = FindCamera(c->GetCameraID());
    CombatCameraLocalMatrix(c->GetCameraID(), q.fMatrix);
    q.fFov = CombatCameraHandle(c->GetCameraID()).GetFOV();
    m_bQuakes = 1;
    return i + 1;
  }
  return 0;
}

void CombatCameraControl::StopQuake(int nId) {
  if (m_Move.nKind != 0 || nId < 1 || nId > kCombatQuakes) return;
  Quake& q = m_Quakes[nId - 1];
  if (const CombatCamera* c = q.bActive ? Existing(q.nCamera) : nullptr) {
    const KsCameraExHandle h = CombatCameraHandle(c->GetCameraID());
    h.SetMatrix(q.fMatrix, 0);
    h.SetFOV(q.fFov);
  }
  q = Quake{};
  m_bQuakes = 0;
  for (const Quake& other : m_Quakes)
    if (other.bActive) m_bQuakes = 1;
}

void CombatCameraControl::QuakeStep() {
  if (!m_bQuakes) return;
  for (int i = 0; i < kCombatQuakes; ++i) {
    Quake& q = m_Quakes[i];
    if (!q.bActive) continue;
    const CombatCamera* c = Existing(q.nCamera);
    if (!c) {
      StopQuake(i + 1);
      return;
    }
    const int a = q.nKind == 1 ? 5 : 2;
    const float s = GetRandom(10) % 2 ? -1.0f : 1.0f;
    const KsCameraExHandle h = CombatCameraHandle(c->GetCameraID());
    h.SetFOV(q.fFov);
    // The saved view is put back before each shake, so offsets do not add up over the steps.
    h.SetMatrix(q.fMatrix, 0);
    if (q.nSteps % 2) {
      const float x = static_cast<float>(GetRandom(a)) * s, y = static_cast<float>(GetRandom(a)) * s,
                  z = static_cast<float>(GetRandom(a)) * s;
      h.Translate(x, y, z, 1);
    }
    ++q.nSteps;
    // Kind 1 ends itself after steps 0 to 5; other kinds go on until StopQuake is called.
    if (q.nKind == 1 && q.nSteps >= 6) StopQuake(i + 1);
    // Only the first active quake is played; a later one waits until it has stopped.
    return;
  }
}

// ---- Swing ----

void CombatCameraControl::SwingStep() {
  CombatCamera* c = GetNowCamera();
  if (!c) return;
  CombatCameraPersist& w = *c->GetPersist();
  // State 0 is idle, 1 sets the swing up, 2 turns the camera, 3 closes the swing. The state sits
  // in the persistent block, so it survives a rebuild of the camera object.
  switch (w.nSwingState) {
    case 1:
      w.nSwingCounter = 0;
      if (w.nSwingDirection == 1) {
        // Positions run from -1 to 1. At -1 another swing this way gives -2, is put back to -1 and
        // ends without turning.
        if (--w.nSwingPosition < -1) {
          w.nSwingPosition = -1, w.nSwingState = 0;
          return;
        }
        w.fSwingRate = -0.4f;
      } else if (w.nSwingDirection == 2) {
        if (++w.nSwingPosition > 1) {
          w.nSwingPosition = 1, w.nSwingState = 0;
          return;
        }
        w.fSwingRate = 0.4f;
      }
      w.nSwingFrames = 10;
      w.nSwingState = 2;
      break;
    case 2: {
      // The turn shrinks each step: with 10 frames and a rate of 0.4 it goes 4.0, 3.6, down to 0
      // over 11 steps, 22 in total.
      const float degrees = static_cast<float>(w.nSwingFrames - w.nSwingCounter) * w.fSwingRate;
      const KsCameraExHandle h = CombatCameraHandle(c->GetCameraID());
      if (w.nSwingDirection == 1 || w.nSwingDirection == 2) h.Rotate(2, degrees, 1);
      else if (w.nSwingDirection == 3 || w.nSwingDirection == 4) h.Rotate(0, degrees, 1);
      if (++w.nSwingCounter > w.nSwingFrames) w.nSwingState = 3;
      break;
    }
    case 3:
      w.nSwingLastDirection = w.nSwingDirection;
      w.nSwingState = 0;
      break;
    default: break;
  }
}

// ---- Sequences ----

int CombatCameraControl::ChosenCamera() const {
  switch (m_Move.nMode) {
    case 1: return 1;
    case 2: return 9;
    case 3: return 10;
    default: return 0;
  }
}

void CombatCameraControl::GlideOrEnd() {
  const float* v = m_Move.fTarget;
  const bool bMoved = std::fabs(v[0]) > 0.001f || std::fabs(v[1]) > 0.001f || std::fabs(v[2]) > 0.001f;
  // Only camera 9 glides, and only for a target with some component beyond 0.001; otherwise the
  // sequence ends here.
  if (m_nCurrent == 9 && bMoved) {
    m_Move.nCameraID = 9;
    m_Move.fDuration = kCombatCameraGlideFrames;
    m_Move.nKind = 19;
  } else {
    m_Move.nKind = 0;
  }
}

CombatCameraControl::Pose CombatCameraControl::TakePose(const CombatCamera* c) const {
  Pose p{};
  CombatCameraLocalMatrix(c->GetCameraID(), p.m);
  KSMatrixToQuaternion(p.m, p.q);
  KSMatrixGetTranslation(p.m, p.p);
  p.fFov = CombatCameraHandle(c->GetCameraID()).GetFOV();
  return p;
}

void CombatCameraControl::SequenceStep() {
  static const float kNoOffset[3] = {0, 0, 0};
  // An alias of m_Move.nKind: assigning to step moves the sequence on, and 0 ends it. One state
  // runs per call.
  int& step = m_Move.nKind;
  auto holds = [this](int n) { return m_nCurrent == n && Existing(n) && Existing(n)->Holds(); };
  switch (step) {
    case 1: {
      const int n = ChosenCamera();
      if (n && GetCamera(n)) {
        SetCamera(n, m_Move.fTarget, 1, 1);
        step = 2;
      } else {
        step = 3;
      }
      break;
    }
    case 2:
      if (holds(ChosenCamera())) step = 3;
      break;
    case 3: GlideOrEnd(); break;
    case 4:
      if (GetCamera(5) && GetCamera(6)) {
        SetCamera(5, kNoOffset, 1, 1);
        step = 5;
      } else {
        step = 9;
      }
      break;
    case 5:
      if (holds(5)) SetCamera(1, kNoOffset, 1, 1);
      else if (holds(1)) step = 6;
      break;
    case 7:
      if (GetCamera(7) && GetCamera(6)) {
        SetCamera(7, kNoOffset, 1, 1);
        step = 8;
      } else {
        step = 9;
      }
      break;
    case 8:
      if (holds(7)) step = 9;
      break;
    case 6:
    case 9:
    case 12:
    case 21: step = 0; break;
    case 13:
      if (GetCamera(2)) {
        SetCamera(2, kNoOffset, 1, 1);
        step = 14;
      } else {
        m_dwNoted = timeGetTime();
        step = 15;
      }
      break;
    case 14:
      if (holds(2)) {
        m_dwNoted = timeGetTime();
        step = 15;
      }
      break;
    case 15:
      // Unsigned subtraction stays right when timeGetTime wraps round to 0.
      if (timeGetTime() - m_dwNoted >= kCombatCameraWait) step = 0;
      break;
    case 16: {
      const CombatCamera* from = Existing(m_nCurrent);
      const CombatCamera* to = GetCamera(m_Move.nCameraID);
      if (m_Move.nCameraID == m_nCurrent && from) {
        step = 0;
      } else if (!from || !to) {
        step = 18;
      } else {
        // Saved because state 17 moves this same camera, and state 18 needs its own view back.
        m_Start = TakePose(from);
        m_bStartTaken = 1;
        m_fCounter = 0;
        step = 17;
      }
      break;
    }
    case 17: {
      const CombatCamera* from = Existing(m_nCurrent);
      const CombatCamera* to = Existing(m_Move.nCameraID);
      if (!from || !to) {
        step = 18;
        break;
      }
      // A duration of 10 gives t = 0, 0.1 up to 0.9; state 18 then switches to the target camera
      // itself. A duration of 0 gives 1 at once.
      const float t = m_Move.fDuration > 0 ? m_fCounter / m_Move.fDuration : 1.0f;
      const Pose end = TakePose(to);
      float q[4], m[12], p[3];
      std::copy(m_Start.m, m_Start.m + 12, m);
      KSQuaternionSlerp(m_Start.q, end.q, t, q);
      KSQuaternionToMatrix(q, m);
      LerpVector(p, m_Start.p, end.p, t);
      m[9] = p[0], m[10] = p[1], m[11] = p[2];
      const KsCameraExHandle h = CombatCameraHandle(from->GetCameraID());
      h.SetMatrix(m, 0);
      h.SetFOV(m_Start.fFov + (end.fFov - m_Start.fFov) * t);
      m_fCounter += 1;
      if (m_fCounter >= m_Move.fDuration) step = 18;
      break;
    }
    case 18: {
      // Must run before SetCamera changes m_nCurrent, or the view would go back onto the wrong
      // camera. Without a saved pose, as when state 16 found a camera missing, nothing is
      // restored.
      if (const CombatCamera* from = Existing(m_nCurrent); from && m_bStartTaken) {
        const KsCameraExHandle h = CombatCameraHandle(from->GetCameraID());
        h.SetFOV(m_Start.fFov);
        h.SetMatrix(m_Start.m, 0);
      }
      m_Start = Pose{};
      m_bStartTaken = 0;
      SetCamera(m_Move.nCameraID, m_Move.fTarget, 1, 1);
      GlideOrEnd();
      break;
    }
    case 19: {
      const CombatCamera* c = m_nCurrent == 9 ? Existing(9) : nullptr;
      if (!c) {
        step = 0;
        break;
      }
      m_Start = TakePose(c);
      m_fCounter = 0;
      step = 20;
      break;
    }
    case 20: {
      const CombatCamera* c = Existing(9);
      if (!c) {
        step = 0;
        break;
      }
      const float t = m_Move.fDuration > 0 ? m_fCounter / m_Move.fDuration : 1.0f;
      float p[3];
      LerpVector(p, m_Start.p, m_Move.fTarget, t);
      float m[12];
      // Rotation stays as at the start of the glide; only elements 9 to 11, the position, are
      // replaced.
      std::copy(m_Start.m, m_Start.m + 12, m);
      m[9] = p[0], m[10] = p[1], m[11] = p[2];
      CombatCameraHandle(c->GetCameraID()).SetMatrix(m, 0);
      m_fCounter += 1;
      if (m_fCounter >= m_Move.fDuration) step = 21;
      break;
    }
    default: break;  // 0 none; 10 and 11 do nothing
  }
}

void CombatCameraControl::Update(float fStep) {
  SequenceStep();
  // SequenceStep may just have ended the sequence, so this is tested after it. QuakeStep needs
  // state 0, because StopQuake ignores calls during a sequence.
  if (m_Move.nKind == 0) {
    QuakeStep();
    SwingStep();
  }
  // Runs even during a sequence: it raises the hold flag that SequenceStep waits for on a later
  // call.
  if (CombatCamera* c = GetNowCamera()) c->Update(fStep);
}
