// The map's link areas, the entry position, the world and jump tables, the map events, and the
// checks of the tables' counts against their files.
#include <gtest/gtest.h>

#include "base/core/clock.h"
#include "game/core/shell_globals.h"
#include "game/data/role_group_control.h"
#include "game/field/map_jump.h"
#include "tests/game/field/map_fixture.h"

namespace wq7::test {
namespace {

using sampledata::SampleMapData;

// Writes link, event, world and jump tables into the test folder, builds the table and map objects
// from them and checks which exit, arrival point or story flag comes out. Order matters
// throughout: tables are read when their objects are made, a map's data files must exist before it
// is loaded, and the arrival point depends on the map loaded just before. Story flags, debug bits
// and the party are globals that both the code and the tests change, so tests set them back
// between checks. Damaged tables are expected to end the program and are run through RunFatal.
class MapLinksTest : public MapTest {
 protected:
  // Walkable everywhere, so that an arrival point is only moved where a test has cut a hole into
  // the ground.
  SampleMapData Ground(int w, int h) {
    SampleMapData data = SampleMapData::Blank(w, h);
    data.SetAttributes(0, 0, w, h, 0x01);
    return data;
  }
};

TEST_F(MapLinksTest, LinksAreWidenedToSixtyByIntegerHalves) {
  struct Case {
    const char* what;
    MapLinkStruct link;
    int l, t, r, b;  // a probe box: hits exactly at the widened edges
    int hit;
  };
  // Each side gets half of what is missing to 60, rounded down. 40 wide lacks 20, so the left edge
  // goes from 200 to 190. 35 wide lacks 25, and 25 / 2 = 12 gives 188..247, a width of 59. Height
  // 30 lacks 30: the bottom becomes 34 + 15 = 49, and the top 4 - 15 is cut off at 0 without
  // moving the bottom to make up for it.
  const Case cases[] = {
      {"40 wide reaches 10 further left", {2, 0, 0, 200, 200, 240, 260}, 190, 210, 190, 210, 1},
      {"40 wide, not 11 further", {2, 0, 0, 200, 200, 240, 260}, 189, 210, 189, 210, 0},
      {"35 wide tests 59: 12 on each side", {2, 0, 0, 200, 200, 235, 260}, 247, 210, 247, 210, 1},
      {"35 wide, not 13 to the right", {2, 0, 0, 200, 200, 235, 260}, 248, 210, 248, 210, 0},
      {"top 4 height 30 becomes 0..49", {2, 0, 0, 200, 4, 260, 34}, 210, 49, 210, 49, 1},
      {"top 4 height 30, not 50", {2, 0, 0, 200, 4, 260, 34}, 210, 50, 210, 50, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_pMap.reset();
    delete g_pMapLink, g_pMapLink = nullptr;
    MapRecordStruct r = TestMapRecord(1);
    r.Links[r.nLinkCount++] = c.link;
    MapClass& map = LoadOne(Ground(400, 300), r);
    int target = -1, open = -1;
    EXPECT_EQ(map.CheckLinkArea(c.l, c.t, c.r, c.b, &target, &open), c.hit);
    // A miss writes 0 and does not leave the caller's value.
    EXPECT_EQ(target, c.hit ? 2 : 0);
    // Every probe box is a single point, so the point query has to agree with the box query.
    EXPECT_EQ(map.CheckLinkAreaAt(c.l, c.t, &target, &open), c.hit);
  }
}

TEST_F(MapLinksTest, ClosedLinksStillAnswerAndTheFirstOverlapWins) {
  MapRecordStruct r = TestMapRecord(1);
  // Its flag is still clear, so the link is closed, yet it hides the open link 3 where the two
  // overlap. The caller learns of this only through the open value.
  AddLink(r, 2, 100, 100, 200, 200, 50, 0);  // closed until flag 50
  AddLink(r, 3, 150, 150, 250, 250);
  MapClass& map = LoadOne(Ground(400, 300), r);
  int target = 0, open = -1;
  EXPECT_EQ(map.CheckLinkArea(160, 160, 170, 170, &target, &open), 1);
  EXPECT_EQ(target, 2) << "the first of two overlapping links";
  EXPECT_EQ(open, 0);
  g_pGameEvent->SetEventFlag(50);
  map.CheckLinkArea(160, 160, 170, 170, &target, &open);
  EXPECT_EQ(open, 1);
  // Cleared first, so that the debug bit alone can be what opens the link.
  g_pGameEvent->ClearEventFlag(50);
  g_DebugFlags = 0x20;
  map.CheckLinkArea(160, 160, 170, 170, &target, &open);
  EXPECT_EQ(open, 1) << "debug bit 0x20 opens every link";
  g_DebugFlags = 0;
  EXPECT_EQ(map.CheckLinkArea(240, 240, 245, 245, &target, &open), 1);
  EXPECT_EQ(target, 3);
  EXPECT_EQ(map.CheckLinkArea(0, 0, 5, 5, &target, &open), 0);
  EXPECT_EQ(target, 0);
}

TEST_F(MapLinksTest, TheWorldExitIsTestedAsStoredAfterTheLinks) {
  MapRecordStruct r = TestMapRecord(1);
  r.bWorldExit = 1;
  // Only 10 pixels wide: if it were widened like a link, the probe at x 311 would hit.
  r.nWorldLeft = 300, r.nWorldTop = 10, r.nWorldRight = 310, r.nWorldBottom = 20;
  MapClass& map = LoadOne(Ground(400, 300), r);
  int target = 0, open = 0;
  EXPECT_EQ(map.CheckLinkArea(305, 15, 306, 16, &target, &open), 2);
  EXPECT_EQ(target, 1);
  EXPECT_EQ(open, 1) << "flags 0 and 0: always open";
  EXPECT_EQ(map.CheckLinkArea(311, 15, 320, 16, &target, &open), 0) << "not widened";
  EXPECT_EQ(map.CheckLinkAreaAt(310, 20, &target, &open), 2) << "edges included";
  int x = 0, y = 0;
  // The last argument 1 asks for the world exit's centre: (300 + 310) / 2 = 305 and (10 + 20) / 2
  // = 15.
  EXPECT_EQ(map.GetEntryPosition(&x, &y, 0, 0, 10, 10, 1), 1);
  EXPECT_EQ(x, 305);
  EXPECT_EQ(y, 15);
}

TEST_F(MapLinksTest, ArrivalTakesTheLinkBackToThePreviousMap) {
  MapRecordStruct one = TestMapRecord(1), two = TestMapRecord(2);
  AddLink(one, 2, 100, 100, 120, 120);
  AddLink(two, 3, 20, 20, 40, 40);
  // The link back to map 1 stands second on purpose; taking simply the first link would give (30,
  // 30) and not (210, 120).
  AddLink(two, 1, 200, 100, 220, 140);
  MakeMap({one, two, TestMapRecord(3)});
  PutMapData(1, Ground(400, 300));
  PutMapData(2, Ground(400, 300));
  // The map remembers where it came from, so loading 1 and then 2 is what makes 1 the previous
  // map.
  ASSERT_EQ(m_pMap->LoadMap(1), 1);
  ASSERT_EQ(m_pMap->LoadMap(2), 1);
  int x = 0, y = 0;
  EXPECT_EQ(m_pMap->GetEntryPosition(&x, &y, 0, 0, 10, 10, 0), 1);
  EXPECT_EQ(x, 210);
  EXPECT_EQ(y, 120);
  ASSERT_EQ(m_pMap->LoadMap(2), 1);  // from 2 itself: no link back, so link 1
  m_pMap->GetEntryPosition(&x, &y, 0, 0, 10, 10, 0);
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 30);
}

TEST_F(MapLinksTest, ABlockedLinkCentreMovesWithinTwentyPixels) {
  MapRecordStruct r = TestMapRecord(1), two = TestMapRecord(2);
  AddLink(r, 2, 190, 190, 210, 210);
  SampleMapData data = Ground(400, 300);
  // The hole covers 195..204 both ways, exactly the 10 x 10 box around the link's centre (200,
  // 200), so no cell there is walkable.
  data.ClearAttributes(195, 195, 205, 205, 0x01);  // a pillar on the link's centre
  MakeMap({r, two});
  PutMapData(1, data);
  ASSERT_EQ(m_pMap->LoadMap(1), 1);
  // The new place is drawn at random; the fixed seed makes each run try the same points.
  ResetRandomSeed();
  int x = 0, y = 0;
  EXPECT_EQ(m_pMap->GetEntryPosition(&x, &y, 0, 0, 10, 10, 0), 1);
  EXPECT_NE(std::pair(x, y), std::pair(200, 200));
  EXPECT_LE(std::abs(x - 200), 20);
  EXPECT_LE(std::abs(y - 200), 20);
  // The moved point must itself pass the stop test for the same box.
  EXPECT_EQ(m_pMap->CheckStopArea(x, y, 0, 0, 10, 10), 2);
  // Without links the position stays.
  PutMapData(2, Ground(64, 64));
  ASSERT_EQ(m_pMap->LoadMap(2), 1);
  x = y = 7;
  EXPECT_EQ(m_pMap->GetEntryPosition(&x, &y, 0, 0, 10, 10, 0), 0);
  EXPECT_EQ(x + y, 14);
}

TEST_F(MapLinksTest, EventsFireForTheirManWhileTheConditionHolds) {
  RoleManGroupControlClass party;
  g_pRoleManGroupControl = &party;
  party.SetNowRoleIndex(3);
  // Man 0 stands for the role under control, here 3. The second event has flag 12 both in its
  // condition and as the flag it sets, so firing ends its own condition.
  const std::vector<MapEventRecordStruct> events = {
      {100, 100, 200, 200, 7, 0, 0, 11, 0},   // man 7 only, always
      {100, 100, 200, 200, 0, 0, 12, 12, 0},  // the controlled role, once
      {300, 300, 310, 310, 7, 0, 0, 13, 0},   // touching edges
  };
  MakeMap({TestMapRecord(1), TestMapRecord(2)}, {events, {}});
  PutMapData(1, Ground(400, 400));
  ASSERT_EQ(m_pMap->LoadMap(1), 1);
  EXPECT_EQ(m_pMap->GetMapEvents()->GetEventCount(), 3);
  EventClass& flags = *g_pGameEvent;
  m_pMap->TriggerMapEvents(8, RECT{150, 150, 160, 160});
  EXPECT_EQ(flags.GetEventFlag(11) + flags.GetEventFlag(12), 0u) << "man 8 is neither 7 nor controlled";
  m_pMap->TriggerMapEvents(7, RECT{150, 150, 160, 160});
  EXPECT_EQ(flags.GetEventFlag(11), 1u);
  EXPECT_EQ(flags.GetEventFlag(12), 0u);
  // Cleared so that the next check shows whether role 3 fires man 7's event, and not what is left
  // from this call.
  flags.ClearEventFlag(11);
  m_pMap->TriggerMapEvents(3, RECT{150, 150, 160, 160});
  EXPECT_EQ(flags.GetEventFlag(11), 0u);
  EXPECT_EQ(flags.GetEventFlag(12), 1u);
  m_pMap->TriggerMapEvents(7, RECT{310, 310, 320, 320});
  EXPECT_EQ(flags.GetEventFlag(13), 1u) << "touching edges fire";
  flags.ClearEventFlag(13);
  // Left edge 311 is one past the area's right edge 310; only an equal edge counts as touching.
  m_pMap->TriggerMapEvents(7, RECT{311, 300, 320, 320});
  EXPECT_EQ(flags.GetEventFlag(13), 0u);
  // The party is a local of this test, so the global must not keep pointing at it.
  g_pRoleManGroupControl = nullptr;
}

TEST_F(MapLinksTest, TablesWhoseCountsDoNotFitTheirFilesEndTheProgram) {
  MapRecordStruct wide = TestMapRecord(1);
  wide.nLinkCount = 41;
  MapRecordStruct negative = TestMapRecord(1);
  negative.nLinkCount = -1;
  struct Case {
    const char* what;
    std::string links;
    std::string events;
  };
  const std::string goodLinks = MapLinkTableBytes({TestMapRecord(1)});
  const std::string goodEvents = MapEventTableBytes({{}});
  LeWriter pastEnd;
  // The offset 44 + 12 = 56 is where the file ends, so even one record of 36 bytes reaches past
  // it.
  pastEnd.I32(1).U32(44 + 12).U32(0);  // one event that is not there
  LeWriter hugeCount;
  // This count times 36 bytes does not fit into 32 bits, so a check on a wrapped product could
  // pass by mistake.
  hugeCount.I32(0x7FFFFFFF).U32(44).U32(0);
  // The third case announces 2 link records but carries the bytes of one, taken from behind the
  // 44-byte header. The last announces 3 maps with no index at all.
  const Case cases[] = {
      {"41 links", MapLinkTableBytes({wide}), goodEvents},
      {"-1 links", MapLinkTableBytes({negative}), goodEvents},
      {"records past the end", TableFile("LinkId", 2, LeWriter().Bytes(goodLinks.substr(44))), goodEvents},
      {"an event past the end", goodLinks, TableFile("EventId", 1, pastEnd)},
      {"an event count past the end", goodLinks, TableFile("EventId", 1, hugeCount)},
      {"maps past the end", goodLinks, TableFile("EventId", 3, LeWriter())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_pMap.reset();
    delete g_pMapLink, g_pMapLink = nullptr;
    PutTable(SmallMapLinkFileName, SmallMapLinkFileIdStr, kTestLinkFile, "LinkId", c.links);
    PutTable(MapEventFileName, MapEventFileIdStr, kTestEventFile, "EventId", c.events);
    // Both objects are made inside, because damaged links and damaged events end the program at
    // different steps.
    const FatalOutcome out = RunFatal([&] {
      g_pMapLink = new MapLinkTable;
      m_pMap = std::make_unique<MapClass>(g_pMapLink, 0);
    });
    EXPECT_EQ(out.code, FILE_ERROR_FORMAT);
  }
}

TEST_F(MapLinksTest, MissingTablesAndMapIdsOutsideTheEventTableAreFatal) {
  // Names a file that was never written, so the table fails at opening it.
  std::strcpy(SmallMapLinkFileName, "Data\\None.dat");
  FatalOutcome out = RunFatal([] { MapLinkTable table; });
  EXPECT_EQ(out.message, "InitSmallMapLinkTable");
  EXPECT_EQ(out.code, 0);
  // Two maps linked, events for one only.
  MakeMap({TestMapRecord(1)});
  PutLinks({TestMapRecord(1), TestMapRecord(2)});
  // The map still points at the table deleted here, so it is given the new one before anything is
  // loaded. Its event table was read earlier and knows one map, so map 2 passes the links and
  // fails at the events.
  delete g_pMapLink;
  g_pMapLink = new MapLinkTable;
  m_pMap->m_pLinkTable = g_pMapLink;
  PutMapData(2, Ground(64, 64));
  out = RunFatal([&] { m_pMap->LoadMap(2); });
  EXPECT_EQ(out.message, "Map Event Map id error");
}

TEST_F(MapLinksTest, TheWorldTableIsLookedUpBySmallMap) {
  MakeMap({TestMapRecord(1)});
  EXPECT_EQ(g_pMapLink->FindWorldRecord(1), nullptr) << "not loaded";
  LeWriter body;
  // The small map number follows four integers and the 40-byte name. Maps 4, 2, 2 make records 2
  // and 3 share small map 2, and the lookup must answer with the first of them.
  for (int map : {4, 2, 2}) body.I32(0).I32(0).I32(0).I32(0).Fixed(std::string(45, 'n'), 40).I32(map).Zeros(48);
  PutTable(BigMapLinkFileName, BigMapLinkFileIdStr, "Data\\BigMapLink.dat", "WorldId", TableFile("WorldId", 3, body));
  g_pMapLink->LoadWorldLinkTable();
  EXPECT_EQ(g_pMapLink->GetWorldCount(), 3);
  EXPECT_EQ(g_pMapLink->FindWorldRecord(2), g_pMapLink->GetWorldRecord(2));
  EXPECT_EQ(g_pMapLink->FindWorldRecord(5), nullptr);
  // Record numbers run from 1 to the count, so 4 is past the three records and gives null.
  EXPECT_EQ(g_pMapLink->GetWorldRecord(4), nullptr);
  EXPECT_EQ(std::strlen(g_pMapLink->GetWorldRecord(1)->szName), 39u) << "the name ends inside its field";
}

TEST_F(MapLinksTest, JumpsAreOpenWhileTheirFlagIsClear) {
  LeWriter body;
  // Two records of a kind and a flag: jump 1 is kind 0 with flag 40, jump 2 is kind 1 with flag 0.
  // Only kind 0 with its flag clear is open.
  body.U32(0).U32(40).U32(1).U32(0);
  PutTable(MapJumpFileName, MapJumpFileIdStr, "Data\\MapJump.dat", "JumpId", TableFile("JumpId", 2, body));
  MapJump jumps;
  EXPECT_EQ(jumps.GetCount(), 2);
  EXPECT_EQ(jumps.IsJumpOpen(1), 1);
  g_pGameEvent->SetEventFlag(40);
  EXPECT_EQ(jumps.IsJumpOpen(1), 0);
  EXPECT_EQ(jumps.IsJumpOpen(2), 0) << "kind 1";
  EXPECT_EQ(jumps.IsJumpOpen(3), 0);
  g_DebugFlags = 0x40;
  // The debug bit is asked before the range, so even jump 3, which the table does not have, counts
  // as open.
  EXPECT_EQ(jumps.IsJumpOpen(3), 1);
  g_DebugFlags = 0;
  // Three jumps are announced over the bytes of two. The message is then the file's name, which
  // tells the damaged table from the others.
  PutFile("Data\\MapJump.dat", TableFile("JumpId", 3, body));
  const FatalOutcome out = RunFatal([] { MapJump bad; });
  EXPECT_EQ(out.code, FILE_ERROR_FORMAT);
  EXPECT_EQ(out.message, "Data\\MapJump.dat");
}

}  // namespace
}  // namespace wq7::test
