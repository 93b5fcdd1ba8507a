// The battle HUD's pictures: under "UI\Combat\" the formation panel's CombatArray (its
// background, slot frame and the players' green and enemies' red fills), the count-down, prompt,
// tip and reinforcement boxes, the spoils line, the hot-key bar's base, tip and prompt and the
// five "Yell" bubble frames; under "UI\Combo\" the combo base (5 frames), the double-hit mark
// (4 frames) and the digits 0..9 (4 frames each, "%d-000%d"); and under the menus' picture
// folder "UI\ZVMenu\" (names CB_...) the role panels' heads, bars and the 13 gauge frames.
#include <cstdint>
#include <cstdio>
#include <string>

#include "apps/sampledata/sample_data_set.h"
#include "apps/sampledata/texture_files.h"

namespace {

constexpr uint32_t kHudClear = 0x00000000u, kHudInk = 0xFFF8F0D0u, kHudEdge = 0xFF101820u;

bool HudEdge(int x, int y, int w, int h, int b) { return x < b || y < b || x >= w - b || y >= h - b; }

// A framed box: a light edge around a dark translucent body.
std::string HudBox(int w, int h, uint32_t body) {
  return TgaImage(w, h, [=](int x, int y) { return HudEdge(x, y, w, h, 2) ? kHudInk : body; });
}

// Seven segments of a digit in a 64 x 64 cell: a..g as the usual display names them.
bool HudDigitPixel(int d, int x, int y) {
  static constexpr int kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  const int m = kSegments[d];
  const bool top = y >= 8 && y < 14, mid = y >= 29 && y < 35, bottom = y >= 50 && y < 56;
  const bool left = x >= 16 && x < 22, right = x >= 42 && x < 48, across = x >= 16 && x < 48;
  const bool upper = y >= 8 && y < 35, lower = y >= 29 && y < 56;
  return ((m & 0x01) && top && across) || ((m & 0x02) && right && upper) || ((m & 0x04) && right && lower) ||
         ((m & 0x08) && bottom && across) || ((m & 0x10) && left && lower) || ((m & 0x20) && left && upper) ||
         ((m & 0x40) && mid && across);
}

std::string HudFrameName(const char* pszStem, int nFrame) {
  char name[96];
  std::snprintf(name, sizeof name, "%s%04d.tga", pszStem, nFrame);
  return name;
}

}  // namespace

void WriteCombatHudImages(SampleDataSet& set) {
  // The formation panel: background (5, 6)-(186, 106), slot frame (5, 106)-(22, 124), enemy fill
  // (22, 106)-(39, 124), player fill (39, 106)-(56, 124).
  set.WriteFile("UI\\Combat\\CombatArray.tga", TgaImage(256, 128, [](int x, int y) -> uint32_t {
    if (y >= 6 && y < 106 && x >= 5 && x < 186) return HudEdge(x - 5, y - 6, 181, 100, 2) ? kHudInk : 0xA0203050u;
    if (y >= 106 && y < 124 && x >= 5 && x < 22) return HudEdge(x - 5, y - 106, 17, 18, 2) ? kHudInk : kHudClear;
    if (y >= 106 && y < 124 && x >= 22 && x < 39) return 0xFFD03020u;
    if (y >= 106 && y < 124 && x >= 39 && x < 56) return 0xFF30C040u;
    return kHudClear;
  }));
  // The torch effect (the target marks and the battle's default effect) names its texture alone,
  // so it is found through the world's texture path of the moment it loads: the battle's marks
  // load while the path is the HUD's "UI\Combat\", the field's and the battle's other effects
  // while it is the top folder or a folder just under it ("Char\").
  set.WriteFile("UI\\Combat\\torch_flame.tga", SampleTorchFlameTga());
  set.WriteFile("torch_flame.tga", SampleTorchFlameTga());
  set.WriteFile("UI\\Combat\\CountdownBase.tga", HudBox(128, 32, 0xC0102040u));
  set.WriteFile("UI\\Combat\\PromptBase.tga", HudBox(256, 64, 0xA0401010u));
  set.WriteFile("UI\\Combat\\TipBase.tga", HudBox(256, 128, 0xB0182838u));
  set.WriteFile("UI\\Combat\\Egis.tga", HudBox(128, 32, 0xD0603010u));
  set.WriteFile("UI\\Combat\\SpoilEquip.tga", HudBox(256, 32, 0xD0E8E0D0u));
  set.WriteFile("UI\\Combat\\HotKey_Base.tga", TgaImage(256, 64, [](int x, int y) -> uint32_t {
    // Eight key cells of 31 pixels from x 5, on a dark strip.
    const int cx = (x - 5) % 31;
    if (y >= 4 && y < 34 && x >= 5 && x < 5 + 8 * 31 && (cx == 0 || cx == 30 || y == 4 || y == 33)) return kHudInk;
    return y < 38 ? 0xB0101820u : kHudClear;
  }));
  set.WriteFile("UI\\Combat\\HotKey_Tip.tga", TgaImage(256, 64, [](int x, int y) -> uint32_t {
    return y >= 36 && y < 40 && x < 252 ? 0xFFE0B030u : kHudClear;
  }));
  set.WriteFile("UI\\Combat\\HotKey_Prompt.tga", HudBox(128, 32, 0xE0203040u));
  for (int f = 0; f < 5; ++f)
    set.WriteFile(HudFrameName("UI\\Combat\\Yell", f), TgaImage(128, 64, [f](int x, int y) -> uint32_t {
      // A bubble growing over the five frames.
      const double rx = 20.0 + 10.0 * f, ry = 10.0 + 5.0 * f, dx = (x - 64) / rx, dy = (y - 32) / ry;
      const double r = dx * dx + dy * dy;
      return r > 1.0 ? kHudClear : r > 0.8 ? kHudEdge : 0xF0F8F8F0u;
    }));
  for (int f = 0; f < 5; ++f)
    set.WriteFile(HudFrameName("UI\\Combo\\Base", f), TgaImage(256, 128, [f](int x, int y) -> uint32_t {
      // A band that wipes in behind the digits' ink (rows 32..80 of the base) and the double
      // hit; from row 30, so that panel 1's band starts below the formation panel.
      return x >= 16 && x < 40 + 43 * f && y >= 30 && y < 100 ? 0xC0301008u : kHudClear;
    }));
  for (int f = 0; f < 4; ++f)
    set.WriteFile(HudFrameName("UI\\Combo\\DoubleHit", f), TgaImage(64, 64, [f](int x, int y) -> uint32_t {
      return (x + y + 8 * f) % 16 < 6 && y > 20 && y < 44 ? 0xFFF0C020u : kHudClear;
    }));
  for (int d = 0; d < 10; ++d)
    for (int f = 0; f < 4; ++f) {
      char stem[32];
      std::snprintf(stem, sizeof stem, "UI\\Combo\\%d-", d);
      const uint32_t ink = 0xFF000000u | (0x60u + 0x30u * static_cast<uint32_t>(f)) << 16 | 0xE000u | 0x30u;
      set.WriteFile(HudFrameName(stem, f), TgaImage(64, 64, [d, ink](int x, int y) -> uint32_t {
        return HudDigitPixel(d, x, y) ? ink : kHudClear;
      }));
    }
  // The role panels' pictures, from the menus' picture folder.
  for (int f = 0; f < 20; ++f)
    set.WriteFile(HudFrameName("UI\\ZVMenu\\CB_RoleHead", f), TgaImage(64, 64, [f](int x, int y) -> uint32_t {
      return HudEdge(x, y, 64, 64, 3) ? kHudInk : 0xFF000000u | static_cast<uint32_t>(40 + 10 * f) << 16 | 0x6080u;
    }));
  for (int f = 0; f < 40; ++f)
    set.WriteFile(HudFrameName("UI\\ZVMenu\\CB_PetHead", f), TgaImage(64, 64, [f](int x, int y) -> uint32_t {
      return HudEdge(x, y, 64, 64, 3) ? kHudInk : 0xFF206000u | static_cast<uint32_t>(60 + 4 * f);
    }));
  set.WriteFile("UI\\ZVMenu\\CB_HPBar.tga", TgaImage(64, 8, [](int, int) { return 0xFFD83020u; }));
  set.WriteFile("UI\\ZVMenu\\CB_MPBar.tga", TgaImage(64, 8, [](int, int) { return 0xFF2060E0u; }));
  for (int f = 0; f < 13; ++f)
    set.WriteFile(HudFrameName("UI\\ZVMenu\\CB_Engery", f), TgaImage(64, 16, [f](int x, int y) -> uint32_t {
      if (HudEdge(x, y, 64, 16, 1)) return kHudInk;
      return x < 5 * f ? 0xFFF0D020u : 0xFF202020u;
    }));
}
