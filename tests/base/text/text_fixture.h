// A headless device with a 5-6-5 back buffer, the screen layer on it, a temporary game folder
// as the current folder, and builders of font type tables and message files.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/text/fonts.h"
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
FontSettings D3DFontSettings(const char* typeFile = "Font\\CH\\FontType.bin");

class TextFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Fonts over a table written to Font\CH\FontType.bin (Direct3D font mode).
  FontsClass* MakeFonts(const std::string& table);
  std::vector<WORD> BackBufferPixels(int* width, int* height);

  wq7::test::TempDir m_Dir;
  std::unique_ptr<wq7::test::ScopedCurrentDir> m_pCwd;
  IDirect3D9* m_pDirect3D = nullptr;
  IDirect3DDevice9* m_pDevice = nullptr;
  IDirect3DSurface9* m_pBackBuffer = nullptr;
  std::unique_ptr<FontsClass> m_pFonts;
};
