/*
 * Checks how a role combines item effects and how it answers queries about learned abilities. Each
 * test adds records to the tables in memory, calls Load to write and read them, then sets
 * equipment or learned levels directly in the role data before asking. Records added after Load
 * would not be in the loaded managers, so the order matters. The effect tests cover worn items,
 * socket items and the soul item; the ability tests cover the choice of record, ties, and the
 * equipped mode.
 */
#include <gtest/gtest.h>

#include "tests/game/data/role_fixture.h"

namespace wq7::test {
namespace {

class RoleEffectTest : public RoleTest {
 protected:
  // Puts items of effect kind k with the given values into slots 0.. (type 1 weapon first,
  // then head, armor, boot).
  void WearEffects(int kind, std::initializer_list<int> values) {
    // Holds four types, so a caller may pass at most four values.
    static constexpr int kTypes[] = {1, 10, 7, 8};
    std::vector<int> ids;
    // The size is read before the new id is appended, so the first value gets type 1, the second
    // type 10, and so on.
    for (int v : values) ids.push_back(AddItem(RoleItem(kTypes[ids.size()], {}, kind, v)));
    Load();
    // Writes the slots directly instead of calling EquipItem, so no bonuses are added and only the
    // effects matter.
    for (std::size_t i = 0; i < ids.size(); ++i) Data().Equipment[SlotOf(kTypes[i])] = Stack(ids[i]);
  }
  static int SlotOf(int type) { return type == 1 ? 0 : type == 10 ? 1 : type == 7 ? 2 : 3; }
};

// 70 + 60 = 130 comes out as 100, -20 as 0, and 30 + 25 stays 55.
TEST_F(RoleEffectTest, PercentSumIsClampedTo0To100) {
  struct Case {
    std::initializer_list<int> values;
    int want;
  } cases[] = {{{70, 60}, 100}, {{-20}, 0}, {{30, 25}, 55}};
  for (const Case& c : cases) {
    // Fresh tables and a fresh role keep the previous case's items from staying in the slots or
    // the table.
    m_Tables = RoleTables{};
    NewRole();
    WearEffects(40, c.values);
    int out = -1;
    EXPECT_TRUE(Role().GetItemEffectPercent(40, &out));
    EXPECT_EQ(out, c.want);
  }
  int out = -1;
  // An effect nobody carries answers false and still writes 0 over the old -1.
  EXPECT_FALSE(Role().GetItemEffectPercent(41, &out));
  EXPECT_EQ(out, 0);
}

// Percentages apply one after another, not as a sum: 200 with {50, 50} goes to 100 and then 50.
// Fractions are cut toward zero: 7 * 150 / 100 gives 10, and -10 * 33 / 100 gives -3.
TEST_F(RoleEffectTest, PercentApplicationIsExactIntegerArithmetic) {
  struct Case {
    std::initializer_list<int> values;
    int value, want;
  } cases[] = {{{50}, 200, 100}, {{50, 50}, 200, 50}, {{150}, 7, 10}, {{33}, -10, -3}};
  for (const Case& c : cases) {
    m_Tables = RoleTables{};
    NewRole();
    WearEffects(44, c.values);
    int value = c.value;
    EXPECT_TRUE(Role().ApplyItemEffectPercent(44, &value));
    EXPECT_EQ(value, c.want);
  }
}

// The values 5, 100 and 1000 differ so much that a sum shows which sources were counted: 5 is the
// usable gem alone, 1005 the gem plus the soul item.
TEST_F(RoleEffectTest, SourcesAreSlotsWithUsableSocketsThenTheSoulItem) {
  ItemDataStruct weapon = RoleItem(1);
  weapon.nCellMask = 0x01;
  const int weaponId = AddItem(weapon);
  ItemDataStruct gem = RoleItem(11, {}, 9, 5);
  gem.nCellMask = 0x01;
  const int inUsable = AddItem(gem);
  const int inUnusable = AddItem(RoleItem(11, {}, 9, 100));
  const int soul = AddItem(RoleItem(11, {}, 9, 1000));
  Load();
  Data().Equipment[0] = Stack(weaponId);
  Data().Equipment[0].nSocket[1] = inUnusable;  // cell 1 is not the weapon's
  int sum = 0;
  EXPECT_FALSE(Role().GetItemEffectSum(9, &sum));
  Data().Equipment[0].nSocket[0] = inUsable;
  EXPECT_TRUE(Role().GetItemEffectSum(9, &sum));
  EXPECT_EQ(sum, 5);
  Data().nSoulItemId = soul;
  Role().GetItemEffectSum(9, &sum);
  EXPECT_EQ(sum, 1005);
  // Both the gem and the soul item carry effect 9 here; the search meets the slots first and
  // returns the gem.
  EXPECT_EQ(Role().FindItemEffectSource(9), inUsable);
  int count = 0;
  // Only sources with the value 1000 count, so the gem of value 5 is left out.
  EXPECT_TRUE(Role().CountItemEffect(9, 1000, &count));
  EXPECT_EQ(count, 1);
  // A socket item of a slot whose item is unknown never counts.
  Data().Equipment[0].nItemId = 999;
  // The soul item has to go as well, since it alone would keep the answer true.
  Data().nSoulItemId = 0;
  EXPECT_FALSE(Role().HasItemEffect(9));
}

// The lower limit of 1 belongs to the scaling: a cost of 5 ends at 1, while a cost of 0 without
// the effect is not lifted to 1.
TEST_F(RoleEffectTest, ScaledCostStopsAtOneAndAnUnscaledOneStays) {
  WearEffects(58, {10});
  int cost = 5;
  EXPECT_TRUE(Role().ScaleByItemEffect30(&cost));
  EXPECT_EQ(cost, 1);
  NewRole();
  int unscaled = 0;
  EXPECT_FALSE(Role().ScaleByItemEffect30(&unscaled));
  EXPECT_EQ(unscaled, 0);
}

class RoleAbilityQueryTest : public RoleTest {};

// With nothing learned the minimum answers -1 but the maxima answer 0, so callers can't test them
// alike. The outputs are set to 0 even when the call returns false.
TEST_F(RoleAbilityQueryTest, EmptyQueriesAnswerTheirOwnNone) {
  Load();
  EXPECT_EQ(Role().GetAbilityMinWord7(12), -1);
  EXPECT_EQ(Role().GetAbilityMaxWord7(12), 0);
  EXPECT_EQ(Role().GetAbilityMaxLevel(12), 0);
  EXPECT_EQ(Role().FindBestAbility(12), nullptr);
  int a = -5, b = -5;
  EXPECT_FALSE(Role().GetAbilityData35(&a, &b));
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
}

// With both at level 2 the first ability supplies 2 and 12. Once it drops to level 1 the second
// wins with 4, while the minimum still sees the first one's 11.
TEST_F(RoleAbilityQueryTest, EqualLevelsPickTheLowerIdAndHigherLevelsWin) {
  const int first = AddAbility({RoleAbilityLevel(35, 0, 1, 11), RoleAbilityLevel(35, 0, 2, 12)});
  const int second = AddAbility({RoleAbilityLevel(35, 0, 3, 13), RoleAbilityLevel(35, 0, 4, 14)});
  Load();
  Learn(first, 2);
  Learn(second, 2);
  int w6 = 0, w7 = 0;
  EXPECT_TRUE(Role().GetAbilityData35(&w6, &w7));
  EXPECT_EQ(w6, 2);
  EXPECT_EQ(w7, 12);
  Learn(first, 1);
  Role().GetAbilityData35(&w6, &w7);
  EXPECT_EQ(w6, 4);
  EXPECT_EQ(Role().GetAbilityMinWord7(35), 11);
  EXPECT_EQ(Role().GetAbilityMaxWord7(35), 14);
  EXPECT_EQ(Role().GetAbilityLastWord7(35), 14);
}

TEST_F(RoleAbilityQueryTest, AnAbilityAboveItsTableNeverCountsEvenEquipped) {
  const int id = AddAbility({RoleAbilityLevel(12, 0, 0, 40)});
  Load();
  // Level 2 has no record, as this ability has just one level, so the queries must skip it instead
  // of reading past its records.
  Learn(id, 2);
  Data().nEquippedAbility = id;
  EXPECT_EQ(Role().GetAbilityMaxWord7(12, kAbilityModeAll), 0);
  EXPECT_EQ(Role().GetAbilityMaxWord7(12, kAbilityModeEquipped), 0);
  EXPECT_EQ(Role().GetAbilityMaxLevel(12), 0);
  Learn(id, 1);
  EXPECT_EQ(Role().GetAbilityMaxWord7(12, kAbilityModeEquipped), 40);
  // Unlearned abilities never count either.
  Data().Abilities[id - 1].nLearned = 0;
  EXPECT_EQ(Role().GetAbilityMaxWord7(12), 0);
}

TEST_F(RoleAbilityQueryTest, EquippedModeSeesOnlyTheEquippedAbility) {
  const int a = AddAbility({RoleAbilityLevel(20, 0, 30, 5)});
  const int b = AddAbility({RoleAbilityLevel(20, 0, 10, 7)});
  Load();
  Learn(a, 1);
  Learn(b, 1);
  // Both abilities are learned, but none is equipped yet, so this mode finds nothing.
  EXPECT_EQ(Role().GetAbilityMaxWord7(20, kAbilityModeEquipped), 0);
  Data().nEquippedAbility = b;
  EXPECT_EQ(Role().GetAbilityMaxWord6(20, kAbilityModeEquipped), 10);
  // Kind 20: the best recorded (a, the lower id) with the equipped one (b).
  int w6 = 0, w7 = 0;
  // Word 7 is added up, 5 + 7 = 12. Word 6 comes out as 10, the lower of 30 and 10.
  EXPECT_TRUE(Role().GetAbilityData20(&w6, &w7));
  EXPECT_EQ(w6, 10);
  EXPECT_EQ(w7, 12);
}

// The learned level is 3, so 2 passes and 3, being equal, does not.
TEST_F(RoleAbilityQueryTest, CompareStatKind5IsStrictlyAboveTheLevelOfKind8) {
  const int id = AddAbility({RoleAbilityLevel(8), RoleAbilityLevel(8), RoleAbilityLevel(8)});
  Load();
  Learn(id, 3);
  EXPECT_TRUE(Role().CompareStat(5, 2));
  EXPECT_FALSE(Role().CompareStat(5, 3));
}

}  // namespace
}  // namespace wq7::test
