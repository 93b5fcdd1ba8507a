/*
 * Measures a plain file by seeking to its end and back, but takes a nonzero placement size as it
 * stands.
 */
#include "game/core/pack_image_stream.h"

std::int64_t PackImageStreamLength(FILE* file, const PackImagePlacement& placement) {
  if (placement.dwSize) return placement.dwSize;
  const long here = std::ftell(file);
  if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return 0;
  const long end = std::ftell(file);
  std::fseek(file, here, SEEK_SET);
  return end > static_cast<long>(placement.dwStart) ? end - static_cast<long>(placement.dwStart) : 0;
}
