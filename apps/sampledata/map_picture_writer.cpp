/*
 * Paints RGBA pictures in memory and encodes them into two kinds of image file. MapPictureBytes
 * cuts one picture into equal blocks and stores each as a JPEG, found through a table whose
 * offsets count from the end of that table. MergedMapImageBytes stores whole pictures with their
 * alpha as LZH blocks, found through offsets that count from the start of the file.
 */
#include "apps/sampledata/map_picture_writer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "apps/lh5pack/lh5_encoder.h"
#include "base/file/jpeg_file.h"

namespace sampledata {

namespace {

void AppendLe32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

}  // namespace

SamplePicture SamplePicture::Filled(int nWidth, int nHeight, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                    std::uint8_t a) {
  SamplePicture p;
  p.nWidth = nWidth, p.nHeight = nHeight;
  p.Rgba.resize(static_cast<std::size_t>(nWidth) * nHeight * 4);
  // Fill clips to nWidth and nHeight and writes into Rgba, so all three must be set first.
  p.Fill(0, 0, nWidth, nHeight, r, g, b, a);
  return p;
}

void SamplePicture::Fill(int nLeft, int nTop, int nRight, int nBottom, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                         std::uint8_t a) {
  for (int y = std::max(nTop, 0); y < std::min(nBottom, nHeight); ++y)
    for (int x = std::max(nLeft, 0); x < std::min(nRight, nWidth); ++x) {
      std::uint8_t* p = &Rgba[(static_cast<std::size_t>(y) * nWidth + x) * 4];
      p[0] = r, p[1] = g, p[2] = b, p[3] = a;
    }
}

std::string MapPictureBytes(const SamplePicture& picture, int bw, int bh, int nQuality) {
  const int nAcross = (picture.nWidth + bw - 1) / bw, nDown = (picture.nHeight + bh - 1) / bh;
  std::string table, data;
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(bw) * bh * 3);
  for (int r = 0; r < nDown; ++r)
    for (int c = 0; c < nAcross; ++c) {
      for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x) {
          const int px = std::min(c * bw + x, picture.nWidth - 1), py = std::min(r * bh + y, picture.nHeight - 1);
          std::memcpy(&rgb[(static_cast<std::size_t>(y) * bw + x) * 3], picture.At(px, py), 3);
        }
      BYTE* pJpeg = nullptr;
      const DWORD dwSize = EncodeJpegToMemory(bw, bh, nQuality, rgb.data(), &pJpeg);
      AppendLe32(table, 0);
      // Taken before the append below, so it is where this JPEG starts within data.
      AppendLe32(table, static_cast<std::uint32_t>(data.size()));
      AppendLe32(table, dwSize);
      data.append(reinterpret_cast<const char*>(pJpeg), dwSize);
      std::free(pJpeg);
    }
  return table + data;
}

std::string MergedMapImageBytes(std::string_view id, const std::vector<SamplePicture>& images) {
  std::string out(40, '\0');
  // At most 39 bytes are copied, so the 40-byte field keeps a closing zero.
  std::memcpy(out.data(), id.data(), std::min<std::size_t>(id.size(), 39));
  AppendLe32(out, static_cast<std::uint32_t>(images.size()));
  std::vector<std::vector<std::uint8_t>> blocks;
  for (const SamplePicture& p : images) {
    std::vector<std::uint8_t> bgra(p.Rgba.size());
    for (int y = 0; y < p.nHeight; ++y)
      for (int x = 0; x < p.nWidth; ++x) {
        // Rows are stored bottom-up, and each pixel as blue, green, red, alpha.
        const std::uint8_t* s = p.At(x, p.nHeight - 1 - y);
        std::uint8_t* d = &bgra[(static_cast<std::size_t>(y) * p.nWidth + x) * 4];
        d[0] = s[2], d[1] = s[1], d[2] = s[0], d[3] = s[3];
      }
    blocks.push_back(lh5::MakeLzhBlock(bgra.data(), bgra.size(), 5));
  }
  // The head is 40 bytes of id and 4 of count, then 16 for each entry: with two images the first
  // block starts at 76.
  std::uint32_t dwOffset = static_cast<std::uint32_t>(44 + 16 * images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    AppendLe32(out, static_cast<std::uint32_t>(images[i].nWidth));
    AppendLe32(out, static_cast<std::uint32_t>(images[i].nHeight));
    AppendLe32(out, dwOffset);
    AppendLe32(out, static_cast<std::uint32_t>(blocks[i].size()));
    dwOffset += static_cast<std::uint32_t>(blocks[i].size());
  }
  for (const auto& b : blocks) out.append(reinterpret_cast<const char*>(b.data()), b.size());
  return out;
}

}  // namespace sampledata
