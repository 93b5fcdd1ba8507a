// Fixture files of the skill and character tables: a martial-art table of any size (names
// "ab<id>", "ma<id>", "m<index>"; every skill with the same number of levels, points word
// 10 x id + level), the status table, the help file and the three icon strips; and the five
// character tables of the sample heroes 1 and 2, a map object with two variants and a chest.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "apps/sampledata/merged_image_file.h"
#include "game/data/martial_art_table.h"
#include "tests/game/data/data_fixture.h"

namespace wq7::test {

// Offset tables of texts and their string block, chained: each table's offsets count from the
// start of its own part of the block.
struct TextChain {
  std::vector<std::vector<std::string>> tables;
  void WriteOffsets(LeWriter& w) const {
    for (const auto& table : tables) {
      std::uint32_t at = 0;
      for (const std::string& text : table) {
        w.U32(at);
        at += static_cast<std::uint32_t>(text.size() + 1);
      }
    }
  }
  void WriteStrings(LeWriter& w) const {
    for (const auto& table : tables)
      for (const std::string& text : table) w.Bytes(text).U8(0);
  }
};

inline std::vector<std::string> Names(const char* prefix, int count, int from = 1) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(prefix + std::to_string(from + i));
  return names;
}

// Ability 1's level records have effect kind 39 with parameter 150 (next-level experience x
// 1.5); martial art m's level l has flags 0x30 at level 1, else 0x10. One learning rule.
inline std::string MartialArtTableFile(int abilities, int arts, int levels, int masters) {
  LeWriter w;
  w.Fixed("WQ7 MartialArt", 40);
  w.I32(abilities).I32(abilities * levels).I32(arts).I32(arts * levels).I32(1).I32(masters).I32(1).I32(0);
  const TextChain texts{{Names("ab", abilities), Names("ma", arts), Names("m", masters, 0), {"t4"}, {}}};
  texts.WriteOffsets(w);
  for (int i = 0; i < abilities; ++i) w.I32(i * levels).I32(levels);
  for (int i = 0; i < arts; ++i) w.I32(i * levels).I32(levels);
  for (int id = 1; id <= abilities; ++id)
    for (int l = 1; l <= levels; ++l) {
      w.Zeros(8).I32(10 * id + l).I32(id).I32(id == 1 ? 39 : 0).I32(id == 1 ? 150 : 0).Zeros(4 * 3);
      w.Zeros(4).I32(l).I32(100 * l).Zeros(4 * 6);
    }
  for (int id = 1; id <= arts; ++id)
    for (int l = 1; l <= levels; ++l) w.I32(id).Zeros(4).I32(10 * id + l).Zeros(4 * 13).I32(5 * l).Zeros(4 * 8).I32(l == 1 ? 0x30 : 0x10);
  w.I32(50).I32(101).I32(2).Zeros(8).U32(3);
  texts.WriteStrings(w);
  return w.str();
}

inline std::string StatusFile() {
  LeWriter body;
  body.Fixed("poison", 8).I32(-10).I32(5).U32(0x800 | 1).I32(0);
  body.Fixed("guard", 8).I32(20).I32(0).U32(0x2000).I32(7);
  return TableFile("WQ7 StatusData", 2, body);
}

inline std::string MartialArtHelpFile() {
  LeWriter w;
  w.Fixed("WQ7 MartialArtHelp", 40).I32(2).I32(1).I32(1);
  const TextChain texts{{{"help ab1", "help ab2"}, {"help ma1"}, {"third"}}};
  texts.WriteOffsets(w);
  texts.WriteStrings(w);
  return w.str();
}

// Three icons of one 2 x 2 frame each.
inline std::string IconStrip(const char* id, std::uint16_t colour) {
  const sampledata::IconFrames frame{sampledata::IconFrame(4, colour)};
  return sampledata::MakeMergedImageFile(id, 2, 2, {frame, frame, frame});
}

inline void PutIconStrips(DataFolder& f) {
  for (int edition : {0, 1}) {
    const ItemImageDescStruct* big = GetMartialArtIconDesc(edition);
    f.PutFile(big->szPath, IconStrip(big->szIdStr, static_cast<std::uint16_t>(0x100 + edition)));
  }
  const ItemImageDescStruct* small = GetMartialArtSmallIconDesc();
  f.PutFile(small->szPath, IconStrip(small->szIdStr, 0x200));
}

inline void PutMartialArtFiles(DataFolder& f, int abilities = 3, int arts = 60, int levels = 3, int masters = 2) {
  f.PutTable(MartialArtTableFileName, MartialArtTableFileIdStr, "Data\\MartialArtTable.dat", "WQ7 MartialArt",
             MartialArtTableFile(abilities, arts, levels, masters));
  f.PutTable(StatusDataTableFileName, StatusDataTableFileIdStr, "Data\\StatusDataTable.dat", "WQ7 StatusData", StatusFile());
  f.PutTable(MartialArtHelpFileName, MartialArtHelpFileIdStr, "Data\\MartialArtHelp.dat", "WQ7 MartialArtHelp",
             MartialArtHelpFile());
  PutIconStrips(f);
}

// Object defaults: 1 and 2 the heroes (level 45 and 0), 3 a map object with variant man ids 11
// and 12 at offsets 32 and 36, 4 an object without variants, 5 a chest.
inline std::string ObjectDefaultFile() {
  LeWriter w;
  w.I32(5);
  // name, A, B, C, image, HP, MP, extra, level, exp, five attributes, five equipment ids, drug level, spare
  w.Fixed("Hero", 20).I32(1).I32(2).I32(3).I32(101).I32(300).I32(40).I32(5).I32(45).I32(900);
  w.I32(11).I32(12).I32(13).I32(14).I32(15).I32(1).I32(2).I32(3).I32(0).I32(4).I32(6).I32(0);
  w.Fixed("Heroine_with_a_long_name", 20).Zeros(4 * 4).I32(80).I32(20).Zeros(4).I32(0).Zeros(4 * 13);
  w.Fixed("Lamp", 20).Zeros(12).I32(11).I32(12).Zeros(4 * 4).I32(0).Zeros(4 * 11);
  w.Fixed("Rock", 20).Zeros(4 * 21);
  w.Fixed("Chest", 20).Zeros(16).I32(50).I32(1).Zeros(4 * 10).I32(3).Zeros(12).I32(9);
  return w.str();
}

// Role 1: items (1 x 2), (3 x 1), (12 x 5) beyond the item table, (2 x 0); money 500; flag mask 5; skills 150 at 3 and
// ability 1 at 2; fighter word 7. Role 2: nothing.
inline std::string RoleDefaultFile() {
  LeWriter body;
  body.Zeros(24).I32(7).Zeros(4).I32(3);
  body.I32(1).I32(2).I32(3).I32(1).I32(12).I32(5).I32(2).I32(0).Zeros(8 * 4);
  body.I32(500).I32(5);
  body.I32(150).I32(3).I32(1).I32(2).Zeros(8 * 5);
  body.Zeros(164);
  return TableFile("WQ7 RoleDefault", 2, body);
}

constexpr int kUpLevelLevels = 60;

// Two roles of 60 levels: row (r, l) = {100 l + r, HP 10 l, ..., growth l, masters l / 20}.
inline std::string UpLevelFile() {
  LeWriter w;
  w.Fixed("WQ7 UpLevel", 40).I32(2).I32(kUpLevelLevels);
  for (int r = 1; r <= 2; ++r)
    for (int l = 1; l <= kUpLevelLevels; ++l) w.I32(100 * l + r).I32(10 * l).I32(l).Zeros(4 * 5).I32(l).I32(l / 20);
  return w.str();
}

// Index: man 1 two records from 0, man 2 none, man 3 one record from 2.
inline std::string SkillTreeFile() {
  LeWriter w;
  w.Fixed("anything", 40).I32(3);
  w.U32(1).U32(2).U32(0).U32(2).U32(0).U32(2).U32(3).U32(1).U32(2);
  for (int r = 0; r < 3; ++r) w.I32(r + 1).I32(101 + r).I32(1).I32(5 * r).Zeros(24);
  return w.str();
}

// One first-kind record and one fighter: man id 2 at level 30 with item 4 x 1 and 40 money.
inline std::string RoleFightDefaultFile() {
  LeWriter w;
  w.Fixed("WQ7 RoleFightDefault", 40).I32(1).I32(1).Zeros(16);
  w.Zeros(4).Fixed("Guard", 20).I32(9).I32(2).I32(30).I32(4).I32(1).Zeros(8 * 7).I32(40).Zeros(56);
  return w.str();
}

inline void PutManDataFiles(DataFolder& f) {
  f.PutTable(ObjectDefultDataFileName, nullptr, "Data\\ObjectDefultData.dat", nullptr, ObjectDefaultFile());
  f.PutTable(RoleDefaultFileName, RoleDefaultFileIdStr, "Data\\RoleDefault.dat", "WQ7 RoleDefault", RoleDefaultFile());
  f.PutTable(UpLevelFileName, UpLevelFileIdStr, "Data\\UpLevel.dat", "WQ7 UpLevel", UpLevelFile());
  f.PutTable(PetGrowSkillFileName, nullptr, "Data\\PetGrowSkill.dat", nullptr, SkillTreeFile());
  f.PutTable(RoleFightDefaultFileName, RoleFightDefaultFileIdStr, "Data\\RoleFightDefault.dat", "WQ7 RoleFightDefault",
             RoleFightDefaultFile());
}

}  // namespace wq7::test
