// Writer of merged image files (the icon strips of items and martial arts): a 52-byte header
// {ID text, icon count, frame width, frame height}, one {first frame, frame count, data size}
// entry per icon, one {offset, 0} entry per frame, then each icon's LZH frames one after
// another. The sample data set and the game data tests build their strips with it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sampledata {

// One frame: width x height 16-bit pixels, rows top first.
using IconFrame = std::vector<std::uint16_t>;
// The frames of one icon, shown in order.
using IconFrames = std::vector<IconFrame>;

// The file for icons 1..icons.size(); frames are packed with LZH method 5 (or stored with 0).
std::string MakeMergedImageFile(std::string_view id, int width, int height, const std::vector<IconFrames>& icons,
                                std::uint32_t method = 5);

}  // namespace sampledata
