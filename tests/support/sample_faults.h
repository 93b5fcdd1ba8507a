// Small changes to a written sample data set, made through the game's own table layouts, for
// checks that must notice when the data drifts: each rewrites both editions' copies where the
// set has two, and answers false (changing nothing further) when a file is missing or short.
#pragma once

#include <filesystem>

namespace wq7::test {

// The item the smithy (shop 2) sells for the replayed game, and the boss of map 2's fight.
constexpr int kSampleSmithyWeapon = 12;
constexpr int kSampleBossEnemy = 4;

// Raises the smithy weapon's price word in "Data\Item.dat" by 1 %, rounded up.
bool MakeSmithyWeaponDearer(const std::filesystem::path& sampleDir);
// Gives the boss one more HP in "Data\Kindle.dat" and "ZV\Data\Kindle.dat".
bool GiveBossOneMoreHp(const std::filesystem::path& sampleDir);

}  // namespace wq7::test
