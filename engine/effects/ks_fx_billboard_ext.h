// KsFXBillboardExt: the billboard of extended effects. On top of the base billboard, four blend
// channels set element 0's colour, size and roll and the object's opacity as interpolated
// values at each frame (after the base rates, so the blend value is what shows), its texture
// steps paced by the next-texture delay, and its reset settles the colour field and blending.
#pragma once

#include "engine/effects/ks_fx_billboard.h"
#include "engine/effects/ks_fx_blend.h"

class KsFXBillboardExt : public KsFXBillboard {
 public:
  KsFXBillboardExt();

  void Reset() override;
  int Play(float step, float effectFrame) override;
  KsFXObject* Clone(int addToList) override;

  // VertexColorBlend, OpacityBlend, ResizeBlend and RollBlend; a VertexColorBlend key at frame
  // 0 also becomes the colour field (which the next reset applies), and the colour field is
  // the neutral value of that channel's frame-0 key.
  void AddBlendKey(int code, int frame, const float* values, int n);
  void RemoveBlendKey(int code, int frame) { m_Blend.RemoveKey(code, frame); }
  int HasKeyAt(int code, int frame) const;
  const KsFXBlendSet& GetBlendSet() const { return m_Blend; }

  // Common keys plus the own and blend channels.
  int GetTotalKeyCount() const { return KsFXBillboard::GetTotalKeyCount() + m_Blend.GetTotalKeyCount(); }
  // Over the own channels, then the blend channels (the common ones are KsFXObject's).
  void GetKeyByIndex(int n, int* code, int* frame, float* values, int* valueCount) const;

 private:
  KsFXBlendSet m_Blend;
};
