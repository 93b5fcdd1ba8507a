// The objects that exist before the game main runs, constructed in this fixed order (one
// translation unit, so the order holds) and destroyed in reverse at exit: the crash reporter,
// the developer console's battle trace and its five debug dialogs, the battle menu's text
// style and the GUI window manager's window list. (The 3D options' tone weight default and
// the engine's four heaps are statics of their own modules.)
#pragma once

#include <string>
#include <vector>

#include "base/text/fonts.h"
#include "game/devtools/combat_debug_statics.h"
#include "game/shell/crash_reporter.h"

// Does nothing: the game main calls it so that the program links this unit, and so
// constructs its static objects, although no code uses them yet.
void KeepStaticObjects();
// The names of the static objects in the order they were constructed.
const std::vector<std::string>& GetStaticObjectOrder();

extern CrashReporter g_CrashReporter;
extern CombatDebugTrace g_CombatDebugTrace;
extern CombatDebugDialog g_CombatDebugDialog[5];
extern TextStyleRecord g_CombatMenuTextStyle;
extern std::vector<void*> g_GuiWindowList;
