// KsParticleForce: the scene-object kind 7 whose placement is a force field for particles
// (gravity, a push along its facing, attraction to its axis or centre, two vortex fields, drag
// or a user function). Scenes create forces (Ks3DScene::CreateForce: mode 1, strength 10); a
// particle pool collects the forces of its system's groups every update and calls Apply for
// each live particle and sub-step (ks_particle_pool.h).
//
// Forces add to the particle's force vector and never touch the particle otherwise; the vortex
// modes read the inverse world matrix, recomputed lazily after the pool marks it stale.
#pragma once

#include "engine/objects/ks_object.h"

struct KsParticle;

enum KsForceMode {
  KS_FORCE_GRAVITY = 1,    // "Gravity": -s along +Z, the engine's up axis
  KS_FORCE_PARALLEL = 2,   // "Parallel": s along the world face direction
  KS_FORCE_SINK = 3,       // "Sink": toward the line through the position along world up
  KS_FORCE_SPHERE = 4,     // "Sphere": toward the world position
  KS_FORCE_VORTEX = 5,     // "Vortex": centripetal, about the position
  KS_FORCE_VORTEX_2D = 6,  // "Vortex_2D": the same in the local XY plane
  KS_FORCE_VISCOSITY = 7,  // "Viscosity": -s x velocity
  KS_FORCE_USER = 8,       // the user function gets the force vector (three floats)
};

class KsParticleForce : public KsObject {
 public:
  using UserFunction = void (*)(float* force);

  KsParticleForce();

  // A new force in the same render group with this force's mode and strength.
  KsID Clone(int cloneMaterials) override;

  // Adds this force's contribution to the particle's force; other modes add nothing.
  void Apply(KsParticle* particle);

  void SetForceType(int mode) { m_nMode = mode; }
  int GetForceType() const { return m_nMode; }
  void SetStrength(float strength) { m_fStrength = strength; }
  float GetStrength() const { return m_fStrength; }
  void SetUserFunction(UserFunction function) { m_pUserFunction = function; }
  UserFunction GetUserFunction() const { return m_pUserFunction; }
  float GetMinimumRadius() const { return m_fMinimumRadius; }
  void MarkInverseStale() { m_bInverseStale = 1; }
  // Recomputes the inverse world matrix when it is stale.
  void UpdateInverse();

 private:
  void ApplyVortex(KsParticle* particle, bool planar);

  int m_nMode = KS_FORCE_GRAVITY;
  float m_fStrength = 1.0f;
  UserFunction m_pUserFunction = nullptr;
  float m_fMinimumRadius = 1.0f;  // no operation changes it
  int m_bInverseStale = 1;
  float m_InverseWorld[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};
