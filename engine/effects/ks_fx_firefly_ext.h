// KsFXFireFlyExt: the firefly of extended effects. It starts with no initial count; its step
// bursts the initial count on the first frame and colours every particle by a VertexColorBlend
// channel. Its copy takes the look and counts of the source but no keys and not its life.
#pragma once

#include "engine/effects/ks_fx_blend.h"
#include "engine/effects/ks_fx_firefly.h"

class KsFXFireFlyExt : public KsFXFireFly {
 public:
  KsFXFireFlyExt();

  int Play(float step, float effectFrame) override;
  KsFXObject* Clone(int addToList) override;

  // VertexColorBlend only; other codes are ignored.
  void AddBlendKey(int code, int frame, const float* values, int n) { m_Blend.AddKey(code, frame, values, n); }
  void RemoveBlendKey(int code, int frame) { m_Blend.RemoveKey(code, frame); }
  // VertexColorBlend and Visibility.
  int HasKeyAt(int code, int frame) const;
  const KsFXBlendSet& GetBlendSet() const { return m_Blend; }

  int GetTotalKeyCount() const { return KsFXFireFly::GetTotalKeyCount() + m_Blend.GetTotalKeyCount(); }
  // VertexColorBlend, then Emit.
  void GetKeyByIndex(int n, int* code, int* frame, float* values, int* valueCount) const;

 private:
  KsFXBlendSet m_Blend;
};
