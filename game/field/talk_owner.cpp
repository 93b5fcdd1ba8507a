/*
 * Forwards the talk players' two requests to the field object; without one, lookups return null
 * and commands are dropped.
 */
#include "game/field/talk_owner.h"

#include "game/field/people_class.h"

ManClass* PeopleTalkOwner::GetManData(int nManId, int nKind) {
  return m_pPeople ? m_pPeople->GetManData(nManId, nKind) : nullptr;
}

void PeopleTalkOwner::RunEventCommand(int nCode, int nArg1, int nArg2, int nReturnMode) {
  if (m_pPeople) m_pPeople->RunEventCommand(nCode, nArg1, nArg2, nReturnMode);
}
