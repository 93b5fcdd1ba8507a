// Frame time of a reference scene (10,000 lit textured triangles, 200 sprites, a screen of
// text) drawn through the Direct3D stand-in, and of a minimal direct OpenGL program drawing the
// same content on the same headless context. Each frame ends with glFinish.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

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

void BM_StandIn(benchmark::State& state) {
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  if (!d3d) {
    state.SkipWithError("no Direct3D object");
    return;
  }
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = kWidth;
  pp.BackBufferHeight = kHeight;
  pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  pp.Windowed = TRUE;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp.EnableAutoDepthStencil = TRUE;
  pp.AutoDepthStencilFormat = D3DFMT_D24S8;
  IDirect3DDevice9* d = nullptr;
  d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &d);
  std::vector<MeshVertex> mesh = BuildMesh();
  IDirect3DVertexBuffer9* vb = nullptr;
  d->CreateVertexBuffer(static_cast<UINT>(mesh.size() * sizeof(MeshVertex)), D3DUSAGE_WRITEONLY, kMeshFvf,
                        D3DPOOL_MANAGED, &vb, nullptr);
  void* p = nullptr;
  vb->Lock(0, 0, &p, 0);
  std::memcpy(p, mesh.data(), mesh.size() * sizeof(MeshVertex));
  vb->Unlock();
  IDirect3DTexture9* tex = nullptr;
  d->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr);
  D3DLOCKED_RECT lr;
  tex->LockRect(0, &lr, nullptr, 0);
  std::vector<DWORD> checker = Checker(64);
  for (UINT y = 0; y < 64; ++y) std::memcpy(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch, &checker[y * 64], 256);
  tex->UnlockRect(0);
  ID3DXSprite* sprite = nullptr;
  D3DXCreateSprite(d, &sprite);
  ID3DXFont* font = nullptr;
  D3DXCreateFontA(d, 16, 0, FW_NORMAL, 1, FALSE, ANSI_CHARSET, OUT_TT_ONLY_PRECIS, PROOF_QUALITY, 0, "Terminal", &font);
  std::vector<std::string> lines;
  for (int i = 0; i < kTextLines; ++i) lines.push_back(TextLine(i));
  D3DMATERIAL9 mat{};
  mat.Diffuse = {1.f, 1.f, 1.f, 1.f};
  mat.Ambient = {1.f, 1.f, 1.f, 1.f};
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {1.f, 0.9f, 0.8f, 1.f};
  light.Direction = {0.3f, -0.4f, 1.f};

  for (auto _ : state) {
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
    for (int i = 0; i < kTextLines; ++i) {
      RECT rc = {4, 4 + i * 19, static_cast<LONG>(kWidth), static_cast<LONG>(kHeight)};
      font->DrawTextA(nullptr, lines[i].c_str(), -1, &rc, DT_NOCLIP, 0xffffffff);
    }
    d->EndScene();
    d->Present(nullptr, nullptr, nullptr, nullptr);
    glFinish();
  }
  font->Release();
  sprite->Release();
  tex->Release();
  vb->Release();
  d->Release();
  d3d->Release();
}

// The same frame in plain GL: one lit textured vertex buffer draw, the sprite quads and the
// glyph quads (one per character, from a glyph-sized atlas cell) as client-array draws.
void BM_DirectGl(benchmark::State& state) {
  if (!GlContextAcquire(nullptr)) {
    state.SkipWithError("no GL context");
    return;
  }
  GLuint fbo, color, depth;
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
  std::vector<MeshVertex> mesh = BuildMesh();
  GLuint vbo;
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.size() * sizeof(MeshVertex)), mesh.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  GLuint tex, atlas;
  glGenTextures(1, &tex);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, tex);
  std::vector<DWORD> checker = Checker(64);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_BGRA, GL_UNSIGNED_BYTE, checker.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glGenTextures(1, &atlas);
  glBindTexture(GL_TEXTURE_2D, atlas);
  std::vector<DWORD> glyphs(512 * 512, 0x80ffffff);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 512, 512, 0, GL_BGRA, GL_UNSIGNED_BYTE, glyphs.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  struct Quad {
    float x, y, u, v;
  };
  std::vector<Quad> sprites, text;
  auto quad = [](std::vector<Quad>& out, float x, float y, float w, float h, float u1, float v1) {
    Quad a{x, y, 0, 0}, b{x + w, y, u1, 0}, c{x, y + h, 0, v1}, d{x + w, y + h, u1, v1};
    for (const Quad& q : {a, b, c, c, b, d}) out.push_back(q);
  };
  for (int i = 0; i < kSprites; ++i)
    quad(sprites, static_cast<float>((i * 37) % (kWidth - 64)), static_cast<float>((i * 53) % (kHeight - 64)), 64, 64, 1, 1);
  for (int l = 0; l < kTextLines; ++l)
    for (int c = 0; c < kTextColumns; ++c) quad(text, 4.f + c * 9.f, 4.f + l * 19.f, 8, 12, 8.f / 512, 12.f / 512);
  const float ambient[4] = {0.125f, 0.125f, 0.125f, 1.f};
  const float diffuse[4] = {1.f, 0.9f, 0.8f, 1.f};
  const float lightDir[4] = {-0.3f, 0.4f, -1.f, 0.f};
  const float white[4] = {1.f, 1.f, 1.f, 1.f};
  for (auto _ : state) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0.125f, 0.19f, 0.25f, 1.f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Mesh.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    float f = 1.f / std::tan(0.5f);
    const float proj[16] = {f / (4.f / 3.f), 0, 0, 0, 0, f, 0, 0, 0, 0, -(10.5f / 9.5f), -1, 0, 0, -(10.f / 9.5f), 0};
    glLoadMatrixf(proj);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glScalef(1, 1, -1);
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
    // Sprites and text: pixel space, blended.
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kWidth, 0, kHeight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(1, 1, 1, 0.75f);
    glVertexPointer(2, GL_FLOAT, sizeof(Quad), &sprites[0].x);
    glTexCoordPointer(2, GL_FLOAT, sizeof(Quad), &sprites[0].u);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(sprites.size()));
    glBindTexture(GL_TEXTURE_2D, atlas);
    glColor4f(1, 1, 1, 1);
    glVertexPointer(2, GL_FLOAT, sizeof(Quad), &text[0].x);
    glTexCoordPointer(2, GL_FLOAT, sizeof(Quad), &text[0].u);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(text.size()));
    glDisable(GL_BLEND);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glFinish();
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  glDeleteTextures(1, &color);
  glDeleteTextures(1, &tex);
  glDeleteTextures(1, &atlas);
  glDeleteRenderbuffers(1, &depth);
  glDeleteBuffers(1, &vbo);
  GlContextRelease();
}

BENCHMARK(BM_StandIn)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_DirectGl)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
