/*
 * Holds the one game state object that the program's parts share.
 */
#include "game/shell/game_state.h"

GameStateStruct g_GameState;
