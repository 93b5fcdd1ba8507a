// KsFXLight (kind 5): one engine light of the effect. A light whose engine object has a motion
// plays it (its placement then follows the motion); a motion played once hands the light back to
// the common key channels when it ends. A light cannot be copied.
#pragma once

#include "engine/effects/ks_fx_object.h"

class KsFXLight : public KsFXObject {
 public:
  KsFXLight();

  void Reset() override;
  int Play(float step, float effectFrame) override;

  // 1 while the light plays its motion; set at reset.
  int GetOwnAnimation() const { return m_bOwnAnimation; }
  // 1 plays the motion once, 2 loops it.
  void SetPlayMode(int mode) { m_nPlayMode = mode; }
  int GetPlayMode() const { return m_nPlayMode; }

 private:
  int m_bOwnAnimation = 0;
  int m_nPlayMode = 1;
};
