// The scene pass drawn three ways on two scenes, frame for frame the same picture:
//  - the engine: KsViewport::Render of the scene's camera;
//  - the stand-in: the device calls the engine's frame makes, straight on the Direct3D
//    stand-in (the frame's states read back from the device after an engine frame, the same
//    buffers and textures, per object the engine draws its material, texture, blending and
//    world matrix);
//  - plain OpenGL: a program of its own, in the same GL context, setting the same states
//    (light, material, texture stage, fog, depth and blend) and drawing the same bytes; the
//    device is told afterwards (D3D9ForgetGlState), so that it sends all its states again.
// Scene "uniform": 200 objects of 50 lit, textured triangles under one material. Scene "mixed", the
// engine's typical mix: four materials with their own textures, half-transparent objects blended
// back to front, linear fog, and the sample figure (sample data set) skinned on the CPU, its
// vertices sent again every frame. Before any time counts, one frame of each way is read back and
// the three must agree (bench/bench_frames.h), and the engine's frame and the stand-in frame must
// send GL the same counted work (draws, uploads, state sends); WQ7_BENCH_FRAMES=folder saves the
// frames there as PNG files. Each frame ends with all of it drawn (D3D9FinishDrawing; glFinish for
// plain OpenGL's). The InTurn benchmarks time the three ways one after the other in every
// iteration, in an order that turns round from one iteration to the next (a frame right after
// another runs at another speed than one after an idle moment), so that all meet the same machine
// load; their counters are the ratios of the median frame times, which the program checks at the
// end against the limits (stand-in over OpenGL 1.25, engine over stand-in 1.10). Runs headless.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_frames.h"
#include "bench/bench_stats.h"
#include "bench/engine/bench_world.h"
#include "engine/core/ks_id.h"
#include "engine/core/ks_material.h"
#include "engine/core/ks_matrix.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_viewport.h"
#include "engine/core/ks_world.h"
#include "engine/objects/ks_blend_tree.h"
#include "engine/objects/ks_camera.h"
#include "engine/objects/ks_character.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_light.h"
#include "engine/objects/ks_object.h"
#include "engine/render/ks_buffer_group.h"
#include "engine/render/ks_device_record.h"
#include "engine/render/ks_material_record.h"
#include "engine/render/ks_scene_pass.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/gl_context.h"
#include "tests/support/build_paths.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 640, kHeight = 480;
constexpr int kGrid = 5;  // an object: 5 x 5 cells of two triangles
constexpr int kVerticesPerObject = (kGrid + 1) * (kGrid + 1);
constexpr int kTrianglesPerObject = kGrid * kGrid * 2;
constexpr double kStandInOverGlLimit = 1.25, kEngineOverStandInLimit = 1.10;

// ---- What a frame of a scene draws, as device values

struct DrawItem {
  IDirect3DVertexBuffer9* Vb = nullptr;
  IDirect3DIndexBuffer9* Ib = nullptr;
  DWORD Fvf = 0;
  UINT Stride = 0, Vertices = 0, Primitives = 0;
  float WorldView[16] = {};
  D3DMATERIAL9 Material{};
  int Texture = -1;  // index into SceneSpec::Textures, -1 untextured
  bool Alpha = false, Lighting = true;
  int Refreshes = 0;  // whole-buffer sends of its vertices every frame (the skinned figure)
  std::vector<BYTE> VertexBytes, IndexBytes;  // what the device's buffers hold
};

struct TextureLevel {
  UINT Width, Height;
  std::vector<DWORD> Texels;  // 0xAARRGGBB rows, top first
};
struct TextureSpec {
  IDirect3DTexture9* Device = nullptr;
  std::vector<TextureLevel> Levels;
};

struct FrameStates {
  D3DVIEWPORT9 Viewport{};
  D3DCOLOR Clear = 0;
  D3DMATRIX Projection{};
  D3DLIGHT9 Light{};
  DWORD Ambient = 0;
  bool Fog = false;
  DWORD FogColor = 0, FogStart = 0, FogEnd = 0, RangeFog = 0;
};

struct SceneSpec {
  FrameStates States;
  std::vector<DrawItem> Items;
  std::vector<TextureSpec> Textures;
};

D3DMATRIX Identity() {
  D3DMATRIX m{};
  m._11 = m._22 = m._33 = m._44 = 1.f;
  return m;
}

float DwordFloat(DWORD d) {
  float f;
  std::memcpy(&f, &d, 4);
  return f;
}

void ColorFloats(D3DCOLOR c, float out[4]) {
  out[0] = static_cast<float>((c >> 16) & 255) / 255.f;
  out[1] = static_cast<float>((c >> 8) & 255) / 255.f;
  out[2] = static_cast<float>(c & 255) / 255.f;
  out[3] = static_cast<float>((c >> 24) & 255) / 255.f;
}

template <class Buffer>
std::vector<BYTE> BufferBytes(Buffer* buffer, UINT size) {
  std::vector<BYTE> bytes(size);
  void* p = nullptr;
  if (SUCCEEDED(buffer->Lock(0, size, &p, D3DLOCK_READONLY)) && p) {
    std::memcpy(bytes.data(), p, size);
    buffer->Unlock();
  }
  return bytes;
}

TextureSpec ReadTexture(IDirect3DTexture9* t) {
  TextureSpec spec;
  spec.Device = t;
  for (DWORD level = 0; level < t->GetLevelCount(); ++level) {
    D3DSURFACE_DESC desc;
    t->GetLevelDesc(level, &desc);
    if (desc.Format != D3DFMT_A8R8G8B8 && desc.Format != D3DFMT_X8R8G8B8) {
      std::fprintf(stderr, "scene_pass_bench: texture format %d is not read here\n", static_cast<int>(desc.Format));
      std::exit(1);
    }
    TextureLevel l{desc.Width, desc.Height, std::vector<DWORD>(static_cast<size_t>(desc.Width) * desc.Height)};
    D3DLOCKED_RECT lr;
    if (FAILED(t->LockRect(level, &lr, nullptr, D3DLOCK_READONLY))) std::exit(1);
    for (UINT y = 0; y < desc.Height; ++y)
      std::memcpy(&l.Texels[static_cast<size_t>(y) * desc.Width], static_cast<BYTE*>(lr.pBits) + y * lr.Pitch,
                  desc.Width * 4);
    t->UnlockRect(level);
    if (desc.Format == D3DFMT_X8R8G8B8)
      for (DWORD& c : l.Texels) c |= 0xff000000;
    spec.Levels.push_back(std::move(l));
  }
  return spec;
}

// A scene's GL objects of the plain OpenGL program.
struct GlScene {
  GLuint Fbo = 0;
  std::vector<GLuint> Vbos, Ibos, Textures;
};

struct FvfLayout {
  GLsizei Stride;
  int Normal, Tex;  // offsets, -1 absent
};
FvfLayout LayoutOf(DWORD fvf, UINT stride) {
  FvfLayout l{static_cast<GLsizei>(stride), -1, -1};
  int offset = 12;
  if (fvf & D3DFVF_NORMAL) {
    l.Normal = offset;
    offset += 12;
  }
  if ((fvf & ~(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1)) != 0 || (fvf & D3DFVF_POSITION_MASK) != D3DFVF_XYZ) {
    std::fprintf(stderr, "scene_pass_bench: vertex format %#x is not drawn here\n", static_cast<unsigned>(fvf));
    std::exit(1);
  }
  if (fvf & D3DFVF_TEX1) l.Tex = offset;
  return l;
}

GlScene MakeGlScene(const SceneSpec& s) {
  GlScene g;
  GLuint color = 0, depth = 0;
  glGenRenderbuffers(1, &color);
  glBindRenderbuffer(GL_RENDERBUFFER, color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kWidth, kHeight);
  glGenFramebuffers(1, &g.Fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, g.Fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
  for (const DrawItem& item : s.Items) {
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(item.VertexBytes.size()), item.VertexBytes.data(),
                 item.Refreshes ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(item.IndexBytes.size()), item.IndexBytes.data(),
                 GL_STATIC_DRAW);
    g.Vbos.push_back(buffers[0]);
    g.Ibos.push_back(buffers[1]);
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  for (const TextureSpec& t : s.Textures) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    for (size_t level = 0; level < t.Levels.size(); ++level)
      glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA8, static_cast<GLsizei>(t.Levels[level].Width),
                   static_cast<GLsizei>(t.Levels[level].Height), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                   t.Levels[level].Texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(t.Levels.size()) - 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, t.Levels.size() > 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    g.Textures.push_back(name);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  return g;
}

// The frame as a GL program writes it: the frame's states once, then per object only what
// differs from the object before (material, texture, blending), its model-view matrix, its
// buffers and the draw.
void GlFrame(const GlScene& g, const SceneSpec& s) {
  const FrameStates& f = s.States;
  const float w = static_cast<float>(f.Viewport.Width), h = static_cast<float>(f.Viewport.Height);
  // What the device's frames may leave in the shared context, put as this program needs it.
  glUseProgram(0);
  glActiveTexture(GL_TEXTURE0);
  glClientActiveTexture(GL_TEXTURE0);
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  for (GLenum c : {GL_ALPHA_TEST, GL_STENCIL_TEST, GL_SCISSOR_TEST, GL_POLYGON_OFFSET_FILL, GL_NORMALIZE,
                   GL_COLOR_MATERIAL, GL_COLOR_SUM, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R,
                   GL_TEXTURE_CUBE_MAP})
    glDisable(c);
  for (GLenum light = GL_LIGHT1; light < GL_LIGHT0 + 8; ++light) glDisable(light);
  for (GLenum array : {GL_COLOR_ARRAY, GL_SECONDARY_COLOR_ARRAY}) glDisableClientState(array);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glShadeModel(GL_SMOOTH);
  glBindFramebuffer(GL_FRAMEBUFFER, g.Fbo);
  glViewport(static_cast<GLint>(f.Viewport.X), static_cast<GLint>(f.Viewport.Y), static_cast<GLsizei>(w),
             static_cast<GLsizei>(h));
  glDisable(GL_DITHER);
  float clear[4];
  ColorFloats(f.Clear, clear);
  glClearColor(clear[0], clear[1], clear[2], 1.f);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Direct3D's projection under the clip-space fix-up a port needs: rows stored top first (y
  // flipped), depth 0..1 to -1..1, and the half pixel between the two pixel-centre rules.
  const float fixup[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 2, 0, 1.f / w, 1.f / h, -1, 1};
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(fixup);
  glMultMatrixf(&f.Projection.m[0][0]);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // Light and light model: the light is given in view space.
  float ambient[4];
  ColorFloats(f.Ambient, ambient);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
  glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
  const D3DLIGHT9& l = f.Light;
  const float direction[4] = {-l.Direction.x, -l.Direction.y, -l.Direction.z, 0.f};
  glLightfv(GL_LIGHT0, GL_AMBIENT, &l.Ambient.r);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, &l.Diffuse.r);
  glLightfv(GL_LIGHT0, GL_SPECULAR, &l.Specular.r);
  glLightfv(GL_LIGHT0, GL_POSITION, direction);
  glEnable(GL_LIGHT0);
  glEnable(GL_LIGHTING);
  if (f.Fog) {
    float fog[4];
    ColorFloats(f.FogColor, fog);
    glEnable(GL_FOG);
    glHint(GL_FOG_HINT, GL_NICEST);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_START, DwordFloat(f.FogStart));
    glFogf(GL_FOG_END, DwordFloat(f.FogEnd));
    glFogfv(GL_FOG_COLOR, fog);
    glFogi(GL_FOG_COORDINATE_SOURCE, GL_FRAGMENT_DEPTH);
    glFogi(GL_FOG_DISTANCE_MODE_NV, f.RangeFog ? GL_EYE_RADIAL_NV : GL_EYE_PLANE_ABSOLUTE_NV);
  } else {
    glDisable(GL_FOG);
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);  // Direct3D's clockwise front faces, seen through the flipped y
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_BLEND);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);  // texture times diffuse, colour and alpha
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);

  const D3DMATERIAL9* material = nullptr;
  int texture = -2;
  int blend = -1;
  for (size_t i = 0; i < s.Items.size(); ++i) {
    const DrawItem& item = s.Items[i];
    const FvfLayout layout = LayoutOf(item.Fvf, item.Stride);
    glBindBuffer(GL_ARRAY_BUFFER, g.Vbos[i]);
    // The skin's positions (and normals, when they are deformed), as the engine sends them.
    for (int n = 0; n < item.Refreshes; ++n)
      glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(item.VertexBytes.size()), item.VertexBytes.data());
    if (!material || std::memcmp(material, &item.Material, sizeof(D3DMATERIAL9)) != 0) {
      material = &item.Material;
      const float black[4] = {0, 0, 0, item.Material.Specular.a};
      glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, &item.Material.Ambient.r);
      glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, &item.Material.Diffuse.r);
      glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);  // specular is off
      glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, &item.Material.Emissive.r);
      glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::min(std::max(item.Material.Power, 0.f), 128.f));
    }
    if (item.Texture != texture) {
      texture = item.Texture;
      if (texture < 0) {
        glDisable(GL_TEXTURE_2D);
      } else {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, g.Textures[static_cast<size_t>(texture)]);
      }
    }
    if (static_cast<int>(item.Alpha) != blend) {
      blend = item.Alpha;
      item.Alpha ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
      glDepthMask(item.Alpha ? GL_FALSE : GL_TRUE);
    }
    glLoadMatrixf(item.WorldView);
    glVertexPointer(3, GL_FLOAT, layout.Stride, nullptr);
    glNormalPointer(GL_FLOAT, layout.Stride, reinterpret_cast<const void*>(static_cast<uintptr_t>(layout.Normal)));
    if (layout.Tex >= 0 && texture >= 0) {
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glTexCoordPointer(2, GL_FLOAT, layout.Stride, reinterpret_cast<const void*>(static_cast<uintptr_t>(layout.Tex)));
    } else {
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.Ibos[i]);
    glDrawRangeElements(GL_TRIANGLES, 0, item.Vertices - 1, static_cast<GLsizei>(item.Primitives * 3),
                        GL_UNSIGNED_SHORT, nullptr);
  }
  glFinish();
  D3D9ForgetGlState();  // these states replaced the device's
}

std::vector<DWORD> ReadGlFrame(const GlScene& g) {
  std::vector<DWORD> px(static_cast<size_t>(kWidth) * kHeight);
  glBindFramebuffer(GL_FRAMEBUFFER, g.Fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_BYTE, px.data());
  return px;
}

// ---- The stand-in frame: the engine frame's device calls

void StandInFrame(IDirect3DDevice9* d, SceneSpec& s) {
  const FrameStates& f = s.States;
  d->SetViewport(&f.Viewport);
  d->BeginScene();
  d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, f.Clear, 1.0f, 0);
  d->SetRenderState(D3DRS_FOGENABLE, f.Fog);
  if (f.Fog) {
    d->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    d->SetRenderState(D3DRS_RANGEFOGENABLE, f.RangeFog);
    d->SetRenderState(D3DRS_FOGCOLOR, f.FogColor);
    d->SetRenderState(D3DRS_FOGSTART, f.FogStart);
    d->SetRenderState(D3DRS_FOGEND, f.FogEnd);
  }
  d->SetRenderState(D3DRS_AMBIENT, f.Ambient);
  d->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
  d->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  d->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
  d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  d->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
  d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  const D3DMATRIX identity = Identity();
  d->SetTransform(D3DTS_PROJECTION, &f.Projection);
  d->SetTransform(D3DTS_VIEW, &identity);
  d->SetLight(0, &f.Light);
  d->LightEnable(0, TRUE);
  for (DrawItem& item : s.Items) {
    // The skin's positions (and normals, when they are deformed), each a whole-buffer lock.
    for (int n = 0; n < item.Refreshes; ++n) {
      void* p = nullptr;
      if (SUCCEEDED(item.Vb->Lock(0, 0, &p, 0))) {
        std::memcpy(p, item.VertexBytes.data(), item.VertexBytes.size());
        item.Vb->Unlock();
      }
    }
    d->SetMaterial(&item.Material);
    d->SetTexture(0, item.Texture >= 0 ? s.Textures[static_cast<size_t>(item.Texture)].Device : nullptr);
    d->SetTransform(D3DTS_TEXTURE0, &identity);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, item.Alpha);
    d->SetRenderState(D3DRS_ZWRITEENABLE, !item.Alpha);
    d->SetRenderState(D3DRS_LIGHTING, item.Lighting);
    d->SetFVF(item.Fvf);
    d->SetTransform(D3DTS_WORLD, reinterpret_cast<const D3DMATRIX*>(item.WorldView));
    d->SetStreamSource(0, item.Vb, 0, item.Stride);
    d->SetIndices(item.Ib);
    d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, item.Vertices, 0, item.Primitives);
  }
  d->LightEnable(0, FALSE);
  d->EndScene();
  D3D9FinishDrawing();
}

std::vector<DWORD> ReadBackBuffer(IDirect3DDevice9* d) { return bench_frames::ReadBackBuffer(d, kWidth, kHeight); }

// ---- The engine's scenes

struct BenchScene {
  const char* Name = "";
  Ks3DScene* Scene = nullptr;
  KsCamera* Camera = nullptr;
  bool Fog = false;
  KsCharacter* Figure = nullptr;
  KsID Idle = 0;
  SceneSpec Spec;
  GlScene Gl;
};

// An object's grid: position, normal and texture coordinates of (kGrid + 1)^2 vertices over
// a square of side `size`, and its triangles (clockwise from the camera).
struct GridMesh {
  std::vector<float> Vertices;
  std::vector<WORD> Triangles;
  explicit GridMesh(float size) {
    for (int y = 0; y <= kGrid; ++y)
      for (int x = 0; x <= kGrid; ++x) {
        const float fx = static_cast<float>(x) * size / kGrid, fy = static_cast<float>(y) * size / kGrid;
        for (float v : {fx, fy, 0.0f, 0.0f, 0.0f, 1.0f, fx / size, fy / size}) Vertices.push_back(v);
      }
    for (int y = 0; y < kGrid; ++y)
      for (int x = 0; x < kGrid; ++x) {
        const auto a = static_cast<WORD>(y * (kGrid + 1) + x), b = static_cast<WORD>(a + 1),
                   c = static_cast<WORD>(a + kGrid + 1), e = static_cast<WORD>(c + 1);
        for (WORD i : {a, b, e, a, e, c}) Triangles.push_back(i);
      }
  }
};

std::vector<DWORD> Pattern(int kind) {
  std::vector<DWORD> texels(64 * 64);
  for (int i = 0; i < 64 * 64; ++i) {
    const int x = i % 64, y = i / 64;
    const bool on = kind == 0   ? (x / 8 + y / 8) % 2 != 0
                    : kind == 1 ? (x / 4) % 2 != 0
                    : kind == 2 ? (y / 16) % 2 != 0
                                : (x + y) % 16 < 8;
    texels[static_cast<size_t>(i)] = on ? 0xFFFFFFFF : 0xFF406080u + static_cast<DWORD>(kind) * 0x00102000u;
  }
  return texels;
}

int TexturedMaterial(KsWorld* world, const float diffuse[3], int pattern) {
  const float black[3] = {0, 0, 0};
  const int material = world->CreateMaterial(diffuse, diffuse, black, 1.0f, black, 1.0f, 0);
  const std::vector<DWORD> texels = Pattern(pattern);
  const std::string name = "pattern" + std::to_string(pattern);
  KSGetMaterial(material)->CreateTextureFromPixels(0, 0, 64, 64, name.c_str(), texels.data(), D3DFMT_A8R8G8B8, 1, 0,
                                                   0, 0, 0);
  KSGetMaterial(material)->SetFramePosition(0.0f);
  return material;
}

KsObject* AddGridObject(Ks3DScene* scene, const GridMesh& mesh, int material, float x, float y, float z) {
  const int sets[1] = {2};
  KsObject* o = KsGetObject(scene->CreateObject(0));
  o->AddMeshElement(KS_LAYOUT_NORMAL, material, 1, kVerticesPerObject, 1, sets, mesh.Vertices.data(),
                    kTrianglesPerObject, mesh.Triangles.data(), 1, nullptr, 0, 1);
  o->Translate(x, y, z, 0, 1);
  o->BuildDeviceBuffers(-1);
  return o;
}

// A scene with its camera at z 400 looking at the origin and a directional light.
void OpenScene(KsWorld* world, BenchScene& s, float ambient) {
  s.Scene = KSGetScene(world->CreateScene(1));
  s.Camera = static_cast<KsCamera*>(KsGetObject(s.Scene->CreateCamera(0)));
  s.Camera->Translate(0, 0, 400, 0, 1);
  auto* light = static_cast<KsLight*>(KsGetObject(s.Scene->CreateLight(0)));
  light->SetType(2);
  light->SetAxisCodes(5, 1);
  s.Scene->SetAmbientLight(ambient, ambient, ambient);
}

// 200 objects under one white, textured material.
void BuildUniform(KsWorld* world, BenchScene& s) {
  s.Name = "Uniform";
  OpenScene(world, s, 0.0f);
  const float white[3] = {1, 1, 1};
  const int material = TexturedMaterial(world, white, 0);
  const GridMesh mesh(10.0f);
  for (int i = 0; i < 200; ++i)
    AddGridObject(s.Scene, mesh, material, static_cast<float>(i % 20) * 12 - 120, static_cast<float>(i / 20) * 12 - 60,
                  0);
}

// 150 opaque objects over four textured materials, 40 half-transparent ones in front of them
// (apart from each other), linear fog, and the sample figure near the camera.
void BuildMixed(KsWorld* world, BenchScene& s) {
  s.Name = "Mixed";
  s.Fog = true;
  OpenScene(world, s, 0.2f);
  const float colours[4][3] = {{1, 1, 1}, {1, 0.7f, 0.7f}, {0.7f, 1, 0.7f}, {0.7f, 0.7f, 1}};
  int materials[4];
  for (int m = 0; m < 4; ++m) materials[m] = TexturedMaterial(world, colours[m], m);
  const GridMesh mesh(10.0f);
  for (int i = 0; i < 150; ++i)
    AddGridObject(s.Scene, mesh, materials[i % 4], static_cast<float>(i % 15) * 12 - 90,
                  static_cast<float>(i / 15) * 12 - 60, 0);
  for (int i = 0; i < 40; ++i) {
    KsObject* o = AddGridObject(s.Scene, mesh, materials[(i + 1) % 4], static_cast<float>(i % 8) * 24 - 90,
                                static_cast<float>(i / 8) * 24 - 54, 20);
    o->SetOpacity(0.5f);
  }
  s.Figure = KsGetCharacter(s.Scene->LoadCharacter("figure", nullptr, 0));
  if (!s.Figure || s.Figure->GetSkinCount() != 1) {
    std::fprintf(stderr, "scene_pass_bench: the sample figure did not load with its skin\n");
    std::exit(1);
  }
  const float place[3] = {0, -1, 370};
  s.Figure->SetPosition(place);
  s.Idle = s.Figure->GetBlendTree()->CreatePoseAction(0);
  s.Figure->PlayAction(s.Idle, 0, 0, 0, 0, 0, 0, 1);
}

// Median frame times of the three ways, in seconds.
struct Ratios {
  double Engine = 0, StandIn = 0, Gl = 0;
  double StandInOverGl() const { return Gl > 0 ? StandIn / Gl : 0.0; }
  double EngineOverStandIn() const { return StandIn > 0 ? Engine / StandIn : 0.0; }
};

struct Bench {
  bool Ok = false;
  fs::path Folder;
  KsWorld* World = nullptr;
  KSDeviceRecord* Record = nullptr;
  KsViewport* Viewport = nullptr;
  BenchScene Scenes[2];
  // The median frame times of the InTurn benchmarks' last runs, by scene.
  std::map<std::string, Ratios> InTurn;
};

void EngineFrame(Bench& b, BenchScene& s) {
  b.Viewport->EnableFog(s.Fog);
  b.Viewport->Render(KsGetObjectID(s.Camera), 1, 1);
  D3D9FinishDrawing();
}

// The figure moves on between frames, outside the frame's time.
void Animate(BenchScene& s) {
  if (s.Figure) s.Figure->PlayAction(s.Idle, 1, 2, 0, 0, 0, 0, 1);
}

// Reads what an engine frame of the scene drew and with which states, from the device.
void Capture(Bench& b, BenchScene& s) {
  IDirect3DDevice9* d = b.Record->pDevice;
  FrameStates& f = s.Spec.States;
  d->GetViewport(&f.Viewport);
  d->GetTransform(D3DTS_PROJECTION, &f.Projection);
  d->GetLight(0, &f.Light);
  d->GetRenderState(D3DRS_AMBIENT, &f.Ambient);
  DWORD fog = 0;
  d->GetRenderState(D3DRS_FOGENABLE, &fog);
  f.Fog = fog != 0;
  d->GetRenderState(D3DRS_FOGCOLOR, &f.FogColor);
  d->GetRenderState(D3DRS_FOGSTART, &f.FogStart);
  d->GetRenderState(D3DRS_FOGEND, &f.FogEnd);
  d->GetRenderState(D3DRS_RANGEFOGENABLE, &f.RangeFog);
  float r, g, bl, a;
  b.Viewport->GetBackgroundColor(&r, &g, &bl, &a);
  auto channel = [](float c) { return static_cast<DWORD>(c * 255.0f) & 255; };
  f.Clear = 0xff000000 | channel(r) << 16 | channel(g) << 8 | channel(bl);
  std::map<IDirect3DTexture9*, int> textures;
  s.Spec.Items.clear();
  s.Spec.Textures.clear();  // read again in the same order: the indices stay
  for (KsListNode* n = s.Scene->GetNextDrawnObject(1); n; n = s.Scene->GetNextDrawnObject(0)) {
    auto* object = static_cast<KsObject*>(n->pData);
    // What the engine's frame leaves out (outside the view) is left out here too.
    if (object->GetGeometryHead() && object->GetViewingCheck()) {
      float wvp[16];
      KSApplyProjection(wvp, object->GetWorldViewMatrix(), s.Camera->GetProjectionMatrix());
      if (object->TestFrustum(wvp) == 1) continue;
    }
    const KSVertexBufferGroup* group = KSGetVertexBufferGroup(object->GetDeviceBufferID());
    for (int i = 0; group && i < group->EntryCount; ++i) {
      const KSBufferEntry* e = group->ppEntries[i];
      if (!e || !e->Show) continue;
      DrawItem item;
      item.Vb = e->pVertexBuffer;
      item.Ib = e->pIndexBuffer;
      item.Fvf = e->FVF;
      item.Stride = static_cast<UINT>(e->Stride);
      item.Vertices = static_cast<UINT>(e->VertexCount);
      item.Primitives = static_cast<UINT>(e->PrimitiveCount);
      std::memcpy(item.WorldView, object->GetWorldViewMatrix(), sizeof item.WorldView);
      item.Alpha = object->IsAlpha() != 0;
      item.Lighting = e->Lighting != 0;
      if (object->IsSkinned()) item.Refreshes = object->GetSkinCharacter()->GetDeformNormals() ? 2 : 1;
      KsMaterial* material = KSGetMaterial(e->pElement->Material);
      const KSMaterialRecord* record = material ? KSGetMaterialRecord(material->GetDeviceIndex()) : nullptr;
      if (!record) record = KSGetMaterialRecord(b.Record->DefaultMaterialRecord);
      item.Material = record->Block;
      // The drawing alpha of the object, as material binding applies it.
      const float opacity = static_cast<float>(static_cast<int>(object->GetOpacity() * 255.0f)) / 255.0f;
      for (D3DCOLORVALUE* c : {&item.Material.Ambient, &item.Material.Diffuse, &item.Material.Specular,
                               &item.Material.Emissive})
        c->a = opacity;
      if (material && material->HasTexture()) {
        IDirect3DBaseTexture9* t = KSGetMaterialTexture(b.Record, material, -1, 0);
        if (t && t->GetType() == D3DRTYPE_TEXTURE) {
          auto* texture = static_cast<IDirect3DTexture9*>(t);
          auto [it, added] = textures.emplace(texture, static_cast<int>(s.Spec.Textures.size()));
          if (added) s.Spec.Textures.push_back(ReadTexture(texture));
          item.Texture = it->second;
        }
      }
      D3DVERTEXBUFFER_DESC vd;
      item.Vb->GetDesc(&vd);
      D3DINDEXBUFFER_DESC id;
      item.Ib->GetDesc(&id);
      item.VertexBytes = BufferBytes(item.Vb, vd.Size);
      item.IndexBytes = BufferBytes(item.Ib, id.Size);
      s.Spec.Items.push_back(std::move(item));
    }
  }
}

Bench& Get() {
  static Bench b;
  static bool made = false;
  if (made) return b;
  made = true;
  setenv("WQ7_HEADLESS", "1", 0);
  b.Folder = fs::temp_directory_path() / ("wq7-scene-pass-bench-" + std::to_string(getpid()));
  const std::string make = std::string("'") + WQ7_SAMPLEDATA_EXE + "' '" + b.Folder.string() + "' >/dev/null";
  if (std::system(make.c_str()) != 0 || chdir(b.Folder.c_str()) != 0) {
    std::fprintf(stderr, "scene_pass_bench: the sample data set could not be made\n");
    return b;
  }
  KSMemCreateDefaultHeaps();
  b.World = CreateBenchWorld(kWidth, kHeight);
  if (!b.World) return b;
  b.World->SetPath(KS_PATH_TEXTURE, "Texture");
  b.World->SetPath(KS_PATH_CHARACTER, "Character");
  b.World->SetPath(KS_PATH_MODEL, "Model");
  b.Record = KSGetDeviceRecord(b.World->GetGraphicsSystemID());
  b.Viewport = KSGetViewport(b.World->CreateViewport(0, 0, kWidth, kHeight));
  b.Viewport->SetBackgroundColor(0.2f, 0.3f, 0.4f, 1.0f);
  b.Viewport->SetFogMode(1);
  b.Viewport->SetFogRange(350.0f, 450.0f);
  BuildUniform(b.World, b.Scenes[0]);
  BuildMixed(b.World, b.Scenes[1]);
  for (BenchScene& s : b.Scenes) {
    EngineFrame(b, s);
    Capture(b, s);
    s.Gl = MakeGlScene(s.Spec);
    D3D9ForgetGlState();
  }
  b.Ok = true;
  return b;
}

// What a frame sent to GL, as the stand-in counts it.
D3D9GlCounters FrameTraffic(IDirect3DDevice9* d, const std::function<void()>& frame) {
  D3D9ResetGlCounters(d);
  frame();
  D3D9GlCounters c;
  D3D9GetGlCounters(d, &c);
  return c;
}

// One frame of each way, read back and compared, and an engine frame again after the OpenGL
// one, which must show that the device sent all its states again; the frames are saved when
// asked. The engine's frame and the stand-in frame must also send GL the same work: as many
// draws, uploads and state sends of each kind.
bool FramesAgree(Bench& b, BenchScene& s) {
  IDirect3DDevice9* d = b.Record->pDevice;
  // Counted in turn as the benchmarks draw them, after a frame of each.
  Animate(s);
  EngineFrame(b, s);
  StandInFrame(d, s.Spec);
  Animate(s);
  const D3D9GlCounters byEngine = FrameTraffic(d, [&] { EngineFrame(b, s); });
  const std::vector<DWORD> engine = ReadBackBuffer(d);
  Capture(b, s);  // the figure's vertices as this frame deformed them
  const D3D9GlCounters byStandIn = FrameTraffic(d, [&] { StandInFrame(d, s.Spec); });
  const std::vector<DWORD> standIn = ReadBackBuffer(d);
  GlFrame(s.Gl, s.Spec);
  const std::vector<DWORD> gl = ReadGlFrame(s.Gl);
  Capture(b, s);  // the engine frame below deforms the figure as the one above did
  EngineFrame(b, s);
  const std::vector<DWORD> again = ReadBackBuffer(d);
  const std::string name = std::string(s.Name);
  bench_frames::SaveWhenAsked(name + "_engine", engine, kWidth, kHeight);
  bench_frames::SaveWhenAsked(name + "_standin", standIn, kWidth, kHeight);
  bench_frames::SaveWhenAsked(name + "_opengl", gl, kWidth, kHeight);
  bool agree = true;
  const struct {
    const char* what;
    const std::vector<DWORD>& first;
    const std::vector<DWORD>& second;
  } pairs[] = {{"stand-in/opengl", standIn, gl}, {"engine/stand-in", engine, standIn},
               {"engine after opengl/engine", again, engine}};
  for (const auto& p : pairs) {
    std::vector<DWORD> marks;
    const bench_frames::Difference diff = bench_frames::Compare(p.first, p.second, &marks);
    std::string file = name + "_differences_" + p.what;
    for (char& c : file)
      if (c == '/' || c == ' ') c = '_';
    bench_frames::SaveWhenAsked(file, marks, kWidth, kHeight);
    std::fprintf(stderr, "scene_pass_bench: %s %s: frames differ by more than %d on %zu of %zu pixels (largest %d)\n",
                 s.Name, p.what, bench_frames::kChannelTolerance, diff.Off, diff.Pixels, diff.Worst);
    agree = agree && diff.Agree();
  }
  auto sends = [](const D3D9GlCounters& c) {
    return std::vector<unsigned long long>{c.Draws, c.BufferUploads, c.BufferUploadBytes, c.IndexScans, c.LightSends,
                                           c.MaterialSends, c.StageSends, c.TextureMatrixSends, c.ProjectionSends,
                                           c.ModelviewSends, c.ArraySends};
  };
  std::fprintf(stderr, "scene_pass_bench: %s frame: %lu draws, %lu uploads of %llu bytes, %lu material sends\n", s.Name,
               byStandIn.Draws, byStandIn.BufferUploads, byStandIn.BufferUploadBytes, byStandIn.MaterialSends);
  if (sends(byEngine) != sends(byStandIn)) {
    std::fprintf(stderr, "scene_pass_bench: %s: the engine's frame sends GL other work than the stand-in frame:",
                 s.Name);
    const auto e = sends(byEngine), i = sends(byStandIn);
    for (size_t k = 0; k < e.size(); ++k) std::fprintf(stderr, " %llu/%llu", e[k], i[k]);
    std::fprintf(stderr, "\n");
    agree = false;
  }
  return agree;
}

int Triangles(const BenchScene& s) {
  int n = 0;
  for (const DrawItem& item : s.Spec.Items) n += static_cast<int>(item.Primitives);
  return n;
}

void BM_Engine(benchmark::State& state, BenchScene* s) {
  Bench& b = Get();
  for (auto _ : state) {
    state.PauseTiming();
    Animate(*s);
    state.ResumeTiming();
    EngineFrame(b, *s);
  }
  state.SetItemsProcessed(state.iterations() * Triangles(*s));
}

void BM_StandIn(benchmark::State& state, BenchScene* s) {
  Bench& b = Get();
  for (auto _ : state) StandInFrame(b.Record->pDevice, s->Spec);
  state.SetItemsProcessed(state.iterations() * Triangles(*s));
}

void BM_OpenGL(benchmark::State& state, BenchScene* s) {
  for (auto _ : state) GlFrame(s->Gl, s->Spec);
  state.SetItemsProcessed(state.iterations() * Triangles(*s));
}

// The three ways in turn in every iteration, each timed alone, the one to start turning round
// from iteration to iteration. The ratios are those of the median frame times, which a frame
// slowed by another program on the machine does not move.
void BM_InTurn(benchmark::State& state, BenchScene* s) {
  Bench& b = Get();
  std::vector<double> times[3];  // engine, stand-in, OpenGL
  const std::function<void()> frames[3] = {[&] { EngineFrame(b, *s); },
                                           [&] { StandInFrame(b.Record->pDevice, s->Spec); },
                                           [&] { GlFrame(s->Gl, s->Spec); }};
  int first = 0;
  for (auto _ : state) {
    Animate(*s);
    for (int k = 0; k < 3; ++k) {
      const int way = (first + k) % 3;
      const Clock::time_point start = Clock::now();
      frames[way]();
      times[way].push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    first = (first + 1) % 3;
  }
  Ratios& r = b.InTurn[s->Name];  // the last run is the one reported
  r.Engine = bench_sample::Median(times[0]);
  r.StandIn = bench_sample::Median(times[1]);
  r.Gl = bench_sample::Median(times[2]);
  state.counters["engine_ms"] = r.Engine * 1000;
  state.counters["stand_in_ms"] = r.StandIn * 1000;
  state.counters["opengl_ms"] = r.Gl * 1000;
  state.counters["stand_in_over_opengl"] = r.StandInOverGl();
  state.counters["engine_over_stand_in"] = r.EngineOverStandIn();
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Bench& b = Get();
  int status = 0;
  if (!b.Ok) {
    std::fprintf(stderr, "scene_pass_bench: no device or GL context\n");
    status = 1;
  }
  for (BenchScene& s : b.Scenes)
    if (status == 0 && !FramesAgree(b, s)) {
      std::fprintf(stderr, "scene_pass_bench: the %s frames do not agree; no times are taken\n", s.Name);
      status = 1;
    }
  if (status == 0) {
    for (BenchScene& s : b.Scenes) {
      const std::string name = s.Name;
      benchmark::RegisterBenchmark(("BM_" + name + "_Engine").c_str(), BM_Engine, &s)->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(("BM_" + name + "_StandIn").c_str(), BM_StandIn, &s)->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(("BM_" + name + "_OpenGL").c_str(), BM_OpenGL, &s)->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(("BM_" + name + "_InTurn").c_str(), BM_InTurn, &s)
          ->Unit(benchmark::kMicrosecond)
          ->MinTime(2.0);
    }
    benchmark::RunSpecifiedBenchmarks();
    for (const BenchScene& s : b.Scenes) {
      const auto it = b.InTurn.find(s.Name);
      if (it == b.InTurn.end()) continue;  // filtered out
      const Ratios& r = it->second;
      const bool ok = r.StandInOverGl() <= kStandInOverGlLimit && r.EngineOverStandIn() <= kEngineOverStandInLimit;
      std::printf("%s: frames of %.2f ms (engine), %.2f ms (stand-in), %.2f ms (OpenGL); stand-in over OpenGL %.2f "
                  "(limit %.2f), engine over stand-in %.2f (limit %.2f)%s\n",
                  s.Name, r.Engine * 1000, r.StandIn * 1000, r.Gl * 1000, r.StandInOverGl(), kStandInOverGlLimit,
                  r.EngineOverStandIn(), kEngineOverStandInLimit, ok ? "" : ": over a limit");
      if (!ok) status = 1;
    }
  }
  benchmark::Shutdown();
  std::error_code ignored;
  if (!b.Folder.empty()) fs::remove_all(b.Folder, ignored);
  return status;
}
