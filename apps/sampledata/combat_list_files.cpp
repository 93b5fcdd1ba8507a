// The battle's 3D lists in both editions: the combatant edit table "FightManEdit.FAI" (the
// fighter's action tables) and the three BFL lists of combatant models, effects (entries 1, 188,
// 189 and the default entry 200 name the sample torch) and battle scenes (scene 1 the sample
// battle stage). The combatant model list is also the collection book's enemy model list: its
// entries 1..6 are the kinds' character numbers (the book's doll), entry 7 the battle's fighter,
// which the action tables name.
#include <cstdint>
#include <string>
#include <vector>

#include "apps/sampledata/chunk_bytes.h"
#include "apps/sampledata/sample_data_set.h"

namespace {

// A BFL list: magic, the zero-padded ID, the count, the entries, the names.
std::string CombatListBflFile(const std::string& id, const std::vector<std::string>& names) {
  ChunkBytes b;
  std::string head = "BFL@" + id;
  head.resize(44, '\0');
  b.Raw(head).U32(static_cast<uint32_t>(names.size()));
  uint32_t offset = 48 + 8 * static_cast<uint32_t>(names.size());
  for (const std::string& name : names) {
    b.U32(offset).U32(0);
    offset += static_cast<uint32_t>(name.size() + 1);
  }
  for (const std::string& name : names) b.Raw(name + std::string(1, '\0'));
  return b.str();
}

// The combat man list's entry of the fighter, after the six character entries.
constexpr uint32_t kCombatListCharacters = 6;
constexpr uint32_t kCombatListFighterEntry = kCombatListCharacters + 1;

// The fighter's actions {action id, pose, effect slot}, all on the fighter's model entry.
// Action 15 plays effect 1 (slot 2), 16 none (slot 1).
struct CombatListAction {
  uint32_t action, pose, effect;
};
constexpr CombatListAction kCombatListFighter[] = {
    {1, 1, 0},  {2, 2, 0},  {3, 2, 0},  {4, 2, 0},  {5, 2, 0},  {6, 3, 0},  {11, 1, 0},
    {12, 4, 0}, {13, 4, 0}, {14, 5, 0}, {15, 3, 2}, {16, 3, 1}, {17, 1, 0}, {18, 1, 0}};

// Six combatant edit records (the kinds' models 1..6), each the fighter's action table with
// values (action count, n).
std::string CombatListEditTable() {
  constexpr uint32_t kRecords = kCombatListCharacters;
  constexpr uint32_t kActions = sizeof kCombatListFighter / sizeof kCombatListFighter[0];
  constexpr uint32_t kBlock = 16 * kActions;
  ChunkBytes b;
  std::string id = "FightManEdit";
  id.resize(40, '\0');
  b.Raw(id).U32(kRecords);
  const uint32_t first = 44 + 16 * kRecords;
  for (uint32_t n = 0; n < kRecords; ++n) b.U32(kActions).U32(n + 1).U32(kBlock).U32(first + n * kBlock);
  for (uint32_t n = 0; n < kRecords; ++n)
    for (const CombatListAction& a : kCombatListFighter) b.U32(a.action).U32(kCombatListFighterEntry).U32(a.pose).U32(a.effect);
  return b.str();
}

}  // namespace

void WriteCombatListFiles(SampleDataSet& set) {
  std::vector<std::string> effects(200);
  effects[0] = effects[187] = effects[188] = effects[199] = "Effect\\Torch.cfx";
  std::vector<std::string> models(kCombatListCharacters, std::string(kSampleEnemyDollModel));
  models.push_back("Char\\Fighter.BWC");
  const std::string men = CombatListBflFile("WQ7CombatMan", models);
  const std::string fx = CombatListBflFile("WQ7Effect", effects);
  const std::string edit = CombatListEditTable();
  for (const char* folder : {"Bin\\Combat\\", "ZV\\Bin\\Combat\\"}) {
    set.WriteFile(std::string(folder) + "FightManEdit.FAI", edit);
    set.WriteFile(std::string(folder) + "CombatManCombine.BFL", men);
    set.WriteFile(std::string(folder) + "EffectCombine.BFL", fx);
  }
  set.WriteFile("Bin\\Combat\\CombatScene.BFL", CombatListBflFile("WQ7CombatScene", {"Scene\\Battle01\\battle01.qvn"}));
}
