// The battle's 3D lists in both editions: the combatant edit table "FightManEdit.FAI" (the
// fighter's action tables) and the three BFL lists of combatant models (the field figure, the
// fighter), effects (entries 1, 188, 189 and the default entry 200 name the sample torch) and
// battle scenes (scene 1 the sample battle stage).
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

// The fighter's actions {action id, model index, pose, effect slot}: model 2 of the combat man
// list is "Char\Fighter.BWC". Action 15 plays effect 1 (slot 2), 16 none (slot 1).
struct CombatListAction {
  uint32_t action, model, pose, effect;
};
constexpr CombatListAction kCombatListFighter[] = {
    {1, 2, 1, 0},  {2, 2, 2, 0},  {3, 2, 2, 0},  {4, 2, 2, 0},  {5, 2, 2, 0},  {6, 2, 3, 0},  {11, 2, 1, 0},
    {12, 2, 4, 0}, {13, 2, 4, 0}, {14, 2, 5, 0}, {15, 2, 3, 2}, {16, 2, 3, 1}, {17, 2, 1, 0}, {18, 2, 1, 0}};

// Six combatant edit records (the kinds' models 1..6), each the fighter's action table with
// values (action count, n).
std::string CombatListEditTable() {
  constexpr uint32_t kRecords = 6;
  constexpr uint32_t kActions = sizeof kCombatListFighter / sizeof kCombatListFighter[0];
  constexpr uint32_t kBlock = 16 * kActions;
  ChunkBytes b;
  std::string id = "FightManEdit";
  id.resize(40, '\0');
  b.Raw(id).U32(kRecords);
  const uint32_t first = 44 + 16 * kRecords;
  for (uint32_t n = 0; n < kRecords; ++n) b.U32(kActions).U32(n + 1).U32(kBlock).U32(first + n * kBlock);
  for (uint32_t n = 0; n < kRecords; ++n)
    for (const CombatListAction& a : kCombatListFighter) b.U32(a.action).U32(a.model).U32(a.pose).U32(a.effect);
  return b.str();
}

}  // namespace

void WriteCombatListFiles(SampleDataSet& set) {
  std::vector<std::string> effects(200);
  effects[0] = effects[187] = effects[188] = effects[199] = "Effect\\Torch.cfx";
  const std::string men = CombatListBflFile("WQ7CombatMan", {"Char\\Figure.BWC", "Char\\Fighter.BWC"});
  const std::string fx = CombatListBflFile("WQ7Effect", effects);
  const std::string edit = CombatListEditTable();
  for (const char* folder : {"Bin\\Combat\\", "ZV\\Bin\\Combat\\"}) {
    set.WriteFile(std::string(folder) + "FightManEdit.FAI", edit);
    set.WriteFile(std::string(folder) + "CombatManCombine.BFL", men);
    set.WriteFile(std::string(folder) + "EffectCombine.BFL", fx);
  }
  set.WriteFile("Bin\\Combat\\CombatScene.BFL", CombatListBflFile("WQ7CombatScene", {"Scene\\Battle01\\battle01.qvn"}));
}
