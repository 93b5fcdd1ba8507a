/*
 * Stores and evaluates keyed values that are interpolated over frames. AddKey and RemoveKey
 * recompute the per-frame steps after an edit, so evaluation needs just one key: KeyInEffect finds
 * it and KeyValue adds the steps for the time since. Code that changes key values through Find
 * must refresh the steps itself. The remaining functions pace texture animation and carry fields
 * and depth options over for the extended kinds.
 */
#include "engine/effects/ks_fx_blend.h"

#include <algorithm>

#include "engine/effects/ks_fx_handles.h"
#include "engine/effects/ks_fx_object.h"

// neutral needs room for up to three floats and is left untouched for an unknown code. The neutral
// size of 10 x 10 equals the billboard's default size, and the other neutral values are white,
// full opacity and no roll.
int KSFXBlendValueCount(int code, float* neutral) {
  float value[3] = {1, 1, 1};
  int count = 0;
  switch (code) {
    case KS_FX_VERTEX_COLOR_BLEND:
    case KS_FX_VERTEX_COLOR_BLEND_BY_PARTICLE: count = 3; break;
    case KS_FX_OPACITY_BLEND:
    case KS_FX_STILL_IMAGE_BLEND:
    case KS_FX_OPACITY_BLEND_BY_PARTICLE: count = 1; break;
    case KS_FX_RESIZE_BLEND:
    case KS_FX_RESIZE_BLEND_BY_PARTICLE: count = 2, value[0] = value[1] = 10; break;
    case KS_FX_ROLL_BLEND: count = 1, value[0] = 0; break;
    default: return 0;
  }
  if (neutral) std::copy(value, value + count, neutral);
  return count;
}

KsFXBlendSet::KsFXBlendSet(const int* codes, int count) {
  // m_Slots has eight places, so codes after the eighth are ignored.
  m_nCount = std::clamp(count, 0, 8);
  for (int i = 0; i < m_nCount; ++i) {
    m_Slots[i].nCode = codes[i];
    m_Slots[i].nValueCount = KSFXBlendValueCount(codes[i]);
  }
}

KsFXKeyChannel* KsFXBlendSet::Find(int code, int* valueCount) {
  return const_cast<KsFXKeyChannel*>(static_cast<const KsFXBlendSet*>(this)->Find(code, valueCount));
}

const KsFXKeyChannel* KsFXBlendSet::Find(int code, int* valueCount) const {
  for (int i = 0; i < m_nCount; ++i)
    if (m_Slots[i].nCode == code) {
      if (valueCount) *valueCount = m_Slots[i].nValueCount;
      return &m_Slots[i].Channel;
    }
  return nullptr;
}

namespace {

// Sets the key values (reals 4 on) of the key at that frame, inserting a zeroed key in order.
void PutBlendValues(KsFXKeyChannel* channel, int frame, const float* values, int n) {
  // The key goes in without values because reals 0 to 3 are kept for the steps; the loop then
  // finds it by frame and writes from real 4 on. The clamp to 4 keeps the copy within reals 4 to
  // 7.
  channel->AddKey(frame, nullptr, 0);
  for (int i = 0; i < channel->GetCount(); ++i) {
    KsFXKey* key = channel->GetKey(i);
    if (key->nFrame != frame) continue;
    std::copy(values, values + std::clamp(n, 0, 4), key->fValues + 4);
    return;
  }
}

}  // namespace

// A first OpacityBlend key of 0 at frame 20 also brings in a key of 1 at frame 0. The step between
// them is -0.05, so frame 5 gives 0.75. With null values the new key holds zeros.
void KsFXBlendSet::AddKey(int code, int frame, const float* values, int n, const float* neutral) {
  int valueCount = 0;
  KsFXKeyChannel* channel = Find(code, &valueCount);
  if (!channel) return;
  PutBlendValues(channel, frame, values, values ? n : 0);
  // A frame-0 key unless every key lies before frame 0.
  bool hasZero = false, hasLater = false;
  for (int i = 0; i < channel->GetCount(); ++i) {
    hasZero |= channel->GetKey(i)->nFrame == 0;
    hasLater |= channel->GetKey(i)->nFrame > 0;
  }
  if (!hasZero && hasLater) {
    float standard[4] = {0, 0, 0, 0};
    KSFXBlendValueCount(code, standard);
    PutBlendValues(channel, 0, neutral ? neutral : standard, valueCount);
  }
  // A step needs a following key, so a lone key gets none computed.
  if (channel->GetCount() >= 2) KsFXKeySlopes(channel, valueCount);
}

void KsFXBlendSet::RemoveKey(int code, int frame) {
  int valueCount = 0;
  KsFXKeyChannel* channel = Find(code, &valueCount);
  if (!channel || frame == 0 || channel->GetCount() == 0) return;
  channel->RemoveKey(frame);
  // A lone key has nothing to blend towards. Removing frame 20 from keys at 0 and 20 therefore
  // drops the frame-0 key too, and ValueAt reports that the channel does not act, leaving the base
  // kind's value in place.
  if (channel->GetCount() < 2) {
    while (channel->GetCount() > 0) channel->RemoveKey(channel->GetKey(0)->nFrame);
    return;
  }
  KsFXKeySlopes(channel, valueCount);
}

int KsFXBlendSet::HasKeyAt(int code, int frame) const {
  const KsFXKeyChannel* channel = Find(code);
  if (!channel) return 0;
  for (int i = 0; i < channel->GetCount(); ++i)
    if (channel->GetKey(i)->nFrame == frame) return 1;
  return 0;
}

int KsFXBlendSet::KeyInEffect(int code, float t) const {
  const KsFXKeyChannel* channel = Find(code);
  if (!channel || channel->GetCount() == 0 || static_cast<float>(channel->GetKey(0)->nFrame) > t) return -1;
  int at = 0;
  while (at + 1 < channel->GetCount() && static_cast<float>(channel->GetKey(at + 1)->nFrame) <= t) ++at;
  return at;
}

// For a key at frame 10 with value 2 and step 0.5, t = 14 gives 2 + 4 * 0.5 = 4.
void KsFXBlendSet::KeyValue(const KsFXKey& key, float t, int valueCount, float* out) {
  const float since = t - static_cast<float>(key.nFrame);
  for (int c = 0; c < valueCount; ++c) out[c] = key.fValues[4 + c] + since * key.fValues[c];
}

int KsFXBlendSet::ValueAt(int code, float t, float* out) const {
  int valueCount = 0;
  const KsFXKeyChannel* channel = Find(code, &valueCount);
  const int at = KeyInEffect(code, t);
  // An unknown code also gives -1, so this test protects the use of channel below; out is left
  // unwritten.
  if (at < 0) return 0;
  KeyValue(*channel->GetKey(at), t, valueCount, out);
  return 1;
}

int KsFXBlendSet::GetTotalKeyCount() const {
  int total = 0;
  for (int i = 0; i < m_nCount; ++i) total += m_Slots[i].Channel.GetCount();
  return total;
}

int KsFXBlendSet::GetKeyByIndex(int n, int* code, int* frame, float* values, int* valueCount) const {
  if (n < 0) return 0;
  for (int i = 0; i < m_nCount; ++i) {
    const Slot& slot = m_Slots[i];
    // Whole channels are taken off n until it falls inside one. With 2, 0 and 3 keys, n = 3
    // becomes 1 after the first channel, passes the empty one and picks the third channel's key 1.
    if (n >= slot.Channel.GetCount()) {
      n -= slot.Channel.GetCount();
      continue;
    }
    const KsFXKey* key = slot.Channel.GetKey(n);
    *code = slot.nCode;
    *frame = key->nFrame;
    *valueCount = slot.nValueCount;
    std::copy(key->fValues + 4, key->fValues + 4 + slot.nValueCount, values);
    return 1;
  }
  return 0;
}

int KSFXTextureStepDue(float frame, float delay) {
  // Written as a negated test so that NaN is refused too. A delay of 2.7 has period 2, and frame
  // 4.9 counts as 4 and is due; with fractional steps, several calls within one whole frame are
  // all due.
  if (!(delay > 0.0f)) return 0;
  // A delay below 1 has a whole period of 0: it steps every frame.
  const int period = std::max(1, static_cast<int>(delay));
  return static_cast<int>(frame) % period == 0 ? 1 : 0;
}

void KSFXStepTexture(KsID object, float frame, float delay, int playMode) {
  if (!KSFXTextureStepDue(frame, delay)) return;
  const KsObjectHandle engine = FXObjectHandle(object);
  if (!engine.PlayTextureAnimation(1, playMode)) engine.PlayTextureAnimation(0, playMode);
}

void KSFXCopyExtendedFields(const KsFXObject& source, KsFXObject* copy) {
  copy->SetVisible(source.GetVisible());
  copy->SetInitVisible(source.GetInitVisible());
  copy->SetParentName(source.GetParentName());
  copy->SetParentLink(source.GetParentLink());
  copy->SetRenderGroup(source.GetRenderGroup());
  copy->SetZMode(source.GetZMode());
  copy->ApplyZMode();
}

void KSFXApplyZModeTo(KsID object, int zMode) {
  const KsObjectHandle engine = FXObjectHandle(object);
  // Mode 0 turns the depth test off, 1 tests without writing, 2 tests and writes; other modes
  // leave the options as they are.
  switch (zMode) {
    case 0: engine.SetRenderOption(1, 0); break;
    // The depth test also sets depth writing, so writing is turned off after it.
    case 1:
      engine.SetRenderOption(1, 1);
      engine.SetRenderOption(2, 0);
      break;
    case 2: engine.SetRenderOption(1, 1); break;
    default: break;
  }
}
