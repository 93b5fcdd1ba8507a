// Particle pools, forces and systems on scenes of a world that is not started: records and
// their life, fade and integration, the forces of the groups, the emitters, rolling, the
// callbacks and the clone. Billboards name a material index that does not exist, which draws
// nothing but makes them as a real material would.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/core/clock.h"
#include "engine/core/ks_group.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_particle_force.h"
#include "engine/objects/ks_particle_system.h"
#include "tests/engine/objects/scene_fixture.h"

namespace wq7::test {
namespace {

constexpr int kNoMaterial = 7;  // an index no material has: billboards are made, nothing is tinted

class ParticleTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // Spreads and jitter draw random numbers; starting from the same seed makes each test
    // independent of those that ran before it.
    ResetRandomSeed();
    scene = MakeScene();
  }
  void TearDown() override {
    // The switch holds a pointer that a test may have aimed at its own local variable. It is
    // cleared so that later tests don't read a variable that is gone.
    KSSetParticleEffectsSwitch(nullptr);
    SceneTest::TearDown();
  }

  // A system with the pool, no spreads, the test material and no fading.
  KsParticleSystem* System(int capacity) {
    // The spreads are set to zero and the other values fixed, so a test can state exact results
    // and change just the parameter it is about.
    auto* s = Get<KsParticleSystem>(scene->CreateParticleSystem(0, capacity));
    s->SetMaterial(kNoMaterial);
    s->SetParticleLife(100, 0);
    s->SetParticleMass(1, 0);
    s->SetParticleVelocity(0, 0, 0, 0, 0, 0);
    s->SetPositionSpread(0, 0, 0);
    s->SetParticleSize(3, 3, 0);
    s->SetFade(0);
    return s;
  }
  // Emits one particle at p with velocity v through the pool, with mass and life.
  static int Emit(KsParticleSystem* s, std::vector<float> p, std::vector<float> v, float mass, float life,
                  int material = kNoMaterial) {
    // This goes straight to the pool, past the system's own velocity, mass and life settings. The
    // result is the index of the record used, or -1 when the pool is full.
    const float size[2] = {3, 3};
    return s->GetPool()->Emit(p.data(), v.data(), mass, life, material, size, 0, 0, 1);
  }
  static KsParticle& Record(KsParticleSystem* s, int i) { return s->GetPool()->GetRecords()[i]; }
  // A force in a group of that flag word with the system.
  KsParticleForce* ForceFor(KsParticleSystem* s, int mode, float strength, DWORD flags = 1) {
    // A force reaches a system through a common group, so both are made members. A flag word
    // without a low bit, such as 8, leaves the force without effect.
    auto* force = Get<KsParticleForce>(scene->CreateForce(0));
    force->SetForceType(mode);
    force->SetStrength(strength);
    KsGroup* group = KSGetGroup(scene->CreateGroup(flags, 4));
    group->AddMember(KsGetObjectID(s));
    group->AddMember(KsGetObjectID(force));
    return force;
  }

  Ks3DScene* scene = nullptr;
};

// ---- The scene's operations.

TEST_F(ParticleTest, SceneMakesSystemsAndForcesHiddenAndListsSystems) {
  auto* s = Get<KsParticleSystem>(scene->CreateParticleSystem(0, 5));
  // A capacity of 0 makes a system without a pool, which is still listed by the scene.
  auto* none = Get<KsParticleSystem>(scene->CreateParticleSystem(0, 0));
  auto* f = Get<KsParticleForce>(scene->CreateForce(0));
  EXPECT_EQ(s->GetKind(), KS_OBJECT_PARTICLE_SYSTEM);
  EXPECT_EQ(WhereIs(s), "hidden 0");
  EXPECT_EQ(Contents(&scene->GetParticleSystemList()), (std::vector<KsObject*>{s, none}));
  EXPECT_EQ(s->GetMaxParticles(), 5);
  EXPECT_EQ(none->GetPool(), nullptr);
  EXPECT_EQ(f->GetKind(), KS_OBJECT_FORCE);
  EXPECT_EQ(WhereIs(f), "hidden 0");
  EXPECT_EQ(f->GetForceType(), KS_FORCE_GRAVITY);
  EXPECT_EQ(f->GetStrength(), 10.0f);
  // The carrier is a plain model object drawn without the viewing check.
  KsObject* carrier = KsGetObject(s->GetParticleObjectID());
  ASSERT_NE(carrier, nullptr);
  EXPECT_EQ(WhereIs(carrier), "opaque 0");
  EXPECT_EQ(carrier->GetViewingCheck(), 0);
  EXPECT_EQ(carrier->GetMaterialOpacityColours(), 1);

  // The ID is read before the deletion, since the system can't be asked for it afterwards.
  const KsID carrierID = s->GetParticleObjectID();
  scene->DeleteParticleSystem(KsGetObjectID(s), 1);
  scene->DeleteForce(KsGetObjectID(f), 1);
  EXPECT_EQ(KsGetObject(carrierID), nullptr);  // the pool deleted its carrier
  EXPECT_EQ(Contents(&scene->GetParticleSystemList()), (std::vector<KsObject*>{none}));
}

// ---- The pool.

TEST_F(ParticleTest, CapacityIsCappedAtTheLimit) {
  // A request above the limit is cut down to it and not refused.
  KsParticleSystem* s = System(1000);
  EXPECT_EQ(s->GetMaxParticles(), KS_PARTICLE_LIMIT);
  s->SetMaxParticles(3);
  EXPECT_EQ(s->GetMaxParticles(), 3);
}

// The first particle has a life of 10 and the others 100, so one update of 10 frames frees just
// record 0. The used count stays at 3 because it counts records that have been in use, not live
// particles.
TEST_F(ParticleTest, FullPoolRefusesUntilAParticleDies) {
  KsParticleSystem* s = System(3);
  EXPECT_EQ(Emit(s, {0, 0, 0}, {0, 0, 0}, 1, 10), 0);
  EXPECT_EQ(Emit(s, {0, 0, 0}, {0, 0, 0}, 1, 100), 1);
  EXPECT_EQ(Emit(s, {0, 0, 0}, {0, 0, 0}, 1, 100), 2);
  EXPECT_EQ(Emit(s, {0, 0, 0}, {0, 0, 0}, 1, 100), -1);
  s->Play(10, 1);  // the first dies
  EXPECT_EQ(s->GetLiveCount(), 2);
  EXPECT_EQ(Emit(s, {0, 0, 0}, {0, 0, 0}, 1, 100), 0);  // the lowest free record
  EXPECT_EQ(s->GetPool()->GetUsedCount(), 3);
}

// A life of 10 goes to 6, 2 and -2 in steps of 4 frames. The remainder isn't clamped at zero, so a
// dead record may hold a negative life.
TEST_F(ParticleTest, ParticleDiesInTheUpdateThatSpendsItsLifeAndItsBillboardHides) {
  KsParticleSystem* s = System(2);
  ASSERT_EQ(Emit(s, {0, 0, 0}, {0, 0, 0}, 1, 10), 0);
  KsGeometry* billboard = Record(s, 0).pBillboard;
  ASSERT_NE(billboard, nullptr);
  EXPECT_EQ(billboard->Shown, 1);
  const struct {
    float life;
    int state;
    int shown;
  } kSteps[] = {{6, KS_PARTICLE_ALIVE, 1}, {2, KS_PARTICLE_ALIVE, 1}, {-2, KS_PARTICLE_FREE, 0}};
  for (const auto& step : kSteps) {
    s->Play(4, 1);
    EXPECT_EQ(Record(s, 0).Life, step.life);
    EXPECT_EQ(Record(s, 0).State, step.state);
    EXPECT_EQ(billboard->Shown, step.shown);
  }
  // The next particle of the record shows the same billboard again.
  EXPECT_EQ(Emit(s, {1, 2, 3}, {0, 0, 0}, 1, 10), 0);
  // A record keeps its billboard after death and hides it, so a new particle shows the old one
  // again at the new position instead of adding geometry.
  EXPECT_EQ(Record(s, 0).pBillboard, billboard);
  EXPECT_EQ(billboard->Shown, 1);
  EXPECT_EQ(billboard->Billboard()->Position[2], 3.0f);
}

TEST_F(ParticleTest, FadeRisesOverTheFirstFramesAndFallsOverTheLast) {
  KsParticleSystem* s = System(1);
  s->SetFade(5);
  s->SetParticleColor(1, 0.5f, 0);
  ASSERT_EQ(Emit(s, {0, 0, 0}, {0, 0, 0}, 1, 100), 0);
  // After each one-frame update: age 1..99, life left 99..1.
  std::vector<float> fades;
  // Frame 100 is left out because it would spend the life and free the record. The entry at index
  // i belongs to age i + 1.
  for (int frame = 1; frame < 100; ++frame) {
    s->Play(1, 1);
    fades.push_back(Record(s, 0).Fade);
  }
  EXPECT_FLOAT_EQ(fades[0], 0.2f);
  EXPECT_FLOAT_EQ(fades[3], 0.8f);
  EXPECT_FLOAT_EQ(fades[4], 1.0f);   // age 5
  EXPECT_FLOAT_EQ(fades[94], 1.0f);  // life left 5
  EXPECT_FLOAT_EQ(fades[95], 0.8f);  // life left 4
  EXPECT_FLOAT_EQ(fades[98], 0.2f);  // life left 1
  // The billboard's colour is the fade times the system colour.
  const float* c = Record(s, 0).pBillboard->Billboard()->Color;
  EXPECT_FLOAT_EQ(c[0], 0.2f);
  EXPECT_FLOAT_EQ(c[1], 0.1f);
  EXPECT_EQ(c[2], 0.0f);
}

TEST_F(ParticleTest, UndyingParticleShowsFullyAtOnce) {
  KsParticleSystem* s = System(1);
  s->SetFade(5);
  // A life this long counts as endless and skips the fading in; an ordinary particle would show a
  // fade of 0.2 after one frame out of 5.
  ASSERT_EQ(Emit(s, {0, 0, 0}, {0, 0, 0}, 1, 200000), 0);
  s->Play(1, 1);
  EXPECT_EQ(Record(s, 0).Fade, 1.0f);
}

TEST_F(ParticleTest, MasslessParticleFliesStraightAtItsBirthVelocity) {
  KsParticleSystem* s = System(1);
  ForceFor(s, KS_FORCE_GRAVITY, 9.8f);  // a massless particle keeps its last acceleration: none
  ASSERT_EQ(Emit(s, {1, 0, 0}, {3, 0, 6}, 0, 1000), 0);
  // After three seconds x is 1 + 3 * 3 = 10 and z is 6 * 3 = 18. Gravity shares the group but must
  // leave both velocity and acceleration alone.
  for (int i = 0; i < 3; ++i) s->Play(30, 3);  // one second each at 30 frames a second
  const KsParticle& p = Record(s, 0);
  EXPECT_FLOAT_EQ(p.Position[0], 10.0f);
  EXPECT_FLOAT_EQ(p.Position[2], 18.0f);
  EXPECT_EQ(p.Velocity[2], 6.0f);
  EXPECT_EQ(p.Acceleration[2], 0.0f);
}

TEST_F(ParticleTest, VelocityChangesBeforePositionInEachSubStep) {
  KsParticleSystem* s = System(1);
  ForceFor(s, KS_FORCE_GRAVITY, 2.0f);
  ASSERT_EQ(Emit(s, {0, 0, 0}, {0, 0, 0}, 1, 1000), 0);
  // Moving before changing the velocity would give z 0 and then -2, so the expected -6 fixes the
  // order of integration.
  s->Play(60, 2);  // h = 1 s: v -2 then z -2; v -4 then z -6
  EXPECT_FLOAT_EQ(Record(s, 0).Velocity[2], -4.0f);
  EXPECT_FLOAT_EQ(Record(s, 0).Position[2], -6.0f);
  // The previous position is the one before the whole update, not the -2 reached after the first
  // sub-step.
  EXPECT_EQ(Record(s, 0).PreviousPosition[2], 0.0f);
}

TEST_F(ParticleTest, LiveIndicesStopAtTheGivenCount) {
  KsParticleSystem* s = System(8);
  for (int i = 0; i < 5; ++i) Emit(s, {0, 0, 0}, {0, 0, 0}, 1, 100);
  int out[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  // The count limits what is written as well as what is returned: five particles live, but the
  // third entry keeps its -1.
  EXPECT_EQ(s->GetLiveIndices(out, 2), 2);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 1);
  EXPECT_EQ(out[2], -1);
  EXPECT_EQ(s->GetLiveIndices(out, 8), 5);

  KsParticleSystem* empty = Get<KsParticleSystem>(scene->CreateParticleSystem(0, 0));
  EXPECT_EQ(empty->GetLiveIndices(out, 3), 0);
  // The call before left 0, 1 and 2 in these entries. Their sum of zero shows that a system
  // without a pool still clears the caller's array.
  EXPECT_EQ(out[0] + out[1] + out[2], 0);
}

TEST_F(ParticleTest, ResetFreesEveryRecordHidesTheBillboardsAndKeepsTheUsedCount) {
  KsParticleSystem* s = System(4);
  for (int i = 0; i < 3; ++i) Emit(s, {0, 0, 0}, {1, 0, 0}, 1, 100);
  s->Reset();
  EXPECT_EQ(s->GetMaxParticles(), 4);
  // The used count must survive because the records still hold their billboards, which are hidden
  // and wait for the next particles.
  EXPECT_EQ(s->GetPool()->GetUsedCount(), 3);
  EXPECT_EQ(s->GetLiveCount(), 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Record(s, i).State, KS_PARTICLE_FREE);
    EXPECT_EQ(Record(s, i).Velocity[0], 0.0f);
    ASSERT_NE(Record(s, i).pBillboard, nullptr);
    EXPECT_EQ(Record(s, i).pBillboard->Shown, 0);
  }
}

TEST_F(ParticleTest, ParticleValuesReadAndWriteTheirFieldsWithinTheUsedRecords) {
  KsParticleSystem* s = System(4);
  Emit(s, {1, 2, 3}, {4, 5, 6}, 2, 50);
  const float position[3] = {7, 8, 9};
  const float life = 33;
  s->SetParticleValue(0, KS_PV_POSITION, position);
  s->SetParticleValue(0, KS_PV_LIFE, &life);
  // For numeric fields the result is a pointer into the record, to be cast to the field's type.
  // For the billboard field it is the billboard pointer itself.
  EXPECT_EQ(static_cast<float*>(s->GetParticleValue(0, KS_PV_POSITION))[2], 9.0f);
  EXPECT_EQ(*static_cast<float*>(s->GetParticleValue(0, KS_PV_LIFE)), 33.0f);
  EXPECT_EQ(*static_cast<float*>(s->GetParticleValue(0, KS_PV_MASS)), 2.0f);
  EXPECT_EQ(s->GetParticleValue(0, KS_PV_BILLBOARD), Record(s, 0).pBillboard);
  EXPECT_EQ(s->GetParticleValue(1, KS_PV_POSITION), nullptr);  // beyond the used count
  // An unknown field number gives null, just as an index beyond the used records does.
  EXPECT_EQ(s->GetParticleValue(0, 9), nullptr);
  EXPECT_EQ(s->GetParticleMaterial(-1), kNoMaterial);
  EXPECT_EQ(s->GetParticleMaterial(1), -1);
}

// Callbacks: the force callback of one system plays another system, whose forces must not
// disturb the outer update.
KsParticleSystem* g_pInnerSystem = nullptr;
// The callbacks are plain functions and can't capture anything, so their counter, their log and
// the inner system are globals that the test sets up before playing.
int g_nForceCalls = 0;
// The force is added to and not set, so what the group's forces gave is kept. The inner system has
// no callback of its own, which ends the nesting after one level.
int ParticleTestPushUp(float* force, float*, float*, void* particleData, void* systemData) {
  ++g_nForceCalls;
  force[2] += 1.0f;
  static_cast<unsigned char*>(particleData)[0] = 42;
  if (systemData) static_cast<int*>(systemData)[0] += 1;
  if (g_pInnerSystem) g_pInnerSystem->Play(30, 1);
  return 0;
}
struct ParticleDrawCall {
  KsID System;
  int Record;
  KsID Carrier;
  int Element;
  float Life;
};
std::vector<ParticleDrawCall> g_ParticleDraws;
// The call is only recorded, and the test compares the entries once the update is over.
void ParticleTestLogDraw(KsID system, int record, KsID carrier, int element, float life, float*, void*) {
  g_ParticleDraws.push_back({system, record, carrier, element, life});
}

TEST_F(ParticleTest, CallbacksRunPerSubStepAndPerBillboardAndMayPlayAnotherSystem) {
  KsParticleSystem* outer = System(2);
  KsParticleSystem* inner = System(1);
  ForceFor(outer, KS_FORCE_GRAVITY, 3.0f);
  ForceFor(inner, KS_FORCE_GRAVITY, 5.0f);
  // Four bytes hold the one int that the callback increments. It is set to zero explicitly before
  // it is used as a counter.
  auto* calls = static_cast<int*>(outer->AllocUserData(4));
  *calls = 0;
  outer->SetParticleCallback1(ParticleTestPushUp);
  outer->SetParticleCallback2(ParticleTestLogDraw);
  Emit(outer, {0, 0, 0}, {0, 0, 0}, 1, 100);
  Emit(outer, {0, 0, 0}, {0, 0, 0}, 1, 5);
  // The inner system is played 30 frames in each of the four callbacks, 120 in all, so a life of
  // 1000 keeps its particle alive to the end.
  Emit(inner, {0, 0, 0}, {0, 0, 0}, 1, 1000);
  g_pInnerSystem = inner;
  g_nForceCalls = 0;
  g_ParticleDraws.clear();
  outer->Play(30, 2);
  // The pointer is cleared at once, since the system belongs to this test's scene and the callback
  // would otherwise play it in later tests.
  g_pInnerSystem = nullptr;

  // The second particle's life of 5 is far shorter than the 30 frames, yet it takes part in both
  // sub-steps: life is settled for the update as a whole.
  EXPECT_EQ(g_nForceCalls, 4);  // two particles, two sub-steps
  EXPECT_EQ(*calls, 4);
  EXPECT_EQ(Record(outer, 0).UserData[0], 42);
  // Gravity 3 and the callback's +1 on the outer particle; gravity 5 alone on the inner one.
  EXPECT_FLOAT_EQ(Record(outer, 0).Acceleration[2], -2.0f);
  EXPECT_FLOAT_EQ(Record(inner, 0).Acceleration[2], -5.0f);
  // Both records have billboards: the dead one is reported too.
  ASSERT_EQ(g_ParticleDraws.size(), 2u);
  EXPECT_EQ(g_ParticleDraws[1].Record, 1);
  // The life reported is 5 - 30 = -25.
  EXPECT_EQ(g_ParticleDraws[1].Life, -25.0f);
  EXPECT_EQ(g_ParticleDraws[1].Carrier, outer->GetParticleObjectID());
  EXPECT_EQ(g_ParticleDraws[1].System, KsGetObjectID(outer));
  // The element number in the log must lead back through the carrier to the record's own
  // billboard.
  EXPECT_EQ(KsGetObject(g_ParticleDraws[1].Carrier)->GetGeometry(g_ParticleDraws[1].Element),
            Record(outer, 1).pBillboard);
}

TEST_F(ParticleTest, OnlyGroupsWithALowFlagBitLendTheirForces) {
  // Gravity of 9.8 on a mass of 2 gives -4.9 where the group counts, and exactly zero where it
  // doesn't.
  const struct {
    DWORD flags;
    float acceleration;
  } kCases[] = {{1, -4.9f}, {2, -4.9f}, {4, -4.9f}, {8, 0.0f}, {0, 0.0f}};
  for (const auto& c : kCases) {
    KsParticleSystem* s = System(1);
    ForceFor(s, KS_FORCE_GRAVITY, 9.8f, c.flags);
    Emit(s, {0, 0, 0}, {0, 0, 0}, 2, 100);
    s->Play(1, 1);
    EXPECT_FLOAT_EQ(Record(s, 0).Acceleration[2], c.acceleration) << "flags " << c.flags;
  }
}

// ---- Forces.

class ParticleForceTest : public ParticleTest {
 protected:
  // This force is in no group; the tests call Apply on it directly and see its share without any
  // integration.
  KsParticleForce* Force(int mode, float strength) {
    auto* force = Get<KsParticleForce>(scene->CreateForce(0));
    force->SetForceType(mode);
    force->SetStrength(strength);
    return force;
  }
  static std::vector<float> ForceOn(KsParticleForce* force, std::vector<float> p, std::vector<float> v,
                                    float mass = 1) {
    // Apply adds to the record's force, so a fresh record for each call leaves the share of this
    // one force to be read back.
    KsParticle particle;
    std::copy(p.begin(), p.end(), particle.Position);
    std::copy(v.begin(), v.end(), particle.Velocity);
    particle.Mass = mass;
    force->Apply(&particle);
    return {particle.Force[0], particle.Force[1], particle.Force[2]};
  }
};

void ParticleTestUserForce(float* force) { force[1] += 7.0f; }

TEST_F(ParticleForceTest, ModesAddTheirContributions) {
  // Placed at (0, 0, 10), facing +y (face axis code 1) with up +z.
  const struct {
    int mode;
    std::vector<float> p, v, expected;
  } kCases[] = {
      {KS_FORCE_GRAVITY, {5, 5, 5}, {1, 1, 1}, {0, 0, -2}},
      {KS_FORCE_PARALLEL, {5, 5, 5}, {1, 1, 1}, {0, 2, 0}},
      {KS_FORCE_SINK, {3, 4, -20}, {0, 0, 0}, {-1.2f, -1.6f, 0}},  // toward the vertical axis
      {KS_FORCE_SPHERE, {0, 0, 13}, {0, 0, 0}, {0, 0, -2}},
      {KS_FORCE_SPHERE, {0, 0, 10}, {0, 0, 0}, {0, 0, 0}},  // at the centre: nothing
      {KS_FORCE_VISCOSITY, {0, 0, 0}, {10, 0, 0}, {-20, 0, 0}},
      {KS_FORCE_USER, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},  // no function: nothing
      {9, {1, 2, 3}, {4, 5, 6}, {0, 0, 0}},
  };
  // The sink point (3, 4) lies 5 from the vertical axis, so a strength of 2 gives (-1.2, -1.6, 0),
  // and its z of -20 plays no part. Gravity pulls down world Z although the force faces +y, while
  // the parallel mode follows the facing.
  for (const auto& c : kCases) {
    KsParticleForce* force = Force(c.mode, 2.0f);
    force->Translate(0, 0, 10, 0, 1);
    force->SetAxisCodes(1, 2);
    const std::vector<float> f = ForceOn(force, c.p, c.v);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(f[i], c.expected[i], 1e-5f) << "mode " << c.mode << " axis " << i;
  }
  KsParticleForce* user = Force(KS_FORCE_USER, 1.0f);
  user->SetUserFunction(ParticleTestUserForce);
  EXPECT_EQ(ForceOn(user, {0, 0, 0}, {0, 0, 0})[1], 7.0f);
}

TEST_F(ParticleForceTest, ViscosityOfOneCancelsTheVelocity) {
  EXPECT_EQ(ForceOn(Force(KS_FORCE_VISCOSITY, 1.0f), {0, 0, 0}, {10, 0, 0}), (std::vector<float>{-10, 0, 0}));
}

// Only the part of the velocity across the radius counts. The pull is speed squared times mass
// over radius, here 4 * 3 / 2 = 6, and motion along the radius adds nothing.
TEST_F(ParticleForceTest, VortexPullsCirclingParticlesInAndIgnoresStraightMotion) {
  KsParticleForce* vortex = Force(KS_FORCE_VORTEX, 1.0f);
  // Circling at radius 2 with speed 2, mass 3: w^2 m / r = 6 toward the centre.
  std::vector<float> f = ForceOn(vortex, {2, 0, 0}, {0, 2, 0}, 3);
  EXPECT_NEAR(f[0], -6.0f, 1e-5f);
  EXPECT_NEAR(f[1], 0.0f, 1e-5f);
  // Radius 0.5 counts as the minimum radius 1.0: 4, not 8.
  f = ForceOn(vortex, {0.5f, 0, 0}, {0, 2, 0}, 1);
  EXPECT_NEAR(f[0], -4.0f, 1e-5f);
  // Straight at the centre, or away from it: nothing.
  EXPECT_EQ(ForceOn(vortex, {2, 0, 0}, {-5, 0, 0}), (std::vector<float>{0, 0, 0}));
  EXPECT_EQ(ForceOn(vortex, {2, 0, 0}, {5, 0, 0}), (std::vector<float>{0, 0, 0}));

  // The planar vortex works in the local XY plane, whatever the height.
  KsParticleForce* planar = Force(KS_FORCE_VORTEX_2D, 1.0f);
  // The height of 5 and the vertical speed of 9 are dropped, so the result is the same 6 as at
  // height 0.
  f = ForceOn(planar, {2, 0, 5}, {0, 2, 9}, 3);
  EXPECT_NEAR(f[0], -6.0f, 1e-5f);
  EXPECT_NEAR(f[2], 0.0f, 1e-5f);
}

// Moving the force doesn't refresh its cached inverse: the particle is still measured from the old
// centre and pulled with 6. Code that moves a vortex must mark the inverse stale before the next
// Apply.
TEST_F(ParticleForceTest, VortexKeepsItsInverseUntilMarkedStale) {
  KsParticleForce* vortex = Force(KS_FORCE_VORTEX, 1.0f);
  ForceOn(vortex, {2, 0, 0}, {0, 2, 0}, 3);  // computes the inverse at the origin
  vortex->Translate(2, 0, 0, 0, 1);           // the particle is now at the centre
  EXPECT_NEAR(ForceOn(vortex, {2, 0, 0}, {0, 2, 0}, 3)[0], -6.0f, 1e-5f);
  vortex->MarkInverseStale();
  // With the new inverse the particle sits right at the centre, where there is no direction to
  // pull in, so the force is exactly zero.
  EXPECT_EQ(ForceOn(vortex, {2, 0, 0}, {0, 2, 0}, 3), (std::vector<float>{0, 0, 0}));
}

TEST_F(ParticleForceTest, GravityOfNinePointEightOnMassTwoAcceleratesByMinusFourPointNine) {
  KsParticleSystem* s = System(1);
  ForceFor(s, KS_FORCE_GRAVITY, 9.8f);
  Emit(s, {0, 0, 0}, {0, 0, 0}, 2, 100);
  s->Play(1, 1);
  EXPECT_FLOAT_EQ(Record(s, 0).Acceleration[2], -4.9f);
  // Gravity acts on z alone, so x must be exactly zero and not merely close to it.
  EXPECT_EQ(Record(s, 0).Acceleration[0], 0.0f);
}

TEST_F(ParticleForceTest, CloneTakesModeAndStrength) {
  KsParticleForce* force = Force(KS_FORCE_VORTEX, 2.5f);
  auto* copy = Get<KsParticleForce>(force->Clone(0));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetForceType(), KS_FORCE_VORTEX);
  EXPECT_EQ(copy->GetStrength(), 2.5f);
}

// ---- Emitters.

float Length3(const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// Thirty particles are asked for, but the pool holds 20; the result is the number really emitted.
TEST_F(ParticleTest, SphereEmitsAtMostTheCapacityWithSixGridDirectionsFirst) {
  KsParticleSystem* s = System(20);
  s->Translate(1, 2, 3, 0, 1);
  EXPECT_EQ(s->EmitSphere(4, 0, 30, 10, 0, 0), 20);
  EXPECT_EQ(s->GetLiveCount(), 20);
  // Grid g = 1: one jittered direction per cube face, +z, -z, +x, -x, +y, -y.
  const int kAxis[6] = {2, 2, 0, 0, 1, 1};
  const float kSign[6] = {1, -1, 1, -1, 1, -1};
  for (int i = 0; i < 20; ++i) {
    const KsParticle& p = Record(s, i);
    const float d[3] = {p.Position[0] - 1, p.Position[1] - 2, p.Position[2] - 3};
    EXPECT_NEAR(Length3(d), 4.0f, 1e-4f);
    EXPECT_NEAR(Length3(p.Velocity), 10.0f, 1e-4f);
    // Radius 4 over speed 10 gives the factor 0.4 that takes the velocity back to the offset from
    // the centre.
    EXPECT_NEAR(p.Velocity[0] * 0.4f, d[0], 1e-4f);  // outward, along the same direction
    // The system's own life setting of 100 isn't used for spheres.
    EXPECT_EQ(p.Life, 300.0f);
    // A component above 0.79 of a unit vector is larger than either of the others can be, so the
    // direction belongs to the expected face despite the jitter.
    if (i < 6) EXPECT_GT(kSign[i] * d[kAxis[i]] / 4.0f, 0.79f) << "grid direction " << i;
  }
}

TEST_F(ParticleTest, InwardSphereMovesTowardTheCentre) {
  KsParticleSystem* s = System(10);
  ASSERT_EQ(s->EmitSphere(5, 0, 10, 10, 0, 1), 10);
  for (int i = 0; i < 10; ++i) {
    const KsParticle& p = Record(s, i);
    // At radius 5 and speed 10 the velocity is the position, taken from the centre at the origin,
    // times -2.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(p.Velocity[c], -2.0f * p.Position[c], 1e-4f);
  }
}

TEST_F(ParticleTest, EffectsSwitchStopsEmitterPointsAndGeometryButNotSpheresOrSingles) {
  KsParticleSystem* s = System(10);
  KsObject* mesh = Get(scene->CreateObject(0));
  const float vertex[3] = {0, 0, 0};
  // A single vertex is enough to emit from; the triangle repeats it just to complete the element.
  const WORD triangle[3] = {0, 0, 0};
  mesh->AddMeshElement(KS_LAYOUT_POSITION, -1, 1, 1, 0, nullptr, vertex, 1, triangle, 1, nullptr, 0, 1);
  std::int32_t effects = 0;  // the game's word
  KSSetParticleEffectsSwitch(&effects);
  const float zero[3] = {0, 0, 0};
  EXPECT_EQ(s->EmitAtEmitterPoints(2, 1), 0);
  EXPECT_EQ(s->EmitFromGeometry(KsGetObjectID(mesh), 1), 0);
  EXPECT_EQ(s->EmitSphere(1, 0, 2, 1, 0, 0), 2);
  EXPECT_EQ(s->EmitParticle(zero, zero, 0), 1);
  // The switch is read through the pointer at each emission, so changing the variable works
  // without registering it again.
  effects = 1;
  EXPECT_EQ(s->EmitAtEmitterPoints(2, 1), 2);
  EXPECT_EQ(s->EmitFromGeometry(KsGetObjectID(mesh), 1), 1);
}

// The point (1, 0, 0) turns to (0, 1, 0) and moves to (10, 1, 0) in world mode. In local mode it
// stays as given, but the velocity is turned with the system in both.
TEST_F(ParticleTest, EmitterPointsFollowTheSystemsPlacementInWorldMode) {
  KsParticleSystem* s = System(10);
  s->Rotate(2, 90, 0, 1);  // +x turns to +y
  s->Translate(10, 0, 0, 2, 1);
  s->SetEmitterPointCount(1);
  s->SetEmitterPoint(0, 1, 0, 0);
  s->SetParticleVelocity(2, 0, 0, 0, 0, 0);
  ASSERT_EQ(s->EmitAtEmitterPoints(1, 1), 1);
  ASSERT_EQ(s->EmitAtEmitterPoints(1, 0), 1);
  EXPECT_NEAR(Record(s, 0).Position[0], 10.0f, 1e-5f);
  EXPECT_NEAR(Record(s, 0).Position[1], 1.0f, 1e-5f);
  EXPECT_NEAR(Record(s, 1).Position[0], 1.0f, 1e-5f);  // local: not turned, not moved
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(Record(s, i).Velocity[1], 2.0f, 1e-5f);  // turned either way
  EXPECT_EQ(s->GetEmitterPoint(1), nullptr);
}

TEST_F(ParticleTest, GeometryEmitsAtEveryWorldVertexPerEmitterPoint) {
  KsParticleSystem* s = System(10);
  s->SetEmitterPointCount(2);
  s->SetEmitterPoint(1, 0, 0, 1);
  KsObject* mesh = Get(scene->CreateObject(0));
  const float vertices[6] = {1, 0, 0, 2, 0, 0};
  // Vertex 1 appears twice in the triangle but emits once for each emitter point, because emission
  // goes by vertices and not by corners.
  const WORD triangle[3] = {0, 1, 1};
  mesh->AddMeshElement(KS_LAYOUT_POSITION, -1, 1, 2, 0, nullptr, vertices, 1, triangle, 1, nullptr, 0, 1);
  mesh->Translate(0, 5, 0, 0, 1);
  ASSERT_EQ(s->EmitFromGeometry(KsGetObjectID(mesh), 1), 4);
  // The points run fastest: both are used at the first vertex before the second one is taken. The
  // first was not set and acts as a zero offset.
  const float kExpected[4][3] = {{1, 5, 0}, {1, 5, 1}, {2, 5, 0}, {2, 5, 1}};
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(Record(s, i).Position[c], kExpected[i][c], 1e-5f);
}

TEST_F(ParticleTest, PathEmitsAtEvenSpacingAndStaysWithinThePoints) {
  KsParticleSystem* s = System(10);
  const float path[9] = {0, 0, 0, 2, 0, 0, 10, 0, 0};  // length 10, spacing 5
  // The spacing runs along the whole path and doesn't restart at its points: 5 falls 3 units into
  // the second segment, and the point at x = 2 gets no particle. A single point has no length and
  // emits nothing.
  EXPECT_EQ(s->EmitAlongPath(path, 3, 5), 3);        // 0, 5 and 10; 15 lies beyond
  EXPECT_NEAR(Record(s, 0).Position[0], 0.0f, 1e-5f);
  EXPECT_NEAR(Record(s, 1).Position[0], 5.0f, 1e-5f);
  EXPECT_NEAR(Record(s, 2).Position[0], 10.0f, 1e-5f);
  EXPECT_EQ(s->EmitAlongPath(path, 1, 5), 0);
}

TEST_F(ParticleTest, SizesAtOrBelowZeroBecomeOne) {
  KsParticleSystem* s = System(1);
  // Width 0 and height -2 are each replaced by 1 on their own.
  s->SetParticleSize(0, -2, 0);
  const float zero[3] = {0, 0, 0};
  ASSERT_EQ(s->EmitParticle(zero, zero, 0), 1);
  EXPECT_EQ(Record(s, 0).pBillboard->Billboard()->Size[0], 1.0f);
  EXPECT_EQ(Record(s, 0).pBillboard->Billboard()->Size[1], 1.0f);
}

TEST_F(ParticleTest, RollingAlongTheVelocityFollowsItsScreenDirection) {
  KsParticleSystem* s = System(3);
  s->SetRolling(2, 5);
  Emit(s, {0, 0, 0}, {0, 4, 0}, 1, 100);
  Emit(s, {0, 0, 0}, {4, 0, 0}, 1, 100);
  Emit(s, {0, 0, 0}, {-4, 0, 0}, 1, 100);
  // With an identity view, screen X and Y are world X and Y. Motion up the screen needs no roll,
  // motion to the right a quarter turn one way and to the left the other.
  const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  s->UpdateParticleRolling(view);
  EXPECT_NEAR(Record(s, 0).pBillboard->Billboard()->Rotation, 0.0f, 1e-6f);
  EXPECT_NEAR(Record(s, 1).pBillboard->Billboard()->Rotation, -1.5708f, 1e-4f);
  EXPECT_NEAR(Record(s, 2).pBillboard->Billboard()->Rotation, 1.5708f, 1e-4f);

  // Mode 4 also squeezes the billboard by the depth part of the direction.
  s->SetRolling(4, 5);
  // The velocity is now (0, 4, 4). Half of its squared length lies in the screen plane, which
  // gives the factor sqrt(0.5).
  Record(s, 0).Velocity[2] = 4;
  s->UpdateParticleRolling(view);
  EXPECT_NEAR(Record(s, 0).pBillboard->Billboard()->FloatWord, std::sqrt(0.5f), 1e-5f);
}

TEST_F(ParticleTest, ConstantSpinAddsTheRollRatePerDraw) {
  KsParticleSystem* s = System(1);
  // The mode is set before emitting because the rate is drawn for the record at birth. The limit
  // of 90 degrees is stored in radians, hence at most pi / 2 either way.
  s->SetRolling(3, 90);
  const float zero[3] = {0, 0, 0};
  s->EmitParticle(zero, zero, 0);
  const float rate = Record(s, 0).RollRate;
  EXPECT_LE(std::fabs(rate), 3.14159f / 2 + 1e-5f);
  const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  s->UpdateParticleRolling(view);
  s->UpdateParticleRolling(view);
  // Each call adds the rate once, however little time has passed, so two calls give twice the
  // rate.
  EXPECT_FLOAT_EQ(Record(s, 0).pBillboard->Billboard()->Rotation, 2 * rate);
}

// Settings are copied, but live particles are not: the source has one and the clone starts with
// none. The pool and the carrier must differ, or playing or deleting one system would disturb the
// other.
TEST_F(ParticleTest, CloneHasItsOwnEmptyPoolAndTheSameCallbacksAndParameters) {
  KsParticleSystem* s = System(6);
  s->SetParticleCallback1(ParticleTestPushUp);
  s->SetParticleCallback2(ParticleTestLogDraw);
  s->SetParticleLife(40, 2);
  s->SetRolling(3, 12);
  s->SetEmitterPointCount(2);
  s->SetEmitterPoint(1, 1, 2, 3);
  Emit(s, {0, 0, 0}, {0, 0, 0}, 1, 100);
  auto* copy = Get<KsParticleSystem>(s->Clone(0));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->GetPool(), s->GetPool());
  EXPECT_NE(copy->GetParticleObjectID(), s->GetParticleObjectID());
  EXPECT_EQ(copy->GetMaxParticles(), 6);
  EXPECT_EQ(copy->GetLiveCount(), 0);
  // The callbacks are held by the pool, so the clone's new pool has to be given them as well.
  EXPECT_EQ(copy->GetPool()->GetForceCallback(), &ParticleTestPushUp);
  EXPECT_EQ(copy->GetPool()->GetDrawCallback(), &ParticleTestLogDraw);
  EXPECT_EQ(copy->GetParticleLife()[0], 40.0f);
  EXPECT_EQ(copy->GetRollingMode(), 3);
  EXPECT_EQ(copy->GetMaterial(), kNoMaterial);
  ASSERT_EQ(copy->GetEmitterPointCount(), 2);
  EXPECT_EQ(copy->GetEmitterPoint(1)[2], 3.0f);
}

}  // namespace
}  // namespace wq7::test
