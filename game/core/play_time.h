// The play-time clock of the game-state block: hours and minutes of local wall-clock time,
// counted across minute boundaries. The main menu's frame adds to it; a new game, a loaded game
// and the title reset its reference.
#pragma once

void ResetPlayTimeClock();
void AddPlayTime();
// The local hour and minute (tests replace the clock; null puts the real one back).
using LocalClockHook = void (*)(int* pnHour, int* pnMinute);
void SetLocalClockHook(LocalClockHook hook);
