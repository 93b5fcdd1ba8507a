// The scene pass drawing 200 objects of 50 lit, textured triangles each (10,000 in all):
// through KsViewport::Render, against the same device buffers drawn straight through the
// Direct3D stand-in, and against the same geometry drawn by direct OpenGL. The ratios are the
// cost of the engine's per-object work (culling, sorting, state caches, material binding).
// Every iteration ends with glFinish; the engine pass and the stand-in draw are also timed in
// turn within one benchmark, whose counter is their ratio under the same load. Runs headless.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "bench/engine/bench_world.h"
#include "engine/core/ks_id.h"
#include "engine/core/ks_material.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_viewport.h"
#include "engine/core/ks_world.h"
#include "engine/objects/ks_camera.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_light.h"
#include "engine/objects/ks_object.h"
#include "engine/render/ks_buffer_group.h"
#include "engine/render/ks_device_record.h"
#include "platform/d3d9/gl_context.h"

namespace {

constexpr int kObjects = 200;
constexpr int kTrianglesPerObject = 50;
constexpr int kGrid = 5;  // 5 x 5 cells of two triangles
constexpr int kVerticesPerObject = (kGrid + 1) * (kGrid + 1);

struct Fixture {
  KsWorld* World = nullptr;
  KSDeviceRecord* Record = nullptr;
  KsViewport* Viewport = nullptr;
  KsCamera* Camera = nullptr;
  std::vector<KsObject*> Objects;
  std::vector<float> Vertices;  // one object's grid: position, normal, uv
  std::vector<WORD> Triangles;
  GLuint Vbo = 0, Ibo = 0, Texture = 0, Fbo = 0;

  Fixture() {
    setenv("WQ7_HEADLESS", "1", 0);
    KSMemCreateDefaultHeaps();
    World = CreateBenchWorld(640, 480);
    if (!World) return;
    Record = KSGetDeviceRecord(World->GetGraphicsSystemID());
    Ks3DScene* scene = KSGetScene(World->CreateScene(1));
    Camera = static_cast<KsCamera*>(KsGetObject(scene->CreateCamera(0)));
    Camera->Translate(0, 0, 400, 0, 1);
    auto* light = static_cast<KsLight*>(KsGetObject(scene->CreateLight(0)));
    light->SetType(2);
    light->SetAxisCodes(5, 1);
    Viewport = KSGetViewport(World->CreateViewport(0, 0, 640, 480));
    const float white[3] = {1, 1, 1}, black[3] = {0, 0, 0};
    const int material = World->CreateMaterial(white, white, black, 1.0f, black, 1.0f, 0);
    std::vector<DWORD> texels(64 * 64);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = (i / 64 + i) % 2 ? 0xFFFFFFFF : 0xFF808080;
    KSGetMaterial(material)->CreateTextureFromPixels(0, 0, 64, 64, "checker", texels.data(), D3DFMT_A8R8G8B8, 1, 0,
                                                     0, 0, 0);
    KSGetMaterial(material)->SetFramePosition(0.0f);

    for (int y = 0; y <= kGrid; ++y)
      for (int x = 0; x <= kGrid; ++x) {
        const float fx = static_cast<float>(x) * 2, fy = static_cast<float>(y) * 2;
        for (float v : {fx, fy, 0.0f, 0.0f, 0.0f, 1.0f, fx / 10, fy / 10}) Vertices.push_back(v);
      }
    for (int y = 0; y < kGrid; ++y)
      for (int x = 0; x < kGrid; ++x) {
        const auto a = static_cast<WORD>(y * (kGrid + 1) + x), b = static_cast<WORD>(a + 1),
                   c = static_cast<WORD>(a + kGrid + 1), d = static_cast<WORD>(c + 1);
        for (WORD i : {a, b, d, a, d, c}) Triangles.push_back(i);
      }
    const int sets[1] = {2};
    for (int i = 0; i < kObjects; ++i) {
      KsObject* o = KsGetObject(scene->CreateObject(0));
      o->AddMeshElement(KS_LAYOUT_NORMAL, material, 1, kVerticesPerObject, 1, sets, Vertices.data(),
                        kTrianglesPerObject, Triangles.data(), 1, nullptr, 0, 1);
      o->Translate(static_cast<float>(i % 20) * 12 - 120, static_cast<float>(i / 20) * 12 - 60, 0, 0, 1);
      o->BuildDeviceBuffers(-1);
      Objects.push_back(o);
    }
    MakeDirectGL(texels);
  }

  void MakeDirectGL(const std::vector<DWORD>& texels) {
    glGenBuffers(1, &Vbo);
    glBindBuffer(GL_ARRAY_BUFFER, Vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(Vertices.size() * 4), Vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &Ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, Ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(Triangles.size() * 2), Triangles.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glGenTextures(1, &Texture);
    glBindTexture(GL_TEXTURE_2D, Texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    GLuint buffers[2];
    glGenRenderbuffers(2, buffers);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 640, 480);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, 640, 480);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &Fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, Fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, buffers[1]);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  }
};

Fixture& Get() {
  static Fixture fixture;
  return fixture;
}

void EngineFrame(Fixture& f) {
  f.Viewport->Render(KsGetObjectID(f.Camera), 1, 1);
  glFinish();
}

// The same buffers: one material, one light, then per object its world transform and draw.
// The states are those an engine frame left.
void StandInFrame(Fixture& f) {
  IDirect3DDevice9* d = f.Record->pDevice;
  d->SetViewport(&KSGetViewportRecord(f.Viewport->GetRenderTarget())->Viewport);
  d->BeginScene();
  d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  d->LightEnable(0, TRUE);
  for (KsObject* o : f.Objects) {
    d->SetTransform(D3DTS_WORLD, reinterpret_cast<const D3DMATRIX*>(o->GetWorldViewMatrix()));
    const KSVertexBufferGroup* g = KSGetVertexBufferGroup(o->GetDeviceBufferID());
    const KSBufferEntry* e = g->ppEntries[0];
    d->SetStreamSource(0, e->pVertexBuffer, 0, static_cast<UINT>(e->Stride));
    d->SetIndices(e->pIndexBuffer);
    d->DrawIndexedPrimitive(static_cast<D3DPRIMITIVETYPE>(e->PrimitiveType), 0, 0, static_cast<UINT>(e->VertexCount),
                            0, static_cast<UINT>(e->PrimitiveCount));
  }
  d->LightEnable(0, FALSE);
  d->EndScene();
  glFinish();
}

void BM_EnginePass(benchmark::State& state) {
  Fixture& f = Get();
  if (!f.Viewport) return state.SkipWithError("no device");
  for (auto _ : state) EngineFrame(f);
  state.SetItemsProcessed(state.iterations() * kObjects * kTrianglesPerObject);
}
BENCHMARK(BM_EnginePass)->Unit(benchmark::kMicrosecond);

void BM_StandInDraw(benchmark::State& state) {
  Fixture& f = Get();
  if (!f.Viewport) return state.SkipWithError("no device");
  EngineFrame(f);
  for (auto _ : state) StandInFrame(f);
  state.SetItemsProcessed(state.iterations() * kObjects * kTrianglesPerObject);
}
BENCHMARK(BM_StandInDraw)->Unit(benchmark::kMicrosecond);

// The engine pass over the stand-in draw, both timed in every iteration one after the other,
// so that both meet the same machine load: the counter is the ratio of their summed times.
void BM_EngineOverStandIn(benchmark::State& state) {
  Fixture& f = Get();
  if (!f.Viewport) return state.SkipWithError("no device");
  using Clock = std::chrono::steady_clock;
  Clock::duration engine{}, standIn{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    EngineFrame(f);
    const Clock::time_point middle = Clock::now();
    StandInFrame(f);
    engine += middle - start;
    standIn += Clock::now() - middle;
  }
  state.counters["engine_over_stand_in"] =
      standIn.count() > 0 ? static_cast<double>(engine.count()) / static_cast<double>(standIn.count()) : 0.0;
}
BENCHMARK(BM_EngineOverStandIn)->Unit(benchmark::kMicrosecond);

void BM_DirectOpenGL(benchmark::State& state) {
  Fixture& f = Get();
  if (!f.Viewport) return state.SkipWithError("no device");
  const float white[4] = {1, 1, 1, 1}, down[4] = {0, 0, 1, 0};
  glBindFramebuffer(GL_FRAMEBUFFER, f.Fbo);
  for (auto _ : state) {
    glViewport(0, 0, 640, 480);
    glClearColor(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(f.Camera->GetProjectionMatrix());
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glLoadIdentity();
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_POSITION, down);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, f.Texture);
    glBindBuffer(GL_ARRAY_BUFFER, f.Vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, f.Ibo);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 32, reinterpret_cast<void*>(0));
    glNormalPointer(GL_FLOAT, 32, reinterpret_cast<void*>(12));
    glTexCoordPointer(2, GL_FLOAT, 32, reinterpret_cast<void*>(24));
    for (KsObject* o : f.Objects) {
      glLoadMatrixf(o->GetWorldViewMatrix());
      glDrawElements(GL_TRIANGLES, kTrianglesPerObject * 3, GL_UNSIGNED_SHORT, nullptr);
    }
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glFinish();
  }
  state.SetItemsProcessed(state.iterations() * kObjects * kTrianglesPerObject);
}
BENCHMARK(BM_DirectOpenGL)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
