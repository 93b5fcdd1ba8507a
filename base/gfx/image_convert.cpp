// Pixel-format conversions, scaling and box fitting.
#include "base/gfx/image_convert.h"

#include <cstring>

#include "base/core/memory_tracker.h"
#include "base/gfx/pixel_convert_inline.h"
#include "base/gfx/screen_layer.h"

// Converts pictures between 24-bit and 16-bit pixels, with optional error-diffusion dithering, and
// also flips, scales and places them. Most loops read tightly packed rows, with 24-bit bytes in
// blue, green, red order. Callers pass the 16-bit layout as is565, except that MakeRGB16 takes it
// from the display mode. Both dithered image conversions run through DitherRows, which feeds
// DitherPixel24To16 one pixel at a time and keeps the errors between calls.
WORD MakeRGB16(int r, int g, int b) { return PackRGB16(r, g, b, GetDisplayPixelMode() != 0); }

WORD MakeRGB16FromColor(COLORREF color) {
  return MakeRGB16(GetRValue(color), GetGValue(color), GetBValue(color));
}

void Convert24To16Pixels(const BYTE* source, WORD* destination, int count, int is565) {
  for (int i = 0; i < count; ++i, source += 3) destination[i] = PackRGB16(source[2], source[1], source[0], is565);
}

void Convert24To16(const BYTE* source, WORD* destination, int width, int height, int is565) {
  if (width <= 0 || height <= 0) return;
  Convert24To16Pixels(source, destination, width * height, is565);
}

void Convert24To16FlipRows(const BYTE* source, WORD* destination, int width, int height, int is565) {
  // Source row 0 lands on the last destination row, which turns a bottom-up picture upright.
  for (int row = 0; row < height; ++row)
    Convert24To16Pixels(source + static_cast<size_t>(row) * width * 3,
                        destination + static_cast<size_t>(height - 1 - row) * width, width, is565);
}

namespace {

// One channel of the dither: v is the channel with its errors; returns the field and
// leaves the error in carry (and half of it in rowError when given).
inline int DitherChannel(int v, int fieldMax, int step, int* carry, int* rowError) {
  // Rounds to the nearest field, with ties going down: at step 8, 12 gives 1 with error 4, and 13
  // gives 2 with error -3.
  int field = step == 4 ? (v + 1) / 4 : (v + 3) / 8;
  // Carried errors can push v below 0 or past the top field, so the field is held in range before
  // it is packed.
  if (field < 0) field = 0;
  if (field > fieldMax) field = fieldMax;
  // Taken after the clamp, so the error includes what the clamp cut off: 255 at step 8 gives field
  // 31 and error 7.
  int error = v - field * step;
  // The two shares add up to the whole error even when it is odd: 7 splits into 3 for the row
  // below and 4 for the next pixel.
  if (rowError) {
    *rowError = error / 2;
    *carry = error - error / 2;
  } else {
    *carry = error;
  }
  return field;
}

void DitherRows(const BYTE* source, WORD* destination, int width, int height, int is565, int useRowErrors,
                bool flip) {
  if (width <= 0 || height <= 0) return;
  int* rowErrors = nullptr;
  if (useRowErrors) {
    rowErrors = static_cast<int*>(AllocateMemory(static_cast<size_t>(width) * 3, sizeof(int), __FILE__, __LINE__));
    // The first row has no row above it, so its errors must start at 0. If the allocation failed,
    // dithering goes on with the sideways carry alone.
    if (rowErrors) std::memset(rowErrors, 0, static_cast<size_t>(width) * 3 * sizeof(int));
  }
  for (int row = 0; row < height; ++row) {
    // The carry starts afresh on each row, so the right edge does not bleed into the next left
    // edge.
    int carry[3] = {0, 0, 0};
    const BYTE* s = source + static_cast<size_t>(row) * width * 3;
    // Only the destination is flipped; errors still travel in source order.
    BYTE* d = reinterpret_cast<BYTE*>(destination + static_cast<size_t>(flip ? height - 1 - row : row) * width);
    for (int x = 0; x < width; ++x) DitherPixel24To16(s, d, carry, rowErrors ? rowErrors + x * 3 : nullptr, is565);
  }
  FreeMemory(rowErrors);
}

}  // namespace

// Advances both references, source by 3 bytes and destination by 2, so callers must not step them
// again.
void DitherPixel24To16(const BYTE*& source, BYTE*& destination, int* carry, int* rowError, int is565) {
  int b = source[0], g = source[1], r = source[2];
  source += 3;
  WORD pixel;
  if (b == 0 && g == 255 && r == 0) {
    // Pure green is the transparent colour: it lands exactly on the key and no error
    // crosses it.
    carry[0] = carry[1] = carry[2] = 0;
    if (rowError) rowError[0] = rowError[1] = rowError[2] = 0;
    pixel = is565 ? static_cast<WORD>(63 << 5) : static_cast<WORD>(31 << 5);
  } else {
    // The slot is read as the error from the row above before the call overwrites it with the
    // share for the row below. One buffer therefore serves both rows.
    int blue = DitherChannel(b + carry[2] + (rowError ? rowError[2] : 0), 31, 8, &carry[2],
                             rowError ? &rowError[2] : nullptr);
    int green = is565 ? DitherChannel(g + carry[1] + (rowError ? rowError[1] : 0), 63, 4, &carry[1],
                                      rowError ? &rowError[1] : nullptr)
                      : DitherChannel(g + carry[1] + (rowError ? rowError[1] : 0), 31, 8, &carry[1],
                                      rowError ? &rowError[1] : nullptr);
    int red = DitherChannel(r + carry[0] + (rowError ? rowError[0] : 0), 31, 8, &carry[0],
                            rowError ? &rowError[0] : nullptr);
    pixel = is565 ? static_cast<WORD>(red << 11 | green << 5 | blue) : static_cast<WORD>(red << 10 | green << 5 | blue);
  }
  // Stored low byte first and bytewise, so the destination needs no alignment.
  destination[0] = static_cast<BYTE>(pixel);
  destination[1] = static_cast<BYTE>(pixel >> 8);
  destination += 2;
}

void Convert24To16Dither(const BYTE* source, WORD* destination, int width, int height, int is565,
                         int useRowErrors) {
  DitherRows(source, destination, width, height, is565, useRowErrors, false);
}

void Convert24To16DitherFlipRows(const BYTE* source, WORD* destination, int width, int height, int is565,
                                 int useRowErrors) {
  DitherRows(source, destination, width, height, is565, useRowErrors, true);
}

void DitherPixels24To16(const BYTE* source, WORD* destination, int count, int is565) {
  // One carry runs through all count pixels, with no break at row ends.
  int carry[3] = {0, 0, 0};
  BYTE* d = reinterpret_cast<BYTE*>(destination);
  for (int i = 0; i < count; ++i) DitherPixel24To16(source, d, carry, nullptr, is565);
}

// Returns a new tracked block that the caller must release with FreeMemory, or null for an empty
// picture or a failed allocation.
BYTE* ConvertHighColorTo24Bit(const WORD* pixels, int width, int height, int is565) {
  if (width <= 0 || height <= 0) return nullptr;
  size_t count = static_cast<size_t>(width) * height;
  BYTE* out = static_cast<BYTE*>(AllocateMemory(count, 3, __FILE__, __LINE__));
  if (!out) return nullptr;
  BYTE* d = out;
  for (size_t i = 0; i < count; ++i, d += 3) {
    WORD p = pixels[i];
    d[0] = static_cast<BYTE>(Blue8(p));
    d[1] = static_cast<BYTE>(Green8(p, is565));
    d[2] = static_cast<BYTE>(Red8(p, is565));
  }
  return out;
}

void Convert565To555Image(WORD* pixels, int width, int height) {
  if (width <= 0 || height <= 0) return;
  size_t count = static_cast<size_t>(width) * height;
  for (size_t i = 0; i < count; ++i) pixels[i] = Pixel565To555(pixels[i]);
}

void ConverFrom555To565Pixels(WORD* pixels, int count) {
  // Read once, so the whole batch is converted under the same key setting.
  int remap = IsColorKeyRemapped();
  for (int i = 0; i < count; ++i) pixels[i] = Pixel555To565(pixels[i], remap);
}

void ConverFrom555To565Image(WORD* pixels, int width, int height) {
  if (width <= 0 || height <= 0) return;
  ConverFrom555To565Pixels(pixels, width * height);
}

// Converts the pixels of a run stream in place and leaves its control words alone. A control of 2
// is followed by three pixels, a negative one by a single pixel. Both loops stop before a word
// that would cross size, so a cut-off stream ends early.
void ConverFrom555To565WordRuns(BYTE* stream, int size) {
  int remap = IsColorKeyRemapped();
  int pos = 0;
  while (pos + 2 <= size) {
    // The cast to short brings back the sign that tells the two kinds of run apart.
    int c = static_cast<short>(LoadPixel(stream + pos));
    pos += 2;
    int count = c >= 0 ? c + 1 : 1;
    for (int i = 0; i < count && pos + 2 <= size; ++i, pos += 2)
      StorePixel(stream + pos, Pixel555To565(LoadPixel(stream + pos), remap));
  }
}

// The buffers must not overlap, since rows are copied with memcpy.
void FlipImageRows(const BYTE* source, BYTE* destination, int rows, int pitch) {
  for (int i = 0; i < rows; ++i)
    std::memcpy(destination + static_cast<size_t>(i) * pitch, source + static_cast<size_t>(rows - 1 - i) * pitch,
                static_cast<size_t>(pitch));
}

namespace {

template <typename Pixel>
void ScaleNearest(int sourceWidth, int sourceHeight, const Pixel* source, int width, int height, Pixel* destination) {
  if (width < 1 || height < 1 || sourceWidth < 1 || sourceHeight < 1) return;
  // Steps are 8-bit fixed point, rounded down so that the last index stays inside the source. From
  // 100 to 30 pixels the step is 853, and column 29 reads 24737 >> 8 = 96.
  int xStep = (sourceWidth << 8) / width;
  int yStep = (sourceHeight << 8) / height;
  int ySum = 0;
  for (int r = 0; r < height; ++r, ySum += yStep) {
    const Pixel* row = source + static_cast<size_t>(ySum >> 8) * sourceWidth;
    Pixel* out = destination + static_cast<size_t>(r) * width;
    int xSum = 0;
    for (int c = 0; c < width; ++c, xSum += xStep) out[c] = row[xSum >> 8];
  }
}

}  // namespace

void ScaleImage8(int sourceWidth, int sourceHeight, const BYTE* source, int width, int height, BYTE* destination) {
  ScaleNearest(sourceWidth, sourceHeight, source, width, height, destination);
}

void ScaleImage16(int sourceWidth, int sourceHeight, const WORD* source, int width, int height,
                  WORD* destination) {
  ScaleNearest(sourceWidth, sourceHeight, source, width, height, destination);
}

int FitScalePercent(int width, int height, int boxWidth, int boxHeight, int percent) {
  // An empty picture or box has no percentage (the formula would divide by zero).
  if (width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0) return 0;
  long long w = width, h = height;
  // A picture that already fits keeps the requested percentage; it is never enlarged to fill the
  // box.
  if (w * percent / 100 <= boxWidth && h * percent / 100 <= boxHeight) return percent;
  // The side that overshoots more decides. For 400 x 300 in 200 x 200 at 100 percent, width gives
  // 200 and height 150, so the result is 100 * 200 / 400 = 50.
  if (w * percent / boxWidth < h * percent / boxHeight) return static_cast<int>(100LL * boxHeight / h);
  return static_cast<int>(100LL * boxWidth / w);
}

int PlaceScaledRect(int boxWidth, int boxHeight, int percent, int align, int left, int top, int right, int bottom,
                    RECT* out) {
  // An unknown alignment returns 0 and leaves out untouched.
  if (align < 0 || align > 6) return 0;
  int w = static_cast<int>(static_cast<long long>(right - left) * percent / 100);
  int h = static_cast<int>(static_cast<long long>(bottom - top) * percent / 100);
  // Negative when the scaled picture is larger than the box; centring then overhangs on both
  // sides.
  int dx = boxWidth - w, dy = boxHeight - h;
  // Alignments 0 to 2 run along the top, 3 is the middle, and 4 to 6 run along the bottom.
  static constexpr int kX[7] = {0, 1, 2, 1, 0, 1, 2};  // 0: left, 1: centre, 2: right
  static constexpr int kY[7] = {0, 0, 0, 1, 2, 2, 2};
  // The result is relative to the box; left and top served only to measure the size. A width of 50
  // in a box of 200 starts at 75 when centred and at 150 when right-aligned.
  int x = kX[align] == 0 ? 0 : (kX[align] == 1 ? dx / 2 : dx);
  int y = kY[align] == 0 ? 0 : (kY[align] == 1 ? dy / 2 : dy);
  *out = RECT{x, y, x + w, y + h};
  return 1;
}

const char* GetLibraryBanner() { return "Library V2.0 - 16-bit 2D drawing and file services"; }
