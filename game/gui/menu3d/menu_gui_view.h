// The 3D view record that every menu control carries: the view's world, scene, camera and
// viewport, the values its layout gives (camera place and turn, step), and nine doll slots,
// each with a character, its poses and a prop. The layout reader fills the values; the shared
// menu scene (menu_kestrel3d.h) loads, poses, animates and releases what the slots hold.
#pragma once

#include <vector>

#include "engine/core/ks_handle.h"

constexpr int kMenuDollSlots = 9;

// One doll slot. A slot is empty while dwCharacterID is 0; a prop has its own id beside it.
struct MenuGUIDoll {
  KsID dwCharacterID = 0;
  DWORD dwAvatarID = 0;
  KsID dwTransitionID = 0;        // the action the slot's poses are played through
  std::vector<KsID> PoseActions;  // pose action of pose p at p + 1; entry 0 (pose -1) stays 0
  int nFacialID = -1;             // -1: no facial animation
  int nCurrentPose = 0;
  int nNextPose = 0;
  int bReturn = 0;
  float fLastResult = 0.0f;       // what the last play of the doll's action returned
  KsID dwPropID = 0;
  float fPosition[3] = {};

  // The pose's action, 0 for pose -1 and for a pose the table does not hold.
  KsID PoseAction(int nPose) const {
    const size_t index = static_cast<size_t>(nPose) + 1;
    return nPose >= -1 && index < PoseActions.size() ? PoseActions[index] : 0;
  }
};

struct MenuGUIView {
  KsID dwWorldID = 0;
  KsID dwSceneID = 0;     // 0: the control has no view
  KsID dwCameraID = 0;
  KsID dwViewportID = 0;
  float fColor[4] = {};   // kept from the layout; no effect on the view
  float fCamera[3] = {};
  float fFace[3] = {};    // camera turn angles in degrees
  float fUp[3] = {};      // kept from the layout; no effect on the view
  float fSkip = 0.0f;     // doll advance per update, and the camera turn per update
  MenuGUIDoll Dolls[kMenuDollSlots];
  // When the view's dolls last advanced; each view keeps its own pace.
  DWORD dwDollTime = 0;
  int bDollTimeSet = 0;
};
