#include "tests/game/shell/fatal_report.h"

#include "game/shell/shell_services.h"

namespace wq7::test {

namespace {
void ThrowFatal(const char*, int, const char* pszMsg, int nCode) { throw FatalReport(pszMsg, nCode); }
}  // namespace

ScopedFatalCatcher::ScopedFatalCatcher() { SetShellExitReportHandler(&ThrowFatal); }
ScopedFatalCatcher::~ScopedFatalCatcher() { SetShellExitReportHandler(nullptr); }

std::string FatalMessageOf(const std::function<void()>& fn) {
  ScopedFatalCatcher catcher;
  try {
    fn();
  } catch (const FatalReport& report) {
    return report.what();
  }
  return "<no fatal report>";
}

}  // namespace wq7::test
