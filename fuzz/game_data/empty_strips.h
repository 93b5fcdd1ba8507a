// Icon strips without icons for the fuzz targets whose owners open strips at creation (the
// item catalogue, the skill tables): a valid 52-byte header at the description's path.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "fuzz/base/fuzz_file.h"
#include "game/data/item_image.h"

inline void WriteEmptyStrip(const ItemImageDescStruct& desc) {
  std::string path(desc.szPath);
  for (char& c : path)
    if (c == '\\') c = '/';
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  ItemImageHeaderStruct header{};
  std::memcpy(header.szIdStr, desc.szIdStr, sizeof header.szIdStr);
  header.nWidth = 2;
  header.nHeight = 2;
  WriteFuzzFile(path, reinterpret_cast<const std::uint8_t*>(&header), sizeof header);
}
