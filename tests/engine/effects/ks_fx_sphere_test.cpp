// Sphere emitters and fireflies: the sphere's own group (made, rebuilt on a scene change,
// copied), its births on the sphere and the kill rule at the centre; the firefly's pull and
// wander rule, its births (at reset, or when an Emit key starts it), the data its rule reads,
// and copies of both.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/ks_geometry.h"
#include "engine/core/ks_kind_handles.h"
#include "engine/effects/ks_fx_firefly.h"
#include "engine/effects/ks_fx_sphere.h"
#include "engine/objects/ks_particle_force.h"
#include "engine/objects/ks_particle_system.h"
#include "tests/engine/effects/fx_fixture.h"

namespace wq7::test {
namespace {

// Runs a sphere emitter and a firefly swarm through an extended effect and reads the results back
// from the engine's particle systems. SetUp makes both objects through the effect's factory, in
// the base fixture's scene, and the tests then set fields and drive them through Reset, PlayFrom,
// Show, ChangeScene or CloneObject. LiveIndices says which particles exist and Value reads a
// vector of one of them, both by way of System, which wraps the emitter's particle system ID in a
// handle. The kill rule and the wander rule are also called directly with hand-made arrays, so
// that their arithmetic can be checked without playing.
class FXSphereTest : public FXSceneTest {
 protected:
  void SetUp() override {
    FXSceneTest::SetUp();
    fx = std::make_unique<KsFXExt>(scene);
    // The -1 leaves the index to the factory, the third argument asks for defaults and the last
    // one puts the object into the effect's list, which makes the effect its owner.
    sphere = static_cast<KsFXSphere*>(fx->NewObject(-1, KS_FX_SPHERE, 1, 1));
    firefly = static_cast<KsFXFireFly*>(fx->NewObject(-1, KS_FX_FIREFLY, 1, 1));
    ASSERT_NE(sphere, nullptr);
    ASSERT_NE(firefly, nullptr);
    // The effect placed at the world's origin.
    Handle(fx->GetRootObjectID()).SetPosition(0, 0, 0);
  }
  void TearDown() override {
    // The effect goes first, so that its destructor runs while the base fixture is still as SetUp
    // left it.
    fx.reset();
    FXSceneTest::TearDown();
  }
  static KsParticleSystemHandle System(const KsFXEmitter* emitter) {
    KsParticleSystemHandle h;
    h.SetID(emitter->GetParticleSystem());
    return h;
  }
  // The call fills the buffer and returns how many indices it wrote, and the vector is then cut to
  // that count. At most 400 indices are asked for, so a test that expects more live particles
  // needs a larger buffer here.
  static std::vector<int> LiveIndices(const KsFXEmitter* emitter) {
    std::vector<int> out(400);
    out.resize(static_cast<size_t>(System(emitter).GetParticles(out.data(), 400)));
    return out;
  }
  // Meant for vector values only: the tests use code 0 for the position and code 1 for the
  // velocity. Code 4 is a single float and is read directly instead.
  static std::vector<float> Value(const KsFXEmitter* emitter, int particle, int code) {
    const auto* v = static_cast<const float*>(System(emitter).GetParticleValue(particle, code));
    return {v[0], v[1], v[2]};
  }
  static float Length(const std::vector<float>& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

  std::unique_ptr<KsFXExt> fx;
  // Both pointers are borrowed from fx and dangle once it is reset.
  KsFXSphere* sphere = nullptr;
  KsFXFireFly* firefly = nullptr;
};

TEST_F(FXSphereTest, TheSphereKeepsItsForceAndSystemInAGroupOfTheirOwn) {
  EXPECT_STREQ(sphere->GetName(), "NewSphereFX");
  // The sphere's own engine object is the force; its particle system is a second engine object
  // with its own ID.
  const auto* force = static_cast<KsParticleForce*>(Engine(sphere));
  ASSERT_NE(force, nullptr);
  EXPECT_EQ(force->GetForceType(), 4);
  EXPECT_EQ(force->GetStrength(), 10.0f);
  // Both lists are sorted because the order of a group's members is not part of what is tested.
  std::vector<KsID> members = Members(sphere->GetGroup());
  std::sort(members.begin(), members.end());
  std::vector<KsID> expected = {sphere->GetObjectID(), sphere->GetParticleSystem()};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(members, expected);
  EXPECT_TRUE(Members(fx->GetGroup()).empty());  // fireflies join no group either
  sphere->SetMagnitude(3);
  EXPECT_EQ(force->GetStrength(), 3.0f);

  // The group and system IDs are fetched again after the move, since the group is rebuilt and an
  // ID kept from before could name the old one.
  fx->ChangeScene(otherScene);
  KsGroupHandle group;
  group.SetID(sphere->GetGroup());
  EXPECT_EQ(group.GetScene(), otherScene);
  EXPECT_EQ(Members(sphere->GetGroup()).size(), 2u);
  EXPECT_EQ(Handle(sphere->GetParticleSystem()).GetScene(), otherScene);
  EXPECT_EQ(Handle(firefly->GetObjectID()).GetScene(), otherScene);
}

// The births at a reset are the smaller of the pool and the initial count: a pool of 20 with an
// initial count of 100 gives 20, a pool of 100 with 6 gives 6. The system stands at x = 50, away
// from the effect's root, so the distances only come out right if births are placed around the
// system itself.
TEST_F(FXSphereTest, TheSphereEmitsOnItsRadiusInwardUpToItsPool) {
  struct Case {
    int pool, initial, born;
  };
  const Case cases[] = {{100, 100, 100}, {20, 100, 20}, {100, 6, 6}};
  Handle(sphere->GetParticleSystem()).SetPosition(50, 0, 0);
  for (const Case& c : cases) {
    sphere->SetMaxParticles(c.pool);
    sphere->SetInitialCount(c.initial);
    // Without this, births per frame could add to the initial ones and blur the count.
    sphere->SetCountPerFrame(0);
    fx->Reset();
    const std::vector<int> live = LiveIndices(sphere);
    ASSERT_EQ(static_cast<int>(live.size()), c.born) << c.pool << " " << c.initial;
    for (int i : live) {
      std::vector<float> p = Value(sphere, i, 0);
      p[0] -= 50;
      const std::vector<float> v = Value(sphere, i, 1);
      // Neither range nor speed is set here, so these bounds are those of the factory's defaults:
      // a distance of 25 to 35 and a speed of 9 to 11.
      EXPECT_GE(Length(p), 25.0f - 1e-3f);
      EXPECT_LE(Length(p), 35.0f + 1e-3f);
      EXPECT_GE(Length(v), 9.0f - 1e-3f);
      EXPECT_LE(Length(v), 11.0f + 1e-3f);
      // Straight at the centre.
      EXPECT_NEAR(p[0] * v[0] + p[1] * v[1] + p[2] * v[2], -Length(p) * Length(v), 1e-2f);
      EXPECT_EQ(*static_cast<float*>(System(sphere).GetParticleValue(i, 4)), 300.0f);
    }
  }
}

// What counts is the midpoint of the last move, which must lie within 10 of the centre. Moving
// from 115 to 106 ends only 6 away, but its midpoint 110.5 is too far and the particle lives; from
// 115 to 104 the midpoint is 109.5 and it dies. From 120 to 80 both ends are 20 away, yet the
// midpoint is the centre itself, so a fast particle cannot jump across unharmed.
TEST_F(FXSphereTest, TheKillRuleEndsParticlesWhoseLastMoveEndsNearTheCentre) {
  struct Case {
    float from, to;  // x before and after the move; the centre is at x = 100
    bool killed;
  };
  // Midpoints 122.5, 118, 106, 100 (passing through), 110.5, 109.5 and 145.
  const Case cases[] = {{130, 115, false}, {125, 111, false}, {112, 100, true}, {120, 80, true},
                        {115, 106, false}, {115, 104, true},  {150, 140, false}};
  const KsParticleSystemHandle system = System(sphere);
  Handle(sphere->GetParticleSystem()).SetPosition(100, 0, 0);
  for (const Case& c : cases) {
    // Emptying the system makes the next birth particle 0, the index used below.
    system.Reset();
    const float at[3] = {c.from, 0, 0}, still[3] = {0, 0, 0};
    ASSERT_EQ(system.EmitBetween(at, still, 0), 1);
    float* position = static_cast<float*>(system.GetParticleValue(0, 0));
    // Writing through the pointer moves the particle without playing a step, so the birth place
    // remains as the start of the move.
    position[0] = c.to;
    KSSphereKill(system.GetID(), 0, 0, 0, 100.0f, position, nullptr);
    EXPECT_EQ(*static_cast<float*>(system.GetParticleValue(0, 4)) == 0.0f, c.killed) << c.from << " to " << c.to;
  }
}

TEST_F(FXSphereTest, ShowingSetsTheSpheresEmissionAndHidingEmptiesIt) {
  sphere->SetInitialCount(10);
  firefly->SetInitialCount(100);
  fx->Reset();
  ASSERT_EQ(LiveIndices(sphere).size(), 10u);
  fx->Show(0);
  EXPECT_TRUE(LiveIndices(sphere).empty());
  EXPECT_EQ(sphere->GetEmission(), 0);
  // Visibility is read from the particle system, the object that draws, and not from the force.
  EXPECT_EQ(Engine(sphere->GetParticleSystem())->IsVisible(), 0);
  fx->Show(1);
  EXPECT_EQ(sphere->GetEmission(), 1);
  // Fireflies are left as they are.
  EXPECT_EQ(LiveIndices(firefly).size(), 100u);
}

TEST_F(FXSphereTest, ASphereCopyHasItsOwnGroupSystemAndFields) {
  sphere->SetName("Gather");
  sphere->SetRange(40, 2);
  sphere->SetSpeed(20, 0);
  // Differs from the factory's 10, so a copy left at its defaults would be noticed.
  sphere->SetMagnitude(6);
  sphere->SetMaxParticles(30);
  sphere->SetBlendMode(0);
  float off[1] = {0};
  sphere->AddKey(KS_FX_EMIT, 3, off, 1);
  auto* copy = static_cast<KsFXSphere*>(fx->CloneObject(sphere, 1));
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->GetName(), "Gather");
  EXPECT_NE(copy->GetParticleSystem(), sphere->GetParticleSystem());
  EXPECT_NE(copy->GetGroup(), sphere->GetGroup());
  EXPECT_EQ(Members(copy->GetGroup()).size(), 2u);
  float base = 0, spread = 0;
  copy->GetRange(&base, &spread);
  EXPECT_EQ((std::vector<float>{base, spread}), (std::vector<float>{40, 2}));
  EXPECT_EQ(static_cast<KsParticleForce*>(Engine(copy))->GetStrength(), 6.0f);
  EXPECT_EQ(static_cast<KsParticleSystem*>(Engine(copy->GetParticleSystem()))->GetMaxParticles(), 30);
  EXPECT_EQ(copy->GetBlendMode(), 0);
  EXPECT_EQ(copy->GetKeyCount(KS_FX_EMIT), 1);
  // Deleting the copy takes its system and group along.
  const KsID system = copy->GetParticleSystem(), group = copy->GetGroup();
  // The two IDs are read beforehand because copy is no longer valid after this call.
  fx->DeleteObject(copy);
  EXPECT_EQ(Engine(system), nullptr);
  KsGroupHandle h;
  h.SetID(group);
  EXPECT_EQ(h.GetScene(), 0u);
}

// Between the ranges the pull is magnitude * (outer - distance) / (outer - inner): at 30 that is 8
// * 30 / 40 = 6, at 59 it is 0.2. At the inner range and closer it is 0, and from the outer range
// on it jumps to the full 8.
TEST_F(FXSphereTest, TheFireflyPullRisesFromTheOuterRangeInwardAndStopsAtTheInner) {
  KsFireFlyData data = {{0, 0, 0}, 60, 20, 8, 0.5f};
  struct Case {
    float distance, pull;
  };
  const Case cases[] = {{10, 0}, {20, 0}, {30, 6}, {40, 4}, {59, 0.2f}, {60, 8}, {100, 8}};
  for (const Case& c : cases) {
    float force[3] = {0, 0, 0}, velocity[3] = {0, -5, 0}, position[3] = {c.distance, 0, 0}, wander[4] = {};
    KSFireFlyWander(force, velocity, position, wander, &data);
    // Towards the centre; a downward motion adds no wander.
    EXPECT_NEAR(force[0], -c.pull, 1e-4) << c.distance;
    EXPECT_EQ(force[1], 0.0f);
    EXPECT_EQ(force[2], 0.0f);
  }
}

// The firefly sits exactly on the centre, where the pull is 0, so the force holds the wander
// alone. An all-zero wander array marks a particle that has none yet, and the first call draws one
// of at most the randomness, 0.5, in length. The draw is random, hence the repeated trials.
TEST_F(FXSphereTest, TheWanderStartsHorizontalAndIsTurnedIntoTheMotion) {
  KsFireFlyData data = {{0, 0, 0}, 60, 20, 8, 0.5f};
  for (int trial = 0; trial < 20; ++trial) {
    float wander[4] = {};
    float force[3] = {0, 0, 0}, up[3] = {0, 3, 0}, at[3] = {0, 0, 0};
    KSFireFlyWander(force, up, at, wander, &data);
    EXPECT_EQ(wander[1], 0.0f);
    EXPECT_LE(std::hypot(wander[0], wander[2]), 0.5f + 1e-5f);
    // Straight up: no wander in the force.
    EXPECT_EQ((std::vector<float>{force[0], force[1], force[2]}), (std::vector<float>{0, 0, 0}));
    // Sideways: the wander, grown a little, turned; its length is kept. A first length drawn as
    // exactly 0 (one draw in 2001) leaves no wander, and the next call starts a new one.
    const float w0[3] = {wander[0], wander[1], wander[2]};
    float sideways[3] = {4, 0, 0};
    KSFireFlyWander(force, sideways, at, wander, &data);
    if (std::hypot(w0[0], w0[2]) < 1e-6f) {
      EXPECT_LE(std::hypot(wander[0], wander[2]), 0.5f + 1e-5f);
    } else {
      EXPECT_LE(std::fabs(wander[0] - w0[0]), 0.1f + 1e-5f);
      EXPECT_LE(std::fabs(wander[2] - w0[2]), 0.1f + 1e-5f);
    }
    EXPECT_NEAR(std::sqrt(force[0] * force[0] + force[1] * force[1] + force[2] * force[2]),
                std::sqrt(wander[0] * wander[0] + wander[2] * wander[2]), 1e-4);
  }
}

// The box reaches the outer range, 20, along each axis from the firefly's position. In the second
// half emission is off at the reset, so four steps bear nothing; the fifth applies the key and
// gives the initial 30, and the sixth adds the 2 per frame.
TEST_F(FXSphereTest, AFireflyIsBornAtResetInItsBoxOrWhenItsEmitKeyStartsIt) {
  firefly->SetInitialCount(30);
  firefly->SetRange(20, 5);
  firefly->SetPosition(0, 100, 0);
  firefly->Reset();
  std::vector<int> live = LiveIndices(firefly);
  ASSERT_EQ(live.size(), 30u);
  for (int i : live) {
    const std::vector<float> p = Value(firefly, i, 0);
    EXPECT_LE(std::fabs(p[0]), 20.0f);
    EXPECT_LE(std::fabs(p[1] - 100), 20.0f);
    EXPECT_LE(std::fabs(p[2]), 20.0f);
  }

  float on[1] = {1};
  firefly->SetInitEmission(0);
  firefly->SetCountPerFrame(2);
  firefly->AddKey(KS_FX_EMIT, 5, on, 1);
  fx->Reset();
  std::vector<int> counts;
  for (int i = 0; i < 6; ++i) {
    fx->PlayFrom(1.0f, KS_FX_KEEP_FRAME);
    counts.push_back(static_cast<int>(LiveIndices(firefly).size()));
  }
  EXPECT_EQ(counts, (std::vector<int>{0, 0, 0, 0, 30, 32}));
}

TEST_F(FXSphereTest, AFireflyHandsItsRuleTheCentreAndRangesBeforeEachAdvance) {
  firefly->SetRange(45, 15);
  firefly->SetMagnitude(7);
  firefly->SetRandomness(0.25f);
  firefly->SetPosition(1, 2, 3);
  fx->Reset();
  // The rule is a plain function and gets its settings through this block, attached to the engine
  // object as user data.
  const auto* data = static_cast<const KsFireFlyData*>(Handle(firefly->GetObjectID()).GetUserData());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ((std::vector<float>{data->fCentre[0], data->fCentre[1], data->fCentre[2]}), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ((std::vector<float>{data->fOuter, data->fInner, data->fMagnitude, data->fRandomness}),
            (std::vector<float>{45, 15, 7, 0.25f}));
}

TEST_F(FXSphereTest, AFireflyCopyTakesItsFieldsAndItsRule) {
  // The base effect's firefly, whose copy also takes the life and randomness.
  KsFX base(scene);
  auto* swarm = static_cast<KsFXFireFly*>(base.NewObject(-1, KS_FX_FIREFLY, 1, 1));
  swarm->SetName("Swarm");
  swarm->SetRange(70, 40);
  swarm->SetRandomness(0.75f);
  swarm->SetParticleLife(50, 5);
  swarm->SetInitialCount(12);
  auto* copy = static_cast<KsFXFireFly*>(base.CloneObject(swarm, 1));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->GetObjectID(), swarm->GetObjectID());
  EXPECT_STREQ(copy->GetName(), "Swarm");
  EXPECT_EQ(copy->GetOuterRange(), 70.0f);
  EXPECT_EQ(copy->GetInnerRange(), 40.0f);
  EXPECT_EQ(copy->GetRandomness(), 0.75f);
  EXPECT_EQ(copy->GetInitialCount(), 12);
  EXPECT_EQ(static_cast<KsParticleSystem*>(Engine(copy))->GetParticleLife()[0], 50.0f);
  EXPECT_NE(Handle(copy->GetObjectID()).GetUserData(), nullptr);
  // The copy needs both the callback and the data checked above, since the rule reads its centre
  // and ranges from that data.
  EXPECT_EQ(static_cast<KsParticleSystem*>(Engine(copy))->GetPool()->GetForceCallback(), &KSFireFlyWander);
  copy->Reset();
  EXPECT_EQ(LiveIndices(copy).size(), 12u);
}

}  // namespace
}  // namespace wq7::test
