// Feeds image sets to the image-region menu: the first byte picks the alpha-plane switch and
// whether the picture is read as 5-5-5 or 5-6-5; the rest is the unpacked set (count, size,
// regions, pixels, alpha plane), stored behind a valid ID text. A set the base class refuses
// ends in the fatal exit report (thrown here). Every region (and the numbers around the table)
// is turned into a picture and drawn in software, whole, faded and in parts, at positions that
// reach past the surface's edges: regions from the file may lie anywhere, and nothing may read
// outside the picture or write outside the surface.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/gfx/color_mix.h"
#include "base/gfx/qk_surface.h"
#include "base/gfx/screen_layer.h"
#include "base/gfx/surface_ops.h"
#include "fuzz/base/fuzz_file.h"
#include "game/gui/panels/menu_class_ex.h"
#include "platform/d3d9/d3d9.h"

// Any undefined behaviour ends the run, so that a wrapped size or offset is reported as a crash.
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace {

constexpr int kSurfaceWidth = 24, kSurfaceHeight = 16;
constexpr char kId[] = "MenuFuzz";
// Regions larger than this are the reader's to allow; the harness keeps iterations quick.
constexpr int64_t kMaxPictureArea = 256 * 256;
CQKSurface* g_pRegionTarget = nullptr;

// A headless device with the screen layer on its back buffer, and a surface to draw on.
void SetUpScreen() {
  IDirect3D9* direct3d = Direct3DCreate9(D3D_SDK_VERSION);
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = kSurfaceWidth;
  pp.BackBufferHeight = kSurfaceHeight;
  pp.BackBufferFormat = D3DFMT_R5G6B5;
  pp.BackBufferCount = 1;
  pp.SwapEffect = D3DSWAPEFFECT_COPY;
  pp.Windowed = TRUE;
  pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
  IDirect3DDevice9* device = nullptr;
  if (!direct3d ||
      direct3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device) != D3D_OK)
    std::abort();
  SetClipRect(0, 0, kSurfaceWidth, kSurfaceHeight);
  InitScreenLayer(nullptr, 0, kSurfaceWidth, kSurfaceHeight, 16, direct3d, device);
  BuildStaticMixTables();
  g_pRegionTarget = CreateTrackedSurface(kSurfaceWidth, kSurfaceHeight, 0, 0, 0, __FILE__, __LINE__);
  if (!g_pRegionTarget) std::abort();
}

void Exercise(CMenuClassEx& menu) {
  const int count = menu.GetItemCount() < 12 ? menu.GetItemCount() : 12;
  for (int n = 0; n <= count + 1; ++n) {
    RECT r{};
    const bool known = menu.GetItemRect(n, &r) != 0;
    const int64_t width = static_cast<int64_t>(r.right) - r.left, height = static_cast<int64_t>(r.bottom) - r.top;
    const bool empty = width <= 0 || height <= 0;
    // Sides past 2^20 count as too large for a picture, so the product cannot overflow.
    const int64_t area = empty ? 0 : width > 1 << 20 || height > 1 << 20 ? INT64_MAX : width * height;
    BYTE* picture = menu.GetRegionImage(n - 1, 200);
    if (known && !empty && area <= kMaxPictureArea && width <= 1 << 14 && height <= 1 << 14) {
      if (!picture) std::abort();  // a small region always has a picture
      // The block must hold width x height x 4 bytes.
      volatile BYTE sum = static_cast<BYTE>(picture[0] + picture[area * 4 - 1]);
      (void)sum;
    } else if ((!known || empty) && picture) {
      std::abort();
    }
    FreeMemory(picture);
    if (known && area > kMaxPictureArea) continue;
    menu.ShowMenuImage(-3 + 7 * n, kSurfaceHeight - 5 * n, n, g_pRegionTarget);
    menu.ShowMenuImageEx(kSurfaceWidth - 2, -2, n, g_pRegionTarget, 100);
    menu.ShowMenuImagePart(-1, 3, n, 60, g_pRegionTarget);
    menu.ShowMenuImagePartV(2, -1, n, 150, g_pRegionTarget);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  SetExitGameThrows(true);
  SetUpScreen();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  const int alpha = data[0] & 1;
  ApplyBackBufferFormat(data[0] & 2 ? D3DFMT_X1R5G5B5 : D3DFMT_R5G6B5);
  const auto body = static_cast<std::uint32_t>(size - 1);
  std::string file(kId, sizeof kId);
  file.resize(40, '\0');
  for (std::uint32_t v : {body, body, 0u})
    for (int shift = 0; shift < 32; shift += 8) file += static_cast<char>((v >> shift) & 0xFF);
  file.append(reinterpret_cast<const char*>(data + 1), body);
  auto* block = static_cast<BYTE*>(AllocateMemory(1, file.size(), __FILE__, __LINE__));
  if (!block) return 0;
  std::memcpy(block, file.data(), file.size());
  try {
    CMenuClassEx menu(block, static_cast<DWORD>(file.size()), "Menu\\fuzz.img", kId, 1, 1, alpha);
    Exercise(menu);
  } catch (const ExitGameException&) {
  }
  return 0;
}
