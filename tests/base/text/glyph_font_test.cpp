// Big5 font codes and bitmap glyph fonts: glyph lookup, the cells rasterised into the glyph
// surface, the keyed copy onto a 16-bit target, shadow and outline, smooth fonts and damaged files.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/gfx/color_mix.h"
#include "base/gfx/image_convert.h"
#include "base/gfx/qk_surface.h"
#include "base/gfx/screen_layer.h"
#include "base/gfx/surface_ops.h"
#include "platform/d3d9/d3d9.h"
#include "tests/base/text/text_fixture.h"

namespace {

TEST(Big5FontCodeTest, MapsTheBig5Blocks) {
  struct Case {
    int lead, trail, code;
  };
  const Case cases[] = {{0xA4, 0x40, 0x8800}, {0xC6, 0x7E, 0x9D18}, {0xC9, 0x40, 0x9D19}, {0xF9, 0xFE, 0xBB25},
                        {0xC6, 0xA1, 0x8001}, {0xC8, 0xFE, 0x8198}, {0xA1, 0x40, 0x8400}, {0xC7, 0x40, 0x805F},
                        {0x80, 0x40, 0},      {0xFA, 0x40, 0},      {0xA4, 0x80, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(Big5ToFontCode(static_cast<BYTE>(c.lead), static_cast<BYTE>(c.trail), 0), c.code)
        << std::hex << c.lead << c.trail;
  EXPECT_EQ(Big5ToFontCode(0xB0, 0xA1, 2), 0xB0A1);
}

class GlyphFontTest : public TextFixture {
 protected:
  FontsClass* BitmapFonts(int smoothBits) {
    m_Dir.Write("Font/CH/FontType.bin", FontTypeTable({"AR PL UMing TW"}, {{1, 16, 16, 400}}, {}));
    // Index: code 0x8800 (A440) -> glyph 0; 16 and 24 pixel glyph files with one glyph each.
    std::string index(2 * (0x8800 - 0x8000) + 2, '\0');
    index[2 * 0x800] = 1;
    m_Dir.Write("Font/Ch/chin.ind", index);
    std::string g16(32, '\0');
    g16[0] = '\x80';  // row 0, pixel 0
    g16[31] = '\x01';  // row 15, pixel 15
    m_Dir.Write("Font/Ch/cht16.fnt", g16);
    m_Dir.Write("Font/Ch/cht24.fnt", std::string(72, '\xFF'));
    std::string a15(256 * 15, '\0');
    a15['A' * 15] = '\xFF';
    m_Dir.Write("Font/Ch/ascfont.15", a15);
    m_Dir.Write("Font/Ch/ascfont.24", std::string(256 * 48, '\0'));
    // Smooth font: G 4, B = 4 * bits / 8, one glyph for code 0x8800.
    LeWriter s;
    int rowBytes = (4 * smoothBits + 7) / 8;
    s.I32(4).I32(rowBytes).I32(1).I32(smoothBits).I32(0);
    std::string table(2 * 15141, '\0');
    int at = 2 * (0x8800 - 0x8001);
    table[at] = 1;
    s.Bytes(table);
    for (int l = 1; l <= (1 << smoothBits) - 2; ++l) s.U8(static_cast<uint8_t>(l * 255 / ((1 << smoothBits) - 1)));
    m_Dir.Write("Font/Ch/smooth.ind", s.str());
    std::string glyph(4 * rowBytes, '\0');
    if (smoothBits == 4) {
      glyph[0] = '\xF7';  // pixel 0 level 15, pixel 1 level 7
    } else {
      glyph[0] = '\xA0';  // pixels 0 and 2
    }
    m_Dir.Write("Font/Ch/smooth.fnt", glyph);
    m_Dir.Write("Font/Ch/smoothasc.fnt", std::string(64, '\0'));
    static FontFileSource smooth[5];
    std::memset(smooth, 0, sizeof(smooth));
    std::strcpy(smooth[0].szFileName, "Font\\Ch\\smooth.ind");
    std::strcpy(smooth[1].szFileName, "Font\\Ch\\smoothasc.fnt");
    std::strcpy(smooth[2].szFileName, "Font\\Ch\\smooth.fnt");
    FontSettings set = D3DFontSettings();
    set.dwD3DFontMode = 0;
    std::strcpy(set.CodeIndex.szFileName, "Font\\Ch\\chin.ind");
    std::strcpy(set.Glyphs16Cht.szFileName, "Font\\Ch\\cht16.fnt");
    std::strcpy(set.Glyphs24Cht.szFileName, "Font\\Ch\\cht24.fnt");
    std::strcpy(set.Ascii15.szFileName, "Font\\Ch\\ascfont.15");
    std::strcpy(set.Ascii24.szFileName, "Font\\Ch\\ascfont.24");
    set.nSmoothFonts = 1;
    set.pSmoothFonts = smooth;
    m_pFonts = std::make_unique<FontsClass>(set, m_pDevice, 0, 0);
    return m_pFonts.get();
  }
  WORD Pixel(int x, int y) {
    int w = 0, h = 0;
    return BackBufferPixels(&w, &h)[static_cast<size_t>(y) * w + x];
  }
};

TEST_F(GlyphFontTest, GlyphLookupFillsOrBlanksTheBuffer) {
  FontsClass* f = BitmapFonts(1);
  f->GetGlyph16(0xA4, 0x40);
  EXPECT_EQ(f->GetGlyphBuffer()[0], 0x80);
  f->GetGlyph16(0xA4, 0x41);  // index entry 0: no glyph
  EXPECT_EQ(f->GetGlyphBuffer()[0], 0);
  f->GetGlyph16(0xFA, 0x40);  // code 0
  EXPECT_EQ(f->GetGlyphBuffer()[0], 0);
  f->GetGlyph24(0xF9, 0xFE);  // past the index file
  EXPECT_EQ(f->GetGlyphBuffer()[0], 0);
}

TEST_F(GlyphFontTest, SixteenPixelGlyphAndAsciiLandAtThePen) {
  FontsClass* f = BitmapFonts(1);
  m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  f->SetSurface(GetWorkSurface());
  f->SetColors(0xF800, 0);
  f->SetShadowMode(2);
  f->WPuts(10, 5, "\xA4\x40" "A", 0);
  EXPECT_EQ(Pixel(10, 5), 0xF800);
  EXPECT_EQ(Pixel(25, 20), 0xF800);
  EXPECT_EQ(Pixel(11, 5), 0);
  // "A" after 16 pixels; its cell opens with a key row, so glyph row 0 lands one row down.
  for (int x = 26; x < 34; ++x) {
    EXPECT_EQ(Pixel(x, 5), 0) << x;
    EXPECT_EQ(Pixel(x, 6), 0xF800) << x;
  }
}

TEST_F(GlyphFontTest, ShadowModeUsesTextColourWhenSecondIsTheKey) {
  FontsClass* f = BitmapFonts(1);
  m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  f->SetSurface(GetWorkSurface());
  f->SetColors(0x001F, GetColorKey());
  f->SetShadowMode(1);
  f->WPuts(0, 0, "\xA4\x40", 0);
  EXPECT_EQ(Pixel(0, 0), 0x001F);
}

TEST_F(GlyphFontTest, SmoothGlyphsBlendByTheLevelTable) {
  FontsClass* f = BitmapFonts(4);
  m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  f->SetSurface(GetWorkSurface());
  f->SetColors(0xFFFF, 0);
  f->SetShadowMode(2);
  f->GetSmoothGlyph(0xA4, 0x40, 0);
  f->DrawSmoothGlyph(3, 3, 0);
  EXPECT_EQ(Pixel(3, 3), 0xFFFF);
  WORD mid = Pixel(4, 3);
  EXPECT_GT(mid, 0);
  EXPECT_LT(mid, 0xFFFF);
  EXPECT_EQ(Pixel(5, 3), 0);
}

TEST_F(GlyphFontTest, OneBitSmoothGlyphIsSolid) {
  FontsClass* f = BitmapFonts(1);
  m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  f->SetSurface(GetWorkSurface());
  f->SetColors(0x07E0 ^ 0x0001, 0);
  f->GetSmoothGlyph(0xA4, 0x40, 0);
  f->DrawSmoothGlyph(0, 0, 0);
  EXPECT_EQ(Pixel(0, 0), 0x07E1);
  EXPECT_EQ(Pixel(1, 0), 0);
  EXPECT_EQ(Pixel(2, 0), 0x07E1);
}

// ---- Glyph cells, the keyed copy, shadow, outline and smooth fonts ----

constexpr WORD kTextColor = 0xF800;    // red
constexpr WORD kSecond = 0x001F;  // blue
constexpr WORD kBack = 0x4208;    // grey background of the target
constexpr WORD kFresh = 0x1234;   // glyph surface pixels no cell wrote

// Sets pixel (col, row) of a glyph whose rows are rowBits bits apart, starting at byte at.
void SetBit(std::string& s, size_t at, int rowBits, int row, int col) {
  size_t bit = static_cast<size_t>(row) * rowBits + col;
  s[at + bit / 8] = static_cast<char>(s[at + bit / 8] | (0x80 >> (bit % 8)));
}

struct ListFontFiles {
  std::string index, ascii, glyphs;
};

// A440 is glyph 0 (every bit set) and A441 glyph 1 (one pixel) in every double-byte font;
// ASCII "A" has every bit set and "B" one pixel.
struct GlyphFiles {
  int language = 0;
  std::string index, g16, g24, a15, a24;
  std::vector<ListFontFiles> user, smooth;
};

// Index entries of A440 and A441 (glyph number + 1), from code `first` on.
std::string CodeTable(int first, int entries) {
  std::string t(2 * static_cast<size_t>(entries), '\0');
  t[2 * (0x8800 - first)] = 1;
  t[2 * (0x8801 - first)] = 2;
  return t;
}

ListFontFiles SmoothFont(int G, int B, int bits, const std::string& levels, const std::string& glyphs) {
  LeWriter w;
  w.I32(G).I32(B).I32(static_cast<int>(glyphs.size()) / (G * B)).I32(bits).I32(0);
  w.Bytes(CodeTable(0x8001, 15141)).Bytes(levels);
  // ASCII: 20-byte header; plain-mode characters 8 bytes apart (4 x 8 pixels, 2 bits), outline-mode
  // characters 4 bytes apart (1 bit).
  std::string ascii(20 + 256 * 8, '\0');
  ascii[20 + 'A' * 8] = '\xE4';                   // plain "A": row 0 levels 3, 2, 1, 0
  SetBit(ascii, 20 + 'C' * 8, 8, 5, 4);           // plain "C": level 3 at (2, 5)
  SetBit(ascii, 20 + 'C' * 8, 8, 5, 5);
  SetBit(ascii, 20 + 'B' * 4, 4, 0, 0);           // outline "B": pixel (0, 0)
  return {w.str(), ascii, glyphs};
}

GlyphFiles DefaultGlyphFiles() {
  GlyphFiles f;
  f.index = CodeTable(0x8000, 0x802);
  f.g16 = std::string(32, '\xFF') + std::string(32, '\0');
  SetBit(f.g16, 32, 16, 3, 10);
  f.g24 = std::string(72, '\xFF') + std::string(72, '\0');
  SetBit(f.g24, 72, 24, 5, 17);
  f.a15.assign(256 * 15, '\0');
  f.a15.replace('A' * 15, 15, 15, '\xFF');
  SetBit(f.a15, 'B' * 15, 8, 4, 6);
  SetBit(f.a15, 0x1E * 15, 8, 0, 0);
  f.a24.assign(256 * 48, '\0');
  f.a24.replace('A' * 48, 48, 48, '\xFF');
  SetBit(f.a24, 'B' * 48, 16, 2, 9);
  // User font 0: G 20 with rows of 3 bytes (24 pixels); ASCII rows of 2 bytes.
  ListFontFiles user;
  LeWriter ui;
  ui.I32(20).I32(3).I32(2).Bytes(CodeTable(0x8001, 0x801));
  user.index = ui.str();
  user.glyphs = std::string(60, '\xFF') + std::string(60, '\0');
  SetBit(user.glyphs, 60, 24, 7, 21);
  user.ascii.assign(256 * 40, '\0');
  user.ascii.replace('A' * 40, 40, 40, '\xFF');
  SetBit(user.ascii, 'B' * 40, 16, 11, 13);
  f.user = {user};
  // Smooth font 0: G 8, 4 bits, levels 1 and 7 at alpha 255 and 128, the rest 0. Glyph 0 row 0
  // holds levels 15, 7, 1, 0; glyph 1 one pixel of level 15 at (5, 3).
  std::string levels(14, '\0');
  levels[0] = '\xFF';
  levels[6] = '\x80';
  std::string g(64, '\0');
  g[0] = '\xF7';
  g[1] = '\x10';
  g[32 + 14] = '\x0F';
  f.smooth.push_back(SmoothFont(8, 4, 4, levels, g));
  // Smooth font 1: 2 bits, levels 1 and 2 at alpha 60 and 200. Smooth font 2: 4 bits in rows
  // of 2 bytes, too short for 8 pixels: only the first four rows are the glyph's own.
  f.smooth.push_back(SmoothFont(8, 2, 2, std::string("\x3C\xC8", 2), std::string(16, '\0')));
  f.smooth.push_back(SmoothFont(8, 2, 4, std::string(14, '\0'), std::string(16, '\xFF')));
  return f;
}

class GlyphDrawTest : public TextFixture {
 protected:
  FontsClass* Make(const GlyphFiles& files) {
    m_Dir.Write("Font/CH/FontType.bin",
                FontTypeTable({"Face"}, {{1, 16, 16, 400}}, {{1, 0, 0, 0, 255, 0, 0, 0, 0}}));
    FontSettings set = D3DFontSettings();
    set.dwD3DFontMode = 0;
    set.dwLanguage = static_cast<DWORD>(files.language);
    auto put = [&](FontFileSource& s, const std::string& name, const std::string& data) {
      m_Dir.Write("Font/Ch/" + name, data);
      std::memset(&s, 0, sizeof(s));
      std::snprintf(s.szFileName, sizeof(s.szFileName), "Font\\Ch\\%s", name.c_str());
    };
    put(set.CodeIndex, "chin.ind", files.index);
    put(set.Glyphs16Cht, "cht16.fnt", files.g16);
    put(set.Glyphs24Cht, "cht24.fnt", files.g24);
    put(set.Ascii15, "ascfont.15", files.a15);
    put(set.Ascii24, "ascfont.24", files.a24);
    auto list = [&](const std::vector<ListFontFiles>& fonts, std::vector<FontFileSource>& sources, const char* kind) {
      sources.assign(fonts.size() * 5, FontFileSource{});
      for (size_t i = 0; i < fonts.size(); ++i) {
        std::string base = kind + std::to_string(i);
        put(sources[i * 5], base + ".ind", fonts[i].index);
        put(sources[i * 5 + 1], base + "asc.fnt", fonts[i].ascii);
        put(sources[i * 5 + 2], base + ".fnt", fonts[i].glyphs);
      }
    };
    list(files.user, m_UserSources, "user");
    list(files.smooth, m_SmoothSources, "smooth");
    set.nUserFonts = static_cast<int>(files.user.size());
    set.pUserFonts = m_UserSources.data();
    set.nSmoothFonts = static_cast<int>(files.smooth.size());
    set.pSmoothFonts = m_SmoothSources.data();
    m_pFonts = std::make_unique<FontsClass>(set, m_pDevice, 0, 0);
    FontsClass* f = m_pFonts.get();
    f->SetSurface(GetWorkSurface());
    f->SetColors(kTextColor, kSecond);
    f->SetShadowMode(2);
    FillSurfaceRect(GetWorkSurface(), nullptr, kBack);
    return f;
  }
  FontsClass* Make() { return Make(DefaultGlyphFiles()); }

  std::vector<WORD> Target() {
    int w = 0, h = 0;
    return BackBufferPixels(&w, &h);
  }
  WORD At(int x, int y) { return Target()[static_cast<size_t>(y) * 320 + x]; }
  // Every target pixel that is not the background: {x, y, colour}.
  std::vector<std::array<int, 3>> Drawn() {
    std::vector<std::array<int, 3>> out;
    std::vector<WORD> px = Target();
    for (int i = 0; i < static_cast<int>(px.size()); ++i)
      if (px[i] != kBack) out.push_back({i % 320, i / 320, px[i]});
    return out;
  }
  WORD GlyphAt(int x, int y) {
    WORD p = 0;
    GetSurfacePixel(m_pFonts->GetGlyphSurface(), x, y, &p, 0);
    return p;
  }
  WORD Blend(WORD under, WORD colour, int alpha) {
    AlphaPixel(&under, &colour, 1, alpha);
    return under;
  }

  std::vector<FontFileSource> m_UserSources, m_SmoothSources;
};

using Pixel3 = std::array<int, 3>;

TEST_F(GlyphDrawTest, EachRasteriserWritesItsCellIntoTheGlyphSurface) {
  struct Region {
    int left, top, right, bottom;
    bool glyph;  // glyph colour, else key
  };
  struct Case {
    const char* name;
    std::function<void(FontsClass*)> draw;
    bool keyedSurface;  // the whole surface is keyed first
    std::vector<Region> regions;
  };
  const Case cases[] = {
      {"16", [](FontsClass* f) { f->GetGlyph16(0xA4, 0x40), f->DrawGlyph16(0, 0); }, false,
       {{0, 0, 16, 16, true}, {16, 0, 18, 16, false}, {0, 16, 18, 18, false}}},
      {"24", [](FontsClass* f) { f->GetGlyph24(0xA4, 0x40), f->DrawGlyph24(0, 0); }, false,
       {{0, 0, 24, 24, true}, {24, 0, 26, 24, false}, {0, 24, 26, 26, false}}},
      // 3-byte rows: 24 glyph pixels; the two bottom key rows are G + 2 = 22 wide.
      {"user", [](FontsClass* f) { f->GetUserGlyph(0xA4, 0x40, 0), f->DrawUserGlyph(0, 0, 0); }, false,
       {{0, 0, 24, 20, true}, {24, 0, 26, 20, false}, {0, 20, 22, 22, false}}},
      {"ascii15", [](FontsClass* f) { f->DrawAscii15(0, 0, 'A'); }, false,
       {{0, 0, 10, 1, false}, {0, 1, 8, 16, true}, {8, 1, 10, 16, false}, {0, 16, 10, 18, false}}},
      {"ascii24", [](FontsClass* f) { f->ShowAscii24(0, 0, 'A'); }, false,
       {{0, 0, 18, 1, false}, {0, 1, 1, 25, false}, {1, 1, 17, 25, true}, {17, 1, 18, 25, false},
        {0, 25, 18, 26, false}}},
      // G 20: rows of (10 + 7) / 8 = 2 bytes.
      {"user ascii", [](FontsClass* f) { f->DrawUserAscii(0, 0, 'A', 0); }, true, {{0, 0, 16, 20, true}}},
  };
  FontsClass* f = Make();
  ASSERT_NE(f->GetGlyphSurface(), nullptr);
  for (const Case& c : cases) {
    FillSurfaceRect(f->GetGlyphSurface(), nullptr, kFresh);
    c.draw(f);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) {
        WORD want = c.keyedSurface ? GetColorKey() : kFresh;
        for (const Region& r : c.regions)
          if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) want = r.glyph ? kTextColor : GetColorKey();
        ASSERT_EQ(GlyphAt(x, y), want) << c.name << " at " << x << "," << y;
      }
  }
}

TEST_F(GlyphDrawTest, CharactersLandAtThePenThroughTheKeyedCopy) {
  // One set glyph pixel per character; every other pixel of its cell is key and leaves the
  // target as it was.
  struct Case {
    int font;
    const char* text;
    int dx, dy;
  };
  const Case cases[] = {
      {0, "\xA4\x41", 10, 3}, {0, "B", 6, 5},         {0, "\x05", 0, 1},  // a byte below 0x1E draws 0x1E
      {1, "\xA4\x41", 17, 5}, {1, "B", 1 + 1 + 9, 1 + 2},                  // the 24-pixel ASCII cell at x + 1
      {2, "\xA4\x41", 21, 7}, {2, "B", 13, 11},
      {4, "\xA4\x41", 5, 3},  {4, "C", 2, 5},  // smooth glyphs straight onto the target
  };
  FontsClass* f = Make();
  for (const Case& c : cases) {
    FillSurfaceRect(GetWorkSurface(), nullptr, kBack);
    f->WPuts(40, 20, c.text, c.font);
    EXPECT_EQ(Drawn(), (std::vector<Pixel3>{{40 + c.dx, 20 + c.dy, kTextColor}})) << c.font << " " << c.text;
  }
}

TEST_F(GlyphDrawTest, PenAdvancesByFontKindPlusSpacing) {
  struct Case {
    int font;
    const char* text;
    int advance, bytes;
  };
  const Case cases[] = {
      {0, "\xA4\x40", 16, 2}, {0, "A", 8, 1},  {1, "\xA4\x40", 24, 2}, {1, "A", 16, 1},
      {2, "\xA4\x40", 20, 2}, {2, "A", 10, 1}, {4, "\xA4\x40", 8, 2},  {4, "A", 4, 1},
      {0, "\xA4", 8, 1},                                     // a lead byte at the end is one byte
      {3, "A", -3, 0}, {5, "A", -3, 0}, {7, "A", -3, 0},     // no such font: nothing moves
      {0, "\nA", -3, 0}, {0, "", -3, 0},
  };
  FontsClass* f = Make();
  f->SetSpacing(3);
  for (const Case& c : cases) {
    int x = 10, y = 5;
    const char* t = c.text;
    f->WOnePuts(&x, &y, &t, c.font);
    EXPECT_EQ(x, 10 + c.advance + 3) << c.font << " " << c.text;
    EXPECT_EQ(y, 5);
    EXPECT_EQ(t, c.text + c.bytes);
  }
  // The named members move the pen alike.
  int x = 0, y = 0;
  const char* t = "\xA4\x40";
  f->WOnePutsUserFont(&x, &y, &t, 0);
  f->WOnePutsSmoothFont(&x, &y, &t, 0);  // at the end: nothing
  EXPECT_EQ(x, 23);
  // A string: each character after the previous advance plus spacing; a line feed ends it.
  FillSurfaceRect(GetWorkSurface(), nullptr, kBack);
  f->WPuts16(40, 20, "B\xA4\x41" "B\nB");
  EXPECT_EQ(Drawn(), (std::vector<Pixel3>{{40 + 8 + 3 + 10, 23, kTextColor}, {40 + 6, 25, kTextColor},
                                          {40 + 8 + 3 + 16 + 3 + 6, 25, kTextColor}}));
}

TEST_F(GlyphDrawTest, StyleCodesApplyBeforeTheCharacter) {
  FontsClass* f = Make();
  f->WPuts24(40, 20, "@@W(1)@@B");
  EXPECT_EQ(Drawn(), (std::vector<Pixel3>{{51, 23, MakeRGB16(0, 0, 255)}}));
}

TEST_F(GlyphDrawTest, ShadowDrawsTheSecondColourOneDownRightUnlessItIsTheKey) {
  for (bool keyShadow : {false, true}) {
    FontsClass* f = Make();
    f->SetShadowMode(1);
    f->SetColors(kTextColor, keyShadow ? GetColorKey() : kSecond);
    const WORD shadow = keyShadow ? kBack : kSecond;
    f->WPuts(40, 20, "\xA4\x40", 0);
    EXPECT_EQ(At(40, 20), kTextColor);
    EXPECT_EQ(At(55, 35), kTextColor);
    EXPECT_EQ(At(56, 36), shadow);
    EXPECT_EQ(At(56, 21), shadow);
    EXPECT_EQ(At(41, 36), shadow);
    EXPECT_EQ(At(56, 20), kBack);
    EXPECT_EQ(At(40, 36), kBack);
    // A smooth glyph is drawn once, in the second colour (the text colour when that is the key).
    FillSurfaceRect(GetWorkSurface(), nullptr, kBack);
    f->WPuts(40, 20, "\xA4\x41", 4);
    EXPECT_EQ(Drawn(), (std::vector<Pixel3>{{45, 23, keyShadow ? kTextColor : kSecond}}));
  }
}

TEST_F(GlyphDrawTest, OutlineMarksKeyPixelsBesideGlyphPixelsWithinItsRanges) {
  FontsClass* f = Make();
  const WORD K = GetColorKey(), G = kTextColor, O = kSecond;
  // A 6 x 5 cell and one column beyond it; rows are scanned in 1 .. 3, columns in 1 .. 5.
  const WORD before[5][7] = {{K, K, G, K, K, K, K},
                             {K, K, K, K, K, K, K},
                             {G, K, K, K, K, K, G},
                             {K, K, K, O, K, K, K},
                             {K, K, K, K, K, G, K}};
  const WORD after[5][7] = {{K, K, G, K, K, K, K},   // row 0: no left and right marks
                            {K, K, O, K, K, K, K},   // below a glyph pixel in column 2
                            {G, O, K, K, K, K, G},   // column 0: no upper and lower marks; the
                            {K, K, K, O, K, O, K},   // pixel beyond the cell counts for nothing;
                            {K, K, K, K, K, G, K}};  // an outline pixel is no glyph pixel
  FillSurfaceColor(f->GetGlyphSurface(), nullptr);
  QKSurfaceDesc d{};
  ASSERT_EQ(LockSurface(f->GetGlyphSurface(), &d, nullptr), 1);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) reinterpret_cast<WORD*>(static_cast<BYTE*>(d.pBits) + y * d.nPitch)[x] = before[y][x];
  f->GetGlyphSurface()->Unlock();
  f->OutlineGlyph(6, 5, O);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) EXPECT_EQ(GlyphAt(x, y), after[y][x]) << x << "," << y;
  f->OutlineGlyph(600, 700, O);  // clipped to the 512 x 512 surface; (6, 2) is inside now
  EXPECT_EQ(GlyphAt(5, 2), O);
  EXPECT_EQ(GlyphAt(6, 1), O);
}

TEST_F(GlyphDrawTest, OutlineModeOutlinesOnlyTheAsciiCells) {
  struct Case {
    int font;
    const char* text;
    int x, y;  // the glyph pixel
    bool outlined;
  };
  const Case cases[] = {
      {1, "B", 51, 23, true},        // 24-pixel ASCII
      {4, "B", 40, 20, true},        // smooth ASCII, one bit per pixel, at the pen
      {0, "\xA4\x41", 50, 23, false},
      {0, "B", 46, 25, false},
  };
  FontsClass* f = Make();
  f->SetShadowMode(0);
  for (const Case& c : cases) {
    FillSurfaceRect(GetWorkSurface(), nullptr, kBack);
    f->WPuts(40, 20, c.text, c.font);
    std::vector<Pixel3> want{{c.x, c.y, kTextColor}};
    if (c.outlined)
      want = {{c.x, c.y - 1, kSecond}, {c.x - 1, c.y, kSecond}, {c.x, c.y, kTextColor}, {c.x + 1, c.y, kSecond},
              {c.x, c.y + 1, kSecond}};
    EXPECT_EQ(Drawn(), want) << c.font << " " << c.text;
  }
}

TEST_F(GlyphDrawTest, SmoothGlyphLevelsBlendByTheLevelTableAndFullLevelIsSolid) {
  FontsClass* f = Make();
  f->GetSmoothGlyph(0xA4, 0x40, 0);
  f->DrawSmoothGlyph(3, 3, 0);
  EXPECT_EQ(At(3, 3), kTextColor);                     // level 15
  EXPECT_EQ(At(4, 3), Blend(kBack, kTextColor, 128));  // level 7: table entry 7
  EXPECT_EQ(At(5, 3), kTextColor);                     // level 1: table entry 1 (255)
  EXPECT_EQ(At(6, 3), kBack);                     // level 0
  EXPECT_EQ(Drawn().size(), 3u);
  // Only the glyph's own bytes are read: smooth font 2 has 16 bytes per glyph, the first four
  // rows; the rest of the buffer still holds the 24-pixel glyph fetched before.
  FillSurfaceRect(GetWorkSurface(), nullptr, kBack);
  f->GetGlyph24(0xA4, 0x40);
  f->GetSmoothGlyph(0xA4, 0x40, 2);
  f->DrawSmoothGlyph(0, 0, 2);
  EXPECT_EQ(Drawn().size(), 32u);
  EXPECT_EQ(At(7, 3), kTextColor);
  EXPECT_EQ(At(0, 4), kBack);
  // Clipped at the target's edges.
  f->DrawSmoothGlyph(316, 92, 2);
  f->DrawSmoothGlyph(-4, -2, 2);
  EXPECT_EQ(At(319, 95), kTextColor);
  EXPECT_EQ(At(0, 0), kTextColor);
}

TEST_F(GlyphDrawTest, SmoothAsciiPlainModeReadsTwoBitLevels) {
  // Row 0 of "A" holds levels 3, 2, 1, 0: level 3 is solid; 1 and 2 take the font's level table
  // when the font has two bits per pixel, else a third and two thirds.
  struct Case {
    int font;
    int alpha1, alpha2;
  };
  const Case cases[] = {{0, 85, 170}, {1, 60, 200}};
  FontsClass* f = Make();
  for (const Case& c : cases) {
    FillSurfaceRect(GetWorkSurface(), nullptr, kBack);
    f->DrawSmoothAscii(40, 20, 'A', c.font);
    EXPECT_EQ(Drawn(), (std::vector<Pixel3>{{40, 20, kTextColor},
                                            {41, 20, Blend(kBack, kTextColor, c.alpha2)},
                                            {42, 20, Blend(kBack, kTextColor, c.alpha1)}}))
        << c.font;
  }
}

TEST_F(GlyphDrawTest, DamagedFilesDrawBlankGlyphsAndThePenStillMoves) {
  struct Case {
    const char* name;
    std::function<void(GlyphFiles&)> damage;
    int font, mode;
    const char* text;
    int advance;
  };
  auto headerCount = [](std::string& index, int count) { std::memcpy(&index[8], &count, 4); };
  auto headerBits = [](std::string& index, int bits) { std::memcpy(&index[12], &bits, 4); };
  const Case cases[] = {
      {"ascii15 cut", [](GlyphFiles& g) { g.a15.resize('B' * 15 + 7); }, 0, 2, "B", 8},
      {"ascii24 cut", [](GlyphFiles& g) { g.a24.resize('B' * 48 + 20); }, 1, 2, "B", 16},
      {"16 cut", [](GlyphFiles& g) { g.g16.resize(48); }, 0, 2, "\xA4\x41", 16},
      {"24 cut", [](GlyphFiles& g) { g.g24.resize(100); }, 1, 2, "\xA4\x41", 24},
      {"index cut", [](GlyphFiles& g) { g.index.resize(0x801 * 2 + 1); }, 0, 2, "\xA4\x41", 16},
      {"language 4", [](GlyphFiles& g) { g.language = 4; }, 0, 2, "\xA4\x41", 16},
      {"user glyphs cut", [](GlyphFiles& g) { g.user[0].glyphs.resize(90); }, 2, 2, "\xA4\x41", 20},
      {"user ascii cut", [](GlyphFiles& g) { g.user[0].ascii.resize('B' * 40 + 3); }, 2, 2, "B", 10},
      {"user index header only", [](GlyphFiles& g) { g.user[0].index.resize(12); }, 2, 2, "\xA4\x41", 20},
      {"user glyph past count", [&](GlyphFiles& g) { headerCount(g.user[0].index, 1); }, 2, 2, "\xA4\x41", 20},
      {"smooth glyphs cut", [](GlyphFiles& g) { g.smooth[0].glyphs.resize(42); }, 4, 2, "\xA4\x41", 8},
      // Bits per pixel outside 1..4 make a font without glyphs and without a size (not a shift
      // by them): the pen stays.
      {"smooth bits -1", [&](GlyphFiles& g) { headerBits(g.smooth[0].index, -1); }, 4, 2, "\xA4\x41", 0},
      {"smooth bits 40", [&](GlyphFiles& g) { headerBits(g.smooth[0].index, 40); }, 4, 2, "\xA4\x41", 0},
      {"smooth ascii cut", [](GlyphFiles& g) { g.smooth[0].ascii.resize(20 + 'C' * 8 + 5); }, 4, 2, "C", 4},
      {"smooth ascii header only", [](GlyphFiles& g) { g.smooth[0].ascii.resize(10); }, 4, 1, "C", 4},
      {"smooth outline ascii cut", [](GlyphFiles& g) { g.smooth[0].ascii.resize(20 + 'B' * 4 + 2); }, 4, 0, "B",
       4},
  };
  for (const Case& c : cases) {
    GlyphFiles files = DefaultGlyphFiles();
    c.damage(files);
    FontsClass* f = Make(files);
    f->SetShadowMode(c.mode);
    int x = 40, y = 20;
    const char* t = c.text;
    f->WOnePuts(&x, &y, &t, c.font);
    EXPECT_EQ(x, 40 + c.advance) << c.name;
    EXPECT_TRUE(Drawn().empty()) << c.name;
  }
}

TEST_F(GlyphDrawTest, Language4WritesAsciiAndBlankDoubleByteCharacters) {
  GlyphFiles files = DefaultGlyphFiles();
  files.language = 4;
  FontsClass* f = Make(files);
  f->WPuts(40, 20, "B\xA4\x41" "B", 0);
  EXPECT_EQ(Drawn(), (std::vector<Pixel3>{{46, 25, kTextColor}, {40 + 8 + 16 + 6, 25, kTextColor}}));
}

TEST_F(GlyphDrawTest, TargetThatCannotBeLockedSkipsDrawingButMovesThePen) {
  FontsClass* f = Make();
  CQKSurface* empty = nullptr;
  ASSERT_EQ(GetQKGraphics()->AttachSurface(&empty, nullptr, "empty"), 0);
  for (CQKSurface* target : {empty, static_cast<CQKSurface*>(nullptr)}) {
    f->SetSurface(target);
    for (int mode : {0, 1, 2}) {
      f->SetShadowMode(mode);
      int x = 0, y = 0;
      for (int font : {0, 1, 2, 4})
        for (const char* text : {"\xA4\x40", "A"}) {
          const char* t = text;
          f->WOnePuts(&x, &y, &t, font);
        }
      EXPECT_EQ(x, 16 + 8 + 24 + 16 + 20 + 10 + 8 + 4);
    }
  }
  empty->Release();
  EXPECT_TRUE(Drawn().empty());
}

TEST_F(GlyphDrawTest, GlyphSurfaceLivesWithTheBitmapFonts) {
  const int before = GetLiveSurfaceCount();
  FontsClass* f = Make();
  CQKSurface* s = f->GetGlyphSurface();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetWidth(), 512);
  EXPECT_EQ(s->GetHeight(), 512);
  EXPECT_EQ(s->GetColorKey(), GetColorKey());
  EXPECT_EQ(GetLiveSurfaceCount(), before + 1);
  D3D9SimulateDeviceLost(m_pDevice);
  f->RestoreSurfaces();
  f->WPuts(40, 20, "B", 0);
  EXPECT_EQ(Drawn(), (std::vector<Pixel3>{{46, 25, kTextColor}}));
  D3D9SetDeviceReady(m_pDevice);
  m_pFonts.reset();
  EXPECT_EQ(GetLiveSurfaceCount(), before);
  m_Dir.Write("Font/CH/FontType.bin", FontTypeTable({"Face"}, {{1, 16, 16, 400}}, {}));
  FontsClass d3d(D3DFontSettings(), m_pDevice, 0, 0);
  EXPECT_EQ(d3d.GetGlyphSurface(), nullptr);
}

}  // namespace
