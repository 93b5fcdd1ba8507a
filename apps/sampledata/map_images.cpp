// The field's map toolbar, companion panel and notice pictures under "UI\Map\" as uncompressed
// 24-bit TGA files: buttons 32 x 31 (face, frame and a small symbol per button, the held form
// darker), the tool tip and notice backgrounds, and the companion panel's pieces and
// portraits. Pure green (0, 255, 0) is the screen's colour key: the rounded corners show
// through.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "apps/sampledata/sample_data_set.h"

namespace {

struct Rgb {
  std::uint8_t r, g, b;
};
constexpr Rgb kKey{0, 255, 0};

class Picture {
 public:
  Picture(int w, int h, Rgb fill) : m_nW(w), m_nH(h), m_Pixels(static_cast<size_t>(w) * h, fill) {}
  void Fill(int left, int top, int right, int bottom, Rgb c) {
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if (x >= 0 && y >= 0 && x < m_nW && y < m_nH) m_Pixels[static_cast<size_t>(y) * m_nW + x] = c;
  }
  void Frame(Rgb c) {
    Fill(0, 0, m_nW, 1, c);
    Fill(0, m_nH - 1, m_nW, m_nH, c);
    Fill(0, 0, 1, m_nH, c);
    Fill(m_nW - 1, 0, m_nW, m_nH, c);
  }
  void KeyCorners() {
    for (int x : {0, m_nW - 1})
      for (int y : {0, m_nH - 1}) Fill(x, y, x + 1, y + 1, kKey);
  }
  // Top-down, 24 bits, blue-green-red.
  std::string Tga() const {
    std::string out(18, '\0');
    out[2] = 2;
    out[12] = static_cast<char>(m_nW & 255), out[13] = static_cast<char>(m_nW >> 8);
    out[14] = static_cast<char>(m_nH & 255), out[15] = static_cast<char>(m_nH >> 8);
    out[16] = 24;
    out[17] = 0x20;
    for (const Rgb& p : m_Pixels) {
      out.push_back(static_cast<char>(p.b));
      out.push_back(static_cast<char>(p.g));
      out.push_back(static_cast<char>(p.r));
    }
    return out;
  }

 private:
  int m_nW, m_nH;
  std::vector<Rgb> m_Pixels;
};

Rgb Darker(Rgb c) { return {static_cast<std::uint8_t>(c.r * 2 / 3), static_cast<std::uint8_t>(c.g * 2 / 3),
                            static_cast<std::uint8_t>(c.b * 2 / 3)}; }

// A button face with a symbol: a bar (0), a square (1), two dots (2) or a cross (3).
std::string Button(Rgb face, int symbol, bool held) {
  const Rgb f = held ? Darker(face) : face;
  Picture p(32, 31, f);
  p.Frame({40, 30, 20});
  const Rgb ink{250, 240, 210};
  switch (symbol) {
    case 0: p.Fill(8, 14, 24, 18, ink); break;
    case 1: p.Fill(10, 9, 22, 22, ink); break;
    case 2: p.Fill(8, 13, 13, 18, ink), p.Fill(19, 13, 24, 18, ink); break;
    default: p.Fill(14, 7, 18, 24, ink), p.Fill(7, 14, 25, 18, ink); break;
  }
  p.KeyCorners();
  return p.Tga();
}

struct ButtonSet {
  const char* pszFirst;  // name stem; pictures numbered 001, 002, ...
  int nCount;
  Rgb face;
  int symbol;
};

}  // namespace

void WriteMapImages(SampleDataSet& set) {
  const ButtonSet buttons[] = {
      {"TL_Array", 2, {150, 90, 40}, 3},  {"TL_ChgPet", 4, {60, 120, 170}, 2}, {"TL_MAP", 4, {70, 140, 70}, 1},
      {"TL_Tip", 4, {170, 150, 60}, 0},   {"TL_Work", 4, {130, 80, 140}, 1},   {"TL_Close", 2, {120, 40, 40}, 0},
      {"TL_Open", 2, {40, 120, 120}, 3},
  };
  for (const ButtonSet& b : buttons)
    for (int i = 1; i <= b.nCount; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, "UI\\Map\\%s%03d.tga", b.pszFirst, i);
      // Even numbers are the held forms; 003/004 of a four-picture set are its other state.
      const Rgb face = i > 2 ? Darker(b.face) : b.face;
      set.WriteFile(name, Button(face, b.symbol, i % 2 == 0));
    }

  Picture tip(24, 8, {255, 245, 205});
  tip.Frame({120, 100, 60});
  set.WriteFile("UI\\Map\\TL_ToolTip.tga", tip.Tga());
  Picture bubble(309, 30, {30, 40, 70});
  bubble.Frame({200, 180, 120});
  set.WriteFile("UI\\Map\\TipBubble.tga", bubble.Tga());

  Picture top(128, 8, {90, 70, 50});
  set.WriteFile("UI\\Map\\PL_Top.tga", top.Tga());
  Picture bottom(128, 8, {90, 70, 50});
  set.WriteFile("UI\\Map\\PL_Bottom.tga", bottom.Tga());
  Picture back(128, 64, {60, 50, 40});
  back.Frame({110, 90, 60});
  set.WriteFile("UI\\Map\\PL_Back.tga", back.Tga());
  Picture backDown(128, 64, {100, 80, 50});
  backDown.Frame({200, 170, 90});
  set.WriteFile("UI\\Map\\PL_BackDn.tga", backDown.Tga());
  const Rgb portraits[5] = {{200, 80, 80}, {80, 160, 80}, {80, 100, 200}, {190, 160, 60}, {150, 90, 170}};
  for (int k = 1; k <= 5; ++k)
    for (int lit = 0; lit < 2; ++lit) {
      Picture p(32, 32, lit ? portraits[k - 1] : Darker(portraits[k - 1]));
      p.Fill(10, 8, 22, 20, {240, 220, 190});  // a face
      p.KeyCorners();
      char name[64];
      std::snprintf(name, sizeof name, "UI\\Map\\PL_%d_01_%02d.tga", k, lit + 1);
      set.WriteFile(name, p.Tga());
    }
}
