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

// The sample's numbered placeholders, "message" in Big5 and a number, which no player should see.
inline constexpr char kItemHelpPlaceholder[] = "\xB0\x54\xAE\xA7" "901";
inline constexpr char kArtHelpPlaceholder[] = "\xB0\x54\xAE\xA7" "902";
inline constexpr char kDefaultMessagePlaceholder[] = "\xB0\x54\xAE\xA7" "903";
// Puts kItemHelpPlaceholder in place of item 1's (the salve's) description in "Data\ItemHelp.dat".
bool PutPlaceholderIntoItemHelp(const std::filesystem::path& sampleDir);
// Puts kArtHelpPlaceholder in place of the help text of martial art `nArt` in
// "Data\MartialArtHelp.dat" and "ZV\Data\MartialArtHelp.dat".
bool PutPlaceholderIntoMartialArtHelp(const std::filesystem::path& sampleDir, int nArt);
// Puts kDefaultMessagePlaceholder in place of default message `nMessage` (a tool tip) in
// "Cfg_ZV\Source.txt" and "ZV\Cfg\Source.txt".
bool PutPlaceholderIntoDefaultMessage(const std::filesystem::path& sampleDir, int nMessage);

}  // namespace wq7::test
