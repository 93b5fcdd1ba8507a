// The dialog toolkit's default texture "UI\Default.dds": a 512 x 512 A8R8G8B8 DDS image holding
// the default looks at the texture rectangles the toolkit's default elements name: the button
// face and its fill layer, the scroll bar's track, arrows and thumb, and the list box's back
// and selection bar. Everything else is transparent.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "apps/sampledata/sample_data_set.h"

namespace {

constexpr int kSide = 512;

void U32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 255));
}

class Canvas {
 public:
  Canvas() : m_Pixels(static_cast<size_t>(kSide) * kSide, 0) {}

  void Put(int x, int y, uint32_t argb) {
    if (x >= 0 && y >= 0 && x < kSide && y < kSide) m_Pixels[static_cast<size_t>(y) * kSide + x] = argb;
  }
  // [left, right) x [top, bottom).
  void Fill(int left, int top, int right, int bottom, uint32_t argb) {
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) Put(x, y, argb);
  }
  // A one-pixel frame just inside the rectangle.
  void Frame(int left, int top, int right, int bottom, uint32_t argb) {
    Fill(left, top, right, top + 1, argb);
    Fill(left, bottom - 1, right, bottom, argb);
    Fill(left, top, left + 1, bottom, argb);
    Fill(right - 1, top, right, bottom, argb);
  }
  // Rows blending from the top colour to the bottom colour (opaque).
  void Gradient(int left, int top, int right, int bottom, uint32_t topRgb, uint32_t bottomRgb) {
    const int rows = bottom - top;
    for (int y = top; y < bottom; ++y) {
      const int t = rows > 1 ? (y - top) * 255 / (rows - 1) : 0;
      uint32_t c = 0xFF000000;
      for (int shift = 0; shift < 24; shift += 8) {
        const int a = (topRgb >> shift) & 255, b = (bottomRgb >> shift) & 255;
        c |= static_cast<uint32_t>(a + (b - a) * t / 255) << shift;
      }
      Fill(left, y, right, y + 1, c);
    }
  }
  // Clears the corner pixel and its two neighbours of each corner, for a rounded look.
  void RoundCorners(int left, int top, int right, int bottom) {
    for (auto [x, y, dx, dy] : {std::array<int, 4>{left, top, 1, 1}, {right - 1, top, -1, 1},
                                {left, bottom - 1, 1, -1}, {right - 1, bottom - 1, -1, -1}}) {
      Put(x, y, 0);
      Put(x + dx, y, 0);
      Put(x, y + dy, 0);
    }
  }
  // A filled triangle pointing up (or down) centred in the rectangle.
  void Arrow(int left, int top, int right, int bottom, bool up, uint32_t argb) {
    const int cx = (left + right) / 2, height = (bottom - top) / 3, y0 = top + (bottom - top - height) / 2;
    for (int row = 0; row < height; ++row) {
      const int half = up ? row : height - 1 - row;
      Fill(cx - half - 1, y0 + row, cx + half + 1, y0 + row + 1, argb);
    }
  }

  std::string Dds() const {
    std::string out = "DDS ";
    U32(out, 124);
    U32(out, 0x100F);  // caps, height, width, pitch, pixel format
    U32(out, kSide);
    U32(out, kSide);
    U32(out, kSide * 4);
    U32(out, 0);  // depth
    U32(out, 0);  // mip levels
    for (int i = 0; i < 11; ++i) U32(out, 0);
    U32(out, 32);    // pixel format size
    U32(out, 0x41);  // RGB with alpha
    U32(out, 0);     // no FourCC
    U32(out, 32);
    U32(out, 0x00FF0000);
    U32(out, 0x0000FF00);
    U32(out, 0x000000FF);
    U32(out, 0xFF000000);
    U32(out, 0x1000);  // texture
    for (int i = 0; i < 4; ++i) U32(out, 0);
    for (uint32_t p : m_Pixels) U32(out, p);
    return out;
  }

 private:
  std::vector<uint32_t> m_Pixels;
};

}  // namespace

void WriteUiImages(SampleDataSet& set) {
  Canvas c;
  // Button face (0, 0, 136, 54): a blue-grey plate with a light rim.
  c.Gradient(0, 0, 136, 54, 0x6C7C9C, 0x2C3650);
  c.Frame(0, 0, 136, 54, 0xFFB8C4E0);
  c.Frame(1, 1, 135, 53, 0xFF485470);
  c.RoundCorners(0, 0, 136, 54);
  // Button fill (136, 0, 272, 54): a white plate of the same outline, tinted by the state colours.
  c.Fill(136, 0, 272, 54, 0xFFFFFFFF);
  c.RoundCorners(136, 0, 272, 54);
  // List box back (13, 124, 241, 265): a pale panel with a dark frame.
  c.Fill(13, 124, 241, 265, 0xFFE8E4D8);
  c.Frame(13, 124, 241, 265, 0xFF505868);
  // List box selection (17, 269, 241, 287): a blue bar.
  c.Gradient(17, 269, 241, 287, 0x3C64C8, 0x1C3C96);
  // Scroll bar up arrow (243, 124, 265, 144), track (243, 144, 265, 155), down arrow (243, 155, 265, 176).
  c.Gradient(243, 124, 265, 144, 0xA0A8B8, 0x707888);
  c.Frame(243, 124, 265, 144, 0xFF404858);
  c.Arrow(243, 124, 265, 144, true, 0xFFFFFFFF);
  c.Fill(243, 144, 265, 155, 0xFFC8CCD4);
  c.Fill(243, 144, 244, 155, 0xFF808890);
  c.Fill(264, 144, 265, 155, 0xFF808890);
  c.Gradient(243, 155, 265, 176, 0xA0A8B8, 0x707888);
  c.Frame(243, 155, 265, 176, 0xFF404858);
  c.Arrow(243, 155, 265, 176, false, 0xFFFFFFFF);
  // Scroll bar thumb (266, 123, 286, 167): a rounded light bar.
  c.Gradient(266, 123, 286, 167, 0x8494B4, 0x5C6C8C);
  c.Frame(266, 123, 286, 167, 0xFF303848);
  c.RoundCorners(266, 123, 286, 167);
  set.WriteFile("UI\\Default.dds", c.Dds());
}
