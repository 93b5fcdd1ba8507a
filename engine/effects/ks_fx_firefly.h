// KsFXFireFly (kind 8): a hovering swarm. Its particles are born in a box about the system's
// centre, wander sideways at random and are pulled back whenever they stray beyond a radius,
// by a per-particle force rule that the engine calls at every integration step. Fireflies are
// in no group, so no force of the effect acts on them. A firefly with emission on gives birth to
// its initial count already in its reset.
#pragma once

#include "engine/effects/ks_fx_emitter.h"

// What the firefly hands its particle rule before every advance: the centre (the system's
// world position), the outer and inner ranges, the pull's magnitude and the wander's randomness.
struct KsFireFlyData {
  float fCentre[3];
  float fOuter;
  float fInner;
  float fMagnitude;
  float fRandomness;
};
static_assert(sizeof(KsFireFlyData) == 28);

// The firefly's force rule, called with the force, velocity and position of a particle, its
// wander vector (three reals, zero at birth) and the firefly's data: a pull towards the centre
// (none within the inner range, rising from 0 at the outer range to the full magnitude just
// beyond the inner range, the full magnitude at the outer range and beyond), and the wander
// vector, grown a little at random, turned from the downward axis into the direction of motion.
int KSFireFlyWander(float* force, float* velocity, float* position, void* wander, void* data);

class KsFXFireFly : public KsFXEmitter {
 public:
  KsFXFireFly();

  KsID GetParticleSystem() const override { return m_ObjectID; }
  // Stores the system as the engine object, installs the force rule and gives the system its
  // data block.
  void SetParticleSystem(KsID system);

  void Reset() override;
  int Play(float step, float effectFrame) override;
  KsFXObject* Clone(int addToList) override;

  // Store and pass on to the particle system at once.
  void SetParticleLife(float base, float spread);
  void GetParticleLife(float* base, float* spread) const { *base = m_fLife[0], *spread = m_fLife[1]; }
  // Outer range (also the half-size of the birth box) and inner range.
  void SetRange(float outer, float inner) { m_fOuter = outer, m_fInner = inner; }
  float GetOuterRange() const { return m_fOuter; }
  float GetInnerRange() const { return m_fInner; }
  void SetMagnitude(float magnitude) { m_fMagnitude = magnitude; }
  float GetMagnitude() const { return m_fMagnitude; }
  void SetRandomness(float randomness) { m_fRandomness = randomness; }
  float GetRandomness() const { return m_fRandomness; }
  // Birth speed: base and spread.
  void SetSpeed(float base, float spread) { m_fSpeed[0] = base, m_fSpeed[1] = spread; }
  void GetSpeed(float* base, float* spread) const { *base = m_fSpeed[0], *spread = m_fSpeed[1]; }

 protected:
  void Emit(int count, int initial) override;

 private:
  float m_fSpeed[2] = {10.0f, 1.0f};
  float m_fLife[2] = {100.0f, 0.0f};
  float m_fOuter = 50.0f;
  float m_fInner = 30.0f;
  float m_fRandomness = 0.5f;
  float m_fMagnitude = 10.0f;
};
