/*
 * Packs icon strips into one byte string, growing the entry table, frame table and image data in a
 * single pass and joining them behind the header.
 */
#include "apps/sampledata/merged_image_file.h"

#include "apps/lh5pack/lh5_encoder.h"

namespace sampledata {
namespace {

void PutU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

}  // namespace

std::string MakeMergedImageFile(std::string_view id, int width, int height, const std::vector<IconFrames>& icons,
                                std::uint32_t method) {
  std::size_t frameCount = 0;
  for (const IconFrames& icon : icons) frameCount += icon.size();
  // Cutting at 39 leaves at least one zero byte after the text.
  std::string header(id.substr(0, 39));
  header.resize(40, '\0');
  PutU32(header, static_cast<std::uint32_t>(icons.size()));
  PutU32(header, static_cast<std::uint32_t>(width));
  PutU32(header, static_cast<std::uint32_t>(height));

  std::string entries, frames, data;
  // Frame offsets count from the file's start, so both table sizes must be known before packing: 2
  // icons with 3 frames in all give 52 + 24 + 24 = 100.
  const std::size_t dataAt = header.size() + 12 * icons.size() + 8 * frameCount;
  std::uint32_t firstFrame = 0;
  for (const IconFrames& icon : icons) {
    const std::size_t iconAt = data.size();
    for (const IconFrame& frame : icon) {
      PutU32(frames, static_cast<std::uint32_t>(dataAt + data.size()));
      PutU32(frames, 0);
      const auto block = lh5::MakeLzhBlock(reinterpret_cast<const std::uint8_t*>(frame.data()), frame.size() * 2, method);
      data.append(block.begin(), block.end());
    }
    // An icon without frames gets count 0, size 0 and the next icon's first frame.
    PutU32(entries, firstFrame);
    PutU32(entries, static_cast<std::uint32_t>(icon.size()));
    PutU32(entries, static_cast<std::uint32_t>(data.size() - iconAt));
    firstFrame += static_cast<std::uint32_t>(icon.size());
  }
  return header + entries + frames + data;
}

}  // namespace sampledata
