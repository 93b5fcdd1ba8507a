// The shell's answers to the calls that lower layers make against the layer order
// (game/core/game_links.h): the field's map size, the font reload, the title screen's
// sub-screens and the developer tools; and the game data's battle links. InitGame installs
// them first.
#pragma once

void InstallGameLinks();
void InstallFieldCommandLinks();
