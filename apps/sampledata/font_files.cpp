// The font files of the sample data set: the font type table "Font\CH\FontType.bin" (faces,
// slots, styles) and the bitmap glyph fonts (code index, 16- and 24-pixel Big5 glyphs, 15- and
// 24-pixel ASCII), rendered with FreeType from the installed CJK font, always the same way.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <iconv.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "apps/sampledata/le_append.h"
#include "apps/sampledata/sample_data_set.h"

namespace {

constexpr const char* kCjkFontFile = "/usr/share/fonts/truetype/arphic/uming.ttc";
constexpr const char* kFaceName = "AR PL UMing TW";

std::string FontTypeTable() {
  std::string t("FontTypeFile");
  t.resize(40, '\0');
  // Faces 1 to 16 (the set-up changes slot 4 to face 15 or 16 for the two font options).
  constexpr int kFaces = 16;
  struct Slot {
    int face, width, height, weight;
  };
  // Slots in the order of their numbers, from 0 (a text style names its font from 1: style
  // font n is slot n - 1): slot 7 the battle's yells and hot-key prompt, slot 9 the formation
  // panel's names, 12 pixels high so that the party's name, 82 pixels down the 100-pixel panel,
  // stays inside its frame; slot 13 the field's name tags over people, slot 14 the developer's
  // map tour line.
  const Slot slots[] = {{1, 16, 16, 400}, {1, 24, 24, 400}, {1, 20, 20, 400}, {1, 12, 12, 400},
                        {15, 24, 24, 700}, {1, 32, 32, 700}, {1, 18, 18, 400}, {1, 14, 14, 400},
                        {1, 14, 14, 400},  {1, 12, 12, 400}, {1, 12, 12, 400}, {1, 14, 14, 400},
                        {1, 14, 14, 400},  {1, 14, 14, 400}, {1, 16, 16, 400}};
  struct Style {
    int font, spacing, r, g, b, r2, g2, b2;
    uint32_t flags;
  };
  const Style styles[] = {
      {0, 0, 255, 255, 255, 0, 0, 0, 1},   // 1 white with shadow
      {0, 0, 255, 230, 120, 0, 0, 0, 1},   // 2 gold with shadow
      {0, 0, 255, 80, 80, 0, 0, 0, 1},     // 3 red with shadow
      {0, 0, 120, 200, 255, 0, 0, 0, 1},   // 4 blue with shadow
      {1, 0, 255, 255, 255, 0, 0, 0, 1},   // 5 large white
      {1, 0, 255, 230, 120, 60, 30, 0, 2}, // 6 large gold outlined
      {0, 0, 160, 160, 160, 0, 0, 0, 0},   // 7 grey plain
      {2, 0, 255, 255, 255, 0, 0, 0, 1},   // 8 medium white
  };
  PutLe32(t, 100);
  PutLe32(t, kFaces);
  PutLe32(t, static_cast<int32_t>(std::size(slots)));
  PutLe32(t, static_cast<int32_t>(std::size(styles)));
  for (int f = 1; f <= kFaces; ++f) {
    t += f == 16 ? "AR PL UMing TW MBE" : kFaceName;
    t.push_back('\0');
  }
  for (const Slot& s : slots) PutLe32(t, s.face), PutLe32(t, s.width), PutLe32(t, s.height), PutLe32(t, s.weight);
  for (const Style& s : styles) {
    for (int v : {s.font, s.spacing, s.r, s.g, s.b, s.r2, s.g2, s.b2}) PutLe32(t, v);
    PutLe32(t, static_cast<int32_t>(s.flags));
  }
  return t;
}

int FontCode(int lead, int trail) {
  if (lead == 0xC6 && trail > 0xA0) return trail + 0x7F60;
  int base, row;
  if (lead >= 0xA1 && lead <= 0xA3) base = 0x8400, row = lead - 0xA1;
  else if (lead >= 0xA4 && lead <= 0xC6) base = 0x8800, row = lead - 0xA4;
  else if (lead >= 0xC7 && lead <= 0xC8) base = 0x805F, row = lead - 0xC7;
  else if (lead >= 0xC9 && lead <= 0xF9) base = 0x9D19, row = lead - 0xC9;
  else return 0;
  int t = (trail >= 0x40 && trail <= 0x7E) ? trail - 0x40 : (trail >= 0xA1 && trail <= 0xFE) ? trail - 0x62 : -1;
  return t < 0 ? 0 : row * 157 + t + base;
}

uint32_t Big5ToUnicode(iconv_t cd, int lead, int trail) {
  char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  char out[8] = {};
  char* pin = in;
  char* pout = out;
  size_t nin = 2, nout = sizeof(out);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &pin, &nin, &pout, &nout) == static_cast<size_t>(-1)) return 0;
  uint32_t u;
  std::memcpy(&u, out, 4);
  return u;
}

// One glyph as rows of bits (most significant bit leftmost), size x size pixels in a cell of
// rowBytes bytes per row, baseline near the bottom.
std::string Render(FT_Face face, uint32_t code, int size, int cellWidth, int rowBytes) {
  std::string cell(static_cast<size_t>(size) * rowBytes, '\0');
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
  if (!code || FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME)) return cell;
  const FT_Bitmap& b = face->glyph->bitmap;
  int baseline = size * 7 / 8;
  int top = baseline - face->glyph->bitmap_top;
  int left = face->glyph->bitmap_left;
  for (unsigned r = 0; r < b.rows; ++r)
    for (unsigned c = 0; c < b.width; ++c) {
      if (!((b.buffer[r * b.pitch + c / 8] >> (7 - c % 8)) & 1)) continue;
      int y = top + static_cast<int>(r), x = left + static_cast<int>(c);
      if (y < 0 || y >= size || x < 0 || x >= cellWidth) continue;
      cell[static_cast<size_t>(y) * rowBytes + x / 8] |= static_cast<char>(0x80 >> (x % 8));
    }
  return cell;
}

}  // namespace

std::vector<std::uint8_t> SampleTextMask(std::string_view big5, int size, int* pnWidth) {
  *pnWidth = 0;
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  iconv_t cd = iconv_open("UTF-32LE", "BIG5");
  if (FT_Init_FreeType(&lib) || FT_New_Face(lib, kCjkFontFile, 0, &face) || cd == reinterpret_cast<iconv_t>(-1)) {
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    if (lib) FT_Done_FreeType(lib);
    return {};
  }
  // Cells of glyph rows, rendered as the glyph fonts render them: a two-byte character fills a
  // square cell, a one-byte character half of one.
  struct Cell {
    std::string rows;
    int width, rowBytes;
  };
  std::vector<Cell> cells;
  for (std::size_t i = 0; i < big5.size(); ++i) {
    const int lead = static_cast<unsigned char>(big5[i]);
    Cell c{};
    if (lead >= 0x81 && i + 1 < big5.size()) {
      const int trail = static_cast<unsigned char>(big5[++i]);
      c.width = size, c.rowBytes = (size + 7) / 8;
      c.rows = Render(face, Big5ToUnicode(cd, lead, trail), size, c.width, c.rowBytes);
    } else {
      c.width = size / 2, c.rowBytes = (size / 2 + 7) / 8;
      c.rows = Render(face, lead >= 0x20 && lead < 0x7F ? static_cast<uint32_t>(lead) : 0, size, c.width, c.rowBytes);
    }
    *pnWidth += c.width;
    cells.push_back(std::move(c));
  }
  iconv_close(cd);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  std::vector<std::uint8_t> mask(static_cast<std::size_t>(*pnWidth) * size, 0);
  int left = 0;
  for (const Cell& c : cells) {
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < c.width; ++x)
        if ((c.rows[static_cast<std::size_t>(y) * c.rowBytes + x / 8] >> (7 - x % 8)) & 1)
          mask[static_cast<std::size_t>(y) * *pnWidth + left + x] = 1;
    left += c.width;
  }
  return mask;
}

void WriteFontFiles(SampleDataSet& set) {
  set.WriteFile("Font\\Ch\\FontType.bin", FontTypeTable());  // the game asks for "Font\CH\...": names match without regard to case
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  iconv_t cd = iconv_open("UTF-32LE", "BIG5");
  if (FT_Init_FreeType(&lib) || FT_New_Face(lib, kCjkFontFile, 0, &face) || cd == reinterpret_cast<iconv_t>(-1)) {
    if (lib) FT_Done_FreeType(lib);
    return;
  }
  // Glyphs for the symbols (A140-A3FE) and the most common characters (A440-C67E).
  std::string index(2 * (0xBB25 - 0x8000 + 1), '\0');
  std::string g16, g24;
  int glyph = 0;
  for (int lead = 0xA1; lead <= 0xC6; ++lead)
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      int code = FontCode(lead, trail);
      if (!code || (lead == 0xC6 && trail > 0x7E)) continue;
      uint32_t u = Big5ToUnicode(cd, lead, trail);
      if (!u) continue;
      g16 += Render(face, u, 16, 16, 2);
      g24 += Render(face, u, 24, 24, 3);
      ++glyph;
      size_t at = static_cast<size_t>(code - 0x8000) * 2;
      index[at] = static_cast<char>(glyph & 255);
      index[at + 1] = static_cast<char>(glyph >> 8);
    }
  std::string a15, a24;
  for (int c = 0; c < 256; ++c) {
    uint32_t u = (c >= 0x20 && c < 0x7F) ? static_cast<uint32_t>(c) : 0;
    a15 += Render(face, u, 15, 8, 1);
    a24 += Render(face, u, 24, 16, 2);
  }
  iconv_close(cd);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  set.WriteFile("Font\\Ch\\chin.ind", index);
  set.WriteFile("Font\\Ch\\cht16.fnt", g16);
  set.WriteFile("Font\\Ch\\cht24_1.fnt", g24);
  set.WriteFile("Font\\Ch\\cht24_2.fnt", g24);
  set.WriteFile("Font\\Ch\\ascfont.15", a15);
  set.WriteFile("Font\\Ch\\ascfont.24", a24);
}
