/*
 * Checks how a role's stat, level, pet and fight set-up operations change its raw data block. The
 * tests write words straight into the RoleDataStruct, call an operation on the role and compare
 * the words afterwards, so a rule shows up as a number that was clamped, kept or refused. Where
 * items, abilities or object records matter, they go into the tables first and Load() follows,
 * before the role uses them. Some state lies outside the role: the debug flags, the draw-surface
 * hook and the MP remainder that roles share.
 */
#include <gtest/gtest.h>

#include <cstddef>

#include "tests/game/data/role_fixture.h"

namespace wq7::test {
namespace {

// Every word of the maximum group lies 160 bytes before its current word.
static_assert(offsetof(RoleDataStruct, nMaxExtra) == 15220);
// 160 bytes are 40 words of 32 bits, so with nMaxExtra at 15220 nExtra must sit at 15380. Adding
// or resizing a member in between stops the build instead of silently moving the words.
static_assert(offsetof(RoleDataStruct, nExtra) - offsetof(RoleDataStruct, nMaxExtra) == 160);
static_assert(offsetof(RoleDataStruct, nMP) - offsetof(RoleDataStruct, nMaxMP) == 160);
static_assert(offsetof(RoleDataStruct, nAttr) - offsetof(RoleDataStruct, nBaseAttr) == 160);
static_assert(offsetof(RoleDataStruct, nBattleWord15408) == 15408);
static_assert(offsetof(RoleDataStruct, nMarkerHandle) == 38720);

using RoleStatTest = RoleTest;

// The kind picks a pair of words, maximum and current. The delta goes to the current word, and to
// the maximum as well when alsoMax is set. HP stops at 1 while MP stops at 0: MP 20 with -50 gives
// 0, HP 300 with -5000 gives 1.
TEST_F(RoleStatTest, ChangeStatClampsEachKindInItsOrder) {
  struct Case {
    int kind, delta;
    bool alsoMax;
    int max, cur;  // of the stat changed
    int wantMax, wantCur;
  } cases[] = {
      {4, -5000, false, 300, 300, 300, 1},        // a stat change never kills
      {4, 500, false, 300, 200, 300, 300},        // at most the maximum
      {4, 50, true, 9990, 9990, 9999, 9999},      // maximum within 1..9999
      {4, -9000, true, 300, 300, 1, 1},
      {5, -50, false, 100, 20, 100, 0},
      {5, 2000, true, 900, 900, 999, 999},
      {6, 150, true, 10, 10, 99, 99},
      {9, 10, false, 50, 45, 50, 50},             // Power: current at most the base
      {13, -100, true, 50, 50, 0, 0},             // Speed
      {7, 100, true, 50, 50, 50, 50},             // kinds 7 and 8 change nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    RoleManClass role;
    RoleDataStruct& d = *role.GetRoleData();
    // Kinds from 9 up index the attribute arrays, so 13 is entry 4. Kind 7 has no pair of its own
    // and falls back to the HP words, which gives the row something to watch for an unwanted
    // change.
    std::int32_t* max = c.kind == 4 ? &d.nMaxHP : c.kind == 5 ? &d.nMaxMP : c.kind == 6 ? &d.nMaxExtra
                        : c.kind >= 9 ? &d.nBaseAttr[c.kind - 9] : &d.nMaxHP;
    std::int32_t* cur = c.kind == 4 ? &d.nHP : c.kind == 5 ? &d.nMP : c.kind == 6 ? &d.nExtra
                        : c.kind >= 9 ? &d.nAttr[c.kind - 9] : &d.nHP;
    *max = c.max;
    *cur = c.cur;
    role.ChangeStat(c.kind, c.delta, c.alsoMax);
    EXPECT_EQ(*max, c.wantMax);
    EXPECT_EQ(*cur, c.wantCur);
  }
}

// The debug flag changes only the answer of IsDead; HP stays 0.
TEST_F(RoleStatTest, InvincibilityKeepsARoleAtZeroHPAlive) {
  Data().nHP = 0;
  EXPECT_TRUE(Role().IsDead());
  g_DebugFlags = kDebugInvincible;
  EXPECT_FALSE(Role().IsDead());
  // The flag is a global and must be cleared before the last check, which would otherwise pass
  // because of the flag and not because of the 1 HP.
  g_DebugFlags = 0;
  Data().nHP = 1;
  EXPECT_FALSE(Role().IsDead());
}

// CanLevelUp is not a pure query. At level 20, the top, it cuts experience down to nNextLevelExp,
// 5000 to 3000, and leaves 100 alone. Below the top it needs at least the next-level amount, so
// 3000 of 3000 passes and 2999 does not, and experience is untouched. A removed role is refused
// even with 9000 against 100.
TEST_F(RoleStatTest, TopLevelLowersExtraExperienceAndRefuses) {
  Load();  // 20 levels
  struct Case {
    int level, exp, next;
    bool removed, want;
    int wantExp;
  } cases[] = {
      {20, 5000, 3000, false, false, 3000},
      {20, 100, 3000, false, false, 100},
      {19, 3000, 3000, false, true, 3000},
      {19, 2999, 3000, false, false, 2999},
      {5, 9000, 100, true, false, 9000},
  };
  for (const Case& c : cases) {
    // The same role serves the whole table, so the level, both experience words and the flags are
    // written anew for each row.
    Data().nLevel = c.level;
    Data().nExperience = c.exp;
    Data().nNextLevelExp = c.next;
    Data().nRoleFlags = c.removed ? static_cast<std::int32_t>(kRoleFlagRemoved) : 0;
    EXPECT_EQ(Role().CanLevelUp(), c.want) << c.level;
    EXPECT_EQ(Data().nExperience, c.wantExp) << c.level;
  }
}

// The remainder belongs to the class, not to one role. Each call here adds three tenths: 3, 6, 9,
// then 12, which pays one whole MP to the fourth role and leaves 2. The first expected value holds
// only if the shared count starts at 0.
TEST_F(RoleStatTest, MPRegenerationSharesOneRemainderInTenths) {
  const int id = AddAbility({RoleAbilityLevel(14, 0, 0, 3)});
  Load();
  RoleManClass roles[4];
  const int wantMP[4] = {50, 50, 50, 51};
  const int wantRemainder[4] = {3, 6, 9, 2};
  for (int i = 0; i < 4; ++i) {
    RoleDataStruct& d = *roles[i].GetRoleData();
    // Ability ids count from 1, so the entry of an id is at id - 1.
    d.Abilities[id - 1].nLearned = 1;
    d.Abilities[id - 1].nLevel = 1;
    d.nMaxMP = 100;
    d.nMP = 50;
    roles[i].RegenerateHPMP();
    EXPECT_EQ(d.nMP, wantMP[i]) << i;
    EXPECT_EQ(RoleManClass::GetSharedMPRemainder(), wantRemainder[i]) << i;
  }
}

// Two abilities of the same effect do not add up, and the larger value does not win: the later id
// gives its 7, so 90 becomes 97 and not 140 or 147. The second call would reach 104 and is cut to
// 100.
TEST_F(RoleStatTest, HPRegenerationTakesTheHighestIdAndStopsAtTheMaximum) {
  const int low = AddAbility({RoleAbilityLevel(6, 0, 0, 50)});
  const int high = AddAbility({RoleAbilityLevel(6, 0, 0, 7)});
  Load();
  Learn(low, 1);
  Learn(high, 1);
  SetHP(100, 90);
  Role().RegenerateHPMP();
  EXPECT_EQ(Data().nHP, 97);
  Role().RegenerateHPMP();
  EXPECT_EQ(Data().nHP, 100);
}

// The bonus is remembered as what was really added. 9950 + 100 is capped at 9999, so 49 is stored
// and removal returns to 9950; taking back the full 100 would leave 9899.
TEST_F(RoleStatTest, SecondTemporaryBonusWaitsForTheFirstToBeRemoved) {
  SetHP(9950, 9950);
  Data().nBaseAttr[0] = Data().nAttr[0] = 10;
  Role().ApplyTemporaryBonus(100, 0, 5, 0, 0, 0, 0);
  EXPECT_EQ(Data().nMaxHP, 9999);
  EXPECT_EQ(Data().nTempBonus[0], 49);  // what the cap let through
  // Refused while the first bonus is held: the attribute stays at 10 + 5. After the removal below,
  // the same call gives 10 + 50.
  Role().ApplyTemporaryBonus(0, 0, 50, 0, 0, 0, 0);
  EXPECT_EQ(Data().nAttr[0], 15);
  Role().RemoveTemporaryBonus();
  EXPECT_EQ(Data().nMaxHP, 9950);
  EXPECT_EQ(Data().nHP, 9950);
  EXPECT_EQ(Data().nAttr[0], 10);
  Role().ApplyTemporaryBonus(0, 0, 50, 0, 0, 0, 0);
  EXPECT_EQ(Data().nAttr[0], 60);
}

// The steps build on one another: the follower state and the reserve flag are still set when the
// removed flag is added at the end.
TEST_F(RoleStatTest, MembershipFollowsTheFlagBitsAndState) {
  EXPECT_TRUE(Role().CheckInTeam(0));
  EXPECT_TRUE(Role().CheckInTeam(1));
  EXPECT_FALSE(Role().CheckInTeam(2));
  Role().m_ManInfo.State = kManStateFollower;
  EXPECT_TRUE(Role().CheckInTeam(2));
  Role().SetReserveFlag();
  EXPECT_FALSE(Role().IsFightMember());
  Data().nRoleFlags |= static_cast<std::int32_t>(kRoleFlagRemoved);
  EXPECT_FALSE(Role().CheckInTeam(0));
}

TEST_F(RoleStatTest, ClearStatusesAsksTheBattleForTheNineListed) {
  Role().ClearStatuses();
  // The fake battle records the requests, and comparing the whole vector also fixes their order
  // and rules out repeats.
  EXPECT_EQ(m_Fakes.clearedStatuses, (std::vector<int>{3, 9, 11, 13, 15, 16, 17, 28, 43}));
}

// A block from a damaged save: every operation reads it within its bounds (run under the
// sanitizers) and no count, id or level from it indexes past a table or an array.
TEST_F(RoleStatTest, DamagedBlocksAreReadWithinBounds) {
  ItemDataStruct weapon = RoleItem(1, {9000, 900, 900});
  weapon.nCellMask = 0xFF;
  AddItem(weapon);
  for (int kind : {6, 7, 8, 10, 20, 29, 30, 52, 53, 75, 76}) AddItem(RoleItem(14, {50, 5}, kind, -1));
  AddAbility({RoleAbilityLevel(6, 1, 2, 3), RoleAbilityLevel(14, 1, 2, 3)});
  AddAbility({RoleAbilityLevel(112, 1, 2, 3), RoleAbilityLevel(39, 200, 2, 3)});
  // With all 32 role bits set, this rule is not passed over because of the man id.
  m_Tables.rules = {{1, 2, 1, {}, 0xFFFFFFFF}};
  m_Tables.treeIndex = {{1, 1, 0}};
  // The second word is a skill id; -7 is neither an ability nor a martial art.
  m_Tables.treeRecords = {{1, -7, 1, 0, {}}};
  Load();
  std::uint32_t seed = 12345;
  // Patterns from 0 up fill every byte with one value: 0xFF makes each 32-bit word -1, 0x7F a huge
  // positive one, 0x80 a huge negative one. The negative patterns take generated bytes, and -3
  // keeps only the low four bits, so single bytes stay between 0 and 15. The seed runs on between
  // patterns, so -1 and -2 give different blocks, while the fixed start makes each run repeatable.
  for (int pattern : {0x00, 0xFF, 0x80, 0x7F, 0x01, -1, -2, -3}) {
    SCOPED_TRACE(pattern);
    // ChangePetType and others also alter state outside the data block, such as the man id, so a
    // new role keeps that from reaching the next pattern.
    NewRole();
    auto* bytes = reinterpret_cast<unsigned char*>(&Data());
    for (std::size_t i = 0; i < sizeof(RoleDataStruct); ++i) {
      seed = seed * 1103515245u + 12345u;
      bytes[i] = static_cast<unsigned char>(pattern >= 0 ? pattern : (seed >> 16) & (pattern == -3 ? 0x0F : 0xFF));
    }
    // No result is checked from here on. The order still matters, since each call works on the
    // block as the earlier ones left it.
    RoleManClass& r = Role();
    r.CheckInTeam(0), r.IsDead(), r.CanLevelUp(), r.GetTotalExperience(), r.NeedsAttention();
    r.RecountEquipmentBonus();
    // Odd kinds add and even ones subtract, and bit 1 of the kind switches alsoMax: kind 4
    // subtracts from the current word only, kind 7 passes a positive delta with alsoMax set.
    for (int k = 0; k <= 13; ++k) r.ChangeStat(k, (k & 1) ? 77777 : -77777, k & 2), r.CompareStat(k, 5);
    r.AddExperience(INT32_MAX), r.AddSkillPoints(INT32_MAX), r.RegenerateHPMP();
    r.ApplyTemporaryBonus(INT32_MAX, 1, 2, 3, 4, 5, INT32_MIN), r.RemoveTemporaryBonus(), r.RaiseRandomAttribute(9);
    int usable[8];
    for (int s = -1; s <= 5; ++s) r.GetSocketMask(s, usable);
    int v = 1000;
    for (int kind : {6, 20, 29, 30, 52}) {
      r.HasItemEffect(kind), r.GetItemEffectSum(kind, &v), r.GetItemEffectPercent(kind, &v), r.GetItemEffectMax(kind, &v);
      r.CountItemEffect(kind, -1, &v), r.SumItemEffectWord11(kind, 0, &v), r.SumItemEffectWord8(kind, -1, &v);
      r.ApplyItemEffectPercent(kind, &v), r.RollItemEffectWord8(kind, &v), r.RollItemEffectWord26(kind, &v);
      r.RollItemEffect(kind), r.FindItemEffectSource(kind), r.ReduceByItemEffect13(&v);
      r.GetAbilityMaxWord6AtLevel(kind, 2), r.FindAbilityMaxWord7(kind, &v, &v), r.GetMartialArtMaxLevel(kind);
    }
    r.ApplyItemEffect29(&v), r.ScaleByItemEffect30(&v), r.GetItemEffect52(-1, &v), r.GetItemWord16Product();
    r.GetArmorWord16Sum(), r.GetItemWord8Sum(), r.GetAbilityEffect6(), r.GetAbilityEffect14(), r.GetAbilityEffect42();
    DWORD bits = 0;
    r.GetAbilityData3(1, &bits, &v), r.GetAbilityData20(&v, &v), r.GetAbilityData36(&v, &v), r.IsAbilityActive(1, 0);
    r.GetEquipmentName(1), r.GetWeaponKind(), r.FindLearnableMartialArt(), r.FindDrugSlot(0), r.IsMaster(1);
    r.GetNextLevelExp(1000);
    // Ids count from 1, so -1 and 0 have no entry. Adding 100 gives 99 to 103, which crosses from
    // abilities into martial arts, whose joint ids start at 101.
    for (int id = -1; id <= 3; ++id) {
      r.LevelUpAbility(id), r.LevelUpMartialArt(id), r.SetAbilityLevel(id, 2), r.SetMartialArtLevel(id, 1);
      r.GetAbilityLevelCost(id), r.GetMartialArtLevelCost(id), r.LevelUpSkillWithGrowthPoints(id + 100, 1);
      r.LevelUpMartialArtFree(id), r.UseMartialArtOnRole(id, 1), r.LearnListedMartialArt(id);
      r.SetMaster(id, 2), r.TakeDrugFromSlot(id);
    }
    // The argument is whatever word the block holds by now, so a damaged id comes in both as
    // parameter and as stored state.
    r.SetEquippedAbility(Data().nEquippedAbility), r.ClearEquippedAbility();
    // Wider than the twelve items added above, so some ids have none of them behind them.
    for (int id = 0; id <= 14; ++id) r.UseItemOnRole(id), r.ApplyItemGrowth(id);
    ItemStackStruct stack = Stack(1), out{};
    r.SwapEquipment(&stack, &out), r.RemoveSocketItemsToBag(), r.UnequipAllToBag(), r.ReturnDrugsToBag();
    r.EquipItemWithSockets(&stack), r.EquipItem(&stack, 4), r.RebuildEquipmentBonus();
    for (int s = -1; s <= 5; ++s) r.UnEquipItem(s, &out);
    // INT32_MAX added to any positive level does not fit 32 bits.
    r.AddLevels(INT32_MAX, true), r.RaiseToLevel(19), r.ChangePetType(25), r.SetPetLevel(3), r.RemoveAbility(1);
    for (int id = -1; id <= 3; ++id) r.RemoveAbility(id), r.RemoveMartialArt(id);
  }
}

using RoleLevelTest = RoleTest;

// Going from 10 to 11 applies the rows of both 11 and 12, hence 23 growth points. Current HP rises
// by the same 100 as the maximum and is not filled up.
TEST_F(RoleLevelTest, AddLevelsGivesOneGrowthRowMoreThanTheLevelsGained) {
  Load();
  Data().nLevel = 10;
  SetHP(1000, 900);
  Role().AddLevels(1, true);
  EXPECT_EQ(Data().nLevel, 11);
  EXPECT_EQ(Data().nGrowthPoints, 11 + 12);
  EXPECT_EQ(Data().nMaxHP, 1100);
  EXPECT_EQ(Data().nHP, 1000);
  EXPECT_EQ(Data().nBaseAttr[2], 1);
  EXPECT_EQ(Data().nNextLevelExp, 1100);
}

TEST_F(RoleLevelTest, AddLevelsAtTheTopOrWithoutARowOnlyCaps) {
  Load();
  Data().nLevel = 20;
  // Both values start above the limit, so the cap is seen to run although no level is gained.
  SetHP(12000, 11000);
  Role().AddLevels(5, false);
  EXPECT_EQ(Data().nLevel, 20);
  EXPECT_EQ(Data().nMaxHP, 9999);
  EXPECT_EQ(Data().nHP, 9999);

  // Man id 31 has no rows: growth is still asked for, level and stats stay.
  Role().m_ManInfo.ManID = 31;
  // Level 3 is well below the top, so only the missing row can hold the role back.
  Data().nLevel = 3;
  Data().nGrowthPoints = 0;
  Role().AddLevels(2, true);
  EXPECT_EQ(Data().nLevel, 3);
  EXPECT_EQ(Data().nGrowthPoints, 0);
}

// State and man id both count: 21 gives 1 for a follower but 0 for a plain role. 22 lies between
// two accepted ids and still gives 0, so a range check would not do.
TEST_F(RoleLevelTest, BasePetIndexIsOnlyForPets) {
  struct Case {
    int state, manId, want;
  } cases[] = {{kManStateRole, 21, 0}, {kManStateFollower, 21, 1}, {kManStateFollower, 29, 5},
               {kManStateFollower, 22, 0}, {kManStateFollower, 3, 0}};
  for (const Case& c : cases) {
    Role().m_ManInfo.State = c.state;
    Role().m_ManInfo.ManID = c.manId;
    EXPECT_EQ(Role().GetBasePetIndex(), c.want) << c.state << " " << c.manId;
  }
}

// The 5000 HP is replaced by the row's 400 for level 4, and the sword's 40 is added again.
// nEquipBonus must read 40 and not 80, or unequipping would not come back to exactly 400.
TEST_F(RoleLevelTest, PetChangeTakesTheRowAndCountsEquipmentOnce) {
  const int sword = AddItem(RoleItem(1, {40}));
  m_Tables.objects[24].nInfoValueC = 77;  // man id 25
  Load();
  // The value this hook returns is what ends up in m_SceneStamp.
  g_GameDataHooks.pfnGetDrawSurfaceMode = [](PeopleClass*) { return 1; };
  Data().nLevel = 4;
  SetHP(5000, 5000);
  ItemStackStruct stack = Stack(sword);
  Role().EquipItem(&stack, 0);
  Role().ChangePetType(25);
  EXPECT_EQ(Role().GetManID(), 25);
  EXPECT_EQ(Role().m_ManInfo.InfoValueC, 77);
  EXPECT_EQ(Role().m_ManInfo.State, kManStateFollower);
  EXPECT_EQ(Role().m_SceneStamp, 1);
  EXPECT_EQ(Data().nMaxHP, 440);
  EXPECT_EQ(Data().nEquipBonus[0], 40);
  ItemStackStruct out{};
  Role().UnEquipItem(0, &out);
  EXPECT_EQ(Data().nMaxHP, 400);

  // The whole block is compared, so a refused change may not leave even one word altered.
  const RoleDataStruct before = Data();
  Role().ChangePetType(20);  // not a pet id
  Role().ChangePetType(31);  // no object record
  EXPECT_EQ(std::memcmp(&before, &Data(), sizeof before), 0);
}

TEST_F(RoleLevelTest, AFightRoleIsFilledFromItsRecordWithItsEquipmentCounted) {
  const int sword = AddItem(RoleItem(1, {40}));
  ObjectDefaultDataStruct& guard = m_Tables.objects[1];  // man id 2, named by fight record 1
  guard.nMaxHP = 400;
  guard.nLevel = 3;
  guard.nEquipItems[0] = sword;
  Load();
  g_GameDataHooks.pfnGetDrawSurfaceMode = [](PeopleClass*) { return 6; };
  // Cleared first, so the kind bits found later can only come from InitFightRole.
  Role().SetKindFlag(0);
  EXPECT_EQ(Role().InitFightRole(1), 1);
  EXPECT_EQ(Role().GetManID(), 2);
  EXPECT_EQ(Data().nFighterHeader[1], 9);
  EXPECT_EQ(Data().nMaxHP, 440);
  EXPECT_EQ(Data().nEquipBonus[0], 40);
  EXPECT_EQ(Role().GetKindFlag(), kManRoleKindBits);
  EXPECT_EQ(Role().m_SceneStamp, 6);

  NewRole();
  // A failed lookup returns 0 before the kind flag or the scene stamp is set.
  EXPECT_EQ(Role().InitFightRole(2), 0);  // no such record
  EXPECT_EQ(Role().GetKindFlag(), 0u);
  EXPECT_EQ(Role().m_SceneStamp, 0);
}

// The block is copied byte for byte with no recount, so the bonus of 123 survives without
// equipment.
TEST_F(RoleLevelTest, ARawBlockIsTakenAsItStands) {
  RoleDataStruct block{};
  block.nLevel = 7;
  block.nMaxHP = 9999;
  block.nEquipBonus[0] = 123;  // sums of equipment the block does not hold: kept as they are
  block.nRoleFlags = static_cast<std::int32_t>(kRoleFlagRemoved);
  Role().SetRoleDataBlock(&block);
  EXPECT_EQ(std::memcmp(&block, &Data(), sizeof block), 0);
  // Null leaves the previous block in place, as level 7 shows.
  Role().SetRoleDataBlock(nullptr);
  EXPECT_EQ(Data().nLevel, 7);
}

}  // namespace
}  // namespace wq7::test
