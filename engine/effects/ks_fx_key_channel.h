// Keys and key channels of the effect objects: a key holds a frame and up to eight values, a
// channel holds the keys of one animated quantity in ascending frame order (one key per frame),
// and a channel set is the ordered list of channels that an object owns (the eight common
// channels of every effect object, or the own channels of a kind). The effect file reader adds
// keys through the objects, the writer and the copies enumerate them by index.
#pragma once

#include <vector>

// Channel codes of the effect files.
enum KsFXChannelCode {
  KS_FX_LOCAL_ROTATION = 1,
  KS_FX_LOCAL_TRANSLATION = 2,
  KS_FX_LOCAL_SCALE = 3,
  KS_FX_GLOBAL_ROTATION = 4,
  KS_FX_GLOBAL_TRANSLATION = 5,
  KS_FX_GLOBAL_SCALE = 6,
  KS_FX_VERTEX_COLOR = 7,
  KS_FX_OPACITY = 8,
  KS_FX_VISIBILITY = 9,
  KS_FX_ENABLE = 10,
  KS_FX_RESIZE = 11,
  KS_FX_UV_TRANSLATE = 12,
  KS_FX_UV_ROTATE = 13,
  KS_FX_UV_SCALE = 14,
  KS_FX_EMIT = 15,
};

// A key: its frame and eight values. Plain channels keep their values in the first reals;
// extended channels keep them in reals 4 to 7 and the per-frame steps towards the next key in
// reals 0 to 3 (KsFXKeySlopes).
struct KsFXKey {
  int nFrame = 0;
  float fValues[8] = {};
};

constexpr int KS_FX_KEY_VALUES = 8;

class KsFXKeyChannel {
 public:
  int GetCount() const { return static_cast<int>(m_Keys.size()); }
  // Null outside 0..count-1.
  KsFXKey* GetKey(int position);
  const KsFXKey* GetKey(int position) const;
  // The key in effect at the frame: none before the first key, else the last key whose frame
  // is not above it. Keys are held, not blended.
  const KsFXKey* KeyAt(float frame) const;
  // Replaces the values of the key of that frame, or inserts a new key in frame order; n
  // values (at most eight) are copied into the first reals.
  void AddKey(int frame, const float* values, int n);
  // Removes the key of that frame; 1 when there was one.
  int RemoveKey(int frame);

 private:
  std::vector<KsFXKey> m_Keys;
};

// Fills the per-frame steps of an extended channel: for each key but the last, step c is the
// change of value c to the next key divided by the frames between them (left alone when both
// keys share a frame); the last key's steps become 0. At most four values.
void KsFXKeySlopes(KsFXKeyChannel* channel, int valueCount);

// A channel and what the files say of it.
struct KsFXChannelSlot {
  int nCode;
  int nValueCount;
  KsFXKeyChannel Channel;
};

// An ordered set of channels (at most eight): the key operations of an effect object over the
// channels it owns. Codes outside the set are ignored (0, or nothing written).
class KsFXChannelSet {
 public:
  // Codes and value counts in listing order.
  KsFXChannelSet(const int (*codes)[2], int count);

  KsFXKeyChannel* Find(int code, int* valueCount = nullptr);
  const KsFXKeyChannel* Find(int code, int* valueCount = nullptr) const;
  int GetKeyCount(int code) const;
  // The channel's value count, or 0 for another code or a position outside the channel.
  int GetKey(int code, int position, float* values, int* frame) const;
  // The n-th key over the channels in listing order and frame order; 0 when n is past the end.
  int GetKeyByIndex(int n, int* code, int* frame, float* values, int* valueCount) const;
  int GetTotalKeyCount() const;
  void AddKey(int code, int frame, const float* values, int n);
  void RemoveKey(int code, int frame);
  // The key in effect at the frame in the channel of that code; null when none.
  const KsFXKey* KeyAt(int code, float frame) const;

 private:
  KsFXChannelSlot m_Slots[8];
  int m_nCount = 0;
};
