// The field commands on a field object without a screen: a party of roles 2, 4 and 7 (4
// controlled) made in code, 9999 story flags, default data of our own. Dispatch (unlisted codes
// and group commands without a group change nothing), the confirmation cycle, flag and item
// tests, difficulty, hot keys, fades and holds, darkness, music, videos and the book's page,
// count-down, map changes and the commands' mended faults.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/core/data_library.h"
#include "base/gfx/screen_layer.h"
#include "game/core/all_design_file.h"
#include "game/core/bink_sdk.h"
#include "game/core/data_library.h"
#include "game/core/game_links.h"
#include "game/core/game_state.h"
#include "game/data/anim_script.h"
#include "game/data/event_class.h"
#include "game/data/game_data_hooks.h"
#include "game/data/item_bag.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/data/item_buy_class.h"
#include "game/field/auto_dialog.h"
#include "game/field/dialog.h"
#include "game/field/field_workshop.h"
#include "game/field/map_class.h"
#include "game/gui/windows/bubble_manager.h"
#include "game/field/people_class.h"
#include "game/field/schedule_class.h"
#include "game/shell/game_frame.h"
#include "platform/datalib/default_data_class.h"
#include "platform/datalib/source_data_file.h"
#include "platform/win32/win_time.h"
#include "tests/game/data/role_fixture.h"
#include "tests/support/le_writer.h"
#include "apps/sampledata/schedule_file_writer.h"

namespace wq7::test {
namespace {

// Default data of the fixture: difficulty flags, the item-count flags and item ids.
constexpr int kCmdDifficultyFlag = 500;   // values 282..284 -> flags 500..502
// The two flag blocks, 601..602 and 610..621, are kept apart so that the item-count test can tell
// by number which command a flag belongs to. Its loops run from the first flag of this block to
// the last of the next.
constexpr int kCmdCount520Flag = 601;     // values 328, 329 -> 601, 602
constexpr int kCmdCount521Flag = 610;     // values 330..341 -> 610..621
constexpr int kCmdGatherFlag = 700;     // value 208: role index i's arrival flag is 700 + i
constexpr int kCmdPetFlag = 810;        // value 271
// The four ids must stay consecutive: the item-count test computes the item of column i as
// kCmdItemA + i.
constexpr int kCmdItemA = 1, kCmdItemB = 2, kCmdItemC = 3, kCmdItemD = 4;  // values 345, 347, 349, 351

// What the fake hooks and the fake video saw, in call order. They capture nothing and have no link
// to the fixture, so they reach this record through the global pointer below.
struct FieldCmdRecords {
  std::vector<std::pair<int, int>> collected;  // (page, video)
  std::vector<std::string> fades;              // "out 1", "in 1"
  std::vector<BinkPlayRecord> requests;
  // Result the fake video gives for an open. A test sets it to 0 to make the opening fail.
  int bOpenResult = 1;
};
// Points at the running fixture's m_Rec from the constructor until the end of the destructor. The
// hooks use it without a null check, so it must be set before a command can reach them.
FieldCmdRecords* g_pFieldCmdRecords = nullptr;

// Stands in for the video library. Open stores a copy of the request, so a test can read it after
// the command has returned, and ProcessFrame answers 43, the mode in which the video test expects
// the game to be while playing.
struct FieldCmdVideo : AnimScriptVideo {
  int Open(BinkPlayRecord* p) override {
    g_pFieldCmdRecords->requests.push_back(*p);
    return g_pFieldCmdRecords->bOpenResult;
  }
  int ProcessFrame(int) override { return 43; }
  int GetFrameNumber() override { return 1; }
  CQKSurface* GetSurface() override { return nullptr; }
};

// Builds a field with a party around it and publishes its own members through the game's globals.
// Role 4 is controlled on purpose as the middle one of 2, 4 and 7: a walk through the party that
// wraps round gives 4, 7, 2, while one that only goes up gives 4, 7.
class FieldCommandTest : public RoleTest {
 protected:
  FieldCommandTest() : m_Events(9999) {
    g_pFieldCmdRecords = &m_Rec;
    // From here on time moves only by AdvanceTestClock, so frame and count-down results don't
    // depend on the speed of the machine.
    SetTestClock(100000);
    // The game state is global, so it is emptied first to keep out what an earlier test left. Mode
    // 2 is then the mode the tests expect commands to come back to.
    g_GameState = GameStateStruct{};
    g_GameState.GameMode = 2;
    g_pGameEvent = &m_Events;
    std::string text;
    // Adds one line of the source text, for example "DATA 282 500", which makes default value 282
    // equal to 500.
    auto datum = [&text](int i, int v) { text += "DATA " + std::to_string(i) + " " + std::to_string(v) + "\n"; };
    for (int d = 0; d < 3; ++d) datum(282 + d, kCmdDifficultyFlag + d);
    datum(328, kCmdCount520Flag), datum(329, kCmdCount520Flag + 1);
    // Twelve values in a row: 330 gives flag 610, 331 gives 611 and so on up to 341, which gives
    // 621.
    for (int d = 0; d < 12; ++d) datum(330 + d, kCmdCount521Flag + d);
    datum(345, kCmdItemA), datum(347, kCmdItemB), datum(349, kCmdItemC), datum(351, kCmdItemD);
    datum(208, kCmdGatherFlag), datum(271, kCmdPetFlag);
    PutFile("Cfg_ZV\\Source.txt", text);
    ResetSourceLibrary();
    g_pDefaultData = &m_DefaultData;
    Load();
    m_Control = std::make_unique<RoleManGroupControlClass>();
    g_pRoleManGroupControl = m_Control.get();
    for (int id : {2, 4, 7}) {
      RoleManClass* p = G().InsertRoleData(id, false, false, false);
      std::strcpy(p->GetManInfo()->Name, ("R" + std::to_string(id)).c_str());
      RoleDataStruct& d = *p->GetRoleData();
      // Current values lie well below their maximum, so that a change in either direction would
      // show and is not hidden by a limit.
      d.nMaxHP = 200, d.nHP = 30, d.nMaxMP = 100, d.nMP = 10;
    }
    m_Control->SetNowRoleIndex(4);
    ItemBagClear(G().GetPlayerGroupItem());
    m_pPeople = std::make_unique<PeopleClass>();
    // The game ties the group to the field when both are made: the notices draw the field.
    m_Control->SetMapAndPeople(nullptr, m_pPeople.get());
    g_GameLinks.pfnFullScreenFadeOut = [](int k) { g_pFieldCmdRecords->fades.push_back("out " + std::to_string(k)); };
    g_GameLinks.pfnFullScreenFadeIn = [](int k) { g_pFieldCmdRecords->fades.push_back("in " + std::to_string(k)); };
    g_GameDataHooks.pfnSetCollected = [](int nPage, int nId) { g_pFieldCmdRecords->collected.push_back({nPage, nId}); };
  }
  // Takes things down in reverse dependency order. The field loses its pointer to the player,
  // which the fixture owns, and goes first; the group's global is nulled before the group is
  // deleted. The record pointer is nulled last, after the links that write through it have been
  // reset.
  ~FieldCommandTest() override {
    if (m_pPeople && m_pPeople->m_pPlayAnimScript == m_pPlayer.get()) m_pPeople->m_pPlayAnimScript = nullptr;
    m_pPeople.reset();
    m_pPlayer.reset();
    g_pRoleManGroupControl = nullptr;
    m_Control.reset();
    g_pGameEvent = nullptr;
    g_pDefaultData = nullptr;
    ResetSourceLibrary();
    ResetGameLinks();
    g_GameState = GameStateStruct{};
    ClearTestClock();
    g_pFieldCmdRecords = nullptr;
  }

 public:
  // This and the next three are public because the check lambdas in the table of listed codes
  // receive a FieldCommandTest reference, through which a derived test may not use protected
  // members. The group comes from m_Control and not from the global, so it can still be inspected
  // after a test has set g_pRoleManGroupControl to null.
  RoleManGroupClass& G() { return *m_Control->GetNowRoleManGroup(); }
  PeopleClass& P() { return *m_pPeople; }
  // Runs one command at once, with 0 as the fourth argument. Many commands only change the mode or
  // the pending record here and need Frames to go on.
  void Run(int nCode, int a1 = 0, int a2 = 0) { P().RunEventCommand(nCode, a1, a2, 0); }
  bool Flag(int n) const { return m_Events.GetEventFlag(n) != 0; }

 protected:
  // Frames of the current game mode, 40 ms apart.
  void Frames(int n) {
    // The mode is read again for each frame, so a mode set by one frame decides what the next one
    // processes. A waiting command goes from 22 to 23 in this way.
    for (int i = 0; i < n; ++i) {
      AdvanceTestClock(40);
      P().ProcessFrame(g_GameState.GameMode);
    }
  }
  // A video player with a fake video and an empty script table.
  void MakePlayer() {
    // The table starts with a 40-byte field for the identification text, followed by a count of
    // zero. The text must be the same as the one copied into AnimScriptFileIdStr below.
    LeWriter table;
    table.Fixed("WQ7 AnimScript", 40).I32(0);
    PutFile("Data\\AnimScript.dat", table.str());
    std::strcpy(AnimScriptFileName, "Data\\AnimScript.dat");
    std::strcpy(AnimScriptFileIdStr, "WQ7 AnimScript");
    m_pPlayer = std::make_unique<PlayAnimScript>(&m_Video);
    // The two globals are needed only while the player is constructed. Emptying them keeps the
    // file name from reaching later tests.
    AnimScriptFileName[0] = AnimScriptFileIdStr[0] = 0;
    P().m_pPlayAnimScript = m_pPlayer.get();
  }

  EventClass m_Events;
  DefaultDataClass m_DefaultData;
  FieldCmdRecords m_Rec;
  FieldCmdVideo m_Video;
  std::unique_ptr<RoleManGroupControlClass> m_Control;
  std::unique_ptr<PeopleClass> m_pPeople;
  std::unique_ptr<PlayAnimScript> m_pPlayer;
};

// ---- Dispatch ----

// Everything a command could change, as bytes.
struct FieldCmdSnapshot {
  GameStateStruct state;
  std::vector<int> flags;
  EventCommand pending;
  DWORD fieldFlags;
  std::vector<int> roleWords;
};

// Copies the state by value, so the result doesn't follow later changes. The role words are six
// for each of three roles plus the money and the count of item A, 20 in all; all three roles must
// still be found by their id.
FieldCmdSnapshot TakeFieldCmdSnapshot(PeopleClass& p, EventClass& events, RoleManGroupClass& g) {
  FieldCmdSnapshot s{g_GameState, {}, p.m_PendingCommand, p.m_dwFieldFlags, {}};
  for (int f = 1; f < 9999; ++f) s.flags.push_back(static_cast<int>(events.GetEventFlag(f)));
  for (int id : {2, 4, 7}) {
    const RoleDataStruct& d = *g.GetRoleManPtr(id)->GetRoleData();
    s.roleWords.insert(s.roleWords.end(), {d.nHP, d.nMP, d.nMaxHP, d.nExperience, d.nLevel, d.nRoleFlags});
  }
  s.roleWords.push_back(g.GetPlayerMoney());
  s.roleWords.push_back(ItemBagGetItemCount(g.GetPlayerGroupItem(), kCmdItemA));
  return s;
}

bool SameFieldCmdSnapshot(const FieldCmdSnapshot& a, const FieldCmdSnapshot& b) {
  // The game state and the pending command are compared as raw bytes, so a new field in either
  // struct is covered without a change here. Role data is not: a new role value has to be added to
  // the list in TakeFieldCmdSnapshot.
  return std::memcmp(&a.state, &b.state, sizeof a.state) == 0 && a.flags == b.flags &&
         std::memcmp(&a.pending, &b.pending, sizeof a.pending) == 0 && a.fieldFlags == b.fieldFlags &&
         a.roleWords == b.roleWords;
}

TEST_F(FieldCommandTest, UnlistedCodesAndGroupCommandsWithoutAGroupChangeNothing) {
  // A set flag, some money and a stack of items come first, because a command that cleared or took
  // something would leave no trace on an empty state.
  m_Events.SetEventFlag(60);
  G().GetPlayerMoney() = 500;
  G().TeamGetItem(kCmdItemA, 5);
  // Taken once and used for both loops. A change made by one code therefore also fails the codes
  // after it, and the first trace reported names the one that caused it.
  const FieldCmdSnapshot before = TakeFieldCmdSnapshot(P(), m_Events, G());
  for (int code : {0, -5, 1, 6, 150, 181, 400, 412, 1000, 4, 53, 556, 961}) {
    SCOPED_TRACE(code);
    Run(code, 3, 7);
    EXPECT_TRUE(SameFieldCmdSnapshot(before, TakeFieldCmdSnapshot(P(), m_Events, G())));
  }
  // Without a current group the party's commands do nothing.
  g_pRoleManGroupControl = nullptr;
  // The arguments are such that the commands would have work to do. Codes 20, 23 and 32, for
  // example, add items, give experience and take money in other tests, so here it is the absent
  // group that stops them.
  const struct {
    int code, a1, a2;
  } groupCases[] = {{20, kCmdItemA, 3}, {21, kCmdItemA, 3}, {22, 100, 0}, {23, 50, 0}, {31, kCmdItemA, 2},
                    {32, 100, 0},       {72, 0, 50},        {74, 0, 10},   {201, kCmdItemA, 70}, {203, 1, 70},
                    {221, 0, 70},       {301, 9, 0},        {302, 7, 0},   {410, 0, 50},   {51, 1, 0}};
  for (const auto& c : groupCases) {
    SCOPED_TRACE(c.code);
    Run(c.code, c.a1, c.a2);
    EXPECT_TRUE(SameFieldCmdSnapshot(before, TakeFieldCmdSnapshot(P(), m_Events, G())));
  }
}

TEST_F(FieldCommandTest, ListedCodesReachTheirOperation) {
  // One row per code. The check is a plain function pointer, so its lambda can't capture and gets
  // the fixture as a parameter.
  struct Case {
    int code, a1, a2;
    bool (*check)(FieldCommandTest& t);
    const char* what;
  };
  // The range rows rely on flags 50, 60 and 101 being set beforehand: 60 must go while 50 and 101
  // stay, which bounds the cleared range from both sides. For the money row, 100 less 40 leaves
  // 60.
  const Case cases[] = {
      {11, 0, 0, [](FieldCommandTest& t) { return !t.Flag(60) && t.Flag(50) && t.Flag(101); }, "flags 51..100"},
      {12, 55, 60, [](FieldCommandTest& t) { return !t.Flag(60) && t.Flag(50) && t.Flag(101); }, "flags a1..a2"},
      {9996, 0, 0, [](FieldCommandTest& t) { return !t.Flag(50) && !t.Flag(101); }, "every flag"},
      {20, kCmdItemB, 3, [](FieldCommandTest& t) { return ItemBagGetItemCount(t.G().GetPlayerGroupItem(), kCmdItemB) == 3; }, "item"},
      {32, 40, 0, [](FieldCommandTest& t) { return t.G().GetPlayerMoney() == 60; }, "money lost"},
      {57, 0, 0, [](FieldCommandTest& t) { return t.P().m_bFieldInput == 0; }, "field input"},
      {60, 5, 0, [](FieldCommandTest&) { return g_GameState.KeepMusic == 1; }, "music hold"},
      {65, 9, 0, [](FieldCommandTest& t) { return t.P().m_bJumpLocked == 1; }, "jump lock"},
      {202, 99, 70, [](FieldCommandTest& t) { return t.Flag(70); }, "a sure random test"},
      {303, 7, 71, [](FieldCommandTest& t) { return t.Flag(71); }, "role 7 in the party"},
      {305, 72, 0, [](FieldCommandTest& t) { return !t.Flag(72); }, "three members are not nine"},
      {306, 5, 0, [](FieldCommandTest&) { return g_pRoleManGroupControl->GetSecondControlValue() == 1; }, "control value"},
      {399, 3, 0, [](FieldCommandTest&) { return g_GameState.EffectsSetting == 3 && g_GameState.EffectsShown == 3; }, "effects"},
      {403, 0, 0, [](FieldCommandTest& t) { return (t.P().m_dwFieldFlags & kFieldFlashStep1) != 0; }, "flash"},
      {9997, 0, 0, [](FieldCommandTest&) { return g_GameState.GameMode == 53 && g_GameState.SkipFrame == 1; }, "title"},
      {9998, 0, 0, [](FieldCommandTest&) { return g_GameState.GameMode == 54 && g_GameState.SkipFrame == 1; }, "mode 54"},
      {1001, 5, 6, [](FieldCommandTest& t) { return g_GameState.GameMode == 25 && t.P().m_PendingCommand.nCode == 1001; }, "map change"},
      {9999, 5, 6, [](FieldCommandTest& t) { return g_GameState.GameMode == 25 && t.P().m_PendingCommand.nCode == 9999; }, "map 7999"},
      {451, 30, 80, [](FieldCommandTest&) { return g_GameState.CountDownRunning == 1 && g_GameState.CountDownSeconds == 30; }, "count-down"},
  };
  // The rows share one fixture. Mode, skip flag, three story flags and money are put back before
  // each row, since rows such as 9997 leave another mode behind and 9996 wipes the flags; other
  // effects, such as the items received, stay.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_GameState.GameMode = 2;
    g_GameState.SkipFrame = 0;
    for (int f : {50, 60, 101}) m_Events.SetEventFlag(f);
    G().GetPlayerMoney() = 100;
    Run(c.code, c.a1, c.a2);
    EXPECT_TRUE(c.check(*this));
  }
}

// ---- Confirmation ----

// The targets the confirmation cycle visits, read from the pending record before each confirm.
std::vector<int> FieldCmdConfirmCycle(FieldCommandTest* t, PeopleClass& p, bool bByFirstArg) {
  // The caller must already have brought the game into mode 23, or the result is empty. The
  // party-wide experience command keeps its current role in the second value of the pending
  // record, the clearing command in the first; bByFirstArg chooses between them.
  std::vector<int> visited;
  // The limit of 10 rounds ends the loop when a cycle never leaves mode 23. The test then fails on
  // the list and doesn't hang.
  for (int i = 0; i < 10 && g_GameState.GameMode == 23; ++i) {
    // Read before the frame, because the confirmed frame may move the record on to the next role
    // or empty it.
    visited.push_back(bByFirstArg ? p.m_PendingCommand.nValue1 : p.m_PendingCommand.nValue2);
    p.m_FieldInput[kInputConfirm] = 1;
    AdvanceTestClock(40);
    p.ProcessFrame(23);
  }
  (void)t;
  return visited;
}

// Pets count as members: seven roles and two pets make a full party.
TEST_F(FieldCommandTest, TheFullPartyFlagCountsRolesAndPetsToNine) {
  // With roles 2, 4 and 7 from the fixture this makes seven roles. The pets 21 and 22, inserted
  // with the last argument true, bring the count to eight and then nine, where the flag is first
  // set.
  for (int id : {10, 11, 12, 13}) G().InsertRoleData(id, false, false, false);
  Run(305, 72);
  EXPECT_FALSE(m_Events.GetEventFlag(72)) << "seven roles";
  G().InsertRoleData(21, false, false, true);
  Run(305, 72);
  EXPECT_FALSE(m_Events.GetEventFlag(72)) << "seven roles and a pet";
  G().InsertRoleData(22, false, false, true);
  Run(305, 72);
  EXPECT_TRUE(m_Events.GetEventFlag(72)) << "seven roles and two pets";
  // Without this the next check would pass on the flag left from the count of nine and say nothing
  // about ten members.
  m_Events.ClearEventFlag(72);
  G().InsertRoleData(23, false, false, true);
  Run(305, 72);
  EXPECT_TRUE(m_Events.GetEventFlag(72)) << "more than nine";
}

TEST_F(FieldCommandTest, ExperienceForTheWholePartyVisitsEachMemberFromTheControlledRole) {
  // A second argument of 0 means the whole party. The command itself only enters mode 22; the next
  // frame moves on to 23, where each member waits for its own confirmation.
  Run(23, 50, 0);
  ASSERT_EQ(g_GameState.GameMode, 22);
  EXPECT_EQ(G().GetRoleManPtr(4)->GetRoleData()->nExperience, 0) << "nothing before the confirmation";
  Frames(1);
  ASSERT_EQ(g_GameState.GameMode, 23);
  EXPECT_EQ(FieldCmdConfirmCycle(this, P(), false), (std::vector<int>{4, 7, 2}));
  EXPECT_EQ(g_GameState.GameMode, 2) << "back to the mode the command came from";
  // Exactly 50 also shows that no member was visited twice, which would give 100.
  for (int id : {2, 4, 7}) EXPECT_EQ(G().GetRoleManPtr(id)->GetRoleData()->nExperience, 50) << id;
}

TEST_F(FieldCommandTest, ClearingExperienceWalksUpFromTheControlledRoleOnly) {
  // All three start from 30, so the role that the walk skips can be recognised by its unchanged
  // value.
  for (int id : {2, 4, 7}) G().GetRoleManPtr(id)->GetRoleData()->nExperience = 30;
  Run(330, 0, 0);
  Frames(1);
  ASSERT_EQ(g_GameState.GameMode, 23);
  // Unlike the party-wide gift, this walk doesn't wrap round: it starts at 4, goes on to 7 and
  // ends.
  EXPECT_EQ(FieldCmdConfirmCycle(this, P(), true), (std::vector<int>{4, 7}));
  EXPECT_EQ(g_GameState.GameMode, 2);
  EXPECT_EQ(G().GetRoleManPtr(2)->GetRoleData()->nExperience, 30) << "role 2 is below the controlled role";
}

TEST_F(FieldCommandTest, AConfirmationWithoutItsTargetReturnsAtOnceAndOneWaitsForTheConfirm) {
  // Both commands are the same except for the role. With role 9 a single frame without any input
  // already leads back to mode 2, as there is nobody to confirm for.
  Run(81, 9, 10);  // role 9 is no party member
  Frames(1);
  EXPECT_EQ(g_GameState.GameMode, 2);
  Run(81, 7, 10);
  Frames(3);
  EXPECT_EQ(g_GameState.GameMode, 23) << "no confirm, no change";
  EXPECT_EQ(G().GetRoleManPtr(7)->GetRoleData()->nMaxHP, 200);
  P().m_FieldInput[kInputConfirm] = 1;
  Frames(1);
  EXPECT_EQ(g_GameState.GameMode, 2);
  // The gain is applied with the confirmation and not when the command runs: 200 + 10 = 210.
  EXPECT_EQ(G().GetRoleManPtr(7)->GetRoleData()->nMaxHP, 210);
}

// ---- Flags, items, difficulty, hot keys ----

TEST_F(FieldCommandTest, FlagRangeTestsNeedAFirstFlagBelowTheLast) {
  for (int f : {8, 9, 10}) m_Events.SetEventFlag(f);
  // The first argument packs both ends as first x 100 + last. 1208 is split into 12 and 8, a
  // reversed range; 810 below is split into 8 and 10.
  Run(413, 1208, 70);
  EXPECT_FALSE(Flag(70)) << "12 is not below 8";
  // Set beforehand to tell "left alone" from "cleared". With flag 70, which was not set, the two
  // would look the same.
  m_Events.SetEventFlag(71);
  Run(413, 1208, 71);
  EXPECT_TRUE(Flag(71)) << "the target flag is left alone";
  Run(413, 810, 70);
  EXPECT_TRUE(Flag(70));
  m_Events.ClearEventFlag(9);
  Run(413, 810, 70);
  EXPECT_FALSE(Flag(70));
  // 911 covers flags 9 to 11. Flag 9 has just been cleared and 11 was never set, so flag 10 alone
  // decides the result.
  Run(414, 911, 72);
  EXPECT_FALSE(Flag(72)) << "flag 10 is set";
}

TEST_F(FieldCommandTest, HotKeysDifficultyAndItemCounts) {
  // The second argument is slot number x 1000 + value + 100, with slots counted from 1. So 2199 is
  // slot 2 with 199 - 100 = 99, stored at index 1, and 3050 is slot 3 with 50 - 100 = -50, stored
  // at index 2.
  Run(406, 4, 2199);
  EXPECT_EQ(G().GetHotKeyData(4)->nSlot[1], 99);
  Run(406, 4, 3050);
  EXPECT_EQ(G().GetHotKeyData(4)->nSlot[2], -50);
  // For a role in the party 1150 would store 50 in the first slot, so the 0 expected next proves
  // the refusal.
  Run(406, 9, 1150);  // no such role
  EXPECT_EQ(G().GetHotKeyData(9)->nSlot[0], 0);

  // The flags of the two lower levels are set first, so that choosing level 2 has to clear them as
  // well as set its own, 502.
  m_Events.SetEventFlag(kCmdDifficultyFlag);
  m_Events.SetEventFlag(kCmdDifficultyFlag + 1);
  Run(420, 2, 0);
  EXPECT_EQ(g_GameState.Difficulty, 2);
  EXPECT_FALSE(Flag(kCmdDifficultyFlag));
  EXPECT_FALSE(Flag(kCmdDifficultyFlag + 1));
  EXPECT_TRUE(Flag(kCmdDifficultyFlag + 2));
  // Levels run from 0 to 2. A refused level must leave the number and also the flag of the current
  // level as they were.
  Run(420, 3, 0);
  EXPECT_EQ(g_GameState.Difficulty, 2) << "3 changes nothing";
  EXPECT_TRUE(Flag(kCmdDifficultyFlag + 2));

  struct Count {
    int a, b, c, d;
    int code, flag;
  };
  // Each row gives the counts of items A to D and the one flag its command must leave set. The
  // last two rows lie on both sides of a limit: 49 of item D selects flag 601, 50 selects 602.
  const Count cases[] = {{60, 100, 100, 0, 521, kCmdCount521Flag + 2},
                         {100, 100, 40, 0, 521, kCmdCount521Flag + 1},
                         {99, 60, 12, 0, 521, kCmdCount521Flag},
                         {0, 0, 0, 49, 520, kCmdCount520Flag},
                         {0, 0, 0, 50, 520, kCmdCount520Flag + 1}};
  for (const Count& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << ": " << c.a << " " << c.b << " " << c.c << " " << c.d);
    // Stacks of at most 50 written straight into the bag (one stack holds at most 99).
    ItemBagStruct* pBag = G().GetPlayerGroupItem();
    // The bag is emptied for each row because the stacks are appended at nCount. A count of 99
    // becomes stacks of 50 and 49, a count of 60 becomes 50 and 10, and a count of 0 adds none, so
    // the commands have to add up several stacks of one item.
    ItemBagClear(pBag);
    const int counts[] = {c.a, c.b, c.c, c.d};
    for (int i = 0; i < 4; ++i)
      for (int n = counts[i]; n > 0; n -= 50) {
        ItemStackStruct& stack = pBag->Stacks[pBag->nCount++];
        stack = ItemStackStruct{};
        stack.nItemId = kCmdItemA + i;
        stack.nCount = n < 50 ? n : 50;
      }
    // All flags of both blocks are set first. A command that only set its own flag and left the
    // others alone would then be caught.
    for (int f = kCmdCount520Flag; f <= kCmdCount521Flag + 11; ++f) m_Events.SetEventFlag(f);
    Run(c.code, 0, 0);
    for (int f = kCmdCount520Flag; f <= kCmdCount521Flag + 11; ++f) {
      // Code 520 answers for flags 601 and 602 and code 521 for 610 to 621. Flags outside the
      // command's own block, with the unused 603 to 609 among them, are not compared.
      const bool bOwn = c.code == 520 ? f <= kCmdCount520Flag + 1 : f >= kCmdCount521Flag;
      if (bOwn) EXPECT_EQ(Flag(f), f == c.flag) << f;
    }
  }
}

TEST_F(FieldCommandTest, RandomAttributeTestWithoutStrengthOrDifficultyClearsItsFlag) {
  // With this attribute zero for the whole party and 0 as the difficulty, the command has nothing
  // to compare a random number with. The flag is set beforehand so that clearing it is visible.
  for (int id : {2, 4, 7}) G().GetRoleManPtr(id)->GetRoleData()->nAttr[0] = 0;
  m_Events.SetEventFlag(70);
  Run(232, 0, 70);  // v + a1 = 0
  EXPECT_FALSE(Flag(70));
  // Role 7 is not the controlled role, so its value counts for the party as a whole. 50 x 100 / 50
  // is 100, which makes the test certain and keeps the result free of chance.
  G().GetRoleManPtr(7)->GetRoleData()->nAttr[0] = 50;
  Run(232, 0, 70);  // r <= 50 x 100 / 50 always
  EXPECT_TRUE(Flag(70));
}

TEST_F(FieldCommandTest, ANameIsCutToTheFieldAtAWholeCharacter) {
  struct Case {
    std::string text, expected;
  };
  // The field takes 19 bytes of text. 17 letters and a two-byte character fill it exactly; after
  // 18 letters the same character would need 20 bytes, so it is dropped whole and not cut in half.
  // The second byte, 0x40, is also a plain ASCII character, so it can't be recognised as half of a
  // pair by its value alone.
  const std::string a18(18, 'a'), a17(17, 'a');
  const Case cases[] = {{"Ling", "Ling"},
                        {a17 + "\xa4\x40", a17 + "\xa4\x40"},  // 19 bytes fill the field
                        {a18 + "\xa4\x40", a18},               // the character would not fit whole
                        {a18 + "bc", a18 + "b"},
                        {"\xa4", ""}};                         // a lead byte without its trail
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    P().RenameRole(c.text.c_str(), 7);
    EXPECT_EQ(std::string(G().GetRoleManPtr(7)->GetManInfo()->Name), c.expected);
  }
  P().RenameRole("x", 9);  // no such role: nothing
}


// ---- The schedule step's party operations and the walking style ----

TEST_F(FieldCommandTest, WalkingStyleFollowsTheFirstArgument) {
  // Zeros stand between the other values, so each 1 has to be set anew. The negative row shows
  // that anything but zero counts. The last zero also matters for the check without a group below,
  // which expects role 4 still at 0.
  const struct {
    int a1, runMode;
  } cases[] = {{5, 1}, {0, 0}, {-1, 1}, {0, 0}};
  for (const auto& c : cases) {
    Run(240, c.a1, 0);
    EXPECT_EQ(G().GetRoleManPtr(4)->GetRunMode(), c.runMode) << c.a1;
  }
  EXPECT_EQ(G().GetRoleManPtr(2)->GetRunMode(), 0) << "only the controlled role";
  g_pRoleManGroupControl = nullptr;
  Run(240, 1, 0);
  EXPECT_EQ(G().GetRoleManPtr(4)->GetRunMode(), 0) << "no group, no change";
}

TEST_F(FieldCommandTest, GatheringSendsMarkedMembersBackAndEndsWhenNoneIsStillOnTheWay) {
  // Every member is marked, the controlled one too, so that its staying marked later is a result
  // and not the starting state.
  for (int id : {2, 4, 7}) G().GetRoleManPtr(id)->SetPresent(1);
  RoleManClass* pAway = G().InsertRoleData(9, false, true, false);  // not a party member
  pAway->SetPresent(1);
  // Without a map no walk starts: each member arrives at once and sets the flag of its index.
  P().RunStepHelper(nullptr, 100, 0, 0);
  EXPECT_EQ(P().m_bPartyScattered, 1);
  // The arrival flag uses the role's index, which is its id less one: role 2 sets flag 701 and
  // role 7 sets 706. For the same reason 703 and 708 are the flags that roles 4 and 9 must not
  // set.
  for (int id : {2, 7}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(G().GetRoleManPtr(id)->IsPresent(), 0);
    EXPECT_TRUE(Flag(kCmdGatherFlag + id - 1));
  }
  EXPECT_EQ(G().GetRoleManPtr(4)->IsPresent(), 1) << "the controlled role stays";
  EXPECT_FALSE(Flag(kCmdGatherFlag + 3));
  EXPECT_FALSE(Flag(kCmdGatherFlag + 8)) << "a role outside the party is not called";
  EXPECT_EQ(pAway->IsPresent(), 1);

  // Role 7 still walking back keeps the party scattered; its arrival ends the gathering.
  G().GetRoleManPtr(7)->m_ExtraFlag |= 1;
  P().CheckPartyGathered();
  EXPECT_EQ(P().m_bPartyScattered, 1);
  EXPECT_FALSE(Flag(7100));
  G().GetRoleManPtr(7)->m_ExtraFlag &= ~1;
  // With nobody left on the way this call ends the gathering: it drops the scattered mark, sets
  // flag 7100 and clears the arrival flags, so a later gathering starts from clean flags.
  P().CheckPartyGathered();
  EXPECT_EQ(P().m_bPartyScattered, 0);
  EXPECT_TRUE(Flag(7100));
  EXPECT_FALSE(Flag(kCmdGatherFlag + 1)) << "the arrival flags are cleared together";
}

TEST_F(FieldCommandTest, AJoiningManTakesLevelUpsFromTheFirstArgumentAndCopiesTheRoleOfTheSecond) {
  // A value that differs from the 200 the fixture gives, so that it can only have come from role
  // 7.
  G().GetRoleManPtr(7)->GetRoleData()->nMaxHP = 333;
  ManClass man(nullptr, &P());
  man.GetManInfo()->ManID = 5;
  P().RunStepHelper(&man, 101, 0, 7);
  RoleManClass* pNew = G().GetRoleMan(5, true);
  ASSERT_NE(pNew, nullptr);
  EXPECT_EQ(pNew->GetRoleData()->nMaxHP, 333) << "role 7's data";
  // Current health is filled up to the maximum and not copied: role 7 itself has 30.
  EXPECT_EQ(pNew->GetRoleData()->nHP, 333);
  EXPECT_EQ(g_GameState.SkipFrame, 1);
  // Two level-ups for the next.
  ManClass second(nullptr, &P());
  second.GetManInfo()->ManID = 6;
  // Role 6 exists outside the party with level 3 before the man joins. The first argument of 2
  // then raises it to 3 + 2 = 5, and the second argument of 0 means that no other role is copied.
  G().InsertRoleData(6, false, true, false)->GetRoleData()->nLevel = 3;
  P().RunStepHelper(&second, 101, 2, 0);
  ASSERT_NE(G().GetRoleMan(6, true), nullptr);
  EXPECT_EQ(G().GetRoleMan(6, true)->GetRoleData()->nLevel, 5);
}

// Adds a loaded schedule to the party fixture, so that a role which leaves has an entry to be tied
// to again.
class FieldLeaveToMapTest : public FieldCommandTest {
 protected:
  FieldLeaveToMapTest() {
    // Group 1 of map 5's schedule holds role 7's entry (its second).
    sampledata::ScheduleEntrySpec other, seven;
    other.nId = 33, seven.nId = 7;
    other.nKind = seven.nKind = kScheduleKindPerson;
    // The schedule's step lies at 100, 100 while the role stands at 320, 240. The position found
    // later on the map therefore shows which of the two was used.
    other.steps = seven.steps = {sampledata::ScheduleStepAt(100, 100)};
    // Groups count from 0 and entries from 1: group 0 is empty and group 1 holds two entries, so
    // role 7's entry is addressed as (1, 2). The context and schedule index given to the role
    // below must match this.
    PutFile("Bin\\Schedule\\NPC005.bin", sampledata::ScheduleFileBytes("WQ7 Schedule", {{}, {other, seven}}));
    std::strcpy(ScheduleFileIdStr, "WQ7 Schedule");
    P().m_pSchedule->LoadMapSchedule(5);
    // The identification text is set for the loading alone and emptied again so that it doesn't
    // reach other tests.
    ScheduleFileIdStr[0] = 0;
    RoleManClass* p = G().GetRoleManPtr(7);
    p->m_CommandContext = 1;
    p->m_ScheduleIndex = 2;
    p->SetPosition(320, 240);
    p->SetArrayPosition(3);
  }
  ScheduleClass& Schedule() { return *P().m_pSchedule; }
};

TEST_F(FieldLeaveToMapTest, TheRoleStaysOnTheMapAsAManItsScheduleEntryPointsAt) {
  for (int code : {102, 112}) {
    SCOPED_TRACE(code);
    if (code == 112) {
      // The first pass took role 7 out of the party and filled its schedule entry. The role has to
      // join again with its context, and slot and presence go back to 0, or the checks would pass
      // on values left by code 102.
      G().JoinRoleMan(7, 0);
      G().GetRoleManPtr(7)->m_CommandContext = 1, G().GetRoleManPtr(7)->m_ScheduleIndex = 2;
      Schedule().SetEntrySlot(1, 2, 0, 0);
      Schedule().SetEntryPresent(1, 2, 0);
    }
    g_GameState.SkipFrame = 0;
    const int nBefore = P().m_iNpcCount;
    // This man only supplies the id. The one placed on the map is found in the field's own list,
    // at the place that was free before the command.
    ManClass stepMan(nullptr, &P());
    stepMan.GetManInfo()->ManID = 7;
    P().RunStepHelper(&stepMan, code, 0, 0);
    EXPECT_EQ(G().GetRoleMan(7, true), nullptr) << "out of the party";
    ASSERT_EQ(P().m_iNpcCount, nBefore + 1);
    ManClass* pMan = P().m_pNpcMan[nBefore];
    EXPECT_EQ(pMan->GetManID(), 7);
    int x = 0, y = 0;
    pMan->GetPosition(&x, &y);
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 240);
    EXPECT_EQ(pMan->m_StatusFlag & kManStatusHidden, 0u) << "shown";
    int nPosition = 0, nKind = 0;
    Schedule().GetEntrySlot(1, 2, &nPosition, &nKind);
    // The slot is stored counting from 1, so the man at index nBefore is written as nBefore + 1,
    // and the 0 used for the reset above can't be mistaken for the first man.
    EXPECT_EQ(nPosition, nBefore + 1);
    EXPECT_EQ(nKind, kScheduleListPeople);
    EXPECT_EQ(Schedule().GetEntryPresent(1, 2), 1);
    EXPECT_EQ(g_GameState.SkipFrame, 1);
  }
  // A man whose id is no party role changes nothing.
  ManClass stranger(nullptr, &P());
  stranger.GetManInfo()->ManID = 9;
  const int nBefore = P().m_iNpcCount;
  P().RunStepHelper(&stranger, 102, 0, 0);
  EXPECT_EQ(P().m_iNpcCount, nBefore);
}

TEST_F(FieldLeaveToMapTest, LeavingWithCode102HandsTheFormationPositionOn) {
  // Role 2 is a reserve at position 0 and role 7 holds position 3. Leaving swaps them: 7 gets 0
  // and 2 gets 3.
  G().GetRoleManPtr(2)->SetArrayPosition(0);
  G().GetRoleManPtr(2)->SetReserveFlag();
  ManClass stepMan(nullptr, &P());
  stepMan.GetManInfo()->ManID = 7;
  P().RunStepHelper(&stepMan, 102, 0, 0);
  // GetRoleManPtr still finds a role that has left, whereas GetRoleMan with true returns null for
  // it, as the test before this one shows. Use the second to ask about membership.
  EXPECT_EQ(G().GetRoleManPtr(7)->GetArrayPosition(), 0);
  EXPECT_EQ(G().GetRoleManPtr(2)->GetArrayPosition(), 3) << "the first reserve takes position 3";
}


// ---- Menus, bubbles, workshop, roles' looks and gear ----

struct FieldCmdLinkCalls {
  std::vector<std::string> calls;
};
FieldCmdLinkCalls* g_pFieldCmdLinks = nullptr;

// Records the two calls that the field commands make. The remaining functions are there only
// because the interface demands them; saving and loading report success.
struct FieldCmdWorkshop : FieldWorkshopLink {
  void EnterWorkingHouse(int nHow) override { g_pFieldCmdLinks->calls.push_back("enter " + std::to_string(nHow)); }
  void EndTalkToImmortal() override { g_pFieldCmdLinks->calls.push_back("immortal"); }
  void ProcessWorkingHouse() override {}
  int MsgProc(UINT, WPARAM, LPARAM) override { return 0; }
  void InitWorkingHouseData() override {}
  int SaveWorkingHouseData(SaveFileDataStruct&) override { return 1; }
  int LoadWorkingHouseData(SaveReadCursor&) override { return 1; }
};

// Replaces the screens a command can open with functions that write to m_Links. The base
// constructor has run by then, so the field, the group and the clock are ready.
class FieldMenuCommandTest : public FieldCommandTest {
 protected:
  FieldMenuCommandTest() {
    g_pFieldCmdLinks = &m_Links;
    g_GameLinks.pfnOpenStorySelect = [](int a, int b, int nMode) {
      g_pFieldCmdLinks->calls.push_back("story " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(nMode));
    };
    g_GameLinks.pfnOpenGameMenu = [](PeopleClass*) {
      g_pFieldCmdLinks->calls.push_back("menu");
      // The fake menu sets its mode itself. The fakes for the story choice, the save page and the
      // workshop don't, so in their rows the mode expected by the test comes from the command.
      g_GameState.GameMode = 46;
    };
    g_GameLinks.pfnReturnToMainMenu = [](PeopleClass*) { g_pFieldCmdLinks->calls.push_back("save page"); };
    g_GameLinks.pfnSaveEndingFile = [] {
      g_pFieldCmdLinks->calls.push_back("ending save");
      return 1;
    };
    g_GameLinks.pfnOpenShop = [](void*, const void* pShop) {
      // Writes the number of goods and not the number of the shop, as a sign that the right table
      // entry was handed over.
      g_pFieldCmdLinks->calls.push_back("shop " + std::to_string(static_cast<const ShopDataStruct*>(pShop)->nGoodsCount));
    };
  }
  // Runs before the base destructor, while the field still exists. The pointer to m_Workshop has
  // to go here, since that member is destroyed before the base class deletes the field.
  ~FieldMenuCommandTest() override {
    P().m_pWorkingHouse = nullptr;
    g_pBubbleManager = nullptr;
    g_pFieldCmdLinks = nullptr;
  }
  FieldCmdLinkCalls m_Links;
  FieldCmdWorkshop m_Workshop;
};

TEST_F(FieldMenuCommandTest, MenuCommandsOpenTheirScreenWithTheModeToComeBackTo) {
  // The last number in "story 3 4 2" is the mode the game was in, which the screen needs for its
  // return. For that reason the loop sets mode 2 before each row.
  const struct {
    int code, a1, a2;
    const char* call;
    int mode;
  } cases[] = {{510, 3, 4, "story 3 4 2", 64}, {512, 0, 0, "menu", 46}, {600, 0, 0, "save page", 46},
               {951, 0, 0, "enter 1", 60},     {950, 0, 0, "immortal", 2}};
  P().m_pWorkingHouse = &m_Workshop;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    m_Links.calls.clear();
    g_GameState.GameMode = 2;
    Run(c.code, c.a1, c.a2);
    EXPECT_EQ(m_Links.calls, (std::vector<std::string>{c.call}));
    EXPECT_EQ(g_GameState.GameMode, c.mode);
  }
  // Shops 1 and 2 of the table open with their goods; shop 3 does not exist.
  m_Links.calls.clear();
  for (int nShop : {1, 2, 3}) Run(52, nShop, 0);
  // These are counts of goods: shop 1 sells three and shop 2 sells one. The call for shop 3 leaves
  // no entry.
  EXPECT_EQ(m_Links.calls, (std::vector<std::string>{"shop 3", "shop 1"}));
  // Without a workshop 950 and 951 do nothing.
  P().m_pWorkingHouse = nullptr;
  m_Links.calls.clear();
  Run(951, 0, 0);
  Run(950, 0, 0);
  EXPECT_TRUE(m_Links.calls.empty());
  EXPECT_EQ(g_GameState.GameMode, 2);
}

TEST_F(FieldMenuCommandTest, TheEndingSaveComesAfterTheGearIsBackInTheBag) {
  RoleManClass* p = G().GetRoleManPtr(7);
  p->GetRoleData()->Equipment[0].nItemId = kCmdItemB;
  bool bGearInBag = false;
  // The hook can't capture, so it reaches the test's local flag and the group through static
  // pointers. They are assigned anew on each run, as the objects behind them don't outlive the
  // test.
  static bool* s_pGearInBag = nullptr;
  s_pGearInBag = &bGearInBag;
  static RoleManGroupClass* s_pGroup = nullptr;
  s_pGroup = &G();
  // Looks into the bag at the moment of saving. The flag becomes true only if the gear was moved
  // before the save, which a check after the command could not show.
  g_GameLinks.pfnSaveEndingFile = [] {
    *s_pGearInBag = ItemBagGetItemCount(s_pGroup->GetPlayerGroupItem(), kCmdItemB) == 1;
    return 1;
  };
  Run(524, 0, 0);
  EXPECT_TRUE(bGearInBag);
  EXPECT_EQ(p->GetRoleData()->Equipment[0].nItemId, 0);
  // Without a group nothing is saved.
  g_GameLinks.pfnSaveEndingFile = [] {
    *s_pGearInBag = false;
    return 1;
  };
  // The flag is still true from the first half, and the new hook would turn it false. That it
  // stays true proves the hook was not called.
  g_pRoleManGroupControl = nullptr;
  Run(524, 0, 0);
  EXPECT_TRUE(bGearInBag);
}

TEST_F(FieldMenuCommandTest, BubblesTalkBoxSwitchesAndTheQuake) {
  BubbleManager bubbles;
  g_pBubbleManager = &bubbles;
  auto count = [&bubbles] {
    int n = 0;
    for (int i = 0; i < kBubbleCount; ++i) n += bubbles.GetBubble(i).bActive ? 1 : 0;
    return n;
  };
  // The second argument names the owner of the bubble. The command also turns on a switch that
  // gives a text 30 seconds whatever its length.
  Run(557, 1, 9);
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(bubbles.GetBubble(0).dwOwner, 9u);
  EXPECT_EQ(bubbles.GetDuration("a long text of many bytes"), 30000u) << "the display switch for 30 s";
  // The same text is measured again, so the drop from 30000 to 4000 comes from the switch that 555
  // turns off and not from the length.
  Run(555, 5, 1);
  EXPECT_EQ(bubbles.GetDuration("a long text of many bytes"), 4000u);
  EXPECT_EQ(count(), 1) << "555 shows nothing";
  Run(556, 5, 1);
  EXPECT_EQ(count(), 1);
  Run(558, 0, 0);
  EXPECT_EQ(count(), 0);
  g_pBubbleManager = nullptr;
  Run(557, 1, 9);  // no manager: nothing

  for (int code : {312, 313}) {
    SCOPED_TRACE(code);
    Run(code, 0, 0);
    // Code 312 switches the frame and 313 the head. Both must act on the normal and on the
    // automatic dialog, so the same checks run with the getter that suits the code.
    auto shown = [code](DialogBase* d) { return code == 312 ? d->GetFrameShown() : d->GetHeadShown(); };
    EXPECT_EQ(shown(P().m_pDialog), 0);
    EXPECT_EQ(shown(P().m_pAutoDialog), 0);
    Run(code, 1, 0);
    EXPECT_EQ(shown(P().m_pDialog), 1);
    EXPECT_EQ(shown(P().m_pAutoDialog), 1);
  }
  EXPECT_EQ(P().m_pDialog->GetHeadShown(), 1);

  // The second argument packs three numbers as length x 10000 + step x 100 + step y: 30405 is
  // length 3, x step 4 and y step 5. The first argument is the mode, and 0 ends the quake.
  Run(404, 2, 30405);
  EXPECT_EQ(P().m_Quake.nMode, 2);
  EXPECT_EQ(P().m_Quake.nStepX, 4);
  EXPECT_EQ(P().m_Quake.nStepY, 5);
  EXPECT_EQ(P().m_Quake.nLength, 3);
  Run(404, 0, 0);
  EXPECT_EQ(P().m_Quake.nMode, 0);
}

TEST_F(FieldMenuCommandTest, PetRecallAndPartyControl) {
  // For code 250 a first argument of 0 sets the pet flag and 1 clears it. The flag starts cleared
  // so that the first call has to set it.
  m_Events.ClearEventFlag(kCmdPetFlag);
  Run(250, 0, 0);
  EXPECT_TRUE(Flag(kCmdPetFlag));
  EXPECT_EQ(g_GameState.GameMode, 2) << "no follow pet shown";
  // Pretends that a pet is on the field. The same command now also changes the mode to 13, where
  // before it only set the flag.
  P().m_FollowPet[0] = 1;
  Run(250, 0, 0);
  EXPECT_EQ(g_GameState.GameMode, 13) << "the shown pet is called back";
  Run(250, 1, 0);
  EXPECT_FALSE(Flag(kCmdPetFlag));

  g_GameState.GameMode = 2;
  P().m_FollowPet[0] = 0;
  // Input is switched off by hand, so that the 1 found after the party is given back must have
  // been written by the command.
  P().m_bFieldInput = 0;
  Run(252, 0, 0);
  EXPECT_EQ(P().m_bScriptLock, 1) << "the script takes the party";
  Run(252, 1, 0);
  EXPECT_EQ(P().m_bScriptLock, 0);
  EXPECT_EQ(P().m_bFieldInput, 1) << "given back with the player's input";
  Run(252, 0, 1);
  EXPECT_EQ(P().m_bFollowMode, 1) << "follow mode";
}

TEST_F(FieldMenuCommandTest, RoleLooksAndTheExtraItem) {
  ManInfoStruct& info = *G().GetRoleManPtr(7)->GetManInfo();
  // Both ids are 12, so the next command finds nothing to change. A reload would end in a fatal
  // error in this fixture, which makes the plain call a check in itself.
  info.NowImageID = info.DefaultImageID = 12;
  Run(105, 7, 12);  // the same image: nothing to reload
  EXPECT_EQ(info.DefaultImageID, 12);
  Run(105, 7, -3);
  EXPECT_EQ(info.NowImageID, 12) << "a negative id is refused";
  // The new id is stored before the reload is tried, so it is there even though the reload fails.
  const FatalOutcome out = RunFatal([&] { Run(105, 7, 14); });
  EXPECT_EQ(info.NowImageID, 14) << "the new id is kept, then the figure reloads";
  EXPECT_NE(out.code, -1) << "the fixture has no image tables: the reload is tried and fails";
  const struct {
    // The member pointer lets one loop check three words. The values 136, 137 and 138 differ from
    // code to code, so a write to the wrong word would show.
    int code;
    std::int32_t ManInfoStruct::*word;
  } looks[] = {{106, &ManInfoStruct::InfoValueA}, {107, &ManInfoStruct::InfoValueB}, {108, &ManInfoStruct::InfoValueC}};
  for (const auto& l : looks) {
    SCOPED_TRACE(l.code);
    Run(l.code, 7, 30 + l.code);
    EXPECT_EQ(info.*l.word, 30 + l.code);
    Run(l.code, 7, -1);
    EXPECT_EQ(info.*l.word, 30 + l.code) << "negative: unchanged";
    Run(l.code, 9, 5);  // no such role
  }

  RoleDataStruct& d = *G().GetRoleManPtr(7)->GetRoleData();
  // Copy of the whole role data, taken before the item is given. Comparing all of its bytes after
  // the removal shows that each bonus was taken back exactly.
  const RoleDataStruct before = d;
  Run(34, 7, kCmdItemA);
  EXPECT_EQ(d.nSoulItemId, kCmdItemA);
  Run(34, 7, -1);
  EXPECT_EQ(d.nSoulItemId, 0);
  EXPECT_EQ(std::memcmp(&d, &before, sizeof d), 0) << "the item's bonuses came off again";
}

// ---- Scene ----

TEST_F(FieldCommandTest, FadesAndHolds) {
  // Values 5 and 6 fade out into a black hold and back in, which the recorded calls confirm in
  // that order. Values 3, 10 and 4 set black, set red and release the hold.
  Run(41, 5, 0);
  EXPECT_EQ(P().m_dwFieldFlags & kFieldHoldMask, kFieldHoldBlack);
  Run(41, 6, 0);
  EXPECT_EQ(P().m_dwFieldFlags & kFieldHoldMask, 0u);
  EXPECT_EQ(m_Rec.fades, (std::vector<std::string>{"out 1", "in 1"}));
  Run(41, 3, 0);
  EXPECT_EQ(P().m_dwFieldFlags & (kFieldHoldBlack | kFieldClearAtMapChange), kFieldHoldBlack);
  Run(41, 10, 0);
  // Red replaces black and is not added to it, so code that tests the hold can compare the masked
  // bits with a single value.
  EXPECT_EQ(P().m_dwFieldFlags & kFieldHoldMask, kFieldHoldRed) << "one hold at a time";
  Run(41, 4, 0);
  EXPECT_EQ(P().m_dwFieldFlags & kFieldHoldMask, 0u);
  // The second argument of 1 marks the hold to be cleared at the next map change; the same call
  // with 0 above left that bit unset.
  Run(41, 3, 1);
  EXPECT_EQ(P().m_dwFieldFlags & kFieldClearAtMapChange, kFieldClearAtMapChange);
}

TEST_F(FieldCommandTest, DarknessLevelsAndTheirFade) {
  // Level n stands for a darkness of 40 x n, reached in steps of 20 with both ends left out: from
  // 0 to 120 gives 20 to 100, and from 120 to 200 gives 140 to 180. The level is kept as bit n + 1
  // of the field flags, so 0x7C covers levels 1 to 5 and level 0 leaves all five clear.
  Run(402, 3, 1);
  EXPECT_EQ(P().m_DarknessSteps, (std::vector<int>{20, 40, 60, 80, 100}));
  EXPECT_EQ(g_GameState.FieldFlags & 0x7C, 1 << 4);
  // Emptied by the test, so that an empty list after the next command means that no new steps were
  // queued.
  P().m_DarknessSteps.clear();
  Run(402, 3, 1);
  EXPECT_TRUE(P().m_DarknessSteps.empty()) << "the level is already set";
  Run(402, 5, 1);
  EXPECT_EQ(P().m_DarknessSteps, (std::vector<int>{140, 160, 180})) << "from 120 towards 200";
  EXPECT_EQ(g_GameState.FieldFlags & 0x7C, 1 << 6);
  Run(402, 0, 1);
  EXPECT_EQ(g_GameState.FieldFlags & 0x7C, 0);
  P().m_DarknessSteps.clear();
  Run(402, 1, 1);
  EXPECT_EQ(P().m_DarknessSteps, (std::vector<int>{20}));
  P().m_DarknessSteps.clear();
  Run(402, 2, 0);
  EXPECT_TRUE(P().m_DarknessSteps.empty()) << "without the fade";
  Run(402, 9, 1);
  // Bit 3 belongs to level 2, set just before without steps. The level is thus stored even when
  // there is no fade, and the invalid 9 doesn't disturb it.
  EXPECT_EQ(g_GameState.FieldFlags & 0x7C, 1 << 3) << "another level changes nothing";
}

TEST_F(FieldCommandTest, MusicWaitsWhileSilenceOrATrackWaits) {
  // Two bits of the field flags describe what is waiting: 28 for silence and 29 for a track. They
  // exclude each other, so asking for track 9 clears the first, and track 0 with a second argument
  // of 0 clears both.
  Run(61, 0, 1);
  EXPECT_EQ(g_GameState.FieldFlags & (3 << 28), 1 << 28);
  Run(61, 9, 0);
  EXPECT_EQ(g_GameState.FieldFlags & (3 << 28), 1 << 29);
  EXPECT_EQ(g_GameState.CurrentMusic, 9);
  Run(61, 0, 0);
  EXPECT_EQ(g_GameState.FieldFlags & (3 << 28), 0);
  Run(61, 4, 7);  // another way: nothing
  EXPECT_EQ(g_GameState.FieldFlags & (3 << 28), 0);
}

TEST_F(FieldCommandTest, VideosMarkTheBooksPageAndPlayInMode43) {
  MakePlayer();
  P().m_iCommandGroup = 5;
  struct Case {
    int video, page;
    std::uint32_t flags;
    const char* file;
  };
  // Each row gives the video, the page it is marked on, the request flags and the file name. Video
  // 163 has one more flag bit, 32 + 2 = 34, and only video 176 brings a file name of its own.
  const Case cases[] = {{84, 1, 32, ""}, {85, 1, 32, ""},  {92, 0, 32, ""},  {95, 0, 32, ""},
                        {81, 1, 32, ""}, {106, 1, 32, ""}, {107, 0, 32, ""}, {163, 0, 34, ""},
                        {176, 0, 32, "Image\\Pet.Bks"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.video);
    m_Rec.collected.clear();
    m_Rec.requests.clear();
    // The row before left mode 43. The request takes its return mode from the current one, so
    // without this reset the expected 2 would be found in the first row only.
    g_GameState.GameMode = 2;
    Run(63, c.video, 0);
    EXPECT_EQ(m_Rec.collected, (std::vector<std::pair<int, int>>{{c.page, c.video}}));
    ASSERT_EQ(m_Rec.requests.size(), 1u);
    EXPECT_EQ(m_Rec.requests[0].nVideoNumber, c.video);
    EXPECT_EQ(m_Rec.requests[0].dwFlags, c.flags);
    EXPECT_EQ(m_Rec.requests[0].nReturnMode, 2);
    EXPECT_EQ(m_Rec.requests[0].nPlayMode, 43);
    EXPECT_STREQ(m_Rec.requests[0].szFileName, c.file);
    EXPECT_EQ(g_GameState.GameMode, 43);
  }
  // The fake now refuses to open, which the game treats as fatal. The message must carry the
  // number of the video.
  m_Rec.bOpenResult = 0;
  const FatalOutcome out = RunFatal([&] { Run(63, 77, 0); });
  EXPECT_EQ(out.message, "Play Bink 77 error");
}

// ---- States ----

TEST_F(FieldCommandTest, TheCountDownTogglesItsFlagWhenItRunsOutUnlessStopped) {
  // 75 seconds are shown as 1 minute and 15 seconds. The first processing happens before the clock
  // has moved, so nothing has been taken off yet.
  Run(451, 75, 900);
  ProcessCountDown();
  EXPECT_EQ(g_CountDownShown.nMinutes, 1);
  EXPECT_EQ(g_CountDownShown.nSeconds, 15);
  for (int s = 0; s < 74; ++s) {
    // The order within a second matters: the clock moves, the count-down works out what is left,
    // and then the expiry step looks at that result.
    AdvanceTestClock(1000);
    ProcessCountDown();
    P().CountDownExpiryStep();
  }
  EXPECT_FALSE(Flag(900)) << "one second left";
  AdvanceTestClock(1000);
  ProcessCountDown();
  P().CountDownExpiryStep();
  EXPECT_TRUE(Flag(900));
  EXPECT_EQ(g_GameState.CountDownRunning, 0);

  Run(451, 75, 901);
  for (int s = 0; s < 30; ++s) AdvanceTestClock(1000), ProcessCountDown(), P().CountDownExpiryStep();
  // Stopped after 30 of 75 seconds. The 60 seconds that follow take the total to 90, well past the
  // end, so an unstopped count-down would have toggled flag 901.
  Run(453, 0, 0);
  for (int s = 0; s < 60; ++s) AdvanceTestClock(1000), ProcessCountDown(), P().CountDownExpiryStep();
  EXPECT_FALSE(Flag(901));

  // One second is enough for this kind. Its end changes the mode and has no flag to toggle.
  Run(452, 1, 0);
  AdvanceTestClock(1000), ProcessCountDown(), P().CountDownExpiryStep();
  EXPECT_EQ(g_GameState.GameMode, 49) << "the second kind ends the game";
}

TEST_F(FieldCommandTest, MapChangesSetOrClearTheSepiaLookAndWalkAgain) {
  g_pRoleManGroupControl = nullptr;  // the entry itself stops without a party
  struct Case {
    int code;
    std::int32_t sepia;
  };
  for (const Case& c : {Case{1002, 0}, Case{2002, 1}, Case{1500, 0}}) {
    SCOPED_TRACE(c.code);
    // The bit starts as the opposite of what is expected, so the map change has to write it in
    // both directions and can't pass by leaving it alone.
    g_GameState.FieldFlags = c.sepia ? 0 : 1;
    Run(c.code, 10, 20);
    EXPECT_EQ(g_GameState.GameMode, 25);
    EXPECT_EQ(P().m_iFieldState, 0);
    // Until this frame the change is only noted: mode 25 and the pending command. The frame
    // carries it out, returns to mode 2 and empties the record.
    Frames(1);
    EXPECT_EQ(g_GameState.FieldFlags & 1, c.sepia);
    EXPECT_EQ(g_GameState.GameMode, 2);
    EXPECT_EQ(P().m_PendingCommand.nCode, 0);
  }
}

TEST_F(FieldCommandTest, SelectionAndWorldMapModesHandBackTheirMode) {
  g_GameState.GameMode = 2;
  // Both modes end after a single frame without any input and must return to the mode the command
  // was given in.
  Run(307, 7, 0);
  EXPECT_EQ(g_GameState.GameMode, 14);
  Frames(1);
  EXPECT_EQ(g_GameState.GameMode, 2);
  Run(901, 0, 0);
  EXPECT_EQ(g_GameState.GameMode, 24);
  Frames(1);
  EXPECT_EQ(g_GameState.GameMode, 2);
}

}  // namespace
}  // namespace wq7::test
