// Runs the sample data program and reads what it wrote through the game's own readers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/file/whole_file.h"
#include "base/text/fonts.h"
#include "base/text/menu_class.h"
#include "base/text/text_msg.h"
#include "game/core/all_design_file.h"
#include "game/core/game3d_config.h"
#include "game/core/game_state.h"
#include "game/core/joystick_config.h"
#include "game/core/shell_options.h"
#include "game/shell/system_config.h"
#include "platform/datalib/default_data_class.h"
#include "platform/datalib/default_message.h"
#include "platform/datalib/mission_class.h"
#include "platform/datalib/source_data_file.h"
#include "platform/video/bink.h"
#include "platform/win32/win_file.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

void RunSampleData(const fs::path& out) {
  const std::string command = std::string("'") + WQ7_SAMPLEDATA_EXE + "' '" + out.string() + "' >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class SampleDataTest : public ::testing::Test {
 protected:
  SampleDataTest() {
    wq7::test::CopySampleDataSet(WQ7_SAMPLEDATA_EXE, m_Dir.path());
    ClearDesignTable();
    g_GameState = GameStateStruct{};
    ResetSourceLibrary();
    ReleaseJoystickMappings();
    g_Game3DConfig = Game3DConfigStruct{};
  }
  ~SampleDataTest() override {
    ClearDesignTable();
    g_GameState = GameStateStruct{};
    ResetSourceLibrary();
    ReleaseJoystickMappings();
  }

  wq7::test::TempDir m_Dir;
};

TEST_F(SampleDataTest, OutputIsTheSameOnEveryRun) {
  wq7::test::TempDir again;
  RunSampleData(again.path());
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(m_Dir.path())) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = fs::relative(entry.path(), m_Dir.path());
    files.push_back(relative.string());
    EXPECT_EQ(ReadAll(entry.path()), ReadAll(again.path() / relative)) << relative;
  }
  EXPECT_GE(files.size(), 8u);
  EXPECT_TRUE(fs::exists(m_Dir.path() / "WQ7"));  // the start-up check's program marker
}

TEST_F(SampleDataTest, DesignTablesOfBothEditionsLoadThroughTheReader) {
  wq7::test::ScopedCurrentDir cd(m_Dir.path());
  LoadDesignTable();
  for (const DesignKeyEntry& entry : g_DesignKeys) {
    if (entry.pnValue) continue;
    EXPECT_NE(entry.pszText[0], '\0') << entry.pszKey;
    if (std::strstr(entry.pszKey, "IdStr")) {
      EXPECT_LT(std::strlen(entry.pszText), 40u) << entry.pszKey;
    }
  }
  EXPECT_EQ(TotalBinkFile, 5);
  EXPECT_LT(nStageBink_1_Start, nStageBink_2_Start);
  EXPECT_LT(nStageBink_2_Start, nStageBink_3_Start);
  EXPECT_LT(nStageBink_3_Start, nStageBink_ZV_Start);
  const std::string basePets = PetFileName;

  ChangeEdition(1, 0);
  EXPECT_NE(basePets, PetFileName);
  EXPECT_STREQ(ItemFileName, "Data\\Item.dat");  // not edition-bound
  EXPECT_EQ(std::strncmp(PetFileName, "ZV\\", 3), 0) << PetFileName;
  EXPECT_EQ(DefaultDataClass().GetDefaultData(0), 2);  // the expansion's title music
}

TEST_F(SampleDataTest, ConfigurationFilesGiveTheirDefaults) {
  wq7::test::ScopedCurrentDir cd(m_Dir.path());
  LoadDesignTable();
  LoadGame3DConfig();
  LoadSystemConfig();
  LoadJoystickConfig();
  const Game3DConfigStruct defaults;
  EXPECT_EQ(std::memcmp(&g_Game3DConfig, &defaults, sizeof defaults), 0);
  EXPECT_EQ(g_GameState.MusicVolume, 100);
  EXPECT_EQ(g_GameState.DialogSpeed, 100);
  EXPECT_EQ(g_GameState.EffectsShown, 1);
  EXPECT_EQ(g_GameState.BattleCameraSwitch, 1);
  for (int nSet = 1; nSet <= 4; ++nSet) {
    int nCount = 0;
    EXPECT_NE(GetJoystickMapping(nSet, &nCount), nullptr) << nSet;
  }
  // Saving the unchanged settings gives back the same meaning.
  const GameStateStruct loaded = g_GameState;
  ASSERT_EQ(SaveSystemConfig(), 1);
  g_GameState = GameStateStruct{};
  LoadSystemConfig();
  EXPECT_EQ(std::memcmp(&loaded, &g_GameState, sizeof loaded), 0);
}

TEST_F(SampleDataTest, DataLibraryFilesHoldEveryIndexTheGameAsksFor) {
  wq7::test::ScopedCurrentDir cd(m_Dir.path());
  std::vector<int> data = {0, 2, 3, 4, 5, 6, 26, 32, 34, 53, 54, 65, 66, 67, 68, 88, 90, 91, 208, 271, 273};
  for (int i = 92; i <= 180; ++i) data.push_back(i);
  for (int i = 240; i <= 255; ++i) data.push_back(i);
  for (int i = 266; i <= 268; ++i) data.push_back(i);
  for (int i = 282; i <= 284; ++i) data.push_back(i);
  for (int i = 328; i <= 359; ++i) data.push_back(i);
  for (int i = 373; i <= 414; ++i)
    if (i < 406 || i > 408) data.push_back(i);
  const std::vector<int> messages = {0,   2,   4,   6,   50,  51,  52,   53,   54,   841,  842,  980,
                                     981, 982, 983, 984, 985, 986, 987,  988,  989,  990,  991,  1006,
                                     1008, 1011, 1014, 1019, 1021, 1022, 1024, 1025, 1026, 1027, 1031};
  for (int nZV : {1, 2}) {
    testing::internal::CaptureStderr();
    dllSetZV(nZV);
    const SourceDataFile& source = GetSourceData();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "edition " << nZV;
    for (int i : data) EXPECT_EQ(source.m_DefaultData.count(i), 1u) << "default data " << i;
    for (int i : messages) EXPECT_EQ(source.m_Messages.count(i), 1u) << "message " << i;
    MissionClass missions;
    ASSERT_GT(missions.GetMissionTableCount(), 0);
    for (int m = 0; m < missions.GetMissionTableCount(); ++m) {
      const MissionTable& record = missions.GetAllMissionTable()[m];
      EXPECT_TRUE(record.nKind == 1 || record.nKind == 2);
      EXPECT_EQ(source.m_MissionTexts.count(record.nTextIndex), 1u);
    }
    // Hero descriptions follow the heroes' man ids; the starting items are listed in full.
    EXPECT_STRNE(CDefaultMessage().GetString(840 + DefaultDataClass().GetDefaultData(394)), "");
    EXPECT_STRNE(CDefaultMessage().GetString(840 + DefaultDataClass().GetDefaultData(395)), "");
    const int nItems = DefaultDataClass().GetDefaultData(344);
    for (int i = 0; i < nItems; ++i) EXPECT_GT(DefaultDataClass().GetDefaultData(345 + 2 * i), 0);
  }
}

TEST_F(SampleDataTest, FontsMessagesAndNumberImageLoadThroughTheirReaders) {
  wq7::test::ScopedCurrentDir cd(m_Dir.path());
  FontSettings set{};
  std::strcpy(set.FontTypeFile.szFileName, "Font\\CH\\FontType.bin");
  std::strcpy(set.CodeIndex.szFileName, "Font\\Ch\\chin.ind");
  std::strcpy(set.Glyphs16Cht.szFileName, "Font\\Ch\\cht16.fnt");
  std::strcpy(set.Glyphs24Cht.szFileName, "Font\\Ch\\cht24_1.fnt");
  std::strcpy(set.Ascii15.szFileName, "Font\\Ch\\ascfont.15");
  std::strcpy(set.Ascii24.szFileName, "Font\\Ch\\ascfont.24");
  FontsClass fonts(set, nullptr, 0, 0);
  EXPECT_EQ(fonts.GetFaceCount(), 16);
  EXPECT_EQ(fonts.GetFontWidth(4), 24);
  // The font numbers the battle draws with name slots of the table (5 the count-down and tips, 8
  // the yells and the hot-key prompt, 10 the formation names); a missing slot draws nothing.
  for (int font : {5, 8, 10}) EXPECT_GT(fonts.GetFontWidth(font), 0) << font;
  fonts.GetGlyph16(0xA4, 0x40);  // Big5 "one": a horizontal stroke
  int set16 = 0;
  for (int i = 0; i < 32; ++i) set16 += fonts.GetGlyphBuffer()[i] != 0;
  EXPECT_GT(set16, 0);
  DWORD size = 0;
  BYTE* image = LoadWholeFileWithSize("Data\\MainText.msg", &size);
  ASSERT_NE(image, nullptr);
  TextMsgClass text(image, size, &fonts);
  for (int m : {0, 21, 263, 769, 1034}) {
    ASSERT_NE(text.GetMsgString(m), nullptr) << m;
    EXPECT_EQ(std::string(text.GetMsgString(m)), "\xB0\x54\xAE\xA7" + std::to_string(m));
  }
  // The save and load page's empty slot and the battle line's steal report have texts of their own.
  EXPECT_STREQ(text.GetMsgString(226), "\xA8\x53\xA6\xB3\xA6\x73\xC0\xC9");  // "no save"
  EXPECT_STREQ(text.GetMsgString(317), "%s\xB0\xBD\xA8\xEC\xA4\x46%s");        // "%s stole %s"
  // The 70 target areas of the arts' help lines (texts 385 + area) have names of their own.
  for (int m = 385; m <= 454; ++m) EXPECT_NE(std::string(text.GetMsgString(m)).rfind("\xB0\x54\xAE\xA7", 0), 0u) << m;
  // The main menu's pages name some messages with texts of their own ("Lv" for the level).
  EXPECT_STREQ(text.GetMsgString(262), "Lv");
  // Texts that more than one screen draws, fitting each of them.
  const struct {
    int n;
    const char* text;
  } kShared[] = {
      {32, "\xB1\x6F\xA8\xEC"},                  // "got": the item notice's title, the victory list's money row
      {368, "\xA7\xB9\xA6\xA8\xA5\xE6\xA9\xF6"},  // "complete the deal": the shop's button; "complete" starts
      {639, "\xA6\xAC\xB6\xB0\xAB\xD7"},          // the book's caption, which "degree" of this one ends
      {564, "\xA4\x4F\xB6\x71"},                  // the status page's attributes: power,
      {565, "\xA4\xBA\xA4\x4F"},                  // inner force,
      {566, "\xC5\xE9\xBE\x7A"},                  // strength,
      {567, "\xA8\xBE\xBF\x6D"},                  // defence
      {568, "\xB3\x74\xAB\xD7"},                  // and speed
  };
  for (const auto& m : kShared) EXPECT_STREQ(text.GetMsgString(m.n), m.text) << m.n;
  CMenuClass numbers("Font\\Ch\\Num.Img", "JXSpecNumber", 1, 1, 0);
  EXPECT_EQ(numbers.GetItemCount(), 9 * 14);
  int w = 0, h = 0;
  numbers.GetItemSize(1, &w, &h);
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 12);
}

// The main menu's name plates (file n for man id n + 1) carry the role's name in the game's own
// 16-pixel glyphs, light on the plate and centred; a man id without a name has a bare plate. The
// pets' plates (file k for base pet 21 + 2k) carry the pet's name, not a role's.
TEST_F(SampleDataTest, NamePlatesShowTheRolesAndPetsNamesInTheGlyphFont) {
  wq7::test::ScopedCurrentDir cd(m_Dir.path());
  FontSettings set{};
  std::strcpy(set.FontTypeFile.szFileName, "Font\\CH\\FontType.bin");
  std::strcpy(set.CodeIndex.szFileName, "Font\\Ch\\chin.ind");
  std::strcpy(set.Glyphs16Cht.szFileName, "Font\\Ch\\cht16.fnt");
  std::strcpy(set.Glyphs24Cht.szFileName, "Font\\Ch\\cht24_1.fnt");
  std::strcpy(set.Ascii15.szFileName, "Font\\Ch\\ascfont.15");
  std::strcpy(set.Ascii24.szFileName, "Font\\Ch\\ascfont.24");
  FontsClass fonts(set, nullptr, 0, 0);
  constexpr int kWidth = 128, kHeight = 24, kTop = 4;
  constexpr std::uint32_t kInk = 0xFFF8F0E0u;
  const struct {
    const char* pszStrip;
    int nFrame;
    const char* pszName;
  } kCases[] = {
      {"MM_Name", 0, "\xA7\xF5\xAD\xB7"},     // hero A, man id 1
      {"MM_Name", 1, "\xB3\xAF\xB6\xB3"},     // hero B
      {"MM_Name", 6, ""},                     // man id 7: no role
      {"MM_PetName", 0, "\xA4\x70\xAA\xAF"},  // pet 21, the little dog
      {"MM_PetName", 1, "\xA4\x70\xB3\xBE"},  // pet 23, the little bird
      {"MM_PetName", 2, ""},                  // pet 25: none in the sample
  };
  for (const auto& c : kCases) {
    char path[64];
    std::snprintf(path, sizeof path, "UI/ZVMenu/%s%04d.tga", c.pszStrip, c.nFrame);
    const std::string tga = ReadAll(m_Dir.path() / path);
    ASSERT_EQ(tga.size(), 18u + kWidth * kHeight * 4) << path;
    auto pixel = [&](int x, int y) {
      std::uint32_t v;
      std::memcpy(&v, tga.data() + 18 + (static_cast<size_t>(y) * kWidth + x) * 4, 4);
      return v;
    };
    // The expected ink: the name's glyphs side by side, centred.
    std::vector<bool> ink(kWidth * kHeight, false);
    const size_t nChars = std::strlen(c.pszName) / 2;
    const int left = (kWidth - 16 * static_cast<int>(nChars)) / 2;
    int inked = 0;
    for (size_t i = 0; i < nChars; ++i) {
      fonts.GetGlyph16(static_cast<BYTE>(c.pszName[2 * i]), static_cast<BYTE>(c.pszName[2 * i + 1]));
      const BYTE* g = fonts.GetGlyphBuffer();
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
          if ((g[y * 2 + x / 8] >> (7 - x % 8)) & 1) {
            ink[(kTop + y) * kWidth + left + 16 * static_cast<int>(i) + x] = true;
            ++inked;
          }
    }
    if (nChars) EXPECT_GT(inked, 20) << path;
    int mismatches = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) mismatches += (pixel(x, y) == kInk) != ink[y * kWidth + x];
    EXPECT_EQ(mismatches, 0) << path;
  }
}

}  // namespace

namespace {

// Every id of every video range has its entry in its container, and entries lead to the sample
// video.
TEST_F(SampleDataTest, VideoContainersServeEveryIdOfTheirRanges) {
  wq7::test::ScopedCurrentDir cd(m_Dir.path());
  LoadDesignTable();
  struct Range {
    const char* file;
    const char* id;
    int first, last;
  };
  const Range ranges[] = {
      {szStageBink_1, szStageBink_1_IdStr, nStageBink_1_Start, nStageBink_2_Start - 1},
      {szStageBink_2, szStageBink_2_IdStr, nStageBink_2_Start, nStageBink_3_Start - 1},
      {szStageBink_3, szStageBink_3_IdStr, nStageBink_3_Start, nStageBink_ZV_Start - 1},
      {szCombatBink, szCombatBink_IdStr, 1, 1},
      {szStageBink_ZV, szStageBink_ZV_IdStr, nStageBink_ZV_Start, nStageBink_ZV_Start},
  };
  for (const Range& r : ranges) {
    std::string path = r.file;
    for (char& c : path)
      if (c == '\\') c = '/';
    const std::string bytes = ReadAll(m_Dir.path() / path);
    ASSERT_GE(bytes.size(), 44u) << r.file;
    EXPECT_EQ(std::string(bytes.c_str()), r.id);
    std::int32_t count = 0;
    std::memcpy(&count, bytes.data() + 40, 4);
    EXPECT_GE(count, r.last) << r.file;
    for (int id : {r.first, r.last}) {
      std::int32_t offset = 0;
      std::memcpy(&offset, bytes.data() + 44 + 8 * (id - 1), 4);
      HANDLE file = CreateFileA(r.file, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
      ASSERT_NE(file, INVALID_HANDLE_VALUE) << r.file;
      SetFilePointer(file, offset, nullptr, FILE_BEGIN);
      HBINK video = BinkOpen(file, BINKFILEHANDLE);
      ASSERT_NE(video, nullptr) << r.file << " id " << id;
      EXPECT_EQ(video->Width, 1280u);
      EXPECT_EQ(video->Height, 768u);
      EXPECT_EQ(video->Frames, 45u);
      BinkClose(video);
      CloseHandle(file);
    }
  }
  EXPECT_TRUE(fs::is_directory(m_Dir.path() / "Catch")) << "the screenshot folder";
}

}  // namespace
