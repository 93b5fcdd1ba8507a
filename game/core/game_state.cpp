/*
 * Defines the one game-state block, zero-filled at program start like any global.
 */
#include "game/core/game_state.h"

GameStateStruct g_GameState;
