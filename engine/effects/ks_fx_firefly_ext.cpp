/*
 * Adds a first-frame burst and animated particle colour to the firefly. Play lets the base advance
 * the swarm, then bursts and then colours, so particles born in the burst get their colour in the
 * same step. The blend keys live apart from the base's keys, and the key queries join both into
 * one listing.
 */
#include "engine/effects/ks_fx_firefly_ext.h"

#include "engine/effects/ks_fx.h"
#include "engine/effects/ks_fx_handles.h"
#include "engine/effects/ks_fx_sphere_ext.h"

namespace {

constexpr int kFireFlyBlends[1] = {KS_FX_VERTEX_COLOR_BLEND};

}  // namespace

KsFXFireFlyExt::KsFXFireFlyExt() : m_Blend(kFireFlyBlends, 1) { m_nInitialCount = 0; }

int KsFXFireFlyExt::HasKeyAt(int code, int frame) const {
  if (code == KS_FX_VISIBILITY) return KSFXHasKeyAt(static_cast<const KsFXObject&>(*this), code, frame);
  return m_Blend.HasKeyAt(code, frame);
}

// Blend keys come first: with 3 of them, n = 4 asks the base for its key 1. GetTotalKeyCount adds
// the same two counts, so the two methods must change together.
void KsFXFireFlyExt::GetKeyByIndex(int n, int* code, int* frame, float* values, int* valueCount) const {
  const int blends = m_Blend.GetTotalKeyCount();
  if (n < blends)
    m_Blend.GetKeyByIndex(n, code, frame, values, valueCount);
  else
    KsFXFireFly::GetKeyByIndex(n - blends, code, frame, values, valueCount);
}

int KsFXFireFlyExt::Play(float step, float) {
  if (!KsFXFireFly::Play(step, 0.0f)) return 0;
  const float f = m_fFrame;
  // The first-frame burst, one particle at a time at the emitter points.
  if (f > 0.0f && f < 1.1f && m_bEmission) {
    const KsParticleSystemHandle system = FXSystemHandle(m_ObjectID);
    for (int i = 0; i < m_nInitialCount; ++i) system.EmitFromParent(1, 1);
  }
  float color[4];
  if (m_Blend.ValueAt(KS_FX_VERTEX_COLOR_BLEND, f, color)) KSFXColorParticles(m_ObjectID, color);
  return 1;
}

KsFXObject* KsFXFireFlyExt::Clone(int addToList) {
  if (!m_pOwner) return nullptr;
  // The cast relies on an owner whose NewObject makes the extended firefly for this kind, as
  // KsFXExt does.
  auto* copy = static_cast<KsFXFireFlyExt*>(m_pOwner->NewObject(-1, KS_FX_FIREFLY, 0, addToList));
  if (!copy) return nullptr;
  KSFXDeleteEngineObject(copy->GetObjectID());
  copy->SetParticleSystem(FXSceneHandle(m_pOwner->GetScene()).CreateParticleSystem(copy->GetHostObject(), 100));

  copy->SetName(m_szName);
  copy->SetRange(GetOuterRange(), GetInnerRange());
  copy->SetMagnitude(GetMagnitude());
  float base = 0, spread = 0;
  GetSpeed(&base, &spread);
  copy->SetSpeed(base, spread);
  // Counts, fade, mass, size, texture and its step, colour key and blend mode; no life, no
  // randomness and no keys.
  CopyEmitterTo(copy);
  // NewObject set this option on the system deleted above, so the replacement needs it again.
  FXObjectHandle(copy->GetParticleObject()).SetRenderOption(4, 0);
  KSFXCopyExtendedFields(*this, copy);
  return copy;
}
