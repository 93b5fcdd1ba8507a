// The battle camera: CombatCameraControl wraps each camera of the camera list that the battle
// uses in a CombatCamera (loaded into the combat scene on first use), plays the current
// camera's motion every 30 ms step, runs the camera sequences that the battle, its menu and the
// martial arts order with SetCameraMove (show a camera until it holds, blend between cameras,
// glide camera 9), and shakes the current camera for quakes. The 3D battle control owns it.
#pragma once

#include "engine/core/ks_handle.h"
#include "game/battle/stage/combat_progress_data.h"

// A sequence order: {camera choice, sequence step, vector, target camera index, frame count}.
// nKind is the step the sequence starts at (0: none running).
struct CameraMoveCommand {
  int nMode = 0;  // camera choice of steps 1 and 2: 1 camera 1, 2 camera 9, 3 camera 10
  int nKind = 0;
  float fTarget[3] = {0, 0, 0};
  int nCameraID = 0;  // target camera index of blends and glides
  float fDuration = 0;  // frames of a blend or glide
};

// The part of a camera that outlives its object: its swing and its initial matrix.
struct CombatCameraPersist {
  float fSwingRate;
  int nSwingFrames;
  int nSwingCounter;
  int nSwingPosition;  // -1..1
  int nSwingState;     // 0 idle, 1 start, 2 running, 3 end
  int nSwingLastDirection;
  int nSwingDirection;  // 1, 2 about z; 3, 4 about x
  float fInitialMatrix[12];
  int nSpare;
};
static_assert(sizeof(CombatCameraPersist) == 20 * 4);

constexpr int kCombatCameraPersistSlots = 64;
constexpr int kCombatQuakes = 32;

// The game-wide table of persisted blocks, keyed by engine camera id (0 = free).
struct CombatCameraPersistSlot {
  KsID dwCamera;
  CombatCameraPersist Block;
};
extern CombatCameraPersistSlot g_CombatCameraPersist[kCombatCameraPersistSlots];
// Empties the table (a new run).
void ResetCombatCameraPersist();

// Camera state flags.
enum {
  kCombatCameraPlaying = 1,
  kCombatCameraHolds = 2,  // reached its end and holds
  kCombatCameraRepeatsDone = 4,
  kCombatCameraRestarted = 8,
};

class CombatCamera {
 public:
  // Reads the lens values of the engine camera and takes its persisted block (or a free slot).
  CombatCamera(const char* pszName, KsID camera);
  // Writes the persisted block back.
  ~CombatCamera();
  CombatCamera(const CombatCamera&) = delete;
  CombatCamera& operator=(const CombatCamera&) = delete;

  // One step: motion (and field-of-view animation) by s frames, the per-frame offset, flags.
  void Update(float s);
  // Stops and rewinds the motion and clears the flags.
  void Rewind();
  void RequestOffset(const float* v);
  void RequestTurn(const float* face, const float* up);

  // Debug controls: a setter stores the value, the applier moves the camera by the change.
  enum DebugControl { kRotateZ, kRotateX, kZoom, kNearPlane, kFarPlane, kLens, kPanX, kPanY, kDollyZ, kDebugControls };
  void SetDebugValue(int nControl, float fValue);
  void ApplyDebugValue(int nControl);
  void SetDebugRate(float f) { m_fDebugRate = f; }
  // The mouse editing of the developer tools: the control's value grows by fAmount and the
  // camera moves by that times the drag factor (the debug rate, 1.0 unless set).
  void DragDebugValue(int nControl, float fAmount);
  float GetNearPlane() const { return m_fNear; }
  float GetFarPlane() const { return m_fFar; }
  float GetLens() const { return m_fLens; }

  const char* GetName() const { return m_szName; }
  KsID GetCameraID() const { return m_dwCamera; }
  int GetFlags() const { return m_dwFlags; }
  int Holds() const { return (m_dwFlags & kCombatCameraHolds) != 0; }
  int HasMotion() const { return m_bHasMotion; }
  int GetClock() const { return m_nClock; }
  CombatCameraPersist* GetPersist() { return &m_Persist; }

  int m_nRepeat = 1;  // -1 for ever
  int m_bEnded = 0;
  int m_bHold = 0;

 private:
  char m_szName[128] = {};
  KsID m_dwCamera = 0;
  float m_fNear = 0, m_fFar = 0, m_fLens = 0;
  int m_bHasMotion = 0;
  int m_bOffsetPending = 0;
  float m_fOffsetRequest[3] = {};
  float m_fOffset[3] = {};
  int m_bTurnPending = 0;
  float m_fTurnFace[3] = {}, m_fTurnUp[3] = {};
  float m_fFace[3] = {}, m_fUp[3] = {};
  int m_nClock = 0;
  float m_fDebug[kDebugControls][2] = {};  // {value, last applied}
  float m_fDebugRate = 1.0f;
  CombatCameraPersist m_Persist = {};
  int m_dwFlags = 0;
};

class CombatCameraControl {
 public:
  CombatCameraControl();
  ~CombatCameraControl() { Release(); }
  CombatCameraControl(const CombatCameraControl&) = delete;
  CombatCameraControl& operator=(const CombatCameraControl&) = delete;

  void Release();
  void Reset();
  // Camera index n (entry n of the camera list), loaded into the combat scene on first use;
  // null when the list, the scene or the model has none.
  CombatCamera* GetCamera(int nIndex);
  CombatCamera* GetNowCamera();
  int FindCamera(KsID camera) const;
  int FindCameraByName(const char* pszName) const;
  // The engine camera of index n (0 none).
  KsID GetCameraID(int nIndex) const;
  // The current camera's index (-1 none).
  int GetCameraID() const { return m_nCurrent; }
  int HasCamera(int nIndex) { return GetCamera(nIndex) != nullptr; }
  // The position of camera n's object ((0, 0, 0) without it).
  void GetPosition(int nIndex, CVector3* pOut);
  // Makes camera n current with a per-frame offset, repeat count and hold flag; 0 when n is not
  // below the camera count or the camera cannot be made.
  int SetCamera(int nIndex, const float* pVector, int nRepeat, int bHold);
  // Taken unless a sequence runs (then dropped, not queued).
  void SetCameraMove(const CameraMoveCommand& c);
  const CameraMoveCommand* GetMoveCommand() const { return &m_Move; }
  // 1..32, or 0 while a sequence runs, without a current camera or with all 32 busy.
  int StartQuake(int nKind);
  void StopQuake(int nId);
  int GetActiveQuakes() const { return m_bQuakes; }
  void Update(float fStep);
  int GetCameraFlags(int nIndex) const;
  void ResetView() {}

 private:
  void SequenceStep();
  void QuakeStep();
  void SwingStep();
  CombatCamera* Existing(int nIndex) const;
  // Camera choice 1, 2, 3 of steps 1 and 2: cameras 1, 9, 10; 0 for others.
  int ChosenCamera() const;
  // Step 3: a glide of camera 9 when it is current and the vector is not zero, else the end.
  void GlideOrEnd();
  // Pose of a camera for blends: local matrix, rotation, position, field of view.
  struct Pose {
    float m[12];
    float q[4];
    float p[3];
    float fFov;
  };
  Pose TakePose(const CombatCamera* c) const;

  int m_nCount = 0;
  int m_nCapacity = 0;
  CombatCamera** m_ppCameras = nullptr;
  int m_nCurrent = -1;
  CameraMoveCommand m_Move;
  float m_fCounter = 0;
  Pose m_Start = {};
  int m_bStartTaken = 0;  // a blend took its start pose
  DWORD m_dwNoted = 0;
  struct Quake {
    int bActive;
    int nKind;
    int nCamera;
    float fMatrix[12];
    float fFov;
    int nSteps;
  } m_Quakes[kCombatQuakes] = {};
  int m_bQuakes = 0;
};

// out = a + (b - a) x t per component.
void LerpVector(float* pOut, const float* a, const float* b, float t);
// Direction slerped, length interpolated; zero when either vector is shorter than 1e-6.
void SlerpVector(float* pOut, const float* a, const float* b, float t);
