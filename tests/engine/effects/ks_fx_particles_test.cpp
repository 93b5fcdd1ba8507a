// Particle emitters and forces in an effect: the emission count of each step (initial burst,
// per-frame count by whole frames, the Emit channel), the ranges the emitter gives its system,
// emission from a source object, copies and the effect's group, forces leaving and rejoining the
// group, and showing and hiding.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/ks_kind_handles.h"
#include "engine/effects/ks_fx_force.h"
#include "engine/effects/ks_fx_particles.h"
#include "engine/objects/ks_particle_system.h"
#include "tests/engine/effects/fx_fixture.h"

namespace wq7::test {
namespace {

// Drives one particle emitter, made in a new extended effect for each test, and checks the counts,
// group membership and particle values read back from the engine. Settings come first, then the
// effect's Reset releases the initial burst, and PlayFrom moves everything on by a number of
// frames. The helpers look from outside the effect: Live asks the particle system, InGroup and
// MemberCount ask the scene group. Listed objects stay with the effect, while an unlisted copy
// belongs to the test that asked for it.
class FXParticlesTest : public FXSceneTest {
 protected:
  void SetUp() override {
    FXSceneTest::SetUp();
    fx = std::make_unique<KsFXExt>(scene);
    pfx = static_cast<KsFXParticles*>(fx->NewObject(-1, KS_FX_PARTICLES, 1, 1));
    ASSERT_NE(pfx, nullptr);
    // A life of 1000 outlasts the few frames played here, so a count changes through emission, a
    // reset or hiding and not through age.
    pfx->SetParticleLife(1000, 0);
  }
  void TearDown() override {
    // The effect goes before the base fixture's own teardown, since it was built on that fixture's
    // scene. pfx points at an object of the effect and must not be used after this.
    fx.reset();
    FXSceneTest::TearDown();
  }
  static int Live(const KsFXEmitter* emitter) {
    KsParticleSystemHandle h;
    h.SetID(emitter->GetParticleSystem());
    std::vector<int> out(400);
    // The answer is capped at 400, the room in the buffer; the largest count expected in these
    // tests is 38.
    return h.GetParticles(out.data(), 400);
  }
  static bool InGroup(KsID group, KsID member) {
    const std::vector<KsID> m = Members(group);
    return std::count(m.begin(), m.end(), member) > 0;
  }
  // Counts entries instead of asking for presence, so a member that joined the group twice shows
  // as 2.
  static int MemberCount(KsID group, KsID member) {
    const std::vector<KsID> m = Members(group);
    return static_cast<int>(std::count(m.begin(), m.end(), member));
  }
  KsFXForce* Force() { return static_cast<KsFXForce*>(fx->NewObject(-1, KS_FX_FORCE, 1, 1)); }

  std::unique_ptr<KsFXExt> fx;
  KsFXParticles* pfx = nullptr;
};

TEST_F(FXParticlesTest, ANewEmitterIsASystemOfTheGroupWithItsDefaultsPassedOn) {
  EXPECT_STREQ(pfx->GetName(), "NewPFX");
  EXPECT_EQ(pfx->GetInitialCount(), 0);
  EXPECT_EQ(pfx->GetCountPerFrame(), 1);
  EXPECT_STREQ(pfx->GetEmitterSourceName(), "(null)");
  EXPECT_TRUE(InGroup(fx->GetGroup(), pfx->GetObjectID()));
  EXPECT_EQ(static_cast<KsParticleSystem*>(Engine(pfx))->GetMaxParticles(), 100);
  // The base effect's factory also resets the emitter and sets its blending; the extended
  // one leaves both to the reader and the reset.
  KsFX base(scene);
  auto* made = static_cast<KsFXParticles*>(base.NewObject(-1, KS_FX_PARTICLES, 0, 1));
  const auto* system = static_cast<KsParticleSystem*>(Engine(made));
  EXPECT_EQ(system->GetParticleMass()[0], 1.0f);
  EXPECT_EQ(system->GetParticleMass()[1], 0.0f);
  EXPECT_EQ(system->GetParticleSize()[0], 5.0f);
  EXPECT_EQ(system->GetFade(), 5);
  // The drawing object blends additively without depth writing.
  EXPECT_EQ(Engine(made->GetParticleObject())->GetRenderOptions()[KS_RO_SOURCE_BLEND], 3u);
  EXPECT_EQ(Engine(made->GetParticleObject())->GetRenderOptions()[KS_RO_DESTINATION_BLEND], 2u);
  EXPECT_NE(Engine(pfx->GetParticleObject())->GetRenderOptions()[KS_RO_SOURCE_BLEND], 3u);
}

TEST_F(FXParticlesTest, EmissionCountsFollowTheBurstAndTheWholeFramesOfEachStep) {
  struct Case {
    int initial, perFrame;
    std::vector<float> steps;
    std::vector<int> live;  // after the reset, then after each step
  };
  // A part of a frame counts as a whole one for emission. In the first row 2.0 adds 2 x 3 = 6, 0.5
  // adds 3, 0 adds nothing and 2.5 adds 3 x 3 = 9, which gives 20, 26, 29, 29, 38.
  const Case cases[] = {
      {20, 3, {2.0f, 0.5f, 0.0f, 2.5f}, {20, 26, 29, 29, 38}},
      {0, 4, {1.0f, 1.0f}, {0, 4, 8}},
      {5, 0, {3.0f}, {5, 5}},
  };
  for (const Case& c : cases) {
    pfx->SetInitialCount(c.initial);
    pfx->SetCountPerFrame(c.perFrame);
    // The reset has to drop the particles of the row before, since the first expected count is
    // this row's burst alone.
    fx->Reset();
    std::vector<int> live = {Live(pfx)};
    for (float step : c.steps) {
      fx->PlayFrom(step, KS_FX_KEEP_FRAME);
      live.push_back(Live(pfx));
    }
    EXPECT_EQ(live, c.live) << "initial " << c.initial << ", per frame " << c.perFrame;
  }
}

TEST_F(FXParticlesTest, AHalfStepEmitsButDoesNotAdvanceTheParticles) {
  const float velocity[3] = {30, 0, 0}, none[3] = {0, 0, 0};
  pfx->SetParticleVelocity(velocity, none);
  pfx->SetParticlePosition(none);
  pfx->SetInitialCount(1);
  pfx->SetCountPerFrame(1);
  fx->Reset();
  KsParticleSystemHandle h;
  h.SetID(pfx->GetObjectID());
  // Particle 0 comes from the burst. Its x is kept as a number, because the value behind the
  // pointer changes as the system runs.
  const float x0 = static_cast<float*>(h.GetParticleValue(0, 0))[0];
  fx->PlayFrom(0.5f, KS_FX_KEEP_FRAME);
  EXPECT_EQ(Live(pfx), 2);
  // Exact equality is meant: the half step adds a second particle but must leave the first where
  // it was. The whole step after it moves it along +x.
  EXPECT_EQ(static_cast<float*>(h.GetParticleValue(0, 0))[0], x0);
  fx->PlayFrom(1.0f, KS_FX_KEEP_FRAME);
  EXPECT_GT(static_cast<float*>(h.GetParticleValue(0, 0))[0], x0);
}

TEST_F(FXParticlesTest, AnEmitKeyStopsAndStartsEmissionFromItsFrame) {
  // 0.999 instead of 0 checks that a value just short of 1 already switches emission off.
  float off[1] = {0.999f}, on[1] = {1.0f};
  pfx->AddKey(KS_FX_EMIT, 3, off, 1);
  pfx->AddKey(KS_FX_EMIT, 5, on, 1);
  pfx->SetCountPerFrame(2);
  fx->Reset();
  std::vector<int> live;
  for (int i = 0; i < 6; ++i) {
    fx->PlayFrom(1.0f, KS_FX_KEEP_FRAME);
    live.push_back(Live(pfx));
  }
  // Frames 1 and 2 emit; 3 and 4 do not, the born ones live on; 5 emits again.
  EXPECT_EQ(live, (std::vector<int>{2, 4, 4, 4, 6, 8}));
}

TEST_F(FXParticlesTest, AnEmitterWithAnInitialSwitchOffWaitsForItsKeyAndThenBursts) {
  float on[1] = {1.0f};
  pfx->SetInitEmission(0);
  pfx->SetInitialCount(7);
  pfx->AddKey(KS_FX_EMIT, 2, on, 1);
  fx->Reset();
  fx->PlayFrom(1.0f, KS_FX_KEEP_FRAME);
  EXPECT_EQ(Live(pfx), 0);
  fx->PlayFrom(1.0f, KS_FX_KEEP_FRAME);
  // The step that switches emission on releases the burst alone: 7, not 7 plus the default one per
  // frame.
  EXPECT_EQ(Live(pfx), 7);
  EXPECT_EQ(pfx->GetStarted(), 1);
}

TEST_F(FXParticlesTest, AResetEmptiesTheSystemAndClearsTheStartedMark) {
  pfx->SetInitialCount(10);
  // The effect's reset leaves the burst of 10 alive, whereas the emitter's own reset empties the
  // system. The latter runs twice to show that resetting an empty emitter changes nothing.
  fx->Reset();
  ASSERT_EQ(Live(pfx), 10);
  pfx->Reset();
  pfx->Reset();
  EXPECT_EQ(Live(pfx), 0);
  EXPECT_EQ(pfx->GetStarted(), 0);
}

TEST_F(FXParticlesTest, AnEmitterWhoseLifeEndsHidesItsParticles) {
  pfx->SetLife(2);
  pfx->SetInitialCount(3);
  fx->Reset();
  EXPECT_EQ(Engine(pfx->GetParticleObject())->IsVisible(), 1);
  fx->PlayFrom(1.0f, KS_FX_KEEP_FRAME);
  fx->PlayFrom(1.0f, KS_FX_KEEP_FRAME);
  // A life of 2 is used up after two steps, yet the emitter is not dead with 0 left. The third
  // step marks it dead and hides both the system and the object that draws its particles.
  EXPECT_EQ(pfx->GetRemainingLife(), 0);
  fx->PlayFrom(1.0f, KS_FX_KEEP_FRAME);
  EXPECT_EQ(pfx->GetRemainingLife(), KS_FX_DEAD_LIFE);
  EXPECT_EQ(Engine(pfx)->IsVisible(), 0);
  EXPECT_EQ(Engine(pfx->GetParticleObject())->IsVisible(), 0);
}

TEST_F(FXParticlesTest, AnEmitterSourceEmitsAtTheVerticesOfItsObject) {
  // A source with three vertices far from the system.
  const KsID source = KSGetScene(scene)->CreateObject(0);
  const float vertices[] = {100, 0, 0, 0, 0, 1, 100, 10, 0, 0, 0, 1, 110, 0, 0, 0, 0, 1};
  const WORD indices[] = {0, 1, 2};
  ASSERT_GE(Handle(source).AddMesh(0x200, -1, 1, 3, 0, nullptr, vertices, 1, indices, 1, 1), 0);
  Handle(source).SetName("Blade");
  const float none[3] = {0, 0, 0};
  pfx->SetParticlePosition(none);
  pfx->SetInitialCount(2);
  // The lower-case name must still find the object called Blade, so the lookup has to ignore case.
  pfx->SetEmitterSourceName("blade");
  fx->ChangeScene(otherScene);
  EXPECT_EQ(pfx->GetEmitterSource(), 0u);  // the other scene has no such object
  fx->ChangeScene(scene);
  ASSERT_EQ(pfx->GetEmitterSource(), source);
  fx->Reset();
  // Two single emissions, each one particle at every vertex.
  ASSERT_EQ(Live(pfx), 6);
  KsParticleSystemHandle h;
  h.SetID(pfx->GetObjectID());
  // The smallest x of the source is 100, so a particle born at the system's own place instead of
  // at a vertex would fail here.
  for (int i = 0; i < 6; ++i) EXPECT_GE(static_cast<float*>(h.GetParticleValue(i, 0))[0], 100.0f) << i;
}

TEST_F(FXParticlesTest, ACopyTakesTheFieldsAndKeysAndJoinsTheGroupOnlyWhenListed) {
  pfx->SetName("Sparks");
  pfx->SetLife(40);
  pfx->SetInitialCount(20);
  pfx->SetCountPerFrame(3);
  pfx->SetMaxParticles(50);
  pfx->SetParticleMass(2, 0.5f);
  pfx->SetParticleLife(30, 5);
  pfx->SetBlendMode(5);
  pfx->SetInitEmission(0);
  pfx->SetEmitterSourceName("Blade");
  float on[1] = {1};
  pfx->AddKey(KS_FX_EMIT, 4, on, 1);
  // Both copies come from the same source: 0 gives one outside the effect's group, 1 gives one
  // inside it.
  for (int listed : {0, 1}) {
    auto* copy = static_cast<KsFXParticles*>(fx->CloneObject(pfx, listed));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->GetObjectID(), pfx->GetObjectID());
    EXPECT_EQ(InGroup(fx->GetGroup(), copy->GetObjectID()), listed == 1);
    EXPECT_STREQ(copy->GetName(), "Sparks");
    EXPECT_EQ(copy->GetLife(), 40);
    EXPECT_EQ(copy->GetInitialCount(), 20);
    EXPECT_EQ(copy->GetCountPerFrame(), 3);
    EXPECT_EQ(copy->GetInitEmission(), 0);
    // The mode was set as 5, but the copy reports 2, so the number given to SetBlendMode is not
    // what comes back here.
    EXPECT_EQ(copy->GetBlendMode(), 2);
    EXPECT_STREQ(copy->GetEmitterSourceName(), "Blade");
    EXPECT_EQ(copy->GetKeyCount(KS_FX_EMIT), 1);
    const auto* system = static_cast<KsParticleSystem*>(Engine(copy));
    EXPECT_EQ(system->GetMaxParticles(), 50);
    EXPECT_EQ(system->GetParticleMass()[0], 2.0f);
    EXPECT_EQ(system->GetParticleLife()[0], 30.0f);
    EXPECT_EQ(Engine(copy->GetParticleObject())->GetRenderOptions()[KS_RO_SOURCE_BLEND], 1u);
    // The effect does not hold an unlisted copy, so the test frees it. The listed one stays with
    // the effect and must not be deleted here.
    if (!listed) delete copy;
  }
}

TEST_F(FXParticlesTest, AForceThatDiesLeavesTheGroupAndAResetBringsItBackOnce) {
  KsFXForce* force = Force();
  EXPECT_STREQ(force->GetName(), "NewForce");
  EXPECT_EQ(force->GetVisible(), 0);
  EXPECT_EQ(Engine(force)->IsVisible(), 0);
  force->SetLife(2);
  fx->Reset();
  ASSERT_EQ(MemberCount(fx->GetGroup(), force->GetObjectID()), 1);
  std::vector<int> member;
  for (int i = 0; i < 4; ++i) {
    fx->PlayFrom(1.0f, KS_FX_KEEP_FRAME);
    member.push_back(MemberCount(fx->GetGroup(), force->GetObjectID()));
  }
  // Life 2 covers steps 1 and 2, and the force leaves in step 3, the same step in which an emitter
  // with that life dies.
  EXPECT_EQ(member, (std::vector<int>{1, 1, 0, 0}));
  fx->Reset();
  // The second reset finds the force already a member; a count of 2 below would show that it had
  // been added again.
  fx->Reset();
  EXPECT_EQ(MemberCount(fx->GetGroup(), force->GetObjectID()), 1);
}

TEST_F(FXParticlesTest, ADisabledForceLeavesTheGroup) {
  KsFXForce* force = Force();
  float off[1] = {0};
  // The qualified name picks the base class's AddKey, whatever the force class declares under that
  // name.
  force->KsFXObject::AddKey(KS_FX_ENABLE, 1, off, 1);
  fx->Reset();
  fx->PlayFrom(1.0f, KS_FX_KEEP_FRAME);
  EXPECT_FALSE(InGroup(fx->GetGroup(), force->GetObjectID()));
}

TEST_F(FXParticlesTest, HidingEmptiesTheEmittersAndShowingLeavesTheForcesOut) {
  KsFXForce* force = Force();
  pfx->SetInitialCount(5);
  pfx->SetCountPerFrame(1);
  fx->Reset();
  ASSERT_EQ(Live(pfx), 5);
  fx->Show(0);
  EXPECT_EQ(Live(pfx), 0);
  EXPECT_EQ(pfx->GetEmission(), 0);
  EXPECT_EQ(Engine(pfx)->IsVisible(), 0);
  EXPECT_FALSE(InGroup(fx->GetGroup(), force->GetObjectID()));
  fx->PlayFrom(1.0f, KS_FX_KEEP_FRAME);
  EXPECT_EQ(Live(pfx), 0);
  fx->Show(1);
  EXPECT_FALSE(InGroup(fx->GetGroup(), force->GetObjectID()));
  EXPECT_EQ(pfx->GetEmission(), 1);
  fx->PlayFrom(1.0f, KS_FX_KEEP_FRAME);
  // Showing resumes the per-frame count without repeating the burst, so there is 1 new particle
  // and not 5 or 6.
  EXPECT_EQ(Live(pfx), 1);
}

TEST_F(FXParticlesTest, TheEffectsForcesActOnItsEmittersAndNotOnAnUnlistedCopy) {
  KsFXForce* gravity = Force();
  gravity->SetForceType(1);
  gravity->SetMagnitude(2);
  KsFXForce* drag = Force();
  drag->SetForceType(7);
  drag->SetMagnitude(0.5f);
  const float none[3] = {0, 0, 0}, sideways[3] = {30, 0, 0};
  pfx->SetParticleVelocity(sideways, none);
  pfx->SetParticlePosition(none);
  pfx->SetInitialCount(1);
  pfx->SetCountPerFrame(0);
  // The effect does not play this copy, so the test resets and steps it by hand. The pointer
  // destroys it at the end of the test body, before TearDown removes the effect.
  std::unique_ptr<KsFXParticles> loose(static_cast<KsFXParticles*>(fx->CloneObject(pfx, 0)));
  fx->Reset();
  loose->Reset();
  // A step of length 0 lets the burst out without moving the copy on.
  loose->Play(0, 0);
  fx->PlayFrom(1.0f, KS_FX_KEEP_FRAME);
  loose->Play(1, 0);
  KsParticleSystemHandle listed, unlisted;
  listed.SetID(pfx->GetObjectID());
  unlisted.SetID(loose->GetObjectID());
  // Value 2 shows what the forces do to a particle, not its velocity. Drag of 0.5 on a speed of 30
  // gives -0.5 x 30 = -15 along x, and gravity of 2 gives -2 along z. The copy also moves at 30
  // but reads 0.
  const float* a = static_cast<float*>(listed.GetParticleValue(0, 2));
  const float* b = static_cast<float*>(unlisted.GetParticleValue(0, 2));
  // Gravity pulls down, drag slows the sideways motion; nothing acts on the loose copy.
  EXPECT_NEAR(a[2], -2.0f, 1e-4);
  EXPECT_NEAR(a[0], -15.0f, 1e-3);
  EXPECT_EQ((std::vector<float>{b[0], b[1], b[2]}), (std::vector<float>{0, 0, 0}));
}

}  // namespace
}  // namespace wq7::test
