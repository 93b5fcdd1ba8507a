// Colour mixing of 16-bit pixels: the static mix tables (5- and 6-bit fields moved towards a
// target by level/31), the optional dynamic tables (products a * d / 255 and per-pixel channel
// tables), and the per-pixel tint, blend and premultiplied operations that the map, menus,
// fonts, icons and the surface effects call. Each operation picks the table or the arithmetic
// path by the ready flags at the time of the call; the two paths do not give equal results.
#pragma once

#include "platform/win32/win_types.h"

// T5[L][a][b] = b + (a - b) * L / 31 (5-bit fields) and T6 likewise for 6-bit fields.
extern BYTE g_MixTable5[32][32][32];
extern BYTE g_MixTable6[32][64][64];
// The dynamic tables while they exist (else null): g_pMixRows[a][d + 255] = a * d / 255 for a
// in 0..255, d in -255..255; g_pMixRed/Green/Blue[pixel] = the pixel's 8-bit channels in the
// pixel mode in force when they were filled.
extern short** g_pMixRows;
// The ready flag of the static tables (AreStaticMixTablesReady).
extern int g_nStaticMixReady;
extern WORD* g_pMixRed;
extern WORD* g_pMixGreen;
extern WORD* g_pMixBlue;

// A channel value held to 0..255.
inline int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// withDynamic non-zero: allocate and fill the dynamic tables first; then, always, the static
// ones. The game calls it once with 0.
void InitMixColorTables(int withDynamic);
// Allocates the dynamic block (tracked); a failure ends the program ("Init MixColor Table").
void AllocMixColorTables();
void FillMixColorTables();
void BuildStaticMixTables();
// Frees the dynamic block and clears both ready flags (the static tables stay filled).
void FreeMixColorTables();
// The static-tables-ready flag; pointers gets the row-pointer array and the R, G, B tables.
int GetMixColorTables(void* pointers[4]);
int AreStaticMixTablesReady();
int AreDynamicMixTablesReady();

// Moves a pixel towards (r, g, b) by level 0..255 (clamped).
void MixPixelColor(WORD* pixel, int r, int g, int b, int is565, int level);
void MixLineColor(WORD* pixels, int count, int r, int g, int b, int is565, int level);
// destination = first blended towards second by alpha (>= 255: second; < 6: first).
void BlendPixel(WORD* destination, const WORD* first, const WORD* second, int is565, int alpha);
// destination blended towards source by alpha (>= 255: source; <= 0: unchanged). Inline: the
// map, fonts and icons call it per pixel.
inline void AlphaPixel(WORD* destination, const WORD* source, int is565, int alpha);
// Premultiplied source (r, g, b) over the pixel: channel = source + dst - dst * alpha / 255.
void PremultipliedOverPixel(WORD* pixel, const int* r, const int* g, const int* b, int is565, int alpha);
// The same faded in by opacity; pure green sources, alpha < 1 and opacity < 1 do nothing.
void PremultipliedOverPixelFaded(WORD* pixel, const int* r, const int* g, const int* b, int is565, int alpha,
                                 int opacity);
// Un-premultiplies (r, g, b) by alpha into the pixel; alpha 0 keeps the pixel's own colour.
void SetPixelFromPremultiplied(WORD* pixel, const int* r, const int* g, const int* b, int is565, int alpha);

// Operations on separate channel bytes (planar pictures), results written back.
void FadeOverChannels(BYTE* r, BYTE* g, BYTE* b, const BYTE* alpha, int beneathR, int beneathG, int beneathB,
                      int opacity);
void FadeChannels(BYTE* r, BYTE* g, BYTE* b, const BYTE* alpha, int r2, int g2, int b2, int opacity);
void MixChannels(BYTE* r, BYTE* g, BYTE* b, int r2, int g2, int b2, int level);
// The byte at (x - left, y - top) of a plane covering rect, or 0 outside rect.
BYTE GetPlaneByte(int x, int y, const RECT* rect, const BYTE* plane);

// M[a][d] through the dynamic rows (a 0..255, d -255..255).
inline int MixProduct(int a, int d) { return g_pMixRows[a][d + 255]; }

// Every field of first moved towards the same field of second at table level l.
inline WORD BlendFieldsStatic(WORD first, WORD second, int is565, int l) {
  if (is565) {
    return static_cast<WORD>(g_MixTable5[l][second >> 11][first >> 11] << 11 |
                             g_MixTable6[l][(second >> 5) & 63][(first >> 5) & 63] << 5 |
                             g_MixTable5[l][second & 31][first & 31]);
  }
  return static_cast<WORD>(g_MixTable5[l][(second >> 10) & 31][(first >> 10) & 31] << 10 |
                           g_MixTable5[l][(second >> 5) & 31][(first >> 5) & 31] << 5 |
                           g_MixTable5[l][second & 31][first & 31]);
}

void AlphaPixelArithmetic(WORD* destination, WORD source, int is565, int alpha);

inline void AlphaPixel(WORD* destination, const WORD* source, int is565, int alpha) {
  if (alpha >= 255) {
    *destination = *source;
    return;
  }
  if (alpha <= 0) return;
  if (g_nStaticMixReady) {
    *destination = BlendFieldsStatic(*destination, *source, is565, alpha >> 3);
    return;
  }
  AlphaPixelArithmetic(destination, *source, is565, alpha);
}
