// CWorkingHouseCameraCtrl: the workshop's seven prepared cameras (camera list entries 21..27,
// cloned into the workshop scene) and the moves between them when a station menu opens or
// closes. The workshop sets a move request, updates the control at most every 30 ms and renders
// through its current camera; a closing state waits until the request is back to 0.
#pragma once

#include "engine/core/ks_handle.h"

constexpr int kWorkingHouseCameraCount = 7;
constexpr int kWorkingHouseFirstCameraEntry = 21;

// Track flags.
constexpr unsigned kCameraTrackPlaying = 1u << 0;
constexpr unsigned kCameraTrackHeld = 1u << 1;      // ended and held on its last frame
constexpr unsigned kCameraTrackEndedPass = 1u << 2;
constexpr unsigned kCameraTrackRestarted = 1u << 3;

struct WorkingHouseCameraTrack {
  KsID dwCamera = 0;        // 0: no camera (the entry is missing)
  unsigned dwFlags = 0;
  int nLoopCount = 1;       // -1 loops for ever
  int bHold = 0;
};

// The cameras are objects of the workshop scene: they go with the scene, not with this object.
class CWorkingHouseCameraCtrl {
 public:
  explicit CWorkingHouseCameraCtrl(KsID dwSceneID);

  // Requests: 1 start view (camera 0), 2 to Compound (1), 4 back from it (2), 6 to Recycle (3),
  // 8 back (4), 10 to LevelUp (5), 12 back (6); the odd request after each waits for its end.
  void SetMoveRequest(int nRequest) { m_nRequest = nRequest; }
  int GetMoveRequest() const { return m_nRequest; }
  KsID GetCameraID() const;
  int GetCurrentIndex() const { return m_nCurrent; }
  const WorkingHouseCameraTrack& GetTrack(int i) const { return m_Tracks[i]; }
  // The request step, then, while a request is pending, the current track advances by the step.
  void Update(float fStep);
  // Camera i becomes current, its motion and field of view at frame 0, held at its end; 0..6.
  void SwitchTo(int i);

 private:
  void RequestStep();
  void AdvanceTrack(WorkingHouseCameraTrack& track, float fStep);

  KsID m_dwSceneID = 0;
  WorkingHouseCameraTrack m_Tracks[kWorkingHouseCameraCount];
  int m_nCurrent = 0;
  int m_nRequest = 0;
};
