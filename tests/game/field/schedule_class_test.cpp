// The NPC schedules: the schedule file reader and its refusals, the entries' states, the herbs'
// regrowth timers, and the two save sections.
#include "game/field/schedule_class.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/core/error_log.h"
#include "game/core/all_design_file.h"
#include "game/core/game_state.h"
#include "game/core/play_time.h"
#include "game/data/event_class.h"
#include "game/data/man_data.h"
#include "game/data/save_section.h"
#include "game/field/people_class.h"
#include "game/data/game_data_hooks.h"
#include "game/field/map_class.h"
#include "platform/win32/win_path.h"
#include "game/field/map_link_table.h"
#include "tests/game/data/role_fixture.h"
#include "tests/game/field/map_fixture.h"

namespace wq7::test {
namespace {

using ScheduleStep = std::array<std::int32_t, 16>;

// One schedule entry as the tests describe it. ScheduleTestBlock turns it into seven 32-bit words:
// id, on-flag, off-flag, flags, step count, kind bits and script offset, so an entry takes 28
// bytes. The default is a person with id 1, no flag conditions and no steps.
struct ScheduleTestEntry {
  std::int32_t id = 1, on = 0, off = 0, flags = 0, kind = kScheduleKindPerson;
  std::vector<ScheduleStep> steps;
};
using ScheduleTestGroup = std::vector<ScheduleTestEntry>;

// A step is 16 words, 64 bytes in the file. Only words 1, 2 and 13 are filled here; the value
// initialisation leaves the rest zero, so the written bytes are the same on every run.
ScheduleStep ScheduleTestStep(int x, int y, int command = 0) {
  ScheduleStep s{};
  s[1] = x, s[2] = y, s[13] = command;
  return s;
}

// A group block: the entries, then their scripts one after the other.
std::string ScheduleTestBlock(const ScheduleTestGroup& group) {
  // Entries and scripts grow in separate writers, because all entries of a group must come before
  // its first script.
  LeWriter entries, scripts;
  for (const ScheduleTestEntry& e : group) {
    entries.I32(e.id).I32(e.on).I32(e.off).I32(e.flags).I32(static_cast<std::int32_t>(e.steps.size())).I32(e.kind);
    // The offset counts from the start of the group's scripts, not from the block or the file. It
    // is taken before this entry's own steps are added: the first entry gets 0, and a second one
    // behind a single step gets 64.
    entries.I32(static_cast<std::int32_t>(scripts.str().size()));
    for (const ScheduleStep& s : e.steps)
      for (std::int32_t w : s) scripts.I32(w);
  }
  return entries.str() + scripts.str();
}

// Builds a whole file: a 40-byte id text, the group count at byte 40, one 16-byte index record per
// group from byte 44, then the blocks. The blocks are made first since the index needs their
// sizes. With two groups the first block starts at 44 + 32 = 76.
std::string ScheduleTestFile(const std::vector<ScheduleTestGroup>& groups, std::string_view id = "WQ7 Schedule") {
  std::vector<std::string> blocks;
  for (const ScheduleTestGroup& g : groups) blocks.push_back(ScheduleTestBlock(g));
  LeWriter w;
  w.Fixed(id, 40).I32(static_cast<std::int32_t>(groups.size()));
  std::int32_t offset = 44 + 16 * static_cast<std::int32_t>(groups.size());
  for (std::size_t n = 0; n < groups.size(); ++n) {
    // An index record holds entry count, block offset from the start of the file, block size and a
    // last word. The 77 is an arbitrary mark that the load test reads back through GetKeptWord.
    w.I32(static_cast<std::int32_t>(groups[n].size())).I32(offset).I32(static_cast<std::int32_t>(blocks[n].size())).I32(77);
    offset += static_cast<std::int32_t>(blocks[n].size());
  }
  for (const std::string& b : blocks) w.Bytes(b);
  return w.str();
}

// The map number is padded to three digits, so map 5 gives NPC005.bin. The refusal test also
// expects this exact text as the fatal message.
std::string ScheduleFileOfMap(int map) {
  char name[64];
  std::snprintf(name, sizeof name, "Bin\\Schedule\\NPC%03d.bin", map);
  return name;
}

// Object ids count from 1, so this herb's record is objects[4] in the tables.
constexpr int kScheduleHerbId = 5;
constexpr int kSchedulePeriod = 45;
int g_nScheduleClockHour = 10;

class NpcScheduleTest : public RoleTest {
 protected:
  // The herb's record is filled in before Load(), so the loaded tables carry its period and
  // variants.
  void SetUp() override {
    std::strcpy(ScheduleFileIdStr, "WQ7 Schedule");
    // The herb: period 45 (word 7), variant words 8 and 9 set.
    ObjectDefaultDataStruct& herb = m_Tables.objects[kScheduleHerbId - 1];
    herb.nInfoValueC = kSchedulePeriod;
    herb.nDefaultImageID = 5;
    herb.nMaxHP = 6;
    Load();
    m_pEvents = std::make_unique<EventClass>(1000);
    g_pGameEvent = m_pEvents.get();
    g_GameState = GameStateStruct{};
    // The clock stands still at the same hour as PlayRefHour, on the full hour. Play time
    // therefore moves only when a test calls SetMinute, and the timer tests can expect exact
    // minutes.
    SetLocalClockHook([](int* h, int* m) { *h = g_nScheduleClockHour, *m = 0; });
    g_GameState.PlayRefHour = g_nScheduleClockHour;
  }
  // Runs before the fixture's members are destroyed, so g_pGameEvent is cleared while m_pEvents
  // still owns the object and no global is left pointing at a dead one.
  void TearDown() override {
    SetLocalClockHook(nullptr);
    g_GameState = GameStateStruct{};
    g_pGameEvent = nullptr;
  }
  // The tests write the same map's file several times, so the path cache is flushed after each
  // write and the next load looks the file up again.
  void PutSchedule(int map, const std::string& bytes) {
    PutFile(ScheduleFileOfMap(map).c_str(), bytes);
    FlushWin32PathCache();
  }
  // Sets the play time as hours and minutes: minute 245 becomes 4 hours and 5 minutes.
  static void SetMinute(int minute) {
    g_GameState.PlayHours = minute / 60;
    g_GameState.PlayMinutes = minute % 60;
  }
  // A herb that can be picked. Its off-flag stands for "picked": while set, it hides the herb, and
  // regrowth clears it. Tests with several herbs give each its own flag so that their timers can
  // be told apart.
  static ScheduleTestEntry Herb(int offFlag) {
    ScheduleTestEntry e;
    e.id = kScheduleHerbId, e.off = offFlag, e.kind = kScheduleKindHerb | kScheduleKindObject;
    e.steps = {ScheduleTestStep(10, 20)};
    return e;
  }

  ScheduleClass m_Schedule;
  // Owned here; g_pGameEvent only borrows it. It is made with 1000 flags, which leaves room for
  // the 501 that the timer limit test sets.
  std::unique_ptr<EventClass> m_pEvents;
};

// Groups count from 0 but entries from 1. The first group has two entries and the second none, so
// the test covers filled, empty and absent groups in one file.
TEST_F(NpcScheduleTest, LoadsEntriesWithTheirScriptsAndKeepsTheLastIndexWord) {
  ScheduleTestEntry walker;
  walker.id = 9, walker.on = 3, walker.off = 4, walker.flags = 1;
  walker.steps = {ScheduleTestStep(100, 200), ScheduleTestStep(140, 200, 12)};
  ScheduleTestEntry chest;
  chest.id = 40, chest.kind = kScheduleKindChest | kScheduleKindObject, chest.steps = {ScheduleTestStep(300, 50)};
  PutSchedule(2, ScheduleTestFile({{walker, chest}, {}}));
  m_Schedule.LoadMapSchedule(2);
  EXPECT_EQ(m_Schedule.GetMapId(), 2);
  EXPECT_EQ(m_Schedule.GetGroupCount(), 2);
  EXPECT_EQ(m_Schedule.GetKeptWord(), 77);
  ASSERT_EQ(m_Schedule.GetEntryCount(0), 2);
  EXPECT_EQ(m_Schedule.GetEntryCount(1), 0);
  EXPECT_EQ(m_Schedule.GetEntries(1), nullptr);
  const ScheduleDataStruct* w = m_Schedule.GetEntry(0, 1);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->nId, 9);
  EXPECT_EQ(w->nWord1, 3);
  EXPECT_EQ(w->nWord2, 4);
  EXPECT_EQ(w->nStepCount, 2);
  EXPECT_EQ(w->pSteps[1].Words[1], 140);
  EXPECT_EQ(w->pSteps[1].Words[13], 12);
  // The chest's script lies behind the walker's two steps, at offset 128, so reading x = 300 shows
  // that each entry is joined to its own script.
  EXPECT_EQ(m_Schedule.GetEntry(0, 2)->pSteps[0].Words[1], 300);
  // Entry 0, the entry after the last and a group past the end each give null instead of a
  // neighbouring record.
  EXPECT_EQ(m_Schedule.GetEntry(0, 0), nullptr);
  EXPECT_EQ(m_Schedule.GetEntry(0, 3), nullptr);
  EXPECT_EQ(m_Schedule.GetEntry(2, 1), nullptr);
}

// The map id tells whether any entries are held. A valid file whose groups are all empty leaves it
// at 0, just like a missing file, while asking for map 0 is a fatal error.
TEST_F(NpcScheduleTest, AMapWithOnlyEmptyGroupsOrNoFileHasNoMapId) {
  PutSchedule(3, ScheduleTestFile({{}, {}}));
  m_Schedule.LoadMapSchedule(3);
  EXPECT_EQ(m_Schedule.GetMapId(), 0);
  m_Schedule.LoadMapSchedule(4);  // no file: the map runs without entries
  EXPECT_EQ(m_Schedule.GetMapId(), 0);
  EXPECT_EQ(m_Schedule.GetEntryCount(0), 0);
  EXPECT_EQ(RunFatal([&] { m_Schedule.LoadMapSchedule(0); }).message, "schedule Map id error");
}

// Every refused file ends the game with code 6 and the file name.
TEST_F(NpcScheduleTest, BadFilesEndTheGameWithTheFormatCode) {
  ScheduleTestEntry e;
  e.steps = {ScheduleTestStep(1, 2)};
  const std::string good = ScheduleTestFile({{e}});
  // Overwrites one 32-bit word in a copy of the good file, so each case differs from a loadable
  // file in a single value.
  auto Patch = [&](std::size_t at, std::int32_t v) {
    std::string s = good;
    std::memcpy(&s[at], &v, 4);
    return s;
  };
  // The good file is 152 bytes: 44 of header, 16 of index, then a 92-byte block of one 28-byte
  // entry and one 64-byte step. Four entries would need 112 bytes, two steps 128, and a script
  // offset of 64 leaves no bytes for the step. Inside the entry, byte 16 is the step count and
  // byte 24 the script offset.
  const std::size_t entry = 44 + 16;
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"other id", ScheduleTestFile({{e}}, "WQ7 Other")},
      {"short header", good.substr(0, 30)},
      {"negative group count", Patch(40, -1)},
      {"index beyond the file", Patch(40, 100)},
      {"negative entry count", Patch(44, -2)},
      {"block beyond the file", Patch(48, 1000)},
      {"block larger than the file", Patch(52, 4000)},
      {"more entries than the block holds", Patch(44, 4)},
      {"script offset beyond the block", Patch(entry + 24, 64)},
      {"negative script offset", Patch(entry + 24, -28)},
      {"unaligned script offset", Patch(entry + 24, 2)},
      {"too many steps", Patch(entry + 16, 2)},
      {"negative step count", Patch(entry + 16, -1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PutSchedule(5, c.bytes);
    const FatalOutcome out = RunFatal([&] { m_Schedule.LoadMapSchedule(5); });
    EXPECT_EQ(out.code, FILE_ERROR_FORMAT);
    EXPECT_EQ(out.message, ScheduleFileOfMap(5));
  }
  // The unpatched file loads in the same schedule object, which shows that the patches caused the
  // refusals and that a refused load does not block a later one.
  PutSchedule(5, good);
  m_Schedule.LoadMapSchedule(5);
  EXPECT_EQ(m_Schedule.GetMapId(), 5);
}

TEST_F(NpcScheduleTest, TheIdTextIsComparedWithoutCase) {
  PutSchedule(6, ScheduleTestFile({{ScheduleTestEntry{}}}, "wq7 SCHEDULE"));
  m_Schedule.LoadMapSchedule(6);
  EXPECT_EQ(m_Schedule.GetMapId(), 6);
}

// The state comes from three inputs: the two story flags, the list kind in the entry's slot, and
// the present mark. Kind 0 means no character was made yet, so an entry that should be there is
// made; with a kind but no present mark it is only shown. A flag number of 0 sets no condition.
TEST_F(NpcScheduleTest, EntryStatesFollowTheFlagsAndTheCharacterSlot) {
  const struct {
    const char* what;
    int on, off;
    std::vector<int> set;
    int present, kind, expect;
  } cases[] = {
      {"a new one is made", 0, 0, {}, 0, 0, kEntryStateMake},
      {"a made, hidden one is shown", 0, 0, {}, 0, kScheduleListPeople, kEntryStateShow},
      {"a shown one whose off-flag is set goes", 0, 7, {7}, 1, kScheduleListPeople, kEntryStateRemove},
      {"a shown, visible one stays", 3, 7, {3}, 1, kScheduleListPeople, kEntryStateKeep},
      {"on-flag clear: not made", 3, 0, {}, 0, 0, kEntryStateKeep},
      {"on-flag set: made", 3, 0, {3}, 0, 0, kEntryStateMake},
      {"off-flag set, never shown: nothing", 0, 7, {7}, 0, 0, kEntryStateKeep},
      {"off-flag below 1 never hides", 0, -1, {}, 0, 0, kEntryStateMake},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScheduleTestEntry e;
    e.on = c.on, e.off = c.off;
    PutSchedule(7, ScheduleTestFile({{e}}));
    m_Schedule.LoadMapSchedule(7);
    // The event flags outlive each pass of the loop, so they are cleared before the case sets its
    // own.
    m_pEvents->ClearAllEventFlags();
    for (int f : c.set) m_pEvents->SetEventFlag(f);
    m_Schedule.SetEntrySlot(0, 1, c.kind ? 4 : 0, c.kind);
    m_Schedule.SetEntryPresent(0, 1, c.present);
    EXPECT_EQ(m_Schedule.GetEntryState(0, 1), c.expect);
  }
  // Both start at -1 so that the zero position must have been written by the call. The last case
  // of the loop left the slot empty.
  int position = -1, kind = -1;
  m_Schedule.GetEntrySlot(0, 1, &position, &kind);
  EXPECT_EQ(position, 0);
  m_Schedule.SetEntrySlot(0, 1, 4, kScheduleListObjects);
  m_Schedule.GetEntrySlot(0, 1, &position, &kind);
  EXPECT_EQ(position, 4);
  EXPECT_EQ(kind, kScheduleListObjects);
  // The variables still hold 4 and the objects kind from the call before, so the zeros show that a
  // missing entry overwrites them.
  m_Schedule.GetEntrySlot(0, 2, &position, &kind);  // outside the group: zeros
  EXPECT_EQ(position, 0);
  EXPECT_EQ(kind, 0);
  m_Schedule.SetEntryPresent(0, 2, 1);
  EXPECT_EQ(m_Schedule.GetEntryPresent(0, 2), 0);
}

// The timer starts at minute 200 with period 45, so it is due at 245. At 244 only 44 minutes have
// passed and the set off-flag still asks for removal. At 245 GetEntryState itself clears the flag
// and then finds a present entry with nothing against it, hence Keep.
TEST_F(NpcScheduleTest, APickedHerbGrowsBackOnceItsPeriodHasPassed) {
  PutSchedule(8, ScheduleTestFile({{Herb(7)}}));
  m_Schedule.LoadMapSchedule(8);
  m_Schedule.SetEntrySlot(0, 1, 1, kScheduleListObjects);
  m_Schedule.SetEntryPresent(0, 1, 1);
  SetMinute(200);
  m_pEvents->SetEventFlag(7);
  m_Schedule.StartObjectTimer(0, 1);
  ASSERT_EQ(m_Schedule.GetObjectTimerCount(), 1);
  EXPECT_EQ(m_Schedule.GetObjectTimer(0)->nPeriod, kSchedulePeriod);
  SetMinute(244);
  EXPECT_EQ(m_Schedule.GetEntryState(0, 1), kEntryStateRemove);
  EXPECT_EQ(m_pEvents->GetEventFlag(7), 1u);
  SetMinute(245);
  EXPECT_EQ(m_Schedule.GetEntryState(0, 1), kEntryStateKeep);
  EXPECT_EQ(m_pEvents->GetEventFlag(7), 0u);
  EXPECT_EQ(m_Schedule.GetObjectTimerCount(), 1);  // the record stays
}

// A second pick of the same entry reuses its record and moves the start minute from 100 to 130; a
// second record would use up the limited timer space.
TEST_F(NpcScheduleTest, PickingTheSameHerbAgainRestartsItsOneTimer) {
  PutSchedule(8, ScheduleTestFile({{Herb(7)}}));
  m_Schedule.LoadMapSchedule(8);
  SetMinute(100);
  m_Schedule.StartObjectTimer(0, 1);
  SetMinute(130);
  m_Schedule.StartObjectTimer(0, 1);
  ASSERT_EQ(m_Schedule.GetObjectTimerCount(), 1);
  EXPECT_EQ(m_Schedule.GetObjectTimer(0)->nStartMinute, 130);
  // The variant is drawn again among the two set words.
  const int chosen = g_pManDataClass->GetObjectDefaultData(kScheduleHerbId)->nAttr[0];
  // The draw is random, so either of the two variants is accepted.
  EXPECT_TRUE(chosen == 3 || chosen == 4) << chosen;
}

// Three requests that must start nothing: a person, a herb whose id has no object record, and
// entry 3, which the group does not have.
TEST_F(NpcScheduleTest, OnlyHerbsWithARecordGetTimers) {
  ScheduleTestEntry person;
  person.off = 8;
  ScheduleTestEntry stranger = Herb(9);
  stranger.id = 29 + 100;  // no object record
  PutSchedule(8, ScheduleTestFile({{person, stranger}}));
  m_Schedule.LoadMapSchedule(8);
  m_Schedule.StartObjectTimer(0, 1);
  m_Schedule.StartObjectTimer(0, 2);
  m_Schedule.StartObjectTimer(0, 3);
  EXPECT_EQ(m_Schedule.GetObjectTimerCount(), 0);
}

// One herb more than the timer table holds, each with its own off-flag equal to its entry number.
// The herb that finds no room gets no timer, so nothing ever clears its flag.
TEST_F(NpcScheduleTest, With500TimersAFurtherHerbStaysPicked) {
  ScheduleTestGroup herbs;
  for (int f = 1; f <= kObjectTimerMax + 1; ++f) herbs.push_back(Herb(f));
  PutSchedule(9, ScheduleTestFile({herbs}));
  m_Schedule.LoadMapSchedule(9);
  SetMinute(10);
  for (int i = 1; i <= kObjectTimerMax + 1; ++i) {
    m_pEvents->SetEventFlag(i);
    m_Schedule.StartObjectTimer(0, i);
  }
  EXPECT_EQ(m_Schedule.GetObjectTimerCount(), kObjectTimerMax);
  // Ten periods later each timer is long due, so a flag that is still set can only belong to a
  // herb without one.
  SetMinute(10 + 10 * kSchedulePeriod);
  // The returned states are ignored; the calls are made because asking for the state is what
  // clears the flag of a herb that is due.
  m_Schedule.GetEntryState(0, kObjectTimerMax);
  m_Schedule.GetEntryState(0, kObjectTimerMax + 1);
  EXPECT_EQ(m_pEvents->GetEventFlag(kObjectTimerMax), 0u);
  EXPECT_EQ(m_pEvents->GetEventFlag(kObjectTimerMax + 1), 1u);
}

// The bytes a save writer wrote, and its running length.
struct ScheduleSaved {
  std::string bytes;
  int result = 0;
  // Taken from the save header, where the writer adds up what it wrote; it must equal the size of
  // bytes.
  std::int32_t length = 0;
};

template <typename Fn>
ScheduleSaved ScheduleSaveWith(Fn&& write) {
  // Each section is written alone into its own temporary file, so its bytes start at offset 0 and
  // can be compared or patched without the rest of a save.
  SaveFileDataStruct save;
  save.pFile = std::tmpfile();
  ScheduleSaved out;
  out.result = write(&save);
  out.length = save.Header.nLength;
  // A C stream must be flushed or repositioned between writing and reading. The temporary file
  // disappears when it is closed.
  std::fflush(save.pFile);
  std::rewind(save.pFile);
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, save.pFile)) > 0) out.bytes.append(buf, n);
  std::fclose(save.pFile);
  return out;
}

// The cursor only points into the string, so the string must outlive it. Callers keep the bytes in
// a named variable for that reason.
SaveReadCursor ScheduleCursor(const std::string& bytes) {
  const BYTE* p = reinterpret_cast<const BYTE*>(bytes.data());
  return SaveReadCursor{p, p + bytes.size()};
}

// Saves a schedule with an empty middle group, used slots and a running timer, loads it into a
// second object and saves again. Equal bytes show that nothing stored in the sections is lost or
// changed by a round trip.
TEST_F(NpcScheduleTest, BothSectionsWrittenReadElsewhereAndWrittenAgainAreIdentical) {
  ScheduleTestEntry walker;
  walker.id = 9, walker.steps = {ScheduleTestStep(100, 200), ScheduleTestStep(140, 220)};
  ScheduleTestEntry guard;
  guard.id = 11, guard.steps = {ScheduleTestStep(7, 8), ScheduleTestStep(9, 10), ScheduleTestStep(11, 12)};
  PutSchedule(10, ScheduleTestFile({{walker, Herb(7), guard}, {}, {guard}}));
  m_Schedule.LoadMapSchedule(10);
  m_Schedule.SetEntrySlot(0, 1, 3, kScheduleListPeople);
  m_Schedule.SetEntryPresent(0, 1, 1);
  m_Schedule.SetEntrySlot(2, 1, 2, kScheduleListGround);
  SetMinute(61);
  m_Schedule.StartObjectTimer(0, 2);
  const ScheduleSaved npc = ScheduleSaveWith([&](SaveFileDataStruct* s) { return m_Schedule.SaveScheduleData(s); });
  const ScheduleSaved timers = ScheduleSaveWith([&](SaveFileDataStruct* s) { return m_Schedule.SaveObjectTimers(s); });
  ASSERT_EQ(npc.result, 1);
  ASSERT_EQ(timers.result, 1);
  EXPECT_EQ(npc.length, static_cast<std::int32_t>(npc.bytes.size()));
  // A 4-byte count and one timer record of three words.
  EXPECT_EQ(timers.bytes.size(), 4u + 12u);

  ScheduleClass other;
  SaveReadCursor c = ScheduleCursor(npc.bytes);
  ASSERT_EQ(other.LoadScheduleData(&c), 1);
  // The reader must stop exactly at the end of its section, since in a save the next section would
  // follow there.
  EXPECT_EQ(c.pPos, c.pEnd);
  SaveReadCursor t = ScheduleCursor(timers.bytes);
  ASSERT_EQ(other.LoadObjectTimers(&t), 1);
  EXPECT_EQ(ScheduleSaveWith([&](SaveFileDataStruct* s) { return other.SaveScheduleData(s); }).bytes, npc.bytes);
  EXPECT_EQ(ScheduleSaveWith([&](SaveFileDataStruct* s) { return other.SaveObjectTimers(s); }).bytes, timers.bytes);

  // A scripted walk finds its record in the loaded schedule: the same steps, in its own block.
  const ScheduleDataStruct* g = other.GetEntry(2, 1);
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->nStepCount, 3);
  EXPECT_EQ(g->pSteps[2].Words[1], 11);
  // The two schedules must not share records, or releasing one would leave the other with dead
  // pointers.
  EXPECT_NE(g, m_Schedule.GetEntry(2, 1));
  int position = 0, kind = 0;
  other.GetEntrySlot(2, 1, &position, &kind);
  EXPECT_EQ(position, 2);
  EXPECT_EQ(kind, kScheduleListGround);
  EXPECT_EQ(other.GetEntryPresent(0, 1), 1);
  EXPECT_EQ(other.GetObjectTimer(0)->nStartMinute, 61);
}

// Goes through the hook that field code uses instead of calling the schedule directly. The walker
// is entry 2 of group 1, so a mix-up of the 0-based group and the 1-based entry would find the
// wrong record.
TEST_F(NpcScheduleTest, ASavedAndLoadedScriptedWalkFindsItsRecordThroughTheField) {
  ScheduleTestEntry walker;
  walker.id = 9, walker.steps = {ScheduleTestStep(100, 200), ScheduleTestStep(140, 220)};
  PutSchedule(15, ScheduleTestFile({{}, {ScheduleTestEntry{}, walker}}));
  m_Schedule.LoadMapSchedule(15);
  const std::string bytes = ScheduleSaveWith([&](SaveFileDataStruct* s) { return m_Schedule.SaveScheduleData(s); }).bytes;
  {
    // The inner block ends the PeopleClass before the last check: the hook is there while the
    // object lives and must be null after its destruction.
    PeopleClass people;
    SaveReadCursor c = ScheduleCursor(bytes);
    ASSERT_EQ(people.GetSchedule()->LoadScheduleData(&c), 1);
    ASSERT_NE(g_GameDataHooks.pfnGetPathRecord, nullptr);
    const ScheduleDataStruct* pPath = g_GameDataHooks.pfnGetPathRecord(&people, 1, 2);
    ASSERT_NE(pPath, nullptr);
    EXPECT_EQ(pPath, people.GetSchedule()->GetEntry(1, 2));
    ASSERT_EQ(pPath->nStepCount, 2);
    EXPECT_EQ(pPath->pSteps[1].Words[1], 140);
    EXPECT_EQ(pPath->pSteps[1].Words[2], 220);
    EXPECT_EQ(g_GameDataHooks.pfnGetPathRecord(&people, 1, 3), nullptr);
    people.ClearFieldSession();
    EXPECT_EQ(g_GameDataHooks.pfnGetPathRecord(&people, 1, 2), nullptr) << "the session's schedule is released";
  }
  EXPECT_EQ(g_GameDataHooks.pfnGetPathRecord, nullptr);
}

TEST_F(NpcScheduleTest, TheSavedBlockHoldsScriptOffsetsNotAddresses) {
  ScheduleTestEntry a, b;
  a.steps = {ScheduleTestStep(1, 1)};
  b.steps = {ScheduleTestStep(2, 2)};
  PutSchedule(11, ScheduleTestFile({{a, b}}));
  m_Schedule.LoadMapSchedule(11);
  const std::string bytes = ScheduleSaveWith([&](SaveFileDataStruct* s) { return m_Schedule.SaveScheduleData(s); }).bytes;
  // G, then data size, count, kept word, then entry 2's word 6.
  std::int32_t offset = -1;
  // The section starts with four words, 16 bytes, followed by entry 1 with 28 bytes; word 6 of
  // entry 2 is 24 bytes further, at byte 68. Its value is 64 because one step of the first entry
  // lies before its script. An address there would be useless in another run.
  std::memcpy(&offset, bytes.data() + 16 + 28 + 24, 4);
  EXPECT_EQ(offset, 64);
}

TEST_F(NpcScheduleTest, BadSectionsAreRefusedAndChangeNothing) {
  ScheduleTestEntry e;
  e.steps = {ScheduleTestStep(5, 6)};
  PutSchedule(12, ScheduleTestFile({{e, e}}));
  m_Schedule.LoadMapSchedule(12);
  const std::string good = ScheduleSaveWith([&](SaveFileDataStruct* s) { return m_Schedule.SaveScheduleData(s); }).bytes;
  auto Patch = [&](std::size_t at, std::int32_t v) {
    std::string s = good;
    std::memcpy(&s[at], &v, 4);
    return s;
  };
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"cut in the block", good.substr(0, 40)},
      {"cut in the slot words", good.substr(0, good.size() - 4)},
      {"negative group count", Patch(0, -1)},
      {"more groups than bytes", Patch(0, 1000000)},
      {"negative data size", Patch(4, -8)},
      {"data size beyond the section", Patch(4, 100000)},
      {"entries beyond the block", Patch(8, 9)},
      {"script beyond the block", Patch(16 + 24, 4096)},
  };
  // The target already holds map 13 with one entry, while the section describes two. A refused
  // load that had changed anything would show in the entry count or map id.
  ScheduleClass other;
  PutSchedule(13, ScheduleTestFile({{e}}));
  other.LoadMapSchedule(13);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SaveReadCursor cursor = ScheduleCursor(c.bytes);
    const BYTE* start = cursor.pPos;
    EXPECT_EQ(other.LoadScheduleData(&cursor), 0);
    // On refusal the cursor stays where it was, as well as the data.
    EXPECT_EQ(cursor.pPos, start);
    EXPECT_EQ(other.GetEntryCount(0), 1);
    EXPECT_EQ(other.GetMapId(), 13);
  }

  // The first case supplies all 501 records, so only the limit can refuse it. The second announces
  // 3 timers but brings bytes for 2.
  const struct {
    const char* what;
    std::int32_t count;
    int records;
  } timerCases[] = {{"501 timers", kObjectTimerMax + 1, kObjectTimerMax + 1}, {"count beyond the bytes", 3, 2},
                    {"negative count", -1, 0}};
  for (const auto& c : timerCases) {
    SCOPED_TRACE(c.what);
    LeWriter w;
    w.I32(c.count);
    for (int n = 0; n < c.records; ++n) w.I32(n + 1).I32(0).I32(5);
    const std::string bytes = w.str();
    SaveReadCursor cursor = ScheduleCursor(bytes);
    EXPECT_EQ(other.LoadObjectTimers(&cursor), 0);
    EXPECT_EQ(other.GetObjectTimerCount(), 0);
  }
}

// A section of just a zero group count is valid, unlike an empty one: it returns 1 and drops what
// was loaded before.
TEST_F(NpcScheduleTest, AGroupCountOfZeroReleasesTheData) {
  PutSchedule(14, ScheduleTestFile({{ScheduleTestEntry{}}}));
  m_Schedule.LoadMapSchedule(14);
  const std::string zero(4, '\0');
  SaveReadCursor cursor = ScheduleCursor(zero);
  ASSERT_EQ(m_Schedule.LoadScheduleData(&cursor), 1);
  EXPECT_EQ(m_Schedule.GetMapId(), 0);
  EXPECT_EQ(m_Schedule.GetEntryCount(0), 0);
}

// The report walks the maps of the link table and loads each one's schedule in turn. Map 2 has no
// schedule file and gets no heading, map 1's person is left out, and the line numbers run on
// across maps: 001 for the herb, 002 for the chest.
TEST_F(NpcScheduleTest, TheTreasureReportListsChestsAndHerbsOfEveryMapAndReloadsTheMap) {
  PutTable(SmallMapLinkFileName, SmallMapLinkFileIdStr, kTestLinkFile, "LinkId",
           MapLinkTableBytes({TestMapRecord(1, "one"), TestMapRecord(2, "two"), TestMapRecord(3, "three")}));
  g_pMapLink = new MapLinkTable;
  ScheduleTestEntry chest;
  chest.id = 29 + 100, chest.on = 4, chest.off = 12, chest.kind = kScheduleKindChest | kScheduleKindObject;
  chest.steps = {ScheduleTestStep(300, 40)};
  PutSchedule(1, ScheduleTestFile({{ScheduleTestEntry{}, Herb(7)}}));
  PutSchedule(3, ScheduleTestFile({{chest}}));
  m_Schedule.LoadMapSchedule(3);
  m_Schedule.WriteTreasureReport("report.txt");
  std::string text;
  // If the report was not written, text stays empty and the comparison below fails.
  if (FILE* f = std::fopen("report.txt", "rb")) {
    char buf[1024];
    text.append(buf, std::fread(buf, 1, sizeof buf, f));
    std::fclose(f);
  }
  // "地圖" map, "再生藥草" regrowing herb, "金錢" money, "一般寶箱" chest.
  EXPECT_EQ(text,
            "\xA6\x61\xB9\xCF(one)=1\n"
            "  001.\xA6\x41\xA5\xCD\xC3\xC4\xAF\xF3 No=5 (0010,0020) ON =    0,OFF =    7      \xAA\xF7\xBF\xFA$6  \n"
            "\xA6\x61\xB9\xCF(three)=3\n"
            "  002.\xA4\x40\xAF\xEB\xC4\x5F\xBD\x63 No=129 (0300,0040) ON =    4,OFF =   12      \n");
  EXPECT_EQ(m_Schedule.GetMapId(), 3) << "the map loaded before is loaded again";
  // Release sets the map id back to 0. With no map to load again afterwards, the report ends in
  // the same fatal error as loading map 0.
  m_Schedule.Release();
  EXPECT_EQ(RunFatal([&] { m_Schedule.WriteTreasureReport("report.txt"); }).message, "schedule Map id error");
  // The comma separates two expressions: the table is deleted first, then the global is cleared
  // for the tests that follow.
  delete g_pMapLink, g_pMapLink = nullptr;
}

}  // namespace
}  // namespace wq7::test
