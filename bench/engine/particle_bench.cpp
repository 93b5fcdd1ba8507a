// One frame of 20 full particle pools (400 particles each) under two forces of their group
// (gravity and viscosity), against the same integration written as a plain loop over one flat
// array. The ratio of the times is the cost of the engine's pool walk (records, the force list,
// billboards, fade). Needs no device.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/ks_group.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_world.h"
#include "engine/objects/ks_particle_force.h"
#include "engine/objects/ks_particle_system.h"

namespace {

constexpr int kSystems = 20;
constexpr int kParticles = KS_PARTICLE_LIMIT;
constexpr float kGravity = 9.8f, kDrag = 0.5f, kFrames = 1.0f, kTimeScale = 30.0f;

struct Particle {
  float Position[3], Velocity[3], Mass;
};

struct Fixture {
  KsWorld World;
  std::vector<KsParticleSystem*> Systems;
  std::vector<Particle> Plain;

  Fixture() {
    KSMemCreateDefaultHeaps();
    Ks3DScene* scene = KSGetScene(World.CreateScene(1));
    KsGroup* group = KSGetGroup(scene->CreateGroup(1, kSystems + 2));
    for (int mode : {KS_FORCE_GRAVITY, KS_FORCE_VISCOSITY}) {
      auto* force = static_cast<KsParticleForce*>(KsGetObject(scene->CreateForce(0)));
      force->SetForceType(mode);
      force->SetStrength(mode == KS_FORCE_GRAVITY ? kGravity : kDrag);
      group->AddMember(KsGetObjectID(force));
    }
    for (int s = 0; s < kSystems; ++s) {
      auto* system = static_cast<KsParticleSystem*>(KsGetObject(scene->CreateParticleSystem(0, kParticles)));
      group->AddMember(KsGetObjectID(system));
      system->SetTimeScale(kTimeScale);
      for (int i = 0; i < kParticles; ++i) {
        const Particle p{{static_cast<float>(i % 20), static_cast<float>(s), static_cast<float>(i / 20)},
                         {static_cast<float>(i % 7) - 3, 2, static_cast<float>(i % 5)},
                         1.0f + static_cast<float>(i % 3)};
        const float size[2] = {3, 3};
        // Material 7 names no material: the billboards are made and moved, nothing is tinted.
        system->GetPool()->Emit(p.Position, p.Velocity, p.Mass, 1.0e9f, 7, size, 0, 0, 1);
        Plain.push_back(p);
      }
      Systems.push_back(system);
    }
  }
};

Fixture& Get() {
  static Fixture fixture;
  return fixture;
}

void PlainStep(std::vector<Particle>& particles) {
  const float h = kFrames / kTimeScale;
  for (Particle& p : particles) {
    float force[3] = {0, 0, -kGravity};
    for (int c = 0; c < 3; ++c) force[c] -= kDrag * p.Velocity[c];
    for (int c = 0; c < 3; ++c) p.Velocity[c] += h * force[c] / p.Mass;
    for (int c = 0; c < 3; ++c) p.Position[c] += h * p.Velocity[c];
  }
}

void EngineStep(Fixture& f) {
  for (KsParticleSystem* system : f.Systems) system->Play(kFrames, 1);
}

// Both sides must move the particles alike before their times are compared (checked once, on
// the fixture's first three frames).
bool CheckSidesAgree(Fixture& f) {
  std::vector<Particle> plain = f.Plain;
  for (int i = 0; i < 3; ++i) {
    EngineStep(f);
    PlainStep(plain);
  }
  for (int s = 0; s < kSystems; ++s)
    for (int i = 0; i < kParticles; ++i) {
      const KsParticle& engine = f.Systems[static_cast<size_t>(s)]->GetPool()->GetRecords()[i];
      const Particle& p = plain[static_cast<size_t>(s * kParticles + i)];
      for (int c = 0; c < 3; ++c)
        if (std::fabs(engine.Position[c] - p.Position[c]) > 1e-3f * (1 + std::fabs(p.Position[c]))) return false;
    }
  return true;
}

bool SidesAgree(Fixture& f) {
  static const bool agree = CheckSidesAgree(f);
  return agree;
}

void BM_ParticlePoolsUpdate(benchmark::State& state) {
  Fixture& f = Get();
  if (!SidesAgree(f)) return state.SkipWithError("the engine and the plain loop disagree");
  for (auto _ : state) {
    EngineStep(f);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSystems * kParticles);
}
BENCHMARK(BM_ParticlePoolsUpdate)->Unit(benchmark::kMicrosecond);

void BM_PlainParticleLoop(benchmark::State& state) {
  std::vector<Particle> particles = Get().Plain;
  for (auto _ : state) {
    PlainStep(particles);
    benchmark::DoNotOptimize(particles.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSystems * kParticles);
}
BENCHMARK(BM_PlainParticleLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
