// Stand-ins for battle operations the menus call before the battle's own code lands. Each
// answers the plainest form of what the battle does; the battle issue replaces it.
#pragma once

#include "game/data/martial_art_table.h"
#include "game/data/role_man.h"

// A martial art's MP cost: the level record's base cost (word 16), at least 1; 0 without role or record.
inline int GetMartialArtUseMP(const RoleManClass* pRole, const MartialArtLevelStruct* pRecord) {
  if (!pRole || !pRecord) return 0;
  return pRecord->nMPCost < 1 ? 1 : pRecord->nMPCost;
}
