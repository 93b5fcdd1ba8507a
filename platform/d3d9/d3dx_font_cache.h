// What a font of D3DXCreateFontA keeps between DrawText calls, seen from outside for tests and
// measurements. Each font keeps the layout of the texts it drew last (keyed by the text bytes,
// the rectangle and the format flags) and composes each line's glyphs into line images on pages
// of its own, so that an unchanged text costs one quad a line and no layout work.
#pragma once

#include "platform/d3d9/d3dx9.h"

// The most texts a font keeps laid out; the least recently drawn one makes room for a new one.
constexpr UINT kD3DXFontTextCacheSize = 256;

struct D3DXFontCacheCounts {
  UINT nCachedTexts = 0;  // texts whose layout the font holds now
  UINT nLayouts = 0;      // texts laid out since the font was made (each a cache miss)
  UINT nLinePages = 0;    // pages of line images the font holds now
  UINT nLineImages = 0;   // line images composed since the font was made
  UINT nGlyphPages = 0;   // glyph page textures the font holds now (made when first drawn from)
};

// The counts of a font made by D3DXCreateFontA; false (counts untouched) for null or another font.
bool D3DXFontGetCacheCounts(ID3DXFont* pFont, D3DXFontCacheCounts* pCounts);

// Whether fonts compose line images (on by default). Off, each glyph is its own quad from the
// glyph pages: the picture a line image must equal, for tests.
void D3DXFontSetLineImages(bool bOn);
