/*
 * Clears a combat action record for its builder and normalises vectors in place, returning them so
 * calls can chain.
 */
#include "game/battle/stage/combat_progress_data.h"

#include <cstring>
#include <new>

#include "base/core/zero_pages.h"
#include "engine/core/ks_matrix.h"

CVector3& CVector3::Normalize() {
  KSVec3Normalize(&x);
  return *this;
}

void ClearCombatProgressData(CombatProgressData* pData) {
  ZeroPages(static_cast<void*>(pData), sizeof *pData);
  new (&pData->CentrePoint) CVector3();
}
