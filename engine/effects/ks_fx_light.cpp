/*
 * Plays an engine light by its own motion or by the common transform keys; m_bOwnAnimation, set at
 * each reset, picks which.
 */
#include "engine/effects/ks_fx_light.h"

#include "engine/effects/ks_fx_handles.h"

KsFXLight::KsFXLight() : KsFXObject(KS_FX_LIGHT) {}

void KsFXLight::Reset() {
  const KsObjectHandle light = FXObjectHandle(m_ObjectID);
  m_bOwnAnimation = light.GetMotionCount() >= 1 ? 1 : 0;
  if (m_bOwnAnimation) light.PlayMotion(0.0f);
  KsFXObject::Reset(m_bOwnAnimation ? 0 : 1);
}

int KsFXLight::Play(float step, float) {
  if (m_nRemainingLife == KS_FX_DEAD_LIFE || !Update(step, m_bOwnAnimation ? 0 : 1)) return 0;
  const KsObjectHandle light = FXObjectHandle(m_ObjectID);
  if (m_bOwnAnimation && !light.PlayMotion(light.GetMotionLength() + step)) {
    // Update has already read the flag above, so the transform keys take over from the next step.
    if (m_nPlayMode == 2)
      light.PlayMotion(0.0f);
    else
      m_bOwnAnimation = 0;
  }
  return CountLifeDown(step);
}
