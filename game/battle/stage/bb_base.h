// BBBaseClass: the player of one billboard object of the floating combat numbers. It keeps a
// start state (position, directions, size, colour, opacity, velocity, life) and 15 key tracks,
// puts an engine object back to the start state (Reset) and advances it one play step at a time
// (Play). BBTextClass (bb_text.h) derives from it and owns the object.
#pragma once

#include "engine/core/ks_handle.h"

constexpr int kBBTrackKinds = 15;
// Remaining life that never runs out, and the mark of an ended life.
constexpr int kBBLifeEndless = -2;
constexpr int kBBLifeEnded = -1;

struct BBKey {
  int nFrame;  // play time from which the key applies
  float fValue[4];
};

// Keys in strictly ascending frames, one per frame; each key is a tracked block of its own.
struct BBTrack {
  int nCount;
  int nCapacity;
  BBKey** ppKeys;
};

// Track kinds (a, b, c, d the active key's values; "motion" kinds act only in a play step with
// motion): 1 turn by d degrees about (a, b, c) in object space, 2 move by (a, b, c) along the
// object's axes, 3 scale in object space, 4 and 6 as 1 and 3 in world space, 5 move along the
// global axes, 7 add to element 0's colour (clamped 0..1), 8 add to the object's opacity
// (clamped 0..0.7), 9 show (a > 0.999) or hide, 10 alive switch, 11 add (a, b) to element 0's
// size, 12..14 nothing, 15 add step x (a, b, c) to the velocity. Only the velocity and kind 15
// scale with the step; the others act by their values per step. The active key of a track is
// the last one whose frame is not above the play time.
class BBBaseClass {
 public:
  BBBaseClass();
  ~BBBaseClass();
  BBBaseClass(const BBBaseClass&) = delete;
  BBBaseClass& operator=(const BBBaseClass&) = delete;

  // Kinds 1..15; else null.
  BBTrack* GetTrack(int nKind);
  // Stores the key (a key of the same frame gets the new values): 1, or 0 for a kind without
  // a track. nCount values (0..4) are taken, the others stay 0.
  int AddKey(int nKind, int nFrame, const float* pValues, int nCount);
  void SetStartPosition(KsID object, float x, float y, float z);
  void SetFaceDirection(KsID object, float x, float y, float z);
  void SetUpDirection(KsID object, float x, float y, float z);
  // Life and time from the start, with placement the object at the start position and
  // directions and the start velocity; alive switch from the start switch; the object shown at
  // the start opacity, emptied of its geometry (it draws nothing until it is rebuilt).
  void Reset(KsID object, int bPlacement);
  // One play step: 1 while running, 0 when ended (alive switch 0 or life run out; an ended life
  // hides element 0). The life counts down by the step truncated to an integer.
  int Play(KsID object, float fStep, int bMotion);

  int GetLife() const { return m_nLife; }
  void SetLife(int n) { m_nLife = n; }
  int GetRemainingLife() const { return m_nRemainingLife; }
  void SetRemainingLife(int n) { m_nRemainingLife = n; }
  float GetTime() const { return m_fTime; }
  void SetTime(float f) { m_fTime = f; }
  int GetAlive() const { return m_bAlive; }
  void SetAlive(int b) { m_bAlive = b; }
  void SetStartAlive(int b) { m_bStartAlive = b; }
  const float* GetVelocity() const { return m_fVelocity; }

 protected:
  // The active key of a kind at the current time, or null.
  const BBKey* ActiveKey(int nKind) const;

  int m_nLife = kBBLifeEndless;
  int m_nRemainingLife = kBBLifeEndless;
  float m_fTime = 0;
  float m_fVelocity[3] = {0, 0, 0};
  int m_bStartAlive = 1;
  int m_bAlive = 1;
  float m_fStartPosition[3] = {0, 0, 0};
  float m_fFaceDirection[3] = {0, -1, 0};
  float m_fUpDirection[3] = {0, 0, 1};
  float m_fStartSize[2] = {10, 10};
  float m_fStartColor[3] = {1, 1, 1};
  float m_fStartOpacity = 0;
  float m_fStartVelocity[3] = {0, 0, 0};
  BBTrack m_Tracks[kBBTrackKinds] = {};
};
