// The fight-area tables: lookups and their ranges, the parse cores' refusals, the fatal
// reports of the loader, and the enemy entry filled from its battle record.
#include <cstdio>
#include <cstring>

#include "game/battle/fight_man_data.h"
#include "tests/game/battle/battle_fixture.h"

namespace wq7::test {
namespace {

// Checks the fight-area tables from both ends: intact sets answer lookups by 1-based number,
// damaged ones are refused by the parse cores or end the program in the loader. The constructor
// fills m_Battle, LoadBattle turns it into the tables behind g_pFightAreaDataClass, and the parse
// tests take the same data as file strings and patch single words. Changing these sample counts
// moves the limits the tests spell out. The enemy tests have their own fixture, which has the
// tables fill one roster entry.
class FightAreaTest : public BattleTest {
 protected:
  FightAreaTest() {
    // Formation 1: four records marked 1..4; formation 2: none.
    m_Battle.arrays = {{Formation({}, 1), Formation({}, 2), Formation({}, 3), Formation({}, 4)}, {}};
    // Map 1 area-free with a first-area word; map 2 two areas from area record 1.
    m_Battle.maps = {{0, 7, 0, 1, 0}, {0, 9, 2, 0, 0}};
    m_Battle.areas.assign(3, AreaRecordStruct{});
    m_Battle.talks = {{0, 2, 0}};
    m_Battle.lines.assign(2, CombatTalkLineStruct{});
    m_Battle.kinds.assign(2, KindRecordStruct{});
    m_Battle.metiers = {{}, {MetierRecordStruct{}, MetierRecordStruct{}}};
  }
};

TEST_F(FightAreaTest, FormationVariantsClampToTheIdsRecords) {
  LoadBattle();
  const FightAreaDataClass& t = *g_pFightAreaDataClass;
  // The variant is 1-based and clamped to 1..4 here: -5 and 0 give record 1, 9 gives record 4.
  // With no record to clamp to, formation 2 answers null below.
  const struct {
    int variant, mark;
  } cases[] = {{0, 1}, {1, 1}, {3, 3}, {4, 4}, {9, 4}, {-5, 1}};
  for (auto c : cases) {
    const ArrayRecordStruct* r = t.GetArrayRecord(1, c.variant);
    ASSERT_NE(r, nullptr) << c.variant;
    EXPECT_EQ(r->nWord0, c.mark) << c.variant;
  }
  EXPECT_EQ(t.GetArrayRecord(2, 1), nullptr);  // an id without records
  EXPECT_EQ(t.GetArrayRecord(0, 1), nullptr);
  EXPECT_EQ(t.GetArrayRecord(3, 1), nullptr);
}

TEST_F(FightAreaTest, MapsAreasTalksAndKindsAnswerOnlyInsideTheirTables) {
  LoadBattle();
  const FightAreaDataClass& t = *g_pFightAreaDataClass;
  int scene = -1;
  EXPECT_EQ(t.GetMapBattleScene(1, &scene), 0);  // count 0: area-free despite its first-area word
  EXPECT_EQ(scene, -1);
  EXPECT_EQ(t.GetMapBattleScene(2, &scene), 1);
  EXPECT_EQ(scene, 9);
  EXPECT_EQ(t.GetMapBattleScene(0, &scene), 0);
  EXPECT_EQ(t.GetMapBattleScene(3, &scene), 0);
  EXPECT_EQ(t.GetMapRecord(3), nullptr);
  EXPECT_NE(t.GetAreaRecord(3), nullptr);
  EXPECT_EQ(t.GetAreaRecord(4), nullptr);  // past the records of the file
  EXPECT_EQ(t.GetAreaRecord(0), nullptr);
  EXPECT_NE(t.GetCombatTalkLine(2), nullptr);
  EXPECT_EQ(t.GetCombatTalkLine(3), nullptr);
  EXPECT_EQ(t.GetCombatTalkRecord(2), nullptr);
  int count = -1;
  // Kind 1 exists but has no metiers, so it answers with a pointer to its empty run, not null; the
  // run of kind 2 starts at the same address. The count pointer may be null.
  EXPECT_EQ(t.GetKindMetiers(2, &count), t.GetKindMetiers(1, nullptr));
  EXPECT_EQ(count, 2);
  EXPECT_EQ(t.GetKindMetiers(3, &count), nullptr);
  EXPECT_EQ(t.GetKindRecord(3), nullptr);
  EXPECT_EQ(t.GetEnemyFightRecord(1), nullptr);
}

// ---- Refusals ----

std::string WithWord(std::string file, std::size_t at, std::int32_t v) {
  // The string comes in by value, so a patch changes only this copy and the next case starts from
  // an undamaged file.
  PutLeI32(file, at, v);
  return file;
}

// In the formation file, offset 40 holds a count and 44 starts the index pairs: first record,
// counted from 0, then number of records.
TEST_F(FightAreaTest, ParseCoresRefuseCountsAndIndexPairsOutsideTheFile) {
  const std::string array = m_Battle.ArrayFile();
  const std::string area = m_Battle.AreaFile();
  const std::string talk = m_Battle.TalkFile();
  const std::string kindle = m_Battle.KindleFile();
  auto parseArray = [](const std::string& f) {
    ArrayTableView v;
    return ParseArrayTable(reinterpret_cast<const BYTE*>(f.data()), static_cast<DWORD>(f.size()), &v);
  };
  auto parseArea = [](const std::string& f) {
    AreaTableView v;
    return ParseAreaTable(reinterpret_cast<const BYTE*>(f.data()), static_cast<DWORD>(f.size()), &v);
  };
  auto parseTalk = [](const std::string& f) {
    CombatTalkTableView v;
    return ParseCombatTalkTable(reinterpret_cast<const BYTE*>(f.data()), static_cast<DWORD>(f.size()), &v);
  };
  auto parseKindle = [](const std::string& f) {
    KindleTableView v;
    return ParseKindleTable(reinterpret_cast<const BYTE*>(f.data()), static_cast<DWORD>(f.size()), &v);
  };
  using E = FightTableError;
  EXPECT_EQ(parseArray(array), E::kNone);
  EXPECT_EQ(parseArray(array.substr(0, 40)), E::kShort);
  EXPECT_EQ(parseArray(WithWord(array, 40, -1)), E::kBadCount);
  // A positive count, so a check for negative values alone would let it through; the file has far
  // too few bytes for 268435456 entries.
  EXPECT_EQ(parseArray(WithWord(array, 40, 0x10000000)), E::kBadCount);
  EXPECT_EQ(parseArray(WithWord(array, 44, 1)), E::kIndexOutside);   // formation 1: records 2..5 of 4
  // The count of formation 1 becomes -1; a test on first plus count alone would pass it, since 0 -
  // 1 is below 4.
  EXPECT_EQ(parseArray(WithWord(array, 48, -1)), E::kIndexOutside);
  EXPECT_EQ(parseArray(WithWord(array, 44, -1)), E::kIndexOutside);  // first -1 of a formation with records
  EXPECT_EQ(parseArea(area), E::kNone);
  // Map records are 20 bytes each from offset 44, so this is the fourth word of map 2. First 2
  // plus count 2 makes 4, over the three areas.
  EXPECT_EQ(parseArea(WithWord(area, 44 + 20 + 12, 2)), E::kIndexOutside);  // map 2 from area 3: two past 3
  EXPECT_EQ(parseArea(WithWord(area, 44 + 20 + 8, 4)), E::kIndexOutside);
  EXPECT_EQ(parseArea(WithWord(area, 44 + 12, 99)), E::kNone);  // count 0: the first-area word is not used
  EXPECT_EQ(parseTalk(talk), E::kNone);
  EXPECT_EQ(parseTalk(WithWord(talk, 44 + 4, 3)), E::kIndexOutside);
  EXPECT_EQ(parseKindle(kindle), E::kNone);
  EXPECT_EQ(parseKindle(kindle.substr(0, 51)), E::kShort);
  EXPECT_EQ(parseKindle(WithWord(kindle, 48, 1)), E::kBadCount);  // an enemy record the file lacks
  EXPECT_EQ(parseKindle(WithWord(kindle, 44, -2)), E::kBadCount);
  // The index pairs follow the 52-byte header and the two kind records; 8 bytes further is the
  // pair of kind 2, whose first metier goes from 0 to 1.
  const std::size_t index = 52 + 2 * sizeof(KindRecordStruct);
  EXPECT_EQ(parseKindle(WithWord(kindle, index + 8, 1)), E::kIndexOutside);  // kind 2: metiers 2..3 of 2
}

struct LoaderFault {
  const char* what;
  int table;  // 0 formation, 1 area, 2 talk, 3 enemy defaults
  bool missing;
  const char* message;
  int code;
};

TEST_F(FightAreaTest, MissingOrMalformedTablesEndTheProgram) {
  const LoaderFault cases[] = {
      {"formation missing", 0, true, "Init ArrayData error", 0},
      {"enemy defaults missing", 3, true, "InitEnemyDefaultData", 0},
      {"area missing", 1, true, "Data\\EnemyArea.dat", 1},
      {"talk missing", 2, true, "Data\\CombatTalk.dat", 1},
      {"formation index outside", 0, false, "Data\\Array.dat", 6},
      {"area index outside", 1, false, "Data\\EnemyArea.dat", 6},
  };
  LoadBattle();
  m_FightArea.reset();
  g_pFightAreaDataClass = nullptr;
  const char* files[] = {"Data/Array.dat", "Data/EnemyArea.dat", "Data/CombatTalk.dat", "Data/Kindle.dat"};
  for (const LoaderFault& c : cases) {
    SCOPED_TRACE(c.what);
    // Writes the whole set again, so the damage of the previous case is gone and one fault is left
    // to report.
    PutBattleFiles();
    if (c.missing) {
      std::remove((m_Dir.path() / files[c.table]).c_str());
    } else if (c.table == 0) {
      PutFile("Data\\Array.dat", WithWord(m_Battle.ArrayFile(), 48, 9));
    } else {
      // Map 2 claims 9 of 3 areas. A malformed case for any table but 0 lands here, so one for the
      // talk or enemy-defaults file needs its own branch.
      PutFile("Data\\EnemyArea.dat", WithWord(m_Battle.AreaFile(), 44 + 20 + 8, 9));
    }
    const FatalOutcome out = RunFatal([] { FightAreaDataClass t; });
    EXPECT_EQ(out.message, c.message);
    EXPECT_EQ(out.code, c.code);
  }
}

// ---- Enemy entries ----

class EnemyEntryTest : public BattleTest {
 protected:
  EnemyEntryTest() {
    m_Battle.arrays = {{Formation({})}};
    m_Battle.kinds.assign(1, KindRecordStruct{});
    EnemyFightRecordStruct e = EnemyRecord("bandit", 1, 7, 300, {100, 23, 45, 8, 7});
    e.nMP = 40;
    e.nExperience = 30;
    e.nMoney = 12;
    e.nHeldItemValue = 9;
    e.nWord16 = 5;
    e.nWord19 = 6;
    e.nActionKind = 5;
    e.nCategory = 3;
    e.nDrops[0] = 2, e.nDrops[1] = 50;
    e.nTakeItems[0] = 4, e.nTakeItems[1] = 1, e.nTakeItems[2] = 20;
    e.Skills[0] = {101, 1};
    m_Battle.enemies = {e};
    m_Roster = std::make_unique<FightManDataClass>();
  }
  // Points entry 0 at the fixture's own structs, so a test reads the result in m_Info and m_Data.
  // ManID must be set before the fill, which finds the battle record by it.
  FightManStruct& Entry() {
    EnemyTeamStruct& team = *m_Roster->GetEnemyTeam();
    team.Man[0].pManInfo = &m_Info;
    team.Man[0].pRoleData = &m_Data;
    m_Info.ManID = 1;
    return team.Man[0];
  }
  int Fill() {
    Entry();
    return g_pFightAreaDataClass->SetEnemyFightData(m_Roster->GetEnemyTeam(), 0);
  }

  std::unique_ptr<FightManDataClass> m_Roster;
  ManInfoStruct m_Info{};
  RoleDataStruct m_Data{};
};

TEST_F(EnemyEntryTest, TheBattleRecordFillsNameRoleDataAndSpoils) {
  LoadBattle();
  m_Data.nFighterHeader[1] = 33;
  ASSERT_EQ(Fill(), 1);
  EXPECT_STREQ(m_Info.Name, "bandit");
  EXPECT_EQ(m_Data.nFighterHeader[0], 33);  // the previous kind word moves to word 0
  EXPECT_EQ(m_Data.nFighterHeader[1], 1);
  EXPECT_EQ(m_Data.nFighterHeader[2], 5);
  EXPECT_EQ(m_Data.nFighterHeader[3], 6);
  EXPECT_EQ(m_Data.nLevel, 7);
  EXPECT_EQ(m_Data.nHP, 300);
  EXPECT_EQ(m_Data.nMaxMP, 40);
  EXPECT_EQ(m_Data.nFighterCategory, 3);
  EXPECT_EQ(m_Data.MartialArts[0].nLearned, 1);
  const EnemySpoilsStruct& s = m_Roster->GetEnemyTeam()->Spoils[0];
  EXPECT_EQ(s.nDrops[0], 2);
  EXPECT_EQ(s.nDrops[1], 50);
  EXPECT_EQ(s.nExperience, 30);
  EXPECT_EQ(s.nMoney, 12);
  EXPECT_EQ(s.nWord13, 5);
  EXPECT_EQ(s.nHeldItemValue, 9);
  EXPECT_EQ(s.nTakeItems[0], 4);
  EXPECT_EQ(s.nTakeItems[2], 20);

  // The fill is called directly here because Fill would run Entry and put ManID back to 1.
  m_Info.ManID = 2;  // no such record
  EXPECT_EQ(g_pFightAreaDataClass->SetEnemyFightData(m_Roster->GetEnemyTeam(), 0), 0);
}

// Difficulty 1 matches a factor of 1.3 and 2 a factor of 1.5, with fractions dropped: 23 x 1.3 =
// 29.9 gives 29. Difficulty 0 lowers only the first two attributes, and not by one common factor:
// 100 becomes 87, but 23 x 0.87 = 20.01 would give 20, not 21.
TEST_F(EnemyEntryTest, DifficultyScalesTheAttributesTruncating) {
  // Attributes 100, 23, 45, 8, 7 (power, inner force, strength, defence, speed).
  const struct {
    int difficulty;
    int want[5];
  } cases[] = {
      {0, {87, 21, 45, 8, 7}},
      {1, {130, 29, 58, 10, 9}},
      {2, {150, 34, 67, 12, 10}},
  };
  LoadBattle();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.difficulty);
    g_GameState.Difficulty = c.difficulty;
    m_Data = RoleDataStruct{};
    ASSERT_EQ(Fill(), 1);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(m_Data.nAttr[i], c.want[i]) << i;
      EXPECT_EQ(m_Data.nBaseAttr[i], c.want[i]) << i;
    }
  }
}

TEST_F(EnemyEntryTest, AHeldItemRaisesTheCurrentValuesOnly) {
  const int item = AddItem(RoleItem(12, {40, 5, 10}));
  m_Battle.enemies[0].nHeldItem = item;
  LoadBattle();
  g_GameState.Difficulty = 3;  // no scaling
  ASSERT_EQ(Fill(), 1);
  // The item adds 40 HP, 5 MP and 10 to the first attribute. HP reaches 340 over a maximum of 300,
  // so the bonus is not clamped.
  EXPECT_EQ(m_Data.nHP, 340);
  EXPECT_EQ(m_Data.nMaxHP, 300);
  EXPECT_EQ(m_Data.nMP, 45);
  EXPECT_EQ(m_Data.nMaxMP, 40);
  EXPECT_EQ(m_Data.nAttr[0], 110);
  EXPECT_EQ(m_Data.nBaseAttr[0], 100);
  EXPECT_EQ(m_Roster->GetEnemyTeam()->Spoils[0].nHeldItem, item);
}

}  // namespace
}  // namespace wq7::test
