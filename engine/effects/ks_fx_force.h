// KsFXForce (kind 3): one engine particle force in the effect's group, so it acts on every
// particle emitter of the effect. Its position and directions come from the common channels;
// what each force type does to a particle is the engine's. The effect takes a force out of the
// group when it dies or is hidden, and puts it back at the next extended reset.
#pragma once

#include "engine/effects/ks_fx_object.h"

class KsFXForce : public KsFXObject {
 public:
  KsFXForce();

  void Reset() override;
  int Play(float step, float effectFrame) override;
  KsFXObject* Clone(int addToList) override;

  // 1 Gravity, 2 Parallel, 3 Sink, 4 Sphere, 5 Vortex, 6 Vortex_2D, 7 Viscosity, 8 User_Defined;
  // stored and passed on to the engine force.
  void SetForceType(int type);
  int GetForceType() const { return m_nForceType; }
  void SetMagnitude(float magnitude);
  float GetMagnitude() const { return m_fMagnitude; }

 private:
  int m_nForceType = 1;
  float m_fMagnitude = 1.0f;
};
