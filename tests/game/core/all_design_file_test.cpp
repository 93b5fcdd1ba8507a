/*
 * Writes design files into a temporary current directory, loads them, and checks the global
 * variables that result. DesignText builds a complete file from g_DesignKeys, so a test names just
 * the keys it changes or leaves out. The table, the game state, the data library and the reload
 * hook are process-wide, so the fixture resets them before a test body runs. Failures are observed
 * through the fatal report helpers or as process exits, and edition switches through a counting
 * hook.
 */
#include "game/core/all_design_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "game/core/game_state.h"
#include "platform/datalib/source_data_file.h"
#include "tests/game/shell/fatal_report.h"
#include "tests/support/temp_dir.h"

namespace {

using wq7::test::FatalMessageOf;

// A design file holding every key: text keys "<prefix><key>", integer keys their position.
std::string DesignText(const std::string& prefix, const std::map<std::string, std::string>& overrides = {},
                       const std::string& skip = "") {
  std::string text = "// design table\r\n";
  int n = 0;
  for (const DesignKeyEntry& entry : g_DesignKeys) {
    // Counted before the skip, so leaving a key out does not shift the numbers given to later
    // integer keys.
    ++n;
    if (entry.pszKey == skip) continue;
    std::string value = entry.pnValue ? std::to_string(n) : prefix + entry.pszKey;
    // Overrides come after the default is chosen and so work for integer keys too: TotalBinkFile
    // gets "  -12" in place of its position.
    if (auto it = overrides.find(entry.pszKey); it != overrides.end()) value = it->second;
    // The blank before "=" matters: the loader takes the first word of the line as the key, and
    // "Key=" would be a different word.
    text += std::string(entry.pszKey) + " = " + value + "\r\n";
  }
  return text;
}

bool IsReloadKey(const char* pszKey) {
  for (const char* pszReload : g_DesignReloadKeys)
    if (std::strcmp(pszReload, pszKey) == 0) return true;
  return false;
}

class DesignTableTest : public ::testing::Test {
 protected:
  DesignTableTest() : m_Cd(m_Dir.path()) {
    // Loaded values live in globals and would otherwise carry over from the test that ran before.
    ClearDesignTable();
    g_GameState = GameStateStruct{};
    ResetSourceLibrary();
    g_pfnReloadGameDataClass = nullptr;
    s_nReloads = 0;
  }
  ~DesignTableTest() override {
    // Unhooked again so that an edition switch in a later test cannot reach CountReload.
    g_pfnReloadGameDataClass = nullptr;
    ResetSourceLibrary();
  }

  // Static because g_pfnReloadGameDataClass is a plain function pointer without an object; the
  // counter has to be static for the same reason.
  static void CountReload() { ++s_nReloads; }
  static inline int s_nReloads = 0;

  // Must stay above m_Cd, which is built from its path. Members are destroyed in reverse, so m_Cd
  // ends before the folder object does.
  wq7::test::TempDir m_Dir;
  wq7::test::ScopedCurrentDir m_Cd;
};

TEST_F(DesignTableTest, KeyListsHaveTheirFixedShape) {
  int nInts = 0;
  for (const DesignKeyEntry& entry : g_DesignKeys) {
    nInts += entry.pnValue != nullptr;
    // The two script keys have 256-byte buffers and the other text keys 64 bytes, terminating zero
    // included.
    const bool bLong = !std::strcmp(entry.pszKey, "StartBinkScript") || !std::strcmp(entry.pszKey, "SleepBinkScript");
    if (!entry.pnValue) {
      EXPECT_EQ(entry.nTextSize, bLong ? 256u : 64u) << entry.pszKey;
    }
  }
  EXPECT_EQ(nInts, 6);
  EXPECT_STREQ(g_DesignKeys[0].pszKey, "SleepDelayTime");
  EXPECT_STREQ(g_DesignKeys[116].pszKey, "szCFGFilePath");
  // The reread keys: the 5th to 20th and the 24th to 43rd of the start-up list, then 18 named.
  for (int i = 0; i < 16; ++i) EXPECT_STREQ(g_DesignReloadKeys[i], g_DesignKeys[4 + i].pszKey);
  for (int i = 0; i < 20; ++i) EXPECT_STREQ(g_DesignReloadKeys[16 + i], g_DesignKeys[23 + i].pszKey);
  // The positional part fills 16 + 20 = 36 slots, 0 to 35. The 18 named keys follow in slots 36 to
  // 53, which makes the 54 keys counted in the edition switch test.
  EXPECT_STREQ(g_DesignReloadKeys[36], "MartialArtFileName");
  EXPECT_STREQ(g_DesignReloadKeys[53], "szCFGFilePath");
  for (const char* pszKey : g_DesignReloadKeys) {
    bool bFound = false;
    // A reread name must also be a start-up name; a spelling that differs between the two lists is
    // caught here.
    for (const DesignKeyEntry& entry : g_DesignKeys) bFound |= !std::strcmp(entry.pszKey, pszKey);
    EXPECT_TRUE(bFound) << pszKey;
  }
}

TEST_F(DesignTableTest, LoadsEveryKeyOfTheBaseEdition) {
  // The overrides cover a value with a backslash, a negative number behind extra blanks, a number
  // without digits, and a 255-character text that fills its 256-byte buffer exactly once the zero
  // is added.
  m_Dir.Write("Cfg_ZV/AllDesignFile.ini",
              DesignText("base_", {{"ItemFileName", "Data\\Item.dat"}, {"TotalBinkFile", "  -12"},
                                   {"nStageBink_1_Start", "x"}, {"StartBinkScript", std::string(255, 's')}}));
  LoadDesignTable();
  EXPECT_STREQ(ItemFileName, "Data\\Item.dat");
  EXPECT_STREQ(szCFGFilePath, "base_szCFGFilePath");
  EXPECT_STREQ(GameConfigFileName, "base_GameConfigFileName");
  // SleepDelayTime is the first entry of g_DesignKeys, and DesignText counts from 1.
  EXPECT_EQ(SleepDelayTime, 1);
  EXPECT_EQ(TotalBinkFile, -12);
  EXPECT_EQ(nStageBink_1_Start, 0);  // no digits
  EXPECT_EQ(std::strlen(StartBinkScript), 255u);
}

TEST_F(DesignTableTest, DesignFileIsFoundWithoutRegardToCase) {
  // Folder, file name and extension all differ in case from the path used in the other tests.
  m_Dir.Write("cfg_zv/alldesignfile.INI", DesignText("lower_"));
  LoadDesignTable();
  EXPECT_STREQ(TextFileName, "lower_TextFileName");
}

TEST_F(DesignTableTest, AShorterValueLeavesNoTailOfTheOldOne) {
  m_Dir.Write("Cfg_ZV/AllDesignFile.ini", DesignText("a_long_prefix_"));
  LoadDesignTable();
  m_Dir.Write("Cfg_ZV/AllDesignFile.ini", DesignText("", {{"ItemFileName", "x"}}));
  LoadDesignTable();
  EXPECT_STREQ(ItemFileName, "x");
  // A terminator at index 1 would already satisfy the comparison above. The loop demands that the
  // rest of the buffer is zero too, so nothing of "a_long_prefix_ItemFileName" remains behind the
  // "x".
  for (size_t i = 1; i < sizeof ItemFileName; ++i) EXPECT_EQ(ItemFileName[i], 0);
}

TEST_F(DesignTableTest, MissingKeyGivesTheFatalReport) {
  // The sample includes an integer key, SleepDelayTime, and a text key, szCFGFilePath, so both
  // kinds must report a missing line.
  for (const char* pszKey : {"SleepDelayTime", "ItemFileIdStr", "nStageBink_ZV_Start", "szCFGFilePath"}) {
    m_Dir.Write("Cfg_ZV/AllDesignFile.ini", DesignText("v_", {}, pszKey));
    EXPECT_EQ(FatalMessageOf([] { LoadDesignTable(); }), std::string("Not Find Design File: ") + pszKey);
    // The load runs a second time because one helper hands back the message and the other the
    // code.
    EXPECT_EQ(wq7::test::FatalCodeOf([] { LoadDesignTable(); }), 0);
  }
}

TEST_F(DesignTableTest, KeyWithoutABlankBeforeTheEqualsSignIsNotFound) {
  // The builder leaves the key out, so the line appended below is the sole mention of it. Its
  // first word is "PetFileName=", which does not match.
  std::string text = DesignText("v_", {}, "PetFileName");
  text += "PetFileName= Data\\Pet.dat\r\n";
  m_Dir.Write("Cfg_ZV/AllDesignFile.ini", text);
  EXPECT_EQ(FatalMessageOf([] { LoadDesignTable(); }), "Not Find Design File: PetFileName");
}

TEST_F(DesignTableTest, ValueThatDoesNotFitItsBufferIsRefused) {
  // 63 characters and the zero fill the 64-byte buffer exactly; the 64 characters tried next are
  // one too many.
  m_Dir.Write("Cfg_ZV/AllDesignFile.ini", DesignText("", {{"ItemFileName", std::string(63, 'a')}}));
  LoadDesignTable();
  EXPECT_EQ(std::strlen(ItemFileName), 63u);
  m_Dir.Write("Cfg_ZV/AllDesignFile.ini",
              DesignText("", {{"ItemFileName", std::string(64, 'b')}, {"SleepBinkScript", "short"}}));
  EXPECT_EQ(FatalMessageOf([] { LoadDesignTable(); }), "Design File Value Too Long: ItemFileName");
  // The refused value is not cut to fit: the 63 characters of the previous load are still there.
  EXPECT_EQ(std::strlen(ItemFileName), 63u);  // untouched
  m_Dir.Write("Cfg_ZV/AllDesignFile.ini", DesignText("", {{"SleepBinkScript", std::string(256, 'c')}}));
  EXPECT_EQ(FatalMessageOf([] { LoadDesignTable(); }), "Design File Value Too Long: SleepBinkScript");
}

TEST_F(DesignTableTest, MissingDesignFileShowsTheFailedBoxAndExits) {
  // The exit code is the system error: path not found, file not found, invalid name.
  EXPECT_EXIT(LoadDesignTable(), ::testing::ExitedWithCode(3), "Error: Cfg_ZV.AllDesignFile.ini failed");
  // Creating a neighbour file makes the folder exist, which turns "path not found" into "file not
  // found".
  m_Dir.Write("Cfg_ZV/Other.ini", "");
  EXPECT_EXIT(LoadDesignTable(), ::testing::ExitedWithCode(2), "Cfg_ZV.AllDesignFile.ini failed");
  // Edition 5 has no design file path, so the name in the message is empty and two blanks stand
  // side by side.
  EXPECT_EXIT(ReloadDesignTable(5), ::testing::ExitedWithCode(123), "Error:  failed");
}

TEST_F(DesignTableTest, EditionSwitchRereadsTheEditionBoundKeysAndTellsTheDataLibrary) {
  m_Dir.Write("Cfg_ZV/AllDesignFile.ini", DesignText("base_"));
  m_Dir.Write("ZV/Cfg/AllDesignFile.ini", DesignText("zv_"));
  LoadDesignTable();
  // Hooked after the first load, so the counter reflects the edition switches alone.
  g_pfnReloadGameDataClass = &DesignTableTest::CountReload;

  // With 0 as second argument the hook is not called; the switch back below passes 1 and the
  // counter rises to 1.
  ChangeEdition(1, 0);
  EXPECT_EQ(g_GameState.Edition, 1);
  EXPECT_EQ(GetSourceEdition(), 1);
  EXPECT_EQ(s_nReloads, 0);
  int nReloaded = 0;
  for (const DesignKeyEntry& entry : g_DesignKeys) {
    // Integer entries have no text to compare.
    if (entry.pnValue) continue;
    const std::string expected = (IsReloadKey(entry.pszKey) ? "zv_" : "base_") + std::string(entry.pszKey);
    EXPECT_EQ(entry.pszText, expected);
    nReloaded += IsReloadKey(entry.pszKey);
  }
  // Guards the loop above: if IsReloadKey matched nothing, each text would simply be expected to
  // keep its "base_" value.
  EXPECT_EQ(nReloaded, 54);

  ChangeEdition(0, 1);
  EXPECT_EQ(GetSourceEdition(), 0);
  EXPECT_EQ(s_nReloads, 1);
  EXPECT_STREQ(TextFileName, "base_TextFileName");
}

TEST_F(DesignTableTest, SwitchToTheCurrentEditionDoesNothing) {
  m_Dir.Write("Cfg_ZV/AllDesignFile.ini", DesignText("base_"));
  LoadDesignTable();
  dllSetZV(2);  // the data library serves the expansion; an unchanged edition must not touch it
  // Changed on disk so that an unwanted reread would show up as "changed_" in TextFileName.
  m_Dir.Write("Cfg_ZV/AllDesignFile.ini", DesignText("changed_"));
  g_pfnReloadGameDataClass = &DesignTableTest::CountReload;
  ChangeEdition(0, 1);
  // dllSetZV(2) reads back as edition 1, while the game state says 0. Had the call been passed on
  // to the library, this would be 0.
  EXPECT_EQ(GetSourceEdition(), 1);
  EXPECT_STREQ(TextFileName, "base_TextFileName");
  EXPECT_EQ(s_nReloads, 0);
}

}  // namespace
