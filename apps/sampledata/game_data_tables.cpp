// The game data tables of the sample set, in the common table layout (ID text, count at 40,
// records after it): story triggers, items and their help, shops, drug recipes and pets.
// Items 1..11 are the ones the data library's values name (starting items 1 and 2, counted
// items 3..8, red stone 9, red sand 10, luck ball 11); then a dozen of each kind: weapons
// 12..23, armour 24..35, soul stones 36..47, battle items 48..59; the workshop's charms are
// 400..402 (word 18 holds recycle values and charm costs); pet foods are 511..520, as
// the pet table requires (the records between them are empty). Triggers use flags 3001..3012
// and the mission flags 2500..2505 of the data library; heroes are man ids 1 and 2.

#include <cstdint>
#include <string>
#include <vector>

#include "apps/sampledata/sample_data_set.h"

namespace {

class Bytes {
 public:
  Bytes& I32(std::int32_t v) {
    for (int i = 0; i < 4; ++i) m_s.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xff));
    return *this;
  }
  Bytes& Text(const std::string& text, std::size_t width) {
    std::string field = text.substr(0, width - 1);
    field.resize(width, '\0');
    m_s += field;
    return *this;
  }
  Bytes& Raw(const std::string& bytes) {
    m_s += bytes;
    return *this;
  }
  const std::string& str() const { return m_s; }

 private:
  std::string m_s;
};

// The table head: ID text in 40 bytes, then the count.
Bytes Table(const char* id, std::int32_t count) {
  Bytes b;
  b.Text(id, 40).I32(count);
  return b;
}

// --- story triggers -------------------------------------------------------------------------

struct TriggerRow {
  std::int32_t kind, target, c1, c2, c3, c4;
};

// Every trigger kind once: conditions on the mission flags (2500 main line started, 2501
// finished, 2502/2503 herbs, 2504/2505 escort) and on each other.
const TriggerRow kTriggers[] = {
    {1, 3001, 2500, 2502, 0, 0},     // both first missions taken
    {2, 3002, 2501, 0, 0, 0},        // the main line finished clears its reminder
    {3, 3003, 2501, 2503, 0, 0},     // either first mission finished
    {4, 3004, 2505, -2504, 0, 0},    // the escort done or not taken clears its reminder
    {-1, 3005, 3003, 0, 0, 0},       // kept set while 3003 holds
    {-2, 3006, -3003, 0, 0, 0},      // kept clear while 3003 is not 1
    {-3, 3007, 2501, 2503, 0, 0},
    {-4, 3008, 2505, 0, 0, 0},
    {21, 3010, 1, 1, 1, 2},          // hero A has ability 1 at level 2
    {21, 3011, 2, 0, 1, 1},          // the controlled role knows martial art 1
    {21, 3012, 3, 2, 10, 0},         // hero B reaches level 10
};

std::string EventDataFile() {
  Bytes b = Table("WQ7 EventData", static_cast<std::int32_t>(std::size(kTriggers)));
  for (const TriggerRow& t : kTriggers) b.I32(0).I32(t.kind).I32(t.target).I32(t.c1).I32(t.c2).I32(t.c3).I32(t.c4);
  return b.str();
}

// --- items ----------------------------------------------------------------------------------

struct ItemRow {
  int id;
  const char* name;  // Big5
  int type, kind, hp, mp, power, defend, speed, price, useBy, effect, effectValue, usePlace, style, cells;
};

constexpr int kAll = 0x3;  // heroes 1 and 2 (pets test bit 0)
// What heals and cures: every hero of the party, 1 to 5.
constexpr int kEveryHero = 0x1F;

const ItemRow kItems[] = {
    {1, "\xAA\xF7\xB3\xD0\xC3\xC4", 14, 0, 100, 0, 0, 0, 0, 30, kEveryHero, 6, 0, 3, 0, 0},  // healing salve: restores 100 HP, in the menu too
    {2, "\xB8\xD1\xAC\x72\xA4\xA6", 14, 0, 0, 0, 0, 0, 0, 40, kEveryHero, 0, 0, 3, 0, 0},    // antidote
    {3, "\xC5\x4B\xC4\x71", 20, 0, 0, 0, 0, 0, 0, 15, 0, 0, 0, 0, 0, 0},               // iron ore
    {4, "\xA4\xEC\xA7\xF7", 20, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0},                // wood
    {5, "\xB5\xB7\xBA\xF7", 20, 0, 0, 0, 0, 0, 0, 20, 0, 0, 0, 0, 0, 0},               // silk
    {6, "\xA5\xC9\xA5\xDB", 20, 0, 0, 0, 0, 0, 0, 60, 0, 0, 0, 0, 0, 0},               // jade
    {7, "\xAF\xF3\xC3\xC4", 20, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0},                // herb leaf
    {8, "\xC6\x46\xAA\xDB", 20, 0, 0, 0, 0, 0, 0, 90, 0, 0, 0, 0, 0, 0},               // lingzhi
    {9, "\xAC\xF5\xA5\xDB", 11, 0, 0, 0, 2, 0, 0, 50, 0, 0, 0, 0, 0, 0x01},            // red stone
    {10, "\xAC\xF5\xAC\xE2", 20, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0},              // red sand
    {11, "\xBA\xD6\xB2\x79", 11, 0, 0, 0, 0, 0, 1, 80, 0, 0, 0, 0, 1, 0x03},           // luck ball
    // weapons: two of each weapon type 1..6
    {12, "\xAB\x43\xBE\x57\xBC\x43", 1, 1, 0, 0, 12, 0, 0, 200, kAll, 0, 0, 0, 0, 0},   // sword
    {13, "\xB4\x48\xA4\xEB\xA4\x4D", 2, 2, 0, 0, 14, 0, 0, 220, kAll, 0, 0, 0, 0, 0},   // blade
    {14, "\xAC\x68\xB8\xAD\xC3\xF0", 3, 3, 0, 0, 9, 0, 2, 180, kAll, 0, 0, 0, 0, 0},    // darts
    {15, "\xC5\x4B\xAE\xB0", 4, 4, 0, 10, 8, 0, 0, 190, kAll, 0, 0, 0, 0, 0},          // fan
    {16, "\xAA\xF8\xBA\x6A", 5, 5, 0, 0, 15, 0, 0, 240, kAll, 0, 0, 0, 0, 0},          // spear
    {17, "\xBB\xC9\xB4\xD2", 6, 6, 0, 0, 13, 2, 0, 210, kAll, 0, 0, 0, 0, 0},          // staff
    {18, "\xC0\x73\xAC\x75\xBC\x43", 1, 1, 0, 0, 30, 0, 2, 900, 0x1, 0, 0, 0, 1, 0},    // fine sword
    {19, "\xAA\xEA\xC0\x59\xA4\x4D", 2, 2, 0, 0, 34, 0, 0, 950, 0x1, 0, 0, 0, 1, 0},    // fine blade
    {20, "\xAC\x79\xAC\x50\xC3\xF0", 3, 3, 0, 0, 22, 0, 5, 880, 0x2, 0, 0, 0, 1, 0},    // fine darts
    {21, "\xA6\xD0\xAE\xB0", 4, 4, 0, 30, 20, 0, 0, 870, 0x2, 0, 0, 0, 1, 0},          // feather fan
    {22, "\xBB\xC8\xBA\x6A", 5, 5, 0, 0, 36, 0, 0, 990, kAll, 0, 0, 0, 1, 0},          // silver spear
    {23, "\xC5\x4B\xB4\xD2", 6, 6, 0, 0, 32, 5, 0, 930, kAll, 0, 0, 0, 1, 0},          // iron staff
    // armour: head 10, armor 7, boot 8, wear 9, three of each
    {24, "\xA5\xAC\xB4\x55", 10, 0, 20, 0, 0, 3, 0, 60, kAll, 0, 0, 0, 0, 0},
    {25, "\xA5\xD6\xA5\xD2", 7, 0, 40, 0, 0, 6, 0, 120, kAll, 0, 0, 0, 0, 0},
    {26, "\xA5\xAC\xBE\x63", 8, 0, 10, 0, 0, 2, 2, 50, kAll, 0, 0, 0, 0, 0},
    {27, "\xAD\xBB\xC5\x6E", 9, 0, 0, 20, 0, 1, 0, 80, kAll, 0, 0, 0, 0, 0},
    {28, "\xC5\x4B\xB2\xAF", 10, 0, 50, 0, 0, 8, 0, 300, kAll, 0, 0, 0, 2, 0},
    {29, "\xC2\xEA\xA4\x6C\xA5\xD2", 7, 0, 90, 0, 0, 14, 0, 420, kAll, 0, 0, 0, 2, 0},
    {30, "\xA5\xD6\xB9\x75", 8, 0, 30, 0, 0, 5, 4, 260, kAll, 0, 0, 0, 2, 0},
    {31, "\xA5\xC9\xAF\x5C", 9, 0, 0, 50, 0, 3, 0, 350, kAll, 0, 0, 0, 2, 0},
    {32, "\xB5\xB5\xAA\xF7\xAB\x61", 10, 0, 120, 0, 0, 15, 0, 1200, kAll, 0, 0, 0, 3, 0},
    {33, "\xB3\x6E\xE7\xB3\xA5\xD2", 7, 25, 200, 0, 0, 25, 0, 1500, kAll, 0, 0, 0, 3, 0},
    {34, "\xBD\xF1\xB6\xB3\xB9\x75", 8, 26, 60, 0, 0, 8, 8, 1100, kAll, 5, 10, 0, 3, 0},  // speed effect: kind 5
    {35, "\xC5\x40\xA8\xAD\xB2\xC5", 9, 0, 0, 100, 0, 6, 0, 1300, kAll, 0, 0, 0, 3, 0},
    // soul stones, each with a small shape in the 4 x 2 grid
    {36, "\xA8\xAA\xBB\xEE\xA5\xDB", 11, 0, 30, 0, 0, 0, 0, 150, 0, 0, 0, 0, 0, 0x01},
    {37, "\xAB\x43\xBB\xEE\xA5\xDB", 11, 0, 0, 20, 0, 0, 0, 150, 0, 0, 0, 0, 1, 0x01},
    {38, "\xB6\xC0\xBB\xEE\xA5\xDB", 11, 0, 0, 0, 3, 0, 0, 150, 0, 0, 0, 0, 2, 0x01},
    {39, "\xA5\xD5\xBB\xEE\xA5\xDB", 11, 0, 0, 0, 0, 3, 0, 150, 0, 0, 0, 0, 3, 0x01},
    {40, "\xB6\xC2\xBB\xEE\xA5\xDB", 11, 0, 0, 0, 0, 0, 3, 150, 0, 0, 0, 0, 4, 0x01},
    {41, "\xB5\xB5\xBB\xEE\xA5\xDB", 11, 0, 60, 0, 0, 0, 0, 400, 0, 0, 0, 0, 5, 0x03},
    {42, "\xAA\xF7\xBB\xEE\xA5\xDB", 11, 0, 0, 40, 0, 0, 0, 400, 0, 0, 0, 0, 6, 0x03},
    {43, "\xBB\xC8\xBB\xEE\xA5\xDB", 11, 0, 0, 0, 6, 0, 0, 400, 0, 0, 0, 0, 7, 0x05},
    {44, "\xBA\xD1\xBB\xEE\xA5\xDB", 11, 0, 0, 0, 0, 6, 0, 400, 0, 0, 0, 0, 8, 0x05},
    {45, "\xA5\xC8\xBB\xEE\xA5\xDB", 11, 0, 0, 0, 0, 0, 6, 400, 0, 0, 0, 0, 0, 0x07},
    {46, "\xA4\xF5\xBB\xEE\xA5\xDB", 11, 0, 0, 0, 10, 0, 0, 900, 0, 0, 0, 0, 1, 0x0F},
    {47, "\xA6\x42\xBB\xEE\xA5\xDB", 11, 0, 0, 0, 0, 10, 0, 900, 0, 0, 0, 0, 2, 0x0F},
    // battle items (types 12, 13, 14, 19): restores (kind 6) of MP and HP, a cure of every listed
    // status (7), a haste incense (kind 1, status 2 for the power word's 3 rounds), thrown
    // damage (kind 5: the HP word is the damage), the two party-wide restores, a cure of every
    // listed status for a random side and a cure of poison (status 9)
    {48, "\xA6\x5E\xAE\xF0\xA4\xA6", 12, 0, 0, 60, 0, 0, 0, 60, kEveryHero, 6, 0, 3, 0, 0},
    {49, "\xA4\x6A\xC1\xD9\xA4\xA6", 12, 0, 400, 0, 0, 0, 0, 200, kEveryHero, 6, 0, 3, 0, 0},
    {50, "\xB2\x4D\xA4\xDF\xB4\xB2", 14, 0, 0, 0, 0, 0, 0, 70, kEveryHero, 7, 0, 3, 0, 0},
    {51, "\xBF\xF4\xAF\xAB\xAD\xBB", 13, 0, 0, 0, 3, 0, 0, 90, kEveryHero, 1, 2, 1, 0, 0},
    {52, "\xB9\x70\xA4\xF5\xBC\x75", 14, 0, 40, 0, 40, 0, 0, 120, kEveryHero, 5, 0, 1, 0, 0},
    {53, "\xB0\x67\xB7\xCF", 14, 0, 10, 0, 0, 0, 0, 100, kEveryHero, 5, 0, 1, 0, 0},
    {54, "\xAD\xB8\xA4\x4D", 14, 0, 25, 0, 25, 0, 0, 50, kEveryHero, 5, 0, 1, 0, 0},
    {55, "\xC5\x4B\xE3\xB0\xF2\xD4", 14, 0, 30, 0, 30, 0, 0, 80, kEveryHero, 5, 0, 1, 0, 0},
    {56, "\xC1\xD9\xBB\xEE\xA4\xA6", 19, 0, 200, 0, 0, 0, 0, 500, kEveryHero, 6, 0, 3, 0, 0},
    {57, "\xA4\x45\xC2\xE0\xA4\xA6", 19, 0, 999, 999, 0, 0, 0, 2000, kEveryHero, 6, 0, 3, 0, 0},
    {58, "\xA9\x77\xAF\xAB\xA4\xA6", 19, 0, 0, 0, 0, 0, 0, 300, kEveryHero, 7, 0, 1, 0, 0},
    {59, "\xC1\xD7\xAC\x72\xAF\x5D", 19, 0, 0, 0, 0, 0, 0, 400, kEveryHero, 7, 9, 1, 0, 0},
    // consumables of the item-use and hot-key pages (type 14, used outside battle): restore
    // (kind 6), cure (7), growth (8), revive (10), percent restore (53); a story item; dark
    // items (kind 5); a fragile restore with a break rate; a strong restore at id 123
    {60, "\xA6\x5E\xAC\x4B\xB4\xB2", 14, 0, 200, 50, 0, 0, 0, 80, kEveryHero, 6, 0, 2, 0, 0},
    {61, "\xB8\xD1\xAC\xF2\xA4\xF4", 14, 0, 0, 0, 0, 0, 0, 60, kEveryHero, 7, 0, 3, 0, 0},
    {62, "\xA4\x48\xB0\xD1\xAA\x47", 14, 0, 10, 5, 1, 0, 0, 900, kEveryHero, 8, 0, 2, 0, 0},
    {63, "\xC4\xF2\xA9\x52\xA4\xA6", 14, 0, 0, 0, 0, 0, 0, 300, kEveryHero, 10, 50, 3, 0, 0},
    {64, "\xA5\xC9\xC5\xCA\xA4\x5A", 14, 0, 30, 30, 0, 0, 0, 250, kEveryHero, 53, 0, 2, 0, 0},
    {65, "\xAE\x61\xAE\xD1", 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {66, "\xAC\xF2\xB0\x77", 13, 0, 0, 0, 0, 3, 2, 120, kEveryHero, 5, 30, 1, 0, 0},
    {67, "\xB7\xD2\xC3\xFA\xBC\xBB", 12, 0, 0, 0, 0, 2, 1, 100, kEveryHero, 5, 20, 1, 0, 0},
    {68, "\xB8\x48\xA5\xC9\xB4\xB2", 14, 0, 100, 0, 0, 0, 0, 40, kEveryHero, 6, 0, 3, 0, 0},
    // battle items of the rules: a revive incense (30 % of max HP) and a thunder bomb (200 HP)
    {130, "\xC1\xD9\xBB\xEE\xAD\xBB", 19, 0, 0, 0, 0, 0, 0, 600, kEveryHero, 10, 30, 1, 0, 0},
    {131, "\xC5\x52\xC6\x45\xBC\x75", 19, 0, 200, 0, 0, 0, 0, 150, kEveryHero, 5, 0, 1, 0, 0},
    {123, "\xA4\x6A\xB8\xC9\xA4\x5A", 14, 0, 500, 100, 0, 0, 0, 400, kEveryHero, 6, 0, 3, 0, 0},
    // item bag page: a type-13 item with a max HP bonus, the same with the percent kind 53, a
    // weapon with max MP and speed only
    {330, "\xC5\x40\xA8\xAD\xC3\xC4", 13, 0, 45, 0, 0, 0, 0, 100, kEveryHero, 0, 0, 3, 0, 0},
    {331, "\xC5\x40\xA8\xAD\xB4\xB2", 13, 0, 45, 0, 0, 0, 0, 100, kEveryHero, 53, 0, 3, 0, 0},
    {332, "\xAD\xB7\xBC\x43", 1, 1, 0, 10, 0, 0, 3, 300, kAll, 0, 0, 0, 0, 0},
    // the workshop's charms (type 15): word 17 the story flag that unlocks one (0: always), the
    // luck-ball cost in word 18 (kItemRecycleValues)
    {400, "\xA5\xAD\xA6\x77\xB2\xC5", 15, 0, 50, 0, 0, 0, 0, 0, kAll, 0, 0, 0, 0, 0},     // peace charm
    {401, "\xA4\x4F\xB6\x71\xB2\xC5", 15, 0, 0, 0, 5, 0, 0, 0, kAll, 0, 0, 0, 0, 0},      // strength charm
    {402, "\xAF\x65\xAD\xB7\xB2\xC5", 15, 0, 0, 0, 0, 0, 4, 3020, kAll, 0, 0, 0, 0, 0},   // wind charm (flag 3020)
    // pet foods
    {511, "\xBD\x5C\xA4\x6C", 15, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0, 2, 0, 0},
    {512, "\xA6\xD7\xB0\xAE", 15, 0, 0, 0, 0, 0, 0, 20, 0, 0, 0, 2, 0, 0},
    {513, "\xAA\x47\xA4\x6C", 15, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0, 2, 0, 0},
    {514, "\xB3\xBD\xB0\xAE", 15, 0, 0, 0, 0, 0, 0, 20, 0, 0, 0, 2, 0, 0},
    {515, "\xB8\xC1\xBB\x65", 15, 0, 0, 0, 0, 0, 0, 30, 0, 0, 0, 2, 0, 0},
    {516, "\xA6\xCC\xBF\x7C", 15, 0, 0, 0, 0, 0, 0, 15, 0, 0, 0, 2, 0, 0},
    {517, "\xA8\xA7\xBB\xE6", 15, 0, 0, 0, 0, 0, 0, 15, 0, 0, 0, 2, 0, 0},
    {518, "\xB5\xE6\xAE\xDA", 15, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 2, 0, 0},
    {519, "\xB0\xA9\xC0\x59", 15, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 2, 0, 0},
    {520, "\xA5\x50\xAA\x47", 15, 0, 0, 0, 0, 0, 0, 100, 0, 0, 0, 2, 0, 0},
};
constexpr int kItemCount = 520;

// Words 24 and 25 of the battle items that have them: the edit record played and the target
// pattern (the others act on their user, pattern 0): the salve and the restores and cures for
// one standing player in front, bombs and caltrops for a 3 x 2 block, knives and smoke for one
// enemy anywhere, the revive incense for one fallen player, the two party-wide restores, and a
// cure that lands on a random side.
struct ItemBattleUse {
  int id, performance, pattern;
};
constexpr ItemBattleUse kItemBattleUses[] = {
    {1, 1, 34},  {48, 5, 34}, {49, 5, 34}, {50, 5, 34},  {51, 5, 34},  {52, 3, 8},  {53, 3, 17},
    {54, 3, 17}, {55, 3, 8},  {56, 1, 66}, {57, 1, 66},  {58, 1, 67},  {59, 5, 34}, {130, 1, 50},
    {131, 3, 17}};

const ItemBattleUse* FindItemBattleUse(int id) {
  for (const ItemBattleUse& u : kItemBattleUses)
    if (u.id == id) return &u;
  return nullptr;
}

// Break rates (record word 6) of the items that have one.
struct ItemBreakRate {
  int id, rate;
};
// Armour 33 and boots 34 may be spoiled after a won battle (5 per cent); their spoiled forms
// (word 7, the rows' kind) are armour 25 and boots 26.
constexpr ItemBreakRate kItemBreakRates[] = {{68, 10}, {33, 5}, {34, 5}};

// Word 18 of the items that have one: the workshop's recycle value, or a charm's luck-ball cost.
struct ItemRecycleValue {
  int id, value;
};
constexpr ItemRecycleValue kItemRecycleValues[] = {
    {1, 2},  {7, 1},   {12, 7},  {13, 8},  {14, 5}, {24, 5}, {25, 10}, {26, 4}, {27, 6}, {36, 6},
    {48, 3}, {50, 2},  {400, 2}, {401, 5}, {402, 3},
};

int ItemRecycleValueOf(int id) {
  for (const ItemRecycleValue& v : kItemRecycleValues)
    if (v.id == id) return v.value;
  return 0;
}

int ItemBreakRateOf(int id) {
  for (const ItemBreakRate& b : kItemBreakRates)
    if (b.id == id) return b.rate;
  return 0;
}

// The equipment page's items 300..312: one of every slot with its cells and frame style, a
// second weapon, an effect item of the wear slot with a model code, and soul stones of several
// slots (0: every slot) and spans. All eight heroes may wear them.
struct EquipSampleRow {
  int id;
  const char* name;
  int type, model, hp, mp, power, defend, speed, style, soulSlot, cells;
};
const EquipSampleRow kEquipSampleItems[] = {
    {300, "\xAE\xE6\xAF\xBE\xBC\x43", 1, 1300, 0, 0, 30, 0, 0, 0, 0, 0x3F},  // cell sword
    {301, "\xAF\xC0\xBF\xFB\xBC\x43", 1, 1301, 0, 0, 12, 0, 0, 1, 0, 0x0F},  // plain sword
    {302, "\xAE\xE6\xAF\xBE\xB4\x55", 10, 0, 20, 0, 0, 2, 0, 2, 0, 0x03},  // cell hat
    {303, "\xAE\xE6\xAF\xBE\xA5\xD2", 7, 0, 40, 0, 0, 10, 0, 3, 0, 0xFF},  // cell armour
    {304, "\xAE\xE6\xAF\xBE\xB9\x75", 8, 0, 0, 0, 0, 2, 5, 4, 0, 0x0F},  // cell boots
    {305, "\xAC\x79\xA5\xFA\xB3\x54", 9, 7, 0, 15, 0, 3, 0, 0, 0, 0x3F},  // glow robe
    {306, "\xAC\x50\xA4\xF5\xBB\xEE\xA5\xDB", 11, 0, 0, 0, 3, 0, 0, 0, 1, 0x01},  // spark stone
    {307, "\xC2\xF9\xA5\xCD\xBB\xEE\xA5\xDB", 11, 0, 0, 0, 5, 0, 0, 1, 1, 0x03},  // twin stone
    {308, "\xA4\x54\xB3\x73\xBB\xEE\xA5\xDB", 11, 0, 0, 0, 8, 0, 0, 2, 1, 0x07},  // triple stone
    {309, "\xC5\x40\xB3\xBB\xBB\xEE\xA5\xDB", 11, 0, 10, 0, 0, 0, 0, 3, 2, 0x03},  // helm stone
    {310, "\xA6\x75\xC5\x40\xBB\xEE\xA5\xDB", 11, 0, 0, 0, 0, 2, 0, 4, 3, 0x01},  // guard stone
    {311, "\xAF\x65\xAD\xB7\xBB\xEE\xA5\xDB", 11, 0, 0, 0, 0, 0, 1, 0, 0, 0x01},  // wind stone
    {312, "\xA6\xE7\xB3\x54\xBB\xEE\xA5\xDB", 11, 0, 0, 10, 0, 0, 0, 1, 5, 0x0F},  // robe stone
};

// Record word 18, the spirit value one destroyed unit gives (item bag page), by item type.
int ItemSpiritYieldOf(int type) {
  if (type >= 1 && type <= 6) return 9;
  if (type >= 7 && type <= 10) return 6;
  if (type == 11) return 5;
  if (type >= 12 && type <= 14) return 2;
  return 0;
}

// Word 18, the spirit value one unit gives when destroyed or recycled: the workshop's own value
// where the recycle list names the item, else the yield of its type.
int ItemSpiritValueOf(int id, int type) {
  const int value = ItemRecycleValueOf(id);
  return value ? value : ItemSpiritYieldOf(type);
}

const EquipSampleRow* FindEquipSampleRow(int id) {
  for (const EquipSampleRow& row : kEquipSampleItems)
    if (row.id == id) return &row;
  return nullptr;
}

// Word 16 of every item that is not sure to hit. A worn, socketed or soul item multiplies its
// wearer's hit chance by word 16 div 100, so a value below 100 leaves the wearer only the lowest
// chance; a battle item's own hit chance is the word itself.
constexpr std::int32_t kItemPlainHitWord = 100;

std::string ItemFile() {
  std::vector<const ItemRow*> byId(kItemCount + 1, nullptr);
  for (const ItemRow& row : kItems) byId[row.id] = &row;
  Bytes b = Table("WQ7 Item", kItemCount);
  for (int id = 1; id <= kItemCount; ++id) {
    const ItemRow* r = byId[id];
    if (const EquipSampleRow* e = FindEquipSampleRow(id)) {
      b.Text(e->name, 16).I32(e->type).I32(e->model).I32(0).I32(e->type <= 6 ? e->type : 0).I32(0);
      b.I32(e->hp).I32(e->mp).I32(e->power).I32(0).I32(0).I32(e->defend).I32(e->speed).I32(kItemPlainHitWord);
      b.I32(100).I32(ItemSpiritYieldOf(e->type)).I32(0xFF).I32(0).I32(0).I32(0);
      for (int i = 0; i < 5; ++i) b.I32(0);
      b.I32(e->style).I32(e->soulSlot).I32(e->cells);
      continue;
    }
    if (!r) {
      b.Raw(std::string(124, '\0'));
      continue;
    }
    b.Text(r->name, 16).I32(r->type).I32(r->type <= 6 ? 1000 + r->id : 0).I32(ItemBreakRateOf(r->id)).I32(r->kind).I32(0);
    // Word 16: the battle items that revive or are thrown never miss.
    const bool bSure = r->type == 19 && (r->effect == 5 || r->effect == 10);
    b.I32(r->hp).I32(r->mp).I32(r->power).I32(0).I32(0).I32(r->defend).I32(r->speed).I32(bSure ? -1 : kItemPlainHitWord);
    b.I32(r->price).I32(ItemSpiritValueOf(r->id, r->type)).I32(r->useBy).I32(r->effect).I32(r->effectValue).I32(r->usePlace);
    const ItemBattleUse* use = FindItemBattleUse(r->id);
    b.I32(0).I32(use ? use->performance : 0).I32(use ? use->pattern : 0).I32(0).I32(0);
    b.I32(r->style).I32(r->type == 11 ? 1 : 0).I32(r->cells);
  }
  return b.str();
}

// Help texts by kind, for items 1..59.
const char* HelpText(int type) {
  switch (type) {
    case 12: case 13: return "\xAB\xEC\xB4\x5F\xA5\xCD\xA9\x52\xAA\xBA\xC3\xC4";        // a medicine that restores life
    case 20: return "\xA5\xB4\xB3\x79\xA5\xCE\xAA\xBA\xA7\xF7\xAE\xC6";                  // material for crafting
    case 11: return "\xA5\x69\xC6\x5E\xB4\x4F\xAA\xBA\xBB\xEE\xA5\xDB";                  // a soul stone to set in a socket
    case 14: case 19: return "\xBE\xD4\xB0\xAB\xA4\xA4\xA8\xCF\xA5\xCE";                 // used in battle
    default: return type <= 6 ? "\xB6\x58\xA4\xE2\xAA\xBA\xA7\x4C\xBE\xB9"             // a handy weapon
                              : "\xC5\x40\xA8\xAD\xAA\xBA\xA8\xBE\xA8\xE3";            // protective armour
  }
}

// The workshop's charms (items 400..402): what each does for its wearer.
const char* CharmHelpText(int id) {
  switch (id) {
    case 400: return "\xAB\x4F\xA6\xF6\xA5\xAD\xA6\x77\xAA\xBA\xC5\x40\xA8\xAD\xB2\xC5";  // keeps its wearer safe
    case 401: return "\xBC\x57\xB1\x6A\xA4\x4F\xB6\x71\xAA\xBA\xC5\x40\xA8\xAD\xB2\xC5";  // adds strength
    case 402: return "\xA8\xAD\xBB\xB4\xA6\x70\xAD\xB7\xAA\xBA\xC5\x40\xA8\xAD\xB2\xC5";  // light as the wind
    default: return nullptr;
  }
}

// Help texts of items 1..59 by kind and of the charms; the items between have an empty text,
// which the game takes for none.
std::string ItemHelpFile() {
  constexpr int kHelpCount = 402;
  std::vector<const ItemRow*> byId(kHelpCount + 1, nullptr);
  for (const ItemRow& r : kItems)
    if (r.id <= kHelpCount) byId[r.id] = &r;
  std::string strings;
  Bytes b = Table("WQ7 ItemHelp", kHelpCount);
  for (int id = 1; id <= kHelpCount; ++id) {
    b.I32(static_cast<std::int32_t>(strings.size()));
    const char* text = CharmHelpText(id);
    // The salve, the antidote and the clear-heart powder keep the medicine text.
    const bool bMedicine = id == 1 || id == 2 || id == 50;
    if (!text && id <= 59 && byId[id]) text = HelpText(bMedicine ? 12 : byId[id]->type);
    strings += text ? text : "";
    strings += '\0';
  }
  return b.Raw(strings).str();
}

// --- shops ----------------------------------------------------------------------------------

struct GoodsRow {
  int item, percent, stock;
};
// Shop 1, the village store: medicines and materials, a sword, a soul stone and a sold-out
// powder. Shop 2, the smithy: weapons and armour.
const GoodsRow kStore[] = {{1, 100, -1}, {2, 100, -1},  {48, 100, -1}, {7, 100, -1}, {4, 100, -1},
                           {49, 120, 5}, {8, 150, 2},   {12, 100, -1}, {36, 100, 3}, {50, 100, 0}};
const GoodsRow kSmithy[] = {{12, 100, -1}, {13, 100, -1}, {16, 100, -1}, {24, 100, -1}, {25, 100, -1}, {26, 100, -1},
                            {28, 110, 3}, {18, 120, 1}};

std::string ItemBuyFile(bool bZV) {
  Bytes b = Table("WQ7 ItemBuy", 2);
  const int storeCount = static_cast<int>(std::size(kStore));
  const int smithyCount = static_cast<int>(std::size(kSmithy));
  b.I32(1).I32(0).I32(0).I32(0).I32(0).I32(storeCount).I32(0);
  b.I32(2).I32(0).I32(0).I32(0).I32(0).I32(smithyCount).I32(storeCount);
  for (const GoodsRow& g : kStore) b.I32(g.item).I32(bZV ? g.percent + 10 : g.percent).I32(g.stock);
  for (const GoodsRow& g : kSmithy) b.I32(g.item).I32(bZV ? g.percent + 10 : g.percent).I32(g.stock);
  return b.str();
}

// --- drug recipes ---------------------------------------------------------------------------

struct RecipeRow {
  int drug, a, b, c;
};
const RecipeRow kRecipes[] = {
    {1, 7, 7, 0},      // two herb leaves: healing salve
    {2, 7, 8, 0},      // herb leaf and lingzhi: antidote
    {48, 7, 8, 10},    // with red sand: breath pill
    {49, 8, 8, 6},     // lingzhi twice and jade: great pill
    {50, 7, 0, 0},     // one herb leaf: clear-heart powder
};

std::string MakeDrugFile() {
  const int count = static_cast<int>(std::size(kRecipes));
  Bytes b = Table("WQ7 MakeDrug", count);  // the list holds the drugs the recipes make
  b.I32(count).I32(0).I32(0);
  for (const RecipeRow& r : kRecipes) b.I32(r.drug);
  for (const RecipeRow& r : kRecipes) {
    b.I32(r.drug).I32(r.a).I32(r.b).I32(r.c);
    for (int i = 0; i < 10; ++i) b.I32(0);
  }
  return b.str();
}

// --- pets -----------------------------------------------------------------------------------

// Eight pet kinds (records 1..8 for kinds 13..20); each food k raises the two growth values
// by a range that grows with the food's worth.
std::string PetFile() {
  Bytes b = Table("WQ7 Pet", 8);
  b.I32(0);  // no second records
  for (int p = 0; p < 8; ++p)
    for (int k = 0; k < 10; ++k) {
      const int base = 1 + (k + p) % 4;
      b.I32(base).I32(base + 2 + k / 3).I32(k % 2 ? base : 0).I32(k % 2 ? base + 1 : 0);
    }
  return b.str();
}

}  // namespace

void WriteGameDataTables(SampleDataSet& set) {
  set.WriteFile("Data\\EventData.dat", EventDataFile());
  set.WriteFile("ZV\\Data\\EventData.dat", EventDataFile());
  set.WriteFile("Data\\Item.dat", ItemFile());
  set.WriteFile("Data\\ItemHelp.dat", ItemHelpFile());
  set.WriteFile("Data\\ItemBuy.dat", ItemBuyFile(false));
  set.WriteFile("ZV\\Data\\ItemBuy.dat", ItemBuyFile(true));
  set.WriteFile("Data\\MakeDrug.dat", MakeDrugFile());
  set.WriteFile("Data\\Pet.dat", PetFile());
  set.WriteFile("ZV\\Data\\Pet.dat", PetFile());
}
