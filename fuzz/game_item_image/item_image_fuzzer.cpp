// Feeds merged image files to the icon strip: the first byte says whether the input is the
// whole file or follows a valid ID text with a small frame size (so that the icon entries,
// frame tables and LZH frames behind the header are reached). Every icon the header counts
// (up to eight) is drawn in two slots in turn, with the clock stepping, and copied to 32 bits.
// A malformed file ends in the fatal exit report (thrown here); nothing may read outside it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/gfx/qk_surface.h"
#include "base/gfx/screen_layer.h"
#include "base/gfx/surface_ops.h"
#include "fuzz/base/fuzz_file.h"
#include "game/data/item_image.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/win_time.h"

// Any undefined behaviour ends the run, so that a wrapped size or offset is reported as a crash.
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace {

constexpr int kScreenWidth = 64;
constexpr int kScreenHeight = 48;
CQKSurface* g_pItemImageTarget = nullptr;

// A headless device with the screen layer on its back buffer, as the game sets it up.
void SetUpScreen() {
  IDirect3D9* direct3d = Direct3DCreate9(D3D_SDK_VERSION);
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = kScreenWidth;
  pp.BackBufferHeight = kScreenHeight;
  pp.BackBufferFormat = D3DFMT_R5G6B5;
  pp.BackBufferCount = 1;
  pp.SwapEffect = D3DSWAPEFFECT_COPY;
  pp.Windowed = TRUE;
  pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
  IDirect3DDevice9* device = nullptr;
  if (!direct3d ||
      direct3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device) != D3D_OK)
    std::abort();
  SetClipRect(0, 0, kScreenWidth, kScreenHeight);
  InitScreenLayer(nullptr, 0, kScreenWidth, kScreenHeight, 16, direct3d, device);
  IDirect3DSurface9* backBuffer = nullptr;
  device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
  AttachWorkSurface(backBuffer);
  AttachBackSurface(backBuffer);
  g_pItemImageTarget = CreateTrackedSurface(kScreenWidth, kScreenHeight, 0, 0, 0, __FILE__, __LINE__);
  if (!g_pItemImageTarget) std::abort();
}

void Exercise() {
  const ItemImageDescStruct desc = MakeItemImageDesc(0, "JX", "strip.img");
  try {
    ItemImageClass strip(&desc);
    int w = 0, h = 0;
    strip.GetItemImageSize(&w, &h);
    // Large frames are the reader's to refuse or allow; the harness keeps iterations quick.
    if (w * h > 64 * 64) return;
    strip.InitItemImageSlot(2);
    const int icons = strip.GetIconCount() < 8 ? strip.GetIconCount() : 8;
    for (int round = 0; round < 3; ++round) {
      for (int icon = 0; icon <= icons + 1; ++icon) {
        strip.DrawItemImage(-3 + 20 * round, 40 - w, 1 + icon % 2, icon, g_pItemImageTarget);
        AdvanceTestClock(120);
      }
    }
    for (int icon = 1; icon <= icons; ++icon) FreeMemory(strip.GetItemImageBits(icon, 2));
  } catch (const ExitGameException&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  SetExitGameThrows(true);
  SetTestClock(1000);
  SetUpScreen();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::string file;
  if (data[0] & 1) {
    file.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  } else {
    // ID "JX", then the count from the input, a frame of up to 8 x 8, and the rest.
    file.assign(40, '\0');
    file[0] = 'J';
    file[1] = 'X';
    const std::int32_t words[3] = {size > 1 ? data[1] % 10 : 1, size > 2 ? 1 + data[2] % 8 : 2, size > 3 ? 1 + data[3] % 8 : 2};
    file.append(reinterpret_cast<const char*>(words), sizeof words);
    if (size > 4) file.append(reinterpret_cast<const char*>(data + 4), size - 4);
  }
  HoldFuzzFile("strip.img", reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
  Exercise();
  return 0;
}
