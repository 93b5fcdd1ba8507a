/*
 * Keeps the keys sorted by frame, and Play depends on that order: it walks them up to the current
 * frame and sounds the last one found, marking it so later steps skip it until Reset clears the
 * marks.
 */
#include "engine/effects/ks_fx_sound.h"

#include <algorithm>

#include "base/sound/qk_sound.h"
#include "engine/effects/ks_fx.h"

namespace {

void (*g_pfnFXPlaySound)(int, int) = nullptr;
void (*g_pfnFXStopSounds)() = nullptr;

}  // namespace

void KSFXSetSoundHooks(void (*play)(int sound, int channel), void (*stopAll)()) {
  g_pfnFXPlaySound = play;
  g_pfnFXStopSounds = stopAll;
}

KsFXSound::KsFXSound() : KsFXObject(KS_FX_SOUND) { m_bVisible = 0; }

void KsFXSound::AddSoundKey(int frame, int sound) {
  // Finds the first key at or after the frame. With keys at 5 and 12, adding 8 inserts before 12,
  // and adding 12 only changes that key's sound.
  auto at = std::find_if(m_Keys.begin(), m_Keys.end(), [frame](const KsFXSoundKey& k) { return k.nFrame >= frame; });
  if (at != m_Keys.end() && at->nFrame == frame) {
    at->nSound = sound;
    return;
  }
  m_Keys.insert(at, KsFXSoundKey{0, frame, sound});
}

// The pointer goes into the vector, so a later AddSoundKey or ClearSoundKeys can invalidate it.
const KsFXSoundKey* KsFXSound::GetSoundKey(int position) const {
  return position >= 0 && position < GetSoundKeyCount() ? &m_Keys[static_cast<size_t>(position)] : nullptr;
}

void KsFXSound::Reset() {
  for (KsFXSoundKey& key : m_Keys) key.bPlayed = 0;
  KsFXObject::Reset(1);
}

int KsFXSound::Play(float step, float) {
  if (!Update(step, 1)) return 0;
  // The latest key reached; the keys passed over in the same step stay silent.
  KsFXSoundKey* reached = nullptr;
  for (KsFXSoundKey& key : m_Keys) {
    if (static_cast<float>(key.nFrame) > m_fFrame) break;
    reached = &key;
  }
  if (reached && !reached->bPlayed) {
    if (reached->nSound < 1)
      g_pfnFXStopSounds ? g_pfnFXStopSounds() : StopAllSampleSounds();
    else
      g_pfnFXPlaySound ? g_pfnFXPlaySound(reached->nSound, 0) : PlaySampleSound(reached->nSound, 0);
    reached->bPlayed = 1;
  }
  return CountLifeDown(step);
}

KsFXObject* KsFXSound::Clone(int addToList) {
  if (!m_pOwner) return nullptr;
  auto* copy = static_cast<KsFXSound*>(m_pOwner->NewObject(-1, KS_FX_SOUND, 0, addToList));
  if (!copy) return nullptr;
  // Going through AddSoundKey leaves the copy's keys unplayed, whatever the marks are here.
  for (const KsFXSoundKey& key : m_Keys) copy->AddSoundKey(key.nFrame, key.nSound);
  copy->SetParentName(m_szParentName);
  copy->SetParentLink(m_szParentLink);
  copy->SetVisible(m_bVisible);
  copy->SetInitVisible(m_bInitVisible);
  return copy;
}
