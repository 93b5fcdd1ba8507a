// Stand-in for the shell's facial data release.
#pragma once

#include "game/shell/standins/standin_log.h"

inline void ReleaseAllFacialData() {}
