// Colour mixing tables and per-pixel blending.
#include "base/gfx/color_mix.h"

#include <cstring>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/gfx/image_convert.h"
#include "base/gfx/screen_layer.h"

// Builds lookup tables for colour mixing and blends 16-bit pixels or separate channel bytes with
// them. InitMixColorTables fills the static tables and, on request, first a single heap block
// holding the dynamic ones; two ready flags then steer the pixel functions. Where a flag is clear,
// the function concerned computes the same kind of mix by division, so callers work before setup
// and after FreeMixColorTables, though results can differ slightly. The flags and table pointers
// are plain globals without locking.
BYTE g_MixTable5[32][32][32];
BYTE g_MixTable6[32][64][64];
short** g_pMixRows = nullptr;
int g_nStaticMixReady = 0;
WORD* g_pMixRed = nullptr;
WORD* g_pMixGreen = nullptr;
WORD* g_pMixBlue = nullptr;

namespace {

int g_nDynamicReady = 0;
// Owns the dynamic block. The row and channel pointers point into it and must not be freed on
// their own.
void* g_pMixBlock = nullptr;

// One entry for each difference from -255 to 255; index 255 is difference 0.
constexpr int kRowEntries = 511;
constexpr size_t kRowBytes = kRowEntries * sizeof(short);  // 1,022
constexpr size_t kChannelTableBytes = 0x20000;             // 65,536 u16 entries
// The row-pointer array (256 pointers of this machine's size), the 256 rows, then R, G, B:
// 0xA0200 bytes where pointers are 4 bytes.
constexpr size_t kPointerBytes = 256 * sizeof(short*);
constexpr size_t kBlockBytes = kPointerBytes + 256 * kRowBytes + 3 * kChannelTableBytes;

}  // namespace

void AllocMixColorTables() {
  void* block = AllocateMemory(kBlockBytes, 1, "_qkimgutil", __LINE__);
  if (!block) ExitGameReport(__FILE__, __LINE__, "Init MixColor Table", FILE_ERROR_MEMORY);
  g_pMixBlock = block;
  BYTE* bytes = static_cast<BYTE*>(block);
  // The pointer array comes first so that it has the alignment of the block itself; the short and
  // WORD tables behind it need only even offsets.
  g_pMixRows = reinterpret_cast<short**>(bytes);
  BYTE* row = bytes + kPointerBytes;
  for (int a = 0; a < 256; ++a, row += kRowBytes) g_pMixRows[a] = reinterpret_cast<short*>(row);
  // After 256 steps row stands just past the last product row, where the channel tables begin.
  g_pMixRed = reinterpret_cast<WORD*>(row);
  g_pMixGreen = reinterpret_cast<WORD*>(row + kChannelTableBytes);
  g_pMixBlue = reinterpret_cast<WORD*>(row + 2 * kChannelTableBytes);
}

void FillMixColorTables() {
  // Without a block there is nothing to fill, and the dynamic flag stays as it was.
  if (!g_pMixBlock) return;
  // Division truncates towards zero, so negative differences shrink in size like positive ones: a
  // 128 with d -3 gives -384 / 255 = -1.
  for (int a = 0; a < 256; ++a)
    for (int d = -255; d <= 255; ++d) g_pMixRows[a][d + 255] = static_cast<short>(a * d / 255);
  // The display's pixel mode is baked into the channel tables. After a mode change they must be
  // filled again, and callers using them must pass an is565 that agrees with it.
  int is565 = GetDisplayPixelMode() != 0;
  for (int p = 0; p < 65536; ++p) {
    WORD w = static_cast<WORD>(p);
    g_pMixRed[p] = static_cast<WORD>(Red8(w, is565));
    g_pMixGreen[p] = static_cast<WORD>(Green8(w, is565));
    g_pMixBlue[p] = static_cast<WORD>(Blue8(w));
  }
  // Set last, because readers index the tables on the strength of this flag alone.
  g_nDynamicReady = 1;
}

// Level 0 yields b and level 31 yields a exactly; between them the step is truncated towards b.
// With l 10, a 20 and b 5 the step is 150 / 31 = 4, giving 9.
void BuildStaticMixTables() {
  for (int l = 0; l < 32; ++l) {
    for (int a = 0; a < 32; ++a)
      for (int b = 0; b < 32; ++b) g_MixTable5[l][a][b] = static_cast<BYTE>((a - b) * l / 31 + b);
    for (int a = 0; a < 64; ++a)
      for (int b = 0; b < 64; ++b) g_MixTable6[l][a][b] = static_cast<BYTE>((a - b) * l / 31 + b);
  }
  g_nStaticMixReady = 1;
}

void InitMixColorTables(int withDynamic) {
  if (withDynamic) {
    AllocMixColorTables();
    FillMixColorTables();
  }
  BuildStaticMixTables();
}

void FreeMixColorTables() {
  if (g_pMixBlock) {
    FreeMemory(g_pMixBlock);
    g_pMixBlock = nullptr;
    g_pMixRows = nullptr;
    g_pMixRed = g_pMixGreen = g_pMixBlue = nullptr;
  }
  // Both flags must drop with the block, or the pixel functions would go on indexing through null
  // pointers.
  g_nDynamicReady = 0;
  g_nStaticMixReady = 0;
}

// The result speaks for the static tables only: it can be 1 while all four pointers are null.
int GetMixColorTables(void* pointers[4]) {
  pointers[0] = g_pMixRows;
  pointers[1] = g_pMixRed;
  pointers[2] = g_pMixGreen;
  pointers[3] = g_pMixBlue;
  return g_nStaticMixReady;
}

int AreStaticMixTablesReady() { return g_nStaticMixReady; }
int AreDynamicMixTablesReady() { return g_nDynamicReady; }

namespace {

// Moves every field of p towards the target fields (tr, tg, tb: 5-bit, green 6-bit in 5-6-5)
// through the static tables at table level l.
inline WORD MixFieldsStatic(WORD p, int tr, int tg, int tb, int is565, int l) {
  if (is565) {
    return static_cast<WORD>(g_MixTable5[l][tr][p >> 11] << 11 | g_MixTable6[l][tg][(p >> 5) & 63] << 5 |
                             g_MixTable5[l][tb][p & 31]);
  }
  // Bit 15 of a 5-5-5 pixel is neither read nor kept; the result has it clear.
  return static_cast<WORD>(g_MixTable5[l][tr][(p >> 10) & 31] << 10 | g_MixTable5[l][tg][(p >> 5) & 31] << 5 |
                           g_MixTable5[l][tb][p & 31]);
}

// Level 0 returns c and level 255 returns target. From 100 to 200 at level 128: (25500 + 12800) /
// 255 = 150. Nothing is clamped here.
inline int MixChannel8(int c, int target, int level) { return (c * 255 + (target - c) * level) / 255; }

}  // namespace

void MixLineColor(WORD* pixels, int count, int r, int g, int b, int is565, int level) {
  level = Clamp255(level);
  if (g_nStaticMixReady) {
    // Targets are 8-bit channels; anything outside 0..255 would index past the tables.
    int tr = Clamp255(r) >> 3, tb = Clamp255(b) >> 3;
    int tg = is565 ? Clamp255(g) >> 2 : Clamp255(g) >> 3;
    // 256 levels fold into 32 table levels: 0 to 7 leave the pixel as it is, and 248 to 255 land
    // exactly on the target fields.
    int l = level >> 3;
    for (int i = 0; i < count; ++i) pixels[i] = MixFieldsStatic(pixels[i], tr, tg, tb, is565, l);
    return;
  }
  for (int i = 0; i < count; ++i) {
    WORD p = pixels[i];
    pixels[i] = PackRGB16(MixChannel8(Red8(p, is565), r, level), MixChannel8(Green8(p, is565), g, level),
                          MixChannel8(Blue8(p), b, level), is565);
  }
}

void MixPixelColor(WORD* pixel, int r, int g, int b, int is565, int level) {
  MixLineColor(pixel, 1, r, g, b, is565, level);
}

void BlendPixel(WORD* destination, const WORD* first, const WORD* second, int is565, int alpha) {
  if (alpha >= 255) {
    *destination = *second;
    return;
  }
  // The table path would treat 6 and 7 the same way, since both shift down to level 0.
  if (alpha < 6) {
    *destination = *first;
    return;
  }
  // Both inputs are read before the write, so destination may be the same pixel as either of them.
  WORD f = *first, s = *second;
  if (g_nStaticMixReady) {
    *destination = BlendFieldsStatic(f, s, is565, alpha >> 3);
    return;
  }
  auto channel = [alpha](int c1, int c2) {
    int v = (c1 * 255 + (c2 - c1) * alpha) / 255;
    return v > 255 ? 255 : v;
  };
  *destination = PackRGB16(channel(Red8(f, is565), Red8(s, is565)), channel(Green8(f, is565), Green8(s, is565)),
                           channel(Blue8(f), Blue8(s)), is565);
}

// The fallback of AlphaPixel, which has already dealt with alpha at or below 0 and at or above
// 255. Alpha is not clamped here, so a direct caller must keep it in range.
void AlphaPixelArithmetic(WORD* destination, WORD source, int is565, int alpha) {
  WORD d = *destination;
  *destination = PackRGB16(MixChannel8(Red8(d, is565), Red8(source, is565), alpha),
                           MixChannel8(Green8(d, is565), Green8(source, is565), alpha),
                           MixChannel8(Blue8(d), Blue8(source), alpha), is565);
}

void PremultipliedOverPixel(WORD* pixel, const int* r, const int* g, const int* b, int is565, int alpha) {
  WORD p = *pixel;
  int src[3] = {*r, *g, *b};
  int out[3];
  if (g_nDynamicReady) {
    int a = Clamp255(alpha);
    int dst[3] = {g_pMixRed[p], g_pMixGreen[p], g_pMixBlue[p]};
    // The product is symmetric, so the channel can serve as row and alpha as difference. With dst
    // 200, alpha 128 and source 60: 60 + 200 - 100 = 160. The clamp catches sources brighter than
    // their alpha allows.
    for (int i = 0; i < 3; ++i) out[i] = Clamp255(src[i] + dst[i] - MixProduct(dst[i], a));
  } else {
    int dst[3] = {Red8(p, is565), Green8(p, is565), Blue8(p)};
    for (int i = 0; i < 3; ++i) out[i] = Clamp255(src[i] + dst[i] - dst[i] * alpha / 255);
  }
  *pixel = PackRGB16(out[0], out[1], out[2], is565);
}

void PremultipliedOverPixelFaded(WORD* pixel, const int* r, const int* g, const int* b, int is565, int alpha,
                                 int opacity) {
  if (alpha < 1 || opacity < 1) return;
  // Pure green marks a transparent source pixel.
  if (*r == 0 && *g == 255 && *b == 0) return;
  if (alpha > 255) alpha = 255;
  if (opacity > 255) opacity = 255;
  WORD p = *pixel;
  int src[3] = {*r, *g, *b};
  int dst[3];
  if (g_nDynamicReady) {
    dst[0] = g_pMixRed[p];
    dst[1] = g_pMixGreen[p];
    dst[2] = g_pMixBlue[p];
  } else {
    dst[0] = Red8(p, is565);
    dst[1] = Green8(p, is565);
    dst[2] = Blue8(p);
  }
  int out[3];
  for (int i = 0; i < 3; ++i) {
    // First the full composite, then a move from the old channel towards it by opacity.
    int over = Clamp255(dst[i] - dst[i] * alpha / 255 + src[i]);
    // Both values lie in 0..255, so their difference fits the product row. Rounding differs when
    // darkening: from 200 to 100 at opacity 128 the table gives 200 - 50 = 150, the division 38200
    // / 255 = 149.
    out[i] = g_nDynamicReady ? dst[i] + MixProduct(opacity, over - dst[i])
                             : (opacity * over + (255 - opacity) * dst[i]) / 255;
  }
  *pixel = PackRGB16(out[0], out[1], out[2], is565);
}

void SetPixelFromPremultiplied(WORD* pixel, const int* r, const int* g, const int* b, int is565, int alpha) {
  WORD p = *pixel;
  int out[3];
  // Alpha 0 would divide by zero. Otherwise 60 at alpha 128 becomes 15300 / 128 = 119, and the
  // clamp holds channels that exceed their alpha.
  if (alpha != 0) {
    out[0] = Clamp255(*r * 255 / alpha);
    out[1] = Clamp255(*g * 255 / alpha);
    out[2] = Clamp255(*b * 255 / alpha);
  } else {
    out[0] = Red8(p, is565);
    out[1] = Green8(p, is565);
    out[2] = Blue8(p);
  }
  *pixel = PackRGB16(out[0], out[1], out[2], is565);
}

void FadeOverChannels(BYTE* r, BYTE* g, BYTE* b, const BYTE* alpha, int beneathR, int beneathG, int beneathB,
                      int opacity) {
  // Only fully opaque pixels go on, and the next test leaves black ones alone.
  if (*alpha < 255 || opacity < 1) return;
  if (*r == 0 && *g == 0 && *b == 0) return;
  if (opacity > 255) opacity = 255;
  BYTE* channels[3] = {r, g, b};
  int beneath[3] = {Clamp255(beneathR), Clamp255(beneathG), Clamp255(beneathB)};
  for (int i = 0; i < 3; ++i) {
    int over = Clamp255(beneath[i] - beneath[i] * *alpha / 255 + *channels[i]);
    // Opacity runs towards the colour beneath: 255 replaces the channel with it, while small
    // values keep nearly all of the channel.
    int v = g_nDynamicReady ? over + MixProduct(opacity, beneath[i] - over)
                            : (opacity * beneath[i] + (255 - opacity) * over) / 255;
    *channels[i] = static_cast<BYTE>(v);
  }
}

// Moves opaque, non-black pixels towards (r2, g2, b2); opacity 255 reaches it. The targets are not
// clamped before the byte cast, so they must be 0..255.
void FadeChannels(BYTE* r, BYTE* g, BYTE* b, const BYTE* alpha, int r2, int g2, int b2, int opacity) {
  if (*alpha <= 254 || opacity < 1) return;
  if (*r == 0 && *g == 0 && *b == 0) return;
  if (opacity > 255) opacity = 255;
  *r = static_cast<BYTE>((opacity * r2 + (255 - opacity) * *r) / 255);
  *g = static_cast<BYTE>((opacity * g2 + (255 - opacity) * *g) / 255);
  *b = static_cast<BYTE>((opacity * b2 + (255 - opacity) * *b) / 255);
}

// Unlike FadeChannels this has no alpha or black test, so black pixels are mixed too.
void MixChannels(BYTE* r, BYTE* g, BYTE* b, int r2, int g2, int b2, int level) {
  level = Clamp255(level);
  *r = static_cast<BYTE>((r2 * level + *r * (255 - level)) / 255);
  *g = static_cast<BYTE>((g2 * level + *g * (255 - level)) / 255);
  *b = static_cast<BYTE>((b2 * level + *b * (255 - level)) / 255);
}

BYTE GetPlaneByte(int x, int y, const RECT* rect, const BYTE* plane) {
  if (x < rect->left || x >= rect->right || y < rect->top || y >= rect->bottom) return 0;
  // Rows are packed at the rectangle's width without padding. For left 10, right 20 and top 5, the
  // point (12, 7) reads index 2 * 10 + 2 = 22.
  return plane[static_cast<size_t>(y - rect->top) * (rect->right - rect->left) + (x - rect->left)];
}
