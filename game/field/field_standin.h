// Stand-in for the pet companion's form helpers of the field. The field object is real
// (people_class.h).
#pragma once

#include "game/core/data_library.h"
#include "game/data/event_class.h"
#include "platform/datalib/default_data_class.h"

// Base pets: 0 for the base pet ids 21, 23, 25, 27, 29, -1 for every other id.
inline int IsBasePetID(int nId) { return nId >= 21 && nId <= 29 && nId % 2 == 1 ? 0 : -1; }
// 1..5 for the base pet ids 21, 23, 25, 27, 29, else 0.
inline int GetPetFormIndex(int nId) { return IsBasePetID(nId) == 0 ? (nId - 21) / 2 + 1 : 0; }
// Pet k (1..5): its two form story flags (default data 394 + 2k and 395 + 2k) cleared, then the
// first set for form 0, the second for form 1. Other k do nothing.
inline void SetPetFormFlags(int k, int nForm) {
  if (k < 1 || k > 5 || !g_pGameEvent || !g_pDefaultData) return;
  const int nFirst = g_pDefaultData->GetDefaultData(394 + 2 * k);
  const int nSecond = g_pDefaultData->GetDefaultData(395 + 2 * k);
  g_pGameEvent->ClearEventFlag(nFirst);
  g_pGameEvent->ClearEventFlag(nSecond);
  if (nForm == 0) g_pGameEvent->SetEventFlag(nFirst);
  if (nForm == 1) g_pGameEvent->SetEventFlag(nSecond);
}
