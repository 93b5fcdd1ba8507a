// Stand-ins for battle rules that the menus need before the battle's own code lands: each
// answers what the finished rule answers in the plain case and is replaced, with its users
// kept, when the battle placement work brings the real one.
#pragma once

#include "game/data/martial_art_table.h"
#include "game/data/role_man.h"

// The MP a role pays for a martial art: the record's base cost (word 16), at least 1; 0 without a role or record.
inline int GetMartialArtUseMP(const RoleManClass* pRole, const MartialArtLevelStruct* pRecord) {
  if (!pRole || !pRecord) return 0;
  return pRecord->nMPCost < 1 ? 1 : pRecord->nMPCost;
}
