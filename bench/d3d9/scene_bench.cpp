// Frame time of a reference scene (10,000 lit textured triangles, 200 sprites, a screen of
// text) drawn through the Direct3D stand-in, and of a minimal direct OpenGL program drawing the
// same content on the same headless context. Each frame ends with all of it drawn
// (D3D9FinishDrawing; glFinish for the OpenGL program's). Before any time counts, each side
// draws one frame and reads it back, and the two frames must agree (see bench/bench_frames.h);
// WQ7_BENCH_FRAMES=folder also saves them there as PNG files.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_frames.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3dx9.h"
#include "platform/d3d9/gl_context.h"

namespace {

constexpr UINT kWidth = 800, kHeight = 600;
constexpr int kGrid = 71;  // 70 x 70 cells x 2 = 9,800 triangles, plus 200 in a strip below
constexpr int kSprites = 200;
constexpr int kTextLines = 30;
constexpr int kTextColumns = 80;

struct MeshVertex {
  float x, y, z, nx, ny, nz, u, v;
};
constexpr DWORD kMeshFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

// A wavy sheet in front of the camera: exactly 10,000 triangles as a list.
std::vector<MeshVertex> BuildMesh() {
  std::vector<MeshVertex> v;
  auto at = [](int i, int j) {
    float x = -1.f + 2.f * i / (kGrid - 1), y = -1.f + 2.f * j / (kGrid - 1);
    float z = 2.f + 0.1f * std::sin(x * 6.f) * std::cos(y * 6.f);
    return MeshVertex{x, y, z, 0.f, 0.f, -1.f, x * 4.f, y * 4.f};
  };
  for (int j = 0; j + 1 < kGrid; ++j)
    for (int i = 0; i + 1 < kGrid; ++i) {
      // Clockwise as seen from the camera (front faces for Direct3D's default culling).
      MeshVertex a = at(i, j + 1), b = at(i + 1, j + 1), c = at(i, j), d = at(i + 1, j);
      for (const MeshVertex& m : {a, b, c, c, b, d}) v.push_back(m);
    }
  while (v.size() < 30000) {
    size_t n = v.size() / 3 % 100;
    MeshVertex a = at(static_cast<int>(n % kGrid), 0), b = a, c = a;
    b.x += 0.02f;
    c.y -= 0.02f;
    for (const MeshVertex& m : {a, b, c}) v.push_back(m);
  }
  return v;
}

std::vector<DWORD> Checker(UINT size) {
  std::vector<DWORD> px(size * size);
  for (UINT y = 0; y < size; ++y)
    for (UINT x = 0; x < size; ++x) px[y * size + x] = ((x / 8 + y / 8) & 1) ? 0xffc0a060 : 0xff405080;
  return px;
}

std::string TextLine(int line) {
  std::string s;
  for (int i = 0; i < kTextColumns; ++i) s += static_cast<char>('A' + (i + line) % 58);
  return s;
}

void SetMeshTransforms(IDirect3DDevice9* d) {
  D3DXMATRIX proj, id;
  D3DXMatrixPerspectiveFovLH(&proj, 1.0f, 4.f / 3.f, 0.5f, 10.f);
  D3DXMatrixIdentity(&id);
  d->SetTransform(D3DTS_PROJECTION, &proj);
  d->SetTransform(D3DTS_VIEW, &id);
  d->SetTransform(D3DTS_WORLD, &id);
}

// The scene through the Direct3D stand-in.
class StandInScene {
 public:
  bool Setup() {
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!d3d) return false;
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = kWidth;
    pp.BackBufferHeight = kHeight;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.Windowed = TRUE;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    if (FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &d)))
      return false;
    mesh = BuildMesh();
    d->CreateVertexBuffer(static_cast<UINT>(mesh.size() * sizeof(MeshVertex)), D3DUSAGE_WRITEONLY, kMeshFvf,
                          D3DPOOL_MANAGED, &vb, nullptr);
    void* p = nullptr;
    vb->Lock(0, 0, &p, 0);
    std::memcpy(p, mesh.data(), mesh.size() * sizeof(MeshVertex));
    vb->Unlock();
    d->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr);
    D3DLOCKED_RECT lr;
    tex->LockRect(0, &lr, nullptr, 0);
    std::vector<DWORD> checker = Checker(64);
    for (UINT y = 0; y < 64; ++y) std::memcpy(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch, &checker[y * 64], 256);
    tex->UnlockRect(0);
    D3DXCreateSprite(d, &sprite);
    D3DXCreateFontA(d, 16, 0, FW_NORMAL, 1, FALSE, ANSI_CHARSET, OUT_TT_ONLY_PRECIS, PROOF_QUALITY, 0, "Terminal",
                    &font);
    for (int i = 0; i < kTextLines; ++i) lines.push_back(TextLine(i));
    mat.Diffuse = {1.f, 1.f, 1.f, 1.f};
    mat.Ambient = {1.f, 1.f, 1.f, 1.f};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1.f, 0.9f, 0.8f, 1.f};
    light.Direction = {0.3f, -0.4f, 1.f};
    return vb && tex && sprite && font;
  }

  void Draw(bool text) {
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff203040, 1.f, 0);
    d->BeginScene();
    SetMeshTransforms(d);
    d->SetRenderState(D3DRS_LIGHTING, TRUE);
    d->SetRenderState(D3DRS_AMBIENT, 0xff202020);
    d->SetMaterial(&mat);
    d->SetLight(0, &light);
    d->LightEnable(0, TRUE);
    d->SetTexture(0, tex);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    d->SetFVF(kMeshFvf);
    d->SetStreamSource(0, vb, 0, sizeof(MeshVertex));
    d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(mesh.size() / 3));
    sprite->Begin(D3DXSPRITE_ALPHABLEND);
    for (int i = 0; i < kSprites; ++i) {
      D3DXVECTOR3 pos(static_cast<float>((i * 37) % (kWidth - 64)), static_cast<float>((i * 53) % (kHeight - 64)), 0.f);
      sprite->Draw(tex, nullptr, nullptr, &pos, 0xc0ffffff);
    }
    sprite->End();
    for (int i = 0; text && i < kTextLines; ++i) {
      RECT rc = {4, 4 + i * 19, static_cast<LONG>(kWidth), static_cast<LONG>(kHeight)};
      font->DrawTextA(nullptr, lines[i].c_str(), -1, &rc, DT_NOCLIP, 0xffffffff);
    }
    d->EndScene();
    d->Present(nullptr, nullptr, nullptr, nullptr);
    D3D9FinishDrawing();
  }

  std::vector<DWORD> Read() { return bench_frames::ReadBackBuffer(d, kWidth, kHeight); }

  void Teardown() {
    if (font) font->Release();
    if (sprite) sprite->Release();
    if (tex) tex->Release();
    if (vb) vb->Release();
    if (d) d->Release();
    if (d3d) d3d->Release();
  }

 private:
  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* d = nullptr;
  std::vector<MeshVertex> mesh;
  IDirect3DVertexBuffer9* vb = nullptr;
  IDirect3DTexture9* tex = nullptr;
  ID3DXSprite* sprite = nullptr;
  ID3DXFont* font = nullptr;
  std::vector<std::string> lines;
  D3DMATERIAL9 mat{};
  D3DLIGHT9 light{};
};

// The same frame in plain GL: one lit textured vertex buffer draw, the sprite quads and the
// glyph quads (one per character, each from its own cell of a glyph atlas) as client-array
// draws. Pixel rows run top first, as the stand-in stores them, so both frames compare row by
// row. The glyph atlas is the stand-in's own text, drawn once at set-up (TextAtlas), so that
// the text of both frames is the same picture.
class DirectGlScene {
 public:
  bool Setup(const std::vector<DWORD>& textAtlas) {
    if (!GlContextAcquire(nullptr)) return false;
    acquired = true;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kWidth, kHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    mesh = BuildMesh();
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.size() * sizeof(MeshVertex)), mesh.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glGenTextures(1, &tex);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
    std::vector<DWORD> checker = Checker(64);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_BGRA, GL_UNSIGNED_BYTE, checker.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenTextures(1, &atlas);
    glBindTexture(GL_TEXTURE_2D, atlas);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, textAtlas.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    auto quad = [](std::vector<Quad>& out, float x, float y, float w, float h, float u0, float v0, float u1, float v1) {
      Quad a{x, y, u0, v0}, b{x + w, y, u1, v0}, c{x, y + h, u0, v1}, d{x + w, y + h, u1, v1};
      for (const Quad& q : {a, b, c, c, b, d}) out.push_back(q);
    };
    for (int i = 0; i < kSprites; ++i)
      quad(sprites, static_cast<float>((i * 37) % (kWidth - 64)), static_cast<float>((i * 53) % (kHeight - 64)), 64, 64,
           0, 0, 1, 1);
    // One cell per character of the text block (the atlas holds the text where the frame does).
    const float cellW = static_cast<float>(kWidth - 4) / kTextColumns;
    for (int l = 0; l < kTextLines; ++l)
      for (int c = 0; c < kTextColumns; ++c) {
        const float x = 4.f + c * cellW, y = 4.f + l * 19.f;
        quad(text, x, y, cellW, 19, x / kWidth, y / kHeight, (x + cellW) / kWidth, (y + 19) / kHeight);
      }
    return true;
  }

  void Draw(bool withText) {
    const float ambient[4] = {0.125f, 0.125f, 0.125f, 1.f};
    const float diffuse[4] = {1.f, 0.9f, 0.8f, 1.f};
    const float lightDir[4] = {-0.3f, 0.4f, -1.f, 0.f};
    const float white[4] = {1.f, 1.f, 1.f, 1.f};
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0x20 / 255.f, 0x30 / 255.f, 0x40 / 255.f, 1.f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Mesh: Direct3D's left-handed view, with rows top first (y flipped).
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Direct3D's pixel centres lie half a pixel off GL's, as the stand-in draws them.
    glTranslatef(1.f / kWidth, 1.f / kHeight, 0);
    glScalef(1, -1, 1);
    float f = 1.f / std::tan(0.5f);
    const float proj[16] = {f / (4.f / 3.f), 0, 0, 0, 0, f, 0, 0, 0, 0, -(10.5f / 9.5f), -1, 0, 0, -(10.f / 9.5f), 0};
    glMultMatrixf(proj);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glScalef(1, 1, -1);
    glFrontFace(GL_CW);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_POSITION, lightDir);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, white);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(MeshVertex), reinterpret_cast<void*>(0));
    glNormalPointer(GL_FLOAT, sizeof(MeshVertex), reinterpret_cast<void*>(12));
    glTexCoordPointer(2, GL_FLOAT, sizeof(MeshVertex), reinterpret_cast<void*>(24));
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(mesh.size()));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDisableClientState(GL_NORMAL_ARRAY);
    glFrontFace(GL_CCW);
    // Sprites and text: pixel space from the top-left, blended.
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kWidth, 0, kHeight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(1, 1, 1, 0xc0 / 255.f);
    glVertexPointer(2, GL_FLOAT, sizeof(Quad), &sprites[0].x);
    glTexCoordPointer(2, GL_FLOAT, sizeof(Quad), &sprites[0].u);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(sprites.size()));
    if (withText) {
      glBindTexture(GL_TEXTURE_2D, atlas);
      glColor4f(1, 1, 1, 1);
      glVertexPointer(2, GL_FLOAT, sizeof(Quad), &text[0].x);
      glTexCoordPointer(2, GL_FLOAT, sizeof(Quad), &text[0].u);
      glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(text.size()));
    }
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glFinish();
  }

  std::vector<DWORD> Read() {
    std::vector<DWORD> px(kWidth * kHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_BYTE, px.data());
    return px;
  }

  void Teardown() {
    if (!acquired) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &color);
    glDeleteTextures(1, &tex);
    glDeleteTextures(1, &atlas);
    glDeleteRenderbuffers(1, &depth);
    glDeleteBuffers(1, &vbo);
    GlContextRelease();
  }

 private:
  struct Quad {
    float x, y, u, v;
  };
  bool acquired = false;
  GLuint fbo = 0, color = 0, depth = 0, vbo = 0, tex = 0, atlas = 0;
  std::vector<MeshVertex> mesh;
  std::vector<Quad> sprites, text;
};

// The stand-in's text block alone on a transparent target, as the GL side's glyph atlas:
// premultiplied by construction (white glyphs), so that blending it gives the same pixels.
std::vector<DWORD> TextAtlas() {
  StandInScene scene;
  std::vector<DWORD> withText, without;
  if (scene.Setup()) {
    scene.Draw(true);
    withText = scene.Read();
    scene.Draw(false);
    without = scene.Read();
  }
  scene.Teardown();
  std::vector<DWORD> atlas(kWidth * kHeight, 0);
  for (std::size_t i = 0; i < withText.size() && i < without.size(); ++i) {
    // White text blended over the frame: coverage is how far each channel moved to white.
    int most = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const int a = (without[i] >> shift) & 255, b = (withText[i] >> shift) & 255;
      if (a < 255) most = std::max(most, (b - a) * 255 / (255 - a));
    }
    most = std::clamp(most, 0, 255);
    atlas[i] = static_cast<DWORD>(most) << 24 | 0xffffff;
  }
  return atlas;
}

const std::vector<DWORD>& SharedTextAtlas() {
  static const std::vector<DWORD> atlas = TextAtlas();
  return atlas;
}

void BM_StandIn(benchmark::State& state) {
  StandInScene scene;
  if (!scene.Setup()) state.SkipWithError("no Direct3D device");
  for (auto _ : state) scene.Draw(true);
  scene.Teardown();
}

void BM_DirectGl(benchmark::State& state) {
  DirectGlScene scene;
  if (!scene.Setup(SharedTextAtlas())) state.SkipWithError("no GL context");
  for (auto _ : state) scene.Draw(true);
  scene.Teardown();
}

BENCHMARK(BM_StandIn)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_DirectGl)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

// Draws one frame on each side and compares them (bench_frames.h): a baseline that draws
// something else (garbage left by stale state, another picture) fails here.
bool CheckFramesAgree() {
  StandInScene standIn;
  std::vector<DWORD> a, b;
  if (standIn.Setup()) {
    standIn.Draw(true);
    a = standIn.Read();
  }
  standIn.Teardown();
  DirectGlScene direct;
  if (direct.Setup(SharedTextAtlas())) {
    direct.Draw(true);
    b = direct.Read();
  }
  direct.Teardown();
  bench_frames::SaveWhenAsked("standin", a, kWidth, kHeight);
  bench_frames::SaveWhenAsked("directgl", b, kWidth, kHeight);
  if (a.size() != kWidth * kHeight || b.size() != a.size()) {
    std::fprintf(stderr, "scene_bench: a frame could not be read back\n");
    return false;
  }
  std::vector<DWORD> marks;
  const bench_frames::Difference diff = bench_frames::Compare(a, b, &marks);
  bench_frames::SaveWhenAsked("differences", marks, kWidth, kHeight);
  std::fprintf(stderr, "scene_bench: frames differ by more than %d on %zu of %zu pixels (largest difference %d)\n",
               bench_frames::kChannelTolerance, diff.Off, diff.Pixels, diff.Worst);
  return diff.Agree();
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!CheckFramesAgree()) {
    std::fprintf(stderr, "scene_bench: the two frames do not agree; no times are taken\n");
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
