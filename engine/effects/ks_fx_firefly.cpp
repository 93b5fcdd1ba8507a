/*
 * Runs a swarm of particles around the centre of its particle system. SetParticleSystem installs
 * KSFireFlyWander and reserves a data block; Play refills that block from the object's fields and
 * then advances the system, during which the rule reads it. Range, magnitude and randomness
 * therefore take effect at the next Play, while mass, life, fade and size are handed to the system
 * again in Reset.
 */
#include "engine/effects/ks_fx_firefly.h"

#include <cmath>

#include "engine/core/ks_geometry.h"
#include "engine/core/ks_matrix.h"
#include "engine/core/ks_quaternion.h"
#include "engine/effects/ks_fx.h"
#include "engine/effects/ks_fx_handles.h"

int KSFireFlyWander(float* force, float* velocity, float* position, void* wanderData, void* block) {
  const auto* data = static_cast<const KsFireFlyData*>(block);
  auto* wander = static_cast<float*>(wanderData);
  if (!data || !wander) return 0;

  // Pull.
  float D[3];
  // D points from the particle to the centre, so a positive pull draws it inwards.
  for (int c = 0; c < 3; ++c) D[c] = data->fCentre[c] - position[c];
  const float d = std::sqrt(D[0] * D[0] + D[1] * D[1] + D[2] * D[2]);
  float pull = 0.0f;
  // With outer 50, inner 30 and magnitude 10, a distance of 40 gives 10 * (40 - 50) / (30 - 50) =
  // 5. Equal ranges never reach the division, since a distance is then either at least the outer
  // range or not above the inner one.
  if (d >= data->fOuter)
    pull = data->fMagnitude;
  else if (d > data->fInner)
    pull = data->fMagnitude * (d - data->fOuter) / (data->fInner - data->fOuter);
  if (pull != 0.0f && d > 0.0f)
    for (int c = 0; c < 3; ++c) force[c] += D[c] / d * pull;

  // Wander.
  if (std::fabs(wander[0]) < 1e-6f && std::fabs(wander[1]) < 1e-6f && std::fabs(wander[2]) < 1e-6f) {
    wander[0] = KSRandom(-1.0f, 1.0f);
    wander[1] = 0.0f;
    wander[2] = KSRandom(-1.0f, 1.0f);
    KSVec3Normalize(wander);
    const float length = KSRandom(-1.0f, 1.0f) * data->fRandomness;
    for (int c = 0; c < 3; ++c) wander[c] *= length;
  } else {
    wander[0] += KSRandom(-1.0f, 1.0f) * data->fRandomness * 0.2f;
    wander[2] += KSRandom(-1.0f, 1.0f) * data->fRandomness * 0.2f;
  }

  // Turn from the downward axis into the direction of motion and apply.
  static const float kDown[3] = {0, -1, 0};
  float n[3] = {velocity[0], velocity[1], velocity[2]};
  KSVec3Normalize(n);
  const float cosine = -n[1];
  // The cosine between the downward axis and the motion is -n[1]. At exactly 1 or -1 the two are
  // parallel and their cross product gives no axis, so the wander is left out of this call; the
  // bounds also keep acos within its domain. Level motion has cosine 0 and turns by 90 degrees.
  if (cosine > -1.0f && cosine < 1.0f) {
    float axis[3], q[4], m[12];
    KSVec3CrossNormalize(axis, kDown, n);
    KSAxisAngleToQuaternion(std::acos(cosine) * 180.0f / KS_PI, axis, q);
    KSQuaternionToMatrix(q, m);
    for (int j = 0; j < 3; ++j) force[j] += wander[0] * m[j] + wander[1] * m[3 + j] + wander[2] * m[6 + j];
  }
  return 1;
}

KsFXFireFly::KsFXFireFly() : KsFXEmitter(KS_FX_FIREFLY, 100) {}

// Must run again for every replacement system, as Clone does, because the rule and the data block
// belong to the system and not to this object.
void KsFXFireFly::SetParticleSystem(KsID system) {
  m_ObjectID = system;
  const KsParticleSystemHandle handle = FXSystemHandle(system);
  handle.SetParticleCallback1(KSFireFlyWander);
  handle.SetUserData(static_cast<int>(sizeof(KsFireFlyData)));
}

void KsFXFireFly::SetParticleLife(float base, float spread) {
  m_fLife[0] = base, m_fLife[1] = spread;
  FXSystemHandle(m_ObjectID).SetParticleLife(base, spread);
}

void KsFXFireFly::Emit(int count, int) {
  const KsParticleSystemHandle system = FXSystemHandle(m_ObjectID);
  for (int i = 0; i < count; ++i) {
    // Drawn in this order: the place, the speed, the direction.
    float position[3], velocity[3];
    // Each axis is drawn on its own, so births fill a cube and its corners lie beyond the outer
    // range, where the full pull applies at once.
    for (float& p : position) p = KSRandom(-1.0f, 1.0f) * m_fOuter;
    // With base 10 and spread 1 the speed lies between 9 and 11; each velocity component is then
    // drawn between minus and plus that speed.
    const float speed = m_fSpeed[0] + KSRandom(-1.0f, 1.0f) * m_fSpeed[1];
    for (float& v : velocity) v = KSRandom(-1.0f, 1.0f) * speed;
    system.EmitBetween(position, velocity, 1);
  }
}

void KsFXFireFly::Reset() {
  ShowParticles(1);
  const KsParticleSystemHandle system = FXSystemHandle(m_ObjectID);
  system.SetParticleMass(m_fMass[0], m_fMass[1]);
  system.SetParticleLife(m_fLife[0], m_fLife[1]);
  system.SetFade(m_nFade);
  system.SetParticleSize(m_fSize[0], m_fSize[1], m_fSize[2]);
  system.SetParticleRolling(2, 1.0f);
  system.Reset();
  KsFXObject::Reset(1);
  m_bEmission = m_bInitEmission;
  m_bStarted = 0;
  if (m_bEmission) {
    Emit(m_nInitialCount, 1);
    m_bStarted = 1;
  }
}

int KsFXFireFly::Play(float step, float) {
  if (m_nRemainingLife == KS_FX_DEAD_LIFE || !Update(step, 1)) return 0;
  EmitStep(step);
  const KsParticleSystemHandle system = FXSystemHandle(m_ObjectID);
  // Filled before the system plays, so the rule works with this step's centre and ranges; without
  // a block the system still plays.
  if (auto* data = static_cast<KsFireFlyData*>(system.GetUserData())) {
    system.GetWorldPosition(&data->fCentre[0], &data->fCentre[1], &data->fCentre[2]);
    data->fOuter = m_fOuter;
    data->fInner = m_fInner;
    data->fMagnitude = m_fMagnitude;
    data->fRandomness = m_fRandomness;
  }
  // The system advances by whole frames, the fraction being cut off, while the life countdown gets
  // the step unrounded.
  system.Play(static_cast<int>(step), 1);
  if (!CountLifeDown(step)) {
    ShowParticles(0);
    return 0;
  }
  return 1;
}

KsFXObject* KsFXFireFly::Clone(int addToList) {
  if (!m_pOwner) return nullptr;
  auto* copy = static_cast<KsFXFireFly*>(m_pOwner->NewObject(-1, KS_FX_FIREFLY, 0, addToList));
  if (!copy) return nullptr;

  // The engine object that came with the new firefly gives way to a system of its own with the
  // rule installed. This precedes the setters because SetParticleLife writes straight to the
  // current system.
  KSFXDeleteEngineObject(copy->GetObjectID());
  copy->SetParticleSystem(FXSceneHandle(m_pOwner->GetScene()).CreateParticleSystem(copy->GetHostObject(), 100));

  copy->SetName(m_szName);
  copy->SetRange(m_fOuter, m_fInner);
  copy->SetMagnitude(m_fMagnitude);
  copy->SetParticleLife(m_fLife[0], m_fLife[1]);
  copy->SetRandomness(m_fRandomness);
  copy->SetSpeed(m_fSpeed[0], m_fSpeed[1]);
  CopyEmitterTo(copy);
  CopyEmitKeysTo(copy);
  return copy;
}
