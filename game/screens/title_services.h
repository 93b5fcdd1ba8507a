// What the title screen uses of the ending files and the developer keys. The ending-file
// queries and carry-overs stand in for the save code's own until that lands: no ending file
// is ever found, so a new game never asks and never carries anything over.
#pragma once

#include "game/shell/standins/standin_log.h"
#include "platform/win32/win_types.h"

// Ctrl with both letters of a pair held opens developer prompt 1 or 2.
constexpr int kDeveloperPromptKey1[2] = {'W', 'Q'};
constexpr int kDeveloperPromptKey2[2] = {'W', 'Z'};

inline int HasBaseEndingSave() {
  LogStandInMade("ending files");
  return 0;
}
inline int HasEndingSave() {
  LogStandInMade("ending files");
  return 0;
}
inline int LoadEndingFile() { return 0; }
inline int LoadBaseEndingFile() { return 0; }
