// KsParticlePool: the records of one particle system (ks_particle_system.h) and the carrier
// object whose billboard elements draw them. The system's emitters take free records (Emit),
// its Play moves, ages and fades the live ones (Update) under the forces of the system's
// groups and two optional callbacks, and hides the billboards of the dead.
//
// Ownership: the system owns its pool; the pool owns its records and deletes its carrier (a
// plain model object of the system's scene) when destroyed. A record keeps its billboard when
// its particle dies and the next particle of that record shows it again. Capacities are capped
// at KS_PARTICLE_LIMIT. The force list is local to each update, so a callback may update another
// pool. Single-threaded.
#pragma once

#include <vector>

#include "engine/core/ks_id.h"

class KsObject;
class KsParticleSystem;
class KsParticleForce;
struct KsGeometry;

constexpr int KS_PARTICLE_LIMIT = 400;
constexpr float KS_PARTICLE_UNDYING_LIFE = 100000.0f;

enum KsParticleState { KS_PARTICLE_FREE = 1, KS_PARTICLE_ALIVE = 3 };

// Codes of the per-particle value operations.
enum KsParticleValue {
  KS_PV_POSITION = 0,
  KS_PV_VELOCITY = 1,
  KS_PV_ACCELERATION = 2,
  KS_PV_MASS = 3,
  KS_PV_LIFE = 4,
  KS_PV_BILLBOARD = 5,  // read only
  KS_PV_PREVIOUS_POSITION = 6,
};

struct KsParticle {
  int State = KS_PARTICLE_FREE;
  float Life = 0;       // frames still to live
  float BirthLife = 0;  // frames it was born with
  float Mass = 0;
  float Position[3] = {};
  float Velocity[3] = {};      // units per second
  float Acceleration[3] = {};  // force / mass of the last step
  float Force[3] = {};         // sum of the current step
  float PreviousPosition[3] = {};
  float Fade = 0;      // the factor last applied to the colour
  float RollRate = 0;  // radians per draw in rolling mode 3
  unsigned char UserData[16] = {};
  KsGeometry* pBillboard = nullptr;  // kept across lives
};

// Callback 1, per live particle and sub-step after the forces: force, velocity, position, the
// record's user data and the system's user data block (or null). It may change all four.
using KsParticleForceCallback = int (*)(float* force, float* velocity, float* position, void* particleData,
                                        void* systemData);
// Callback 2, per record with a billboard (alive or not) after its update: system ID, record
// index, carrier ID, the billboard's element index in the carrier, life left, position and the
// system's user data block (or null).
using KsParticleDrawCallback = void (*)(KsID system, int record, KsID carrier, int element, float life,
                                        float* position, void* systemData);

class KsParticlePool {
 public:
  explicit KsParticlePool(KsParticleSystem* owner) : m_pOwner(owner) {}
  // Deletes the carrier from its scene.
  ~KsParticlePool();
  KsParticlePool(const KsParticlePool&) = delete;
  KsParticlePool& operator=(const KsParticlePool&) = delete;

  // Caps count at the limit; a count of 0 keeps the capacity (a reset). Makes the carrier when
  // the owner lies in a scene, frees every record and hides its billboard; the used count stays.
  void Resize(int count);
  // The record index of the new particle, or -1 without a carrier or a free record. material
  // -1 leaves the particle undrawn; ownMaterial gives a new billboard a copy of the material.
  int Emit(const float* position, const float* velocity, float mass, float life, int material, const float* size,
           int rollingMode, float rollingSpeed, DWORD ownMaterial);
  // f frames in n sub-steps of (f / n) / T seconds; fade F frames (0 or less: none); colour C.
  void Update(KsID system, float frames, int steps, float timeScale, int useForces, float fadeFrames,
              const float* color);

  int GetCapacity() const { return m_nCapacity; }
  int GetUsedCount() const { return m_nUsed; }
  KsParticle* GetRecords() { return m_Records.data(); }
  KsID GetCarrierID() const { return m_Carrier; }
  void SetBillboardType(DWORD type) { m_BillboardType = type; }
  DWORD GetBillboardType() const { return m_BillboardType; }
  void SetForceCallback(KsParticleForceCallback callback) { m_pForceCallback = callback; }
  KsParticleForceCallback GetForceCallback() const { return m_pForceCallback; }
  void SetDrawCallback(KsParticleDrawCallback callback) { m_pDrawCallback = callback; }
  KsParticleDrawCallback GetDrawCallback() const { return m_pDrawCallback; }

 private:
  void ShowBillboard(KsParticle& particle, int shown) const;
  // Forces of the system's groups whose flag word has any of the three low bits.
  void CollectForces(KsObject* system, std::vector<KsParticleForce*>& out) const;

  KsParticleSystem* m_pOwner;
  int m_nCapacity = 0;
  int m_nUsed = 0;
  DWORD m_BillboardType = 0;
  std::vector<KsParticle> m_Records;
  KsID m_Carrier = 0;
  KsParticleForceCallback m_pForceCallback = nullptr;
  KsParticleDrawCallback m_pDrawCallback = nullptr;
};
