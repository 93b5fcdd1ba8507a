// The skill tables of the sample set: the martial-art table (12 abilities, 31 martial arts of
// three levels each, three masters, three learning rules), the status table (80 statuses: 1
// fallen, 2 haste, 3 slow, 9 poison, ...) and the skill help texts, for both editions. Abilities carry the effect kinds the roles read (6 HP and 14 MP
// regeneration, 39 next-level experience, 114 a battle bonus, 104 an art bonus) and the master
// numbers 1..3, each ability and art with a help text saying what it does; the arts include heals (kinds 20, 63, 68), a formation technique (65), a scaled
// cost (72), an ability bonus (70), a heal of the whole team (area 66), a cure and arts bound to statuses
// by their flags (0x1000, 0x2000, 0x4000, 0x8000). Word 18 names the edit record that plays an art.

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "apps/sampledata/le_append.h"
#include "apps/sampledata/martial_art_edit_file.h"
#include "apps/sampledata/sample_data_set.h"

namespace {

// Offset tables whose texts are chained: each table's offsets count from its own string block.
void PutOffsets(std::string& out, const std::vector<std::vector<const char*>>& tables) {
  for (const auto& table : tables) {
    std::int32_t at = 0;
    for (const char* text : table) {
      PutLe32(out, at);
      at += static_cast<std::int32_t>(std::string(text).size() + 1);
    }
  }
}
void PutStrings(std::string& out, const std::vector<std::vector<const char*>>& tables) {
  for (const auto& table : tables)
    for (const char* text : table) out.append(text).push_back('\0');
}

std::string IdField(const char* id) {
  std::string field(id);
  field.resize(40, '\0');
  return field;
}

constexpr int kLevels = 3;

struct AbilityRow {
  const char* name;  // Big5
  int master;        // word 3: school 1..3, 0 none
  int kind, param;   // word 4 and word 5 (word 7 = param for the regeneration kinds)
  int hp, mp, attr;  // level-1 stat bonuses (HP, MP, and each of the five attributes)
  int w6 = 0, w7 = 0;  // words 6 and 7 of the battle rules' abilities
};

const AbilityRow kAbilities[] = {
    {"\xA6\x52\xAF\xC7\xB3\x4E", 0, 14, 3, 0, 20, 0},         // breathing: MP regeneration
    {"\xAA\xF7\xC4\xC1\xB8\x6E", 1, 0, 0, 80, 0, 2},           // golden bell
    {"\xC5\x4B\xA5\xAC\xAD\x6D", 1, 6, 5, 60, 0, 1},           // iron shirt: HP regeneration
    {"\xAD\xE2\xAA\x69\xA8\x42", 2, 0, 0, 0, 0, 3},            // light steps
    {"\xA9\xF6\xB5\xAC\xB8\x67", 1, 39, 90, 40, 20, 2},        // sinew change: 90 % experience
    {"\xAC\x7E\xC5\xE8\xA5\x5C", 2, 0, 0, 50, 30, 1},          // marrow wash
    {"\xC0\x74\xAE\xA7\xAA\x6B", 3, 6, 2, 30, 0, 0},           // turtle breath
    {"\xA9\xFA\xA5\xD8\xB3\x4E", 3, 8, 1, 0, 0, 1},            // clear eyes
    {"\xA7\xAE\xA4\xE2\xA5\x5C", 0, 8, 2, 0, 0, 0},            // nimble hands
    {"\xC2\xE5\xB2\x7A", 0, 0, 0, 20, 20, 0},                  // medicine
    {"\xB7\xD2\xA4\xA6\xB3\x4E", 0, 104, 4, 0, 40, 0},         // alchemy: a bonus to art 4 (study page help)
    {"\xAE\xA9\xA9\xCA", 0, 114, 0, 100, 50, 5},               // insight: battle bonus
    // The battle rules' abilities: the pet's guard (status 44, chance 50, 30 %), heal boost
    // 120 %, status boost +10, status pass 50 %, throw +20, status extension (poison +2 value,
    // +1 parameter), the pet's resistance 70 %, conditional heal (status 23, 150 %), reaction
    // (status 34, chance 30).
    {"\xC5\x40\xA5\x44", 0, 78, 44, 0, 0, 0, 50, 30},            // guarding the master
    {"\xC0\xF8\xB6\xCB", 0, 80, 0, 0, 0, 0, 120},                // healing
    {"\xAC\x72\xA7\xF0", 0, 102, 0, 0, 0, 0, 10},                // poison attack
    {"\xAC\xEF\xA4\xDF", 0, 103, 0, 0, 0, 0, 50},                // piercing heart
    {"\xA7\xEB\xC2\x59", 0, 113, 0, 0, 0, 0, 20},                // throwing
    {"\xA9\xB5\xAC\x72", 0, 118, 9, 0, 0, 0, 2, 1},              // lasting poison
    {"\xB6\xC7\xA5\x5C", 0, 120, 0, 0, 0, 0, 70},                // passing strength
    {"\xA6\x5E\xAC\x4B", 0, 121, 23, 0, 0, 0, 150},              // spring return
    {"\xA4\xCF\xC0\xBB", 0, 122, 34, 0, 0, 0, 30},               // striking back
};

struct ArtRow {
  const char* name;  // Big5
  int kind;          // word 4
  int amount;        // word 8 (amount or percentage)
  int param1;        // word 1 (formation record id for kind 65)
  int param5;        // word 5 (1 clears statuses for kind 20; an ability id for kind 72)
  int category;      // word 14: the target area (the heals one ally of choice, 50)
  int mp;            // word 16 at level 1
  int flags;         // word 25
  int v6 = 0, v7 = 0;  // words 6 and 7 (first value, chance)
  int bonus = 0;       // word 9: physical bonus percent
  int remaining = 0;   // word 12: a granted status's count
  int hit = 0;         // word 13: hit chance (-1 never misses)
};

const ArtRow kArts[] = {
    {"\xB0\xF2\xA5\xBB\xBC\x43\xAA\x6B", 1, 30, 0, 0, 1, 5, 0},          // basic sword
    {"\xA4\xD3\xB7\xA5\xBC\x43", 1, 60, 0, 0, 1, 12, 16},                 // tai chi sword
    {"\xB8\xA8\xAD\x5E\xB4\x78", 1, 45, 0, 0, 2, 8, 0},                   // falling petals palm
    {"\xA6\x5E\xAC\x4B\xB3\x4E", 20, 150, 0, 0, 50, 10, 0x10 | 32},       // spring return: heal, in battle too
    {"\xA7\xAE\xA4\xE2\xA6\x5E\xAC\x4B", 20, 400, 0, 1, 50, 25, 32},      // and clear statuses
    {"\xB2\x4D\xA4\xDF\xB3\x5A", 68, 30, 0, 0, 50, 0, 32},                // clear mind: MP %
    {"\xBE\xAE\xAF\xAB\xB3\x4E", 63, 40, 0, 0, 50, 20, 32},               // focus: HP %
    {"\xA4\x4B\xA8\xF6\xB0\x7D", 65, 0, 1, 0, 20, 30, 48},                // eight trigrams formation
    {"\xA4\xAD\xA6\xE6\xB0\x7D", 65, 0, 2, 0, 20, 35, 48},                // five elements formation
    {"\xA4\xD1\xD3\x5C\xB0\x7D", 65, 0, 3, 0, 20, 40, 48},                // heavenly formation
    {"\xAD\xB8\xA4\x4D", 1, 35, 0, 0, 3, 6, 0},                           // flying knives
    {"\xBC\xC9\xAB\x42\xB1\xF9\xAA\xE1", 72, 80, 0, 9, 3, 30, 16},        // rain of pear blossoms: cost by ability 9
    {"\xB7\xE0\xA4\x6C\xA7\x71", 1, 50, 0, 0, 4, 15, 16},                 // lion's roar
    {"\xAA\xF7\xAD\xE8\xB4\x78", 1, 70, 0, 0, 2, 18, 0},                  // vajra palm
    {"\xB5\x4C\xBC\x76\xB8\x7D", 1, 55, 0, 0, 5, 14, 0},                  // shadowless kick
    {"\xB4\x48\xA6\x42\xB4\x78", 1, 65, 0, 0, 2, 16, 16},                 // ice palm
    {"\xAF\x50\xA4\xF5\xA4\x4D", 70, 75, 0, 11, 6, 20, 16},               // fire blade: scaled by ability 11
    {"\xC2\x49\xA5\xDE\xA4\xE2", 1, 20, 0, 0, 7, 10, 0},                  // pressure points
    {"\xA4\xC6\xB0\xA9\xBA\xF8\xB4\x78", 1, 90, 0, 0, 2, 28, 16},         // bone melting palm
    {"\xA4\x45\xB6\xA7\xAF\xAB\xA5\x5C", 1, 120, 0, 0, 8, 45, 16},        // nine suns
    {"\xB4\x64\xA4\xEB\xA4\xAD\xBD\xE8", 63, 25, 0, 0, 66, 30, 32},       // whole team: HP % for every member
    {"\xB2\x62\xAC\x72\xB3\x4E", 20, 0, 0, 1, 50, 8, 32},                   // cure: clears statuses only
    // Arts of the battle rules: a drain (special kind 9 takes 30 % of the damage as HP), a
    // poison (status 9, value 5, chance 60, three rounds) and a theft art (steals, and robs
    // an enemy's item mark).
    {"\xA7\x6C\xAC\x50\xA4\x6A\xAA\x6B", 1, 0, 0, 9, 2, 20, 0, 300, 0, 50, 0, 90},   // star-absorbing art
    {"\xA4\xAD\xAC\x72\xB4\x78", 2, 0, 0, 9, 2, 12, 0, 5, 60, 20, 3, 90},              // five-poison palm
    {"\xA7\xAE\xA4\xE2\xAA\xC5\xAA\xC5", 74, 0, 0, 0, 7, 10, 0, 0, 0, 10, 0, -1},     // empty hands
    // A charged art: it waits two full gauges (word 6) in its user's slot, then strikes one
    // front enemy at 150 % a level (word 8).
    {"\xBB\x57\xAB\x6C\xA4\x40\xC0\xBB", 51, 150, 0, 0, 1, 15, 16, 2, 0, 100},  // charged blow
    // Arts bound to statuses by their flags: one needs status 29 (0x1000), one status 30
    // (0x2000), one is the forced art of status 36 (0x8000), one is never listed (0x8000 with
    // 0x4000), one only without status 36 (0x4000).
    {"\xA8\x67\xA4\x4D", 1, 80, 0, 0, 1, 12, 0x10 | 0x1000},            // mad blade
    {"\xBE\x4B\xAE\xB1", 1, 60, 0, 0, 1, 10, 0x10 | 0x2000},            // drunken fist
    {"\xB6\xC3\xBB\x52", 1, 40, 0, 0, 1, 0, 0x10 | 0x8000},             // wild dance
    {"\xA9\x77\xA4\xDF\xB3\x5A", 1, 30, 0, 0, 1, 5, 0x10 | 0x8000 | 0x4000},  // calm-heart rule
    {"\xC0\x52\xA4\xDF\xB4\x78", 1, 50, 0, 0, 1, 8, 0x10 | 0x4000},   // still-heart palm
};

// Word 18 of an art, the edit record that performs it: heals play in place on their own side,
// the formations strike in place, thrown and fiery arts fly to their targets, the widest arts
// play over the targets' rows, the others run up to the target.
int ArtEditNumber(int id, const ArtRow& m) {
  if (m.kind == 20 || m.kind == 63 || m.kind == 68) return sampledata::kSampleEditHeal;
  if (m.kind == 65) return sampledata::kSampleEditStrike;
  if (id == 11 || id == 12 || id == 17) return sampledata::kSampleEditFly;
  if (id == 13 || id == 20) return sampledata::kSampleEditBossArea;
  return sampledata::kSampleEditRunUp;
}

const std::vector<const char*> kMasters = {"\xA4\xD6\xAA\x4C", "\xAA\x5A\xB7\xED", "\xAE\x6F\xD8\xDD"};

// {art taught, combined skill required, its level, role mask}: tai chi sword after the basic
// sword at 3 (both heroes); the second heal after the first at 2 (hero 2); the heavenly
// formation after the five elements formation at 1 (hero 1).
const std::int32_t kLearnRules[][4] = {{2, 101, 3, 0x3}, {5, 104, 2, 0x2}, {10, 109, 1, 0x1}};

std::string MartialArtTableFile() {
  const int abilities = static_cast<int>(std::size(kAbilities));
  const int arts = static_cast<int>(std::size(kArts));
  std::vector<const char*> abilityNames, artNames;
  for (const AbilityRow& a : kAbilities) abilityNames.push_back(a.name);
  for (const ArtRow& m : kArts) artNames.push_back(m.name);
  const std::vector<std::vector<const char*>> texts = {abilityNames, artNames, kMasters, {"-"}, {}};

  std::string out = IdField("WQ7 MartialArt");
  for (std::int32_t count : {abilities, abilities * kLevels, arts, arts * kLevels,
                             static_cast<int>(std::size(kLearnRules)), static_cast<int>(kMasters.size()), 1, 0})
    PutLe32(out, count);
  PutOffsets(out, texts);
  for (int i = 0; i < abilities; ++i) PutLe32(out, i * kLevels), PutLe32(out, kLevels);
  for (int i = 0; i < arts; ++i) PutLe32(out, i * kLevels), PutLe32(out, kLevels);
  for (const AbilityRow& a : kAbilities)
    for (int l = 1; l <= kLevels; ++l) {
      const std::int32_t words[18] = {0, 0, 20 * l, a.master, a.kind, a.param, a.w6, a.kind == 6 || a.kind == 14 ? a.param * l : a.w7, 0,
                                      0, l, a.hp * l, a.mp * l, a.attr * l, a.attr * l, a.attr * l, a.attr * l, a.attr * l};
      for (std::int32_t w : words) PutLe32(out, w);
    }
  int id = 1;
  for (const ArtRow& m : kArts) {
    for (int l = 1; l <= kLevels; ++l) {
      std::int32_t words[26] = {};
      words[0] = id;
      words[1] = m.param1;
      words[2] = 30 * l;
      words[4] = m.kind;
      words[5] = m.param5;
      words[6] = m.v6;
      words[7] = m.v7;
      words[9] = m.bonus;
      words[12] = m.remaining;
      words[13] = m.hit;
      words[8] = m.amount * (m.kind == 63 || m.kind == 68 ? 1 : l);
      words[14] = m.category;
      words[15] = l;
      words[16] = m.mp + 5 * (l - 1);
      words[18] = ArtEditNumber(id, m);
      words[25] = m.flags;
      // The formation: the eight trigrams teach the cross (29), the five elements the wild
      // geese (30), the others formation 9.
      if (m.kind == 65) words[6] = id == 8 ? 29 : id == 9 ? 30 : 9;
      if (m.kind == 68) words[6] = 20;  // the HP percent that the MP restore costs
      for (std::int32_t w : words) PutLe32(out, w);
    }
    ++id;
  }
  for (const auto& rule : kLearnRules) {
    PutLe32(out, rule[0]), PutLe32(out, rule[1]), PutLe32(out, rule[2]);
    PutLe32(out, 0), PutLe32(out, 0), PutLe32(out, rule[3]);
  }
  PutStrings(out, texts);
  return out;
}

struct StatusRow {
  int id;
  const char* name;  // Big5, at most 7 bytes
  std::int32_t amount, percent;
  std::uint32_t flags;
  std::int32_t effect;
};

constexpr int kStatusCount = 80;
// Every kind of role (0..4) may receive a status unless its row says otherwise.
constexpr std::uint32_t kAllKinds = 0x800 | 0x2000 | 0x4000 | 0x8000 | 0x1000;

// The statuses with their own names; the others are "狀態" (status) and their number.
const StatusRow kStatuses[] = {
    {1, "\xAD\xCB\xA6\x61", 0, 0, kAllKinds, 0},                              // fallen
    {2, "\xA5\x5B\xB3\x74", 0, 0, kAllKinds, 0},                              // haste
    {3, "\xBD\x77\xB3\x74", 0, 0, kAllKinds, 0},                              // slow
    {9, "\xA4\xA4\xAC\x72", -20, 5, kAllKinds | 1, 11},                       // poison, kept after the battle
    {11, "\xB3\xC2\xB7\xF4", 0, 0, 0x800 | 0x2000 | 0x4000 | 1, 12},          // paralysis
    {13, "\xB2\x56\xB6\xC3", 0, 0, 0x800 | 0x2000, 13},                       // confusion
    {15, "\xA9\xFC\xBA\xCE", 0, 0, 0x800 | 0x2000 | 0x4000 | 0x8000, 14},     // sleep
    {17, "\xAB\xCA\xA5\xDE", -5, 0, 0x800 | 0x2000 | 0x4000, 15},             // sealed points
    {26, "\xA6\x5E\xAE\xF0", 30, 2, 0x1000 | 0x800, 16},                      // recovery
    {43, "\xC5\x40\xC5\xE9", 0, 0, 0x1000 | 0x800, 0},                        // guard
};

std::string StatusFile() {
  std::string out = IdField("WQ7 StatusData");
  PutLe32(out, kStatusCount);
  for (int id = 1; id <= kStatusCount; ++id) {
    StatusRow s = {id, nullptr, 0, 0, kAllKinds, 0};
    for (const StatusRow& row : kStatuses)
      if (row.id == id) s = row;
    // "狀態" (status) and the number.
    std::string name = s.name ? std::string(s.name) : "\xAA\xAC\xBA\x41" + std::to_string(id);
    name.resize(8, '\0');
    out += name;
    PutLe32(out, s.amount), PutLe32(out, s.percent), PutLe32(out, static_cast<std::int32_t>(s.flags)), PutLe32(out, s.effect);
  }
  return out;
}

// The help texts of the abilities and the martial arts, in the order of their tables: what each
// does, as the study, use and hot-key pages and the battle's art list show it (Big5).
const char* const kAbilityHelp[] = {
    "\xBD\xD5\xAE\xA7\xA6\x52\xAF\xC7\xA1\x41\xBE\xD4\xB0\xAB\xA4\xA4\xA8\x43\xA6\x5E\xA6\x58\xA6\x5E\xB4\x5F\x4D\x50",  // breath control: MP each round in battle
    "\xC5\x40\xC5\xE9\xAF\xAB\xA5\x5C\xA1\x41\xB4\xA3\xA4\xC9\x48\x50\xA4\x57\xAD\xAD\xBB\x50\xA6\x55\xB6\xB5\xAF\xE0\xA4\x4F",  // body guard: more max HP and attributes
    "\xA4\x4D\xBA\x6A\xA4\xA3\xA4\x4A\xA1\x41\xBE\xD4\xB0\xAB\xA4\xA4\xA8\x43\xA6\x5E\xA6\x58\xA6\x5E\xB4\x5F\x48\x50",  // iron body: HP each round in battle
    "\xBB\xB4\xC6\x46\xAA\xBA\xA8\x42\xAA\x6B\xA1\x41\xB4\xA3\xA4\xC9\xA6\x55\xB6\xB5\xAF\xE0\xA4\x4F",  // light steps: better attributes
    "\xA9\xF6\xB5\xAC\xB4\xAB\xB0\xA9\xA1\x41\xA4\xC9\xAF\xC5\xA9\xD2\xBB\xDD\xB8\x67\xC5\xE7\xB4\xEE\xA4\xD6",  // sinew change: less experience for a level
    "\xAC\x7E\xB8\x67\xA5\xEF\xC5\xE8\xA1\x41\xB4\xA3\xA4\xC9\x48\x50\xBB\x50\x4D\x50\xA4\x57\xAD\xAD",  // marrow wash: more max HP and MP
    "\xB3\xAC\xAE\xF0\xBE\x69\xAF\xAB\xA1\x41\xBE\xD4\xB0\xAB\xA4\xA4\xA8\x43\xA6\x5E\xA6\x58\xA6\x5E\xB4\x5F\x48\x50",  // held breath: HP each round in battle
    "\xA5\xD8\xA5\xFA\xA6\x70\xAC\xB2\xA1\x41\xB4\xA3\xA4\xC9\xA6\x55\xB6\xB5\xAF\xE0\xA4\x4F",  // sharp eyes: better attributes
    "\xA4\xE2\xAA\x6B\xC6\x46\xA5\xA9\xA1\x41\xB4\xA3\xA4\xC9\xA6\x55\xB6\xB5\xAF\xE0\xA4\x4F",  // deft hands: better attributes
    "\xB3\x71\xBE\xE5\xC2\xE5\xB2\x7A\xA1\x41\xB4\xA3\xA4\xC9\x48\x50\xBB\x50\x4D\x50\xA4\x57\xAD\xAD",  // medicine: more max HP and MP
    "\xBA\xEB\xB3\x71\xA4\xA6\xB9\x44\xA1\x41\xA6\x5E\xAC\x4B\xB3\x4E\xAA\xBA\xAE\xC4\xAA\x47\xB4\xA3\xA4\xC9",  // alchemy: the spring-return art works better
    "\xA4\xD1\xB8\xEA\xC1\x6F\xBF\x6F\xA1\x41\xB4\xA3\xA4\xC9\x48\x50\xA1\x42\x4D\x50\xBB\x50\xA6\x55\xB6\xB5\xAF\xE0\xA4\x4F",  // insight: more HP, MP and attributes
    "\xC3\x64\xAA\xAB\xA6\xB3\xBE\xF7\xB7\x7C\xB4\xC0\xA5\x44\xA4\x48\xBE\xD7\xA4\x55\xA7\xF0\xC0\xBB",  // the pet may take a blow for its master
    "\xAA\x76\xC0\xF8\xAA\x5A\xBE\xC7\xAA\xBA\xA6\x5E\xB4\x5F\xB6\x71\xB4\xA3\xA4\xC9",  // healing arts restore more
    "\xA7\xF0\xC0\xBB\xA8\xCF\xBC\xC4\xA4\x48\xA7\xF3\xA9\xF6\xB3\xB4\xA4\x4A\xB2\xA7\xB1\x60\xAA\xAC\xBA\x41",  // attacks bring on statuses more easily
    "\xB2\xA7\xB1\x60\xAA\xAC\xBA\x41\xA7\xF3\xA9\xF6\xB6\xC7\xB5\xB9\xBC\xC4\xA4\x48",  // statuses pass to the enemy more easily
    "\xA7\xEB\xC2\x59\xB7\x74\xBE\xB9\xAA\xBA\xB6\xCB\xAE\x60\xB4\xA3\xA4\xC9",  // thrown weapons hit harder
    "\xA4\xA4\xAC\x72\xAA\xBA\xB6\xCB\xAE\x60\xBB\x50\xA6\x5E\xA6\x58\xBC\xC6\xBC\x57\xA5\x5B",  // poison hurts more and longer
    "\xB4\xEE\xBB\xB4\xC3\x64\xAA\xAB\xA9\xD2\xA8\xFC\xAA\xBA\xB2\xA7\xB1\x60\xAA\xAC\xBA\x41",  // the pet resists statuses
    "\xAF\x53\xA9\x77\xAA\xAC\xBA\x41\xA4\x55\xA6\x5E\xB4\x5F\xB6\x71\xA4\x6A\xBC\x57",  // much more healing in a certain status
    "\xA8\xFC\xA8\xEC\xA7\xF0\xC0\xBB\xAE\xC9\xA6\xB3\xBE\xF7\xB7\x7C\xA4\xCF\xC0\xBB",  // may strike back when struck
};
static_assert(std::size(kAbilityHelp) == std::size(kAbilities), "one help text per ability");

const char* const kArtHelp[] = {
    "\xB0\xF2\xC2\xA6\xAA\xBA\xBC\x43\xA9\xDB\xA1\x41\xA7\xF0\xC0\xBB\xA4\x40\xA6\x57\xBC\xC4\xA4\x48",  // a plain sword stroke on one enemy
    "\xA5\x48\xAC\x58\xA7\x4A\xAD\xE8\xAA\xBA\xBC\x43\xAA\x6B\xA1\x41\xA7\xF0\xC0\xBB\xA4\x40\xA6\x57\xBC\xC4\xA4\x48",  // a soft sword overcoming the hard, on one enemy
    "\xB4\x78\xBC\x76\xC4\x7D\xAF\xC9\xA6\x70\xB8\xA8\xAD\x5E\xA1\x41\xA7\xF0\xC0\xBB\xA4\x40\xA6\x57\xBC\xC4\xA4\x48",  // palms like falling petals, on one enemy
    "\xA6\x5E\xB4\x5F\xA4\x40\xA6\x57\xA6\x50\xA6\xF1\xAA\xBA\x48\x50",  // restores one member's HP
    "\xA4\x6A\xB6\x71\xA6\x5E\xB4\x5F\x48\x50\xA1\x41\xA8\xC3\xB8\xD1\xB0\xA3\xB2\xA7\xB1\x60\xAA\xAC\xBA\x41",  // restores much HP and clears statuses
    "\xAE\xF8\xAF\xD3\xA4\xD6\xB3\x5C\x48\x50\xA1\x41\xA6\x5E\xB4\x5F\x4D\x50",  // trades a little HP for MP
    "\xA8\xCC\x48\x50\xA4\x57\xAD\xAD\xAA\xBA\xA4\xF1\xA8\xD2\xA6\x5E\xB4\x5F\x48\x50",  // restores HP by a share of the maximum
    "\xA7\x47\xA4\x55\xA4\x4B\xA8\xF6\xB0\x7D\xA1\x41\xA7\xEF\xC5\xDC\xB6\xA4\xA5\xEE\xAA\xBA\xB0\x7D\xA7\xCE",  // sets the eight trigrams formation
    "\xA7\x47\xA4\x55\xA4\xAD\xA6\xE6\xB0\x7D\xA1\x41\xA7\xEF\xC5\xDC\xB6\xA4\xA5\xEE\xAA\xBA\xB0\x7D\xA7\xCE",  // sets the five elements formation
    "\xA7\x47\xA4\x55\xA4\xD1\xD3\x5C\xB0\x7D\xA1\x41\xA7\xEF\xC5\xDC\xB6\xA4\xA5\xEE\xAA\xBA\xB0\x7D\xA7\xCE",  // sets the heavenly formation
    "\xC2\x59\xA5\x58\xAD\xB8\xA4\x4D\xA1\x41\xA7\xF0\xC0\xBB\xA4\x40\xA6\x57\xBC\xC4\xA4\x48",  // throws knives at one enemy
    "\xB7\x74\xBE\xB9\xA6\x70\xBC\xC9\xAB\x42\xBB\xF4\xB5\x6F\xA1\x41\xA7\xAE\xA4\xE2\xA5\x5C\xA5\x69\xB4\xEE\xA4\xD6\x4D\x50\xAE\xF8\xAF\xD3",  // a storm of darts; deft hands lower its MP cost
    "\xA5\x48\xA4\xBA\xA4\x4F\xB5\x6F\xA5\x58\xA5\xA8\xA7\x71\xA1\x41\xBE\x5F\xC4\xE0\xBC\xC4\xA4\x48",  // a roar of inner force that shakes the enemy
    "\xAD\xE8\xB2\x72\xAA\xBA\xB4\x78\xA4\x4F\xA1\x41\xA7\xF0\xC0\xBB\xA4\x40\xA6\x57\xBC\xC4\xA4\x48",  // a hard palm on one enemy
    "\xA7\xD6\xA6\x70\xB5\x4C\xBC\x76\xAA\xBA\xBB\x4C\xAA\x6B\xA1\x41\xA7\xF0\xC0\xBB\xA4\x40\xA6\x57\xBC\xC4\xA4\x48",  // a kick too fast to see, on one enemy
    "\xB4\x78\xA4\xA4\xB1\x61\xB5\xDB\xB4\x48\xAE\xF0\xA1\x41\xA7\xF0\xC0\xBB\xA4\x40\xA6\x57\xBC\xC4\xA4\x48",  // an icy palm on one enemy
    "\xA4\x4D\xB1\x61\xAF\x50\xA4\xF5\xA1\x41\xAB\xC2\xA4\x4F\xC0\x48\xB7\xD2\xA4\xA6\xB3\x4E\xB4\xA3\xA4\xC9",  // a fiery blade, stronger with alchemy
    "\xC2\x49\xA4\xA4\xBC\xC4\xA4\x48\xA5\xDE\xB9\x44\xA1\x41\xA7\xF0\xC0\xBB\xA4\x40\xA6\x57\xBC\xC4\xA4\x48",  // strikes one enemy's pressure points
    "\xB3\xB1\xAC\x58\xAA\xBA\xB4\x78\xA4\x4F\xA1\x41\xB6\xCB\xA4\x48\xB5\xAC\xB0\xA9",  // a soft palm that hurts to the bone
    "\xA6\xDC\xB6\xA7\xAA\xBA\xAF\xAB\xA5\x5C\xA1\x41\xAB\xC2\xA4\x4F\xB1\x6A\xA4\x6A",  // the strongest sun art
    "\xA8\xCC\x48\x50\xA4\x57\xAD\xAD\xAA\xBA\xA4\xF1\xA8\xD2\xA6\x5E\xB4\x5F\xA5\xFE\xB6\xA4\xAA\xBA\x48\x50",  // restores the whole team's HP by a share of the maximum
    "\xB8\xD1\xB0\xA3\xA4\x40\xA6\x57\xA6\x50\xA6\xF1\xAA\xBA\xB2\xA7\xB1\x60\xAA\xAC\xBA\x41",  // clears one member's statuses
    "\xA7\x6C\xA8\xFA\xBC\xC4\xA4\x48\xAA\xBA\x48\x50\xA1\x41\xA4\xC6\xAC\xB0\xA4\x76\xA5\xCE",  // drains the enemy's HP into the user
    "\xA5\x48\xAC\x72\xB4\x78\xA7\xF0\xC0\xBB\xA1\x41\xA8\xCF\xBC\xC4\xA4\x48\xA4\xA4\xAC\x72",  // a poisoned palm that poisons the enemy
    "\xB0\xBD\xA8\xFA\xBC\xC4\xA4\x48\xA8\xAD\xA4\x57\xAA\xBA\xAA\xAB\xAB\x7E",  // steals an item from the enemy
    "\xBB\x57\xAB\x6C\xA8\xE2\xA6\x5E\xA6\x58\xAB\xE1\xA1\x41\xAD\xAB\xC0\xBB\xAB\x65\xB1\xC6\xBC\xC4\xA4\x48",  // gathers strength two rounds, then strikes a front enemy
    "\xA8\x67\xB6\xC3\xAE\xC9\xA4\x7E\xAF\xE0\xA8\xCF\xA5\x58\xAA\xBA\xA4\x4D\xAA\x6B",  // a blade art only in a frenzy
    "\xBE\x4B\xB0\x73\xAE\xC9\xA4\x7E\xAF\xE0\xA8\xCF\xA5\x58\xAA\xBA\xAE\xB1\xAA\x6B",  // a fist art only when drunk
    "\xA8\xFC\xA8\xEE\xAE\xC9\xA4\xA3\xA5\xD1\xA6\xDB\xA5\x44\xA8\xCF\xA5\x58\xAA\xBA\xA9\xDB\xA6\xA1",  // moves made against one's will when bound
    "\xA4\xDF\xA6\x70\xA4\xEE\xA4\xF4\xAA\xBA\xA4\xDF\xAA\x6B",  // a heart as still as water
    "\xA4\xDF\xAF\xAB\xA6\x77\xA9\x77\xAE\xC9\xA4\x7E\xAF\xE0\xA8\xCF\xA5\x58\xAA\xBA\xB4\x78\xAA\x6B",  // a palm art only with a calm heart
};
static_assert(std::size(kArtHelp) == std::size(kArts), "one help text per martial art");

std::string MartialArtHelpFile() {
  const std::vector<const char*> first(std::begin(kAbilityHelp), std::end(kAbilityHelp));
  const std::vector<const char*> second(std::begin(kArtHelp), std::end(kArtHelp));
  const std::vector<std::vector<const char*>> texts = {first, second, {}};
  std::string out = IdField("WQ7 MartialArtHelp");
  PutLe32(out, static_cast<std::int32_t>(first.size()));
  PutLe32(out, static_cast<std::int32_t>(second.size()));
  PutLe32(out, 0);
  PutOffsets(out, texts);
  PutStrings(out, texts);
  return out;
}

}  // namespace

void WriteSkillTables(SampleDataSet& set) {
  const std::string table = MartialArtTableFile();
  const std::string help = MartialArtHelpFile();
  set.WriteFile("Data\\MartialArtTable.dat", table);
  set.WriteFile("ZV\\Data\\MartialArtTable.dat", table);
  set.WriteFile("Data\\MartialArtHelp.dat", help);
  set.WriteFile("ZV\\Data\\MartialArtHelp.dat", help);
  set.WriteFile("Data\\StatusDataTable.dat", StatusFile());
}

int SampleAbilityCount() { return static_cast<int>(std::size(kAbilities)); }
int SampleMartialArtCount() { return static_cast<int>(std::size(kArts)); }
