// Stand-in for the battle's developer tools: the battle trace object and the five debug
// dialogs, made among the static objects.
#pragma once

class CombatDebugTrace {};
class CombatDebugDialog {};
