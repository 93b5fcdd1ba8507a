// The extended effect kinds: blend channels (frame-0 keys, values between keys, removal, key
// listing), texture stepping by the next-texture delay, unique names, the sound object's keys,
// the extended billboard's blend steps, the particle emitter's pre-run, gate and per-particle
// blending, the model's still images, and the sphere emitter's and firefly's extras.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ks_geometry_handle.h"
#include "engine/core/ks_kind_handles.h"
#include "engine/effects/ks_fx_billboard_ext.h"
#include "engine/effects/ks_fx_firefly_ext.h"
#include "engine/effects/ks_fx_handles.h"
#include "engine/effects/ks_fx_model_ext.h"
#include "engine/effects/ks_fx_particle_list.h"
#include "engine/effects/ks_fx_particles_ext.h"
#include "engine/effects/ks_fx_sound.h"
#include "engine/effects/ks_fx_sphere_ext.h"
#include "engine/objects/ks_particle_system.h"
#include "tests/engine/effects/fx_fixture.h"

namespace wq7::test {
namespace {

// ---- Blend channels on their own.

constexpr int kAllBlends[2] = {KS_FX_OPACITY_BLEND, KS_FX_VERTEX_COLOR_BLEND};

// Lists a channel's key frames in stored order, so a comparison checks order as well as content.
// Find's result is used without a null check, so the code must be one the set was built with.
std::vector<int> BlendFrames(const KsFXBlendSet& set, int code) {
  std::vector<int> frames;
  const KsFXKeyChannel* channel = set.Find(code);
  for (int i = 0; i < channel->GetCount(); ++i) frames.push_back(channel->GetKey(i)->nFrame);
  return frames;
}

// Returns only the first component of the value. The -9 stands for "no value here", which ValueAt
// reports by returning false, so the keys in these tests keep clear of it.
float BlendValue(const KsFXBlendSet& set, int code, float t) {
  float v[4] = {-9, -9, -9, -9};
  return set.ValueAt(code, t, v) ? v[0] : -9.0f;
}

TEST(FXBlendChannelTest, AFirstKeyGetsTheNeutralFrameZeroKeyAndValuesBlendBetweenKeys) {
  KsFXBlendSet set(kAllBlends, 2);
  const float zero = 0;
  // Opacity's neutral value is 1, so this single key at frame 20 gives a fade from 1 to 0, which
  // loses 0.05 a frame.
  set.AddKey(KS_FX_OPACITY_BLEND, 20, &zero, 1);
  EXPECT_EQ(BlendFrames(set, KS_FX_OPACITY_BLEND), (std::vector<int>{0, 20}));
  struct Case {
    float t, value;
  };
  // Halfway at frame 10 the value is 0.5, and at 15 it is 0.25. Past the last key the value holds,
  // as at 400, while a time before the first key has no value at all.
  for (const Case& c : {Case{0, 1}, Case{10, 0.5f}, Case{15, 0.25f}, Case{20, 0}, Case{400, 0}, Case{-1, -9}})
    EXPECT_FLOAT_EQ(BlendValue(set, KS_FX_OPACITY_BLEND, c.t), c.value) << c.t;
  // The same frame again replaces the values; the steps follow.
  const float half = 0.5f;
  // The fade now runs from 1 to 0.5 over 20 frames, so frame 10 gives 0.75. A step left over from
  // the old key would still give 0.5.
  set.AddKey(KS_FX_OPACITY_BLEND, 20, &half, 1);
  EXPECT_EQ(set.Find(KS_FX_OPACITY_BLEND)->GetCount(), 2);
  EXPECT_FLOAT_EQ(BlendValue(set, KS_FX_OPACITY_BLEND, 10), 0.75f);
}

TEST(FXBlendChannelTest, FrameZeroAndNegativeKeysAndOtherCodes) {
  KsFXBlendSet set(kAllBlends, 2);
  const float red[3] = {1, 0, 0}, blue[3] = {0, 0, 1};
  // A first key on frame 0 takes the place of the neutral one, so the blend starts from red and
  // not from the neutral colour.
  set.AddKey(KS_FX_VERTEX_COLOR_BLEND, 0, red, 3);
  set.AddKey(KS_FX_VERTEX_COLOR_BLEND, 10, blue, 3);
  EXPECT_EQ(BlendFrames(set, KS_FX_VERTEX_COLOR_BLEND), (std::vector<int>{0, 10}));
  float v[4];
  // Frame 5 lies midway between red and blue, and each component blends on its own: red falls to
  // 0.5 while blue rises to 0.5.
  ASSERT_TRUE(set.ValueAt(KS_FX_VERTEX_COLOR_BLEND, 5, v));
  EXPECT_EQ((std::vector<float>{v[0], v[1], v[2]}), (std::vector<float>{0.5f, 0, 0.5f}));

  const float one = 1;
  // Negative first keys bring no frame-0 key with them; the channel holds just the two that were
  // added.
  set.AddKey(KS_FX_OPACITY_BLEND, -5, &one, 1);
  set.AddKey(KS_FX_OPACITY_BLEND, -2, &one, 1);
  EXPECT_EQ(BlendFrames(set, KS_FX_OPACITY_BLEND), (std::vector<int>{-5, -2}));
  // A later key brings the frame-0 key after the negative ones.
  set.AddKey(KS_FX_OPACITY_BLEND, 4, &one, 1);
  EXPECT_EQ(BlendFrames(set, KS_FX_OPACITY_BLEND), (std::vector<int>{-5, -2, 0, 4}));

  // The set was built with the opacity and vertex colour codes alone. A key for another code is
  // dropped without an error, and both Find and HasKeyAt then answer that there is nothing.
  set.AddKey(KS_FX_RESIZE_BLEND, 5, red, 2);
  EXPECT_EQ(set.Find(KS_FX_RESIZE_BLEND), nullptr);
  EXPECT_EQ(set.HasKeyAt(KS_FX_RESIZE_BLEND, 5), 0);
}

TEST(FXBlendChannelTest, RemovingDownToOneKeyEmptiesTheChannel) {
  KsFXBlendSet set(kAllBlends, 2);
  const float values[3] = {0.2f, 0.4f, 0.6f};
  set.AddKey(KS_FX_OPACITY_BLEND, 10, values, 1);
  // Passing values + 1 hands over the second number, so the key at frame 30 holds 0.4.
  set.AddKey(KS_FX_OPACITY_BLEND, 30, values + 1, 1);
  set.RemoveKey(KS_FX_OPACITY_BLEND, 0);  // frame 0 stays
  set.RemoveKey(KS_FX_OPACITY_BLEND, 10);
  EXPECT_EQ(BlendFrames(set, KS_FX_OPACITY_BLEND), (std::vector<int>{0, 30}));
  // The steps were filled again: from 1 at frame 0 to 0.4 at frame 30.
  EXPECT_FLOAT_EQ(BlendValue(set, KS_FX_OPACITY_BLEND, 15), 0.7f);
  // This leaves the frame-0 key alone, and a channel with nothing to blend towards is emptied.
  // ValueAt then fails, where a leftover neutral key would have gone on giving 1.
  set.RemoveKey(KS_FX_OPACITY_BLEND, 30);
  EXPECT_EQ(set.Find(KS_FX_OPACITY_BLEND)->GetCount(), 0);
  EXPECT_EQ(BlendValue(set, KS_FX_OPACITY_BLEND, 15), -9.0f);
  // A new key brings the frame-0 key back.
  set.AddKey(KS_FX_OPACITY_BLEND, 30, values, 1);
  EXPECT_EQ(BlendFrames(set, KS_FX_OPACITY_BLEND), (std::vector<int>{0, 30}));
}

// ---- The kinds in an extended effect.

class FXExtKindsTest : public FXSceneTest {
 protected:
  // The base fixture comes first because the effect is built on the scene it provides.
  void SetUp() override {
    FXSceneTest::SetUp();
    fx = std::make_unique<KsFXExt>(scene);
  }
  // Runs in the reverse order of SetUp. The hooks are cleared so that the recorders of one test do
  // not hear sounds from the next, and the effect goes before the base fixture is taken down.
  void TearDown() override {
    KSFXSetSoundHooks(nullptr, nullptr);
    fx.reset();
    FXSceneTest::TearDown();
  }
  // The cast is unchecked, so Kind must be the class that the factory makes for the kind code. The
  // factory test below proves these pairs with dynamic_cast.
  template <class Kind>
  Kind* Make(int kind) {
    return static_cast<Kind*>(fx->NewObject(-1, kind, 1, 1));
  }
  // Plays n separate steps and not one long one. The difference matters to things decided per
  // step: Step(5) gives an emitter five chances to emit, while a single step of 5 would give it
  // one.
  void Step(int n = 1, float step = 1.0f) {
    for (int i = 0; i < n; ++i) fx->PlayFrom(step, KS_FX_KEEP_FRAME);
  }
  // Builds a fresh list from the system on each call, so the count is the one at that moment.
  static int LiveCount(KsID system) { return KsFXParticleList(system).GetCount(); }
  // The first live particle's billboard element.
  static KsBillboardHandle FirstParticle(KsID system) {
    const KsFXParticleList list(system);
    return KsBillboardHandle(list.GetCarrier(), list.GetCount() ? list.GetElement(0) : -1);
  }

  std::unique_ptr<KsFXExt> fx;
};

TEST_F(FXExtKindsTest, TheExtendedFactoryMakesTheExtendedClasses) {
  // dynamic_cast looks at the class really made, so an object of a plain base class would come out
  // as null here.
  EXPECT_NE(dynamic_cast<KsFXBillboardExt*>(fx->NewObject(-1, KS_FX_BILLBOARD, 1, 1)), nullptr);
  EXPECT_NE(dynamic_cast<KsFXParticlesExt*>(fx->NewObject(-1, KS_FX_PARTICLES, 1, 1)), nullptr);
  EXPECT_NE(dynamic_cast<KsFXModelExt*>(fx->NewObject(-1, KS_FX_MODEL, 1, 1)), nullptr);
  EXPECT_NE(dynamic_cast<KsFXSphereExt*>(fx->NewObject(-1, KS_FX_SPHERE, 1, 1)), nullptr);
  // The factory's firefly bears one particle at the start (the class alone bears none).
  EXPECT_EQ(dynamic_cast<KsFXFireFlyExt*>(fx->NewObject(-1, KS_FX_FIREFLY, 1, 1))->GetInitialCount(), 1);
  KsFXObject* sound = fx->NewObject(-1, KS_FX_SOUND, 1, 1);
  ASSERT_NE(dynamic_cast<KsFXSound*>(sound), nullptr);
  EXPECT_STREQ(sound->GetName(), "NewSoundFX");
  // The special source index, given in place of -1, is what sets the emitter source mark.
  auto* sourced = static_cast<KsFXParticlesExt*>(fx->NewObject(KS_FX_EMITTER_SOURCE_INDEX, KS_FX_PARTICLES, 0, 1));
  EXPECT_EQ(sourced->GetEmitterSourceMark(), 1);
}

TEST_F(FXExtKindsTest, AModelListsItsOwnKeysBeforeItsBlendKeys) {
  auto* model = Make<KsFXModelExt>(KS_FX_MODEL);
  float v[8] = {1, 0, 0, 1, 0, 0, 0, 0};
  KsFXObject& common = *model;
  // These three keys go in through the base reference and the opacity keys through the model's own
  // type. The total below has to take in both groups.
  common.AddKey(KS_FX_LOCAL_TRANSLATION, 3, v, 3);
  common.AddKey(KS_FX_LOCAL_SCALE, 3, v, 3);
  common.AddKey(KS_FX_VISIBILITY, 5, v, 1);
  const float first = 0.25f, second = 0.75f;
  model->AddKey(KS_FX_OPACITY, 2, const_cast<float*>(&first), 1);
  model->AddKey(KS_FX_OPACITY, 9, const_cast<float*>(&second), 1);
  const float fade = 0.3f;
  // With a key given for frame 0 the channel adds no neutral one, so the two calls make two keys
  // and not three.
  model->AddBlendKey(KS_FX_OPACITY_BLEND, 0, &fade, 1);
  model->AddBlendKey(KS_FX_OPACITY_BLEND, 40, &fade, 1);
  // Three common keys, two opacity keys and two blend keys.
  EXPECT_EQ(model->GetTotalKeyCount(), 7);
  int code = 0, frame = 0, count = 0;
  float out[8] = {};
  model->GetKeyByIndex(0, &code, &frame, out, &count);
  EXPECT_EQ((std::vector<float>{float(code), float(frame), float(count), out[0]}),
            (std::vector<float>{KS_FX_OPACITY, 2, 1, 0.25f}));
  // Indices 0 and 1 are the model's opacity keys at frames 2 and 9, so index 2 is the first blend
  // key, the one at frame 0.
  model->GetKeyByIndex(2, &code, &frame, out, &count);
  EXPECT_EQ((std::vector<float>{float(code), float(frame), out[0]}), (std::vector<float>{KS_FX_OPACITY_BLEND, 0, 0.3f}));
  EXPECT_EQ(model->HasKeyAt(KS_FX_OPACITY_BLEND, 40), 1);
  EXPECT_EQ(model->HasKeyAt(KS_FX_VISIBILITY, 5), 1);
  EXPECT_EQ(model->HasKeyAt(KS_FX_RESIZE_BLEND, 40), 0);
}

TEST_F(FXExtKindsTest, UniqueNamesAppendNAndStayWithinANamesLength) {
  auto* fire = Make<KsFXBillboardExt>(KS_FX_BILLBOARD);
  // Names are compared without regard to case: "Fire" clashes with "fire", then "Firen" clashes
  // with the next object's name, and "Firenn" is free.
  Make<KsFXBillboardExt>(KS_FX_BILLBOARD)->SetName("fire");
  Make<KsFXBillboardExt>(KS_FX_BILLBOARD)->SetName("Firen");
  char name[KS_FX_NAME_LENGTH] = "Fire";
  // The result is written into the buffer passed in. The object given first is only the one to
  // leave out of the comparison, and it is not renamed by the call.
  fx->MakeUniqueName(fire, name);
  EXPECT_STREQ(name, "Firenn");
  // A name of 63 letters that another object bears: the last letter gives way.
  const std::string longest(63, 'a');
  Make<KsFXBillboardExt>(KS_FX_BILLBOARD)->SetName(longest.c_str());
  // The buffer must hold 63 letters and the terminator. Appending to such a name would overrun it,
  // which is why the last letter is replaced instead.
  std::strcpy(name, longest.c_str());
  fx->MakeUniqueName(fire, name);
  EXPECT_EQ(std::string(name), std::string(62, 'a') + "n");
  // The object's own name does not count.
  fire->SetName("Alone");
  std::strcpy(name, "Alone");
  fx->MakeUniqueName(fire, name);
  EXPECT_STREQ(name, "Alone");
}

// ---- Sound.

std::vector<int> g_FXSounds;
// A sound asked for on a channel other than 0 is recorded as -100, so it spoils the expected list
// and is noticed.
void RecordFXSound(int sound, int channel) { g_FXSounds.push_back(channel == 0 ? sound : -100); }
// Stops share the list with the sounds as -1, which lets one comparison check the order of both.
void RecordFXStop() { g_FXSounds.push_back(-1); }

TEST_F(FXExtKindsTest, SoundKeysSoundOnceEachAtTheLatestKeyReached) {
  // The record is a global that outlives a test, so it is emptied before the hooks can write to
  // it.
  g_FXSounds.clear();
  KSFXSetSoundHooks(RecordFXSound, RecordFXStop);
  auto* sound = Make<KsFXSound>(KS_FX_SOUND);
  // The keys are added out of order on purpose. The second key for frame 30 leaves the count at 2
  // and its number 8 is the one heard.
  sound->AddSoundKey(30, 7);
  sound->AddSoundKey(0, 3);
  sound->AddSoundKey(30, 8);  // replaces the number
  ASSERT_EQ(sound->GetSoundKeyCount(), 2);
  fx->SetLife(-2);
  // The reset plays frame 0 itself, so sound 3 is heard before any Step.
  fx->Reset();
  EXPECT_EQ(g_FXSounds, (std::vector<int>{3}));
  // Frame 29 is one short of the key. The next five steps run past frame 30 to 34, and sound 8 is
  // still heard just once.
  Step(29);
  EXPECT_EQ(g_FXSounds, (std::vector<int>{3}));
  Step(5);
  EXPECT_EQ(g_FXSounds, (std::vector<int>{3, 8}));
  // Going back to frame 0 makes both keys due again.
  fx->Reset();
  Step(30);
  EXPECT_EQ(g_FXSounds, (std::vector<int>{3, 8, 3, 8}));

  // One step over keys at 5 and 6 sounds only 6; number 0 stops every sound.
  g_FXSounds.clear();
  auto* jump = Make<KsFXSound>(KS_FX_SOUND);
  jump->AddSoundKey(5, 11);
  jump->AddSoundKey(6, 12);
  jump->AddSoundKey(9, 0);
  jump->Reset();
  // From frame 4, a step of 3 ends on 7 and passes both keys, of which the later one wins. The
  // step of 2 then lands exactly on 9, which counts as reached. The object is played directly, so
  // the first sound object adds nothing to the record.
  jump->SetFrame(4);
  jump->Play(3, 0);
  jump->Play(2, 0);
  EXPECT_EQ(g_FXSounds, (std::vector<int>{12, -1}));
}

TEST_F(FXExtKindsTest, ASoundLivesItsLifeAndItsCopyKeepsTheKeys) {
  auto* sound = Make<KsFXSound>(KS_FX_SOUND);
  sound->SetName("Boom");
  sound->SetLife(10);
  sound->AddSoundKey(4, 2);
  sound->SetParentName("Hand");
  sound->Reset();
  // A life of 10 allows ten steps of one frame that return 1, and the eleventh returns 0.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(sound->Play(1, 0), 1) << i;
  EXPECT_EQ(sound->Play(1, 0), 0);
  // The copy takes the keys and the parent's name but starts with the default name, not "Boom".
  // Made with 0 as the second argument, it is deleted by the test itself.
  auto* copy = static_cast<KsFXSound*>(fx->CloneObject(sound, 0));
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->GetName(), "NewSoundFX");
  EXPECT_STREQ(copy->GetParentName(), "Hand");
  ASSERT_EQ(copy->GetSoundKeyCount(), 1);
  EXPECT_EQ(copy->GetSoundKey(0)->nSound, 2);
  delete copy;
}

// ---- Billboard.

TEST_F(FXExtKindsTest, BillboardBlendsSizeRollColourAndOpacity) {
  auto* bb = Make<KsFXBillboardExt>(KS_FX_BILLBOARD);
  const float size[2] = {30, 50}, roll = 90, bright = 1.5f, colour[3] = {2, -1, 0.5f};
  // The size starts from a neutral 10 by 10, so at frame 10, halfway to this key, it is 20 by 30.
  bb->AddBlendKey(KS_FX_RESIZE_BLEND, 20, size, 2);
  bb->AddBlendKey(KS_FX_ROLL_BLEND, 10, &roll, 1);
  // This opacity and the colour below lie outside 0 to 1 on purpose. The channel stores them as
  // given, and the checks further down expect the element to show them clamped.
  bb->AddBlendKey(KS_FX_OPACITY_BLEND, 5, &bright, 1);
  bb->AddBlendKey(KS_FX_VERTEX_COLOR_BLEND, 5, colour, 3);
  fx->SetLife(-2);
  fx->Reset();
  // The reset's step at frame 0 starts the roll at 0 and turns it by the first 9 degrees, so
  // that it reaches the key's 90 at frame 10.
  KsBillboardHandle element(bb->GetObjectID(), 0);
  EXPECT_NEAR(element.GetRotation(), 9.0f, 1e-3f);
  // The roll turns 9 degrees in each step and the reset already made the first turn, so frame 3
  // shows four turns, 36 degrees.
  Step(3);
  EXPECT_NEAR(element.GetRotation(), 36.0f, 1e-3f);
  // Frame 10 is the key itself. The roll must stand at 90 here, not at the 99 that one more turn
  // would give.
  Step(7);
  EXPECT_EQ(SizeOf(bb), (std::vector<float>{20, 30}));
  EXPECT_NEAR(element.GetRotation(), 90.0f, 1e-3f);
  Step(5);
  EXPECT_NEAR(element.GetRotation(), 90.0f, 1e-3f);  // held from the last key on
  EXPECT_EQ(ColorOf(bb), (std::vector<float>{1, 0, 0.5f}));
  EXPECT_EQ(Engine(bb)->GetOpacity(), 1.0f);
  // Frame 25 is past the size key at 20, so the size holds at the key's values.
  Step(10);
  EXPECT_EQ(SizeOf(bb), (std::vector<float>{30, 50}));
}

TEST_F(FXExtKindsTest, BillboardColourFieldComesFromAFrameZeroKeyAndResetsToWhite) {
  auto* bb = Make<KsFXBillboardExt>(KS_FX_BILLBOARD);
  const float tint[3] = {0.2f, 0.4f, 0.6f};
  // With the key on frame 0, the colour field reads the same as the key without a reset or a step
  // in between.
  bb->AddBlendKey(KS_FX_VERTEX_COLOR_BLEND, 0, tint, 3);
  float field[3];
  bb->GetColor(field);
  EXPECT_EQ((std::vector<float>{field[0], field[1], field[2]}), (std::vector<float>{0.2f, 0.4f, 0.6f}));
  auto* plain = Make<KsFXBillboardExt>(KS_FX_BILLBOARD);
  // A colour set directly, with no colour key behind it, does not outlast the resets, which put
  // white back.
  plain->SetColor(0, 1, 0);
  fx->Reset();
  fx->Reset();
  EXPECT_EQ(ColorOf(plain), (std::vector<float>{1, 1, 1}));
  // The extended reset blends the quad by its mode with depth writing off.
  EXPECT_EQ(Engine(plain)->GetRenderOptions()[KS_RO_SOURCE_BLEND], 3u);
}

// ---- Particle emitter.

TEST_F(FXExtKindsTest, PreRunEmitsAndAdvancesBeforeTheFirstStep) {
  auto* pfx = Make<KsFXParticlesExt>(KS_FX_PARTICLES);
  // The limit is well above the 62 particles expected, and with a life of 1000 frames none of them
  // dies, so the counts show births alone.
  pfx->SetMaxParticles(400);
  pfx->SetParticleLife(1000, 0);
  const float along[3] = {30, 0, 0}, still[3] = {0, 0, 0};  // a unit a frame
  pfx->SetParticleVelocity(along, still);
  pfx->SetInitialCount(2);
  // With nothing borne per frame, the pre-run can get its particles only from the initial count,
  // which it emits on every one of its frames.
  pfx->SetCountPerFrame(0);
  pfx->SetPreRunFrames(30);
  fx->SetLife(-2);
  fx->Reset();
  const KsID system = pfx->GetParticleSystem();
  // 2 a frame for 30 frames, then the start's burst of 2 in the step itself.
  EXPECT_EQ(LiveCount(system), 62);
  // The oldest particles flew for the 30 frames of the pre-run.
  float farthest = 0;
  const KsFXParticleList list(system);
  KsParticleSystemHandle handle;
  handle.SetID(system);
  for (int i = 0; i < list.GetCount(); ++i)
    farthest = std::max(farthest, static_cast<const float*>(handle.GetParticleValue(list.GetParticle(i), 0))[0]);
  // The tolerance allows for a frame more or less in the age of the oldest particle, at one unit a
  // frame.
  EXPECT_NEAR(farthest, 30.0f, 1.5f);
  // The next step does not pre-run again; the next reset does.
  Step();
  EXPECT_EQ(LiveCount(system), 62);
  // The reset must clear the old particles before it pre-runs again, or the count would double to
  // 124.
  fx->Reset();
  EXPECT_EQ(LiveCount(system), 62);
}

TEST_F(FXExtKindsTest, TheFramesPerParticleGateChoosesTheEmittingFrames) {
  struct Case {
    int interval;
    float firstStep;
    std::vector<int> births;  // live count after each of 7 steps of 1
  };
  // With an interval of 3 the gate opens on frames that are multiples of 3. Steps over frames 0 to
  // 6 bear on 0, 3 and 6, while steps over 1 to 7 bear on 3 and 6 only. Zero and negative
  // intervals leave the gate open on every frame.
  for (const Case& c : {Case{3, 0, {1, 1, 1, 2, 2, 2, 3}}, Case{0, 0, {1, 2, 3, 4, 5, 6, 7}},
                        Case{-2, 0, {1, 2, 3, 4, 5, 6, 7}}, Case{3, 1, {0, 0, 1, 1, 1, 2, 2}}}) {
    auto* pfx = Make<KsFXParticlesExt>(KS_FX_PARTICLES);
    pfx->SetParticleLife(1000, 0);
    // The burst and the count per frame are both 1, and the first open step shows one particle,
    // not two: the burst stands in for that step's count and is not added to it.
    pfx->SetInitialCount(1);
    pfx->SetCountPerFrame(1);
    pfx->SetFramesPerParticle(c.interval);
    pfx->Reset();
    std::vector<int> births;
    // The first step lands on frame firstStep: a shut gate there loses the start's burst.
    pfx->Play(c.firstStep, 0);
    births.push_back(LiveCount(pfx->GetParticleSystem()));
    for (int i = 1; i < 7; ++i) {
      pfx->Play(1, 0);
      births.push_back(LiveCount(pfx->GetParticleSystem()));
    }
    EXPECT_EQ(births, c.births) << c.interval << " " << c.firstStep;
    fx->DeleteObject(pfx);
  }
}

// ---- Model and still images.

class FXStillImageTest : public FXExtKindsTest {
 protected:
  void SetUp() override {
    FXExtKindsTest::SetUp();
    model = Make<KsFXModelExt>(KS_FX_MODEL);
    // A triangle of vertex colours.
    std::vector<float> v(21, 0.5f);
    // Each vertex takes seven floats with the position first and the colour from index 3. This
    // sets x to 0, 1 and 2 and leaves the rest at 0.5.
    for (int i = 0; i < 3; ++i) v[static_cast<size_t>(i * 7)] = static_cast<float>(i);
    const WORD indices[] = {0, 1, 2};
    // The returned 0 is the mesh's index, which the mesh handles below rely on.
    ASSERT_EQ(Handle(model->GetObjectID()).AddMesh(0x400, -1, 1, 3, 0, nullptr, v.data(), 1, indices, 1, 1), 0);
  }
  // Shown copies, by index.
  std::vector<int> Shown() const {
    std::vector<int> out;
    for (int i = 0; i < model->GetStillImageCount(); ++i)
      if (Engine(model->GetStillImage(i))->IsVisible()) out.push_back(i);
    return out;
  }
  // Plays to frame `to`, moving the model one unit a frame.
  void MoveTo(int to) {
    // The position is set before the step, so whatever the step leaves behind on frame 5 stands at
    // x = 5. Each call goes on from the current frame, so the targets within a test must rise.
    while (model->GetFrame() < static_cast<float>(to)) {
      model->SetPosition(model->GetFrame() + 1, 0, 0);
      model->Play(1, 0);
    }
  }
  KsFXModelExt* model = nullptr;
};

TEST_F(FXStillImageTest, ARingOfCopiesFollowsTheMovingModel) {
  model->SetStillImageInterval(5);
  model->SetStillImageLife(20);
  model->Reset();
  // A life of 20 holds four intervals of 5, and one more copy makes the ring: 20 / 5 + 1 = 5.
  ASSERT_EQ(model->GetStillImageCount(), 5);
  struct Case {
    int frame;
    std::vector<int> shown;
  };
  // Copies are left at frames 5, 10, 15, 20 and 25 in slots 0 to 4. Slot 0 ends its 20 frames at
  // 25, just as slot 4 is filled, and is used again at 30, when slot 1 goes out.
  for (const Case& c : {Case{4, {}}, Case{5, {0}}, Case{20, {0, 1, 2, 3}}, Case{24, {0, 1, 2, 3}},
                        Case{25, {1, 2, 3, 4}}, Case{30, {0, 2, 3, 4}}}) {
    MoveTo(c.frame);
    EXPECT_EQ(Shown(), c.shown) << c.frame;
  }
  // A copy stands where the model stood: the one left on frame 30 at x = 30.
  float x = 0, y = 0, z = 0;
  Handle(model->GetStillImage(0)).GetPosition(&x, &y, &z);
  EXPECT_EQ(x, 30.0f);
}

TEST_F(FXStillImageTest, CountsLimitsAndAStandingModel) {
  struct Case {
    int interval, life, count;
  };
  // An interval of 1 with a life of 100 would ask for 101 copies and is held to 31. A life shorter
  // than the interval still gets one copy, and an interval of 0 turns still images off.
  for (const Case& c : {Case{1, 100, 31}, Case{5, 20, 5}, Case{10, 5, 1}, Case{0, 20, 0}}) {
    auto* other = Make<KsFXModelExt>(KS_FX_MODEL);
    other->SetStillImageInterval(c.interval);
    other->SetStillImageLife(c.life);
    other->Reset();
    EXPECT_EQ(other->GetStillImageCount(), c.count) << c.interval << " " << c.life;
  }
  // The ring would have room for a copy on each of the five frames, so the single one shown comes
  // from the model standing still and not from a shortage of copies.
  model->SetStillImageInterval(1);
  model->SetStillImageLife(10);
  model->Reset();
  // Only the first consideration counts as a move (from the zero matrix of a new ring).
  for (int i = 0; i < 5; ++i) model->Play(1, 0);
  EXPECT_EQ(Shown(), (std::vector<int>{0}));
}

TEST_F(FXStillImageTest, AddedCopiesFadeThroughTheirVertexColour) {
  // Interval, life, opacity and blend mode are all set before the reset, and the copies are looked
  // at after it.
  model->SetStillImageInterval(5);
  model->SetStillImageLife(10);
  model->SetStillImageOpacity(0.5f);
  model->SetBlendMode(KS_FX_BLEND_ADD);
  model->Reset();
  float vertex[7] = {};
  KsMeshHandle(model->GetStillImage(1), 0).GetVertex(2, vertex, 1);
  EXPECT_EQ((std::vector<float>{vertex[3], vertex[4], vertex[5]}), (std::vector<float>{0.5f, 0.5f, 0.5f}));
  KsMeshHandle(model->GetObjectID(), 0).GetVertex(2, vertex, 1);
  EXPECT_EQ(vertex[3], 0.5f);  // the model keeps its own colours (the triangle's 0.5)
  // The model's life ends: every copy hides at once.
  model->SetLife(7);
  model->Reset();
  MoveTo(5);
  ASSERT_EQ(Shown().size(), 1u);
  MoveTo(8);
  EXPECT_EQ(model->GetRemainingLife(), KS_FX_DEAD_LIFE);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(FXStillImageTest, StillImageBlendSwitchesLeavingOff) {
  model->SetStillImageInterval(1);
  model->SetStillImageLife(100);
  const float off = 0;
  // The channel is on from its neutral frame-0 key and acts as a switch, not a fade: copies are
  // still left at frame 29, and none from frame 30 on.
  model->AddBlendKey(KS_FX_STILL_IMAGE_BLEND, 30, &off, 1);
  model->Reset();
  MoveTo(29);
  EXPECT_EQ(Shown().size(), 29u);
  MoveTo(40);
  // The 29 copies already left live for 100 frames and stay shown after the switch. Their number
  // is also below the ring's limit of 31, so none was overwritten.
  EXPECT_EQ(Shown().size(), 29u);
}

// ---- Sphere emitter and firefly.

TEST_F(FXExtKindsTest, TheSphereEmitterIsPlacedApartFromItsForceAndHostedWithIt) {
  auto* sphere = Make<KsFXSphereExt>(KS_FX_SPHERE);
  sphere->SetPosition(0, 0, 0);
  sphere->SetEmitterPosition(10, 0, 0);
  // Starting from -1 makes sure that a 0 read back was really written by GetPosition.
  float x = -1, y = -1, z = -1;
  Handle(sphere->GetObjectID()).GetPosition(&x, &y, &z);
  EXPECT_EQ(x, 0.0f);
  Handle(sphere->GetParticleSystem()).GetPosition(&x, &y, &z);
  EXPECT_EQ(x, 10.0f);

  auto* parent = Make<KsFXBillboardExt>(KS_FX_BILLBOARD);
  sphere->SetParent(parent);
  const KsID host = FXSceneHandle(scene).CreateObject(0);
  KsFXObject& object = *sphere;  // hosting goes through the table
  object.SetHostObject(host);
  // Taking a host drops the effect parent, and both engine objects, the force and the particle
  // system, must hang from the host.
  EXPECT_EQ(sphere->GetParent(), nullptr);
  EXPECT_EQ(Engine(sphere->GetObjectID())->GetParentID(), host);
  EXPECT_EQ(Engine(sphere->GetParticleSystem())->GetParentID(), host);
  // Clearing the parent must not undo the hosting. Only a host of 0 detaches the two objects.
  object.SetParent(nullptr);
  EXPECT_EQ(Engine(sphere->GetParticleSystem())->GetParentID(), host);
  object.SetHostObject(0);
  EXPECT_EQ(Engine(sphere->GetParticleSystem())->GetParentID(), 0u);
  EXPECT_EQ(Engine(sphere->GetObjectID())->GetParentID(), 0u);
}

TEST_F(FXExtKindsTest, AFireflyBurstsOnItsFirstFrameAndItsCopyHasNoKeys) {
  auto* firefly = Make<KsFXFireFlyExt>(KS_FX_FIREFLY);
  firefly->SetCountPerFrame(0);
  firefly->SetInitialCount(20);
  const float blue[3] = {0, 0, 1};
  firefly->AddBlendKey(KS_FX_VERTEX_COLOR_BLEND, 10, blue, 3);
  firefly->AddBlendKey(KS_FX_OPACITY_BLEND, 10, blue, 1);  // not a firefly's channel
  // The vertex colour key at frame 10 brought its frame-0 key along, which makes two. The opacity
  // key was dropped.
  EXPECT_EQ(firefly->GetTotalKeyCount(), 2);
  firefly->SetLife(50);
  fx->SetLife(-2);
  fx->Reset();
  // A firefly's own object is its particle system, unlike the sphere emitter, which keeps the two
  // apart.
  const int atReset = LiveCount(firefly->GetObjectID());
  EXPECT_EQ(atReset, 20);  // the base reset's burst
  // The first step after the reset bursts once more, to 40. With a count per frame of 0 the second
  // step adds nothing.
  Step();
  EXPECT_EQ(LiveCount(firefly->GetObjectID()), atReset + 20);
  Step();
  EXPECT_EQ(LiveCount(firefly->GetObjectID()), atReset + 20);

  auto* copy = static_cast<KsFXFireFlyExt*>(fx->CloneObject(firefly, 1));
  ASSERT_NE(copy, nullptr);
  // The keys and the life of 50 are not carried over, and the copy has the long default life, but
  // the initial count is.
  EXPECT_EQ(copy->GetTotalKeyCount(), 0);
  EXPECT_EQ(copy->GetLife(), KS_FX_LONG_LIFE);
  EXPECT_EQ(copy->GetInitialCount(), 20);
}

TEST(FXTextureDelayTest, TheDelayPacesTheTextureSteps) {
  struct Case {
    float delay;
    std::vector<int> due;
  };
  // The delay counts in whole frames: 2.5 acts as 2 and gives 0, 2, 4, 6. A positive delay below 1
  // acts as 1, so 0.5 steps on each frame, while zero or a negative delay stops the stepping
  // altogether.
  for (const Case& c : {Case{2.5f, {0, 2, 4, 6}}, Case{1.0f, {0, 1, 2, 3, 4, 5, 6}}, Case{3.0f, {0, 3, 6}},
                        Case{0.5f, {0, 1, 2, 3, 4, 5, 6}}, Case{0.0f, {}}, Case{-3.0f, {}}}) {
    std::vector<int> due;
    // The added quarter frame shows that the fraction of the current frame is dropped before the
    // delay is applied.
    for (int f = 0; f <= 6; ++f)
      if (KSFXTextureStepDue(static_cast<float>(f) + 0.25f, c.delay)) due.push_back(f);
    EXPECT_EQ(due, c.due) << c.delay;
  }
}

}  // namespace
}  // namespace wq7::test
