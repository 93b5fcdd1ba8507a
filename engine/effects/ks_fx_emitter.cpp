/*
 * Keeps each emitter setting twice, in a field that can be read back, saved and copied, and in the
 * engine particle system that GetParticleSystem returns. Texture, colour key and blend mode are
 * only stored by their setters and take effect in a separate step. During play EmitStep turns the
 * Emit keys, the switch and the counts into calls of the kind's own Emit.
 */
#include "engine/effects/ks_fx_emitter.h"

#include <algorithm>

#include "engine/core/ks_material_handle.h"
#include "engine/effects/ks_fx_handles.h"

namespace {

constexpr int kEmitChannel[1][2] = {{KS_FX_EMIT, 1}};
// Room for every distinct material of an object.
constexpr int kMaxEmitterMaterials = 1024;

}  // namespace

// Nothing is passed to the engine here: GetParticleSystem is pure virtual and cannot be called
// until the derived object exists.
KsFXEmitter::KsFXEmitter(int kind, int initialCount)
    : KsFXObject(kind), m_nInitialCount(initialCount), m_Own(kEmitChannel, 1) {
  m_bVisible = 0;
}

void KsFXEmitter::SetMaxParticles(int n) {
  m_nMaxParticles = n;
  FXSystemHandle(GetParticleSystem()).SetMaxParticles(n);
}

void KsFXEmitter::SetParticleMass(float base, float spread) {
  m_fMass[0] = base, m_fMass[1] = spread;
  FXSystemHandle(GetParticleSystem()).SetParticleMass(base, spread);
}

void KsFXEmitter::SetFade(int n) {
  m_nFade = n;
  FXSystemHandle(GetParticleSystem()).SetFade(n);
}

void KsFXEmitter::SetParticleSize(float width, float height, float spread) {
  m_fSize[0] = width, m_fSize[1] = height, m_fSize[2] = spread;
  FXSystemHandle(GetParticleSystem()).SetParticleSize(width, height, spread);
}

void KsFXEmitter::GetParticleSize(float* out) const { std::copy(m_fSize, m_fSize + 3, out); }

void KsFXEmitter::SetTextureStep(int n) {
  m_nTextureStep = n;
  // The value is stored even when below 1, but the materials keep their speed, which also avoids
  // dividing by zero. For n of 4 the speed is 0.25.
  if (n < 1) return;
  const float speed = 1.0f / static_cast<float>(n);
  const KsParticleSystemHandle system = FXSystemHandle(GetParticleSystem());
  KsMaterialHandle material;
  material.SetID(system.GetParticleState(-1));
  material.SetFrameSpeed(speed);
  int materials[kMaxEmitterMaterials];
  const int count = FXObjectHandle(system.GetParticleObject()).GetMaterials(materials);
  for (int i = 0; i < count; ++i) {
    material.SetID(materials[i]);
    material.SetFrameSpeed(speed);
  }
}

void KsFXEmitter::SetTexture(int frames, const char* name) {
  // The frame count changes only if the name was accepted, so the two always belong together.
  if (KSFXCopyText(m_szTextureName, KS_FX_NAME_LENGTH, name)) m_nFrameCount = frames;
}

void KsFXEmitter::SetColorKey(const BYTE* key) { std::copy(key, key + 4, m_ColorKey); }

// An empty name is handed over as a null pointer.
void KsFXEmitter::GiveParticleTexture() const {
  static const float kWhite[3] = {1, 1, 1};
  FXSystemHandle(GetParticleSystem())
      .SetParticleTexture(m_szTextureName[0] ? m_szTextureName : nullptr, m_nFrameCount, kWhite, m_bColorKey,
                          m_ColorKey[0], m_ColorKey[1], m_ColorKey[2], m_nFrameCount > 0 ? 4 : 1);
}

KsID KsFXEmitter::GetParticleObject() const { return FXSystemHandle(GetParticleSystem()).GetParticleObject(); }

void KsFXEmitter::ShowParticles(int visible) const {
  FXObjectHandle(GetParticleSystem()).Show(visible);
  FXObjectHandle(GetParticleObject()).Show(visible);
}

void KsFXEmitter::EmitStep(float step) {
  // Without a key in effect the switch stays as it was last set.
  if (const KsFXKey* key = m_Own.KeyAt(KS_FX_EMIT, m_fFrame)) m_bEmission = key->fValues[0] > 0.999f ? 1 : 0;
  if (!m_bEmission) return;
  // The starting burst replaces the per-frame emission of that step, however long the step is.
  if (!m_bStarted) {
    Emit(m_nInitialCount, 1);
    m_bStarted = 1;
    return;
  }
  for (int i = 0; static_cast<float>(i) < step; ++i) Emit(m_nCountPerFrame, 0);
}

void KsFXEmitter::CopyEmitterTo(KsFXEmitter* copy) const {
  copy->SetMaxParticles(m_nMaxParticles);
  copy->SetInitialCount(m_nInitialCount);
  copy->SetCountPerFrame(m_nCountPerFrame);
  copy->SetFade(m_nFade);
  copy->SetParticleMass(m_fMass[0], m_fMass[1]);
  copy->SetTexture(m_nFrameCount, m_szTextureName);
  copy->SetColorKeyEnable(m_bColorKey);
  copy->SetColorKey(m_ColorKey);
  // Must follow the texture and colour key setters, as it passes on what they stored.
  copy->GiveParticleTexture();
  copy->SetBlendMode(KSFXApplyBlendMode(copy->GetParticleObject(), m_nBlendMode, 1));
  copy->SetParticleSize(m_fSize[0], m_fSize[1], m_fSize[2]);
  // Comes after the texture and blend mode, because it sets the speed on the materials present at
  // that moment.
  copy->SetTextureStep(m_nTextureStep);
}

void KsFXEmitter::CopyEmitKeysTo(KsFXEmitter* copy) const {
  CopyCommonKeysTo(copy);
  float values[KS_FX_KEY_VALUES];
  // Walks the emitter's own set; the common keys were copied above.
  for (int n = 0; n < m_Own.GetTotalKeyCount(); ++n) {
    int code = 0, frame = 0, count = 0;
    m_Own.GetKeyByIndex(n, &code, &frame, values, &count);
    copy->AddKey(code, frame, values, count);
  }
}
