// Word access to the battle rules' records (martial-art level, attack, item and ability
// records are read by word number) and a walk over a combatant's items. Used by the battle's
// data processing and grading.
#pragma once

#include <cstdint>

#include "game/data/item_class.h"
#include "game/data/role_data.h"
#include "game/data/role_man.h"

// Word n of a record of 32-bit words; 0 without a record.
template <class T>
inline int CombatWord(const T* p, int n) {
  return p ? reinterpret_cast<const std::int32_t*>(p)[n] : 0;
}
template <class T>
inline void CombatSetWord(T* p, int n, int v) {
  if (p) reinterpret_cast<std::int32_t*>(p)[n] = v;
}

// The value word of status id on a role (0 when it is not active).
inline int CombatRoleStatusValue(const RoleDataStruct* r, int id) {
  if (!r || id < 1 || id > kRoleStatusCount || !r->Status[id - 1].nWords[0]) return 0;
  return r->Status[id - 1].nWords[4];
}

// Calls fn(item) for each equipped item of the role data; with a role also for each item in a
// usable socket cell and, when bExtra, the extra (soul) item.
template <class F>
void CombatForEachItem(const RoleDataStruct* r, const RoleManClass* pRole, bool bExtra, F fn) {
  if (!r) return;
  for (int slot = 0; slot < kRoleEquipSlots; ++slot) {
    const ItemStackStruct& e = r->Equipment[slot];
    if (const ItemDataStruct* d = ItemRecord(e.nItemId)) fn(*d);
    if (!pRole || e.nItemId <= 0) continue;
    int usable[8] = {};
    pRole->GetSocketMask(slot, usable);
    for (int i = 0; i < 8; ++i)
      if (e.nSocket[i] > 0 && usable[i])
        if (const ItemDataStruct* d = ItemRecord(e.nSocket[i])) fn(*d);
  }
  if (pRole && bExtra)
    if (const ItemDataStruct* d = ItemRecord(r->nSoulItemId)) fn(*d);
}
