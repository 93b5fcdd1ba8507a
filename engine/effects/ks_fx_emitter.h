// KsFXEmitter: what the three particle kinds (particle emitter, sphere emitter, firefly) share
// on top of KsFXObject: one engine particle system, the ranges every kind passes to it (pool,
// mass, size, fade), the texture record and its particle texture, the blend mode, and the
// emission switch with its Emit key channel, initial count and count per frame.
//
// Emission at a play step: a key of the Emit channel in effect sets the switch (on above
// 0.999); while it is on, the first step after a reset emits the initial count and marks the
// emitter started, every later step emits the per-frame count once for every whole number below
// the step (three times for 2.5, once for 0.5, never for 0). How a kind emits is its own.
#pragma once

#include "platform/win32/win_types.h"
#include "engine/effects/ks_fx_object.h"

class KsFXEmitter : public KsFXObject {
 public:
  // The engine particle system the kind emits into.
  virtual KsID GetParticleSystem() const = 0;

  // Store and pass on to the particle system at once.
  void SetMaxParticles(int n);
  int GetMaxParticles() const { return m_nMaxParticles; }
  void SetParticleMass(float base, float spread);
  void GetParticleMass(float* base, float* spread) const { *base = m_fMass[0], *spread = m_fMass[1]; }
  void SetFade(int n);
  int GetFade() const { return m_nFade; }
  void SetParticleSize(float width, float height, float spread);
  void GetParticleSize(float* out) const;
  // Stores n and sets the frame speed 1/n on the particle system's own material and on every
  // material of the object that draws its particles (none for n below 1).
  void SetTextureStep(int n);
  int GetTextureStep() const { return m_nTextureStep; }

  void SetInitialCount(int n) { m_nInitialCount = n; }
  int GetInitialCount() const { return m_nInitialCount; }
  void SetCountPerFrame(int n) { m_nCountPerFrame = n; }
  int GetCountPerFrame() const { return m_nCountPerFrame; }
  void SetEmission(int on) { m_bEmission = on; }
  int GetEmission() const { return m_bEmission; }
  void SetInitEmission(int on) { m_bInitEmission = on; }
  int GetInitEmission() const { return m_bInitEmission; }
  void SetStarted(int started) { m_bStarted = started; }
  int GetStarted() const { return m_bStarted; }
  // Frame count and name (at most 63 characters, else nothing is set).
  void SetTexture(int frames, const char* name);
  int GetFrameCount() const { return m_nFrameCount; }
  const char* GetTextureName() const { return m_szTextureName; }
  void SetColorKeyEnable(int enable) { m_bColorKey = enable; }
  int GetColorKeyEnable() const { return m_bColorKey; }
  void SetColorKey(const BYTE* key);
  const BYTE* GetColorKey() const { return m_ColorKey; }
  // Only stores: the factory, the file reader and the copies apply it (KSFXApplyBlendMode).
  void SetBlendMode(int mode) { m_nBlendMode = mode; }
  int GetBlendMode() const { return m_nBlendMode; }

  // Gives the texture record to the particle system (white, frame files of four digits when
  // there are frames).
  void GiveParticleTexture() const;
  // The object that draws the particles.
  KsID GetParticleObject() const;

  // Key operations on the Emit channel (GetTotalKeyCount counts the common keys too).
  int GetKeyCount(int code) const { return m_Own.GetKeyCount(code); }
  int GetKey(int code, int position, float* values, int* frame) const {
    return m_Own.GetKey(code, position, values, frame);
  }
  void GetKeyByIndex(int n, int* code, int* frame, float* values, int* valueCount) const {
    m_Own.GetKeyByIndex(n, code, frame, values, valueCount);
  }
  void AddKey(int code, int frame, float* values, int n) { m_Own.AddKey(code, frame, values, n); }
  void RemoveKey(int code, int frame) { m_Own.RemoveKey(code, frame); }
  int GetTotalKeyCount() const { return KsFXObject::GetTotalKeyCount() + m_Own.GetTotalKeyCount(); }

 protected:
  KsFXEmitter(int kind, int initialCount);

  // Emits count particles in the kind's way; initial marks the burst of a start.
  virtual void Emit(int count, int initial) = 0;
  // The emission of one play step (after the common step has advanced the frame).
  void EmitStep(float step);
  // Shows or hides the particle system and the object that draws its particles.
  void ShowParticles(int visible) const;
  // Copies the fields all three kinds share through the setters (texture given, blend mode
  // applied with depth writing off) and the Emit keys into a copy with its particle system.
  void CopyEmitterTo(KsFXEmitter* copy) const;
  void CopyEmitKeysTo(KsFXEmitter* copy) const;

  int m_nMaxParticles = 100;
  int m_nInitialCount;
  int m_nCountPerFrame = 1;
  float m_fMass[2] = {1.0f, 0.0f};
  float m_fSize[3] = {5.0f, 5.0f, 1.0f};
  int m_nFade = 5;
  int m_bEmission = 1;
  int m_bInitEmission = 1;
  int m_bStarted = 0;
  int m_nTextureStep = 1;
  char m_szTextureName[KS_FX_NAME_LENGTH] = {};
  int m_nFrameCount = 0;
  int m_nBlendMode = KS_FX_BLEND_ADD;
  int m_bColorKey = 0;
  BYTE m_ColorKey[4] = {0, 0, 0, 255};
  KsFXChannelSet m_Own;
};

