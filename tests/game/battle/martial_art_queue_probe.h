// Reading the real action queue from tests: the records in its busy slots, a record that holds
// one combatant, and a full queue.
#pragma once

#include <memory>
#include <vector>

#include "game/battle/stage/martial_art_control.h"

namespace wq7::test {

// The busy slots' records, in slot order.
inline std::vector<const CombatProgressData*> QueuedRecords(CMartialArtControl& c) {
  std::vector<const CombatProgressData*> out;
  for (int i = 0; i < CMartialArtControl::kSlots; ++i)
    if (c.GetSlot(i)->Busy) out.push_back(c.GetSlot(i));
  return out;
}

// The target entries of a record, in order.
inline std::vector<int> QueuedTargetEntries(const CombatProgressData* r) {
  return std::vector<int>(r->TargetEntry, r->TargetEntry + r->TargetCount);
}

// Queues a defend record with (side, entry) as its one actor: a combatant inside an action
// until the record is gone. The slot's index, -1 when the queue is full.
inline int QueueMemberAction(CMartialArtControl& c, int nSide, int nEntry) {
  auto r = std::make_unique<CombatProgressData>();
  ClearCombatProgressData(r.get());
  r->Kind = kCombatKindDefend;
  r->ActorSide = nSide;
  r->ActorCount = 1;
  r->ActorEntry[0] = nEntry;
  r->TargetSide = nSide;
  if (!c.PushProgressData(r.get())) return -1;
  for (int i = CMartialArtControl::kSlots - 1; i >= 0; --i)
    if (c.GetSlot(i)->Busy && c.GetSlot(i)->Sequence == c.GetNextSequence() - 1) return i;
  return -1;
}

// Fills every free slot with records of nobody (side 9).
inline void FillActionQueue(CMartialArtControl& c) {
  while (QueueMemberAction(c, 9, 0) >= 0) {
  }
}

}  // namespace wq7::test
