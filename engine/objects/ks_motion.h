// Object motions: key tracks that, evaluated at a frame number, give an object's local matrix.
// A motion record is shared by an object and its clones (counted in its users); each object
// keeps its motion, blend tree and controller in a holder made on first need. Frames run from
// 0 to frame count - 1. Engine heaps; main thread only.
#pragma once

#include "platform/win32/win_types.h"

class KsBlendTree;
struct KsMotionController;

// Track kinds and their key values.
enum KsMotionTrackKind : DWORD {
  KS_TRACK_POSITION = 1,      // x, y, z added to the translation
  KS_TRACK_AXIS_ANGLE = 2,    // degrees, axis x, y, z
  KS_TRACK_QUATERNION = 3,    // w, x, y, z
  KS_TRACK_SCALE = 4,         // sx, sy, sz
  KS_TRACK_DISPLACEMENT = 5,  // dx, dy, dz; makes the motion relative
};

struct KsMotionTrack {
  DWORD nKind;
  DWORD bKeyed;         // 1: own key frames; 0: one key per frame of the motion
  int nKeyCount;        // keyed tracks only
  int* pKeyFrames;      // increasing; keyed tracks only
  DWORD nFloatsPerKey;  // 3 or 4 by kind
  float* pValues;       // keys x floats per key
};

// Frames one motion may hold at most, in every model and character file: far above any figure,
// far below memory trouble.
constexpr int kKsMaxMotionFrames = 1 << 20;

struct KsMotion {
  int nSlotCount;
  int nUsers;
  int nFrameCount;
  float BasePosition[3];  // added to the translation after every play
  KsMotionTrack** ppSlots;
};

struct KsMotionHolder {
  float fCurrentFrame;  // frame 0 of the last play
  KsBlendTree* pBlendTree;
  KsMotion* pMotion;
  KsMotionController* pController;
};

// Frees a track with its keys and values.
void KsFreeMotionTrack(KsMotionTrack* track);
// Takes one user; the last frees the record with its tracks.
void KsReleaseMotion(KsMotion* motion);
