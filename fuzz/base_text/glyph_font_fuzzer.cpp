// Feeds glyph font files to the bitmap fonts of FontsClass: the input is split into a code
// index, a user font index and a smooth font index, served from memory as files; glyphs
// of many Big5 codes are fetched from them, and text is written with every font in every mode
// onto a small headless back buffer, partly past its edges.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/core/error_log.h"
#include "base/gfx/screen_layer.h"
#include "base/gfx/surface_ops.h"
#include "base/text/fonts.h"
#include "fuzz/base/fuzz_file.h"
#include "platform/d3d9/d3d9.h"

namespace {
CQKSurface* g_pTarget = nullptr;

void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  SetUpFuzzFolder();
  std::string table("FontTypeFile");
  table.resize(40, '\0');
  int32_t header[4] = {100, 0, 0, 0};
  table.append(reinterpret_cast<const char*>(header), sizeof(header));
  HoldFuzzFile("Font/CH/FontType.bin", table);
  std::string glyphs(72 * 64, '\x5A');
  HoldFuzzFile("Font/CH/g.fnt", glyphs);
  // The screen layer on a small headless device, and a 64 x 32 target surface, kept for the life
  // of the process.
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  if (!d3d) return;
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = 64;
  pp.BackBufferHeight = 32;
  pp.BackBufferFormat = D3DFMT_R5G6B5;
  pp.Windowed = TRUE;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  IDirect3DDevice9* device = nullptr;
  if (FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device))) return;
  SetClipRect(0, 0, 64, 32);
  InitScreenLayer(nullptr, 0, 64, 32, 16, d3d, device);
  g_pTarget = CreateTrackedSurface(64, 32, 1, 1, 0, __FILE__, __LINE__);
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
  HoldFuzzFile("Font/CH/chin.ind", data, third);
  HoldFuzzFile("Font/CH/user.ind", data + third, third);
  HoldFuzzFile("Font/CH/smooth.ind", data + 2 * third, size - 2 * third);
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
    // Double-byte glyphs in outline and shadow mode, partly off the target; ASCII in outline
    // mode only (a user font's ASCII cell keys the whole glyph surface first, which is slow).
    fonts.SetSurface(g_pTarget);
    fonts.SetColors(0xF800, 0x001F);
    for (int font = 0; font < 7; ++font) {
      for (int mode = 0; mode < 2; ++mode) {
        fonts.SetShadowMode(mode);
        fonts.WPuts(-5, -3, "\xA4\x40\xF9\xFE", font);
        fonts.WPuts(50, 25, "\xA4\x40", font);
      }
      fonts.SetShadowMode(0);
      fonts.WPuts(58, -3, "a\x01", font);
    }
  } catch (const ExitGameException&) {
  }
  return 0;
}
