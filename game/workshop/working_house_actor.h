// CWorkingHouseActor: the workshop's keeper, an old man made with the scene load and deleted
// with its release. He stands at a home drawn anew at each load, now and then turns in a short
// arc, walks back when he strays more than about 316 units, turns to face the camera, and faces
// it while the player talks to him. The scene update advances him at most every 30 ms by 1.0;
// a click on him (HitTest) starts the talk. Without his character file he does nothing.
#pragma once

#include <map>

#include "engine/core/ks_handle.h"

class CWorkingHouse;

constexpr char kWorkingHouseKeeperFile[] =
    "Data\\Characters\\Important_npc\\r0612guwanoldman\\r0612_1_map\\r0612_1_map.BWC";

// Poses of the keeper's character: 1 standing, 2 walking.
constexpr int kKeeperStandPose = 1;
constexpr int kKeeperWalkPose = 2;

// The keeper's behaviour block (zero at creation).
struct WorkingHouseActorBehaviour {
  float fHome[3];
  int nCountdown;      // idle updates until the next random turn
  int bWalkingHome;
  int nMode;           // 0 idle, 1 a random turn was made, 3 talking
  float fTarget[3];
  int bFaceTurnRight;  // turn direction while facing the camera
  int bRandomTurnRight;
  float fRandomSpeed;
  float fForwardSpeed;
  float fTurned;       // degrees turned so far in a random turn
};

class CWorkingHouseActor {
 public:
  CWorkingHouseActor(KsID dwSceneID, CWorkingHouse* pOwner);
  ~CWorkingHouseActor();
  CWorkingHouseActor(const CWorkingHouseActor&) = delete;
  CWorkingHouseActor& operator=(const CWorkingHouseActor&) = delete;

  // The behaviour picker, the behaviour step, then the animation by the step.
  void Update(float fStep);
  // On: mode 3 and a turn to face the camera; off: mode 0.
  void SetTalkMode(int bOn);
  // 1 when the keeper is under the screen point in the workshop's viewport and camera.
  int HitTest(int x, int y) const;
  // Pose p at once (nCrossFade 0) or cross-faded from the present one; nothing for the pose
  // held (A or B) or one the character lacks.
  void PlayPose(int nPose, int bKeep, int nCrossFade);

  KsID GetCharacterID() const { return m_dwCharacterID; }
  int GetBehaviourState() const { return m_nBehaviour; }
  void SetBehaviourState(int n) { m_nBehaviour = n; }
  int GetPoseA() const { return m_nPoseA; }
  int GetPoseB() const { return m_nPoseB; }
  int GetKeep() const { return m_bKeep; }
  WorkingHouseActorBehaviour* GetBehaviour() const { return m_pBehaviour; }

 private:
  void Release();
  void PickBehaviour();
  void StepBehaviour();
  KsID PoseAction(int nPose) const;
  void PlayTransition(float fStart);
  void GetPosition(float* p) const;
  float DistanceSquaredTo(const float* p) const;

  KsID m_dwSceneID = 0;
  CWorkingHouse* m_pOwner = nullptr;
  KsID m_dwCharacterID = 0;
  std::map<int, KsID> m_PoseActions;
  int m_nPoseA = -1, m_nPoseB = 0;
  KsID m_dwTransition = 0;
  int m_bKeep = 0;
  float m_fLastResult = 0.0f;
  int m_nBehaviour = 0;
  WorkingHouseActorBehaviour* m_pBehaviour = nullptr;
};
