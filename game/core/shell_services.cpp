/*
 * Forwards fatal exits, file opening and the start-up failure box to the base and platform layers,
 * so that callers need not include those themselves.
 */
#include "game/core/shell_services.h"

#include <cstdlib>
#include <string>

#include "base/core/error_log.h"
#include "platform/win32/win_dialog.h"
#include "platform/win32/win_path.h"

void ShellExitReport(const char* pszFile, int nLine, const char* pszMsg, int nCode) {
  ExitGameReport(pszFile, nLine, pszMsg, nCode);
}

void ExitGameByPlayer() { ExitGameReport(nullptr, 0, nullptr, 0); }

FILE* ShellOpenFile(const char* pszWinPath, const char* pszMode) {
  std::string mode;
  // "rt" goes on as "r", while "rb" passes unchanged.
  for (const char* p = pszMode; *p; ++p)
    if (*p != 't') mode += *p;  // text mode is binary here; the readers handle CR LF
  return Win32Fopen(pszWinPath, mode.c_str());
}

void ShellFailAndExit(const char* pszText, const char* pszCaption, int nExitCode) {
  MessageBoxA(nullptr, pszText, pszCaption, MB_OK);
  std::fflush(stderr);
  std::exit(nExitCode);
}
