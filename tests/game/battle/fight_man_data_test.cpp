// The battle roster: the player team from the party, the enemy team from an area of the
// current map, the third team, the pet and the lookups' ranges.
#include <cstring>
#include <memory>
#include <set>

#include "game/battle/battle_data_hooks.h"
#include "game/battle/enemy_schedule.h"
#include "game/data/game_data_hooks.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "tests/game/battle/battle_fixture.h"
#include "tests/support/resident_memory.h"

namespace wq7::test {
namespace {

class RosterTest : public BattleTest {
 protected:
  RosterTest() {
    // Formation 1 for the party; formation 2 for the enemies (filled per test).
    m_Battle.arrays = {{Formation({{1, 1}})}, {Formation({{6, 1}, {7, 2}})}};
    m_Battle.maps = {{0, 4, 1, 0, 0}};
    AreaRecordStruct area{};
    area.nKind = kAreaKindMapEnemy;
    area.nArrayIds[0] = 2;
    area.nEnemyIds[0] = 1;
    area.nEnemyIds[1] = 1;
    area.nMusic = 8;
    area.nBattleScene = 6;
    area.nAreaLevel = 11;
    area.nEndKind = 3;
    area.nEndParams[2] = 121;
    area.nTalkNumber = 2;
    m_Battle.areas = {area};
    m_Battle.kinds.assign(1, KindRecordStruct{});
    m_Battle.enemies = {EnemyRecord("wolf", 1, 2, 90, {5, 5, 5, 5, 5})};
    m_Roster = std::make_unique<EnemyScheduleClass>();
  }
  ~RosterTest() override { m_Roster.reset(); }

  std::unique_ptr<EnemyScheduleClass> m_Roster;
};

// A cleared roster reads as zero everywhere a battle reads; its megabytes of records are handed
// back rather than written, so a battle makes resident only what it fills.
TEST_F(RosterTest, ClearingTheFightDataZeroesItAndHandsItsPagesBack) {
  LoadBattle();
  FightActionSlot* slots = m_Roster->GetActionSlots();
  auto Fill = [&] {
    for (int k = 0; k < kFightTeamEntries; ++k) {
      std::memset(static_cast<void*>(m_Roster->GetEnemyRoleData(k)), 0x33, sizeof(RoleDataStruct));
      std::memset(static_cast<void*>(m_Roster->GetEnemyInfo(k)), 0x44, sizeof(ManInfoStruct));
    }
    for (int i = 0; i < kFightDelayedSlots; ++i) {
      std::memset(static_cast<void*>(&slots[i].Data), 0x55, sizeof slots[i].Data);
      slots[i].bInUse = slots[i].nTurns = slots[i].nPercent = 1;
    }
  };
  Fill();
  // The slots alone are 3.5 MB.
  const std::size_t nSlotBytes = sizeof(FightActionSlot) * kFightDelayedSlots;
  const long filled = ResidentKbOf(slots, nSlotBytes);
  ASSERT_GT(filled, 3 * 1024);
  m_Roster->ClearFightData();
  EXPECT_GT(filled - ResidentKbOf(slots, nSlotBytes), 3 * 1024) << "kB given back by the clear";

  auto cleared = std::make_unique<CombatProgressData>();
  std::memset(static_cast<void*>(cleared.get()), 0x66, sizeof *cleared);
  ClearCombatProgressData(cleared.get());
  const RoleDataStruct noRole{};
  for (int k = 0; k < kFightTeamEntries; ++k) {
    EXPECT_EQ(std::memcmp(m_Roster->GetEnemyRoleData(k), &noRole, sizeof noRole), 0) << "enemy " << k;
    EXPECT_EQ(m_Roster->GetEnemyInfo(k)->ManID, 0) << "enemy " << k;
  }
  for (int i = 0; i < kFightDelayedSlots; ++i) {
    EXPECT_EQ(std::memcmp(&slots[i].Data, cleared.get(), sizeof *cleared), 0) << "slot " << i;
    EXPECT_EQ(slots[i].bInUse + slots[i].nTurns + slots[i].nPercent, 0) << "slot " << i;
  }
  // A second battle fills and clears the same records again.
  Fill();
  m_Roster->ClearFightData();
  EXPECT_EQ(std::memcmp(&slots[kFightDelayedSlots - 1].Data, cleared.get(), sizeof *cleared), 0);
}

TEST_F(RosterTest, ThePlayerTeamTakesTheFirstSixPlacedFightersInIdOrder) {
  LoadBattle();
  RoleManGroupClass& g = MakeGroup({1, 2, 3, 4, 5, 6, 7});
  for (int id = 1; id <= 7; ++id) g.GetPlayerGroupArrayData()[0][id - 1] = id == 3 ? -1 : id;
  g.GetRoleManPtr(1)->GetRoleData()->nLevel = 5;
  m_Roster->SetPlayerData(&g, -7);

  const PlayerTeamStruct& team = *m_Roster->GetPlayerTeam();
  ASSERT_EQ(team.nCount, 6);
  const int want[6] = {1, 2, 4, 5, 6, 7};
  for (int n = 1; n <= 6; ++n) {
    EXPECT_EQ(team.Man[n - 1].pManInfo->ManID, want[n - 1]) << n;
    EXPECT_EQ(m_Roster->GetFormationSlot(0, n), want[n - 1]) << n;
    EXPECT_EQ(m_Roster->GetPlayerMan(n), g.GetRoleManPtr(want[n - 1])) << n;
    EXPECT_EQ(team.Man[n - 1].nTeamSide, 0);
  }
  EXPECT_EQ(m_Roster->GetFormationSlot(0, 7), 0);
  EXPECT_EQ(team.nFormationID, 1);
  EXPECT_EQ(team.nInitiative, -7);
  EXPECT_EQ(team.pItemBag, g.GetPlayerGroupItem());
  EXPECT_EQ(team.pMoney, &g.GetPlayerMoney());

  // The third team: entries 1 and 5..9 are man 19 with the up-level row at the lead's level 5.
  const ExtraManStruct* extra = m_Roster->GetExtraTeam();
  for (int i : {0, 4, 5, 6, 7, 8}) {
    EXPECT_EQ(extra[i].bPresent, 1) << i;
    EXPECT_EQ(extra[i].nSlot, 1) << i;
    EXPECT_EQ(extra[i].Man.pManInfo->ManID, kFightExtraManId) << i;
    EXPECT_EQ(extra[i].Man.pRoleData->nAttr[2], 5) << i;
    EXPECT_EQ(extra[i].Man.pRoleData->nBaseAttr[4], 5) << i;
  }
  EXPECT_EQ(extra[2].bPresent, 0);
  EXPECT_EQ(extra[3].bPresent, 0);
}

// A party of six roles and a pet, joined as the field joins them, on formation 1 (nine
// positions) and formation 2 (five positions, as a formation art may teach).
class SmallFormationRosterTest : public RosterTest {
 protected:
  SmallFormationRosterTest() {
    m_Battle.arrays = {{Formation({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}})},
                       {Formation({{2, 1}, {4, 2}, {5, 3}, {6, 4}, {8, 5}})}};
    LoadBattle();
    m_SavedHooks = g_GameDataHooks;
    InstallBattleDataHooks();
    g_GameDataHooks.pfnPetScheduleAdd = nullptr;
    RoleManGroupClass& g = MakeGroup({});
    g.SetMapAndPeople(nullptr, reinterpret_cast<PeopleClass*>(this));
    for (int id : {2, 1, 3, 4, 5, 6}) g.JoinRoleMan(id, 0);
    g.JoinPetMan(kPet, 0);
  }
  ~SmallFormationRosterTest() override { g_GameDataHooks = m_SavedHooks; }

  static constexpr int kPet = 21;
  GameDataHooks m_SavedHooks{};
};

TEST_F(SmallFormationRosterTest, AFighterWithoutAPositionInTheNewFormationSitsTheBattleOut) {
  RoleManGroupClass& g = *m_Group;
  ASSERT_TRUE(g.GetRoleManPtr(kPet)->IsFightMember());
  ASSERT_EQ(g.Formations()[1][kPet - 1], 0);  // five positions, five roles before it

  // The switch a formation art makes, then the next battle's set-up.
  g.SetNowArrayIndex(1, 1);
  m_Roster->SetPlayerData(&g, 0);
  const PlayerTeamStruct& team = *m_Roster->GetPlayerTeam();
  ASSERT_EQ(team.nCount, 5);
  std::set<int> slots;
  for (int n = 1; n <= team.nCount; ++n) {
    EXPECT_NE(team.Man[n - 1].pManInfo->ManID, kPet) << n;
    slots.insert(m_Roster->GetFormationSlot(0, n));
  }
  EXPECT_EQ(slots, (std::set<int>{2, 4, 5, 6, 8}));

  // Back on the first formation the pet fights again.
  g.SetNowArrayIndex(0, 1);
  m_Roster->ClearFightData();
  m_Roster->SetPlayerData(&g, 0);
  ASSERT_EQ(team.nCount, 6);
  EXPECT_EQ(team.Man[5].pManInfo->ManID, kPet);
  EXPECT_EQ(m_Roster->GetFormationSlot(0, 6), 6);
}

TEST_F(SmallFormationRosterTest, OnlyEntriesOneToNineArePositions) {
  RoleManGroupClass& g = *m_Group;
  for (const std::int32_t entry : {0, -1, 10, 1000}) {
    g.GetPlayerGroupArrayData()[0][kPet - 1] = entry;
    m_Roster->ClearFightData();
    m_Roster->SetPlayerData(&g, 0);
    EXPECT_EQ(m_Roster->GetPlayerTeam()->nCount, 5) << entry;
  }
  g.GetPlayerGroupArrayData()[0][kPet - 1] = 9;
  m_Roster->ClearFightData();
  m_Roster->SetPlayerData(&g, 0);
  ASSERT_EQ(m_Roster->GetPlayerTeam()->nCount, 6);
  EXPECT_EQ(m_Roster->GetFormationSlot(0, 6), 9);
}

TEST_F(RosterTest, AMissingPartyFormationRecordIsFatal) {
  LoadBattle();
  RoleManGroupClass& g = MakeGroup({1});
  g.SetNowArrayIndex(5, 0);  // formation 6 has no record
  const FatalOutcome out = RunFatal([&] { m_Roster->SetPlayerData(&g, 0); });
  EXPECT_EQ(out.message, "ArrayData Error");
}

TEST_F(RosterTest, TheEnemyFormationIsDrawnAmongTheLeadingPositiveIds) {
  const struct {
    std::int32_t ids[4];
    std::set<int> draws;
  } cases[] = {
      {{3, 7, 0, 0}, {3, 7}},
      {{3, 0, 7, 0}, {3, 0}},  // the draw indexes the words in order
      {{0, 0, 0, 0}, {0}},
  };
  for (const auto& c : cases) {
    AreaRecordStruct area{};
    std::copy(std::begin(c.ids), std::end(c.ids), area.nArrayIds);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) seen.insert(FightManDataClass::SelectEnemyArray(area));
    EXPECT_EQ(seen, c.draws);
  }
}

TEST_F(RosterTest, TheEnemyTeamTakesAtMostFifteenFilledSlots) {
  // 18 filled slots, an unused slot, a member index 0 and one naming an empty id word.
  std::vector<std::pair<int, int>> slots;
  ArrayRecordStruct f{};
  for (int s = 0; s < 25; ++s) f.Slots[s] = {s < 18 ? s + 1 : 0, 1, 0, 0, {0, 0}};
  f.Slots[1].nMember = 0;
  f.Slots[2].nMember = 3;
  f.Slots[3].nSlot = 0;
  m_Battle.arrays[1] = {f};
  LoadBattle();
  m_Roster->SetNowMap(1);
  ASSERT_EQ(m_Roster->SetEnemyData(nullptr, 1, 4), 1);

  const EnemyTeamStruct& team = *m_Roster->GetEnemyTeam();
  ASSERT_EQ(team.nCount, 15);
  const int firstSlots[4] = {1, 5, 6, 7};
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(m_Roster->GetFormationSlot(1, n), firstSlots[n - 1]) << n;
  EXPECT_EQ(m_Roster->GetFormationSlot(1, 15), 18);
  EXPECT_EQ(m_Roster->GetFormationSlot(1, 16), 0);
  for (int n = 0; n < 15; ++n) {
    EXPECT_STREQ(team.Man[n].pManInfo->Name, "wolf") << n;
    EXPECT_EQ(team.Man[n].nTeamSide, 1) << n;
  }
  EXPECT_EQ(team.nFormationID, 2);
  EXPECT_EQ(team.nInitiative, 4);
  EXPECT_EQ(team.nEndKind, 3);
  EXPECT_EQ(team.nWinFlag, 121);
  EXPECT_EQ(team.nTalkScript, 2);
  EXPECT_EQ(m_Roster->GetBattleScene(), 6);
  EXPECT_EQ(m_Roster->GetBattleMusic(), 8);
  EXPECT_EQ(m_Roster->GetAreaKind(), kAreaKindMapEnemy);
  EXPECT_EQ(m_Roster->GetAreaLevel(), 11);
  // The enemy side's special combatant on third-team entry 2.
  const ExtraManStruct& special = m_Roster->GetExtraTeam()[1];
  EXPECT_EQ(special.bPresent, 1);
  EXPECT_EQ(special.nSlot, 2);
  EXPECT_EQ(special.Man.pManInfo->ManID, kFightSpecialManId);
  EXPECT_EQ(special.Man.nTeamSide, 1);
  // After the fight the map's scene comes back.
  m_Roster->RestoreBattleScene();
  EXPECT_EQ(m_Roster->GetBattleScene(), 4);
}

TEST_F(RosterTest, EnemyTeamFailures) {
  LoadBattle();
  EXPECT_EQ(m_Roster->SetEnemyData(nullptr, 1, 0), 0);  // no map selected
  m_Roster->SetNowMap(1);
  EXPECT_EQ(m_Roster->SetEnemyData(nullptr, 2, 0), 0);  // no such area on the map

  // An enemy id without a battle record stops the fill.
  m_Battle.areas[0].nEnemyIds[1] = 9;
  PutBattleFiles();
  m_FightArea = std::make_unique<FightAreaDataClass>();
  g_pFightAreaDataClass = m_FightArea.get();
  m_Roster->SetNowMap(1);
  m_Roster->ClearFightData();
  EXPECT_EQ(m_Roster->SetEnemyData(nullptr, 1, 0), 0);
  EXPECT_EQ(m_Roster->GetEnemyTeam()->nCount, 2);

  // Formation ids all 0: formation 0 has no record.
  m_Battle.areas[0].nArrayIds[0] = 0;
  PutBattleFiles();
  m_FightArea = std::make_unique<FightAreaDataClass>();
  g_pFightAreaDataClass = m_FightArea.get();
  m_Roster->SetNowMap(1);
  const FatalOutcome out = RunFatal([&] { m_Roster->SetEnemyData(nullptr, 1, 0); });
  EXPECT_EQ(out.message, "ArrayData Error");
}

TEST_F(RosterTest, LookupsOutsideTheirRangesAnswerNothing) {
  LoadBattle();
  EXPECT_EQ(m_Roster->GetFormationSlot(2, 10), 0);
  EXPECT_EQ(m_Roster->GetFormationSlot(2, 0), 0);
  EXPECT_EQ(m_Roster->GetFormationSlot(3, 1), 0);
  EXPECT_EQ(m_Roster->GetExtraMan(9), nullptr);
  EXPECT_EQ(m_Roster->GetPlayerMan(26), nullptr);
  RoleManClass* pRole = reinterpret_cast<RoleManClass*>(this);
  m_Roster->SetExtraMan(9, pRole);
  m_Roster->SetExtraMan(8, pRole);
  EXPECT_EQ(m_Roster->GetExtraMan(8), pRole);
  EXPECT_EQ(m_Roster->GetAreaLevel(), 0);  // no current area
}

TEST_F(RosterTest, APetJoinsOnEntryThreeReadyAndWhole) {
  LoadBattle();
  EXPECT_EQ(m_Roster->JoinPet(21), 0);  // no party
  RoleManGroupControlClass control;
  g_pRoleManGroupControl = &control;
  RoleManGroupClass& g = *control.GetNowRoleManGroup();
  for (int id : {1, 21}) {
    RoleManClass* pRole = g.CreateRoleObject();
    pRole->m_ManInfo.ManID = id;
    pRole->m_ManInfo.State = id == 21 ? kManStateFollower : kManStateRole;
    g.PlaceRoleObject(id, pRole);
  }
  RoleDataStruct& pet = *g.GetRoleManPtr(21)->GetRoleData();
  pet.nMaxHP = 150, pet.nHP = 3, pet.nMaxMP = 20, pet.nMP = 0;

  EXPECT_EQ(m_Roster->JoinPet(1), 0);   // a party role is not a pet
  EXPECT_EQ(m_Roster->JoinPet(30), 0);  // no role object
  EXPECT_EQ(m_Roster->GetExtraTeam()[2].bPresent, 0);
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(m_Roster->JoinPet(21), 1);
    const ExtraManStruct& e = m_Roster->GetExtraTeam()[2];
    EXPECT_EQ(e.bPresent, 1);
    EXPECT_EQ(e.nKind, 1);
    EXPECT_EQ(m_Roster->GetFormationSlot(2, 3), 3);
    EXPECT_EQ(e.Man.nGauge, kFightGaugeFull);
    EXPECT_EQ(e.Man.nSequence, -1);
    EXPECT_EQ(e.Man.pRoleData, &pet);
    EXPECT_EQ(pet.nHP, 150);
    EXPECT_EQ(pet.nMP, 20);
    EXPECT_EQ(m_Roster->GetExtraMan(2), g.GetRoleManPtr(21));
    // Spent in the fight; a second join refreshes gauge, HP and MP.
    m_Roster->GetExtraTeam()[2].Man.nGauge = 10;
    pet.nHP = 1;
  }
  m_Roster->RemovePet();
  EXPECT_EQ(m_Roster->GetExtraTeam()[2].bPresent, 0);
  EXPECT_EQ(m_Roster->GetFormationSlot(2, 3), 0);
  g_pRoleManGroupControl = nullptr;
}

}  // namespace
}  // namespace wq7::test
