// KsFXSound (kind 16, extended effects only): sound effects of the game at given frames. Its
// keys (a frame and a sound number each, one key per frame) sound at most once between resets,
// at the first step whose frame reaches them; when one step passes several keys only the latest
// sounds. A number below 1 stops every sound effect instead. Its engine object is an empty model
// object; it has only the common key channels.
#pragma once

#include <vector>

#include "engine/effects/ks_fx_object.h"

struct KsFXSoundKey {
  int bPlayed = 0;
  int nFrame = 0;
  int nSound = 0;
};

// Where the sound object's sounds go: the sound layer's PlaySampleSound and StopAllSampleSounds
// unless a test puts recorders in their place (null restores the layer).
void KSFXSetSoundHooks(void (*play)(int sound, int channel), void (*stopAll)());

class KsFXSound : public KsFXObject {
 public:
  KsFXSound();

  // Adds a key, or gives the key of that frame the new number (its played mark stays).
  void AddSoundKey(int frame, int sound);
  void ClearSoundKeys() { m_Keys.clear(); }
  int GetSoundKeyCount() const { return static_cast<int>(m_Keys.size()); }
  // Null outside 0..count-1.
  const KsFXSoundKey* GetSoundKey(int position) const;

  // Every key unplayed, then the common reset with the initial transform.
  void Reset() override;
  int Play(float step, float effectFrame) override;
  // A copy with the same keys, parent name and link and visibility; null without owner.
  KsFXObject* Clone(int addToList) override;

 private:
  std::vector<KsFXSoundKey> m_Keys;
};
