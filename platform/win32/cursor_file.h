// Reader of Windows cursor files for LoadCursorFromFileA: a static cursor (.cur, also an
// icon file) or the first frame of an animated cursor (.ani, a RIFF "ACON" file), as 32-bit
// ARGB pixels with the hot spot. Files are outside data: every count, offset and size is
// checked against the file, and a file that does not hold a readable image is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct CursorImage {
  int width = 0;
  int height = 0;
  int hotX = 0;
  int hotY = 0;
  std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, top row first
};

// Reads the largest image of the file. Uncompressed bitmaps of 1, 4, 8, 24 and 32 bits per
// pixel are read (transparency from the alpha channel, or else from the mask); PNG images
// are not. False for anything else.
bool ReadCursorFile(const std::uint8_t* data, std::size_t size, CursorImage& image);
