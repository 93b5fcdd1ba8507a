// A martial art's MP cost for a role: the battle menu, the main menu's martial-art pages and
// the hot keys ask it. The party side's statuses are asked of the running battle, when one runs.
#pragma once

class RoleManClass;
struct MartialArtLevelStruct;

// The level record's base cost (word 16), or the max-MP share of effect code 69, scaled by
// effect code 72, the role's kind-110 and kind-119 abilities and its MP-cost items; at least 1.
// 0 without role or record.
int GetMartialArtUseMP(const RoleManClass* pRole, const MartialArtLevelStruct* pArt);
