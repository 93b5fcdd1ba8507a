/*
 * Runs a function while fatal reports throw, and turns the caught exception into its message or
 * code; other exceptions pass on to the caller.
 */
#include "tests/game/shell/fatal_report.h"

#include "base/core/error_log.h"

namespace wq7::test {

ScopedFatalCatcher::ScopedFatalCatcher() { SetExitGameThrows(true); }
// Switches throwing off whatever it was before.
ScopedFatalCatcher::~ScopedFatalCatcher() { SetExitGameThrows(false); }

std::string FatalMessageOf(const std::function<void()>& fn) {
  ScopedFatalCatcher catcher;
  try {
    fn();
  } catch (const ExitGameException& report) {
    return report.Message();
  }
  return "<no fatal report>";
}

int FatalCodeOf(const std::function<void()>& fn) {
  ScopedFatalCatcher catcher;
  try {
    fn();
  } catch (const ExitGameException& report) {
    return report.Code();
  }
  return -1;
}

}  // namespace wq7::test
