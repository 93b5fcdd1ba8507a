// The main menu's sample images under "UI\ZVMenu\": the digit strip MM_Digit0000..0009 (16 x 24,
// light digits 0..9 on transparency), the portraits MM_Face0000..0015 (40 x 40: a coloured face
// per man id 1..8, the expansion's eight with a light band below) and the portrait frame
// MM_Frame.tga (48 x 48, a gold border round a dark square); per man id (frames 0000..0015 as the
// portraits) the name plates MM_Name (128 x 24, the role's name on the face colour), the full bodies
// MM_Body (64 x 128, a figure in the face colour) and the equipment panels MM_EquipPanel (64 x 48,
// a dark panel with five slot rows edged in the face colour); the pets' name plates MM_PetName
// (file k for the base pet 21 + 2k, on the colour of its portrait 8 + k); and MM_Bar.tga (16 x 12:
// red, blue and green rows of 4 for the HP, MP and experience gauges). Also the texts of the
// messages the main menu's pages name.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "apps/sampledata/sample_data_set.h"
#include "apps/sampledata/texture_files.h"

namespace {

// Digits 0..9 as 3 x 5 cells, one row per 3 bits (the top row in the high bits).
constexpr uint16_t kDigitRows[10] = {0x7B6F, 0x2C97, 0x73E7, 0x73CF, 0x5BC9, 0x79CF, 0x79EF, 0x7249, 0x7BEF, 0x7BCF};

bool DigitCell(int digit, int x, int y) {
  // Cells of 4 x 4 pixels, the glyph at (2, 2).
  const int cx = (x - 2) / 4, cy = (y - 2) / 4;
  if (x < 2 || y < 2 || cx > 2 || cy > 4) return false;
  return (kDigitRows[digit] >> ((4 - cy) * 3 + (2 - cx))) & 1;
}

constexpr uint32_t kFaceColours[8] = {0xFFD04030u, 0xFF40A040u, 0xFF3060D0u, 0xFFD0A020u,
                                      0xFFA040C0u, 0xFF30B0B0u, 0xFFE07020u, 0xFF808080u};

uint32_t FacePixel(int n, int x, int y) {
  const int dx = x - 20, dy = y - 18;
  if (n >= 8 && y >= 34) return 0xFFF0F0F0u;
  if (dx * dx + dy * dy > 15 * 15) return 0xFF202020u;
  // Two eyes.
  if (y >= 12 && y < 16 && ((x >= 13 && x < 17) || (x >= 23 && x < 27))) return 0xFF000000u;
  return kFaceColours[n % 8];
}

// The name plates (file n for man id n + 1, as the portraits): the face colour of portrait
// `n` with the name of man `nManID` in light glyphs of the 16-pixel font, each glyph with a dark
// shadow one pixel down and right, the line centred; a man id without a name has a bare plate.
constexpr int kNameWidth = 128, kNameHeight = 24, kNameGlyphSize = 16;
// The pets' plates: file k for base pet 21 + 2k (the pairs 21/22, 23/24, ... share a plate).
constexpr int kPetPlates = 5, kFirstPet = 21;

class NamePlate {
 public:
  NamePlate(int n, int nManID) : m_n(n) {
    if (const char* name = SampleObjectName(nManID)) m_Mask = SampleTextMask(name, kNameGlyphSize, &m_nWidth);
    m_nLeft = (kNameWidth - m_nWidth) / 2;
  }
  uint32_t operator()(int x, int y) const {
    if (y < 1 || y >= kNameHeight - 1) return 0u;
    if (Ink(x, y)) return 0xFFF8F0E0u;
    if (Ink(x - 1, y - 1)) return 0xFF101010u;
    return kFaceColours[m_n % 8];
  }

 private:
  bool Ink(int x, int y) const {
    const int gx = x - m_nLeft, gy = y - kNameTop;
    if (gx < 0 || gy < 0 || gx >= m_nWidth || gy >= kNameGlyphSize) return false;
    return m_Mask[static_cast<size_t>(gy) * m_nWidth + gx] != 0;
  }
  static constexpr int kNameTop = (kNameHeight - kNameGlyphSize) / 2;
  int m_n;
  int m_nWidth = 0, m_nLeft = 0;
  std::vector<uint8_t> m_Mask;
};

uint32_t BodyPixel(int n, int x, int y) {
  const int dx = x - 32;
  const bool bHead = dx * dx + (y - 18) * (y - 18) <= 12 * 12;
  const bool bTrunk = y >= 30 && y < 80 && dx >= -16 && dx < 16;
  const bool bArms = y >= 32 && y < 70 && ((dx >= -24 && dx < -16) || (dx >= 16 && dx < 24));
  const bool bLegs = y >= 80 && y < 124 && ((dx >= -14 && dx < -3) || (dx >= 3 && dx < 14));
  if (bHead) return 0xFFF0C8A0u;
  if (bTrunk || bArms || bLegs) return kFaceColours[n % 8];
  return 0u;
}

uint32_t EquipPanelPixel(int n, int x, int y) {
  const bool bEdge = x < 2 || x >= 62 || (y % 9) == 0;
  return bEdge ? kFaceColours[n % 8] : 0xFF202830u;
}

// Messages of the main menu's pages.
struct MainMenuMessage {
  int nIndex;
  const char* pszText;
};
constexpr MainMenuMessage kMainMenuMessages[] = {
    {180, "%s"},  // the formation page's position values: a gain
    {181, "%s"},  // and a loss
    // The formation page: a loss without its number, the current formation, a guard and the help
    // panels' titles. The study page's help panel: titles, what a level needs, and the effect
    // lines of the abilities' and arts' bonuses (the value follows each).
    {283, "\xa4\x55\xad\xb0"},  // a loss shown without its number on the easiest difficulty
    {608, "\xa1\x5d\xc2\xb2\xa9\xf6\xa1\x5e"},  // (easy)
    {661, "\xa5\xd8\xab\x65"},  // the current formation
    {745, "\xa7\x6c\xa6\xac"},  // a formation's guard: 745, the amount, the unit, 746
    {746, "\xb6\xcb\xae\x60"},  // damage
    {796, "\xb0\x7d\xaa\x6b"},  // the formation help panels: the art
    {797, "\xae\xc4\xaa\x47"},  // and its effect
    {96, "\xaf\xe0\xa4\x4f"},  // the help title of an ability: 96 and 456 joined
    {456, "\xbb\xa1\xa9\xfa"},  // description
    {759, "\xae\xc4\xaa\x47"},  // the effect lines' title
    {761, "\xad\xd7\xbd\x6d\xb1\xf8\xa5\xf3"},  // what the next level needs
    {765, "\xb5\xa5\xaf\xc5"},  // the member's level needed (a full-width colon follows)
    {760, "\xbb\xdd%s"},  // a skill needed: its name
    {221, "%s"},  // a need met (text record 221: light)
    {222, "%s"},  // a need not met (text record 222: red)
    {778, "%s\xa1\x47\xab\xc2\xa4\x4f"},  // art bonuses by an ability: power by the ability
    {779, "%s\xa1\x47\xab\xc2\xa4\x4f"},  // power in percent
    {780, "%s\xa1\x47MP\xae\xf8\xaf\xd3\xb4\xee\xa4\xd6"},  // the MP cost lowered
    {781, "%s\xab\xc2\xa4\x4f"},  // ability bonuses to arts: an art's power
    {782, "\xb2\xa7\xb1\x60\xaa\xac\xba\x41\xa9\x52\xa4\xa4"},  // statuses land more often
    {783, "%s\xb6\xcb\xae\x60"},  // an art's damage
    {784, "%s\xae\xc4\xaa\x47"},  // an art's effect
    {785, "%s\xae\xc4\xaa\x47"},  // an art's effect in percent
    {786, "%s\xbd\x64\xb3\xf2\xa1\x47"},  // an art's area (its name follows)
    {798, "\xaf\xe0\xa4\x4f\xb4\xa3\xa4\xc9"},  // a bonus of the ability
    {799, "%sMP\xae\xf8\xaf\xd3\xb4\xee\xa4\xd6"},  // an art's MP cost lowered
    {800, "\xaa\x76\xc0\xf8\xae\xc4\xaa\x47"},  // healing
    {801, "\xa7\xeb\xc2\x59\xb6\xcb\xae\x60"},  // thrown weapons
    {802, "%s\xa9\x52\xa4\xa4"},  // a status landing
    {803, "%s\xa7\xdc\xa9\xca"},  // a status resisted
    {804, "%s\xae\xc4\xaa\x47"},  // a status's effect
    {805, "%s\xab\xf9\xc4\xf2\xa6\x5e\xa6\x58+"},  // a status's rounds (the number follows)
    {807, "%s\xae\xc9\xa6\x5e\xb4\x5f"},  // healing in a status
    {808, "%s\xae\xc9\xa4\xcf\xc0\xbb%s"},  // striking back in a status, the chance
    {809, "\xae\xc4\xaa\x47\xb4\xa3\xa4\xc9"},  // an art's effect
    {73, "\xc2\xf7\xb6\x7d\xa1\x48"},  // "leave?" (the exit question)
    {262, "Lv"},
    {547, "--"},  // an empty equipment slot
    {555, "EXP"},
    {562, "HP"},
    {563, "MP"},
    {564, "\xA4\x4F\xB6\x71"},  // power
    {565, "\xA4\xBA\xA4\x4F"},  // inner force
    {566, "\xC5\xE9\xBE\x7A"},  // strength (the shop's word, "physique")
    {567, "\xA8\xBE\xBF\x6D"},  // defence
    {568, "\xB3\x74\xAB\xD7"},  // speed
    // The study page's help panel: levels, cost and the value suffixes of effect lines.
    {543, "Lv%d"},
    {627, "Lv%d/%d"},
    {629, "MP %d"},
    {776, "+%d"},
    {777, "+%d%%"},
    // The carrying pages: help titles, the list headers, the slot prefix and the formats of the
    // help lines (the areas' names, 385 + area, are the battle menu's).
    {133, "\xbb\xa1\xa9\xfa"},                 // description
    {620, "\xa7\xd6\xb1\xb6"},                 // hot key
    {628, "\xbd\x64\xb3\xf2 %s"},              // area %s
    {630, "\xa6\x57\xba\xd9"},                 // name
    {631, "MP"},                                   // cost header
    {673, "\xaa\xab\xab\x7e"},                 // item
    {758, "\xb3\x73\xc0\xbb %d"},              // combo %d
    // The item bag page: the count dialog's title and questions, the result panel's title, the
    // spirit value's title and the gain panel's text after a destroy.
    {148, "\xbc\xc6\xb6\x71"},                 // amount
    {674, "\xa6\x58\xa6\xa8"},                 // compound
    {748, "\xc6\x46\xac\xe2"},                 // spirit sand
    {772, "\xa4\xc0\xb8\xd1\xa9\xd2\xb1\x6f\xc6\x46\xac\xe2"},  // spirit sand gained by breaking down (its amount follows)
    {773, "\xa4\xc0\xb8\xd1\xbc\xc6\xb6\x71"},  // how many to break down
    {774, "\xa6\x58\xa6\xa8\xbc\xc6\xb6\x71"},  // how many to compound
};

}  // namespace

bool SampleMainMenuTextRecord(int n, std::int32_t* pnWords) {
  // The study page's need levels: met in the light default, not met in red.
  if (n != 222) return false;
  pnWords[4] = 255;
  pnWords[5] = 96;
  pnWords[6] = 96;
  return true;
}

const char* SampleMainMenuMessage(int n) {
  for (const MainMenuMessage& m : kMainMenuMessages)
    if (m.nIndex == n) return m.pszText;
  return nullptr;
}

void WriteMainMenuImages(SampleDataSet& set) {
  char name[64];
  for (int d = 0; d < 10; ++d) {
    std::snprintf(name, sizeof name, "UI\\ZVMenu\\MM_Digit%04d.tga", d);
    set.WriteFile(name, TgaImage(16, 24, [d](int x, int y) { return DigitCell(d, x, y) ? 0xFFFFF0C8u : 0u; }));
  }
  for (int n = 0; n < 16; ++n) {
    std::snprintf(name, sizeof name, "UI\\ZVMenu\\MM_Face%04d.tga", n);
    set.WriteFile(name, TgaImage(40, 40, [n](int x, int y) { return FacePixel(n, x, y); }));
  }
  for (int n = 0; n < 16; ++n) {
    std::snprintf(name, sizeof name, "UI\\ZVMenu\\MM_Name%04d.tga", n);
    set.WriteFile(name, TgaImage(kNameWidth, kNameHeight, NamePlate(n, n + 1)));
    std::snprintf(name, sizeof name, "UI\\ZVMenu\\MM_Body%04d.tga", n);
    set.WriteFile(name, TgaImage(64, 128, [n](int x, int y) { return BodyPixel(n, x, y); }));
    std::snprintf(name, sizeof name, "UI\\ZVMenu\\MM_EquipPanel%04d.tga", n);
    set.WriteFile(name, TgaImage(64, 48, [n](int x, int y) { return EquipPanelPixel(n, x, y); }));
  }
  for (int k = 0; k < kPetPlates; ++k) {
    std::snprintf(name, sizeof name, "UI\\ZVMenu\\MM_PetName%04d.tga", k);
    set.WriteFile(name, TgaImage(kNameWidth, kNameHeight, NamePlate(8 + k, kFirstPet + 2 * k)));
  }
  set.WriteFile("UI\\ZVMenu\\MM_Bar.tga", TgaImage(16, 12, [](int, int y) {
    constexpr uint32_t kRows[3] = {0xFFD03030u, 0xFF3050E0u, 0xFF30C050u};
    return kRows[y / 4];
  }));
  set.WriteFile("UI\\ZVMenu\\MM_Frame.tga", TgaImage(48, 48, [](int x, int y) {
    const bool bBorder = x < 2 || y < 2 || x >= 46 || y >= 46;
    return bBorder ? 0xFFE0B030u : 0xFF181820u;
  }));
}
