// KsFXParticles (kind 2): a particle emitter, one engine particle system of the effect's group
// (so the effect's forces act on it) that emits at its emitter points, or from the vertices of an
// emitter source object, an initial burst and then a count per frame, and advances the system
// by whole frames. The engine integrates, ages and fades the particles; the emitter sets the
// ranges every particle is born with (each setter passes its value on at once) and emits.
#pragma once

#include "engine/effects/ks_fx_emitter.h"

class KsFXParticles : public KsFXEmitter {
 public:
  KsFXParticles();

  KsID GetParticleSystem() const override { return m_ObjectID; }

  void Reset() override;
  int Play(float step, float effectFrame) override;
  KsFXObject* Clone(int addToList) override;

  // Store and pass on to the particle system at once.
  void SetParticleLife(float base, float spread);
  void GetParticleLife(float* base, float* spread) const { *base = m_fLife[0], *spread = m_fLife[1]; }
  void SetParticleVelocity(const float* base, const float* spread);
  void GetParticleVelocity(float* base, float* spread) const;
  // The spread of the birth position about the emitter point.
  void SetParticlePosition(const float* spread);
  void GetParticlePosition(float* out) const;
  // 0 camera-facing billboards, 1 flat plates.
  void SetParticleType(int type);
  int GetParticleType() const { return m_nParticleType; }

  void SetRolling(int mode, float speed) { m_nRollingMode = mode, m_fRollingSpeed = speed; }
  int GetRollingMode() const { return m_nRollingMode; }
  float GetRollingSpeed() const { return m_fRollingSpeed; }
  // The engine object whose vertices emit (0: the emitter points) and the name it is found by.
  void SetEmitterSource(KsID object) { m_EmitterSource = object; }
  KsID GetEmitterSource() const { return m_EmitterSource; }
  void SetEmitterSourceName(const char* name) { KSFXCopyText(m_szEmitterSource, KS_FX_NAME_LENGTH, name); }
  const char* GetEmitterSourceName() const { return m_szEmitterSource; }

 protected:
  void Emit(int count, int initial) override;

 private:
  float m_fLife[2] = {100.0f, 0.0f};
  float m_fVelocity[6] = {0, 0, 0, 10, 10, 10};
  float m_fPosition[3] = {0, 0, 0};
  char m_szEmitterSource[KS_FX_NAME_LENGTH] = "(null)";
  KsID m_EmitterSource = 0;
  int m_nParticleType = 0;
  int m_nRollingMode = 0;
  float m_fRollingSpeed = 1.0f;
};
