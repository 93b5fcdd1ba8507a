// Links the field to the battle: sets the field's battle factory (field_battle.h) to make one
// battle object and roster per field object, and the lead role's encounter test. The shell
// calls it once at start-up, before the field object is made; tests call it too.
#pragma once

void InstallCombatFieldLink();
