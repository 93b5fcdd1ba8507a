// The default-data numbers the battle chooses: the experience share, the damage scale of a
// difficulty and the combo display's datum.
#include <gtest/gtest.h>

#include "game/battle/battle_default_numbers.h"

namespace wq7::test {
namespace {

TEST(BattleDefaultNumbersTest, ExperienceShareClampsTheLevelGap) {
  const struct {
    int role, area, want;
  } cases[] = {{10, 10, 172}, {13, 10, 169}, {30, 10, 164}, {1, 40, 180}, {2, 10, 180}, {3, 10, 179}};
  for (auto c : cases) EXPECT_EQ(ExperienceShareDataNumber(c.role, c.area), c.want) << c.role << " " << c.area;
}

TEST(BattleDefaultNumbersTest, DamageScaleAndComboNumbers) {
  EXPECT_EQ(DamageScaleDataNumber(0), 412);
  EXPECT_EQ(DamageScaleDataNumber(2), 414);
  EXPECT_EQ(ComboDataNumber(0), 240);
  EXPECT_EQ(ComboDataNumber(15), 255);
  EXPECT_EQ(ComboDataNumber(16), 255);
  EXPECT_EQ(ComboDataNumber(40), 255);
}

}  // namespace
}  // namespace wq7::test
