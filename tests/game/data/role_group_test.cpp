// The party: teams, money and bags; formations, joins and leaves; the role's party life and
// save section; the new game and controlled-role switching.
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/shell/game_managers.h"
#include "game/shell/game_state.h"
#include "platform/datalib/default_data_class.h"
#include "platform/datalib/source_data_file.h"
#include "tests/game/data/man_fixture.h"
#include "tests/game/data/role_fixture.h"

namespace wq7::test {
namespace {

// Formation records: a 36-byte head and 25 entries of 24 bytes (position, class, ...).
struct PartyRecords {
  std::array<std::vector<BYTE>, kFormationCount> records;
};
PartyRecords* g_pPartyRecords = nullptr;

std::vector<BYTE> FormationRecordOf(std::initializer_list<int> positions) {
  std::vector<BYTE> r(36 + 25 * 24, 0);
  int e = 0;
  for (int p : positions) {
    std::memcpy(&r[36 + e * 24], &p, 4);
    ++e;
  }
  return r;
}

void InstallPartyLinks(PartyRecords* pRecords) {
  g_pPartyRecords = pRecords;
  g_GameDataHooks.pfnGetArrayRecord = [](int id, int) -> const BYTE* {
    return (id >= 1 && id <= kFormationCount) ? g_pPartyRecords->records[id - 1].data() : nullptr;
  };
}

PeopleClass* FakePeople() { return reinterpret_cast<PeopleClass*>(&g_pPartyRecords); }

class PartyTest : public RoleTest {
 protected:
  PartyTest() {
    for (auto& r : m_Records.records) r = FormationRecordOf({1, 2, 3, 4, 5, 6, 7, 8, 9});
    InstallPartyLinks(&m_Records);
    g_GameState = GameStateStruct{};
    // Martial art 1 teaches formation 3 at formation level 2.
    MartialArtLevelStruct art{};
    art.nMartialArtId = 1;
    art.nKind = 65;
    art.nParam = 2;
    art.nKindParam[1] = 3;
    m_Tables.arts = {{art}};
    Load();
    m_Group = std::make_unique<RoleManGroupClass>(m_Roles, m_LevelUps);
    m_Group->SetMapAndPeople(nullptr, FakePeople());
  }
  ~PartyTest() override {
    m_Group.reset();
    g_pPartyRecords = nullptr;
    g_GameState = GameStateStruct{};
  }

  RoleManGroupClass& G() { return *m_Group; }
  void JoinAll(std::initializer_list<int> ids) {
    for (int id : ids) (id >= kFirstFormationPet ? G().JoinPetMan(id, 0) : G().JoinRoleMan(id, 0));
  }
  int Pos(int id) { return G().GetRoleManPtr(id)->GetArrayPosition(); }
  int Entry(int f, int id) { return G().Formations()[f][id - 1]; }
  static ItemStackStruct Items(int id, int n) {
    ItemStackStruct s{};
    s.nItemId = id;
    s.nCount = n;
    return s;
  }

  PartyRecords m_Records;
  RoleManClass* m_Roles[kRoleSlotCount] = {};
  std::int32_t m_LevelUps[kRoleSlotCount + 1] = {};
  std::unique_ptr<RoleManGroupClass> m_Group;
};

// ---- Money and spirit ----

struct PurseCase {
  const char* what;
  int start;
  char op;  // '+' gain, '-' loss, 's' spirit
  int n;
  int want;
};

TEST_F(PartyTest, MoneyAndSpiritStayInTheirBounds) {
  const PurseCase cases[] = {
      {"gain caps", 999989, '+', 20, 999999}, {"loss floors", 5, '-', 10, 0},
      {"negative gain stays below 0", 5, '+', -10, -5}, {"spirit floors", 3, 's', -5, 0},
      {"spirit caps", 999998, 's', 5, 999999},
  };
  for (const PurseCase& c : cases) {
    SCOPED_TRACE(c.what);
    G().GetPlayerMoney() = c.start;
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
  G().NowBackgroundID()[4] = 1;
  ItemStackStruct s = Items(2, 3);
  ItemBagAddItem(G().GetPlayerGroupItem(), &s);
  G().AddSpiritValue(9);
  G().SetNowArrayIndex(4, 2);

  G().SetTeamBackgroundID(2);
  EXPECT_EQ(G().GetPlayerMoney(), 0);
  EXPECT_EQ(G().CheckKnownDrugData(5), 0);
  EXPECT_EQ(G().GetPlayerGroupItem()->nCount, 0);
  EXPECT_EQ(G().GetSpiritValue(), 9);
  EXPECT_EQ(G().GetNowArrayIndex(), 4);
  EXPECT_TRUE(G().IsRoleManInTeam(1));
  EXPECT_EQ(Entry(0, 1), 1);

  G().SetTeamBackgroundID(1);
  EXPECT_EQ(G().GetPlayerMoney(), 70);
  EXPECT_EQ(G().CheckKnownDrugData(5), 1);
}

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

  G().MergeTeamBackground();
  EXPECT_EQ(G().GetTeamBackgroundID(), 1);
  EXPECT_EQ(G().GetPlayerMoney(), 999999);
  EXPECT_EQ(G().CheckKnownDrugData(1), 1);
  EXPECT_EQ(G().CheckKnownDrugData(2), 1);
  EXPECT_EQ(ItemBagGetItemCount(G().GetPlayerGroupItem(), 3), 99);
  EXPECT_EQ(ItemBagGetItemCount(G().GetPlayerGroupItem(), 4), 5);
  G().SetTeamBackgroundID(2);
  EXPECT_EQ(G().GetPlayerMoney(), 40);
  EXPECT_EQ(G().CheckKnownDrugData(2), 0);
  EXPECT_EQ(ItemBagGetItemCount(G().GetPlayerGroupItem(), 3), 99);
  EXPECT_EQ(ItemBagGetItemCount(G().GetPlayerGroupItem(), 4), 0);
}

TEST_F(PartyTest, BadTeamNumbersEndTheGame) {
  EXPECT_EQ(RunFatal([&] { G().SetTeamBackgroundID(3); }).message, "SetTeamBackgroundID()");
  EXPECT_EQ(RunFatal([&] { G().ClearTeamMoney(0); }).message, "ClearTeamMoney()");
  EXPECT_EQ(RunFatal([&] { G().ClearTeamProperty(-1); }).message, "ClearTeamProperty()");
}

// ---- Roles and visited maps ----

TEST_F(PartyTest, RoleCreationAndTeamQueries) {
  EXPECT_EQ(G().InsertRoleData(0, false, false, false)->GetManID(), 100);
  EXPECT_EQ(G().GetRoleManPtr(100), m_Roles[99]);
  EXPECT_EQ(G().IsTeamFull(), 0);
  JoinAll({1, 2, 3, 4, 5, 6, 7, 21, 22});
  G().InsertRoleData(100, false, true, false);  // removed: not counted
  EXPECT_EQ(G().GetTeamManCount(), 9);
  EXPECT_EQ(G().IsTeamFull(), 1);
  EXPECT_EQ(G().GetNextTeamManID(22, false), 0);
  EXPECT_EQ(G().GetNextTeamManID(22, true), 1);
  EXPECT_EQ(G().GetRoleMan(100, true), nullptr);
  EXPECT_NE(G().GetRoleMan(100, false), nullptr);
}

TEST_F(PartyTest, OnlyExistingSmallMapsAreMarked) {
  g_GameDataHooks.pfnMapGetSmallMapCount = [](MapClass*) { return 4; };
  RoleManGroupClass group(m_Roles, m_LevelUps);
  group.SetMapAndPeople(nullptr, nullptr);
  for (int n : {0, 5, -1}) group.SetSmallMapFlag(n);
  group.SetSmallMapFlag(4);
  for (int n = 0; n <= 5; ++n) EXPECT_EQ(group.GetSmallMapFlag(n), n == 4) << n;
}

// ---- Formations ----

TEST_F(PartyTest, ASixthRoleStaysAReserve) {
  JoinAll({1, 2, 3, 4, 5});
  EXPECT_EQ(G().JoinRoleMan(6, 0), 1);
  EXPECT_EQ(Pos(6), 0);
  EXPECT_FALSE(G().GetRoleManPtr(6)->IsFightMember());
  for (int f = 0; f < kFormationCount; ++f) EXPECT_EQ(Entry(f, 6), 0);
  EXPECT_EQ(Pos(5), 5);
}

TEST_F(PartyTest, OnlyOnePetFightsAndNoneInTheExpansion) {
  JoinAll({1, 21});
  EXPECT_EQ(Pos(21), 2);
  EXPECT_EQ(G().JoinPetMan(22, 0), 1);
  EXPECT_EQ(Pos(22), 0);
  EXPECT_FALSE(G().GetRoleManPtr(22)->IsFightMember());

  g_GameState.Edition = 1;
  G().LeaveRoleMan(21, false);
  G().LeaveRoleMan(22, false);
  EXPECT_EQ(G().JoinPetMan(23, 0), 1);
  EXPECT_EQ(Pos(23), 0);
  EXPECT_EQ(Entry(0, 23), 0);
}

TEST_F(PartyTest, RoleNineIsMadeButNeverPlaced) {
  EXPECT_EQ(G().JoinRoleMan(9, 0), 0);
  ASSERT_NE(G().GetRoleManPtr(9), nullptr);
  EXPECT_EQ(Pos(9), 0);
  for (int f = 0; f < kFormationCount; ++f) EXPECT_EQ(Entry(f, 9), 0);
}

TEST_F(PartyTest, AJoinTakesTheSmallestOfferedFreePosition) {
  m_Records.records[1] = FormationRecordOf({7, 3, 12});
  JoinAll({1, 2});
  EXPECT_EQ(Entry(1, 1), 3);
  EXPECT_EQ(Entry(1, 2), 7);
  EXPECT_EQ(Entry(0, 2), 2);
}

TEST_F(PartyTest, ALeaversPlaceGoesToTheFirstReserveRole) {
  JoinAll({1, 2, 3, 4, 5, 6});
  const int placeOf3 = Pos(3);
  EXPECT_EQ(G().LeaveRoleMan(3, false), 1);
  EXPECT_EQ(Pos(6), placeOf3);
  EXPECT_TRUE(G().GetRoleManPtr(6)->IsFightMember());
  for (int f = 0; f < kFormationCount; ++f) {
    EXPECT_EQ(Entry(f, 6), 3);
    EXPECT_EQ(Entry(f, 3), 0);
  }
}

TEST_F(PartyTest, NobodyTakesTheLeaversPlaceWhenTheFirstReserveIsAPet) {
  JoinAll({1, 2, 3, 4, 5, 21, 22});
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
  G().GetRoleManPtr(2)->GetRoleData()->MartialArts[0] = SkillEntryStruct{};
  G().GetRoleManPtr(2)->GetRoleData()->MartialArts[0].nLearned = 1;
  G().GetRoleManPtr(2)->GetRoleData()->MartialArts[0].nLevel = 1;
  G().SetNowArrayIndex(2, 4);
  G().LeaveRoleMan(2, false);
  EXPECT_EQ(G().GetNowArrayIndex(), 0);
  EXPECT_EQ(G().GetNowArrayLevel(), 1);
}

TEST_F(PartyTest, ALeaverWithAnotherArtKeepsTheFormation) {
  JoinAll({1, 2});
  G().SetNowArrayIndex(4, 3);
  G().LeaveRoleMan(2, false);
  EXPECT_EQ(G().GetNowArrayIndex(), 4);
  EXPECT_EQ(G().GetNowArrayLevel(), 3);
}

TEST_F(PartyTest, RepairTurnsASixthPlacedRoleIntoAReserve) {
  JoinAll({1, 2, 3, 4, 5, 6});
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
  m_Records.records[0] = FormationRecordOf({4, 8});
  G().Formations()[0][0] = 1;
  G().Formations()[0][1] = 8;
  G().RepairArrays();
  EXPECT_EQ(Entry(0, 1), 4);
  EXPECT_EQ(Entry(0, 2), 8);
  EXPECT_EQ(Pos(1), 4);
  EXPECT_EQ(Pos(2), 8);
}

TEST_F(PartyTest, SharedPositionsAreSplitAndSoundFormationsKept) {
  JoinAll({1, 2, 3});
  G().Formations()[1][2] = 1;  // role 3 onto role 1's place
  const FormationTable& t = G().GetPlayerGroupArrayData();
  EXPECT_EQ(t[1][0], 1);
  EXPECT_EQ(t[1][2], 3);
  EXPECT_EQ(t[0][2], 3);
}

// ---- The role's party life ----

TEST_F(PartyTest, RemovingFromTheParty) {
  JoinAll({1});
  RoleManClass& r = *G().GetRoleManPtr(1);
  r.GetRoleData()->Equipment[0] = Items(2, 1);
  r.GetRoleData()->nHP = 1;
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
  EXPECT_EQ(r.RemoveFromParty(false, false, false), 1);
  EXPECT_FALSE(r.IsControlledRole());
  EXPECT_EQ(r.GetArrayPosition(), 0);
}

TEST_F(PartyTest, ACopyKeepsTheHeaderAndTheRemovedAndControlledBits) {
  RoleManClass a;
  RoleManClass b;
  RoleDataStruct& da = *a.GetRoleData();
  RoleDataStruct& db = *b.GetRoleData();
  for (int i = 0; i < 9; ++i) da.nFighterHeader[i] = i + 1, db.nFighterHeader[i] = 50 + i;
  da.nRoleFlags = static_cast<std::int32_t>(kRoleFlagRemoved);
  db.nRoleFlags = static_cast<std::int32_t>(kRoleFlagControlled | kRoleFlagReserve | 0x4);
  db.nMaxHP = 300;
  db.nHP = 10;
  db.nLevel = 12;
  a.CopyRoleDataFrom(&b);
  EXPECT_EQ(da.nFighterHeader[0], 1);
  EXPECT_EQ(da.nFighterHeader[8], 9);
  EXPECT_EQ(static_cast<std::uint32_t>(da.nRoleFlags), kRoleFlagRemoved | kRoleFlagReserve | 0x4);
  EXPECT_EQ(da.nLevel, 12);
  EXPECT_EQ(da.nHP, 300);
}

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
  r.AddLevels(3, true);
  r.GetRoleData()->Equipment[1] = Items(5, 1);
  r.SetPosition(123, 45);
  const std::string first = SavedBytes(r);

  RoleManClass copy;
  SaveReadCursor cursor{reinterpret_cast<const BYTE*>(first.data()),
                        reinterpret_cast<const BYTE*>(first.data()) + first.size()};
  EXPECT_EQ(copy.LoadFileData(&cursor), 2);
  EXPECT_EQ(cursor.pPos, cursor.pEnd);
  EXPECT_EQ(SavedBytes(copy), first);
}

TEST_F(PartyTest, AShortRoleSectionIsRefusedWhole) {
  JoinAll({1});
  const std::string bytes = SavedBytes(*G().GetRoleManPtr(1));
  for (size_t cut : {size_t{10}, sizeof(RoleDataStruct), bytes.size() - 1}) {
    SaveReadCursor cursor{reinterpret_cast<const BYTE*>(bytes.data()), reinterpret_cast<const BYTE*>(bytes.data()) + cut};
    SaveReadCursor check = cursor;
    EXPECT_EQ(RoleManClass::CheckFileData(&check), 0) << cut;
    EXPECT_EQ(check.pPos, cursor.pPos);
    RoleManClass role;
    EXPECT_EQ(role.LoadFileData(&cursor), -1) << cut;
    EXPECT_EQ(role.GetRoleData()->nLevel, 0);
  }
}

struct StepProbe {
  std::vector<std::array<LONG, 4>> asked;
  int freeAt = -1;  // the call that answers free
};
StepProbe* g_pStepProbe = nullptr;

TEST_F(PartyTest, TheLookAheadTriesTheNearerHorizontalNeighbourFirst) {
  StepProbe probe;
  g_pStepProbe = &probe;
  g_GameDataHooks.pfnPeopleIsAreaFree = [](PeopleClass*, int l, int t, int r, int b) {
    g_pStepProbe->asked.push_back({l, t, r, b});
    return static_cast<int>(g_pStepProbe->asked.size()) - 1 == g_pStepProbe->freeAt ? 7 : 0;
  };
  RoleManClass& r = Role();
  r.m_Width = 4;
  r.m_Height = 2;
  const RECT box{0, 0, 10, 10};
  EXPECT_EQ(r.TestStepAhead(box, 3), 0);
  const std::vector<std::array<LONG, 4>> want = {{-40, 2, 6, 30}, {-40, 0, 6, 10}, {0, 2, 10, 30}};
  EXPECT_EQ(probe.asked, want);
  probe = {{}, 1};
  EXPECT_EQ(r.TestStepAhead(box, 0), 7);
  EXPECT_EQ(probe.asked.size(), 2u);
  EXPECT_EQ(r.TestStepAhead(box, 8), 0);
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
    path.pSteps = &step;
  }
};

int g_nRoutesAsked = 0;

TEST_F(PartyTest, AScriptedWalkStartsOnceAndPlansNoRouteWhenOnTarget) {
  g_nRoutesAsked = 0;
  g_GameDataHooks.Movement.pfnEstablishRoute = [](RouteRequestStruct*) { return ++g_nRoutesAsked, 0; };
  RoleManClass& r = Role();
  r.SetPosition(40, 50);
  PathFixture here(40, 50, 0);
  EXPECT_EQ(r.StartScriptWalk(&here.path, 3, 7), 1);
  EXPECT_EQ(g_nRoutesAsked, 0);
  EXPECT_EQ(r.GetScheduleIndex(), 3);
  EXPECT_EQ(r.GetKindFlag(), 0x11u);

  PathFixture there(90, 90, 0);
  EXPECT_EQ(r.StartScriptWalk(&there.path, 4, 7), 0);
  EXPECT_EQ(r.GetScheduleIndex(), 3);
  int x, y;
  r.GetPosition(&x, &y);
  EXPECT_EQ(x, 40);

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
  NewGameTest() {
    m_Group.reset();
    m_Control = std::make_unique<RoleManGroupControlClass>();
  }
  ~NewGameTest() override {
    g_pDefaultData = nullptr;
    ResetSourceLibrary();
  }
  // Values of the outside default table.
  void PutDefaults(const std::map<int, int>& values) {
    std::string text;
    for (auto [i, v] : values) text += "DATA " + std::to_string(i) + " " + std::to_string(v) + "\n";
    PutFile("Cfg_ZV\\Source.txt", text);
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
  const Case cases[] = {
      {"other kind", 1, {{344, 1}, {345, 2}, {346, 5}}, {{2, 0}}},
      {"none", 0, {{344, 0}, {345, 2}, {346, 5}}, {{2, 0}}},
      {"capped", 0, {{344, 2}, {345, 2}, {346, 150}, {347, 3}, {348, 4}}, {{2, 99}, {3, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ItemBagClear(Party().GetPlayerGroupItem());
    PutDefaults(c.defaults);
    EXPECT_EQ(m_Control->ProcessStartNewGameStory(c.kind, nullptr), 0);
    for (auto [id, n] : c.want) EXPECT_EQ(ItemBagGetItemCount(Party().GetPlayerGroupItem(), id), n);
  }
}

TEST_F(NewGameTest, TheControlAnswersTheRolesBagLink) {
  ASSERT_NE(g_GameDataHooks.pfnGetCurrentTeamBag, nullptr);
  EXPECT_EQ(g_GameDataHooks.pfnGetCurrentTeamBag(), Party().GetPlayerGroupItem());
  Party().SetTeamBackgroundID(2);
  EXPECT_EQ(g_GameDataHooks.pfnGetCurrentTeamBag(), Party().GetPlayerGroupItem());
  m_Control.reset();
  EXPECT_EQ(g_GameDataHooks.pfnGetCurrentTeamBag, nullptr);
}

TEST_F(NewGameTest, ATeamOfOneRefusesASwitch) {
  Party().JoinRoleMan(1, 0);
  m_Control->SetNowRoleIndex(1);
  EXPECT_EQ(m_Control->ChangeRoleManToAssign(5), 0);
  EXPECT_EQ(m_Control->ChangeToNextRoleMan(), 0);
  EXPECT_EQ(m_Control->RestoreRoleManToOld(), 0);
  EXPECT_EQ(m_Control->GetOldRoleIndex(), 0);
  EXPECT_EQ(m_Control->GetNowRoleIndex(), 1);
}

TEST_F(NewGameTest, TheLeadRoleStandsInEveryFormation) {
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
      info.DefaultImageID = 5001;
    }
    m_Control->SetNowRoleIndex(*ids.begin());
    Party().GetRoleManPtr(*ids.begin())->SetControlledFlag(true);
  }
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
  EXPECT_EQ(m_Control->RestoreRoleManToOld(), 0);
  EXPECT_TRUE(Controls(1));
}

TEST_F(RoleSwitchTest, NextRoleSkipsMembersWithoutAPosition) {
  Members({1, 3, 4});
  Party().GetRoleManPtr(3)->SetArrayPosition(0);
  EXPECT_EQ(m_Control->ChangeToNextRoleMan(), 1);
  EXPECT_TRUE(Controls(4));
  EXPECT_EQ(m_Control->ChangeToNextRoleMan(), 1);
  EXPECT_TRUE(Controls(1));
}

TEST_F(RoleSwitchTest, NextRoleEndsWhenTheControlledRoleLeftTheTeam) {
  Members({1, 3, 4});
  Party().GetRoleManPtr(1)->RemoveFromParty(false, false, true);
  EXPECT_EQ(m_Control->ChangeToNextRoleMan(), 1);
  EXPECT_TRUE(Controls(3));
  for (int id : {3, 4}) Party().GetRoleManPtr(id)->SetArrayPosition(0);
  EXPECT_EQ(m_Control->ChangeToNextRoleMan(), 0);
  EXPECT_TRUE(Controls(3));
}

TEST_F(RoleSwitchTest, ReplacingByAManHandsOverThePosition) {
  Members({1, 2});
  const int p = Party().GetRoleManPtr(1)->GetArrayPosition();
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

}  // namespace
}  // namespace wq7::test
