// FontsClass in bitmap mode: Big5 font codes, the glyph and index files with every offset
// checked against its file, glyph fetch, the glyph cells rasterised into the glyph surface and
// copied colour-keyed onto the 16-bit target, smooth glyphs blended onto it, and the bitmap
// write members.
#include <algorithm>
#include <cstring>
#include <new>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/gfx/color_mix.h"
#include "base/gfx/qk_surface.h"
#include "base/gfx/screen_layer.h"
#include "base/gfx/surface_ops.h"
#include "base/text/fonts.h"
#include "base/text/menu_class.h"

int Big5ToFontCode(BYTE lead, BYTE trail, int language) {
  if (language == 2 || language == 3) return lead * 256 + trail;
  if (lead == 0xC6 && trail > 0xA0) return trail + 0x7F60;
  int base, row;
  if (lead >= 0xA1 && lead <= 0xA3) base = 0x8400, row = lead - 0xA1;
  else if (lead >= 0xA4 && lead <= 0xC6) base = 0x8800, row = lead - 0xA4;
  else if (lead >= 0xC7 && lead <= 0xC8) base = 0x805F, row = lead - 0xC7;
  else if (lead >= 0xC9 && lead <= 0xF9) base = 0x9D19, row = lead - 0xC9;
  else return 0;
  int t;
  if (trail >= 0x40 && trail <= 0x7E) t = trail - 0x40;
  else if (trail >= 0xA1 && trail <= 0xFE) t = trail - 0x62;
  else return 0;
  return row * 157 + t + base;
}

namespace {
int ReadI32(const BYTE* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
constexpr int kGlyphSurfaceSize = 512;
int CodeLimit(int language) { return (language == 2 || language == 3) ? 0x7EFF : 0x3B26; }
int SmoothIndexEntries(int language) { return (language == 2 || language == 3) ? 32510 : 15141; }
}  // namespace

void FontsClass::LoadAsciiFonts() {
  m_pAscii15 = LoadSource(m_Settings.Ascii15, &m_dwAscii15Size, true);
  m_pAscii24 = LoadSource(m_Settings.Ascii24, &m_dwAscii24Size, true);
}

void FontsClass::LoadGlyphFonts() {
  // Every bitmap font rasterises its cells here, the ASCII fonts of language 4 too. Without it
  // (no screen yet) the rasterised kinds draw nothing and only move the pen.
  if (!m_pGlyphSurface)
    m_pGlyphSurface =
        CreateTrackedSurface(kGlyphSurfaceSize, kGlyphSurfaceSize, 0, 1, 0, __FILE__, __LINE__);
  if (m_Settings.dwLanguage == 4) return;
  const bool gb = m_Settings.dwLanguage == 1;
  m_pCodeIndex = LoadSource(m_Settings.CodeIndex, &m_dwCodeIndexSize, true);
  m_pGlyphs16 = LoadSource(gb ? m_Settings.Glyphs16Chs : m_Settings.Glyphs16Cht, &m_dwGlyphs16Size, true);
  m_pGlyphs24 = LoadSource(gb ? m_Settings.Glyphs24Chs : m_Settings.Glyphs24Cht, &m_dwGlyphs24Size, true);
  auto loadList = [&](int count, const FontFileSource* sources, GlyphFontData** list, int* listCount, bool smooth) {
    if (count <= 0 || !sources) return;
    *list = new (std::nothrow) GlyphFontData[count];
    if (!*list) ExitGameReport(__FILE__, __LINE__, smooth ? "Init Smooth Font" : "Init User Font", FILE_ERROR_MEMORY);
    *listCount = count;
    for (int i = 0; i < count; ++i) {
      GlyphFontData& f = (*list)[i];
      const FontFileSource* s = sources + i * 5;
      f.pIndex = LoadSource(s[0], &f.dwIndexSize, true);
      f.pAscii = LoadSource(gb ? s[3] : s[1], &f.dwAsciiSize, true);
      f.pGlyphs = LoadSource(gb ? s[4] : s[2], &f.dwGlyphSize, true);
      const DWORD header = smooth ? 20 : 12;
      // A header that does not fit, or sizes that make no glyph, leave the font without glyphs.
      if (f.dwIndexSize < header) continue;
      f.nGlyphSize = ReadI32(f.pIndex);
      f.nRowBytes = ReadI32(f.pIndex + 4);
      f.nGlyphCount = ReadI32(f.pIndex + 8);
      if (smooth) f.nBits = ReadI32(f.pIndex + 12);
      if (f.nGlyphSize <= 0 || f.nGlyphSize > 100 || f.nRowBytes <= 0 || f.nRowBytes > 100 || f.nGlyphCount < 0 ||
          (smooth && (f.nBits < 1 || f.nBits > 4)) ||
          static_cast<long>(f.nGlyphSize) * f.nRowBytes > static_cast<long>(sizeof(m_GlyphBuffer))) {
        f.nGlyphSize = f.nRowBytes = f.nGlyphCount = f.nBits = 0;
        continue;
      }
      if (smooth) {
        DWORD levels = header + 2u * SmoothIndexEntries(static_cast<int>(m_Settings.dwLanguage));
        DWORD needed = (1u << f.nBits) - 2u;
        if (levels + needed <= f.dwIndexSize) f.pLevels = f.pIndex + levels;
      }
    }
  };
  loadList(m_Settings.nUserFonts, m_Settings.pUserFonts, &m_pUserFonts, &m_nUserFontCount, false);
  loadList(m_Settings.nSmoothFonts, m_Settings.pSmoothFonts, &m_pSmoothFonts, &m_nSmoothFontCount, true);
}

void FontsClass::ReleaseGlyphFonts() {
  if (m_pGlyphSurface) ReleaseTrackedSurface(m_pGlyphSurface);
  m_pGlyphSurface = nullptr;
  for (BYTE** p : {&m_pCodeIndex, &m_pGlyphs16, &m_pGlyphs24, &m_pAscii15, &m_pAscii24}) {
    if (*p) FreeMemory(*p);
    *p = nullptr;
  }
  auto freeList = [](GlyphFontData*& list, int& count) {
    for (int i = 0; i < count; ++i)
      for (BYTE* p : {list[i].pIndex, list[i].pGlyphs, list[i].pAscii})
        if (p) FreeMemory(p);
    delete[] list;
    list = nullptr;
    count = 0;
  };
  freeList(m_pUserFonts, m_nUserFontCount);
  freeList(m_pSmoothFonts, m_nSmoothFontCount);
}

int FontsClass::GetGlyph16(BYTE lead, BYTE trail) {
  std::memset(m_GlyphBuffer, 0, 32);
  int i = Big5ToFontCode(lead, trail, static_cast<int>(m_Settings.dwLanguage)) - 0x8000;
  if (i < 0 || i > CodeLimit(static_cast<int>(m_Settings.dwLanguage)) || !m_pCodeIndex) return 32;
  if (static_cast<DWORD>(i) * 2 + 2 > m_dwCodeIndexSize) return 32;
  int glyph = (m_pCodeIndex[i * 2] | (m_pCodeIndex[i * 2 + 1] << 8)) - 1;
  if (glyph < 0 || static_cast<DWORD>(glyph + 1) * 32 > m_dwGlyphs16Size) return 32;
  std::memcpy(m_GlyphBuffer, m_pGlyphs16 + glyph * 32, 32);
  return 32;
}

int FontsClass::GetGlyph24(BYTE lead, BYTE trail) {
  std::memset(m_GlyphBuffer, 0, 72);
  int i = Big5ToFontCode(lead, trail, static_cast<int>(m_Settings.dwLanguage)) - 0x8000;
  if (i < 0 || i > CodeLimit(static_cast<int>(m_Settings.dwLanguage)) || !m_pCodeIndex) return 72;
  if (static_cast<DWORD>(i) * 2 + 2 > m_dwCodeIndexSize) return 72;
  int glyph = (m_pCodeIndex[i * 2] | (m_pCodeIndex[i * 2 + 1] << 8)) - 1;
  if (glyph < 0 || static_cast<DWORD>(glyph + 1) * 72 > m_dwGlyphs24Size) return 72;
  std::memcpy(m_GlyphBuffer, m_pGlyphs24 + glyph * 72, 72);
  return 72;
}

namespace {
int FetchListGlyph(const GlyphFontData& f, BYTE lead, BYTE trail, int language, DWORD header, BYTE* buffer) {
  int bytes = f.nGlyphSize * f.nRowBytes;
  std::memset(buffer, 0, bytes);
  int i = Big5ToFontCode(lead, trail, language) - 0x8001;
  if (i < 0 || i > CodeLimit(language) || !f.pIndex) return bytes;
  if (header + static_cast<DWORD>(i) * 2 + 2 > f.dwIndexSize) return bytes;
  int glyph = (f.pIndex[header + i * 2] | (f.pIndex[header + i * 2 + 1] << 8)) - 1;
  if (glyph < 0 || glyph >= f.nGlyphCount) return bytes;
  if ((static_cast<DWORD>(glyph) + 1) * static_cast<DWORD>(bytes) > f.dwGlyphSize) return bytes;
  std::memcpy(buffer, f.pGlyphs + static_cast<size_t>(glyph) * bytes, bytes);
  return bytes;
}
}  // namespace

int FontsClass::GetUserGlyph(BYTE lead, BYTE trail, int font) {
  if (font < 0 || font >= m_nUserFontCount) return 0;
  return FetchListGlyph(m_pUserFonts[font], lead, trail, static_cast<int>(m_Settings.dwLanguage), 12, m_GlyphBuffer);
}

int FontsClass::GetSmoothGlyph(BYTE lead, BYTE trail, int font) {
  if (font < 0 || font >= m_nSmoothFontCount) return 0;
  return FetchListGlyph(m_pSmoothFonts[font], lead, trail, static_cast<int>(m_Settings.dwLanguage), 20,
                        m_GlyphBuffer);
}

namespace {
// The colour of a glyph drawn in one pass: the second colour in shadow mode, unless it is the
// colour key (then there is no shadow), else the text colour.
WORD GlyphColour(int mode, DWORD colour, DWORD colour2) {
  if (mode == 1 && static_cast<WORD>(colour2) != GetColorKey()) return static_cast<WORD>(colour2);
  return static_cast<WORD>(colour);
}

// The bytes of a file from offset on; null when the offset lies outside the file.
const BYTE* FileTail(const BYTE* data, DWORD size, size_t offset, size_t* bytes) {
  *bytes = 0;
  if (!data || offset >= size) return nullptr;
  *bytes = size - offset;
  return data + offset;
}

WORD* PixelAt(const QKSurfaceDesc& d, int x, int y) {
  return reinterpret_cast<WORD*>(static_cast<BYTE*>(d.pBits) + static_cast<size_t>(y) * d.nPitch) + x;
}
}  // namespace

// A cell in the glyph surface, from its top-left corner: `top` key rows as wide as the cell,
// then `rows` rows of `left` key pixels, `pixels` glyph pixels and `right` key pixels, then
// `bottom` key rows `bottomWidth` wide. Glyph row r starts r x rowBits bits into the glyph data,
// most significant bit leftmost.
struct FontsClass::CellLayout {
  const BYTE* bits;  // null: a blank glyph
  size_t bytes;      // glyph data readable at bits
  int rows, pixels, rowBits;
  int left, right, top, bottom, bottomWidth;
  bool fillSurface;  // the whole glyph surface is keyed first
  bool outline;      // mode 0 outlines the cell
  int Width() const { return left + pixels + right; }
  int Height() const { return top + rows + bottom; }
};

bool FontsClass::RasteriseCell(const CellLayout& cell, WORD colour) {
  const WORD key = GetColorKey();
  if (cell.fillSurface && !FillSurfaceColor(m_pGlyphSurface, &key)) return false;
  QKSurfaceDesc d{};
  if (!LockSurface(m_pGlyphSurface, &d, nullptr)) return false;
  // Glyph data that does not lie wholly inside its file or buffer draws a blank glyph.
  const BYTE* bits = cell.bits;
  if (bits && (static_cast<size_t>(cell.rows) * cell.rowBits + 7) / 8 > cell.bytes) bits = nullptr;
  auto put = [&](int x, int y, WORD value) {
    if (x < d.nWidth && y < d.nHeight) *PixelAt(d, x, y) = value;
  };
  const int width = cell.Width();
  for (int r = 0; r < cell.top; ++r)
    for (int k = 0; k < width; ++k) put(k, r, key);
  for (int r = 0; r < cell.rows; ++r) {
    const int y = cell.top + r;
    for (int k = 0; k < cell.left; ++k) put(k, y, key);
    for (int k = 0; k < cell.pixels; ++k) {
      const size_t at = static_cast<size_t>(r) * cell.rowBits + k;
      const bool set = bits && ((bits[at / 8] >> (7 - at % 8)) & 1);
      put(cell.left + k, y, set ? colour : key);
    }
    for (int k = 0; k < cell.right; ++k) put(cell.left + cell.pixels + k, y, key);
  }
  for (int r = 0; r < cell.bottom; ++r)
    for (int k = 0; k < cell.bottomWidth; ++k) put(k, cell.top + cell.rows + r, key);
  m_pGlyphSurface->Unlock();
  return true;
}

void FontsClass::ShowCell(int x, int y, const CellLayout& cell) {
  if (!m_pGlyphSurface || !m_pSurface) return;
  const WORD key = GetColorKey();
  const WORD colour = static_cast<WORD>(m_dwColor), colour2 = static_cast<WORD>(m_dwColor2);
  m_pGlyphSurface->SetColorKey(key);
  const int width = cell.Width();
  // Bottom key rows narrower than the cell leave older pixels beside them: those rows are left
  // out of the copy (being key, they would show nothing anyway).
  int height = cell.top + cell.rows;
  if (cell.fillSurface || cell.bottomWidth >= width) height += cell.bottom;
  auto copy = [&](int px, int py) {
    RECT rect{0, 0, width, height};
    m_pSurface->BltFast(px, py, m_pGlyphSurface, &rect, 1);
  };
  if (m_nMode == 1 && colour2 != key) {
    // Shadow: the cell in the second colour one pixel right and down, the text colour on top.
    if (RasteriseCell(cell, colour2)) copy(x + 1, y + 1);
    if (RasteriseCell(cell, colour)) copy(x, y);
    return;
  }
  if (!RasteriseCell(cell, colour)) return;
  if (m_nMode == 0 && cell.outline) OutlineGlyph(width, cell.Height(), colour2);
  copy(x, y);
}

void FontsClass::OutlineGlyph(int width, int height, WORD colour) {
  QKSurfaceDesc d{};
  if (!LockSurface(m_pGlyphSurface, &d, nullptr)) return;
  const WORD key = GetColorKey();
  const int w = std::min(width, d.nWidth), h = std::min(height, d.nHeight);
  auto glyph = [&](int x, int y) {
    WORD p = *PixelAt(d, x, y);
    return p != key && p != colour;
  };
  auto mark = [&](int x, int y, int nx, int ny) {
    WORD* p = PixelAt(d, x, y);
    if (*p == key && glyph(nx, ny)) *p = colour;
  };
  for (int y = 1; y < h - 1; ++y) {
    for (int x = 0; x + 1 < w; ++x) mark(x, y, x + 1, y);
    for (int x = w - 1; x > 0; --x) mark(x, y, x - 1, y);
  }
  for (int x = 1; x < w; ++x) {
    for (int y = 0; y + 1 < h; ++y) mark(x, y, x, y + 1);
    for (int y = h - 1; y > 0; --y) mark(x, y, x, y - 1);
  }
  m_pGlyphSurface->Unlock();
}

void FontsClass::DrawGlyph16(int x, int y) {
  ShowCell(x, y, {m_GlyphBuffer, 32, 16, 16, 16, 0, 2, 0, 2, 18, false, false});
}

void FontsClass::DrawGlyph24(int x, int y) {
  ShowCell(x, y, {m_GlyphBuffer, 72, 24, 24, 24, 0, 2, 0, 2, 26, false, false});
}

void FontsClass::DrawUserGlyph(int x, int y, int font) {
  if (font < 0 || font >= m_nUserFontCount) return;
  const GlyphFontData& f = m_pUserFonts[font];
  const int G = f.nGlyphSize, B = f.nRowBytes;
  ShowCell(x, y, {m_GlyphBuffer, static_cast<size_t>(G) * B, G, B * 8, B * 8, 0, 2, 0, 2, G + 2, false, false});
}

void FontsClass::DrawAscii15(int x, int y, BYTE c) {
  size_t bytes = 0;
  const BYTE* bits = FileTail(m_pAscii15, m_dwAscii15Size, c * 15u, &bytes);
  ShowCell(x, y, {bits, bytes, 15, 8, 8, 0, 2, 1, 2, 10, false, false});
}

void FontsClass::ShowAscii24(int x, int y, BYTE c) {
  size_t bytes = 0;
  const BYTE* bits = FileTail(m_pAscii24, m_dwAscii24Size, c * 48u, &bytes);
  ShowCell(x, y, {bits, bytes, 24, 16, 16, 1, 1, 1, 1, 18, false, true});
}

void FontsClass::DrawUserAscii(int x, int y, BYTE c, int font) {
  if (font < 0 || font >= m_nUserFontCount) return;
  const GlyphFontData& f = m_pUserFonts[font];
  const int G = f.nGlyphSize, A = (G / 2 + 7) / 8;
  size_t bytes = 0;
  const BYTE* bits = FileTail(f.pAscii, f.dwAsciiSize, static_cast<size_t>(c) * A * G, &bytes);
  ShowCell(x, y, {bits, bytes, G, A * 8, A * 8, 0, 2, 0, 1, G / 2 + 2, true, false});
}

// Levels of depth bits per pixel, width x rows, read as one bit stream from bits (bits past
// bytes read as level 0): level 0 leaves the target pixel, the top level sets it to colour, the
// others blend colour in by alphas[level - 1] (without alphas they leave it). Clipped to the target.
void FontsClass::DrawLevels(int x, int y, const BYTE* bits, size_t bytes, int width, int rows, int depth,
                            const BYTE* alphas, WORD colour) {
  if (!m_pSurface || !bits) return;
  QKSurfaceDesc d{};
  if (!LockSurface(m_pSurface, &d, nullptr)) return;
  const int full = (1 << depth) - 1;
  const int is565 = GetDisplayPixelMode() != PIXEL_MODE_555;
  const size_t available = bytes * 8;
  for (int r = 0; r < rows; ++r)
    for (int k = 0; k < width; ++k) {
      const size_t bit = (static_cast<size_t>(r) * width + k) * depth;
      if (bit + depth > available) break;
      int level = 0;
      for (int b = 0; b < depth; ++b) {
        const size_t at = bit + b;
        level = (level << 1) | ((bits[at / 8] >> (7 - at % 8)) & 1);
      }
      const int px = x + k, py = y + r;
      if (level == 0 || px < 0 || py < 0 || px >= d.nWidth || py >= d.nHeight) continue;
      WORD* dst = PixelAt(d, px, py);
      if (level == full) *dst = colour;
      else if (alphas) AlphaPixel(dst, &colour, is565, alphas[level - 1]);
    }
  m_pSurface->Unlock();
}

void FontsClass::DrawSmoothGlyph(int x, int y, int font) {
  if (font < 0 || font >= m_nSmoothFontCount) return;
  const GlyphFontData& f = m_pSmoothFonts[font];
  // Only the glyph's own G x B bytes of the buffer are read.
  DrawLevels(x, y, m_GlyphBuffer, static_cast<size_t>(f.nGlyphSize) * f.nRowBytes, f.nGlyphSize, f.nGlyphSize,
             f.nBits, f.pLevels, GlyphColour(m_nMode, m_dwColor, m_dwColor2));
}

void FontsClass::DrawSmoothAscii(int x, int y, BYTE c, int font) {
  if (font < 0 || font >= m_nSmoothFontCount) return;
  const GlyphFontData& f = m_pSmoothFonts[font];
  const int G = f.nGlyphSize, w = G / 2;
  constexpr size_t kHeader = 20;
  size_t bytes = 0;
  if (m_nMode == 0) {
    // One bit per pixel through the glyph surface, outlined; the cell's key border is copied
    // one pixel up and left so that glyph pixel (k, r) lands at (x + k, y + r) as in plain mode.
    const size_t step = (static_cast<size_t>(w) * G + 7) / 8;
    const BYTE* bits = FileTail(f.pAscii, f.dwAsciiSize, kHeader + c * step, &bytes);
    ShowCell(x - 1, y - 1, {bits, std::min(bytes, step), G, w, w, 1, 1, 1, 1, w + 2, false, true});
    return;
  }
  // Two bits per pixel, level 3 full colour; levels 1 and 2 blend by the font's level table
  // when the font itself has two bits per pixel, else by a third and two thirds.
  static const BYTE kThirds[2] = {85, 170};
  const size_t step = (static_cast<size_t>(w) * G * 2 + 7) / 8;
  const BYTE* bits = FileTail(f.pAscii, f.dwAsciiSize, kHeader + c * step, &bytes);
  if (bytes < step) return;  // a character cut off by the end of the file is blank
  DrawLevels(x, y, bits, step, w, G, 2, f.nBits == 2 && f.pLevels ? f.pLevels : kThirds,
             GlyphColour(m_nMode, m_dwColor, m_dwColor2));
}

void FontsClass::RestoreSurfaces() {
  if (m_pGlyphSurface && IsDeviceLost()) RestoreSurface(m_pGlyphSurface);
  if (m_pNumberImage) m_pNumberImage->RestoreSurface();
}

// ---- Write members ----

bool FontsClass::ResolveBitmapFont(int font, BitmapFont* out) const {
  switch (font) {
    case 0: *out = {GlyphKind::k16, 0}; return true;
    case 1: *out = {GlyphKind::k24, 0}; return true;
    case 2: case 3: *out = {GlyphKind::kUser, font - 2}; return font - 2 < m_nUserFontCount;
    case 4: *out = {GlyphKind::kSmooth, 0}; return m_nSmoothFontCount > 0;
    case 5: case 6: *out = {GlyphKind::kUser, font - 3}; return font - 3 < m_nUserFontCount;
    default: return false;
  }
}

bool FontsClass::KindMetrics(const BitmapFont& f, int* full, int* half) const {
  switch (f.kind) {
    case GlyphKind::k16: *full = 16, *half = 8; return true;
    case GlyphKind::k24: *full = 24, *half = 16; return true;
    case GlyphKind::kUser:
      if (f.index < 0 || f.index >= m_nUserFontCount) return false;
      *full = m_pUserFonts[f.index].nGlyphSize, *half = *full / 2;
      return true;
    case GlyphKind::kSmooth:
      if (f.index < 0 || f.index >= m_nSmoothFontCount) return false;
      *full = m_pSmoothFonts[f.index].nGlyphSize, *half = *full / 2;
      return true;
  }
  return false;
}

bool FontsClass::BitmapFontMetrics(int font, int* full, int* half) const {
  BitmapFont f{};
  return ResolveBitmapFont(font, &f) && KindMetrics(f, full, half);
}

// Draws one character (n bytes at c) of font f at the pen (x, y); returns its advance without
// the spacing.
int FontsClass::DrawBitmapChar(int x, int y, const BYTE* c, int n, const BitmapFont& f) {
  int full = 0, half = 0;
  if (!KindMetrics(f, &full, &half)) return 0;
  if (n == 2) {
    switch (f.kind) {
      case GlyphKind::k16: GetGlyph16(c[0], c[1]), DrawGlyph16(x, y); break;
      case GlyphKind::k24: GetGlyph24(c[0], c[1]), DrawGlyph24(x, y); break;
      case GlyphKind::kUser: GetUserGlyph(c[0], c[1], f.index), DrawUserGlyph(x, y, f.index); break;
      case GlyphKind::kSmooth: GetSmoothGlyph(c[0], c[1], f.index), DrawSmoothGlyph(x, y, f.index); break;
    }
    return full;
  }
  const BYTE a = c[0] < 0x1E ? 0x1E : c[0];
  switch (f.kind) {
    case GlyphKind::k16: DrawAscii15(x, y, a); break;
    case GlyphKind::k24: ShowAscii24(x + 1, y, a); break;
    case GlyphKind::kUser: DrawUserAscii(x, y, a, f.index); break;
    case GlyphKind::kSmooth: DrawSmoothAscii(x, y, a, f.index); break;
  }
  return half;
}

namespace {
int CharBytes(const char* t) { return (static_cast<BYTE>(*t) > 0x80 && t[1]) ? 2 : 1; }
}  // namespace

void FontsClass::WPutsKind(int x, int y, const char* text, const BitmapFont& f) {
  int full = 0, half = 0;
  if (!text || !KindMetrics(f, &full, &half)) return;
  StyleCodeResult code{};
  while (*text && *text != '\n') {
    if (text[0] == '@' && text[1] == '@') {
      ParseStyleCode(&text, &code);
      ApplyStyleCode(&code);
      continue;
    }
    const int n = CharBytes(text);
    x += DrawBitmapChar(x, y, reinterpret_cast<const BYTE*>(text), n, f) + m_nSpacing;
    text += n;
  }
}

void FontsClass::WOnePutsKind(int* x, int* y, const char** text, const BitmapFont& f) {
  int full = 0, half = 0;
  if (!x || !y || !text || !*text || !KindMetrics(f, &full, &half)) return;
  const char* t = *text;
  if (!*t || *t == '\n') return;
  const int n = CharBytes(t);
  *x += DrawBitmapChar(*x, *y, reinterpret_cast<const BYTE*>(t), n, f) + m_nSpacing;
  *text += n;
}

void FontsClass::WPuts16(int x, int y, const char* text) { WPutsKind(x, y, text, {GlyphKind::k16, 0}); }
void FontsClass::WPuts24(int x, int y, const char* text) { WPutsKind(x, y, text, {GlyphKind::k24, 0}); }
void FontsClass::WPutsUserFont(int x, int y, const char* text, int font) {
  WPutsKind(x, y, text, {GlyphKind::kUser, font});
}
void FontsClass::WPutsSmoothFont(int x, int y, const char* text, int font) {
  WPutsKind(x, y, text, {GlyphKind::kSmooth, font});
}
void FontsClass::WOnePuts16(int* x, int* y, const char** text) { WOnePutsKind(x, y, text, {GlyphKind::k16, 0}); }
void FontsClass::WOnePuts24(int* x, int* y, const char** text) { WOnePutsKind(x, y, text, {GlyphKind::k24, 0}); }
void FontsClass::WOnePutsUserFont(int* x, int* y, const char** text, int font) {
  WOnePutsKind(x, y, text, {GlyphKind::kUser, font});
}
void FontsClass::WOnePutsSmoothFont(int* x, int* y, const char** text, int font) {
  WOnePutsKind(x, y, text, {GlyphKind::kSmooth, font});
}

void FontsClass::WPutsBitmap(int x, int y, const char* text, int font) {
  BitmapFont f{};
  if (!ResolveBitmapFont(font, &f)) return;  // a font number without a font writes nothing
  switch (f.kind) {
    case GlyphKind::k16: WPuts16(x, y, text); break;
    case GlyphKind::k24: WPuts24(x, y, text); break;
    case GlyphKind::kUser: WPutsUserFont(x, y, text, f.index); break;
    case GlyphKind::kSmooth: WPutsSmoothFont(x, y, text, f.index); break;
  }
}

void FontsClass::WOnePutsBitmap(int* x, int* y, const char** text, int font) {
  BitmapFont f{};
  if (!ResolveBitmapFont(font, &f)) return;
  switch (f.kind) {
    case GlyphKind::k16: WOnePuts16(x, y, text); break;
    case GlyphKind::k24: WOnePuts24(x, y, text); break;
    case GlyphKind::kUser: WOnePutsUserFont(x, y, text, f.index); break;
    case GlyphKind::kSmooth: WOnePutsSmoothFont(x, y, text, f.index); break;
  }
}

void FontsClass::WPutsSentenceBitmap(int x, int y, const char* text, int columns, int lineGap, int, int font) {
  BitmapFont f{};
  int full = 0, half = 0;
  if (!ResolveBitmapFont(font, &f) || !KindMetrics(f, &full, &half)) return;
  const int x0 = x;
  const int R = x + (m_nSpacing + full) * columns - (f.kind == GlyphKind::k16 ? 7 : 11);
  int p = x;
  bool breakPending = false;
  StyleCodeResult code{};
  for (;;) {
    // The line-break lists hold Shift-JIS codes only; the bitmap writers break plainly.
    if (breakPending) {
      y += full + lineGap;
      p = x0;
      breakPending = false;
    }
    if (text[0] == '@' && text[1] == '@') {
      ParseStyleCode(&text, &code);
      ApplyStyleCode(&code);
      continue;
    }
    if (!*text || *text == '\n') return;
    const int n = CharBytes(text);
    if (n == 1 && *text == '*') {
      breakPending = true;
      ++text;
      continue;
    }
    p += DrawBitmapChar(p, y, reinterpret_cast<const BYTE*>(text), n, f) + m_nSpacing;
    text += n;
    if (p > R) breakPending = true;
  }
}
