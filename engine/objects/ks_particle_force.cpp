// Particle forces: the eight modes and the vortex fields.
#include "engine/objects/ks_particle_force.h"

#include <cmath>

#include "engine/core/ks_matrix.h"
#include "engine/core/ks_scene.h"
#include "engine/objects/ks_particle_pool.h"

namespace {

float Length(const float* v) { return std::sqrt(KSVec3Dot(v, v)); }

// F += s x normalise(to - from); the zero vector stays zero.
void AddToward(float* force, const float* from, const float* to, float s) {
  // Normalising makes the pull equally strong at every distance; s alone sets its size, and a
  // negative s pushes away.
  float d[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
  KSVec3Normalize(d);
  for (int i = 0; i < 3; ++i) force[i] += s * d[i];
}

}  // namespace

KsParticleForce::KsParticleForce() { SetKind(KS_OBJECT_FORCE); }

KsID KsParticleForce::Clone(int) {
  const KsID id = CloneInOwnGroup(&Ks3DScene::CreateForce);
  if (auto* copy = static_cast<KsParticleForce*>(KsGetObject(id))) {
    copy->m_fStrength = m_fStrength;
    copy->m_nMode = m_nMode;
  }
  return id;
}

void KsParticleForce::UpdateInverse() {
  // The inverse is computed only when marked stale, so applying the force to many particles
  // inverts the matrix once.
  if (!m_bInverseStale) return;
  m_bInverseStale = 0;
  KSMatrix4x4Invert(GetWorldMatrix(), m_InverseWorld);
}

// Adds to the particle's force and never resets it, so several forces can act on one particle.
void KsParticleForce::Apply(KsParticle* p) {
  float* f = p->Force;
  const float s = m_fStrength;
  switch (m_nMode) {
    case KS_FORCE_GRAVITY: f[2] -= s; break;
    case KS_FORCE_PARALLEL: {
      float face[3];
      GetWorldDirection(face, nullptr);
      for (int i = 0; i < 3; ++i) f[i] += s * face[i];
      break;
    }
    case KS_FORCE_SINK: {
      float c[3], up[3];
      GetWorldPosition(c);
      GetWorldDirection(nullptr, up);
      const float d[3] = {p->Position[0] - c[0], p->Position[1] - c[1], p->Position[2] - c[2]};
      const float uu = KSVec3Dot(up, up);
      // Finds the nearest point on the line through the centre along up: for a centre at 0, up +Z
      // and a particle at (3, 0, 5), t is 5 and the pull goes towards (0, 0, 5). A zero up vector
      // falls back to the centre.
      const float t = uu > 0.0f ? KSVec3Dot(d, up) / uu : 0.0f;
      const float q[3] = {c[0] + t * up[0], c[1] + t * up[1], c[2] + t * up[2]};
      AddToward(f, p->Position, q, s);
      break;
    }
    case KS_FORCE_SPHERE: {
      float c[3];
      GetWorldPosition(c);
      AddToward(f, p->Position, c, s);
      break;
    }
    case KS_FORCE_VORTEX: ApplyVortex(p, false); break;
    case KS_FORCE_VORTEX_2D: ApplyVortex(p, true); break;
    case KS_FORCE_VISCOSITY:
      for (int i = 0; i < 3; ++i) f[i] -= s * p->Velocity[i];
      break;
    case KS_FORCE_USER:
      if (m_pUserFunction) m_pUserFunction(f);
      break;
    default: break;
  }
}

// Works in the force's local axes and yields the centripetal force that bends the particle's path
// round the centre, or round the local Z axis when planar.
void KsParticleForce::ApplyVortex(KsParticle* p, bool planar) {
  UpdateInverse();
  float l[3], u[3];
  KSTransformPoint(l, p->Position, m_InverseWorld);
  const float* m = m_InverseWorld;
  const float* v = p->Velocity;
  for (int c = 0; c < 3; ++c) u[c] = v[0] * m[c] + v[1] * m[4 + c] + v[2] * m[8 + c];

  float g = 0, n[3];
  if (planar) {
    // The lower limit on r keeps the division below from growing without bound near the axis.
    const float r = std::fmax(std::sqrt(l[0] * l[0] + l[1] * l[1]), m_fMinimumRadius);
    n[0] = -l[0], n[1] = -l[1], n[2] = 0;
    KSVec3Normalize(n);
    const float t[3] = {n[1], -n[0], 0};
    float u2[3] = {u[0], u[1], 0};
    // Taken before KSVec3Normalize, which changes the vector in place.
    const float speed = Length(u2);
    const float w = KSVec3Dot(KSVec3Normalize(u2), t) * speed;
    // A tangential speed of 4, a mass of 1 and a radius of 2 give 16 x 1 / 2 = 8.
    g = w * w * p->Mass / r;
  } else {
    const float r = std::fmax(Length(l), m_fMinimumRadius);
    n[0] = -l[0], n[1] = -l[1], n[2] = -l[2];
    KSVec3Normalize(n);
    float a[3], t[3];
    KSVec3CrossNormalize(a, u, n);
    // Moving straight at or away from the centre: no turning plane, no force.
    if (std::fabs(a[0]) <= 0.001f && std::fabs(a[1]) <= 0.001f && std::fabs(a[2]) <= 0.001f) return;
    // t is perpendicular to n in the plane of motion, so w leaves out the speed towards or away
    // from the centre.
    KSVec3CrossNormalize(t, n, a);
    const float speed = Length(u);
    float un[3] = {u[0], u[1], u[2]};
    const float w = KSVec3Dot(KSVec3Normalize(un), t) * speed;
    g = w * w * p->Mass / r;
  }
  const float local[3] = {g * n[0], g * n[1], g * n[2]};
  // The force was found in local axes, so it is turned back through the world matrix rows, without
  // translation, before being added.
  const float* world = GetWorldMatrix();
  for (int c = 0; c < 3; ++c)
    p->Force[c] += m_fStrength * (local[0] * world[c] + local[1] * world[4 + c] + local[2] * world[8 + c]);
}
