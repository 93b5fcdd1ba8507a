// The developer's quick ways through the game: the map jump (game page D), battles at will
// (game page F and Q, key F1), the map test (F2, F4 skips ahead), the video test (F3) and the
// test character (game page N). The prompts start them; the field carries the map test (its map
// tour step), the shell the video test (game mode 59, ProcessVideoTest) and the field's step
// after its main layer the test character.
#pragma once

#include <cstdint>

#include "game/data/man_class.h"
#include "platform/win32/win_types.h"

// The video test's words: the container chosen (1..3), the next video number, the game mode to
// return to when the test ends. All 0 at start and after the debug-state reset.
struct DebugVideoTestStruct {
  std::int32_t nContainer;
  std::int32_t nNextVideo;
  std::int32_t nReturnMode;
};
extern DebugVideoTestStruct g_DebugVideoTest;

// The test character: its own man object (or none) and the image test's state (current and
// last man image, first step, delay, time of the last switch).
struct DebugTestManStruct {
  ManClass* pMan;
  ManClass::ImageTestState Test;
};
extern DebugTestManStruct g_DebugTestMan;

// Game page D (game mode 2 only): a map id from 1 to the map count enters it directly.
void DebugEnterMap();
// Game page F (bDebug 0: a chosen fight area) and Q (bDebug 1: area 1 in battle-debug mode).
// Only in game modes 2 and 48 and with fight areas on the map.
void DebugEnterFight(int bDebug);
// F2: asks the first map and the delay, then the field's map tour runs.
void StartMapTest();
// F4: the running map test's next change is due at once; nothing without one.
void SkipMapTestDelay();
// 1 while the map test runs (the shell's count-down stays hidden meanwhile).
int IsMapTestRunning();
// F3: asks the container and the first video; game mode 59 on success.
void StartVideoTest();
// Game page N: the test character on (asks start id and delay) or off.
void ToggleTestManMode();
// The test character's frame step (the field's step after its main layer while bit 9 is set).
void ProcessTestMan();
// The test character deleted and its bit cleared (also at the game's end, before the field goes).
void ReleaseTestMan();
// The video and test-character words back to 0; the character is forgotten, not deleted (it
// belongs to the debug-state reset, as the shell's reset does).
void ResetDebugTestState();
