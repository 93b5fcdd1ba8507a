// Stand-in for the shell's diagnostics: the system information report, the crash reporter
// object and the facial data release.
#pragma once

#include "game/shell/standins/standin_log.h"

inline void WriteSystemInfoReport() { LogStandInMade("system information report"); }
inline void ReleaseAllFacialData() {}

class CrashReporter {};
