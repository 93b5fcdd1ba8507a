/*
 * Forwards the three device events to the manager behind g_CombatMenuRcManage, and ignores them
 * while that pointer is null.
 */
#include "game/gui/combat/combat_resources.h"

CCombatMenuRcManager* g_CombatMenuRcManage = nullptr;

void CombatMenuRcOnLostDevice() {
  if (g_CombatMenuRcManage) g_CombatMenuRcManage->OnLostDevice();
}

void CombatMenuRcOnResetDevice() {
  if (g_CombatMenuRcManage) g_CombatMenuRcManage->OnResetDevice();
}

void CombatMenuRcOnDestroyDevice() {
  if (g_CombatMenuRcManage) g_CombatMenuRcManage->OnDestroyDevice();
}
