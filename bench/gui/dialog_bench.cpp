// Frame time of a toolkit dialog of 40 controls (20 buttons, 20 statics) drawn through
// CGUIDialog::OnRender, against the same sprites and texts drawn straight through ID3DXSprite
// and ID3DXFont on the same headless device; the ratio of the two is printed at the end.
// Each frame ends with D3D9FinishDrawing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

#include "bench/bench_main.h"
#include "game/gui/toolkit/gui_dialog.h"
#include "platform/d3d9/d3d9.h"  // D3D9FinishDrawing

namespace {

// Each benchmark opens its own device, sets up one scene and hands a draw function with an untyped
// context to a shared timing loop. The loop adds wall-clock time and frame counts to one global
// total per side, which main turns into the printed ratio. Both sides take their rectangles from
// the same grid, and the temporary working folder with its generated texture is made once and
// shared. Setup, warm-up and release stay outside the timed loop.
constexpr UINT kWidth = 800, kHeight = 600;
constexpr int kPairs = 20;  // buttons and statics each

struct Timing {
  double seconds = 0;
  long frames = 0;
  double PerFrame() const { return frames ? seconds / frames : 0; }
};
Timing g_Dialog, g_Direct;
std::filesystem::path g_Folder;  // removed at the end

// Null means that either step failed. On success the caller owns the device and the interface left
// in *ppD3D, and releases the device first.
IDirect3DDevice9* MakeDevice(IDirect3D9** ppD3D) {
  *ppD3D = Direct3DCreate9(D3D_SDK_VERSION);
  if (!*ppD3D) return nullptr;
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = kWidth;
  pp.BackBufferHeight = kHeight;
  pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  pp.Windowed = TRUE;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  IDirect3DDevice9* device = nullptr;
  (*ppD3D)->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device);
  return device;
}

// A working folder holding a generated UI\Default.dds, made current for the run.
void PrepareFolder(IDirect3DDevice9* device) {
  static bool done = false;
  if (done) return;
  // Set before the work, so a failed attempt is not repeated and a later call keeps the folder of
  // the first.
  done = true;
  char pattern[] = "/tmp/gui_bench_XXXXXX";
  if (!mkdtemp(pattern) || chdir(pattern) != 0) return;
  g_Folder = pattern;
  std::filesystem::create_directory("UI");
  IDirect3DTexture9* texture = nullptr;
  device->CreateTexture(512, 512, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &texture, nullptr);
  D3DLOCKED_RECT lr;
  texture->LockRect(0, &lr, nullptr, 0);
  // Pitch counts bytes, so a quarter of it is the row length in pixels. A ramp over x is mixed
  // with y: x = 2, y = 1 gives 0x10101 ^ 0x100 = 0x10001, stored as 0xFF010001. The OR keeps alpha
  // at 0xFF even where the ramp carries past 24 bits.
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 512; ++x)
      static_cast<DWORD*>(lr.pBits)[y * lr.Pitch / 4 + x] = 0xFF000000 | ((x * 0x10101 / 2) ^ (y << 8));
  texture->UnlockRect(0);
  D3DXSaveTextureToFileA("UI\\Default.dds", D3DXIFF_DDS, texture, nullptr);
  texture->Release();
}

// Five columns by four rows: i = 7 is column 2, row 1, so x = 320, y = 150. The last button, i =
// 19, ends at (750, 450) and its static at (750, 500), inside the back buffer.
RECT ButtonRect(int i) {
  const int x = 20 + (i % 5) * 150, y = 20 + (i / 5) * 130;
  return {x, y, x + 130, y + 40};
}
RECT StaticRect(int i) {
  RECT rc = ButtonRect(i);
  OffsetRect(&rc, 0, 50);
  return rc;
}

// context must point to the type that drawFrame casts it to. The timed span includes
// D3D9FinishDrawing, so its cost counts towards the frame.
void Run(benchmark::State& state, Timing& timing, void (*drawFrame)(void*), void* context) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    drawFrame(context);
    D3D9FinishDrawing();
    timing.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++timing.frames;
  }
}

struct DialogScene {
  IDirect3DDevice9* device;
  CGUIDialog* dialog;
};

void DrawDialog(void* p) {
  auto* scene = static_cast<DialogScene*>(p);
  scene->device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF203040, 1.0f, 0);
  scene->device->BeginScene();
  // A fixed step, so the time passed to the dialog does not depend on how fast frames are drawn.
  scene->dialog->OnRender(1.0f / 30.0f);
  scene->device->EndScene();
}

void BM_Dialog(benchmark::State& state) {
  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* device = MakeDevice(&d3d);
  if (!device) {
    state.SkipWithError("no device");
    return;
  }
  PrepareFolder(device);
  {
    // The dialog is declared after the manager it is given and so is destroyed first; the inner
    // block ends both before the device is released.
    CGUIDialogResourceManager manager;
    manager.OnCreateDevice(device);
    CGUIDialog dialog;
    dialog.Init(&manager);
    for (int i = 0; i < kPairs; ++i) {
      const RECT b = ButtonRect(i), s = StaticRect(i);
      dialog.AddButton(100 + i, b.left, b.top, RectWidth(b), RectHeight(b), 0, "Button", 0);
      dialog.AddStatic(200 + i, s.left, s.top, RectWidth(s), RectHeight(s), 0, "Static text");
    }
    DialogScene scene{device, &dialog};
    for (int i = 0; i < 60; ++i) DrawDialog(&scene);  // colours fade in
    Run(state, g_Dialog, &DrawDialog, &scene);
    dialog.RemoveAllControls();
    manager.OnDestroyDevice();
  }
  device->Release();
  d3d->Release();
}

struct DirectScene {
  IDirect3DDevice9* device;
  ID3DXSprite* sprite;
  ID3DXFont* font;
  IDirect3DTexture9* texture;
};

void DrawDirect(void* p) {
  auto* scene = static_cast<DirectScene*>(p);
  scene->device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF203040, 1.0f, 0);
  scene->device->BeginScene();
  scene->sprite->Begin(D3DXSPRITE_ALPHABLEND);
  const RECT face = {0, 0, 136, 54};
  for (int i = 0; i < kPairs; ++i) {
    RECT b = ButtonRect(i), s = StaticRect(i), shadow = s;
    const float sx = RectWidth(b) / 136.0f, sy = RectHeight(b) / 54.0f;
    D3DXMATRIX scale;
    D3DXMatrixScaling(&scale, sx, sy, 1.0f);
    scene->sprite->SetTransform(&scale);
    // The transform scales the position too, so the scale is divided out first: left 320 over
    // 130/136 is about 334.8, which lands on 320 again.
    const D3DXVECTOR3 position(b.left / sx, b.top / sy, 0.0f);
    scene->sprite->Draw(scene->texture, &face, nullptr, &position, 0xFFFFFFFF);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // The font draws through the same sprite, so the face's scale would otherwise squeeze and
    // shift the text.
    scene->sprite->SetTransform(&identity);
    scene->font->DrawTextA(scene->sprite, "Button", -1, &b, DT_CENTER | DT_VCENTER, 0xFF1414FF);
    OffsetRect(&shadow, 1, 1);
    // The shadow, one pixel right and down, goes first so that the white text covers it.
    scene->font->DrawTextA(scene->sprite, "Static text", -1, &shadow, DT_CENTER | DT_VCENTER, 0xFF000000);
    scene->font->DrawTextA(scene->sprite, "Static text", -1, &s, DT_CENTER | DT_VCENTER, 0xFFFFFFFF);
  }
  scene->sprite->End();
  scene->device->EndScene();
}

void BM_Direct(benchmark::State& state) {
  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* device = MakeDevice(&d3d);
  if (!device) {
    state.SkipWithError("no device");
    return;
  }
  PrepareFolder(device);
  DirectScene scene{device, nullptr, nullptr, nullptr};
  D3DXCreateSprite(device, &scene.sprite);
  D3DXCreateFontA(device, 14, 0, FW_NORMAL, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, DEFAULT_QUALITY,
                  DEFAULT_PITCH | FF_DONTCARE, "Arial", &scene.font);
  D3DXCreateTextureFromFileA(device, "UI\\Default.dds", &scene.texture);
  // A pointer still null marks a failed creation; the releases below skip it and free the others.
  if (!scene.sprite || !scene.font || !scene.texture) {
    state.SkipWithError("no sprite, font or texture");
  } else {
    Run(state, g_Direct, &DrawDirect, &scene);
  }
  if (scene.texture) scene.texture->Release();
  if (scene.font) scene.font->Release();
  if (scene.sprite) scene.sprite->Release();
  device->Release();
  d3d->Release();
}

BENCHMARK(BM_Dialog)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_Direct)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (!bench_sample::RunBenchmarks(&argc, argv)) return 1;
  if (!g_Folder.empty()) std::filesystem::remove_all(g_Folder);
  // A benchmark filter can leave one side without frames, and then there is no ratio.
  if (g_Dialog.frames && g_Direct.frames)
    std::printf("dialog / direct frame time: %.2f (%.3f ms / %.3f ms)\n", g_Dialog.PerFrame() / g_Direct.PerFrame(),
                g_Dialog.PerFrame() * 1e3, g_Direct.PerFrame() * 1e3);
  return 0;
}
