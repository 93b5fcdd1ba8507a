// The battle's tables of the sample set, for both editions: the formation table (the 30 party
// formations, then the enemy formations 31 a row of three and 32 a boss with two guards), the
// enemy area table (map 2: a respawning map enemy, an encounter zone, a scripted boss fight and
// a sure encounter zone once its corner has been walked into), the battle talk table (the
// boss's talk), the enemy default table (kinds of the party, the pets, three enemy kinds, the
// boss and the guard fighter, their basic attacks and eight enemies) and the three special
// reward tables. Item and skill ids are the sample's.

#include <cstdint>
#include <string>
#include <vector>

#include "apps/sampledata/le_append.h"
#include "apps/sampledata/sample_data_set.h"

namespace fight_area_sample {

void Text(std::string& out, const char* text, std::size_t width) {
  std::string field = std::string(text).substr(0, width - 1);
  field.resize(width, '\0');
  out += field;
}

void Words(std::string& out, std::initializer_list<std::int32_t> words) {
  for (std::int32_t w : words) PutLe32(out, static_cast<std::uint32_t>(w));
}

void Zeros(std::string& out, int words) { out.append(static_cast<std::size_t>(words) * 4, '\0'); }

constexpr int kPartyFormations = 30;
constexpr int kRowOfThree = 31;
constexpr int kBossWithGuards = 32;

struct Slot {
  std::int32_t slot, member, effectKind, effectParam, effectB = 0;
};

// A formation record: name, effect id x 100 + condition, the whole-formation command, slots.
std::string ArrayRecord(const char* name, std::int32_t effect, std::int32_t command, std::int32_t param,
                        const std::vector<Slot>& slots, std::int32_t effectB = 0) {
  std::string out;
  Words(out, {0});
  Text(out, name, 16);
  Words(out, {effect, command, param, effectB});
  for (const Slot& s : slots) Words(out, {s.slot, s.member, s.effectKind, s.effectParam, s.effectB, 0});
  Zeros(out, 6 * (25 - static_cast<int>(slots.size())));
  return out;
}

// The formations of the heroes' formation arts (the formation page lists them): 29 "十字陣"
// (cross) on positions 2, 4, 5, 6, 8, with a position effect of every kind, and 30 "雁行陣"
// (wild geese) on six positions, needing six fighters. Both show the effect list's entry 1 (the
// torch) under the party while in force (word 5 = effect id x 100 + fighters needed).
constexpr std::int32_t kFormationTorch = 1 * 100;
constexpr int kCrossFormation = 29;
constexpr int kWedgeFormation = 30;

std::string CrossFormation() {
  return ArrayRecord("\xA4\x51\xA6\x72\xB0\x7D", kFormationTorch, 1, 130100,
                     {{2, 1, 1, 110095, 100100100},
                      {4, 2, 2, 90100, 100100100},
                      {5, 3, 3, 99},
                      {6, 4, 4, 12},
                      {8, 5, 5, 2}},
                     90100085);
}

std::string WedgeFormation() {
  return ArrayRecord("\xB6\xB3\xA6\xE6\xB0\x7D", kFormationTorch + 6, 3, 20,
                     {{1, 1, 0, 0}, {3, 2, 0, 0}, {5, 3, 2, 110100, 100100100}, {7, 4, 0, 0}, {8, 5, 0, 0}, {9, 6, 0, 0}});
}

// Party formation f (1..30): the position classes 1..9 on the nine player slots, turned by f so
// that every formation differs; formation 1 has a second record (its level 2) with an effect.
std::string ArrayFile() {
  std::string index, records;
  int count = 0;
  auto add = [&](const std::vector<std::string>& recs) {
    Words(index, {count, static_cast<std::int32_t>(recs.size())});
    for (const std::string& r : recs) records += r;
    count += static_cast<int>(recs.size());
  };
  for (int f = 1; f <= kPartyFormations; ++f) {
    std::vector<Slot> slots;
    for (int c = 1; c <= 9; ++c) slots.push_back({(c - 1 + f - 1) % 9 + 1, c, 0, 0});
    // "陣形" (formation) and its number.
    const std::string name = std::string("\xB0\x7D\xA7\xCE") + std::to_string(f);
    std::vector<std::string> recs = {ArrayRecord(name.c_str(), 0, 0, 0, slots)};
    if (f == 1) recs.push_back(ArrayRecord(name.c_str(), 1 * 100 + 2, 5, 7, slots));
    if (f == kCrossFormation) recs = {CrossFormation()};
    if (f == kWedgeFormation) recs = {WedgeFormation()};
    add(recs);
  }
  // "一字陣" (a row of three): enemy id words 1..3 on the middle row.
  add({ArrayRecord("\xA4\x40\xA6\x72\xB0\x7D", 0, 0, 0, {{6, 1, 0, 0}, {7, 2, 0, 0}, {8, 3, 0, 0}})});
  // "鶴翼陣" (a boss with two guards): the boss (word 4) behind, two guards (word 5) before it;
  // the torch burns under them.
  add({ArrayRecord("\xC5\x62\xC1\x6C\xB0\x7D", kFormationTorch, 0, 0, {{3, 4, 0, 0}, {7, 5, 0, 0}, {9, 5, 0, 0}})});
  std::string out;
  Text(out, "WQ7 Array", 40);
  PutLe32(out, static_cast<std::uint32_t>(kBossWithGuards));
  return out + index + records;
}

struct Area {
  std::int32_t manId, kind, kindValue;
  std::int32_t arrays[4];
  std::int32_t kindValue2, sight, touch, reaction, needFlag, endFlag, endKind;
  std::int32_t endParams[4];
  std::int32_t talk, music, scene, level;
  std::int32_t enemies[6];
};

// Set by walking into map 2's south-east corner (the map event table's fourth event of map 2).
constexpr std::int32_t kSureZoneFlag = 3900;

// Map 2's areas. Enemy ids: 1 bandit, 2 wolf, 3 snake, 4 the boss, 5 the boss's guard.
const Area kMap2Areas[] = {
    // A respawning bandit gang (the guard's looks), back 30 minutes of play after a defeat.
    {32, 1, 30, {kRowOfThree}, 1, 12, 3, 1, 0, 0, 0, {0, 0, 0, 0}, 0, 5, 0, 3, {1, 2, 3}},
    // An encounter zone: after 40 steps, 10 % a test (a walk across the map meets about one);
    // the chief's beasts leave once he is beaten (flag 121).
    {33, 3, 40, {kRowOfThree}, 10, 0, 0, 0, 0, 121, 0, {0, 0, 0, 0}, 0, 5, 0, 2, {2, 3, 2}},
    // The scripted boss fight in its own scene: all down with story flags (kind 3); flag 121 is
    // set on victory.
    {32, 2, 0, {kBossWithGuards}, 0, 0, 0, 0, 0, 0, 3, {0, 120, 121, 0}, 1, 6, 2, 8, {0, 0, 0, 4, 5}},
    // The sure zone: once the map's south-east corner has set its flag, every walk of more than
    // two steps meets one of each enemy kind (a scout, a young wolf, a grass snake; ids 6..8).
    {33, 3, 2, {kRowOfThree}, 100, 0, 0, 0, kSureZoneFlag, 0, 0, {0, 0, 0, 0}, 0, 5, 0, 1, {6, 7, 8}},
};

std::string EnemyAreaFile() {
  std::string out;
  Text(out, "WQ7 EnemyArea", 40);
  PutLe32(out, 3);
  Words(out, {0, 1, 0, 0, 0});  // map 1: no enemy areas
  Words(out, {0, 1, static_cast<std::int32_t>(std::size(kMap2Areas)), 0, 0});
  Words(out, {0, 1, 0, 0, 0});  // map 3: none
  for (const Area& a : kMap2Areas) {
    Words(out, {0, a.manId, a.kind, a.kindValue});
    for (std::int32_t id : a.arrays) PutLe32(out, static_cast<std::uint32_t>(id));
    Words(out, {a.kindValue2, a.sight, a.touch, a.reaction, a.needFlag, a.endFlag, a.endKind});
    for (std::int32_t p : a.endParams) PutLe32(out, static_cast<std::uint32_t>(p));
    Zeros(out, 4);
    Words(out, {a.talk, a.music, a.scene, 0, a.level});
    for (std::int32_t id : a.enemies) PutLe32(out, static_cast<std::uint32_t>(id));
  }
  return out;
}

// Talk script 1, the boss fight's. Rows: {trigger, parameter, flag A, flag B, talk (battle
// dialog file table 0), command, two arguments, flag set, flag cleared}. The opening talk at
// once; at half HP (the boss on slot 3) a talk and then a guard joining on slot 8 (command 25);
// the end held while the fight runs (command 20) and, once no enemy stands, story flags 133
// and 134 set (command 30) and the end let go. The wolves heal (AI mode 2), the snakes cast
// (mode 4), the boss turns to its class-2 sweep low on HP (mode 3).
struct TalkRow {
  std::int32_t trigger;
  const char* param;
  std::int32_t flagA, flagB, talk, command, a1, a2, set, clear;
};
const TalkRow kBossTalk[] = {
    {0, "", 0, 130, 3, 0, 0, 0, 130, 0},
    {0, "", 0, 129, 0, -20, 1, 0, 129, 0},
    {5, "3050", 0, 131, 4, 25, 8, 5, 131, 0},
    {8, "0", 0, 132, 0, -30, 1330134, 0, 132, 0},
    {3, "132", 0, 135, 0, -20, 0, 0, 135, 0},
};

std::string CombatTalkFile() {
  std::string out;
  Text(out, "WQ7 CombatTalk", 40);
  PutLe32(out, 1);
  Words(out, {0, static_cast<std::int32_t>(std::size(kBossTalk)), 0});
  for (const TalkRow& r : kBossTalk) {
    Words(out, {r.trigger});
    Text(out, r.param, 32);
    Words(out, {r.flagA, r.flagB, r.talk, r.command, r.a1, r.a2, r.set, r.clear});
  }
  return out;
}

struct Kind {
  int id;
  std::int32_t character, aiMode, kindClass;
  std::int32_t resist[9];  // against statuses 1, 9, 13, 15, 3, 11, -, 17, 16
};
constexpr int kKindCount = 30;
// Party kinds 1 and 2, pets 21..23, enemies 24 (bandit and guard), 25 (wolf), 26 (snake),
// 27 (the boss), 30 (the temporary guard fighter).
const Kind kKinds[] = {
    {1, 1, 0, 0, {}},       {2, 2, 0, 0, {}},
    {21, 3, 0, 0, {0, 20}}, {22, 3, 0, 0, {0, 20}}, {23, 3, 0, 0, {0, 20}},
    {24, 4, 1, 0, {}},      {25, 5, 2, 1, {0, 0, 0, 25}},
    {26, 5, 4, 1, {0, 100}}, {27, 6, 3, 0, {50, 50, 50, 50, 50, 50, 0, 50, 50}},
    {30, 4, 1, 0, {}},
};

// Words 11 and 12 are the power and inner-force bonuses in percent (both 0: the attack does no
// damage and is never shown), word 13 the hits, word 14 the hit chance (0 never hits); every
// sample attack strikes once at +10 % power with a chance of 90.
struct Metier {
  int kind;
  std::int32_t restricted, minLevel, hpLimit, equip;
  const char* name;
  std::int32_t edit, pattern;
  std::int32_t powerBonus = 10, innerBonus = 0, hits = 1, chance = 90;
};
const Metier kMetiers[] = {
    {1, 0, 1, 0, 0, "\xB4\xB6\xB3\x71\xA7\xF0\xC0\xBB", 1, 1},   // "普通攻擊" (plain attack)
    {1, 0, 10, 0, 0, "\xBE\xEE\xB1\xBD", 2, 7},                 // "橫掃" (sweep), from level 10
    {2, 0, 1, 0, 0, "\xB4\xB6\xB3\x71\xA7\xF0\xC0\xBB", 1, 1},
    {21, 0, 1, 0, 0, "\xAB\x72", 3, 1},                         // "咬" (bite)
    {22, 0, 1, 0, 0, "\xA4\xF6", 3, 1},                         // "爪" (claw)
    {23, 0, 1, 0, 0, "\xAB\x72", 3, 1},
    {24, 1, 1, 0, 0, "\xB1\xD9", 4, 1},                         // "斬" (cut)
    {25, 1, 1, 0, 0, "\xAB\x72", 3, 1},
    {25, 2, 1, 0, 0, "\xBB\x51", 3, 50},                       // "舔" (lick): a wolf tends its pack
    {26, 1, 1, 0, 0, "\xAB\x72", 3, 1},
    {26, 3, 1, 0, 0, "\xAC\x72", 3, 1},                        // "毒" (venom)
    {26, 4, 1, 0, 0, "\xC4\xF1", 3, 7},                        // "纏" (coil)
    {27, 1, 1, 0, 0, "\xAD\xAB\xC0\xBB", 5, 7},                 // "重擊" (heavy blow)
    {27, 0, 1, 50, 0, "\xBE\xEE\xB1\xBD", 6, 33},               // sweeps the whole side below half HP
    {27, 2, 1, 30, 0, "\xBE\xEE\xB1\xBD", 6, 33},               // and, at most 30 %, its class-2 sweep
    {30, 1, 1, 0, 0, "\xB1\xD9", 4, 1},
};

struct Enemy {
  const char* name;
  std::int32_t kind, level;
  std::int32_t take[6];
  std::int32_t held, heldValue, exp, money, actionKind, hp, mp;
  std::int32_t attr[5];
  std::int32_t category;
  std::int32_t drops[10];
  std::int32_t arts[10];  // (combined skill id, level) five times
};
const Enemy kEnemies[] = {
    {"\xA4\x73\xB8\xE9", 24, 3, {2, 1, 20}, 0, 0, 30, 40, 0, 180, 20, {14, 8, 12, 10, 12}, 1,
     {1, 50, 2, 10}, {101, 1}},                                                      // "山賊" (bandit)
    {"\xB3\xA5\xAF\x54", 25, 2, {}, 0, 0, 20, 10, 0, 45, 0, {12, 4, 9, 8, 18}, 2, {7, 100}, {}},  // "野狼" (wolf): a herb leaf
    {"\xAC\x72\xB3\x44", 26, 2, {}, 0, 0, 18, 5, 0, 35, 10, {10, 10, 6, 6, 14}, 2, {7, 100}, {}},  // "毒蛇" (snake): a herb leaf
    {"\xB9\xEB\xA5\x44", 27, 8, {15, 1, 60, 12, 1, 40}, 2, 50, 200, 300, 0, 117, 120, {8, 6, 6, 4, 8}, 3,
     {15, 100, 2, 100}, {101, 2, 102, 1}},                                           // "寨主" (the boss), holds item 2; he and his guards are weak enough for two heroes of level 1 or 2 (117 HP: the whole-game replay's three hits of 39 end him exactly, so one more HP shows)
    {"\xC5\x40\xBD\xC3", 24, 5, {}, 0, 0, 40, 30, 0, 50, 30, {6, 4, 4, 3, 8}, 1, {1, 40}, {101, 1}},  // "護衛" (guard)
    // The sure zone's three, weak and each with one sure drop: 90 experience lifts a level-1
    // fighter to level 2 (50 needed) but not to 3.
    {"\xA4\x73\xB8\xE9", 24, 1, {}, 0, 0, 30, 12, 0, 60, 0, {6, 4, 5, 4, 8}, 1, {3, 100}, {}},   // bandit scout: iron ore
    {"\xB3\xA5\xAF\x54", 25, 1, {}, 0, 0, 30, 8, 0, 50, 0, {6, 3, 4, 4, 10}, 2, {7, 100}, {}},   // young wolf: herb leaf
    {"\xAC\x72\xB3\x44", 26, 1, {}, 0, 0, 30, 6, 0, 40, 0, {5, 5, 3, 3, 9}, 2, {6, 100}, {}},    // grass snake: jade
};

std::string KindleFile() {
  std::string kinds, index, metiers, enemies;
  for (int k = 1; k <= kKindCount; ++k) {
    const Kind* kind = nullptr;
    for (const Kind& row : kKinds)
      if (row.id == k) kind = &row;
    if (!kind) {
      Zeros(kinds, 29);
    } else {
      Zeros(kinds, 5);
      PutLe32(kinds, static_cast<std::uint32_t>(kind->character));
      Zeros(kinds, 10);
      Words(kinds, {kind->aiMode, kind->kindClass, 0, 0});
      for (std::int32_t r : kind->resist) PutLe32(kinds, static_cast<std::uint32_t>(r));
    }
  }
  int first = 0;
  for (int k = 1; k <= kKindCount; ++k) {
    int n = 0;
    for (const Metier& m : kMetiers) {
      if (m.kind != k) continue;
      Words(metiers, {0, m.restricted, m.minLevel, m.hpLimit, m.equip});
      Text(metiers, m.name, 20);
      Words(metiers, {m.edit, m.powerBonus, m.innerBonus, m.hits, m.chance});
      Zeros(metiers, 7);
      Words(metiers, {m.pattern, 0});
      ++n;
    }
    Words(index, {n ? first : 0, n});
    first += n;
  }
  for (const Enemy& e : kEnemies) {
    Text(enemies, e.name, 20);
    Words(enemies, {e.kind, e.level, 0});
    for (std::int32_t w : e.take) PutLe32(enemies, static_cast<std::uint32_t>(w));
    Words(enemies, {e.held, e.heldValue, 0, e.exp, e.money, 0, e.actionKind, 0, e.hp, e.mp});
    for (std::int32_t a : e.attr) PutLe32(enemies, static_cast<std::uint32_t>(a));
    Words(enemies, {0, e.category});
    for (std::int32_t d : e.drops) PutLe32(enemies, static_cast<std::uint32_t>(d));
    for (std::int32_t a : e.arts) PutLe32(enemies, static_cast<std::uint32_t>(a));
  }
  std::string out;
  Text(out, "WQ7 Kindle", 40);
  Words(out, {kKindCount, first, static_cast<std::int32_t>(std::size(kEnemies))});
  return out + kinds + index + metiers + enemies;
}

struct Reward {
  std::int32_t key, key2, reward, weight, low, high;
};

// A reward table: ID, a word not read, the count, the records' offset (52), the records.
std::string RewardFile(const char* id, const std::vector<Reward>& rewards) {
  std::string out;
  Text(out, id, 40);
  Words(out, {0, static_cast<std::int32_t>(rewards.size()), 52});
  for (const Reward& r : rewards) Words(out, {r.key, r.key2, r.reward, r.weight, r.low, r.high});
  return out;
}

}  // namespace fight_area_sample

void WriteFightAreaTables(SampleDataSet& set) {
  using namespace fight_area_sample;
  const std::string files[][2] = {
      {"Array.dat", ArrayFile()},
      {"EnemyArea.dat", EnemyAreaFile()},
      {"CombatTalk.dat", CombatTalkFile()},
      {"Kindle.dat", KindleFile()},
  };
  for (const auto& file : files) {
    set.WriteFile("Data\\" + file[0], file[1]);
    set.WriteFile("ZV\\Data\\" + file[0], file[1]);
  }
  // Marks 1 on enemies of action kind 0: money 10..49 or a salve; wins of key 1: an item or
  // spirit; stones of key 1: the red stone.
  set.WriteFile("Bin\\WQ7_ItemMark.bin",
                RewardFile("WQ7ItemMarkTable", {{1, 0, -1, 300, 10, 50}, {1, 0, 1, 200, 1, 3}}));
  set.WriteFile("Bin\\WQ7_WinItem.bin",
                RewardFile("WQ7WinItemTable", {{1, 0, 2, 500, 1, 2}, {1, 0, -2, 250, 5, 30}}));
  set.WriteFile("Bin\\WQ7_WinStone.bin", RewardFile("WQ7WinStoneTable", {{1, 0, 12, 1000, 1, 1}}));
}
