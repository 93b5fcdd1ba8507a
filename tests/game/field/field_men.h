// The current map's men by id, for the field's tests: among its people, then among its objects.
#pragma once

#include "game/field/people_class.h"

namespace wq7::test {

inline ManClass* FindFieldMan(int nId) {
  if (!g_pPeople) return nullptr;
  PeopleClass& p = *g_pPeople;
  for (int i = 0; i < p.m_iNpcCount; ++i)
    if (p.m_pNpcMan[i] && p.m_pNpcMan[i]->GetManID() == nId) return p.m_pNpcMan[i];
  for (int i = 0; i < p.m_iObjectCount; ++i)
    if (p.m_pObjectMan[i] && p.m_pObjectMan[i]->GetManID() == nId) return p.m_pObjectMan[i];
  return nullptr;
}

}  // namespace wq7::test
