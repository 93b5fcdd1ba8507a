// Feeds combatant edit tables to the combat character's action table: every record of an
// accepted table becomes a character's table (its count word checked against the record's
// data), whose records are looked up, prepared and played without a battle scene.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/core/memory_tracker.h"
#include "game/battle/stage/combat_character.h"
#include "game/battle/stage/combat_control.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::size_t total = size + 40;
  auto* file = static_cast<BYTE*>(std::malloc(total));
  std::memset(file, 0, 40);
  std::memcpy(file, kFightManEditId, sizeof kFightManEditId - 1);
  if (size) std::memcpy(file + 40, data, size);
  const int count = ParseFightManEditTable(file, total);
  for (int n = 1; n <= count && n <= 8; ++n) {
    const FightManEditRecord r = GetFightManEditRecord(file, n);
    auto* block = static_cast<BYTE*>(AllocateMemory(r.dwSize ? r.dwSize : 1, 1, __FILE__, __LINE__));
    if (r.dwSize) std::memcpy(block, file + r.dwOffset, r.dwSize);
    CombatCharacter c(0, n, nullptr);
    c.TakeActionTable(block, r.dwFirst, r.dwSize, r.dwSecond);
    for (int i = 0; i < c.GetActionCount(); ++i) {
      const CombatActionRecord* a = c.GetActionRecord(i);
      if (c.FindAction(a->nAction) == nullptr) std::abort();
      c.PrepareAction(a->nAction);
      c.PlayAction(a->nAction, a->nPose & 3, 0, 0, a->nEffectSlot & 1);
      c.Update(1.05f);
    }
    if (c.GetActionRecord(c.GetActionCount())) std::abort();
  }
  std::free(file);
  return 0;
}
