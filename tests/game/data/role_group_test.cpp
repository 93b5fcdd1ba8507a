// The party: teams, money and bags; formations, joins and leaves; the role's party life and
// save section; the new game and controlled-role switching.
#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/text/menu_class.h"
#include "game/core/game_state.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/shell/game_managers.h"
#include "platform/datalib/default_data_class.h"
#include "platform/datalib/source_data_file.h"
#include "tests/game/data/man_fixture.h"
#include "tests/game/data/role_fixture.h"

namespace wq7::test {
namespace {

// Formation records: a 36-byte head and 25 entries of 24 bytes (position, class, ...).
struct PartyRecords {
  // Index 0 belongs to formation id 1. Raw data() pointers are handed out from here, so a record
  // may be reassigned between calls but not while a caller still reads the old buffer.
  std::array<std::vector<BYTE>, kFormationCount> records;
};
// Global because the record hook is a plain function pointer, and a lambda that captures cannot be
// converted to one.
PartyRecords* g_pPartyRecords = nullptr;

// Writes the n-th position into the first four bytes of entry n and leaves the rest zero. For {4,
// 8} the value 4 lands at offset 36 and 8 at offset 60. At most 25 positions fit into the record.
std::vector<BYTE> FormationRecordOf(std::initializer_list<int> positions) {
  std::vector<BYTE> r(36 + 25 * 24, 0);
  int e = 0;
  for (int p : positions) {
    std::memcpy(&r[36 + e * 24], &p, 4);
    ++e;
  }
  return r;
}

// The records are linked by address, not copied. The caller must keep them alive for as long as
// the hook may run, and a test may swap single records afterwards.
void InstallPartyLinks(PartyRecords* pRecords) {
  g_pPartyRecords = pRecords;
  // The level argument is ignored, so a formation has the same record at each level. Ids outside
  // 1..kFormationCount give null.
  g_GameDataHooks.pfnGetArrayRecord = [](int id, int) -> const BYTE* {
    return (id >= 1 && id <= kFormationCount) ? g_pPartyRecords->records[id - 1].data() : nullptr;
  };
}

// A non-null pointer and no more: it points at the global pointer variable, not at a PeopleClass,
// so nothing may be read through it. The hooks installed here ignore their people argument.
PeopleClass* FakePeople() { return reinterpret_cast<PeopleClass*>(&g_pPartyRecords); }

// Fixture with one group built directly on arrays the test owns. The records, the hook and the
// martial art tables are set up before the group exists, and the group is destroyed before any of
// them goes away.
class PartyTest : public RoleTest {
 protected:
  PartyTest() {
    // By default each formation offers positions 1 to 9, so roles that join in the order 1, 2, 3
    // stand at 1, 2, 3 in each of them.
    for (auto& r : m_Records.records) r = FormationRecordOf({1, 2, 3, 4, 5, 6, 7, 8, 9});
    InstallPartyLinks(&m_Records);
    // The game state is global. It is cleared here and again in the destructor, so that an Edition
    // set by one test does not reach the next.
    g_GameState = GameStateStruct{};
    // Martial art 1 teaches formation 3 at formation level 2.
    MartialArtLevelStruct art{};
    art.nMartialArtId = 1;
    art.nKind = 65;
    art.nParam = 2;
    // Formations count from 1 in the art data but from 0 in SetNowArrayIndex() and Formations():
    // formation 3 here is index 2 in the tests.
    art.nKindParam[1] = 3;
    m_Tables.arts = {{art}};
    Load();
    // The group works on m_Roles itself, so tests can look at the slots directly.
    m_Group = std::make_unique<RoleManGroupClass>(m_Roles, nullptr, m_LevelUps);
    m_Group->SetMapAndPeople(nullptr, FakePeople());
  }
  ~PartyTest() override {
    // The group goes first because the record hook dereferences g_pPartyRecords without a null
    // check. A formation lookup after the next line would read through null.
    m_Group.reset();
    g_pPartyRecords = nullptr;
    g_GameState = GameStateStruct{};
  }

  RoleManGroupClass& G() { return *m_Group; }
  void JoinAll(std::initializer_list<int> ids) {
    // Pets and roles join through different calls, chosen by the id alone. The answers are
    // dropped, and the list order matters because it decides who gets a place and who becomes a
    // reserve.
    for (int id : ids) (id >= kFirstFormationPet ? G().JoinPetMan(id, 0) : G().JoinRoleMan(id, 0));
  }
  // Reads the position stored in the role, while Entry() reads the formation table. The two are
  // kept separately, which is why many tests check both. The role must exist, as the pointer is
  // not checked.
  int Pos(int id) { return G().GetRoleManPtr(id)->GetArrayPosition(); }
  // f counts from 0 and id from 1, so Entry(0, 6) is Formations()[0][5]. An answer of 0 means the
  // role has no place in that formation.
  int Entry(int f, int id) { return G().Formations()[f][id - 1]; }
  static ItemStackStruct Items(int id, int n) {
    ItemStackStruct s{};
    s.nItemId = id;
    s.nCount = n;
    return s;
  }

  PartyRecords m_Records;
  // The role with id n sits in slot n - 1. Null means there is no such role.
  RoleManClass* m_Roles[kRoleSlotCount] = {};
  std::int32_t m_LevelUps[kRoleSlotCount + 1] = {};
  // Declared after the arrays it works on, so it would be destroyed before them even without the
  // explicit reset.
  std::unique_ptr<RoleManGroupClass> m_Group;
};

// ---- Money and spirit ----

struct PurseCase {
  const char* what;
  // Put into the purse in each case, but into the spirit value only for 's'. The other cases start
  // with spirit 0.
  int start;
  char op;  // '+' gain, '-' loss, 's' spirit
  int n;
  int want;
};

// Both ends are tried: 999989 + 20 is cut to 999999, and 5 - 10 ends at 0. The lower bound belongs
// to the loss, not to the gain, so a gain of -10 on 5 leaves -5.
TEST_F(PartyTest, MoneyAndSpiritStayInTheirBounds) {
  const PurseCase cases[] = {
      {"gain caps", 999989, '+', 20, 999999}, {"loss floors", 5, '-', 10, 0},
      {"negative gain stays below 0", 5, '+', -10, -5}, {"spirit floors", 3, 's', -5, 0},
      {"spirit caps", 999998, 's', 5, 999999},
  };
  for (const PurseCase& c : cases) {
    SCOPED_TRACE(c.what);
    // GetPlayerMoney() returns a reference. Assigning through it sets the start value without
    // passing the bounds under test.
    G().GetPlayerMoney() = c.start;
    // Spirit is changed here only by adding. Taking off the maximum brings it to 0 whatever the
    // last case left, and the next line then adds the start value.
    G().AddSpiritValue(-kMaxSpiritValue);
    G().AddSpiritValue(c.op == 's' ? c.start : 0);
    if (c.op == '+') G().SetRoleManGetMoney(c.n);
    if (c.op == '-') G().RoleManLossMoney(c.n);
    if (c.op == 's') G().AddSpiritValue(c.n);
    EXPECT_EQ(c.op == 's' ? G().GetSpiritValue() : G().GetPlayerMoney(), c.want);
  }
}

// ---- Teams ----

TEST_F(PartyTest, TheSecondTeamHasItsOwnPurseBagAndRecipesButSharesTheRest) {
  JoinAll({1});
  G().GetPlayerMoney() = 70;
  // The recipe array counts from 0 and the query from 1, so element 4 is the recipe that
  // CheckKnownDrugData(5) asks for.
  G().NowBackgroundID()[4] = 1;
  ItemStackStruct s = Items(2, 3);
  ItemBagAddItem(G().GetPlayerGroupItem(), &s);
  G().AddSpiritValue(9);
  G().SetNowArrayIndex(4, 2);

  // Switching the team changes which purse, bag and recipe list the getters answer. Spirit, the
  // current formation, the members and the formation table are common to both teams and must read
  // the same as before.
  G().SetTeamBackgroundID(2);
  EXPECT_EQ(G().GetPlayerMoney(), 0);
  EXPECT_EQ(G().CheckKnownDrugData(5), 0);
  EXPECT_EQ(G().GetPlayerGroupItem()->nCount, 0);
  EXPECT_EQ(G().GetSpiritValue(), 9);
  EXPECT_EQ(G().GetNowArrayIndex(), 4);
  EXPECT_TRUE(G().IsRoleManInTeam(1));
  EXPECT_EQ(Entry(0, 1), 1);

  // Going back shows that the first team's values were kept aside during the switch, not cleared.
  G().SetTeamBackgroundID(1);
  EXPECT_EQ(G().GetPlayerMoney(), 70);
  EXPECT_EQ(G().CheckKnownDrugData(5), 1);
}

// The money is 999990 + 40, which the purse cuts to 999999. Item 3 is already at 99 in team one,
// so team two's 99 stay behind, while the 5 of item 4 move over completely.
TEST_F(PartyTest, AMergeJoinsRecipesAndMoneyAndKeepsWhatTeamOneCannotTake) {
  G().SetRoleManGetMoney(999990);
  G().NowBackgroundID()[0] = 1;
  ItemStackStruct a = Items(3, 99);
  ItemBagAddItem(G().GetPlayerGroupItem(), &a);
  G().SetTeamBackgroundID(2);
  G().SetRoleManGetMoney(40);
  G().NowBackgroundID()[1] = 1;
  ItemStackStruct b = Items(3, 99);
  ItemStackStruct c = Items(4, 5);
  ItemBagAddItem(G().GetPlayerGroupItem(), &b);
  ItemBagAddItem(G().GetPlayerGroupItem(), &c);

  // Called while team two is current. The merge itself makes team one current, so the checks that
  // follow read team one without a switch.
  G().MergeTeamBackground();
  EXPECT_EQ(G().GetTeamBackgroundID(), 1);
  EXPECT_EQ(G().GetPlayerMoney(), 999999);
  EXPECT_EQ(G().CheckKnownDrugData(1), 1);
  EXPECT_EQ(G().CheckKnownDrugData(2), 1);
  EXPECT_EQ(ItemBagGetItemCount(G().GetPlayerGroupItem(), 3), 99);
  EXPECT_EQ(ItemBagGetItemCount(G().GetPlayerGroupItem(), 4), 5);
  // What is left in team two differs by kind: the recipes and item 4 are gone, the stack of item 3
  // is untouched, and the purse still holds the full 40 although team one gained only 9.
  G().SetTeamBackgroundID(2);
  EXPECT_EQ(G().GetPlayerMoney(), 40);
  EXPECT_EQ(G().CheckKnownDrugData(2), 0);
  EXPECT_EQ(ItemBagGetItemCount(G().GetPlayerGroupItem(), 3), 99);
  EXPECT_EQ(ItemBagGetItemCount(G().GetPlayerGroupItem(), 4), 0);
}

// Teams are numbered 1 and 2. The numbers 3, 0 and -1 lie on both sides of that range, and the
// message names the call that refused.
TEST_F(PartyTest, BadTeamNumbersEndTheGame) {
  EXPECT_EQ(RunFatal([&] { G().SetTeamBackgroundID(3); }).message, "SetTeamBackgroundID()");
  EXPECT_EQ(RunFatal([&] { G().ClearTeamMoney(0); }).message, "ClearTeamMoney()");
  EXPECT_EQ(RunFatal([&] { G().ClearTeamProperty(-1); }).message, "ClearTeamProperty()");
}

// ---- Roles and visited maps ----

TEST_F(PartyTest, RoleCreationAndTeamQueries) {
  // Id 0 lets the group choose the id. In an empty party that is 100, which is slot 99 of the
  // array.
  EXPECT_EQ(G().InsertRoleData(0, false, false, false)->GetManID(), 100);
  EXPECT_EQ(G().GetRoleManPtr(100), m_Roles[99]);
  EXPECT_EQ(G().IsTeamFull(), 0);
  JoinAll({1, 2, 3, 4, 5, 6, 7, 21, 22});
  // Inserting id 100 again replaces the first object by one marked as removed. That leaves seven
  // roles and two pets in the count, not ten members.
  G().InsertRoleData(100, false, true, false);  // removed: not counted
  EXPECT_EQ(G().GetTeamManCount(), 9);
  EXPECT_EQ(G().IsTeamFull(), 1);
  // The flag decides what happens after the last member, 22: without it the search ends with 0,
  // with it the search wraps round to 1.
  EXPECT_EQ(G().GetNextTeamManID(22, false), 0);
  EXPECT_EQ(G().GetNextTeamManID(22, true), 1);
  // With true the lookup answers only members of the team, so the removed role 100 is hidden. With
  // false any existing object is returned.
  EXPECT_EQ(G().GetRoleMan(100, true), nullptr);
  EXPECT_NE(G().GetRoleMan(100, false), nullptr);
}

TEST_F(PartyTest, OnlyExistingSmallMapsAreMarked) {
  // The hook answers 4 small maps for any map pointer, null included. It is set before the new
  // group receives its map.
  g_GameDataHooks.pfnMapGetSmallMapCount = [](MapClass*) { return 4; };
  RoleManGroupClass group(m_Roles, nullptr, m_LevelUps);
  group.SetMapAndPeople(nullptr, nullptr);
  // 0, 5 and -1 lie just outside the range 1 to 4 and must leave no mark. The loop below also
  // reads numbers 0 and 5, which must answer as unmarked.
  for (int n : {0, 5, -1}) group.SetSmallMapFlag(n);
  group.SetSmallMapFlag(4);
  for (int n = 0; n <= 5; ++n) EXPECT_EQ(group.GetSmallMapFlag(n), n == 4) << n;
}

// ---- Formations ----

// The join answers 0 for a sixth role: it is in the party, but as a reserve, and the field gives
// a newcomer a formation position only on 1.
TEST_F(PartyTest, ASixthRoleStaysAReserve) {
  JoinAll({1, 2, 3, 4, 5});
  EXPECT_EQ(G().JoinRoleMan(6, 0), 0);
  EXPECT_TRUE(G().IsRoleManInTeam(6));
  // Position 0 means that the role stands nowhere. It goes together with the cleared fight
  // membership and with zero entries in all formations.
  EXPECT_EQ(Pos(6), 0);
  EXPECT_FALSE(G().GetRoleManPtr(6)->IsFightMember());
  for (int f = 0; f < kFormationCount; ++f) EXPECT_EQ(Entry(f, 6), 0);
  EXPECT_EQ(Pos(5), 5);
}

// The second pet gets answer 1 although it becomes a reserve, unlike a sixth role, whose join
// answers 0. The answer of a pet's join therefore does not tell whether it has a place.
TEST_F(PartyTest, OnlyOnePetFightsAndNoneInTheExpansion) {
  JoinAll({1, 21});
  EXPECT_EQ(Pos(21), 2);
  EXPECT_EQ(G().JoinPetMan(22, 0), 1);
  EXPECT_EQ(Pos(22), 0);
  EXPECT_FALSE(G().GetRoleManPtr(22)->IsFightMember());

  g_GameState.Edition = 1;
  // Both pets leave before the next join, so pet 23 finds no other pet in the fight. That it still
  // gets no position comes from the edition alone.
  G().LeaveRoleMan(21, false);
  G().LeaveRoleMan(22, false);
  EXPECT_EQ(G().JoinPetMan(23, 0), 1);
  EXPECT_EQ(Pos(23), 0);
  EXPECT_EQ(Entry(0, 23), 0);
}

// The join answers 0 but leaves an object behind, so callers must not take 0 to mean that the role
// does not exist. The party is empty and each formation offers nine places, so lack of room is not
// the reason.
TEST_F(PartyTest, RoleNineIsMadeButNeverPlaced) {
  EXPECT_EQ(G().JoinRoleMan(9, 0), 0);
  ASSERT_NE(G().GetRoleManPtr(9), nullptr);
  EXPECT_EQ(Pos(9), 0);
  for (int f = 0; f < kFormationCount; ++f) EXPECT_EQ(Entry(f, 9), 0);
}

TEST_F(PartyTest, AJoinTakesTheSmallestOfferedFreePosition) {
  // Formation 2 offers 7, 3 and 12 in that order. Role 1 takes 3, the smallest, and role 2 takes
  // 7, the smallest left. In formation 1 role 2 stands at 2 as usual, since each formation is
  // filled by its own record.
  m_Records.records[1] = FormationRecordOf({7, 3, 12});
  JoinAll({1, 2});
  EXPECT_EQ(Entry(1, 1), 3);
  EXPECT_EQ(Entry(1, 2), 7);
  EXPECT_EQ(Entry(0, 2), 2);
}

TEST_F(PartyTest, ALeaversPlaceGoesToTheFirstReserveRole) {
  JoinAll({1, 2, 3, 4, 5, 6});
  // Read before the leave, because leaving takes the position away from role 3.
  const int placeOf3 = Pos(3);
  EXPECT_EQ(G().LeaveRoleMan(3, false), 1);
  EXPECT_EQ(Pos(6), placeOf3);
  EXPECT_TRUE(G().GetRoleManPtr(6)->IsFightMember());
  for (int f = 0; f < kFormationCount; ++f) {
    // Roles 1 to 5 joined in order and each formation offers 1 to 9, so role 3 stood at 3
    // everywhere. The reserve inherits the entry in each formation, not only in the current one.
    EXPECT_EQ(Entry(f, 6), 3);
    EXPECT_EQ(Entry(f, 3), 0);
  }
}

// Pet 21 is the fighting pet and 22 the waiting one, so 22 is the only reserve when role 3 leaves.
// A pet does not step into a role's place, and the place stays empty.
TEST_F(PartyTest, NobodyTakesTheLeaversPlaceWhenTheFirstReserveIsAPet) {
  JoinAll({1, 2, 3, 4, 5, 21, 22});
  // Asserted because the test has no meaning if pet 22 already holds a place.
  ASSERT_EQ(Pos(22), 0);
  G().LeaveRoleMan(3, false);
  EXPECT_EQ(Pos(22), 0);
  EXPECT_FALSE(G().GetRoleManPtr(22)->IsFightMember());
  for (int f = 0; f < kFormationCount; ++f) {
    EXPECT_EQ(Entry(f, 3), 0);
    EXPECT_EQ(Entry(f, 22), 0);
  }
}

TEST_F(PartyTest, ALeaverWithTheCurrentFormationsArtResetsTheFormation) {
  JoinAll({1, 2});
  // The entry is cleared first so that nothing from the role's start data remains. Then art 1 is
  // set to learned at level 1.
  G().GetRoleManPtr(2)->GetRoleData()->MartialArts[0] = SkillEntryStruct{};
  G().GetRoleManPtr(2)->GetRoleData()->MartialArts[0].nLearned = 1;
  G().GetRoleManPtr(2)->GetRoleData()->MartialArts[0].nLevel = 1;
  // Index 2 is formation 3, the one art 1 teaches. When the role who knows it leaves, the group
  // falls back to index 0 and level 1, so the level 4 set here must not survive either.
  G().SetNowArrayIndex(2, 4);
  G().LeaveRoleMan(2, false);
  EXPECT_EQ(G().GetNowArrayIndex(), 0);
  EXPECT_EQ(G().GetNowArrayLevel(), 1);
}

TEST_F(PartyTest, ALeaverWithAnotherArtKeepsTheFormation) {
  JoinAll({1, 2});
  // Index 4 is formation 5, which no art of this fixture teaches. The leave therefore has no
  // reason to touch the index or the level.
  G().SetNowArrayIndex(4, 3);
  G().LeaveRoleMan(2, false);
  EXPECT_EQ(G().GetNowArrayIndex(), 4);
  EXPECT_EQ(G().GetNowArrayLevel(), 3);
}

TEST_F(PartyTest, RepairTurnsASixthPlacedRoleIntoAReserve) {
  JoinAll({1, 2, 3, 4, 5, 6});
  // Clearing the reserve flag and writing an entry by hand gives a party with six placed roles, a
  // state that joining does not produce. The repair has to put role 6 back among the reserves and
  // leave the first five where they stand.
  G().GetRoleManPtr(6)->ClearReserveFlag();
  G().Formations()[0][5] = 6;
  G().RepairArrays();
  EXPECT_EQ(Entry(0, 6), 0);
  EXPECT_EQ(Pos(6), 0);
  EXPECT_FALSE(G().GetRoleManPtr(6)->IsFightMember());
  EXPECT_EQ(Entry(0, 5), 5);
}

TEST_F(PartyTest, RepairRebuildsAFormationUsingAnUnofferedPosition) {
  JoinAll({1, 2});
  // The record changes after the joins, so role 1 now stands at 1, which the formation no longer
  // offers. Role 2's place at 8 would be valid, but the whole formation is filled again from 4 and
  // 8.
  m_Records.records[0] = FormationRecordOf({4, 8});
  G().Formations()[0][0] = 1;
  G().Formations()[0][1] = 8;
  G().RepairArrays();
  EXPECT_EQ(Entry(0, 1), 4);
  EXPECT_EQ(Entry(0, 2), 8);
  // The roles' own positions have to follow the rebuilt table, or role and formation would
  // disagree.
  EXPECT_EQ(Pos(1), 4);
  EXPECT_EQ(Pos(2), 8);
}

TEST_F(PartyTest, SharedPositionsAreSplitAndSoundFormationsKept) {
  JoinAll({1, 2, 3});
  G().Formations()[1][2] = 1;  // role 3 onto role 1's place
  // The getter repairs the table before it answers; no RepairArrays() call is needed. Role 1 keeps
  // place 1, role 3 moves to 3 because 1 and 2 are held, and formation 1, which was sound, stays
  // as it was.
  const FormationTable& t = G().GetPlayerGroupArrayData();
  EXPECT_EQ(t[1][0], 1);
  EXPECT_EQ(t[1][2], 3);
  EXPECT_EQ(t[0][2], 3);
}

// Levels: what one role holds (absent: no object).
struct LevelState {
  bool present;
  int level;
  bool removed;
};

// Puts roles 1..n with the given levels into the party (growth points 0).
void PutLevels(RoleManGroupClass& g, std::initializer_list<LevelState> roles) {
  int id = 0;
  for (const LevelState& s : roles) {
    // Counted before the check for an absent role, so the second list entry is role 2 even when
    // role 1 is absent.
    ++id;
    if (!s.present) continue;
    RoleDataStruct& d = *g.InsertRoleData(id, false, s.removed, false)->GetRoleData();
    d.nLevel = s.level;
    // Growth starts at 0, so the value read later is exactly what the level change added.
    d.nGrowthPoints = 0;
  }
}

TEST_F(PartyTest, LevelUpTeamManRaisesAnyPresentRole) {
  struct Case {
    const char* what;
    LevelState role;  // role 2
    int id, levels;
    bool growth;
    // The level and growth expected of role 2. They are compared only if role 2 exists, so in the
    // case without an object only the answer counts.
    int want, wantLevel, wantGrowth;
  };
  // Up-level rows give growth l at level l; a raise of n from level L adds rows L+1..L+n+1.
  const Case cases[] = {
      {"with growth", {true, 1, false}, 2, 2, true, 1, 3, 2 + 3 + 4},
      {"without growth", {true, 1, false}, 2, 2, false, 1, 3, 0},
      {"a removed role", {true, 4, true}, 2, 1, true, 1, 5, 5 + 6},
      {"up to the top level", {true, 19, false}, 2, 5, false, 1, 20, 0},
      {"no object", {false, 0, false}, 2, 2, true, 0, 0, 0},
      {"id 0", {true, 1, false}, 0, 2, true, 0, 1, 0},
      {"id 101", {true, 1, false}, 101, 2, true, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The group is shared by all cases. Without the reset a role from the case before would still
    // be there when the next one expects none.
    G().ResetGroup();
    PutLevels(G(), {{true, 1, false}, c.role});
    EXPECT_EQ(G().LevelUpTeamMan(c.id, c.levels, c.growth), c.want);
    if (const RoleManClass* p = G().GetRoleManPtr(2)) {
      EXPECT_EQ(p->GetRoleData()->nLevel, c.wantLevel);
      EXPECT_EQ(p->GetRoleData()->nGrowthPoints, c.wantGrowth);
    }
    // Role 1 stands beside the target at level 1 to show that no other member is raised.
    EXPECT_EQ(G().GetRoleManPtr(1)->GetRoleData()->nLevel, 1);
  }
}

// The second role gains the difference in levels with growth: from 2 to 5 it adds rows 3, 4, 5 and
// 6, which makes 18. Equal levels must add nothing, not even the one extra row, and a higher
// second role is never lowered.
TEST_F(PartyTest, CatchUpLevelRaisesTheSecondRoleToTheFirst) {
  struct Case {
    const char* what;
    LevelState a, b;  // roles 1 and 2
    int wantLevelB, wantGrowthB;
  };
  const Case cases[] = {
      {"below", {true, 5, false}, {true, 2, false}, 5, 3 + 4 + 5 + 6},
      {"equal", {true, 4, false}, {true, 4, false}, 4, 0},
      {"above", {true, 2, false}, {true, 5, false}, 5, 0},
      {"a removed role counts", {true, 3, true}, {true, 1, true}, 3, 2 + 3 + 4},
      {"no first role", {false, 0, false}, {true, 2, false}, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    G().ResetGroup();
    PutLevels(G(), {c.a, c.b});
    G().CatchUpLevel(1, 2);
    EXPECT_EQ(G().GetRoleManPtr(2)->GetRoleData()->nLevel, c.wantLevelB);
    EXPECT_EQ(G().GetRoleManPtr(2)->GetRoleData()->nGrowthPoints, c.wantGrowthB);
  }
  G().ResetGroup();
  PutLevels(G(), {{true, 5, false}});
  // The group now holds only role 1. A missing second role and id 0 must both be passed over
  // without creating or changing anything.
  G().CatchUpLevel(1, 2);  // no second role
  G().CatchUpLevel(1, 0);
  EXPECT_EQ(G().GetRoleManPtr(1)->GetRoleData()->nLevel, 5);
}

TEST_F(PartyTest, TheFirstFreePositionSkipsThoseTheTeamHolds) {
  struct Holder {
    int id, position;
    bool removed;
  };
  struct Case {
    const char* what;
    std::vector<Holder> holders;
    int target;  // a member without a position
    // The position the target should get; 0 means that none was free.
    int want;
  };
  std::vector<Holder> allTen;
  // Ten roles on positions 1 to 10. The search reaches 10, one more than the formation records of
  // this fixture offer, so only this list leaves nothing free.
  for (int id = 1; id <= 10; ++id) allTen.push_back({id, id, false});
  const Case cases[] = {
      {"after the held ones", {{1, 1, false}, {2, 2, false}, {3, 3, false}}, 4, 4},
      {"into a gap", {{1, 2, false}, {2, 3, false}}, 5, 1},
      {"a removed role holds nothing", {{1, 1, true}, {2, 2, false}}, 3, 1},
      {"beyond nine",
       {{1, 1, false}, {2, 2, false}, {3, 3, false}, {4, 4, false}, {5, 5, false}, {6, 6, false}, {7, 7, false},
        {8, 8, false}, {10, 9, false}},
       11,
       10},
      {"all ten held", allTen, 11, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    G().ResetGroup();
    // Positions are set directly and not through a join, which would choose them itself. This
    // allows gaps, and removed roles that still carry a position.
    for (const Holder& h : c.holders) G().InsertRoleData(h.id, false, h.removed, false)->SetArrayPosition(h.position);
    G().InsertRoleData(c.target, false, false, false)->SetArrayPosition(0);
    G().SetFirstFreeArrayPosition(c.target);
    EXPECT_EQ(Pos(c.target), c.want);
    // The search may only read the others. Each holder, the removed one included, must keep its
    // number.
    for (const Holder& h : c.holders) EXPECT_EQ(Pos(h.id), h.position);
  }
  G().SetFirstFreeArrayPosition(50);  // no object: nothing happens
  EXPECT_EQ(G().GetRoleManPtr(50), nullptr);
}

// Formation records exist for every level except level 9.
const BYTE* RecordWithoutLevelNine(int id, int level) {
  // Unlike the fixture's hook this one looks at the level: a null for level 9 lets the test show
  // that a level without a record is passed over.
  return (level == 9 || id < 1 || id > kFormationCount) ? nullptr : g_pPartyRecords->records[id - 1].data();
}

TEST_F(PartyTest, TheFormationLevelComesFromTheLeadRolesLastMatchingArt) {
  // Art 1: formation 3 at level 2. Art 2: formation 3 at level 4 (art level 1) or 6 (art
  // level 2). Art 3: formation 5 at level 7. Art 4: not a formation art. Art 5: formation 3 at
  // level 9, which has no formation record.
  auto formationArt = [](int kind, int formation, int level) {
    MartialArtLevelStruct a{};
    a.nKind = kind;
    a.nKindParam[1] = formation;
    a.nParam = level;
    return a;
  };
  m_Tables.arts = {{formationArt(65, 3, 2)},
                   {formationArt(65, 3, 4), formationArt(65, 3, 6)},
                   {formationArt(65, 5, 7)},
                   {formationArt(0, 3, 8)},
                   {formationArt(65, 3, 9)}};
  Load();
  // Replaces the hook the fixture installed. The records themselves stay the same.
  g_GameDataHooks.pfnGetArrayRecord = RecordWithoutLevelNine;
  struct Learnt {
    int art, level;
    // Kept apart from the level because both are needed: an art with a level but not learned, or
    // learned at level 0, must not count.
    bool learned;
  };
  struct Case {
    const char* what;
    int role;  // the role that knows the arts (0: no role 1 at all)
    bool removed;
    std::vector<Learnt> arts;
    int want;
  };
  const Case cases[] = {
      {"no lead role", 0, false, {}, 1},
      {"the current formation's art", 1, false, {{1, 1, true}}, 2},
      {"the learned level's record", 1, false, {{2, 1, true}}, 4},
      {"the last art in art order wins", 1, false, {{1, 1, true}, {2, 2, true}}, 6},
      {"a later art of another formation is skipped", 1, false, {{1, 1, true}, {3, 1, true}}, 2},
      {"another formation", 1, false, {{3, 1, true}}, 1},
      {"not a formation art", 1, false, {{4, 1, true}}, 1},
      {"no formation record", 1, false, {{5, 1, true}}, 1},
      {"level 0", 1, false, {{1, 0, true}}, 1},
      {"not learned", 1, false, {{1, 1, false}}, 1},
      {"a removed lead counts", 1, true, {{1, 1, true}}, 2},
      {"another role's art", 2, false, {{1, 1, true}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    G().ResetGroup();
    if (c.role) {
      // Creates the roles up to the one that knows the arts, so for role 2 there is also a lead
      // role 1 without any. Their art lists are emptied, because a new role may start with arts of
      // its own.
      for (int id = 1; id <= c.role; ++id)
        for (SkillEntryStruct& e : G().InsertRoleData(id, false, c.removed, false)->GetRoleData()->MartialArts)
          e = SkillEntryStruct{};
      RoleDataStruct& d = *G().GetRoleManPtr(c.role)->GetRoleData();
      for (const Learnt& l : c.arts) {
        d.MartialArts[l.art - 1].nLearned = l.learned ? 1 : 0;
        d.MartialArts[l.art - 1].nLevel = l.level;
      }
    }
    // Index 2 is formation 3. The level starts at 1, so any other result must come from an art.
    G().SetNowArrayIndex(2, 1);
    // The lead role's arts are looked through in order and a later match replaces an earlier one.
    // With art 1 at level 1 and art 2 at level 2 the level is first 2, then 6, and 6 stays. An art
    // of another formation in between changes nothing.
    G().RestoreArrayLevel();
    EXPECT_EQ(G().GetNowArrayLevel(), c.want);
    EXPECT_EQ(G().GetNowArrayIndex(), 2);
  }
}

// ---- Reset and the memory tracker ----

TEST_F(PartyTest, AResetEmptiesThePartyButKeepsTheTeamAndTheFormations) {
  g_GameDataHooks.pfnMapGetSmallMapCount = [](MapClass*) { return 4; };
  // The map is set again now that the hook answers 4, so small map 3 exists and can be marked.
  G().SetMapAndPeople(nullptr, FakePeople());
  JoinAll({1, 2, 21});
  G().SetSmallMapFlag(3);
  // Both teams get different values: 100 and item 3 for team one, 200 and item 4 for team two. The
  // loop ends with team two current, which the reset must keep.
  for (int team : {1, 2}) {
    G().SetTeamBackgroundID(team);
    G().SetRoleManGetMoney(100 * team);
    ItemStackStruct stack = Items(2 + team, 5);
    ItemBagAddItem(G().GetPlayerGroupItem(), &stack);
    G().NowBackgroundID()[team] = 1;
  }
  G().AddSpiritValue(70);
  G().GetHotKeyData(2)->nSlot[3] = 1005;
  G().SetNowArrayIndex(4, 2);
  // An entry that no join would have made here. If the reset rebuilt or cleared the formations,
  // the byte comparison at the end would show it.
  G().Formations()[7][0] = 9;
  FormationTable before;
  std::memcpy(before, G().Formations(), sizeof before);

  G().ResetGroup();
  // The reset also empties the array the test owns, so no slot may keep a pointer to a deleted
  // role.
  for (RoleManClass* p : m_Roles) EXPECT_EQ(p, nullptr);
  EXPECT_EQ(G().GetTeamBackgroundID(), 2);
  // Both teams are checked, because a reset that cleared only the current one would leave team
  // one's purse, bag and recipes filled.
  for (int team : {2, 1}) {
    G().SetTeamBackgroundID(team);
    EXPECT_EQ(G().GetPlayerMoney(), 0) << team;
    EXPECT_EQ(G().GetPlayerGroupItem()->nCount, 0) << team;
    for (int r = 1; r <= kDrugRecipeCount; ++r) EXPECT_EQ(G().CheckKnownDrugData(r), 0) << team << " " << r;
  }
  EXPECT_EQ(G().GetSpiritValue(), 0);
  EXPECT_EQ(G().GetHotKeyData(2)->nSlot[3], 0);
  EXPECT_EQ(G().GetSmallMapFlag(3), 0);
  EXPECT_EQ(G().GetNowArrayIndex(), 4);
  EXPECT_EQ(G().GetNowArrayLevel(), 2);
  EXPECT_EQ(std::memcmp(before, G().Formations(), sizeof before), 0);
}

// Turns the memory tracker on for a scope.
struct TrackerOn {
  // Set by the initializer, which runs before the constructor body. It therefore holds the old
  // setting and not the 1 written there.
  int nWas = g_MemoryCheck;
  TrackerOn() { g_MemoryCheck = 1; }
  ~TrackerOn() { g_MemoryCheck = nWas; }
  static int Blocks() { return GetMemoryTrackerCounters().nBlockCount; }
};

TEST_F(PartyTest, RoleObjectsAreTrackedWhileTheyLive) {
  TrackerOn on;
  // The counts are compared with this start value and not with 0, because other tracked blocks may
  // already exist.
  const int start = TrackerOn::Blocks();
  G().InsertRoleData(3, false, false, false);
  G().InsertRoleData(4, false, false, false);
  EXPECT_EQ(TrackerOn::Blocks(), start + 2);
  G().InsertRoleData(3, false, false, false);  // the replaced object is forgotten
  EXPECT_EQ(TrackerOn::Blocks(), start + 2);
  G().ResetGroup();
  EXPECT_EQ(TrackerOn::Blocks(), start);
  G().InsertRoleData(5, false, false, false);
  // Deleting the group must release its roles as ResetGroup() does. The tracker is still on at
  // this point, so the release is counted.
  m_Group.reset();
  EXPECT_EQ(TrackerOn::Blocks(), start);
}

// ---- The role's party life ----

TEST_F(PartyTest, RemovingFromTheParty) {
  JoinAll({1});
  RoleManClass& r = *G().GetRoleManPtr(1);
  r.GetRoleData()->Equipment[0] = Items(2, 1);
  r.GetRoleData()->nHP = 1;
  // The answer is 0 because the role was not the controlled one. Health goes from 1 to the
  // maximum, and the equipment stays on the role and does not move into the bag.
  EXPECT_EQ(r.RemoveFromParty(true, false, true), 0);
  EXPECT_FALSE(r.CheckInTeam(0));
  EXPECT_EQ(r.GetRoleData()->nHP, r.GetRoleData()->nMaxHP);
  EXPECT_EQ(r.GetRoleData()->Equipment[0].nItemId, 2);
  EXPECT_EQ(ItemBagGetItemCount(G().GetPlayerGroupItem(), 2), 0);
  EXPECT_EQ(r.RemoveFromParty(true, false, false), 0);  // already removed
  EXPECT_EQ(r.GetRoleData()->Equipment[0].nItemId, 2);
}

TEST_F(PartyTest, RemovingTheControlledRoleAnswersOne) {
  JoinAll({1});
  RoleManClass& r = *G().GetRoleManPtr(1);
  r.SetControlledFlag(true);
  // The answer 1 tells the caller that the controlled role has left. The role gives up its
  // controlled flag and its position in the same call.
  EXPECT_EQ(r.RemoveFromParty(false, false, false), 1);
  EXPECT_FALSE(r.IsControlledRole());
  EXPECT_EQ(r.GetArrayPosition(), 0);
}

TEST_F(PartyTest, ACopyKeepsTheHeaderAndTheRemovedAndControlledBits) {
  RoleManClass a;
  RoleManClass b;
  RoleDataStruct& da = *a.GetRoleData();
  RoleDataStruct& db = *b.GetRoleData();
  // Different headers, 1 to 9 and 50 to 58, so each value shows which side it came from.
  for (int i = 0; i < 9; ++i) da.nFighterHeader[i] = i + 1, db.nFighterHeader[i] = 50 + i;
  da.nRoleFlags = static_cast<std::int32_t>(kRoleFlagRemoved);
  db.nRoleFlags = static_cast<std::int32_t>(kRoleFlagControlled | kRoleFlagReserve | 0x4);
  db.nMaxHP = 300;
  db.nHP = 10;
  db.nLevel = 12;
  a.CopyRoleDataFrom(&b);
  EXPECT_EQ(da.nFighterHeader[0], 1);
  EXPECT_EQ(da.nFighterHeader[8], 9);
  // The flags are mixed: the removed bit is the target's own, the source's controlled bit is not
  // taken over, and the reserve bit and 0x4 come from the source.
  EXPECT_EQ(static_cast<std::uint32_t>(da.nRoleFlags), kRoleFlagRemoved | kRoleFlagReserve | 0x4);
  EXPECT_EQ(da.nLevel, 12);
  // Health is filled up to the copied maximum of 300; the source's current 10 is not taken.
  EXPECT_EQ(da.nHP, 300);
}

// Writes the role through a temporary file and returns the bytes. The file position after saving
// gives the length, so it must be read before the rewind. The length the save record reports has
// to agree with it.
std::string SavedBytes(const RoleManClass& role) {
  SaveFileDataStruct save;
  save.pFile = std::tmpfile();
  EXPECT_EQ(role.SaveFileData(&save), 1);
  std::string bytes(static_cast<size_t>(std::ftell(save.pFile)), '\0');
  std::rewind(save.pFile);
  EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), save.pFile), bytes.size());
  std::fclose(save.pFile);
  EXPECT_EQ(GetSaveLength(&save), bytes.size());
  return bytes;
}

TEST_F(PartyTest, ARoleSectionReadAndWrittenAgainGivesTheSameBytes) {
  JoinAll({1, 2});
  RoleManClass& r = *G().GetRoleManPtr(2);
  // Level, equipment and position are changed first, so that the section differs from what a new
  // role would write.
  r.AddLevels(3, true);
  r.GetRoleData()->Equipment[1] = Items(5, 1);
  r.SetPosition(123, 45);
  const std::string first = SavedBytes(r);

  RoleManClass copy;
  // The cursor points into the string, which must therefore live until the load is done.
  SaveReadCursor cursor{reinterpret_cast<const BYTE*>(first.data()),
                        reinterpret_cast<const BYTE*>(first.data()) + first.size()};
  // A successful load answers the role's id, here 2. The cursor must then stand exactly at the
  // end, or the next section of a save would be read from the wrong place.
  EXPECT_EQ(copy.LoadFileData(&cursor), 2);
  EXPECT_EQ(cursor.pPos, cursor.pEnd);
  EXPECT_EQ(SavedBytes(copy), first);
}

TEST_F(PartyTest, AShortRoleSectionIsRefusedWhole) {
  JoinAll({1});
  const std::string bytes = SavedBytes(*G().GetRoleManPtr(1));
  // The cuts fall inside the role data, right after a complete RoleDataStruct, and one byte before
  // the end. The second shows that the data alone is not enough, as more fields follow it.
  for (size_t cut : {size_t{10}, sizeof(RoleDataStruct), bytes.size() - 1}) {
    SaveReadCursor cursor{reinterpret_cast<const BYTE*>(bytes.data()), reinterpret_cast<const BYTE*>(bytes.data()) + cut};
    // A copy, so that the check can be compared with the untouched cursor: a failed check must not
    // move it.
    SaveReadCursor check = cursor;
    EXPECT_EQ(RoleManClass::CheckFileData(&check), 0) << cut;
    EXPECT_EQ(check.pPos, cursor.pPos);
    RoleManClass role;
    EXPECT_EQ(role.LoadFileData(&cursor), -1) << cut;
    // Level 0 is that of a new role, so nothing was taken over before the missing bytes were
    // noticed.
    EXPECT_EQ(role.GetRoleData()->nLevel, 0);
  }
}

struct StepProbe {
  std::vector<std::array<LONG, 4>> asked;
  // Compared with the index of the current call, which starts at 0. The default -1 never matches,
  // so every area is blocked.
  int freeAt = -1;  // the call that answers free
};
StepProbe* g_pStepProbe = nullptr;

TEST_F(PartyTest, TheLookAheadTriesTheNearerHorizontalNeighbourFirst) {
  StepProbe probe;
  g_pStepProbe = &probe;
  g_GameDataHooks.pfnPeopleIsAreaFree = [](PeopleClass*, int l, int t, int r, int b) {
    g_pStepProbe->asked.push_back({l, t, r, b});
    // The area has just been added, so size minus one is this call's index. The 7 is an unusual
    // value, which shows that the hook's answer is passed on unchanged.
    return static_cast<int>(g_pStepProbe->asked.size()) - 1 == g_pStepProbe->freeAt ? 7 : 0;
  };
  RoleManClass& r = Role();
  r.m_Width = 4;
  r.m_Height = 2;
  const RECT box{0, 0, 10, 10};
  EXPECT_EQ(r.TestStepAhead(box, 3), 0);
  // With a box of 0 to 10, width 4 and height 2, the first area goes both ways: left 40 out, right
  // 10 - 4 = 6, top 0 + 2 = 2, bottom 20 out. Then follow the sideways part alone and the downward
  // part alone. All three are asked because none is free.
  const std::vector<std::array<LONG, 4>> want = {{-40, 2, 6, 30}, {-40, 0, 6, 10}, {0, 2, 10, 30}};
  EXPECT_EQ(probe.asked, want);
  // Empties the list and frees the second call. The search must stop there, so two areas are asked
  // and not three.
  probe = {{}, 1};
  EXPECT_EQ(r.TestStepAhead(box, 0), 7);
  EXPECT_EQ(probe.asked.size(), 2u);
  EXPECT_EQ(r.TestStepAhead(box, 8), 0);
  // The probe is a local variable, so the global must not point at it after the test.
  g_pStepProbe = nullptr;
}

// A path of one point at (x, y) with an action word.
struct PathFixture {
  ScheduleStepStruct step{};
  ScheduleDataStruct path{};
  PathFixture(int x, int y, int flags) {
    step.Words[1] = x;
    step.Words[2] = y;
    path.nFlags = flags;
    path.nStepCount = 1;
    path.nKindBits = 0x11;
    // The path points at this object's own step. A copied PathFixture would still refer to the
    // step of the first one, so it is used in place.
    path.pSteps = &step;
  }
};

int g_nRoutesAsked = 0;

TEST_F(PartyTest, AScriptedWalkStartsOnceAndPlansNoRouteWhenOnTarget) {
  g_nRoutesAsked = 0;
  // Counts the request and answers 0. The comma expression keeps it to one statement.
  g_GameDataHooks.Movement.pfnEstablishRoute = [](RouteRequestStruct*) { return ++g_nRoutesAsked, 0; };
  RoleManClass& r = Role();
  r.SetPosition(40, 50);
  // The target is the point where the role already stands, so the walk starts without asking for a
  // route.
  PathFixture here(40, 50, 0);
  r.m_FieldWord = 0;
  EXPECT_EQ(r.StartScriptWalk(&here.path, 3, 7), 1);
  EXPECT_EQ(r.m_FieldWord, 1);
  // The mask ~0u returns the whole status word, so the check also shows that no other bit is set.
  EXPECT_EQ(r.TestStatusFlag(~0u), 0x01400000u);
  EXPECT_EQ(g_nRoutesAsked, 0);
  EXPECT_EQ(r.GetScheduleIndex(), 3);
  EXPECT_EQ(r.GetKindFlag(), 0x11u);

  PathFixture there(90, 90, 0);
  // Refused while the first walk is running. Index and position must stay those of the first walk.
  EXPECT_EQ(r.StartScriptWalk(&there.path, 4, 7), 0);
  EXPECT_EQ(r.GetScheduleIndex(), 3);
  int x, y;
  r.GetPosition(&x, &y);
  EXPECT_EQ(x, 40);

  // Ends the walk and restores the usual kind bits. This has to come before the empty path is
  // tried, or the refusal could be due to the walk still running.
  r.EndScriptWalk();
  EXPECT_EQ(r.GetScheduleIndex(), 0);
  EXPECT_EQ(r.GetKindFlag(), kManRoleKindBits);
  PathFixture empty(0, 0, 0);
  empty.path.nStepCount = 0;
  EXPECT_EQ(r.StartScriptWalk(&empty.path, 5, 7), 0);
}

// ---- New game ----

class NewGameTest : public PartyTest {
 protected:
  // The control object brings its own group, so the one built by the base fixture is dropped
  // first.
  NewGameTest() {
    m_Group.reset();
    m_Control = std::make_unique<RoleManGroupControlClass>();
  }
  ~NewGameTest() override {
    // The global points at m_Defaults, a member of this fixture, and would dangle after the test.
    g_pDefaultData = nullptr;
    ResetSourceLibrary();
  }
  // Values of the outside default table.
  void PutDefaults(const std::map<int, int>& values) {
    std::string text;
    for (auto [i, v] : values) text += "DATA " + std::to_string(i) + " " + std::to_string(v) + "\n";
    PutFile("Cfg_ZV\\Source.txt", text);
    // Dropped after the file is written, so that the next lookup reads the new text and not values
    // already loaded for an earlier case.
    ResetSourceLibrary();
    g_pDefaultData = &m_Defaults;
  }
  DefaultDataClass m_Defaults;
  RoleManGroupClass& Party() { return *m_Control->GetNowRoleManGroup(); }
  std::unique_ptr<RoleManGroupControlClass> m_Control;
};

TEST_F(NewGameTest, StartItemsFollowTheDefaultsAndTheBagsRules) {
  struct Case {
    const char* what;
    int kind;
    std::map<int, int> defaults;
    std::vector<std::pair<int, int>> want;  // item id, count in the bag
  };
  // Entry 344 holds how many pairs follow, and from 345 on come item id and count. The last case
  // gives 150 of item 2, which the bag cuts to 99, and 4 of item 3. With a count of 0, or a kind
  // other than 0, the pairs are ignored.
  const Case cases[] = {
      {"other kind", 1, {{344, 1}, {345, 2}, {346, 5}}, {{2, 0}}},
      {"none", 0, {{344, 0}, {345, 2}, {346, 5}}, {{2, 0}}},
      {"capped", 0, {{344, 2}, {345, 2}, {346, 150}, {347, 3}, {348, 4}}, {{2, 99}, {3, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The control lives through all cases, so the bag is emptied to keep items from adding up.
    ItemBagClear(Party().GetPlayerGroupItem());
    PutDefaults(c.defaults);
    EXPECT_EQ(m_Control->ProcessStartNewGameStory(c.kind, nullptr), 0);
    for (auto [id, n] : c.want) EXPECT_EQ(ItemBagGetItemCount(Party().GetPlayerGroupItem(), id), n);
  }
}

TEST_F(NewGameTest, TheControlAnswersTheRolesBagLink) {
  ASSERT_NE(g_GameDataHooks.pfnGetCurrentTeamBag, nullptr);
  EXPECT_EQ(g_GameDataHooks.pfnGetCurrentTeamBag(), Party().GetPlayerGroupItem());
  // The hook has to follow the current team. A bag pointer remembered when the control was made
  // would still answer team one.
  Party().SetTeamBackgroundID(2);
  EXPECT_EQ(g_GameDataHooks.pfnGetCurrentTeamBag(), Party().GetPlayerGroupItem());
  // The control takes its hook back when it is destroyed; otherwise later calls would reach a
  // deleted object.
  m_Control.reset();
  EXPECT_EQ(g_GameDataHooks.pfnGetCurrentTeamBag, nullptr);
}

TEST_F(NewGameTest, ATeamOfOneRefusesASwitch) {
  Party().JoinRoleMan(1, 0);
  m_Control->SetNowRoleIndex(1);
  EXPECT_EQ(m_Control->ChangeRoleManToAssign(5), 0);
  EXPECT_EQ(m_Control->ChangeToNextRoleMan(), 0);
  EXPECT_EQ(m_Control->RestoreRoleManToOld(), 0);
  // The refused switches must not record an old role, or a later restore would try to go back to
  // it.
  EXPECT_EQ(m_Control->GetOldRoleIndex(), 0);
  EXPECT_EQ(m_Control->GetNowRoleIndex(), 1);
}

TEST_F(NewGameTest, TheLeadRoleStandsInEveryFormation) {
  // Formation 4 offers 6 and 2, so the lead gets the smaller, 2. Formation 5 offers nothing, and
  // there the entry has to stay 0.
  m_Records.records[3] = FormationRecordOf({6, 2});
  m_Records.records[4] = FormationRecordOf({});
  Party().Formations()[4][1] = 0;
  // Role 2 shows a 2D field image.
  std::strcpy(ManEditFileName_2DDynamicObjects, "ManEdit2D.dat");
  std::strcpy(ManImageFileName_2DDynamicObjects, "ManImage2D.dat");
  std::strcpy(ManImageFileIdStr, "WQ7 ManImage");
  PutFile("ManImage2D.dat", sampledata::MakeManImageTable("WQ7 ManImage", {"Obj.img"}, 100));
  PutFile("ManEdit2D.dat", sampledata::MakeManEditTable({ObjectRecord(2)}));
  PutFile("Obj.img", sampledata::PackManImageBlock(sampledata::MakeMan2DImageData(
                         {SolidFrame(2, 2, 255, 0, 0, 0), SolidFrame(2, 2, 255, 0, 0, 0)})));
  m_Tables.objects[1].nDefaultImageID = 5001;
  Load();
  // Role 2 has no object yet. Starting the new game creates the lead from this index, places it
  // and marks it as controlled.
  m_Control->SetNowRoleIndex(2);
  m_Control->SetPartySwitch(1);
  m_Control->InitStartNewGame();
  const RoleManClass* pLead = Party().GetNowRoleMan();
  ASSERT_NE(pLead, nullptr);
  EXPECT_EQ(pLead->GetManID(), 2);
  EXPECT_TRUE(pLead->IsControlledRole());
  EXPECT_EQ(pLead->GetArrayPosition(), 1);
  EXPECT_EQ(Party().Formations()[0][1], 1);
  EXPECT_EQ(Party().Formations()[3][1], 2);
  EXPECT_EQ(Party().Formations()[4][1], 0);
  EXPECT_EQ(m_Control->GetPartySwitch(), 0);
}

TEST_F(NewGameTest, AMapChangeTakesTheOtherRolesOffTheFieldAndClearsTheRoleFlags) {
  EventClass events(9999);
  g_pGameEvent = &events;
  // Default 208 is the number of the first role flag, here 500.
  PutDefaults({{208, 500}});
  // Roles 1 (controlled), 2 and 3 (removed) walk a script; pets 21 and 22 stand by.
  PathFixture path(0, 0, kScheduleFlagStayPut);
  for (int id : {1, 2, 3, 21, 22}) {
    RoleManClass& r = *Party().InsertRoleData(id, false, id == 3, id > 20);
    // Each role gets the controlled flag, an image and a running script, so that whatever is
    // cleared afterwards was really set before.
    r.SetControlledFlag(true);
    r.GetManInfo()->NowImageID = 7;
    r.m_ExtraFlag = 1;
    r.SetPresent(1);
    ASSERT_EQ(r.StartScriptWalk(&path.path, 4, 1), 1);
  }
  m_Control->SetNowRoleIndex(1);
  Party().GetRoleManPtr(1)->AddStatusFlag(kManStatusRebuildKind);
  // Flags that must be cleared stand next to some that must stay: 503 has no role, 521 belongs to
  // pet 22 beyond the last slot, and 7101 follows 7100.
  const int flags[] = {500, 501, 502, 503, 520, 521, 7100, 7101};
  for (int n : flags) events.SetEventFlag(n);

  Party().PrepareRolesForNewMap();
  // Role 3 is removed from the team and is still taken off the field like the others; leaving the
  // team does not exempt it.
  for (int id : {2, 3, 21, 22}) {
    SCOPED_TRACE(id);
    RoleManClass& r = *Party().GetRoleManPtr(id);
    EXPECT_FALSE(r.IsControlledRole());
    EXPECT_EQ(r.GetScheduleIndex(), 0);
    EXPECT_EQ(r.GetKindFlag(), kManRoleKindBits);
    EXPECT_EQ(r.GetManInfo()->NowImageID, 0);
    EXPECT_EQ(r.m_ExtraFlag & 1, 0);
    EXPECT_EQ(r.IsPresent(), 0);
  }
  RoleManClass& now = *Party().GetRoleManPtr(1);
  EXPECT_TRUE(now.IsControlledRole());
  EXPECT_EQ(now.GetScheduleIndex(), 0);
  EXPECT_EQ(now.GetKindFlag(), kManRoleKindBits);
  EXPECT_EQ(now.GetManInfo()->NowImageID, 0);  // the rebuild bit was set
  EXPECT_EQ(now.m_Redraw, 1);
  // Slots 0..20 of present roles (1, 2, 3, 21) clear flag 500 + slot; then flag 7100.
  const std::map<int, DWORD> want = {{500, 0}, {501, 0}, {502, 0}, {503, 1}, {520, 0}, {521, 1}, {7100, 0}, {7101, 1}};
  for (auto [n, v] : want) EXPECT_EQ(events.GetEventFlag(n), v) << n;
  // The event object is local to this test, so the global is cleared before it goes out of scope.
  g_pGameEvent = nullptr;
}

TEST_F(NewGameTest, AMapChangeKeepsTheControlledRolesImageWithoutTheRebuildBit) {
  RoleManClass& r = *Party().InsertRoleData(1, false, false, false);
  // The counterpart to the test above: without the rebuild status bit the controlled role's
  // current image survives the map change.
  r.GetManInfo()->NowImageID = 7;
  m_Control->SetNowRoleIndex(1);
  Party().PrepareRolesForNewMap();
  EXPECT_EQ(r.GetManInfo()->NowImageID, 7);
}

// The forwards on the controlled role towards another man.
struct ForwardCase {
  const char* what;
  // The lambdas capture nothing, so they fit a plain function pointer and the table can hold calls
  // with different parameters.
  bool (*call)(RoleManGroupClass&, ManClass*);
  DWORD before;      // status bits of the role before (with the other man as its target)
  DWORD wantStatus;  // the role's approach and walk-to-man bits after
  bool wantTarget;   // the other man is the role's target after
  bool wantLinked;   // the other man is marked linked after
};

TEST_F(NewGameTest, TheForwardsReachTheControlledRoleOnly) {
  const ForwardCase cases[] = {
      {"approach", [](RoleManGroupClass& g, ManClass* m) { return g.NowRoleApproachMan(m); }, 0, kManStatusApproach,
       true, true},
      {"end approach", [](RoleManGroupClass& g, ManClass*) { return g.NowRoleEndApproachMan(); }, kManStatusApproach,
       0, false, false},
      {"walk to", [](RoleManGroupClass& g, ManClass* m) { return g.NowRoleWalkToMan(m); }, 0, 0, true, false},
      {"end walk to", [](RoleManGroupClass& g, ManClass*) { return g.NowRoleEndWalkToMan(); }, kManStatusToMan, 0,
       false, false},
      // No walk needed: the move to an object arrives at once (it keeps its target, not linked).
      {"move to", [](RoleManGroupClass& g, ManClass* m) { return g.NowRoleMoveToMan(m); }, 0, 0, true, false},
  };
  ManClass other;
  m_Control->SetNowRoleIndex(1);
  // The index is set but no role object exists. The forwards must answer false and not use a null
  // role.
  for (const ForwardCase& c : cases) EXPECT_FALSE(c.call(Party(), &other)) << c.what << " without a role";

  RoleManClass& r = *Party().InsertRoleData(1, false, false, false);
  r.m_NoRoute = 1;  // every walk request succeeds at once
  for (const ForwardCase& c : cases) {
    SCOPED_TRACE(c.what);
    // One role serves all cases, so bits left by the case before are cleared and its start state
    // is set by hand.
    r.ClearStatusFlag(kManStatusApproach | kManStatusToMan);
    r.AddStatusFlag(c.before);
    r.m_pTargetMan = c.before ? &other : nullptr;
    // Only an approach marks the other man as linked. The mark is set to match the start state, so
    // that ending the approach has something to remove.
    other.m_StatusFlag = c.before & kManStatusApproach ? kManStatusLinkedTarget : 0;
    EXPECT_TRUE(c.call(Party(), &other));
    EXPECT_EQ(r.TestStatusFlag(kManStatusApproach | kManStatusToMan), c.wantStatus);
    EXPECT_EQ(r.m_pTargetMan == &other, c.wantTarget);
    EXPECT_EQ(other.TestStatusFlag(kManStatusLinkedTarget) != 0, c.wantLinked);
  }
}

// A menu image set of n portraits, each 2 x 2, stored unpacked.
std::string PortraitFile(const char* id, int n) {
  LeWriter data;
  // The images form one strip 2n wide and 2 high. Portrait i covers x from 2i to 2i + 2. For n = 3
  // the data takes 12 bytes of head, 48 of rectangles and 24 of pixels, 84 in all.
  data.I32(n).I32(2 * n).I32(2);
  for (int i = 0; i < n; ++i) data.I32(2 * i).I32(0).I32(2 * i + 2).I32(2);
  for (int i = 0; i < 4 * n; ++i) data.U16(0x7C00);
  LeWriter file;
  // The size is written twice, since packed and unpacked length are equal here.
  file.Fixed(id, 40).U32(static_cast<std::uint32_t>(data.size())).U32(static_cast<std::uint32_t>(data.size())).U32(0);
  file.Bytes(data.str());
  return file.str();
}

TEST_F(NewGameTest, PortraitSetsLoadWhenFirstAskedFor) {
  RoleManHeadClass& head = *m_Control->GetHead();
  head.RestoreSurfaces();  // nothing loaded yet: nothing to do
  PutFile("Menu\\WQ7RoleManHead.img", PortraitFile("WQ7RoleManHead", 3));
  CMenuClass* pSet = head.GetHeadImage();
  ASSERT_NE(pSet, nullptr);
  EXPECT_EQ(pSet->GetItemCount(), 3);
  // The second request must return the same set and not load it again.
  EXPECT_EQ(head.GetHeadImage(), pSet);
  // Portraits count from 1: with three in the set, 1 and 3 are drawn while 0 and 4 answer 0.
  for (auto [id, want] : {std::pair{1, 1}, {3, 1}, {0, 0}, {4, 0}}) EXPECT_EQ(head.ShowHead(0, 0, id, nullptr), want) << id;
  // The small set has no file: the first use ends the game, the head set stays.
  const FatalOutcome fatal = RunFatal([&] { head.ShowSmallHead(0, 0, 1, nullptr); });
  EXPECT_NE(fatal.code, -1);
  EXPECT_EQ(head.GetHeadImage(), pSet);
}

// ---- Switching the controlled role (the roles need field images) ----

class RoleSwitchTest : public ManTest {
 protected:
  void SetUp() override {
    ManTest::SetUp();
    PutFile("ManEdit2D.dat", sampledata::MakeManEditTable({ObjectRecord(2)}));
    Put2DImage({SolidFrame(2, 2, 255, 0, 0, 0), SolidFrame(2, 2, 255, 0, 0, 0)});
    for (auto& r : m_Records.records) r = FormationRecordOf({1, 2, 3, 4, 5, 6, 7, 8, 9});
    InstallPartyLinks(&m_Records);
    m_Control = std::make_unique<RoleManGroupControlClass>();
  }
  void TearDown() override {
    // The control is deleted while the records and the base fixture still exist, because its group
    // may still use both.
    m_Control.reset();
    g_pPartyRecords = nullptr;
    ManTest::TearDown();
  }
  RoleManGroupClass& Party() { return *m_Control->GetNowRoleManGroup(); }
  // Members join with a 2D field image; the first one is controlled.
  void Members(std::initializer_list<int> ids) {
    for (int id : ids) {
      Party().JoinRoleMan(id, 0);
      ManInfoStruct& info = *Party().GetRoleManPtr(id)->GetManInfo();
      // A switch loads the new role's field image, so each member needs an image number that the
      // files above can supply.
      info.DefaultImageID = 5001;
    }
    m_Control->SetNowRoleIndex(*ids.begin());
    Party().GetRoleManPtr(*ids.begin())->SetControlledFlag(true);
  }
  // True if the index names this role and, among the existing ones, no other carries the
  // controlled flag. Index and flags are stored apart, and a switch has to change both.
  bool Controls(int id) {
    for (int i = 1; i <= kRoleSlotCount; ++i)
      if (const RoleManClass* p = Party().GetRoleManPtr(i); p && p->IsControlledRole() != (i == id)) return false;
    return m_Control->GetNowRoleIndex() == id;
  }

  PartyRecords m_Records;
  std::unique_ptr<RoleManGroupControlClass> m_Control;
};

TEST_F(RoleSwitchTest, AssignAndRestoreOnce) {
  Members({1, 5});
  EXPECT_EQ(m_Control->ChangeRoleManToAssign(5), 1);
  EXPECT_TRUE(Controls(5));
  EXPECT_EQ(m_Control->RestoreRoleManToOld(), 1);
  EXPECT_TRUE(Controls(1));
  // A restore uses up the remembered role, so the second one has nothing to go back to and changes
  // nothing.
  EXPECT_EQ(m_Control->RestoreRoleManToOld(), 0);
  EXPECT_TRUE(Controls(1));
}

TEST_F(RoleSwitchTest, NextRoleSkipsMembersWithoutAPosition) {
  Members({1, 3, 4});
  Party().GetRoleManPtr(3)->SetArrayPosition(0);
  EXPECT_EQ(m_Control->ChangeToNextRoleMan(), 1);
  EXPECT_TRUE(Controls(4));
  // From 4, the last member, the search wraps round to 1. Role 3 is passed over because its
  // position is 0.
  EXPECT_EQ(m_Control->ChangeToNextRoleMan(), 1);
  EXPECT_TRUE(Controls(1));
}

TEST_F(RoleSwitchTest, NextRoleEndsWhenTheControlledRoleLeftTheTeam) {
  Members({1, 3, 4});
  // The search starts from a role that is no longer in the team, so it cannot rely on meeting that
  // role again to stop. It finds 3 first; once 3 and 4 have no position either, it must end with
  // 0.
  Party().GetRoleManPtr(1)->RemoveFromParty(false, false, true);
  EXPECT_EQ(m_Control->ChangeToNextRoleMan(), 1);
  EXPECT_TRUE(Controls(3));
  for (int id : {3, 4}) Party().GetRoleManPtr(id)->SetArrayPosition(0);
  EXPECT_EQ(m_Control->ChangeToNextRoleMan(), 0);
  EXPECT_TRUE(Controls(3));
}

TEST_F(RoleSwitchTest, ReplacingByAManHandsOverThePosition) {
  Members({1, 2});
  // Kept before the replacement, which moves this position to role 2 and leaves role 1 with 0.
  const int p = Party().GetRoleManPtr(1)->GetArrayPosition();
  // Role 2 has to be out of the team, so that its membership afterwards comes from the
  // replacement.
  Party().GetRoleManPtr(2)->RemoveFromParty(false, false, true);
  ManClass man;
  man.m_ManInfo.ManID = 2;
  EXPECT_EQ(m_Control->ReplaceNowRoleByMan(&man), 1);
  EXPECT_EQ(m_Control->GetNowRoleIndex(), 2);
  EXPECT_TRUE(Party().IsRoleManInTeam(2));
  EXPECT_FALSE(Party().IsRoleManInTeam(1));
  EXPECT_EQ(Party().GetRoleManPtr(2)->GetArrayPosition(), p);
  EXPECT_EQ(Party().GetRoleManPtr(1)->GetArrayPosition(), 0);
}

// The field's path records as the field finds them after a load.
struct PathLookup {
  const ScheduleDataStruct* pPath = nullptr;
  std::vector<std::array<int, 2>> asked;  // group id, index
};
PathLookup* g_pPathLookup = nullptr;

TEST_F(RoleSwitchTest, RelinkingFindsTheScheduleRecordOfEveryRoleInOne) {
  Members({1, 2, 3});
  PathFixture path(0, 0, kScheduleFlagStayPut);
  PathLookup lookup{&path.path, {}};
  g_pPathLookup = &lookup;
  g_GameDataHooks.pfnGetPathRecord = [](PeopleClass*, int nGroup, int nIndex) {
    g_pPathLookup->asked.push_back({nGroup, nIndex});
    return g_pPathLookup->pPath;
  };
  // The mode 5 should show up as the walker's scene stamp, which tells that the role was put back
  // on the field.
  g_GameDataHooks.pfnGetDrawSurfaceMode = [](PeopleClass*) { return 5; };
  RoleManClass& walker = *Party().GetRoleManPtr(2);
  // Started with index 4 and group 9, the two numbers by which the lookup must ask for the record
  // later.
  ASSERT_EQ(walker.StartScriptWalk(&path.path, 4, 9), 1);
  // As loaded: the record pointer is gone, the role is not on the field.
  walker.SetSchedule(nullptr);
  walker.SetControlledFlag(false);
  walker.SetSceneStamp(0);
  walker.ReleaseManImage();
  Party().GetRoleManPtr(3)->SetSceneStamp(0);

  m_Control->RelinkRoleSchedules();
  EXPECT_EQ(walker.m_pSchedule, &path.path);
  EXPECT_TRUE(walker.IsControlledRole());
  EXPECT_EQ(walker.m_SceneStamp, 5);
  EXPECT_NE(walker.GetImageMode(), 0);
  // A single question: roles 1 and 3 follow no schedule, so they must not be looked up.
  const std::vector<std::array<int, 2>> want = {{9, 4}};
  EXPECT_EQ(lookup.asked, want);
  const RoleManClass& idle = *Party().GetRoleManPtr(3);
  EXPECT_FALSE(idle.IsControlledRole());
  EXPECT_EQ(idle.m_SceneStamp, 0);
  g_pPathLookup = nullptr;
}

TEST_F(RoleSwitchTest, AnotherTeamManOnTheFieldIsFoundInABox) {
  Members({1, 2, 3});
  for (int id : {1, 2, 3}) {
    RoleManClass& r = *Party().GetRoleManPtr(id);
    ASSERT_EQ(r.LoadManImage(5001), 1);
    // The roles stand at x = 100, 200 and 300, so a narrow box can pick out one of them.
    r.SetPosition(100 * id, 100);
  }
  struct Case {
    const char* what;
    std::vector<int> onField;  // roles 2 and 3 with the controlled-role bit
    int removed;
    RECT box;
    int want;  // the man found (0 none)
  };
  const RECT all{0, 0, 1000, 1000};
  const Case cases[] = {
      {"the first by id", {2, 3}, 0, all, 2},
      {"only those on the field", {3}, 0, all, 3},
      {"none on the field", {}, 0, all, 0},
      {"a removed role", {2}, 2, all, 0},
      {"not the controlled role", {2, 3}, 0, {90, 90, 110, 110}, 0},
      {"only in the box", {2, 3}, 0, {290, 90, 310, 110}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int id : {2, 3}) {
      RoleManClass& r = *Party().GetRoleManPtr(id);
      // A case before may have removed the role, so it joins again before the flag for this case
      // is set.
      r.JoinTeam(0, nullptr, false);
      // The controlled bit is what counts as being on the field here, although role 1 remains the
      // current role.
      r.SetControlledFlag(std::find(c.onField.begin(), c.onField.end(), id) != c.onField.end());
    }
    // Comes after the rejoin, which would undo it.
    if (c.removed) Party().GetRoleManPtr(c.removed)->RemoveFromParty(false, false, true);
    ManClass* pFound = nullptr;
    EXPECT_EQ(Party().FindOtherTeamManInBox(c.box, &pFound), c.want != 0);
    // The pointer starts as null and must still be null when nothing was found.
    EXPECT_EQ(pFound, c.want ? Party().GetRoleManPtr(c.want) : nullptr);
  }
}

TEST_F(RoleSwitchTest, ARolePlacedAtAManTakesItsPlaceAndTheNewImage) {
  Members({1});
  RoleManClass& r = *Party().GetRoleManPtr(1);
  ManClass man;
  man.SetPosition(210, 120);
  r.PlaceAtManWithImage(&man, 5001);
  EXPECT_EQ(r.m_PosX, 210);
  EXPECT_EQ(r.m_PosY, 120);
  EXPECT_EQ(r.GetManInfo()->NowImageID, 5001);
  EXPECT_NE(r.GetImageMode(), 0);
  PutFile("Obj.img", sampledata::PackManImageBlock(std::string(200, '\x7f')));  // frame count 0x7f7f7f7f
  // The same image number as before, with the file now unreadable. The image is loaded again even
  // though the role already shows it, and a failed load ends the game.
  const FatalOutcome fatal = RunFatal([&] { r.PlaceAtManWithImage(&man, 5001); });
  EXPECT_EQ(fatal.message, "Man Change Image Error");
}

}  // namespace
}  // namespace wq7::test
