// Feeds TGA files from memory to ReadTGA, into 3-byte and into 4-byte pixels.
#include <cstddef>
#include <cstdint>

#include "base/core/memory_tracker.h"
#include "base/gfx/tga_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (int to32 = 0; to32 < 2; ++to32) {
    BYTE* pixels = nullptr;
    int width = 0, height = 0;
    if (ReadTGA(data, &pixels, &width, &height, to32, 1, size)) FreeMemory(pixels);
  }
  return 0;
}
