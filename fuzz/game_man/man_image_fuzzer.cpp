// Feeds unpacked 2D image data to the field character's reader: the head and every frame entry
// are checked and each frame's streams decoded; then the data, packed as the game stores it,
// is shown by a man whose sequence walks the first eight frames on a map with a depth band.
// Nothing may read outside the data or write outside a frame buffer.
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/file/zlib_block.h"
#include "fuzz/base/fuzz_file.h"
#include "game/core/all_design_file.h"
#include "game/data/game_data_hooks.h"
#include "game/data/man_class.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace {

void PutLe(std::vector<std::uint8_t>& out, std::int32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
}

// Frames larger than this are checked but not decoded, to keep the runs quick.
constexpr int kDecodeLimit = 256 * 256;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  SetExitGameThrows(true);
  std::strcpy(ManEditFileName_2DDynamicObjects, "edit.bin");
  std::strcpy(ManImageFileName_2DDynamicObjects, "image.bin");
  std::strcpy(ManImageFileIdStr, "ID");
  // One record: one action over frames 1..8.
  std::vector<std::uint8_t> edit(40, 0);
  edit[0] = 'I', edit[1] = 'D';
  PutLe(edit, 1);
  PutLe(edit, 52);
  PutLe(edit, 40 + 24 + 4 * 9);
  for (std::int32_t w : {16, 16, 16, 16, 1, 8, 1, 0, 0, 0}) PutLe(edit, w);
  for (std::int32_t w : {0, 8, 100, 0, 0, 0}) PutLe(edit, w);
  for (std::int32_t f : {1, 2, 3, 4, 5, 6, 7, 8, 0}) PutLe(edit, f);
  HoldFuzzFile("edit.bin", edit.data(), edit.size());
  std::uint8_t table[44 + 100] = {'I', 'D'};
  table[40] = 1;
  std::memcpy(table + 44, "obj.img", 8);
  HoldFuzzFile("image.bin", table, sizeof table);
  g_GameDataHooks.pfnMapGetScaleBand = [](MapClass*, int* band) {
    band[0] = 400, band[1] = 100, band[2] = 200, band[3] = 50;
  };
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Man2DImageView view;
  if (ParseMan2DImage(data, static_cast<DWORD>(size), &view) == Man2DImageReason::Ok) {
    std::vector<BYTE> buffer;
    for (int f = 0; f < view.nFrameCount && f < 16; ++f) {
      Man2DFrameStruct frame;
      if (GetMan2DFrame(data, static_cast<DWORD>(size), view, f, &frame) != Man2DImageReason::Ok) continue;
      if (frame.nWidth * frame.nHeight == 0 || frame.nWidth * frame.nHeight > kDecodeLimit) continue;
      buffer.assign(static_cast<std::size_t>(frame.nWidth) * frame.nHeight, 0);
      DecodeMan2DStream(data + view.dwPixelArea + frame.nPixelOffset, frame.nPixelSize, buffer.data(), frame.nWidth,
                        frame.nHeight);
      DecodeMan2DStream(data + view.dwAlphaArea + frame.nAlphaOffset, frame.nAlphaSize, buffer.data(), frame.nWidth,
                        frame.nHeight);
    }
  }
  DWORD packed = static_cast<DWORD>(size);
  BYTE* block = ZipLib_Compress(data, &packed);
  if (!block) return 0;
  HoldFuzzFile("obj.img", block, sizeof(ZipLibBlockHeader) + packed);
  FreeMemory(block);
  // Large frames are left to the checks above.
  for (int f = 0; f < view.nFrameCount && f < 8; ++f) {
    Man2DFrameStruct frame;
    if (GetMan2DFrame(data, static_cast<DWORD>(size), view, f, &frame) == Man2DImageReason::Ok &&
        frame.nWidth * frame.nHeight > kDecodeLimit)
      return 0;
  }
  try {
    ManClass man;
    man.m_ManInfo.NowImageID = man.m_ManInfo.DefaultImageID = 5001;
    man.LoadManImage(5001);
    for (int y : {450, 300, 200}) {
      man.SetPosition(100, y);
      for (int step = 0; step < 9; ++step) {
        man.m_Redraw = 1;
        man.Show();
        man.NextFrame();
      }
    }
  } catch (const ExitGameException&) {
  }
  return 0;
}
