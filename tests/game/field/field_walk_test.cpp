// The walking field on the real game (sample set, test clock, scripted mouse and keys): a new
// game on map 1 with its people, clicking and holding to walk, Esc and the main menu, hovering
// people and chests; map changes through a link; autosaves, chests and the idle action.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/core/shell_globals.h"
#include "platform/win32/win_input.h"
#include "base/core/clock.h"
#include "base/gfx/screen_layer.h"
#include "game/core/shell_globals.h"
#include "platform/win32/win_input.h"
#include "game/core/data_library.h"
#include "game/core/game_links.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/data/event_class.h"
#include "game/data/item_bag.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/field/map_class.h"
#include "game/field/people_class.h"
#include "game/field/schedule_class.h"
#include "game/gui/input/mouse_cursor.h"
#include "game/gui/panels/general_menu.h"
#include "game/gui/windows/menu_select.h"
#include "platform/datalib/default_data_class.h"
#include "platform/win32/input_script.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"
#include "platform/win32/win_window.h"
#include "apps/sampledata/schedule_file_writer.h"
#include "tests/game/field/field_men.h"
#include "tests/game/shell/game_fixture.h"

namespace wq7::test {
namespace {

constexpr int kWalkTownsman = 33;
constexpr int kWalkOreChest = 41;
constexpr DWORD kFieldWalkSeed = 11;

class FieldWalkFixture : public GameFixture {
 protected:
  // A fixed seed: the map's wanderers walk the same way in every run (a wandering enemy that
  // strays under a pointed chest changes the cursor).
  FieldWalkFixture() { FixRandomSeed(kFieldWalkSeed); }
  ~FieldWalkFixture() override { ClearFixedRandomSeed(); }
  void SetUp() override {
    // The direct start (no title video) first, then the new game as the title starts it.
    SetTestClock(100000);
    ASSERT_EQ(StartGame("MAP=1 /w"), 1);
    g_pPeople->InitStartNewGame(g_pMapData, g_pDefaultData->GetDefaultData(394), nullptr);
    g_GameState.FrameInterval = 0;  // every Frame runs the field
  }
  static PeopleClass& P() { return *g_pPeople; }
  static RoleManClass* Lead() { return g_pPeople->GetLeadRole(); }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // The pointer to a point of the game's client area.
  static void PointAt(int x, int y) {
    POINT p{x, y};
    ClientToScreen(g_hMainWnd, &p);
    ScriptMouseMove(p.x, p.y);
  }
  static void Press() {
    ScriptMouseButton(0, true);
    Frame();
  }
  static void Release() {
    ScriptMouseButton(0, false);
    Frame();
  }
  static int Cursor() { return g_pMouseCursor ? g_pMouseCursor->GetSequence() : -1; }
  static ManClass* FindMan(int nId) { return FindFieldMan(nId); }
  // The centre of a man's frame on the screen.
  static POINT ScreenCentre(const ManClass* pMan) {
    int vx = 0, vy = 0;
    g_pMapData->GetViewOrigin(&vx, &vy);
    return {pMan->m_PosX + pMan->m_FrameOffsetX + pMan->m_FrameWidth / 2 - vx + g_iMapOffsetX,
            pMan->m_PosY + pMan->m_FrameOffsetY + pMan->m_FrameHeight / 2 - vy + g_iMapOffsetY};
  }
  static long Distance2(const ManClass* pMan, int x, int y) {
    const long dx = pMan->m_PosX - x, dy = pMan->m_PosY - y;
    return dx * dx + dy * dy;
  }
};

using FieldWalkTest = FieldWalkFixture;

// The new game shows map 1 with its people at their schedule places and the lead at the start;
// a click on open ground walks the lead there; holding the button 600 ms makes the lead follow
// the pointer every 150 ms, after the release too, until the next click.
TEST_F(FieldWalkTest, NewGameThenClickAndHoldWalkTheLead) {
  EXPECT_EQ(g_GameState.GameMode, 2);
  EXPECT_EQ(P().GetMapID(), 1);
  ASSERT_NE(Lead(), nullptr);
  EXPECT_EQ(Lead()->m_PosX, g_pDefaultData->GetDefaultData(3));
  EXPECT_EQ(Lead()->m_PosY, g_pDefaultData->GetDefaultData(4));
  ManClass* pTownsman = FindMan(kWalkTownsman);
  ASSERT_NE(pTownsman, nullptr);
  EXPECT_EQ(pTownsman->m_PosX, 300);
  EXPECT_EQ(pTownsman->m_PosY, 300);
  ASSERT_NE(FindMan(40), nullptr);
  EXPECT_EQ(FindMan(40)->m_PosX, 200);
  EXPECT_EQ(FindMan(kWalkOreChest)->m_PosY, 400);
  EXPECT_EQ(FindMan(35), nullptr) << "the child waits for story flag 305";
  PointAt(900, 700);
  Frames(2);
  UINT w = 0;
  const std::vector<DWORD> screen = ReadScreen("field_new_game.png", &w);
  ASSERT_FALSE(screen.empty());
  int nLit = 0;
  for (DWORD c : screen) nLit += (c & 0xFFFFFF) != 0;
  EXPECT_GT(nLit, static_cast<int>(screen.size()) * 9 / 10) << "the map fills the screen";

  // A click on open ground: the lead sets off along its route to the point.
  PointAt(300, 600);
  Press();
  Release();
  EXPECT_EQ(P().m_iArmedSmallMapJump, 0);
  EXPECT_TRUE(Lead()->IsWalking());
  EXPECT_EQ(Lead()->m_TargetX, 300);
  EXPECT_EQ(Lead()->m_TargetY, 600);
  const long nStart = Distance2(Lead(), 300, 600);
  Frames(6);
  EXPECT_LT(Distance2(Lead(), 300, 600), nStart) << Lead()->m_PosX << "," << Lead()->m_PosY;

  // Holding (after the second-click window of the first click): after 500 ms the lead follows
  // the pointer every 150 ms.
  AdvanceTestClock(300);
  Frame();
  PointAt(500, 650);
  Press();
  AdvanceTestClock(600);
  Frame();
  EXPECT_EQ(P().m_MouseHold[kHoldRepeat], 1);
  PointAt(150, 650);
  AdvanceTestClock(150);
  Frame();
  int vx = 0, vy = 0;
  g_pMapData->GetViewOrigin(&vx, &vy);
  EXPECT_EQ(Lead()->m_TargetX, 150 + vx) << "re-targeted at the pointer";
  Release();
  EXPECT_EQ(P().m_MouseHold[kHoldRepeat], 1) << "the release only arms the block";
  PointAt(150, 500);
  AdvanceTestClock(150);
  Frame();
  g_pMapData->GetViewOrigin(&vx, &vy);
  EXPECT_EQ(Lead()->m_TargetY, 500 + vy) << "still following";
  Press();
  Release();
  EXPECT_EQ(P().m_MouseHold[kHoldRepeat], 0) << "the next click ends it";
}

// Esc stops the lead and opens the main menu, whose Esc gives the field back; with the lead off
// the screen Esc only recentres. Hovering the townsman shows its name tag and cursor 16; the
// ore chest needs a level no member has: cursor 17 and its click does nothing.
TEST_F(FieldWalkTest, EscHoverAndTheOreChest) {
  Frames(4);
  PointAt(300, 600);
  Press();
  Release();
  ASSERT_TRUE(Lead()->IsWalking());
  ScriptKeyPress(VK_ESCAPE);
  Frame();
  EXPECT_FALSE(Lead()->IsWalking());
  EXPECT_EQ(g_GameState.GameMode, 46);
  ScriptKeyPress(VK_ESCAPE);
  Frames(3);
  EXPECT_EQ(g_GameState.GameMode, 2);

  // Off screen: only the view moves.
  Frames(10);
  Lead()->SetPosition(1200, 900);
  g_pMapData->SetViewOrigin(0, 0);
  ScriptKeyPress(VK_ESCAPE);
  Frame();
  EXPECT_EQ(g_GameState.GameMode, 2);
  int vx = 0, vy = 0;
  g_pMapData->GetViewOrigin(&vx, &vy);
  EXPECT_GT(vx, 0);
  EXPECT_GT(vy, 0);
  Lead()->SetPosition(400, 300);
  g_pMapData->SetViewOrigin(0, 0);
  Frames(2);

  // Hovering the townsman (waiting 2 s at his first place).
  ManClass* pTownsman = FindMan(kWalkTownsman);
  const POINT t = ScreenCentre(pTownsman);
  UINT w = 0;
  const std::vector<DWORD> plain = ReadScreen("field_no_tag.png", &w);
  PointAt(t.x, t.y);
  Frames(2);
  DWORD dwKinds = 0;
  EXPECT_EQ(P().FindManAtPoint(t.x, t.y, &dwKinds), pTownsman) << t.x << "," << t.y << " at " << pTownsman->m_PosX
                                                               << "," << pTownsman->m_PosY << " frame "
                                                               << pTownsman->m_FrameWidth;
  EXPECT_EQ(Cursor(), 16);
  // The name tag is drawn above him (the frame clears the request once drawn).
  const std::vector<DWORD> tagged = ReadScreen("field_name_tag.png", &w);
  int nChanged = 0;
  for (int y = std::max(0, t.y - 120); y < t.y; ++y)
    for (int x = std::max(0, t.x - 100); x < t.x + 100; ++x)
      nChanged += tagged[static_cast<size_t>(y) * w + x] != plain[static_cast<size_t>(y) * w + x];
  EXPECT_GT(nChanged, 200);

  // The ore chest: no member has ability level 2.
  ManClass* pOre = FindMan(kWalkOreChest);
  const POINT o = ScreenCentre(pOre);
  PointAt(o.x, o.y);
  Frames(2);
  EXPECT_EQ(Cursor(), 17);
  Press();
  Release();
  Frames(3);
  EXPECT_FALSE(Lead()->IsWalking()) << "the click is ignored";
}

using FieldMapChangeTest = FieldWalkFixture;

// Walking onto the link to map 2 enters map 2: previous id 1, the lead at the link back, the
// map's music, no jump armed, the frame shows map 2 centred; the arrival link does not fire
// until the lead left every link area; a change in mode 28 ends in mode 2 and an explicit
// place is taken.
TEST_F(FieldMapChangeTest, LinkEntersMapTwo) {
  // The blocking fades wait on the real clock: left out under the test clock.
  g_GameLinks.pfnFullScreenFadeOut = g_GameLinks.pfnFullScreenFadeIn = nullptr;
  Frames(2);
  Lead()->SetPosition(1185, 480);
  Lead()->CenterMapOnMan();
  Frames(2);
  int vx = 0, vy = 0;
  g_pMapData->GetViewOrigin(&vx, &vy);
  PointAt(1220 - vx + g_iMapOffsetX, 480 - vy + g_iMapOffsetY);
  Press();
  Release();
  for (int i = 0; i < 40 && P().GetMapID() == 1; ++i) Frame();
  ASSERT_EQ(P().GetMapID(), 2);
  EXPECT_EQ(g_pMapData->GetPrevMapID(), 1);
  EXPECT_EQ(g_GameState.MapMusic, 2);
  EXPECT_EQ(P().m_iArmedSmallMapJump, 0);
  EXPECT_EQ(P().m_bOnJumpArea, 1);
  // The link back on map 2 is (40, 200)..(80, 280).
  EXPECT_GE(Lead()->m_PosX, 20);
  EXPECT_LE(Lead()->m_PosX, 100);
  EXPECT_GE(Lead()->m_PosY, 180);
  EXPECT_LE(Lead()->m_PosY, 300);
  Frame();
  UINT w = 0;
  const std::vector<DWORD> screen = ReadScreen("field_map_two.png", &w);
  ASSERT_FALSE(screen.empty());
  const int h = static_cast<int>(screen.size() / w);
  // A 640 x 480 map is centred on the 1024 x 768 screen: black around it (the map toolbar sits in
  // the bottom right corner), the picture inside.
  EXPECT_EQ(screen[5 * w + 5] & 0xFFFFFF, 0u);
  EXPECT_EQ(screen[static_cast<size_t>(h - 5) * w + 5] & 0xFFFFFF, 0u);
  EXPECT_EQ(screen[static_cast<size_t>(h / 2) * w + w - 5] & 0xFFFFFF, 0u);
  EXPECT_NE(screen[static_cast<size_t>(h / 2 + 150) * w + w / 2 + 200] & 0xFFFFFF, 0u);

  // Standing on the arrival link: nothing fires, the flag stays until the lead leaves.
  P().m_iArmedSmallMapJump = 1;
  P().m_bOnJumpArea = 1;
  Lead()->SetPosition(60, 240);
  EXPECT_TRUE(P().CheckLinkJump()) << "an armed link fires";
  ASSERT_EQ(P().GetMapID(), 1);
  P().RoleEnterOtherSmallMap(2, 60, 240);
  EXPECT_EQ(Lead()->m_PosX, 60);
  EXPECT_FALSE(P().CheckLinkJump());
  EXPECT_EQ(P().m_bOnJumpArea, 1) << "still on the link";
  Lead()->SetPosition(300, 440);
  EXPECT_FALSE(P().CheckLinkJump());
  EXPECT_EQ(P().m_bOnJumpArea, 0);

  // Mode 28 ends in mode 2.
  g_GameState.GameMode = 28;
  P().RoleEnterOtherSmallMap(1, 500, 700);
  EXPECT_EQ(g_GameState.GameMode, 2);
  EXPECT_EQ(Lead()->m_PosX, 500);
  EXPECT_EQ(Lead()->m_PosY, 700);
}

// Map 2's three event areas of kinds 1, 2 and 3 (the heroes' events) get markers 343, 344 and
// 345 on entry: extra people at the areas' centres with bit 1 and kinds 0x2880, drawn as the
// yellow, green and red diamonds above those centres.
TEST_F(FieldMapChangeTest, EnteringAMapPlacesItsEventMarkers) {
  g_GameLinks.pfnFullScreenFadeOut = g_GameLinks.pfnFullScreenFadeIn = nullptr;
  Frames(2);
  P().RoleEnterOtherSmallMap(2, 450, 250);
  ASSERT_EQ(P().GetMapID(), 2);
  ASSERT_EQ(P().m_iExtraCount, 3);
  struct Marker {
    int nId, nImage, x, y;
    DWORD dwColour;  // of the diamond's middle, as the 16-bit screen shows it
  };
  const Marker markers[] = {{343, 5002, 120, 440, 0xF8DC28}, {344, 5003, 180, 440, 0x28C83C}, {345, 5004, 240, 440, 0xE82828}};
  Frame();
  UINT w = 0;
  const std::vector<DWORD> screen = ReadScreen("field_event_markers.png", &w);
  int vx = 0, vy = 0;
  g_pMapData->GetViewOrigin(&vx, &vy);
  for (int k = 0; k < 3; ++k) {
    const Marker& m = markers[k];
    SCOPED_TRACE(m.nId);
    ManClass* pMan = P().GetExtraMan(k + 1);
    ASSERT_NE(pMan, nullptr);
    EXPECT_EQ(pMan->GetManID(), m.nId);
    EXPECT_EQ(pMan->GetManInfo()->DefaultImageID, m.nImage);
    EXPECT_EQ(pMan->m_PosX, m.x);
    EXPECT_EQ(pMan->m_PosY, m.y);
    EXPECT_EQ(pMan->GetKindFlag(), 0x2880u);
    EXPECT_NE(pMan->TestStatusFlag(1), 0u);
    // The diamond's middle, 32 pixels above the foot; channels to the screen's 5 or 6 bits.
    const int sx = m.x - vx + g_iMapOffsetX, sy = m.y - 32 - vy + g_iMapOffsetY;
    const DWORD c = screen[static_cast<size_t>(sy) * w + sx] & 0xFFFFFF;
    for (int shift : {16, 8, 0})
      EXPECT_NEAR(static_cast<int>((c >> shift) & 0xFF), static_cast<int>((m.dwColour >> shift) & 0xFF), 8) << shift;
  }
}

}  // namespace
}  // namespace wq7::test

namespace wq7::test {
namespace {

// The schedule pass on the started game, with schedule files of maps 97..99 written beside the
// sample ones (the lists emptied first).
class FieldSchedulePassTest : public FieldWalkFixture {
 protected:
  void TearDown() override {
    for (const std::string& f : m_Files) std::filesystem::remove(f);
  }
  void WriteSchedule(int nMap, const std::vector<std::vector<sampledata::ScheduleEntrySpec>>& groups) {
    const std::string bytes = sampledata::ScheduleFileBytes("WQ7 Schedule", groups);
    for (const char* folder : {"Bin/Schedule/", "ZV/Bin/Schedule/"}) {
      char sz[64];
      std::snprintf(sz, sizeof sz, "%sNPC%03d.bin", folder, nMap);
      std::ofstream(sz, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      m_Files.push_back(sz);
    }
  }
  static sampledata::ScheduleEntrySpec Entry(int nId, int nKind, int x, int y) {
    sampledata::ScheduleEntrySpec e;
    e.nId = nId, e.nKind = nKind;
    e.steps = {sampledata::ScheduleStepAt(x, y)};
    return e;
  }
  std::vector<std::string> m_Files;
};

// A made entry whose list is full stops the pass: the rest of its group and the later groups
// are not made.
TEST_F(FieldSchedulePassTest, AFullListStopsThePass) {
  std::vector<sampledata::ScheduleEntrySpec> chests;
  for (int i = 0; i <= kFieldObjectMax; ++i)
    chests.push_back(Entry(40, kScheduleKindChest | kScheduleKindObject, 100 + 10 * i, 700));
  WriteSchedule(97, {chests, {Entry(kWalkTownsman, kScheduleKindPerson, 300, 300)}});
  P().ReleaseAllMen();
  EXPECT_FALSE(P().EnterSchedule(97));
  EXPECT_EQ(P().m_iObjectCount, kFieldObjectMax);
  EXPECT_EQ(P().m_iNpcCount, 0) << "the next group is not reached";
  int nPosition = -1, nKind = -1;
  P().GetSchedule()->GetEntrySlot(0, kFieldObjectMax + 1, &nPosition, &nKind);
  EXPECT_EQ(nPosition, 0);
}

// A party member outside the team shows once, as a map person with its role's look; the
// controlled role's entry starts its scripted walk, takes slot 1 of the people and sets field
// state 1.
TEST_F(FieldSchedulePassTest, PartyMembersOnTheSchedule) {
  RoleManGroupClass* pGroup = g_pRoleManGroupControl->GetNowRoleManGroup();
  ASSERT_NE(pGroup, nullptr);
  // The battle's helper (role 19), a member of the party who has left the team.
  constexpr int kHelper = 19;
  RoleManClass* pHelper = pGroup->InsertRoleData(kHelper, true, true, false);
  ASSERT_NE(pHelper, nullptr);
  ASSERT_EQ(pGroup->GetRoleManPtr(kHelper), pHelper);
  ASSERT_FALSE(pGroup->IsRoleManInTeam(kHelper));
  WriteSchedule(98, {{Entry(kHelper, kScheduleKindPerson, 500, 500)}});
  P().ReleaseAllMen();
  EXPECT_TRUE(P().EnterSchedule(98));
  ASSERT_EQ(P().m_iNpcCount, 1);
  ManClass* pShown = P().m_pNpcMan[0];
  EXPECT_EQ(pShown->GetManID(), kHelper);
  EXPECT_EQ(pShown->GetManInfo()->DefaultImageID, pHelper->GetManInfo()->DefaultImageID);
  EXPECT_NE(pShown, static_cast<ManClass*>(pHelper));
  EXPECT_TRUE(P().UpdateSchedules());
  EXPECT_EQ(P().m_iNpcCount, 1) << "shown once";

  const int nLead = g_pRoleManGroupControl->GetNowRoleIndex();
  WriteSchedule(99, {{Entry(nLead, kScheduleKindPerson, 600, 500)}});
  P().ReleaseAllMen();
  P().SetFieldState(0);
  EXPECT_TRUE(P().EnterSchedule(99));
  EXPECT_EQ(P().m_iNpcCount, 0) << "the lead is not made again";
  EXPECT_EQ(P().GetFieldState(), 1);
  int nPosition = -1, nKind = -1;
  P().GetSchedule()->GetEntrySlot(0, 1, &nPosition, &nKind);
  EXPECT_EQ(nPosition, 1);
  EXPECT_EQ(nKind, kScheduleListPeople);
  EXPECT_EQ(P().GetSchedule()->GetEntryPresent(0, 1), 1);
}

class FieldServicesTest : public FieldWalkFixture {
 protected:
  static bool AutoSaved(int nFile) {
    char sz[64];
    std::snprintf(sz, sizeof sz, "Save/ZV/Qk_AutoWQ%02d.sav", nFile);
    return std::filesystem::exists(sz);
  }
  static void ForgetAutoSaves() {
    for (int n = 1; n <= 4; ++n) {
      char sz[64];
      std::snprintf(sz, sizeof sz, "Save/ZV/Qk_AutoWQ%02d.sav", n);
      std::filesystem::remove(sz);
    }
  }
};

// Slot n is file n + 1. 61 s of walking write slot 1; a script lock writes none; 12 minutes
// away from the walking field and one walking frame write slots 1, 2 and 3 in that frame; the
// field state 0 writes slot 0 only 3000 ms after state 1.
TEST_F(FieldServicesTest, AutoSaveTimers) {
  Frame();  // the timers start
  ForgetAutoSaves();
  AdvanceTestClock(61000);
  Frame();
  EXPECT_TRUE(AutoSaved(2));
  EXPECT_FALSE(AutoSaved(3));
  ForgetAutoSaves();
  P().m_bScriptLock = 1;
  AdvanceTestClock(61000);
  Frame();
  EXPECT_FALSE(AutoSaved(2)) << "a script holds the party";
  P().m_bScriptLock = 0;
  g_GameState.GameMode = 46;
  AdvanceTestClock(12 * 60000);
  g_GameState.GameMode = 2;
  Frame();
  EXPECT_TRUE(AutoSaved(2));
  EXPECT_TRUE(AutoSaved(3));
  EXPECT_TRUE(AutoSaved(4));
  EXPECT_FALSE(AutoSaved(1));

  P().SetFieldState(1);
  AdvanceTestClock(2999);
  P().SetFieldState(0);
  EXPECT_FALSE(AutoSaved(1));
  P().SetFieldState(1);
  AdvanceTestClock(3000);
  P().SetFieldState(0);
  EXPECT_TRUE(AutoSaved(1));
}

// A still lead starts timing with a delay of 20000 ms plus a seeded random number below 10000;
// once it passed it plays its action + 24 (the sample figure's idle actions); a click (when its second-click window is over)
// stops it and the lead returns to its own action.
TEST_F(FieldServicesTest, IdleActionPlaysAfterTheDelayAndAClickStopsIt) {
  Frames(2);
  RoleManClass* pLead = Lead();
  ASSERT_NE(pLead, nullptr);
  ASSERT_FALSE(pLead->IsWalking());
  g_GameState.FieldTimers = 1;  // as the title's start of a game sets it
  FieldIdleActionStruct& idle = P().m_IdleAction;
  idle.bTiming = 0;
  // The frame's only random number is the delay's (the men wait for the clock).
  constexpr DWORD kSeed = 4242;
  ResetRandomSeed(kSeed);
  const DWORD dwNext = kSeed * 214013u + 2531011u;
  const DWORD dwDelay = static_cast<DWORD>((dwNext >> 16) & 0x7FFF) % 10000 + 20000;
  Frame();
  ASSERT_EQ(idle.bTiming, 1);
  EXPECT_EQ(idle.dwDelay, dwDelay);
  const int nAction = pLead->GetNowAction();
  EXPECT_EQ(idle.nAction, nAction);

  // Each frame moves the test clock on by 33 ms before it runs.
  AdvanceTestClock(dwDelay - 1 - 33);
  Frame();
  EXPECT_EQ(idle.bPlaying, 0) << "a millisecond early";
  Frame();
  EXPECT_EQ(idle.bPlaying, 1);
  EXPECT_EQ(pLead->GetNowAction(), nAction + 24);

  PointAt(300, 600);
  Press();
  Release();
  EXPECT_EQ(idle.bPlaying, 1) << "the click's second-click window is open";
  AdvanceTestClock(300);
  Frame();
  EXPECT_EQ(idle.bPlaying, 0);
  EXPECT_NE(pLead->GetNowAction(), nAction + 24);
}

// A 3-item chest with 797 stacks in the bag stays shut and shows text 52, back to walking after
// a confirm; with 796 it opens, gives its contents after 5000 ms and the treasure window over
// the map waits for a confirm; a hidden chest skips the 5000 ms; a herb starts its timer.
TEST_F(FieldServicesTest, ChestsOpenWhenTheBagHasRoom) {
  Frames(2);
  ManClass* pChest = FindMan(40);
  ASSERT_NE(pChest, nullptr);
  ItemBagStruct* pBag = g_pRoleManGroupControl->GetNowRoleManGroup()->GetPlayerGroupItem();
  for (int i = pBag->nCount; i < 797; ++i) pBag->Stacks[i] = pBag->Stacks[1];
  pBag->nCount = 797;
  P().StartTreasure(pChest);
  EXPECT_EQ(g_GameState.GameMode, 17);
  Frame();
  EXPECT_EQ(g_GameState.GameMode, 3);
  P().ProcessMessage(WM_KEYDOWN, VK_RETURN, 0, 3);
  Frame();
  EXPECT_EQ(g_GameState.GameMode, 2);

  pBag->nCount = 796;
  UINT w = 0;
  P().StartTreasure(pChest);
  EXPECT_EQ(g_GameState.GameMode, 19);
  const int nMoney = g_pRoleManGroupControl->GetNowRoleManGroup()->GetPlayerMoney();
  AdvanceTestClock(4900);
  Frame();
  EXPECT_EQ(g_GameState.GameMode, 19) << "still opening";
  AdvanceTestClock(200);
  Frame();
  EXPECT_EQ(g_GameState.GameMode, 20);
  EXPECT_EQ(g_pRoleManGroupControl->GetNowRoleManGroup()->GetPlayerMoney(), nMoney + 200);
  EXPECT_EQ(pBag->nCount, 797) << "item 1 joined its stack, item 9 a new one";
  Frames(3);
  EXPECT_EQ(g_GameState.GameMode, 20) << "the window waits";
  const std::vector<DWORD> window = ReadScreen("field_treasure_window.png", &w);
  // The window (the notice panel) stands in the middle of the screen over the map: its inside
  // is one fill but for the texts, and the map shows again once it is closed.
  int pw = 0, ph = 0;
  ASSERT_TRUE(g_pGeneralMenu && g_pGeneralMenu->GetPanelSize(76, &pw, &ph));
  const int left = (GetScreenWidth() - pw) / 2, top = (GetScreenHeight() - ph) / 2;
  const DWORD fill = window[static_cast<size_t>(top + ph - 8) * w + left + pw / 2];
  int nFill = 0;
  for (int y = top + 4; y < top + ph - 4; ++y)
    for (int x = left + 4; x < left + pw - 4; ++x) nFill += window[static_cast<size_t>(y) * w + x] == fill;
  EXPECT_GT(nFill, (pw - 8) * (ph - 8) * 8 / 10);
  EXPECT_NE(window[static_cast<size_t>(top - 20) * w + left + pw / 2], fill) << "the map around it";

  // Each confirm (800 ms apart) turns a page: the money, item 1, item 9, then the window closes.
  int nConfirms = 0;
  while (g_GameState.GameMode == 20 && nConfirms < 6) {
    P().ProcessMessage(WM_KEYDOWN, VK_RETURN, 0, 20);
    AdvanceTestClock(900);
    Frame();
    ++nConfirms;
  }
  EXPECT_EQ(nConfirms, 3);
  EXPECT_EQ(g_GameState.GameMode, 2);
  Frame();
  const std::vector<DWORD> closed = ReadScreen("field_treasure_closed.png", &w);
  EXPECT_NE(closed[static_cast<size_t>(top + ph - 8) * w + left + pw / 2], fill);

  // A hidden chest: the opening ends at the next step.
  ManClass* pOre = FindMan(kWalkOreChest);
  pOre->SetKindFlag(pOre->GetKindFlag() | 0x8);
  P().StartTreasure(pOre);
  EXPECT_EQ(g_GameState.GameMode, 19);
  EXPECT_EQ(GetNowTime() - P().m_dwTreasureTime, 5000u);
  g_GameState.GameMode = 2;

  // The herb (object 43, 30 minutes): picking it starts its regrowth timer at this minute; an
  // ordinary chest starts none.
  ScheduleClass& schedule = *P().GetSchedule();
  const int nTimers = schedule.GetObjectTimerCount();
  pBag->nCount = 10;
  P().StartTreasure(pChest);
  EXPECT_EQ(g_GameState.GameMode, 19);
  EXPECT_EQ(schedule.GetObjectTimerCount(), nTimers);
  g_GameState.GameMode = 2;
  // The herb shows through its variant: found by its schedule entry.
  ManClass* pHerb = nullptr;
  for (int i = 0; i < P().m_iObjectCount; ++i)
    if (ManClass* p = P().m_pObjectMan[i]; p && p->m_pSchedule && p->m_pSchedule->nId == 43) pHerb = p;
  ASSERT_NE(pHerb, nullptr);
  P().StartTreasure(pHerb);
  EXPECT_EQ(g_GameState.GameMode, 19);
  ASSERT_EQ(schedule.GetObjectTimerCount(), nTimers + 1);
  const ObjectTimerStruct* pTimer = schedule.GetObjectTimer(nTimers);
  ASSERT_NE(pTimer, nullptr);
  EXPECT_EQ(pTimer->nFlag, pHerb->m_pSchedule->nWord2);
  EXPECT_EQ(pTimer->nPeriod, 30);
  EXPECT_EQ(pTimer->nStartMinute, GetPlayTimeMinute());
}


// A click on a chest (87 x 175 pixels, as tall as a person) walks the lead to it; the walk
// arrives beside it, the lead faces it and the chest opens (mode 19 with it as the treasure).
// A click on open ground on the way drops the chest: the lead stops where it was sent, shut.
struct ChestClickCase {
  const char* what;
  int nMap, nChest;
  int dx, dy;            // the lead's start, from the chest's position
  bool bClickElsewhere;  // a second click on open ground while the lead walks
};

TEST_F(FieldWalkTest, AClickOnAChestWalksTheLeadBesideItAndOpensIt) {
  g_GameLinks.pfnFullScreenFadeOut = g_GameLinks.pfnFullScreenFadeIn = nullptr;
  g_DebugFlags |= kDebugNoRandomBattles;
  const ChestClickCase cases[] = {
      {"map 1, from the west", 1, 40, -90, 20, false},
      {"map 2, from the south-west", 2, 41, -70, 70, false},
      {"map 1, another click on the way", 1, 40, -110, 20, true},
  };
  for (const ChestClickCase& c : cases) {
    SCOPED_TRACE(c.what);
    g_GameState.GameMode = 2;
    if (P().GetMapID() != c.nMap) P().RoleEnterOtherSmallMap(c.nMap, 300, 300);
    ASSERT_EQ(P().GetMapID(), c.nMap);
    ManClass* pChest = FindMan(c.nChest);
    ASSERT_NE(pChest, nullptr);
    pChest->RestartObjectAction();
    P().m_pTreasureMan = nullptr;
    Lead()->SetPosition(pChest->m_PosX + c.dx, pChest->m_PosY + c.dy);
    Lead()->CenterMapOnMan();
    AdvanceTestClock(400);
    Frames(2);
    const POINT target = ScreenCentre(pChest);
    PointAt(target.x, target.y);
    Frames(2);
    ASSERT_EQ(Cursor(), 13) << "the chest is under the pointer";
    Press();
    Release();
    ASSERT_TRUE(Lead()->IsWalking());
    if (c.bClickElsewhere) {
      Frames(4);
      AdvanceTestClock(400);  // past the second-click window
      PointAt(target.x - 110, target.y + 150);
      Press();
      Release();
    }
    for (int i = 0; i < 150 && g_GameState.GameMode == 2 && Lead()->IsWalking(); ++i) Frame();
    Frames(2);
    EXPECT_FALSE(Lead()->IsWalking());
    RECT rc{pChest->m_PosX, pChest->m_PosY, pChest->m_PosX, pChest->m_PosY};
    pChest->GetRect(&rc);
    const int gapX = std::max({0, static_cast<int>(rc.left) - Lead()->m_PosX, Lead()->m_PosX - static_cast<int>(rc.right)});
    const int gapY = std::max({0, static_cast<int>(rc.top) - Lead()->m_PosY, Lead()->m_PosY - static_cast<int>(rc.bottom)});
    if (c.bClickElsewhere) {
      EXPECT_EQ(g_GameState.GameMode, 2) << "the chest stays shut";
      EXPECT_EQ(P().m_pTreasureMan, nullptr);
      EXPECT_GT(gapX + gapY, 60) << Lead()->m_PosX << "," << Lead()->m_PosY;
      continue;
    }
    EXPECT_EQ(g_GameState.GameMode, 19) << "the chest opens";
    EXPECT_EQ(P().m_pTreasureMan, pChest);
    EXPECT_LE(gapX, 40) << Lead()->m_PosX << "," << Lead()->m_PosY;
    EXPECT_LE(gapY, 40) << Lead()->m_PosX << "," << Lead()->m_PosY;
  }
  g_GameState.GameMode = 2;
  g_DebugFlags &= ~kDebugNoRandomBattles;
}

}  // namespace
}  // namespace wq7::test
