/*
 * Builds font type tables in memory and runs each test against them in a temporary folder.
 * MakeFonts writes the table under that folder, where the relative default path of D3DFontSettings
 * finds it, so SetUp must have switched folders first. The fixture keeps the fonts; a test only
 * borrows the pointer.
 */
#include "tests/base/text/text_fixture.h"

#include <cstring>

#include "base/core/error_log.h"

std::string FontTypeTable(const std::vector<std::string>& faces, const std::vector<SlotSpec>& slots,
                          const std::vector<TextStyleRecord>& styles) {
  LeWriter w;
  w.Fixed("FontTypeFile", 40).I32(100).I32(static_cast<int>(faces.size())).I32(static_cast<int>(slots.size()));
  w.I32(static_cast<int>(styles.size()));
  for (const std::string& f : faces) w.Bytes(f).U8(0);
  for (const SlotSpec& s : slots) w.I32(s.face).I32(s.width).I32(s.height).I32(s.weight);
  for (const TextStyleRecord& s : styles)
    w.I32(s.nFont).I32(s.nSpacing).I32(s.nRed).I32(s.nGreen).I32(s.nBlue).I32(s.nRed2).I32(s.nGreen2).I32(s.nBlue2)
        .U32(s.dwFlags);
  return w.str();
}

std::vector<TextStyleRecord> RedAndGreenStyles(int greenSpacing) {
  TextStyleRecord red;
  red.nFont = 0;
  red.nRed = 255;
  TextStyleRecord green;
  green.nFont = 0;
  green.nGreen = 255;
  green.nRed2 = 1;
  green.dwFlags = 1;  // shadow
  green.nSpacing = greenSpacing;
  return {red, green};
}

FontSettings D3DFontSettings(const char* typeFile) {
  FontSettings s{};
  s.dwD3DFontMode = 1;
  std::strncpy(s.FontTypeFile.szFileName, typeFile, sizeof(s.FontTypeFile.szFileName) - 1);
  return s;
}

void TextFixture::SetUp() {
  SetExitGameThrows(true);
  m_pCwd = std::make_unique<wq7::test::ScopedCurrentDir>(m_Dir.path());
  ScreenFixture::SetUp();
}

// Undoes SetUp backwards: the fonts were built on m_pDevice and go before the screen fixture is
// torn down, and the former current folder comes back after both.
void TextFixture::TearDown() {
  m_pFonts.reset();
  ScreenFixture::TearDown();
  m_pCwd.reset();
  SetExitGameThrows(false);
}

FontsClass* TextFixture::MakeFonts(const std::string& table) {
  m_Dir.Write("Font/CH/FontType.bin", table);
  m_pFonts = std::make_unique<FontsClass>(D3DFontSettings(), m_pDevice, 0, 0);
  return m_pFonts.get();
}
