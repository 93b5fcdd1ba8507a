/*
 * Fills three function pointers in g_GameDataHooks with lambdas that forward to the battle's
 * managers. Each lambda looks at the manager's global when it is called, so the hooks may be
 * installed before the managers exist.
 */
#include "game/battle/battle_data_hooks.h"

#include "game/battle/fight_area_data.h"
#include "game/battle/process_man_data.h"
#include "game/data/game_data_hooks.h"

void InstallBattleDataHooks() {
  g_GameDataHooks.pfnFightClearStatus = [](RoleDataStruct* pRole, int nStatusId) {
    if (g_pProcessManData) g_pProcessManData->ClearStatus(pRole, nStatusId);
  };
  g_GameDataHooks.pfnFightRecomputeAttributes = [](RoleDataStruct* pRole) {
    if (g_pProcessManData) g_pProcessManData->RecomputeAttributes(pRole);
  };
  g_GameDataHooks.pfnGetArrayRecord = [](int nFormationId, int nLevel) -> const BYTE* {
    const ArrayRecordStruct* pRecord =
        g_pFightAreaDataClass ? g_pFightAreaDataClass->GetArrayRecord(nFormationId, nLevel) : nullptr;
    return reinterpret_cast<const BYTE*>(pRecord);
  };
}
