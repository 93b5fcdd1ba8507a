// Feeds arbitrary bytes to the cursor-file reader.
#include "platform/win32/cursor_file.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CursorImage image;
  // Only an accepted image is checked. Both sides are widened before multiplying, so the product
  // is not worked out in int.
  if (ReadCursorFile(data, size, image) &&
      image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
    __builtin_trap();
  return 0;
}
