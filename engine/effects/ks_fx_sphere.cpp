/*
 * Runs an emitter on two engine objects, a particle system and a force, tied together by a group
 * of their own. A step emits, then advances the system, which calls KSSphereKill after a
 * particle's update to end those near the centre. The force reaches the particles only through the
 * shared group, so a new system must be added to it and given the callback.
 */
#include "engine/effects/ks_fx_sphere.h"

#include <cmath>

#include "engine/effects/ks_fx.h"
#include "engine/effects/ks_fx_handles.h"

namespace {

constexpr float kSphereKillRadius = 10.0f;

void DeleteGroupWhereItIs(KsID group) {
  // Takes the scene from the group itself, so the destructor needs no scene of its own; 0 is
  // skipped.
  if (group) FXSceneHandle(FXGroupHandle(group).GetScene()).DeleteGroup(group);
}

}  // namespace

void KSSphereKill(KsID systemID, int particle, KsID, int, float, float* position, void*) {
  const KsParticleSystemHandle system = FXSystemHandle(systemID);
  const auto* previous = static_cast<const float*>(system.GetParticleValue(particle, 6));
  if (!previous || !position) return;
  float centre[3] = {0, 0, 0};
  system.GetWorldPosition(&centre[0], &centre[1], &centre[2]);
  float d2 = 0;
  for (int c = 0; c < 3; ++c) {
    // Tests the midpoint of the last move: with the centre at 0, going from 12 to 4 along one axis
    // gives 8, under the limit of 10, so the particle ends.
    const float d = (position[c] + previous[c]) * 0.5f - centre[c];
    d2 += d * d;
  }
  if (std::sqrt(d2) < kSphereKillRadius) {
    const float none = 0.0f;
    system.SetParticleValue(particle, 4, &none);
  }
}

KsFXSphere::KsFXSphere() : KsFXEmitter(KS_FX_SPHERE, 100) {}

KsFXSphere::~KsFXSphere() {
  KSFXDeleteEngineObject(m_ParticleSystem);
  DeleteGroupWhereItIs(m_Group);
}

void KsFXSphere::SetParticleSystem(KsID system) {
  m_ParticleSystem = system;
  FXSystemHandle(system).SetParticleCallback2(KSSphereKill);
}

// Both the particle system and the engine object must be set before this call, since their current
// IDs are what joins the group.
void KsFXSphere::RebuildGroup(KsID scene) {
  DeleteGroupWhereItIs(m_Group);
  m_Group = FXSceneHandle(scene).CreateGroup(7, 4);
  const KsGroupHandle group = FXGroupHandle(m_Group);
  group.AddMember(m_ParticleSystem);
  group.AddMember(m_ObjectID);
}

void KsFXSphere::SetMagnitude(float magnitude) {
  m_fMagnitude = magnitude;
  FXForceHandle(m_ObjectID).SetMagnitude(magnitude);
}

void KsFXSphere::Reset() {
  ShowParticles(1);
  const KsParticleSystemHandle system = FXSystemHandle(m_ParticleSystem);
  system.SetParticleMass(m_fMass[0], m_fMass[1]);
  system.SetFade(m_nFade);
  system.SetParticleSize(m_fSize[0], m_fSize[1], m_fSize[2]);
  // Billboards turned along their motion.
  system.SetParticleRolling(2, 1.0f);
  system.Reset();
  KsFXObject::Reset(1);
  m_bEmission = m_bInitEmission;
  m_bStarted = 0;
}

// Ignores the initial flag, so a burst goes out in one call.
void KsFXSphere::Emit(int count, int) { FXSystemHandle(m_ParticleSystem).EmitSphere(m_fRange, count, m_fSpeed, 1); }

int KsFXSphere::Play(float step, float) {
  if (m_nRemainingLife == KS_FX_DEAD_LIFE || !Update(step, 1)) return 0;
  EmitStep(step);
  FXSystemHandle(m_ParticleSystem).Play(static_cast<int>(step), 1);
  if (!CountLifeDown(step)) {
    ShowParticles(0);
    return 0;
  }
  return 1;
}

KsFXObject* KsFXSphere::Clone(int addToList) {
  if (!m_pOwner) return nullptr;
  auto* copy = static_cast<KsFXSphere*>(m_pOwner->NewObject(-1, KS_FX_SPHERE, 0, addToList));
  if (!copy) return nullptr;

  // A new particle system in the copy's own group; its force and group stay.
  KSFXDeleteEngineObject(copy->GetParticleSystem());
  // Setting it through SetParticleSystem also installs the kill callback on the new system.
  copy->SetParticleSystem(FXSceneHandle(m_pOwner->GetScene()).CreateParticleSystem(copy->GetHostObject(), 100));
  FXGroupHandle(copy->GetGroup()).AddMember(copy->GetParticleSystem());

  copy->SetName(m_szName);
  copy->SetRange(m_fRange[0], m_fRange[1]);
  copy->SetMagnitude(m_fMagnitude);
  copy->SetSpeed(m_fSpeed[0], m_fSpeed[1]);
  CopyEmitterTo(copy);
  CopyEmitKeysTo(copy);
  return copy;
}
