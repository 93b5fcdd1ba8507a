// The shop's files: its pictures under "UI\ZVMenu\" (TM_*: the backdrop, the role panel, the money
// digits 0..9 drawn as seven segments, nine heads and name plates by man id, the socket cell, the
// socket frames and the amount cursor) and the main texts its screen names.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "apps/sampledata/sample_data_set.h"
#include "apps/sampledata/texture_files.h"

namespace {

constexpr uint32_t kTradeLight = 0xFFF0E8C8u;
constexpr uint32_t kTradeClear = 0x00000000u;

// The segments a, b, c, d, e, f, g lit for each digit.
constexpr uint8_t kTradeSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// Digit d as seven light segments on a clear ground, 11 x 16.
uint32_t TradeDigitPixel(int d, int x, int y) {
  const uint8_t s = kTradeSegments[d];
  const bool top = y <= 1, middle = y == 7 || y == 8, bottom = y >= 14;
  const bool left = x <= 1, right = x >= 9;
  const bool upper = y <= 8, lower = y >= 7;
  const bool lit = (top && (s & 0x01)) || (middle && (s & 0x40)) || (bottom && (s & 0x08)) ||
                   (right && upper && (s & 0x02)) || (right && lower && (s & 0x04)) ||
                   (left && lower && (s & 0x10)) || (left && upper && (s & 0x20));
  return lit ? kTradeLight : kTradeClear;
}

// The colour of man id n (1..9) for heads and name bars.
uint32_t TradeManColour(int n) {
  static constexpr uint32_t kColours[9] = {0xFFC03030u, 0xFF3090C0u, 0xFF40A040u, 0xFFC0A030u, 0xFF9050C0u,
                                           0xFF30B0A0u, 0xFFC06090u, 0xFF808080u, 0xFFA07040u};
  return kColours[(n - 1) % 9];
}

// The name plate of man id n (1..9), 96 x 20 as the role panel shows it: the man's colour with
// his name in light glyphs of the 16-pixel font, each with a dark shadow one pixel down and
// right, the line centred; a man id without a name has a bare plate.
std::string TradeNamePlate(int n) {
  constexpr int kWidth = 96, kHeight = 20, kGlyph = 16, kTop = (kHeight - kGlyph) / 2;
  int nTextWidth = 0;
  std::vector<uint8_t> mask;
  if (const char* name = SampleObjectName(n)) mask = SampleTextMask(name, kGlyph, &nTextWidth);
  const int nLeft = (kWidth - nTextWidth) / 2;
  auto ink = [&](int x, int y) {
    const int gx = x - nLeft, gy = y - kTop;
    if (gx < 0 || gy < 0 || gx >= nTextWidth || gy >= kGlyph) return false;
    return mask[static_cast<size_t>(gy) * nTextWidth + gx] != 0;
  };
  const uint32_t c = TradeManColour(n);
  return TgaImage(kWidth, kHeight, [&](int x, int y) {
    if (ink(x, y)) return kTradeLight;
    if (ink(x - 1, y - 1)) return 0xFF101010u;
    return c;
  });
}

struct TradeMessage {
  int nIndex;
  const char* pszText;
};

const TradeMessage kTradeMessages[] = {
    {60, "\xA6\xAC\xA4\x4A"},                  // income
    {77, "\xB4\xAB\xB8\xCB"},                  // change equipment
    {196, "\xBD\x54\xA9\x77"},                 // confirm
    {197, "\xA8\xFA\xAE\xF8"},                 // cancel
    {211, "\xC1\xCA\xB6\x52\xBC\xC6\xB6\x71"},  // amount to buy
    {212, "\xB3\x63\xBD\xE6\xBC\xC6\xB6\x71"},  // amount to sell
    {220, "\xA6\xE6\xC5\x6E\xA4\x77\xBA\xA1"},  // the bag is full
    {230, "\xC1\xCA\xB6\x52"},                 // buy
    {231, "\xB3\x63\xBD\xE6"},                 // sell
    {234, "\xAA\xAB\xAB\x7E\xA6\x57\xBA\xD9"},  // item name
    {235, "\xB3\xE6\xBB\xF9"},                 // unit price
    {236, "\xBC\xC6\xB6\x71"},                 // amount
    {239, "\xAA\xE1\xB6\x4F"},                 // cost
    {240, "\xB3\xD1\xBE\x6C"},                 // remaining
    {272, "\xA8\xE2"},                         // taels
    // "Bought arms and armour can be worn at once, and": "and" is bytes 31-32.
    {361, "\xB6\x52\xA4\x55\xAA\xBA\xA7\x4C\xBE\xB9\xBB\x50\xC5\x40\xA8\xE3\x20\xA5\x69\xA5\x48\xA5\xDF\xA8\xE8\xAC"
          "\xEF\xC0\xB9\xA4\x57\xA8\xC3"},
    {368, "\xA7\xB9\xA6\xA8\xA5\xE6\xA9\xF6"},  // complete the deal (its first two characters start the collection book's "completion")
    {601, "\xBF\xEF\xBE\xDC\xB8\xCB\xB3\xC6"},  // choose who equips
    // The bonuses of items (shop, equipment, item use) bear the names the status pages give
    // the same figures (562..565).
    {609, "HP"},                               // max HP
    {610, "MP"},                               // max MP
    {611, "\xA4\x4F\xB6\x71"},                 // power
    {612, "\xA4\xBA\xA4\x4F"},                 // inner force
    {613, "\xC5\xE9\xBE\x7A"},                 // strength
    {614, "\xA8\xBE\xBF\x6D"},                 // defence
    {615, "\xB3\x74\xAB\xD7"},                 // speed
    // "people holding:": the worn count's title; its first two and its fifth character follow
    // "bag" in the bag count's title, "held in the bag:".
    {677, "\xAB\xF9\xA6\xB3\xA4\x48\xBC\xC6\xA1\x47"},
    {757, "\xBB\xA1\xA9\xFA"},                 // description
    {927, "+%d"},                              // a gain on a role panel
    {928, "%d"},                               // a loss on a role panel
};

}  // namespace

const char* SampleTradeMessage(int n) {
  for (const TradeMessage& m : kTradeMessages)
    if (m.nIndex == n) return m.pszText;
  return nullptr;
}

void WriteTradeMenuFiles(SampleDataSet& set) {
  set.WriteFile("UI\\ZVMenu\\TM_Back.tga", TgaImage(8, 8, [](int, int) { return 0xFF281C14u; }));
  set.WriteFile("UI\\ZVMenu\\TM_Pannel.tga", TgaImage(32, 32, [](int x, int y) {
    const bool edge = x < 2 || y < 2 || x >= 30 || y >= 30;
    return edge ? 0xFFFFFFFFu : 0xFF606060u;
  }));
  for (int d = 0; d < 10; ++d) {
    char name[48];
    std::snprintf(name, sizeof name, "UI\\ZVMenu\\TM_Digit%04d.tga", d);
    set.WriteFile(name, TgaImage(11, 16, [d](int x, int y) { return TradeDigitPixel(d, x, y); }));
  }
  for (int n = 1; n <= 9; ++n) {
    char head[48], plate[48];
    std::snprintf(head, sizeof head, "UI\\ZVMenu\\TM_Head%04d.tga", n - 1);
    std::snprintf(plate, sizeof plate, "UI\\ZVMenu\\TM_Name%04d.tga", n - 1);
    const uint32_t c = TradeManColour(n);
    set.WriteFile(head, TgaImage(16, 16, [c](int x, int y) {
      const int dx = x - 8, dy = y - 6;
      return dx * dx + dy * dy <= 16 || (y >= 11 && x >= 3 && x <= 12) ? kTradeLight : c;
    }));
    set.WriteFile(plate, TradeNamePlate(n));
  }
  set.WriteFile("UI\\ZVMenu\\TM_Cell.tga", TgaImage(12, 12, [](int x, int y) {
    return x == 0 || y == 0 || x == 11 || y == 11 ? 0xFF202020u : 0xFFFFFFFFu;
  }));
  // The socket frames: one row per frame style, gold on the style's ground.
  set.WriteFile("UI\\ZVMenu\\TM_Stone.tga", TgaImage(512, 64, [](int x, int y) {
    const int style = y / 12;
    const bool edge = x % 9 == 0 || y % 12 == 0 || y % 12 == 11;
    return edge ? 0xFFE0B040u : 0xFF203060u + static_cast<uint32_t>(style) * 0x00101000u;
  }));
  set.WriteFile("UI\\ZVMenu\\TM_Cursor.tga", TgaImage(2, 8, [](int, int) { return kTradeLight; }));
}
