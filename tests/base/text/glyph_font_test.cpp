// Big5 font codes and bitmap glyph fonts drawn onto a 16-bit surface.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/gfx/qk_surface.h"
#include "base/gfx/screen_layer.h"
#include "base/gfx/surface_ops.h"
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
  for (int x = 26; x < 34; ++x) EXPECT_EQ(Pixel(x, 5), 0xF800) << x;  // "A" row 0 after 16 pixels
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

}  // namespace
