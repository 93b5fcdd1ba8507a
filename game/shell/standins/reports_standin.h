// Stand-in for the shell's diagnostics: the system information report and the crash reporter
// object.
#pragma once

#include "game/shell/standins/standin_log.h"

inline void WriteSystemInfoReport() { LogStandInMade("system information report"); }

class CrashReporter {};
