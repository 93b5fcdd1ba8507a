/*
 * Keeps the birth ranges in its own fields and mirrors them into the engine's particle system, so
 * Reset can send the stored set again before restarting. A step runs in a fixed order: Update,
 * emission, advancing the engine system, then the life countdown, which hides the particles when
 * it runs out. Clone builds a fresh system for the copy and refills it through the same setters.
 */
#include "engine/effects/ks_fx_particles.h"

#include <algorithm>

#include "engine/effects/ks_fx.h"
#include "engine/effects/ks_fx_handles.h"

KsFXParticles::KsFXParticles() : KsFXEmitter(KS_FX_PARTICLES, 0) {}

void KsFXParticles::SetParticleLife(float base, float spread) {
  m_fLife[0] = base, m_fLife[1] = spread;
  FXSystemHandle(m_ObjectID).SetParticleLife(base, spread);
}

// Base goes to elements 0 to 2 and spread to 3 to 5, which is why Reset and Clone pass m_fVelocity
// + 3 as the spread.
void KsFXParticles::SetParticleVelocity(const float* base, const float* spread) {
  std::copy(base, base + 3, m_fVelocity);
  std::copy(spread, spread + 3, m_fVelocity + 3);
  FXSystemHandle(m_ObjectID).SetParticleVelocity(base, spread);
}

void KsFXParticles::GetParticleVelocity(float* base, float* spread) const {
  std::copy(m_fVelocity, m_fVelocity + 3, base);
  std::copy(m_fVelocity + 3, m_fVelocity + 6, spread);
}

void KsFXParticles::SetParticlePosition(const float* spread) {
  std::copy(spread, spread + 3, m_fPosition);
  FXSystemHandle(m_ObjectID).SetParticlePosition(spread[0], spread[1], spread[2]);
}

void KsFXParticles::GetParticlePosition(float* out) const { std::copy(m_fPosition, m_fPosition + 3, out); }

void KsFXParticles::SetParticleType(int type) {
  m_nParticleType = type;
  FXSystemHandle(m_ObjectID).SetPoolValue(static_cast<DWORD>(type));
}

void KsFXParticles::Reset() {
  ShowParticles(1);
  const KsParticleSystemHandle system = FXSystemHandle(m_ObjectID);
  system.SetParticleMass(m_fMass[0], m_fMass[1]);
  system.SetParticleLife(m_fLife[0], m_fLife[1]);
  system.SetFade(m_nFade);
  system.SetParticleVelocity(m_fVelocity, m_fVelocity + 3);
  system.SetParticlePosition(m_fPosition[0], m_fPosition[1], m_fPosition[2]);
  system.SetParticleSize(m_fSize[0], m_fSize[1], m_fSize[2]);
  // SetRolling only stores its values, so a rolling change reaches the engine here, at the next
  // Reset.
  system.SetParticleRolling(m_nRollingMode, m_fRollingSpeed);
  m_bEmission = m_bInitEmission;
  m_bStarted = 0;
  system.Reset();
  KsFXObject::Reset(1);
}

void KsFXParticles::Emit(int count, int initial) {
  const KsParticleSystemHandle system = FXSystemHandle(m_ObjectID);
  // The burst of a start comes one particle at a time.
  const int calls = initial ? count : 1;
  // An initial count of 5 makes five calls of one particle; a later count of 5 makes one call of
  // five.
  const int each = initial ? 1 : count;
  for (int i = 0; i < calls; ++i) {
    if (m_EmitterSource)
      system.EmitFromGeometry(m_EmitterSource, each);
    else
      system.EmitFromParent(each, 1);
  }
}

int KsFXParticles::Play(float step, float) {
  if (m_nRemainingLife == KS_FX_DEAD_LIFE || !Update(step, 1)) return 0;
  EmitStep(step);
  // The cast drops the fraction: a step of 2.7 advances the system by 2 frames, while the life
  // countdown gets the full 2.7.
  FXSystemHandle(m_ObjectID).Play(static_cast<int>(step), 1);
  if (!CountLifeDown(step)) {
    ShowParticles(0);
    return 0;
  }
  return 1;
}

KsFXObject* KsFXParticles::Clone(int addToList) {
  if (!m_pOwner) return nullptr;
  auto* copy = static_cast<KsFXParticles*>(m_pOwner->NewObject(-1, KS_FX_PARTICLES, 0, addToList));
  if (!copy) return nullptr;

  KSFXDeleteEngineObject(copy->GetObjectID());
  // The new ID must be in place before the setters below, as they write to whatever system
  // m_ObjectID names.
  copy->SetObjectID(FXSceneHandle(m_pOwner->GetScene()).CreateParticleSystem(copy->GetHostObject(), 100));
  if (addToList) FXGroupHandle(m_pOwner->GetGroup()).AddMember(copy->GetObjectID());

  copy->SetName(m_szName);
  copy->SetLife(m_nLife);
  copy->SetPosition(m_fInitPosition[0], m_fInitPosition[1], m_fInitPosition[2]);
  copy->SetParticlePosition(m_fPosition);
  copy->SetParticleLife(m_fLife[0], m_fLife[1]);
  copy->SetParticleVelocity(m_fVelocity, m_fVelocity + 3);
  CopyEmitterTo(copy);
  copy->SetInitEnable(GetEnable());
  copy->SetInitEmission(m_bInitEmission);
  copy->SetParticleType(m_nParticleType);
  copy->SetEmitterSource(m_EmitterSource);
  copy->SetEmitterSourceName(m_szEmitterSource);
  CopyEmitKeysTo(copy);
  return copy;
}
