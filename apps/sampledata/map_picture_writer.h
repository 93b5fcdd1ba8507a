// Writers of the small maps' pictures: the picture file ("Map\<name>.img": a table of 12-byte
// block entries, then the JPEG blocks in row order) and the merged image files of the layers
// and previews (a 44-byte header, 16-byte entries, LZH-packed bottom-up BGRA images). The
// sample data set and the field tests, fuzz seeds and benchmark build their pictures with them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sampledata {

// A picture of W x H pixels, rows top first, each pixel red, green, blue, alpha.
struct SamplePicture {
  int nWidth = 0, nHeight = 0;
  std::vector<std::uint8_t> Rgba;

  static SamplePicture Filled(int nWidth, int nHeight, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                              std::uint8_t a = 255);
  // Paints [left, right) x [top, bottom), clipped.
  void Fill(int nLeft, int nTop, int nRight, int nBottom, std::uint8_t r, std::uint8_t g, std::uint8_t b,
            std::uint8_t a = 255);
  const std::uint8_t* At(int x, int y) const { return &Rgba[(static_cast<std::size_t>(y) * nWidth + x) * 4]; }
};

// The picture file for blocks of bw x bh pixels ((W + bw - 1) / bw across, likewise down, the
// data file writer's counts); blocks reaching past the picture repeat its last column and row.
std::string MapPictureBytes(const SamplePicture& picture, int nBlockWidth, int nBlockHeight, int nQuality = 95);
// A merged image file of these images (1..n), packed with LZH method 5.
std::string MergedMapImageBytes(std::string_view id, const std::vector<SamplePicture>& images);

}  // namespace sampledata
