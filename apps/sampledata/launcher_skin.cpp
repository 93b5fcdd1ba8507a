// The launcher's skin in the game folder: "zvloader.xml" with its background and the four
// state bitmaps of each of the six command buttons (24-bit BMPs, labels drawn with FreeType
// from the CJK system font), the launcher's installed-version file, and "PatchServer\", a patch
// server folder whose update list offers nothing newer than the installed version.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <string>
#include <vector>

#include "apps/sampledata/sample_data_set.h"

namespace {

// The version goes into the installed-version file, update.ini and filelist.ini alike, so the
// three agree when it changes.
constexpr const char* kFontFile = "/usr/share/fonts/truetype/arphic/uming.ttc";
constexpr int kWidth = 640, kHeight = 400;
constexpr const char* kVersion = "1.0.0";

// The vector must hold w * h entries, row after row, since pixel (x, y) is looked up as px[y * w +
// x].
struct Image {
  int w, h;
  std::vector<uint32_t> px;  // 0xRRGGBB, top-down
  // Right and bottom edges are exclusive: Fill(1, 1, 89, 35, c) paints 88 by 34 pixels. Nothing is
  // clipped, so the rectangle must lie inside the image.
  void Fill(int x0, int y0, int x1, int y1, uint32_t c) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) px[static_cast<size_t>(y) * w + x] = c;
  }
};

// Low byte first, as BMP fields need: 0x1234 is appended as 34 12, whatever the host's byte order.
void U16(std::string& s, uint32_t v) { s += static_cast<char>(v & 255), s += static_cast<char>((v >> 8) & 255); }
void U32(std::string& s, uint32_t v) { U16(s, v & 0xFFFF), U16(s, v >> 16); }

// A bottom-up 24-bit BMP.
std::string Bmp(const Image& image) {
  // BMP rows fill a multiple of four bytes. A width of 90 needs 270 bytes, so pitch is 272 with
  // two zero bytes of padding; a width of 640 needs 1920 and no padding.
  const uint32_t pitch = (image.w * 3 + 3) & ~3u;
  std::string s = "BM";
  // 54 is the 14-byte file header plus the 40-byte info header, where the pixels begin. A 90 by 36
  // button makes 54 + 272 * 36 = 9846 bytes.
  U32(s, 54 + pitch * image.h), U32(s, 0), U32(s, 54);
  U32(s, 40), U32(s, image.w), U32(s, image.h), U16(s, 1), U16(s, 24), U32(s, 0), U32(s, pitch * image.h);
  U32(s, 2835), U32(s, 2835), U32(s, 0), U32(s, 0);
  for (int y = image.h - 1; y >= 0; --y) {
    for (int x = 0; x < image.w; ++x) {
      const uint32_t c = image.px[static_cast<size_t>(y) * image.w + x];
      s += static_cast<char>(c & 255), s += static_cast<char>((c >> 8) & 255), s += static_cast<char>(c >> 16);
    }
    s.append(pitch - image.w * 3, '\0');
  }
  return s;
}

// Draws a UTF-32 label centred in the image, blending the glyphs' coverage in colour.
void Label(FT_Face face, Image& image, const std::u32string& text, uint32_t colour) {
  // With no font the image keeps its background, so the skin is still written, only without
  // labels.
  if (face == nullptr) return;
  FT_Set_Pixel_Sizes(face, 0, 16);
  int advance = 0;
  // The first pass only measures. Advances come in 1/64 pixel, hence the shift by 6. A character
  // that fails to load is skipped here and again when drawing, so the centring still fits what is
  // drawn.
  for (char32_t c : text)
    if (!FT_Load_Char(face, c, FT_LOAD_NO_BITMAP)) advance += static_cast<int>(face->glyph->advance.x >> 6);
  // Four glyphs that advance 16 pixels each take 64, so in a 90-pixel button the pen starts at 13.
  int penX = (image.w - advance) / 2;
  const int baseline = image.h / 2 + 6;
  for (char32_t c : text) {
    if (FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP)) continue;
    const FT_Bitmap& b = face->glyph->bitmap;
    for (unsigned row = 0; row < b.rows; ++row)
      for (unsigned col = 0; col < b.width; ++col) {
        const int x = penX + face->glyph->bitmap_left + static_cast<int>(col);
        const int y = baseline - face->glyph->bitmap_top + static_cast<int>(row);
        // Glyph parts outside the image are dropped, so a label that is too long is cut off and
        // never writes past px.
        if (x < 0 || y < 0 || x >= image.w || y >= image.h) continue;
        const unsigned a = b.buffer[row * b.pitch + col];
        uint32_t& p = image.px[static_cast<size_t>(y) * image.w + x];
        uint32_t out = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
          // Coverage 255 gives the label colour and 0 keeps the pixel. White over a channel of 60
          // at coverage 128 gives (255 * 128 + 60 * 127) / 255 = 157.
          const unsigned mixed = (((colour >> shift) & 255) * a + ((p >> shift) & 255) * (255 - a)) / 255;
          out |= mixed << shift;
        }
        p = out;
      }
    penX += static_cast<int>(face->glyph->advance.x >> 6);
  }
}

struct SkinButton {
  const char* nameId;
  std::u32string label;
  int x, y;
};

}  // namespace

void WriteLauncherSkin(SampleDataSet& set) {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  // FT_New_Face runs only if the library started, as || stops at the first error code.
  if (FT_Init_FreeType(&lib) || FT_New_Face(lib, kFontFile, 0, &face)) face = nullptr;

  Image back{kWidth, kHeight, std::vector<uint32_t>(kWidth * kHeight)};
  // The gradient runs from 0x14285A in the top row to 69, 106, 169 in the bottom one; each channel
  // stays below 256 and cannot spill into its neighbour.
  for (int y = 0; y < kHeight; ++y)
    back.Fill(0, y, kWidth, y + 1, ((20 + y / 8) << 16) | ((40 + y / 6) << 8) | (90 + y / 5));
  back.Fill(20, 20, 620, 300, 0xE8E4D8);  // the home-page panel
  back.Fill(20, 310, 620, 340, 0xD8D4C8);  // the message strip
  Label(face, back, U"\u96F2\u6D77\u82F1\u96C4\u9304 4", 0x404060);  // 雲海英雄錄 4, over the panel
  set.WriteFile("Skin\\Back.bmp", Bmp(back));

  // Buttons are 90 wide and 102 apart, leaving gaps of 12; the last ends at 620, level with the
  // panel's right edge. The name id also forms the bitmap file names, such as
  // Skin\StartGame_N.bmp.
  const SkinButton buttons[] = {
      {"StartGame", U"\u958B\u59CB\u904A\u6232", 20, 352},    // 開始遊戲
      {"Patch", U"\u66F4\u65B0", 122, 352},                   // 更新
      {"Joystick", U"\u8A2D\u5B9A", 224, 352},                // 設定
      {"GameStation", U"\u5B98\u65B9\u7DB2\u7AD9", 326, 352}, // 官方網站
      {"Job", U"\u4EBA\u624D\u62DB\u52DF", 428, 352},         // 人才招募
      {"ExitGame", U"\u96E2\u958B", 530, 352},                // 離開
  };
  // Normal, Focus, Down, Disable: face and label colours.
  const uint32_t faces[4] = {0x3C6EA8, 0x5A90CC, 0x284C78, 0x8A8A8A};
  const uint32_t inks[4] = {0xFFFFFF, 0xFFFFA0, 0xE0E0E0, 0xC8C8C8};
  // Faces, inks, states and files share one index, so their order must match the Normal, Focus,
  // Down, Disable attributes written below.
  const char* states[4] = {"N", "F", "D", "X"};
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Face>\n";
  xml += "  <BackImage Image=\"Skin\\Back.bmp\" Width=\"640\" Height=\"400\"/>\n";
  xml += "  <Home URL=\"http://127.0.0.1/\"/>\n";
  // This must match the panel painted into the background: 20 + 600 = 620 and 20 + 280 = 300. The
  // next two areas lie inside the message strip.
  xml += "  <HomepageArea X=\"20\" Y=\"20\" Width=\"600\" Height=\"280\"/>\n";
  xml += "  <VersionArea X=\"560\" Y=\"316\" Width=\"56\" Height=\"20\"/>\n";
  xml += "  <PostMsgArea X=\"26\" Y=\"316\" Width=\"520\" Height=\"20\"/>\n";
  for (const SkinButton& b : buttons) {
    std::string files[4];
    for (int s = 0; s < 4; ++s) {
      Image image{90, 36, std::vector<uint32_t>(90 * 36, 0x1C2C48)};
      // Leaves a one-pixel border of the dark colour the image was filled with.
      image.Fill(1, 1, 89, 35, faces[s]);
      Label(face, image, b.label, inks[s]);
      files[s] = std::string("Skin\\") + b.nameId + "_" + states[s] + ".bmp";
      set.WriteFile(files[s], Bmp(image));
    }
    xml += std::string("  <Btn NameID=\"") + b.nameId + "\" X=\"" + std::to_string(b.x) + "\" Y=\"" +
           std::to_string(b.y) + "\" Width=\"90\" Height=\"36\" Normal=\"" + files[0] + "\" Focus=\"" + files[1] +
           "\" Down=\"" + files[2] + "\" Disable=\"" + files[3] + "\"/>\n";
  }
  xml += "</Face>\n";
  set.WriteFile("zvloader.xml", xml);
  // The face goes first, because closing the library also frees the faces opened from it.
  if (face != nullptr) FT_Done_Face(face);
  if (lib != nullptr) FT_Done_FreeType(lib);

  const std::string separator = " =================================================";
  set.WriteFile("zvhUpdateVersion.ini", separator + "\r\nhVersionINI : [" + kVersion + "]\r\n");
  // The patch server folder: the same version, so the update finds nothing to do.
  const std::string base = "http://127.0.0.1/wq7_zv";
  set.WriteFile("PatchServer\\wq7_zv\\update.ini", std::string("Version=") + kVersion + "\r\nINIURL=" + base +
                                                       "/filelist.ini\r\nMSGURL=" + base +
                                                       "/help.txt\r\nLoaderVer=1.1\r\nLoaderURL=" + base +
                                                       "/Prelude\r\n");
  set.WriteFile("PatchServer\\wq7_zv\\filelist.ini",
                std::string("[INFO]\r\nServer=") + base + "\r\nTime_Mark=0\r\n[VERSION]\r\nVer=" + kVersion +
                    "\r\nPath=v100/\r\n");
  set.WriteFile("PatchServer\\wq7_zv\\help.txt", "Sample patch server: nothing newer.\r\n");
}
