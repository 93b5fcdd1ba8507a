// What the story gives and takes: chests, team items, rewards with their notices, HP and MP
// changes and automatic equipment, on a party of role objects made in code.
#include <cstring>
#include <string>
#include <vector>

#include "game/core/game_state.h"
#include "game/data/role_group_control.h"
#include "platform/win32/win_time.h"
#include "tests/game/data/role_fixture.h"

namespace wq7::test {
namespace {

// What the notices drew and the sounds played.
struct TeamRecorder : ItemNoticeView {
  std::vector<int> panels;
  std::vector<int> records;
  std::vector<std::vector<std::string>> args;
  std::vector<int> sounds;
  int nRedraws = 0;

  bool HasBackSurface() override { return false; }  // no icon strip surfaces in these tests
  void DrawNoticePanel() override {}
  void ShowNoticeMessage(int, const char*, int) override {}
  void DrawNoticeIcon(int) override {}
  void ShowMessageAt(int, int, int, int, const char*) override {}
  POINT DrawMenuPanel(int nPanel, bool) override {
    panels.push_back(nPanel);
    return POINT{100, 50};
  }
  void ShowItemMsgBy(int, int, int nRecord, const MsgArg* pArgs, std::size_t nCount) override {
    records.push_back(nRecord);
    std::vector<std::string> a;
    // Text and number arguments both end up as strings, so a test can compare a whole notice at
    // once, such as {"R1", "40"}.
    for (std::size_t i = 0; i < nCount; ++i)
      a.push_back(pArgs[i].nKind == MsgArg::String ? std::string(pArgs[i].pText) : std::to_string(pArgs[i].nValue));
    args.push_back(a);
  }
};
// The game data hooks are plain function pointers, so the lambdas set in TeamTest cannot capture
// the fixture. They reach its recorder through this pointer, which is set only while a fixture
// exists.
TeamRecorder* g_pTeamRecorder = nullptr;

class TeamTest : public RoleTest {
 protected:
  // The order matters: the records are edited in m_Tables first, Load() then takes them over, and
  // only then are the control and its roles created. A record changed later needs another Load(),
  // as in UniteTest.
  TeamTest() {
    g_pTeamRecorder = &m_Rec;
    g_pItemNoticeView = &m_Rec;
    g_GameDataHooks.pfnPlaySampleSound = [](int id, int) { g_pTeamRecorder->sounds.push_back(id); };
    g_GameDataHooks.pfnRequestFieldRedraw = [](PeopleClass*) { ++g_pTeamRecorder->nRedraws; };
    g_GameState = GameStateStruct{};
    // Chest 30: 500 money and items 2, 2, 3 (words at 36 and 40..).
    ObjectDefaultDataStruct chest{};
    // A chest reuses the words of a role's record: nMaxHP holds the money, and nMaxMP, nMaxExtra,
    // nLevel, nExperience and nAttr[0] hold item ids.
    chest.nMaxHP = 500;
    chest.nMaxMP = 2;
    chest.nMaxExtra = 2;
    chest.nLevel = 3;
    chest.nExperience = 99;  // not an item id: skipped
    m_Tables.objects[29] = chest;
    // Chest 29: five kinds, no money.
    ObjectDefaultDataStruct five{};
    five.nMaxMP = 2, five.nMaxExtra = 3, five.nLevel = 4, five.nExperience = 5, five.nAttr[0] = 6;
    m_Tables.objects[28] = five;
    m_nWeapon = AddItem(RoleItem(1, {0, 0, 5}));
    m_nOldWeapon = AddItem(RoleItem(1, {0, 0, 2}));
    ItemDataStruct other = RoleItem(1);
    other.nUsableMask = 0;
    m_nForeignWeapon = AddItem(other);
    // At its one level this ability gives 6 MP and 7 HP, which the pet test reads back as 10 + 6
    // and 30 + 7.
    m_nRegeneration = AddAbility({RoleAbilityLevel(79, 0, 6, 7)});
    Load();
    m_Control = std::make_unique<RoleManGroupControlClass>();
    for (int id = 1; id <= 4; ++id) {
      RoleManClass* p = G().InsertRoleData(id, false, false, false);
      std::strcpy(p->GetManInfo()->Name, ("R" + std::to_string(id)).c_str());
      RoleDataStruct& d = *p->GetRoleData();
      d.nMaxHP = 200, d.nHP = 30, d.nMaxMP = 100, d.nMP = 10;
    }
    m_Control->SetNowRoleIndex(1);
    ItemBagClear(Bag());
  }
  ~TeamTest() override {
    ClearTestClock();
    // The control goes first, while the notice view and the recorder pointer are still set for
    // anything its destruction calls.
    m_Control.reset();
    g_pItemNoticeView = nullptr;
    g_pTeamRecorder = nullptr;
    g_GameState = GameStateStruct{};
  }
  RoleManGroupClass& G() { return *m_Control->GetNowRoleManGroup(); }
  RoleDataStruct& D(int id) { return *G().GetRoleManPtr(id)->GetRoleData(); }
  ItemBagStruct* Bag() { return G().GetPlayerGroupItem(); }
  void Give(int id, int n) { G().TeamGetItem(id, n); }

  TeamRecorder m_Rec;
  std::unique_ptr<RoleManGroupControlClass> m_Control;
  int m_nWeapon = 0, m_nOldWeapon = 0, m_nForeignWeapon = 0, m_nRegeneration = 0;
};

// ---- Chests ----

TEST_F(TeamTest, AChestGivesItsMoneyAndCountsEachKindOnce) {
  ManClass chest;
  chest.m_ManInfo.ManID = 30;
  TreasureGetStruct r{};
  r.pChest = &chest;
  G().GetPlayerMoney() = 10;
  G().GetTreasureProcess(&r);
  EXPECT_EQ(G().GetPlayerMoney(), 510);
  EXPECT_EQ(r.nMoney, 500);
  // The two words holding item 2 merge into one kind with count 2, item 3 follows with count 1,
  // and 99 is dropped, so four filled words give two kinds.
  ASSERT_EQ(r.nItemKinds, 2);
  EXPECT_EQ(r.nItemId[0], 2);
  EXPECT_EQ(r.nItemCount[0], 2);
  EXPECT_EQ(r.nItemId[1], 3);
  EXPECT_EQ(r.nItemCount[1], 1);
  EXPECT_EQ(r.nItemsOnly, 0);
  EXPECT_EQ(ItemBagGetItemCount(Bag(), 2), 2);
  EXPECT_EQ(g_GameState.GameMode, kGameModeChest);
  EXPECT_EQ(m_Rec.sounds, std::vector<int>{88});
}

TEST_F(TeamTest, TheChestWindowPagesThroughTheGoodsAndThenReturnsToTheField) {
  // The recorder's address merely serves as a people pointer that is not null. It is no
  // PeopleClass and must not be read through; the hooks set here ignore that argument.
  m_Control->SetMapAndPeople(nullptr, reinterpret_cast<PeopleClass*>(&m_Rec));
  g_GameDataHooks.pfnRenderSmallMap = [](PeopleClass*, int) { return 1; };
  SetTestClock(20000);
  ResetTreasureNoticeTimer();
  ManClass chest;
  chest.m_ManInfo.ManID = 30;
  TreasureGetStruct r{};
  r.pChest = &chest;
  G().GetTreasureProcess(&r);
  ASSERT_EQ(g_GameState.GameMode, kGameModeChest);
  EXPECT_EQ(G().ShowTreasureProcess(&r, 0), 1);  // the money page stays while nothing is released
  // Money, then the two kinds, then the window closes.
  for (int expected : {1, 1, 0}) {
    // Each release comes a second after the previous one. The first moves from the money to item
    // 2, the second to item 3, and the third finds no page left and returns 0.
    AdvanceTestClock(1000);
    EXPECT_EQ(G().ShowTreasureProcess(&r, 1), expected);
  }
  EXPECT_EQ(g_GameState.GameMode, kGameModeField);
}

TEST_F(TeamTest, AnEmptyChestReturnsToTheFieldWithoutSound) {
  ManClass chest;
  chest.m_ManInfo.ManID = 5;  // a record with neither money nor items
  TreasureGetStruct r{};
  r.pChest = &chest;
  g_GameState.GameMode = 4;
  G().GetTreasureProcess(&r);
  EXPECT_EQ(g_GameState.GameMode, kGameModeField);
  EXPECT_TRUE(m_Rec.sounds.empty());
  EXPECT_EQ(m_Rec.nRedraws, 1);

  chest.m_ManInfo.ManID = 31;  // no record at all: nothing happens
  // The first half left the field mode behind, so 4 is set again; otherwise an untouched mode
  // could not be told from a reset one.
  g_GameState.GameMode = 4;
  G().GetTreasureProcess(&r);
  EXPECT_EQ(g_GameState.GameMode, 4);
}

TEST_F(TeamTest, AChestOpensOnlyWhenItsKindsFitBelowTheBagsLimit) {
  ManClass chest;
  chest.m_ManInfo.ManID = 29;
  // The chest holds five kinds. 794 + 5 = 799 stacks still pass, while 795 + 5 = 800 are refused,
  // so the sum has to stay below 800.
  for (auto [stacks, opens] : {std::pair{794, 1}, std::pair{795, 0}}) {
    SCOPED_TRACE(stacks);
    ItemBagStruct& bag = *Bag();
    bag.nCount = stacks;
    for (int i = 0; i < stacks; ++i) bag.Stacks[i] = ItemStackStruct{1, 1, {}, {}, 0, {}};
    G().GetPlayerMoney() = 7;
    TreasureGetStruct r{};
    r.pChest = &chest;
    EXPECT_EQ(G().CheckTreasureRoom(&r), opens);
    // The kinds are counted even when the chest is refused, but money and bag stay as they were:
    // this call only asks, and GetTreasureProcess does the giving.
    EXPECT_EQ(r.nItemKinds, 5);
    EXPECT_EQ(G().GetPlayerMoney(), 7);
    EXPECT_EQ(Bag()->nCount, stacks);
  }
}

// ---- Team items ----

TEST_F(TeamTest, LosingMoreThanTheBagHoldsRemovesWhatThereIs) {
  Give(4, 3);
  EXPECT_EQ(G().RoleManLossItem(4, 5), 3);
  EXPECT_EQ(ItemBagGetItemCount(Bag(), 4), 0);
}

TEST_F(TeamTest, WithNoneInTheBagAWornPieceIsTakenOffAndDiscarded) {
  ItemStackStruct s{};
  s.nItemId = m_nWeapon;
  s.nCount = 1;
  G().GetRoleManPtr(3)->EquipItem(&s, 0);
  EXPECT_EQ(G().CheckTeamManHaveItem(m_nWeapon), 1);
  // Five are asked for but only one is worn, so the result is 1. The piece does not return to the
  // bag, and a further request yields 0.
  EXPECT_EQ(G().RoleManLossItem(m_nWeapon, 5), 1);
  EXPECT_EQ(D(3).Equipment[0].nItemId, 0);
  EXPECT_EQ(ItemBagGetItemCount(Bag(), m_nWeapon), 0);
  EXPECT_EQ(G().CheckTeamManHaveItem(m_nWeapon), 0);
  EXPECT_EQ(G().RoleManLossItem(m_nWeapon, 1), 0);
}

TEST_F(TeamTest, AutomaticEquipmentTakesThePieceFromTheBagAndReturnsTheOldOne) {
  ItemStackStruct old{};
  old.nItemId = m_nOldWeapon;
  old.nCount = 1;
  G().GetRoleManPtr(2)->EquipItem(&old, 0);
  Give(m_nWeapon, 2);
  Give(m_nForeignWeapon, 1);
  G().AutoEquipmentMan(2, m_nWeapon);
  EXPECT_EQ(D(2).Equipment[0].nItemId, m_nWeapon);
  EXPECT_EQ(ItemBagGetItemCount(Bag(), m_nWeapon), 1);
  EXPECT_EQ(ItemBagGetItemCount(Bag(), m_nOldWeapon), 1);
  // A piece the role may not wear changes nothing.
  G().AutoEquipmentMan(2, m_nForeignWeapon);
  EXPECT_EQ(D(2).Equipment[0].nItemId, m_nWeapon);
  EXPECT_EQ(ItemBagGetItemCount(Bag(), m_nForeignWeapon), 1);
}

// ---- Rewards ----

TEST_F(TeamTest, ExperienceForRoleZeroGoesToTheControlledRoleWithItsNotice) {
  FieldCommandStruct c{2, 23, 40, 0};
  // Preparing resolves role 0: the code changes from 23 to -10 and nValue2 receives the id of the
  // controlled role, 1.
  ASSERT_EQ(G().PrepareGetNotice(&c), 1);
  EXPECT_EQ(c.nCode, -10);
  EXPECT_EQ(c.nValue2, 1);
  EXPECT_EQ(m_Rec.panels, std::vector<int>{78});
  ASSERT_EQ(m_Rec.records, std::vector<int>{38});
  EXPECT_EQ(m_Rec.args[0], (std::vector<std::string>{"R1", "40"}));
  // The value is read after the preparation, so the 40 points measured come from applying the kept
  // command alone.
  const int before = D(1).nExperience;
  G().ApplyGetCommand(&G().GetKeptCommand(), true);
  EXPECT_EQ(D(1).nExperience, before + 40);
  EXPECT_EQ(m_Rec.sounds, std::vector<int>{976});
}

TEST_F(TeamTest, ANoticeForARoleOutsideTheTeamIsNotPrepared) {
  G().GetRoleManPtr(3)->RemoveFromParty(false, false, true);
  FieldCommandStruct c{2, 81, 3, 10};
  EXPECT_EQ(G().PrepareGetNotice(&c), 0);
  EXPECT_TRUE(m_Rec.records.empty());
}

TEST_F(TeamTest, RewardsChangeTheirTargetsOnce) {
  struct Case {
    const char* what;
    FieldCommandStruct c;
    int role;
    int RoleDataStruct::*field;
    int want;
  };
  // In the commands the third number is the role and the fourth the amount, with role 0 meaning
  // the whole team. From the values set in the loop, 10 + 30 gives 40 MP, 10 + 500 stops at 100,
  // 30 + 15 gives 45 HP and 200 + 50 gives a maximum of 250.
  const Case cases[] = {
      {"MP for role 4, once", {2, 73, 4, 30}, 4, &RoleDataStruct::nMP, 40},
      {"MP for everyone", {2, 73, 0, 30}, 2, &RoleDataStruct::nMP, 40},
      {"MP within its maximum", {2, 411, 4, 500}, 4, &RoleDataStruct::nMP, 100},
      {"HP for role 2", {2, 72, 2, 15}, 2, &RoleDataStruct::nHP, 45},
      {"maximum HP raised too", {2, 81, 3, 50}, 3, &RoleDataStruct::nMaxHP, 250},
      {"experience cleared", {2, -8, 2, 0}, 2, &RoleDataStruct::nExperience, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // The rows share roles, so without this reset an earlier gain would add to a later one.
    // Experience is 9 so that clearing it is visible.
    for (int id = 1; id <= 4; ++id) {
      RoleDataStruct& d = D(id);
      d.nMaxHP = 200, d.nHP = 30, d.nMaxMP = 100, d.nMP = 10, d.nExperience = 9;
    }
    G().ApplyGetCommand(&k.c, true);
    EXPECT_EQ(D(k.role).*k.field, k.want);
  }
}

// ---- HP and MP of the team ----

TEST_F(TeamTest, DamageNeverKillsSoTheTeamStaysAlive) {
  // Id 0 hits all four roles. Each has 30 HP and stops at 1, so the team does not count as dead.
  EXPECT_EQ(G().DamageTeamHP(0, 50), 1);
  for (int id = 1; id <= 4; ++id) EXPECT_EQ(D(id).nHP, 1) << id;
  EXPECT_EQ(G().IsTeamAllDead(), 0);
  EXPECT_EQ(G().DamageTeamHP(101, 5), 0);
}

TEST_F(TeamTest, TheFollowingPetsRegenerationFeedsEveryMember) {
  G().PetRegeneration();  // no pet follows
  EXPECT_EQ(D(2).nHP, 30);
  RoleDataStruct& pet = *G().InsertRoleData(21, false, false, true)->GetRoleData();
  pet.Abilities[m_nRegeneration - 1] = SkillEntryStruct{{}, 1, 1, 0, 0, {}};
  g_GameDataHooks.pfnGetFollowPetID = [](PeopleClass*) { return 21; };
  G().PetRegeneration();
  for (int id = 1; id <= 4; ++id) {
    EXPECT_EQ(D(id).nHP, 37) << id;
    EXPECT_EQ(D(id).nMP, 16) << id;
  }
}

struct CheckCase {
  const char* what;
  // A plain function pointer cannot capture the fixture, so the group is handed in and the ability
  // id is written as the literal 2, which the test asserts first.
  int (*ask)(RoleManGroupClass&);
  int want;
};

TEST_F(TeamTest, PartyChecksAnswerForTheTeam) {
  // CheckRoleDrugLevel takes role and level in one number, role x 100 + level: 207 asks role 2 for
  // level 7, which it has, and 208 asks for level 8.
  D(2).nDrugLevel = 7;
  D(3).nAttr[0] = 55;
  D(4).nAttr[4] = 12;
  ASSERT_EQ(m_nRegeneration, 2);
  D(1).Abilities[m_nRegeneration - 1] = SkillEntryStruct{{}, 1, 1, 0, 0, {}};
  const CheckCase cases[] = {
      {"drug level reached", [](RoleManGroupClass& g) { return g.CheckRoleDrugLevel(207); }, 1},
      {"drug level short", [](RoleManGroupClass& g) { return g.CheckRoleDrugLevel(208); }, 0},
      {"strongest power", [](RoleManGroupClass& g) { return g.GetTeamMaxPower(); }, 55},
      {"fastest", [](RoleManGroupClass& g) { return g.GetTeamMaxSpeed(); }, 12},
      {"ability at level 1", [](RoleManGroupClass& g) { return g.CheckTeamAbility(2, 1); }, 1},
      {"ability at level 2", [](RoleManGroupClass& g) { return g.CheckTeamAbility(2, 2); }, 0},
      {"nobody dead", [](RoleManGroupClass& g) { return g.IsTeamAllDead(); }, 0},
  };
  for (const CheckCase& c : cases) EXPECT_EQ(c.ask(G()), c.want) << c.what;
}

TEST_F(TeamTest, HealingByPercentStaysWithinTheMaximum) {
  G().HealTeamPercent(0, 50);
  // The percentage is of the maximum and is added to the current HP: 30 + 100 = 130.
  EXPECT_EQ(D(1).nHP, 130);
  G().HealTeamPercent(2, 90);
  // 130 + 180 would be 310 and is cut to 200; role 3 keeps 130, since only role 2 was named.
  EXPECT_EQ(D(2).nHP, 200);
  EXPECT_EQ(D(3).nHP, 130);
}

// ---- Unite-skill learning ----

class UniteTest : public TeamTest {
 protected:
  UniteTest() {
    // Arts 2 and 3 are taught to role 1 once it has art 1 (combined id 101) at level 1.
    m_Tables.arts.assign(3, {MartialArtLevelStruct{}});
    m_Tables.rules = {{2, 101, 1, {}, 0x1}, {3, 101, 1, {}, 0x1}};
    // The base constructor has already loaded its tables, so the arts and rules set here need a
    // second load.
    Load();
    SetTestClock(50000);
  }
  void KnowArtOne() { D(1).MartialArts[0] = SkillEntryStruct{{}, 1, 1, 0, 0, {}}; }
  int Art(int id) { return D(1).MartialArts[id - 1].nLearned ? D(1).MartialArts[id - 1].nLevel : -1; }
};

TEST_F(UniteTest, TwoLearnableArtsShowTwoNoticesOfTwoSecondsAndAreLearnedAtLevelOne) {
  KnowArtOne();
  ASSERT_TRUE(G().FillUniteSkillList());
  // The list counts roles, not arts: role 1 is one entry although it can learn two arts.
  EXPECT_EQ(G().GetUniteSkillList().nCount, 1);
  // The mode at the start is the one returned to after the last notice, so it is set to 2 here and
  // expected in the last step.
  g_GameState.GameMode = 2;
  ASSERT_EQ(G().StartUniteSkillLearn(), 1);
  g_GameState.GameMode = kGameModeUniteSkill;
  // Counted from the start, the first notice shows at 0, nothing changes at 1999, and art 2 is
  // learned at 2000. The second notice is drawn at 2010, but its two seconds already run from
  // 2000, so art 3 is learned at 4000, when the mode goes back to 2.
  const struct Step {
    DWORD dwAdvance;
    int nArt2, nArt3, nMode, nNotices;
  } steps[] = {
      {0, -1, -1, 37, 1},    {1999, -1, -1, 37, 1}, {1, 1, -1, 37, 1},
      {10, 1, -1, 37, 2},    {1989, 1, -1, 37, 2},  {1, 1, 1, 2, 2},
  };
  for (const Step& s : steps) {
    AdvanceTestClock(s.dwAdvance);
    G().ProcessUniteSkillLearn();
    EXPECT_EQ(Art(2), s.nArt2);
    EXPECT_EQ(Art(3), s.nArt3);
    EXPECT_EQ(g_GameState.GameMode, s.nMode);
    EXPECT_EQ(m_Rec.records.size(), static_cast<size_t>(s.nNotices));
  }
  ASSERT_EQ(m_Rec.records, (std::vector<int>{42, 42}));
  EXPECT_EQ(m_Rec.panels, (std::vector<int>{78, 78}));
  EXPECT_EQ(m_Rec.args[1][0], "R1");
  EXPECT_EQ(m_Rec.args[1][2], "1");
  EXPECT_NE(m_Rec.args[0][1], m_Rec.args[1][1]);
  // Everything is learned: the next start lists nobody and the field stays in its mode.
  EXPECT_EQ(G().StartUniteSkillLearn(), 0);
}

TEST_F(UniteTest, WithoutACandidateNothingStarts) {
  EXPECT_FALSE(G().FillUniteSkillList());
  EXPECT_EQ(G().StartUniteSkillLearn(), 0);
  // An art already learned is not offered again.
  KnowArtOne();
  G().GetRoleManPtr(1)->LearnListedMartialArt(2);
  G().GetRoleManPtr(1)->LearnListedMartialArt(3);
  EXPECT_FALSE(G().FillUniteSkillList());
  EXPECT_TRUE(m_Rec.records.empty());
}

}  // namespace
}  // namespace wq7::test
