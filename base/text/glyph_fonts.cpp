// FontsClass in bitmap mode: Big5 font codes, the glyph and index files with every offset
// checked against its file, glyph fetch, and drawing glyphs onto the 16-bit target surface.
#include <cstring>
#include <new>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/gfx/color_mix.h"
#include "base/gfx/qk_surface.h"
#include "base/gfx/screen_layer.h"
#include "base/gfx/surface_ops.h"
#include "base/text/fonts.h"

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
int CodeLimit(int language) { return (language == 2 || language == 3) ? 0x7EFF : 0x3B26; }
int SmoothIndexEntries(int language) { return (language == 2 || language == 3) ? 32510 : 15141; }
}  // namespace

void FontsClass::LoadAsciiFonts() {
  m_pAscii15 = LoadSource(m_Settings.Ascii15, &m_dwAscii15Size, true);
  m_pAscii24 = LoadSource(m_Settings.Ascii24, &m_dwAscii24Size, true);
}

void FontsClass::LoadGlyphFonts() {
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
          static_cast<long>(f.nGlyphSize) * f.nRowBytes > static_cast<long>(sizeof(m_GlyphBuffer)))
        f.nGlyphSize = f.nRowBytes = f.nGlyphCount = 0;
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
WORD GlyphColour(int mode, DWORD colour, DWORD colour2) {
  if (mode == 1 && static_cast<WORD>(colour2) != GetColorKey()) return static_cast<WORD>(colour2);
  return static_cast<WORD>(colour);
}
}  // namespace

void FontsClass::DrawSmoothGlyph(int x, int y, int font) {
  if (font < 0 || font >= m_nSmoothFontCount || !m_pSurface) return;
  const GlyphFontData& f = m_pSmoothFonts[font];
  QKSurfaceDesc d{};
  if (!LockSurface(m_pSurface, &d, nullptr)) return;
  const WORD colour = GlyphColour(m_nMode, m_dwColor, m_dwColor2);
  const int full = (1 << f.nBits) - 1;
  const int is565 = GetDisplayPixelMode() != PIXEL_MODE_555;
  const size_t bufferBits = sizeof(m_GlyphBuffer) * 8;
  size_t bit = 0;
  for (int r = 0; r < f.nGlyphSize; ++r)
    for (int k = 0; k < f.nGlyphSize; ++k, bit += f.nBits) {
      if (bit + f.nBits > bufferBits) break;
      int level = 0;
      for (int b = 0; b < f.nBits; ++b) {
        size_t at = bit + b;
        level = (level << 1) | ((m_GlyphBuffer[at / 8] >> (7 - at % 8)) & 1);
      }
      int px = x + k, py = y + r;
      // Pixels outside the target are clipped.
      if (level == 0 || px < 0 || py < 0 || px >= d.nWidth || py >= d.nHeight) continue;
      WORD* dst = reinterpret_cast<WORD*>(static_cast<BYTE*>(d.pBits) + static_cast<size_t>(py) * d.nPitch) + px;
      if (level == full) *dst = colour;
      else if (f.pLevels) AlphaPixel(dst, &colour, is565, f.pLevels[level - 1]);
    }
  m_pSurface->Unlock();
}

bool FontsClass::BitmapFontMetrics(int font, int* full, int* half) const {
  switch (font) {
    case 0: *full = 16, *half = 8; return true;
    case 1: *full = 24, *half = 16; return true;
    case 2: case 3:
      if (font - 2 >= m_nUserFontCount) return false;
      *full = m_pUserFonts[font - 2].nGlyphSize, *half = *full / 2;
      return true;
    case 4:
      if (m_nSmoothFontCount < 1) return false;
      *full = m_pSmoothFonts[0].nGlyphSize, *half = *full / 2;
      return true;
    case 5: case 6:
      if (font - 3 >= m_nUserFontCount) return false;
      *full = m_pUserFonts[font - 3].nGlyphSize, *half = *full / 2;
      return true;
    default: return false;
  }
}

// Draws one character of a bitmap font at (x, y): set bits in the glyph colour, the rest
// left as it is (the colour-keyed copy of a rasterised cell). Returns the advance.
int FontsClass::DrawBitmapChar(int x, int y, const BYTE* c, int n, int font) {
  int full = 0, half = 0;
  if (!BitmapFontMetrics(font, &full, &half)) return 0;
  int rows = 0, rowBytes = 0, width = 0, dx = 0;
  const BYTE* bits = nullptr;
  BYTE ascii = n == 1 ? (c[0] < 0x1E ? 0x1E : c[0]) : 0;
  const GlyphFontData* list = nullptr;
  if (font == 2 || font == 3) list = &m_pUserFonts[font - 2];
  if (font == 5 || font == 6) list = &m_pUserFonts[font - 3];
  if (font == 4) {
    if (n == 2) {
      GetSmoothGlyph(c[0], c[1], 0);
      DrawSmoothGlyph(x, y, 0);
    }
    return n == 2 ? full : half;  // smooth ASCII glyphs are not drawn
  }
  if (n == 2) {
    if (font == 0) GetGlyph16(c[0], c[1]), rows = 16, rowBytes = 2, width = 16;
    else if (font == 1) GetGlyph24(c[0], c[1]), rows = 24, rowBytes = 3, width = 24;
    else GetUserGlyph(c[0], c[1], list - m_pUserFonts), rows = list->nGlyphSize, rowBytes = list->nRowBytes,
         width = rowBytes * 8;
    bits = m_GlyphBuffer;
  } else if (font == 0) {
    if (m_pAscii15 && (ascii + 1u) * 15 <= m_dwAscii15Size) bits = m_pAscii15 + ascii * 15;
    rows = 15, rowBytes = 1, width = 8, dx = 0;
  } else if (font == 1) {
    if (m_pAscii24 && (ascii + 1u) * 48 <= m_dwAscii24Size) bits = m_pAscii24 + ascii * 48;
    rows = 24, rowBytes = 2, width = 16, dx = 1;
  } else {
    int A = (list->nGlyphSize / 2 + 7) / 8;
    size_t at = static_cast<size_t>(ascii) * A * list->nGlyphSize;
    if (list->pAscii && at + static_cast<size_t>(A) * list->nGlyphSize <= list->dwAsciiSize) bits = list->pAscii + at;
    rows = list->nGlyphSize, rowBytes = A, width = A * 8;
  }
  if (bits && m_pSurface) {
    QKSurfaceDesc d{};
    if (LockSurface(m_pSurface, &d, nullptr)) {
      const WORD colour = GlyphColour(m_nMode, m_dwColor, m_dwColor2);
      for (int r = 0; r < rows; ++r)
        for (int k = 0; k < width; ++k) {
          if (!((bits[r * rowBytes + k / 8] >> (7 - k % 8)) & 1)) continue;
          int px = x + dx + k, py = y + r;
          if (px < 0 || py < 0 || px >= d.nWidth || py >= d.nHeight) continue;
          reinterpret_cast<WORD*>(static_cast<BYTE*>(d.pBits) + static_cast<size_t>(py) * d.nPitch)[px] = colour;
        }
      m_pSurface->Unlock();
    }
  }
  return n == 2 ? full : half;
}

void FontsClass::WPutsBitmap(int x, int y, const char* text, int font) {
  StyleCodeResult code{};
  while (*text && *text != '\n') {
    if (text[0] == '@' && text[1] == '@') {
      ParseStyleCode(&text, &code);
      ApplyStyleCode(&code);
      continue;
    }
    int n = (static_cast<BYTE>(*text) > 0x80 && text[1]) ? 2 : 1;
    int advance = DrawBitmapChar(x, y, reinterpret_cast<const BYTE*>(text), n, font);
    if (!advance) return;  // a font number without a font writes nothing
    x += advance + m_nSpacing;
    text += n;
  }
}

void FontsClass::WOnePutsBitmap(int* x, int* y, const char** text, int font) {
  const char* t = *text;
  if (!*t || *t == '\n') return;
  int n = (static_cast<BYTE>(*t) > 0x80 && t[1]) ? 2 : 1;
  int advance = DrawBitmapChar(*x, *y, reinterpret_cast<const BYTE*>(t), n, font);
  if (!advance) return;
  *x += advance + m_nSpacing;
  *text += n;
}

void FontsClass::WPutsSentenceBitmap(int x, int y, const char* text, int columns, int lineGap, int, int font) {
  int full = 0, half = 0;
  if (!BitmapFontMetrics(font, &full, &half)) return;
  const int x0 = x;
  const int R = x + (m_nSpacing + full) * columns - (font == 0 ? 7 : 11);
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
    int n = (static_cast<BYTE>(*text) > 0x80 && text[1]) ? 2 : 1;
    if (n == 1 && *text == '*') {
      breakPending = true;
      ++text;
      continue;
    }
    p += DrawBitmapChar(p, y, reinterpret_cast<const BYTE*>(text), n, font) + m_nSpacing;
    text += n;
    if (p > R) breakPending = true;
  }
}
