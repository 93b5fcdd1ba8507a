// The workshop's links, installed by the shell at start-up: the field's factory of its one
// workshop (field_workshop.h) and the game data's new-game reset of the workshop block.
#pragma once

void InstallWorkshopLinks();
