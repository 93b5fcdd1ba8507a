// The enemy appearance schedule: map selection, the appearance decisions with respawn and
// story flags, random encounters, and the save section's writer, check and reader.
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "game/battle/enemy_schedule.h"
#include "game/core/play_time.h"
#include "game/data/event_class.h"
#include "game/data/save_section.h"
#include "game/field/people_class.h"
#include "game/core/game_state.h"
#include "tests/game/battle/battle_fixture.h"

namespace wq7::test {
namespace {

// Runs the enemy schedule on a small made-up set of maps and areas, with play time, story flags
// and random rolls all set by hand. The fixture loads the tables and makes the schedule; a test
// then selects a map, changes area states and asks what should appear. Area, map and people slot
// numbers count from 1, while the arrays behind them count from 0. The save tests write a section
// to a temporary file or build one in memory, and follow the read cursor through checking and
// loading. Fields that ScheduleArea does not set stay zero.
AreaRecordStruct ScheduleArea(int kind, int kindValue, int kindValue2 = 0, int needFlag = 0, int endFlag = 0) {
  AreaRecordStruct a{};
  a.nKind = kind;
  a.nKindValue = kindValue;
  a.nKindValue2 = kindValue2;
  a.nNeedFlag = needFlag;
  a.nEndFlag = endFlag;
  return a;
}

class ScheduleTest : public BattleTest {
 protected:
  // In a map row the third number is the area count: 0, 4 and 3 here.
  ScheduleTest() : m_Events(200) {
    // Map 1: none. Map 2: a respawning enemy (30 minutes), an encounter zone (more than 20
    // steps, 10 %), a scripted fight, and a respawning enemy gated by flags 5 (needed) and 6
    // (ends it). Map 3: three areas of map 2's.
    m_Battle.maps = {{0, 0, 0, 0, 0}, {0, 4, 4, 0, 0}, {0, 4, 3, 0, 0}};
    m_Battle.areas = {ScheduleArea(1, 30), ScheduleArea(3, 20, 10), ScheduleArea(2, 0), ScheduleArea(1, 30, 0, 5, 6)};
    m_Battle.arrays = {{Formation({})}};
    g_pGameEvent = &m_Events;
    // The clock stands still at 12:00, so real time cannot add to the play time that the respawn
    // test sets.
    SetLocalClockHook([](int* h, int* m) { *h = 12, *m = 0; });
    LoadBattle();
    ResetPlayTimeClock();
    m_Schedule = std::make_unique<EnemyScheduleClass>();
  }
  // The schedule goes while the event object is still reachable. The global is cleared next
  // because m_Events dies with the fixture.
  ~ScheduleTest() override {
    m_Schedule.reset();
    g_pGameEvent = nullptr;
    SetLocalClockHook(nullptr);
  }
  // Splits total minutes into the two fields, so 631 becomes 10 hours and 31 minutes.
  static void PlayTime(int minutes) {
    g_GameState.PlayHours = minutes / 60;
    g_GameState.PlayMinutes = minutes % 60;
  }

  EventClass m_Events;
  std::unique_ptr<EnemyScheduleClass> m_Schedule;
};

TEST_F(ScheduleTest, SelectingAMapTakesItsAreasAndScene) {
  EnemyScheduleClass& s = *m_Schedule;
  s.SetNowMap(2);
  EXPECT_EQ(s.GetNowMap(), 2);
  EXPECT_EQ(s.GetAreaCount(), 4);
  EXPECT_EQ(s.GetBattleScene(), 4);
  int count = 0;
  EXPECT_EQ(s.GetAreaTable(&count), g_pFightAreaDataClass->GetAreaRecord(1));
  EXPECT_EQ(count, 4);
  // Map 1 has no areas and map 4 lies past the three rows. Both must also drop what map 2 left
  // behind, and even 1000 steps bring no encounter.
  for (int map : {1, 4}) {
    s.SetNowMap(map);
    EXPECT_EQ(s.GetAreaCount(), 0) << map;
    EXPECT_EQ(s.GetBattleScene(), 0) << map;
    EXPECT_EQ(s.GetAreaTable(&count), nullptr) << map;
    EXPECT_EQ(s.CheckEncounter(1000), 0) << map;
    EXPECT_EQ(s.GetAppearAction(1), 0) << map;
  }
}

TEST_F(ScheduleTest, AppearanceFollowsStateAndStoryFlags) {
  // States are 0 new, 1 hidden, 2 shown and 3 defeated. The wanted action is 0 for nothing, 1 to
  // create, 2 to show and 3 to hide.
  struct Case {
    const char* what;
    int area, state;
    std::vector<int> setFlags;
    int want;
  };
  const Case cases[] = {
      {"new area is created", 1, 0, {}, 1},
      {"hidden area is shown", 1, 1, {}, 2},
      {"shown area stays", 1, 2, {}, 0},
      {"defeated area waits", 1, 3, {}, 0},
      {"scripted fight never", 3, 0, {}, 0},
      {"needed flag unset: shown is hidden", 4, 2, {}, 3},
      {"needed flag unset: new stays", 4, 0, {}, 0},
      {"needed flag set", 4, 0, {5}, 1},
      {"ending flag set", 4, 2, {5, 6}, 3},
      {"outside the map", 5, 0, {}, 0},
      {"area 0", 0, 0, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share one schedule and one event object, so flags are cleared each time. The map
    // comes before the state because setters ignore areas outside the current map.
    m_Schedule->SetNowMap(2);
    m_Events.ClearAllEventFlags();
    for (int f : c.setFlags) m_Events.SetEventFlag(f);
    m_Schedule->SetAreaState(c.area, c.state);
    EXPECT_EQ(m_Schedule->GetAppearAction(c.area), c.want);
  }
}

TEST_F(ScheduleTest, ADefeatedMapEnemyComesBackOnlyAfterItsRespawnTime) {
  m_Schedule->SetNowMap(2);
  // Storing the people slot also turns the area's state to shown.
  m_Schedule->SetAreaMan(1, 7);
  EXPECT_EQ(m_Schedule->GetAreaState(1), kAreaStateShown);
  EXPECT_EQ(m_Schedule->GetAreaMan(1), 7);
  // Play time is set before the defeat because the wait counts from that moment. With 30 minutes
  // to wait, 630 is exactly 30 and still too early, while 631 is 31 and brings the enemy back. The
  // answer is 2, show, not 1, create.
  PlayTime(600);
  m_Schedule->SetAreaDefeated(1);
  EXPECT_EQ(m_Schedule->GetAreaState(1), kAreaStateDefeated);
  PlayTime(630);
  EXPECT_EQ(m_Schedule->GetAppearAction(1), 0);
  PlayTime(631);
  EXPECT_EQ(m_Schedule->GetAppearAction(1), 2);

  // Setters ignore areas outside the map.
  m_Schedule->SetAreaMan(5, 9);
  m_Schedule->SetAreaDefeated(0);
  EXPECT_EQ(m_Schedule->GetAreaMan(5), 0);
  EXPECT_EQ(m_Schedule->GetAreaState(0), 0);
}

TEST_F(ScheduleTest, EncountersNeedMoreStepsThanTheThresholdAndAWinningRoll) {
  // The wanted value is the area number: area 2 is the map's only encounter zone. The first case
  // uses a winning roll, so the step threshold alone stops it; in the other two the 10 percent
  // chance lets 9 win and 10 lose.
  const struct {
    const char* what;
    int steps, roll;
    std::vector<int> flags;
    int want;
  } cases[] = {
      {"at the threshold", 20, 0, {}, 0},
      {"past it, roll below the chance", 21, 9, {}, 2},
      {"past it, roll at the chance", 21, 10, {}, 0},
  };
  m_Schedule->SetNowMap(2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NextRandomModIs(100, c.roll);
    EXPECT_EQ(m_Schedule->CheckEncounter(c.steps), c.want);
  }
}

// ---- Save section ----

std::string WrittenSection(const EnemyScheduleClass& s, int* pnResult, DWORD* pdwLength) {
  // Returns the bytes that SaveFileData wrote, and passes its result and the running length out
  // through the pointers.
  SaveFileDataStruct save;
  save.pFile = std::tmpfile();
  *pnResult = s.SaveFileData(&save);
  *pdwLength = GetSaveLength(&save);
  // Writing leaves the position at the end, so reading back needs the rewind.
  std::rewind(save.pFile);
  std::string bytes;
  // The character is held as an int so that a 0xFF byte is not mistaken for EOF.
  for (int c; (c = std::fgetc(save.pFile)) != EOF;) bytes.push_back(static_cast<char>(c));
  std::fclose(save.pFile);
  return bytes;
}

TEST_F(ScheduleTest, TheSectionHoldsTheCountAndTheRowsAndRaisesTheRunningLength) {
  m_Schedule->SetNowMap(3);
  m_Schedule->SetAreaMan(2, 5);
  int result = 0;
  DWORD length = 0;
  std::string bytes = WrittenSection(*m_Schedule, &result, &length);
  EXPECT_EQ(result, 1);
  // A count of 4 bytes and three rows of 12 make 40. Row 2 starts at 16, with its state there and
  // its people slot at 24.
  ASSERT_EQ(bytes.size(), 40u);
  EXPECT_EQ(length, 40u);
  EXPECT_EQ(LeU32At(bytes, 0), 3u);
  EXPECT_EQ(LeU32At(bytes, 4 + 12), 2u);      // row 2: shown
  EXPECT_EQ(LeU32At(bytes, 4 + 12 + 8), 5u);  // its map enemy

  // A map without areas still writes its count, a single zero word.
  m_Schedule->SetNowMap(1);
  bytes = WrittenSection(*m_Schedule, &result, &length);
  EXPECT_EQ(bytes, std::string(4, '\0'));
  EXPECT_EQ(length, 4u);

  SaveFileDataStruct closed;  // no file: a short write
  EXPECT_EQ(m_Schedule->SaveFileData(&closed), 0);
}

// Builds a section from rows of three words. A negative announced count means the real number of
// rows; any other value is written as given, so the count can disagree with the rows. The four
// bytes of tail show whether a reader stops where the section ends.
std::string Section(std::initializer_list<std::array<int, 3>> rows, int announced = -1) {
  LeWriter w;
  w.I32(announced >= 0 ? announced : static_cast<int>(rows.size()));
  for (const auto& r : rows) w.I32(r[0]).I32(r[1]).I32(r[2]);
  return w.str() + "tail";
}

// The cursor points into the string, which must outlive it and stay unchanged; do not pass a
// temporary.
SaveReadCursor CursorOf(const std::string& bytes) {
  const BYTE* p = reinterpret_cast<const BYTE*>(bytes.data());
  return {p, p + bytes.size()};
}

TEST_F(ScheduleTest, LoadingTakesTheRowsTheMapHasAndRelinksItsEnemies) {
  PeopleClass people;
  // Map enemies in people slots 7 and 8 (borrowed: taken out again before the field goes).
  ManClass enemy7, enemy8;
  people.m_pNpcMan[6] = &enemy7;
  people.m_pNpcMan[7] = &enemy8;
  people.m_iNpcCount = 8;
  // The destructor also runs when an ASSERT leaves the test early. Being declared last, it empties
  // the slots before the enemies and the people object are destroyed.
  struct Unlist {
    PeopleClass& p;
    ~Unlist() {
      p.m_pNpcMan[6] = p.m_pNpcMan[7] = nullptr;
      p.m_iNpcCount = 0;
    }
  } unlist{people};
  m_Schedule->SetNowMap(2);
  const std::string two = Section({{2, 0, 7}, {3, 590, 8}});
  SaveReadCursor cursor = CursorOf(two);
  ASSERT_EQ(m_Schedule->LoadFileData(&cursor, &people), 1);
  // 4 + 2 * 12 = 28, so the tail is left unread.
  EXPECT_EQ(cursor.pPos - reinterpret_cast<const BYTE*>(two.data()), 28);
  EXPECT_EQ(m_Schedule->GetAreaState(1), 2);
  EXPECT_EQ(m_Schedule->GetAreaMan(2), 8);
  // Areas 3 and 4 have no row in the section and stay new.
  EXPECT_EQ(m_Schedule->GetAreaState(3), 0);
  EXPECT_EQ(m_Schedule->GetAreaState(4), 0);
  // Loading uses the slot in each row to find the enemy and points its m_pWander at the record of
  // the row's area.
  EXPECT_EQ(enemy7.m_pWander, reinterpret_cast<const std::int32_t*>(g_pFightAreaDataClass->GetAreaRecord(1)));
  EXPECT_EQ(enemy8.m_pWander, reinterpret_cast<const std::int32_t*>(g_pFightAreaDataClass->GetAreaRecord(2)));

  // More rows than the map has: the first three are taken, the cursor passes all five.
  m_Schedule->SetNowMap(3);
  const std::string five = Section({{1, 0, 1}, {1, 0, 2}, {1, 0, 3}, {1, 0, 4}, {1, 0, 5}});
  cursor = CursorOf(five);
  // Without a people object the rows are still taken; there is just nobody to relink.
  ASSERT_EQ(m_Schedule->LoadFileData(&cursor, nullptr), 1);
  EXPECT_EQ(cursor.pPos - reinterpret_cast<const BYTE*>(five.data()), 4 + 5 * 12);
  EXPECT_EQ(m_Schedule->GetAreaMan(3), 3);
}

TEST_F(ScheduleTest, ASectionWhoseRowsRunPastTheFileIsRefusedUnchanged) {
  // The second case is cut to 28 bytes, exactly the count and two rows, where three rows need 40.
  // The mask turns -2 into 2147483646, a positive count whose size at 12 bytes a row does not fit
  // in 32 bits.
  const struct {
    const char* what;
    std::string bytes;
    EnemyScheduleSaveError want;
  } cases[] = {
      {"no count", std::string(3, '\0'), EnemyScheduleSaveError::kShort},
      {"three announced, two there", Section({{2, 0, 7}, {2, 0, 8}}, 3).substr(0, 28),
       EnemyScheduleSaveError::kRowsOutside},
      {"a huge count", Section({}, -2 & 0x7FFFFFFF), EnemyScheduleSaveError::kRowsOutside},
      {"none", Section({}), EnemyScheduleSaveError::kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SaveReadCursor cursor = CursorOf(c.bytes);
    const SaveReadCursor before = cursor;
    EXPECT_EQ(EnemyScheduleClass::CheckFileData(&cursor), c.want);
    // The rest applies to refused sections only.
    if (c.want == EnemyScheduleSaveError::kNone) continue;
    EXPECT_EQ(cursor.pPos, before.pPos);
    m_Schedule->SetNowMap(2);
    // Slot 6 differs from the 7 in the truncated section's first row, so a load that stored rows
    // before refusing would be noticed.
    m_Schedule->SetAreaMan(1, 6);
    EXPECT_EQ(m_Schedule->LoadFileData(&cursor, nullptr), 0);
    EXPECT_EQ(cursor.pPos, before.pPos);
    EXPECT_EQ(m_Schedule->GetAreaMan(1), 6);
  }
}

}  // namespace
}  // namespace wq7::test
