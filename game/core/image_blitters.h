// The shell's 16-bit blitters: alpha, mix and premultiplied copies of surfaces, masked images
// (16-bit pixels with an 8-bit mask plane) and planar images (red, green, blue and alpha planes,
// colours premultiplied), the spotlight and circle-tint family, the negative fade and the 24-bit
// copy. The field's dialog heads draw with AlphaBltMasked; the rest serve effects and tools.
//
// Rectangles are left, top, right, bottom (exclusive) in source coordinates, drawn at (x, y) of
// the destination. Only AlphaBltSurface clips (against the screen size); every other blitter
// draws nothing when its rectangle does not lie inside both images (a buffer's known bounds are
// its width and the rectangle's own top and left). A surface that does not lock draws nothing.
// Pixels are in the 2D layer's pixel mode (0: 5-5-5, else 5-6-5). Colours are 0x00BBGGRR.
#pragma once

#include "platform/win32/win_types.h"

class CQKSurface;

// Forwarders to the base library's per-pixel operations (mode 0: 5-5-5, else 5-6-5).
void ImgAlphaPixel(WORD* destination, const WORD* source, int pixelMode, int alpha);
void ImgBlendPixel(WORD* destination, const WORD* first, const WORD* second, int pixelMode, int alpha);
void ImgPremulPixel(WORD* destination, int red, int green, int blue, int pixelMode, int alpha);

// Copies a top-down blue, green, red buffer to the surface's top-left corner; pure green is
// transparent.
void Blt24BitToSurface(int width, int height, const BYTE* pixels, CQKSurface* destination);
// Clips a blit at (*x, *y) of rect to [0, widthLimit) x [0, heightLimit): a negative x or y moves
// the rectangle's edge in, a rectangle reaching past a limit is cut.
void ClipBltRect(int* x, int* y, RECT* rect, int widthLimit, int heightLimit);
// Source pixels other than the colour key blended over the destination at alpha (> 0).
void AlphaBltSurface(CQKSurface* destination, CQKSurface* source, int left, int top, int right, int bottom, int x,
                     int y, int alpha);
// Blends at alpha = mask - fade; mask levels under 5 after the fade and key pixels are skipped.
void AlphaBltMasked(CQKSurface* destination, const WORD* pixels, const BYTE* mask, int imageWidth, int left, int top,
                    int right, int bottom, int x, int y, int fade);
// Pixels whose mask is at least 248, mixed through the mix tables at level alpha / 8.
void MixBltMasked(CQKSurface* destination, const WORD* pixels, const BYTE* mask, int imageWidth, int left, int top,
                  int right, int bottom, int x, int y, int alpha);
// Premultiplied planar pixels with alpha over 5 over the destination, then faded in by level.
void PremulBltPlanar(CQKSurface* destination, const BYTE* red, const BYTE* green, const BYTE* blue,
                     const BYTE* alphaPlane, int imageWidth, int left, int top, int right, int bottom, int x, int y,
                     int level);

// Spotlight: tints the pixels outside a centred circle of radius min(width, height) * percent /
// 100 towards colour by tint, then blends them over the destination at alpha; circle tint treats
// the pixels inside it instead.
void SpotlightBltSurface(CQKSurface* destination, CQKSurface* source, int left, int top, int right, int bottom, int x,
                         int y, COLORREF colour, int tint, int alpha, int percent);
void SpotlightBltMasked(CQKSurface* destination, const WORD* pixels, const BYTE* mask, int imageWidth, int left,
                        int top, int right, int bottom, int x, int y, COLORREF colour, int tint, int alpha, int percent);
void SpotlightBltPlanar(CQKSurface* destination, const BYTE* red, const BYTE* green, const BYTE* blue,
                        const BYTE* alphaPlane, int imageWidth, int left, int top, int right, int bottom, int x, int y,
                        COLORREF colour, int tint, int alpha, int percent);
void CircleTintBltSurface(CQKSurface* destination, CQKSurface* source, int left, int top, int right, int bottom,
                          int x, int y, COLORREF colour, int tint, int alpha, int percent);
void CircleTintBltMasked(CQKSurface* destination, const WORD* pixels, const BYTE* mask, int imageWidth, int left,
                         int top, int right, int bottom, int x, int y, COLORREF colour, int tint, int alpha,
                         int percent);
void CircleTintBltPlanar(CQKSurface* destination, const BYTE* red, const BYTE* green, const BYTE* blue,
                         const BYTE* alphaPlane, int imageWidth, int left, int top, int right, int bottom, int x,
                         int y, COLORREF colour, int tint, int alpha, int percent);

// Top-left width x height: level 255 copies the source; below it the destination becomes the
// source's colour negative blended towards the source by level.
void NegativeFadeBlt(CQKSurface* destination, CQKSurface* source, int width, int height, int level);
