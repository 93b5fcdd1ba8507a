// Feeds thumbnail files to the thumbnail reader: the head, the entry of a map id chosen by the
// input's last byte and its packed block. A picture comes back only with exactly width x height
// pixels; nothing may read outside the file or the block.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "base/core/memory_tracker.h"
#include "fuzz/base/fuzz_file.h"
#include "game/screens/save_map_image.h"
#include "platform/win32/win_path.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  HoldFuzzFile("SaveMap.Img", data, size);
  FILE* pFile = Win32Fopen("SaveMap.Img", "rb");
  if (!pFile) std::abort();
  const int nMapId = size > 0 ? static_cast<std::int8_t>(data[size - 1]) : 1;
  SaveMapImage image;
  const SaveMapImageStatus eStatus = ReadSaveMapImage(pFile, 0, static_cast<DWORD>(size), nMapId, &image);
  std::fclose(pFile);
  if (eStatus == SaveMapImageStatus::kImage) {
    if (!image.pPixels || image.nWidth < 1 || image.nHeight < 1) std::abort();
    // Every pixel is readable.
    volatile BYTE last = image.pPixels[static_cast<std::size_t>(image.nWidth) * image.nHeight * 4 - 1];
    (void)last;
    FreeMemory(image.pPixels);
  } else if (image.pPixels) {
    std::abort();
  }
  return 0;
}
