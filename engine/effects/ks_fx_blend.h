// KsFXBlendSet: the blend channels of an extended effect object kind. A blend channel holds keys
// whose values (reals 4 to 7) are interpolated between keys through per-frame steps (reals 0 to
// 3) instead of being added as rates; every channel that gets a key also gets a key at frame 0
// with the channel's neutral value, so it acts from frame 0 on.
#pragma once

#include "engine/core/ks_handle.h"
#include "engine/effects/ks_fx_key_channel.h"

// Blend channel codes of the effect files.
enum KsFXBlendCode {
  KS_FX_VERTEX_COLOR_BLEND = 107,
  KS_FX_OPACITY_BLEND = 108,
  KS_FX_RESIZE_BLEND = 111,
  KS_FX_ROLL_BLEND = 116,
  KS_FX_STILL_IMAGE_BLEND = 117,
  KS_FX_VERTEX_COLOR_BLEND_BY_PARTICLE = 118,
  KS_FX_OPACITY_BLEND_BY_PARTICLE = 119,
  KS_FX_RESIZE_BLEND_BY_PARTICLE = 120,
};

// Codes above this are blend channels (the copies route keys by it).
constexpr int KS_FX_FIRST_BLEND_CODE = 101;

class KsFXBlendSet {
 public:
  // Codes in listing order (at most eight); value counts and neutral values come from the code.
  KsFXBlendSet(const int* codes, int count);

  KsFXKeyChannel* Find(int code, int* valueCount = nullptr);
  const KsFXKeyChannel* Find(int code, int* valueCount = nullptr) const;
  // Adds or replaces the key of that frame (n values), then makes sure of the frame-0 key (the
  // neutral value, or neutral when given for VertexColorBlend) and fills the steps. Other codes
  // do nothing.
  void AddKey(int code, int frame, const float* values, int n, const float* neutral = nullptr);
  // Removes the key at that frame (never frame 0); fewer than two keys left empties the channel.
  void RemoveKey(int code, int frame);
  int HasKeyAt(int code, int frame) const;
  // Position of the key in effect at t: the last key whose frame is not above t; -1 when the
  // channel is empty or starts after t.
  int KeyInEffect(int code, float t) const;
  // The interpolated value at t into out (the channel's value count); 0 when the channel does
  // not act at t.
  int ValueAt(int code, float t, float* out) const;
  // The value of one key at t (its values plus the steps times the frames since the key).
  static void KeyValue(const KsFXKey& key, float t, int valueCount, float* out);
  int GetTotalKeyCount() const;
  // The n-th key over the channels in listing order; 0 past the end. The values written are
  // the key values (reals 4 on).
  int GetKeyByIndex(int n, int* code, int* frame, float* values, int* valueCount) const;

 private:
  struct Slot {
    int nCode = 0;
    int nValueCount = 0;
    KsFXKeyChannel Channel;
  };
  Slot m_Slots[8];
  int m_nCount = 0;
};

// Value count and neutral value of a blend code; 0 for a code that is no blend channel.
int KSFXBlendValueCount(int code, float* neutral = nullptr);

class KsFXObject;

// Texture stepping paced by the next-texture delay: with the frame and the delay cut to whole
// numbers, every material of the object advances one tick in that play mode on frames that are
// multiples of the delay (back to its first frame when nothing advanced). A delay of 0 or less
// never steps; a delay between 0 and 1 steps every frame.
void KSFXStepTexture(KsID object, float frame, float delay, int playMode);
// 1 when the texture steps at that frame for that delay.
int KSFXTextureStepDue(float frame, float delay);

// What every extended copy takes beyond its base kind's copy: the visibility switch (applied)
// and initial visibility, parent name and link, and the render group and Z mode, stored and
// applied through the copy's own overrides.
void KSFXCopyExtendedFields(const KsFXObject& source, KsFXObject* copy);

// Depth options of a particle carrier from a Z mode (as KsFXObject::ApplyZMode).
void KSFXApplyZModeTo(KsID object, int zMode);

// 1 when the object's channel of that code (through the object's GetKey) has a key at the frame.
template <class Object>
int KSFXHasKeyAt(const Object& object, int code, int frame) {
  float values[KS_FX_KEY_VALUES];
  for (int i = 0, at = 0; object.GetKey(code, i, values, &at); ++i)
    if (at == frame) return 1;
  return 0;
}
