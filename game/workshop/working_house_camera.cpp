// The workshop's camera control: cloning the seven cameras, the move requests and the tracks.
#include "game/workshop/working_house_camera.h"

#include "engine/core/ks_extension_handles.h"
#include "engine/core/ks_kind_handles.h"
#include "game/field3d/ks_object_list.h"
#include "game/field3d/ks_rc_manager.h"

namespace {

// Holds a set of cameras and plays the motion of one of them when a move is requested. Update
// first turns the request into a camera switch or checks whether the running move has ended, then
// advances the current track while a request is still pending. The track's held flag carries the
// end of the motion back to the request step, which sets the request to 0.
KsCameraHandle WorkingHouseCamera(KsID id) {
  KsCameraHandle h;
  h.SetID(id);
  return h;
}

}  // namespace

CWorkingHouseCameraCtrl::CWorkingHouseCameraCtrl(KsID dwSceneID) : m_dwSceneID(dwSceneID) {
  for (int i = 0; i < kWorkingHouseCameraCount; ++i) {
    const char* pszEntry = g_pKsObjectList ? g_pKsObjectList->GetCameraEntry(kWorkingHouseFirstCameraEntry + i) : nullptr;
    // A missing camera leaves its track with id 0 but keeps its index, so the fixed link between
    // requests and cameras still holds.
    if (!pszEntry || !*pszEntry || !g_pKsRcManager) continue;
    const KsID id = g_pKsRcManager->GetModel(pszEntry);
    if (!id) continue;
    WorkingHouseCamera(id).ChangeScene(m_dwSceneID);
    m_Tracks[i].dwCamera = id;
  }
}

KsID CWorkingHouseCameraCtrl::GetCameraID() const {
  return m_nCurrent >= 0 && m_nCurrent < kWorkingHouseCameraCount ? m_Tracks[m_nCurrent].dwCamera : 0;
}

void CWorkingHouseCameraCtrl::Update(float fStep) {
  if (m_nCurrent < 0) return;
  RequestStep();
  if (m_nRequest != 0 && m_nCurrent < kWorkingHouseCameraCount) AdvanceTrack(m_Tracks[m_nCurrent], fStep);
}

// An even request starts a move and becomes the odd one that waits for it: 6 switches to camera 3
// and turns into 7, which stays until track 3 is held. Request 1 drops to 0 at once, so the start
// view stays at frame 0.
void CWorkingHouseCameraCtrl::RequestStep() {
  if (m_nRequest == 1) {
    SwitchTo(0);
    m_nRequest = 0;
  } else if (m_nRequest >= 2 && m_nRequest <= 12 && m_nRequest % 2 == 0) {
    // 2 -> camera 1 and 3, 4 -> camera 2 and 5, ..., 12 -> camera 6 and 13.
    SwitchTo(m_nRequest / 2);
    m_nRequest += 1;
  } else if (m_nRequest >= 3 && m_nRequest <= 13 && m_nRequest % 2 == 1) {
    const int nCamera = (m_nRequest - 1) / 2;
    if (m_nCurrent == nCamera && (m_Tracks[nCamera].dwFlags & kCameraTrackHeld)) m_nRequest = 0;
  }
}

void CWorkingHouseCameraCtrl::SwitchTo(int i) {
  if (i < 0 || i >= kWorkingHouseCameraCount) return;
  m_nCurrent = i;
  WorkingHouseCameraTrack& track = m_Tracks[i];
  // A held flag left from an earlier run would end the new request before its motion had played.
  track.dwFlags &= ~0xFFu;
  const KsCameraHandle camera = WorkingHouseCamera(track.dwCamera);
  if (camera.GetMotionCount() > 0) camera.PlayMotion(0.0f);
  if (camera.HasFovAnimation()) camera.PlayFovAnimation(0);
  track.nLoopCount = 1;
  track.bHold = 1;
}

void CWorkingHouseCameraCtrl::AdvanceTrack(WorkingHouseCameraTrack& track, float fStep) {
  KsObjectExHandle object;
  object.SetID(track.dwCamera);
  const KsCameraHandle camera = WorkingHouseCamera(track.dwCamera);
  const float fPosition = camera.GetMotionLength() + fStep;
  // A track without a camera has no frames: it counts as ended at once.
  const float fLast = static_cast<float>(object.GetMotionFrameCount() - 1);
  // With 31 frames the last is 30: position 29.5 with a step of 1.0 gives 30.5 and ends the track.
  // The motion is not played past the end, so a held camera stays where the last step put it.
  if (fPosition >= fLast) {
    if (track.bHold) {
      track.dwFlags |= kCameraTrackHeld;
    } else if (track.nLoopCount == -1) {
      camera.PlayMotion(0.0f);
      if (camera.HasFovAnimation()) camera.PlayFovAnimation(0);
      track.dwFlags |= kCameraTrackRestarted;
    } else {
      --track.nLoopCount;
      track.dwFlags |= kCameraTrackEndedPass;
    }
    return;
  }
  if (camera.HasFovAnimation()) camera.PlayFovAnimation(static_cast<int>(fPosition));
  camera.PlayMotion(fPosition);
  track.dwFlags &= ~(kCameraTrackHeld | kCameraTrackEndedPass | kCameraTrackRestarted);
  track.dwFlags |= kCameraTrackPlaying;
}
