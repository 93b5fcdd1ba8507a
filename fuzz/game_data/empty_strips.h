// Icon strips without icons for the fuzz targets whose owners open strips at creation (the
// item catalogue, the skill tables): a valid 52-byte header held in memory at the
// description's path.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/base/fuzz_file.h"
#include "game/data/item_image.h"

inline void HoldEmptyStrip(const ItemImageDescStruct& desc) {
  const std::string path(desc.szPath);
  ItemImageHeaderStruct header{};
  std::memcpy(header.szIdStr, desc.szIdStr, sizeof header.szIdStr);
  header.nWidth = 2;
  header.nHeight = 2;
  HoldFuzzFile(path, reinterpret_cast<const std::uint8_t*>(&header), sizeof header);
}
