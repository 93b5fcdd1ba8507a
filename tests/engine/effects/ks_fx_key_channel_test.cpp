// Key channels of the effect objects: frame order with one key per frame, the key in effect at
// a frame, the listing of keys over an object's channels, rotation axes normalised in the
// caller's array, codes a set does not own, and the per-frame steps of extended channels.
#include <gtest/gtest.h>

#include <vector>

#include "engine/effects/ks_fx_billboard.h"
#include "engine/effects/ks_fx_key_channel.h"

namespace wq7::test {
namespace {

// Reads the keys by index from 0 up, so the returned frames show the order the channel stores, not
// the order of the AddKey calls.
std::vector<int> KeyFrames(const KsFXKeyChannel& channel) {
  std::vector<int> frames;
  for (int i = 0; i < channel.GetCount(); ++i) frames.push_back(channel.GetKey(i)->nFrame);
  return frames;
}

TEST(FXKeyChannelTest, KeysStayInFrameOrderAndAKeyOfTheSameFrameIsReplaced) {
  KsFXKeyChannel channel;
  const float ten[1] = {10}, zero[1] = {0}, five[1] = {5}, fifty[1] = {50};
  // Frames go in as 10, 0, 5, so the channel itself has to sort them: 5 must land between two keys
  // that are already there.
  channel.AddKey(10, ten, 1);
  channel.AddKey(0, zero, 1);
  channel.AddKey(5, five, 1);
  EXPECT_EQ(KeyFrames(channel), (std::vector<int>{0, 5, 10}));
  // A second key for frame 5 takes the place of the first. The count stays at three, and index 1
  // now holds 50 instead of 5.
  channel.AddKey(5, fifty, 1);
  EXPECT_EQ(KeyFrames(channel), (std::vector<int>{0, 5, 10}));
  EXPECT_EQ(channel.GetKey(1)->fValues[0], 50.0f);
  // RemoveKey takes a frame, while GetKey takes an index. It returns 1 when a key was removed and
  // 0 when no key has that frame.
  EXPECT_EQ(channel.RemoveKey(5), 1);
  EXPECT_EQ(channel.RemoveKey(5), 0);
  EXPECT_EQ(KeyFrames(channel), (std::vector<int>{0, 10}));
  // Two keys are left, so index 2 is one past the end. Like a negative index, it gives null.
  EXPECT_EQ(channel.GetKey(2), nullptr);
  EXPECT_EQ(channel.GetKey(-1), nullptr);
}

TEST(FXKeyChannelTest, MoreThanEightValuesAreCutToEight) {
  KsFXKeyChannel channel;
  const float values[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  channel.AddKey(0, values, 10);
  // Index 7 is the last value kept. The 9 and 10 of the caller's array are dropped, and the first
  // eight keep their places.
  EXPECT_EQ(channel.GetKey(0)->fValues[7], 8.0f);
}

TEST(FXKeyChannelTest, TheKeyInEffectIsHeldFromItsFrameToTheNext) {
  KsFXKeyChannel channel;
  const float a[1] = {1}, b[1] = {2};
  // With no keys there is nothing in effect, even at frame 0, so callers must expect null.
  EXPECT_EQ(channel.KeyAt(0), nullptr);
  channel.AddKey(0, a, 1);
  channel.AddKey(10, b, 1);
  // Keys stand at frames 0 and 10. There is no blending: 9.99 still gives the key of frame 0, and
  // 10 gives the next one. Frames before the first key give none, and the last key holds without
  // end.
  const struct {
    float frame;
    int expected;  // the key's frame, -1 for none
  } cases[] = {{-1, -1}, {-0.5f, -1}, {0, 0}, {3, 0}, {9.99f, 0}, {10, 10}, {25, 10}};
  for (const auto& c : cases) {
    const KsFXKey* key = channel.KeyAt(c.frame);
    EXPECT_EQ(key ? key->nFrame : -1, c.expected) << "frame " << c.frame;
  }
}

TEST(FXKeyChannelTest, SlopesAreTheChangePerFrameTowardsTheNextKey) {
  KsFXKeyChannel channel;
  // Extended keys keep their values in reals 4 to 7.
  const float first[8] = {9, 9, 9, 9, 0, 2, 0, 0}, second[8] = {9, 9, 9, 9, 5, 2, 0, 0};
  channel.AddKey(0, first, 8);
  channel.AddKey(10, second, 8);
  // Values 4 and 5 go from 0 to 5 and from 2 to 2 over ten frames. The slopes (5 - 0) / 10 = 0.5
  // and 0 overwrite reals 0 and 1 of the first key.
  KsFXKeySlopes(&channel, 2);
  EXPECT_EQ(channel.GetKey(0)->fValues[0], 0.5f);
  EXPECT_EQ(channel.GetKey(0)->fValues[1], 0.0f);
  EXPECT_EQ(channel.GetKey(0)->fValues[2], 9.0f);  // beyond the value count: untouched
  // The last key has no next key to head for, so its slopes are zero. Here reals 2 and 3 are
  // cleared as well, although the value count is 2.
  for (int c = 0; c < 4; ++c) EXPECT_EQ(channel.GetKey(1)->fValues[c], 0.0f);
  KsFXKeyChannel empty;
  KsFXKeySlopes(&empty, 4);
  EXPECT_EQ(empty.GetCount(), 0);
}

TEST(FXKeyChannelTest, CommonKeysAreListedInCodeOrderAndNothingIsWrittenPastTheEnd) {
  KsFXObject object;
  float scaleA[3] = {1, 1, 1}, scaleB[3] = {2, 2, 2}, on[1] = {1};
  // The keys are added out of order in both code and frame, so the listing cannot pass by echoing
  // the order of the calls.
  object.AddKey(KS_FX_ENABLE, 4, on, 1);
  object.AddKey(KS_FX_LOCAL_SCALE, 8, scaleB, 3);
  object.AddKey(KS_FX_LOCAL_SCALE, 2, scaleA, 3);
  ASSERT_EQ(object.GetTotalKeyCount(), 3);
  const int expected[3][2] = {{KS_FX_LOCAL_SCALE, 2}, {KS_FX_LOCAL_SCALE, 8}, {KS_FX_ENABLE, 4}};
  for (int n = 0; n < 3; ++n) {
    int code = 0, frame = 0, count = 0;
    float values[8] = {};
    object.GetKeyByIndex(n, &code, &frame, values, &count);
    EXPECT_EQ(code, expected[n][0]) << n;
    EXPECT_EQ(frame, expected[n][1]) << n;
    EXPECT_EQ(count, code == KS_FX_ENABLE ? 1 : 3) << n;
  }
  // Three keys make 3 the first invalid index. The -7 marks show that none of the outputs is
  // touched, so a caller has to set its own defaults beforehand.
  int code = -7, frame = -7, count = -7;
  float values[8] = {-7};
  object.GetKeyByIndex(3, &code, &frame, values, &count);
  EXPECT_EQ(code, -7);
  EXPECT_EQ(frame, -7);
  EXPECT_EQ(count, -7);
  EXPECT_EQ(values[0], -7.0f);
}

TEST(FXKeyChannelTest, CodesOutsideTheCommonChannelsAreIgnored) {
  KsFXObject object;
  float value[3] = {1, 2, 3};
  for (int code : {0, 7, 8, 11, 15, 99}) {
    object.AddKey(code, 0, value, 3);
    EXPECT_EQ(object.GetKeyCount(code), 0) << code;
    EXPECT_EQ(object.GetKey(code, 0, value, nullptr), 0) << code;
  }
  EXPECT_EQ(object.GetTotalKeyCount(), 0);
  object.AddKey(KS_FX_GLOBAL_TRANSLATION, 3, value, 3);
  int frame = 0;
  float out[3] = {};
  // The second argument is an index, not a frame: index 0 finds the key of frame 3. The result is
  // the number of values, and 0 means there is no such key.
  EXPECT_EQ(object.GetKey(KS_FX_GLOBAL_TRANSLATION, 0, out, &frame), 3);
  EXPECT_EQ(frame, 3);
  EXPECT_EQ(out[2], 3.0f);
  EXPECT_EQ(object.GetKey(KS_FX_GLOBAL_TRANSLATION, 1, out, &frame), 0);
}

TEST(FXKeyChannelTest, RotationAxesAreNormalisedInTheCallersArrayToo) {
  // The axis (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8), while the angle -5 is left alone.
  // An axis of length zero stays zero instead of being divided, and a translation keeps its length
  // of 2.
  const struct {
    int code;
    float axis[4];
    float stored[4];
  } cases[] = {
      {KS_FX_LOCAL_ROTATION, {0, 0, 2, 30}, {0, 0, 1, 30}},
      {KS_FX_GLOBAL_ROTATION, {3, 0, 4, -5}, {0.6f, 0, 0.8f, -5}},
      {KS_FX_LOCAL_ROTATION, {0, 0, 0, 45}, {0, 0, 0, 45}},  // turns nothing
      {KS_FX_GLOBAL_TRANSLATION, {0, 0, 2, 0}, {0, 0, 2, 0}},
  };
  for (const auto& c : cases) {
    KsFXObject object;
    // AddKey writes the normalised axis back into the array it is given, so each case passes a
    // writable copy and checks that copy as well as the stored key.
    float values[4] = {c.axis[0], c.axis[1], c.axis[2], c.axis[3]};
    object.AddKey(c.code, 0, values, c.code == KS_FX_GLOBAL_TRANSLATION ? 3 : 4);
    float stored[4] = {};
    object.GetKey(c.code, 0, stored, nullptr);
    for (int i = 0; i < 3; ++i) {
      EXPECT_FLOAT_EQ(values[i], c.stored[i]) << "code " << c.code << " value " << i;
      EXPECT_FLOAT_EQ(stored[i], c.stored[i]) << "code " << c.code << " value " << i;
    }
    if (c.code != KS_FX_GLOBAL_TRANSLATION) EXPECT_EQ(stored[3], c.stored[3]);
  }
}

TEST(FXKeyChannelTest, BillboardOwnKeysAreListedInTheKindsOrder) {
  KsFXBillboard billboard;
  float opacity[1] = {0.5f}, uv[2] = {0.1f, 0.2f}, scale[3] = {1, 1, 1};
  billboard.AddKey(KS_FX_OPACITY, 0, opacity, 1);
  billboard.AddKey(KS_FX_UV_TRANSLATE, 5, uv, 2);
  billboard.AddKey(KS_FX_UV_TRANSLATE, 1, uv, 2);
  billboard.AddKey(KS_FX_LOCAL_SCALE, 0, scale, 3);  // not a billboard channel
  // The billboard's own AddKey drops a local scale. The qualified call reaches the common channels
  // of the base, which brings the billboard's total to 3 own keys + 1 common key = 4.
  billboard.KsFXObject::AddKey(KS_FX_LOCAL_SCALE, 0, scale, 3);
  EXPECT_EQ(billboard.GetTotalKeyCount(), 4);
  EXPECT_EQ(billboard.KsFXObject::GetTotalKeyCount(), 1);
  std::vector<int> codes;
  // Indices 0 to 2 cover the billboard's own keys. Outputs that are not wanted may be null.
  for (int n = 0; n < 3; ++n) {
    int code = 0;
    billboard.GetKeyByIndex(n, &code, nullptr, nullptr, nullptr);
    codes.push_back(code);
  }
  EXPECT_EQ(codes, (std::vector<int>{KS_FX_UV_TRANSLATE, KS_FX_UV_TRANSLATE, KS_FX_OPACITY}));
}

}  // namespace
}  // namespace wq7::test
