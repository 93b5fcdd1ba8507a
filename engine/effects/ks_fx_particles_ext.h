// KsFXParticlesExt: the particle emitter of extended effects. On top of the base emitter it
// can pre-run (simulate frames at once when it starts, so it starts full), emit only on frames
// that are multiples of its frames-per-particle interval, and blend its particles: colour,
// opacity and size of all particles by the object's frame, and of each particle by its own age
// (the ByParticle channels, which act after the frame channels and so win). Its render group
// and depth options reach the object that carries the particle billboards.
#pragma once

#include "engine/effects/ks_fx_blend.h"
#include "engine/effects/ks_fx_particles.h"

class KsFXParticlesExt : public KsFXParticles {
 public:
  KsFXParticlesExt();

  void SetRenderGroup(int group) override;
  void ApplyZMode() override;
  int Play(float step, float effectFrame) override;
  KsFXObject* Clone(int addToList) override;

  // Sets the pre-run frame count and the frames still to pre-run.
  void SetPreRunFrames(int n) { m_nPreRunFrames = m_nPreRunLeft = n; }
  int GetPreRunFrames() const { return m_nPreRunFrames; }
  void SetFramesPerParticle(int n) { m_nFramesPerParticle = n; }
  int GetFramesPerParticle() const { return m_nFramesPerParticle; }
  void SetEmitterSourceMark(int mark) { m_bEmitterSourceMark = mark; }
  int GetEmitterSourceMark() const { return m_bEmitterSourceMark; }

  void AddBlendKey(int code, int frame, const float* values, int n) { m_Blend.AddKey(code, frame, values, n); }
  void RemoveBlendKey(int code, int frame) { m_Blend.RemoveKey(code, frame); }
  int HasKeyAt(int code, int frame) const;
  const KsFXBlendSet& GetBlendSet() const { return m_Blend; }

  int GetTotalKeyCount() const { return KsFXParticles::GetTotalKeyCount() + m_Blend.GetTotalKeyCount(); }
  // Over the Emit channel, then the blend channels.
  void GetKeyByIndex(int n, int* code, int* frame, float* values, int* valueCount) const;

 protected:
  void Emit(int count, int initial) override;

 private:
  // 1 when emission may happen at that frame number.
  int GateOpen(int frame) const { return m_nFramesPerParticle <= 0 || frame % m_nFramesPerParticle == 0; }
  void BlendParticles(float step) const;

  KsFXBlendSet m_Blend;
  int m_bEmitterSourceMark = 0;
  int m_nPreRunFrames = 0;
  int m_nPreRunLeft = 0;
  int m_nFramesPerParticle = 0;
  // Set while a step's emission is gated shut.
  int m_bGateShut = 0;
};
