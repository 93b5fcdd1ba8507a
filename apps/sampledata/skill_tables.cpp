// The skill tables of the sample set: the martial-art table (12 abilities, 31 martial arts of
// three levels each, three masters, three learning rules), the status table (80 statuses: 1
// fallen, 2 haste, 3 slow, 9 poison, ...) and the skill help texts, for both editions. Abilities carry the effect kinds the roles read (6 HP and 14 MP
// regeneration, 39 next-level experience, 114 a battle bonus, 104 an art bonus) and the master
// numbers 1..3; the arts include heals (kinds 20, 63, 68), a formation technique (65), a scaled
// cost (72), an ability bonus (70), a heal of the whole team (area 66), a cure and arts bound to statuses
// by their flags (0x1000, 0x2000, 0x4000, 0x8000). Word 18 names the edit record that plays an art.

#include <cstdint>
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

// One help text per ability and per martial art: the name and what its kind does.
std::string MartialArtHelpFile() {
  std::vector<std::string> abilityHelp, artHelp;
  for (const AbilityRow& a : kAbilities) abilityHelp.push_back(std::string(a.name) + " - kind " + std::to_string(a.kind));
  for (const ArtRow& m : kArts) artHelp.push_back(std::string(m.name) + " - kind " + std::to_string(m.kind));
  std::vector<const char*> first, second;
  for (const std::string& s : abilityHelp) first.push_back(s.c_str());
  for (const std::string& s : artHelp) second.push_back(s.c_str());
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
