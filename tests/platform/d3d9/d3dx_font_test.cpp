// What a D3DX font keeps between DrawText calls: the layout of each text by its bytes, rectangle
// and format flags, and the line images its glyph runs are composed into. A kept text draws the
// pixels a fresh layout would; a line image the pixels of its glyphs one quad each. Glyph page
// textures are made only for glyphs drawn one quad each, and hold every glyph drawn from them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/d3d9/d3dx9.h"
#include "platform/d3d9/d3dx_font_cache.h"
#include "tests/platform/d3d9/d3d9_test_support.h"
#include "tests/support/big5.h"

namespace {

using wq7::test::Big5;

struct FontDesc {
  int height;
  UINT width, weight;
  BOOL italic;
  DWORD quality;
  const char* face;
};

struct TextCase {
  std::string text;
  RECT rc;
  DWORD format;
  D3DCOLOR colour;
};

// A new font made as the description says (the caller owns it).
ID3DXFont* MakeFont(IDirect3DDevice9* d, const FontDesc& s) {
  ID3DXFont* font = nullptr;
  EXPECT_EQ(D3DXCreateFontA(d, s.height, s.width, s.weight, 0, s.italic, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            s.quality, DEFAULT_PITCH, s.face, &font),
            D3D_OK);
  return font;
}

D3DXFontCacheCounts Counts(ID3DXFont* font) {
  D3DXFontCacheCounts c;
  EXPECT_TRUE(D3DXFontGetCacheCounts(font, &c));
  return c;
}

// The pixels of a picture that are not the cleared background.
int Inked(const std::vector<DWORD>& pixels) {
  int n = 0;
  for (DWORD p : pixels) n += p != 0xff406080;
  return n;
}

class D3DXFontCache : public ::testing::Test {
 protected:
  static constexpr UINT kWidth = 512, kHeight = 256;
  void SetUp() override {
    ASSERT_TRUE(MakeDevice(t, kWidth, kHeight));
    d = t.device.get();
  }
  void TearDown() override { D3DXFontSetLineImages(true); }

  // The texts drawn over a cleared target, in one batch as the game's text passes make it
  // (alpha-blended, sampling without filtering) or each through the font's own sprite.
  std::vector<DWORD> Draw(ID3DXFont* font, const std::vector<TextCase>& texts, bool bBatch = true) {
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff406080, 1.f, 0);
    d->BeginScene();
    ComPtr<ID3DXSprite> sprite;
    if (bBatch) {
      EXPECT_EQ(D3DXCreateSprite(d, &sprite), D3D_OK);
      EXPECT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), D3D_OK);
      d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
      d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    }
    for (const TextCase& c : texts) {
      RECT rc = c.rc;
      font->DrawTextA(sprite.get(), c.text.c_str(), -1, &rc, c.format, c.colour);
    }
    if (sprite) sprite->End();
    d->EndScene();
    return ReadPixels(d);
  }

  // The texts in a batch by a font of that description drawing each glyph as its own quad: the
  // picture its line images must give.
  std::vector<DWORD> DrawGlyphByGlyph(const FontDesc& desc, const std::vector<TextCase>& texts) {
    D3DXFontSetLineImages(false);
    ComPtr<ID3DXFont> glyphs(MakeFont(d, desc));
    const std::vector<DWORD> picture = Draw(glyphs.get(), texts);
    D3DXFontSetLineImages(true);
    return picture;
  }

  TestDevice t;
  IDirect3DDevice9* d = nullptr;
};

// Lines in the ways the game draws them: a shadow then its text, Big5, word breaks, alignments,
// a rectangle that cuts the text, no clipping, tabs and line feeds; and glyphs whose ink meets
// their neighbours' (ff, jj, __ and more in the slanted and the narrow fonts).
std::vector<TextCase> MixedTexts() {
  return {{"FPS: 15.0, Tex=  12, Objs=  40", {3, 3, 500, 40}, 0, 0xff000000},
          {"FPS: 15.0, Tex=  12, Objs=  40", {2, 2, 500, 40}, 0, 0xff00ffff},
          {Big5("你好，世界") + " (12,34)(56,78)", {10, 24, 300, 60}, 0, 0x80ff4020},
          {"A word-broken line of several words that wraps", {300, 40, 420, 140}, DT_WORDBREAK, 0xffffffff},
          {"centred", {0, 100, 200, 130}, DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0xffffff00},
          {"right\nand below", {200, 150, 500, 250}, DT_RIGHT | DT_BOTTOM, 0xffc0c0c0},
          {"cut by its rectangle at both ends", {40, 200, 160, 210}, 0, 0xffffffff},
          {"ffff jjjj //// WAVAW __ -- fj ry ,j", {20, 215, 500, 236}, 0, 0xffffffff},
          {"no clip\tat all", {-6, 236, 0, 240}, DT_NOCLIP | DT_EXPANDTABS, 0xff80ff80}};
}

const FontDesc kFonts[] = {{16, 0, FW_NORMAL, FALSE, DEFAULT_QUALITY, "Arial"},
                           {24, 10, FW_BOLD, FALSE, DEFAULT_QUALITY, "Arial"},
                           {17, 0, FW_NORMAL, TRUE, DEFAULT_QUALITY, "Arial"},
                           {30, 3, FW_BOLD, TRUE, DEFAULT_QUALITY, "Arial"},  // narrow: glyphs overlap
                           {12, 0, FW_BOLD, FALSE, NONANTIALIASED_QUALITY, "Arial"},
                           {16, 0, FW_NORMAL, FALSE, DEFAULT_QUALITY, "AR PL UMing TW"}};

TEST_F(D3DXFontCache, LineImagesDrawTheVeryPixelsOfTheirGlyphs) {
  for (const FontDesc& desc : kFonts) {
    SCOPED_TRACE(testing::Message() << desc.face << " " << desc.height << " weight " << desc.weight << " italic "
                                    << desc.italic << " quality " << desc.quality);
    D3DXFontSetLineImages(false);
    ComPtr<ID3DXFont> glyphs(MakeFont(d, desc));
    const std::vector<DWORD> expected = Draw(glyphs.get(), MixedTexts());
    EXPECT_EQ(Counts(glyphs.get()).nLineImages, 0u);
    EXPECT_GT(Counts(glyphs.get()).nGlyphPages, 0u);
    D3DXFontSetLineImages(true);
    ComPtr<ID3DXFont> lines(MakeFont(d, desc));
    // Twice: laid out, then drawn from the cache.
    for (int pass = 0; pass < 2; ++pass) {
      const std::vector<DWORD> drawn = Draw(lines.get(), MixedTexts());
      ASSERT_EQ(drawn.size(), expected.size());
      int differing = 0, lit = 0;
      for (size_t i = 0; i < drawn.size(); ++i) {
        differing += drawn[i] != expected[i];
        lit += expected[i] != 0xff406080;
      }
      EXPECT_GT(lit, 500);
      EXPECT_EQ(differing, 0) << "pass " << pass;
    }
    const D3DXFontCacheCounts c = Counts(lines.get());
    EXPECT_GT(c.nLineImages, 5u) << "the runs became line images";
    EXPECT_EQ(c.nGlyphPages, 0u) << "runs of a single glyph too";
    EXPECT_EQ(c.nLayouts, MixedTexts().size());
  }
}

// Through the font's own sprite (bilinear sampling) each glyph stays its own quad; the same text
// then drawn in a batch gets line images, and the own sprite again its glyphs. Line images alone
// make no glyph page; the first text drawn glyph by glyph makes them.
TEST_F(D3DXFontCache, ATextFollowsTheSamplingItIsDrawnWith) {
  const FontDesc desc = kFonts[0];
  D3DXFontSetLineImages(false);
  ComPtr<ID3DXFont> glyphs(MakeFont(d, desc));
  const std::vector<DWORD> own = Draw(glyphs.get(), MixedTexts(), false);
  const std::vector<DWORD> batched = Draw(glyphs.get(), MixedTexts(), true);
  D3DXFontSetLineImages(true);
  ComPtr<ID3DXFont> font(MakeFont(d, desc));
  EXPECT_EQ(Draw(font.get(), MixedTexts(), true), batched);
  const D3DXFontCacheCounts lines = Counts(font.get());
  EXPECT_GT(lines.nLineImages, 0u);
  EXPECT_EQ(lines.nGlyphPages, 0u);
  EXPECT_EQ(Draw(font.get(), MixedTexts(), false), own);
  EXPECT_EQ(Counts(font.get()).nLineImages, lines.nLineImages) << "the own sprite composes none";
  EXPECT_GT(Counts(font.get()).nGlyphPages, 0u);
  EXPECT_EQ(Draw(font.get(), MixedTexts(), true), batched);
  EXPECT_EQ(Draw(font.get(), MixedTexts(), false), own);
  EXPECT_EQ(Counts(font.get()).nLayouts, MixedTexts().size()) << "the layouts were kept throughout";
}

// A glyph page's texture is made when the first glyph is drawn from it and must then hold every
// glyph placed on it, whenever the glyph was first met: rasterised before the texture was made or
// after it (drawn, preloaded or measured), each draws as a fresh font draws it.
TEST_F(D3DXFontCache, GlyphsMetAfterTheirPageWasMadeAreDrawn) {
  const TextCase first = {"Tex", {4, 4, 300, 40}, 0, 0xffffffff};
  const TextCase later = {"Objs = 40 (fj)", {4, 4, 300, 40}, 0, 0xffffffff};  // no glyph of the first
  ComPtr<ID3DXFont> fresh(MakeFont(d, kFonts[0]));
  const std::vector<DWORD> expected = Draw(fresh.get(), {later}, false);
  ASSERT_GT(Inked(expected), 50);
  const auto preload = [](ID3DXFont* f, const std::string& s) { f->PreloadTextA(s.c_str(), -1); };
  const auto measure = [](ID3DXFont* f, const std::string& s) {
    RECT rc = {0, 0, 300, 0};
    f->DrawTextA(nullptr, s.c_str(), -1, &rc, DT_CALCRECT, 0);
  };
  const auto measureByDc = [](ID3DXFont* f, const std::string& s) {
    SIZE size;
    GetTextExtentPoint32A(f->GetDC(), s.c_str(), static_cast<int>(s.size()), &size);
  };
  const struct {
    const char* name;
    void (*meet)(ID3DXFont*, const std::string&);
    bool bBeforePage;
  } cases[] = {
      {"drawn after", nullptr, false},
      {"preloaded after", preload, false},
      {"measured after", measure, false},
      {"measured by the device context after", measureByDc, false},
      {"preloaded before", preload, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ComPtr<ID3DXFont> font(MakeFont(d, kFonts[0]));
    if (c.meet && c.bBeforePage) c.meet(font.get(), later.text);
    EXPECT_EQ(Counts(font.get()).nGlyphPages, 0u);
    Draw(font.get(), {first}, false);
    EXPECT_EQ(Counts(font.get()).nGlyphPages, 1u);
    if (c.meet && !c.bBeforePage) c.meet(font.get(), later.text);
    EXPECT_EQ(Draw(font.get(), {later}, false), expected);
    EXPECT_EQ(Counts(font.get()).nGlyphPages, 1u);
  }
}

// Big5 bytes of n frequently used hanzi, in code order from the first.
std::string Hanzi(int n) {
  std::string s;
  for (int lead = 0xa4; static_cast<int>(s.size()) < 2 * n; ++lead)
    for (int trail = 0x40; trail <= 0xfe && static_cast<int>(s.size()) < 2 * n; ++trail)
      if (trail <= 0x7e || trail >= 0xa1) {
        s += static_cast<char>(lead);
        s += static_cast<char>(trail);
      }
  return s;
}

// Glyphs rasterised fill several glyph pages, but only the pages a glyph is drawn from get a
// texture, each when its first glyph is drawn, and the glyph drawn is the one asked for.
TEST_F(D3DXFontCache, OnlyThePagesGlyphsAreDrawnFromAreMade) {
  const FontDesc desc = {30, 0, FW_NORMAL, FALSE, DEFAULT_QUALITY, "AR PL UMing TW"};
  const std::string hanzi = Hanzi(1200);  // over three pages of 30-pixel glyphs
  const std::string firstPage = hanzi.substr(0, 2), lastPage = hanzi.substr(hanzi.size() - 2);
  ComPtr<ID3DXFont> font(MakeFont(d, desc));
  ASSERT_EQ(font->PreloadTextA(hanzi.c_str(), -1), D3D_OK);
  EXPECT_EQ(Counts(font.get()).nGlyphPages, 0u);
  const RECT place = {10, 10, 200, 60};
  for (const std::string& text : {lastPage, firstPage}) {
    SCOPED_TRACE(testing::Message() << "hanzi at byte " << hanzi.find(text));
    const UINT pages = Counts(font.get()).nGlyphPages;
    const std::vector<DWORD> drawn = Draw(font.get(), {{text, place, 0, 0xffffffff}}, false);
    EXPECT_EQ(Counts(font.get()).nGlyphPages, pages + 1);
    ComPtr<ID3DXFont> fresh(MakeFont(d, desc));
    EXPECT_EQ(drawn, Draw(fresh.get(), {{text, place, 0, 0xffffffff}}, false));
    EXPECT_GT(Inked(drawn), 20);
  }
  // In a batch the rest are line images: no more pages.
  Draw(font.get(), {{hanzi, {0, 0, 512, 256}, DT_WORDBREAK, 0xffffffff}});
  EXPECT_EQ(Counts(font.get()).nGlyphPages, 2u);
  EXPECT_GT(Counts(font.get()).nLineImages, 0u);
}

// A glyph taller than a line page is no line image: in a batch it is drawn from its glyph page
// between the line images of its neighbours, as the glyphs one by one draw it.
TEST_F(D3DXFontCache, GlyphsTallerThanALinePageAreDrawnFromTheirGlyphPage) {
  const FontDesc huge = {-200, 0, FW_NORMAL, FALSE, DEFAULT_QUALITY, "Arial"};
  const std::vector<TextCase> texts = {{"o|o", {0, 0, 512, 256}, 0, 0xffffffff}};
  const std::vector<DWORD> expected = DrawGlyphByGlyph(huge, texts);
  ComPtr<ID3DXFont> font(MakeFont(d, huge));
  EXPECT_EQ(Draw(font.get(), texts), expected);
  const D3DXFontCacheCounts c = Counts(font.get());
  EXPECT_EQ(c.nLineImages, 1u) << "both o's share one image";
  EXPECT_EQ(c.nGlyphPages, 1u) << "the bar is drawn from its glyph page";
  EXPECT_EQ(Draw(font.get(), texts), expected);
}

// A text whose bytes, rectangle or format flags differ from the kept one is laid out anew and
// drawn as a fresh font draws it; the same bytes given by a count are the same text.
TEST_F(D3DXFontCache, AChangedTextRectangleOrFormatIsLaidOutAnew) {
  const TextCase base = {"Event ON = 1000-1", {10, 10, 300, 60}, 0, 0xffffffff};
  const struct {
    const char* name;
    TextCase changed;
  } cases[] = {
      {"text", {"Event ON = 1001-1", base.rc, 0, base.colour}},
      {"rectangle moved", {base.text, {11, 12, 301, 62}, 0, base.colour}},
      {"rectangle narrowed", {base.text, {10, 10, 120, 60}, 0, base.colour}},
      {"format", {base.text, base.rc, DT_CENTER, base.colour}},
      {"format and word break", {base.text, {10, 10, 90, 60}, DT_WORDBREAK, base.colour}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ComPtr<ID3DXFont> font(MakeFont(d, kFonts[0]));
    const std::vector<DWORD> first = Draw(font.get(), {base});
    EXPECT_EQ(Draw(font.get(), {base}), first);
    EXPECT_EQ(Counts(font.get()).nLayouts, 1u);
    const std::vector<DWORD> drawn = Draw(font.get(), {c.changed});
    EXPECT_EQ(Counts(font.get()).nLayouts, 2u);
    ComPtr<ID3DXFont> fresh(MakeFont(d, kFonts[0]));
    EXPECT_EQ(drawn, Draw(fresh.get(), {c.changed}));
    EXPECT_NE(drawn, first);
  }
  // "abc" of "abcdef" by a count of 3 is the text "abc".
  ComPtr<ID3DXFont> font(MakeFont(d, kFonts[0]));
  d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff406080, 1.f, 0);
  d->BeginScene();
  RECT rc = base.rc;
  font->DrawTextA(nullptr, "abcdef", 3, &rc, 0, base.colour);
  d->EndScene();
  const std::vector<DWORD> counted = ReadPixels(d);
  EXPECT_EQ(counted, Draw(font.get(), {{"abc", base.rc, 0, base.colour}}, false));
  EXPECT_EQ(Counts(font.get()).nLayouts, 1u);
}

// A count reaches no further than it says: an unterminated buffer of exactly the count draws as
// the same text with its terminator.
TEST_F(D3DXFontCache, ACountedTextIsReadNoFurtherThanItsCount) {
  ComPtr<ID3DXFont> font(MakeFont(d, kFonts[0]));
  const RECT place = {4, 4, 200, 40};
  const std::vector<DWORD> expected = Draw(font.get(), {{"Tex", place, 0, 0xffffffff}}, false);
  auto bytes = std::make_unique<char[]>(3);
  bytes[0] = 'T';
  bytes[1] = 'e';
  bytes[2] = 'x';
  d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff406080, 1.f, 0);
  d->BeginScene();
  RECT rc = place;
  EXPECT_GT(font->DrawTextA(nullptr, bytes.get(), 3, &rc, 0, 0xffffffff), 0);
  d->EndScene();
  EXPECT_EQ(ReadPixels(d), expected);
}

// Measuring is kept like drawing: the same input rectangle measures the same, before and after
// the text was drawn.
TEST_F(D3DXFontCache, AKeptMeasureGivesTheSameRectangle) {
  ComPtr<ID3DXFont> font(MakeFont(d, kFonts[1]));
  for (DWORD format : {DWORD{0}, DWORD{DT_CENTER}, DWORD{DT_RIGHT}, DWORD{DT_WORDBREAK}}) {
    SCOPED_TRACE(format);
    RECT first = {20, 30, 120, 30};
    const int h = font->DrawTextA(nullptr, "two words", -1, &first, format | DT_CALCRECT, 0);
    Draw(font.get(), {{"two words", {20, 30, 120, 30}, format, 0xffffffff}});
    RECT again = {20, 30, 120, 30};
    EXPECT_EQ(font->DrawTextA(nullptr, "two words", -1, &again, format | DT_CALCRECT, 0), h);
    EXPECT_EQ(again.left, first.left);
    EXPECT_EQ(again.right, first.right);
    EXPECT_EQ(again.bottom, first.bottom);
  }
}

// A full cache keeps the texts drawn most recently: a text drawn between every new one stays, the
// oldest of the others is laid out anew.
TEST_F(D3DXFontCache, AFullCacheDropsTheLeastRecentlyDrawnText) {
  ComPtr<ID3DXFont> font(MakeFont(d, kFonts[0]));
  const TextCase hot = {"kept warm", {0, 0, 200, 20}, 0, 0xffffffff};
  const UINT n = kD3DXFontTextCacheSize + 10;
  d->BeginScene();
  for (UINT i = 0; i < n; ++i) {
    for (const std::string& text : {std::string(hot.text), "text " + std::to_string(i)}) {
      RECT rc = hot.rc;
      font->DrawTextA(nullptr, text.c_str(), -1, &rc, 0, hot.colour);
    }
  }
  d->EndScene();
  D3DXFontCacheCounts c = Counts(font.get());
  EXPECT_EQ(c.nCachedTexts, kD3DXFontTextCacheSize);
  EXPECT_EQ(c.nLayouts, n + 1);
  const auto drawAgain = [&](const std::string& text) {
    RECT rc = hot.rc;
    d->BeginScene();
    font->DrawTextA(nullptr, text.c_str(), -1, &rc, 0, hot.colour);
    d->EndScene();
    return Counts(font.get()).nLayouts;
  };
  EXPECT_EQ(drawAgain(hot.text), n + 1);
  EXPECT_EQ(drawAgain("text " + std::to_string(n - 1)), n + 1);
  EXPECT_EQ(drawAgain("text 0"), n + 2);
  EXPECT_EQ(Counts(font.get()).nCachedTexts, kD3DXFontTextCacheSize);
}

// More line images than the pages hold, in one open batch: pages given up while the batch still
// holds quads of them draw what those quads were made for.
TEST_F(D3DXFontCache, LinePagesGivenUpInAnOpenBatchKeepTheirPixels) {
  const FontDesc big = {40, 0, FW_NORMAL, FALSE, DEFAULT_QUALITY, "Arial"};
  std::vector<TextCase> texts;
  for (int i = 0; i < 80; ++i)
    texts.push_back({"Line " + std::to_string(i) + ": the quick brown fox jumps over it",
                     {-static_cast<LONG>(i % 7) * 40, (i % 40) * 6, 2000, 300}, DT_NOCLIP,
                     i % 2 ? 0xffffffff : 0x80ff8000});
  const std::vector<DWORD> expected = DrawGlyphByGlyph(big, texts);
  ComPtr<ID3DXFont> font(MakeFont(d, big));
  EXPECT_EQ(Draw(font.get(), texts), expected);
  const D3DXFontCacheCounts c = Counts(font.get());
  EXPECT_GE(c.nLineImages, 80u);
  EXPECT_GE(c.nLinePages, 2u);
  // Drawn again: the texts whose pages were given up are composed anew.
  EXPECT_EQ(Draw(font.get(), texts), expected);
  EXPECT_GT(Counts(font.get()).nLineImages, c.nLineImages);
}

// A lost device drops what the font kept; after the reset the same texts draw the same pixels.
TEST_F(D3DXFontCache, ADeviceResetStartsTheCacheAfresh) {
  ComPtr<ID3DXFont> font(MakeFont(d, kFonts[1]));
  const std::vector<DWORD> before = Draw(font.get(), MixedTexts());
  const std::vector<DWORD> ownBefore = Draw(font.get(), MixedTexts(), false);
  ASSERT_EQ(font->OnLostDevice(), D3D_OK);
  D3DXFontCacheCounts c = Counts(font.get());
  EXPECT_EQ(c.nCachedTexts, 0u);
  EXPECT_EQ(c.nLinePages, 0u);
  D3DPRESENT_PARAMETERS pp = t.pp;
  ASSERT_EQ(d->Reset(&pp), D3D_OK);
  ASSERT_EQ(font->OnResetDevice(), D3D_OK);
  EXPECT_EQ(Draw(font.get(), MixedTexts()), before);
  EXPECT_EQ(Draw(font.get(), MixedTexts(), false), ownBefore);
  EXPECT_EQ(Counts(font.get()).nLayouts, 2 * MixedTexts().size());
}

// Fonts keep their texts apart: the same text and rectangle in two fonts, drawn in turn, each
// in its own glyphs.
TEST_F(D3DXFontCache, FontsDrawingTheSameTextKeepTheirOwnGlyphs) {
  ComPtr<ID3DXFont> small(MakeFont(d, kFonts[0]));
  ComPtr<ID3DXFont> bold(MakeFont(d, kFonts[1]));
  const std::vector<TextCase> texts = MixedTexts();
  const std::vector<DWORD> smallFirst = Draw(small.get(), texts);
  const std::vector<DWORD> boldFirst = Draw(bold.get(), texts);
  EXPECT_NE(smallFirst, boldFirst);
  EXPECT_EQ(Draw(small.get(), texts), smallFirst);
  EXPECT_EQ(Draw(bold.get(), texts), boldFirst);
}

TEST(D3DXFontCacheQuery, OnlyFontsOfTheStandInAnswer) {
  D3DXFontCacheCounts c;
  c.nLayouts = 7;
  EXPECT_FALSE(D3DXFontGetCacheCounts(nullptr, &c));
  EXPECT_EQ(c.nLayouts, 7u);
}

// A font's device context measures texts as the font lays them out: the width of the counted
// bytes (a Big5 character whole) and the line height; any other context measures nothing.
TEST_F(D3DXFontCache, ItsDeviceContextMeasuresTextsAsTheFontLaysThemOut) {
  ComPtr<ID3DXFont> font(MakeFont(d, kFonts[0]));
  const HDC dc = font->GetDC();
  ASSERT_NE(dc, nullptr);
  auto width = [&](const std::string& text, int count) {
    SIZE size{-1, -1};
    EXPECT_TRUE(GetTextExtentPoint32A(dc, text.c_str(), count, &size));
    return static_cast<int>(size.cx);
  };
  auto laidOut = [&](const std::string& text) {
    RECT rc = {0, 0, 0, 0};
    font->DrawTextA(nullptr, text.c_str(), -1, &rc, DT_SINGLELINE | DT_CALCRECT, 0);
    return static_cast<int>(rc.right);
  };
  for (const std::string& text : std::vector<std::string>{"l", "m", "W", "iiW", Big5("中文")}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(width(text, static_cast<int>(text.size())), laidOut(text));
  }
  EXPECT_LT(width("l", 1), width("m", 1));  // a proportional face
  EXPECT_EQ(width("lmW", 2), laidOut("lm"));
  EXPECT_EQ(width("", 0), 0);
  SIZE size{};
  ASSERT_TRUE(GetTextExtentPoint32A(dc, "l", 1, &size));
  RECT line = {0, 0, 0, 0};
  EXPECT_EQ(size.cy, font->DrawTextA(nullptr, "l", -1, &line, DT_CALCRECT, 0));

  EXPECT_FALSE(GetTextExtentPoint32A(nullptr, "l", 1, &size));
  EXPECT_FALSE(GetTextExtentPoint32A(dc, nullptr, 1, &size));
  EXPECT_FALSE(GetTextExtentPoint32A(dc, "l", 1, nullptr));
  int notAFont = 0;
  EXPECT_FALSE(GetTextExtentPoint32A(reinterpret_cast<HDC>(&notAFont), "l", 1, &size));
  font.reset();
  EXPECT_FALSE(GetTextExtentPoint32A(dc, "l", 1, &size));  // the font is gone
}

}  // namespace
