#include "game/battle/stage/combat_progress_data.h"

#include <cstring>
#include <new>

#include "engine/core/ks_matrix.h"

CVector3& CVector3::Normalize() {
  KSVec3Normalize(&x);
  return *this;
}

void ClearCombatProgressData(CombatProgressData* pData) {
  std::memset(static_cast<void*>(pData), 0, sizeof *pData);
  new (&pData->CentrePoint) CVector3();
}
