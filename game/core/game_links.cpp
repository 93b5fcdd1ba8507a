/*
 * Defines the shared hook table and empties it by assigning a fresh one.
 */
#include "game/core/game_links.h"

GameLinks g_GameLinks;

void ResetGameLinks() { g_GameLinks = GameLinks{}; }
