// An effect of ten particle emitters with pools of 400 (4,000 slowly drifting particles of
// 4 x 4 under a weak gravity force) played and drawn each frame, against a plain loop that moves
// 4,000 points the same way and draws them as textured 4 x 4 quads through the Direct3D stand-in
// in one call.
// The counter of the paired benchmark is the ratio of their times under the same load: the
// cost of the effect layer and the engine's particle pools (records, per-particle materials,
// billboard elements, fading) over the bare drawing. Runs headless.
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
#include "engine/effects/ks_fx_particles.h"
#include "engine/objects/ks_camera.h"
#include "engine/render/ks_device_record.h"
#include "platform/d3d9/gl_context.h"

namespace {

constexpr int kEmitters = 10, kPool = 400, kQuads = kEmitters * kPool;
constexpr float kSize = 4.0f, kGravity = 0.01f, kTimeScale = 30.0f;

struct QuadVertex {
  float x, y, z, u, v;
};

struct Fixture {
  KsWorld* World = nullptr;
  KSDeviceRecord* Record = nullptr;
  KsViewport* Viewport = nullptr;
  KsCamera* Camera = nullptr;
  std::unique_ptr<KsFXExt> Effect;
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

    Effect = std::make_unique<KsFXExt>(scene);
    KsObjectHandle root;
    root.SetID(Effect->GetRootObjectID());
    root.SetPosition(0, 0, 0);
    static_cast<KsFXForce*>(Effect->NewObject(-1, KS_FX_FORCE, 1, 1))->SetMagnitude(kGravity);
    for (int e = 0; e < kEmitters; ++e) {
      auto* emitter = static_cast<KsFXParticles*>(Effect->NewObject(-1, KS_FX_PARTICLES, 1, 1));
      const float base[3] = {0, 0, 0}, spread[3] = {0.5f, 0.5f, 0.5f}, box[3] = {100, 80, 10};
      emitter->SetMaxParticles(kPool);
      emitter->SetParticleVelocity(base, spread);
      emitter->SetParticlePosition(box);
      emitter->SetParticleSize(kSize, kSize, 0);
      emitter->SetParticleLife(1.0e6f, 0);
      emitter->SetInitialCount(kPool);
      emitter->SetCountPerFrame(0);
      KsParticleSystemHandle system;
      system.SetID(emitter->GetParticleSystem());
      KSGetMaterial(system.GetParticleState(-1))
          ->CreateTextureFromPixels(0, 0, 16, 16, "checker", texels.data(), D3DFMT_A8R8G8B8, 1, 0, 0, 0, 0);
    }
    Effect->SetLife(-2);
    Effect->Reset();
    // The first frame builds the device buffers of every billboard.
    Effect->PlayFrom(1.0f, KS_FX_KEEP_FRAME);
    Viewport->Render(KsGetObjectID(Camera), 1, 1);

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
  glFinish();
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
  glFinish();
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

}  // namespace

BENCHMARK_MAIN();
