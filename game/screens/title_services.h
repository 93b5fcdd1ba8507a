// What the title screen uses of the ending files (ending_save.h) and the developer keys.
#pragma once

#include "game/screens/ending_save.h"
#include "platform/win32/win_types.h"

// Ctrl with both letters of a pair held opens developer prompt 1 or 2.
constexpr int kDeveloperPromptKey1[2] = {'W', 'Q'};
constexpr int kDeveloperPromptKey2[2] = {'W', 'Z'};
