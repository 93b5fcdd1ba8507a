/*
 * Runs the base billboard first in Reset, Play and Clone, and then lays the blend channels over
 * the result. Play stops early when the base reports the end of the life; otherwise it steps the
 * texture and overwrites size, colour and opacity from whichever channels act at the object's
 * frame. The stored colour and the VertexColorBlend channel feed each other in AddBlendKey, so the
 * order of colour and key calls matters.
 */
#include "engine/effects/ks_fx_billboard_ext.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ks_geometry_handle.h"
#include "engine/effects/ks_fx.h"
#include "engine/effects/ks_fx_handles.h"

namespace {

constexpr int kBillboardBlends[4] = {KS_FX_VERTEX_COLOR_BLEND, KS_FX_OPACITY_BLEND, KS_FX_RESIZE_BLEND,
                                     KS_FX_ROLL_BLEND};

}  // namespace

KsFXBillboardExt::KsFXBillboardExt() : m_Blend(kBillboardBlends, 4) {}

void KsFXBillboardExt::AddBlendKey(int code, int frame, const float* values, int n) {
  float color[3];
  GetColor(color);
  m_Blend.AddKey(code, frame, values, n, code == KS_FX_VERTEX_COLOR_BLEND ? color : nullptr);
  if (code == KS_FX_VERTEX_COLOR_BLEND && frame == 0) {
    // The key is read back from the channel, not from values, which may be null or hold fewer than
    // three numbers.
    const KsFXKey* zero = m_Blend.Find(code)->GetKey(m_Blend.KeyInEffect(code, 0.0f));
    if (zero && zero->nFrame == 0) SetColor(zero->fValues[4], zero->fValues[5], zero->fValues[6]);
  }
}

int KsFXBillboardExt::HasKeyAt(int code, int frame) const {
  switch (code) {
    case KS_FX_ENABLE:
    // The cast makes the template use KsFXObject's GetKey, which reaches the common channels; the
    // billboard's GetKey reads its own channels only.
    case KS_FX_VISIBILITY: return KSFXHasKeyAt(static_cast<const KsFXObject&>(*this), code, frame);
    case KS_FX_UV_TRANSLATE:
    case KS_FX_UV_ROTATE:
    case KS_FX_UV_SCALE: return KSFXHasKeyAt(*this, code, frame);
    default: return m_Blend.HasKeyAt(code, frame);
  }
}

void KsFXBillboardExt::GetKeyByIndex(int n, int* code, int* frame, float* values, int* valueCount) const {
  // The difference is the number of own keys. With 3 own and 4 blend keys, n runs from 0 to 6 and
  // n = 4 is blend key 1; GetTotalKeyCount is larger by the common keys and is not the limit for
  // n.
  const int own = KsFXBillboard::GetTotalKeyCount() - KsFXObject::GetTotalKeyCount();
  if (n < own)
    KsFXBillboard::GetKeyByIndex(n, code, frame, values, valueCount);
  else
    m_Blend.GetKeyByIndex(n - own, code, frame, values, valueCount);
}

void KsFXBillboardExt::Reset() {
  KsFXBillboard::Reset();
  // The base reset has already coloured the element, so this white reaches it at the next reset;
  // until then it serves as the neutral colour of a first VertexColorBlend key.
  if (m_Blend.Find(KS_FX_VERTEX_COLOR_BLEND)->GetCount() == 0) SetColor(1, 1, 1);
  KSFXApplyBlendMode(m_ObjectID, GetBlendMode(), 1);
}

int KsFXBillboardExt::Play(float step, float effectFrame) {
  if (!KsFXBillboard::Play(step, effectFrame)) return 0;
  const float f = m_fFrame;
  KSFXStepTexture(m_ObjectID, f, m_fNextTextureDelay, GetTexturePlayMode());
  KsBillboardHandle element(m_ObjectID, 0);
  float v[4];
  if (m_Blend.ValueAt(KS_FX_RESIZE_BLEND, f, v)) element.SetSize(v[0], v[1]);
  // The roll is a rate between keys, once per call, that stops at the last key.
  if (const int at = m_Blend.KeyInEffect(KS_FX_ROLL_BLEND, f); at >= 0) {
    // Rotation is summed in the engine, so it restarts from 0 at frame 0. With roll keys of 0 at
    // frame 0 and 90 at frame 10, each call adds 9, and calls at frames 0 to 9 end at 90.
    if (std::fabs(f) < 0.001f) element.SetRotation(0.0f);
    const KsFXKeyChannel* roll = m_Blend.Find(KS_FX_ROLL_BLEND);
    if (at + 1 < roll->GetCount()) {
      const KsFXKey* key = roll->GetKey(at);
      const KsFXKey* next = roll->GetKey(at + 1);
      element.SetRotation(element.GetRotation() + (next->fValues[4] - key->fValues[4]) /
                                                      static_cast<float>(next->nFrame - key->nFrame));
    }
  }
  if (m_Blend.ValueAt(KS_FX_VERTEX_COLOR_BLEND, f, v))
    element.SetColor(std::clamp(v[0], 0.0f, 1.0f), std::clamp(v[1], 0.0f, 1.0f), std::clamp(v[2], 0.0f, 1.0f));
  if (m_Blend.ValueAt(KS_FX_OPACITY_BLEND, f, v)) FXObjectHandle(m_ObjectID).SetOpacity(std::clamp(v[0], 0.0f, 1.0f));
  return 1;
}

KsFXObject* KsFXBillboardExt::Clone(int addToList) {
  // The cast holds only if the owner's factory makes a KsFXBillboardExt for the kind the base
  // Clone asks for.
  auto* copy = static_cast<KsFXBillboardExt*>(KsFXBillboard::Clone(addToList));
  if (!copy) return nullptr;
  FXObjectHandle(copy->GetObjectID()).SetRenderOption(4, 0);
  // Assigning the whole set, instead of calling AddBlendKey for each key, leaves the colour field
  // of the copy alone.
  copy->m_Blend = m_Blend;
  copy->SetNextTextureDelay(m_fNextTextureDelay);
  KSFXCopyExtendedFields(*this, copy);
  return copy;
}
