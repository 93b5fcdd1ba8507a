/*
 * Draws rectangles of 16-bit surfaces, masked pixel buffers and planar buffers onto a destination
 * surface. A blitter packs its rectangle into a BlitArea and passes BlitSurface or BlitBuffer a
 * lambda that decides and writes one pixel; these two check the bounds, hold the locks and walk
 * the rows. The pixel format, and the colour key where one applies, are read once before the walk.
 * The spotlight and circle-tint functions share three helpers that differ by source kind, with a
 * flag choosing the side of the circle. Nothing is kept between calls.
 */
#include "game/core/image_blitters.h"

#include <algorithm>
#include <cstdlib>

#include "base/gfx/color_mix.h"
#include "base/gfx/image_convert.h"
#include "base/gfx/qk_surface.h"
#include "base/gfx/screen_layer.h"
#include "base/gfx/surface_ops.h"

namespace {

// A whole surface locked for the lifetime of the object.
class LockedSurface {
 public:
  // The body runs after the members have their defaults, so a null surface or a failed lock leaves
  // m_bLocked false and the destructor unlocks nothing. Check IsLocked before using Row or Holds,
  // which rely on the descriptor the lock fills.
  explicit LockedSurface(CQKSurface* surface) : m_pSurface(surface) {
    if (surface && LockSurface(surface, &m_Desc, nullptr)) m_bLocked = true;
  }
  ~LockedSurface() {
    if (m_bLocked) m_pSurface->Unlock();
  }
  // A copy would unlock the same surface a second time, so copying is disabled.
  LockedSurface(const LockedSurface&) = delete;
  LockedSurface& operator=(const LockedSurface&) = delete;
  bool IsLocked() const { return m_bLocked; }
  // The pitch is in bytes and the pointer steps in 16-bit words, hence the halving: a pitch of
  // 1664 is 832 words per row. The pitch can exceed the visible width, so rows must be reached
  // through here and not by multiplying by nWidth.
  WORD* Row(int y) const { return static_cast<WORD*>(m_Desc.pBits) + static_cast<size_t>(y) * (m_Desc.nPitch / 2); }
  // The width x height block at (x, y) lies inside the surface.
  bool Holds(int x, int y, int width, int height) const {
    // The far edge may touch the limit: on a 640-wide surface x = 600 fits a width of 40 but not
    // 41. Empty or inverted sizes are refused, which is how a rectangle clipped away entirely ends
    // up drawing nothing.
    return x >= 0 && y >= 0 && width > 0 && height > 0 && x + width <= m_Desc.nWidth && y + height <= m_Desc.nHeight;
  }

 private:
  CQKSurface* m_pSurface;
  QKSurfaceDesc m_Desc{};
  bool m_bLocked = false;
};

// The source rectangle and the destination point of one blit.
struct BlitArea {
  // left and top are in the source, x and y in the destination, and both share one size, so
  // nothing is scaled. The brace initialisers below depend on this field order.
  int left, top, width, height, x, y;
};

BlitArea MakeArea(int left, int top, int right, int bottom, int x, int y) {
  return {left, top, right - left, bottom - top, x, y};
}

// A buffer source of imageWidth columns: its known bounds are the width and the origin.
bool BufferHolds(const BlitArea& a, int imageWidth) {
  // The buffer's height is not known here, so the caller must guarantee that rows up to top +
  // height - 1 exist.
  return a.left >= 0 && a.top >= 0 && a.width > 0 && a.height > 0 && a.left + a.width <= imageWidth;
}

// Calls fn(destination pixel, source index or column, column c, row k) for every pixel of the
// area, where the source index is (top + k) * imageWidth + left + c.
template <class Fn>
void WalkBuffer(LockedSurface& destination, const BlitArea& a, int imageWidth, Fn fn) {
  for (int k = 0; k < a.height; ++k) {
    WORD* row = destination.Row(a.y + k) + a.x;
    // Computed in size_t so that a large image does not overflow int. With imageWidth 64, top 2,
    // left 3 and k = 1 the base is 3 * 64 + 3 = 195. The same index addresses the pixels, the mask
    // and each colour plane.
    const size_t base = static_cast<size_t>(a.top + k) * static_cast<size_t>(imageWidth) + static_cast<size_t>(a.left);
    for (int c = 0; c < a.width; ++c) fn(row[c], base + static_cast<size_t>(c), c, k);
  }
}

// Unlike WalkBuffer this passes the source pixel itself, and it looks up each row on both sides
// because the two surfaces can have different pitches.
template <class Fn>
void WalkSurface(LockedSurface& destination, const LockedSurface& source, const BlitArea& a, Fn fn) {
  for (int k = 0; k < a.height; ++k) {
    WORD* row = destination.Row(a.y + k) + a.x;
    const WORD* from = source.Row(a.top + k) + a.left;
    for (int c = 0; c < a.width; ++c) fn(row[c], from[c], c, k);
  }
}

// Runs a masked-image blit after its checks.
template <class Fn>
void BlitBuffer(CQKSurface* destination, const BlitArea& a, int imageWidth, Fn fn) {
  // The source rectangle is tested first because it needs no lock; the destination's size is known
  // only once it is locked.
  if (!BufferHolds(a, imageWidth)) return;
  LockedSurface target(destination);
  if (!target.IsLocked() || !target.Holds(a.x, a.y, a.width, a.height)) return;
  WalkBuffer(target, a, imageWidth, fn);
}

template <class Fn>
void BlitSurface(CQKSurface* destination, CQKSurface* source, const BlitArea& a, Fn fn) {
  // Both locks last until the walk is over and are released in reverse order on every return path.
  LockedSurface target(destination);
  if (!target.IsLocked()) return;
  LockedSurface from(source);
  if (!from.IsLocked() || !target.Holds(a.x, a.y, a.width, a.height) ||
      !from.Holds(a.left, a.top, a.width, a.height))
    return;
  WalkSurface(target, from, a, fn);
}

int Is565() { return GetDisplayPixelMode() != PIXEL_MODE_555; }

// The centred circle of the spotlight and circle-tint members.
struct Circle {
  int cx, cy, r;
  // The centre and radius come from the blitted area, not the whole image. An area of 200 x 100 at
  // 50 percent has its centre at (100, 50) and radius 50. At 100 percent the circle reaches the
  // shorter sides, and the corners still lie outside.
  Circle(const BlitArea& a, int percent) : cx(a.width / 2), cy(a.height / 2), r(std::min(a.width, a.height) * percent / 100) {}
  bool Inside(int c, int k) const {
    const int dx = c - cx, dy = k - cy;
    // The two range tests reject far pixels before any multiplication. They also make a negative
    // radius hold no pixel, which the squared test alone would not, since r * r is positive again.
    return std::abs(dy) <= r && std::abs(dx) <= r && dy * dy + dx * dx <= r * r;
  }
};

// Tint-then-blend of one pixel: the source tinted towards colour by t, then blended over the
// destination at a.
WORD TintThenBlend(WORD destination, WORD source, COLORREF colour, int t, int a, int is565) {
  // A COLORREF keeps red in its low byte, so index 0 is red here as in the two arrays below. Blue8
  // needs no format flag because blue is the low five bits in both formats.
  const int colours[3] = {static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                          static_cast<int>((colour >> 16) & 0xFF)};
  const int from[3] = {Red8(source, is565), Green8(source, is565), Blue8(source)};
  const int to[3] = {Red8(destination, is565), Green8(destination, is565), Blue8(destination)};
  int out[3];
  for (int i = 0; i < 3; ++i) {
    // For a source of 100, a colour of 200 and t = 51 this gives (200 * 51 + 204 * 100) / 255 =
    // 120. Over a destination of 50 at a = 128 the next line gives (120 * 128 + 127 * 50) / 255 =
    // 85. With t and a in 0..255 the results stay in 0..255.
    const int c1 = (colours[i] * t + (255 - t) * from[i]) / 255;
    out[i] = (c1 * a + (255 - a) * to[i]) / 255;
  }
  return PackRGB16(out[0], out[1], out[2], is565);
}

// The planar rule: the premultiplied source tinted by t, laid over the destination at its own
// alpha m, then faded in by a.
WORD PlanarTint(WORD destination, const int source[3], int m, COLORREF colour, int t, int a, int is565) {
  const int colours[3] = {static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                          static_cast<int>((colour >> 16) & 0xFF)};
  const int to[3] = {Red8(destination, is565), Green8(destination, is565), Blue8(destination)};
  int out[3];
  for (int i = 0; i < 3; ++i) {
    // For source 100, colour 200, destination 50 and t, m and a all 128, c1 is 150, c2 is 100 and
    // the result is 75. Setting a to 0 leaves the destination's level as it was.
    const int c1 = source[i] + (colours[i] - source[i]) * t / 255;
    const int c2 = Clamp255(to[i] + (c1 - to[i]) * m / 255);
    out[i] = to[i] + (c2 - to[i]) * a / 255;
  }
  return PackRGB16(out[0], out[1], out[2], is565);
}

// The test is exact and made on 8-bit levels, before packing: (0, 254, 0) is still drawn.
bool IsPureGreen(int r, int g, int b) { return r == 0 && g == 255 && b == 0; }

// The spotlight (inside false: outside the circle) and circle-tint (inside true) members.
void TintSurfaceCircle(bool inside, CQKSurface* destination, CQKSurface* source, const BlitArea& a, COLORREF colour,
                       int tint, int alpha, int percent) {
  // A tint below 1 draws nothing at all, not even the untinted source.
  if (tint < 1) return;
  const int is565 = Is565();
  const WORD key = GetColorKey();
  // The circle uses the same area-relative column and row that the walk passes to the lambda, so
  // it moves with the destination point.
  const Circle circle(a, percent);
  const int t = std::min(tint, 255), al = Clamp255(alpha);
  BlitSurface(destination, source, a, [&](WORD& d, WORD s, int c, int k) {
    // Comparing with the flag picks the side to draw. Pixels on the other side are skipped, so the
    // destination shows through there unchanged.
    if (s != key && circle.Inside(c, k) == inside) d = TintThenBlend(d, s, colour, t, al, is565);
  });
}

void TintMaskedCircle(bool inside, CQKSurface* destination, const WORD* pixels, const BYTE* mask, int imageWidth,
                      const BlitArea& a, COLORREF colour, int tint, int alpha, int percent) {
  if (tint <= 0) return;
  const int is565 = Is565();
  const WORD key = GetColorKey();
  const Circle circle(a, percent);
  const int t = std::min(tint, 255), al = Clamp255(alpha);
  BlitBuffer(destination, a, imageWidth, [&](WORD& d, size_t i, int c, int k) {
    // The mask is only a gate here: levels 5 and 255 draw equally strongly, because the strength
    // comes from the alpha argument.
    if (mask[i] > 4 && pixels[i] != key && circle.Inside(c, k) == inside)
      d = TintThenBlend(d, pixels[i], colour, t, al, is565);
  });
}

void TintPlanarCircle(bool inside, CQKSurface* destination, const BYTE* red, const BYTE* green, const BYTE* blue,
                      const BYTE* alphaPlane, int imageWidth, const BlitArea& a, COLORREF colour, int tint, int alpha,
                      int percent) {
  const int is565 = Is565();
  const Circle circle(a, percent);
  // There is no early return for a zero tint, unlike the two helpers above: with t = 0 the source
  // is laid down in its own colours. The alpha plane acts twice, as a gate above 5 and as the
  // per-pixel weight in PlanarTint.
  const int t = Clamp255(tint), al = Clamp255(alpha);
  BlitBuffer(destination, a, imageWidth, [&](WORD& d, size_t i, int c, int k) {
    const int source[3] = {red[i], green[i], blue[i]};
    if (alphaPlane[i] > 5 && !IsPureGreen(source[0], source[1], source[2]) && circle.Inside(c, k) == inside)
      d = PlanarTint(d, source, alphaPlane[i], colour, t, al, is565);
  });
}

}  // namespace

// The base operations take a 5-6-5 flag instead of a mode number, so each forwarder turns every
// mode other than PIXEL_MODE_555 into 1.
void ImgAlphaPixel(WORD* destination, const WORD* source, int pixelMode, int alpha) {
  AlphaPixel(destination, source, pixelMode != PIXEL_MODE_555, alpha);
}

void ImgBlendPixel(WORD* destination, const WORD* first, const WORD* second, int pixelMode, int alpha) {
  BlendPixel(destination, first, second, pixelMode != PIXEL_MODE_555, alpha);
}

void ImgPremulPixel(WORD* destination, int red, int green, int blue, int pixelMode, int alpha) {
  PremultipliedOverPixel(destination, &red, &green, &blue, pixelMode != PIXEL_MODE_555, alpha);
}

void Blt24BitToSurface(int width, int height, const BYTE* pixels, CQKSurface* destination) {
  const int is565 = Is565();
  BlitBuffer(destination, MakeArea(0, 0, width, height, 0, 0), width, [&](WORD& d, size_t i, int, int) {
    // Rows are packed without padding: a width of 5 takes 15 bytes per row, not the 16 of a BMP
    // row.
    const BYTE* p = pixels + 3 * i;
    if (!IsPureGreen(p[2], p[1], p[0])) d = PackRGB16(p[2], p[1], p[0], is565);
  });
}

void ClipBltRect(int* x, int* y, RECT* rect, int widthLimit, int heightLimit) {
  // The near edges go first, so the far-edge tests below see the size already reduced. With x =
  // -10, a rectangle from 0 to 100 and a limit of 80, left becomes 10 and x becomes 0; the
  // remaining 90 columns are too many, so right becomes 10 + 80 = 90. A blit wholly outside leaves
  // an empty or inverted rectangle.
  if (*x < 0) {
    rect->left -= *x;
    *x = 0;
  }
  if (*y < 0) {
    rect->top -= *y;
    *y = 0;
  }
  if (*x + (rect->right - rect->left) > widthLimit) rect->right = rect->left + widthLimit - *x;
  if (*y + (rect->bottom - rect->top) > heightLimit) rect->bottom = rect->top + heightLimit - *y;
}

void AlphaBltSurface(CQKSurface* destination, CQKSurface* source, int left, int top, int right, int bottom, int x,
                     int y, int alpha) {
  if (alpha <= 0) return;
  // Clipped against the screen: the width first, then a negative point moves the source edge.
  int width = right - left, height = bottom - top;
  // The limit is measured from the unclipped x, which the step below corrects. On an 800-wide
  // screen, x = -10 and width 100 pass through here unchanged, then become left 10, width 90 and x
  // 0.
  width = std::min(width, GetScreenWidth() - x);
  height = std::min(height, GetScreenHeight() - y);
  if (x < 0) {
    left -= x;
    width += x;
    x = 0;
  }
  if (y < 0) {
    top -= y;
    height += y;
    y = 0;
  }
  const int is565 = Is565();
  const WORD key = GetColorKey();
  const int level = std::min(alpha, 255);
  // The clipping used the screen's size, but the surfaces' own bounds are still checked: a
  // destination smaller than the clipped area gets nothing.
  BlitSurface(destination, source, BlitArea{left, top, width, height, x, y}, [&](WORD& d, WORD s, int, int) {
    if (s != key) AlphaPixel(&d, &s, is565, level);
  });
}

void AlphaBltMasked(CQKSurface* destination, const WORD* pixels, const BYTE* mask, int imageWidth, int left, int top,
                    int right, int bottom, int x, int y, int fade) {
  const int is565 = Is565();
  const WORD key = GetColorKey();
  const int cut = std::min(fade, 255);
  BlitBuffer(destination, MakeArea(left, top, right, bottom, x, y), imageWidth, [&](WORD& d, size_t i, int, int) {
    // Fading subtracts from the mask, so faint edges vanish first. With a fade of 60 a mask of 200
    // blends at 140, while a mask of 64 leaves 4 and is skipped.
    const int a = mask[i] - cut;
    if (a >= 5 && pixels[i] != key) AlphaPixel(&d, &pixels[i], is565, a);
  });
}

void MixBltMasked(CQKSurface* destination, const WORD* pixels, const BYTE* mask, int imageWidth, int left, int top,
                  int right, int bottom, int x, int y, int alpha) {
  const int is565 = Is565();
  // Gives a mix level of 0 to 31: alpha 128 becomes 16 and 255 becomes 31. One level serves the
  // whole image, since the mask only selects pixels.
  const int level = std::clamp(alpha, 0, 255) / 8;
  BlitBuffer(destination, MakeArea(left, top, right, bottom, x, y), imageWidth, [&](WORD& d, size_t i, int, int) {
    if (mask[i] >= 248) d = BlendFieldsStatic(d, pixels[i], is565, level);
  });
}

void PremulBltPlanar(CQKSurface* destination, const BYTE* red, const BYTE* green, const BYTE* blue,
                     const BYTE* alphaPlane, int imageWidth, int left, int top, int right, int bottom, int x, int y,
                     int level) {
  const int is565 = Is565();
  // The opacity fades the image as a whole and is passed separately from each pixel's own plane
  // alpha.
  const int opacity = Clamp255(level);
  BlitBuffer(destination, MakeArea(left, top, right, bottom, x, y), imageWidth, [&](WORD& d, size_t i, int, int) {
    const int r = red[i], g = green[i], b = blue[i];
    if (alphaPlane[i] > 5 && !IsPureGreen(r, g, b))
      PremultipliedOverPixelFaded(&d, &r, &g, &b, is565, alphaPlane[i], opacity);
  });
}

void SpotlightBltSurface(CQKSurface* destination, CQKSurface* source, int left, int top, int right, int bottom, int x,
                         int y, COLORREF colour, int tint, int alpha, int percent) {
  // False selects the pixels outside the circle; the circle-tint functions pass true to the same
  // helpers.
  TintSurfaceCircle(false, destination, source, MakeArea(left, top, right, bottom, x, y), colour, tint, alpha,
                    percent);
}

void SpotlightBltMasked(CQKSurface* destination, const WORD* pixels, const BYTE* mask, int imageWidth, int left,
                        int top, int right, int bottom, int x, int y, COLORREF colour, int tint, int alpha,
                        int percent) {
  TintMaskedCircle(false, destination, pixels, mask, imageWidth, MakeArea(left, top, right, bottom, x, y), colour,
                   tint, alpha, percent);
}

void SpotlightBltPlanar(CQKSurface* destination, const BYTE* red, const BYTE* green, const BYTE* blue,
                        const BYTE* alphaPlane, int imageWidth, int left, int top, int right, int bottom, int x, int y,
                        COLORREF colour, int tint, int alpha, int percent) {
  TintPlanarCircle(false, destination, red, green, blue, alphaPlane, imageWidth,
                   MakeArea(left, top, right, bottom, x, y), colour, tint, alpha, percent);
}

void CircleTintBltSurface(CQKSurface* destination, CQKSurface* source, int left, int top, int right, int bottom,
                          int x, int y, COLORREF colour, int tint, int alpha, int percent) {
  TintSurfaceCircle(true, destination, source, MakeArea(left, top, right, bottom, x, y), colour, tint, alpha,
                    percent);
}

void CircleTintBltMasked(CQKSurface* destination, const WORD* pixels, const BYTE* mask, int imageWidth, int left,
                         int top, int right, int bottom, int x, int y, COLORREF colour, int tint, int alpha,
                         int percent) {
  TintMaskedCircle(true, destination, pixels, mask, imageWidth, MakeArea(left, top, right, bottom, x, y), colour,
                   tint, alpha, percent);
}

void CircleTintBltPlanar(CQKSurface* destination, const BYTE* red, const BYTE* green, const BYTE* blue,
                         const BYTE* alphaPlane, int imageWidth, int left, int top, int right, int bottom, int x,
                         int y, COLORREF colour, int tint, int alpha, int percent) {
  TintPlanarCircle(true, destination, red, green, blue, alphaPlane, imageWidth,
                   MakeArea(left, top, right, bottom, x, y), colour, tint, alpha, percent);
}

void NegativeFadeBlt(CQKSurface* destination, CQKSurface* source, int width, int height, int level) {
  const int is565 = Is565();
  const int l = Clamp255(level);
  // No colour key is tested, so every pixel of the area is overwritten, key-coloured ones
  // included.
  BlitSurface(destination, source, BlitArea{0, 0, width, height, 0, 0}, [&](WORD& d, WORD s, int, int) {
    if (l == 255) {
      d = s;
      return;
    }
    // Inverting all bits negates each colour field at once: white 0xFFFF becomes 0x0000. The old
    // destination pixel is replaced before the blend, so it has no influence on the result.
    d = static_cast<WORD>(~s);
    AlphaPixel(&d, &s, is565, l);
  });
}
