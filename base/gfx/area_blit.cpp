// Area tint and blend blitters: surfaces, 16-bit buffers with masks and planar R, G, B, A
// pictures drawn tinted (and faded by an opacity) onto a surface. Every rectangle is cut to
// the destination (and a source surface) so nothing is drawn outside either.
#include <cstring>

#include "base/gfx/color_mix.h"
#include "base/gfx/image_convert.h"
#include "base/gfx/screen_layer.h"
#include "base/gfx/surface_ops.h"

namespace {

// The destination locked whole, with the pixel layout of the screen.
struct Target {
  CQKSurface* surface;
  QKSurfaceDesc d{};
  // Read once as the Target is made, so one blit uses one layout for all its pixels: nonzero is
  // 5-6-5, zero 5-5-5.
  int is565 = GetDisplayPixelMode() != 0;
  // Fills d, so At and the width and height in d may be used after a successful lock and until the
  // surface is unlocked.
  bool Lock() { return LockSurface(surface, &d, nullptr) != 0; }
  WORD* At(int x, int y) const {
    // The pitch counts bytes and x counts pixels, so the row is added before the cast. With a
    // pitch of 2048, pixel (3, 2) lies 4096 + 6 bytes in.
    return reinterpret_cast<WORD*>(static_cast<BYTE*>(d.pBits) + static_cast<size_t>(y) * d.nPitch) + x;
  }
};

// Cuts the source rectangle [left, right) x [top, bottom) placed at (x, y) to the destination
// (and to sourceWidth x sourceHeight when given); calls draw(sourceX, sourceY, destinationX,
// destinationY) for every pixel left.
template <typename Draw>
void ForEachPlaced(int left, int top, int right, int bottom, int x, int y, int destinationWidth,
                   int destinationHeight, int sourceWidth, int sourceHeight, Draw draw) {
  // Cutting columns off the left moves the placement by as many, so the remaining pixels stay
  // where they were. With left -3 and x 10, source column 0 belongs at 13; after the cut left is 0
  // and x is 13.
  if (left < 0) {
    x -= left;
    left = 0;
  }
  if (top < 0) {
    y -= top;
    top = 0;
  }
  // A negative source size means no bound is known. The pixel buffer callers pass -1, so their
  // right and bottom must already lie within the buffer.
  if (sourceWidth >= 0 && right > sourceWidth) right = sourceWidth;
  if (sourceHeight >= 0 && bottom > sourceHeight) bottom = sourceHeight;
  for (int sy = top; sy < bottom; ++sy) {
    int dy = y + sy - top;
    // The destination is cut by skipping, so x and y may be negative: at x = -2 the first two
    // columns are passed over. An empty or reversed rectangle runs no loop at all.
    if (dy < 0 || dy >= destinationHeight) continue;
    for (int sx = left; sx < right; ++sx) {
      int dx = x + sx - left;
      if (dx < 0 || dx >= destinationWidth) continue;
      draw(sx, sy, dx, dy);
    }
  }
}

// The tint of one channel: static tables (fields), dynamic tables or arithmetic (8-bit).
inline int TintChannel8(int source, int tint, int level) {
  if (AreDynamicMixTablesReady()) return source + MixProduct(level, tint - source);
  // Weighted average whose weights add up to 255: source 100, tint 200 and level 128 give (25600 +
  // 12700) / 255 = 150.
  return (tint * level + (255 - level) * source) / 255;
}

// A 16-bit pixel tinted towards (tr, tg, tb) by level: static tables when ready, else 8-bit.
WORD TintPixelStaticOrArithmetic(WORD p, int tr, int tg, int tb, int level, int is565) {
  if (AreStaticMixTablesReady()) {
    // The tables are indexed by level, tint and source, each cut to table width: level 128 picks
    // row 16 and a red tint of 200 picks column 25. The level must not exceed 255, which keeps the
    // row at 31 or less. The source channel is used as stored, without widening to 8 bits.
    int l = level >> 3;
    if (is565)
      return static_cast<WORD>(g_MixTable5[l][tr >> 3][p >> 11] << 11 | g_MixTable6[l][tg >> 2][(p >> 5) & 63] << 5 |
                               g_MixTable5[l][tb >> 3][p & 31]);
    // In 5-5-5 green has five bits as well, so it uses the 5-bit table, and the mask on red drops
    // the unused top bit.
    return static_cast<WORD>(g_MixTable5[l][tr >> 3][(p >> 10) & 31] << 10 |
                             g_MixTable5[l][tg >> 3][(p >> 5) & 31] << 5 | g_MixTable5[l][tb >> 3][p & 31]);
  }
  // Level 255 gives exactly the tint, and inputs from 0 to 255 cannot leave that range, so no
  // clamp is needed.
  auto ch = [level](int s, int t) { return (t * level + (255 - level) * s) / 255; };
  return PackRGB16(ch(Red8(p, is565), tr), ch(Green8(p, is565), tg), ch(Blue8(p), tb), is565);
}

// Tint then fade by opacity over the destination pixel (the blend blitters).
WORD TintBlendPixel(WORD source, WORD destination, int tr, int tg, int tb, int level, int opacity, int is565) {
  int s[3] = {Red8(source, is565), Green8(source, is565), Blue8(source)};
  int d[3] = {Red8(destination, is565), Green8(destination, is565), Blue8(destination)};
  int t[3] = {tr, tg, tb};
  int out[3];
  for (int i = 0; i < 3; ++i) {
    int tinted = TintChannel8(s[i], t[i], level);
    // The second mix starts from the destination: tinted 150 over 50 at opacity 64 gives (9600 +
    // 9550) / 255 = 75.
    out[i] = AreDynamicMixTablesReady() ? d[i] + MixProduct(opacity, tinted - d[i])
                                        : (tinted * opacity + (255 - opacity) * d[i]) / 255;
  }
  return PackRGB16(out[0], out[1], out[2], is565);
}

// The planar rule: t = source moved towards the tint, then the destination moved towards t by
// the pixel's alpha (and by opacity for the blend form).
WORD PlanarPixel(const BYTE* s, int a, WORD destination, const int* tint, int level, int opacity, int is565) {
  int d[3] = {Red8(destination, is565), Green8(destination, is565), Blue8(destination)};
  int out[3];
  bool dynamic = AreDynamicMixTablesReady();
  for (int i = 0; i < 3; ++i) {
    // The division cuts towards zero, so the result leans towards the source in both directions.
    // Source 200, tint 100 and level 128 give 200 - 50 = 150, where the weighted average of
    // TintChannel8 gives 149.
    int t = dynamic ? s[i] + MixProduct(level, tint[i] - s[i]) : s[i] + (tint[i] - s[i]) * level / 255;
    int c = Clamp255(dynamic ? d[i] + MixProduct(a, Clamp255(t) - d[i]) : d[i] + (t - d[i]) * a / 255);
    // A negative opacity leaves this step out, while 0 takes it and returns the destination value.
    // For example, destination 50 and c 128 at opacity 128 give 50 + 39 = 89.
    if (opacity >= 0) c = Clamp255(dynamic ? d[i] + MixProduct(opacity, c - d[i]) : d[i] + (c - d[i]) * opacity / 255);
    out[i] = c;
  }
  return PackRGB16(out[0], out[1], out[2], is565);
}

// Serves both surface forms: a negative opacity means tint alone, 0 to 255 tint and fade. Returns
// 0 for a null surface or a failed lock, and 1 otherwise, even when nothing was drawn.
int SurfaceRegion(CQKSurface* destination, CQKSurface* source, int left, int top, int right, int bottom, int x, int y,
                  COLORREF tint, int level, int opacity) {
  if (!destination || !source) return 0;
  if (level > 255) level = 255;
  if (opacity > 255) opacity = 255;
  bool blend = opacity >= 0;
  // Ends before any lock when the level is too low. Static tables drop the low three bits, so
  // levels up to 7 would all use row 0; there the tint form starts at 8. In the blend form a level
  // below 1 draws nothing, whatever the opacity.
  if (blend ? level < 1 : (AreStaticMixTablesReady() ? level < 8 : level < 1)) return 1;
  Target dst{destination};
  QKSurfaceDesc s{};
  if (!LockSurface(source, &s, nullptr)) return 0;
  if (!dst.Lock()) {
    // The source is already locked here and must be released before leaving.
    source->Unlock();
    return 0;
  }
  int tr = GetRValue(tint), tg = GetGValue(tint), tb = GetBValue(tint);
  WORD key = GetColorKey();
  ForEachPlaced(left, top, right, bottom, x, y, dst.d.nWidth, dst.d.nHeight, s.nWidth, s.nHeight,
                [&](int sx, int sy, int dx, int dy) {
                  WORD p = reinterpret_cast<const WORD*>(static_cast<const BYTE*>(s.pBits) +
                                                         static_cast<size_t>(sy) * s.nPitch)[sx];
                  // Key-coloured source pixels are transparent: the destination keeps its pixel.
                  if (p == key) return;
                  WORD* d = dst.At(dx, dy);
                  *d = blend ? TintBlendPixel(p, *d, tr, tg, tb, level, opacity, dst.is565)
                             : TintPixelStaticOrArithmetic(p, tr, tg, tb, level, dst.is565);
                });
  destination->Unlock();
  source->Unlock();
  return 1;
}

// The pixels and the mask share one stride, counted in elements rather than bytes. A negative
// opacity selects tint alone, as in SurfaceRegion.
int MaskedPixels(CQKSurface* destination, const WORD* pixels, const BYTE* mask, int stride, int left, int top,
                 int right, int bottom, int x, int y, COLORREF tint, int level, int opacity) {
  if (!destination || !pixels || !mask) return 0;
  if (level > 255) level = 255;
  if (opacity > 255) opacity = 255;
  bool blend = opacity >= 0;
  if (blend ? level < 1 : (AreStaticMixTablesReady() ? level < 8 : level < 1)) return 1;
  Target dst{destination};
  if (!dst.Lock()) return 0;
  int tr = GetRValue(tint), tg = GetGValue(tint), tb = GetBValue(tint);
  WORD key = GetColorKey();
  ForEachPlaced(left, top, right, bottom, x, y, dst.d.nWidth, dst.d.nHeight, -1, -1, [&](int sx, int sy, int dx, int dy) {
    // ForEachPlaced never passes a negative sy, so the unsigned cast is sound. With stride 64,
    // pixel (3, 2) has index 131.
    size_t i = static_cast<size_t>(sy) * stride + sx;
    WORD p = pixels[i];
    // The mask is a yes or no test, not a weight: 4 is skipped, while 5 and 255 draw alike.
    if (mask[i] < 5 || p == key) return;
    WORD* d = dst.At(dx, dy);
    *d = blend ? TintBlendPixel(p, *d, tr, tg, tb, level, opacity, dst.is565)
               : TintPixelStaticOrArithmetic(p, tr, tg, tb, level, dst.is565);
  });
  destination->Unlock();
  return 1;
}

int PlanarPixels(CQKSurface* destination, const BYTE* red, const BYTE* green, const BYTE* blue, const BYTE* alpha,
                 int stride, int left, int top, int right, int bottom, int x, int y, COLORREF tint, int level,
                 int opacity) {
  if (!destination || !red || !green || !blue || !alpha) return 0;
  // Unlike the 16-bit forms, level 0 does not return early: the picture is still drawn by its
  // alpha, just untinted.
  level = Clamp255(level);
  // -1 is the mark for no fade and must escape the clamp; turned into 0 it would leave the
  // destination showing unchanged.
  if (opacity != -1) opacity = Clamp255(opacity);
  Target dst{destination};
  if (!dst.Lock()) return 0;
  int t[3] = {GetRValue(tint), GetGValue(tint), GetBValue(tint)};
  ForEachPlaced(left, top, right, bottom, x, y, dst.d.nWidth, dst.d.nHeight, -1, -1, [&](int sx, int sy, int dx, int dy) {
    size_t i = static_cast<size_t>(sy) * stride + sx;
    int a = alpha[i];
    // Alpha 5 is skipped here and 6 is drawn, but faintly, since alpha also weighs the mix in
    // PlanarPixel.
    if (a <= 5) return;
    BYTE s[3] = {red[i], green[i], blue[i]};
    // Pure green is this format's transparent colour whatever its alpha. It is tested on the
    // untinted bytes, so a tint that yields green is still drawn.
    if (s[0] == 0 && s[1] == 255 && s[2] == 0) return;
    WORD* d = dst.At(dx, dy);
    *d = PlanarPixel(s, a, *d, t, level, opacity, dst.is565);
  });
  destination->Unlock();
  return 1;
}

}  // namespace

int TintSurfaceCopy(CQKSurface* source, CQKSurface* destination, int width, int height, COLORREF tint, int level) {
  if (!source || !destination) return 0;
  if (level < 1) return 1;
  if (level > 255) level = 255;
  // Nothing is cut to size here: if either surface is smaller than the area, the call draws
  // nothing and still returns 1. That is what lets the loops below run without bounds tests.
  if (source->GetWidth() < width || source->GetHeight() < height || destination->GetWidth() < width ||
      destination->GetHeight() < height || width <= 0 || height <= 0)
    return 1;
  Target dst{destination};
  QKSurfaceDesc s{};
  if (!LockSurface(source, &s, nullptr)) return 0;
  if (!dst.Lock()) {
    source->Unlock();
    return 0;
  }
  int tr = GetRValue(tint), tg = GetGValue(tint), tb = GetBValue(tint);
  WORD key = GetColorKey();
  for (int y = 0; y < height; ++y) {
    const WORD* from = reinterpret_cast<const WORD*>(static_cast<const BYTE*>(s.pBits) + static_cast<size_t>(y) * s.nPitch);
    WORD* to = dst.At(0, y);
    // Key-coloured pixels are copied unchanged, so the destination becomes transparent there too,
    // whereas the region forms leave its old pixel.
    for (int x = 0; x < width; ++x)
      to[x] = from[x] == key ? from[x] : TintPixelStaticOrArithmetic(from[x], tr, tg, tb, level, dst.is565);
  }
  destination->Unlock();
  source->Unlock();
  return 1;
}

int TintSurfaceRegion(CQKSurface* destination, CQKSurface* source, int left, int top, int right, int bottom, int x,
                      int y, COLORREF tint, int level) {
  // The -1 selects the form without a fade.
  return SurfaceRegion(destination, source, left, top, right, bottom, x, y, tint, level, -1);
}

int TintMaskedPixels(CQKSurface* destination, const WORD* pixels, const BYTE* mask, int stride, int left, int top,
                     int right, int bottom, int x, int y, COLORREF tint, int level) {
  return MaskedPixels(destination, pixels, mask, stride, left, top, right, bottom, x, y, tint, level, -1);
}

int TintPlanarPixels(CQKSurface* destination, const BYTE* red, const BYTE* green, const BYTE* blue, const BYTE* alpha,
                     int stride, int left, int top, int right, int bottom, int x, int y, COLORREF tint, int level) {
  return PlanarPixels(destination, red, green, blue, alpha, stride, left, top, right, bottom, x, y, tint, level, -1);
}

int TintBlendSurfaceRegion(CQKSurface* destination, CQKSurface* source, int left, int top, int right, int bottom,
                           int x, int y, COLORREF tint, int level, int opacity) {
  // A negative opacity is raised to 0, since SurfaceRegion would take it as tint alone and draw at
  // full strength.
  return SurfaceRegion(destination, source, left, top, right, bottom, x, y, tint, level, opacity < 0 ? 0 : opacity);
}

int TintBlendMaskedPixels(CQKSurface* destination, const WORD* pixels, const BYTE* mask, int stride, int left,
                          int top, int right, int bottom, int x, int y, COLORREF tint, int level, int opacity) {
  return MaskedPixels(destination, pixels, mask, stride, left, top, right, bottom, x, y, tint, level,
                      opacity < 0 ? 0 : opacity);
}

int TintBlendPlanarPixels(CQKSurface* destination, const BYTE* red, const BYTE* green, const BYTE* blue,
                          const BYTE* alpha, int stride, int left, int top, int right, int bottom, int x, int y,
                          COLORREF tint, int level, int opacity) {
  // Without the raise to 0, an opacity of exactly -1 would switch the fade off in PlanarPixels.
  return PlanarPixels(destination, red, green, blue, alpha, stride, left, top, right, bottom, x, y, tint, level,
                      opacity < 0 ? 0 : opacity);
}
