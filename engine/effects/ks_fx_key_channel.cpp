/*
 * Stores animation keys per channel and looks them up by frame, by position or by a running index
 * over a whole set. AddKey keeps each channel sorted by frame, and KeyAt, KsFXKeySlopes and the
 * index listing rely on that order. A channel set finds its channel by code and leaves the key
 * work to it.
 */
#include "engine/effects/ks_fx_key_channel.h"

#include <algorithm>

// The pointer refers into the vector, so adding or removing a key can invalidate it. A caller that
// changes nFrame through it must keep the ascending order.
KsFXKey* KsFXKeyChannel::GetKey(int position) {
  return position >= 0 && position < GetCount() ? &m_Keys[static_cast<size_t>(position)] : nullptr;
}
const KsFXKey* KsFXKeyChannel::GetKey(int position) const {
  return position >= 0 && position < GetCount() ? &m_Keys[static_cast<size_t>(position)] : nullptr;
}

// With keys at 0, 10 and 20, frame 15 yields the key at 10 and a frame below 0 yields null. The
// early break is right only because the keys are sorted.
const KsFXKey* KsFXKeyChannel::KeyAt(float frame) const {
  const KsFXKey* found = nullptr;
  for (const KsFXKey& key : m_Keys) {
    if (static_cast<float>(key.nFrame) > frame) break;
    found = &key;
  }
  return found;
}

void KsFXKeyChannel::AddKey(int frame, const float* values, int n) {
  // Null values count as n = 0, so the key is still made, with zeros.
  n = values ? std::clamp(n, 0, KS_FX_KEY_VALUES) : 0;
  auto at = std::find_if(m_Keys.begin(), m_Keys.end(), [frame](const KsFXKey& k) { return k.nFrame >= frame; });
  if (at == m_Keys.end() || at->nFrame != frame) {
    at = m_Keys.insert(at, KsFXKey{});
    at->nFrame = frame;
  }
  // On an existing key only the first n values are overwritten; the others keep what they held.
  std::copy(values, values + n, at->fValues);
}

int KsFXKeyChannel::RemoveKey(int frame) {
  const auto at = std::find_if(m_Keys.begin(), m_Keys.end(), [frame](const KsFXKey& k) { return k.nFrame == frame; });
  if (at == m_Keys.end()) return 0;
  m_Keys.erase(at);
  return 1;
}

// Steps depend on the neighbouring key, so they go stale when keys are added, removed or changed,
// and this has to run again. A value going from 0 to 10 over 5 frames gets the step 2.
void KsFXKeySlopes(KsFXKeyChannel* channel, int valueCount) {
  if (!channel || channel->GetCount() == 0) return;
  valueCount = std::clamp(valueCount, 0, 4);
  for (int i = 1; i < channel->GetCount(); ++i) {
    KsFXKey* before = channel->GetKey(i - 1);
    const KsFXKey* key = channel->GetKey(i);
    if (key->nFrame == before->nFrame) continue;
    const float frames = static_cast<float>(key->nFrame - before->nFrame);
    for (int c = 0; c < valueCount; ++c) before->fValues[c] = (key->fValues[4 + c] - before->fValues[4 + c]) / frames;
  }
  KsFXKey* last = channel->GetKey(channel->GetCount() - 1);
  // All four steps are cleared whatever the value count, so the last key's value holds from there
  // on.
  std::fill(last->fValues, last->fValues + 4, 0.0f);
}

KsFXChannelSet::KsFXChannelSet(const int (*codes)[2], int count) {
  // The limit is the size of m_Slots. Slots past m_nCount keep an unset code, so loops over the
  // slots must stop at m_nCount.
  m_nCount = std::clamp(count, 0, 8);
  for (int i = 0; i < m_nCount; ++i) {
    m_Slots[i].nCode = codes[i][0];
    m_Slots[i].nValueCount = codes[i][1];
  }
}

KsFXKeyChannel* KsFXChannelSet::Find(int code, int* valueCount) {
  // Casting const away is sound because this overload runs only on a non-const set.
  return const_cast<KsFXKeyChannel*>(static_cast<const KsFXChannelSet*>(this)->Find(code, valueCount));
}
const KsFXKeyChannel* KsFXChannelSet::Find(int code, int* valueCount) const {
  for (int i = 0; i < m_nCount; ++i)
    if (m_Slots[i].nCode == code) {
      if (valueCount) *valueCount = m_Slots[i].nValueCount;
      return &m_Slots[i].Channel;
    }
  return nullptr;
}

int KsFXChannelSet::GetKeyCount(int code) const {
  const KsFXKeyChannel* channel = Find(code);
  return channel ? channel->GetCount() : 0;
}

int KsFXChannelSet::GetKey(int code, int position, float* values, int* frame) const {
  int count = 0;
  const KsFXKeyChannel* channel = Find(code, &count);
  const KsFXKey* key = channel ? channel->GetKey(position) : nullptr;
  if (!key) return 0;
  if (frame) *frame = key->nFrame;
  // The caller's buffer needs room for the channel's full value count, which must not exceed the
  // eight values of a key.
  if (values) std::copy(key->fValues, key->fValues + count, values);
  return count;
}

int KsFXChannelSet::GetKeyByIndex(int n, int* code, int* frame, float* values, int* valueCount) const {
  // A negative n would pass the count test below and end in a null key.
  if (n < 0) return 0;
  for (int i = 0; i < m_nCount; ++i) {
    const KsFXChannelSlot& slot = m_Slots[i];
    // With channels of 2, 0 and 3 keys, n = 3 becomes 1 after the first, stays 1 past the empty
    // one and picks the third channel's key 1.
    if (n >= slot.Channel.GetCount()) {
      n -= slot.Channel.GetCount();
      continue;
    }
    const KsFXKey* key = slot.Channel.GetKey(n);
    if (code) *code = slot.nCode;
    if (frame) *frame = key->nFrame;
    if (values) std::copy(key->fValues, key->fValues + slot.nValueCount, values);
    if (valueCount) *valueCount = slot.nValueCount;
    return 1;
  }
  return 0;
}

int KsFXChannelSet::GetTotalKeyCount() const {
  int total = 0;
  for (int i = 0; i < m_nCount; ++i) total += m_Slots[i].Channel.GetCount();
  return total;
}

void KsFXChannelSet::AddKey(int code, int frame, const float* values, int n) {
  if (KsFXKeyChannel* channel = Find(code)) channel->AddKey(frame, values, n);
}

void KsFXChannelSet::RemoveKey(int code, int frame) {
  if (KsFXKeyChannel* channel = Find(code)) channel->RemoveKey(frame);
}

const KsFXKey* KsFXChannelSet::KeyAt(int code, float frame) const {
  const KsFXKeyChannel* channel = Find(code);
  return channel ? channel->KeyAt(frame) : nullptr;
}
