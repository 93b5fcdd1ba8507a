#include "game/shell/shell_services.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win32/win_path.h"

namespace {
ShellExitReportHandler g_pfnExitReportHandler = nullptr;
}

void SetShellExitReportHandler(ShellExitReportHandler pfnHandler) {
  g_pfnExitReportHandler = pfnHandler;
}

void ShellExitReport(const char* pszFile, int nLine, const char* pszMsg, int nCode) {
  if (g_pfnExitReportHandler) g_pfnExitReportHandler(pszFile, nLine, pszMsg, nCode);
  const char* pszName = std::strrchr(pszFile, '\\');
  std::fprintf(stderr, "[ExitGame Report]  [File]:%s [Line]:%d [Msg]:%s\n",
               pszName ? pszName + 1 : pszFile, nLine, pszMsg);
  std::exit(0);
}

FILE* ShellOpenFile(const char* pszWinPath, const char* pszMode) {
  std::string mode;
  for (const char* p = pszMode; *p; ++p)
    if (*p != 't') mode += *p;  // text mode is binary here; the readers handle CR LF
  return Win32Fopen(pszWinPath, mode.c_str());
}

void ShellFailAndExit(const char* pszText, const char* pszCaption, int nExitCode) {
  std::fprintf(stderr, "%s: %s", pszCaption, pszText);
  std::fflush(stderr);
  std::exit(nExitCode);
}
