// An effect of ten particle emitters with pools of 400 (4,000 slowly drifting particles of
// 4 x 4 under a weak gravity force) played and drawn each frame, against a plain loop that moves
// 4,000 points the same way and draws them as textured 4 x 4 quads through the Direct3D stand-in
// in one call.
// The counter of the paired benchmark is the ratio of their times under the same load: the
// cost of the effect layer and the engine's particle pools (records, per-particle materials,
// billboard elements, fading) over the bare drawing. A second pair sets the same effect with the
// three per-particle blend channels (colour, size and opacity by each particle's age) against
// the effect without them. Runs headless.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/engine/bench_world.h"
#include "engine/core/ks_kind_handles.h"
#include "engine/core/ks_material.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_viewport.h"
#include "engine/effects/ks_fx_ext.h"
#include "engine/effects/ks_fx_force.h"
#include "engine/effects/ks_fx_particles_ext.h"
#include "engine/objects/ks_camera.h"
#include "engine/render/ks_device_record.h"
#include "platform/d3d9/d3d9.h"  // D3D9FinishDrawing

namespace {

constexpr int kEmitters = 10, kPool = 400, kQuads = kEmitters * kPool;
constexpr float kSize = 4.0f, kGravity = 0.01f, kTimeScale = 30.0f;

struct QuadVertex {
  float x, y, z, u, v;
};

// Ten emitters of kPool particles under a weak gravity force; with the switch each also blends
// its particles' colour, size and opacity by their age.
std::unique_ptr<KsFXExt> MakeEffect(KsID scene, std::vector<DWORD>& texels, bool byParticle) {
  auto effect = std::make_unique<KsFXExt>(scene);
  KsObjectHandle root;
  root.SetID(effect->GetRootObjectID());
  root.SetPosition(0, 0, 0);
  static_cast<KsFXForce*>(effect->NewObject(-1, KS_FX_FORCE, 1, 1))->SetMagnitude(kGravity);
  for (int e = 0; e < kEmitters; ++e) {
    auto* emitter = static_cast<KsFXParticlesExt*>(effect->NewObject(-1, KS_FX_PARTICLES, 1, 1));
    const float base[3] = {0, 0, 0}, spread[3] = {0.5f, 0.5f, 0.5f}, box[3] = {100, 80, 10};
    emitter->SetMaxParticles(kPool);
    emitter->SetParticleVelocity(base, spread);
    emitter->SetParticlePosition(box);
    emitter->SetParticleSize(kSize, kSize, 0);
    emitter->SetParticleLife(1.0e6f, 0);
    emitter->SetInitialCount(kPool);
    emitter->SetCountPerFrame(0);
    if (byParticle) {
      const float white[3] = {1, 1, 1}, blue[3] = {0.2f, 0.4f, 1}, small[2] = {kSize, kSize}, big[2] = {8, 8};
      const float opaque = 1, faint = 0.3f;
      emitter->AddBlendKey(KS_FX_VERTEX_COLOR_BLEND_BY_PARTICLE, 0, white, 3);
      emitter->AddBlendKey(KS_FX_VERTEX_COLOR_BLEND_BY_PARTICLE, 1000000, blue, 3);
      emitter->AddBlendKey(KS_FX_RESIZE_BLEND_BY_PARTICLE, 0, small, 2);
      emitter->AddBlendKey(KS_FX_RESIZE_BLEND_BY_PARTICLE, 1000000, big, 2);
      emitter->AddBlendKey(KS_FX_OPACITY_BLEND_BY_PARTICLE, 0, &opaque, 1);
      emitter->AddBlendKey(KS_FX_OPACITY_BLEND_BY_PARTICLE, 1000000, &faint, 1);
    }
    KsParticleSystemHandle system;
    system.SetID(emitter->GetParticleSystem());
    KSGetMaterial(system.GetParticleState(-1))
        ->CreateTextureFromPixels(0, 0, 16, 16, "checker", texels.data(), D3DFMT_A8R8G8B8, 1, 0, 0, 0, 0);
  }
  effect->SetLife(-2);
  effect->Reset();
  return effect;
}

struct Fixture {
  KsWorld* World = nullptr;
  KSDeviceRecord* Record = nullptr;
  KsViewport* Viewport = nullptr;
  KsCamera* Camera = nullptr;
  std::unique_ptr<KsFXExt> Effect;
  // The same effect with the per-particle blend channels, in a scene of its own.
  KsCamera* BlendedCamera = nullptr;
  std::unique_ptr<KsFXExt> Blended;
  IDirect3DTexture9* Texture = nullptr;
  std::vector<float> Points, Velocities;  // the plain loop's particles
  std::vector<QuadVertex> Quads;

  Fixture() {
    setenv("WQ7_HEADLESS", "1", 0);
    KSMemCreateDefaultHeaps();
    World = CreateBenchWorld(640, 480);
    if (!World) return;
    Record = KSGetDeviceRecord(World->GetGraphicsSystemID());
    const KsID scene = World->CreateScene(8);
    Camera = static_cast<KsCamera*>(KsGetObject(KSGetScene(scene)->CreateCamera(0)));
    Camera->Translate(0, 0, 400, 0, 1);
    Viewport = KSGetViewport(World->CreateViewport(0, 0, 640, 480));
    std::vector<DWORD> texels(16 * 16);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = (i / 16 + i) % 2 ? 0xFFFFFFFF : 0xFF808080;

    Effect = MakeEffect(scene, texels, false);
    const KsID blendedScene = World->CreateScene(8);
    BlendedCamera = static_cast<KsCamera*>(KsGetObject(KSGetScene(blendedScene)->CreateCamera(0)));
    BlendedCamera->Translate(0, 0, 400, 0, 1);
    Blended = MakeEffect(blendedScene, texels, true);
    // The first frame builds the device buffers of every billboard.
    Effect->PlayFrom(1.0f, KS_FX_KEEP_FRAME);
    Viewport->Render(KsGetObjectID(Camera), 1, 1);
    Blended->PlayFrom(1.0f, KS_FX_KEEP_FRAME);
    Viewport->Render(KsGetObjectID(BlendedCamera), 1, 1);

    Record->pDevice->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &Texture, nullptr);
    D3DLOCKED_RECT locked{};
    if (Texture && Texture->LockRect(0, &locked, nullptr, 0) == D3D_OK) {
      for (int y = 0; y < 16; ++y)
        std::copy(texels.begin() + y * 16, texels.begin() + y * 16 + 16,
                  reinterpret_cast<DWORD*>(static_cast<char*>(locked.pBits) + y * locked.Pitch));
      Texture->UnlockRect(0);
    }
    for (int i = 0; i < kQuads; ++i) {
      const float f = static_cast<float>(i);
      for (float v : {std::fmod(f * 7.3f, 200.0f) - 100, std::fmod(f * 3.1f, 160.0f) - 80, 0.0f}) Points.push_back(v);
      for (float v : {std::fmod(f, 1.0f) - 0.5f, std::fmod(f * 1.7f, 1.0f) - 0.5f, 0.0f}) Velocities.push_back(v);
    }
    Quads.resize(static_cast<size_t>(kQuads) * 6);
  }
};

Fixture& Get() {
  static Fixture fixture;
  return fixture;
}

void EffectFrame(Fixture& f) {
  f.Effect->PlayFrom(1.0f, KS_FX_KEEP_FRAME);
  f.Viewport->Render(KsGetObjectID(f.Camera), 1, 1);
  D3D9FinishDrawing();
}

// Moves the points one frame under gravity, lays a camera-facing quad on each and draws all of
// them, textured and added, in one call with the camera's view.
void PlainFrame(Fixture& f) {
  const float h = 1.0f / kTimeScale, half = kSize / 2;
  for (int i = 0; i < kQuads; ++i) {
    float* p = &f.Points[static_cast<size_t>(i) * 3];
    float* v = &f.Velocities[static_cast<size_t>(i) * 3];
    v[2] -= h * kGravity;
    for (int c = 0; c < 3; ++c) p[c] += h * v[c];
    QuadVertex* q = &f.Quads[static_cast<size_t>(i) * 6];
    const QuadVertex a{p[0] - half, p[1] - half, p[2], 0, 1}, b{p[0] + half, p[1] - half, p[2], 1, 1},
        c{p[0] + half, p[1] + half, p[2], 1, 0}, d{p[0] - half, p[1] + half, p[2], 0, 0};
    q[0] = a, q[1] = b, q[2] = c, q[3] = a, q[4] = c, q[5] = d;
  }
  IDirect3DDevice9* d = f.Record->pDevice;
  d->SetViewport(&KSGetViewportRecord(f.Viewport->GetRenderTarget())->Viewport);
  d->BeginScene();
  d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  float view[16];
  f.Camera->GetViewMatrix(view);
  d->SetTransform(D3DTS_VIEW, reinterpret_cast<const D3DMATRIX*>(view));
  d->SetTransform(D3DTS_PROJECTION, reinterpret_cast<const D3DMATRIX*>(f.Camera->GetProjectionMatrix()));
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  d->SetTransform(D3DTS_WORLD, reinterpret_cast<const D3DMATRIX*>(identity));
  d->SetRenderState(D3DRS_LIGHTING, FALSE);
  d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCCOLOR);
  d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  d->SetTexture(0, f.Texture);
  d->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
  d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(kQuads * 2), f.Quads.data(), sizeof(QuadVertex));
  d->SetTexture(0, nullptr);
  d->EndScene();
  D3D9FinishDrawing();
}

void BlendedFrame(Fixture& f) {
  f.Blended->PlayFrom(1.0f, KS_FX_KEEP_FRAME);
  f.Viewport->Render(KsGetObjectID(f.BlendedCamera), 1, 1);
  D3D9FinishDrawing();
}

void BM_EffectParticles(benchmark::State& state) {
  Fixture& f = Get();
  if (!f.Viewport) return state.SkipWithError("no device");
  for (auto _ : state) EffectFrame(f);
  state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_EffectParticles)->Unit(benchmark::kMicrosecond);

// The play step alone (emitters, force, the pools' update), without drawing.
void BM_EffectPlayOnly(benchmark::State& state) {
  Fixture& f = Get();
  if (!f.Viewport) return state.SkipWithError("no device");
  for (auto _ : state) f.Effect->PlayFrom(1.0f, KS_FX_KEEP_FRAME);
  state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_EffectPlayOnly)->Unit(benchmark::kMicrosecond);

void BM_PlainQuads(benchmark::State& state) {
  Fixture& f = Get();
  if (!f.Viewport || !f.Texture) return state.SkipWithError("no device");
  for (auto _ : state) PlainFrame(f);
  state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_PlainQuads)->Unit(benchmark::kMicrosecond);

// Both frames timed in every iteration one after the other, so that both meet the same machine
// load: the counter is the ratio of their summed times.
void BM_EffectOverPlain(benchmark::State& state) {
  Fixture& f = Get();
  if (!f.Viewport || !f.Texture) return state.SkipWithError("no device");
  using Clock = std::chrono::steady_clock;
  Clock::duration effect{}, plain{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    EffectFrame(f);
    const Clock::time_point middle = Clock::now();
    PlainFrame(f);
    effect += middle - start;
    plain += Clock::now() - middle;
  }
  state.counters["effect_over_plain"] =
      plain.count() > 0 ? static_cast<double>(effect.count()) / static_cast<double>(plain.count()) : 0.0;
}
BENCHMARK(BM_EffectOverPlain)->Unit(benchmark::kMicrosecond);

// The effect with the three per-particle channels against the same effect without them, timed
// in turns as above.
void BM_ByParticleOverPlainEffect(benchmark::State& state) {
  Fixture& f = Get();
  if (!f.Viewport) return state.SkipWithError("no device");
  using Clock = std::chrono::steady_clock;
  Clock::duration blended{}, plain{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    BlendedFrame(f);
    const Clock::time_point middle = Clock::now();
    EffectFrame(f);
    blended += middle - start;
    plain += Clock::now() - middle;
  }
  state.counters["by_particle_over_plain"] =
      plain.count() > 0 ? static_cast<double>(blended.count()) / static_cast<double>(plain.count()) : 0.0;
}
BENCHMARK(BM_ByParticleOverPlainEffect)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
