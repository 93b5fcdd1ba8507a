// Sets the game data's battle links (game_data_hooks.h) to the battle's data managers: status
// clears and the attribute recompute through g_pProcessManData, formation records through
// g_pFightAreaDataClass. The shell calls it once at start-up; a null manager answers nothing.
#pragma once

void InstallBattleDataHooks();
