// Private font registration: faces counted per file, and a removal that leaves nothing behind
// in the process's font lookup.
#include "base/text/private_font.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The files behind the faces registered for this process.
std::vector<std::string> ApplicationFontFiles() {
  std::vector<std::string> files;
  FcFontSet* set = FcConfigGetFonts(nullptr, FcSetApplication);
  for (int i = 0; set && i < set->nfont; ++i) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
      files.push_back(reinterpret_cast<const char*>(file));
  }
  return files;
}

TEST(PrivateFontTest, CountsTheFacesOfTheDataAndRefusesNonFonts) {
  const struct {
    const char* path;  // null: bytes that are no font
    DWORD faces;
  } cases[] = {
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 1},
      {"/usr/share/fonts/truetype/arphic/uming.ttc", 4},
      {nullptr, 0},
  };
  for (const auto& c : cases) {
    const std::string data = c.path ? ReadFile(c.path) : std::string(4096, 'x');
    ASSERT_FALSE(data.empty()) << c.path;
    DWORD count = 99;
    HANDLE h = AddFontMemResourceEx(data.data(), static_cast<DWORD>(data.size()), nullptr, &count);
    EXPECT_EQ(count, c.faces) << (c.path ? c.path : "no font");
    EXPECT_EQ(h != nullptr, c.faces != 0);
    if (h) {
      EXPECT_TRUE(RemoveFontMemResourceEx(h));
    }
  }
  EXPECT_TRUE(ApplicationFontFiles().empty());
}

TEST(PrivateFontTest, RemovalDropsOnlyThatRegistrationFromTheLookup) {
  const std::string data = ReadFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  ASSERT_FALSE(data.empty());
  DWORD count = 0;
  HANDLE first = AddFontMemResourceEx(data.data(), static_cast<DWORD>(data.size()), nullptr, &count);
  HANDLE second = AddFontMemResourceEx(data.data(), static_cast<DWORD>(data.size()), nullptr, &count);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(ApplicationFontFiles().size(), 2u);
  const std::string secondFile = ApplicationFontFiles()[1];

  EXPECT_TRUE(RemoveFontMemResourceEx(first));
  // Only the live registration is listed, and its file is still there to be opened.
  EXPECT_EQ(ApplicationFontFiles(), std::vector<std::string>{secondFile});
  EXPECT_TRUE(std::filesystem::exists(secondFile));
  EXPECT_FALSE(RemoveFontMemResourceEx(first));  // a handle is removed once

  EXPECT_TRUE(RemoveFontMemResourceEx(second));
  EXPECT_TRUE(ApplicationFontFiles().empty());
  EXPECT_FALSE(std::filesystem::exists(secondFile));
}

}  // namespace
