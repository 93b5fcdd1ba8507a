#include "game/data/game_data_hooks.h"

GameDataHooks g_GameDataHooks;

void ResetGameDataHooks() { g_GameDataHooks = GameDataHooks{}; }
