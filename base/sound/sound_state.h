// The sound layer's one state record, shared by its effect, music and 3D parts.
#pragma once

#include "base/sound/qk_sound.h"

struct Sound3DRecord {
  int nId;
  H3DSAMPLE hSample;
  void* pData;
  float fPosition[3];
  float fMinDistance;
  float fMaxDistance;
  float fOrientation[3];
  int nLoopCount;
};

struct SoundLayerState {
  bool bStarted = false;
  SoundSettings* pSettings = nullptr;
  SoundStartupRecord record{};
  HDIGDRIVER hDriver = nullptr;
  HSAMPLE hSamples[kSampleHandleCount] = {};
  void* pSampleData[kSampleHandleCount] = {};
  int nHandleCount = 0;
  int nLastId = 0;
  int nLastChannel = -1;  // 0-based handle, -1 none
  // The ids of the samples played, the last kPlayedSoundLogSize of them (index count % size).
  int nPlayedIds[kPlayedSoundLogSize] = {};
  int nPlayedCount = 0;
  // Music and CD audio.
  HSTREAM hStream = nullptr;
  int nMusicActive = 0;
  HREDBOOK hCD = nullptr;
  char cCDDrive = 0;
  int nCDTracks = 0;
  int nCDTrack = 0;
  int nCDLoops = 0;
  int nCDPlaying = 0;
  // 3D.
  HPROVIDER hProvider = 0;
  H3DPOBJECT hListener = nullptr;
  Sound3DRecord records3D[kSampleHandleCount] = {};
  int n3DCount = 0;
  float fEffectsLevel = 0.0f;
};

extern SoundLayerState g_Sound;

// Frees a sound's data: out of the tracker, back to the sound library's heap.
void FreeSoundData(void*& data);
