// The character tables of the sample set, for both editions: object defaults (heroes 1 and 2,
// fighters 3..6, the battle's helper 19 and enemy-side special 20, pets 21..23, people 30..39, chests 40..42, a herb at 43,
// a lamp post with three looks at 45, the map-event markers 343..345, the talk box's speakers 901..909), role defaults
// (starting items, money and skills of the heroes, fighters 3..6, 19, 20 and the pets), the up-level table
// (23 roles of 60 levels), the skill trees of the heroes and the first pet, and the role fight
// defaults. Item ids are the sample item table's; skills are the sample skill tables'.

#include <cstdint>
#include <string>

#include "apps/sampledata/le_append.h"
#include "apps/sampledata/sample_data_set.h"

namespace {

void PutText(std::string& out, const char* text, std::size_t width) {
  std::string field = std::string(text).substr(0, width - 1);
  field.resize(width, '\0');
  out += field;
}

constexpr int kObjectCount = 909;
constexpr int kRoleCount = 23;
constexpr int kLevels = 60;

struct ObjectRow {
  int id;
  const char* name;  // Big5
  std::int32_t words[21];  // offsets 20..100
};

// Words from offset 20: A, B, C, image, HP, MP, extra, level, experience, five attributes, five
// equipment ids (weapon, head, armour, boot, wear), drug level, spare. Chests: money at 36,
// items at 40..80, lock level at 84, key at 100. The lamp post: variants at 32..40.
const ObjectRow kObjects[] = {
    {1, "\xA7\xF5\xAD\xB7", {1, 0, 0, 1, 320, 60, 0, 1, 0, 12, 10, 11, 9, 10, 12, 24, 25, 26, 0, 1, 0}},   // hero A
    {2, "\xB3\xAF\xB6\xB3", {2, 0, 0, 2, 260, 90, 0, 1, 0, 9, 13, 9, 10, 12, 15, 0, 25, 0, 27, 2, 0}},    // hero B
    // Fighters 3..6 ("助陣" helper and a number), who join so that six fight: the heroes' looks
    // and kinds in turn.
    {3, "\xA7\x55\xB0\x7D" "3", {1, 0, 0, 1, 280, 50, 0, 1, 0, 11, 9, 10, 10, 11, 0, 0, 0, 0, 0, 0, 0}},
    {4, "\xA7\x55\xB0\x7D" "4", {2, 0, 0, 2, 240, 70, 0, 1, 0, 9, 12, 9, 10, 11, 0, 0, 0, 0, 0, 0, 0}},
    {5, "\xA7\x55\xB0\x7D" "5", {1, 0, 0, 1, 300, 40, 0, 1, 0, 12, 8, 11, 9, 10, 0, 0, 0, 0, 0, 0, 0}},
    {6, "\xA7\x55\xB0\x7D" "6", {2, 0, 0, 2, 220, 80, 0, 1, 0, 8, 13, 8, 11, 12, 0, 0, 0, 0, 0, 0, 0}},
    {19, "\xA7\x55\xB0\x7D", {0, 0, 0, 0, 200, 50, 0, 1, 0, 10, 10, 10, 10, 10, 0, 0, 0, 0, 0, 0, 0}},   // the battle's helper ("助陣")
    {20, "\xA8\xEB\xAB\xC8", {0, 0, 0, 0, 300, 60, 0, 5, 0, 15, 12, 12, 12, 14, 0, 0, 0, 0, 0, 0, 0}},  // the enemy side's special ("刺客")
    {21, "\xA4\x70\xAA\xAF", {3, 0, 13, 21, 150, 20, 0, 1, 0, 8, 4, 8, 6, 14, 20, 0, 40, 0, 0, 0, 0}},    // pet: little dog
    {22, "\xA4\x70\xBF\xDF", {3, 0, 14, 22, 120, 30, 0, 1, 0, 6, 8, 6, 6, 16, 15, 0, 30, 0, 0, 0, 0}},    // pet: little cat
    {23, "\xA4\x70\xB3\xBE", {3, 0, 15, 23, 100, 40, 0, 1, 0, 5, 10, 5, 5, 18, 10, 0, 25, 0, 0, 0, 0}},   // pet: little bird
    {30, "\xA9\xB1\xA4\x70\xA4\x47", {10, 0, 0, 30}},                                                      // shop boy
    {31, "\xA6\xD1\xAD\xA6\xA4\xA4", {10, 1, 0, 31}},                                                      // old doctor
    {32, "\xAA\xF9\xBD\xC3", {10, 2, 0, 32}},                                                              // guard
    {33, "\xAB\xB0\xA5\xC1", {10, 3, 0, 33}},                                                              // townsman
    {34, "\xAC\x44\xA4\xF4\xAA\xBA", {10, 4, 0, 34}},                                                      // water carrier
    {35, "\xA4\x70\xAB\xC4", {10, 5, 0, 35}},                                                              // child
    {36, "\xA4\x75\xA7\x7B\xA4\xA7\xAA\xF9", {10, 6, 0, 36}},                                              // the workshop's door ("工坊之門")
    // The village's giver, the smith who keeps shop 2 and map 2's boss, in looks of the people above.
    {37, "\xA7\xF8\xA5\xC1", {10, 7, 0, 33}},                                                          // villager ("村民")
    {38, "\xC5\x4B\xA6\x4B", {10, 8, 0, 30}},                                                          // smith ("鐵匠")
    {39, "\xB9\xEB\xA5\x44", {10, 9, 0, 32}},                                                          // the boss ("寨主")
    {40, "\xC4\x5F\xBD\x63", {0, 0, 0, 0, 200, 1, 1, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},           // chest: money, salves, red stone
    {41, "\xC4\x5F\xBD\x63", {0, 0, 0, 0, 0, 12, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0}},           // chest: lock level 2
    {42, "\xC4\x5F\xBD\x63", {0, 0, 0, 0, 500, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 10}},         // chest: key item 10
    {43, "\xC3\xC4\xAF\xF3", {0, 0, 30, 40}},                                                              // herb: grows back after 30 minutes
    {45, "\xB8\xF4\xBF\x4F", {0, 0, 0, 33, 34, 35}},                                                       // lamp post: three looks
    // The map-event markers of event kinds 1..3 (images 5002..5004: yellow, green, red).
    {343, "\xBC\xD0\xB0\x4F", {0, 0, 0, 5002}},  // "標記" marker
    {344, "\xBC\xD0\xB0\x4F", {0, 0, 0, 5003}},
    {345, "\xBC\xD0\xB0\x4F", {0, 0, 0, 5004}},
    // The pet's smoke (222, the torch effect: the sample's one effect), the warding light (303)
    // and the healing marker (304).
    {222, "\xB7\xD0", {0, 0, 0, 40}},            // "煙" smoke
    {303, "\xA5\xFA", {0, 0, 0, 5031}},          // "光" light
    {304, "\xC2\xE5\xBC\xD0", {0, 0, 0, 5032}},  // "醫標" healing mark
    // The talk box's speakers 1..9 (records 901..909): name and head number (word A).
    {901, "\xA7\xF5\xAD\xB7", {1}},          // hero A
    {902, "\xB3\xAF\xB6\xB3", {2}},          // hero B
    {903, "\xA6\xD1\xAA\xCC", {3}},          // old man
    {904, "\xBB\xA1\xAE\xD1\xA4\x48", {3}},  // storyteller
    {905, "\xB8\xF4\xA4\x48", {}}, {906, "\xB8\xF4\xA4\x48", {}}, {907, "\xB8\xF4\xA4\x48", {}},
    {908, "\xB8\xF4\xA4\x48", {}}, {909, "\xB8\xF4\xA4\x48", {}},  // passers-by, no head
};

std::string ObjectDefaultFile() {
  std::string records(static_cast<std::size_t>(kObjectCount) * 104, '\0');
  for (const ObjectRow& o : kObjects) {
    std::string record;
    PutText(record, o.name, 20);
    for (std::int32_t w : o.words) PutLe32(record, w);
    records.replace(static_cast<std::size_t>(o.id - 1) * 104, 104, record);
  }
  std::string out;
  PutLe32(out, kObjectCount);  // this table has no ID field
  return out + records;
}

struct RoleRow {
  int id;
  std::int32_t fighter, formationClass;
  std::int32_t items[8][2];
  std::int32_t money, flagMask;
  std::int32_t skills[7][2];  // combined skill id, level
};

const RoleRow kRoles[] = {
    {1, 1, 1, {{1, 5}, {2, 2}, {12, 1}, {0, 0}}, 300, 0x1, {{1, 1}, {2, 1}, {101, 1}, {104, 1}, {108, 1}}},
    {2, 2, 4, {{1, 3}, {15, 1}, {36, 1}}, 400, 0x2, {{4, 1}, {6, 1}, {111, 1}, {106, 1}, {109, 1}}},
    {3, 1, 2, {}, 0, 0x1, {{1, 1}, {101, 1}}},
    {4, 2, 3, {}, 0, 0x2, {{4, 1}, {104, 1}}},
    {5, 1, 5, {}, 0, 0x1, {{2, 1}, {101, 1}}},
    {6, 2, 6, {}, 0, 0x2, {{6, 1}, {111, 1}}},
    {19, 1, 0, {}, 0, 0, {}},
    {20, 24, 0, {}, 0, 0, {}},
    {21, 21, 7, {}, 0, 0x4, {{3, 1}, {113, 1}}},
    {22, 22, 8, {}, 0, 0x4, {{7, 1}, {115, 1}}},
    {23, 23, 9, {}, 0, 0x4, {{1, 1}, {111, 1}}},
};

std::string RoleDefaultFile() {
  std::string records(static_cast<std::size_t>(kRoleCount) * 164, '\0');
  for (const RoleRow& r : kRoles) {
    std::string record(24, '\0');
    PutLe32(record, r.fighter);
    PutLe32(record, 0);
    PutLe32(record, r.formationClass);
    for (const auto& item : r.items) PutLe32(record, item[0]), PutLe32(record, item[1]);
    PutLe32(record, r.money);
    PutLe32(record, r.flagMask);
    for (const auto& skill : r.skills) PutLe32(record, skill[0]), PutLe32(record, skill[1]);
    records.replace(static_cast<std::size_t>(r.id - 1) * 164, 164, record);
  }
  std::string out;
  PutText(out, "WQ7 RoleDefault", 40);
  PutLe32(out, kRoleCount);
  return out + records;
}

// Every role grows alike: experience steps 50 l^2, HP +25 and MP +6 a level, attributes +2,
// 3 growth points a level, a master slot at levels 10, 30 and 50.
std::string UpLevelFile() {
  std::string out;
  PutText(out, "WQ7 UpLevel", 40);
  PutLe32(out, kRoleCount);
  PutLe32(out, kLevels);
  for (int r = 1; r <= kRoleCount; ++r)
    for (int l = 1; l <= kLevels; ++l) {
      const std::int32_t row[10] = {50 * l * l, 200 + 25 * l, 40 + 6 * l, 8 + 2 * l, 8 + 2 * l, 8 + 2 * l, 8 + 2 * l, 8 + 2 * l,
                                    3, l >= 50 ? 3 : l >= 30 ? 2 : l >= 10 ? 1 : 0};
      for (std::int32_t w : row) PutLe32(out, w);
    }
  return out;
}

// Skill-tree nodes {cell, combined skill, its level, role level, three prerequisites}.
struct TreeNode {
  std::int32_t words[10];
};
const TreeNode kHeroATree[] = {
    {{1, 101, 2, 1, 0, 0, 0, 0, 0, 0}},
    {{2, 101, 3, 5, 101, 2, 0, 0, 0, 0}},
    {{3, 102, 1, 10, 101, 3, 0, 0, 0, 0}},
    {{4, 5, 1, 15, 1, 2, 0, 0, 0, 0}},
};
const TreeNode kHeroBTree[] = {
    {{1, 104, 2, 1, 0, 0, 0, 0, 0, 0}},
    {{2, 105, 1, 8, 104, 2, 0, 0, 0, 0}},
    {{3, 107, 1, 12, 104, 2, 6, 1, 0, 0}},
    {{7, 11, 1, 5, 0, 0, 0, 0, 0, 0}},     // ability 11: effect kind 104
    {{8, 117, 1, 6, 11, 1, 0, 0, 0, 0}},   // art 17: effect kind 70 on ability 11
};
const TreeNode kPetTree[] = {
    {{1, 113, 2, 3, 0, 0, 0, 0, 0, 0}},
    {{2, 3, 2, 6, 113, 2, 0, 0, 0, 0}},
};
// The third base pet grows into its next form through ability 2; its art needs that ability.
const TreeNode kPet23Tree[] = {
    {{1, 2, 1, 1, 0, 0, 0, 0, 0, 0}},
    {{1, 2, 2, 4, 0, 0, 0, 0, 0, 0}},
    {{3, 113, 1, 2, 2, 1, 0, 0, 0, 0}},
};

std::string SkillTreeFile() {
  struct Entry {
    std::uint32_t manId;
    const TreeNode* nodes;
    std::uint32_t count;
  };
  const Entry entries[] = {{1, kHeroATree, 4}, {2, kHeroBTree, 5}, {21, kPetTree, 2}, {22, nullptr, 0}, {23, kPet23Tree, 3}};
  std::string out;
  PutText(out, "WQ7 PetGrowSkill", 40);
  PutLe32(out, static_cast<std::int32_t>(std::size(entries)));
  std::uint32_t first = 0;
  std::string records;
  for (const Entry& e : entries) {
    PutLe32(out, static_cast<std::int32_t>(e.manId));
    PutLe32(out, static_cast<std::int32_t>(e.count));
    PutLe32(out, static_cast<std::int32_t>(first));
    for (std::uint32_t n = 0; n < e.count; ++n)
      for (std::int32_t w : e.nodes[n].words) PutLe32(records, w);
    first += e.count;
  }
  return out + records;
}

// Two temporary fighters: hero A's double at level 20 and a guard (man 32's looks) at level 10.
std::string RoleFightDefaultFile() {
  std::string out;
  PutText(out, "WQ7 RoleFightDefault", 40);
  PutLe32(out, 1);
  PutLe32(out, 2);
  out.append(16, '\0');
  const struct {
    const char* name;
    std::int32_t fighter, manId, level, item, money, skill;
  } fighters[] = {{"\xA7\xF5\xAD\xB7", 1, 1, 20, 1, 0, 102}, {"\xAA\xF9\xBD\xC3", 30, 32, 10, 2, 50, 111}};
  for (const auto& f : fighters) {
    PutLe32(out, 0);
    PutText(out, f.name, 20);
    PutLe32(out, f.fighter), PutLe32(out, f.manId), PutLe32(out, f.level);
    PutLe32(out, f.item), PutLe32(out, 1);
    out.append(8 * 7, '\0');
    PutLe32(out, f.money);
    PutLe32(out, f.skill), PutLe32(out, 1);
    out.append(8 * 6, '\0');
  }
  return out;
}

}  // namespace

const char* SampleObjectName(int id) {
  for (const ObjectRow& o : kObjects)
    if (o.id == id) return o.name;
  return nullptr;
}

void WriteCharacterTables(SampleDataSet& set) {
  const std::string files[][2] = {
      {"ObjectDefultData.dat", ObjectDefaultFile()}, {"RoleDefault.dat", RoleDefaultFile()},
      {"UpLevel.dat", UpLevelFile()},                {"PetGrowSkill.dat", SkillTreeFile()},
      {"RoleFightDefault.dat", RoleFightDefaultFile()},
  };
  for (const auto& file : files) {
    set.WriteFile("Data\\" + file[0], file[1]);
    set.WriteFile("ZV\\Data\\" + file[0], file[1]);
  }
}

void WriteSkillAndCharacterFiles(SampleDataSet& set) {
  WriteSkillTables(set);
  WriteCharacterTables(set);
  WriteIconStrips(set);
}
