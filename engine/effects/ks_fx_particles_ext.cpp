/*
 * Adds a pre-run, an emission gate and per-particle blending around the base emitter's step. Play
 * uses up the pre-run frames, sets m_bGateShut for the one EmitStep call so that the Emit override
 * can swallow it, advances the engine system, and blends last, when the particles' lives are those
 * of the new step. Blending writes straight into the billboards of the carrier object, frame
 * channels before ByParticle channels. The key queries join the emitter's own keys and those of
 * m_Blend into one numbering.
 */
#include "engine/effects/ks_fx_particles_ext.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ks_geometry_handle.h"
#include "engine/effects/ks_fx.h"
#include "engine/effects/ks_fx_handles.h"
#include "engine/effects/ks_fx_particle_list.h"

namespace {

// Listing order of the blend channels: RollBlend comes after ResizeBlend.
constexpr int kParticleBlendListing[7] = {KS_FX_VERTEX_COLOR_BLEND,
                                          KS_FX_OPACITY_BLEND,
                                          KS_FX_RESIZE_BLEND,
                                          KS_FX_ROLL_BLEND,
                                          KS_FX_VERTEX_COLOR_BLEND_BY_PARTICLE,
                                          KS_FX_OPACITY_BLEND_BY_PARTICLE,
                                          KS_FX_RESIZE_BLEND_BY_PARTICLE};

// One blend value applied to a particle's billboard: colour and opacity clamped, sizes not.
void ApplyParticleBlend(KsBillboardHandle& element, int code, const float* v) {
  switch (code) {
    case KS_FX_OPACITY_BLEND:
    case KS_FX_OPACITY_BLEND_BY_PARTICLE: element.SetOpacity(std::clamp(v[0], 0.0f, 1.0f)); break;
    case KS_FX_RESIZE_BLEND:
    case KS_FX_RESIZE_BLEND_BY_PARTICLE: element.SetSize(v[0], v[1]); break;
    default:
      element.SetColor(std::clamp(v[0], 0.0f, 1.0f), std::clamp(v[1], 0.0f, 1.0f), std::clamp(v[2], 0.0f, 1.0f));
      break;
  }
}

}  // namespace

KsFXParticlesExt::KsFXParticlesExt() : m_Blend(kParticleBlendListing, 7) {}

void KsFXParticlesExt::SetRenderGroup(int group) {
  KsFXObject::SetRenderGroup(group);
  FXObjectHandle(GetParticleObject()).SetRenderGroup(group);
}

void KsFXParticlesExt::ApplyZMode() {
  KsFXObject::ApplyZMode();
  KSFXApplyZModeTo(GetParticleObject(), m_nZMode);
}

int KsFXParticlesExt::HasKeyAt(int code, int frame) const {
  switch (code) {
    case KS_FX_ENABLE:
    case KS_FX_VISIBILITY: return KSFXHasKeyAt(static_cast<const KsFXObject&>(*this), code, frame);
    case KS_FX_EMIT: return KSFXHasKeyAt(*this, code, frame);
    default: return m_Blend.HasKeyAt(code, frame);
  }
}

void KsFXParticlesExt::GetKeyByIndex(int n, int* code, int* frame, float* values, int* valueCount) const {
  // The difference leaves the emitter's own keys, without the common ones. With 3 of them, n = 2
  // reads the last emitter key and n = 3 reads key 0 of the blend set.
  const int own = KsFXParticles::GetTotalKeyCount() - KsFXObject::GetTotalKeyCount();
  if (n < own)
    KsFXParticles::GetKeyByIndex(n, code, frame, values, valueCount);
  else
    m_Blend.GetKeyByIndex(n - own, code, frame, values, valueCount);
}

void KsFXParticlesExt::Emit(int count, int initial) {
  if (!m_bGateShut) KsFXParticles::Emit(count, initial);
}

int KsFXParticlesExt::Play(float step, float) {
  if (m_nRemainingLife == KS_FX_DEAD_LIFE || !Update(step, 1)) return 0;
  const KsParticleSystemHandle system = FXSystemHandle(m_ObjectID);
  for (; m_nPreRunLeft > 0; --m_nPreRunLeft) {
    // Calls the base Emit directly, so m_bGateShut plays no part; the gate is tested on the frames
    // left. With 10 frames and an interval of 5, bursts come at 10 and 5, and the system advances
    // one frame in every pass.
    if (GateOpen(m_nPreRunLeft)) KsFXParticles::Emit(m_nInitialCount, 1);
    system.Play(1, 1);
  }
  // A shut gate also loses the burst of a start: the started mark is set all the same.
  m_bGateShut = GateOpen(static_cast<int>(m_fFrame)) ? 0 : 1;
  EmitStep(step);
  m_bGateShut = 0;
  system.Play(static_cast<int>(step), 1);
  if (!CountLifeDown(step)) ShowParticles(0);
  // The step in which the life ends still blends.
  BlendParticles(step);
  // Still 1 when the life has just run out, where the base Play returns 0.
  return 1;
}

void KsFXParticlesExt::BlendParticles(float step) const {
  const KsParticleSystemHandle system = FXSystemHandle(m_ObjectID);
  const KsFXParticleList particles(m_ObjectID);
  const float f = m_fFrame;
  float base = 0, spread = 0;
  GetParticleLife(&base, &spread);

  struct Active {
    int code;
    float values[4];
  };
  // The frame channels act first, the ByParticle channels after them.
  static constexpr int kFrameCodes[3] = {KS_FX_OPACITY_BLEND, KS_FX_RESIZE_BLEND, KS_FX_VERTEX_COLOR_BLEND};
  static constexpr int kParticleCodes[3] = {KS_FX_VERTEX_COLOR_BLEND_BY_PARTICLE, KS_FX_RESIZE_BLEND_BY_PARTICLE,
                                            KS_FX_OPACITY_BLEND_BY_PARTICLE};
  Active frameValues[3];
  // Rises only when ValueAt succeeds; otherwise the next channel reuses the slot.
  int frameCount = 0;
  for (int code : kFrameCodes)
    if (m_Blend.ValueAt(code, f, frameValues[frameCount].values)) frameValues[frameCount++].code = code;
  struct ByParticle {
    int code;
    int valueCount;
    const KsFXKeyChannel* channel;
  };
  ByParticle byParticle[3];
  int byParticleCount = 0;
  for (int code : kParticleCodes) {
    ByParticle& entry = byParticle[byParticleCount];
    entry.code = code;
    entry.channel = m_Blend.Find(code, &entry.valueCount);
    // Tested at the object's frame, not a particle's age; a channel with no key in effect gives up
    // its slot to the next one.
    if (m_Blend.KeyInEffect(code, f) >= 0) ++byParticleCount;
  }

  for (int i = 0; i < particles.GetCount() && (frameCount || byParticleCount); ++i) {
    const int index = particles.GetElement(i);
    if (index < 0) continue;
    KsBillboardHandle element(particles.GetCarrier(), index);
    for (int a = 0; a < frameCount; ++a) ApplyParticleBlend(element, frameValues[a].code, frameValues[a].values);
    const auto* life = static_cast<const float*>(system.GetParticleValue(particles.GetParticle(i), 4));
    if (!life) continue;
    for (int c = 0; c < byParticleCount; ++c) {
      // With base 100 and spread 20, a particle with 90 left gets t = 30, and one with 100 left
      // gets 20 rather than 0.
      const KsFXKeyChannel* channel = byParticle[c].channel;
      // Its age as if it had been born with the longest life the emitter gives.
      float t = base + spread - *life;
      const KsFXKey* last = channel->GetKey(channel->GetCount() - 1);
      const KsFXKey* key = nullptr;
      if (static_cast<float>(last->nFrame) <= t || std::fabs(*life - step) < 0.001f) {
        key = last;  // also for a particle that ends in this step
      } else {
        // A key holds from its own frame up to the next: with keys at 0, 10 and 30, t = 10 and t =
        // 29 both pick the key at 10.
        for (int k = 1; k < channel->GetCount(); ++k)
          if (static_cast<float>(channel->GetKey(k - 1)->nFrame) <= t && t < static_cast<float>(channel->GetKey(k)->nFrame)) {
            key = channel->GetKey(k - 1);
            break;
          }
      }
      // A particle younger than the first key matches none, and this channel leaves its billboard
      // alone.
      if (!key) continue;
      // A finite emitter past its last key holds every particle at the frame.
      if (m_nRemainingLife != KS_FX_LONG_LIFE && static_cast<float>(last->nFrame) < f) t = f;
      // Changing t to the frame comes after the key was picked, so it alters only the time the key
      // is evaluated at.
      float v[4];
      KsFXBlendSet::KeyValue(*key, t, byParticle[c].valueCount, v);
      ApplyParticleBlend(element, byParticle[c].code, v);
    }
  }
}

KsFXObject* KsFXParticlesExt::Clone(int addToList) {
  // The cast holds only if the owner's NewObject builds a KsFXParticlesExt for KS_FX_PARTICLES.
  auto* copy = static_cast<KsFXParticlesExt*>(KsFXParticles::Clone(addToList));
  if (!copy) return nullptr;
  FXObjectHandle(copy->GetParticleObject()).SetRenderOption(4, 0);
  copy->SetRolling(GetRollingMode(), GetRollingSpeed());
  // Also refills the frames left, so the copy pre-runs in full even when this object has finished
  // its own.
  copy->SetPreRunFrames(m_nPreRunFrames);
  copy->SetFramesPerParticle(m_nFramesPerParticle);
  copy->m_Blend = m_Blend;
  copy->SetNextTextureDelay(m_fNextTextureDelay);
  KSFXCopyExtendedFields(*this, copy);
  return copy;
}
