/*
 * Extends the sphere emitter to several engine objects: the force, the particle system and the
 * object that carries the billboards. Render group and depth calls run the base version first,
 * then pass the setting on to the particle side. Play lets the base step run and, only if that
 * succeeds, samples m_Blend at m_fFrame and hands the colour to KSFXColorParticles. Key queries
 * join two stores, the blend set and the base's own keys.
 */
#include "engine/effects/ks_fx_sphere_ext.h"

#include <algorithm>

#include "engine/core/ks_geometry_handle.h"
#include "engine/effects/ks_fx.h"
#include "engine/effects/ks_fx_handles.h"
#include "engine/effects/ks_fx_particle_list.h"

namespace {

constexpr int kColorBlendOnly[1] = {KS_FX_VERTEX_COLOR_BLEND};

}  // namespace

void KSFXColorParticles(KsID system, const float* color) {
  const float r = std::clamp(color[0], 0.0f, 1.0f), g = std::clamp(color[1], 0.0f, 1.0f),
              b = std::clamp(color[2], 0.0f, 1.0f);
  const KsFXParticleList particles(system);
  // An entry with a negative element has no billboard to colour and is passed over.
  for (int i = 0; i < particles.GetCount(); ++i)
    if (const int element = particles.GetElement(i); element >= 0)
      KsBillboardHandle(particles.GetCarrier(), element).SetColor(r, g, b);
}

KsFXSphereExt::KsFXSphereExt() : m_Blend(kColorBlendOnly, 1) {}

void KsFXSphereExt::SetRenderGroup(int group) {
  KsFXObject::SetRenderGroup(group);
  FXObjectHandle(GetParticleSystem()).SetRenderGroup(group);
  FXObjectHandle(GetParticleObject()).SetRenderGroup(group);
}

void KsFXSphereExt::ApplyZMode() {
  KsFXObject::ApplyZMode();
  KSFXApplyZModeTo(GetParticleObject(), m_nZMode);
}

void KsFXSphereExt::SetHostObject(KsID host) {
  SetParent(nullptr);
  m_HostObject = host;
  FXObjectHandle(m_ObjectID).SetParent(host);
  FXObjectHandle(GetParticleSystem()).SetParent(host);
}

void KsFXSphereExt::SetParent(KsFXObject* parent) {
  m_pParent = parent;
  // Null returns before the engine objects are touched, so whatever they hang from stays in force.
  if (!parent) return;
  FXObjectHandle(m_ObjectID).SetParent(parent->GetObjectID());
  FXObjectHandle(GetParticleSystem()).SetParent(parent->GetObjectID());
}

void KsFXSphereExt::SetEmitterPosition(float x, float y, float z) {
  m_fEmitterPosition[0] = x, m_fEmitterPosition[1] = y, m_fEmitterPosition[2] = z;
  FXObjectHandle(GetParticleSystem()).SetPosition(x, y, z);
}

void KsFXSphereExt::GetEmitterPosition(float* out) const { std::copy(m_fEmitterPosition, m_fEmitterPosition + 3, out); }

int KsFXSphereExt::HasKeyAt(int code, int frame) const {
  if (code == KS_FX_VISIBILITY) return KSFXHasKeyAt(static_cast<const KsFXObject&>(*this), code, frame);
  return m_Blend.HasKeyAt(code, frame);
}

void KsFXSphereExt::GetKeyByIndex(int n, int* code, int* frame, float* values, int* valueCount) const {
  const int blends = m_Blend.GetTotalKeyCount();
  // Blend keys take the low indices: with 2 of them, n = 1 is the second blend key and n = 2
  // becomes the base's key 0.
  if (n < blends)
    m_Blend.GetKeyByIndex(n, code, frame, values, valueCount);
  else
    KsFXSphere::GetKeyByIndex(n - blends, code, frame, values, valueCount);
}

int KsFXSphereExt::Play(float step, float effectFrame) {
  if (!KsFXSphere::Play(step, effectFrame)) return 0;
  float color[4];
  // When the channel yields no value, the particles keep the look the base step left them with.
  if (m_Blend.ValueAt(KS_FX_VERTEX_COLOR_BLEND, m_fFrame, color)) KSFXColorParticles(GetParticleSystem(), color);
  return 1;
}

KsFXObject* KsFXSphereExt::Clone(int addToList) {
  // The cast holds only as long as the base Clone creates an object of this class.
  auto* copy = static_cast<KsFXSphereExt*>(KsFXSphere::Clone(addToList));
  if (!copy) return nullptr;
  FXObjectHandle(copy->GetParticleObject()).SetRenderOption(4, 0);
  copy->SetInitEnable(GetEnable());
  copy->SetInitEmission(GetInitEmission());
  copy->m_Blend = m_Blend;
  KSFXCopyExtendedFields(*this, copy);
  return copy;
}
