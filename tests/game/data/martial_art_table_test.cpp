/*
 * Builds small martial art, status and help files in a test directory, loads them through
 * MartialArtTableClass and checks what the table answers. The fixture writes an intact set of
 * files before each test, and a test then replaces or removes the one it is about. The table reads
 * its files and the current edition while it is constructed, so both must be in place before the
 * object is made. Loads that must fail run inside RunFatal, which hands back the message, report
 * and code. The last test works on the global table instead of a local one.
 */
#include "game/data/martial_art_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "game/core/game_state.h"
#include "tests/game/data/skill_fixture.h"
#include "tests/support/le_writer.h"

namespace wq7::test {
namespace {

// The edition is global state, so it is set to 0 before the files are written and put back
// afterwards. The destructor also drops the global table, which would otherwise carry its data
// into the next test.
class MartialArtTableTest : public GameDataTest {
 protected:
  MartialArtTableTest() {
    g_GameState.Edition = 0;
    PutMartialArtFiles(*this);
  }
  ~MartialArtTableTest() override {
    DropGlobal(g_pMartialArtTableClass);
    g_GameState.Edition = 0;
  }
};

TEST_F(MartialArtTableTest, AHundredAbilitiesAndThreeHundredArtsLoadOneMoreIsFatal) {
  struct Case {
    int abilities, arts;
    const char* fatal;
  };
  // 100 abilities and 300 arts are the largest counts accepted, and each of the other rows exceeds
  // one limit by a single entry. An empty text means that the load went through.
  const Case cases[] = {{100, 300, ""}, {101, 1, "Ability Count error"}, {1, 301, "MartialArt Count error"}};
  for (const Case& c : cases) {
    PutFile("Data\\MartialArtTable.dat", MartialArtTableFile(c.abilities, c.arts, 1, 0));
    const FatalOutcome out = RunFatal([&] {
      MartialArtTableClass table;
      EXPECT_EQ(table.GetAbilityCount(), c.abilities);
      EXPECT_EQ(table.GetMartialArtCount(), c.arts);
      EXPECT_STREQ(table.GetMartialArtName(300), "ma300");
    });
    EXPECT_EQ(out.message, c.fatal) << c.abilities << "/" << c.arts;
  }
}

// Ability, art, level and status numbers start at 1, while masters start at 0. Outside its range a
// lookup answers null, and the flag test answers 0.
TEST_F(MartialArtTableTest, NamesHelpTextsAndRecordsAnswerOnlyInsideTheirRanges) {
  MartialArtTableClass table;
  EXPECT_STREQ(table.GetAbilityName(3), "ab3");
  EXPECT_EQ(table.GetAbilityName(4), nullptr);
  EXPECT_EQ(table.GetAbilityName(0), nullptr);
  EXPECT_STREQ(table.GetMartialArtName(60), "ma60");
  EXPECT_EQ(table.GetMartialArtName(61), nullptr);
  EXPECT_STREQ(table.GetMasterName(0), "m0");
  EXPECT_STREQ(table.GetMasterName(1), "m1");
  EXPECT_EQ(table.GetMasterName(2), nullptr);
  EXPECT_EQ(table.GetMasterName(-1), nullptr);
  // Help texts come from their own file with their own counts, two abilities and one art here, so
  // an ability with a name may still have no help.
  EXPECT_STREQ(table.GetAbilityHelp(2), "help ab2");
  EXPECT_EQ(table.GetAbilityHelp(3), nullptr);
  EXPECT_STREQ(table.GetMartialArtHelp(1), "help ma1");
  EXPECT_EQ(table.GetMartialArtHelp(2), nullptr);

  ASSERT_NE(table.GetAbilityData(2, 3), nullptr);
  // The test file gives each record points of ten times its id plus its level: ability 2 at level
  // 3 has 23, art 7 at level 2 has 72.
  EXPECT_EQ(table.GetAbilityData(2, 3)->nPoints, 23);
  EXPECT_EQ(table.GetAbilityData(2, 3)->nStatBonus[0], 300);
  EXPECT_EQ(table.GetAbilityData(2, 4), nullptr);
  EXPECT_EQ(table.GetAbilityData(2, 0), nullptr);
  EXPECT_EQ(table.GetMartialArtData(7, 4), nullptr);  // one past its three levels
  ASSERT_NE(table.GetMartialArtData(7, 2), nullptr);
  EXPECT_EQ(table.GetMartialArtData(7, 2)->nPoints, 72);
  // Level records lie one after another, three for each art, so art 7 starts at (7 - 1) * 3 = 18,
  // counted from 0.
  EXPECT_EQ(table.GetMartialArtIndex(7)->nFirst, 18);
  EXPECT_EQ(table.GetMartialArtIndex(61), nullptr);
  EXPECT_EQ(table.GetAbilityIndex(3)->nLevelCount, 3);
  EXPECT_EQ(table.TestMartialArtFlag(7, 1, 0x20), 0x20u);
  EXPECT_EQ(table.TestMartialArtFlag(7, 2, 0x20), 0u);
  // Level 9 has no record; the answer is 0 even for a mask of eight bits.
  EXPECT_EQ(table.TestMartialArtFlag(7, 9, 0xFF), 0u);

  int rules = 0;
  const MartialArtLearnStruct* learn = table.GetLearnRules(&rules);
  ASSERT_EQ(rules, 1);
  EXPECT_EQ(learn[0].nMartialArtId, 50);
  EXPECT_EQ(learn[0].dwRoleMask, 3u);
  EXPECT_EQ(table.GetStatusCount(), 2);
  EXPECT_STREQ(table.GetStatusData(2)->szName, "guard");
  EXPECT_EQ(table.GetStatusData(3), nullptr);
  EXPECT_EQ(table.GetStatusTable()[0].nAmount, -10);
}

TEST_F(MartialArtTableTest, AnEmptyMasterTableHasNoNames) {
  PutFile("Data\\MartialArtTable.dat", MartialArtTableFile(1, 1, 1, 0));
  MartialArtTableClass table;
  EXPECT_EQ(table.GetMasterCount(), 0);
  EXPECT_EQ(table.GetMasterName(0), nullptr);
}

// GetMartialArtData hands out a working copy that may be changed. Asking for the same record again
// returns the same pointer with the stored values put back, so a caller loses its changes, and so
// does anyone still holding the earlier pointer. Asking for another record leaves them alone.
TEST_F(MartialArtTableTest, AChangedWorkingCopyIsRestoredAtTheNextRequest) {
  MartialArtTableClass table;
  MartialArtLevelStruct* record = table.GetMartialArtData(5, 2);
  ASSERT_NE(record, nullptr);
  record->nMPCost = 999;
  record->nFlags = 0;
  EXPECT_EQ(table.GetMartialArtData(5, 3)->nMPCost, 15);  // another record is its own
  EXPECT_EQ(record->nMPCost, 999);
  MartialArtLevelStruct* again = table.GetMartialArtData(5, 2);
  EXPECT_EQ(again, record);
  EXPECT_EQ(again->nMPCost, 10);
  EXPECT_EQ(again->nFlags, 0x10);
}

TEST_F(MartialArtTableTest, GrantSkillMarksTheSkillAndItsPointsWordTimesTen) {
  MartialArtTableClass table;
  struct Case {
    SkillGrantStruct grant;
    bool art;
    int entry;
    int level, points;  // expected entry words
  };
  // Ids 1 to 100 are abilities and 101 to 400 are arts, stored from entry 0: id 150 is art 50 in
  // entry 49. At level 3 its record holds 10 * 50 + 3 = 503 points, which are stored as 5030.
  // Without a record the level is still written, but the points stay.
  const Case cases[] = {
      {{150, 3}, true, 49, 3, 10 * (10 * 50 + 3)},
      {{2, 1}, false, 1, 1, 10 * 21},
      {{160, 0}, true, 59, 0, 7},   // level 0: learned, points left alone
      {{103, 9}, true, 2, 9, 7},    // no record at level 9
      {{100, 2}, false, 99, 2, 7},  // an ability id without a record in this table
  };
  for (const Case& c : cases) {
    auto role = std::make_unique<RoleDataStruct>();
    SkillEntryStruct& entry = c.art ? role->MartialArts[c.entry] : role->Abilities[c.entry];
    // A starting value of 7 tells points that were left alone from points that were set to 0.
    entry.nPoints = 7;
    table.GrantSkill(role->Abilities, role->MartialArts, c.grant);
    EXPECT_EQ(entry.nLearned, 1) << c.grant.nSkillId;
    EXPECT_EQ(entry.nLevel, c.level) << c.grant.nSkillId;
    EXPECT_EQ(entry.nPoints, c.points) << c.grant.nSkillId;
  }
  // These ids lie just outside 1 to 400, plus a negative one. The whole role is compared, so a
  // write to a neighbouring field would show too.
  for (int id : {0, 401, -1}) {
    auto role = std::make_unique<RoleDataStruct>();
    const auto before = std::make_unique<RoleDataStruct>();
    table.GrantSkill(role->Abilities, role->MartialArts, SkillGrantStruct{id, 1});
    EXPECT_EQ(std::memcmp(role.get(), before.get(), sizeof(RoleDataStruct)), 0) << id;
  }
}

TEST_F(MartialArtTableTest, TheBigIconsComeFromTheEditionsStrip) {
  struct Case {
    int edition;
    const char* big;  // null: no big strip
  };
  const Case cases[] = {{0, "MergeImage\\MartialArtIcon.IMG"}, {1, "ZV\\MergeImage\\MartialArtIcon.IMG"}, {2, nullptr}};
  for (const Case& c : cases) {
    // The edition must be set before the table is built, because the constructor chooses the
    // strip.
    g_GameState.Edition = c.edition;
    MartialArtTableClass table;
    if (c.big) {
      ASSERT_NE(table.GetIconImage(), nullptr);
      EXPECT_STREQ(table.GetIconImage()->GetDescription().szPath, c.big);
      int w = 0, h = 0;
      table.GetIconSize(&w, &h);
      EXPECT_EQ(w, 2);
    } else {
      EXPECT_EQ(table.GetIconImage(), nullptr);
      EXPECT_EQ(table.GetIconBits(1, 1), nullptr);
      // With no big strip, preparing and releasing an icon slot must pass without an image to work
      // on.
      table.InitIconSlot(2);
      table.ReleaseIconSlot();
    }
    EXPECT_STREQ(table.GetSmallIconImage()->GetDescription().szPath, "MergeImage\\MartialArtSmallIcon.IMG");
  }
  // Edition 1 reads only its own big strip.
  g_GameState.Edition = 1;
  // Removing the strip of edition 0 does not disturb edition 1, where the code -1 means that no
  // fatal end took place. Edition 0 then fails on the same missing file.
  std::filesystem::remove(m_Dir / "MergeImage/MartialArtIcon.IMG");
  EXPECT_EQ(RunFatal([] { MartialArtTableClass table; }).code, -1);
  g_GameState.Edition = 0;
  EXPECT_EQ(RunFatal([] { MartialArtTableClass table; }).report, "MergeImage\\MartialArtIcon.IMG file format error");
}

TEST_F(MartialArtTableTest, BrokenTablesEndWithTheirReportAndTheFileName) {
  // 3 abilities, 60 arts of 3 levels, 2 masters: offset tables of 66 entries from 72.
  constexpr std::size_t kAbilityIndex = 72 + 4 * 66;
  struct Case {
    const char* what;
    const char* file;
    std::function<void(std::string&)> change;
    const char* message;
    int code;
  };
  const std::string table = MartialArtTableFile(3, 60, 3, 2);
  // Each change damages one thing in an otherwise good file. Index entries take 8 bytes and begin
  // with the first level: the 3 abilities have 9 records, 0 to 8, so a first level of 7 with three
  // levels would need record 9.
  const Case cases[] = {
      {"wrong ID", "table", [](std::string& f) { f[0] = 'x'; }, "Data\\MartialArtTable.dat", FILE_ERROR_FORMAT},
      {"negative count", "table", [](std::string& f) { PutLeI32(f, 60, -1); }, "Data\\MartialArtTable.dat", FILE_ERROR_FORMAT},
      {"sections past the end", "table", [](std::string& f) { PutLeI32(f, 52, 1000); }, "Data\\MartialArtTable.dat", FILE_ERROR_FORMAT},
      {"levels past the records", "table", [](std::string& f) { PutLeI32(f, kAbilityIndex + 16, 7); }, "Data\\MartialArtTable.dat", FILE_ERROR_FORMAT},
      {"negative first level", "table", [](std::string& f) { PutLeI32(f, kAbilityIndex + 8 * 3, -1); }, "Data\\MartialArtTable.dat", FILE_ERROR_FORMAT},
      {"name past the end", "table", [](std::string& f) { PutLeI32(f, 72, 1 << 20); }, "Data\\MartialArtTable.dat", FILE_ERROR_FORMAT},
      {"last text unterminated", "table", [](std::string& f) { f.pop_back(); }, "Data\\MartialArtTable.dat", FILE_ERROR_FORMAT},
      {"short header", "table", [](std::string& f) { f.resize(60); }, "Data\\MartialArtTable.dat", FILE_ERROR_FORMAT},
      {"status past the end", "status", [](std::string& f) { PutLeI32(f, 40, 3); }, "Data\\StatusDataTable.dat", FILE_ERROR_FORMAT},
      {"help wrong ID", "help", [](std::string& f) { f[0] = 'x'; }, "Data\\MartialArtHelp.dat", FILE_ERROR_FORMAT},
      {"help counts past the end", "help", [](std::string& f) { PutLeI32(f, 48, 1 << 28); }, "Data\\MartialArtHelp.dat", FILE_ERROR_FORMAT},
  };
  for (const Case& c : cases) {
    std::string file = std::string(c.file) == "table" ? table : std::string(c.file) == "status" ? StatusFile() : MartialArtHelpFile();
    c.change(file);
    // All files are written anew before the damaged one is put over them. Otherwise the damage of
    // an earlier row would remain and could be reported in place of this one.
    PutMartialArtFiles(*this);
    PutFile(std::string(c.file) == "table" ? "Data\\MartialArtTable.dat"
            : std::string(c.file) == "status" ? "Data\\StatusDataTable.dat"
                                              : "Data\\MartialArtHelp.dat",
            file);
    const FatalOutcome out = RunFatal([] { MartialArtTableClass broken; });
    EXPECT_EQ(out.message, c.message) << c.what;
    EXPECT_EQ(out.code, c.code) << c.what;
  }
  PutMartialArtFiles(*this);
  struct Missing {
    const char* file;
    const char* message;
  };
  // A file that is absent is reported with the name of the loading step, not with the path used
  // for a damaged file.
  for (const Missing& m : {Missing{"Data/MartialArtTable.dat", "InitMartialArtData"}, Missing{"Data/StatusDataTable.dat", "InitStatusData"},
                           Missing{"Data/MartialArtHelp.dat", "InitMartialArtHelpData()"}}) {
    // The content is kept and written back so that each pass lacks exactly one file.
    const std::string kept = m_Dir.Read(m.file);
    std::filesystem::remove(m_Dir / m.file);
    EXPECT_EQ(RunFatal([] { MartialArtTableClass broken; }).message, m.message);
    m_Dir.Write(m.file, kept);
  }
}

TEST_F(MartialArtTableTest, ARemadeGlobalReadsTheStoredStatusAgain) {
  RemakeGlobal(g_pMartialArtTableClass);
  ASSERT_NE(g_pMartialArtTableClass, nullptr);
  // The 46 is written only to the loaded table in memory. Making the global again reads the file,
  // where the effect is still 0.
  g_pMartialArtTableClass->GetStatusData(1)->nEffect = 46;
  RemakeGlobal(g_pMartialArtTableClass);
  ASSERT_NE(g_pMartialArtTableClass, nullptr);
  EXPECT_EQ(g_pMartialArtTableClass->GetStatusData(1)->nEffect, 0);  // the stored value again
  DropGlobal(g_pMartialArtTableClass);
  EXPECT_EQ(g_pMartialArtTableClass, nullptr);
  // Dropping a global that is already null must do nothing; the fixture's destructor relies on
  // that after each test here.
  DropGlobal(g_pMartialArtTableClass);
}

}  // namespace
}  // namespace wq7::test
