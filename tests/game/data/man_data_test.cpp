/*
 * Checks the role tables that ManDataClass reads from the data files, and the set-up of a role
 * from them. The fixture puts a full set of table files in place first, because constructing a
 * ManDataClass is what loads them; a test that needs other bytes replaces the file and constructs
 * a new object. Set-up tests go through the global object and write into a role, a bag and a money
 * word owned by the fixture. The last tests damage or remove one table at a time and compare the
 * fatal report, then check what a rebuilt global keeps.
 */
#include "game/data/man_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "base/core/clock.h"
#include "tests/game/data/item_fixture.h"
#include "tests/game/data/skill_fixture.h"

namespace wq7::test {
namespace {

// The files go in through the constructor, so a derived fixture may build its globals in its own
// constructor. The destructor drops both globals, so that no test inherits tables or drawn
// variants from the one before.
class ManDataTest : public ItemTest {
 protected:
  ManDataTest() {
    PutManDataFiles(*this);
    PutMartialArtFiles(*this);
  }
  ~ManDataTest() override {
    DropGlobal(g_pManDataClass);
    DropGlobal(g_pMartialArtTableClass);
  }
};

TEST_F(ManDataTest, UpLevelRowsRunRoleByRoleAndLevelsOutsideTheTableGiveNull) {
  ManDataClass data;
  EXPECT_EQ(data.GetMaxLevel(), kUpLevelLevels);
  struct Case {
    int role, level;
    int exp;  // 0: null
  };
  // The file stores 100 x level + role in each row, so a wrong row shows at once: role 2, level 60
  // gives 6002. Both numbers count from 1. Taken as plain row arithmetic, role 0, level 5 would be
  // (0 - 1) x 60 + 4 = -56, which is why the range has to be tested before indexing.
  const Case cases[] = {{1, 1, 101}, {2, 1, 102}, {2, 60, 6002}, {1, 60, 6001}, {2, 61, 0}, {3, 1, 0}, {1, 0, 0}, {0, 5, 0}};
  for (const Case& c : cases) {
    const UpLevelDataStruct* row = data.GetUpLevelData(c.role, c.level);
    if (c.exp == 0) {
      EXPECT_EQ(row, nullptr) << c.role << "/" << c.level;
      continue;
    }
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->nExpStep, c.exp);
  }
  // Role 2, level 1 is row 60 of the file: the first row of the second role.
  EXPECT_EQ(data.GetUpLevelData(2, 1) - data.GetUpLevelData(1, 1), 60);
}

TEST_F(ManDataTest, DrugSlotsGrowEveryFifteenLevelsUpToFive) {
  // The count is 2 + level / 15 in whole numbers, held at 5: level 14 gives 2, level 15 gives 3,
  // level 44 gives 2 + 2 = 4, and level 200 would give 15 without the cap.
  const int cases[][2] = {{0, 2}, {14, 2}, {15, 3}, {44, 4}, {45, 5}, {200, 5}};
  for (const auto& c : cases) EXPECT_EQ(DrugSlotsOfLevel(c[0]), c[1]) << c[0];
}

TEST_F(ManDataTest, SkillTreeEntriesWithoutRecordsHaveAnIndexButNoData) {
  ManDataClass data;
  ASSERT_NE(data.GetSkillTreeData(1), nullptr);
  EXPECT_EQ(data.GetSkillTreeData(1)[1].nSkillId, 102);
  // Entry 2 is in the index but owns no records, so its data pointer is null while its index
  // pointer is not. Entry 4 lies outside the index and gives null for both, so callers must test
  // the data pointer even for a known entry.
  ASSERT_NE(data.GetSkillTreeIndex(2), nullptr);
  EXPECT_EQ(data.GetSkillTreeData(2), nullptr);
  EXPECT_EQ(data.GetSkillTreeData(3)->nSkillId, 103);
  EXPECT_EQ(data.GetSkillTreeIndex(4), nullptr);
  EXPECT_EQ(data.GetSkillTreeData(4), nullptr);
}

TEST_F(ManDataTest, AVariantIsDrawnOnceAmongTheStoredVariantsAndKeptForTheRun) {
  std::set<int> seen;
  for (DWORD seed = 1; seed <= 20; ++seed) {
    ResetRandomSeed(seed);
    // The draw is remembered inside the object, so each seed needs a new one; a single object
    // would repeat its first answer for all twenty seeds.
    ManDataClass data;
    const int first = data.GetVariantManID(3);
    EXPECT_TRUE(first == 11 || first == 12) << first;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(data.GetVariantManID(3), first);
    seen.insert(first);
    // No variants: chosen word 3, whose word at 32 is 0.
    EXPECT_EQ(data.GetVariantManID(4), 0);
    // The first attribute word holds the choice. It ends at 3 even for a man without variants, so
    // the empty result is remembered too.
    EXPECT_EQ(data.GetObjectDefaultData(4)->nAttr[0], 3);
    EXPECT_EQ(data.GetVariantManID(6), 0);
  }
  // Both variants must turn up over the twenty seeds, which a draw stuck on one of them would
  // fail.
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(ManDataTest, AStoredChosenWordOutsideThreeToEightCountsAsNotChosen) {
  // 2 and 9 are the nearest values on either side of the accepted range 3 to 8; -1 and 1 << 30 are
  // far outside it and would point well away from the record if used as a word index.
  for (std::int32_t stored : {2, 9, -1, 1 << 30}) {
    std::string file = ObjectDefaultFile();
    // A 4-byte count comes first, then records of 104 bytes. Man 3 is the record at index 2, and
    // its chosen word sits 56 bytes in: 4 + 208 + 56 = 268.
    std::memcpy(file.data() + 4 + 2 * 104 + 56, &stored, 4);
    PutFile("Data\\ObjectDefultData.dat", file);
    ManDataClass data;
    const int variant = data.GetVariantManID(3);
    EXPECT_TRUE(variant == 11 || variant == 12) << stored;
  }
}

// Adds what a set-up writes into. The items and both global tables are made here, since the set-up
// is called through the global object and fills skills as well as goods.
class RoleSetupTest : public ManDataTest {
 protected:
  RoleSetupTest() {
    CreateItems();
    RemakeGlobal(g_pMartialArtTableClass);
    RemakeGlobal(g_pManDataClass);
    m_Role = std::make_unique<RoleDataStruct>();
    m_Bag = std::make_unique<ItemBagStruct>();
  }
  // Clears the man info on each call but leaves role, bag and money as they are, so results of
  // successive calls add up. The returned struct holds raw pointers into the fixture: a test that
  // wants a fresh role must replace m_Role before calling this.
  RoleSetupDataStruct SetupFor(int manId, bool withGoods) {
    m_Info = ManInfoStruct{};
    m_Info.ManID = manId;
    return RoleSetupDataStruct{&m_Info, m_Role.get(), withGoods ? &m_nMoney : nullptr, withGoods ? m_Bag.get() : nullptr};
  }
  ManInfoStruct m_Info{};
  std::unique_ptr<RoleDataStruct> m_Role;
  std::unique_ptr<ItemBagStruct> m_Bag;
  // Starts above zero so that adding can be told from overwriting: a gain of 500 must give 600.
  std::int32_t m_nMoney = 100;
};

TEST_F(RoleSetupTest, ARoleIsFilledFromItsDefaultsItemsGoToTheBagAndMoneyToTheMoneyWord) {
  g_pManDataClass->SetupRoleData(SetupFor(1, true));
  const RoleDataStruct& r = *m_Role;
  EXPECT_STREQ(m_Info.Name, "Hero");
  EXPECT_EQ(m_Info.InfoValueA, 1);
  EXPECT_EQ(m_Info.InfoValueC, 3);
  EXPECT_EQ(m_Info.DefaultImageID, 101);
  EXPECT_EQ(r.nFighterHeader[1], 7);
  EXPECT_EQ(r.nFighterHeader[2], 4);
  EXPECT_EQ(r.nHP, 300);
  EXPECT_EQ(r.nMaxHP, 300);
  EXPECT_EQ(r.nMP, 40);
  EXPECT_EQ(r.nExtra, 5);
  EXPECT_EQ(r.nLevel, 45);
  EXPECT_EQ(r.nDrugSlotCount, 5);
  EXPECT_EQ(r.nExperience, 900);
  EXPECT_EQ(r.nBaseAttr[4], 15);
  EXPECT_EQ(r.nAttr[0], 11);
  EXPECT_EQ(r.nPetGrowth1, 1);
  EXPECT_EQ(r.nPetGrowthMax2, 3);
  // Pairs of item id and count, one for each equipment slot. The fourth slot is empty and must
  // have both words at zero.
  const int equip[5][2] = {{1, 1}, {2, 1}, {3, 1}, {0, 0}, {4, 1}};
  for (int s = 0; s < 5; ++s) {
    EXPECT_EQ(r.Equipment[s].nItemId, equip[s][0]) << s;
    EXPECT_EQ(r.Equipment[s].nCount, equip[s][1]) << s;
  }
  EXPECT_EQ(r.nDrugLevel, 6);
  EXPECT_EQ(r.nMasterSlotCount, 2);  // up-level word 9 at level 45
  // Items with a count and an id go to the bag; the money to the money word.
  EXPECT_EQ(m_Bag->nCount, 2);
  EXPECT_EQ(ItemBagGetItemCount(m_Bag.get(), 1), 2);
  EXPECT_EQ(ItemBagGetItemCount(m_Bag.get(), 3), 1);
  EXPECT_EQ(ItemBagGetItemCount(m_Bag.get(), 2), 0);
  EXPECT_EQ(m_nMoney, 600);
  // Skills: art 50 at level 3, ability 1 at level 2.
  EXPECT_EQ(r.MartialArts[49].nLearned, 1);
  // Skill arrays are indexed by number minus one, so art 50 is entry 49 and ability 1 is entry 0.
  EXPECT_EQ(r.MartialArts[49].nPoints, 5030);
  EXPECT_EQ(r.Abilities[0].nLevel, 2);
  // Next level: step 100 x 45 + 1, times 150 % for ability 1's kind 39; and the flag mask.
  EXPECT_EQ(r.nNextLevelExp, 4501 * 150 / 100);
  EXPECT_EQ(r.nRoleFlagMask, 5);
}

TEST_F(RoleSetupTest, WithoutAMoneyWordOrBagOnlyTheRoleIsFilledAndMissingRecordsStopTheSetUp) {
  g_pManDataClass->SetupRoleData(SetupFor(1, false));
  EXPECT_EQ(m_nMoney, 100);
  EXPECT_EQ(m_Bag->nCount, 0);
  EXPECT_EQ(m_Role->MartialArts[49].nLevel, 3);

  // Man 2 has a role record without goods and level 0: no up-level row, so the flag mask
  // and next-level experience stay; the name that fills its field still ends.
  m_Role = std::make_unique<RoleDataStruct>();
  // A marker value: with no up-level row the set-up must leave this field alone, and a zero would
  // not show whether it had been written.
  m_Role->nNextLevelExp = 77;
  g_pManDataClass->SetupRoleData(SetupFor(2, true));
  EXPECT_EQ(std::strlen(m_Info.Name), 19u);
  EXPECT_EQ(m_Role->nDrugSlotCount, 2);
  EXPECT_EQ(m_Role->nMasterSlotCount, 0);
  EXPECT_EQ(m_Role->nNextLevelExp, 77);
  EXPECT_EQ(m_nMoney, 100);

  // Man 3 has no role record: only the object defaults; man 9 nothing at all.
  m_Role = std::make_unique<RoleDataStruct>();
  g_pManDataClass->SetupRoleData(SetupFor(3, true));
  EXPECT_STREQ(m_Info.Name, "Lamp");
  EXPECT_EQ(m_Role->nFighterHeader[2], 4);
  // This header word comes from the role record, the one before it in the test from the object
  // defaults, so together they show which of the two was applied.
  EXPECT_EQ(m_Role->nFighterHeader[1], 0);
  const auto empty = std::make_unique<RoleDataStruct>();
  m_Role = std::make_unique<RoleDataStruct>();
  g_pManDataClass->SetupRoleData(SetupFor(9, true));
  EXPECT_EQ(std::memcmp(m_Role.get(), empty.get(), sizeof(RoleDataStruct)), 0);
}

TEST_F(RoleSetupTest, AFightRecordFillsAFighterWithoutItsExtraGauge) {
  EXPECT_EQ(g_pManDataClass->SetupFightRoleData(2, SetupFor(0, true)), 0);
  EXPECT_EQ(g_pManDataClass->SetupFightRoleData(1, SetupFor(0, true)), 0);  // man 2 at level 0 has no row
  EXPECT_EQ(m_Info.ManID, 2);
  EXPECT_EQ(m_Role->nFighterHeader[1], 9);
  // 2 + 30 / 15 = 4. Man 2's own record has level 0 and would give 2.
  EXPECT_EQ(m_Role->nDrugSlotCount, 4);  // from the fight record's level 30
  EXPECT_EQ(ItemBagGetItemCount(m_Bag.get(), 4), 1);
  // 100 at the start plus 40, counted over both calls above, as the money word is not reset
  // between them.
  EXPECT_EQ(m_nMoney, 140);
}

TEST_F(RoleSetupTest, NextLevelExperienceScalesOnlyForLearnedAbilitiesOfKind39) {
  auto role = std::make_unique<RoleDataStruct>();
  EXPECT_EQ(ManDataClass::GetNextLevelExp(1000, nullptr), 1000);
  EXPECT_EQ(ManDataClass::GetNextLevelExp(1000, role->Abilities), 1000);
  role->Abilities[1] = SkillEntryStruct{{}, 1, 2, 0, 0, {}};  // ability 2: another kind
  EXPECT_EQ(ManDataClass::GetNextLevelExp(1000, role->Abilities), 1000);
  role->Abilities[0] = SkillEntryStruct{{}, 1, 1, 0, 0, {}};
  EXPECT_EQ(ManDataClass::GetNextLevelExp(1000, role->Abilities), 1500);
  // 2000000000 x 150 / 100 is 3000000000, above the 32-bit maximum of 2147483647, so the result
  // must stop there and not wrap to a negative number.
  EXPECT_EQ(ManDataClass::GetNextLevelExp(2000000000, role->Abilities), INT32_MAX);
}

TEST_F(ManDataTest, BrokenTablesEndWithTheirReport) {
  struct Case {
    const char* what;
    const char* file;
    std::function<void(std::string&)> change;
    const char* message;
    int code;
  };
  const Case cases[] = {
      {"objects past the end", "Data\\ObjectDefultData.dat", [](std::string& f) { f.resize(4 + 104 * 4); }, "Data\\ObjectDefultData.dat", FILE_ERROR_FORMAT},
      {"objects shorter than the count", "Data\\ObjectDefultData.dat", [](std::string& f) { f.resize(2); }, "Data\\ObjectDefultData.dat", FILE_ERROR_FORMAT},
      {"role wrong ID", "Data\\RoleDefault.dat", [](std::string& f) { f[0] = 'x'; }, "Data\\RoleDefault.dat", FILE_ERROR_FORMAT},
      {"roles past the end", "Data\\RoleDefault.dat", [](std::string& f) { f.pop_back(); }, "Data\\RoleDefault.dat", FILE_ERROR_FORMAT},
      {"up-level R x L wraps", "Data\\UpLevel.dat", [](std::string& f) {
         // 0x10000 x 0x10000 is 2 to the power 32, which is 0 in 32 bits; a size check done in
         // that width would accept the file as holding no rows. The next case sets the top byte of
         // the second count, which makes it negative.
         const std::int32_t big = 0x10000;
         std::memcpy(f.data() + 40, &big, 4);
         std::memcpy(f.data() + 44, &big, 4);
       }, "Data\\UpLevel.dat", FILE_ERROR_FORMAT},
      {"up-level negative", "Data\\UpLevel.dat", [](std::string& f) { f[47] = '\x80'; }, "Data\\UpLevel.dat", FILE_ERROR_FORMAT},
      {"skill-tree run past the records", "Data\\PetGrowSkill.dat", [](std::string& f) { f[44 + 12 * 2 + 8] = 3; }, "Data\\PetGrowSkill.dat", FILE_ERROR_FORMAT},
      {"skill-tree index past the end", "Data\\PetGrowSkill.dat", [](std::string& f) { f[41] = 1; }, "Data\\PetGrowSkill.dat", FILE_ERROR_FORMAT},
      {"fight records past the end", "Data\\RoleFightDefault.dat", [](std::string& f) { f[44] = 2; }, "Data\\RoleFightDefault.dat", FILE_ERROR_FORMAT},
  };
  const std::string originals[] = {ObjectDefaultFile(), RoleDefaultFile(), UpLevelFile(), SkillTreeFile(), RoleFightDefaultFile()};
  for (const Case& c : cases) {
    // Puts every table back before each case, so that only the file under test is damaged and the
    // report can come from no other.
    PutManDataFiles(*this);
    std::string file = m_Dir.Read([&] {
      std::string rel(c.file);
      // The table keeps the backslash form because the report is compared with it; reading from
      // the test directory uses forward slashes.
      for (char& ch : rel)
        if (ch == '\\') ch = '/';
      return rel;
    }());
    c.change(file);
    PutFile(c.file, file);
    const FatalOutcome out = RunFatal([] { ManDataClass broken; });
    EXPECT_EQ(out.message, c.message) << c.what;
    EXPECT_EQ(out.code, c.code) << c.what;
  }
  struct Missing {
    const char* file;
    const char* report;
  };
  // The reports differ in form from table to table, so each is compared in full.
  for (const Missing& m : {Missing{"Data/ObjectDefultData.dat", "InitManObjectDefaultInfoData()"}, Missing{"Data/RoleDefault.dat", "Data\\RoleDefault.dat"},
                           Missing{"Data/UpLevel.dat", "InitUpLevelData Error"}, Missing{"Data/PetGrowSkill.dat", "InitSkillTreeData Error"},
                           Missing{"Data/RoleFightDefault.dat", "Data\\RoleFightDefault.dat file open failed"}}) {
    PutManDataFiles(*this);
    std::filesystem::remove(m_Dir / m.file);
    EXPECT_EQ(RunFatal([] { ManDataClass broken; }).report, m.report);
  }
}

TEST_F(ManDataTest, ARemadeGlobalForgetsChosenVariants) {
  RemakeGlobal(g_pManDataClass);
  ASSERT_NE(g_pManDataClass, nullptr);
  g_pManDataClass->GetVariantManID(3);
  EXPECT_NE(g_pManDataClass->GetObjectDefaultData(3)->nAttr[0], 0);
  RemakeGlobal(g_pManDataClass);
  // 0 means that nothing has been drawn yet. Rebuilding reads the file again, so the earlier
  // choice is gone.
  EXPECT_EQ(g_pManDataClass->GetObjectDefaultData(3)->nAttr[0], 0);
  DropGlobal(g_pManDataClass);
  EXPECT_EQ(g_pManDataClass, nullptr);
}

}  // namespace
}  // namespace wq7::test
