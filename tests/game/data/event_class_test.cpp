/*
 * Checks the event flags, the trigger table that reacts to them, and their save section. Setting a
 * flag or adding a reason to the process mask allows ProcessEventData to run a pass; it walks the
 * triggers in file order, tests their conditions and sets or clears each target flag. A trigger
 * that has fired is marked done unless its kind repeats. InitEventProcessData must run after
 * construction to load the table, and the fixture's Load does both. The hooks write to globals,
 * which tests empty before use.
 */
#include "game/data/event_class.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/game/data/data_fixture.h"

namespace wq7::test {
namespace {

// A trigger's condition words name flags: a positive number wants that flag to be 1, a negative
// one wants it to be anything but 1, and 0 is an unused place. Kind 21 reads the same four words
// differently.
struct Trigger {
  std::int32_t kind, target;
  std::array<std::int32_t, 4> cond;
};

std::string TriggerFile(const std::vector<Trigger>& triggers) {
  LeWriter body;
  for (const Trigger& t : triggers) {
    // A record is seven words, 28 bytes: done, kind, target and four conditions. The done word
    // starts at 0.
    body.I32(0).I32(t.kind).I32(t.target);
    for (std::int32_t c : t.cond) body.I32(c);
  }
  return TableFile("WQ7 EventData", static_cast<std::int32_t>(triggers.size()), body);
}

class EventClassTest : public GameDataTest {
 protected:
  // A 100-flag object with the given trigger table loaded.
  void Load(const std::vector<Trigger>& triggers, int capacity = 100) {
    // The wanted ID is in lower case while the file's is not, which works because IDs are compared
    // without regard to case.
    PutTable(EventDataFileName, EventDataFileIdStr, "Data\\EventData.dat", "wq7 eventdata", TriggerFile(triggers));
    m_Event = std::make_unique<EventClass>(capacity);
    m_Event->InitEventProcessData();
  }
  std::unique_ptr<EventClass> m_Event;
};

// Kinds 1 and 2 need all their used conditions, 3 and 4 just one; odd kinds set the target and
// even kinds clear it. With no conditions, "all" holds and "any" does not, so kind 1 fires on four
// zeros and kind 3 stays quiet. The negative kinds do the same work but leave nDone at 0.
TEST_F(EventClassTest, TriggerKindsFireAsTheirConditionsSay) {
  struct Case {
    const char* what;
    Trigger trigger;
    std::vector<int> setFirst;  // flags set before the pass (flag 90 always starts it)
    std::vector<int> clearedTarget;  // flags the test presets to 1 so that clearing shows
    DWORD expectedTarget;
    int expectedDone;
  };
  const Case cases[] = {
      {"1, all zero conditions", {1, 10, {0, 0, 0, 0}}, {}, {}, 1, 1},
      {"1, both set", {1, 10, {2, 3, 0, 0}}, {2, 3}, {}, 1, 1},
      {"1, one missing", {1, 10, {2, 3, 0, 0}}, {2}, {}, 0, 0},
      {"1, not-1 condition fails", {1, 10, {-7, 0, 0, 0}}, {7}, {}, 0, 0},
      {"1, not-1 condition holds", {1, 10, {-7, 0, 0, 0}}, {}, {}, 1, 1},
      {"2 clears", {2, 10, {2, 0, 0, 0}}, {2}, {10}, 0, 1},
      {"3, zero conditions never", {3, 10, {0, 0, 0, 0}}, {}, {}, 0, 0},
      {"3, one of two", {3, 10, {2, 3, 0, 0}}, {3}, {}, 1, 1},
      {"4 clears on any", {4, 10, {2, 3, 0, 0}}, {2}, {10}, 0, 1},
      {"-1 repeats", {-1, 10, {2, 0, 0, 0}}, {2}, {}, 1, 0},
      {"-2 repeats", {-2, 10, {2, 0, 0, 0}}, {2}, {10}, 0, 0},
      {"-3 repeats", {-3, 10, {2, 0, 0, 0}}, {2}, {}, 1, 0},
      {"-4 repeats", {-4, 10, {2, 0, 0, 0}}, {2}, {10}, 0, 0},
      {"unknown kind", {5, 10, {0, 0, 0, 0}}, {}, {}, 0, 0},
      // The most negative word names no flag; such a flag reads 0, which is not 1.
      {"3, most negative condition holds", {3, 10, {INT32_MIN, 0, 0, 0}}, {}, {}, 1, 1},
      {"1, most negative condition holds", {1, 10, {INT32_MIN, 2, 0, 0}}, {2}, {}, 1, 1},
  };
  for (const Case& c : cases) {
    Load({c.trigger});
    // A target that is to be cleared is set first, or a trigger that did nothing would look the
    // same.
    for (int f : c.clearedTarget) m_Event->SetEventFlag(f);
    for (int f : c.setFirst) m_Event->SetEventFlag(f);
    // Some cases set no other flag, and without a flag set no pass would run. Flag 90 is not named
    // by any trigger here.
    m_Event->SetEventFlag(90);
    m_Event->ProcessEventData();
    EXPECT_EQ(m_Event->GetEventFlag(10), c.expectedTarget) << c.what;
    EXPECT_EQ(m_Event->GetTrigger(0)->nDone, c.expectedDone) << c.what;
  }
}

TEST_F(EventClassTest, NoPassRunsWithoutAReasonAndClearingStartsNone) {
  Load({{1, 10, {0, 0, 0, 0}}});
  m_Event->ProcessEventData();
  EXPECT_EQ(m_Event->GetEventFlag(10), 0u);
  m_Event->ClearEventFlag(5);
  m_Event->ProcessEventData();
  EXPECT_EQ(m_Event->GetEventFlag(10), 0u);
  // Flag 5 is no condition of the trigger. Setting it merely gives the pass a reason, and then
  // four zero conditions fire.
  m_Event->SetEventFlag(5);
  m_Event->ProcessEventData();
  EXPECT_EQ(m_Event->GetEventFlag(10), 1u);
}

TEST_F(EventClassTest, NotOneConditionWaitsUntilTheFlagIsClearedAndAnotherSet) {
  Load({{1, 10, {-7, 0, 0, 0}}});
  m_Event->SetEventFlag(7);
  // This pass fires nothing and uses up the reason that setting flag 7 gave, so the next call has
  // none until flag 8 is set.
  m_Event->ProcessEventData();
  EXPECT_EQ(m_Event->GetEventFlag(10), 0u);
  m_Event->ClearEventFlag(7);
  m_Event->ProcessEventData();  // clearing alone starts no pass
  EXPECT_EQ(m_Event->GetEventFlag(10), 0u);
  m_Event->SetEventFlag(8);
  m_Event->ProcessEventData();
  EXPECT_EQ(m_Event->GetEventFlag(10), 1u);
}

TEST_F(EventClassTest, ARepeatingSetTriggerKeepsThePassRunningEveryFrame) {
  Load({{-1, 10, {2, 0, 0, 0}}});
  m_Event->SetEventFlag(2);
  for (int frame = 0; frame < 3; ++frame) {
    // Flag 10 is cleared on each frame so that a 1 must come from this frame's pass. Flag 2 starts
    // the first pass; after that the trigger's own setting of flag 10 is the reason for the next.
    m_Event->ClearEventFlag(10);
    m_Event->ProcessEventData();
    EXPECT_EQ(m_Event->GetEventFlag(10), 1u);
    EXPECT_EQ(m_Event->GetEventProcessMask(), kEventMaskFlag);
  }
}

TEST_F(EventClassTest, ALaterRecordSeesEarlierResultsInTheSamePassAnEarlierOneWaits) {
  // In the first pass, record 0 finds flag 11 still 0, record 1 sets it, and record 2 already sees
  // it. Setting flags also gives a reason for the second pass, in which record 0 fires.
  Load({{1, 12, {11, 0, 0, 0}}, {1, 11, {2, 0, 0, 0}}, {1, 13, {11, 0, 0, 0}}});
  m_Event->SetEventFlag(2);
  m_Event->ProcessEventData();
  EXPECT_EQ(m_Event->GetEventFlag(11), 1u);
  EXPECT_EQ(m_Event->GetEventFlag(13), 1u);
  EXPECT_EQ(m_Event->GetEventFlag(12), 0u);
  m_Event->ProcessEventData();
  EXPECT_EQ(m_Event->GetEventFlag(12), 1u);
}

// The arguments of one call to the role hook, in the hook's order.
struct RoleCall {
  int roleId, test, value, level;
};
std::vector<RoleCall> g_RoleCalls;
// What the fake hook answers. Tests set it themselves, since the value outlives a test.
int g_RoleAnswer = 1;
int FakeRoleTest(int roleId, int test, int value, int level) {
  g_RoleCalls.push_back({roleId, test, value, level});
  return g_RoleAnswer;
}

TEST_F(EventClassTest, RoleTestsRunOnlyForTheirOwnReasonBit) {
  g_RoleCalls.clear();
  g_RoleAnswer = 1;
  g_GameDataHooks.pfnRoleTest = FakeRoleTest;
  // For kind 21 the conditions are test, role, value and level: {3, 1, 10, 0} asks test 3 of role
  // 1 with value 10. The level reason lets only test 3 run, so one call is expected from four
  // triggers.
  Load({{21, 20, {1, 0, 5, 2}}, {21, 21, {2, 3, 7, 1}}, {21, 22, {3, 1, 10, 0}}, {21, 23, {4, 1, 1, 1}}});
  m_Event->AddEventProcessMask(kEventMaskLevel);  // a level-up ended
  m_Event->ProcessEventData();
  ASSERT_EQ(g_RoleCalls.size(), 1u);
  EXPECT_EQ(g_RoleCalls[0].test, 3);
  EXPECT_EQ(g_RoleCalls[0].value, 10);
  EXPECT_EQ(m_Event->GetEventFlag(22), 1u);
  EXPECT_EQ(m_Event->GetEventFlag(20), 0u);
  // The role reasons are dropped after the pass; the flag set keeps the flag bit.
  EXPECT_EQ(m_Event->GetEventProcessMask(), kEventMaskFlag);

  g_RoleCalls.clear();
  // Test 3 is not asked again, as the level reason went with the last pass. The two new reasons
  // bring in tests 1 and 2, called in record order.
  m_Event->AddEventProcessMask(kEventMaskAbility | kEventMaskMartialArt);
  m_Event->ProcessEventData();
  ASSERT_EQ(g_RoleCalls.size(), 2u);
  EXPECT_EQ(g_RoleCalls[0].roleId, 0);  // 0: the role the player controls, resolved by the hook
  EXPECT_EQ(g_RoleCalls[0].level, 2);
  EXPECT_EQ(g_RoleCalls[1].roleId, 3);
  EXPECT_EQ(m_Event->GetEventFlag(20), 1u);
  EXPECT_EQ(m_Event->GetEventFlag(21), 1u);
  EXPECT_EQ(m_Event->GetEventFlag(23), 0u);  // test 4 never fires
}

TEST_F(EventClassTest, AFailingRoleTestLeavesTheTriggerActive) {
  g_RoleCalls.clear();
  g_RoleAnswer = 0;
  g_GameDataHooks.pfnRoleTest = FakeRoleTest;
  Load({{21, 20, {3, 1, 10, 0}}});
  m_Event->AddEventProcessMask(kEventMaskLevel);
  m_Event->ProcessEventData();
  EXPECT_EQ(m_Event->GetEventFlag(20), 0u);
  // The done word stays 0, so the trigger can be tried again when the reason returns.
  EXPECT_EQ(m_Event->GetTrigger(0)->nDone, 0);
}

TEST_F(EventClassTest, AnEmptyTableLoadsAndItsPassDoesNothing) {
  Load({});
  EXPECT_EQ(m_Event->GetTriggerCount(), 0);
  EXPECT_EQ(m_Event->GetTrigger(0), nullptr);
  m_Event->SetEventFlag(3);
  m_Event->ProcessEventData();
  // With no triggers the call leaves the mask alone, so the flag reason is still there, whereas a
  // pass over a filled table that fires nothing uses it up.
  EXPECT_EQ(m_Event->GetEventProcessMask(), kEventMaskFlag);
}

TEST_F(EventClassTest, ReloadingRestoresTheStoredDoneWords) {
  Load({{1, 10, {0, 0, 0, 0}}});
  m_Event->SetEventFlag(3);
  m_Event->ProcessEventData();
  ASSERT_EQ(m_Event->GetTrigger(0)->nDone, 1);
  // Loading again takes the done words from the file, where they are 0, and drops pending reasons.
  m_Event->InitEventProcessData();
  EXPECT_EQ(m_Event->GetTrigger(0)->nDone, 0);
  EXPECT_EQ(m_Event->GetEventProcessMask(), 0u);
}

TEST_F(EventClassTest, ATriggerTableWhoseCountPassesItsFileIsAFormatError) {
  LeWriter body;
  // The body holds one 28-byte record, but the count says two.
  body.Zeros(28);
  PutTable(EventDataFileName, EventDataFileIdStr, "Data\\EventData.dat", "WQ7 EventData",
           TableFile("WQ7 EventData", 2, body));
  EventClass event(100);
  const FatalOutcome out = RunFatal([&] { event.InitEventProcessData(); });
  EXPECT_EQ(out.code, 6);
  EXPECT_EQ(out.report, "Data\\EventData.dat file format error");
  std::strcpy(EventDataFileName, "Data\\Gone.dat");
  EXPECT_EQ(RunFatal([&] { event.InitEventProcessData(); }).message, "InitEventProcessData");
}

// Calls to the three hooks, kept apart so that each order can be checked by itself.
struct HookLog {
  std::vector<std::array<int, 3>> debug, trace;
  std::vector<std::pair<int, int>> collected;
} g_Hooks;

TEST_F(EventClassTest, FlagChangesReportToTheDebugHooksAndTheCollectionBook) {
  g_Hooks = {};
  g_GameDataHooks.pfnAddDebugMessage = [](int k, int a, int b, int, int) { g_Hooks.debug.push_back({k, a, b}); };
  g_GameDataHooks.pfnTraceEventFlag = [](int on, int f, int l) { g_Hooks.trace.push_back({on, f, l}); };
  g_GameDataHooks.pfnSetCollected = [](int p, int e) { g_Hooks.collected.push_back({p, e}); };
  EventClass event(2000);
  event.SetEventFlag(1515);
  event.SetEventFlag(1515);  // already set: no second "Event ON"
  event.ClearEventFlag(1515);
  event.SetEventFlag(0);     // outside: nothing at all
  event.ClearEventFlag(2001);
  event.ClearMapEventFlags();
  // Debug entries begin with 0 for on and 1 for off. Only a real change is listed when setting, so
  // the second set of 1515 is missing, while the clear of flags 1 to 50 appears as one range.
  const std::vector<std::array<int, 3>> debug = {{0, 1515, 0}, {1, 1515, 0}, {1, 1, 50}};
  // Trace entries begin with 1 for on and 0 for off and end with -1 for a single flag or the last
  // flag of a range. Unlike the debug list, they repeat for a flag already set.
  const std::vector<std::array<int, 3>> trace = {{1, 1515, -1}, {1, 1515, -1}, {0, 1515, -1}, {0, 1, 50}};
  // Both sets of 1515 report the same three pairs, so the second set is not skipped here either.
  const std::vector<std::pair<int, int>> collected = {{1, 84}, {1, 83}, {5, 1515}, {1, 84}, {1, 83}, {5, 1515}};
  EXPECT_EQ(g_Hooks.debug, debug);
  EXPECT_EQ(g_Hooks.trace, trace);
  EXPECT_EQ(g_Hooks.collected, collected);
}

TEST_F(EventClassTest, TwoFlagChecksFollowTheirTables) {
  EventClass e(100);
  e.SetEventFlag(1);  // flag 1 is 1, flag 2 is 0
  // Answers are 1 for holds, 2 for does not hold and 0 for nothing to check; a flag number of 0 is
  // left out. CheckEventFlag wants a to be 1 and b not to be 1, so (1, 2) gives 1 and (1, 1) gives
  // 2. Of the modes, 1 wants every named flag set, 2 any of them, and 3 is the reverse of 1.
  struct Case {
    int a, b, check, both, either, notBoth;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0, 0}, {1, 0, 1, 1, 1, 2}, {2, 0, 2, 2, 2, 1},
      {1, 1, 2, 1, 1, 2}, {1, 2, 1, 2, 1, 1}, {0, 1, 2, 1, 1, 2}, {0, 2, 1, 2, 2, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(e.CheckEventFlag(c.a, c.b), c.check) << c.a << "," << c.b;
    EXPECT_EQ(e.CheckEventFlagsByMode(c.a, c.b, 1), c.both) << c.a << "," << c.b;
    EXPECT_EQ(e.CheckEventFlagsByMode(c.a, c.b, 2), c.either) << c.a << "," << c.b;
    EXPECT_EQ(e.CheckEventFlagsByMode(c.a, c.b, 3), c.notBoth) << c.a << "," << c.b;
  }
  EXPECT_EQ(e.CheckEventFlagsByMode(1, 0, 4), 0);
}

TEST_F(EventClassTest, RangeClearsCheckTheirBoundsAndTheMapFlagsTest) {
  EventClass e(100);
  for (int n : {1, 50, 51, 100}) e.SetEventFlag(n);
  EXPECT_EQ(e.IsMapEventFlagsClear(), 0);
  // The end 101 is past the capacity of 100, so the whole call is refused instead of being cut to
  // 100. A range that runs backwards clears nothing either.
  e.ClearEventFlagRange(60, 101);  // beyond the capacity: nothing
  e.ClearEventFlagRange(60, 59);
  EXPECT_EQ(e.GetEventFlag(100), 1u);
  e.ClearEventFlags51To100();
  EXPECT_EQ(e.GetEventFlag(51), 0u);
  EXPECT_EQ(e.GetEventFlag(100), 0u);
  e.ClearMapEventFlags();
  EXPECT_EQ(e.IsMapEventFlagsClear(), 1);
  e.SetEventFlag(7);
  EXPECT_EQ(e.ClearAllEventFlags(), 0);
  EXPECT_EQ(e.GetEventFlag(7), 0u);
}

// The section as bytes written through a real file.
std::string SaveSection(EventClass& event, DWORD* length, int* result) {
  SaveFileDataStruct save;
  save.pFile = std::tmpfile();
  *result = event.SaveFileData(&save);
  *length = GetSaveLength(&save);
  // The temporary file starts empty, so the position after saving is the number of bytes written.
  // It gives a count to compare with the length that GetSaveLength reports.
  std::string bytes(static_cast<std::size_t>(std::ftell(save.pFile)), '\0');
  // Going back to the start is also what C requires between writing and reading the same stream.
  std::rewind(save.pFile);
  EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), save.pFile), bytes.size());
  std::fclose(save.pFile);
  return bytes;
}

TEST_F(EventClassTest, TheSaveSectionIsFourPlusFourFPlusFourPlus28TBytesAndRoundTrips) {
  Load({{1, 10, {0, 0, 0, 0}}, {1, 11, {12, 0, 0, 0}}, {-1, 12, {0, 0, 0, 0}}}, 9999);
  m_Event->SetEventFlag(3);
  m_Event->SetEventFlag(9999);
  // Record 1 waits for flag 12, which record 2 sets later in this same pass. With a single pass it
  // stays open, so the saved done words are 1, 0 and 0.
  m_Event->ProcessEventData();  // record 0 done; the repeating record stays 0
  DWORD length = 0;
  int result = 0;
  const std::string bytes = SaveSection(*m_Event, &length, &result);
  EXPECT_EQ(result, 1);
  // For 9999 flags and three triggers this is 4 + 39996 + 4 + 84 = 40088 bytes.
  EXPECT_EQ(bytes.size(), 4u + 4u * 9999 + 4u + 28u * 3);
  EXPECT_EQ(length, bytes.size());

  // The extra text stands for the next section and shows that the cursor stops exactly behind this
  // one.
  std::string file = bytes + "NEXT";
  EventClass loaded(9999);
  loaded.SetEventFlag(500);  // overwritten by the stored flags
  SaveReadCursor cursor{reinterpret_cast<const BYTE*>(file.data()), reinterpret_cast<const BYTE*>(file.data()) + file.size()};
  ASSERT_EQ(loaded.LoadFileData(&cursor), 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(cursor.pPos), 4), "NEXT");
  EXPECT_EQ(loaded.GetEventFlag(3), 1u);
  EXPECT_EQ(loaded.GetEventFlag(9999), 1u);
  EXPECT_EQ(loaded.GetEventFlag(10), 1u);
  EXPECT_EQ(loaded.GetEventFlag(500), 0u);
  EXPECT_EQ(loaded.GetTrigger(0)->nDone, 1);
  EXPECT_EQ(loaded.GetTrigger(1)->nDone, 0);
  EXPECT_EQ(loaded.GetEventProcessMask(), 0u);  // no pass until a flag is set
}

TEST_F(EventClassTest, MoreStoredFlagsThanTheCapacityAreSkippedAndTheNextSectionFollows) {
  Load({{1, 10, {2, 0, 0, 0}}}, 9999);
  LeWriter w;
  w.I32(10000);
  // Flag 10000 has no place in an object of 9999, but its word must still be passed over, or it
  // would be read as the trigger count.
  for (int n = 1; n <= 10000; ++n) w.I32(n == 9999 || n == 10000 ? 1 : 0);
  // A stored done word is taken over when kind, target and conditions agree with a loaded trigger.
  // The next record differs only in its condition, 3 instead of 2, and has no effect.
  w.I32(2).I32(1).I32(1).I32(10).I32(2).I32(0).I32(0).I32(0);  // matches the file record
  w.I32(1).I32(1).I32(10).I32(3).I32(0).I32(0).I32(0);         // other condition: ignored
  w.Bytes("NEXT");
  SaveReadCursor cursor{w.data(), w.data() + w.size()};
  ASSERT_EQ(m_Event->LoadFileData(&cursor), 1);
  EXPECT_EQ(m_Event->GetEventFlag(9999), 1u);
  EXPECT_EQ(m_Event->GetTrigger(0)->nDone, 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(cursor.pPos), 4), "NEXT");
}

TEST_F(EventClassTest, ASectionLongerThanTheFileIsRefusedWithoutChanges) {
  Load({}, 100);
  m_Event->SetEventFlag(5);
  const std::vector<LeWriter> bad = [] {
    std::vector<LeWriter> v(4);
    v[0].I32(100);                             // flags missing
    v[1].I32(-1);                              // negative count
    // At 28 bytes a record, this count goes far beyond 32 bits, so the size check must not wrap.
    v[2].I32(0).I32(0x7fffffff);               // triggers past the end
    // The flags in this section are complete and only the last record lacks a byte, so the whole
    // section has to be checked before a flag is stored.
    v[3].I32(1).I32(1).I32(1).Zeros(27);       // a record cut short
    return v;
  }();
  for (const LeWriter& w : bad) {
    SaveReadCursor cursor{w.data(), w.data() + w.size()};
    EXPECT_EQ(m_Event->LoadFileData(&cursor), 0);
    // The cursor also stays at the start of the section after a refusal.
    EXPECT_EQ(cursor.pPos, w.data());
    EXPECT_EQ(m_Event->GetEventFlag(5), 1u);
  }
}

TEST_F(EventClassTest, DeveloperDumpWritesOneLinePerFlagAndTheRawImageLoadsWholeWords) {
  EventClass e(3);
  e.SetEventFlag(2);
  ASSERT_EQ(e.DumpEventFlagText("flags.txt"), 1);
  EXPECT_EQ(m_Dir.Read("flags.txt"), "Event   1: 0\r\nEvent   2: 1\r\nEvent   3: 0\r\n");
  LeWriter image;
  // Three words fit the capacity of 3. They are stored as they are, so flag 1 becomes 5, and the
  // "not 1" check holds for it.
  image.I32(5).I32(0).I32(1);
  m_Dir.Write("image.bin", image.str());
  EXPECT_TRUE(e.LoadFlagImage("image.bin"));
  EXPECT_EQ(e.GetEventFlag(1), 5u);
  EXPECT_EQ(e.CheckEventFlag(0, 1), 1);  // a raw 5 is not 1
  // Flag 1 goes back to 0 first, so that a 5 taken from the short image would show.
  e.ClearEventFlag(1);
  m_Dir.Write("short.bin", image.str().substr(0, 8));
  EXPECT_FALSE(e.LoadFlagImage("short.bin"));
  EXPECT_EQ(e.GetEventFlag(1), 0u) << "a short image changes no flag";
}

}  // namespace
}  // namespace wq7::test
