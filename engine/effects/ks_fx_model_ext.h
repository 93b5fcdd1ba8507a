// KsFXModelExt: the model of extended effects. On top of the base model: blend channels for
// its vertex colour and opacity, texture stepping paced by the next-texture delay, and still
// images: a ring of copies of the model (life / interval + 1, at most 31) that it leaves along
// its path on frames that are multiples of the interval, each shown where the model stood and
// hidden again after the still-image life (an after-image). The StillImageBlend channel
// switches leaving them on and off over time. The model owns the copies.
#pragma once

#include "engine/effects/ks_fx_blend.h"
#include "engine/effects/ks_fx_model.h"

constexpr int KS_FX_MAX_STILL_IMAGES = 31;

class KsFXModelExt : public KsFXModel {
 public:
  KsFXModelExt();
  // Deletes the still-image copies from the scene that holds them.
  ~KsFXModelExt() override;

  // The base reset, then the still images built again.
  void Reset() override;
  int Play(float step, float effectFrame) override;
  // As the base copy, with the blend keys and still-image fields; built and reset.
  KsFXObject* Clone(int addToList) override;

  // The setters only store: the next build (every reset) takes them.
  void SetStillImageInterval(int frames) { m_nStillInterval = frames; }
  int GetStillImageInterval() const { return m_nStillInterval; }
  void SetStillImageLife(int frames) { m_nStillLife = frames; }
  int GetStillImageLife() const { return m_nStillLife; }
  void SetStillImageOpacity(float factor) { m_fStillOpacity = factor; }
  float GetStillImageOpacity() const { return m_fStillOpacity; }
  // Makes the ring of copies again from the fields (nothing for an interval or life of 0 or
  // less: copies made earlier stay).
  void BuildStillImages();
  int GetStillImageCount() const { return m_nStillCount; }
  KsID GetStillImage(int i) const { return i >= 0 && i < m_nStillCount ? m_StillImages[i] : 0; }

  void AddBlendKey(int code, int frame, const float* values, int n) { m_Blend.AddKey(code, frame, values, n); }
  void RemoveBlendKey(int code, int frame) { m_Blend.RemoveKey(code, frame); }
  int HasKeyAt(int code, int frame) const;
  const KsFXBlendSet& GetBlendSet() const { return m_Blend; }

  int GetTotalKeyCount() const { return KsFXModel::GetTotalKeyCount() + m_Blend.GetTotalKeyCount(); }
  // Over the own channels, then the blend channels.
  void GetKeyByIndex(int n, int* code, int* frame, float* values, int* valueCount) const;

 private:
  void LeaveStillImage(float frame, const float* stepColor);
  void FadeStillImages(float frame);
  void HideStillImages();

  KsFXBlendSet m_Blend;
  KsID m_StillImages[KS_FX_MAX_STILL_IMAGES + 1] = {};
  int m_nStillInterval = 0;
  int m_nStillLife = 0;
  int m_nNextStill = 0;
  int m_nStillCount = 0;
  float m_fStillOpacity = 1.0f;
  float m_fBirthFrames[KS_FX_MAX_STILL_IMAGES + 1] = {};
  float m_fLastMatrix[12] = {};
  float m_fLastPlace[9] = {};  // world position, facing, up
};

// Every vertex of the object's geometry element 0 gets the colour.
void KSFXSetVertexColor(KsID object, const float* color);
