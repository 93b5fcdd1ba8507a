// KsParticleSystem: the scene-object kind 6 that emits billboard particles and moves them. It
// holds the emission parameters (life and mass in frames and units, velocity in units per
// second, size, colour, material), emitter points in its own axes and a particle pool
// (ks_particle_pool.h) whose carrier object draws the particles. The effect system makes systems
// through the scene (Ks3DScene::CreateParticleSystem), emits, installs callbacks and calls Play
// once per frame; the scene pass calls UpdateParticleRolling with the view before drawing.
//
// Base and spread pairs give base + random(-1, 1) x spread. An emission stops at the first
// record the pool refuses and returns how many it emitted. EmitAtEmitterPoints and
// EmitFromGeometry emit nothing while the game's effects switch is off (KSSetParticleEffectsSwitch).
// The system owns its pool and one use of its material. Single-threaded.
#pragma once

#include <cstdint>

#include "engine/objects/ks_object.h"
#include "engine/objects/ks_particle_pool.h"

// The game's effects switch: the emitters read the game's own word through this pointer, so
// every change (configuration, setup page, field command, a loaded save) counts at once. The
// game points it at its switch at start-up; null reads as on.
void KSSetParticleEffectsSwitch(const std::int32_t* pSwitch);
// 1 while the switch is on (or not set), else 0.
int KSGetParticleEffects();

class KsParticleSystem : public KsObject {
 public:
  KsParticleSystem();
  ~KsParticleSystem() override;

  // A new system in the same render group with the same capacity, parameters, material (one
  // more use), emitter points and callbacks, and an empty pool.
  KsID Clone(int cloneMaterials) override;

  void SetParticleLife(float base, float spread) { m_Life[0] = base, m_Life[1] = spread; }
  const float* GetParticleLife() const { return m_Life; }
  void SetParticleMass(float base, float spread) { m_Mass[0] = base, m_Mass[1] = spread; }
  const float* GetParticleMass() const { return m_Mass; }
  void SetParticleVelocity(float x, float y, float z, float sx, float sy, float sz);
  const float* GetParticleVelocity() const { return m_Velocity; }
  void SetPositionSpread(float x, float y, float z);
  const float* GetPositionSpread() const { return m_PositionSpread; }
  void SetTimeScale(float framesPerSecond) { m_fTimeScale = framesPerSecond; }
  float GetTimeScale() const { return m_fTimeScale; }
  void SetParticleSize(float width, float height, float spread);
  const float* GetParticleSize() const { return m_Size; }
  void SetParticleColor(float r, float g, float b);
  const float* GetParticleColor() const { return m_Color; }
  void SetFade(int frames) { m_nFadeFrames = frames; }
  int GetFade() const { return m_nFadeFrames; }
  void SetRolling(int mode, float degrees) { m_nRollingMode = mode, m_fRollingSpeed = degrees; }
  int GetRollingMode() const { return m_nRollingMode; }
  // Adds a use to the material; the one it replaces is released.
  void SetMaterial(int material);
  int GetMaterial() const { return m_nMaterial; }
  // n points at the origin (n below 0 counts as 0).
  void SetEmitterPointCount(int n);
  void SetEmitterPoint(int index, float x, float y, float z);
  const float* GetEmitterPoint(int index) const;
  int GetEmitterPointCount() const { return static_cast<int>(m_EmitterPoints.size() / 3); }

  // Makes the pool when missing and resizes it.
  void SetMaxParticles(int n);
  int GetMaxParticles() const { return m_pPool ? m_pPool->GetCapacity() : 0; }
  void Reset();
  KsID GetParticleObjectID() const { return m_pPool ? m_pPool->GetCarrierID() : 0; }
  KsParticlePool* GetPool() const { return m_pPool; }
  void SetParticleCallback1(KsParticleForceCallback callback);
  void SetParticleCallback2(KsParticleDrawCallback callback);
  void SetBillboardType(DWORD type);
  DWORD GetBillboardType() const { return m_pPool ? m_pPool->GetBillboardType() : 0; }
  int GetLiveCount() const;
  // The indices of the live records among the first min(used, n); n zeros and 0 without records.
  int GetLiveIndices(int* out, int n) const;
  // A pointer to the field of the code (for KS_PV_BILLBOARD the billboard pointer itself); null
  // for an index outside the used records, no pool or an unknown code.
  void* GetParticleValue(int index, int code) const;
  // Codes 0-4 and 6; the billboard is read only.
  void SetParticleValue(int index, int code, const void* value);
  // A negative index gives the system's material; -1 for a free record or one without billboard.
  int GetParticleMaterial(int index) const;

  // A new material (shininess 1, opacity 1) becomes the system's; with a name, frame i of
  // count frames loads name + i in the frame digits (2 or 4, else the name alone). The colour
  // (or white) becomes the particle colour and the material's emissive colour. Its index.
  int SetTexture(const char* name, int frames, const float* color, int colorKey, BYTE r, BYTE g, BYTE b,
                 int frameDigits);
  // 0 alpha blending, 1 additive colour, other modes inverse colour; Z writes off.
  void SetBlendMode(int mode);

  int EmitSphere(float radius, float radiusSpread, int count, float speed, float speedSpread, int inward);
  int EmitAtEmitterPoints(int countPerPoint, int world);
  int EmitFromGeometry(KsID object, int countPerVertex);
  int EmitParticle(const float* position, const float* velocity, int relative);
  int EmitAlongPath(const float* points, int n, int steps);

  // Advances the particles by f frames in n sub-steps; nothing without a pool.
  void Play(float frames, int steps);
  // Turns the live billboards to the view (row-vector view matrix) by the rolling mode.
  void UpdateParticleRolling(const float* view);

 private:
  // One emission with the common parameters; -1 when the pool refused.
  int EmitOne(const float* position, const float* velocity, float life);
  float RandomLife() const;

  std::vector<float> m_EmitterPoints = {0, 0, 0};
  float m_Life[2] = {100.0f, 10.0f};
  float m_Mass[2] = {1.0f, 0.5f};
  float m_Velocity[6] = {0, 0, 0, 10, 10, 10};
  float m_PositionSpread[3] = {1, 1, 1};
  float m_fTimeScale = 30.0f;
  int m_nMaterial = -1;
  float m_Size[3] = {3.0f, 3.0f, 0.0f};
  float m_Color[3] = {1, 1, 1};
  int m_nFadeFrames = 5;
  int m_nRollingMode = 0;
  float m_fRollingSpeed = 5.0f;
  KsParticlePool* m_pPool = nullptr;
};
