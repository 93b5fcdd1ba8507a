// KsFXSphere (kind 7): a sphere emitter that gathers energy. It emits particles on a sphere
// about its centre flying inward, pulls them in with a particle force of type Sphere (the
// object's engine object) and kills each one that reaches the centre. Its force and its
// particle system share a group of their own, so the force acts on the sphere's particles only.
#pragma once

#include "engine/effects/ks_fx_emitter.h"

// The sphere's kill rule, the particle system's after-update callback: a particle whose last
// move had its midpoint within 10 of the system's world position gets a life of 0, which retires
// it at the next update.
void KSSphereKill(KsID system, int particle, KsID carrier, int element, float life, float* position, void* data);

class KsFXSphere : public KsFXEmitter {
 public:
  KsFXSphere();
  // Deletes the particle system and the group from the scenes that hold them.
  ~KsFXSphere() override;

  KsID GetParticleSystem() const override { return m_ParticleSystem; }
  // Stores the system and installs the kill rule on it.
  void SetParticleSystem(KsID system);
  KsID GetGroup() const { return m_Group; }
  void SetGroup(KsID group) { m_Group = group; }
  // A new group in the scene (the old one deleted) holding the particle system and the force.
  void RebuildGroup(KsID scene);

  void Reset() override;
  int Play(float step, float effectFrame) override;
  KsFXObject* Clone(int addToList) override;

  // Stores and sets the force's magnitude.
  void SetMagnitude(float magnitude);
  float GetMagnitude() const { return m_fMagnitude; }
  // Radius of the birth sphere and the inward speed: base and spread.
  void SetRange(float base, float spread) { m_fRange[0] = base, m_fRange[1] = spread; }
  void GetRange(float* base, float* spread) const { *base = m_fRange[0], *spread = m_fRange[1]; }
  void SetSpeed(float base, float spread) { m_fSpeed[0] = base, m_fSpeed[1] = spread; }
  void GetSpeed(float* base, float* spread) const { *base = m_fSpeed[0], *spread = m_fSpeed[1]; }

 protected:
  void Emit(int count, int initial) override;

 private:
  KsID m_ParticleSystem = 0;
  float m_fRange[2] = {30.0f, 5.0f};
  float m_fMagnitude = 10.0f;
  KsID m_Group = 0;
  float m_fSpeed[2] = {10.0f, 1.0f};
};
