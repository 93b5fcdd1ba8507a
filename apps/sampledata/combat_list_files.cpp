// The battle's 3D lists in both editions: the combatant edit table "FightManEdit.FAI" and the
// three BFL lists of combatant models, effects (the default entry 200 and entries 188 and 189
// name the sample torch) and battle scenes (scene 1 the sample battle stage).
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

// Six combatant edit records (the kinds' models 1..6), each with a 16-byte data block of zeros
// and values (n, 0).
std::string CombatListEditTable() {
  constexpr uint32_t kRecords = 6, kBlock = 16;
  ChunkBytes b;
  std::string id = "FightManEdit";
  id.resize(40, '\0');
  b.Raw(id).U32(kRecords);
  const uint32_t first = 44 + 16 * kRecords;
  for (uint32_t n = 0; n < kRecords; ++n) b.U32(n + 1).U32(0).U32(kBlock).U32(first + n * kBlock);
  b.Raw(std::string(kRecords * kBlock, '\0'));
  return b.str();
}

}  // namespace

void WriteCombatListFiles(SampleDataSet& set) {
  std::vector<std::string> effects(200);
  effects[187] = effects[188] = effects[199] = "Effect\\Torch.cfx";
  const std::string men = CombatListBflFile("WQ7CombatMan", {"Char\\Figure.BWC"});
  const std::string fx = CombatListBflFile("WQ7Effect", effects);
  const std::string edit = CombatListEditTable();
  for (const char* folder : {"Bin\\Combat\\", "ZV\\Bin\\Combat\\"}) {
    set.WriteFile(std::string(folder) + "FightManEdit.FAI", edit);
    set.WriteFile(std::string(folder) + "CombatManCombine.BFL", men);
    set.WriteFile(std::string(folder) + "EffectCombine.BFL", fx);
  }
  set.WriteFile("Bin\\Combat\\CombatScene.BFL", CombatListBflFile("WQ7CombatScene", {"Scene\\Battle01\\battle01.qvn"}));
}
