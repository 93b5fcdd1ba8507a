// Feeds glyph font files to the bitmap fonts of FontsClass: the input is split into a code
// index, a user font index and a smooth font index, written into a private game folder, and
// glyphs of many Big5 codes are fetched from them.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/core/error_log.h"
#include "base/text/fonts.h"

namespace {
void WriteFile(const char* name, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(name, "wb");
  if (!f) return;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  char dir[] = "/tmp/wq7glyphfuzzXXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0) std::abort();
  mkdir("Font", 0700);
  mkdir("Font/CH", 0700);
  std::string table("FontTypeFile");
  table.resize(40, '\0');
  int32_t header[4] = {100, 0, 0, 0};
  table.append(reinterpret_cast<const char*>(header), sizeof(header));
  WriteFile("Font/CH/FontType.bin", reinterpret_cast<const uint8_t*>(table.data()), table.size());
  std::string glyphs(72 * 64, '\x5A');
  WriteFile("Font/CH/g.fnt", reinterpret_cast<const uint8_t*>(glyphs.data()), glyphs.size());
}

void Source(FontFileSource& s, const char* name) {
  std::memset(&s, 0, sizeof(s));
  std::strcpy(s.szFileName, name);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  SetExitGameThrows(true);
  size_t third = size / 3;
  WriteFile("Font/CH/chin.ind", data, third);
  WriteFile("Font/CH/user.ind", data + third, third);
  WriteFile("Font/CH/smooth.ind", data + 2 * third, size - 2 * third);
  static FontFileSource user[5], smooth[5];
  Source(user[0], "Font\\CH\\user.ind");
  Source(smooth[0], "Font\\CH\\smooth.ind");
  for (int i = 1; i < 5; ++i) {
    Source(user[i], "Font\\CH\\g.fnt");
    Source(smooth[i], "Font\\CH\\g.fnt");
  }
  FontSettings set{};
  Source(set.FontTypeFile, "Font\\CH\\FontType.bin");
  Source(set.CodeIndex, "Font\\CH\\chin.ind");
  Source(set.Glyphs16Cht, "Font\\CH\\g.fnt");
  Source(set.Glyphs24Cht, "Font\\CH\\g.fnt");
  Source(set.Ascii15, "Font\\CH\\g.fnt");
  Source(set.Ascii24, "Font\\CH\\g.fnt");
  set.nUserFonts = 1;
  set.pUserFonts = user;
  set.nSmoothFonts = 1;
  set.pSmoothFonts = smooth;
  try {
    FontsClass fonts(set, nullptr, 0, 0);
    for (int lead = 0xA1; lead <= 0xF9; lead += 3)
      for (int trail : {0x40, 0x7E, 0xA1, 0xFE}) {
        fonts.GetGlyph16(static_cast<BYTE>(lead), static_cast<BYTE>(trail));
        fonts.GetGlyph24(static_cast<BYTE>(lead), static_cast<BYTE>(trail));
        fonts.GetUserGlyph(static_cast<BYTE>(lead), static_cast<BYTE>(trail), 0);
        fonts.GetSmoothGlyph(static_cast<BYTE>(lead), static_cast<BYTE>(trail), 0);
      }
    fonts.GetTextWidth("\xA4\x40" "a@@W(1)@@", 4);
  } catch (const ExitGameException&) {
  }
  return 0;
}
