// KsFXSphereExt: the sphere emitter of extended effects. Its particle system (the emitter) can
// be placed apart from its sphere force: the plain SetPosition moves the force only,
// SetEmitterPosition the particle system only, and hosting or parenting carries both. It colours
// its particles by a VertexColorBlend channel, and its render group and depth options reach the
// particle system and the object that carries the particle billboards.
#pragma once

#include "engine/effects/ks_fx_blend.h"
#include "engine/effects/ks_fx_sphere.h"

class KsFXSphereExt : public KsFXSphere {
 public:
  KsFXSphereExt();

  void SetRenderGroup(int group) override;
  void ApplyZMode() override;
  // The base sphere's step (emission, advance, life), then the particles coloured by the
  // VertexColorBlend channel.
  int Play(float step, float effectFrame) override;
  KsFXObject* Clone(int addToList) override;
  // Both the force and the particle system hang from the host (0 detaches them); the stored
  // parent is cleared.
  void SetHostObject(KsID host) override;
  // With an object, both hang from its engine object; null only clears the stored parent.
  void SetParent(KsFXObject* parent) override;

  // Stores the position and moves the particle system there; the force stays.
  void SetEmitterPosition(float x, float y, float z);
  void GetEmitterPosition(float* out) const;
  // Set by the game's code once it has placed the emitter; not read here.
  void SetPlacementMark(int mark) { m_bPlaced = mark; }
  int GetPlacementMark() const { return m_bPlaced; }

  // VertexColorBlend only; other codes are ignored.
  void AddBlendKey(int code, int frame, const float* values, int n) { m_Blend.AddKey(code, frame, values, n); }
  void RemoveBlendKey(int code, int frame) { m_Blend.RemoveKey(code, frame); }
  // VertexColorBlend and Visibility.
  int HasKeyAt(int code, int frame) const;
  const KsFXBlendSet& GetBlendSet() const { return m_Blend; }

  int GetTotalKeyCount() const { return KsFXSphere::GetTotalKeyCount() + m_Blend.GetTotalKeyCount(); }
  // VertexColorBlend, then Emit.
  void GetKeyByIndex(int n, int* code, int* frame, float* values, int* valueCount) const;

 private:
  KsFXBlendSet m_Blend;
  float m_fEmitterPosition[3] = {0, 0, 0};
  int m_bPlaced = 0;
};

// Every live particle of the system, found in its carrier object, gets the colour (clamped to
// 0 to 1). Lists without allocating below 512 particles.
void KSFXColorParticles(KsID system, const float* color);
