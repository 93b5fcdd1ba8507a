// The 320 x 96 screen fixture with a temporary game folder as the current folder, fatal reports
// thrown, and builders of font type tables and message files.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/text/fonts.h"
#include "tests/base/gfx/screen_fixture.h"
#include "tests/support/le_writer.h"
#include "tests/support/temp_dir.h"

using wq7::test::LeWriter;

struct FaceSpec {
  std::string name;
};
struct SlotSpec {
  int face, width, height, weight;
};

std::string FontTypeTable(const std::vector<std::string>& faces, const std::vector<SlotSpec>& slots,
                          const std::vector<TextStyleRecord>& styles);
// Style 1 red; style 2 green with shadow (second colour 0x010000) and the given spacing.
std::vector<TextStyleRecord> RedAndGreenStyles(int greenSpacing);
FontSettings D3DFontSettings(const char* typeFile = "Font\\CH\\FontType.bin");

class TextFixture : public ScreenFixture {
 protected:
  TextFixture() { m_nScreenWidth = 320, m_nScreenHeight = 96; }
  void SetUp() override;
  void TearDown() override;
  // Fonts over a table written to Font\CH\FontType.bin (Direct3D font mode).
  FontsClass* MakeFonts(const std::string& table);

  wq7::test::TempDir m_Dir;
  std::unique_ptr<wq7::test::ScopedCurrentDir> m_pCwd;
  std::unique_ptr<FontsClass> m_pFonts;
};
