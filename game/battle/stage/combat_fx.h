// The battle's effects on the engine: CombatFx, one playable effect loaded by name through the
// cached resource manager into a scene (scene effects, status effects, markers, martial arts);
// and CombatEffect, a martial art's fly effect chosen by effect id from the control's effect
// list, placed or glided to a target over its life and released once it has ended.
#pragma once

#include "engine/core/ks_id.h"
#include "game/battle/stage/combat_progress_data.h"

class KsFXExt;

class CombatFx {
 public:
  // Loads the effect; with bKeepHeap outside the battle modes the heap selection is left alone.
  CombatFx(KsID scene, int bKeepHeap, const char* pszName);
  ~CombatFx();
  CombatFx(const CombatFx&) = delete;
  CombatFx& operator=(const CombatFx&) = delete;

  void Play();
  void Stop();
  // Resets the engine effect (its objects back to frame 0).
  void Reset();
  // Advances by the frames from the current frame (start -100) or the given one; 0 once the
  // effect's frame has passed its life (never for an endless effect), and without an effect.
  int Advance(float fFrames, float fStartFrame);
  int IsPlaying() const { return m_bPlaying; }
  void SetZMode(int nMode);
  // Binds the effect to a character: the root takes its place, sword trails (with bBindSwords)
  // its named parts, sphere emitters a part's or the base object's position, other objects
  // hang from their host, their named part or the base object.
  void AttachToCharacter(KsID character, int bBindSwords);
  // Binds the effect to one engine object (scene effect markers): the root takes its place,
  // emitters go back to their initial place, objects hang from their host or from the object.
  void AttachToObject(KsID object);
  KsFXExt* GetFx() const { return m_pFx; }
  const char* GetName() const { return m_szName; }
  int KeepsHeap() const { return m_bKeepHeap; }
  int GetUseCount() const { return m_nUseCount; }
  void AddUse() { ++m_nUseCount; }
  int m_bEmittersPlaced = 0;

 private:
  KsID m_Scene = 0;
  KsFXExt* m_pFx = nullptr;
  int m_bPlaying = 0;
  int m_nZMode = 0;
  char m_szName[260] = {};
  int m_bKeepHeap = 0;
  int m_nUseCount = 0;
};

class CombatEffect {
 public:
  CombatEffect() = default;
  ~CombatEffect() { ReleaseEffect(); }
  CombatEffect(const CombatEffect&) = delete;
  CombatEffect& operator=(const CombatEffect&) = delete;

  // Clears everything, loads the effect of the id (fatal "Load Fx Failed ID: %d" for a missing
  // or empty name, nothing for an id below 1).
  void Init(KsID scene, int nEffectId);
  void LoadEffect();
  void ReleaseEffect();
  // Sword trails lose their references; an object whose parent link names another object of
  // the effect (case ignored) hangs from it, the last match winning.
  void BindObjects();
  void SetMove(const CVector3& target, int nMode);
  void SetStartPosition(const CVector3& position) { m_Position = position; }
  void SetTurn(const CVector3& face, const CVector3& up, int nMode);
  // At most every 25 ms: one motion step, the effect advanced; the state bits (1 still
  // playing, 4 ended and idle), 0 without an effect.
  int Update(float fFrames);
  void UpdateMotion();
  void PlaceAt(const CVector3& position);
  void SetRootDirection(const CVector3& face, const CVector3& up);
  void GetPosition(CVector3* pOut) const;
  int GetPhase(int n) const;
  int IsFinished() const;
  CombatFx* GetCombatFx() const { return m_pFx; }
  int GetMoveMode() const { return m_nMoveMode; }
  int GetLife() const { return m_nLife; }

 private:
  int m_nMoveMode = 0;
  CVector3 m_Position, m_Target;
  int m_nGlideState = 0;
  int m_nGlideLeft = 0;
  CVector3 m_GlideStep, m_GlideStart;
  int m_nTurnMode = 0;
  CVector3 m_Face, m_Up, m_TargetFace, m_TargetUp;
  int m_nTurnState = 0;
  DWORD m_dwLastUpdate = 0;
  KsID m_Scene = 0;
  int m_nEffectId = 0;
  CombatFx* m_pFx = nullptr;
  KsID m_Root = 0;
  DWORD m_dwState = 0;
  int m_nLife = 0;
  int m_bReleaseWhenIdle = 0;
};
